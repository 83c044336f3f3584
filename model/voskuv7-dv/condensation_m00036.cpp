// Condensation formulas of block m00036 (C00690 on).
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/routines.h"

namespace voskuv7_dv {

namespace {
using frame::coefficient;
using frame::map;
using frame::size;

// #[SSs(j) in SS25]: the number of k of set 15 (the small set of subset
// 25) whose position in set 6 is that of element j of subset s; a binary64
// count, one added per match.
double count_in_ss25(std::int32_t s, std::int64_t j) {
  frame::sum64 n;
  const std::int64_t p = map(s, j);
  for (std::int64_t k = 1; k <= size(15); ++k) {
    if (map(25, k) == p) n.add(1.0);
  }
  return n.value();
}
}  // namespace

// c00690(a, b) = SUM(j in S17, #[SS34(j) in SS25] * c00325(a, j, b))
//              + SUM(j in S18, #[SS36(j) in SS25] * c00326(a, j, b))
// each product in binary64, each SUM from +0.0, the two added, rounded once.
const frame::identity s00727_id = frame::condensation_identity("C00690", 2458, 727);
void s00727(frame::formula_context& ctx) {
  frame::run_formula(s00727_id, ctx, [&](frame::eval&) {
    const auto c325 = coefficient<3>(325, {5, 17, 1});
    const auto c326 = coefficient<3>(326, {5, 18, 1});
    const auto c690 = coefficient<2>(690, {5, 1});
    for (std::int64_t b = 1; b <= size(1); ++b) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        frame::sum64 s1, s2;
        for (std::int64_t j = 1; j <= size(17); ++j) {
          s1.add(frame::mul64(count_in_ss25(34, j), frame::w64(c325(a, j, b))));
        }
        for (std::int64_t j = 1; j <= size(18); ++j) {
          s2.add(frame::mul64(count_in_ss25(36, j), frame::w64(c326(a, j, b))));
        }
        frame::sum64 total;
        total.add(s1.value()).add(s2.value());
        c690(a, b) = total.stored();
      }
    }
  });
}

}  // namespace voskuv7_dv
