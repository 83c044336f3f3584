// Text data files: one or more arrays as plain text, each opened by a "how
// much data" line (sizes, kind, header name, closed by ";") followed by its
// values. ReadKesTextFile reads a whole file into an in-memory Header Array
// file; the text export of the header layer writes the same form.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/data/hardata.h"

namespace rdkestxt {

enum TParmType { Intgr, KeyWord, Quote, Invalid };
struct TParmRec {
  TParmType ParmType = Invalid;
  std::string ParmString;
  std::int32_t ParmNo = 0;
};
inline constexpr int MaxParm = 50;
using TParms = std::array<TParmRec, MaxParm + 1>;  // 1..50

// The automatic header counter lives for the program's run; tests reset it.
struct TRdKesState {
  std::int32_t AutoHeadNo = 0;
  void Reset() { AutoHeadNo = 0; }
};
inline TRdKesState rdkes_state;

bool ReadKesTextFile(const std::string& FileName, std::unique_ptr<kxhar::THarData>& HarData, std::int32_t& LinesRead,
                     bool SortHeads, std::string& Emes);
void TrimComment(std::string& S, std::int32_t& NQuotes);
bool GetParms(std::string& Line, TParms& Parms, std::int32_t& NParms, std::string& Emes);
bool Str2Int(const std::string& S, std::int32_t& V, std::string& Emes);
bool Str2Real(const std::string& S, double& V, std::string& Emes);
bool GetRealsfromPChar(const std::string& Text, std::vector<double>& Buf, std::int32_t& N, std::string& Emes);

}  // namespace rdkestxt
