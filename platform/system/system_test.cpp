#include "platform/system/system.h"
#include "platform/system/test_env_guard.h"
#include "cmake/test_scratch_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

TEST_F(SystemTest, ProbeFileLeavesNothingBehind) {
  EXPECT_TRUE(folder_writeable(dir.string()));
  EXPECT_TRUE(fs::is_empty(dir));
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

TEST_F(SystemTest, ProgramFileIsThisTest) {
  EXPECT_NE(program_file().find("platform_system_test"), std::string::npos);
  EXPECT_FALSE(os_version().empty());
}

}  // namespace
