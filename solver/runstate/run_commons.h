// Shared run state of the multi-step driver that the step solver, the
// equation system and the main program's loops read and write: warnings
// about equations not satisfied accurately (/zbwens/), the Newton variable
// (/delnewtl/, /delnewti/), the step lengths and flags of the approximate
// complementarity run (/cpdbl2/, /cpdbl3/, /cplog8/, /cplog9/) and the
// singularity flags of the left-hand side (/ngsin1/, /orsng/).
#pragma once

#include <cstdint>

// Equations whose residual after the solve exceeded the tolerance, counted
// by the step solver when such warnings are asked for; summed up at the end
// of the run by zbrens.
struct zbwens_t {
  std::int32_t nwens = 0;
};
inline zbwens_t zbwens;

// The model has the Newton variable "$del_Newton" (`delnewtavailable`); the
// Newton error terms are calculated in this pass (`calcnewterr`).
struct delnewtl_t {
  bool delnewtavailable = false;
  bool calcnewterr = false;
};
inline delnewtl_t delnewtl;

// Position of the Newton variable among the condensed variables (0 when
// the model has none).
struct delnewti_t {
  std::int32_t delnewtpos = 0;
};
inline delnewti_t delnewti;

// Approximate complementarity run: step length, share of the run done and
// share done by the end of the coming step; the length of the previous step.
struct cpdbl2_t {
  double cpslen = 0.0, cpsdon = 0.0, cpstot = 0.0;
};
inline cpdbl2_t cpdbl2;
struct cpdbl3_t {
  double cpslenpreviousstep = 0.0;
};
inline cpdbl3_t cpdbl3;

// Subtotals are calculated in the approximate complementarity run.
struct cplog8_t {
  bool cpsubtotonapprox = false;
};
inline cplog8_t cplog8;
// A complementarity state changed in the previous step.
struct cplog9_t {
  bool cpstatechprevstep = false;
};
inline cplog9_t cplog9;

// The left-hand-side matrix was found singular (`lhsing`); the LHS was
// modified in this call of the step solver after it was found structurally
// singular (`orsing`); the Command file asks for that modification
// (`stsgse`, "structurally singular solve modified equations = yes ;").
struct ngsin1_t {
  bool lhsing = false;
};
inline ngsin1_t ngsin1;
struct orsng_t {
  bool orsing = false;
  bool stsgse = false;
};
inline orsng_t orsng;

// The start values above, for a new run (and tests).
inline void reset_run_commons() {
  zbwens = {};
  delnewtl = {};
  delnewti = {};
  cpdbl2 = {};
  cpdbl3 = {};
  cplog8 = {};
  cplog9 = {};
  ngsin1 = {};
  orsng = {};
}
