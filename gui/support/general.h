// Unit `general`: the system result record and the name=value pair.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace general {

// The result record of the system layer, of block-wise file I/O and of
// program starts: an error code (errno, a program's exit code, or the I/O
// codes 100 read, 101 write, 102 open or create) and its message. No data.
// No invariant is enforced: an OK record may carry a code (the exit code of
// a program that ended) and a failed one may carry code 0.
struct TSysResult {
  bool OK = false;
  std::int64_t Code = 0;
  std::string Msg;

  // OK := AOK, Code := 0, Msg empty.
  void Clear(bool AOK);
  // OK := AOK only.
  TSysResult SetResult(bool AOK);
  TSysResult SetResult(const TSysResult& ANewResult);
  // Stores the three values unchanged.
  TSysResult SetResult(bool AOK, std::int64_t ACode, const std::string& AMsg);
  // Folds in a further outcome: OK only stays true when AOK is; the first
  // non-zero code wins; a non-empty message is appended after CR LF.
  TSysResult AddResult(bool AOK, std::int64_t ACode, const std::string& AMsg);
  // OK; AEmes receives Msg when not OK, else "".
  bool IsOK(std::string& AEmes) const;
  bool IsNotOK(std::string& AEmes) const;
  bool Failed() const noexcept { return !OK; }
};

// Codes of block-wise file I/O.
inline constexpr std::int64_t kIoReadError = 100;
inline constexpr std::int64_t kIoWriteError = 101;
inline constexpr std::int64_t kIoOpenError = 102;

// A name and its value, split from "name<sep>value" texts (command-line
// parameters, settings lines).
struct TNameVal {
  std::string Name;
  std::string Value;

  void Create(const std::string& AName, const std::string& AValue) {
    Name = AName;
    Value = AValue;
  }
  static TNameVal New(const std::string& AName, const std::string& AValue) { return {AName, AValue}; }
  void SetName(const std::string& AName) { Name = AName; }
  void SetValue(const std::string& AValue) { Value = AValue; }

  // Splits AParam at its first ASep: the text before is the name, the rest
  // the value (a text without ASep is all name). With ATrimName/ATrimValue
  // the parts lose the characters of codes 0 to 32 at both ends. When the
  // name begins with one of the characters of ARemNamePfx, that one character
  // is removed (and the name trimmed again when asked). Returns a copy.
  TNameVal Extract(std::string_view AParam, char ASep, std::string_view ARemNamePfx, bool ATrimName,
                   bool ATrimValue);
};

// ---- Characters and numbers -------------------------------------------------------

// Character sets: arrays of characters, in the order given.
inline const std::string DigitChars = "0123456789";
inline const std::string UpperChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline const std::string DigitUpperChars = DigitChars + UpperChars;
inline const std::string LowerChars = "abcdefghijklmnopqrstuvwxyz";
inline const std::string DigitLowerChars = DigitChars + LowerChars;
inline const std::string LetterChars = UpperChars + LowerChars;
inline const std::string AlphaNumChars = DigitChars + LetterChars;
std::string CharRange(char A, char B);
inline const std::string PrintableChars = CharRange('!', '~');
inline const std::string PrintableBlankChars = " " + PrintableChars;
inline const std::string SignedDigitChars = DigitChars + "+-";
inline const std::string DecimalDigitChars = DigitChars + ".";
inline const std::string NumberStartChars = SignedDigitChars + ".";
inline const std::string RealNumberChars = NumberStartChars + "Ee";
// Folder names: the set of the original plus "/", the folder separator of
// the Linux port.
inline const std::string PathNameChars = AlphaNumChars + " _-:.\\~/";
inline const std::string UpperNameBlankChars = DigitUpperChars + " ";
inline const std::string HeaderNameChars = DigitUpperChars + "_@ ";
inline const std::string NameAtChars = AlphaNumChars + "_@";
inline const std::string IdentChars = AlphaNumChars + "_";

// The message text the Header Array routines fill when they fail.
inline std::string HarErrorMsg;

// True when Ch is one of Chars.
inline bool CharInSet(char Ch, std::string_view Chars) { return Chars.find(Ch) != std::string_view::npos; }

// Val(S, Value, Code): Code 1 (Value unchanged) when S is empty or does not
// begin with one of NumberStartChars; otherwise the conversion of the type's
// family on the whole of S: Code 0 when all of S is a number, else the
// 1-based position of the first character that is not part of one.
// Integers: sign, decimal digits, or hexadecimal after "0x", "0X" or "$".
// 8- and 16-bit values keep the low bits of a 32-bit conversion; 32-bit
// unsigned values raise ERangeError outside 0 .. 4294967295; 32- and 64-bit
// overflow is a conversion error. Reals: sign, digits with ".", exponent.
void Val(std::string_view S, std::int8_t& Value, int& Code);
void Val(std::string_view S, std::uint8_t& Value, int& Code);
void Val(std::string_view S, std::int16_t& Value, int& Code);
void Val(std::string_view S, std::uint16_t& Value, int& Code);
void Val(std::string_view S, std::int32_t& Value, int& Code);
void Val(std::string_view S, std::uint32_t& Value, int& Code);
void Val(std::string_view S, std::int64_t& Value, int& Code);
void Val(std::string_view S, std::uint64_t& Value, int& Code);
void Val(std::string_view S, float& Value, int& Code);
void Val(std::string_view S, double& Value, int& Code);

bool IsInt(std::string_view S, std::int32_t& Value);
// S (a fixed or exponent number text) without the zeros after its decimal
// point; zeros of an exponent stay.
std::string RemoveTrailingZero(std::string_view S);
// Characters of codes 0 to 32 removed at both ends.
std::string Trim(std::string_view S);
// Display text of a real: about eleven significant digits in fixed notation
// for 0.01 <= |X| <= 1e8, the 23-character exponent form otherwise.
std::string NumRep(double X);
// Display text of a byte count: "12 bytes", "1.5KB", "1MB", "5GB".
std::string DigitalSizeString(std::int64_t N);
// True when the program runs under a debugger.
bool InIDE();

}  // namespace general
