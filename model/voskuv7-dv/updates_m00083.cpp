// Update routines of block m00083.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/routines.h"

namespace voskuv7_dv {

// MAKEB (CSNO 11, update 10, statement 108, line 463), a percentage change:
// u00011(i, j, k) = MAKEB(i, j, k) * (qca(i, j, k)/100 + pca(i, j, k)/100),
// each quotient and the sum in binary32.
const frame::identity s02392_id = frame::update_identity("MAKEB", 11, 108, 10, 463, 'p');
void s02392(frame::update_context& ctx) {
  const auto makeb = frame::coefficient<3>(11, {2, 5, 1});
  const auto u = frame::update_array<3>(11, {2, 5, 1});
  frame::run_update(s02392_id, ctx, makeb.data(), u.data(), makeb.size(), [&](frame::eval&) {
    const auto qca = frame::variable<3>(13, {2, 5, 1});
    const auto pca = frame::variable<3>(14, {2, 5, 1});
    for (std::int64_t k = 1; k <= frame::size(1); ++k)
      for (std::int64_t j = 1; j <= frame::size(5); ++j)
        for (std::int64_t i = 1; i <= frame::size(2); ++i)
          u(i, j, k) = frame::mul32(makeb(i, j, k),
                                    frame::add32(frame::div32(qca(i, j, k), 100.0f), frame::div32(pca(i, j, k), 100.0f)));
  });
}

}  // namespace voskuv7_dv
