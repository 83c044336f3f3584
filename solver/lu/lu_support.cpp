// Message output and the error stop as the kernels use them.
#include <cstdio>
#include <string>

#include "solver/base/process_exit.h"
#include "solver/lu/lu_internal.h"

void lu_terminal(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
}

void lu_error_stop(const char* caller, const std::string& errmes, std::int32_t code) {
  std::fprintf(stderr, "%s (%s, %d)\n", errmes.c_str(), caller, static_cast<int>(code));
  rt::end_process(rt::kExitError);
}

std::string lu_fmt_int(long long value, int width) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}
