// Model information from the translator's auxiliary table file (".axt", or
// ".fvt" beside the interpreting solver's file): coefficients, counts of read
// and model statements, version numbers, logical files, and the suitability
// check of a chosen model.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/data/hardata.h"
#include "gui/data/solinfo.h"

namespace auxinfo {

bool AddPHarDataCoeffInfoToSolInfo(bool FromFile, const std::string& FileName, bool AsCoefficients,
                                   const kxhar::THarData* HD, std::int32_t N, bool IgnoreCase,
                                   solinfo::TSolInfoRec& R, std::string& Emes);
bool GetNumCSHAFile(const std::string& FileName, std::int32_t& N, std::string& Emes);
bool GetNumRDHAFile(const std::string& FileName, std::int32_t& N, std::string& Emes);
bool GetNumIGHAFile(const std::string& FileName, std::int32_t& N, std::string& Emes);
bool GetKXverPrverFromHAFile(const std::string& FileName, std::int32_t& KXVER, std::int32_t& PRVER,
                             std::string& Emes);
bool ReadFileInfoFromAXTFVTFile(const std::string& FileName, std::vector<std::string>& Lines,
                                std::vector<std::string>& LogicalNames, std::vector<std::string>& Kinds,
                                std::vector<std::string>& Labels, std::string& Emes);

struct TModelCheck {
  bool UpdatesData = false, ReadsFromTerminal = false, LastFLUSIsY = false, HasFixedFileName = false,
       ThirdPGACIsY = false;
  std::int32_t PGCN8 = 0, PGCN12 = 0;
  std::string FixedLogicalName, FixedActualName;
};
bool CheckModelAXTFVTForOpaleonDravolin(const std::string& FileName, TModelCheck& C, std::string& Emes);

}  // namespace auxinfo
