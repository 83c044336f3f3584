#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "gui/support/txtfile.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"
#include "runtime/regular_file.h"

namespace kxutil {
namespace {

// The key under which the solver's report names its compiler.
constexpr const char* kRptCompilerKey = "Compiler";

struct unit_start {
  unit_start() { ReadStartupFacts(); }
} start_once;

}  // namespace

TStartupFacts& StartupFacts() {
  static TStartupFacts f;
  return f;
}

void ReadStartupFacts() {
  TStartupFacts& f = StartupFacts();
  f.ExeFileName = plat::sys::program_file();
  f.NumProcessors = plat::sys::processor_count();
  f.WineVersion = WVString();
  SetCommandProcessor(rtl::ExtractFileDir(f.ExeFileName));
  f.ComSpecPath = CommandProcessor();
}

std::string GetEnvironment(const std::string& AName, const std::string& ADefault) {
  const char* v = std::getenv(AName.c_str());
  return v && *v ? std::string(v) : ADefault;
}

std::string FirstOnPath(const std::string& AFileName) {
  return kxsysutils::FileSearch(AFileName, GetEnvironment("PATH", ""));
}

bool IsOnPath(const std::string& AFileName) { return !FirstOnPath(AFileName).empty(); }

std::string LocateKestranFile(const std::string& AFileName) {
  std::vector<std::string> candidates;
  std::string kxdir = GetEnvironment("KXDIR", "");
  if (!kxdir.empty()) candidates.push_back(kxsysutils::JoinPath({kxdir, AFileName}));
  candidates.push_back(FirstOnPath(AFileName));
  candidates.push_back(kxsysutils::JoinPath({kDefaultKestranDir, AFileName}));
  candidates.push_back(kxsysutils::JoinPath({rtl::ExtractFileDir(StartupFacts().ExeFileName), AFileName}));
  for (const std::string& c : candidates)
    if (!c.empty() && CheckFileExists(c)) return kxsysutils::ExpandRelativePath("", c);
  return {};
}

std::string GetKestranDir() {
  std::string kxdir = GetEnvironment("KXDIR", "");
  if (!kxdir.empty() && CheckDirectoryExists(kxdir)) return kxdir;
  if (CheckDirectoryExists(kDefaultKestranDir)) return kDefaultKestranDir;
  return {};
}

std::string BuildYear() {
  const std::string date = "18/Feb/2020";
  std::string rest = date.substr(3);
  std::size_t slash = rest.find('/');
  return slash == std::string::npos ? std::string("?") : rest.substr(slash + 1);
}

bool OShasFlashTaskBar() { return false; }

std::string WVString() { return {}; }

void StartMemIniCache() { kxinifiles::StartMemIniCache(); }
void CloseMemIniCache() { kxinifiles::CloseMemIniCache(); }

bool openmemini(const std::string& AFileName, std::shared_ptr<kxinifiles::IMemIniFile>& AIni) {
  AIni = kxinifiles::GetNewMemIniFile(AFileName);
  return AIni->LoadResult().OK;
}

void InitialiseProgVersionInfo(kestypes::TKXVersionInfo& AInfo) { AInfo = kestypes::TKXVersionInfo{}; }

void ReadProgVersionInfoFromIniFile(kxinifiles::IMemIniFile& AIni, const std::string& ASection,
                                    kestypes::TKXVersionInfo& AInfo) {
  InitialiseProgVersionInfo(AInfo);
  bool report = rtl::LowerCase(ASection) == "result";
  std::int32_t rel = AIni.ReadInteger(ASection, report ? "KXVer Large" : kProgReleaseKey, -1);
  if (rel > 0) {
    AInfo.KXVer = rel;
    AInfo.KXVerKnown = true;
  }
  if (!AInfo.KXVerKnown && report) {
    std::string text = AIni.ReadString(ASection, "Release", "");
    if (!text.empty() && (text[0] == '6' || text[0] == '5')) {
      AInfo.KXVer = text[0] == '6' ? 60000 : 50000;
      AInfo.KXVerKnown = true;
    }
  }
  std::int32_t ver = AIni.ReadInteger(ASection, report ? "PRVer Integer" : kProgVersionKey, -1);
  if (ver > 0) {
    AInfo.PRVer = ver;
    AInfo.PRVerKnown = true;
  }
  std::string comp = AIni.ReadString(ASection, report ? kRptCompilerKey : "Simulation Program Compiler", "");
  if (!comp.empty()) {
    AInfo.CompilerName = comp;
    AInfo.CompilerKnown = true;
  }
}

void ReadProgVersionInfoFromRPTFile(const std::string& AFileName, const std::string& ASection,
                                    kestypes::TKXVersionInfo& AInfo) {
  std::shared_ptr<kxinifiles::IMemIniFile> ini;
  if (openmemini(AFileName, ini)) ReadProgVersionInfoFromIniFile(*ini, ASection, AInfo);
}

void GetKXVerInfo(const std::string& AFileName, const std::string& ASection, kestypes::TKXVersionInfo& AInfo) {
  InitialiseProgVersionInfo(AInfo);
  ReadProgVersionInfoFromRPTFile(AFileName, ASection, AInfo);
}

void WriteProgVersionInfoToIni(kxinifiles::IMemIniFile& AIni, const kestypes::TKXVersionInfo& AInfo) {
  AIni.WriteInteger("Environment", kProgReleaseKey, AInfo.KXVerKnown ? AInfo.KXVer : -1);
  AIni.WriteInteger("Environment", kProgVersionKey, AInfo.PRVerKnown ? AInfo.PRVer : -1);
  AIni.WriteString("Environment", "Simulation Program Compiler", AInfo.CompilerKnown ? AInfo.CompilerName : "");
}

bool GetKxverPrverFromMinFile(const std::string& AFileName, std::int32_t& AKXVer, std::int32_t& APRVer) {
  AKXVer = -1;
  APRVer = -1;
  rtl::TextFile f;
  if (!txtfile::TxtOpen(f, AFileName).OK) return false;
  std::string line;
  while (rtl::ReadLn(f, line)) {
    if (line != "#KXVER") continue;
    std::string rel, tag, ver;
    if (!rtl::ReadLn(f, rel)) break;
    if (!rtl::ReadLn(f, tag) || tag != "#PRVER") continue;
    if (!rtl::ReadLn(f, ver)) break;
    // A number line that does not read as an integer leaves -1.
    AKXVer = rtl::StrToIntDef(rtl::Trim(rel), -1);
    APRVer = rtl::StrToIntDef(rtl::Trim(ver), -1);
  }
  txtfile::TxtCloseSilent(f);
  rtl::IOResult();
  return true;
}

bool CheckRPTRanOk(const std::string& AFileName) {
  std::shared_ptr<kxinifiles::IMemIniFile> ini;
  return openmemini(AFileName, ini) && ini->ReadString("Result", "Status", "?") == "ok";
}

bool ReportSaysOk(const std::string& AFileName, std::string& Fault) {
  Fault.clear();
  const int fd = rt::open_regular(AFileName, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::string text;
  const int read = rt::read_bounded(fd, rt::kJobInputBytes, text);
  ::close(fd);
  if (read != 0) return false;
  struct said {
    std::string section, value;
  };
  std::vector<said> lines;
  std::string section;
  std::istringstream in(text);
  for (std::string raw; std::getline(in, raw);) {
    const std::string l = rtl::Trim(raw);
    if (!l.empty() && l.front() == '[' && l.back() == ']') {
      section = rtl::Trim(l.substr(1, l.size() - 2));
      continue;
    }
    const std::size_t eq = l.find('=');
    if (eq != std::string::npos && rtl::LowerCase(rtl::Trim(l.substr(0, eq))) == "status")
      lines.push_back({section, rtl::Trim(l.substr(eq + 1))});
  }
  if (lines.size() > 1) {
    std::string values;
    for (const said& s : lines) values += (values.empty() ? "" : ", ") + s.value;
    Fault = "The report " + AFileName + " has " + std::to_string(lines.size()) + " Status lines: " + values +
            ". It does not say how the part ended.";
    return false;
  }
  if (lines.empty()) return false;
  if (rtl::LowerCase(lines[0].section) != "result") {
    Fault = "The report " + AFileName + " says Status = " + lines[0].value + " in its section [" + lines[0].section +
            "], not in [Result]. It does not say how the part ended.";
    return false;
  }
  return rtl::LowerCase(lines[0].value) == "ok";
}

void GetErrorValueFromRPTFile(const std::string& AFileName, bool& AFound, std::string& AError) {
  AFound = false;
  AError.clear();
  std::shared_ptr<kxinifiles::IMemIniFile> ini;
  if (!openmemini(AFileName, ini) || ini->ReadString("Result", "Status", "?") != "error") return;
  std::string e = ini->ReadString("Result", "Error", " ");
  if (e != " ") {
    AFound = true;
    AError = e;
  }
}

void GetIntValueFromRptFile(const std::string& AFileName, const std::string& ASection, const std::string& AKey,
                            bool& AFound, std::int32_t& AValue) {
  AFound = false;
  AValue = -500;
  std::shared_ptr<kxinifiles::IMemIniFile> ini;
  if (!openmemini(AFileName, ini)) return;
  std::int32_t v = ini->ReadInteger(ASection, AKey, -100);
  if (v == -100) v = ini->ReadInteger(ASection, AKey, -200) == -200 ? -200 : -100;
  if (v != -200) {
    AValue = v;
    AFound = true;
  }
}

bool Parse3IntString(const std::string& AText, std::int32_t& ACount, std::int32_t& A1, std::int32_t& A2,
                     std::int32_t& A3) {
  ACount = 0;
  A1 = A2 = A3 = -1;
  if (AText.empty()) return false;
  std::int32_t* slots[3] = {&A1, &A2, &A3};
  std::size_t b = 0;
  while (b < AText.size()) {
    std::size_t plus = AText.find('+', b);
    std::string piece = AText.substr(b, plus == std::string::npos ? std::string::npos : plus - b);
    std::size_t last_digit = piece.find_last_of("0123456789");
    if (last_digit == std::string::npos) return false;
    std::int32_t v = 0;
    if (!rtl::TryStrToInt(piece.substr(0, last_digit + 1), v)) return false;
    if (ACount == 3) return false;
    *slots[ACount++] = v;
    if (plus == std::string::npos) break;
    b = plus + 1;
  }
  if (ACount < 1) return false;
  if (ACount >= 2 && !(A2 > A1)) return false;
  if (ACount == 3 && !(A3 > A2)) return false;
  return true;
}

bool AlterSolMethodInBatch(const std::string& AArg, kestypes::TSLMethod& ASLMethod,
                           kestypes::TAutoAccMethod& AAutoAcc, std::string& AMsg) {
  std::string msg;
  bool invalid = false;
  kestypes::TSLMethod m = ASLMethod;
  kestypes::TAutoAccMethod a = AAutoAcc;
  if (AArg == "aa") {
    m.AutoAccDo = true;
  } else if (AArg == "notaa") {
    m.AutoAccDo = false;
  } else if (!AArg.empty() && AArg[0] == 'I') {
    std::int32_t n, x1, x2, x3;
    if (Parse3IntString(AArg.substr(1), n, x1, x2, x3) && n == 1) {
      if (m.AutoAccDo) a.AutoAccSubint = x1;
      else m.NonAutoAccSubInt = x1;
    } else {
      invalid = true;
    }
  } else if (!AArg.empty() && kestypes::MultiStepMethodOfLetter(AArg[0]) != 0) {
    std::int32_t n, x1, x2, x3;
    if (Parse3IntString(AArg.substr(1), n, x1, x2, x3)) {
      m.soltype = kestypes::MultiStepMethodOfLetter(AArg[0]);
      m.nSol = n;
      std::int32_t xs[3] = {x1, x2, x3};
      for (std::int32_t i = 0; i < n; ++i) m.steps[i] = xs[i];
    } else {
      invalid = true;
    }
  } else {
    msg = "Unexpected second parameter after \"-solmeth\" or \"-altsolmeth\":" + AArg;
  }
  if (invalid) msg = "Invalid string \"" + AArg + " after \"-solmeth\" or \"-altsolmeth\"";
  if (!msg.empty()) {
    AMsg = msg;
    return false;
  }
  ASLMethod = m;
  AAutoAcc = a;
  return true;
}

}  // namespace kxutil
