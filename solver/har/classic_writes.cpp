/*
 * Turns a part of a caller's array into one header and appends it to the file, in the same
 * sequence for strings, integers and reals. A writer first compares the declared extents with the
 * storage really handed over, then sets up a walk (an indexer) over the part to write, and
 * write_classic builds, names and writes the header from array and walk. The echo comes last, so
 * it reports a header already written. Refusals rely on the error stop throwing, and a scope guard
 * in each writer then gives the walk back. putim and putrm delegate to putis and putrs, and
 * putcsha to putcv.
 */
#include "solver/har/classic_writes.h"

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/har/classic_support.h"
#include "solver/har/create_header_methods.h"
#include "solver/har/har_data_write.h"
#include "solver/har/indexing_types.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/run_control.h"

namespace {

using har_classic_support::echo_on;
using har_classic_support::is_identification_header;

// The callers have no return after this call: they count on the error stop to leave by throwing.
// If it came back, a walk or a span outside the caller's array would be built next.
void classic_writes_refuse(std::string_view rname, std::string_view header, std::string_view what) {
  termination::error_stop(rname, "E-Header \"" + std::string(rt::trim(header)) + "\": " + std::string(what),
                          termination::kError);
}

// Builds the header from the caller's array and its walk, gives it its long
// name, appends it to the file and drops the walk.
void write_classic(std::int32_t unit, std::string_view header, char type,
                   const create_header_methods::data_arrays& arrays, indexing_types::indexer& it,
                   std::string_view lname) {
  // The order of these calls matters. The data object comes first, the long-name call is then
  // handed the empty `key`, and the add_header_friend call after it passes on what `key` holds.
  // The file write must follow all three, as it gets only the unit and the header name.
  create_header_methods::set_header_data_obj(unit, header, type, "DATA", arrays, it);
  m_str::str key;
  create_header_methods::set_header_lname_via_hname(unit, header, lname, key);
  create_header_methods::add_header_friend(unit, header, "DATA", key.chars());
  har_data_write::write_header_to_file(unit, header);
  indexing_types::indexer_release(it);
}

// The walk over rows `rowst`.. and columns `colst`.. of an rdim x cdim
// matrix; refused when the part does not lie inside the matrix.
void matrix_walk(std::string_view rname, std::string_view header, std::int32_t rdim, std::int32_t cdim,
                 std::int32_t rowst, std::int32_t colst, std::int32_t nrow, std::int32_t ncol,
                 indexing_types::indexer& it) {
  // The walk gets the extents of the whole matrix, not only those of the part, because the
  // distance between two columns in storage is `rdim` and not `nrow`.
  const std::int32_t extents[] = {rdim, cdim}, start[] = {rowst, colst}, count[] = {nrow, ncol};
  // With rdim 5 and rowst 4, two rows fit (3 + 2 = 5) and three do not (3 + 3 = 6). The sum is
  // formed in 64 bits, so a start near the 4-byte limit cannot wrap round and pass. A count of 0
  // is accepted, even with a start just past the last row or column.
  for (int k = 0; k < 2; ++k)
    if (count[k] < 0 || start[k] < 1 || static_cast<std::int64_t>(start[k]) - 1 + count[k] > extents[k])
      classic_writes_refuse(rname, header, "the part to write does not lie inside the array");
  indexing_types::indexer_init(it, extents, start, count);
}

// The walk over `nrow` x `ncol` values of a vector of `dimarr` values from `arrst` on.
void vector_walk(std::string_view rname, std::string_view header, std::int32_t dimarr, std::int32_t arrst,
                 std::int32_t nrow, std::int32_t ncol, indexing_types::indexer& it) {
  // Negative counts are refused before the product is looked at, since -2 x -3 would pass as 6
  // values. With dimarr 12, arrst 3, nrow 5 and ncol 2 the last value used is 2 + 10 = 12, which
  // just fits.
  if (nrow < 0 || ncol < 0 || arrst < 1 ||
      static_cast<std::int64_t>(arrst) - 1 + static_cast<std::int64_t>(nrow) * ncol > dimarr)
    classic_writes_refuse(rname, header, "the part to write does not lie inside the array");
  // The part is described as a complete nrow x ncol matrix, so start is 1, 1 and the counts equal
  // the extents. Where it begins in the vector is given only by `arrst`, the last argument; moving
  // the starts as well would shift the part twice.
  const std::int32_t extents[] = {nrow, ncol}, start[] = {1, 1};
  indexing_types::indexer_init(it, extents, start, extents, std::nullopt, std::nullopt, arrst);
}

// Cuts the caller's span to its declared extents, so that the data handed on never reaches past
// them. For a matrix `n` is rdim x cdim: two negative extents can give a positive product and pass
// here, but matrix_walk then refuses them, because no part fits a negative extent.
template <class T>
std::span<T> first_values(std::string_view rname, std::string_view header, std::span<T> arr, std::int64_t n) {
  if (n < 0 || arr.size() < static_cast<std::size_t>(n))
    classic_writes_refuse(rname, header, "the array is smaller than its declared extents");
  return arr.first(static_cast<std::size_t>(n));
}

// Shared by the integer and real writers. Identification headers stay silent whatever the echo
// setting. `quote` exists because the integer message puts the header name in double quotes and
// the real one in single quotes.
void classic_writes_echo_matrix(std::string_view kind, std::string_view header, std::int32_t nrow, std::int32_t ncol,
                                char quote, rt::text_ref errmes) {
  if (is_identification_header(header, errmes) || !echo_on(errmes)) return;
  kx_output::kx_to_out_1('t', 0,
                         m_str::str_from_line_char("  " + std::string(kind) + " matrix with " + std::to_string(nrow) +
                                                   " rows and " + std::to_string(ncol) + " columns written. Header " +
                                                   quote + std::string(rt::trim(header)) + quote));
}

}  // namespace

void putcv(std::int32_t unitnr, std::string_view header, rt::text_array_view arr, std::int32_t dimarr,
           std::int32_t arrst, std::int32_t nput, std::int32_t chl, std::string_view lname, rt::text_ref errmes) {
  kx_callinfo::scope ci("PUTCV");
  const std::int64_t len = static_cast<std::int64_t>(arr.elem_len());
  // The length is checked only when there is something to write, so a call with no strings may
  // pass any `chl`.
  if (nput > 0 && (chl <= 0 || chl > len)) {
    errmes = "E-Header \"" + std::string(rt::trim(header)) + "\": string length " + std::to_string(chl) +
             " is not between 1 and " + std::to_string(len);
    termination::error_stop("PUTCV ", errmes, termination::kError);
    return;
  }
  // A negative `nput` counts as no strings, and without strings a negative `chl` becomes 0, so the
  // counts given to the walk are not negative.
  const std::int32_t n = std::max(nput, 0);
  const std::int32_t l = n > 0 ? chl : std::max(chl, 0);
  // With dimarr 10 and arrst 8, three strings fit (7 + 3 = 10) and four do not. The last test
  // protects the cast of `len` to a 4-byte extent just below.
  if (arrst < 1 || static_cast<std::int64_t>(arrst) - 1 + n > dimarr || dimarr > arr.size() ||
      len > std::numeric_limits<std::int32_t>::max())
    classic_writes_refuse("PUTCV ", header, "the strings to write do not lie inside the array");
  // Characters run along the first dimension and strings along the second. The walk therefore
  // takes the first `l` characters of each of `n` strings and steps over the rest of each declared
  // length.
  const std::int32_t extents[] = {static_cast<std::int32_t>(len), dimarr}, start[] = {1, arrst}, count[] = {l, n};
  indexing_types::indexer it;
  // Set before the walk is built, so a stop from any later call still releases it. On a normal
  // return it runs after write_classic has already released the walk, so indexer_release has to
  // accept a released one.
  har_classic_support::on_exit drop_it([&] { indexing_types::indexer_release(it); });
  indexing_types::indexer_init(it, extents, start, count);
  // `arr(1)` exists only when there is at least one string. With dimarr 0, which passes the test
  // above for arrst 1 and no strings, the view gets a null pointer and size 0.
  const std::int64_t nstr = dimarr > 0 ? dimarr : 0;
  write_classic(unitnr, header, 'c',
                {.cdat = rt::text_array_view(nstr ? arr(1).data() : nullptr, arr.elem_len(), nstr)}, it, lname);
  // Unlike the number writers, the string echo needs a switch of its own besides the general echo
  // setting, and it does not test for identification headers.
  if (kxbas1_variables::state.putcv_write_log_report && echo_on(errmes))
    kx_output::kx_to_out_1('t', 0,
                           m_str::str_from_line_char(std::to_string(nput) + " character strings, each of length " +
                                                     std::to_string(chl) + " written. Header \"" +
                                                     std::string(rt::trim(header)) + "\"."));
}

void putis(std::int32_t unitnr, std::string_view header, std::span<std::int32_t> arr, std::int32_t rdim,
           std::int32_t cdim, std::int32_t rowst, std::int32_t colst, std::int32_t nrow, std::int32_t ncol,
           std::string_view lname, rt::text_ref errmes) {
  kx_callinfo::scope ci("PUTIS");
  // The product is taken in 64 bits, since rdim x cdim can exceed the 4-byte range. The whole
  // declared matrix must be present in `arr`, even when only a small part is written.
  auto values = first_values("PUTIS", header, arr, static_cast<std::int64_t>(rdim) * cdim);
  indexing_types::indexer it;
  har_classic_support::on_exit drop_it([&] { indexing_types::indexer_release(it); });
  matrix_walk("PUTIS", header, rdim, cdim, rowst, colst, nrow, ncol, it);
  write_classic(unitnr, header, 'i', {.idat = values}, it, lname);
  classic_writes_echo_matrix("Integer", header, nrow, ncol, '"', errmes);
}

void putim(std::int32_t unit, std::string_view header, std::span<std::int32_t> arr, std::int32_t rdim,
           std::int32_t cdim, std::int32_t nrow, std::int32_t ncol, std::string_view lname, rt::text_ref errmes) {
  // Starts at row 1 and column 1, but nrow and ncol may still be smaller than the matrix. Refusals
  // name PUTIS, not PUTIM.
  putis(unit, header, arr, rdim, cdim, 1, 1, nrow, ncol, lname, errmes);
}

void putiv(std::int32_t unitnr, std::string_view header, std::span<std::int32_t> arr, std::int32_t dimarr,
           std::int32_t arrst, std::int32_t nrow, std::int32_t ncol, std::string_view lname, rt::text_ref errmes) {
  kx_callinfo::scope ci("PUTIV");
  auto values = first_values("PUTIV", header, arr, dimarr);
  indexing_types::indexer it;
  har_classic_support::on_exit drop_it([&] { indexing_types::indexer_release(it); });
  // Here nrow and ncol only give the header its shape; `arr` itself has no rows, so nrow x ncol
  // values are taken without gaps.
  vector_walk("PUTIV", header, dimarr, arrst, nrow, ncol, it);
  write_classic(unitnr, header, 'i', {.idat = values}, it, lname);
  classic_writes_echo_matrix("Integer", header, nrow, ncol, '"', errmes);
}

void putrs(std::int32_t unitnr, std::string_view header, std::span<float> arr, std::int32_t rdim, std::int32_t cdim,
           std::int32_t rowst, std::int32_t colst, std::int32_t nrow, std::int32_t ncol, std::string_view lname,
           rt::text_ref errmes) {
  kx_callinfo::scope ci("PUTRS");
  // The type letter and the data member set below must agree: 'r' goes with `rdat` here, as 'i'
  // goes with `idat` in putis.
  auto values = first_values("PUTRS", header, arr, static_cast<std::int64_t>(rdim) * cdim);
  indexing_types::indexer it;
  har_classic_support::on_exit drop_it([&] { indexing_types::indexer_release(it); });
  matrix_walk("PUTRS", header, rdim, cdim, rowst, colst, nrow, ncol, it);
  write_classic(unitnr, header, 'r', {.rdat = values}, it, lname);
  classic_writes_echo_matrix("Real", header, nrow, ncol, '\'', errmes);
}

void putrm(std::int32_t unit, std::string_view header, std::span<float> arr, std::int32_t rdim, std::int32_t cdim,
           std::int32_t nrow, std::int32_t ncol, std::string_view lname, rt::text_ref errmes) {
  putrs(unit, header, arr, rdim, cdim, 1, 1, nrow, ncol, lname, errmes);
}

void putrv(std::int32_t unitnr, std::string_view header, std::span<float> arr, std::int32_t dimarr, std::int32_t arrst,
           std::int32_t nrow, std::int32_t ncol, std::string_view lname, rt::text_ref errmes) {
  kx_callinfo::scope ci("PUTRV");
  auto values = first_values("PUTRV", header, arr, dimarr);
  indexing_types::indexer it;
  har_classic_support::on_exit drop_it([&] { indexing_types::indexer_release(it); });
  vector_walk("PUTRV", header, dimarr, arrst, nrow, ncol, it);
  write_classic(unitnr, header, 'r', {.rdat = values}, it, lname);
  classic_writes_echo_matrix("Real", header, nrow, ncol, '\'', errmes);
}

void putcsha(std::string_view thisstring, std::int32_t thisunit, std::string_view header, std::string_view longname,
             std::int32_t maxlen, rt::text_ref errmes) {
  kx_callinfo::scope ci("PUTCSHA");
  constexpr std::int32_t kMaxStrings = 10;
  constexpr std::int32_t kMaxLen = 1024;
  // The pieces are counted by dividing by the length; a length below 1 has no pieces.
  if (maxlen < 1) {
    termination::error_stop("PUTCSHA", "E-String length for the pieces must be at least 1",
                            termination::kInternalError);
    return;
  }
  std::int32_t n = static_cast<std::int32_t>(rt::len_trim(thisstring));
  std::int32_t pieces = 1;
  // An empty or blank text counts as one character, so a header with a single blank string is
  // still written.
  if (n < 2) {
    n = 1;
  } else {
    // Division rounded up: 25 characters in pieces of 10 give 24 / 10 + 1 = 3, and 20 characters
    // give 19 / 10 + 1 = 2.
    pieces = (n - 1) / maxlen + 1;
    if (pieces > kMaxStrings) {
      termination::error_stop("PUTCSHA", "E-LocalMaxNumStrings is too small", termination::kInternalError);
      return;
    }
    // The longest piece has the smaller of `n` and `maxlen` characters, so it overruns a row of
    // the table only when both are above the limit.
    if (n > kMaxLen && maxlen > kMaxLen) {
      termination::error_stop("PUTCSHA", "E-LocalMaxLen is too small", termination::kInternalError);
      return;
    }
  }
  // Filled with blanks because putcv writes `maxlen` characters of every piece, also of a shorter
  // last one. `strings` is a view into this storage, which must live until putcv returns.
  std::vector<char> table(static_cast<std::size_t>(kMaxStrings) * kMaxLen, ' ');
  rt::text_array_view strings(table.data(), kMaxLen, kMaxStrings);
  for (std::int32_t i = 1; i <= pieces; ++i) {
    // `from` counts from 0 and `to` is the position after the last character. For 25 characters
    // and maxlen 10, piece 3 runs from 20 to 25 and holds 5 characters.
    const std::int64_t from = static_cast<std::int64_t>(i - 1) * maxlen;
    const std::int64_t to = std::min<std::int64_t>(static_cast<std::int64_t>(i) * maxlen, n);
    // Fails for an empty text, where `n` was raised to 1 although there is nothing to copy; the
    // row then stays blank.
    if (from < static_cast<std::int64_t>(thisstring.size()))
      strings(i) = thisstring.substr(static_cast<std::size_t>(from),
                                     static_cast<std::size_t>(std::min<std::int64_t>(to, thisstring.size()) - from));
  }
  putcv(thisunit, header, strings, kMaxStrings, 1, pieces, maxlen, longname, errmes);
}
