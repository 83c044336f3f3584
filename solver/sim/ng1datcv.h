// The values of one variable copied from a vector of the caller into the
// variable's own storage (the generated program's, reached through its
// storage callbacks).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/fixed_text.h"

// `pgkind` "ng" or "fv", `kind` "vc": the values of variable `vcno` are
// `realarr(startpos ..)` of the `dimreal` values of `realarr`. The integer
// array is for integer objects and is not used for variables.
void ng1datcv(std::string_view pgkind, std::string_view kind, std::int32_t vcno, std::int64_t dimreal,
              std::span<const float> realarr, std::int64_t startpos, std::int64_t dimint,
              std::span<const std::int32_t> intarr, std::int64_t intstartpos, rt::text_ref errmes);
