// Newton's method settings shared by the main program, the run set-up and
// the multi-step driver. The main program gives them their start values at
// program start; the NWT start-up option sets nwtask and nwtopt.
#pragma once

#include <cstdint>

// Which way Newton's method was chosen, and whether to ask before each step.
struct newtl_t {
  bool nwtask = false;  // ask at the terminal how the Newton corrections are done
  bool nwtopt = false;  // chosen with the NWT start-up option
  bool nwtyes = false;  // chosen with the Command file's "NWT = yes" statement
  bool nwmeth = false;  // chosen with the method letter "n"
};
inline newtl_t newtl;

// Newton corrections after each Euler step, and extra ones after the last.
struct newti_t {
  std::int32_t nwtcad = 2;
  std::int32_t nwtext = 4;
};
inline newti_t newti;

// "c": a Newton correction is added to each Euler step's shocks; "u": usual shocks.
struct newtc_t {
  char nwtucd = 'c';
};
inline newtc_t newtc;
