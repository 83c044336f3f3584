// Typed holders through which the values of one coefficient or variable are
// passed: fifteen array views per type, component k with k dimensions for
// k = 1 .. 7 and components 8 to 15 with seven. A caller points the component
// whose rank equals the coefficient's number of dimensions at its array.
#pragma once

#include <array>
#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace ngbas1 {

// Command-file parameters from the command line ("-p0=" .. "-p9=") and the
// new Command file of "-newcmf=", set by the main program before the
// Command file is read.
// Indexed 0 to 9 like the options.
inline std::array<rt::ftext<512>, 10> cmfparam;
inline std::array<bool, 10> cmfparamset{};
inline std::array<std::int32_t, 10> lencmfparam{};
inline bool newcmfsetcommandline = false;
inline rt::ftext<512> newcmfnamecommandline;
// 1 when the substituted lines were written to the new Command file.
inline std::int32_t newcmffilewritten = 0;

// Run choices read from the option statements: how assertion failures are
// treated ("y" fatal, "w" warn, "n" ignore), and the homogeneity check and
// automated homogeneity simulation asked for ("r" real, "n" nominal, blank
// none).
inline char doasch = 'y';
inline char homotypetocheck = ' ';
inline char autohomosimtodo = ' ';

// Names of the run's files and work files, set when the run set-up opens
// them (the Solution file's stem gives most work-file names).
inline rt::ftext<512> eqsfil, bcvfil, slnfil, ewkfil, uwfil, swkfil, pwkfil, dspfil, dwkfil, iwkfil, pnsfil, ensfil,
    slxfil, rdtfil;
// The file of assertion failures and arithmetic problems.
inline rt::ftext<512> assertfailfilename;
inline std::int32_t assertfailunit = 0;
inline bool assertfailopen = false;
// Coefficients are held in double precision.
inline bool usedoublec = false;
// The run's scratch folder (named after the Command file).
inline rt::ftext<512> progscratchdir;

struct tpcsvcrpointers {
  rt::farray_view<float, 1> prvalues1;
  rt::farray_view<float, 2> prvalues2;
  rt::farray_view<float, 3> prvalues3;
  rt::farray_view<float, 4> prvalues4;
  rt::farray_view<float, 5> prvalues5;
  rt::farray_view<float, 6> prvalues6;
  rt::farray_view<float, 7> prvalues7;
  rt::farray_view<float, 7> prvalues8;
  rt::farray_view<float, 7> prvalues9;
  rt::farray_view<float, 7> prvalues10;
  rt::farray_view<float, 7> prvalues11;
  rt::farray_view<float, 7> prvalues12;
  rt::farray_view<float, 7> prvalues13;
  rt::farray_view<float, 7> prvalues14;
  rt::farray_view<float, 7> prvalues15;
};

struct tpcsvcdpointers {
  rt::farray_view<double, 1> pdvalues1;
  rt::farray_view<double, 2> pdvalues2;
  rt::farray_view<double, 3> pdvalues3;
  rt::farray_view<double, 4> pdvalues4;
  rt::farray_view<double, 5> pdvalues5;
  rt::farray_view<double, 6> pdvalues6;
  rt::farray_view<double, 7> pdvalues7;
  rt::farray_view<double, 7> pdvalues8;
  rt::farray_view<double, 7> pdvalues9;
  rt::farray_view<double, 7> pdvalues10;
  rt::farray_view<double, 7> pdvalues11;
  rt::farray_view<double, 7> pdvalues12;
  rt::farray_view<double, 7> pdvalues13;
  rt::farray_view<double, 7> pdvalues14;
  rt::farray_view<double, 7> pdvalues15;
};

struct tpcsvcipointers {
  rt::farray_view<std::int32_t, 1> pivalues1;
  rt::farray_view<std::int32_t, 2> pivalues2;
  rt::farray_view<std::int32_t, 3> pivalues3;
  rt::farray_view<std::int32_t, 4> pivalues4;
  rt::farray_view<std::int32_t, 5> pivalues5;
  rt::farray_view<std::int32_t, 6> pivalues6;
  rt::farray_view<std::int32_t, 7> pivalues7;
  rt::farray_view<std::int32_t, 7> pivalues8;
  rt::farray_view<std::int32_t, 7> pivalues9;
  rt::farray_view<std::int32_t, 7> pivalues10;
  rt::farray_view<std::int32_t, 7> pivalues11;
  rt::farray_view<std::int32_t, 7> pivalues12;
  rt::farray_view<std::int32_t, 7> pivalues13;
  rt::farray_view<std::int32_t, 7> pivalues14;
  rt::farray_view<std::int32_t, 7> pivalues15;
};

// The program's kind (generated program or interpreting solver) and the
// stems of its two auxiliary files (the program's own name by default).
inline bool isngprog = false;
inline bool isfalvor = false;
inline rt::ftext<512> axsfil{"voskuv7-dv"};
inline rt::ftext<512> axtfil{"voskuv7-dv"};
// The NRO and stored-input files the translator used (header TSFN).
inline rt::ftext<512> nrofilename;
inline rt::ftext<512> nimrostifilename;

}  // namespace ngbas1
