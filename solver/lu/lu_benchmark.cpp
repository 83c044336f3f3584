// Timing driver of the sparse LU (a benchmark, not a test): for each Matrix
// Market file it times the analysis, the factorisation, the refactorisation
// with the same pivot sequence (the path every later step of a simulation
// takes) and the solve with iterative refinement, and runs the peer program
// on the same file in the same run so the figures sit side by side.
//
//   lu_benchmark [--repeats R] [--peers PATH] [--peer-repeats R]
//                [--blas-threads T] FILE.mtx...
//
// Times are the best of R repeats, in seconds. The right-hand side and the
// residual (max-norm of b - A x over that of b) are those of the peers; the
// normwise backward error ||b - A x|| / (||A|| ||x|| + ||b||) is the measure
// a single-precision solve can be held to. BLAS runs on T threads (default
// 1, for ours and the peers alike): the dense parts here are small and
// threads only add noise on a shared machine.
#include <cblas.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/lu/matrix_market.h"
#include "solver/lu/sparse_lu.h"

extern char** environ;

namespace {

using i32 = std::int32_t;

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Figures {
  double analyse = 1e30, factorise = 1e30, refactorise = 1e30, solve = 1e30, residual = 0, backward = 0;
  i32 iterations_info = 0;
};

Figures run_ours(const std::string& path, int repeats) {
  const triplet_matrix t = read_matrix_market(path);
  const i32 m = t.m, n = t.n, ne = t.ne();
  Figures f;
  std::vector<double> b(static_cast<std::size_t>(m));
  for (i32 i = 0; i < m; ++i) b[i] = 1.0 + (i % 7);
  for (int r = 0; r < repeats; ++r) {
    float cntl[5];
    i32 icntl[9], info[12];
    float rinfo = 0;
    ma48i(cntl, icntl);
    // Room as the step solver gives it: a few times the entries, enlarged
    // once from INFO(4) when the factorisation asks for more.
    i32 la = 4 * ne;
    std::vector<float> a;
    std::vector<i32> irn, jcn, keep(static_cast<std::size_t>(m + 9 * n + 10)), iw(static_cast<std::size_t>(6 * m + 3 * n));
    auto load = [&](i32 len) {
      a.assign(static_cast<std::size_t>(len), 0.0f);
      irn.assign(static_cast<std::size_t>(len), 0);
      jcn.assign(static_cast<std::size_t>(len), 0);
      std::copy(t.val.begin(), t.val.end(), a.begin());
      std::copy(t.row.begin(), t.row.end(), irn.begin());
      std::copy(t.col.begin(), t.col.end(), jcn.begin());
    };
    load(la);
    double t0 = now();
    ma48a(m, n, ne, 1, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, iw.data(), info, rinfo);
    double t1 = now();
    if (info[0] < 0) {
      std::printf("ours: analysis failed, INFO(1) = %d\n", info[0]);
      return f;
    }
    if (info[3] > la) {
      // Enlarge keeping the analysis (pattern, map), as the step solver does.
      la = info[3] + info[3] / 10;
      a.resize(static_cast<std::size_t>(la));
      irn.resize(static_cast<std::size_t>(la));
      jcn.resize(static_cast<std::size_t>(la));
    }
    f.analyse = std::min(f.analyse, t1 - t0);
    std::vector<float> w(static_cast<std::size_t>(4 * std::max(m, n) + m + n));
    std::vector<i32> iwb(static_cast<std::size_t>(2 * m + 2 * n));
    std::copy(t.val.begin(), t.val.end(), a.begin());
    t0 = now();
    ma48b(m, n, ne, 1, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, w.data(), iwb.data(), info, rinfo);
    t1 = now();
    if (info[0] < 0) {
      std::printf("ours: factorisation failed, INFO(1) = %d, INFO(4) = %d\n", info[0], info[3]);
      return f;
    }
    f.factorise = std::min(f.factorise, t1 - t0);
    std::copy(t.val.begin(), t.val.end(), a.begin());
    t0 = now();
    ma48b(m, n, ne, 2, la, a.data(), irn.data(), jcn.data(), keep.data(), cntl, icntl, w.data(), iwb.data(), info, rinfo);
    t1 = now();
    if (info[0] < 0) {
      std::printf("ours: refactorisation failed, INFO(1) = %d\n", info[0]);
      return f;
    }
    f.refactorise = std::min(f.refactorise, t1 - t0);
    std::vector<float> rhs(b.begin(), b.end()), x(static_cast<std::size_t>(n)), err(3);
    std::vector<i32> iwc(static_cast<std::size_t>(std::max(m, n)));
    t0 = now();
    ma48c(m, n, false, 3, la, a.data(), irn.data(), keep.data(), cntl, icntl, rhs.data(), x.data(), err.data(),
          w.data(), iwc.data(), info);
    t1 = now();
    f.solve = std::min(f.solve, t1 - t0);
    f.iterations_info = info[0];
    std::vector<double> res(b), rowsum(static_cast<std::size_t>(m), 0.0);
    for (i32 k = 0; k < ne; ++k) {
      res[t.row[k] - 1] -= static_cast<double>(t.val[k]) * x[t.col[k] - 1];
      rowsum[t.row[k] - 1] += std::fabs(static_cast<double>(t.val[k]));
    }
    double rn = 0, bn = 0, an = 0, xn = 0;
    for (i32 i = 0; i < m; ++i) {
      rn = std::max(rn, std::fabs(res[i]));
      bn = std::max(bn, std::fabs(b[i]));
      an = std::max(an, rowsum[i]);
    }
    for (i32 j = 0; j < n; ++j) xn = std::max(xn, static_cast<double>(std::fabs(x[j])));
    f.residual = rn / bn;
    f.backward = rn / (an * xn + bn);
  }
  return f;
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

}  // namespace

int main(int argc, char** argv) {
  kx_testing::reset_base_state();
  std::string peers;
  int repeats = 3, peer_repeats = 3, blas_threads = 1;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--repeats" && i + 1 < argc) {
      repeats = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--peers" && i + 1 < argc) {
      peers = argv[++i];
    } else if (arg == "--blas-threads" && i + 1 < argc) {
      blas_threads = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--peer-repeats" && i + 1 < argc) {
      peer_repeats = std::max(1, std::atoi(argv[++i]));
    } else {
      files.push_back(arg);
    }
  }
  openblas_set_num_threads(blas_threads);
  setenv("OPENBLAS_NUM_THREADS", std::to_string(blas_threads).c_str(), 1);
  if (files.empty()) {
    std::fprintf(stderr, "usage: lu_benchmark [--repeats R] [--peers PATH] [--peer-repeats R] FILE.mtx...\n");
    return 2;
  }
  // The refined solve reports its iterations on the terminal; keep it quiet.
  std::ostringstream sink;
  kx_output::state.terminal = &sink;
  for (const std::string& path : files) {
    std::printf("== %s\n", path.c_str());
    const Figures f = run_ours(path, repeats);
    std::printf("ours    analyse %.4f factorise %.4f solve %.4f total %.4f residual %.2e | refactorise %.4f "
                "(%.1fx faster), backward error %.2e%s\n",
                f.analyse, f.factorise, f.solve, f.analyse + f.factorise + f.solve, f.residual, f.refactorise,
                f.factorise / f.refactorise, f.backward, f.iterations_info < 0 ? " (refinement did not converge)" : "");
    run_peers(peers, path, peer_repeats);
  }
  return 0;
}
