// Keeping, deleting and closing the versions of the logical data files
// around the passes (version 1 original or new, 2 updated, 3 to 9
// intermediate; status letters in `nbngcom1::afs`):
//
//   ngocuf(flags, errmes);        // before the update statements of a pass write
//   ngcdf('e', flags, errmes);    // end of a subinterval under automatic accuracy
//   ngcdf('u', flags, errmes);    // after the cumulative solutions are written
//   ngcdf('c', flags, errmes);    // before the post-simulation passes
//   ngcdfe(flags, errmes);        // end of the run, also on its error exit
//
// The routines work on the logical-file table of `nbngcom1` and the read and
// write units of `ngrun1` (`rdun`/`lfnord`/`rdfsno`, `wrun`/`lfnowr`/
// `wrfsno`/`lffowr`); the servant, post-simulation, complementarity and unit
// state comes from its owners (`mslave`, `psimmod1`, `cplog1`, `ngun1`,
// `ngdebg`). The considered slots are 1..`numfl` in the simulation, of kind
// "old" or "wuv" and form "h", and the extra slot `numfl` + 1 where the
// routine includes it.
#pragma once

#include <cstdint>

#include "solver/base/fixed_text.h"

namespace data_file_life {

// Run settings of the main program that have no module of their own.
struct run_flags {
  bool extuf = false;   // terminal data are updated
  bool extif = false;   // the extra slot holds intermediate extra data
  bool suvfi = false;   // the FORMULA(INITIAL) data are saved
  bool ucshm = false;   // versions 3 and 4 are used
  bool autacc = false;  // automatic accuracy
  bool accok = true;    // the subinterval just finished was accurate
  std::int32_t ksint = 1, nsint = 1;
  bool isextp = false;  // an extrapolation pass
};

}  // namespace data_file_life

// Creates the updated files (version 2) empty when `ngrun1::wrfsno` is 2 and
// checks the names of the versions the pass writes; stops on failure.
void ngocuf(const data_file_life::run_flags& f, rt::text_ref errmes);

// Closes the read and write files, records their status and, by `phase`
// ("u", "c" or "e"), deletes intermediate versions no longer needed or cuts
// an unfinished updated file back to before its "XXCR" header.
void ngcdf(char phase, const data_file_life::run_flags& f, rt::text_ref errmes);

// At the end of the run: deletes the temporary copies of original files and,
// when `errmes` arrives holding a fatal error ("E..."), retains the updated
// files that may be incomplete (with a line naming each) and deletes the
// intermediate ones. `errmes` leaves as it came in, unless deleting a
// temporary copy fails at a normal end.
void ngcdfe(const data_file_life::run_flags& f, rt::text_ref errmes);
