// The stability of a refactorisation with kept pivots. A refactorisation
// (MA48B/MA48BG with JOB = 2) keeps every pivot of the factorisation it
// repeats and fails only on a pivot whose modulus is at most CNTL(4); a
// pivot that the new values have made small beside the other entries of its
// column still gives factors, but factors that are no longer stable (their
// solve can miss by orders of magnitude, and refinement need not recover).
// `lu_check_kept_pivots` reads the factors a by-blocks factorisation left and
// applies to every packed pivot the test the first factorisation applied when
// it chose the pivot: |pivot| >= u * (largest modulus in its column of L).
// The full part of a block is left out (the dense kernel pivots it afresh
// at every factorisation), and so are triangular blocks (no elimination).
#pragma once

#include <cstdint>

struct lu_pivot_check {
  // Packed pivots whose column has other entries, and those below u.
  std::int64_t tested = 0, failing = 0;
  // The least |pivot| / (largest other modulus of its column) met (1e30
  // when no pivot had another entry), and the permuted column where it is.
  double least_ratio = 1e30;
  std::int32_t least_column = 0;
};

// The factors of an M x N matrix as MA48B/MA48BG left them: KEEP(1:...) and
// the factor values A(1:LA) (A(KEEP(IPTRO+N+1)) is the first factor
// position); `u` is the threshold (CNTL(2) of the analysis). Stops at the
// first failing pivot when `stop_at_first`.
lu_pivot_check lu_check_kept_pivots(std::int32_t M, std::int32_t N, const std::int32_t* KEEP, const float* A,
                                    std::int64_t LA, float u, bool stop_at_first = false);

// A solve with the factors of a square matrix, refined as the LU driver
// refines a step's solution (residuals in double, lu_refinement.h), on a
// right-hand side of its own: b = S * (1, ..., 1) from the permuted matrix
// that lies in front of the factors. `backward` is the normwise backward
// error max|b - S y| / (||S|| max|y| + max|b|) of the best iterate; the
// refinement stops as soon as it is at most `tolerance`.
// The share of the analysis's threshold CNTL(2) that a kept pivot must keep
// for the factors to be taken without a probe: a tenth (0.01 with the
// default 0.1, still a threshold at which sparse factors are stable). Kept
// pivots that small changes push just below CNTL(2) itself are common (a
// few to a few dozen on the generator's presets within 1 %), and the probe
// would cost as much as the refactorisation on some.
inline constexpr float kLuKeptPivotShare = 0.1f;

// The accuracy a refactorisation's probe must reach: single precision's
// epsilon, the backward error a single-precision solution can have at best.
inline constexpr double kLuRefactorTolerance = 1.1920929e-7;

struct lu_solve_probe {
  double first = 0;     // backward error of the first solve
  double backward = 0;  // of the best iterate
  int rounds = 0;       // corrections kept
  bool accurate = false;  // backward <= tolerance
};

// N, KEEP, A(1:LA), IRN(1:LA), CNTL, ICNTL as MA48C takes them after
// MA48B/MA48BG.
lu_solve_probe lu_probe_solve(std::int32_t N, const std::int32_t* KEEP, const float* A, const std::int32_t* IRN,
                              std::int32_t LA, const float* CNTL, const std::int32_t* ICNTL, double tolerance);
