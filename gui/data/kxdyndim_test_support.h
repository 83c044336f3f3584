// Helpers shared by the tests of the dynamic arrays.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gui/data/kxdyndim.h"

namespace kxdyndim::testkit {

// A dimension array from its seven lengths, outermost first.
inline TDims D(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d, std::int64_t e, std::int64_t f,
               std::int64_t g) {
  TDims r;
  r.v = {a, b, c, d, e, f, g};
  return r;
}

// The element types every typed array test runs with.
using ElemTypes = ::testing::Types<double, std::int32_t, std::string, bool>;

}  // namespace kxdyndim::testkit
