// Whether levels results are reported (COMMON /dolevl/): the option
// statement "levels results = yes|no" sets it, and the main program later
// switches it off when no levels values can be had. True until then.
#pragma once

struct dolevl_t {
  bool dolev = true;
};
inline dolevl_t dolevl;
