// The big job: its start and scheduler, the filling of the job slots, the
// job timer that polls the running parts every 200 ms and judges each ended
// part by its report and its output, the beginning and end of the whole
// job, the job status shown while it runs and the jobs log, keep-awake,
// single jobs and the wait window.
//
// Everything runs on the main thread: inside a command handler or a tick of
// the job timer. Parts are separate processes, each the leader of a process
// group of its own, so that stopping a job ends them and all they started.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/engine/jobmodel.h"
#include "gui/state/waitwindow.h"
#include "gui/support/winext_process.h"

namespace wnd {
class TTimer;
}

namespace runeng {

// One bottom label of the main window while a job runs.
struct TJobLabel {
  std::string Caption;
  bool Visible = false;
  std::string Colour = "black";  // "red", "blue", or the colour of a sim type's radio button
};

// The state of the big job beyond its records (jobmodel.h).
struct BigJobState {
  // The job timer routine.
  bool TimerRoutineCalled = false;
  bool TimerHandlerBusy = false;  // the handler's guard against re-entry
  double TimerSeconds = 0;
  int KJob = 0;
  bool AbortSolve = false;
  int JobYearNo = 0;
  std::string JobBatFileName;
  bool CheckExpectedOutput = true;
  // A single job (closure checks, preparing closure and shocks).
  winext::TProcessInformation SingleJobHandle;
  std::string SingleJobWords;
  int SingleJobFirstYear = 0, SingleJobLastYear = 0;
  bool SingleJobToEnd = false;
  double SingleJobWaitSeconds = 0;
  int ClosureCheckType = 0;   // 1 to 4, set by the closure checks
  int ClosureCheckPeriod = 0; // the row of the closures and shocks table checked; 0 the common row
  int TessaryColumn = 0;      // the column a preparation for the results program runs for
  std::string PolicyAnalyseJobFile;  // the Policy job of a Base-then-Policy preparation
  bool PendingBatchRun = false;
  // The first start and the end of the whole job.
  double JobStartTime = 0;  // local date-time
  bool NoREQuestion = false;  // set by the spreadsheet-jobs command before it starts a job
  // "Run Single Job, then Concurrent".
  bool RepeatOn = false;
  bool RepeatConcurrentPhase = false;
  int RepeatRoundsDone = 0;
  int RepeatRoundsWanted = 3;
  // The bottom panel and the overview.
  std::array<TJobLabel, 3> JobBottomLabel;
  bool CancelBigJobPanelVisible = false;
  bool RunButtonsVisible = true;
  bool RerunButtonVisible = true;
  bool ControlsEnabled = true;  // the controls disabled while a big job runs
  std::vector<std::string> OverviewLines;
  // Keep-awake flag: set from "Suppress Screen Saver" when a part starts.
  bool KeepAwake = false;
  // The decisions of NeedToRunBotJob while the checks before a run go on:
  // per period 1..999 'u' unknown, 'y' must run, 'n' need not.
  bool BotMemoOn = false;
  std::string BotMemo = std::string(1000, 'u');
  // The last elapsed-time text and end message, for the batch caller.
  std::string ElapsedText;
};
inline BigJobState bigjob;
void ResetBigJobState();
// Fresh engine state: the job model's records, the big job's, the
// rational expectations' and the tasks dialog's remembered choices.
void ResetEngineState();

// ---- Job timer ------------------------------------------------------------------------

// The main window's timer DosJobTimer (200 ms), created on first use; its
// handler is DosJobTimerTimer.
wnd::TTimer& DosJobTimer();
void SetJobTimer(bool On);
bool JobTimerOn();
// The timer's handler: guarded against re-entry; runs the routine.
void DosJobTimerTimer();
// One tick of the job timer routine.
void JobTimerRoutine();
bool IsOneDosJobFinished(int& Slot, winext::TProcessInformation& Info);
bool UpdateBigJobDetailsSuccess(int K);
// Stops the big job: the running parts' process groups are ended and
// waited for before the job counts as stopped.
void StopBigSimJob();
// At close-down: a big job still running is stopped as Cancel stops it, its
// parts' process groups ended (nothing of it records a part as done), so
// that no program of it goes on in the folders the close-down clears.
void EndBigJobAtCloseDown();
// Empty while the keep folder the job began in is still the one its path
// names; else what became of it, naming it (the job ends with that, before
// it writes anything more there).
std::string KeepFolderChangedUnderJob();

// ---- Start and scheduler --------------------------------------------------------------

bool StartBigSimJob(const TSimYearArray& SimStart, const TSimYearArray& SimEnd, const TSimYearArray& SSStart,
                    const TSimYearArray& SSEnd, bool SSDoSpreon);
// Writes the simulation a job runs (the keep folder's options and current
// state) where the next start reads it; the window sets it. Called as a
// job starts, before the model program's release check, and again at its
// first start, before its first part is started: a job ended by a killed X
// server or a signal never reaches the close-down that writes them, and
// the next start must find this job, not an older one or none.
inline std::function<void()> KeepSimulationOfJob;
bool FindNextJobToRun(const std::string& Order, bool FirstCall, bool& Found, std::string& JobName,
                      std::string& JobPart, int& SimType, int& YearNo);
bool IsOkToStartNewJob();
void InitialiseAfterJobFinished();
// Shows the message and "Dravolin will be halted due to fatal errors", then
// ends the program (throws rt::ProcessExit(1)).
[[noreturn]] void FatalError(const std::string& Text);

// ---- Filling the slots ----------------------------------------------------------------

bool StartNextDosJobs(int FinishedSlot, bool NewSSASim);
// Sets the Results page's radio buttons for the job just run and shows the
// page (the end of a whole job).
void SetResultsPageForJob();
// The successor of the part that ended in slot K; false when there is none.
bool SuccessorPart(const TOneDosJob& Finished, std::string& JobName, std::string& JobPart);

// ---- Job status and jobs log ----------------------------------------------------------

void UpdateBottomPanel(bool Starting);
std::string DescribeCurrentJob2(const TOneDosJob& S);
std::string DescribeCurrentJobPart2(const TOneDosJob& S);
std::string DescribeCurrentJobAndPart2(const TOneDosJob& S);
std::string DescribeCurrentJob(int n);
std::string DescribeCurrentJobPart(int n);
std::string DescribeCurrentJobAndPart(int n);
void SetLab(TJobLabel& Label, const std::string& Text, const std::string& Colour, bool Visible);
void UpdateBigJobOverviewMemo();
void GiveSummaryCurrentBigSimJob();
// The summary's lines (also when nothing runs: "[Nothing is running.]").
std::vector<std::string> SummaryCurrentBigSimJobLines();
bool AppendStringListToJobsLogFile(bool ToBatch, const std::vector<std::string>& Lines, int Slot);
std::string FormJobErrorMessage();
// What a failed part's program was ended by: "The model program P was
// ended by signal N (SIGNAME)." (for SIGKILL adding that the system may
// have run out of memory); empty when it exited.
std::string SignalEndText(const TOneDosJob& J);
void ShowErrorsAndLogs(const std::string& Text);
void EnablingDuringOrDisablingAfterBigSimJob();
void CleanUpAfterBigSimJob(bool CopyRunRecords);
// A duration in days as "h hours, m minutes, s seconds" (each truncated,
// counted in whole milliseconds).
std::string ConvertDateTimeToHoursMinsEtc(double Days);
void JobStartEnd(const std::string& Years, const simdet::TSimRecord& R, int Kind, int Fallback, int& First,
                 int& Last, bool& ToTheEnd);
// The time of day as the jobs log shows it.
std::string JobsLogTime();
// The line that names the jobs log's loss (dravol::state.JobsLogError).
std::string JobsLogLossText();

// ---- The line of a stop ---------------------------------------------------------------
//
// A job stopped before its end (a stop signal, Cancel Job, the window
// closed) ends its blocks of the logs with one line that says how:
//   bigjobs.log:   "WHOLE JOB STOPPED BY SIGNAL 15 (SIGTERM) at 2027-01-02 05:47:53"
//                  "WHOLE JOB STOPPED BY CANCEL JOB at ..."
//                  "WHOLE JOB STOPPED BY CLOSING THE WINDOW at ..."
//   BatchJobs.log: "Job stopped by signal 15 (SIGTERM) 02/01/2027 05:47:53" and the
//                  block's closing line of "+", as a finished block ends.
// A block is open from its first line to its own end; only an open block
// gets the line, once.
enum class TJobStop { CancelJob, WindowClosed };
void NoteJobsLogBlock(bool Open);
void NoteBatchJobsLogBlock(bool Open, const std::string& EndLine = "");
void NoteJobStopped(TJobStop How);
// Makes the stop signals write their line (from the signal's handler, after
// the parts have ended).
void NoteStopSignalsInLogs();

// ---- Keep-awake -----------------------------------------------------------------------

// Keeps the system awake while parts run (through platform/power).
class TSystemCritical {
 public:
  virtual ~TSystemCritical() = default;
  void SetIsCritical(bool Value);
  bool IsCritical() const { return FIsCritical; }
  virtual void ApplyState(bool Value);

 private:
  bool FIsCritical = false;
};
TSystemCritical& SystemCritical();

// ---- Single jobs and the wait window --------------------------------------------------

void StartJobRunning(int Kind, const std::string& FileName, const std::string& Words);
int JobSimType(int Kind);
// The wait window (gui/state/waitwindow.h).
using dravol::ClearWaitForm;
using dravol::ClearWaitFormIfShowing;
using dravol::ShowWaitForm;
using dravol::ShowWaitForm2;

// The closure-check routines the job timer calls (closurechecks.cpp): the
// next period of a column check, and the release test of the model program
// for the analysis program.
void CheckSomeClosuresShocks();
bool CanModelDoAnalyseClosure(std::string& Text);

// ---- Checks before a run --------------------------------------------------------------

void ChecksBeforeRunningSim(TSimYearArray& SimStart, TSimYearArray& SimEnd, TSimYearArray& SSStart,
                            TSimYearArray& SSEnd, bool& SSDoSpreon, TSimTypeBoolArray& SimsAnyToDo,
                            TSimTypeBoolArray& SSAnyToDo, TSimYearArray& SSExtraStart, TSimYearArray& SSExtraEnd,
                            TSimTypeBoolArray& SSExtraAnyToDo, bool& Ok);
bool CheckYearsOfRunsNotSilly(const TSimYearArray& SimStart, const TSimYearArray& SimEnd,
                              const TSimTypeBoolArray& SimsAnyToDo);
// The ranges of a big job as the job predicates read them.
struct TJobRanges {
  TSimYearArray SimStart, SimEnd, SSStart, SSEnd;
  TSimTypeBoolArray SimsAnyToDo, SSAnyToDo;
  bool SSDoSpreon = false;
};
bool IsThisJobToBeRun(int SimType, int YearNo, bool IsBot, const TJobRanges& J);
void WillThisBotJobBeRun(int YearNo, const TJobRanges& J, bool& WillRun, bool& RerunSimRuns, bool& PolicySimRuns);
bool IsJobPrerequisiteForAnythingToBeRun(int SimType, int YearNo, bool IsBot, const TJobRanges& J,
                                         int& NeededByYearNo, int& NeededBySimType);
bool NeedToRunBotJob(int YearNo);

// ---- Choosing tasks -------------------------------------------------------------------

// The ranges that cover every period of every sim type.
void AllYearsWanted(TSimYearArray& Start, TSimYearArray& End);
// The "Which Tasks to Do" dialog. Empty captions keep the dialog's own.
void ChooseTasksToDo(bool ShowStart, bool ShowEnd, bool ShowSS, const std::string& SSCaption,
                     const std::string& DialogCaption, const std::string& DoNoneCaption, bool ShowBase, bool ShowRerun,
                     bool ShowPolicy, int FirstPeriodNo, int HelpContext, bool& Chosen, int& StartPeriodNo,
                     int& EndPeriodNo, bool& DoNone, bool& DoSS, bool& DoBase, bool& DoRerun, bool& DoPolicy);
// "Run SS Jobs for Selected Years" (true) and "Run Selected SS Jobs" (false).
void RunSSJobsForSomeYears(bool SelectYears);
// The part-run commands: asks for the periods of each wanted sim type, then
// starts the big job.
void SelectYearsAndSimTypesThenRunSims(bool DoBase, bool DoRerun, bool DoPolicy, bool OfferSS);
// The Tasks menu's "Are Results Ok?" commands: the same if run again (in
// sequence, inputs checked), and still as when created.
void AreResultsOkProcedure();
void AreResultsOkStillProcedure();
// "Are Results Ok?": for each sim type, the last period whose results are
// still good.
void WhereResultsOk(bool CheckInputs, bool InSequence, TSimYearArray& L);

// ---- Settings checks and the whole check of one job --------------------------------------

struct TVitalOutputs;
bool ModelFilesStillOk(int ForSimType, int ForYearNo, int SimType, int YearNo, bool IsBotJob, int HelpContext,
                       bool ShowProblems, bool& Continue, std::string& Reasons);
bool SimOverviewStillOk(int ForSimType, int ForYearNo, bool IsBotJob, bool CheckSpreadsheetSettings, int SimType,
                        int YearNo, int HelpContext, bool ShowProblems, bool& Continue, std::string& Reasons);
bool ClosureShocksPageStillOkOneJob(int SimType, int YearNo, bool IsBotJob, int ForSimType, int ForYearNo,
                                    bool ShowProblems, bool& Continue, std::string& Reasons);
bool CMFStartStillOk(int ForSimType, int ForYearNo, int SimType, int YearNo, bool IsBotJob, int HelpContext,
                     bool ShowProblems, bool& Continue, std::string& Reasons);
bool AreDirectInputsVitalOutputsStillAsWhenLastRanOneJob(int SimType, int YearNo, bool IsBotJob, int ForSimType,
                                                         int ForYearNo, const TVitalOutputs& Vital, bool CheckInputs,
                                                         bool OnlyIfExists, bool ShowProblems, bool& ContinueChecking,
                                                         std::string& Reasons);
// ---- Where to start and which results are good -------------------------------------------

bool IsJobInSequenceWithImmediatePredecessors(int SimType, int YearNo, bool IsBot, std::int64_t CompletedAt,
                                              const TJobRanges& J, int ForSimType, int ForYearNo, bool ShowProblems,
                                              bool& Continue, std::string& Msg);
void WhereRunInSequence(TSimYearArray& S, simdet::TRange<std::string, 1, 3>& Reason);
void CalculateLastYearDirectInputsVitalOutputsStillAsWhenLastRan(const TVitalOutputs& Vital, bool CheckInputs,
                                                                 const TSimYearArray& S,
                                                                 simdet::TRange<std::string, 1, 3>& Reason,
                                                                 TSimYearArray& L, TSimTypeBoolArray& BaseProblem);
// The sets of outputs that runs killed while they put them in place left
// in the working folder and the keep folder, finished (rt::
// finish_interrupted_sets): done at a job's start and before the check of
// where to start, so that no part is judged on a mix of two runs' files.
// What was done, a line for the logs each; a record that stays (it cannot
// be finished, or no program of the system wrote it) in REFUSAL, which the
// caller stops with: its folder holds no one run's files.
std::vector<std::string> FinishSetsStoppedRunsLeft(std::string* Refusal = nullptr);

// The "Where to Start?" report (or, in a batch run checking where to start,
// the comparison with the expected starts) and the offer of a job doing the
// rest. False when the check was refused.
bool WhereToStart2(bool JustInSequence, TSimYearArray& StartNo, bool AlsoSSJobs);

// The prerequisite and input checks of a run; true when the job may run.
bool PreviousSimsEtcStillOk_Version2(const TJobRanges& J);
bool DoEssentialUserInputsAllExist(const TJobRanges& J, bool& Fatal);
bool DoCreatedDirectInputsNotBeingRecreatedExist(int SimType, int YearNo, bool IsBot, int ForSimType, int ForYearNo,
                                                 const TJobRanges& J, bool& Continue);
void AskUserAboutChecking(bool& Asked, bool& CheckWanted);

// The present time as a file time (100-nanosecond steps since 1601).
std::int64_t NowAsFileTime();
// The simulation-details file offered for the run that ended.
const std::string& OfferedSimDetailsName();

}  // namespace runeng
