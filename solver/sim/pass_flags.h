// Pass state the main program sets and the pass's stretches read: the
// current pass is the extrapolation pass, the extra pass for updated
// coefficient values; the model has post-simulation statements this run
// keeps; the terminal-data work file is open.
#pragma once

namespace fvinc1 {
inline bool isextp = false;
inline bool rdtop = false;
}  // namespace fvinc1

namespace ngrun1 {
inline bool udcpas = false;
}  // namespace ngrun1

namespace psimmod1 {
inline bool pgdopostsim = false;
}  // namespace psimmod1

inline void reset_pass_flags() {
  fvinc1::isextp = fvinc1::rdtop = false;
  ngrun1::udcpas = false;
  psimmod1::pgdopostsim = false;
}
