// Allocators of the formula table.
#include "solver/model/nbngcom1_formulas.h"

#include "solver/lu/alloc_protocol.h"
#include "solver/model/table_growth.h"

namespace nbngcom1 {

void allfm(std::int32_t n1, rt::text_ref errmes) {
  // The translator's columns are made here too, so that the keeping resize
  // and the new-entry defaults find them; the four initial-formula columns
  // are left to the table-file reader, which makes them itself.
  alloc_protocol::plain_allocate("ALLFM ", n1, mmnfm, errmes, fmhasras, fmsizelhsmapinfo, fminit, fmlscn, fmtp,
                                 fmhasrandom, fmloopcontrolloopindex, fmloopcontrolchecktype, fmlscs, fmncsi, fmcsip,
                                 fmastp, fmlb, fmsm, fmloopcontrolloopigno);
}

void nbalfm(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  const std::int32_t old = mmnfm;
  // The CPU times, when the main program has made them, grow with the rest.
  const auto resize = [&](auto&... extra) {
    alloc_protocol::keeping_resize("NBALFM", action, desval, minval, mmnfm, errmes, fmlscs, fmlscn, fmncsi, fmcsip,
                                   fminit, fmastp, fmtp, fmlb, fmsm, fmhasras, fminitwrudv, fminitwrudvfileno,
                                   fminitwrudvheader, fminitwrudvlongname, fmsizelhsmapinfo, fmhasrandom,
                                   fmloopcontrolloopindex, fmloopcontrolchecktype, fmloopcontrolloopigno, extra...);
  };
  if (fmcputime.allocated()) {
    resize(fmcputime);
    table_growth::mark_new_entries(action, old, fmcputime, 0.0F);
  } else {
    resize();
  }
}

}  // namespace nbngcom1
