/*
 * Takes one submatrix description off the Auxiliary Statement file, checks it and, when the call
 * wants it, appends it to ngcsm2_given::calls. A record object loads one whole file record when
 * constructed and then hands out fields from a moving cursor, so the order of the reads in ngcsm2
 * is the record's layout. A failed read or a damaged field ends the run inside the reader, which
 * is why ngcsm2 tests no status after a field.
 */
#include "solver/lu/ngcsm2.h"

#include <algorithm>
#include <cstring>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/model/axs_splitting.h"
#include "solver/model/model_stops.h"
#include "solver/model/nbngcom1.h"

namespace {

constexpr std::string_view routine = "NGCSM2";

std::string unit_file(std::int32_t unit) {
  rt::unit_info info;
  (void)rt::inquire_unit(unit, info);
  return info.name;
}

// One record of the statement file, read field by field. A record that
// ends before its fields, or a count that cannot be, is a damaged file.
class record {
 public:
  // Keeps `what` as a view, so its text must outlive the object; ngcsm2 passes literals.
  record(std::int32_t unit, std::string_view what, rt::text_ref errmes) : unit_(unit), what_(what) {
    const auto st = rt::read_record(unit, bytes_);
    if (st.end_of_file()) {
      termination::error_stop(routine, errmes.view(), termination::end_in_read_err_id, st.code, unit);
      rt::end_process(rt::kExitError);
    }
    if (!st.ok()) {
      termination::error_stop(routine, errmes.view(), termination::read_err_id, st.code, unit);
      rt::end_process(rt::kExitError);
    }
    text(4);  // the record's tag, not checked
  }
  std::string text(std::size_t n) {
    need(n);
    std::string s(reinterpret_cast<const char*>(bytes_.data()) + at_, n);
    at_ += n;
    return s;
  }
  std::int32_t integer() {
    need(4);
    std::int32_t v = 0;
    // Copied bytewise because fields are packed without alignment: after the tag (4), sign (1) and
    // type (2) the first integer starts at byte 7.
    std::memcpy(&v, bytes_.data() + at_, 4);
    at_ += 4;
    return v;
  }
  std::vector<std::int32_t> integers(std::int32_t n, std::string_view name) {
    // Bounds the count by the bytes left before anything is read: with 10 bytes left, 2 passes and
    // 3 is refused. Dividing the remainder avoids multiplying an unchecked count.
    if (n < 0 || static_cast<std::size_t>(n) > (bytes_.size() - at_) / 4) damaged("the count " + std::string(name) +
                                                                                   " is " + std::to_string(n));
    std::vector<std::int32_t> v;
    for (std::int32_t k = 0; k < n; ++k) v.push_back(integer());
    return v;
  }
  [[noreturn]] void damaged(const std::string& what) {
    axs_splitting::report_damaged(routine, unit_file(unit_), what + " in the " + std::string(what_) + " record");
  }

 private:
  void need(std::size_t n) {
    // The cursor moves only after this test, so it stays within the record and the unsigned
    // subtraction cannot wrap.
    if (bytes_.size() - at_ < n) damaged("a field past the end");
  }
  std::int32_t unit_;
  std::string_view what_;
  std::vector<std::byte> bytes_;
  std::size_t at_ = 0;
};

}  // namespace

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
    // The 20 characters are read for either type, since the later fields follow them; only "rc"
    // uses the length, so 3 keeps the first 3.
    const std::string char2 = r.text(20);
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
    // Checked before it indexes the model's tables: the number of codes that follow comes from
    // there, not from the record.
    if (s.vnum < 1 || s.vnum > t::numvc) r.damaged("the variable number " + std::to_string(s.vnum));
    s.vipos = r.integers(t::vcnind(s.vnum), "VCNIND");
    s.csno2 = r.integer();
    s.ceqno = r.integer();
    s.cvcno = r.integer();
  }
  if (s.type == "cf") {
    if (s.csno2 < 1 || s.csno2 > t::numcs) {
      axs_splitting::report_damaged(routine, unit_file(axsun),
                                    "the coefficient number " + std::to_string(s.csno2) + " in the submatrix record");
    }
    // Only "cf" has this second record; reading one for "rc" would take whatever follows the
    // submatrix.
    record r(axsun, "coefficient arguments", errmes);
    s.cipos = r.integers(t::csnind(s.csno2), "CSNIND");
  } else if (s.type != "rc") {
    model_stops::stop(routine, errmes, "E-Unexpected TYPE: " + s.type, termination::prog_err_id);
  }
  if (s.nall != s.neqall + s.nxvall) model_stops::stop(routine, errmes, "E-NALL problem", termination::prog_err_id);
  if (s.nall > 8) model_stops::stop(routine, errmes, "E-MMALL too small", termination::prog_err_id);
  // Comes after the reads on purpose: an earlier return would leave this submatrix's records for
  // the next call.
  if (!doeq || needsm == 'n') return;

  if (echo1) {
    kx_output::kx_to_out_1('t', 0, "    Submatrix for variable '" + std::string(t::vcnam(s.vnum).trimmed()) + "'");
  }
  ngcsm2_given::call c;
  c.record = std::move(s);
  c.kstep = kstep, c.echo1 = echo1, c.rbf = rbf, c.cbf = cbf, c.ewkun = ewkun;
  // Extents missing from a shorter span stay 0.
  std::copy_n(dimarray.begin(), std::min<std::size_t>(dimarray.size(), 15), c.dimarray.begin());
  const auto take = [](auto& to, auto from, std::int64_t n) {
    // A count of 10 over a span of 6 takes 6, and a negative count takes none.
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
