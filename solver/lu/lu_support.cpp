// Message output and the error stop as the kernels use them.
#include <cstdio>
#include <string>

#include "solver/base/dates.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/lu/lu_internal.h"

void lu_terminal(const std::string& text) { kx_output::kx_to_out_1('t', 0, std::string_view(text)); }

void lu_error_stop(const char* caller, const std::string& errmes, std::int32_t code) {
  termination::error_stop(caller, errmes, code);
  // The stop returns only for errors a run may survive, which these are not.
  rt::end_process(rt::kExitError);
}

std::string lu_fmt_int(long long value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

std::string lu_num(long long value) { return rt::fmt_i(value, 0); }

std::string lu_real_text(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7G", static_cast<double>(v));
  return buf;
}

float lu_cpu_now(rt::text_ref errmes) {
  float t = 0.0f;
  kxcpu(t, errmes);
  return t;
}
