/*
 * Checks the header set information against three small set tables. The fixture owns inputs and
 * outputs, fill() passes them to kxreinf, and the tests read the outputs afterwards.
 */
#include "solver/steps/kxreinf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

using ::testing::ElementsAre;
using kx_testing::exit_code_of;

// Sets 1 REG (3, names from 1), 2 COM (2, names from 4), 3 IND (4, unknown).
class KxreinfTest : public ::testing::Test {
 protected:
  KxreinfTest() : names_(3), status_(3), hanames_(15), hastatus_(15) {
    names_(1) = "REG";
    names_(2) = "COM";
    names_(3) = "IND";
    status_(1) = "k";
    status_(2) = "k";
    status_(3) = "u";
  }
  // The start and the number of sets choose the object; capacity says how many output entries are
  // written. The integer outputs are not initialised, so a test may read them only after a
  // successful fill.
  void fill(std::int32_t acdim, std::int32_t start, std::int32_t capacity = 15) {
    kxreinf(acdim, start, 20, rt::farray_view<std::int32_t, 1>(setno_, 20), 3,
            rt::farray_view<std::int32_t, 1>(sizes_, 3), rt::farray_view<rt::ftext<12>, 1>(names_),
            rt::farray_view<rt::ftext<1>, 1>(status_), rt::farray_view<std::int32_t, 1>(address_, 3), capacity,
            rt::farray_view<std::int32_t, 1>(hasizes_, 15), rt::farray_view<rt::ftext<40>, 1>(hanames_),
            rt::farray_view<std::int32_t, 1>(hasetno_, 15), rt::farray_view<rt::ftext<1>, 1>(hastatus_),
            rt::farray_view<std::int32_t, 1>(haaddress_, 15), rt::farray_view<std::int32_t, 1>(haelno_, 15),
            errmes_.ref());
  }
  kx_testing::fresh_run run_;
  // An equation with sets (REG, COM) from position 1, a variable with
  // (COM, IND, REG) from position 3; the rest are REG.
  std::int32_t setno_[20] = {1, 2, 2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  // An unknown set still has a size, here 4, but address 0 because it has no element names.
  std::int32_t sizes_[3] = {3, 2, 4};
  std::int32_t address_[3] = {1, 4, 0};
  rt::farray<rt::ftext<12>, 1> names_;
  rt::farray<rt::ftext<1>, 1> status_;
  std::int32_t hasizes_[15], hasetno_[15], haaddress_[15], haelno_[15];
  rt::farray<rt::ftext<40>, 1> hanames_;
  rt::farray<rt::ftext<1>, 1> hastatus_;
  rt::errmes_t errmes_;
};

// Positions 3 to 5 hold sets 2, 3 and 1, giving sizes 2, 4 and 3; the fourth dimension is already
// neutral.
TEST_F(KxreinfTest, ArgumentSetsFromTheirStart) {
  fill(3, 3);
  EXPECT_THAT(std::vector<std::int32_t>(hasizes_, hasizes_ + 4), ElementsAre(2, 4, 3, 1));
  EXPECT_THAT(std::vector<std::int32_t>(hasetno_, hasetno_ + 4), ElementsAre(1, 2, 3, 0));
  EXPECT_THAT(std::vector<std::int32_t>(haaddress_, haaddress_ + 4), ElementsAre(4, 0, 1, 0));
  // The 12-character set name is padded with blanks to the 40 characters of the output.
  EXPECT_EQ(hanames_(1).view(), "COM" + std::string(37, ' '));
  EXPECT_EQ(hanames_(3).trimmed(), "REG");
  EXPECT_EQ(hanames_(4).trimmed(), "");
  EXPECT_EQ(hastatus_(2).view(), "u");
  EXPECT_EQ(hastatus_(3).view(), "k");
  EXPECT_EQ(hastatus_(15).view(), "u");
  EXPECT_EQ(haelno_[0], 0);
}

// Covers both ends of the range: no sets, where all 15 entries are neutral, and 15 sets, where
// none is. The second fill reads positions 5 to 19, all REG, hence size 3.
TEST_F(KxreinfTest, ScalarAndFullCapacity) {
  fill(0, 1);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(hasizes_[i], 1);
    EXPECT_EQ(hasetno_[i], 0);
    EXPECT_EQ(haaddress_[i], 0);
    EXPECT_EQ(hastatus_(i + 1).view(), "u");
  }
  fill(15, 5);
  EXPECT_EQ(hasetno_[14], 15);
  EXPECT_EQ(hasizes_[14], 3);
}

// Sixteen sets still fit the 20 entries of setno_, so the output capacity alone causes the stop.
TEST_F(KxreinfTest, CapacityTooSmallStops) {
  EXPECT_EQ(exit_code_of([&] { fill(16, 1); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-DimOutputArrays too small");
  EXPECT_THAT(run_.out_lines(), ::testing::Contains(" ACDIM=16, DimOutputArrays=15"));
}

}  // namespace
