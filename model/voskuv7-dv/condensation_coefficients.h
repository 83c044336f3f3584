// The coefficients that several condensation blocks read, each seen over
// its declared sets, the subset maps they share, and the evaluation rule of
// those blocks' routines (binary64 sums).
#pragma once

#include "model/program/frame/model_data.h"
#include "model/program/frame/registry.h"
#include "model/voskuv7-dv/condensation_loops.h"

namespace voskuv7_dv::sums {

inline constexpr auto rules = frame::evaluation::binary64_sums;

// Positions in the big sets: of an element of set 45 in set 1, of an
// element of set 46 in set 2.
inline cond::idx in1(cond::idx x) { return frame::map(90, x); }
inline cond::idx in2(cond::idx x) { return frame::map(91, x); }

inline frame::view<float, 3> c00027() { return frame::coefficient<3>(27, {2, 1, 1}); }
inline frame::view<float, 3> c00028() { return frame::coefficient<3>(28, {2, 1, 1}); }
inline frame::view<float, 3> c00031() { return frame::coefficient<3>(31, {13, 5, 1}); }
inline frame::view<float, 3> c00061() { return frame::coefficient<3>(61, {2, 1, 1}); }
inline frame::view<float, 3> c00063() { return frame::coefficient<3>(63, {2, 1, 1}); }
inline frame::view<float, 3> c00076() { return frame::coefficient<3>(76, {2, 5, 1}); }
inline frame::view<float, 3> c00081() { return frame::coefficient<3>(81, {2, 5, 1}); }
inline frame::view<float, 2> c00116() { return frame::coefficient<2>(116, {2, 1}); }
inline frame::view<float, 4> c00123() { return frame::coefficient<4>(123, {3, 2, 1, 1}); }
inline frame::view<float, 3> c00131() { return frame::coefficient<3>(131, {2, 1, 1}); }
inline frame::view<float, 3> c00132() { return frame::coefficient<3>(132, {2, 1, 1}); }
inline frame::view<float, 3> c00133() { return frame::coefficient<3>(133, {2, 5, 1}); }
inline frame::view<float, 3> c00291() { return frame::coefficient<3>(291, {46, 45, 1}); }
inline frame::view<float, 3> c00293() { return frame::coefficient<3>(293, {2, 1, 1}); }
inline frame::view<float, 3> c00375() { return frame::coefficient<3>(375, {2, 1, 1}); }

}  // namespace voskuv7_dv::sums
