// The master's side of servant runs with a small stand-in servant program:
// where and how servants start, what the master makes of their stop files,
// exit codes and finished files, and that every child is reaped.
#include "solver/sim/servants.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/mslave.h"

namespace {

namespace fs = std::filesystem;
using kx_testing::exit_code_of;
using testing::HasSubstr;

constexpr int kError = 1, kInternal = 4;

struct servants_run : kx_testing::file_run {
  rt::errmes_t e;
  bool muststop = false, contsi = true, rtsiok = true;
  rt::ftext<70> reason;
  rt::ftext<10> jumpsto;
  std::vector<std::int64_t> pids;

  servants_run() {
    servants::servant_program = KX_FAKE_SERVANT;
    servants::forget_servants();
    // Real but short waits: the stand-in runs beside the test.
    rt::clocks().sleep_ms = [](std::int64_t) { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
    rt::errmes_t local;
    mslave_methods::masterslavefilenames("ng", "run.sl4", local.ref());
  }
  ~servants_run() {
    // Never leave a child behind, whatever a failing test did.
    for (std::int64_t pid : pids) {
      ::kill(static_cast<pid_t>(pid), SIGKILL);
      int st = 0;
      ::waitpid(static_cast<pid_t>(pid), &st, 0);
    }
    mslave::state = mslave::State{};
    mslave_methods::state.clear();
    servants::forget_servants();
    servants::servant_program.clear();
    own_folders.clear();
  }
  static std::string in(int k, const std::string& leaf) { return "run-ms" + std::to_string(k) + "/" + leaf; }

  // Servant k's folder with its plan; then started.
  int start(int k, const std::string& plan) {
    const int code = exit_code_of([&] { servants::make_work_folder(k, e); });
    if (code != -1) return code;
    put_file(in(k, "plan"), plan);
    const int started = exit_code_of([&] { ngstsl(k, 0, e); });
    if (started == -1) pids.push_back(mslave_methods::state.slaveprocesshandle[static_cast<std::size_t>(k - 1)].load());
    return started;
  }
  int wait_all(std::int32_t nmstsl = 3) {
    return exit_code_of([&] { ngmwsf(nmstsl, true, false, muststop, reason, jumpsto, contsi, rtsiok, e); });
  }
  int check(std::int32_t nmstsl = 3) {
    return exit_code_of([&] { ngmsse(nmstsl, true, muststop, reason, jumpsto, contsi, rtsiok, e); });
  }
  // Every servant started has been reaped: none is this process's child.
  bool all_reaped() {
    for (std::int64_t pid : pids) {
      int st = 0;
      if (::waitpid(static_cast<pid_t>(pid), &st, WNOHANG) != -1 || errno != ECHILD) return false;
    }
    return true;
  }
};

TEST(Servants, StartedInTheirFoldersAndWaitedFor) {
  servants_run r;
  ASSERT_EQ(r.start(2, "say hello\nerr trouble\nsleep 50\nfinish\n"), -1) << r.out();
  ASSERT_EQ(r.start(3, "finish\n"), -1) << r.out();
  EXPECT_TRUE(mslave::state.doingkmstslbyslave[1] && mslave::state.doingkmstslbyslave[2]);
  ASSERT_EQ(r.wait_all(), -1) << r.out();
  EXPECT_FALSE(r.muststop);
  EXPECT_TRUE(r.contsi && r.rtsiok);
  EXPECT_FALSE(mslave::state.doingkmstslbyslave[1] || mslave::state.doingkmstslbyslave[2]);
  EXPECT_TRUE(r.all_reaped());
  EXPECT_EQ(servants::exit_code(2), 0);

  // The one word, with the folder's full name, and the folder as the
  // current folder; output and errors in the standard-error file.
  const std::string folder = fs::canonical(r.path("run-ms2")).string();
  EXPECT_EQ(r.file_text(r.in(2, "seen")), "-servant2=" + folder + "\ncwd=" + folder + "\n");
  EXPECT_EQ(r.file_text(r.in(2, "servant-stderror.ms0")), "hello\ntrouble\n");
  // The folders are the run's own.
  struct stat st {};
  ASSERT_EQ(::lstat("run-ms2", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Nothing started: nothing to wait for; elapsed times when asked.
  ASSERT_EQ(r.start(1, "finish\n"), -1);
  ASSERT_EQ(exit_code_of([&] {
              ngmwsf(3, true, true, r.muststop, r.reason, r.jumpsto, r.contsi, r.rtsiok, r.e);
            }),
            -1);
  EXPECT_THAT(r.out(), HasSubstr(" [Elapsed time for servant doing multi-step calculation 1 is "));
  EXPECT_THAT(r.out(), HasSubstr(" [Master waited "));
  EXPECT_TRUE(r.all_reaped());
}

// "outrange": skip the update ("8260") and redo the subinterval.
TEST(Servants, OutOfRangeAsksForARedo) {
  servants_run r;
  ASSERT_EQ(r.start(1, "stop outrange\nfinish\n"), -1);
  ASSERT_EQ(r.start(2, "wait-stop\nfinish\n"), -1);
  // Before the stop file is there nothing changes; once it is, the master is told.
  for (int i = 0; i < 2000 && !r.muststop; ++i) {
    ASSERT_EQ(r.check(), -1) << r.out();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(r.muststop);
  EXPECT_EQ(r.reason.trimmed(), "outrange");
  EXPECT_EQ(r.jumpsto.trimmed(), "8260");
  EXPECT_FALSE(r.contsi || r.rtsiok);
  // The master then tells the other servant to stop and waits for both.
  ASSERT_EQ(exit_code_of([&] { ngcssf(2, r.e); }), -1);
  EXPECT_EQ(r.file_text(r.in(2, "servant-stop")), "Stop\n");
  r.contsi = r.rtsiok = true;
  r.muststop = false;
  ASSERT_EQ(r.wait_all(), -1) << r.out();
  EXPECT_TRUE(r.muststop);
  EXPECT_EQ(r.jumpsto.trimmed(), "8260");
  EXPECT_FALSE(r.contsi || r.rtsiok);
  EXPECT_TRUE(r.all_reaped());
}

// A servant that fails stops the master: the other servant is told to stop
// and waited for, the failed servant's folder and log are named.
TEST(Servants, FailingServantStopsTheMaster) {
  struct row {
    const char* name;
    const char* plan;
    const char* message;
    const char* said;
  } const rows[] = {
      {"error message", "stop E-Something went wrong\nfinish\nexit 1\n", "E-Something went wrong",
       "stopped with an error:"},
      {"no finished file", "exit 0\n", "E-Servant doing multi-step calculation 2 failed", "ended without finishing."},
      {"nonzero exit code", "finish\nexit 3\n", "E-Servant doing multi-step calculation 2 failed",
       "ended with exit code 3."},
      {"killed", "kill\n", "E-Servant doing multi-step calculation 2 failed", "was ended by signal 9."},
  };
  for (const auto& w : rows) {
    SCOPED_TRACE(w.name);
    servants_run r;
    ASSERT_EQ(r.start(1, "wait-stop\nfinish\n"), -1);
    ASSERT_EQ(r.start(2, w.plan), -1);
    EXPECT_EQ(r.wait_all(), kError) << r.out();
    EXPECT_EQ(r.e.trimmed(), w.message);
    EXPECT_THAT(r.out(), HasSubstr("The servant doing multi-step calculation 2 " + std::string(w.said)));
    EXPECT_THAT(r.out(), HasSubstr("Its folder is 'run-ms2',"));
    EXPECT_THAT(r.out(), HasSubstr("its log 'run-ms2/servant-log.ms0'"));
    EXPECT_EQ(r.out().find("MasterJumpsTo"), std::string::npos);
    EXPECT_TRUE(fs::exists(r.in(1, "servant-stop")));
    EXPECT_TRUE(r.all_reaped());
    EXPECT_FALSE(mslave::state.doingkmstslbyslave[0] || mslave::state.doingkmstslbyslave[1]);
  }
  // The check before an update finds a servant's error message as well.
  servants_run r;
  ASSERT_EQ(r.start(3, "stop E-Bad data\nfinish\nexit 1\n"), -1);
  int code = -1;
  for (int i = 0; i < 2000 && code == -1; ++i) {
    code = r.check();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(code, kError);
  EXPECT_EQ(r.e.trimmed(), "E-Bad data");
  EXPECT_TRUE(r.all_reaped());
}

TEST(Servants, StartFailuresAndStopFiles) {
  servants_run r;
  servants::servant_program = "/no/such/program";
  EXPECT_EQ(r.start(1, "finish\n"), kError);
  EXPECT_EQ(r.e.trimmed(), "E-Could not start servant 1");
  EXPECT_THAT(r.out(), HasSubstr("': No such file or directory."));
  EXPECT_FALSE(mslave::state.doingkmstslbyslave[0]);

  // A servant learns from its stop file that it must stop.
  mslave_methods::slavefilenames(1);
  bool muststop = true;
  ngslst(muststop, r.e);
  EXPECT_FALSE(muststop);
  ASSERT_EQ(exit_code_of([&] { ngcssf(1, r.e); }), -1);
  ngslst(muststop, r.e);
  EXPECT_TRUE(muststop);
  // A stop file that cannot be written stops the master.
  fs::remove_all("run-ms3");
  EXPECT_EQ(exit_code_of([&] { ngcssf(3, r.e); }), kError);
  EXPECT_EQ(r.e.trimmed(), "E-Could not open Servant Stop file");
  // A program defect: every later stop of the run exits with its code.
  EXPECT_EQ(exit_code_of([&] { ngstsl(4, 0, r.e); }), kInternal);
  EXPECT_EQ(r.e.trimmed(), "E-Unexpected KMSTSL");
}

// A servant starts as its own program, whatever its master was started
// with: every signal at its default (a master started with SIGTERM and
// SIGHUP ignored, as a script may start it, would hand that on, and its
// servants would outlive it), and of the master's descriptors only the
// standard streams and the folder's lock (a pipe the master's own starter
// left open does not reach it).
TEST(Servants, AServantHoldsOnlyItsStreamsAndItsFoldersLock) {
  servants_run r;
  struct sigaction ignore {}, term {}, hup {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGTERM, &ignore, &term), 0);
  ASSERT_EQ(::sigaction(SIGHUP, &ignore, &hup), 0);
  int inherited[2];
  ASSERT_EQ(::pipe(inherited), 0);  // open across an exec, as a starter's pipe
  const int started = r.start(1, "finish\n");
  ::sigaction(SIGTERM, &term, nullptr);
  ::sigaction(SIGHUP, &hup, nullptr);
  ::close(inherited[0]);
  ::close(inherited[1]);
  ASSERT_EQ(started, -1) << r.out();
  ASSERT_EQ(r.wait_all(), -1) << r.out();
  const std::string folder = fs::canonical("run-ms1").string();
  std::vector<std::string> fds;
  std::string ignored;
  std::istringstream held(r.file_text(r.in(1, "held")));
  for (std::string line; std::getline(held, line);) {
    if (line.rfind("fd ", 0) == 0) fds.push_back(line.substr(3, line.find(' ', 3) - 3) + " " + line.substr(line.find(' ', 3) + 1));
    if (line.rfind("ignored ", 0) == 0) ignored = line.substr(8);
  }
  EXPECT_EQ(ignored, "0000000000000000");
  ASSERT_EQ(fds.size(), 4u) << testing::PrintToString(fds);
  EXPECT_THAT(fds, testing::Contains(testing::EndsWith(" " + folder))) << "the folder's lock";
  for (const std::string& fd : fds) {
    const std::string number = fd.substr(0, fd.find(' '));
    EXPECT_TRUE(number == "0" || number == "1" || number == "2" || fd.ends_with(" " + folder)) << fd;
  }
}

// No other run works in a servant folder while the master empties and
// fills it: the master holds the folder's lock from before it empties the
// folder, and its servant holds it from its start to its end.
TEST(Servants, TheFoldersLockIsHeldWhileTheMasterFillsIt) {
  servants_run r;
  ASSERT_EQ(exit_code_of([&] { servants::make_work_folder(1, r.e); }), -1) << r.out();
  const int other = ::open("run-ms1", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_EQ(exit_code_of([&] { servants::hold_folder(1, r.e); }), -1) << r.out();
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "free while the master fills the folder";
  r.put_file(r.in(1, "plan"), "wait-stop\nfinish\n");
  ASSERT_EQ(exit_code_of([&] { ngstsl(1, 0, r.e); }), -1) << r.out();
  r.pids.push_back(mslave_methods::state.slaveprocesshandle[0].load());
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0) << "free while the servant runs";
  ASSERT_EQ(exit_code_of([&] { ngcssf(1, r.e); }), -1);
  ASSERT_EQ(r.wait_all(), -1) << r.out();
  EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0) << "held after the servant ended";
  ::close(other);
}

// A folder in use by a servant of another run is named as the run names
// it, whole: not its full name cut at the message's length.
TEST(Servants, AFolderInUseIsNamedAsTheRunNamesIt) {
  servants_run r;
  ASSERT_EQ(exit_code_of([&] { servants::make_work_folder(1, r.e); }), -1) << r.out();
  const int held = ::open("run-ms1", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  const std::int64_t wait = servants::earlier_servant_wait_ms;
  servants::earlier_servant_wait_ms = 0;
  EXPECT_EQ(exit_code_of([&] { ngstsl(1, 0, r.e); }), kError);
  servants::earlier_servant_wait_ms = wait;
  ::close(held);
  EXPECT_EQ(r.e.trimmed(), "E-Servant folder in use by another run: run-ms1");
  EXPECT_THAT(r.out(), HasSubstr("A servant of another run is still at work in the folder 'run-ms1'."));
}

// The run's record of the folders it made gives each slot once: a folder
// past it is refused for that reason and never made (nor left behind), and
// a folder the record holds is still taken.
TEST(Servants, AFolderPastTheRunsRecordIsRefusedForThatReasonAndNotMade) {
  servants_run r;
  rt::errmes_t local;
  std::vector<std::string> made;
  for (const char* root : {"a.sl4", "b.sl4", "c.sl4"}) {
    mslave_methods::masterslavefilenames("ng", root, local.ref());
    for (int k = 1; k <= 3 && made.size() < own_folders.made.size(); ++k) {
      ASSERT_EQ(exit_code_of([&] { servants::make_work_folder(k, r.e); }), -1) << r.out();
      made.push_back(std::string(root, 1) + "-ms" + std::to_string(k));
    }
  }
  ASSERT_EQ(made.size(), 8u);
  EXPECT_EQ(exit_code_of([&] { servants::make_work_folder(3, r.e); }), kError);
  EXPECT_EQ(r.e.trimmed(), "E-Could not make servant folder c-ms3");
  EXPECT_THAT(r.out(), HasSubstr("This run has made as many folders as its record of them holds: 8."));
  EXPECT_THAT(r.out(), testing::Not(HasSubstr("not a link, and closed to others")));
  EXPECT_FALSE(fs::exists("c-ms3"));
  ASSERT_EQ(exit_code_of([&] { servants::make_work_folder(2, r.e); }), -1) << "c-ms2 is in the record";
  kxmkownfolder("d-ms1", local.ref());
  EXPECT_EQ(local.trimmed(), kOwnFoldersFull);
  EXPECT_FALSE(fs::exists("d-ms1"));
}

// A servant started again while this run's servant of that number still
// runs is refused at once as this run's, its files untouched: not waited
// for and named as a servant of another run.
TEST(Servants, ASecondStartOfARunningServantIsRefusedAsThisRunsOwn) {
  servants_run r;
  ASSERT_EQ(r.start(1, "wait-stop\nfinish\n"), -1) << r.out();
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(exit_code_of([&] { ngstsl(1, 0, r.e); }), kInternal);
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(servants::earlier_servant_wait_ms / 2000));
  EXPECT_EQ(r.e.trimmed(), "E-Servant 1 of this run is still at work");
  EXPECT_THAT(r.out(), HasSubstr("Servant 1 of this run is still at work in the folder 'run-ms1'."));
  EXPECT_THAT(r.out(), testing::Not(HasSubstr("another run")));
  EXPECT_TRUE(fs::exists(r.in(1, "servant-stderror.ms0"))) << "the running servant's file";
  EXPECT_EQ(exit_code_of([&] { servants::hold_folder(1, r.e); }), kInternal);
  ASSERT_EQ(exit_code_of([&] { ngcssf(1, r.e); }), -1);
  ASSERT_EQ(r.wait_all(), -1) << r.out();
  EXPECT_TRUE(r.all_reaped());
}

// The end of a master takes its servants along: each one still running is
// ended and reaped and every servant folder goes, but for a failed
// servant's log and standard-error file, which the master's report named.
TEST(Servants, TheMastersEndTakesItsServantsAndTheirFolders) {
  servants_run r;
  ASSERT_EQ(r.start(3, "err went wrong\nstop E-Something went wrong\nexit 1\n"), -1) << r.out();
  EXPECT_EQ(r.wait_all(), kError) << r.out();
  ASSERT_EQ(r.start(1, "sleep 20000\nfinish\n"), -1) << r.out();
  ASSERT_EQ(r.start(2, "sleep 20000\nfinish\n"), -1) << r.out();
  EXPECT_FALSE(r.all_reaped());
  servants::end_servants(false);
  EXPECT_TRUE(r.all_reaped());
  EXPECT_FALSE(mslave::state.doingkmstslbyslave[0] || mslave::state.doingkmstslbyslave[1]);
  EXPECT_FALSE(fs::exists("run-ms1"));
  EXPECT_FALSE(fs::exists("run-ms2"));
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator("run-ms3")) left.push_back(e.path().filename().string());
  EXPECT_THAT(left, testing::UnorderedElementsAre("servant-stderror.ms0"));
  EXPECT_EQ(r.file_text(r.in(3, "servant-stderror.ms0")), "went wrong\n");
}

// Servant folders are the run's own: never through a link, never a folder
// open to others; only such folders are emptied.
TEST(Servants, WorkFoldersAreTheRunsOwn) {
  servants_run r;
  fs::create_directory("elsewhere");
  r.put_file("elsewhere/keep.txt", "x");
  fs::create_directory_symlink("elsewhere", "run-ms1");
  EXPECT_EQ(exit_code_of([&] { servants::make_work_folder(1, r.e); }), kError);
  EXPECT_EQ(r.e.trimmed(), "E-Could not make servant folder run-ms1");
  kxdfld("run-ms1", r.e);
  kxdfld("elsewhere", r.e);
  EXPECT_TRUE(fs::exists("elsewhere/keep.txt"));

  fs::create_directory("run-ms2");
  fs::permissions("run-ms2", fs::perms::all);
  EXPECT_EQ(exit_code_of([&] { servants::make_work_folder(2, r.e); }), kError);

  ASSERT_EQ(exit_code_of([&] { servants::make_work_folder(3, r.e); }), -1);
  r.put_file("run-ms3/old.txt", "x");
  fs::create_symlink(fs::absolute("elsewhere/keep.txt"), "run-ms3/link");
  kxdfld("run-ms3", r.e);
  EXPECT_FALSE(fs::exists("run-ms3/old.txt"));
  EXPECT_TRUE(fs::exists("elsewhere/keep.txt"));
  EXPECT_TRUE(fs::is_symlink("run-ms3/link"));
}

}  // namespace
