// The built kxcmd stopped by a signal: the program its batch file runs
// never outlives it, also when the signal comes as that program starts.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cmake/test_scratch_folder.h"
#include "solver/runctl/process_test_support.h"

namespace {

namespace fs = std::filesystem;

// The living children of this process (the orphans it took in as well).
std::vector<pid_t> LivingChildren() {
  std::vector<pid_t> found;
  const std::string me = std::to_string(::getpid());
  for (const auto& e : fs::directory_iterator("/proc")) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process of the machine may end while its entry is read: the read
    // then fails with "No such process", and that process is no child here.
    std::string stat;
    try {
      std::ifstream f(e.path() / "stat");
      stat.assign(std::istreambuf_iterator<char>(f), {});
    } catch (const std::ios_base::failure&) {
      continue;
    }
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos || close + 4 >= stat.size()) continue;
    // After ")": the state, then the parent's id.
    std::string state, parent;
    std::istringstream(stat.substr(close + 2)) >> state >> parent;
    if (parent == me && state != "Z") found.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return found;
}

// The stop sent at once, at a delay stepped through the processor's start
// (before its handlers are in place, as it starts the model, once the model
// runs), again and again: every model it started ends with it. The model is a
// stand-in that sleeps; this test takes in the orphans, so a model that
// outlived its processor is seen here.
TEST(KxcmdStop, AModelStartedAsTheStopComesEndsWithTheJob) {
  const fs::path dir = kx_test_paths::make_scratch_folder(fs::temp_directory_path() / "kxcmd_stop_");
  std::ofstream(dir / "job.bat") << "@echo off\r\n\"" << KX_TEST_CHILD << "\" --sleep 300000\r\n";
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  int survivors = 0, stopped = 0;
  constexpr int kRuns = 300;
  for (int run = 0; run < kRuns && survivors == 0; ++run) {
    const pid_t job = kx_testing::start_program(KX_CMDPROC, {"/c", (dir / "job.bat").string()}, dir);
    ASSERT_GT(job, 0);
    // 0 to 6 ms in steps of 40 microseconds, spun rather than slept.
    const auto at = std::chrono::steady_clock::now() + std::chrono::microseconds(40 * (run % 150));
    while (std::chrono::steady_clock::now() < at) {
    }
    ::kill(job, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(job, &status, 0), job);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) ++stopped;
    for (pid_t left : LivingChildren()) {
      ++survivors;
      ADD_FAILURE() << "run " << run << ": the model " << left << " outlived its stopped processor";
      ::kill(left, SIGKILL);
    }
    while (::waitpid(-1, &status, WNOHANG) > 0) {
    }
  }
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  EXPECT_EQ(survivors, 0);
  EXPECT_EQ(stopped, kRuns);
  fs::remove_all(dir);
}

}  // namespace
