// Services of the support library that the matrix record uses, gathered in one
// place: the result record, the floating-point guard, the memory figures, the
// exception types and the process-wide number format.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kxdyndim {

// TEMPORARY until the support library lands.
struct TResult {
  bool OK = false;
  std::int64_t Code = 0;
  std::string Msg;
  TResult& SetResult(bool ok, std::int64_t code, const std::string& msg) {
    OK = ok;
    Code = code;
    Msg = msg;
    return *this;
  }
};

[[noreturn]] inline void RaiseGeneral(const std::string& msg) { throw std::runtime_error(msg); }

}  // namespace kxdyndim

#include <sys/sysinfo.h>
#include <sys/resource.h>
#include <fstream>
#include <unistd.h>
namespace kxdyndim {
// TEMPORARY until the system figures land.
inline std::int64_t MemFreeMb() {
  struct sysinfo si {};
  sysinfo(&si);
  std::uint64_t total = static_cast<std::uint64_t>(si.totalram) * si.mem_unit / 1048576;
  if (total < 50) throw std::overflow_error("Integer overflow");
  return static_cast<std::int64_t>(total) - 50;
}
inline std::uint64_t WorkingSetMB() {
  std::ifstream f("/proc/self/statm");
  std::uint64_t size = 0, rss = 0;
  if (!(f >> size >> rss)) return 0;
  return rss * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) / 1048576;
}
inline void FillNativeInt(std::int64_t* p, std::int64_t n, std::int64_t v) {
  if (!p) return;
  for (std::int64_t i = 0; i < n; ++i) p[i] = v;
}
struct MathExceptGuard { ~MathExceptGuard() {} };
inline MathExceptGuard SetMathExceptMask(int) { return {}; }
}
namespace kxdyndim {
// TEMPORARY until the run-time layer lands: the process-wide decimal separator.
inline char DecimalSeparator() { return '.'; }
}
namespace kxdyndim {
// TEMPORARY until the run-time layer lands: the silent abort.
class EAbort : public std::runtime_error {
 public:
  EAbort() : std::runtime_error("Operation aborted") {}
};
}
