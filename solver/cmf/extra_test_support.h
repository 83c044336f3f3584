// Helpers for tests of the extra Command-file statements: the statements go
// through the Command-file reader into its store, and the INF file's lines
// are caught on a stream of their own.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "solver/base/kx_output.h"
#include "solver/base/test_support.h"
#include "solver/cmf/cmf_test_support.h"
#include "solver/cmtext/kxcm.h"
#include "solver/base/nbunits.h"
#include "solver/cmf/statement_scanner.h"
#include "solver/base/unit_io.h"
#include "solver/model/fvinc.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/token_records.h"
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
    if (!element_path.empty()) {
      (void)rt::close_unit(kEltUnit);
      std::error_code ec;
      std::filesystem::remove(element_path, ec);
    }
    if (!exs_path.empty()) {
      (void)rt::close_unit(kExsUnit);
      std::error_code ec;
      std::filesystem::remove(exs_path, ec);
    }
  }

  // The element work file, empty, on nbunits::eltun.
  static constexpr std::int32_t kEltUnit = 92;
  std::string element_path;
  void open_elements() {
    element_path = (std::filesystem::temp_directory_path() /
                    ("kx_extra_" + std::to_string(::getpid()) + "_" + std::to_string(++counter()) + ".elt"))
                       .string();
    const auto st = rt::open_unit(kEltUnit, {.name = element_path,
                                             .status = rt::open_status::replace,
                                             .access = rt::access_mode::direct,
                                             .form = rt::form_kind::unformatted,
                                             .recl = 52});
    if (!st.ok()) throw std::runtime_error("cannot open an element file");
    nbunits::eltun = kEltUnit;
    fvinc1::tpstel = 0;
  }
  // An EXS file on its own unit, and its records read back from the start.
  static constexpr std::int32_t kExsUnit = 93;
  std::string exs_path;
  void open_exs() {
    exs_path = (std::filesystem::temp_directory_path() /
                ("kx_extra_" + std::to_string(::getpid()) + "_" + std::to_string(++counter()) + ".exs"))
                   .string();
    const auto st = rt::open_unit(kExsUnit, {.name = exs_path,
                                             .status = rt::open_status::replace,
                                             .access = rt::access_mode::sequential,
                                             .form = rt::form_kind::unformatted});
    if (!st.ok()) throw std::runtime_error("cannot open an EXS file");
  }
  static std::vector<std::string> exs_records(std::int32_t unit = kExsUnit) {
    (void)rt::rewind_unit(unit);
    std::vector<std::string> v;
    for (;;) {
      std::vector<std::byte> data;
      if (!rt::read_record(unit, data).ok()) break;
      if (data.size() != 10) {
        v.push_back("length " + std::to_string(data.size()));
        continue;
      }
      std::int32_t n = 0;
      std::memcpy(&n, data.data() + 6, 4);
      v.push_back(std::string(reinterpret_cast<const char*>(data.data()), 6) + std::to_string(n));
    }
    return v;
  }

  // Record k of the element work file: the name and the long name.
  std::pair<std::string, std::string> element(std::int32_t k) {
    rt::ftext<52> r;
    nbgtrc(kEltUnit, k, r, errmes);
    return {std::string(rt::trim(r.view().substr(0, 12))), std::string(rt::trim(r.view().substr(12)))};
  }
  static int& counter() {
    static int n = 0;
    return n;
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
// Sets: with `elements` (the element work file open) a fixed list stored
// after the records in use; `kind` the element status otherwise.
struct table_set {
  std::string name;
  char postsim = 'n';
  std::int32_t size = 0;
  char kind = 'u';
  std::vector<std::string> elements = {};
  char sttp = 'n';
  std::string stem = "";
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
    nbngcom1::stelst(k) = t.kind;
    nbngcom1::sttp(k) = t.sttp;
    nbngcom1::stistm(k) = t.stem;
    nbngcom1::stadd(k) = 0;
    if (!t.elements.empty()) {
      nbngcom1::stelst(k) = 'f';
      nbngcom1::stszub(k) = static_cast<std::int32_t>(t.elements.size());
      nbngcom1::stadd(k) = fvinc1::tpstel + 1;
      for (const auto& el : t.elements) {
        rt::ftext<52> r;
        r.set_sub(1, 12, el);
        r.set_sub(13, 52, el);
        nbptrc(nbunits::eltun, ++fvinc1::tpstel, r.view(), e);
      }
    }
  }
}
// Subset declarations (little, big), and one statement per set and subset;
// every table exactly full.
inline void put_subsets(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs, char postsim = 'n') {
  rt::errmes_t e;
  nbngcom1::allss("p", static_cast<std::int32_t>(pairs.size()), e);
  nbngcom1::numss = static_cast<std::int32_t>(pairs.size());
  for (std::int32_t j = 1; j <= nbngcom1::numss; ++j) {
    nbngcom1::ssltsn(j) = pairs[static_cast<std::size_t>(j - 1)].first;
    nbngcom1::ssbgsn(j) = pairs[static_cast<std::size_t>(j - 1)].second;
    nbngcom1::sstp(j) = 'e';
    nbngcom1::sspostsim(j) = postsim;
  }
  const std::int32_t n = nbngcom1::numst + nbngcom1::numss;
  nbngcom1::allig(n, e);
  nbngcom1::numig = n;
  for (std::int32_t k = 1; k <= n; ++k) {
    nbngcom1::igtp(k) = k <= nbngcom1::numst ? "st" : "ss";
    nbngcom1::igtbn(k) = k <= nbngcom1::numst ? k : k - nbngcom1::numst;
  }
}

// Coefficients and variables with their argument sets.
struct table_coefficient {
  std::string name;
  std::vector<std::int32_t> sets = {};
  char assigned = 'a';
  char postsim = 'n';
  bool not_in_memory = false;
  std::int32_t domain = 0, codomain = 0;  // a set mapping
};
inline void put_coefficients(const std::vector<table_coefficient>& cs) {
  rt::errmes_t e;
  nbngcom1::allcs(static_cast<std::int32_t>(cs.size()), e);
  nbngcom1::numcs = static_cast<std::int32_t>(cs.size());
  nbngcom1::csstn = rt::farray<std::int32_t, 1>(7 * static_cast<std::int64_t>(cs.size()) + 1);
  std::int32_t at = 1;
  for (std::int32_t k = 1; k <= nbngcom1::numcs; ++k) {
    const auto& c = cs[static_cast<std::size_t>(k - 1)];
    nbngcom1::csnam(k) = c.name;
    nbngcom1::csnind(k) = static_cast<std::int32_t>(c.sets.size());
    nbngcom1::csstnp(k) = at;
    for (std::int32_t set : c.sets) nbngcom1::csstn(at++) = set;
    nbngcom1::csas(k) = c.assigned;
    nbngcom1::cspostsim(k) = c.postsim;
    nbngcom1::csow(k) = c.not_in_memory;
    nbngcom1::csmpdm(k) = c.domain;
    nbngcom1::csmpcd(k) = c.codomain;
  }
}
struct table_variable {
  std::string name;
  std::vector<std::int32_t> sets = {};
};
inline void put_variables(const std::vector<table_variable>& vs) {
  rt::errmes_t e;
  nbngcom1::allvc(static_cast<std::int32_t>(vs.size()), e);
  nbngcom1::numvc = static_cast<std::int32_t>(vs.size());
  nbngcom1::vcstn = rt::farray<std::int32_t, 1>(7 * static_cast<std::int64_t>(vs.size()) + 1);
  std::int32_t at = 1;
  for (std::int32_t k = 1; k <= nbngcom1::numvc; ++k) {
    const auto& v = vs[static_cast<std::size_t>(k - 1)];
    nbngcom1::vcnam(k) = v.name;
    nbngcom1::vcnind(k) = static_cast<std::int32_t>(v.sets.size());
    nbngcom1::vcstnp(k) = at;
    for (std::int32_t set : v.sets) nbngcom1::vcstn(at++) = set;
  }
}

}  // namespace kx_testing
