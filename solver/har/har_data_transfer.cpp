/*
 * Writes single version-3 data records and reads blocks of strings back into an array. A record
 * holds 8 blanks, the record number, the count of values, the position of the first one and then
 * the data, between two equal length words. `string_record::read` checks and unpacks one such
 * record, and `read_strings` walks the array elements and fetches the next record when the current
 * one is used up. Record number 1 marks the last record of a block, and the end checks rest on it.
 */
#include "solver/har/har_data_transfer.h"

#include <string>

#include "solver/base/unit_io.h"
#include "solver/har/read_write_error_handler.h"

namespace har_data_transfer {

namespace rweh = read_write_error_handler;
using har_records::damaged;

void write_data_record(std::int32_t unit, std::int64_t nrec, std::int64_t n, std::int64_t first,
                       std::span<const std::byte> body1, std::span<const std::byte> body2, std::string_view routine,
                       std::int32_t line) {
  // The 32 bytes are 8 blanks and three 8-byte integers. Ten 4-byte reals give 32 + 40 = 72, the
  // value in both length words, and 80 bytes on file.
  const std::int64_t len64 = 32 + static_cast<std::int64_t>(body1.size()) + static_cast<std::int64_t>(body2.size());
  // Tested before anything is written, so a record too long for its 32-bit length word leaves no
  // partial record behind.
  if (len64 > std::numeric_limits<std::int32_t>::max()) {
    termination::error_stop(routine, "E-Record longer than 2147483647 bytes cannot be written", termination::kError);
    return;
  }
  // Leading length and the head in one piece.
  std::byte head[4 + 32];
  const auto len = static_cast<std::int32_t>(len64);
  std::memcpy(head, &len, 4);
  std::memset(head + 4, ' ', 8);
  // Offsets here are 4 higher than in the reader, because `head` starts with the length word: the
  // record number is at 12 here and at 8 there.
  std::memcpy(head + 12, &nrec, 8);
  std::memcpy(head + 20, &n, 8);
  std::memcpy(head + 28, &first, 8);
  auto st = rt::stream_write(unit, head);
  rweh::check_write(routine, line, st.code);
  if (!body1.empty()) {
    st = rt::stream_write(unit, body1);
    rweh::check_write(routine, line, st.code);
  }
  if (!body2.empty()) {
    st = rt::stream_write(unit, body2);
    rweh::check_write(routine, line, st.code);
  }
  st = rt::stream_write(unit, rt::as_record_bytes(len));
  rweh::check_write(routine, line, st.code);
}

void string_record::read(std::int32_t unit, bool sparse, std::int64_t max_len, std::string_view routine,
                         std::int32_t line) {
  har_records::read_record(unit, bytes, 8, routine, line);
  har_records::record_view v{bytes};
  // Reset before the checks and set again only after the last one, so a damaged record counts as
  // holding no strings.
  nrec = 0;
  n = 0;
  pos.clear();
  value.clear();
  if (!v.fits(8, 24)) return damaged(routine, "data record too short");
  const std::int64_t count = v.i64(16);
  // The bound is applied before the vectors are sized, so a damaged count cannot ask for a huge
  // allocation. A record of 44 bytes can hold at most (44 - 32) / 4 = 3 full entries or 12 / 12 =
  // 1 sparse entry.
  const auto size = static_cast<std::int64_t>(bytes.size());
  // Each entry takes at least its length word (and its position).
  if (count < 0 || count > (size - 32) / (sparse ? 12 : 4))
    return damaged(routine, "more strings in a record than it can hold");
  std::size_t at = 32;
  if (sparse) {
    // All positions come before the first string: with two strings they are at 32 and 40, and the
    // first length word is at 48.
    pos.resize(static_cast<std::size_t>(count));
    for (std::int64_t j = 0; j < count; ++j, at += 8) pos[static_cast<std::size_t>(j)] = v.i64(at);
  }
  value.resize(static_cast<std::size_t>(count));
  for (std::int64_t j = 0; j < count; ++j) {
    if (!v.fits(at, 4)) return damaged(routine, "string entry runs past the end of its record");
    std::int64_t len = v.i32(at);
    at += 4;
    if (len < 0) len = 0;
    if (len > max_len)
      return damaged(routine, max_len <= 0 ? "string length 0 while strings are stored"
                                           : "stored string longer than the header's string length");
    if (!v.fits(at, static_cast<std::size_t>(len))) return damaged(routine, "string runs past the end of its record");
    value[static_cast<std::size_t>(j)] = v.text(at, static_cast<std::size_t>(len));
    at += static_cast<std::size_t>(len);
  }
  // The entries must fill the record exactly. In a full record, "ab" and an empty string end at 32
  // + 4 + 2 + 4 = 42.
  if (at != bytes.size()) return damaged(routine, "record length does not match its strings");
  nrec = v.i64(8);
  n = count;
}

void read_strings(std::int32_t unitnr, const vec_ref<m_str::str>& array, indexing_types::indexer& index,
                  bool issparse, std::int64_t max_len, const reader_names& names) {
  string_record rec;
  if (array.empty()) {
    // No strings: the block must be the empty one.
    const std::string_view rname = issparse ? names.sparse : names.full;
    // Read even though there is nothing to store, so that the file moves past the block.
    rec.read(unitnr, issparse, max_len, rname, 1);
    if (rec.n != 0 || rec.nrec != 1) damaged(rname, "strings stored for a header of no strings");
    indexing_types::indexer_restart(index);
    return;
  }
  if (!issparse) {
    const std::string_view rname = names.full;
    // If the walk visits no element, this value makes the check for a last record fail.
    rec.nrec = -1;
    std::int64_t used = 0;
    walk_elements(array, index, rname, [&](m_str::str& el) {
      // Five strings in records of three and two are fetched at elements 1 and 4, numbered 2 and
      // 1; at the end `used` and `rec.n` are both 2.
      if (used == rec.n) {
        rec.read(unitnr, false, max_len, rname, 1);
        used = 0;
        // Only the block of no strings has a record of none.
        if (rec.n <= 0) {
          damaged(rname, "block ends before the array is filled");
          return false;
        }
      }
      m_str::char_to_str(el, rec.value[static_cast<std::size_t>(used++)]);
      return true;
    });
    if (rec.nrec != 1) {
      damaged(names.end_check, "Nrec /= 0 at end of write");
      return;
    }
    if (used != rec.n) {
      damaged(rname, "more strings stored than the header describes");
      return;
    }
  } else {
    const std::string_view rname = names.sparse;
    bool do_read = true, any_read = false;
    std::int64_t cur = 0, ordinal = 0;
    walk_elements(array, index, rname, [&](m_str::str& el) {
      ++ordinal;
      if (do_read) {
        do_read = false;
        any_read = true;
        rec.read(unitnr, true, max_len, rname, 2);
        cur = 0;
      }
      // Positions count elements from 1 and must ascend through the whole block. One that is
      // passed over never matches later and is reported below as data not used.
      if (cur < rec.n && rec.pos[static_cast<std::size_t>(cur)] == ordinal) {
        m_str::char_to_str(el, rec.value[static_cast<std::size_t>(cur)]);
        if (cur + 1 < rec.n) {
          ++cur;
        } else {
          // The next record is only requested here and read at the next element. If no element
          // follows, `do_read` stays true and the check after the walk reports the strings left
          // over.
          cur = rec.n;
          do_read = rec.nrec > 1;
        }
      } else {
        // Elements not listed in a sparse block become empty strings, replacing whatever the array
        // held.
        m_str::char_to_str(el, std::string_view{});
      }
      return true;
    });
    if (any_read) {
      if (cur < rec.n || do_read) {
        damaged(rname, "Not all data_used");
        return;
      }
      if (rec.nrec != 1) {
        damaged(rname, "Nrec /= 0 at end of write");
        return;
      }
    }
  }
  // Sets the indexer back to its start for the next walk over the array.
  indexing_types::indexer_restart(index);
}

}  // namespace har_data_transfer
