// The run commands of the main window: the run buttons of the bottom panel
// and the run items of the Tasks menu. Each turns the user's choice into
// one request of the run engine's big job (which periods of sims and of
// spreadsheet jobs of which sim types), after its own checks and questions.
// Also the commands that only ask the engine (where to start, summary of
// the current job), Cancel, and the start of a batch run's big job.
#pragma once

#include <functional>
#include <string>

#include "gui/engine/jobmodel.h"

namespace dravol {

// What a command hands to runeng::StartBigSimJob.
struct TJobRequest {
  runeng::TSimYearArray SimStart, SimEnd, SSStart, SSEnd;
  bool SSDoSpreon = true;
};
// Every entry set to mean nothing to do (start after the last period, end 0).
TJobRequest NothingToDo();

// The commands whose request follows from the periods alone.
enum class TRunCommand {
  RunBase,                  // "Run &Base"
  RerunBase,                // "&Rerun Base"
  RunPolicy,                // "Run &Policy"
  BaseToPolicy,             // "Run Base to Policy" (and "Run &All")
  BaseAndRerun,             // "Do Base and Base Rerun"
  RerunAndPolicy,           // "Rerun Base and Run Policy"
  PartBaseSamePartsOthers,  // "Run Part Base, Same Parts Others"
  PartBaseSamePartsRerun,   // "Run Part Base, Same Part BaseRerun"
  PartRerunSamePartsPolicy, // "Run Part BaseRerun, Same Part Policy"
  PartBaseAllPartsOthers,   // "Run Part Base, All Parts Others"
  PartBaseAllPartsRerun,    // "Run Part Base, All Parts BaseRerun"
  PartRerunAllPartsPolicy,  // "Run Part BaseRerun, All Parts Policy"
};
// The request of a command: n periods, P the first policy period, F and L
// the periods chosen in the task dialog and SSBox its spreadsheet box (the
// commands without a dialog ignore them). "Do not run SS Jobs" leaves every
// spreadsheet entry meaning nothing to do.
TJobRequest RunCommandRequest(TRunCommand Command, int n, int P, int F, int L, bool SSBox);

// The task dialog "Which Tasks to Do": the periods offered run from
// FirstOffered to the last period; WithLast shows the last-period list and
// WithSSBox the spreadsheet box. False when the user cancelled.
struct TTaskChoice {
  int First = 0, Last = 0;
  bool SSBox = false;
};
using TTaskChooser = std::function<bool(int FirstOffered, bool WithLast, bool WithSSBox, TTaskChoice& Choice)>;
// The dialog "Which Tasks to Do" (the engine's ChooseTasksToDo, help
// context 7108): the first period (and the last when WithLast; otherwise
// the last is the last period) from FirstOffered to the last period, and,
// when WithSSBox, the box "Also do SS jobs for these years?". The chosen
// last period is never before the first.
bool ChooseRunTasks(int FirstOffered, bool WithLast, bool WithSSBox, TTaskChoice& Choice);
// The chooser the part commands use (ChooseRunTasks; tests may set another;
// empty restores ChooseRunTasks).
void SetTaskChooser(TTaskChooser Chooser);

// The network-drive warnings for the keep, temporary and working folders;
// false only when the user cancels one.
bool Do3DirChecks();
// A folder on a network file system (NFS, SMB/CIFS, ...).
bool IsNetWorkDrive(const std::string& Folder);

// The checks of the three run buttons, in order; false when one failed
// (it has shown its message).
bool RunButtonChecks(int SimType);

// Bottom panel.
void RunBaseCasePanelClick();
void ReRunBasePanelClick();
void RunPolicyPanelClick();
void RunAllPanelClick();
void CancelBigJobPanelClick();
// Tasks menu.
void RunBaseToPolicy1Click();
void DoBaseandBaseRerun1Click();
void RerunBaseandRunPolicy1Click();
void RunPartBaseSamePartsOthers1Click();
void RunPartBaseSamePartsBaseRerun1Click();
void RunPartBaseRerunSamePartsPolicy1Click();
void RunPartBaseAllPartsOthers1Click();
void RunPartBaseAllPartsBaseRerun1Click();
void RunPartBaseRerunAllPartsPolicy1Click();
void PartBaseCase1Click();
void PartReRunBaseCase1Click();
void PartPolicySims1Click();
void RunSimulationsforSelectedYears1Click();
void RunSingleConcurrent1Click();
void WheretoStartResultsSameifRunAgainClick();
void WhereToStartJustCheckRuninSequenceClick();
void SummaryOfCurrentJob1Click();

// The request of a batch run form: for each chosen sim type, sims from the
// first to the last period unless only spreadsheet jobs are asked for, and
// spreadsheet jobs over all periods when they are done.
TJobRequest BatchJobRequest();

}  // namespace dravol
