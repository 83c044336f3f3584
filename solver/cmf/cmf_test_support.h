// Helpers for tests of the Command-file reader: run both reading passes on
// a set of lines and look at the stored statements.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/cmtext/kxcm.h"
#include "solver/cmf/ngrcmf.h"
#include "solver/cmtext/cmrdf.h"

namespace cmf_testing {

// Puts `lines` into the raw-line store.
inline void set_lines(const std::vector<std::string>& lines) {
  rt::errmes_t e;
  kxcm::kxalcmfl(static_cast<std::int32_t>(lines.size()), e);
  kxcm::numcmflines = static_cast<std::int32_t>(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) kxcm::cmflines(static_cast<std::int64_t>(i + 1)) = lines[i];
}

// Runs the counting pass, sizes the store and runs the storing pass, as the
// program does; returns whether every statement was accepted.
inline bool read_cmf(const std::vector<std::string>& lines) {
  kxcm::reset();
  set_lines(lines);
  rt::errmes_t e;
  kxcm::kxalcm("p", 1, 1, e);
  const auto n = static_cast<std::int32_t>(input_options().size());
  rt::farray<rt::ftext<256>, 1> table(n);
  auto list = input_options();
  for (std::int32_t k = 1; k <= n; ++k) table(k) = list[static_cast<std::size_t>(k - 1)];
  bool ok = false;
  cmrdf(0, n, table, true, ok, e);
  kxcm::kxalcm("d", kxcm::ncm, kxcm::cmst(1), e);
  cmrdf(0, n, table, false, ok, e);
  return ok;
}

inline std::string statement(std::int32_t k) {
  std::string s;
  for (std::int32_t p = std::abs(kxcm::cmst(k)); p <= kxcm::cmen(k); ++p) s += kxcm::cmch(p);
  return s;
}

inline std::vector<std::string> statements() {
  std::vector<std::string> v;
  for (std::int32_t k = 1; k <= kxcm::ncm; ++k) v.push_back(statement(k));
  return v;
}

}  // namespace cmf_testing
