/*
 * Tests the settings-backed environment values, file associations, Help menu and sayings store
 * against files in a temporary folder. The fixture points global hooks and store paths at that
 * folder and resets them afterwards. Dialogs are driven through the seam: a test queues an answer,
 * makes the call that opens the dialog, then reads what was shown.
 */
#include <filesystem>
#include <fstream>

#include "gui/forms/kit_test_support.h"
#include "gui/forms/kxmanual.h"
#include "gui/forms/quots.h"
#include "gui/forms/regenv.h"

namespace fs = std::filesystem;

namespace {

class HelpAndRegistry : public kit_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    // Both stores are redirected so that the tests never write to the real settings.
    plat::settings::set_store_file(plat::settings::hive::current_user, t.str("user.conf"));
    plat::settings::set_store_file(plat::settings::hive::local_machine, t.str("machine.conf"));
    // The table covers a comment line, a run of several tabs, a type with two extensions and a
    // type for which the stub below knows no application.
    kit_test::WriteFile(t.str("mime.types"), "# table\napplication/pdf\t\t\t\tpdf\ntext/plain\ttxt text\nx/empty-app\tzzz\n");
    extassoc::MimeTypesFile = t.str("mime.types");
    extassoc::DefaultApp = [](const std::string& m) { return m == "x/empty-app" ? std::string() : "viewer.desktop"; };
  }
  void TearDown() override {
    // These are globals that outlive the fixture, so each is reset before the next test can see a
    // path into this folder.
    plat::settings::set_store_file(plat::settings::hive::current_user, "");
    plat::settings::set_store_file(plat::settings::hive::local_machine, "");
    extassoc::MimeTypesFile.clear();
    extassoc::DefaultApp = nullptr;
    unsetenv("KXDIR");
    KitTest::TearDown();
  }
  kit_test::TempDir t;
};

TEST_F(HelpAndRegistry, EnvironmentValuesAndWriteProbe) {
  // The value starts as "x" to show that a missing key succeeds and still overwrites it with an
  // empty string.
  std::string v = "x", err;
  EXPECT_TRUE(regenv::GetUserRegEnvKey("KXTEMP", v, err));
  EXPECT_EQ(v, "");
  EXPECT_TRUE(regenv::SetUserRegEnvKey("KXTEMP", "%HOME%/kx", err));
  EXPECT_TRUE(regenv::SetUserRegEnvKey("KXKEEP", "/k", err));
  // Text with a %NAME% reference is stored as an expandable string, plain text as an ordinary one.
  EXPECT_EQ(plat::settings::read_value(plat::settings::hive::current_user, regenv::kUserEnvKey, "KXTEMP")->type,
            plat::settings::kExpandString);
  EXPECT_EQ(plat::settings::read_value(plat::settings::hive::current_user, regenv::kUserEnvKey, "KXKEEP")->type,
            plat::settings::kString);
  EXPECT_TRUE(regenv::GetRegEnv(0, "KXKEEP", v, err));
  EXPECT_EQ(v, "/k");
  // Scope 1 does not see the value just written for the user, and its absence is no error.
  EXPECT_TRUE(regenv::GetRegEnv(1, "KXKEEP", v, err));
  EXPECT_EQ(v, "");
  EXPECT_TRUE(regenv::CanWriteRegKey(plat::settings::hive::current_user));
  // The write probe must leave no test value behind.
  EXPECT_FALSE(plat::settings::read_value(plat::settings::hive::current_user, "SoftWare\\TestRegAccess", "Test"));
  std::int32_t n = 5;
  EXPECT_TRUE(regenv::GetRegKeyInt(plat::settings::hive::current_user, "Software\\Policies", "DisableCMD", n, err));
  EXPECT_EQ(n, 0);
}

TEST_F(HelpAndRegistry, ExtensionAssociations) {
  std::string type, desc, cmd, report;
  // The lookup ignores letter case, but the report quotes the extension as it was asked for.
  EXPECT_TRUE(extassoc::IsExtRegistered(".PDF", type, desc, cmd, report));
  EXPECT_EQ(report, "For \".PDF\" filetype is \"application/pdf\"\r\nDescription is \"application/pdf\"\r\n"
                    "\\shell\\open\\command was \"viewer.desktop\"");
  EXPECT_EQ(extassoc::IsExtRegistered3(".txt"), "viewer.desktop");
  EXPECT_FALSE(extassoc::IsExtRegistered(".har", type, desc, cmd, report));
  EXPECT_EQ(report, "No file type registered for extension \".har\"");
  // Unlike ".har", this extension has a type and fails only at the later step, where no
  // application is found for it.
  EXPECT_FALSE(extassoc::IsExtRegistered(".zzz", type, desc, cmd, report));
  EXPECT_TRUE(report.ends_with("could not locate key \"x/empty-app\\shell\\open\\command\""));
}

TEST_F(HelpAndRegistry, HelpMenuEntriesWithAndWithoutTheProductFolder) {
  auto menu = std::make_unique<wnd::TMenuItem>();
  auto* about = new wnd::TMenuItem;
  about->Caption = "&About";
  menu->Add(about);
  // KXDIR is not set by this test yet, so no manual entry appears. The new entries go in front of
  // the existing one, which is renamed.
  kxmanual::AddHelpMenuItems(menu.get(), 0, nullptr, true);
  std::vector<std::string> caps;
  for (int i = 0; i < menu->Count(); ++i) caps.push_back(menu->Item(i)->Caption);
  EXPECT_EQ(caps, (std::vector<std::string>{"KESTRAN Web pages", "Join/leave KESTRAN mailing list", "Cite KESTRAN",
                                            "&About/Diagnostics"}));
  fs::create_directories(t.str("kx"));
  // Only documents 3 and 7 exist, so the checks below also cover the gaps in the numbering.
  for (const char* f : {"kxmanual.htm", "KXD3.pdf", "KXD7.pdf"}) kit_test::WriteFile(t.str("kx/") + f, "x");
  setenv("KXDIR", t.str("kx").c_str(), 1);
  auto menu2 = std::make_unique<wnd::TMenuItem>();
  auto* other = new wnd::TMenuItem;
  other->Caption = "Diagnostics";
  menu2->Add(other);
  kxmanual::AddHelpMenuItems(menu2.get(), 0, nullptr, false);
  // The manual entry joins the three others and "Diagnostics". The assertion stops the test before
  // the indexes below could run past the end.
  ASSERT_EQ(menu2->Count(), 5);
  EXPECT_EQ(menu2->Item(0)->Caption, "KESTRAN Manual");
  EXPECT_EQ(menu2->Item(4)->Caption, "Diagnostics");  // no "About": unchanged
  wnd::TMenuItem* manual = menu2->Item(0);
  ASSERT_EQ(manual->Count(), 2);
  EXPECT_EQ(manual->Item(0)->Caption, "HTML version");
  EXPECT_EQ(manual->Item(1)->Caption, "Older KESTRAN PDF manuals");
  manual->Item(0)->Click();
  EXPECT_EQ(opened, (std::vector<std::string>{t.str("kx/kxmanual.htm")}));
  // Answers are queued before the click because the dialog opens inside that call.
  seam->Answer(wnd::mrOk);
  menu2->Item(2)->Click();  // mailing list: message, then the page
  EXPECT_EQ(opened.back(), kxmanual::kMailListPage);
  EXPECT_EQ(kxmanual::ExistingKXdocs(t.str("kx")), (std::vector<int>{3, 7}));
  // The callback inspects the form while it is open; setting ModalResult then closes it.
  seam->Answer(wnd::DialogAnswer{0, "", "", true, [](wnd::TForm& f) {
                                   EXPECT_NE(f.FindControl("KXD3"), nullptr);
                                   EXPECT_NE(f.FindControl("KXD7"), nullptr);
                                   EXPECT_EQ(f.FindControl("KXD1"), nullptr);
                                   EXPECT_EQ(f.FindControl("KXD7")->Caption().substr(0, 9), "KXD-7:  I");
                                   f.ModalResult = wnd::mrOk;
                                 }});
  manual->Item(1)->Click();
  EXPECT_EQ(seam->Shown().back().Kind, "documents");
  // With no application for PDF files, the request ends in a message instead of the document list.
  extassoc::DefaultApp = [](const std::string&) { return std::string(); };
  seam->Answer(wnd::mrOk);
  kxmanual::ListKXdocs(nullptr);
  EXPECT_EQ(seam->Shown().back().Text, "No application is registered to read PDF files:\r\nprobably no PDF reader is installed.");
  seam->Answer(wnd::mrOk);
  kxmanual::ShowKestranManual(0, "nothere.pdf");
  EXPECT_EQ(seam->Shown().back().Text, "Could not locate file: nothere.pdf");
}

TEST_F(HelpAndRegistry, SayingsStoreAndSearch) {
  std::string plain = "Keep It Simple 42";
  std::string stored = plain;
  // Works in place, so the plain text is kept in a second string for the comparison.
  quots::ncrypt(stored);
  EXPECT_NE(stored, plain);
  {
    // Binary mode keeps the "\r\n" written below exactly as it is on every platform.
    std::ofstream f(t.str("quots.mix"), std::ios::binary);
    for (int i = 0; i < 8000; ++i) {
      std::string l = (i % 50 == 0 ? "Common saying " : "Other line ") + std::to_string(i);
      quots::ncrypt(l);
      f << l << "\r\n";
    }
  }
  std::string err;
  ASSERT_TRUE(quots::LoadAllQuotes(t.str("quots.mix"), err));
  // The file has 8000 lines, so this checks that loading stops at 7000.
  EXPECT_EQ(quots::Store.size(), 7000u);
  EXPECT_EQ(quots::Store[50], "Common saying 50");
  quots::TQuotSeekForm f;
  struct Case {
    std::string text;
    std::size_t lines;
    // A match takes two lines and a closing count takes one. The store holds 140 "Common" sayings,
    // 0 to 6950 in steps of 50, but the search stops at 100, giving 201 lines. Upper case still
    // matches, and blank text gives no lines at all, not even a count.
    std::string last;
  } cases[] = {{"   ", 0, ""}, {"COMMON", 2 * 100 + 1, "100  matches found"}, {"saying 6950", 2 * 1 + 1, "1 match found"},
               {"xyz", 1, "No match found"}};
  for (const Case& c : cases) {
    f.Edit1->SetText(c.text);
    f.SeekBtnClick();
    std::vector<std::string> lines = f.Memo1->Lines();
    EXPECT_EQ(lines.size(), c.lines) << c.text;
    // The blank search leaves the list empty, and back() on an empty vector is undefined.
    if (!lines.empty()) {
      EXPECT_EQ(lines.back(), c.last);
    }
  }
  EXPECT_EQ(f.Edit1->Text(), "xyz");
  EXPECT_FALSE(quots::LoadAllQuotes(t.str("none.mix"), err));
  EXPECT_TRUE(err.ends_with("[LoadAllQuotes]"));
  std::string q = quots::ShortRandQuote();
  EXPECT_FALSE(q.empty());
  EXPECT_EQ(q.find("~~"), std::string::npos);
  seam->Answer(wnd::DialogAnswer{0, "", "", true, [](wnd::TForm& g) {
                                   EXPECT_EQ(static_cast<quots::TQuotSeekForm&>(g).Label1->Caption(),
                                             "Search through 7000 quotes for text you type below:");
                                   g.ModalResult = wnd::mrClose;
                                 }});
  quots::ShowWisdom(t.str(), nullptr);
  // Closing the window empties the store, so a later search needs a new load.
  EXPECT_TRUE(quots::Store.empty());
  quots::ShowWisdom(t.str("nowhere"), nullptr);  // no store: nothing shown
  // The count spans the whole test, so the failed load above opened no dialog either.
  EXPECT_EQ(seam->Shown().size(), 1u);
}

}  // namespace
