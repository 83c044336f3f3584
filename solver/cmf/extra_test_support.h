// Helpers for tests of the extra Command-file statements: the statements go
// through the Command-file reader into its store, and the INF file's lines
// are caught on a stream of their own.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "solver/base/kx_output.h"
#include "solver/base/test_support.h"
#include "solver/cmf/cmf_test_support.h"
#include "solver/cmf/kxcm.h"
#include "solver/cmf/nbunits.h"
#include "solver/cmf/statement_scanner.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/parser_state.h"

namespace kx_testing {

// A fresh run with the INF file's unit caught on `inf`.
struct extra_run : fresh_run {
  static constexpr std::int32_t kInfUnit = 91;
  std::ostringstream inf;
  rt::errmes_t errmes;

  extra_run() {
    kxcm::reset();
    nbunits::infun = kInfUnit;
    kx_output::attach_unit(kInfUnit, &inf);
  }
  ~extra_run() {
    kx_output::detach_unit(kInfUnit);
    kxcm::reset();
  }
  std::vector<std::string> inf_lines() const { return lines_of(inf.str()); }

  // The positions (from the statement's first character) of the errors
  // reported on the terminal, in order.
  std::vector<std::int32_t> reported_at() const {
    std::vector<std::int32_t> at;
    const std::string key = "character number ";
    for (const auto& l : out_lines()) {
      const auto p = l.find(key);
      if (p != std::string::npos) at.push_back(std::stoi(l.substr(p + key.size())));
    }
    return at;
  }

  // Stores the statements through the reader (every one must be accepted).
  static bool store(const std::vector<std::string>& lines) { return cmf_testing::read_cmf(lines); }

  // Starts reading statement k after its first word, as the driver does.
  static void start(std::int32_t k) {
    const std::int32_t at = std::abs(kxcm::cmst(k));
    std::int32_t len = 0;
    while (at + len <= kxcm::cmen(k) && kxcm::cmch(at + len) != ' ') ++len;
    nbsdec::state.kxok = true;
    nbsdec::state.rdcpos = at + (len < 1 ? 1 : len);
  }

  // Statement k as the parsers pass it on.
  static nbs_store store_of(std::int32_t k) {
    return {kxcm::mmcm, kxcm::cmst, kxcm::cmen, k, kxcm::mmcmch, kxcm::cmch, kxcm::cmen(k), true};
  }

  // The next token of statement k.
  nbs_token next(std::int32_t k) {
    nbs_token t;
    nbsnt2(false, t, kxcm::mmcm, kxcm::cmst, kxcm::cmen, k, kxcm::mmcmch, kxcm::cmch, kxcm::cmen(k), true, errmes);
    return t;
  }
};

// A few logical files and sets in the model tables, for the parsers'
// look-ups: files (name, type, format) and sets (name, post-simulation).
struct table_file {
  std::string name, type;
  char format;
};
inline void put_files(const std::vector<table_file>& files, std::int32_t spare = 4) {
  rt::errmes_t e;
  nbngcom1::allfl(static_cast<std::int32_t>(files.size()) + spare, e);
  nbngcom1::numfl = static_cast<std::int32_t>(files.size());
  for (std::int32_t k = 1; k <= nbngcom1::numfl; ++k) {
    const auto& f = files[static_cast<std::size_t>(k - 1)];
    nbngcom1::fllnam(k) = f.name;
    nbngcom1::fltyp(k) = f.type;
    nbngcom1::flfm(k) = f.format;
  }
}
struct table_set {
  std::string name;
  char postsim = 'n';
  std::int32_t size = 0;
};
inline void put_sets(const std::vector<table_set>& sets) {
  rt::errmes_t e;
  nbngcom1::allst("p", static_cast<std::int32_t>(sets.size()), e);
  nbngcom1::numst = static_cast<std::int32_t>(sets.size());
  for (std::int32_t k = 1; k <= nbngcom1::numst; ++k) {
    const auto& t = sets[static_cast<std::size_t>(k - 1)];
    nbngcom1::stnam(k) = t.name;
    nbngcom1::stpostsim(k) = t.postsim;
    nbngcom1::stszub(k) = t.size;
  }
}

}  // namespace kx_testing
