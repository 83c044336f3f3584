/*
 * Turns a caller's array, or a section of it, into a named header on a unit, or copies the
 * selected values into another array. A write checks the section against the array, builds an
 * index walk over it and sets the DATA object, then adds names and set information, linking the
 * key of each to DATA. These steps meet only through the unit and header name, so DATA comes
 * before its friends and the write comes last. The routine that builds a walk also releases it,
 * after the write. A copy request leaves before any header object is set.
 */
#include "solver/har/putheaders.h"

#include <limits>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/har/classic_support.h"
#include "solver/har/create_header_methods.h"
#include "solver/har/har_data_write.h"
#include "solver/har/har_data_write_d_d.h"
#include "solver/har/har_data_write_d_r.h"
#include "solver/har/har_typed_members.h"
#include "solver/har/header_echo.h"
#include "solver/har/indexing_types.h"
#include "solver/base/kxbas1_variables.h"

namespace putheaders {

namespace {

void putheaders_stop(std::string_view rname, std::string_view message) {
  termination::error_stop(rname, message, termination::kInternalError);
}

std::vector<std::int32_t> narrow(std::string_view rname, std::span<const std::int64_t> v) {
  return har_classic_support::narrow(rname, v);
}

void putheaders_check_section(std::string_view rname, std::span<const std::int64_t> ext,
                              std::span<const std::int64_t> start, std::span<const std::int64_t> count,
                              std::span<const indexing_types::mappings> maps, std::int64_t size) {
  // The misfit comes back as text, and an empty text means the section fits. The callers run this
  // on the 64-bit lists before narrowing them, so the bounds are judged on the full values.
  const std::string why = har_classic_support::section_misfit(ext, start, count, maps, 1, size);
  if (!why.empty()) putheaders_stop(rname, "E-Array to write: " + why);
}

// Trims a caller's span to the size declared beside it: a span of 100 with size 40 yields the
// first 40 values. Size 0 yields an empty span even from a default one, which copy_selected uses
// for the targets that are not selected.
template <class T>
std::span<T> given(std::string_view rname, std::span<T> arr, std::int64_t size) {
  if (size < 0 || static_cast<std::uint64_t>(size) > arr.size())
    putheaders_stop(rname, "E-Array shorter than its given size");
  return arr.first(static_cast<std::size_t>(size));
}

void echo(char type, std::span<const std::int64_t> sizes, std::int32_t stringlength, std::string_view header,
          rt::text_ref errmes) {
  // The one-character view points at this function's own copy of the type letter, so it is valid
  // only until the function returns.
  rprwhsv3("w", std::string_view(&type, 1), static_cast<std::int32_t>(sizes.size()), sizes, stringlength, true,
           header, 78, errmes);
}

// The walk of put7r and put7re over the 7-dimensional array.
void make7(std::string_view rname, std::span<float> array, std::span<const std::int64_t> dims,
           std::span<const std::int64_t> start, std::span<const std::int64_t> count, indexing_types::indexer& it) {
  // span::first requires that many elements to be present, so the lengths are tested before the
  // lists are cut. Entries after the seventh are ignored.
  if (dims.size() < 7 || start.size() < 7 || count.size() < 7)
    putheaders_stop(rname, "E-Seven extents, starts and counts needed");
  putheaders_check_section(rname, dims.first(7), start.first(7), count.first(7), {},
                           static_cast<std::int64_t>(array.size()));
  const auto d = narrow(rname, dims.first(7)), s = narrow(rname, start.first(7)), c = narrow(rname, count.first(7));
  indexing_types::indexer_init(it, d, s, c);
}

// Links the object named by the key to DATA. The key is whatever the preceding
// set_header_..._via_hname call put there; callers reuse one key variable, so this must run before
// the next such call overwrites it.
void friend_of_data(std::int32_t unit, std::string_view header, const m_str::str& key) {
  create_header_methods::add_header_friend(unit, header, "DATA", key.chars());
}

}  // namespace

void put7r(std::int32_t unit, std::string_view header, std::span<float> array, std::span<const std::int64_t> dims,
           std::span<const std::int64_t> start, std::span<const std::int64_t> count, std::string_view lname,
           bool echo_it, rt::text_ref errmes) {
  kx_callinfo::scope ci("PUT7R");
  indexing_types::indexer it;
  // Covers the paths that leave early. On the normal path the walk is released explicitly and then
  // once more here, so indexer_release has to accept a walk that is already released.
  har_classic_support::on_exit drop_it([&] { indexing_types::indexer_release(it); });
  make7("PUT7R", array, dims, start, count, it);
  create_header_methods::set_header_data_obj(unit, header, 'r', "DATA", {.rdat = array}, it);
  m_str::str key;
  create_header_methods::set_header_lname_via_hname(unit, header, lname, key);
  friend_of_data(unit, header, key);
  har_data_write::write_header_to_file(unit, header);
  indexing_types::indexer_release(it);
  // The echo shows the counts written, not the extents: a 10 by 4 array of which 3 by 4 is written
  // reports 3, 4, 1, 1, 1, 1, 1.
  if (echo_it) echo('r', count.first(7), 12, header, errmes);
}

void put7re(std::int32_t unit, std::string_view header, std::span<float> array, std::span<const std::int64_t> dims,
            std::span<const std::int64_t> start, std::span<const std::int64_t> count, const put7re_setel& se,
            std::string_view lname, bool echo_it, rt::text_ref errmes) {
  kx_callinfo::scope ci("PUT7RE");
  // Without set information the whole job goes to put7r, so the coefficient name and the writse
  // flag have no effect in that case.
  if (!se.stknow) {
    put7r(unit, header, array, dims, start, count, lname, echo_it, errmes);
    return;
  }
  indexing_types::indexer it;
  har_classic_support::on_exit drop_it([&] { indexing_types::indexer_release(it); });
  make7("PUT7RE", array, dims, start, count, it);
  create_header_methods::set_header_data_obj(unit, header, 'r', "DATA", {.rdat = array}, it);
  m_str::str key;
  create_header_methods::set_header_sname_via_hname(unit, header, se.csname, key);
  friend_of_data(unit, header, key);
  if (se.writse) {
    // A negative ddset counts as zero arguments. The lists are then checked against n and mmel,
    // because the loops below index them without further tests.
    const std::size_t n = static_cast<std::size_t>(std::max(se.ddset, 0));
    if (se.stname.size() < static_cast<std::int64_t>(n) || se.stelst.size() < n || se.elad.size() < n ||
        se.elno.size() < n || se.mmel < 0 || se.stel.size() < se.mmel)
      putheaders_stop("PUT7RE", "E-Set and element arguments shorter than their counts");
    const std::size_t w = se.stel.elem_len();
    // The element names are laid end to end and w is passed as ellen, so each name is expected to
    // fill w characters: with w = 12 the third name starts at offset 24.
    std::string flat_stel;
    flat_stel.reserve(static_cast<std::size_t>(se.mmel) * w);
    for (std::int32_t k = 1; k <= se.mmel; ++k) flat_stel += se.stel(k).view();
    std::vector<std::string_view> names;
    std::vector<std::int64_t> elad, sizes, elno;
    // The text arrays count from 1 and the spans from 0, hence the i + 1 for the names. Arguments
    // beyond acdim, or beyond the extents given, get size 1: with ddset = 3 and acdim = 2 the
    // sizes are dims[0], dims[1] and 1.
    for (std::size_t i = 0; i < n; ++i) {
      names.push_back(se.stname(static_cast<std::int64_t>(i) + 1).view());
      elad.push_back(se.elad[i]);
      elno.push_back(se.elno[i]);
      // The sizes of the arguments are the array's extents.
      sizes.push_back(i < static_cast<std::size_t>(std::max(se.acdim, 0)) && i < dims.size() ? dims[i] : 1);
    }
    create_header_methods::set_header_setel_info_via_hname(
        unit, header,
        {.setnames = names, .argstatus = se.stelst.first(n), .stel = flat_stel,
         .ellen = static_cast<std::int32_t>(w), .elad = elad, .argsize = sizes, .elno = elno},
        key);
    friend_of_data(unit, header, key);
  }
  create_header_methods::set_header_lname_via_hname(unit, header, lname, key);
  friend_of_data(unit, header, key);
  har_data_write::write_header_to_file(unit, header);
  indexing_types::indexer_release(it);
  if (echo_it) echo('r', count.first(7), 12, header, errmes);
}

void determine_in_out_types(const putv3haess_args& a, char& in_type, char& out_type) {
  // Each flag that is set adds its letter, so the length of the string is the number of sources
  // chosen and the string itself can go into the message.
  std::string from;
  if (a.writefromsingle) from += 'r';
  if (a.writefromdouble) from += 'd';
  if (a.writefromint) from += 'i';
  if (a.writefromchar) from += 'c';
  // This catches no source as well as several: none gives an empty list in the message, while
  // single and integer together give "ri".
  if (from.size() != 1) {
    putheaders_stop("determine_in_out_types", "Multiple From arguments: " + from);
    return;
  }
  in_type = from[0];
  std::string to;
  if (a.copytooutarray) to += 'r';
  if (a.copytooutarraydbl) to += 'd';
  if (a.copytooutintarray) to += 'i';
  // Unlike the source, the target may be absent; the blank stored below then tells putv3haess to
  // write to the file.
  if (to.size() > 1) {
    putheaders_stop("determine_in_out_types", "Multiple Copy arguments: " + to);
    return;
  }
  if (!to.empty()) {
    out_type = to[0];
  } else {
    out_type = ' ';
  }
}

namespace {

// The copy members by source and target type.
void copy_selected(const putv3haess_args& a, char in, char out) {
  const std::int32_t nd = a.numdims;
  const std::size_t n = static_cast<std::size_t>(std::max(nd, 0));
  // An empty nssmap means that no dimension goes through a subset mapping, which is expressed as a
  // zero for every dimension.
  std::vector<std::int32_t> nss(n, 0);
  for (std::size_t k = 0; k < n && !a.nssmap.empty(); ++k) nss[k] = a.nssmap[k];
  const auto counts = a.hmtowritearray.first(n), dims = a.dimarray.first(n), start = a.stposarray.first(n),
             outdims = a.outarraydims.first(n);
  if (in == 'c') {
    termination::error_stop("putheaders", "String copy NYI", termination::kInternalError);
    return;
  }
  // An integer target is accepted from an integer source only. The switch below relies on this:
  // for real sources its else branches take every target other than 'r' to be 'd'.
  if (out == 'i' && in == 'r') return putheaders_stop("PUTV3HAESS", "no real to int or char");
  if (out == 'i' && in == 'd') return putheaders_stop("PUTV3HAESS", "no double to int or char");
  // The source must hold the whole array its extents describe.
  std::int64_t whole = 1;
  // A negative extent counts as 0, and with no dimensions the product stays 1, so a scalar still
  // needs one value. Extents 10 and 4 require 40 values even if only a 3 by 4 section is selected.
  for (auto d : dims) whole *= std::max<std::int64_t>(d, 0);
  auto need = [&](std::int64_t size) {
    if (whole > size) putheaders_stop("PUTV3HAESS", "E-The array is smaller than its extents");
  };
  // Only the chosen target is checked against its declared size. The other two are asked for 0
  // elements, so their sizes and spans may be left at the defaults.
  auto out_r = given("PUTV3HAESS", a.outarray, out == 'r' ? a.dimoutarray : 0);
  auto out_d = given("PUTV3HAESS", a.outarraydbl, out == 'd' ? a.dimoutarraydbl : 0);
  auto out_i = given("PUTV3HAESS", a.outintarray, out == 'i' ? a.dimoutintarray : 0);
  // Everything but the target's length and start position is common to all the transfers, so those
  // two are the only arguments.
  const auto section = [&](std::int64_t size, std::int64_t pos) {
    return har_typed_transfer::section_copy{nd,     a.copystyle, nss,   a.ssdecn, a.ssmp, a.ssmpst, a.ssios,
                                            counts, dims,        start, outdims,  size,   pos};
  };
// Picks the transfer by name, since each source and target pair has its own; the macro is
// undefined again right after the switch.
#define HAR_COPY(member, fn, src, dst, size, pos) member::fn(section(size, pos), src, dst)
  switch (in) {
    case 'r': {
      const std::span<const float> src = given("PUTV3HAESS", a.singlearr, a.sizesinglearray);
      need(a.sizesinglearray);
      if (out == 'r') HAR_COPY(har_data_write_r_r, copy_header_r_r, src, out_r, a.dimoutarray, a.outarraystartpos);
      else HAR_COPY(har_data_write_r_d, copy_header_r_d, src, out_d, a.dimoutarraydbl, a.outarraystartposdbl);
      break;
    }
    case 'd': {
      const std::span<const double> src = given("PUTV3HAESS", a.doublearr, a.sizedoublearray);
      need(a.sizedoublearray);
      if (out == 'r') HAR_COPY(har_data_write_d_r, copy_header_d_r, src, out_r, a.dimoutarray, a.outarraystartpos);
      else HAR_COPY(har_data_write_d_d, copy_header_d_d, src, out_d, a.dimoutarraydbl, a.outarraystartposdbl);
      break;
    }
    case 'i': {
      const std::span<const std::int32_t> src = given("PUTV3HAESS", a.intarr, a.sizeintarray);
      need(a.sizeintarray);
      if (out == 'r') HAR_COPY(har_data_write_i_r, copy_header_i_r, src, out_r, a.dimoutarray, a.outarraystartpos);
      else if (out == 'd')
        HAR_COPY(har_data_write_i_d, copy_header_i_d, src, out_d, a.dimoutarraydbl, a.outarraystartposdbl);
      else HAR_COPY(har_data_write_i_i, copy_header_i_i, src, out_i, a.dimoutintarray, a.outintarraystartpos);
      break;
    }
    default:
      break;
  }
#undef HAR_COPY
}

}  // namespace

void putv3haess(const putv3haess_args& a, rt::text_ref errmes) {
  kx_callinfo::scope ci("PUTV3HAESS");
  constexpr std::string_view kR = "PUTV3HAESS";
  char in = ' ', out = ' ';
  determine_in_out_types(a, in, out);
  // These tests come before both paths because each then takes the first numdims entries
  // unchecked. The limit of 15 also keeps the echo list at the end, which has 15 places, from
  // being overrun. Only nssmap may be left empty.
  if (a.numdims < 0 || a.numdims > 15 || a.dimarray.size() < static_cast<std::size_t>(a.numdims) ||
      a.stposarray.size() < static_cast<std::size_t>(a.numdims) ||
      a.hmtowritearray.size() < static_cast<std::size_t>(a.numdims) ||
      (!a.nssmap.empty() && a.nssmap.size() < static_cast<std::size_t>(a.numdims)))
    putheaders_stop(kR, "E-Dimension lists shorter than the number of dimensions");
  // In this mode the long name, the set information and the report flag are not looked at. The
  // output extents are checked here because the writing path has no use for them.
  if (out != ' ') {
    if (a.outarraydims.size() < static_cast<std::size_t>(a.numdims))
      putheaders_stop(kR, "E-Output extents shorter than the number of dimensions");
    copy_selected(a, in, out);
    return;
  }
  // The type on file: 8-byte reals go as 4-byte reals when asked or when
  // version-3 headers are never written.
  const char written = (in == 'd' && (a.writeassingle || kxbas1_variables::state.writehav3char == 'n')) ? 'r' : in;

  // The lists of the walk; strings add a leading dimension over their characters.
  const std::size_t nd = static_cast<std::size_t>(a.numdims);
  std::vector<std::int64_t> ext, start, count;
  std::vector<std::int32_t> nss;
  // For 5 strings held with 12 characters each, of which 8 are written, the lists become extents
  // 12, 5, starts 1, 1 and counts 8, 5. The mapping list gets a matching 0, so characters are not
  // mapped.
  if (in == 'c') {
    ext.push_back(a.lenstringsinmemory);
    start.push_back(1);
    count.push_back(a.lenstringstowrite);
    nss.push_back(0);
  }
  ext.insert(ext.end(), a.dimarray.begin(), a.dimarray.begin() + static_cast<std::ptrdiff_t>(nd));
  start.insert(start.end(), a.stposarray.begin(), a.stposarray.begin() + static_cast<std::ptrdiff_t>(nd));
  count.insert(count.end(), a.hmtowritearray.begin(), a.hmtowritearray.begin() + static_cast<std::ptrdiff_t>(nd));
  for (std::size_t k = 0; k < nd; ++k) nss.push_back(a.nssmap.empty() ? 0 : a.nssmap[k]);
  std::vector<indexing_types::mappings> maps;
  std::vector<std::int64_t> offset;
  // All lists must have one entry per walk dimension by now, the string dimension included. From
  // here on the walk uses offset in place of start.
  indexing_types::process_mapping(static_cast<std::int32_t>(ext.size()), nss, a.ssdecn, a.ssmp, a.ssmpst, a.ssios,
                                  start, count, maps, offset);

  create_header_methods::data_arrays arrays;
  std::int64_t size = 0;
  // The choice goes by the type in memory, not the type on file: 8-byte reals written as 'r' are
  // still handed over as ddat, and the two types meet in set_header_data_obj.
  switch (in) {
    case 'r': arrays.rdat = given(kR, a.singlearr, a.sizesinglearray); size = a.sizesinglearray; break;
    case 'd': arrays.ddat = given(kR, a.doublearr, a.sizedoublearray); size = a.sizedoublearray; break;
    case 'i': arrays.idat = given(kR, a.intarr, a.sizeintarray); size = a.sizeintarray; break;
    default: {
      auto chars = given(kR, a.chararr, a.sizechararray);
      // The characters are presented as elements of length 1, so that the leading dimension of the
      // walk can step through single characters.
      arrays.cdat = rt::text_array_view(chars.data(), 1, a.sizechararray);
      size = a.sizechararray;
    }
  }
  putheaders_check_section(kR, ext, offset, count, maps, size);
  indexing_types::indexer it;
  har_classic_support::on_exit drop_it([&] { indexing_types::indexer_release(it); });
  indexing_types::indexer_init(it, narrow(kR, ext), narrow(kR, offset), narrow(kR, count), maps);
  create_header_methods::set_header_data_obj(a.unit, a.header, written, "DATA", arrays, it);
  m_str::str key;
  create_header_methods::set_header_lname_via_hname(a.unit, a.header, a.lname, key);
  friend_of_data(a.unit, a.header, key);
  if (a.writse) {
    if (!a.hsei) putheaders_stop(kR, "E-Set and element information to write but no record given");
    const kxbas1_variables::tphasetandeltinfo& h = *a.hsei;
    create_header_methods::set_header_sname_via_hname(a.unit, a.header, h.csname.view(), key);
    friend_of_data(a.unit, a.header, key);
    const std::int32_t n = std::max(h.coeffdim, 0);
    // The loop below reads hmtowritearray for each argument, and that list was only checked for
    // numdims entries, so there may be no more arguments than dimensions.
    if (n > kxbas1_variables::kMaxHaArgs || static_cast<std::size_t>(n) > nd)
      putheaders_stop(kR, "E-More arguments than dimensions in the set information");
    std::vector<std::string_view> names;
    std::vector<char> status;
    std::vector<std::int64_t> elad, sizes, elno;
    for (std::int32_t i = 1; i <= n; ++i) {
      names.push_back(h.setnames(i).view());
      status.push_back(h.argstatus(i));
      elad.push_back(h.argelad(i));
      elno.push_back(h.argelno(i));
      // The argument sizes here are the counts selected for writing, whereas put7re passes the
      // extents of the array.
      sizes.push_back(a.hmtowritearray[static_cast<std::size_t>(i - 1)]);
    }
    const std::string_view stel = h.stel ? std::string_view(*h.stel) : std::string_view();
    // The declared length is clamped to the range from 0 to the text present. With 100 characters
    // stored, 36 passes 36, 200 passes 100 and -1 passes none; without the lower bound a negative
    // value would turn into a huge unsigned one.
    const std::size_t used = static_cast<std::size_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(
                                                                                   h.totalsizestel, stel.size())));
    create_header_methods::set_header_setel_info_via_hname(
        a.unit, a.header,
        {.setnames = names, .argstatus = status, .stel = stel.substr(0, used),
         .ellen = h.lenstringsinstel, .elad = elad, .argsize = sizes, .elno = elno},
        key);
    friend_of_data(a.unit, a.header, key);
  }
  har_data_write::write_header_to_file(a.unit, a.header);
  if (a.report) {
    // Dimensions not in use are reported as 1, so two dimensions of 3 and 4 give 3, 4 and thirteen
    // ones. For strings the character dimension is left out of this list and goes separately as
    // the string length.
    std::vector<std::int64_t> sizes(15, 1);
    for (std::size_t k = 0; k < nd; ++k) sizes[k] = a.hmtowritearray[k];
    echo(written, sizes, a.lenstringstowrite, a.header, errmes);
  }
  indexing_types::indexer_release(it);
}

}  // namespace putheaders
