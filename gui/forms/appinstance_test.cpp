#include "gui/forms/appinstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "gui/forms/kit_test_support.h"
#include "gui/forms/kxguikit.h"
#include "gui/support/kxsysutils_callbacks.h"
#include "platform/process/process.h"

namespace {

// A child process that has done TAKE and waits, holding what it took: for
// STAY microseconds, or until it is killed (0). Its number once TAKE is
// done, -1 when TAKE failed.
pid_t Holding(const std::function<bool()>& take, useconds_t stay) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    const char c = take() ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    if (stay > 0) ::usleep(stay);
    else ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char c = 0;
  const bool took = child > 0 && ::read(ready[0], &c, 1) == 1 && c == 'y';
  ::close(ready[0]);
  if (took || child <= 0) return took ? child : -1;
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return -1;
}

class SingleInstance : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_RUNTIME_DIR", t.str().c_str(), 1);
    name = "kx-instance-" + std::to_string(::getpid());
  }
  void TearDown() override {
    appinstance::FinishAppInstance();
    appinstance::OnRaiseRequest = nullptr;
    unsetenv("XDG_RUNTIME_DIR");
  }
  // Runs the probe and, while it runs, answers requests; its exit code.
  std::uint32_t Probe(const std::string& mode) {
    plat::proc::spawn_request r;
    r.program = KX_INSTANCE_PROBE;
    r.args = {mode, name};
    plat::proc::spawn_result s = plat::proc::spawn(r);
    EXPECT_EQ(s.error, 0);
    while (plat::proc::wait(s.handle, 20) == plat::proc::wait_state::running) appinstance::PollInstanceRequests();
    std::uint32_t code = 99;
    plat::proc::exit_code(s.handle, code);
    plat::proc::close_handle(s.handle);
    return code;
  }
  kit_test::TempDir t;
  std::string name;
};

TEST_F(SingleInstance, ASecondProcessSeesTheFirstAndAsksItToRaise) {
  appinstance::AppInstanceCheck(name);
  EXPECT_TRUE(appinstance::IsFirstAppInstance());
  EXPECT_EQ(Probe("check"), 1u);
  int raised = 0;
  appinstance::OnRaiseRequest = [&] {
    ++raised;
    return true;
  };
  EXPECT_EQ(Probe("show"), 3u);
  EXPECT_EQ(raised, 1);
  // A first copy whose window is hidden has nothing to show: the second
  // copy goes on starting.
  appinstance::OnRaiseRequest = [&] {
    ++raised;
    return false;
  };
  EXPECT_EQ(Probe("show"), 4u);
  EXPECT_EQ(raised, 2);
  appinstance::OnRaiseRequest = nullptr;  // the program's own: no window here
  EXPECT_EQ(Probe("show"), 4u);
  appinstance::FinishAppInstance();
  EXPECT_FALSE(appinstance::IsFirstAppInstance());
  EXPECT_EQ(Probe("check"), 0u);  // the lock is free again
  EXPECT_EQ(Probe("show"), 4u);   // nobody answers: start-up goes on
}

TEST_F(SingleInstance, NamesAndTheSameProcessAsSecondCopy) {
  EXPECT_EQ(appinstance::InstanceName(" My Prog (2).exe "), "My_Prog__2_.exe");
  appinstance::TAppInstanceRec a = appinstance::CheckInstance(name);
  appinstance::TAppInstanceRec b = appinstance::CheckInstance(name);
  EXPECT_TRUE(a.IsFirst);
  EXPECT_FALSE(b.IsFirst);
  appinstance::CloseInstance(b);
  EXPECT_EQ(b.MutexHandle, -1);
  appinstance::CloseInstance(a);
  appinstance::TAppInstanceRec c = appinstance::CheckInstance(name);
  EXPECT_TRUE(c.IsFirst);
  appinstance::CloseInstance(c);
  setenv("XDG_RUNTIME_DIR", "/proc/self", 1);  // no lock can be made there: go on as the first copy
  appinstance::TAppInstanceRec d = appinstance::CheckInstance(name);
  EXPECT_TRUE(d.IsFirst);
  appinstance::CloseInstance(d);
}

// A keep folder's lock taken by a copy that has ended while a part it
// started still runs: the part holds the lock, a new copy waits for it and
// names it when it still runs after the wait; a copy that runs is not
// waited for.
TEST_F(SingleInstance, AKeepLockHeldOnlyByAnEndedCopysPartIsWaitedForAndNamed) {
  const std::string keep = t.str() + "/keep";
  ASSERT_EQ(::mkdir(keep.c_str(), 0700), 0);
  plat::proc::spawn_request r;
  r.program = KX_INSTANCE_PROBE;
  r.args = {"keep", name, keep, "1.5"};
  plat::proc::spawn_result s = plat::proc::spawn(r);
  ASSERT_EQ(s.error, 0);
  while (plat::proc::wait(s.handle, 20) == plat::proc::wait_state::running) {}
  std::uint32_t code = 99;
  plat::proc::exit_code(s.handle, code);
  plat::proc::close_handle(s.handle);
  ASSERT_EQ(code, 0u);
  std::string parts;
  EXPECT_FALSE(appinstance::TakeKeepFolderLock(keep, name, &parts, std::chrono::milliseconds(100)));
  EXPECT_NE(parts.find("process "), std::string::npos) << parts;
  EXPECT_NE(parts.find("(/bin/sh -c trap '' TERM; sleep 1.5)"), std::string::npos) << parts;
  EXPECT_TRUE(appinstance::TakeKeepFolderLock(keep, name, &parts, std::chrono::seconds(10)));
  EXPECT_EQ(parts, "");
  // Now this process holds it: another copy is refused at once, with no
  // part named.
  r.args = {"keep", name, keep, "0"};
  s = plat::proc::spawn(r);
  ASSERT_EQ(s.error, 0);
  while (plat::proc::wait(s.handle, 20) == plat::proc::wait_state::running) {}
  plat::proc::exit_code(s.handle, code);
  plat::proc::close_handle(s.handle);
  EXPECT_EQ(code, 1u);
  appinstance::TakeKeepFolderLock("");
}

// A keep folder held by another copy that runs is not waited for: that
// copy is named, and so are the parts of its job that run (they write the
// records a job here would write), for the refusal of a job beside them.
TEST_F(SingleInstance, AKeepLockHeldByARunningCopyNamesItAndThePartsOfItsJob) {
  const std::string keep = t.str() + "/keep";
  ASSERT_EQ(::mkdir(keep.c_str(), 0700), 0);
  for (const bool withPart : {false, true}) {
    SCOPED_TRACE(withPart ? "with a part" : "idle");
    const pid_t copy = Holding(
        [&] {
          if (!appinstance::TakeKeepFolderLock(keep, name)) return false;
          if (!withPart) return true;
          plat::proc::spawn_request r;
          r.program = "/bin/sh";
          r.args = {"-c", "sleep 30; :"};
          const bool started = plat::proc::spawn(r).error == 0;
          ::usleep(200000);
          return started;
        },
        30000000);
    ASSERT_GT(copy, 0);
    std::string parts, unusable;
    appinstance::TKeepFolderUser user;
    const auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(
        appinstance::TakeKeepFolderLock(keep, name, &parts, std::chrono::seconds(10), &unusable, &user));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    EXPECT_EQ(parts, "");
    EXPECT_EQ(unusable, "");
    EXPECT_EQ(user.Copy.rfind("process " + std::to_string(copy) + " (", 0), 0u) << user.Copy;
    if (withPart)
      EXPECT_NE(user.Parts.find("(/bin/sh -c sleep 30; :)"), std::string::npos) << user.Parts;
    else
      EXPECT_EQ(user.Parts, "");
    ::kill(copy, SIGKILL);
    ::waitpid(copy, nullptr, 0);
    for (std::size_t at = 0; (at = user.Parts.find("process ", at)) != std::string::npos; at += 8)
      ::kill(std::stoi(user.Parts.substr(at + 8)), SIGKILL);
    // With its parts gone the lock is free.
    EXPECT_TRUE(appinstance::TakeKeepFolderLock(keep, name, &parts, std::chrono::seconds(10)));
    appinstance::TakeKeepFolderLock("");
  }
}

// A working folder whose lock another process holds (another job, or a
// part of a killed one): waited for, then named when still held, with its
// keep folder; taken once it ends, and held with this process by the parts
// it starts. The lock lies in the folder, and goes with the job that made
// it; a name there that is no lock is named with why.
TEST_F(SingleInstance, AWorkingFolderHeldByAnotherProcessIsWaitedForThenNamed) {
  const std::string work = t.str() + "/work", keep = t.str() + "/keep", theirs = t.str() + "/their-keep";
  ASSERT_EQ(::mkdir(work.c_str(), 0755), 0);
  const std::string lock = work + "/" + appinstance::WorkingFolderLockName(work);
  std::string holding, unusable;
  const pid_t holder = Holding([&] { return appinstance::TakeWorkingFolderLock(work, theirs, holding, unusable); },
                               700000);
  ASSERT_GT(holder, 0);
  EXPECT_FALSE(appinstance::TakeWorkingFolderLock(work, keep, holding, unusable, std::chrono::milliseconds(100)));
  EXPECT_NE(holding.find("'s process " + std::to_string(holder) + " ("), std::string::npos) << holding;
  EXPECT_NE(holding.find(", of the keep folder " + theirs), std::string::npos) << holding;
  EXPECT_EQ(unusable, "");
  EXPECT_TRUE(appinstance::TakeWorkingFolderLock(work, keep, holding, unusable, std::chrono::seconds(10)));
  EXPECT_EQ(holding, "");
  int st = 0;
  ::waitpid(holder, &st, 0);
  // A part started now holds it after this process lets it go.
  plat::proc::spawn_request r;
  r.program = "/bin/sleep";
  r.args = {"0.5"};
  plat::proc::spawn_result s = plat::proc::spawn(r);
  ASSERT_EQ(s.error, 0);
  EXPECT_TRUE(appinstance::TakeWorkingFolderLock("", "", holding, unusable));
  EXPECT_FALSE(appinstance::TakeWorkingFolderLock(work, keep, holding, unusable, std::chrono::milliseconds(100)));
  EXPECT_NE(holding.find("process " + std::to_string(s.pid) + " (/bin/sleep 0.5)"), std::string::npos) << holding;
  while (plat::proc::wait(s.handle, 20) == plat::proc::wait_state::running) {}
  plat::proc::close_handle(s.handle);
  EXPECT_TRUE(appinstance::TakeWorkingFolderLock(work, keep, holding, unusable, std::chrono::seconds(10)));
  EXPECT_TRUE(appinstance::TakeWorkingFolderLock("", "", holding, unusable));
  EXPECT_NE(::access(lock.c_str(), F_OK), 0);
  struct Planted {
    std::function<int()> plant;
    std::string why;
  };
  const std::vector<Planted> planted = {
      {[&] { return ::mkdir(lock.c_str(), 0700); }, "it is a folder"},
      {[&] { return ::symlink((t.str() + "/elsewhere").c_str(), lock.c_str()); }, "it is a symbolic link"},
      {[&] { return ::mkfifo(lock.c_str(), 0600); }, "it is not a plain file"},
  };
  for (const Planted& p : planted) {
    ASSERT_EQ(p.plant(), 0) << p.why;
    EXPECT_FALSE(appinstance::TakeWorkingFolderLock(work, keep, holding, unusable, std::chrono::milliseconds(100)));
    EXPECT_EQ(unusable, "the lock " + lock + " of the working folder " + work + " cannot be taken: " + p.why);
    EXPECT_EQ(holding, "");
    ::rmdir(lock.c_str());
    ::unlink(lock.c_str());
  }
  EXPECT_NE(::access((t.str() + "/elsewhere").c_str(), F_OK), 0);
}

// Whoever may write the working folder may open its lock, and nobody who
// may only read it: the lock's rights are those a new file gets there,
// kept for the classes of users the folder lets write.
TEST_F(SingleInstance, TheWorkingFoldersLockOpensToWhoMayWriteTheFolder) {
  const mode_t plain = 0666 & ~[] {
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
  }();
  struct Case {
    mode_t folder, lock;
  };
  for (const Case& c : {Case{0755, plain & 0600}, Case{0775, plain & 0660}, Case{02770, plain & 0660},
                        Case{01777, plain & 0666}}) {
    const std::string work = t.str() + "/w" + std::to_string(c.folder);
    ASSERT_EQ(::mkdir(work.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(work.c_str(), c.folder), 0);
    std::string holding, unusable;
    ASSERT_TRUE(appinstance::TakeWorkingFolderLock(work, "", holding, unusable));
    struct stat l {};
    ASSERT_EQ(::stat((work + "/" + appinstance::WorkingFolderLockName(work)).c_str(), &l), 0);
    EXPECT_EQ(l.st_mode & 07777, c.lock) << std::oct << c.folder;
    EXPECT_TRUE(appinstance::TakeWorkingFolderLock("", "", holding, unusable));
  }
}

// A lock file that is a hard link of another file: of a file of the
// user's, it is made a file of its own, so that what the lock's holder
// writes into it (its number) and its rights touch nothing of the other's;
// of a lock that another process holds (under the other name), it is held,
// and stays as it is.
TEST_F(SingleInstance, ALockThatIsAHardLinkIsMadeAFileOfItsOwnOrIsHeld) {
  const std::string keep = t.str() + "/keep", work = t.str() + "/work";
  for (const std::string& d : {keep, work}) ASSERT_EQ(::mkdir(d.c_str(), 0700), 0);
  const std::string mine = t.str() + "/mine.har", lock = keep + "/" + appinstance::InstanceName(name) + "-keep.lock";
  {
    const int fd = ::open(mine.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(::write(fd, "mine", 4), 4);
    ::close(fd);
  }
  ASSERT_EQ(::chmod(mine.c_str(), 0644), 0);
  ASSERT_EQ(::link(mine.c_str(), lock.c_str()), 0);
  ASSERT_TRUE(appinstance::TakeKeepFolderLock(keep, name));
  struct stat m {}, l {};
  ASSERT_EQ(::stat(mine.c_str(), &m), 0);
  ASSERT_EQ(::stat(lock.c_str(), &l), 0);
  EXPECT_EQ(m.st_mode & 07777, 0644u);
  EXPECT_EQ(m.st_size, 4);
  EXPECT_EQ(m.st_nlink, 1u);
  EXPECT_EQ(l.st_nlink, 1u);
  EXPECT_EQ(l.st_mode & 07777, 0600u);
  appinstance::TakeKeepFolderLock("");
  // The working folder's lock a link of a lock a process holds.
  const std::string held = t.str() + "/held.lock", wlock = work + "/" + appinstance::WorkingFolderLockName(work);
  const pid_t holder = Holding(
      [&] {
        const int fd = ::open(held.c_str(), O_RDWR | O_CREAT, 0600);
        return fd >= 0 && ::flock(fd, LOCK_EX) == 0;
      },
      0);
  ASSERT_GT(holder, 0);
  ASSERT_EQ(::link(held.c_str(), wlock.c_str()), 0);
  std::string holding, unusable;
  EXPECT_FALSE(appinstance::TakeWorkingFolderLock(work, keep, holding, unusable, std::chrono::milliseconds(100)));
  EXPECT_NE(holding.find("process " + std::to_string(holder) + " ("), std::string::npos) << holding;
  struct stat h {};
  ASSERT_EQ(::stat(held.c_str(), &h), 0);
  EXPECT_EQ(h.st_nlink, 2u);
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
}

TEST(KitStartStop, StartsAndStopsInOrder) {
  kit_test::TempDir t;
  setenv("XDG_RUNTIME_DIR", t.str().c_str(), 1);
  kxguikit::StartKit({"kx-kit-" + std::to_string(::getpid()), true});
  EXPECT_TRUE(kxguikit::KitStarted());
  EXPECT_TRUE(appinstance::IsFirstAppInstance());
  EXPECT_FALSE(kxsysutils::IsConsoleProgram);
  EXPECT_TRUE(frameworkfixes::Installed());
  kxguikit::StopKit();
  EXPECT_FALSE(kxguikit::KitStarted());
  EXPECT_FALSE(frameworkfixes::Installed());
  EXPECT_TRUE(kxsysutils::IsConsoleProgram);
  EXPECT_FALSE(appinstance::IsFirstAppInstance());
  unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
