// Writers of whole arrays with their long name, coefficient name and the
// sets and elements of their dimensions.
//
// `put7r` and `put7re` write a 4-byte real array of up to seven dimensions;
// `putv3haess` writes an array of 4-byte reals, 8-byte reals, 4-byte
// integers or characters of up to fifteen dimensions, optionally through
// subset mappings, or instead copies the selected values into a caller's
// output array without writing anything.
//
//   std::int64_t dims[7] = {10, 4, 1, 1, 1, 1, 1}, start[7] = {2, 1, 1, 1, 1, 1, 1},
//                count[7] = {3, 4, 1, 1, 1, 1, 1};
//   putheaders::put7r(unit, "ABCD", values, dims, start, count, "Long name", false, errmes);
//
// The source array is the caller's, borrowed for the duration of the write.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"
#include "solver/har/kxbas1_procedures.h"

namespace putheaders {

// `dims`, `start` and `count` have 7 entries: the extents of the whole
// array, the first position and the number of values to write per dimension.
void put7r(std::int32_t unit, std::string_view header, std::span<float> array, std::span<const std::int64_t> dims,
           std::span<const std::int64_t> start, std::span<const std::int64_t> count, std::string_view lname,
           bool echo, rt::text_ref errmes);

// The set and element information of put7re.
struct put7re_setel {
  bool writse = false;              // write the set and element information
  bool acdmkn = false;              // accepted, not used
  std::int32_t acdim = 0;           // actual dimensions of the array
  std::string_view csname;          // coefficient name
  bool stknow = false;              // set information known; false: data and long name only
  std::int32_t ddset = 0;           // number of arguments
  rt::text_array_view stname{nullptr, 0, 0};  // set name per argument
  std::span<const char> stelst;     // status letter per argument ("k", "u", "e")
  std::span<const std::int32_t> elno;  // element number per argument
  std::span<const std::int32_t> elad;  // position in `stel` of each argument's first name
  std::int32_t mmel = 0;            // names in `stel`
  rt::text_array_view stel{nullptr, 0, 0};  // element names
};
void put7re(std::int32_t unit, std::string_view header, std::span<float> array, std::span<const std::int64_t> dims,
            std::span<const std::int64_t> start, std::span<const std::int64_t> count, const put7re_setel& se,
            std::string_view lname, bool echo, rt::text_ref errmes);

// The arguments of putv3haess. Lists of 15 entries per dimension;
// exactly one source and at most one copy target.
struct putv3haess_args {
  std::int32_t unit = 0;
  std::string_view header;
  // Copy targets: with one of them set nothing is written; the selected
  // values go to `outarray` from `outarraystartpos` on.
  bool copytooutarray = false;
  std::int64_t dimoutarray = 0;
  std::span<float> outarray;
  std::int64_t outarraystartpos = 1;
  bool copytooutarraydbl = false;
  std::int64_t dimoutarraydbl = 0;
  std::span<double> outarraydbl;
  std::int64_t outarraystartposdbl = 1;
  bool copytooutintarray = false;
  std::int64_t dimoutintarray = 0;
  std::span<std::int32_t> outintarray;
  std::int64_t outintarraystartpos = 1;
  std::string_view copystyle = "gaps";
  std::span<const std::int64_t> outarraydims;
  // The source.
  std::int32_t numdims = 0;
  std::span<const std::int64_t> dimarray;
  bool writefromsingle = false;
  std::int64_t sizesinglearray = 0;
  std::span<float> singlearr;
  bool writefromdouble = false;
  std::int64_t sizedoublearray = 0;
  std::span<double> doublearr;
  bool writefromint = false;
  std::int64_t sizeintarray = 0;
  std::span<std::int32_t> intarr;
  bool writefromchar = false;
  std::int64_t sizechararray = 0;  // characters of `chararr`
  std::int32_t lenstringsinmemory = 0;
  std::int32_t charstpos = 1;  // accepted, not used
  std::int32_t lenstringstowrite = 0;
  std::span<char> chararr;
  bool writeassingle = false;  // 8-byte reals go to file as 4-byte reals
  bool writeas2r = false;      // accepted, not used
  // Selection and subsets (see indexing_types::process_mapping).
  std::span<const std::int64_t> stposarray;
  std::span<const std::int64_t> hmtowritearray;
  std::span<const std::int32_t> nssmap;
  std::span<const std::int32_t> ssdecn;
  std::span<const std::int64_t> ssmp;
  std::span<const std::int64_t> ssmpst;
  std::span<const std::int64_t> ssios;
  // Set and element information, long name, echo.
  bool writse = false;
  const kxbas1_variables::tphasetandeltinfo* hsei = nullptr;
  std::string_view lname;
  bool report = false;
};
void putv3haess(const putv3haess_args& a, rt::text_ref errmes);

// The source type ('r', 'd', 'i', 'c') and the copy target type ('r', 'd',
// 'i', or ' ' to write to the file) of a putv3haess call.
void determine_in_out_types(const putv3haess_args& a, char& in_type, char& out_type);

}  // namespace putheaders
