// Runs the demonstration program as the orchestrator runs a solver: in a
// folder of its own, with "-sti run.sti -los run.log", and looks at the exit
// code, the log, the report file and what is left in the folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "solver/runctl/process_test_support.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
  int exit_code = -1;
  std::string out;
  std::string log;
  std::string report;
  std::vector<std::string> files;
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

class RunDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kx-run-demo-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  RunResult run(const std::string& sti, std::vector<std::string> args = {"-sti", "run.sti", "-los", "run.log"}) {
    { std::ofstream(dir_ / "run.sti") << sti; }
    const std::string program = std::string(KX_BINARY_DIR) + "/apps/kx-run-demo/kx-run-demo";
    RunResult r;
    r.exit_code = kx_testing::run_program(program, args, dir_);
    EXPECT_NE(r.exit_code, -1);
    r.out = slurp(dir_ / "terminal.out");
    r.log = slurp(dir_ / "run.log");
    if (fs::exists(dir_ / "run.rpt")) r.report = slurp(dir_ / "run.rpt");
    for (const auto& e : fs::directory_iterator(dir_)) r.files.push_back(e.path().filename().string());
    return r;
  }
  fs::path dir_;
};

bool has_line(const std::string& text, const std::string& line) {
  for (const std::string& l : lines_of(text))
    if (l == line) return true;
  return false;
}

bool temp_log_left(const RunResult& r) {
  for (const std::string& f : r.files)
    if (f.rfind("kxx", 0) == 0 && f.size() > 4 && f.substr(f.size() - 4) == ".log") return true;
  return false;
}

const char* kOptions =
    "rpt            ! write a report file\n"
    "run.rpt\n"
    "               ! end of option selection\n";

TEST_F(RunDemoTest, NormalEnd) {
  RunResult r = run(std::string(kOptions) + "ok\nHello there   ! a comment\n");
  EXPECT_EQ(r.exit_code, 0) << r.log;
  // -los: nothing on the terminal once the command line has been read.
  EXPECT_EQ(r.out, "");
  std::vector<std::string> log = lines_of(r.log);
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], " ");  // the header's empty first line, copied as one blank
  EXPECT_EQ(log[1].rfind(" This Kestran log file was created at ", 0), 0u) << log[1];
  EXPECT_TRUE(has_line(r.log, "  You entered: Hello there"));
  EXPECT_TRUE(has_line(r.log, "  (The program has completed without error.)")) << r.log;
  EXPECT_FALSE(temp_log_left(r));

  std::vector<std::string> rpt = lines_of(r.report);
  ASSERT_GE(rpt.size(), 4u) << r.report;
  EXPECT_EQ(rpt[0], "[Result]");
  EXPECT_EQ(rpt[1], "KXVer Large = 121003");
  EXPECT_EQ(rpt[2], "PRVer Integer = 41000");
  EXPECT_EQ(rpt[3], "Compiler = GF64");
  EXPECT_EQ(rpt[4], "Release = 12.1.003   January 2020>");
  EXPECT_EQ(rpt[5], "STI file = run.sti");
  EXPECT_EQ(rpt[6], "Log file = run.log");
}

TEST_F(RunDemoTest, WarningEnd) {
  RunResult r = run(std::string(kOptions) + "warn\nabc\n");
  EXPECT_EQ(r.exit_code, 0) << r.log;
  EXPECT_TRUE(has_line(r.log, "  %%WARNING. This run was asked to end with a warning.")) << r.log;
}

TEST_F(RunDemoTest, ErrorEnd) {
  RunResult r = run(std::string(kOptions) + "error\nabc\n");
  EXPECT_EQ(r.exit_code, 1) << r.log;
  EXPECT_TRUE(has_line(r.log, " (E-Demonstration error)")) << r.log;
}

TEST_F(RunDemoTest, BadStoredInputInBatchStops) {
  // An option that does not exist, read from the stored-input file.
  RunResult r = run("rpt\nrun.rpt\nxyz\n\nok\nabc\n");
  EXPECT_EQ(r.exit_code, 1) << r.log;
  EXPECT_TRUE(has_line(r.log, "  Invalid option")) << r.log;
  EXPECT_TRUE(has_line(r.log, " (E-Unexpected input in non-recovery mode)")) << r.log;
}

TEST_F(RunDemoTest, StoredInputRunningOutStops) {
  RunResult r = run(std::string(kOptions) + "ok\n");
  EXPECT_EQ(r.exit_code, 1) << r.log;
  EXPECT_TRUE(has_line(r.log, " (E--END OF FILE DURING READ)")) << r.log;
}

// The closing lines of the report file come with the orderly stop of the
// file layer. The orchestrator reads "Status" to tell how the run ended.
TEST_F(RunDemoTest, ReportFileTellsHowTheRunEnded) {
  struct Case {
    std::string answers;
    int exit_code;
    std::vector<std::string> last;
  } cases[] = {
      {std::string(kOptions) + "ok\nabc\n", 0, {"Internal error = no", "Status = ok"}},
      {std::string(kOptions) + "warn\nabc\n", 0, {"Internal error = no", "Status = ok"}},
      {std::string(kOptions) + "error\nabc\n", 1, {"Status = error", "Error = E-Demonstration error"}},
      {"rpt\nrun.rpt\nxyz\n\nok\nabc\n", 1, {"Status = error", "Error = E-Unexpected input in non-recovery mode"}},
      {std::string(kOptions) + "ok\n", 1, {"Status = error", "Error = E--END OF FILE DURING READ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    RunResult r = run(c.answers);
    EXPECT_EQ(r.exit_code, c.exit_code);
    std::vector<std::string> rpt = lines_of(r.report);
    ASSERT_GE(rpt.size(), c.last.size() + 4) << r.report;
    EXPECT_EQ(std::vector<std::string>(rpt.end() - static_cast<std::ptrdiff_t>(c.last.size()), rpt.end()), c.last)
        << r.report;
    EXPECT_NE(r.report.find("TotalElapsedSeconds = "), std::string::npos);
  }
}

}  // namespace

// A folder that takes no new files (here one removed under the running
// program, which refuses creation even to root; a folder without the right
// to write does the same to other users): the temporary log cannot be
// opened under any name, and the program says so and stops at once rather
// than after 200 names' tries and their waits.
TEST_F(RunDemoTest, AFolderThatTakesNoFilesStopsAtOnce) {
  fs::create_directories(dir_ / "gone");
  const std::string program = std::string(KX_BINARY_DIR) + "/apps/kx-run-demo/kx-run-demo";
  const pid_t pid = kx_testing::start_program(
      "/bin/sh", {"-c", "cd gone && rmdir ../gone && exec \"$0\" -sti run.sti", program}, dir_);
  ASSERT_GT(pid, 0);
  int status = 0;
  pid_t done = 0;
  for (int tenths = 0; tenths < 600 && done == 0; ++tenths) {
    done = ::waitpid(pid, &status, WNOHANG);
    if (done == 0) ::usleep(100000);
  }
  if (done == 0) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    FAIL() << "still trying after a minute";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string out = slurp(dir_ / "terminal.out");
  EXPECT_NE(out.find("No file can be created in the current folder"), std::string::npos) << out;
  EXPECT_NE(out.find("No such file or directory."), std::string::npos) << out;
  EXPECT_TRUE(has_line(out, " (E-Unable to open temporary log file)")) << out;
}
