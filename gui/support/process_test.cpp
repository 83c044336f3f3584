// Program starts, their completion test and the process runner, with real
// child programs.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/support/kxutil.h"
#include "gui/support/uprocess.h"
#include "gui/support/winext_process.h"

namespace fs = std::filesystem;

namespace {

const std::string kChild = KX_TEST_CHILD;

struct ProgramStartTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("kxstart_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "with blank");
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::string slurp(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

TEST(SysPathAddQuotes, QuotesWhenNeeded) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"/opt/kx/prog", "/opt/kx/prog"},
      {"  /opt/kx/prog  ", "/opt/kx/prog"},
      {"/opt/my kx/prog", "\"/opt/my kx/prog\""},
      {"\"/opt/my kx/prog\"", "\"/opt/my kx/prog\""},
      {"a,b", "\"a,b\""},
      {"a&b", "\"a&b\""},
      {"a(1)", "\"a(1)\""},
      {"x@y^z|w<v>u", "\"x@y^z|w<v>u\""},
      {"\"", "\""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(winext::SysPathAddQuotes(c.in), c.out);
  }
}

TEST(SysBuildCommandLine, AsWritten) {
  EXPECT_EQ(winext::SysBuildCommandLine("/opt/my kx/prog", " -sti x.sti "), "\"/opt/my kx/prog\" -sti x.sti");
  EXPECT_EQ(winext::SysBuildCommandLine("/opt/kx/prog", ""), "/opt/kx/prog");
  EXPECT_EQ(winext::SysBuildCommandLine("\"/opt/a b/p\"", "-x"), "\"/opt/a b/p\" -x");
}

TEST_F(ProgramStartTest, StartsInTheFolderAndReportsTheExitCode) {
  // A program path with a blank and parameters with a quoted name.
  fs::path prog = dir / "with blank" / "child prog";
  fs::copy_file(kChild, prog);
  winext::TProcessInformation pi;
  std::string msg = "old";
  ASSERT_TRUE(kxutil::KXShellExecuteBase("title", 0, prog.string(), {"--touch", "made here.txt", "--exit", "1"},
                                         (dir / "with blank").string(), 7, pi, msg));
  EXPECT_EQ(msg, "");
  EXPECT_NE(pi.hProcess, 0u);
  EXPECT_NE(pi.dwProcessId, 0u);
  kxgenfunc::TResult<> r;
  do {
    r = kxutil::KXTaskCompleteEx(pi, 1);
    if (!r.OK) {
      EXPECT_EQ(r.Code, 0);
      usleep(5000);
    }
  } while (!r.OK);
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(pi.hProcess, 0u);  // closed on the end
  EXPECT_TRUE(fs::exists(dir / "with blank" / "made here.txt"));
  // A second ask on the zero record reports ended and leaves the code alone.
  std::uint32_t code = 12345;
  EXPECT_TRUE(winext::SysTaskCompleteEx(pi, 1, code));
  EXPECT_EQ(code, 12345u);
}

TEST_F(ProgramStartTest, CloseModesAndRunningPrograms) {
  winext::TProcessInformation pi;
  std::string msg;
  ASSERT_TRUE(kxutil::KXShellExecuteBase("", 0, kChild, {"--sleep", "150", "--exit", "4"}, "", 1, pi, msg));
  std::uint32_t code = 99;
  EXPECT_FALSE(winext::SysTaskCompleteEx(pi, 1, code));  // running: handles kept
  EXPECT_EQ(code, 99u);
  EXPECT_NE(pi.hProcess, 0u);
  while (!winext::SysTaskCompleteEx(pi, 0, code)) usleep(5000);
  EXPECT_EQ(code, 4u);
  EXPECT_NE(pi.hProcess, 0u);  // close mode 0 keeps them
  code = 0;
  EXPECT_TRUE(winext::SysTaskCompleteEx(pi, 0, code));  // the code is still known
  EXPECT_EQ(code, 4u);
  EXPECT_TRUE(winext::SysTaskCompleteEx(pi, 2, code));
  EXPECT_EQ(pi.hProcess, 0u);
}

TEST_F(ProgramStartTest, FailedAndRefusedStarts) {
  winext::TProcessInformation pi;
  pi.hProcess = 77;  // zeroed by the start
  std::string msg;
  EXPECT_FALSE(kxutil::KXShellExecuteBase("", 0, (dir / "missing").string(), {}, "", 1, pi, msg));
  EXPECT_EQ(pi.hProcess, 0u);
  EXPECT_EQ(msg, "No such file or directory");
  kxgenfunc::TResult<> r =
      kxutil::KXShellExecuteBaseEx("", 0, kChild, {}, (dir / "no folder").string(), 1, pi, false);
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Code, ENOENT);
  r = kxutil::KXShellExecuteBaseEx("", 0, kChild, {}, "", 1, pi, true);
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Code, winext::kElevationRefused);
  EXPECT_EQ(r.Msg, winext::kElevationRefusedMsg);
  EXPECT_EQ(pi.hProcess, 0u);
  r = kxutil::KXShellExecuteNoWait("", 0, kChild, {"--exit", "0"}, "", 1, false);
  EXPECT_TRUE(r.OK);
}

// Names with quotes, backslashes and blanks reach the program as they are:
// a name is never turned into extra arguments.
TEST_F(ProgramStartTest, HostileNamesStayWhole) {
  for (const char* name : {"odd \"name", "ends in\\", "say \" -los .profile"}) {
    SCOPED_TRACE(name);
    fs::path prog = dir / name;
    fs::copy_file(kChild, prog, fs::copy_options::overwrite_existing);
    fs::remove(dir / "ran");
    winext::TProcessInformation pi;
    general::TSysResult r = winext::SysShellExecuteEx("", 0, prog.string(), {"--touch", "ran"}, dir.string(), 1, pi,
                                                      false, "", -1, -1, -1);
    ASSERT_TRUE(r.OK) << r.Msg;
    std::uint32_t code = 0;
    while (!winext::SysTaskCompleteEx(pi, 1, code)) usleep(5000);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(fs::exists(dir / "ran"));
  }
  // File names as arguments arrive one for one: blanks, quotes inside and
  // around, trailing backslashes, leading dashes and the empty name.
  const std::vector<std::string> names = {"my data.har",  "x\" -los \"y", "ends in\\", "C:\\dir\\",
                                          "\"quoted\"",   "a\\\"b",        "-los",        "--exit 3",
                                          "a \"b\" c\\", "-los /home/u/.profile", "",  "tab\there"};
  std::vector<std::string> args = {"--args"};
  args.insert(args.end(), names.begin(), names.end());
  std::string expected;
  for (const std::string& n : names) expected += "[" + n + "]\n";
  int fd = ::open((dir / "out.txt").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  winext::TProcessInformation pi;
  ASSERT_TRUE(winext::SysShellExecuteEx("", 0, kChild, args, "", 1, pi, false, "", -1, fd, -1).OK);
  ::close(fd);
  std::uint32_t code = 0;
  while (!winext::SysTaskCompleteEx(pi, 1, code)) usleep(5000);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(slurp(dir / "out.txt"), expected);
  // The same through the runner, whose output goes to a file of its own.
  uprocess::TProcess p;
  p.SetStdOutFile((dir / "runner.txt").string());
  ASSERT_TRUE(p.Execute("", kChild, args, "", 1, false).OK);
  while (p.IsRunning()) usleep(5000);
  EXPECT_EQ(p.ExitCode(), 0u);
  EXPECT_EQ(slurp(dir / "runner.txt"), expected);
}

TEST_F(ProgramStartTest, RunnerWaitsInSlicesAndRedirects) {
  auto ip = uprocess::GetNewProcess();
  uprocess::TProcess& p = ip->Process();
  int started = 0, running = 0, finished = 0;
  p.OnStarted = [&](uprocess::TProcess&) { ++started; };
  p.OnRunning = [&](uprocess::TProcess&, bool&) { ++running; };
  p.OnFinished = [&](uprocess::TProcess&) { ++finished; };
  p.SetStdOutFile((dir / "OUT.txt").string());
  p.SetStdErrFile((dir / "out.TXT").string());  // equal ignoring case: one file, one handle
  general::TSysResult r = p.Execute("t", kChild, {"--out", "o1", "--err", "e1", "--sleep", "1000", "--exit", "9"}, "", 2, false);
  ASSERT_TRUE(r.OK) << r.Msg;
  EXPECT_EQ(p.StdOutHandle(), p.StdErrHandle());
  EXPECT_EQ(started, 1);
  EXPECT_EQ(uprocess::wrSignaled, p.WaitFor(-1));
  EXPECT_GE(running, 7);
  EXPECT_LE(running, 13);
  EXPECT_EQ(finished, 0);  // WaitFor does not run it
  EXPECT_EQ(p.ExitCode(), 9u);
  EXPECT_EQ(p.InstHandle().hProcess, 0u);
  EXPECT_EQ(p.StdOutHandle(), -1);
  EXPECT_EQ(p.StdErrHandle(), -1);
  EXPECT_EQ(slurp(dir / "OUT.txt"), "o1\ne1\n");
  EXPECT_FALSE(fs::exists(dir / "out.TXT"));
  // Nothing to wait for: signalled at once, no callback.
  running = 0;
  EXPECT_EQ(uprocess::wrSignaled, p.WaitFor(-1));
  EXPECT_EQ(running, 0);
}

TEST_F(ProgramStartTest, RunnerTimeoutsCancelAndTerminate) {
  uprocess::TProcess p;
  int running = 0;
  p.OnRunning = [&](uprocess::TProcess&, bool&) { ++running; };
  ASSERT_TRUE(p.Execute("", kChild, {"--sleep", "20000"}, "", 1, false).OK);
  EXPECT_EQ(p.WaitFor(0), uprocess::wrTimeout);
  EXPECT_EQ(running, 1);
  running = 0;
  EXPECT_EQ(p.WaitFor(30), uprocess::wrTimeout);
  EXPECT_EQ(running, 1);  // one slice of 30 ms
  EXPECT_TRUE(p.IsRunning());
  EXPECT_TRUE(p.Terminate(17));
  EXPECT_EQ(p.ExitCode(), 17u);
  EXPECT_FALSE(p.IsRunning());
  EXPECT_TRUE(p.Terminate(3));  // ended already: keeps the code
  EXPECT_EQ(p.ExitCode(), 17u);

  // A cancelled wait leaves the program running and lets go of it.
  p.OnRunning = [&](uprocess::TProcess&, bool& cancel) { cancel = true; };
  ASSERT_TRUE(p.Execute("", kChild, {"--sleep", "300"}, "", 1, false).OK);
  std::int32_t pid = static_cast<std::int32_t>(p.InstHandle().dwProcessId);
  EXPECT_EQ(p.WaitFor(-1), uprocess::wrTimeout);
  EXPECT_TRUE(p.WaitCancelled());
  EXPECT_EQ(p.InstHandle().hProcess, 0u);
  EXPECT_EQ(kill(pid, 0), 0);

  p.SetKeepAliveInterval(0);
  EXPECT_EQ(p.KeepAliveInterval(), 1u);
}

TEST_F(ProgramStartTest, RunnerProgramThatEndsAtOnceAndRedirectionThatCannotBeMade) {
  uprocess::TProcess p;
  std::string order;
  p.OnStarted = [&](uprocess::TProcess&) { order += "S"; };
  p.OnFinished = [&](uprocess::TProcess&) { order += "F"; };
  // The finished callback runs only when the program ended before the first
  // look; the start callback waits until the child has really ended (it
  // stays a zombie until the runner collects it), however loaded the machine.
  p.OnStarted = [&](uprocess::TProcess& started) {
    order += "S";
    const std::string stat = "/proc/" + std::to_string(started.InstHandle().dwProcessId) + "/stat";
    for (int i = 0; i < 1000; ++i) {
      std::string text = slurp(stat);
      std::size_t close = text.rfind(')');
      if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z') break;
      usleep(10000);
    }
  };
  ASSERT_TRUE(p.Execute("", kChild, {"--exit", "0"}, "", 1, false).OK);
  EXPECT_EQ(order, "SF");
  EXPECT_EQ(p.InstHandle().hProcess, 0u);

  std::ofstream(dir / "exists.txt") << "keep";
  p.SetStdOutFile((dir / "exists.txt").string());
  order.clear();
  general::TSysResult r = p.Execute("", kChild, {"--out", "x"}, "", 1, false);
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Code, EEXIST);
  EXPECT_NE(r.Msg.find("exists.txt"), std::string::npos);
  EXPECT_EQ(order, "");
  EXPECT_EQ(slurp(dir / "exists.txt"), "keep");
}

}  // namespace
