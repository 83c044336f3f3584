/*
 * Runs cmchss on a small model of eight components and checks the chosen letters, the pointer
 * list, the total, the description and the messages. Each test loads statements with read_cmf,
 * which fills the kxcm store that choice_run::call hands to cmchss, so the statements must be read
 * before the call. A stop is turned into an exit code, and results are compared only where the
 * call came back. Sets and variable arguments are switched off here, so items that need them are
 * tested for their error messages.
 */
#include "solver/closure/cmchss.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/cmf/cmf_test_support.h"
#include "solver/cmtext/kxcm.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Variables p (4 components), q (1) and r (3), all eligible unless a test
// narrows the eligible list.
struct choice_run : kx_testing::fresh_run {
  // The letters run p 1 to 4, q 5, r 6 to 8. The default list holds q alone, which makes a "d"
  // default distinguishable from "a" with 8 components and "n" with 0.
  choice_run() {
    const char* names[] = {"p", "q", "r"};
    for (std::int32_t v = 1; v <= 3; ++v) {
      var(v) = names[v - 1];
      vectle(v) = v == 1 ? 4 : (v == 2 ? 1 : 3);
      oldcom(v) = vectle(v);
      defcom(v) = v == 2 ? 1 : 0;
    }
  }
  rt::farray<rt::ftext<15>, 1> var{3};
  rt::farray<std::int32_t, 1> vectle{3}, oldcom{3}, oldlis{10}, defcom{3}, deflis{10};
  // Zero entries are enough because all variables are eligible in full, and only partly chosen
  // variables have entries in a pointer list.
  std::int32_t noldls = 0;
  rt::farray<std::int32_t, 1> newcom{3}, newlis{10}, comps{20};
  // Starting at -1, which no count can be, shows up a result that was never set.
  std::int32_t nnewls = -1, totalc = -1;
  rt::farray<char, 1> bset{8}, sset{8};
  rt::ftext<77> sbtdes;
  // With both flags false, a list item with brackets stops the run before any of the set arrays is
  // used.
  bool stvaav = false, ssinav = false;

  // Runs one call; the exit code of its stop, or -1.
  int call(std::string_view newdes, std::string_view deflt) {
    // Placeholders of the least size for the set and element arguments; big stands in for three of
    // them at once.
    rt::farray<rt::ftext<12>, 1> stnam(1), stel(1), cvclvn(3);
    rt::farray<std::int32_t, 1> none(1), ssz(1), elad(1), vcnind(3), vcstn(1), ssltsn(1), ssbgsn(1);
    rt::farray<char, 1> stelst(1), sttp(1);
    rt::farray<std::int64_t, 1> big(1);
    std::string olddes = newdes == "subtotal" ? "shocked exogenous" : "endogenous";
    rt::errmes_t e;
    // cmchss reports errors by stopping the run, so the call is wrapped to get the code back as a
    // value.
    return kx_testing::exit_code_of([&] {
      cmchss(olddes, newdes, deflt, 3, var, vectle, 10, "MMLIST", oldcom, noldls, oldlis, defcom, 0, deflis, newcom,
             nnewls, newlis, totalc, 80, 8, bset, 8, sset, 20, "MMCOMP", comps, stvaav, 1, 0, stnam, vcnind, 1,
             vcstn, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, sbtdes, ssinav, ssz,
             stelst, sttp, elad, 1, stel, 1, 0, ssltsn, ssbgsn, big, big, 1, 0, big, false, cvclvn, e);
    });
  }
  std::string letters() const {
    std::string s;
    for (std::int32_t i = 1; i <= 8; ++i) s.push_back(sset(i));
    return s;
  }
};

// The command rows show that order matters: "%none p" leaves p chosen, "p %none" leaves nothing,
// and "%all p" is a repeat. In "p 2-3 r" the letters 2, 3 and 6 to 8 are set, 5 in all. "%al" and
// "%allcomps" show that a command must match in full.
TEST(SubtotalStatements, ListsAndCommands) {
  struct row {
    const char* statement;
    int code;          // -1: no stop, 1: stopped
    const char* sset;  // chosen letters (when no stop)
    std::int32_t total;
    const char* shown;  // in the terminal output
  } const rows[] = {
      {"subtotal %all = all shocks ;", -1, "yyyyyyyy", 8, "   be summed over is 8."},
      {"subtotal %ALL = all shocks ;", -1, "yyyyyyyy", 8, "   be summed over is 8."},
      {"subtotal %none p = p only ;", -1, "yyyynnnn", 4, "   be summed over is 4."},
      {"subtotal p %none = nothing ;", -1, "nnnnnnnn", 0, "   be summed over is 0."},
      {"subtotal p 2-3 r = some ;", -1, "nyynnyyy", 5, "   be summed over is 5."},
      {"subtotal %all p = twice ;", 1, "", 0, "Some components of 'p' have been specified more than once."},
      {"subtotal p q p 1 = twice ;", 1, "", 0, "E-NOTNEW > 0 after CHAI1V called."},
      {"subtotal %al = short ;", 1, "", 0, "Unknown % command '%al',."},
      {"subtotal %allcomps = long ;", 1, "", 0, "E-Unknown % command"},
      {"subtotal p ;", 1, "", 0, "not one of the variables"},
      {"subtotal (COM) = by set ;", 1, "", 0, "Set name and/or variable argument info is not available."},
      {"subtotal p(COM) = by set ;", 1, "", 0, "Set,subset and/or variable argument info is not available."},
  };
  for (const row& r : rows) {
    // A new run for each row puts the counts back to -1 and the eligible list back to full.
    choice_run run;
    ASSERT_TRUE(cmf_testing::read_cmf({r.statement})) << r.statement;
    EXPECT_EQ(run.call("subtotal", "?"), r.code) << r.statement << run.out() << run.err();
    EXPECT_THAT(run.out() + run.err(), HasSubstr(r.shown)) << r.statement << run.out() << run.err();
    if (r.code == -1) {
      EXPECT_EQ(run.letters(), r.sset) << r.statement;
      EXPECT_EQ(run.totalc, r.total) << r.statement;
    }
  }
}

TEST(SubtotalStatements, PointerListAndDescription) {
  choice_run run;
  ASSERT_TRUE(cmf_testing::read_cmf({"subtotal p 2-3 r = first   group ;", "subtotal q = second ;"}));
  ASSERT_EQ(run.call("subtotal", "?"), -1) << run.out();
  // p has 2 of its 4 components, q none and r all 3.
  EXPECT_THAT(std::vector<std::int32_t>({run.newcom(1), run.newcom(2), run.newcom(3)}), ElementsAre(2, 0, 3));
  // Only the two components of p are listed: r is chosen in full, so its count says enough and it
  // gets no entries.
  EXPECT_EQ(run.nnewls, 2);
  EXPECT_THAT(std::vector<std::int32_t>({run.newlis(1), run.newlis(2)}), ElementsAre(2, 3));
  // The three blanks typed between the words come back as one.
  EXPECT_EQ(run.sbtdes.trimmed(), "first group");
  EXPECT_THAT(run.out_lines(), ::testing::Contains("  (Subtotal description is 'first group'.)")) << run.out();
  // The second call takes the second statement.
  ASSERT_EQ(run.call("subtotal", "?"), -1) << run.out();
  // Only q's letter is set, so the choice of the first call was cleared and not added to.
  EXPECT_EQ(run.letters(), "nnnnynnn");
  // The shorter text leaves no tail of "first group" behind, since the rest is filled with blanks.
  EXPECT_EQ(run.sbtdes.trimmed(), "second");
}

TEST(SubtotalStatements, DescriptionLength) {
  // sbtdes holds 77 characters, so these are the longest description that fits and the first that
  // does not.
  for (std::size_t n : {77u, 78u}) {
    choice_run run;
    const std::string desc(n, 'd');
    ASSERT_TRUE(cmf_testing::read_cmf({"subtotal p = " + desc + " ;"}));
    const int code = run.call("subtotal", "?");
    if (n == 77) {
      EXPECT_EQ(code, -1) << run.out();
      // Compared without trimming, because a description of 77 characters leaves no blanks to
      // fill.
      EXPECT_EQ(run.sbtdes.view(), desc);
    } else {
      EXPECT_EQ(code, 1);
      EXPECT_THAT(run.out() + run.err(), HasSubstr("E-Subtotal too long"));
      EXPECT_THAT(run.out(), HasSubstr("(Subtotal descriptions cannot exceed 77 characters.)"));
    }
  }
}

TEST(RetainedStatements, StatementsAddUp) {
  choice_run run;
  ASSERT_TRUE(cmf_testing::read_cmf(
      {"cumulatively-retained endogenous p 1 ;", "cumulatively-retained endogenous q r 3 ;"}));
  // The default "a" would give 8 components; it has no effect once a statement is found.
  ASSERT_EQ(run.call("cumulatively-retained endogenous", "a"), -1) << run.out();
  // Component 1 of p is letter 1, q is letter 5 and component 3 of r is letter 5 + 3 = 8, gathered
  // from both statements in one call.
  EXPECT_EQ(run.letters(), "ynnnynny");
  EXPECT_EQ(run.totalc, 3);
  EXPECT_THAT(run.out_lines(), ::testing::Contains("    be cumulatively-retained endogenous is 3."));

  // The repeat lies in another statement: p 1 is already chosen when the second one asks for the
  // whole of p.
  choice_run twice;
  ASSERT_TRUE(cmf_testing::read_cmf(
      {"cumulatively-retained endogenous p 1 ;", "cumulatively-retained endogenous p ;"}));
  EXPECT_EQ(twice.call("cumulatively-retained endogenous", "a"), 1);
  EXPECT_THAT(twice.out(), HasSubstr("have been specified more than once."));
}

TEST(RetainedStatements, DefaultsWhenAbsent) {
  struct row {
    const char* deflt;
    int code;  // -1: no stop, 1: stopped, 4: stopped as a program fault
    std::int32_t total;
    const char* shown;
  } const rows[] = {
      {"a", -1, 8, "   be cumulatively-retained endogenous is 8."},
      {"n", -1, 0, "   be cumulatively-retained endogenous is 0."},
      {"d", -1, 1, "   be cumulatively-retained endogenous is 1."},
      {"?", 1, 0, "The cumulatively-retained endogenous variables have not been specified."},
      {"x", 4, 0, "E-Unexpected DEFLT"},
  };
  for (const row& r : rows) {
    choice_run run;
    // A statement of another keyword is present, so the default must apply when the wanted keyword
    // is absent and not just when the store is empty.
    ASSERT_TRUE(cmf_testing::read_cmf({"subtotal p = other ;"}));
    EXPECT_EQ(run.call("cumulatively-retained endogenous", r.deflt), r.code) << r.deflt;
    EXPECT_THAT(run.out() + run.err(), HasSubstr(r.shown)) << r.deflt << run.out();
    if (r.code == -1) {
      EXPECT_EQ(run.totalc, r.total) << r.deflt;
    }
  }
}

}  // namespace
