// Unit `kxsysutils`: string search, path delimiters and small helpers.
//
// Positions are 1-based byte positions in UTF-8 text. The path delimiter of
// the Linux port is "/", which is the default wherever a routine has a
// delimiter argument.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/classes.h"

namespace kxsysutils {

// Path trimmed (codes 0 to 32); an empty result stays empty; otherwise every
// trailing Delim is removed and exactly one appended.
std::string IncludeTrailingPathDelimiter(std::string_view Path, char Delim = '/');
// Path without all its trailing copies of Delim (not trimmed).
std::string ExcludeTrailingPathDelimiter(std::string_view Path, char Delim = '/');
// Path without all its leading copies of Delim.
std::string ExcludeLeadingPathDelimiter(std::string_view Path, char Delim = '/');
std::string NoSlash(std::string_view Path);

// 1-based position of the first SubStr in S at or after Offset; 0 when none,
// when either text is empty, or when Offset < 1.
std::size_t FastPosU(std::string_view SubStr, std::string_view S, std::int64_t Offset);
std::size_t FastPosR(std::string_view SubStr, std::string_view S, std::int64_t Offset);
std::size_t FastPosW(std::u16string_view SubStr, std::u16string_view S, std::int64_t Offset);
// The same for bytes; Offsets 0 and 1 both search from the first byte.
std::size_t FastPosB(std::span<const std::uint8_t> Sub, std::span<const std::uint8_t> Bytes, std::int64_t Offset);

// Compares at most MaxLen characters of two zero-terminated texts with A-Z
// folded to lower case; the difference of the first differing codes, or 0.
int StrLICompW(const char16_t* S1, const char16_t* S2, std::size_t MaxLen);
int StrLIComp(const char* S1, const char* S2, std::size_t MaxLen);

// First index from Start on (negative counts as 0) whose element equals Ch;
// without CaseSensitive both are upper-cased first; -1 when none.
std::int64_t IndexInArray(char32_t Ch, std::u32string_view Items, bool CaseSensitive, std::int64_t Start);
std::int64_t IndexInArray(char Ch, std::string_view Items, bool CaseSensitive, std::int64_t Start);

// Undoes doubled characters of Chars within Start..Start+Count-1 (a run of
// such a character halves: two give one, three two, four two); characters
// outside the range are not part of the result.
std::string RemoveDoubleChars(std::string_view S, std::string_view Chars, std::int64_t Start = 1,
                              std::int64_t Count = -1);

// Normalises a copy request from a string list into an array; returns the
// room left in the array from ArrIndex.
std::int64_t StringsToArrayParamCheck(const rtl::TStrings* Strings, std::size_t ArrLength,
                                      std::int64_t& StartIndex, std::int64_t& ArrIndex, std::int64_t& Count,
                                      bool MayGrow);
// Copies items into a fixed-length array; returns the number copied.
std::int64_t StringsToOpenArray(const rtl::TStrings* Strings, std::span<std::string> Arr, std::int64_t StartIndex,
                                std::int64_t ArrIndex, std::int64_t Count);

// The text between enclosing double quotes, when S has both; else S.
std::string StrOmitQuotes(std::string_view S);
// S with every character that is not a letter or digit (of any script), "_",
// or (with AllowDot) ".", replaced by "_".
std::string MakeValidIdent(std::string_view S, bool AllowDot);

const std::uint8_t* BytesPtr(const std::vector<std::uint8_t>& Bytes);
// A new zero-filled block of Size bytes.
void GetMemEx(std::vector<std::uint8_t>& P, std::size_t Size);
// nil for the empty string, else its characters (zero-terminated).
const char* PCharNil(const std::string& S);
// True for the same address; false when either is nil; else byte equality.
bool CompareMem(const void* P1, const void* P2, std::size_t Length);

}  // namespace kxsysutils
