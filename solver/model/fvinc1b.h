// The operator, constant and value arrays of statement execution. They are
// made once at start-up from the statement file's maxima (when the table
// file asks for them or the program interprets the statements); the value
// arrays have `dmmtog` as their first extent, which a later pass may shrink
// to the largest simulation set and re-make them with.
#pragma once

#include <cstdint>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace fvinc1b {

inline constexpr std::int32_t kStartDmmtog = 50;
inline std::int32_t dmmtog = kStartDmmtog;

inline std::int32_t mmfvop = 0, mmfvin = 0, mmfvrc = 0, mmfvic = 0;
inline rt::farray<rt::ftext<2>, 1> fvop;
inline rt::farray<std::int32_t, 1> fvint;
inline rt::farray<float, 1> fvrc;
inline rt::farray<std::int32_t, 1> fvic;

inline std::int32_t mmfvrs = 0, mmfvis = 0, mmfvlg = 0;
inline rt::farray<double, 2> rs;          // dmmtog x mmfvrs
inline rt::farray<std::int32_t, 2> is;    // dmmtog x mmfvis
// Logicals are held as 4-byte integers (non-zero true), as on file.
inline rt::farray<std::int32_t, 2> lg;    // dmmtog x mmfvlg
inline rt::farray<double, 2> rcompare;    // dmmtog x 2
inline rt::farray<std::int32_t, 2> icompare;
inline rt::farray<std::int32_t, 2> lcompare;

// The kind ("rd", "wr", ...) of the data statement being carried out, and
// whether updated values are being written (a plain write refuses to run
// while it is on).
inline rt::ftext<2> actp;
inline bool updmod = false;

// Plain allocators: the capacities first, then the arrays in order.
void alloir(std::int32_t n1, std::int32_t n2, std::int32_t n3, std::int32_t n4, rt::text_ref errmes);
void allril(std::int32_t n1, std::int32_t n2, std::int32_t n3, rt::text_ref errmes);
// Frees the six value arrays (24300 at the first one not allocated).
void deallril(rt::text_ref errmes);

// Scratch of the widening of new-entry submatrices: the equation's number
// of ALL indices, the sizes of their sets and the sizes of the variable's
// argument sets (1 beyond the last index or argument).
inline std::int32_t neqall = 0;
inline std::int32_t allmax[7] = {1, 1, 1, 1, 1, 1, 1};
inline std::int32_t vcssz[7] = {1, 1, 1, 1, 1, 1, 1};

inline void reset_state() {
  dmmtog = kStartDmmtog;
  mmfvop = mmfvin = mmfvrc = mmfvic = mmfvrs = mmfvis = mmfvlg = 0;
  fvop.deallocate();
  fvint.deallocate();
  fvrc.deallocate();
  fvic.deallocate();
  rs.deallocate();
  is.deallocate();
  lg.deallocate();
  rcompare.deallocate();
  icompare.deallocate();
  lcompare.deallocate();
  actp = "";
  updmod = false;
}

}  // namespace fvinc1b
