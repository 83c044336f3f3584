// The element-name stores and the integer-element stack: blank names, the
// minimum size, resizes that do not keep names, the stack's fall-back (the
// stops are tested with the subset-map store's).
#include "solver/model/fvinc3.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/test_support.h"
#include "solver/lu/alloc_protocol.h"

namespace {

using ::testing::HasSubstr;

struct ElementStores : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  ~ElementStores() override { alloc_protocol::state = {}; }
};

TEST_F(ElementStores, NamesStartBlankAndAreNotKept) {
  fvinc3::allel("p", 0, errmes);
  EXPECT_EQ(fvinc3::mmel, 1);
  EXPECT_EQ(fvinc3::mmeli8, 1);
  ASSERT_EQ(fvinc3::stel.size(), 1);
  ASSERT_EQ(fvinc3::longstel.size(), 1);
  EXPECT_EQ(fvinc3::stel(1).view(), std::string(12, ' '));
  EXPECT_EQ(fvinc3::longstel(1).view(), std::string(40, ' '));

  fvinc3::stel(1) = "food";
  fvinc3::longstel(1) = "food and drink";
  fvinc3::allel("d ", 4, errmes);
  EXPECT_EQ(fvinc3::mmel, 4);
  ASSERT_EQ(fvinc3::stel.size(), 4);
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(fvinc3::stel(k), "");
    EXPECT_EQ(fvinc3::longstel(k), "");
  }
}

TEST_F(ElementStores, StackGrowsKeepingEntriesAndFallsBack) {
  fvinc3::ngaiinsvsk("p", 3, 3, errmes);
  for (int k = 1; k <= 3; ++k) fvinc3::iins_values_stack(k) = 100 + k;
  // 40 entries cannot be had, 10 can.
  alloc_protocol::state.refuse = [](std::int64_t bytes) { return bytes >= 40 * 4; };
  fvinc3::ngaiinsvsk("d", 40, 10, errmes);
  EXPECT_EQ(fvinc3::dim_iins_values_stack, 10);
  ASSERT_EQ(fvinc3::iins_values_stack.size(), 10);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(fvinc3::iins_values_stack(k), 100 + k);
  // Neither size: the allocation stop.
  EXPECT_EQ(kx_testing::exit_code_of([&] { fvinc3::ngaiinsvsk("d", 80, 50, errmes); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("(ERROR RETURN FROM ROUTINE:NBAIINSVSK)"));
  EXPECT_THAT(run.out(), HasSubstr("(IOSTAT value is 5014.)"));
  // "p" has no fall-back.
  fvinc3::reset_state();
  EXPECT_EQ(kx_testing::exit_code_of([&] { fvinc3::ngaiinsvsk("p", 40, 10, errmes); }), rt::kExitError);
}

}  // namespace
