// Probes of the machine and the session for the diagnostics report, and the
// one-line descriptions of the system and the processor. Each probe answers
// as Linux does (/proc, uname, /etc/os-release, statvfs, the processor's
// identification instruction); the sources are replaceable, so reports can
// be tested on fixed answers.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace qmdiag {

bool Win32bitOS();
bool RunningAsAdmin();
bool IsWow64(std::string& Text);
bool IsAdmin();
std::string LocaleLangString();
std::string LocaleDecSep();
std::string EnlargeDecSep(const std::string& s);
// Size and free bytes of the file system holding the folder; -1 when unknown.
void GetDiskData(const std::string& Folder, std::int64_t& Size, std::int64_t& Free);
std::string ShowDiskSizes();
std::string IsItOnPath(const std::string& FileName, bool WithSig);
std::string GetWinUserName();
std::string MyCharsetNameFromCodePage(std::uint16_t CodePage);

}  // namespace qmdiag

namespace sysinfo {

// The processor identification: registers EAX, EBX, ECX, EDX of a leaf
// (and sub-leaf); all zero for a leaf the processor lacks.
using TCpuid = std::function<std::array<std::uint32_t, 4>(std::uint32_t leaf, std::uint32_t subleaf)>;
inline TCpuid Cpuid;
// The clock frequency in Hz (measured once when unset).
inline std::function<double()> Frequency;
// The text of /proc/cpuinfo and of /etc/os-release (read when unset).
inline std::function<std::string()> CpuInfoText;
inline std::function<std::string()> OsReleaseText;

std::string SystemInfoWindows();
std::string SystemInfoCPU();
std::string SystemInfoCPUDetails();
double CalculateFrequencyCPU();
std::string GetCPUName(const std::string& Vendor, int Family, int Model, int Stepping, double MHz);

struct TWMIStdInfo {
  double Loaded = 0;
  std::int32_t CPUPhysCnt = 0, CPULogicCnt = 0, CPUCoreCnt = 0;
  void Clear() { *this = TWMIStdInfo{}; }
  void LoadWMIStdInfo();
};
// The counts of sockets, cores and logical processors, read once.
TWMIStdInfo& WMIStdInfo();
void ResetForTests();

}  // namespace sysinfo
