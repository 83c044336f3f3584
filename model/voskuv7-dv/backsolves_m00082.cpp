// Backsolves of block m00082, the last of a column: the decomposition term
// of households' imports and the real factor price, which read values the
// earlier blocks computed.
#include "model/voskuv7-dv/backsolve_arrays.h"
#include "model/voskuv7-dv/backsolve_kit.h"

namespace voskuv7_dv {

namespace {
using namespace bs;

inline constexpr auto s02380_id = frame::backsolve_identity("CNTqpm", 279, "E_CNTqpm", 200, 1044);
// Works on set 1 by set 2, so an empty set writes nothing. The grouping fixes the binary32
// rounding: EVSCALFACT is scaled first, then multiplied by MPTAX. With 2, 100, qpm 5 and pop 3 it
// gives (2 x 1) x (5 - 3) = 4.
void s02380(frame::backsolve_context& ctx) {
  run(s02380_id, ctx, [] {
    BS_BIND(mptax, evscalfact, qpm, pop);
    const auto out = view_of(arrays::cntqpm);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t c = 1; c <= size(2); ++c) {
        out(c, r) = (mptax(c, r) * (evscalfact(r) * 0.01f)) * (qpm(c, r) - pop(r));
      }
    }
  });
}

inline constexpr auto s02381_id = frame::backsolve_identity("pfactreal", 209, "E_pfactreal", 126, 803);
// Takes the one v41 of r from pes for every e and a: 7 - 2 = 5. pes is itself backsolved, by
// s02355 in m00080, so that block must have run for the same column.
void s02381(frame::backsolve_context& ctx) {
  run(s02381_id, ctx, [] {
    BS_BIND(pes, v41, pfactreal);
    for (std::int64_t r = 1; r <= size(1); ++r) {
      for (std::int64_t a = 1; a <= size(5); ++a) {
        for (std::int64_t e = 1; e <= size(6); ++e) pfactreal(e, a, r) = pes(e, a, r) - v41(r);
      }
    }
  });
}

// Steps are listed in run order; each number and name repeats the routine's identity above and
// must change with it.
inline constexpr frame::backsolve_step m00082_table[] = {
    frame::backsolve(1044, "s02380", &s02380, "CNTqpm", "E_CNTqpm"),
    frame::backsolve(803, "s02381", &s02381, "pfactreal", "E_pfactreal"),
};
void m00082(frame::backsolve_context& ctx) { frame::run_backsolve_block(ctx, m00082_table); }

// The vcno and eqno here must match the identities, 279 and 200 for CNTqpm.
constinit const frame::routine_info m00082_routine_list[] = {
    {.name = "s02380", .id = &s02380_id, .run = &s02380, .vcno = 279, .eqno = 200},
    {.name = "s02381", .id = &s02381_id, .run = &s02381, .vcno = 209, .eqno = 126},
};
constinit const frame::block_info m00082_block_list[] = {{.name = "m00082", .backsolve_steps = m00082_table, .run = &m00082}};
}  // namespace

registry_part backsolves_m00082() { return {m00082_routine_list, m00082_block_list}; }

}  // namespace voskuv7_dv
