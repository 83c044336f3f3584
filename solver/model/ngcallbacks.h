// The generated program's callbacks into its own tables. The generated
// program fills the table at start-up; an entry left empty falls back to the
// library's own answer over the model tables (nbngcom1).
//
//   char flag[1];  nbsssp(ssno, rt::text_ref(flag, 1), errmes);   // 'y' or 'n'
#pragma once

#include <cstdint>
#include <functional>

#include "solver/base/fixed_text.h"

namespace ngcallbacks {

using flag_callback = std::function<void(std::int32_t number, rt::text_ref psimch, rt::text_ref errmes)>;

struct table {
  flag_callback nbsstp;  // post-simulation flag of a set
  flag_callback nbsssp;  // of a subset declaration
  flag_callback nbscsp;  // of a coefficient
};
inline table callbacks;

inline void reset_state() { callbacks = {}; }

// The answers over nbngcom1's columns.
void default_nbsstp(std::int32_t setno, rt::text_ref psimch, rt::text_ref errmes);
void default_nbsssp(std::int32_t ssno, rt::text_ref psimch, rt::text_ref errmes);
void default_nbscsp(std::int32_t csno, rt::text_ref psimch, rt::text_ref errmes);

}  // namespace ngcallbacks

// Post-simulation flag ('y' or 'n') of set `setno` (<= 0: 'n'), subset
// declaration `ssno` and coefficient `csno`; any other stored value stops.
void nbsstp(std::int32_t setno, rt::text_ref psimch, rt::text_ref errmes);
void nbsssp(std::int32_t ssno, rt::text_ref psimch, rt::text_ref errmes);
void nbscsp(std::int32_t csno, rt::text_ref psimch, rt::text_ref errmes);
