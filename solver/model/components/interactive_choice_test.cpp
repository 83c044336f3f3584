// Help texts of the component-choice command loop and the question for one
// variable's components.
#include "solver/model/components/interactive_choice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/runctl/dialogue.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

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
    run.clear();
    chhlp(line, 2, "exogenous  ", "shocked ", 8, legal, errmes);
    return run.out_lines();
  }
};

TEST_F(ChoiceHelp, GeneralHelpNamesBothSets) {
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

struct ComponentQuestion : ChoiceHelp {
  rt::farray<std::int32_t, 1> comps{6};
  std::int32_t ncmp = -1;
  bool doneok = false;
  std::istringstream typed;
  ~ComponentQuestion() override { dialogue::state.terminal = nullptr; }
  void ask(const std::string& answers) {
    typed.str(answers);
    dialogue::state.terminal = &typed;
    run.clear();
    chgcn("xexp   ", 5, "shocked  ", 6, "COMPS", 1, comps, 80, ncmp, doneok, errmes);
  }
};

TEST_F(ComponentQuestion, AsksForTheNumberThenTheComponents) {
  ask("2\n5 3\n");
  EXPECT_EQ(ncmp, 2);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(comps(2), 5);  // after the one entry skipped
  EXPECT_EQ(comps(3), 3);
  EXPECT_THAT(run.out(), HasSubstr(" Type in the NUMBER of components of 'xexp' you wish to set shocked.\n"));
  EXPECT_THAT(run.out(), HasSubstr(" Type in the 2 ACTUAL COMPONENT(S) of 'xexp' you wish to set shocked.\n"));
}

TEST_F(ComponentQuestion, MistypedComponentsAreHandedBack) {
  ask("2\n5 5\n");
  EXPECT_FALSE(doneok);
  EXPECT_THAT(run.out(), HasSubstr("Number 5 is duplicated."));
}

TEST_F(ComponentQuestion, ACountOutsideTheVariableStopsOutsideRecoveryMode) {
  EXPECT_NE(kx_testing::exit_code_of([&] { ask("6\n"); }), -1);
}

}  // namespace
