// The debugging echo of step solutions to the extrapolation-accuracy (XAC)
// file: after each step's column is backsolved, the step's full solution of
// the XAC-retained components and, for the cumulative column, their
// multi-step solutions. The XAC-retained list is read from the CND work file.
//
//   ngesl(xacun, ngrun1::kstepa, ngrun1::npassa, ksubto, kmstsl, errmes);
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

// slnun: the formatted unit written to; kstep, nstep: this pass and the
// passes of the multi-step solution; ksubto: 1 the cumulative column, k + 1
// subtotal k; kmstsl: the multi-step solution. Reads fvinc1 (the
// condensed-plus-backsolved variables) and fvinc5 (fulsol, mstsol, nsubto,
// mbncol, tsxlst). Every write is checked.
void ngesl(std::int32_t slnun, std::int32_t kstep, std::int32_t nstep, std::int32_t ksubto, std::int32_t kmstsl,
           rt::text_ref errmes);
