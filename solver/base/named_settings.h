// Fixed values asked for by name rather than repeated in the routines, the
// operating system's name and the library's release.
//
//   std::int32_t sep; rt::errmes_t errmes;
//   kxbnf1("dirsep", sep, errmes);        // 47: the system is "unix"
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// The library release: major 12, minor 1, patch 003.
inline constexpr std::int32_t kLibraryRelease = 121003;

// Named integer settings ("ff", "mmrli", "mmrlr", "mmrlch", "mmrdr", "tab",
// "page width", "page length", "chprl", "chpi", "machf", "mxrecl", "max read
// length", "case-sensitive file names", "ctrlz", "dirsep"). Keys compare
// blank-padded and with case; an unknown key stops the run.
void kxbnf1(std::string_view key, std::int32_t& value, rt::text_ref errmes);
// Named text constants ("npch", "max real", "min real", "max int", "min int")
// and their lengths.
void kxbnfc(std::string_view key, rt::text_ref chst, std::int32_t& length, rt::text_ref errmes);
// The operating system: "unix".
void kxwopsys(rt::text_ref opsystem, rt::text_ref errmes);
// Stores the release integer in the run-control slot 14 and returns the
// release string "<Kestran Release 12.1.003   January 2020>", cut or padded.
void relinf(rt::text_ref releas, rt::text_ref errmes);
