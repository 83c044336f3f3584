// Rational expectations in the Tolmek style: each sim type is solved over all
// its periods again and again; the model's logical files ROREXT, ITER and
// EXTRA carry the expectations from one iteration to the next. This unit
// holds the state of a running rational-expectations job, the names of the
// scheme's files, the start files of a sim type, the records of finished
// iterations (convergence ROREXT, CSV and Header Array files, the expectation
// errors of the last three iterations), the checks before and during a job
// and the convergence report after it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/data/hardata.h"
#include "gui/data/solinfo.h"
#include "gui/engine/jobmodel.h"
#include "gui/state/simrec.h"

namespace runeng {

struct TTolmekREFileNames {
  std::string ROREXT, ITER, EXTRA;
};

// The expectation errors of the last three iterations of one sim type:
// Data[slot][period index][industry], slot 1 the third-last iteration.
struct TolmekREConvergenceERORGDataOneRun {
  kxdyndim::TKXDim3<double> Data;
  std::int32_t NumIter = 0;
  std::int32_t NumYears = 0;
  std::int32_t NumInd = 0;
  bool IsAllocated = false;
};

struct TolmekREState {
  std::int32_t ROREXTFileNo = -1, ITERFileNo = -1, EXTRAFileNo = -1;
  std::string TolmekREDir;
  TTolmekREFileNames TolmekREStartFiles;
  simdet::TRange<TTolmekREFileNames, 1, 3> TolmekREFirstSimFiles;
  // "variable header" per recorded variable.
  std::vector<std::string> TolmekRESOLHeaders;
  simdet::TRange<std::vector<std::string>, 1, 3> TolmekREReportIterations;
  simdet::TRange<std::unique_ptr<kxhar::THarData>, 1, 3> TolmekREHarData;
  simdet::TRange<TolmekREConvergenceERORGDataOneRun, 1, 3> TolmekREConvergenceERORGData;
  bool CollectERORGData = true;
};
inline TolmekREState tolmekre;
void ResetTolmekREState();
// Frees the convergence data of the three sim types (a job stops or ends,
// or a new rational-expectations job starts).
void FreeTolmekREData();

// ---- Iteration numbers and file names ----------------------------------------------

// The global number of the first iteration of a sim type across the scheme.
int FirstIterationThisSimTypeFn(int SimType);
std::string GetTolmekREIterationHARFileRoot(int SimType);
std::string GetTolmekREIterationHARFileName(int SimType, int Iteration);
std::string GetTolmekREIterationROREXTFileRoot(int SimType);
std::string GetTolmekREConvergenceROREXTFileName(int SimType, int Iteration);
std::string GetTolmekREIterationCSVFileRoot(int SimType, const std::string& Kind);
std::string GetTolmekREIterFileUsedFirstSim(int FileNo, int SimType, int Iteration);
std::string TolmekREROREXTRerunStartFile(int Iteration);

// ---- Set-up and start files ----------------------------------------------------------

// Finds the logical files ITER, ROREXT and EXTRA and names the start files.
bool RESetupRorextIterExtraInfo();
// Prepares ROREXT.HAR, ITER.HAR and EXTRA.HAR for the first sim of a sim type.
bool TolmekREStartingDataFiles(int SimType);
// The updated ROREXT or ITER file from which the next iteration of a sim
// type starts; empty for another file or when the set-up fails.
std::string TolmekREStartYearInputFile(int SimType, int FileNo);
// The 1-based position of the first header named Name (case ignored).
bool FindHeaderNo(const std::string& Name, const kxhar::THarData& HarData, int& Position);
// A real header holding one value.
bool TestHed(const kxhar::TKXHeader& Header, const std::string& FileKind, std::string& Message);

// ---- Iteration records -----------------------------------------------------------------

bool TolmekREGetSOLHeaders(int Period, int SimType);
bool GetVarHeaderFromRESolHeadersString(const std::string& Entry, std::string& Header, std::string& Variable,
                                        std::string& ErrMsg);
bool SetUpTolmekREReportIterations(int SimType);
bool InitialiseTolmekREHarData(int Period, int SimType);
bool AddOneIterationToREHarData(int SimType);
bool AddOneIterationToREConvergenceERORGData(int SimType);
bool RecordOneTolmekREIteration(int SimType);

// ---- Checks and the convergence report --------------------------------------------------

// The number of iterations done, from the ITER file of the sim type's last period.
bool GetNumberIterationsFromIterFile(int SimType, int& Count);
bool CheckIterationNumbers();
// Required is "all exog" or "all endog"; a failure's message begins with a blank.
bool CheckVarStatus(const std::string& Variable, const solinfo::TSolInfoRec& SolInfo, const std::string& Required,
                    std::string& Message);
bool CheckTolmekRESim(const TOneDosJob& Slot);
// The lines of a sim type's convergence report (false with ErrMsg when its
// data do not fit the sim type's periods).
bool TolmekREConvergenceReport(int SimType, std::vector<std::string>& Lines, std::string& ErrMsg);
bool CheckTolmekREConvergence();
// The largest difference as the report writes it: one digit before the
// point, 14 after, a signed four-digit exponent, right-aligned in 23.
std::string FormatLargestDifference(double X);

}  // namespace runeng
