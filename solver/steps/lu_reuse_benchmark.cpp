// Timing driver of the own LU path's pivot reuse (a benchmark, not a test).
// A pass of a simulation puts new values on the pattern of the previous pass
// and runs the analysis, the factorisation by blocks and the solve. For each
// matrix this times, in one run and best of R alike, such a pass
//   fresh   with nothing kept (the analysis searches for every pivot), and
//   reuse   after a pass with the old values on the same pattern (the
//           analysis keeps the permutations and the pivots that pass their
//           trial factorisation),
// and prints the ratio fresh / reuse, the blocks kept + repaired (kept
// columns, other rows where a kept pivot failed) / analysed, and the largest
// difference between the two solutions.
//
//   lu_reuse_benchmark [--repeats R] [--change C] [--search-depth D]
//                      [--reuse-threshold U] [--repair-bounds F W]
//                      [--generator PATH] [--keep-files]
//                      [medium|large|huge|small ...] [FILE.mtx ...]
//
// The next pass's values are the old ones times 1 + C (k mod 3) for entry k
// (C = 0.01 unless given); D and U set the search depth and the reuse
// threshold as the Command file would; F and W bound the room and the
// operations of a repaired block against its last search (0 0: every block
// whose kept pivot fails is analysed afresh).
//
// A preset name generates the matrix with the generator (seed 1) into a
// fresh temporary folder at run time; a path is read as it is.
#include <cblas.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/kx_output.h"
#include "solver/base/process_exit.h"
#include "solver/base/test_support.h"
#include "solver/lu/cge_generator.h"
#include "solver/steps/lu_solve.h"
#include "solver/runstate/m_ma50flo.h"
#include "solver/lu/ma48mod.h"
#include "solver/lu/matrix_market.h"
#include "solver/lu/sparse_lu.h"
#include "solver/lu/sparse_lu_changed.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"

extern char** environ;

namespace {

using i32 = std::int32_t;
std::ostringstream* the_sink = nullptr;

double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

#ifndef KX_CGE_GENERATOR
#define KX_CGE_GENERATOR ""
#endif

struct pass_result {
  double seconds = 0;
  std::vector<float> x;
  i32 info = 0;
  bool reused_all = false, reused_part = false;
  i32 kept = 0, redone = 0, repaired = 0;
  double phases[3] = {};  // values and analysis, factorisation, solve
};

// One pass: the values into the step's arrays, analysis, factorisation and
// solve with the all-ones right-hand side and iterative refinement (the
// run option on by default).
pass_result pass(ma48mod::kept_analysis& kept, const triplet_matrix& t, const std::vector<float>& values,
                 std::ostringstream& sink) {
  const i32 n = t.n, ne = t.ne();
  sink.str("");
  pass_result r;
  rt::errmes_t errmes;
  const double t0 = now();
  ngmnz::reset();
  const i32 cap = 4 * ne;
  ngmnz::allmnz2("p", cap, cap, cap, errmes);
  std::copy(values.begin(), values.end(), &ngmnz::eqcoef(1));
  std::copy(t.row.begin(), t.row.end(), &ngmnz::eqrow(1));
  std::copy(t.col.begin(), t.col.end(), &ngmnz::eqcol(1));
  float cntl[5];
  i32 icntl[9], info[12] = {};
  float rinfo = 0;
  ma48i(cntl, icntl);
  rt::farray<i32, 1> keep(10 * n + 10), lindepj;
  ma48mod::ma48a_clean(kept, ma48mod::analysis_arrays::step, n, n, ne, 1, ngmnz::mmnz48, ngmnz::eqcoef, ngmnz::eqrow,
                       ngmnz::eqcol, keep, cntl, icntl, info, rinfo, lindepj);
  const double t1 = now();
  if (info[0] < 0) {
    r.info = info[0];
    return r;
  }
  cntl[1] = 0.0f;
  std::vector<float> w(static_cast<std::size_t>(n));
  std::vector<i32> iw(static_cast<std::size_t>(4 * n));
  i32 job = 1;
  ma48bg(n, n, ne, job, ngmnz::step(), &keep(1), cntl, icntl, w.data(), iw.data(), info, rinfo, 400,
         &ngdebg::debg(1), errmes);
  r.info = info[0];
  const double t2 = now();
  rt::farray<float, 2> cumcol(n, 1);
  rt::farray<float, 3> mstsol(1, 1, 1);
  rt::farray<float, 1> none1(1), rscal(1), cscal(1);
  rt::farray<double, 1> noned(1);
  rt::farray<i32, 1> nonei(1);
  for (i32 i = 1; i <= n; ++i) cumcol(i, 1) = 1.0f;
  ngs3c(n, n, cumcol, none1, ngmnz::mmnz, ngmnz::mmnz1, ngmnz::mmnz2, ngmnz::mmnz48, ngmnz::eqcoef, ngmnz::eqrow,
        ngmnz::eqcol, keep, 10 * n + 10, none1, 1, true, false, 1, 2, 1, 1, ne, none1, none1, noned, none1, false,
        400, &ngdebg::debg(1), true, cntl, icntl, info, 9 * n, nonei, false, false, rscal, cscal, 1, 1, 1, 1, 1,
        mstsol, 0, nonei, nonei, 1, nonei, 1, nonei, "ng", n, 0, 0, errmes);
  r.seconds = now() - t0;
  r.phases[0] = t1 - t0;
  r.phases[1] = t2 - t1;
  r.phases[2] = now() - t2;
  r.x.assign(&cumcol(1, 1), &cumcol(1, 1) + n);
  const std::string out = sink.str();
  r.kept = kept.last_reuse.kept;
  r.redone = kept.last_reuse.redone;
  r.repaired = kept.last_reuse.repaired;
  r.reused_all = out.find("ReUse of pivots successful") != std::string::npos;
  r.reused_part = out.find("Only part of previous pivots") != std::string::npos;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    int repeats = 3;
    bool keep_files = false;
    float change = 0.01f;
    ma48mod::repair_bounds limits;  // of a repaired block
    std::string generator = KX_CGE_GENERATOR;
    std::vector<std::string> items;
    std::string command;
    for (int k = 0; k < argc; ++k) command += (k ? " " : "") + std::string(argv[k]);
    for (int k = 1; k < argc; ++k) {
      const std::string a = argv[k];
      if (a == "--repeats" && k + 1 < argc) {
        repeats = std::max(1, std::atoi(argv[++k]));
      } else if (a == "--generator" && k + 1 < argc) {
        generator = argv[++k];
      } else if (a == "--change" && k + 1 < argc) {
        change = static_cast<float>(std::atof(argv[++k]));
      } else if (a == "--search-depth" && k + 1 < argc) {
        m_ma50flo::lu_max_search = std::atoi(argv[++k]);
      } else if (a == "--reuse-threshold" && k + 1 < argc) {
        m_ma50flo::lu_reuse_u = static_cast<float>(std::atof(argv[++k]));
      } else if (a == "--repair-bounds" && k + 2 < argc) {
        limits.fill = std::atof(argv[++k]);
        limits.work = std::atof(argv[++k]);
      } else if (a == "--keep-files") {
        keep_files = true;
      } else {
        items.push_back(a);
      }
    }
    if (items.empty()) items = {"medium", "large"};
    std::printf("%s\n", command.c_str());
    std::printf("BLAS threads 1; search depth %d, column filter %g, reuse threshold %g (negative: that of the analysis)\n",
                m_ma50flo::lu_max_search, static_cast<double>(m_ma50flo::lu_eps_col),
                static_cast<double>(m_ma50flo::lu_reuse_u));
    std::printf("repaired blocks: room up to %g, operations up to %g times their last search's\n",
                limits.fill, limits.work);
    std::printf("values on the kept pattern: old value * (1 + %g * (k mod 3)) for entry k\n", static_cast<double>(change));
    std::printf("%-18s %8s %9s %10s %10s %7s %10s %10s %-7s %10s\n", "matrix", "n", "ne", "fresh s", "reuse s",
                "ratio", "analyse f", "analyse r", "blocks", "max diff");
    kx_testing::reset_base_state();  // the run state of a program start, no log
    openblas_set_num_threads(1);     // the dense kernels' sums in one order, and no contention
    static std::ostringstream sink;
    the_sink = &sink;
    kx_output::state.terminal = &sink;
    std::filesystem::path tmp;
    for (const std::string& item : items) {
      std::string path = item;
      if (item == "small" || item == "medium" || item == "large" || item == "huge") {
        if (tmp.empty()) {
          std::string tmpl = (std::filesystem::temp_directory_path() / "lu_reuse_XXXXXX").string();
          if (mkdtemp(tmpl.data()) == nullptr) {
            std::fprintf(stderr, "cannot create a temporary folder\n");
            return 1;
          }
          tmp = tmpl;
        }
        path = (tmp / (item + "_1.mtx")).string();
        if (generator.empty() || !kx_benchmarks::generate_cge_matrix(generator, item, path)) {
          std::fprintf(stderr, "could not generate %s with '%s'\n", item.c_str(), generator.c_str());
          continue;
        }
      }
      const triplet_matrix t = read_matrix_market(path);
      // New values on the same pattern, as the next pass has them.
      std::vector<float> v1(t.val);
      for (std::size_t k = 0; k < v1.size(); ++k) v1[k] *= 1.0f + change * static_cast<float>(k % 3);
      double fresh = 1e30, reuse = 1e30, fresh_an = 1e30, reuse_an = 1e30;
      pass_result rf, rr;
      for (int rep = 0; rep < repeats; ++rep) {
        ma48mod::kept_analysis fresh_pass;
        fresh_pass.repair_limits = limits;
        rf = pass(fresh_pass, t, v1, sink);
        fresh = std::min(fresh, rf.seconds);
        fresh_an = std::min(fresh_an, rf.phases[0]);
        ma48mod::kept_analysis kept;
        kept.repair_limits = limits;
        (void)pass(kept, t, t.val, sink);
        rr = pass(kept, t, v1, sink);
        reuse = std::min(reuse, rr.seconds);
        reuse_an = std::min(reuse_an, rr.phases[0]);
      }
      double diff = 0;
      for (std::size_t i = 0; i < rf.x.size() && i < rr.x.size(); ++i)
        diff = std::max(diff, std::fabs(static_cast<double>(rf.x[i]) - rr.x[i]) / (1.0 + std::fabs(rf.x[i])));
      const std::string kept = std::to_string(rr.kept) + "+" + std::to_string(rr.repaired) + "/" +
                               std::to_string(rr.kept + rr.repaired + rr.redone);
      std::printf("%-18s %8d %9d %10.4f %10.4f %7.2f %10.4f %10.4f %-7s %10.2e\n",
                  std::filesystem::path(path).filename().string().c_str(), t.n, t.ne(), fresh, reuse, fresh / reuse,
                  fresh_an, reuse_an, kept.c_str(), diff);
    }
    kx_output::state.terminal = &std::cout;
    if (!tmp.empty() && !keep_files) std::filesystem::remove_all(tmp);
    return 0;
  } catch (const rt::ProcessExit& e) {
    kx_output::state.terminal = &std::cout;
    std::fprintf(stderr, "the solver stopped with code %d; its last lines:\n%s\n", e.code(), the_sink ? the_sink->str().c_str() : "");
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
