/*
 * Exercises the settings store through its public functions against real files. The fixture points
 * both hives into a temporary folder, so the user's and the machine's own stores are not touched.
 * User values are written with write_value and read back; machine files are written by hand, which
 * also lets the tests feed in malformed lines. The last tests cover a folder that cannot be
 * written and paths that are not regular files.
 */
#include "platform/settings_store/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using namespace plat::settings;

namespace {

struct SettingsStoreTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder; the
    // removal below clears what an earlier run with the same id left behind.
    dir = fs::temp_directory_path() / ("kxreg_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The "user" folder is deliberately not created here, so the first write also has to create
    // the parent folder.
    set_store_file(hive::current_user, (dir / "user" / "registry.conf").string());
    set_store_file(hive::local_machine, (dir / "machine.conf").string());
  }
  void TearDown() override {
    // The override is global to the process, so it is reset to the default for whatever runs next.
    set_store_file(hive::current_user, "");
    set_store_file(hive::local_machine, "");
    fs::remove_all(dir);
  }
};

TEST_F(SettingsStoreTest, WritesAndReadsTypedValues) {
  EXPECT_FALSE(key_exists(hive::current_user, "Software\\Kestran"));
  ASSERT_TRUE(write_value(hive::current_user, "\\Software\\Kestran", "UseSparse", dword_value(1)));
  // Holds the three characters that need escaping here: the value is stored as a\eb\nc\\d on a
  // single line.
  ASSERT_TRUE(write_value(hive::current_user, "Software\\Kestran", "Note", string_value("a=b\nc\\d")));
  ASSERT_TRUE(write_value(hive::current_user, "software\\kestran", "Big", value{kQword, std::string(8, '\1')}));
  // The explicit length is needed because the bytes include zeros. This type has no decimal form,
  // so it is stored as hex(5):00000002.
  ASSERT_TRUE(write_value(hive::current_user, "Software\\Kestran", "Raw", value{kDwordBigEndian, std::string("\0\0\0\2", 4)}));
  EXPECT_TRUE(key_exists(hive::current_user, "SOFTWARE\\KESTRAN"));

  auto v = read_value(hive::current_user, "Software\\Kestran", "usesparse");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->type, kDword);
  EXPECT_EQ(v->data, std::string("\1\0\0\0", 4));
  v = read_value(hive::current_user, "Software\\Kestran", "Note");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->type, kString);
  EXPECT_EQ(v->data, "a=b\nc\\d");
  v = read_value(hive::current_user, "Software\\Kestran", "Big");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->type, kQword);
  EXPECT_EQ(v->data.size(), 8u);
  v = read_value(hive::current_user, "Software\\Kestran", "Raw");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->type, kDwordBigEndian);
  EXPECT_EQ(v->data, std::string("\0\0\0\2", 4));

  // Rewriting replaces; deleting removes.
  ASSERT_TRUE(write_value(hive::current_user, "Software\\Kestran", "UseSparse", dword_value(0)));
  EXPECT_EQ(read_value(hive::current_user, "Software\\Kestran", "UseSparse")->data, std::string(4, '\0'));
  EXPECT_TRUE(delete_value(hive::current_user, "Software\\Kestran", "UseSparse"));
  EXPECT_FALSE(read_value(hive::current_user, "Software\\Kestran", "UseSparse"));
  EXPECT_FALSE(delete_value(hive::current_user, "Software\\Kestran", "UseSparse"));
  // No stray temporary files.
  int files = 0;
  // Saving makes its temporary file in this same folder, so one left behind would raise the count
  // above 1.
  for (auto& e : fs::directory_iterator(dir / "user")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(SettingsStoreTest, MachineStoreIsReadOnly) {
  EXPECT_FALSE(read_value(hive::local_machine, "SOFTWARE\\x", "EnableLUA"));
  // Mixes a comment, a line without an equals sign and a number that does not parse; the good
  // value between them must still be found.
  std::ofstream(dir / "machine.conf") << "; machine settings\n[SOFTWARE\\x]\nEnableLUA=dword:1\nbroken line\nBad=dword:x\n";
  auto v = read_value(hive::local_machine, "software\\X", "enablelua");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->data, std::string("\1\0\0\0", 4));
  EXPECT_FALSE(read_value(hive::local_machine, "SOFTWARE\\x", "Bad"));
  EXPECT_FALSE(write_value(hive::local_machine, "SOFTWARE\\x", "EnableLUA", dword_value(0)));
}

// A number that does not fit its type reads as absent (so the caller's
// default applies), never as the number cut to size.
TEST_F(SettingsStoreTest, NumbersBeyondTheirTypeReadAsAbsent) {
  // Max and QMax are the largest values of their types. Wide is one more than 32 bits hold and is
  // caught by the size check; Huge and QWide overflow 64 bits in the parse; Neg and Plus fail on
  // their sign.
  std::ofstream(dir / "machine.conf") << "[K]\nMax=dword:4294967295\nWide=dword:4294967296\nNeg=dword:-1\n"
                                         "Huge=dword:99999999999999999999999\nPlus=dword:+1\n"
                                         "QMax=qword:18446744073709551615\nQWide=qword:18446744073709551616\n";
  auto v = read_value(hive::local_machine, "K", "Max");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->data, std::string("\xff\xff\xff\xff", 4));
  ASSERT_TRUE(read_value(hive::local_machine, "K", "QMax"));
  for (const char* name : {"Wide", "Neg", "Huge", "Plus", "QWide"}) EXPECT_FALSE(read_value(hive::local_machine, "K", name)) << name;
}

TEST_F(SettingsStoreTest, UnwritableFolderLeavesTheStoreAsItWas) {
  ASSERT_TRUE(write_value(hive::current_user, "K", "A", dword_value(5)));
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the super-user";
  // Without write permission on the folder no temporary file can be created beside the store, so
  // the save fails before the old file is touched.
  fs::permissions(dir / "user", fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(write_value(hive::current_user, "K", "A", dword_value(6)));
  // Permissions are restored before the last check so that TearDown can delete the folder.
  fs::permissions(dir / "user", fs::perms::owner_all);
  EXPECT_EQ(read_value(hive::current_user, "K", "A")->data, std::string("\5\0\0\0", 4));
}

}  // namespace

namespace {

// A settings file that is a pipe nothing writes to, or a link to /dev/zero,
// holds no settings: a read gives none at once (no wait on the pipe, no read
// without end), and a write puts a regular file in its place. A reader that
// waited would be ended by the alarm, failing the test rather than hanging.
TEST_F(SettingsStoreTest, AFileThatIsNoRegularFileHoldsNoSettings) {
  const std::string pipe = (dir / "pipe.conf").string(), zero = (dir / "zero.conf").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ::alarm(30);
  // A destructor cancels the alarm on every way out, including the early return of a failed
  // ASSERT; a pending alarm would otherwise end the process during a later test.
  struct Disarm {
    ~Disarm() { ::alarm(0); }
  } disarm;
  fs::create_symlink("/dev/zero", zero);
  for (const std::string& f : {pipe, zero}) {
    SCOPED_TRACE(f);
    set_store_file(hive::current_user, f);
    EXPECT_FALSE(key_exists(hive::current_user, "Software\\Kestran"));
    EXPECT_FALSE(read_value(hive::current_user, "Software\\Kestran", "x"));
  }
  // The loop leaves the override on its last path, the link to /dev/zero, so this write goes
  // there.
  ASSERT_TRUE(write_value(hive::current_user, "Software\\Kestran", "x", dword_value(2)));
  // symlink_status does not follow links, so this shows that the link itself was replaced by a
  // regular file.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(zero)));
  EXPECT_EQ(read_value(hive::current_user, "Software\\Kestran", "x")->data, std::string("\2\0\0\0", 4));
}

}  // namespace
