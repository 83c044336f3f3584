// The terminal dialogues of the closure and shock set-up answered from a
// Stored-input file, as in a batch run (non-recovery mode: a refused answer
// ends the run) and in recovery mode (asked again).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/closure/choice_of_components.h"
#include "solver/closure/closure_test_sets.h"
#include "solver/closure/stored_input_test_support.h"
#include "solver/closure/terminal_shocks.h"
#include "solver/closure/verbal_description.h"
#include "solver/model/components/test_arrays.h"
#include "solver/model/nbngcom1.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/run_control.h"

namespace {

using components_test::arr;
using components_test::names;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Variables p(REG) with 2 components, q(COM,REG) with 6 and the macro s0,
// all exogenous; the choice is of the shocked ones.
struct dialogue_choice_run : kx_testing::file_run, closure_testing::com_reg_sets {
  rt::farray<rt::ftext<15>, 1> vnam = names<15>({"p", "q", "s0"});
  // The components number 2 + 6 + 1 = 9, which is the length given to bset and sset below.
  rt::farray<std::int32_t, 1> vectle = arr<std::int32_t>({2, 6, 1});
  // The set numbers of all arguments run on in one list, cut up by vcnind: p takes the first entry
  // (2), q the next two (1 and 2), and s0, with 0 arguments, takes none.
  rt::farray<std::int32_t, 1> vcnind = arr<std::int32_t>({1, 2, 0}), vcstn = arr<std::int32_t>({2, 1, 2});
  // Equal to vectle, so the choice starts from every component of each variable; oldlis then has
  // nothing to hold and is passed with length 0.
  rt::farray<std::int32_t, 1> oldcom = arr<std::int32_t>({2, 6, 1}), oldlis{1};
  rt::farray<std::int32_t, 1> newcom{3}, newlis{12}, vord{3};
  rt::farray<char, 1> bset{9}, sset{9};
  std::int32_t totnew = -1, totalc = -1, nvch = 0;
  rt::errmes_t errmes;

  // sspostsim belongs to a module, not to this struct, so it is set up again for each run.
  dialogue_choice_run() {
    nbngcom1::sspostsim.allocate(1);
    nbngcom1::sspostsim.fill('n');
  }
  // Returns -2 when the answers file could not be opened, a value no case expects, -1 when chss
  // came back normally, and otherwise the exit code of the stopped run.
  int choose(const std::string& answers, bool recovery, bool full) {
    // Must come before chss, whose terminal reads are answered from this file; it sets the
    // recovery mode as well.
    if (!closure_testing::stored_input(*this, answers, recovery)) return -2;
    kxsfpr(full, errmes);
    return kx_testing::exit_code_of([&] {
      chss("exogenous", "shocked", "am1fsLw", 3, vnam, vectle, 12, "MMLIST", oldcom, 0, oldlis, newcom, totnew,
           newlis, totalc, 79, 9, bset, 9, sset, true, 2, 2, stnam, 3, vcnind, 3, vcstn, true, 3, vord, nvch, true,
           ssz, stelst, sttp, elad, 5, stel, 1, 0, ssltsn, ssbgsn, ssios, ssmpst, 1, 0, ssmp, errmes);
    });
  }
  // Components chosen of p, q and s0, meaningful only after choose returned -1.
  std::vector<std::int32_t> counts() const { return {newcom(1), newcom(2), newcom(3)}; }
};

TEST(StoredInputDialogues, ChoiceOfComponentsAndItsLists) {
  struct Case {
    const char* name;
    bool recovery, full;
    std::string answers;
    int code;  // -1: finished, 1: the run stopped
    // Left empty where the run stops, since it is then not compared.
    std::vector<std::int32_t> counts;
    // Whole output lines, leading blanks included; their order is not checked.
    std::vector<std::string> shown;
  };
  // In the lists way "a p" takes all of p, giving {2, 0, 0}, and "f" finishes. After "bogus" in
  // recovery mode, "n" answers the offer of a command list, so "a q" is read as a command again
  // and gives {0, 6, 0}. The last case has no "f": the read after "a p" meets the end of the file
  // and the run stops with 1.
  const std::vector<Case> cases = {
      {"full menu, a refused letter asked again", true, true, "x ! no such way\na\n", -1, {2, 6, 1},
       {" x ! no such way", "  Your choice 'x' is not one of those expected.", " Please enter your choice again.",
        "  Enter your choice now. ('L' is the default.)"}},
      {"brief menu, a refused letter ends a batch run", false, false, "x\n", 1, {},
       {"   L(ists - the default) A(ll) M(acros) 1(one) F(ew) S(ome) W(hich)", " (E-Unexpected choice in batch)"}},
      {"lists, with comments", false, false, "! the lists way\nL\na p ! the regional one\nf\n", -1, {2, 0, 0},
       {" ! the lists way", " a p ! the regional one"}},
      {"lists, an unknown command in a batch run", false, true, "L\nbogus\n", 1, {},
       {"  This is not one of the expected commands.", " (E-Unexpected input in non-recovery mode)"}},
      {"lists, an unknown command in recovery mode", true, true, "L\nbogus\nn\na q\nf\n", -1, {0, 6, 0},
       {"  Do you want a list of the legal commands?   [Y/n]"}},
      {"one variable typed in upper case", false, true, "1\nQ\n", -1, {0, 6, 0}, {" Q"}},
      {"the file runs out", false, false, "L\na p\n", 1, {}, {" (E--END OF FILE DURING READ)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new run for each case, so that neither choices nor captured output carry over.
    dialogue_choice_run run;
    EXPECT_EQ(run.choose(c.answers, c.recovery, c.full), c.code) << run.out();
    const auto lines = run.out_lines();
    for (const auto& line : c.shown) EXPECT_THAT(lines, ::testing::Contains(line)) << run.out();
    if (c.code == -1) {
      EXPECT_EQ(run.counts(), c.counts);
    }
  }
}

// Shocks for variables a (1 component) and b (4) at the terminal.
struct dialogue_shock_run : kx_testing::file_run {
  rt::farray<rt::ftext<15>, 1> vnam = names<15>({"a", "b"});
  // Every component is shocked, so shock has 1 + 4 = 5 places: a in the first, b in places 2 to 5.
  std::vector<std::int32_t> ncomp{1, 4}, shkcmp{1, 4};
  rt::farray<float, 1> shock{5};
  rt::ftext<512> shfile;
  std::int32_t unit = new_unit();

  int answer(const std::string& answers, bool recovery) {
    if (!closure_testing::stored_input(*this, answers, recovery)) return -2;
    rt::errmes_t e;
    return kx_testing::exit_code_of([&] {
      // The views only point into ncomp and shkcmp, which as members outlive the call.
      zbshk(2, vnam, rt::farray_view<const std::int32_t, 1>(ncomp.data(), 2),
            rt::farray_view<const std::int32_t, 1>(shkcmp.data(), 2), 5, 5, shock, unit, shfile, e);
    });
  }
  std::vector<float> values() const { return {shock(1), shock(2), shock(3), shock(4), shock(5)}; }
};

TEST(StoredInputDialogues, TerminalShocks) {
  {
    // Recovery mode: the refused answer is asked again; the shock file's
    // name comes from the Stored-input file too.
    dialogue_shock_run run;
    // Written before the dialogue starts, because b's shocks are read from it during the run; its
    // header count, 4, matches b's components.
    run.put_file(run.path("b.shk"), "4 real ;\n1 2 3 4\n");
    // "x" is refused and asked again, "n" and 2.5 settle a, then "n", "f" and the path send b to
    // the file.
    ASSERT_EQ(run.answer("x\nn\n2.5\nn\nf\n" + run.path("b.shk") + "\n", true), -1) << run.out();
    EXPECT_THAT(run.values(), ElementsAreArray({2.5f, 1.f, 2.f, 3.f, 4.f}));
    EXPECT_EQ(run.shfile.trimmed(), run.path("b.shk"));
    EXPECT_THAT(run.out_lines(), ::testing::Contains(" Please enter your choice again."));
  }
  {
    // The same answers up to b, where "q" is refused; without recovery mode that ends the run with
    // code 1.
    dialogue_shock_run run;
    EXPECT_EQ(run.answer("n\n2.5\nn\nq\n", false), 1);
    EXPECT_THAT(run.out() + run.err(), HasSubstr("E-Unexpected choice in batch"));
  }
}

TEST(StoredInputDialogues, VerbalDescription) {
  // Comments are dropped from the typed lines, "!!" is one "!".
  for (const bool recovery : {false, true}) {
    SCOPED_TRACE(recovery);
    kx_testing::file_run run;
    // The description lives in state shared by the whole program, so lines from an earlier pass
    // would otherwise be counted in numdes.
    verbal_description::reset_state();
    rt::errmes_t e;
    kxscmf(false, e);
    ASSERT_TRUE(closure_testing::stored_input(run, "A tariff cut ! why\n! a note\nof 10!! percent\n**end\n", recovery));
    const std::vector<std::int32_t> steps{2, 4, 6};
    rt::text_array_view none(nullptr, 79, 0);
    ASSERT_EQ(kx_testing::exit_code_of([&] {
                vbdsc(0, 0, none, "gragg", 3, rt::farray_view<const std::int32_t, 1>(steps.data(), 3), 1, true, e);
              }),
              -1)
        << run.out();
    std::vector<std::string> lines;
    // Lines are numbered from 1 to numdes inclusive, and each is copied without its padding.
    for (std::int32_t k = 1; k <= verbal_description::state.numdes; ++k) {
      lines.emplace_back(verbal_description::state.desc(k).trimmed());
    }
    // The match is on the exact number of lines: "! a note" leaves not even a blank one, "**end"
    // ends the typing without being kept, and the bracketed line is added by vbdsc from the method
    // and steps passed to it. Both modes give the same text, as no answer here is refused.
    EXPECT_THAT(lines, ElementsAreArray({"A tariff cut", "of 10! percent",
                                         "[Solution method is gragg. Steps = 2,4,6. Automatic accuracy.]"}));
    verbal_description::reset_state();
  }
}

}  // namespace
