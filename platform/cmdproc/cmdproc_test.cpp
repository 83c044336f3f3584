/*
 * Runs short batch files through run_batch_file and command_main on real files with a real child
 * program, and judges them by the files left behind, the error level and the captured streams. The
 * fixture gives each test a fresh folder; its run() writes the text to t.bat there and takes
 * relative names against that folder. The streams gather text over all runs of one test, so a loop
 * that checks them clears them first. KX_TEST_CHILD must be defined by the build as a string
 * literal.
 */
#include "platform/cmdproc/cmdproc.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace plat::cmdproc;

namespace {

struct CmdprocTest : ::testing::Test {
  fs::path dir;
  std::ostringstream out, err;
  void SetUp() override {
    // The process id keeps test processes that run side by side apart. Tests within one process
    // share the name, so the folder is emptied before and after each.
    dir = fs::temp_directory_path() / ("kxcmd_" + std::to_string(getpid()));
    fs::remove_all(dir);
    // The blank in the name makes the tests depend on quoted names being taken as one.
    fs::create_directories(dir / "job dir");
  }
  void TearDown() override { fs::remove_all(dir); }
  // A missing file reads as an empty string, so a match with non-empty text also proves that the
  // file exists.
  static std::string slurp(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  batch_result run(const std::string& text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the processor reads it.
    std::ofstream(dir / "t.bat") << text;
    return run_batch_file((dir / "t.bat").string(), dir.string(), out, err);
  }
};

// The quotes are part of the value: they hold a path with blanks together, and "echo" must write
// them out unchanged.
const std::string child = std::string("\"") + KX_TEST_CHILD + "\"";

// The line "did not produce" is written to run.log first, and the child then has to replace it:
// main.log must show "log of the run" instead. The level stays 0 and out.sl4 exists, so the run
// goes through ok1 to "all done".
TEST_F(CmdprocTest, RunsTheLinesOfARunWithItsChecks) {
  std::string jd = "\"" + (dir / "job dir").string() + "\"";
  batch_result r = run(
      "chcp 65001\r\n"
      "cd " + jd + "\r\n"
      "echo ** Starting run of " + child + " >> \"main.log\"\r\n"
      "echo ** " + child + " did not produce \"run.log\" > \"run.log\"\r\n" +
      child + " -sti \"in put.sti\" -lon \"run.log\" --touch \"out.sl4\"\r\n"
      "copy \"main.log\"+\"run.log\"\r\n"
      "del \"run.log\"\r\n"
      "echo ** End of run of " + child + " >> \"main.log\"\r\n"
      "if exist \"out.sl4\" goto ok1\r\n"
      "echo **** file \"out.sl4\" not created by KX_TEST_CHILD >> \"main.log\"\r\n"
      "goto error\r\n"
      ":ok1\r\n"
      "if errorlevel 1 goto error\r\n"
      "echo all done>\"done.txt\"\r\n"
      "goto :eof\r\n"
      ":error\r\n"
      "echo failed>\"done.txt\"\r\n");
  EXPECT_FALSE(r.refused) << r.message;
  EXPECT_EQ(r.error_level, 0);
  fs::path jdir = dir / "job dir";
  EXPECT_EQ(slurp(jdir / "done.txt"), "all done\n");
  EXPECT_TRUE(fs::exists(jdir / "out.sl4"));
  EXPECT_FALSE(fs::exists(jdir / "run.log"));
  // The blank before ">>" and the carriage return at the line's end must not reach the file.
  EXPECT_EQ(slurp(jdir / "main.log"),
            "** Starting run of " + child + "\nlog of the run\n** End of run of " + child + "\n");
  EXPECT_EQ(out.str(), "        1 file(s) copied.\n");
  // The process's own folder did not change.
  EXPECT_NE(fs::current_path(), fs::canonical(jdir));
}

// With level 3, "errorlevel 4" is false (3 < 4) and "not errorlevel 3" is false too (3 >= 3), so
// the run falls through to "three". Later programs may change the level, but "exit /b 6" sets the
// final one.
TEST_F(CmdprocTest, ErrorLevelAndRedirectionsOfPrograms) {
  batch_result r = run(
      "@echo off\n"
      "set KXDIR=/opt/kx tools\n" +
      child + " --out hello --err oops --exit 3 > \"o.txt\" 2>&1\n"
      "if errorlevel 4 goto four\n"
      "if not errorlevel 3 goto none\n"
      "echo three>\"lvl.txt\"\n"
      "goto next\n"
      ":four\n"
      "echo four>\"lvl.txt\"\n"
      ":none\n"
      ":next\n" +
      child + " --cat < \"o.txt\" >> \"o2.txt\"\n" +
      child + " --err e2 2> \"e.txt\"\n"
      "exit /b 6\n"
      "echo not reached>\"lvl.txt\"\n");
  EXPECT_FALSE(r.refused) << r.message;
  EXPECT_EQ(r.error_level, 6);
  EXPECT_EQ(slurp(dir / "o.txt"), "hello\noops\n");
  EXPECT_EQ(slurp(dir / "o2.txt"), "hello\noops\n");
  EXPECT_EQ(slurp(dir / "e.txt"), "e2\n");
  // This also shows that the line after "exit" did not run, since it would have overwritten the
  // file.
  EXPECT_EQ(slurp(dir / "lvl.txt"), "three\n");
}

TEST_F(CmdprocTest, MissingProgramSetsNotFoundLevelAndGoesOn) {
  batch_result r = run("\"" + (dir / "nope").string() + "\" -sti x\nif errorlevel 9009 echo yes>\"f.txt\"\n");
  EXPECT_FALSE(r.refused);
  // The "echo" that ran after the failed start must leave the level as it was.
  EXPECT_EQ(r.error_level, kNotFound);
  EXPECT_EQ(slurp(dir / "f.txt"), "yes\n");
  EXPECT_NE(err.str().find("is not recognized"), std::string::npos);
}

// Each line must be refused, which differs from a program that is not found: that gives 9009 and
// the batch goes on. 4294967297 is 2^32 + 1 and would become 1 if cut to 32 bits.
TEST_F(CmdprocTest, RefusesLinesItDoesNotKnow) {
  struct Case {
    const char* line;
    const char* why;
  } cases[] = {
      {"type a.txt | more", "the character \"|\" is not understood"},
      {"prog a && prog b", "the character \"&\" is not understood"},
      {"D:", "drive letters have no meaning on this system"},
      {"del *.log", "del takes no wildcards"},
      {"if defined X goto y", "only \"if exist\" and \"if errorlevel\" are understood"},
      {"goto nowhere", "the label \"nowhere\" is not in the file"},
      {"prog \"open", "a double quote is not closed"},
      {"copy a b c", "copy needs \"a+b\" or \"a b\""},
      {"chcp utf8", "chcp needs one code-page number"},
      // Commands of the system's processor are never run as programs of that name.
      {"call other.bat", "the command \"call\" is not understood"},
      {"START prog", "the command \"START\" is not understood"},
      {"for %f in (a) do prog", "the command \"for\" is not understood"},
      {"pushd \"job dir\"", "the command \"pushd\" is not understood"},
      // Numbers that do not fit an error level are refused, not wrapped.
      {"exit 99999999999", "exit needs a number"},
      {"exit /b 1x", "exit needs a number"},
      {"if errorlevel 4294967297 goto x", "if errorlevel needs a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    err.str("");
    batch_result r = run(std::string("echo first>\"x.txt\"\n") + c.line + "\necho after>\"x.txt\"\n");
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.error_level, kRefused);
    EXPECT_NE(r.message.find("line 2: " + std::string(c.why) + ": " + c.line), std::string::npos) << r.message;
    EXPECT_EQ(slurp(dir / "x.txt"), "first\n");  // nothing after the refused line ran
  }
}

// The run's batch file appends its log to the main log and deletes it at
// once: a failed append must end the batch before the "del" loses the log.
TEST_F(CmdprocTest, FailedWriteEndsTheBatchWithLevelOne) {
  // On Linux /dev/full can be opened, but writes to it fail with ENOSPC. The last line differs
  // from the others: there the redirected message of "copy" is what cannot be written.
  const char* lines[] = {
      "copy /y \"/dev/full\"+\"run.log\"",
      "echo ** End of run >> \"/dev/full\"",
      "echo ** End of run > \"/dev/full\"",
      "copy \"run.log\" \"/dev/full\"",
      "copy \"run.log\"+\"t.bat\" > \"/dev/full\"",
  };
  for (const char* line : lines) {
    SCOPED_TRACE(line);
    out.str("");
    err.str("");
    batch_result r = run(std::string("echo log of the run> \"run.log\"\n") + line + "\ndel \"run.log\"\n");
    EXPECT_FALSE(r.refused);
    EXPECT_EQ(r.error_level, 1);
    // The length 15 is "log of the run" (14) plus its newline. Only this start is compared because
    // the last case may have appended t.bat to run.log before its message failed. Had "del" run,
    // the text would be empty.
    EXPECT_EQ(slurp(dir / "run.log").substr(0, 15), "log of the run\n");
    EXPECT_EQ(out.str().find("copied"), std::string::npos);
    // The system's reason: no space, or (a copy onto a device) not a plain file.
    EXPECT_TRUE(err.str().find(std::string(": ") + std::strerror(ENOSPC)) != std::string::npos ||
                err.str().find(std::string(": ") + std::strerror(EINVAL)) != std::string::npos)
        << err.str();
  }
  // The program's exit code too (a batch run from the current folder: no relative names).
  std::ofstream(dir / "w.bat") << "echo lost >> \"/dev/full\"\necho after> \"" << (dir / "after.txt").string() << "\"\n";
  EXPECT_EQ(command_main({"/c", (dir / "w.bat").string()}, out, err), 1);
  EXPECT_FALSE(fs::exists(dir / "after.txt"));
  // A file appended to itself would grow without end.
  batch_result r = run("echo x> \"a.log\"\ncopy \"a.log\"+\"a.log\"\n");
  EXPECT_EQ(r.error_level, 1);
  EXPECT_EQ(slurp(dir / "a.log"), "x\n");
  // This message is expected on the standard output, unlike the write failures above, which go to
  // the error stream.
  EXPECT_NE(out.str().find("The file cannot be copied onto itself."), std::string::npos);
}

TEST_F(CmdprocTest, BareProgramNamesComeFromPathOnly) {
  // A program planted in the job's folder under a tool's name.
  fs::copy_file(KX_TEST_CHILD, dir / "tool");
  // The planted tool lies in the start folder itself. The empty entry after the colon in "job
  // dir:" would traditionally mean the current folder and so find it; only the absolute folder in
  // the last case may.
  struct Case {
    std::string path;
    int level;
  } cases[] = {
      {"", kNotFound},
      {"PATH=.", kNotFound},
      {"PATH=job dir:", kNotFound},
      {"PATH=/nonexistent:" + dir.string(), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Without this, a file left by an earlier case could pass for a run of this one.
    fs::remove(dir / "ran.txt");
    std::string set = c.path.empty() ? "set PATH=\n" : "set " + c.path + "\n";
    batch_result r = run(set + "tool --touch ran.txt\n");
    EXPECT_FALSE(r.refused) << r.message;
    EXPECT_EQ(r.error_level, c.level);
    EXPECT_EQ(fs::exists(dir / "ran.txt"), c.level == 0);
  }
}

TEST_F(CmdprocTest, ProgramArgumentsAreOnlyTheBatchFile) {
  std::ofstream(dir / "a.bat") << "exit 4\n";
  EXPECT_EQ(command_main({"/e:2000", "/c", (dir / "a.bat").string()}, out, err), 4);
  EXPECT_EQ(command_main({"/c", (dir / "a.bat").string()}, out, err), 4);
  EXPECT_EQ(command_main({}, out, err), kRefused);
  // The text after "/c" is taken as the name of a batch file, not as a command line; no such file
  // exists, so it is refused.
  EXPECT_EQ(command_main({"/c", "rm -rf x"}, out, err), kRefused);
  EXPECT_EQ(command_main({"/c", (dir / "missing.bat").string()}, out, err), kRefused);
}

}  // namespace
