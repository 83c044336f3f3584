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
#include "gui/sim/runsettings.h"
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
#include "gui/engine/scenarios.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/workdir.h"
#include "gui/ssa/sensforms.h"
#include "gui/ssa/ssarun.h"
#include "gui/state/programs.h"
#include "gui/support/kxsysutils_paths.h"

namespace dravol {

namespace {

// Reads the run engine's flag at the moment of the call and keeps no copy. The menu handlers ask
// it as a menu opens, so the items show the state of that moment and are set again at the next
// opening.
bool JobRunning() { return runeng::engine.BigJobDetails.Running; }

// The scenario commands work on the folder of the simulation.
std::string WorkingDir() { return SimRec().SimDir; }

// Makes a menu command that shows one help topic. The lambda copies Context, because it runs on a
// later click, long after this call and its parameter are gone.
std::function<void()> Help(int Context) {
  return [Context] { kxhelp::ShowHelpContext(Context); };
}

// Shows a text file in a modal overview box. Both Introduction page buttons come through here,
// each with its own caption and path.
void ShowTextFile(wnd::TForm* Owner, const std::string& Caption, const std::string& File) {
  // The file is looked for before any box is made, so a missing file gives the "not yet
  // implemented" message and no empty window.
  if (!kxsysutils::FileExists(File)) {
    qmutil::NotYetImplemented();
    return;
  }
  // The box is a local object. That works because ShowModal returns only when the user has closed
  // it; a non-modal show would leave a window whose object has been destroyed.
  overviewbox::TOverviewBox box;
  // Owner may be null, in which case the box gets the handle 0 and so has no owner window.
  box.OwnerWnd = Owner ? Owner->Handle() : 0;
  box.SetCaption(Caption);
  // The box is shared with other uses, so the help button and the label that have no part in
  // showing a plain file are hidden before it appears.
  box.HelpBtn->SetVisible(false);
  box.Label1->SetVisible(false);
  (void)overviewbox::LoadOverviewFile(box, File);
  box.ShowModal();
}

}  // namespace

// Makes one item, hangs it under Parent and enters it in menuItems_ under Name. It returns the
// item, so the caller can keep it in menus_ or go straight on to set a shortcut or help context.
// Parent must already exist, which is why CreateMenus builds each submenu's holder before its
// entries.
wnd::TMenuItem* TDravolinForm::AddItem(wnd::TMenuItem* Parent, const std::string& Name, const std::string& Caption,
                                       std::function<void()> Command) {
  auto* i = new wnd::TMenuItem;
  i->Name = Name;
  i->Caption = Caption;
  // An empty Command leaves OnClick unset, as for separators and the items that merely hold a
  // submenu. Wrapping an empty std::function instead would throw bad_function_call on the click.
  // The wrapper also drops the item argument, which the commands do not take.
  if (Command) i->OnClick = [Command](wnd::TMenuItem&) { Command(); };
  Parent->Add(i);
  // The map holds plain pointers for lookup by name and does not own the items. A second item with
  // the same name would take over the entry, and the first could no longer be found by name, so
  // names must be unique over the whole menu tree and not just within one menu.
  if (!Name.empty()) menuItems_[Name] = i;
  return i;
}

// Finds an item by the name given to AddItem. A name that was never entered throws
// std::out_of_range with the name in the message, so callers never get a null pointer. Using find
// rather than operator[] keeps the method const and stops a mistyped name from adding a null
// entry.
wnd::TMenuItem* TDravolinForm::MenuItem(const std::string& Name) const {
  auto it = menuItems_.find(Name);
  if (it == menuItems_.end()) throw std::out_of_range("The main menu has no item named \"" + Name + "\"");
  return it->second;
}

// Builds the whole tree once, menu by menu. Items whose state changes later are also kept in
// menus_, where the opening handlers reach them without a lookup by name. Those handlers use the
// menus_ pointers without testing them, so an item they touch must be created here first.
void TDravolinForm::CreateMenus() {
  MainMenu1 = std::make_unique<wnd::TMainMenu>(this);
  wnd::TMenuItem* root = &MainMenu1->Items;
  // One counter serves all the menus, which keeps the made-up separator names unique in
  // menuItems_. The File menu uses N1 to N7, counting the one in its CMFSTART submenu, so the
  // first separator of the Zip menu is N8.
  int sep = 0;
  // Adds a separator, an item whose caption is "-". Without a name it takes the next number; with
  // a name it leaves the counter alone. The named ones are those that other code has to reach, to
  // hide them with their neighbours or to insert items before them.
  auto Sep = [&](wnd::TMenuItem* p, const std::string& name = "") {
    return AddItem(p, name.empty() ? "N" + std::to_string(++sep) : name, "-");
  };

  // File
  auto* f = menus_.File1 = AddItem(root, "File1", "&File");
  // The click of a top-level item comes as its menu opens, so this handler sets the state of the
  // items below it just before the user sees them. The other top-level menus with rules are wired
  // the same way.
  f->OnClick = [this](wnd::TMenuItem&) { File1Click(); };
  menus_.LoadSimulationDetails1 =
      AddItem(f, "LoadSimulationDetails1", "&Load Simulation Details...", [this] { LoadSimDetailsBtnClick(); });
  menus_.SaveSimulationDetailsAs1 =
      AddItem(f, "SaveSimulationDetailsAs1", "Save Simulation Details &As...", [this] { SaveSimDetailsBtnClick(); });
  Sep(f);
  menus_.OmitSomePeriodsAtStart1 =
      AddItem(f, "OmitSomePeriodsAtStart1", "Omit Some Periods at the Start", [this] { OmitSomeAtStartBtnClick(); });
  menus_.MakePolicyTheBase1 =
      AddItem(f, "MakePolicyTheBase1", "Make Policy the Base", [this] { MakePolicytheBase1Click(); });
  Sep(f);
  menus_.WriteReportClosureShocks1 = AddItem(f, "WriteReportClosureShocks1", "Write Report of Closure/Shocks page",
                                             WriteReportofClosureShockspage1Click);
  menus_.WriteReportIngredients1 =
      AddItem(f, "WriteReportIngredients1", "Write Report of all &Ingredients", ReportIngredients1Click);
  menus_.CompareClosureShocks1 = AddItem(f, "CompareClosureShocks1", "Compare Two Lots of Closure/Shocks files",
                                         CompareTwoLotsofClosureShocksfiles1Click);
  menus_.WriteReportWhenSimsLastRun1 =
      AddItem(f, "WriteReportWhenSimsLastRun1", "Write Report Showing When Sims Were Last Run",
              WriteReportShowingWhenSimsWereLastRun1Click);
  Sep(f);
  // WorkingDir is called inside the lambda, so the folder is the one of the simulation loaded at
  // the time of the click. Taking it outside would fix the folder as it was when the menus were
  // built.
  menus_.CopyScenariosToNewDir1 = AddItem(f, "CopyScenariosToNewDir1", "Copy Selected Scenarios to New Directory",
                                          [] { (void)simdet::CopySelectedScenariosToDir(WorkingDir()); });
  menus_.ShowScenarios1 =
      AddItem(f, "ShowScenarios1", "Show Scenarios in Working Directory", simdet::ShowScenariosCurrentDirProcedure);
  menus_.DeleteScenariosFromWorkDir1 =
      AddItem(f, "DeleteScenariosFromWorkDir1", "Delete Selected Scenarios from Working Directory",
              [] { (void)simdet::DeleteScenariosProcedure(WorkingDir()); });
  menus_.EditSimDescScenarios1 = AddItem(f, "EditSimDescScenarios1", "Edit Sim Descriptions Selected Scenarios",
                                         [] { (void)simdet::EditSimDescScenariosProcedure(WorkingDir()); });
  menus_.ReviewSimDescriptions1 =
      AddItem(f, "ReviewSimDescriptions1", "Review Sim Descriptions", simdet::ReviewSimDescriptions);
  // Unlike the command for the working directory above, this one passes no folder: the chooser
  // variants of delete and copy are called without one.
  menus_.DeleteSelectedScenarios1 = AddItem(f, "DeleteSelectedScenarios1", "Delete Selected Scenarios",
                                            [] { (void)simdet::DeleteScenariosFromChooser(); });
  menus_.CopyScenariosToAnotherFolder1 =
      AddItem(f, "CopyScenariosToAnotherFolder1", "Copy Selected Scenarios to Another Folder ",
              [] { (void)simdet::CopyScenariosFromChooser(); });
  menus_.CleanupWorkingDirectory1 =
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
  // The shortcut is set on the item that AddItem returns. No pointer to it is kept in menus_,
  // since no rule in the File menu's handler changes it.
  AddItem(f, "ShelltoDOS1", "CM&D prompt in Work Dir", ShelltoDOS1Click)->ShortCut = "Ctrl+Alt+C";
  menus_.ShelltoDosinKeepDir1 =
      AddItem(f, "ShelltoDosinKeepDir1", "CMD prompt in &Keep Dir", ShelltoDosinKeepDir1Click);
  AddItem(f, "ShelltoDosinTempDir1", "CMD prompt in &Temp Dir", ShelltoDosinTempDir1Click);
  AddItem(f, "ExplorerInWorkDir1", "Explorer in &Work Dir", ExplorerInWorkDir1Click);
  Sep(f);
  // This separator is kept by name because SetUpRecentFiles hands it over as the place before
  // which the recent simulations go. They therefore stand between the unnamed separator just above
  // and this one.
  menus_.MRUSeparator1 = Sep(f, "MRUSeparator1");
  AddItem(f, "HelpaboutFilemenu1", "Help about File menu", Help(7022));
  AddItem(f, "Exit1", "E&xit", [this] { Exit1Click(); });

  // Zip
  auto* z = menus_.ZipTopMenu1 = AddItem(root, "ZipTopMenu1", "Zip");
  z->OnClick = [this](wnd::TMenuItem&) { ZipTopMenu1Click(); };
  (menus_.SaveIngredientsZip1 =
       AddItem(z, "SaveIngredientsZip1", "&Save Ingredients as ZIP archive", SaveIngredientsAsZip1Click))
      ->HelpContext = 7034;
  (menus_.RestoreIngredientsZip1 =
       AddItem(z, "RestoreIngredientsZip1", "&Restore Ingredients from ZIP archive", RestoreIngredientsFromZip1Click))
      ->HelpContext = 7033;
  menus_.RestoreClosureShocksFromZip1 =
      AddItem(z, "RestoreClosureShocksFromZip1", "Restore Closure/Shocks files from ZIP archive",
              RestoreCMFShocksfilesfromZip1Click);
  menus_.SaveIngredientsRestoreSamePlace1 =
      AddItem(z, "SaveIngredientsRestoreSamePlace1", "Save Ingredients as ZIP Archive and Restore in Same Place",
              SaveIngAsZIPRestoreSamePlace1Click);
  Sep(z);
  menus_.RestoreClShFromClShZip1 =
      AddItem(z, "RestoreClShFromClShZip1", "Restore Closure/Shocks files from Closure/Shocks ZIP",
              RestoreClosureShocksfilesfromClosureShocksZIP1Click);
  menus_.SaveIngredientsExceptExe1 =
      AddItem(z, "SaveIngredientsExceptExe1", "Save Ingredients, Except Model EXE Files, as ZIP archive",
              SaveZipExceptEXEAux1Click);
  // The closure/shock archives: which parts, then of which sim types.
  const struct {
    const char *name, *caption, *what, *prefix;
    wnd::TMenuItem** handle;
  } parts[] = {{"SaveClosureShocksZip1", "Save just Closure/Shocks files as Closure/Shocks ZIP", "clos-sh", "ClosSh",
                &menus_.SaveClosureShocksZip1},
               {"SaveJustClosureZip1", "Save Just Closure Files as Closure/Shocks Zip", "clos", "Clos",
                &menus_.SaveJustClosureZip1},
               {"SaveJustShocksZip1", "Save Just Shocks Files as Closure/Shocks Zip", "sh", "Shocks",
                &menus_.SaveJustShocksZip1}};
  for (const auto& part : parts) {
    auto* sub = *part.handle = AddItem(z, part.name, part.caption);
    // The lambdas below take their own copy of the string, so they do not depend on the table,
    // which is gone when CreateMenus returns. For the second row, the prefix "Clos" gives the
    // items ClosZipAll1, ClosZipBase1 and ClosZipPolicy1, and a click on the last calls
    // SaveClosureShocksZip("pol", "clos").
    const std::string what = part.what, prefix = part.prefix;
    // The prefix is what keeps these names apart: without it the three submenus would each enter
    // the same names in menuItems_ and overwrite one another.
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
  menus_.ZipAllResults1 = AddItem(z, "ZipAllResults1", "Zip up All Results", ZipupAllResults1Click);
  menus_.ZipSelectedResults1 =
      AddItem(z, "ZipSelectedResults1", "Zip up Selected Results", SelectThenZipUpResults1Click);
  AddItem(z, "ViewHistoryofResultsZipfile1", "View History of Results Zip file", ViewHistoryofResultsZipfile1Click);
  menus_.RestoreResultsZip1 =
      AddItem(z, "RestoreResultsZip1", "Restore files from Results Zip", RestorefilesfromResultsZip1Click);
  menus_.DeleteAllResults1 = AddItem(z, "DeleteAllResults1", "Delete All Results", DeleteAllResults1Click);
  Sep(z);
  AddItem(z, "ListFilesZip1", "List files in &ZIP file", ListFilesZip1Click);
  AddItem(z, "AddFirstYearInputFilesToZIP1", "Add First Year Data files to ZIP archive",
          AddFirstYearInputFilesToZIP1Click);
  AddItem(z, "AddModelFilesToZip1", "Add Model files to ZIP archive", AddModelFilesToZip1Click);
  Sep(z);
  menus_.ZipTempDir1 = AddItem(z, "ZipTempDir1", "Zip all files in Temp Directory", ZipallfilesinTempDir1Click);
  menus_.ZipKeepDir1 = AddItem(z, "ZipKeepDir1", "Zip all files in Keep Directory", ZipallfilesinKeepDir1Click);
  Sep(z);
  AddItem(z, "HelpaboutZipmenu1", "Help about Zip menu", Help(7135));

  // Tasks
  auto* t = menus_.Tasks1 = AddItem(root, "Tasks1", "&Tasks");
  t->OnClick = [this](wnd::TMenuItem&) { Tasks1Click(); };
  menus_.RunPartBaseCase1 = AddItem(t, "RunPartBaseCase1", "Run part of &Base Case", PartBaseCase1Click);
  menus_.DoPartOfRerun1 =
      AddItem(t, "DoPartOfRerun1", "Do part of R&e-run of base case with policy closures", PartReRunBaseCase1Click);
  menus_.DoPartPolicy1 = AddItem(t, "DoPartPolicy1", "Do just part of the &Policy Sims run", PartPolicySims1Click);
  Sep(t);
  // This caption, like those of the other combined runs, is the wording for a simulation with a
  // base rerun. Tasks1Click puts in the shorter wording when the rerun is switched off, so a
  // change of text has to be made in both places.
  menus_.RunBaseToPolicy1 = AddItem(t, "RunBaseToPolicy1", "Run Base, Base Rerun and Policy", RunBaseToPolicy1Click);
  menus_.DoBaseAndBaseRerun1 = AddItem(t, "DoBaseAndBaseRerun1", "Do Base and Base Rerun", DoBaseandBaseRerun1Click);
  menus_.RerunBaseAndRunPolicy1 =
      AddItem(t, "RerunBaseAndRunPolicy1", "Rerun Base and Run Policy", RerunBaseandRunPolicy1Click);
  menus_.RunPartBaseSamePartsOthers1 =
      AddItem(t, "RunPartBaseSamePartsOthers1", "Run Part Base, Same Part BaseRerun and Policy",
              RunPartBaseSamePartsOthers1Click);
  menus_.RunPartBaseSamePartBaseRerun1 = AddItem(
      t, "RunPartBaseSamePartBaseRerun1", "Run Part Base, Same Part BaseRerun", RunPartBaseSamePartsBaseRerun1Click);
  menus_.RunPartBaseRerunSamePartPolicy1 =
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
  // This item works the other way round from the run commands: Tasks1Click enables it while a job
  // is running and greys it when none is.
  menus_.SummaryOfCurrentJob1 = AddItem(t, "SummaryOfCurrentJob1", "Summary of Current Job", SummaryOfCurrentJob1Click);
  Sep(t);
  menus_.WhereToStart1 = AddItem(t, "WhereToStart1", "Where to Start?  Results Be the Same if Run Again",
                                 WheretoStartResultsSameifRunAgainClick);
  menus_.WhereToStartSequence1 = AddItem(t, "WhereToStartSequence1", "Where To Start?  Just Check Run in Sequence",
                                         WhereToStartJustCheckRuninSequenceClick);
  menus_.AreResultsOk1 =
      AddItem(t, "AreResultsOk1", "Are Results Ok?  Be the Same if Run Again", runeng::AreResultsOkProcedure);
  menus_.AreResultsOkStill1 =
      AddItem(t, "AreResultsOkStill1", "Are Results Ok? Still as when Created", runeng::AreResultsOkStillProcedure);
  menus_.WhenWereSimsLastRun1 = AddItem(t, "WhenWereSimsLastRun1", "When Were Sims Last Run ?", WhenWereSimsRun1Click);
  Sep(t);
  // The number selects both the sim type and the extent of the check: 1 is base closures, 2 base
  // closures and shocks, 3 policy closures, 4 policy closures and shocks. The items are listed in
  // the order 1, 3, 2, 4, so the number cannot be read off from the position.
  menus_.CheckAllBaseClosures1 =
      AddItem(t, "CheckAllBaseClosures1", "Check all Base-case &Closures", [] { runeng::CheckAllClosuresShocks(1); });
  menus_.CheckAllPolicyClosures1 =
      AddItem(t, "CheckAllPolicyClosures1", "Check all policy cl&osures", [] { runeng::CheckAllClosuresShocks(3); });
  menus_.CheckAllBaseClosuresShocks1 =
      AddItem(t, "CheckAllBaseClosuresShocks1", "Check all Base-case closures and &shocks",
              [] { runeng::CheckAllClosuresShocks(2); });
  menus_.CheckAllPolicyClosuresShocks1 =
      AddItem(t, "CheckAllPolicyClosuresShocks1", "Check all policy closures and s&hocks",
              [] { runeng::CheckAllClosuresShocks(4); });
  menus_.SepSelectedYears1 = Sep(t, "SepSelectedYears1");
  // The same function serves the Rational Expectations menu, which passes false. The argument is
  // the sole difference between the two commands here.
  menus_.RunSSJobsSelectedYears1 = AddItem(t, "RunSSJobsSelectedYears1", "Run SS Jobs for Selected Years",
                                           [] { runeng::RunSSJobsForSomeYears(true); });
  menus_.WriteSEQFileforBrintel1 =
      AddItem(t, "WriteSEQFileforBrintel1", "Write SEQ File for Brintel", WriteSEQFileforBrintel1Click);
  menus_.RunSimsSelectedYears1 =
      AddItem(t, "RunSimsSelectedYears1", "Run Simulations for Selected Years", RunSimulationsforSelectedYears1Click);
  menus_.SepSingleJob1 = Sep(t, "SepSingleJob1");
  menus_.RunSingleJobThenConcurrent1 =
      AddItem(t, "RunSingleJobThenConcurrent1", "Run Single Job, then Concurrent", RunSingleConcurrent1Click);
  Sep(t);
  menus_.SSAwrtParameters1 = AddItem(t, "SSAwrtParameters1", "SSA wrt Parameters",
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
  // The path is put together on the click, so it follows the keep folder in use at that time.
  // View1Click builds the same path to decide whether the item is enabled; the two must name the
  // same file.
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
  menus_.UsualMethodforfindingKESTRANprograms1 =
      AddItem(o, "UsualMethodforfindingKESTRANprograms1", "Usual Method for finding KESTRAN programs",
              UsualMethodforfindingKESTRANprograms1Click);
  menus_.SpecifyDirKESTRANprograms1 = AddItem(o, "SpecifyDirKESTRANprograms1", "Specify directory for KESTRAN programs",
                                              SpecifyDirKESTRANprograms1Click);
  Sep(o);
  menus_.CheckTemporaryDirectory1 =
      AddItem(o, "CheckTemporaryDirectory1", "Check Temporary Directory", CheckTemporaryDirectory1Click);
  menus_.SpecifyTemporaryDirectory1 =
      AddItem(o, "SpecifyTemporaryDirectory1", "Specify &Temporary Directory", SpecifyTemporaryDirectory1Click);
  Sep(o);
  // The two opposite items share one handler and differ in the value they pass: true to use
  // patterns, false to ignore them. Options1Click then marks exactly one of them, as both marks
  // come from a single setting.
  menus_.UsePatternsWhenChangeSimNames1 =
      AddItem(o, "UsePatternsWhenChangeSimNames1", "Use Patterns when Change Sim Names",
              [] { UsePatternsWhenChangeSimNames1Click(true); });
  menus_.IgnorePatternsWhenChangeSimNames1 =
      AddItem(o, "IgnorePatternsWhenChangeSimNames1", "Ignore Patterns when Change Sim Names",
              [] { UsePatternsWhenChangeSimNames1Click(false); });
  Sep(o);
  // The holder of the two choices has no command of its own. Its caption here is just a start:
  // Options1Click replaces it with one that also shows the current choice, so that the user need
  // not open the submenu to see it.
  auto* del = menus_.DelTempDirFilesWhenExit0 =
      AddItem(o, "DelTempDirFilesWhenExit0", "Delete Temp Dir Files when Exit ?");
  menus_.DelTempDirFileswhenExit1 =
      AddItem(del, "DelTempDirFileswhenExit1", "Delete Temp Dir Files when Exit", DelTempDirFileswhenExit1Click);
  menus_.DoNotDelTempDirFileswhenExit1 =
      AddItem(del, "DoNotDelTempDirFileswhenExit1", "Do Not Delete Temp Dir Files when Exit",
              DoNotDelTempDirFileswhenExit1Click);
  Sep(del);
  AddItem(del, "HelpAboutDelTempDirFiles1", "Help", HelpAboutDelTempDirFiles1Click);
  menus_.FewerMessagesandQuestions1 =
      AddItem(o, "FewerMessagesandQuestions1", "Fewer Messages and Questions", FewerMessagesandQuestions1Click);
  // The separator has a name because it is shown and hidden together with the item below it.
  // Hiding the item alone would leave two separators next to each other.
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
  // Whether the base is rerun affects more than the menus, so this item and its opposite both show
  // all pages again after changing the setting. The order matters: the pages must be drawn from
  // the new value, not the old one.
  menus_.DoRerunBaseWithPolClosures1 =
      AddItem(r, "DoRerunBaseWithPolClosures1", "Do Rerun Base Case with &Policy Closures", [this] {
        DoRerunBaseWithPolClosures1Click();
        ShowAllPages();
      });
  menus_.DoNotRerunBaseWithPolClosures1 =
      AddItem(r, "DoNotRerunBaseWithPolClosures1", "Do &Not Rerun Base Case with Policy Closures", [this] {
        DoNotRerunBaseWithPolClosures1Click();
        ShowAllPages();
      });
  Sep(r);
  menus_.AbbreviatedSSJobs1 = AddItem(r, "AbbreviatedSSJobs1", "Do Abbreviated SS Jobs", AbbreviatedSSJobs1Click);
  menus_.DoNotRunSSJobs1 = AddItem(r, "DoNotRunSSJobs1", "Do not run SS Jobs", DoNotRunSSJobs1Click);
  menus_.MakeYonYDiffSS1 = AddItem(r, "MakeYonYDiffSS1", "Make Year-on-Year Differences SS", MakeYonYDiffSS1Click);
  menus_.AccumulateSubtotalsResults1 =
      AddItem(r, "AccumulateSubtotalsResults1", "Accumulate Subtotals Results", AccumulateSubtotalsResults1Click);
  menus_.ArithmeticProblemsNotFatalforSpreadsheetJobs1 =
      AddItem(r, "ArithmeticProblemsNotFatalforSpreadsheetJobs1", "Arithmetic problems not fatal for spreadsheet jobs",
              ArithmeticProblemsNotFatalforSpreadsheetJobs1Click);
  Sep(r);
  menus_.UseSOLfilesforShocks =
      AddItem(r, "UseSOLfilesforShocks", "Use &SOL files for Shocks", UseSOLfilesforShocksClick);
  menus_.CompleteBaseFirst1 = AddItem(r, "CompleteBaseFirst1", "Complete &Base First", CompleteBaseFirst1Click);
  // This and the other named separators of the menu are kept in menus_ because
  // RunPreferences1Click sets their visibility along with the groups they divide.
  menus_.SepBeforeOutputs1 = Sep(r, "SepBeforeOutputs1");
  // The choices hang under this item, so greying it while a job runs closes all of them at once.
  // Their own check marks are still kept up to date.
  auto* outs = menus_.OutputsBeforeRun1 = AddItem(r, "OutputsBeforeRun1", "Move/Delete &Outputs Before Run ?");
  menus_.OutputsBeforeRunMovetoSubdirectory1 = AddItem(
      outs, "OutputsBeforeRunMovetoSubdirectory1", "Move to Subdirectory", OutputsBeforeRunMovetoSubdirectory1Click);
  menus_.OutputsBeforeRunDelete1 = AddItem(outs, "OutputsBeforeRunDelete1", "Delete", OutputsBeforeRunDelete1Click);
  menus_.OutputsBeforeRunDoNotMoveOrDelete1 = AddItem(outs, "OutputsBeforeRunDoNotMoveOrDelete1",
                                                      "Do not Move or Delete", OutputsBeforeRunDoNotMoveOrDelete1Click);
  Sep(outs);
  AddItem(outs, "OutputsBeforeRunHelp", "Help", OutputsBeforeRunHelpClick);
  menus_.SepAfterOutputs1 = Sep(r, "SepAfterOutputs1");
  // Both choices below rest on one setting, whether to stop. The opening handler marks one from
  // the setting and the other from its negation, and writes the result into this caption.
  auto* crash = menus_.IfSimJobCrashes1 = AddItem(r, "IfSimJobCrashes1", "If sim job crashes?");
  menus_.ContinueWithOtherPartsOfJobIfPossible1 =
      AddItem(crash, "ContinueWithOtherPartsOfJobIfPossible1", "Continue with other parts of job if possible",
              ContinueWithOtherPartsOfJobIfPossible1Click);
  menus_.IfSimJobCrashesStopImmediately1 =
      AddItem(crash, "IfSimJobCrashesStopImmediately1", "Stop immediately", IfSimJobCrashesStopImmediately1Click);
  Sep(crash);
  AddItem(crash, "IfSimJobCrashesHelp", "Help", IfSimJobCrashesHelpClick);
  menus_.SepAfterCrash1 = Sep(r, "SepAfterCrash1");
  menus_.AddtoJobsLogFile1 = AddItem(r, "AddtoJobsLogFile1", "Add to Jobs Log File", AddtoJobsLogFile1Click);
  menus_.RestartJobsLogFile1 = AddItem(r, "RestartJobsLogFile1", "Restart Jobs Log File", RestartJobsLogFile1Click);
  // The View menu has an item with the same command. Both are enabled by the same setting,
  // AddtoJobsLogFile1, in their own menu's handler, so a change to that rule has to be made twice.
  menus_.ViewJobsLogFile1 = AddItem(r, "ViewJobsLogFile1", "View Jobs Log File", ViewJobsLogFile);
  AddItem(r, "RestartBatchJobsLogFile1", "Restart Batch Jobs Log File", RestartBatchJobsLogFile1Click);
  AddItem(r, "ViewBatchJobsLogFile1", "View Batch Jobs Log File", ViewBatchJobsLogFile);
  menus_.SepAfterJobsLog1 = Sep(r, "SepAfterJobsLog1");
  menus_.Allow2ConcurrentSolves1 =
      AddItem(r, "Allow2ConcurrentSolves1", "Allow 2 Concurrent Solves", Allow2ConcurrentSolves1Click);
  menus_.Allow3ConcurrentSolves1 =
      AddItem(r, "Allow3ConcurrentSolves1", "Allow 3 Concurrent Solves", Allow3ConcurrentSolves1Click);
  menus_.JustOneSolveNo11 = AddItem(r, "JustOneSolveNo11", "Just One Solve (no. 1)", JustOneSolveNo1Click);
  menus_.JustOneSolveNo21 = AddItem(r, "JustOneSolveNo21", "Just One Solve (no. 2)", JustOneSolveNo2Click);
  menus_.SepBeforeUseBat1 = Sep(r, "SepBeforeUseBat1");
  menus_.UseBatJobsforConcurrentSolves1 = AddItem(
      r, "UseBatJobsforConcurrentSolves1", "Use Bat Jobs for Concurrent Solves", UseBatJobsforConcurrentSolves1Click);
  menus_.NeverUseBatJobforSims1 =
      AddItem(r, "NeverUseBatJobforSims1", "Never Use Bat Job for Simulations", NeverUseBatJobforSims1Click);
  Sep(r);
  menus_.VisibleLOGfiles1 = AddItem(r, "VisibleLOGfiles1", "Log Files &Visible During Run", VisibleLOGfiles1Click);
  menus_.SuppressScreenSaver1 =
      AddItem(r, "SuppressScreenSaver1", "Suppress Screen Saver While Job Running", SuppressScreenSaver1Click);
  menus_.BringDravolinToFrontWhenComplete1 =
      AddItem(r, "BringDravolinToFrontWhenComplete1", "Bring Dravolin To Front When Complete",
              BringDravolinToFrontWhenComplete1Click);
  menus_.CheckJobPrerequisites1 =
      AddItem(r, "CheckJobPrerequisites1", "Check Job Prerequisites", CheckJobPrerequisites1Click);
  menus_.ManageMMNZ1 = AddItem(r, "ManageMMNZ1", "Manage MMN&Z", ManageMMNZ1Click);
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
  menus_.BaseDoExtraIterations1 =
      AddItem(re, "BaseDoExtraIterations1", "Base - Do Extra Iterations", runeng::BaseDoExtraIterationsProcedure);
  menus_.RerunofBaseDoExtraIterations1 =
      AddItem(re, "RerunofBaseDoExtraIterations1", "Rerun of Base - Do Extra Iterations",
              runeng::RerunofBaseDoExtraIterationsProcedure);
  menus_.PolicyDoExtraIterations1 =
      AddItem(re, "PolicyDoExtraIterations1", "Policy - Do Extra Iterations", runeng::PolicyDoExtraIterationsProcedure);
  Sep(re);
  // This passes false where the similar item in the Tasks menu passes true, so the two are not
  // interchangeable although they call the same function.
  menus_.RunSelectedTolmekRESSJobs1 =
      AddItem(re, "RunSelectedTolmekRESSJobs1", "Run Selected SS Jobs", [] { runeng::RunSSJobsForSomeYears(false); });
  Sep(re);
  // The views, each of one sim type's files.
  const struct {
    const char *name, *caption, *prefix, *rerun;
    void (*view)(int);
    wnd::TMenuItem** handle;
  } views[] = {{"ViewREHARFile1", "View Convergence HAR File", "REHAR", "Base Rerun", runeng::ViewREHARProcedure,
                &menus_.ViewREHARFile1},
               {"ViewREROREXTFile1", "View Convergence ROREXT File", "REROREXT", "Rerun", runeng::ViewREROREXTProcedure,
                &menus_.ViewREROREXTFile1},
               {"ViewRECSVFile1", "View Convergence CSV File", "RECSV", "Base Rerun", runeng::ViewRECSVProcedure,
                &menus_.ViewRECSVFile1}};
  // Adds an item that switches one rational-expectations option. The handle comes by reference so
  // that the field in menus_ is filled in here, but the click command captures just the form and
  // the option by value: the handle parameter and the other locals are gone by the time of a
  // click.
  auto option = [&](wnd::TMenuItem*& handle, const char* name, const char* caption, TREOption o) {
    handle = AddItem(re, name, caption, [this, o] {
      // The option is changed first and the marks are read from the state afterwards. In the other
      // order the marks would show the setting from before the click.
      runeng::REOptionClick(o);
      RationalExpectationsChecks();
    });
  };
  option(menus_.CreateREHARFiles1, "CreateREHARFiles1", "Create Convergence HAR Files", TREOption::CreateHAR);
  // Inside this loop v is a row of the table and hides the View menu's v declared earlier. Code
  // added here that needs the View menu has to use menus_.View1.
  for (const auto& v : views) {
    // Each preserve option belongs directly above the submenu that views its files, so it is added
    // just before that submenu. The row is recognised by the address of its handle, not by its
    // caption. The result is: create HAR, view HAR, preserve ROREXT, view ROREXT, preserve CSV,
    // view CSV.
    if (v.handle == &menus_.ViewREROREXTFile1)
      option(menus_.PreserveREROREXTFiles1, "PreserveREROREXTFiles1", "Preserve Convergence ROREXT Files",
             TREOption::PreserveROREXT);
    if (v.handle == &menus_.ViewRECSVFile1)
      option(menus_.PreserveRECSVFiles1, "PreserveRECSVFiles1", "Preserve Convergence CSV Files",
             TREOption::PreserveCSV);
    auto* sub = *v.handle = AddItem(re, v.name, v.caption);
    const std::string prefix = v.prefix;
    // The function pointer is copied out of the row, so the commands stay valid after the table is
    // gone. Capturing v by reference here would leave them pointing into a dead local array.
    auto* view = v.view;
    // The view functions take the sim type as 1 for base, 2 for rerun and 3 for policy. With the
    // first row, REHARRerun1 is the item that calls ViewREHARProcedure(2).
    AddItem(sub, prefix + "Base1", "Base", [view] { view(1); });
    AddItem(sub, prefix + "Rerun1", v.rerun, [view] { view(2); });
    AddItem(sub, prefix + "Policy1", "Policy", [view] { view(3); });
  }
  Sep(re);
  option(menus_.CarryOutStandardTolmekREChecks1, "CarryOutStandardTolmekREChecks1", "Carry out Standard TOLMEK Checks",
         TREOption::StandardChecks);
  option(menus_.NROFileAllowsSeveralREIterationsonRerun1, "NROFileAllowsSeveralREIterationsonRerun1",
         "NRO File Allows Several Iterations on Rerun", TREOption::SeveralRerunIterations);
  Sep(re);
  AddItem(re, "TolmekREHelp1", "&Help", [this] { REHelpBtn1Click(); });

  // Help
  auto* h = AddItem(root, "Help1", "&Help");
  AddItem(h, "Contents1", "&Contents", [this] { Contents1Click(); });
  // F1 is tied to the topic of the current page, not to the contents. CurrentPage1Click works out
  // which page that is when the key is pressed.
  AddItem(h, "CurrentPage1", "Current &Page", [this] { CurrentPage1Click(); })->ShortCut = "F1";
  AddItem(h, "WhatsNew1", "What's &New", [this] { WhatsNew1Click(); });
  Sep(h);
  // The about item is made first and kept, because the manuals and the SSA help are placed
  // relative to it.
  auto* about = AddItem(h, "AboutDiag1", "&About Dravolin/Diagnostics", [this] { AboutDiag1Click(); });
  kxmanual::AddHelpMenuItems(h, h->IndexOf(about), this, false);
  // The caption is set again after the call that was given this item's position, so the wording is
  // settled here and not by what that call leaves behind.
  about->Caption = "&About Dravolin/Diagnostics";
  // The SSA help stands just above the about box, below the manuals.
  auto* ssaHelp = new wnd::TMenuItem;
  ssaHelp->Name = "MoreSSAHelp1";
  ssaHelp->Caption = "More SSA Help";
  ssaHelp->OnClick = [](wnd::TMenuItem&) { ssa::MoreSSAHelp(); };
  // The position is asked for again rather than reused from above, since items added in between
  // can have moved the about item. Inserting at its index puts the new item immediately before it.
  h->Insert(h->IndexOf(about), ssaHelp);
  menuItems_[ssaHelp->Name] = ssaHelp;

  // The visibility of the rational-expectations menu is settled before the rebuild, so that the
  // menu bar is built with the right set of top-level items from the start.
  ShowOrHideTolmekRE();
  MainMenu1->Rebuild();
}

// ---- The menu rules ---------------------------------------------------------------------

bool TDravolinForm::MenuOpening(wnd::TMenuItem* Top, int HelpContext) {
  // A menu opens on a table that agrees with the Sim Overview page, or its
  // rules are not applied (the page has said what to correct).
  if (!SetUpCMFtableChangeYears()) return false;
  // This is reached only when the table agrees with the page. On the early return the help context
  // stays as it was, and the calling handlers leave at once too, so their items keep the state
  // from the last opening that succeeded.
  Top->HelpContext = HelpContext;
  return true;
}

// Makes the list of recent simulations and ties it to the File menu. CreateMenus must have run,
// because both the menu and the separator are handed over here, and the keep folder must be set,
// because the two ini paths are built from it.
void TDravolinForm::SetUpRecentFiles() {
  // The recent simulations go before their separator; choosing one loads it.
  state.MRUItems = std::make_shared<mruitems::TMRUItems>();
  // The callback captures the form, so the list must not be used for a click after the form is
  // gone. The list itself is held by a shared pointer in the global state, not by the form.
  state.MRUItems->SetUp(
      menus_.File1, menus_.MRUSeparator1, 15,
      [this](wnd::TMenuItem& i) {
        // The full name is taken from the item through TMRUItems and not from the caption, so the
        // file does not depend on how the entry is worded in the menu.
        const std::string file = mruitems::TMRUItems::GetFullName(&i);
        // A failed load ends here: the file is not put among the recent ones again and the pages
        // are not redrawn for it.
        if (!simdet::LoadDynamicSimInfo(file, "all")) return;
        AddToRecentFiles(file);
        // The pages are shown last, when the new simulation's details are in place.
        ShowAllPages();
      },
      kxsysutils::MakeFullFileName(state.KeepFolder, "DravolinF.ini"),
      kxsysutils::MakeFullFileName(state.KeepFolder, "Dravolin.ini"), "MRUFiles");
  // A plain pointer to the list this form has set up, used for comparison and not for ownership.
  // File1Click checks it against the one in the state to notice that the list has been replaced or
  // has not been made yet.
  mru_ = state.MRUItems.get();
}

// Prepares the File menu. The list of recent files is brought up to date before MenuOpening is
// asked, so it is current even when the Sim Overview page has an error and the rest of the rules
// are skipped.
void TDravolinForm::File1Click() {
  // Set up once the keep folder is known, as the menu first opens.
  if (!state.MRUItems || state.MRUItems.get() != mru_) SetUpRecentFiles();
  state.MRUItems->UpdateMenu();
  if (!MenuOpening(menus_.File1, 7022)) return;
  // The answer is taken once, so all the items below are judged by the same state. The commands
  // that load, change, copy or report on simulations wait for the job to end; the prompts,
  // Explorer, help and exit are not in the list and are left as they are.
  const bool idle = !JobRunning();
  for (wnd::TMenuItem* n :
       {menus_.LoadSimulationDetails1, menus_.SaveSimulationDetailsAs1, menus_.OmitSomePeriodsAtStart1,
        menus_.MakePolicyTheBase1, menus_.WriteReportClosureShocks1, menus_.WriteReportIngredients1,
        menus_.CompareClosureShocks1, menus_.WriteReportWhenSimsLastRun1, menus_.CopyScenariosToNewDir1,
        menus_.ShowScenarios1, menus_.DeleteScenariosFromWorkDir1, menus_.EditSimDescScenarios1,
        menus_.ReviewSimDescriptions1, menus_.DeleteSelectedScenarios1, menus_.CopyScenariosToAnotherFolder1,
        menus_.CleanupWorkingDirectory1})
    n->Enabled = idle;
  // Three conditions in this order: no job, a model file name, and a file of that name on disk.
  // Because && stops at the first false, the disk is not touched while a job runs or when no name
  // is set.
  menus_.EditDynamicInfoFile1->Enabled =
      idle && !simdet::model.ModelFileName.empty() && kxsysutils::FileExists(simdet::model.ModelFileName);
  menus_.EditCMFSTARTfiles1->Visible = false;
  // Developer mode is read at each opening, so switching it by a click on the icon in the about
  // box takes effect the next time the menu opens, without a rebuild.
  menus_.ShelltoDosinKeepDir1->Visible = state.DeveloperMode;
}

// Prepares the Zip menu. Greying one of the three closure/shock submenus also shuts off its All,
// Base and Policy entries, so those need no handling of their own.
void TDravolinForm::ZipTopMenu1Click() {
  if (!MenuOpening(menus_.ZipTopMenu1, 7135)) return;
  // Looking into archives stays possible while a job runs; saving,
  // restoring and the results and folder commands do not.
  for (wnd::TMenuItem* name :
       {menus_.SaveIngredientsZip1, menus_.RestoreIngredientsZip1, menus_.RestoreClosureShocksFromZip1,
        menus_.SaveIngredientsRestoreSamePlace1, menus_.RestoreClShFromClShZip1, menus_.SaveIngredientsExceptExe1,
        menus_.SaveClosureShocksZip1, menus_.SaveJustClosureZip1, menus_.SaveJustShocksZip1, menus_.ZipAllResults1,
        menus_.ZipSelectedResults1, menus_.RestoreResultsZip1, menus_.DeleteAllResults1, menus_.ZipTempDir1,
        menus_.ZipKeepDir1})
    name->Enabled = !JobRunning();
  menus_.SaveIngredientsExceptExe1->Caption = "Save Ingredients, Except Model EXE Files, as ZIP archive";
}

// Prepares the Tasks menu along two separate lines: whether the base is rerun decides which items
// are seen and how they are worded, and whether a job runs decides which can be chosen. An item
// such as DoPartOfRerun1 is in both lists and needs both to be usable.
void TDravolinForm::Tasks1Click() {
  if (!MenuOpening(menus_.Tasks1, 7037)) return;
  SetupPolStartYearNo(1);
  // The setting is stored in the negative, so it is turned round here. If
  // DoNotRerunBaseWithPolClosures is true, rerun is false.
  const bool rerun = !state.DoNotRerunBaseWithPolClosures;
  const bool idle = !JobRunning();
  // These seven commands make no sense without a base rerun, so they disappear altogether instead
  // of turning grey. A new command that involves the rerun belongs in this list as well as in the
  // one for idle below.
  for (wnd::TMenuItem* n : {menus_.DoPartOfRerun1, menus_.DoBaseAndBaseRerun1, menus_.RerunBaseAndRunPolicy1,
                            menus_.RunPartBaseSamePartBaseRerun1, menus_.RunPartBaseRerunSamePartPolicy1,
                            menus_.RunPartBaseAllPartsBaseRerun1, menus_.RunPartBaseRerunAllPartsPolicy1})
    n->Visible = rerun;
  // The runs that end with the policy stay available without a rerun; only their wording changes.
  // Both wordings are written out each time, so the caption is right again when the rerun is
  // switched back on.
  menus_.RunBaseToPolicy1->Caption = rerun ? "Run Base, Base Rerun and Policy" : "Run Base and Policy";
  menus_.RunPartBaseSamePartsOthers1->Caption =
      rerun ? "Run Part Base, Same Part BaseRerun and Policy" : "Run Part Base, Same Part Policy";
  menus_.RunPartBaseAllPartsOthers1->Caption =
      rerun ? "Complete Base, Do All Parts BaseRerun and Policy" : "Complete Base, Do All Parts Policy";
  menus_.RunPartBaseAllPartsBaseRerun1->Caption = "Complete Base, Do All Parts BaseRerun";
  menus_.RunPartBaseRerunAllPartsPolicy1->Caption = "Complete BaseRerun, Do All Parts Policy";
  menus_.SummaryOfCurrentJob1->Visible = true;
  // A summary is offered just while there is a current job, hence the negation. With idle true
  // this item is grey and the run commands below are enabled, and with idle false it is the
  // reverse.
  menus_.SummaryOfCurrentJob1->Enabled = !idle;
  // These are the commands that start work or check results and closures, and all of them wait for
  // a running job. Viewing SSA results and the menu's help are left out on purpose of the list's
  // rule: they do not start a job, so they stay usable.
  for (wnd::TMenuItem* n : {menus_.RunPartBaseCase1,
                            menus_.DoPartOfRerun1,
                            menus_.DoPartPolicy1,
                            menus_.WhereToStart1,
                            menus_.WhereToStartSequence1,
                            menus_.AreResultsOk1,
                            menus_.AreResultsOkStill1,
                            menus_.WhenWereSimsLastRun1,
                            menus_.CheckAllBaseClosures1,
                            menus_.CheckAllPolicyClosures1,
                            menus_.CheckAllBaseClosuresShocks1,
                            menus_.CheckAllPolicyClosuresShocks1,
                            menus_.RunBaseToPolicy1,
                            menus_.DoBaseAndBaseRerun1,
                            menus_.RerunBaseAndRunPolicy1,
                            menus_.RunPartBaseSamePartsOthers1,
                            menus_.RunPartBaseSamePartBaseRerun1,
                            menus_.RunPartBaseRerunSamePartPolicy1,
                            menus_.RunPartBaseAllPartsOthers1,
                            menus_.RunPartBaseAllPartsBaseRerun1,
                            menus_.RunPartBaseRerunAllPartsPolicy1,
                            menus_.RunSSJobsSelectedYears1,
                            menus_.WriteSEQFileforBrintel1,
                            menus_.RunSimsSelectedYears1,
                            menus_.RunSingleJobThenConcurrent1,
                            menus_.SSAwrtParameters1})
    n->Enabled = idle;
  for (wnd::TMenuItem* n : {menus_.RunSSJobsSelectedYears1, menus_.RunSimsSelectedYears1, menus_.SepSelectedYears1})
    n->Visible = true;
  // The single-job command and its separator are for developer mode and are switched together, so
  // that no stray separator remains when the item is hidden.
  menus_.RunSingleJobThenConcurrent1->Visible = state.DeveloperMode;
  menus_.SepSingleJob1->Visible = state.DeveloperMode;
}

// Prepares the View menu. The items not mentioned here, such as the file viewers and the
// calculator, have no condition and stay enabled even while a job runs.
void TDravolinForm::View1Click() {
  if (!MenuOpening(menus_.View1, 7041)) return;
  // The log is looked for on disk at each opening, so the item becomes available as soon as an
  // error log exists and turns grey again if the file is deleted.
  menus_.LastErrorLog1->Enabled = kxsysutils::FileExists(kxsysutils::MakeFullFileName(state.KeepFolder, "lasterr.log"));
  // The two NIMRO files belong to the chosen model, so a model name is needed, and they are not
  // offered while a job is running. The test is for the name alone; whether the files exist is not
  // looked at here.
  const bool model = !simdet::model.ModelName.empty() && !JobRunning();
  menus_.MainNIMROfile1->Enabled = model;
  menus_.ViewCondensationFile1->Enabled = model;
  // The item follows the setting for adding to the log, not the presence of a file. With the
  // setting off it is grey even if an older log is still there.
  menus_.JobsLogFile1->Enabled = state.AddtoJobsLogFile1;
}

// Prepares the Options menu: first what is visible, then what can be chosen, then the captions and
// check marks that show the settings. The marks are set even for items that are grey, so the
// settings can still be read during a job.
void TDravolinForm::Options1Click() {
  if (!MenuOpening(menus_.Options1, 7042)) return;
  const bool idle = !JobRunning();
  // The item for bat jobs stays hidden in this menu, and its separator with it.
  menus_.UseBatJobsforConcurrentSolvesOptions1->Visible = false;
  menus_.SepUseBatOptions1->Visible = false;
  // The choice to hide rational expectations is offered only where they are available at all. The
  // item and its separator follow the same value.
  menus_.HideRationalExpectations1->Visible = state.RationalExpectationsAvailable;
  menus_.SepHideRE1->Visible = state.RationalExpectationsAvailable;
  menus_.UsePatternsWhenChangeSimNames1->Checked = state.UsePatternsWhenChangeSimNames;
  menus_.IgnorePatternsWhenChangeSimNames1->Checked = !state.UsePatternsWhenChangeSimNames;
  // Program and temporary folders and the naming patterns are not to change under a running job.
  // The choices about deleting files on exit and about fewer messages are not in this list and can
  // be changed at any time.
  for (wnd::TMenuItem* n : {menus_.UsualMethodforfindingKESTRANprograms1, menus_.SpecifyDirKESTRANprograms1,
                            menus_.CheckTemporaryDirectory1, menus_.SpecifyTemporaryDirectory1,
                            menus_.UsePatternsWhenChangeSimNames1, menus_.IgnorePatternsWhenChangeSimNames1})
    n->Enabled = idle;
  // The whole caption is written anew at each opening. Appending to the existing one would add
  // another "[Yes]" or "[No]" every time the menu is opened.
  menus_.DelTempDirFilesWhenExit0->Caption =
      std::string("Delete Temp Dir Files when Exit ?      ") + (state.DeleteTempFilesOnExit ? "[Yes]" : "[No]");
  // The check marks show the settings.
  menus_.UsualMethodforfindingKESTRANprograms1->Checked = state.KestranProgramsFolder.empty();
  menus_.SpecifyDirKESTRANprograms1->Checked = !state.KestranProgramsFolder.empty();
  menus_.DelTempDirFileswhenExit1->Checked = state.DelTempDirFileswhenExit1;
  menus_.DoNotDelTempDirFileswhenExit1->Checked = state.DoNotDelTempDirFileswhenExit1;
  menus_.FewerMessagesandQuestions1->Checked = state.FewerMessages;
  menus_.HideRationalExpectations1->Checked = state.HideRationalExpectations;
}

// Copies the five option settings to their check marks. It is called as the menu opens and again
// after an option is clicked. It sets marks from the state and never toggles them, so calling it
// more than once does no harm.
void TDravolinForm::RationalExpectationsChecks() {
  menus_.CreateREHARFiles1->Checked = state.CreateREHARFiles1;
  menus_.PreserveREROREXTFiles1->Checked = state.PreserveREROREXTFiles1;
  menus_.PreserveRECSVFiles1->Checked = state.PreserveRECSVFiles1;
  menus_.CarryOutStandardTolmekREChecks1->Checked = state.CarryOutStandardTolmekREChecks1;
  menus_.NROFileAllowsSeveralREIterationsonRerun1->Checked = state.NROFileAllowsSeveralREIterationsonRerun1;
}

// Prepares the Rational Expectations menu. The rules themselves are worked out by the run engine
// and come back as one record; this method just carries them over to the items, so a change in the
// rules belongs there.
void TDravolinForm::RationalExpectations1Click() {
  if (!MenuOpening(menus_.TolmekRE1, 102)) return;
  // The record is taken after MenuOpening has succeeded, so it is based on a table that already
  // agrees with the Sim Overview page.
  const runeng::TREMenuState m = runeng::RationalExpectationsMenuState();
  menus_.REBasetoPolicy1->Caption = m.BaseToPolicyCaption;
  menus_.REBaseandBaseRerun1->Visible = m.BaseAndRerunVisible;
  menus_.RERerunBaseandRunPolicy1->Visible = m.RerunAndPolicyVisible;
  menus_.ViewREHARFile1->Enabled = m.ViewHeaderArrayEnabled;
  menus_.ViewRECSVFile1->Enabled = m.ViewCSVEnabled;
  menus_.ViewREROREXTFile1->Enabled = m.ViewROREXTEnabled;
  menus_.PreserveREROREXTFiles1->Visible = m.PreserveROREXTVisible;
  // One value covers the runs and the options alike, so an option cannot be switched when a run
  // cannot be started. The views are not in this list; they have values of their own, set above.
  for (wnd::TMenuItem* n :
       {menus_.REBasetoPolicy1, menus_.REBaseandBaseRerun1, menus_.RERerunBaseandRunPolicy1,
        menus_.BaseDoExtraIterations1, menus_.PolicyDoExtraIterations1, menus_.RunSelectedTolmekRESSJobs1,
        menus_.CreateREHARFiles1, menus_.PreserveREROREXTFiles1, menus_.PreserveRECSVFiles1,
        menus_.CarryOutStandardTolmekREChecks1, menus_.NROFileAllowsSeveralREIterationsonRerun1})
    n->Enabled = m.RunCommandsEnabled;
  // The extra iterations for the rerun are kept out of the common list because they have their own
  // value for enabling. Adding the item to the loop would let the general value take part in a
  // rule that is meant to be separate.
  menus_.RerunofBaseDoExtraIterations1->Visible = m.RerunExtraVisible;
  menus_.RerunofBaseDoExtraIterations1->Enabled = m.RerunExtraEnabled;
  menus_.NROFileAllowsSeveralREIterationsonRerun1->Visible = m.SeveralRerunOptionVisible;
  // The marks come last and depend on nothing set above; hidden or grey options get their marks as
  // well.
  RationalExpectationsChecks();
}

// Prepares the Run Preferences menu in four steps: enabling, visibility, captions with the current
// choice, and check marks. Each step writes its items in full from the state, so nothing depends
// on how the menu looked before.
void TDravolinForm::RunPreferences1Click() {
  if (!MenuOpening(menus_.RunPreferences1, 7136)) return;
  const bool idle = !JobRunning();
  // Preferences that bear on how a run is done are fixed while one is in progress. Suppressing the
  // screen saver, bringing the program to the front and the log file commands are not in the list,
  // so they can be used during a job.
  for (wnd::TMenuItem* n :
       {menus_.DoRerunBaseWithPolClosures1, menus_.DoNotRerunBaseWithPolClosures1, menus_.AbbreviatedSSJobs1,
        menus_.DoNotRunSSJobs1, menus_.MakeYonYDiffSS1, menus_.ArithmeticProblemsNotFatalforSpreadsheetJobs1,
        menus_.UseSOLfilesforShocks, menus_.VisibleLOGfiles1, menus_.OutputsBeforeRun1, menus_.CompleteBaseFirst1,
        menus_.Allow2ConcurrentSolves1, menus_.Allow3ConcurrentSolves1, menus_.JustOneSolveNo11,
        menus_.JustOneSolveNo21, menus_.IfSimJobCrashes1, menus_.CheckJobPrerequisites1,
        menus_.AccumulateSubtotalsResults1, menus_.NeverUseBatJobforSims1, menus_.ManageMMNZ1})
    n->Enabled = idle;
  menus_.UseBatJobsforConcurrentSolves1->Visible = false;
  for (wnd::TMenuItem* n :
       {menus_.CompleteBaseFirst1, menus_.SepBeforeOutputs1, menus_.OutputsBeforeRun1, menus_.IfSimJobCrashes1,
        menus_.AddtoJobsLogFile1, menus_.RestartJobsLogFile1, menus_.ViewJobsLogFile1, menus_.Allow2ConcurrentSolves1,
        menus_.Allow3ConcurrentSolves1, menus_.NeverUseBatJobforSims1, menus_.SepAfterOutputs1, menus_.SepAfterCrash1,
        menus_.SepAfterJobsLog1})
    n->Visible = true;
  // Solving with just one of the two solves is for developer mode. The separator above the bat job
  // item is switched by the same value.
  menus_.SepBeforeUseBat1->Visible = state.DeveloperMode;
  menus_.JustOneSolveNo11->Visible = state.DeveloperMode;
  menus_.JustOneSolveNo21->Visible = state.DeveloperMode;
  // The three settings are tried in turn and the first that is true wins. With the delete setting
  // alone true, the first test fails, the second gives "[Delete]", and the caption ends with that
  // word.
  const char* outs = state.OutputsBeforeRunMovetoSubdirectory1  ? "[Move]"
                     : state.OutputsBeforeRunDelete1            ? "[Delete]"
                     : state.OutputsBeforeRunDoNotMoveOrDelete1 ? "[Neither]"
                                                                : "";
  menus_.OutputsBeforeRun1->Caption = std::string("Move/Delete Outputs Before Run ?      ") + outs;
  // One setting feeds this caption and, further down, both check marks of the submenu. With
  // StopIfSimJobCrashes true, the caption ends in "[Stop]" and "Stop immediately" is marked.
  menus_.IfSimJobCrashes1->Caption =
      std::string("If sim job crashes?    ") + (state.StopIfSimJobCrashes ? "[Stop]" : "[Continue if possible]");
  menus_.ViewJobsLogFile1->Enabled = state.AddtoJobsLogFile1;
  // The check marks show the settings.
  menus_.DoRerunBaseWithPolClosures1->Checked = state.DoRerunBaseWithPolClosures1;
  menus_.DoNotRerunBaseWithPolClosures1->Checked = state.DoNotRerunBaseWithPolClosures1;
  menus_.AbbreviatedSSJobs1->Checked = state.AbbreviatedSSJobs1;
  menus_.DoNotRunSSJobs1->Checked = state.DoNotRunSSJobs1;
  menus_.MakeYonYDiffSS1->Checked = state.MakeYonYDiffSS1;
  menus_.AccumulateSubtotalsResults1->Checked = state.AccumulateSubtotalsResults1;
  menus_.ArithmeticProblemsNotFatalforSpreadsheetJobs1->Checked = state.ArithmeticProblemsNotFatalforSpreadsheetJobs1;
  menus_.UseSOLfilesforShocks->Checked = state.UseSolFilesForShocks;
  menus_.CompleteBaseFirst1->Checked = state.CompleteBaseFirst1;
  menus_.OutputsBeforeRunMovetoSubdirectory1->Checked = state.OutputsBeforeRunMovetoSubdirectory1;
  menus_.OutputsBeforeRunDelete1->Checked = state.OutputsBeforeRunDelete1;
  menus_.OutputsBeforeRunDoNotMoveOrDelete1->Checked = state.OutputsBeforeRunDoNotMoveOrDelete1;
  menus_.ContinueWithOtherPartsOfJobIfPossible1->Checked = !state.StopIfSimJobCrashes;
  menus_.IfSimJobCrashesStopImmediately1->Checked = state.StopIfSimJobCrashes;
  menus_.AddtoJobsLogFile1->Checked = state.AddtoJobsLogFile1;
  menus_.Allow2ConcurrentSolves1->Checked = state.Allow2ConcurrentSolves1;
  menus_.Allow3ConcurrentSolves1->Checked = state.Allow3ConcurrentSolves1;
  menus_.JustOneSolveNo11->Checked = state.JustOneSolveNo11;
  menus_.JustOneSolveNo21->Checked = state.JustOneSolveNo21;
  menus_.UseBatJobsforConcurrentSolves1->Checked = state.UseBatJobsforConcurrentSolves1;
  menus_.NeverUseBatJobforSims1->Checked = state.NeverUseBatJobforSims1;
  menus_.VisibleLOGfiles1->Checked = state.VisibleLogFiles;
  menus_.SuppressScreenSaver1->Checked = state.SuppressScreenSaver;
  menus_.BringDravolinToFrontWhenComplete1->Checked = state.BringToFrontWhenComplete;
  menus_.CheckJobPrerequisites1->Checked = state.CheckPrerequisites;
  menus_.ManageMMNZ1->Checked = state.ManageMMNZ;
}

// ---- Introduction page and help ------------------------------------------------------------

void TDravolinForm::ModelTextButtonClick() {
  // The model's text is looked for in the current directory at the time of the click, so it can
  // differ with the directory in use. The contact text below comes from the program folder instead
  // and does not depend on it.
  ShowTextFile(this, "Model Overview", (std::filesystem::current_path() / "modelm.txt").string());
}

void TDravolinForm::ContactOrganisationButtonClick() {
  ShowTextFile(this, "Contact Address", kxsysutils::MakeFullFileName(state.ProgramFolder, "contactm.txt"));
}

// Each double click raises the debug level by one and reports the new value. Nothing here lowers
// it again.
void TDravolinForm::IntroLabel1DblClick() {
  ++runeng::engine.DebugStatus;
  workarea::KXMsgDlg("DebugStatus now set equal to " + std::to_string(runeng::engine.DebugStatus), wnd::mtInformation,
                     wnd::Btn(wnd::mbOK), 0);
}

void TDravolinForm::IntroLabel2DblClick() {
  // A reference to the engine's own timer, so the box reports its live state. The second message
  // is shown after the first has been closed and tells whether the timer routine has been called.
  wnd::TTimer& t = runeng::DosJobTimer();
  workarea::KXMsgDlg(std::string(t.Enabled() ? "Timer is enabled." : "Timer is NOT enabled.") + "  Timer interval is " +
                         std::to_string(t.Interval) + " milliseconds",
                     wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
  workarea::KXMsgDlg(runeng::bigjob.TimerRoutineCalled ? "TimerRoutineCalled is true" : "TimerRoutineCalled is false",
                     wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
}

// Shows the help topic of the page in front. The table is in the order of the notebook's pages, so
// adding or moving a page means changing the table and the limit below with it.
void TDravolinForm::CurrentPage1Click() {
  static const int contexts[6] = {599, 5432, 7009, 7015, 7021, 7012};
  const int p = TabbedNotebook1->ActivePageIndex();
  // The index is checked before the table is read. Page 2 gives topic 7009; an index of -1, which
  // means no active page, or one of 6 and more falls back to 599, the topic of the first page.
  kxhelp::ShowHelpContext(p >= 0 && p < 6 ? contexts[p] : 599);
}

void TDravolinForm::Contents1Click() { kxhelp::ShowContents(); }
void TDravolinForm::WhatsNew1Click() { kxhelp::ShowHelpContext(7088); }

void TDravolinForm::AboutDiag1Click() {
  // The divisor is a float so that the result is about 3.82; with two integers the division would
  // give 3. IconClicked is handed over as a function, and the box calls it when its icon is
  // clicked, which is how developer mode is switched.
  qmabout::SHowQMAboutBox(382 / 100.0f, "Dravolin", state.TempFolder, state.KeepFolder,
                          kxsysutils::MakeFullFileName(state.KeepFolder, "Dravolin.ini"), IconClicked, 0, true);
}

void TDravolinForm::EditCMFSTART(int /*SimType*/) {}

void TDravolinForm::REHelpBtn1Click() {
  // Without rational expectations the command does nothing, and no help window opens.
  if (state.RationalExpectationsAvailable) kxhelp::ShowHelpContext(102);
}

// Makes the font one size smaller. While a job runs it just beeps and leaves, so neither the size
// nor the layout changes under the job.
void TDravolinForm::SpinButton1DownClick() {
  if (JobRunning()) {
    wnd::Beep();
    return;
  }
  // The size goes down only from above the minimum. One step above it, a click lands on
  // kMinFontSize without a beep, and the next click beeps and stays there.
  if (state.FontSize > kMinFontSize) {
    --state.FontSize;
  } else {
    // Setting the limit outright also brings back a size that was below it from the start, for
    // example one that came from elsewhere in the state.
    state.FontSize = kMinFontSize;
    wnd::Beep();
  }
  // The form is laid out again from the new size. This also runs at the limit, which matters when
  // the size has just been brought back into range.
  FormResize();
}

// The counterpart of the down button, with the same refusal during a job. The two share the
// state's font size and between them keep it from kMinFontSize to kMaxFontSize.
void TDravolinForm::SpinButton1UpClick() {
  if (JobRunning()) {
    wnd::Beep();
    return;
  }
  if (state.FontSize < kMaxFontSize) {
    ++state.FontSize;
  } else {
    // At or above the maximum the size is set to the maximum and a beep tells the user that it
    // goes no further.
    state.FontSize = kMaxFontSize;
    wnd::Beep();
  }
  FormResize();
}

}  // namespace dravol
