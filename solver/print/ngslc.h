// The SLC file of a simulation: its unit, whether it is open and whether it
// is complete and kept at the end of the run (/ngslc1/),
// and whether the new SLC file is deleted at the end of the run (/ngslc2/,
// set by "slc file = no").
#pragma once

#include <cstdint>

struct ngslc1_t {
  std::int32_t slcun = 0;
  bool slcop = false;
  bool kpslc = false;
};
inline ngslc1_t ngslc1;

struct ngslc2_t {
  bool delnewslc = false;
};
inline ngslc2_t ngslc2;

// The number of output files the run has opened (the Display file counts one).
struct niouf_t {
  std::int32_t nioufl = 0;
};
inline niouf_t niouf;
