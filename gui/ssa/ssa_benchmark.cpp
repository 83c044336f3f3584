// Benchmark of building the list of varying components (not a test): 600
// details lines of 100 components each (60,000 components) checked and
// expanded into "sensanal.dat", timed beside writing the same 60,000 lines
// to a file once, in the same run. Goal: within 3 times.
//
//   cmake -DKX_BENCHMARKS=ON ... && build/gui/ssa/ssa_benchmark [lines]
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cmake/test_scratch_folder.h"
#include "gui/ssa/sens.h"

namespace {

double CpuNow() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The best of five runs, in elapsed seconds and in the process's CPU
// seconds (a busy machine stretches the first more than the second).
struct Times {
  double wall = 1e300, cpu = 1e300;
};
Times Seconds(auto&& f) {
  Times best;
  for (int rep = 0; rep < 5; ++rep) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = CpuNow();
    f();
    best.cpu = std::min(best.cpu, CpuNow() - c0);
    best.wall = std::min(best.wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  return best;
}

setrec::TSetRec Set(const std::string& name, const std::string& stem, int n) {
  setrec::TSetRec s;
  s.SetName = name;
  s.SetLen = n;
  s.ElmsKnown = true;
  s.SetElms.SetLength(n + 1);
  for (int k = 1; k <= n; ++k) s.SetElms[k] = stem + std::to_string(k);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  const int lines = argc > 1 ? std::atoi(argv[1]) : 600;
  const std::string dir = kx_test_paths::make_scratch_folder("/tmp/ssabench");
  ssa::state.SSAWorkDir = dir;
  solinfo::TSolInfoRec sol;
  sol.NKesSet = 2;
  sol.SetData = {setrec::TSetRec{}, Set("A", "a", lines), Set("B", "b", 100)};
  sol.IsSubSet.assign(3, std::vector<bool>(3, false));
  ssa::TParInfoRec par;
  ssa::TParRec p;
  p.SParName = "BIG";
  p.NPSet = 2;
  p.ParSets[1] = 1;
  p.ParSets[2] = 2;
  p.ReadFormat = "h";
  p.ReadHeader = "BIG";
  p.LogicalFileNameRead = "DATAFL";
  p.ShowUser = true;
  par.SParData = {ssa::TParRec{}, p};
  par.NKesPar = 1;
  ssa::SSAState.SSAParInfo = par;
  ssa::TSensModel M;
  ssa::BuildSensModel(sol, par, M);
  std::vector<std::string> memo;
  for (int i = 1; i <= lines; ++i) memo.push_back("BIG(\"a" + std::to_string(i) + "\",B) = 1;PTT TD");
  bool ok = true;
  const Times build = Seconds([&] { ok = ok && ssa::ProcessShockMemoLines(M, memo, "memo", 0, ""); });
  std::vector<std::string> written, msgs;
  std::string msg;
  ssa::ReadTextLines(ssa::SensAnalFile(), written, msg);
  const Times write = Seconds([&] { ssa::WriteTextLines(dir + "/plain.dat", written, msg); });
  std::printf("command: %s %d\n", argv[0], lines);
  std::printf("components: %zu (lines accepted: %s)\n", written.size(), ok ? "all" : "NOT ALL");
  std::printf("build and check: %.4f s   write once: %.4f s   ratio %.2f (goal <= 3)\n", build.wall, write.wall,
              build.wall / write.wall);
  std::printf("cpu time: build and check %.4f s   write once %.4f s   ratio %.2f\n", build.cpu, write.cpu,
              build.cpu / write.cpu);
  std::filesystem::remove_all(dir);
  return ok ? 0 : 1;
}
