// The run set-up: the units and names of the run's files, the solution
// method (ngondf_method), the Equations, Solution, SLC, UDC, AVC and CVL
// files with the headers written into them at once, then the Extrapolation
// Accuracy file, the Display file and the work files, and the checks that
// tie the files to the method, complementarities and memory sharing.
//
// The units go to /ngun1/, the names to ngbas1, the open and keep flags to
// /nglg1/; the SLC file to /ngslc1/ and /ngslc2/, the memory work files to
// ngmemwf. Every failure ends the run (routine "NGONDF").
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/cmf/ngondf.h"

// The caller's arguments of the run set-up, besides the method settings.
struct ngondf_args {
  bool pgdoeq = false;  // the run works with an Equations file (may be cleared)
  bool pgdods = false;  // the program does displays
  bool pgdoas = false;
  bool pgdsim = false;  // the run does a simulation
  bool pgdms = false;   // the program can do multi-step simulations
  bool svef = false;    // out: a new Equations file is saved
  bool pgdoud = false;
  rt::ftext<70> prognv;
  std::int32_t dsppw = 132;
  std::int32_t mmrdr = 0;  // out: reals per Data Work record
  std::int32_t leqsf = 1, lsmdf = 1, ldspf = 1, lstpf = 1, lbcvf = 1, lslnf = 1;  // out: name lengths
  bool usoebc = false;  // out: existing Equations and SLC files used
  rt::ftext<8> model;   // out
  std::int32_t vers = 1;  // out
  rt::ftext<60> modid;  // out
  std::int32_t mmi = 0, mmr = 0, mmc = 0;  // out: values per work-file record
  bool udcsetcommandline = false;
  bool ndewk = false;  // the EWK work file is needed
  std::int32_t rdtun = 0;
  bool rdtop = false;
  bool wrsvi = false;
  std::int32_t nsubto = 0;  // subtotals
  rt::ftext<512> slcfil;
  bool wrcvl = false;
  rt::ftext<512> cvlfil;
  bool doslc = false;
  bool wrudc = false;
  std::int32_t udcun = 0;
  rt::ftext<512> udcfil;
  bool wravc = false;
  std::int32_t avcun = 0;
  rt::ftext<512> avcfil;
  bool slcasc = false;
  bool pgdocp = false;  // the program does complementarities
  std::int32_t cstsun = 0;
  bool cstsop = false;
  ngondf_settings s;  // method, steps, subintervals, accuracy (in/out)
};

// ngondf: the whole run set-up. `mstsl` holds `dmstsl` step counts.
void ngondf(std::string_view caller, ngondf_args& a, std::int32_t dmstsl, rt::farray_view<std::int32_t, 1> mstsl,
            const ngondf_cmdline& cl, rt::text_ref errmes);

// ngfindscrdir: with a Command file, progscratchdir becomes its name up to
// its last "." followed by "-xxkxxxx".
void ngfindscrdir(rt::text_ref errmes);
