/*
 * Switches a unit from one logical file to another and keeps the status table and the caller's
 * record of the open file in step. ngcofl checks the type, the form and the new file's table entry
 * before it closes anything, then closes the old file, opens the new one and records it. Each
 * failure ends in model_stops::stop, with one error id for wrong arguments and another for files
 * that cannot be opened or positioned.
 */
#include "solver/print/updated_data_files.h"

#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/har/close_new_files.h"
#include "solver/base/model_stops.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"

namespace {

constexpr std::string_view updated_data_files_routine = "NGCOFL";

// An empty word gives a blank, which the type and form checks in ngcofl then refuse.
char updated_data_files_first(std::string_view s) { return s.empty() ? ' ' : s.front(); }

// The status entry of a logical file; an entry outside the table is a
// defect of the caller, never written.
char& status_of(rt::farray_view<char, 2> afs, std::int32_t mmnfl, std::int32_t lfn, std::int32_t fsno,
                rt::text_ref errmes) {
  // Both mmnfl and the real extents of the table are checked; the access below counts on the stop
  // ending the run.
  if (lfn < 1 || lfn > mmnfl || lfn > afs.extent(1) || fsno < 1 || fsno > afs.extent(2)) {
    model_stops::stop(updated_data_files_routine, errmes,
                      "E-Expect file " + std::to_string(lfn) + " version " + std::to_string(fsno) + " in AFS",
                      termination::prog_err_id);
  }
  return afs(lfn, fsno);
}

}  // namespace

void ngcofl(std::string_view newfil, std::int32_t unit, std::int32_t& lfnop, char lffop, std::string_view type,
            std::string_view newfm, std::int32_t newfno, std::int32_t fsno, std::int32_t mmnfl,
            rt::farray_view<char, 2> afs, std::int32_t recl, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGCOFL");
  const char tp = updated_data_files_first(type), fm = updated_data_files_first(newfm);
  if (tp != 'r' && tp != 'w') {
    model_stops::stop(updated_data_files_routine, errmes, std::string("E-Unexpected type: ") + tp,
                      termination::prog_err_id);
  }
  if (fm != 'h' && fm != 't') {
    model_stops::stop(updated_data_files_routine, errmes, std::string("E-Unexpected form: ") + fm,
                      termination::prog_err_id);
  }
  // Only looked up here; it is written after the open has succeeded. When the old and new file are
  // the same, both references mean one entry, so the new type must be stored after the 'k'.
  char& newstatus = status_of(afs, mmnfl, newfno, fsno, errmes);

  if (lfnop != 0) {
    char& oldstatus = status_of(afs, mmnfl, lfnop, fsno, errmes);
    // The new type also decides how the old file is closed, so a unit has to keep to one
    // direction, reading or writing.
    if (tp == 'w' && lffop == 'h') {
      clnwhf(unit, "keep", errmes);
    } else {
      clseq(unit, "keep", errmes);
    }
    oldstatus = 'k';
    // Until the new file is open, the record says that the unit holds none.
    lfnop = 0;
  }

  const std::string_view status = tp == 'r' ? "OLD" : "WRO";
  bool openok = false;
  if (fm == 'h') {
    opflpn(unit, newfil, status, "HEADER", openok, errmes);
  } else {
    if (recl != 0) model_stops::stop(updated_data_files_routine, errmes, "E-Expect RECL=0", termination::prog_err_id);
    std::int32_t acrecl = 0;
    opsfpn(unit, newfil, status, "formatted", recl, acrecl, openok, errmes);
    if (openok && acrecl != recl) {
      model_stops::stop(updated_data_files_routine, errmes, "E-ACREC differs from RECL", termination::prog_err_id);
    }
  }
  if (!openok) model_stops::stop(updated_data_files_routine, errmes, "E-New file not opened", termination::user_err_id);

  lfnop = newfno;
  newstatus = tp;
  // A file for writing is placed at its end, so that what is written next follows what it already
  // holds.
  if (tp == 'w') {
    bool endok = false;
    endseq(unit, fm == 'h' ? "header" : "formatted", endok, errmes);
    if (!endok)
      model_stops::stop(updated_data_files_routine, errmes, "E-Could not go to end of file", termination::user_err_id);
  }
}
