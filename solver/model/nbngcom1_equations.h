// The equation table and the pool of the equations' argument sets: the sets
// of equation e are eqstn(eqstnp(e) .. eqstnp(e)+eqnind(e)-1).
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace nbngcom1 {

inline std::int32_t numeq = 0, mmneq = 0;
// Number of arguments, where they start in eqstn, rows of the equation, rows
// of the left-hand side before it, "y"/"n" has rows, status ("c" condensed),
// label, name, number of submatrices.
inline rt::farray<std::int32_t, 1> eqnind, eqstnp, neq, rowbf;
inline rt::farray<char, 1> eqpgch, eqstat;
inline rt::farray<rt::ftext<80>, 1> eqlb;
inline rt::farray<rt::ftext<20>, 1> eqnam;
inline rt::farray<std::int32_t, 1> eqnsubmat;
// Columns kept for the translator's own use; they grow with the table and
// get their defaults, nothing else fills them.
inline rt::farray<std::int32_t, 1> eqign, eqendename_lno, eqendename_cno, eqendformula_lno, eqendformula_cno,
    eqhomotopycsno;
inline rt::farray<bool, 1> eqsm;
inline rt::farray<rt::ftext<6>, 1> eqorig;

// The argument pool (neqstn entries on the statement file). Its two
// capacity names are one variable.
inline std::int32_t neqstn = 0;
inline std::int32_t deqstn = 0;
inline std::int32_t& mmestn = deqstn;
inline rt::farray<std::int32_t, 1> eqstn;

// The condensed equations (status "c"): their number, names in order, and
// one row of -1.0 per equation and condensed variable; the table-file reader
// makes them.
inline std::int32_t numceq = 0;
inline rt::farray<rt::ftext<20>, 1> ceqnam;
inline rt::farray<float, 2> ceqrinfo;

// Allocates every column at n1 entries.
void alleq(std::int32_t n1, rt::text_ref errmes);
// Allocates the argument pool at n1 entries.
void alleqs(std::int32_t n1, rt::text_ref errmes);
// Reallocating resize of every column: "d" frees them first, then all are
// made at desval; nothing is kept.
void nbaleq(std::string_view action, std::int32_t desval, rt::text_ref errmes);
// Keeping resize of the argument pool.
void nbaest(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);

inline void reset_equations() {
  numeq = mmneq = neqstn = deqstn = numceq = 0;
  for (auto* a : {&eqnind, &eqstnp, &neq, &rowbf, &eqnsubmat, &eqign, &eqendename_lno, &eqendename_cno,
                  &eqendformula_lno, &eqendformula_cno, &eqhomotopycsno, &eqstn})
    a->deallocate();
  eqpgch.deallocate();
  eqstat.deallocate();
  eqlb.deallocate();
  eqnam.deallocate();
  eqsm.deallocate();
  eqorig.deallocate();
  ceqnam.deallocate();
  ceqrinfo.deallocate();
}

}  // namespace nbngcom1
