#include "platform/process/process.h"
#include "platform/process/process_test_support.h"

#include <gtest/gtest.h>
#include <chrono>
#include <thread>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace plat::proc;

namespace {

struct ProcessTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kxproc_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::string slurp(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  static wait_state wait_end(handle_t h) {
    wait_state s;
    while ((s = wait(h, 100)) == wait_state::running) {}
    return s;
  }
};

TEST_F(ProcessTest, RedirectsOutputAndErrorAndGivesExitCode) {
  int e1 = 0, e2 = 0;
  int out = create_new_file((dir / "out.txt").string(), e1);
  int err = create_new_file((dir / "err.txt").string(), e2);
  ASSERT_GE(out, 0);
  ASSERT_GE(err, 0);
  spawn_request r;
  r.program = KX_TEST_CHILD;
  r.args = {"--out", "to stdout", "--err", "to stderr", "--exit", "7"};
  r.stdout_fd = out;
  r.stderr_fd = err;
  spawn_result s = spawn(r);
  close(out);
  close(err);
  ASSERT_EQ(s.error, 0) << s.message;
  EXPECT_EQ(wait_end(s.handle), wait_state::ended);
  std::uint32_t code = 0;
  ASSERT_TRUE(exit_code(s.handle, code));
  EXPECT_EQ(code, 7u);
  // The handle keeps the exit code until it is closed.
  EXPECT_EQ(wait(s.handle, 0), wait_state::ended);
  ASSERT_TRUE(exit_code(s.handle, code));
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(end_signal(s.handle), 0);
  close_handle(s.handle);
  EXPECT_FALSE(handle_known(s.handle));
  EXPECT_EQ(slurp(dir / "out.txt"), "to stdout\n");
  EXPECT_EQ(slurp(dir / "err.txt"), "to stderr\n");
}

TEST_F(ProcessTest, RunsInTheWorkingFolderWithArgumentsUnsplit) {
  int e = 0;
  int out = create_new_file((dir / "o.txt").string(), e);
  spawn_request r;
  r.program = KX_TEST_CHILD;
  r.args = {"--pwd", "--args", "a b", "c;d", "$(x)", "&"};
  r.working_dir = dir.string();
  r.stdout_fd = out;
  spawn_result s = spawn(r);
  close(out);
  ASSERT_EQ(s.error, 0);
  wait_end(s.handle);
  close_handle(s.handle);
  EXPECT_EQ(slurp(dir / "o.txt"),
            fs::canonical(dir).string() + "\n[a b]\n[c;d]\n[$(x)]\n[&]\n");
}

TEST_F(ProcessTest, WaitsInSlicesUntilTheEnd) {
  spawn_request r;
  r.program = KX_TEST_CHILD;
  r.args = {"--sleep", "300", "--exit", "3"};
  spawn_result s = spawn(r);
  ASSERT_EQ(s.error, 0);
  int slices = 0;
  const auto start = std::chrono::steady_clock::now();
  while (wait(s.handle, 50) == wait_state::running) ++slices;
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(slices, 3);
  // Each slice that found the program running waited its 50 ms (on a loaded
  // machine the program may take far longer than its 300 ms to end).
  EXPECT_LE(slices, took / std::chrono::milliseconds(50) + 1) << "slices shorter than 50 ms";
  std::uint32_t code = 0;
  EXPECT_TRUE(exit_code(s.handle, code));
  EXPECT_EQ(code, 3u);
  close_handle(s.handle);
}

// The exit descriptor is what an event loop waits on: not readable while
// the program runs, readable once it has ended; none for unknown handles.
TEST_F(ProcessTest, ExitDescriptorBecomesReadableWhenTheProgramEnds) {
  spawn_request r;
  r.program = KX_TEST_CHILD;
  r.args = {"--sleep", "1500", "--exit", "4"};
  spawn_result s = spawn(r);
  ASSERT_EQ(s.error, 0);
  const int fd = exit_descriptor(s.handle);
  ASSERT_GE(fd, 0) << "no exit descriptor on this system";
  pollfd p{fd, POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 0) << "readable while the program runs";
  ASSERT_EQ(poll(&p, 1, 60000), 1);
  EXPECT_TRUE(p.revents & POLLIN);
  EXPECT_EQ(wait(s.handle, 0), wait_state::ended);
  std::uint32_t code = 0;
  EXPECT_TRUE(exit_code(s.handle, code));
  EXPECT_EQ(code, 4u);
  close_handle(s.handle);
  EXPECT_EQ(exit_descriptor(s.handle), -1);
  EXPECT_EQ(exit_descriptor(0), -1);
}

TEST_F(ProcessTest, TerminateRecordsTheGivenCode) {
  spawn_request r;
  r.program = KX_TEST_CHILD;
  r.args = {"--sleep", "20000"};
  spawn_result s = spawn(r);
  ASSERT_EQ(s.error, 0);
  EXPECT_EQ(wait(s.handle, 0), wait_state::running);
  std::uint32_t code = 99;
  EXPECT_FALSE(exit_code(s.handle, code));
  EXPECT_EQ(code, 99u);
  EXPECT_TRUE(terminate(s.handle, 42));
  EXPECT_EQ(wait(s.handle, 0), wait_state::ended);
  EXPECT_TRUE(exit_code(s.handle, code));
  EXPECT_EQ(code, 42u);
  EXPECT_EQ(end_signal(s.handle), 0);  // its end was asked for
  // A second terminate of an ended program keeps its code.
  EXPECT_TRUE(terminate(s.handle, 5));
  EXPECT_TRUE(exit_code(s.handle, code));
  EXPECT_EQ(code, 42u);
  close_handle(s.handle);
}

TEST_F(ProcessTest, SignalEndGivesOneHundredTwentyEightPlusSignal) {
  spawn_request r;
  r.program = KX_TEST_CHILD;
  r.args = {"--sleep", "20000"};
  spawn_result s = spawn(r);
  ASSERT_EQ(s.error, 0);
  kill(s.pid, SIGTERM);
  EXPECT_EQ(wait_end(s.handle), wait_state::ended);
  std::uint32_t code = 0;
  EXPECT_TRUE(exit_code(s.handle, code));
  EXPECT_EQ(code, 128u + SIGTERM);
  // The signal itself, which an exit code of 143 does not tell apart.
  EXPECT_EQ(end_signal(s.handle), SIGTERM);
  close_handle(s.handle);
  EXPECT_EQ(end_signal(s.handle), 0);
}

TEST_F(ProcessTest, GroupLeaderIsEndedWithItsGroup) {
  spawn_request r;
  r.program = KX_TEST_CHILD;
  r.args = {"--sleep", "60000"};
  r.new_process_group = true;
  spawn_result s = spawn(r);
  ASSERT_EQ(s.error, 0);
  EXPECT_EQ(getpgid(s.pid), s.pid);
  EXPECT_TRUE(terminate_group(s.handle, 7));
  std::uint32_t code = 0;
  ASSERT_TRUE(exit_code(s.handle, code));
  EXPECT_EQ(code, 128u + SIGTERM);  // it ended by itself on the polite signal
  EXPECT_EQ(kill(-s.pid, 0), -1);   // nothing of the group is left
  close_handle(s.handle);
  // A handle that is not known is refused.
  EXPECT_FALSE(terminate_group(s.handle, 7));
  // Without a group of its own a program stays in ours.
  spawn_request o;
  o.program = KX_TEST_CHILD;
  o.args = {"--exit", "0"};
  spawn_result t = spawn(o);
  ASSERT_EQ(t.error, 0);
  EXPECT_EQ(wait_end(t.handle), wait_state::ended);
  close_handle(t.handle);
}

TEST_F(ProcessTest, FailedStartsSayWhy) {
  spawn_request r;
  r.program = (dir / "no-such-program").string();
  spawn_result s = spawn(r);
  EXPECT_EQ(s.error, ENOENT);
  EXPECT_EQ(s.message, error_text(ENOENT));
  EXPECT_EQ(s.handle, 0u);

  r.program = KX_TEST_CHILD;
  r.working_dir = (dir / "missing-folder").string();
  s = spawn(r);
  EXPECT_EQ(s.error, ENOENT);

  std::ofstream(dir / "not-executable") << "data\n";
  r.program = (dir / "not-executable").string();
  r.working_dir.clear();
  s = spawn(r);
  EXPECT_EQ(s.error, EACCES);
}

TEST_F(ProcessTest, ClosedRunningProgramGoesOnAndIsReaped) {
  spawn_request r;
  r.program = KX_TEST_CHILD;
  r.args = {"--sleep", "100"};
  spawn_result s = spawn(r);
  ASSERT_EQ(s.error, 0);
  close_handle(s.handle);
  EXPECT_EQ(kill(s.pid, 0), 0);  // still running
  // Once it has ended (on a loaded machine its start alone may take a while)
  ASSERT_TRUE(proc_test::ended_unreaped(s.pid)) << "the program did not end";
  // Any later call reaps it; then the pid no longer exists.
  spawn_request q;
  q.program = KX_TEST_CHILD;
  spawn_result s2 = spawn(q);
  ASSERT_EQ(s2.error, 0);
  EXPECT_EQ(kill(s.pid, 0), -1);
  wait_end(s2.handle);
  close_handle(s2.handle);
}

TEST_F(ProcessTest, NewOutputFileMustNotExist) {
  std::ofstream(dir / "x") << "keep me\n";
  int e = 0;
  EXPECT_EQ(create_new_file((dir / "x").string(), e), -1);
  EXPECT_EQ(e, EEXIST);
  EXPECT_EQ(slurp(dir / "x"), "keep me\n");
}

// Several groups end side by side: all are signalled at once and waited
// for under one limit, then the ones that ignored the polite signal are
// killed; the caller's work goes on meanwhile.
TEST_F(ProcessTest, GroupsEndTogetherUnderOneLimit) {
  std::vector<handle_t> hs;
  std::vector<pid_t> pids;
  for (int k = 0; k < 3; ++k) {
    spawn_request r;
    r.program = KX_TEST_CHILD;
    r.args = {"--ignore-term", "--touch", (dir / ("ready" + std::to_string(k))).string(), "--sleep", "60000"};
    r.new_process_group = true;
    spawn_result s = spawn(r);
    ASSERT_EQ(s.error, 0);
    hs.push_back(s.handle);
    pids.push_back(s.pid);
  }
  // Each child says when it ignores the polite signal; on a loaded machine
  // that may take a while after the start.
  for (int k = 0; k < 3; ++k) {
    const fs::path ready = dir / ("ready" + std::to_string(k));
    for (int n = 0; n < 600 && !fs::exists(ready); ++n)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(fs::exists(ready)) << "child " << k << " did not start";
  }
  int calls = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(terminate_groups(hs, 7, 1000, [&] { ++calls; }));
  const auto took = std::chrono::steady_clock::now() - start;
  // One limit of a second for the three, not a second each.
  EXPECT_LT(took, std::chrono::milliseconds(2900));
  EXPECT_GT(calls, 0);
  for (std::size_t k = 0; k < hs.size(); ++k) {
    std::uint32_t code = 0;
    ASSERT_TRUE(exit_code(hs[k], code));
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(kill(-pids[k], 0), -1);
    close_handle(hs[k]);
  }
}

// A caller killed (no handler of its own runs): the part it started ends
// with it and held the kept descriptor until then; a program that is not a
// part goes on, without the kept descriptor.
TEST_F(ProcessTest, APartEndsWithItsKilledCallerAndHoldsTheKeptDescriptorUntilThen) {
  for (const bool part : {true, false}) {
    SCOPED_TRACE(part ? "a part" : "not a part");
    int kept[2], told[2];
    ASSERT_EQ(pipe2(kept, O_CLOEXEC), 0);
    ASSERT_EQ(pipe2(told, O_CLOEXEC), 0);
    keep_open_in_parts(kept[1]);
    const pid_t caller = fork();
    ASSERT_GE(caller, 0);
    if (caller == 0) {
      spawn_request r;
      r.program = KX_TEST_CHILD;
      r.args = {"--sleep", "30000"};
      r.end_with_caller = part;
      spawn_result s = spawn(r);
      const pid_t pid = s.error == 0 ? s.pid : 0;
      (void)!write(told[1], &pid, sizeof pid);
      raise(SIGKILL);
    }
    stop_keeping_open(kept[1]);
    close(kept[1]);
    close(told[1]);
    pid_t started = 0;
    ASSERT_EQ(read(told[0], &started, sizeof started), static_cast<ssize_t>(sizeof started));
    close(told[0]);
    ASSERT_GT(started, 0);
    int st = 0;
    waitpid(caller, &st, 0);
    // The read end sees its end once no process holds the write end.
    pollfd p{kept[0], POLLIN, 0};
    const bool eof = poll(&p, 1, 5000) == 1;
    close(kept[0]);
    EXPECT_TRUE(eof) << "the kept descriptor stayed open";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The orphan is reaped by the system's reaper: gone, or a zombie.
    const std::string stat = slurp("/proc/" + std::to_string(started) + "/stat");
    const std::size_t close_paren = stat.rfind(')');
    const bool living = close_paren != std::string::npos && close_paren + 2 < stat.size() && stat[close_paren + 2] != 'Z';
    EXPECT_EQ(living, !part) << stat;
    if (living) kill(started, SIGKILL);
  }
}

TEST(SplitCommandLine, FollowsTheQuotingRules) {
  struct Case {
    const char* text;
    std::vector<std::string> want;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"-sti x.sti", {"-sti", "x.sti"}},
      {"-sti \"my file.sti\" -lon \"a b.log\"", {"-sti", "my file.sti", "-lon", "a b.log"}},
      {"/c \"/tmp/k x/job.bat\"", {"/c", "/tmp/k x/job.bat"}},
      {"a\"b c\"d", {"ab cd"}},
      {"\"\"", {""}},
      {"\"say \"\"hi\"\"\"", {"say \"hi\""}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"a\\\"b", {"a\"b"}},
      {"a\\b\\\\c", {"a\\b\\\\c"}},
      {"\t x \t y ", {"x", "y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(split_command_line(c.text), c.want);
  }
}

}  // namespace
