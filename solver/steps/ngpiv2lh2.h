// Whether the pivot work file's second section (the later-step pivots and
// the LHS pattern after "LH2 ") is valid for reuse (COMMON /ngpiv2lh2/).
// A master hands it to its servants with their job.
#pragma once

struct ngpiv2lh2_t {
  bool piv2lh2valid = false;
};
inline ngpiv2lh2_t ngpiv2lh2;
