// Range tests of coefficient values and the run's summary of range-check
// and assertion warnings. A coefficient is tested at most once per pass,
// through the range test of the simulation layer (ngcuv), on its current
// values at the start of a simulation ("s") or its updated values ("u").
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// Tests coefficient `csno` once per pass when a test is due: "s" its
// current values at the start of a simulation (step, solution and
// subinterval 1 for coefficients before the simulation; post-simulation
// pass 3 for the others; never with initial tests "n" or for coefficients
// marked csow), "u" its updated values (unless updated tests are "n").
// `rtsiok` and `contsi` come back as the range test leaves them; a failure
// the settings make a warning leaves `rtsiok` true (without automatic
// accuracy).
void ngpcuv(std::int32_t csno, std::string_view when, std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksinta,
            bool autacc, bool postsimpass3, double silen, float minsil, char minsfl, char udrtst, char inrtst,
            bool& rtsiok, bool& contsi, rt::text_ref errmes);
// ngpcuv with "s" for every coefficient that has a range restriction.
void ngcaiv(std::int32_t kstepa, std::int32_t kmstsl, std::int32_t ksinta, bool autacc, bool postsimpass3,
            double silen, float minsil, char minsfl, char udrtst, char inrtst, bool& ovok, bool& contsi,
            rt::text_ref errmes);
// Resets the range-check and assertion warning counters and their limits
// (/ngrcw1/, ngbas1) at the start of the run.
void ngirwa(rt::text_ref errmes);
// The summary at the end of the run: the range-check warnings by kind of
// value (counted as one general warning) and the failed assertions with
// the file holding their values. Prints nothing when there were none.
void ngerwa(rt::text_ref errmes);
