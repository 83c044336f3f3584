// The parked value holders and the names of the updated-value work files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/test_support.h"
#include "solver/model/ngbas1.h"

namespace {

TEST(UpdatedValueFiles, Names) {
  kx_testing::fresh_run run;
  const struct {
    const char* cmdfil;
    std::int32_t kmstsl, ksint;
    const char* want;
  } cases[] = {
      {"./sims/run.cmf", 1, 2, "./sims/run-2-1.uc5"},
      {"./sims/run.cmf", 4, 2, "./sims/run-2.uc8"},
      {"run.cmf", 3, 12, "run-12-3.uc7"},
      {"run", 2, 1, "run-1-2.uc6"},            // no "." at all
      {"a.b/run.cmf", 1, 1, "a.b/run-1-1.uc5"},  // a folder's "." does not cut
      {"r.x.cmf", 1, 1, "r-1-1.uc5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cmdfil);
    kxbas1_variables::state.cmdfil = c.cmdfil;
    rt::ftext<512> name;
    ngbas1::getucxfilename(c.kmstsl, c.ksint, name);
    EXPECT_EQ(name, c.want);
  }
  rt::ftext<512> name;
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngbas1::getucxfilename(5, 1, name); }), rt::kExitInternal);
  EXPECT_THAT(run.out(), ::testing::HasSubstr("(E-Unexpected KMSTSL)"));
}

TEST(ValueHolders, ParkedAtTheDummyTargets) {
  rt::errmes_t errmes;
  ngbas1::tpcsvcipointers ip;
  rt::farray<std::int32_t, 7> own(2, 2, 2, 2, 2, 2, 2);
  ip.pivalues8 = own;
  ngbas1::nginitipv3(ip, errmes);
  EXPECT_EQ(ip.pivalues3.data(), ngbas1::tempia3.data());
  for (int d = 1; d <= 3; ++d) {
    EXPECT_EQ(ip.pivalues3.lbound(d), 1);
    EXPECT_EQ(ip.pivalues3.ubound(d), 1);
  }
  EXPECT_EQ(ip.pivalues8.data(), own.data());  // members 8 to 15 are left alone
  ngbas1::tpcsvcrpointers rp;
  ngbas1::nginitspv3(rp, errmes);
  EXPECT_EQ(rp.prvalues7.data(), ngbas1::tempra7.data());
  ngbas1::tpcsvcdpointers dp;
  ngbas1::nginitdpv3(dp, errmes);
  EXPECT_EQ(dp.pdvalues1.data(), ngbas1::tempda1.data());
  ngbas1::tpcscpointers cp;
  ngbas1::nginitcp(cp, errmes);
  EXPECT_EQ(cp.pcvalues1.data(), ngbas1::tempca1.data());
}

}  // namespace
