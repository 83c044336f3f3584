// Batch files written by the library and run by the project's command
// processor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/support/kxutil.h"
#include "platform/rtl/exceptions.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own, named by process id and test name, so that tests run side
// by side do not meet in one folder.
struct BatchTest : ::testing::Test {
  fs::path dir;
  std::string d;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("kxbat_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left by an earlier process with the same id would add files that the existence
    // checks and the temp-name search would then find.
    fs::remove_all(dir);
    // The blank in the folder's name makes the batch lines depend on right quoting.
    fs::create_directories(dir / "job dir");
    d = dir.string();
    // Set anew before each test, because the last test in this file unsets and changes it and
    // TearDown does not put it back.
    setenv("COMSPEC", KX_CMDPROC, 1);
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // Writes the batch file of one solver run with its check, as the run engine does.
  std::string write_run_batch(const std::string& sti_text) {
    fs::path job = dir / "job dir";
    // The stream is a temporary, so the file is closed and complete at the end of this statement,
    // before anything can read it. Its text is the switches the test child is to follow.
    std::ofstream(job / "my run.sti") << sti_text;
    std::string bat = (job / "run.bat").string();
    rtl::TextFile f;
    rtl::AssignFile(f, bat);
    rtl::Rewrite(f);
    EXPECT_EQ(rtl::IOResult(), 0);
    EXPECT_TRUE(kxutil::SetBatCodePage(f, 0).OK);
    std::string msg;
    EXPECT_TRUE(kxutil::ChangeDirBat(f, job.string(), msg)) << msg;
    std::string prog = KX_TEST_CHILD;
    EXPECT_TRUE(kxutil::RunInBat(f, "sti", prog, "my run.sti", "run.log", "main.log"));
    EXPECT_TRUE(kxutil::TestExistInBat(f, "out.sl4", prog, "main.log", "ok1"));
    // Both endings write done.txt, which is how the tests learn the path taken. The jump to the
    // end label keeps a good run from falling through into the error part, which would replace
    // "finished" with "failed".
    rtl::WriteLn(f, "echo finished>\"done.txt\"");
    rtl::WriteLn(f, "goto end");
    rtl::WriteLn(f, ":error");
    rtl::WriteLn(f, "echo failed>\"done.txt\"");
    rtl::WriteLn(f, ":end");
    rtl::CloseFile(f);
    EXPECT_EQ(rtl::IOResult(), 0);
    return bat;
  }
  // Starts the batch through the command processor, looks every 5 ms whether it has ended, and
  // returns its exit code. There is no time limit, so a batch that never ends blocks the test.
  int run_batch(const std::string& bat) {
    winext::TProcessInformation pi;
    std::string msg;
    EXPECT_TRUE(kxutil::KXShellExecuteBase("", 0, kxutil::CommandProcessor(), {"/c", bat}, d, 7, pi, msg))
        << msg;
    kxgenfunc::TResult<> r;
    while (!(r = kxutil::KXTaskCompleteEx(pi, 1)).OK) usleep(5000);
    return static_cast<int>(r.Code);
  }
};

TEST_F(BatchTest, CommandProcessorRunsTheSolverBatchTheLibraryWrote) {
  std::string bat = write_run_batch("--touch out.sl4\n");
  std::string prog = kxutil::KXAddQuotes(KX_TEST_CHILD);
  std::string jd = (dir / "job dir").string();
  // The whole text is compared before it is run, so a changed line shows here even when the batch
  // would still work. Names with a blank are quoted and the others are not.
  EXPECT_EQ(slurp(bat),
            "chcp 65001\r\n"
            "cd \"" + jd + "\"\r\n"
            "echo ** Starting run of " + prog + " >> main.log\r\n"
            "echo ** " + prog + " did not produce run.log > run.log\r\n" +
            prog + " -sti \"my run.sti\" -lon run.log\r\n"
            "copy main.log+run.log\r\n"
            "del run.log\r\n"
            "echo ** End of run of " + prog + " >> main.log\r\n"
            "if exist out.sl4 goto ok1\r\n"
            "echo **** file out.sl4 not created by KX_TEST_CHILD >> main.log\r\n"
            "goto error\r\n"
            ":ok1\r\n"
            "if errorlevel 1 goto error\r\n"
            "echo finished>\"done.txt\"\r\n"
            "goto end\r\n"
            ":error\r\n"
            "echo failed>\"done.txt\"\r\n"
            ":end\r\n");
  EXPECT_EQ(run_batch(bat), 0);
  fs::path job = dir / "job dir";
  // The batch lines end with CR LF, but what the processor's echo writes ends with LF alone.
  EXPECT_EQ(slurp(job / "done.txt"), "finished\n");
  EXPECT_TRUE(fs::exists(job / "out.sl4"));
  EXPECT_FALSE(fs::exists(job / "run.log"));
  // The batch first puts a "did not produce run.log" line into run.log. It is absent here because
  // the child wrote its own log over it; without a log from the child, the copy would have carried
  // that line into the main log.
  EXPECT_EQ(slurp(job / "main.log"),
            "** Starting run of " + prog + "\nlog of the run\n** End of run of " + prog + "\n");
}

// The child makes no out.sl4, so the "if exist" line does not jump, the message is logged and
// control goes to the error label. The processor still ends with 0, so only done.txt and the log
// tell of the failure.
TEST_F(BatchTest, MissingOutputGoesToTheErrorLabel) {
  std::string bat = write_run_batch("--out nothing-made\n");
  EXPECT_EQ(run_batch(bat), 0);
  fs::path job = dir / "job dir";
  EXPECT_EQ(slurp(job / "done.txt"), "failed\n");
  EXPECT_NE(slurp(job / "main.log").find("**** file out.sl4 not created by KX_TEST_CHILD\n"), std::string::npos);
}

// Here out.sl4 exists, so the batch jumps to ok1, and there "if errorlevel 1" holds because 2 is
// at least 1. The copy, del and echo lines between the run and that check must leave the level as
// it was, or the failure would be lost.
TEST_F(BatchTest, NonZeroExitGoesToTheErrorLabel) {
  std::string bat = write_run_batch("--touch out.sl4 --exit 2\n");
  EXPECT_EQ(run_batch(bat), 2);  // the processor ends with the last error level
  EXPECT_EQ(slurp(dir / "job dir" / "done.txt"), "failed\n");
}

TEST_F(BatchTest, LineWritersAndHelpers) {
  std::string bat = d + "/lines.bat";
  rtl::TextFile f;
  rtl::AssignFile(f, bat);
  rtl::Rewrite(f);
  // Starts with text in it to show that the error is added to the message and does not replace it.
  std::string msg = "before;";
  EXPECT_FALSE(kxutil::ChangeDirBat(f, "relative/dir", msg));
  EXPECT_EQ(msg, "before;Dir name \"relative/dir\" had no colon at pos 2 [ChangeDirBat]");
  EXPECT_FALSE(kxutil::ChangeDirBat(f, "", msg));
  EXPECT_TRUE(kxutil::ChangeDirBat(f, "/data/my sims", msg));
  // A given code page is written as it is, while 0 stands for 65001, as the solver batch above
  // shows.
  EXPECT_TRUE(kxutil::SetBatCodePage(f, 1252).OK);
  // The message names the program by its file name alone, in upper case and without folder or
  // extension, and quoted here for its blank.
  EXPECT_TRUE(kxutil::TestExistInBat(f, "/x/out.sl4", "/opt/kx/bin/Post Prog.exe", "/x/main log.txt", "L1"));
  rtl::CloseFile(f);
  // The two refused folder changes have left no line: the file starts with the third one.
  EXPECT_EQ(slurp(bat),
            "cd \"/data/my sims\"\r\n"
            "chcp 1252\r\n"
            "if exist /x/out.sl4 goto L1\r\n"
            "echo **** file /x/out.sl4 not created by \"POST PROG\" >> \"/x/main log.txt\"\r\n"
            "goto error\r\n"
            ":L1\r\n"
            "if errorlevel 1 goto error\r\n");

  // A file that is not open: the code-page line fails with its I/O message.
  kxgenfunc::TResult<> r = kxutil::SetBatCodePage(f, 0);
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Code, 103);
  EXPECT_EQ(r.Msg.rfind("ERROR while writing CodePage 65001 to file " + bat + ": ", 0), 0u);
  // For the same closed file SetBatCodePage reports through its result, while RunInBat throws, so
  // callers have to handle both ways.
  EXPECT_THROW(kxutil::RunInBat(f, "sti", "p", "i", "l", "m"), rtl::EInOutError);

  EXPECT_EQ(kxutil::KXBatCommandQualifiers(""), "/c ");
  EXPECT_EQ(kxutil::KXBatCommandQualifiers("/opt/kx2"), "/e:2000 /c ");
  // A lone quote is not a pair around something, so it stays.
  EXPECT_EQ(kxutil::KXOmitQuotes("\""), "\"");
  EXPECT_EQ(kxutil::KXOmitQuotes("\"a b\""), "a b");
  std::ofstream(dir / "kx1.bat") << "";
  std::ofstream(dir / "kx2.bat") << "";
  std::int32_t counter = 1;
  // Counting starts at 1: kx1.bat and kx2.bat exist, so kx3.bat is the answer, and the counter is
  // left at 4, the next number to try.
  EXPECT_EQ(kxutil::GetNextTempName(d, "bat", counter), d + "/kx3.bat");
  EXPECT_EQ(counter, 4);
}

// A name with a line break would write a batch line of its own that the
// command processor then runs: such names are refused, nothing is written.
TEST_F(BatchTest, NamesWithLineBreaksAreRefused) {
  // The explicit length 3 keeps the NUL and the letter after it; built from the literal alone, the
  // string would end at "a".
  const std::string bad[] = {"run.log\r\ndel \"main.log\"", "a\nb", std::string("a\0b", 3)};
  std::string bat = d + "/hostile.bat";
  for (const std::string& name : bad) {
    rtl::TextFile f;
    rtl::AssignFile(f, bat);
    // Empties the file for each name, so the check at the end of the loop speaks for this name
    // alone.
    rtl::Rewrite(f);
    ASSERT_EQ(rtl::IOResult(), 0);
    std::string msg;
    // The leading slash lets the name pass the test for a full path, so that it is the line break
    // or NUL that gets it refused.
    EXPECT_FALSE(kxutil::ChangeDirBat(f, "/" + name, msg));
    EXPECT_NE(msg.find("holds a line break or NUL and cannot be written to a batch file"), std::string::npos);
    // Passes only when the call throws the I/O error with code EINVAL; a call that returns
    // normally is counted as a failure.
    auto refused = [&](auto write) {
      try {
        write();
        ADD_FAILURE() << "written";
      } catch (const rtl::EInOutError& e) {
        EXPECT_EQ(e.ErrorCode, EINVAL);
        EXPECT_NE(e.Message.find("cannot be written to a batch file"), std::string::npos);
      }
    };
    refused([&] { kxutil::RunInBat(f, "sti", "prog", "in.sti", name, "main.log"); });
    refused([&] { kxutil::RunInBat(f, "sti", "prog", name, "run.log", "main.log"); });
    refused([&] { kxutil::AppendToLog(f, name, "run.log"); });
    refused([&] { kxutil::TestExistInBat(f, name, "prog", "main.log", "ok1"); });
    rtl::CloseFile(f);
    EXPECT_EQ(rtl::IOResult(), 0);
    // RunInBat's first line does not hold the run log's name, so an empty file shows that the
    // names are checked before any line is written.
    EXPECT_EQ(slurp(bat), "");
  }
}

TEST_F(BatchTest, CommandProcessorIsFoundBesideTheProgram) {
  unsetenv("COMSPEC");
  // The test's folder holds no kxcmd and neither does its neighbour, the two places that the
  // message below lists.
  EXPECT_FALSE(kxutil::SetCommandProcessor(d));
  EXPECT_EQ(kxutil::CommandProcessor(), "");
  // What is missing, and where it was looked for.
  EXPECT_EQ(kxutil::CommandProcessorMissingText(),
            "The command processor kxcmd, which runs batch files, is missing: there is no\r\n  " +
                (fs::path(d) / "kxcmd").string() + "\r\n  " + (fs::path(d).parent_path() / "kxcmd/kxcmd").string());
  // Without our processor no other one inherited from the environment is used.
  setenv("COMSPEC", "/bin/sh", 1);
  EXPECT_FALSE(kxutil::SetCommandProcessor(d));
  EXPECT_EQ(kxutil::CommandProcessor(), "");
  std::string folder = fs::path(KX_CMDPROC).parent_path().string();
  EXPECT_TRUE(kxutil::SetCommandProcessor(folder));
  EXPECT_EQ(kxutil::CommandProcessor(), folder + "/kxcmd");
  EXPECT_EQ(kxutil::CommandProcessorMissingText(), "");
  // Cleared so that the next answer has to come from the folder given.
  unsetenv("COMSPEC");
  // The program's own folder has no kxcmd, so the second place counts: the folder kxcmd beside it,
  // which is the one found before.
  std::string sibling = fs::path(folder).parent_path().string() + "/dravolin";  // the build tree's layout
  EXPECT_TRUE(kxutil::SetCommandProcessor(sibling));
  EXPECT_EQ(kxutil::CommandProcessor(), folder + "/kxcmd");
}

}  // namespace
