// The LU setting the option statements set and the step solver reads:
// whether the original analyse/factorise pair is used instead of the
// changed pair.
#pragma once

// Chooses the original analyse/factorise pair instead of the changed pair.
struct ng48or_t {
  bool use48orig = false;
};
inline ng48or_t ng48or;
