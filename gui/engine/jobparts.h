// What a job part runs: its program, folder and stored-input file, the
// log, report, success and main-log files its slot records, the header of
// the main log, the Command file of a Rerun or Policy sim joined from its
// top part and the BOT file, and the command that starts it (an argument
// vector; or the command processor with a batch file for sims that need
// one).
//
// A part is prepared from one record, TPartRun: its row of the job table
// and the run's state it reads, taken once (PartRunOf). Each of its files is
// named once, from that record (PartFiles): the preparation, the writers of
// its stored input (gui/engine/jobfiles.cpp) and the start all take the
// names from there.
#pragma once

#include <string>
#include <vector>

#include "gui/engine/jobmodel.h"
#include "gui/forms/twtask.h"
#include "gui/state/jobtable.h"

namespace runeng {

struct TDataFileArgs;

// The outcome of preparing a part: started well, a start failure of the
// part, or a failure that stops the whole big job.
enum class TPartPrep { Ok, StartFailure, StopBigJob };

// A part as it is prepared: its row and what of the run's state its
// preparation reads.
struct TPartRun {
  const JobPartRow* Row = nullptr;  // nullptr for a part the table does not have
  int SimType = 0, YearNo = 0;
  std::string WorkingDir;
  const simdet::TSimRecord* Sim = nullptr;
  const TBigJobDetails* Details = nullptr;
  std::string TempFolder, ProgramFolder;
  // In a sensitivity analysis its sims' files go in its run folder.
  bool InSSA = false;
  std::string SSARunFolder;
  // The folder the name helpers (gui/sim/simnames.h) put the sim's log,
  // top part, BOT, policy-shocks and job files in: the run folder in an
  // analysis, else none (the working folder).
  std::string AnalysisFolder() const { return InSSA ? SSARunFolder : std::string(); }
  bool NoBaseRerun = false;  // the Base is not rerun with the policy closures
  bool UseSolFilesForShocks = false;
  bool AbbreviatedSSJobs = false;
  bool VisibleLogFiles = false;
  int PolStartYearNo = 1;
  // What the spreadsheet jobs' stored inputs ask of their programs, and the
  // results map the csv job reads.
  bool AccumulateSubtotals = false, ArithmeticNotFatal = false, MakeYonYDiff = false;
  std::string ResultsMapFile;
  // The model's file, the program that runs it and its release.
  std::string ModelFile, SimProgram;
  kestypes::TKXVersionInfo ModelVersion;
  // A spreadsheet part's periods: those it makes its output over, and the
  // sim type whose range names its job's main log (its own when it has
  // periods to do, else the Policy's).
  int First = 0, Last = 0, LogType = 3;
};

// The record of a part in the run as it stands: the one place where the
// program's state is read for a part.
TPartRun PartRunOf(const std::string& Job, const std::string& Part, int SimType, int YearNo,
                   const std::string& WorkingDir = "");
// The part Slot names (SimType, YearNo, JobName, JobPart, WorkingDir).
TPartRun PartRunOf(const TOneDosJob& Slot);

// A part's files, each named once from its record.
struct TPartFiles {
  std::string Folder;   // where its program runs
  std::string Sti;      // its stored input
  std::string Log, Report, Success, MainLog;
  bool CompletesYearOrBotJob = false;
};
TPartFiles PartFiles(const TPartRun& Run);

// Every output the part in Slot was to make, full names: its one success
// file, and for a period's sim outside an analysis also each updated data
// file, and the Display file and each data file it may write (the shares,
// the summary) that its log says it opened. A part is done only once each
// is a file.
std::vector<std::string> PartOutputs(const TOneDosJob& Slot);

// Fills Slot's part files (PartLogFile, PartReportFile, PartSuccessFile,
// MainLogFile, PartCompletesYearOrBotJob, RunningExeName) and Cmd (Command,
// Arguments, Parameters, WorkDir) for the part Run names, doing what must
// happen just before it starts.
TPartPrep SetUpJobPart(const TPartRun& Run, TOneDosJob& Slot, twtask::TCmdRec& Cmd, std::string& ErrMsg);
// The same for the part named by Slot in the run as it stands.
TPartPrep SetUpJobPart(TOneDosJob& Slot, twtask::TCmdRec& Cmd, std::string& ErrMsg);

// Writes the files the part reads before it starts, as its row says
// (JobPartRow::input): a sim's Command file and stored input, a BOT part's
// files, the SLI/SOL part's, or the spreadsheet job's stored inputs, which
// the first of its parts that runs writes for all of them. The sim's
// Command file takes its release, its solution methods (from Slot) and
// whether it makes the UDC file.
bool WritePartInput(const TPartRun& Run, const TDataFileArgs& A, int Release, const TOneDosJob& Slot, bool Udc,
                    std::string& ErrMsg);

// " -sti " + stored input (quoted when needed) + " -log " (a log the user
// sees) or " -lon " + the log word, as logs and messages show a part's
// command line.
std::string PartParameters(const std::string& StiFile, const std::string& LogWord, bool VisibleLog);

}  // namespace runeng
