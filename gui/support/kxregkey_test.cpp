/*
 * Checks setting lookups against a store file private to the test, first with nothing stored, then
 * with an integer 0, an integer 5 and a string.
 */
#include "gui/support/kxregkey.h"

#include <gtest/gtest.h>

#include "gui/support/test_tempdir.h"
#include "gui/support/winext.h"
#include "platform/settings_store/settings_store.h"

using namespace kxregkey;

namespace {
class KXRegKeyTest : public kxtest::TempDirTest {
 protected:
  void SetUp() override {
    kxtest::TempDirTest::SetUp();
    // The redirection is set after the base set-up and dropped before the base tear-down, so it
    // lies within the life of the base fixture.
    plat::settings::set_store_file(plat::settings::hive::current_user, path("user.conf"));
  }
  void TearDown() override {
    plat::settings::set_store_file(plat::settings::hive::current_user, "");
    kxtest::TempDirTest::TearDown();
  }
};
}  // namespace

TEST_F(KXRegKeyTest, StoredValueOrDefault) {
  // Starts as true so that the check after the call proves Exists is written for an absent value
  // too.
  bool exists = true;
  EXPECT_TRUE(IsKXRegKeySetA("UseSparse", exists, true));
  EXPECT_FALSE(exists);
  EXPECT_FALSE(IsFlashTaskBarRegKeySet());
  EXPECT_EQ(KXRegKeySetting("UseSparse"), "There is no KXRegKey setting for \"UseSparse\".");

  ASSERT_TRUE(winext::SysRegSetIntVal(winext::HKEY_CURRENT_USER, kKXRegKeyPath, "UseSparse", 0));
  // 5 rather than 1 shows that on is not limited to the value 1.
  ASSERT_TRUE(winext::SysRegSetIntVal(winext::HKEY_CURRENT_USER, kKXRegKeyPath, "FlashTaskBar", 5));
  ASSERT_TRUE(winext::SysRegSetStrVal(winext::HKEY_CURRENT_USER, kKXRegKeyPath, "ForceDecimalPoint", "1"));
  EXPECT_FALSE(IsKXRegKeySetA("UseSparse", exists, true));
  EXPECT_TRUE(exists);
  EXPECT_TRUE(IsFlashTaskBarRegKeySet());
  EXPECT_FALSE(IsKXRegKeySet("ForceDecimalPoint", true));  // not an integer: off
  EXPECT_EQ(KXRegKeySetting("UseSparse"), "KXRegKey setting for \"UseSparse\" is false.");
  EXPECT_EQ(KXRegKeySetting("FlashTaskBar"), "KXRegKey setting for \"FlashTaskBar\" is true.");
}
