// The lock a running program holds on a lock file of its own
// (runtime/lock_file.h). A second open of the file is another holder to
// flock, so one process shows both sides.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cmake/test_scratch_folder.h"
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

}  // namespace
