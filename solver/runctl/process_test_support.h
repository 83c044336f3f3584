// Runs a program as the orchestrator runs a solver, for tests: in a folder of
// its own, with no input on its standard input and its terminal output in
// "terminal.out" of that folder.
//
//   int code = kx_testing::run_program(program, {"-sti", "run.sti"}, dir);
//   int code = kx_testing::run_program_within(program, {"-cmf", "t.cmf"}, dir, 60);
#pragma once

#include <fcntl.h>
#include <unistd.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

extern char** environ;

namespace kx_testing {

// Starts the program in `dir` (standard input empty, or the file `input`
// of that folder, standard output to "terminal.out" there, and with
// `errors_too` its standard error after it); its process id, -1 when it
// could not start.
inline pid_t start_program(const std::string& program, const std::vector<std::string>& args,
                           const std::filesystem::path& dir, bool errors_too = false,
                           const std::string& input = "/dev/null") {
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  posix_spawn_file_actions_addopen(&fa, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "terminal.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (errors_too) posix_spawn_file_actions_adddup2(&fa, 1, 2);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

// The program's exit code, -1 when it could not start or did not exit.
inline int run_program(const std::string& program, const std::vector<std::string>& args,
                       const std::filesystem::path& dir, bool errors_too = false,
                       const std::string& input = "/dev/null") {
  const pid_t pid = start_program(program, args, dir, errors_too, input);
  if (pid < 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The same, killed after `seconds` when it has not ended by then (-2): a
// file the program waits on for ever must fail the test, not hang it.
inline int run_program_within(const std::string& program, const std::vector<std::string>& args,
                              const std::filesystem::path& dir, int seconds) {
  const pid_t pid = start_program(program, args, dir);
  if (pid < 0) return -1;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -2;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What an end left beside the outputs in DIR: temporaries made beside
// their names (".NAME.dvtmp-...") and records of sets being put in place
// (".dvset-...journal").
inline std::vector<std::string> left_beside(const std::filesystem::path& dir) {
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (n.find(".dvtmp-") != std::string::npos || n.find(".dvset-") != std::string::npos) left.push_back(n);
  }
  return left;
}

// A program run as after "ulimit -f": every file it writes bounded to
// BYTES, and SIGXFSZ at its default action (ending the program), as a shell
// leaves it; in DIR, its standard input empty and its standard output and
// error into a pipe, which no limit bounds. What it said, and its exit code
// or 128 + the signal that ended it (-1 when it could not start).
struct limited_run {
  int code = -1;
  std::string said;
};

inline limited_run run_with_files_limited_to(const std::string& program, const std::vector<std::string>& args,
                                             const std::filesystem::path& dir, rlim_t bytes) {
  limited_run r;
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int out[2];
  if (::pipe(out) != 0) return r;
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only what is safe between fork and exec.
    const rlimit lim{bytes, bytes};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    ::signal(SIGXFSZ, SIG_DFL);
    const int in = ::open("/dev/null", O_RDONLY);
    ::dup2(in, 0);
    ::dup2(out[1], 1);
    ::dup2(out[1], 2);
    ::close(out[0]);
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(out[1]);
  if (pid < 0) {
    ::close(out[0]);
    return r;
  }
  char buf[4096];
  for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) r.said.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  return r;
}

// A program run with one system call given a fault, by strace's fault
// injection: the WHENth call of SYSCALL fails with an error ("error=EACCES")
// or brings a signal first ("signal=SIGKILL"). What came of it: the exit
// code or 128 + the signal that ended the program (-1 when it could not
// start), and whether the call was reached at all (a WHEN past the
// program's last call of it injects nothing).
struct fault_run {
  int code = -1;
  bool injected = false;
};

// The tracer, when it is installed and may trace a program here (a
// container may forbid it): "" else, and the tests of faults skip.
inline std::string fault_tracer() {
  static const std::string found = [] {
    const std::string t = "/usr/bin/strace";
    if (access(t.c_str(), X_OK) != 0) return std::string();
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    return run_program(t, {"-f", "-qq", "-o", "/dev/null", "-e", "trace=none", "/bin/true"}, dir) == 0 ? t
                                                                                                      : std::string();
  }();
  return found;
}

// The program run under the tracer, its calls of SYSCALL traced and, when
// INJECT is given, the WHENth given that fault; the calls in order, each the
// line the tracer wrote of it (its arguments: the names it was given), and
// the exit code or 128 + the signal that ended it. EVERY_CALL, when given,
// are more faults, each given to every call of a syscall of its own
// ("renameat2:error=EINVAL": a file system that takes no flag of the call;
// "link:error=EPERM": one with no hard links).
struct traced_run {
  int code = -1;
  std::vector<std::string> calls;
};

inline traced_run run_traced(const std::string& program, const std::vector<std::string>& args,
                             const std::filesystem::path& dir, const std::string& syscall,
                             const std::string& inject = "", bool errors_too = false,
                             const std::vector<std::string>& every_call = {}) {
  traced_run r;
  // The trace beside the folder, not in it: the folder holds the run's files.
  const std::filesystem::path trace = dir.parent_path() / (dir.filename().string() + ".fault-trace");
  std::string traced = syscall;
  for (const std::string& e : every_call) traced += "," + e.substr(0, e.find(':'));
  std::vector<std::string> words{"-f", "-qq", "-s", "4096", "-o", trace.string(), "-e", "trace=" + traced};
  if (!inject.empty()) words.insert(words.end(), {"-e", "inject=" + syscall + ":" + inject});
  for (const std::string& e : every_call) words.insert(words.end(), {"-e", "inject=" + e});
  words.push_back(program);
  words.insert(words.end(), args.begin(), args.end());
  // The tracer's own words go to the trace: the program's standard error
  // is its own.
  const pid_t pid = start_program(fault_tracer(), words, dir, errors_too);
  if (pid < 0) return r;
  int status = 0;
  waitpid(pid, &status, 0);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  // A signal held back by the program shows no mark of its own: a call
  // given one is a call as any other.
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);)
    if (line.find(" " + syscall + "(") != std::string::npos) r.calls.push_back(line);
  std::error_code ec;
  std::filesystem::remove(trace, ec);
  return r;
}

inline fault_run run_with_fault(const std::string& program, const std::vector<std::string>& args,
                                const std::filesystem::path& dir, const std::string& syscall,
                                const std::string& fault, int when, const std::vector<std::string>& every_call = {},
                                bool errors_too = false) {
  const traced_run t =
      run_traced(program, args, dir, syscall, fault + ":when=" + std::to_string(when), errors_too, every_call);
  fault_run r;
  r.code = t.code;
  // Reached when the trace holds WHEN calls of it.
  r.injected = static_cast<int>(t.calls.size()) >= when;
  return r;
}

inline fault_run run_with_fault(const std::string& program, const std::vector<std::string>& args,
                                const std::filesystem::path& dir, const std::string& syscall,
                                const std::string& fault, int when, bool errors_too) {
  return run_with_fault(program, args, dir, syscall, fault, when, {}, errors_too);
}

}  // namespace kx_testing
