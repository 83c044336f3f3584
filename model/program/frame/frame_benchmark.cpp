// Timing driver of the routine frame (a benchmark, not a test): formula
// routines over 1,000 and 100,000 elements and submatrix routines over
// 4,096 rows of 1, 4 and 16 entries, each beside a plain loop doing the
// same arithmetic in the same run, and the frame's cost per call.
//
//   cmake -DKX_BENCHMARKS=ON ... && ninja model_frame_benchmark &&
//     ./model/program/frame/model_frame_benchmark [--rounds N]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

#include "model/program/frame/model_tables.h"
#include "model/program/frame/rows.h"
#include "model/program/storage/storage_engine.h"
#include "solver/base/kx_callinfo.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/lu/ngmnz.h"
#include "solver/model/nonzero_counts.h"

namespace {

// The CPU time of this thread in nanoseconds: on a busy machine the time
// the thread waits for its core is not counted.
double cpu_ns() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Best of `rounds` rounds of `reps` calls of each form, in nanoseconds of
// thread CPU time per call; the rounds of the two forms alternate, so that
// a busy machine (caches shared with other work) slows both alike.
int rounds = 9;  // --rounds N
std::pair<double, double> time_ns(const std::function<void()>& f, const std::function<void()>& g, int reps) {
  double best_f = 1e300, best_g = 1e300;
  const auto one = [&](const std::function<void()>& h) {
    const double t0 = cpu_ns();
    for (int k = 0; k < reps; ++k) h();
    return (cpu_ns() - t0) / reps;
  };
  for (int r = 0; r < rounds; ++r) {
    best_f = std::min(best_f, one(f));
    best_g = std::min(best_g, one(g));
  }
  return {best_f, best_g};
}

// X(i) = A(i) * B(i) / C(i), nonzero by zero allowed: through the frame.
inline constexpr auto formula_id = frame::formula_identity("X", 1, 1, 10, frame::divides::zero_divide_mode);
void formula_routine(frame::formula_context& ctx) {
  frame::run_formula(formula_id, ctx, [&](frame::eval& ev) {
    const auto a = frame::coefficient<1>(1, {1});
    const auto b = frame::coefficient<1>(2, {1});
    const auto c = frame::coefficient<1>(3, {1});
    const auto x = frame::coefficient<1>(4, {1});
    const std::int64_t n = frame::size(1);
    for (std::int64_t i = 1; i <= n; ++i) {
      x(i) = frame::r32(ev.quotient(frame::mul32(a(i), b(i)), c(i), frame::ndz_mode, 1,
                                    [&] { return frame::where{{"i", static_cast<std::int32_t>(i), 1}}; }));
    }
  });
}

// The same arithmetic as a plain loop.
[[gnu::noinline]] void formula_plain(const float* a, const float* b, const float* c, float* x, std::int64_t n,
                                     float ndz, std::int32_t& nndz) {
  for (std::int64_t i = 0; i < n; ++i) {
    const float num = a[i] * b[i];
    const float den = c[i];
    double q;
    if (den != 0.0f) {
      q = static_cast<double>(num) / static_cast<double>(den);
    } else if (num != 0.0f) {
      ++nndz;
      q = ndz;
    } else {
      q = 1.0;
    }
    x[i] = static_cast<float>(q);
  }
}

// Rows of k entries: entry j of row i is A(j, i) * B(j) on column j.
inline constexpr auto sub_id = frame::submatrix_identity("v", 1, "E_v", 1, 2);
inline constexpr frame::submatrix_counts sub_at{1, 1, frame::row_style::single_list};
void submatrix_routine(frame::submatrix_context& ctx) {
  frame::run_submatrix(sub_id, sub_at, ctx, [&](frame::row_builder& rw, frame::eval&) {
    const auto a = frame::coefficient<2>(5, {2, 1});
    const auto b = frame::coefficient<1>(6, {2});
    const std::int32_t rows = static_cast<std::int32_t>(frame::size(1));
    const std::int32_t k = static_cast<std::int32_t>(frame::size(2));
    for (std::int32_t i = 1; i <= rows; ++i) {
      for (std::int32_t j = 1; j <= k; ++j) rw.add(j, frame::mul32(a(j, i), b(j)));
      rw.hand_over();
    }
  });
}

[[gnu::noinline]] void submatrix_plain(const float* a, const float* b, std::int32_t rows, std::int32_t k,
                                       rt::text_ref errmes) {
  float* ent = fvinc5b::ent.data();
  std::int32_t* icn = fvinc5b::icn.data();
  std::int32_t smnz = 0, rhsnz = 0, strhnz = 0, nz = 0;
  for (std::int32_t i = 0; i < rows; ++i) {
    for (std::int32_t j = 0; j < k; ++j) {
      const float v = a[j + k * i] * b[j];
      if (v != 0.0f) {
        ent[nz] = v;
        icn[nz] = j + 1;
        ++nz;
      }
    }
    nganz2w(fvinc5b::mco, nz, i + 1, ent, icn, 0, 0, smnz, 1, rhsnz, 0, false, strhnz, false, errmes);
  }
}

// The benchmark's coefficients live in the model program's storage engine,
// where a model run finds them: 1 to 4 over set 1 (the formula's A, B, C
// and X), 5 over sets 2 x 1 and 6 over set 2 (the submatrix's A and B).
namespace st = model_program::storage;
void install_arrays() {
  using model_program::real;
  using model_program::S;
  model_program::layout l;
  l.coefficients = 6;
  l.coefficient_rows = {{real(S(1)), {1, 2, 3, 4}}, {real(S(2), S(1)), {5}}, {real(S(2)), {6}}};
  model_program::install_storage(l);
}
// Coefficient k allocated anew over the sets' present sizes, zero.
std::vector<float>& allocated(std::int32_t k, rt::text_ref errmes) {
  st::release(st::family::coefficient, k);
  if (st::allocate(st::family::coefficient, k, nbngcom1::ssz, "BENCH", errmes) != 0) {
    std::fprintf(stderr, "cannot allocate coefficient %d\n", k);
    std::exit(1);
  }
  return st::find(st::family::coefficient, k)->r;
}

}  // namespace

int main(int argc, char** argv) {
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--rounds") == 0 && k + 1 < argc) rounds = std::max(1, std::atoi(argv[++k]));
  }
  kx_callinfo::init_callinfo(0.05f, 55, {});
  std::printf("model_frame_benchmark --rounds %d (thread CPU time, best of the alternating rounds; the plain loops do "
              "the same arithmetic)\n",
              rounds);
  std::printf("command: cmake -DKX_BENCHMARKS=ON ... && ninja model_frame_benchmark && "
              "model/program/frame/model_frame_benchmark --rounds %d\n\n",
              rounds);
  install_arrays();
  rt::errmes_t errmes;
  frame::formula_context fctx(errmes);

  // The frame around a body of one element: its cost per call.
  for (const std::int32_t n : {1, 1000, 100000}) {
    frame::tables::reset();
    frame::tables::sets({n});
    std::vector<float>& a = allocated(1, errmes);
    std::vector<float>& b = allocated(2, errmes);
    std::vector<float>& c = allocated(3, errmes);
    std::vector<float>& x = allocated(4, errmes);
    for (std::int32_t i = 0; i < n; ++i) {
      a[static_cast<std::size_t>(i)] = 1.0f + static_cast<float>(i % 7);
      b[static_cast<std::size_t>(i)] = 0.5f + static_cast<float>(i % 3);
      c[static_cast<std::size_t>(i)] = static_cast<float>(i % 11);  // some zero denominators
    }
    const int reps = n == 1 ? 200000 : n == 1000 ? 2000 : 40;
    std::int32_t nndz = 0;
    const auto [t_frame, t_plain] = time_ns(
        [&] { formula_routine(fctx); },
        [&] {
          formula_plain(a.data(), b.data(), c.data(), x.data(), n, fvinc1::ndzval, nndz);
        },
        reps);
    if (n == 1) {
      std::printf("formula, 1 element:        frame %8.1f ns/call, plain %8.1f ns/call, frame overhead %6.1f ns\n",
                  t_frame, t_plain, t_frame - t_plain);
    } else {
      std::printf("formula, %6d elements:   frame %10.1f ns/call, plain %10.1f ns/call, ratio %.3f\n", n, t_frame,
                  t_plain, t_frame / t_plain);
    }
  }

  std::printf("\n");
  const std::int32_t rows = 4096;
  for (const std::int32_t k : {1, 4, 16}) {
    frame::tables::reset();
    frame::tables::sets({rows, k});
    frame::tables::equation(1, 0);
    frame::tables::variable(1, 0, k);
    frame::tables::counts(1, 1);
    frame::tables::entry_list(k);
    std::vector<float>& a = allocated(5, errmes);
    std::vector<float>& b = allocated(6, errmes);
    for (std::int32_t j = 0; j < rows * k; ++j) a[static_cast<std::size_t>(j)] = 1.0f + static_cast<float>(j % 5);
    for (std::int32_t j = 0; j < k; ++j) b[static_cast<std::size_t>(j)] = 0.25f * static_cast<float>(j + 1);
    ngmnz::reset();
    ngmnz::allmnz2("p", rows * k + 16, rows * k + 16, rows * k + 16, errmes);
    frame::submatrix_context sctx(errmes);
    const int reps = 200;
    const auto [t_frame, t_plain] = time_ns(
        [&] {
          ngmnz::eqnz = 0;
          submatrix_routine(sctx);
        },
        [&] {
          ngmnz::eqnz = 0;
          submatrix_plain(a.data(), b.data(), rows, k, errmes);
        },
        reps);
    std::printf("submatrix, %d rows of %2d: frame %8.1f ns/row,  plain %8.1f ns/row,  ratio %.3f\n", rows, k,
                t_frame / rows, t_plain / rows, t_frame / t_plain);
  }
  return 0;
}
