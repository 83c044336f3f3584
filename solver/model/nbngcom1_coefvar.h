// The variable and coefficient tables of the model: one entry per variable
// number and per coefficient number, their allocators, the position of one
// element in a variable's or coefficient's array, and the start of each
// variable in the simulation-results array.
//
//   nbngcom1::allvc(numvc_read, errmes);       // start-up, with the file's count
//   nbngcom1::allcs(numcs_read, errmes);
//   nbngcom1::setupvcwkst(errmes);             // once the set sizes are known
//
// Every column of a table has the table's capacity as extent (`vcnind` and
// `vcwkst` one more); resizing a table brings every column it has to the new
// capacity.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace nbngcom1 {

// Argument slots of a variable or coefficient.
inline constexpr std::int32_t maxargs = 7;

// ---- Variable table (capacity mmnvc, count numvc) ----
inline std::int32_t numvc = 0, mmnvc = 0;
// Made by nbngalvc.
inline rt::farray<rt::ftext<15>, 1> vcnam;
inline rt::farray<std::int32_t, 1> vcnind;  // mmnvc+1 entries
inline rt::farray<char, 1> vctp;            // "p" percentage change, "c" change
inline rt::farray<std::int32_t, 1> vcstnp;  // first argument set in vcstn
inline rt::farray<char, 1> vcstat;          // "c", "b", "o", "s"
inline rt::farray<rt::ftext<80>, 1> vclb;
inline rt::farray<std::int32_t, 1> ncsmvc;  // coefficients listed in csmvc
inline rt::farray<std::int32_t, 1> vclev;   // >0 CSNO of levels, <0 value in vclevc
inline rt::farray<rt::ftext<16>, 1> vclevc;
inline rt::farray<char, 1> vcvpqtype;
inline rt::farray<char, 1> vchasios;
// Made by allvc.
inline rt::farray<std::int32_t, 1> ncp;     // number of components
inline rt::farray<std::int32_t, 1> vcwkst;  // start in the results array, mmnvc+1 entries
inline rt::farray<std::int32_t, 1> colbf;   // left-hand-side columns before the variable
inline rt::farray<std::int32_t, 2> vcdim;   // (v, argument) extents
inline rt::farray<std::int64_t, 2> vcmult;  // (v, argument) position steps
inline rt::farray<char, 1> vcpgch;          // "y" has condensed-system columns
inline rt::farray<char, 1> smnd;
inline rt::farray<std::int32_t, 1> vcbseq;  // equation the variable is backsolved from
// Kept for the translator's routines; made by allvc too, so that a new
// entry's defaults always have a place (see nbalvc).
inline rt::farray<std::int32_t, 1> vclsbn, vcbsor;
inline rt::farray<bool, 1> vcsm;

// Argument-set pool of the variables (allocated with the occurrence lists).
inline rt::farray<std::int32_t, 1> vcstn;

// ---- Coefficient table (capacity mmncs, count numcs) ----
inline std::int32_t numcs = 0, mmncs = 0;
// Made by nbngalcs (kept on a resize).
inline rt::farray<rt::ftext<12>, 1> csnam;
inline rt::farray<std::int32_t, 1> csnind, csstnp, cschlen;
inline rt::farray<rt::ftext<80>, 1> cslb;
inline rt::farray<char, 1> cstp;    // "r", "i", "s"
inline rt::farray<char, 1> csiufm;  // "y" has updated values
inline rt::farray<std::int32_t, 1> csmpdm, csmpcd;
inline rt::farray<rt::ftext<2>, 1> csmptp;
inline rt::farray<char, 1> cspostsim;
inline rt::farray<char, 1> csas;  // "a" all, "s" some, "n" no values assigned
inline rt::farray<std::int32_t, 1> csvrp, csdif;
inline rt::farray<bool, 1> csow;
inline rt::farray<char, 1> csvpqtype;

// The typed value store: one record per coefficient, each one vector,
// unallocated until the coefficient's values are made.
struct fvsinglevectarget {
  rt::farray<float, 1> vec;
};
struct fvdoublevectarget {
  rt::farray<double, 1> vec;
};
struct fvintvectarget {
  rt::farray<std::int32_t, 1> vec;
};
struct fvcharvectarget {
  rt::farray<char, 1> vec;
};

// Made by allcs.
inline rt::farray<std::int32_t, 1> cschwkst;  // start in the character-coefficient store
inline rt::farray<std::int32_t, 2> csdim;     // (c, argument) extents
inline rt::farray<std::int64_t, 1> dwkpos;    // position on the Data Work file
inline rt::farray<std::int64_t, 2> csmult;    // (c, argument) position steps
inline rt::farray<char, 1> cssmch, cscalc, csnud, csrangecheckedthisstep;
inline rt::farray<fvsinglevectarget, 1> fvsinglevectargetarr;
inline rt::farray<fvdoublevectarget, 1> fvdoublevectargetarr;
inline rt::farray<fvintvectarget, 1> fvintvectargetarr;
inline rt::farray<fvcharvectarget, 1> fvcharvectargetarr;
inline rt::farray<bool, 1> csisallocated;
inline rt::farray<std::int64_t, 1> cssize;  // -1 while unknown
inline rt::farray<fvsinglevectarget, 1> fvucsinglevectargetarr;
inline rt::farray<fvdoublevectarget, 1> fvucdoublevectargetarr;
inline rt::farray<bool, 1> csucisallocated;
// Kept for the translator's routines; made by allcs too (see nbalcs).
inline rt::farray<std::int32_t, 1> cslsbn, cslmdn;
inline rt::farray<bool, 1> cssm;

// Argument-set pool of the coefficients (allocated with the occurrence lists).
inline rt::farray<std::int32_t, 1> csstn;

// ---- Allocators ----
// Variable columns vcnam .. vchasios: "d" frees them first; any other code
// allocates. Contents are never kept; the other columns of the table follow
// the new capacity.
void nbngalvc(std::string_view action, std::int32_t desval, rt::text_ref errmes);
// nbngalvc("p", n1), then ncp .. vcbseq and the translator's columns.
void allvc(std::int32_t n1, rt::text_ref errmes);
// nbngalvc(action, desval), then vclsbn, vcbseq, vcbsor, vcsm likewise.
void nbalvc(std::string_view action, std::int32_t desval, rt::text_ref errmes);

// Coefficient columns csnam .. csvpqtype, keeping entries 1 to the old
// capacity on "d"; the columns of allcs follow the new capacity, their new
// entries marked as allcs marks them.
void nbngalcs(std::string_view action, std::int32_t desval, rt::text_ref errmes);
// nbngalcs("p", n1), then cschwkst .. csucisallocated and the translator's
// columns; every coefficient starts unallocated with size -1.
void allcs(std::int32_t n1, rt::text_ref errmes);
// nbngalcs, then the translator's columns at the new capacity; csow false
// for every entry.
void nbalcs(std::string_view action, std::int32_t desval, std::int32_t minval, rt::text_ref errmes);

// ---- Lookups ----
// Position of element argarray(1..nind) in the variable's value array
// (first argument fastest; a scalar is 1). Arguments are trusted.
void vcarrpos(std::int32_t thisvcno, const rt::farray_view<std::int32_t, 1>& argarray, std::int64_t& arrposition,
              rt::text_ref errmes);
void csarrpos(std::int32_t thiscsno, const rt::farray_view<std::int32_t, 1>& argarray, std::int64_t& arrposition,
              rt::text_ref errmes);
// Start of every backsolved or condensed variable in the results array;
// vcwkst(numvc+1) is one past the end. A total beyond the 4-byte range stops.
void setupvcwkst(rt::text_ref errmes);

void reset_coefvar();

}  // namespace nbngcom1
