/*
 * Runs a dialog listing the scenarios of a folder, and the commands that copy, delete or describe
 * the chosen ones or drop periods from the start of the loaded simulation. The scenario commands
 * get names either from that dialog or from the Sim Details file chooser, then join each name to
 * its folder and hand it to the routine that does the work. The copy commands pass the first
 * target folder on to the later copies, so the user is asked for it once. Dropping periods works
 * on the shared record from dravol::SimRec() and on the first-year file list in dravol::state, and
 * asks all its questions before it changes either.
 */
#include "gui/engine/scenarios.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "gui/data/harrecords.h"
#include "gui/engine/jobcheck.h"
#include "gui/state/jobrec.h"
#include "gui/forms/formfont.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/workarea.h"
#include "gui/sim/choicedlgs.h"
#include "gui/sim/ingredients.h"
#include "gui/sim/modelload.h"
#include "gui/sim/selectds1.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simlocal.h"
#include "gui/sim/simnames.h"
#include "gui/sim/workdir.h"
#include "gui/sim/ziphelp.h"
#include "gui/state/dravol.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxinifiles.h"
#include "platform/rtl/sysutils.h"

namespace fs = std::filesystem;

namespace simdet {

namespace {

constexpr int kCopyHelp = 7162, kListHelp = 7161, kOmitHelp = 7133;

int InfoWithHelp(const std::string& Msg, int Help) {
  return workarea::KXMsgDlg(Msg, wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), Help);
}

std::string WorkingDir() { return dravol::SimRec().SimDir; }

// Shows the dialog with an instruction; the chosen names after OK.
bool AskScenarios(const std::string& Folder, const std::string& Instruction, std::vector<std::string>& Chosen) {
  // A new dialog is built for each call, so no selection carries over. Chosen is left untouched on
  // Cancel, while OK with nothing selected gives true and an empty list, which callers have to
  // allow for.
  std::unique_ptr<TChScenarioF> f = InitialiseScenarioForm(Folder);
  f->SetTopText(Instruction);
  if (f->ShowModal() != wnd::mrOk) return false;
  Chosen = f->Selected();
  return true;
}

std::string CopiedReport(const std::vector<std::string>& Names, const std::string& From, const std::string& To) {
  std::string msg = "Have copied the following " + std::to_string(Names.size()) + " scenarios from" + kCrLf + From +
                    "   to" + kCrLf + To + " :";
  for (const std::string& n : Names) msg += kCrLf + n;
  return msg;
}

}  // namespace

// ---------------------------------------------------------------- the dialog

TChScenarioF::TChScenarioF() {
  wnd::TFont font = Font();
  formfont::SetKXDefaultFont(font);
  SetFont(font);
  SetCaption("Scenarios in Current Directory");
  DialogKind = "ChScenarioF";
  // The layout is measured in text heights, so it follows the font. With u = 16 the form is 576
  // wide, the list starts at 56 and is 224 high, and the buttons sit at 296.
  const int u = wnd::TextHeight(font), bh = u + 10, width = 36 * u;
  TopLabel1 = new wnd::TLabel(this);
  TopLabel1->Name = "TopLabel1";
  wnd::TFont small = font;
  small.SetSize(std::max(1, font.Size() - 1));
  TopLabel1->SetFont(small);
  TopLabel1->WordWrap = true;
  TopLabel1->ElideMiddle = true;
  TopLabel1->SetBounds(u, u, width - 2 * u, 2 * u);
  ScenarioListBox = new wnd::TListBox(this);
  ScenarioListBox->Name = "ScenarioListBox";
  ScenarioListBox->SetBounds(u, 3 * u + u / 2, width - 2 * u, 14 * u);
  // A double click shows the description of the scenario; it does not stand for OK.
  ScenarioListBox->OnDblClick = [this](wnd::TListBox&) { CustomClick(); };
  const int top = ScenarioListBox->Top() + ScenarioListBox->Height() + u;
  // Wide enough for the longest caption plus a margin of two letters, and at least 75.
  const int bw = std::max(75, wnd::TextWidth(font, "Cancel") + wnd::TextWidth(font, "AA"));
  auto button = [&](const char* name, const char* caption, int left, int result) {
    auto* b = new wnd::TButton(this);
    b->Name = name;
    b->SetCaption(caption);
    b->SetBounds(left, top, bw, bh);
    b->ModalResult = result;
    return b;
  };
  // The buttons are placed from the right edge. With u = 16 and bw = 75 they start at 303, 394 and
  // 485, and the last ends at 560, one u short of the width.
  OKBtn = button("OKBtn", "OK", width - 3 * (bw + u), wnd::mrOk);
  OKBtn->Default = true;
  CancelBtn = button("CancelBtn", "Cancel", width - 2 * (bw + u), wnd::mrCancel);
  HelpBtn = button("HelpBtn", "&Help", width - (bw + u), 0);
  // The help number is read at the click, not here, so InitialiseScenarioForm can still set it
  // after construction.
  HelpBtn->OnClick = [this](wnd::TButton&) { kxhelp::ShowHelpContext(ChScenarioHC); };
  SetClientSize(width, top + bh + u);
  DefaultResult = wnd::mrCancel;
}

// Moves everything under the label to fit the text, so the caption must be set before the label's
// height is read. The list never rises above its first position: with u = 16 a label 32 high gives
// 16 + 32 + 8 = 56, the starting place, while one 64 high pushes the list down to 88. The buttons
// and the form's height follow by the same amount.
void TChScenarioF::SetTopText(const std::string& Text) {
  TopLabel1->SetCaption(Text);
  const int u = wnd::TextHeight(Font()), wasH = Height();
  const int listTop = std::max(3 * u + u / 2, TopLabel1->Top() + TopLabel1->Height() + u / 2);
  ScenarioListBox->SetTop(listTop);
  const int top = listTop + ScenarioListBox->Height() + u;
  for (wnd::TButton* b : {OKBtn, CancelBtn, HelpBtn}) b->SetTop(top);
  SetClientSize(ClientWidth(), top + OKBtn->Height() + u);
  // Centred again only when the height changed. OwnerWnd has to be set before a text that may
  // resize the form.
  if (Height() != wasH) CentreOn(OwnerWnd);
}

// The names come in list order, whatever order they were clicked in.
std::vector<std::string> TChScenarioF::Selected() const {
  std::vector<std::string> v;
  for (int i = 0; i < ScenarioListBox->Count(); ++i)
    if (ScenarioListBox->Selected(i)) v.push_back(ScenarioListBox->Item(i));
  return v;
}

void TChScenarioF::CustomClick() {
  wnd::Beep();
  const int i = ScenarioListBox->ItemIndex();
  if (i < 0) return;
  // The description lies beside the scenario under the same base name, so only the extension is
  // swapped.
  fs::path desc = fs::path(ChScenarioDir) / ScenarioListBox->Item(i);
  desc.replace_extension(filekind::kSimDescription);
  // With an error code the test does not throw; a path that cannot be examined is treated as
  // having no description.
  std::error_code ec;
  if (fs::is_regular_file(desc, ec)) {
    InfoWithHelp("Sim Description file for these Sim Details exists", ChScenarioHC);
    std::ifstream in(desc, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    InfoWithHelp("Simulation Description is: \r\n" + text, ChScenarioHC);
  } else {
    InfoWithHelp("No Sim Description file for these Sim Details at present", ChScenarioHC);
  }
}

// Returns the dialog filled and centred but not yet shown, with multiple selection on. Callers may
// still change the text or the selection mode before ShowModal.
std::unique_ptr<TChScenarioF> InitialiseScenarioForm(const std::string& Folder) {
  auto f = std::make_unique<TChScenarioF>();
  f->OwnerWnd = MainWnd();
  f->SetCaption("Scenarios in Working Directory");
  f->SetTopText("Scenarios in Working Directory");
  f->ScenarioListBox->SetMultiSelect(true);
  f->ScenarioListBox->SetItems(FindScenariosInDir(Folder));
  f->ChScenarioHC = f->HelpContext = kListHelp;
  f->ChScenarioDir = Folder;
  f->CentreOn(MainWnd());
  return f;
}

// ---------------------------------------------------------------- the commands

void ShowScenariosCurrentDirProcedure() {
  // For looking only: one row at a time can be selected, and the way the dialog is closed makes no
  // difference.
  std::unique_ptr<TChScenarioF> f = InitialiseScenarioForm(WorkingDir());
  f->SetTopText("Scenarios in Working Directory: " + WorkingDir());
  f->ScenarioListBox->SetMultiSelect(false);
  f->ShowModal();
}

// An empty TargetFolder means the user is asked for one, and NewFolder tells the caller which
// folder was used, so that it can be passed in for the next scenario without asking again. An
// empty Ds1Name stands for the currently loaded scenario. NewFolder is set before the copy starts,
// so it is filled even when the copy fails, but not when the user cancels the folder dialogue.
bool CopyOneScenarioToNewDirectoryProcedure(const std::string& Ds1Name, const std::string& TargetFolder,
                                            std::string& NewFolder) {
  std::string target = TargetFolder;
  if (target.empty()) {
    InfoWithHelp(
        "Please select, in the \"Select Directory\" dialogue which follows,\r\n  the folder to copy Scenario(s) "
        "to.\r\n[If you wish, you can create a new, empty folder by typing in its name in the dialogue which "
        "follows.]",
        kCopyHelp);
    // The folder dialogue starts from the working directory.
    target = WorkingDir();
    if (!qmutil::ChooseOrMakeNewDir2(target, true, false, kCopyHelp)) {
      InfoWithHelp("Not copying scenario", kCopyHelp);
      archive.CopyingScenario = false;
      return false;
    }
    InfoWithHelp(Ds1Name.empty() ? "Will copy the currently loaded scenario to directory \r\n" + target
                                 : "Will copy scenario \r\n" + Ds1Name + kCrLf + "  to folder " + kCrLf + target,
                 kCopyHelp);
  }
  NewFolder = target;
  std::string err;
  if (CopyScenarioToFolder(Ds1Name, target, err)) return true;
  workarea::KXMsgDlg("Sorry. There was an error copying scenario to directory \r\n" + target, wnd::mtError,
                     wnd::Btns(wnd::mbOK, wnd::mbHelp), kCopyHelp);
  return false;
}

bool CopySelectedScenariosToDir(const std::string& Folder) {
  std::vector<std::string> chosen;
  if (!AskScenarios(Folder, "Select one or more Scenarios to Copy.", chosen)) return false;
  std::vector<std::string> copied;
  std::string target;
  // On the first pass target is empty, which brings up the folder question; later passes reuse the
  // answer. A failure ends the command at once without the closing report, and scenarios copied
  // before it stay in the target.
  for (const std::string& n : chosen) {
    std::string used;
    if (!CopyOneScenarioToNewDirectoryProcedure(Join(Folder, n), target, used)) return false;
    target = used;
    copied.push_back(n);
  }
  if (!copied.empty()) InfoWithHelp(CopiedReport(copied, Folder, target), kCopyHelp);
  return true;
}

// Unlike CopySelectedScenariosToDir, a failure here only ends the loop: the scenarios copied so
// far are still reported and the result is true. It is false only when the chooser gives no
// selection or nothing was copied.
bool CopyScenariosFromChooser() {
  std::string folder = WorkingDir();
  std::vector<std::string> chosen;
  if (!SelectSeveralDs1Files("Choose Sim Details files to Copy. [Hover over names to see Sim Descriptions.]", "Copy",
                             folder, false, kCopyHelp, chosen))
    return false;
  std::vector<std::string> copied;
  std::string target;
  for (const std::string& n : chosen) {
    std::string used;
    if (!CopyOneScenarioToNewDirectoryProcedure(Join(folder, n), target, used)) break;
    target = used;
    copied.push_back(n);
    // Shown once, after the first copy has settled the folder. With four scenarios chosen it
    // announces the remaining 3.
    if (copied.size() == 1 && chosen.size() > 1)
      InfoWithHelp("Will now copy the remaining " + std::to_string(chosen.size() - 1) +
                       " scenarios you have selected to folder:" + kCrLf + target,
                   kCopyHelp);
  }
  if (copied.empty()) return false;
  std::string msg = "Have copied the following " + std::to_string(copied.size()) + " scenarios from" + kCrLf + folder +
                    kCrLf + "to folder" + kCrLf + target + ":";
  for (const std::string& n : copied) msg += kCrLf + n;
  InfoWithHelp(msg, kListHelp);
  return true;
}

// Gives 0 without calling DeleteScenarios when the dialog is cancelled.
int DeleteScenariosProcedure(const std::string& Folder) {
  std::vector<std::string> chosen;
  if (!AskScenarios(Folder, "Select one or more Scenarios to Delete.", chosen)) return 0;
  return DeleteScenarios(Folder, chosen);
}

int DeleteScenariosFromChooser() {
  std::string folder = WorkingDir();
  std::vector<std::string> chosen;
  if (!SelectSeveralDs1Files("Choose Sim Details files to Delete. [Hover over names to see Sim Descriptions.]",
                             "Delete", folder, false, kListHelp, chosen))
    return 0;
  return DeleteScenarios(folder, chosen);
}

void ReviewSimDescriptions() {
  // The chooser's answer is not used, because the editing is done from within it by
  // right-clicking.
  std::string folder = WorkingDir();
  SelectOneDs1File("Choose Sim Details file. [Right-click on one to edit Sim Description.]", "Finished", folder,
                   false, 10029);
}

// The scenario has to be loaded before its description can be edited. An empty result from the
// editing step counts as no description made.
bool CreateSimDescForScenario(const std::string& Ds1Name) {
  if (!LoadDynamicSimInfo(Ds1Name, "all")) return false;
  return !EditSimDescriptionProcedure(true).empty();
}

bool EditSimDescScenariosProcedure(const std::string& Folder) {
  std::vector<std::string> chosen;
  if (!AskScenarios(Folder, "Select one or more Scenarios whose Sim Descriptions you want to edit.", chosen))
    return false;
  // OK without a selection would otherwise start the editor on an empty list.
  if (chosen.empty()) return false;
  std::string list;
  for (const std::string& n : chosen) {
    fs::path desc = fs::path(Folder) / n;
    desc.replace_extension(filekind::kSimDescription);
    std::error_code ec;
    // A missing description is offered for creation first; its path joins the list either way.
    if (!fs::exists(desc, ec)) CreateSimDescForScenario(Join(Folder, n));
    list += desc.string() + kCrLf;
  }
  // The editor gets one list file, with a path on each line, rather than the paths themselves; the
  // "@" in front of the name marks it as a list. If the list cannot be written the editor is not
  // started.
  const std::string lis = Join(dravol::state.TempFolder, "scrivetfiles.lis");
  std::string err;
  if (!kxhar::WriteFileReplacing(lis, list, err)) {
    workarea::KXMsgDlg(err, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return false;
  }
  dravol::RunEditor("@" + lis);
  return true;
}

// ---------------------------------------------------------------- omitting periods

bool OmitSomeYearsAtStartProcedure() {
  // This refers to the live record, not a copy, so each question that can end in Cancel comes
  // before the first change. The checks and file names below also count periods in the old
  // numbering, which holds only until OmitPeriodsAtStart runs.
  TSimRecord& r = dravol::SimRec();
  const std::string word = runeng::YearOrPeriodString();
  const std::string noChange = "Omitting some periods at the start.\r\nNo change has been made because of the earlier message.";
  // At least one period must remain, and the limits 1 to NumYear - 1 set further down need two or
  // more.
  if (r.NumYear <= 1) {
    InfoWithHelp("There is only one " + word + " on the Closure/Shocks page so you cannot omit it.", kOmitHelp);
    InfoWithHelp(noChange, kOmitHelp);
    return false;
  }
  int n = 0;
  bool changeData = false;
  {
    TChYearsF f(MainWnd());
    f.ChYearsHC = f.HelpContext = kOmitHelp;
    for (int p = 1; p <= r.NumYear; ++p) f.ChYearsStringDescForPeriod[p] = r.StringDescForPeriod[p];
    f.NumYearsSpinEdit->SetLimits(1, r.NumYear - 1);
    f.NumYearsSpinEdit->SetValue(1);
    f.ChangeFirstYearDataCheckBox->SetChecked(true);
    f.YearsLabel->SetCaption("Number of " + word + "s (simulations) to omit at the start :");
    f.InstructionsLabel->SetCaption(
        "Please specify the number of " + word + "s (simulations) to omit at the start." + kCrLf +
        "This will remove that number of rows from the top of the Closure/Shocks page." + kCrLf +
        "It will also decrease the Number of " + word + "s shown on the Sim Overview page" + kCrLf +
        " and will increase the " + word + " of the Starting Data" + " shown there accordingly." + kCrLf + kCrLf +
        "Please also indicate whether or not you want the First Year Data " + kCrLf +
        " files (Model/Data) page changed.");
    f.UpdateChangeDataLabel();
    if (f.ShowModal() != wnd::mrOk) return false;
    n = f.NumYearsSpinEdit->Value();
    changeData = f.ChangeFirstYearDataCheckBox->Checked();
  }
  // Checked again after the dialog, since period n + 1 is used below as the new first period and
  // must exist. With 5 periods, n may be 1 to 4.
  if (n < 1 || n >= r.NumYear) return false;
  if (changeData) {
    // Drops the records held in memory, so that the check below reads what the runs last wrote.
    kxinifiles::CloseMemIniCache();
    bool done = false;
    std::int64_t at = 0;
    std::string msg;
    // The last omitted period of the Base simulation is the one that matters, because its results
    // become the new starting data. Omitting 2 of 5 periods checks period 2 and takes the files
    // that period 3 would read.
    runeng::IsSimDoneOk(1, n, done, at, msg);
    const auto ask = [](const std::string& q) {
      return workarea::KXMsgDlg(q, wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbCancel, wnd::mbHelp),
                                kOmitHelp) == wnd::mrYes;
    };
    if (!done && !ask("It seems that you have not completed the " + runeng::SimForYearDesc(r, 1, n, false, true) +
                      kCrLf + "Do you wish to continue? [Click on \"Yes\" to continue or \"Cancel\" to stop.]")) {
      InfoWithHelp(noChange, kOmitHelp);
      return false;
    }
    const bool skip = dravol::state.DoNotRerunBaseWithPolClosures;
    // Gives the full name of the file that user file i supplies to period n + 1 in the Base
    // simulation. An empty name stays empty, as joining it would turn it into the folder itself.
    const auto fileFor = [&](int i) {
      TUserFileUsed used;
      const std::string f = GetUserFileName2(r, n + 1, 1, i, true, dravol::state.FirstYearInputFilesListBox, skip,
                                             runeng::engine.PolStartYearNo, used);
      return f.empty() ? f : Join(r.SimDir, f);
    };
    for (int i = 1; i <= r.NumUserFiles; ++i) {
      const int role = r.UserFileDetails[i].KesFilePurpose;
      // Files with other purposes are not checked here.
      if (role < 1 || role > 3) continue;
      const std::string f = fileFor(i);
      std::error_code ec;
      // No name at all is handled like a missing file, and each such file gets its own question.
      // Cancel at any of them leaves the record and the file list as they were.
      if (!f.empty() && fs::exists(f, ec)) continue;
      if (!ask("Data file \r\n   " + f + kCrLf + "does not exist." + kCrLf +
               "This is one of the data files you have asked to be put in the" + kCrLf +
               " First Period Data on the Model/Data page." + kCrLf +
               "Do you wish to continue? [Click on \"Yes\" to continue or \"Cancel\" to stop.]")) {
        InfoWithHelp(noChange, kOmitHelp);
        return false;
      }
    }
    // Collected in a separate list because fileFor reads the current first-year list to work out
    // names; replacing that list entry by entry would change the answers for the later files.
    TFirstPeriodFiles lines;
    for (const std::string& line : model.ModelFilesList) {
      dravol::TDataFileInfo info;
      // Only the model's input files belong on the page; the case of the word does not matter.
      if (!dravol::ExtractDataFileInfo(line, info) || rtl::LowerCase(info.InOut) != "in") continue;
      const int i = UserFileNumber(r, info.LogicalName);
      std::string f = i >= 1 ? fileFor(i) : "";
      std::error_code ec;
      if (f.empty() || !fs::exists(f, ec)) f = "??";
      lines.push_back(dravol::FirstYearInputFilesListBoxLine(info.LogicalName, f, r));
    }
    dravol::state.FirstYearInputFilesListBox = lines;
  }
  // From here on the periods are renumbered: after omitting 2, the old period 3 is period 1. The
  // pages are set up afterwards so that they show the shortened record.
  OmitPeriodsAtStart(r, n);
  dravol::Form().SetupSimOverviewPage();
  dravol::Form().SetUpCMFtableChangeYears();
  return true;
}

}  // namespace simdet
