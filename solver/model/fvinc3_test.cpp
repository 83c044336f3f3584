// The element-name stores and the integer-element stack: blank names, the
// minimum size, resizes that do not keep names, the stack's fall-back and
// the stops.
#include "solver/model/fvinc3.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/test_support.h"
#include "solver/model/alloc_protocol.h"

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

TEST_F(ElementStores, Stops) {
  const struct {
    const char* what;
    void (*call)(rt::text_ref);
    int exit;
    const char* text;
  } cases[] = {
      {"allel d never allocated", [](rt::text_ref e) { fvinc3::allel("d", 2, e); }, 4,
       "(IOSTAT value is 1.)"},
      {"allel p twice",
       [](rt::text_ref e) {
         fvinc3::allel("p", 2, e);
         fvinc3::allel("p", 2, e);
       },
       rt::kExitError, "(ERROR RETURN FROM ROUTINE:ALLEL )"},
      {"stack d never allocated", [](rt::text_ref e) { fvinc3::ngaiinsvsk("d", 2, 2, e); }, 4,
       "(IOSTAT value is 1.)"},
      {"allel dp", [](rt::text_ref e) { fvinc3::allel("dp", 2, e); }, 4, "E-Unexpected ACTION"},
      {"stack dp", [](rt::text_ref e) { fvinc3::ngaiinsvsk("dp", 2, 2, e); }, 4, "E-Unexpected ACTION"},
      {"stack dnc", [](rt::text_ref e) { fvinc3::ngaiinsvsk("dnc", 2, 2, e); }, 4, "E-Unexpected ACTION"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kx_testing::fresh_run one;  // a case's internal-error mark must not reach the next
    fvinc3::reset_state();
    EXPECT_EQ(kx_testing::exit_code_of([&] { c.call(errmes); }), c.exit);
    EXPECT_THAT(one.out(), HasSubstr(c.text));
  }
}

}  // namespace
