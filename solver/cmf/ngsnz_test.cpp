/*
 * Runs ngsnz and ngcexs on statements loaded by read_cmf into the shared kxcm store and checks the
 * numbers they return and the lines they print. The store, the switch set by kxscmf and the ng48or
 * flag are global, so each table case starts with its own fresh_run. Settings must be made before
 * the reader is called, since it sees only what they hold at that moment.
 */
#include "solver/cmf/ngsnz.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/cmf/cmf_test_support.h"
#include "solver/cmtext/kxcm.h"
#include "solver/lu/sparse_lu.h"
#include "solver/base/run_control.h"

using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

using cmf_testing::read_cmf;

struct Result {
  std::int32_t mmnz, mmnz1, mmnz2;
};

Result starting(std::int32_t use48) {
  Result r{};
  rt::errmes_t e;
  ngsnz("ng", use48, r.mmnz, r.mmnz1, r.mmnz2, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen,
        kxcm::ncm, e);
  return r;
}

TEST(NgsnzTest, StartingNonzeroMemory) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::int32_t use48;
    bool orig;
    std::int32_t mmnz, mmnz1, mmnz2;
  };
  // A value of -1 means not given. With MA48, a lone MMNZ = 200000 fills all three, and MMNZ1 =
  // 300000 raises MMNZ from 100000 while MMNZ2 stays at 100000. With the original MA48 the 500000
  // for MMNZ2 gives way to MMNZ. With MA28 the larger of 10 and 30 serves both MMNZ1 and MMNZ2.
  const std::vector<Case> cases = {
      {"mmnz alone, MA48", {"start with MMNZ = 200000 ;"}, 1, false, 200000, 200000, 200000},
      {"mmnz1 larger, MA48", {"start with mmnz = 100000 ;", "start with MMNZ1 = 300000 ;"}, 1, false, 300000, 300000,
       100000},
      {"mmnz2 with original MA48", {"start with MMNZ = 100 ;", "start with MMNZ2 = 500000 ;"}, 1, true, 100, 100, 100},
      {"MA28 merges mmnz1 and mmnz2", {"start with MMNZ1 = 10 ;", "start with MMNZ2 = 30 ;"}, 0, false, -1, 30, 30},
      {"nothing", {"method = euler ;"}, 1, false, -1, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    rt::errmes_t e;
    kxscmf(true, e);
    ng48or.use48orig = c.orig;
    ASSERT_TRUE(read_cmf(c.lines));
    Result r = starting(c.use48);
    // Put back at once so that the next case does not inherit the flag.
    ng48or.use48orig = false;
    EXPECT_EQ(r.mmnz, c.mmnz);
    EXPECT_EQ(r.mmnz1, c.mmnz1);
    EXPECT_EQ(r.mmnz2, c.mmnz2);
  }
}

TEST(NgsnzTest, ReportsAndRefusals) {
  kx_testing::fresh_run run;
  rt::errmes_t e;
  kxscmf(true, e);
  ASSERT_TRUE(read_cmf({"start with MMNZ = 200000 ;"}));
  starting(1);
  EXPECT_THAT(run.out_lines(), Contains("  (Starting with MMNZ=200000, MMNZ1=200000, MMNZ2=200000.)"));
  ASSERT_TRUE(read_cmf({"start with MMNZ3 = 5 ;"}));
  run.clear();
  // The refusal ends the run, so the call is wrapped to catch its exit code, and the printed lines
  // are checked afterwards.
  EXPECT_EQ(kx_testing::exit_code_of([] { starting(1); }), 1);
  EXPECT_THAT(run.out_lines(), Contains("  Unexpected statement."));
  EXPECT_THAT(run.out(), HasSubstr(R"(E-Unexpected "start with" statement)"));
  // Without a Command file nothing is read or printed.
  kxscmf(false, e);
  ASSERT_TRUE(read_cmf({"start with MMNZ = 7 ;"}));
  run.clear();
  Result r = starting(1);
  EXPECT_EQ(r.mmnz, -1);
  EXPECT_EQ(run.out(), "");
}

TEST(NgcexsTest, CountsExtraStatements) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::int32_t> counts;  // fl st ss wr ds tr ig
  };
  // The sum comes last: in the range case 1 file, 1 set, 2 subsets and 1 transfer give 5. The
  // xpostsim line adds to no count.
  const std::vector<Case> cases = {
      {"none", {"method = euler ;"}, {0, 0, 0, 0, 0, 0, 0}},
      {"writes and displays", {"xwrite a to file f ;", "xwrite b to file f ;", "xdisplay c ;", "xpostsim x ;"},
       {0, 0, 0, 2, 1, 0, 3}},
      {"listed set", {"xset com (a, b, c) ;"}, {0, 1, 0, 0, 0, 0, 1}},
      {"union set", {"xset all2 = com union imp ;"}, {0, 1, 2, 0, 0, 0, 3}},
      {"range set", {"xset ind (i1 - i9) ;", "xfile f x.har ;", "xsubset a is subset of b ;", "xtransfer h ;"},
       {1, 1, 2, 0, 0, 1, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    ASSERT_TRUE(read_cmf(c.lines));
    rt::farray<std::int32_t, 1> debg(400);
    rt::errmes_t e;
    std::int32_t fl, st, ss, wr, ds, ig, tr;
    ngcexs(true, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, fl, st, ss, wr, ds, ig, tr,
           400, debg, e);
    // ngcexs hands back ig before tr, while the expected lists hold tr before ig.
    EXPECT_EQ((std::vector<std::int32_t>{fl, st, ss, wr, ds, tr, ig}), c.counts);
  }
  // Taken statements are not counted; debug option 81 prints the counts.
  kx_testing::fresh_run run;
  ASSERT_TRUE(read_cmf({"xwrite a ;", "xwrite b ;"}));
  // A negative start marks a statement as taken, so just one of the two xwrite statements is left
  // to count.
  kxcm::cmst(1) = -kxcm::cmst(1);
  rt::farray<std::int32_t, 1> debg(400);
  debg(81) = 1;
  rt::errmes_t e;
  std::int32_t fl, st, ss, wr, ds, ig, tr;
  ngcexs(true, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, fl, st, ss, wr, ds, ig, tr,
         400, debg, e);
  EXPECT_EQ(wr, 1);
  EXPECT_THAT(run.out_lines(), Contains("  NEXWR=1, NEXDS=0"));
}

}  // namespace
