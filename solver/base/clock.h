// The clocks of the run-time floor under both programs (runtime/clock.h),
// by the name the solver's files have always included.
#pragma once

#include "runtime/clock.h"
