// The sets of the closure dialogue tests: COM (c1, c2, c3) and REG (north,
// south), elements known, no subsets; what the choosers need to read set
// specifications and element arguments.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/model/components/test_arrays.h"

namespace closure_testing {

struct com_reg_sets {
  rt::farray<rt::ftext<12>, 1> stnam = components_test::names<12>({"COM", "REG"});
  rt::farray<std::int32_t, 1> ssz = components_test::arr<std::int32_t>({3, 2});
  rt::farray<char, 1> stelst = components_test::arr<char>({'k', 'k'});
  rt::farray<char, 1> sttp = components_test::arr<char>({'n', 'n'});
  rt::farray<std::int32_t, 1> elad = components_test::arr<std::int32_t>({1, 4});
  rt::farray<rt::ftext<12>, 1> stel = components_test::names<12>({"c1", "c2", "c3", "north", "south"});
  rt::farray<std::int32_t, 1> ssltsn = components_test::arr<std::int32_t>({0});
  rt::farray<std::int32_t, 1> ssbgsn = components_test::arr<std::int32_t>({0});
  rt::farray<std::int64_t, 1> ssios = components_test::arr<std::int64_t>({0});
  rt::farray<std::int64_t, 1> ssmpst = components_test::arr<std::int64_t>({1});
  rt::farray<std::int64_t, 1> ssmp = components_test::arr<std::int64_t>({0});
};

}  // namespace closure_testing
