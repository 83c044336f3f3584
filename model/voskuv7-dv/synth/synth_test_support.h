#pragma once
// What the synthetic-data tests share: the harvest of voskuv7-dv's formula
// phase, made once per test program.
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/synth/harvest.h"

namespace voskuv7_dv::synth {

inline const harvest& harvested_for_tests() {
  static const harvest h = harvest_formula_phase(voskuv7_dv::routines());
  return h;
}

}  // namespace voskuv7_dv::synth
