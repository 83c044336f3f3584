// Unit `commonfunc`: string, ANSI and byte helpers.
//
// Strings are UTF-8; positions are 1-based. Widths (PADR, PADL,
// TruncateStr, StrBetween) count characters (code points). "ANSI" is the
// system's 8-bit code page, which is UTF-8 on Linux: ANSI bytes that are not
// valid UTF-8 read as Windows-1252.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gui/support/general.h"
#include "platform/rtl/encoding.h"

namespace commonfunc {

// Case conversion: with ASCIIOnly only a-z / A-Z change, otherwise the
// conversion covers all scripts.
std::string StrUpper(std::string_view S, bool ASCIIOnly = false);
std::string StrLower(std::string_view S, bool ASCIIOnly = false);
bool StrSame(std::string_view S1, std::string_view S2);
// Equal ignoring case (locale-aware).
bool TextSame(std::string_view S1, std::string_view S2);
std::string QuotedString(std::string_view S, char Quote);

// Flags of ExtractBetween.
inline constexpr int kKeepStartMarker = 1;
inline constexpr int kKeepEndMarker = 2;
inline constexpr int kCaseSensitive = 4;
// The text between the first StartMarker and the next EndMarker after it
// ("" when either is missing). An empty start marker means the beginning, an
// empty end marker the end. Without flag 4 only A-Z are folded for the search.
std::string ExtractBetween(std::string_view S, std::string_view StartMarker, std::string_view EndMarker, int Flags);
// Characters First..Last (1-based, inclusive); First < 1 counts as 1, Last < 1
// as the length.
std::string StrBetween(std::string_view S, std::int64_t First, std::int64_t Last);

// Cut types: 2 keeps the first characters, 1 the last, others keep S whole.
std::string TruncateStr(std::string_view S, std::int64_t Length, int CutType);
std::string PADR(std::string_view S, std::int64_t Length, char Pad, int CutType);
std::string PADL(std::string_view S, std::int64_t Length, char Pad, int CutType);

// Where: 0 both ends, 1 start, 2 end.
std::string TrimChars(std::string_view S, std::string_view Set, int Where);
std::string TrimCRLFWS(std::string_view S, int Where);
// Characters from Start on that are not in Set (membership by upper case).
std::string RemoveChars(std::string_view S, std::string_view Set, std::int64_t Start = 1);
std::string ReplaceChars(std::string_view S, std::string_view Set, char Replacement, std::int64_t Start = 1);
// The same on a character array with a 0-based start.
std::vector<char> ReplaceChars(const std::vector<char>& A, std::string_view Set, char Replacement,
                               std::int64_t Start);
std::string RemoveDoubleChars(std::string_view S, std::string_view Set, std::int64_t Start = 1,
                              std::int64_t Count = -1);

// First index from Start on (below 0 counts as 0) equal to S (StrSame with
// CaseSensitive, else TextSame); -1 when none.
std::int64_t IndexInArray(std::string_view S, const std::vector<std::string>& Items, bool CaseSensitive,
                          std::int64_t Start);
// The character search; a Start outside the 32-bit range raises ERangeError.
std::int64_t IndexInArray(char Ch, std::string_view Items, bool CaseSensitive, std::int64_t Start);

general::TNameVal SplitParam(general::TNameVal& Pair, std::string_view Text, char Sep,
                             std::string_view NamePrefixChars, bool TrimName, bool TrimValue);

// ANSI and bytes.
std::string AnsiBytesToStr(const rtl::TBytes& Bytes);
// Padded on the right to PadLen (when positive and longer), then cut to
// MaxLen (when positive and shorter). Counts bytes.
std::string BytesStrPad(std::string_view S, std::int64_t MaxLen, std::int64_t PadLen, char Pad);
rtl::TBytes StrToAnsiBytes(std::string_view S, std::int64_t MaxLen, std::int64_t PadLen, char Pad);
// The character with the same code (0 to 255).
char32_t AnsiCharToChar(std::uint8_t C);
// The byte of the same code when below 256, else Replacement.
std::uint8_t CharToAnsiChar(char32_t C, std::uint8_t Replacement);
// S whole when at least Length characters, else padded to Length (on the
// left with Left), as ANSI bytes.
std::string StrToAnsiStr(std::string_view S, std::int64_t Length, char Pad, bool Left);
// Copies S into a fixed 8-bit buffer: each character through CharToAnsiChar
// with Fill as replacement, a zero byte after them when there is room; an
// empty S fills the whole buffer with Fill.
void EmbStrToAnsiStr(std::string_view S, char* Buffer, std::int64_t Size, char Fill);
// A string whose storage holds ANSI bytes (zero-terminated) becomes the text
// those bytes spell.
void EmbAnsiStrToStr(std::string& S);
// The size of S in UTF-16 bytes (twice its UTF-16 length).
std::int64_t StrByteLen(std::string_view S);
rtl::TBytes BytesAscUC(const rtl::TBytes& Bytes);
const char* PRawByteStr(const std::string& S);
std::size_t RawByteStrLen(const char* P);

}  // namespace commonfunc
