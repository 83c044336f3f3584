// The steps of the set statement shared by its two source files: the
// statement's facts worked out while it runs, and the element-name steps.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

namespace ngst_steps {

inline constexpr char kRname[] = "NGST";

// Kinds of set statement, by the code in stiscn/stiecn.
enum class kind { plain, equality, product, condition, ranked, expression, complement_unknown };

struct statement {
  std::string_view caller;
  std::int32_t setno = 0;
  kind k = kind::plain;
  std::int32_t size_at_entry = 0;
  std::int32_t start = 0;        // first number of an intertemporal set
  std::int32_t nread = 0;        // names at the header of an "r" set
  bool evaluated = false;        // the expression was evaluated by ngstexp
  std::int32_t neweltstart = 0;  // its result in the element stacks
  bool sertab = false;
};

// Room in the store, then the names by the element source.
void place_names(statement& st, rt::text_ref errmes);

}  // namespace ngst_steps
