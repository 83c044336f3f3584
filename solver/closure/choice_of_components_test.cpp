/*
 * Drives chss through whole typed dialogues and checks the chosen set it hands back and the text
 * it prints. A fixture holds a small model, the old set and the work areas; its choose() feeds the
 * typed lines through the global terminal pointer and returns -1 when chss comes back normally, or
 * the exit code when the run stops. The tests then read the result as counts per variable, list
 * entries and naming order. Each fixture serves one dialogue, so later cases start from fresh
 * state.
 */
#include "solver/closure/choice_of_components.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/components/test_arrays.h"
#include "solver/model/nbngcom1.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/run_control.h"

namespace {

using components_test::arr;
using components_test::names;
using ::testing::HasSubstr;
using ::testing::Not;

// Variables p(REG) with 2 components, q(COM,REG) with 6 and the macro s0;
// the old (exogenous) set is all of them unless a test says otherwise.
struct Choice {
  // The component counts follow from the set sizes: REG has 2 elements, so p has 2, and COM by REG
  // gives q 3 * 2 = 6. With the single component of s0 that makes 9, which is why bset and sset
  // hold 9 letters. Change the sets and vectle, oldcom and these sizes must change too.
  kx_testing::fresh_run run;
  rt::farray<rt::ftext<12>, 1> stnam = names<12>({"COM", "REG"});
  rt::farray<std::int32_t, 1> ssz = arr<std::int32_t>({3, 2});
  rt::farray<char, 1> stelst = arr<char>({'k', 'k'}), sttp = arr<char>({'n', 'n'});
  rt::farray<std::int32_t, 1> elad = arr<std::int32_t>({1, 4});
  rt::farray<rt::ftext<12>, 1> stel = names<12>({"c1", "c2", "c3", "north", "south"});
  rt::farray<std::int32_t, 1> ssltsn = arr<std::int32_t>({0}), ssbgsn = arr<std::int32_t>({0});
  rt::farray<std::int64_t, 1> ssios = arr<std::int64_t>({0}), ssmpst = arr<std::int64_t>({1});
  rt::farray<std::int64_t, 1> ssmp = arr<std::int64_t>({0});
  rt::farray<rt::ftext<15>, 1> vnam = names<15>({"p", "q", "s0"});
  rt::farray<std::int32_t, 1> vectle = arr<std::int32_t>({2, 6, 1});
  rt::farray<std::int32_t, 1> vcnind = arr<std::int32_t>({1, 2, 0}), vcstn = arr<std::int32_t>({2, 1, 2});
  // Holds the single entry 0 when the old set needs no component list; choose() then passes a
  // total of 0.
  std::vector<std::int32_t> oldcom{2, 6, 1}, oldlis{0};
  rt::farray<std::int32_t, 1> newcom{3}, newlis{12}, vord{3};
  rt::farray<char, 1> bset{9}, sset{9};
  // Starting at -1, a value no successful choice gives, shows that chss really set these results.
  std::int32_t totnew = -1, totalc = -1, nvch = -1;
  bool remord = true;
  rt::errmes_t errmes;
  std::istringstream typed;

  explicit Choice(bool recovery = true) {
    nbngcom1::sspostsim.allocate(1);
    nbngcom1::sspostsim.fill('n');
    kxsrec(recovery, errmes);
  }
  // The global terminal pointer refers to the member typed, so it must be cleared before that
  // stream is destroyed.
  ~Choice() { dialogue::state.terminal = nullptr; }

  int choose(std::string_view globan, const std::string& lines) {
    typed.str(lines);
    dialogue::state.terminal = &typed;
    // chss works on copies, so oldcom and oldlis keep the values the test gave them.
    auto oc = arr<std::int32_t>(oldcom), ol = arr<std::int32_t>(oldlis);
    const auto totold = static_cast<std::int32_t>(oldlis.size() == 1 && oldlis[0] == 0 ? 0 : oldlis.size());
    return kx_testing::exit_code_of([&] {
      // The old set's description carries trailing blanks on purpose: kHeading expects "exogenous
      // VARIABLES" with one blank between the words.
      chss("exogenous  ", "shocked", globan, 3, vnam, vectle, 12, "MMLIST", oc, totold, ol, newcom, totnew, newlis,
           totalc, 79, 9, bset, 9, sset, true, 2, 2, stnam, 3, vcnind, 3, vcstn, remord, 3, vord, nvch, true, ssz,
           stelst, sttp, elad, 5, stel, 1, 0, ssltsn, ssbgsn, ssios, ssmpst, 1, 0, ssmp, errmes);
    });
  }
  std::vector<std::int32_t> counts() const { return {newcom(1), newcom(2), newcom(3)}; }
  // Only variables chosen in part have entries here. Two components of q give a count of 2 and the
  // entries 1 and 6, while all 6 give a count of 6 and no entry.
  std::vector<std::int32_t> listed() const {
    std::vector<std::int32_t> v;
    for (std::int32_t k = 1; k <= totnew; ++k) v.push_back(newlis(k));
    return v;
  }
  std::vector<std::int32_t> order() const {
    std::vector<std::int32_t> v;
    for (std::int32_t k = 1; k <= nvch; ++k) v.push_back(vord(k));
    return v;
  }
};

const char* const kHeading = "   CHOICE OF WHICH exogenous VARIABLES YOU WANT\n                 TO BE shocked.";

TEST(ChoiceOfComponents, EachWayOfChoosing) {
  // One dialogue with its expected result; listed stays empty when each variable is taken whole or
  // not at all.
  struct Case {
    const char* name;
    std::string globan, input;
    std::vector<std::int32_t> counts, listed, order;
  };
  // In the "s" row the answers go by variable: n skips p; s, 2 and "1 6" take two components of q;
  // a takes s0. In the "f" row the 2 says how many names follow, and s0 before p gives the order
  // 3, 1 rather than model order. The last row may end empty because "n" is among its letters.
  const std::vector<Case> cases = {
      {"all", "am1fsLw", "a\n", {2, 6, 1}, {}, {1, 2, 3}},
      {"upper-case answer", "am1fsLw", "A\n", {2, 6, 1}, {}, {1, 2, 3}},
      {"macros", "am1fsLw", "m\n", {0, 0, 1}, {}, {3}},
      {"one variable", "am1fsLw", "1\nq\n", {0, 6, 0}, {}, {2}},
      {"a few, in the order named", "am1fsLw", "f\n2\ns0\np\n", {2, 0, 1}, {}, {3, 1}},
      {"some, variable by variable", "am1fsLw", "s\nn\ns\n2\n1 6\na\n", {0, 2, 1}, {1, 6}, {2, 3}},
      {"blank answer is the lists", "am1fsLw", "\ns q\n1\n4\na s0\nf\n", {0, 1, 1}, {4}, {2, 3}},
      {"l is the lists", "am1fsLw", "l\na p\nf\n", {2, 0, 0}, {}, {1}},
      {"nothing, offered", "anL", "n\n", {0, 0, 0}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Choice ch;
    EXPECT_EQ(ch.choose(c.globan, c.input), -1) << ch.run.out();
    EXPECT_EQ(ch.counts(), c.counts);
    EXPECT_EQ(ch.listed(), c.listed);
    EXPECT_EQ(ch.order(), c.order);
    // totalc counts components, whereas totnew counts list entries: choosing everything gives 9
    // and 0.
    EXPECT_EQ(ch.totalc, c.counts[0] + c.counts[1] + c.counts[2]);
    EXPECT_THAT(ch.run.out(), HasSubstr(kHeading));
  }
}

TEST(ChoiceOfComponents, OneLetterTakenWithoutMenu) {
  {
    // "a" copies a partly chosen old set, list entries included, silently.
    Choice ch;
    // p is whole (2 of 2), so the three entries 1, 2, 4 all belong to q, which has 3 of its 6.
    ch.oldcom = {2, 3, 0};
    ch.oldlis = {1, 2, 4};
    EXPECT_EQ(ch.choose("a", ""), -1);
    EXPECT_EQ(ch.counts(), (std::vector<std::int32_t>{2, 3, 0}));
    EXPECT_EQ(ch.listed(), (std::vector<std::int32_t>{1, 2, 4}));
    EXPECT_EQ(ch.run.out_lines(), std::vector<std::string>{" "});
  }
  {
    // "s" shows the heading and goes straight to the variables.
    Choice ch;
    // One answer for each variable in model order; the letter "s" itself is not typed.
    EXPECT_EQ(ch.choose("s", "a\nn\nn\n"), -1);
    EXPECT_EQ(ch.counts(), (std::vector<std::int32_t>{2, 0, 0}));
    EXPECT_THAT(ch.run.out(), HasSubstr(kHeading));
    EXPECT_THAT(ch.run.out(), Not(HasSubstr("Make ONE")));
  }
}

TEST(ChoiceOfComponents, FullAndBriefMenus) {
  {
    Choice ch;
    EXPECT_EQ(ch.choose("am1fsLw", "a\n"), -1);
    const std::string out = ch.run.out();
    const std::vector<std::string> starts = {"  L     LISTS", "  a     ALL components of ALL exogenous \n",
                                             "  m     All exogenous MACRO\n", "  1     All components of ONE",
                                             "  f     All components of a FEW", "  s     SOME components of SOME",
                                             "  w     WHICH are the exogenous variables."};
    // Each search starts where the last text was found, so the menu lines must appear in this
    // order. "L" comes first although it is sixth in globan.
    std::size_t at = 0;
    for (const auto& s : starts) {
      const std::size_t next = out.find(s, at);
      ASSERT_NE(next, std::string::npos) << s << "\n" << out;
      at = next;
    }
    EXPECT_THAT(out, HasSubstr(" Enter your choice now. ('L' is the default.)"));
    EXPECT_THAT(out, HasSubstr("  Total number (of components) chosen to\n    be shocked is 9."));
  }
  {
    Choice ch;
    rt::errmes_t e;
    // With this setting off, the menu shrinks to a single line and the prompt sentence disappears.
    kxsfpr(false, e);
    EXPECT_EQ(ch.choose("am1fsLw", "a\n"), -1);
    EXPECT_THAT(ch.run.out_lines(),
                testing::Contains("   L(ists - the default) A(ll) M(acros) 1(one) F(ew) S(ome) W(hich)"));
    EXPECT_THAT(ch.run.out(), Not(HasSubstr("Enter your choice")));
  }
  {
    Choice ch;  // without "L" a blank answer is refused
    EXPECT_EQ(ch.choose("am", "\nm\n"), -1);
    EXPECT_EQ(ch.counts(), (std::vector<std::int32_t>{0, 0, 1}));
    EXPECT_THAT(ch.run.out(), HasSubstr(" Enter your choice now.\n"));
  }
}

TEST(ChoiceOfComponents, ChoosingAgain) {
  {
    // "w" lists the old set and asks again.
    Choice ch;
    EXPECT_EQ(ch.choose("am1fsLw", "w\na\n"), -1);
    EXPECT_THAT(ch.run.out(), HasSubstr("TOTAL NUMBER OF exogenous VARIABLES IS 9."));
    EXPECT_THAT(ch.run.out(), HasSubstr("  You will now be asked again to choose the\n       shocked variables."));
    EXPECT_EQ(ch.counts(), (std::vector<std::int32_t>{2, 6, 1}));
  }
  {
    // No macro in the old set.
    Choice ch;
    ch.oldcom = {2, 6, 0};
    // With s0 out of the old set "m" fails, and recovery mode lets the following "a" answer the
    // repeated question.
    EXPECT_EQ(ch.choose("am1fsLw", "m\na\n"), -1);
    EXPECT_THAT(ch.run.out(), HasSubstr("  None of the exogenous variables are macros.\n \n  Please make your choice again."));
    EXPECT_EQ(ch.counts(), (std::vector<std::int32_t>{2, 6, 0}));
  }
  {
    // Nothing chosen where something must be.
    Choice ch;
    // "f" ends the lists with nothing chosen; as "n" is not offered, the menu returns and "m"
    // supplies the one macro.
    EXPECT_EQ(ch.choose("am1fsLw", "L\nf\nm\n"), -1);
    EXPECT_THAT(ch.run.out(), HasSubstr(" This is not a valid choice since there must be at least one.\n"
                                        "    Please choose again.\n"));
    EXPECT_EQ(ch.counts(), (std::vector<std::int32_t>{0, 0, 1}));
  }
  {
    // A quit list choice is a failed one.
    Choice ch;
    // The "y" confirms the quit, a question put only in recovery mode. The last "a" answers the
    // menu again.
    EXPECT_EQ(ch.choose("aL", "L\na p\nq\ny\na\n"), -1);
    EXPECT_EQ(ch.counts(), (std::vector<std::int32_t>{2, 6, 1}));
    EXPECT_THAT(ch.run.out(), HasSubstr("Please make your choice again."));
  }
}

TEST(ChoiceOfComponents, Stops) {
  {
    Choice ch(false);
    ch.oldcom = {2, 6, 0};
    EXPECT_EQ(ch.choose("am", "m\n"), 1);
    EXPECT_EQ(ch.errmes.trimmed(), "E-Unexpected input in non-recovery mode");
  }
  {
    Choice ch;
    // The letter x is none of the eight ways. It stops the run even in recovery mode, with no
    // input typed.
    EXPECT_NE(ch.choose("ax", ""), -1);
    EXPECT_EQ(ch.errmes.trimmed(), "E--UNEXPECTED CHOICE IN GLOBANSCHOICE");
  }
}

}  // namespace
