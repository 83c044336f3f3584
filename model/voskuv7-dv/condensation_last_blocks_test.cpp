// The condensation blocks m00035 to m00043 against their tables: every
// routine found through the block tables with its numbers, texts, rules and
// divisions, and a block run with its do flags, echo lines, memory control
// and the running totals that later statements read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "model/program/frame/model_tables.h"
#include "model/program/frame/observer.h"
#include "model/program/runner/runner.h"
#include "model/program/storage/storage_engine.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/storage_layout.h"
#include "solver/base/test_support.h"
#include "solver/model/fvinc1_settings.h"

namespace {

using ::testing::ElementsAre;

std::string numbered(const char* head, int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%05d", head, n);
  return buf;
}

// The blocks in pass order: the routine number of the first statement and
// the number of statements.
struct last_block {
  const char* name;
  int first;
  int statements;
};
constexpr last_block kLastBlocks[] = {
    {"m00035", 702, 25}, {"m00036", 727, 25}, {"m00037", 752, 25}, {"m00038", 777, 25}, {"m00039", 802, 25},
    {"m00040", 827, 25}, {"m00041", 852, 25}, {"m00042", 877, 25}, {"m00043", 902, 23},
};

// The sixteen reciprocals of model totals; no other routine of these blocks divides.
constexpr int kDividing[] = {804, 839, 840, 841, 842, 843, 844, 845, 846, 847, 848, 849, 850, 922, 923, 924};

TEST(CondensationLastBlocks, EveryStatementFollowsTheNumberingOfTheTables) {
  const auto& m = voskuv7_dv::routines();
  int next = kLastBlocks[0].first;
  for (const auto& b : kLastBlocks) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(b.first, next);  // each block continues where the one before ended
    next = b.first + b.statements;
    const frame::block_info* blk = frame::find_block(m, b.name);
    ASSERT_NE(blk, nullptr);
    EXPECT_EQ(blk->fam(), frame::family::formula);
    ASSERT_EQ(blk->formula_steps.size(), static_cast<std::size_t>(b.statements));
    for (int s = 0; s < b.statements; ++s) {
      const frame::formula_step& st = blk->formula_steps[static_cast<std::size_t>(s)];
      const int n = b.first + s;
      const std::string coef = numbered("C", n - 37);
      SCOPED_TRACE(numbered("s", n));
      EXPECT_EQ(st.kind, frame::step_kind::routine);
      EXPECT_EQ(st.number, 2 * n + 1004);
      EXPECT_EQ(st.name, numbered("s", n));
      EXPECT_EQ(st.object, coef);
      EXPECT_EQ(st.echo, frame::echo_kind::formula);
      EXPECT_EQ(st.when, frame::pass_condition::always);
      EXPECT_FALSE(st.sets_zdz || st.sets_ndz);
      const frame::routine_info* r = frame::find_routine(m, st.name);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(st.routine, r->run.formula);
      EXPECT_EQ(r->csno, n - 37);
      EXPECT_EQ(r->id->igno, 2 * n + 1004);
      EXPECT_EQ(r->id->actno1, n);
      EXPECT_EQ(r->id->actno2, 0);
      EXPECT_EQ(r->fam(), frame::family::formula);
      EXPECT_EQ(r->id->prof.gate_kind, frame::gate::statement_flag);
      EXPECT_EQ(std::string(r->id->prof.igtp), "fm");
      EXPECT_EQ(std::string(r->id->prof.timing), "fm");
      EXPECT_EQ(r->id->callinfo.view(), "Coef formula " + coef);
      EXPECT_EQ(r->id->action.view(), "formula for coefficient \"" + coef + "\"");
      EXPECT_EQ(r->id->place.view(), "introduced during condensation");
      EXPECT_EQ(r->id->before.view(), " before calculating formula for coefficient \"" + coef + "\"");
      EXPECT_EQ(r->id->during.view(), " while calculating formula for coefficient \"" + coef + "\"");
      // s00702 to s00726 belong to the formulas of blocks m00028 to m00034
      // and to their rules.
      EXPECT_EQ(r->rules, n >= 727 ? frame::evaluation::typed : frame::evaluation::binary64_sums);
      // A refused divisor is an error of its own (code 2): no zero-divide
      // counts, no nbedz.
      const bool divides = std::find(std::begin(kDividing), std::end(kDividing), n) != std::end(kDividing);
      EXPECT_EQ(r->divisions, divides ? 1 : 0);
      EXPECT_EQ(r->id->prof.counts_kind, frame::counts::none);
    }
  }
  EXPECT_EQ(next, 925);  // the last statement computes C00887
}

// ---- every routine on the arrays of its statement alone ----

// The coefficients each formula reads, by routine. In a run the memory
// service makes a statement's arrays available and no others: a routine
// that viewed another array would stop the run for want of storage.
struct statement_arrays {
  int routine;
  std::vector<int> inputs;
};
const statement_arrays kStatementArrays[] = {
    {727, {325, 326}},
    {728, {325, 326}},
    {729, {333}},
    {730, {334}},
    {731, {333, 334}},
    {732, {333, 334}},
    {733, {333, 334}},
    {734, {333, 334}},
    {735, {333, 334}},
    {736, {333, 334}},
    {737, {333, 334}},
    {738, {333, 334}},
    {739, {343}},
    {740, {344}},
    {741, {31, 198}},
    {742, {31, 198, 343, 344}},
    {743, {31, 198, 343, 344}},
    {744, {31, 198, 343, 344}},
    {745, {31, 198, 343, 344}},
    {746, {31, 198, 343, 344}},
    {747, {31, 198, 343, 344}},
    {748, {31, 198, 343, 344}},
    {749, {31, 198, 343, 344}},
    {750, {343, 344}},
    {751, {343, 344}},
    {752, {343, 344}},
    {753, {343, 344}},
    {754, {343, 344}},
    {755, {343, 344}},
    {756, {343, 344}},
    {757, {343, 344}},
    {758, {360}},
    {759, {361}},
    {760, {360, 361}},
    {761, {360, 361}},
    {762, {360, 361}},
    {763, {360, 361}},
    {764, {360, 361}},
    {765, {360, 361}},
    {766, {360, 361}},
    {767, {360, 361}},
    {768, {52, 476}},
    {769, {52, 198, 477}},
    {770, {52, 198, 479}},
    {771, {72, 80, 315, 316}},
    {772, {72, 315, 316, 666, 674}},
    {773, {72, 80, 315, 316}},
    {774, {72, 315, 316, 668, 676}},
    {775, {72, 315, 316, 670, 678}},
    {776, {72, 80, 323, 324}},
    {777, {72, 323, 324, 666, 685}},
    {778, {72, 323, 324, 668, 688}},
    {779, {72, 323, 324, 670, 691}},
    {780, {72, 80, 331, 332}},
    {781, {72, 331, 332, 666, 695}},
    {782, {72, 331, 332, 668, 698}},
    {783, {72, 331, 332, 670, 701}},
    {784, {72, 80, 341, 342, 704}},
    {785, {72, 341, 342, 666, 706}},
    {786, {72, 341, 342, 668, 709}},
    {787, {72, 341, 342, 670, 712}},
    {788, {72, 80, 341, 342}},
    {789, {72, 341, 342, 666, 714}},
    {790, {72, 341, 342, 668, 717}},
    {791, {72, 341, 342, 670, 720}},
    {792, {72, 80, 358, 359}},
    {793, {72, 358, 359, 666, 724}},
    {794, {72, 358, 359, 668, 727}},
    {795, {72, 358, 359, 670, 730}},
    {796, {188, 190}},
    {797, {188, 190}},
    {798, {72, 112}},
    {799, {72, 133}},
    {800, {72, 416}},
    {801, {31, 72}},
    {802, {31, 72}},
    {803, {72, 340, 421}},
    {804, {158}},
    {805, {30, 158, 767}},
    {806, {158, 524, 767}},
    {807, {158, 525, 767}},
    {808, {158, 526, 767}},
    {809, {27, 116, 158, 375, 767}},
    {810, {27, 116, 158, 767}},
    {811, {27, 158, 767}},
    {812, {27, 158, 767}},
    {813, {158, 524, 767}},
    {814, {158, 525, 767}},
    {815, {158, 526, 767}},
    {816, {27, 116, 158, 375, 767}},
    {817, {27, 116, 158, 767}},
    {818, {160, 530, 597}},
    {819, {160, 531, 597}},
    {820, {28, 116, 160, 375, 597}},
    {821, {160, 532, 597}},
    {822, {28, 116, 131, 160, 597}},
    {823, {160, 530, 597}},
    {824, {160, 531, 597}},
    {825, {160, 532, 597}},
    {826, {28, 116, 160, 375, 597}},
    {827, {28, 116, 131, 160, 597}},
    {828, {30, 158, 767}},
    {829, {160, 472, 597}},
    {830, {160, 473, 597}},
    {831, {28, 160, 375, 597}},
    {832, {160, 474, 597}},
    {833, {28, 131, 160, 597}},
    {834, {160, 472, 597}},
    {835, {160, 473, 597}},
    {836, {160, 474, 597}},
    {837, {28, 160, 375, 597}},
    {838, {178, 180}},
    {839, {296}},
    {840, {297}},
    {841, {632}},
    {842, {595}},
    {843, {296}},
    {844, {297}},
    {845, {288}},
    {846, {289}},
    {847, {288}},
    {848, {289}},
    {849, {155}},
    {850, {156}},
    {851, {288, 808}},
    {852, {288, 808}},
    {853, {288, 808}},
    {854, {288, 808}},
    {855, {288, 808}},
    {856, {288, 808}},
    {857, {288, 808}},
    {858, {288, 808}},
    {859, {288, 808}},
    {860, {288, 808}},
    {861, {288, 808}},
    {862, {288, 808}},
    {863, {295}},
    {864, {295}},
    {865, {295}},
    {866, {295}},
    {867, {295}},
    {868, {295}},
    {869, {288, 810}},
    {870, {288, 810}},
    {871, {288, 810}},
    {872, {288, 810}},
    {873, {288, 810}},
    {874, {288, 810}},
    {875, {288, 810}},
    {876, {288, 810}},
    {877, {288, 810}},
    {878, {288, 810}},
    {879, {288, 810}},
    {880, {288, 810}},
    {881, {289, 809}},
    {882, {289, 809}},
    {883, {289, 809}},
    {884, {289, 809}},
    {885, {289, 809}},
    {886, {289, 809}},
    {887, {289, 809}},
    {888, {289, 809}},
    {889, {289, 809}},
    {890, {289, 809}},
    {891, {289, 809}},
    {892, {289, 809}},
    {893, {289, 811}},
    {894, {289, 811}},
    {895, {289, 811}},
    {896, {289, 811}},
    {897, {289, 811}},
    {898, {289, 811}},
    {899, {289, 811}},
    {900, {289, 811}},
    {901, {289, 811}},
    {902, {289, 811}},
    {903, {289, 811}},
    {904, {289, 811}},
    {905, {81, 112}},
    {906, {81, 133}},
    {907, {55, 56, 81}},
    {908, {55, 56, 81}},
    {909, {55, 56, 81}},
    {910, {55, 56, 81, 198}},
    {911, {55, 56, 81, 198}},
    {912, {55, 56, 81, 198}},
    {913, {49, 50, 107}},
    {914, {49, 50, 107, 198, 875}},
    {915, {49, 50, 107, 198}},
    {916, {46, 47, 109}},
    {917, {46, 47, 109, 198, 877}},
    {918, {46, 47, 109, 198}},
    {919, {52, 53, 110}},
    {920, {52, 53, 110, 198, 880}},
    {921, {52, 53, 110, 198}},
    {922, {31}},
    {923, {29}},
    {924, {66}},
};

// A case in which every set has one element (set 19 its six categories,
// set 20 its two sources), every subset maps to position 1, and the given
// coefficients hold 1.0 (no total is zero).
std::string one_element_case(const statement_arrays& s) {
  std::string c = "fxcase 1\nroutine " + numbered("s", s.routine) + "\n";
  std::map<int, int> sizes;
  for (int set = 1; set <= 60; ++set) sizes[set] = 1;
  sizes[19] = 6;
  sizes[20] = 2;
  for (const auto& [set, n] : sizes) c += "set " + std::to_string(set) + " " + std::to_string(n) + "\n";
  for (const auto& [ssno, small, big] : {std::tuple{1, 3, 2},
                                         {13, 6, 13},
                                         {14, 2, 13},
                                         {22, 14, 6},
                                         {25, 15, 6},
                                         {34, 17, 6},
                                         {35, 17, 13},
                                         {36, 18, 6},
                                         {93, 47, 19}}) {
    c += "subset " + std::to_string(ssno) + " " + std::to_string(small) + " " + std::to_string(big) + " : 1\n";
  }
  std::vector<int> arrays = s.inputs;
  arrays.push_back(s.routine - 37);
  for (int n : arrays) {
    const model_program::shape* shape = nullptr;
    for (const auto& row : voskuv7_dv::storage_layout().coefficient_rows) {
      if (std::find(row.numbers.begin(), row.numbers.end(), n) != row.numbers.end()) shape = &row.s;
    }
    if (shape == nullptr) return "no layout for " + std::to_string(n);
    std::string dims;
    int elements = 1;
    for (const auto& e : shape->dims) {
      const int x = e.set != 0 ? sizes[e.set] : e.fixed;
      dims += " " + std::to_string(x);
      elements *= x;
    }
    c += "array " + numbered("c", n) + " r " + std::to_string(shape->rank()) + dims + " :";
    for (int k = 0; k < elements; ++k) c += n == s.routine - 37 ? " 00000000" : " 3f800000";
    c += "\n";
  }
  return c;
}

TEST(CondensationLastBlocks, EveryRoutineRunsOnTheArraysOfItsStatement) {
  kx_testing::fresh_run run;
  ASSERT_EQ(std::size(kStatementArrays), 198u);
  for (const statement_arrays& s : kStatementArrays) {
    const std::string name = numbered("s", s.routine);
    std::istringstream in(one_element_case(s));
    const auto lines = runner::run_case(runner::read_case(in), voskuv7_dv::routines());
    model_program::storage::reset_state();
    frame::tables::reset();
    ASSERT_GE(lines.size(), 3u) << name;
    EXPECT_EQ(lines[1], "routine " + name + " ier 0 nzdz 0 nndz 0");
    EXPECT_EQ(lines.back().rfind("array " + numbered("c", s.routine - 37) + " r ", 0), 0u) << name;
    for (const auto& l : lines) EXPECT_NE(l.rfind("stop", 0), 0u) << name << ": " << l;
  }
}

// ---- a block run ----

std::vector<std::string> seen_calls;

struct call_listener : frame::observer {
  void calling(std::string_view name) override { seen_calls.push_back("call " + std::string(name)); }
  void step_skipped(std::string_view name, char why) override {
    seen_calls.push_back("skip " + std::string(name) + " " + why);
  }
  bool memory_control(std::int32_t igno, bool before) override {
    seen_calls.push_back((before ? "mem< " : "mem> ") + std::to_string(igno));
    return true;
  }
};

std::uint32_t bits(float x) { return std::bit_cast<std::uint32_t>(x); }

// Every coefficient a test does not set holds 64 elements of 7.0.
std::map<std::int32_t, std::vector<float>> held;
float* held_coefficient(std::int32_t csno) {
  auto& v = held[csno];
  if (v.empty()) v.assign(64, 7.0f);
  return v.data();
}

class CondensationLastBlockRun : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  call_listener listener;
  frame::array_table saved = frame::arrays;
  void SetUp() override {
    seen_calls.clear();
    held.clear();
    fvinc1::reset_settings();
    frame::tables::reset();
    // Set 2 empty, so every tax-base sum of m00043 is +0; set 1, 5, 13, 17
    // and 47 of one element, set 19 of two.
    std::vector<std::int32_t> sizes(60, 0);
    for (int s : {1, 5, 13, 17, 47}) sizes[static_cast<std::size_t>(s - 1)] = 1;
    sizes[18] = 2;
    frame::tables::sets(sizes, 60);
    frame::tables::subset(35, {1});
    frame::tables::subset(93, {2});
    frame::arrays.coefficient = &held_coefficient;
    frame::seam::current = &listener;
  }
  void TearDown() override {
    frame::seam::current = nullptr;
    frame::arrays = saved;
    frame::tables::reset();
    fvinc1::reset_settings();
  }
};

// Statement 2828 off: C00875 keeps the value of an earlier pass (7.0) and
// the running totals C00877, C00880 and C00883 carry it on; with 2828 on
// the (empty) sum of C00875 is +0 and so are the totals after it.
TEST_F(CondensationLastBlockRun, AnOffStatementLeavesItsTotalToTheStatementsAfterIt) {
  frame::tables::statement_flag(2828, 'n');
  frame::tables::statement_flag(2830, 'x');  // runs, without an echo line
  fvinc1::echo1 = true;
  frame::formula_context ctx(errmes);
  voskuv7_dv::m00043(ctx);
  std::vector<std::string> expected, echoes;
  for (int n = 902; n <= 924; ++n) {
    if (n == 912) {
      expected.push_back("skip s00912 d");
      continue;
    }
    const std::string ig = std::to_string(2 * n + 1004);
    expected.insert(expected.end(), {"mem< " + ig, "call " + numbered("s", n), "mem> " + ig});
    if (n != 913) echoes.push_back("  Formula for '" + numbered("C", n - 37) + "'");
  }
  EXPECT_EQ(seen_calls, expected);
  EXPECT_EQ(run.out_lines(), echoes);
  EXPECT_EQ(held[875][0], 7.0f);
  for (int c : {877, 880, 883}) EXPECT_EQ(held[c][0], 7.0f) << c;
  for (int c : {876, 878, 879, 881, 882, 884}) EXPECT_EQ(bits(held[c][0]), 0u) << c;  // +0

  frame::tables::statement_flag(2828, 'y');
  fvinc1::echo1 = false;
  run.clear();
  voskuv7_dv::m00043(ctx);
  for (int c : {875, 877, 880, 883}) EXPECT_EQ(bits(held[c][0]), 0u) << c;
  EXPECT_THAT(run.out_lines(), ElementsAre());
}

// m00035 runs s00702 to s00726 in statement order; with 2410 off, C00666
// is never touched and keeps what an earlier pass stored (every set empty
// here, so the routines that run write nothing either).
TEST_F(CondensationLastBlockRun, M00035RunsTheFormulasOfC00665ToC00689) {
  frame::tables::reset();
  const std::vector<std::int32_t> none(60, 0);
  frame::tables::sets(none, 60);
  frame::tables::statement_flag(2410, 'n');
  frame::formula_context ctx(errmes);
  voskuv7_dv::m00035(ctx);
  std::vector<std::string> expected;
  for (int n = 702; n <= 726; ++n) {
    if (n == 703) {
      expected.push_back("skip s00703 d");
      continue;
    }
    const std::string ig = std::to_string(2 * n + 1004);
    expected.insert(expected.end(), {"mem< " + ig, "call " + numbered("s", n), "mem> " + ig});
  }
  EXPECT_EQ(seen_calls, expected);
  EXPECT_EQ(held.count(666), 0u);
}

}  // namespace
