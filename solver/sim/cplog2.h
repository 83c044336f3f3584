// Complementarity runs (COMMON /cplog2/): the approximate run is to be
// redone (`cprdos`). False until the complementarity driver sets it.
#pragma once

struct cplog2_t {
  bool cprdos = false;
};
inline cplog2_t cplog2;
