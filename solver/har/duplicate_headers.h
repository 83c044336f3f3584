// Finding two headers of one name among the header names of a file.
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Checks the first `nhead` of the names `head` (40 characters each, at most
// `mmhead`; compared over all 40 characters, the letters A to Z folded);
// `disthd` tells whether all are distinct. Duplicates are reported in a
// warning block (terminal and log), one group per name with the positions of
// its headers; the block counts one general warning and puts
// "W-Duplicate headers" into `errmes`.
void duphd(std::int32_t mmhead, std::int32_t nhead, rt::text_array_view head, bool& disthd, rt::text_ref errmes);
