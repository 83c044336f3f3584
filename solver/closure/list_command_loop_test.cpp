/*
 * Feeds typed command lines to chssl and checks what it leaves behind: status letters, counts,
 * pointer list, order of variables, messages and exit code. Loop owns the arrays chssl works on; a
 * test adjusts its fields first, calls run_with, then reads the results through the small helpers.
 * Runs that end normally are expected to give exit code -1.
 */
#include "solver/closure/list_command_loop.h"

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

// Sets COM (c1, c2, c3) and REG (north, south); variables p(REG), q(COM,REG)
// and the macro s0, in 9 columns. The before set is all of them unless a
// test says otherwise; the chosen letters start at position 2 of sset.
struct Loop {
  kx_testing::fresh_run run;
  rt::farray<rt::ftext<12>, 1> stnam = names<12>({"COM", "REG"});
  rt::farray<std::int32_t, 1> ssz = arr<std::int32_t>({3, 2});
  rt::farray<char, 1> stelst = arr<char>({'k', 'k'});
  rt::farray<char, 1> sttp = arr<char>({'n', 'n'});
  rt::farray<std::int32_t, 1> elad = arr<std::int32_t>({1, 4});
  rt::farray<rt::ftext<12>, 1> stel = names<12>({"c1", "c2", "c3", "north", "south"});
  rt::farray<std::int32_t, 1> ssltsn = arr<std::int32_t>({0}), ssbgsn = arr<std::int32_t>({0});
  rt::farray<std::int64_t, 1> ssios = arr<std::int64_t>({0}), ssmpst = arr<std::int64_t>({1});
  rt::farray<std::int64_t, 1> ssmp = arr<std::int64_t>({0});
  rt::farray<rt::ftext<15>, 1> vnam = names<15>({"p", "q", "s0"});
  rt::farray<std::int32_t, 1> ncomp = arr<std::int32_t>({2, 6, 1});
  // vcstn holds the argument sets one variable after another: 2 for p, then 1 and 2 for q, which
  // gives q its 3 x 2 = 6 components. The macro has no entry.
  rt::farray<std::int32_t, 1> vcnind = arr<std::int32_t>({1, 2, 0}), vcstn = arr<std::int32_t>({2, 1, 2});
  // Counts equal to ncomp mean whole variables, for which no list entries are read; the 0 in blist
  // is a filler.
  std::vector<std::int32_t> bcomp{2, 6, 1}, blist{0};
  rt::farray<std::int32_t, 1> scomp{3}, slist{12}, vord{3};
  // sset just fits the 9 letters at positions 2 to 10; position 1 belongs to no component.
  rt::farray<char, 1> bset{9}, sset{10};
  // No count can be -1, so an output that was never set cannot pass for 0.
  std::int32_t nchosn = -1, tslist = -1, nvch = 0, mmline = 80;
  bool quit = false;
  rt::errmes_t errmes;
  std::istringstream typed;

  explicit Loop(bool recovery = true) {
    nbngcom1::sspostsim.allocate(1);
    nbngcom1::sspostsim.fill('n');
    // chssl asks for the recovery mode once on entry, so it has to be set before run_with.
    kxsrec(recovery, errmes);
  }
  // The terminal pointer refers to typed, which dies with this object; left in the shared state it
  // would dangle into the next test.
  ~Loop() { dialogue::state.terminal = nullptr; }

  // bcomp and blist are copied at the time of the call, so a test can still change them after
  // building the Loop.
  int run_with(const std::string& lines) {
    typed.str(lines);
    dialogue::state.terminal = &typed;
    auto bc = arr<std::int32_t>(bcomp), bl = arr<std::int32_t>(blist);
    return kx_testing::exit_code_of([&] {
      chssl(3, ncomp, vnam, bc, static_cast<std::int32_t>(blist.size()), bl, 9, 1, bset, "exogenous ", "shocked", quit,
            nchosn, scomp, 12, "MMLIST", slist, tslist, 10, 2, sset, mmline, true, 2, 2, stnam, 3, vcnind, 3, vcstn,
            true, 3, vord, nvch, true, ssz, stelst, sttp, elad, 5, stel, 1, 0, ssltsn, ssbgsn, ssios, ssmpst, 1, 0,
            ssmp, errmes);
    });
  }
  // In the result, letters 1 and 2 are p, 3 to 8 are q and 9 is s0.
  std::string letters() const {
    std::string s;
    for (std::int32_t k = 2; k <= 10; ++k) s += sset(k);
    return s;
  }
  std::vector<std::int32_t> counts() const { return {scomp(1), scomp(2), scomp(3)}; }
  // Entries past tslist may still be offsets from the loop, such as 0, 2, 8, so reading stops
  // there.
  std::vector<std::int32_t> listed() const {
    std::vector<std::int32_t> v;
    for (std::int32_t k = 1; k <= tslist; ++k) v.push_back(slist(k));
    return v;
  }
  std::vector<std::int32_t> order() const {
    std::vector<std::int32_t> v;
    for (std::int32_t k = 1; k <= nvch; ++k) v.push_back(vord(k));
    return v;
  }
};

TEST(ListCommandLoop, CommandsBuildTheChosenList) {
  struct Case {
    const char* name;
    std::string input;
    std::string letters;
    std::vector<std::int32_t> counts, listed, order;
    bool quit = false;
  };
  // After s, one line gives how many components and the next their numbers: "2" and "1 6" for q,
  // whose letters begin at 3, turn letters 3 and 8 to 'y'. Variables chosen whole leave listed
  // empty.
  const std::vector<Case> cases = {
      {"finish at once", "F\n", "nnnnnnnnn", {0, 0, 0}, {}, {}},
      {"all of a variable", "a p\nf\n", "yynnnnnnn", {2, 0, 0}, {}, {1}},
      {"a after leading blanks, upper case", "   A q p\nf   \n", "yyyyyyyyn", {2, 6, 0}, {}, {2, 1}},
      {"macros", "m\nf\n", "nnnnnnnny", {0, 0, 1}, {}, {3}},
      {"some components", "s q\n2\n1 6\nf\n", "nnynnnnyn", {0, 2, 0}, {1, 6}, {2}},
      {"argument form", "a (COM,REG)\nf\n", "nnyyyyyyn", {0, 6, 0}, {}, {2}},
      {"quit answered n goes on", "a p\nq\nn\nm\nf\n", "yynnnnnny", {2, 0, 1}, {}, {1, 3}},
      {"quit still builds the list", "s q\n1\n3\nq\ny\n", "nnnnynnnn", {0, 1, 0}, {3}, {2}, true},
      {"f after blanks is no command", "  f\nn\nf\n", "nnnnnnnnn", {0, 0, 0}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Loop l;
    EXPECT_EQ(l.run_with(c.input), -1) << l.run.out();
    EXPECT_EQ(l.letters(), c.letters);
    EXPECT_EQ(l.counts(), c.counts);
    EXPECT_EQ(l.listed(), c.listed);
    EXPECT_EQ(l.order(), c.order);
    EXPECT_EQ(l.quit, c.quit);
    EXPECT_EQ(l.nchosn, c.counts[0] + c.counts[1] + c.counts[2]);
  }
}

TEST(ListCommandLoop, OnlyBeforeSetComponentsAreChosen) {
  Loop l;
  // The letters of q begin at 3, so its components 1, 2 and 4 are letters 3, 4 and 6. The zero
  // count of s0 leaves m nothing to choose.
  l.bcomp = {2, 3, 0};
  l.blist = {1, 2, 4};  // q: c1/north, c2/north, c1/south
  EXPECT_EQ(l.run_with("a q\nm\nf\n"), -1);
  EXPECT_EQ(l.letters(), "nnyynynnn");
  EXPECT_EQ(l.listed(), (std::vector<std::int32_t>{1, 2, 4}));
  EXPECT_THAT(l.run.out(), HasSubstr("  There are no macro variables available for selection."));
}

TEST(ListCommandLoop, ListingsAndHelp) {
  Loop l;
  // Two of p, one of q and the macro make the total of 4 expected below.
  l.bcomp = {2, 1, 1};
  l.blist = {5};
  EXPECT_EQ(l.run_with("c\nw\n?a\nf x\ny\nf\n"), -1);
  const std::string out = l.run.out();
  EXPECT_THAT(out, HasSubstr("   TOTAL NUMBER OF shocked VARIABLES (SO FAR) IS 0.\n"));
  EXPECT_THAT(out, HasSubstr("   TOTAL NUMBER OF exogenous VARIABLES IS 4.\n"));
  EXPECT_THAT(out, HasSubstr("  Just 1 of the 6 components of 'q' -- namely components:\n  5\n"));
  EXPECT_THAT(out, HasSubstr("  This is not one of the expected commands.\n"));
  EXPECT_THAT(out, HasSubstr("  Do you want a list of the legal commands?   [Y/n]\n y\n"));
  EXPECT_THAT(out, HasSubstr("The commands are:"));
  EXPECT_THAT(out, HasSubstr(" > Next command (or ? for help)"));
}

TEST(ListCommandLoop, StopsOutsideRecoveryAndOnBadLimits) {
  {
    Loop l(false);
    EXPECT_EQ(l.run_with("a p\nq\n"), -1);  // no question: the quit stands
    EXPECT_TRUE(l.quit);
    EXPECT_EQ(l.nchosn, 2);
    EXPECT_THAT(l.run.out(), Not(HasSubstr("Are you sure")));
  }
  {
    Loop l(false);
    EXPECT_EQ(l.run_with("f please\n"), 1);
    EXPECT_EQ(l.errmes.trimmed(), "E-Unexpected input in non-recovery mode");
    EXPECT_THAT(l.run.out(), HasSubstr("This is not one of the expected commands."));
  }
  {
    Loop l;
    // One above the longest line allowed. The stop comes before any command is read, and its exit
    // code 4 differs from the 1 for bad input.
    l.mmline = 201;
    EXPECT_EQ(l.run_with("f\n"), 4);
    EXPECT_EQ(l.errmes.trimmed(), "E-Variable LINE not long enough");
  }
}

}  // namespace
