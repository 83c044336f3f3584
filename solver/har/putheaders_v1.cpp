/*
 * Moves array values between memory and the 1C, 2R and 2I record blocks of classic headers. An
 * index walk supplies 1-based positions, singly or in runs, and the code checks each against the
 * array before touching it. Writers cut the values into records that carry a countdown of the
 * records left, ending at 1; readers use that countdown to tell where a block ends and whether a
 * record is out of turn. The walk's count of values must agree with the sizes given, and the
 * writers verify this once the walk is over. Walks stepped by hand are restarted afterwards, so
 * that the index can be used again.
 */
#include "solver/har/putheaders_v1.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/har/har_data_write_methods.h"
#include "solver/har/har_records.h"

namespace putheaders_v1 {

namespace {

using data_container_types::vec_ref;
using indexing_types::indexer;

// A position the walk gives must lie in the array it walks (`holds`); a
// walk that leaves it is a fault of the program, never of the file.

// The s characters of the string that starts at `pos`.
std::string_view putheaders_v1_chars_at(const vec_ref<char>& v, std::int64_t pos, std::int64_t s,
                                        std::string& scratch) {
  // Contiguous data is viewed in place without a copy. Otherwise the characters are gathered in
  // scratch, and the view lasts only until the next call reuses that buffer.
  if (v.contiguous()) return {v.data + (pos - 1), static_cast<std::size_t>(s)};
  scratch.resize(static_cast<std::size_t>(s));
  for (std::int64_t j = 0; j < s; ++j) scratch[static_cast<std::size_t>(j)] = v.at(pos + j);
  return scratch;
}

void outside(std::string_view routine) {
  termination::error_stop(routine, "E-Index walk outside the array", termination::kInternalError);
}

// The number of strings of a character walk: the product of the counts of
// dimensions 2 and up (the first runs over the characters of one string).
std::int64_t putheaders_v1_string_count(const indexing_types::indexer_record& ix) {
  // Counts 12, 5, 3 give 15 strings of 12 characters. With one dimension the result is 1, and a
  // zero count in a higher dimension makes it 0.
  std::int64_t n = 1;
  for (std::int32_t k = 2; k <= ix.ndim; ++k) n *= ix.entry(k).dim_size;
  return n;
}

// Strings per 1C record; refuses string lengths that leave no valid count.
bool strings_per_record(std::int64_t nstr, std::int64_t s, std::int64_t& per, std::string_view routine) {
  // The lower bound prevents a division by zero below, and the upper bound guarantees that at
  // least one string fits in a record.
  if (s < 1 || s > har_records::kCharsPerRecord) {
    termination::error_stop(routine, "E-String length outside 1 to 29996 cannot be written as 1C data",
                            termination::kError);
    return false;
  }
  // The total is stored as a 32-bit integer in each record.
  if (nstr > INT32_MAX) {
    termination::error_stop(routine, "E-More than 2147483647 strings cannot be written as 1C data",
                            termination::kError);
    return false;
  }
  // With s = 12 a record has room for 29996 / 12 = 2499 strings, so 3000 strings go as 2499 and
  // 501, while 100 strings need just one record of 100. Callers deal with zero strings beforehand,
  // since per would become 0 here.
  per = std::min<std::int64_t>(nstr, har_records::kCharsPerRecord / s);
  return true;
}

// Gathers strings into 1C records and writes each full one.
class block_1c_writer {
 public:
  block_1c_writer(std::int32_t unitnr, std::int64_t nstr, std::int64_t s, std::int64_t per)
      : unit_(unitnr), nstr_(nstr), s_(s), per_(per), left_(har_records::record_count(nstr, per)) {
    // The 16 bytes are the record's prefix: four blanks and three 4-byte integers.
    buf_.reserve(static_cast<std::size_t>(16 + per * s));
  }
  // Appends one string of exactly s characters.
  void add(std::string_view str) {
    // A record is opened only when a string arrives for it, so a total that divides evenly leaves
    // no empty record at the end.
    if (count_ == 0) start();
    buf_.raw(str.data(), str.size());
    if (++count_ == per_) flush();
  }
  // Writes the strings left in the buffer; true when the counts add up.
  bool finish() {
    if (count_ > 0) flush();
    // Too few strings leave records outstanding or written_ short; too many push left_ below zero.
    // Either way the caller learns that the walk and the announced total disagree.
    return left_ == 0 && written_ == nstr_;
  }

 private:
  void start() {
    buf_.clear();
    // The prefix holds the records left including this one, the total number of strings and the
    // strings in this record. The last is a 0 for now, as it is known only at flush. For 3000
    // strings at 2499 per record the prefixes end up as 2, 3000, 2499 and 1, 3000, 501.
    buf_.blanks(4).i32(static_cast<std::int32_t>(left_)).i32(static_cast<std::int32_t>(nstr_)).i32(0);
  }
  void flush() {
    auto bytes = buf_.bytes();
    const auto k = static_cast<std::int32_t>(count_);
    // Fills in the string count at byte 12, after the blanks and two integers. This has to happen
    // before the record is written.
    std::memcpy(const_cast<std::byte*>(bytes.data()) + 12, &k, 4);
    har_records::write_record(unit_, buf_, "write_header_1c", 1);
    written_ += count_;
    // The zero makes the next add open a new record, which then picks up the lowered left_.
    count_ = 0;
    --left_;
  }

  std::int32_t unit_;
  std::int64_t nstr_, s_, per_, left_;
  std::int64_t count_ = 0, written_ = 0;
  har_records::record_builder buf_;
};

// A header of no strings still takes one record: one record left, no strings in total and none in
// this record.
void write_empty_1c(std::int32_t unitnr) {
  har_records::record_builder b;
  b.blanks(4).i32(1).i32(0).i32(0);
  har_records::write_record(unitnr, b, "write_header_1c", 1);
}

template <class T>
void write_2d(std::int32_t unitnr, vec_ref<T> data, indexer& index, std::int64_t r, std::int64_t c,
              std::int64_t& max_rec_len, std::string_view kind) {
  const std::string routine = "write_header_" + std::string(kind);
  // Set at once because the early exits do not assign it again: a refused or empty matrix reports
  // 0.
  max_rec_len = 0;
  if (r > INT32_MAX || c > INT32_MAX || r < 0 || c < 0) {
    termination::error_stop(routine, "E-Matrix sizes beyond 2147483647 cannot be written in a classic header",
                            termination::kError);
    return;
  }
  har_records::record_builder b;
  // An empty matrix becomes a single 32-byte record without values. Its row and column ranges run
  // from 1 to r and 1 to c, so a zero size shows as 1 to 0. The reader recognises this case by the
  // 32 bytes and the record count of 1.
  if (r == 0 || c == 0) {
    b.blanks(4).i32(1).i32(static_cast<std::int32_t>(r)).i32(static_cast<std::int32_t>(c));
    b.i32(1).i32(static_cast<std::int32_t>(r)).i32(1).i32(static_cast<std::int32_t>(c));
    har_records::write_record(unitnr, b, routine, 1);
    return;
  }
  // Both sizes fit in 32 bits at this point, so their product cannot overflow 64 bits.
  const std::int64_t m = std::max<std::int64_t>(1, std::min<std::int64_t>(r * c, har_records::kValuesPer2dRecord));
  rt::farray<std::int32_t, 2> st_end_pos;
  rt::farray<std::int32_t, 1> nwrites;
  std::int32_t nrec = 0;
  const std::int64_t counts[] = {r, c};
  // Fills the row and column range of each slice, the number of values in each and the number of
  // slices. The walk below must deliver its values in the order of these slices.
  har_data_write_methods::compute_appropriate_slice(2, counts, m, st_end_pos, nwrites, nrec);
  // Each slice record is framed straight into the writer's buffer: one copy
  // of the values, a few large writes for the whole block.
  har_records::record_writer out(unitnr, routine, 2);
  // slice is the record being filled, have the values already in it, and total counts completed
  // slices only.
  std::int32_t slice = 1;
  std::int64_t total = 0, have = 0;
  bool leftover = false;
  std::byte* rec = nullptr;
  // Opens the record in the writer's buffer and fills its 32-byte prefix: blanks, records left, r,
  // c, then first and last row and first and last column. A 10 by 4 matrix in one slice has length
  // 32 + 160 = 192 and the integers 1, 10, 4, 1, 10, 1, 4.
  auto start_slice = [&] {
    const std::int64_t len = 32 + static_cast<std::int64_t>(sizeof(T)) * nwrites(slice);
    rec = out.begin(static_cast<std::size_t>(len));
    const std::int32_t head[] = {nrec - slice + 1, static_cast<std::int32_t>(r), static_cast<std::int32_t>(c),
                                 st_end_pos(1, slice), st_end_pos(2, slice), st_end_pos(3, slice),
                                 st_end_pos(4, slice)};
    std::memset(rec, ' ', 4);
    std::memcpy(rec + 4, head, sizeof head);
    max_rec_len = std::max(max_rec_len, len);
    have = 0;
  };
  bool bad = false;
  indexing_types::for_each_run(index, [&](std::int64_t pos, std::int64_t n) {
    // Returning from the callback ends just this run, not the walk, so after a failure the flags
    // turn the remaining runs into no-ops.
    if (leftover || bad) return;
    if (!data.holds(pos, n)) {
      bad = true;
      return;
    }
    // Runs and slices need not line up. With slices of 6 values and runs of 4, the second run
    // gives 2 values to the first slice and 2 to the next.
    while (n > 0) {
      if (slice > nrec) {
        leftover = true;
        return;
      }
      if (have == 0) start_slice();
      const std::int64_t take = std::min(nwrites(slice) - have, n);
      std::byte* dst = rec + 32 + static_cast<std::int64_t>(sizeof(T)) * have;
      // Contiguous data goes over in one block; otherwise each value is fetched through at, which
      // finds its place in memory.
      if (data.contiguous()) {
        std::memcpy(dst, data.data + (pos - 1), static_cast<std::size_t>(take) * sizeof(T));
      } else {
        for (std::int64_t j = 0; j < take; ++j) std::memcpy(dst + sizeof(T) * j, &data.at(pos + j), sizeof(T));
      }
      have += take;
      pos += take;
      n -= take;
      if (have == nwrites(slice)) {
        total += have;
        have = 0;
        ++slice;
      }
    }
  });
  out.flush();
  if (bad) return outside(routine);
  if (leftover) {
    termination::error_stop(routine, kind == "2R" ? "BAD 2R Count" : "BAD 2I Count", termination::kInternalError);
    return;
  }
  // Catches the walk that ends early: a slice only partly filled is never counted, so slice is
  // still at or below nrec.
  if (slice <= nrec || total != r * c) termination::error_stop(routine, "BAD 1I", termination::kInternalError);
}

// Reads a 2R or 2I block into the positions of the walk, converting each
// value read (`F`, 4 bytes on file) to the array's type `T`.
template <class F, class T>
void read_2d(std::int32_t unitnr, vec_ref<T> data, indexer& index, std::string_view routine) {
  kx_callinfo::scope ci(routine);
  // Records come from a read-ahead of the block: one copy of the values.
  har_records::record_reader in(unitnr);
  if (index->nitertot == 0) {
    // Nothing to fill, but the block must be the one record of no values.
    auto rec = in.next(4, routine, 2);
    // The counterpart of the empty record in write_2d: only the prefix, marked as the last record
    // of its block.
    if (rec.size() != 32 || har_records::record_view{rec}.i32(4) != 1)
      return har_records::damaged(routine, "values stored for a header of no values");
    return in.finish();
  }
  std::span<const std::byte> rec;
  // left is the countdown value of the record in hand, or 0 before the first one; have and used
  // are its number of values and how many of them are consumed.
  std::int64_t left = 0, have = 0, used = 0;
  bool stop = false;
  indexing_types::for_each_run(index, [&](std::int64_t pos, std::int64_t n) {
    if (stop) return;
    if (!data.holds(pos, n)) {
      stop = true;
      return outside(routine);
    }
    while (n > 0) {
      // Also true at the very start, when both are 0, so the first record is loaded through the
      // same path. If more values are wanted after a record marked 1, the block is too short.
      if (used == have) {
        if (left == 1) {
          stop = true;
          return har_records::damaged(routine, "block ends before the array is filled");
        }
        rec = in.next(4, routine, 1);
        har_records::record_view v{rec};
        // The prefix must be complete before its integers are read.
        if (!v.fits(0, 32)) {
          stop = true;
          return har_records::damaged(routine, "data record too short");
        }
        const std::int64_t nrec = v.i32(4);
        // Widened to 64 bits before subtracting, so that extreme bounds from the file cannot
        // overflow 32-bit arithmetic.
        const std::int64_t rows = std::int64_t{v.i32(20)} - v.i32(16) + 1;
        const std::int64_t cols = std::int64_t{v.i32(28)} - v.i32(24) + 1;
        // The first record may carry any positive count, but each later one must be exactly one
        // lower, as in 3, 2, 1.
        if (nrec < 1 || (left > 0 && nrec != left - 1)) {
          stop = true;
          return har_records::damaged(routine, "nrec problem");
        }
        // The division alone would let stray bytes pass: for 40 values a record of 194 bytes gives
        // 162 / 4 = 40. The second comparison demands exactly 32 + 160 = 192 bytes.
        if (rows < 1 || cols < 1 || rows * cols != (static_cast<std::int64_t>(rec.size()) - 32) / 4 ||
            static_cast<std::int64_t>(rec.size()) != 32 + 4 * rows * cols) {
          stop = true;
          return har_records::damaged(routine, "value count does not fit the record");
        }
        left = nrec;
        have = rows * cols;
        used = 0;
      }
      const std::int64_t take = std::min(have - used, n);
      const std::byte* src = rec.data() + 32 + 4 * used;
      // The block copy is valid only if file and memory types agree. For a double array the branch
      // still compiles but is not taken, and each value is converted in the loop.
      if (std::is_same_v<F, T> && data.contiguous()) {
        std::memcpy(data.data + (pos - 1), src, static_cast<std::size_t>(take) * sizeof(T));
      } else {
        for (std::int64_t j = 0; j < take; ++j) {
          F f;
          std::memcpy(&f, src + 4 * j, 4);
          data.at(pos + j) = static_cast<T>(f);
        }
      }
      used += take;
      pos += take;
      n -= take;
    }
  });
  in.finish();
  // When the array is full, the record in hand must be the last of the block and entirely used up.
  // These tests are skipped after an earlier failure, which has already been reported.
  if (!stop && left != 1) har_records::damaged(routine, "Nrec /= 0 at end of write");
  // Values stored past the array's end: the header describes fewer.
  if (!stop && used != have) har_records::damaged(routine, "more values stored than the header describes");
}

}  // namespace

void write_1c_chars(std::int32_t unitnr, vec_ref<char> chars, indexer& index) {
  static constexpr char kRname[] = "write_header_1c";
  kx_callinfo::scope ci(kRname);
  indexing_types::indexer_record& ix = *index;
  // A walk without dimensions counts as no strings. That case is settled before the length check,
  // so an empty header is accepted whatever its string length.
  const std::int64_t s = ix.ndim >= 1 ? ix.entry(1).dim_size : 0;
  const std::int64_t n = ix.ndim >= 1 ? putheaders_v1_string_count(ix) : 0;
  if (n == 0) return write_empty_1c(unitnr);
  std::int64_t per = 0;
  if (!strings_per_record(n, s, per, kRname)) return;
  block_1c_writer w(unitnr, n, s, per);
  // One visit per string: the walk steps the entry of the second dimension.
  indexing_types::index_sub& step = ix.entry(2);
  std::string scratch;
  bool bad = false;
  // Each step moves the position to the first character of the next string, and the whole length s
  // from there must lie in the array.
  while (!ix.at_end() && !bad) {
    if (!chars.holds(ix.position(), s)) {
      bad = true;
      break;
    }
    w.add(putheaders_v1_chars_at(chars, ix.position(), s, scratch));
    step.do_increment();
  }
  // The loop advanced the index by hand, so it is put back to the start, also when the walk
  // failed.
  indexing_types::indexer_restart(index);
  if (bad) return outside(kRname);
  if (!w.finish()) termination::error_stop(kRname, "BAD 1C", termination::kInternalError);
}

void write_1c_strings(std::int32_t unitnr, vec_ref<m_str::str> strs, indexer& index, std::int32_t s) {
  static constexpr char kRname[] = "write_header_1c_s";
  kx_callinfo::scope ci(kRname);
  indexing_types::indexer_record& ix = *index;
  // Here each element is a whole string, so the first dimension alone gives the total. If the walk
  // visited more elements than that, finish would report a mismatch.
  const std::int64_t n = ix.ndim >= 1 ? ix.entry(1).dim_size : 0;
  if (n == 0) return write_empty_1c(unitnr);
  std::int64_t per = 0;
  if (!strings_per_record(n, s, per, kRname)) return;
  block_1c_writer w(unitnr, n, s, per);
  std::string one;
  bool bad = false;
  indexing_types::for_each_run(index, [&](std::int64_t pos, std::int64_t k) {
    if (bad || !strs.holds(pos, k)) {
      bad = true;
      return;
    }
    for (std::int64_t j = 0; j < k; ++j) {
      // The block writer needs exactly s characters: with s = 5, "abcdefg" is cut to "abcde" and
      // "ab" is padded with three blanks.
      one.assign(strs.at(pos + j).view().substr(0, static_cast<std::size_t>(s)));
      one.resize(static_cast<std::size_t>(s), ' ');
      w.add(one);
    }
  });
  if (bad) return outside(kRname);
  if (!w.finish()) termination::error_stop(kRname, "BAD 1C", termination::kInternalError);
}

// r times c must equal the number of values in the walk; write_2d reports an internal error
// otherwise.
void write_2r_values(std::int32_t unitnr, vec_ref<float> data, indexer& index, std::int64_t r, std::int64_t c,
                     std::int64_t& max_rec_len) {
  kx_callinfo::scope ci("write_header_2r");
  write_2d<float>(unitnr, data, index, r, c, max_rec_len, "2R");
}

void write_2i_values(std::int32_t unitnr, vec_ref<std::int32_t> data, indexer& index, std::int64_t r,
                     std::int64_t c, std::int64_t& max_rec_len) {
  kx_callinfo::scope ci("write_header_2i");
  write_2d<std::int32_t>(unitnr, data, index, r, c, max_rec_len, "2I");
}

namespace {

// k counts from 0. A dimension that is not recorded counts as 1, so a single extent of 50 is
// written as a 50 by 1 matrix.
std::int64_t onfile_dim(const header_info_types::header_info& h, std::size_t k) {
  return h->onfile_dim && h->onfile_dim->size() > k ? (*h->onfile_dim)[k] : 1;
}

}  // namespace

void write_header_1c(std::int32_t unitnr, header_info_types::header_info& hinfo) {
  auto& c = hinfo->in_data;
  write_1c_chars(unitnr, c.c_dat, c.index);
}

void write_header_1c_s(std::int32_t unitnr, header_info_types::header_info& hinfo, std::int32_t s) {
  auto& c = hinfo->in_data;
  write_1c_strings(unitnr, c.str_dat, c.index, s);
}

void write_header_2r(std::int32_t unitnr, header_info_types::header_info& hinfo, std::int64_t& max_rec_len) {
  auto& c = hinfo->in_data;
  write_2r_values(unitnr, c.r_dat, c.index, onfile_dim(hinfo, 0), onfile_dim(hinfo, 1), max_rec_len);
}

void write_header_2i(std::int32_t unitnr, header_info_types::header_info& hinfo, std::int64_t& max_rec_len) {
  auto& c = hinfo->in_data;
  write_2i_values(unitnr, c.i_dat, c.index, onfile_dim(hinfo, 0), onfile_dim(hinfo, 1), max_rec_len);
}

void read_header_1c(std::int32_t unitnr, vec_ref<char> chars, indexer& index, std::int64_t& max_rec_len) {
  static constexpr char kRname[] = "read_1C_v1";
  kx_callinfo::scope ci(kRname);
  indexing_types::indexer_record& ix = *index;
  const std::int64_t s = ix.ndim >= 1 ? ix.entry(1).dim_size : 0;
  // An empty walk expects a block of no strings, whatever the counts of the separate dimensions.
  const std::int64_t n = ix.nitertot == 0 ? 0 : putheaders_v1_string_count(ix);
  // A character walk has the string length as its first dimension.
  if (ix.ndim < 1 || s > INT32_MAX) return outside(kRname);
  indexing_types::index_sub* step = &ix.entry(2);
  bool bad = false;
  // The walk advances one string for every string delivered. Once a position falls outside the
  // array, later strings are dropped and the fault is reported after the block has been read.
  har_records::read_1c_block(unitnr, n, static_cast<std::int32_t>(s), max_rec_len,
                             [&](std::int64_t, std::string_view str) {
                               if (bad || ix.at_end() || !chars.holds(ix.position(), s)) {
                                 bad = true;
                                 return;
                               }
                               // Stored one character at a time through at, so the target need not
                               // be contiguous.
                               for (std::size_t j = 0; j < str.size(); ++j)
                                 chars.at(ix.position() + static_cast<std::int64_t>(j)) = str[j];
                               step->do_increment();
                             });
  indexing_types::indexer_restart(index);
  if (bad) outside(kRname);
}

void read_header_1c_s(std::int32_t unitnr, vec_ref<m_str::str> strs, indexer& index, std::int32_t s,
                      std::int64_t& max_rec_len) {
  static constexpr char kRname[] = "read_1C_v1";
  kx_callinfo::scope ci(kRname);
  indexing_types::indexer_record& ix = *index;
  // Every element visited is one string, so the number of visits is the number of strings expected
  // in the block.
  const std::int64_t n = ix.nitertot;
  // Element by element: the walk's stepping entry for single strings.
  indexing_types::index_sub& step = ix.entry(1);
  bool bad = false;
  har_records::read_1c_block(unitnr, n, s, max_rec_len, [&](std::int64_t, std::string_view str) {
    if (bad || ix.at_end() || !strs.holds(ix.position(), 1)) {
      bad = true;
      return;
    }
    while (!str.empty() && str.back() == ' ') str.remove_suffix(1);
    // Trailing blanks are gone by now, which undoes the padding of write_1c_strings. Blanks that
    // belonged to the original string are therefore lost in a round trip, and an all-blank string
    // comes back empty.
    strs.at(ix.position()) = m_str::str(str);
    step.do_increment();
  });
  indexing_types::indexer_restart(index);
  if (bad) outside(kRname);
}

// The last argument is accepted but not used, here and in the two readers below; record lengths
// are taken from the records themselves.
void read_header_2r(std::int32_t unitnr, vec_ref<float> data, indexer& index, std::int64_t) {
  read_2d<float, float>(unitnr, data, index, "read_Header_2R");
}

// The file holds 4-byte reals, and widening them to double is exact, but it adds no precision
// beyond what was stored.
void read_header_2r_d(std::int32_t unitnr, vec_ref<double> data, indexer& index, std::int64_t) {
  read_2d<float, double>(unitnr, data, index, "read_Header_2R_d");
}

void read_header_2i(std::int32_t unitnr, vec_ref<std::int32_t> data, indexer& index, std::int64_t) {
  read_2d<std::int32_t, std::int32_t>(unitnr, data, index, "read_Header_2I");
}

}  // namespace putheaders_v1
