// Complementarity runs (COMMON /cplog2/): the approximate run is to be
// redone (`cprdos`). False until the complementarity driver sets it.
#pragma once

struct cplog2_t {
  bool cprdos = false;
  // The approximate run varies its step length.
  bool cpvrsl = false;
};
inline cplog2_t cplog2;
