// The element of a logical column of the model tables. A plain bool cannot
// be the element of an array that hands out references to its entries, so a
// logical entry is this one-byte cell; it reads and assigns as a bool.
#pragma once

namespace nbngcom1 {

struct logical {
  bool value = false;
  constexpr logical() = default;
  constexpr logical(bool v) : value(v) {}  // NOLINT: reads as a bool
  constexpr operator bool() const { return value; }  // NOLINT: reads as a bool
};

}  // namespace nbngcom1
