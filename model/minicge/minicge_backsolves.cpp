// The example's backsolves (c from E_c, f from E_f) and its update (VFAC by
// the percentage change w(k) + f(k,j)), with their blocks. Variables are
// binary32 and the arithmetic goes left to right in binary32.
#include "model/minicge/minicge_routines.h"
#include "model/minicge/minicge_numbers.h"
#include "model/program/frame/arith.h"
#include "model/program/frame/blocks.h"
#include "model/program/frame/identity.h"
#include "model/program/frame/model_data.h"
#include "model/program/frame/routine.h"
#include "solver/model/range_checks.h"
#include "solver/runstate/psimmod1.h"

namespace minicge {

inline constexpr std::int32_t kIgEc = 18, kIgEf = 23, kIgUpdate = 24;

inline constexpr auto s00027_id = frame::backsolve_identity("c", c, "E_c", E_c, kIgEc);
inline constexpr auto s00028_id = frame::backsolve_identity("f", f, "E_f", E_f, kIgEf);
inline constexpr auto s00029_id = frame::update_identity("VFAC", VFAC, kIgUpdate, 1, 50, 'p');

namespace {

// (all,j,SECT) c(j) = y - p(j)
void s00027(frame::backsolve_context& ctx) {
  frame::run_backsolve(s00027_id, ctx, [&](frame::eval&) {
    const auto pv = frame::variable<1>(p, {SECT});
    const auto cv = frame::variable<1>(c, {SECT});
    const float yv = frame::scalar_variable(y);
    for (std::int32_t j = 1; j <= frame::size(SECT); ++j) cv(j) = frame::sub32(yv, pv(j));
  });
}

// (all,k,FAC)(all,j,SECT) f(k,j) = q(j) + p(j) - w(k)
void s00028(frame::backsolve_context& ctx) {
  frame::run_backsolve(s00028_id, ctx, [&](frame::eval&) {
    const auto pv = frame::variable<1>(p, {SECT});
    const auto qv = frame::variable<1>(q, {SECT});
    const auto wv = frame::variable<1>(w, {FAC});
    const auto fv = frame::variable<2>(f, {FAC, SECT});
    for (std::int32_t j = 1; j <= frame::size(SECT); ++j)
      for (std::int32_t k = 1; k <= frame::size(FAC); ++k) fv(k, j) = frame::sub32(frame::add32(qv(j), pv(j)), wv(k));
  });
}

// Update VFAC(k,j) = w(k)*f(k,j): the change VFAC(k,j) * (w(k)/100 +
// f(k,j)/100), which nguda2 turns into the new value.
void s00029(frame::update_context& ctx) {
  const auto vfac = frame::coefficient<2>(VFAC, {FAC, SECT});
  const auto change = frame::update_array<2>(VFAC, {FAC, SECT});
  const std::int64_t n = frame::size(FAC) * frame::size(SECT);
  frame::run_update(s00029_id, ctx, vfac.data(), change.data(), n, [&](frame::eval&) {
    const auto wv = frame::variable<1>(w, {FAC});
    const auto fv = frame::variable<2>(f, {FAC, SECT});
    for (std::int32_t j = 1; j <= frame::size(SECT); ++j)
      for (std::int32_t k = 1; k <= frame::size(FAC); ++k) {
        change(k, j) = frame::mul32(vfac(k, j), frame::add32(frame::div32(wv(k), 100.0f), frame::div32(fv(k, j), 100.0f)));
      }
  });
}

}  // namespace

inline constexpr frame::backsolve_step m00006_steps[] = {
    frame::backsolve(kIgEc, "s00027", &s00027, "c", "E_c"),
    frame::backsolve(kIgEf, "s00028", &s00028, "f", "E_f"),
};
void m00006(frame::backsolve_context& ctx) { frame::run_backsolve_block(ctx, m00006_steps); }

// The update chain: VFAC, then the range test of its updated values (not
// negative); a test that asks for the subinterval to be redone clears
// `contsi`, and the chain ends.
void m00007(frame::update_context& ctx) {
  s00029(ctx);
  ngpcuv(VFAC, "u", ctx.kstepa, ctx.kmstsl, ctx.ksinta, ctx.autacc, psimmod1::postsimpass3, ctx.silen, ctx.minsil,
         ctx.minsfl, ctx.udrtst, ctx.inrtst, ctx.rtsiok, ctx.contsi, ctx.errmes);
}

namespace detail {

extern const frame::routine_info backsolve_routines[] = {
    {.name = "s00027", .id = &s00027_id, .run = &s00027, .vcno = c, .eqno = E_c},
    {.name = "s00028", .id = &s00028_id, .run = &s00028, .vcno = f, .eqno = E_f},
    {.name = "s00029", .id = &s00029_id, .run = &s00029, .csno = VFAC},
};
extern const std::size_t backsolve_routine_count = std::size(backsolve_routines);
extern const frame::block_info backsolve_blocks[] = {
    {.name = "m00006", .backsolve_steps = m00006_steps, .run = &m00006},
    {.name = "m00007", .run = &m00007},
};
extern const std::size_t backsolve_block_count = std::size(backsolve_blocks);

}  // namespace detail

}  // namespace minicge
