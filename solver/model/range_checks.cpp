// Range tests of coefficient values and the warning summary.
#include "solver/model/range_checks.h"

#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/warning_count.h"
#include "solver/model/ngbas1.h"
#include "solver/runstate/ngrcw.h"

// Must run before the first test of the run, since it discards whatever has been counted. Each of
// the three kinds of range warning has its own limit of 5.
void ngirwa(rt::text_ref /*errmes*/) {
  ngrcw1.ninrw = ngrcw1.nudrw = ngrcw1.nexrw = 0;
  ngrcw1.mxinrw = ngrcw1.mxudrw = ngrcw1.mxexrw = 5;
  ngbas1::naswn = 0;
  ngbas1::mxaswn = 5;
  ngbas1::mxassfailpos = 20;
}

// Reads the counters without changing them. The two halves are independent, so a run with both
// sorts of warning gets both summaries.
void ngerwa(rt::text_ref /*errmes*/) {
  // Summed in 8 bytes: three counters of a long run cannot wrap the total.
  const std::int64_t total = static_cast<std::int64_t>(ngrcw1.ninrw) + ngrcw1.nudrw + ngrcw1.nexrw;
  if (total > 0) {
    kx_output::kx_to_out_1('t', 0,
                           R"(\\n %%WARNING. There have been )" + std::to_string(total) +
                               R"( range-check warnings.\\n  [Search for '%% Test that ' in your log \\n    file to see the first few of each type of these warnings.])");
    // Each kind brings its own trailing blank, and the last one is trimmed when printed: 3 initial
    // and 2 extrapolated warnings give "Initial Extrapolated".
    std::string kinds;
    if (ngrcw1.ninrw > 0) kinds += "Initial ";
    if (ngrcw1.nudrw > 0) kinds += "Updated ";
    if (ngrcw1.nexrw > 0) kinds += "Extrapolated ";
    kx_output::kx_to_out_1('t', 0,
                           R"(  These warnings relate to the following types of values:\\n )" +
                               std::string(rt::trim(kinds)));
    // Adds one general warning whatever the total, so 5 range-check warnings count as 1. The
    // assertion part below adds none.
    termination::kxwrn("in", 1);
  }
  if (ngbas1::naswn > 0) {
    kx_output::kx_to_out_1('t', 0,
                           R"(\\n %%WARNING. There have been )" + std::to_string(ngbas1::naswn) +
                               R"( warnings that an assertion failed.\\n  [Search for "%% Assertion " or "%% This assertion"\\n in your log file to see the first few of these warnings.])");
    kx_output::kx_to_out_1('t', 0,
                           R"( The values of the Coefficients and Variables involved in  these assertion failures are in Header Array file\\n  ")" +
                               std::string(rt::trim(ngbas1::assertfailfilename.view())) + "\".");
  }
}
