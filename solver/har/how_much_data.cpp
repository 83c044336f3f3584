/*
 * Answers how many values a header holds and lists the header names of a file. The count calls
 * narrow step by step: hahmd1 and hahmd0 go through how_much to hahmd7, which calls hahmdv3 and
 * converts its 8-byte sizes to 4 bytes. hahmdv3 takes everything from the compiled metadata of the
 * header. lsthd2 stands apart: it uses the index for an indexed file and otherwise reads the
 * records from the start.
 */
#include "solver/har/how_much_data.h"

#include <limits>
#include <string>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/har/header_echo.h"
#include "solver/har/har_files.h"
#include "solver/har/kx_header_interface.h"
#include "solver/runctl/kxclose.h"

namespace {
constexpr std::size_t kMaxDims = 15;
constexpr std::int64_t kMaxI4 = std::numeric_limits<std::int32_t>::max();
}  // namespace

void hahmdv3(std::int32_t thisunit, std::string_view header, bool /*findheaderfirst*/, bool /*backspaceatend*/,
             bool knowtp, char exdatatp1, char& founddatatp1, std::int32_t& numdim, std::span<std::int64_t> dimsz,
             std::int64_t& totalhere, kxbas1_variables::tphabasicinfo& thishabasicinfo, std::int32_t& lenstrings,
             rt::text_ref errmes) {
  kx_callinfo::scope ci("HAHMDV3");
  kx_header_interface::har_meta_type meta;
  kx_header_interface::compile_har_meta_data(thisunit, header, "DATA", meta);
  // Has to come before the sizes are used, because its refusal keeps the number of dimensions
  // within kMaxDims.
  kx_header_interface::meta_to_basic(meta, thishabasicinfo);  // refuses more than 15 dimensions
  founddatatp1 = meta.data_type;
  lenstrings = meta.max_str_len_data;
  // A reference into meta, so the sizes must be copied out before destroy_meta below.
  const std::vector<std::int64_t>& dims = *meta.dims;
  numdim = static_cast<std::int32_t>(dims.size());
  // Entries past the last dimension stay 1: sizes 3 and 2 give 3, 2, 1, 1 and so on, with a total
  // of 6. A header without dimensions has a total of 1.
  for (std::size_t i = 0; i < dimsz.size() && i < kMaxDims; ++i) dimsz[i] = 1;
  totalhere = 1;
  for (std::size_t i = 0; i < dims.size(); ++i) {
    if (i < dimsz.size()) dimsz[i] = dims[i];
    totalhere *= dims[i];
  }
  kx_header_interface::destroy_meta(meta);
  // The metadata is already released here, so a stop on a wrong type leaves nothing behind. The
  // outputs are set by then as well.
  if (knowtp) {
    bool dtok = false;
    kxcdt2(false, std::string_view(&exdatatp1, 1), std::string_view(&founddatatp1, 1), dtok, errmes);
    if (!dtok) termination::error_stop("HAHMDV3", "E-Unexpected data type", termination::kError);
  }
}

void hahmd7(std::int32_t thisunit, std::string_view header, bool findheaderfirst, bool backspaceatend, bool knowtp,
            char exdatatp1, char& founddatatp1, std::int32_t& numdim, std::span<std::int32_t> dimsz,
            std::int32_t& totalhere, rt::text_ref errmes) {
  kx_callinfo::scope ci("HAHMD7");
  // Not initialised here; hahmdv3 fills all 15 entries, which the check of every size below relies
  // on.
  std::int64_t dims8[kMaxDims];
  std::int64_t total8 = 0;
  std::int32_t lenstrings = 0;
  kxbas1_variables::tphabasicinfo info;
  hahmdv3(thisunit, header, findheaderfirst, backspaceatend, knowtp, exdatatp1, founddatatp1, numdim, dims8, total8,
          info, lenstrings, errmes);
  // These callers hold sizes in 4-byte integers; a header they cannot
  // describe is refused rather than reported with cut sizes.
  bool fits = total8 <= kMaxI4;
  // The total alone is not enough: sizes 3000000000 and 0 have the total 0, yet the first does not
  // fit.
  for (auto d : dims8) fits = fits && d <= kMaxI4;
  if (!fits) {
    termination::error_stop("HAHMD7",
                            "E-Header \"" + std::string(rt::trim(header)) +
                                "\" holds more values than a 4-byte integer can count",
                            termination::kError);
    return;
  }
  for (std::size_t i = 0; i < dimsz.size() && i < kMaxDims; ++i) dimsz[i] = static_cast<std::int32_t>(dims8[i]);
  totalhere = static_cast<std::int32_t>(total8);
  // Done last, so a type check asked for through knowtp has already compared the type as stored.
  if (founddatatp1 == 'd') founddatatp1 = 'r';
}

namespace {

void how_much(std::int32_t unit, std::string_view header, bool findheaderfirst, std::int32_t& ndata,
              rt::text_ref errmes) {
  char found = ' ';
  std::int32_t numdim = 0;
  std::int32_t dims[kMaxDims];
  // With knowtp false the '?' is never compared, so a header of any type is counted.
  hahmd7(unit, header, findheaderfirst, true, false, '?', found, numdim, dims, ndata, errmes);
}

}  // namespace

void hahmd1(std::int32_t unit, std::string_view header, std::int32_t& ndata, rt::text_ref errmes) {
  kx_callinfo::scope ci("HAHMD1");
  how_much(unit, header, true, ndata, errmes);
}

void hahmd0(std::int32_t thisunit, std::string_view thisheader, std::int32_t& ndata, rt::text_ref errmes) {
  kx_callinfo::scope ci("HAHMD0");
  how_much(thisunit, thisheader, false, ndata, errmes);
}

void lsthd2(std::int32_t unit, bool counto, bool ishafile, std::int32_t mmhead, std::string_view dname,
            rt::text_array_view head, std::int32_t& nhead, rt::text_ref errmes) {
  kx_callinfo::scope ci("LSTHD2");
  // Only the listing needs room for names; a pure count accepts any head array.
  if (head.elem_len() < 40 && !counto) {
    termination::error_stop("LSTHD2", "E-Strings in HEAD() array may be too short", termination::kInternalError);
    return;
  }
  nhead = 0;
  if (ishafile) {
    std::vector<m_str::str> names;
    har_files::get_headers_on_file(unit, names);
    nhead = static_cast<std::int32_t>(names.size());
    if (!counto) {
      // The capacity check covers the whole count before the first name is stored.
      incpar(nhead, mmhead, dname, errmes);
      for (std::int32_t k = 1; k <= nhead; ++k) head(k) = names[static_cast<std::size_t>(k - 1)].chars();
    }
  } else {
    // The scan has to begin at the first record, wherever the caller left the unit.
    kxrew(unit, errmes);
    std::vector<std::byte> rec;
    for (;;) {
      const rt::io_status st = rt::read_record(unit, rec);
      // Tested before the general failure, because the end of the file is the normal way out of
      // the loop.
      if (st.end_of_file()) break;
      if (!st.ok()) {
        termination::error_stop("LSTHD2", "E-Error reading the file while listing its headers",
                                termination::kReadError, st.code, unit);
        return;
      }
      // Short records are padded, so "AB" is listed as "AB  ", and an empty record turns into four
      // blanks and is skipped.
      std::string first(4, ' ');
      for (std::size_t i = 0; i < 4 && i < rec.size(); ++i) first[i] = static_cast<char>(rec[i]);
      // Four leading blanks mark a data record; any other start counts as a header name, and a
      // name that occurs twice is counted twice.
      if (first == "    ") continue;
      ++nhead;
      if (!counto) {
        // Here the capacity is checked name by name, before each store.
        incpar(nhead, mmhead, dname, errmes);
        head(nhead) = first;
      }
    }
  }
  kxrew(unit, errmes);
}
