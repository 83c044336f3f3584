// Two settings that many of voskuv7-dv's formula blocks name in their
// tables: a formula whose divisions take the zero-divide values in force,
// and a step that runs only in the first pass (or the preliminary one).
//
//   constexpr frame::identity s00042_id = frame::formula_identity("CONSHR", 265, 42, 952, zero_divides);
//   formula(424, "s00060", &s00060, "ESUBQ", first_pass),
#pragma once

#include "model/program/frame/blocks.h"
#include "model/program/frame/identity.h"

namespace voskuv7_dv {

inline constexpr auto zero_divides = frame::divides::zero_divide_mode;
inline constexpr auto first_pass = frame::pass_condition::first_or_preliminary;

}  // namespace voskuv7_dv
