#include "gui/forms/waitform.h"

#include "gui/forms/kit_test_support.h"

using namespace waitform;

namespace {

class WaitFormTest : public kit_test::KitTest {
 protected:
  void TearDown() override {
    if (FrontImage() != 0) CloseAndFreeWaitForm();
    Now = nullptr;
    KitTest::TearDown();
  }
};

TEST_F(WaitFormTest, CaptionBeforeShowingCreatesAHiddenStillWindow) {
  WaitCaption("Zipping");
  TWaitForm* w = WaitForm();
  EXPECT_EQ(w->Label1->Caption(), "Zipping");
  EXPECT_FALSE(w->Visible());
  EXPECT_EQ(w->Caption(), "Please Wait - Kestran at work");
  EXPECT_EQ(w->ClientWidth(), 289);
  EXPECT_FALSE(w->Label2->Visible());
  EXPECT_FALSE(w->MemAvailLabel->Visible());
  EXPECT_EQ(FrontImage(), 1);
  w->IconUpdate();
  EXPECT_EQ(FrontImage(), 1);  // not showing: the animation stays
  EXPECT_EQ(WaitForm(), w);    // one window only
}

TEST_F(WaitFormTest, AnimationCyclesThroughEightFrames) {
  TWaitForm* w = WaitForm();
  w->Show();
  WaitFormShowing = true;
  AnimationPos = 1;
  std::vector<int> frames;
  for (int i = 0; i < 10; ++i) {
    w->IconUpdate();
    frames.push_back(FrontImage());
  }
  EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 1, 2, 3}));
  EXPECT_EQ(w->Images[4]->Width(), 16);  // frames 5..8 repeat the pictures of 1..4
  CloseAndFreeWaitForm();
  EXPECT_FALSE(WaitFormShowing);
  EXPECT_EQ(FrontImage(), 0);
}

TEST_F(WaitFormTest, KillQuestionSetsAbortWaitOnlyOnYes) {
  TWaitForm* w = WaitForm();
  seam->Answer(wnd::mrNo);
  w->CancelButton->Click();
  EXPECT_FALSE(w->AbortWait);
  EXPECT_EQ(Dialog(0).Text, "Are you sure you want to kill this job?");
  EXPECT_EQ(Dialog(0).Default, "Yes");
  seam->Answer(wnd::DialogAnswer{wnd::mrYes, "", "", true, [&](wnd::TForm&) { EXPECT_TRUE(w->AbortConfirm); }});
  w->CancelButton->Click();
  EXPECT_TRUE(w->AbortWait);
  EXPECT_FALSE(w->AbortConfirm);
  EXPECT_EQ(WaitForm(), w);  // the window stays
  EXPECT_THROW(w->CancelButton->Click(), wnd::UnansweredDialog);
  EXPECT_FALSE(w->AbortConfirm);  // cleared when the dialog raises
}

TEST_F(WaitFormTest, ButtonsLeaveEqualGaps) {
  TWaitForm* w = WaitForm();
  w->AllowCancel(true);
  EXPECT_EQ(w->HideButton->Left(), (289 - 89 - 89) / 3);
  EXPECT_EQ(w->CancelButton->Left(), 289 - 89 - 37);
  EXPECT_TRUE(w->CancelButton->Visible());
  w->AllowCancel(false);
  EXPECT_EQ(w->HideButton->Left(), (289 - 89) / 2);
  EXPECT_FALSE(w->CancelButton->Visible());
}

TEST_F(WaitFormTest, HideAfterMinSecsWaitsForTheDeadline) {
  static double now = 1000.0;
  Now = [] { return now += 1.0 / 86400; };  // one second per look
  TWaitForm* w = WaitForm();
  w->Show();
  w->FormShow();
  double shown = w->FShowTime;
  w->HideAfterMinSecs(3);
  EXPECT_FALSE(w->Visible());
  EXPECT_GE(now, shown + 3.0 / 86400 - 1e-9);
  w->Show();
  w->FormShow();
  double before = now;
  w->HideAfterMinSecs(0);
  EXPECT_FALSE(w->Visible());
  EXPECT_LT(now - before, 1.5 / 86400);
}

TEST_F(WaitFormTest, CloseWithoutAWindowCreatesAndFreesOne) {
  CloseAndFreeWaitForm();
  EXPECT_EQ(FrontImage(), 0);
}

class SmallForms : public kit_test::KitTest {};

TEST_F(SmallForms, OverviewRefreshOkHelpAndSave) {
  overviewbox::TOverviewBox b;
  b.RefreshButton->SetVisible(true);
  b.SaveButton->SetVisible(true);
  seam->Click("Refresh");
  EXPECT_EQ(b.ShowModal(), wnd::mrRetry);
  seam->Click("Help");
  seam->Click("OK");
  EXPECT_EQ(b.ShowModal(), wnd::mrOk);
  EXPECT_EQ(opened, (std::vector<std::string>{kxhelp::HelpTarget(0)}));
  kit_test::TempDir t;
  b.OverviewMemo->SetLines({"one", "two"});
  seam->Click("Save");
  seam->AnswerText("", false);  // cancelled: nothing written
  seam->Click("Save");
  seam->AnswerText(t.str("o.txt"));
  seam->Click("OK");
  b.ShowModal();
  EXPECT_EQ(kit_test::ReadFile(t.str("o.txt")), "one\r\ntwo\r\n");
  EXPECT_EQ(std::filesystem::directory_iterator(t.p)->path().filename(), "o.txt");
}

TEST_F(SmallForms, DescriptionFormHasNoCancel) {
  overviewbox::TSbtDescF f;
  EXPECT_FALSE(f.CancelBtn->Visible());
  f.SbtDescHC = 7038;
  seam->Click("Help");
  seam->Answer(wnd::DialogAnswer{0, "", "", true, [](wnd::TForm& g) {
                                   static_cast<overviewbox::TSbtDescF&>(g).SubtDescEdit->SetText("Env");
                                   g.Close();
                                 }});
  f.ShowModal();
  EXPECT_EQ(f.SubtDescEdit->Text(), "Env");
  EXPECT_EQ(Dialog(0).Buttons, (std::vector<std::string>{"OK", "Help"}));
  EXPECT_EQ(opened, (std::vector<std::string>{kxhelp::HelpTarget(7038)}));
}

// A text window reads a file whole, or the beginning of a file that is
// too long, cut after a line or before a character cut in two.
TEST_F(SmallForms, TextWindowReadsAtMostItsLimit) {
  kit_test::TempDir t;
  struct Case {
    std::string bytes;
    std::size_t limit;
    std::string text;
  } cases[] = {
      {"a\r\nb\r\n", 100, "a\r\nb\r\n"},
      {"\xEF\xBB\xBFmarked\n", 100, "marked\n"},
      {"caf\xE9\n", 100, "caf\xC3\xA9\n"},  // not UTF-8: read as Windows-1252
      {"line1\nline2\nline3\n", 10, "line1\n"},
      {"line1\nline2\n", 12, "line1\nline2\n"},
      {"aaaaaaaa\xC3\xA9zz", 9, "aaaaaaaa"},
      {"aaaaaaa\xC3\xA9zz", 9, "aaaaaaa\xC3\xA9"},
      {"abcdefghijkl", 5, "abcde"},
  };
  for (const Case& c : cases) {
    kit_test::WriteFile(t.str("f.txt"), c.bytes);
    std::string text;
    EXPECT_TRUE(overviewbox::ReadTextForWindow(t.str("f.txt"), text, c.limit)) << c.bytes;
    EXPECT_EQ(text, c.text) << c.bytes;
  }
  std::string text = "x";
  EXPECT_FALSE(overviewbox::ReadTextForWindow(t.str("none.txt"), text));
  EXPECT_EQ(text, "");
  // A file longer than 16 MiB shows its first 16 MiB of whole lines.
  std::string line(99, 'y');
  line += '\n';
  std::string big;
  big.reserve(overviewbox::kTextWindowLimit + 1000);
  while (big.size() <= overviewbox::kTextWindowLimit) big += line;
  big.replace(0, 5, "first");
  kit_test::WriteFile(t.str("big.txt"), big);
  ASSERT_TRUE(overviewbox::ReadTextForWindow(t.str("big.txt"), text));
  EXPECT_EQ(text.size(), overviewbox::kTextWindowLimit / 100 * 100);
  EXPECT_EQ(text.substr(0, 5), "first");
  EXPECT_EQ(text.back(), '\n');
}

}  // namespace
