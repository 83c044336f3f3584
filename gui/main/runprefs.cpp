/*
 * Menu handlers that flip or set fields of the shared dravol::state, then usually pass the user a
 * message through Info. There is no local copy of a setting: a handler changes the state first and
 * words its message from the new value, so swapping those steps would announce the old one.
 * Settings that exclude one another are kept consistent here by writing the whole group together.
 * Concurrent solves, the jobs log and the temporary-files choice mostly go through helpers that
 * receive the wanted value, while the log commands also delete files or open them in the editor.
 */
#include "gui/main/runprefs.h"

#include <filesystem>

#include "gui/engine/jobmodel.h"
#include "gui/sim/runsettings.h"
#include "gui/forms/dirchooser.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/workarea.h"
#include "gui/main/batchmode.h"
#include "gui/main/mainlocal.h"
#include "gui/sim/simhelpers.h"
#include "gui/state/dravol.h"
#include "gui/state/programs.h"
#include "gui/support/kxsysutils_paths.h"

namespace dravol {

namespace {

// Deletes a file on a best-effort basis. The error_code overload keeps a missing or locked file
// from throwing out of a menu click, and ec is dropped, so callers learn nothing about a failure.
// An empty name is skipped, which covers a log whose path has not been set.
void Remove(const std::string& File) {
  std::error_code ec;
  if (!File.empty()) std::filesystem::remove(File, ec);
}

// Words the spreadsheet setting from the current state, so it must be called after the flag has
// changed. Two commands share it: the abbreviated toggle, and the one that turns spreadsheet jobs
// back on.
std::string AbbreviatedMessage() {
  return state.AbbreviatedSSJobs1
             ? "Will just create year-on-year (not cumluative) SS for Base, Base Rerun and Policy.\r\n"
               "Will just create cumulative (not year-on-year) Differences SS."
             : "Will create both year-on-year and cumulative versions of each spreadsheet.";
}

// The three choices of "Move/Delete Outputs Before Run ?": one checked.
void OutputsBeforeRun(int Choice, const char* Others, const std::string& Done) {
  // The order of this array is what gives Choice its meaning: callers pass 0 for move, 1 for
  // delete and 2 for neither. Choice is used as an index without a range check, so it must stay
  // within 0 to 2.
  bool* items[3] = {&state.OutputsBeforeRunMovetoSubdirectory1, &state.OutputsBeforeRunDelete1,
                    &state.OutputsBeforeRunDoNotMoveOrDelete1};
  // Clicking the checked item must not clear it, or none of the three would be left on. The state
  // is therefore untouched and the user is pointed to the other two.
  if (*items[Choice]) {
    Info(std::string("This option is already checked. If you wish to change this option,\r\n please select one of the "
                     "other two options [") +
             Others + "].",
         7116);
    return;
  }
  // Writes all three flags in one pass, so exactly one ends up true whatever they held before.
  // With Choice 1 they become false, true, false.
  for (int i = 0; i < 3; ++i) *items[i] = i == Choice;
  Info(Done, 7116);
}

}  // namespace

// ---- Run Preferences ------------------------------------------------------------------

void DoRerunBaseWithPolClosures1Click() {
  state.DoNotRerunBaseWithPolClosures = false;
  // Empties this entry before the file names are updated, so that the update works on the cleared
  // record. The opposite command leaves the entry alone.
  SimRec().CMFbits[-1][3].clear();
  simdet::UpdateCMFBitsFileNames(SimRec());
  // The argument has the sense of DoNotRerunBaseWithPolClosures, not of the menu item: false here
  // means that the rerun is done.
  UpdateRerunBaseWithPolClosures(false);
  Info("Will Rerun the Base with the Policy closures", 7044);
}

void DoNotRerunBaseWithPolClosures1Click() {
  state.DoNotRerunBaseWithPolClosures = true;
  UpdateRerunBaseWithPolClosures(true);
  Info("Will not Rerun the Base with the Policy closures", 7044);
}

void AbbreviatedSSJobs1Click() {
  state.AbbreviatedSSJobs1 = !state.AbbreviatedSSJobs1;
  // Abbreviated output has no year-on-year differences, as the message says, so that option is
  // dropped too. Switching abbreviated off again does not bring it back; the user has to turn it
  // on separately.
  if (state.AbbreviatedSSJobs1) state.MakeYonYDiffSS1 = false;
  Info(AbbreviatedMessage(), 7094);
}

void DoNotRunSSJobs1Click() {
  state.DoNotRunSSJobs1 = !state.DoNotRunSSJobs1;
  if (state.DoNotRunSSJobs1) {
    // With no spreadsheet jobs there is no differences spreadsheet to make. This flag also stays
    // off when the jobs are enabled again.
    state.MakeYonYDiffSS1 = false;
    Info("Will not run any SS jobs.", 7094);
  } else {
    Info(AbbreviatedMessage(), 7094);
  }
}

void MakeYonYDiffSS1Click() {
  state.MakeYonYDiffSS1 = !state.MakeYonYDiffSS1;
  Info(state.MakeYonYDiffSS1 ? "Will create year-on-year differences ."
                             : "Will not create year-on-year differences SS (just cumulative differences SS).",
       7094);
}

void AccumulateSubtotalsResults1Click() {
  state.AccumulateSubtotalsResults1 = !state.AccumulateSubtotalsResults1;
  Info(std::string("Will ") + (state.AccumulateSubtotalsResults1 ? "" : "NOT ") +
           "accumulate subtotals results when preparing spreadsheets.",
       7042);
}

void ArithmeticProblemsNotFatalforSpreadsheetJobs1Click() {
  // A reference, not a copy, so the flip below reaches the state and the message then reads the
  // new value.
  auto& on = state.ArithmeticProblemsNotFatalforSpreadsheetJobs1;
  on = !on;
  const std::string head =
      "Arithmetic problems encountered while running the Kestran programs TOTVEX, SPREON and FUSILOR to\r\n"
      " carry out the spreadsheet jobs will ";
  Info(on ? head + "not be fatal.\r\nInstead somewhat arbitrary values will be produced for components where an "
                   "arithmetic problem occurs."
          : head + "be fatal.",
       7147);
}

void UseSOLfilesforShocksClick() {
  state.UseSolFilesForShocks = !state.UseSolFilesForShocks;
  if (state.UseSolFilesForShocks)
    Info("Note that \"Using SOL Files for Shocks\" will not work\r\n unless your EXE program for solving the model "
         "is from\r\n Release 7.0 (or later) of Kestran.",
         7095);
}

void CompleteBaseFirst1Click() {
  state.CompleteBaseFirst1 = !state.CompleteBaseFirst1;
  // JobOrder is the same choice in text form and must change together with the flag. Code that
  // sets one without the other would leave them disagreeing.
  state.JobOrder = state.CompleteBaseFirst1 ? "base-ASAP" : "pol-ASAP";
  Info(state.CompleteBaseFirst1
           ? "Will aim to complete all years of Base first, then Base Rerun, then Policy."
           : "Will aim to complete Base, Rerun and Policy for year1, then these for year 2, and so on.",
       7101);
}

void OutputsBeforeRunMovetoSubdirectory1Click() {
  OutputsBeforeRun(0, "Delete or Do Neither",
                   std::string("Will now copy output files to subdirectory ") + "Res" + "\r\n" +
                       " and delete the existing versions in the Working Directory before any runs.");
}

void OutputsBeforeRunDelete1Click() {
  OutputsBeforeRun(1, "Move or Do Neither",
                   "Will now delete the existing versions of output files from the Working Directory before any run.");
}

void OutputsBeforeRunDoNotMoveOrDelete1Click() {
  OutputsBeforeRun(2, "Move or Delete",
                   "Will now neither move nor delete the existing versions of output files from the Working Directory "
                   "before any run.");
}

// Opens the help page under the same number, 7116, that the three choices above pass to Info.
void OutputsBeforeRunHelpClick() { kxhelp::ShowHelpContext(7116); }

// Passes the opposite of the current setting as the wanted value and does not flip the flag
// itself. Toggling it here as well would make the helper receive the wrong value.
void AddtoJobsLogFile1Click() { StartAddToJobsLogFile(!state.AddtoJobsLogFile1, false); }

void RestartJobsLogFile1Click() {
  // The old log has to go before logging is started again, since deleting afterwards would remove
  // the new file. The path is then read afresh from the state, and success is reported only if a
  // file is really there.
  Remove(state.JobsLogFile);
  StartAddToJobsLogFile(true, true);
  if (!state.JobsLogFile.empty() && kxsysutils::FileExists(state.JobsLogFile))
    Info("Have restarted Jobs Log File:\r\n" + state.JobsLogFile, 7110);
}

void ViewJobsLogFile() {
  // The empty path is tested first, so FileExists is not asked about an empty name. The editor is
  // reached only when the file was found.
  if (state.JobsLogFile.empty() || !kxsysutils::FileExists(state.JobsLogFile)) {
    Info("There is no Jobs Log File.", 7110);
    return;
  }
  RunEditor2(state.JobsLogFile, true);
}

void RestartBatchJobsLogFile1Click() {
  Remove(state.BatchJobsLogFile);
  // The deletion above must come first: this call creates a log only if one is necessary, so an
  // existing file could otherwise be kept.
  CreateBatchJobsLogFileIfNecessary();
  if (!state.BatchJobsLogFile.empty() && kxsysutils::FileExists(state.BatchJobsLogFile))
    Info("Have restarted Batch Jobs Log File:\r\n" + state.BatchJobsLogFile, 7148);
}

void ViewBatchJobsLogFile() {
  if (state.BatchJobsLogFile.empty() || !kxsysutils::FileExists(state.BatchJobsLogFile)) {
    Info("There is no Batch Jobs Log File.", 7148);
    return;
  }
  RunEditor2(state.BatchJobsLogFile, true);
}

// Clicking this while it is already on sends false, false, false, the same arguments as the
// command for a single solve. The 3-solve command works the same way, and both send false for the
// other's flag, so the two are not requested together.
void Allow2ConcurrentSolves1Click() { SetConcurrentSolveStatus(!state.Allow2ConcurrentSolves1, false, false); }

void Allow3ConcurrentSolves1Click() { SetConcurrentSolveStatus(false, !state.Allow3ConcurrentSolves1, false); }

void JustOneSolveNo1Click() { SetConcurrentSolveStatus(false, false, false); }

void JustOneSolveNo2Click() {
  // This choice sets the state directly instead of using SetConcurrentSolveStatus, so the other
  // three flags of the group have to be cleared by hand. A new option in the group would need
  // clearing here too.
  state.Allow2ConcurrentSolves1 = state.Allow3ConcurrentSolves1 = state.JustOneSolveNo11 = false;
  state.JustOneSolveNo21 = true;
  // First and last slot are both 2, a range of one slot, which fits the promise of a single solve
  // run as job number 2. The engine keeps its own values, so they are set alongside.
  state.FirstJobSlot = state.LastJobSlot = 2;
  runeng::engine.FirstSlot = 2;
  runeng::engine.MaxConcurrentSolves = 2;
  Info("Will not run two concurrent solves, and will always run as job number 2.", 7103);
}

void ContinueWithOtherPartsOfJobIfPossible1Click() {
  // One flag stands behind both menu items: false means continue, true means stop at once. A click
  // on the choice already in force only explains how to change it.
  if (!state.StopIfSimJobCrashes) {
    Info("This option is already checked. If you wish to change this option,\r\n please click on the other option "
         "\"Stop immediately\".",
         7180);
    return;
  }
  state.StopIfSimJobCrashes = false;
  Info("Will continue with other parts of the job (if possible) if any part of a simulation jobs crashes.", 7180);
}

void IfSimJobCrashesStopImmediately1Click() {
  if (state.StopIfSimJobCrashes) {
    Info("This option is already checked. If you wish to change this option,\r\n please click on the other option "
         "\"Continue with other parts of job if possible\".",
         7180);
    return;
  }
  state.StopIfSimJobCrashes = true;
  Info("Will stop immediately if any part of a simulation jobs crashes.", 7180);
}

void IfSimJobCrashesHelpClick() { kxhelp::ShowHelpContext(7180); }

void NeverUseBatJobforSims1Click() { state.NeverUseBatJobforSims1 = !state.NeverUseBatJobforSims1; }

void UseBatJobsforConcurrentSolves1Click() {
  state.UseBatJobsforConcurrentSolves1 = !state.UseBatJobsforConcurrentSolves1;
  Info(state.UseBatJobsforConcurrentSolves1 ? "Will use BAT files for concurrent jobs."
                                            : "Will NOT use BAT files for concurrent jobs.",
       0);
}

void VisibleLOGfiles1Click() {
  state.VisibleLogFiles = !state.VisibleLogFiles;
  if (state.VisibleLogFiles)
    Info("Will use \"-log\" when creating LOG file.\r\nYou will be able to see how far the job has progressed\r\n  "
         "if you click on the CMD prompt in which the job is running.",
         7124);
}

void SuppressScreenSaver1Click() {
  state.SuppressScreenSaver = !state.SuppressScreenSaver;
  Info(std::string("Will") + (state.SuppressScreenSaver ? " " : " not ") +
           "suppress the screen saver while this program is running.",
       0);
}

void CheckJobPrerequisites1Click() {
  state.CheckPrerequisites = !state.CheckPrerequisites;
  Info(state.CheckPrerequisites ? "Dravolin will check prerequisites before running a job."
                                : "Dravolin will not check prerequisites before running a job.",
       7143);
}

void ManageMMNZ1Click() {
  state.ManageMMNZ = !state.ManageMMNZ;
  Info(std::string("Dravolin will ") + (state.ManageMMNZ ? "" : "not ") + "manage MMNZ values for simulations.", 7159);
}

// ---- Options --------------------------------------------------------------------------

void DelTempDirFileswhenExit1Click() { WhetherToDeleteTempDirFilesOnExit(true, false); }
void DoNotDelTempDirFileswhenExit1Click() { WhetherToDeleteTempDirFilesOnExit(false, false); }
void HelpAboutDelTempDirFiles1Click() { kxhelp::ShowHelpContext(7112); }

void FewerMessagesandQuestions1Click() {
  state.FewerMessages = !state.FewerMessages;
  // FewerQuestionsThisRun takes the new value rather than being toggled, so the two agree
  // afterwards even if they differed before. For example, false and true become true and true.
  state.FewerMessages = state.FewerQuestionsThisRun = state.FewerMessages;
  Info(state.FewerMessages ? "Dravolin will give fewer messages and questions."
                           : "Dravolin will give all messages and questions.",
       7142);
}

void HideRationalExpectations1Click() {
  // Of the four combinations only one is refused: the box checked and the part still shown. The
  // form is refreshed after the flip because it has to show the new value.
  if (!state.DoRECheckBox || state.HideRationalExpectations) {
    state.HideRationalExpectations = !state.HideRationalExpectations;
    Form().ShowOrHideTolmekRE();
    return;
  }
  Info("Sorry. You cannot hide the Rational Expectations part of the\r\n Sim Overview page since the \"Do Rational "
       "Expectations?\" box is checked.",
       7145);
}

void UsualMethodforfindingKESTRANprograms1Click() {
  // Clearing the folder also means that a later choice of a specific directory starts from
  // ProgramFolder again.
  state.KestranProgramsFolder.clear();
  state.UsualMethodforfindingKestranprograms1 = true;
  state.SpecifyDirKestranprograms1 = false;
}

void SpecifyDirKESTRANprograms1Click() {
  const std::string start = state.KestranProgramsFolder.empty() ? state.ProgramFolder : state.KestranProgramsFolder;
  const dirchooser::TDirectoryResult r = dirchooser::ChooseDirectory("Choose Directory for KESTRAN Programs", start,
                                                                     7046, dirchooser::cdoFolderMustBeWriteable, "");
  // Cancelling returns before anything is written, so the previous folder and both flags stay as
  // they were. On OK the two flags are set as opposites, together with the folder they refer to.
  if (!r.OK) return;
  state.KestranProgramsFolder = r.DirSelected;
  state.SpecifyDirKestranprograms1 = true;
  state.UsualMethodforfindingKestranprograms1 = false;
}

}  // namespace dravol
