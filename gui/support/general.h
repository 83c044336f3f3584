// Unit `general`: the system result record and the name=value pair.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

}  // namespace general
