// Binary files written with another compiler's record framing: the two
// entries the opening routines call. This file holds their least form (no
// file is taken for a foreign one); the conversion itself completes it.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// Whether `filnam` must be converted before it is opened; `convnm` gets the
// name to open (the converted copy, or the name itself).
void kxcvbf(std::string_view filnam, bool& isconv, rt::text_ref convnm, rt::text_ref errmes);
// Sets `omess` to 22 when `filnam` is a binary file of the other framing.
void kxlahtbf(std::string_view filnam, std::int32_t& omess, rt::text_ref errmes);
