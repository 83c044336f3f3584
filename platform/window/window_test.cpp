#include "platform/window/window.h"

#include <gtest/gtest.h>

namespace {

class WindowLayer : public ::testing::Test {
 protected:
  void SetUp() override { wnd::Start(); }
};

TEST_F(WindowLayer, RunsOffscreenInBatchModeWithoutADisplay) {
  EXPECT_TRUE(wnd::Started());
  EXPECT_TRUE(wnd::BatchMode());
  ASSERT_FALSE(wnd::Monitors().empty());
  EXPECT_TRUE(wnd::Monitors()[0].Primary);
}

TEST_F(WindowLayer, SeamRecordsTheDialogAndAnswersFromItsQueue) {
  wnd::DialogSeam seam;
  seam.Answer(wnd::mrNo);
  auto f = wnd::CreateMessageDialog("Go on?", wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbCancel),
                                    wnd::mbCancel);
  EXPECT_EQ(f->ShowModal(), wnd::mrNo);
  ASSERT_EQ(seam.Shown().size(), 1u);
  const wnd::DialogRecord& r = seam.Shown()[0];
  EXPECT_EQ(r.Kind, "message");
  EXPECT_EQ(r.Type, "confirmation");
  EXPECT_EQ(r.Caption, "Confirm");
  EXPECT_EQ(r.Text, "Go on?");
  EXPECT_EQ(r.Buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
  EXPECT_EQ(r.Default, "Cancel");
}

TEST_F(WindowLayer, ADialogWithoutAQueuedAnswerFailsInsteadOfBlocking) {
  wnd::DialogSeam seam;
  auto f = wnd::CreateMessageDialog("Hello", wnd::mtInformation, wnd::Btns(wnd::mbOK), wnd::mbOK);
  EXPECT_THROW(f->ShowModal(), wnd::UnansweredDialog);
  std::string v = "x";
  EXPECT_THROW(wnd::InputQuery("c", "p", v), wnd::UnansweredDialog);
}

TEST_F(WindowLayer, ClickingAButtonWithoutAResultLeavesTheDialogOpen) {
  wnd::DialogSeam seam;
  auto f = wnd::CreateMessageDialog("E", wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbClose), wnd::mbOK);
  int clicks = 0;
  for (wnd::TControl* c : f->AllControls())
    if (auto* b = dynamic_cast<wnd::TButton*>(c); b && b->ModalResult == wnd::mrClose) {
      b->ModalResult = 0;
      b->OnClick = [&](wnd::TButton&) { ++clicks; };
    }
  seam.Click("Close");
  seam.Click("OK");
  EXPECT_EQ(f->ShowModal(), wnd::mrOk);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(seam.Shown().size(), 1u);
}

TEST_F(WindowLayer, BatchModeTakesTheDefaultOfEachDialogKind) {
  std::vector<std::string> log;
  wnd::SetBatchLog([&](const std::string& l) { log.push_back(l); });
  auto f = wnd::CreateMessageDialog("Save?", wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo), wnd::mbNo);
  EXPECT_EQ(f->ShowModal(), wnd::mrNo);
  std::string v = "dflt";
  EXPECT_TRUE(wnd::InputQuery("Cap", "Prompt", v));
  EXPECT_EQ(v, "dflt");
  std::string folder = "unchanged";
  EXPECT_FALSE(wnd::SelectFolder("Pick", "/tmp", folder, 0, nullptr));
  EXPECT_EQ(folder, "unchanged");
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], "[message confirmation] Confirm: Save? [Yes|No] default No -> 7");
  wnd::SetBatchLog(nullptr);
}

TEST_F(WindowLayer, FolderChooserStaysOpenUntilValidationAccepts) {
  wnd::DialogSeam seam;
  seam.AnswerText("/bad");
  seam.AnswerText("/good");
  std::string folder;
  EXPECT_TRUE(wnd::SelectFolder("Pick", "/", folder, 0, [](const std::string& f) { return f == "/good"; }));
  EXPECT_EQ(folder, "/good");
  EXPECT_EQ(seam.Shown().size(), 1u);
}

TEST_F(WindowLayer, MenuItemsBelongToTheirParent) {
  auto* menu = new wnd::TMenuItem;
  auto* a = new wnd::TMenuItem;
  auto* b = new wnd::TMenuItem;
  menu->Add(a);
  menu->Insert(0, b);
  EXPECT_EQ(menu->IndexOf(b), 0);
  delete b;  // removes itself
  EXPECT_EQ(menu->Count(), 1);
  EXPECT_EQ(menu->Item(0), a);
  delete menu;  // and its children
}

TEST_F(WindowLayer, ClipboardAnswersFalseWhileItCannotBeHad) {
  wnd::SetClipboardBusyTries(1);
  EXPECT_FALSE(wnd::ClipboardSetText("a"));
  EXPECT_TRUE(wnd::ClipboardSetText("b"));
  EXPECT_EQ(wnd::ClipboardText(), "b");
}

TEST_F(WindowLayer, WordWrappedLabelGrowsDownwards) {
  wnd::TForm f;
  auto* l = new wnd::TLabel(&f);
  l->WordWrap = true;
  l->SetBounds(0, 0, 60, 1);
  l->SetCaption("one two three four five six seven eight nine ten");
  EXPECT_EQ(l->Width(), 60);
  EXPECT_GT(l->Height(), 2 * wnd::TextHeight(l->Font()) - 1);
}

}  // namespace
