/*
 * Tests the audit log against a real file in a temporary folder of its own. The log's state is
 * shared by the whole process, so the fixture points it at that file before each test and restores
 * the switch, cache and name afterwards. Expected texts with the current time are compared only
 * after their fixed-length time part.
 */
#include "gui/support/kxauditlog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/datetime.h"

namespace fs = std::filesystem;
using namespace kxauditlog;

namespace {

struct AuditTest : ::testing::Test {
  fs::path dir;
  std::string file;
  void SetUp() override {
    // The process number keeps test programs that run at the same time out of each other's
    // folders.
    dir = fs::temp_directory_path() / ("kxaudit_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "audit.log").string();
    SetAudtLogFileName(file);
  }
  void TearDown() override {
    state().On = false;
    state().CacheLimit = 0;
    state().Cache.clear();
    SetAudtLogFileName("");
    fs::remove_all(dir);
  }
  std::string slurp() {
    std::ifstream f(file, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

// The raise passes through the whole chain: Assert calls the installed AuditAssertErrorProc, which
// finds the type atAssert and hands over to the default handler.
TEST_F(AuditTest, OffByDefault) {
  EXPECT_FALSE(state().On);
  WriteAuditLog("nothing", atError);
  EXPECT_FALSE(fs::exists(file));
  // Failed assertions go to the handler that was there before: it raises.
  EXPECT_THROW(Assert(false, "must hold", "unit.cpp", 12), EAssertionFailed);
  EXPECT_NO_THROW(Assert(true, "fine", "unit.cpp", 13));
}

TEST_F(AuditTest, RecordsAndTheCache) {
  state().On = true;
  state().CacheLimit = 3;
  WriteAuditLog("one");
  WriteAuditLog("two");
  EXPECT_FALSE(fs::exists(file));
  WriteAuditLog("three");
  EXPECT_EQ(slurp(), "one\r\ntwo\r\nthree\r\n");
  state().CacheLimit = 0;
  WriteAuditLog("M", atError);
  std::string all = slurp();
  // The 7 skips "three" and its two line-end characters, leaving just the record written last.
  std::string last = all.substr(all.find("three\r\n") + 7);
  EXPECT_EQ(last.size(), std::string("[2024-03-01 14:05:09.120] [Error][Msg]M[/Msg]\r\n").size());
  // The time part takes 26 characters: 23 for date and time, two brackets and a blank.
  EXPECT_EQ(last.substr(26), "[Error][Msg]M[/Msg]\r\n");
  // Year, then day, then month.
  EXPECT_EQ(AuditTimeStamp(rtl::EncodeDateTime(2024, 1, 3, 14, 5, 9, 120)), "[2024-03-01 14:05:09.120] ");
}

TEST_F(AuditTest, AssertionsWithAPendingType) {
  state().On = true;
  state().PendingType = atError;
  EXPECT_NO_THROW(AuditAssertErrorProc("bad state", "engine.cpp", 77, 0x1234));
  EXPECT_EQ(state().PendingType, atAssert);  // back to Assert
  std::string s = slurp();
  EXPECT_EQ(s.substr(26), "[Error][Msg]bad state[/Msg][File]engine.cpp[/File][Line]77[/Line][Addr]0000000000001234[/Addr]\r\n");
  // The call above used up the pending type, so the same handler now raises.
  EXPECT_THROW(AuditAssertErrorProc("x", "f", 1, 0), EAssertionFailed);
  EXPECT_EQ(state().PendingType, atAssert);
}

TEST_F(AuditTest, DefaultNameAndFolder) {
  std::string keep = (dir / "keep").string();
  fs::create_directories(keep);
  // The added "/" makes the two variables differ as text although they name one folder.
  setenv("KXKEEP", (keep + "/").c_str(), 1);
  setenv("KXDIR", keep.c_str(), 1);
  std::string n = DefaultAuditLogFileName();
  EXPECT_EQ(n.rfind(keep + "/KXKEEP/" KX_TEST_PROGRAM "_", 0), 0u);
  EXPECT_EQ(n.substr(n.size() - 10), "_Audit.log");
  EXPECT_TRUE(fs::is_directory(keep + "/KXKEEP"));
  unsetenv("KXDIR");
  EXPECT_EQ(DefaultAuditLogFileName().rfind(keep + "/" KX_TEST_PROGRAM "_", 0), 0u);
  // TearDown computes the default name again and must not find a keep folder that it is about to
  // delete.
  unsetenv("KXKEEP");
}

}  // namespace
