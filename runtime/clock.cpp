/*
 * Supplies the real clocks and sleep through one shared, replaceable set of hooks, which callers
 * reach by reference.
 */
#include "runtime/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace rt {
namespace {

date_time real_wall() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  date_time d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  // Comes from the same reading as the seconds, so the two agree: 1700000000123 ms gives 123.
  d.millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  // Seconds east of UTC become minutes, negative to the west: 19800 gives 330, -12600 gives -210.
  d.utc_offset_minutes = static_cast<int>(tm.tm_gmtoff / 60);
  return d;
}

double real_cpu() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

std::int64_t real_count() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

clock_hooks real_hooks() {
  clock_hooks h;
  h.wall = real_wall;
  h.cpu_seconds = real_cpu;
  h.count = real_count;
  // Must match the microseconds real_count returns, or elapsed times scale wrongly.
  h.count_rate = [] { return std::int64_t{1000000}; };
  h.sleep_ms = [](std::int64_t ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  };
  return h;
}

}  // namespace

clock_hooks& clocks() {
  static clock_hooks hooks = real_hooks();
  return hooks;
}

// Assigns into the same object, so references already taken from clocks() stay valid.
void reset_clocks() { clocks() = real_hooks(); }

}  // namespace rt
