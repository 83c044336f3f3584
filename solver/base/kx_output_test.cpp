/*
 * Checks where messages go and how their escapes are expanded, comparing whole output texts. Most
 * tests share a fixture that puts string buffers behind unit 7, the file unit, and unit 60, the
 * log, while fresh_run captures the terminal and the error stream. Many escape tests write with
 * mode 'f' to unit 7, where lines carry no leading blank and the log plays no part. The last test
 * uses a real file instead, to cover the path through the unit I/O layer.
 */
#include "solver/base/kx_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "solver/base/unit_io.h"

#include "solver/base/test_support.h"

namespace {

using kx_testing::fresh_run;
using kx_testing::lines_of;
using testing::ElementsAre;

// Messages are written here with the escapes as they appear in a message:
// two backslash characters and a letter. In C++ source that is "\\\\n".
constexpr std::string_view kNl = "\\\\n";

struct Fixture : testing::Test {
  fresh_run run;
  std::ostringstream unit7;
  std::ostringstream log;
  Fixture() {
    kx_output::attach_unit(7, &unit7);
    kx_output::attach_unit(60, &log);
  }
  // 'n' turns logging off; other modes direct the log to unit 60, where 'l' means log only and 'b'
  // log and terminal.
  void set_log(const char* mode) {
    rt::errmes_t e;
    if (mode[0] == 'n') kxslog(false, 0, "", e);
    else kxslog(true, 60, mode, e);
  }
};

TEST_F(Fixture, ModesReachTerminalLogAndUnit) {
  struct Case {
    char mode;
    std::int32_t unit;
    const char* log_mode;
    const char* terminal;
    const char* log_text;
    const char* unit_text;
  };
  // Modes 'u' and 'f' on unit 7 must leave terminal and log empty even with logging set to 'b'.
  // With 'l' the terminal stays empty for 't' and 'b', as the log takes its place.
  const Case cases[] = {
      {'t', 0, "n", " hello\n", "", ""},
      {'t', 0, "l", "", " hello\n", ""},
      {'t', 0, "b", " hello\n", " hello\n", ""},
      {'u', 0, "n", " hello\n", "", ""},
      {'u', 7, "b", "", "", "hello\n"},
      {'f', 7, "b", "", "", "hello\n"},
      {'b', 7, "b", " hello\n", " hello\n", "hello\n"},
      {'b', 7, "l", "", " hello\n", "hello\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.mode) + " log " + c.log_mode);
    run.clear();
    unit7.str("");
    log.str("");
    set_log(c.log_mode);
    // The trailing blanks are there to be trimmed: the expected texts end right after "hello".
    kx_output::kx_to_out_1(c.mode, c.unit, m_str::str_from_line_char("hello   "));
    EXPECT_EQ(run.out(), c.terminal);
    EXPECT_EQ(log.str(), c.log_text);
    EXPECT_EQ(unit7.str(), c.unit_text);
  }
}

TEST_F(Fixture, LineBreaks) {
  kx_output::kx_to_out_1('f', 7, std::string("two") + std::string(kNl) + "lines");
  kx_output::kx_to_out_1('f', 7, std::string("ends") + std::string(kNl));
  kx_output::kx_to_out_1('f', 7, std::string(kNl) + std::string(kNl));
  kx_output::kx_to_out_1('f', 7, std::string_view(""));
  // The four messages give, in order: two lines; "ends" and a blank line; two empty lines and a
  // blank line; and one empty line. An empty message still writes a line.
  EXPECT_THAT(lines_of(unit7.str()), ElementsAre("two", "lines", "ends", " ", "", "", " ", ""));
}

TEST_F(Fixture, SingleCharacterEscapes) {
  // Three backslashes before the n are the escape for one backslash, so the n after it stays a
  // plain letter and no break results. The unknown escape with q is kept unchanged.
  kx_output::kx_to_out_1('f', 7, std::string_view("a\\\\tb \\\\% \\\\\\n x\\\\fy \\\\q"));
  EXPECT_EQ(unit7.str(), "a\tb % \\n x\fy \\\\q\n");
  unit7.str("");
  kx_output::kx_to_out_1('f', 7, std::string_view("\\\\"));  // two characters: no escape processing
  EXPECT_EQ(unit7.str(), "\\\\\n");
}

TEST_F(Fixture, BreakPointsOnlyPastTheWidth) {
  // A break point at position 110 vanishes; at 111 it breaks the line.
  std::string at110 = std::string(109, 'a') + "\\\\b" + "tail";
  kx_output::kx_to_out_1('f', 7, at110);
  EXPECT_THAT(lines_of(unit7.str()), ElementsAre(std::string(109, 'a') + "tail"));
  unit7.str("");
  std::string at111 = std::string(110, 'a') + "\\\\b" + "tail";
  kx_output::kx_to_out_1('f', 7, at111);
  EXPECT_THAT(lines_of(unit7.str()), ElementsAre(std::string(110, 'a'), "tail"));

  // After a break, the next break point counts from the previous one.
  unit7.str("");
  std::string two = std::string(110, 'a') + "\\\\b" + std::string(100, 'b') + "\\\\b" + std::string(20, 'c') +
                    "\\\\b" + "d";
  // The first break point, at position 111, breaks. The second is at 214, only 103 further, and is
  // removed. The third then sits at 234, which is 123 past the break, and breaks again.
  kx_output::kx_to_out_1('f', 7, two);
  EXPECT_THAT(lines_of(unit7.str()),
              ElementsAre(std::string(110, 'a'), std::string(100, 'b') + std::string(20, 'c'), "d"));
}

TEST_F(Fixture, CommentMessagesCarryTheMarkOnEveryLine) {
  kx_output::kx_to_out_1('f', 7, std::string("! first") + std::string(kNl) + "second" + std::string(kNl) + "!third");
  // The second line gets " !" because the message starts as a comment; the third has its own mark
  // and must not get another.
  EXPECT_THAT(lines_of(unit7.str()), ElementsAre("! first", " !second", "!third"));
  unit7.str("");
  kx_output::kx_to_out_1('f', 7, std::string(" !a") + std::string(kNl) + " !b");
  EXPECT_THAT(lines_of(unit7.str()), ElementsAre(" !a", " !b"));
  unit7.str("");
  kx_output::kx_to_out_1('f', 7, std::string("plain") + std::string(kNl) + "second");
  EXPECT_THAT(lines_of(unit7.str()), ElementsAre("plain", "second"));
}

TEST_F(Fixture, BreakPointsInCommentMessagesCarryTheMark) {
  // The leading mark puts the first break point at position 112, so it breaks. The second lies 9
  // characters after it and vanishes, which joins "tail" and "x".
  std::string msg = "!" + std::string(110, 'a') + "\\\\b" + "tail" + "\\\\b" + "x";
  kx_output::kx_to_out_1('f', 7, msg);
  EXPECT_THAT(lines_of(unit7.str()), ElementsAre("!" + std::string(110, 'a'), " !tailx"));
  unit7.str("");
  msg = "!" + std::string(110, 'a') + "\\\\b" + "!own mark";
  kx_output::kx_to_out_1('f', 7, msg);
  EXPECT_THAT(lines_of(unit7.str()), ElementsAre("!" + std::string(110, 'a'), "!own mark"));
}

TEST_F(Fixture, NulCharactersAreReplaced) {
  // The length 3 is given explicitly because a plain C string would end at the NUL.
  kx_output::kx_to_out_1('f', 7, m_str::str_from_line_char(std::string_view("a\0b", 3)));
  // The notice comes as a line of its own before the repaired text. The expected string is split
  // before "b" because b is a hex digit and would be read as part of the \xA4 escape.
  EXPECT_THAT(lines_of(unit7.str()),
              ElementsAre("Found control character NULL in the following line. Replaced them with \xA4", "a\xA4"
                                                                                                           "b"));
}

TEST_F(Fixture, JoinedAndDebugMessages) {
  // Set strings and plain literals can be mixed as pieces; the joined text gets a single leading
  // blank.
  kx_output::kx_to_out_3('t', 0, m_str::str_from_line_char("Read "), m_str::str_from_int(12), " values");
  kx_output::kx_to_debug2(m_str::str_from_line_char("x="), m_str::str_from_int(3));
  EXPECT_THAT(run.out_lines(), ElementsAre(" Read 12 values", " >>>DEBUG: x=3"));
}

TEST_F(Fixture, BadModesAreProgramDefects) {
  struct Case {
    char mode;
    const char* stop;
  };
  for (const Case& c : {Case{'b', "STOP unit 0 and output type b causes fatal error"},
                        Case{'f', "STOP unit 0 and output type f causes fatal error"},
                        Case{'x', "STOP ERROR: unknown output mode in kx_output"}}) {
    run.clear();
    // Unit 0 makes 'b' and 'f' invalid, while 'x' is refused whatever the unit.
    EXPECT_EQ(kx_testing::exit_code_of([&] { kx_output::kx_to_out_1(c.mode, 0, std::string_view("m")); }), 4);
    EXPECT_EQ(run.err(), std::string(c.stop) + "\n");
  }
}

TEST_F(Fixture, UnsetLogStateStopsTheRun) {
  // Index 18 is the character the message calls KXRCON(19:19). An unknown value must stop the run
  // and leave 'n' behind, that is, logging off, with the reason still reaching the terminal.
  kxrun.KXRCON[18] = '?';
  EXPECT_EQ(kx_testing::exit_code_of([] { kx_output::kx_to_out_1('t', 0, std::string_view("m")); }), 4);
  EXPECT_EQ(kxrun.KXRCON[18], 'n');
  EXPECT_THAT(run.out(), testing::HasSubstr("(E-Unexpected LOG info in KXRCON(19:19))"));
}

}  // namespace

namespace {

TEST(KxOutputUnitTest, FileUnitsAreWrittenThroughTheUnitLayer) {
  kx_testing::fresh_run run;
  // Named after the process: test programs of other runs share the folder.
  const std::string name = testing::TempDir() + "kx_output_unit_" + std::to_string(::getpid()) + ".txt";
  ASSERT_TRUE(rt::open_unit(61, {.name = name, .status = rt::open_status::replace}).ok());
  rt::errmes_t e;
  // Unit 61 serves as log and as file unit at once, so the file shows both forms: the log line
  // with its leading blank, the direct line without.
  kxslog(true, 61, "b", e);
  kx_output::kx_to_out_1('t', 0, std::string_view("to log"));
  kx_output::kx_to_out_1('f', 61, std::string_view("direct"));
  // Closed before it is read back, so that the file is complete.
  ASSERT_TRUE(rt::close_unit(61).ok());
  std::ifstream in(name);
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_EQ(all.str(), " to log\ndirect\n");
  EXPECT_EQ(run.out(), " to log\n");
  in.close();
  std::remove(name.c_str());

  // A unit that is not open: the line goes to the error stream, not nowhere.
  kx_output::kx_to_out_1('f', 62, std::string_view("lost?"));
  EXPECT_THAT(run.err(), testing::HasSubstr("lost?"));
}

}  // namespace
