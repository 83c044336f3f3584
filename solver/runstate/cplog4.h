// Automatic accuracy as the run asked for it (COMMON /cplog4/): the range
// tests redo a subinterval instead of ending the run when it is on.
#pragma once

struct cplog4_t {
  bool autac0 = false;
};
inline cplog4_t cplog4;
