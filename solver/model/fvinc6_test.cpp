// The subset-map store: zero-filled on every allocation, contents never
// kept, 8-byte sizes, and the stops.
#include "solver/model/fvinc6.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/test_support.h"
#include "solver/model/alloc_protocol.h"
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kx_testing::fresh_run one;  // a case's internal-error mark must not reach the next
    fvinc6::reset_state();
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

}  // namespace
