// Times the analysis by blocks alone, phase by phase (linking the entries,
// the transversal's pattern, the transversal, the strong components and
// blocks, the sort into the permuted structure, the block analyses, the
// final pattern), on the default path (changed analysis on the step's
// arrays of 4 NE) and, with --original, on the original one (caller arrays
// of 4 NE, enlarged as the benchmark of the whole LU does). Best of R for
// the whole analysis and, apart, of each phase; --loop K runs K
// analyses per repeat (for a profiler) and prints the digest of what the
// analysis outputs, so that two builds can be compared; --dense-store D
// takes the late reduced matrix into the dense store at density D;
// --least-room starts the original path from the least room its analysis
// reported (INFO(3) of an analysis that succeeded), where its files are
// compressed at nearly every move; --room F starts both paths from F NE
// (default 4; a large F shows what the storage requests cost).
// --scale SEED:D analyses an ill-scaled copy instead (rows and columns by
// 10^U(-D, D), `lu_paths::scaled_copy`); --compress C starts the changed
// path with "MA48 compress = C" (no, yes, few); --rate R with "MA48
// increase_MMNZ = R" (slow, medium, fast, veryfast, the default); --debug K
// sets debug option K (138: every shortage enlarges; 128: no margin); --fair-share K sets the share of the
// file below which a compression asks for more room (0: never, as before
// the rule); --scale-equations scales the rows and columns (of the copy)
// as the step does with "scale equations = yes" (Curtis-Reid, `mc29a`,
// then each value times its row's and column's factor) and prints what
// that costs. Each line also gives the best run's
// compressions, enlargements (the changed path's successful storage
// requests, the original path's runs again from more room), the room at
// the end in NE and the peak resident memory of the analysis in MB (the
// process's, its peak reset before each analysis). --warm-pages MB maps MB
// of room in huge pages, writes it and gives it back before each analysis,
// so the analysis's fresh room comes from pages the kernel has just had
// back: on a virtual machine whose host takes back the guest's free memory,
// a fresh huge page costs the host's first touch (here 2.8 ms a megabyte
// against 0.03 on a page just given back), which a machine of its own does
// not pay; the line then shows the analysis's own work.
//   lu_analysis_benchmark [--repeats R] [--loop K] [--original]
//                         [--dense-store D] [--least-room] [--room F]
//                         [--scale SEED:D] [--compress C] [--rate R] [--debug K]
//                         [--fair-share K] [--scale-equations]
//                         [--warm-pages MB] FILE.mtx...
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "solver/base/kxbas1_variables.h"
#include "solver/base/test_support.h"
#include "solver/lu/lu_benchmark_args.h"
#include "solver/lu/lu_paths.h"
#include "solver/lu/ma48_internal.h"

namespace {

using i32 = std::int32_t;

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Best {
  double total = 1e300;
  lu_analysis_phases_t phases;
  std::string digest;
  std::int64_t work = 0;
  std::int64_t compressions = 0;
  i32 enlargements = 0;
  double room = 0.0;   // in NE
  double peak = 0.0;   // MB
};

// The process's peak resident memory is reset to what it holds now
// (Linux's clear_refs 5); false where that cannot be done.
bool reset_peak() {
  std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
  if (f == nullptr) return false;
  const bool ok = std::fputs("5", f) >= 0;
  return std::fclose(f) == 0 && ok;
}

// VmHWM of /proc/self/status in MB (0 when not found).
double peak_mb() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return 0.0;
  char line[256];
  long long kb = 0;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::sscanf(line, "VmHWM: %lld kB", &kb) == 1) break;
  }
  std::fclose(f);
  return static_cast<double>(kb) / 1024.0;
}

std::string compress_setting = "no ";
std::string rate_setting = "veryfast";
std::size_t warm_mb = 0;

// Maps warm_mb megabytes advised for huge pages, writes a byte in every
// page and unmaps them, so that the kernel's free lists hold pages just
// touched (see --warm-pages).
void warm_pages() {
  if (warm_mb == 0) return;
  const std::size_t bytes = warm_mb << 20;
  void* m = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return;
#ifdef MADV_HUGEPAGE
  (void)madvise(m, bytes, MADV_HUGEPAGE);
#endif
  auto* p = static_cast<volatile char*>(m);
  for (std::size_t i = 0; i < bytes; i += 4096) p[i] = 1;
  munmap(m, bytes);
}

// The equations' scaling of a step with "scale equations = yes": Curtis-Reid
// factors (natural logarithms, `mc29a`) and every value times its row's
// and column's factor. False when the scaling fails.
bool scale_equations(triplet_matrix& t) {
  std::vector<float> r(static_cast<std::size_t>(t.m)), c(static_cast<std::size_t>(t.n)),
      w(5 * static_cast<std::size_t>(std::max(t.m, t.n)));
  i32 ifail = 0;
  mc29a(t.m, t.n, t.ne(), t.val.data(), t.row.data(), t.col.data(), r.data(), c.data(), w.data(), 0, ifail);
  if (ifail < 0) return false;
  for (float& x : r) x = std::exp(x);
  for (float& x : c) x = std::exp(x);
  for (std::size_t k = 0; k < t.val.size(); ++k) {
    t.val[k] = r[static_cast<std::size_t>(t.row[k] - 1)] * t.val[k] * c[static_cast<std::size_t>(t.col[k] - 1)];
  }
  return true;
}

std::ostringstream sink;  // the analysis's terminal lines

Best run(const triplet_matrix& t, bool changed, int repeats, int loop, bool least_room, double room_factor) {
  Best b;
  for (double& s : b.phases.seconds) s = 1e300;
  i32 room = static_cast<i32>(std::min<double>(INT32_MAX, std::max(2.0, room_factor) * t.ne()));
  if (least_room && !changed) {
    lu_paths::solver_run s(t, changed);
    s.load(room);
    s.analyse();
    while (s.info[0] == -3) {
      s.load(static_cast<i32>(std::min<long long>(INT32_MAX, std::max<long long>(s.info[2], 2LL * s.la))));
      s.analyse();
    }
    room = std::max(t.ne(), s.info[2]);
  }
  for (int r = 0; r < repeats; ++r) {
    for (int k = 0; k < loop; ++k) {
      lu_paths::solver_run s(t, changed);
      kxbas1_variables::state.increasemmnzratema48 = rate_setting;
      s.load(room, compress_setting.c_str());
      warm_pages();
      reset_peak();
      double t0 = now();
      s.analyse();
      i32 reruns = 0;
      while (!changed && s.info[0] == -3) {
        s.load(static_cast<i32>(std::min<long long>(INT32_MAX, std::max<long long>(s.info[2], 2LL * s.la))));
        ++reruns;
        t0 = now();
        s.analyse();
      }
      const double t1 = now();
      const double peak = peak_mb();
      sink.str("");
      for (int p = 0; p < lu_analysis_phases_t::count; ++p) {
        b.phases.seconds[p] = std::min(b.phases.seconds[p], lu_analysis_phases.seconds[p]);
      }
      if (t1 - t0 < b.total) {
        b.total = t1 - t0;
        b.work = lu_analysis_work.work;
        b.digest = lu_paths::hex(s.analysis_digest());
        b.compressions = lu_analysis_work.compressions;
        b.enlargements = changed ? ngmnz::numnwalnz : reruns;
        b.room = static_cast<double>(s.room()) / t.ne();
        b.peak = peak;
      }
    }
  }
  return b;
}

const char* const kUsage =
    "usage: lu_analysis_benchmark [--repeats R] [--loop L] [--original] [--least-room] [--room F]\n"
    "                             [--dense-store D[:CELLS]] [--scale SEED:D] [--compress C]\n"
    "                             [--rate R] [--debug K] [--fair-share K] [--scale-equations]\n"
    "                             [--warm-pages MB] FILE.mtx...\n";

}  // namespace

int main(int argc, char** argv) {
  kx_testing::reset_base_state();
  ngdebg::debg.fill(0);
  kx_output::state.terminal = &sink;
  int repeats = 5, loop = 1;
  bool original = false, least_room = false;
  double room_factor = 4.0;
  bool scaled = false, scale_eq = false;
  std::uint64_t scale_seed = 0;
  double decades = 0.0;
  std::vector<std::string> files;
  for (int a = 1; a < argc; ++a) {
    const std::string arg = argv[a];
    if (arg == "--repeats" && a + 1 < argc) {
      repeats = std::max(1, std::atoi(argv[++a]));
    } else if (arg == "--loop" && a + 1 < argc) {
      loop = std::max(1, std::atoi(argv[++a]));
    } else if (arg == "--original") {
      original = true;
    } else if (arg == "--least-room") {
      least_room = true;
    } else if (arg == "--room" && a + 1 < argc) {
      room_factor = std::atof(argv[++a]);
    } else if (arg == "--scale" && a + 1 < argc) {
      const std::string v = argv[++a];
      const auto colon = v.find(':');
      char* end = nullptr;
      scale_seed = std::strtoull(v.c_str(), &end, 10);
      decades = colon == std::string::npos ? -1.0 : std::atof(v.c_str() + colon + 1);
      if (end != v.c_str() + colon || !(decades >= 0.0 && decades <= 30.0)) {
        std::fprintf(stderr, "lu_analysis_benchmark: --scale takes SEED:DECADES (0 to 30), not %s\n%s", v.c_str(),
                     kUsage);
        return 2;
      }
      scaled = true;
    } else if (arg == "--compress" && a + 1 < argc) {
      compress_setting = argv[++a];
      if (compress_setting != "no" && compress_setting != "yes" && compress_setting != "few") {
        std::fprintf(stderr, "lu_analysis_benchmark: --compress takes no, yes or few\n%s", kUsage);
        return 2;
      }
    } else if (arg == "--rate" && a + 1 < argc) {
      rate_setting = argv[++a];
      if (rate_setting != "slow" && rate_setting != "medium" && rate_setting != "fast" && rate_setting != "veryfast") {
        std::fprintf(stderr, "lu_analysis_benchmark: --rate takes slow, medium, fast or veryfast\n%s", kUsage);
        return 2;
      }
    } else if (arg == "--debug" && a + 1 < argc) {
      const int k = std::atoi(argv[++a]);
      if (k < 1 || k > ngdebg::debg.size()) {
        std::fprintf(stderr, "lu_analysis_benchmark: --debug takes 1 to %d\n%s", static_cast<int>(ngdebg::debg.size()),
                     kUsage);
        return 2;
      }
      ngdebg::debg(k) = 1;
    } else if (arg == "--warm-pages" && a + 1 < argc) {
      warm_mb = static_cast<std::size_t>(std::max(0, std::atoi(argv[++a])));
    } else if (arg == "--scale-equations") {
      scale_eq = true;
    } else if (arg == "--fair-share" && a + 1 < argc) {
      lu_compression_rule.fair_share = std::max(0, std::atoi(argv[++a]));
    } else if (arg == "--dense-store" && a + 1 < argc) {
      lu_benchmark_args::set_dense_store(argv[++a]);
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (lu_benchmark_args::is_option(arg)) {
      return lu_benchmark_args::refuse_option("lu_analysis_benchmark", arg, kUsage);
    } else {
      files.push_back(arg);
    }
  }
  if (const int refused = lu_benchmark_args::check_files("lu_analysis_benchmark", files, kUsage)) return refused;
  if (scaled) {
    std::printf("rows and columns scaled by 10^U(-%g, %g), seed %llu\n", decades, decades,
                static_cast<unsigned long long>(scale_seed));
  }
  std::printf("best of %d; times in seconds, share of the analysis in %%\n%-14s %-9s %8s", repeats, "matrix", "path",
              "analyse");
  for (const char* name : lu_analysis_phases_t::names) std::printf(" %14s", name);
  std::printf(" %12s %7s %4s %7s %8s  %s\n", "W", "compr", "enl", "room/NE", "peak MB", "digest");
  for (const std::string& file : files) {
    triplet_matrix t = lu_benchmark_args::read_matrix("lu_analysis_benchmark", file);
    if (scaled) t = lu_paths::scaled_copy(t, scale_seed, decades);
    if (scale_eq) {
      const double t0 = now();
      if (!scale_equations(t)) {
        std::fprintf(stderr, "lu_analysis_benchmark: the scaling of %s failed\n", file.c_str());
        return 1;
      }
      std::printf("%s: equations scaled in %.4f s\n", file.c_str(), now() - t0);
    }
    std::string name = file.substr(file.find_last_of('/') + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".mtx") == 0) name.resize(name.size() - 4);
    for (int path = 0; path < (original ? 2 : 1); ++path) {
      const Best b = run(t, path == 0, repeats, loop, least_room, room_factor);
      std::printf("%-14s %-9s %8.4f", name.c_str(), path == 0 ? "default" : "original", b.total);
      for (double s : b.phases.seconds) std::printf(" %7.4f %5.1f%%", s, 100.0 * s / b.total);
      std::printf(" %12lld %7lld %4d %7.2f %8.1f  %s\n", static_cast<long long>(b.work),
                  static_cast<long long>(b.compressions), b.enlargements, b.room, b.peak, b.digest.c_str());
    }
  }
  return 0;
}
