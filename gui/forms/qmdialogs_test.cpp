/*
 * Checks the sizes, buttons and results of the error, message and option dialogs, then default
 * fonts, glyph scaling and the clipboard, help and modal-window fixes. Dialog tests queue clicks
 * or answers in the seam before the call that shows a dialog; these are used up in order, also by
 * a dialog opened from another one, and Dialog(n) afterwards gives what was shown. The other tests
 * go without the fixture, so those that need the window layer start it themselves.
 */
#include "gui/forms/qmdialogs.h"

#include <cmath>

#include "gui/forms/formext.h"
#include "gui/forms/formfont.h"
#include "gui/forms/frameworkfixes.h"
#include "gui/forms/kit_test_support.h"
#include "gui/forms/workarea.h"
#include "platform/rtl/classes.h"

using namespace qmdialogs;

namespace {

class KitDialogs : public kit_test::KitTest {};

TEST_F(KitDialogs, ErrDlgIsSizedToItsTextFromTheMeasuredFont) {
  TErrDlg d;
  d.Prepare("Short error", 0, "");
  wnd::TFont f = d.lblMessage->Font();
  // The width formula of Prepare, fed with the font read back from the label, so the check does
  // not depend on one screen size.
  int expected_w = static_cast<int>(std::lround(std::min(std::abs(f.Height) * 50.0, wnd::ScreenWidth() * 0.75)));
  EXPECT_EQ(d.Width(), expected_w);
  EXPECT_EQ(d.Caption(), "Error");
  int line = wnd::TextHeight(f);
  EXPECT_EQ(d.lblMessage->Height(), line);
  // 15 is the panel's margins above and below the text (10 + 5) and 37 the button strip; the 20
  // taken from the label's width below is 10 on either side.
  EXPECT_EQ(d.ClientHeight(), static_cast<int>(std::lround(line * 1.25)) + 15 + 37);
  EXPECT_EQ(d.MinHeight, d.Height());
  EXPECT_EQ(d.MaxHeight, static_cast<int>(d.Height() * 1.25));  // at most 25 % taller
  EXPECT_EQ(d.lblMessage->Width(), expected_w - 20);
  EXPECT_EQ(f.Size(), 9);

  TErrDlg two;
  two.Prepare("A long error text that wraps. " + std::string(400, 'x') + " end", 5, "Run failed");
  EXPECT_EQ(two.Caption(), "Run failed");
  EXPECT_GT(two.lblMessage->Height(), line);
  EXPECT_EQ(two.ClientHeight(), static_cast<int>(std::lround(two.lblMessage->Height() * 1.25)) + 15 + 37);
}

TEST_F(KitDialogs, ErrDlgButtonsCopyHelpAndClose) {
  // Copy message leaves the dialog open, Help opens a second one that takes the mrOk, and Close
  // then ends the first. That is why two dialogs are recorded, the error one first.
  seam->Click("Copy message");
  seam->Click("Help");  // no help context: a message instead
  seam->Answer(wnd::mrOk);
  seam->Click("Close");
  ErrDlg("Oops", 0);
  ASSERT_EQ(seam->Shown().size(), 2u);
  EXPECT_EQ(Dialog(0).Kind, "error");
  EXPECT_EQ(Dialog(0).Buttons, (std::vector<std::string>{"Close", "Help", "Copy message", "Save Info"}));
  EXPECT_EQ(Dialog(1).Text.rfind("There is no specific help for this problem.\r\n", 0), 0u);
  EXPECT_EQ(wnd::ClipboardText(), "Oops");
  // Context 42 opens the help page directly, so no answer is queued for an extra message. The
  // single entry also shows that the earlier Help click opened nothing.
  seam->Click("Help");
  seam->Click("Close");
  ErrDlg("Oops", 42);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], kxhelp::HelpTarget(42));
  EXPECT_NE(opened[0].find("#ctx42"), std::string::npos);
}

TEST_F(KitDialogs, ErrorBoxShowsTheInfoPartAloneOrTheProgramError) {
  seam->Answer(wnd::mrOk);
  // Neither "Run failed" nor the words around the [INFO] marks may appear.
  ErrorBox("Run failed", "abc [INFO]Disk full[INFO] def", 0);
  EXPECT_EQ(Dialog(0).Kind, "message");
  EXPECT_EQ(Dialog(0).Type, "information");
  EXPECT_EQ(Dialog(0).Text, "Disk full");
  seam->Click("Close");
  ErrorBox("Run failed", "segfault", 0);
  EXPECT_EQ(Dialog(1).Kind, "error");
  EXPECT_EQ(Dialog(1).Text, "Run failed\r\nProgram error message was:\r\nsegfault");
  seam->Click("Close");
  ErrorBox("Only this", "", 0);
  EXPECT_EQ(Dialog(2).Text, "Only this");
}

TEST_F(KitDialogs, OptionDialogLayoutFollowsTheFontUnits) {
  std::unique_ptr<Tqmdialog> d =
      CreateQMDialog("Choose", "What now?", {"Save", "Discard", "Cancel"}, {"Keep it", "Throw away", "Go back"}, 7,
                     0.5f, true, "Remember", true);
  wnd::TFont f = d->Font();
  // Recomputes the layout units in the same way as CreateQMDialog; the factor 0.5 appears below as
  // 50 font heights. Help is one of the four buttons, and its caption takes part in the common
  // width.
  const int ax = wnd::TextWidth(f, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52;
  const int ay = wnd::TextHeight(f), h = 2 * ax, v = ay, bh = 14 * ay / 8;
  EXPECT_EQ(d->NOpt, 4);  // Help last
  EXPECT_EQ(d->Width(), static_cast<int>(std::lround(std::min(workarea::WorkAreaRect(d->Handle()).Width() * 0.9,
                                                             50.0 * std::abs(f.Height)))));
  EXPECT_EQ(d->MessLabel->Left(), h);
  EXPECT_EQ(d->MessLabel->Top(), v);
  int w = 12;
  for (const char* c : {"Save", "Discard", "Cancel", "Help"}) w = std::max(w, wnd::TextWidth(f, c) + 12);
  for (int i = 0; i < 4; ++i) {
    wnd::TButton* b = d->Btn[static_cast<std::size_t>(i)];
    EXPECT_EQ(b->BoundsRect(), wnd::Bounds(h, b->Top(), w, bh));
    EXPECT_EQ(d->BtnExp[static_cast<std::size_t>(i)]->Left(), h + w + h);
    if (i > 0) {
      EXPECT_GE(b->Top(), d->Btn[static_cast<std::size_t>(i - 1)]->Top() + bh + v);
    }
  }
  EXPECT_EQ(d->Btn[3]->Caption(), "Help");
  EXPECT_EQ(d->Btn[3]->ModalResult, 0);
  EXPECT_EQ(d->BtnExp[3]->Caption(), "View Help topic");
  ASSERT_NE(d->CheckBox, nullptr);
  EXPECT_TRUE(d->CheckBox->Checked());
  EXPECT_EQ(d->ClientHeight(), d->CheckBox->Top() + bh + v / 2);
  EXPECT_FALSE(d->Close());  // only a button ends it
}

TEST_F(KitDialogs, OptionDialogReturnsTheChosenButton) {
  seam->Click("Help");
  seam->Click("Discard");
  // The Help click comes first and does not end the dialog; Discard is the second pair, hence 2.
  // The factor of 1.0 is cut to 0.7 on the way.
  EXPECT_EQ(ShowQMDialogNoCheckBox("Choose", "What now?", 3, {"Save", "a", "Discard", "b", "Cancel", "c"}, 1.0f), 2);
  EXPECT_EQ(Dialog(0).Buttons, (std::vector<std::string>{"Save", "Discard", "Cancel", "Help"}));
  EXPECT_EQ(opened, (std::vector<std::string>{kxhelp::HelpTarget(3)}));
  // Three strings are no whole pairs: the only dialog shown is the error message, which uses up
  // this answer, and the option form is not built.
  seam->Answer(wnd::mrOk);
  EXPECT_EQ(ShowQMDialogNoCheckBox("Choose", "What now?", 0, {"a", "b", "c"}, 0.3f), -1);
  EXPECT_EQ(Dialog(1).Text, "program error: expected an even number of prompts");
  bool checked = false;
  // The callback ticks the box before it presses the button; the tick must come back through the
  // reference parameter.
  seam->Answer(wnd::DialogAnswer{0, "", "", true, [](wnd::TForm& f) {
                                   static_cast<Tqmdialog&>(f).CheckBox->SetChecked(true);
                                   static_cast<Tqmdialog&>(f).Btn[0]->Click();
                                 }});
  EXPECT_EQ(ShowQMDialog("C", "P", 0, {"One", "x"}, 0.3f, true, "Again", checked), 1);
  EXPECT_TRUE(checked);
}

TEST_F(KitDialogs, MessDlgAAddsHelpOnlyWithAContext) {
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  MessDlgA(0, "a", wnd::mtWarning);
  MessDlgInfo(9, "b");
  EXPECT_EQ(Dialog(0).Buttons, (std::vector<std::string>{"OK"}));
  EXPECT_EQ(Dialog(1).Buttons, (std::vector<std::string>{"OK", "Help"}));
  EXPECT_EQ(Dialog(1).Type, "information");
}

TEST(DefaultFonts, ScaleFromTheMenuItemHeight) {
  wnd::Start();
  // The hook must be in place and the table cleared before Load, or the factors would come from
  // the machine's real menu.
  formfont::MenuItemHeightSource = [](int) { return 19; };
  formfont::KXDefFontInfo.Clear();
  wnd::TFont menu = wnd::MenuFont();
  formfont::KXDefFontInfo.Load();
  ASSERT_FALSE(formfont::KXDefFontInfo.Monitors.empty());
  const formfont::TKXFontInfo& fi = formfont::KXDefFontInfo.Monitors[0];
  // The lower limit of 1 avoids a division by zero. A menu font 12 high gives the factor 17 / 12,
  // about 1.417, which leads back to a height of 17.
  int m = std::abs(menu.Height) <= 1 ? 1 : std::abs(menu.Height);
  EXPECT_DOUBLE_EQ(fi.FontScaleFactor, (19 * 17.0 / 19.0) / m);
  EXPECT_EQ(fi.FontHeight, 17);  // 19 x 17/19, whatever the menu font
  EXPECT_EQ(formfont::KXDefaultFontHeight(5), 17);  // beyond the table: reloaded, then the primary monitor
  EXPECT_EQ(formfont::KXValidMonitorNo(-1), 0);
  // With an item height of 0 there is nothing to scale from, so the menu font's own height is
  // taken.
  formfont::MenuItemHeightSource = [](int) { return 0; };
  formfont::KXDefFontInfo.Load();
  EXPECT_EQ(formfont::KXDefFontInfo.Monitors[0].FontHeight, std::abs(menu.Height));
  formfont::MenuItemHeightSource = nullptr;
  formfont::KXDefFontInfo.Clear();
  // None of the preferred names is installed here: the menu font's name.
  EXPECT_EQ(formfont::SeekAvailFont({"No Such Font A", "No Such Font B"}), menu.Name);
  // The search ignores case, and GetFontAvail writes the installed spelling back into its
  // argument.
  std::string name = menu.Name;
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(formfont::GetFontAvail(name));
  EXPECT_EQ(name, menu.Name);
}

TEST(DefaultFonts, GlyphFactorsAndBitmapResizing) {
  wnd::Start();
  // The factor is r x client / glyph: 0.8 x 22 / 16 = 1.1 is near enough to 1 to leave the picture
  // alone, while 0.8 x 30 / 16 = 1.5 and 0.4 x 30 / 16 = 0.75 are used. A glyph or ratio of 0
  // gives 1.
  struct Case {
    double r;
    int glyph, client;
    double expected;
  } cases[] = {{0.8, 16, 22, 1.0}, {0.8, 16, 30, 1.5}, {0.4, 16, 30, 0.75}, {0.8, 0, 30, 1.0}, {0.0, 16, 30, 1.0}};
  for (const Case& c : cases) EXPECT_NEAR(formfont::GlyphFactor(c.r, c.glyph, c.client), c.expected, 1e-12);
  EXPECT_EQ(static_cast<int>(std::lround(16 * formfont::GlyphFactor(0.8, 16, 30))), 24);
  wnd::TBitmap b(16, 16);
  EXPECT_EQ(formfont::GetResizedBitmap(b, 1.5).Height(), 24);
  EXPECT_EQ(formfont::GetResizedBitmap(b, 4, 4).Width(), 16);  // below 5 pixels: unchanged copy
  formfont::ResizeBitmap(b, 0.5);
  EXPECT_EQ(b.Width(), 8);
}

TEST(DefaultFonts, GlyphsRescaleFromTheRecordedDesign) {
  wnd::Start();
  wnd::TForm f;
  auto* speed = new wnd::TGlyphButton(&f, wnd::TGlyphButtonKind::Speed);
  speed->Glyph = wnd::TBitmap(16, 16);
  speed->SetBounds(0, 0, 60, 22);  // 16/22: within 20 % of 0.8, unchanged
  auto* spin = new wnd::TGlyphButton(&f, wnd::TGlyphButtonKind::Spin);
  spin->Glyph = wnd::TBitmap(8, 8);
  spin->GlyphDown = wnd::TBitmap(8, 8);
  spin->SetBounds(0, 30, 16, 20);
  // The recording has to happen before the heights change, as later rescaling goes by the recorded
  // ratios. The index 1 shows that spin comes second, after speed.
  formext::TCompOrgValues* org = formext::TCompOrgValues::GetCompOrgValues(&f);  // records the design
  ASSERT_NE(org, nullptr);
  EXPECT_EQ(org->FindOrgValue(spin), 1);
  EXPECT_DOUBLE_EQ(org->GetOrgValue(speed)->GetFactor(), 16.0 / 22);
  formext::ResizeGlyphs(&f);
  EXPECT_EQ(speed->Glyph.Height(), 16);
  speed->SetHeight(33);  // recorded ratio 16/22 against 33: 24 pixels
  spin->SetHeight(40);   // recorded ratio 8/20 = 0.4 against 40: 16 pixels
  formext::ResizeGlyphs(&f);
  EXPECT_EQ(speed->Glyph.Height(), 24);
  EXPECT_TRUE(speed->Transparent);
  EXPECT_EQ(spin->Glyph.Height(), 16);
  EXPECT_EQ(spin->GlyphDown.Height(), 16);
  formext::ResizeGlyphs(&f);  // again: starts from the design picture, same result
  EXPECT_EQ(speed->Glyph.Height(), 24);
  org->DeleteOrgValue(spin);
  EXPECT_EQ(org->FindOrgValue(spin), -1);
}

TEST(FrameworkFixes, NewTextFilesStartWithTheirText) {
  frameworkfixes::InitFrameworkFixes();
  rtl::TStringList l;
  EXPECT_FALSE(l.WriteBOM);
  frameworkfixes::FreeFrameworkFixes();
  rtl::TStringList k;
  EXPECT_TRUE(k.WriteBOM);
}

TEST(FrameworkFixes, ClipboardRetriesWithGrowingWaitsThenGivesUp) {
  wnd::Start();
  std::vector<int> waits;
  // Static, because the hook is a lambda without captures, which can still name a static variable;
  // it points to the local vector and so serves only this test.
  static std::vector<int>* w = nullptr;
  w = &waits;
  safeclip::Sleep = [](int ms) { w->push_back(ms); };
  // Three busy tries cost three waits, growing by 20 ms, and the fourth try succeeds.
  wnd::SetClipboardBusyTries(3);
  EXPECT_TRUE(safeclip::SetClipboardAsText("copied"));
  EXPECT_EQ(waits, (std::vector<int>{20, 40, 60}));
  waits.clear();
  // Busy for longer than the code tries: it gives up after ten waits, the last 10 x 20 = 200 ms,
  // and returns false.
  wnd::SetClipboardBusyTries(100);
  EXPECT_FALSE(safeclip::SetClipboardAsText("lost"));
  EXPECT_EQ(waits.size(), 10u);
  EXPECT_EQ(waits.back(), 200);
  wnd::SetClipboardBusyTries(0);
  safeclip::Sleep = nullptr;
}

TEST(FrameworkFixes, HelpSelectorPicksHtmlHelpWithoutAsking) {
  // Context and contents pick the first entry that matches without regard to case, index 1 here;
  // the keyword choice for the same list is index 0.
  std::vector<std::string> v{"WinHelp", "HTMLHELP", "HTMLHELP"};
  EXPECT_EQ(helpselector::SelectContext(v), 1);
  EXPECT_EQ(helpselector::TableOfContents(v), 1);
  EXPECT_EQ(helpselector::SelectKeyword(v), 0);
  EXPECT_EQ(helpselector::SelectContext({"htmlhelp"}), 0);
}

TEST(FrameworkFixes, ShortcutsAndHintsOnlyInTheActiveWindow) {
  wnd::Start();
  frameworkfixes::InitFrameworkFixes();
  wnd::TForm main;
  main.Show();
  wnd::SetMainForm(&main);
  auto* b = new wnd::TButton(&main);
  b->SetHint("hint");
  wnd::DialogSeam seam;
  int beeps = wnd::BeepCount();
  // While the message box is modal, the three events sent to the main form's button are dropped,
  // and only the mouse press beeps. An event for a control of the box itself passes.
  seam.Answer(wnd::DialogAnswer{0, "", "", true, [&](wnd::TForm& f) {
                                  EXPECT_FALSE(frameworkfixes::MainFormShortCutAllowed());
                                  EXPECT_FALSE(frameworkfixes::IsInActiveWindow(b));
                                  int dropped = wnd::ModalRulesDropped();
                                  wnd::SendTestEvent(b, wnd::TestEvent::Hint);
                                  wnd::SendTestEvent(b, wnd::TestEvent::ShortCut);
                                  wnd::SendTestEvent(b, wnd::TestEvent::MousePress);
                                  EXPECT_EQ(wnd::ModalRulesDropped(), dropped + 3);
                                  EXPECT_EQ(wnd::BeepCount(), beeps + 1);  // the click on the main form
                                  wnd::SendTestEvent(f.AllControls().back(), wnd::TestEvent::Hint);
                                  EXPECT_EQ(wnd::ModalRulesDropped(), dropped + 3);  // the dialog's own
                                  f.ModalResult = wnd::mrOk;
                                }});
  auto dlg = wnd::CreateMessageDialog("m", wnd::mtInformation, wnd::Btns(wnd::mbOK), wnd::mbOK);
  dlg->ShowModal();
  int dropped = wnd::ModalRulesDropped();
  wnd::SendTestEvent(b, wnd::TestEvent::Hint);  // no modal dialog: nothing dropped
  EXPECT_EQ(wnd::ModalRulesDropped(), dropped);
  // Cleared while main still exists, so no pointer to the local form is left behind.
  wnd::SetMainForm(nullptr);
  frameworkfixes::FreeFrameworkFixes();
}

}  // namespace
