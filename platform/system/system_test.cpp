#include "platform/system/system.h"
#include "platform/system/test_env_guard.h"
#include "cmake/test_scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using namespace plat::sys;

namespace {

using plat::testing::EnvGuard;

struct SystemTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kxsys_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    clear_owned_folders();
  }
  void TearDown() override {
    clear_owned_folders();
    fs::remove_all(dir);
  }
};

TEST_F(SystemTest, MemoryFiguresAreConsistent) {
  mem_figures m;
  ASSERT_TRUE(memory_figures(m));
  EXPECT_GT(m.total_phys_mb, 0u);
  EXPECT_LE(m.avail_phys_mb, m.total_phys_mb);
  EXPECT_LE(m.memory_load, 100u);
  EXPECT_LE(m.avail_virtual_mb, m.total_virtual_mb);
  EXPECT_GT(working_set_mb(), 0u);
  EXPECT_GE(processor_count(), 1);
}

TEST_F(SystemTest, FoldersFollowTheXdgRules) {
  EnvGuard home("HOME", dir.c_str());
  EnvGuard cfg("XDG_CONFIG_HOME", nullptr);
  EnvGuard docs("XDG_DOCUMENTS_DIR", nullptr);
  EnvGuard tmp("TMPDIR", nullptr);
  EXPECT_EQ(home_folder(), dir.string());
  EXPECT_EQ(config_folder(), dir.string() + "/.config");
  EXPECT_EQ(documents_folder(), dir.string());  // no user-dirs list: the home folder
  EXPECT_EQ(temp_folder(), "/tmp");

  fs::create_directories(dir / ".config");
  std::ofstream(dir / ".config" / "user-dirs.dirs") << "# list\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
  EXPECT_EQ(documents_folder(), dir.string() + "/Dokumente");

  EnvGuard cfg2("XDG_CONFIG_HOME", "/elsewhere/cfg/");
  EXPECT_EQ(config_folder(), "/elsewhere/cfg");
  EnvGuard tmp2("TMPDIR", "/var/tmp/");
  EXPECT_EQ(temp_folder(), "/var/tmp");
  EnvGuard docs2("XDG_DOCUMENTS_DIR", "/d/docs");
  EXPECT_EQ(documents_folder(), "/d/docs");
}

// A test's scratch folder is made fresh, private, or the test fails with
// the folder and the reason: never an empty or relative name that would put
// the test's files in the current folder or in "/".
TEST_F(SystemTest, ATestsScratchFolderIsMadeOrTheTestFails) {
  const std::string made = kx_test_paths::make_scratch_folder(dir / "scratch_");
  const std::string again = kx_test_paths::make_scratch_folder(dir / "scratch_");
  EXPECT_NE(made, again);
  EXPECT_EQ(fs::path(made).parent_path(), dir);
  struct stat st {};
  ASSERT_EQ(::stat(made.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_TRUE(fs::is_empty(made));

  std::ofstream(dir / "file") << "x";
  struct Case {
    fs::path prefix;
    std::string says;
  };
  for (const Case& c : {Case{dir / "file" / "x_", "/file/x_XXXXXX: Not a directory"},
                        Case{dir / "missing" / "x_", "/missing/x_XXXXXX: No such file or directory"},
                        Case{"relative_", "must have an absolute name, not \"relative_XXXXXX\""},
                        Case{"", "must have an absolute name, not \"XXXXXX\""}}) {
    try {
      (void)kx_test_paths::make_scratch_folder(c.prefix);
      ADD_FAILURE() << c.prefix << ": made";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.prefix << ": " << e.what();
    }
  }
  // Nothing was made beside the two folders and the file, nor in the
  // current folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
  EXPECT_FALSE(fs::exists("relative_XXXXXX"));
  EXPECT_FALSE(fs::exists("XXXXXX"));
}

// The probe makes no name in the folder, not even for a moment: a stop
// between its making and its removal would leave it behind.
TEST_F(SystemTest, ProbeFileLeavesNothingBehind) {
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_CREATE | IN_MOVED_TO), 0);
  EXPECT_TRUE(folder_writeable(dir.string()));
  alignas(inotify_event) char events[4096];
  const ssize_t got = read(watch, events, sizeof events);
  EXPECT_LE(got, 0) << "a name was made: " << (got > 0 ? reinterpret_cast<inotify_event*>(events)->name : "");
  close(watch);
  EXPECT_TRUE(fs::is_empty(dir));
  // A folder the user may not write to is not writeable, made so by its
  // mode (root writes any folder) or by a read-only view of it.
  fs::create_directories(dir / "ro");
  fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  if (geteuid() != 0) {
    EXPECT_FALSE(folder_writeable((dir / "ro").string()));
  }
  fs::permissions(dir / "ro", fs::perms::owner_all);
  EXPECT_FALSE(folder_writeable((dir / "missing").string()));
  EXPECT_FALSE(folder_writeable(""));
}

TEST_F(SystemTest, OwnedFoldersAreJudgedOnCanonicalPaths) {
  fs::create_directories(dir / "keep" / "sub");
  fs::create_directories(dir / "other");
  fs::create_symlink(dir / "other", dir / "keep" / "link");
  add_owned_folder((dir / "keep").string());
  add_owned_folder("/");  // refused: never the whole file system
  EXPECT_TRUE(inside_owned_folder((dir / "keep").string()));
  EXPECT_TRUE(inside_owned_folder((dir / "keep" / "sub" / "x.log").string()));
  EXPECT_FALSE(inside_owned_folder((dir / "keep" / ".." / "other").string()));
  EXPECT_FALSE(inside_owned_folder((dir / "keep" / "link").string()));  // a link leading out
  EXPECT_FALSE(inside_owned_folder((dir / "keeper").string()));         // a name that only begins alike
  EXPECT_FALSE(inside_owned_folder("/etc"));
}

// Whether someone else could make a folder's name lead elsewhere: through
// a folder others (its group among them) may write to without the sticky
// bit, also one reached through a link or "..", or (as root, who can give
// one away) another user's folder or, in a shared folder, link.
TEST_F(SystemTest, APathOthersCouldChangeIsNamedByTheFolderAtFault) {
  if (!path_change_problem(dir.string()).empty()) {
    GTEST_SKIP() << "the test's own folder " << dir << " is one others could move: "
                 << path_change_problem(dir.string());
  }
  const std::string d = dir.string();
  const bool root = geteuid() == 0;
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, unsigned>> folders;  // made in order, with their modes
    std::vector<std::pair<const char*, const char*>> links;  // name, target
    const char* path;
    const char* problem;  // "" or the words after "@/"
    bool give_away = false;  // the last folder becomes nobody's (root only)
  };
  const std::vector<Case> cases = {
      {"own folders", {{"a", 0755}, {"a/b", 0700}}, {}, "a/b", ""},
      {"open without the sticky bit", {{"a", 0777}, {"a/b", 0755}}, {}, "a/b",
       "a is writable by others and has no sticky bit"},
      {"open to its group", {{"a", 0775}, {"a/b", 0755}}, {}, "a/b",
       "a is writable by others and has no sticky bit"},
      {"open with the sticky bit", {{"a", 01777}, {"a/b", 0755}}, {}, "a/b", ""},
      {"the folder itself open", {{"a", 0755}, {"a/b", 0777}}, {}, "a/b",
       "a/b is writable by others and has no sticky bit"},
      {"not made yet", {{"a", 0755}}, {}, "a/b/c", ""},
      {"through a link", {{"a", 0755}, {"o", 0777}, {"o/k", 0755}}, {{"a/l", "../o/k"}}, "a/l",
       "o is writable by others and has no sticky bit"},
      {"through ..", {{"o", 0777}, {"o/k", 0755}, {"a", 0755}}, {}, "a/../o/k",
       "o is writable by others and has no sticky bit"},
      {"another user's", {{"a", 0755}}, {}, "a", "a belongs to another user", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.give_away && !root) continue;
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& [name, mode] : c.folders) {
      fs::create_directory(dir / name);
      ASSERT_EQ(::chmod((dir / name).c_str(), mode), 0);
    }
    for (const auto& [name, target] : c.links) fs::create_symlink(target, dir / name);
    if (c.give_away) {
      ASSERT_EQ(::chown((dir / c.folders.back().first).c_str(), 65534, 65534), 0);
    }
    const std::string want = *c.problem ? "the folder " + d + "/" + c.problem : std::string();
    EXPECT_EQ(path_change_problem(d + "/" + c.path), want);
  }
  // A link of another user's in a shared folder is that user's to replace.
  if (!root) return;
  fs::remove_all(dir);
  fs::create_directories(dir / "k");
  fs::create_directory(dir / "s");
  ASSERT_EQ(::chmod((dir / "s").c_str(), 01777), 0);
  fs::create_symlink(dir / "k", dir / "s" / "l");
  ASSERT_EQ(::lchown((dir / "s" / "l").c_str(), 65534, 65534), 0);
  EXPECT_EQ(path_change_problem(d + "/s/l"), "the link " + d + "/s/l belongs to another user");
}

TEST_F(SystemTest, ProgramFileIsThisTest) {
  EXPECT_NE(program_file().find("platform_system_test"), std::string::npos);
  EXPECT_FALSE(os_version().empty());
}

}  // namespace
