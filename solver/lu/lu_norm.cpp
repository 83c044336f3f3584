// The 1-norm estimate of a matrix known only through products (Hager's
// method with Higham's alternating-sign safeguard, by reverse communication)
// and the constants of the floating-point arithmetic.
#include <cblas.h>

#include <cmath>
#include <string>

#include "solver/base/one_based.h"
#include "solver/lu/lu_internal.h"
#include "solver/lu/sparse_lu.h"

using i32 = std::int32_t;

namespace {

// State of the one estimation in progress (one per process, by design).
struct Mc41State {
  i32 iter = 0;
  i32 j = 0;
  i32 jlast = 0;
  i32 jump = 0;
};
Mc41State mc41_state;

constexpr i32 kItmax = 5;

float sign_of(float x) { return std::signbit(x) ? -1.0f : 1.0f; }

i32 first_largest(i32 n, const float* x) {
  return static_cast<i32>(cblas_isamax(n, x, 1)) + 1;
}

}  // namespace

// mc41a: call with KASE = 0; while KASE comes back 1 (X := B*X) or 2
// (X := B'*X) form the product and call again; KASE 0 means EST is ready.
void mc41a(i32 N, i32& KASE, float* X, float& EST, float* W, i32* IW) {
  if (N < 1) {
    KASE = -1;
    return;
  }
  rt::one_based<float> x(X);
  rt::one_based<float> w(W);
  rt::one_based<i32> iw(IW);
  Mc41State& s = mc41_state;
  auto unit_vector = [&]() {
    for (i32 i = 1; i <= N; ++i) x[i] = 0.0f;
    x[s.j] = 1.0f;
    KASE = 1;
    s.jump = 3;
  };
  auto final_stage = [&]() {
    EST = 0.0f;
    for (i32 i = 1; i <= N; ++i) EST += std::fabs(w[i]);
    float altsgn = 1.0f;
    for (i32 i = 1; i <= N; ++i) {
      x[i] = altsgn * (1.0f + static_cast<float>(i - 1) / static_cast<float>(N - 1));
      altsgn = -altsgn;
    }
    KASE = 1;
    s.jump = 5;
  };
  if (KASE == 0) {
    for (i32 i = 1; i <= N; ++i) x[i] = 1.0f / static_cast<float>(N);
    KASE = 1;
    s.jump = 1;
    return;
  }
  switch (s.jump) {
    case 1:
      if (N == 1) {
        w[1] = x[1];
        EST = std::fabs(w[1]);
        KASE = 0;
        return;
      }
      for (i32 i = 1; i <= N; ++i) {
        x[i] = sign_of(x[i]);
        iw[i] = static_cast<i32>(x[i]);
      }
      KASE = 2;
      s.jump = 2;
      return;
    case 2:
      s.j = first_largest(N, X);
      s.iter = 2;
      unit_vector();
      return;
    case 3: {
      for (i32 i = 1; i <= N; ++i) w[i] = x[i];
      bool same = true;
      for (i32 i = 1; i <= N; ++i) {
        if (static_cast<i32>(sign_of(x[i])) != iw[i]) {
          same = false;
          break;
        }
      }
      if (same) {
        final_stage();
        return;
      }
      for (i32 i = 1; i <= N; ++i) {
        x[i] = sign_of(x[i]);
        iw[i] = static_cast<i32>(x[i]);
      }
      KASE = 2;
      s.jump = 4;
      return;
    }
    case 4:
      s.jlast = s.j;
      s.j = first_largest(N, X);
      if (std::fabs(x[s.jlast]) != std::fabs(x[s.j]) && s.iter < kItmax) {
        ++s.iter;
        unit_vector();
        return;
      }
      final_stage();
      return;
    case 5: {
      float sum = 0.0f;
      for (i32 i = 1; i <= N; ++i) sum += std::fabs(x[i]);
      const float temp = 2.0f * sum / static_cast<float>(3 * N);
      if (temp > EST) {
        for (i32 i = 1; i <= N; ++i) w[i] = x[i];
        EST = temp;
      }
      KASE = 0;
      return;
    }
    default:
      // A call in the middle of nothing: start afresh.
      KASE = 0;
      mc41a(N, KASE, X, EST, W, IW);
      return;
  }
}

namespace {

[[noreturn]] void constant_index_stop(const char* routine, i32 inum) {
  lu_terminal(" INUM =" + lu_fmt_int(inum, 3) + " OUT OF RANGE IN " + routine +
              ". EXECUTION TERMINATED.");
  lu_error_stop(routine, "E-Index of machine constant out of range", 15300);
}

}  // namespace

// fd05a: single-precision constants: 1 the relative precision, 2 half of
// it, 3 the smallest subnormal, 4 the smallest normalised number, 5 the
// largest finite number. Any other index is a program fault and stops the run.
float fd05a(i32 INUM) {
  switch (INUM) {
    case 1: return 1.1921E-07f;
    case 2: return 5.96047E-08f;
    case 3: return 1.4013E-45f;
    case 4: return 1.1755E-38f;
    case 5: return 3.40281E+38f;
    default: constant_index_stop("FD05A", INUM);
  }
}

double fd05ad(i32 INUM) {
  switch (INUM) {
    case 1: return 2.22044604925032E-16;
    case 2: return 1.11022302462517E-16;
    case 3: return 4.94065645841247E-324;
    case 4: return 2.22507385850721E-308;
    case 5: return 1.79769313486231E+308;
    default: constant_index_stop("FD05AD", INUM);
  }
}
