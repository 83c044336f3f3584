// Single headers fetched as plain 1-based vectors, for the readers of model
// and solution files: a one-column real or integer header, a list of strings
// or of single characters, with checks of type and size and messages naming
// the header. A header comes from a file on disk (FromFile; the in-memory file
// must be nil) or from an in-memory file already read (the file name must
// then be "?").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/data/hardata.h"

namespace harhelp {

using kxhar::PKXHeader;
using kxhar::THarData;
using kxhar::TKXHeader;

enum TVecKind { vkReals = 0, vkIntegers = 1, vkStrings = 2, vkChars = 3 };

// One vector of any kind; the member of the kind asked for is filled, 1-based
// (entry 0 unused).
struct THarVector {
  std::vector<double> Reals;
  std::vector<std::int32_t> Ints;
  std::vector<std::string> Strings;
  std::vector<char> Chars;
  void Clear() { *this = THarVector{}; }
};

bool CheckHeadType(const std::string& HeadName, const std::string& FoundType, const std::string& ExpectedType,
                   std::string& Emes);
bool ExpectSiz(std::int64_t Expected, std::int64_t Found, const std::string& What, const std::string& HeadName,
               std::string& Emes);
bool GetTypedHeaderFromHarFile(const std::string& fName, const std::string& Head, const std::string& HedType,
                               PKXHeader& HeadRec, std::string& Emes);
// HeadRec points at the header; Owned holds it when it was read from a file.
bool LocateTypedHeader(const std::string& fName, const THarData* HarData, const std::string& SeekHead, bool FromFile,
                       const std::string& HedType, const TKXHeader*& HeadRec, PKXHeader& Owned, std::string& Emes);
bool GetHarVectorMaybeAllocate(const std::string& fName, const THarData* HarData, const std::string& SeekHead,
                               bool FromFile, bool CheckSizes, bool CheckStrLen, int Kind, THarVector& P,
                               std::int64_t& N, std::int64_t& StrLen, std::string& Emes);
bool FindDimsVecReal(const std::string& fName, const THarData* HarData, const std::string& Head, bool FromFile,
                     bool CheckSizes, std::int64_t& NRow, std::int64_t& NCol, std::string& Emes);
bool FindDimsVecInt(const std::string& fName, const THarData* HarData, const std::string& Head, bool FromFile,
                    bool CheckSizes, std::int64_t& NRow, std::int64_t& NCol, std::string& Emes);
bool GetLenIntVecAtHead(const std::string& fName, const THarData* HarData, const std::string& Head, bool FromFile,
                        std::int64_t& N, std::string& Emes);

// Shorthands.
// Sizes checked against N (and, for strings, StrLen), or N alone.
bool GetHarVectorCheck(const std::string& fName, const THarData* HarData, const std::string& SeekHead, bool FromFile,
                       int Kind, THarVector& P, std::int64_t N, std::int64_t StrLen, std::string& Emes);
bool GetHarVectorCheckNRow(const std::string& fName, const THarData* HarData, const std::string& SeekHead,
                           bool FromFile, int Kind, THarVector& P, std::int64_t N, std::string& Emes);
bool GetIntegerVectorHACheckSize(const std::string& fName, const std::string& Head, std::vector<std::int32_t>& P,
                                 std::int64_t N, std::string& Emes);
bool GetCharacterVectorPHarDataCheckSizes(const THarData& HD, const std::string& Head, std::vector<std::string>& P,
                                          std::int64_t N, std::int64_t StrLen, std::string& Emes);
bool GetCharacterVectorHACheckSizes(const std::string& fName, const std::string& Head, std::vector<std::string>& P,
                                    std::int64_t N, std::int64_t StrLen, std::string& Emes);
bool GetCharacterVectorHACheckNString(const std::string& fName, const std::string& Head, std::vector<std::string>& P,
                                      std::int64_t N, std::string& Emes);
bool GetIntegerVectorHAFindSize(const std::string& fName, const std::string& Head, std::vector<std::int32_t>& P,
                                std::int64_t& N, std::string& Emes);
bool GetIntegerVectorPHarDataFindSize(const THarData& HD, const std::string& Head, std::vector<std::int32_t>& P,
                                      std::int64_t& N, std::string& Emes);
bool GetIntegerVectorPHarDataCheckSize(const THarData& HD, const std::string& Head, std::vector<std::int32_t>& P,
                                       std::int64_t N, std::string& Emes);
bool GetRealVectorHAFindSize(const std::string& fName, const std::string& Head, std::vector<double>& P,
                             std::int64_t& N, std::string& Emes);
bool GetCharacterVectorHAFindSizes(const std::string& fName, const std::string& Head, std::vector<std::string>& P,
                                   std::int64_t& N, std::int64_t& StrLen, std::string& Emes);
bool GetCharacterVectorPHarDataCheckNString(const THarData& HD, const std::string& Head, std::vector<std::string>& P,
                                            std::int64_t N, std::string& Emes);
bool GetLenIntVecHA(const std::string& fName, const std::string& Head, std::int64_t& N, std::string& Emes);

bool AllDigits(const std::string& Text);
bool HeadInHedList(const std::string& Head, const std::vector<std::string>& List);

}  // namespace harhelp
