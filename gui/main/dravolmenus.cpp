// The main window's menus: the tree, the rules that enable, check, show and
// caption the items each time a top-level menu opens, and the help and
// Introduction page commands. What the commands do lives with their owners
// (runprefs.cpp, programs.cpp, the run engine, ...).
#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "gui/engine/bigjob.h"
#include "gui/engine/closurechecks.h"
#include "gui/engine/jobmodel.h"
#include "gui/engine/recommands.h"
#include "gui/engine/runsettings.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/kxmanual.h"
#include "gui/forms/qmabout.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/waitform.h"
#include "gui/forms/workarea.h"
#include "gui/main/cmfpage.h"
#include "gui/main/dravolform.h"
#include "gui/main/dravolicon.h"
#include "gui/main/reports.h"
#include "gui/main/resultsmenu.h"
#include "gui/main/runcmds.h"
#include "gui/main/runprefs.h"
#include "gui/main/seqdialog.h"
#include "gui/main/tempdircmds.h"
#include "gui/main/zipcmds.h"
#include "gui/sim/modelload.h"
#include "gui/sim/scenarios.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/workdir.h"
#include "gui/ssa/sensforms.h"
#include "gui/ssa/ssarun.h"
#include "gui/state/programs.h"
#include "gui/support/kxsysutils_paths.h"

namespace dravol {

namespace {

bool JobRunning() { return runeng::engine.BigJobDetails.Running; }

// The scenario commands work on the folder of the simulation.
std::string WorkingDir() { return SimRec().SimDir; }

std::function<void()> Help(int Context) {
  return [Context] { kxhelp::ShowHelpContext(Context); };
}

void ShowTextFile(wnd::TForm* Owner, const std::string& Caption, const std::string& File) {
  if (!kxsysutils::FileExists(File)) {
    qmutil::NotYetImplemented();
    return;
  }
  overviewbox::TOverviewBox box;
  box.OwnerWnd = Owner ? Owner->Handle() : 0;
  box.SetCaption(Caption);
  box.HelpBtn->SetVisible(false);
  box.Label1->SetVisible(false);
  (void)overviewbox::LoadOverviewFile(box, File);
  box.ShowModal();
}

}  // namespace

wnd::TMenuItem* TDravolinForm::AddItem(wnd::TMenuItem* Parent, const std::string& Name, const std::string& Caption,
                                       std::function<void()> Command) {
  auto* i = new wnd::TMenuItem;
  i->Name = Name;
  i->Caption = Caption;
  if (Command) i->OnClick = [Command](wnd::TMenuItem&) { Command(); };
  Parent->Add(i);
  if (!Name.empty()) menuItems_[Name] = i;
  return i;
}

wnd::TMenuItem* TDravolinForm::MenuItem(const std::string& Name) const {
  auto it = menuItems_.find(Name);
  if (it == menuItems_.end()) throw std::out_of_range("The main menu has no item named \"" + Name + "\"");
  return it->second;
}

void TDravolinForm::CreateMenus() {
  MainMenu1 = std::make_unique<wnd::TMainMenu>(this);
  wnd::TMenuItem* root = &MainMenu1->Items;
  int sep = 0;
  auto Sep = [&](wnd::TMenuItem* p, const std::string& name = "") {
    return AddItem(p, name.empty() ? "N" + std::to_string(++sep) : name, "-");
  };

  // File
  auto* f = menus_.File1 = AddItem(root, "File1", "&File");
  f->OnClick = [this](wnd::TMenuItem&) { File1Click(); };
  AddItem(f, "LoadSimulationDetails1", "&Load Simulation Details...", [this] { LoadSimDetailsBtnClick(); });
  AddItem(f, "SaveSimulationDetailsAs1", "Save Simulation Details &As...", [this] { SaveSimDetailsBtnClick(); });
  Sep(f);
  AddItem(f, "OmitSomePeriodsAtStart1", "Omit Some Periods at the Start", [this] { OmitSomeAtStartBtnClick(); });
  AddItem(f, "MakePolicyTheBase1", "Make Policy the Base", [this] { MakePolicytheBase1Click(); });
  Sep(f);
  AddItem(f, "WriteReportClosureShocks1", "Write Report of Closure/Shocks page", WriteReportofClosureShockspage1Click);
  AddItem(f, "WriteReportIngredients1", "Write Report of all &Ingredients", ReportIngredients1Click);
  AddItem(f, "CompareClosureShocks1", "Compare Two Lots of Closure/Shocks files",
          CompareTwoLotsofClosureShocksfiles1Click);
  AddItem(f, "WriteReportWhenSimsLastRun1", "Write Report Showing When Sims Were Last Run",
          WriteReportShowingWhenSimsWereLastRun1Click);
  Sep(f);
  AddItem(f, "CopyScenariosToNewDir1", "Copy Selected Scenarios to New Directory",
          [] { (void)simdet::CopySelectedScenariosToDir(WorkingDir()); });
  AddItem(f, "ShowScenarios1", "Show Scenarios in Working Directory", simdet::ShowScenariosCurrentDirProcedure);
  AddItem(f, "DeleteScenariosFromWorkDir1", "Delete Selected Scenarios from Working Directory",
          [] { (void)simdet::DeleteScenariosProcedure(WorkingDir()); });
  AddItem(f, "EditSimDescScenarios1", "Edit Sim Descriptions Selected Scenarios",
          [] { (void)simdet::EditSimDescScenariosProcedure(WorkingDir()); });
  AddItem(f, "ReviewSimDescriptions1", "Review Sim Descriptions", simdet::ReviewSimDescriptions);
  AddItem(f, "DeleteSelectedScenarios1", "Delete Selected Scenarios", [] { (void)simdet::DeleteScenariosFromChooser(); });
  AddItem(f, "CopyScenariosToAnotherFolder1", "Copy Selected Scenarios to Another Folder ",
          [] { (void)simdet::CopyScenariosFromChooser(); });
  AddItem(f, "CleanupWorkingDirectory1", "Clean up Working Directory", [] { (void)simdet::CleanupWorkdir(); });
  Sep(f);
  menus_.EditDynamicInfoFile1 =
      AddItem(f, "EditDynamicInfoFile1", "Edit Dynamic Info File", [this] { EditDINFile1Click(); });
  // Editing a CMFSTART file from here is not settled: the items do nothing
  // and their menu stays hidden.
  auto* cmfstart = menus_.EditCMFSTARTfiles1 = AddItem(f, "EditCMFSTARTfiles1", "Edit CMFSTART file(s)");
  AddItem(cmfstart, "CMFSTARTB1", "CMFSTARTB (Base)", [this] { EditCMFSTART(1); });
  AddItem(cmfstart, "CMFSTARTR1", "CMFSTARTR (Rerun)", [this] { EditCMFSTART(2); });
  AddItem(cmfstart, "CMFSTARTP1", "CMFSTARTP (Policy)", [this] { EditCMFSTART(3); });
  AddItem(cmfstart, "CMFSTART1", "CMFSTART", [this] { EditCMFSTART(0); });
  Sep(cmfstart);
  AddItem(cmfstart, "HelpaboutCMFSTARTfiles1", "Help about CMFSTART files", Help(7080));
  Sep(f);
  AddItem(f, "ShelltoDOS1", "CM&D prompt in Work Dir", ShelltoDOS1Click)->ShortCut = "Ctrl+Alt+C";
  menus_.ShelltoDosinKeepDir1 =
      AddItem(f, "ShelltoDosinKeepDir1", "CMD prompt in &Keep Dir", ShelltoDosinKeepDir1Click);
  AddItem(f, "ShelltoDosinTempDir1", "CMD prompt in &Temp Dir", ShelltoDosinTempDir1Click);
  AddItem(f, "ExplorerInWorkDir1", "Explorer in &Work Dir", ExplorerInWorkDir1Click);
  Sep(f);
  menus_.MRUSeparator1 = Sep(f, "MRUSeparator1");
  AddItem(f, "HelpaboutFilemenu1", "Help about File menu", Help(7022));
  AddItem(f, "Exit1", "E&xit", [this] { Exit1Click(); });

  // Zip
  auto* z = menus_.ZipTopMenu1 = AddItem(root, "ZipTopMenu1", "Zip");
  z->OnClick = [this](wnd::TMenuItem&) { ZipTopMenu1Click(); };
  AddItem(z, "SaveIngredientsZip1", "&Save Ingredients as ZIP archive", SaveIngredientsAsZip1Click)->HelpContext =
      7034;
  AddItem(z, "RestoreIngredientsZip1", "&Restore Ingredients from ZIP archive", RestoreIngredientsFromZip1Click)
      ->HelpContext = 7033;
  AddItem(z, "RestoreClosureShocksFromZip1", "Restore Closure/Shocks files from ZIP archive",
          RestoreCMFShocksfilesfromZip1Click);
  AddItem(z, "SaveIngredientsRestoreSamePlace1", "Save Ingredients as ZIP Archive and Restore in Same Place",
          SaveIngAsZIPRestoreSamePlace1Click);
  Sep(z);
  AddItem(z, "RestoreClShFromClShZip1", "Restore Closure/Shocks files from Closure/Shocks ZIP",
          RestoreClosureShocksfilesfromClosureShocksZIP1Click);
  menus_.SaveIngredientsExceptExe1 =
      AddItem(z, "SaveIngredientsExceptExe1", "Save Ingredients, Except Model EXE Files, as ZIP archive",
              SaveZipExceptEXEAux1Click);
  // The closure/shock archives: which parts, then of which sim types.
  const struct {
    const char *name, *caption, *what, *prefix;
  } parts[] = {{"SaveClosureShocksZip1", "Save just Closure/Shocks files as Closure/Shocks ZIP", "clos-sh", "ClosSh"},
               {"SaveJustClosureZip1", "Save Just Closure Files as Closure/Shocks Zip", "clos", "Clos"},
               {"SaveJustShocksZip1", "Save Just Shocks Files as Closure/Shocks Zip", "sh", "Shocks"}};
  for (const auto& part : parts) {
    auto* sub = AddItem(z, part.name, part.caption);
    const std::string what = part.what, prefix = part.prefix;
    AddItem(sub, prefix + "ZipAll1", "All (Base and Policy)", [what] { SaveClosureShocksZip("all", what); });
    AddItem(sub, prefix + "ZipBase1", "Base only", [what] { SaveClosureShocksZip("base", what); });
    AddItem(sub, prefix + "ZipPolicy1", "Policy only", [what] { SaveClosureShocksZip("pol", what); });
  }
  Sep(z);
  AddItem(z, "ListCMFShocksInZIP1", "List &Closure/Shocks files in ZIP archive", ListCMFShocksInZIP1Click)
      ->HelpContext = 7035;
  AddItem(z, "ListFirstYearDataFilesinZIParchive1", "List &First Year Data Files in ZIP archive",
          ListFirstYearDataFilesinZIParchive1Click)
      ->HelpContext = 7035;
  AddItem(z, "ListModelfilesinZIParchive1", "List &Model files in ZIP archive", ListModelfilesinZIParchive1Click)
      ->HelpContext = 7035;
  AddItem(z, "ListNroEtcfilesinZIParchive1", "List NroEtc files in ZIP archive", ListNroEtcfilesinZIParchive1Click)
      ->HelpContext = 7035;
  AddItem(z, "ListExtrafilesinZIParchive1", "List Extra files in ZIP archive", ListExtrafilesinZIParchive1Click)
      ->HelpContext = 7035;
  AddItem(z, "ViewZIParchiveHistory1", "View ZIP archive History", ViewZIParchiveHistory1Click);
  AddItem(z, "ViewSimDescriptioninZIPArchive1", "View Simulation Description in ZIP archive",
          ViewSimDescriptioninZIPArchive1Click);
  Sep(z);
  AddItem(z, "ZipAllResults1", "Zip up All Results", ZipupAllResults1Click);
  AddItem(z, "ZipSelectedResults1", "Zip up Selected Results", SelectThenZipUpResults1Click);
  AddItem(z, "ViewHistoryofResultsZipfile1", "View History of Results Zip file", ViewHistoryofResultsZipfile1Click);
  AddItem(z, "RestoreResultsZip1", "Restore files from Results Zip", RestorefilesfromResultsZip1Click);
  AddItem(z, "DeleteAllResults1", "Delete All Results", DeleteAllResults1Click);
  Sep(z);
  AddItem(z, "ListFilesZip1", "List files in &ZIP file", ListFilesZip1Click);
  AddItem(z, "AddFirstYearInputFilesToZIP1", "Add First Year Data files to ZIP archive",
          AddFirstYearInputFilesToZIP1Click);
  AddItem(z, "AddModelFilesToZip1", "Add Model files to ZIP archive", AddModelFilesToZip1Click);
  Sep(z);
  AddItem(z, "ZipTempDir1", "Zip all files in Temp Directory", ZipallfilesinTempDir1Click);
  AddItem(z, "ZipKeepDir1", "Zip all files in Keep Directory", ZipallfilesinKeepDir1Click);
  Sep(z);
  AddItem(z, "HelpaboutZipmenu1", "Help about Zip menu", Help(7135));

  // Tasks
  auto* t = menus_.Tasks1 = AddItem(root, "Tasks1", "&Tasks");
  t->OnClick = [this](wnd::TMenuItem&) { Tasks1Click(); };
  AddItem(t, "RunPartBaseCase1", "Run part of &Base Case", PartBaseCase1Click);
  AddItem(t, "DoPartOfRerun1", "Do part of R&e-run of base case with policy closures", PartReRunBaseCase1Click);
  AddItem(t, "DoPartPolicy1", "Do just part of the &Policy Sims run", PartPolicySims1Click);
  Sep(t);
  menus_.RunBaseToPolicy1 = AddItem(t, "RunBaseToPolicy1", "Run Base, Base Rerun and Policy", RunBaseToPolicy1Click);
  AddItem(t, "DoBaseAndBaseRerun1", "Do Base and Base Rerun", DoBaseandBaseRerun1Click);
  AddItem(t, "RerunBaseAndRunPolicy1", "Rerun Base and Run Policy", RerunBaseandRunPolicy1Click);
  menus_.RunPartBaseSamePartsOthers1 =
      AddItem(t, "RunPartBaseSamePartsOthers1", "Run Part Base, Same Part BaseRerun and Policy",
              RunPartBaseSamePartsOthers1Click);
  AddItem(t, "RunPartBaseSamePartBaseRerun1", "Run Part Base, Same Part BaseRerun",
          RunPartBaseSamePartsBaseRerun1Click);
  AddItem(t, "RunPartBaseRerunSamePartPolicy1", "Run Part BaseRerun, Same Part Policy",
          RunPartBaseRerunSamePartsPolicy1Click);
  menus_.RunPartBaseAllPartsOthers1 =
      AddItem(t, "RunPartBaseAllPartsOthers1", "Complete Base, Do All Parts BaseRerun and Policy",
              RunPartBaseAllPartsOthers1Click);
  menus_.RunPartBaseAllPartsBaseRerun1 = AddItem(
      t, "RunPartBaseAllPartsBaseRerun1", "Complete Base, Do All Parts BaseRerun", RunPartBaseAllPartsBaseRerun1Click);
  menus_.RunPartBaseRerunAllPartsPolicy1 =
      AddItem(t, "RunPartBaseRerunAllPartsPolicy1", "Complete BaseRerun, Do All Parts Policy",
              RunPartBaseRerunAllPartsPolicy1Click);
  Sep(t);
  menus_.SummaryOfCurrentJob1 = AddItem(t, "SummaryOfCurrentJob1", "Summary of Current Job", SummaryOfCurrentJob1Click);
  Sep(t);
  AddItem(t, "WhereToStart1", "Where to Start?  Results Be the Same if Run Again",
          WheretoStartResultsSameifRunAgainClick);
  AddItem(t, "WhereToStartSequence1", "Where To Start?  Just Check Run in Sequence",
          WhereToStartJustCheckRuninSequenceClick);
  AddItem(t, "AreResultsOk1", "Are Results Ok?  Be the Same if Run Again", runeng::AreResultsOkProcedure);
  AddItem(t, "AreResultsOkStill1", "Are Results Ok? Still as when Created", runeng::AreResultsOkStillProcedure);
  AddItem(t, "WhenWereSimsLastRun1", "When Were Sims Last Run ?", WhenWereSimsRun1Click);
  Sep(t);
  AddItem(t, "CheckAllBaseClosures1", "Check all Base-case &Closures", [] { runeng::CheckAllClosuresShocks(1); });
  AddItem(t, "CheckAllPolicyClosures1", "Check all policy cl&osures", [] { runeng::CheckAllClosuresShocks(3); });
  AddItem(t, "CheckAllBaseClosuresShocks1", "Check all Base-case closures and &shocks",
          [] { runeng::CheckAllClosuresShocks(2); });
  AddItem(t, "CheckAllPolicyClosuresShocks1", "Check all policy closures and s&hocks",
          [] { runeng::CheckAllClosuresShocks(4); });
  Sep(t, "SepSelectedYears1");
  AddItem(t, "RunSSJobsSelectedYears1", "Run SS Jobs for Selected Years", [] { runeng::RunSSJobsForSomeYears(true); });
  AddItem(t, "WriteSEQFileforBrintel1", "Write SEQ File for Brintel", WriteSEQFileforBrintel1Click);
  AddItem(t, "RunSimsSelectedYears1", "Run Simulations for Selected Years", RunSimulationsforSelectedYears1Click);
  menus_.SepSingleJob1 = Sep(t, "SepSingleJob1");
  menus_.RunSingleJobThenConcurrent1 =
      AddItem(t, "RunSingleJobThenConcurrent1", "Run Single Job, then Concurrent", RunSingleConcurrent1Click);
  Sep(t);
  AddItem(t, "SSAwrtParameters1", "SSA wrt Parameters",
          [] { (void)ssa::StartSSAForDravolin(state.LastErrorMessage); });
  AddItem(t, "ViewSSAResults1", "View SSA Results", ssa::ViewSSAResults);
  Sep(t);
  AddItem(t, "HelpaboutTasksmenu1", "Help about Tasks menu", Help(7037));

  // View
  auto* v = menus_.View1 = AddItem(root, "View1", "&View");
  v->OnClick = [this](wnd::TMenuItem&) { View1Click(); };
  AddItem(v, "ViewHeaderArrayfile1", "&Header Array file...", ViewHeaderArrayfile1Click);
  AddItem(v, "ViewTextfile1", "&Text file...", ViewTextfile1Click);
  AddItem(v, "Solutionfiles1", "&Solution files...", Solutionfiles1Click);
  AddItem(v, "Spreadsheetfile1", "S&preadsheet file...", Spreadsheetfile1Click);
  Sep(v);
  menus_.MainNIMROfile1 = AddItem(v, "MainNIMROfile1", "&Main NIMRO file", DoViewMainNIMROfile);
  menus_.ViewCondensationFile1 =
      AddItem(v, "ViewCondensationFile1", "NIMRO STI (&Condensation) file", DoViewCondensationFile);
  Sep(v);
  menus_.LastErrorLog1 = AddItem(v, "LastErrorLog1", "Last &Error Log", [] {
    RunEditor2(kxsysutils::MakeFullFileName(state.KeepFolder, "lasterr.log"), true);
  });
  menus_.JobsLogFile1 = AddItem(v, "JobsLogFile1", "&Jobs Log File", ViewJobsLogFile);
  AddItem(v, "AccuracySummaries1", "&Accuracy Summaries", AccuracySummaries1Click);
  Sep(v);
  AddItem(v, "ChangeCalculator1", "%Change Calculator", ChangeCalculator1Click);
  Sep(v);
  AddItem(v, "HelpaboutViewmenu1", "Help about View menu", Help(7041));

  // Options
  auto* o = menus_.Options1 = AddItem(root, "Options1", "&Options");
  o->OnClick = [this](wnd::TMenuItem&) { Options1Click(); };
  AddItem(o, "SpecifySpreadsheetProgram1", "Specify &Spreadsheet program", SpecifySpreadsheetProgram);
  AddItem(o, "ChangeEditor1", "Change &Editor", ChangeEditor);
  AddItem(o, "WhichBrinteltouse1", "Which &Brintel to use", WhichBrinteltouse1Click);
  AddItem(o, "WhichLumivartouse1", "Which &Lumivar to use", WhichLumivartouse1Click);
  AddItem(o, "WhichTessarytoUse1", "Which Tessary to use", WhichTessarytoUse1Click);
  Sep(o);
  AddItem(o, "UsualMethodforfindingKESTRANprograms1", "Usual Method for finding KESTRAN programs",
          UsualMethodforfindingKESTRANprograms1Click);
  AddItem(o, "SpecifyDirKESTRANprograms1", "Specify directory for KESTRAN programs", SpecifyDirKESTRANprograms1Click);
  Sep(o);
  AddItem(o, "CheckTemporaryDirectory1", "Check Temporary Directory", CheckTemporaryDirectory1Click);
  AddItem(o, "SpecifyTemporaryDirectory1", "Specify &Temporary Directory", SpecifyTemporaryDirectory1Click);
  Sep(o);
  AddItem(o, "UsePatternsWhenChangeSimNames1", "Use Patterns when Change Sim Names",
          [] { UsePatternsWhenChangeSimNames1Click(true); });
  AddItem(o, "IgnorePatternsWhenChangeSimNames1", "Ignore Patterns when Change Sim Names",
          [] { UsePatternsWhenChangeSimNames1Click(false); });
  Sep(o);
  auto* del = menus_.DelTempDirFilesWhenExit0 =
      AddItem(o, "DelTempDirFilesWhenExit0", "Delete Temp Dir Files when Exit ?");
  AddItem(del, "DelTempDirFileswhenExit1", "Delete Temp Dir Files when Exit", DelTempDirFileswhenExit1Click);
  AddItem(del, "DoNotDelTempDirFileswhenExit1", "Do Not Delete Temp Dir Files when Exit",
          DoNotDelTempDirFileswhenExit1Click);
  Sep(del);
  AddItem(del, "HelpAboutDelTempDirFiles1", "Help", HelpAboutDelTempDirFiles1Click);
  AddItem(o, "FewerMessagesandQuestions1", "Fewer Messages and Questions", FewerMessagesandQuestions1Click);
  menus_.SepHideRE1 = Sep(o, "SepHideRE1");
  menus_.HideRationalExpectations1 =
      AddItem(o, "HideRationalExpectations1", "Hide Rational Expectations", HideRationalExpectations1Click);
  menus_.SepUseBatOptions1 = Sep(o, "SepUseBatOptions1");
  menus_.UseBatJobsforConcurrentSolvesOptions1 =
      AddItem(o, "UseBatJobsforConcurrentSolvesOptions1", "Use Bat Jobs for Concurrent Solves",
              UseBatJobsforConcurrentSolves1Click);
  Sep(o);
  AddItem(o, "HelpaboutOptions1", "Help about Options", Help(7042));

  // Run Preferences
  auto* r = menus_.RunPreferences1 = AddItem(root, "RunPreferences1", "Run Preferences");
  r->OnClick = [this](wnd::TMenuItem&) { RunPreferences1Click(); };
  AddItem(r, "DoRerunBaseWithPolClosures1", "Do Rerun Base Case with &Policy Closures", [this] {
    DoRerunBaseWithPolClosures1Click();
    ShowAllPages();
  });
  AddItem(r, "DoNotRerunBaseWithPolClosures1", "Do &Not Rerun Base Case with Policy Closures", [this] {
    DoNotRerunBaseWithPolClosures1Click();
    ShowAllPages();
  });
  Sep(r);
  AddItem(r, "AbbreviatedSSJobs1", "Do Abbreviated SS Jobs", AbbreviatedSSJobs1Click);
  AddItem(r, "DoNotRunSSJobs1", "Do not run SS Jobs", DoNotRunSSJobs1Click);
  AddItem(r, "MakeYonYDiffSS1", "Make Year-on-Year Differences SS", MakeYonYDiffSS1Click);
  AddItem(r, "AccumulateSubtotalsResults1", "Accumulate Subtotals Results", AccumulateSubtotalsResults1Click);
  AddItem(r, "ArithmeticProblemsNotFatalforSpreadsheetJobs1", "Arithmetic problems not fatal for spreadsheet jobs",
          ArithmeticProblemsNotFatalforSpreadsheetJobs1Click);
  Sep(r);
  AddItem(r, "UseSOLfilesforShocks", "Use &SOL files for Shocks", UseSOLfilesforShocksClick);
  AddItem(r, "CompleteBaseFirst1", "Complete &Base First", CompleteBaseFirst1Click);
  Sep(r, "SepBeforeOutputs1");
  auto* outs = menus_.OutputsBeforeRun1 = AddItem(r, "OutputsBeforeRun1", "Move/Delete &Outputs Before Run ?");
  AddItem(outs, "OutputsBeforeRunMovetoSubdirectory1", "Move to Subdirectory",
          OutputsBeforeRunMovetoSubdirectory1Click);
  AddItem(outs, "OutputsBeforeRunDelete1", "Delete", OutputsBeforeRunDelete1Click);
  AddItem(outs, "OutputsBeforeRunDoNotMoveOrDelete1", "Do not Move or Delete", OutputsBeforeRunDoNotMoveOrDelete1Click);
  Sep(outs);
  AddItem(outs, "OutputsBeforeRunHelp", "Help", OutputsBeforeRunHelpClick);
  Sep(r, "SepAfterOutputs1");
  auto* crash = menus_.IfSimJobCrashes1 = AddItem(r, "IfSimJobCrashes1", "If sim job crashes?");
  AddItem(crash, "ContinueWithOtherPartsOfJobIfPossible1", "Continue with other parts of job if possible",
          ContinueWithOtherPartsOfJobIfPossible1Click);
  AddItem(crash, "IfSimJobCrashesStopImmediately1", "Stop immediately", IfSimJobCrashesStopImmediately1Click);
  Sep(crash);
  AddItem(crash, "IfSimJobCrashesHelp", "Help", IfSimJobCrashesHelpClick);
  Sep(r, "SepAfterCrash1");
  AddItem(r, "AddtoJobsLogFile1", "Add to Jobs Log File", AddtoJobsLogFile1Click);
  AddItem(r, "RestartJobsLogFile1", "Restart Jobs Log File", RestartJobsLogFile1Click);
  menus_.ViewJobsLogFile1 = AddItem(r, "ViewJobsLogFile1", "View Jobs Log File", ViewJobsLogFile);
  AddItem(r, "RestartBatchJobsLogFile1", "Restart Batch Jobs Log File", RestartBatchJobsLogFile1Click);
  AddItem(r, "ViewBatchJobsLogFile1", "View Batch Jobs Log File", ViewBatchJobsLogFile);
  Sep(r, "SepAfterJobsLog1");
  AddItem(r, "Allow2ConcurrentSolves1", "Allow 2 Concurrent Solves", Allow2ConcurrentSolves1Click);
  AddItem(r, "Allow3ConcurrentSolves1", "Allow 3 Concurrent Solves", Allow3ConcurrentSolves1Click);
  menus_.JustOneSolveNo11 = AddItem(r, "JustOneSolveNo11", "Just One Solve (no. 1)", JustOneSolveNo1Click);
  menus_.JustOneSolveNo21 = AddItem(r, "JustOneSolveNo21", "Just One Solve (no. 2)", JustOneSolveNo2Click);
  menus_.SepBeforeUseBat1 = Sep(r, "SepBeforeUseBat1");
  menus_.UseBatJobsforConcurrentSolves1 = AddItem(
      r, "UseBatJobsforConcurrentSolves1", "Use Bat Jobs for Concurrent Solves", UseBatJobsforConcurrentSolves1Click);
  AddItem(r, "NeverUseBatJobforSims1", "Never Use Bat Job for Simulations", NeverUseBatJobforSims1Click);
  Sep(r);
  AddItem(r, "VisibleLOGfiles1", "Log Files &Visible During Run", VisibleLOGfiles1Click);
  AddItem(r, "SuppressScreenSaver1", "Suppress Screen Saver While Job Running", SuppressScreenSaver1Click);
  AddItem(r, "BringDravolinToFrontWhenComplete1", "Bring Dravolin To Front When Complete",
          BringDravolinToFrontWhenComplete1Click);
  AddItem(r, "CheckJobPrerequisites1", "Check Job Prerequisites", CheckJobPrerequisites1Click);
  AddItem(r, "ManageMMNZ1", "Manage MMN&Z", ManageMMNZ1Click);
  Sep(r);
  AddItem(r, "HelpaboutRunPreferencesmenu1", "&Help about Run Preferences menu", Help(7136));

  // Rational Expectations (shown with the rational-expectations controls)
  auto* re = menus_.TolmekRE1 = AddItem(root, "TolmekRE1", "&Rational Expectations");
  re->OnClick = [this](wnd::TMenuItem&) { RationalExpectations1Click(); };
  using runeng::TREOption;
  using runeng::TRERun;
  menus_.REBasetoPolicy1 =
      AddItem(re, "REBasetoPolicy1", "Run Base to Policy", [] { runeng::RERunCommand(TRERun::BaseToPolicy); });
  menus_.REBaseandBaseRerun1 =
      AddItem(re, "REBaseandBaseRerun1", "Do Base and Base Rerun", [] { runeng::RERunCommand(TRERun::BaseAndRerun); });
  menus_.RERerunBaseandRunPolicy1 = AddItem(re, "RERerunBaseandRunPolicy1", "Rerun Base and Run Policy",
                                            [] { runeng::RERunCommand(TRERun::RerunAndPolicy); });
  Sep(re);
  AddItem(re, "BaseDoExtraIterations1", "Base - Do Extra Iterations", runeng::BaseDoExtraIterationsProcedure);
  menus_.RerunofBaseDoExtraIterations1 =
      AddItem(re, "RerunofBaseDoExtraIterations1", "Rerun of Base - Do Extra Iterations",
              runeng::RerunofBaseDoExtraIterationsProcedure);
  AddItem(re, "PolicyDoExtraIterations1", "Policy - Do Extra Iterations", runeng::PolicyDoExtraIterationsProcedure);
  Sep(re);
  AddItem(re, "RunSelectedTolmekRESSJobs1", "Run Selected SS Jobs", [] { runeng::RunSSJobsForSomeYears(false); });
  Sep(re);
  // The views, each of one sim type's files.
  const struct {
    const char *name, *caption, *prefix, *rerun;
    void (*view)(int);
  } views[] = {{"ViewREHARFile1", "View Convergence HAR File", "REHAR", "Base Rerun", runeng::ViewREHARProcedure},
               {"ViewREROREXTFile1", "View Convergence ROREXT File", "REROREXT", "Rerun", runeng::ViewREROREXTProcedure},
               {"ViewRECSVFile1", "View Convergence CSV File", "RECSV", "Base Rerun", runeng::ViewRECSVProcedure}};
  auto option = [&](const char* name, const char* caption, TREOption o) {
    AddItem(re, name, caption, [this, o] {
      runeng::REOptionClick(o);
      RationalExpectationsChecks();
    });
  };
  option("CreateREHARFiles1", "Create Convergence HAR Files", TREOption::CreateHAR);
  for (const auto& v : views) {
    if (std::string(v.name) == "ViewREROREXTFile1")
      option("PreserveREROREXTFiles1", "Preserve Convergence ROREXT Files", TREOption::PreserveROREXT);
    if (std::string(v.name) == "ViewRECSVFile1")
      option("PreserveRECSVFiles1", "Preserve Convergence CSV Files", TREOption::PreserveCSV);
    auto* sub = AddItem(re, v.name, v.caption);
    const std::string prefix = v.prefix;
    auto* view = v.view;
    AddItem(sub, prefix + "Base1", "Base", [view] { view(1); });
    AddItem(sub, prefix + "Rerun1", v.rerun, [view] { view(2); });
    AddItem(sub, prefix + "Policy1", "Policy", [view] { view(3); });
  }
  Sep(re);
  option("CarryOutStandardTolmekREChecks1", "Carry out Standard TOLMEK Checks", TREOption::StandardChecks);
  option("NROFileAllowsSeveralREIterationsonRerun1", "NRO File Allows Several Iterations on Rerun",
         TREOption::SeveralRerunIterations);
  Sep(re);
  AddItem(re, "TolmekREHelp1", "&Help", [this] { REHelpBtn1Click(); });

  // Help
  auto* h = AddItem(root, "Help1", "&Help");
  AddItem(h, "Contents1", "&Contents", [this] { Contents1Click(); });
  AddItem(h, "CurrentPage1", "Current &Page", [this] { CurrentPage1Click(); })->ShortCut = "F1";
  AddItem(h, "WhatsNew1", "What's &New", [this] { WhatsNew1Click(); });
  Sep(h);
  auto* about = AddItem(h, "AboutDiag1", "&About Dravolin/Diagnostics", [this] { AboutDiag1Click(); });
  kxmanual::AddHelpMenuItems(h, h->IndexOf(about), this, false);
  about->Caption = "&About Dravolin/Diagnostics";
  // The SSA help stands just above the about box, below the manuals.
  auto* ssaHelp = new wnd::TMenuItem;
  ssaHelp->Name = "MoreSSAHelp1";
  ssaHelp->Caption = "More SSA Help";
  ssaHelp->OnClick = [](wnd::TMenuItem&) { ssa::MoreSSAHelp(); };
  h->Insert(h->IndexOf(about), ssaHelp);
  menuItems_[ssaHelp->Name] = ssaHelp;

  ShowOrHideTolmekRE();
  MainMenu1->Rebuild();
}

// ---- The menu rules ---------------------------------------------------------------------

bool TDravolinForm::MenuOpening(wnd::TMenuItem* Top, int HelpContext) {
  // A menu opens on a table that agrees with the Sim Overview page, or its
  // rules are not applied (the page has said what to correct).
  if (!SetUpCMFtableChangeYears()) return false;
  Top->HelpContext = HelpContext;
  return true;
}

namespace {
void Check(const TDravolinForm& f, const char* name, bool on) { f.MenuItem(name)->Checked = on; }
}  // namespace

void TDravolinForm::SetUpRecentFiles() {
  // The recent simulations go before their separator; choosing one loads it.
  state.MRUItems = std::make_shared<mruitems::TMRUItems>();
  state.MRUItems->SetUp(
      menus_.File1, menus_.MRUSeparator1, 15,
      [this](wnd::TMenuItem& i) {
        const std::string file = mruitems::TMRUItems::GetFullName(&i);
        if (!simdet::LoadDynamicSimInfo(file, "all")) return;
        AddToRecentFiles(file);
        ShowAllPages();
      },
      kxsysutils::MakeFullFileName(state.KeepFolder, "DravolinF.ini"),
      kxsysutils::MakeFullFileName(state.KeepFolder, "Dravolin.ini"), "MRUFiles");
  mru_ = state.MRUItems.get();
}

void TDravolinForm::File1Click() {
  // Set up once the keep folder is known, as the menu first opens.
  if (!state.MRUItems || state.MRUItems.get() != mru_) SetUpRecentFiles();
  state.MRUItems->UpdateMenu();
  if (!MenuOpening(menus_.File1, 7022)) return;
  const bool idle = !JobRunning();
  for (const char* n :
       {"LoadSimulationDetails1", "SaveSimulationDetailsAs1", "OmitSomePeriodsAtStart1", "MakePolicyTheBase1",
        "WriteReportClosureShocks1", "WriteReportIngredients1", "CompareClosureShocks1", "WriteReportWhenSimsLastRun1",
        "CopyScenariosToNewDir1", "ShowScenarios1", "DeleteScenariosFromWorkDir1", "EditSimDescScenarios1",
        "ReviewSimDescriptions1", "DeleteSelectedScenarios1", "CopyScenariosToAnotherFolder1",
        "CleanupWorkingDirectory1"})
    MenuItem(n)->Enabled = idle;
  menus_.EditDynamicInfoFile1->Enabled =
      idle && !simdet::model.ModelFileName.empty() && kxsysutils::FileExists(simdet::model.ModelFileName);
  menus_.EditCMFSTARTfiles1->Visible = false;
  menus_.ShelltoDosinKeepDir1->Visible = state.DeveloperMode;
}

void TDravolinForm::ZipTopMenu1Click() {
  if (!MenuOpening(menus_.ZipTopMenu1, 7135)) return;
  // Looking into archives stays possible while a job runs; saving,
  // restoring and the results and folder commands do not.
  for (const char* name :
       {"SaveIngredientsZip1", "RestoreIngredientsZip1", "RestoreClosureShocksFromZip1",
        "SaveIngredientsRestoreSamePlace1", "RestoreClShFromClShZip1", "SaveIngredientsExceptExe1",
        "SaveClosureShocksZip1", "SaveJustClosureZip1", "SaveJustShocksZip1", "ZipAllResults1", "ZipSelectedResults1",
        "RestoreResultsZip1", "DeleteAllResults1", "ZipTempDir1", "ZipKeepDir1"})
    MenuItem(name)->Enabled = !JobRunning();
  menus_.SaveIngredientsExceptExe1->Caption = "Save Ingredients, Except Model EXE Files, as ZIP archive";
}

void TDravolinForm::Tasks1Click() {
  if (!MenuOpening(menus_.Tasks1, 7037)) return;
  SetupPolStartYearNo(1);
  const bool rerun = !state.DoNotRerunBaseWithPolClosures;
  const bool idle = !JobRunning();
  for (const char* n :
       {"DoPartOfRerun1", "DoBaseAndBaseRerun1", "RerunBaseAndRunPolicy1", "RunPartBaseSamePartBaseRerun1",
        "RunPartBaseRerunSamePartPolicy1", "RunPartBaseAllPartsBaseRerun1", "RunPartBaseRerunAllPartsPolicy1"})
    MenuItem(n)->Visible = rerun;
  menus_.RunBaseToPolicy1->Caption = rerun ? "Run Base, Base Rerun and Policy" : "Run Base and Policy";
  menus_.RunPartBaseSamePartsOthers1->Caption =
      rerun ? "Run Part Base, Same Part BaseRerun and Policy" : "Run Part Base, Same Part Policy";
  menus_.RunPartBaseAllPartsOthers1->Caption =
      rerun ? "Complete Base, Do All Parts BaseRerun and Policy" : "Complete Base, Do All Parts Policy";
  menus_.RunPartBaseAllPartsBaseRerun1->Caption = "Complete Base, Do All Parts BaseRerun";
  menus_.RunPartBaseRerunAllPartsPolicy1->Caption = "Complete BaseRerun, Do All Parts Policy";
  menus_.SummaryOfCurrentJob1->Visible = true;
  menus_.SummaryOfCurrentJob1->Enabled = !idle;
  for (const char* n : {"RunPartBaseCase1",
                        "DoPartOfRerun1",
                        "DoPartPolicy1",
                        "WhereToStart1",
                        "WhereToStartSequence1",
                        "AreResultsOk1",
                        "AreResultsOkStill1",
                        "WhenWereSimsLastRun1",
                        "CheckAllBaseClosures1",
                        "CheckAllPolicyClosures1",
                        "CheckAllBaseClosuresShocks1",
                        "CheckAllPolicyClosuresShocks1",
                        "RunBaseToPolicy1",
                        "DoBaseAndBaseRerun1",
                        "RerunBaseAndRunPolicy1",
                        "RunPartBaseSamePartsOthers1",
                        "RunPartBaseSamePartBaseRerun1",
                        "RunPartBaseRerunSamePartPolicy1",
                        "RunPartBaseAllPartsOthers1",
                        "RunPartBaseAllPartsBaseRerun1",
                        "RunPartBaseRerunAllPartsPolicy1",
                        "RunSSJobsSelectedYears1",
                        "WriteSEQFileforBrintel1",
                        "RunSimsSelectedYears1",
                        "RunSingleJobThenConcurrent1",
                        "SSAwrtParameters1"})
    MenuItem(n)->Enabled = idle;
  for (const char* n : {"RunSSJobsSelectedYears1", "RunSimsSelectedYears1", "SepSelectedYears1"})
    MenuItem(n)->Visible = true;
  menus_.RunSingleJobThenConcurrent1->Visible = state.DeveloperMode;
  menus_.SepSingleJob1->Visible = state.DeveloperMode;
}

void TDravolinForm::View1Click() {
  if (!MenuOpening(menus_.View1, 7041)) return;
  menus_.LastErrorLog1->Enabled = kxsysutils::FileExists(kxsysutils::MakeFullFileName(state.KeepFolder, "lasterr.log"));
  const bool model = !simdet::model.ModelName.empty() && !JobRunning();
  menus_.MainNIMROfile1->Enabled = model;
  menus_.ViewCondensationFile1->Enabled = model;
  menus_.JobsLogFile1->Enabled = state.AddtoJobsLogFile1;
}

void TDravolinForm::Options1Click() {
  if (!MenuOpening(menus_.Options1, 7042)) return;
  const bool idle = !JobRunning();
  menus_.UseBatJobsforConcurrentSolvesOptions1->Visible = false;
  menus_.SepUseBatOptions1->Visible = false;
  menus_.HideRationalExpectations1->Visible = state.RationalExpectationsAvailable;
  menus_.SepHideRE1->Visible = state.RationalExpectationsAvailable;
  Check(*this, "UsePatternsWhenChangeSimNames1", state.UsePatternsWhenChangeSimNames);
  Check(*this, "IgnorePatternsWhenChangeSimNames1", !state.UsePatternsWhenChangeSimNames);
  for (const char* n :
       {"UsualMethodforfindingKESTRANprograms1", "SpecifyDirKESTRANprograms1", "CheckTemporaryDirectory1",
        "SpecifyTemporaryDirectory1", "UsePatternsWhenChangeSimNames1", "IgnorePatternsWhenChangeSimNames1"})
    MenuItem(n)->Enabled = idle;
  menus_.DelTempDirFilesWhenExit0->Caption =
      std::string("Delete Temp Dir Files when Exit ?      ") + (state.DeleteTempFilesOnExit ? "[Yes]" : "[No]");
  // The check marks show the settings.
  Check(*this, "UsualMethodforfindingKESTRANprograms1", state.KestranProgramsFolder.empty());
  Check(*this, "SpecifyDirKESTRANprograms1", !state.KestranProgramsFolder.empty());
  Check(*this, "DelTempDirFileswhenExit1", state.DelTempDirFileswhenExit1);
  Check(*this, "DoNotDelTempDirFileswhenExit1", state.DoNotDelTempDirFileswhenExit1);
  Check(*this, "FewerMessagesandQuestions1", state.FewerMessagesandQuestions1);
  Check(*this, "HideRationalExpectations1", state.HideRationalExpectations1);
}

void TDravolinForm::RationalExpectationsChecks() {
  Check(*this, "CreateREHARFiles1", state.CreateREHARFiles1);
  Check(*this, "PreserveREROREXTFiles1", state.PreserveREROREXTFiles1);
  Check(*this, "PreserveRECSVFiles1", state.PreserveRECSVFiles1);
  Check(*this, "CarryOutStandardTolmekREChecks1", state.CarryOutStandardTolmekREChecks1);
  Check(*this, "NROFileAllowsSeveralREIterationsonRerun1", state.NROFileAllowsSeveralREIterationsonRerun1);
}

void TDravolinForm::RationalExpectations1Click() {
  if (!MenuOpening(menus_.TolmekRE1, 102)) return;
  const runeng::TREMenuState m = runeng::RationalExpectationsMenuState();
  menus_.REBasetoPolicy1->Caption = m.BaseToPolicyCaption;
  menus_.REBaseandBaseRerun1->Visible = m.BaseAndRerunVisible;
  menus_.RERerunBaseandRunPolicy1->Visible = m.RerunAndPolicyVisible;
  MenuItem("ViewREHARFile1")->Enabled = m.ViewHeaderArrayEnabled;
  MenuItem("ViewRECSVFile1")->Enabled = m.ViewCSVEnabled;
  MenuItem("ViewREROREXTFile1")->Enabled = m.ViewROREXTEnabled;
  MenuItem("PreserveREROREXTFiles1")->Visible = m.PreserveROREXTVisible;
  for (const char* n : {"REBasetoPolicy1", "REBaseandBaseRerun1", "RERerunBaseandRunPolicy1", "BaseDoExtraIterations1",
                        "PolicyDoExtraIterations1", "RunSelectedTolmekRESSJobs1", "CreateREHARFiles1",
                        "PreserveREROREXTFiles1", "PreserveRECSVFiles1", "CarryOutStandardTolmekREChecks1",
                        "NROFileAllowsSeveralREIterationsonRerun1"})
    MenuItem(n)->Enabled = m.RunCommandsEnabled;
  menus_.RerunofBaseDoExtraIterations1->Visible = m.RerunExtraVisible;
  menus_.RerunofBaseDoExtraIterations1->Enabled = m.RerunExtraEnabled;
  MenuItem("NROFileAllowsSeveralREIterationsonRerun1")->Visible = m.SeveralRerunOptionVisible;
  RationalExpectationsChecks();
}

void TDravolinForm::RunPreferences1Click() {
  if (!MenuOpening(menus_.RunPreferences1, 7136)) return;
  const bool idle = !JobRunning();
  for (const char* n :
       {"DoRerunBaseWithPolClosures1", "DoNotRerunBaseWithPolClosures1", "AbbreviatedSSJobs1", "DoNotRunSSJobs1",
        "MakeYonYDiffSS1", "ArithmeticProblemsNotFatalforSpreadsheetJobs1", "UseSOLfilesforShocks", "VisibleLOGfiles1",
        "OutputsBeforeRun1", "CompleteBaseFirst1", "Allow2ConcurrentSolves1", "Allow3ConcurrentSolves1",
        "JustOneSolveNo11", "JustOneSolveNo21", "IfSimJobCrashes1", "CheckJobPrerequisites1",
        "AccumulateSubtotalsResults1", "NeverUseBatJobforSims1", "ManageMMNZ1"})
    MenuItem(n)->Enabled = idle;
  menus_.UseBatJobsforConcurrentSolves1->Visible = false;
  for (const char* n :
       {"CompleteBaseFirst1", "SepBeforeOutputs1", "OutputsBeforeRun1", "IfSimJobCrashes1", "AddtoJobsLogFile1",
        "RestartJobsLogFile1", "ViewJobsLogFile1", "Allow2ConcurrentSolves1", "Allow3ConcurrentSolves1",
        "NeverUseBatJobforSims1", "SepAfterOutputs1", "SepAfterCrash1", "SepAfterJobsLog1"})
    MenuItem(n)->Visible = true;
  menus_.SepBeforeUseBat1->Visible = state.DeveloperMode;
  menus_.JustOneSolveNo11->Visible = state.DeveloperMode;
  menus_.JustOneSolveNo21->Visible = state.DeveloperMode;
  const char* outs = state.OutputsBeforeRunMovetoSubdirectory1  ? "[Move]"
                     : state.OutputsBeforeRunDelete1            ? "[Delete]"
                     : state.OutputsBeforeRunDoNotMoveOrDelete1 ? "[Neither]"
                                                                : "";
  menus_.OutputsBeforeRun1->Caption = std::string("Move/Delete Outputs Before Run ?      ") + outs;
  menus_.IfSimJobCrashes1->Caption =
      std::string("If sim job crashes?    ") + (state.StopIfSimJobCrashes ? "[Stop]" : "[Continue if possible]");
  menus_.ViewJobsLogFile1->Enabled = state.AddtoJobsLogFile1;
  // The check marks show the settings.
  Check(*this, "DoRerunBaseWithPolClosures1", state.DoRerunBaseWithPolClosures1);
  Check(*this, "DoNotRerunBaseWithPolClosures1", state.DoNotRerunBaseWithPolClosures1);
  Check(*this, "AbbreviatedSSJobs1", state.AbbreviatedSSJobs1);
  Check(*this, "DoNotRunSSJobs1", state.DoNotRunSSJobs1);
  Check(*this, "MakeYonYDiffSS1", state.MakeYonYDiffSS1);
  Check(*this, "AccumulateSubtotalsResults1", state.AccumulateSubtotalsResults1);
  Check(*this, "ArithmeticProblemsNotFatalforSpreadsheetJobs1", state.ArithmeticProblemsNotFatalforSpreadsheetJobs1);
  Check(*this, "UseSOLfilesforShocks", state.UseSOLfilesforShocks);
  Check(*this, "CompleteBaseFirst1", state.CompleteBaseFirst1);
  Check(*this, "OutputsBeforeRunMovetoSubdirectory1", state.OutputsBeforeRunMovetoSubdirectory1);
  Check(*this, "OutputsBeforeRunDelete1", state.OutputsBeforeRunDelete1);
  Check(*this, "OutputsBeforeRunDoNotMoveOrDelete1", state.OutputsBeforeRunDoNotMoveOrDelete1);
  Check(*this, "ContinueWithOtherPartsOfJobIfPossible1", state.ContinueWithOtherPartsOfJobIfPossible1);
  Check(*this, "IfSimJobCrashesStopImmediately1", state.IfSimJobCrashesStopImmediately1);
  Check(*this, "AddtoJobsLogFile1", state.AddtoJobsLogFile1);
  Check(*this, "Allow2ConcurrentSolves1", state.Allow2ConcurrentSolves1);
  Check(*this, "Allow3ConcurrentSolves1", state.Allow3ConcurrentSolves1);
  Check(*this, "JustOneSolveNo11", state.JustOneSolveNo11);
  Check(*this, "JustOneSolveNo21", state.JustOneSolveNo21);
  Check(*this, "UseBatJobsforConcurrentSolves1", state.UseBatJobsforConcurrentSolves1);
  Check(*this, "NeverUseBatJobforSims1", state.NeverUseBatJobforSims1);
  Check(*this, "VisibleLOGfiles1", state.VisibleLOGfiles1);
  Check(*this, "SuppressScreenSaver1", state.SuppressScreenSaver);
  Check(*this, "BringDravolinToFrontWhenComplete1", state.BringDravolinToFrontWhenComplete1);
  Check(*this, "CheckJobPrerequisites1", state.CheckJobPrerequisites1);
  Check(*this, "ManageMMNZ1", state.ManageMMNZ1);
}

// ---- Introduction page and help ------------------------------------------------------------

void TDravolinForm::ModelTextButtonClick() {
  ShowTextFile(this, "Model Overview", (std::filesystem::current_path() / "modelm.txt").string());
}

void TDravolinForm::ContactOrganisationButtonClick() {
  ShowTextFile(this, "Contact Address", kxsysutils::MakeFullFileName(state.ProgramFolder, "contactm.txt"));
}

void TDravolinForm::IntroLabel1DblClick() {
  ++runeng::engine.DebugStatus;
  workarea::KXMsgDlg("DebugStatus now set equal to " + std::to_string(runeng::engine.DebugStatus), wnd::mtInformation,
                     wnd::Btn(wnd::mbOK), 0);
}

void TDravolinForm::IntroLabel2DblClick() {
  wnd::TTimer& t = runeng::DosJobTimer();
  workarea::KXMsgDlg(std::string(t.Enabled() ? "Timer is enabled." : "Timer is NOT enabled.") + "  Timer interval is " +
                         std::to_string(t.Interval) + " milliseconds",
                     wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
  workarea::KXMsgDlg(runeng::bigjob.TimerRoutineCalled ? "TimerRoutineCalled is true" : "TimerRoutineCalled is false",
                     wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
}

void TDravolinForm::CurrentPage1Click() {
  static const int contexts[6] = {599, 5432, 7009, 7015, 7021, 7012};
  const int p = TabbedNotebook1->ActivePageIndex();
  kxhelp::ShowHelpContext(p >= 0 && p < 6 ? contexts[p] : 599);
}

void TDravolinForm::Contents1Click() { kxhelp::ShowContents(); }
void TDravolinForm::WhatsNew1Click() { kxhelp::ShowHelpContext(7088); }

void TDravolinForm::AboutDiag1Click() {
  qmabout::SHowQMAboutBox(382 / 100.0f, "Dravolin", state.TempFolder, state.KeepFolder,
                          kxsysutils::MakeFullFileName(state.KeepFolder, "Dravolin.ini"), IconClicked, 0, true);
}

void TDravolinForm::EditCMFSTART(int /*SimType*/) {}

void TDravolinForm::REHelpBtn1Click() {
  if (state.RationalExpectationsAvailable) kxhelp::ShowHelpContext(102);
}

void TDravolinForm::SpinButton1DownClick() {
  if (JobRunning()) {
    wnd::Beep();
    return;
  }
  if (state.FontSize > kMinFontSize) {
    --state.FontSize;
  } else {
    state.FontSize = kMinFontSize;
    wnd::Beep();
  }
  FormResize();
}

void TDravolinForm::SpinButton1UpClick() {
  if (JobRunning()) {
    wnd::Beep();
    return;
  }
  if (state.FontSize < kMaxFontSize) {
    ++state.FontSize;
  } else {
    state.FontSize = kMaxFontSize;
    wnd::Beep();
  }
  FormResize();
}

}  // namespace dravol
