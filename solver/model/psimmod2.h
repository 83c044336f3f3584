// The character store of the post-simulation string coefficients, the
// addressing of one element of a string coefficient in either store, and
// the total of the memory held by coefficients.
//
// A coefficient's stretch begins at nbngcom1::cschwkst and holds its
// elements one after another, the first argument varying fastest, each
// nbngcom1::cschlen characters, blank-padded. Coefficients whose
// post-simulation flag is "y" live in chcsmemps, all others in
// fvinc4::chcsmem.
//
//   std::array<std::int32_t, 7> args{2, 3};
//   psimmod2::put1vchcs(cs, args, n, text, 1, 4, errmes);
//   psimmod2::get1vchcs(cs, args, m, 1, out, outend, errmes);
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace psimmod2 {

inline std::int64_t dimchcsmemps = 0;
inline std::int64_t tpchcsmemps = 0;
inline rt::farray<char, 1> chcsmemps;

// As fvinc4::allchcsmem, for the post-simulation store.
void allchcsmemps(std::string_view action, std::int64_t n1, rt::text_ref errmes);

// Lays the string coefficients out in coefficient order, each in the store
// of its post-simulation flag: cschwkst := top + 1, top += elements x
// cschlen. Sizes are worked in 8 bytes; a start that no longer fits the
// 4-byte start column stops (15500) instead of wrapping.
void lay_out_chcs(rt::text_ref errmes);

// Offset from the start of the coefficient's stretch of the element whose
// argument numbers (1-based) are the first csnind(csno) of argarray.
void getoffset1vchcs(std::int32_t csno, const std::array<std::int32_t, 7>& argarray, std::int64_t& thisoffset,
                     rt::text_ref errmes);

// Stores inputarray(inputstartpos .. inputstartpos + inputstrlength - 1) as
// the element's value: cut to cschlen characters, blank-padded.
void put1vchcs(std::int32_t csno, const std::array<std::int32_t, 7>& argarray, std::int64_t diminputarray,
               rt::farray_view<char, 1> inputarray, std::int64_t inputstartpos, std::int64_t inputstrlength,
               rt::text_ref errmes);

// Copies the element's cschlen characters to outputarray from
// outputstartpos; outputendpos is the last position written.
void get1vchcs(std::int32_t csno, const std::array<std::int32_t, 7>& argarray, std::int64_t dimoutputarray,
               std::int64_t outputstartpos, rt::farray_view<char, 1> outputarray, std::int64_t& outputendpos,
               rt::text_ref errmes);

// Sets ngmemwf::coeffmemalloc and ngmemwf::updatedcoeffmemalloc (bytes).
void csucmemalloc(rt::text_ref errmes);

inline void reset_state() {
  dimchcsmemps = tpchcsmemps = 0;
  chcsmemps.deallocate();
}

}  // namespace psimmod2
