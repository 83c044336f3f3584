// The check of a homogeneity simulation: after a simulation with the
// homogeneity shock, every component of every condensed and backsolved
// variable must have moved as homogeneity predicts (1 per cent for the
// scaled VPQ types, zero for the others). Departures are listed, worst
// first, on the terminal and log, and the metrics are written to a report
// Header Array file named after the Solution file ("-nhomo-sim.har",
// "-rhomo-sim.har").
//
//   homocheck::ngthsim(slnun, slnop, errmes);   // ngbas1::autohomosimtodo 'n' or 'r'
#pragma once

#include <cstdint>
#include <string>

#include "solver/base/fixed_text.h"

namespace homocheck {

// Percentage change that homogeneity predicts for the scaled variables.
inline constexpr float simshockpercent = 1.0f;
// Expected result of a component whose expectation is not known.
inline constexpr float unknownvalue = 999999.0f;
// A metric counts as nonzero when its magnitude is greater than this.
inline constexpr float homotol = 0.0f;

// `slnun` and `slnop` (the Solution file's unit and whether it is open) are
// accepted and not used.
void ngthsim(std::int32_t slnun, bool slnop, rt::text_ref errmes);

// The metric of an expected against a simulated value: the signed
// difference when either magnitude is below 1, else the difference
// relative to the smaller magnitude.
float calcmetric(float expected, float simulated);
// A variable name of at most 12 characters unchanged, else its first six
// characters, ".." and its last four.
std::string shortenvarname(std::string_view thisname);

}  // namespace homocheck
