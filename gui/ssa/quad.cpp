// Quadrature points: Stroud's degree-3 rule and the Liu two-level design.
#include <algorithm>
#include <cmath>

#include "gui/ssa/sens.h"

namespace ssa {

// Takes the smallest L with 2^L - 1 >= N. The design has 2^L columns, each solved as it stands and
// mirrored, hence twice as many solves: N = 3 fits L = 2 with 4 columns and 8 solves, while N = 4
// needs L = 3 and 16.
std::int32_t QNLiuSolves(std::int32_t N, std::int32_t& Levels, std::int32_t& Rows, std::int32_t& Cols) {
  Levels = Rows = Cols = 0;
  for (int L = 1; L <= 30; ++L) {
    const std::int64_t p = std::int64_t{1} << L;
    if (p - 1 >= N) {
      Levels = L;
      Rows = N;
      Cols = static_cast<std::int32_t>(p);
      return static_cast<std::int32_t>(2 * p);
    }
  }
  // Beyond 2^30 points the count no longer fits; no design is offered.
  return 0;
}

// Levels must be the value QNLiuSolves gives for N, as the doubling yields no more than 2^Levels -
// 1 rows.
void GenerateLiuMatrix(std::vector<std::vector<bool>>& M, std::int32_t N, std::int32_t Levels) {
  const std::int64_t cols = std::int64_t{1} << Levels;
  // Rows are built up to 2^L - 1 while doubling, then only N are kept.
  M.assign(static_cast<std::size_t>(std::max<std::int64_t>(N, cols) + 1),
           std::vector<bool>(static_cast<std::size_t>(cols + 1), false));
  auto at = [&](std::int64_t r, std::int64_t c) { return M[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; };
  M[1][1] = true;
  M[1][2] = false;
  std::int64_t r = 1, w = 2;
  for (int level = 2; level <= Levels; ++level) {
    for (std::int64_t i = 1; i <= r; ++i)
      for (std::int64_t j = 1; j <= w; ++j) M[static_cast<std::size_t>(i)][static_cast<std::size_t>(w + j)] = at(i, j);
    const std::int64_t m = r + 1;
    for (std::int64_t j = 1; j <= w; ++j) {
      M[static_cast<std::size_t>(m)][static_cast<std::size_t>(j)] = false;
      M[static_cast<std::size_t>(m)][static_cast<std::size_t>(w + j)] = true;
    }
    // The last doubling stops at row N: for N = 5 and Levels = 3, r is 3 and last is 1, so rows 4
    // and 5 are added.
    const std::int64_t last = level == Levels ? N - r - 1 : r;
    for (std::int64_t i = 1; i <= last; ++i)
      for (std::int64_t j = 1; j <= w; ++j) {
        // Row m + i is row m - i with its left half negated: TFTF gives FTTF.
        M[static_cast<std::size_t>(m + i)][static_cast<std::size_t>(j)] = !at(m - i, j);
        M[static_cast<std::size_t>(m + i)][static_cast<std::size_t>(w + j)] = at(m - i, w + j);
      }
    r = 2 * r + 1;
    w = 2 * w;
  }
  M.resize(static_cast<std::size_t>(N + 1));
}

// Value is written only when the result is true. C counts from 1 in Amounts, DistTypes and the
// rows of Liu.
bool CalculateSSAValue(std::int32_t K, std::int32_t N, const std::vector<double>& Amounts, std::int32_t C,
                       std::int32_t NumSims, const std::string& Rule, const std::vector<std::vector<bool>>& Liu,
                       const std::vector<char>& DistTypes, double& Value) {
  if (C < 1 || C > kMaxDimSensAnal || static_cast<std::size_t>(C) >= Amounts.size() ||
      static_cast<std::size_t>(C) >= DistTypes.size())
    return false;
  const double A = Amounts[static_cast<std::size_t>(C)];
  const char dist = DistTypes[static_cast<std::size_t>(C)];
  double s = 0;
  if (dist == 't') {
    if (A != 0) {
      // The steps below reduce to s = |A| / sqrt(6). A zero amount would divide by zero here, so
      // it leaves s at 0.
      const double t = 1 / (A * A);
      const double h3 = (((t * A) * A) * A) * A / 3;
      const double h4 = (((t * A) * A) * A) * A / 4;
      s = std::sqrt((h3 - h4) * 2);
    }
  } else if (dist == 'u') {
    if (A != 0) s = A / std::sqrt(3.0);
  } else {
    return false;
  }
  if (Rule == "s") {
    const double pi = 3.141592653589793;
    double z;
    // Quantities go in cosine and sine pairs; with an odd N the last has no partner and alternates
    // in sign.
    if (C == N && N % 2 == 1) {
      z = K % 2 == 1 ? -1.0 : 1.0;
    } else if (C % 2 == 1) {
      // The product is formed in 64 bits, as K * C can exceed 32.
      z = std::sqrt(2.0) * std::cos(static_cast<double>(static_cast<std::int64_t>(K) * C) * pi / N);
    } else {
      z = std::sqrt(2.0) * std::sin(static_cast<double>(static_cast<std::int64_t>(K) * (C - 1)) * pi / N);
    }
    Value = z * s;
    return true;
  }
  if (Rule == "l") {
    std::int32_t col = K;
    bool mirrored = false;
    // The second half of the solves reuses the columns with opposite signs: of 8 solves, K = 4
    // uses column 4 and K = 5 column 1 mirrored.
    if (2 * static_cast<std::int64_t>(K) > NumSims) {
      col = K - NumSims / 2;
      mirrored = true;
    }
    if (static_cast<std::size_t>(C) >= Liu.size() || col < 1 ||
        static_cast<std::size_t>(col) >= Liu[static_cast<std::size_t>(C)].size())
      return false;
    const bool plus = Liu[static_cast<std::size_t>(C)][static_cast<std::size_t>(col)] != mirrored;
    Value = plus ? s : -s;
    return true;
  }
  return false;
}

}  // namespace ssa
