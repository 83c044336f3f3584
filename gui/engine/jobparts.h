// What a job part runs: its program, folder and stored-input file, the
// log, report, success and main-log files its slot records, the header of
// the main log, the Command file of a Rerun or Policy sim joined from its
// top part and the BOT file, and the command that starts it (an argument
// vector; or the command processor with a batch file for sims that need
// one).
#pragma once

#include <string>

#include "gui/engine/jobmodel.h"
#include "gui/forms/twtask.h"

namespace runeng {

// The outcome of preparing a part: started well, a start failure of the
// part, or a failure that stops the whole big job.
enum class TPartPrep { Ok, StartFailure, StopBigJob };

// Fills Slot's part files (PartLogFile, PartReportFile, PartSuccessFile,
// MainLogFile, PartCompletesYearOrBotJob, RunningExeName) and Cmd (Command,
// Arguments, Parameters, WorkDir) for the part named by Slot's SimType,
// YearNo, JobName, JobPart and WorkingDir, doing what must happen just
// before it starts.
TPartPrep SetUpJobPart(TOneDosJob& Slot, twtask::TCmdRec& Cmd, std::string& ErrMsg);

// " -sti " + stored input (quoted when needed) + " -log " or " -lon " + the
// log word, as logs and messages show a part's command line.
std::string PartParameters(const std::string& StiFile, const std::string& LogWord);

}  // namespace runeng
