// Allocators of the equation table and its argument pool.
#include "solver/model/nbngcom1_equations.h"

#include "solver/lu/alloc_protocol.h"

namespace nbngcom1 {

void alleq(std::int32_t n1, rt::text_ref errmes) {
  // The translator's columns are made here too, so that the resize and the
  // new-entry defaults find the whole table.
  alloc_protocol::plain_allocate("ALLEQ ", n1, mmneq, errmes, eqnind, eqstnp, neq, rowbf, eqpgch, eqstat, eqlb, eqnam,
                                 eqnsubmat, eqign, eqsm, eqorig, eqendename_lno, eqendename_cno, eqendformula_lno,
                                 eqendformula_cno, eqhomotopycsno);
}

void alleqs(std::int32_t n1, rt::text_ref errmes) {
  alloc_protocol::plain_allocate("ALLEQS", n1, deqstn, errmes, eqstn);
}

void nbaleq(std::string_view action, std::int32_t desval, rt::text_ref errmes) {
  // The row columns (neq, rowbf, eqpgch) are remade with the rest, so that no
  // column is left shorter than the table.
  alloc_protocol::reallocating_resize("NBALEQ", action, desval, mmneq, errmes, eqnam, eqnind, eqstnp, eqign, eqstat,
                                      eqlb, eqsm, eqnsubmat, eqorig, eqendename_lno, eqendename_cno, eqendformula_lno,
                                      eqendformula_cno, eqhomotopycsno, neq, rowbf, eqpgch);
}

void nbaest(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes) {
  alloc_protocol::keeping_resize("NBAEST", action, desval, minval, mmestn, errmes, eqstn);
}

}  // namespace nbngcom1
