// The names of LHS rows and columns in reports and debug listings of the
// step solvers.
//
//   const std::string var = lhs_column_text(col, errmes);   // e.g. "xhou(food,hhld)"
//   gicfd(lhs_name_part(var, 15), fvinc1::mmncvc, fvinc1::cvcnam, 1, fvinc1::numcvc, found, pos, errmes);
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/fixed_text.h"

// LHS column `col`: the condensed variable's name and component (trimmed).
std::string lhs_column_text(std::int32_t col, rt::text_ref errmes);

// LHS row `row`: the equation block's name and component, counting only the
// blocks of the condensed system (trimmed).
std::string lhs_row_text(std::int32_t row, rt::text_ref errmes);

// The name in such a text: up to its first "(" (all of it without one), cut
// to `width` characters.
std::string lhs_name_part(std::string_view text, std::size_t width);
