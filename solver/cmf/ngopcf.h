// The option statements of the Command file: the log file, whether to
// simulate, the yes/no run switches, display settings, Newton error reports,
// information files, check-on-read, duplicate headers, complementarities,
// coefficient initialisation, the LU path and its tuning, memory sharing,
// servants, Header Array versions, homogeneity checks and thread counts.
//
// ngopcf takes each statement once from the statement store (kxcm), sets its
// switch and prints one confirming line (terminal and log); an absent
// statement leaves its switch as the caller or the owning module set it.
// Bad values end the run through the statement queries or with the routine
// name "NGOPCF" (codes 15300, 15500, 17000; after a 17000 stop in recovery
// mode the next statement is taken and the switch keeps its value).
//
// Switches of the caller travel in ngopcf_args; switches of other layers are
// set in their modules: kxbas1_variables (log file, arithmetic problems,
// sparse writing, Header Array versions, MA48 compression and growth),
// ngrun1 (CPU per action, threads), ngbas1 (assertions, homogeneity),
// mslave (master), ngsim_kx (LU path), m_ma50flo (own-LU settings),
// ngmemwf (memory sharing), and the blocks newtrptlog, newtr, ngchel,
// ngincf, ngclospluszeros, nganalpolclosure, ngmkow and ng48or.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// The caller's switches. Yes/no switches hold 1 or 0; file names are 512
// characters. The caller gives every field its start value.
struct ngopcf_args {
  std::int32_t reqf = 0;    // figures of accuracy required
  std::int32_t kzc1 = 0;    // ignore zero coefficients on step 1
  std::int32_t kzc2 = 0;    // keep zero coefficients on steps 2, 3, ...
  std::int32_t rcpu = 0;    // report CPU times
  std::int32_t rupiv = 0;   // reuse pivots
  std::int32_t itref = 0;   // iterative refinement
  std::int32_t dsppw = 0;   // display width
  std::int32_t dsppl = 0;   // display length
  std::int32_t dspdec = 0;  // figures after the decimal point in displays
  std::int32_t dsalls = 0;  // displays at all steps
  std::int32_t wtalls = 0;  // writes to the terminal at all steps
  rt::ftext<3> wtmo{"row"};  // terminal writes in "row" or "col" order
  std::int32_t wrnens = 0;  // warn how well equations are solved
  rt::ftext<70> prognv;     // the program's name, for the log banner
  std::int32_t dspanp = 0;  // new display page for each coefficient
  std::int32_t dspoim = 0;  // suppress "identical" row messages
  std::int32_t d1drow = 0;  // one-dimensional arrays displayed as rows
  std::int32_t neltx = 0;   // no element labels on text files
  std::int32_t tneq = 0;    // do no equations
  std::int32_t tnds = 0;    // do no displays
  std::int32_t tnwr = 0;    // do no writes
  std::int32_t tnud = 0;    // do not do the final updates
  std::int32_t tnsm = 0;    // do no simulation
  char ceaa = 'n';          // echo all activity
  std::int32_t use48 = 1;   // MA48 rather than MA28
  std::int32_t tlogop = 0;  // the temporary log is in use
  std::int32_t tnas = 0;    // do no assertions
  std::int32_t usenwt = 0;  // Newton's method
  std::int32_t nwtyes = 0;  // Newton's method chosen by "NWT = yes"
  std::int32_t nwtask = 0;
  char tssl = 'n';          // SSL: none, all or last
  char tsup = 'n';          // SUP: none, all or last
  std::int32_t suvfi = 0;   // save updated formula (initial) data
  std::int32_t sh0xok = 0;  // shock statements for variables with none exogenous are ok
  std::int32_t dolev = 1;   // levels results on the Solution file
  std::int32_t wrcli = 0;
  rt::ftext<512> clifil;    // closure information file
  std::int32_t wrsvi = 0;
  rt::ftext<512> svifil;    // SVI file
  std::int32_t wrcdi = 0;
  rt::ftext<512> cdifil;    // condensation information file
  std::int32_t wrsmz = 0;
  rt::ftext<512> smzfil;    // submatrix nonzeros information file
  std::int32_t randst = 1;  // randomize at the start
  std::int32_t sertab = 1;  // set elements read in the strict (NIMRO) syntax
  // Complementarities.
  std::int32_t cpalsc = 1;  // do the approximate run
  std::int32_t cprpsc = 0;  // report state changes
  std::int32_t cpstar = 1;  // Euler steps of the approximate run
  std::int32_t cprsar = 0;  // redo steps when the state changes
  float cpslmf = 0.0F;      // redo_step_min_fraction
  std::int32_t cpsbef = 1;  // state/bound errors are fatal
  std::int32_t cpskac = 0;  // skip the accurate run
  std::int32_t autshk = 1;  // apply automatic shocks
  std::int32_t stsgse = 0;  // solve modified equations when structurally singular
  std::int32_t offer_csshm = 1;  // the caller can share coefficients
  char cpapproxassubtotset = ' ';  // approximate solution as subtotal: f, l, n or blank
  std::int32_t cpsubtotonapprox = 0;  // subtotals on the approximate run
  std::int32_t ludecomposetranspose = 0;
  std::int32_t nopostsimprocessing = 0;
  std::int32_t ismastersetcommandline = 0;
  std::int32_t numberslavessetcommandline = 0;
  rt::ftext<3> keepaddingrupivcmffile;    // "no", "yes" or blank
  rt::ftext<5> modifypivotinfocmffile;    // "no", "above", "yes" or blank
};

// Takes the option statements in their fixed order. `caller` is "ng" (the
// generated program) or "fv" (the interpreting solver).
void ngopcf(std::string_view caller, ngopcf_args& a, rt::text_ref errmes);
