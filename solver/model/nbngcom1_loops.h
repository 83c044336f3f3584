// The loop table (one record per loop begin and end statement), the stack of
// open loops, the submatrix list and the string work store, with the small
// lookups over them: the statement that opens the outermost loop around a
// statement, whether an index name is the index of an open loop, the
// submatrix of a variable in an equation, and the growth of the string store.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

namespace nbngcom1 {

// Loop begin and end statements, one record each, in statement order.
inline constexpr char lpigbegin = 'b';
inline constexpr char lpigend = 'e';
inline constexpr std::int32_t lenloopname = 32;
struct tploopig {
  std::int32_t igno = 0;
  char beginendtype = ' ';
  std::int32_t indexnumber = 0;
  std::int32_t setnumber = 0;
  std::int32_t matchingigno = 0;
  std::int32_t loopvalue = 0;
  rt::ftext<lenloopname> loopname;
  std::int32_t looplevel = 0;
  std::int32_t switch_axsun = 0;  // unit of the statements that follow the record
  bool echostatus = false;
};
inline constexpr std::int32_t mmloopigarray = 600;
inline constexpr std::int32_t mmloopigstack = 500;
inline std::int32_t numloopig = 0;
inline rt::farray<tploopig, 1> loopigarray{mmloopigarray};
// Open loops, outermost first; toploopigstack of them are open.
inline rt::farray<tploopig, 1> loopigstack{mmloopigstack};
inline std::int32_t toploopigstack = 0;

// Submatrices: the variable and equation of each, numsm of them in use.
struct tpsubmatinfo {
  std::int32_t vcno = 0;
  std::int32_t eqno = 0;
};
inline rt::farray<tpsubmatinfo, 1> sminfo;
inline std::int32_t numsm = 0;

// String work store: strings one after another, topfvstrwork characters in
// use of dimfvstrwork; each string's start and length by number.
inline rt::farray<char, 1> fvstrwork;
inline std::int32_t dimfvstrwork = 0, topfvstrwork = 0;
inline rt::farray<std::int32_t, 1> fvstrstartpos, fvstrlen;
inline std::int32_t mxfvstr = 0, mmfvstr = 0;

// The begin statement of the outermost loop that holds statement `igno`
// strictly inside it; `igno` itself when there is none.
std::int32_t enclosing_loop_start_igno(std::int32_t igno);

// Whether `thisindexname` (first 12 characters, any case) is the index of
// an open loop; the outermost such loop gives the numbers, else all -1.
// `innam` is the list of index names (1 to mmnin).
void indexisloopindex2(std::string_view thisindexname, std::int32_t mmnin, rt::text_array_view innam,
                       bool& isloopindex, std::int32_t& indexnumber, std::int32_t& setnumber,
                       std::int32_t& loopnumber, rt::text_ref errmes);
void indexisloopindex(std::string_view thisindexname, std::int32_t mmnin, rt::text_array_view innam,
                      bool& isloopindex, std::int32_t& indexnumber, std::int32_t& setnumber, rt::text_ref errmes);

// The number of the submatrix of variable `vcno` in equation `eqno`; none
// stops the run.
void findsmno(std::int32_t eqno, std::int32_t vcno, std::int32_t& smno, rt::text_ref errmes);

// Grows the string store to `newsize` characters keeping the used part.
void incsizefvstrwork(std::int32_t newsize, rt::text_ref errmes);

void reset_loops();

}  // namespace nbngcom1
