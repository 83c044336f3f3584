/*
 * Reads the machine's memory figures from the platform layer into a record and works out from them
 * how much a task may use. A failed read leaves the record zero, so the functions without a result
 * report 0 MB instead of an error.
 */
#include "gui/support/memstat.h"

#include <algorithm>

#include "platform/system/system.h"

namespace memstat {

bool GetMemStatEx(TMemStatRec& rec) {
  rec = TMemStatRec{};
  plat::sys::mem_figures m;
  if (!plat::sys::memory_figures(m)) return false;
  rec.MemoryLoad = m.memory_load;
  rec.TotalPhysMB = m.total_phys_mb;
  rec.AvailPhysMB = m.avail_phys_mb;
  rec.TotalPageFileMB = m.total_page_file_mb;
  rec.AvailPageFileMB = m.avail_page_file_mb;
  rec.TotalVirtualMB = m.total_virtual_mb;
  rec.AvailVirtualMB = m.avail_virtual_mb;
  return true;
}

void GetMemStat(TMemStatRec& rec) { GetMemStatEx(rec); }

void KXGetMemStat(TMemStatRec& rec) {
  rec = TMemStatRec{};
  if (!GetMemStatEx(rec)) GetMemStat(rec);
}

std::uint64_t WorkingSetMB() { return plat::sys::working_set_mb(); }

std::uint64_t GetTotalMbPhysicalRAM() {
  TMemStatRec r;
  KXGetMemStat(r);
  return r.TotalPhysMB;
}

std::uint64_t MemFreeMbOf(const TMemStatRec& rec) {
  std::uint64_t m = std::min(rec.TotalPhysMB, rec.AvailVirtualMB);
  // With 4096 and 3000 the smaller is 3000 and the result 2950.
  return m > 50 ? m - 50 : 0;
}

std::uint64_t MemFreeMb() {
  TMemStatRec r;
  KXGetMemStat(r);
  return MemFreeMbOf(r);
}

}  // namespace memstat
