// The end of a subinterval's multi-step solutions: the extrapolated (or the
// single) solution of each column, carried on from the earlier subintervals
// (`ngpext`), and the extrapolated updated data with their agreement and
// range tests (`ngextdat`). The extrapolation itself, the work files and
// the marks they share with the agreement report and the automatic
// accuracy are solver/sim/extrapolation_rules.h, below all three.
#pragma once

#include <cstdint>
#include <span>

#include "solver/base/fixed_text.h"
#include "solver/sim/extrapolation_rules.h"
#include "solver/sim/multistep_results.h"

// Column `ksubto` (1 cumulative, k + 1 subtotal k) of r's solutions
// extrapolated and carried on from r.pndsol, the cumulative results before
// this subinterval, into r.endsol (the subtotal columns go to the ENS work
// file, the earlier ones come from the PNS one). With more than one
// solution, or the SLX report asked for, the agreement of the solutions is
// reported and marked (over the tsxlst components of the CND work file's
// list, else the endogenous ones).
void ngpext(const multistep_results& r, std::int32_t ksubto, std::int32_t tsxlst, bool autacc, bool scshm,
            std::int32_t ksint, std::int32_t nsint, multistep_work_files files, const accuracy_marks& marks,
            rt::text_ref errmes);

// The updated data at the end of subinterval `ksint`: extrapolated from
// the multi-step solutions' updated-data work files (named by
// r.updated_data_file), or the single solution's, for r's coefficients
// with updated values. `dsum` (kMultistepVerdicts) and `dnpfig` (figures 0 ..
// kMultistepFigures) receive the agreement counts; the extrapolated values
// are range-tested (`udrtst`), which may clear `rtsiok` and `contsi`.
void ngextdat(const multistep_results& r, std::int32_t ksint, std::span<std::int32_t> dsum,
              std::span<std::int32_t> dnpfig, char udrtst, double silen, float minsil, char minsfl, bool& rtsiok,
              bool& contsi, rt::text_ref errmes);
