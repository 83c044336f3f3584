// The run state of the multi-step driver. The option statements fill the
// CPU-report and thread-count settings before the simulation starts; the
// driver sets its subinterval, step and pass counters and the files of the
// data actions, which the set, read, write and display statements read.
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

namespace ngrun1 {

// Report the CPU time of each action (every generated statement routine
// tests it), not only of each phase.
inline bool rcpueachact = false;

// Threads of the formula, submatrix, update and backsolve phases.
inline std::int32_t numthreadsforfm = 1;
inline std::int32_t numthreadsforsm = 1;
inline std::int32_t numthreadsforud = 1;
inline std::int32_t numthreadsforbs = 1;

// The Display file's unit.
inline std::int32_t dspun = 0;

// The dump of all current values at every step (debug option 248).
inline bool dumpcuvallsteps = false;
inline rt::ftext<512> dumpcuvallstepsfile;
inline std::int32_t dumpcuvallstepsunit = 0;

// --- A CVL file is wanted: coefficients leaving memory in a low-memory
// data job are written to it first ---
inline bool wrcvl = false;
// --- end ---
// --- Passes: where the driver stands ---
// The first pass of the simulation proper (multi-step solution 1 of
// subinterval 1, after the preliminary pass when there is one); false in
// the preliminary pass and every other pass.
inline bool fstpas = false;
// Pass 1 of multi-step solution 1 (of any subinterval).
inline bool calc1 = false;
inline std::int32_t kstep = 0;   // pass number, 0 in the preliminary pass
inline std::int32_t kstepa = 0;  // passes done in this multi-step solution, from 1
inline std::int32_t ksint = 0;   // subinterval
inline std::int32_t ksinta = 0;
inline std::int32_t kmstsl = 0;  // multi-step solution, 1 to 3
inline bool dowr = false;        // writes are wanted in this pass
// The files of all coefficient values cover every coefficient.
inline bool slcasc = true;
inline bool neltx = false;            // no element labels on text files
inline rt::ftext<3> wtmo{"row"};      // order of writes to the terminal

// --- Files of the data actions ---
// One logical file at a time is open for reading (on rdun) and one for
// writing (on wrun); 0 when none. lffowr is the form ("h" or "t") of the
// one open for writing; rdfsno and wrfsno the versions read and written
// (1 the original file, 2 the updated one).
inline std::int32_t rdun = 0;
inline std::int32_t wrun = 0;
inline std::int32_t lfnord = 0;
inline std::int32_t lfnowr = 0;
inline char lffowr = ' ';
inline std::int32_t rdfsno = 1;
inline std::int32_t wrfsno = 1;

// --- The Closure and Set/Variable Information files: whether each is
// written, its name and the unit it is written on ---
inline bool wrcli = false, wrsvi = false;
inline rt::ftext<512> clifil, svifil;
inline std::int32_t cliun = 0, sviun = 0;
// --- end ---
// --- The submatrix nonzeros file: whether it is written and the name its
// file name starts from ---
inline bool wrsmz = false;
inline rt::ftext<512> smzfil;
// --- end ---

// --- Number of subintervals of the simulation ---
inline std::int32_t nsint = 1;
// --- end ---

// --- Passes and steps of the multi-step solution being calculated: its
// steps (`nstep`), its passes (`npass`; `npassa` with Gragg's extra pass
// counted), and the passes of the whole run so far ---
inline std::int32_t nstep = 0;
inline std::int32_t npass = 0;
inline std::int32_t npassa = 0;
// The run starts from existing Equations and BCV files.
inline bool usoebc = false;
// The Condensation Information file: whether it is written and its name.
inline bool wrcdi = false;
inline rt::ftext<512> cdifil;
// The SLC file's name.
inline rt::ftext<512> slcfil;
// The result files of the run beside the Solution file: SLC (initial
// values), UDC (updated values), AVC (values at all steps) and CVL
// (coefficients leaving memory, `wrcvl` above): whether each is written,
// its name and the unit it is written on.
inline bool wrslc = false, wrudc = false, wravc = false;
inline rt::ftext<512> udcfil, avcfil, cvlfil;
inline std::int32_t udcun = 0, avcun = 0;
// --- end ---

// The start values above, for a new run (and tests).
inline void reset_state() {
  nstep = npass = npassa = 0;
  usoebc = wrcdi = false;
  cdifil = slcfil = "";
  wrslc = wrudc = wravc = wrcvl = false;
  udcfil = avcfil = cvlfil = "";
  udcun = avcun = 0;
  rcpueachact = false;
  numthreadsforfm = numthreadsforsm = numthreadsforud = numthreadsforbs = 1;
  dspun = 0;
  dumpcuvallsteps = false;
  dumpcuvallstepsfile = "";
  dumpcuvallstepsunit = 0;
  fstpas = calc1 = dowr = neltx = false;
  kstep = kstepa = ksint = ksinta = kmstsl = 0;
  nsint = 1;
  slcasc = true;
  wtmo = "row";
  rdun = wrun = lfnord = lfnowr = 0;
  lffowr = ' ';
  rdfsno = wrfsno = 1;
  wrcli = wrsvi = false;
  clifil = svifil = "";
  cliun = sviun = 0;
  wrsmz = false;
  smzfil = "";
}

}  // namespace ngrun1
