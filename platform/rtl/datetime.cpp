/*
 * Converts between calendar fields and a day-count double, and renders such values as text.
 * Encoding validates its fields, counts days from year 1 and shifts the count so that 1899-12-30
 * is 0. Decoding goes back through split, which rounds to whole milliseconds first; date, time and
 * weekday all use it, so they agree on which day a value belongs to. Text output ends in
 * format_into, which walks the pattern field by field and calls itself for fields that stand for a
 * format held in the settings.
 */
#include "platform/rtl/datetime.h"

#include <cctype>
#include <cmath>

#include "runtime/clock.h"

namespace rtl {

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The early return keeps the table index within 0..11.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool IsValidDate(int year, int month, int day) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInAMonth(year, month);
}

// On failure date is left untouched, so the caller must test the result before using it.
bool TryEncodeDate(int year, int month, int day, TDateTime& date) {
  if (!IsValidDate(year, month, day)) return false;
  std::int64_t y = year - 1;
  // For 2024-03-05, y is 2023 and this gives 738885; January and February add 60 and the day 5,
  // making 738950, which is stored as 45356.
  std::int64_t days = y * 365 + y / 4 - y / 100 + y / 400;  // days before year
  for (int m = 1; m < month; ++m) days += DaysInAMonth(year, m);
  days += day;
  date = static_cast<double>(days - 693594);  // 0001-01-01 is day 1, 1899-12-30 day 693594
  return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time) {
  if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 || msec >= 1000)
    return false;
  // The 60.0 makes the whole sum floating point. 14:07:09.123 becomes 50829123 ms, about 0.5883 of
  // a day; the result stays below 1 because 24:00 is refused.
  time = (((hour * 60.0 + min) * 60.0 + sec) * 1000.0 + msec) / kMSecsPerDay;
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime d;
  if (!TryEncodeDate(year, month, day, d)) throw EConvertError("Invalid argument to date encode");
  return d;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime t;
  if (!TryEncodeTime(hour, min, sec, msec, t)) throw EConvertError("Invalid argument to time encode");
  return t;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  TDateTime d = EncodeDate(year, month, day);
  TDateTime t = EncodeTime(hour, min, sec, msec);
  // Before day 0 the fraction is subtracted, to match split: 1899-12-29 06:00 is -1.25, not -0.75.
  return d >= 0 ? d + t : d - t;
}

namespace {

// Whole days and milliseconds of the day; negative date-times count the time
// of day away from zero, as the run-time library does.
void split(TDateTime dt, std::int64_t& days, std::int64_t& msecs) {
  // Rounding comes before the split because a fraction of a day is seldom exact in a double. It
  // also lets a time within half a millisecond of midnight carry into the next day instead of
  // showing as 24:00.
  double total = std::round(dt * kMSecsPerDay);
  if (total >= 0) {
    days = static_cast<std::int64_t>(total / kMSecsPerDay);
    msecs = static_cast<std::int64_t>(total - static_cast<double>(days) * kMSecsPerDay);
  } else {
    double a = -total;
    days = -static_cast<std::int64_t>(a / kMSecsPerDay);
    // days is zero or negative here, so adding it removes the whole days: -1.25 gives day -1 and
    // 21600000 ms, 06:00.
    msecs = static_cast<std::int64_t>(a + static_cast<double>(days) * kMSecsPerDay);
  }
}

}  // namespace

void DecodeDate(TDateTime date, int& year, int& month, int& day) {
  std::int64_t days, ms;
  split(date, days, ms);
  std::int64_t n = days + 693594;  // days since 0000-12-31 (day 1 = 0001-01-01)
  // Values before 0001-01-01 have no calendar date here and decode to 0, 0, 0.
  if (n <= 0) {
    year = month = day = 0;
    return;
  }
  // From here n counts from zero and shrinks through cycles of 400, 100, 4 and 1 years. Day 45356
  // starts as 738949, leaves 8464 after five 400-year cycles, 1159 after five 4-year cycles and 64
  // after three years: 2024, then March 5.
  --n;
  std::int64_t y = 1;
  std::int64_t q400 = n / 146097;
  n %= 146097;
  y += q400 * 400;
  std::int64_t q100 = n / 36524;
  // The last day of a 400-year cycle divides out to a fourth century (146096 / 36524 = 4) though
  // it still belongs to the third, counted from 0. The clamp on q1 does the same for December 31
  // of a leap year.
  if (q100 == 4) q100 = 3;
  n -= q100 * 36524;
  y += q100 * 100;
  std::int64_t q4 = n / 1461;
  n %= 1461;
  y += q4 * 4;
  std::int64_t q1 = n / 365;
  if (q1 == 4) q1 = 3;
  n -= q1 * 365;
  y += q1;
  year = static_cast<int>(y);
  month = 1;
  // The clamps keep n below the length of the year, so this ends by December. Past month 12
  // DaysInAMonth gives 0 and the loop would not stop.
  while (n >= DaysInAMonth(year, month)) {
    n -= DaysInAMonth(year, month);
    ++month;
  }
  day = static_cast<int>(n) + 1;
}

void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec) {
  std::int64_t days, ms;
  split(time, days, ms);
  hour = static_cast<int>(ms / 3600000);
  min = static_cast<int>(ms / 60000 % 60);
  sec = static_cast<int>(ms / 1000 % 60);
  msec = static_cast<int>(ms % 1000);
}

void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec) {
  DecodeDate(dt, year, month, day);
  DecodeTime(dt, hour, min, sec, msec);
}

// Day 0 gives 6 and so 7, Saturday; day 45356 gives 2 and so 3, Tuesday. The second modulo lifts
// the negative remainders of days before the epoch into 0..6.
int DayOfWeek(TDateTime date) {
  std::int64_t days, ms;
  split(date, days, ms);
  // 1899-12-30 was a Saturday.
  std::int64_t r = ((days + 6) % 7 + 7) % 7;  // 0 = Sunday
  return static_cast<int>(r) + 1;
}

// One clock reading supplies all the fields, so they belong to the same instant. Fields out of
// range raise EConvertError.
TDateTime Now() {
  rt::date_time w = rt::clocks().wall();
  return EncodeDateTime(w.year, w.month, w.day, w.hour, w.minute, w.second, w.millisecond);
}

// Date and Time each read the clock anew, so two calls around midnight can describe different
// days; take both parts from one Now when they must match.
TDateTime Date() { return std::floor(Now()); }

TDateTime Time() {
  TDateTime n = Now();
  return n - std::floor(n);
}

namespace {

std::string two(int v) {
  std::string s = std::to_string(v);
  return s.size() < 2 ? "0" + s : s;
}

std::string pad(int v, std::size_t n) {
  std::string s = std::to_string(v);
  while (s.size() < n) s.insert(s.begin(), '0');
  return s;
}

// Only s is lowered, so word must be given in lower case. i must not exceed s.size(), or the
// unsigned subtraction wraps.
bool starts_ci(std::string_view s, std::size_t i, std::string_view word) {
  if (s.size() - i < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(s[i + k])) != word[k]) return false;
  return true;
}

// Appends to out, so nested formats continue the same text. depth starts at 0 and stops nesting at
// 2, which ends the recursion when a settings format refers to itself or to another one.
void format_into(std::string& out, std::string_view f, TDateTime dt, const TFormatSettings& fs, int depth) {
  int year, month, day, hour, minute, sec, msec;
  DecodeDateTime(dt, year, month, day, hour, minute, sec, msec);
  int dow = DayOfWeek(dt);
  // Whether the format has a 12-hour marker: then hours run 1..12.
  bool twelve = false;
  // The marker usually follows the hour it affects, so the pattern is scanned before any output. A
  // nested format is scanned on its own.
  for (std::size_t i = 0; i < f.size(); ++i)
    if (starts_ci(f, i, "am/pm") || starts_ci(f, i, "a/p") || starts_ci(f, i, "ampm")) twelve = true;
  // Tells whether a short m run means minutes. Separators and literals leave it set, so "hh:mm"
  // gives minutes; the m run then clears it, and a further "mm" is the month.
  bool last_was_hour = false;
  std::size_t i = 0;
  while (i < f.size()) {
    char c = f[i];
    char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto run = [&](char ch) {
      std::size_t n = 0;
      while (i + n < f.size() && std::tolower(static_cast<unsigned char>(f[i + n])) == ch) ++n;
      return n;
    };
    if (c == '"' || c == '\'') {
      std::size_t j = f.find(c, i + 1);
      // An unclosed quote takes the rest of the pattern as literal text; i then passes the end and
      // the loop stops.
      if (j == std::string_view::npos) j = f.size();
      out.append(f.substr(i + 1, j - i - 1));
      i = j + 1;
      continue;
    }
    if (c == '/') { out += fs.DateSeparator; ++i; continue; }
    if (c == ':') { out += fs.TimeSeparator; ++i; continue; }
    // Markers are tested before the switch, where the a would be copied and the m read as a month.
    // The text is cut from the pattern itself, so "AM/PM" at 14:00 prints "PM".
    if (starts_ci(f, i, "am/pm")) {
      std::string_view src = f.substr(i, 5);
      out += std::string(src.substr(hour >= 12 ? 3 : 0, 2));
      i += 5;
      continue;
    }
    if (starts_ci(f, i, "a/p")) {
      out += hour >= 12 ? f[i + 2] : f[i];
      i += 3;
      continue;
    }
    if (starts_ci(f, i, "ampm")) {
      out += hour >= 12 ? fs.TimePMString : fs.TimeAMString;
      i += 4;
      continue;
    }
    switch (lc) {
      case 'y': {
        std::size_t n = run('y');
        out += n <= 2 ? two(year % 100) : pad(year, 4);
        i += n;
        last_was_hour = false;
        continue;
      }
      case 'm': {
        std::size_t n = run('m');
        // Three or more letters are a month name even right after an hour.
        if (last_was_hour && n <= 2) {
          out += n == 1 ? std::to_string(minute) : two(minute);
        } else if (n == 1) {
          out += std::to_string(month);
        } else if (n == 2) {
          out += two(month);
        } else if (n == 3) {
          out += fs.ShortMonthNames[static_cast<std::size_t>(month - 1)];
        } else {
          out += fs.LongMonthNames[static_cast<std::size_t>(month - 1)];
        }
        i += n;
        last_was_hour = false;
        continue;
      }
      case 'd': {
        std::size_t n = run('d');
        if (n == 1) out += std::to_string(day);
        else if (n == 2) out += two(day);
        else if (n == 3) out += fs.ShortDayNames[static_cast<std::size_t>(dow - 1)];
        else if (n == 4) out += fs.LongDayNames[static_cast<std::size_t>(dow - 1)];
        else if (depth < 2) format_into(out, n == 5 ? fs.ShortDateFormat : fs.LongDateFormat, dt, fs, depth + 1);
        i += n;
        last_was_hour = false;
        continue;
      }
      case 'h': {
        std::size_t n = run('h');
        int h = hour;
        // Hours 0 and 12 both print as 12, and 14 prints as 2.
        if (twelve) {
          h %= 12;
          if (h == 0) h = 12;
        }
        out += n == 1 ? std::to_string(h) : two(h);
        i += n;
        last_was_hour = true;
        continue;
      }
      case 'n': {
        std::size_t n = run('n');
        out += n == 1 ? std::to_string(minute) : two(minute);
        i += n;
        last_was_hour = false;
        continue;
      }
      case 's': {
        std::size_t n = run('s');
        out += n == 1 ? std::to_string(sec) : two(sec);
        i += n;
        last_was_hour = false;
        continue;
      }
      case 'z': {
        std::size_t n = run('z');
        // With 7 ms, "z" gives "7" and "zzz" gives "007".
        out += n >= 3 ? pad(msec, 3) : std::to_string(msec);
        i += n;
        continue;
      }
      case 't': {
        std::size_t n = run('t');
        if (depth < 2) format_into(out, n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, dt, fs, depth + 1);
        i += n;
        continue;
      }
      case 'c': {
        ++i;
        if (depth < 2) {
          format_into(out, fs.ShortDateFormat, dt, fs, depth + 1);
          // Tests the decoded fields, so a value that rounds to midnight also omits the time.
          if (hour || minute || sec || msec) {
            out += ' ';
            format_into(out, fs.LongTimeFormat, dt, fs, depth + 1);
          }
        }
        continue;
      }
      default:
        out += c;
        ++i;
    }
  }
}

}  // namespace

std::string FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& fs) {
  std::string out;
  format_into(out, format.empty() ? std::string_view("c") : format, dt, fs, 0);
  return out;
}

std::string FormatDateTime(std::string_view format, TDateTime dt) {
  return FormatDateTime(format, dt, FormatSettings());
}

std::string DateTimeToStr(TDateTime dt) { return FormatDateTime("c", dt); }
std::string DateToStr(TDateTime dt) { return FormatDateTime(FormatSettings().ShortDateFormat, dt); }
std::string TimeToStr(TDateTime dt) { return FormatDateTime(FormatSettings().LongTimeFormat, dt); }

TDateTime UnixToDateTime(std::int64_t unix_seconds) {
  return kUnixDateDelta + static_cast<double>(unix_seconds) / 86400.0;
}

std::int64_t DateTimeToUnix(TDateTime dt) {
  // Rounds to the nearest second, since truncation could lose one when the day fraction falls just
  // short.
  return static_cast<std::int64_t>(std::llround((dt - kUnixDateDelta) * 86400.0));
}

std::string VariantDateToStr(TDateTime d) { return DateTimeToStr(d); }

}  // namespace rtl
