// Memory figures of the machine and of the orchestrator's process (unit
// `memstat`), with which the dynamic arrays, the Header Array reader and the
// wait window judge how much memory a task may use.
#pragma once

#include <cstdint>

namespace memstat {

// Sizes in MiB (bytes / 1048576, rounded down); the load in percent.
struct TMemStatRec {
  std::uint64_t MemoryLoad = 0;
  std::uint64_t TotalPhysMB = 0;
  std::uint64_t AvailPhysMB = 0;
  std::uint64_t TotalPageFileMB = 0;
  std::uint64_t AvailPageFileMB = 0;
  std::uint64_t TotalVirtualMB = 0;
  std::uint64_t AvailVirtualMB = 0;
};

// Fills the record; false and a zero record when the figures cannot be read.
bool GetMemStatEx(TMemStatRec& rec);
// The same, without a failure case.
void GetMemStat(TMemStatRec& rec);
// GetMemStatEx, and GetMemStat when that fails.
void KXGetMemStat(TMemStatRec& rec);
std::uint64_t WorkingSetMB();
std::uint64_t GetTotalMbPhysicalRAM();
// The smaller of TotalPhysMB and AvailVirtualMB, less 50; 0 when that
// smaller figure is 50 or below (the subtraction never wraps).
std::uint64_t MemFreeMb();
// The same rule for given figures (the seam the tests use).
std::uint64_t MemFreeMbOf(const TMemStatRec& rec);

}  // namespace memstat
