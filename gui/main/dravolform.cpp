#include "gui/main/dravolform.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <initializer_list>
#include <set>

#include "gui/engine/bigjob.h"
#include "gui/engine/recommands.h"
#include "gui/forms/windowhelper.h"
#include "gui/forms/workarea.h"
#include "gui/forms/kxhelp.h"
#include "gui/main/batchmode.h"
#include "gui/main/cmfpage.h"
#include "gui/main/formsaver.h"
#include "gui/main/logwarn.h"
#include "gui/main/resultspage.h"
#include "gui/main/runcmds.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simdetails.h"
#include "gui/state/optiontable.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simnames.h"
#include "gui/support/kxsysutils_paths.h"

namespace dravol {

namespace {

// The letter of a caption's accelerator ("Save &As ..." gives "A"); "" for
// none ("&&" is a plain "&").
std::string AcceleratorLetter(const std::string& Caption) {
  for (std::size_t i = 0; i + 1 < Caption.size(); ++i) {
    if (Caption[i] != '&') continue;
    if (Caption[i + 1] == '&') {
      ++i;
      continue;
    }
    return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(Caption[i + 1]))));
  }
  return "";
}

template <class T>
T* Make(wnd::TControl* parent, const std::string& name) {
  auto* c = new T(parent);
  c->Name = name;
  return c;
}

wnd::TLabel* Label(wnd::TControl* parent, const std::string& name, const std::string& caption) {
  auto* l = Make<wnd::TLabel>(parent, name);
  l->AutoSize = false;
  l->SetCaption(caption);
  return l;
}

// A label of a path: the window widens to show it whole as far as the
// screen allows; beyond that it is drawn shortened in its middle, whole in
// its hint.
wnd::TLabel* PathLabel(wnd::TControl* parent, const std::string& name, const std::string& caption) {
  auto* l = Label(parent, name, "");
  l->ElideMiddle = true;
  l->SetCaption(caption);
  return l;
}

wnd::TButton* Button(wnd::TControl* parent, const std::string& name, const std::string& caption) {
  auto* b = Make<wnd::TButton>(parent, name);
  b->SetCaption(caption);
  return b;
}

// The width a control needs for its caption: never narrower than the
// layout's width, so that every caption fits whatever the font.
int Fit(const wnd::TControl* c, int Width, int Pad) {
  return std::max(Width, wnd::TextWidth(c->Font(), c->Caption()) + Pad);
}

// Where a label's whole text ends, in its parent's coordinates.
int TextRight(const wnd::TLabel* l) { return l->Left() + wnd::TextWidth(l->Font(), l->Caption()) + 2; }

const char* const kPageCaptions[6] = {"Introduction", "Model / Data", "Sim Overview",
                                      "Closure / Shock", "Results", "Other files"};

}  // namespace

TDravolinForm::TDravolinForm() {
  Name = "DravolinForm";
  OnCloseQuery = [this](wnd::TForm&) { return FormCloseQuery(); };
  // The frame's close button (and the window manager's close key) is File
  // > Exit: the same question while a job runs, the same close-down.
  OnCloseRequest = [this](wnd::TForm&) { Exit1Click(); };
  // Ctrl and the wheel step the font size, as the up-down control does;
  // any other wheel belongs to the control under the pointer.
  OnMouseWheel = [this](wnd::TForm&, const TWheel& w) {
    if (!w.Ctrl || w.Shift || w.Alt || w.Delta == 0) return false;
    if (btnFontSize->OnClick) btnFontSize->OnClick(*btnFontSize, w.Delta > 0 ? wnd::btNext : wnd::btPrev);
    return true;
  };
  // A zoom gesture steps it too: fingers parting past their distance at the
  // start step it up, any other step down.
  OnZoomGesture = [this](wnd::TForm&, const TZoom& z) {
    windowhelper::TGestureEventInfo info;
    info.GestureID = windowhelper::igiZoom;
    info.Begin = z.Begin;
    info.End = z.End;
    info.Distance = z.Distance;
    windowhelper::ProcessZoomGesture(this, info, zoomStartDistance_, [this](void*, bool out) {
      windowhelper::UpDownButtonClick(btnFontSize, out ? 1 : 0);
    });
  };
  CreateControls();
  CreateMenus();
  // A quick series of size changes costs one layout: each restarts the
  // timer, and the layout follows 300 ms after the last.
  tmrResize_ = std::make_unique<wnd::TTimer>();
  tmrResize_->Interval = 300;
  tmrResize_->OnTimer = [this] {
    tmrResize_->SetEnabled(false);
    SetSizes();
    CMFPage->Repaint();
  };
  OnResize = [this](wnd::TForm&) { FormResize(); };
  // The bottom panel follows the running big job.
  tmrJobStatus_ = std::make_unique<wnd::TTimer>();
  tmrJobStatus_->Interval = 200;
  tmrJobStatus_->OnTimer = [this] { ShowJobStatus(); };
  tmrJobStatus_->SetEnabled(true);
}

TDravolinForm::~TDravolinForm() {
  // The recent-files list owns entries of the File menu: it goes first.
  if (state.MRUItems && state.MRUItems.get() == mru_) state.MRUItems.reset();
  MainMenu1.reset();
  // The pages go before the form's own state: no page-change events then.
  TabbedNotebook1->OnChanging = nullptr;
  TabbedNotebook1->OnChange = nullptr;
  if (tmrResize_) tmrResize_->SetEnabled(false);
  if (tmrJobStatus_) tmrJobStatus_->SetEnabled(false);
}

void TDravolinForm::ShowSimName(wnd::TEdit& Edit, const std::string& Name) {
  filling_ = true;
  (void)SimnameMaskEditChange(Edit.Tag, Name);
  Edit.SetText(SimRec().SimName[Edit.Tag]);
  filling_ = false;
  SetMainFormCaption(true);
}

void TDravolinForm::RestoreSimNameBeforeEdit(wnd::TEdit& Edit) {
  const std::string& before = simNameBefore_[Edit.Tag - 1];
  ShowSimName(Edit, before.empty() ? SimRec().SimName[Edit.Tag] : before);
  Edit.SetCursorPos(0);
}

void TDravolinForm::ShowJobStatus() {
  const runeng::BigJobState& b = runeng::bigjob;
  wnd::TLabel* labels[3] = {JobBottomLabel1, JobBottomLabel2, JobBottomLabel3};
  for (int i = 0; i < 3; ++i) {
    const runeng::TJobLabel& l = b.JobBottomLabel[static_cast<std::size_t>(i)];
    if (labels[i]->Caption() != l.Caption) labels[i]->SetCaption(l.Caption);
    if (labels[i]->Visible() != l.Visible) labels[i]->SetVisible(l.Visible);
  }
  const bool running = runeng::engine.BigJobDetails.Running;
  const bool cancel = running && b.CancelBigJobPanelVisible;
  PlaceJobLabels();
  for (wnd::TButton* r : {RunBaseCasePanel, ReRunBasePanel, RunPolicyPanel, RunAllPanel}) {
    const bool show = !running && b.RunButtonsVisible &&
                      (r != ReRunBasePanel || (b.RerunButtonVisible && !state.DoNotRerunBaseWithPolClosures));
    if (r->Visible() != show) r->SetVisible(show);
  }
  if (HelpBtnPanel1->Visible() != (!running && b.RunButtonsVisible))
    HelpBtnPanel1->SetVisible(!running && b.RunButtonsVisible);
  if (CancelBigJobPanel->Visible() != cancel) {
    CancelBigJobPanel->SetVisible(cancel);
    // The keys go with the button the job is stopped by, whichever of the
    // hidden buttons had them.
    if (cancel) CancelBigJobPanel->SetFocus();
  }
  EnableForBigJob();
}

void TDravolinForm::PlaceJobLabels() {
  // While a job runs the run buttons and Help give way to Cancel Job: the
  // labels take their room, up to the font size's control, so that a
  // running part's whole description shows. A layout while the job runs
  // (a resize, another font) places them so too.
  const bool running = runeng::engine.BigJobDetails.Running;
  const wnd::TButton* before = running ? CancelBigJobPanel : RunAllPanel;
  const int left = before->Left() + before->Width() + units_.U;
  const int width = std::max(0, (running ? btnFontSize->Left() : HelpBtnPanel1->Left()) - units_.U - left);
  for (wnd::TLabel* l : {JobBottomLabel1, JobBottomLabel2, JobBottomLabel3})
    if (l->Left() != left || l->Width() != width) l->SetBounds(left, l->Top(), width, l->Height());
}

void TDravolinForm::EnableForBigJob() {
  // While a big job runs the controls that change the simulation are
  // disabled; the Rerun's only while the simulation reruns the base too.
  const bool on = runeng::bigjob.ControlsEnabled;
  auto set = [](wnd::TControl* c, bool e) {
    if (c->Enabled() != e) c->SetEnabled(e);
  };
  for (wnd::TControl* c : std::initializer_list<wnd::TControl*>{
           RunBaseCasePanel, RunPolicyPanel, RunAllPanel, ChangeModelButton, NotWinconsoleExeCheckBox,
           SaveDataFilesButton, LoadDataFilesButton, StartYearMaskEdit, NumYearMaskEdit, LengthPeriodsComboBox,
           LengthPeriodsSpinEdit, SimNameMaskEdit[0], SimNameMaskEdit[2], OmitSomeAtStartBtn, SaveSimDetailsBtn,
           LoadSimDetailsBtn, EditSimDescBtn, ChangeWorkDirButton, ChangeResultMapFileBtn, ChangeSolButton,
           DoRECheckBox, REIterationsBaseSpinEdit, REIterationsRerunSpinEdit, REIterationsPolicySpinEdit,
           REPolicyStartSpinEdit, UseQuartersCheckBox, UseMonthsCheckBox, CMFPage->CMFtable,
           CMFPage->CMFPatternBtnPanel, CMFPage->CMFasPreviousBtnPanel, OtherFilesTable})
    set(c, on);
  // The map file can be edited only once it is chosen.
  set(EditResultMapFileBtn, on && !state.ResultsMapFile.empty());
  const bool rerun = on && state.RerunControlsEnabled;
  set(ReRunBasePanel, rerun);
  set(SimNameMaskEdit[1], rerun);
}

void TDravolinForm::CreateControls() {
  TabbedNotebook1 = Make<wnd::TPageControl>(this, "TabbedNotebook1");
  CtrlTabPages = TabbedNotebook1;
  for (int i = 0; i < 6; ++i) Page[i] = TabbedNotebook1->AddPage(kPageCaptions[i]);
  TabbedNotebook1->OnChanging = [this](wnd::TPageControl&, int i) { return TabbedNotebook1Changing(i); };
  TabbedNotebook1->OnChange = [this](wnd::TPageControl&) { PageShown(); };

  BottomPanel = Make<wnd::TPanel>(this, "BottomPanel");
  CancelBigJobPanel = Button(BottomPanel, "CancelBigJobPanel", "&Cancel Job");
  CancelBigJobPanel->SetTextColour(kRgbRed);
  CancelBigJobPanel->SetVisible(false);
  RunBaseCasePanel = Button(BottomPanel, "RunBaseCasePanel", "Run &Base");
  ReRunBasePanel = Button(BottomPanel, "ReRunBasePanel", "&Rerun Base");
  RunPolicyPanel = Button(BottomPanel, "RunPolicyPanel", "Run &Policy");
  RunAllPanel = Button(BottomPanel, "RunAllPanel", "Run &All");
  // No letter of its own: Alt+H is the Help menu's.
  HelpBtnPanel1 = Button(BottomPanel, "HelpBtnPanel1", "Help");
  RunBaseCasePanel->OnClick = [](wnd::TButton&) { RunBaseCasePanelClick(); };
  ReRunBasePanel->OnClick = [](wnd::TButton&) { ReRunBasePanelClick(); };
  RunPolicyPanel->OnClick = [](wnd::TButton&) { RunPolicyPanelClick(); };
  RunAllPanel->OnClick = [](wnd::TButton&) { RunAllPanelClick(); };
  CancelBigJobPanel->OnClick = [](wnd::TButton&) { CancelBigJobPanelClick(); };
  JobBottomLabel1 = Label(BottomPanel, "JobBottomLabel1", "");
  JobBottomLabel2 = Label(BottomPanel, "JobBottomLabel2", "");
  JobBottomLabel3 = Label(BottomPanel, "JobBottomLabel3", "");
  for (auto* l : {JobBottomLabel1, JobBottomLabel2, JobBottomLabel3}) l->SetVisible(false);
  btnFontSize = Make<wnd::TUpDown>(BottomPanel, "btnFontSize");
  btnFontSize->SetHint("Font size");
  btnFontSize->OnClick = [this](wnd::TUpDown&, wnd::TUDBtnType b) {
    if (b == wnd::btNext)
      SpinButton1UpClick();
    else
      SpinButton1DownClick();
  };
  HelpBtnPanel1->OnClick = [](wnd::TButton&) { kxhelp::ShowHelpContext(7085); };

  // Introduction
  IntroLabel1 = Label(Page[kIntroPage], "IntroLabel1", "Dravolin");
  IntroLabel2 = Label(Page[kIntroPage], "IntroLabel2", "for recursive dynamic models");
  // Double clicks on the two big captions show the run machinery's state.
  IntroLabel1->OnDblClick = [this](wnd::TLabel&) { IntroLabel1DblClick(); };
  IntroLabel2->OnDblClick = [this](wnd::TLabel&) { IntroLabel2DblClick(); };
  IntroLabel3 = Label(Page[kIntroPage], "IntroLabel3",
                      "Load a model on the Model / Data page, set the periods and sim names on the Sim Overview page, "
                      "choose closure and shock files, then run.");
  IntroLabel3->WordWrap = true;
  ModelTextButton = Button(Page[kIntroPage], "ModelTextButton", "Model");
  ModelTextButton->OnClick = [this](wnd::TButton&) { ModelTextButtonClick(); };
  ContactOrganisationButton = Button(Page[kIntroPage], "ContactOrganisationButton", "Contact");
  ContactOrganisationButton->OnClick = [this](wnd::TButton&) { ContactOrganisationButtonClick(); };

  // Model / Data
  auto* md = Page[kModelDataPage];
  ModelLabel = PathLabel(md, "ModelLabel", state.ModelLabel);
  ModelLabel->OnClick = [this](wnd::TLabel&) { ModelLabelClick(); };
  ChangeModelButton = Button(md, "ChangeModelButton", "Change &Model");
  ChangeModelButton->OnClick = [this](wnd::TButton&) { ChangeModelButtonClick(); };
  NotWinconsoleExeCheckBox = Make<wnd::TCheckBox>(md, "NotWinconsoleExeCheckBox");
  NotWinconsoleExeCheckBox->SetCaption(state.NotWinconsoleExeCaption);
  NotWinconsoleExeCheckBox->SetVisible(false);
  NotWinconsoleExeCheckBox->OnClick = [](wnd::TCheckBox& c) { state.NotWinconsoleExeCheckBox = c.Checked(); };
  ModelHelpBitBtn = Button(md, "ModelHelpBitBtn", "&Help (Models) ");
  ModelHelpBitBtn->OnClick = [](wnd::TButton&) { kxhelp::ShowHelpContext(7006); };
  InputFilesLabel = Label(md, "InputFilesLabel", "Input files for First Period of Base Case:");
  // The list's commands are on its popup menu: the line below says so.
  InputFilesLabel2 = Label(md, "InputFilesLabel2", kInputFilesHint);
  FirstYearInputFilesListBox = Make<wnd::TListBox>(md, "FirstYearInputFilesListBox");
  FirstYearInputFilesListBox->SetItems({"file ??? = ?? ;"});
  FirstYearInputFilesListBox->OnKeyPress = [this](wnd::TListBox&, char& k) { FirstYearInputFilesListBoxKeyPress(k); };
  FirstYearInputFilesListBox->OnKeyDown = [this](wnd::TListBox&, int& k) { FirstYearInputFilesListBoxKeyDown(k); };
  FirstYearInputFilesListBox->OnMouseUp = [this](wnd::TListBox&, int button, int x, int y) {
    if (button == 2) ShowFirstYearDataPopup(x, y);
  };
  CreateModelDataPopup();
  SaveDataFilesButton = Button(md, "SaveDataFilesButton", "Save &As ...");
  SaveDataFilesButton->OnClick = [this](wnd::TButton&) { SaveDataFilesButtonClick(); };
  LoadDataFilesButton = Button(md, "LoadDataFilesButton", "&Load ...");
  LoadDataFilesButton->OnClick = [this](wnd::TButton&) { LoadDataFilesButtonClick(); };
  DataFilesHelpBitBtn = Button(md, "DataFilesHelpBitBtn", "Help (&Data) ");
  DataFilesHelpBitBtn->OnClick = [](wnd::TButton&) { kxhelp::ShowHelpContext(7007); };

  // Sim Overview
  auto* so = Page[kSimOverviewPage];
  StartYearLabel = Label(so, "StartYearLabel", "Start from data for year (4 digits) :");
  StartYearMaskEdit = Make<wnd::TEdit>(so, "StartYearMaskEdit");
  // Digits only, up to their length: a letter typed is refused as typed.
  StartYearMaskEdit->SetMaxLength(4);
  StartYearMaskEdit->SetNumbersOnly(true);
  StartYearMaskEdit->SetHint("4 digits");
  StartQuarterSpinEdit = Make<wnd::TSpinEdit>(so, "StartQuarterSpinEdit");
  StartQuarterSpinEdit->SetArrowsOnly(true);
  UseQuartersCheckBox = Make<wnd::TCheckBox>(so, "UseQuartersCheckBox");
  UseQuartersCheckBox->SetCaption("Use Quarters");
  UseMonthsCheckBox = Make<wnd::TCheckBox>(so, "UseMonthsCheckBox");
  UseMonthsCheckBox->SetCaption("Use Months");
  NumYearLabel = Label(so, "NumYearLabel", "No. of periods for base case (1-3 digits) :");
  NumYearMaskEdit = Make<wnd::TEdit>(so, "NumYearMaskEdit");
  // Three digits: a sim holds up to 999 periods, and a loaded one of 100 or
  // more must show whole.
  NumYearMaskEdit->SetMaxLength(3);
  NumYearMaskEdit->SetNumbersOnly(true);
  NumYearMaskEdit->SetHint("1 to 3 digits");
  LengthPeriodsLabel = Label(so, "LengthPeriodsLabel", "Lengths of Periods in years :");
  LengthPeriodsComboBox = Make<wnd::TComboBox>(so, "LengthPeriodsComboBox");
  LengthPeriodsSpinEdit = Make<wnd::TSpinEdit>(so, "LengthPeriodsSpinEdit");
  LengthPeriodsSpinEdit->SetLimits(simdet::opt::kLengthOfPeriod.Range.Lo, simdet::opt::kLengthOfPeriod.Range.Hi);
  LengthPeriodsSpinEdit->SetArrowsOnly(true);
  SimulationLabel1 = Label(so, "SimulationLabel1", "Sim names (3 Chars) ");
  SimNameColLabel = Label(so, "SimNameColLabel", "");
  OmitSomeAtStartBtn = Button(so, "OmitSomeAtStartBtn", "Omit Some Periods at Start");
  SimAlabel = Label(so, "SimAlabel", "A: Base Case");
  SimBlabel = Label(so, "SimBlabel", "B: Base Rerun");
  SimClabel = Label(so, "SimClabel", "C: Policy Sims");
  for (int t = 0; t < 3; ++t) {
    SimNameMaskEdit[t] = Make<wnd::TEdit>(so, std::string("Sim") + char('A' + t) + "nameMaskEdit");
    SimNameMaskEdit[t]->Tag = t + 1;
    // One more than a name, so that a character typed into a full name
    // can take the place of the next (the handler cuts the name to three).
    SimNameMaskEdit[t]->SetMaxLength(4);
    // A letter no name may hold is refused with the reason, never turned
    // into another letter of the name.
    SimNameMaskEdit[t]->SetAllowedCharacters(kSimNameEditCharacters);
    // A refused character typed leaves the name it had before the typing
    // (as the field took the keys, or as the last paste left it), not the
    // half of it typed before the refused one: the box comes up at once
    // and takes the keys typed after it.
    SimNameMaskEdit[t]->OnRefused = [this](wnd::TEdit& ed, const std::string& typed) {
      if (const std::string why = SimNameTypedRefusal(typed); !why.empty()) {
        RestoreSimNameBeforeEdit(ed);
        workarea::KXMsgDlg(why, wnd::mtWarning, wnd::Btn(wnd::mbOK), 0);
      }
    };
    // A paste is taken whole or not at all (the field's length would cut
    // it, leaving a name nobody typed); refused, the name is as it was.
    SimNameMaskEdit[t]->OnPaste = [this](wnd::TEdit& ed, const std::string& pasted) {
      if (const std::string why = SimNamePasteRefusal(pasted); !why.empty()) {
        workarea::KXMsgDlg(why, wnd::mtWarning, wnd::Btn(wnd::mbOK), 0);
        return;
      }
      const std::string name = SimNameAfterPaste(ed.Text(), ed.SelStart(), ed.SelLength(), pasted);
      const int at = std::min(3, std::min(ed.SelStart(), 3 - static_cast<int>(pasted.size())) +
                                     static_cast<int>(pasted.size()));
      ShowSimName(ed, name);
      ed.SetCursorPos(at);
      simNameBefore_[ed.Tag - 1] = SimRec().SimName[ed.Tag];
    };
    SimNameMaskEdit[t]->OnEnter = [this](wnd::TEdit& ed) { simNameBefore_[ed.Tag - 1] = SimRec().SimName[ed.Tag]; };
  }
  SaveSimDetailsBtn = Button(so, "SaveSimDetailsBtn", "Save Sim Details");
  LoadSimDetailsBtn = Button(so, "LoadSimDetailsBtn", "Load Sim Details");
  EditSimDescBtn = Button(so, "EditSimDescBtn", "View/Edit Sim Desc");
  WorkDirTitle = Label(so, "WorkDirTitle", "Working directory :");
  ChangeWorkDirButton = Button(so, "ChangeWorkDirButton", "Change");
  WorkDirLabel = PathLabel(so, "WorkDirLabel", "");
  ResultMapFileLabel = Label(so, "ResultMapFileLabel", "Results map file :");
  ChangeResultMapFileBtn = Button(so, "ChangeResultMapFileBtn", "Select");
  EditResultMapFileBtn = Button(so, "EditResultMapFileBtn", "Edit");
  ResultMapFileLabel2 = PathLabel(so, "ResultMapFileLabel2", "???.MAP");
  SolMethodLabel = Label(so, "SolMethodLabel", "Solution Method :");
  ChangeSolButton = Button(so, "ChangeSolButton", "Change");
  SolMethodLabel2 = Label(so, "SolMethodLabel2", "Gragg 2,4,6");
  SimOverviewHelpBtn1 = Button(so, "SimOverviewHelpBtn1", "Help");

  // Rational expectations: the box and the iterations wanted per sim type,
  // the periods the Policy starts before its first shock.
  REGroupBox = Make<wnd::TGroupBox>(so, "REGroupBox");
  DoRECheckBox = Make<wnd::TCheckBox>(REGroupBox, "DoRECheckBox");
  DoRECheckBox->SetCaption("Do Rational Expectations ?");
  REHelpBtn1 = Button(REGroupBox, "REHelpBtn1", "H&elp");
  REHelpBtn1->OnClick = [this](wnd::TButton&) { REHelpBtn1Click(); };
  RELabel1 = Label(REGroupBox, "RELabel1", "Iterations :");
  REIterationsBaseLabel = Label(REGroupBox, "REIterationsBaseLabel", "Base");
  REIterationsRerunLabel = Label(REGroupBox, "REIterationsRerunLabel", "Rerun");
  REIterationsPolicyLabel = Label(REGroupBox, "REIterationsPolicyLabel", "Policy");
  REIterationsBaseSpinEdit = Make<wnd::TSpinEdit>(REGroupBox, "REIterationsBaseSpinEdit");
  REIterationsRerunSpinEdit = Make<wnd::TSpinEdit>(REGroupBox, "REIterationsRerunSpinEdit");
  REIterationsPolicySpinEdit = Make<wnd::TSpinEdit>(REGroupBox, "REIterationsPolicySpinEdit");
  REPolicyStartLabel1 = Label(REGroupBox, "REPolicyStartLabel1", "Policy starts");
  REPolicyStartSpinEdit = Make<wnd::TSpinEdit>(REGroupBox, "REPolicyStartSpinEdit");
  REPolicyStartLabel2 = Label(REGroupBox, "REPolicyStartLabel2", "");
  // Each spin edit allows what the options file keeps.
  auto limits = [](wnd::TSpinEdit* e, const simdet::TOption& o) { e->SetLimits(o.Range.Lo, o.Range.Hi); };
  limits(REIterationsBaseSpinEdit, simdet::opt::kREBaseIterations);
  limits(REIterationsRerunSpinEdit, simdet::opt::kRERerunIterations);
  limits(REIterationsPolicySpinEdit, simdet::opt::kREPolicyIterations);
  limits(REPolicyStartSpinEdit, simdet::opt::kREPolicyStartYear);
  DoRECheckBox->OnClick = [](wnd::TCheckBox& c) { state.DoRECheckBox = c.Checked(); };
  auto spin = [this](wnd::TSpinEdit* e, std::int32_t& field) {
    e->OnChange = [this, &field](wnd::TSpinEdit& s) {
      // Nothing happens before start-up is done (the state is still read).
      if (filling_ || !state.StartUpDone) return;
      field = s.Value();
    };
  };
  spin(REIterationsBaseSpinEdit, state.REIterationsBaseSpinEdit);
  REIterationsRerunSpinEdit->OnChange = [this](wnd::TSpinEdit& s) {
    if (filling_ || !state.StartUpDone) return;
    state.REIterationsRerunSpinEdit = s.Value();
    runeng::REIterationsRerunSpinEditChange();
    if (s.Value() != state.REIterationsRerunSpinEdit) ShowREGroup();
  };
  spin(REIterationsPolicySpinEdit, state.REIterationsPolicySpinEdit);
  REPolicyStartSpinEdit->OnChange = [this](wnd::TSpinEdit& s) {
    if (filling_ || !state.StartUpDone) return;
    state.REPolicyStartSpinEdit = s.Value();
    runeng::UpdateREInfoShown(false);
    ShowREGroup();
  };

  StartYearMaskEdit->OnChange = [this](wnd::TEdit& e) {
    if (filling_) return;
    StartYearMaskEditChange(e.Text());
  };
  NumYearMaskEdit->OnChange = [this](wnd::TEdit& e) {
    if (filling_) return;
    NumYearMaskEditChange(e.Text());
  };
  for (auto* e : SimNameMaskEdit)
    e->OnChange = [this](wnd::TEdit& ed) {
      if (filling_) return;
      // The name is always three characters: a character typed into a full
      // name takes the place of the one after the cursor, as in a masked edit.
      const int at = ed.CursorPos();
      if (SimnameMaskEditChange(ed.Tag, ed.Text())) {
        filling_ = true;
        ed.SetText(SimRec().SimName[ed.Tag]);
        ed.SetCursorPos(std::min(at, 3));
        filling_ = false;
        SetMainFormCaption(true);
      }
    };
  UseQuartersCheckBox->OnClick = [this](wnd::TCheckBox&) {
    TimeUnitBoxesClicked(true, UseQuartersCheckBox->Checked(), UseMonthsCheckBox->Checked());
  };
  UseMonthsCheckBox->OnClick = [this](wnd::TCheckBox&) {
    TimeUnitBoxesClicked(false, UseQuartersCheckBox->Checked(), UseMonthsCheckBox->Checked());
  };
  StartQuarterSpinEdit->OnChange = [this](wnd::TSpinEdit& s) {
    if (filling_) return;
    SimRec().StartDataQuarterOrMonth = s.Value();
    simdet::CalcDataYearForPeriod(SimRec());
    SetupSimOverviewPage();
  };
  LengthPeriodsComboBox->OnChange = [this](wnd::TComboBox& c) {
    const int p = c.ItemIndex() + 1;
    if (p >= 1 && p <= SimRec().NumYear) {
      filling_ = true;
      LengthPeriodsSpinEdit->SetValue(SimRec().LengthPeriods[p]);
      filling_ = false;
    }
  };
  LengthPeriodsSpinEdit->OnChange = [this](wnd::TSpinEdit& s) {
    if (filling_) return;
    const int p = LengthPeriodsComboBox->ItemIndex() + 1;
    if (p >= 1 && p <= SimRec().NumYear) {
      SimRec().LengthPeriods[p] = s.Value();
      simdet::CalcDataYearForPeriod(SimRec());
      UpdateLengthPeriodsStuff();
    }
  };

  // Closure / Shock and Results: the pages' views; Other files
  CMFPage = std::make_unique<TCMFPageView>(Page[kClosureShockPage]);
  ResultsPage = std::make_unique<TResultsPageView>(Page[kResultsPage]);
  OtherFilesTable = Make<wnd::TStringGrid>(Page[kOtherFilesPage], "OtherFilesTable");
  OtherFilesTable->SetColCount(kOtherFilesColumns);
  OtherFilesTable->SetFixedRows(1);
  WireSimOverviewButtons();
  CreateAlternativeSLMethodPopup();
}

void TDravolinForm::FormResize() {
  // The layout's own size changes are no reason for another layout.
  if (layingOut_ || !tmrResize_) return;
  const int wasW = Width(), wasH = Height();
  SetFormConstraints();
  // Larger limits may have grown the window: it stays on the work area.
  if (Visible() && (Width() > wasW || Height() > wasH)) KeepOnWorkArea();
  tmrResize_->SetEnabled(false);
  tmrResize_->SetEnabled(true);
}

void TDravolinForm::SetFormConstraints() {
  const wnd::TRect area = workarea::WorkAreaRect(Handle());
  wnd::TFont f = Font();
  f.SetSize(state.FontSize);
  const int U = std::max(8, std::abs(f.Height));
  const TLayoutUnits l =
      LayoutUnits(U, state.RationalExpectationsAvailable && !state.HideRationalExpectations, area.Width(), area.Height());
  // The menu bar's height of the last layout: between layouts a narrower
  // window may wrap the bar onto more lines for a moment.
  const int menuH = menuHeight_;
  MaxWidth = area.Width();
  MaxHeight = area.Height();
  // The contents' width of the last layout holds for its font only: at
  // another font the least width is 53U until the next layout measures. It
  // leaves out the paths, whatever was loaded.
  const int needed = neededWidthU_ == U ? neededWidth_ : 0;
  MinWidth = std::min(std::max(l.MinWidth, needed), area.Width());
  MinHeight = std::min(l.MinHeight + menuH, area.Height());
  ApplyConstraints();
}

void TDravolinForm::SetSizes() {
  {
    struct Guard {
      bool& b;
      explicit Guard(bool& x) : b(x) { b = true; }
      ~Guard() { b = false; }
    } guard(layingOut_);
    const int wasW = Width(), wasH = Height();
    SetSizesAtPlace();
    // A window that grew stays on the work area, also one placed before its
    // pages were filled and not shown yet (a long working folder at the start).
    if (Width() > wasW || Height() > wasH) KeepOnWorkArea();
  }
  // A size the window took while the layout ran and that the layout did
  // not lay out (the frame, newly known, fitted onto the work area) is laid
  // out in its turn: the window system tells no more change of it.
  if (Visible() && tmrResize_ && (ClientWidth() != laidOutWidth_ || ClientHeight() != laidOutHeight_)) {
    tmrResize_->SetEnabled(false);
    tmrResize_->SetEnabled(true);
  }
}

void TDravolinForm::SetSizesAtPlace() {
  // Every font size the control offers is taken. Where the work area cannot
  // hold the window's contents at it, the window takes the work area and
  // each page, laid out at the size its contents need, scrolls.
  extentW_ = extentH_ = 0;
  LayOut();
  const wnd::TRect screen = workarea::WorkAreaRect(Handle());
  const bool re = state.RationalExpectationsAvailable && !state.HideRationalExpectations;
  // (A row placed by the width it is given may need more once given more.)
  // Held by the window manager below its least size (a tiling manager's
  // tile), the window has the room it was given instead.
  const wnd::TRect room = ManagerRoom();
  const bool held = room.Width() > 0;
  for (int pass = 0; pass < 3; ++pass) {
    const int leastHeight = (re ? 43 : 38) * units_.U + menuHeight_;
    const int tallest = held ? room.Height() : screen.Height() - FrameHeight();
    const int widest = held ? room.Width() : WidestClient(screen);
    const int h = leastHeight > tallest ? leastHeight - pageChromeH_ : 0;
    // (A page that scrolls down keeps its rows' width beside the bar.)
    const int w = h > 0 || NeededPageWidth() + kPageFrame > widest ? NeededPageWidth() : 0;
    if (w == extentW_ && h == extentH_) break;
    extentW_ = w;
    extentH_ = h;
    LayOut();
  }
  // The pages' fixed rows are as wide as their captions need, which may be
  // more than the layout's minimum width: the window grows to hold them,
  // within the work area (with its frame). The paths are shortened in their
  // labels, so what was loaded never makes the window's least width.
  const int need = NeededWidth();
  const wnd::TRect area = workarea::WorkAreaRect(Handle());
  neededWidth_ = std::min(need, WidestClient(area));
  neededWidthU_ = units_.U;
  if (need > MinWidth) {
    const int wanted = neededWidth_;
    MinWidth = wanted;
    ApplyConstraints();
    if (ClientWidth() < wanted) SetClientSize(wanted, ClientHeight());
    // The limits may have grown the window already: lay it out at its size.
    if (ClientWidth() != laidOutWidth_ || ClientHeight() != laidOutHeight_) LayOut();
    MinWidth = wanted;
    ApplyConstraints();
  } else if (need < MinWidth) {
    // A smaller font: the window may be made narrower again.
    SetFormConstraints();
  }
}

int TDravolinForm::NeededPageWidth() const {
  const int U = units_.U;
  int right = 0;
  // The Sim Overview page's controls of fixed width, in page coordinates;
  // its help button stands right of them.
  for (const wnd::TControl* c :
       {static_cast<const wnd::TControl*>(UseQuartersCheckBox), static_cast<const wnd::TControl*>(UseMonthsCheckBox),
        static_cast<const wnd::TControl*>(LengthPeriodsSpinEdit), static_cast<const wnd::TControl*>(OmitSomeAtStartBtn),
        static_cast<const wnd::TControl*>(SaveSimDetailsBtn), static_cast<const wnd::TControl*>(LoadSimDetailsBtn),
        static_cast<const wnd::TControl*>(EditSimDescBtn), static_cast<const wnd::TControl*>(EditResultMapFileBtn)})
    right = std::max(right, c->Left() + c->Width());
  if (REGroupBox->Visible()) right = std::max(right, REGroupBox->Left() + REGroupBox->Width());
  // The solution method of the Sim Overview page, whole.
  right = std::max(right, TextRight(SolMethodLabel2));
  right += U + Fit(SimOverviewHelpBtn1, units_.S, U);
  // The other pages' buttons of fixed width.
  for (const wnd::TControl* c : {static_cast<const wnd::TControl*>(DataFilesHelpBitBtn),
                                 static_cast<const wnd::TControl*>(SaveDataFilesButton),
                                 static_cast<const wnd::TControl*>(ContactOrganisationButton)})
    right = std::max(right, c->Left() + c->Width());
  // The legends below the Closure/Shock table, whole.
  for (const wnd::TLabel* l : {CMFPage->RedFilesLabel, CMFPage->GreenFilesLabel})
    right = std::max(right, l->Left() + wnd::TextWidth(l->Font(), l->Caption()));
  // The Results page's groups and buttons with their texts whole.
  right = std::max(right, ResultsPage->NeededWidth(U) - U);
  // The big captions of the Introduction page.
  for (const wnd::TLabel* l : {IntroLabel1, IntroLabel2})
    right = std::max(right, U + wnd::TextWidth(l->Font(), l->Caption()) + 2);
  return right + U;
}

int TDravolinForm::NeededWidth() const {
  const int U = units_.U;
  const int pages = NeededPageWidth() + kPageFrame;
  // The bottom panel: the run buttons, the job labels' room, font and help.
  const int bottom = RunAllPanel->Left() + RunAllPanel->Width() + 8 * U + 2 * U + 5 * U + units_.BottomPanel / 2;
  return std::max({units_.MinWidth, pages, bottom});
}

int TDravolinForm::WantedWidth() const {
  // The paths of the Sim Overview page (the working folder, the results
  // map), whole.
  int right = 0;
  for (const wnd::TLabel* l : {WorkDirLabel, ResultMapFileLabel2}) right = std::max(right, TextRight(l));
  return std::max(NeededWidth(), PageToClient(right + units_.U + Fit(SimOverviewHelpBtn1, units_.S, units_.U)));
}

int TDravolinForm::PageToClient(int right) const { return right + units_.U + kPageFrame; }

int TDravolinForm::WidestClient(const wnd::TRect& area) const { return area.Width() - FrameWidth(); }

void TDravolinForm::FitTexts() {
  if (layingOut_ || !Visible() || units_.U == 0) return;
  // New paths widen the window once, as far as the work area allows, to be
  // seen whole; the user may make it narrower again, down to its least width.
  const int want = std::min(WantedWidth(), WidestClient(workarea::WorkAreaRect(Handle())));
  if (want <= ClientWidth()) return;
  SetClientSize(want, ClientHeight());
  SetSizes();
  KeepOnWorkArea();
}

void TDravolinForm::LayOut() {
  wnd::TFont f = Font();
  f.SetSize(state.FontSize);
  SetFont(f);
  const int U = std::max(8, std::abs(f.Height));
  const wnd::TRect area = workarea::WorkAreaRect(Handle());
  units_ = LayoutUnits(U, state.RationalExpectationsAvailable && !state.HideRationalExpectations, area.Width(),
                       area.Height());
  // The menu bar across the top; the pages and the bottom panel below it.
  MainMenu1->Rebuild();
  const int menuH = menuHeight_ = MainMenu1->Height();
  SetFormConstraints();
  if (ClientWidth() < MinWidth || ClientHeight() < MinHeight)
    SetClientSize(std::max(ClientWidth(), MinWidth), std::max(ClientHeight(), MinHeight));
  const int W = ClientWidth(), Hh = ClientHeight();
  laidOutWidth_ = W;
  laidOutHeight_ = Hh;
  const auto& l = units_;
  // The job labels: blue and bold in a smaller font, each as high as its
  // font's line; the panel grows when three lines do not fit in it.
  wnd::TFont jf = f;
  jf.Height = -NearestEven(0.72 * U);
  jf.Bold = true;
  const int jobLine = wnd::TextHeight(jf);
  const int bh = std::max(l.BottomPanel, 3 * jobLine);
  BottomPanel->SetBounds(0, Hh - bh, W, bh);
  TabbedNotebook1->SetBounds(0, menuH, W, Hh - bh - menuH);
  const int pad = U;
  wnd::TFont bf = f;
  BottomPanel->SetFont(bf);
  CancelBigJobPanel->SetBounds(0, 0, Fit(CancelBigJobPanel, 6 * U, pad), bh);
  // The run buttons and Help at their widths (never narrower than their
  // captions); where the panel cannot hold them so (a large font on a
  // small screen), as wide as their captions need.
  wnd::TButton* const row[5] = {RunBaseCasePanel, ReRunBasePanel, RunPolicyPanel, RunAllPanel, HelpBtnPanel1};
  const int least[5] = {5 * U, 6 * U, 5 * U, 5 * U, 5 * U};
  int widths[5], total = bh / 2;
  for (int i = 0; i < 5; ++i) total += widths[i] = Fit(row[i], least[i], pad);
  // Where it cannot hold even their captions, the captions are drawn in a
  // smaller font, so that no button lies under another or under the font
  // size's control.
  for (int px = U; total > W; --px) {
    if (px < U) {
      bf.Height = -px;
      BottomPanel->SetFont(bf);
    }
    total = bh / 2;
    for (int i = 0; i < 5; ++i) total += widths[i] = Fit(row[i], 0, std::max(4, px / 2));
    if (px <= 6) break;
  }
  for (int i = 0, left = 0; i < 4; left += widths[i++]) row[i]->SetBounds(left, 0, widths[i], bh);
  HelpBtnPanel1->SetBounds(W - widths[4] - bh / 2, 0, widths[4], bh);
  // The font size's up-down control at the right edge, half the panel's
  // height wide.
  btnFontSize->SetBounds(W - bh / 2, 0, bh / 2, bh);
  const int jobTop = (bh - 3 * jobLine) / 2;
  wnd::TLabel* jobs[3] = {JobBottomLabel1, JobBottomLabel2, JobBottomLabel3};
  for (int i = 0; i < 3; ++i) {
    jobs[i]->SetFont(jf);
    jobs[i]->SetTextColour(kRgbBlue);
    jobs[i]->SetBounds(jobs[i]->Left(), jobTop + i * jobLine, jobs[i]->Width(), jobLine);
  }
  PlaceJobLabels();

  // The pages' client area: the page control less its tabs and frame
  // (a page not shown yet has no size of its own).
  // (Larger where the window cannot hold the pages' contents: the pages
  // scroll then.)
  pageChromeH_ = bh + menuH + wnd::TextHeight(f) + U + 8;
  const int roomW = W - kPageFrame, roomH = Hh - pageChromeH_, bar = wnd::ScrollBarExtent();
  // A scroll bar one way takes room from the other.
  bool across = extentW_ > roomW, down = extentH_ > roomH;
  if (down && !across) across = extentW_ > roomW - bar;
  if (across && !down) down = extentH_ > roomH - bar;
  const int pageW = std::max(roomW - (down ? bar : 0), extentW_);
  const int pageH = std::max(roomH - (across ? bar : 0), extentH_);
  pageW_ = pageW;
  const bool scrolls = across || down;
  TabbedNotebook1->SetPageExtent(scrolls ? pageW : 0, scrolls ? pageH : 0);
  // Introduction
  wnd::TFont big = f;
  big.Height = -4 * U;
  IntroLabel1->SetFont(big);
  IntroLabel1->SetBounds(U, U, pageW - 2 * U, 5 * U);
  wnd::TFont mid = f;
  mid.Height = -3 * U;
  IntroLabel2->SetFont(mid);
  IntroLabel2->SetBounds(U, IntroLabel1->Top() + IntroLabel1->Height() + U / 2, pageW - 2 * U, 4 * U);
  IntroLabel3->SetBounds(U, IntroLabel2->Top() + IntroLabel2->Height() + U, pageW - 2 * U, 4 * l.H);
  IntroLabel3->AutoSize = true;
  IntroLabel3->AdjustSize();
  const int introTop = IntroLabel3->Top() + IntroLabel3->Height() + U;
  ModelTextButton->SetBounds(U, introTop, Fit(ModelTextButton, l.B, U), l.H);
  ContactOrganisationButton->SetBounds(U + ModelTextButton->Width() + U, introTop,
                                       Fit(ContactOrganisationButton, l.B, U), l.H);
  LayoutSimOverview();

  // Model / Data
  ModelLabel->SetBounds(U, 2 * U, std::min(10 * l.B, pageW - 2 * U), l.H);
  ChangeModelButton->SetBounds(U, 2 * U + l.H, Fit(ChangeModelButton, l.B, U), l.H);
  NotWinconsoleExeCheckBox->SetBounds(U + l.B + U, 2 * U + l.H, l.B, l.H);
  const int filesTop = 2 * U + 2 * l.H + NearestEven(1.5 * U);
  InputFilesLabel->SetBounds(U, filesTop, std::max(0, pageW - 5 * U), l.H);
  InputFilesLabel2->SetBounds(U, filesTop + l.H, std::max(0, pageW - 5 * U), l.H);
  const int listTop = filesTop + 2 * l.H;
  FirstYearInputFilesListBox->SetBounds(U, listTop, std::min(40 * U, pageW - l.B - 3 * U), std::min(13 * U, pageH - listTop - U));
  const int side = FirstYearInputFilesListBox->Left() + FirstYearInputFilesListBox->Width() + U;
  SaveDataFilesButton->SetBounds(side, listTop, l.B, l.H);
  LoadDataFilesButton->SetBounds(side, listTop + l.H + U, l.B, l.H);
  DataFilesHelpBitBtn->SetBounds(side, listTop + 2 * (l.H + U), l.B, l.H);
  ModelHelpBitBtn->SetBounds(side, 2 * U + l.H, l.B, l.H);

  // Closure / Shock, Results, Other files
  CMFPage->LayOut(pageW, pageH, U);
  ResultsPage->LayOut(pageW, pageH, U);
  OtherFilesTable->SetBounds(U, U, pageW - 2 * U, std::max(0, pageH - 2 * U));
  OtherFilesTable->SetDefaultRowHeight(2 * U);
}

void TDravolinForm::LayoutSimOverview() {
  const auto& l = units_;
  const int U = l.U, D = l.D, H = l.H;
  // The label column: the layout's width, or the widest label's.
  int L = l.L;
  for (auto* c : {StartYearLabel, NumYearLabel, LengthPeriodsLabel, SimulationLabel1, SimAlabel, SimBlabel, SimClabel,
                  WorkDirTitle, ResultMapFileLabel, SolMethodLabel})
    L = Fit(c, L, U / 2);
  const int col = L + 2 * U;
  const int W = pageW_;
  // Long value labels take the rest of the row.
  auto next = [&](wnd::TControl* c) { return c->Left() + c->Width() + U; };
  int top = U;
  StartYearLabel->SetBounds(U, top + D, L, H);
  StartYearMaskEdit->SetBounds(col, top, l.B, H);
  StartQuarterSpinEdit->SetBounds(next(StartYearMaskEdit), top, 3 * U, H);
  const int boxW = std::max(Fit(UseQuartersCheckBox, 7 * U, 2 * U), Fit(UseMonthsCheckBox, 7 * U, 2 * U));
  UseQuartersCheckBox->SetBounds(next(StartQuarterSpinEdit), top, boxW, H);
  UseMonthsCheckBox->SetBounds(UseQuartersCheckBox->Left(), top + H, boxW, H);
  top += 3 * U;
  NumYearLabel->SetBounds(U, top + D, L, H);
  NumYearMaskEdit->SetBounds(col, top, 2 * U + U, H);
  top += 3 * U;
  LengthPeriodsLabel->SetBounds(U, top + D, L, H);
  int comboW = 10 * U;
  for (const auto& item : LengthPeriodsComboBox->Items())
    comboW = std::max(comboW, wnd::TextWidth(LengthPeriodsComboBox->Font(), item) + 3 * U);
  LengthPeriodsComboBox->SetBounds(col, top, comboW, H);
  LengthPeriodsSpinEdit->SetBounds(next(LengthPeriodsComboBox), top, 3 * U, H);
  top += 3 * U;
  SimulationLabel1->SetBounds(U, top, L, H);
  SimNameColLabel->SetBounds(col, top, 10 * U, H);
  // The buttons' column, pulled left on a narrow screen.
  const int omitW = Fit(OmitSomeAtStartBtn, 11 * U, U);
  const int bcol = std::max(next(SimNameMaskEdit[0]) > 0 ? col + 5 * U : col, std::min(col + 13 * U, W - omitW - U));
  OmitSomeAtStartBtn->SetBounds(bcol, top, omitW, H);
  wnd::TLabel* labels[3] = {SimAlabel, SimBlabel, SimClabel};
  wnd::TButton* buttons[3] = {SaveSimDetailsBtn, LoadSimDetailsBtn, EditSimDescBtn};
  for (int t = 0; t < 3; ++t) {
    top += H + U / 2;
    labels[t]->SetBounds(U, top + D, L, H);
    SimNameMaskEdit[t]->SetBounds(col, top, 4 * U, H);
    buttons[t]->SetBounds(bcol, top, Fit(buttons[t], l.B, U), H);
  }
  top += 3 * U;
  WorkDirTitle->SetBounds(U, top + D, L, H);
  const int small = std::max({Fit(ChangeWorkDirButton, l.S, U), Fit(ChangeResultMapFileBtn, l.S, U),
                              Fit(EditResultMapFileBtn, l.S, U), Fit(ChangeSolButton, l.S, U)});
  ChangeWorkDirButton->SetBounds(col, top, small, H);
  WorkDirLabel->SetBounds(next(ChangeWorkDirButton), top + D, std::max(0, W - next(ChangeWorkDirButton) - U), H);
  top += 2 * U;
  ResultMapFileLabel->SetBounds(U, top + D, L, H);
  ChangeResultMapFileBtn->SetBounds(col, top, small, H);
  EditResultMapFileBtn->SetBounds(next(ChangeResultMapFileBtn), top, small, H);
  ResultMapFileLabel2->SetBounds(next(EditResultMapFileBtn), top + D,
                                 std::max(0, W - next(EditResultMapFileBtn) - U), H);
  top += 2 * U;
  SolMethodLabel->SetBounds(U, top + D, L, H);
  ChangeSolButton->SetBounds(col, top, small, H);
  SolMethodLabel2->SetBounds(next(ChangeSolButton), top + D, std::max(0, W - next(ChangeSolButton) - U), H);
  SimOverviewHelpBtn1->SetBounds(W - Fit(SimOverviewHelpBtn1, l.S, U) - U, U, Fit(SimOverviewHelpBtn1, l.S, U), H);

  // The rational-expectations group, 3U below the last row; positions
  // inside it are its own.
  top += 3 * U;
  {
    int gtop = U;
    DoRECheckBox->SetBounds(U, gtop, Fit(DoRECheckBox, W / 3, 2 * U), H);
    gtop += H + U / 2;
    RELabel1->SetBounds(U, gtop + D, Fit(RELabel1, 2 * l.S, U / 2), H);
    int x = std::max(10 * U, RELabel1->Left() + RELabel1->Width() + U);
    for (auto [lab, ed] : {std::pair{REIterationsBaseLabel, REIterationsBaseSpinEdit},
                           std::pair{REIterationsRerunLabel, REIterationsRerunSpinEdit},
                           std::pair{REIterationsPolicyLabel, REIterationsPolicySpinEdit}}) {
      lab->SetBounds(x, gtop + D, Fit(lab, l.S, U / 2), H);
      x = lab->Left() + lab->Width() + U;
      ed->SetBounds(x, gtop, l.S, H);
      x = ed->Left() + ed->Width() + U;
    }
    REHelpBtn1->SetBounds(REIterationsPolicySpinEdit->Left(), U, Fit(REHelpBtn1, l.S, U), H);
    gtop += H + U / 2;
    REPolicyStartLabel1->SetBounds(U, gtop + D, Fit(REPolicyStartLabel1, l.B, U / 2), H);
    REPolicyStartSpinEdit->SetBounds(std::max(10 * U, REPolicyStartLabel1->Left() + REPolicyStartLabel1->Width() + U),
                                     gtop, l.S, H);
    const int l2 = REPolicyStartSpinEdit->Left() + REPolicyStartSpinEdit->Width() + U / 2;
    REPolicyStartLabel2->SetBounds(l2, gtop + D, std::max(2 * l.B, wnd::TextWidth(Font(), REPolicyStartLabel2->Caption()) + U), H);
    const int gw = std::max({REIterationsPolicySpinEdit->Left() + REIterationsPolicySpinEdit->Width(),
                             REHelpBtn1->Left() + REHelpBtn1->Width(), DoRECheckBox->Left() + DoRECheckBox->Width(),
                             REPolicyStartLabel2->Left() + REPolicyStartLabel2->Width()}) + U;
    REGroupBox->SetBounds(U, top, gw, REPolicyStartSpinEdit->Top() + REPolicyStartSpinEdit->Height() + U);
  }
}

void TDravolinForm::ShowREGroup() {
  filling_ = true;
  DoRECheckBox->SetChecked(state.DoRECheckBox);
  REIterationsBaseSpinEdit->SetValue(state.REIterationsBaseSpinEdit);
  REIterationsRerunSpinEdit->SetValue(state.REIterationsRerunSpinEdit);
  REIterationsPolicySpinEdit->SetValue(state.REIterationsPolicySpinEdit);
  REPolicyStartSpinEdit->SetValue(state.REPolicyStartSpinEdit);
  REPolicyStartLabel2->SetCaption(state.REPolicyStartLabel2);
  filling_ = false;
}

void TDravolinForm::ShowAllPages() {
  SetupModelDataPage();
  SetupSimOverviewPage();
  SetUpCMFtableChangeYears();
  SetUpOtherFilesTable();
  SetupResultsPage();
  SetMainFormCaption(!simdet::model.ModelName.empty());
}

void TDravolinForm::SetupModelDataPage() {
  ModelLabel->SetCaption(state.ModelLabel);
  SetNotWinconcoleExeCaption();
  // A list without a model shows the placeholder line.
  const std::vector<std::string> lines = simdet::FirstPeriodFileTexts(state.FirstYearInputFilesListBox);
  const int keep = FirstYearInputFilesListBox->ItemIndex();
  if (FirstYearInputFilesListBox->Items() != lines)
    FirstYearInputFilesListBox->SetItems(lines.empty() && simdet::model.ModelFileName.empty()
                                             ? std::vector<std::string>{"file ??? = ?? ;"}
                                             : lines);
  if (keep >= 0 && keep < FirstYearInputFilesListBox->Count()) FirstYearInputFilesListBox->SetItemIndex(keep);
  SaveDataFilesButton->SetEnabled(state.SaveDataFilesButton && runeng::bigjob.ControlsEnabled);
}

void TDravolinForm::CloseInBatchMode(bool HasBeenError, const std::string& ErrorMessage) {
  CloseBatchRun(HasBeenError, ErrorMessage);
}

void TDravolinForm::Exit1Click() {
  // A batch run ends whatever the answer; a person may keep the window.
  if (Close() || state.BatchMode) closeRequested_ = true;
}

bool TDravolinForm::FormCloseQuery() {
  if (!runeng::engine.BigJobDetails.Running) return true;
  return workarea::KXMsgDlg("There are simulations running. Do you really want to close down Dravolin?",
                            wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo), 0) == wnd::mrYes;
}

void TDravolinForm::PlaceAtStart(const std::string& OptionsFile) {
  // With no window to place it against, the window opens on the primary
  // monitor: put there first, it takes that monitor's work area for its
  // limits and its layout.
  const wnd::TRect area = workarea::PrimaryWorkArea();
  SetPosition(area.Left, area.Top);
  SetClientSize(area.Width() / 2, area.Height() / 2);
  SetSizes();
  // Centred with its frame (the position is the frame's corner).
  SetPosition(area.Left + std::max(0, (area.Width() - Width() - FrameWidth()) / 2),
              area.Top + std::max(0, (area.Height() - Height() - FrameHeight()) / 2));
  if (OptionsFile.empty() || !kxsysutils::FileExists(OptionsFile)) return;
  windpos::LoadWindowPos(OptionsFile, *this);
  SetSizes();
  // A kept place partly off the work area (another screen, a smaller one)
  // is moved back onto it.
  KeepOnWorkArea();
}

void TDravolinForm::KeepOnWorkArea() {
  if (wnd::FormMaximized(*this)) return;
  const wnd::TRect area = workarea::WorkAreaRect(Handle());
  const wnd::TRect r = wnd::WindowRect(Handle());
  const int left = std::max(area.Left, std::min(r.Left, area.Right - r.Width()));
  const int top = std::max(area.Top, std::min(r.Top, area.Bottom - r.Height()));
  if (left != r.Left || top != r.Top) SetPosition(left, top);
}

void TDravolinForm::SetMainFormCaption(bool WithSim) {
  std::string c = "Dravolin";
  const auto& R = SimRec();
  if (!simdet::model.ModelName.empty()) c += " - " + simdet::model.ModelName;
  if (WithSim) {
    // The sims' long file-name pattern, "BS1B-BR1R-PL1P". Short names have
    // no pattern without a period: the sim names are joined as they are.
    std::string names;
    if (R.DravolinFileNames.LongFileNames) {
      names = simdet::LongFilePattern(R, -2, 3, state.DoNotRerunBaseWithPolClosures);
    } else {
      for (int t = 1; t <= 3; ++t)
        if (t != 2 || !state.DoNotRerunBaseWithPolClosures)
          names += (names.empty() ? "" : R.DravolinFileNames.SeparatorString) + R.SimName[t];
    }
    c += "  " + names + "  [" + R.StringDescForPeriod[0] + "-" +
         (R.NumYear >= 0 && R.NumYear <= simdet::kMaxYear ? R.StringDescForPeriod[R.NumYear] : std::string()) +
         "]  " + R.SimDir;
  }
  SetCaption(c);
}

void TDravolinForm::SetupResultsPage() {
  ResultsPage->SetupResultsPage();
  // The end of a big job chose the run and periods to show: its choices
  // are clicked on the page's radio groups, once.
  const auto& st = state;
  if (st.ResultsRadioClicks.empty()) return;
  static const std::pair<const char*, int> kinds[] = {{"BaseRadioButton", 0},
                                                      {"BaseRerunRadioButton", 1},
                                                      {"PolicyRadioButton", 2},
                                                      {"DifferencesRadioButton", 3}};
  static const std::pair<const char*, int> periods[] = {
      {"YearsRadioButton1", 0}, {"YearsRadioButton2", 1}, {"YearsRadioButton3", 2}};
  const std::vector<std::string> clicks = st.ResultsRadioClicks;
  state.ResultsRadioClicks.clear();
  for (const std::string& c : clicks) {
    for (const auto& [name, i] : kinds)
      if (c == name) ResultsPage->MainResultsGroupBox->Click(i);
    for (const auto& [name, i] : periods)
      if (c == name) ResultsPage->YearsRadioGroup->Click(i);
  }
  ResultsPage->WhichYearsGroupBox->Click(st.SomeYearsRadioButton ? 1 : 0);
  if (st.YonYRadioButton ? resultsPage.YonYEnabled : resultsPage.CumulativeEnabled)
    ResultsPage->StyleGroupBox->Click(st.YonYRadioButton ? 0 : 1);
  ResultsPage->Show();
}

void TDravolinForm::SetupSimOverviewPage() {
  auto& R = SimRec();
  filling_ = true;
  StartYearMaskEdit->SetText(std::to_string(R.StartDataYear));
  const bool q = R.TimeUnit == "quarter", m = R.TimeUnit == "month";
  UseQuartersCheckBox->SetChecked(q);
  UseMonthsCheckBox->SetChecked(m);
  StartQuarterSpinEdit->SetLimits(1, m ? 12 : 4);
  StartQuarterSpinEdit->SetValue(R.StartDataQuarterOrMonth);
  StartQuarterSpinEdit->SetVisible(q || m);
  LengthPeriodsLabel->SetCaption(LengthPeriodsLabelCaption());
  NumYearMaskEdit->SetText(std::to_string(R.NumYear));
  for (int t = 0; t < 3; ++t) SimNameMaskEdit[t]->SetText(R.SimName[t + 1]);
  WorkDirLabel->SetCaption(R.SimDir);
  if (!state.ResultsMapFile.empty() && !kxsysutils::FileExists(state.ResultsMapFile)) state.ResultsMapFile.clear();
  if (!state.ResultsMapFile.empty()) {
    ChangeResultMapFileBtn->SetCaption("Change");
    ResultMapFileLabel2->SetCaption(state.ResultsMapFile);
    EditResultMapFileBtn->SetEnabled(true);
  } else {
    ChangeResultMapFileBtn->SetCaption("Select");
    ResultMapFileLabel2->SetCaption("???.MAP");
    EditResultMapFileBtn->SetEnabled(false);
  }
  SolMethodLabel2->SetCaption(state.SolutionMethodLabel.empty() ? "Gragg 2,4,6" : state.SolutionMethodLabel);
  filling_ = false;
  UpdateLengthPeriodsStuff();
  ShowREGroup();
  FitTexts();
}

void TDravolinForm::UpdateLengthPeriodsStuff() {
  const int keep = std::max(0, LengthPeriodsComboBox->ItemIndex());
  const auto items = LengthPeriodsItems();
  filling_ = true;
  LengthPeriodsComboBox->SetItems(items);
  if (!items.empty()) {
    const int i = std::min<int>(keep, static_cast<int>(items.size()) - 1);
    LengthPeriodsComboBox->SetItemIndex(i);
    LengthPeriodsSpinEdit->SetValue(SimRec().LengthPeriods[i + 1]);
  }
  filling_ = false;
}

bool TDravolinForm::SetUpCMFtableChangeYears() {
  if (!SimOverviewPageOk()) return false;
  CMFPage->Refresh();
  return true;
}

void TDravolinForm::ForgetCMFtablePeriods() { cmfPage.PrevStartYear = cmfPage.PrevNumYear = -1; }

std::string OtherFilesTableGetCellData(int Row, int Col) {
  static const char* titles[kOtherFilesColumns] = {"Logical Name", "Key", "Type", "InOut", "Upd", "Role", "Lag of"};
  static const char* roles[4] = {"Output only", "Updated input", "Lagged input", "Constant input"};
  const auto& R = SimRec();
  if (Col < 0 || Col >= kOtherFilesColumns) return {};
  if (Row == 0) return titles[Col];
  if (Row < 1 || Row > R.NumUserFiles || Row > simdet::kMaxFiles) return {};
  const simdet::TUserFileRec& u = R.UserFileDetails[Row];
  switch (Col) {
    case 0: return u.LogicalName;
    case 1: return u.KeyName;
    case 2: return u.FilTyp;
    case 3: return u.IsInput ? "In" : "Out";
    case 4: return !u.IsInput ? "N/A" : u.IsUpdated ? "Yes" : "No";
    case 5: return u.KesFilePurpose >= 0 && u.KesFilePurpose <= 3 ? roles[u.KesFilePurpose] : "";
    default:
      if (u.LagFile == 0) return "Not lagged";
      return u.LagFile >= 1 && u.LagFile <= R.NumUserFiles && u.LagFile <= simdet::kMaxFiles
                 ? R.UserFileDetails[u.LagFile].LogicalName
                 : std::string();
  }
}

void TDravolinForm::SetUpOtherFilesTable() {
  simdet::ProcessModel(false, false);
  const auto& R = SimRec();
  const int rows = std::clamp(R.NumUserFiles, 0, simdet::kMaxFiles) + 1;
  OtherFilesTable->SetRowCount(rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < kOtherFilesColumns; ++c) OtherFilesTable->SetCell(c, r, OtherFilesTableGetCellData(r, c));
  // Column widths in units of 1.5 U, as wide as a title or value needs.
  const int C = NearestEven(1.5 * std::max(8, units_.U));
  const wnd::TFont f = OtherFilesTable->Font();
  for (int c = 0; c < kOtherFilesColumns; ++c) {
    int width = (c == 0 || c >= 5 ? 5 : 3) * C;
    for (int r = 0; r < rows; ++r) width = std::max(width, wnd::TextWidth(f, OtherFilesTable->Cell(c, r)) + C);
    OtherFilesTable->SetColWidth(c, width);
  }
}

void TDravolinForm::ShowOrHideTolmekRE() {
  const bool shown = state.RationalExpectationsAvailable && !state.HideRationalExpectations;
  // The menu bar is drawn from the tree: it shows or hides the menu only
  // when drawn again.
  if (auto* re = menus_.TolmekRE1; re && re->Visible != shown) {
    re->Visible = shown;
    if (MainMenu1) MainMenu1->Rebuild();
  }
  REGroupBox->SetVisible(shown);
  if (MainMenu1 && Visible()) FormResize();
}

bool TDravolinForm::TabbedNotebook1Changing(int Index) {
  if (!Visible()) return true;
  const int leaving = shownPage_;
  switch (leaving) {
    case kModelDataPage:
      simdet::ProcessModel(false, false);
      (void)simdet::AreInputDataFilesSelected(false);
      (void)simdet::CheckShortNamesDataCMFBits(false);
      SetupModelDataPage();
      break;
    case kSimOverviewPage:
      if (Index != kSimOverviewPage && !CMFPage->Refresh()) return false;
      break;
    case kClosureShockPage: CMFPage->LeavePage(); break;
    case kOtherFilesPage:
      OtherFilesTable->SetCurrent(0, 0);
      simdet::CheckModelFileDetailsAreOk();
      break;
    default: break;
  }
  switch (Index) {
    case kModelDataPage:
      NotWinconsoleExeCheckBox->SetVisible(false);
      simdet::ProcessModel(false, false);
      (void)simdet::AreInputDataFilesSelected(false);
      SetupModelDataPage();
      break;
    case kSimOverviewPage: SetupSimOverviewPage(); break;
    case kClosureShockPage: CMFPage->EnterPage(); break;
    case kResultsPage:
      SetupResultsPage();
      simdet::UpdateKeepRunInfoFiles();
      break;
    case kOtherFilesPage: SetUpOtherFilesTable(); break;
    default: break;
  }
  return true;
}

void TDravolinForm::ShowPage(int Index) {
  TabbedNotebook1->ShowPageUnchecked(Index);
  PageShown();
}

void TDravolinForm::PageShown() {
  state.ActivePage = shownPage_ = TabbedNotebook1->ActivePageIndex();
  // However the page came forward (a tab, Ctrl+Tab, the end of a job, a
  // check that sent the user back): the Results page takes every letter
  // of the bar.
  ShowOrHideRunPanelAccelerators(shownPage_ != kResultsPage);
}

void TDravolinForm::ShowOrHideRunPanelAccelerators(bool Show) {
  // A letter that a button or check box of the page shown takes stays the
  // page's (the Model / Data page's "Save As" against "Run All"): one
  // press does one thing.
  std::set<std::string> taken;
  if (Show && shownPage_ >= 0 && shownPage_ < 6) {
    std::vector<wnd::TControl*> open{Page[shownPage_]};
    while (!open.empty()) {
      wnd::TControl* c = open.back();
      open.pop_back();
      if (c != Page[shownPage_] && !c->Visible()) continue;
      for (wnd::TControl* k : c->Controls()) open.push_back(k);
      if (dynamic_cast<wnd::TButton*>(c) || dynamic_cast<wnd::TCheckBox*>(c))
        if (const std::string l = AcceleratorLetter(c->Caption()); !l.empty()) taken.insert(l);
    }
  }
  for (wnd::TButton* b : {HelpBtnPanel1, CancelBigJobPanel, RunAllPanel, ReRunBasePanel, RunPolicyPanel, RunBaseCasePanel})
    b->SetShowAccelerator(Show && !taken.count(AcceleratorLetter(b->Caption())));
}

void TDravolinForm::ResultsRunTakesKeys() { ResultsPage->MainResultsGroupBox->SetFocus(); }


}  // namespace dravol

namespace dravol {

void TDravolinForm::ListAllLogWarnings() { dravol::ListAllLogWarnings(); }

}  // namespace dravol
