// Batch mode of the main window: the command line read by StartBatchRun,
// the blocks of the batch jobs log, and the end of every batch run
// (CloseBatchRun, the body of the window's CloseInBatchMode).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dravol {

struct BatchState {
  // The parameters after the program's name, as given.
  std::vector<std::string> CommandLine;
  // The run form's request, kept for the run engine and for tests.
  struct RunRequest {
    bool Requested = false;
    std::array<bool, 3> SimTypes{};  // Base, Rerun, Policy
    bool DoSims = false;
    std::int32_t FirstPeriod = 0, LastPeriod = 0;
    bool DoSSJobs = false;
    std::int32_t NumPeriods = 0;
  } Run;
  bool Closing = false;  // CloseBatchRun has run (a batch run ends once)
  bool Closed = false;   // the window was told to close
  std::string SavedBatchJobFile;
  std::string LogWriteError;  // why a block of the batch jobs log was not written (the first failure)
  // The start block of the batch jobs log, while the run form loads its sim
  // details: a load that ends the run writes it first, so that the blocks
  // stay in order.
  std::function<std::vector<std::string>()> PendingStartBlock;
  // True while sim details asked for on the command line are not loaded: a
  // run that ends with an error then saves no "batchjob" sim details, which
  // would only copy what was there before.
  bool LoadFailed = false;
  // True while the run has changed nothing of the simulation: a run refused
  // before it changed anything (an analysis or a conversion refused), or one
  // that changes nothing (a check of where to start), saves no "batchjob" sim
  // details, which would only copy what was there before, into a folder that
  // may be another job's.
  bool ChangesNothing = false;
  // Set when the run is refused because the job last run with the keep
  // folder is another folder's: the close-down then leaves the options file
  // and the current state as it found them, which name that job (the
  // simulation this run holds may be the defaults, its folder gone).
  bool KeepStateAsFound = false;
};
inline BatchState batch;
void ResetBatchState();

// Reads the command line (batch.CommandLine) and carries out its one
// request; every path ends the run through Form().CloseInBatchMode, at once
// or when the request (load, save, big job) is done.
void StartBatchRun();

// The body of CloseInBatchMode: the end block of the batch jobs log, the
// sim details saved as the first free "batchjob<N>.ds1", then Exit1Click.
void CloseBatchRun(bool HasBeenError, std::string ErrorMessage);

// "batchjob" + N + ".ds1" in Dir for the smallest N of 1 to 5000 that is
// free; empty when none is.
std::string FreeBatchJobName(const std::string& Dir);

void CreateBatchJobsLogFileIfNecessary();
// Appends a block of lines (CR LF) to the batch jobs log when it exists.
bool AppendToBatchJobsLog(const std::vector<std::string>& Lines);

// True while a started batch run waits on nothing: not ending, no big job
// running and the job timer off. The program ends such a run with
// kBatchRunStalled, so that a batch run never waits for ever.
bool BatchRunIdle();
inline constexpr const char* kBatchRunStalled = "The batch run stopped without finishing its job.";


// Starts the big job of the run form (batch.Run); the run engine ends the
// run when the whole job ends. A job that cannot start ends the run with an
// error at once.
void StartBatchBigJob();

}  // namespace dravol
