// Date-times of the orchestrator: days since 1899-12-30 (`TDateTime`, a
// double) with the time of day as the fraction.
//
// `FormatDateTime` understands the patterns of the run-time library:
//   d dd ddd dddd    day, two-digit day, short and long day name
//   m mm mmm mmmm    month (minutes right after an hour field), names
//   yy yyyy          two- and four-digit year
//   h hh n nn s ss   hour, minute, second (one or two digits)
//   z zzz            milliseconds (one to three, or three digits)
//   am/pm a/p ampm   12-hour clock with the marker
//   c                short date and long time; ddddd, dddddd, t, tt
//   / :              the settings' date and time separators
//   "..." '...'      literal text
// Letters are case-insensitive; any other character is copied.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/sysutils.h"
#include "platform/rtl/variant.h"

namespace rtl {

// The date-time of 1899-12-30 00:00 is 0; 1900-01-01 is 2.
inline constexpr double kUnixDateDelta = 25569.0;  // 1970-01-01
inline constexpr double kMSecsPerDay = 86400000.0;

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
bool IsValidDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& date);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& time);
// Raise EConvertError "Invalid argument to date encode" / "... time encode".
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
void DecodeDate(TDateTime date, int& year, int& month, int& day);
void DecodeTime(TDateTime time, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime date);

// The local date and time through the injectable clock of the run-time layer.
TDateTime Now();
TDateTime Date();
TDateTime Time();

std::string FormatDateTime(std::string_view format, TDateTime dt);
std::string FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& fs);
// Short date and long time; the time is left out at midnight.
std::string DateTimeToStr(TDateTime dt);
std::string DateToStr(TDateTime dt);
std::string TimeToStr(TDateTime dt);

// Conversions to and from seconds since 1970-01-01 (file times).
TDateTime UnixToDateTime(std::int64_t unix_seconds);
std::int64_t DateTimeToUnix(TDateTime dt);

}  // namespace rtl
