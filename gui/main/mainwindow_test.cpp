// The main window as its user meets it, on a simulation of three yearly
// periods whose programs are the stand-ins, saved as "sim.ds1" by the
// program's writers: loaded through the File menu's recent-files entry,
// run with "Run &All" through the event loop, closed with its options
// file and current state written; and the window as the window system
// shows it, one picture per page (under a virtual X display also as the
// X server shows the screen). Set DRAVOLIN_PAGE_SHOTS to a folder to keep
// the pictures (one ".png" per page).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "gui/engine/bigjob.h"
#include "gui/engine/runrec.h"
#include "gui/sim/runsettings.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/workarea.h"
#include "gui/main/app_test_support.h"
#include "gui/main/dravolapp.h"
#include "gui/main/dravolform.h"
#include "gui/main/formsaver.h"
#include "gui/main/resultspage.h"
#include "gui/main/standin_sim_test_support.h"
#include "gui/support/txtfile.h"
#include "platform/power/power.h"

namespace {

namespace fs = std::filesystem;

struct NoPower : plat::power::keep_awake_layer {
  bool apply(bool) override { return true; }
};

class MainWindowTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    w = path("work");
    app_test::MakeThreePeriodSim(dir, w, KX_STANDIN);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(seam->Shown().empty());
    // A fresh start: nothing of the simulation is in the program's state.
    simdet::SetSimRecordDefault(R(), dravol::state.ProgramFolder, false);
    R().SimDir = R().OrgSimDir = w;
    simdet::CalcDataYearForPeriod(R());
    simdet::ResetModelState();
    dravol::state.FirstYearInputFilesListBox.clear();
    dravol::state.ModelLabel.clear();
    dravol::state.ResultsMapFile.clear();
    runeng::SetUpKeepRunInfo(dravol::state.KeepFolder, dravol::state.KeepRunInfo);
    dravol::SetConcurrentSolveStatus(false, true, true);
    dravol::state.CurrentStateFile = path("keep/DrvlSim.txt");
    dravol::state.KeepFolderOk = true;
    plat::power::set_layer(std::make_shared<NoPower>());
    form = std::make_shared<dravol::TDravolinForm>();
    dravol::RegisterForm(form);
    form->PlaceAtStart("");
    form->Show();
    form->ShowAllPages();
    Settle();
  }
  void TearDown() override {
    dravol::RegisterForm(nullptr);
    form.reset();
    plat::power::set_layer(nullptr);
    AppTest::TearDown();
  }
  static void Settle() {
    for (int i = 0; i < 20; ++i) {
      wnd::ProcessMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // The recent-files entry of the File menu that names the file.
  wnd::TMenuItem* RecentEntry(const std::string& name) {
    form->MainMenu1->Open(form->MenuItem("File1"));
    wnd::TMenuItem* file = form->MenuItem("File1");
    for (int k = 0; k < file->Count(); ++k) {
      wnd::TMainMenu::TShownItem s;
      if (form->MainMenu1->Shown(file->Item(k), s) && s.Visible && s.Caption.find(name) != std::string::npos)
        return file->Item(k);
    }
    return nullptr;
  }
  void LoadThroughRecentFiles() {
    dravol::AddToRecentFiles(w + "/sim.ds1");
    wnd::TMenuItem* entry = RecentEntry("sim.ds1");
    ASSERT_NE(entry, nullptr) << "no recent-files entry for sim.ds1";
    ASSERT_TRUE(form->MainMenu1->Choose(entry));
    Settle();
  }
  std::string Shown() const {
    std::string s;
    for (const wnd::DialogRecord& d : seam->Shown()) s += "[" + d.Text + "]\n";
    return s;
  }
  std::string w;
  std::shared_ptr<dravol::TDravolinForm> form;
};

using MainWindowHeadless = MainWindowTest;

TEST_F(MainWindowHeadless, RecentFileRunAllAndClose) {
  EXPECT_NE(form->NumYearMaskEdit->Text(), "3");
  LoadThroughRecentFiles();
  if (HasFatalFailure()) return;

  // The pages show the loaded simulation.
  const auto lines = form->FirstYearInputFilesListBox->Items();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("File FID = ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("fid98.har ; ! "), std::string::npos) << lines[0];
  EXPECT_EQ(lines[1].rfind("File PARAMS = ", 0), 0u) << lines[1];
  EXPECT_EQ(form->NumYearMaskEdit->Text(), "3");
  EXPECT_EQ(form->LengthPeriodsComboBox->Items().size(), 3u);
  EXPECT_EQ(form->SimNameMaskEdit[0]->Text(), "BS1");
  EXPECT_EQ(form->SimNameMaskEdit[1]->Text(), "BR1");
  EXPECT_EQ(form->SimNameMaskEdit[2]->Text(), "PL1");
  EXPECT_EQ(form->ResultMapFileLabel2->Caption(), w + "/results.map");
  EXPECT_EQ(form->Caption().rfind("Dravolin - vosk  ", 0), 0u) << form->Caption();
  EXPECT_NE(form->Caption().find("]  " + w), std::string::npos) << form->Caption();
  EXPECT_EQ(form->CMFPage->CMFtable->RowCount(), 2 + 2 + 3);
  EXPECT_TRUE(seam->Shown().empty()) << seam->Shown().front().Text;

  // "Run &All": the start is confirmed, the job runs through the event loop.
  // The question of Solution files for shocks: its Help opens the page
  // that says what they do, then No.
  kxhelp::HelpFoldersOverride = {KX_HELP_SOURCE};
  struct NoOverride {
    ~NoOverride() { kxhelp::HelpFoldersOverride.clear(); }
  } noOverride;
  seam->Click("Help");
  seam->Answer(wnd::mrNo);   // no Solution files for shocks
  // "Beginning simulation(s) ...": Enter, pressed on the box as drawn.
  int enterGave = 0;
  wnd::DialogAnswer enter;
  enter.Inspect = [&enterGave](wnd::TForm& f) {
    f.Show();
    wnd::TypeKey(f, 13, '\r');
    enterGave = f.ModalResult;
  };
  seam->Answer(enter);
  seam->Answer(wnd::mrOk);   // "Whole job is finished"
  form->RunAllPanel->Click();
  EXPECT_EQ(enterGave, wnd::mrOk) << "Enter on \"Beginning simulation(s)\" is not its OK";
  ASSERT_TRUE(runeng::engine.BigJobDetails.Running) << Shown();
  bool sawRunning = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (runeng::JobTimerOn() && std::chrono::steady_clock::now() < deadline) {
    wnd::ProcessMessages();
    if (runeng::engine.BigJobDetails.Running && form->CancelBigJobPanel->Visible() && form->JobBottomLabel1->Visible())
      sawRunning = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_FALSE(runeng::JobTimerOn()) << "the job did not end";
  EXPECT_TRUE(sawRunning);
  form->ShowJobStatus();
  EXPECT_EQ(form->JobBottomLabel1->Caption(), "[Job finished] ");
  EXPECT_EQ(form->JobBottomLabel1->Visible(), runeng::bigjob.JobBottomLabel[0].Visible);
  EXPECT_TRUE(form->RunAllPanel->Visible());
  EXPECT_FALSE(form->CancelBigJobPanel->Visible());
  // The Results page is set up for the finished job.
  EXPECT_EQ(dravol::state.ActivePage, dravol::TDravolinForm::kResultsPage);
  EXPECT_TRUE(dravol::state.DifferencesRadioButton || dravol::state.PolicyRadioButton);
  EXPECT_TRUE(dravol::state.YearsRadioButton3);
  // The job's choices were clicked on the page, once: the run's results
  // (Differences or Policy) and the Policy's periods.
  EXPECT_TRUE(dravol::state.ResultsRadioClicks.empty());
  const auto& rp = *form->ResultsPage;
  EXPECT_EQ(rp.MainResultsGroupBox->ItemIndex(), dravol::state.DifferencesRadioButton ? 3 : 2);
  EXPECT_EQ(rp.StyleGroupBox->ItemIndex(), dravol::state.CumulativeRadioButton ? 1 : 0);
  EXPECT_EQ(rp.YearsRadioGroup->ItemIndex(), 2);
  EXPECT_EQ(rp.YearsLabel2->Caption(), "Solution file");
  EXPECT_EQ(rp.YearsLabel3->TextColour(), 0x0000FFu);  // blue for the Policy
  ASSERT_EQ(seam->Shown().size(), 4u);
  EXPECT_EQ(Dialog(0).Text.rfind("We recommend that you use SOL Files for Shocks.", 0), 0u) << Dialog(0).Text;
  EXPECT_EQ(Dialog(1).Kind, "help");
  EXPECT_EQ(Dialog(1).Caption, "Dravolin Help: Checking closures and shocks");
  EXPECT_EQ(Dialog(2).Text.rfind("Beginning simulation(s). ", 0), 0u) << Dialog(2).Text;
  EXPECT_EQ(Dialog(3).Text.rfind("Dravolin:\r\nWhole job is finished\r\n", 0), 0u) << Dialog(3).Text;
  EXPECT_TRUE(fs::exists(w + "/bs1b-br1r-pl1p-2000.sol"));

  // Closing writes the options (with the window's place) and the state.
  form->Exit1Click();
  EXPECT_TRUE(form->CloseRequested());
  EXPECT_FALSE(form->Visible());
  dravol::CloseDown(form.get());
  const std::string ini = app_test::ReadFile(path("keep/Dravolin.ini"));
  EXPECT_NE(ini.find("[Environment]"), std::string::npos);
  EXPECT_NE(ini.find("[xpos]"), std::string::npos);
  const std::string current = app_test::ReadFile(path("keep/DrvlSim.txt"));
  EXPECT_FALSE(current.empty());
  EXPECT_NE(current.find("  DEVMCA|MVEHTAR3|"), std::string::npos) << current;
}

// While a job runs, closing the window asks first; No keeps it open.
// A simulation whose model cannot be taken, its .axs gone or its table
// file damaged in a header, loads with one message that names the model's
// file, what is wrong with it and the line of the .ds1 naming the model, as
// a batch run's refusal does; the rest loads, the model left unchosen.
TEST_F(MainWindowHeadless, ARecentFileWhoseModelCannotBeTakenIsNamedByItsLine) {
  const std::string model = path("model/vosk");
  std::vector<std::string> lines;
  ASSERT_EQ(kxutil::ReadTextFileLines(w + "/sim.ds1", lines), 0);
  const auto at = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Model=", 0) == 0; });
  ASSERT_NE(at, lines.end());
  const std::string where = "The Model is named on line " + std::to_string(at - lines.begin() + 1) + " of " + w + "/sim.ds1.";
  const std::string table = app_test::ReadFile(model + ".axt");
  struct Case {
    std::string name;
    std::function<void()> spoil;
    std::string want;
  } cases[] = {
      {"no .axs", [&] { fs::remove(model + ".axs"); },
       "The Auxiliary file\r\n   " + model + ".axs\r\nof the Model " + model},
      {"a damaged header",
       [&] {
         std::string t = table;
         const std::size_t h = t.find("FLFM");
         ASSERT_NE(h, std::string::npos);
         t[h + 4] = static_cast<char>(t[h + 4] + 1);  // the header's record length
         app_test::WriteFile(model + ".axt", t);
       },
       "The Auxiliary file\r\n   " + model + ".axt\r\nof the Model " + model +
           "\r\nis damaged: routine ReadFileInfoFromAXTFVTFile cannot read it.\r\nBad RecLenCheck value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app_test::WriteFile(model + ".axs", "aux statements\n");
    app_test::WriteFile(model + ".axt", table);
    c.spoil();
    const std::size_t before = seam->Shown().size();
    seam->Answer(wnd::mrOk);
    LoadThroughRecentFiles();
    if (HasFatalFailure()) return;
    ASSERT_EQ(seam->Shown().size(), before + 1) << Shown();
    const std::string text = seam->Shown().back().Text;
    EXPECT_EQ(text.rfind(c.want, 0), 0u) << text;
    EXPECT_NE(text.find(where), std::string::npos) << text;
    EXPECT_EQ(text.find("internal programming error"), std::string::npos) << text;
    EXPECT_TRUE(simdet::model.ModelFileName.empty());
    EXPECT_EQ(form->NumYearMaskEdit->Text(), "3");
  }
}

TEST_F(MainWindowHeadless, ClosingWhileAJobRunsAsks) {
  runeng::engine.BigJobDetails.Running = true;
  seam->Answer(wnd::mrNo);
  form->Exit1Click();
  EXPECT_FALSE(form->CloseRequested());
  EXPECT_TRUE(form->Visible());
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_EQ(Dialog(0).Text, "There are simulations running. Do you really want to close down Dravolin?");
  seam->Answer(wnd::mrYes);
  form->Exit1Click();
  EXPECT_TRUE(form->CloseRequested());
  runeng::engine.BigJobDetails.Running = false;
}

// The size at start: half the work area within the layout's limits (the
// larger of 53 units and what the pages' rows need, at most the work
// area); then the place kept in section "xpos".
// A window whose font was stepped down since (a screen too small for the
// window at its font) may keep the size it had: `exact` false. A window
// grown to show long texts before (`grown`, its client size then) keeps
// that size: a window does not shrink by itself. With its frame it stays
// within the work area.
wnd::TRect StartClientSize(const dravol::TDravolinForm& form, wnd::TRect grown = {}) {
  const wnd::TRect area = workarea::WorkAreaRect(form.Handle());
  return wnd::TRect{0, 0,
                    std::min(std::max({area.Width() / 2, form.MinWidth, grown.Width()}),
                             area.Width() - form.FrameWidth()),
                    std::min(std::max({area.Height() / 2, form.MinHeight, grown.Height()}),
                             area.Height() - form.FrameHeight())};
}
void ExpectStartSize(const dravol::TDravolinForm& form, bool exact = true, wnd::TRect grown = {}) {
  const wnd::TRect area = workarea::WorkAreaRect(form.Handle());
  const auto u = form.Units();
  const wnd::TRect start = StartClientSize(form, grown);
  EXPECT_GE(form.MinWidth, std::min(53 * u.U, area.Width() - form.FrameWidth()));
  EXPECT_LE(form.MinWidth, area.Width());
  if (exact) {
    EXPECT_EQ(form.ClientWidth(), start.Width());
    EXPECT_EQ(form.ClientHeight(), start.Height());
  } else {
    EXPECT_GE(form.ClientWidth(), start.Width());
    EXPECT_GE(form.ClientHeight(), start.Height());
    EXPECT_LE(form.Width(), area.Width());
    EXPECT_LE(form.Height(), area.Height());
  }
  EXPECT_EQ(form.MinHeight, std::min(u.MinHeight + form.MainMenu1->Height(), area.Height()));
}

TEST_F(MainWindowHeadless, StartSizeAndKeptPlace) {
  // The fixture's working folder lies in the temporary folder, whose name
  // may be long enough for the window to have grown to show it whole: then
  // it is as wide as the paths want, within the work area.
  const int frame = form->FrameWidth();
  const int wanted = std::min(form->WantedWidth(), workarea::WorkAreaRect(form->Handle()).Width() - frame);
  const int startWidth = StartClientSize(*form).Width();
  if (form->ClientWidth() > startWidth) {
    EXPECT_LE(form->ClientWidth(), std::max(startWidth, wanted));
    ExpectStartSize(*form, false);
  } else {
    ExpectStartSize(*form);
  }
  const wnd::TRect area = workarea::WorkAreaRect(form->Handle());
  const std::string ini = path("keep/Dravolin.ini");
  struct Case {
    int show, left, top;
    bool maximised;
  } cases[] = {{1, 10, 20, false}, {3, 10, 20, true}, {1, 5000, 4000, false}};
  for (const Case& c : cases) {
    app_test::WriteFile(ini, "[xpos]\nShowCmd=" + std::to_string(c.show) + "\nLeft=" + std::to_string(c.left) +
                                 "\nTop=" + std::to_string(c.top) + "\nRight=" +
                                 std::to_string(c.left + form->MinWidth) + "\nBottom=" +
                                 std::to_string(c.top + form->MinHeight) + "\n");
    form->PlaceAtStart(ini);
    EXPECT_EQ(wnd::FormMaximized(*form), c.maximised) << c.left;
    if (c.maximised) continue;
    // Where it was kept, as far as the work area holds the whole window.
    const wnd::TRect r = wnd::WindowRect(form->Handle());
    EXPECT_GE(r.Left, area.Left) << c.left;
    EXPECT_GE(r.Top, area.Top) << c.left;
    // (A window as large as the work area keeps its frame beyond it.)
    if (r.Width() <= area.Width()) { EXPECT_LE(r.Right, area.Right) << c.left; }
    if (r.Height() <= area.Height()) { EXPECT_LE(r.Bottom, area.Bottom) << c.left; }
    if (c.left + r.Width() <= area.Width() && c.top + r.Height() <= area.Height()) {
      EXPECT_EQ(wnd::FormNormalBounds(*form).Left, area.Left + c.left);
    }
  }
  // Kept and read back through the options file.
  form->PlaceAtStart("");
  ASSERT_TRUE(windpos::SaveWindowPos(ini, *form));
  const wnd::TRect before = wnd::FormNormalBounds(*form);
  form->SetPosition(area.Left + 1, area.Top + 2);
  form->PlaceAtStart(ini);
  EXPECT_EQ(wnd::FormNormalBounds(*form), before);
}

// With no window to place it against, the first start opens centred on
// the primary monitor, also where that is not the monitor at the desktop's
// origin.
TEST_F(MainWindowHeadless, TheFirstStartIsCentredOnThePrimaryMonitor) {
  struct Restore {
    ~Restore() { workarea::MonitorSource = nullptr; }
  } restore;
  wnd::TMonitor s, p;
  s.Bounds = s.WorkArea = wnd::Bounds(0, 0, 1280, 1024);
  p.Bounds = p.WorkArea = wnd::Bounds(1280, 0, 1920, 1080);
  p.Primary = true;
  workarea::MonitorSource = [s, p] { return std::vector<wnd::TMonitor>{s, p}; };
  form->PlaceAtStart("");
  const wnd::TRect r = wnd::WindowRect(form->Handle());
  EXPECT_EQ(workarea::GetMonitorNo(form->Handle()), 1);
  EXPECT_NEAR(r.Left + r.Width() / 2, p.WorkArea.Left + p.WorkArea.Width() / 2, 1);
  EXPECT_NEAR(r.Top + r.Height() / 2, p.WorkArea.Top + p.WorkArea.Height() / 2, 1);
  // Its size is that monitor's half.
  EXPECT_EQ(form->ClientWidth(), StartClientSize(*form).Width());
  EXPECT_EQ(form->ClientHeight(), StartClientSize(*form).Height());
}

// The window as the window system shows it.
class MainWindowShown : public MainWindowTest {};

TEST_F(MainWindowShown, EveryPageMappedInsideItsFrameAndDrawn) {
  // The size the window took for the texts it showed before the load (a
  // long working folder, say).
  wnd::TRect grown{0, 0, form->ClientWidth(), form->ClientHeight()};
  LoadThroughRecentFiles();
  if (HasFatalFailure()) return;
  // The load's paths widened it to show them whole, as far as the work
  // area holds them (they do not raise its least width).
  const int frame = form->FrameWidth();
  grown.Right = std::max(grown.Right,
                         std::min(form->WantedWidth(), workarea::WorkAreaRect(form->Handle()).Width() - frame));
  // The rational-expectations part of the Sim Overview page shown, as the
  // Options menu shows it.
  ASSERT_TRUE(form->MainMenu1->Choose(form->MenuItem("HideRationalExpectations1")));
  EXPECT_TRUE(form->REGroupBox->Visible());
  // The window is laid out again when the resize timer fires.
  EXPECT_TRUE(form->ResizePending());
  for (int i = 0; i < 100 && form->ResizePending(); ++i) {
    Settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(form->ResizePending());
  Settle();
  const bool onX = wnd::WindowSystemName() == "xcb";
  // Mapped and visible at the size of the layout's start.
  for (int i = 0; i < 200 && !wnd::IsWindowMapped(form->Handle()); ++i) Settle();
  EXPECT_TRUE(wnd::IsWindowMapped(form->Handle()));
  EXPECT_TRUE(wnd::IsWindowVisible(form->Handle()));
  // The window system confirms a new size in its own time (later on a
  // loaded machine): wait for the size the layout set.
  for (int i = 0; i < 300 && (form->ClientWidth() != StartClientSize(*form, grown).Width() ||
                              form->ClientHeight() != StartClientSize(*form, grown).Height());
       ++i) {
    Settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // (The group's rows may have stepped the font down on a small screen.)
  ExpectStartSize(*form, onX, grown);
  // The layout holds its pages only on a screen wide enough for them (the
  // virtual display is; the offscreen platform's 800 pixels are not). The
  // paths do not count: one too long for the screen is shortened.
  const wnd::TRect area = workarea::WorkAreaRect(form->Handle());
  const bool roomy = form->NeededWidth() <= form->ClientWidth();
  if (onX) {
    EXPECT_TRUE(roomy) << "the virtual display is narrower than the window needs";
    // The whole window is on the screen.
    const wnd::TRect r = wnd::WindowRect(form->Handle());
    EXPECT_GE(r.Left, area.Left);
    EXPECT_GE(r.Top, area.Top);
    EXPECT_LE(r.Right, area.Right);
    EXPECT_LE(r.Bottom, area.Bottom);
  }

  // The pages and the bottom panel span the window.
  EXPECT_EQ(form->TabbedNotebook1->Width(), form->ClientWidth());
  EXPECT_EQ(form->BottomPanel->Width(), form->ClientWidth());
  EXPECT_EQ(form->BottomPanel->Top() + form->BottomPanel->Height(), form->ClientHeight());

  const char* keep = std::getenv("DRAVOLIN_PAGE_SHOTS");
  std::set<std::vector<std::uint32_t>> pictures;
  static const char* names[6] = {"introduction", "model-data", "sim-page", "closure-shock", "results", "other-files"};
  for (int page = 0; page < 6; ++page) {
    form->TabbedNotebook1->SetActivePageIndex(page);
    ASSERT_EQ(form->TabbedNotebook1->ActivePageIndex(), page);
    Settle();
    if (onX) std::this_thread::sleep_for(std::chrono::milliseconds(150)), Settle();
    for (wnd::TControl* c : form->AllControls()) {
      if (!roomy) break;
      if (!c->Visible() || !c->Parent() || c->Parent() == form.get()) continue;
      const wnd::TControl* p = c->Parent();
      // (Groups of the pages count as pages: their controls stay inside them.)
      const bool group = (p == form->REGroupBox && page == 2) ||
                         ((p == form->ResultsPage->AllYearsGroupBox || p == form->ResultsPage->IndividualYearsGroupBox) &&
                          page == 4);
      if (p != form->Page[page] && p != form->BottomPanel && !group) continue;
      EXPECT_GE(c->Left(), 0) << c->Name;
      EXPECT_GE(c->Top(), 0) << c->Name;
      EXPECT_LE(c->Left() + c->Width(), p->ClientWidth()) << c->Name << " on page " << page;
      EXPECT_LE(c->Top() + c->Height(), p->ClientHeight()) << c->Name << " on page " << page;
      const std::string cls = c->ClassName();
      // Captions fit; labels that show a file or folder name as drawn
      // (shortened when the screen is too narrow for them).
      if (cls == "TButton" || cls == "TCheckBox" ||
          (cls == "TLabel" && !static_cast<wnd::TLabel*>(c)->WordWrap && c->Name.rfind("JobBottomLabel", 0) != 0)) {
        std::string text = cls == "TLabel" ? static_cast<wnd::TLabel*>(c)->ShownCaption() : c->Caption();
        text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
        EXPECT_LE(wnd::TextWidth(c->Font(), text), c->Width()) << c->Name << " \"" << text << "\"";
      }
    }
    // On X the screen as the server shows it, cut to the window; elsewhere
    // the window's own picture.
    wnd::TBitmap shot;
    std::vector<std::uint32_t> px;
    std::set<std::uint32_t> colours;
    auto grab = [&] {
      shot = wnd::GrabWindow(onX ? wnd::kDesktopWnd : form->Handle());
      const wnd::TRect r = onX ? wnd::WindowRect(form->Handle()) : wnd::Bounds(0, 0, shot.Width(), shot.Height());
      px.clear();
      colours.clear();
      for (int y = std::max(0, r.Top); y < std::min(shot.Height(), r.Bottom); y += 3)
        for (int x = std::max(0, r.Left); x < std::min(shot.Width(), r.Right); x += 3) {
          px.push_back(shot.Pixel(x, y));
          colours.insert(shot.Pixel(x, y));
        }
    };
    grab();
    // The server draws the page in its own time: on a loaded machine the
    // screen may still show the page before, or a page half drawn. The
    // picture counts once two grabs a while apart agree and it is not that
    // of a page before (within a generous limit).
    if (onX) {
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      for (;;) {
        const std::vector<std::uint32_t> last = px;
        Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        grab();
        if ((px == last && colours.size() > 2 && !pictures.count(px)) || std::chrono::steady_clock::now() >= limit)
          break;
      }
    }
    ASSERT_FALSE(shot.Empty());
    EXPECT_GT(colours.size(), 2u) << "page " << page << " is blank";
    EXPECT_TRUE(pictures.insert(px).second) << "page " << page << " looks like another page";
    if (keep) {
      EXPECT_TRUE(shot.SaveToFile(std::string(keep) + "/page" + std::to_string(page) + "-" + names[page] + ".png"));
    }
  }
}

}  // namespace
