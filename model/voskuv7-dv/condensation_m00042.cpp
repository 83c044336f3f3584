// Condensation formulas of block m00042 (C00840 to C00864): half of C00810
// (C00811) times one column of GDPEXP_FPIQ (GDPEXP_IPFQ) once for each
// element of set 47 that subset 93 maps to a fixed category, and half of
// C00809 times a column of GDPEXP_IPFQ at a fixed category of set 19.
#include "model/program/frame/routine.h"
#include "model/voskuv7-dv/condensation_positions.h"
#include "model/voskuv7-dv/routines.h"

namespace voskuv7_dv {

namespace {
using namespace cond;  // NOLINT
using frame::run_formula;

// +-0.5*total(a)*column(a, c) once per element of set 47 at c.
#define AT_MAPPED_TOTAL(N, C, IG, TOTAL, COLUMN, POS, SIGN)                                                           \
  constexpr frame::identity s00##N##_id = frame::condensation_identity(C, IG, N);                                     \
  void s00##N(frame::formula_context& ctx) {                                                                          \
    run_formula(s00##N##_id, ctx, [&](frame::eval&) { at_mapped_category(TOTAL, COLUMN, POS, sign::SIGN, N - 37); }); \
  }
// +-0.5*c00809(a)*c00289(a, c) where set 19 reaches c.
#define AT_CATEGORY(N, C, IG, POS, SIGN)                                                                  \
  constexpr frame::identity s00##N##_id = frame::condensation_identity(C, IG, N);                         \
  void s00##N(frame::formula_context& ctx) {                                                              \
    run_formula(s00##N##_id, ctx, [&](frame::eval&) { at_category(809, 289, POS, sign::SIGN, N - 37); }); \
  }
// Each line below defines two names, the identity s00N_id and the routine s00N, so these lines
// must stand before the tables that take their addresses. The last argument passed on is N - 37,
// which is the number in the output's name: 877 gives 840 for C00840, and 901 gives 864 for
// C00864. The category is the argument before the sign and does not rise steadily with N (1, 6, 4,
// 5, then 2, 6, 1, 3, 4, 5), so take it from the line itself. With a total of 1.5 and a column
// value of 3, one element at the category contributes 0.5*1.5*3 = 2.25, and two contribute 4.5.
AT_MAPPED_TOTAL(877, "C00840", 2758, 810, 288, 1, plus)
AT_MAPPED_TOTAL(878, "C00841", 2760, 810, 288, 6, plus)
AT_MAPPED_TOTAL(879, "C00842", 2762, 810, 288, 4, plus)
AT_MAPPED_TOTAL(880, "C00843", 2764, 810, 288, 5, plus)
AT_CATEGORY(881, "C00844", 2766, 2, plus)
AT_CATEGORY(882, "C00845", 2768, 6, plus)
AT_CATEGORY(883, "C00846", 2770, 1, plus)
AT_CATEGORY(884, "C00847", 2772, 3, plus)
AT_CATEGORY(885, "C00848", 2774, 4, plus)
AT_CATEGORY(886, "C00849", 2776, 5, plus)
AT_CATEGORY(887, "C00850", 2778, 2, minus)
AT_CATEGORY(888, "C00851", 2780, 6, minus)
AT_CATEGORY(889, "C00852", 2782, 1, minus)
AT_CATEGORY(890, "C00853", 2784, 3, minus)
AT_CATEGORY(891, "C00854", 2786, 4, minus)
AT_CATEGORY(892, "C00855", 2788, 5, minus)
AT_MAPPED_TOTAL(893, "C00856", 2790, 811, 289, 2, plus)
AT_MAPPED_TOTAL(894, "C00857", 2792, 811, 289, 6, plus)
AT_MAPPED_TOTAL(895, "C00858", 2794, 811, 289, 1, plus)
AT_MAPPED_TOTAL(896, "C00859", 2796, 811, 289, 3, plus)
AT_MAPPED_TOTAL(897, "C00860", 2798, 811, 289, 4, plus)
AT_MAPPED_TOTAL(898, "C00861", 2800, 811, 289, 5, plus)
AT_MAPPED_TOTAL(899, "C00862", 2802, 811, 289, 2, minus)
AT_MAPPED_TOTAL(900, "C00863", 2804, 811, 289, 6, minus)
AT_MAPPED_TOTAL(901, "C00864", 2806, 811, 289, 1, minus)
#undef AT_MAPPED_TOTAL
#undef AT_CATEGORY

constexpr frame::formula_step m00042_table[] = {
    frame::formula(2758, "s00877", &s00877, "C00840"), frame::formula(2760, "s00878", &s00878, "C00841"),
    frame::formula(2762, "s00879", &s00879, "C00842"), frame::formula(2764, "s00880", &s00880, "C00843"),
    frame::formula(2766, "s00881", &s00881, "C00844"), frame::formula(2768, "s00882", &s00882, "C00845"),
    frame::formula(2770, "s00883", &s00883, "C00846"), frame::formula(2772, "s00884", &s00884, "C00847"),
    frame::formula(2774, "s00885", &s00885, "C00848"), frame::formula(2776, "s00886", &s00886, "C00849"),
    frame::formula(2778, "s00887", &s00887, "C00850"), frame::formula(2780, "s00888", &s00888, "C00851"),
    frame::formula(2782, "s00889", &s00889, "C00852"), frame::formula(2784, "s00890", &s00890, "C00853"),
    frame::formula(2786, "s00891", &s00891, "C00854"), frame::formula(2788, "s00892", &s00892, "C00855"),
    frame::formula(2790, "s00893", &s00893, "C00856"), frame::formula(2792, "s00894", &s00894, "C00857"),
    frame::formula(2794, "s00895", &s00895, "C00858"), frame::formula(2796, "s00896", &s00896, "C00859"),
    frame::formula(2798, "s00897", &s00897, "C00860"), frame::formula(2800, "s00898", &s00898, "C00861"),
    frame::formula(2802, "s00899", &s00899, "C00862"), frame::formula(2804, "s00900", &s00900, "C00863"),
    frame::formula(2806, "s00901", &s00901, "C00864"),
};
// One row for each step of m00042_table, in the same order, giving the routine by name together
// with its identity and entry point. A formula is thus entered three times, in the macro line, the
// step and the row, and a change to one must be carried to the others. The csno follows the same N
// - 37 rule, so s00881 has 844. No row sets divisions, which keeps its default, as these formulas
// only multiply and add; the reciprocal rows of m00043 set it to 1.
constexpr frame::routine_info m00042_rows[] = {
    {.name = "s00877", .id = &s00877_id, .run = &s00877, .csno = 840},
    {.name = "s00878", .id = &s00878_id, .run = &s00878, .csno = 841},
    {.name = "s00879", .id = &s00879_id, .run = &s00879, .csno = 842},
    {.name = "s00880", .id = &s00880_id, .run = &s00880, .csno = 843},
    {.name = "s00881", .id = &s00881_id, .run = &s00881, .csno = 844},
    {.name = "s00882", .id = &s00882_id, .run = &s00882, .csno = 845},
    {.name = "s00883", .id = &s00883_id, .run = &s00883, .csno = 846},
    {.name = "s00884", .id = &s00884_id, .run = &s00884, .csno = 847},
    {.name = "s00885", .id = &s00885_id, .run = &s00885, .csno = 848},
    {.name = "s00886", .id = &s00886_id, .run = &s00886, .csno = 849},
    {.name = "s00887", .id = &s00887_id, .run = &s00887, .csno = 850},
    {.name = "s00888", .id = &s00888_id, .run = &s00888, .csno = 851},
    {.name = "s00889", .id = &s00889_id, .run = &s00889, .csno = 852},
    {.name = "s00890", .id = &s00890_id, .run = &s00890, .csno = 853},
    {.name = "s00891", .id = &s00891_id, .run = &s00891, .csno = 854},
    {.name = "s00892", .id = &s00892_id, .run = &s00892, .csno = 855},
    {.name = "s00893", .id = &s00893_id, .run = &s00893, .csno = 856},
    {.name = "s00894", .id = &s00894_id, .run = &s00894, .csno = 857},
    {.name = "s00895", .id = &s00895_id, .run = &s00895, .csno = 858},
    {.name = "s00896", .id = &s00896_id, .run = &s00896, .csno = 859},
    {.name = "s00897", .id = &s00897_id, .run = &s00897, .csno = 860},
    {.name = "s00898", .id = &s00898_id, .run = &s00898, .csno = 861},
    {.name = "s00899", .id = &s00899_id, .run = &s00899, .csno = 862},
    {.name = "s00900", .id = &s00900_id, .run = &s00900, .csno = 863},
    {.name = "s00901", .id = &s00901_id, .run = &s00901, .csno = 864},
};
}  // namespace

// Defined outside the unnamed namespace so that other source files can link to it, while the table
// and the routines stay private to this one. The steps are handed over in ascending order, from
// 2758 to 2806 in twos.
void m00042(frame::formula_context& ctx) { frame::run_formula_block(ctx, m00042_table); }

// Gives the routines one by one through the rows and as a whole through the block, so both ways
// lead to the same functions.
registry_part condensation_m00042() {
  // The array has static storage and so outlives the call: a result that refers to it instead of
  // copying it stays valid after the return. It holds a single entry, whose steps and run function
  // both rest on m00042_table.
  static constexpr frame::block_info blocks[] = {{.name = "m00042", .formula_steps = m00042_table, .run = &m00042}};
  // The order matters: routine rows first, then blocks.
  return {m00042_rows, blocks};
}

}  // namespace voskuv7_dv
