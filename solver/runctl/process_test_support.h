// Runs a program as the orchestrator runs a solver, for tests: in a folder of
// its own, with no input on its standard input and its terminal output in
// "terminal.out" of that folder.
//
//   int code = kx_testing::run_program(program, {"-sti", "run.sti"}, dir);
//   int code = kx_testing::run_program_within(program, {"-cmf", "t.cmf"}, dir, 60);
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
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

}  // namespace kx_testing
