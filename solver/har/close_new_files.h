// Closing the new files the solver creates, with the check that no two
// headers of a new file share a name (compared without regard to case).
//
//   clnwhf(unit, "keep", errmes);   // a new Header Array file with its index
//
// Duplicates are reported in a warning block and then handled by the run's
// duplicate-headers policy (kxdphs.h): "d" deletes the file and stops, "k"
// keeps it and stops, "w" closes it with the caller's status and leaves
// "W-Duplicate headers" in `errmes`, "i" ignores them without a word. A file
// closed with status "delete" is not checked.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Closes the new Header Array file on `unit` (which must be marked as one)
// with `status` "keep" or "delete", and clears its Header Array flag.
void clnwhf(std::int32_t unit, std::string_view status, rt::text_ref errmes);

// The same for a file of either style: `ishafile` true for a Header Array
// file with a header index, false for a file in the 4b style.
void clnw4bh4(std::int32_t unit, std::string_view status, bool ishafile, rt::text_ref errmes);
