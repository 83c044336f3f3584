// The Data Work file: a direct-access work file that keeps the current
// values of the coefficients the update statements change, one vector per
// coefficient from its record nbngcom1::dwkpos, for the update at the next
// step.
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

// Writes the current values of every coefficient with a positive dwkpos to
// the Data Work file open on `dwkun`, in the precision the coefficients are
// held in. `pcshm` must be true; `mmrdr` is the caller's record setting.
void ngwdwk(std::int32_t dwkun, bool pcshm, std::int32_t mmrdr, rt::text_ref errmes);
