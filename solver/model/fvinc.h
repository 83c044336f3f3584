// Model tables of the condensed system and the element-name store, read by
// the homogeneity checks and the shock readers.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
// The element-name store lives in its own header.
#include "solver/model/fvinc3.h"

namespace fvinc1 {
// Rows and columns of the condensed left-hand-side matrix.
inline std::int32_t totrow = 0;
inline std::int32_t totcol = 0;
// Condensed variables: their number, type ("p" percentage change, "c"
// change) and number of components.
inline std::int32_t numcvc = 0;
inline rt::farray<char, 1> cvctp;
inline rt::farray<std::int32_t, 1> cvcncp;
// The run solves a simulation (and so names a Solution file).
inline bool pgdsim = false;
// Number of element names in use in fvinc3::stel.
inline std::int32_t tpstel = 0;
}  // namespace fvinc1

// ---- Condensed and backsolved variable tables, their argument-set pools ----
// Allocated once at start-up by the plain allocators below (sizes from the
// statement file's counts); nothing is resized or freed during the run.
// The type codes and names come from the table file; the component counts
// are filled by the closure, shock and solution routines.
namespace fvinc1 {
// Condensed variables (capacity mmncvc, in use numcvc; cvctp and cvcncp above).
inline std::int32_t mmncvc = 0;
inline rt::farray<std::int32_t, 1> cvcnin, excmp, endcmp, shcomp, oncomp, colbfc;
inline rt::farray<rt::ftext<15>, 1> cvcnam, ovname;
inline rt::farray<rt::ftext<12>, 1> cvclvn;
inline rt::farray<char, 1> cvcvpqtype;
// Backsolved variables (capacity mmnbvc, in use numbvc).
inline std::int32_t numbvc = 0, mmnbvc = 0;
inline rt::farray<std::int32_t, 1> bvcncp, bvcnin, sbcomp;
inline rt::farray<rt::ftext<15>, 1> bvcnam;
inline rt::farray<char, 1> bvctp, vclvc1;
inline rt::farray<rt::ftext<12>, 1> bvclvn;
// Argument-set numbers of all condensed (cvcstn) and backsolved (bvcstn)
// variables, one variable's list after the other in argument order.
inline std::int32_t dcvcsn = 0, dbvcsn = 0;
inline rt::farray<std::int32_t, 1> cvcstn, bvcstn;
// Capacity of the coefficients' argument-set pool nbngcom1::csstn.
inline std::int32_t dcsstn = 0;

// Plain allocators: the capacity is set first, then the arrays in the order
// listed; an array already allocated or memory exhausted stops (24200/5014)
// and the arrays made before it stay. Only alloccinfo raises its sizes to 1.
void alloccinfo(std::int32_t n1, std::int32_t n2, rt::text_ref errmes);  // nbngcom1 occurrence lists
void allcmv(std::int32_t n1, rt::text_ref errmes);                       // nbngcom1::csmvc
void allbvs(std::int32_t n1, rt::text_ref errmes);                       // bvcstn
void allcvs(std::int32_t n1, rt::text_ref errmes);                       // cvcstn
void allbvc(std::int32_t n1, rt::text_ref errmes);                       // backsolved-variable table
void allcvc(std::int32_t n1, rt::text_ref errmes);                       // condensed-variable table
void allvcs(std::int32_t n1, rt::text_ref errmes);                       // nbngcom1::vcstn
void alcsvr(std::int32_t n1, rt::text_ref errmes);                       // nbngcom1::csvrst
void allcss(std::int32_t n1, rt::text_ref errmes);                       // nbngcom1::csstn

// Frees the tables of this block and sets their counts and capacities to 0.
void reset_condensed_tables();
}  // namespace fvinc1
// ---- end of the condensed-variable block ----


// The simulation arrays (fvinc5) have a header of their own.
#include "solver/model/fvinc5.h"
