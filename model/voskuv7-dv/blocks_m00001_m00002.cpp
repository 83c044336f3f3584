// Blocks m00001 and m00002, the first statements of the NRO file: sets and
// subsets handed to the library, fixed coefficients allocated in
// post-simulation pass 2, and the routines s00001 to s00008 (an assertion,
// two set formulas, five formulas).
#include <string>

#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/routines.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
namespace t = nbngcom1;
using frame::coefficient;
using frame::size;

// A set formula leaves 0 or 1 per element of its big set at the place of
// its subset in the subset-map store (frame::subset_place reserves it in
// the passes that work out sets, and stops the run on a place never
// reserved before anything is written outside the store).
template <class Holds>
void set_flags(const frame::identity& id, std::int32_t ssno, std::int32_t bigset, rt::text_ref errmes, Holds&& holds) {
  const std::int64_t n = size(bigset);
  const std::int64_t first = frame::subset_place(id, ssno, n, errmes);
  for (std::int64_t k = 1; k <= n; ++k) fvinc6::ssmp(first + k - 1) = holds(k) ? 1 : 0;
}
}  // namespace

// (e:S6) SUM(j:S8, IF(c00002(e, j) <> 0, 1)) = 1, the count an integer; a
// NaN counts as nonzero.
constinit const frame::identity s00001_id =
    frame::assertion_identity("checking just 1 non-zero in each factor row", 21, 1, 270);
void s00001(frame::formula_context& ctx) {
  frame::run_assertion(s00001_id, ctx, [&](frame::eval&, frame::assertion_check& as) {
    const auto c2 = view_of(coef::c00002);
    for (std::int32_t e = 1; e <= size(6); ++e) {
      std::int32_t count = 0;
      for (std::int32_t j = 1; j <= size(8); ++j) {
        if (c2(e, j) != 0.0f) count = frame::iadd(count, 1);
      }
      if (count != 1) as.fail({e}, {6});
    }
  });
}

// ENDWM: element k of set 6 where c00002(k, 1) is not 0, at subset 4's place.
constinit const frame::identity s00002_id = frame::set_formula_identity("ENDWM", 23, 2, 272);
void s00002(frame::formula_context& ctx) {
  frame::run_formula(s00002_id, ctx, [&](frame::eval&) {
    const auto c2 = view_of(coef::c00002);
    const bool column = size(8) >= 1;  // no column 1: no element qualifies
    set_flags(s00002_id, 4, 6, ctx.errmes, [&](std::int64_t k) { return column && c2(k, 1) != 0.0f; });
  });
}

// ENDWS: element k of set 6 where c00002(k, 2) is not 0, at subset 6's place.
constinit const frame::identity s00003_id = frame::set_formula_identity("ENDWS", 27, 3, 276);
void s00003(frame::formula_context& ctx) {
  frame::run_formula(s00003_id, ctx, [&](frame::eval&) {
    const auto c2 = view_of(coef::c00002);
    const bool column = size(8) >= 2;
    set_flags(s00003_id, 6, 6, ctx.errmes, [&](std::int64_t k) { return column && c2(k, 2) != 0.0f; });
  });
}

// (k:S6, j:S5, r:S1) VFP(map13(k), j, r) = EVFP(k, j, r): a copy.
constinit const frame::identity s00004_id = frame::formula_identity("VFP", 188, 4, 716);
void s00004(frame::formula_context& ctx) {
  frame::run_formula(s00004_id, ctx, [&](frame::eval&) {
    const auto evfp = view_of(coef::c00009);
    const auto vfp = view_of(coef::c00031);
    for (std::int64_t r = 1; r <= size(1); ++r)
      for (std::int64_t j = 1; j <= size(5); ++j)
        for (std::int64_t k = 1; k <= size(6); ++k) vfp(frame::map(13, k), j, r) = evfp(k, j, r);
  });
}

// (k:S2, j:S5, r:S1) VFP(map14(k), j, r) = VDFP(k, j, r) + VMFP(k, j, r).
constinit const frame::identity s00005_id = frame::formula_identity("VFP", 189, 5, 718);
void s00005(frame::formula_context& ctx) {
  frame::run_formula(s00005_id, ctx, [&](frame::eval&) {
    const auto vdfp = view_of(coef::c00005);
    const auto vmfp = view_of(coef::c00006);
    const auto vfp = view_of(coef::c00031);
    for (std::int64_t r = 1; r <= size(1); ++r)
      for (std::int64_t j = 1; j <= size(5); ++j)
        for (std::int64_t k = 1; k <= size(2); ++k) vfp(frame::map(14, k), j, r) = frame::add32(vdfp(k, j, r), vmfp(k, j, r));
  });
}

// (j:S5, r:S1) VOS(j, r) = SUM(k:S13, VFP(k, j, r)).
constinit const frame::identity s00006_id = frame::formula_identity("VOS", 191, 6, 724);
void s00006(frame::formula_context& ctx) {
  frame::run_formula(s00006_id, ctx, [&](frame::eval&) {
    const auto vfp = view_of(coef::c00031);
    const auto vos = view_of(coef::c00032);
    for (std::int64_t r = 1; r <= size(1); ++r)
      for (std::int64_t j = 1; j <= size(5); ++j) {
        frame::sum64 s;
        for (std::int64_t k = 1; k <= size(13); ++k) s.add(vfp(k, j, r));
        vos(j, r) = s.stored();
      }
  });
}

// (j:S6, r:S1) VES(j, r) = SUM(k:S5, EVOS(j, k, r)): the summed index is
// EVOS's second.
constinit const frame::identity s00007_id = frame::formula_identity("VES", 193, 7, 730);
void s00007(frame::formula_context& ctx) {
  frame::run_formula(s00007_id, ctx, [&](frame::eval&) {
    const auto evos = view_of(coef::c00007);
    const auto ves = view_of(coef::c00033);
    for (std::int64_t r = 1; r <= size(1); ++r)
      for (std::int64_t j = 1; j <= size(6); ++j) {
        frame::sum64 s;
        for (std::int64_t k = 1; k <= size(5); ++k) s.add(evos(j, k, r));
        ves(j, r) = s.stored();
      }
  });
}

// (j:S5, r:S1) MAKEBACT(j, r) = SUM(k:S2, MAKEB(k, j, r)).
constinit const frame::identity s00008_id = frame::formula_identity("MAKEBACT", 195, 8, 736);
void s00008(frame::formula_context& ctx) {
  frame::run_formula(s00008_id, ctx, [&](frame::eval&) {
    const auto makeb = view_of(coef::c00011);
    const auto makebact = view_of(coef::c00034);
    for (std::int64_t r = 1; r <= size(1); ++r)
      for (std::int64_t j = 1; j <= size(5); ++j) {
        frame::sum64 s;
        for (std::int64_t k = 1; k <= size(2); ++k) s.add(makeb(k, j, r));
        makebact(j, r) = s.stored();
      }
  });
}

namespace {
using frame::allocation;
using frame::read_write_display;
using frame::set_statement;
using frame::subset_statement;

// Statements 6 to 54, in the block's order (23 before 22, 27 before 26).
constexpr frame::formula_step m00001_table[] = {
    read_write_display(6),
    set_statement(8),
    allocation(273),
    set_statement(9),
    allocation(253), allocation(254), allocation(262), allocation(263), allocation(267),
    allocation(268), allocation(269), allocation(270), allocation(272),
    set_statement(10),
    subset_statement(11),
    set_statement(12),
    subset_statement(13),
    set_statement(14),
    allocation(242), allocation(265), allocation(266), allocation(271),
    set_statement(15),
    allocation(243), allocation(256), allocation(258), allocation(264),
    set_statement(16),
    subset_statement(17),
    set_statement(18),
    read_write_display(20),
    frame::assertion(21, "s00001", &s00001, "checking just 1 non-zero in each factor row", 270),
    frame::set_formula(23, "s00002", &s00002, "ENDWM"),
    set_statement(22),
    subset_statement(24), subset_statement(25),
    frame::set_formula(27, "s00003", &s00003, "ENDWS"),
    set_statement(26),
    subset_statement(28), subset_statement(29),
    set_statement(30),
    subset_statement(31), subset_statement(32), subset_statement(33), subset_statement(34),
    set_statement(35),
    subset_statement(36),
    set_statement(37),
    subset_statement(38), subset_statement(39), subset_statement(40), subset_statement(41), subset_statement(42),
    subset_statement(43), subset_statement(44), subset_statement(45), subset_statement(46),
    set_statement(47),
    subset_statement(48), subset_statement(49), subset_statement(50),
    set_statement(51),
    subset_statement(52), subset_statement(53),
    set_statement(54),
};

// Statements 55 to 195.
constexpr frame::formula_step m00002_table[] = {
    subset_statement(55), subset_statement(56), subset_statement(57), subset_statement(58), subset_statement(59),
    set_statement(60),
    subset_statement(61), subset_statement(62), subset_statement(63), subset_statement(64),
    set_statement(65),
    subset_statement(66), subset_statement(67),
    read_write_display(71), read_write_display(76), read_write_display(80), read_write_display(84),
    read_write_display(89), read_write_display(94), read_write_display(98), read_write_display(103),
    read_write_display(107), read_write_display(111), read_write_display(115), read_write_display(119),
    read_write_display(123), read_write_display(127), read_write_display(131), read_write_display(135),
    read_write_display(139), read_write_display(143), read_write_display(147), read_write_display(151),
    read_write_display(155), read_write_display(160), read_write_display(165), read_write_display(169),
    read_write_display(173), read_write_display(177), read_write_display(181), read_write_display(185),
    frame::formula(188, "s00004", &s00004, "VFP"),
    frame::formula(189, "s00005", &s00005, "VFP"),
    frame::formula(191, "s00006", &s00006, "VOS"),
    frame::formula(193, "s00007", &s00007, "VES"),
    frame::formula(195, "s00008", &s00008, "MAKEBACT"),
};
}  // namespace

std::span<const frame::formula_step> m00001_steps() { return m00001_table; }
std::span<const frame::formula_step> m00002_steps() { return m00002_table; }
void m00001(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00001_table); }
void m00002(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00002_table); }

registry_part blocks_m00001_m00002() {
  static constexpr frame::routine_info rows[] = {
      {.name = "s00001", .id = &s00001_id, .run = &s00001, .csno = 0},
      {.name = "s00002", .id = &s00002_id, .run = &s00002},
      {.name = "s00003", .id = &s00003_id, .run = &s00003},
      {.name = "s00004", .id = &s00004_id, .run = &s00004, .csno = 31},
      {.name = "s00005", .id = &s00005_id, .run = &s00005, .csno = 31},
      {.name = "s00006", .id = &s00006_id, .run = &s00006, .csno = 32},
      {.name = "s00007", .id = &s00007_id, .run = &s00007, .csno = 33},
      {.name = "s00008", .id = &s00008_id, .run = &s00008, .csno = 34},
  };
  static constexpr frame::block_info blocks[] = {
      {.name = "m00001", .formula_steps = m00001_table, .run = &m00001},
      {.name = "m00002", .formula_steps = m00002_table, .run = &m00002},
  };
  return {rows, blocks};
}

}  // namespace voskuv7_dv
