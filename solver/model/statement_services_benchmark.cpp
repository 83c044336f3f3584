// Timing driver of the services every generated statement routine runs
// through (a benchmark, not a test). Each workload runs in one process
// twice: through the services, as a generated routine does, and as a plain
// loop doing the same arithmetic without them; both must give the same
// values bit for bit. Every time is the best of R trials of N repeats, the
// same for both forms.
//
//   formula   X(i,j) = A(i,j) * B(j) / C(i), 1,000 elements, divisions by
//             zero counted and given the default values; the full frame of
//             a formula routine, echo and timing off
//   rows-K    submatrix rows of K entries (1, 4, 16) through nganz2w and
//             nganz2, each entry a double product of coefficient values
//             rounded once, against appending to the triplet arrays inline
//   euler     Euler update of 100,000 elements through nguda2
//   frame     one frame around no computation (ns), and one hand-over of
//             a row of one entry minus its plain form (ns)
//
//   statement_services_benchmark [--trials R]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/steps/nganz2.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/levels_updates.h"
#include "solver/lu/ngmnz.h"
#include "solver/model/nonzero_counts.h"
#include "solver/model/testsupport/model_formula.h"

// u = c + u over n elements (a file of its own, see there).
void euler_plain_loop(const float* c, float* u, std::int64_t n);

namespace {

using i32 = std::int32_t;
using clock_type = std::chrono::steady_clock;

int trials = 7;

// Best of `trials` runs of `reps` calls of each of f and g, the two
// interleaved so that both see the same machine; seconds per call.
std::pair<double, double> best_times(long reps, const std::function<void()>& f, const std::function<void()>& g) {
  double bf = 1e300, bg = 1e300;
  auto time = [reps](const std::function<void()>& h) {
    const auto t0 = clock_type::now();
    for (long r = 0; r < reps; ++r) h();
    return std::chrono::duration<double>(clock_type::now() - t0).count() / static_cast<double>(reps);
  };
  for (int t = 0; t < trials; ++t) {
    bf = std::min(bf, time(f));
    bg = std::min(bg, time(g));
  }
  return {bf, bg};
}

void fail(const char* what) {
  std::fprintf(stderr, "values differ: %s\n", what);
  std::exit(1);
}

// ---- formula -----------------------------------------------------------------

constexpr i32 kNi = 40, kNj = 25;
rt::farray<float, 2> A{kNi, kNj}, X{kNi, kNj}, Xplain{kNi, kNj};
rt::farray<float, 1> B{kNj}, C{kNi};
char doig = 'y';

const model_formula::arrays formula_arrays{X, A, B, C};

void formula_through_services(i32& nzdz, i32& nndz) { model_formula::formula_x(formula_arrays, doig, 0, nzdz, nndz); }

const model_formula::arrays plain_arrays{Xplain, A, B, C};

void formula_plain(i32& nzdz, i32& nndz) {
  model_formula::compute(plain_arrays, fvinc1::zdzval, fvinc1::ndzval, nzdz, nndz);
}

// An empty frame: the statement's do flag is "n".
void empty_frame() {
  doig = 'n';
  i32 a = 0, b = 0;
  formula_through_services(a, b);
  doig = 'y';
}

// ---- submatrix rows --------------------------------------------------------------

constexpr i32 kRows = 4096;
rt::farray<float, 1> P, Q;  // coefficient values the entries are made of
rt::farray<float, 2> cumcol{1, 1};
i32 mmnrow = 1;
const nganz2_side side{.cumcol = &cumcol, .mmnrow = &mmnrow};
std::vector<float> plain_coef;
std::vector<i32> plain_row, plain_col;

void rows_through_services(i32 k) {
  rt::errmes_t errmes;
  ngmnz::eqnz = 0;
  i32 smnz = 0, rhsnz = 0, strhnz = 0;
  float ent[16];
  i32 icn[16];
  for (i32 r = 1; r <= kRows; ++r) {
    i32 nz = 0;
    for (i32 c = 1; c <= k; ++c) {
      // The routine collects the row's nonzeros.
      const float x = static_cast<float>(static_cast<double>(P(r)) * static_cast<double>(Q(c)));
      if (x == 0.0f) continue;
      ent[nz] = x;
      icn[nz] = c;
      ++nz;
    }
    nganz2w(16, nz, r, ent, icn, 100, 200, smnz, 1, rhsnz, 0, false, strhnz, false, errmes.ref(), side);
  }
}

void rows_plain(i32 k) {
  i32 n = 0;
  for (i32 r = 1; r <= kRows; ++r) {
    for (i32 c = 1; c <= k; ++c) {
      const float x = static_cast<float>(static_cast<double>(P(r)) * static_cast<double>(Q(c)));
      if (x == 0.0f) continue;
      plain_coef[static_cast<std::size_t>(n)] = x;
      plain_row[static_cast<std::size_t>(n)] = 100 + r;
      plain_col[static_cast<std::size_t>(n)] = 200 + c;
      ++n;
    }
  }
}

// ---- Euler update -------------------------------------------------------------------

constexpr i32 kUd = 100000;
// Both forms start from the same changes ux0 and update the same arrays, so
// that neither gains from a luckier placement of its data.
std::vector<float> cx(kUd), ux(kUd), ux0(kUd);

void euler_through_services() {
  rt::errmes_t errmes;
  std::memcpy(ux.data(), ux0.data(), sizeof(float) * kUd);
  nguda2(0, 1, 1, 4, "euler", kUd, cx, ux, true, 'c', errmes.ref());
}

void euler_plain() {
  std::memcpy(ux.data(), ux0.data(), sizeof(float) * kUd);
  euler_plain_loop(cx.data(), ux.data(), kUd);
}

void row(const char* name, double svc, double plain, const char* goal) {
  std::printf("| %-34s | %12.1f | %12.1f | %6.3f | %-6s |\n", name, svc * 1e9, plain * 1e9, svc / plain, goal);
}

}  // namespace

int main(int argc, char** argv) {
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--trials") == 0 && k + 1 < argc) trials = std::max(1, std::atoi(argv[++k]));
  }
  std::printf("statement_services_benchmark --trials %d\n\n", trials);

  // Data: a few zero divisors of both kinds.
  for (i32 j = 1; j <= kNj; ++j) {
    B(j) = 0.5f + 0.01f * static_cast<float>(j);
    for (i32 i = 1; i <= kNi; ++i) A(i, j) = (i * j) % 13 == 0 ? 0.0f : 1.0f + 0.1f * static_cast<float>(i + j);
  }
  for (i32 i = 1; i <= kNi; ++i) C(i) = i % 9 == 0 ? 0.0f : 0.25f * static_cast<float>(i);

  std::printf("| %-34s | %12s | %12s | %6s | %-6s |\n", "workload", "services ns", "plain ns", "ratio", "goal");
  std::printf("|%s|%s|%s|%s|%s|\n", std::string(36, '-').c_str(), std::string(14, '-').c_str(),
              std::string(14, '-').c_str(), std::string(8, '-').c_str(), std::string(8, '-').c_str());

  i32 z1 = 0, n1 = 0, z2 = 0, n2 = 0;
  const auto [fs, fp] =
      best_times(20000, [&] { formula_through_services(z1, n1); }, [&] { formula_plain(z2, n2); });
  if (z1 != z2 || n1 != n2 || std::memcmp(X.data(), Xplain.data(), sizeof(float) * kNi * kNj) != 0) fail("formula");
  row("formula 1,000 elements", fs, fp, "<= 1.1");

  P.allocate(kRows);
  Q.allocate(16);
  for (i32 r = 1; r <= kRows; ++r) P(r) = r % 7 == 0 ? 0.0f : 1.0f / static_cast<float>(r);
  for (i32 c = 1; c <= 16; ++c) Q(c) = 0.3f * static_cast<float>(c);
  rt::errmes_t errmes;
  ngmnz::allmnz2("p", kRows * 16, kRows * 16, kRows * 16, errmes.ref());
  plain_coef.resize(kRows * 16);
  plain_row.resize(kRows * 16);
  plain_col.resize(kRows * 16);
  double one_row_extra = 0.0;
  for (i32 k : {1, 4, 16}) {
    const auto [s, p] = best_times(200, [&] { rows_through_services(k); }, [&] { rows_plain(k); });
    for (i32 n = 1; n <= ngmnz::eqnz; ++n) {
      const auto m = static_cast<std::size_t>(n - 1);
      if (ngmnz::eqcoef(n) != plain_coef[m] || ngmnz::eqrow(n) != plain_row[m] || ngmnz::eqcol(n) != plain_col[m])
        fail("rows");
    }
    const std::string name = "submatrix rows of " + std::to_string(k) + " (4,096 rows)";
    row(name.c_str(), s, p, k == 4 ? "<= 3" : k == 16 ? "<= 2" : "-");
    if (k == 1) one_row_extra = (s - p) / kRows;
  }

  for (i32 i = 0; i < kUd; ++i) {
    cx[static_cast<std::size_t>(i)] = 1.0f + 0.001f * static_cast<float>(i);
    ux0[static_cast<std::size_t>(i)] = 0.01f * static_cast<float>(i % 101) - 0.5f;
  }
  euler_through_services();
  const std::vector<float> usvc = ux;
  euler_plain();
  if (std::memcmp(ux.data(), usvc.data(), sizeof(float) * kUd) != 0) fail("euler");
  const auto [es, ep] = best_times(500, euler_through_services, euler_plain);
  row("Euler update 100,000 elements", es, ep, "<= 1.1");

  const double frame = best_times(200000, empty_frame, [] {}).first;
  std::printf("\nfixed cost: one frame %.1f ns, one hand-over (row of one entry, beyond its plain form) %.1f ns\n",
              frame * 1e9, one_row_extra * 1e9);
  return 0;
}
