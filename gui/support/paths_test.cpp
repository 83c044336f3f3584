// Paths, file-system tests and the file operations of the system utilities.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "gui/support/kxsysutils_files.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/system/system.h"

namespace fs = std::filesystem;
using namespace kxsysutils;

namespace {

// Gives each test a scratch folder of its own, named after the process id and the test, so that
// parallel runs do not meet. The list of owned folders is cleared before and after, because a
// folder registered by one test would otherwise widen what the next may remove.
struct PathsTest : ::testing::Test {
  fs::path dir;
  std::string d;
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("kxpaths_" + std::to_string(getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    d = dir.string();
    plat::sys::clear_owned_folders();
  }
  void TearDown() override {
    plat::sys::clear_owned_folders();
    std::error_code ec;
    // The owner's rights come back first on the folder and then on its contents, since a folder
    // that cannot be read or searched can be neither walked nor emptied.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto& e : fs::recursive_directory_iterator(dir, ec))
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir);
  }
  // Reads in binary, so the bytes compare one for one. A file that is missing or cannot be opened
  // gives an empty text, the same as an empty file.
  static std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

TEST(Paths, JoinAndSplit) {
  EXPECT_EQ(MakeFullFileName("/a//", "//b.txt"), "/a/b.txt");
  // With no folder the slashes at the front of the name still go, so an absolute name comes out
  // relative.
  EXPECT_EQ(MakeFullFileName("", "/x"), "x");
  EXPECT_EQ(MakeFullFileName("  /a  ", "b"), "/a/b");
  EXPECT_EQ(MakeFullFileName("/a", " b "), "/a/ b ");  // the name is not trimmed
  EXPECT_EQ(JoinPath({"/srv/share", "f"}), "/srv/share/f");  // absolute stays absolute
  EXPECT_EQ(JoinPath({"//srv/share", "f"}), "/srv/share/f");
  EXPECT_EQ(JoinPath({"", "b"}), "b");
  EXPECT_EQ(JoinPath({"a", "", "b"}), "a/b");
  EXPECT_EQ(JoinPath({"a/", "/b/", "c"}), "a/b/c");
  // An empty part at the front or in the middle vanishes, but an empty last part leaves its
  // separator: "a" and "" give "a/".
  EXPECT_EQ(JoinPath({"a", ""}), "a/");
  EXPECT_EQ(JoinPath("a", "b", '\\'), "a\\b");
  EXPECT_EQ(MakeFullFileName({"/k", "x", "y.log"}), "/k/x/y.log");
  EXPECT_EQ(ExtractFilePathNoSlash("/data/x.txt"), "/data");
  EXPECT_EQ(ExtractFilePathNoSlash("x.txt"), "");
  EXPECT_TRUE(FileNameIsDotDir(".."));
  EXPECT_FALSE(FileNameIsDotDir("..."));
  EXPECT_TRUE(IsLFNPath("\\\\?\\/data"));
  // Positions count from 1: the prefix takes four characters, so the path proper starts at the
  // fifth.
  EXPECT_EQ(LFNPathStartPos("\\\\?\\/data"), 5);
  EXPECT_EQ(ExcludeLFNPathPrefix("\\\\?\\/data"), "/data");
  EXPECT_FALSE(IsRelativePath("\\\\?\\/x"));
  EXPECT_FALSE(IsRelativePath("/dir"));
  EXPECT_TRUE(IsRelativePath(""));
  EXPECT_TRUE(IsRelativePath("c:/x"));  // no drives here
}

// The order of the checks matters: the base folder does not exist at first, and the bare name must
// be tried before the "../x" that brings the folder into being.
TEST_F(PathsTest, FullPathNames) {
  std::string base = d + "/base";
  EXPECT_EQ(MakeFullPathName(base, "/d/x"), "/d/x");
  EXPECT_EQ(MakeFullPathName(base, "x"), base + "/x");
  EXPECT_FALSE(fs::exists(base));  // a bare name creates nothing
  EXPECT_EQ(MakeFullPathName(base, "../x"), d + "/x");
  EXPECT_TRUE(fs::is_directory(base));  // created for the expansion
  EXPECT_EQ(MakeFullPathName(base, "sub/./y.har"), base + "/sub/y.har");
  EXPECT_EQ(MakeFullPathName(base, ""), base + "/");
  // Taken before the expansions, so that the later comparison shows whether one of them moved the
  // process to another folder.
  std::string cwd = fs::current_path().string();
  EXPECT_EQ(ExpandRelativePath(base, "a/b/../c"), base + "/a/c");
  EXPECT_EQ(fs::current_path().string(), cwd);  // never changed
  EXPECT_EQ(ExpandRelativePath("", "q"), cwd + "/q");
}

// A path below the old root moves to the new one, a relative path is put under the new root, and
// an absolute path elsewhere stays as it is, as does the empty path.
TEST(Paths, RootsMoveAndCompare) {
  EXPECT_EQ(FixPathStart("/old/sim/a.har", "/old", "/new"), "/new/sim/a.har");
  EXPECT_EQ(FixPathStart("sim/a.har", "/old", "/new"), "/new/sim/a.har");
  EXPECT_EQ(FixPathStart("/other/a.har", "/old", "/new"), "/other/a.har");
  EXPECT_EQ(FixPathStart("/old/x/", "/old/", "/new"), "/new/x/");
  EXPECT_EQ(FixPathStart("/old", "/old", "/new"), "/new");
  EXPECT_EQ(FixPathStart("/old/a", "/old", "/old"), "/old/a");  // equal roots
  EXPECT_EQ(FixPathStart("", "/old", "/new"), "");
  // The match must end at a folder boundary; comparing characters alone would take "/database" for
  // something inside "/data".
  EXPECT_FALSE(PathStartsWith("/database/x", "/data"));
  EXPECT_TRUE(PathStartsWith("\\\\?\\/data/x", "/data/"));
  EXPECT_FALSE(PathStartsWith("/Data/x", "/data"));  // names are case-sensitive
  EXPECT_TRUE(PathStartsWith("/x", ""));
}

// The full path has 32 characters. At 25 the long folder gives way to "..." (23 characters), and
// at 18 "home" goes as well, which fits exactly. At 5 nothing fits, yet the file name stays whole:
// the limit is a wish, not a guarantee.
TEST(Paths, MinimizeFileName) {
  EXPECT_EQ(MinimizeFileName("/home/verylongname/docs/file.txt", 40), "/home/verylongname/docs/file.txt");
  EXPECT_EQ(MinimizeFileName("/home/verylongname/docs/file.txt", 25), "/home/.../docs/file.txt");
  EXPECT_EQ(MinimizeFileName("/home/verylongname/docs/file.txt", 18), "/.../docs/file.txt");
  EXPECT_EQ(MinimizeFileName("/home/verylongname/docs/file.txt", 5), "/.../file.txt");
  EXPECT_EQ(MinimizeFileName("/file-with-a-long-name.txt", 5), "/file-with-a-long-name.txt");
  EXPECT_EQ(MinimizeFileName("verylongfolder/x.txt", 5), "verylongfolder/x.txt");
}

TEST_F(PathsTest, ExistenceTests) {
  std::ofstream(dir / "a.har") << "x";
  fs::create_directories(dir / "sub");
  fs::create_symlink(dir / "a.har", dir / "link.har");
  EXPECT_TRUE(FileExists(d + "/a.har"));
  EXPECT_TRUE(FileExists(d + "/*.har"));
  EXPECT_FALSE(FileExists(d + "/sub"));
  EXPECT_FALSE(FileExists(""));
  EXPECT_TRUE(FileExists(d + "/link.har", false));
  EXPECT_TRUE(DirectoryExists(d + "/sub"));
  EXPECT_TRUE(DirectoryExists(d + "/su?"));
  EXPECT_FALSE(DirectoryExists(d + "/a.har"));
  EXPECT_TRUE(DirectoryWriteable(d));
  EXPECT_FALSE(DirectoryWriteable(d + "/none"));
  // The list is split at both ":" and ";". The missing folder is passed over, and the slash at the
  // end of the second entry is not doubled in the result.
  EXPECT_EQ(FileSearch("a.har", "/nonexistent:" + d + "/;" + d), d + "/a.har");
  EXPECT_EQ(FileSearch("zz.har", d), "");
  EXPECT_TRUE(ForceFileDirectories(d + "/p/q/r.txt"));
  EXPECT_TRUE(fs::is_directory(dir / "p" / "q"));
}

TEST_F(PathsTest, CopyFileOutcomes) {
  // 131072 bytes, an exact multiple of 65536, so a copy that works in blocks of that size meets
  // the end of the data right on a block boundary. The single 'y' shows up bytes that land in the
  // wrong place.
  std::string big(65536 * 2, 'x');
  big[100] = 'y';
  std::ofstream(dir / "src.bin", std::ios::binary) << big;
  // Two days back, so that equal times afterwards can come only from carrying the time over, not
  // from both files having just been written.
  fs::last_write_time(dir / "src.bin", fs::file_time_type::clock::now() - std::chrono::hours(48));
  EXPECT_EQ(CopyFile(d + "/src.bin", d + "/dst.bin"), kCopyOk);
  EXPECT_EQ(slurp(dir / "dst.bin"), big);
  EXPECT_EQ(fs::last_write_time(dir / "dst.bin"), fs::last_write_time(dir / "src.bin"));

  std::ofstream(dir / "empty.bin");
  EXPECT_EQ(CopyFile(d + "/empty.bin", d + "/empty2.bin"), kCopyOk);
  EXPECT_EQ(fs::file_size(dir / "empty2.bin"), 0u);

  // The target exists before the copy from a missing source, to show that the source is checked
  // before the target is emptied.
  std::ofstream(dir / "target.bin") << "keep";
  EXPECT_EQ(CopyFile(d + "/missing.bin", d + "/target.bin"), kCopySourceUnusable);
  EXPECT_EQ(slurp(dir / "target.bin"), "keep");
  EXPECT_EQ(CopyFile(d + "/src.bin", d + "/nofolder/t.bin"), kCopyTargetNotCreated);
  // The "/./" spells the same file differently, so comparing the two names as text would not
  // notice it, and opening the target for writing would empty the source.
  EXPECT_EQ(CopyFile(d + "/src.bin", d + "/./src.bin"), kCopyOk);  // the same file
  EXPECT_EQ(slurp(dir / "src.bin"), big);
  EXPECT_EQ(CopyFile(d + "/sub", d + "/x"), kCopySourceUnusable);
}

TEST_F(PathsTest, CopyFailuresNeverLoseOrReportSuccess) {
  // A source that hands its bytes out in pieces (a pipe) is read to its end.
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  // Opening a pipe for writing blocks until someone opens it for reading, so the writer needs a
  // thread of its own while CopyFile reads on this one.
  std::thread writer([&] {
    int fd = open((dir / "pipe").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(write(fd, "first ", 6), 6);
    // The pause lets the reader get "first " alone; a short read must not be taken for the end of
    // the data.
    usleep(50000);
    EXPECT_EQ(write(fd, "second", 6), 6);
    close(fd);
  });
  EXPECT_EQ(CopyFile(d + "/pipe", d + "/whole.txt"), kCopyOk);
  writer.join();
  EXPECT_EQ(slurp(dir / "whole.txt"), "first second");

  // A read that fails (a file that reports size 0 and cannot be read) is a
  // failure, and the existing target keeps its contents and mode.
  std::ofstream(dir / "target.txt") << "keep";
  // Read and write for the owner alone, which differs from the mode a new file usually gets, so
  // the check further down notices a target that was replaced without its mode.
  fs::permissions(dir / "target.txt", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(CopyFile("/proc/self/mem", d + "/target.txt"), kCopyReadFailed);
  EXPECT_EQ(slurp(dir / "target.txt"), "keep");
  std::ofstream(dir / "src.txt") << "new";
  EXPECT_EQ(CopyFile(d + "/src.txt", d + "/target.txt"), kCopyOk);
  EXPECT_EQ(slurp(dir / "target.txt"), "new");
  EXPECT_EQ(fs::status(dir / "target.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  // A full device: the failure is reported and the device stays.
  EXPECT_EQ(CopyFile(d + "/src.txt", "/dev/full"), kCopyWriteFailed);
  struct stat sb {};
  // Looks at the name itself: had the copy been renamed over it, a regular file would stand here,
  // and had a clean-up deleted it, the call would fail.
  ASSERT_EQ(lstat("/dev/full", &sb), 0);
  EXPECT_TRUE(S_ISCHR(sb.st_mode));

  // Through a link the file it points to gets the copy; the link stays a link.
  fs::create_symlink(dir / "target.txt", dir / "link.txt");
  std::ofstream(dir / "src2.txt") << "via link";
  EXPECT_EQ(CopyFile(d + "/src2.txt", d + "/link.txt"), kCopyOk);
  EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
  EXPECT_EQ(slurp(dir / "target.txt"), "via link");

  // Nothing is left beside the targets.
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".kxcopy"), std::string::npos) << e.path();
}

// A rename replaces an existing file, and one that fails leaves both the source and the target as
// they were.
TEST_F(PathsTest, RenameNeverLosesTheTarget) {
  std::ofstream(dir / "a") << "A";
  std::ofstream(dir / "b") << "B";
  EXPECT_TRUE(RenameFile(d + "/a", d + "/b"));
  EXPECT_EQ(slurp(dir / "b"), "A");
  EXPECT_FALSE(fs::exists(dir / "a"));
  // The source is missing, so "b" must survive; deleting the target ahead of the rename would lose
  // it here.
  EXPECT_FALSE(RenameFile(d + "/missing", d + "/b"));
  EXPECT_EQ(slurp(dir / "b"), "A");
  fs::create_directories(dir / "full");
  std::ofstream(dir / "full" / "x") << "x";
  EXPECT_FALSE(RenameFile(d + "/b", d + "/full"));  // cannot replace a folder
  EXPECT_EQ(slurp(dir / "b"), "A");
}


TEST_F(PathsTest, ForceDeleteAndRemoveTrees) {
  std::ofstream(dir / "ro.txt") << "x";
  fs::permissions(dir / "ro.txt", fs::perms::owner_read);
  EXPECT_TRUE(ForceDeleteFile(d + "/ro.txt"));
  EXPECT_FALSE(fs::exists(dir / "ro.txt"));
  // The file is already gone, which counts as success because the wanted state is reached.
  // UnprotectFile, by contrast, needs a file to work on and reports false.
  EXPECT_TRUE(ForceDeleteFile(d + "/ro.txt"));
  EXPECT_FALSE(UnprotectFile(d + "/ro.txt"));

  // A tree outside the program's folders is refused.
  fs::create_directories(dir / "keep" / "job" / "deep");
  std::ofstream(dir / "keep" / "job" / "a.txt") << "a";
  std::ofstream(dir / "keep" / "job" / "deep" / "b.txt") << "b";
  fs::create_directories(dir / "outside");
  std::ofstream(dir / "outside" / "precious.txt") << "p";
  fs::create_symlink(dir / "outside", dir / "keep" / "job" / "link");
  EXPECT_FALSE(ForceRemoveDirectories(d + "/keep/job"));
  EXPECT_TRUE(fs::exists(dir / "keep" / "job" / "a.txt"));
  // Registering the parent is enough to allow removals below it; the call refused above was the
  // same one without this registration.
  plat::sys::add_owned_folder(d + "/keep");
  EXPECT_FALSE(ForceRemoveDirectories(d + "/keep/job/link"));  // a link to a folder is not followed
  // A read-only file stops the removal.
  std::ofstream(dir / "keep" / "job" / "deep" / "ro.txt") << "r";
  // ForceDeleteFile removed a read-only file above, whereas the removal of a tree respects the
  // protection and gives up.
  fs::permissions(dir / "keep" / "job" / "deep" / "ro.txt", fs::perms::owner_read);
  EXPECT_FALSE(ForceRemoveDirectories(d + "/keep/job"));
  EXPECT_TRUE(fs::exists(dir / "keep" / "job" / "deep" / "ro.txt"));
  // Once the protection is off, the same call goes through, so a removal that stopped part of the
  // way can simply be repeated.
  EXPECT_TRUE(UnprotectFile(d + "/keep/job/deep/ro.txt"));
  EXPECT_TRUE(ForceRemoveDirectories(d + "/keep/job"));
  EXPECT_FALSE(fs::exists(dir / "keep" / "job"));
  EXPECT_TRUE(fs::exists(dir / "outside" / "precious.txt"));  // the link went, not its target
  EXPECT_TRUE(ForceRemoveDirectories(d + "/keep/job"));        // missing: true
}

}  // namespace
