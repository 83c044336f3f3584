// The lock a running program holds on a lock file of its own
// (runtime/lock_file.h). A second open of the file is another holder to
// flock, so one process shows both sides.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cmake/test_scratch_folder.h"
#include "runtime/file_make.h"
#include "runtime/lock_file.h"

namespace {

namespace fs = std::filesystem;
using outcome = rt::lock_attempt::outcome;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class LockFile : public ::testing::Test {
 protected:
  void SetUp() override { dir = kx_test_paths::make_scratch_folder(fs::temp_directory_path() / "kx_lockfile_"); }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
};

// Taken, it is held against every other taker, who reads who holds it; let
// go, its file goes with it. A file a killed holder left is taken again.
TEST_F(LockFile, HeldUntilLetGoAndALeftFileIsTakenAgain) {
  const std::string lock = (dir / ".run.lock").string();
  const rt::lock_attempt a = rt::take_lock_file(lock);
  ASSERT_EQ(a.what, outcome::taken) << a.why;
  ASSERT_TRUE(rt::write_lock_holder(a.fd, "process 1, Command file /x/run.cmf"));
  const rt::lock_attempt b = rt::take_lock_file(lock);
  EXPECT_EQ(b.what, outcome::held);
  EXPECT_EQ(b.holder, "process 1, Command file /x/run.cmf");
  rt::release_lock_file(a.fd, lock.c_str());
  EXPECT_FALSE(fs::exists(fs::symlink_status(lock)));

  std::ofstream(lock) << "process 2, left by a kill\n";
  const rt::lock_attempt c = rt::take_lock_file(lock);
  EXPECT_EQ(c.what, outcome::taken) << c.why;
  rt::release_lock_file(c.fd, lock.c_str());
  EXPECT_FALSE(fs::exists(fs::symlink_status(lock)));
}

// A lock file whose flock is free (its holder took it through another
// mount, whose flocks this one does not see) is judged by its owner line:
// a process of this host that runs holds it, as does one of another host
// or of another room of process numbers, which nothing here can see end;
// one that ran here and ended left it, and it is made anew.
TEST_F(LockFile, AFreeFlockHoldsWhileItsOwnerMayRun) {
  char host[256] = {};
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  std::string boot = slurp("/proc/sys/kernel/random/boot_id");
  boot = boot.substr(0, boot.find('\n'));
  struct stat ns {};
  ASSERT_EQ(::stat("/proc/self/ns/pid", &ns), 0);
  const std::string here = std::string(host) + " " + boot + " " + std::to_string(ns.st_ino) + " ";
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  // A process that runs: a child that tells its start and waits for the
  // end of the pipe.
  int up[2], down[2];
  ASSERT_EQ(::pipe(up), 0);
  ASSERT_EQ(::pipe(down), 0);
  const pid_t runs = ::fork();
  if (runs == 0) {
    ::close(up[0]);
    ::close(down[1]);
    const std::string start = std::to_string(rt::process_start_ticks());
    (void)!::write(up[1], start.data(), start.size());
    ::close(up[1]);
    char c;
    (void)!::read(down[0], &c, 1);
    ::_exit(0);
  }
  ASSERT_GT(runs, 0);
  ::close(up[1]);
  ::close(down[0]);
  char started[32] = {};
  ASSERT_GT(::read(up[0], started, sizeof started - 1), 0);
  ::close(up[0]);
  struct Case {
    const char* what;
    std::string owner;
    outcome expected;
    std::string holder;
  } const cases[] = {
      {"a process of this host that runs", here + std::to_string(runs) + " " + started, outcome::held,
       "process 7, writing x"},
      // The taker's own line under a flock it was just given: one it left.
      {"the taker itself", here + std::to_string(::getpid()) + " " + std::to_string(rt::process_start_ticks()),
       outcome::taken, ""},
      {"a process of this host that ended", here + std::to_string(child) + " 1", outcome::taken, ""},
      {"another host", "far.example 0-1 4026531836 1 1", outcome::held, "process 7, writing x on the host far.example"},
      {"another room of process numbers", std::string(host) + " " + boot + " 1 1 1", outcome::held,
       "process 7, writing x on the host " + std::string(host)},
      {"no owner line", "", outcome::taken, ""},
  };
  const std::string lock = (dir / ".x.writing").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(lock) << "process 7, writing x\n" << (c.owner.empty() ? "" : "owner " + c.owner + "\n");
    const rt::lock_attempt a = rt::take_lock_file(lock);
    EXPECT_EQ(a.what, c.expected) << a.why;
    if (a.what == outcome::taken) {
      EXPECT_NE(slurp(lock).find("owner " + here + std::to_string(::getpid()) + " "), std::string::npos);
      rt::release_lock_file(a.fd, lock.c_str());
    } else {
      EXPECT_EQ(a.holder, c.holder);
    }
    fs::remove(lock);
  }
  ::close(down[1]);
  ASSERT_EQ(::waitpid(runs, nullptr, 0), runs);
}

// What cannot be a lock: a link (dangling or to a file, which keeps its
// bytes), a folder, a pipe; a folder that is not there holds no lock.
TEST_F(LockFile, WhatCannotBeALockIsNamed) {
  std::ofstream(dir / "target") << "the user's";
  struct lock_case {
    const char* what;
    std::string why;
  } const cases[] = {{"link", "it is a symbolic link"},
                     {"dangling", "it is a symbolic link"},
                     {"folder", "it is a folder"},
                     {"pipe", "it is not a plain file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path lock = dir / (std::string(".") + c.what + ".lock");
    const std::string w = c.what;
    if (w == "link") fs::create_symlink(dir / "target", lock);
    if (w == "dangling") fs::create_symlink(dir / "nowhere", lock);
    if (w == "folder") fs::create_directory(lock);
    if (w == "pipe") {
      ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0);
    }
    const rt::lock_attempt a = rt::take_lock_file(lock.string());
    EXPECT_EQ(a.what, outcome::unusable);
    EXPECT_EQ(a.why, c.why);
    EXPECT_EQ(a.fd, -1);
  }
  EXPECT_EQ(slurp(dir / "target"), "the user's");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  EXPECT_EQ(rt::take_lock_file((dir / "gone" / ".run.lock").string()).what, outcome::no_room);
}

// A writer's lock is one lock file for one place, however the folder is
// spelt: every spelling's lock, taken by one, is held against the others,
// and shows the file in its folder's one name. A device, a folder or a pipe
// under the name is no file of a writer's own.
TEST_F(LockFile, AWritersLockIsOneForEverySpellingOfTheFilesFolder) {
  fs::create_directory(dir / "sub");
  fs::create_directory_symlink(dir, dir / "again");
  const rt::writer_lock_place first = rt::writer_lock_of((dir / "out.har").string());
  EXPECT_EQ(first.lock, (dir / ".out.har.writing").string());
  EXPECT_EQ(first.file, (fs::canonical(dir) / "out.har").string());
  EXPECT_EQ(first.leaf, "out.har");
  const rt::lock_attempt a = rt::take_lock_file(first.lock);
  ASSERT_EQ(a.what, outcome::taken) << a.why;
  for (const fs::path& spelling : {dir / "sub" / ".." / "out.har", dir / "again" / "out.har", dir / "." / "out.har"}) {
    SCOPED_TRACE(spelling.string());
    const rt::writer_lock_place other = rt::writer_lock_of(spelling.string());
    EXPECT_EQ(other.file, first.file);
    const rt::lock_attempt b = rt::take_lock_file(other.lock);
    EXPECT_EQ(b.what, outcome::held);
  }
  rt::release_lock_file(a.fd, first.lock.c_str());
  std::ofstream(dir / "plain.har") << "x";
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  for (const std::string& none : {std::string("/dev/null"), dir.string(), (dir / "pipe").string(), std::string()})
    EXPECT_EQ(rt::writer_lock_of(none).lock, "") << none;
  EXPECT_EQ(rt::writer_lock_of((dir / "plain.har").string()).lock, (dir / ".plain.har.writing").string());
}

}  // namespace
