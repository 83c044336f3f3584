// The commands of the Run Preferences and Options menus: each changes its
// setting in dravol::state (the menu items show it) and says what it did.
// The settings reach the options file when the program closes.
#pragma once

namespace dravol {

// ---- Run Preferences ------------------------------------------------------------------
void DoRerunBaseWithPolClosures1Click();
void DoNotRerunBaseWithPolClosures1Click();
void AbbreviatedSSJobs1Click();
void DoNotRunSSJobs1Click();
void MakeYonYDiffSS1Click();
void AccumulateSubtotalsResults1Click();
void ArithmeticProblemsNotFatalforSpreadsheetJobs1Click();
void UseSOLfilesforShocksClick();
void CompleteBaseFirst1Click();
void OutputsBeforeRunMovetoSubdirectory1Click();
void OutputsBeforeRunDelete1Click();
void OutputsBeforeRunDoNotMoveOrDelete1Click();
void OutputsBeforeRunHelpClick();
void AddtoJobsLogFile1Click();
void RestartJobsLogFile1Click();
void ViewJobsLogFile();
void RestartBatchJobsLogFile1Click();
void ViewBatchJobsLogFile();
void Allow2ConcurrentSolves1Click();
void Allow3ConcurrentSolves1Click();
void JustOneSolveNo1Click();
void JustOneSolveNo2Click();
void ContinueWithOtherPartsOfJobIfPossible1Click();
void IfSimJobCrashesStopImmediately1Click();
void IfSimJobCrashesHelpClick();
void NeverUseBatJobforSims1Click();
void UseBatJobsforConcurrentSolves1Click();
void VisibleLOGfiles1Click();
void SuppressScreenSaver1Click();
void CheckJobPrerequisites1Click();
void ManageMMNZ1Click();

// ---- Options --------------------------------------------------------------------------
void DelTempDirFileswhenExit1Click();
void DoNotDelTempDirFileswhenExit1Click();
void HelpAboutDelTempDirFiles1Click();
void FewerMessagesandQuestions1Click();
// Hiding is refused while the Sim Overview page's "Do Rational
// Expectations?" box is checked; showing again is always allowed.
void HideRationalExpectations1Click();
void UsualMethodforfindingKESTRANprograms1Click();
void SpecifyDirKESTRANprograms1Click();

}  // namespace dravol
