// The solver's clock services: the date and time as fixed texts, processor
// and wall-clock time, day-of-the-year arithmetic and the elapsed-time lines
// ("Total elapsed time is: 1 hours,  2 minutes,  5 seconds.").
//
// All times are local time, read through rt::clocks() so that tests fix them.
// A point in time for elapsed times is (year, day of the year, seconds since
// midnight); every year counts as 365 days and every year divisible by 4 is a
// leap year, as the run's own accounting has always done.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// DD-MMM-YYYY, e.g. 05-MAR-2026 (set to "??-???-????" first).
void kxdate(rt::text_ref curdat, rt::text_ref errmes);
// HH:MM:SS on a 24-hour clock (set to "??:??:??" first).
void kxtime(rt::text_ref curtim, rt::text_ref errmes);
// "at HH:MM:SS on DD-MMM-YYYY", blank-padded; `tmdate` must hold 40 characters.
void kxtdc(rt::text_ref tmdate, rt::text_ref errmes);
// The month name JAN..DEC of "01".."12"; any other text stops the run.
void kxmnth(std::string_view mm, rt::text_ref mmm, rt::text_ref errmes);
// The day of the year of month mm (1-12), day dd of year yy.
std::int32_t kxdno(std::int32_t mm, std::int32_t dd, std::int32_t yy);
// The processor time of the process so far, in seconds (read in single
// precision; kxcpud widens it).
void kxcpu(float& x, rt::text_ref errmes);
void kxcpud(double& x, rt::text_ref errmes);
// Seconds since 2000-01-01 00:00:00 local time, to the millisecond; defined
// for the years 2000 to 2100.
double kxwalltime();
// The current point in time.
void kxielaps(std::int32_t& thisyearno, std::int32_t& thisdayno, std::int32_t& thissecondsno, rt::text_ref errmes);
// Writes the lead lines `line1`..`line4` and the time elapsed since the start
// point, and hands back the phrase ("less than one second." under a second).
// With the lead line " Total elapsed time is:" alone, the total also goes to
// the report file as "TotalElapsedSeconds = ...".
void kxrelaps2(std::string_view line1, std::string_view line2, std::string_view line3, std::string_view line4,
               std::int32_t startyearno, std::int32_t startdayno, std::int32_t startsecondsno,
               rt::text_ref elapsedmessage, std::int32_t& lenelapsedmessage, rt::text_ref errmes);
void kxrelaps(std::string_view line1, std::string_view line2, std::string_view line3, std::string_view line4,
              std::int32_t startyearno, std::int32_t startdayno, std::int32_t startsecondsno, rt::text_ref errmes);
