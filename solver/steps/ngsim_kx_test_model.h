// Test support for the step solver: a model of n equations in n unknowns,
// written straight into the model tables, and the solver's arrays sized for
// it.
//
//   Set REG = r1 .. rn (names known).
//   Variables: 1 x(REG) condensed, endogenous; 2 s scalar, condensed,
//   exogenous. Equation E_x(REG), condensed.
//   LHS columns 1..n are x("r1") .. x("rn"); column n+1 of the whole system
//   is s.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/base/unit_io.h"
#include "solver/har/records_4b.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc_closure.h"
#include "solver/lu/ngmnz.h"
#include "solver/output/output_model_fixture.h"

namespace ngsim_kx_testing {

inline void install_model(std::int32_t n, rt::text_ref errmes) {
  output_model_fixture::output_model m;
  using set = kx_testing::aux_model::set;
  m.tables.sets = {set{.stnam = "REG", .stszub = n, .stadd = 1, .stlb = "Regions", .stelst = 'k', .sttp = 'n',
                       .stpostsim = 'n'}};
  m.sizes = {n};
  for (std::int32_t e = 1; e <= n; ++e) m.elements.push_back("r" + std::to_string(e));
  m.ssmpst = {1};
  using variable = kx_testing::aux_model::variable;
  m.tables.variables = {
      variable{.vcnam = "x", .vcstat = 'c', .sets = {1}, .vclb = "Unknowns", .vcvpqtype = 'n', .vctp = 'c'},
      variable{.vcnam = "s", .vcstat = 'c', .sets = {}, .vclb = "Shock", .vcvpqtype = 'n', .vctp = 'c'},
  };
  m.ncp = {n, 1};
  using equation = kx_testing::aux_model::equation;
  m.tables.equations = {
      equation{.eqnam = "E_x", .eqlb = "Equations", .eqstat = 'c', .sets = {1}, .eqpgch = 'y', .eqnsubmat = 1}};
  m.neq = {n};
  m.install(errmes);

  fvinc1::reset_condensed_tables();
  fvinc1::allcvc(2, errmes);
  fvinc1::numcvc = 2;
  fvinc1::cvcnam(1) = "x", fvinc1::cvcnam(2) = "s";
  fvinc1::cvcncp(1) = n, fvinc1::cvcncp(2) = 1;
  fvinc1::endcmp(1) = n, fvinc1::endcmp(2) = 0;
  fvinc1::excmp(1) = 0, fvinc1::excmp(2) = 1;
  fvinc1::cvctp(1) = 'c', fvinc1::cvctp(2) = 'c';
  fvinc1::allcvs(1, errmes);
  fvinc1::cvcnin(1) = 1, fvinc1::cvcnin(2) = 0;
  fvinc1::cvcstn(1) = 1;
  fvinc1::totrow = n;
  fvinc1::totcol = n + 1;
}

// The solver's arrays for the model: nonzero capacities `cap`, `nsol`
// multi-step solutions, no subtotals.
inline void size_arrays(std::int32_t n, std::int32_t cap, rt::text_ref errmes) {
  fvinc5::reset_state();
  ngmnz::reset();
  ngmnz::allmnz2("p", cap, cap, cap, errmes);
  fvinc5::mbncol = n + 2;
  fvinc5::dmstsl = 3;
  fvinc5::mmsbt = 0;
  fvinc5::nsubto = 0;
  fvinc5::allmnc(n + 1, errmes);
  fvinc5::allmli(1, errmes);
  fvinc5::reset_closure_counts();
  fvinc5::mmcomp = n;
  const std::int32_t rows = std::max(n, 1);
  fvinc5::allmnr(rows, errmes);
  fvinc5::all_sim1(rows, errmes);
  fvinc5::all_scal(rows, errmes);
  fvinc5::allsrw(5 * rows + 10, errmes);
  fvinc5::all_mstsol(fvinc5::mbncol, errmes);
}

// The shock work file on `un`: the total shock of s under "SHOC".
inline void write_shock_total(std::int32_t un, float total, rt::text_ref errmes) {
  if (!fvinc5::shock.allocated()) fvinc5::allsh(4, errmes);
  (void)rt::rewind_unit(un);
  (void)rt::write_record(un, rt::as_record_bytes(std::string_view("SHOC")));
  const float v[1] = {total};
  wr1r1b(un, 1, std::span<const float>(v, 1), 1, 1, 8000, "    ", errmes);
  fvinc5::tshock = 1;
  fvinc1::shcomp(1) = 0;
  fvinc1::shcomp(2) = 1;
}

}  // namespace ngsim_kx_testing
