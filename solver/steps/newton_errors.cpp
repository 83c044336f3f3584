/*
 * Prints the rows whose Newton error exceeds the limit newtr.nwtres. ngrele goes through newterr
 * twice: one pass counts the rows above the limit and finds the largest, the second names at most
 * 20 of them through row_text, and a summary closes the report. The matrix arguments take no part;
 * the errors have to be in newterr before the call.
 */
#include "solver/steps/newton_errors.h"

#include <cmath>
#include <string>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/model/fvinc3.h"
#include "solver/model/nbngcom1.h"
#include "solver/print/lhs_texts.h"
#include "solver/runstate/newtrptlog.h"

namespace {

// At most this many rows are listed one by one; the count says how many
// more there were.
constexpr std::int32_t kMaxRowsListed = 20;

std::string real_text(float v) { return m_str::s2c(m_str::str_from_re(v)); }

std::string row_text(std::int32_t row, rt::text_ref errmes) {
  namespace t = nbngcom1;
  rt::ftext<256> text;
  std::int32_t len = 0;
  // The set and equation-name tables are flagged as available to kxeqn0 only if they are as long
  // as their counts say; the element names need a filled stel as well.
  const bool stav = t::numst > 0 && t::ssz.size() >= t::numst;
  const bool eqav = t::numeq > 0 && t::eqnam.size() >= t::numeq;
  kxeqn0(row, stav, t::mmnst, t::numst, t::ssz, t::stelst, t::stadd, stav && fvinc3::stel.size() > 0, fvinc3::mmel,
         fvinc3::stel, eqav, t::mmneq, t::numeq, t::eqnam, t::eqnind, t::eqstat, true, t::deqstn, t::eqstn, text,
         len, errmes);
  // Cuts the fixed 256-character buffer to the length reported.
  return std::string(text.view().substr(0, static_cast<std::size_t>(len)));
}

}  // namespace

void ngrele(std::int32_t kstep, std::int32_t newtcn, std::int32_t ksint, char newtan, std::int32_t /*mmnz1*/,
            rt::farray_view<float, 1> /*eqcoef*/, std::int32_t /*mmncol*/, rt::farray_view<std::int32_t, 1> /*colptr*/,
            std::int32_t /*totcol*/, std::int32_t /*numcvc*/, rt::text_array_view /*cvcnam*/,
            rt::farray_view<std::int32_t, 1> /*cvcncp*/, rt::farray_view<std::int32_t, 1> /*eqrow*/,
            std::int32_t /*mmnz*/, std::int32_t newterr_dim, rt::farray_view<float, 1> newterr, std::int32_t totrow) {
  static constexpr char kRname[] = "NGRELE";
  kx_callinfo::scope ci(kRname);
  rt::errmes_t errmes;
  // The intake of the rows kept each row's Newton error term (the entry of
  // the Newton variable's column) in newterr.
  tstlei(totrow, newterr_dim, "E 1 100", errmes.ref());
  const float limit = newtr.nwtres;
  std::int32_t above = 0, worst = 0;
  float largest = 0.0F;
  for (std::int32_t r = 1; r <= totrow; ++r) {
    const float a = std::abs(newterr(r));
    // A NaN compares false with everything, so it is taken while no row has been picked and then
    // stays, since nothing is larger than it. It does not count as above the limit.
    if (a > largest || (std::isnan(a) && worst == 0)) largest = a, worst = r;
    if (a > limit) ++above;
  }
  kx_output::kx_to_out_1('t', 0,
                         R"(\\n)" " Newton error terms at step " + std::to_string(kstep) + " of subinterval " +
                             std::to_string(ksint) + " (Newton correction " + std::to_string(newtcn) + ", pass kind " +
                             std::string(1, newtan) + ").");
  // Returning here keeps worst=0, left when all terms are zero, from being named as a row.
  if (above == 0) {
    kx_output::kx_to_out_1('t', 0, "  No equation has a Newton error above " + real_text(limit) + ".");
    return;
  }
  std::int32_t listed = 0;
  for (std::int32_t r = 1; r <= totrow && listed < kMaxRowsListed; ++r) {
    // Written as a negation so that a NaN is skipped too, which agrees with the count above.
    if (!(std::abs(newterr(r)) > limit)) continue;
    ++listed;
    kx_output::kx_to_out_1('t', 0, "  " + row_text(r, errmes.ref()) + ": " + real_text(newterr(r)));
  }
  // With 23 rows above the limit, 20 are listed and 3 are reported as more.
  if (above > listed) {
    kx_output::kx_to_out_1('t', 0, "  (and " + std::to_string(above - listed) + " more)");
  }
  kx_output::kx_to_out_1('t', 0,
                         "  " + std::to_string(above) + " of " + std::to_string(totrow) +
                             " equations have a Newton error above " + real_text(limit) + "; the largest is " +
                             real_text(largest) + " in " + row_text(worst, errmes.ref()) + ".");
}
