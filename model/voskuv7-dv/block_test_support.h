// What the block tests of voskuv7-dv share: the kinds of pass a block
// meets, and a binary32 value's bits as eight hex digits.
//
//   for (pass_kind p : all_pass_kinds) EXPECT_EQ(run_block(b, p), expected(b, p));
//   EXPECT_EQ(hex(array('v', 240)[0]), "bf800000");
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

namespace voskuv7_dv::block_tests {

enum class pass_kind { ordinary, preliminary, first_step, post_simulation_2, post_simulation_3 };
inline constexpr pass_kind all_pass_kinds[] = {pass_kind::ordinary, pass_kind::preliminary, pass_kind::first_step,
                                               pass_kind::post_simulation_2, pass_kind::post_simulation_3};

inline std::string hex(float f) {
  char b[9];
  std::snprintf(b, sizeof b, "%08x", std::bit_cast<std::uint32_t>(f));
  return b;
}

}  // namespace voskuv7_dv::block_tests
