// The number of values of one coefficient ("cs") or variable ("vc"): the
// product of its argument sets' sizes, for a string coefficient times its
// string length, in 8-byte arithmetic.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

void ngcvsizi8(std::string_view csvctp, std::int32_t csvcno, std::int64_t& size, rt::text_ref errmes);

// --- The rank under which a coefficient ("cs", "uc") or variable ("vc")
// is passed between the library and the generated code (1 to 7). Not built
// yet: stops naming itself. ---
void ngptrdim(std::string_view csvctp, std::int32_t csvcno, std::int32_t& pointerdim, rt::text_ref errmes);
// Records of the Data Work file that coefficient `csno` takes. Not built yet:
// a call stops the run as an internal error naming it.
std::int64_t ngcsmr(std::int32_t csno, rt::text_ref errmes);
