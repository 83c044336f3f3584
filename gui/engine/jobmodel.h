// The run engine's job model: the predicates over the slots of the running
// big job and the words that describe periods and jobs (the records of the
// big job, its slots and the engine's shared values are
// gui/state/jobrec.h); and the small engine routines the simulation details
// call (the missing-report explanation, the batch-file switch for sims, the
// 64-bit check).
#pragma once

#include <cstdint>
#include <string>

#include "gui/state/jobrec.h"
#include "gui/state/simrec.h"
#include "gui/support/kestypes.h"

namespace runeng {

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
