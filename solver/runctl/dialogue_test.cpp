/*
 * Runs the dialogue routines against prepared input and checks the answers, the echoed lines and
 * the exit codes. Batch tests write their answers to a file and connect it through the fixture's
 * stored_input; interactive tests point dialogue::state.terminal at a string stream. Output is
 * captured by run_, where wrote looks for whole lines, and stops are caught by exit_code_of, after
 * which errmes_ can be checked for the stop's text. Input is consumed in order, so the calls
 * within a test must follow the order of its lines.
 */
#include "solver/runctl/dialogue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/base/run_control.h"

namespace fs = std::filesystem;

namespace {

using kx_testing::exit_code_of;
using kx_testing::fresh_run;

constexpr std::int32_t kStiUnit = 61;
constexpr std::int32_t kSifUnit = 62;

class DialogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes running side by side apart; tests
    // within one process share the name, which TearDown clears for the next one.
    dir_ = fs::temp_directory_path() / ("kx-dialogue-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Units are closed before their folder is removed. The dialogue state is global and may point
    // at a stream local to the finished test, so it is reset here.
    rt::close_all_units();
    dialogue::state = dialogue::State{};
    fs::remove_all(dir_);
  }
  // Answers come from a stored-input file holding `text` (state "u", batch).
  void stored_input(const std::string& text, char state = 'u') {
    // Written in binary so that line ends and control characters reach the file exactly as the
    // test gives them.
    const fs::path p = dir_ / "answers.sti";
    { std::ofstream(p, std::ios::binary) << text; }
    const std::string name = p.string();
    rt::open_spec spec{.name = name, .status = rt::open_status::old};
    rt::io_status st = rt::open_unit(kStiUnit, spec);
    ASSERT_TRUE(st.ok()) << st.code << " " << st.message;
    kxssti(state, kStiUnit, errmes_.ref());
    kxsrec(false, errmes_.ref());
  }
  // Trailing blanks are dropped, so an empty line and a line of blanks give the same result. Tests
  // that care about padding read into a field of their own.
  std::string answer() {
    rt::ftext<80> a;
    kxincs(a.ref(), errmes_.ref());
    return std::string(a.trimmed());
  }
  bool wrote(const std::string& line) const {
    for (const std::string& l : run_.out_lines())
      if (l == line) return true;
    return false;
  }
  fs::path dir_;
  fresh_run run_;
  rt::errmes_t errmes_;
};

TEST_F(DialogueTest, CommentsAndEmptyAnswers) {
  // Seven lines give six answers: the line starting with "!" is skipped, while "   ! note" starts
  // with blanks and so counts as an empty answer, as does the blank line after it.
  stored_input("abc ! a comment\n! a comment line\na!!b\n!!\n   ! note\n\nlast\n");
  EXPECT_EQ(answer(), "abc");
  EXPECT_EQ(answer(), "a!b");
  EXPECT_EQ(answer(), "!");
  EXPECT_EQ(answer(), "");
  EXPECT_EQ(answer(), "");
  EXPECT_EQ(answer(), "last");
  // Each line read is echoed (comments included) to terminal and log.
  EXPECT_TRUE(wrote(" abc ! a comment"));
  EXPECT_TRUE(wrote(" a!!b"));
}

TEST_F(DialogueTest, LeadingBlanksStayPartOfTheAnswer) {
  stored_input("  x  ! c\n");
  rt::ftext<10> a;
  kxincs(a.ref(), errmes_.ref());
  EXPECT_EQ(a.view(), "  x       ");
}

TEST_F(DialogueTest, TabsBecomeBlanksAndAreStoredAsBlanks) {
  std::ostringstream stored;
  kx_output::attach_unit(kSifUnit, &stored);
  kxssif(true, kSifUnit, errmes_.ref());
  stored_input("a\tb ! tab\n\n");
  EXPECT_EQ(answer(), "a b");
  EXPECT_EQ(answer(), "");
  EXPECT_TRUE(wrote(" a b ! tab"));
  EXPECT_EQ(stored.str(), "a b ! tab\n\n");
  kx_output::detach_unit(kSifUnit);
}

TEST_F(DialogueTest, AnswerLengthLimit) {
  stored_input(std::string(500, 'x') + "\n" + std::string(501, 'y') + "\n");
  // The field is wider than the 500-character limit, so the stop on the 501-character line comes
  // from the limit and not from the length of the field.
  rt::ftext<512> a;
  kxincs(a.ref(), errmes_.ref());
  EXPECT_EQ(a.trimmed().size(), 500u);
  EXPECT_EQ(exit_code_of([&] { kxincs(a.ref(), errmes_.ref()); }), 1);
  EXPECT_EQ(errmes_.trimmed(), "E-Terminal input too long");
}

TEST_F(DialogueTest, ControlZOnlyAtTheEnd) {
  stored_input("last\x1a\n\n");
  EXPECT_EQ(answer(), "last");
  EXPECT_EQ(answer(), "");

  rt::close_all_units();
  char ch = ' ';
  std::int32_t a = 0, b = 0, c = 0;
  kxstil("b", 'u', ch, a, b, c, errmes_.ref());
  stored_input("one\x1a\nmore\n");
  EXPECT_EQ(answer(), "one");
  EXPECT_EQ(exit_code_of([&] { answer(); }), 1);
  EXPECT_EQ(errmes_.trimmed(), "E-Control character in Stored-input file/terminal input");
  EXPECT_TRUE(wrote("    at character position 4 in line 1.")) << run_.out();
}

TEST_F(DialogueTest, OtherControlCharacterStops) {
  stored_input("ok\nbad\x01here\n");
  EXPECT_EQ(answer(), "ok");
  EXPECT_EQ(exit_code_of([&] { answer(); }), 1);
  EXPECT_TRUE(wrote("  %% Found a Control Character in the Stored-input file")) << run_.out();
  EXPECT_TRUE(wrote("    at character position 4 in line 2"));
  EXPECT_TRUE(wrote("    [The offending character has ICHAR value 1.]"));
}

// The stop says which question the input ran out on: the last line the
// program wrote before the read.
TEST_F(DialogueTest, CompleteStoredInputThatRunsOut) {
  stored_input("only\n");
  EXPECT_EQ(answer(), "only");
  kx_output::kx_to_out_1('t', 0, " Value of threshold parameter U ?");
  EXPECT_EQ(exit_code_of([&] { answer(); }), 1);
  EXPECT_EQ(errmes_.trimmed(), "E--END OF FILE DURING READ");
  EXPECT_TRUE(wrote("    (The input ended while the program was reading the answer to"));
  EXPECT_TRUE(wrote("      \"Value of threshold parameter U ?\".)"));
}

TEST_F(DialogueTest, IncompleteStoredInputIsCompletedFromTheTerminal) {
  std::istringstream terminal("typed\n");
  dialogue::state.terminal = &terminal;
  // With state 'a' the end of the file is no stop: the second answer comes from the terminal
  // stream and is also added to the file.
  stored_input("from file\n", 'a');
  EXPECT_EQ(answer(), "from file");
  EXPECT_EQ(answer(), "typed");
  char issti = '?';
  std::int32_t un = 0;
  kxsti(issti, un, errmes_.ref());
  EXPECT_EQ(issti, 'n');
  EXPECT_TRUE(wrote("   Please respond to the previous prompt and to all that follow.")) << run_.out();
  (void)rt::close_unit(kStiUnit);
  std::ifstream in(dir_ / "answers.sti");
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(), "from file\ntyped\n");
}

TEST_F(DialogueTest, FileReadsAreNotCheckedOrEchoed) {
  const fs::path p = dir_ / "data.txt";
  { std::ofstream(p) << "x\x01y ! c\n"; }
  const std::string name = p.string();
  rt::open_spec spec{.name = name, .status = rt::open_status::old};
  ASSERT_TRUE(rt::open_unit(70, spec).ok());
  rt::ftext<20> a;
  bool doneok = false;
  kxinc2(70, a.ref(), doneok, errmes_.ref());
  EXPECT_TRUE(doneok);
  // The comment is removed as in the dialogue, but the control character that would stop a
  // stored-input run stays in the text.
  EXPECT_EQ(a.trimmed(), "x\x01y");
  EXPECT_EQ(run_.out(), "");
}

TEST_F(DialogueTest, FileReadsTellWhenTextWasCut) {
  const fs::path p = dir_ / "long.txt";
  {
    std::ofstream out(p);
    out << "a" << std::string(600, ' ') << "b\n";                        // text past the read length
    out << "a" << std::string(400, ' ') << "!" << std::string(300, 'c') << "\n";  // only a comment past it
    out << "abcdefghij\n";                                              // longer than the field
  }
  const std::string name = p.string();
  rt::open_spec spec{.name = name, .status = rt::open_status::old};
  ASSERT_TRUE(rt::open_unit(70, spec).ok());
  struct Case {
    std::size_t field;
    bool cut;
  };
  for (const Case& c : {Case{512, true}, Case{512, false}, Case{5, true}}) {
    std::string field(c.field, ' ');
    // `cut` starts as the opposite of the expected value, so a call that leaves it unset fails the
    // check.
    bool doneok = false, cut = !c.cut;
    kxinc2(70, rt::text_ref(field), doneok, errmes_.ref(), cut);
    EXPECT_TRUE(doneok);
    EXPECT_EQ(cut, c.cut);
    EXPECT_EQ(field[0], 'a');
  }
}

TEST_F(DialogueTest, ChoicesFromTheTerminal) {
  // No stored input is connected, so answers come from the terminal: "Y" matches y by swapping the
  // case, the empty line picks the blank in the list, and q matches neither way.
  std::istringstream terminal("Y\n\nq\n");
  dialogue::state.terminal = &terminal;
  char c = '?';
  ansck(c, " yn", errmes_.ref());
  EXPECT_EQ(c, 'y');
  ansck(c, " yn", errmes_.ref());
  EXPECT_EQ(c, ' ');
  // Recovery mode: a wrong choice is reported and asked again; at the end of
  // the terminal's input the run stops.
  EXPECT_EQ(exit_code_of([&] { ansck(c, " yn", errmes_.ref()); }), 1);
  EXPECT_TRUE(wrote("  Your choice 'q' is not one of those expected."));
  EXPECT_TRUE(wrote("  Your choice must be one of the following:"));
  EXPECT_TRUE(wrote("      y  n")) << run_.out();
}

TEST_F(DialogueTest, WrongChoiceInBatchStops) {
  stored_input("x\n");
  char c = ' ';
  EXPECT_EQ(exit_code_of([&] { ansck(c, "ab", errmes_.ref()); }), 1);
  EXPECT_EQ(errmes_.trimmed(), "E-Unexpected choice in batch");
}

TEST_F(DialogueTest, IntegerBetweenBoundsAsksAgainInRecoveryMode) {
  std::istringstream terminal("7\n3\n");
  dialogue::state.terminal = &terminal;
  std::int32_t v = 0;
  kxbet(1, 5, v, errmes_.ref());
  EXPECT_EQ(v, 3);
  EXPECT_TRUE(wrote("  Your input 7 is larger than expected."));
  EXPECT_TRUE(wrote("   It must not be more than 5."));
  EXPECT_TRUE(wrote("   (It must be between 1 and 5.)"));
}

TEST_F(DialogueTest, IntegersOverSeveralAnswers) {
  stored_input("4, 2*5 ! comment\n-1\n");
  std::int32_t v[5] = {0, 0, 0, 0, 0};
  kxinia(5, rt::farray_view<std::int32_t, 1>(v, 5), 1, 4, 1, errmes_.ref());
  // The first answer supplies 4, 5 and 5, so a second is read for the fourth integer; the fifth
  // element keeps its 0 because only four were asked for.
  EXPECT_THAT(v, ::testing::ElementsAre(4, 5, 5, -1, 0));
}

TEST_F(DialogueTest, MistypedIntegerIsAskedForAgainInRecoveryMode) {
  std::istringstream terminal("1x\n42\n");
  dialogue::state.terminal = &terminal;
  std::int32_t v = 0;
  kxinnt(v, errmes_.ref());
  EXPECT_EQ(v, 42);
  EXPECT_THAT(run_.out_lines(), ::testing::ElementsAre(" 1x", " ", "  1x", "  ?", "  Expecting one or more integers.",
                                                       " ", "  Please input the number again.", " 42"));
}

TEST_F(DialogueTest, MistypedIntegerInStoredInputStops) {
  stored_input("seven\n");
  std::int32_t v = 0;
  EXPECT_EQ(exit_code_of([&] { kxinnt(v, errmes_.ref()); }), 1);
  EXPECT_THAT(run_.out() + run_.err(), ::testing::HasSubstr("E-Unexpected input in non-recovery mode"));
  EXPECT_TRUE(wrote("  Expecting one or more integers."));
}

// Bounds the wrong way round are a fault of the program, reported by the
// integer check of the base layer as an internal error.
TEST_F(DialogueTest, IntegerBetweenBoundsChecksItsBoundsAsAnInternalError) {
  std::int32_t v = 0;
  // The low bound 5 exceeds the high bound 1, and the exit code is 4 where the input errors above
  // give 1. No answer is supplied, as none is needed to reach the stop.
  EXPECT_EQ(exit_code_of([&] { kxbet(5, 1, v, errmes_.ref()); }), 4);
  EXPECT_TRUE(wrote("  %% One integer with value 5  should not have been greater than 1."));
}

}  // namespace
