// Help texts of the component-choice command loop and the question for one
// variable's components.
#include "solver/model/components/interactive_choice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/sh0x.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/run_control.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

// Runs `chhlp` on one command line and returns the output as lines. The table of legal commands
// includes "?", so that it is known as a command although it has no detailed text.
struct ChoiceHelp : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  // The eight commands of the loop.
  rt::farray<rt::ftext<1>, 1> legal{8};
  ChoiceHelp() {
    const char* letters = "aswfqmc?";
    for (int k = 1; k <= 8; ++k) legal(k) = std::string(1, letters[k - 1]);
  }
  std::vector<std::string> help(std::string_view line) {
    // Clears the output of earlier calls, so that a test can call this several times and compare
    // whole outputs.
    run.clear();
    // The scan starts at position 2, after the "?" that opens the command line. The blanks at the
    // end of the two descriptions show that they are trimmed before they go into a sentence.
    chhlp(line, 2, "exogenous  ", "shocked ", 8, legal, errmes);
    return run.out_lines();
  }
};

TEST_F(ChoiceHelp, GeneralHelpNamesBothSets) {
  // Only blanks follow the "?", which counts as no word and gives the general help. Each expected
  // line begins with one blank that the output adds, and the first line is the break at the front
  // of the text.
  EXPECT_THAT(help("?   "),
              ElementsAreArray<std::string>({
                  " ",
                  " The commands are:",
                  " COMMAND          MEANING",
                  " a <list>         All  exogenous components of                 the variables in the list.",
                  " s <list>         Some exogenous components of                 the variables in the list.",
                  " m                Choose all exogenous MACRO variables.",
                  " w                Which are the exogenous variables?",
                  " c                Which are the shocked variables (so far)?",
                  " f                Finish.",
                  " q                Quit. (Give up this attempt",
                  "                  to choose a set of variables.)",
                  " ?                Help.",
                  " ? <list>         Detailed help for the specified commands.",
              }));
}

TEST_F(ChoiceHelp, DetailedHelpOfEachCommandNamed) {
  // The unknown word comes after a known one, which shows that the words are answered in turn and
  // that each has its own text or message.
  EXPECT_THAT(help("? a X"), ElementsAreArray<std::string>({
                                 " ",
                                 "  TO CHOOSE ALL exogenous COMPONENTS OF A VARIABLE",
                                 " ",
                                 "  Command:  a <list>     (for 'choosing ALL components')",
                                 " ",
                                 "   <list>  is the variables which are to have all components selected.",
                                 " ",
                                 "  There is no command called 'X'.",
                             }));
  // c names the set being chosen, w the set chosen from; letters in either case.
  EXPECT_THAT(help("? C"), ElementsAreArray<std::string>({
                               " ",
                               "  TO BE REMINDED OF WHICH COMPONENTS OF THE VARIABLES",
                               "  HAVE ALREADY BEEN CHOSEN AS shocked",
                               " ",
                               "  Command:  c     (for 'CHOSEN?')",
                           }));
  EXPECT_THAT(help("? w"), ElementsAreArray<std::string>({
                               " ",
                               "  TO BE REMINDED OF WHICH COMPONENTS OF",
                               "  THE VARIABLES ARE exogenous",
                               " ",
                               "  Command:  w     (for 'WHICH')",
                           }));
  // The word is found in the table, so there is no message about an unknown command, and without a
  // text the output stays empty.
  EXPECT_THAT(help("? ?"), ElementsAre());  // "?" has no text of its own
}

TEST_F(ChoiceHelp, TheOtherCommandsHelp) {
  const struct {
    const char* command;
    std::string first_line;
  } cases[] = {
      {"? s", "  TO CHOOSE SOME exogenous COMPONENTS OF A VARIABLE"},
      {"? m", "  TO CHOOSE ALL exogenous MACRO VARIABLES"},
      {"? f", "  TO FINISH SELECTING A SET OF VARIABLES"},
      {"? q", "  TO QUIT THIS ATTEMPT AT CHOOSING A SET OF VARIABLES"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const auto lines = help(c.command);
    // Stops the case before lines[1] is read from an output that is too short. The heading is in
    // the second line because the text begins with a line break.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], c.first_line);
  }
  EXPECT_THAT(help("? q").back(), "  and will be able to start choosing a set of variables again.)");
  // The stored help of m holds a lone backslash between two line breaks;
  // the output takes it with the break after it as the escape of one
  // backslash.
  EXPECT_THAT(help("? m"), ElementsAre(" ", "  TO CHOOSE ALL exogenous MACRO VARIABLES",
                                       R"( \n Command:  m   (for 'MACRO'))", " ",
                                       "  [Here, MACRO just means variables with exactly 1 component.]"));
}

// Feeds typed answers to `chgcn` for a variable of 5 components, with room for 6 numbers and the
// first entry skipped.
struct ComponentQuestion : ChoiceHelp {
  rt::farray<std::int32_t, 1> comps{6};
  std::int32_t ncmp = -1;
  bool doneok = false;
  std::istringstream typed;
  // `dialogue::state` lives on after the test, while the stream it points to is a member that is
  // about to go, so the pointer is taken back here.
  ~ComponentQuestion() override { dialogue::state.terminal = nullptr; }
  void ask(const std::string& answers) {
    typed.str(answers);
    dialogue::state.terminal = &typed;
    run.clear();
    chgcn("xexp   ", 5, "shocked  ", 6, "COMPS", 1, comps, 80, ncmp, doneok, errmes);
  }
};

TEST_F(ComponentQuestion, AsksForTheNumberThenTheComponents) {
  // The first line answers the count, the second gives the components, which are kept in the order
  // typed: 5 before 3.
  ask("2\n5 3\n");
  EXPECT_EQ(ncmp, 2);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(comps(2), 5);  // after the one entry skipped
  EXPECT_EQ(comps(3), 3);
  EXPECT_THAT(run.out(), HasSubstr(" Type in the NUMBER of components of 'xexp' you wish to set shocked.\n"));
  EXPECT_THAT(run.out(), HasSubstr(" Type in the 2 ACTUAL COMPONENT(S) of 'xexp' you wish to set shocked.\n"));
}

TEST_F(ComponentQuestion, MistypedComponentsAreHandedBack) {
  // Both numbers are within 1 to 5 and their count is right, so the repetition alone makes the
  // answer fail.
  ask("2\n5 5\n");
  EXPECT_FALSE(doneok);
  EXPECT_THAT(run.out(), HasSubstr("Number 5 is duplicated."));
}

TEST_F(ComponentQuestion, ACountOutsideTheVariableIsAskedAgainInRecoveryModeOnly) {
  // 6 is more than the 5 components and is asked for again; 2 is accepted, and then 1 and 4 are
  // read, so the second number goes to comps(3).
  ask("6\n2\n1 4\n");
  EXPECT_EQ(ncmp, 2);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(comps(3), 4);

  // With recovery mode switched off the same wrong count ends the run, and `exit_code_of` gives
  // the exit code to compare.
  kxsrec(false, errmes);
  EXPECT_EQ(kx_testing::exit_code_of([&] { ask("6\n"); }), 1);
  EXPECT_THAT(run.out(), HasSubstr("It must not be more than 5."));
}

// Four variables: x (3 components, all exogenous), y (5, components 2 and 3
// exogenous), z (2, none exogenous) and w (1, exogenous); the old set is
// the exogenous one ("y" in bset), the new one the shocked ("y" in sset).
struct WholeChoice : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  rt::farray<rt::ftext<15>, 1> var{4};
  rt::farray<std::int32_t, 1> vectle{4}, colbf{4}, oldcom{4}, newcom{4}, vord{4};
  rt::farray<char, 1> bset{11}, sset{11};
  rt::farray<std::int32_t, 1> origli{2}, comps{6};
  std::int32_t nvch = -1;
  bool doneok = false;
  std::istringstream typed;
  WholeChoice() {
    const char* names[] = {"x", "y", "z", "w"};
    const std::int32_t sizes[] = {3, 5, 2, 1};
    // Counts the components of the variables already placed, giving `colbf` the values 0, 3, 8 and
    // 10. Component c of variable v is then at colbf(v) + c in both status arrays.
    std::int32_t before = 0;
    for (int v = 1; v <= 4; ++v) {
      var(v) = names[v - 1];
      vectle(v) = sizes[v - 1];
      colbf(v) = before;
      before += sizes[v - 1];
    }
    bset.fill('n');
    sset.fill('n');
    // x fills 1 to 3; components 2 and 3 of y are at 3 + 2 = 5 and 3 + 3 = 6; w is at 10 + 1 = 11.
    // The counts in `oldcom` below must agree with these marks.
    for (int k : {1, 2, 3, 5, 6, 11}) bset(k) = 'y';
    oldcom(1) = 3;
    oldcom(2) = 2;
    oldcom(3) = 0;
    oldcom(4) = 1;
    // Only y needs entries: x and w are wholly in the old set and z is not in it at all.
    origli(1) = 2;  // the old set as a pointer list: y partly in it
    origli(2) = 3;
  }
  ~WholeChoice() override { dialogue::state.terminal = nullptr; }
  void answers(const std::string& text) {
    typed.str(text);
    // Reading to the end of the text leaves the stream's end flag set, and `str()` does not reset
    // it, so a second set of answers could not be read without this.
    typed.clear();
    dialogue::state.terminal = &typed;
  }
  // Always asks for the order to be remembered, with room in `vord` for all four variables.
  void few(std::int32_t numcho) {
    chfew(4, var, vectle, colbf, oldcom, newcom, 11, bset, 11, sset, "exogenous", "shocked", numcho, true, 4, vord,
          nvch, 72, doneok, errmes);
  }
  void some() {
    chsome("exogenous", "shocked", 4, var, vectle, colbf, oldcom, 2, 2, origli, 11, bset, 11, sset, 72, newcom, 6,
           "COMPS", 0, comps, doneok, errmes);
  }
  std::string shocked() const { return std::string(sset.data(), 11); }
};

TEST_F(WholeChoice, AFewWholeVariablesByName) {
  // The count is asked for because `numcho` is 0, and 3 is just allowed, as three variables have
  // exogenous components. "W" is typed in upper case and still finds w.
  answers("3\nx\nW\ny\n");
  few(0);
  EXPECT_TRUE(doneok);
  // All of x, components 2 and 3 of y at 5 and 6, and w at 11 are marked; the components of y
  // outside the old set stay "n".
  EXPECT_EQ(shocked(), "yyynyynnnny");
  EXPECT_EQ(newcom(1), 3);
  EXPECT_EQ(newcom(2), 2);
  EXPECT_EQ(newcom(4), 1);
  EXPECT_EQ(nvch, 3);
  // `vord` keeps the order in which the names were typed, x, w, y, and not the order of the
  // variable numbers.
  EXPECT_EQ(vord(1), 1);
  EXPECT_EQ(vord(2), 4);
  EXPECT_EQ(vord(3), 2);
  const std::string out = run.out();
  EXPECT_THAT(out, HasSubstr("  Type in the NUMBER of exogenous vector variables you\n    wish to be shocked.\n"));
  EXPECT_THAT(out, HasSubstr("  Type in the 3 NAMES of the vectors you want\n    to be shocked    (one per line).\n"));
  EXPECT_THAT(out, HasSubstr(" Enter the NAME of the first vector to be shocked.\n"));
  EXPECT_THAT(out, HasSubstr(" Enter the NAME of the next vector to be shocked.\n"));
  EXPECT_THAT(out, HasSubstr(" Enter the NAME of the last vector to be shocked.\n"));
}

TEST_F(WholeChoice, OneVariableGivenByTheCaller) {
  answers("x\n");
  // With a count given there is no question for the number, and for one variable the prompt has no
  // word such as "first".
  few(1);
  EXPECT_TRUE(doneok);
  EXPECT_THAT(run.out(), HasSubstr(" Enter the NAME of the vector to be shocked.\n"));
  EXPECT_EQ(newcom(1), 3);
}

TEST_F(WholeChoice, ARepeatedVariableEndsTheChoice) {
  answers("x\nx\n");
  few(2);  // recovery mode: handed back
  EXPECT_FALSE(doneok);
  EXPECT_THAT(run.out(), HasSubstr("   This is a repetition since vector 'x' has\n     already been chosen to be shocked.\n"));
  // The first x was accepted and remains in the list; the refused repetition adds nothing.
  EXPECT_EQ(nvch, 1);

  kxsrec(false, errmes);
  // The first attempt left x chosen. Without clearing the marks and the count, the first name
  // typed below would already be a repetition.
  sset.fill('n');
  newcom(1) = 0;
  answers("x\nx\n");
  EXPECT_EQ(kx_testing::exit_code_of([&] { few(2); }), 1);
  // The negative count is refused before anything is read, and its exit code 4 differs from the 1
  // of an input error.
  EXPECT_EQ(kx_testing::exit_code_of([&] { few(-1); }), 4);
  EXPECT_EQ(rt::trim(errmes.view()), "E-Unexpected NUMCHO");
}

TEST_F(WholeChoice, AVariableLeftWithNoNewComponentsIsRefused) {
  // Shocks on variables without exogenous components allowed: z's choice
  // goes through and chooses nothing.
  sh0x.sh0xok = true;
  answers("z\n");
  few(1);
  // The switch is shared with the other tests, so it is put back as soon as the call is done.
  sh0x.sh0xok = false;
  EXPECT_FALSE(doneok);
  EXPECT_THAT(run.out(), HasSubstr(" \n    No components of 'z' are shocked.\n"));
  // It began as -1, so 0 shows that the list was reset and that the refusal came before z could be
  // entered.
  EXPECT_EQ(nvch, 0);
}

TEST_F(WholeChoice, AllSomeNoneOrWhichForEachVariable) {
  // x: all; y: which, then some: component 3; z has none and is not asked;
  // w: none.
  answers("a\nw\ns\n1\n3\nn\n");
  // A value left from before, to show that a variable that is not asked about still gets its count
  // set to 0.
  newcom(3) = 7;
  some();
  EXPECT_TRUE(doneok);
  // Component 3 of y is at 3 + 3 = 6, and it is the only mark after the three of x.
  EXPECT_EQ(shocked(), "yyynnynnnnn");
  EXPECT_EQ(newcom(1), 3);
  EXPECT_EQ(newcom(2), 1);
  EXPECT_EQ(newcom(3), 0);
  EXPECT_EQ(newcom(4), 0);
  const std::string out = run.out();
  EXPECT_THAT(out, HasSubstr("  What follows is a list of all the exogenous variables.\n"));
  EXPECT_THAT(out, HasSubstr(" Just 2 of the 5 components of variable 'y' are\n"));
  EXPECT_THAT(out, HasSubstr(" Now enter a response  (a/s/n)  for variable 'y'.\n"));
  // The name is printed just before the question, so its absence shows that z was passed over.
  EXPECT_THAT(out, Not(HasSubstr("\n z\n")));
}

TEST_F(WholeChoice, AFailedChoiceIsAskedAgainInRecoveryMode) {
  // y: component 1 is not exogenous; asked again, then all.
  answers("n\ns\n1\n1\na\nn\n");
  some();
  EXPECT_TRUE(doneok);
  EXPECT_THAT(run.out(), HasSubstr(" Please enter the information for variable 'y' again.\n"));
  EXPECT_THAT(run.out(), HasSubstr(" Begin by entering again the response (a/s/n/w) for this variable.\n"));
  // "a" takes only the components in the old set, so the count is 2 and not the 5 that y has.
  EXPECT_EQ(newcom(2), 2);
}

TEST_F(WholeChoice, BriefPrompts) {
  kxsfpr(false, errmes);
  // Three answers are enough for four variables, because z is not asked about.
  answers("n\nn\nn\n");
  some();
  EXPECT_THAT(run.out(), HasSubstr("    In each case enter A(ll)/S(ome)/N(one)/W(hich) to say which \n      are to be shocked.\n"));
}

}  // namespace
