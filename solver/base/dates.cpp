/*
 * Turns readings of rt::clocks() into fixed-width texts, day numbers and elapsed-time lines.
 * kxielaps does not use the clock's numbers directly: it formats date and time through kxdate and
 * kxtime and parses the digits back. kxrelaps2 subtracts a caller's start point from that result
 * and writes the lines; kxrelaps is the same without the phrase handed back. Errors travel in
 * `errmes`, and a guard built on entry decides after a call whether to return early.
 */
#include "solver/base/dates.h"

#include <array>
#include <string>

#include "solver/base/clock.h"
#include "solver/base/conversions.h"
#include "solver/base/error_return.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/run_control.h"

namespace {

constexpr std::array<std::string_view, 12> kDatesMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// Days before the first of each month in a common year: March has 31 + 28 = 59. Users add the leap
// day themselves from March on.
constexpr std::array<std::int32_t, 12> kDaysBefore = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr std::array<std::int32_t, 12> kMonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The error convention of these routines: after a call that can fail, an
// error in `errmes` ends the routine with its error-return line, unless the
// routine was entered during error handling or a stop is in progress (then
// it carries on as best it can).
class error_guard {
 public:
  // The entry state is read once here, so the guard must be built before the first call that can
  // set `errmes`.
  explicit error_guard(const rt::text_ref& errmes) : entered_with_error_(errmes.starts_with('E')) {}
  bool must_return(const rt::text_ref& errmes) const {
    // With an error already present on entry, a new one cannot be told from the old, so such a
    // routine never returns early.
    if (!errmes.starts_with('E') || entered_with_error_) return false;
    bool stopping = false;
    kxistp(stopping);
    return !stopping;
  }
  // For errors a routine finds itself: it does not look at `errmes`, which may not be set yet.
  bool carry_on() const {
    if (entered_with_error_) return true;
    bool stopping = false;
    kxistp(stopping);
    return stopping;
  }

 private:
  bool entered_with_error_;
};

std::string cut80(std::string s) {
  if (s.size() > 80) s.resize(80);
  return s;
}

}  // namespace

void kxmnth(std::string_view mm, rt::text_ref mmm, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXMNTH");
  for (std::size_t k = 0; k < kDatesMonths.size(); ++k) {
    // Compares with two-digit, zero-filled text, so "01" matches but "1 " does not.
    if (mm == rt::fmt_i(static_cast<std::int64_t>(k + 1), 2, 2)) {
      mmm = kDatesMonths[k];
      return;
    }
  }
  mmm = "???";
  if (errmes.starts_with('E')) return;
  errmes = "E-Unexpected MM";
  termination::error_stop("KXMNTH", errmes, termination::kInternalError);
}

void kxdate(rt::text_ref curdat, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXDATE");
  error_guard guard(errmes);
  curdat = "\?\?-\?\?\?-\?\?\?\?";
  const rt::date_time now = rt::clocks().wall();
  rt::ftext<3> mmm;
  kxmnth(rt::fmt_i(now.month, 2, 2), mmm, errmes);
  if (guard.must_return(errmes)) {
    peret("KXDATE");
    return;
  }
  std::string d = rt::fmt_i(now.day, 2) + "-" + std::string(mmm.view()) + "-" + rt::fmt_i(now.year, 4);
  // Width 2 pads with a blank, so day 5 gives " 5-MAR-2026". Index 0 is the first digit of the day
  // and index 7 the first of the year.
  if (d[0] == ' ') d[0] = '0';
  if (d[7] == ' ') d[7] = '0';
  rt::text_ref dref(d);
  nbtrcs(dref, "UPPER", errmes);
  curdat = d;
}

void kxtime(rt::text_ref curtim, rt::text_ref /*errmes*/) {
  kx_callinfo::scope ci("KXTIME");
  curtim = "??:??:??";
  const rt::date_time now = rt::clocks().wall();
  curtim = rt::fmt_i(now.hour, 2, 2) + ":" + rt::fmt_i(now.minute, 2, 2) + ":" + rt::fmt_i(now.second, 2, 2);
}

void kxtdc(rt::text_ref tmdate, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXTDC");
  error_guard guard(errmes);
  rt::ftext<11> date;
  rt::ftext<8> time;
  kxdate(date, errmes);
  if (guard.must_return(errmes)) {
    peret("KXTDC");
    return;
  }
  kxtime(time, errmes);
  if (guard.must_return(errmes)) {
    peret("KXTDC");
    return;
  }
  // The finished text takes 3 + 8 + 4 + 11 = 26 characters, so 25 is already too short. Fields of
  // 26 to 39 characters would hold it but are refused by the next check.
  if (tmdate.size() <= 25) {
    bool stopping = false;
    kxistp(stopping);
    if (!stopping) termination::error_stop("KXTDC", "E-TMDATE too short", termination::kInternalError);
  }
  if (tmdate.size() < 40) {
    termination::error_stop("KXTDC", "E-LEN(TMDATE) problem", termination::kInternalError);
    return;
  }
  tmdate = "at " + time.str() + " on " + date.str();
}

// `mm` indexes the table unchecked and must be 1 to 12. `dd` is not checked against the month: 29
// February 2023 gives 31 + 29 = 60. kxielaps repeats the same leap rule, so the two must change
// together for start and end points to agree.
std::int32_t kxdno(std::int32_t mm, std::int32_t dd, std::int32_t yy) {
  std::int32_t day = dd + kDaysBefore[static_cast<std::size_t>(mm - 1)];
  if (mm >= 3 && yy % 4 == 0) day += 1;
  return day;
}

void kxcpu(float& x, rt::text_ref /*errmes*/) {
  x = static_cast<float>(rt::clocks().cpu_seconds());
  kxbas1_variables::state.pgknowscputimes = true;
}

// Goes through kxcpu, so the flag in kxbas1_variables is set here as well.
void kxcpud(double& x, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXCPUD");
  float f = 0.0f;
  kxcpu(f, errmes);
  x = f;
}

double kxwalltime() {
  const rt::date_time now = rt::clocks().wall();
  // Unlike kxdno, this counts 2100 as a common year, so results of the two must not be mixed.
  auto leap = [](int y) { return y % 4 == 0 && y != 2100; };  // the table's years 2000 .. 2100
  double s = 0.0;
  // Adds whole years of 366 or 365 times 86400 seconds; 2001-01-01 gives one pass and 31622400.
  for (int y = 2000; y < now.year && y <= 2100; ++y) s += leap(y) ? 31622400.0 : 31536000.0;
  for (int m = 1; m < now.month && m <= 12; ++m) {
    int days = kMonthDays[static_cast<std::size_t>(m - 1)] + (m == 2 && leap(now.year) ? 1 : 0);
    s += days * 86400.0;
  }
  // The current day has not passed yet, so the first of a month adds nothing.
  s += (now.day - 1) * 86400.0;
  s += now.hour * 60.0 * 60.0;
  s += now.minute * 60.0;
  s += now.second;
  s += now.millisecond / 1000.0;
  return s;
}

void kxielaps(std::int32_t& thisyearno, std::int32_t& thisdayno, std::int32_t& thissecondsno, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXIELAPS");
  error_guard guard(errmes);
  // An early return leaves -1 in all three, which no real point in time has.
  thisyearno = thisdayno = thissecondsno = -1;
  rt::ftext<11> date;
  rt::ftext<8> time;
  kxdate(date, errmes);
  if (guard.must_return(errmes)) {
    peret("KXIELAPS");
    return;
  }
  kxtime(time, errmes);
  if (guard.must_return(errmes)) {
    peret("KXIELAPS");
    return;
  }
  std::int32_t year = 0, day = 0;
  // sub() takes 1-based, inclusive positions, here those of DD-MMM-YYYY.
  kxchti(date.sub(8, 11), year, errmes);
  kxchti(date.sub(1, 2), day, errmes);
  std::string_view name = date.sub(4, 6);
  // -1 marks "not found", because 0 is the valid entry for January.
  std::int32_t before = -1;
  for (std::size_t k = 0; k < kDatesMonths.size(); ++k) {
    if (name == kDatesMonths[k]) {
      before = kDaysBefore[k] + (k >= 2 && year % 4 == 0 ? 1 : 0);
      break;
    }
  }
  if (before < 0) {
    if (!guard.carry_on()) {
      errmes = "E-Unexpected Month: " + std::string(name);
      termination::error_stop("KXIELAPS", errmes, termination::kInternalError);
    }
    before = 0;
  }
  std::int32_t hh = 0, mi = 0, ss = 0;
  kxchti(time.sub(1, 2), hh, errmes);
  kxchti(time.sub(4, 5), mi, errmes);
  kxchti(time.sub(7, 8), ss, errmes);
  thisdayno = before + day;
  thissecondsno = hh * 3600 + mi * 60 + ss;
  thisyearno = year;
}

void kxrelaps2(std::string_view line1, std::string_view line2, std::string_view line3, std::string_view line4,
               std::int32_t startyearno, std::int32_t startdayno, std::int32_t startsecondsno,
               rt::text_ref elapsedmessage, std::int32_t& lenelapsedmessage, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXRELAPS2");
  error_guard guard(errmes);
  elapsedmessage.blank();
  lenelapsedmessage = 1;
  std::int32_t ey = 0, ed = 0, es = 0;
  kxielaps(ey, ed, es, errmes);
  if (guard.must_return(errmes)) {
    peret("KXRELAPS2");
    return;
  }
  // Widened to 64 bits first, since 68 years of seconds nearly fill 32 bits. From day 365 of 2023
  // to day 1 of 2024 the sum is (365 + 1 - 365) * 86400, one day.
  const std::int64_t total =
      ((static_cast<std::int64_t>(ey) - startyearno) * 365 + ed - startdayno) * 86400 + es - startsecondsno;

  const std::string_view blank;
  if (rt::text_equal(line1, " Total elapsed time is:") && rt::text_equal(line2, blank) &&
      rt::text_equal(line3, blank) && rt::text_equal(line4, blank)) {
    // Runs before the test for less than a second, so a zero or negative total is reported as a
    // number.
    bool isrpt = false;
    std::int32_t rptun = 0;
    kxrpt(isrpt, rptun, errmes);
    if (isrpt) kx_output::kx_to_out_2('f', rptun, "TotalElapsedSeconds = ", rt::fmt_i(total, 0));
  }

  std::string phrase;
  if (total < 1) {
    phrase = "less than one second.";
  } else {
    // 3725 seconds split into 0 days, 1 hour, 125 / 60 = 2 minutes and 5 seconds.
    const std::int64_t days = total / 86400;
    const std::int64_t hours = total % 86400 / 3600;
    const std::int64_t minutes = total % 3600 / 60;
    const std::int64_t seconds = total % 60;
    // Parts that are zero are left out. Exactly one day therefore gives "   1 days, ", and the
    // returned length of 11 counts its trailing blank.
    if (days >= 1) phrase += rt::fmt_i(days, 4) + " days, ";
    if (hours >= 1) phrase += rt::fmt_i(hours, 2) + " hours, ";
    if (minutes >= 1) phrase += rt::fmt_i(minutes, 2) + " minutes, ";
    if (seconds >= 1) phrase += rt::fmt_i(seconds, 2) + " seconds.";
    if (phrase.size() > 80) phrase.resize(80);
  }
  elapsedmessage = phrase;
  lenelapsedmessage = static_cast<std::int32_t>(phrase.size());

  // The last non-blank line leads; the lines before it come first.
  const std::array<std::string_view, 4> lines = {line1, line2, line3, line4};
  int lead = -1;
  // Searches from the end; `lead` stays -1 when all four are blank, and the loop below then writes
  // nothing.
  for (int k = 3; k >= 0; --k) {
    if (rt::len_trim(lines[static_cast<std::size_t>(k)]) > 0) {
      lead = k;
      break;
    }
  }
  for (int k = 0; k < lead; ++k) {
    std::string_view l = rt::trim(lines[static_cast<std::size_t>(k)]);
    kx_output::kx_to_out_1('t', 0, cut80(l.empty() ? std::string(" ") : std::string(l)));
  }
  const std::string head = lead < 0 ? std::string(" ") : std::string(rt::trim(lines[static_cast<std::size_t>(lead)]));
  // Head, joining blank and phrase may fill 79 characters. A head of 60 with a phrase of 33 makes
  // 93, so the phrase moves to an indented line of its own.
  if (head.size() + phrase.size() > 78) {
    kx_output::kx_to_out_1('t', 0, cut80(head));
    kx_output::kx_to_out_1('t', 0, cut80("  " + phrase));
  } else {
    kx_output::kx_to_out_1('t', 0, cut80(head + " " + phrase));
  }
}

void kxrelaps(std::string_view line1, std::string_view line2, std::string_view line3, std::string_view line4,
              std::int32_t startyearno, std::int32_t startdayno, std::int32_t startsecondsno, rt::text_ref errmes) {
  kx_callinfo::scope ci("KXRELAPS");
  error_guard guard(errmes);
  rt::ftext<80> phrase;
  std::int32_t len = 0;
  kxrelaps2(line1, line2, line3, line4, startyearno, startdayno, startsecondsno, phrase, len, errmes);
  if (guard.must_return(errmes)) peret("KXRELAPS");
}
