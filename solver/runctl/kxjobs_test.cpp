/*
 * Exercises process starting, file, folder, environment and system-information routines against
 * the real operating system: the children are real programs and the files lie in a temporary
 * folder made for each test. The fixture swaps the sleep clock for a recorder, so kxsleep returns
 * at once and its request can be checked; the test that polls a running child puts the real clock
 * back first. Environment variables, the cached install folder and the caption's path belong to
 * the whole process, so the tests that change KXDIR or that path put the old value back
 * themselves.
 */
#include "solver/runctl/kxjobs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "solver/base/clock.h"
#include "solver/base/test_support.h"
#include "solver/base/kxbas1_variables.h"

namespace fs = std::filesystem;

namespace {

// Reads the bytes unchanged; a file that cannot be opened gives an empty string, the same as an
// empty file.
std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

using kx_testing::fresh_run;

class KxjobsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recorder holds a pointer to this fixture, so TearDown must reset the clocks before the
    // object goes.
    rt::clocks().sleep_ms = [this](std::int64_t ms) { slept_.push_back(ms); };
    // The process id keeps two test programs running at once apart. Tests within one process use
    // the same name one after another, so the removal in TearDown is what gives the next test an
    // empty folder.
    dir_ = fs::temp_directory_path() / ("kxjobs-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    rt::reset_clocks();
    fs::remove_all(dir_);
  }
  std::vector<std::int64_t> slept_;
  fs::path dir_;
  fresh_run run_;
  // Shared by the calls of one test. kxcpfl and kxmkdir write into a blank field only, so a
  // message left by an earlier call has to be blanked before the next failure can be checked.
  rt::errmes_t errmes_;
};

TEST_F(KxjobsTest, SleepIsWholeSecondsAtLeastOne) {
  // 15 ms rounds to 0 seconds and is raised to 1, as is the negative wait; 1499 rounds down to 1
  // second, and the half in 1500 goes up to 2.
  const std::pair<std::int32_t, std::int64_t> cases[] = {{0, 1000},    {-5, 1000},   {15, 1000},
                                                          {1499, 1000}, {1500, 2000}, {2600, 3000}};
  for (auto [ms, expect] : cases) {
    SCOPED_TRACE(ms);
    slept_.clear();
    kxjobs::kxsleep(ms);
    EXPECT_EQ(slept_, std::vector<std::int64_t>{expect});
  }
}

TEST_F(KxjobsTest, CommandLinesAreSplitWithoutAShell) {
  // Runs of blanks at the front and between words make no empty words; only a pair of quotes does,
  // as the third case shows.
  EXPECT_EQ(kxsplitcommand("  prog  -a \"b c\"  d"), (std::vector<std::string>{"prog", "-a", "b c", "d"}));
  EXPECT_EQ(kxsplitcommand("x;rm -rf y"), (std::vector<std::string>{"x;rm", "-rf", "y"}));
  EXPECT_EQ(kxsplitcommand("\"\""), (std::vector<std::string>{""}));
  EXPECT_TRUE(kxsplitcommand("   ").empty());
}

TEST_F(KxjobsTest, ProgramsReportTheirRealResult) {
  EXPECT_EQ(kxsyst("true", errmes_), 0);
  EXPECT_EQ(kxsyst("false", errmes_), 1);
  EXPECT_EQ(kxsyst("/no/such/program --x", errmes_), -1);
  // A shell metacharacter is an ordinary argument: nothing is created.
  EXPECT_EQ(kxsyst("true ; touch " + (dir_ / "made").string(), errmes_), 0);
  // The program "true" ignores its arguments and exits with 0, so the status alone would not tell
  // whether a shell ran the second command; the missing file does.
  EXPECT_FALSE(fs::exists(dir_ / "made"));

  std::int64_t thread = -1, process = -1;
  // The quotes keep "exit 3" one word, which sh -c needs as its script. The code 3 differs from
  // the -1 that exitcode starts with and from a plain success.
  ASSERT_EQ(kxjobs::kxlaunchjob("sh -c \"exit 3\"", "", 0, thread, process), 0);
  EXPECT_EQ(thread, 0);
  EXPECT_GT(process, 0);
  std::int32_t exitcode = -1;
  int done = 0;
  rt::reset_clocks();  // real waits between the polls, or a busy machine outruns the child
  // At most 1000 polls of up to 10 ms, about ten seconds in all. A result of -1 also ends the loop
  // and then fails the check for 1.
  for (int i = 0; i < 1000 && done == 0; ++i) done = kxjobs::kxisjobdone(thread, process, 10, exitcode, errmes_);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(exitcode, 3);

  // `process` still holds the id of the program before, so the 0 below shows that a failed start
  // overwrites it.
  EXPECT_EQ(kxjobs::kxlaunchjob("/no/such/servant", "", 0, thread, process), -1);
  EXPECT_EQ(process, 0);
}

// The table of started programs holds every one until it is reaped: a
// start it has no room for is refused with the system's word for it, not
// started out of the stop's sight; the stop ends every one it holds. A
// program with an owner (a servant) is in its owner's record only: a full
// table does not refuse it and the table's stop leaves it to the owner.
TEST_F(KxjobsTest, AStartTheTableCannotHoldIsRefused) {
  std::vector<std::int64_t> started;
  // Sixteen starts fill the table exactly; the long sleep keeps them running until the stop is
  // tested.
  for (int k = 0; k < 16; ++k) {
    std::int64_t thread = 0, process = 0;
    ASSERT_EQ(kxjobs::kxlaunchjob({"sleep", "30"}, "", "", thread, process), 0) << k;
    started.push_back(process);
  }
  std::int64_t thread = 0, process = 0;
  int why = 0;
  EXPECT_EQ(kxjobs::kxlaunchjob({"sleep", "30"}, "", "", thread, process, -1, &why), -1);
  EXPECT_EQ(process, 0);
  EXPECT_EQ(kxjobs::system_reason(why), "Resource temporarily unavailable");
  // Reached with an id only when the refusal did not happen; the extra child then joins the list,
  // so that the loop below ends it too.
  if (process > 0) started.push_back(process);
  std::atomic<std::int64_t> owned{0};
  ASSERT_EQ(kxjobs::kxlaunchjob({"sleep", "30"}, "", "", thread, process, -1, &why, &owned), 0);
  EXPECT_EQ(owned.load(), process);
  kxjobs::end_started_programs();
  for (const std::int64_t pid : started) {
    int st = 0;
    // With WNOHANG, 0 means the child is still running. One that the stop has already reaped gives
    // -1, because it is no longer a child of this process.
    const bool left = ::waitpid(static_cast<pid_t>(pid), &st, WNOHANG) == 0;
    EXPECT_FALSE(left) << pid << " outlived the stop";
    if (left) ::kill(static_cast<pid_t>(pid), SIGKILL), ::waitpid(static_cast<pid_t>(pid), &st, 0);
  }
  int st = 0;
  // Here 0 is the wanted answer: the owned program still runs after the stop. It is then killed
  // and reaped by hand, as nothing else in this test would end it.
  EXPECT_EQ(::waitpid(static_cast<pid_t>(owned.load()), &st, WNOHANG), 0) << "the owner's program was ended";
  ::kill(static_cast<pid_t>(owned.load()), SIGKILL);
  EXPECT_EQ(::waitpid(static_cast<pid_t>(owned.load()), &st, 0), owned.load());
}

TEST_F(KxjobsTest, FilesAndFolders) {
  std::ofstream(dir_ / "f.txt") << "x";
  bool know = false, exists = true, isdir = false;
  kxjobs::kxfileexists((dir_ / "f.txt").string() + "   ", know, exists, errmes_);
  EXPECT_TRUE(know && exists);
  // `exists` is true from the call before, so the false must have been written by this call.
  kxjobs::kxfileexists(dir_.string(), know, exists, errmes_);
  EXPECT_FALSE(exists);
  kxjobs::kxdirexists(dir_.string(), know, isdir, errmes_);
  EXPECT_TRUE(isdir);

  kxcpfl((dir_ / "f.txt").string(), (dir_ / "g.txt").string(), errmes_);
  EXPECT_TRUE(fs::exists(dir_ / "g.txt"));
  EXPECT_EQ(errmes_.trimmed(), "");
  kxcpfl((dir_ / "missing").string(), (dir_ / "h.txt").string(), errmes_);
  EXPECT_EQ(errmes_.trimmed(), "E-Could not copy file");
  // A copy over a link, symbolic or hard, to a file elsewhere: the name
  // becomes a file of its own, the other file keeps its bytes.
  errmes_.blank();
  const std::string from = slurp(dir_ / "f.txt");
  std::ofstream(dir_ / "outside.txt") << "keep me\n";
  fs::create_symlink(dir_ / "outside.txt", dir_ / "sym.txt");
  fs::create_hard_link(dir_ / "outside.txt", dir_ / "hard.txt");
  for (const char* name : {"sym.txt", "hard.txt"}) {
    kxcpfl((dir_ / "f.txt").string(), (dir_ / name).string(), errmes_);
    EXPECT_EQ(errmes_.trimmed(), "") << name;
    // symlink_status looks at the name itself, so a link left in place would not pass as a regular
    // file. For the hard link the proof is the unchanged outside.txt after the loop.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir_ / name))) << name;
    EXPECT_EQ(slurp(dir_ / name), from) << name;
  }
  EXPECT_EQ(slurp(dir_ / "outside.txt"), "keep me\n");

  errmes_.blank();
  kxmkdir((dir_ / "a b" / "c").string(), errmes_);
  EXPECT_TRUE(fs::is_directory(dir_ / "a b" / "c"));
  // The parent is a regular file, so no folder can be made below it, whatever rights the user has.
  kxmkdir((dir_ / "f.txt" / "sub").string(), errmes_);
  EXPECT_EQ(errmes_.trimmed(), "E-Could not make folder");
}

TEST_F(KxjobsTest, EnvironmentVariables) {
  ::setenv("KX_TEST_VALUE", "  abc   ", 1);
  rt::ftext<512> env;
  std::int32_t len = 0;
  // Leading blanks count and trailing ones do not: two blanks and "abc" make the length 5.
  kxgetenv("KX_TEST_VALUE", env.ref(), len, errmes_);
  EXPECT_EQ(env.trimmed(), "  abc");
  EXPECT_EQ(len, 5);
  ::unsetenv("KX_TEST_VALUE");
  kxgetenv("KX_TEST_VALUE", env.ref(), len, errmes_);
  EXPECT_EQ(len, -1);
  EXPECT_EQ(env.trimmed(), "");

  ::setenv("KX_TEST_VALUE", "", 1);
  bool found = false;
  kxjobs::kxgetenvwin32("KX_TEST_VALUE", env.ref(), len, found);
  EXPECT_TRUE(found);
  EXPECT_EQ(len, 1);
  ::unsetenv("KX_TEST_VALUE");
  kxjobs::kxgetenvwin32("KX_TEST_VALUE", env.ref(), len, found);
  EXPECT_FALSE(found);
  EXPECT_EQ(env.trimmed(), "?");
}

TEST_F(KxjobsTest, InstallFolderIsCachedAndEmptyWithoutKxdir) {
  const char* saved = std::getenv("KXDIR");
  // Copied at once, because changing the environment may invalidate the pointer getenv gave;
  // afterwards `saved` only tells whether the variable was set.
  std::string keep = saved ? saved : "";
  ::unsetenv("KXDIR");
  rt::ftext<512> dir;
  std::int32_t len = 0;
  getkxdir(dir.ref(), len, errmes_);
  EXPECT_EQ(dir.trimmed(), "");
  EXPECT_EQ(len, 1);
  EXPECT_TRUE(kxbas1_variables::state.envvaluekxdirknown);
  EXPECT_FALSE(kxbas1_variables::state.envkxdirdefined);
  ::setenv("KXDIR", "/opt/somewhere", 1);
  getkxdir(dir.ref(), len, errmes_);  // the cache answers
  EXPECT_EQ(dir.trimmed(), "");

  // A fresh State drops the cached answer, so the next call reads KXDIR again and finds the 14
  // characters of "/opt/somewhere".
  kxbas1_variables::state = kxbas1_variables::State{};
  getkxdir(dir.ref(), len, errmes_);
  EXPECT_EQ(dir.trimmed(), "/opt/somewhere");
  EXPECT_EQ(len, 14);

  rt::ftext<100> too_short;
  // The value would fit into 100 characters, so it is the size of the field that is refused, and
  // the call ends the run instead of returning.
  EXPECT_NE(kx_testing::exit_code_of([&] { getkxdir(too_short.ref(), len, errmes_); }), -1);
  EXPECT_EQ(errmes_.trimmed(), "E-ENV too short");
  if (saved) ::setenv("KXDIR", keep.c_str(), 1); else ::unsetenv("KXDIR");
}

TEST_F(KxjobsTest, OperatingSystemCaption) {
  // NAME stands first in the fixture, so the check also shows that PRETTY_NAME is the one taken.
  std::ofstream(dir_ / "os-release") << "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n";
  const std::string saved = kxjobs::os_release_file;
  kxjobs::os_release_file = (dir_ / "os-release").string();
  std::string caption(kxjobs::kxosversionwmic().trimmed());
  // Only the start of the caption is compared; what follows "(Linux " depends on the machine the
  // test runs on.
  EXPECT_EQ(caption.rfind("Debian GNU/Linux 12 (bookworm) (Linux ", 0), 0u) << caption;
  kxjobs::os_release_file = saved;
  EXPECT_GE(kxjobs::getnumlogicalproc(), 1);
  std::int64_t ram = 0;
  kxjobs::kxgetphysicalram(ram);
  EXPECT_GT(ram, 0);
  EXPECT_EQ(kxthreadnum(), 0);
}

}  // namespace
