// The Sim Overview page's commands: the working folder, the results map,
// the solution method, saving, loading and describing the sim details,
// omitting periods at the start and making the Policy the Base; and the
// popup of a period's label on the Closure/Shock page that chooses the
// solution method of each period.
#include "gui/engine/recommands.h"
#include "gui/sim/solmdlg.h"
#include "gui/forms/dirchooser.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/opensave.h"
#include "gui/main/cmfpage.h"
#include "gui/main/dravolform.h"
#include "gui/main/mainlocal.h"
#include "gui/sim/modelload.h"
#include "gui/sim/options.h"
#include "gui/engine/poltobase.h"
#include "gui/engine/scenarios.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simnames.h"
#include "gui/sim/workdir.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"

namespace dravol {

namespace {

// The folders the results-map chooser remembers until the program closes.
struct MapFolders {
  // WorkDir is the working folder for which MapDir was last reset; MapDir is where the next
  // chooser starts when no map exists.
  std::string WorkDir, MapDir;
};
MapFolders& Maps() {
  static MapFolders m;
  return m;
}

// Reads the state at each call, so a message shown after the method was changed describes the new
// one.
std::string SlDescriptionOfAlternative() { return solmdlg::SlDescription(solmdlg::state.AltSLMethod); }

}  // namespace

// The caller must have put the previous working folder into OrgSimDir: the paths below are moved
// from OrgSimDir to SimDir, and this function sets only SimDir.
void ChangeWorkingFolder(const std::string& Folder) {
  simdet::TSimRecord& R = SimRec();
  R.SimDir = Folder;
  state.WorkDirLabel = Folder;
  auto& m = simdet::model;
  // A model under the previous working folder moves with it.
  if (!m.ModelFileName.empty()) {
    // Only a path under the old folder changes: with a move from "work" to "moved",
    // "work/results.map" becomes "moved/results.map", while "model/vosk" stays as it is.
    m.ModelFileName = kxsysutils::FixPathStart(m.ModelFileName, R.OrgSimDir, R.SimDir);
    m.ModelDir = rtl::ExtractFileDir(m.ModelFileName);
  }
  // Takes no file name, so the model's path must already be the new one here.
  simdet::ProcessModel(false, true);
  (void)simdet::AreInputDataFilesSelected(false);
  // Only the text of the path is changed. Whether a map exists there is settled by
  // SetupSimOverviewPage below, which clears a missing one, so this has to come first.
  if (!state.ResultsMapFile.empty())
    state.ResultsMapFile = kxsysutils::FixPathStart(state.ResultsMapFile, R.OrgSimDir, R.SimDir);
  Form().SetupSimOverviewPage();
  Form().SetMainFormCaption(true);
}

// OrgSimDir is recorded before the chooser opens, because ChangeWorkingFolder overwrites SimDir.
// After a cancel both hold the same folder and nothing else has changed.
void TDravolinForm::ChangeWorkDirButtonClick() {
  simdet::TSimRecord& R = SimRec();
  R.OrgSimDir = R.SimDir;
  std::string folder = R.SimDir;
  // The chooser needs an existing folder to start in: the working folder, else the model's, else
  // the program's.
  if (!kxsysutils::DirectoryExists(folder))
    folder = kxsysutils::DirectoryExists(simdet::model.ModelDir) ? simdet::model.ModelDir : state.ProgramFolder;
  // The variable carries the starting folder in and the chosen one out.
  if (!dirchooser::ChooseDir(folder, true, 7009)) return;
  ChangeWorkingFolder(folder);
  // The model was loaded again under its new path, so its page is filled anew.
  SetupModelDataPage();
}

// Keeps the state and the controls in step: each text goes to both. The Edit button follows
// ControlsEnabled, so choosing a map does not enable it while the controls are off.
void TDravolinForm::SetResultsMapFile(const std::string& ANewFileName) {
  state.ResultsMapFile = ANewFileName;
  state.MapLabel = ANewFileName;
  state.MapButtonCaption = "Change";
  ResultMapFileLabel2->SetCaption(ANewFileName);
  ChangeResultMapFileBtn->SetCaption("Change");
  EditResultMapFileBtn->SetEnabled(runeng::bigjob.ControlsEnabled);
  FitTexts();
}

void TDravolinForm::ChangeResultMapFileBtnClick() {
  MapFolders& m = Maps();
  const std::string& work = SimRec().SimDir;
  // A working folder changed since the last call discards the remembered map folder. At the first
  // call WorkDir is empty, so the chooser starts in the working folder.
  if (work != m.WorkDir) m.WorkDir = m.MapDir = work;
  const std::string& map = state.ResultsMapFile;
  // The folder of the current map wins, but only while that file exists; a map deleted since falls
  // back to the remembered folder.
  const std::string dir = !map.empty() && kxsysutils::FileExists(map) ? rtl::ExtractFileDir(map) : m.MapDir;
  const auto r = opensave::SelectFileOpen("*.map", dir, "Result Mapping Files|*.map|All Files|*.*",
                                          "Results Mapping File", 7009, this);
  // Msg holds the chosen path; an OK without one counts as a cancel.
  if (!r.OK || r.Msg.empty()) return;
  SetResultsMapFile(r.Msg);
  m.MapDir = rtl::ExtractFileDir(r.Msg);
}

void TDravolinForm::EditResultMapFileBtnClick() {
  // Checked at the click, since the file may have gone after the button was enabled; then nothing
  // happens.
  if (kxsysutils::FileExists(state.ResultsMapFile)) RunEditor(state.ResultsMapFile);
}

// The dialog leaves its choice in solmdlg::state, from which the label is built again. The help
// context is set on each call because the alternative method's command writes the same field.
void TDravolinForm::ChangeSolButtonClick() {
  solmdlg::state.SolveMethodHelpContext = 65609;
  if (!solmdlg::ChooseSolveMethod(Handle())) return;
  state.SolutionMethodLabel = solmdlg::SlDescriptionV2(solmdlg::state.MainSLMethod, solmdlg::state.MainAutoAccMethod);
  SolMethodLabel2->SetCaption(state.SolutionMethodLabel);
}

void TDravolinForm::SaveSimDetailsBtnClick() {
  // Cleared first, so that a value left by an earlier save does not apply to this one.
  state.SaveSimDetailsWithoutAsking = false;
  // The run records go with the sim details, so that loading them knows
  // what has been run.
  std::string name;
  (void)simdet::SaveDynamicSimInfo(true, 1, name);
}

void TDravolinForm::LoadSimDetailsBtnClick() {
  // With empty arguments the user is asked for the file and then for the parts to load. The pages
  // are shown again only after a load, as it can change what they hold.
  if (simdet::LoadDynamicSimInfo("", "")) ShowAllPages();
}

void TDravolinForm::EditSimDescBtnClick() { (void)simdet::EditSimDescriptionProcedure(false); }

void TDravolinForm::OmitSomeAtStartBtnClick() {
  // A cancel leaves the record as it was, so the pages need no refresh.
  if (simdet::OmitSomeYearsAtStartProcedure()) ShowAllPages();
}

void TDravolinForm::MakePolicytheBase1Click() {
  // Reports no result, so the pages are refreshed whatever the user did.
  simdet::PolicyToBaseProcedure();
  ShowAllPages();
}

// ---- The solution method of each period ------------------------------------------------

void TDravolinForm::CreateAlternativeSLMethodPopup() {
  struct Entry {
    const char *name, *caption;
    void (TDravolinForm::*command)();
  };
  // The order here is the order in the menu. A new command needs only a new row.
  static const Entry entries[] = {
      {"Whichsolutionmethodappliestothisyear1", "Which solution method applies to this year?",
       &TDravolinForm::Whichsolutionmethodappliestothisyear1Click},
      {"Usenormalsolutionmethodforthisyear1", "Use the normal solution method for THIS year",
       &TDravolinForm::Usenormalsolutionmethodforthisyear1Click},
      {"Usealternativesolutionmethodforthisyear1", "Use the alternative solution method for THIS year",
       &TDravolinForm::Usealternativesolutionmethodforthisyear1Click},
      {"Whatisthealternativesolutionmethod1", "What is the alternative solution method?",
       &TDravolinForm::Whatisthealternativesolutionmethod1Click},
      {"Specifyalternativesolutionmethod1", "Specify the alternative solution method",
       &TDravolinForm::Specifyalternativesolutionmethod1Click},
      {"UsenormalsolutionmethodforALLyears1", "Use the normal solution method for ALL years",
       &TDravolinForm::UsenormalsolutionmethodforALLyears1Click},
      {"Helpaboutsolutionmethods1", "Help about solution methods", &TDravolinForm::Helpaboutsolutionmethods1Click},
  };
  for (const Entry& e : entries) {
    auto* i = new wnd::TMenuItem;
    i->Name = e.name;
    i->Caption = e.caption;
    // The handler runs long after this loop, so it keeps its own copy of the member pointer.
    auto command = e.command;
    // The command runs before the reset because it reads the period through PopupPeriod.
    i->OnClick = [this, command](wnd::TMenuItem&) {
      (this->*command)();
      // Every command ends with no period chosen.
      cmfPage.AlternativeSLMethodPopupYearNo = -5;
    };
    AlternativeSLMethodPopupMenu.Items.Add(i);
  }
  // The period argument is not needed: the commands take it from cmfPage. When Popup returns
  // false, the period is cleared here instead of by a command's handler.
  CMFPage->OnAlternativeMethodPopup = [this](int) {
    const wnd::TPoint p = CMFPage->CMFtable->RightClickPoint();
    if (!AlternativeSLMethodPopupMenu.Popup(CMFPage->CMFtable, p.X, p.Y)) cmfPage.AlternativeSLMethodPopupYearNo = -5;
  };
}

namespace {

void MethodInfo(const std::string& Text) {
  workarea::KXMsgDlg(Text, wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7137);
}

// The chosen period, or 0 for none. With three periods, 2 gives 2, while 4 and the reset value -5
// give 0, so a nonzero result is a valid index for UseAlternativeSLMethodInYear.
int PopupPeriod() {
  const int p = cmfPage.AlternativeSLMethodPopupYearNo;
  return p >= 1 && p <= SimRec().NumYear ? p : 0;
}

}  // namespace

void TDravolinForm::UpdateCMFTableYearLabel(int Period) {
  (void)Period;
  // The whole page is painted again, so one period and all periods (0) are handled alike.
  CMFPage->Repaint();
}

void TDravolinForm::Whichsolutionmethodappliestothisyear1Click() {
  const auto& R = SimRec();
  const int p = PopupPeriod();
  std::string t;
  // While the overall flag is off, the marks of the periods are not consulted. With it on, p > 0
  // is tested before p serves as an index.
  if (R.AlternativeSLMethodInUse)
    t = p > 0 && R.UseAlternativeSLMethodInYear[p]
            ? "You are currently using the alternative solution method for this year. That is:\r\n   " +
                  SlDescriptionOfAlternative()
            : "You are currently using the normal solution method (as shown on the Sim Overview page) for this year.";
  else
    t = "You are currently using the normal solution method (as shown on the Sim Overview page) for ALL years.";
  MethodInfo(t + "\r\n[There is * at the end of the years for which the alternative solution method is to be used.]");
}

void TDravolinForm::Usenormalsolutionmethodforthisyear1Click() {
  auto& R = SimRec();
  const int p = PopupPeriod();
  if (p == 0) return;
  R.UseAlternativeSLMethodInYear[p] = false;
  MethodInfo("Will use the normal solution method (as shown on the Sim Overview page) for this year.");
  bool any = false;
  // Keeps the overall flag true only while some period is marked: with periods 2 and 3 marked,
  // clearing 2 leaves it on, and clearing 3 as well turns it off.
  for (int k = 1; k <= R.NumYear; ++k) any = any || R.UseAlternativeSLMethodInYear[k];
  R.AlternativeSLMethodInUse = any;
  UpdateCMFTableYearLabel(p);
}

void TDravolinForm::Usealternativesolutionmethodforthisyear1Click() {
  auto& R = SimRec();
  const int p = PopupPeriod();
  if (p == 0) return;
  // Both are needed: a period's mark counts only while the overall flag is on.
  R.AlternativeSLMethodInUse = true;
  R.UseAlternativeSLMethodInYear[p] = true;
  MethodInfo("Will use the alternative solution method for this year.\r\n  This is: " + SlDescriptionOfAlternative());
  UpdateCMFTableYearLabel(p);
}

void TDravolinForm::Whatisthealternativesolutionmethod1Click() {
  MethodInfo("Ths alternative solution method is:\r\n  " + SlDescriptionOfAlternative());
}

void TDravolinForm::Specifyalternativesolutionmethod1Click() {
  solmdlg::state.SolveMethodHelpContext = 65609;
  // Changes what the alternative method is, not which periods use it; a cancel shows no message.
  if (solmdlg::ChooseAlternativeSolveMethod(Handle()))
    MethodInfo("Alternative solution method changed to:\r\n   " + SlDescriptionOfAlternative());
}

// Needs no chosen period, unlike the commands for one year, so it does not ask PopupPeriod.
void TDravolinForm::UsenormalsolutionmethodforALLyears1Click() {
  auto& R = SimRec();
  R.AlternativeSLMethodInUse = false;
  MethodInfo("Will use the normal solution method (as shown on the Sim Overview page) for all years.");
  for (int k = 1; k <= R.NumYear; ++k) R.UseAlternativeSLMethodInYear[k] = false;
  UpdateCMFTableYearLabel(0);
}

void TDravolinForm::Helpaboutsolutionmethods1Click() { kxhelp::ShowHelpContext(7137); }

void TDravolinForm::WireSimOverviewButtons() {
  // The handlers keep a pointer to the form, so it must outlive any click on its buttons.
  ChangeWorkDirButton->OnClick = [this](wnd::TButton&) { ChangeWorkDirButtonClick(); };
  ChangeResultMapFileBtn->OnClick = [this](wnd::TButton&) { ChangeResultMapFileBtnClick(); };
  EditResultMapFileBtn->OnClick = [this](wnd::TButton&) { EditResultMapFileBtnClick(); };
  ChangeSolButton->OnClick = [this](wnd::TButton&) { ChangeSolButtonClick(); };
  SaveSimDetailsBtn->OnClick = [this](wnd::TButton&) { SaveSimDetailsBtnClick(); };
  LoadSimDetailsBtn->OnClick = [this](wnd::TButton&) { LoadSimDetailsBtnClick(); };
  EditSimDescBtn->OnClick = [this](wnd::TButton&) { EditSimDescBtnClick(); };
  OmitSomeAtStartBtn->OnClick = [this](wnd::TButton&) { OmitSomeAtStartBtnClick(); };
  SimOverviewHelpBtn1->OnClick = [](wnd::TButton&) { kxhelp::ShowHelpContext(7009); };
}

}  // namespace dravol
