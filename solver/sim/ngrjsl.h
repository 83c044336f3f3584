// A servant's reads of its job file, the file its master writes for it
// before starting it (mslave::state.thisslavejobinfofile).
//
//   "cmffile"  the master's Command-file name ("MCMF") into
//              mslave::state.mastercmffile
//   "psp1"     the master's post-simulation flag ("PSP1") into
//              job.dopostsimpass1; the caller takes it over
//   "ksint"    the subinterval to do ("KSNT": mslave::state.thisslaveksint
//              and thisslaveksinta, also job.ksint and job.ksinta) and its
//              shares ("SIDN": job.sidone, job.silen, job.sitot)
//   "rest"     what "ksint" reads, and the first-step results of this
//              servant's multi-step solution ("MSTS") into fvinc5::cumcol,
//              the master's nonzero count ("LNZ1": job.lhsnz1) and
//              capacities ("NZBG": job.mmnz, mmnz1, mmnz2), job.use48
//              ("US48"), job.cpdoac ("CPDA") and ngpiv2lh2.piv2lh2valid
//              ("P2L2")
//
// The file comes from outside this process: every header's size is checked
// against what it must hold (and "MSTS" against fvinc1::totrow rows and
// fvinc5::nsubto + 1 columns) and a mismatch stops naming the file and the
// header (15500). A flag other than 0 or 1 stops with its message.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

struct servant_job {
  std::int32_t ksint = 0, ksinta = 0;
  double sidone = 0.0, silen = 0.0, sitot = 0.0;
  bool dopostsimpass1 = false;
  std::int32_t lhsnz1 = 0;
  std::int32_t mmnz = 0, mmnz1 = 0, mmnz2 = 0;
  bool use48 = false, cpdoac = false;
};

void ngrjsl(std::string_view action, servant_job& job, rt::text_ref errmes);
// The same where nothing but module state is wanted ("cmffile").
void ngrjsl(std::string_view action, rt::text_ref errmes);
