#include "platform/system/instance_folder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "cmake/test_scratch_folder.h"
#include "platform/process/process.h"

namespace fs = std::filesystem;

namespace {

struct InstanceFolderTest : ::testing::Test {
  std::string dir, parent;
  void SetUp() override {
    dir = kx_test_paths::make_scratch_folder(fs::temp_directory_path() / "kxinst_");
    parent = dir + "/temp";
    fs::create_directory(parent);
    ::chmod(parent.c_str(), 0700);
  }
  void TearDown() override {
    plat::sys::release_instance_folder(true);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  void Write(const std::string& file, const std::string& text = "x") { std::ofstream(file) << text; }
  std::set<std::string> Names() const {
    std::set<std::string> n;
    for (const auto& e : fs::directory_iterator(parent)) n.insert(e.path().filename().string());
    return n;
  }
  // Whether another holder could lock the file now.
  static bool Lockable(const std::string& lock) {
    const int fd = ::open(lock.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
  }
};

// Beside folders of every kind, only those no running process owns go: one
// whose lock can be taken (its process died), one without a lock file (kept
// by a process that ended), a lock file without its folder. Links, names of
// another form and a folder whose lock is held stay, and nothing is removed
// through a link.
TEST_F(InstanceFolderTest, OnlyFoldersNoRunningProcessOwnsAreRemoved) {
  const std::string outside = dir + "/outside";
  fs::create_directory(outside);
  Write(outside + "/precious");
  auto folder = [&](const std::string& name) {
    fs::create_directory(parent + "/" + name);
    Write(parent + "/" + name + "/file");
  };
  folder("run-11-aaaaaa");  // live: its lock held below
  Write(parent + "/run-11-aaaaaa.lock");
  folder("run-12-bbbbbb");  // its process died
  Write(parent + "/run-12-bbbbbb.lock");
  folder("run-13-cccccc");  // kept
  Write(parent + "/run-14-dddddd.lock");  // its folder already gone
  fs::create_directory_symlink(outside, parent + "/run-15-eeeeee");
  folder("run-16-ffffff");  // a lock file that is a link: not a lock of ours
  fs::create_symlink(outside + "/precious", parent + "/run-16-ffffff.lock");
  folder("run-notes");
  folder("run-17-gg");
  folder("other-18-hhhhhh");
  Write(parent + "/run-19-iiiiii.txt");

  const int live = ::open((parent + "/run-11-aaaaaa.lock").c_str(), O_RDONLY);
  ASSERT_GE(live, 0);
  ASSERT_EQ(::flock(live, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(plat::sys::remove_unowned_instance_folders(parent, "run-"), 3);
  ::close(live);

  EXPECT_EQ(Names(), (std::set<std::string>{"run-11-aaaaaa", "run-11-aaaaaa.lock", "run-15-eeeeee", "run-16-ffffff",
                                            "run-16-ffffff.lock", "run-notes", "run-17-gg", "other-18-hhhhhh",
                                            "run-19-iiiiii.txt"}));
  EXPECT_TRUE(fs::exists(parent + "/run-11-aaaaaa/file"));
  EXPECT_TRUE(fs::exists(outside + "/precious"));
  std::ifstream in(outside + "/precious");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "x");
  // The live one's lock, released, makes it one of the unowned.
  EXPECT_EQ(plat::sys::remove_unowned_instance_folders(parent + "/", "run-"), 1);
  EXPECT_FALSE(fs::exists(parent + "/run-11-aaaaaa"));
}

// A process's folder: fresh, private, locked while held; kept without its
// lock when released keeping it, and gone, with the kept ones beside it,
// when released removing it.
TEST_F(InstanceFolderTest, TakenHeldKeptAndRemoved) {
  std::string why;
  const std::string first = plat::sys::take_instance_folder(parent, "run-", why);
  ASSERT_FALSE(first.empty()) << why;
  EXPECT_EQ(fs::path(first).parent_path().string(), parent);
  EXPECT_EQ(fs::path(first).filename().string().rfind("run-" + std::to_string(::getpid()) + "-", 0), 0u) << first;
  struct stat st {};
  ASSERT_EQ(::lstat(first.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_TRUE(fs::is_empty(first));
  EXPECT_FALSE(Lockable(first + ".lock"));
  EXPECT_EQ(plat::sys::instance_folder(), first);
  EXPECT_EQ(plat::sys::take_instance_folder(parent + "/", "run-", why), first);
  // Others tidying never take it.
  Write(first + "/work.sti");
  EXPECT_EQ(plat::sys::remove_unowned_instance_folders(parent, "run-"), 0);
  EXPECT_TRUE(fs::exists(first + "/work.sti"));

  plat::sys::release_instance_folder(false);
  EXPECT_EQ(plat::sys::instance_folder(), "");
  EXPECT_TRUE(fs::exists(first + "/work.sti"));
  EXPECT_FALSE(fs::exists(first + ".lock"));

  const std::string second = plat::sys::take_instance_folder(parent, "run-", why);
  ASSERT_FALSE(second.empty()) << why;
  EXPECT_NE(second, first);
  EXPECT_TRUE(fs::exists(first + "/work.sti"));  // the kept one stays while this process runs
  plat::sys::release_instance_folder(true);
  EXPECT_TRUE(Names().empty());
}

// Across processes: a folder held by a running process stays whoever
// tidies; once that process is killed, the next tidying removes it.
TEST_F(InstanceFolderTest, AKilledProcesssFolderIsRemovedALiveOnesIsNot) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string why;
    const std::string f = plat::sys::take_instance_folder(parent, "run-", why);
    if (!f.empty()) std::ofstream(f + "/part.rsl") << "results";
    const char c = f.empty() ? 'n' : 'y';
    (void)!::write(ready[1], &c, 1);
    ::alarm(60);  // never outlives a test that stopped before its kill
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(c, 'y');
  const std::string theirs = parent + "/run-" + std::to_string(child) + "-";
  auto theirFolder = [&] {
    for (const std::string& n : Names())
      if (n.rfind(fs::path(theirs).filename().string(), 0) == 0 && n.find('.') == std::string::npos)
        return parent + "/" + n;
    return std::string();
  };
  ASSERT_FALSE(theirFolder().empty());
  EXPECT_TRUE(fs::exists(theirFolder() + "/part.rsl"));

  // This process's own, released removing it, tidies the rest but not theirs.
  std::string why;
  ASSERT_FALSE(plat::sys::take_instance_folder(parent, "run-", why).empty()) << why;
  plat::sys::release_instance_folder(true);
  EXPECT_TRUE(fs::exists(theirFolder() + "/part.rsl"));

  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(plat::sys::remove_unowned_instance_folders(parent, "run-"), 1);
  EXPECT_TRUE(Names().empty());
}

// Killed while a part it started still runs (one that takes a second to
// end after its SIGTERM): the part holds the folder's lock, so the folder,
// which holds the part's stored input and logs, stays until the part ends.
TEST_F(InstanceFolderTest, AKilledProcesssFolderStaysWhileAPartOfItRuns) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string why;
    const std::string f = plat::sys::take_instance_folder(parent, "run-", why);
    plat::proc::spawn_request r;
    r.program = "/bin/sh";
    r.args = {"-c", "trap '' TERM; sleep 1"};
    const bool started = !f.empty() && plat::proc::spawn(r).error == 0;
    ::usleep(300000);  // the part's trap is taken up
    const char c = started ? 'y' : 'n';
    (void)!::write(ready[1], &c, 1);
    ::alarm(60);
    ::pause();
    ::_exit(0);
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(c, 'y');
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(plat::sys::remove_unowned_instance_folders(parent, "run-"), 0);
  EXPECT_EQ(Names().size(), 2u);
  int removed = 0;
  for (int i = 0; i < 50 && removed == 0; ++i) {
    ::usleep(100000);
    removed = plat::sys::remove_unowned_instance_folders(parent, "run-");
  }
  EXPECT_EQ(removed, 1);
  EXPECT_TRUE(Names().empty());
}

// Only under a folder of the user's own that others cannot write to.
TEST_F(InstanceFolderTest, RefusedUnderAFolderOthersMayWrite) {
  ::chmod(parent.c_str(), 0777);
  std::string why;
  EXPECT_EQ(plat::sys::take_instance_folder(parent, "run-", why), "");
  EXPECT_EQ(why, "the folder " + parent + " is writable by others");
  EXPECT_TRUE(Names().empty());
  fs::create_directory(parent + "/run-1-aaaaaa");
  EXPECT_EQ(plat::sys::remove_unowned_instance_folders(parent, "run-"), 0);
  EXPECT_EQ(plat::sys::take_instance_folder(dir + "/missing", "run-", why), "");
  EXPECT_EQ(why.rfind("the folder " + dir + "/missing cannot be read: ", 0), 0u) << why;
}

}  // namespace
