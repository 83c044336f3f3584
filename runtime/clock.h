// Clocks and sleep behind one seam, so that tests of retries, waits and elapsed
// times run at once and give the same answers every time.
//
//   rt::clocks().sleep_ms = [](std::int64_t) {};        // in a test: no waiting
//   rt::clocks().wall = [] { return rt::date_time{...}; };
//   rt::reset_clocks();                                 // back to the real ones
#pragma once

#include <cstdint>
#include <functional>

namespace rt {

// Local date and time with milliseconds.
struct date_time {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  int utc_offset_minutes = 0;
};

struct clock_hooks {
  std::function<date_time()> wall;            // local date and time
  std::function<double()> cpu_seconds;        // CPU time of this process
  std::function<std::int64_t()> count;        // system clock count (ticks)
  std::function<std::int64_t()> count_rate;   // ticks per second
  std::function<void(std::int64_t)> sleep_ms; // blocks for the given milliseconds
};

clock_hooks& clocks();
void reset_clocks();

}  // namespace rt
