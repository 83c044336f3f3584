// Times of the statement actions: the latest time of each backsolved
// variable and updated coefficient, and the ten longest submatrix actions
// of the run (the formula times are a column of the formula table).
#pragma once

#include <cstdint>

#include "solver/base/farray.h"

namespace nbngcom1 {

inline rt::farray<float, 1> vcbscputime;  // per variable (capacity mmnvc)
inline rt::farray<float, 1> csudcputime;  // per coefficient (capacity mmncs)

struct tpsmcpuinfo {
  std::int32_t vcno = 0;
  std::int32_t eqno = 0;
  float cputime = 0.0f;
};
inline constexpr std::int32_t numsmcpuinfo = 10;
inline rt::farray<tpsmcpuinfo, 1> smtopcpuinfo{numsmcpuinfo};
// The smallest time in the table and its position; position 0 until the
// first entry.
inline float minsmtopcputime = 0.0f;
inline std::int32_t minsmtopcpupos = 0;

inline void reset_actiontimes() {
  vcbscputime.deallocate();
  csudcputime.deallocate();
  smtopcpuinfo.fill(tpsmcpuinfo{});
  minsmtopcputime = 0.0f;
  minsmtopcpupos = 0;
}

}  // namespace nbngcom1
