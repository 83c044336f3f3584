/*
 * Runs the qmutil functions against real files, real child processes and scripted dialogs. The
 * tests work in a temporary folder t and compare file contents, exit codes and message texts
 * exactly, so a changed message has to be changed here too. Answers to dialogs are queued in seam
 * before the call that opens them, and the text is read back afterwards by position, so the order
 * of calls within a test matters. One fixture serves program runs and catches messages sent
 * through the callback, the other serves file work with the audit log switched on.
 */
#include "gui/forms/qmutil.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "gui/forms/kit_test_support.h"
#include "gui/forms/twtask.h"
#include "gui/support/kxauditlog.h"
#include "gui/support/kxsysutils_callbacks.h"
#include "gui/support/kxutil.h"
#include "gui/support/txtfile.h"
#include "platform/process/process.h"

namespace fs = std::filesystem;
using namespace qmutil;

namespace {

// The helper program that the tests start. It understands --sleep in milliseconds, --exit and
// --touch, and it takes the same options from a file given with -sti.
const std::string kChild = KX_TEST_CHILD;

// Messages arrive in two places: those sent through the support library's callback land in shown,
// while dialogs opened directly are found with Dialog(n).
class KitPrograms : public kit_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // Set anew for each test, because some tests change or remove the variable.
    setenv("COMSPEC", KX_CMDPROC, 1);
    // The callback holds a pointer to this fixture, so it must not stay installed longer than the
    // fixture lives. TearDown takes it out first.
    kxsysutils::SetKXShowMsgProc([this](const std::string& m, int k, bool, int) { shown.push_back({k, m}); });
  }
  void TearDown() override {
    kxsysutils::SetKXShowMsgProc(nullptr);
    KitTest::TearDown();
  }
  // Runs a batch file under the command processor; its exit code.
  std::uint32_t RunBat(const std::string& bat, const std::string& dir) {
    // The start value is one that no test expects, so a code that was never filled in cannot pass
    // for success.
    std::uint32_t code = 99;
    EXPECT_TRUE(twtask::RunProgram(bat, {}, dir, 7, 20, code)) << bat;
    return code;
  }
  std::vector<std::pair<int, std::string>> shown;
  kit_test::TempDir t;
};

TEST_F(KitPrograms, RunnerStopsAProgramAtItsLimit) {
  std::uint32_t code = 0;
  auto start = std::chrono::steady_clock::now();
  // The child would sleep for 20 seconds and the limit is 1 second, so only a runner that stops it
  // can return in time.
  EXPECT_FALSE(twtask::RunProgram(kChild, {"--sleep", "20000"}, t.str(), 7, 1, code));
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(code, twtask::kTimedOutExitCode);
  EXPECT_EQ(twtask::state.polls, 5);  // stopped after four polls of 250 ms
  // Five seconds leaves room for a slow machine and is still far from the 20 seconds of an
  // unstopped child.
  EXPECT_LT(took, std::chrono::seconds(5));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, 2);
  EXPECT_EQ(shown[0].second, "Time limit exceeded for:\r\nCommand: " + kChild +
                                 "\r\nParameters: --sleep 20000\r\nWorkDir: " + t.str() + "\r\nLimit: 1 seconds");
  // The same limit one level lower: the record has to say that time ran out, and its process
  // handle must be back at 0.
  twtask::TCmdRec rec;
  rec.Command = kChild;
  rec.Arguments = {"--sleep", "20000"};
  rec.CmdMaxSec = 1;
  EXPECT_FALSE(twtask::LaunchCmdWait(rec));
  EXPECT_TRUE(rec.TimedOut);
  EXPECT_EQ(rec.ProcInf.hProcess, 0u);
}

TEST_F(KitPrograms, RunnerWaitsWithoutALimitAndReportsStartFailures) {
  std::uint32_t code = 0;
  // A limit of 0 means no limit. The child's exit code 7 does not make the run a failure: the call
  // returns true and hands the code on.
  EXPECT_TRUE(twtask::RunProgram(kChild, {"--sleep", "600", "--exit", "7"}, t.str(), 7, 0, code));
  EXPECT_EQ(code, 7u);
  // A sleep of 600 ms at 250 ms per poll cannot end before the third poll.
  EXPECT_GE(twtask::state.polls, 3);
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(twtask::RunProgram(t.str("no such prog"), {"-x"}, t.str(), 7, 0, code));
  // The code was 7 after the run before, so 0 shows that a failed start resets it.
  EXPECT_EQ(code, 0u);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].second, "LaunchCmd error:\r\n" + plat::proc::error_text(ENOENT) + "\r\nSent: \"" +
                                 t.str("no such prog") + "\" -x\r\nWorkDir: " + t.str());
}

// A batch file that is there is not what is missing: the error names the
// command processor that could not run it, and where it was looked for.
TEST_F(KitPrograms, ABatchFileWithoutItsProcessorNamesTheProcessor) {
  kit_test::WriteFile(t.str("job.bat"), "@echo x\r\n");
  const std::string sent = "Sent: " + winext::SysPathAddQuotes(t.str("job.bat")) + " \r\nWorkDir: " + t.str();
  std::uint32_t code = 0;
  // Neither of the two places searched holds the processor, so the call returns false. SetUp had
  // set COMSPEC, yet the message expected below says it is not set, so the failed search must
  // leave no old value behind.
  ASSERT_FALSE(kxutil::SetCommandProcessor(t.str("prog")));
  EXPECT_FALSE(twtask::RunProgram(t.str("job.bat"), {}, t.str(), 7, 5, code));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].second, "LaunchCmd error:\r\nNo command processor (COMSPEC is not set) to run the batch file.\r\n"
                             "The command processor kxcmd, which runs batch files, is missing: there is no\r\n  " +
                                 t.str("prog/kxcmd") + "\r\n  " + t.str("kxcmd/kxcmd") + "\r\n" + sent);
  // A processor named that cannot start.
  setenv("COMSPEC", t.str("gone/kxcmd").c_str(), 1);
  EXPECT_FALSE(twtask::RunProgram(t.str("job.bat"), {}, t.str(), 7, 5, code));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].second, "LaunchCmd error:\r\nThe command processor " + t.str("gone/kxcmd") +
                                 " that runs the batch file cannot be started: " + plat::proc::error_text(ENOENT) +
                                 "\r\n" + sent);
}

TEST_F(KitPrograms, SingleProgramBatchRunsUnderTheCommandProcessor) {
  // The child reads its options from this file, so the -sti argument must arrive correctly for
  // ran.txt to appear.
  kit_test::WriteFile(t.str("job.sti"), "--touch ran.txt --exit 0\n");
  std::string err;
  ASSERT_TRUE(WriteBatRunSingleProgram(t.str("job.bat"), t.str(), kChild, t.str("job.sti"), t.str("job.log"),
                                       "/opt/tools", err))
      << err;
  // Compares the whole file, which fixes the order of the lines and their CR LF endings.
  EXPECT_EQ(kit_test::ReadFile(t.str("job.bat")), "chcp 65001\r\ncd " + kxutil::KXAddQuotes(t.str()) +
                                                     "\r\nset kxdir=/opt/tools\r\n" + kxutil::KXAddQuotes(kChild) +
                                                     " -sti " + kxutil::KXAddQuotes(t.str("job.sti")) + " -log " +
                                                     kxutil::KXAddQuotes(t.str("job.log")) + "\r\n");
  // Started from the root folder on purpose: ran.txt can appear in t only if the batch file's own
  // cd line works.
  EXPECT_EQ(RunBat(t.str("job.bat"), "/"), 0u);
  EXPECT_TRUE(fs::exists(t.str("ran.txt")));  // in the work folder
  // Without a tool folder the line that sets kxdir has to be missing altogether.
  ASSERT_TRUE(WriteBatRunSingleProgram(t.str("j2.bat"), t.str(), kChild, "a", "b", "", err));
  EXPECT_EQ(kit_test::ReadFile(t.str("j2.bat")).find("set kxdir"), std::string::npos);
  EXPECT_FALSE(WriteBatRunSingleProgram(t.str("no/such/dir/j.bat"), t.str(), kChild, "a", "b", "", err));
  EXPECT_FALSE(err.empty());
}

TEST_F(KitPrograms, DeleteRunAndCheckLinesRunUnderTheCommandProcessor) {
  kit_test::WriteFile(t.str("in.sti"), "--touch out.har\n");
  // The old content differs from what the child writes, so the later comparison shows that the
  // file was really replaced.
  kit_test::WriteFile(t.str("out.har"), "stale");
  const std::string bat = t.str("run.bat");
  rtl::TextFile F;
  ASSERT_TRUE(txtfile::TxtCreate(F, bat).OK);
  ASSERT_TRUE(kxutil::SetBatCodePage(F, 0).OK);
  std::string err;
  ASSERT_TRUE(kxutil::ChangeDirBat(F, t.str(), err));
  // Seven characters are the longest label accepted, so this is the upper edge. The label of eight
  // further down is the first one refused.
  ASSERT_TRUE(RunTestExistInBat(F, "sti", kChild, t.str("in.sti"), t.str("run.log"), t.str("out.har"),
                                t.str("main.log"), "lab1234"));
  // The block jumps to ":error", which the caller has to supply. "exit 0" stands before it so that
  // a good run does not fall into the error branch, and the exit code tells which way was taken.
  for (const char* l : {"exit 0", ":error", "exit 1"}) rtl::WriteLn(F, l);
  ASSERT_TRUE(txtfile::TxtClose(F).OK);
  EXPECT_NE(kit_test::ReadFile(bat).find(":lab1234e\r\necho **** Could not delete pre-existing "),
            std::string::npos);
  EXPECT_EQ(RunBat(bat, t.str()), 0u);
  EXPECT_EQ(kit_test::ReadFile(t.str("out.har")), "touched\n");  // stale copy deleted, new one made
  EXPECT_NE(kit_test::ReadFile(t.str("main.log")).find("** End of run of"), std::string::npos);

  rtl::TextFile G;
  ASSERT_TRUE(txtfile::TxtCreate(G, t.str("long.bat")).OK);
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(RunTestExistInBat(G, "sti", kChild, "i", "l", "o", "m", "label678"));
  ASSERT_TRUE(txtfile::TxtClose(G).OK);
  // The empty file shows that the label is checked before the first line is written.
  EXPECT_EQ(kit_test::ReadFile(t.str("long.bat")), "");
  EXPECT_EQ(Dialog(0).Text, "GoToLabel label678 is too long.\r\nPlease tell the distributors of this code.");
}

TEST_F(KitPrograms, TestRunCapturesTheOutputInAFolderWithBlanks) {
  fs::create_directories(t.str("my dir"));
  // The marker shows whether the function assigned the name at all, which it must not do when its
  // input file cannot be written.
  std::string out = "unchanged";
  TestRunExe(kChild, t.str("my dir"), out);
  EXPECT_EQ(out, t.str("my dir/testrunexe.out"));
  EXPECT_TRUE(fs::exists(out));
  EXPECT_EQ(kit_test::ReadFile(t.str("my dir/testrunexe.sti")), "    \r\n");
  std::string out2 = "unchanged";
  TestRunExe(kChild, t.str("missing"), out2);  // no stored input: nothing runs
  EXPECT_EQ(out2, "unchanged");
}

TEST_F(KitPrograms, ReleaseJobAndCommentHeader) {
  std::string sti, err;
  ASSERT_TRUE(WriteReleaseJobSti(t.str(), "reljob", sti, err)) << err;
  EXPECT_EQ(sti, t.str("reljob.sti"));
  EXPECT_EQ(kit_test::ReadFile(sti), "rpt\r\n" + t.str("reljob.rpt") + "\r\n \r\nxxxxxx\r\n");
  // The folder is missing, so the creation fails, and the function's tag must come after the error
  // text.
  EXPECT_FALSE(WriteReleaseJobSti(t.str("none"), "reljob", sti, err));
  EXPECT_TRUE(err.ends_with("[WriteReleaseJobSti]"));
  // The folder name contains a blank, which makes the quotes necessary.
  EXPECT_EQ(GetReleaseJobCmdParams("/a b", "j"), "-sti \"/a b/j.sti\" -log \"/a b/j.log\"");
  // All four combinations of version and build date are covered. The extra line does not depend on
  // them.
  struct Case {
    bool v, b, extra;
    std::string text;
  } cases[] = {
      {true, true, true, "! This Command file\r\n! extra\r\n! was written by Dravolin (Version 1.2 built today)\r\n"},
      {true, false, false, "! This Command file\r\n! was written by Dravolin (Version 1.2)\r\n"},
      {false, true, false, "! This Command file\r\n! was written by Dravolin (built today)\r\n"},
      {false, false, false, "! This Command file\r\n! was written by Dravolin\r\n"},
  };
  for (const Case& c : cases) {
    rtl::TextFile F;
    ASSERT_TRUE(txtfile::TxtCreate(F, t.str("h.cmf")).OK);
    WriteProgInfoOnTextFile(F, "Dravolin", c.v, "1.2", c.b, "today", "Command", c.extra, "extra");
    ASSERT_TRUE(txtfile::TxtClose(F).OK);
    EXPECT_EQ(kit_test::ReadFile(t.str("h.cmf")), c.text);
  }
}

TEST_F(KitPrograms, TerminalInAFolderAndCommandChoice) {
  std::string shell, l1, l2;
  // The names and flags passed in are without effect, so both launchers must be the processor from
  // COMSPEC.
  CommandsUnderNTetc(true, false, "/p", "A.PIF", "B.PIF", shell, l1, l2);
  EXPECT_EQ(l1, KX_CMDPROC);
  EXPECT_EQ(l2, KX_CMDPROC);
  EXPECT_FALSE(shell.empty());
  fs::create_directories(t.str("target"));
  fs::create_directories(t.str("temp"));
  std::int32_t counter = 1;
  // The child takes the terminal's part here, so the test needs no window. Its file is named
  // without a folder and therefore shows which folder the batch file changed to.
  ShellToDOS(t.str("target"), t.str(), t.str("temp"), kxutil::KXAddQuotes(kChild) + " --touch here.txt", l1, 0,
             counter);
  EXPECT_EQ(counter, 2);
  // ShellToDOS does not wait for what it starts, so the test looks for the file up to 100 times at
  // 50 ms, which is 5 seconds at most.
  for (int i = 0; i < 100 && !fs::exists(t.str("target/here.txt")); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(fs::exists(t.str("target/here.txt")));
  // The first two lines make 23 characters: 9 and 10 for the texts and 2 for each line end.
  EXPECT_EQ(kit_test::ReadFile(t.str("temp/kx1.bat")).substr(0, 23), "@echo off\r\nchcp 65001\r\n");
}

TEST_F(KitPrograms, ResultsProgramAndFolderOpening) {
  seam->Answer(wnd::mrOk);
  // The expected texts assume that the program is neither on PATH nor in the default folder of the
  // machine running the tests.
  RunTessary2(t.str("nope"), t.str(), false, "", "", "", "", "");
  EXPECT_EQ(Dialog(0).Text, "Cannot find Tessary.\r\n[In " + t.str() + ",\r\non PATH or in /opt/KX]");
  seam->Answer(wnd::mrOk);
  // The folder does not exist, so the message must leave it out.
  RunTessary2("", t.str("gone"), false, "", "", "", "", "");
  EXPECT_EQ(Dialog(1).Text, "Cannot find Tessary.\r\n[on PATH or in /opt/KX]");
  seam->Answer(wnd::mrOk);
  // Any regular file passes as the configured program, so the search ends with kChild. It is never
  // started, because the missing solution file is noticed first.
  RunTessary2(kChild, "", false, t.str("x.sl4"), "", "", "", "");
  EXPECT_EQ(Dialog(2).Text, "Could not find Solution file\r\n" + t.str("x.sl4"));
  // The blanks around the name are trimmed before it is opened. The second call names a missing
  // folder and must do nothing, which is why only one entry is expected.
  ExploreDir(" " + t.str() + " ", 0);
  ExploreDir(t.str("gone"), 0);
  EXPECT_EQ(opened, (std::vector<std::string>{t.str()}));
}

// A program that cannot be started is named, also when the name is empty:
// the command processor that was not found, or none at all.
TEST_F(KitPrograms, AProgramThatCannotBeStartedIsNamed) {
  // With no processor named, the second case gets the text about the missing command processor.
  // SetUp sets the variable again for the next test.
  unsetenv("COMSPEC");
  // This text may be empty, depending on where a processor can be found, so the expected message
  // is worked out from it in the same way as the function does.
  const std::string missing = kxutil::CommandProcessorMissingText();
  struct Case {
    std::string program;
    std::vector<std::string> args;
    std::string text;
  } cases[] = {
      {t.str("nosuch"), {"-sti", "x.sti"}, "Unable to start " + t.str("nosuch") + ": No such file or directory"},
      {"", {"/c", "job.bat"},
       "Unable to start the command processor: " + (missing.empty() ? "No such file or directory" : missing)},
      {"", {"-sti", "x.sti"}, "Unable to start a program: none was named."},
  };
  // Counts the dialogs, so that each case has to show exactly one.
  std::size_t n = 0;
  for (const Case& c : cases) {
    seam->Answer(wnd::mrOk);
    winext::TProcessInformation pi;
    EXPECT_FALSE(KXShellExecute("", 0, c.program, c.args, t.str(), 1, pi)) << c.text;
    ASSERT_EQ(seam->Shown().size(), ++n);
    EXPECT_EQ(Dialog(n - 1).Text, c.text);
  }
  EXPECT_EQ(Dialog(0).Type, "error");
}

TEST_F(KitPrograms, GuiCallbacksAndVersionCheck) {
  InitQmUtil();  // a console program keeps its callbacks
  kxsysutils::IsConsoleProgram = false;
  InitQmUtil();
  seam->Answer(wnd::mrOk);
  // Kind 1 must come out as a warning, and the help topic 12, being nonzero, must bring the Help
  // button.
  kxsysutils::KXShowMsg("careful", 1, false, 12);
  EXPECT_EQ(Dialog(0).Type, "warning");
  EXPECT_EQ(Dialog(0).Buttons, (std::vector<std::string>{"OK", "Help"}));
  seam->AnswerText("typed", false);
  EXPECT_EQ(kxsysutils::KXShowQry("Cap", "Name?", "dflt", 0), "dflt");  // cancelled: the default
  seam->AnswerText("typed");
  EXPECT_EQ(kxsysutils::KXShowQry("Cap", "Name?", "dflt", 0), "typed");
  // The flag and the callbacks belong to the whole process, so they are put back for the tests
  // that run later in it.
  kxsysutils::IsConsoleProgram = true;
  kxsysutils::InitKXSysUtilsCallbacks();
  // 8, 1 and 0 join to 810, so no dialog may open, and no answer is queued for one. The second
  // call differs by one and has to warn.
  CheckVerInfo(810, 8, 1, 0);
  seam->Answer(wnd::mrOk);
  CheckVerInfo(811, 8, 1, 0);
  EXPECT_EQ(seam->Shown().back().Text, "Project/Options/VersionInfo has Version =810\r\nbut integer Version No in code=811");
}

class KitFiles : public kit_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    kxauditlog::SetAudtLogFileName(t.str("audit.log"));
    kxauditlog::state().On = true;
  }
  void TearDown() override {
    // Logging is switched off before the file name is cleared, so no record can be written while
    // there is no name.
    kxauditlog::state().On = false;
    kxauditlog::SetAudtLogFileName("");
    KitTest::TearDown();
  }
  std::string Audit() {
    // Records are held in a cache first, so the file is complete only after the flush.
    kxauditlog::FlushAuditLogCache();
    return kit_test::ReadFile(t.str("audit.log"));
  }
  kit_test::TempDir t;
};

TEST_F(KitFiles, CopyKeepsTheFileIdThenFindsNothingToCopy) {
  kit_test::WriteFile(t.str("src/a.har"), std::string(200000, 'h'));
  // Moves the file's time back by about 0.12 seconds, with an odd fraction. A copy that simply
  // gets the current time or rounds to whole seconds then fails the comparison.
  fs::last_write_time(t.str("src/a.har"), fs::last_write_time(t.str("src/a.har")) - std::chrono::nanoseconds(123456789));
  std::string err;
  ASSERT_TRUE(FileCopyIncIdIfNecessary(t.str("src/a.har"), t.str("dst/sub"), err)) << err;
  EXPECT_EQ(kit_test::ReadFile(t.str("dst/sub/a.har")), std::string(200000, 'h'));
  EXPECT_EQ(fs::last_write_time(t.str("dst/sub/a.har")), fs::last_write_time(t.str("src/a.har")));
  EXPECT_EQ(kxutil::GetFileId(t.str("dst/sub/a.har")), kxutil::GetFileId(t.str("src/a.har")));
  // The call succeeds again, but nothing is copied. Since the files would look the same either
  // way, only the audit record can prove it.
  ASSERT_TRUE(FileCopyIncIdIfNecessary(t.str("src/a.har"), t.str("dst/sub"), err));
  EXPECT_NE(Audit().find("[Info][Msg]FileCopyIncIdIfNecessary(\"" + t.str("src/a.har") + "\", \"" +
                         t.str("dst/sub") + "\"):Dest file already exists - nothing to copy[/Msg]"),
            std::string::npos);
  // The changed source no longer matches the copy, so the same call must now replace it.
  kit_test::WriteFile(t.str("src/a.har"), "new");
  ASSERT_TRUE(FileCopyIncIdIfNecessary(t.str("src/a.har"), t.str("dst/sub"), err));
  EXPECT_EQ(kit_test::ReadFile(t.str("dst/sub/a.har")), "new");
  EXPECT_FALSE(FileCopyIncIdIfNecessary(t.str("src/none"), t.str("dst"), err));
  EXPECT_EQ(err, "OrigFile \"" + t.str("src/none") + "\" does not exist");
}

TEST_F(KitFiles, CopyErrorsAndTheirAuditRecords) {
  kit_test::WriteFile(t.str("a.txt"), "a");
  std::string err;
  EXPECT_FALSE(FileCopyPossiblyIncId2(t.str("none"), t.str("b.txt"), false, err));
  EXPECT_EQ(err, "Source file \"" + t.str("none") + "\" does not exist");
  // The audit record repeats the call with its arguments, where the flag false is written as 0.
  EXPECT_NE(Audit().find("[Error][Msg]FileCopyPossiblyIncId2(\"" + t.str("none") + "\", \"" + t.str("b.txt") +
                         "\", 0):Source file"),
            std::string::npos);
  fs::create_directories(t.str("busy/x"));  // a folder in the way cannot be deleted as a file
  EXPECT_FALSE(FileCopyPossiblyIncId2(t.str("a.txt"), t.str("busy"), true, err));
  EXPECT_EQ(err, "Could not delete dest file \"" + t.str("busy") + "\"");
  // The missing folder is an error here, unlike in FileCopyIncIdIfNecessary, which creates the
  // folders it needs.
  EXPECT_FALSE(FileCopyToDirDeleteFirst(t.str("a.txt"), t.str("nodir"), err));
  EXPECT_EQ(err, "Dest dir \"" + t.str("nodir") + "\" does not exist");
  fs::create_directories(t.str("d"));
  kit_test::WriteFile(t.str("d/a.txt"), "old");
  EXPECT_TRUE(FileCopyToDirDeleteFirst(t.str("a.txt"), t.str("d"), err));
  EXPECT_EQ(kit_test::ReadFile(t.str("d/a.txt")), "a");
  TResult<> r = FileCopyIfExists(t.str("none"), t.str("c"), true);
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Msg, "Sorry, source file\r\n" + t.str("none") + "\r\ndoes not exist.\r\n[FileCopyIfExists]");
  // The copy functions report by result and text alone, and none of them may open a dialog.
  EXPECT_TRUE(seam->Shown().empty());
  EXPECT_TRUE(FileCopyIfExists(t.str("a.txt"), t.str("c"), false).OK);
}

TEST_F(KitFiles, CopyOntoAFullDiskFailsAndLeavesNothing) {
  kit_test::WriteFile(t.str("big.bin"), std::string(300000, 'b'));
  // The file size limit set below holds for a whole process and cannot be raised again once its
  // upper bound is lowered. The copy is therefore tried in a child process.
  pid_t pid = fork();
  if (pid == 0) {
    // Going over the limit normally ends the process with this signal. When the signal is ignored,
    // the write fails with an error, much as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // The source has 300000 bytes, so the copy breaks off after about a third.
    rlimit rl{100000, 100000};
    setrlimit(RLIMIT_FSIZE, &rl);
    std::string err;
    bool ok = FileCopyPossiblyIncId2(t.str("big.bin"), t.str("copy.bin"), false, err);
    bool left = fs::exists(t.str("copy.bin"));
    // The exit code says what went wrong: 1 if the copy claimed success, 2 if a partial file was
    // left, 3 if the message is not the expected one, and 0 if all is well. _exit ends the child
    // without running destructors, which would otherwise remove the folder that the parent still
    // uses.
    _exit(ok ? 1 : left ? 2 : err.find("Could not copy") == 0 ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(fs::exists(t.str("copy.bin")));
}

TEST_F(KitFiles, ChecksWithMessages) {
  // Three cases that count as fine: a file already gone, a name without a folder, and the code 0.
  // None of them may open a dialog.
  EXPECT_TRUE(DeleteFileAndCheck(t.str("missing")));
  EXPECT_TRUE(FileDirOk("bare.txt"));
  EXPECT_TRUE(CheckIOResultCode(0, "x"));
  EXPECT_TRUE(seam->Shown().empty());
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(FileDirOk(t.str("no/f.txt")));
  EXPECT_EQ(Dialog(0).Text, "Problem: folder \r\n\"" + t.str("no") + "\" cannot be accessed.");
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(CheckIOResultCode(101, "writing x"));
  EXPECT_EQ(Dialog(1).Text, "An IO error Disk write error (101) occured writing x.");
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(CheckFileExistsMsg(t.str("missing")));
  EXPECT_EQ(Dialog(2).Text, "File " + t.str("missing") + " does not exist.");
  double v = 0;
  EXPECT_TRUE(KXStringToKXreal("-2.5e3", v));
  EXPECT_EQ(v, -2500);
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(KXStringToKXreal("x1", v));
  EXPECT_EQ(seam->Shown().back().Text, "Error converting x1 to real.");
  // The text has a fixed width of 23: a sign or blank, one digit, the point, 14 decimals, and an
  // exponent with sign and four digits. The small value checks that the exponent is filled up to
  // "-0120".
  struct Case {
    double v;
    const char* text;
  } cases[] = {{1.5, " 1.50000000000000E+0000"}, {-2, "-2.00000000000000E+0000"}, {1.25e-120, " 1.25000000000000E-0120"},
               {0, " 0.00000000000000E+0000"}};
  for (const Case& c : cases) {
    std::string s;
    EXPECT_TRUE(KXKXrealToString(c.v, s));
    EXPECT_EQ(s, c.text);
    EXPECT_EQ(s.size(), 23u);
  }
}

TEST_F(KitFiles, ChooseOrMakeNewDirRefusals) {
  fs::create_directories(t.str("a"));
  std::string dir = t.str("a");
  // The same folder with a trailing slash must be recognised as no change.
  seam->AnswerText(t.str("a") + "/");
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(ChooseOrMakeNewDir(dir, true, 5));
  EXPECT_EQ(seam->Shown().back().Text, "Output directory is unchanged");
  // The folder exists, so the refusal can only come from the character in its name.
  fs::create_directories(t.str("b*c"));
  seam->AnswerText(t.str("b*c"));
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(ChooseOrMakeNewDir(dir, true, 5));
  EXPECT_EQ(seam->Shown().back().Text, "Sorry. This name contains the illegal character *");
  seam->AnswerText(t.str("new"));  // missing: created after Yes
  seam->Answer(wnd::mrYes);
  EXPECT_TRUE(ChooseOrMakeNewDir(dir, true, 5));
  // The two refusals before must have left dir alone, and only this accepted choice changes it.
  EXPECT_EQ(dir, t.str("new"));
  wnd::TForm f;
  auto* m = new wnd::TMemo(&f);
  m->SetLines({"a\tb", "c"});
  // Marked as changed beforehand, so that the last check can show that the clean-up, which turns
  // the tab into a blank, also clears the mark.
  m->SetModified(true);
  PurifyMemo(m);
  EXPECT_EQ(m->Lines(), (std::vector<std::string>{"a b", "c"}));
  EXPECT_FALSE(m->Modified());
}

}  // namespace
