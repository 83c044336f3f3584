// The homogeneity check of the condensed equations: every value variable
// and every price (nominal test) or quantity (real test) variable changes
// by 1 per cent, so each row of the left-hand-side matrix must sum to zero.
// The check prints the rows that do not, by equation block, to the terminal
// and log, and writes the row sums to a report Header Array file named
// after the Solution file ("-nhomo-check.har", "-rhomo-check.har").
//
//   homotest::nghomot(mmnz, eqnz, eqcoef, eqrow, eqcol, "voskuv7-dv 1.0", errmes);
//
// The matrix comes sorted by column (fvinc5::colptr); the model tables and
// settings (ngbas1::homotypetocheck, usedoublec, slnfil) are only read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace homotest {

void nghomot(std::int32_t mmnz, std::int32_t eqnz, rt::farray_view<float, 1> eqcoef,
             rt::farray_view<std::int32_t, 1> eqrow, rt::farray_view<std::int32_t, 1> eqcol, std::string_view prognv,
             rt::text_ref errmes);

// The signed ratio of a row sum to the sum of the absolute values of its
// terms (0 without terms); for a sum of absolute terms of at most 1.0E-6
// the ratio is limited to that sum.
float calcratio(double rowsum, float rowsumabsterms);
// The metric of a row with terms: |calcratio|, limited to |rowsum| when
// the sum of absolute terms is below 1.
float row_metric(double rowsum, float rowsumabsterms);
// An equation name of at most 12 characters unchanged, else its first six
// characters, ".." and its last four.
std::string shorteneqname(std::string_view name);
// The report file's name for the test 'r' or 'n': after the Solution file
// when the run solves a simulation, else after the Command file.
std::string report_file_name(char test, rt::text_ref errmes);

}  // namespace homotest
