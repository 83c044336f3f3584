// Condensation formulas of block m00041 (C00815 to C00839): half of C00808
// times one column of GDPEXP_FPIQ at a fixed category, the negated sums of
// ABSSHR over the elements of set 47 at a fixed category, and half of
// C00810 times a column once for each element of set 47 at that category.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/condensation_counts.h"
#include "model/voskuv7-dv/condensation_positions.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/coefficient_table.h"

namespace voskuv7_dv {

namespace {
using namespace cond;  // NOLINT
using frame::run_formula;

// C00815 to C00825: +-0.5*c00808(a)*c00288(a, c) where set 19 reaches c.
#define AT_CATEGORY(N, C, IG, POS, SIGN)                                                                  \
  constexpr frame::identity s00##N##_id = frame::condensation_identity(C, IG, N);                         \
  void s00##N(frame::formula_context& ctx) {                                                              \
    run_formula(s00##N##_id, ctx, [&](frame::eval&) { at_category(808, 288, POS, sign::SIGN, N - 37); }); \
  }
// N is pasted into the names and also used as a number: 852 - 37 = 815 is the output coefficient.
// The minus rows lack category 2, which is C00814 in block m00040, while the plus rows cover all
// six. Categories run 2, 3, 1, 6, 4, 5 rather than ascending, so POS cannot be found by counting
// rows.
AT_CATEGORY(852, "C00815", 2708, 3, minus)
AT_CATEGORY(853, "C00816", 2710, 1, minus)
AT_CATEGORY(854, "C00817", 2712, 6, minus)
AT_CATEGORY(855, "C00818", 2714, 4, minus)
AT_CATEGORY(856, "C00819", 2716, 5, minus)
AT_CATEGORY(857, "C00820", 2718, 2, plus)
AT_CATEGORY(858, "C00821", 2720, 3, plus)
AT_CATEGORY(859, "C00822", 2722, 1, plus)
AT_CATEGORY(860, "C00823", 2724, 6, plus)
AT_CATEGORY(861, "C00824", 2726, 4, plus)
AT_CATEGORY(862, "C00825", 2728, 5, plus)
#undef AT_CATEGORY

// out(a) = -SUM(k, S47, [map_93(k) = c]*c00295(k, a)): the total rounded,
// then negated (no element at c gives -0). ABSSHR is built in with three
// rows for set 47.
void absorption_share(const frame::identity& id, idx c, std::int32_t out) {
  // k is used directly as a row of c00295, which has three, so the extent of set 47 is checked
  // before an element is read. The identity parameter serves this call alone.
  require_at_most_extent(id, 47, 3);
  const auto c295 = view_of(coef::c00295);
  const auto o = frame::coefficient<1>(out, {1});
  over(1, [&](idx a) {
    double t = +0.0;
    for (idx k = 1; k <= size(47); ++k) {
      // The test comes before the read, so a NaN in a row mapped to another category does not
      // reach the total, unlike in the picks through subset 1 of block m00040. Two elements mapped
      // to the same category both count: rows holding 0.25 and 0.5 give t = 0.75.
      if (map(93, k) == c) t += frame::w64(c295(k, a));
    }
    // Negating after the loop is what turns the +0 of an unmatched category into -0; subtracting
    // inside the loop would leave +0. A t of 0.75 is stored as -0.75.
    o(a) = frame::neg32(frame::r32(t));
  });
}
// The identity is named twice, for run_formula and for the extent check inside absorption_share,
// and both have to mean the same formula.
#define ABSORPTION(N, C, IG, POS)                                                                     \
  constexpr frame::identity s00##N##_id = frame::condensation_identity(C, IG, N);                     \
  void s00##N(frame::formula_context& ctx) {                                                          \
    run_formula(s00##N##_id, ctx, [&](frame::eval&) { absorption_share(s00##N##_id, POS, N - 37); }); \
  }
// Each of the six categories appears once, in the order 2, 3, 1, 6, 4, 5. Since set 47 has at most
// three elements and each maps to one category, at least three of these six results are -0 for a
// given a.
ABSORPTION(863, "C00826", 2730, 2)
ABSORPTION(864, "C00827", 2732, 3)
ABSORPTION(865, "C00828", 2734, 1)
ABSORPTION(866, "C00829", 2736, 6)
ABSORPTION(867, "C00830", 2738, 4)
ABSORPTION(868, "C00831", 2740, 5)
#undef ABSORPTION

// C00832 to C00839: +-0.5*c00810(a)*c00288(a, c) once per element of set 47 at c.
#define AT_MAPPED(N, C, IG, POS, SIGN)                                                                           \
  constexpr frame::identity s00##N##_id = frame::condensation_identity(C, IG, N);                                \
  void s00##N(frame::formula_context& ctx) {                                                                     \
    run_formula(s00##N##_id, ctx, [&](frame::eval&) { at_mapped_category(810, 288, POS, sign::SIGN, N - 37); }); \
  }
AT_MAPPED(869, "C00832", 2742, 2, minus)
AT_MAPPED(870, "C00833", 2744, 3, minus)
AT_MAPPED(871, "C00834", 2746, 1, minus)
AT_MAPPED(872, "C00835", 2748, 6, minus)
AT_MAPPED(873, "C00836", 2750, 4, minus)
AT_MAPPED(874, "C00837", 2752, 5, minus)
AT_MAPPED(875, "C00838", 2754, 2, plus)
AT_MAPPED(876, "C00839", 2756, 3, plus)
#undef AT_MAPPED

constexpr frame::formula_step m00041_table[] = {
    frame::formula(2708, "s00852", &s00852, "C00815"), frame::formula(2710, "s00853", &s00853, "C00816"),
    frame::formula(2712, "s00854", &s00854, "C00817"), frame::formula(2714, "s00855", &s00855, "C00818"),
    frame::formula(2716, "s00856", &s00856, "C00819"), frame::formula(2718, "s00857", &s00857, "C00820"),
    frame::formula(2720, "s00858", &s00858, "C00821"), frame::formula(2722, "s00859", &s00859, "C00822"),
    frame::formula(2724, "s00860", &s00860, "C00823"), frame::formula(2726, "s00861", &s00861, "C00824"),
    frame::formula(2728, "s00862", &s00862, "C00825"), frame::formula(2730, "s00863", &s00863, "C00826"),
    frame::formula(2732, "s00864", &s00864, "C00827"), frame::formula(2734, "s00865", &s00865, "C00828"),
    frame::formula(2736, "s00866", &s00866, "C00829"), frame::formula(2738, "s00867", &s00867, "C00830"),
    frame::formula(2740, "s00868", &s00868, "C00831"), frame::formula(2742, "s00869", &s00869, "C00832"),
    frame::formula(2744, "s00870", &s00870, "C00833"), frame::formula(2746, "s00871", &s00871, "C00834"),
    frame::formula(2748, "s00872", &s00872, "C00835"), frame::formula(2750, "s00873", &s00873, "C00836"),
    frame::formula(2752, "s00874", &s00874, "C00837"), frame::formula(2754, "s00875", &s00875, "C00838"),
    frame::formula(2756, "s00876", &s00876, "C00839"),
};
// As in block m00040, .csno is the routine number less 37, from 852 - 37 = 815 to 876 - 37 = 839.
// No row sets divisions, because these formulas multiply by reciprocals that are already stored or
// only add up shares.
constexpr frame::routine_info m00041_rows[] = {
    {.name = "s00852", .id = &s00852_id, .run = &s00852, .csno = 815},
    {.name = "s00853", .id = &s00853_id, .run = &s00853, .csno = 816},
    {.name = "s00854", .id = &s00854_id, .run = &s00854, .csno = 817},
    {.name = "s00855", .id = &s00855_id, .run = &s00855, .csno = 818},
    {.name = "s00856", .id = &s00856_id, .run = &s00856, .csno = 819},
    {.name = "s00857", .id = &s00857_id, .run = &s00857, .csno = 820},
    {.name = "s00858", .id = &s00858_id, .run = &s00858, .csno = 821},
    {.name = "s00859", .id = &s00859_id, .run = &s00859, .csno = 822},
    {.name = "s00860", .id = &s00860_id, .run = &s00860, .csno = 823},
    {.name = "s00861", .id = &s00861_id, .run = &s00861, .csno = 824},
    {.name = "s00862", .id = &s00862_id, .run = &s00862, .csno = 825},
    {.name = "s00863", .id = &s00863_id, .run = &s00863, .csno = 826},
    {.name = "s00864", .id = &s00864_id, .run = &s00864, .csno = 827},
    {.name = "s00865", .id = &s00865_id, .run = &s00865, .csno = 828},
    {.name = "s00866", .id = &s00866_id, .run = &s00866, .csno = 829},
    {.name = "s00867", .id = &s00867_id, .run = &s00867, .csno = 830},
    {.name = "s00868", .id = &s00868_id, .run = &s00868, .csno = 831},
    {.name = "s00869", .id = &s00869_id, .run = &s00869, .csno = 832},
    {.name = "s00870", .id = &s00870_id, .run = &s00870, .csno = 833},
    {.name = "s00871", .id = &s00871_id, .run = &s00871, .csno = 834},
    {.name = "s00872", .id = &s00872_id, .run = &s00872, .csno = 835},
    {.name = "s00873", .id = &s00873_id, .run = &s00873, .csno = 836},
    {.name = "s00874", .id = &s00874_id, .run = &s00874, .csno = 837},
    {.name = "s00875", .id = &s00875_id, .run = &s00875, .csno = 838},
    {.name = "s00876", .id = &s00876_id, .run = &s00876, .csno = 839},
};
}  // namespace

// The formulas read c00808 and c00810, which s00845 and s00847 of block m00040 store, so that
// block has to run first. Where a total was zero there, the factor used here is the 1 stored in
// its place, and the product becomes plus or minus half the column.
void m00041(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00041_table); }

registry_part condensation_m00041() {
  // The array is static so that it outlives the call. It names the block's table and its entry
  // point together, so both have to belong to the same block.
  static constexpr frame::block_info blocks[] = {{.name = "m00041", .formula_steps = m00041_table, .run = &m00041}};
  return {m00041_rows, blocks};
}

}  // namespace voskuv7_dv
