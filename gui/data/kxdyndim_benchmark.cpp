// Benchmark of the matrix walks (not a test): fill, copy and summary of a
// 7-dimensional real matrix of 50 million elements, each timed beside a plain
// loop or memcpy over the same number of bytes in the same run.
//
//   cmake -DKX_BENCHMARKS=ON ... && build/gui/data/kxdyndim_benchmark [rows]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gui/data/kxdyndim.h"

using kxdyndim::TDims;
using kxdyndim::TKXMatBase;

namespace {

double seconds_of(auto&& f) {
  double best = 1e300;
  for (int rep = 0; rep < 3; ++rep) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (s < best) best = s;
  }
  return best;
}

void report(const char* what, double mat_s, double plain_s, double bytes) {
  std::printf("%-8s matrix %7.3f s (%6.2f GB/s)   plain %7.3f s (%6.2f GB/s)   ratio %.2f\n", what, mat_s,
              bytes / mat_s / 1e9, plain_s, bytes / plain_s / 1e9, mat_s / plain_s);
}

}  // namespace

int main(int argc, char** argv) {
  // 2*2*5*5*5*10*10000 = 50,000,000 elements; the innermost run is the last length.
  const std::int64_t inner = argc > 1 ? std::atoll(argv[1]) : 10000;
  TDims len;
  len.v = {2, 2, 5, 5, 5, 10, inner};
  const std::int64_t n = kxdyndim::ArrayRangeProduct(len);
  const double bytes = static_cast<double>(n) * sizeof(double);
  std::printf("lengths 2x2x5x5x5x10x%lld: %lld elements, %.0f MB\n", static_cast<long long>(inner),
              static_cast<long long>(n), bytes / 1048576);

  TKXMatBase<double> a, b;
  if (!a.AllocMat(len).OK || !b.AllocMat(len).OK) {
    std::printf("allocation refused\n");
    return 1;
  }
  std::vector<double> pa(static_cast<std::size_t>(n)), pb(static_cast<std::size_t>(n));

  double v = 0;
  const double fill_m = seconds_of([&] { a.FillMat(v += 1.0); });
  const double fill_p = seconds_of([&] {
    v += 1.0;
    for (std::size_t i = 0; i < pa.size(); ++i) pa[i] = v;
  });
  report("fill", fill_m, fill_p, bytes);

  const double copy_m = seconds_of([&] { a.CopyToMat(b); });
  const double copy_p = seconds_of([&] { std::memcpy(pb.data(), pa.data(), pa.size() * sizeof(double)); });
  report("copy", copy_m, copy_p, bytes);

  // Mixed signs, zeros and markers for the summary, the same in both.
  {
    std::int64_t k = 0;
    a.ForEachRow(a.DimLen, [&](const TKXMatBase<double>::Row& row, const TDims&) {
      for (std::int64_t j = 1; j <= inner; ++j, ++k) row[j] = pa[static_cast<std::size_t>(k)] = static_cast<double>(k % 7 - 3) * 1.5;
      return true;
    });
  }
  volatile double sink = 0;
  const double sum_m = seconds_of([&] { a.UpdateMatSummary(); });
  // Plain counterparts over the same bytes: the same per-element bookkeeping
  // over a flat array, and a plain sum loop.
  const double sum_p = seconds_of([&] {
    kxdyndim::TMatSummary plain;
    for (std::size_t i = 0; i < pa.size(); ++i) plain.IncSummary(pa[i]);
    sink = plain.MatTotPos + static_cast<double>(plain.ElmCount + plain.ZeroCountS);
  });
  report("summary", sum_m, sum_p, bytes);
  const double tot_p = seconds_of([&] {
    double s = 0;
    for (std::size_t i = 0; i < pa.size(); ++i) s += pa[i];
    sink = s;
  });
  std::printf("%-8s (against a plain sum loop)\n", "");
  report("summary", sum_m, tot_p, bytes);
  std::printf("check %g %g %lld %g\n", b.GetValueNx(len), pb.back(), static_cast<long long>(a.MatSum.ElmCount),
              static_cast<double>(sink));
  return 0;
}
