// Timing driver of the sparse LU (a benchmark, not a test). For each Matrix
// Market file it times, in one run and best of R for every program alike,
// what a simulation does with a matrix: the analysis, the first
// factorisation, a refactorisation with new values on the same pattern (as
// every later step does) and the solve with iterative refinement, with the
// sums "full" (analyse + factorise + solve) and "step" (refactorise +
// solve). Rows:
//   ours      the path the solver takes by default (changed analysis and
//             factorisation on the step's nonzero arrays, default controls)
//   original  the original pair on caller arrays of 4 NE, enlarged to what
//             INFO(3)/INFO(4) report (at least doubled) whenever a phase asks
//             for more room; the analysis tries that ran short are timed
//             apart ("short tries") from the one that succeeded
//   klu       KLU with its defaults (linked in; analyze, factor, refactor,
//             solve), when SuiteSparse was found at build time
// With --variants the default path also runs with the other choices the
// Command file offers (a full Markowitz search, a later switch to full
// processing). With --peers PATH the peer program runs as a child on the
// same file with the same repeats (it adds UMFPACK).
//
//   lu_benchmark [--repeats R] [--variants] [--no-original] [--no-klu]
//                [--peers PATH] [--blas-threads T] [--step-repeats K]
//                [--fingerprint] [--simulation-path [--spread S] [--seed N]]
//                [--dense-store D] FILE.mtx...
//
// --step-repeats K times our refactorisation and refined solve K times in
// each repeat (best of all). --dense-store D takes the analysis's late
// reduced matrix into its dense store at density D instead of the default.
//
// Times in seconds; ratios are to KLU's figure in the same run. Accuracy on
// the same right-hand side for everyone: the normwise backward error
// ||b - A x|| / (||A|| ||x|| + ||b||) and ||b - A x|| / ||b|| in max norms,
// against the refactorised matrix. Room is the length of the arrays the
// factors finally lived in, entries what they really hold (packed L and U,
// the full part, the triangular diagonal blocks, the diagonal once; KLU's
// L and U with its diagonal once), the figure the comparisons go by;
// memory is those arrays and the solver's work arrays (ours, with the most
// the analysis held for its own position indexes) or KLU's peak. W is the
// analysis's work (NE plus the entries each packed pivot's elimination
// updates or creates) and ns/Wlg2N its time per unit of W log2 N.
// After the rows of each matrix, "kept pass": a pass on the pivots kept
// from the pass before (the own path's analysis, whose trial refactorises
// on them, and its factorisation), with the values moved within 0.1 %, over
// the first pass's factorisation, best of R each, with the blocks the
// factorisation by blocks factorised (how many, the largest one's order and
// the rows of its full part); then "slow / default":
// the analysis and the first factorisation at the growth rate "slow"
// against the default, both from arrays of 2 NE (the factorisation's time
// and enlargements, the analysis's compressions and time, the room after
// the analysis and at the end).
// --fingerprint prints the digests the identity test keeps instead of
// timing. --simulation-path measures instead the
// accuracy of a later step (values scaled by seeded factors within S,
// default 1 %): kept pivots refactorised, solved with the kernel's and the
// LU driver's refinement, against a fresh factorisation of the same values,
// with what the step solver's check of the refactorisation decides and the
// time it takes.
#include <cblas.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifdef KX_HAVE_KLU
#include <klu.h>
#endif

#include "solver/base/process_exit.h"
#include "solver/base/test_support.h"
#include "solver/lu/lu_benchmark_args.h"
#include "solver/lu/lu_paths.h"
#include "solver/lu/lu_refactor_check.h"
#include "solver/lu/lu_refinement.h"
#include "solver/lu/ma48mod.h"
#include "solver/lu/matrix_market.h"
#include "solver/base/ngdebg.h"

extern char** environ;

namespace {

using i32 = std::int32_t;

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double best_of(double a, double b) { return std::min(a, b); }

struct Figures {
  std::string name;
  double analyse = 1e30, factorise = 1e30, refactorise = 1e30, solve = 1e30;
  double backward = 0, residual = 0, memory_mb = 0;
  // The original pair's analysis tries that ran short, apart from the one
  // that succeeded (whose time is `analyse`).
  double short_tries = 0;
  long long room = 0;
  // The entries the factors really hold (the diagonal once): the gate of
  // the comparisons with KLU, where the room overstates ours.
  long long entries = 0;
  // The analysis's work W and its time per unit of W log2 N (ns).
  long long work = 0;
  double per_work = 0;
  std::string failed;
  double full() const { return analyse + factorise + solve; }
  double step() const { return refactorise + solve; }
};

// The matrix with new values on the same pattern, as a later step has.
std::vector<double> other_values(const triplet_matrix& t) {
  std::vector<double> v(t.val.begin(), t.val.end());
  for (std::size_t k = 0; k < v.size(); ++k) v[k] *= 1.0 + 0.125 * static_cast<double>(k % 3);
  return v;
}

std::vector<double> right_hand_side(i32 m) {
  std::vector<double> b(static_cast<std::size_t>(m));
  for (i32 i = 0; i < m; ++i) b[i] = 1.0 + (i % 7);
  return b;
}

template <class X>
void accuracy(const triplet_matrix& t, const std::vector<double>& val, const std::vector<double>& b, const X& x,
              Figures& f) {
  std::vector<double> res(b), rowsum(static_cast<std::size_t>(t.m), 0.0);
  for (i32 k = 0; k < t.ne(); ++k) {
    res[t.row[k] - 1] -= val[k] * static_cast<double>(x[t.col[k] - 1]);
    rowsum[t.row[k] - 1] += std::fabs(val[k]);
  }
  double rn = 0, bn = 0, an = 0, xn = 0;
  for (i32 i = 0; i < t.m; ++i) {
    rn = std::max(rn, std::fabs(res[i]));
    bn = std::max(bn, std::fabs(b[i]));
    an = std::max(an, rowsum[i]);
  }
  for (i32 j = 0; j < t.n; ++j) xn = std::max(xn, std::fabs(static_cast<double>(x[j])));
  f.residual = rn / bn;
  f.backward = rn / (an * xn + bn);
}

// One of our by-blocks paths; `tune` adjusts the controls after the defaults.
int step_repeats = 1;

Figures run_ours(const std::string& name, const triplet_matrix& t, bool changed, int repeats,
                 const std::function<void(float*, i32*)>& tune) {
  Figures f;
  f.name = name;
  const i32 ne = t.ne();
  const std::vector<double> val2 = other_values(t);
  const std::vector<float> val2f(val2.begin(), val2.end());
  const std::vector<double> b = right_hand_side(t.m);
  const std::vector<float> bf(b.begin(), b.end());
  for (int r = 0; r < repeats; ++r) {
    lu_paths::solver_run s(t, changed);
    if (tune) tune(s.cntl, s.icntl);
    s.load(4 * ne);
    double t0 = now();
    s.analyse();
    // The original pair asks for room through INFO(3) (what it needed up to
    // the point where it stopped); it starts again with at least that and
    // at least twice the room before: with exactly the least room its files
    // are compressed at nearly every fill-in.
    double tries = 0;
    while (!changed && s.info[0] == -3) {
      tries += now() - t0;
      s.load(static_cast<i32>(std::min<long long>(INT32_MAX, std::max<long long>(s.info[2], 2LL * s.la))));
      t0 = now();
      s.analyse();
    }
    double t1 = now();
    if (s.info[0] < 0) {
      f.failed = "analysis INFO(1) = " + std::to_string(s.info[0]);
      return f;
    }
    if (t1 - t0 < f.analyse) {
      f.analyse = t1 - t0;
      f.short_tries = tries;
    }
    f.work = lu_analysis_work.work;
    f.per_work = f.analyse * 1e9 / (static_cast<double>(f.work) * std::log2(static_cast<double>(std::max(2, t.n))));
    if (!changed && s.info[3] > s.la) s.enlarge(s.info[3]);
    s.put_values(t.val);
    t0 = now();
    s.factorise(1);
    while (!changed && s.info[0] == -3) {
      s.enlarge(static_cast<i32>(std::min<long long>(INT32_MAX, std::max<long long>(s.info[3], 2LL * s.la))));
      s.put_values(t.val);
      s.factorise(1);
    }
    t1 = now();
    if (s.info[0] < 0) {
      f.failed = "factorisation INFO(1) = " + std::to_string(s.info[0]);
      return f;
    }
    f.factorise = best_of(f.factorise, t1 - t0);
    // A step: the refactorisation and the refined solve, `step_repeats`
    // times on the same factors (a step of a small matrix takes well under
    // a millisecond).
    for (int k = 0; k < step_repeats; ++k) {
      s.put_values(val2f);
      t0 = now();
      s.factorise(2);
      t1 = now();
      if (s.info[0] < 0) {
        f.failed = "refactorisation INFO(1) = " + std::to_string(s.info[0]);
        return f;
      }
      f.refactorise = best_of(f.refactorise, t1 - t0);
      float err[3] = {};
      t0 = now();
      const std::vector<float> x = s.solve(bf, 3, err);
      t1 = now();
      f.solve = best_of(f.solve, t1 - t0);
      accuracy(t, val2, b, x, f);
    }
    f.room = s.room();
    f.entries = s.factor_entries();
    const double work = 4.0 * (s.keep.size() + s.iw.size() + s.iwb.size() + s.iwc.size() + s.w.size() + s.wc.size());
    f.memory_mb =
        (12.0 * static_cast<double>(f.room) + work + static_cast<double>(lu_analysis_work.index_bytes)) / 1048576.0;
  }
  return f;
}

#ifdef KX_HAVE_KLU
Figures run_klu(const triplet_matrix& t, int repeats) {
  Figures f;
  f.name = "klu";
  const i32 n = t.n, ne = t.ne();
  // Compressed columns in double.
  std::vector<int> ap(static_cast<std::size_t>(n + 1), 0), ai(static_cast<std::size_t>(ne));
  std::vector<double> ax(static_cast<std::size_t>(ne)), ax2(static_cast<std::size_t>(ne));
  const std::vector<double> val2 = other_values(t);
  for (i32 k = 0; k < ne; ++k) ++ap[t.col[k]];
  for (i32 j = 0; j < n; ++j) ap[j + 1] += ap[j];
  std::vector<int> next(ap.begin(), ap.end() - 1);
  for (i32 k = 0; k < ne; ++k) {
    const int p = next[t.col[k] - 1]++;
    ai[p] = t.row[k] - 1;
    ax[p] = t.val[k];
    ax2[p] = val2[k];
  }
  const std::vector<double> b = right_hand_side(t.m);
  for (int r = 0; r < repeats; ++r) {
    klu_common c;
    klu_defaults(&c);
    double t0 = now();
    klu_symbolic* sym = klu_analyze(n, ap.data(), ai.data(), &c);
    double t1 = now();
    klu_numeric* num = sym ? klu_factor(ap.data(), ai.data(), ax.data(), sym, &c) : nullptr;
    double t2 = now();
    if (num == nullptr) {
      f.failed = "status " + std::to_string(c.status);
      if (sym) klu_free_symbolic(&sym, &c);
      return f;
    }
    const int ok = klu_refactor(ap.data(), ai.data(), ax2.data(), sym, num, &c);
    double t3 = now();
    std::vector<double> x(b);
    klu_solve(sym, num, n, 1, x.data(), &c);
    double t4 = now();
    if (!ok) f.failed = "refactor status " + std::to_string(c.status);
    f.analyse = best_of(f.analyse, t1 - t0);
    f.factorise = best_of(f.factorise, t2 - t1);
    f.refactorise = best_of(f.refactorise, t3 - t2);
    f.solve = best_of(f.solve, t4 - t3);
    accuracy(t, val2, b, x, f);
    f.room = num->lnz + num->unz;
    // KLU counts the diagonal in both L and U.
    f.entries = static_cast<long long>(num->lnz) + num->unz - n;
    f.memory_mb = static_cast<double>(c.mempeak) / 1048576.0;
    klu_free_numeric(&num, &c);
    klu_free_symbolic(&sym, &c);
  }
  return f;
}
#endif


// ---------------------------------------------------------------------------
// Accuracy on the simulation's path (--simulation-path). A later step of a
// simulation has the same pattern with values that moved a little: every
// value is scaled by a seeded factor within 1 %. The step solver refactorises
// them on the kept pivots (JOB = 2) and the LU driver solves with its
// refinement (residuals in double, at most 10 rounds, stopping when the
// residual stops falling). The same values factorised afresh (analysis and
// JOB = 1) give the accuracy the kept pivots should reach.

struct path_accuracy {
  std::string failed;
  lu_pivot_check pivots;
  double kernel = 0, driver = 0;  // backward errors after ma48c JOB 3 and the driver's refinement
  int rounds = 0;                 // the driver's refinement rounds taken
  lu_solve_probe probe;           // the step solver's check of a refactorisation
};

// The backward error of x for the matrix t with values `val` and rhs b.
double backward_error(const triplet_matrix& t, const std::vector<float>& val, const std::vector<double>& b,
                      const std::vector<double>& x) {
  Figures f;
  std::vector<double> v(val.begin(), val.end());
  accuracy(t, v, b, x, f);
  return f.backward;
}

// Analysis and first factorisation of `values` (the original pair enlarged
// whenever it asks); false with the reason in `why` when a phase fails.
bool analyse_and_factorise(lu_paths::solver_run& s, const std::vector<float>& values, std::string& why) {
  s.load(4 * s.ne);
  s.put_values(values);
  s.analyse();
  while (!s.changed && s.info[0] == -3) {
    s.load(static_cast<i32>(std::min<long long>(INT32_MAX, std::max<long long>(s.info[2], 2LL * s.la))));
    s.put_values(values);
    s.analyse();
  }
  if (s.info[0] < 0) {
    why = "analysis INFO(1) = " + std::to_string(s.info[0]);
    return false;
  }
  if (!s.changed && s.info[3] > s.la) s.enlarge(s.info[3]);
  s.put_values(values);
  s.factorise(1);
  while (!s.changed && s.info[0] == -3) {
    s.enlarge(static_cast<i32>(std::min<long long>(INT32_MAX, std::max<long long>(s.info[3], 2LL * s.la))));
    s.put_values(values);
    s.factorise(1);
  }
  if (s.info[0] < 0) {
    why = "factorisation INFO(1) = " + std::to_string(s.info[0]);
    return false;
  }
  return true;
}

// The solves of the factors `s` holds for `values`: the kernel's refinement
// and the LU driver's.
void solve_both_ways(lu_paths::solver_run& s, const triplet_matrix& t, const std::vector<float>& values,
                     path_accuracy& out) {
  const std::vector<double> b = right_hand_side(t.m);
  const std::vector<float> bf(b.begin(), b.end());
  float err[3] = {};
  const std::vector<float> xk = s.solve(bf, 3, err);
  out.kernel = backward_error(t, values, b, std::vector<double>(xk.begin(), xk.end()));
  std::vector<double> y(static_cast<std::size_t>(t.n)), r;
  {
    const std::vector<float> x1 = s.solve(bf, 1, err);
    std::copy(x1.begin(), x1.end(), y.begin());
  }
  const auto solve = [&](const std::vector<float>& rhs, std::vector<float>& x) { x = s.solve(rhs, 1, err); };
  const auto residual = [&](const std::vector<double>& yy, std::vector<double>& rr) {
    rr = b;
    for (i32 k = 0; k < t.ne(); ++k)
      rr[static_cast<std::size_t>(t.row[k] - 1)] -= static_cast<double>(values[k]) * yy[static_cast<std::size_t>(t.col[k] - 1)];
  };
  out.rounds = lu_refine_in_double(y, r, solve, residual);
  out.driver = backward_error(t, values, b, y);
}

void print_simulation_header() {
  std::printf("%-12s %-9s | %10s %7s %9s %9s %9s %6s | %9s %9s %9s | %-36s | %7s %7s\n", "matrix", "program",
              "pivots<u", "least", "1 solve", "kernel", "driver", "rounds", "1 solve", "kernel", "driver",
              "the step solver (driver's result)", "refact", "check");
  std::printf("%-12s %-9s | %10s %7s %9s %9s %9s %6s | %9s %9s %9s | %-36s | %7s %7s\n", "", "", "(kept)", "ratio",
              "kept", "kept", "kept", "", "fresh", "fresh", "fresh", "", "s", "s");
}

const double probe_tolerance = kLuRefactorTolerance;

void simulation_path(const std::string& name, const triplet_matrix& t, bool changed, std::uint64_t seed,
                     double spread) {
  const char* label = changed ? "ours" : "original";
  const std::vector<float> moved = lu_paths::moved_values(t, seed, spread);
  path_accuracy kept, fresh;
  std::string why;
  double refact_time = 0, check_time = 0;
  bool holds = false;
  {
    lu_paths::solver_run s(t, changed);
    if (!analyse_and_factorise(s, t.val, why)) {
      std::printf("%-12s %-9s failed: %s\n", name.c_str(), label, why.c_str());
      return;
    }
    s.put_values(moved);
    double t0 = now();
    s.factorise(2);
    refact_time = now() - t0;
    if (s.info[0] < 0) {
      kept.failed = "refactorisation INFO(1) = " + std::to_string(s.info[0]);
    } else {
      const float* a = changed ? &ngmnz::eqcoef(1) : s.a.data();
      const i32* irn = changed ? &ngmnz::eqrow(1) : s.irn.data();
      // The check as the step solver makes it (ngsim_kept_pivots_hold).
      t0 = now();
      holds = lu_check_kept_pivots(t.m, t.n, s.keep.data(), a, s.room(), s.cntl[1] * kLuKeptPivotShare, true)
                      .failing == 0 ||
              (t.m == t.n &&
               lu_probe_solve(t.n, s.keep.data(), a, irn, s.room(), s.cntl, s.icntl, kLuRefactorTolerance).accurate);
      check_time = now() - t0;
      kept.pivots = lu_check_kept_pivots(t.m, t.n, s.keep.data(), a, s.room(), s.cntl[1]);
      if (t.m == t.n) kept.probe = lu_probe_solve(t.n, s.keep.data(), a, irn, s.room(), s.cntl, s.icntl, probe_tolerance);
      solve_both_ways(s, t, moved, kept);
    }
  }
  {
    triplet_matrix tm = t;
    tm.val = moved;
    lu_paths::solver_run s(tm, changed);
    if (!analyse_and_factorise(s, moved, why)) {
      fresh.failed = why;
    } else {
      const float* a = changed ? &ngmnz::eqcoef(1) : s.a.data();
      const i32* irn = changed ? &ngmnz::eqrow(1) : s.irn.data();
      if (t.m == t.n) fresh.probe = lu_probe_solve(t.n, s.keep.data(), a, irn, s.room(), s.cntl, s.icntl, probe_tolerance);
      solve_both_ways(s, tm, moved, fresh);
    }
  }
  std::printf("%-12s %-9s | ", name.c_str(), label);
  if (kept.failed.empty()) {
    std::printf("%10lld %7.1e %9.1e %9.1e %9.1e %6d | ", static_cast<long long>(kept.pivots.failing),
                kept.pivots.least_ratio, kept.probe.first, kept.kernel, kept.driver, kept.rounds);
  } else {
    std::printf("%-44s | ", kept.failed.c_str());
  }
  if (fresh.failed.empty()) {
    std::printf("%9.1e %9.1e %9.1e | ", fresh.probe.first, fresh.kernel, fresh.driver);
  } else {
    std::printf("%-19s | ", fresh.failed.c_str());
  }
  // What the step solver does: a reuse whose check misses the tolerance is
  // unsuccessful and the step is analysed afresh.
  if (!kept.failed.empty() || !holds) {
    std::printf("afresh %.1e", fresh.driver);
  } else {
    std::printf("kept   %.1e", kept.driver);
  }
  std::printf(" (probe %.1e, %d rounds) | %7.4f %7.4f\n", kept.probe.backward, kept.probe.rounds, refact_time,
              check_time);
  std::fflush(stdout);
}

void run_peers(const std::string& peers, const std::string& path, int repeats) {
  if (peers.empty()) return;
  std::fflush(stdout);
  std::string reps = std::to_string(repeats);
  std::vector<char*> argv = {const_cast<char*>(peers.c_str()), const_cast<char*>(path.c_str()),
                             const_cast<char*>(reps.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, peers.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    std::printf("peers: cannot start %s\n", peers.c_str());
    return;
  }
  int status = 0;
  waitpid(pid, &status, 0);
}

std::string ratio(double ours, double theirs) {
  if (ours >= 1e29 || theirs >= 1e29 || theirs <= 0) return "    -";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%5.2f", ours / theirs);
  return buf;
}

void print_header() {
  std::printf("%-12s %-14s %8s %8s %8s %8s %8s %8s | %5s %5s %5s | %8s %8s %10s %10s %5s %8s | %11s %6s %8s\n",
              "matrix", "program", "analyse", "factor", "refact", "solve", "full", "step", "full/", "step/", "f/rf",
              "backward", "|r|/|b|", "room", "entries", "ent/", "mem MB", "W", "ns/", "short");
  std::printf("%-12s %-14s %8s %8s %8s %8s %8s %8s | %5s %5s %5s | %8s %8s %10s %10s %5s %8s | %11s %6s %8s\n", "",
              "", "", "", "", "", "", "", "klu", "klu", "", "", "", "", "", "klu", "", "", "Wlg2N", "tries");
}

void print_row(const std::string& matrix, const Figures& f, const Figures* klu) {
  if (!f.failed.empty()) {
    std::printf("%-12s %-14s failed: %s\n", matrix.c_str(), f.name.c_str(), f.failed.c_str());
    return;
  }
  std::printf("%-12s %-14s %8.4f %8.4f %8.4f %8.4f %8.4f %8.4f | %s %s %5.1f | %8.1e %8.1e %10lld %10lld %s %8.1f",
              matrix.c_str(), f.name.c_str(), f.analyse, f.factorise, f.refactorise, f.solve, f.full(), f.step(),
              klu ? ratio(f.full(), klu->full()).c_str() : "    -", klu ? ratio(f.step(), klu->step()).c_str() : "    -",
              f.factorise / f.refactorise, f.backward, f.residual, f.room, f.entries,
              klu ? ratio(static_cast<double>(f.entries), static_cast<double>(klu->entries)).c_str() : "    -",
              f.memory_mb);
  if (f.work > 0) {
    std::printf(" | %11lld %6.2f %8.4f\n", f.work, f.per_work, f.short_tries);
  } else {
    std::printf("\n");
  }
  std::fflush(stdout);
}

// The last lines the kernels wrote (why a run stopped).
std::string tail_of(const std::string& text, int lines) {
  std::size_t pos = text.size();
  for (int k = 0; k <= lines && pos != std::string::npos && pos > 0; ++k) pos = text.rfind('\n', pos - 1);
  return pos == std::string::npos ? text : text.substr(pos + 1);
}

// A pass on kept pivots as the system's own step solver makes it, against
// the first pass's factorisation: the first pass analyses afresh
// (ma48mod::ma48a_clean) and factorises (ma48bg, threshold 0, handed the
// kept analysis); each later pass hands the same pattern with the values
// moved within 0.1 % (a simulation's passes move them about as much), and
// the second of them (the first makes the trial's buffers, as a
// simulation's first kept pass does) is timed, its analysis (the trial on
// the kept pivots) and its factorisation together. Best of `repeats` for
// each; the ratio is the kept pass over the first factorisation.
struct kept_figures {
  double first = 1e30, kept = 1e30, trial = 1e30;
  int kept_passes = 0, passes = 0, on_record = 0;
  // The blocks the factorisation by blocks recorded (those not triangular):
  // how many, the largest one's order and its full part's rows.
  int blocks = 0, largest = 0, full_rows = 0;
  std::string failed;
};

kept_figures time_kept_pass(const triplet_matrix& t, int repeats) {
  kept_figures f;
  const i32 n = t.n, ne = t.ne();
  if (t.m != n) {
    f.failed = "not square";
    return f;
  }
  rt::errmes_t errmes;
  float cntl[5];
  i32 icntl[9];
  ma48i(cntl, icntl);
  i32 info[12] = {};
  float rinfo = 0;
  rt::farray<i32, 1> keep(static_cast<std::int64_t>(10) * n + 10), lindepj;
  std::vector<float> w(static_cast<std::size_t>(n));
  std::vector<i32> iwb(static_cast<std::size_t>(4 * n));
  for (int r = 0; r < repeats; ++r) {
    lu_paths::load_step_arrays(t, 4 * ne, errmes);
    ma48mod::kept_analysis kept;
    bool read = false;
    const auto pass = [&](const std::vector<float>& val, double& analysed, double& factorised) {
      for (i32 k = 1; k <= ne; ++k) {
        ngmnz::eqcoef(k) = val[static_cast<std::size_t>(k - 1)];
        ngmnz::eqrow(k) = t.row[static_cast<std::size_t>(k - 1)];
        ngmnz::eqcol(k) = t.col[static_cast<std::size_t>(k - 1)];
      }
      i32 nz = ne;
      const double t0 = now();
      // The factorisation below takes the trial's factors over, as the step
      // solver's does.
      std::optional<ma48mod::trial_takeover> trial =
          ma48mod::ma48a_clean(kept, ma48mod::analysis_arrays::step, n, n, nz, 1, ngmnz::mmnz48, ngmnz::eqcoef,
                               ngmnz::eqrow, ngmnz::eqcol, keep, cntl, icntl, info, rinfo, lindepj,
                               {.factorisation_takes_over = true});
      const double t1 = now();
      if (info[0] != 0) return false;
      read = trial && trial->on_record();
      float c[5];
      std::copy(cntl, cntl + 5, c);
      c[1] = 0.0f;  // as the step solver factorises
      i32 job = 1;
      ma48bg(n, n, nz, job, ngmnz::step(), &keep(1), c, icntl, w.data(), iwb.data(), info, rinfo, 400,
             &ngdebg::debg(1), errmes, &kept, std::move(trial));
      analysed = t1 - t0;
      factorised = now() - t1;
      return info[0] == 0;
    };
    double a = 0, b = 0;
    if (!pass(t.val, a, b)) {
      f.failed = "first pass INFO(1) = " + std::to_string(info[0]);
      return f;
    }
    f.first = std::min(f.first, b);
    // One kept pass first, untimed: the trial's buffers are then in place,
    // as in every later pass of a simulation.
    if (!pass(lu_paths::moved_values(t, 1000 + static_cast<std::uint64_t>(r), 0.001), a, b) ||
        !pass(lu_paths::moved_values(t, static_cast<std::uint64_t>(r) + 1, 0.001), a, b)) {
      f.failed = "kept pass INFO(1) = " + std::to_string(info[0]);
      return f;
    }
    ++f.passes;
    f.on_record += read;
    const std::vector<ma48mod::factor_record::block> none;
    const auto& recorded = kept.values.factored ? kept.values.factored->blocks : none;
    f.blocks = static_cast<int>(recorded.size());
    for (const auto& b : recorded) {
      if (b.nr <= f.largest) continue;
      f.largest = b.nr;
      f.full_rows = b.mf;
    }
    if (kept.last_reuse.redone == 0 && kept.last_reuse.repaired == 0 && kept.last_reuse.kept > 0) ++f.kept_passes;
    f.kept = std::min(f.kept, a + b);
    f.trial = std::min(f.trial, a);
  }
  return f;
}

void print_kept_pass(const std::string& name, const kept_figures& f) {
  if (!f.failed.empty()) {
    std::printf("%-12s kept pass: %s\n", name.c_str(), f.failed.c_str());
    return;
  }
  std::printf("%-12s kept pass %.4f (its analysis %.4f) / first factorisation %.4f = %.2f; %d of %d passes kept "
              "every pivot, %d refactorised on the factors before; %d block(s) factorised, the largest of order %d "
              "with a full part of %d rows\n",
              name.c_str(), f.kept, f.trial, f.first, f.kept / f.first, f.kept_passes, f.passes, f.on_record, f.blocks,
              f.largest, f.full_rows);
}

// The "slow" growth rate ("MA48 increase_MMNZ = slow") against the default
// ("veryfast") on the changed path, both from arrays of 2 NE: the analysis's
// compressions and the room it leaves, then the first factorisation's time
// (threshold 0, as the step solver factorises), its enlargements and the
// room at the end, best of `repeats` for the times.
struct rate_figures {
  double factorise = 1e30, analyse = 1e30;
  long long compressions = 0;
  int enlargements = 0;  // the factorisation's
  double room_analysis = 0, room_end = 0;
  std::string failed;
};

rate_figures time_rate(const triplet_matrix& t, const char* rate, int repeats) {
  rate_figures f;
  for (int r = 0; r < repeats; ++r) {
    lu_paths::solver_run s(t, true);
    kxbas1_variables::state.increasemmnzratema48 = rate;
    s.load(2 * t.ne());
    const double t0 = now();
    s.analyse();
    const double t1 = now();
    if (s.info[0] < 0) {
      f.failed = "analysis INFO(1) = " + std::to_string(s.info[0]);
      break;
    }
    const long long compressions = lu_analysis_work.compressions;
    const double room_analysis = static_cast<double>(s.room()) / t.ne();
    const int grown = ngmnz::numnwalnz;
    s.cntl[1] = 0.0f;
    const double t2 = now();
    s.factorise(1);
    const double t3 = now();
    if (s.info[0] < 0) {
      f.failed = "factorisation INFO(1) = " + std::to_string(s.info[0]);
      break;
    }
    f.analyse = std::min(f.analyse, t1 - t0);
    if (t3 - t2 < f.factorise) {
      f.factorise = t3 - t2;
      f.compressions = compressions;
      f.enlargements = ngmnz::numnwalnz - grown;
      f.room_analysis = room_analysis;
      f.room_end = static_cast<double>(s.room()) / t.ne();
    }
  }
  kxbas1_variables::state.increasemmnzratema48 = "veryfast";
  return f;
}

void print_rates(const std::string& name, const triplet_matrix& t, int repeats) {
  const rate_figures d = time_rate(t, "veryfast", repeats), s = time_rate(t, "slow", repeats);
  if (!d.failed.empty() || !s.failed.empty()) {
    std::printf("%-12s slow / default: %s\n", name.c_str(), (d.failed.empty() ? s.failed : d.failed).c_str());
    return;
  }
  const auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  std::printf("%-12s slow / default: factorise %.4f / %.4f = %.2f (enlargements %d / %d), compressions %lld / %lld = "
              "%.2f, analyse %.4f / %.4f = %.2f, room after the analysis %.1f / %.1f NE, at the end %.1f / %.1f NE\n",
              name.c_str(), s.factorise, d.factorise, ratio(s.factorise, d.factorise), s.enlargements, d.enlargements,
              s.compressions, d.compressions,
              ratio(static_cast<double>(s.compressions), static_cast<double>(std::max(d.compressions, 1LL))),
              s.analyse, d.analyse, ratio(s.analyse, d.analyse), s.room_analysis, d.room_analysis, s.room_end,
              d.room_end);
}

// Runs one program's figures; a run the solver stops is reported as failed
// with its last messages, and the benchmark goes on.
Figures guarded(const std::string& name, std::ostringstream& sink, const std::function<Figures()>& body) {
  sink.str("");
  try {
    return body();
  } catch (const rt::ProcessExit& e) {
    Figures f;
    f.name = name;
    f.failed = "stopped with exit code " + std::to_string(e.code()) + ":\n" + tail_of(sink.str(), 6);
    return f;
  }
}

std::string leaf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

namespace {
const char* const kUsage =
    "usage: lu_benchmark [--repeats R] [--variants] [--no-original] [--no-klu] [--peers PATH] [--blas-threads T]\n"
    "                    [--step-repeats K] [--dense-store D[:CELLS]] [--fingerprint]\n"
    "                    [--simulation-path [--spread S] [--seed N]] FILE.mtx...\n";
}  // namespace

int main(int argc, char** argv) {
  kx_testing::reset_base_state();
  ngdebg::debg.fill(0);
  std::string peers;
  int repeats = 3, blas_threads = 1;
  bool variants = false, fingerprint = false, original = true, klu_row = true, sim_path = false;
  std::uint64_t seed = 1;
  double spread = 0.01;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--repeats" && i + 1 < argc) {
      repeats = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--peers" && i + 1 < argc) {
      peers = argv[++i];
    } else if (arg == "--blas-threads" && i + 1 < argc) {
      blas_threads = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--variants") {
      variants = true;
    } else if (arg == "--no-original") {
      original = false;
    } else if (arg == "--no-klu") {
      klu_row = false;
    } else if (arg == "--fingerprint") {
      fingerprint = true;
    } else if (arg == "--step-repeats" && i + 1 < argc) {
      step_repeats = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--dense-store" && i + 1 < argc) {
      // The density at which the analysis takes its late reduced matrix
      // into the dense store (above 1: never).
      lu_benchmark_args::set_dense_store(argv[++i]);
    } else if (arg == "--simulation-path") {
      sim_path = true;
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--spread" && i + 1 < argc) {
      spread = std::atof(argv[++i]);
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (lu_benchmark_args::is_option(arg)) {
      return lu_benchmark_args::refuse_option("lu_benchmark", arg, kUsage);
    } else {
      files.push_back(arg);
    }
  }
  openblas_set_num_threads(blas_threads);
  setenv("OPENBLAS_NUM_THREADS", std::to_string(blas_threads).c_str(), 1);
  if (const int refused = lu_benchmark_args::check_files("lu_benchmark", files, kUsage)) return refused;
  // The kernels report growth and refinement on the terminal; keep it quiet.
  std::ostringstream sink;
  kx_output::state.terminal = &sink;
  if (fingerprint) {
    for (const std::string& path : files) {
      const triplet_matrix t = lu_benchmark_args::read_matrix("lu_benchmark", path);
      for (auto [name, changed, room] : {std::tuple{"original 8", false, 8}, std::tuple{"original 3", false, 3},
                                         std::tuple{"changed 2", true, 2}}) {
        std::string line;
        try {
          line = lu_paths::fingerprint(t, changed, room);
        } catch (const rt::ProcessExit& e) {
          line = "stopped " + std::to_string(e.code()) + ": " + tail_of(sink.str(), 6);
        }
        std::printf("%s %s: %s\n", leaf(path).c_str(), name, line.c_str());
        std::fflush(stdout);
        sink.str("");
      }
    }
    return 0;
  }
  if (sim_path) {
    std::printf("simulation's path: values scaled by seeded factors within %g %% (seed %llu), refactorised on the "
                "kept pivots; backward errors\n",
                100.0 * spread, static_cast<unsigned long long>(seed));
    print_simulation_header();
    for (const std::string& path : files) {
      const triplet_matrix t = lu_benchmark_args::read_matrix("lu_benchmark", path);
      std::string name = leaf(path);
      if (name.size() > 4 && name.substr(name.size() - 4) == ".mtx") name.resize(name.size() - 4);
      for (bool changed : {true, false}) {
        if (!changed && !original) continue;
        sink.str("");
        try {
          simulation_path(name, t, changed, seed, spread);
        } catch (const rt::ProcessExit& e) {
          std::printf("%-12s %-9s stopped with exit code %d:\n%s\n", name.c_str(), changed ? "ours" : "original",
                      e.code(), tail_of(sink.str(), 6).c_str());
        }
      }
    }
    return 0;
  }
  std::printf("best of %d; BLAS threads %d; times in seconds\n", repeats, blas_threads);
  print_header();
  for (const std::string& path : files) {
    const triplet_matrix t = lu_benchmark_args::read_matrix("lu_benchmark", path);
    std::string name = leaf(path);
    if (name.size() > 4 && name.substr(name.size() - 4) == ".mtx") name.resize(name.size() - 4);
    const Figures* kp = nullptr;
#ifdef KX_HAVE_KLU
    Figures klu;
    if (klu_row) klu = run_klu(t, repeats);
    if (klu_row && klu.failed.empty()) kp = &klu;
#else
    (void)klu_row;  // a build without KLU has no KLU row to leave out
#endif
    const auto ours = [&](const char* label, bool changed, std::function<void(float*, i32*)> tune) {
      print_row(name, guarded(label, sink, [&] { return run_ours(label, t, changed, repeats, tune); }), kp);
    };
    ours("ours", true, nullptr);
    if (original) ours("original", false, nullptr);
    if (variants) {
      // "Markowitz pivots in MA48": every column of the least count searched.
      ours("ours search=all", true, [](float*, i32* ic) { ic[3] = 0; });
      // A later switch to full processing (density 0.5).
      ours("ours dense=0.5", true, [](float* c, i32*) { c[0] = 0.5f; });
    }
#ifdef KX_HAVE_KLU
    if (klu_row) print_row(name, klu, nullptr);
#endif
    sink.str("");
    try {
      print_kept_pass(name, time_kept_pass(t, repeats));
      sink.str("");
      print_rates(name, t, repeats);
    } catch (const rt::ProcessExit& e) {
      std::printf("%-12s kept pass stopped with exit code %d:\n%s\n", name.c_str(), e.code(), tail_of(sink.str(), 6).c_str());
    }
    std::fflush(stdout);
    run_peers(peers, path, repeats);
  }
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("peak resident memory of the run %.1f MB\n", static_cast<double>(ru.ru_maxrss) / 1024.0);
  return 0;
}
