#include "gui/support/locdirs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cmake/test_scratch_folder.h"
#include "gui/support/kxsysutils_callbacks.h"
#include "platform/system/system.h"
#include "platform/system/test_env_guard.h"

namespace fs = std::filesystem;
using namespace locdirs;

namespace {

using plat::testing::EnvGuard;

struct LocdirsTest : ::testing::Test {
  fs::path dir;
  std::string d;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kxloc_" + std::to_string(getpid()));
    // The folder names here must stay well inside the 50-character limit
    // the tests probe: a long scratch folder gives way to one of /tmp's own.
    if (dir.string().size() > 40) {
      char name[] = "/tmp/kxloc_XXXXXX";
      ASSERT_NE(mkdtemp(name), nullptr);
      dir = name;
    }
    fs::remove_all(dir);
    fs::create_directories(dir / "with blank");
    d = dir.string();
  }
  void TearDown() override {
    plat::sys::clear_owned_folders();
    fs::remove_all(dir);
  }
};

TEST_F(LocdirsTest, FolderStringsAreNormalised) {
  EnvGuard x("XDG_RUNTIME_DIR", nullptr);
  EnvGuard a("KXTEMP", (d + "/data//").c_str());
  EXPECT_EQ(GetFolderString(kKXTempFolder, ""), d + "/data");
  EnvGuard b("KXTEMP", "   ");
  EXPECT_EQ(GetFolderString(kKXTempFolder, ""), "");
  EnvGuard c("KXTEMP", "/");
  EXPECT_EQ(GetFolderString(kKXTempFolder, ""), "/");
  EnvGuard e("KXTEMP", std::string(2048, 'x').c_str());
  EXPECT_EQ(GetFolderString(kKXTempFolder, ""), "");  // too long: not defined
  EXPECT_EQ(GetFolderString(kConstTemp, ""), "/tmp");
  EXPECT_EQ(GetFolderString(kWindowsFolder, ""), "");
  EXPECT_EQ(GetFolderString(kNamedFolder, " rel/x/ "), fs::current_path().string() + "/rel/x");
  std::string shown;
  kxsysutils::SetKXShowMsgProc([&](const std::string& m, int t, bool, int) { shown = m + "|" + std::to_string(t); });
  EXPECT_EQ(GetFolderString(16, ""), "");
  kxsysutils::SetKXShowMsgProc(kxsysutils::DefKXShowMsgProc);
  EXPECT_EQ(shown, "program error: unexpected case of sdt|2");
}

// Every source of the temporary folder is held to one rule: a name the job
// files cannot carry is passed over, named with why, before anything is made
// in it; a blank is no reason, whichever variable gives the folder.
TEST_F(LocdirsTest, TemporaryFolderHoldsEverySourceToOneRuleAndReportsEveryStep) {
  EnvGuard a("KXTEMP", nullptr);
  EnvGuard b("TMP", (d + "/with!bang").c_str());
  EnvGuard c("TEMP", d.c_str());
  std::string folder, report, passed;
  bool defined = true;
  ASSERT_TRUE(GetKXTempDir("job", "testfil.$$$", folder, report, defined, &passed));
  EXPECT_FALSE(defined);
  EXPECT_EQ(folder, d + "/KXTEMP/job");
  const std::string why = "its name holds the character !, which cannot be written into a job file";
  EXPECT_EQ(report, "KXTEMP Folder is not defined\r\n"
                    "TMP Folder is set to " + d + "/with!bang (does not exist)\r\n"
                    "   Subdirectory " + d + "/with!bang/KXTEMP/job: " + why + "\r\n"
                    "   Refused: " + why + "\r\n"
                    "TEMP Folder is set to " + d + " (exists)\r\n"
                    "   Subdirectory " + d + "/KXTEMP/job does not exist\r\n"
                    "   Created subdirectory " + d + "/KXTEMP/job\r\n"
                    "   Files such as testfil.$$$ can be made in subdirectory " + d + "/KXTEMP/job");
  EXPECT_EQ(passed, "The temporary folder " + d + "/with!bang/KXTEMP/job cannot be used (" + why + "), so " + d +
                        "/KXTEMP/job is used.");
  EXPECT_FALSE(fs::exists(dir / "with!bang"));
  EXPECT_FALSE(fs::exists(dir / "KXTEMP" / "job" / "testfil.$$$"));
  EXPECT_TRUE(plat::sys::inside_owned_folder(folder + "/x.bat"));

  // A blank in TMP is taken as one in KXTEMP is.
  EnvGuard t("TMP", (d + "/with blank").c_str());
  ASSERT_TRUE(GetKXTempDir("", "p.$$$", folder, report, defined));
  EXPECT_EQ(folder, d + "/with blank/KXTEMP");
  EnvGuard k("KXTEMP", (d + "/with blank").c_str());
  ASSERT_TRUE(GetKXTempDir("", "p.$$$", folder, report, defined));
  EXPECT_TRUE(defined);
  EXPECT_EQ(folder, d + "/with blank/KXTEMP");
  EXPECT_NE(report.find("   Subdirectory " + d + "/with blank/KXTEMP exists"), std::string::npos);

  kxgenfunc::TResult<> r = GetKXTempDir("");
  EXPECT_TRUE(r.OK);
  EXPECT_EQ(r.Msg, d + "/with blank/KXTEMP");
}

// The names a temporary folder must leave room for, and the characters and
// markers of the job files: the bound is the model's 256 for a name less
// the run's folder and the model check's report.
TEST(LocdirsNames, TemporaryFolderNameProblems) {
  const std::size_t most = kModelNameLimit - kTempFolderNameRoom;
  EXPECT_EQ(TempFolderNameProblem("/" + std::string(most - 1, 'a')), "");
  EXPECT_EQ(TempFolderNameProblem("/" + std::string(most, 'a')),
            "its name is " + std::to_string(most + 1) +
                " characters long: the names of the files in it would be longer than the 256 characters the model "
                "takes for a name");
  EXPECT_EQ(TempFolderNameProblem("/a b/c-d_e.f~g"), "");
  EXPECT_EQ(TempFolderNameProblem("/a;b"), "its name holds the character ;, which cannot be written into a job file");
  EXPECT_EQ(TempFolderNameProblem("/a\"b"), "its name holds the character \", which cannot be written into a job file");
  EXPECT_EQ(TempFolderNameProblem("/a\x7f"), "its name holds the character ^?, which cannot be written into a job file");
  EXPECT_EQ(TempFolderNameProblem("/a<CMF>b"), "its name holds <CMF>, which the model replaces in every name of a job file");
  EXPECT_EQ(TempFolderNameProblem("/a<p7>b"), "its name holds <p7>, which the model replaces in every name of a job file");
  EXPECT_EQ(TempFolderNameProblem("/a<px>b<p>"), "");
}

// Folders another local user could plant in a shared temporary folder.
TEST_F(LocdirsTest, TemporaryFolderIsTheUsersOwn) {
  const kx_test_paths::system_temp_folder_guard made_in_tmp;
  const std::string uid = std::to_string(geteuid());
  fs::path shared = dir / "shared", elsewhere = dir / "elsewhere";
  fs::create_directories(elsewhere);
  // Every candidate of the environment is the shared folder; when it is
  // refused, /tmp is the last one (as it is for a user), so /tmp's own
  // folder of the user may be made.
  EnvGuard a("KXTEMP", shared.c_str()), b("TMP", shared.c_str()), c("TEMP", shared.c_str()),
      x("XDG_RUNTIME_DIR", shared.c_str());
  enum plant { nothing, link_top, link_sub, open_top, group_top, file_top, foreign_top };
  struct Case {
    plant what;
    const char* refused;  // "" when the folder is accepted
  } cases[] = {
      {nothing, ""},
      {link_top, " is a link"},
      {link_sub, " is a link"},
      {open_top, " is writable by others"},
      {group_top, " is writable by others"},
      {file_top, " is not a folder"},
      {foreign_top, " belongs to another user"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.what));
    fs::remove_all(shared);
    fs::create_directories(shared);
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);  // as /tmp
    fs::path top = shared / ("KXTEMP-" + uid);
    switch (k.what) {
      case link_top: fs::create_directory_symlink(elsewhere, top); break;
      case link_sub:
        fs::create_directory(top);
        fs::permissions(top, fs::perms::owner_all);
        fs::create_directory_symlink(elsewhere, top / "job");
        break;
      case open_top:
        fs::create_directory(top);
        fs::permissions(top, fs::perms::all);
        break;
      case group_top:
        fs::create_directory(top);
        fs::permissions(top, fs::perms::owner_all | fs::perms::group_all);
        break;
      case file_top: std::ofstream(top) << "x"; break;
      case foreign_top:
        if (geteuid() != 0) continue;  // only root can give a folder to another user
        fs::create_directory(top);
        ASSERT_EQ(chown(top.c_str(), 65534, 65534), 0);
        break;
      default: break;
    }
    plat::sys::clear_owned_folders();
    std::string folder, report;
    bool defined = false;
    bool ok = GetKXTempDir("job", "probe.$$$", folder, report, defined);
    if (*k.refused == '\0') {
      ASSERT_TRUE(ok) << report;
      EXPECT_EQ(folder, top.string() + "/job");
      EXPECT_EQ(fs::status(top).permissions(), fs::perms::owner_all);
      EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all);
      EXPECT_TRUE(plat::sys::inside_owned_folder(folder));
      continue;
    }
    EXPECT_EQ(folder, ok ? "/tmp/KXTEMP-" + uid + "/job" : "") << report;
    std::string named = k.what == link_sub ? (top / "job").string() : top.string();
    EXPECT_NE(report.find("   Refused: the folder " + named + k.refused), std::string::npos) << report;
    EXPECT_TRUE(fs::is_empty(elsewhere));
    EXPECT_FALSE(plat::sys::inside_owned_folder(elsewhere.string()));
  }
  // A candidate that does not exist yet is made, with the plain name inside.
  EnvGuard k("KXTEMP", (dir / "new" / "base").c_str());
  std::string folder, report;
  bool defined = false;
  ASSERT_TRUE(GetKXTempDir("job", "probe.$$$", folder, report, defined)) << report;
  EXPECT_EQ(folder, (dir / "new" / "base" / "KXTEMP" / "job").string());
}

TEST_F(LocdirsTest, LengthLimitAndFailures) {
  std::string f50 = d + "/" + std::string(50 - d.size() - 1, 'a');
  std::string f51 = d + "/" + std::string(51 - d.size() - 1, 'b');
  ASSERT_EQ(f50.size(), 50u);
  fs::create_directories(f50);
  fs::create_directories(f51);
  std::string folder, report;
  EXPECT_TRUE(FindFirstLocation({kNamedFolder}, f50, "s", "p", true, true, 50, folder, report));
  EXPECT_FALSE(FindFirstLocation({kNamedFolder}, f51, "s", "p", true, true, 50, folder, report));
  EXPECT_EQ(folder, "");
  EXPECT_NE(report.find("Problem: directory name is too long"), std::string::npos);
  EXPECT_FALSE(FindFirstLocation({kNamedFolder}, d + "/caf\xc3\xa9", "s", "p", true, false, 0, folder, report));
  EXPECT_NE(report.find("non-ASCII"), std::string::npos);
  // A subfolder that cannot be made: a file stands in its way.
  std::ofstream(dir / "KXKEEP") << "x";
  EXPECT_FALSE(FindFirstLocation({kNamedFolder}, d, "KXKEEP", "p", false, false, 0, folder, report));
  EXPECT_NE(report.find("   Could not create subdirectory " + d + "/KXKEEP"), std::string::npos);
}

TEST_F(LocdirsTest, KeepFolderAndTheList) {
  EnvGuard a("KXKEEP", d.c_str());
  std::string folder, report;
  bool defined = false;
  ASSERT_TRUE(GetKXKeepDir("sub", "testfil.$$$", folder, report, defined));
  EXPECT_TRUE(defined);
  EXPECT_EQ(folder, d + "/KXKEEP/sub");
  EXPECT_TRUE(IsWriteableDirectory(d));
  EXPECT_FALSE(IsWriteableDirectory("  "));
  std::string list = MakeSpecialFoldersList();
  int lines = 0;
  for (std::size_t p = 0; (p = list.find("\r\n", p)) != std::string::npos; p += 2) ++lines;
  EXPECT_EQ(lines, 15);
  EXPECT_EQ(list.rfind("\r\n"), list.size() - 2);
  EXPECT_NE(list.find(rpad("Windows Folder (API)", 22) + "\tUNDEFINED\r\n"), std::string::npos);
  EXPECT_NE(list.find(rpad("KXKEEP Folder (%KXKEEP%)", 22) + "\t" + rpad(d, 17) + "\t  Exists, Writeable\r\n"),
            std::string::npos);
  std::string r;
  AddLine(r, "a");
  AddLine(r, "b");
  EXPECT_EQ(r, "a\r\nb");
  EXPECT_EQ(rpad("abc", 5), "abc  ");
  EXPECT_EQ(rpad("abcdef", 5), "abcdef");
}

}  // namespace
