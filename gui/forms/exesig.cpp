#include "gui/forms/exesig.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "gui/forms/twtask.h"
#include "gui/forms/workarea.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_fileio.h"
#include "gui/support/kxutil.h"
#include "gui/support/productmarker.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/textfile.h"

namespace fs = std::filesystem;

namespace exesig {

namespace {

const char* const kKinds[kKindCount] = {"Unknown",       "Lahey F77", "Lahey LF90",    "Lahey LF95",   "Intel Fortran",
                                        "GFortran",      kOwnCompilerName, "InnoInstaller", "WiseInstaller"};
const char* const kFraming[kKindCount] = {"None",        "Old Lahey", "Old Lahey", "New Fujitsu", "New Fujitsu",
                                          "New Fujitsu", "None",      "None",      "None"};

struct Sig {
  const char* text;
  int kind1, score1, kind2, score2;
};
// Signatures 1 to 19 (index 0 unused) with the scores they add.
const std::array<Sig, 20>& Signatures() {
  static const std::array<Sig, 20> s = {{
      {"", -1, 0, -1, 0},
      {kOwnCompilerSignature, 6, 1, -1, 0},
      {"LAHEY COMPUTER SYSTEMS INC.", 1, 1, 2, 2},
      {"KESTRAN", -1, 0, -1, 0},
      {"LF95V", 3, 1, -1, 0},
      {"_ILLIGAL_", 3, 1, -1, 0},
      {"PHAR LAP", -1, 0, -1, 0},
      {"386|VMM", 1, 1, -1, 0},
      {"32-bit power", 1, 1, -1, 0},
      {"DEADLOCK ERROR", 3, 1, -1, 0},
      {"Intel Fortran RTL", 4, 5, -1, 0},
      {"libgfortran", 5, 5, -1, 0},
      {"mingw", 5, 2, -1, 0},
      {"gcc", 5, 1, -1, 0},
      {"corporation", -1, 0, -1, 0},
      {"InnoSetupLdrWindow", 7, 12, -1, 0},
      {"wisemain", 8, 12, -1, 0},
      {kxsysutils::kProductMarker, 6, 12, -1, 0},
      {"Intel(R)", 4, 5, -1, 0},
      {"libiomp5md", -1, 0, -1, 0},
  }};
  return s;
}

std::uint8_t Up(std::uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 32) : c; }

// The upper-case byte forms of the signatures, made once.
const std::vector<std::vector<std::uint8_t>>& SigBytes() {
  static const std::vector<std::vector<std::uint8_t>> b = [] {
    std::vector<std::vector<std::uint8_t>> r(20);
    for (int i = 1; i <= 19; ++i)
      for (const char* p = Signatures()[static_cast<std::size_t>(i)].text; *p; ++p)
        r[static_cast<std::size_t>(i)].push_back(Up(static_cast<std::uint8_t>(*p)));
    return r;
  }();
  return b;
}

bool ExtIsExe(const std::string& f) { return rtl::SameText(fs::path(f).extension().string(), ".exe"); }

std::uint32_t Le(const std::uint8_t* p, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

const char* KindText(int kind) { return kind >= 0 && kind < kKindCount ? kKinds[kind] : ""; }
const char* KindFraming(int kind) { return kind >= 0 && kind < kKindCount ? kFraming[kind] : ""; }

bool IsOwnCompilerModule(const std::string&) { return false; }

std::string findLAA(const std::string& FileName, bool& LargeAddressAware, bool& Is64Bit) {
  LargeAddressAware = Is64Bit = false;
  std::string text = " LAAunknown Win?";
  std::ifstream f(FileName, std::ios::binary);
  if (!f) return text;
  std::uint8_t head[64] = {};
  f.read(reinterpret_cast<char*>(head), sizeof head);
  std::streamsize got = f.gcount();
  if (got >= 5 && std::memcmp(head, "\x7F" "ELF", 4) == 0 && (head[4] == 1 || head[4] == 2)) {
    Is64Bit = head[4] == 2;
    return Is64Bit ? " ELF64" : " ELF32";
  }
  if (got < 64 || head[0] != 'M' || head[1] != 'Z') return text;
  // The PE header, every offset checked against the file before it is used.
  std::uint32_t pe = Le(head + 0x3C, 4);
  std::error_code ec;
  std::uintmax_t size = fs::file_size(FileName, ec);
  if (ec || static_cast<std::uintmax_t>(pe) + 24 > size) return text;
  std::uint8_t coff[24] = {};
  f.clear();
  f.seekg(pe);
  f.read(reinterpret_cast<char*>(coff), sizeof coff);
  if (f.gcount() != 24 || std::memcmp(coff, "PE\0\0", 4) != 0) return text;
  std::uint32_t machine = Le(coff + 4, 2);
  std::uint32_t characteristics = Le(coff + 22, 2);
  if (characteristics & 0x20) {
    LargeAddressAware = true;
    text = " isLAA";
  } else {
    text = " notLAA";
  }
  if (!ExtIsExe(FileName)) text.clear();
  if (machine == 332) {
    text += " Win32";
  } else if (machine == 34404) {
    Is64Bit = true;
    text += " Win64";
  } else {
    text += " Win?";
  }
  return text;
}

std::string GetExeSig(const std::string& FileName, std::string& Framing, std::string& SigsFound) {
  SigsFound.clear();
  Framing = "?";
  bool laa = false, is64 = false;
  const std::string laa_text = findLAA(FileName, laa, is64);
  std::ifstream f(FileName, std::ios::binary);
  if (!f) {
    SigsFound = "GetExeSig error resetting file " + FileName + " (" + rtl::SysErrorMessage(errno) + ")";
    return "Error";
  }
  const auto& sigs = SigBytes();
  std::size_t longest = 0;
  for (const auto& s : sigs) longest = std::max(longest, s.size());
  std::array<bool, 20> found{};
  // Blocks of 64 KB that overlap by the longest signature less one byte, so
  // that a signature across a block boundary is found too.
  const std::size_t kBlock = 65536;
  std::vector<std::uint8_t> buf;
  std::vector<std::uint8_t> block(kBlock);
  for (;;) {
    f.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(kBlock));
    std::size_t n = static_cast<std::size_t>(f.gcount());
    for (std::size_t i = 0; i < n; ++i) buf.push_back(Up(block[i]));
    for (int i = 1; i <= 19; ++i) {
      const auto& s = sigs[static_cast<std::size_t>(i)];
      if (found[static_cast<std::size_t>(i)] || s.empty() || buf.size() < s.size()) continue;
      if (std::search(buf.begin(), buf.end(), s.begin(), s.end()) != buf.end()) found[static_cast<std::size_t>(i)] = true;
    }
    if (n < kBlock) break;
    if (buf.size() > longest) buf.erase(buf.begin(), buf.end() - static_cast<std::ptrdiff_t>(longest - 1));
  }
  for (int i = 1; i <= 19; ++i)
    if (found[static_cast<std::size_t>(i)])
      SigsFound += std::string("\"") + Signatures()[static_cast<std::size_t>(i)].text + "\" ";
  std::array<int, kKindCount> score{};
  if (found[17]) {
    score[6] += 12;
    SigsFound += std::string("\"") + kxsysutils::kProductMarker + "\" ";
  } else {
    for (int i = 1; i <= 19; ++i) {
      if (!found[static_cast<std::size_t>(i)]) continue;
      const Sig& s = Signatures()[static_cast<std::size_t>(i)];
      if (s.kind1 >= 0) score[static_cast<std::size_t>(s.kind1)] += s.score1;
      if (s.kind2 >= 0) score[static_cast<std::size_t>(s.kind2)] += s.score2;
    }
    if (found[1] && IsOwnCompilerModule(FileName)) {
      score[6] += 20;
      SigsFound += "\"DVCLAL resource\" ";
    }
  }
  int best = 0;
  for (int k = 1; k < kKindCount; ++k)
    if (score[static_cast<std::size_t>(k)] > score[static_cast<std::size_t>(best)]) best = k;
  Framing = KindFraming(best);
  std::string r = KindText(best);
  if (found[3]) r += "(Kestran)";
  if (ExtIsExe(FileName) && found[19] && !found[17]) r += " usesDLL";
  return r + " " + laa_text;
}

std::string GetExeSig2(const std::string& FileName) {
  std::string framing, sigs;
  return GetExeSig(FileName, framing, sigs);
}

std::string GetExeSig3(const std::string& FileName, std::string& Framing) {
  std::string sigs;
  return GetExeSig(FileName, Framing, sigs);
}

}  // namespace exesig

namespace kxver {

bool PrepareNimroJob(const std::string& Program, const std::string& FallbackFolder, std::string& Folder,
                     std::string& StiName, std::string& ReportFile, std::string& ErrMsg) {
  Folder = workarea::KitTempDir();
  if (Folder.empty()) Folder = FallbackFolder.empty() ? rtl::ExtractFileDir(Program) : FallbackFolder;
  ReportFile = (fs::path(Folder) / "nimro.rpt").string();
  StiName = (fs::path(Folder) / "nrorpt.sti").string();
  std::error_code ec;
  for (const std::string& f : {ReportFile, StiName, rtl::ChangeFileExt(StiName, filekind::kLog)})
    if (fs::exists(f, ec) && !kxutil::DeleteFile(f)) {
      ErrMsg = "Cannot delete: " + f;
      return false;
    }
  std::ofstream s(StiName, std::ios::binary);
  s << "RPT\r\n" << ReportFile << "\r\n  \r\n";
  s.close();
  if (!s) {
    ErrMsg = "Cannot write: " + StiName;
    return false;
  }
  return true;
}

bool GetNimroReport(const std::string& Program, std::string& ReportFile, std::string& ErrMsg) {
  ErrMsg.clear();
  auto fail = [&](const std::string& m) {
    ErrMsg = m + " [SeekNimroReport]";
    return false;
  };
  std::error_code ec;
  if (!fs::is_regular_file(Program, ec)) return fail("Cannot locate: " + Program);
  std::string folder, sti, err;
  if (!PrepareNimroJob(Program, "", folder, sti, ReportFile, err)) return fail(err);
  std::uint32_t code = 0;
  if (!twtask::RunProgram(Program, {"-sti", sti}, folder, 7, 30, code, true))
    return fail("Cannot RunProgram:\r\nParm1= " + Program + "\r\n" + "Parm2= -sti " + kxutil::KXAddQuotes(sti) + "\r\n");
  return true;
}

bool ReadReleaseReport(const std::string& ReportFile, std::string& Release, std::string& Version,
                       std::string& ErrMsg) {
  Release.clear();
  Version.clear();
  rtl::TextFile F;
  rtl::AssignFile(F, ReportFile);
  rtl::Reset(F);
  int code = rtl::IOResult();
  if (code != 0) {
    ErrMsg = kxsysutils::IOErrorMsg(code, false);
    return false;
  }
  std::string line;
  bool have_release = false, have_version = false;
  while (!(have_release && have_version) && rtl::ReadLn(F, line)) {
    if (line.rfind("Release =", 0) == 0) {
      Release = rtl::Trim(line.substr(9));
      have_release = true;
    } else if (line.rfind("Program version =", 0) == 0) {
      Version = rtl::Trim(line.substr(line.find('=') + 1));
      have_version = true;
    }
  }
  rtl::CloseFile(F);
  (void)rtl::IOResult();
  if (!Release.empty() && Release.back() == '>') Release.pop_back();
  if (Release.rfind("1.1", 0) == 0) Release = "1" + Release;
  return true;
}

bool GetKestranReleaseString(std::string& Release, std::string& Report) {
  Release.clear();
  Report.clear();
  std::string dir = kxutil::GetKestranDir();
  if (dir.empty()) {
    Report = "Cannot locate KESTRAN folder.";
    return false;
  }
  std::string nimro = (fs::path(dir) / kNimroName).string();
  std::error_code ec;
  if (!fs::is_regular_file(nimro, ec)) {
    Report += "\r\nCannot locate NIMRO.EXE in KESTRAN folder: " + dir;
    return false;
  }
  Report = "Found NIMRO.EXE in KESTRAN folder: " + dir;
  std::string rpt, err;
  if (!GetNimroReport(nimro, rpt, err)) {
    Report += "\r\nError:" + err + "\r\n" + "Cannot determine KESTRAN release.";
    return false;
  }
  std::string version;
  if (!fs::exists(rpt, ec)) {
    Report += "\r\nCannot find RPT file: " + rpt;
  } else if (!ReadReleaseReport(rpt, Release, version, err)) {
    Report += "\r\nCannot open RPT file: " + rpt + " - " + err;
  }
  if (!Release.empty()) {
    if (version == "e") {
      Report += "\r\nNIMRO is Exe-Image KESTRAN release " + Release;
    } else if (version == "s") {
      Report += "\r\nNIMRO is Source-Code KESTRAN release " + Release;
    } else {
      Report += "\r\nNIMRO is KESTRAN release " + Release;
    }
  } else {
    Report += "\r\nCannot determine KESTRAN release.";
  }
  return true;
}

}  // namespace kxver
