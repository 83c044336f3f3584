// Submatrices whose entries are simply one coefficient's values or one real
// constant: the Auxiliary Statement file describes them by a record instead
// of a generated routine, and the submatrix blocks hand them here one at a
// time, in the order of the file.
//
// ngcsm2 reads the rest of each submatrix's description (so that the file
// stays in step with the blocks even for a submatrix not needed), works out
// each entry's LHS row and column over the quantifiers of the record, and
// takes the entries as the row intake nganz2 does: triplets in ngmnz (the
// E2K file past its capacity) or, in the mode that forms the shock side at
// once, shocked entries into the right-hand sides. Tests may ask it to keep
// what it was given (ngcsm2_given::keep).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "solver/base/fixed_text.h"

namespace ngcsm2_given {

// One submatrix record of the Auxiliary Statement file (with the argument
// codes of the coefficient for kind "cf").
struct submatrix {
  char sign = ' ';             // "+" or "-"
  std::string type;            // "cf" coefficient values, "rc" real constant
  std::string constant;        // the constant as text (kind "rc")
  std::int32_t releqn = 0;
  std::int32_t neqall = 0, nxvall = 0, nall = 0;
  std::vector<std::int32_t> allsn;  // set of each ALL quantifier, outermost first
  std::int32_t vnum = 0;
  std::vector<std::int32_t> vipos;  // per variable argument: loop slot or minus a fixed element
  std::int32_t csno2 = 0, ceqno = 0, cvcno = 0;
  std::vector<std::int32_t> cipos;  // per coefficient argument (kind "cf")
};

// What one call that was to take a submatrix was given.
struct call {
  submatrix record;
  std::int32_t kstep = 0;
  bool echo1 = false;
  std::int32_t rbf = 0, cbf = 0, ewkun = 0;
  std::array<std::int32_t, 15> dimarray{};
  bool usesingle = false, usedouble = false, useint = false;
  std::vector<float> single;
  std::vector<double> dbl;
  std::vector<std::int32_t> ints;
  bool kzc = false, ndewk = false, svef = false, strhs = false, calcnewterr = false;
  std::int32_t delnewtvcno = 0;
};
inline std::vector<call> calls;
// Keep a copy of every call's description and values in `calls` (tests).
inline bool keep = false;

inline void reset_state() {
  calls.clear();
  keep = false;
}

}  // namespace ngcsm2_given

// Reads the submatrix record (and for "cf" the record of the coefficient's
// argument codes) from the Auxiliary Statement file on `axsun`. Without
// `doeq`, or with `needsm` "n", that is all. `dimarray` holds 15 extents of
// the coefficient's array; exactly one of the single, double and integer
// values is in use (sizes are element counts). `strhnz` counts entries
// written to unit `ewkun`.
void ngcsm2(bool doeq, std::int32_t axsun, std::int32_t kstep, char needsm, bool echo1, std::int32_t rbf,
            std::int32_t cbf, std::int32_t ewkun, std::span<const std::int32_t> dimarray, bool usesingle,
            std::int64_t sizesinglearray, std::span<const float> singlearr, bool usedouble,
            std::int64_t sizedoublearray, std::span<const double> doublearr, bool useint, std::int64_t sizeintarray,
            std::span<const std::int32_t> intarr, bool kzc, bool ndewk, bool svef, bool strhs, std::int32_t& strhnz,
            bool calcnewterr, std::int32_t delnewtvcno, rt::text_ref errmes);

// The position of element (i1, ..., in) in an array of extents (m1, ..., mn),
// first index fastest: i1 + m1*((i2-1) + m2*((i3-1) + ...)); 1 for n = 0.
// n outside 0 to 10 stops ("E-NOT YET IMPLEMENTED").
std::int32_t nbdfor(std::int32_t n, std::int32_t i1, std::int32_t m1, std::int32_t i2, std::int32_t m2,
                    std::int32_t i3, std::int32_t m3, std::int32_t i4, std::int32_t m4, std::int32_t i5,
                    std::int32_t m5, std::int32_t i6, std::int32_t m6, std::int32_t i7, std::int32_t m7,
                    std::int32_t i8, std::int32_t m8, std::int32_t i9, std::int32_t m9, std::int32_t i10,
                    std::int32_t m10, rt::text_ref errmes);
// The component number of a variable with `nind` arguments (nbdfor);
// `modvn` is not used.
void nbvccl(std::int32_t modvn, std::int32_t nind, std::int32_t i1, std::int32_t m1, std::int32_t i2,
            std::int32_t m2, std::int32_t i3, std::int32_t m3, std::int32_t i4, std::int32_t m4, std::int32_t i5,
            std::int32_t m5, std::int32_t i6, std::int32_t m6, std::int32_t i7, std::int32_t m7, std::int32_t i8,
            std::int32_t m8, std::int32_t i9, std::int32_t m9, std::int32_t i10, std::int32_t m10,
            std::int32_t& colnum, rt::text_ref errmes);
