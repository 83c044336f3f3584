/*
 * Holds the program's parameters as a list and answers searches in it by whole text or by the name
 * before a delimiter. LoadParams fills the list from the system or from a given vector. The
 * searches and value readers share one cursor, FLastIndex: a search sets it to the match or to -1,
 * and NextParam and CurrentParam go on from there. Even the Has... searches by text move it, so a
 * caller that walks the list must not mix them in without saving the cursor. CLP() keeps one
 * loaded instance for the whole program.
 */
#include "gui/support/cmdlineparams.h"

#include <fstream>
#include <iterator>
#include <memory>

#include "gui/support/general.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"

namespace cmdlineparams {
namespace {

std::unique_ptr<TCmdLineParams>& global() {
  static std::unique_ptr<TCmdLineParams> g;
  return g;
}

bool same_name(const std::string& a, const std::string& b, bool use_case) {
  return use_case ? a == b : rtl::AnsiSameText(a, b);
}

// A quote inside is doubled: a"b becomes "a""b".
std::string double_quoted(const std::string& s) {
  std::string o = "\"";
  for (char c : s) {
    if (c == '"') o += '"';
    o += c;
  }
  return o + "\"";
}

// The system ends each argument with a NUL. Two NULs in a row therefore give an empty parameter,
// which is kept so that positions stay right, and the last NUL adds none. If the file cannot be
// read the list is empty, and LoadParams takes the program's name from elsewhere.
std::vector<std::string> system_argv() {
  std::ifstream f("/proc/self/cmdline", std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  std::vector<std::string> v;
  std::size_t b = 0;
  while (b < all.size()) {
    std::size_t e = all.find('\0', b);
    if (e == std::string::npos) e = all.size();
    v.push_back(all.substr(b, e - b));
    b = e + 1;
  }
  return v;
}

}  // namespace

TCmdLineParams::~TCmdLineParams() {
  // If the instance from CLP() is deleted directly, the holder lets go of it, so it is not deleted
  // twice and the next CLP() makes a new one.
  if (global().get() == this) global().release();
}

void TCmdLineParams::LoadParams() { LoadParams(system_argv()); }

void TCmdLineParams::LoadParams(const std::vector<std::string>& argv) {
  // The cursor starts on the first parameter, so that one is read with CurrentParam; NextParam
  // would begin with the second.
  FLastIndex = 0;
  FParamList.clear();
  FExeName = argv.empty() ? std::string() : argv[0];
  if (FExeName.empty()) FExeName = plat::sys::program_file();
  FExePath = rtl::ExtractFilePath(FExeName);
  // A program started by its bare name has no folder in argv[0]. FExeName keeps the name as it was
  // given; only the path comes from the system.
  if (FExePath.empty()) FExePath = rtl::ExtractFilePath(plat::sys::program_file());
  for (std::size_t i = 1; i < argv.size(); ++i) FParamList.push_back(argv[i]);
}

void TCmdLineParams::Bounds(std::int32_t& AAfter, std::int32_t& ABefore) const {
  if (AAfter < 1) AAfter = 0;
  if (ABefore < 0 || ABefore > ParamCount()) ABefore = ParamCount();
}

std::int32_t TCmdLineParams::IndexOfParam(const std::string& AName, bool AUseCase, std::int32_t AAfter,
                                          std::int32_t ABefore) {
  Bounds(AAfter, ABefore);
  // After a search that fails the cursor stays at -1, from where NextParam gives the first
  // parameter.
  FLastIndex = -1;
  for (std::int32_t i = AAfter; i < ABefore; ++i)
    if (same_name(FParamList[i], AName, AUseCase)) return FLastIndex = i;
  return FLastIndex;
}

std::int32_t TCmdLineParams::IndexOfParamName(const std::string& AName, bool AUseCase, char ADelimChar,
                                              std::int32_t AAfter, std::int32_t ABefore) {
  Bounds(AAfter, ABefore);
  FLastIndex = -1;
  for (std::int32_t i = AAfter; i < ABefore; ++i) {
    general::TNameVal nv;
    nv.Extract(FParamList[i], ADelimChar, "", true, false);
    if (same_name(nv.Name, AName, AUseCase)) return FLastIndex = i;
  }
  return FLastIndex;
}

bool TCmdLineParams::HasParam(const std::string& AName, bool AUseCase, std::int32_t AAfter, std::int32_t ABefore) {
  return IndexOfParam(AName, AUseCase, AAfter, ABefore) >= 0;
}

bool TCmdLineParams::HasParamName(const std::string& AName, bool AUseCase, char ADelimChar, std::int32_t AAfter,
                                  std::int32_t ABefore) {
  return IndexOfParamName(AName, AUseCase, ADelimChar, AAfter, ABefore) >= 0;
}

std::string TCmdLineParams::ValueAfterParam(std::int32_t AIndex, const std::string& ADef) {
  // An index of -1 from a failed search gives the default, and so does the last parameter, which
  // nothing follows. In both cases the cursor stays where it was.
  if (AIndex >= 0 && AIndex + 1 < ParamCount()) {
    FLastIndex = AIndex + 1;
    return FParamList[FLastIndex];
  }
  return ADef;
}

std::string TCmdLineParams::ValueAfterParam(const std::string& AName, const std::string& ADef, bool AUseCase,
                                            std::int32_t AAfter, std::int32_t ABefore) {
  // The bounds limit only where the name is looked for; its value may lie at or beyond ABefore.
  std::int32_t i = IndexOfParam(AName, AUseCase, AAfter, ABefore);
  return ValueAfterParam(i, ADef);
}

std::vector<std::string> TCmdLineParams::ValuesAfterParam(std::int32_t AIndex, std::int32_t ACount,
                                                          const std::string& ADef) {
  std::vector<std::string> out;
  std::int32_t pos = AIndex;
  for (std::int32_t k = 0; k < ACount; ++k) {
    // Once the list ends pos stands still, so the rest are defaults and the result has ACount
    // entries. The cursor stops on the last real value.
    if (pos >= 0 && pos + 1 < ParamCount()) {
      FLastIndex = ++pos;
      out.push_back(FParamList[pos]);
    } else {
      out.push_back(ADef);
    }
  }
  return out;
}

std::vector<std::string> TCmdLineParams::ValuesAfterParam(const std::string& AName, std::int32_t ACount,
                                                          const std::string& ADef, bool AUseCase, std::int32_t AAfter,
                                                          std::int32_t ABefore) {
  return ValuesAfterParam(IndexOfParam(AName, AUseCase, AAfter, ABefore), ACount, ADef);
}

std::string TCmdLineParams::CurrentParam(char AValueAfterChr) const {
  // Also covers NextParam going past the end, which gives an empty string and leaves the cursor
  // beyond the list.
  if (FLastIndex < 0 || FLastIndex >= ParamCount()) return {};
  return ValueAfterChar(FParamList[FLastIndex], AValueAfterChr);
}

std::string TCmdLineParams::NextParam(char AValueAfterChr) {
  ++FLastIndex;
  return CurrentParam(AValueAfterChr);
}

bool TCmdLineParams::HasMoreParams(std::int32_t AAfter, std::int32_t ABefore) const {
  // Here AAfter is the position already read, and a negative one means the cursor. With 4
  // parameters, 2 gives true because 2 < 3, and 3 gives false.
  if (AAfter < 0) AAfter = FLastIndex;
  if (ABefore < 0) ABefore = ParamCount();
  if (AAfter < -1) AAfter = -1;
  return AAfter < ABefore - 1;
}

std::string TCmdLineParams::ParamDef(std::int32_t AIndex, const std::string& ADef) const {
  return HasParam(AIndex) ? FParamList[AIndex] : ADef;
}

std::string TCmdLineParams::ParamStr(std::int32_t AParamNo, const std::string& ADef) const {
  if (AParamNo == 0) return FExeName;
  return ParamDef(AParamNo - 1, ADef);
}

std::string TCmdLineParams::ValueAfterChar(const std::string& AValue, char AValueAfterChr) {
  if (AValueAfterChr == '\0') return AValue;
  std::size_t p = AValue.find(AValueAfterChr);
  return p == std::string::npos ? std::string() : AValue.substr(p + 1);
}

char32_t TCmdLineParams::ParamToChar(const std::string& AValue, char32_t ADef) {
  // A single character stands for itself even when it is a digit: "5" is the character 5, not code
  // 5.
  if (rtl::Utf8Length(AValue) == 1) {
    // Decode the one code point.
    unsigned char b0 = static_cast<unsigned char>(AValue[0]);
    if (b0 < 0x80) return b0;
    // The mask keeps the lead byte's data bits and each later byte adds six. For é, C3 A9: C3
    // gives 3, shifted to C0, and with 29 that makes E9.
    char32_t cp = b0 & (b0 >= 0xF0 ? 0x07 : b0 >= 0xE0 ? 0x0F : 0x1F);
    for (std::size_t i = 1; i < AValue.size(); ++i) cp = (cp << 6) | (static_cast<unsigned char>(AValue[i]) & 0x3F);
    return cp;
  }
  std::string v = rtl::Trim(AValue);
  if (v.empty()) return ADef;
  // The runtime's number parser takes hex with a "$" in front.
  if (v.size() >= 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) v = "$" + v.substr(2);
  std::int64_t n = 0;
  if (!rtl::TryStrToInt64(v, n)) return ADef;
  // 65601 is 10041 in hex, so its low 16 bits are 41, the letter A.
  return static_cast<char32_t>(static_cast<std::uint64_t>(n) & 0xFFFF);
}

std::string TCmdLineParams::CmdLineParams() const {
  std::string o;
  for (std::size_t i = 0; i < FParamList.size(); ++i) {
    if (i) o += ' ';
    o += double_quoted(FParamList[i]);
  }
  return o;
}

// Without parameters the joined text would end in a blank, which Trim removes.
std::string TCmdLineParams::CmdLine() const { return rtl::Trim(double_quoted(FExeName) + " " + CmdLineParams()); }

TCmdLineParams& CLP() {
  auto& g = global();
  if (!g) {
    g = std::make_unique<TCmdLineParams>();
    g->LoadParams();
  }
  return *g;
}

}  // namespace cmdlineparams
