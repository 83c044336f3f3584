// Submatrices whose entries are simply one coefficient's values or one real
// constant: the Auxiliary Statement file describes them by a record instead
// of a generated routine, and the submatrix blocks hand them here one at a
// time, in the order of the file.
//
// For now ngcsm2 reads the rest of each submatrix's description, so that
// the file stays in step with the blocks, checks it, and keeps what it was
// given (the description and the coefficient's values) in
// ngcsm2_given::calls; it does not yet take the entries into the
// left-hand side. The equation-system layer completes it here.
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

inline void reset_state() { calls.clear(); }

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
