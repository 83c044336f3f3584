// Small helpers shared by the stretches of the main program: messages, stops
// with the program's routine name, debug options, number texts and the
// elapsed-time points.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "model/program/main/kxmain1.h"
#include "solver/base/dates.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/runstate/ngrun1.h"

namespace model_program::detail {

inline constexpr std::string_view kProgram = "NGPROG";

inline void say(std::string_view text) { kx_output::kx_to_out_1('t', 0, text); }

// Stops the run with `text` in the error buffer; `code` 15500 for the
// user's errors, 15300 for the program's.
[[noreturn]] inline void stop(std::string_view text, std::int32_t code) {
  kxmain1::errmes = text;
  termination::error_stop(kProgram, kxmain1::errmes.view(), code);
  rt::end_process(rt::kExitInternal);
}

inline bool deb(std::int32_t n) { return ngdebg::debg(n) != 0; }

// The date and time that begin a progress line.
inline std::string time_line() {
  rt::ftext<80> when;
  kxtdc(when.ref(), kxmain1::errmes.ref());
  return std::string(rt::strip(when.view()));
}

// The single pass after a lone multi-step solution: it takes that
// solution's results and computes no solution of its own.
inline bool lone_final_pass() { return fvinc5::nmstsl == 1 && ngrun1::kmstsl == 2; }

inline std::string num(std::int64_t n) { return std::to_string(n); }

// A number of seconds in the layout F12.2, trimmed.
inline std::string fixed2(double seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", seconds);
  return buf;
}

// A point in time for the elapsed-time reports.
struct elapsed_point {
  std::int32_t year = 0, day = 0, seconds = 0;
  void start() { kxielaps(year, day, seconds, kxmain1::errmes.ref()); }
  void report(std::string_view label) const {
    kxrelaps(label, "", "", "", year, day, seconds, kxmain1::errmes.ref());
  }
};

// A real in the default free-form layout, without its leading blanks.
inline std::string real_text(float v) {
  rt::free_line line;
  line.r4(v);
  return std::string(rt::strip(line.str()));
}

inline float cpu_now() {
  float x = 0.0F;
  kxcpu(x, kxmain1::errmes.ref());
  return x;
}

}  // namespace model_program::detail
