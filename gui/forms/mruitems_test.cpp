/*
 * Runs the recent-files list on real files in a temporary folder and on a small menu of two items.
 * The fixture creates the files and the menu, then each test sets up its own list on them and
 * compares menu entries or the exact text of the ini file. Keys, their order, quoting and line
 * breaks in that file are therefore all pinned down.
 */
#include "gui/forms/mruitems.h"

#include <filesystem>

#include "gui/forms/kit_test_support.h"
#include "gui/support/kxsysutils_paths.h"

namespace fs = std::filesystem;
using mruitems::TMRUItems;

namespace {

class RecentFiles : public kit_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // The files have to exist, since the list drops names without a file once it is set up.
    for (const char* n : {"a.sim", "b.sim", "c.sim", "d.sim"}) kit_test::WriteFile(t.str(n), "x");
    menu.Add(open = new wnd::TMenuItem);
    open->Caption = "Open sim";
    menu.Add(sep = new wnd::TMenuItem);
    sep->Caption = "-";
    ini = t.str("DravolinF.ini");
    old_ini = t.str("Dravolin.ini");
  }
  void Setup(TMRUItems& m, int max = 3) {
    // The blank section name is trimmed to nothing, which selects the default MRUFiles. The
    // handler records full names, not the shortened captions.
    m.SetUp(&menu, sep, max, [this](wnd::TMenuItem& i) { clicked.push_back(TMRUItems::GetFullName(&i)); }, ini,
            old_ini, " ");
  }
  std::string F(const char* n) const { return t.str(n); }
  std::vector<std::string> Captions() const {
    std::vector<std::string> r;
    // Hidden items are left out, so unused entries do not show up here.
    for (int i = 0; i < menu.Count(); ++i)
      if (menu.Item(i)->Visible) r.push_back(menu.Item(i)->Caption);
    return r;
  }
  kit_test::TempDir t;
  wnd::TMenuItem menu;
  wnd::TMenuItem *open, *sep;
  std::string ini, old_ini;
  std::vector<std::string> clicked;
};

TEST_F(RecentFiles, SetUpPlacesHiddenEntriesAboveTheSeparator) {
  TMRUItems m;
  Setup(m);
  EXPECT_EQ(m.Section(), "MRUFiles");
  EXPECT_EQ(m.MaxMRUCharCnt(), 28);  // "Open sim" + 20
  // The two items of the fixture plus three hidden entries, inserted at position 1, which moves
  // the separator to 4.
  ASSERT_EQ(menu.Count(), 5);
  EXPECT_EQ(menu.Item(4), sep);
  EXPECT_EQ(menu.Item(1), m.Entry(0).FMenuItem);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Open sim", "-"}));
  m.Finish();
  EXPECT_EQ(menu.Count(), 2);  // entries and their items gone, nothing saved
  EXPECT_FALSE(fs::exists(ini));
}

TEST_F(RecentFiles, IniContentsAfterAddsAndLoads) {
  TMRUItems m;
  Setup(m);
  m.Add(F("a.sim"));
  // The comma inside the second line shows that the quoting keeps it apart from the comma between
  // lines.
  m.Add(F("b.sim"), "line one\r\nline, two");
  m.Add(F("c.sim"));
  const std::string after3 = "[MRUFiles]\r\nMRU1=" + F("c.sim") + "\r\nMRU2=" + F("b.sim") +
                             "\r\nMRU2_Data=\"line one\",\"line, two\"\r\nMRU3=" + F("a.sim") + "\r\n\r\n";
  EXPECT_EQ(kit_test::ReadFile(ini), after3);
  // b goes from entry 1 to 0 and c moves down, while a stays. MRU2_Data has to vanish with the old
  // text.
  m.Add(F("b.sim"));  // moves to the top with the data given now (none)
  EXPECT_EQ(kit_test::ReadFile(ini), "[MRUFiles]\r\nMRU1=" + F("b.sim") + "\r\nMRU2=" + F("c.sim") + "\r\nMRU3=" +
                                         F("a.sim") + "\r\n\r\n");
  auto stamp = fs::last_write_time(ini);
  kit_test::WriteFile(ini, kit_test::ReadFile(ini));  // a marker: the next add must not rewrite it
  // An hour back, so that any rewrite would show in the time whatever the resolution of the file
  // system.
  fs::last_write_time(ini, stamp - std::chrono::hours(1));
  m.Add(F("b.sim"));  // already first: nothing written
  EXPECT_EQ(fs::last_write_time(ini), stamp - std::chrono::hours(1));
  m.Add(F("d.sim"), "x");  // full list: the last falls off
  EXPECT_EQ(kit_test::ReadFile(ini), "[MRUFiles]\r\nMRU1=" + F("d.sim") + "\r\nMRU1_Data=x\r\nMRU2=" + F("b.sim") +
                                         "\r\nMRU3=" + F("c.sim") + "\r\n\r\n");
  // Reads the file again, so the checks below see what was stored and not what Add left in memory.
  m.LoadFromFile();
  EXPECT_EQ(m.GetData(F("d.sim")), "x");
  EXPECT_EQ(m.Entry(0).FMenuItem->Caption, "&0 " + kxsysutils::MinimizeFileName(F("d.sim"), 28));
  EXPECT_EQ(m.GetFullName(1), F("b.sim"));
  m.Entry(2).FMenuItem->Click();
  EXPECT_EQ(clicked, (std::vector<std::string>{F("c.sim")}));
}

TEST_F(RecentFiles, GapsAndMissingFilesAreSkippedAndRenumberedOnSave) {
  kit_test::WriteFile(ini, "[MRUFiles]\r\nMRU1=\r\nMRU2=" + F("b.sim") + "\r\nMRU3=" + F("gone.sim") +
                               "\r\nMRU4=" + F("a.sim") + "\r\n");
  TMRUItems m;
  // The limit also bounds the keys that are read: with the usual 3, MRU4 would never be looked at.
  Setup(m, 4);
  m.LoadFromFile();
  EXPECT_EQ(m.GetFullName(0), F("b.sim"));
  EXPECT_EQ(m.GetFullName(1), F("a.sim"));
  EXPECT_EQ(m.GetFullName(2), "");
  EXPECT_FALSE(m.Entry(2).FMenuItem->Visible);
  m.SaveToFile();
  // The save closes the gaps: MRU2 and MRU4 come back as MRU1 and MRU2, and gone.sim is dropped.
  EXPECT_EQ(kit_test::ReadFile(ini), "[MRUFiles]\r\nMRU1=" + F("b.sim") + "\r\nMRU2=" + F("a.sim") + "\r\n\r\n");
}

TEST_F(RecentFiles, OldIniIsReadUntilTheFirstSave) {
  kit_test::WriteFile(old_ini, "[MRUFiles]\r\nMRU1=" + F("a.sim") + "\r\n");
  TMRUItems m;
  Setup(m);
  m.LoadFromFile();
  EXPECT_EQ(m.GetFullName(0), F("a.sim"));
  // Add reloads first, here still from the old file, and saves to the new one; that is how a.sim
  // is carried over.
  m.Add(F("c.sim"));
  EXPECT_EQ(kit_test::ReadFile(ini), "[MRUFiles]\r\nMRU1=" + F("c.sim") + "\r\nMRU2=" + F("a.sim") + "\r\n\r\n");
  EXPECT_EQ(kit_test::ReadFile(old_ini), "[MRUFiles]\r\nMRU1=" + F("a.sim") + "\r\n");
}

TEST_F(RecentFiles, CaptionsNumberTheFirstTenAndDropALeadingAmpersandWord) {
  // The ampersand and the space sit inside the path, which itself starts with a slash, so removing
  // a number must not touch them.
  std::string amp = t.str("&x y.sim");
  kit_test::WriteFile(amp, "x");
  std::string ini_text = "[MRUFiles]\r\n";
  for (int i = 1; i <= 12; ++i) {
    std::string f = t.str("f" + std::to_string(i));
    kit_test::WriteFile(f, "x");
    // The first name is the one with the ampersand; f1 is created but not listed.
    ini_text += "MRU" + std::to_string(i) + "=" + (i == 1 ? amp : f) + "\r\n";
  }
  kit_test::WriteFile(ini, ini_text);
  TMRUItems m;
  // No click handler is given, and the limit of 12 leaves two entries beyond the numbered ten.
  m.SetUp(&menu, sep, 12, nullptr, ini, old_ini, "MRUFiles");
  m.LoadFromFile();
  EXPECT_EQ(m.Entry(9).FMenuItem->Caption.substr(0, 3), "&9 ");
  EXPECT_EQ(m.Entry(10).FMenuItem->Caption[0], '/');  // the name alone
  EXPECT_EQ(m.Entry(0).FMenuItem->Hint, amp);
  EXPECT_EQ(m.Entry(0).FMenuItem->Caption.substr(0, 3), "&0 ");
  // Indexes outside the list are harmless: reading gives an empty text and writing does nothing.
  EXPECT_EQ(m.GetData(-1), "");
  m.SetData(99, "ignored");
}

}  // namespace
