// The loop table: one record per loop begin and end statement.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace nbngcom1 {

// Loop begin and end statements, one record each, in statement order.
inline constexpr char lpigbegin = 'b';
inline constexpr char lpigend = 'e';
inline constexpr std::int32_t lenloopname = 32;
struct tploopig {
  std::int32_t igno = 0;
  char beginendtype = ' ';
  std::int32_t indexnumber = 0;
  std::int32_t setnumber = 0;
  std::int32_t matchingigno = 0;
  std::int32_t loopvalue = 0;
  rt::ftext<lenloopname> loopname;
  std::int32_t looplevel = 0;
  std::int32_t switch_axsun = 0;  // unit of the statements that follow the record
  bool echostatus = false;
};
inline constexpr std::int32_t mmloopigarray = 600;
inline constexpr std::int32_t mmloopigstack = 500;
inline std::int32_t numloopig = 0;
inline rt::farray<tploopig, 1> loopigarray{mmloopigarray};
inline rt::farray<tploopig, 1> loopigstack{mmloopigstack};

inline void reset_loops() {
  numloopig = 0;
  loopigarray.fill(tploopig{});
  loopigstack.fill(tploopig{});
}

}  // namespace nbngcom1
