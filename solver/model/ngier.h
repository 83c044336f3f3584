// The arithmetic-error report of a generated statement routine, and its
// parts: the failing sub-expression found by replaying the statement through
// the formula rewriter, and the values of the quantities the statement uses,
// written to the run's values file of assertion and arithmetic failures.
//
//   ngier(2, ngun1.axtun, errmes);   // prints the report, stops (15500)
//
// The report is the end of the run: every complete path stops with the
// error text of its code (15500), every refused input with an internal
// error (15300).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// The report. `axtun` is the unit of the Auxiliary Table file, or for code
// -120 (an arithmetic problem while an update was completed) the number of
// the coefficient being updated. Codes 2 to 35 come from a routine that
// recorded the failing operation in `aritherror`; -100 and -120 from the
// arithmetic-problem check, which has printed the problem. Does not return.
[[noreturn]] void ngier(std::int32_t ier, std::int32_t axtun, rt::text_ref errmes);

// The name of the header that holds a statement's token records: "FM" +
// actno1 (formulas), "SME"/"BSE" + actno1 + "V" + actno2 (submatrix,
// backsolve: equation and variable), "UD" + actno1 (updates);
// `lenthisheader` its length. Any other kind stops (15300).
void ngierheader(std::string_view actp, std::int32_t actno1, std::int32_t actno2, rt::text_ref thisheader,
                 std::int32_t& lenthisheader, rt::text_ref errmes);

// Prints the operands of the failing operation of a report with code `ier`
// (2 to 35): the statement's `n` token records are replayed on the
// rewriter's stacks (`nbstack::vesk` is made to hold 10 n records) and the
// operation of the kind of `ier` whose number the routine recorded in
// `aritherror` is looked for. Found: the numerator and denominator, the base
// and the power, or the function's argument, each under its heading as
// statement text. Not found: one line saying so (with debug option 45 also
// the counter). Any other code stops (15300).
void ngiersubexpr(std::int32_t ier, rt::text_array_view tokens, std::int32_t n, rt::text_ref errmes);

// Prints records `first` .. `last` of `array` (`maxsiz` records) as model
// text on the terminal, named from the model tables.
void ngier_print_tokens(rt::text_array_view array, std::int32_t maxsiz, std::int32_t first, std::int32_t last,
                        rt::text_ref errmes);

// The coefficients and variables used by the updates of coefficient
// `updatecsno`, each once in order of first use (coefficients positive,
// variables negated). `coefvar` is made to hold them; none: numcoefvar 0.
void ngierupdatelist(std::int32_t updatecsno, std::vector<std::int32_t>& coefvar, std::int32_t& numcoefvar,
                     rt::text_ref errmes);

// Writes the values of the first `numcoefvar` entries of `coefvar`, one
// header each ("0001" to "9999", numbered on from the assertion reports) on
// the values file, and says which headers were written. When the file is
// full, one line says so and the rest is skipped.
void ngiervalues(std::span<const std::int32_t> coefvar, std::int32_t numcoefvar, rt::text_ref errmes);
