/*
 * Checks the command-line parser and, through a second fixture, the console message and query
 * callbacks of kxsysutils. The parser tests load made-up argument lists, so they do not depend on
 * how the test was started, except the one for the global instance. The first test is one long
 * sequence in which each call starts from the cursor the call before left, so its lines cannot be
 * reordered freely.
 */
#include "gui/support/cmdlineparams.h"

#include <gtest/gtest.h>

#include <sstream>

#include "gui/support/kxsysutils_callbacks.h"

using cmdlineparams::TCmdLineParams;

namespace {

TEST(CmdLineParams, SearchesMoveTheCursor) {
  TCmdLineParams p;
  p.LoadParams({"/opt/kx/dravolin", "-a", "x", "-B", "opt = 5"});
  EXPECT_EQ(p.ParamCount(), 4);
  EXPECT_EQ(p.ExePath(), "/opt/kx/");
  EXPECT_EQ(p.IndexOfParam("-b"), 2);
  EXPECT_EQ(p.LastIndex(), 2);
  // The parameter is "-B": the default search ignores case and finds it, the exact one does not.
  EXPECT_EQ(p.IndexOfParam("-b", true), -1);
  EXPECT_EQ(p.LastIndex(), -1);
  EXPECT_EQ(p.ValueAfterParam("-a", "def"), "x");
  EXPECT_EQ(p.LastIndex(), 1);
  EXPECT_EQ(p.ValueAfterParam("opt = 5", "def"), "def");  // nothing follows
  // Only position 0 is searched for the name, yet the value is read from position 1.
  EXPECT_EQ(p.ValueAfterParam("-a", "def", false, 0, 1), "x");
  // Three parameters follow "-a", so two of the five are defaults and the cursor ends on position
  // 3, the last real one.
  EXPECT_EQ(p.ValuesAfterParam("-a", 5, "d"), (std::vector<std::string>{"x", "-B", "opt = 5", "d", "d"}));
  EXPECT_EQ(p.LastIndex(), 3);
  // The parameter is "opt = 5": the blank before the delimiter is not part of the name, while
  // NextParam('=') below keeps the one after it.
  EXPECT_TRUE(p.HasParamName("opt"));
  EXPECT_FALSE(p.HasParamName("OPT", true));
  EXPECT_FALSE(p.HasParam("-a", false, 1));
  p.SetLastIndex(0);
  EXPECT_TRUE(p.HasMoreParams());
  EXPECT_EQ(p.NextParam(), "x");
  EXPECT_EQ(p.NextParam(), "-B");
  EXPECT_EQ(p.NextParam('='), " 5");
  EXPECT_FALSE(p.HasMoreParams());
  // This step moves the cursor to 4, one past the last parameter.
  EXPECT_EQ(p.NextParam(), "");
  EXPECT_EQ(p.ParamStr(0, "d"), "/opt/kx/dravolin");
  EXPECT_EQ(p.ParamStr(4, "d"), "opt = 5");
  EXPECT_EQ(p.ParamStr(5, "d"), "d");
  EXPECT_EQ(p.CmdLineParams(), "\"-a\" \"x\" \"-B\" \"opt = 5\"");
  EXPECT_EQ(p.CmdLine(), "\"/opt/kx/dravolin\" \"-a\" \"x\" \"-B\" \"opt = 5\"");
}

TEST(CmdLineParams, ValueAfterCharAndParamToChar) {
  EXPECT_EQ(TCmdLineParams::ValueAfterChar("-log=x.log", '='), "x.log");
  EXPECT_EQ(TCmdLineParams::ValueAfterChar("-log", '='), "");
  EXPECT_EQ(TCmdLineParams::ValueAfterChar("-log", '\0'), "-log");
  struct Case {
    const char* in;
    // One blank is a character of its own, while two blanks trim to nothing and give the default.
    char32_t out;
  } cases[] = {{"0x41", U'A'}, {"0X41", U'A'}, {"$41", U'A'}, {"65", U'A'}, {",", U','}, {" ", U' '},
               {"abc", U'?'}, {"  ", U'?'}, {"é", U'é'}, {"65601", U'A'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(TCmdLineParams::ParamToChar(c.in, U'?'), c.out);
  }
}

TEST(CmdLineParams, GlobalInstanceReadsThisProgram) {
  EXPECT_NE(cmdlineparams::CLP().ExeName().find(KX_TEST_PROGRAM), std::string::npos);
}

// Points the console streams at strings that the test can read and fill.
struct CallbacksTest : ::testing::Test {
  std::ostringstream out;
  std::istringstream in;
  void SetUp() override {
    kxsysutils::ConsoleOut() = &out;
    kxsysutils::ConsoleIn() = &in;
  }
  // The streams and the callback are shared by the whole process, and the string streams end with
  // the test, so a pointer left to them would dangle in later tests.
  void TearDown() override {
    kxsysutils::ConsoleOut() = &std::cout;
    kxsysutils::ConsoleIn() = &std::cin;
    kxsysutils::SetKXShowMsgProc(kxsysutils::DefKXShowMsgProc);
    kxsysutils::IsConsoleProgram = true;
  }
};

TEST_F(CallbacksTest, ConsoleMessagesAndQueries) {
  kxsysutils::KXShowMsg("Disk full", 2, false, 0);
  kxsysutils::KXShowMsg("Plain", 0, false, 0);
  kxsysutils::KXShowMsg("Careful", 1, false, 5);
  EXPECT_EQ(out.str(), "ERROR: Disk full\nPlain\nWarning: Careful\n");
  out.str("");
  // The first query reads the empty line and answers its default; the second reads "answer".
  in.str("\nanswer\n");
  EXPECT_EQ(kxsysutils::KXShowQry("", "Name?", "dflt", 0), "dflt");
  EXPECT_EQ(kxsysutils::KXShowQry("Cap", "Name?", "dflt", 0), "answer");
  EXPECT_EQ(out.str(), "Name?\nCap: Name?\n");
  // Not a console program: nothing written, the default answered.
  out.str("");
  kxsysutils::IsConsoleProgram = false;
  kxsysutils::KXShowMsg("x", 0, false, 0);
  EXPECT_EQ(kxsysutils::DefKXShowQryFunc("c", "p", "d", 0), "d");
  EXPECT_EQ(out.str(), "");
  // No callback: nothing, no failure.
  kxsysutils::SetKXShowMsgProc(nullptr);
  kxsysutils::KXShowMsg("x", 2, true, 0);
}

TEST_F(CallbacksTest, DeveloperFlagNeedsAValue) {
  // Set but empty counts as not set. Each Init call reads the variable again, so the flag can also
  // go back to false.
  setenv("DeveloperPC", "", 1);
  kxsysutils::InitKXSysUtilsCallbacks();
  EXPECT_FALSE(kxsysutils::IsDeveloperPC);
  setenv("DeveloperPC", "yes", 1);
  kxsysutils::InitKXSysUtilsCallbacks();
  EXPECT_TRUE(kxsysutils::IsDeveloperPC);
  unsetenv("DeveloperPC");
  kxsysutils::InitKXSysUtilsCallbacks();
  EXPECT_FALSE(kxsysutils::IsDeveloperPC);
}

}  // namespace
