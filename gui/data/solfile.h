// Sets, variable sizes and closure from a Solution file (or the sets of the
// translator's auxiliary table file), into the model information record.
#pragma once

#include <string>

#include "gui/data/hardata.h"
#include "gui/data/solinfo.h"

namespace solfile {

bool IsFileAHeaderArrayFile(const std::string& FileName);
bool GetSetDataVarSizesAndClosureInfoFromHAFile(const std::string& FileName, bool WithClosure,
                                                solinfo::TSolInfoRec& R, std::string& Emes);
bool GetSetSubsetDataFromPHarData(const kxhar::THarData& HD, const std::string& Ext, std::int32_t MaxSets,
                                  solinfo::TSolInfoRec& R, std::string& Emes);
bool AddVariableSizesFromPHarDataFileToSolInfo(const kxhar::THarData& HD, solinfo::TSolInfoRec& R,
                                               std::string& Emes);
bool AddClosureInfoFromPHarDataFileToSolInfo(const kxhar::THarData& HD, solinfo::TSolInfoRec& R, std::string& Emes);

}  // namespace solfile
