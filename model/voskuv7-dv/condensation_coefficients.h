// The coefficients that several condensation blocks read, each seen over
// its declared sets, the subset maps they share, and the evaluation rule of
// those blocks' routines (binary64 sums).
#pragma once

#include "model/program/frame/model_data.h"
#include "model/program/frame/registry.h"
#include "model/voskuv7-dv/condensation_loops.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv::sums {

inline constexpr auto rules = frame::evaluation::binary64_sums;

// Positions in the big sets: of an element of set 45 in set 1, of an
// element of set 46 in set 2.
inline cond::idx in1(cond::idx x) { return frame::map(90, x); }
inline cond::idx in2(cond::idx x) { return frame::map(91, x); }

inline frame::view<float, 3> c00027() { return view_of(coef::c00027); }
inline frame::view<float, 3> c00028() { return view_of(coef::c00028); }
inline frame::view<float, 3> c00031() { return view_of(coef::c00031); }
inline frame::view<float, 3> c00061() { return view_of(coef::c00061); }
inline frame::view<float, 3> c00063() { return view_of(coef::c00063); }
inline frame::view<float, 3> c00076() { return view_of(coef::c00076); }
inline frame::view<float, 3> c00081() { return view_of(coef::c00081); }
inline frame::view<float, 2> c00116() { return view_of(coef::c00116); }
inline frame::view<float, 4> c00123() { return view_of(coef::c00123); }
inline frame::view<float, 3> c00131() { return view_of(coef::c00131); }
inline frame::view<float, 3> c00132() { return view_of(coef::c00132); }
inline frame::view<float, 3> c00133() { return view_of(coef::c00133); }
inline frame::view<float, 3> c00291() { return view_of(coef::c00291); }
inline frame::view<float, 3> c00293() { return view_of(coef::c00293); }
inline frame::view<float, 3> c00375() { return view_of(coef::c00375); }

}  // namespace voskuv7_dv::sums
