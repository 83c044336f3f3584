#include "platform/window/window.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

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

// A label that shortens a long text keeps its width and draws the text's
// start and end; the whole text is its caption and, while it is cut, its
// hint; a hint of its own stays.
TEST_F(WindowLayer, ShorteningLabelKeepsItsWidthAndShowsTheWholeInItsHint) {
  wnd::TForm f;
  auto* l = new wnd::TLabel(&f);
  l->ElideMiddle = true;
  l->SetBounds(0, 0, 120, 20);
  const std::string whole = "/start/" + std::string(80, 'x') + "/end.map";
  l->SetCaption(whole);
  EXPECT_EQ(l->Width(), 120);
  EXPECT_EQ(l->Caption(), whole);
  const std::string shown = l->ShownCaption();
  EXPECT_LE(wnd::TextWidth(l->Font(), shown), 120);
  EXPECT_EQ(shown.rfind("/st", 0), 0u) << shown;
  EXPECT_NE(shown.find("\u2026"), std::string::npos) << shown;
  EXPECT_TRUE(shown.ends_with("end.map")) << shown;
  EXPECT_EQ(l->Hint(), whole);
  // Wide enough again: drawn whole, no hint.
  l->SetBounds(0, 0, wnd::TextWidth(l->Font(), whole) + 4, 20);
  EXPECT_EQ(l->ShownCaption(), whole);
  EXPECT_EQ(l->Hint(), "");
  l->SetHint("its own");
  l->SetBounds(0, 0, 120, 20);
  EXPECT_EQ(l->Hint(), "its own");
  // A label that does not shorten draws its caption as it is.
  auto* plain = new wnd::TLabel(&f);
  plain->SetCaption(whole);
  EXPECT_EQ(plain->ShownCaption(), whole);
}

// With word wrap the lines break where they may (between words, after a
// slash) as before, a long path of short folders too; only a piece wider
// than the label is shortened, and the label is as high as the lines drawn.
TEST_F(WindowLayer, WrappingShorteningLabelShortensOnlyAPieceWiderThanALine) {
  wnd::TForm f;
  auto* l = new wnd::TLabel(&f);
  l->WordWrap = true;
  l->ElideMiddle = true;
  l->SetBounds(0, 0, 160, 20);
  std::string folders = "Folder: ";
  for (int i = 0; i < 12; ++i) folders += "/folder" + std::to_string(i);
  l->SetCaption(folders);
  EXPECT_EQ(l->ShownCaption(), folders);
  EXPECT_EQ(l->Hint(), "");
  const int line = wnd::TextHeight(l->Font());
  EXPECT_GE(l->Height(), 2 * line);
  const std::string x(80, 'x');
  const std::string whole = "Folder: /start/" + x + "/end (current)";
  l->SetCaption(whole);
  const std::string shown = l->ShownCaption();
  ASSERT_TRUE(shown.starts_with("Folder: /start/x")) << shown;
  EXPECT_TRUE(shown.ends_with("x/end (current)")) << shown;
  const std::string piece = shown.substr(15, shown.size() - 15 - 14);
  EXPECT_NE(piece.find("\u2026"), std::string::npos) << shown;
  EXPECT_LE(wnd::TextWidth(l->Font(), piece), 160) << shown;
  EXPECT_EQ(l->Hint(), whole);
  EXPECT_EQ(l->Width(), 160);
  EXPECT_GE(l->Height(), 2 * line) << shown;
}

}  // namespace

namespace {

TEST_F(WindowLayer, RadioGroupLaysItsItemsOutInColumnsAndReportsOnlyUserChoices) {
  wnd::TForm f;
  auto* across = new wnd::TRadioGroup(&f);
  across->SetBounds(0, 0, 340, 44);
  across->SetColumns(4);
  across->SetItems({"a", "b", "c", "d"});
  auto* down = new wnd::TRadioGroup(&f);
  down->SetBounds(0, 50, 150, 90);
  down->SetItems({"one", "two", "three"});
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(across->ItemBounds(i).Top, across->ItemBounds(0).Top);
    EXPECT_GT(across->ItemBounds(i).Left, across->ItemBounds(i - 1).Left);
  }
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(down->ItemBounds(i).Left, down->ItemBounds(0).Left);
    EXPECT_GE(down->ItemBounds(i).Top, down->ItemBounds(i - 1).Bottom);
  }
  EXPECT_LE(down->ItemBounds(2).Bottom, down->Height());

  std::vector<int> clicks;
  down->OnClick = [&](wnd::TRadioGroup& g) { clicks.push_back(g.ItemIndex()); };
  EXPECT_EQ(down->ItemIndex(), -1);
  down->SetItemIndex(1);  // the program's choice: no event
  EXPECT_EQ(down->ItemIndex(), 1);
  down->Click(2);
  down->SetEnabled(false);
  down->Click(0);  // a disabled group ignores clicks
  EXPECT_EQ(clicks, std::vector<int>{2});
  EXPECT_EQ(down->ItemIndex(), 2);
  down->SetItemIndex(-1);
  EXPECT_EQ(down->ItemIndex(), -1);
  EXPECT_EQ(down->Items(), (std::vector<std::string>{"one", "two", "three"}));
}

// The item with the keys keeps them when the items are written again (as
// a page does on every choice), fewer or more; the keys go to the chosen
// item, or to the first enabled one when none is chosen.
TEST_F(WindowLayer, RadioGroupKeepsTheKeysThroughNewItems) {
  wnd::TForm f;
  f.SetClientSize(200, 160);
  auto* g = new wnd::TRadioGroup(&f);
  g->SetBounds(0, 0, 200, 160);
  g->SetItems({"&Base", "Base &Rerun", "&Policy"});
  f.Show();
  wnd::ProcessMessages();
  g->SetItemEnabled(0, false);
  g->SetFocus();
  EXPECT_EQ(g->FocusedItem(), 1);  // none chosen: the first enabled
  g->SetItemIndex(2);
  g->SetFocus();
  ASSERT_EQ(g->FocusedItem(), 2);
  g->SetItems({"&Base", "Base &Rerun", "&Policy", "&Differences"});
  EXPECT_EQ(g->FocusedItem(), 2);
  EXPECT_EQ(g->ItemIndex(), -1);
  EXPECT_TRUE(g->ItemEnabled(0));
  g->SetItems({"&Base", "Base &Rerun", "P&olicy"});
  EXPECT_EQ(g->FocusedItem(), 2);
  EXPECT_EQ(g->Items().back(), "P&olicy");
  g->SetItems({"&Base"});
  EXPECT_EQ(g->FocusedItem(), -1);
  EXPECT_EQ(g->Items().size(), 1u);
}

TEST_F(WindowLayer, SpinEditKeepsItsLimitsAndStepsOnlyByItsArrows) {
  wnd::TForm f;
  auto* s = new wnd::TSpinEdit(&f);
  s->SetLimits(60, 99);
  s->SetIncrement(5);
  s->SetArrowsOnly(true);
  std::vector<int> seen;
  s->OnChange = [&](wnd::TSpinEdit& e) { seen.push_back(e.Value()); };
  s->SetValue(150);  // clamped, and no event
  EXPECT_EQ(s->Value(), 99);
  s->SetValue(80);
  s->StepBy(1);
  s->StepBy(-2);
  s->StepBy(10);  // stops at the maximum
  EXPECT_EQ(seen, (std::vector<int>{85, 75, 99}));
  EXPECT_TRUE(s->ArrowsOnly());
  EXPECT_EQ(s->MinValue(), 60);
  EXPECT_EQ(s->Increment(), 5);
}

TEST_F(WindowLayer, DropDownListChoosesOnlyAmongItsItems) {
  wnd::TForm f;
  auto* c = new wnd::TComboBox(&f);
  c->SetItems({"STOP", "Continue"});
  EXPECT_EQ(c->ItemIndex(), -1);
  EXPECT_EQ(c->Text(), "");
  int changes = 0;
  c->OnChange = [&](wnd::TComboBox&) { ++changes; };
  c->SetItemIndex(1);
  EXPECT_EQ(c->Text(), "Continue");
  c->Select(0);
  c->Select(5);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(c->Text(), "STOP");
  c->SetItemIndex(7);
  EXPECT_EQ(c->ItemIndex(), -1);
}

TEST_F(WindowLayer, EditLimitsWhatTheUserTypes) {
  wnd::TForm f;
  auto* e = new wnd::TEdit(&f);
  e->SetMaxLength(3);
  e->SetNumbersOnly(true);
  struct Case {
    const char* start;
    const char* typed;
    const char* result;
  } cases[] = {{"", "12", "12"}, {"12", "3", "123"}, {"123", "4", "123"}, {"1", "x", "1"}, {"", "-5", ""}};
  for (const Case& c : cases) {
    e->SetText(c.start);
    e->TypeText(c.typed);
    EXPECT_EQ(e->Text(), c.result) << c.start << " + " << c.typed;
  }
  e->SetText("ab1");  // the program's text is not checked for digits
  EXPECT_EQ(e->Text(), "ab1");
  e->SetFocus();
  EXPECT_TRUE(e->Focused());
  EXPECT_EQ(e->MaxLength(), 3);
}

// Another program's drop onto a field is a paste of what it brings, taken
// as a copy: never answered as a move, and refused where the drag offers no
// copy, brings no text or the field takes none. The program's own field
// hands it to its paste handler, a toolkit's field (a chooser's name) takes
// it at the drop's place.
TEST_F(WindowLayer, ADropIsAPasteAnsweredAsACopy) {
  wnd::TForm f;
  auto* own = new wnd::TEdit(&f);
  std::vector<std::string> pasted;
  own->OnPaste = [&](wnd::TEdit&, const std::string& t) { pasted.push_back(t); };
  auto* theirs = new QLineEdit(f.Native());
  struct Case {
    const char* what;
    Qt::DropActions offered;
    const char* text;  // text/plain, or nullptr
    const char* url;   // text/uri-list, or nullptr
    bool read_only;
    const char* taken;  // nullptr: refused
  } cases[] = {
      {"a text offered for a move or a copy", Qt::MoveAction | Qt::CopyAction, "PL3", nullptr, false, "PL3"},
      {"a text offered for a move only", Qt::MoveAction, "PL3", nullptr, false, nullptr},
      {"a file of this machine", Qt::MoveAction | Qt::CopyAction, "x.har", "file:///tmp/x.har", false, "/tmp/x.har"},
      {"a file elsewhere, with its text", Qt::CopyAction, "the text", "https://example.org/x", false, "the text"},
      {"nothing as text", Qt::CopyAction, nullptr, nullptr, false, nullptr},
      {"onto a field that takes no text", Qt::CopyAction, "PL3", nullptr, true, nullptr},
  };
  for (const Case& c : cases) {
    for (QLineEdit* field : {static_cast<QLineEdit*>(own->Native()), theirs}) {
      const bool mine = field == own->Native();
      pasted.clear();
      field->setText("AB");
      field->setReadOnly(c.read_only);
      QMimeData data;
      if (c.text) data.setText(c.text);
      if (c.url) data.setUrls({QUrl(c.url)});
      const QPointF at(2, field->height() / 2.0);
      QDragEnterEvent enter(at.toPoint(), c.offered, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(field, &enter);
      EXPECT_EQ(enter.isAccepted(), c.taken != nullptr) << c.what << (mine ? " (own)" : " (toolkit's)");
      QDropEvent drop(at, c.offered, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(field, &drop);
      wnd::ProcessMessages();
      EXPECT_EQ(drop.isAccepted(), c.taken != nullptr) << c.what;
      if (drop.isAccepted()) {
        EXPECT_EQ(drop.dropAction(), Qt::CopyAction) << c.what;
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction) << c.what;
      }
      if (mine) {
        EXPECT_EQ(pasted, c.taken ? std::vector<std::string>{c.taken} : std::vector<std::string>{}) << c.what;
        EXPECT_EQ(field->text().toStdString(), "AB") << c.what;
      } else {
        EXPECT_EQ(field->text().toStdString(), c.taken ? std::string(c.taken) + "AB" : "AB") << c.what;
      }
    }
  }
}

TEST_F(WindowLayer, CheckBoxClickTogglesAndReports) {
  wnd::TForm f;
  auto* b = new wnd::TCheckBox(&f);
  int clicks = 0;
  b->OnClick = [&](wnd::TCheckBox&) { ++clicks; };
  b->SetChecked(true);
  EXPECT_EQ(clicks, 0);
  b->Click();
  EXPECT_FALSE(b->Checked());
  b->SetEnabled(false);
  b->Click();
  EXPECT_EQ(clicks, 1);
}

}  // namespace

namespace {

// A form that is not modal asks before it closes; the main window stays
// open on Escape, which only ends dialogs.
TEST_F(WindowLayer, CloseQueryKeepsAFormOpenAndEscapeNeverClosesTheMainWindow) {
  wnd::TForm f;
  f.SetClientSize(200, 100);
  f.Show();
  int asked = 0;
  bool allow = false;
  f.OnCloseQuery = [&](wnd::TForm&) {
    ++asked;
    return allow;
  };
  EXPECT_FALSE(f.Close());
  EXPECT_TRUE(f.Visible());
  for (int i = 0; i < 50 && !wnd::IsWindowMapped(f.Handle()); ++i) wnd::ProcessMessages();
  EXPECT_TRUE(wnd::IsWindowMapped(f.Handle()));
  wnd::SetMainForm(&f);
  allow = true;
  const int kEscape = 0x01000000;  // the window system's code of the Escape key
  wnd::SendKey(f.Handle(), kEscape, false);
  wnd::SendKey(f.Handle(), kEscape, true);
  wnd::ProcessMessages();
  EXPECT_TRUE(f.Visible());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(f.Visible());
  EXPECT_FALSE(wnd::IsWindowMapped(f.Handle()));
  wnd::SetMainForm(nullptr);
  EXPECT_TRUE(wnd::IsWindowMapped(wnd::kDesktopWnd));
  EXPECT_EQ(wnd::WindowSystemName(), "offscreen");
}

// The window system's close request (the frame's close button): the main
// window, which Escape may not close, closes as `Close` does; a form that
// answers the request itself closes only by its answer, and a request that
// comes while it answers is not asked again.
TEST_F(WindowLayer, TheFramesCloseButtonClosesAsCloseOrAsTheFormAnswers) {
  wnd::TForm f;
  f.SetClientSize(200, 100);
  f.Show();
  wnd::SetMainForm(&f);
  int asked = 0;
  bool allow = false;
  f.OnCloseQuery = [&](wnd::TForm&) {
    ++asked;
    return allow;
  };
  EXPECT_TRUE(wnd::CloseBox(f.Handle()));
  wnd::ProcessMessages();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(f.Visible());
  allow = true;
  EXPECT_TRUE(wnd::CloseBox(f.Handle()));
  wnd::ProcessMessages();
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(f.Visible());

  f.Show();
  int requests = 0;
  bool closes = false;
  f.OnCloseRequest = [&](wnd::TForm& g) {
    ++requests;
    // A second click while the first is answered.
    wnd::CloseBox(g.Handle());
    if (closes) g.Close();
  };
  EXPECT_TRUE(wnd::CloseBox(f.Handle()));
  wnd::ProcessMessages();
  EXPECT_EQ(requests, 1);
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(f.Visible());
  closes = true;
  EXPECT_TRUE(wnd::CloseBox(f.Handle()));
  wnd::ProcessMessages();
  EXPECT_EQ(requests, 2);
  EXPECT_EQ(asked, 3);
  EXPECT_FALSE(f.Visible());
  EXPECT_FALSE(wnd::CloseBox(wnd::kDesktopWnd));
  wnd::SetMainForm(nullptr);
}

// Enter takes a message box's default button and Escape its Cancel
// button when it has one (else the default), whatever the default is.
TEST_F(WindowLayer, MessageBoxTakesEnterForItsDefaultAndEscapeForItsCancel) {
  struct Case {
    wnd::TMsgDlgButtons buttons;
    wnd::TMsgDlgBtn default_button;
    int key;
    int result;
  };
  const Case cases[] = {
      {wnd::Btns(wnd::mbOK, wnd::mbCancel, wnd::mbHelp), wnd::mbOK, 13, wnd::mrOk},
      {wnd::Btns(wnd::mbOK, wnd::mbCancel, wnd::mbHelp), wnd::mbOK, 27, wnd::mrCancel},
      {wnd::Btns(wnd::mbOK, wnd::mbCancel), wnd::mbCancel, 13, wnd::mrCancel},
      {wnd::Btns(wnd::mbYes, wnd::mbNo), wnd::mbYes, 13, wnd::mrYes},
      {wnd::Btns(wnd::mbYes, wnd::mbNo), wnd::mbNo, 27, wnd::mrNo},
  };
  for (const Case& c : cases) {
    auto f = wnd::CreateMessageDialog("Go on?", wnd::mtConfirmation, c.buttons, c.default_button);
    wnd::DialogSeam seam;
    int gave = 0;
    wnd::DialogAnswer a;
    a.Inspect = [&](wnd::TForm& d) {
      d.Show();
      wnd::TypeKey(d, c.key, static_cast<char>(c.key));
      gave = d.ModalResult;
    };
    seam.Answer(a);
    f->ShowModal();
    EXPECT_EQ(gave, c.result) << "key " << c.key << ", default button " << c.default_button;
  }
}

// Closed by its frame, a message box answers Cancel when it has that
// button, else No, whatever its default: closing a question is no Yes. A
// box without either gives what Escape gives.
TEST_F(WindowLayer, MessageBoxClosedByItsFrameAnswersCancelOrNo) {
  struct Case {
    wnd::TMsgDlgButtons buttons;
    wnd::TMsgDlgBtn default_button;
    int result;
  };
  const Case cases[] = {
      {wnd::Btns(wnd::mbYes, wnd::mbNo), wnd::mbYes, wnd::mrNo},
      {wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp), wnd::mbYes, wnd::mrNo},
      {wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbCancel), wnd::mbYes, wnd::mrCancel},
      {wnd::Btns(wnd::mbOK, wnd::mbCancel), wnd::mbOK, wnd::mrCancel},
      {wnd::Btns(wnd::mbOK), wnd::mbOK, wnd::mrOk},
  };
  for (const Case& c : cases) {
    auto f = wnd::CreateMessageDialog("Go on?", wnd::mtConfirmation, c.buttons, c.default_button);
    wnd::DialogSeam seam;
    int gave = 0;
    wnd::DialogAnswer a;
    a.Inspect = [&](wnd::TForm& d) {
      d.Show();
      wnd::ProcessMessages();
      EXPECT_TRUE(wnd::CloseBox(d.Handle()));
      gave = d.ModalResult;
    };
    seam.Answer(a);
    f->ShowModal();
    EXPECT_EQ(gave, c.result) << "default button " << c.default_button;
  }
}

// Ctrl+Tab and Ctrl+Shift+Tab move through a form's pages wherever the
// focus is (here on a button beside the pages), wrapping around, and ask
// before each change as a click on the tab does.
TEST_F(WindowLayer, CtrlTabMovesThroughTheFormsPagesFromAnywhere) {
  wnd::TForm f;
  auto* pages = new wnd::TPageControl(&f);
  for (const char* c : {"One", "Two", "Three"}) pages->AddPage(c);
  auto* b = new wnd::TButton(&f);
  b->SetCaption("Elsewhere");
  b->SetBounds(0, 200, 100, 30);
  f.CtrlTabPages = pages;
  int asked = 0;
  pages->OnChanging = [&](wnd::TPageControl&, int) { return ++asked > 0; };
  f.Show();
  b->SetFocus();
  const int kTab = 0x01000001, kBacktab = 0x01000002;  // the window system's codes
  std::vector<int> shown;
  for (const int key : {kTab, kTab, kTab, kBacktab}) {
    wnd::TypeKey(f, key, 0, true);
    shown.push_back(pages->ActivePageIndex());
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 2}));
  EXPECT_EQ(asked, 4);
  f.Hide();
}

// A control given the keys by Tab or by the program inside a page that
// scrolls is brought whole into view (the toolkit's own rule showed only an
// edit's caret); one larger than the view shows its top-left corner.
TEST_F(WindowLayer, AControlGivenTheKeysInAPageThatScrollsComesWholeIntoView) {
  wnd::TForm f;
  f.SetClientSize(400, 300);
  auto* pages = new wnd::TPageControl(&f);
  pages->Name = "Pages";
  pages->SetBounds(0, 0, 400, 300);
  wnd::TPanel* page = pages->AddPage("One");
  auto* first = new wnd::TEdit(page);
  first->SetBounds(10, 10, 80, 25);
  auto* right = new wnd::TEdit(page);
  right->SetBounds(1000, 20, 150, 25);
  auto* low = new wnd::TEdit(page);
  low->SetBounds(20, 700, 200, 25);
  auto* huge = new wnd::TMemo(page);
  huge->SetBounds(300, 400, 900, 600);
  pages->SetPageExtent(1300, 1100);
  f.Show();
  wnd::ProcessMessages();
  auto view = [] {
    for (const std::string& l : wnd::ControlMapLines()) {
      int x = 0, y = 0, w = 0, h = 0;
      char name[64];
      if (std::sscanf(l.c_str(), "pagearea\t%63s\t%d\t%d\t%d\t%d", name, &x, &y, &w, &h) == 5)
        return wnd::Bounds(x, y, w, h);
    }
    return wnd::TRect{};
  };
  auto whole = [&](const wnd::TControl* c) {
    const wnd::TRect r = wnd::ScreenRect(c), v = view();
    return r.Left >= v.Left && r.Top >= v.Top && r.Right <= v.Right && r.Bottom <= v.Bottom;
  };
  first->SetFocus();
  ASSERT_TRUE(whole(first));
  EXPECT_FALSE(whole(right));
  const int kTab = 0x01000001, kBacktab = 0x01000002;  // the window system's codes
  wnd::TypeKey(f, kTab, 0);
  ASSERT_TRUE(right->Focused());
  EXPECT_TRUE(whole(right)) << "Tab left the edit out of view";
  wnd::TypeKey(f, kTab, 0);
  ASSERT_TRUE(low->Focused());
  EXPECT_TRUE(whole(low)) << "Tab left the edit below out of view";
  wnd::TypeKey(f, kBacktab, 0);
  EXPECT_TRUE(whole(right)) << "Shift+Tab left the edit out of view";
  huge->SetFocus();
  const wnd::TRect r = wnd::ScreenRect(huge), v = view();
  EXPECT_EQ(r.Left, v.Left);
  EXPECT_EQ(r.Top, v.Top);
  f.Hide();
}

// Pictures are kept as PNG or as Windows bitmaps by the name's extension.
TEST_F(WindowLayer, PicturesAreSavedByTheirExtension) {
  wnd::TBitmap b(4, 3);
  b.SetPixel(1, 1, 0xff123456u);
  // Named after the process: test programs of other runs share the folder.
  const std::string base = ::testing::TempDir() + "/wnd_picture_" + std::to_string(::getpid());
  ASSERT_TRUE(b.SaveToFile(base + ".PNG"));
  ASSERT_TRUE(b.SaveToFile(base + ".bmp"));
  auto head = [](const std::string& f) {
    std::FILE* fp = std::fopen(f.c_str(), "rb");
    char h[4] = {};
    if (fp) {
      EXPECT_EQ(std::fread(h, 1, 4, fp), 4u);
      std::fclose(fp);
    }
    return std::string(h, 4);
  };
  EXPECT_EQ(head(base + ".PNG"), "\x89PNG");
  EXPECT_EQ(head(base + ".bmp").substr(0, 2), "BM");
  std::remove((base + ".PNG").c_str());
  std::remove((base + ".bmp").c_str());
}

}  // namespace

namespace {

// The wheel goes to the form first; what it does not take reaches the
// control under the pointer.
TEST_F(WindowLayer, WheelReachesTheFormBeforeItsControls) {
  wnd::TForm f;
  auto* spin = new wnd::TSpinEdit(&f);
  spin->SetLimits(0, 10);
  spin->SetValue(5);
  f.SetClientSize(200, 100);
  spin->SetBounds(10, 10, 80, 24);
  f.Show();
  std::vector<std::string> seen;
  f.OnMouseWheel = [&](wnd::TForm&, const wnd::TForm::TWheel& w) {
    seen.push_back(std::to_string(w.Delta) + (w.Ctrl ? " ctrl" : "") + (w.Shift ? " shift" : ""));
    return w.Ctrl && !w.Shift && !w.Alt;
  };
  EXPECT_TRUE(wnd::SendWheel(spin, 120, true, false, false));
  EXPECT_TRUE(wnd::SendWheel(spin, -120, true, false, false));
  EXPECT_EQ(spin->Value(), 5);  // taken by the form
  wnd::SendWheel(spin, 120, true, true, false);
  EXPECT_EQ(seen, (std::vector<std::string>{"120 ctrl", "-120 ctrl", "120 ctrl shift"}));
  f.OnMouseWheel = nullptr;
  f.Hide();
}

// The keys typed into a form reach the form first: a key it takes never
// reaches the control; Escape reaches it before the dialog's own closing.
TEST_F(WindowLayer, KeysReachTheFormBeforeItsControls) {
  wnd::TForm f;
  auto* edit = new wnd::TEdit(&f);
  f.SetClientSize(200, 100);
  edit->SetBounds(10, 10, 80, 24);
  f.Show();
  edit->SetFocus();
  std::vector<std::string> seen;
  f.OnKeyPress = [&](wnd::TForm&, char& k) {
    seen.push_back(std::string("press ") + (k == 27 ? "Esc" : std::string(1, k)));
    if (k == 'x' || k == 27) k = 0;
  };
  f.OnKeyUp = [&](wnd::TForm&, int key, bool ctrl) { seen.push_back("up " + std::to_string(key) + (ctrl ? " ctrl" : "")); };
  wnd::TypeKey(f, 'A', 'a');
  wnd::TypeKey(f, 'X', 'x');
  wnd::TypeKey(f, 27, 27);
  wnd::TypeKey(f, 'C', 3, true);
  EXPECT_EQ(edit->Text(), "a");  // "x" was taken by the form
  EXPECT_TRUE(wnd::IsWindowVisible(f.Handle()));  // and Escape too
  EXPECT_EQ(seen, (std::vector<std::string>{"press a", "up 65", "press x", "up 88", "press Esc", "up 27",
                                            "press \x03", "up 67 ctrl"}));
  f.Hide();
}

// An edit tells when it is left and clicked into, the click once its caret
// is placed: a handler's selection stays.
TEST_F(WindowLayer, EditTellsLeavingAndClicksAfterPlacingItsCaret) {
  wnd::TForm f;
  auto* edit = new wnd::TEdit(&f);
  edit->SetBounds(10, 10, 80, 24);
  edit->SetText("12.5");
  int left = 0;
  edit->OnExit = [&](wnd::TEdit&) { ++left; };
  edit->OnClick = [](wnd::TEdit& e) { e.SelectAll(); };
  edit->Exit();
  edit->Click();
  EXPECT_EQ(left, 1);
  EXPECT_EQ(edit->SelectedText(), "12.5");
  edit->OnClick = nullptr;
  edit->Click();
  EXPECT_EQ(edit->SelectedText(), "");
}

// A button hides the underline of its accelerator letter and shows it
// again; its caption, and so its accelerator, stays as it was.
TEST_F(WindowLayer, ButtonHidesAndShowsItsAcceleratorUnderline) {
  wnd::TForm f;
  auto* b = new wnd::TButton(&f);
  b->SetCaption("Run &All");
  b->SetBounds(0, 0, 160, 40);
  f.SetClientSize(160, 40);
  f.Show();
  auto picture = [&] {
    for (int i = 0; i < 10; ++i) wnd::ProcessMessages();
    wnd::TBitmap shot = wnd::GrabWindow(f.Handle());
    std::vector<std::uint32_t> px;
    for (int y = 0; y < shot.Height(); ++y)
      for (int x = 0; x < shot.Width(); ++x) px.push_back(shot.Pixel(x, y));
    return px;
  };
  EXPECT_TRUE(b->ShowAccelerator());
  const auto shown = picture();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(b->AcceleratorKey(), "Alt+A");
  b->SetShowAccelerator(false);
  EXPECT_FALSE(b->ShowAccelerator());
  EXPECT_NE(picture(), shown);
  EXPECT_EQ(b->Caption(), "Run &All");
  // A letter not drawn is not a key: it is free for controls that draw it.
  EXPECT_EQ(b->AcceleratorKey(), "");
  b->SetCaption("Run &All");
  EXPECT_EQ(b->AcceleratorKey(), "");
  b->SetShowAccelerator(false);  // twice is once
  b->SetShowAccelerator(true);
  EXPECT_TRUE(b->ShowAccelerator());
  EXPECT_EQ(b->AcceleratorKey(), "Alt+A");
  EXPECT_EQ(picture(), shown);
  f.Hide();
}

// A timer's handler that throws (a fatal stop) does not unwind through the
// toolkit: the outermost ProcessMessages throws it, and no timer runs in
// between; a ProcessMessages nested in a handler does not throw.
TEST_F(WindowLayer, ATimersExceptionComesBackThroughProcessMessages) {
  wnd::TTimer fatal, other, outer;
  int otherRuns = 0, outerRuns = 0;
  bool nestedReturned = false;
  fatal.Interval = other.Interval = outer.Interval = 1;
  fatal.OnTimer = [&] {
    fatal.SetEnabled(false);
    throw std::runtime_error("stop");
  };
  other.OnTimer = [&] { ++otherRuns; };
  outer.OnTimer = [&] {
    ++outerRuns;
    outer.SetEnabled(false);
    fatal.SetEnabled(true);
    for (int i = 0; i < 50; ++i) {
      wnd::ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    nestedReturned = true;
  };
  outer.SetEnabled(true);
  bool thrown = false;
  for (int i = 0; i < 200 && !thrown; ++i) {
    try {
      wnd::ProcessMessages();
    } catch (const std::runtime_error& e) {
      thrown = true;
      EXPECT_STREQ(e.what(), "stop");
      other.SetEnabled(true);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_TRUE(thrown);
  EXPECT_TRUE(nestedReturned);
  EXPECT_EQ(outerRuns, 1);
  // Handed back once: the timers run again.
  for (int i = 0; i < 50 && otherRuns == 0; ++i) {
    wnd::ProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_GT(otherRuns, 0);
}

// A watched descriptor runs the handler as soon as it becomes readable,
// long before the next tick, and once only, though it stays readable;
// disabling the timer ends the watches, and the timer watches a
// duplicate of its own, so the caller may close the original at once.
TEST_F(WindowLayer, AReadableDescriptorBringsTheTickForwardOnce) {
  wnd::TTimer timer;
  timer.Interval = 3600 * 1000;  // no tick while the test runs
  int runs = 0;
  timer.OnTimer = [&] { ++runs; };
  const auto pump = [](int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      wnd::ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  };
  int watched[2], other[2];
  ASSERT_EQ(::pipe(watched), 0);
  ASSERT_EQ(::pipe(other), 0);
  timer.SetEnabled(true);
  timer.SetWakeDescriptors({watched[0], -1});
  ::close(watched[0]);
  pump(50);
  EXPECT_EQ(runs, 0) << "woken before anything was readable";
  ASSERT_EQ(::write(watched[1], "x", 1), 1);
  for (int i = 0; i < 2500 && runs == 0; ++i) pump(2);
  EXPECT_EQ(runs, 1);
  pump(50);
  EXPECT_EQ(runs, 1) << "a descriptor that stays readable woke the timer again";
  EXPECT_TRUE(timer.Enabled());
  // Disabled and enabled again: the watch given before is gone.
  timer.SetWakeDescriptors({other[0]});
  timer.SetEnabled(false);
  timer.SetEnabled(true);
  ASSERT_EQ(::write(other[1], "x", 1), 1);
  pump(50);
  EXPECT_EQ(runs, 1) << "a disabled timer kept its watch";
  timer.SetEnabled(false);
  for (int fd : {watched[1], other[0], other[1]}) ::close(fd);
}

}  // namespace
