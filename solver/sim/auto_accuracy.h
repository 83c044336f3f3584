// Automatic accuracy: the verdict on a subinterval from the agreement of
// its multi-step solutions (`ngacok`: accept, redo shorter, or stop) and
// the solution work files that carry the results across subintervals
// (`ngceps`: end-of-subinterval ENS, previous-subintervals PNS).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/sim/extrapolation_rules.h"
#include "solver/sim/multistep_results.h"

// At the end of an attempt at subinterval `ksint`: when `accok`, the
// end-of-subinterval results become those of the previous subintervals
// (pndsol from endsol, PNS from ENS); the files' open flags come back.
void ngceps(std::int32_t mbncol, rt::farray_view<float, 1> pndsol, std::int32_t ensun, std::int32_t pnsun,
            bool& ensop, bool& pnsop, std::int32_t tbcol, std::int32_t nsubto, bool autacc, bool accok,
            std::int32_t ksint, rt::text_ref errmes);
// The same with the ENS and PNS files opened under the names given and
// the last subinterval taken over recorded in `carried`; the form above
// takes the run's names (ngbas1) and records in the run's
// (extrapolation::carried).
void ngceps(std::string_view ensfil, std::string_view pnsfil, multistep_carry& carried, std::int32_t mbncol,
            rt::farray_view<float, 1> pndsol,
            std::int32_t ensun, std::int32_t pnsun, bool& ensop, bool& pnsop, std::int32_t tbcol, std::int32_t nsubto,
            bool autacc, bool accok, std::int32_t ksint, rt::text_ref errmes);

// The failures of chosen attempts that the command line asks for, to
// exercise the redo: "aaflsi" fails subinterval `subinterval` once,
// "aaflsia" every attempt numbered `attempt`, "aafllast" the last
// subinterval once. The done flags record the failures made once.
struct forced_failures {
  bool at_subinterval = false;
  std::int32_t subinterval = 0;
  bool at_attempt = false;
  std::int32_t attempt = 0;
  bool at_last = false;
};
struct forced_failures_done {
  bool subinterval = false;
  bool last = false;
};

// Accepts subinterval `ksint` (attempt `ksinta`) when `accpc` percent of
// the results judged by `acctst` ("d" data, "s" solution, "b" both) agree
// to `accfig` figures and `rtsiok`; then moves `sidone` to `sitot` and
// carries r's results over (r.pndsol from r.endsol, the PNS work file from
// the ENS one; the files' open flags come back in `files`). The next
// length is doubled (within what is left) after a success, halved after a
// failure; at the minimum length `minsfl` "c" accepts and "s" stops
// (`accstp`). `vnpfig`, `dnpfig` count the results per figures (0 ..
// kMultistepFigures); the verdict line goes to the log and the SLX file.
void ngacok(const multistep_results& r, std::int32_t ksint, std::int32_t ksinta, char acctst, std::int32_t accfig,
            float accpc, double& sidone, double& silen, double& sitot, std::span<const std::int32_t> vnpfig,
            std::span<const std::int32_t> dnpfig, multistep_work_files& files, bool rtsiok, float minsil,
            char minsfl, bool& accok, bool& accstp, const forced_failures& forced, forced_failures_done& done,
            rt::text_ref errmes);
