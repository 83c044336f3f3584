// Helpers for tests of the solver library: a fresh run state with the
// terminal and error stream captured, and the exit code of a stop.
//
//   kx_testing::fresh_run run;                     // state reset, output captured
//   int code = kx_testing::exit_code_of([] { termination::kxstop(e); });
//   EXPECT_THAT(run.out_lines(), Contains(" (The program has completed without error.)"));
#pragma once

#include <signal.h>
#include <sys/resource.h>

#include <sstream>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination_types.h"
#include "solver/base/warning_count.h"
#include "solver/base/nbunits.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/run_control.h"

namespace kx_testing {

// Resets the module state of the base layer and the run control to what
// start-up leaves (no log, program "NGPROG").
void reset_base_state();

// Splits captured text into lines (without their line ends).
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::string::size_type from = 0;
  while (from < text.size()) {
    auto at = text.find('\n', from);
    if (at == std::string::npos) at = text.size();
    v.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  return v;
}

// A fresh run state for one test, with the terminal and the error stream
// written into buffers. The sinks go back to the real streams afterwards.
class fresh_run {
 public:
  fresh_run() {
    reset_base_state();
    kx_output::state.terminal = &out_;
    kx_output::state.error = &err_;
  }
  ~fresh_run() { reset_base_state(); }
  fresh_run(const fresh_run&) = delete;
  fresh_run& operator=(const fresh_run&) = delete;

  std::string out() const { return out_.str(); }
  std::string err() const { return err_.str(); }
  std::vector<std::string> out_lines() const { return lines_of(out_.str()); }
  std::vector<std::string> err_lines() const { return lines_of(err_.str()); }
  void clear() {
    out_.str("");
    err_.str("");
  }

 private:
  std::ostringstream out_;
  std::ostringstream err_;
};

// Runs `body` and returns the exit code of the stop it made, or -1 when it
// returned without stopping.
template <class F>
int exit_code_of(F&& body) {
  try {
    body();
  } catch (const rt::ProcessExit& e) {
    return e.code();
  }
  return -1;
}

// Runs `body` with every file this process writes limited to `bytes`
// (RLIMIT_FSIZE, SIGXFSZ ignored; both as before afterwards): a write past
// the limit fails as one into a full folder does, without a file system of
// its own. A program started in `body` takes the limit and the ignored
// signal with it. Returns what `body` returns.
template <class F>
auto with_files_limited_to(rlim_t bytes, F&& body) {
  struct sigaction ignore {}, was {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &was);
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  small.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &small);
  struct put_back {
    rlimit limit;
    struct sigaction action;
    ~put_back() {
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::sigaction(SIGXFSZ, &action, nullptr);
    }
  } const restore{before, was};
  return body();
}

// The same, returning what exit_code_of returns.
template <class F>
int exit_code_with_files_limited_to(rlim_t bytes, F&& body) {
  return with_files_limited_to(bytes, [&] { return exit_code_of(body); });
}

}  // namespace kx_testing
