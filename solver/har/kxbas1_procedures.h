// The two records through which the Header Array calls describe a header to
// the model program, and the helpers on them.
//
// `tphabasicinfo` says what kind of header it is and how large;
// `tphasetandeltinfo` carries the coefficient name, the set and status of
// each argument (at most 15) and the element names. Both are plain values
// that callers declare and pass by reference; the element-name store `stel`
// is owned by the record.
//
//   kxbas1_variables::tphasetandeltinfo info;          // initial values
//   info.coeffdimknown = info.setinfoknown = true;
//   info.coeffdim = 1; info.csname = "VOM"; info.setnames(1) = "COM"; info.argstatus(1) = 'k';
//   rt::ftext<128> text;
//   kxbas1_procedures::workoutcoeffplusargsasstring(info, text, errmes);   // VOM(COM)
//
// Every failure stops the run through termination::error_stop (15300 for
// the internal checks, 24200 for a failed allocation of the store).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

namespace kxbas1_variables {

inline constexpr std::int32_t kMaxHaArgs = 15;

// What kind of header it is and how large.
struct tphabasicinfo {
  rt::ftext<40> header;
  // "1C", "2R", "2I", "RE", "RL" for a classic header; for a version-3 header
  // the data-type letter and "e" (set and element information) or "l".
  rt::ftext<2> datatype;
  rt::ftext<4> stmeth;  // "FULL" or "SPSE"
  std::int32_t numdims = 0;
  rt::farray<std::int64_t, 1> sizearrayi8{kMaxHaArgs};  // entries past the last dimension are 1
  std::int64_t totalarraysizei8 = 0;
  rt::ftext<1024> longname;
  std::int32_t stringlength = 0;
  std::int32_t haversioninteger = 0;
  bool knownumsetandelt = false;
  std::int32_t maxlenseteltname = 0;
  std::int64_t numseteltherei8 = 0;

  tphabasicinfo() { sizearrayi8.fill(1); }
};

// The coefficient name and the sets and elements of its arguments.
// Argument status letters: 'k' a set with known elements (names in `stel`
// from `argelad`), 'u' a set whose elements are not named, 'e' one element
// (its name in `stel` at `argelad`, its position in the set `argelno`).
struct tphasetandeltinfo {
  bool coeffdimknown = false;
  std::int32_t coeffdim = -1;
  rt::ftext<40> csname;
  bool setinfoknown = false;
  rt::farray<rt::ftext<40>, 1> setnames{kMaxHaArgs};
  rt::farray<char, 1> argstatus{kMaxHaArgs};
  rt::farray<std::int64_t, 1> argelad{kMaxHaArgs};
  std::int32_t numsetargwitheltshere = -1;
  rt::farray<std::int64_t, 1> argelno{kMaxHaArgs};
  std::int32_t numargwhichareelements = -1;
  rt::farray<rt::ftext<40>, 1> argeltnames{kMaxHaArgs};
  // The element-name store: `numstringsinstel` names of `lenstringsinstel`
  // characters one after the other; empty optional when there is none.
  std::optional<std::string> stel;
  std::int64_t totalsizestel = 0;
  std::int64_t numstringsinstel = -1;
  std::int32_t lenstringsinstel = -1;
  rt::ftext<128> coeffplusargsasstring;

  tphasetandeltinfo() { argstatus.fill(' '); }
};

}  // namespace kxbas1_variables

namespace kxbas1_procedures {

// Sets every field to its initial value. The element-name store is kept;
// `totalsizestel` becomes its current length.
void inithasetandeltinfo(kxbas1_variables::tphasetandeltinfo& thishasetandeltinfo, rt::text_ref errmes);

// Copies every field but the store. With `copystel` the new record's store
// is replaced by a copy of the first `totalsizestel` characters of the old
// one (none when the old record has none); without, the new record keeps its
// store and `totalsizestel` is its length.
void copyhasetandeltinfo(const kxbas1_variables::tphasetandeltinfo& oldhasetandeltinfo, bool copystel,
                         kxbas1_variables::tphasetandeltinfo& newhasetandeltinfo, rt::text_ref errmes);

// Whether a used dimension or the total exceeds the largest 4-byte integer.
bool hasizebiggerthani4(const kxbas1_variables::tphabasicinfo& thishabasicinfo, rt::text_ref errmes);
// Whether the element-name store holds more than that many characters.
bool haeltsizebiggerthani4(const kxbas1_variables::tphasetandeltinfo& thishasetandeltinfo, rt::text_ref errmes);

// The coefficient text, e.g. VOM(COM,"usa":REG,IND), cut to the length of
// `coeffplusargsasstring`; blank when the arguments are not known.
void workoutcoeffplusargsasstring(const kxbas1_variables::tphasetandeltinfo& thishasetandeltinfo,
                                  rt::text_ref coeffplusargsasstring, rt::text_ref errmes);

// Diagnostic listings (terminal and log).
void dumphaseteltinfo(std::string_view startmessage, const kxbas1_variables::tphasetandeltinfo& thishasetandeltinfo,
                      rt::text_ref errmes);
void dumphaseteltinfostel(std::int64_t numstrings, std::int32_t lenstrings, std::string_view stel,
                          rt::text_ref errmes);

// The Header Array flag of the unit table: see solver/runctl/kxunit.h
// (setkxishafile, getkxishafile).

}  // namespace kxbas1_procedures

// Converts the two records to the older argument lists with 4-byte integers
// and fixed arrays of `mmargold` argument slots and `mmel` element names.
// Sizes past the 4-byte range, a position that does not fit 4 bytes, or more
// names than `mmel` stop the run. `dname2` names the capacity (not used).
void convhaseteltinfotooldbits(const kxbas1_variables::tphabasicinfo& thishabasicinfo,
                               const kxbas1_variables::tphasetandeltinfo& thishasetandeltinfo, std::int32_t mmargold,
                               bool& acdmkn, std::int32_t& acdim, rt::text_ref csname, bool& stknow,
                               rt::text_array_view rdstnm, rt::farray_view<std::int32_t, 1> stno,
                               rt::text_array_view rdelst, rt::farray_view<std::int32_t, 1> elno,
                               rt::farray_view<std::int32_t, 1> rdelad, bool convertstel, std::int32_t mmel,
                               std::string_view dname2, rt::text_array_view stel, rt::text_array_view argeltnamearray,
                               rt::text_ref errmes);
