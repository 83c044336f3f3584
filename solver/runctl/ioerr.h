// I/O error reports: what went wrong with a file, in words.
//
// kxeofe, kxrerr and kxwerr report an end of file, a read error and a write
// error on a unit and hand their message back in `errmes`; the caller (the
// error stop) ends the run. kxtios adds the run-time's own text for a failed
// statement; kxiefn writes a message with the name of the file on a unit;
// kxaptf copies a text file onto an open unit.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// Reports a failed internal write with status `ios`; errmes "E-Internal write error".
void kxiwer(std::int32_t ios, rt::text_ref errmes);
void kxeofe(std::int32_t unit, rt::text_ref errmes);
void kxrerr(std::int32_t unit, std::int32_t ios, rt::text_ref errmes);
void kxwerr(std::int32_t unit, std::int32_t ios, rt::text_ref errmes);
// The run-time's message of the last failed open or read when there is one,
// else the fixed text of `iostat` (nothing for a status without one).
void kxtios(std::int32_t iostat);
// "(<mes> '<file name>'.)" on the terminal (`outun` 0) or, with "! " in
// front, into the file on `outun`; two lines when it would be long.
void kxiefn(std::int32_t outun, std::int32_t filun, std::string_view mes, rt::text_ref errmes);
// Copies the lines of the text file `appendfilename` onto `appendtounit`.
void kxaptf(std::int32_t appendtounit, std::string_view appendfilename, rt::text_ref errmes);
