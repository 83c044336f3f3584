// Starting a sensitivity analysis in the run engine, the names of the files
// of each SSA sim and of the results, and the conclusion that turns the SSA
// sims' solutions into means and standard deviations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/data/solinfo.h"
#include "gui/state/simrec.h"
#include "gui/state/ssastate.h"
#include "gui/support/post_programs.h"

namespace ssa {

// The programs an analysis runs, as found in the program folder.
inline constexpr const char* kStashonProgram = "stashona";
inline constexpr const char* kRipselProgram = "ripsel2a";
static_assert(postprograms::IsPostProgram(kStashonProgram, postprograms::PostKind::Sensitivity) &&
              postprograms::IsPostProgram(kRipselProgram, postprograms::PostKind::Sensitivity));

bool CheckSSAPrograms(const std::string& ProgDir, const std::string& Kind);
void InitSSACommon(const std::string& SimDir, const std::string& TempDir, const std::string& ProgDir,
                   const std::string& InfoFile, const solinfo::TSolInfoRec& SolInfo, const std::string& OrigSolFile,
                   bool NeedMinFile, const std::string& MinFile, const std::string& AuxTableFile, std::int32_t KXVer);

bool StartSSAForDravolin(std::string& Msg);
bool InitiateBigJobDetailsAtStartOfSSA(std::string& ErrMsg);
bool FindNumResults(const std::string& SolFile, std::int32_t& Count);
bool VaryingParamFilesOrigNames(std::string& ErrMsg);
bool InitiateSSAVarParamDetails(const std::string& Folder, std::string& ErrMsg);
bool VaryingParamHeadersAllFiles(const std::string& Folder, std::int32_t& Count, std::string& ErrMsg);
std::string GetFinalSSASolutionFileName(const std::string& Folder, int Period, int SimType,
                                        const simdet::TSimRecord& R, const std::string& Kind, const std::string& Stat);
std::string GetSSASeqFileName(const std::string& Folder, int SimType, const simdet::TSimRecord& R,
                              const std::string& Kind, const std::string& Name);
bool AreSSAResultsWithSpecifiedSSAName(const std::string& Name);
bool FindNewSSAName(std::string& Name, std::string& ErrMsg);

// Runs one of the analysis's programs with its stored input in the work
// folder and waits (the window stays responsive; Cancel ends the program's
// process group). False with LaunchMsg when it cannot start or was cancelled.
bool RunSSAProgram(const std::string& Program, const std::string& StiFile, const std::string& WorkDir,
                   const std::string& LaunchMsg, std::string& ErrMsg);

// ---- Results --------------------------------------------------------------------------

double ZTDoubleToKXReal(double X, bool& Limited);
bool GetResults(const std::string& SolFile, std::int32_t R, std::vector<double>& Values, std::string& ErrMsg);
bool WriteResults(const std::string& Template, std::int32_t R, const std::vector<double>& Values,
                  const std::string& SLZFile, std::string& ErrMsg);
bool GetResultsFromSLZFile(const std::string& SLZFile, std::int32_t R, std::vector<double>& Values,
                           std::string& ErrMsg);
bool WriteValuesToResultsHeaderOnFile(const std::string& File, const std::vector<double>& Values,
                                      std::string& ErrMsg);
bool GetVCTPForResults(const std::string& SolFile, std::vector<char>& Types, std::int32_t& V,
                       std::vector<std::int32_t>& First, std::string& ErrMsg);
bool CalcCumDevResults(std::string& ErrMsg);
bool CalcMeanSDOneSimType(const std::string& Kind, int SimType, std::string& ErrMsg);
bool ConcludeSSA(std::string& ErrMsg);

}  // namespace ssa
