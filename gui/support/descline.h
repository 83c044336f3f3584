// Unit `descline`: a block of free description lines in a text file, stored as
// a count line followed by that many lines.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/rtl/textfile.h"

namespace descline {

inline constexpr int kMaxDescLines = 500;

struct TDesclines {
  std::int32_t NDescLine = 0;
  // Lines 1 to 500 (index 0 unused); entries above NDescLine are empty.
  std::array<std::string, kMaxDescLines + 1> DescLines;
};

void FreeDesc(TDesclines& D);
// Reads the count line and the lines of the block into D (at most 500 kept).
// False with a message ending "[ReadDescNLinesUnKnown]" for a count that is
// not a number ("cannot read NDescLine"), a negative count ("NumToRead<0")
// or a file that ends inside the block ("Unexpected end of file"). Lines
// beyond the 500 kept are read and dropped, so the file is left after the
// block. An I/O failure while the lines are read raises EInOutError.
bool ReadDescNLinesUnKnown(rtl::TextFile& F, TDesclines& D, std::string& Msg);

}  // namespace descline
