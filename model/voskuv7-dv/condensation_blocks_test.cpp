// The condensation blocks against their tables: every routine's numbers,
// texts and evaluation rules found through the block tables, and a block
// run with its do flags, echo lines and memory control.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

std::string five(const char* head, int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%05d", head, n);
  return buf;
}

// The blocks of the condensation formulas that this program runs, in pass
// order, with the routine number of each block's first statement.
struct condensation_block {
  const char* name;
  int first;
};
constexpr condensation_block kBlocks[] = {
    {"m00021", 352},
    {"m00022", 377},
    {"m00023", 402},
    {"m00024", 427},
    {"m00025", 452},
    {"m00026", 477},
    {"m00027", 502},
    {"m00028", 527},
    {"m00029", 552},
    {"m00030", 577},
    {"m00031", 602},
    {"m00032", 627},
    {"m00033", 652},
    {"m00034", 677},
};

// One routine of a block, checked against the numbering of the condensation
// formulas: routine N computes C(N-37) as statement 2N+1004, under the
// rules of its group (typed up to s00526, binary64 sums from s00527 on).
void expect_condensation_routine(const frame::model_routines& m, int n) {
  SCOPED_TRACE(five("s", n));
  const frame::routine_info* r = frame::find_routine(m, five("s", n));
  ASSERT_NE(r, nullptr);
  const std::string coef = five("C", n - 37);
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
  EXPECT_EQ(r->rules, n <= 526 ? frame::evaluation::typed : frame::evaluation::binary64_sums);
  // Only C00434 and C00597 divide, refusing every zero divisor.
  const bool divides = n == 471 || n == 634;
  EXPECT_EQ(r->divisions, divides ? 1 : 0);
  EXPECT_EQ(r->id->prof.counts_kind, frame::counts::none);
}

TEST(CondensationBlocks, EveryStatementFollowsTheNumberingOfTheTables) {
  const auto& m = voskuv7_dv::routines();
  for (const auto& b : kBlocks) {
    SCOPED_TRACE(b.name);
    const frame::block_info* blk = frame::find_block(m, b.name);
    ASSERT_NE(blk, nullptr);
    EXPECT_EQ(blk->fam(), frame::family::formula);
    ASSERT_EQ(blk->formula_steps.size(), 25u);
    for (int s = 0; s < 25; ++s) {
      const frame::formula_step& st = blk->formula_steps[static_cast<std::size_t>(s)];
      const int n = b.first + s;
      EXPECT_EQ(st.kind, frame::step_kind::routine);
      EXPECT_EQ(st.number, 2 * n + 1004);  // even, ascending two apart
      EXPECT_EQ(st.name, five("s", n));
      EXPECT_EQ(st.object, five("C", n - 37));
      EXPECT_EQ(st.echo, frame::echo_kind::formula);
      EXPECT_EQ(st.when, frame::pass_condition::always);
      const frame::routine_info* r = frame::find_routine(m, st.name);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(st.routine, r->run.formula);
      expect_condensation_routine(m, n);
    }
  }
  // Consecutive blocks continue the numbering without a gap.
  for (std::size_t k = 1; k < std::size(kBlocks); ++k) EXPECT_EQ(kBlocks[k].first, kBlocks[k - 1].first + 25);
}

// The 25 formulas after block m00034 have no block here (the next block
// runs them) but are found by name with the same numbering.
TEST(CondensationBlocks, TheFormulasAfterTheLastBlockFollowTheNumberingToo) {
  const auto& m = voskuv7_dv::routines();
  for (int n = 702; n <= 726; ++n) expect_condensation_routine(m, n);
}

// ---- a block run ----

std::vector<std::string> calls;

struct listener : frame::observer {
  void calling(std::string_view name) override { calls.push_back("call " + std::string(name)); }
  void step_skipped(std::string_view name, char why) override {
    calls.push_back("skip " + std::string(name) + " " + why);
  }
  bool memory_control(std::int32_t igno, bool before) override {
    calls.push_back((before ? "mem< " : "mem> ") + std::to_string(igno));
    return true;
  }
};

std::map<std::int32_t, std::vector<float>> stored;
float* stored_coefficient(std::int32_t csno) {
  auto& v = stored[csno];
  if (v.empty()) v.assign(64, 7.0f);
  return v.data();
}

class CondensationBlockRun : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  listener seen;
  frame::array_table saved = frame::arrays;
  void SetUp() override {
    calls.clear();
    stored.clear();
    fvinc1::reset_settings();
    frame::tables::reset();
    static constexpr std::int32_t sizes[] = {1, 1, 0, 0, 1, 2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1};
    frame::tables::sets(sizes, 60);
    frame::tables::subset(4, {2});
    frame::tables::subset(34, {1});
    frame::tables::subset(36, {2});
    frame::arrays.coefficient = &stored_coefficient;
    frame::seam::current = &seen;
  }
  void TearDown() override {
    frame::seam::current = nullptr;
    frame::arrays = saved;
    frame::tables::reset();
    fvinc1::reset_settings();
  }
};

TEST_F(CondensationBlockRun, AnOffFlagSkipsItsStatementAndTheOddNumbersNeverMatter) {
  for (int ig = 1707; ig <= 1757; ig += 2) frame::tables::statement_flag(ig, 'n');
  frame::tables::statement_flag(1712, 'n');
  frame::tables::statement_flag(1714, 'x');  // runs, no echo line
  fvinc1::echo1 = true;
  frame::formula_context ctx(errmes);
  voskuv7_dv::m00021(ctx);
  // 1712 (s00354, C00317) has no memory control and no call; 1710 and 1714 run.
  std::vector<std::string> expected;
  for (int n = 352; n <= 376; ++n) {
    if (n == 354) {
      expected.push_back("skip s00354 d");
      continue;
    }
    const std::string ig = std::to_string(2 * n + 1004);
    expected.insert(expected.end(), {"mem< " + ig, "call " + five("s", n), "mem> " + ig});
  }
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(stored.count(317), 0u);  // never touched
  EXPECT_NE(stored[316], std::vector<float>(64, 7.0f));
  std::vector<std::string> echoes;
  for (int n = 352; n <= 376; ++n) {
    if (n != 354 && n != 355) echoes.push_back("  Formula for '" + five("C", n - 37) + "'");
  }
  EXPECT_EQ(run.out_lines(), echoes);
  // Without the echo switch nothing is written and the same statements run.
  calls.clear();
  run.clear();
  fvinc1::echo1 = false;
  voskuv7_dv::m00021(ctx);
  EXPECT_EQ(calls, expected);
  EXPECT_THAT(run.out_lines(), ElementsAre());
}

}  // namespace
