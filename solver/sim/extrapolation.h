// The end of a subinterval's multi-step solutions: the extrapolated (or the
// single) solution of each column, carried on from the earlier subintervals
// (`ngpext`), and the extrapolated updated data with their agreement and
// range tests (`ngextdat`).
//
// Extrapolation: the polynomial in 1/n (Euler) or 1/n^2 (midpoint, Gragg)
// through the solutions of n steps, taken at zero. Over subintervals a
// percentage-change result compounds and any other adds.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

namespace extrapolation {
// The polynomial through the points (x_i, value_i), x_i = 1/n_i for Euler's
// method and 1/n_i^2 for the midpoint and Gragg's methods, taken at x = 0:
// sum of weight_i * value_i, the weights adding up to 1 (so sums of
// columns extrapolate to the extrapolated sum). Solutions with the same
// number of steps count once (the last of them). An unknown method
// extrapolates in 1/n.
void weights(std::string_view method, std::span<const std::int32_t> steps, std::span<double> w);
double at_zero(std::string_view method, std::span<const std::int32_t> steps, std::span<const double> values);

// A result `x` of this subinterval carried on from `prior`, the result of
// the subintervals before it: compounded for a percentage change (type
// 'p'), added otherwise.
double carry(double prior, double x, char type);

// The last subinterval whose results have been taken over as the results
// before the next one (pndsol, the PNS work file); 0 at the start of a run.
struct carry_state {
  std::int32_t accepted_through = 0;
};
inline carry_state carried;
inline void reset_state() { carried = {}; }
}  // namespace extrapolation

// Column `ksubto` (1 cumulative, k + 1 subtotal k). `mstsol` is (position,
// column, solution); `pndsol` the cumulative results before this
// subinterval, `endsol` receives them at its end (the subtotal columns go
// to the ENS work file on `ensun`, the earlier ones come from `pnsun`).
// `vsum`, `vnpfig` (mmres verdicts, figures 0 .. mmfig) receive the counts
// of the cumulative column; `mvxtpc` and `vnfga` are the per-component
// accuracy marks and codes. The variable tables are those of fvinc1.
void ngpext(bool isextp, std::int32_t dmstsl, std::int32_t nmstsl, std::int32_t kmstsl, std::int32_t mbncol,
            std::int32_t tbcol, rt::farray_view<std::int32_t, 1> mstsl, std::int32_t mmsbt, std::int32_t nsubto,
            std::int32_t ksubto, rt::farray_view<float, 3> mstsol, std::string_view method, std::int32_t tsxlst,
            bool autacc, bool scshm, bool slxop, bool echo1, std::int32_t ksint, std::int32_t nsint,
            std::int32_t mmres, std::int32_t mmfig, std::int32_t slxun, std::int32_t pnsun, bool pnsop,
            std::int32_t ensun, bool ensop, rt::farray_view<float, 1> pndsol, rt::farray_view<float, 1> endsol,
            std::span<std::int32_t> vsum, std::span<std::int32_t> vnpfig, std::int32_t dimmv,
            rt::text_array_view mvxtpc, std::int32_t dvnfga, rt::text_array_view vnfga, rt::text_ref errmes);

// The updated data at the end of subinterval `ksint`: extrapolated from
// the multi-step solutions' updated-data work files, or the single
// solution's. `dsum` (mmres verdicts) and `dnpfig` (figures 0 .. mmfig)
// receive the agreement counts; the extrapolated values are range-tested
// (`udrtst`), which may clear `rtsiok` and `contsi`.
void ngextdat(std::int32_t ksint, std::int32_t mmres, std::span<std::int32_t> dsum, std::int32_t mmfig,
              std::span<std::int32_t> dnpfig, bool autacc, char udrtst, double silen, float minsil, char minsfl,
              bool& rtsiok, bool& contsi, rt::text_ref errmes);

// Records of the solution work files (ENS, PNS): a lead record of a
// 4-character fill and the subtotal number `k`, then the `total` values.
// The one writer and the one reader of the format; a reader whose routine
// has messages of its own for a record that is not the one expected passes
// them.
namespace solution_records {
struct read_messages {
  std::string_view wrong_number = "E-Unexpected subtotal number on a solution work file";
  std::string_view wrong_count = "E-TBCOL problem on a solution work file";
};
void write(std::int32_t unit, std::int32_t k, std::int32_t mbncol, std::span<const float> values,
           std::int32_t total, std::string_view rname, rt::text_ref errmes);
void read(std::int32_t unit, std::int32_t k, std::int32_t mbncol, std::span<float> values, std::int32_t total,
          std::string_view rname, rt::text_ref errmes, const read_messages& messages = {});
}  // namespace solution_records
