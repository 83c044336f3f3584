// The subset-map store: zero-filled on every allocation, contents never
// kept, 8-byte sizes, and the stops.
#include "solver/model/fvinc6.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/test_support.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvinc3.h"
#include "solver/model/nbngcom1.h"

namespace {

using ::testing::HasSubstr;

struct SubsetMapStore : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  ~SubsetMapStore() override {
    alloc_protocol::state = {};
    fvinc6::reset_state();
  }
};

TEST_F(SubsetMapStore, ReallocationGivesZeros) {
  fvinc6::allssm("p", 3, errmes);
  EXPECT_EQ(fvinc6::dssmp, 3);
  for (int k = 1; k <= 3; ++k) fvinc6::ssmp(k) = 7 * k;
  fvinc6::nssmp = 3;
  fvinc6::allssm("d", 5, errmes);
  EXPECT_EQ(fvinc6::dssmp, 5);
  ASSERT_EQ(fvinc6::ssmp.size(), 5);
  for (int k = 1; k <= 5; ++k) EXPECT_EQ(fvinc6::ssmp(k), 0);
}

// The stops of the subset-map store and the element-name stores.
TEST_F(SubsetMapStore, Stops) {
  const struct {
    const char* what;
    void (*call)(rt::text_ref);
    int exit;
    const char* text;
  } cases[] = {
      {"d never allocated", [](rt::text_ref e) { fvinc6::allssm("d", 2, e); }, 4,
       "(IOSTAT value is 1.)"},
      {"p twice",
       [](rt::text_ref e) {
         fvinc6::allssm("p", 2, e);
         fvinc6::allssm("p", 2, e);
       },
       rt::kExitError, "(IOSTAT value is 5014.)"},
      // A size whose byte count does not fit in 8 bytes cannot be had.
      {"size past the byte range", [](rt::text_ref e) { fvinc6::allssm("p", std::int64_t{1} << 61, e); },
       rt::kExitError, "(ERROR RETURN FROM ROUTINE:ALLSSM)"},
      {"dp", [](rt::text_ref e) { fvinc6::allssm("dp", 2, e); }, 4, "E-Unexpected ACTION"},
      // The element-name stores and the integer-element stack.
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
    EXPECT_EQ(kx_testing::exit_code_of([&] { c.call(errmes); }), c.exit);
    EXPECT_THAT(one.out(), HasSubstr(c.text));
  }
}

TEST_F(SubsetMapStore, DroppingTheCopiesNeverFails) {
  fvinc6::deallssi4();
  nbngcom1::ssmpsti4.allocate(4);
  fvinc6::ssmpi4.allocate(2);
  fvinc6::deallssi4();
  EXPECT_FALSE(nbngcom1::ssmpsti4.allocated());
  EXPECT_FALSE(fvinc6::ssmpi4.allocated());
}

TEST_F(SubsetMapStore, FourByteCopies) {
  // Two subsets over a table of capacity 3: maps of 2 and 3 entries.
  nbngcom1::numss = 2;
  nbngcom1::mmnss = 3;
  nbngcom1::ssmpst.allocate(4);
  nbngcom1::ssios.allocate(3);
  nbngcom1::ssmpst(1) = 1;
  nbngcom1::ssmpst(2) = 3;
  nbngcom1::ssmpst(3) = 6;
  nbngcom1::ssmpst(4) = -9653;
  nbngcom1::ssios(1) = 0;
  nbngcom1::ssios(2) = 4;
  nbngcom1::ssios(3) = -9653;
  fvinc6::allssm("p", 8, errmes);
  const std::int64_t map[] = {2, 5, 1, 2, 3};
  for (int k = 1; k <= 5; ++k) fvinc6::ssmp(k) = map[k - 1];
  fvinc6::nssmp = 5;
  for (int round = 0; round < 2; ++round) {  // built again over the first copies
    fvinc6::setupssi4(errmes);
    EXPECT_EQ(fvinc6::dssmpi4, 8);
    EXPECT_EQ(fvinc6::nssmpi4, 5);
    ASSERT_EQ(fvinc6::ssmpi4.size(), 8);
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(fvinc6::ssmpi4(k), map[k - 1]);
    ASSERT_EQ(nbngcom1::ssmpsti4.size(), 4);
    ASSERT_EQ(nbngcom1::ssiosi4.size(), 3);
    EXPECT_EQ(nbngcom1::ssmpsti4(3), 6);
    EXPECT_EQ(nbngcom1::ssiosi4(2), 4);
  }
  fvinc6::deallssi4();
  EXPECT_FALSE(fvinc6::ssmpi4.allocated());
  EXPECT_FALSE(nbngcom1::ssiosi4.allocated());

  // More map entries in use than 4 bytes can count.
  fvinc6::nssmp = std::int64_t{2147483647} + 1;
  EXPECT_EQ(kx_testing::exit_code_of([&] { fvinc6::setupssi4(errmes); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("(E-IntI8 is too large)"));
}

}  // namespace
