/*
 * Feeds typed command lines to chssl and checks the chosen set, its status letters, the quit flag
 * and the messages. The fixture holds the model, points the global terminal at its own stream and
 * returns -1 for a normal return or the exit code of a stop. The arrays are viewed in place, so
 * the tests read what chssl wrote straight from the fixture's vectors and strings.
 */
#include "solver/closure/chssl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/runctl/dialogue.h"
#include "solver/runctl/run_control.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Sets COM and REG; variables p(COM) of 4, q and r without arguments, y(REG)
// of 2. The before set: all of p and q, component 2 of y.
struct lists_run : kx_testing::fresh_run {
  explicit lists_run(bool recovery) {
    const char* names[] = {"p", "q", "r", "y"};
    for (std::int32_t k = 1; k <= 4; ++k) vname(k) = names[k - 1];
    stnam(1) = "COM";
    stnam(2) = "REG";
    rt::errmes_t e;
    kxsrec(recovery, e);
  }
  // The global terminal pointer refers to the member input, which is about to be destroyed.
  ~lists_run() { dialogue::state.terminal = nullptr; }
  rt::farray<rt::ftext<15>, 1> vname{4};
  rt::farray<rt::ftext<12>, 1> stnam{2}, stel{1};
  // The letters run through the variables in order: p has 1 to 4, q 5, r 6 and y 7 to 8. The only
  // entry in blist is the 2 of y, since p and q are in the before set whole and need no entries.
  std::vector<std::int32_t> ncomp{4, 1, 1, 2}, bcomp{4, 1, 0, 1}, blist{2}, scomp{-1, -1, -1, -1}, slist = std::vector<std::int32_t>(10, -1);
  std::vector<std::int32_t> vcnind{1, 0, 0, 1}, vcstn{1, 2}, vord{0, 0, 0, 0}, ssz{4, 2}, elad{1, 1}, ints{0, 0};
  std::vector<std::int64_t> longs{0, 0};
  // '?' is neither status letter, so a full string of y and n proves that each position was
  // written.
  std::string bset = std::string(8, '?'), sset = std::string(8, '?'), stelst = "  ", sttp = "  ";
  std::int32_t tslist = -1, nchosn = -1, nvch = -1;
  bool quit = true;
  std::istringstream input;

  // Wraps the vector's own storage without copying. Views count from 1, so slist(1) in chssl is
  // slist[0] in a test.
  template <class T>
  static rt::farray_view<T, 1> v(std::vector<T>& x) {
    return rt::farray_view<T, 1>(x.data(), static_cast<std::int64_t>(x.size()));
  }
  static rt::farray_view<char, 1> c(std::string& s) {
    return rt::farray_view<char, 1>(s.data(), static_cast<std::int64_t>(s.size()));
  }
  int run(const std::vector<std::string>& lines, std::int32_t mmline = 80) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    input.str(text);
    dialogue::state.terminal = &input;
    rt::errmes_t e;
    return kx_testing::exit_code_of([&] {
      chssl(4, v(ncomp), vname, v(bcomp), 1, v(blist), 8, 1, c(bset), "exogenous", "shocked", quit, nchosn, v(scomp),
            10, "MMLIST", v(slist), tslist, 8, 1, c(sset), mmline, true, 2, 2, stnam, 4, v(vcnind), 2, v(vcstn), true,
            4, v(vord), nvch, false, v(ssz), c(stelst), c(sttp), v(elad), 1, stel, 0, 0, v(ints), v(ints), v(longs),
            v(longs), 0, 0, v(longs), e);
    });
  }
};

TEST(ListsDialogue, ChoosesFinishesAndQuits) {
  // One dialogue and the state it must leave; sset is compared letter by letter over the eight
  // components.
  struct row {
    const char* name;
    bool recovery;
    std::vector<std::string> typed;
    bool quit;
    std::int32_t nchosn;
    std::vector<std::int32_t> scomp;
    // In the first row "M" adds q but not r, which has no arguments either but is outside the
    // before set: 4 + 1 = 5. In the second, "a y" takes just component 2, the part of y in the
    // before set, which is letter 8. The "q" in "a q" names the variable; alone on a line it
    // quits, and a confirmed quit still reports the one component chosen.
    std::string sset;
  } const rows[] = {
      {"all of p, the macro variables", false, {"a p", "M", "c", "f"}, false, 5, {4, 1, 0, 0}, "yyyyynnn"},
      {"part of y", false, {"a y", "f  "}, false, 1, {0, 0, 0, 1}, "nnnnnnny"},
      {"quit at once without recovery", false, {"q"}, true, 0, {0, 0, 0, 0}, "nnnnnnnn"},
      {"quit thought better of", true, {"a q", "q", "n", "w", "f"}, false, 1, {0, 1, 0, 0}, "nnnnynnn"},
      {"quit confirmed", true, {"a q", "q", "y"}, true, 1, {0, 1, 0, 0}, "nnnnynnn"},
  };
  for (const row& r : rows) {
    lists_run run(r.recovery);
    ASSERT_EQ(run.run(r.typed), -1) << r.name << run.out();
    EXPECT_EQ(run.quit, r.quit) << r.name;
    EXPECT_EQ(run.nchosn, r.nchosn) << r.name;
    EXPECT_EQ(run.scomp, r.scomp) << r.name;
    EXPECT_EQ(run.sset, r.sset) << r.name;
    // The same in each row: the commands never alter the before set's letters.
    EXPECT_EQ(run.bset, "yyyyynny") << r.name;
  }
}

TEST(ListsDialogue, ListsAndChosenList) {
  lists_run run(false);
  ASSERT_EQ(run.run({"a y", "w", "c", "f"}), -1);
  // nchosn is not the list length in general, but here the one chosen component is also the one
  // entry, number 2 of y.
  EXPECT_EQ(run.tslist, 1);
  EXPECT_EQ(run.slist[0], 2);
  // The 6 is 4 for p, 1 for q, 0 for r and 1 for y.
  EXPECT_THAT(run.out_lines(), Contains("   TOTAL NUMBER OF exogenous VARIABLES IS 6."));
  EXPECT_THAT(run.out_lines(), Contains("   TOTAL NUMBER OF shocked VARIABLES (SO FAR) IS 1."));
  EXPECT_THAT(run.out_lines(), Contains("  Just 1 of the 2 components of 'y' -- namely components:"));
  EXPECT_THAT(run.out_lines(), Contains("  > Next command (or ? for help)"));
}

TEST(ListsDialogue, UnexpectedCommands) {
  {
    lists_run run(false);
    // "f" finishes only when alone on its line; with a word after it the run stops with code 1.
    EXPECT_EQ(run.run({"f now"}), 1);
    EXPECT_THAT(run.out_lines(), Contains("  This is not one of the expected commands."));
    EXPECT_THAT(run.out() + run.err(), HasSubstr("E-Unexpected input in non-recovery mode"));
  }
  {
    // In recovery mode: offered the list of commands (an empty answer takes it), and on.
    lists_run run(true);
    // The leading blank keeps " c" from counting as a lone letter, so it is refused; the empty
    // line then accepts the help. "bogus" is refused too and "n" declines the help, after which
    // "?" and "f" work as usual.
    ASSERT_EQ(run.run({" c", "", "bogus", "n", "?", "f"}), -1) << run.out();
    EXPECT_THAT(run.out_lines(), Contains("  Do you want a list of the legal commands?   [Y/n]"));
    EXPECT_THAT(run.out_lines(), Contains(" The commands are:"));
    EXPECT_EQ(run.nchosn, 0);
  }
  {
    lists_run run(false);
    // One more than the limit of 200. The length is checked before the first read, so the "f" is
    // not used.
    EXPECT_EQ(run.run({"f"}, 201), 4);
    EXPECT_THAT(run.out() + run.err(), HasSubstr("E-Variable LINE not long enough"));
  }
}

}  // namespace
