// Which post-simulation work the run does and which of its passes is
// running. The main program sets them; the set, subset and data statements
// decide from them whether they act.
#pragma once

namespace psimmod1 {

inline bool postsimjob = false;  // this job is a post-simulation job
// True while post-simulation pass 1, 2 or 3 runs.
inline bool postsimpass1 = false, postsimpass2 = false, postsimpass3 = false;
// The run has post-simulation work, and which of its passes it does.
inline bool dopostsim = false;
inline bool dopostsimpass1 = false, dopostsimpass2 = false, dopostsimpass3 = false;

inline void reset_state() {
  postsimjob = postsimpass1 = postsimpass2 = postsimpass3 = false;
  dopostsim = dopostsimpass1 = dopostsimpass2 = dopostsimpass3 = false;
}

}  // namespace psimmod1
