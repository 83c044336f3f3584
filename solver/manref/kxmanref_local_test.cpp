// The local copy of the manual: finding it, reading its reference block, and
// what the hints say then.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/manref/kxmanref.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxunit.h"

namespace fs = std::filesystem;

namespace {

using kx_testing::exit_code_of;
using kx_testing::fresh_run;
using kxmanref::state;

// The parts sit where the header's widths 20, 12 and 70 put them: identifier from column 1,
// section number from column 21, title from column 33. The front stays 32 characters long only
// while the identifier has at most 20 characters and the section number at most 12.
std::string row(std::string_view id, std::string_view secno, std::string_view title) {
  std::string line(32, ' ');
  line.replace(0, id.size(), id);
  line.replace(20, secno.size(), secno);
  return line + std::string(title);
}

class LocalManualTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base_ = fs::temp_directory_path() / ("kx-manual-" + std::to_string(::getpid()));
    fs::create_directories(base_ / "kxdir");
    fs::create_directories(base_ / "default");
    // A fresh State brings kxpath back to its default, so the reset has to come before kxpath is
    // pointed at the test folder.
    state = kxmanref::State{};
    state.kxpath = (base_ / "default").string();
    // The value is copied before setenv below can invalidate the pointer; had_kxdir_ lets TearDown
    // tell an unset variable from an empty one.
    const char* k = std::getenv("KXDIR");
    saved_kxdir_ = k ? k : "";
    had_kxdir_ = k != nullptr;
    ::setenv("KXDIR", (base_ / "kxdir").c_str(), 1);
    std::int32_t u = 0;
    kxunit("begin", u, errmes_.ref());
  }
  // Units are closed before the folder is deleted, because a stopped read can leave the manual
  // open.
  void TearDown() override {
    state = kxmanref::State{};
    rt::close_all_units();
    if (had_kxdir_) ::setenv("KXDIR", saved_kxdir_.c_str(), 1); else ::unsetenv("KXDIR");
    fs::remove_all(base_);
  }
  // The stream is a temporary, so the file is complete and closed when the function returns; a
  // second call for the same folder replaces it. With `tail` false the file ends right after the
  // block.
  void manual(const std::string& folder, const std::string& block, bool tail = true) {
    std::ofstream(base_ / folder / "kxmanual.htm") << "<html>\n<p>The manual</p>\n" << block << (tail ? "</html>\n" : "");
  }
  static std::string header(int count, int date) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%4d  %8d  20  12  70", count, date);
    return buf;
  }
  // Two results come back: the return value tells whether the reader returned instead of stopping
  // the run, and `ok` is the reader's own verdict. A corrupt block gives true with `ok` false.
  bool read(bool& ok) {
    // A stop in an earlier read left its file open, as a run that ended would.
    rt::close_all_units();
    std::int32_t u = 0;
    kxunit("begin", u, errmes_.ref());
    errmes_.blank();
    return exit_code_of([&] { kxmanref::kxreadhtmmanrefs(ok, errmes_.ref()); }) == -1;
  }
  bool warned() const { return run_.out().find("%%WARNING. Corrupt KXMANUAL.HTM file.") != std::string::npos; }
  fs::path base_;
  std::string saved_kxdir_;
  bool had_kxdir_ = false;
  fresh_run run_;
  rt::errmes_t errmes_;
};

TEST_F(LocalManualTest, FirstPlaceThenSecond) {
  manual("default", "BeginHelpIDs\n" + header(1, 20200101) + "\n" + row("kxd9.7.4", "8.1", "Default copy") +
                        "\nEndHelpIDs\n");
  bool ok = false;
  ASSERT_TRUE(read(ok));
  EXPECT_TRUE(ok);
  EXPECT_EQ(state.htm_nmanref, 1);
  EXPECT_EQ(state.htm_manref_creation_date, 20200101);
  EXPECT_EQ(std::string(state.fullnamekxhtmmanfile.trimmed()), (base_ / "default" / "kxmanual.htm").string());

  // The start marker stands inside a longer line here and the end marker after a blank; both still
  // count. The default copy still exists, so the new date shows that the install folder goes
  // first.
  manual("kxdir", "x BeginHelpIDs x\n" + header(1, 20210101) + "\n" + row("kxd9.7.4", "7.7", "Install copy") +
                      "\n EndHelpIDs\nrest\n");
  ASSERT_TRUE(read(ok));
  EXPECT_TRUE(ok);
  EXPECT_EQ(state.htm_manref_creation_date, 20210101);
  EXPECT_EQ(std::string_view(state.htm_manref_text(1).data(), 12), "Install copy");
  EXPECT_FALSE(warned());
}

TEST_F(LocalManualTest, NoManualAnywhereIsQuiet) {
  bool ok = true;
  ASSERT_TRUE(read(ok));
  EXPECT_FALSE(ok);
  EXPECT_EQ(run_.out(), "");
}

TEST_F(LocalManualTest, EmptyBlockAndLineLengths) {
  manual("kxdir", "BeginHelpIDs\n" + header(0, 20200101) + "\nEndHelpIDs\n");
  bool ok = false;
  ASSERT_TRUE(read(ok));
  EXPECT_TRUE(ok);
  EXPECT_EQ(state.htm_nmanref, 0);

  // 32 characters of front plus a one-character title: the shortest row that is accepted. The
  // corrupt cases below refuse 32.
  const std::string r33 = row("kxd1.5.3", "5.3", "T");
  ASSERT_EQ(r33.size(), 33u);
  const std::string r120 = row("kxd1.5.4", "5.4", std::string(88, 'L'));
  manual("kxdir", "BeginHelpIDs\n" + header(2, 20200101) + "\n" + r33 + "\n" + r120 + "\nEndHelpIDs\n");
  ASSERT_TRUE(read(ok));
  EXPECT_TRUE(ok);
  EXPECT_EQ(std::string_view(state.htm_manref_text(1).data(), 2), "T ");
  // The row has 32 + 88 = 120 characters; the title field keeps the first 70 of the 88 and the
  // rest is dropped.
  EXPECT_EQ(std::string_view(state.htm_manref_text(2).data(), 70), std::string(70, 'L'));
}

TEST_F(LocalManualTest, CorruptBlocksGiveTheWarning) {
  struct Case {
    const char* what;
    std::string block;
  } cases[] = {
      {"no BeginHelpIDs", "nothing here\n"},
      {"line of 32 characters", "BeginHelpIDs\n" + header(1, 20200101) + "\n" + row("kxd1.5.3", "5.3", "") + "\nEndHelpIDs\n"},
      {"count above 2000", "BeginHelpIDs\n" + header(2001, 20200101) + "\n"},
      {"no end marker", "BeginHelpIDs\n" + header(1, 20200101) + "\n" + row("kxd1.5.3", "5.3", "T") + "\nnot the end\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A warning left over from the previous case would otherwise satisfy warned().
    run_.clear();
    manual("kxdir", c.block);
    bool ok = true;
    ASSERT_TRUE(read(ok));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(warned()) << run_.out();
  }
}

// 2000 is the capacity mmnmanref of the lists, so this fills them to the last row.
TEST_F(LocalManualTest, TwoThousandRowsAreAccepted) {
  std::string block = "BeginHelpIDs\n" + header(2000, 20200101) + "\n";
  for (int k = 1; k <= 2000; ++k) block += row("id" + std::to_string(k), "1." + std::to_string(k % 90 + 1), "Title") + "\n";
  manual("kxdir", block + "EndHelpIDs\n");
  bool ok = false;
  ASSERT_TRUE(read(ok));
  EXPECT_TRUE(ok);
  EXPECT_EQ(state.htm_nmanref, 2000);
}

TEST_F(LocalManualTest, EndOfFileInsideTheBlockAndBadHeaderStop) {
  // The header promises three rows and the file ends after one. That stops the run, whereas a
  // corrupt block only warns.
  manual("kxdir", "BeginHelpIDs\n" + header(3, 20200101) + "\n" + row("kxd1.5.3", "5.3", "T") + "\n", false);
  bool ok = false;
  EXPECT_FALSE(read(ok));
  EXPECT_NE(run_.out().find("KXReadHTMManRefs"), std::string::npos) << run_.out();
  manual("kxdir", "BeginHelpIDs\n  x3  20200101  20  12  70\n");
  EXPECT_FALSE(read(ok));
}

TEST_F(LocalManualTest, HintsFollowTheLocalEdition) {
  // Another edition, the same section under another number and title case.
  manual("kxdir", "BeginHelpIDs\n" + header(1, 20200101) + "\n" +
                      row("kxd9.7.4", "8.2", "kxd-9 SECTION 7.4: Arithmetic Problems") + "\nEndHelpIDs\n");
  // The first call of the entry point reads the local file itself. Its date differs from the
  // built-in one, so the row is matched by identifier and its title compared without regard to
  // case: the hint takes the local number 8.2 but the built-in capitals, and no note follows.
  kxmanref::manreftt("kxd9.7.4", "[See section 7.4 of KXD-9.]", errmes_.ref());
  EXPECT_TRUE(state.havehtmmanrefs);
  EXPECT_EQ(std::string(state.htm_mr_cd_pstring.trimmed()), "01 January 2020");
  EXPECT_NE(run_.out().find("[See Section 8.2 of the Kestran Manual, \"KXD-9 section"), std::string::npos)
      << run_.out();
  EXPECT_EQ(run_.out().find("KXMANUAL.HTM dated"), std::string::npos);
}

}  // namespace
