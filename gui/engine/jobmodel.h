// The run engine's job model: the records of the running big job and its
// slots, the engine's shared values, the predicates over the slots and the
// words that describe periods and jobs; and the small engine routines the
// simulation details call (the missing-report explanation, the batch-file
// switch for sims, the 64-bit check).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gui/sim/simrec.h"
#include "gui/support/kestypes.h"
#include "gui/support/winext_process.h"

namespace runeng {

// One value per sim type 1..3 (index 1..3).
using TSimYearArray = simdet::TRange<std::int32_t, 1, 3>;
using TSimTypeBoolArray = simdet::TRange<bool, 1, 3>;

struct TOneDosJob {
  bool Running = false;
  std::int32_t SimType = 0;
  std::int32_t YearNo = 0;
  winext::TProcessInformation Handle;
  std::string WorkingDir;
  std::string JobName;
  std::string JobPart;
  std::string PartSuccessFile;
  std::string PartLogFile;
  std::string PartReportFile;
  std::string MainLogFile;
  bool PartCompletesYearOrBotJob = false;
  kestypes::TSLMethod SimSLMethod;
  kestypes::TAutoAccMethod SimAutoAccMethod;
  std::int32_t SSASimNo = 0;
  bool EndedWithError = false;
  std::string RunningExeName;
  // The signal that ended the part's program, 0 when it exited: a model
  // the system kills for want of memory leaves no report to say so.
  std::int32_t EndSignal = 0;
};

using TDosJobsArray = simdet::TRange<TOneDosJob, 1, 20>;
using TErrorDosJobsArray = simdet::TRange<TOneDosJob, 1, 3>;

struct TBigJobDetails {
  bool Running = false;
  bool HasBeenAnError = false;
  std::int64_t BeginDateTime = 0;  // 100-ns ticks since 1601 UTC
  TSimYearArray FirstYearNoError;
  TSimYearArray SimStartYearNo;
  TSimYearArray SimEndYearNo;
  TSimYearArray SimLastYearNoDone;
  TSimTypeBoolArray SimsAnyToDo;
  TSimYearArray SSStartYearNo, SSEndYearNo;
  simdet::TRange<std::string, 1, 3> SSLastJobDone;
  simdet::TRange<std::string, 1, 3> SSLastPartDone;
  simdet::TRange<bool, 1, 3> SSAnyToDo;
  bool SSDoSpreon = false;
  TSimYearArray SSExtraStartYearNo, SSExtraEndYearNo;
  TSimTypeBoolArray SSExtraAnyToDo;
  TDosJobsArray CurrentDosJobsArray;
  bool OverviewMemoShowing = false;
  std::int32_t NumErrorDosJobs = 0;
  TErrorDosJobsArray ErrorDosJobsArray;
  std::int32_t LastSSASimNoStarted = 0;
  std::int32_t MaxDosJobsUseForSSA = 0;
};

// The engine's shared values.
struct EngineState {
  TBigJobDetails BigJobDetails;
  std::int32_t FirstSlot = 1;
  std::int32_t MaxConcurrentSolves = 1;
  std::int32_t LastSlot = 1;
  std::string JobOrder = "pol-ASAP";
  std::int32_t PolStartYearNo = 1;
  bool REJobOn = false;
  TSimYearArray REIterationsWanted, REIterationsDone, REIterationNo, REFirstIterationNo;
  bool CancelJobRequested = false;
  std::int32_t DebugStatus = 0;
  bool UseBatForSim = false;  // "sim" parts run through a generated batch file
};
inline EngineState engine;
// Fresh engine state, rational-expectations state included.
void ResetEngineState();

bool ThisSSJobIsRunning(int SimType, const std::string& JobName);
bool BotJobIsRunning(int Period);
bool SimIsRunning(int SimType, int Period);
bool JobDoesThisYearOfThisSimType(int Period, int SimType);
// The BOT job of the period finished at or after the start of the running big job.
bool ThisBotJobDoneThisRun(int Period);
// A file time string: the low and the high 32-bit halves of the 100-ns ticks
// since 1601 UTC, each a signed decimal, one blank between. False when it is not one.
bool FileTimeFromString(const std::string& Text, std::int64_t& Ticks);
int MaxPartsToDo(const TSimTypeBoolArray& Sims, const TSimTypeBoolArray& SS, const TSimTypeBoolArray& Extra);
void CopyOneDosJob(const TOneDosJob& Source, TOneDosJob& Dest);
std::string YearOrPeriodString();
// Truncates towards zero into 32 bits; beyond the range, the nearest bound.
std::int32_t TruncToInt32(double X);
std::string TimeUnitString(const simdet::TSimRecord& R);
std::string BotJobForYearDesc(const simdet::TSimRecord& R, int Period);
std::string SimForYearDesc(const simdet::TSimRecord& R, int SimType, int Period, bool Capital, bool WithSimType);

// Explains a part or a release check that left no report file.
void IfNoReportFile(const std::string& Program, const std::string& ReportName);
// Decides whether sims run through a batch file, from the model program's versions.
void UpdateUseBatForSim(const kestypes::TKXVersionInfo& V);
// A 64-bit program on a 32-bit Windows system: never the case on Linux.
bool TryingToRun64BitExeUnderWin32(const std::string& Program);

}  // namespace runeng
