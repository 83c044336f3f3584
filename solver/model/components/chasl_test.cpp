/*
 * Drives `chasl` with command lines against a small fixed model and checks which columns end up
 * chosen, in what order the variables are recorded and what is printed. `Dialogue` keeps the model
 * tables together with the state a command changes (subset, vord, nvch), so two commands on one
 * object build on each other. Replies to the questions of an "s" command come from a string stream
 * that `type` installs as the terminal, so `type` has to be called before `command`.
 */
#include "solver/model/components/chasl.h"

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

using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

using components_test::arr;
using components_test::names;

// Sets COM (c1, c2, c3), REG (north, south) and SUBC = {c3, c1} in COM;
// variables p(REG), q(COM,REG) and s0 without arguments, in 9 columns.
struct Dialogue {
  // Declared first, so that it is built before the other members and before the constructor's
  // calls, and destroyed after them.
  kx_testing::fresh_run run;
  rt::farray<rt::ftext<12>, 1> stnam = names<12>({"COM", "REG", "SUBC"});
  rt::farray<std::int32_t, 1> ssz = arr<std::int32_t>({3, 2, 2});
  rt::farray<char, 1> stelst = arr<char>({'k', 'k', 'k'});
  rt::farray<char, 1> sttp = arr<char>({'n', 'n', 'n'});
  rt::farray<std::int32_t, 1> elad = arr<std::int32_t>({1, 4, 6});
  rt::farray<rt::ftext<12>, 1> stel = names<12>({"c1", "c2", "c3", "north", "south", "c3", "c1"});
  // Subset record 1: set 3 (SUBC) lies in set 1 (COM).
  rt::farray<std::int32_t, 1> ssltsn = arr<std::int32_t>({3}), ssbgsn = arr<std::int32_t>({1});
  // ssmpst has one entry more than there are subsets, so the map of subset 1 is ssmp(1..2): c3 is
  // element 3 of COM and c1 is element 1.
  rt::farray<std::int64_t, 1> ssios = arr<std::int64_t>({0}), ssmpst = arr<std::int64_t>({1, 3});
  rt::farray<std::int64_t, 1> ssmp = arr<std::int64_t>({3, 1});
  rt::farray<rt::ftext<15>, 1> vnam = names<15>({"p", "q", "s0"});
  // colbf counts the columns before each variable: 0, then 2, then 2 + 6 = 8. Component 4 of q is
  // therefore column 2 + 4 = 6.
  rt::farray<std::int32_t, 1> ncomp = arr<std::int32_t>({2, 6, 1}), colbf = arr<std::int32_t>({0, 2, 8});
  // vcstn packs the argument sets of the variables one after another, as many as vcnind says: REG
  // for p, COM and REG for q, nothing for s0.
  rt::farray<std::int32_t, 1> vcnind = arr<std::int32_t>({1, 2, 0}), vcstn = arr<std::int32_t>({2, 1, 2});
  rt::farray<std::int32_t, 1> bgcomp = arr<std::int32_t>({2, 6, 1}), sscomp = arr<std::int32_t>({0, 0, 0});
  rt::farray<char, 1> bigset{9}, subset{9};
  rt::farray<std::int32_t, 1> comps{20}, arg{15}, vord{3};
  std::int32_t nvch = 0;
  bool stvaav = true, ssinav = true;
  std::int32_t mmarg = 15, dvord = 3;
  rt::errmes_t errmes;
  std::istringstream typed;

  Dialogue() {
    nbngcom1::sspostsim.allocate(1);
    nbngcom1::sspostsim.fill('n');
    bigset.fill('y');
    subset.fill('n');
    recovery(true);
  }
  // The terminal points at the member `typed`, so the pointer is cleared before the stream is
  // destroyed.
  ~Dialogue() { dialogue::state.terminal = nullptr; }
  void recovery(bool on) { kxsrec(on, errmes); }
  void type(const std::string& lines) {
    typed.str(lines);
    dialogue::state.terminal = &typed;
  }
  // One letter per column: places 1-2 belong to p, 3-8 to q and 9 to s0.
  std::string sub() const {
    std::string s;
    for (std::int32_t i = 1; i <= 9; ++i) s += subset(i);
    return s;
  }
  std::vector<std::int32_t> order() const {
    std::vector<std::int32_t> v;
    for (std::int32_t k = 1; k <= nvch; ++k) v.push_back(vord(k));
    return v;
  }
  void command(const std::string& line) {
    // The list starts at position 2, just after the command letter. The command letter is a view
    // of a temporary string, which lives until the call has returned.
    chasl(line, 2, 3, ncomp, vnam, colbf, "exogenous", "shocked", 9, 0, bigset, 9, 0, subset, line.substr(0, 1), 'y',
          't', 20, "COMPS", 0, comps, false, 'y', bgcomp, sscomp, 80, stvaav, 3, 3, stnam, 3, vcnind, 3, vcstn, mmarg,
          arg, true, dvord, vord, nvch, ssinav, ssz, stelst, sttp, elad, 7, stel, 1, 1, ssltsn, ssbgsn, ssios, ssmpst,
          2, 2, ssmp, errmes);
  }
};

TEST(ChaslTest, AllComponentsOfNamesAndOfArgumentLists) {
  Dialogue d;
  d.command("a p q(COM,\"north\")");
  // p gives columns 1 and 2; q over COM at north gives its components 1 to 3, which are columns 3
  // to 5.
  EXPECT_EQ(d.sub(), "yyyyynnnn");
  EXPECT_EQ(d.order(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_THAT(d.run.out_lines(), Contains("  (All components of 'p' chosen to be shocked.)"));
  EXPECT_THAT(d.run.out_lines(), Contains("  1-3"));

  // A subset whose components were chosen already; the variable is recorded once.
  d.run.clear();
  // SUBC stands for places 3 and 1 of COM. At south these are components 6 and 4 of q, the new
  // columns 8 and 6; at north they are components 3 and 1, columns 5 and 3, which the first
  // command set already.
  d.command("a q(SUBC,\"south\") q(SUBC,\"north\")");
  EXPECT_EQ(d.sub(), "yyyyyynyn");
  EXPECT_EQ(d.order(), (std::vector<std::int32_t>{1, 2}));
  EXPECT_THAT(d.run.out_lines(), Contains("  Some components of 'q' have been specified more than once."));
}

TEST(ChaslTest, SomeComponentsAreAskedFor) {
  Dialogue d;
  // The count comes first, then the numbers: components 1 and 6 of q are columns 3 and 8.
  d.type("2\n1 6\n");
  d.command("s q");
  EXPECT_EQ(d.sub(), "nnynnnnyn");
  EXPECT_THAT(d.run.out(), HasSubstr("Type in the NUMBER of components of 'q' you wish to set shocked."));

  // Mistyped numbers leave the variable as it was; the next one is asked.
  Dialogue e;
  // The repeated 4 spoils the reply for q, so the remaining lines answer for p: one component,
  // number 2, in column 2.
  e.type("2\n4 4\n1\n2\n");
  e.command("s q p");
  EXPECT_EQ(e.sub(), "nynnnnnnn");
  EXPECT_THAT(e.run.out_lines(), Contains("  No change made to the variable 'q'.)"));
}

TEST(ChaslTest, InputErrorsGoOnInRecoveryAndStopOtherwise) {
  struct Case {
    const char* name;
    std::string line;
    bool stvaav;
    std::string shown;
    std::string after;  // the subset after the command in recovery mode
    std::string recovery_line = "";  // shown in recovery mode only
  };
  // After the unknown `zz` the command goes on and sets column 9 for s0, but the unreadable list
  // of q drops the rest of the line, so p stays unchosen there.
  const std::vector<Case> cases = {
      {"nothing after the command", "a", true, "  No variables specified. (No change made.)", "nnnnnnnnn"},
      {"unknown variable, then a known one", "a zz s0", true, "  'zz' is not one of the variables.",
       "nnnnnnnny"},
      {"tables not available", "a q(COM,REG)", false, " Cannot process 'q(COM,REG)'.", "nnyyyyyyn"},
      {"an element in a bare argument list", "a (\"north\") p", true, "Element names not allowed here",
       "yynnnnnnn"},
      {"an argument list that cannot be read", "a q(COM,,REG) p", true, "Expecting a set name", "nnnnnnnnn",
       "  Ignoring the rest of this input line."},
  };
  for (const Case& c : cases) {
    for (bool recovery : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (recovery ? " (recovery)" : ""));
      Dialogue d;
      // Replaces the recovery mode set by the constructor; this has to precede the command.
      d.recovery(recovery);
      d.stvaav = c.stvaav;
      const int code = kx_testing::exit_code_of([&] { d.command(c.line); });
      EXPECT_THAT(d.run.out(), HasSubstr(c.shown));
      if (recovery) {
        EXPECT_EQ(code, -1);
        EXPECT_EQ(d.sub(), c.after);
        EXPECT_THAT(d.run.out(), HasSubstr(c.recovery_line));
      } else {
        EXPECT_EQ(code, 1);
      }
    }
  }
}

TEST(ChaslTest, ArgumentFormGoesToTheChoiceByArgumentForm) {
  {
    Dialogue d;
    EXPECT_EQ(kx_testing::exit_code_of([&] { d.command("a (COM,REG)"); }), -1);
    // Just q has the argument sets COM and REG in this order, so its columns 3 to 8 are set and
    // variable 2 is recorded.
    EXPECT_EQ(d.sub(), "nnyyyyyyn");
    EXPECT_EQ(d.order(), std::vector<std::int32_t>{2});
  }
  {
    Dialogue d;  // no variable over (REG,COM): nothing chosen
    EXPECT_EQ(kx_testing::exit_code_of([&] { d.command("a (REG,COM)"); }), -1);
    EXPECT_THAT(d.run.out(), HasSubstr("There are no variables of the form\n  '(REG,COM)'"));
    EXPECT_EQ(d.sub(), "nnnnnnnnn");
  }
}

// These limits end the run with exit code 4 although the constructor switched recovery mode on,
// unlike a user's mistake.
TEST(ChaslTest, ProgramLimits) {
  {
    Dialogue d;
    // One above the largest size allowed. The command itself has no argument list, so the size
    // alone causes the stop.
    d.mmarg = 16;
    EXPECT_EQ(kx_testing::exit_code_of([&] { d.command("a p"); }), 4);
    EXPECT_THAT(d.run.out(), HasSubstr("E-XMMARG too small"));
  }
  {
    Dialogue d;
    // Room for one variable number: p takes vord(1) and s0 finds no entry left.
    d.dvord = 1;
    EXPECT_EQ(kx_testing::exit_code_of([&] { d.command("a p s0"); }), 4);
    EXPECT_THAT(d.run.out(), HasSubstr("E-DVORD is too small"));
  }
  {
    Dialogue d;
    EXPECT_EQ(kx_testing::exit_code_of([&] { d.command("a " + std::string(81, 'v') + "(COM)"); }), 4);
    EXPECT_THAT(d.run.out(), HasSubstr("E-VNAME not long enough"));
  }
}

}  // namespace
