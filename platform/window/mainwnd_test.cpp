#include "platform/window/mainwnd.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include "cmake/test_scratch_folder.h"

namespace {

wnd::TMenuItem* Item(wnd::TMenuItem* parent, const std::string& caption) {
  auto* i = new wnd::TMenuItem;
  i->Name = caption;
  i->Caption = caption;
  parent->Add(i);
  return i;
}

class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wnd::Start();
    form = std::make_unique<wnd::TForm>();
    form->SetClientSize(400, 300);
    menu = std::make_unique<wnd::TMainMenu>(form.get());
    file = Item(&menu->Items, "&File");
    open = Item(file, "&Open");
    Item(file, "-");
    recent = Item(file, "Recent");
    first = Item(recent, "first.ds1");
    help = Item(&menu->Items, "&Help");
    page = Item(help, "Current &Page");
    page->ShortCut = "F1";
    open->OnClick = [this](wnd::TMenuItem&) { ran.push_back("open"); };
    first->OnClick = [this](wnd::TMenuItem&) { ran.push_back("first"); };
    page->OnClick = [this](wnd::TMenuItem&) { ran.push_back("page"); };
    // The menu-open events: the rules decide what the user sees.
    file->OnClick = [this](wnd::TMenuItem&) {
      ran.push_back("file opens");
      open->Enabled = !busy;
      open->Checked = busy;
    };
    recent->OnClick = [this](wnd::TMenuItem&) { first->Visible = !busy; };
    menu->Rebuild();
  }
  std::unique_ptr<wnd::TForm> form;
  std::unique_ptr<wnd::TMainMenu> menu;
  wnd::TMenuItem *file, *open, *recent, *first, *help, *page;
  bool busy = false;
  std::vector<std::string> ran;
};

TEST_F(MainMenuTest, OpeningAMenuRunsItsRulesBeforeItIsDrawn) {
  EXPECT_GT(menu->Height(), 0);
  busy = true;
  menu->Open(file);
  wnd::TMainMenu::TShownItem s;
  ASSERT_TRUE(menu->Shown(open, s));
  EXPECT_EQ(s.Caption, "&Open");
  EXPECT_FALSE(s.Enabled);
  EXPECT_TRUE(s.Checked);
  EXPECT_EQ(ran, (std::vector<std::string>{"file opens"}));
  // A disabled entry cannot be chosen; once the rules allow it, it runs.
  EXPECT_FALSE(menu->Choose(open));
  busy = false;
  EXPECT_TRUE(menu->Choose(open));
  EXPECT_EQ(ran.back(), "open");
}

TEST_F(MainMenuTest, ChoosingANestedEntryOpensEveryMenuOnItsPath) {
  busy = true;
  EXPECT_FALSE(menu->Choose(first));  // hidden by the submenu's rule
  busy = false;
  ran.clear();
  EXPECT_TRUE(menu->Choose(first));
  EXPECT_EQ(ran, (std::vector<std::string>{"file opens", "first"}));
  // An entry added later is drawn the next time its menu opens.
  wnd::TMenuItem* second = Item(recent, "second.ds1");
  wnd::TMainMenu::TShownItem s;
  EXPECT_FALSE(menu->Shown(second, s));
  menu->Open(recent);
  EXPECT_TRUE(menu->Shown(second, s));
  // One taken out of the tree cannot be chosen.
  recent->Remove(second);
  EXPECT_FALSE(menu->Choose(second));
  delete second;
}

TEST_F(MainMenuTest, ShortcutsRunVisibleEnabledEntries) {
  EXPECT_TRUE(menu->PressShortCut("F1"));
  EXPECT_EQ(ran.back(), "page");
  page->Enabled = false;
  EXPECT_FALSE(menu->PressShortCut("F1"));
  EXPECT_FALSE(menu->PressShortCut("Ctrl+Alt+C"));
}

TEST(MainWindowPlacement, NormalBoundsAndMaximisedStateRoundTrip) {
  wnd::Start();
  wnd::TForm f;
  wnd::SetFormNormalBounds(f, wnd::Bounds(30, 40, 500, 300), 1);
  EXPECT_FALSE(wnd::FormMaximized(f));
  EXPECT_EQ(wnd::FormNormalBounds(f), wnd::Bounds(30, 40, 500, 300));
  wnd::SetFormNormalBounds(f, wnd::Bounds(50, 60, 400, 200), 3);
  EXPECT_TRUE(wnd::FormMaximized(f));
  wnd::SetFormNormalBounds(f, wnd::Bounds(50, 60, 400, 200), 1);
  EXPECT_FALSE(wnd::FormMaximized(f));
  EXPECT_EQ(wnd::FormNormalBounds(f), wnd::Bounds(50, 60, 400, 200));
}

// The program's main window is a main window of the desktop: a normal
// window with the maximise and minimise buttons and no largest size for the
// window system (a dialog's type, and a largest size equal to the least,
// kept managers from maximising or resizing it); the program keeps its own
// largest size, and the other forms still tell theirs.
TEST(MainWindowPlacement, TheMainFormIsANormalWindowWithoutALargestSize) {
  wnd::Start();
  wnd::TForm main, other;
  for (wnd::TForm* f : {&main, &other}) {
    f->MinWidth = 200;
    f->MinHeight = 150;
    f->MaxWidth = 400;
    f->MaxHeight = 300;
  }
  wnd::SetMainForm(&main);
  other.ApplyConstraints();
  const QWidget* w = main.Native();
  EXPECT_EQ(w->windowType(), Qt::Window);
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_EQ(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  EXPECT_EQ(other.Native()->maximumSize(), QSize(400, 300));
  main.SetClientSize(900, 700);
  EXPECT_EQ(main.ClientWidth(), 400);
  EXPECT_EQ(main.ClientHeight(), 300);
  wnd::SetMainForm(nullptr);
}

// Maximised, the window keeps its normal rectangle: what the program sets
// then (a layout's new size) is what the restore brings back, and the
// maximised window keeps its size.
TEST(MainWindowPlacement, MaximisedTheProgramsSizesAreTheNormalRectangles) {
  wnd::Start();
  wnd::TForm f;
  wnd::SetFormNormalBounds(f, wnd::Bounds(30, 40, 300, 200), 3);
  f.Show();
  wnd::ProcessMessages();
  ASSERT_TRUE(wnd::FormMaximized(f));
  const int w = f.ClientWidth(), h = f.ClientHeight();
  f.SetClientSize(320, 210);
  EXPECT_EQ(f.ClientWidth(), w);
  EXPECT_EQ(f.ClientHeight(), h);
  EXPECT_TRUE(wnd::FormMaximized(f));
  EXPECT_EQ(wnd::FormNormalBounds(f), wnd::Bounds(30, 40, 320, 210));
  wnd::SetFormNormalBounds(f, wnd::FormNormalBounds(f), 1);
  wnd::ProcessMessages();
  EXPECT_FALSE(wnd::FormMaximized(f));
  EXPECT_EQ(wnd::FormNormalBounds(f), wnd::Bounds(30, 40, 320, 210));
  EXPECT_EQ(f.ClientWidth(), 320);
  f.Hide();
}

class FileChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wnd::Start();
    dir = kx_test_paths::make_scratch_folder(std::filesystem::temp_directory_path() / "chooser_");
    std::ofstream(dir + "/a.mdf") << "a";
    std::ofstream(dir + "/b.mdf") << "b";
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string dir;
  wnd::DialogSeam seam;
};

TEST_F(FileChooserTest, OpenRefusesMissingFilesAndTakesSeveralWhenAllowed) {
  wnd::TFileChooserOptions o;
  o.Title = "Pick";
  o.InitialDir = dir;
  o.FileName = "*.mdf";
  o.FileMustExist = true;
  o.MultiSelect = true;
  seam.AnswerText("missing.mdf");  // refused: the chooser stays open
  seam.AnswerText("a.mdf\n" + dir + "/b.mdf");
  std::vector<std::string> files;
  ASSERT_TRUE(wnd::RunFileChooser(o, files));
  EXPECT_EQ(files, (std::vector<std::string>{dir + "/a.mdf", dir + "/b.mdf"}));
  ASSERT_EQ(seam.Shown().size(), 1u);
  EXPECT_EQ(seam.Shown()[0].Kind, "open");
  EXPECT_EQ(seam.Shown()[0].Default, "*.mdf");
  EXPECT_EQ(seam.Shown()[0].Buttons, (std::vector<std::string>{"Open", "Cancel"}));
  seam.AnswerText("", false);
  EXPECT_FALSE(wnd::RunFileChooser(o, files));
}

TEST_F(FileChooserTest, SaveAddsTheExtensionAndAsksBeforeReplacing) {
  wnd::TFileChooserOptions o;
  o.Save = true;
  o.OverwritePrompt = true;
  o.HelpContext = 7030;
  o.InitialDir = dir;
  o.DefaultExt = "mdf";
  seam.AnswerText("a");         // a.mdf exists: asked
  seam.Answer(wnd::mrNo);       // not replaced: the chooser stays open
  seam.AnswerText("c");
  std::vector<std::string> files;
  ASSERT_TRUE(wnd::RunFileChooser(o, files));
  EXPECT_EQ(files, (std::vector<std::string>{dir + "/c.mdf"}));
  ASSERT_EQ(seam.Shown().size(), 2u);
  EXPECT_EQ(seam.Shown()[0].Buttons, (std::vector<std::string>{"Save", "Cancel", "Help"}));
  EXPECT_EQ(seam.Shown()[1].Text, dir + "/a.mdf already exists.\nDo you want to replace it?");
  // The caller's own check may keep it open too.
  o.OverwritePrompt = false;
  o.CanClose = [](const std::vector<std::string>& n) { return n[0].find("ok") != std::string::npos; };
  seam.AnswerText("bad");
  seam.AnswerText("ok");
  ASSERT_TRUE(wnd::RunFileChooser(o, files));
  EXPECT_EQ(files[0], dir + "/ok.mdf");
}

// The toolkit's choosers as drawn (no seam, not in batch mode): with a help
// context, a Help button and F1 in the name field ask for it; without one
// there is no Help button. The chooser is then cancelled.
TEST(ChooserAsDrawn, HasHelpAndF1ForItsContext) {
  wnd::Start();
  const bool batch = wnd::BatchMode();
  wnd::SetBatchMode(false);
  std::vector<int> asked;
  wnd::SetHelpKeyHandler([&asked](int c) { asked.push_back(c); });
  struct Case {
    bool folder;
    int context;
  };
  for (const Case c : {Case{false, 7030}, Case{true, 7172}, Case{false, 0}}) {
    asked.clear();
    bool hadHelp = false, seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!d) return;
      seen = true;
      poll.stop();
      for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->isVisible() && b->text().remove('&') == "Help") {
          hadHelp = true;
          b->click();
        }
      if (auto* name = d->findChild<QLineEdit*>()) {
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(name, &f1);
      }
      d->reject();
    });
    poll.start();
    std::string folder;
    std::vector<std::string> files;
    if (c.folder) {
      EXPECT_FALSE(wnd::SelectFolder("Choose folder", "/", folder, c.context, nullptr));
    } else {
      wnd::TFileChooserOptions o;
      o.Save = true;
      o.Title = "Save Sim Details";
      o.InitialDir = "/";
      o.HelpContext = c.context;
      EXPECT_FALSE(wnd::RunFileChooser(o, files));
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(hadHelp, c.context > 0) << "folder " << c.folder << ", context " << c.context;
    const std::vector<int> wanted = c.context > 0 ? std::vector<int>(2, c.context) : std::vector<int>();
    EXPECT_EQ(asked, wanted)
        << "folder " << c.folder << ", context " << c.context;
  }
  wnd::SetHelpKeyHandler(nullptr);
  wnd::SetBatchMode(batch);
}

TEST(PopupMenu, SeamSeesTheVisibleEntriesAndRunsOnlyAnEnabledOne) {
  wnd::Start();
  wnd::TForm form;
  wnd::TPopupMenu popup;
  std::vector<std::string> ran;
  auto* select = Item(&popup.Items, "&Select one");
  auto* edit = Item(&popup.Items, "&Edit");
  Item(&popup.Items, "-");
  auto* hidden = Item(&popup.Items, "C&ommon");
  for (auto* i : {select, edit, hidden}) i->OnClick = [&ran](wnd::TMenuItem& m) { ran.push_back(m.Name); };
  popup.OnPopup = [&](wnd::TPopupMenu&) {
    edit->Enabled = false;
    hidden->Visible = false;
  };
  wnd::DialogSeam seam;
  seam.Click("Edit");
  EXPECT_FALSE(popup.Popup(&form, 10, 20));  // disabled: nothing runs
  seam.Click("Select one");
  EXPECT_TRUE(popup.Popup(&form, 10, 20));
  seam.Answer(wnd::mrCancel);
  EXPECT_FALSE(popup.Popup(&form, 10, 20));
  EXPECT_EQ(ran, (std::vector<std::string>{"&Select one"}));
  ASSERT_EQ(seam.Shown().size(), 3u);
  EXPECT_EQ(seam.Shown()[0].Kind, "popup");
  EXPECT_EQ(seam.Shown()[0].Text, "10,20");
  EXPECT_EQ(seam.Shown()[0].Buttons, (std::vector<std::string>{"Select one", "[Edit]"}));
}

TEST(ControlLooks, ColoursAndBoldType) {
  wnd::Start();
  wnd::TForm form;
  wnd::TEdit e(&form);
  e.SetColour(0xAFEEEE);
  EXPECT_EQ(e.Colour(), 0xAFEEEEu);
  e.SetTextColour(0x008000);
  EXPECT_EQ(e.TextColour(), 0x008000u);
  EXPECT_EQ(e.Colour(), 0xAFEEEEu);
  wnd::TFont f = e.Font();
  f.Bold = true;
  e.SetFont(f);
  EXPECT_TRUE(e.Font().Bold);
  f.Bold = false;
  e.SetFont(f);
  EXPECT_FALSE(e.Font().Bold);
}

TEST(ControlLooks, EditEnteredAsTheUserDoes) {
  wnd::Start();
  wnd::TForm form;
  wnd::TEdit e(&form);
  int entered = 0;
  e.OnEnter = [&](wnd::TEdit&) { ++entered; };
  e.Enter();
  e.SetEnabled(false);
  e.Enter();  // a disabled field cannot be entered
  EXPECT_EQ(entered, 1);
}

}  // namespace
