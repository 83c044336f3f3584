/*
 * Works out one submatrix by interpreting its description from the statement file: it loops over
 * the quantifiers and takes each value from a constant or from the coefficient array handed over.
 * The description is read even when the submatrix is not wanted, since the file is read in
 * sequence, and its numbers are checked before they serve as subscripts. Entries go to the ngmnz
 * store or, through nganz2_add_shock_side, into the right-hand sides, and the submatrix's count
 * ends up in ceqrinfo. Column numbers come from the variable's arguments, by a short inline sum or
 * by nbvccl and nbdfor.
 */
#include "solver/steps/ngcsm2.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>

#include "solver/base/conversions.h"
#include "solver/base/dates.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/runstate/e2wk.h"
#include "solver/steps/nganz2.h"
#include "solver/model/axs_splitting.h"
#include "solver/base/kxcnta.h"
#include "solver/model/fvinc5.h"
#include "solver/base/model_stops.h"
#include "solver/model/statement_record.h"
#include "solver/model/nbngcom1.h"
#include "solver/base/ngdebg.h"
#include "solver/lu/ngmnz.h"
#include "solver/model/nonzero_counts.h"

namespace {

constexpr std::string_view routine = "NGCSM2";

std::string unit_file(std::int32_t unit) {
  rt::unit_info info;
  (void)rt::inquire_unit(unit, info);
  return info.name;
}

// A record of the statement file read for this routine (its tag not checked).
struct record : statement_record {
  record(std::int32_t unit, std::string_view what, rt::text_ref errmes) : statement_record(routine, unit, what, errmes) {}
};

}  // namespace

// axsun must stand at this submatrix's record on entry. rbf and cbf are added to the 1-based row
// within the equation and column within the variable. The nonzero count in ngmnz and strhnz carry
// on from their values at the call; neither is reset here.
void ngcsm2(bool doeq, std::int32_t axsun, std::int32_t kstep, char needsm, bool echo1, std::int32_t rbf,
            std::int32_t cbf, std::int32_t ewkun, std::span<const std::int32_t> dimarray, bool usesingle,
            std::int64_t sizesinglearray, std::span<const float> singlearr, bool usedouble,
            std::int64_t sizedoublearray, std::span<const double> doublearr, bool useint, std::int64_t sizeintarray,
            std::span<const std::int32_t> intarr, bool kzc, bool ndewk, bool svef, bool strhs, std::int32_t& strhnz,
            bool calcnewterr, std::int32_t delnewtvcno, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGCSM2");
  namespace t = nbngcom1;
  (void)strhnz;
  if (strhs && ndewk) model_stops::stop(routine, errmes, "E-STRHS/NDEWK problem", termination::prog_err_id);

  ngcsm2_given::submatrix s;
  {
    record r(axsun, "submatrix", errmes);
    s.sign = r.text(1)[0];
    s.type = r.text(2);
    const std::int32_t lchar = r.integer();
    const std::string char2 = r.text(20);
    // The fields are read in the order they were written, so the 20-character text is taken for
    // both types. For "rc" its first lchar characters are the constant; with lchar 3 a field
    // starting "2.5" gives "2.5".
    if (s.type == "rc") {
      if (lchar < 0 || lchar > 20) r.damaged("the constant's length " + std::to_string(lchar));
      s.constant = char2.substr(0, static_cast<std::size_t>(lchar));
    }
    s.releqn = r.integer();
    s.neqall = r.integer();
    s.nxvall = r.integer();
    s.nall = r.integer();
    s.allsn = r.integers(s.nall, "NALL");
    s.vnum = r.integer();
    // Checked at once because vnum picks the entry of vcnind that says how many argument codes
    // follow in the same record.
    if (s.vnum < 1 || s.vnum > t::numvc) r.damaged("the variable number " + std::to_string(s.vnum));
    s.vipos = r.integers(t::vcnind(s.vnum), "VCNIND");
    s.csno2 = r.integer();
    s.ceqno = r.integer();
    s.cvcno = r.integer();
  }
  // A coefficient has a second record with its argument codes, whose number depends on csno2; a
  // constant has none.
  if (s.type == "cf") {
    if (s.csno2 < 1 || s.csno2 > t::numcs) {
      axs_splitting::report_damaged(routine, unit_file(axsun),
                                    "the coefficient number " + std::to_string(s.csno2) + " in the submatrix record");
    }
    record r(axsun, "coefficient arguments", errmes);
    s.cipos = r.integers(t::csnind(s.csno2), "CSNIND");
  } else if (s.type != "rc") {
    model_stops::stop(routine, errmes, "E-Unexpected TYPE: " + s.type, termination::prog_err_id);
  }
  if (s.nall != s.neqall + s.nxvall) model_stops::stop(routine, errmes, "E-NALL problem", termination::prog_err_id);
  if (s.nall > 8) model_stops::stop(routine, errmes, "E-MMALL too small", termination::prog_err_id);
  // Leaving only now, after both records are read, keeps the file in step: the next read starts at
  // the next statement even for a submatrix that is skipped.
  if (!doeq || needsm == 'n') return;

  float cpu0 = 0.0f;
  const bool timed = echo1 && ngdebg::debg(64) != 0;
  if (timed) kxcpu(cpu0, errmes);
  if (echo1) {
    kx_output::kx_to_out_1('t', 0, "    Submatrix for variable '" + std::string(t::vcnam(s.vnum).trimmed()) + "'");
  }
  // When calls are being kept, the arguments are copied, since the spans only refer to the
  // caller's arrays. Each stated size is held between 0 and the span's length, and an array is
  // copied only if its use flag is set.
  if (ngcsm2_given::keep) {
    ngcsm2_given::call c;
    c.record = s;
    c.kstep = kstep, c.echo1 = echo1, c.rbf = rbf, c.cbf = cbf, c.ewkun = ewkun;
    std::copy_n(dimarray.begin(), std::min<std::size_t>(dimarray.size(), 15), c.dimarray.begin());
    const auto take = [](auto& to, auto from, std::int64_t n) {
      const auto k = static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, static_cast<std::int64_t>(from.size())));
      to.assign(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(k));
    };
    c.usesingle = usesingle, c.usedouble = usedouble, c.useint = useint;
    if (usesingle) take(c.single, singlearr, sizesinglearray);
    if (usedouble) take(c.dbl, doublearr, sizedoublearray);
    if (useint) take(c.ints, intarr, sizeintarray);
    c.kzc = kzc, c.ndewk = ndewk, c.svef = svef, c.strhs = strhs, c.calcnewterr = calcnewterr;
    c.delnewtvcno = delnewtvcno;
    ngcsm2_given::calls.push_back(std::move(c));
  }

  // Loop bounds: the equation's quantifiers in slots 1 to 4, the further
  // ones in slots 5 to 8, unused slots 1.
  if (s.neqall < 0 || s.neqall > 4 || s.nxvall < 0 || s.nxvall > 4) {
    // The earlier limit of 8 on the sum is not enough: 5 and 3 would pass it, but each group has
    // only four slots of its own.
    axs_splitting::report_damaged(routine, unit_file(axsun),
                                  "the quantifier counts " + std::to_string(s.neqall) + " and " +
                                      std::to_string(s.nxvall) + " in the submatrix record");
  }
  // Gives the size of a set after checking its number. Size 0 is accepted: in slots 1 to 4 it
  // leaves the submatrix without rows, in slots 5 to 8 with rows but no entries.
  auto set_size = [&](std::int32_t set) {
    if (set < 1 || set > t::numst || t::ssz(set) < 0) {
      axs_splitting::report_damaged(routine, unit_file(axsun),
                                    "the set number " + std::to_string(set) + " in the submatrix record");
    }
    return t::ssz(set);
  };
  // Place 0 is unused, so the subscripts are the slot numbers themselves.
  std::array<std::int32_t, 9> ls{};
  ls.fill(1);
  for (std::int32_t k = 1; k <= s.neqall; ++k) ls[k] = set_size(s.allsn[k - 1]);
  for (std::int32_t k = 1; k <= s.nxvall; ++k) ls[4 + k] = set_size(s.allsn[s.neqall + k - 1]);

  // An argument code is a loop slot (1 to 8) or minus a fixed element; a
  // slot the record does not use would index nothing.
  auto code_ok = [&](std::int32_t code) {
    return code < 0 || (code >= 1 && code <= 4 && code <= s.neqall) || (code >= 5 && code <= 4 + s.nxvall);
  };
  const auto nvind = static_cast<std::int32_t>(s.vipos.size());
  if (nvind > 10) model_stops::stop(routine, errmes, "E-More than 10 variable arguments", termination::prog_err_id);
  std::array<std::int32_t, 11> vs{};
  vs.fill(1);
  for (std::int32_t k = 1; k <= nvind; ++k) {
    if (!code_ok(s.vipos[k - 1])) {
      axs_splitting::report_damaged(routine, unit_file(axsun), "a variable argument code in the submatrix record");
    }
    // The size of the k-th argument's set is its extent in the column number. A fixed element is
    // held as a negative code, so -7 for a set of 5 is caught below because -7 < -5.
    vs[k] = set_size(t::vcstn(t::vcstnp(s.vnum) + k - 1));
    if (s.vipos[k - 1] < -vs[k]) {
      axs_splitting::report_damaged(routine, unit_file(axsun), "a fixed element past its set in the submatrix record");
    }
  }
  // ceqrinfo is written only after the loops, but its subscripts are checked here, before any
  // entry has been stored.
  if (s.ceqno < 1 || s.ceqno > t::ceqrinfo.extent(1) || s.cvcno < 1 || s.cvcno > t::ceqrinfo.extent(2)) {
    axs_splitting::report_damaged(routine, unit_file(axsun),
                                  "the condensed equation and variable " + std::to_string(s.ceqno) + " and " +
                                      std::to_string(s.cvcno) + " in the submatrix record");
  }
  const auto ncind = static_cast<std::int32_t>(s.cipos.size());
  if (ncind > 15) model_stops::stop(routine, errmes, "E-More than 15 coefficient arguments", termination::prog_err_id);
  for (std::int32_t c : s.cipos) {
    if (!code_ok(c)) {
      axs_splitting::report_damaged(routine, unit_file(axsun), "a coefficient argument code in the record");
    }
  }
  auto signed_value = [&](float x) {
    if (s.sign == '-') return -x;
    if (s.sign != '+') model_stops::stop(routine, errmes, "E-Unexpected SIGN", termination::prog_err_id);
    return x;
  };
  // A constant is converted and given its sign once, ahead of the loops; a coefficient gets its
  // sign value by value.
  float constant = 0.0f;
  if (s.type == "rc") {
    bool isok = false;
    kxchtr(s.constant, isok, constant, errmes);
    if (!isok) model_stops::stop(routine, errmes, "E-Conversion to real failed", termination::prog_err_id);
    constant = signed_value(constant);
  }
  // How many values can be read: the smaller of the stated size and the span's length. The flags
  // are tried in the order double, single, integer, the same order as where the value is fetched.
  // With no flag set this is 0, so the first position looked up stops the run.
  std::int64_t values = 0;
  if (s.type == "cf") {
    values = usedouble ? std::min<std::int64_t>(sizedoublearray, static_cast<std::int64_t>(doublearr.size()))
             : usesingle ? std::min<std::int64_t>(sizesinglearray, static_cast<std::int64_t>(singlearr.size()))
             : useint    ? std::min<std::int64_t>(sizeintarray, static_cast<std::int64_t>(intarr.size()))
                         : 0;
  }
  rt::farray<std::int64_t, 1> cdims(15), cargs(15);
  // Dimensions not given count as 1, so the position routine has all 15 filled in.
  for (std::int32_t k = 1; k <= 15; ++k) {
    cdims(k) = k <= static_cast<std::int32_t>(dimarray.size()) ? dimarray[static_cast<std::size_t>(k - 1)] : 1;
    cargs(k) = 1;
  }

  // Where the entries go (the arrays of the intake).
  const bool sol2 = !svef && fvinc5::nmstsl > 1 && kstep == 1;
  const bool sol3 = !svef && fvinc5::nmstsl == 3 && kstep == 1;
  const nganz2_side& side = nganz2_side::simulation();
  const std::int32_t mmnz = ngmnz::minmmnz;
  // The count on entry; the difference at the end is what this submatrix added.
  const std::int32_t e0 = ngmnz::eqnz;
  std::int32_t nrhs = 0;
  auto write = [&](std::int32_t unit, float x, std::int32_t r, std::int32_t col) {
    const rt::io_status st =
        rt::write_record(unit, {rt::as_record_bytes(x), rt::as_record_bytes(r), rt::as_record_bytes(col)});
    if (!st.ok()) {
      termination::error_stop(routine, errmes.view(), termination::write_err_id, st.code, unit);
      termination::error_stop(routine, errmes.view(), termination::user_err_id);
    }
  };
  auto store = [&](float x, std::int32_t r, std::int32_t col, std::string_view desc) {
    // Tested before the increment, since adding 1 to the largest integer would overflow. The count
    // rises even when the entry finds no place: with capacity 5 the sixth entry makes it 6 and
    // goes to the E2K file, or is only counted if use2un is off.
    if (ngmnz::eqnz == std::numeric_limits<std::int32_t>::max()) ngnztl(desc, errmes);
    const std::int32_t k = ++ngmnz::eqnz;
    if (k <= mmnz) {
      ngmnz::eqcoef(k) = x;
      ngmnz::eqrow(k) = r;
      ngmnz::eqcol(k) = col;
    } else if (e2wk.use2un) {
      write(e2wk.e2kun, x, r, col);
    }
  };

  std::array<std::int32_t, 9> i{};
  std::int32_t eqcomp = 0;
  for (i[1] = 1; i[1] <= ls[1]; ++i[1])
    for (i[2] = 1; i[2] <= ls[2]; ++i[2])
      for (i[3] = 1; i[3] <= ls[3]; ++i[3])
        for (i[4] = 1; i[4] <= ls[4]; ++i[4]) {
          // Counts every combination of slots 1 to 4, with slot 4 running fastest, so a row that
          // gets no entries still uses up its number. With sizes 2, 3, 1, 1 the combination (2, 1,
          // 1, 1) is row 4.
          ++eqcomp;
          const std::int32_t r = eqcomp + rbf;
          // Slots 5 to 8 move along the same row. Entries that fall on the same column are not
          // added together but stored as separate triplets.
          for (i[5] = 1; i[5] <= ls[5]; ++i[5])
            for (i[6] = 1; i[6] <= ls[6]; ++i[6])
              for (i[7] = 1; i[7] <= ls[7]; ++i[7])
                for (i[8] = 1; i[8] <= ls[8]; ++i[8]) {
                  float x = constant;
                  if (s.type == "cf") {
                    for (std::int32_t k = 1; k <= ncind; ++k) {
                      const std::int32_t code = s.cipos[k - 1];
                      // Code 5 takes the present value of slot 5, code -3 the fixed element 3.
                      cargs(k) = code > 0 ? i[code] : -code;
                    }
                    std::int64_t pos = 0;
                    kxarrposi8(ncind, 15, cargs, cdims, pos, errmes);
                    // The position must lie in the values handed over.
                    if (pos < 1 || pos > values) {
                      model_stops::stop(routine, errmes, "E-Coefficient position outside its values",
                                        termination::prog_err_id);
                    }
                    const auto at = static_cast<std::size_t>(pos - 1);
                    // A double is narrowed before the zero test below, so a value too small for a
                    // float becomes zero and is dropped unless kzc is set.
                    x = usedouble   ? static_cast<float>(doublearr[at])
                        : usesingle ? singlearr[at]
                                    : static_cast<float>(intarr[at]);
                    x = signed_value(x);
                  }
                  const bool nonzero = x != 0.0f;  // a NaN counts as nonzero
                  if (!nonzero && !kzc) continue;
                  std::array<std::int32_t, 11> v{};
                  v.fill(1);
                  for (std::int32_t k = 1; k <= nvind; ++k) {
                    const std::int32_t code = s.vipos[k - 1];
                    v[k] = code > 0 ? i[code] : -code;
                  }
                  std::int32_t comp = 1;
                  // The first argument runs fastest, unlike the rows. Arguments (2, 3) in sets of
                  // 4 and 5 give c = 2, then 1 + 4 * 2 = 9, so column 10. Without arguments c
                  // stays 0 and the column is 1.
                  if (nvind <= 4) {
                    std::int64_t c = 0;
                    for (std::int32_t k = nvind; k >= 1; --k) c = (v[k] - 1) + static_cast<std::int64_t>(vs[k]) * c;
                    comp = static_cast<std::int32_t>(c + 1);
                  } else {
                    nbvccl(s.vnum, nvind, v[1], vs[1], v[2], vs[2], v[3], vs[3], v[4], vs[4], v[5], vs[5], v[6], vs[6],
                           v[7], vs[7], v[8], vs[8], v[9], vs[9], v[10], vs[10], comp, errmes);
                  }
                  const std::int32_t col = comp + cbf;
                  // The entry of the variable delnewtvcno also becomes its row's Newton error
                  // term; it still goes on to be stored like the others.
                  if (calcnewterr && s.vnum == delnewtvcno) fvinc5::newterr(r) = x;
                  if (ndewk) model_stops::stop(routine, errmes, "E-Expect NDEWK false", termination::prog_err_id);
                  if (svef) {
                    // With svef every entry is stored under its full column number, whatever the
                    // column's status. A shocked one may be written to ewkun in addition; a kept
                    // zero is stored but not written.
                    store(x, r, col, "eq");
                    if (strhs && nonzero && fvinc5::shenv(col, 1) == 's') {
                      write(ewkun, x, r, col);
                      ++strhnz;
                    }
                    continue;
                  }
                  // Without svef the status decides: "n" is stored under its LHS column number,
                  // "s" goes into the right-hand sides and is not stored, and any other column is
                  // dropped uncounted.
                  const char status = fvinc5::shenv(col, 1);
                  if (status == 'n') {
                    store(x, r, fvinc5::lhsmap(col), "lhs");
                  } else if (status == 's') {
                    // Counts kept zeros as well when kzc is set, and columns whose shock is 0; the
                    // record on ewkun below needs both the entry and the shock to be nonzero.
                    ++nrhs;
                    nganz2_add_shock_side(side, fvinc5::cumcol, r, col, x, sol2, sol3, fvinc5::nsubto);
                    if (strhs && nonzero && fvinc5::xshock(col) != 0.0f) {
                      write(ewkun, x, r, col);
                      ++strhnz;
                    }
                  }
                }
        }

  // Taken from the count, not from the places filled, so entries past the capacity are included.
  const std::int32_t lhs = ngmnz::eqnz - e0;
  if (svef) {
    t::ceqrinfo(s.ceqno, s.cvcno) = static_cast<float>(lhs);
    if (echo1) nbecnz(lhs, errmes);
  } else {
    // Here the total also covers entries that went into the right-hand sides, which the store's
    // count does not show.
    t::ceqrinfo(s.ceqno, s.cvcno) = static_cast<float>(lhs + nrhs);
    if (echo1) ngenz2(lhs, nrhs, errmes);
  }
  if (timed) {
    float cpu1 = 0.0f;
    kxcpu(cpu1, errmes);
    kx_output::kx_to_out_3('t', 0, " [CPU time is ", m_str::str_from_re(cpu1 - cpu0, "F12.2"), " seconds.]");
  }
}

// Turns n 1-based indices into one 1-based position, first index fastest, working from the last
// pair back. Indices (3, 2, 2) with extents (3, 4, 5) give 1, then 1 + 4 * 1 = 5, then 2 + 3 * 5 =
// 17, so position 18. n = 0 gives 1. The extent of the last index used has no effect, and indices
// are not compared with their extents.
std::int32_t nbdfor(std::int32_t n, std::int32_t i1, std::int32_t m1, std::int32_t i2, std::int32_t m2,
                    std::int32_t i3, std::int32_t m3, std::int32_t i4, std::int32_t m4, std::int32_t i5,
                    std::int32_t m5, std::int32_t i6, std::int32_t m6, std::int32_t i7, std::int32_t m7,
                    std::int32_t i8, std::int32_t m8, std::int32_t i9, std::int32_t m9, std::int32_t i10,
                    std::int32_t m10, rt::text_ref errmes) {
  if (n < 0 || n > 10) {
    kx_output::kx_to_out_3('t', 0, R"(\\n Not implemented for N = )", m_str::str_from_int(n), ".");
    errmes = "E-NOT YET IMPLEMENTED";
    termination::error_stop("NBDFOR", errmes.view(), termination::prog_err_id);
    return 0;
  }
  const std::int32_t idx[10] = {i1, i2, i3, i4, i5, i6, i7, i8, i9, i10};
  const std::int32_t ext[10] = {m1, m2, m3, m4, m5, m6, m7, m8, m9, m10};
  std::int64_t pos = 0;
  for (std::int32_t k = n; k >= 1; --k) pos = (idx[k - 1] - 1) + static_cast<std::int64_t>(ext[k - 1]) * pos;
  // The sum is kept in 64 bits so that a position past the 4-byte range is noticed here, before
  // the cast would change it.
  if (pos + 1 > std::numeric_limits<std::int32_t>::max()) {
    errmes = "E-Position past the largest integer";
    termination::error_stop("NBDFOR", errmes.view(), termination::prog_err_id);
    return 0;
  }
  return static_cast<std::int32_t>(pos + 1);
}

// Column number within one variable from its nind arguments; the caller adds the variable's column
// offset. All ten pairs are passed on, but only the first nind count.
void nbvccl(std::int32_t /*modvn*/, std::int32_t nind, std::int32_t i1, std::int32_t m1, std::int32_t i2,
            std::int32_t m2, std::int32_t i3, std::int32_t m3, std::int32_t i4, std::int32_t m4, std::int32_t i5,
            std::int32_t m5, std::int32_t i6, std::int32_t m6, std::int32_t i7, std::int32_t m7, std::int32_t i8,
            std::int32_t m8, std::int32_t i9, std::int32_t m9, std::int32_t i10, std::int32_t m10,
            std::int32_t& colnum, rt::text_ref errmes) {
  colnum = nbdfor(nind, i1, m1, i2, m2, i3, m3, i4, m4, i5, m5, i6, m6, i7, m7, i8, m8, i9, m9, i10, m10, errmes);
}
