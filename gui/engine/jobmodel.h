// The run engine's job model: the predicates over the slots of the running
// big job (the records of the big job, its slots and the engine's shared
// values, and the words that describe periods and jobs, are
// gui/state/jobrec.h).
#pragma once

#include <cstdint>
#include <string>

#include "gui/state/jobrec.h"
#include "gui/state/programs.h"
#include "gui/state/simrec.h"
#include "gui/support/kestypes.h"

namespace runeng {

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
// Truncates towards zero into 32 bits; beyond the range, the nearest bound.
std::int32_t TruncToInt32(double X);

// The missing-report explanation and the 64-bit check, which the release
// check of a model runs too (gui/state/programs.h).
using dravol::IfNoReportFile;
using dravol::TryingToRun64BitExeUnderWin32;

}  // namespace runeng
