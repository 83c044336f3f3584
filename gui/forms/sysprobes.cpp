#include "gui/forms/sysprobes.h"

#include <cpuid.h>
#include <sys/statvfs.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <locale>
#include <map>
#include <set>
#include <sstream>
#include <x86intrin.h>

#include "gui/forms/exesig.h"
#include "gui/support/general.h"
#include "gui/support/kxutil.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"

namespace qmdiag {

bool Win32bitOS() {
  utsname u{};
  if (::uname(&u) != 0) return sizeof(void*) == 4;
  std::string m = u.machine;
  return !(m == "x86_64" || m == "aarch64" || m == "ppc64le" || m == "s390x");
}

bool RunningAsAdmin() { return ::geteuid() == 0; }

bool IsWow64(std::string& Text) {
  Text = "Process is NOT running on Wow64";
  return false;
}

bool IsAdmin() { return ::getuid() == 0; }

std::string LocaleLangString() {
  static const std::map<std::string, std::string> names = {
      {"en", "English"}, {"de", "German"},  {"fr", "French"},    {"es", "Spanish"}, {"it", "Italian"},
      {"nl", "Dutch"},   {"pt", "Portuguese"}, {"zh", "Chinese"}, {"ja", "Japanese"}, {"ru", "Russian"},
      {"pl", "Polish"},  {"sv", "Swedish"}, {"da", "Danish"},    {"fi", "Finnish"}, {"nb", "Norwegian"},
      {"ko", "Korean"},  {"tr", "Turkish"}, {"el", "Greek"},     {"cs", "Czech"},   {"hu", "Hungarian"}};
  std::string l;
  for (const char* v : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    l = plat::sys::environment(v);
    if (!l.empty()) break;
  }
  auto it = names.find(l.substr(0, 2));
  return it == names.end() ? std::string("Unknown") : it->second;
}

std::string LocaleDecSep() {
  try {
    std::locale loc("");
    return std::string(1, std::use_facet<std::numpunct<char>>(loc).decimal_point());
  } catch (...) {
    return "Unknown";
  }
}

std::string EnlargeDecSep(const std::string& s) {
  if (s == ",") return ",  (comma)";
  if (s == ".") return ".  (period)";
  return s;
}

void GetDiskData(const std::string& Folder, std::int64_t& Size, std::int64_t& Free) {
  Size = Free = -1;
  struct statvfs v {};
  if (::statvfs(Folder.c_str(), &v) != 0) return;
  Size = static_cast<std::int64_t>(v.f_blocks) * static_cast<std::int64_t>(v.f_frsize);
  if (Size >= 0) Free = static_cast<std::int64_t>(v.f_bavail) * static_cast<std::int64_t>(v.f_frsize);
}

std::string ShowDiskSizes() {
  std::string r;
  std::set<dev_t> seen;
  for (const std::string& d : {std::string("/"), plat::sys::home_folder(), plat::sys::temp_folder()}) {
    struct stat sb {};
    if (d.empty() || ::stat(d.c_str(), &sb) != 0 || !seen.insert(sb.st_dev).second) continue;
    std::int64_t size = 0, free = 0;
    GetDiskData(d, size, free);
    if (size <= 0) continue;
    if (!r.empty()) r += "\r\n";
    r += "Drive " + d + ":   size = " + general::DigitalSizeString(size) + "   free = " +
         general::DigitalSizeString(free) + "   " +
         std::to_string(static_cast<long long>(std::llround(static_cast<double>(free) * 100.0 / size))) + "% free";
  }
  return r;
}

std::string IsItOnPath(const std::string& FileName, bool WithSig) {
  std::string padded = FileName;
  if (padded.size() < 25) padded.resize(25, ' ');
  std::string path = kxutil::FirstOnPath(FileName);
  if (path.empty()) return padded + "\tis not on the path.";
  std::string r = "First-on-path " + padded + "\t" + path;
  if (WithSig && rtl::SameText(rtl::ExtractFileExt(path), ".exe")) r += "   " + exesig::GetExeSig2(path);
  return r;
}

std::string GetWinUserName() { return plat::sys::user_name(); }

std::string MyCharsetNameFromCodePage(std::uint16_t CodePage) {
  static const std::map<int, const char*> names = {
      {437, "IBM437"},         {850, "ibm850"},        {852, "ibm852"},        {866, "cp866"},
      {874, "windows-874"},    {932, "shift_jis"},     {936, "gb2312"},        {949, "ks_c_5601-1987"},
      {950, "big5"},           {1200, "utf-16"},       {1201, "unicodeFFFE"},  {1250, "windows-1250"},
      {1251, "windows-1251"},  {1252, "Windows-1252"}, {1253, "windows-1253"}, {1254, "windows-1254"},
      {1255, "windows-1255"},  {1256, "windows-1256"}, {1257, "windows-1257"}, {1258, "windows-1258"},
      {20127, "us-ascii"},     {28591, "iso-8859-1"},  {28592, "iso-8859-2"},  {28605, "iso-8859-15"},
      {65000, "utf-7"},        {65001, "utf-8"}};
  auto it = names.find(CodePage);
  return it == names.end() ? std::string("Unknown") : it->second;
}

}  // namespace qmdiag

namespace sysinfo {

namespace {

std::array<std::uint32_t, 4> Id(std::uint32_t leaf, std::uint32_t sub = 0) {
  if (Cpuid) return Cpuid(leaf, sub);
  std::array<std::uint32_t, 4> r{};
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (__get_cpuid_count(leaf, sub, &a, &b, &c, &d)) r = {a, b, c, d};
  return r;
}

std::string Regs(std::initializer_list<std::uint32_t> regs) {
  std::string s;
  for (std::uint32_t v : regs)
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

std::string ReadAll(const char* file) {
  std::ifstream f(file);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::string Fmt(const char* fmt, const std::string& v, unsigned a, unsigned b, unsigned c, unsigned d) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, v.c_str(), a, b, c, d);
  return buf;
}

double cached_frequency = 0;
TWMIStdInfo* wmi = nullptr;

}  // namespace

std::string SystemInfoWindows() {
  std::string os = OsReleaseText ? OsReleaseText() : ReadAll("/etc/os-release");
  std::string name = "Linux";
  std::istringstream in(os);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("PRETTY_NAME=", 0) == 0) {
      name = line.substr(12);
      if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = name.substr(1, name.size() - 2);
    }
  utsname u{};
  int major = 0, minor = 0, build = 0;
  if (::uname(&u) == 0) std::sscanf(u.release, "%d.%d.%d", &major, &minor, &build);
  char v[64];
  std::snprintf(v, sizeof v, "%d.%d.%d", major, minor, build);
  return name + " (" + v + ") ";
}

double CalculateFrequencyCPU() {
  if (Frequency) return Frequency();
  if (cached_frequency > 0) return cached_frequency;
  using clk = std::chrono::steady_clock;
  auto c1 = clk::now();
  unsigned long long t1 = __rdtsc();
  while (clk::now() - c1 < std::chrono::milliseconds(250)) {
  }
  unsigned long long t2 = __rdtsc();
  double secs = std::chrono::duration<double>(clk::now() - c1).count();
  cached_frequency = secs > 0 ? static_cast<double>(t2 - t1) / secs : 0;
  return cached_frequency;
}

std::string GetCPUName(const std::string& Vendor, int Family, int Model, int, double) {
  struct Row {
    const char* vendor;
    int family;
    int from, to;
    const char* name;
  };
  static const Row rows[] = {
      {"GenuineIntel", 4, 0, 1, "Intel 486 DX"}, {"GenuineIntel", 4, 2, 2, "Intel 486 SX"},
      {"GenuineIntel", 4, 3, 3, "Intel 486 DX/2"}, {"GenuineIntel", 4, 4, 4, "Intel 486 SL"},
      {"GenuineIntel", 4, 5, 5, "Intel 486 SX/2"}, {"GenuineIntel", 4, 7, 7, "Intel 486 DX/2-WB"},
      {"GenuineIntel", 4, 8, 8, "Intel 486 DX/4"}, {"GenuineIntel", 4, 9, 9, "Intel 486 DX/4-WB"},
      {"GenuineIntel", 5, 0, 2, "Intel Pentium"}, {"GenuineIntel", 5, 4, 4, "Intel Pentium MMX"},
      {"GenuineIntel", 5, 7, 7, "Intel Mobile Pentium"}, {"GenuineIntel", 5, 8, 8, "Intel Mobile Pentium MMX"},
      {"GenuineIntel", 6, 1, 1, "Intel Pentium Pro"}, {"GenuineIntel", 6, 3, 3, "Intel Pentium II [Klamath]"},
      {"GenuineIntel", 6, 5, 5, "Intel Pentium II [Deschutes]"}, {"GenuineIntel", 6, 6, 6, "Intel Celeron [Mendocino]"},
      {"GenuineIntel", 6, 7, 7, "Intel Pentium III [Katmai]"}, {"GenuineIntel", 6, 8, 8, "Intel Pentium III [Coppermine]"},
      {"GenuineIntel", 6, 9, 9, "Intel Pentium M [Banias]"}, {"GenuineIntel", 6, 10, 10, "Intel Pentium III Xeon"},
      {"GenuineIntel", 6, 11, 11, "Intel Pentium III"}, {"GenuineIntel", 6, 13, 13, "Intel Pentium M [Dothan]"},
      {"GenuineIntel", 6, 14, 14, "Intel Core [Yonah]"}, {"GenuineIntel", 6, 15, 15, "Intel Core 2 [Conroe]"},
      {"GenuineIntel", 15, 0, 1, "Pentium 4 [Willamette]"}, {"GenuineIntel", 15, 2, 2, "Pentium 4 [Northwood]"},
      {"GenuineIntel", 15, 3, 4, "Pentium 4 [Prescott]"}, {"AuthenticAMD", 4, 3, 3, "AMD 486 DX/2"},
      {"AuthenticAMD", 4, 7, 7, "AMD 486 DX/2-WB"}, {"AuthenticAMD", 4, 8, 8, "AMD 486 DX/4"},
      {"AuthenticAMD", 4, 9, 9, "AMD 486 DX/4-WB"}, {"AuthenticAMD", 4, 14, 14, "AMD Am5x86-WT"},
      {"AuthenticAMD", 4, 15, 15, "AMD Am5x86-WB"}, {"AuthenticAMD", 5, 0, 0, "AMD K5/SSA5"},
      {"AuthenticAMD", 5, 1, 3, "AMD K5"}, {"AuthenticAMD", 5, 6, 7, "AMD K6"}, {"AuthenticAMD", 5, 8, 8, "AMD K6-2"},
      {"AuthenticAMD", 5, 9, 9, "AMD K6-3"}, {"AuthenticAMD", 5, 13, 13, "AMD K6-2+ / K6-III+"},
      {"AuthenticAMD", 6, 0, 2, "AMD Athlon"}, {"AuthenticAMD", 6, 3, 3, "AMD Duron"},
      {"AuthenticAMD", 6, 4, 4, "AMD Athlon [Thunderbird]"}, {"AuthenticAMD", 6, 6, 6, "AMD Athlon [Palamino]"},
      {"AuthenticAMD", 6, 7, 7, "AMD Duron [Morgan]"}, {"AuthenticAMD", 6, 8, 8, "AMD Athlon [Thoroughbred]"},
      {"AuthenticAMD", 6, 10, 10, "AMD Athlon [Barton]"}, {"AuthenticAMD", 15, 4, 4, "AMD Athlon 64"},
      {"AuthenticAMD", 15, 5, 5, "AMD Athlon 64 FX / Opteron"},
  };
  for (const Row& r : rows)
    if (Vendor == r.vendor && Family == r.family && Model >= r.from && Model <= r.to) return r.name;
  return "";
}

std::string SystemInfoCPU() {
  auto l0 = Id(0);
  std::string vendor = Regs({l0[1], l0[3], l0[2]});
  double mhz = CalculateFrequencyCPU() / 1000000.0;
  std::string desc;
  unsigned family = 0, model = 0, stepping = 0;
  if (l0[0] >= 1) {
    std::uint32_t eax = Id(1)[0];
    unsigned type = (eax >> 12) & 3;
    family = (eax >> 8) & 0xF;
    model = (eax >> 4) & 0xF;
    stepping = eax & 0xF;
    if (family == 15) {
      family = 15 + ((eax >> 16) & 0xFF0);
      model = model + ((eax >> 12) & 0xF0);
      desc = Fmt("%s, type %.1x, family %.3x, model %.2x, stepping %.1x", vendor, type, family, model, stepping);
    } else {
      desc = Fmt("%s, type %.1x, family %.1x, model %.1x, stepping %.1x", vendor, type, family, model, stepping);
    }
  }
  std::uint32_t max_ext = Id(0x80000000u)[0];
  if (max_ext < 0x80000004u) {
    std::string name = GetCPUName(vendor, static_cast<int>(family), static_cast<int>(model), static_cast<int>(stepping), mhz);
    if (!name.empty()) desc = name + " (" + desc + ")";
  } else {
    std::string brand;
    for (std::uint32_t leaf = 0x80000002u; leaf <= 0x80000004u; ++leaf) {
      auto r = Id(leaf);
      brand += Regs({r[0], r[1], r[2], r[3]});
    }
    brand = brand.substr(0, brand.find('\0'));
    brand.erase(0, brand.find_first_not_of(' ') == std::string::npos ? brand.size() : brand.find_first_not_of(' '));
    desc = brand + " (" + desc + ")";
  }
  char m[32];
  std::snprintf(m, sizeof m, "%.1f", mhz);
  return desc + ", " + m + " MHz";
}

std::string SystemInfoCPUDetails() {
  auto l0 = Id(0);
  std::string vendor = Regs({l0[1], l0[3], l0[2]});
  static const std::map<std::string, const char*> vendors = {
      {"AuthenticAMD", "AMD"}, {"CentaurHauls", "Centaur (VIA)"}, {"CyrixInstead", "Cyrix"},
      {"GenuineIntel", "Intel"}, {"GenuineTMx86", "Transmeta"}, {"TransmetaCPU", "Transmeta"},
      {"NexGenDriven", "NexGen"}, {"RiseRiseRise", "Rise"}, {"UMC UMC UMC ", "UMC"},
      {"Geode by NSC", "National Semiconductor"}, {"SiS SiS SiS ", "SiS"}, {"AMDisbetter!", "AMD K5 engineering sample"}};
  auto v = vendors.find(vendor);
  std::string r = v == vendors.end() ? "Unknown" : v->second;
  auto l1 = l0[0] >= 1 ? Id(1) : std::array<std::uint32_t, 4>{};
  auto l7 = l0[0] >= 7 ? Id(7, 0) : std::array<std::uint32_t, 4>{};
  auto e1 = Id(0x80000000u)[0] >= 0x80000001u ? Id(0x80000001u) : std::array<std::uint32_t, 4>{};
  struct Flag {
    const char* name;
    std::uint32_t reg;
    int bit;
  };
  const Flag flags[] = {{"MMX", l1[3], 23},      {"SSE", l1[3], 25},      {"SSE2", l1[3], 26},
                        {"SSE3", l1[2], 0},      {"SSSE3", l1[2], 9},     {"SSE4.1", l1[2], 19},
                        {"SSE4.2", l1[2], 20},   {"AVX", l1[2], 28},      {"FMA4", e1[2], 16},
                        {"SSE4A", e1[2], 6},     {"AVX2", l7[1], 5},      {"AVX512f", l7[1], 16},
                        {"AVX512dq", l7[1], 17}, {"AVX512pf", l7[1], 26}, {"AVX512er", l7[1], 27},
                        {"AVX512cd", l7[1], 28}, {"AVX512bw", l7[1], 30}, {"AVX512vl", l7[1], 31},
                        {"AVX512vbmi", l7[2], 1}};
  for (const Flag& f : flags)
    if ((f.reg >> f.bit) & 1u) r += std::string(" ") + f.name;
  return r;
}

void TWMIStdInfo::LoadWMIStdInfo() {
  Clear();
  std::string text = CpuInfoText ? CpuInfoText() : ReadAll("/proc/cpuinfo");
  std::istringstream in(text);
  std::set<std::string> sockets;
  std::map<std::string, int> cores;
  std::string phys = "0";
  for (std::string line; std::getline(in, line);) {
    std::size_t c = line.find(':');
    if (c == std::string::npos) continue;
    std::string key = rtl::Trim(line.substr(0, c)), val = rtl::Trim(line.substr(c + 1));
    if (key == "processor") {
      ++CPULogicCnt;
      phys = "0";
    } else if (key == "physical id") {
      phys = val;
      sockets.insert(val);
    } else if (key == "cpu cores") {
      cores[phys] = std::atoi(val.c_str());
    }
  }
  CPUPhysCnt = sockets.empty() ? (CPULogicCnt > 0 ? 1 : 0) : static_cast<std::int32_t>(sockets.size());
  for (const auto& [s, n] : cores) CPUCoreCnt += n > 0 ? n : 1;
  if (CPUCoreCnt == 0) CPUCoreCnt = CPULogicCnt;
  Loaded = 1;
}

TWMIStdInfo& WMIStdInfo() {
  if (!wmi) {
    wmi = new TWMIStdInfo;
    wmi->LoadWMIStdInfo();
  }
  return *wmi;
}

void ResetForTests() {
  delete wmi;
  wmi = nullptr;
  cached_frequency = 0;
}

}  // namespace sysinfo
