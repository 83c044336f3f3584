// The example's formulas, its assertion, the flags of its set by condition
// and its condensation formula, with their blocks. Coefficients are binary32;
// sums are binary64 from +0.0, rounded once on store; quotients are binary64
// of the widened operands. The shares refuse a zero denominator (0/0 is
// error 3, x/0 error 4), so data without payments in a sector or for a
// factor end the run with the report naming the formula and the element.
#include "model/minicge/minicge_routines.h"
#include "model/minicge/minicge_numbers.h"
#include "model/program/frame/arith.h"
#include "model/program/frame/blocks.h"
#include "model/program/frame/eval.h"
#include "model/program/frame/identity.h"
#include "model/program/frame/model_data.h"
#include "model/program/frame/routine.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"

namespace minicge {

inline constexpr auto s00001_id = frame::formula_identity("VOUT", 4, 1, 14);
inline constexpr auto s00002_id = frame::formula_identity("Y", 5, 2, 16);
inline constexpr auto s00003_id = frame::assertion_identity("Every sector has output", 6, 3, 17);
inline constexpr auto s00004_id = frame::formula_identity("S", 7, 4, 19);
inline constexpr auto s00005_id = frame::set_formula_identity("LABINT", 9, 5, 20);
inline constexpr auto s00006_id = frame::formula_identity("FACINC", 12, 6, 24);
inline constexpr auto s00007_id = frame::formula_identity("FACINC", 13, 7, 25);
inline constexpr auto s00008_id = frame::formula_identity("SF", 14, 8, 27);
inline constexpr auto s00009_id = frame::formula_identity("SH", 15, 9, 29);
inline constexpr auto s00010_id = frame::formula_identity("B", 16, 10, 31);
inline constexpr auto s00011_id = frame::formula_identity("PSTOT", 25, 11, 57);
inline constexpr auto s00012_id = frame::condensation_identity("SFSUM", 27, 12);

namespace {

// (all,j,SECT) VOUT(j) = sum(k,FAC, VFAC(k,j))
void s00001(frame::formula_context& ctx) {
  frame::run_formula(s00001_id, ctx, [&](frame::eval&) {
    const auto vfac = frame::coefficient<2>(VFAC, {FAC, SECT});
    const auto vout = frame::coefficient<1>(VOUT, {SECT});
    for (std::int64_t j = 1; j <= frame::size(SECT); ++j) {
      frame::sum64 s;
      for (std::int64_t k = 1; k <= frame::size(FAC); ++k) s.add(vfac(k, j));
      vout(j) = s.stored();
    }
  });
}

// Y = sum(j,SECT, VOUT(j))
void s00002(frame::formula_context& ctx) {
  frame::run_formula(s00002_id, ctx, [&](frame::eval&) {
    const auto vout = frame::coefficient<1>(VOUT, {SECT});
    frame::sum64 s;
    for (std::int64_t j = 1; j <= frame::size(SECT); ++j) s.add(vout(j));
    frame::scalar_coefficient(Y) = s.stored();
  });
}

// Assertion "Every sector has output": (all,j,SECT) VOUT(j) > 0 (a NaN
// fails).
void s00003(frame::formula_context& ctx) {
  frame::run_assertion(s00003_id, ctx, [&](frame::eval&, frame::assertion_check& as) {
    const auto vout = frame::coefficient<1>(VOUT, {SECT});
    for (std::int32_t j = 1; j <= frame::size(SECT); ++j) {
      if (!(vout(j) > 0.0f)) as.fail({j}, {SECT});
    }
  });
}

// (all,k,FAC)(all,j,SECT) S(k,j) = VFAC(k,j) / VOUT(j)
void s00004(frame::formula_context& ctx) {
  frame::run_formula(s00004_id, ctx, [&](frame::eval& ev) {
    const auto vfac = frame::coefficient<2>(VFAC, {FAC, SECT});
    const auto vout = frame::coefficient<1>(VOUT, {SECT});
    const auto s = frame::coefficient<2>(S, {FAC, SECT});
    for (std::int32_t j = 1; j <= frame::size(SECT); ++j)
      for (std::int32_t k = 1; k <= frame::size(FAC); ++k) {
        s(k, j) = frame::r32(ev.quotient(vfac(k, j), vout(j), frame::both_refused, 1,
                                         [&] { return frame::where{{"k", k, FAC}, {"j", j, SECT}}; }));
      }
  });
}

// Set LABINT = (all,j,SECT: S("lab",j) > 0.5): one flag per element of
// SECT at the place of subset 1 (LABINT in SECT), which the set statement
// turns into the subset's map. The place is reserved in the passes that
// settle subsets.
void s00005(frame::formula_context& ctx) {
  frame::run_formula(s00005_id, ctx, [&](frame::eval&) {
    constexpr std::int32_t ssno = 1;
    const std::int64_t n = frame::size(SECT);
    const std::int64_t at = frame::subset_place(s00005_id, ssno, n, ctx.errmes);
    const auto s = frame::coefficient<2>(S, {FAC, SECT});
    for (std::int64_t j = 1; j <= n; ++j) fvinc6::ssmp(at + j - 1) = s(1, j) > 0.5f ? 1 : 0;
  });
}

// FACINC("lab") = sum(j,SECT, VFAC("lab",j)); FACINC("cap") the same for
// the second factor. FACINC is stored with the extent 2 standing for FAC.
template <const frame::identity& Id, std::int32_t K>
void facinc(frame::formula_context& ctx) {
  frame::run_formula(Id, ctx, [&](frame::eval&) {
    const auto vfac = frame::coefficient<2>(VFAC, {FAC, SECT});
    const auto facinc = frame::coefficient<1>(FACINC, {FAC});
    frame::sum64 s;
    for (std::int64_t j = 1; j <= frame::size(SECT); ++j) s.add(vfac(K, j));
    facinc(K) = s.stored();
  });
}
void s00006(frame::formula_context& ctx) { facinc<s00006_id, 1>(ctx); }
void s00007(frame::formula_context& ctx) { facinc<s00007_id, 2>(ctx); }

// (all,k,FAC)(all,j,SECT) SF(k,j) = VFAC(k,j) / FACINC(k)
void s00008(frame::formula_context& ctx) {
  frame::run_formula(s00008_id, ctx, [&](frame::eval& ev) {
    const auto vfac = frame::coefficient<2>(VFAC, {FAC, SECT});
    const auto facinc = frame::coefficient<1>(FACINC, {FAC});
    const auto sf = frame::coefficient<2>(SF, {FAC, SECT});
    for (std::int32_t j = 1; j <= frame::size(SECT); ++j)
      for (std::int32_t k = 1; k <= frame::size(FAC); ++k) {
        sf(k, j) = frame::r32(ev.quotient(vfac(k, j), facinc(k), frame::both_refused, 1,
                                          [&] { return frame::where{{"k", k, FAC}, {"j", j, SECT}}; }));
      }
  });
}

// (all,k,FAC) SH(k) = FACINC(k) / Y
void s00009(frame::formula_context& ctx) {
  frame::run_formula(s00009_id, ctx, [&](frame::eval& ev) {
    const auto facinc = frame::coefficient<1>(FACINC, {FAC});
    const auto sh = frame::coefficient<1>(SH, {FAC});
    const float y = frame::scalar_coefficient(Y);
    for (std::int32_t k = 1; k <= frame::size(FAC); ++k) {
      sh(k) = frame::r32(
          ev.quotient(facinc(k), y, frame::both_refused, 1, [&] { return frame::where{{"k", k, FAC}}; }));
    }
  });
}

// (all,j,SECT) B(j) = VOUT(j) / Y
void s00010(frame::formula_context& ctx) {
  frame::run_formula(s00010_id, ctx, [&](frame::eval& ev) {
    const auto vout = frame::coefficient<1>(VOUT, {SECT});
    const auto b = frame::coefficient<1>(B, {SECT});
    const float y = frame::scalar_coefficient(Y);
    for (std::int32_t j = 1; j <= frame::size(SECT); ++j) {
      b(j) = frame::r32(
          ev.quotient(vout(j), y, frame::both_refused, 1, [&] { return frame::where{{"j", j, SECT}}; }));
    }
  });
}

// After the simulation: PSTOT = sum(j,SECT, VOUT(j)) of the updated data.
void s00011(frame::formula_context& ctx) {
  frame::run_formula(s00011_id, ctx, [&](frame::eval&) {
    const auto vout = frame::coefficient<1>(VOUT, {SECT});
    frame::sum64 s;
    for (std::int64_t j = 1; j <= frame::size(SECT); ++j) s.add(vout(j));
    frame::scalar_coefficient(PSTOT) = s.stored();
  });
}

// Introduced by the condensation when f is substituted out of E_x:
// (all,k,FAC) SFSUM(k) = sum(j,SECT, SF(k,j)).
void s00012(frame::formula_context& ctx) {
  frame::run_formula(s00012_id, ctx, [&](frame::eval&) {
    const auto sf = frame::coefficient<2>(SF, {FAC, SECT});
    const auto sfsum = frame::coefficient<1>(SFSUM, {FAC});
    for (std::int64_t k = 1; k <= frame::size(FAC); ++k) {
      frame::sum64 s;
      for (std::int64_t j = 1; j <= frame::size(SECT); ++j) s.add(sf(k, j));
      sfsum(k) = s.stored();
    }
  });
}

}  // namespace

inline constexpr frame::formula_step m00001_steps[] = {
    frame::set_statement(1),
    frame::set_statement(2),
    frame::read_write_display(3),
    frame::formula(4, "s00001", &s00001, "VOUT"),
    frame::formula(5, "s00002", &s00002, "Y"),
    frame::assertion(6, "s00003", &s00003, "Every sector has output", 17),
    frame::formula(7, "s00004", &s00004, "S"),
    frame::set_formula(9, "s00005", &s00005, "LABINT"),
    frame::set_statement(8),
    frame::subset_statement(10),
    frame::read_write_display(11),
};
inline constexpr frame::formula_step m00002_steps[] = {
    frame::formula(12, "s00006", &s00006, "FACINC"), frame::formula(13, "s00007", &s00007, "FACINC"),
    frame::formula(14, "s00008", &s00008, "SF"),     frame::formula(15, "s00009", &s00009, "SH"),
    frame::formula(16, "s00010", &s00010, "B"),      frame::read_write_display(17),
    // The parameters, read last (the model's read of XEFF, numbered after
    // the condensation's formula).
    frame::read_write_display(28),
    // The ranges of the coefficients (VFAC not negative), after the model's
    // last formula.
    frame::range_checks(),
};
inline constexpr frame::formula_step m00003_steps[] = {
    frame::allocation(PSTOT),
    frame::formula(25, "s00011", &s00011, "PSTOT"),
    frame::read_write_display(26),
};
inline constexpr frame::formula_step m00004_steps[] = {
    frame::formula(27, "s00012", &s00012, "SFSUM"),
};

void m00001(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00001_steps); }
void m00002(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00002_steps); }
void m00003(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00003_steps); }
void m00004(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00004_steps); }

namespace detail {

// The registry's entries of this file.
extern const frame::routine_info formula_routines[] = {
    {.name = "s00001", .id = &s00001_id, .run = &s00001, .csno = VOUT},
    {.name = "s00002", .id = &s00002_id, .run = &s00002, .csno = Y},
    {.name = "s00003", .id = &s00003_id, .run = &s00003},
    {.name = "s00004", .id = &s00004_id, .run = &s00004, .csno = S, .divisions = 1},
    {.name = "s00005", .id = &s00005_id, .run = &s00005},
    {.name = "s00006", .id = &s00006_id, .run = &s00006, .csno = FACINC},
    {.name = "s00007", .id = &s00007_id, .run = &s00007, .csno = FACINC},
    {.name = "s00008", .id = &s00008_id, .run = &s00008, .csno = SF, .divisions = 1},
    {.name = "s00009", .id = &s00009_id, .run = &s00009, .csno = SH, .divisions = 1},
    {.name = "s00010", .id = &s00010_id, .run = &s00010, .csno = B, .divisions = 1},
    {.name = "s00011", .id = &s00011_id, .run = &s00011, .csno = PSTOT},
    {.name = "s00012", .id = &s00012_id, .run = &s00012, .csno = SFSUM},
};
extern const std::size_t formula_routine_count = std::size(formula_routines);
extern const frame::block_info formula_blocks[] = {
    {.name = "m00001", .formula_steps = m00001_steps, .run = &m00001},
    {.name = "m00002", .formula_steps = m00002_steps, .run = &m00002},
    {.name = "m00003", .formula_steps = m00003_steps, .run = &m00003},
    {.name = "m00004", .formula_steps = m00004_steps, .run = &m00004},
};
extern const std::size_t formula_block_count = std::size(formula_blocks);

}  // namespace detail

}  // namespace minicge
