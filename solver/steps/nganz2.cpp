/*
 * Moves the entries of one finished row into the triplet store and empties the row. nganz2 first
 * offers the row to nganz2_append and goes through it entry by entry when that returns false.
 * Without fmrhsc, entries are stored under their own columns; with it, status 'n' columns go to
 * the LHS and status 's' ones are multiplied into the right-hand sides. Entries past the capacity
 * are still counted, and are kept for the E2K file if use2un is set. File records are gathered per
 * row and written before the counts are handed back.
 */
#include "solver/steps/nganz2.h"

#include <cstdint>
#include <limits>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/conversions.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/runstate/e2wk.h"
#include "solver/steps/lhs_memory.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/base/named_settings.h"

namespace {

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

// A side whose arrays are missing is a program defect: the run set-up
// allocates them before any submatrix is built.
template <class T>
const T& need(const T* p, std::string_view what) {
  if (p == nullptr) {
    termination::error_stop("NGANZ2", "E-Simulation array not set up: " + std::string(what),
                            termination::prog_err_id);
  }
  return *p;
}

// The records of one row's entries for the E2K or shock-side entries file
// (value, LHS row, column), written together when the row is done: the
// first pass of a large model sends millions of entries to the E2K file.
struct row_records {
  e2k_records e2k, shock_side;
};
// One pair of buffers per thread, kept between calls, so nganz2 has to clear it before it collects
// a row.
row_records& pending() {
  thread_local row_records r;
  return r;
}

void write_entries(std::int32_t unit, e2k_records& records, std::int32_t totnz, rt::text_ref errmes) {
  if (records.empty()) return;
  const rt::io_status st = records.flush(unit);
  if (st.ok()) return;
  kx_output::kx_to_out_3('t', 0, "At write error, TOTNZ=", m_str::str_from_int(totnz),
                         " (may not be quite up-to-date)");
  errmes = "E-Error writing a nonzero record";
  termination::error_stop("NGANZ2", errmes.view(), termination::write_err_id, st.code, unit);
  termination::error_stop("NGANZ2", errmes.view(), termination::user_err_id);
}

// The store's count grows by one; `desc` names the count for the report
// when it would pass the largest 4-byte integer.
inline void count_one(std::int32_t& totnz, std::string_view desc, rt::text_ref errmes) {
  // Tested before the increment, since signed overflow is undefined in C++.
  if (totnz == kMaxInt) ngnztl(desc, errmes);
  ++totnz;
}

// The stores further on test against mmnz alone, so it must not exceed the extent of any of the
// three arrays. An empty row (nz=0) passes; nz may not exceed mment, the length given for the row.
void check_store(std::int32_t mmnz, const rt::farray_view<float, 1>& eqcoef,
                 const rt::farray_view<std::int32_t, 1>& eqrow, const rt::farray_view<std::int32_t, 1>& eqcol,
                 std::int32_t nz, std::int32_t mment) {
  // Writing past the arrays would corrupt memory silently.
  if (mmnz > eqcoef.size() || mmnz > eqrow.size() || mmnz > eqcol.size() || nz < 0 || nz > mment) {
    termination::error_stop("NGANZ2", "E-Capacity or row length beyond the arrays passed",
                            termination::prog_err_id);
  }
}

}  // namespace

// Adds shock times coefficient to the right-hand side in row r: column 1 is the total, column 1+k
// subtotal k. With x=2 and a shock of 3, 6 goes to column 1, and also to column 3 if the second
// subtotal has status 's' for this component. Further solutions use the same x with their own
// shocks.
void nganz2_add_shock_side(const nganz2_side& side, const rt::farray_view<float, 2>& cumcol, std::int32_t r,
                           std::int32_t col, float x, bool sol2, bool sol3, std::int32_t nsubto) {
  const auto& shenv = need(side.shenv, "shenv");
  const float p = need(side.xshock, "xshock")(col) * x;
  cumcol(r, 1) += p;
  float p2 = 0.0f, p3 = 0.0f;
  if (sol2) {
    p2 = need(side.xshoc2, "xshoc2")(col) * x;
    need(side.mstsol, "mstsol")(r, 1, 2) += p2;
  }
  if (sol3) {
    p3 = need(side.xshoc3, "xshoc3")(col) * x;
    need(side.mstsol, "mstsol")(r, 1, 3) += p3;
  }
  for (std::int32_t k = 1; k <= nsubto; ++k) {
    if (shenv(col, 1 + k) != 's') continue;
    cumcol(r, 1 + k) += p;
    // mstsol was checked above under the same flag, so it is used directly here.
    if (sol2) (*side.mstsol)(r, 1 + k, 2) += p2;
    if (sol3) (*side.mstsol)(r, 1 + k, 3) += p3;
  }
}

void nganz2(std::int32_t mment, std::int32_t& nz, std::int32_t row, const float* ent, const std::int32_t* icn,
            std::int32_t mmnz, const rt::farray_view<float, 1>& eqcoef,
            const rt::farray_view<std::int32_t, 1>& eqrow, const rt::farray_view<std::int32_t, 1>& eqcol,
            std::int32_t nrowbf, std::int32_t ncolbf, std::int32_t& totnz, std::int32_t& smnz,
            std::int32_t /*dim2*/, const rt::farray_view<float, 2>& cumcol, std::int32_t kstep,
            std::int32_t& rhsnz, std::int32_t ewkun, bool strhs, std::int32_t& strhnz, bool calcnewterrsubmatrix,
            rt::text_ref errmes, const nganz2_side& side) {
  // Comes first because nganz2_append gets bare pointers without extents.
  check_store(mmnz, eqcoef, eqrow, eqcol, nz, mment);
  if (nganz2_append(mment, nz, nrowbf + row, ent, icn, mmnz, eqcoef.data(), eqrow.data(), eqcol.data(), ncolbf, totnz,
                    smnz, strhs, calcnewterrsubmatrix)) {
    return;
  }
  const std::int32_t r = nrowbf + row;
  // The single entry of such a row is the error term itself; it is set, not added to an earlier
  // value.
  if (calcnewterrsubmatrix && nz == 1) need(side.newterr, "newterr")(r) = ent[0];

  const std::int32_t t0 = totnz;
  // A local count: stores into the integer arrays could otherwise alias it.
  std::int32_t tot = totnz;
  const bool kzc = fvinc1::kzc;
  float* const vals = eqcoef.data();
  std::int32_t* const rows = eqrow.data();
  std::int32_t* const cols = eqcol.data();
  const bool use2un = e2wk.use2un;
  // Records of a row whose hand-over stopped the run are not this row's.
  row_records& out = pending();
  out.e2k.clear();
  out.shock_side.clear();

  const std::int32_t n = nz;
  if (!fvinc1::fmrhsc) {
    for (std::int32_t i = 0; i < n; ++i) {
      const float x = ent[i];
      const bool nonzero = x != 0.0f;  // a NaN counts as nonzero
      if (!nonzero && !kzc) continue;
      const std::int32_t col = ncolbf + icn[i];
      // The count goes up before the capacity test and beyond it. With mmnz=100, entry 101 is not
      // stored, but tot becomes 101 and shows the room needed.
      count_one(tot, "eq", errmes);
      if (tot <= mmnz) {
        vals[tot - 1] = x;
        rows[tot - 1] = r;
        cols[tot - 1] = col;
      } else if (use2un) {
        out.e2k.add(x, r, col);
      }
      // In this form a shocked entry stays in the matrix and is also copied to the shock-side
      // records; kept zeros are not copied.
      if (strhs && nonzero && need(side.shenv, "shenv")(col, 1) == 's') {
        out.shock_side.add(x, r, col);
        ++strhnz;
      }
    }
    write_entries(e2wk.e2kun, out.e2k, tot, errmes);
    write_entries(ewkun, out.shock_side, tot, errmes);
    totnz = tot;
    smnz += tot - t0;
    nz = 0;
    return;
  }

  const auto& shenv = need(side.shenv, "shenv");
  const auto& lhsmap = need(side.lhsmap, "lhsmap");
  const std::int32_t nmstsl = need(side.nmstsl, "nmstsl");
  const std::int32_t nsubto = need(side.nsubto, "nsubto");
  // At the first step the right-hand sides of every multi-step solution are
  // built from the same entries, each with its own shocks.
  const bool sol2 = nmstsl > 1 && kstep == 1;
  const bool sol3 = nmstsl == 3 && kstep == 1;
  std::int32_t nrhs = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const float x = ent[i];
    const bool nonzero = x != 0.0f;
    if (!nonzero && !kzc) continue;
    const std::int32_t col = ncolbf + icn[i];
    // A zero kept through kzc can reach the LHS but not the shock side. A status other than 'n'
    // and 's' is passed over without being counted.
    const char status = shenv(col, 1);
    if (status == 'n') {
      count_one(tot, "lhs", errmes);
      // LHS entries carry the mapped column; shock-side records keep col, the number by which the
      // shocks are indexed.
      const std::int32_t lcol = lhsmap(col);
      if (tot <= mmnz) {
        vals[tot - 1] = x;
        rows[tot - 1] = r;
        cols[tot - 1] = lcol;
      } else if (use2un) {
        out.e2k.add(x, r, lcol);
      }
    } else if (status == 's' && nonzero) {
      ++nrhs;
      nganz2_add_shock_side(side, cumcol, r, col, x, sol2, sol3, nsubto);
      if (strhs) {
        out.shock_side.add(x, r, col);
        ++strhnz;
      }
    }
  }
  write_entries(e2wk.e2kun, out.e2k, tot, errmes);
  write_entries(ewkun, out.shock_side, tot, errmes);
  totnz = tot;
  smnz += tot - t0;
  // totnz and smnz grow by LHS entries here, while shock-side ones are counted in rhsnz.
  rhsnz += nrhs;
  nz = 0;
}

void ngnztl(std::string_view descstring, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGNZTL");
  rt::ftext<80> chst;
  std::int32_t length = 0;
  // The limit comes as text and is turned into a number for the message.
  kxbnfc("max int", chst.ref(), length, errmes);
  bool isint = false;
  std::int32_t maxint = 0;
  kxctip(chst.trimmed(), isint, maxint, errmes);
  if (!isint) {
    errmes = "E-Expect integer from max int call";
    termination::error_stop("NGNZTL", errmes.view(), termination::prog_err_id);
    return;
  }
  std::string place;
  // These are the two names that nganz2 hands to count_one; another one is treated as a program
  // error.
  if (descstring == "eq") {
    place = "in the Equations Matrix";
  } else if (descstring == "lhs") {
    place = "on the LHS";
  } else {
    errmes = "E-Unexpected DescString: " + std::string(descstring);
    termination::error_stop("NGNZTL", errmes.view(), termination::prog_err_id);
    return;
  }
  kx_output::kx_to_out_1('t', 0,
                         R"(\\n %% It seems that there are more than )" + std::to_string(maxint) + " nonzeros " + place +
                             R"(.\\n   At present Kestran does not allow this.)");
  kxmanref::manreftt("kxd9.4.1.1", "See section 4.1.1 of KXD-9.", errmes);
  errmes = "E-MMNZ too large";
  termination::error_stop("NGNZTL", errmes.view(), termination::user_err_id);
}
