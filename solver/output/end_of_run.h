// The end of a run, normal or broken off by an error: every file the run
// still holds is closed and kept or deleted (result files kept and named,
// work files deleted, unfinished new files deleted), a kept Solution file's
// summary goes to the report file, a master deletes its servants' work
// files, and the user is reminded which Command file the inputs came from.
//
// The files' open and keep flags are those of /nglg1/, /ngslc1/, /ngslc2/,
// /e2wk/, ngrun1, ngbas1 and ngmemwf; debug option 124 keeps the work
// files, option 9 deletes a new Equations file.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// ngcmf: called once, just before the orderly stop. Of its arguments it
// reads `usoebc` (an existing Equations file was used), `pgdsim` (a
// simulation), `pgdoud` (data updated only), `abtsim` (simulation broken
// off), `iscmdf` (a Command file in use), `method`, `rdtun`/`rdtop` (the
// work file of the read, write and display statements), `dolev`, `nsubto`,
// `nsint`, `nmstsl`, `mstsl` (steps of each multi-step solution), `numcp`
// and `autacc`; the others are not read. An `errmes` beginning with "E"
// on entry means the run is ending after an error.
// The Solution file is finished: it is kept at the end of the run, and an
// error that stops the run from here on leaves it in place. Until then an
// error stop deletes it, so that an unfinished file is never taken for
// results (the set-up registers it so when it opens the file).
void keep_solution_file();

void ngcmf(bool lowmem, bool pgdoeq, bool skpsmd, bool usoebc, bool pgdsim, bool pgdms, bool pgdoud, bool pgdods,
           bool abtsim, bool iscmdf, std::string_view eqsfl, std::string_view dspfl, std::string_view slnfl,
           std::string_view method, bool scpvoc, bool svef, std::int32_t rdtun, bool& rdtop, bool dolev,
           std::int32_t nsubto, std::int32_t nsint, std::int32_t nmstsl, rt::farray_view<std::int32_t, 1> mstsl,
           std::int32_t numcp, bool autacc, rt::text_ref errmes);
