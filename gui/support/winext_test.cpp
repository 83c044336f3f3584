#include "gui/support/winext.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "gui/support/memstat.h"
#include "platform/settings_store/settings_store.h"

namespace fs = std::filesystem;
using namespace winext;

namespace {

struct WinextTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kxwinext_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "sub.har");
    plat::settings::set_store_file(plat::settings::hive::current_user, (dir / "user.conf").string());
    plat::settings::set_store_file(plat::settings::hive::local_machine, (dir / "machine.conf").string());
  }
  void TearDown() override {
    plat::settings::set_store_file(plat::settings::hive::current_user, "");
    plat::settings::set_store_file(plat::settings::hive::local_machine, "");
    fs::remove_all(dir);
  }
};

TEST_F(WinextTest, DrivesAreAlwaysReadyAndPathsNameNone) {
  EXPECT_EQ(SysDriveCharNo('a'), 1);
  EXPECT_EQ(SysDriveCharNo('Z'), 26);
  EXPECT_EQ(SysDriveCharNo('1'), -1);
  EXPECT_EQ(SysGetDriveLetter("/data/x"), '\0');
  EXPECT_EQ(SysGetDriveLetter("c:/data"), '\0');  // a relative name on this system
  EXPECT_TRUE(SysDiskInDrive('C'));
  EXPECT_FALSE(SysDiskInDrive('\\'));
  EXPECT_TRUE(SysDriveNotUnAvailable('\0'));
  EXPECT_EQ(SysNetworkDriveStatus('\0', 0), 4294967295u);
  EXPECT_EQ(SysNetworkDriveStatus('D', 6), 4294967295u);
  EXPECT_EQ(SysNetworkDriveStatus('D', 0), 0u);
}

TEST_F(WinextTest, WildcardTestsTellFilesFromFolders) {
  std::string d = dir.string();
  EXPECT_FALSE(SysFileExistsWC(d + "/*.har"));  // only a folder matches
  EXPECT_TRUE(SysDirectoryExistsWC(d + "/*.har"));
  std::ofstream(dir / "a.har") << "x";
  EXPECT_TRUE(SysFileExistsWC(d + "/*.har"));
  EXPECT_TRUE(SysFileExistsWC(d + "/?.har"));
  EXPECT_FALSE(SysFileExistsWC(d + "/??.har"));
  EXPECT_TRUE(SysFileExistsWC(d + "/a.har"));
  EXPECT_FALSE(SysFileExistsWC(d + "/sub.har"));
  EXPECT_TRUE(SysDirectoryExistsWC(d + "/sub.har/"));
  EXPECT_FALSE(SysDirectoryExistsWC(d + "/a.har"));
  EXPECT_FALSE(SysFileExistsWC(""));
  EXPECT_TRUE(SysDirectoryWriteable(d));
  EXPECT_FALSE(SysDirectoryWriteable(d + "/none"));
  std::string title;
  EXPECT_EQ(SysGetFileTitle(d + "/a.har", title), 0);
  EXPECT_EQ(title, "a.har");
}

TEST_F(WinextTest, VersionAndSystemFolders) {
  std::int32_t a, b, c, e;
  EXPECT_EQ(SysGetVersion("/bin/sh", a, b, c, e), "No VersionInfo");
  EXPECT_EQ(a, -1);
  EXPECT_EQ(e, -1);
  EXPECT_EQ(SysFindTempDir("dflt").empty(), false);
}

TEST_F(WinextTest, RegistryValuesByTypeAndSize) {
  const std::string key = "\\Software\\Kestran";
  EXPECT_EQ(SysRegOpenKey(HKEY_CURRENT_USER, key, 0, 0), 0u);
  EXPECT_FALSE(SysRegGetBoolVal(HKEY_CURRENT_USER, key, "UseSparse", false, 0, 0));
  EXPECT_TRUE(SysRegGetBoolVal(HKEY_CURRENT_USER, key, "UseSparse", true, 0, 0));
  ASSERT_TRUE(SysRegSetIntVal(HKEY_CURRENT_USER, key, "UseSparse", 1));
  ASSERT_TRUE(SysRegSetStrVal(HKEY_CURRENT_USER, key, "Name", "abc"));
  ASSERT_TRUE(plat::settings::write_value(plat::settings::hive::current_user, key, "Wide",
                                          plat::settings::value{REG_QWORD, std::string(8, '\0')}));
  HKEY k = SysRegOpenKey(HKEY_CURRENT_USER, key, 0, 0);
  EXPECT_NE(k, 0u);
  SysRegCloseKey(k);
  EXPECT_EQ(k, 0u);
  EXPECT_TRUE(SysRegGetBoolVal(HKEY_CURRENT_USER, key, "usesparse", false, 0, 0));
  EXPECT_EQ(SysRegGetIntVal(HKEY_CURRENT_USER, key, "Name", 77, 0, 0), 77u);  // a string
  EXPECT_EQ(SysRegGetIntVal(HKEY_CURRENT_USER, key, "Wide", 77, 0, 0), 77u);  // 64-bit
  TSysRegValueInfo info = SysRegGetValueType(HKEY_CURRENT_USER, key, "Name", 0, 0);
  EXPECT_TRUE(info.KeyOpened);
  EXPECT_TRUE(info.ValueExists);
  EXPECT_EQ(info.ValueType, REG_SZ);
  EXPECT_EQ(info.DataSize, 3u);
  info = SysRegGetValueType(HKEY_CURRENT_USER, key, "None", 0, 0);
  EXPECT_TRUE(info.KeyOpened);
  EXPECT_FALSE(info.ValueExists);
  EXPECT_EQ(info.DataSize, 0u);
  EXPECT_EQ(SysRegGetStrVal(HKEY_CURRENT_USER, key, "Name", "d"), "abc");

  EXPECT_FALSE(SysIsUACActive());
  std::ofstream(dir / "machine.conf")
      << "[SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System]\nEnableLUA=dword:1\n";
  EXPECT_TRUE(SysIsUACActive());
}

TEST(MemstatTest, FreeMemoryIsClampedAtZero) {
  memstat::TMemStatRec r;
  r.TotalPhysMB = 16384;
  r.AvailVirtualMB = 8000;
  EXPECT_EQ(memstat::MemFreeMbOf(r), 7950u);
  r.AvailVirtualMB = 40;
  EXPECT_EQ(memstat::MemFreeMbOf(r), 0u);  // never wraps below 50 MB
  r.AvailVirtualMB = 50;
  EXPECT_EQ(memstat::MemFreeMbOf(r), 0u);
  EXPECT_GT(memstat::GetTotalMbPhysicalRAM(), 0u);
  EXPECT_GT(memstat::MemFreeMb(), 0u);
}

}  // namespace
