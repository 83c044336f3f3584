// File operations, temporary files and file identity of the utility unit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/support/kxutil.h"
#include "platform/rtl/datetime.h"
#include "platform/system/system.h"
#include "runtime/clock.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty folder of its own, named after the process and the test so that
// parallel runs do not collide. The sleep clock is replaced by one that only records the requested
// milliseconds in slept, so retry waits can be checked without waiting.
struct FileOpsTest : ::testing::Test {
  fs::path dir;
  std::string d;
  std::vector<std::int64_t> slept;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("kxfops_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process number may have left.
    fs::remove_all(dir);
    fs::create_directories(dir);
    d = dir.string();
    rt::clocks().sleep_ms = [this](std::int64_t ms) { slept.push_back(ms); };
  }
  void TearDown() override {
    // The replaced clock holds a pointer to this fixture, so it has to be reset before the fixture
    // is destroyed. The list of owned folders also outlives a test and would widen what the next
    // one may delete.
    rt::reset_clocks();
    plat::sys::clear_owned_folders();
    fs::remove_all(dir);
  }
};

// Deleting a file that does not exist counts as success and costs no wait.
TEST_F(FileOpsTest, DeletingWithRetries) {
  EXPECT_TRUE(kxutil::DeleteFile(d + "/missing"));
  EXPECT_TRUE(slept.empty());
  EXPECT_TRUE(kxutil::KillFile(d + "/missing"));
  std::ofstream(dir / "a") << "x";
  EXPECT_TRUE(kxutil::DeleteFile(d + "/a"));
  EXPECT_FALSE(fs::exists(dir / "a"));
  // A file that cannot go (its folder is read-only for this process): five
  // attempts, waits of 20, 40, 80, 160 and a last 320 ms.
  fs::create_directories(dir / "locked");
  std::ofstream(dir / "locked" / "f") << "x";
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  // The superuser may delete from a read-only folder, so the failure can be provoked only under
  // another user.
  if (geteuid() != 0) {
    EXPECT_FALSE(kxutil::DeleteFile(d + "/locked/f"));
    EXPECT_EQ(slept, (std::vector<std::int64_t>{20, 40, 80, 160, 320}));
    EXPECT_FALSE(kxutil::KillFile(d + "/locked/f"));
  }
  // Write permission must come back, or TearDown could not remove the folder.
  fs::permissions(dir / "locked", fs::perms::owner_all);
}

// Deletion by pattern works only in folders registered with add_owned_folder. Elsewhere it removes
// nothing and raises no error; the count is then set to 0, as the start value -1 shows.
TEST_F(FileOpsTest, GroupDeletionOnlyInsideTheProgramsFolders) {
  for (const char* n : {"a.log", "b.log", ".hidden.log", "c.txt"}) std::ofstream(dir / n) << "x";
  fs::create_directories(dir / "sub.log");
  std::int32_t count = -1;
  kxutil::WildDelete(d + "/*.log", count);  // not one of the program's folders
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(fs::exists(dir / "a.log"));
  plat::sys::add_owned_folder(d);
  kxutil::WildDelete(d + "/*.log", count);
  // Two of the four names starting out as candidates go, a.log and b.log: "*" does not match the
  // leading dot of .hidden.log, and sub.log is a folder.
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(fs::exists(dir / ".hidden.log"));
  EXPECT_TRUE(fs::exists(dir / "sub.log"));
  EXPECT_TRUE(fs::exists(dir / "c.txt"));
  kxutil::ClearDirectory(d);
  EXPECT_FALSE(fs::exists(dir / "c.txt"));
  EXPECT_TRUE(fs::exists(dir / "sub.log"));  // sub-folders stay
  // A bare name without "/" is never cleared, even when it exists here.
  fs::create_directories(dir / "rel");
  std::ofstream(dir / "rel" / "x.txt") << "x";
  // The current folder belongs to the whole process, so it is restored before the check, which
  // uses an absolute path.
  std::string cwd = fs::current_path().string();
  fs::current_path(dir);
  kxutil::ClearDirectory("rel");
  fs::current_path(cwd);
  EXPECT_TRUE(fs::exists(dir / "rel" / "x.txt"));
  // A pattern with a folder part never reaches past the owned folder.
  plat::sys::clear_owned_folders();
  fs::create_directories(dir / "own" / "sub");
  std::ofstream(dir / "outside.txt") << "x";
  std::ofstream(dir / "own" / "sub" / "inner.txt") << "x";
  plat::sys::add_owned_folder(d + "/own");
  for (const char* pattern : {"../*.txt", "../outside.txt", "sub/*.txt", "/*"}) {
    kxutil::ClearDirectorySpecFiles(d + "/own", pattern);
    EXPECT_TRUE(fs::exists(dir / "outside.txt")) << pattern;
    EXPECT_TRUE(fs::exists(dir / "own" / "sub" / "inner.txt")) << pattern;
  }
}

TEST_F(FileOpsTest, CopiesAndTemporaryNames) {
  std::ofstream(dir / "src") << "data";
  EXPECT_EQ(kxutil::FileCopy(d + "/src", d + "/dst"), 0);
  std::string msg = "old";
  EXPECT_TRUE(kxutil::APIFileCopy(d + "/src", d + "/dst2", 3, msg));
  EXPECT_EQ(msg, "");
  EXPECT_FALSE(kxutil::APIFileCopy(d + "/src", d + "/no/such/dst", 3, msg));
  // Three attempts, each followed by a wait that doubles from 10 ms. The list also shows that the
  // successful copies before did not wait.
  EXPECT_EQ(slept, (std::vector<std::int64_t>{10, 20, 40}));
  EXPECT_EQ(msg, "No such file or directory");
  msg = "kept";
  // With zero attempts the copy fails without trying, and the message keeps its old text.
  EXPECT_FALSE(kxutil::APIFileCopy(d + "/src", d + "/dst3", 0, msg));
  EXPECT_EQ(msg, "kept");

  setenv("TMPDIR", d.c_str(), 1);
  // Occupies number 0, so the search settles on 1 and leaves the counter at 2, the number after
  // the one taken.
  std::ofstream(dir / "tempfile.0") << "";
  std::int32_t counter = 0;
  EXPECT_EQ(kxutil::GetTempFileName(counter), d + "/tempfile.1");
  EXPECT_EQ(counter, 2);
  std::string tmp = kxutil::MakeTempCopyFile(d + "/src");
  EXPECT_EQ(tmp, d + "/tempfile.2");  // tempfile.1 was created by the call above
  EXPECT_TRUE(kxutil::AreFilesEqual(d + "/src", tmp));
  EXPECT_EQ(kxutil::MakeTempCopyFile(d + "/missing"), "");
  unsetenv("TMPDIR");
}

// Temporary names in a shared folder: a link planted under the next name
// (dangling or pointing at another file) is skipped, never written through.
TEST_F(FileOpsTest, TemporaryNamesNeverFollowPlantedLinks) {
  std::ofstream(dir / "victim") << "precious";
  fs::create_symlink(dir / "victim", dir / "tempfile.0");
  // A dangling link is the harder case: a test that follows links reports the name as free, and
  // creating the file would then create "nowhere".
  fs::create_symlink(dir / "nowhere", dir / "tempfile.1");
  fs::create_symlink(dir / "victim", dir / "kx0.bat");
  std::ofstream(dir / "src") << "copy me";
  setenv("TMPDIR", d.c_str(), 1);
  std::string tmp = kxutil::MakeTempCopyFile(d + "/src");
  unsetenv("TMPDIR");
  EXPECT_EQ(tmp, d + "/tempfile.2");
  EXPECT_FALSE(fs::is_symlink(tmp));
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  std::int32_t counter = 0;
  std::string bat = kxutil::GetNextTempName(d, "bat", counter);
  EXPECT_EQ(bat, d + "/kx1.bat");
  // symlink_status looks at the name itself; plain status would follow a link and report its
  // target.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(bat)));
  EXPECT_EQ(fs::file_size(bat), 0u);
  std::ifstream f(dir / "victim");
  std::string v;
  std::getline(f, v);
  EXPECT_EQ(v, "precious");
  counter = 0;
  EXPECT_EQ(kxutil::GetNextTempName(d + "/no such folder", "bat", counter), "");
}

TEST_F(FileOpsTest, TestsNamesAndDates) {
  EXPECT_FALSE(kxutil::CheckDirectoryExists(""));
  EXPECT_TRUE(kxutil::CheckDirectoryExists(d));
  EXPECT_FALSE(kxutil::CheckFileExists(d));
  EXPECT_TRUE(kxutil::IsWriteableDirectory(d));
  EXPECT_FALSE(kxutil::IsWriteableDirectory(" "));
  EXPECT_FALSE(kxutil::HideExt());
  char c = 'x';
  // The path has two forbidden characters, "?" and "|"; the first one is handed back. When none is
  // found the character becomes a blank, and a colon is allowed.
  EXPECT_TRUE(kxutil::FullFileNameContainsIllegalCharacter("/a/b?c|d", c));
  EXPECT_EQ(c, '?');
  EXPECT_FALSE(kxutil::FullFileNameContainsIllegalCharacter("/a/b c:d", c));
  EXPECT_EQ(c, ' ');
  EXPECT_TRUE(kxutil::FullFileNameContainsIllegalCharacter("/a\\b", c));
  EXPECT_EQ(c, '\\');

  std::ofstream(dir / "f") << "12345";
  double when = rtl::EncodeDateTime(2021, 3, 5, 14, 7, 9, 0);
  EXPECT_TRUE(kxutil::SetFileDate(d + "/f", when));
  // Dates are counted in days, so 1e-9 allows a difference of about 0.09 ms.
  EXPECT_NEAR(kxutil::GetFileDateDouble(d + "/f"), when, 1e-9);
  EXPECT_NEAR(kxutil::GetFileId(d + "/f"), when, 1e-9);
  // The calls answer a missing file differently: 0, -1, "not found" or, for TextfileSize, the
  // largest 32-bit unsigned value. Callers have to test for the right one.
  EXPECT_EQ(kxutil::GetFileId(d + "/none"), 0);
  EXPECT_EQ(kxutil::GetFileDateDouble(d + "/none"), -1);
  EXPECT_EQ(kxutil::GetFileDate(d + "/none"), "not found");
  EXPECT_EQ(kxutil::KXDateTimeAsString(when), "05-Mar-2021 at 14:07:09");
  EXPECT_EQ(kxutil::KXDateTimeAsString(0), "");
  EXPECT_EQ(kxutil::TextfileSize(d + "/f"), 5u);
  EXPECT_EQ(kxutil::TextfileSize(d + "/none"), 4294967295u);
  EXPECT_EQ(kxutil::GetFileSizeEx(d + "/none"), -1);
  EXPECT_EQ(kxutil::GetFileSize(d + "/f"), 5);
  EXPECT_EQ(kxutil::GetCurDir(), fs::current_path().string());

  // The first half is the low one: b with {4, 2} is later than a with {5, 1} because the high
  // halves decide first. Equal times are not later.
  kxutil::TFileTime a{5, 1}, b{4, 2}, same{5, 1};
  EXPECT_TRUE(kxutil::SecondFileTimeIsLaterThanFirst(a, b));
  EXPECT_FALSE(kxutil::SecondFileTimeIsLaterThanFirst(b, a));
  EXPECT_FALSE(kxutil::SecondFileTimeIsLaterThanFirst(a, same));
  kxutil::TFileTime hi{0xFFFFFFFFu, 1}, lo{0, 1};
  EXPECT_TRUE(kxutil::SecondFileTimeIsLaterThanFirst(lo, hi));  // unsigned halves
}

TEST_F(FileOpsTest, FileComparison) {
  // Equal sizes with a difference only in the last of 100000 bytes, so neither the size nor the
  // first part of the files can settle the comparison.
  std::string x(100000, 'a'), y = x;
  y.back() = 'b';
  std::ofstream(dir / "x") << x;
  std::ofstream(dir / "y") << y;
  std::ofstream(dir / "x2") << x;
  std::ofstream(dir / "e1");
  std::ofstream(dir / "e2");
  EXPECT_FALSE(kxutil::AreFilesEqual(d + "/x", d + "/y"));
  EXPECT_TRUE(kxutil::AreFilesEqual(d + "/x", d + "/x2"));
  EXPECT_TRUE(kxutil::AreFilesEqual(d + "/e1", d + "/e2"));
  EXPECT_FALSE(kxutil::AreFilesEqual(d + "/x", d + "/e1"));
  std::string msg;
  EXPECT_FALSE(kxutil::AreFilesEqual(d + "/x", d + "/y", msg));
  EXPECT_EQ(msg, "File: " + d + "/x\r\ndiffers from: " + d + "/y[AreFilesEqual]");
  // The missing file is named by its position in the call. A successful comparison empties the
  // message left by the failure before it.
  EXPECT_FALSE(kxutil::AreFilesEqual(d + "/none", d + "/y", msg));
  EXPECT_EQ(msg, "Cannot find file 1: " + d + "/none[AreFilesEqual]");
  EXPECT_FALSE(kxutil::AreFilesEqual(d + "/x", d + "/none", msg));
  EXPECT_EQ(msg, "Cannot find file 2: " + d + "/none[AreFilesEqual]");
  EXPECT_TRUE(kxutil::AreFilesEqual(d + "/x", d + "/x2", msg));
  EXPECT_EQ(msg, "");
}

}  // namespace
