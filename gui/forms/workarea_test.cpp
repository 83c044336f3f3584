/*
 * Checks how default buttons, positions on screen, saved bounds, file dialog names and message
 * boxes come out. The first two tests run tables of cases on plain values. The placement tests put
 * two made-up monitors in place of the real ones, so the expected coordinates hold on any machine.
 * The message tests queue their clicks and answers on the seam before a box opens, because the
 * call that shows it returns once it has been answered.
 */
#include "gui/forms/workarea.h"

#include <filesystem>

#include "gui/forms/kit_test_support.h"
#include "platform/zip/zip.h"

namespace fs = std::filesystem;
using namespace workarea;
using wnd::Btns;

namespace {

// The wanted button wins if it is among those shown. Otherwise the search goes OK, Yes, Retry:
// with OK and Yes shown and No wanted, the result is OK.
TEST(GetDefaultButton, ChoosesTheWantedShownButtonElseOkYesRetry) {
  struct Case {
    TMsgDlgButtons buttons;
    int wanted;
    TMsgDlgBtn expected;
  } cases[] = {
      {Btns(wnd::mbYes, wnd::mbNo, wnd::mbCancel), wnd::mbCancel, wnd::mbCancel},
      {Btns(wnd::mbOK, wnd::mbCancel), wnd::mbCancel, wnd::mbCancel},
      {Btns(wnd::mbYes, wnd::mbNo), wnd::mbCancel, wnd::mbYes},
      {Btns(wnd::mbAbort, wnd::mbRetry, wnd::mbIgnore), wnd::mbCancel, wnd::mbRetry},
      {Btns(wnd::mbOK, wnd::mbYes), wnd::mbNo, wnd::mbOK},
      {Btns(wnd::mbNo), wnd::mbCancel, wnd::mbRetry},  // nothing fits: Retry even when not shown
      {Btns(wnd::mbOK), 16, wnd::mbOK},                // out of range
      {Btns(wnd::mbNo, wnd::mbHelp), wnd::mbNo, wnd::mbNo},
  };
  for (const Case& c : cases) EXPECT_EQ(GetDefaultButton(c.buttons, c.wanted), c.expected) << c.buttons;
}

// Each axis takes the target's centre less half the dialog, then clamps. The first row gives 100 +
// 400 - 100 = 400 and 100 + 300 - 50 = 350. With the parent half off-screen, the left of 1700 is
// pulled back to 1920 - 400 = 1520. A dialog larger than the work area keeps its near edge inside:
// a width of 3000 gives 0, not 960 - 1500 = -540.
TEST(CentreInWorkArea, CentresThenClampsIntoTheWorkArea) {
  const TRect work = wnd::Bounds(0, 0, 1920, 1040);
  const TRect work2 = wnd::Bounds(1920, 0, 1280, 984);
  struct Case {
    TRect target, work;
    int w, h;
    wnd::TPoint expected;
  } cases[] = {
      {wnd::Bounds(100, 100, 800, 600), work, 200, 100, {400, 350}},
      {wnd::Bounds(100, 100, 801, 601), work, 201, 101, {400, 350}},   // integer halves
      {wnd::Bounds(0, 0, 1920, 1040), work, 3000, 500, {0, 270}},      // wider than the work area
      {wnd::Bounds(0, 0, 1920, 1040), work, 500, 2000, {710, 0}},      // taller
      {wnd::Bounds(1700, 900, 400, 300), work, 400, 300, {1520, 740}}, // parent half off-screen
      {wnd::Bounds(2800, -200, 800, 600), work2, 300, 200, {2900, 0}}, // second monitor, top clamp
      {TRect{}, work, 300, 200, {0, 0}},                               // empty rectangle at the origin
      {TRect{}, work2, 300, 200, {1920, 0}},
  };
  for (const Case& c : cases) {
    wnd::TPoint p = CentreInWorkArea(c.target, c.work, c.w, c.h);
    EXPECT_EQ(p, c.expected) << c.target.Left << "," << c.target.Top << " " << c.w << "x" << c.h;
  }
}

// Two monitors side by side, numbered 0 and 1. Each work area is 40 pixels shorter than its
// monitor, so a result shows whether the work area or the full bounds were used.
class Placement : public kit_test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    MonitorSource = [] {
      wnd::TMonitor a, b;
      a.Bounds = wnd::Bounds(0, 0, 1920, 1080);
      a.WorkArea = wnd::Bounds(0, 0, 1920, 1040);
      a.Primary = true;
      b.Bounds = wnd::Bounds(1920, 0, 1280, 1024);
      b.WorkArea = wnd::Bounds(1920, 0, 1280, 984);
      return std::vector<wnd::TMonitor>{a, b};
    };
  }
  void TearDown() override {
    MonitorSource = nullptr;
    KitTest::TearDown();
  }
};

// The parent spans x 2000 to 2800, wholly on monitor 1. The dialog lands at 2250, 300, inside that
// work area, so no clamp takes part.
TEST_F(Placement, FormposCentresOverItsParentOnTheParentsMonitor) {
  wnd::TForm parent;
  parent.SetBounds(2000, 100, 800, 600);
  parent.Show();
  wnd::TForm dlg;
  dlg.SetClientSize(300, 200);
  formpos(&dlg, parent.Handle());
  EXPECT_EQ(GetMonitorNo(parent.Handle()), 1);
  EXPECT_EQ(dlg.Left(), 2000 + 400 - 150);
  EXPECT_EQ(dlg.Top(), 100 + 300 - 100);
}

// Without flags a hidden window is passed over and the handle is 0. With the three afi flags the
// same hidden form is accepted, along with its monitor.
TEST_F(Placement, HiddenParentIsSkippedForMessagesButAcceptedForFormsOwnParent) {
  wnd::TForm parent;
  parent.SetBounds(2000, 100, 800, 600);  // never shown
  EXPECT_EQ(GetActiveFormInfo(parent.Handle(), 0).Wnd, 0u);
  TActiveFormInfo own = GetActiveFormInfo(parent.Handle(), afiInvisible | afiDisabled | afiNoAppWindow);
  EXPECT_EQ(own.Wnd, parent.Handle());
  EXPECT_EQ(own.DefaultMonitor, dmActiveForm);
  EXPECT_EQ(own.MonitorNo, 1);
}

// The expected position is (1920 - 400) / 2 = 760 and (1040 - 200) / 2 = 420. Using the monitor's
// full height of 1080 would give 440.
TEST_F(Placement, FormWithoutParentIsCentredOnItsOwnMonitorsWorkArea) {
  wnd::TForm dlg;
  dlg.SetBounds(10, 10, 400, 200);
  TActiveFormInfo info = GetFormParentInfo(&dlg, dlg.Handle());  // the form itself is never its parent
  EXPECT_EQ(info.Wnd, 0u);
  formpos(&dlg, 0);
  EXPECT_EQ(dlg.Left(), 760);
  EXPECT_EQ(dlg.Top(), 420);
}

TEST_F(Placement, WndposWithNoWindowGoesToThePrimaryWorkAreasCorner) {
  wnd::TForm w;
  w.SetBounds(500, 500, 300, 200);
  wndpos(w.Handle(), 0);
  EXPECT_EQ(w.Left(), 0);
  EXPECT_EQ(w.Top(), 0);
}

TEST_F(Placement, SavedPlacementAndFileDialogNames) {
  wnd::TForm f;
  // The bounds are desktop coordinates, not offsets within the monitor: 2100 already lies on
  // monitor 1. A null form or an empty rectangle is refused.
  EXPECT_TRUE(SetFormPlacement(&f, {1, wnd::Bounds(2100, 50, 640, 480)}));
  EXPECT_EQ(f.BoundsRect(), wnd::Bounds(2100, 50, 640, 480));
  EXPECT_FALSE(SetFormPlacement(nullptr, {}));
  EXPECT_FALSE(SetFormPlacement(&f, {1, TRect{}}));
  // For Open and Save the folder part of FileName moves to InitialDir, which stays as written if
  // it differs just by a final slash. A path ending in a slash leaves no name, hence frEmpty.
  // Other splits nothing.
  struct Case {
    TCommonDialogKind kind;
    std::string dir, name;
    TFixFileNameResult result;
    std::string dir_after, name_after;
  } cases[] = {
      {TCommonDialogKind::Open, "/w", "/data/sims/a.sl4", frNotFixed, "/data/sims", "a.sl4"},
      {TCommonDialogKind::Save, "/data/sims/", "/data/sims/a.sl4", frNotFixed, "/data/sims/", "a.sl4"},
      {TCommonDialogKind::Open, "/w", "b.har", frNotFixed, "/w", "b.har"},
      {TCommonDialogKind::Open, "/w", "/data/", frEmpty, "/data", ""},
      {TCommonDialogKind::Other, "/w", "/x/y", frEmpty, "/w", "/x/y"},
  };
  for (const Case& c : cases) {
    TCommonDialogHelper h;
    h.Kind = c.kind;
    h.InitialDir = c.dir;
    h.FileName = c.name;
    EXPECT_EQ(h.CheckFileName(), c.result) << c.name;
    EXPECT_EQ(h.InitialDir, c.dir_after) << c.name;
    EXPECT_EQ(h.FileName, c.name_after) << c.name;
  }
  TCommonDialogHelper h;
  h.Kind = TCommonDialogKind::Save;
  h.FileName = "/data/run.cmf";
  // Queued before Execute, which needs it to finish. The answer replaces FileName, while the
  // record keeps the full path the dialog started with.
  seam->AnswerText("/data/other.cmf");
  EXPECT_TRUE(h.Execute());
  EXPECT_EQ(h.FileName, "/data/other.cmf");
  EXPECT_EQ(Dialog(0).Kind, "save");
  EXPECT_EQ(Dialog(0).Text, "/data/run.cmf");
}

class MessageDialogs : public kit_test::KitTest {};

// Save Info joins the error box that has OK alone, not the one with Yes and No. A caption for a
// button outside the set, such as Yes in the last row, adds nothing, and the first of two captions
// for OK counts.
TEST_F(MessageDialogs, ButtonsCaptionsAndSaveInfo) {
  struct Case {
    TMsgDlgType type;
    TMsgDlgButtons buttons;
    TMsgDlgBtnCaps caps;
    std::vector<std::string> shown;
    std::string def;
  } cases[] = {
      {wnd::mtError, Btns(wnd::mbOK), {}, {"OK", "Save Info"}, "OK"},
      {wnd::mtConfirmation, Btns(wnd::mbYes, wnd::mbNo, wnd::mbCancel), {}, {"Yes", "No", "Cancel"}, "Cancel"},
      {wnd::mtError, Btns(wnd::mbYes, wnd::mbNo, wnd::mbClose), {{wnd::mbClose, ""}}, {"Yes", "No"}, "Yes"},
      {wnd::mtWarning, Btns(wnd::mbYes, wnd::mbNo, wnd::mbClose), {{wnd::mbClose, ""}}, {"Yes", "No"}, "Yes"},
      {wnd::mtInformation, Btns(wnd::mbOK), {{wnd::mbYes, "Go"}, {wnd::mbOK, "Fine"}, {wnd::mbOK, "Later"}},
       {"Fine"}, "Fine"},
  };
  for (const Case& c : cases) {
    seam->Answer(wnd::mrCancel);
    KXMsgDlg("text", c.type, c.buttons, GetDefaultButton(c.buttons, wnd::mbCancel), 0, 0, c.caps);
    const wnd::DialogRecord& r = seam->Shown().back();
    EXPECT_EQ(r.Buttons, c.shown);
    EXPECT_EQ(r.Default, c.def);
    EXPECT_EQ(r.Text, "text");
  }
}

// The callback measures the controls while the box is open, and must set ModalResult itself to end
// it. A failed ASSERT leaves just the callback, not the test.
TEST_F(MessageDialogs, IconAndTextKeepFivePixelsApart) {
  seam->Answer(wnd::DialogAnswer{0, "", "", true, [](wnd::TForm& f) {
                                   wnd::TControl* img = f.FindControl("Image");
                                   wnd::TControl* msg = f.FindControl("Message");
                                   ASSERT_TRUE(img && msg);
                                   EXPECT_GE(msg->Left(), img->Left() + img->Width() + 5);
                                   EXPECT_LE(msg->Left() + msg->Width(), f.ClientWidth() - 5);
                                   f.ModalResult = wnd::mrOk;
                                 }});
  EXPECT_EQ(KXMsgDlg("A message", wnd::mtWarning, Btns(wnd::mbOK), 0), wnd::mrOk);
}

// The queue follows the order of events: Save Info on the error box, Yes on the confirmation it
// raises, then OK on the error box, still open. The confirmation is therefore record 1.
TEST_F(MessageDialogs, SaveInfoWritesTheArchiveAndLeavesTheDialogOpen) {
  kit_test::TempDir t;
  setenv("KXTEMP", t.str().c_str(), 1);
  seam->Click("Save Info");
  seam->Answer(wnd::mrYes);  // "Open folder in explorer?"
  seam->Click("OK");
  EXPECT_EQ(KXErrDlg("Disk full", 0), wnd::mrOk);
  unsetenv("KXTEMP");
  ASSERT_EQ(seam->Shown().size(), 2u);
  const wnd::DialogRecord& confirm = Dialog(1);
  EXPECT_EQ(confirm.Type, "confirmation");
  EXPECT_EQ(confirm.Buttons, (std::vector<std::string>{"Yes", "No"}));  // no Close, no Save Info
  const std::string head = "Dialog info saved to file\r\n";
  // Searching backwards from position 0 tests just the start of the text. The archive's path runs
  // from there to the first blank line.
  ASSERT_EQ(confirm.Text.rfind(head, 0), 0u) << confirm.Text;
  std::string zip = confirm.Text.substr(head.size(), confirm.Text.find("\r\n\r\n") - head.size());
  EXPECT_NE(zip.find("/DialogInfo_"), std::string::npos);
  ASSERT_TRUE(fs::exists(zip));
  EXPECT_FALSE(fs::exists(zip.substr(0, zip.size() - 4)));  // folder removed after the archive
  std::string mgs;
  ASSERT_TRUE(plat::zip::ReadEntry(zip, "Mgs.txt", mgs));
  EXPECT_NE(mgs.find("DEBUG_MSG_ERROR"), std::string::npos);
  EXPECT_NE(mgs.find("Error\r\nDisk full"), std::string::npos);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], fs::path(zip).parent_path().string());
  fs::remove(zip);
}

// After the refused handle comes the working case: a shown form is saved, and its file begins with
// BM, the signature of a bitmap.
TEST_F(MessageDialogs, ScreenshotOfSomethingThatIsNoWindowFails) {
  TScreenshotResult r = GetScreenshot(12345);
  EXPECT_FALSE(r.OK);
  EXPECT_EQ(r.Code, 1);
  EXPECT_EQ(r.Msg, "Screenshot handle is not a valid window.");
  wnd::TForm f;
  f.SetBounds(0, 0, 120, 80);
  f.Show();
  kit_test::TempDir t;
  kxgenfunc::TResult<> s = SaveScreenshotToFile(t.str("a.bmp"), f.Handle());
  EXPECT_TRUE(s.OK) << s.Msg;
  EXPECT_EQ(kit_test::ReadFile(t.str("a.bmp")).substr(0, 2), "BM");
}

}  // namespace
