// A formula routine written as the translator writes one, for the tests and
// the benchmark of the statement frame: X(i,j) = A(i,j) * B(j) / C(i) for
// formula 3 (statement 7, line 12), divisions by zero counted and given the
// run's default values.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/kx_callinfo.h"
#include "solver/model/action_timing.h"
#include "solver/model/aritherror.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/ngier.h"
#include "solver/model/nonzero_counts.h"
#include "solver/runctl/arith_problems.h"
#include "solver/sim/ngrun1.h"

namespace model_formula {

struct arrays {
  rt::farray_view<float, 2> x, a;
  rt::farray_view<float, 1> b, c;
};

// The arithmetic alone: X(i,j) = A(i,j) * B(j) / C(i), a division of zero
// by zero giving `zdz` and of nonzero by zero `ndz`, both counted.
inline void compute(const arrays& v, float zdz, float ndz, std::int32_t& nzdz, std::int32_t& nndz) {
  std::int32_t zz = 0, nz = 0;
  const std::int64_t ni = v.c.size(), nj = v.b.size();
  for (std::int64_t j = 1; j <= nj; ++j) {
    for (std::int64_t i = 1; i <= ni; ++i) {
      const float num = v.a(i, j) * v.b(j);
      const float den = v.c(i);
      if (den != 0.0f) {
        v.x(i, j) = num / den;
      } else if (num == 0.0f) {
        ++zz;
        v.x(i, j) = zdz;
      } else {
        ++nz;
        v.x(i, j) = ndz;
      }
    }
  }
  nzdz = zz;
  nndz = nz;
}

// One statement in its frame; `doig` is the statement's do flag. Returns the counts of
// zero by zero and nonzero by zero.
inline void formula_x(const arrays& v, char doig, std::int32_t axtun, std::int32_t& nzdz, std::int32_t& nndz) {
  static constexpr char kId[] = "FM0003 X";
  static constexpr std::int32_t kIgno = 7;
  rt::errmes_t errmes;
  const bool timing = fvinc1::echo1 && ngrun1::rcpueachact;
  double start = 0.0;
  if (timing) ngicpu1act("fm", start, errmes.ref());
  kx_callinfo::callinfo_push(kId);
  auto& e = aritherror::state;
  e.currentaction = R"(formula for coefficient "X")";
  e.currentaction2 = "at line 12 in the NRO file";
  e.currentigno = kIgno;
  e.currentigtp = "fm";
  e.currentactno1 = 3;
  e.currentactno2 = 0;
  kxaprw(R"( before calculating formula for coefficient "X")", "at line 12 in the NRO file", errmes.ref());
  nzdz = nndz = 0;
  if (doig != 'n') {
    std::int32_t ier = 0;
    const float zdz = fvinc1::zdzval, ndz = fvinc1::ndzval;
    compute(v, zdz, ndz, nzdz, nndz);
    if (fvinc1::echo1 && ier == 0) nbedz(nzdz, zdz, nndz, ndz, "fm", errmes.ref());
    if (timing) ngcpu1act("fm", start, kIgno, 0, errmes.ref());
    if (ier != 0) ngier(ier, axtun, errmes.ref());
    kxaprw2(true, axtun, false, 0, R"( while calculating formula for coefficient "X")", "", errmes.ref());
  }
  kx_callinfo::callinfo_pop(kId);
}

}  // namespace model_formula
