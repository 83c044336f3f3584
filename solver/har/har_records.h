// The records of a Header Array file: framing, the structure records of
// classic and version-3 headers, and the numeric data blocks.
//
// Every record is its 4-byte little-endian length L, L bytes of content and
// L again, written on a stream unit with nothing between records. A header
// starts with its 4-byte name record, the only record of length 4, so a
// reader finds the next header by walking lengths. All counts, sizes and
// positions in record contents are little-endian; reals are IEEE 754.
//
//   har_records::write_record(unit, har_records::header_name_record("ABCD"), "PUTHD", 1);
//   har_records::write_record(unit, har_records::v4_main_record(), "PUTHD", 2);
//
// Readers check each record's I/O status, both lengths and its blank field
// (`read_write_error_handler`); a length that is negative or runs past the
// end of the file is refused before it sizes anything, so a damaged file
// stops the run with the file and header named, never a crash.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace har_records {

static_assert(std::endian::native == std::endian::little, "Header Array files are little-endian");

// Record limits.
inline constexpr std::int64_t kCharsPerRecord = 29996;  // 1C blocks: characters of strings
inline constexpr std::int64_t kValuesPer2dRecord = 3996;  // 2R and 2I blocks

// Number of records for `n` items at `limit` per record; an empty block still has one.
inline std::int64_t record_count(std::int64_t n, std::int64_t limit) {
  return n <= 0 ? 1 : (n - 1) / limit + 1;
}
// Values per full record, nonzeros per sparse record, from the setting (8000).
inline std::int64_t full_limit(std::int32_t setting) { return setting - 4 < 1 ? 1 : setting - 4; }
inline std::int64_t sparse_limit(std::int32_t setting) { return setting / 2 - 4 < 1 ? 1 : setting / 2 - 4; }

// The "mmrlr" and "mmrli" settings.
std::int32_t real_setting();
std::int32_t integer_setting();

// Builds the content of one record.
class record_builder {
 public:
  record_builder& blanks(std::size_t n) { buf_.insert(buf_.end(), n, std::byte{' '}); return *this; }
  record_builder& i32(std::int32_t v) { return raw(&v, 4); }
  record_builder& i64(std::int64_t v) { return raw(&v, 8); }
  record_builder& f32(float v) { return raw(&v, 4); }
  record_builder& f64(double v) { return raw(&v, 8); }
  // `s` cut or blank-padded to `width`.
  record_builder& text(std::string_view s, std::size_t width);
  record_builder& raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::byte*>(p);
    buf_.insert(buf_.end(), b, b + n);
    return *this;
  }
  void reserve(std::size_t n) { buf_.reserve(n); }
  void clear() { buf_.clear(); }
  std::size_t size() const { return buf_.size(); }
  std::span<const std::byte> bytes() const { return buf_; }
  operator std::span<const std::byte>() const { return buf_; }

 private:
  std::vector<std::byte> buf_;
};

// Reads little-endian values out of a record's content; every access is
// bounds-checked by the caller through `fits`.
struct record_view {
  std::span<const std::byte> bytes;
  bool fits(std::size_t off, std::size_t n) const { return off <= bytes.size() && n <= bytes.size() - off; }
  std::int32_t i32(std::size_t off) const { std::int32_t v; std::memcpy(&v, bytes.data() + off, 4); return v; }
  std::int64_t i64(std::size_t off) const { std::int64_t v; std::memcpy(&v, bytes.data() + off, 8); return v; }
  std::string_view text(std::size_t off, std::size_t n) const {
    return {reinterpret_cast<const char*>(bytes.data() + off), n};
  }
};

// Stops the run for a record whose contents contradict themselves or the
// header: "E-Damaged Header Array file <file> at header <header>: <what>"
// (code 15500), naming the file and header of the current read.
void damaged(std::string_view routine, std::string_view what);

// The same stop for the header `header` of the file on `unit`, for checks
// made outside a read that named them.
void damaged_in(std::int32_t unit, std::string_view header, std::string_view routine, std::string_view what);

// Bytes from a file shown in a message: a NUL, control, non-ASCII or backslash byte
// as \xNN, everything else as it is.
std::string printable(std::string_view bytes);

// ---- Framing --------------------------------------------------------------

// Writes one framed record at the unit's position. A content longer than
// 2147483647 bytes is refused with an error stop instead of being cut.
void write_record(std::int32_t unit, std::span<const std::byte> content, std::string_view routine, std::int32_t line);

// Reads the next record into `content`, checks both lengths and that it
// starts with `nblanks` blanks. A negative length or one that runs past the
// end of the file stops the run (naming file and header) before any
// allocation.
void read_record(std::int32_t unit, std::vector<std::byte>& content, std::size_t nblanks, std::string_view routine,
                 std::int32_t line);

// The leading length of the record at the unit's position, without moving;
// false at the end of the file.
bool peek_length(std::int32_t unit, std::int32_t& length);

// Reads the record at the unit's position in part: its leading length into
// `len`, the first head.size() bytes of its content into `head` (a shorter
// record is damaged), then its trailing length, which must agree, and the
// blank field of `nblanks` bytes. Leaves the unit after the record, so a
// walk over large data records reads a few bytes of each.
void read_record_head(std::int32_t unit, std::span<std::byte> head, std::size_t nblanks, std::int32_t& len,
                      std::string_view routine, std::int32_t line);

// Positions the unit at the 1-based byte position `pos`.
void position_at(std::int32_t unit, std::int64_t pos);

// Moves over the record at the unit's position after checking that its
// length is sound and its trailing length agrees.
void skip_record(std::int32_t unit, std::string_view routine, std::int32_t line);

// ---- Record streams for large data blocks ---------------------------------

// Writes a run of records in large pieces: each record is framed straight
// into a buffer of about `chunk` bytes, which goes to the unit in one write
// when it is full and at `flush`. A block of many records then costs one copy
// of its values and a few writes. Write failures are reported by `flush`
// (and by a `begin` that flushes) with the routine and line given here.
//
//   har_records::record_writer w(unit, "write_header_2R", 2);
//   std::byte* p = w.begin(32 + 4 * n);   // the content, `len` bytes
//   ... fill p ...
//   w.flush();                             // before anyone else writes the unit
class record_writer {
 public:
  record_writer(std::int32_t unit, std::string_view routine, std::int32_t line, std::size_t chunk = 1 << 20);
  // Room for the content of the next record, `len` bytes, framed by its
  // lengths. A record longer than 2147483647 bytes stops the run.
  std::byte* begin(std::size_t len);
  void flush();

 private:
  std::int32_t unit_;
  std::string_view routine_;
  std::int32_t line_;
  std::size_t chunk_;
  std::vector<std::byte> buf_;
  std::size_t used_ = 0;
};

// Reads a run of records in large pieces: the file is read ahead in chunks
// of about `chunk` bytes (never past its end) and each record is handed out
// as a view into the chunk, checked as `read_record` checks it (status, both
// lengths, blank field, length within the file). `finish` puts the unit
// right after the last record handed out; until then nothing else may read
// or move the unit.
class record_reader {
 public:
  explicit record_reader(std::int32_t unit, std::size_t chunk = 1 << 20);
  // The content of the next record; empty after a stop that returned.
  std::span<const std::byte> next(std::size_t nblanks, std::string_view routine, std::int32_t line);
  void finish();

 private:
  bool fill(std::size_t need, std::string_view routine, std::int32_t line);
  std::int32_t unit_;
  std::size_t chunk_;
  std::vector<std::byte> buf_;
  std::size_t at_ = 0, end_ = 0;   // unread bytes are buf_[at_, end_)
  std::int64_t buf_pos_ = 1;       // file position of buf_[0]
  std::int64_t file_size_ = 0;
};

// ---- Structure records ----------------------------------------------------

std::vector<std::byte> header_name_record(std::string_view name);
// Description record of a classic header: type code, storage, long name, dimensions.
std::vector<std::byte> description_record(std::string_view type, std::string_view storage, std::string_view long_name,
                                          std::span<const std::int32_t> dims);
// The main record of a version-3 header (type "V4").
std::vector<std::byte> v4_main_record();
std::vector<std::byte> key_record(std::string_view key);
// `values`: dimension sizes; for data type 'c' the string length first.
std::vector<std::byte> subheader_record(char data_type, char transfer_type, std::string_view storage,
                                        std::string_view role, std::span<const std::int32_t> values);
std::vector<std::byte> friends_record(std::span<const std::string_view> keys);
std::vector<std::byte> end_record();

// ---- Data blocks ----------------------------------------------------------

// 1C block: `nstr` strings of `slen` characters each, stored one after the other in `chars`.
void write_1c_block(std::int32_t unit, std::string_view chars, std::int32_t nstr, std::int32_t slen);

// Reads a 1C block of `nstr` strings of `slen` characters, handing string j
// (0-based, in file order) to `put`. With `nstr` 0 the one record of an
// empty block is read and checked. Raises `max_rec_len` to every record
// length met. A record whose string count does not fit its length, or a
// block that ends before `nstr` strings, stops the run as a damaged file;
// strings left over in the last record read or a countdown above 1 stop it
// as the block not being fully processed.
void read_1c_block(std::int32_t unit, std::int64_t nstr, std::int32_t slen, std::int64_t& max_rec_len,
                   const std::function<void(std::int64_t j, std::string_view s)>& put);

// Version-3 numeric blocks of a contiguous array (T float, double or
// int32_t), full or sparse, with `setting` the value type's setting (8000).
template <class T>
void write_v3_full(std::int32_t unit, std::span<const T> values, std::int32_t setting);
template <class T>
void write_v3_sparse(std::int32_t unit, std::span<const T> values, std::int32_t setting);
// Reads a full or sparse version-3 block into `dest`, whose size is the
// product of the header's dimensions. Counts and positions are checked
// against `dest` before they index it.
template <class T>
void read_v3_full(std::int32_t unit, std::span<T> dest);
template <class T>
void read_v3_sparse(std::int32_t unit, std::span<T> dest);

// Number of values not equal to zero (a NaN counts).
template <class T>
std::int64_t count_nonzero(std::span<const T> values) {
  std::int64_t n = 0;
  for (const T& v : values) n += !(v == T{0});
  return n;
}

// Sparse RE/RL block of a 4-byte real array: nonzero-count record, then
// data records of positions and values.
void write_re_sparse(std::int32_t unit, std::span<const float> values);

}  // namespace har_records
