// Tests of the storage: the library's model tables made to agree with a
// small layout, so that the families and callbacks run as in a program.
//
//   storage_test::tables t(layout, {4, 3, 2});   // sets 1..3 of sizes 4, 3, 2
//   ngal1c(1, errmes);
#pragma once

#include <cstdint>
#include <vector>

#include "model/program/storage/storage_layout.h"
#include "solver/base/fixed_text.h"

namespace storage_test {

// Sets 1..sizes.size() ("SET1" ...), then one more set for every fixed
// extent that names no set (sized as the extent); coefficients "C<n>" with
// the layout's types and argument sets (a single value has none), updated
// ones marked "y" in csiufm; variables "V<n>". Resets the run switches
// (double precisions off, /ngincf/ (1, 0.0)), the callbacks and the engine,
// then installs the layout.
struct tables {
  tables(const model_program::layout& l, const std::vector<std::int32_t>& sizes);
  rt::errmes_t errmes;
};

// Sets the size of set k.
void size_set(std::int32_t k, std::int32_t n);

}  // namespace storage_test
