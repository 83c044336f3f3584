// The hand-kept table of set statements agrees with what the program's
// code shows: sets, subsets and built-in sizes.
#include "model/voskuv7-dv/synth/set_table.h"
#include "model/voskuv7-dv/synth/synth_test_support.h"

#include <gtest/gtest.h>

#include "model/voskuv7-dv/routines.h"

namespace {

namespace sy = voskuv7_dv::synth;

const voskuv7_dv::synth::harvest& harvested() { return voskuv7_dv::synth::harvested_for_tests(); }

TEST(Voskuv7DvSetTable, TheRowsAgreeWithTheHarvest) {
  EXPECT_NO_THROW(sy::check_set_table(harvested(), voskuv7_dv::routines()));
}

// Names follow the rules: a union holds its parts in order, a difference
// what is left, a condition set the element its formula flags.
TEST(Voskuv7DvSetTable, ElementNamesFollowTheRules) {
  const auto names = sy::element_names({3, 4, 5});
  EXPECT_EQ(names.at(1), (std::vector<std::string>{"r1", "r2", "r3"}));
  EXPECT_EQ(names.at(2).size(), 4u);
  EXPECT_EQ(names.at(5).size(), 5u);
  EXPECT_EQ(names.at(4), (std::vector<std::string>{"c2", "c3", "c4"}));  // set 2 without set 3
  EXPECT_EQ(names.at(9), (std::vector<std::string>{"s6x1"}));
  EXPECT_EQ(names.at(10), (std::vector<std::string>{"s6x2"}));
  EXPECT_EQ(names.at(13), (std::vector<std::string>{"s6x1", "s6x2", "s6x3", "c1", "c2", "c3", "c4"}));
  EXPECT_EQ(names.at(19).size(), 6u);
  EXPECT_EQ(names.at(47).size(), 3u);
  EXPECT_EQ(sy::set_sizes({10, 10, 10}).at(28), 23);
}

// Every subset statement joins a little set to a big set that holds it;
// the maps the routines read are the harvested ones.
TEST(Voskuv7DvSetTable, SubsetsJoinSetsThatHoldThem) {
  const auto subsets = sy::subset_rows(harvested());
  ASSERT_EQ(subsets.size(), 93u);
  const auto names = sy::element_names({3, 3, 3});
  for (const auto& s : subsets) {
    ASSERT_NE(s.small, s.big) << s.number;
    for (const std::string& e : names.at(s.small)) {
      const auto& big = names.at(s.big);
      EXPECT_NE(std::find(big.begin(), big.end(), e), big.end()) << "subset " << s.number << " " << e;
    }
  }
  EXPECT_EQ(subsets[3].kind, 'f');  // ENDWM's flags
  EXPECT_EQ(subsets[37].small, 6);
  EXPECT_EQ(subsets[37].big, 28);
}

// A row that breaks a fact of the code stops the check naming it.
TEST(Voskuv7DvSetTable, AFailingFactStopsTheCheckNamingIt) {
  sy::harvest h = harvested();
  h.subset_maps[13] = {6, 2};
  try {
    sy::check_set_table(h, voskuv7_dv::routines());
    ADD_FAILURE() << "no stop";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "set table: subset 13 is read as set 6 in set 2");
  }
  h = harvested();
  h.built_in_sizes[20] = 3;
  try {
    sy::check_set_table(h, voskuv7_dv::routines());
    ADD_FAILURE() << "no stop";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "set table: row 20 has 2 elements; the program has 3 built in");
  }
}

}  // namespace
