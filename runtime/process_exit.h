// The one way a run ends.
//
// Every path that ends the process (the orderly stop, an error stop, the
// immediate stop after a program defect) throws `rt::ProcessExit` with the exit
// code. Only a program's main() catches it and returns the code; tests catch it
// to check the code and what was written. Library code never calls exit().
// Both programs share it from this floor under them; the solver's
// solver/base/process_exit.h adds run_main and its allocation stop.
#pragma once

#include <exception>
#include <string>

namespace rt {

// Exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitError = 1;
inline constexpr int kExitError2 = 2;
inline constexpr int kExitInternal = 4;

class ProcessExit : public std::exception {
 public:
  explicit ProcessExit(int code) : code_(code), what_("process exit " + std::to_string(code)) {}
  int code() const noexcept { return code_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  int code_;
  std::string what_;
};

// Ends the run with `code`. [[noreturn]] so callers need no dummy returns.
[[noreturn]] inline void end_process(int code) { throw ProcessExit(code); }

}  // namespace rt
