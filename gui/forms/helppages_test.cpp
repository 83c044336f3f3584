// The help pages: every help context the program asks for has its page,
// the pages that ship are all reached and link only to pages that ship, a
// page is shown in the help window, and a page that cannot be found is
// reported with what was looked for.
#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>

#include "gui/forms/kit_test_support.h"
#include "gui/forms/kxhelp.h"

namespace fs = std::filesystem;

namespace {

class HelpPages : public kit_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    kxhelp::Opener = nullptr;
  }
  void TearDown() override {
    kxhelp::HelpFoldersOverride.clear();
    KitTest::TearDown();
  }
};

TEST_F(HelpPages, EveryContextHasAShippedPageAndEveryPageIsReached) {
  const fs::path shipped = KX_HELP_SOURCE;
  std::set<std::string> reached;
  // The contexts of the window pages, the menus and the dialogs, and of the
  // messages with a Help button: the fatal error's, the model's, the
  // command prompt's, the help menu's, a restored archive's, the clean-up's.
  for (int c : {599, 5432, 7006, 7007, 7009, 7012, 7015, 7021, 7022, 7037, 7038, 7041, 7042, 7083, 7084, 7085, 7088,
                7115, 7135, 7136, 7137, 7153, 7185, 102, 700, 993, 6803, 6804, 7036, 7045, 7059, 7129, 637215})
    EXPECT_NE(kxhelp::HelpPageOf(c).File, nullptr) << c;
  // Each dialog's page is the one that says what its choices do: the parts
  // of a sim details file to load and the clean-up on the File menu's, the
  // SEQ file on the Tasks menu's, a simulation's description on its own.
  EXPECT_STREQ(kxhelp::HelpPageOf(7030).File, "file-menu.md");
  EXPECT_STREQ(kxhelp::HelpPageOf(637215).File, "file-menu.md");
  EXPECT_STREQ(kxhelp::HelpPageOf(7181).File, "tasks-menu.md");
  EXPECT_STREQ(kxhelp::HelpPageOf(7129).File, "sim-description.md");
  // The boxes about the temporary folder open the page on it; the closure
  // check's answers and the questions about SOL files for shocks (among them
  // the one before a run) the page on checking closures and shocks.
  const struct {
    int context;
    const char* file;
    const char* section;
  } boxes[] = {{7079, "options-menu.md", "The temporary folder"},
               {7019, "closure-checks.md", ""},
               {7095, "closure-checks.md", "SOL files for shocks"}};
  for (const auto& b : boxes) {
    EXPECT_STREQ(kxhelp::HelpPageOf(b.context).File, b.file) << b.context;
    EXPECT_EQ(kxhelp::HelpSectionOf(b.context), b.section) << b.context;
  }
  const std::vector<int> known = kxhelp::KnownHelpContexts();
  EXPECT_TRUE(std::is_sorted(known.begin(), known.end()));
  for (int c : known) {
    const kxhelp::THelpPage p = kxhelp::HelpPageOf(c);
    ASSERT_NE(p.File, nullptr) << c;
    EXPECT_TRUE(fs::is_regular_file(shipped / p.File)) << c << ": " << p.File;
    reached.insert(p.File);
  }
  // A dialog's section is a heading of its page.
  for (int c : known) {
    const std::string heading = kxhelp::HelpSectionOf(c);
    if (heading.empty()) continue;
    const std::string text = kit_test::ReadFile((shipped / kxhelp::HelpPageOf(c).File).string());
    EXPECT_NE(text.find("\n## " + heading + "\n"), std::string::npos) << c << ": " << heading;
  }
  EXPECT_EQ(kxhelp::HelpSectionOf(7181), "SEQ File to Create");
  EXPECT_EQ(kxhelp::HelpSectionOf(7037), "");
  EXPECT_EQ(kxhelp::HelpPageOf(1).File, nullptr);
  EXPECT_EQ(kxhelp::HelpPageOf(7186).File, nullptr);
  // Every page ships reached from a context or from a link of the contents,
  // and its links name pages beside it.
  const std::regex link(R"(\]\(([^)#:]+\.md)\))");
  std::set<std::string> linked;
  for (const auto& e : fs::directory_iterator(shipped)) {
    const std::string text = kit_test::ReadFile(e.path().string());
    for (std::sregex_iterator m(text.begin(), text.end(), link), end; m != end; ++m) {
      const std::string target = (*m)[1];
      linked.insert(target);
      const bool beside = fs::is_regular_file(shipped / target) || target == "dynamic-job.md" || target == "voskuv7-dv-job.md" ||
                          target == "example.md" || target == "class-or-group.md";
      EXPECT_TRUE(beside) << e.path().filename() << " links to " << target;
    }
  }
  for (const auto& e : fs::directory_iterator(shipped)) {
    const std::string name = e.path().filename().string();
    EXPECT_TRUE(reached.count(name) || linked.count(name)) << name << " is reached by nothing";
  }
}

TEST_F(HelpPages, APageShowsInTheHelpWindowAndAMissingOneIsReported) {
  kit_test::TempDir t;
  kit_test::WriteFile(t.str("help/calculator.md"), "# Calculator\n\nText.\n");
  kxhelp::HelpFoldersOverride = {t.str("help"), t.str("share/help")};
  EXPECT_EQ(kxhelp::HelpTarget(7185), t.str("help/calculator.md") + "#ctx7185");
  kxhelp::ShowHelpContext(7185);
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_EQ(Dialog(0).Kind, "help");
  EXPECT_EQ(Dialog(0).Caption, wnd::ApplicationTitle() + " Help: Percentage-change calculator");
  EXPECT_EQ(Dialog(0).Text, t.str("help/calculator.md"));

  // A page that is not there, and a context without a page: each says what
  // it looked for, and where.
  seam->Answer(wnd::mrOk);
  kxhelp::ShowHelpContext(7115);
  ASSERT_EQ(seam->Shown().size(), 2u);
  EXPECT_EQ(Dialog(1).Kind, "message");
  EXPECT_EQ(Dialog(1).Text, "Sorry, cannot find the help page \"accuracy.md\" (Accuracy summaries, help context 7115).\r\n"
                            "Looked in:\r\n  " + t.str("help") + "\r\n  " + t.str("share/help"));
  seam->Answer(wnd::mrOk);
  kxhelp::ShowHelpContext(4242);
  ASSERT_EQ(seam->Shown().size(), 3u);
  EXPECT_EQ(Dialog(2).Text.substr(0, Dialog(2).Text.find('\r')),
            "Sorry, there is no help page for help context 4242.");
}

// The contents page is its own request; a context's page file is where it
// was found, or where it was looked for first.
TEST_F(HelpPages, TheContentsAndThePageFileOfAContext) {
  kit_test::TempDir t;
  kit_test::WriteFile(t.str("b/index.md"), "# Contents\n");
  kit_test::WriteFile(t.str("b/sensitivity.md"), "# SSA\n");
  kxhelp::HelpFoldersOverride = {t.str("a"), t.str("b")};
  kxhelp::ShowContents();
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_EQ(Dialog(0).Caption, wnd::ApplicationTitle() + " Help: Contents");
  EXPECT_EQ(Dialog(0).Text, t.str("b/index.md"));
  EXPECT_EQ(kxhelp::PageFile(9001), t.str("b/sensitivity.md"));
  EXPECT_EQ(kxhelp::PageFile(7185), t.str("a/calculator.md"));
  EXPECT_EQ(kxhelp::PageFile(4242), "");
  // The Introduction page's context is the Introduction page, not the
  // contents; the first start's question about archives is the Zip menu's.
  EXPECT_STREQ(kxhelp::HelpPageOf(599).File, "introduction.md");
  EXPECT_STREQ(kxhelp::HelpPageOf(7087).File, "zip-menu.md");
}

TEST_F(HelpPages, TheHelpWindowShowsAReadablePageOnly) {
  kit_test::TempDir t;
  kit_test::WriteFile(t.str("help/a.md"), "# Page A\n\nSee [B](b.md).\n");
  kit_test::WriteFile(t.str("help/b.md"), "# Page B\n");
  seam.reset();
  kit_test::WriteFile(t.str("help/calculator.md"), "Text first.\n\n# Calculator page\n\nSee [A](a.md).\n");
  ASSERT_TRUE(wnd::ShowHelpPage(t.str("help/a.md"), "A", &kxhelp::TitleOfPage));
  EXPECT_EQ(wnd::HelpPageShown(), t.str("help/a.md"));
  EXPECT_EQ(wnd::HelpWindowTitle(), wnd::ApplicationTitle() + " Help: A");
  // A link followed names the page it reached: by the table's title, or
  // by the page's first heading when the table has none.
  ASSERT_TRUE(wnd::FollowHelpLink("b.md"));
  EXPECT_EQ(wnd::HelpPageShown(), t.str("help/b.md"));
  EXPECT_EQ(wnd::HelpWindowTitle(), wnd::ApplicationTitle() + " Help: Page B");
  ASSERT_TRUE(wnd::FollowHelpLink("calculator.md"));
  EXPECT_EQ(wnd::HelpWindowTitle(), wnd::ApplicationTitle() + " Help: Percentage-change calculator");
  ASSERT_TRUE(wnd::FollowHelpLink("a.md"));
  EXPECT_EQ(wnd::HelpWindowTitle(), wnd::ApplicationTitle() + " Help: Page A");
  EXPECT_FALSE(wnd::ShowHelpPage(t.str("help/none.md"), "none"));
  // A page opened at a section of it: at its heading, far down a long page;
  // a heading the page does not have opens it at its top.
  std::string longPage = "# Long\n\n";
  for (int i = 0; i < 200; ++i) longPage += "Line " + std::to_string(i) + ".\n\n";
  longPage += "## The dialog\n\nIts choices.\n";
  kit_test::WriteFile(t.str("help/long.md"), longPage);
  ASSERT_TRUE(wnd::ShowHelpPage(t.str("help/long.md"), "Long", nullptr, "The dialog"));
  EXPECT_EQ(wnd::HelpSectionShown(), "The dialog");
  ASSERT_TRUE(wnd::ShowHelpPage(t.str("help/long.md"), "Long", nullptr, "Another dialog"));
  EXPECT_EQ(wnd::HelpSectionShown(), "");
  seam = std::make_unique<wnd::DialogSeam>();
}

}  // namespace
