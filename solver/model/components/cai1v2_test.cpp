/*
 * Runs cai1v2 on a small model of three variables in ten columns and checks letters, counts,
 * printed lines and exit codes. Choice holds the arguments as members, so one object carries its
 * state from call to call, and its helpers load the big set and the subset from ten-letter
 * strings. A test sets the letters, calls choose and reads the results back. The sh0xok and
 * Command-file flags are global, so the tests that set them also clear them.
 */
#include "solver/model/components/cai1v2.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/cmtext/kxcm.h"
#include "solver/model/sh0x.h"
#include "solver/base/run_control.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Variables p (3 components), q (5, over the set COM of elements c1..c5)
// and r (2, levels name R_L), laid out in 10 columns.
struct Choice {
  // Declared first, so it is constructed before the other members and destroyed after them.
  kx_testing::fresh_run run;
  rt::farray<rt::ftext<15>, 1> vnam{3}, levels{3};
  rt::farray<std::int32_t, 1> ncomp{3}, colbf{3}, bgcomp{3}, sscomp{3};
  rt::farray<char, 1> bigset{10}, subset{10};
  rt::farray<std::int32_t, 1> vcnind{3}, vcstn{3}, ssz{1}, elad{1};
  rt::farray<char, 1> stelst{1};
  rt::farray<rt::ftext<12>, 1> stel{5};
  // The start of -1 cannot be mistaken for a count of zero written by the call.
  std::int32_t vnum = 0, nadd = -1, notnew = -1;
  bool doneok = false;
  rt::errmes_t errmes;

  Choice() {
    const char* names[] = {"p", "q", "r"};
    const char* lev[] = {"P_L", "Q_L", "R_L"};
    // The bases are running sums of the sizes: p has columns 1 to 3, q has 4 to 8, r has 9 and 10.
    // Component 2 of q is therefore column 5, which many cases below rely on.
    const std::int32_t sizes[] = {3, 5, 2}, bases[] = {0, 3, 8}, nind[] = {0, 1, 0};
    for (std::int32_t v = 1; v <= 3; ++v) {
      vnam(v) = names[v - 1];
      levels(v) = lev[v - 1];
      ncomp(v) = sizes[v - 1];
      colbf(v) = bases[v - 1];
      vcnind(v) = nind[v - 1];
    }
    // p takes no argument, so entry 1 belongs to q. It names set 1, whose five elements start at
    // stel(1).
    vcstn(1) = 1;
    ssz(1) = 5;
    elad(1) = 1;
    stelst(1) = 'k';
    for (std::int32_t e = 1; e <= 5; ++e) stel(e) = "c" + std::to_string(e);
    bigset.fill('n');
    subset.fill('n');
    // With recovery on, a refusal returns to the test, which can then look at doneok; otherwise it
    // would stop the run.
    recovery(true);
  }
  void recovery(bool on) { kxsrec(on, errmes); }
  // The big set: the letters of the columns, and the counts per variable.
  void big(const std::string& letters) {
    // The counts are rebuilt together with the letters because cai1v2 stops with an internal error
    // when an "a" choice with chkbig finds a different number of members than bgcomp gives.
    for (std::int32_t v = 1; v <= 3; ++v) bgcomp(v) = 0;
    for (std::int32_t i = 1; i <= 10; ++i) {
      bigset(i) = letters[static_cast<std::size_t>(i - 1)];
      const std::int32_t v = i <= 3 ? 1 : i <= 8 ? 2 : 3;
      if (bigset(i) == 'x') ++bgcomp(v);
    }
  }
  void sub(const std::string& letters) {
    for (std::int32_t i = 1; i <= 10; ++i) subset(i) = letters[static_cast<std::size_t>(i - 1)];
  }
  std::string sub() const {
    std::string s;
    for (std::int32_t i = 1; i <= 10; ++i) s += subset(i);
    return s;
  }
  void choose(const std::string& vname, const std::string& which, const std::vector<std::int32_t>& comps,
              const std::string& ssdesc, char newval = 'y', char tmpval = 't', bool chkbig = false,
              bool levok = false, bool eltinfo = false, bool cmdpos = false) {
    rt::farray<std::int32_t, 1> c(10);
    // Entries start at index 2 because skcomp is passed as 1 below, so the offset is exercised
    // too: {2, 3} lies in c(2) and c(3).
    for (std::size_t k = 0; k < comps.size(); ++k) c(static_cast<std::int64_t>(k) + 2) = comps[k];
    cai1v2(3, ncomp, vnam, colbf, "exogenous", ssdesc, 10, 0, bigset, 10, 0, subset, vname, which, newval, tmpval,
           vnum, 10, 1, static_cast<std::int32_t>(comps.size()), c, chkbig, 'x', bgcomp, sscomp, 80, nadd, notnew,
           levok, levels, vcnind, 3, vcstn, eltinfo, 1, stelst, ssz, elad, 5, stel, cmdpos, 1, 4, doneok, errmes);
  }
};

TEST(Cai1v2Test, ChoosesAllComponents) {
  Choice t;
  // The upper-case "P" finds "p", and the message shows the stored spelling.
  t.choose("P", "a", {}, "exogenous");
  EXPECT_TRUE(t.doneok);
  EXPECT_EQ(t.vnum, 1);
  EXPECT_EQ(t.sub(), "yyynnnnnnn");
  EXPECT_EQ(t.sscomp(1), 3);
  EXPECT_EQ(t.nadd, 3);
  EXPECT_EQ(t.notnew, 0);
  EXPECT_THAT(t.run.out_lines(), ElementsAre("  (All components of 'p' chosen to be exogenous.)"));
}

TEST(Cai1v2Test, ChoosesListedComponentsAndCountsThoseChosenBefore) {
  Choice t;
  t.choose("q", "s", {2, 3}, "exogenous");
  EXPECT_EQ(t.sub(), "nnnnyynnnn");
  EXPECT_EQ(t.nadd, 2);
  EXPECT_THAT(t.run.out_lines(),
              ElementsAre("  (The following components of 'q' have been chosen to be exogenous :", "  2-3"));
  // Without this the next comparison would also see the lines of the first call.
  t.run.clear();
  // The reversed order still prints 2-3, as the listing goes by column. Both letters are already
  // 'y', so notnew is 2, nadd is 2 - 2 = 0 and sscomp stays at 2.
  t.choose("q", "s", {3, 2}, "exogenous");
  EXPECT_TRUE(t.doneok);
  EXPECT_EQ(t.notnew, 2);
  EXPECT_EQ(t.nadd, 0);
  EXPECT_EQ(t.sscomp(2), 2);
  EXPECT_EQ(t.sub(), "nnnnyynnnn");
  EXPECT_THAT(t.run.out_lines(), ElementsAre("  (The following components of 'q' have been chosen to be exogenous :",
                                             "  2-3", " ", "  (2 of these components were already exogenous.)"));
}

TEST(Cai1v2Test, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    std::string vname, which;
    std::vector<std::int32_t> comps;
    std::string bigset;
    bool chkbig;
    std::vector<std::string> lines;
  };
  const std::string all_big = "xxxxxxxxxx";
  // The lists {2, 0} and {1, 2} begin with an acceptable component, which shows that nothing is
  // marked until the whole list has passed. {1, 2, 1} fails on its length, 3 against 2 components.
  const std::vector<Case> cases = {
      {"component number 0", "q", "s", {2, 0}, all_big, false,
       {" ", "  Component number 0 chosen is out of range.", "  Variable 'q' only has 5 components.",
        "  (No change made to components of 'q'.)"}},
      {"component one above the count", "q", "s", {6}, all_big, false,
       {" ", "  Component number 6 chosen is out of range.", "  Variable 'q' only has 5 components.",
        "  (No change made to components of 'q'.)"}},
      {"more components than the variable has", "r", "s", {1, 2, 1}, all_big, false,
       {" ", "  The number of components nominated (3) is out of range.", "  Variable 'r' only has 2 components.",
        "  (No change made to components of 'r'.)"}},
      {"component not in the big set", "q", "s", {1, 2}, "xxxxnxxxxx", true,
       {" ", "  Component number 2 of variable 'q' is not exogenous", "   and so it cannot be chosen to be shocked.",
        "  (No change made to components of 'q'.)"}},
      {"no components in the big set", "r", "a", {}, "xxxxxxxxnn", true,
       {" ", "  No components of 'r' are exogenous.", "  Hence none can be chosen to be shocked.",
        "  (No change made to components of 'r'.)"}},
      {"unknown variable", "zz", "a", {}, all_big, false, {"  'zz' is not one of the variables."}},
  };
  for (const Case& c : cases) {
    for (bool recovery : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (recovery ? " (recovery)" : ""));
      Choice t;
      t.recovery(recovery);
      t.big(c.bigset);
      // Component 2 of q starts as chosen, with a matching count of 1, so a lost letter would show
      // as well as an added one.
      t.sub("nnnnynnnnn");
      t.sscomp(2) = 1;
      // A call that returns normally gives -1 here, and an input error outside recovery mode gives
      // 1.
      const int code = kx_testing::exit_code_of([&] { t.choose(c.vname, c.which, c.comps, "shocked", 'a', '?', c.chkbig); });
      EXPECT_EQ(t.sub(), "nnnnynnnnn");
      EXPECT_EQ(t.sscomp(2), 1);
      const auto out = t.run.out_lines();
      // Just the leading lines are compared, since a stop prints more after them. The size check
      // must come first, or the iterator range below could run past the end.
      ASSERT_GE(out.size(), c.lines.size());
      EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(c.lines.size())),
                c.lines);
      if (recovery) {
        EXPECT_EQ(code, -1);
        EXPECT_FALSE(t.doneok);
      } else {
        EXPECT_EQ(code, 1);
        EXPECT_THAT(t.run.out(), HasSubstr("(ERROR RETURN FROM ROUTINE:CAI1V2)"));
      }
    }
  }
}

TEST(Cai1v2Test, BigSetCheckChoosesOnlyMembers) {
  Choice t;
  // Over columns 4 to 8 the letters are n, x, n, x, n, so components 2 and 4 of q are members and
  // bgcomp(2) is 2. The newval 'y' keeps the call out of shock-mark mode.
  t.big("xnxnxnxnnn");
  t.choose("q", "a", {}, "shocked", 'y', '?', true);
  EXPECT_EQ(t.sub(), "nnnnynynnn");
  EXPECT_EQ(t.nadd, 2);
  EXPECT_THAT(t.run.out_lines(),
              ElementsAre("  (The following components of 'q' have been chosen to be shocked :", "  2, 4"));
}

TEST(Cai1v2Test, NoBigSetComponentsMayChooseNothing) {
  struct Case {
    const char* name;
    std::string ssdesc;
    bool sh0xok;
  };
  for (const Case& c : {Case{"summed over", "summed over", false}, Case{"shock setting", "shocked", true}}) {
    SCOPED_TRACE(c.name);
    Choice t;
    // In the second case this flag is what lets "shocked" pass with an empty big set. It is
    // cleared right after the call so that later tests do not inherit it.
    sh0x.sh0xok = c.sh0xok;
    t.big("xxxxxxxxnn");
    t.choose("r", "a", {}, c.ssdesc, 'y', '?', true);
    sh0x.sh0xok = false;
    EXPECT_TRUE(t.doneok);
    EXPECT_EQ(t.nadd, 0);
    EXPECT_EQ(t.sub(), "nnnnnnnnnn");
    EXPECT_THAT(t.run.out_lines(),
                ElementsAre("  (Zero components of 'r' have been chosen to be " + c.ssdesc + ".)"));
  }
}

TEST(Cai1v2Test, ShockMarksTellNewAndRepeatedShocks) {
  struct Case {
    char newval;
    std::string before, after;
    std::int32_t notnew, added;
    const char* word;
  };
  // Components 1 to 3 of q start as n, a, y. The first becomes N and adds 1 to sscomp; the other
  // two become T or A after newval. The 'a' alone makes notnew 1.
  const std::vector<Case> cases = {
      {'t', "nnnnaynnnn", "nnnNTTnnnn", 1, 1, "\"tshocked\""},
      {'a', "nnnnaynnnn", "nnnNAAnnnn", 1, 1, "\"ashocked\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    Choice t;
    t.big("xxxxxxxxxx");
    t.sub(c.before);
    t.choose("q", "s", {1, 2, 3}, "shocked", c.newval, '?', true);
    EXPECT_EQ(t.sub(), c.after);
    EXPECT_EQ(t.notnew, c.notnew);
    EXPECT_EQ(t.sscomp(2), c.added);
    EXPECT_THAT(t.run.out_lines(),
                ElementsAre(std::string("  (The following components of 'q' have been chosen to be ") + c.word + " :",
                            "  1-3", " ",
                            "  (" + std::to_string(c.notnew) + " of these components were already " + c.word + ".)"));
  }
  // Every component chosen: one message, every mark finished.
  Choice t;
  t.big("xxxxxxxxxx");
  t.sub("nnnnaynnnn");
  // The 'a' and 'y' in the columns of q must survive, which shows that finishing stays within
  // columns 9 and 10 of r.
  t.choose("r", "a", {}, "shocked", 't', '?', true);
  EXPECT_EQ(t.sub(), "nnnnaynnNN");
  EXPECT_THAT(t.run.out_lines(), ElementsAre("  (All components of 'r' chosen to be \"tshocked\".)"));
  // A letter shock statements never leave is an internal error.
  Choice bad;
  // The 'q' is a status letter on column 5, component 2 of the variable q. Marking accepts n, a, t
  // and y, so it stops with exit code 4.
  bad.sub("nnnnqnnnnn");
  EXPECT_EQ(kx_testing::exit_code_of([&] { bad.choose("q", "s", {2}, "shocked", 't', '?'); }), 4);
  EXPECT_THAT(bad.run.out(), HasSubstr("E-Unexpected SUBSET case 0"));
}

TEST(Cai1v2Test, LevelsNamesElementTextsAndStatementPositions) {
  Choice t;
  // With levok false the level names are not searched and "r_l" is unknown; the next call allows
  // them and finds R_L.
  t.choose("r_l", "a", {}, "exogenous");
  EXPECT_FALSE(t.doneok);
  t.choose("r_l", "a", {}, "exogenous", 'y', 't', false, true);
  EXPECT_TRUE(t.doneok);
  EXPECT_EQ(t.vnum, 3);

  // A component named by its elements, pointed at in its Command-file statement.
  Choice u;
  u.big("xxxxnxxxxx");
  // Start 1 plus position 4 is character 5, the 'k' of "shock". Printed lines are indented by two,
  // so the expected pointer line has six blanks before its "?".
  const std::string stmt = "shock q 1 2 = 1 ;";
  kxcm::cmch.allocate(static_cast<std::int32_t>(stmt.size()));
  for (std::size_t i = 0; i < stmt.size(); ++i) kxcm::cmch(static_cast<std::int64_t>(i) + 1) = stmt[i];
  kxcm::cmst.allocate(1);
  kxcm::cmen.allocate(1);
  kxcm::cmst(1) = 1;
  kxcm::cmen(1) = static_cast<std::int32_t>(stmt.size());
  kxcm::mmcm = 1;
  kxcm::mmcmch = static_cast<std::int32_t>(stmt.size());
  // The statement and its pointer are printed only while input counts as coming from a Command
  // file.
  kxscmf(true, u.errmes);
  u.choose("q", "s", {2}, "shocked", 'a', '?', true, false, true, true);
  kxscmf(false, u.errmes);
  EXPECT_FALSE(u.doneok);
  EXPECT_THAT(u.run.out_lines(), Contains("  shock q 1 2 = 1 ;"));
  EXPECT_THAT(u.run.out_lines(), Contains("      ?"));
  EXPECT_THAT(u.run.out_lines(), Contains("  q(\"c2\") [this is component number 2] is not exogenous"));
}

TEST(Cai1v2Test, ArgumentsRefusedAsProgramErrors) {
  struct Case {
    std::string which, ssdesc;
    std::int32_t llinew;
    const char* message;
  };
  // The two lengths are one above the limit of 80.
  for (const Case& c : {Case{"x", "exogenous", 80, "E-Unexpected WHICH"}, Case{"a", "exogenous", 81, "E-LINE not long enough"},
                        Case{"a", std::string(81, 'd'), 80, "E-SSDSC2 not long enough"}}) {
    SCOPED_TRACE(c.message);
    Choice t;
    // choose() fixes llinew at 80, so cai1v2 is called directly here. A single entry is enough,
    // because number is 0 and the expected stops come before comps is used.
    rt::farray<std::int32_t, 1> comps(1);
    EXPECT_EQ(kx_testing::exit_code_of([&] {
                cai1v2(3, t.ncomp, t.vnam, t.colbf, "", c.ssdesc, 10, 0, t.bigset, 10, 0, t.subset, "p", c.which, 'y',
                       't', t.vnum, 1, 0, 0, comps, false, 'x', t.bgcomp, t.sscomp, c.llinew, t.nadd, t.notnew, false,
                       t.vnam, t.vcnind, 3, t.vcstn, false, 1, t.stelst, t.ssz, t.elad, 5, t.stel, false, 0, 0,
                       t.doneok, t.errmes);
              }),
              4);
    EXPECT_THAT(t.run.out(), HasSubstr(c.message));
  }
}

}  // namespace
