// The command-line parser (unit `cmdlineparams`): the program's parameters
// as an array of strings, with searches by value or by the name part of a
// name=value parameter, a cursor (`LastIndex`) moved by every search and
// every value read, and a parameter read as a character.
//
// Positions are 0-based into the parameter list (without the program name).
// AUseCase true compares exactly, false ignoring case. AAfter is the first
// position searched (below 1 means 0); ABefore bounds the search (negative or
// beyond the count: the count).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cmdlineparams {

class TCmdLineParams {
 public:
  TCmdLineParams() = default;
  ~TCmdLineParams();

  // Reads the running program's command line (from the system).
  void LoadParams();
  // The same from a given argument vector (argv[0] is the program).
  void LoadParams(const std::vector<std::string>& argv);

  std::int32_t ParamCount() const { return static_cast<std::int32_t>(FParamList.size()); }
  bool HasParam(std::int32_t AIndex) const { return AIndex >= 0 && AIndex < ParamCount(); }
  bool HasParam(const std::string& AName, bool AUseCase = false, std::int32_t AAfter = 0, std::int32_t ABefore = -1);
  bool HasParamName(const std::string& AName, bool AUseCase = false, char ADelimChar = '=', std::int32_t AAfter = 0,
                    std::int32_t ABefore = -1);
  std::int32_t IndexOfParam(const std::string& AName, bool AUseCase = false, std::int32_t AAfter = 0,
                            std::int32_t ABefore = -1);
  std::int32_t IndexOfParamName(const std::string& AName, bool AUseCase = false, char ADelimChar = '=',
                                std::int32_t AAfter = 0, std::int32_t ABefore = -1);
  std::string ValueAfterParam(const std::string& AName, const std::string& ADef, bool AUseCase = false,
                              std::int32_t AAfter = 0, std::int32_t ABefore = -1);
  std::string ValueAfterParam(std::int32_t AIndex, const std::string& ADef);
  std::vector<std::string> ValuesAfterParam(const std::string& AName, std::int32_t ACount, const std::string& ADef,
                                            bool AUseCase = false, std::int32_t AAfter = 0,
                                            std::int32_t ABefore = -1);
  std::vector<std::string> ValuesAfterParam(std::int32_t AIndex, std::int32_t ACount, const std::string& ADef);
  std::string NextParam(char AValueAfterChr = '\0');
  bool HasMoreParams(std::int32_t AAfter = -1, std::int32_t ABefore = -1) const;
  std::string CurrentParam(char AValueAfterChr = '\0') const;
  std::string ParamDef(std::int32_t AIndex, const std::string& ADef) const;
  // 0: the program's name; n: parameter n (1-based), or ADef.
  std::string ParamStr(std::int32_t AParamNo, const std::string& ADef) const;

  // With the character 0, AValue; otherwise the part after the first
  // occurrence of the character, or "" when it does not occur.
  static std::string ValueAfterChar(const std::string& AValue, char AValueAfterChr);
  // A value of one character gives it; "0x41", "$41" and "65" give the
  // character of that code (low 16 bits); anything else ADef.
  static char32_t ParamToChar(const std::string& AValue, char32_t ADef);

  std::string CmdLine() const;
  std::string CmdLineParams() const;
  const std::string& ExeName() const { return FExeName; }
  const std::string& ExePath() const { return FExePath; }
  const std::vector<std::string>& ParamList() const { return FParamList; }
  std::int32_t LastIndex() const { return FLastIndex; }
  void SetLastIndex(std::int32_t i) { FLastIndex = i; }

 private:
  void Bounds(std::int32_t& AAfter, std::int32_t& ABefore) const;

  std::vector<std::string> FParamList;
  std::string FExePath;
  std::string FExeName;
  std::int32_t FLastIndex = 0;
};

// The program's instance, made and loaded on first use.
TCmdLineParams& CLP();

}  // namespace cmdlineparams
