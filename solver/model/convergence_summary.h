// The summary of convergence verdicts that closes an extrapolation report:
// the eighteen verdict codes, the code table, the per-verdict counts and the
// number of results accurate to each number of figures.
//
//   std::array<rt::ftext<3>, 18> code;
//   ngwexs('t', 0, 6, false, true, 18, sum, minf, code, 20, npfig, true, lnpfig, true, "ov", errmes);
//     ->  "       SUMMARY OF CONVERGENCE RESULTS                  Number   Min Figs Agree"
//         ...
//         "  4 results are judged accurate to 6 figures."
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/fixed_text.h"

// `sum` and `minf` hold 18 entries (by verdict), `npfig` and `lnpfig`
// `mmfig` + 1 entries (figures 0 .. mmfig); `code` receives the 18 codes.
// With `formaccsumstrings` the lines sent are kept in the accuracy-summary
// store by `formaccsumtype` ("v", "ov", "d", "od").
void ngwexs(char actch, std::int32_t actun, std::int32_t machf, bool wrcm, bool wrsum, std::int32_t mmres,
            std::span<const std::int32_t> sum, std::span<const std::int32_t> minf, std::span<rt::ftext<3>> code,
            std::int32_t mmfig, std::span<const std::int32_t> npfig, bool writelevelsvaraccsum,
            std::span<const std::int32_t> lnpfig, bool formaccsumstrings, std::string_view formaccsumtype,
            rt::text_ref errmes);

// The components of the full solution for which a convergence problem
// between subintervals was reported (`mvsint`(i) > 0: the subinterval),
// listed at the end of the run under one warning heading; `bvcncp` holds the
// component counts of the `numbvc` variables, `tbcol` components in all.
// errmes becomes "W-Convergence problems" when one was listed.
void ngwmve(std::int32_t numbvc, std::span<const std::int32_t> bvcncp, std::int32_t tbcol,
            std::span<const std::int32_t> mvsint, rt::text_ref errmes);
