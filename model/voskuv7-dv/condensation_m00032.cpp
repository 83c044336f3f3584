// Condensation formulas of block m00032.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/routines.h"

namespace voskuv7_dv {

// c00597(i:2, j:1) = -1.0 / c00160(i, j): the binary64 -1.0 over the divisor
// widened, rounded once. A zero divisor (+0.0 or -0.0, tested in binary32)
// stores 1.0 and is a division by zero (2) recorded with indices "c" and "d";
// a NaN divisor divides, and +infinity gives -0.0.
const frame::identity s00634_id = frame::condensation_identity("C00597", 2272, 634);
void s00634(frame::formula_context& ctx) {
  frame::run_formula(s00634_id, ctx, [&](frame::eval& ev) {
    const auto c160 = frame::coefficient<2>(160, {2, 1});
    const auto c597 = frame::coefficient<2>(597, {2, 1});
    for (std::int32_t j = 1; j <= frame::size(1); ++j)
      for (std::int32_t i = 1; i <= frame::size(2); ++i)
        c597(i, j) = frame::r32(ev.quotient(-1.0, c160(i, j), frame::no_default, 1,
                                            [&] { return frame::where{{"c", i, 2}, {"d", j, 1}}; }));
  });
}

}  // namespace voskuv7_dv
