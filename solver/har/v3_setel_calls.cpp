/*
 * Moves arrays between headers and the caller's flat vectors. The readers end in getv3hacessd,
 * which checks the request, fills the two description records, turns extents, starts and counts
 * into an indexer over the target vector, registers that target for the header's "DATA" object and
 * then starts the read. The readers around it rearrange arguments and pass them inward. gtrslc
 * instead finds an element name in the header's metadata, reads the whole header into scratch
 * storage and copies one slice out. The writers change a copy of the argument record and hand it
 * to putheaders::putv3haess.
 */
#include "solver/har/v3_setel_calls.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/har/classic_support.h"
#include "solver/har/create_header_methods.h"
#include "solver/har/header_echo.h"
#include "solver/har/har_files.h"
#include "solver/har/indexing_types.h"
#include "solver/har/kx_header_interface.h"
#include "solver/har/read_header_methods.h"

namespace {

// Counts the dimensions of the header. A character read puts one more axis in front of them, so
// the lists built for the indexer can reach 16 entries.
constexpr std::size_t kV3SetelCallsMaxDims = 15;

// Lets a caller pass fewer entries than there are dimensions: with `v` = {4, 5}, k = 1 gives 5 and
// k = 2 gives `dflt`. The calls here use 1, which is neutral as an extent, a start or a count.
std::int64_t entry(std::span<const std::int64_t> v, std::size_t k, std::int64_t dflt) {
  return k < v.size() ? v[k] : dflt;
}

// Ends with kError, the status for a request that does not suit the header or the vector; wrong
// combinations of switches are reported directly with kInternalError.
void v3_setel_calls_refuse(std::string_view rname, std::string_view header, std::string_view what) {
  termination::error_stop(rname, "E-Header \"" + std::string(rt::trim(header)) + "\": " + std::string(what),
                          termination::kError);
}

}  // namespace

// The long name, the dimension count and both records are filled before the section is checked, so
// they may already be set when the request is refused; the caller's vector is touched by the read
// alone, after all checks.
void getv3hacessd(const getv3_args& a, rt::text_ref lname, std::int32_t& numdimonfile,
                  kxbas1_variables::tphasetandeltinfo& thishasetandeltinfo,
                  kxbas1_variables::tphabasicinfo& thishabasicinfo, rt::text_ref errmes) {
  kx_callinfo::scope ci("GetV3HACESSD");
  constexpr std::string_view kR = "GetV3HACESSD";
  // Each bool adds 0 or 1, so the sum is 1 just when a single target type is chosen: none gives 0,
  // single and double together give 2.
  const int chosen = a.readintosingle + a.readintodouble + a.readintoint + a.readintochar;
  if (chosen != 1) {
    termination::error_stop(kR, "E-Problem with ReadInto logicals", termination::kInternalError);
    return;
  }
  // Reached with the switch set by direct callers only; getv3hacess clears it on the way in.
  if (a.dumpv3data) {
    termination::error_stop(kR, "E-Depracted call with dumpv3", termination::kInternalError);
    return;
  }
  // Tested before any information is asked for, so that the two queries below work on a header
  // known to be on the unit.
  if (!har_files::file_has_header(a.readunit, a.header)) {
    kx_output::kx_to_out_1('t', 0,
                           m_str::str_from_line_char("\\\\n There is no header \"" + std::string(rt::trim(a.header)) +
                                                     "\" on the file."));
    termination::error_stop(kR, "E-HEADER NOT FOUND", termination::kError);
    return;
  }
  // The list stays empty when no dimensions are delivered; the count is then 0 and the number of
  // dimensions used comes from `dimarray` alone.
  std::optional<std::vector<std::int32_t>> dims;
  kx_header_interface::get_header_info(a.readunit, a.header, std::nullopt, {.lname = lname, .dims = &dims});
  numdimonfile = dims ? static_cast<std::int32_t>(dims->size()) : 0;
  kx_header_interface::translate_header_info(a.readunit, a.header, std::nullopt, &thishabasicinfo,
                                             &thishasetandeltinfo);

  // The dimensions used: those on file, or more where the target has more.
  std::size_t r = static_cast<std::size_t>(numdimonfile);
  // Trailing extents of 1 add nothing, so the scan runs from the back to the last extent above 1.
  // For a header of two dimensions, {2, 3, 2, 1, ...} stops at k = 3 and gives r = 3, while {4, 1,
  // ...} stops at k = 1 and leaves r = 2.
  for (std::size_t k = std::min(a.dimarray.size(), kV3SetelCallsMaxDims); k > 0; --k) {
    if (a.dimarray[k - 1] > 1) {
      r = std::max(r, k);
      break;
    }
  }
  // The scan above starts at 15 at the latest, so it is the number of dimensions on file that can
  // exceed the limit.
  if (r > kV3SetelCallsMaxDims) v3_setel_calls_refuse(kR, a.header, "has more than 15 dimensions");

  // These four lists run in parallel, one entry per axis, and must be extended together.
  std::vector<std::int64_t> ext, start, count;
  std::vector<std::int32_t> nss;
  const bool chars = a.readintochar;
  // The characters of a string become the first and so fastest-moving axis: its extent is the
  // length in memory, its count the length to read. With 12 and 8, characters 9 to 12 of each
  // string are stepped over and keep what they held. This axis has to be pushed before the others
  // because the layout is column-major.
  if (chars) {
    ext.push_back(a.lenstringsinmemory);
    start.push_back(1);
    count.push_back(a.lenstringstoread);
    nss.push_back(0);
    // A count above the extent would carry the end of one string into the next.
    if (a.lenstringstoread > a.lenstringsinmemory)
      v3_setel_calls_refuse(kR, a.header, "strings to read longer than in memory");
  }
  // With fewer `nssmap` entries than dimensions the rest get 0, no mapping; an empty list
  // therefore maps nothing.
  for (std::size_t k = 0; k < r; ++k) {
    ext.push_back(entry(a.dimarray, k, 1));
    start.push_back(entry(a.stposarray, k, 1));
    count.push_back(entry(a.hmtoreadarray, k, 1));
    nss.push_back(k < a.nssmap.size() ? a.nssmap[k] : 0);
  }
  std::vector<indexing_types::mappings> maps;
  std::vector<std::int64_t> offset;
  // From here on `offset` takes the place of `start`: the check of the section and the indexer
  // both work with the mapped positions.
  indexing_types::process_mapping(static_cast<std::int32_t>(ext.size()), nss, a.ssdecn, a.ssmp, a.ssmpst, a.ssios,
                                  start, count, maps, offset);

  // One member of `target` is set, the one for the chosen type; `first` and `size` carry that
  // vector's start and stated length to the common check below.
  create_header_methods::data_arrays target;
  std::int64_t first = 1, size = 0;
  if (a.readintosingle) {
    size = a.sizesinglearray;
    first = a.singlearrstpos;
    // std::span::first is undefined when asked for more than the span holds, so the stated size is
    // compared beforehand. The sign is tested first, which keeps the cast to unsigned to
    // non-negative values. The view then ends at the stated size even if the vector is longer.
    if (size < 0 || static_cast<std::uint64_t>(size) > a.singlearr.size())
      v3_setel_calls_refuse(kR, a.header, "vector shorter than its size");
    target.rdat = a.singlearr.first(static_cast<std::size_t>(size));
  } else if (a.readintodouble) {
    size = a.sizedoublearray;
    first = a.doublearrstpos;
    if (size < 0 || static_cast<std::uint64_t>(size) > a.doublearr.size())
      v3_setel_calls_refuse(kR, a.header, "vector shorter than its size");
    target.ddat = a.doublearr.first(static_cast<std::size_t>(size));
  } else if (a.readintoint) {
    size = a.sizeintarray;
    first = a.intarrstpos;
    if (size < 0 || static_cast<std::uint64_t>(size) > a.intarr.size())
      v3_setel_calls_refuse(kR, a.header, "vector shorter than its size");
    target.idat = a.intarr.first(static_cast<std::size_t>(size));
  } else {
    size = a.sizechararray;
    first = a.chararrstpos;
    if (size < 0 || static_cast<std::uint64_t>(size) > a.chararr.size())
      v3_setel_calls_refuse(kR, a.header, "vector shorter than its size");
    // The vector is presented as `size` strings of one character, which is why the string length
    // had to become an axis of its own above.
    target.cdat = rt::text_array_view(a.chararr.data(), 1, size);
  }
  // An empty answer means that the section fits. A 2 x 3 section from position 1 needs 6 places,
  // so a stated size of 5 is refused here even if the vector itself holds 6.
  const std::string why = har_classic_support::section_misfit(ext, offset, count, maps, first, size);
  if (!why.empty()) v3_setel_calls_refuse(kR, a.header, "does not fit the array given to read it: " + why);
  // Positions count from 1, so the vector offset given to the indexer is kept at 1 or above.
  const std::int64_t first_checked = std::max<std::int64_t>(first, 1);
  // The indexer takes 32-bit values. Narrowing comes after the section check, which thus sees the
  // full 64-bit numbers.
  const std::vector<std::int32_t> e32 = har_classic_support::narrow(kR, ext);
  const std::vector<std::int32_t> o32 = har_classic_support::narrow(kR, offset);
  const std::vector<std::int32_t> c32 = har_classic_support::narrow(kR, count);
  // A list of one element, because narrow works on lists.
  const std::int64_t vec_offset[] = {first_checked};
  const std::int32_t v32 = har_classic_support::narrow(kR, vec_offset).front();
  indexing_types::indexer it;
  // Releases the indexer also when the scope is left early, for example by an exception. On the
  // normal path the explicit release below comes first and this one follows, so indexer_release
  // has to accept an indexer already released.
  har_classic_support::on_exit drop_it([&] { indexing_types::indexer_release(it); });
  indexing_types::indexer_init(it, e32, o32, c32, maps, std::nullopt, v32);
  // Registration comes before the read: it ties the header's "DATA" object to the caller's vector
  // and the indexer, and read_header_data, which is given neither, delivers into them. Both must
  // stay alive until it returns.
  create_header_methods::register_header_data_obj(a.readunit, a.header, "DATA", target, it);
  read_header_methods::read_header_data(a.readunit, a.header, "DATA");
  indexing_types::indexer_release(it);

  // The echo distinguishes integers from the rest, so a character read is announced as a real
  // array. The sizes are the counts asked for, not the extents of the target.
  if (a.report) {
    const char type = a.readintoint ? 'i' : 'r';
    std::vector<std::int64_t> sizes;
    for (std::size_t k = 0; k < r; ++k) sizes.push_back(entry(a.hmtoreadarray, k, 1));
    rprwhsv3("r", std::string_view(&type, 1), static_cast<std::int32_t>(r), sizes, a.lenstringstoread, true, a.header,
             78, errmes);
  }
}

// Works on a copy of the record, so the caller's switches stay as they were; the spans in the copy
// still refer to the caller's vectors, and the data arrive there.
void getv3hacess(const getv3_args& a, rt::text_ref lname, std::int32_t& numdimonfile,
                 kxbas1_variables::tphasetandeltinfo& thishasetandeltinfo,
                 kxbas1_variables::tphabasicinfo& thishabasicinfo, rt::text_ref errmes) {
  kx_callinfo::scope ci("GetV3HACESS");
  getv3_args b = a;
  b.dumpv3data = false;
  b.dumpunit = 0;
  getv3hacessd(b, lname, numdimonfile, thishasetandeltinfo, thishabasicinfo, errmes);
}

// With the five chains emptied, getv3hacessd gives each axis the mapping count 0 and the section
// is a plain block.
void getv3hace(const getv3_args& a, rt::text_ref lname, std::int32_t& numdimonfile,
               kxbas1_variables::tphasetandeltinfo& thishasetandeltinfo,
               kxbas1_variables::tphabasicinfo& thishabasicinfo, rt::text_ref errmes) {
  kx_callinfo::scope ci("GetV3HACE");
  getv3_args b = a;
  b.nssmap = {};
  b.ssdecn = {};
  b.ssmp = {};
  b.ssmpst = {};
  b.ssios = {};
  getv3hacess(b, lname, numdimonfile, thishasetandeltinfo, thishabasicinfo, errmes);
}

// The description records are local and dropped on return; a caller who needs the set information
// has to use getv3hace. `chararrstpos` is passed on unchanged and so counts characters, unlike
// `sizechararray`.
void getv3cvc(std::int32_t readunit, std::string_view header, std::span<const std::int64_t> dimarray,
              std::int64_t sizechararray, std::int64_t chararrstpos, std::int32_t lenstringsinmemory,
              std::int32_t charstpos, std::int32_t lenstringstoread, std::span<const std::int64_t> stposarray,
              std::span<const std::int64_t> hmtoreadarray, bool report, rt::text_ref lname, rt::text_ref errmes,
              std::span<char> chararr) {
  kx_callinfo::scope ci("GetV3CVC");
  kxbas1_variables::tphasetandeltinfo setel;
  kxbas1_variables::tphabasicinfo basic;
  std::int32_t ndim = 0;
  // The caller counts strings; the read counts characters.
  const std::int64_t nchars = sizechararray * std::max(lenstringsinmemory, 0);
  // For 2 strings of 12 characters `nchars` is 24; a negative string length counts as 0 and gives
  // an empty vector.
  getv3hace({.readunit = readunit, .header = header, .dimarray = dimarray, .readintochar = true,
             .sizechararray = nchars, .chararrstpos = chararrstpos, .lenstringsinmemory = lenstringsinmemory,
             .charstpos = charstpos, .lenstringstoread = lenstringstoread, .chararr = chararr,
             .stposarray = stposarray, .hmtoreadarray = hmtoreadarray, .report = report},
            lname, ndim, setel, basic, errmes);
}

// Follows the same path as getv3hace with the 8-byte vector as target, and drops the dimension
// count and both records.
void getv3dvc(std::int32_t readunit, std::string_view header, std::span<const std::int64_t> dimarray,
              std::int64_t sizedoublearray, std::span<double> doublearr, std::int64_t doublearrstpos,
              std::span<const std::int64_t> stposarray, std::span<const std::int64_t> hmtoreadarray, bool report,
              rt::text_ref lname, rt::text_ref errmes) {
  kx_callinfo::scope ci("GetV3DVC");
  kxbas1_variables::tphasetandeltinfo setel;
  kxbas1_variables::tphabasicinfo basic;
  std::int32_t ndim = 0;
  getv3hace({.readunit = readunit, .header = header, .dimarray = dimarray, .readintodouble = true,
             .sizedoublearray = sizedoublearray, .doublearr = doublearr, .doublearrstpos = doublearrstpos,
             .stposarray = stposarray, .hmtoreadarray = hmtoreadarray, .report = report},
            lname, ndim, setel, basic, errmes);
}

void allocstelv3(const kxbas1_variables::tphabasicinfo& b, kxbas1_variables::tphasetandeltinfo& s,
                 rt::text_ref /*errmes*/) {
  // One operand is widened first so that the product is formed in 64 bits and can be compared with
  // the 32-bit limit below.
  const std::int64_t n = static_cast<std::int64_t>(b.maxlenseteltname) * b.numseteltherei8;
  // A store that is long enough keeps its text and its recorded `totalsizestel`: 20 characters
  // present against 12 needed changes nothing.
  if (s.stel && static_cast<std::int64_t>(s.stel->size()) >= n) return;
  if (n > std::numeric_limits<std::int32_t>::max()) {
    termination::error_stop("AllocSTELV3", "E-Element-name store larger than 2147483647 characters",
                            termination::kAllocationError);
    return;
  }
  // Replaces the store by blanks; names from a shorter one are not carried over. At least one
  // character is allocated, so with n = 0 the store exists while `totalsizestel` says 0.
  s.stel.emplace(static_cast<std::size_t>(std::max<std::int64_t>(n, 1)), ' ');
  s.totalsizestel = n;
}

// The caller tells the outcomes apart by the flags: `sliceok` for success, `okbutnotroomtoread`
// with a blank `mes` when the slice is too long for the vector, and neither flag with a reason in
// `mes` when the header or the element does not qualify. `slicedim` is an input with
// `knowslicedim`, and is set once the element is found, even if there is no room.
void gtrslc(std::int32_t unit, std::string_view header, std::string_view element, std::int32_t& slicedim,
            bool knowslicedim, std::span<float> array, std::int32_t dimarr, std::string_view /*dname*/,
            std::int32_t arrst, std::span<std::int32_t> nels, std::int32_t maxdim, rt::text_ref lname,
            bool /*report*/, bool& sliceok, bool& okbutnotroomtoread, rt::text_ref mes, rt::text_ref /*errmes*/) {
  kx_callinfo::scope ci("GTRSLC");
  sliceok = false;
  okbutnotroomtoread = false;
  mes.blank();
  kx_header_interface::har_meta_type meta;
  kx_header_interface::compile_har_meta_data(unit, header, "DATA", meta);
  lname = meta.longname.chars();
  // Takes every early return made while the metadata is held, so that it is released on each of
  // them. The test for room comes after destroy_meta and returns without it.
  auto done = [&](std::string_view why) {
    mes = why;
    kx_header_interface::destroy_meta(meta);
  };
  // Both real types pass, integers do not. The test of `setnames` also protects the dereferences
  // that follow.
  if (!((meta.data_type == 'r' || meta.data_type == 'd') && meta.setnames))
    return done(" Header must be numeric and contain full set and element labelling");
  const std::vector<std::int64_t> dims = *meta.dims;  // a copy: the metadata is dropped before the read
  const std::int32_t nsets = static_cast<std::int32_t>(meta.setnames->size());
  std::int32_t from = 1, to = nsets;
  if (knowslicedim) {
    if (slicedim < 1 || slicedim > nsets) return done(" Slice dimension is not one of the header's sets");
    from = to = slicedim;
  }
  const m_str::str wanted(rt::trim(element));
  std::int32_t found_dim = 0;
  std::int64_t found_pos = 0;
  // The search goes on after a match, since the element has to be unique among all sets searched:
  // a name present in two sets is refused instead of settled in favour of the first.
  for (std::int32_t d = from; d <= to; ++d) {
    const std::size_t i = static_cast<std::size_t>(d - 1);
    const char status = (*meta.argstatus)[i];
    // Applies to the sets being searched: when the slice dimension is given, a set without known
    // elements in another dimension does not stop the call.
    if (status == 'u')
      return done(" All sets must have known elements but set " + (*meta.setnames)[i].chars() + " does not");
    // Status 'e' stands for one stored name whatever the extent of the dimension; otherwise there
    // is a name for each position.
    const std::int64_t nnames = status == 'e' ? 1 : dims[i];
    for (std::int64_t k = 1; k <= nnames; ++k) {
      // The names of all sets lie in one list counted from 1. For a set that starts at 3, its
      // second name (k = 2) is entry 3 + 2 - 1 = 4.
      const m_str::str name =
          kx_list_str::list_str_get(meta.stel, (*meta.startinstel)[i] + static_cast<std::int32_t>(k) - 1);
      if (!m_str::equals(name, wanted)) continue;
      if (found_dim != 0) return done(" Found two slice elements in header.");
      found_dim = d;
      found_pos = k;
    }
  }
  if (found_dim == 0) return done(" Slice element not found in header \"" + std::string(header) + "\".");
  slicedim = found_dim;

  // The fixed dimension shrinks to extent 1. A 2 x 3 header cut in its second dimension gives the
  // slice {2, 1}, `length` 2 and `whole` 6.
  std::vector<std::int64_t> slice(dims.begin(), dims.end());
  slice[static_cast<std::size_t>(found_dim - 1)] = 1;
  std::int64_t length = 1, whole = 1;
  for (auto s : slice) length *= s;
  for (auto s : dims) whole *= s;
  kx_header_interface::destroy_meta(meta);
  // With `dimarr` 4 and a slice of 2, `arrst` 2 ends at 3 and fits, while 4 ends at 5 and does
  // not. The sum is formed in 64 bits so that a large `arrst` cannot overflow.
  if (static_cast<std::int64_t>(arrst) + length - 1 > dimarr) {
    okbutnotroomtoread = true;
    return;
  }
  // A start below 1 or a `dimarr` beyond the real length contradicts the caller's own arguments,
  // so it ends the run instead of setting a flag. Past both tests the copy stays inside `array`.
  if (arrst < 1 || static_cast<std::int64_t>(dimarr) > static_cast<std::int64_t>(array.size()))
    v3_setel_calls_refuse("GTRSLC", header, "does not fit the array given to read its slice");

  // The whole header first, then the slice out of it.
  constexpr std::string_view kR = "GTRSLC";
  const std::vector<std::int32_t> d32 = har_classic_support::narrow(kR, dims);
  const std::vector<std::int32_t> ones(d32.size(), 1);
  std::vector<float> all(static_cast<std::size_t>(whole));
  indexing_types::indexer it;
  har_classic_support::on_exit drop_it([&] { indexing_types::indexer_release(it); });
  indexing_types::indexer_init(it, d32, ones, d32);
  // The scratch vector is the registered target, with starts of 1 and full counts, so it holds the
  // header in column-major order.
  create_header_methods::register_header_data_obj(unit, header, "DATA", {.rdat = std::span<float>(all)}, it);
  read_header_methods::read_header_data(unit, header, "DATA");
  indexing_types::indexer_release(it);

  std::vector<std::int32_t> start(d32.size(), 1);
  // Starts at 1 in the free dimensions and at the element's position in the fixed one, over the
  // extents of the whole header.
  start[static_cast<std::size_t>(found_dim - 1)] = static_cast<std::int32_t>(found_pos);
  const std::vector<std::int32_t> s32 = har_classic_support::narrow(kR, slice);
  indexing_types::indexer walk;
  har_classic_support::on_exit drop_walk([&] { indexing_types::indexer_release(walk); });
  indexing_types::indexer_init(walk, d32, start, s32);
  std::size_t to_pos = static_cast<std::size_t>(arrst - 1);
  // Each run is a contiguous piece of `all`, given by its position from 1 and its length; the
  // pieces are set one after another from `arrst`. Column 2 of a 2 x 3 header covers positions 3
  // and 4.
  indexing_types::for_each_run(walk, [&](std::int64_t p, std::int64_t n) {
    std::copy_n(all.begin() + (p - 1), n, array.begin() + static_cast<std::ptrdiff_t>(to_pos));
    to_pos += static_cast<std::size_t>(n);
  });
  indexing_types::indexer_release(walk);
  sliceok = true;
  // Ones first, then the extents over them, so the dimensions past the header's own read 1: {2, 1,
  // 1, 1, 1, 1, 1} for the slice above.
  for (std::int32_t k = 0; k < maxdim && static_cast<std::size_t>(k) < nels.size(); ++k) nels[static_cast<std::size_t>(k)] = 1;
  for (std::size_t k = 0; k < slice.size() && k < nels.size(); ++k) nels[k] = static_cast<std::int32_t>(slice[k]);
}

namespace {

// Uses the same list for the extents and the counts, with starts of 1, so the whole of the
// described array is filled. The sizes of the vectors not chosen are passed as 0.
void read_whole(std::string_view rname, std::int32_t readunit, std::string_view header, bool rs, std::int32_t ds,
                std::span<float> sv, std::int32_t ss, bool rd, std::int32_t dd, std::span<double> dv, std::int32_t sd,
                bool ri, std::int32_t di, std::span<std::int32_t> iv, std::int32_t si,
                std::span<const std::int32_t> expsizearray, bool report, rt::text_ref lname,
                kxbas1_variables::tphabasicinfo& basic, kxbas1_variables::tphasetandeltinfo& setel,
                rt::text_ref errmes) {
  std::int64_t dims[kV3SetelCallsMaxDims], start[kV3SetelCallsMaxDims];
  // Widens the 32-bit extents and pads a short list with 1, so {2, 3} becomes 2 x 3 x 1 and so on.
  for (std::size_t k = 0; k < kV3SetelCallsMaxDims; ++k) {
    dims[k] = k < expsizearray.size() ? expsizearray[k] : 1;
    start[k] = 1;
  }
  (void)rname;
  std::int32_t ndim = 0;
  getv3hace({.readunit = readunit, .header = header, .dimarray = dims,
             .readintosingle = rs, .sizesinglearray = rs ? ds : 0, .singlearr = sv, .singlearrstpos = ss,
             .readintodouble = rd, .sizedoublearray = rd ? dd : 0, .doublearr = dv, .doublearrstpos = sd,
             .readintoint = ri, .sizeintarray = ri ? di : 0, .intarr = iv, .intarrstpos = si,
             .stposarray = start, .hmtoreadarray = dims, .report = report},
            lname, ndim, setel, basic, errmes);
}

}  // namespace

// The older argument lists are made from the two records, so the conversion has to follow the read
// that fills them.
void grdivce(std::int32_t readunit, std::string_view header, bool readintosinglevector, std::int32_t dimsinglevector,
             std::span<float> singlevector, std::int32_t singlevectorstartpos, bool readintodoublevector,
             std::int32_t dimdoublevector, std::span<double> doublevector, std::int32_t doublevectorstartpos,
             bool readintointegervector, std::int32_t dimintegervector, std::span<std::int32_t> integervector,
             std::int32_t integervectorstartpos, std::span<const std::int32_t> expsizearray, bool report,
             rt::text_ref lname, kxbas1_variables::tphabasicinfo& thishabasicinfo,
             kxbas1_variables::tphasetandeltinfo& thishasetandeltinfo, bool readse, bool& acdmkn, std::int32_t& acdim,
             rt::text_ref csname, bool& stknow, rt::text_array_view rdstnm, rt::farray_view<std::int32_t, 1> stno,
             rt::text_array_view rdelst, rt::farray_view<std::int32_t, 1> elno,
             rt::farray_view<std::int32_t, 1> rdelad, std::int32_t mmel, std::string_view /*dname2*/,
             rt::text_array_view stel, rt::text_array_view argeltnamearray, rt::text_ref errmes) {
  kx_callinfo::scope ci("GRDIVCE");
  // Drops a store left from an earlier call before anything can fail.
  thishasetandeltinfo.stel.reset();
  if (readintosinglevector + readintodoublevector + readintointegervector != 1) {
    termination::error_stop("GRDIVCE", "E-Expect exactly one of ReadIntoSingle/Double/IntVec to be true",
                            termination::kInternalError);
    return;
  }
  // The record goes into the read with a store of `mmel` blanks; a negative `mmel` counts as 0.
  thishasetandeltinfo.stel.emplace(static_cast<std::size_t>(std::max(mmel, 0)), ' ');
  read_whole("GRDIVCE", readunit, header, readintosinglevector, dimsinglevector, singlevector, singlevectorstartpos,
             readintodoublevector, dimdoublevector, doublevector, doublevectorstartpos, readintointegervector,
             dimintegervector, integervector, integervectorstartpos, expsizearray, report, lname, thishabasicinfo,
             thishasetandeltinfo, errmes);
  if (readse)
    convhaseteltinfotooldbits(thishabasicinfo, thishasetandeltinfo, 15, acdmkn, acdim, csname, stknow, rdstnm, stno,
                              rdelst, elno, rdelad, true, mmel, "MMEL", stel, argeltnamearray, errmes);
}

// Passes the integer vector as not chosen and empty, and drops both records after the read.
void grdvc(std::int32_t readunit, std::string_view header, bool readintosinglevector, std::int32_t dimsinglevector,
           std::span<float> singlevector, std::int32_t singlevectorstartpos, bool readintodoublevector,
           std::int32_t dimdoublevector, std::span<double> doublevector, std::int32_t doublevectorstartpos,
           std::span<const std::int32_t> expsizearray, bool report, rt::text_ref lname, rt::text_ref errmes) {
  kx_callinfo::scope ci("GRDVC");
  if (readintosinglevector + readintodoublevector != 1) {
    termination::error_stop("GRDIVCE", "E-Expect exactly one of ReadIntoSingle/Double/IntVec to be true",
                            termination::kInternalError);
    return;
  }
  kxbas1_variables::tphabasicinfo basic;
  kxbas1_variables::tphasetandeltinfo setel;
  read_whole("GRDVC", readunit, header, readintosinglevector, dimsinglevector, singlevector, singlevectorstartpos,
             readintodoublevector, dimdoublevector, doublevector, doublevectorstartpos, false, 0, {}, 1, expsizearray,
             report, lname, basic, setel, errmes);
}

void putv3haessnc(const putheaders::putv3haess_args& a, rt::text_ref errmes) {
  kx_callinfo::scope ci("PUTV3HAESSNC");
  putheaders::putv3haess_args b = a;
  // With all three copy switches off, putv3haess is left with writing to the unit. The changes are
  // made in a copy, so the caller's record keeps its copy fields.
  b.copytooutarray = b.copytooutarraydbl = b.copytooutintarray = false;
  b.copystyle = "gaps";
  putheaders::putv3haess(b, errmes);
}

// Empties the subset chains and then goes through putv3haessnc, so the copy switches are cleared
// here too.
void putv3haenossnc(const putheaders::putv3haess_args& a, rt::text_ref errmes) {
  kx_callinfo::scope ci("PUTV3HAENOSSNC");
  putheaders::putv3haess_args b = a;
  b.nssmap = {};
  b.ssdecn = {};
  b.ssmp = {};
  b.ssmpst = {};
  b.ssios = {};
  putv3haessnc(b, errmes);
}

// Leaves `writse` false and gives no set record, so the header carries the data and its long name
// without set information.
void putv3dv(std::int32_t outunit, std::string_view header, std::int32_t numdims,
             std::span<const std::int64_t> dimarray, std::int64_t sizedoublearray, std::span<double> doublearr,
             std::span<const std::int64_t> stposarray, std::span<const std::int64_t> hmtowritearray,
             std::string_view lname, bool report, rt::text_ref errmes) {
  kx_callinfo::scope ci("PUTV3DV");
  putv3haenossnc({.unit = outunit, .header = header, .numdims = numdims, .dimarray = dimarray,
                  .writefromdouble = true, .sizedoublearray = sizedoublearray, .doublearr = doublearr,
                  .stposarray = stposarray, .hmtowritearray = hmtowritearray, .writse = false, .lname = lname,
                  .report = report},
                 errmes);
}
