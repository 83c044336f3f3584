// The duplicate-headers policy of the run: what happens when a new Header
// Array file turns out to hold two headers of one name ("d" fatal and the
// file deleted, "k" fatal and the file kept, "w" a warning, "i" ignored), and
// whether that has happened. Kept in the run-control characters 16 and 18;
// the name of the first file with duplicates is kept here.
//
//   kxdphs("s", "w", "n", 0, errmes);     // warn, none met yet (start-up, Command file)
//   kxdphs("o", fat, "y", unit, errmes);  // a new file on `unit` has duplicates
//   kxdphs("m", fat, occ, 0, errmes);     // end of run: the reminder under "w"
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

namespace kxdphs_state {
// The first file on which duplicates were met; blank when none is known.
inline rt::ftext<512> dupfil;
}  // namespace kxdphs_state

// Actions (trailing blanks ignored):
//   "s"  sets the policy from `dupfat` ("d", "k", "w", "i") and, when `dupocc`
//        is "y" or "n", the occurrence flag (blank leaves it); forgets the
//        first file.
//   "o"  duplicates met on the new file on `dupun`: the flag becomes the
//        first character of `dupocc`, the first file is remembered, `dupfat`
//        receives the policy. Under "d" and "k" the file is closed as the
//        policy says (deleted or kept, with a line saying so) and the run
//        stops with "E-Duplicate headers".
//   "?"  returns the policy and the flag in the first character of `dupfat`
//        and `dupocc`.
//   "m"  the end-of-run reminder when duplicates were met under "w".
// Bad values are put right ("d", "n") and stop the run unless `errmes`
// already holds an error.
void kxdphs(std::string_view action, rt::text_ref dupfat, rt::text_ref dupocc, std::int32_t dupun,
            rt::text_ref errmes);
