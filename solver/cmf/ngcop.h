// Start-up option selection of a model program: the options dialogue that
// chooses the run's switches and, above all, whether the inputs come from a
// Command file (ngcop), and the clearing of the file flags before anything is
// opened (ngipfl).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// The caller's settings. ngcop gives every field marked "set" its start
// value, and the options change them; `prognv`, `mmdebg` and `debg` are read.
struct ngcop_args {
  bool ascpv = true;      // set true
  bool scpvoc = false;    // set false
  std::int32_t reqf = 0;  // figures of agreement required (0 default)
  bool kzc1 = false;      // keep zero coefficients in step 1
  bool kzc2 = false;      // keep zero coefficients in steps 2, 3, ...
  bool iscmdf = false;    // inputs come from a Command file
  std::int32_t cmdfun = 0;  // its unit
  bool rcpu = true;
  bool svslx = false;     // select the variables of the accuracy file later
  bool rupiv = true;
  bool itref = true;
  std::int32_t dsppw = 132, dsppl = 58, dspdec = 6;
  bool dsalls = false, wtalls = false;
  rt::ftext<3> wtmo{"row"};
  bool wrnens = true;
  std::int32_t nsint = 1;
  rt::ftext<70> prognv;
  std::int32_t mmdebg = 0;
  rt::farray_view<std::int32_t, 1> debg;
  rt::ftext<512> axsfil, axtfil;  // not used here
  bool dspanp = false, dspoim = false, d1drow = true, neltx = false;
  bool scshm = false;  // left as it is
  bool svef = false;
  bool tneq = false, tnds = false, tnwr = false, tnud = false, tnsm = false;
  char ceaa = ' ';
  bool use48 = true;
  bool tlogop = true;    // output still only in the temporary log
  bool keeptlog = false;
  bool tnas = false, usenwt = false, suvfi = false;
};

// ngipfl: every open and keep flag of /nglg1/ false.
void ngipfl();

// ngcop: the options dialogue. `caller` "ng" or "fv". Ends on an empty
// selection or once a Command file is open (then `iscmdf` is true, the run is
// in batch mode without recovery).
void ngcop(std::string_view caller, ngcop_args& a, rt::text_ref errmes);
