// Subtotal lists that need the sets and the variables' arguments: %macro and
// %scalar, set specifications and variables with element arguments.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/closure/closure_test_sets.h"
#include "solver/closure/cmchss.h"
#include "solver/cmf/cmf_test_support.h"
#include "solver/cmtext/kxcm.h"
#include "solver/model/components/test_arrays.h"

namespace {

using components_test::arr;
using components_test::names;
using ::testing::HasSubstr;

// Sets COM (c1, c2, c3) and REG (north, south); variables p(COM), q(COM,REG)
// and the macros s0 and s1: 11 components. All are eligible unless a test
// narrows the eligible list.
struct set_choice_run : kx_testing::fresh_run, closure_testing::com_reg_sets {
  rt::farray<rt::ftext<15>, 1> var = names<15>({"p", "q", "s0", "s1"});
  rt::farray<rt::ftext<15>, 1> cvclvn = names<15>({"", "", "", ""});
  rt::farray<std::int32_t, 1> vectle = arr<std::int32_t>({3, 6, 1, 1});
  rt::farray<std::int32_t, 1> vcnind = arr<std::int32_t>({1, 2, 0, 0}), vcstn = arr<std::int32_t>({1, 1, 2});
  std::vector<std::int32_t> eligible{3, 6, 1, 1}, eligible_list{};
  rt::farray<std::int32_t, 1> defcom{4}, deflis{10}, newcom{4}, newlis{20}, comps{20};
  std::int32_t nnewls = -1, totalc = -1;
  rt::farray<char, 1> bset{11}, sset{11};
  rt::ftext<77> sbtdes;

  int call() {
    auto oldcom = arr<std::int32_t>(eligible), oldlis = arr<std::int32_t>(eligible_list);
    rt::errmes_t e;
    return kx_testing::exit_code_of([&] {
      cmchss("shocked exogenous", "subtotal", "?", 4, var, vectle, 20, "MMLIST", oldcom,
             static_cast<std::int32_t>(eligible_list.size()), oldlis, defcom, 0, deflis, newcom, nnewls, newlis,
             totalc, 80, 11, bset, 11, sset, 20, "MMCOMP", comps, true, 2, 2, stnam, vcnind, 3, vcstn, kxcm::mmcmch,
             kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, sbtdes, true, ssz, stelst, sttp, elad, 5,
             stel, 1, 0, ssltsn, ssbgsn, ssios, ssmpst, 1, 0, ssmp, false, cvclvn, e);
    });
  }
  std::string letters() const {
    std::string s;
    for (std::int32_t i = 1; i <= 11; ++i) s.push_back(sset(i));
    return s;
  }
  std::vector<std::int32_t> listed() const { return components_test::first<std::int32_t>(newlis, nnewls); }
};

TEST(SubtotalStatements, SetsArgumentsAndMacros) {
  struct row {
    const char* statement;
    int code;           // -1: no stop, 1: stopped
    const char* sset;   // chosen letters, p q s0 s1 (when no stop)
    std::vector<std::int32_t> list;
    const char* shown;  // in the terminal output
  };
  const std::vector<row> rows = {
      {"subtotal %macro = macros ;", -1, "nnnnnnnnnyy", {}, "   be summed over is 2."},
      {"subtotal %SCALAR = macros ;", -1, "nnnnnnnnnyy", {}, "   be summed over is 2."},
      {"subtotal (COM,REG) = by sets ;", -1, "nnnyyyyyynn", {}, "   be summed over is 6."},
      {"subtotal (com) s1 = by a set ;", -1, "yyynnnnnnny", {}, "   be summed over is 4."},
      {"subtotal q(COM,\"north\") = north ;", -1, "nnnyyynnnnn", {1, 2, 3}, "   be summed over is 3."},
      {"subtotal q(\"c2\",REG) p(\"c3\") = c2 and c3 ;", -1, "nnynynnynnn", {3, 2, 5}, "   be summed over is 3."},
      {"subtotal (REG,COM) = no such ;", 1, "", {}, "E-None chosen from set specification"},
      {"subtotal q(COM,\"north\") q(\"c1\",REG) = twice ;", 1, "", {}, "E-NOTNEW > 0 after CLCMPA called."},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.statement);
    set_choice_run run;
    ASSERT_TRUE(cmf_testing::read_cmf({r.statement}));
    EXPECT_EQ(run.call(), r.code) << run.out() << run.err();
    EXPECT_THAT(run.out() + run.err(), HasSubstr(r.shown)) << run.out();
    if (r.code != -1) continue;
    EXPECT_EQ(run.letters(), r.sset);
    EXPECT_EQ(run.listed(), r.list);
  }
}

TEST(SubtotalStatements, OnlyEligibleComponentsAreTakenBySets) {
  // Eligible: q at north (components 1-3) and s1; the macro s0 is not shocked.
  set_choice_run run;
  run.eligible = {0, 3, 0, 1};
  run.eligible_list = {1, 2, 3};
  ASSERT_TRUE(cmf_testing::read_cmf({"subtotal (COM,REG) %macro = eligible ;"}));
  EXPECT_EQ(run.call(), -1) << run.out();
  EXPECT_EQ(run.letters(), "nnnyyynnnny");
  EXPECT_EQ(run.listed(), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(run.totalc, 4);

  // Without an eligible macro, %macro stops.
  set_choice_run none;
  none.eligible = {3, 6, 0, 0};
  ASSERT_TRUE(cmf_testing::read_cmf({"subtotal %macro = macros ;"}));
  EXPECT_EQ(none.call(), 1);
  EXPECT_THAT(none.out(), HasSubstr(" There are no macro variables available for selection."));
  EXPECT_THAT(none.out() + none.err(), HasSubstr("E-No macros chosen"));
}

}  // namespace
