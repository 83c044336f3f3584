// The echo line of header reads and writes, and the check of the data type
// a caller expects against the type found on the file.
//
//   std::int64_t size[15] = {3, 4, 1, ...};
//   rprwhsv3("r", "r", 2, size, 1, true, "ABCD", 80, errmes);
//   // (Read real array, size 3x4, header "ABCD".)      -- terminal and log
//
// The echo follows the run's header echo setting (`kxeha`): nothing at all
// is written, or checked, while it is "off". A caller's mistake (an unknown
// action or type letter, a line width too small) stops the run (15300).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/fixed_text.h"

// Writes "(Read ..." or "(Written ..." for an array of `nsize` dimensions with
// the sizes `size` (up to 15; missing ones are 1). `act` 'r' or 'w'; `type`
// 'r' real, 's' single, 'd' double, 'i' integer, 'c' strings of
// `stringlength` characters. With `rphead` the header name is shown; it must
// fit within `linwid` characters.
void rprwhsv3(std::string_view act, std::string_view type, std::int32_t nsize, std::span<const std::int64_t> size,
              std::int32_t stringlength, bool rphead, std::string_view header, std::int32_t linwid,
              rt::text_ref errmes);

// The same with 4-byte sizes; `type` 'r' or 'i' only.
void rprwhs(std::string_view act, std::string_view type, std::int32_t nsize, std::span<const std::int32_t> size,
            bool rphead, std::string_view header, std::int32_t linwid, rt::text_ref errmes);

// Whether the type `newtp` found on the file serves a caller expecting
// `extp` ('r', 'd', 'i' or 'c'); without `needexact` 'r' and 'd' serve each
// other. A mismatch writes "Expected ... data but found ... data on the
// file." and gives `dtok` false; the caller decides what follows.
void kxcdt2(bool needexact, std::string_view extp, std::string_view newtp, bool& dtok, rt::text_ref errmes);

// kxcdt2 with an exact match, for expected types 'r', 'i' and 'c'.
void kxcdt(std::string_view extp, std::string_view newtp, bool& dtok, rt::text_ref errmes);
