// Conversions between text data files and Header Array files, and the
// renumbering of headers by their place (0001, 0002, ...).
#pragma once

#include <cstdint>
#include <string>

#include "gui/data/hardata.h"

namespace txthar {

bool RenumberHeaders(kxhar::THarData* HarData, std::string& Emes);
bool TXTtoHAR(const std::string& TextFileName, const std::string& HarFileName, const std::string& ProgName,
              bool Renumber, std::int32_t& NHeaders, std::string& Emes);
bool HARtoTXT(const std::string& HarFileName, const std::string& TextFileName, bool Renumber, bool SortHeads,
              std::int32_t& NHeaders, std::string& Emes);

}  // namespace txthar
