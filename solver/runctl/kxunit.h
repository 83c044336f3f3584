// The unit table: the solver's handles of open files.
//
// 1024 positions carry the unit numbers 51 to 1074 (position = unit - 50).
// Beside the number each position keeps whether it is taken, a line width, a
// six-character description, whether the file on it is a temporary converted
// copy ('y'/'n'; '?' when the position is free) and whether it is a Header
// Array file.
//
//   std::int32_t un; rt::errmes_t errmes;
//   kxuni2("new", un, "SOLFIL", errmes);   // lowest free unit, e.g. 51
//   ... open, use, close the file on `un` ...
//   kxunit("end", un, errmes);             // give it back
//
// Every error stops the run through termination::error_stop with the
// routine's name as caller.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace kxbas1_variables {

inline constexpr std::int32_t kNumUnits = 1024;
inline constexpr std::int32_t kFirstUnit = 51;

// One position of the unit table (the six parallel arrays of the table kept
// as one record per position).
struct unit_slot {
  std::int32_t kxunitnumber = 0;   // 50 + position
  bool unitalloc = false;          // taken
  std::int32_t unitwidth = 0;      // 132 when taken; never above 999
  rt::ftext<6> undsc;              // description given when taken
  char istempcopyopen = '?';       // 'y' converted copy, 'n' not, '?' free
  bool kxishafile = false;         // Header Array file
};
struct unit_table {
  rt::farray<unit_slot, 1> slot{kNumUnits};
  unit_table() {
    for (std::int32_t i = 1; i <= kNumUnits; ++i) slot(i).kxunitnumber = 50 + i;
  }
};
inline unit_table units;

}  // namespace kxbas1_variables

// All table actions: "begin", "new", "end", "width", "w" + digits, "desc",
// "tempcopy", "nottempc", "tempc?". `lunit` is in or out by action;
// `undesc` in for "new", out for "desc" and "tempc?".
void kxuni2(std::string_view action, std::int32_t& lunit, rt::text_ref undesc, rt::text_ref errmes);
void kxuni2(std::string_view action, std::int32_t& lunit, std::string_view undesc, rt::text_ref errmes);
// The entry for callers that need no description (blank description).
void kxunit(std::string_view action, std::int32_t& lunit, rt::text_ref errmes);
// Writes what is known of a unit (description, file name) for error reports.
void kxtun(std::int32_t lunit);
// Whether a file is connected to `thisunit`; with `erroriffail` a missing
// file is reported and, outside a clean-up, stops the run.
void kxflatun(std::int32_t thisunit, bool erroriffail, std::string_view typeerroriffail, bool& isfileattached,
              rt::text_ref errmes);
// Writes "<fldesc> = <file name>" to the report file when one is written.
void kxfnrp(std::string_view fldesc, std::int32_t flunit, rt::text_ref errmes);

namespace kxbas1_procedures {
// The Header Array flag of a taken unit; a unit that is not taken stops the
// run with "E-Unit not allocated".
void setkxishafile(std::int32_t unitnumber, bool ishafile, rt::text_ref errmes);
void getkxishafile(std::int32_t unitnumber, bool& ishafile, rt::text_ref errmes);
}  // namespace kxbas1_procedures
