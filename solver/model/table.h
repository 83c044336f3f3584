// Module table: further model tables beside those of nbngcom1, and
// operations on both: the defaults of one new entry of the nbngcom1 tables
// (for objects added after the table file has been read), the module's own
// lists with their resizes, the resizes of further nbngcom1 lists, and the
// storage name of a coefficient, an update array or a variable.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace table {

// Omitted variables (variable numbers).
inline std::int32_t numomt = 0, mmnomt = 0;
inline rt::farray<std::int32_t, 1> omtvrn;

// The backsolve table: variable, type letter, equation.
inline std::int32_t numbst = 0, mmnbst = 0;
inline rt::farray<std::int32_t, 1> bstvrn, bsteqn;
inline rt::farray<char, 1> bsttp;

// Index names and what goes with them.
inline std::int32_t numin = 0, mmnin = 0;
inline rt::farray<rt::ftext<12>, 1> innam;
inline rt::farray<std::int32_t, 1> inmap, inlsbn, inblsbn, extin;
inline rt::farray<char, 1> indexinloop, inocsm;

// The zero-divide list.
inline std::int32_t numzd = 0, mmnzd = 0;
inline rt::farray<rt::ftext<2>, 1> zdtype;
inline rt::farray<rt::ftext<20>, 1> zdrc;
inline rt::farray<std::int32_t, 1> zdcsn;

// Storage names get the ending "DBL" (values held in double precision).
inline bool doubleprechere = false;

// Defaults of entry n of the set, update, variable, coefficient, equation,
// formula, read and statement tables. They neither count the entry nor grow
// the table: the caller has made room and keeps the count.
void nbnewst(std::int32_t n);
void nbnewvc(std::int32_t n);
void nbnewcs(std::int32_t n);
void nbnewrd(std::int32_t n);
void nbnewud(std::int32_t n);
void nbneweq(std::int32_t n);
void nbnewfm(std::int32_t n);
void nbnewig(std::int32_t n);

// Keeping resizes ("p", "d", "dnc").
void nbaomt(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbabst(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbanin(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbacsf(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbasmv(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbavrs(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbacst(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
// Reallocating resize of the variables' argument-set pool (contents lost).
void nbavst(std::string_view action, std::int32_t desval, rt::text_ref errmes);
// Reallocating resize of the zero-divide list.
void nbalzd(std::string_view action, std::int32_t desval, rt::text_ref errmes);

// Allocate ("p") or grow ("d", keeping) the occurrence information of the
// variables (vcoccinfo, vcoccsinfo) or the equations (eqoccinfo). Asking
// for no more room than there is changes nothing, whatever the code.
void nbalvcoccinfo(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);
void nbaleqoccinfo(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);

// The storage name of coefficient ("cs"), update array ("uc") or variable
// ("vc") csvcno: a letter and five digits (C00012), "DBL" after it when
// doubleprechere is set; lenoutputstring is 6 or 9.
void nbcdcuvn(std::string_view csvctp, std::int32_t csvcno, rt::text_ref outputstring, std::int32_t& lenoutputstring,
              rt::text_ref errmes);

inline void reset_state() {
  numomt = mmnomt = numbst = mmnbst = numin = mmnin = numzd = mmnzd = 0;
  for (auto* a : {&omtvrn, &bstvrn, &bsteqn, &inmap, &inlsbn, &inblsbn, &extin, &zdcsn}) a->deallocate();
  for (auto* a : {&bsttp, &indexinloop, &inocsm}) a->deallocate();
  innam.deallocate();
  zdtype.deallocate();
  zdrc.deallocate();
  doubleprechere = false;
}

}  // namespace table

// set intersections, system set names and set mappings
#include "solver/model/table_setops.h"
