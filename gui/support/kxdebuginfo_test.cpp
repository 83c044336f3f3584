/*
 * Runs the debug log and the exception report against a real temporary folder and compares the
 * bytes written to the log or the text handed to the box callback. The tests put the level in
 * KXDEBUGINFOLEVEL, start the configuration, trigger a record or a report, and read the file named
 * by DebugInfoConfig().DebugFile. Configuration, environment variables and hooks are shared by the
 * whole process, so the fixture sets up and resets them around each test.
 */
#include "gui/support/kxdebuginfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/system/system.h"
#include "runtime/process_exit.h"

namespace fs = std::filesystem;
using namespace kxdebuginfo;

namespace {

// Supplies the class part of a sender's text: with the name "Button1" the report prints
// Button1(TButton).
class TButton : public rtl::TObject {
 public:
  std::string ClassName() const override { return "TButton"; }
};

struct DebugInfoTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    // The process id keeps test programs that run at the same time apart; leftovers under a reused
    // id are removed first.
    dir = fs::temp_directory_path() / ("kxdbg_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Has to be set before a test starts the configuration, which places the log folder below
    // TEMP. The fixed computer name makes the file name and the COMPUTER line predictable.
    setenv("TEMP", dir.c_str(), 1);
    setenv("COMPUTERNAME", "BOX1", 1);
    unsetenv("USERDNSDOMAIN");
  }
  void TearDown() override {
    unsetenv("TEMP");
    unsetenv("COMPUTERNAME");
    unsetenv("KXDEBUGINFOLEVEL");
    // A test may install lambdas that capture its local variables by reference, so a hook left in
    // place would refer to a dead stack frame.
    ExceptionBoxProc = nullptr;
    SenderNameOf = nullptr;
    rtl::UnreportedStreamError = nullptr;
    // A default configuration also drops the paths and the application exception handler a test
    // has set.
    DebugInfoConfig() = TDebugInfoCofig{};
    plat::sys::clear_owned_folders();
    fs::remove_all(dir);
  }
  // Binary mode keeps each "\r\n" as written. A missing file gives an empty string.
  std::string log() {
    std::ifstream f(DebugInfoConfig().DebugFile, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

TEST_F(DebugInfoTest, OffWithoutALevelAndNothingMade) {
  unsetenv("KXDEBUGINFOLEVEL");
  InitDebugInfoConfig(false);
  EXPECT_FALSE(DebugInfoEnabled());
  // With logging off, even the start record must not create the folder.
  ProgramStart();
  EXPECT_FALSE(fs::exists(dir / "KXDebugInfo"));
}

TEST_F(DebugInfoTest, RecordsAndTheEnvironmentReport) {
  setenv("KXDEBUGINFOLEVEL", "2", 1);
  StartDebugInfoUnit();
  // A reference to the live configuration, not a copy.
  const TDebugInfoCofig& c = DebugInfoConfig();
  EXPECT_TRUE(DebugInfoEnabled());
  std::string month = rtl::FormatDateTime("yyyy-mm", rtl::Now());
  EXPECT_EQ(c.DebugDir, dir.string() + "/KXDebugInfo/" + month);
  EXPECT_EQ(c.DebugFile, c.DebugDir + "/DEBUG_" KX_TEST_PROGRAM "_BOX1_" +
                             rtl::FormatDateTime("yyyymmdd", rtl::Now()) + ".log");
  std::string s = log();
  // rfind with position 0 can match only at the start, so this is a "begins with" test.
  EXPECT_EQ(s.rfind("DEBUG_START [", 0), 0u);
  EXPECT_NE(s.find("]\r\nDEBUG_MSG\r\nProgram Start.\r\nDEBUG_INFO\r\nEXEVER:\r\nEXDATE:"), std::string::npos);
  EXPECT_NE(s.find("\r\nPID:" + std::to_string(getpid()) + "\r\nHINST:"), std::string::npos);
  EXPECT_NE(s.find("\r\nCOMPUTER:BOX1\r\nDEBUGDIR:" + c.DebugDir + "\r\nCPUCNT:"), std::string::npos);
  EXPECT_NE(s.find("\r\nDEBUG_END ["), std::string::npos);
  // A record ends with an empty line, which separates it from the next one.
  EXPECT_EQ(s.substr(s.size() - 4), "\r\n\r\n");

  // Starts a new file, so the next record stands alone and can be compared exactly.
  fs::remove(c.DebugFile);
  WriteDebugInfo("just this", "", "", dmtInfo);
  s = log();
  // a is the end of the DEBUG_START line and b the start of the DEBUG_END line; a + 2 skips the
  // line break. What lies between is the whole body, with no DEBUG_INFO part since no information
  // text was given.
  std::size_t a = s.find("\r\n"), b = s.rfind("DEBUG_END");
  EXPECT_EQ(s.substr(a + 2, b - a - 2), "DEBUG_MSG\r\njust this\r\n");
  // The argument selects the depth of the report: 0 gives nothing, 1 leaves out the command line,
  // and the full report includes the system version.
  EXPECT_EQ(GetDebugInfo(0), "");
  EXPECT_EQ(GetDebugInfo(1).find("CMDLINE:"), std::string::npos);
  EXPECT_NE(GetDebugInfo(kFullReport).find("\r\nOSVERSION:"), std::string::npos);
  EndDebugInfoUnit();
  EXPECT_NE(log().find("DEBUG_MSG\r\nProgram End.\r\nDEBUG_INFO\r\nEXEVER:"), std::string::npos);
}

TEST_F(DebugInfoTest, UnexpectedExceptions) {
  setenv("KXDEBUGINFOLEVEL", "2", 1);
  InitDebugInfoConfig(false);
  std::vector<std::string> boxes;
  // The return value stands for the button: true is OK and the program goes on, false is Cancel.
  ExceptionBoxProc = [&](const std::string& caption, const std::string& text, int icon) {
    boxes.push_back(caption + "|" + text + "|" + std::to_string(icon));
    return true;
  };
  SenderNameOf = [](const rtl::TObject*) { return std::string("Button1"); };
  TButton button;
  rtl::EConvertError conv("'x' is not a valid integer value");
  DefaultAppOnException(&button, &conv, "");
  std::string msg = "Unexpected exception from object \"Button1(TButton)\":(EConvertError)'x' is not a valid integer value";
  ASSERT_EQ(boxes.size(), 1u);
  // The box gets the message plus the hint about the buttons; the log, checked below, gets the
  // message and the environment report.
  EXPECT_EQ(boxes[0], KX_TEST_PROGRAM "|" + msg +
                          "\r\n\r\nSelect: OK to continue or CANCEL to terminate application\r\n"
                          "(if terminating application, any unsaved data will be lost)|1");
  EXPECT_NE(log().find("DEBUG_MSG_ERROR\r\n" + msg + "\r\nDEBUG_INFO\r\n"), std::string::npos);

  // An exception from outside the rtl hierarchy: neither its class nor its text "x" is shown, and
  // a nil sender becomes "Unknown".
  std::runtime_error other("x");
  DefaultAppOnException(nullptr, &other, "");
  // Cutting at the first '\r' leaves out the hint about the buttons.
  EXPECT_EQ(boxes.back().substr(0, boxes.back().find('\r')),
            KX_TEST_PROGRAM "|Unexpected exception from object \"Unknown\":Error message not specified");

  rtl::EAbort abort;
  boxes.clear();
  // Removed first, so that a file found afterwards could only come from the silent exception.
  fs::remove(DebugInfoConfig().DebugFile);
  DefaultAppOnException(&button, &abort, "");
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(fs::exists(DebugInfoConfig().DebugFile));

  // An application handler that raises the silent exception ends the report.
  DebugInfoConfig().AppExceptionEventHandler = [](const rtl::TObject*, const std::exception*, const std::string&) {
    throw rtl::EAbort();
  };
  DefaultAppOnException(nullptr, &conv, "");
  EXPECT_TRUE(boxes.empty());
  // Must go before the Cancel case, as this handler would end the report before the box is shown.
  DebugInfoConfig().AppExceptionEventHandler = nullptr;

  // Cancel ends the program with exit code 1 after the end record.
  ExceptionBoxProc = [](const std::string&, const std::string&, int) { return false; };
  // The end of the program arrives here as a C++ exception, which lets the test read the exit code
  // and then go on to check the log.
  try {
    DefaultAppOnException(nullptr, &conv, "Custom");
    FAIL() << "Cancel must end the program";
  } catch (const rt::ProcessExit& e) {
    EXPECT_EQ(e.code(), 1);
  }
  std::string s = log();
  // The third argument replaces the standard text before the colon.
  EXPECT_NE(s.find("Custom:(EConvertError)"), std::string::npos);
  EXPECT_NE(s.find("DEBUG_MSG\r\nProgram End."), std::string::npos);
}

// In a shared temporary folder the log's folder is the user's own, and
// nothing planted there by others is followed.
TEST_F(DebugInfoTest, LogFolderAndFileArePrivate) {
  setenv("KXDEBUGINFOLEVEL", "2", 1);
  fs::permissions(dir, fs::perms::all | fs::perms::sticky_bit);  // as /tmp
  // In a folder open to all users, the effective user id is added to the name, so id 1000 gives
  // KXDebugInfo-1000; the private folder of the other tests gives plain KXDebugInfo.
  const std::string top = "KXDebugInfo-" + std::to_string(geteuid());
  fs::path elsewhere = dir / "elsewhere";
  fs::create_directories(elsewhere);
  // The target itself is private to the user, so the refusal must come from the link and not from
  // the target's permissions.
  fs::permissions(elsewhere, fs::perms::owner_all);

  // A link planted in the folder's place: the log is off, nothing is made there.
  fs::create_directory_symlink(elsewhere, dir / top);
  InitDebugInfoConfig(false);
  EXPECT_FALSE(DebugInfoEnabled());
  WriteDebugInfo("x", "", "", dmtInfo);
  EXPECT_TRUE(fs::is_empty(elsewhere));
  // Removes the link only, not its target; the next initialization can then make a real folder.
  fs::remove(dir / top);

  InitDebugInfoConfig(false);
  ASSERT_TRUE(DebugInfoEnabled());
  const TDebugInfoCofig& c = DebugInfoConfig();
  EXPECT_EQ(c.DebugDir, dir.string() + "/" + top + "/" + rtl::FormatDateTime("yyyy-mm", rtl::Now()));
  EXPECT_EQ(fs::status(dir / top).permissions(), fs::perms::owner_all);
  EXPECT_EQ(fs::status(c.DebugDir).permissions(), fs::perms::owner_all);

  // A link in the log's place (dangling or to a file) is never written through.
  std::ofstream(elsewhere / "victim") << "precious";
  // The first target would show a changed content, the second a file created through a dangling
  // link.
  for (const fs::path& target : {elsewhere / "victim", elsewhere / "new"}) {
    fs::create_symlink(target, c.DebugFile);
    WriteDebugInfo("through the link", "", "", dmtInfo);
    // is_symlink does not follow the link, so it holds for the dangling one too and shows that the
    // link was not replaced.
    EXPECT_TRUE(fs::is_symlink(c.DebugFile));
    fs::remove(c.DebugFile);
  }
  EXPECT_FALSE(fs::exists(elsewhere / "new"));
  std::ifstream v(elsewhere / "victim");
  std::string line;
  std::getline(v, line);
  EXPECT_EQ(line, "precious");

  // Only root can give a file to another user, so other accounts skip this part.
  if (geteuid() == 0) {  // a log of another user is left alone
    std::ofstream(c.DebugFile) << "theirs";
    ASSERT_EQ(chown(c.DebugFile.c_str(), 65534, 65534), 0);
    WriteDebugInfo("x", "", "", dmtInfo);
    EXPECT_EQ(log(), "theirs");
    fs::remove(c.DebugFile);
  }
  // The refused writes have not switched logging off: once the path is free, the next record is
  // written.
  WriteDebugInfo("mine", "", "", dmtInfo);
  EXPECT_NE(log().find("DEBUG_MSG\r\nmine\r\n"), std::string::npos);
}

// A file stream freed with its last bytes unwritten has nobody left to tell
// but the log.
TEST_F(DebugInfoTest, UnreportedWriteFailuresReachTheLog) {
  setenv("KXDEBUGINFOLEVEL", "2", 1);
  InitDebugInfoConfig(false);
  {
    // Each write to /dev/full fails with ENOSPC. The 4 bytes fit into the 4096-byte buffer, so
    // WriteBuffer succeeds and the failure comes up only when the stream is destroyed at the
    // closing brace.
    rtl::TBufferedFileStream s("/dev/full", rtl::fmOpenWrite, 4096);
    s.WriteBuffer("lost", 4);
  }
  EXPECT_NE(log().find("DEBUG_MSG_ERROR\r\nCannot write file \"/dev/full\". " + rtl::SysErrorMessage(ENOSPC)),
            std::string::npos);
}

// Cancel in the box after an exception nobody handled: the end record is
// written and the program ends with exit code 1 (not an abort).
TEST_F(DebugInfoTest, CancelAfterAnUnhandledExceptionExitsWithOne) {
  setenv("KXDEBUGINFOLEVEL", "2", 1);
  // The statement runs in a child process, which inherits the environment set above; its exit
  // leaves the test program running.
  EXPECT_EXIT(
      {
        InitDebugInfoConfig(false);
        ExceptionBoxProc = [](const std::string&, const std::string&, int) { return false; };
        try {
          throw rtl::EConvertError("nobody caught this");
        } catch (...) {
          // Called inside the handler, so the exception is still current and a terminate handler
          // can reach it through std::current_exception.
          std::terminate();
        }
      },
      ::testing::ExitedWithCode(1), "");
  // The child's configuration ended with the child. The parent needs its own to learn the log's
  // path, which is the same because it is built from the same environment.
  InitDebugInfoConfig(false);
  std::string s = log();
  EXPECT_NE(s.find("nobody caught this"), std::string::npos);
  EXPECT_NE(s.find("DEBUG_MSG\r\nProgram End."), std::string::npos);
}

TEST_F(DebugInfoTest, OldLogsGoAtMostAHundredAtATime) {
  setenv("KXDEBUGINFOLEVEL", "1", 1);
  InitDebugInfoConfig(false);
  const TDebugInfoCofig& c = DebugInfoConfig();
  fs::path d = c.DebugDir;
  auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 40);
  // 105 files are five more than one call removes, so the second call has a remainder to finish.
  for (int i = 0; i < 105; ++i) {
    fs::path p = d / ("DEBUG_" KX_TEST_PROGRAM "_BOX1_old" + std::to_string(i) + ".log");
    std::ofstream(p) << "x";
    fs::last_write_time(p, old);
  }
  // Two files that must stay, each failing one condition: this one has the right name but is new,
  // the next is old but belongs to another program.
  std::ofstream(d / "DEBUG_" KX_TEST_PROGRAM "_BOX1_new.log") << "x";
  std::ofstream(d / "DEBUG_other_BOX1_old.log") << "x";
  fs::last_write_time(d / "DEBUG_other_BOX1_old.log", old);
  EXPECT_EQ(ClearOldLogsNow(rtl::Now()), 100);
  EXPECT_EQ(ClearOldLogsNow(rtl::Now()), 5);
  EXPECT_TRUE(fs::exists(d / "DEBUG_" KX_TEST_PROGRAM "_BOX1_new.log"));
  EXPECT_TRUE(fs::exists(d / "DEBUG_other_BOX1_old.log"));
}

}  // namespace
