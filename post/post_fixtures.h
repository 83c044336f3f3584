// Hand-built Solution and Environment files for the tests and the fuzz
// target of the post-processing programs' readers: a small sound file of
// each kind, laid out as the solver writes them, from which the damaged
// copies are made by changing one header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/data/har_damaged_cases.h"

namespace post_fixtures {

using har_damaged::desc_rec;
using har_damaged::name_rec;

// A header of N strings of the given length, in one record.
inline std::string strings(const std::string& head, const std::vector<std::string>& v, std::int32_t len) {
  return name_rec(head) + desc_rec("1C", "FULL", {2, static_cast<std::int32_t>(v.size()), len}) +
         har_damaged::strings_rec(v, static_cast<std::size_t>(len));
}
// A header of N integers (N rows, one column), in one record.
inline std::string ints(const std::string& head, const std::vector<std::int32_t>& v) {
  const auto n = static_cast<std::int32_t>(v.size());
  return name_rec(head) + desc_rec("2I", "FULL", {2, n, 1}) + har_damaged::ints_rec(1, 1, n, 1, 1, v);
}
// A header of N reals without labels.
inline std::string reals(const std::string& head, const std::vector<float>& v) {
  const auto n = static_cast<std::int32_t>(v.size());
  return name_rec(head) + desc_rec("RL", "FULL", {7, n, 1, 1, 1, 1, 1, 1}) +
         har_damaged::full_real(n, 1, {{1, n, 1, 1, v}});
}

// An Environment file of the variables x (3 components, the second
// exogenous) and y (one, exogenous): VARS, VNCP and the exogenous pointer
// list. `ncomp_y` replaces y's count (and its exogenous count, so that the
// whole of y stays exogenous and no list entry is needed).
inline std::string environment(std::int32_t ncomp_y = 1) {
  return strings("XXWT", {"ha"}, 2) + strings("VARS", {"x", "y"}, 12) + ints("VNCP", {3, ncomp_y}) +
         ints("OREX", {1, ncomp_y}) + ints("OREL", {2});
}

// A Solution file of one set COM (a, b) and the variables x(COM), shocked
// in its second component, and y, endogenous and retained: its sets, the
// variable table, the variables of the results with their closure, shocks
// and cumulative results. `stnm` replaces the set names' header.
inline std::string solution(const std::string& stnm = strings("STNM", {"COM"}, 12)) {
  return strings("XXWT", {"ha"}, 2) + stnm + ints("SSZ ", {2}) + strings("ELST", {"k"}, 1) + ints("ELAD", {1}) +
         strings("STEL", {"a", "b"}, 12) + strings("VCNM", {"x", "y"}, 12) + ints("VCNI", {1, 0}) +
         ints("VCSP", {1, 1}) + ints("VCSN", {1}) + strings("VCT0", {"p", "c"}, 1) + strings("VCL0", {"x of COM", "y"}, 20) +
         strings("VCS0", {"c", "c"}, 1) + strings("VARS", {"x", "y"}, 12) + ints("VNCP", {2, 1}) +
         ints("OREX", {1, 0}) + ints("OREL", {2}) + ints("SHCK", {1, 0}) + ints("SHCL", {2}) + ints("CMND", {1, 1}) +
         ints("CMNL", {1}) + reals("SHOC", {2.5f}) + reals("CUMS", {1.25f, -3.0f});
}

// A Solution file of one set BIG of `n` elements without names (ELST "u")
// and the variables x(BIG), all exogenous and not shocked, and y(BIG),
// endogenous and not retained: a few hundred bytes, whatever `n`, that
// give 2n components.
inline std::string unnamed_set_solution(std::int32_t n) {
  return strings("XXWT", {"ha"}, 2) + strings("STNM", {"BIG"}, 12) + ints("SSZ ", {n}) + strings("ELST", {"u"}, 1) +
         ints("ELAD", {1}) + strings("VCNM", {"x", "y"}, 12) + ints("VCNI", {1, 1}) + ints("VCSP", {1, 2}) +
         ints("VCSN", {1, 1}) + strings("VCT0", {"p", "p"}, 1) + strings("VCS0", {"c", "c"}, 1) +
         strings("VARS", {"x", "y"}, 12) + ints("VNCP", {n, n}) + ints("OREX", {n, 0}) + ints("SHCK", {0, 0}) +
         ints("CMND", {0, 0});
}

}  // namespace post_fixtures
