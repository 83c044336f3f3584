// Backsolves of block m00076.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/routines.h"

namespace voskuv7_dv {

// apm (VCNO 122) from E_apm (equation 45, statement 518), over (i:2, r:1):
// apm(i, r) = (PMSHR(i, r) - 1.0) * apdmtwist(i, r), in binary32.
const frame::identity s02294_id = frame::backsolve_identity("apm", 122, "E_apm", 45, 518);
void s02294(frame::backsolve_context& ctx) {
  frame::run_backsolve(s02294_id, ctx, [&](frame::eval&) {
    const auto pmshr = frame::coefficient<2>(107, {2, 1});
    const auto apdmtwist = frame::variable<2>(123, {2, 1});
    const auto apm = frame::variable<2>(122, {2, 1});
    for (std::int32_t r = 1; r <= frame::size(1); ++r)
      for (std::int32_t i = 1; i <= frame::size(2); ++i)
        apm(i, r) = frame::mul32(frame::sub32(pmshr(i, r), 1.0f), apdmtwist(i, r));
  });
}

}  // namespace voskuv7_dv
