/*
 * Hands out unit numbers from a shared table and keeps a width, a description, a temporary copy
 * state and a file flag for each, and reports which file is connected to a unit. The kxuni2
 * overloads and kxunit all end in kxuni2_impl, which picks the work by the action word. "begin"
 * marks the whole table free, "new" takes a unit and "end" gives it back. setkxishafile and
 * getkxishafile work on the same table but accept only units that are taken. kxtun, kxflatun and
 * kxfnrp also ask rt::inquire_unit about the file itself.
 */
#include "solver/runctl/kxunit.h"

#include <algorithm>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/error_return.h"
#include "solver/base/run_control.h"

using kxbas1_variables::kNumUnits;
using kxbas1_variables::units;

namespace {

void kxunit_out_t(std::string_view line) { kx_output::kx_to_out_1('t', 0, line); }

bool is_one_of(std::string_view action, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return rt::text_equal(action, w); });
}

// Position of a unit number in the table, 0 when it is not one of 51 to 1074.
std::int32_t position_of(std::int32_t lunit) {
  for (std::int32_t i = 1; i <= kNumUnits; ++i)
    if (units.slot(i).kxunitnumber == lunit) return i;
  return 0;
}

// Reads the digits after the leading "w" of a width action.
bool width_digits(std::string_view action, std::int64_t& value) {
  // `action` must not be empty, which the caller ensures by testing its first letter.
  std::string_view d = rt::strip(action.substr(1));
  if (d.empty()) return false;
  value = 0;
  for (char c : d) {
    if (c < '0' || c > '9') return false;
    // The cap keeps a long row of digits from overflowing; the caller cuts the width to 999
    // anyway.
    value = std::min<std::int64_t>(value * 10 + (c - '0'), 1'000'000'000);
  }
  return true;
}

void kxuni2_impl(std::string_view action, std::int32_t& lunit, rt::text_ref* undesc_out, std::string_view undesc_in,
                 rt::text_ref errmes) {
  static constexpr char kRname[] = "KXUNI2";
  kx_callinfo::scope ci(kRname);
  // The numbers are filled in at each call, before any action, so position_of can search the table
  // even if "begin" has not run. Position 1 holds 51.
  for (std::int32_t i = 1; i <= kNumUnits; ++i) units.slot(i).kxunitnumber = 50 + i;

  // Has to come before the general "w" handling, which would take "?" for a bad digit and make an
  // error return instead of stopping the run.
  if (rt::text_equal(action, "w?")) {
    kxunit_out_t(" KXUNI2 called with invalid action = (w?)");
    errmes = "E - bad KXUNIT action (w?)";
    termination::error_stop(kRname, errmes, termination::prog_err_id);
    return;
  }
  if (rt::text_equal(action, "begin")) {
    for (std::int32_t i = 1; i <= kNumUnits; ++i) {
      units.slot(i).unitalloc = false;
      // '?' means that no state is set; "tempc?" refuses it, so a unit must go through "new",
      // "tempcopy" or "nottempc" before that question.
      units.slot(i).istempcopyopen = '?';
    }
    return;
  }
  // Takes the lowest free position and sets its values afresh, so nothing from an earlier holder
  // remains. When no position is free, `lunit` keeps its value and the run stops.
  if (rt::text_equal(action, "new")) {
    for (std::int32_t i = 1; i <= kNumUnits; ++i) {
      auto& s = units.slot(i);
      if (s.unitalloc) continue;
      s.unitalloc = true;
      lunit = s.kxunitnumber;
      s.unitwidth = 132;
      s.undsc = undesc_in;
      s.istempcopyopen = 'n';
      s.kxishafile = false;
      return;
    }
    errmes = "E - No unit numbers left";
    termination::error_stop(kRname, errmes, termination::user_err_id);
    return;
  }
  // Unknown actions are refused before the unit is looked up, so a wrong action is reported even
  // if the unit is wrong too. An empty action is refused here as well, which makes reading
  // action[0] below valid.
  if (!is_one_of(action, {"end", "desc", "tempcopy", "nottempc", "tempc?"}) && !(action.size() > 0 && action[0] == 'w')) {
    errmes = std::string("E - Unexpected Action - ") + std::string(action);
    termination::error_stop(kRname, errmes, termination::user_err_id);
    return;
  }
  std::int32_t pos = position_of(lunit);
  if (pos == 0) {
    errmes = "E - LUNIT does not exist";
    termination::error_stop(kRname, errmes, termination::user_err_id);
    return;
  }
  auto& s = units.slot(pos);
  if (rt::text_equal(action, "end")) {
    s.unitalloc = false;
    s.istempcopyopen = '?';
    s.kxishafile = false;
  } else if (rt::text_equal(action, "width")) {
    // The width comes back in `lunit` and replaces the unit number, so the caller should pass a
    // copy if it still needs the number. This branch must stay ahead of the next, which would read
    // "idth" as digits.
    lunit = s.unitwidth;
  } else if (action[0] == 'w') {
    std::int64_t w = 0;
    // "w200" sets 200 and "w5000" sets 999. Anything but digits, or nothing after the "w", leaves
    // the width unchanged and makes an error return.
    if (!width_digits(action, w)) {
      errmes = "E-Character is not a digit";
      peretm("KXCHTI", errmes);
      peret(kRname);
      return;
    }
    s.unitwidth = static_cast<std::int32_t>(std::min<std::int64_t>(w, 999));
  } else if (rt::text_equal(action, "desc")) {
    // The pointer is null when the caller passed a constant text; the description then has nowhere
    // to go and is dropped.
    if (undesc_out && undesc_out->size() > 0) *undesc_out = s.undsc.view();
  } else if (rt::text_equal(action, "tempcopy")) {
    s.istempcopyopen = 'y';
  } else if (rt::text_equal(action, "nottempc")) {
    s.istempcopyopen = 'n';
  } else {  // "tempc?"
    if (s.istempcopyopen != 'y' && s.istempcopyopen != 'n') {
      kxunit_out_t("");
      kxunit_out_t("KXUNI2. ACTION=tempc?. UNIT=" + rt::fmt_i(lunit, 6) + ". UNDESC=" + s.undsc.str());
      errmes = std::string("E-Unexpected value \"") + s.istempcopyopen + "\" in IsTempCopyOpen array";
      termination::error_stop(kRname, errmes, termination::prog_err_id);
      return;
    }
    if (undesc_out && undesc_out->size() > 0) *undesc_out = std::string_view(&s.istempcopyopen, 1);
  }
}

}  // namespace

// `undesc` serves both ways: "new" reads the description from it, while "desc" and "tempc?" write
// their answer into it.
void kxuni2(std::string_view action, std::int32_t& lunit, rt::text_ref undesc, rt::text_ref errmes) {
  kxuni2_impl(action, lunit, &undesc, undesc.view(), errmes);
}

// For callers with a constant description: "new" stores it, but "desc" and "tempc?" can give
// nothing back.
void kxuni2(std::string_view action, std::int32_t& lunit, std::string_view undesc, rt::text_ref errmes) {
  kxuni2_impl(action, lunit, nullptr, undesc, errmes);
}

void kxunit(std::string_view action, std::int32_t& lunit, rt::text_ref errmes) {
  static constexpr char kRname[] = "KXUNIT";
  kx_callinfo::scope ci(kRname);
  // These actions belong to kxuni2; "desc" and "tempc?" need a text for their answer, which kxunit
  // does not have.
  if (is_one_of(action, {"desc", "tempcopy", "nottempc", "tempc?"})) {
    errmes = std::string("E-Unexpected ACTION:") + std::string(action);
    termination::error_stop(kRname, errmes, termination::prog_err_id);
    return;
  }
  // A unit taken this way has a blank description, so kxtun writes no "[Unit is" line for it.
  kxuni2(action, lunit, std::string_view("      "), errmes);
}

void kxtun(std::int32_t lunit) {
  static constexpr char kRname[] = "KXTUN ";
  kx_callinfo::scope ci(kRname);
  rt::ftext<6> desc;
  rt::errmes_t mes;
  // kxuni2 takes the unit by reference, so it is given a copy of `lunit`.
  std::int32_t un = lunit;
  kxuni2("desc", un, desc.ref(), mes);
  // A blank first character means that no message was set.
  if (mes[0] == ' ' && rt::len_trim(desc) > 0) kxunit_out_t("  [Unit is " + desc.str() + "]");
  rt::unit_info info;
  // The inquiry can succeed for a unit without a file; an access of "UNDEFINED" marks that case.
  if (rt::inquire_unit(lunit, info).ok() && info.access != "UNDEFINED") {
    kxunit_out_t("  File is: " + info.name);
    kxunit_out_t("");
  }
}

void kxflatun(std::int32_t thisunit, bool erroriffail, std::string_view typeerroriffail, bool& isfileattached,
              rt::text_ref errmes) {
  static constexpr char kRname[] = "KXFLATUN";
  kx_callinfo::scope ci(kRname);
  // Tells whether an error was already under way on entry. With one, or with a stop in progress,
  // the routine only writes its lines and returns, so the first message in `errmes` survives.
  bool isfatl = errmes.starts_with('E');
  bool isstop = false;
  kxistp(isstop);
  isfileattached = false;
  rt::unit_info info;
  if (rt::inquire_unit(thisunit, info).ok() && info.access != "UNDEFINED") {
    isfileattached = true;
    return;
  }
  if (!erroriffail) return;
  std::string n = std::to_string(thisunit);
  if (isfatl || isstop)
    kxunit_out_t("[KXFLATUN. %% There is no file connected to unit " + n + "]");
  else
    kxunit_out_t("[ %% There is no file connected to unit " + n + "]");
  // Written before the stop below, so that the output shows which unit is meant.
  kxtun(thisunit);
  if (isfatl || isstop) return;
  errmes = "E-No file connected to unit";
  termination::error_stop(kRname, errmes,
                          rt::text_equal(typeerroriffail, "fatal") ? termination::user_err_id : termination::prog_err_id);
}

void kxfnrp(std::string_view fldesc, std::int32_t flunit, rt::text_ref errmes) {
  static constexpr char kRname[] = "KXFNRP";
  kx_callinfo::scope ci(kRname);
  // Read before kxrpt is called, because kxrpt is given `errmes` too and a new error there must be
  // told apart from an old one.
  bool isfatl = errmes.starts_with('E');
  bool isstop = false;
  kxistp(isstop);
  bool isrpt = false;
  std::int32_t rptun = 0;
  kxrpt(isrpt, rptun, errmes);
  if (!isfatl && errmes.starts_with('E')) {
    if (isstop) {
      // During a stop, a new error from kxrpt does not end the routine: the line is still
      // attempted, but a failed inquiry stays silent.
      isfatl = true;
    } else {
      peret(kRname);
      return;
    }
  }
  if (!isrpt) return;
  rt::unit_info info;
  auto st = rt::inquire_unit(flunit, info);
  if (st.ok()) {
    std::string line = std::string(fldesc) + " = " + info.name;
    if (line.size() > 612) line.resize(612);
    kx_output::kx_to_out_1('f', rptun, line);
    return;
  }
  // An error already in `errmes` is not replaced by the inquiry error.
  if (isfatl) return;
  kxunit_out_t("");
  kxunit_out_t("   ** INQUIRE ERROR on unit number " + rt::fmt_i(flunit, 6) + ".");
  kxunit_out_t("      (IOSTAT value is " + rt::fmt_i(st.code, 6) + ".)");
  errmes = "E-INQUIRE ERROR";
  peretm(kRname, errmes);
}

namespace kxbas1_procedures {

namespace {
// Position of a taken unit, 0 when no taken position holds it.
std::int32_t taken_position(std::int32_t unitnumber) {
  for (std::int32_t i = 1; i <= kNumUnits; ++i)
    if (units.slot(i).unitalloc && units.slot(i).kxunitnumber == unitnumber) return i;
  return 0;
}
}  // namespace

void setkxishafile(std::int32_t unitnumber, bool ishafile, rt::text_ref errmes) {
  std::int32_t pos = taken_position(unitnumber);
  if (pos == 0) {
    errmes = "E-Unit not allocated";
    termination::error_stop("SetKXIsHAFile", errmes, termination::prog_err_id);
    return;
  }
  // The flag lasts until "end", or until "new" hands the position out again; both set it to false.
  units.slot(pos).kxishafile = ishafile;
}

// For a unit that is not taken, `ishafile` is left unchanged and the run stops.
void getkxishafile(std::int32_t unitnumber, bool& ishafile, rt::text_ref errmes) {
  std::int32_t pos = taken_position(unitnumber);
  if (pos == 0) {
    errmes = "E-Unit not allocated";
    termination::error_stop("GetKXISHAFile", errmes, termination::prog_err_id);
    return;
  }
  ishafile = units.slot(pos).kxishafile;
}

}  // namespace kxbas1_procedures
