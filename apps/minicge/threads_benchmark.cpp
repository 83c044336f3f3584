// Timing driver: wall-clock and CPU time of the example's simulation, one
// run alone and three runs at once (as the orchestrator runs up to three
// solver processes on one machine). Each run is the bundled example in a
// folder of its own, "-cmf minicge.cmf"; the CPU time is the process's own
// (user and system) as the system accounts it after the process ends.
//
//   minicge_threads_benchmark [--rounds N] [--program PATH]
//     N rounds (default 7) of one run alone and three at once, medians
//     printed; PATH the example program (default: the one beside the driver)
//
// A run whose worker threads spin between parallel regions shows CPU time
// far above its wall time; three at once then also take longer than one.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "solver/runctl/process_test_support.h"

namespace {

namespace fs = std::filesystem;

// The example program beside this driver (both are built in apps/minicge).
fs::path kProgram;

struct timing {
  double wall = 0.0;  // seconds, from the first start to the last end
  double cpu = 0.0;   // seconds, user and system of all the runs
  bool ok = true;
};

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

pid_t start_run(const fs::path& dir) {
  return kx_testing::start_program(kProgram.string(), {"-cmf", "minicge.cmf", "-los", "minicge.log"}, dir);
}

// `count` runs started together, each in its folder.
timing runs_at_once(const std::vector<fs::path>& dirs, std::size_t count) {
  timing t;
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<pid_t> pids;
  for (std::size_t k = 0; k < count; ++k) pids.push_back(start_run(dirs[k]));
  for (pid_t pid : pids) {
    if (pid < 0) {
      t.ok = false;
      continue;
    }
    int status = 0;
    rusage ru{};
    if (::wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) t.ok = false;
    t.cpu += seconds(ru.ru_utime) + seconds(ru.ru_stime);
  }
  t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  return t;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 7;
  std::error_code ec;
  kProgram = fs::canonical("/proc/self/exe", ec).parent_path() / "minicge";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) kProgram = fs::absolute(argv[++i]);
  }
  if (!fs::exists(kProgram) || !fs::exists(kProgram.parent_path() / "basedata.har")) {
    std::printf("no example program with its files at %s\n", kProgram.c_str());
    return 1;
  }
  const fs::path top = fs::temp_directory_path() / ("minicge-threads-" + std::to_string(::getpid()));
  std::vector<fs::path> dirs;
  for (int k = 1; k <= 3; ++k) {
    dirs.push_back(top / ("run" + std::to_string(k)));
    fs::create_directories(dirs.back());
    for (const char* f : {"basedata.har", "params.har", "minicge.cmf"}) fs::copy_file(kProgram.parent_path() / f, dirs.back() / f);
  }
  std::string command = argv[0];
  for (int i = 1; i < argc; ++i) command += std::string(" ") + argv[i];
  std::printf("command: %s\n", command.c_str());
  std::printf("program: %s -cmf minicge.cmf (the bundled example), %d rounds, medians\n", kProgram.c_str(), rounds);

  (void)runs_at_once(dirs, 1);  // the program and its files in the page cache
  std::vector<double> wall1, cpu1, wall3, cpu3;
  bool ok = true;
  for (int r = 0; r < rounds; ++r) {
    const timing one = runs_at_once(dirs, 1);
    const timing three = runs_at_once(dirs, 3);
    ok = ok && one.ok && three.ok;
    wall1.push_back(one.wall);
    cpu1.push_back(one.cpu);
    wall3.push_back(three.wall);
    cpu3.push_back(three.cpu / 3.0);
  }
  fs::remove_all(top);
  if (!ok) {
    std::printf("a run failed\n");
    return 1;
  }
  const double w1 = median(wall1), c1 = median(cpu1), w3 = median(wall3), c3 = median(cpu3);
  std::printf("%-22s %10s %14s %10s\n", "", "wall (s)", "CPU/run (s)", "CPU/wall");
  std::printf("%-22s %10.3f %14.3f %10.2f\n", "one run alone", w1, c1, c1 / w1);
  std::printf("%-22s %10.3f %14.3f %10.2f\n", "three runs at once", w3, c3, c3 / w3);
  std::printf("three at once / one alone (wall): %.2f\n", w3 / w1);
  std::printf("machine: %u processors\n", std::max(1u, static_cast<unsigned>(::sysconf(_SC_NPROCESSORS_ONLN))));
  return 0;
}
