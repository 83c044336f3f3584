// Judging the multi-step solutions of a subinterval: the number of figures
// two values agree to (`ngnfa`), the verdict on one component from its
// three solutions (`ngtds`) and the extrapolation report of one solution
// column (`ngexsl`) with its convergence summary, accuracy codes and
// convergence-problem marks.
//
//   std::int32_t nfig;
//   ngnfa(100.0f, 101.0f, 6, nfig, errmes);             // nfig == 2
//   ngtds(3, 3, fvinc5::mstsl, s1, s2, s3, "gragg", 6, 4, verdict, nfig, 'p', lnfig, errmes);
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"
#include "solver/sim/extrapolation_rules.h"
#include "solver/sim/multistep_results.h"

// Figures (0 .. machf) to which `val1` and `val2` agree. An implied
// overflow is warned about once per message buffer: `errmes` then starts
// "W-Implied floating point".
void ngnfa(float val1, float val2, std::int32_t machf, std::int32_t& nfig, rt::text_ref errmes);

// Verdict (1 .. 18) on one component from its values in three multi-step
// solutions of mstsl(1..3) steps by `method`; `nfig` its agreeing figures
// (-1 for the verdicts of a zero result, 5 and 6) and `lnfig` those of the
// levels value for a percentage-change variable (`vctype` 'p'), else nfig.
void ngtds(std::int32_t dmstsl, std::int32_t nmstsl, rt::farray_view<std::int32_t, 1> mstsl, float sol1, float sol2,
           float sol3, std::string_view method, std::int32_t machf, std::int32_t reqf, std::int32_t& verdict,
           std::int32_t& nfig, char vctype, std::int32_t& lnfig, rt::text_ref errmes);

// What judging a component takes from the method and the three solutions'
// steps: the weights of its extrapolations and how much the differences
// should shrink, found once for all the components of a column or of the
// updated data (the stop of ngtds for other than three solutions included).
struct tds_method {
  std::array<std::int32_t, 3> steps{};
  extrapolation::rule e12, e23, e123;
  double expected = 1.0;
  tds_method(std::int32_t dmstsl, std::int32_t nmstsl, rt::farray_view<std::int32_t, 1> mstsl,
             std::string_view method, rt::text_ref errmes);
};
// ngtds with the method's part formed beforehand; the same verdicts and
// figures bit for bit.
void ngtds(const tds_method& how, float sol1, float sol2, float sol3, std::int32_t machf, std::int32_t reqf,
           std::int32_t& verdict, std::int32_t& nfig, char vctype, std::int32_t& lnfig, rt::text_ref errmes);

// The extrapolation report of column `ksubto` (1 cumulative, k + 1
// subtotal k) to the XAC file on `slxun`. `mstsol` is (position, column,
// solution), `extsol` the column's extrapolated values; `slxcmp`,
// `slxlst` the XAC-retained components, `shlst` the shocked ones. `vsum`
// (mmres entries, by verdict) and `vnpfig` (figures 0 .. machf) receive the
// counts of the cumulative column; `mvxtpc` and `vnfga` (one entry per
// position) are kept over the subintervals.
void ngexsl(std::int32_t slxun, bool slxop, std::int32_t dmstsl, std::int32_t nmstsl,
            rt::farray_view<std::int32_t, 1> mstsl, std::int32_t mmncol, rt::farray_view<float, 3> mstsol,
            rt::farray_view<float, 1> extsol, rt::farray_view<std::int32_t, 1> slxcmp, std::int32_t dslxlst,
            std::int32_t tsxlst, rt::farray_view<std::int32_t, 1> slxlst, std::int32_t mmlist,
            rt::farray_view<std::int32_t, 1> shlst, std::int32_t tshlst, std::int32_t swkun, std::int32_t ksint,
            std::int32_t nsint, std::int32_t mmres, std::span<std::int32_t> vsum, std::int32_t mmfig,
            std::span<std::int32_t> vnpfig, bool autacc, std::int32_t dimmv, rt::text_array_view mvxtpc,
            std::int32_t mmsbt, std::int32_t nsubto, std::int32_t ksubto, std::int32_t dvnfga,
            rt::text_array_view vnfga, rt::text_ref errmes);

// What the report of one column is handed besides the run's results: the
// XAC file (unit, open), the column's extrapolated values, the
// XAC-retained components (counts slxcmp per variable, list
// slxlst(1 .. tsxlst) of dslxlst), the shocked ones (shlst(1 .. tshlst)
// of mmlist), the subintervals and the column.
struct exsl_column {
  std::int32_t slxun = 0;
  bool slxop = false;
  std::int32_t mmncol = 0;  // positions the solutions hold
  rt::farray_view<float, 1> extsol;
  rt::farray_view<std::int32_t, 1> slxcmp;
  std::int32_t dslxlst = 0, tsxlst = 0;
  rt::farray_view<std::int32_t, 1> slxlst;
  std::int32_t mmlist = 0;
  rt::farray_view<std::int32_t, 1> shlst;
  std::int32_t tshlst = 0;
  std::int32_t ksint = 0, nsint = 0, ksubto = 0;
  bool autacc = false;
};
// The report with the solutions (r.mstsol, r.mstsl, r.nmstsl of
// r.dmstsl), the variables' tables (numvc, vcstat, vcnam, vclb, bvcncp,
// bvctp, bvcnam, shcomp), the method, the figures required and the
// components' names taken from `r`, the counts into `marks`. The form above
// is this one over the run's tables, keeping the figures required clamped
// there.
void ngexsl(const multistep_results& r, const exsl_column& c, const accuracy_marks& marks, rt::text_ref errmes);

// The verdict that sums up a component's verdicts of two subintervals (the
// sixth character of its accuracy code).
std::int32_t ngexsl_combine(std::int32_t x, std::int32_t y);
