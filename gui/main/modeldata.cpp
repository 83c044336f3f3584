// The Model / Data page: choosing a model (its files are checked in
// gui/sim/modelfiles.cpp), the first-period input files list (its popup,
// keys and mouse), saving and loading the list as a model data file
// (".MDF"), the model label and the Dynamic Information file command of the
// File menu.
//
// The list's lines are the data (state.FirstYearInputFilesListBox); the
// list box shows them and every command changes the lines, then shows
// them again.
#include <fstream>

#include "gui/data/harrecords.h"
#include "gui/data/kesprop.h"
#include "gui/engine/bigjob.h"
#include "gui/engine/tolmekre.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/opensave.h"
#include "gui/forms/qmdialogs.h"
#include "gui/forms/qmutil.h"
#include "gui/main/dravolform.h"
#include "gui/main/mainlocal.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simnames.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/txtfile.h"
#include "platform/rtl/sysutils.h"

namespace dravol {

namespace {

// The line of a logical file in the list (-1: none): its left part equals
// "File " + the name, ignoring blanks and case; the first match counts.
int LineOfLogicalFile(const simdet::TFirstPeriodFiles& List, const std::string& Logical) {
  // The search counts lines from 1 and gives 0 for no match, so taking 1 away turns its answer
  // into a vector index, with -1 for none.
  return GetFirstYearFileNumber(true, List, Logical) - 1;
}

// The working folders seen at the last save and load of the list, and the
// folders those dialogs start in; they last until the program closes.
struct ListFolders {
  // Saving and loading keep separate pairs, so browsing for a file to load does not move the
  // folder the save dialog starts in. The work folders start empty, so the first use with a named
  // working folder sets up the start folder.
  std::string SaveWorkDir, SaveDir, LoadWorkDir, LoadDir;
};
ListFolders& Folders() {
  static ListFolders f;
  return f;
}

}  // namespace

bool TDravolinForm::FindModelFiles(const std::string& FileName) { return simdet::FindModelFiles(FileName, false); }

// Asks for a model file, checks it, and then makes it the current model. The new choice reaches
// the rest of the program through the shared simdet::model fields, which are filled in before
// ProcessModel runs.
void TDravolinForm::ChangeModelButtonClick() {
  auto& m = simdet::model;
  // Every file is listed: a model program may have no extension at all.
  const bool falvor = IsAvailable_2("falvor").OK;
  const std::string filter = falvor ? "Model Files|*" : "Model EXE Files|*";
  const std::string dir = m.ModelDir.empty() ? state.ProgramFolder : m.ModelDir;
  const auto r = opensave::SelectFileOpen("", dir, filter, "Select Model", 7006, this);
  if (!r.OK || r.Msg.empty()) return;
  const std::string file = r.Msg;
  // The check comes before any field is assigned, so a refused file leaves the model already
  // loaded as it was.
  if (!FindModelFiles(file)) return;
  m.ModelFileName = file;
  m.ModelDir = rtl::ExtractFileDir(file);
  state.DataFilesFolder = m.ModelDir;
  // An FVS model is not itself a program: FALVOR runs it, so the program name is FALVOR's full
  // path. Any other model is its own program.
  if (simdet::IsFvsModel(file)) {
    std::string full;
    if (!IsAvailable("falvor", full))
      Info("FALVOR program is not available\r\n" + state.ProgramSearchText, 6804);
    m.SimProgramName = full;
  } else {
    m.SimProgramName = file;
  }
  // ProcessModel is not handed the file name, so the fields above must be set first. The page and
  // the form caption follow it because they show its result.
  simdet::ProcessModel(true, false);
  SetupModelDataPage();
  SetMainFormCaption(true);
}

// The empty name is tested first, so with no model loaded the general caption is used and
// IsFvsModel is not asked about an empty name.
void TDravolinForm::SetNotWinconcoleExeCaption() {
  state.NotWinconsoleExeCaption = simdet::model.ModelFileName.empty() || !simdet::IsFvsModel(simdet::model.ModelFileName)
                                      ? "This is not a &winconsole EXE"
                                      : "FALVOR is not a &winconsole EXE";
  NotWinconsoleExeCheckBox->SetCaption(state.NotWinconsoleExeCaption);
}

// Lets the user choose the actual file for one line, with Row counted from 0. The result is true
// once the line has been rewritten; a refusal or a cancelled dialog returns false with the lines
// unchanged. Partners are collected before the dialog opens, so the user is told which other files
// the choice will affect.
bool TDravolinForm::FirstYearInputFilesListBoxChange(int Row) {
  simdet::TFirstPeriodFiles& list = state.FirstYearInputFilesListBox;
  if (Row < 0 || Row >= static_cast<int>(list.size())) return false;
  simdet::TSimRecord& R = SimRec();
  // Both are copies, so they do not depend on the list element, which is overwritten further down.
  const std::string logical = list[static_cast<std::size_t>(Row)].LogicalName;
  const std::string file = list[static_cast<std::size_t>(Row)].FileName;
  std::string other;
  // The name of a tied file is dictated by another one. The user has to change that other file,
  // and the partner loop below then carries the new name over to this line.
  if (simdet::IsInputTied(R, logical, other)) {
    Info("Cannot alter this name since it must be the same as\r\nthat of file with logical name " + other + ".", 0);
    return false;
  }
  const int n = simdet::UserFileNumber(R, logical);
  if (n <= 0) {
    workarea::KXMsgDlg("Dravolin cannot locate model information for logical file \"" + logical +
                           "\",\r\nso file selection dialog will not be shown.\r\nSuggest you use \"Change Model\" "
                           "button to re-select your model, then try again to operate on this input data file.\r\nOr "
                           "[worst case], close and re-open Dravolin.\r\nIf problem persists and is reproducible, "
                           "please contact " +
                           std::string(qmdialogs::kSupportAddress) + " with full details.",
                       wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return false;
  }
  // Partners: files tied to this one, and lagged files that read the same
  // data; they all take the chosen name.
  std::vector<std::string> partners;
  // Kept apart from the partners vector because a tied file with no line in the list still sets
  // it. In that case there is no second line to rewrite, yet the short-name check below is still
  // skipped.
  bool hasPartners = false;
  // File numbers run from 1, and the second bound keeps the index within the table even if the
  // count is larger than kMaxFiles.
  for (int k = 1; k <= R.NumUserFiles && k <= simdet::kMaxFiles; ++k) {
    if (k == n) continue;
    std::string tiedTo;
    if (!simdet::IsInputTied(R, R.UserFileDetails[k].LogicalName, tiedTo) || Lower(tiedTo) != Lower(logical)) continue;
    hasPartners = true;
    if (LineOfLogicalFile(list, R.UserFileDetails[k].LogicalName) < 0) continue;
    partners.push_back(R.UserFileDetails[k].LogicalName);
    Info("Whatever file name you select here will\r\nwill also be associated with logical file\r\n" +
             R.UserFileDetails[k].LogicalName + ".",
         0);
  }
  const simdet::TUserFileRec& u = R.UserFileDetails[n];
  // A LagFile of 0 means there is no lag group. Otherwise files match when both numbers agree: two
  // files with LagFile 7 and InputUsage[0] 2 are partners, but with usages 2 and 3 they are not. A
  // file found by both loops is listed twice, which just writes the same line again.
  if (u.LagFile != 0 && u.InputUsage[0] != 0)
    for (int k = 1; k <= R.NumUserFiles && k <= simdet::kMaxFiles; ++k) {
      const simdet::TUserFileRec& p = R.UserFileDetails[k];
      if (k == n || p.LagFile != u.LagFile || p.InputUsage[0] != u.InputUsage[0]) continue;
      hasPartners = true;
      Info("The file name associated with this lagged logical file " + logical +
               "\r\nmust be the same as that associated with logical file " + p.LogicalName +
               ",\r\nSo any change here will force the same change there.",
           7007);
      partners.push_back(p.LogicalName);
    }
  const bool known = !file.empty() && file[0] != '?' && kxsysutils::FileExists(file);
  const auto r = opensave::SelectFileOpen(known ? file : "", known ? rtl::ExtractFileDir(file) : state.DataFilesFolder,
                                          "HAR Files|*.HAR;*.DAT;*.TXT|All Files|*.*",
                                          "Please select actual data file corresponding to file with Logical name " +
                                              logical,
                                          7007, this);
  if (!r.OK || r.Msg.empty()) return false;
  const std::string chosen = r.Msg;
  // The check refuses a file whose name without its folder equals another line's: with PARAMS
  // using work/par.har, elsewhere/par.har is refused for FID. Partners share one name on purpose,
  // so it is not applied to them.
  if (!hasPartners && !CheckShortNamesFirstYearInputFiles(Row, chosen, false)) return false;
  state.DataFilesFolder = rtl::ExtractFileDir(chosen);
  list[static_cast<std::size_t>(Row)] = FirstYearInputFilesListBoxLine(logical, chosen, R);
  for (const std::string& p : partners) {
    // A lag partner was added without looking for its line, so it may have none and is then passed
    // over.
    const int line = LineOfLogicalFile(list, p);
    if (line >= 0) list[static_cast<std::size_t>(line)] = FirstYearInputFilesListBoxLine(p, chosen, R);
  }
  (void)simdet::AreInputDataFilesSelected(false);
  SetupModelDataPage();
  return true;
}

int TDravolinForm::SelectedDataLine() const {
  const int i = FirstYearInputFilesListBox->ItemIndex();
  return i >= 0 && i < static_cast<int>(state.FirstYearInputFilesListBox.size()) ? i : -1;
}

// The pointer leads into the vector itself, so it must not be used after lines are added, removed
// or reloaded. Null means no data line is selected.
const simdet::TFirstPeriodFile* TDravolinForm::SelectedLine() const {
  const int i = SelectedDataLine();
  return i < 0 ? nullptr : &state.FirstYearInputFilesListBox[static_cast<std::size_t>(i)];
}

void TDravolinForm::ShowFirstYearDataPopup(int X, int Y) {
  const simdet::TFirstPeriodFile* line = SelectedLine();
  if (line == nullptr) return;
  const std::string& f = line->FileName;
  if (wnd::TMenuItem* view = PopupItem(FirstYearDataPopupMenu, "ViewDataFile1"))
    view->Enabled = !f.empty() && f[0] != '?' && kxsysutils::FileExists(f);
  FirstYearDataPopupMenu.Popup(FirstYearInputFilesListBox, X, Y);
}

// A blank reports the selected index, counted from 0. Any other key moves the selection down and
// wraps round: with two lines it goes from none to 0, then 1, then 0 again.
void TDravolinForm::FirstYearInputFilesListBoxKeyPress(char& Key) {
  const int n = FirstYearInputFilesListBox->Count();
  const int i = FirstYearInputFilesListBox->ItemIndex();
  if (Key == ' ') {
    Info("Item number " + std::to_string(i) + " is selected", 0);
  } else if (n > 0) {
    FirstYearInputFilesListBox->SetItemIndex(i < 0 || i + 1 >= n ? 0 : i + 1);
  }
  Key = 0;
}

void TDravolinForm::FirstYearInputFilesListBoxKeyDown(int& Key) {
  // 93 is the context-menu key; other keys pass through with Key untouched.
  if (Key != 93) return;
  Key = 0;
  const int i = SelectedDataLine();
  if (i < 0) return;
  ShowFirstYearDataPopup(10, i * FirstYearInputFilesListBox->ItemHeight() + 5);
}

void TDravolinForm::SelectDataFile1Click() {
  const int i = SelectedDataLine();
  if (i >= 0) (void)FirstYearInputFilesListBoxChange(i);
}

void TDravolinForm::ViewDataFile1Click() {
  const simdet::TFirstPeriodFile* line = SelectedLine();
  if (line == nullptr) return;
  simdet::TSimRecord& R = SimRec();
  const int n = simdet::UserFileNumber(R, line->LogicalName);
  if (n <= 0) return;
  std::string file = simdet::GetUserFileName(R, 1, 1, n, true, state.FirstYearInputFilesListBox,
                                             state.DoNotRerunBaseWithPolClosures, runeng::engine.PolStartYearNo);
  if (state.DoRECheckBox && runeng::RESetupRorextIterExtraInfo()) {
    // The rational-expectations run writes its own copy of the ROREXT,
    // ITER and EXTRA files; the first Base iteration reads that copy.
    const auto& t = runeng::tolmekre;
    const bool re = n == t.ROREXTFileNo || n == t.ITERFileNo || n == t.EXTRAFileNo;
    // An empty name means there is no separate copy to offer, and the prepared file is opened
    // without a question.
    const std::string other = re ? runeng::GetTolmekREIterFileUsedFirstSim(n, 1, 1) : "";
    if (!other.empty()) {
      std::string q = "Since you are doing Rational Expectations a la Tolmek, the file\r\n" + file +
                      "\r\nyou prepared will be altered by Dravolin.";
      const bool exists = kxsysutils::FileExists(other);
      q += exists ? "\r\nClick \"Yes\" if you wish to see the file you prepared, or\r\nclick \"No\" if you wish to see "
                    "the file\r\n  " +
                        other + "\r\nused by Dravolin when you ran the FIRST iteration of the Base."
                  : std::string("\r\nIt looks as if you have not yet run any interations of the Base.\r\nClick "
                                "\"Yes\" if you wish to see the file you prepared, otherwise click \"No\".");
      const std::string mainHelp = state.MainHelpFile;
      // The Help button of this question must open the rational-expectations help, so the main
      // help file is swapped for the length of the dialog and put back straight after it.
      state.MainHelpFile = state.RationalExpectationsHelpFile;
      const int a = workarea::KXMsgDlg(q, wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp), 134);
      state.MainHelpFile = mainHelp;
      // Any answer but Yes means the run's copy. If that copy has not been written yet there is
      // nothing to show, so the command ends.
      if (a != wnd::mrYes) {
        if (!exists) return;
        file = other;
      }
    }
  }
  // The type recorded for the logical file picks the viewer, not the extension of the actual file.
  // A type other than HAR or TXT opens nothing.
  const std::string typ = rtl::UpperCase(R.UserFileDetails[n].FilTyp);
  if (typ == "HAR")
    LaunchLumivar(file);
  else if (typ == "TXT")
    RunEditor(file);
}

void TDravolinForm::DataFileInfo1Click() {
  const simdet::TFirstPeriodFile* line = SelectedLine();
  if (line == nullptr) return;
  simdet::TSimRecord& R = SimRec();
  const std::string& logical = line->LogicalName;
  const std::string& f = line->FileName;
  const int n = simdet::UserFileNumber(R, logical);
  if (n <= 0) return;
  const simdet::TUserFileRec& u = R.UserFileDetails[n];
  // The history is read from the actual file, so it is left out while the line holds no name or
  // the placeholder.
  const std::string history = !f.empty() && f[0] != '?' ? kesprop::ReportHARHistory(f) : "";
  workarea::KXMsgDlg("This is a " + std::string(rtl::UpperCase(u.FilTyp) == "TXT" ? "text" : "Header Array") +
                         " file described as\r\n\"" + u.LabellingInfo + "\"\r\nTo see what is read from this file, "
                         "search for \"" + logical + "\" in the main NIMRO file.\r\n" + history,
                     wnd::mtInformation, wnd::Btn(wnd::mbOK), 7058);
}

void TDravolinForm::ClearDataFileName1Click() {
  const int i = SelectedDataLine();
  if (i < 0) return;
  state.FirstYearInputFilesListBox[static_cast<std::size_t>(i)].FileName = "??";
  state.SaveDataFilesButton = false;
  SetupModelDataPage();
}

void TDravolinForm::SaveDataFilesButtonClick() {
  ListFolders& d = Folders();
  const std::string& work = SimRec().SimDir;
  // A changed working folder resets the start folder to its "data" subfolder. While the working
  // folder stays the same, the folder of the last save is kept.
  if (work != d.SaveWorkDir) {
    d.SaveDir = kxsysutils::MakeFullFileName(work, "data");
    d.SaveWorkDir = work;
  }
  if (!simdet::AreInputDataFilesSelected(true)) {
    // The page is shown again before the message, so the user sees the lines as the check left
    // them.
    SetupModelDataPage();
    workarea::KXMsgDlg("Please specify names for all files first.", wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp),
                       5432);
    return;
  }
  const std::string& mf = simdet::model.ModelFileName;
  // If the model already has an .MDF beside it, the dialog opens with the pattern "*.MDF";
  // otherwise it proposes the model's name, such as vosk.MDF.
  std::string name = kxsysutils::FileExists(simdet::ModelCompanion(mf, ".MDF")) ? "*.MDF" : simdet::model.ModelName + ".MDF";
  if (!GetSaveFileName(name, d.SaveDir, "Model data files|*.MDF", "Save Data File Names", true, 5432) || name.empty())
    return;
  d.SaveDir = rtl::ExtractFileDir(name);
  std::string text;
  for (const std::string& l : simdet::FirstPeriodFileTexts(state.FirstYearInputFilesListBox)) text += l + "\r\n";
  std::string e;
  if (!kxhar::WriteFileReplacing(name, text, e))
    workarea::KXMsgDlg("Cannot save the data file names to\r\n" + name + "\r\n" + e, wnd::mtError,
                       wnd::Btns(wnd::mbOK, wnd::mbHelp), 5432);
}

// SaveFileName goes in as the proposed name and comes back as the chosen one; on cancel it is
// unchanged. Blanks are dropped from the proposal, so "my model.MDF" is offered as "mymodel.MDF",
// but the name the user picks is returned as it is.
bool TDravolinForm::GetSaveFileName(std::string& SaveFileName, const std::string& OpenInDir,
                                    const std::string& InFilter, const std::string& InTitle, bool OverwriteWarning,
                                    int HC) {
  std::string name;
  for (char c : SaveFileName)
    if (c != ' ') name += c;
  const auto r = opensave::SelectFileSave(OverwriteWarning ? 1 : 0, name, OpenInDir, InFilter, InTitle, HC, this);
  if (!r.OK) return false;
  SaveFileName = r.Msg;
  return true;
}

void TDravolinForm::LoadDataFilesButtonClick() {
  ListFolders& d = Folders();
  const std::string& work = SimRec().SimDir;
  if (work != d.LoadWorkDir) {
    d.LoadDir = kxsysutils::MakeFullFileName(work, "data");
    d.LoadWorkDir = work;
  }
  const auto r = opensave::SelectFileOpen("*.mdf", d.LoadDir, "Model Data Files|*.mdf", "Model Data File", 5432, this);
  if (!r.OK || r.Msg.empty()) return;
  d.LoadDir = rtl::ExtractFileDir(r.Msg);
  RegenerateInputFilesListBox(r.Msg, state.FirstYearInputFilesListBox, simdet::model.ModelFilesList, SimRec());
  (void)simdet::AreInputDataFilesSelected(false);
  SetupModelDataPage();
}

void TDravolinForm::ModelLabelClick() {
  std::string f = simdet::model.ModelFileName;
  if (f.empty()) return;
  // For a statement-file model the details come from its .FVT companion instead.
  if (rtl::UpperCase(rtl::ExtractFileExt(f)) == ".FVS") f = simdet::ModelCompanion(f, ".FVT");
  if (!kxsysutils::FileExists(f)) return;
  workarea::KXMsgDlg(kesprop::ReportFileProperties(f, false), wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
}

void TDravolinForm::EditDINFile1Click() {
  auto& m = simdet::model;
  if (m.ModelFileName.empty()) {
    (void)simdet::IsModel(m.ModelFileName);
    return;
  }
  // The status is refreshed first, so a file created since the last look, perhaps by this same
  // command, is found instead of being offered for creation again.
  simdet::UpdateDINStatus(true);
  if (m.MinDinInfo.IsDinFile) {
    Info("Current Dynamic Information File is\r\n" + m.MinDinInfo.DinFileName, 7082);
    RunEditor(m.MinDinInfo.DinFileName);
    return;
  }
  if (workarea::KXMsgDlg("At present is no Dynamic Information File for this model.\r\nDo you wish to create one?",
                         wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp), 7082) != wnd::mrYes)
    return;
  const std::string din = simdet::ModelCompanion(m.ModelFileName, ".DIN");
  // A .DIN file that exists but was not recognised above is opened as it stands; creating it here
  // would put its contents at risk.
  if (kxsysutils::FileExists(din)) {
    RunEditor(din);
    return;
  }
  if (txtfile::TxtCreateEmpty(din).OK) RunEditor(din);
}

// Entries appear in the order they are added. Each call appends a full set, so a second call would
// double the menu. The Name given here is what PopupItem looks for, so renaming "ViewDataFile1"
// would stop that entry from being greyed out.
void TDravolinForm::CreateModelDataPopup() {
  auto add = [this](const std::string& Name, const std::string& Caption, void (TDravolinForm::*Command)()) {
    auto* i = new wnd::TMenuItem;
    i->Name = Name;
    i->Caption = Caption;
    // Command is a parameter of the lambda and is gone once add returns, so the handler keeps its
    // own copy.
    i->OnClick = [this, Command](wnd::TMenuItem&) { (this->*Command)(); };
    FirstYearDataPopupMenu.Items.Add(i);
  };
  add("SelectDataFile1", "&Select or change the file name", &TDravolinForm::SelectDataFile1Click);
  add("ViewDataFile1", "&View this file", &TDravolinForm::ViewDataFile1Click);
  add("DataFileInfo1", "&Tell me more about this file", &TDravolinForm::DataFileInfo1Click);
  add("ClearDataFileName1", "&Clear this file name", &TDravolinForm::ClearDataFileName1Click);
  add("HelpFirstYearData1", "&Help", &TDravolinForm::HelpFirstYearData1Click);
}

void TDravolinForm::HelpFirstYearData1Click() { kxhelp::ShowHelpContext(7007); }

// The match is exact, including case, and the first one wins. Callers must allow for null.
wnd::TMenuItem* PopupItem(wnd::TPopupMenu& Menu, const std::string& Name) {
  for (int i = 0; i < Menu.Items.Count(); ++i)
    if (Menu.Items.Item(i)->Name == Name) return Menu.Items.Item(i);
  return nullptr;
}

}  // namespace dravol
