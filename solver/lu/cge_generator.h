// Benchmark support: runs the generator of economic-model-shaped test
// matrices (python3 GENERATOR PRESET SEED OUT) without a shell.
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace kx_benchmarks {

inline bool generate_cge_matrix(const std::string& generator, const std::string& preset, const std::string& out,
                                const std::string& seed = "1") {
  std::vector<std::string> args{"python3", generator, preset, seed, out};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "python3", nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace kx_benchmarks
