// The example model program stopped by a signal while it runs, as an
// orchestrator's stop ends it: what it leaves under the names of its
// outputs is each file as it was before the run or as the run finished it,
// never a file half-made, and none of the files it was making beside them.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cmake/test_scratch_folder.h"
#include "gui/data/har_test_support.h"
#include "gui/data/hardata.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/process_test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(KX_BINARY_DIR) / "apps" / "minicge" / "minicge";
const fs::path kProgramDir = kProgram.parent_path();

std::string slurp(const fs::path& p) { return kx_testing::file_run::file_text(p.string()); }

// The example's Command file; LONG: its method made long enough (many more
// steps and subintervals) that a stop falls well inside the simulation.
std::string command_file(bool long_run) {
  std::string cmf = slurp(kProgramDir / "minicge.cmf");
  if (!long_run) return cmf;
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"steps = 2 4 6 ;\n", "steps = 100 200 300 ;\n"},
           {"subintervals = 2 ;\n", "subintervals = 6 ;\n"},
           {"automatic accuracy = yes ;\n", ""}}) {
    const auto at = cmf.find(from);
    if (at != std::string::npos) cmf.replace(at, from.size(), to);
  }
  return cmf;
}

// A folder holding the base data, the parameters and the stored input of
// the run as the orchestrator starts it.
void lay_out(const fs::path& dir, bool long_run) {
  fs::create_directories(dir);
  for (const char* f : {"basedata.har", "params.har"})
    fs::copy_file(kProgramDir / f, dir / f, fs::copy_options::overwrite_existing);
  std::ofstream(dir / "minicge.cmf") << command_file(long_run);
  std::ofstream(dir / "minicge.sti") << "bat\nrpt\nminicge.rpt\ncmf\nminicge.cmf\n";
}

const std::vector<std::string> kArgs{"-sti", "minicge.sti", "-los", "%sti"};

// The outputs the run closes and opens again to add to: each is whole at
// each close, and a stop may leave it as its last close left it, short of
// what the finished run writes there. Every other output is written from
// its start to its close at once.
const std::set<std::string> kAddedTo{"minicge.slc", "minicge-upd.har", "minicge-summary.har"};

// Name -> bytes of every entry of DIR.
std::map<std::string, std::string> contents(const fs::path& dir) {
  std::map<std::string, std::string> m;
  for (const auto& e : fs::directory_iterator(dir)) m[e.path().filename().string()] = slurp(e.path());
  return m;
}

// The inode under NAME; 0 when there is none.
ino_t inode_of(const fs::path& name) {
  struct stat sb {};
  return ::lstat(name.c_str(), &sb) == 0 ? sb.st_ino : 0;
}

class MinicgeStop : public ::testing::Test {
 protected:
  void SetUp() override { top_ = kx_test_paths::make_scratch_folder(fs::temp_directory_path() / "minicge_stop_"); }
  void TearDown() override {
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(top_, ec);
  }
  fs::path top_;
};

// SIGTERM the moment the Solution file changes under its name (it appears,
// or takes the place of an earlier run's), in a fresh folder and in one an
// earlier run of the example filled. Every Header Array output the run makes
// is then absent, the earlier run's file byte for byte, or whole: the
// headers of a run that ended (one the run adds to: a whole file). None of
// the files in the making is left.
TEST_F(MinicgeStop, AStopAtTheSolutionFilesChangeLeavesEveryOutputAsItWasOrWhole) {
  const fs::path whole = top_ / "whole";
  lay_out(whole, true);
  ASSERT_EQ(kx_testing::run_program(kProgram.string(), kArgs, whole), 0) << slurp(whole / "minicge.log");
  // The run's Header Array outputs, with their headers.
  std::map<std::string, std::vector<std::string>> outputs;
  for (const auto& [name, bytes] : contents(whole)) {
    std::vector<std::string> heads;
    std::string emes;
    if (name != "basedata.har" && name != "params.har" && kxhar::ListHeads((whole / name).string(), heads, emes))
      outputs[name] = heads;
  }
  for (const char* f : {"minicge.sl4", "minicge.slc", "minicge-upd.har"}) ASSERT_EQ(outputs.count(f), 1u) << f;

  for (const bool earlier : {false, true}) {
    SCOPED_TRACE(earlier ? "a folder of an earlier run" : "a fresh folder");
    const fs::path dir = top_ / (earlier ? "earlier" : "fresh");
    if (earlier) {
      lay_out(dir, false);
      ASSERT_EQ(kx_testing::run_program(kProgram.string(), kArgs, dir), 0) << slurp(dir / "minicge.log");
      ASSERT_TRUE(fs::exists(dir / "minicge.sl4"));
    }
    lay_out(dir, true);
    const std::map<std::string, std::string> before = contents(dir);
    const ino_t was = inode_of(dir / "minicge.sl4");

    const pid_t pid = kx_testing::start_program(kProgram.string(), kArgs, dir);
    ASSERT_GT(pid, 0);
    int status = 0;
    bool ended = false;
    while (!ended && inode_of(dir / "minicge.sl4") == was) {
      ended = ::waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) ::usleep(200);
    }
    if (!ended) {
      ::kill(pid, SIGTERM);
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    }
    EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << status;

    const std::map<std::string, std::string> after = contents(dir);
    // The files in the making are hidden ones beside their names.
    for (const auto& [name, bytes] : after) EXPECT_NE(name[0], '.') << "left behind: " << name;
    for (const auto& [name, heads] : outputs) {
      SCOPED_TRACE(name);
      const auto now = after.find(name);
      if (now == after.end()) continue;
      const auto old = before.find(name);
      if (old != before.end() && old->second == now->second) continue;
      if (kAddedTo.count(name) == 0) {
        EXPECT_EQ(kxhar_test::file_headers(dir / name), heads) << "half-made";
        continue;
      }
      std::vector<std::string> got;
      std::string emes;
      EXPECT_TRUE(kxhar::ListHeads((dir / name).string(), got, emes)) << "half-made: " << emes;
    }
  }
}

// The names in DIR for which KEEP is false.
std::vector<std::string> left_in(const fs::path& dir, const std::function<bool(const std::string&)>& keep) {
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(dir))
    if (!keep(e.path().filename().string())) left.push_back(e.path().filename().string());
  return left;
}

// Starts the run in DIR, waits (a minute at most) until a name of the
// folder satisfies SEEN, then stops it with SIGTERM: true when it ended by
// the signal.
bool stopped_once(const fs::path& dir, const std::vector<std::string>& args,
                  const std::function<bool(const std::string&)>& seen) {
  const pid_t pid = kx_testing::start_program(kProgram.string(), args, dir);
  if (pid <= 0) return false;
  int status = 0;
  bool ended = false;
  for (int look = 0; look < 300000 && !ended; ++look) {
    if (!left_in(dir, [&](const std::string& n) { return !seen(n); }).empty()) break;
    ended = ::waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) ::usleep(200);
  }
  if (!ended) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, &status, 0);
  }
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
}

// Stopped with SIGTERM once the first servant's solution has come back to
// the master, a run with two servants leaves none of their work files in
// the master's folder (the updated values the master copies from them) and
// no file in the making. (A servant's folder has rules of its own: the
// report of a servant whose output the master was reading stays there.)
TEST_F(MinicgeStop, AStopOfARunWithServantsLeavesNoFileOfTheirsInTheMastersFolder) {
  const fs::path dir = top_ / "servants";
  lay_out(dir, true);
  std::ofstream(dir / "minicge.cmf", std::ios::app) << "servants = 2 ;\n";
  ASSERT_TRUE(stopped_once(dir, kArgs, [](const std::string& n) { return n.find("-1-2.uc6") != std::string::npos; }));
  const std::set<std::string> before{"basedata.har", "params.har", "minicge.cmf", "minicge.sti",
                                     "minicge.log", "minicge.rpt", "terminal.out"};
  EXPECT_THAT(left_in(dir, [&](const std::string& n) { return before.count(n) != 0 || fs::is_directory(dir / n); }),
              ::testing::IsEmpty());
}

// A run that names no log keeps what it says in a temporary log until its
// end: stopped with SIGTERM, it leaves no such file.
TEST_F(MinicgeStop, AStopOfARunWithItsTemporaryLogLeavesNoTemporaryLog) {
  const fs::path dir = top_ / "temporary-log";
  lay_out(dir, true);
  ASSERT_TRUE(stopped_once(dir, {"-cmf", "minicge.cmf"}, [](const std::string& n) { return n == "kxxx1.log"; }));
  EXPECT_THAT(left_in(dir, [](const std::string& n) { return n.rfind("kxxx", 0) != 0 && n[0] != '.'; }),
              ::testing::IsEmpty());
}

}  // namespace
