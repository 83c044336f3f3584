// Allocators of the statement table and its reference pool.
#include "solver/model/nbngcom1_statements.h"

#include "solver/lu/alloc_protocol.h"
#include "solver/model/table_growth.h"

namespace nbngcom1 {

void allig(std::int32_t n1, rt::text_ref errmes) {
  // The translator's columns are made here too, so that every later resize
  // and new-entry default finds the whole table.
  alloc_protocol::plain_allocate("ALLIG ", n1, mmnig, errmes, ncsrig, igtp, doig, igpostsim, iglno, igcno, igtbn,
                                 igdone, igsc, igec, igsyer, igsmer, igiskw, igendlno, igendcno, igslineqn, igelineqn);
  igdone.fill(false);
}

void allrig(std::int32_t n1, rt::text_ref errmes) {
  alloc_protocol::plain_allocate("ALLRIG", n1, dcsrig, errmes, csrig);
}

void nbalig(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  const std::int32_t old = mmnig;
  // doig and igdone grow with the rest: a statement added past the old
  // capacity must have a do flag and a done flag.
  alloc_protocol::keeping_resize("NBALIG", action, desval, minval, mmnig, errmes, igtp, iglno, igsc, igec, igpostsim,
                                 igtbn, igcno, ncsrig, igsyer, igsmer, igiskw, igendlno, igendcno, igslineqn, igelineqn,
                                 doig, igdone);
  table_growth::mark_new_entries(action, old, igdone, false);
}

void nbacrg(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  alloc_protocol::keeping_resize("NBACRG", action, desval, minval, dcsrig, errmes, csrig);
}

}  // namespace nbngcom1
