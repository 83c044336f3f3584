// Binary files written with another compiler's record framing.
//
// The solver writes records framed by a 4-byte little-endian length before
// and after the data (the Fujitsu framing). Files of the other framing known
// here (the Lahey framing: a leading byte 253, then per record a start
// marker of 1 to 4 bytes, the data and an end marker of 1 to 4 bytes) are
// converted into a temporary copy before they are opened; the copy is
// deleted when its unit is closed.
//
// Lahey marker of a value v: e extra bytes (0 for v <= 63, 1 up to 16383, 2
// up to 4194303, else 3); the bytes are the e + 1 low-order bytes of
// v * 4 + e, least significant first for a start marker, in reverse for an
// end marker. A start marker holds the record length n, the end marker
// n + (bytes of the start marker).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// Whether `filnam` must be converted before it is opened (conversion on in
// the run-control state); `convnm` gets the name to open (the converted
// copy, or the name itself).
void kxcvbf(std::string_view filnam, bool& isconv, rt::text_ref convnm, rt::text_ref errmes);
// Sets `omess` to 22 when `filnam` is a binary file of the Lahey framing
// (and the test is on in the run-control state).
void kxlahtbf(std::string_view filnam, std::int32_t& omess, rt::text_ref errmes);

// kxtclf: checks `rdflnm` in the framing `rdfltp` ("lah", "fuj"; "laq",
// "fuq" test only the first record for a length of 4) and, with `wrfltp`
// ("lah", "fuj"), writes a copy in that framing to `wrflnm`. `doneok` is
// true on return; `result` true when the file is in the read framing (and
// was copied whole).
void kxtclf(std::string_view rdfltp, std::string_view rdflnm, std::string_view wrfltp, std::string_view wrflnm,
            bool silent, bool& doneok, bool& result, rt::text_ref errmes);

// kxlahcvb: tests `filnam` for the framing foreign to this build and converts
// it into a temporary copy; `isconv` and `convnm` tell the copy.
void kxlahcvb(std::string_view filnam, bool echcon, bool& isconv, rt::text_ref convnm, rt::text_ref errmes);

// kxlahtmn: a fresh temporary file in the TEMP folder (the system's
// temporary folder when TEMP is unset): folder + "/kx" + 19 random digits +
// `suffix`, created exclusively and left there empty for the copy.
void kxlahtmn(std::string_view suffix, rt::text_ref tmpnam, rt::text_ref errmes);

// get_rl / wr_lse: one Lahey marker read from / written to a stream unit.
void get_rl(std::int32_t rdun, bool silent, std::int32_t& rlen, std::int32_t& rl_size, bool& eof,
            rt::text_ref errmes);
void wr_lse(std::int32_t wrun, std::string_view action, std::int32_t rlen, std::int32_t& nextra,
            rt::text_ref errmes);
