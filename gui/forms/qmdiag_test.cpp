/*
 * Checks the text of the diagnostics report, its helper functions, its window and the about box
 * against a small installation built in a temporary folder. The fixture points the environment and
 * the settings stores there and puts a stub in the translator's place, which tests steer through
 * the KX_STUB variables. Report tests search the text that GetDiagString returns. Window tests
 * queue an answer with a callback before they open the window, because the call that shows it
 * returns only once the window is closed.
 */
#include "gui/forms/qmdiag.h"

#include <algorithm>
#include <filesystem>

#include "gui/forms/exesig.h"
#include "gui/forms/formfont.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/kit_test_support.h"
#include "gui/forms/qmabout.h"
#include "gui/forms/sysprobes.h"
#include "gui/forms/workarea.h"
#include "gui/support/kxutil.h"
#include "platform/settings_store/settings_store.h"

namespace fs = std::filesystem;

namespace {

class Diagnostics : public kit_test::KitTest {
 protected:
  // The folders are made before the stub is copied, since copy_file does not create the target's
  // folder. KXDIR then leads the code to the stub, and the constant in the Frequency hook keeps
  // the report independent of the machine's own value.
  void SetUp() override {
    KitTest::SetUp();
    setenv("COMSPEC", KX_CMDPROC, 1);
    fs::create_directories(t.str("kx"));
    fs::create_directories(t.str("tmp"));
    fs::copy_file(KX_STUB_NIMRO, t.str("kx/nimro"));
    setenv("KXDIR", t.str("kx").c_str(), 1);
    setenv("KXTEMP", t.str("tmp").c_str(), 1);
    plat::settings::set_store_file(plat::settings::hive::current_user, t.str("user.conf"));
    plat::settings::set_store_file(plat::settings::hive::local_machine, t.str("machine.conf"));
    sysinfo::Frequency = [] { return 1.0e9; };
  }
  // The KX_STUB variables are set by single tests but removed here, so a delay or release cannot
  // leak into the next test even when one stops at a failed ASSERT. The 10 rounds repeat the
  // header's initial value.
  void TearDown() override {
    for (const char* v : {"KXDIR", "KXTEMP", "KX_STUB_RELEASE", "KX_STUB_DELAY_MS"}) unsetenv(v);
    plat::settings::set_store_file(plat::settings::hive::current_user, "");
    plat::settings::set_store_file(plat::settings::hive::local_machine, "");
    sysinfo::Frequency = nullptr;
    qmdiag::NimroWaitRounds = 10;
    KitTest::TearDown();
  }
  // Splits at CR LF only; a lone line feed stays inside its line. The rest after the last break is
  // pushed as well, so "a\r\n" gives "a" and an empty line, and an empty text gives one empty
  // line.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> r;
    std::size_t s = 0;
    for (std::size_t e; (e = text.find("\r\n", s)) != std::string::npos; s = e + 2) r.push_back(text.substr(s, e - s));
    r.push_back(text.substr(s));
    return r;
  }
  kit_test::TempDir t;
};

TEST_F(Diagnostics, ReportSectionsAndTheTranslatorsReport) {
  setenv("KX_STUB_RELEASE", "1.1-002>", 1);
  // The report waits a second for the translator, which on a loaded
  // machine may take longer than that just to start: here it has a minute.
  qmdiag::NimroWaitRounds = 600;
  // One slash and 40 letters make 41 characters, which brings the warning; the second report
  // further down uses 40 characters and must not have it.
  std::string temp41 = "/" + std::string(40, 'a');
  std::string r = qmdiag::GetDiagString(1.5f, "Dravolin", temp41, t.str("keep"), "", false);
  std::vector<std::string> lines = Lines(r);
  // A head is cut at its colon, so "SECTION 1: ..." becomes "SECTION 1". The first and last number
  // show that the numbering begins at 1 and has no gap at its end.
  std::vector<std::string> heads;
  for (const std::string& l : lines)
    if (l.rfind("SECTION ", 0) == 0) heads.push_back(l.substr(0, l.find(':')));
  ASSERT_EQ(heads.size(), 15u);
  EXPECT_EQ(heads.front(), "SECTION 1");
  EXPECT_EQ(heads.back(), "SECTION 15");
  auto has = [&](const std::string& s) { return r.find(s) != std::string::npos; };
  EXPECT_TRUE(has("\r\nProgram: Dravolin\r\nVersion 1.50,  18/Feb/2020\r\n"));
  EXPECT_TRUE(has("**** WARNING **** Temp Dir is rather long"));
  EXPECT_TRUE(has("Running batch file from temp dir:OK"));
  EXPECT_TRUE(has("No INI file"));
  EXPECT_TRUE(has("KXRegKey setting for \"UseSparse\""));
  EXPECT_TRUE(has("SECTION 15: Contents of RPT file from NIMRO: " + workarea::KitTempDir() + "/nimro.rpt\r\n"
                  "Translator report\r\n[result]\r\nRelease = 1.1-002>\r\nProgram version = e"));
  EXPECT_FALSE(has("End of report"));  // the last two lines are left out
  // What the report needs while it is built, the translator's file and the shared list, must be
  // gone once the text is returned.
  EXPECT_FALSE(fs::exists(workarea::KitTempDir() + "/nimro.rpt"));
  EXPECT_TRUE(qmdiag::DiagList.empty());
  std::string r40 = qmdiag::GetDiagString(1.5f, "Dravolin", "/" + std::string(39, 'a'), "", "", false);
  EXPECT_EQ(r40.find("rather long"), std::string::npos);
}

// The report names the help pages the program shows and, when batch files
// cannot run, the command processor that is missing.
TEST_F(Diagnostics, ReportNamesTheHelpPagesAndAMissingCommandProcessor) {
  // Neither folder exists yet, so the line names the file and both folders in the order given.
  // Once index.md is written to the second folder, the same line gives that full path instead.
  kxhelp::HelpFoldersOverride = {t.str("help"), t.str("share/help")};
  std::string r = qmdiag::GetDiagString(1.0f, "Dravolin", t.str("tmp"), "", "", false);
  EXPECT_NE(r.find("\r\nHelp File: index.md [not found] in " + t.str("help") + ", " + t.str("share/help") + "\r\n"),
            std::string::npos)
      << r;
  kit_test::WriteFile(t.str("share/help/index.md"), "# Contents\n");
  // Folder prog holds no kxcmd, so the call fails, and the report then says COMSPEC is not set
  // although SetUp had set it. The message lists the two places: the program's own folder and a
  // kxcmd folder beside it.
  ASSERT_FALSE(kxutil::SetCommandProcessor(t.str("prog")));
  r = qmdiag::GetDiagString(1.0f, "Dravolin", t.str("tmp"), "", "", false);
  kxhelp::HelpFoldersOverride.clear();
  EXPECT_NE(r.find("\r\nHelp File: " + t.str("share/help/index.md") + " [exists]\r\n"), std::string::npos) << r;
  EXPECT_NE(r.find("\r\nRunning batch file from temp dir:ERROR: Failed to run batch test file " +
                   t.str("tmp/kxbattst.bat") + ". Code:0\r\nNo command processor (COMSPEC is not set) to run " +
                   "the batch file.\r\nThe command processor kxcmd, which runs batch files, is missing: there " +
                   "is no\r\n  " + t.str("prog/kxcmd") + "\r\n  " + t.str("kxcmd/kxcmd") + "\r\n"),
            std::string::npos)
      << r;
}

// The window's check box shows its whole caption, level with the buttons,
// at the usual font and at a large one.
TEST_F(Diagnostics, TheCheckBoxCaptionIsNotCutOff) {
  for (int item : {19, 32}) {
    SCOPED_TRACE(item);
    // The font table is filled from the menu item height, so it must be cleared after the hook
    // changes; otherwise the second round would still measure with the font of the first.
    formfont::MenuItemHeightSource = [item](int) { return item; };
    formfont::KXDefFontInfo.Clear();
    seam->Answer(wnd::DialogAnswer{wnd::mrOk, "", "", true, [](wnd::TForm& f) {
                                     auto& d = static_cast<qmdiag::TqmDiagForm&>(f);
                                     const wnd::TCheckBox& c = *d.chkExtDiagLog;
                                     EXPECT_EQ(c.Caption(), "Extended Diagnostics Logging");
                                     EXPECT_GE(c.Width(), c.NeededWidth());
                                     EXPECT_GE(c.Height(), c.NeededHeight());
                                     EXPECT_LE(c.Left() + c.Width(), d.ClientWidth());
                                     EXPECT_GE(c.Left(), d.SaveBtn->Left() + d.SaveBtn->Width());
                                     // Compares doubled centre positions to stay in whole numbers:
                                     // top 10 with height 17 and top 5 with height 27 both give
                                     // 37. A difference of 1 is half a pixel, unavoidable when one
                                     // height is odd and the other even.
                                     EXPECT_LE(std::abs(2 * c.Top() + c.Height() - 2 * d.OKButton->Top() -
                                                        d.OKButton->Height()),
                                               1);
                                   }});
    qmdiag::SHowqmDiagForm(1.0f, "Dravolin", t.str("tmp"), "", "", false);
  }
  formfont::MenuItemHeightSource = nullptr;
  formfont::KXDefFontInfo.Clear();
}

TEST_F(Diagnostics, ASlowTranslatorLeavesOnlyTheSectionHead) {
  // The stub needs 3000 ms while two rounds of 100 ms allow only 200, so the report has to end
  // right after the path in the last section's head, with no error text.
  setenv("KX_STUB_DELAY_MS", "3000", 1);
  qmdiag::NimroWaitRounds = 2;
  std::string r = qmdiag::GetDiagString(1.0f, "Dravolin", t.str("tmp"), "", t.str("none.ini"), false);
  EXPECT_TRUE(r.ends_with("/nimro.rpt"));
  // A name that leads to no file is reported with the name; an empty name gives "No INI file", as
  // the first test shows.
  EXPECT_NE(r.find("Cannot find INI file: " + t.str("none.ini")), std::string::npos);
  unsetenv("KXDIR");
  r = qmdiag::GetDiagString(1.0f, "Dravolin", t.str("tmp"), "", "", false);
  EXPECT_TRUE(r.ends_with("Error making NIMRO RPT file:\r\nCannot locate KESTRAN folder"));
}

TEST_F(Diagnostics, Helpers) {
  EXPECT_EQ(qmdiag::SplitPath("/a;/b", "    "), "    /a;\r\n    /b");
  EXPECT_EQ(qmdiag::SplitPath("/a:/b", "  "), "  /a:\r\n  /b");
  // A secret word counts anywhere in the name: PWD hides OLDPWD and AUTH hides SSH_AUTH_SOCK. The
  // whole value becomes three stars, whatever its length.
  struct Env {
    const char* in;
    const char* out;
  } envs[] = {{"DB_PASSWORD=x", "DB_PASSWORD=***"}, {"API_TOKEN=abc", "API_TOKEN=***"}, {"HOME=/root", "HOME=/root"},
              {"OLDPWD=/x", "OLDPWD=***"},          {"SSH_AUTH_SOCK=/s", "SSH_AUTH_SOCK=***"}};
  for (const Env& e : envs) EXPECT_EQ(qmdiag::MaskedEnvironmentEntry(e.in), e.out);
  std::vector<std::string> list;
  fs::create_directories(t.str("d/sub"));
  kit_test::WriteFile(t.str("d/f.txt"), "abc");
  qmdiag::ListFilesInDir(t.str("d"), list, false);
  // ASSERT, because the next check reads index 2. That entry shows 3, the size of "abc", between
  // tabs before the name.
  ASSERT_EQ(list.size(), 4u);  // ".", "..", "f.txt", "sub"
  EXPECT_TRUE(list[2].ends_with("\t3              \tf.txt"));
  // Two product programs of different record framing give one warning.
  kit_test::WriteFile(t.str("kx/falvor"), "Intel(R)");
  kit_test::WriteFile(t.str("kx/nimro2"), "x");
  fs::remove(t.str("kx/nimro"));
  kit_test::WriteFile(t.str("kx/nimro"), "LAHEY COMPUTER SYSTEMS INC.");
  std::string f = qmdiag::KestranFlavour();
  EXPECT_EQ(f.rfind("KESTRAN directory is " + t.str("kx") + "\r\nNIMRO is ", 0), 0u);
  EXPECT_NE(f.find("\r\n" + t.str("kx/morfexa") + " does not exist !"), std::string::npos);
  EXPECT_TRUE(f.ends_with("\r\n**** WARNING **** NIMRO and FALVOR have different Lahey/Fujitsu flavours"));
  kit_test::WriteFile(t.str("kx/comp.txt"), "l1\n\n  l3  \nl4\nl5\nl6\nl7\nl8\n");
  // Of the seven lines read, the second is empty and is left out, so six appear; l3 loses its
  // blanks and l8 lies beyond the limit.
  EXPECT_EQ(qmdiag::getcomptxt(), "First 7 lines of " + t.str("kx/comp.txt") + ":\r\nl1\r\nl3\r\nl4\r\nl5\r\nl6\r\nl7");  // the empty line counts
  kit_test::WriteFile(t.str("kx/modules/LF95.fig"), "# c\n-a\n\n -b \n");
  // The "# c" line and the empty line are skipped, and the trimmed options are joined by one blank
  // on the line of their file.
  EXPECT_EQ(qmdiag::getcompopts(t.str("kx")), "FIG file contents:\r\n" + t.str("kx/modules/LF95.fig") + ": -a -b");
  EXPECT_TRUE(qmdiag::RegistryReport().rfind("\r\nRegistry Key: HKEY_CURRENT_USER", 0) == 0);
}

TEST_F(Diagnostics, AboutBoxShowsTheReleaseAndCopiesItsText) {
  setenv("KX_STUB_RELEASE", "1.1-002>", 1);
  EXPECT_EQ(qmabout::getKXdetails(), "KESTRAN folder: " + t.str("kx") +
                                         "\r\nExecutable-Image Version of KESTRAN\r\nKESTRAN Release: 11.1-002");
  seam->Answer(wnd::DialogAnswer{0, "", "", true, [](wnd::TForm& f) {
                                   auto& a = static_cast<qmabout::TqmAboutBox&>(f);
                                   EXPECT_FALSE(a.HelpBtn->Visible());
                                   EXPECT_EQ(a.Caption(), " About Dravolin");
                                   EXPECT_EQ(a.Label2->Caption(), "the KESTRAN developers");
                                   // The authors' line reads as a link: navy, underlined.
                                   EXPECT_EQ(a.Label2->TextColour(), 0x000080u);
                                   EXPECT_TRUE(a.Label2->Font().Underline);
                                   EXPECT_FALSE(a.Label1->Font().Underline);
                                   a.FormKeyUp('c', true);
                                   EXPECT_EQ(wnd::ClipboardText(), a.GetDialogAsString());
                                   // The first click moves Label1 down by 48 pixels and the second
                                   // brings it back to 6, so the click works as a switch.
                                   a.Label1Click();
                                   EXPECT_EQ(a.Label1->Top(), 6 + 48);
                                   a.Label1Click();
                                   EXPECT_EQ(a.Label1->Top(), 6);
                                   // Code 27 is Escape; the callback ends the box with it, as the
                                   // queued answer carries only the result 0.
                                   a.FormKeyPress(27);
                                 }});
  qmabout::SHowQMAboutBox(1.25f, "Dravolin", t.str("tmp"), t.str("keep"), "", nullptr, 0, true);
  EXPECT_EQ(seam->Shown().back().Text.substr(seam->Shown().back().Text.size() - 25), "KESTRAN Release: 11.1-002");
  EXPECT_NE(wnd::ClipboardText().find("Version 1.25,  18/Feb/2020"), std::string::npos);
  unsetenv("KXDIR");
  EXPECT_EQ(qmabout::getKXdetails(), "Cannot locate KESTRAN folder");
}

// The file line with a program path wider than the screen: the box stays
// within the screen; a path of many folders wraps at its slashes, whole; a
// folder name wider than a line (nothing to wrap at) is drawn shortened in
// its middle, the whole line in the hint. An ordinary path is drawn whole
// on one line. Nothing cut or covered.
TEST_F(Diagnostics, AboutBoxShowsALongProgramPathWholeOrShortenedNotCut) {
  std::string many = "/opt";
  // One folder for each 40 pixels of screen width: a width of 1920 gives 48 folders of at least 10
  // characters, so over 480 characters before the program name.
  for (int i = 0; i < wnd::ScreenWidth() / 40; ++i) many += "/kestran_" + std::to_string(i);
  const std::string wide = "/opt/" + std::string(wnd::ScreenWidth() / 2, 'p') + "/dravolin";
  for (const std::string& path : {std::string("/usr/local/bin/dravolin"), many + "/dravolin", wide}) {
    SCOPED_TRACE(path.size());
    qmabout::TqmAboutBox a;
    const std::string line = "File: " + path + "   Build: 64-bit Release  double precision";
    a.Label4->SetCaption(line);
    // The layout is computed from the caption, so the new text must be set before this call.
    a.LayOutLines();
    EXPECT_LE(a.Width(), wnd::ScreenWidth());
    EXPECT_LE(a.Label4->Left() + a.Label4->Width(), a.Panel2->ClientWidth());
    std::string faults;
    for (const std::string& f : wnd::LayoutFaults(a)) faults += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults;
    EXPECT_EQ(a.Label4->Caption(), line);
    if (path == wide) {
      EXPECT_NE(a.Label4->ShownCaption().find("\u2026"), std::string::npos);
      EXPECT_EQ(a.Label4->Hint(), line);
    } else {
      EXPECT_EQ(a.Label4->ShownCaption(), line);
      EXPECT_EQ(a.Label4->Hint(), "");
    }
    // Only the first path, with 23 characters, comes under this check. Less than two text heights
    // means one line.
    if (path.size() < 30) {
      EXPECT_LT(a.Label4->Height(), 2 * wnd::TextHeight(a.Label4->Font()));
    }
  }
}

TEST_F(Diagnostics, AboutBoxShowsTheProgramsIconAndAClickOnItRunsTheHandler) {
  wnd::TBitmap icon(16, 16);
  // One colour throughout, so scaling cannot change a pixel's value; the point (20, 20) lies
  // outside the 16 by 16 original and proves the enlargement.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) icon.SetPixel(x, y, 0xFFFF0000u);
  wnd::SetApplicationIcon(icon);
  int clicks = 0;
  seam->Answer(wnd::DialogAnswer{wnd::mrOk, "", "", true, [&](wnd::TForm& f) {
                                   auto& a = static_cast<qmabout::TqmAboutBox&>(f);
                                   const wnd::TBitmap& shown = a.ProgramIcon->Picture();
                                   EXPECT_EQ(shown.Width(), 32);
                                   EXPECT_EQ(shown.Pixel(20, 20), 0xFFFF0000u);
                                   // A click must not close the box: the second one has to reach
                                   // the handler too, and the counter ends at 2.
                                   a.ProgramIcon->Click();
                                   a.ProgramIcon->Click();
                                 }});
  qmabout::SHowQMAboutBox(1.25f, "Dravolin", t.str("tmp"), t.str("keep"), "", [&] { ++clicks; }, 0, true);
  wnd::SetApplicationIcon(wnd::TBitmap());
  EXPECT_EQ(clicks, 2);
}

}  // namespace
