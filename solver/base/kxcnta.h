// Component numbers and array positions, and the text that names one
// component of a variable.
//
// Every variable and coefficient is an array over its argument sets, first
// argument fastest: component number = 1 + (arg1 - 1) + (arg2 - 1) * size1 +
// (arg3 - 1) * size1 * size2 + ... The same rule with the extents of an array
// gives the position of an element in flat column-major storage.
//
//   kxcnta(12, 2, 7, setsz, arg, errmes);        // sizes 3, 4: arg = 3, 4
//   kxcta2(vcno, 5, ..., ",", false, text, lchar, errmes);   // "sales(food,EU)"
//
// kxcnta, kxarrposi4/i8, kxcbpbase and the argument-text routines run once per
// element inside loops over whole arrays: they push nothing on the call-info
// stack. Nothing here checks products of sizes for overflow; no caller
// passes arrays that large.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// The `narg` argument numbers of component `cmpno` into arg(1..narg), from
// the sizes setsz(1..narg); `dim` is the extent of both arrays. More than 7
// arguments, a component past the last or below 1 stop the run (15300).
// With narg 0 or less `arg` is left as it was.
void kxcnta(std::int32_t cmpno, std::int32_t narg, std::int32_t dim, rt::farray_view<std::int32_t, 1> setsz,
            rt::farray_view<std::int32_t, 1> arg, rt::text_ref errmes);

// The position of the element with the indices argarray(1..acdim) in an
// array of extents dimarray(1..acdim); 1 when acdim is 0 or less. Nothing is
// checked; `sizearrays` only sizes the two arrays.
void kxarrposi4(std::int32_t acdim, std::int32_t sizearrays, rt::farray_view<std::int32_t, 1> argarray,
                rt::farray_view<std::int32_t, 1> dimarray, std::int32_t& arrposition, rt::text_ref errmes);
void kxarrposi8(std::int32_t acdim, std::int32_t sizearrays, rt::farray_view<std::int64_t, 1> argarray,
                rt::farray_view<std::int64_t, 1> dimarray, std::int64_t& arrposition, rt::text_ref errmes);

// The multipliers of the extents dimarray(1..15): 1 for the first dimension,
// then the running products; entries past acdim are 1.
void kxcmultarr(std::int32_t acdim, rt::farray_view<std::int64_t, 1> dimarray,
                rt::farray_view<std::int64_t, 1> multarray, rt::text_ref errmes);

// One level of a loop nest's base offset: bigposbase(thisdim) =
// (aposarray(thisdim) - 1) * multarray(thisdim) + bigposbase(thisdim + 1),
// for thisdim <= acdim. The caller zeroes the 16 entries of `bigposbase`,
// loops from the outermost dimension inwards and calls this when a level's
// index changes; bigposbase(1) + 1 is then the current element's position.
void kxcbpbase(std::int32_t thisdim, std::int32_t acdim, rt::farray_view<std::int64_t, 1> aposarray,
               rt::farray_view<std::int64_t, 1> multarray, rt::farray_view<std::int64_t, 1> bigposbase,
               rt::text_ref errmes);

// The argument text of one component into the first `lchar` characters of
// `chr`: "1" without arguments, the element name (or number) alone for one
// argument, "(e1<sep>e2...)" for more. A set whose status letter is "k"
// gives the name at stel(elad(set) + arg - 1), trimmed (a blank name is one
// blank), between double quotes with `addquo`; any other set gives the
// argument number. `sep` is written whole, trailing blanks included. Too
// short a `chr` stops the run (15500).
void kxatc2(std::int32_t narg, std::int32_t darg, rt::farray_view<std::int32_t, 1> arg,
            rt::farray_view<std::int32_t, 1> argset, std::int32_t mmnst, rt::farray_view<char, 1> stelst,
            rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel, rt::text_array_view stel, std::string_view sep,
            bool addquo, rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes);

// kxatc2 for the text readers and writers: without `usesetandeltinfo` every
// argument is its position; a set with status "e" takes its name from
// argeltnamarray (the k-th such argument the k-th entry; without
// `useargeltnam` such a set stops the run); entries of `stel` are
// `lenstringsinstel` long (at most 40).
void kxatc3i4(std::int32_t narg, rt::farray_view<std::int32_t, 1> argposi4, bool usesetandeltinfo,
              rt::farray_view<std::int32_t, 1> argset, std::int32_t mmnst, rt::farray_view<char, 1> stelst,
              rt::farray_view<std::int32_t, 1> eladi4, std::int32_t mmeli4, std::int32_t lenstringsinstel,
              rt::text_array_view stel, std::string_view sep, bool addquo, bool useargeltnam,
              rt::text_array_view argeltnamarray, rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes);
void kxatc3i8(std::int32_t narg, rt::farray_view<std::int64_t, 1> argposi8, bool usesetandeltinfo,
              rt::farray_view<std::int32_t, 1> argset, std::int32_t mmnst, rt::farray_view<char, 1> stelst,
              rt::farray_view<std::int64_t, 1> eladi8, std::int64_t mmeli8, std::int32_t lenstringsinstel,
              rt::text_array_view stel, std::string_view sep, bool addquo, bool useargeltnam,
              rt::text_array_view argeltnamarray, rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes);

// name(e1,e2,..) of component `cmpno` of variable `vcno`, from the variable
// tables (vcnam, vcnind, vcstn laid end to end in variable order) and the
// set tables (stelst, ssz, elad = stadd) with the element-name store. The
// result has at most 122 characters; a `chr` too short for it stops the run
// (15500).
void kxcta2(std::int32_t vcno, std::int32_t cmpno, std::int32_t mmnvc, std::int32_t numvc, rt::text_array_view vcnam,
            rt::farray_view<std::int32_t, 1> vcnind, std::int32_t dvcstn, rt::farray_view<std::int32_t, 1> vcstn,
            std::int32_t mmnst, rt::farray_view<char, 1> stelst, rt::farray_view<std::int32_t, 1> ssz,
            rt::farray_view<std::int32_t, 1> elad, std::int32_t mmel, rt::text_array_view stel, std::string_view sep,
            bool addquo, rt::text_ref chr, std::int32_t& lchar, rt::text_ref errmes);

// One value of whichever array is in use (exactly one of the three flags),
// by the argument positions argposarray(1..sizearrays) in the extents
// dimarray (get1vria), or by its flat position (get1vriap). The other two
// values are 0. A position outside the array stops the run (15300).
void get1vria(bool usesinglearray, std::int32_t sizesinglearray, rt::farray_view<float, 1> singlearray,
              bool usedoublearray, std::int32_t sizedoublearray, rt::farray_view<double, 1> doublearray,
              bool useintarray, std::int32_t sizeintarray, rt::farray_view<std::int32_t, 1> intarray,
              std::int32_t sizearrays, rt::farray_view<std::int32_t, 1> dimarray,
              rt::farray_view<std::int32_t, 1> argposarray, float& singlevalue, double& doublevalue,
              std::int32_t& intvalue, rt::text_ref errmes);
void get1vriap(bool usesinglearray, std::int64_t sizesinglearray, rt::farray_view<float, 1> singlearray,
               bool usedoublearray, std::int64_t sizedoublearray, rt::farray_view<double, 1> doublearray,
               bool useintarray, std::int64_t sizeintarray, rt::farray_view<std::int32_t, 1> intarray,
               std::int64_t sizearrays, rt::farray_view<std::int64_t, 1> dimarray, std::int64_t arrposition,
               float& singlevalue, double& doublevalue, std::int32_t& intvalue, rt::text_ref errmes);
