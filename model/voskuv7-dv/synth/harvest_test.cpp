// The harvest of voskuv7-dv's formula phase: what the database must supply
// follows from the routines' own look-ups.
#include "model/voskuv7-dv/synth/harvest.h"
#include "model/voskuv7-dv/synth/synth_test_support.h"

#include <gtest/gtest.h>

#include <set>

#include "model/program/storage/storage_layout.h"
#include "model/voskuv7-dv/routines.h"

namespace {

const voskuv7_dv::synth::harvest& harvested() { return voskuv7_dv::synth::harvested_for_tests(); }

// The coefficients used before any routine makes them are the model's data:
// its flows, parameters and elasticities, each read before its first use.
TEST(Voskuv7DvHarvest, TheReadCoefficientsAreThoseTheBlocksUseBeforeMakingThem) {
  std::vector<std::int32_t> expected;
  for (std::int32_t n = 1; n <= 30; ++n) expected.push_back(n);
  for (std::int32_t n : {69, 71, 72, 74, 77, 93, 101, 119, 146, 303}) expected.push_back(n);
  // Used first by an assertion (c00082 by s00056, c00108 by s00083, c00116
  // by s00091, c00128 by s00104, c00144 by s00121, c00301 and c00302 by
  // s00332 and s00333), or by submatrix routines only (c00153): no routine
  // makes them either.
  for (std::int32_t n : {82, 108, 116, 128, 144, 153, 301, 302}) expected.push_back(n);
  std::sort(expected.begin(), expected.end());
  std::vector<std::int32_t> got = harvested().read_before_made;
  std::sort(got.begin(), got.end());
  const auto text = [](const std::vector<std::int32_t>& v) {
    std::string t;
    for (std::int32_t n : v) t += " " + std::to_string(n);
    return t;
  };
  EXPECT_EQ(text(got), text(expected));
}

// The sets the program has built in, with their sizes, follow from the
// routines that index a fixed extent by its set.
TEST(Voskuv7DvHarvest, BuiltInSetSizesComeFromTheRoutinesLookUps) {
  const std::map<std::int32_t, std::int32_t> expected = {{8, 3},  {19, 6}, {20, 2}, {21, 8}, {22, 7}, {32, 3},
                                                         {33, 4}, {34, 4}, {48, 9}, {49, 6}, {50, 3}, {51, 3}};
  EXPECT_EQ(harvested().built_in_sizes, expected);
}

// Names, allocations and maps come with the routines and their tables.
TEST(Voskuv7DvHarvest, NamesAllocationsAndSubsetMapsComeFromTheCode) {
  const auto& h = harvested();
  EXPECT_EQ(voskuv7_dv::synth::coefficient_name(h, 31), "VFP");  // s00004 and s00005
  EXPECT_EQ(voskuv7_dv::synth::coefficient_name(h, 34), "MAKEBACT");
  EXPECT_EQ(voskuv7_dv::synth::coefficient_name(h, 315), "C00315");  // the first condensation formula
  EXPECT_EQ(voskuv7_dv::synth::coefficient_name(h, 2), "C2");        // read, named by no formula
  // m00001 allocates c00273 first; m00019 allocates MACROSUM, TRADESUM and PRODSUM.
  ASSERT_FALSE(h.post_simulation_allocations.empty());
  EXPECT_EQ(h.post_simulation_allocations.front(), 273);
  for (std::int32_t csno : {312, 313, 314}) {
    EXPECT_EQ(std::count(h.post_simulation_allocations.begin(), h.post_simulation_allocations.end(), csno), 1)
        << csno;
  }
  // Every map joins two sets the layout or the built-in sizes know.
  ASSERT_FALSE(h.subset_maps.empty());
  for (const auto& [ssno, m] : h.subset_maps) {
    EXPECT_GT(m.small, 0) << ssno;
    EXPECT_GT(m.big, 0) << ssno;
    EXPECT_NE(m.small, m.big) << ssno;
  }
}

// Sets and subsets are numbered by their statements: 51 set and 93 subset
// statements, and each subset a routine reads joins a set of the run of
// set statements just before it to another set (ENDWM, set 9, is made by
// statement 22 from the flags of its set formula at the place of subset 4;
// sets 45 and 46 are followed by subsets 90 and 91).
TEST(Voskuv7DvHarvest, SubsetsJoinTheSetMadeJustBeforeThem) {
  const auto& h = harvested();
  EXPECT_EQ(h.set_statements.size(), 51u);
  EXPECT_EQ(h.subset_statements.size(), 93u);
  EXPECT_EQ(h.set_statements[8], 22);
  EXPECT_EQ(h.subset_statements[3], 24);
  EXPECT_EQ((h.subset_maps.at(4)), (voskuv7_dv::synth::harvest::subset_map{9, 6}));
  EXPECT_EQ(voskuv7_dv::synth::sets_made_before_subset(h, 1), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(voskuv7_dv::synth::sets_made_before_subset(h, 91), (std::vector<std::int32_t>{45, 46}));
  for (const auto& [ssno, m] : h.subset_maps) {
    const auto before = voskuv7_dv::synth::sets_made_before_subset(h, ssno);
    const auto in = [&](std::int32_t set) { return std::find(before.begin(), before.end(), set) != before.end(); };
    EXPECT_TRUE(in(m.small) || in(m.big)) << "subset " << ssno;
  }
}

// Each read coefficient gets a read statement of its own before its first
// use; the statements left over write what was made just before them.
TEST(Voskuv7DvHarvest, EveryReadCoefficientHasAReadStatementBeforeItsFirstUse) {
  const auto& h = harvested();
  const auto statements = voskuv7_dv::synth::data_statements(h);
  std::map<std::int32_t, std::size_t> place;  // statement number -> place in the steps
  for (std::size_t k = 0; k < h.steps.size(); ++k) {
    if (h.steps[k].kind == frame::step_kind::read_write_display) place[h.steps[k].number] = k;
  }
  ASSERT_EQ(statements.size(), place.size());
  std::set<std::int32_t> read;
  std::set<std::string> headers;
  for (const auto& d : statements) {
    if (d.action != 'r') continue;
    read.insert(d.csno);
    EXPECT_TRUE(headers.insert(d.header).second) << d.header;
    EXPECT_EQ(d.header.size(), 4u);
    EXPECT_LT(place.at(d.igno), h.first_use.at(d.csno)) << d.csno;
  }
  EXPECT_EQ(read, std::set<std::int32_t>(h.read_before_made.begin(), h.read_before_made.end()));
  // c00002, which the assertion of m00001 checks first, is over sets 6 and
  // 8: it is read by statement 20, the first after their statements (15
  // and 18); statement 6, before any set, reads a single value.
  const auto c2 = std::find_if(statements.begin(), statements.end(), [](const auto& d) { return d.csno == 2; });
  ASSERT_NE(c2, statements.end());
  EXPECT_EQ(*c2, (voskuv7_dv::synth::data_statement{20, 'r', 2, "C002"}));
  EXPECT_EQ(statements.front().igno, 6);
  EXPECT_EQ(statements.front().action, 'r');
  for (const auto& d : statements) {
    if (d.action == 'w') {
      EXPECT_NE(d.csno, 0) << d.igno;
    }
  }
}

// The rule on a small phase of its own: a read takes the earliest free
// statement, a later statement writes what was made last, and a use before
// every free statement stops naming the coefficient.
TEST(Voskuv7DvHarvest, DataStatementsFollowTheOrderOfFirstUse) {
  using voskuv7_dv::synth::data_statement;
  using voskuv7_dv::synth::step;
  const auto rwd = [](std::int32_t igno) { return step{"m1", frame::step_kind::read_write_display, igno}; };
  const auto formula = [](std::int32_t csno) { return step{"m1", frame::step_kind::routine, 0, "s1", csno}; };
  voskuv7_dv::synth::harvest h;
  h.steps = {rwd(10), rwd(11), formula(7), rwd(12), formula(8), rwd(13)};
  h.read_before_made = {5, 3};
  h.first_use = {{5, 2}, {3, 4}};
  EXPECT_EQ(voskuv7_dv::synth::data_statements(h),
            (std::vector<data_statement>{{10, 'r', 5, "C005"}, {11, 'r', 3, "C003"}, {12, 'w', 7, ""},
                                         {13, 'w', 8, ""}}));
  // c00004, first used by the second formula, finds only statement 12 before it.
  h.read_before_made = {5, 3, 4};
  h.first_use[4] = 4;
  EXPECT_EQ(voskuv7_dv::synth::data_statements(h)[2], (data_statement{12, 'r', 4, "C004"}));
  // All three first used by the first formula: two statements come before it.
  h.first_use = {{5, 2}, {3, 2}, {4, 2}};
  try {
    voskuv7_dv::synth::data_statements(h);
    ADD_FAILURE() << "no stop";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "no read statement is left before the first use of c4");
  }
}

// Every routine of m00001 to m00043 ran and told what it looks up; each
// look-up is indexed as the layout lays the array out.
TEST(Voskuv7DvHarvest, EveryRoutineOfThePhaseRanAndItsLookUpsFitTheLayout) {
  const auto& h = harvested();
  const model_program::layout& l = *voskuv7_dv::routines().storage;
  std::set<std::string> blocks;
  std::size_t routines = 0;
  for (const auto& s : h.steps) {
    blocks.insert(s.block);
    if (s.kind != frame::step_kind::routine) continue;
    ++routines;
    SCOPED_TRACE(s.routine);
    EXPECT_FALSE(s.lookups.empty());
    for (const auto& look : s.lookups) {
      const model_program::shape_row* row = voskuv7_dv::synth::layout_row(l, look.kind, look.number);
      ASSERT_NE(row, nullptr) << look.kind << look.number;
      EXPECT_EQ(row->s.type == model_program::element::int4, look.kind == 'i') << look.number;
      // A single value is laid out as one fixed extent of 1 and looked up with no sets.
      const bool single = row->s.rank() == 1 && row->s.dims[0].set == 0 && row->s.dims[0].fixed == 1;
      if (single && look.sets.empty()) continue;
      ASSERT_EQ(look.sets.size(), row->s.dims.size()) << look.number;
      for (std::size_t d = 0; d < look.sets.size(); ++d) {
        const auto& e = row->s.dims[d];
        if (e.set > 0) {
          EXPECT_EQ(look.sets[d], e.set) << look.number << " dimension " << d + 1;
        } else if (look.sets[d] > 0) {
          EXPECT_EQ(h.built_in_sizes.at(look.sets[d]), e.fixed) << look.number << " dimension " << d + 1;
        } else {
          EXPECT_EQ(look.sets[d], -e.fixed) << look.number << " dimension " << d + 1;
        }
      }
    }
  }
  EXPECT_EQ(blocks.size(), 43u);
  EXPECT_GT(routines, 700u);
}

}  // namespace
