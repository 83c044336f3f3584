// The seeding of the run-time uniform generator and the seed a run keeps
// (the model's tables hold it, so a later pass starts the generator again
// where this run's started).
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

// Seeds the run-time uniform generator from next_random_i8 when `randst` is
// true, then (in both cases) saves its current seed in
// nbngcom1::origseedvalues. `axtun` is not used.
void kxsrnd(std::int32_t axtun, bool randst, rt::text_ref errmes);
