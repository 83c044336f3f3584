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

  // The next token of statement k.
  nbs_token next(std::int32_t k) {
    nbs_token t;
    nbsnt2(false, t, kxcm::mmcm, kxcm::cmst, kxcm::cmen, k, kxcm::mmcmch, kxcm::cmch, kxcm::cmen(k), true, errmes);
    return t;
  }
};

}  // namespace kx_testing
