// Every file name of a simulation, built from the simulation record: stems,
// the names of one sim, the closure and shocks files of a period, the names of
// the spreadsheet jobs and the file of a user file for a period. Names are
// built whenever they are needed; nothing caches them.
//
// The case rules lower only the file-name part of a name the program builds,
// never its folder. Skip is the "Base is not rerun with the policy closures"
// switch.
#pragma once

#include <string>
#include <vector>

#include "gui/state/datafiles.h"
#include "gui/state/simrec.h"

namespace simdet {

std::string JoinSelectedBaseNames(const TRange<std::string, 1, 3>& Names, const TDravolinFileNames& Opts,
                                  const std::array<bool, 3>& Selected, bool SkipRerun);
std::string LongFilePattern2(const TSimRecord& R, int Period, int SimType, int UserFile, bool Skip);
std::string LongFilePattern(const TSimRecord& R, int Period, int SimType, bool Skip);
// The stem of a sim: the long pattern with long names, else FilePattern.
std::string SimStem(const TSimRecord& R, int Period, int SimType, bool Skip);
std::string OneSimFileRoot(const TSimRecord& R, int Period, int SimType);

std::string GetSolutionFileName(const TSimRecord& R, int Period, int SimType, bool Skip);
std::string GetSolutionFileNameInSpecDir(const TSimRecord& R, int Period, int SimType, const std::string& Dir);
// The names of a sim's log, top part, BOT and policy-shocks files and its
// job's logs lie in AnalysisFolder when a part of a sensitivity analysis
// asks for them (its record's run folder, runeng::TPartRun), so that the
// analysis's sims of one period never share them; empty (no analysis) they
// lie in the working folder, and the sim's own log in JobDir. The caller
// says which: nothing here reads whether an analysis runs.
std::string GetLogFileName(const TSimRecord& R, int Period, int SimType, bool Skip,
                           const std::string& AnalysisFolder = "");
std::string GetSimCMFFileName(const TSimRecord& R, int Period, int SimType, bool Skip);
std::string GetSimTopFileName(const TSimRecord& R, int Period, int SimType, bool Skip,
                              const std::string& AnalysisFolder = "");
std::string GetSimTempLogFileName(const TSimRecord& R, int Period, int SimType, bool Skip, const std::string& JobDir,
                                  const std::string& AnalysisFolder = "");
std::string GetSimTempRptFileName(const TSimRecord& R, int Period, int SimType, bool Skip, const std::string& JobDir,
                                  const std::string& AnalysisFolder = "");
std::string GetBotFileName(const TSimRecord& R, int Period, bool Skip, const std::string& AnalysisFolder = "");
std::string GetBotJobLogFileName(const TSimRecord& R, int Period, bool Skip, const std::string& AnalysisFolder = "");
std::string GetSolFileForPolicyShocksName(const TSimRecord& R, int Period, bool Skip,
                                          const std::string& AnalysisFolder = "");
std::string GetUpdatedFileName(const TSimRecord& R, int Period, int SimType, int UserFile, bool Skip);

// The closure and shocks files of a period (CellFileName), names from the
// working folder; found on disk by CMFBitFullFileName (simrec.h).
std::string ClosureFile(const TSimRecord& R, int Period, int SimType);
std::string ShockFile(const TSimRecord& R, int Period, int SimType);
std::string ExtraShockFile(const TSimRecord& R, int Period, bool UseCommon);

std::string GetTotvexSpreonFileName(const TSimRecord& R, const std::string& JobKind, const std::string& ResultKind,
                                    bool Skip, int SimType, int FirstPeriod, int Start, int End);
std::string GetCumsolDevsolRSLFileName(const TSimRecord& R, const std::string& JobKind, bool Skip, int SimType,
                                       int FirstPeriod, int Start, int End);
std::string GetSEQFileName(const TSimRecord& R, bool Differences, bool Skip, int SimType, int FirstPeriod, int Start,
                           int End);
std::string GetSSJobMainLogFileName(const TSimRecord& R, bool Skip, int SimType, int FirstPeriod, int Start, int End);

// What GetUserFileName2 used besides the name.
struct TUserFileUsed {
  int FileNo = 0;
  int SimType = 0;
  int DataYear = 0;
  int Period = 0;
};
std::string GetUserFileName2(const TSimRecord& R, int Period, int SimType, int UserFile, bool ListFlag,
                             const TFirstPeriodFiles& FirstPeriodList, bool Skip, int FirstPolicyPeriod,
                             TUserFileUsed& Used);
std::string GetUserFileName(const TSimRecord& R, int Period, int SimType, int UserFile, bool ListFlag,
                            const TFirstPeriodFiles& FirstPeriodList, bool Skip, int FirstPolicyPeriod);

}  // namespace simdet
