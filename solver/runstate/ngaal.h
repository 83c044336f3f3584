// The automatic-accuracy log (AAL file) of a simulation: its name
// (/ngaal1/) and whether it is written (/ngaal2/).
#pragma once

#include "solver/base/fixed_text.h"

struct ngaal1_t {
  rt::ftext<512> aalfil;
};
inline ngaal1_t ngaal1;

struct ngaal2_t {
  bool doaal = false;
};
inline ngaal2_t ngaal2;

// Skip the accurate run of a complementarity simulation
// ("complementarity do_acc_run = no").
struct cplog7_t {
  bool cpskac = false;
};
inline cplog7_t cplog7;
