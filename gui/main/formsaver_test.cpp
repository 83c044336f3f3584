// The form state saver, the window position in "xpos", the file choosers'
// fixed options and the temporary message window.
#include "gui/main/formsaver.h"

#include <gtest/gtest.h>

#include "gui/forms/opensave.h"
#include "gui/forms/workarea.h"
#include "gui/main/app_test_support.h"
#include "platform/window/mainwnd.h"

namespace {

class ChooserForm : public wnd::TForm {
 public:
  const char* ClassName() const override { return "TChooserForm"; }
  ChooserForm() {
    group = new wnd::TRadioGroup(this);
    group->Name = "Group";
    group->SetItems({"a", "b", "c"});
    box = new wnd::TCheckBox(this);
    box->Name = "Box";
    first = new wnd::TEdit(this);   // two edits without names
    second = new wnd::TEdit(this);
    combo = new wnd::TComboBox(this);
    combo->Name = "Combo";
    combo->SetItems({"x", "y"});
  }
  wnd::TRadioGroup* group;
  wnd::TCheckBox* box;
  wnd::TEdit *first, *second;
  wnd::TComboBox* combo;
};

class FormSaverTest : public app_test::AppTest {};

TEST_F(FormSaverTest, ControlsComeBackAsTheUserLeftThem) {
  formsaver::TFormSaver saver;
  {
    ChooserForm f;
    saver.RestoreState(f, {}, {}, "Tasks");  // never saved: nothing happens
    EXPECT_EQ(f.group->ItemIndex(), -1);
    f.group->SetItemIndex(2);
    f.box->SetChecked(true);
    f.first->SetText("one");
    f.second->SetText("two");
    f.combo->SetItemIndex(1);
    saver.SaveState(f, {}, {f.box}, "Tasks");
  }
  const formsaver::TSavedForm* saved = saver.Saved("TChooserForm.Tasks");
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->count("Box.State"), 0u);  // excluded
  EXPECT_EQ(std::get<std::string>(saved->at("TEdit.IX2.Text")), "one");
  EXPECT_EQ(std::get<std::string>(saved->at("TEdit.IX3.Text")), "two");
  EXPECT_EQ(std::get<std::int32_t>(saved->at("Group.ItemIndex")), 2);

  ChooserForm g;
  g.combo->SetItems({"x", "z"});  // the saved "y" is gone
  g.combo->SetItemIndex(0);
  saver.RestoreState(g, {}, {}, "Tasks");
  EXPECT_EQ(g.group->ItemIndex(), 2);
  EXPECT_FALSE(g.box->Checked());
  EXPECT_EQ(g.first->Text(), "one");
  EXPECT_EQ(g.second->Text(), "two");
  EXPECT_EQ(g.combo->ItemIndex(), -1);
  // Saving again replaces every value; an include list saves only those.
  g.first->SetText("new");
  saver.SaveState(g, {g.first}, {}, "Tasks");
  EXPECT_EQ(saver.Saved("TChooserForm.Tasks")->size(), 1u);
  EXPECT_EQ(formsaver::TFormSaver::GetCompPfx(nullptr, 4), ".IX4");
  EXPECT_EQ(&formsaver::AFS(), &formsaver::AFS());
}

TEST_F(FormSaverTest, WindowPositionInTheOptionsFile) {
  const std::string ini = path("keep/Dravolin.ini");
  app_test::WriteFile(ini, "[Environment]\nModel=m\n");
  wnd::TForm f;
  wnd::SetFormNormalBounds(f, wnd::Bounds(40, 50, 600, 400), 3);
  ASSERT_TRUE(windpos::SaveWindowPos(ini, f));
  const std::string text = app_test::ReadFile(ini);
  EXPECT_NE(text.find("Model=m"), std::string::npos);
  EXPECT_NE(text.find("[xpos]"), std::string::npos);
  EXPECT_NE(text.find("ShowCmd=3"), std::string::npos);
  wnd::TForm g;
  wnd::SetFormNormalBounds(g, wnd::Bounds(0, 0, 300, 200), 1);
  windpos::LoadWindowPos(ini, g);
  EXPECT_TRUE(wnd::FormMaximized(g));
  EXPECT_EQ(wnd::FormNormalBounds(g), wnd::Bounds(40, 50, 600, 400));

  struct Case {
    std::string xpos;
    int show;
    wnd::TRect r;
  } cases[] = {
      {"ShowCmd=2\nLeft=300\nTop=10\nRight=100\nBottom=110\n", 1, {100, 10, 300, 110}},  // swapped, minimised
      {"Left=20\n", 1, {20, 0, 300, 200}},  // missing keys: the form's bounds
  };
  for (const auto& c : cases) {
    app_test::WriteFile(ini, "[xpos]\n" + c.xpos);
    wnd::TForm h;
    wnd::SetFormNormalBounds(h, wnd::Bounds(0, 0, 300, 200), 1);
    windpos::TPlacement p;
    kxinifiles::CloseMemIniCache();
    kxinifiles::TMemIniFileImp file(std::make_unique<kxinifiles::TMemIniFileEx>(ini));
    windpos::LoadFormPosFromIniFile(h, file, p, "xpos", false);
    EXPECT_EQ(p.ShowCmd, c.show) << c.xpos;
    EXPECT_EQ(p.NormalPosition, c.r) << c.xpos;
    EXPECT_EQ(wnd::FormNormalBounds(h), wnd::Bounds(0, 0, 300, 200));  // not applied
  }
}

// Two monitors side by side: a window left on either is kept in the
// desktop's work-area coordinates (their origin the corner of the primary
// monitor's work area, below its panel here), the same whichever monitor
// holds the window, and comes back there, maximised there when it was.
TEST_F(FormSaverTest, AWindowOnAnyMonitorIsKeptInTheDesktopsCoordinates) {
  struct Restore {
    ~Restore() { workarea::MonitorSource = nullptr; }
  } restore;
  auto monitor = [](wnd::TRect bounds, wnd::TRect work, bool primary) {
    wnd::TMonitor m;
    m.Bounds = bounds;
    m.WorkArea = work;
    m.Primary = primary;
    return m;
  };
  struct Case {
    std::vector<wnd::TMonitor> monitors;
    wnd::TRect window;
    const char* kept;
  } cases[] = {
      // The primary on the left with a panel; the window on the right one.
      {{monitor(wnd::Bounds(0, 0, 1920, 1080), wnd::Bounds(0, 30, 1920, 1050), true),
        monitor(wnd::Bounds(1920, 0, 1280, 1024), wnd::Bounds(1920, 0, 1280, 1024), false)},
       wnd::Bounds(2000, 40, 1191, 828), "Left=2000\r\nTop=10\r\nRight=3191\r\nBottom=838"},
      // The primary on the right; the window on the left one.
      {{monitor(wnd::Bounds(0, 0, 1280, 1024), wnd::Bounds(0, 0, 1280, 1024), false),
        monitor(wnd::Bounds(1280, 0, 1920, 1080), wnd::Bounds(1280, 0, 1920, 1080), true)},
       wnd::Bounds(44, 98, 1191, 828), "Left=-1236\r\nTop=98\r\nRight=-45\r\nBottom=926"},
  };
  const std::string ini = path("keep/Dravolin.ini");
  for (const Case& c : cases) {
    workarea::MonitorSource = [m = c.monitors] { return m; };
    for (int show : {1, 3}) {
      SCOPED_TRACE(std::string(c.kept) + " ShowCmd " + std::to_string(show));
      app_test::WriteFile(ini, "[Environment]\r\n");
      wnd::TForm f;
      wnd::SetFormNormalBounds(f, c.window, show);
      ASSERT_TRUE(windpos::SaveWindowPos(ini, f));
      const std::string text = app_test::ReadFile(ini);
      EXPECT_NE(text.find(c.kept), std::string::npos) << text;
      // The next start's window, where the program first puts it.
      wnd::TForm g;
      wnd::SetFormNormalBounds(g, c.monitors[0].WorkArea, 1);
      windpos::LoadWindowPos(ini, g);
      EXPECT_EQ(wnd::FormNormalBounds(g), c.window);
      EXPECT_EQ(wnd::FormMaximized(g), show == 3);
    }
  }
}

TEST_F(FormSaverTest, FileChoosersShowTheirStartAndHelp) {
  app_test::WriteFile(path("work/a.mdf"), "a");
  seam->AnswerText("a.mdf");
  auto r = opensave::SelectFileOpen("*.mdf", path("work"), "Model data files|*.MDF", "Data", 0);
  EXPECT_TRUE(r.OK);
  EXPECT_EQ(r.Msg, path("work/a.mdf"));
  EXPECT_EQ(Dialog(0).Default, "*.mdf");
  EXPECT_EQ(Dialog(0).Buttons, (std::vector<std::string>{"Open", "Cancel"}));  // help context 0: no Help
  // No initial folder: the initial file's folder, its bare name shown.
  seam->AnswerText("", false);
  r = opensave::SelectFileOpen(path("work/a.mdf"), "", "", "Data", 7047);
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Msg, "");
  EXPECT_EQ(Dialog(1).Text, path("work"));
  EXPECT_EQ(Dialog(1).Default, "a.mdf");
  EXPECT_EQ(Dialog(1).Buttons.back(), "Help");
  // A cancelled save gives the initial file back.
  seam->AnswerText("", false);
  r = opensave::SelectFileSave(1, path("work/out.txt"), "", "", "Save", 0);
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Msg, path("work/out.txt"));
  seam->AnswerText(path("work/a.mdf") + "\n" + path("work/b.mdf"));
  seam->AnswerText(path("work/a.mdf"));
  app_test::WriteFile(path("work/b.mdf"), "b");
  auto several = opensave::SelectFilesOpen("", path("work"), "", "Data", 0);
  EXPECT_TRUE(several.OK);
  EXPECT_EQ(several.Data, (std::vector<std::string>{path("work/a.mdf"), path("work/b.mdf")}));
}

TEST_F(FormSaverTest, TemporaryMessageClosesItselfOrStays) {
  tempdlg::ShowTempMessage(nullptr, "Sorry, cannot run AHO/CHO job while main simulation is running !",
                           "Too many balls in the air", 0);
  ASSERT_NE(tempdlg::TempMessage(), nullptr);
  EXPECT_EQ(tempdlg::TempMessage()->Caption(), " Too many balls in the air");
  for (int i = 0; i < 5; ++i) wnd::ProcessMessages();
  EXPECT_NE(tempdlg::TempMessage(), nullptr);
  tempdlg::CloseTempMessage();
  EXPECT_EQ(tempdlg::TempMessage(), nullptr);
  tempdlg::ShowTempMessage(nullptr, "soon gone", "c", 30);
  for (int i = 0; i < 100 && tempdlg::TempMessage(); ++i) {
    wnd::ProcessMessages();
    usleep(5000);
  }
  EXPECT_EQ(tempdlg::TempMessage(), nullptr);
}

}  // namespace
