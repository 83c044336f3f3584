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
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngier.h"
#include "solver/model/nonzero_counts.h"
#include "solver/model/testsupport/statement_records.h"
#include "solver/runctl/arith_problems.h"
#include "solver/runstate/ngrun1.h"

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

// The formula's token records, as the Auxiliary Table file holds them
// under "FM3":
//   ALL(i,REG) ALL(j,COM) X(i,j) := A(i,j) * B(j) / C(i)
inline kx_testing::statement_records statement_records() {
  kx_testing::statement_records s;
  s.op("BFM").all(1, 1).all(2, 2).cs(1).in(1).in(2).op(":=").cs(2).in(1).in(2).op("*").cs(3).in(2);
  s.op("/").cs(4).in(1).op("EALL").op("EALL").op("EFM");
  return s;
}

// The model tables the formula names: coefficients X, A (over REG and COM),
// B (COM) and C (REG); sets REG (north, south, east) and COM (food, mfg);
// indices i and j; statement 7, formula 3, at line 12. No variables.
inline void install_tables() {
  namespace t = nbngcom1;
  t::numcs = t::mmncs = 4;
  for (auto* a : {&t::csnind, &t::csstnp, &t::cschlen}) a->allocate(4);
  t::csnam.allocate(4);
  t::cstp.allocate(4);
  t::cspostsim.allocate(4);
  t::csstn.allocate(6);
  const char* names[] = {"X", "A", "B", "C"};
  const std::int32_t nind[] = {2, 2, 1, 1}, first[] = {1, 3, 5, 6}, sets[] = {1, 2, 1, 2, 2, 1};
  for (std::int32_t c = 1; c <= 4; ++c) {
    t::csnam(c) = names[c - 1];
    t::cstp(c) = 'r';
    t::cspostsim(c) = 'n';
    t::csnind(c) = nind[c - 1];
    t::csstnp(c) = first[c - 1];
  }
  for (std::int32_t k = 1; k <= 6; ++k) t::csstn(k) = sets[k - 1];
  t::numvc = t::mmnvc = 0;
  t::vcnam.allocate(1);
  t::vcnind.allocate(1);
  t::numst = t::mmnst = 2;
  t::stnam.allocate(2);
  t::stelst.allocate(2);
  t::ssz.allocate(2);
  t::stadd.allocate(2);
  t::stnam(1) = "REG", t::ssz(1) = 3, t::stadd(1) = 1;
  t::stnam(2) = "COM", t::ssz(2) = 2, t::stadd(2) = 4;
  t::stelst(1) = t::stelst(2) = 'k';
  fvinc3::mmel = 5;
  fvinc3::stel.allocate(5);
  const char* elements[] = {"north", "south", "east", "food", "mfg"};
  for (std::int32_t e = 1; e <= 5; ++e) fvinc3::stel(e) = elements[e - 1];
  fvinc5::numin = fvinc5::mmnin = 2;
  fvinc5::innam.allocate(2);
  fvinc5::innam(1) = "i";
  fvinc5::innam(2) = "j";
  t::numig = t::mmnig = 7;
  t::iglno.allocate(7);
  t::iglno(7) = 12;
}

}  // namespace model_formula
