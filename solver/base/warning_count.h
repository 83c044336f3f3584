// Warnings counted by kind ("general", "accuracy", "convergence", "arithmetic
// problem", "failed assertion", "input"), so that the end of the run can say
// how many of each there were. Kinds compare without regard to letter case.
//
//   termination::kxwrn("in", 1, "accuracy");   // one more accuracy warning
//   termination::kxwrn("st", 0);               // "general" set to 0
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/kx_dict.h"

namespace termination {

// Kind -> count; created by the first kxwrn, read and destroyed by kxstop.
inline kx_dict_str_int::dict_str_int warning_count;

// "in": the kind's count grows by `counter`; "st": it becomes `counter`. Any
// other action is a program defect and ends the run at once.
void kxwrn(std::string_view action, std::int32_t counter, std::string_view wtype = "general");

}  // namespace termination
