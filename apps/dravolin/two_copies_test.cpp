// Two copies of dravolin of one user at once, as a user runs a batch job
// beside another (two keep folders, so both run): both find the same
// temporary folder (no KXTEMP, TEMP or XDG_RUNTIME_DIR; TMP names one
// folder). One runs the bundled dynamic example; the other starts once the
// first has results of its parts in the temporary folder, and ends long
// before the job does. The job must still complete.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "cmake/test_scratch_folder.h"
#include "solver/runctl/process_test_support.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const fs::path kRoot = (fs::path(KX_TESTDATA_DIR) / ".." / ".." / "..").lexically_normal();
const fs::path kBuild = fs::path(KX_BINARY_DIR).lexically_normal();

std::string ReadFile(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Copy {
  fs::path top, work;
  pid_t pid = -1;
  int code = -1;
};

class TwoCopies : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = kx_test_paths::make_scratch_folder(fs::temp_directory_path() / "kx_two_copies_");
    tmp = fs::path(dir) / "tmp";
    fs::create_directory(tmp);
    ::chmod(tmp.c_str(), 0700);
  }
  void TearDown() override {
    for (Copy* c : {&job, &brief})
      if (c->pid > 0) {
        ::kill(c->pid, SIGKILL);
        ::waitpid(c->pid, nullptr, 0);
      }
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A copy's working, keep and settings folders; with the example, laid
  // out as scripts/example-dynamic.sh does.
  void LayOut(Copy& c, const std::string& name, bool example) {
    c.top = fs::path(dir) / name;
    c.work = c.top / "minicge-dyn";
    fs::create_directories(c.work / "model");
    for (const char* f : {"keep", "config"}) fs::create_directory(c.top / f);
    ::chmod((c.top / "keep").c_str(), 0700);
    if (!example) return;
    for (const auto& e : fs::directory_iterator(kRoot / "model" / "minicge" / "dynamic"))
      fs::copy_file(e.path(), c.work / e.path().filename());
    const fs::path bin = kBuild / "apps" / "minicge";
    for (const char* f : {"basedata.har", "params.har"}) fs::copy_file(bin / f, c.work / f);
    for (const char* f : {"minicge", "minicge.axs", "minicge.axt"}) fs::copy_file(bin / f, c.work / "model" / f);
  }
  // The copy in its working folder with the batch arguments, bounded in
  // time; its own keep folder unless one is given, and a runtime folder
  // when one is given.
  void Start(Copy& c, const std::vector<std::string>& args, const fs::path& keep = {}, const fs::path& runtime = {}) {
    std::vector<std::string> a{"240", "/usr/bin/env", "-u", "KXTEMP", "-u", "TEMP", "-u", "XDG_RUNTIME_DIR",
                               "TMP=" + tmp.string(), "KXKEEP=" + (keep.empty() ? c.top / "keep" : keep).string(),
                               "XDG_CONFIG_HOME=" + (c.top / "config").string(), "QT_QPA_PLATFORM=offscreen"};
    if (!runtime.empty()) a.push_back("XDG_RUNTIME_DIR=" + runtime.string());
    a.push_back((kBuild / "apps" / "dravolin" / "dravolin").string());
    a.insert(a.end(), args.begin(), args.end());
    c.pid = kx_testing::start_program("/usr/bin/timeout", a, c.work, true);
    ASSERT_GT(c.pid, 0);
  }
  void Wait(Copy& c) {
    int status = 0;
    ::waitpid(c.pid, &status, 0);
    c.pid = -1;
    c.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Whether the copy is still running (its exit status left to Wait).
  static bool Running(const Copy& c) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(c.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
  }
  // Whether a results file of a part is in the temporary folder, anywhere.
  bool AResultsFileIsWritten() const {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(tmp, ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".rsl") return true;
    return false;
  }
  static int CsvFiles(const Copy& c) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(c.work)) n += e.path().extension() == ".csv";
    return n;
  }

  std::string dir;
  fs::path tmp;
  Copy job, brief;
};

TEST_F(TwoCopies, OneEndingFirstLeavesTheOthersJobWhole) {
  LayOut(job, "job", true);
  LayOut(brief, "brief", false);
  Start(job, {"all", "all", "minicge-dyn.ds1"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!AResultsFileIsWritten() && std::chrono::steady_clock::now() < deadline && Running(job))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(AResultsFileIsWritten()) << ReadFile(job.work / "terminal.out");
  // A short batch run (nothing has run in its keep folder, so every sim
  // type starts at period 1), ended while the job still runs.
  Start(brief, {"-checkwheretostart", "1", "1", "1"});
  Wait(brief);
  EXPECT_EQ(brief.code, 0) << ReadFile(brief.work / "terminal.out");
  ASSERT_TRUE(Running(job)) << "the job ended first: nothing was shown";
  Wait(job);
  EXPECT_EQ(job.code, 0) << ReadFile(job.work / "terminal.out");
  EXPECT_EQ(CsvFiles(job), 7);  // year-on-year and accumulated per sim type, and the deviations
  // Each remembers the folder they share, not its own folder inside it.
  const std::string shared = "TempDir=" + (tmp / "KXTEMP" / "Dravolintemp").string() + "\r\n";
  for (const Copy* c : {&job, &brief})
    EXPECT_NE(ReadFile(c->top / "keep" / "KXKEEP" / "Dravolinkeep" / "Dravolin.ini").find(shared), std::string::npos)
        << c->top;
  // Both cleared what was theirs: nothing is left in the shared folder.
  std::vector<std::string> left;
  for (const auto& e : fs::recursive_directory_iterator(tmp))
    if (!e.is_directory()) left.push_back(e.path().string());
  EXPECT_TRUE(left.empty()) << left.front();
}

// Two batch jobs of one user over one keep folder (one home), each in a
// working folder of its own, with runtime folders apart or none at all:
// the keep folder's run records and logs are one copy's, so the second,
// started while the first runs, is refused at start, and the first's
// records say afterwards that its whole job ran.
TEST_F(TwoCopies, ASecondJobOverOneKeepFolderIsRefusedAtStart) {
  for (const bool runtimes : {true, false}) {
    SCOPED_TRACE(runtimes ? "runtime folders apart" : "no runtime folder");
    const std::string tag = runtimes ? "-apart" : "-none";
    LayOut(job, "job" + tag, true);
    LayOut(brief, "second" + tag, true);
    const fs::path keep = fs::path(dir) / ("keep" + tag), run1 = fs::path(dir) / ("run1" + tag),
                   run2 = fs::path(dir) / ("run2" + tag);
    for (const fs::path& d : {keep, run1, run2}) {
      fs::create_directory(d);
      ::chmod(d.c_str(), 0700);
    }
    Start(job, {"all", "all", "minicge-dyn.ds1"}, keep, runtimes ? run1 : fs::path());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!fs::exists(job.work / "bs1b-2021.sl4") && std::chrono::steady_clock::now() < deadline && Running(job))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(Running(job)) << ReadFile(job.work / "terminal.out");
    Start(brief, {"all", "all", "minicge-dyn.ds1"}, keep, runtimes ? run2 : fs::path());
    Wait(brief);
    EXPECT_EQ(brief.code, 1);
    // The refusal names the copy that runs, by its process, and what it
    // holds: the keep folder, or without runtime folders the lock both
    // copies share.
    const std::string said = ReadFile(brief.work / "terminal.out");
    EXPECT_THAT(said, HasSubstr("Cannot run in batch mode since another copy of Dravolin is already running.\n"
                                "The other copy is process "));
    EXPECT_THAT(said, HasSubstr(" (" + (kBuild / "apps" / "dravolin" / "dravolin").string() +
                                " all all minicge-dyn.ds1)"));
    if (runtimes)
      EXPECT_THAT(said, HasSubstr(", which uses the keep folder " + (keep / "KXKEEP" / "Dravolinkeep").string() + ".\n"));
    else
      EXPECT_THAT(said, HasSubstr(", which holds the lock "));
    EXPECT_FALSE(fs::exists(brief.work / "bs1b-2021.sl4"));
    Wait(job);
    EXPECT_EQ(job.code, 0) << ReadFile(job.work / "terminal.out");
    EXPECT_EQ(CsvFiles(job), 7);
    Start(job, {"-checkwheretostart", "5", "5", "5"}, keep, runtimes ? run1 : fs::path());
    Wait(job);
    EXPECT_EQ(job.code, 0) << ReadFile(job.work / "terminal.out");
  }
}

}  // namespace
