// Reads and writes of whole arrays together with their set and element
// information: the calls through which the model program moves arrays
// between its flat memory vectors and headers.
//
// A read names the header and describes the caller's vector as an array of
// up to 15 dimensions (`dimarray`, column-major) with the first position
// and the count to fill per dimension and optional subset mappings; it
// returns the header's long name, its number of dimensions on file and the
// two description records.
//
//   getv3_args a{.readunit = unit, .header = "ABCD", .dimarray = dims,
//                .readintosingle = true, .sizesinglearray = n, .singlearr = v, .singlearrstpos = 1,
//                .stposarray = start, .hmtoreadarray = count};
//   getv3hace(a, lname, ndim, setel, basic, errmes);
//
// Writes hand the array to putheaders::putv3haess. The section to read or
// write must lie inside the caller's vector; otherwise the call is refused
// before anything moves.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"
#include "solver/har/kxbas1_procedures.h"
#include "solver/har/putheaders.h"

struct getv3_args {
  std::int32_t readunit = 0;
  std::string_view header;
  std::span<const std::int64_t> dimarray;  // 15 extents of the target array
  bool readintosingle = false;
  std::int64_t sizesinglearray = 0;
  std::span<float> singlearr;
  std::int64_t singlearrstpos = 1;
  bool readintodouble = false;
  std::int64_t sizedoublearray = 0;
  std::span<double> doublearr;
  std::int64_t doublearrstpos = 1;
  bool readintoint = false;
  std::int64_t sizeintarray = 0;
  std::span<std::int32_t> intarr;
  std::int64_t intarrstpos = 1;
  bool readintochar = false;
  std::int64_t sizechararray = 0;  // characters of `chararr`
  std::int64_t chararrstpos = 1;   // character position of element (1, 1, ...)
  std::int32_t lenstringsinmemory = 0;
  std::int32_t charstpos = 1;  // not used
  std::int32_t lenstringstoread = 0;
  std::span<char> chararr;
  bool dumpv3data = false;  // must be false
  std::int32_t dumpunit = 0;  // not used
  std::span<const std::int64_t> stposarray;    // 15 first positions to fill
  std::span<const std::int64_t> hmtoreadarray;  // 15 counts to fill
  std::span<const std::int32_t> nssmap;  // empty: no mapping
  std::span<const std::int32_t> ssdecn;
  std::span<const std::int64_t> ssmp;
  std::span<const std::int64_t> ssmpst;
  std::span<const std::int64_t> ssios;
  bool report = false;
  bool readse = false;  // not used: both records are always returned
};

// The core read. `lname` receives the long name and `numdimonfile` the
// number of dimensions on file.
void getv3hacessd(const getv3_args& a, rt::text_ref lname, std::int32_t& numdimonfile,
                  kxbas1_variables::tphasetandeltinfo& thishasetandeltinfo,
                  kxbas1_variables::tphabasicinfo& thishabasicinfo, rt::text_ref errmes);
// As getv3hacessd without the dump arguments.
void getv3hacess(const getv3_args& a, rt::text_ref lname, std::int32_t& numdimonfile,
                 kxbas1_variables::tphasetandeltinfo& thishasetandeltinfo,
                 kxbas1_variables::tphabasicinfo& thishabasicinfo, rt::text_ref errmes);
// As getv3hacess without subset mappings.
void getv3hace(const getv3_args& a, rt::text_ref lname, std::int32_t& numdimonfile,
               kxbas1_variables::tphasetandeltinfo& thishasetandeltinfo,
               kxbas1_variables::tphabasicinfo& thishabasicinfo, rt::text_ref errmes);

// Character read into `sizechararray` strings of `lenstringsinmemory` characters.
void getv3cvc(std::int32_t readunit, std::string_view header, std::span<const std::int64_t> dimarray,
              std::int64_t sizechararray, std::int64_t chararrstpos, std::int32_t lenstringsinmemory,
              std::int32_t charstpos, std::int32_t lenstringstoread, std::span<const std::int64_t> stposarray,
              std::span<const std::int64_t> hmtoreadarray, bool report, rt::text_ref lname, rt::text_ref errmes,
              std::span<char> chararr);
// 8-byte real read.
void getv3dvc(std::int32_t readunit, std::string_view header, std::span<const std::int64_t> dimarray,
              std::int64_t sizedoublearray, std::span<double> doublearr, std::int64_t doublearrstpos,
              std::span<const std::int64_t> stposarray, std::span<const std::int64_t> hmtoreadarray, bool report,
              rt::text_ref lname, rt::text_ref errmes);

// Makes the element-name store at least `maxlenseteltname` x
// `numseteltherei8` characters long (a longer one is kept as it is).
void allocstelv3(const kxbas1_variables::tphabasicinfo& thishabasicinfo,
                 kxbas1_variables::tphasetandeltinfo& thishasetandeltinfo, rt::text_ref errmes);

// The slice of a real header in which one dimension is fixed at `element`.
void gtrslc(std::int32_t unit, std::string_view header, std::string_view element, std::int32_t& slicedim,
            bool knowslicedim, std::span<float> array, std::int32_t dimarr, std::string_view dname, std::int32_t arrst,
            std::span<std::int32_t> nels, std::int32_t maxdim, rt::text_ref lname, bool report, bool& sliceok,
            bool& okbutnotroomtoread, rt::text_ref mes, rt::text_ref errmes);

// A whole header into one of three vectors of shape `expsizearray` (15
// entries); with `readse` also the older argument lists (15 slots, `mmel` names).
void grdivce(std::int32_t readunit, std::string_view header, bool readintosinglevector, std::int32_t dimsinglevector,
             std::span<float> singlevector, std::int32_t singlevectorstartpos, bool readintodoublevector,
             std::int32_t dimdoublevector, std::span<double> doublevector, std::int32_t doublevectorstartpos,
             bool readintointegervector, std::int32_t dimintegervector, std::span<std::int32_t> integervector,
             std::int32_t integervectorstartpos, std::span<const std::int32_t> expsizearray, bool report,
             rt::text_ref lname, kxbas1_variables::tphabasicinfo& thishabasicinfo,
             kxbas1_variables::tphasetandeltinfo& thishasetandeltinfo, bool readse, bool& acdmkn, std::int32_t& acdim,
             rt::text_ref csname, bool& stknow, rt::text_array_view rdstnm, rt::farray_view<std::int32_t, 1> stno,
             rt::text_array_view rdelst, rt::farray_view<std::int32_t, 1> elno,
             rt::farray_view<std::int32_t, 1> rdelad, std::int32_t mmel, std::string_view dname2,
             rt::text_array_view stel, rt::text_array_view argeltnamearray, rt::text_ref errmes);
// grdivce for the two real vectors, without set information.
void grdvc(std::int32_t readunit, std::string_view header, bool readintosinglevector, std::int32_t dimsinglevector,
           std::span<float> singlevector, std::int32_t singlevectorstartpos, bool readintodoublevector,
           std::int32_t dimdoublevector, std::span<double> doublevector, std::int32_t doublevectorstartpos,
           std::span<const std::int32_t> expsizearray, bool report, rt::text_ref lname, rt::text_ref errmes);

// Writes through putheaders::putv3haess; the copy fields of `a` are ignored
// (nothing is copied).
void putv3haessnc(const putheaders::putv3haess_args& a, rt::text_ref errmes);
// As putv3haessnc without subset mappings.
void putv3haenossnc(const putheaders::putv3haess_args& a, rt::text_ref errmes);
// An 8-byte real array without set and element information.
void putv3dv(std::int32_t outunit, std::string_view header, std::int32_t numdims,
             std::span<const std::int64_t> dimarray, std::int64_t sizedoublearray, std::span<double> doublearr,
             std::span<const std::int64_t> stposarray, std::span<const std::int64_t> hmtowritearray,
             std::string_view lname, bool report, rt::text_ref errmes);
