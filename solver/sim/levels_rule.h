// The rule by which a step's levels updates are applied: the two-step
// recurrences (midpoint, Gragg) and the one-step rule of every other method.
#pragma once

#include <string_view>

#include "solver/base/fixed_text.h"

namespace levels_rule {

enum class Rule { one_step, midpoint, gragg };

// The rule of a solution method ("midpt", "gragg", anything else one-step;
// trailing blanks ignored).
inline Rule rule_of(std::string_view method) {
  const std::string_view m = rt::trim(method);
  if (m == "midpt") return Rule::midpoint;
  if (m == "gragg") return Rule::gragg;
  return Rule::one_step;
}

}  // namespace levels_rule
