// The condensation blocks m00036 to m00043 against their tables: every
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
#include <string>
#include <vector>

#include "model/program/frame/model_tables.h"
#include "model/program/frame/observer.h"
#include "model/voskuv7-dv/routines.h"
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
    {"m00036", 727, 25}, {"m00037", 752, 25}, {"m00038", 777, 25}, {"m00039", 802, 25},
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
      EXPECT_EQ(r->rules, frame::evaluation::typed);
      // A refused divisor is an error of its own (code 2): no zero-divide
      // counts, no nbedz.
      const bool divides = std::find(std::begin(kDividing), std::end(kDividing), n) != std::end(kDividing);
      EXPECT_EQ(r->divisions, divides ? 1 : 0);
      EXPECT_EQ(r->id->prof.counts_kind, frame::counts::none);
    }
  }
  EXPECT_EQ(next, 925);  // the last statement computes C00887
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

}  // namespace
