// The varying parameter files of a sensitivity analysis and the varied
// values recorded for its report.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "gui/data/solinfo.h"
#include "gui/state/ssastate.h"

namespace ssa {

// The fields of a "sensanal.dat" line.
struct TParamLineFields {
  std::string FileType, Header, LogicalFile, Kind, Elements;
  std::int32_t Quantity = -1;
};
bool ProcessOneParamLine(const std::string& Line, TParamLineFields& F);

bool VaryingParamFiles(const std::string& WorkDir, std::int32_t& Count, std::string& ErrMsg);
bool VaryingParamHeaders(const std::string& Logical, const std::string& Type, const std::string& WorkDir,
                         std::int32_t& Count);
bool ParamFileInfo(std::int32_t I, const std::string& WorkDir, std::string& Type, std::string& Logical,
                   std::string& File, std::string& ErrMsg);
// "ssainfo.txt" and "stashon.sti" in the work folder.
bool WriteParamSSAInfo(const std::string& WorkDir, std::int32_t Line7, std::int32_t KXVer, std::string& ErrMsg);
std::string rtl_ChangeExt(const std::string& Name, const std::string& Ext);
// The file SSA sim N reads for a varying logical file (the ".dat" text form
// for a text file); empty, after an error box, for a name that does not vary.
std::string VaryingParamFileForSSARunOf(const std::string& Logical, std::int32_t N);
void ClearSSASimDirs();
bool WriteParamBat(const std::string& WorkDir, const std::string& Type, const std::string& Logical, std::int32_t N,
                   const solinfo::TSolInfoRec& SolInfo, const std::string& OrigSolFile, std::string& Msg);
bool FindNameAndArgsFromLineOfSensAnalFile(const std::string& Line, std::string& Name, int& M,
                                           std::array<std::int64_t, 8>& Pos);

}  // namespace ssa
