/*
 * Reads a header's data from an indexed file into an array owned by the caller. Every public call
 * first takes the dimensions from the index with look_up, then checks that they fit, and only then
 * lets the data be read. The checked shape becomes an indexer, which is registered with the array
 * under the unit, the header and "DATA"; read_header_data finds the target through that
 * registration. Numeric vectors, numeric matrices and strings differ only in how the indexer is
 * built. Most forms end with an optional echo line.
 */
#include "solver/har/classic_reads.h"

#include <optional>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/har/classic_support.h"
#include "solver/har/create_header_methods.h"
#include "solver/har/har_files.h"
#include "solver/har/indexing_types.h"
#include "solver/har/kx_header_interface.h"
#include "solver/har/read_header_methods.h"
#include "solver/base/run_control.h"

namespace {

using har_classic_support::echo_on;
using har_classic_support::is_identification_header;

// What the index says of the header before its data are read.
struct on_file {
  // look_up leaves no negative entry here, so the later checks can add and compare without testing
  // for one.
  std::vector<std::int32_t> dims;  // on-file dimensions, at least one entry
  // Stays 0 unless the index supplies a string length.
  std::int32_t clen = 0;           // string length of character data
  // The product of `dims`; look_up keeps it within 32 bits, and one dimension of 0 makes it 0.
  std::int64_t count = 1;          // number of values (strings)
  // `k` counts from 1, and a dimension the header does not have counts as 1: with dims {12},
  // dim(1) is 12 and dim(2) is 1, so a vector is reported as 12 rows and 1 column.
  std::int32_t dim(std::size_t k) const { return k <= dims.size() ? dims[k - 1] : 1; }
};

// The checks that call this do not return by themselves, so they rely on error_stop ending the
// call.
void refuse(std::string_view rname, std::string_view header, std::string_view what) {
  termination::error_stop(rname, "E-Header \"" + std::string(rt::trim(header)) + "\" " + std::string(what),
                          termination::kError);
}

// Steps 1 and 2 of every read: the header must be on the file; its long
// name goes to `lname`.
on_file look_up(std::string_view rname, std::int32_t unit, std::string_view header, rt::text_ref lname) {
  if (!har_files::file_has_header(unit, header)) {
    // The readable explanation goes out before the stop, because the stop's own text does not name
    // the header.
    kx_output::kx_to_out_1('t', 0,
                           m_str::str_from_line_char("\\\\n There is no header '" + std::string(rt::trim(header)) +
                                                     "' on the file."));
    termination::error_stop(rname, "E-HEADER NOT FOUND", termination::kError);
  }
  std::optional<std::vector<std::int32_t>> dims;
  on_file f;
  // The call fills `lname`, `dims` and the string length through the references and pointers
  // given; `dims` may come back without a value.
  kx_header_interface::get_header_info(unit, header, std::nullopt,
                                       {.lname = lname, .dims = &dims, .c_len = &f.clen});
  if (dims) f.dims = *dims;
  // A header without dimensions counts as one value, so later code can rely on at least one entry.
  if (f.dims.empty()) f.dims.push_back(1);
  for (auto d : f.dims) {
    if (d < 0) refuse(rname, header, "has a negative dimension");
    f.count *= d;
    // Testing after every factor keeps the 64-bit product from overflowing, since both factors are
    // then below 2^31. For 65536 x 65536 the second step gives 4294967296 and is refused. A later
    // dimension of 0 does not rescue such a header.
    if (f.count > std::numeric_limits<std::int32_t>::max()) refuse(rname, header, "is too large for this call");
  }
  return f;
}

// The caller's vector of `dimarr` values receives the header's values one
// after the other from position `arrst` on.
void check_vector_fit(std::string_view rname, std::string_view header, const on_file& f, std::int32_t dimarr,
                      std::int32_t arrst) {
  // The sum is made in 64 bits so that a large `arrst` cannot wrap. With 12 values from position
  // 2, 1 + 12 = 13 fits an array of 14 but not one of 12. An empty header fits even at position
  // dimarr + 1.
  if (arrst < 1 || static_cast<std::int64_t>(arrst) - 1 + f.count > dimarr)
    refuse(rname, header, "does not fit the array given to read it");
}

// Reads the header's data into the registered array and drops the walk.
void read_into(std::int32_t unit, std::string_view header, const create_header_methods::data_arrays& arrays,
               indexing_types::indexer& it) {
  // Registration must come first: read_header_data is given only the unit, the header and "DATA",
  // not the array. The indexer is released after the data are in.
  create_header_methods::register_header_data_obj(unit, header, "DATA", arrays, it);
  read_header_methods::read_header_data(unit, header, "DATA");
  indexing_types::indexer_release(it);
}

// A numeric header into a vector: its own shape, shifted to `arrst`.
void read_vector(std::string_view rname, std::int32_t unit, std::string_view header,
                 const create_header_methods::data_arrays& arrays, std::int32_t dimarr, std::int32_t arrst,
                 on_file& f) {
  check_vector_fit(rname, header, f, dimarr, arrst);
  // Starting at 1 in each dimension with the full extents selects the whole header, so its values
  // land without gaps.
  const std::vector<std::int32_t> ones(f.dims.size(), 1);
  indexing_types::indexer it;
  // Declared after `it`, so it is destroyed first, while the indexer still exists. On the normal
  // path read_into has already released `it`, so indexer_release must accept a second call.
  har_classic_support::on_exit drop_it([&] { indexing_types::indexer_release(it); });
  // The last argument shifts the whole block: a 3 x 4 header with `arrst` 2 fills positions 2 to
  // 13.
  indexing_types::indexer_init(it, f.dims, ones, f.dims, std::nullopt, std::nullopt, arrst);
  read_into(unit, header, arrays, it);
}

// A numeric header of at most two dimensions other than 1 into rows from
// `rowst` and columns from `colst` of an rdim x cdim matrix.
void read_matrix(std::string_view rname, std::int32_t unit, std::string_view header,
                 const create_header_methods::data_arrays& arrays, std::int32_t rdim, std::int32_t cdim,
                 std::int32_t rowst, std::int32_t colst, on_file& f) {
  // At least two axes are used, so a vector of n values is placed as n rows and 1 column. Axes
  // beyond the second keep extent 1 and start 1.
  const std::size_t nd = std::max<std::size_t>(2, f.dims.size());
  std::vector<std::int32_t> extents(nd, 1), start(nd, 1), count(nd, 1);
  extents[0] = rdim;
  extents[1] = cdim;
  start[0] = rowst;
  start[1] = colst;
  for (std::size_t k = 0; k < f.dims.size(); ++k) count[k] = f.dims[k];
  // This also refuses headers with data beyond two dimensions: a 3 x 1 x 4 header fails at the
  // third axis, where 4 > 1. A 3 x 4 header placed at row 2, column 5 of a 10 x 10 matrix passes
  // with 4 <= 10 and 8 <= 10.
  for (std::size_t k = 0; k < nd; ++k)
    if (start[k] < 1 || static_cast<std::int64_t>(start[k]) - 1 + count[k] > extents[k])
      refuse(rname, header, "does not fit the array given to read it");
  indexing_types::indexer it;
  har_classic_support::on_exit drop_it([&] { indexing_types::indexer_release(it); });
  // The extents are those of the caller's matrix and not of the header, so each column of data
  // goes to its own column and the cells around the block are left alone.
  indexing_types::indexer_init(it, extents, start, count);
  read_into(unit, header, arrays, it);
}

// Strings into the first `dimarr` strings of `array`, from string `arrst` on.
void classic_reads_read_strings(std::string_view rname, std::int32_t unit, std::string_view header,
                                rt::text_array_view array, std::int32_t dimarr, std::int32_t arrst, on_file& f) {
  check_vector_fit(rname, header, f, dimarr, arrst);
  const std::int64_t len = static_cast<std::int64_t>(array.elem_len());
  // Shorter strings on file are accepted; the characters of each element past `clen` are not
  // written.
  if (f.clen > len) refuse(rname, header, "has strings longer than those of the array given to read it");
  // The start is counted in characters, not strings: with 6-character elements, string 2 starts at
  // character (2 - 1) * 6 + 1 = 7.
  const std::int64_t first = (static_cast<std::int64_t>(arrst) - 1) * len + 1;
  // The indexer takes 32-bit numbers, so both values are tested before they are narrowed.
  if (first > std::numeric_limits<std::int32_t>::max() || len > std::numeric_limits<std::int32_t>::max())
    refuse(rname, header, "is too large for this call");
  // Characters become an extra first axis. Three strings of 5 read into 6-character elements give
  // extents {6, 3} and counts {5, 3}, which skips the last character of each element.
  std::vector<std::int32_t> extents{static_cast<std::int32_t>(len)};
  std::vector<std::int32_t> count{f.clen};
  extents.insert(extents.end(), f.dims.begin(), f.dims.end());
  count.insert(count.end(), f.dims.begin(), f.dims.end());
  const std::vector<std::int32_t> ones(extents.size(), 1);
  indexing_types::indexer it;
  har_classic_support::on_exit drop_it([&] { indexing_types::indexer_release(it); });
  indexing_types::indexer_init(it, extents, ones, count, std::nullopt, std::nullopt,
                               static_cast<std::int32_t>(first));
  // With no strings to offer, the view is null and empty, so array(1) is not evaluated on an empty
  // array.
  const std::int64_t nstr = dimarr > 0 && array.size() > 0 ? dimarr : 0;
  read_into(unit, header, {.cdat = rt::text_array_view(nstr ? array(1).data() : nullptr, array.elem_len(), nstr)},
            it);
}

void echo_matrix(std::string_view kind, std::string_view header, const on_file& f, rt::text_ref errmes) {
  // Identification headers stay silent whatever the echo setting is.
  if (is_identification_header(header, errmes) || !echo_on(errmes)) return;
  kx_output::kx_to_out_1('t', 0,
                         m_str::str_from_line_char("  (" + std::string(kind) + " matrix with " +
                                                   std::to_string(f.dim(1)) + " rows and " +
                                                   std::to_string(f.dim(2)) + " columns read. Header '" +
                                                   std::string(rt::trim(header)) + "')"));
}

}  // namespace

void getcvc(std::int32_t unit, std::string_view header, rt::text_array_view array, std::int32_t dimarr,
            std::int32_t arrst, std::int32_t /*specns*/, std::int32_t spchl, rt::text_ref lname,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("GETCVC");
  // The lookup comes before any check on the array, so a missing header is reported as such even
  // if the array is also unsuitable.
  on_file f = look_up("GETCVC", unit, header, lname);
  classic_reads_read_strings("GETCVC", unit, header, array, dimarr, arrst, f);
  if (is_identification_header(header, errmes) || !echo_on(errmes)) return;
  // The number of strings comes from the file, but the length shown is the caller's `spchl`, which
  // is not compared with the length on file.
  kx_output::kx_to_out_1('t', 0,
                         m_str::str_from_line_char("  (" + std::to_string(f.count) +
                                                   " character strings, each of length " + std::to_string(spchl) +
                                                   " read. Header \"" + std::string(rt::trim(header)) + "\")"));
}

void getcvn(std::int32_t unit, std::string_view header, rt::text_array_view array, std::int32_t dimarr,
            std::int32_t arrst, std::int32_t& nsread, std::int32_t& chl, rt::text_ref lname, rt::text_ref /*errmes*/) {
  kx_callinfo::scope ci("GETCVN");
  on_file f = look_up("GETCVN", unit, header, lname);
  classic_reads_read_strings("GETCVN", unit, header, array, dimarr, arrst, f);
  // The narrowing is exact because look_up has refused counts above the 32-bit limit.
  nsread = static_cast<std::int32_t>(f.count);
  // This is the length on file, which may be less than the length of the array's elements; the
  // caller needs it to tell the read characters from the untouched ones.
  chl = f.clen;
}

void getisc(std::int32_t unit, std::string_view header, std::span<std::int32_t> array, std::int32_t rdim,
            std::int32_t cdim, std::int32_t rowst, std::int32_t colst, std::int32_t /*specnr*/,
            std::int32_t /*specnc*/, rt::text_ref lname, rt::text_ref errmes) {
  kx_callinfo::scope ci("GETISC");
  on_file f = look_up("GETISC", unit, header, lname);
  // The product is made in 64 bits, and a negative one counts as 0. Only the first rdim * cdim
  // elements are registered, so the rest of a larger array is out of reach of the read.
  const std::size_t n = static_cast<std::size_t>(std::max<std::int64_t>(0, static_cast<std::int64_t>(rdim) * cdim));
  if (array.size() < n) refuse("GETISC", header, "does not fit the array given to read it");
  read_matrix("GETISC", unit, header, {.idat = array.first(n)}, rdim, cdim, rowst, colst, f);
  echo_matrix("Integer", header, f, errmes);
}

void getimc(std::int32_t unit, std::string_view header, std::span<std::int32_t> array, std::int32_t rdim,
            std::int32_t cdim, std::int32_t specnr, std::int32_t specnc, rt::text_ref lname, rt::text_ref errmes) {
  // Reading from row 1, column 1 is the only difference from getisc, so stops raised here carry
  // the name GETISC.
  getisc(unit, header, array, rdim, cdim, 1, 1, specnr, specnc, lname, errmes);
}

void getivn(std::int32_t unit, std::string_view header, std::span<std::int32_t> array, std::int32_t dimarr,
            std::int32_t arrst, std::int32_t& nrread, std::int32_t& ncread, rt::text_ref lname,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("GETIVN");
  on_file f = look_up("GETIVN", unit, header, lname);
  if (dimarr < 0 || array.size() < static_cast<std::size_t>(dimarr))
    refuse("GETIVN", header, "does not fit the array given to read it");
  // The array is cut to `dimarr` elements, the same limit that read_vector checks the header
  // against.
  read_vector("GETIVN", unit, header, {.idat = array.first(static_cast<std::size_t>(dimarr))}, dimarr, arrst, f);
  // Set only after the read has succeeded; a header with more than two dimensions reports just its
  // first two.
  nrread = f.dim(1);
  ncread = f.dim(2);
  echo_matrix("Integer", header, f, errmes);
}

void getrsc(std::int32_t unit, std::string_view header, std::span<float> array, std::int32_t rdim, std::int32_t cdim,
            std::int32_t rowst, std::int32_t colst, std::int32_t /*specnr*/, std::int32_t /*specnc*/,
            rt::text_ref lname, rt::text_ref errmes) {
  kx_callinfo::scope ci("GETRSC");
  on_file f = look_up("GETRSC", unit, header, lname);
  const std::size_t n = static_cast<std::size_t>(std::max<std::int64_t>(0, static_cast<std::int64_t>(rdim) * cdim));
  if (array.size() < n) refuse("GETRSC", header, "does not fit the array given to read it");
  // Same steps as getisc with the array passed as `rdat`; the member that is set tells the
  // registration which kind of data the caller holds.
  read_matrix("GETRSC", unit, header, {.rdat = array.first(n)}, rdim, cdim, rowst, colst, f);
  echo_matrix("Real", header, f, errmes);
}

void getrmc(std::int32_t unit, std::string_view header, std::span<float> array, std::int32_t rdim, std::int32_t cdim,
            std::int32_t specnr, std::int32_t specnc, rt::text_ref lname, rt::text_ref errmes) {
  // The two size arguments are passed on but getrsc ignores them: the shape on file decides what
  // is read.
  getrsc(unit, header, array, rdim, cdim, 1, 1, specnr, specnc, lname, errmes);
}

void getrvn(std::int32_t unit, std::string_view header, std::span<float> array, std::int32_t dimarr,
            std::int32_t arrst, std::int32_t& nrread, std::int32_t& ncread, rt::text_ref lname,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("GETRVN");
  on_file f = look_up("GETRVN", unit, header, lname);
  if (dimarr < 0 || array.size() < static_cast<std::size_t>(dimarr))
    refuse("GETRVN", header, "does not fit the array given to read it");
  read_vector("GETRVN", unit, header, {.rdat = array.first(static_cast<std::size_t>(dimarr))}, dimarr, arrst, f);
  // For a 12-value vector this gives 12 and 1; for an empty 0 x 1 header it gives 0 rows.
  nrread = f.dim(1);
  ncread = f.dim(2);
  echo_matrix("Real", header, f, errmes);
}
