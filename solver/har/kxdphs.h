// The duplicate-headers policy of the run: what happens when a new Header
// Array file turns out to hold two headers of one name ("d" fatal and the file
// deleted, "k" fatal and the file kept, "w" a warning, "i" ignored), and
// whether that has happened. Kept in the run-control characters 16 and 18.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// kxdphs: action "s" sets the policy from the first character of `dupfat`
// and, when `dupocc` is "y" or "n", the occurrence flag (blank leaves it);
// action "?" returns both in the first character of `dupfat` and `dupocc`.
// Bad values are put right ("d", "n") and stop the run unless `errmes`
// already holds an error.
void kxdphs(std::string_view action, rt::text_ref dupfat, rt::text_ref dupocc, std::int32_t dupun,
            rt::text_ref errmes);
