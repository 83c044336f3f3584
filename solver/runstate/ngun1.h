// Units of the run's files, reserved by the run set-up; -1 for a file the
// run does not have.
#pragma once

#include <cstdint>

struct ngun1_t {
  std::int32_t eqsun = 0, smdun = -1, stpun = -1, bcvun = 0, axsun = 0, axtun = 0, cwkun = 0, swkun = 0, slnun = 0,
               ewkun = 0, envun = 0, shun = 0, uwun = 0, dwkun = 0, slxun = 0, uxun1 = 0, uxun2 = 0, uxun3 = 0,
               uxun4 = 0, iwkun = 0, saveun = 0, pwkun = 0, exsun = 0, sbtun = 0, pnsun = 0, ensun = 0;
};
inline ngun1_t ngun1;
