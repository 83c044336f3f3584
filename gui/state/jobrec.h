// The records of the run engine's job model: the running big job, the
// slots of its parts (one program each) and the engine's shared values,
// the words that describe periods and jobs, and the batch-file switch for
// sims. The engine's predicates over the slots are gui/engine/jobmodel.h.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/state/simrec.h"
#include "gui/support/kestypes.h"
#include "gui/support/winext_process.h"
#include "platform/process/process.h"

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
  // The exit status the part's program ended with, from dravolin's own wait
  // (plat::proc::kUnknownExitCode when the system could not tell it).
  std::uint32_t ExitCode = 0;
  // What failed the part though its report said ok: its program's exit
  // status, an output it was to make that is not there. Said with the
  // program's own words wherever the failure is reported.
  std::vector<std::string> EndFault;
  // Why the part failed, found as it ended, while its log and report are
  // still in the slot folder (which a batch run removes before its report)
  // and whether or not the working folder could take a copy of the log.
  std::vector<std::string> FailureLines;
  // Why the part's log could not be kept in the working folder (its name
  // and the system's reason); empty when it was, or there was none.
  std::string LogNotKept;
  // What the part's program writes on its terminal, passed on and its end
  // kept: the only words of a program whose log's folder is full.
  std::shared_ptr<plat::proc::output_tail> Output;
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

// The words that describe periods and jobs.
std::string YearOrPeriodString();
std::string TimeUnitString(const simdet::TSimRecord& R);
std::string BotJobForYearDesc(const simdet::TSimRecord& R, int Period);
std::string SimForYearDesc(const simdet::TSimRecord& R, int SimType, int Period, bool Capital, bool WithSimType);

// The rational expectations' files the user keeps in the sim folder: the
// ITER file a sim type starts from, and the map of the variables whose
// iterations are recorded.
std::string ITERUserFileName(int SimType);
std::string IterVariablesUserFileName();

// Decides whether sims run through a batch file, from the model program's
// versions (engine.UseBatForSim, and the state's "not a winconsole EXE"
// check box).
void UpdateUseBatForSim(const kestypes::TKXVersionInfo& V);

}  // namespace runeng
