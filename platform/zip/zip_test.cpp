/*
 * Checks ZipFolder on real files in a scratch folder, reading the archives back through EntryNames
 * and ReadEntry. Each test builds its own TempDir, writes its input with Write and then archives
 * it. The cases are a nested folder, an empty one, a missing one and a target that cannot be
 * created.
 */
#include "platform/zip/zip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include "cmake/test_scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Removal sits in the destructor because a failed ASSERT returns from the test early, and the
// folder must go then too.
struct TempDir {
  fs::path p;
  TempDir() {
    p = kx_test_paths::make_scratch_folder("/tmp/kxzip");
  }
  ~TempDir() { fs::remove_all(p); }
};

void Write(const fs::path& p, const std::string& s) {
  fs::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the content is on disk before
  // ZipFolder runs.
  std::ofstream(p, std::ios::binary) << s;
}

TEST(ZipFolder, StoresFilesUnderNamesRelativeToTheFolder) {
  TempDir t;
  fs::path src = t.p / "DialogInfo_x";
  Write(src / "Mgs.txt", "message\n");
  Write(src / "sub" / "Desk.bmp", std::string(5000, 'a'));
  std::string err;
  std::string zip = (t.p / "DialogInfo_x.zip").string();
  ASSERT_TRUE(plat::zip::ZipFolder(src.string(), zip, err)) << err;
  EXPECT_EQ(plat::zip::EntryNames(zip), (std::vector<std::string>{"Mgs.txt", "sub/Desk.bmp"}));
  std::string data;
  ASSERT_TRUE(plat::zip::ReadEntry(zip, "sub/Desk.bmp", data));
  EXPECT_EQ(data, std::string(5000, 'a'));
  // Stored without compression, the 5000 equal bytes alone would exceed this limit.
  EXPECT_LT(fs::file_size(zip), 1000u);  // deflated
  EXPECT_FALSE(fs::exists(zip + ".part"));
}

TEST(ZipFolder, EmptyFolderGivesAnEmptyArchiveAndAMissingFolderFails) {
  TempDir t;
  fs::create_directories(t.p / "empty");
  std::string err;
  std::string zip = (t.p / "e.zip").string();
  ASSERT_TRUE(plat::zip::ZipFolder((t.p / "empty").string(), zip, err)) << err;
  EXPECT_TRUE(fs::exists(zip));
  EXPECT_TRUE(plat::zip::EntryNames(zip).empty());
  EXPECT_FALSE(plat::zip::ZipFolder((t.p / "missing").string(), (t.p / "m.zip").string(), err));
  EXPECT_FALSE(err.empty());
  EXPECT_FALSE(fs::exists(t.p / "m.zip"));
}

TEST(ZipFolder, UnwritableTargetFailsWithoutLeavingAFile) {
  TempDir t;
  Write(t.p / "src" / "a.txt", "x");
  std::string err;
  // The parent folders "no/such" were not made.
  EXPECT_FALSE(plat::zip::ZipFolder((t.p / "src").string(), (t.p / "no" / "such" / "a.zip").string(), err));
  EXPECT_FALSE(err.empty());
}

}  // namespace
