// Plain one- and two-dimensional dynamic arrays of the basic element types,
// string vectors and integer tables held in matrix records, and the fill of a
// range of a character array.
//
// Each kind has a fixed index convention (N, R, C are the counts passed):
//   AllocLongIntVec        N+1 elements, indices 1..N used     (N <= 0: empty)
//   Alloc{Integer,Single,Double,KXReal,Bool,Char,PStr}Vec
//                          N+1 elements, indices 0..N          (N < 0: empty)
//   AllocLongIntArr        rows 1..R of columns 1..C, row 0 empty (R <= 0: no rows)
//   Alloc{KXReal,Bool}Arr  rows 0..R of columns 0..C          (R or C < 0: no rows)
// Every allocation releases first, so old contents never survive it; every
// new element is zero, false, the character 0 or the empty string.
#pragma once

#include <cstdint>
#include <string>

#include "gui/data/kxdyndim.h"

namespace kxdynstrucs {

using kxdyndim::TKXDim1;
using kxdyndim::TKXDim2;
using kxdyndim::TKXMatBase;

bool FreeLongIntVec(TKXDim1<std::int32_t>& v, std::int64_t n, std::string& emes);
bool AllocLongIntVec(TKXDim1<std::int32_t>& v, std::int64_t n, std::string& emes);
bool FreeIntegerVec(TKXDim1<std::int32_t>& v, std::int64_t n, std::string& emes);
bool AllocIntegerVec(TKXDim1<std::int32_t>& v, std::int64_t n, std::string& emes);
bool FreeSingleVec(TKXDim1<float>& v, std::int64_t n, std::string& emes);
bool AllocSingleVec(TKXDim1<float>& v, std::int64_t n, std::string& emes);
bool FreeDoubleVec(TKXDim1<double>& v, std::int64_t n, std::string& emes);
bool AllocDoubleVec(TKXDim1<double>& v, std::int64_t n, std::string& emes);
bool FreeKXRealVec(TKXDim1<double>& v, std::int64_t n, std::string& emes);
bool AllocKXRealVec(TKXDim1<double>& v, std::int64_t n, std::string& emes);
bool FreeBoolVec(TKXDim1<bool>& v, std::int64_t n, std::string& emes);
bool AllocBoolVec(TKXDim1<bool>& v, std::int64_t n, std::string& emes);
bool FreeCharVec(TKXDim1<char16_t>& v, std::int64_t n, std::string& emes);
bool AllocCharVec(TKXDim1<char16_t>& v, std::int64_t n, std::string& emes);
bool FreePStrVec(TKXDim1<std::string>& v, std::int64_t n, std::string& emes);
bool AllocPStrVec(TKXDim1<std::string>& v, std::int64_t n, std::string& emes);

bool FreeLongIntArr(TKXDim2<std::int32_t>& a, std::int64_t r, std::int64_t c, std::string& emes);
bool AllocLongIntArr(TKXDim2<std::int32_t>& a, std::int64_t r, std::int64_t c, std::string& emes);
bool FreeKXRealArr(TKXDim2<double>& a, std::int64_t r, std::int64_t c, std::string& emes);
bool AllocKXRealArr(TKXDim2<double>& a, std::int64_t r, std::int64_t c, std::string& emes);
bool FreeBoolArr(TKXDim2<bool>& a, std::int64_t r, std::int64_t c, std::string& emes);
bool AllocBoolArr(TKXDim2<bool>& a, std::int64_t r, std::int64_t c, std::string& emes);

// An independent copy of a string vector; max_len is the longest of the
// strings at 0..n (at least 1). Indices beyond the vector are not read.
bool DupePStrVec(const TKXDim1<std::string>& src, TKXDim1<std::string>& dest, std::int64_t& max_len,
                 std::int64_t n, std::string& emes);

// A string vector held in a matrix record: lengths (1,1,1,1,1,1,N), strings at
// indices 1..N along slot 7. An integer table: lengths (1,1,1,1,1,R,C).
bool FreePStrVec(TKXMatBase<std::string>& m, std::int64_t n, std::string& emes);
bool AllocPStrVec(TKXMatBase<std::string>& m, std::int64_t n, std::string& emes);
bool AddToPStrVec(TKXMatBase<std::string>& m, const std::string& s, std::int64_t n, std::string& emes);
bool DupePStrVec(const TKXMatBase<std::string>& src, TKXMatBase<std::string>& dest, std::int64_t& max_len,
                 std::int64_t n, std::string& emes);
bool FreeLongIntArr(TKXMatBase<std::int32_t>& m, std::int64_t r, std::int64_t c, std::string& emes);
bool AllocLongIntArr(TKXMatBase<std::int32_t>& m, std::int64_t r, std::int64_t c, std::string& emes);
bool DupeLongIntArr(const TKXMatBase<std::int32_t>& src, TKXMatBase<std::int32_t>& dest, std::int64_t r,
                    std::int64_t c, std::string& emes);
bool ReDimLongIntArr(TKXMatBase<std::int32_t>& m, std::int64_t old_r, std::int64_t old_c, std::int64_t new_r,
                     std::int64_t new_c, std::string& emes);

// Sets a[start..end] of a character array with highest index `high` to
// `value` after the range is clamped (a negative start is 0, a negative count
// runs to the end, a count of 0 sets one element); returns end - start, -1 when
// nothing is set.
std::int64_t FillCharArrayRange(char16_t* a, std::int64_t high, char16_t value, std::int64_t start,
                                std::int64_t count);

}  // namespace kxdynstrucs
