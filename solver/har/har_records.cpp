/*
 * Reads and writes the records of Header Array files, from the framing up to whole data blocks. A
 * record is its content between two copies of its length, each a 4-byte integer, and the readers
 * compare both copies. Structure records are built as byte vectors for `write_record`, while the
 * block routines split an array over several records that count down to 1, which is how a reader
 * knows the last one. Faults are reported through the read/write error handler or `damaged`, which
 * take the file and header names from shared state, so those must be set beforehand.
 */
#include "solver/har/har_records.h"

#include <algorithm>
#include <limits>
#include <string>

#include "solver/base/fixed_text.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/har/read_write_error_handler.h"
#include "solver/base/named_settings.h"

namespace har_records {

namespace rweh = read_write_error_handler;

namespace {

// The framing stores a length as a signed 32-bit integer, which bounds the content of a record.
constexpr std::int64_t kMaxRecord = std::numeric_limits<std::int32_t>::max();

// Looks the setting up anew at each call; the message in `errmes` is dropped, so callers get the
// number alone.
std::int32_t setting_of(std::string_view key) {
  std::int32_t v = 0;
  rt::errmes_t errmes;
  kxbnf1(key, v, errmes);
  return v;
}

// Cut to the content's size, so a short record gives a shorter view and no read past its end. The
// view points into `content`.
std::string_view blank_field(const std::vector<std::byte>& content, std::size_t nblanks) {
  return {reinterpret_cast<const char*>(content.data()), std::min(nblanks, content.size())};
}

// Does no bounds check: the caller must have compared `off + n` with the record's size. The view
// ends with the next change of `rec`.
std::string_view v_text(const std::vector<std::byte>& rec, std::size_t off, std::size_t n) {
  return {reinterpret_cast<const char*>(rec.data()) + off, n};
}

template <class T>
constexpr std::int64_t width_of() {
  // Signed, so that products and comparisons with the 64-bit counts do not turn unsigned.
  return static_cast<std::int64_t>(sizeof(T));
}

}  // namespace

// Callers return straight after this call and do not go on with the damaged data.
void damaged(std::string_view routine, std::string_view what) {
  std::string msg = "E-Damaged Header Array file ";
  msg += rweh::state.filename.view();
  msg += " at header ";
  msg += rweh::state.headname.view();
  msg += ": ";
  msg += what;
  termination::error_stop(routine, msg, termination::kError);
}

void damaged_in(std::int32_t unit, std::string_view header, std::string_view routine, std::string_view what) {
  // Has to come first, since `damaged` takes the names for its message from this state.
  rweh::set_error_info(unit, header);
  damaged(routine, what);
}

std::string printable(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : bytes) {
    // A plain char may be negative, which would spoil the shift and the table lookup. As unsigned,
    // byte 0x8C gives digits 8 and 12, written \x8C.
    const auto b = static_cast<unsigned char>(ch);
    // A backslash too: two of them would start an escape of the output.
    if (b < 32 || b >= 127 || ch == '\\') {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

std::int32_t real_setting() { return setting_of("mmrlr"); }
std::int32_t integer_setting() { return setting_of("mmrli"); }

record_builder& record_builder::text(std::string_view s, std::size_t width) {
  // Appends exactly `width` bytes, which keeps the later fields at fixed offsets: with width 4,
  // "ABCDE" is cut to "ABCD" and "AB" is followed by two blanks.
  std::size_t n = std::min(s.size(), width);
  raw(s.data(), n);
  return blanks(width - n);
}

// ---- Framing --------------------------------------------------------------

void write_record(std::int32_t unit, std::span<const std::byte> content, std::string_view routine,
                  std::int32_t line) {
  // Tested before the cast below, which could not hold a larger length.
  if (static_cast<std::int64_t>(content.size()) > kMaxRecord) {
    termination::error_stop(routine, "E-Record longer than 2147483647 bytes cannot be written", termination::kError);
    return;
  }
  auto len = static_cast<std::int32_t>(content.size());
  auto st = rt::stream_write(unit, rt::as_record_bytes(len));
  rweh::check_write(routine, line, st.code);
  // An empty record is just its two length words, both 0.
  if (!content.empty()) {
    st = rt::stream_write(unit, content);
    rweh::check_write(routine, line, st.code);
  }
  st = rt::stream_write(unit, rt::as_record_bytes(len));
  rweh::check_write(routine, line, st.code);
}

// Gives the length of the next record without consuming it. On false `length` keeps its old value.
bool peek_length(std::int32_t unit, std::int32_t& length) {
  rt::unit_info info;
  // Positions count from 1, so the last byte is at `size`. In a file of 12 bytes position 9 still
  // has four bytes (13 against 13), position 10 does not.
  if (!rt::inquire_unit(unit, info).ok() || info.position + 4 > info.size + 1) return false;
  std::int32_t v = 0;
  if (!rt::stream_read(unit, std::as_writable_bytes(std::span<std::int32_t, 1>(&v, 1)), info.position).ok()) return false;
  (void)rt::stream_read(unit, {}, info.position);  // back to where we were
  length = v;
  return true;
}

namespace {

// Passing over a record shorter than this stays in the unit's buffer.
constexpr std::int32_t kDirectFrom = 4096;

// A read of a few bytes of framing: `direct` ones bypass the unit's buffer,
// so passing over a large record does not read its contents.
rt::io_status read_bytes(std::int32_t unit, std::span<std::byte> dest, std::int64_t pos, bool direct) {
  return direct ? rt::stream_read_direct(unit, dest, pos) : rt::stream_read(unit, dest, pos);
}

// Reads the leading length and checks that the whole record lies in the
// file. Returns false (after the report) when it does not.
bool lead_length(std::int32_t unit, std::int32_t& len, std::string_view routine, std::int32_t line,
                 bool direct = false) {
  std::int64_t position = 0, size = 0;
  // Asked before the length is read, because the check on the file size below counts from the
  // start of the record.
  auto st = rt::inquire_position(unit, position, size);
  if (!st.ok()) {
    rweh::check_read(routine, line, st.code, 0, 0, "");
    return false;
  }
  len = 0;
  st = read_bytes(unit, std::as_writable_bytes(std::span<std::int32_t, 1>(&len, 1)), 0, direct);
  if (!st.ok()) {
    rweh::check_read(routine, line, st.code, 0, 0, "");
    return false;
  }
  // A negative length must stop here: callers convert it to an unsigned size.
  if (len < 0) {
    rweh::check_read(routine, line, rt::iostat::corrupt_record, len, len, "");
    return false;
  }
  // position after the leading length + content + trailing length
  if (position + 4 + static_cast<std::int64_t>(len) + 4 > size + 1) {
    // At position 1 in a file of 18 bytes, a length of 10 just fits (19 against 19) and 11 does
    // not. Testing this before any content is read also keeps a damaged length from asking for
    // more memory than the file could fill.
    rweh::check_read(routine, line, rt::iostat::end_of_file, len, len, "");
    return false;
  }
  return true;
}

}  // namespace

void read_record(std::int32_t unit, std::vector<std::byte>& content, std::size_t nblanks, std::string_view routine,
                 std::int32_t line) {
  // The content is left empty after a fault, so callers that test the record's size before using
  // its fields catch it there too.
  content.clear();
  std::int32_t len = 0;
  if (!lead_length(unit, len, routine, line)) return;
  content.resize(static_cast<std::size_t>(len));
  auto st = len > 0 ? rt::stream_read(unit, content) : rt::io_status{};
  // No valid length is -1, so a trailing length that was not read cannot match.
  std::int32_t trail = -1;
  if (st.ok()) st = rt::stream_read(unit, std::as_writable_bytes(std::span<std::int32_t, 1>(&trail, 1)));
  std::string_view field = blank_field(content, nblanks);
  // A record too short for its blank field is as damaged as a non-blank one.
  std::string padded;
  if (content.size() < nblanks) {
    padded.assign(field);
    padded.append(nblanks - field.size(), '?');
    field = padded;
  }
  rweh::check_read(routine, line, st.code, len, trail, field);
  // Drops content that failed a check, so that it is not taken for a good record.
  if (!st.ok() || trail != len || content.size() < nblanks) content.clear();
}

void read_record_head(std::int32_t unit, std::span<std::byte> head, std::size_t nblanks, std::int32_t& len,
                      std::string_view routine, std::int32_t line) {
  len = 0;
  if (!lead_length(unit, len, routine, line, true)) return;
  // Without this the head would be filled from the trailing length and the record after it.
  if (static_cast<std::size_t>(len) < head.size()) {
    damaged(routine, "record too short");
    return;
  }
  // The leading length has been consumed, so this is the position of the first content byte. With
  // content at 5 and a length of 100, the trailing length is at 105.
  std::int64_t position = 0, size = 0;
  (void)rt::inquire_position(unit, position, size);
  auto st = head.empty() ? rt::io_status{} : rt::stream_read_direct(unit, head);
  std::int32_t trail = -1;
  if (st.ok())
    st = read_bytes(unit, std::as_writable_bytes(std::span<std::int32_t, 1>(&trail, 1)), position + len,
                    len >= kDirectFrom);
  // Only the part of the blank field that lies in `head` can be tested, so `head` should be at
  // least `nblanks` long.
  std::string_view field(reinterpret_cast<const char*>(head.data()), std::min(nblanks, head.size()));
  rweh::check_read(routine, line, st.code, len, trail, field);
}

void position_at(std::int32_t unit, std::int64_t pos) {
  // An empty read moves the position without transferring data; an empty write is tried when the
  // unit refuses the read.
  if (!rt::stream_read(unit, {}, pos).ok()) (void)rt::stream_write(unit, {}, pos);
}

// Moves past a record by reading its two lengths and comparing them; the content itself is not
// checked.
void skip_record(std::int32_t unit, std::string_view routine, std::int32_t line) {
  std::int32_t len = 0;
  if (!lead_length(unit, len, routine, line, true)) return;
  std::int64_t position = 0, size = 0;
  (void)rt::inquire_position(unit, position, size);
  std::int32_t trail = -1;
  auto st = read_bytes(unit, std::as_writable_bytes(std::span<std::int32_t, 1>(&trail, 1)), position + len,
                    len >= kDirectFrom);
  rweh::check_read(routine, line, st.code, len, trail, "");
}

// ---- Record streams ---------------------------------------------------------

record_writer::record_writer(std::int32_t unit, std::string_view routine, std::int32_t line, std::size_t chunk)
    : unit_(unit), routine_(routine), line_(line), chunk_(std::max<std::size_t>(chunk, 64)) {}

// Reserves a framed record in the buffer and returns the place for its `len` content bytes, with
// both length words already set. The caller must fill it before the next `begin` or `flush`, as
// these may move the buffer or write it out.
std::byte* record_writer::begin(std::size_t len) {
  if (static_cast<std::int64_t>(len) > kMaxRecord) {
    termination::error_stop(routine_, "E-Record longer than 2147483647 bytes cannot be written", termination::kError);
    len = 0;
  }
  // With a chunk of 64 and 40 bytes waiting, a record of 20 needs 28 more, 68 in all, so the 40 go
  // out first. A record larger than the chunk gets a buffer of its own size.
  if (used_ > 0 && used_ + len + 8 > chunk_) flush();
  if (buf_.size() < used_ + len + 8) buf_.resize(std::max(chunk_, used_ + len + 8));
  const auto l = static_cast<std::int32_t>(len);
  // Taken after the resize, which may move the buffer.
  std::byte* p = buf_.data() + used_;
  std::memcpy(p, &l, 4);
  std::memcpy(p + 4 + len, &l, 4);
  used_ += len + 8;
  return p + 4;
}

void record_writer::flush() {
  if (used_ == 0) return;
  auto st = rt::stream_write(unit_, std::span<const std::byte>(buf_.data(), used_));
  // Reset before the status is examined, so the bytes of a failed write are not sent again by a
  // later flush.
  used_ = 0;
  rweh::check_write(routine_, line_, st.code);
}

record_reader::record_reader(std::int32_t unit, std::size_t chunk) : unit_(unit), chunk_(std::max<std::size_t>(chunk, 64)) {
  rt::unit_info info;
  if (rt::inquire_unit(unit, info).ok()) {
    buf_pos_ = info.position;
    file_size_ = info.size;
  }
}

// Makes at least `need` unread bytes available from `at_`. The unread bytes are those from `at_`
// up to `end_`, and `buf_pos_` is the file position of the buffer's first byte; both must hold
// again on return.
bool record_reader::fill(std::size_t need, std::string_view routine, std::int32_t line) {
  if (end_ - at_ >= need) return true;
  // Keep the unread tail, then read ahead as far as the chunk (or the need) and the file allow.
  if (end_ > at_) std::memmove(buf_.data(), buf_.data() + at_, end_ - at_);
  // Advances by the bytes just dropped, so it still names the file position of the first byte
  // kept.
  buf_pos_ += static_cast<std::int64_t>(at_);
  end_ -= at_;
  at_ = 0;
  // With a file of 100 bytes, `buf_pos_` 61 and 10 bytes kept, the next read starts at 71 and 30
  // bytes are left.
  const std::int64_t left_in_file = file_size_ + 1 - (buf_pos_ + static_cast<std::int64_t>(end_));
  const auto want = static_cast<std::int64_t>(std::max(chunk_, need) - end_);
  const std::int64_t take = std::min(want, left_in_file);
  // Getting less than a full chunk is normal near the end of the file; getting less than `need` is
  // a fault.
  if (take < static_cast<std::int64_t>(need - end_)) {
    rweh::check_read(routine, line, rt::iostat::end_of_file, 0, 0, "");
    return false;
  }
  if (buf_.size() < end_ + static_cast<std::size_t>(take)) buf_.resize(end_ + static_cast<std::size_t>(take));
  auto st = rt::stream_read(unit_, std::span<std::byte>(buf_.data() + end_, static_cast<std::size_t>(take)),
                            buf_pos_ + static_cast<std::int64_t>(end_));
  if (!st.ok()) {
    rweh::check_read(routine, line, st.code, 0, 0, "");
    return false;
  }
  end_ += static_cast<std::size_t>(take);
  return true;
}

// Returns the content of the next record as a view into the buffer, valid until the following
// call. The view is empty after a fault, and also for a record without content.
std::span<const std::byte> record_reader::next(std::size_t nblanks, std::string_view routine, std::int32_t line) {
  // `at_` stays at the leading length until the record has passed its checks, so the second `fill`
  // asks for the content plus both length words.
  if (!fill(4, routine, line)) return {};
  std::int32_t len = 0;
  std::memcpy(&len, buf_.data() + at_, 4);
  const std::int64_t here = buf_pos_ + static_cast<std::int64_t>(at_);
  if (len < 0) {
    rweh::check_read(routine, line, rt::iostat::corrupt_record, len, len, "");
    return {};
  }
  // Compared with the file size before the second `fill`, which would otherwise grow the buffer to
  // suit a damaged length.
  if (here + 4 + static_cast<std::int64_t>(len) + 4 > file_size_ + 1) {
    rweh::check_read(routine, line, rt::iostat::end_of_file, len, len, "");
    return {};
  }
  const auto ulen = static_cast<std::size_t>(len);
  if (!fill(ulen + 8, routine, line)) return {};
  // Set only now, because `fill` may shift or reallocate the buffer.
  const std::byte* content = buf_.data() + at_ + 4;
  std::int32_t trail = 0;
  std::memcpy(&trail, content + ulen, 4);
  std::string padded(reinterpret_cast<const char*>(content), std::min(nblanks, ulen));
  // A record shorter than its blank field must fail the blank test, as in `read_record`.
  if (padded.size() < nblanks) padded.append(nblanks - padded.size(), '?');
  rweh::check_read(routine, line, 0, len, trail, padded);
  if (trail != len || ulen < nblanks) return {};
  at_ += ulen + 8;
  return {content, ulen};
}

// The buffer usually runs ahead of the records handed out. This sets the unit back to the first
// unread one, as needed before other routines read from it.
void record_reader::finish() { (void)rt::stream_read(unit_, {}, buf_pos_ + static_cast<std::int64_t>(at_)); }

// ---- Structure records ----------------------------------------------------

namespace {
std::vector<std::byte> take(record_builder& b) { return {b.bytes().begin(), b.bytes().end()}; }
}  // namespace

// Names longer than four characters are cut, shorter ones padded, so the content is 4 bytes.
std::vector<std::byte> header_name_record(std::string_view name) {
  record_builder b;
  b.text(name, 4);
  return take(b);
}

std::vector<std::byte> description_record(std::string_view type, std::string_view storage, std::string_view long_name,
                                          std::span<const std::int32_t> dims) {
  // The content is 84 bytes and 4 for each dimension: 4 blanks, then 2, 4 and 70 characters, then
  // the count. Two dimensions make 92.
  record_builder b;
  b.blanks(4).text(type, 2).text(storage, 4).text(long_name, 70).i32(static_cast<std::int32_t>(dims.size()));
  for (auto d : dims) b.i32(d);
  return take(b);
}

std::vector<std::byte> v4_main_record() {
  // No dimensions are passed, so the record ends with a count of 0.
  return description_record("V4", "Ver4", "This record only distinguishes V1 and V3 headers", {});
}

std::vector<std::byte> key_record(std::string_view key) {
  record_builder b;
  b.blanks(4).text(key, 4);
  return take(b);
}

std::vector<std::byte> subheader_record(char data_type, char transfer_type, std::string_view storage,
                                        std::string_view role, std::span<const std::int32_t> values) {
  // The fixed part is 28 bytes, with the number of values in its last four; each value adds 4.
  record_builder b;
  b.blanks(8).raw(&data_type, 1).raw(&transfer_type, 1).text(storage, 4).text(role, 10);
  b.i32(static_cast<std::int32_t>(values.size()));
  for (auto v : values) b.i32(v);
  return take(b);
}

std::vector<std::byte> friends_record(std::span<const std::string_view> keys) {
  // The count goes before the keys, which take 4 bytes each: three keys make a content of 24
  // bytes.
  record_builder b;
  b.blanks(8).i32(static_cast<std::int32_t>(keys.size()));
  for (auto k : keys) b.text(k, 4);
  return take(b);
}

// Has the same shape as other key records, so the end is told by the key alone.
std::vector<std::byte> end_record() { return key_record("END "); }

// ---- Data blocks ----------------------------------------------------------

void write_1c_block(std::int32_t unit, std::string_view chars, std::int32_t nstr, std::int32_t slen) {
  constexpr std::string_view kRname = "write_1c_block";
  // A string is not split between records, so one must fit a record whole; the limit also keeps
  // the division below from giving 0.
  if (slen < 1 || slen > kCharsPerRecord) {
    termination::error_stop(kRname, "E-String length outside 1 to 29996 cannot be written as 1C data",
                            termination::kError);
    return;
  }
  // Widened before multiplying, as the product of the two 32-bit numbers may overflow.
  if (nstr < 0 || static_cast<std::int64_t>(chars.size()) < static_cast<std::int64_t>(nstr) * slen) {
    termination::error_stop(kRname, "E-Fewer characters than strings times their length", termination::kInternalError);
    return;
  }
  // Strings per record: a length of 12 allows 2499, so 5000 strings go out as 2499, 2499 and 2.
  // Taking at least 1 for `nstr` keeps `per` from being 0 in an empty block.
  const std::int64_t per = std::min<std::int64_t>(std::max(nstr, 1), kCharsPerRecord / slen);
  const std::int64_t nrec = record_count(nstr, per);
  record_builder b;
  std::int64_t done = 0;
  for (std::int64_t r = 0; r < nrec; ++r) {
    const std::int64_t k = std::min<std::int64_t>(per, nstr - done);
    b.clear();
    // After the blanks come the records left including this one, the strings of the whole block
    // and the strings here. `read_1c_block` checks the first and the last of these.
    b.blanks(4).i32(static_cast<std::int32_t>(nrec - r)).i32(nstr).i32(static_cast<std::int32_t>(k));
    b.raw(chars.data() + done * slen, static_cast<std::size_t>(k * slen));
    write_record(unit, b, kRname, 1);
    done += k;
  }
}

void read_1c_block(std::int32_t unit, std::int64_t nstr, std::int32_t slen, std::int64_t& max_rec_len,
                   const std::function<void(std::int64_t j, std::string_view s)>& put) {
  constexpr std::string_view kRname = "read_1C_v1";
  std::vector<std::byte> rec;
  if (slen < 0) return damaged(kRname, "negative string length");
  if (nstr <= 0 || slen == 0) {
    // An empty block is the single record of no strings; one that holds
    // strings belongs to a header whose count or length was damaged.
    read_record(unit, rec, 4, kRname, 1);
    max_rec_len = std::max<std::int64_t>(max_rec_len, static_cast<std::int64_t>(rec.size()));
    const record_view v{rec};
    // The size is tested first, so the two fields are read only from a record that holds them.
    if (rec.size() != 16 || v.i32(4) != 1 || v.i32(12) != 0)
      damaged(kRname, "strings stored for a header of no strings");
    return;
  }
  // `k` and `used` are the strings held by the current record and those handed out from it; both
  // start at 0, so the loop begins by reading a record.
  std::int64_t done = 0, nrec = 0, k = 0, used = 0;
  while (done < nstr) {
    if (used == k) {
      // The countdown stood at 1, so no further record belongs to this block and reading on would
      // take the next header's data.
      if (nrec == 1) return damaged(kRname, "1C block ends before all strings were read");
      read_record(unit, rec, 4, kRname, 2);
      max_rec_len = std::max<std::int64_t>(max_rec_len, static_cast<std::int64_t>(rec.size()));
      record_view v{rec};
      if (!v.fits(4, 12)) return damaged(kRname, "1C record too short");
      const std::int64_t left = v.i32(4);
      k = v.i32(12);
      // The first record may start the countdown at any number from 1; later ones must be exactly
      // one lower.
      if (left < 1 || (nrec > 0 && left != nrec - 1)) return damaged(kRname, "nrec problem");
      // The size must match exactly: two strings of 12 need 16 + 24 = 40 bytes. This is what keeps
      // the views passed to `put` inside the record.
      if (k < 1 || static_cast<std::int64_t>(rec.size()) - 16 != k * slen)
        return damaged(kRname, "string count does not fit the record");
      nrec = left;
      used = 0;
    }
    // The view points into `rec`, which the next record overwrites, so `put` must copy what it
    // wants to keep. `done` counts from 0.
    put(done, v_text(rec, static_cast<std::size_t>(16 + used * slen), static_cast<std::size_t>(slen)));
    ++used;
    ++done;
  }
  // The header promised fewer strings than the last record read holds.
  if (used != k) {
    damaged(kRname, "Not fully processed");
    return;
  }
  if (nrec != 1) damaged(kRname, "IREC > 1, not all data read");
}

template <class T>
void write_v3_full(std::int32_t unit, std::span<const T> values, std::int32_t setting) {
  const auto n = static_cast<std::int64_t>(values.size());
  const std::int64_t per = full_limit(setting);
  const std::int64_t nrec = record_count(n, per);
  record_builder b;
  b.reserve(static_cast<std::size_t>(32 + std::min(per, n) * width_of<T>()));
  std::int64_t done = 0;
  for (std::int64_t r = 0; r < nrec; ++r) {
    const std::int64_t k = std::min(per, n - done);
    b.clear();
    // The prefix is 32 bytes: 8 blanks, the records left, the values here and the 1-based place of
    // the first. With 1000 per record, 2500 values give (3, 1000, 1), (2, 1000, 1001) and (1, 500,
    // 2001).
    b.blanks(8).i64(nrec - r).i64(k).i64(done + 1);
    b.raw(values.data() + done, static_cast<std::size_t>(k) * sizeof(T));
    write_record(unit, b, "write_v3_full", 1);
    done += k;
  }
}

template <class T>
void write_v3_sparse(std::int32_t unit, std::span<const T> values, std::int32_t setting) {
  // Counted ahead of the writing, because the first record must already state how many follow.
  const std::int64_t nnz = count_nonzero(values);
  const std::int64_t per = sparse_limit(setting);
  const std::int64_t nrec = record_count(nnz, per);
  record_builder b;
  std::vector<std::int64_t> pos;
  std::vector<T> val;
  // Kept between records, so each one resumes the scan where the last stopped.
  std::size_t at = 0;
  std::int64_t done = 0;
  for (std::int64_t r = 0; r < nrec; ++r) {
    pos.clear();
    val.clear();
    for (; at < values.size() && static_cast<std::int64_t>(pos.size()) < per; ++at) {
      // Written as a negated equality, which keeps a NaN as a value. A negative zero equals zero,
      // is left out and reads back as plain 0.
      if (!(values[at] == T{0})) {
        pos.push_back(static_cast<std::int64_t>(at) + 1);
        val.push_back(values[at]);
      }
    }
    const auto k = static_cast<std::int64_t>(pos.size());
    b.clear();
    // The last number counts nonzeros written, not array places; `read_v3_sparse` does not use it.
    b.blanks(8).i64(nrec - r).i64(k).i64(done + 1);
    // All positions come first, then all values: 0, 5, 0, 7 is stored as 2, 4 and then 5, 7.
    b.raw(pos.data(), pos.size() * 8).raw(val.data(), val.size() * sizeof(T));
    write_record(unit, b, "write_v3_sparse", 1);
    done += k;
  }
}

template <class T>
void read_v3_full(std::int32_t unit, std::span<T> dest) {
  constexpr std::string_view kRname = "read_v3_full";
  // Elements that no record covers keep what the caller had in `dest`, unlike in the sparse
  // reader.
  const auto size = static_cast<std::int64_t>(dest.size());
  std::vector<std::byte> rec;
  // -1 means that no record has been seen yet, so the first may start the countdown anywhere from
  // 1.
  std::int64_t expect = -1;
  for (;;) {
    read_record(unit, rec, 8, kRname, 1);
    record_view v{rec};
    if (!v.fits(8, 24)) return damaged(kRname, "data record too short");
    const std::int64_t nrec = v.i64(8), n = v.i64(16), first = v.i64(24);
    if (nrec < 1 || (expect >= 0 && nrec != expect)) return damaged(kRname, "nrec problem");
    // The division bounds `n` before it is multiplied, so a damaged count cannot overflow the
    // product.
    if (n < 0 || n > (static_cast<std::int64_t>(rec.size()) - 32) / width_of<T>() ||
        static_cast<std::int64_t>(rec.size()) != 32 + n * width_of<T>())
      return damaged(kRname, "value count does not fit the record");
    // Compares with the room left instead of adding to `first`, which could overflow. For a size
    // of 10 and `first` 8, at most 3 values fit.
    if (n > 0 && (first < 1 || first > size || n > size - first + 1))
      return damaged(kRname, "values outside the array");
    if (n > 0) std::memcpy(dest.data() + (first - 1), rec.data() + 32, static_cast<std::size_t>(n) * sizeof(T));
    if (nrec == 1) return;
    expect = nrec - 1;
  }
}

template <class T>
void read_v3_sparse(std::int32_t unit, std::span<T> dest) {
  constexpr std::string_view kRname = "read_v3_sparse";
  const auto size = static_cast<std::int64_t>(dest.size());
  // Zeros are not stored, so they have to be set before the nonzeros are placed.
  std::fill(dest.begin(), dest.end(), T{0});
  std::vector<std::byte> rec;
  std::int64_t expect = -1;
  for (;;) {
    read_record(unit, rec, 8, kRname, 1);
    record_view v{rec};
    if (!v.fits(8, 24)) return damaged(kRname, "data record too short");
    const std::int64_t nrec = v.i64(8), n = v.i64(16);
    if (nrec < 1 || (expect >= 0 && nrec != expect)) return damaged(kRname, "nrec problem");
    // Bytes per nonzero, an 8-byte position and its value: 12 for a float, 16 for a double.
    constexpr std::int64_t w = 8 + width_of<T>();
    if (n < 0 || n > (static_cast<std::int64_t>(rec.size()) - 32) / w ||
        static_cast<std::int64_t>(rec.size()) != 32 + n * w)
      return damaged(kRname, "nonzero count does not fit the record");
    for (std::int64_t j = 0; j < n; ++j) {
      const std::int64_t p = v.i64(static_cast<std::size_t>(32 + 8 * j));
      // Each position is tested before it is used as an index. Order does not matter, and a
      // repeated position keeps its last value.
      if (p < 1 || p > size) return damaged(kRname, "position outside the array");
      // The values start after all `n` positions: for three floats the second one is at 32 + 24 +
      // 4 = 60.
      std::memcpy(&dest[static_cast<std::size_t>(p - 1)], rec.data() + 32 + 8 * n + j * width_of<T>(), sizeof(T));
    }
    if (nrec == 1) return;
    expect = nrec - 1;
  }
}

// The template bodies are in this source file, so other sources can link just the types
// instantiated here.
template void write_v3_full<float>(std::int32_t, std::span<const float>, std::int32_t);
template void write_v3_full<double>(std::int32_t, std::span<const double>, std::int32_t);
template void write_v3_full<std::int32_t>(std::int32_t, std::span<const std::int32_t>, std::int32_t);
template void write_v3_sparse<float>(std::int32_t, std::span<const float>, std::int32_t);
template void write_v3_sparse<double>(std::int32_t, std::span<const double>, std::int32_t);
template void write_v3_sparse<std::int32_t>(std::int32_t, std::span<const std::int32_t>, std::int32_t);
template void read_v3_full<float>(std::int32_t, std::span<float>);
template void read_v3_full<double>(std::int32_t, std::span<double>);
template void read_v3_full<std::int32_t>(std::int32_t, std::span<std::int32_t>);
template void read_v3_sparse<float>(std::int32_t, std::span<float>);
template void read_v3_sparse<double>(std::int32_t, std::span<double>);
template void read_v3_sparse<std::int32_t>(std::int32_t, std::span<std::int32_t>);

void write_re_sparse(std::int32_t unit, std::span<const float> values) {
  constexpr std::string_view kRname = "write_re_sparse";
  // Positions and counts are 32-bit in this layout, so the size must be tested before the casts
  // below.
  if (static_cast<std::int64_t>(values.size()) > kMaxRecord) {
    termination::error_stop(kRname, "E-Array of more than 2147483647 values cannot be written in a classic header",
                            termination::kError);
    return;
  }
  const auto nnz = static_cast<std::int32_t>(count_nonzero(values));
  record_builder b;
  // This leading record has 96 bytes of content and carries the nonzero count ahead of the data
  // records.
  b.blanks(4).i32(nnz).i32(4).i32(4).blanks(80);
  write_record(unit, b, kRname, 1);
  const std::int64_t per = sparse_limit(real_setting());
  const std::int64_t nrec = record_count(nnz, per);
  std::vector<std::int32_t> pos;
  std::vector<float> val;
  std::size_t at = 0;
  for (std::int64_t r = 0; r < nrec; ++r) {
    pos.clear();
    val.clear();
    for (; at < values.size() && static_cast<std::int64_t>(pos.size()) < per; ++at) {
      if (!(values[at] == 0.0f)) {
        pos.push_back(static_cast<std::int32_t>(at + 1));
        val.push_back(values[at]);
      }
    }
    b.clear();
    // Here the second number is the nonzero count of the whole array, and the prefix is 16 bytes,
    // not the 32 of the V3 records.
    b.blanks(4).i32(static_cast<std::int32_t>(nrec - r)).i32(nnz).i32(static_cast<std::int32_t>(pos.size()));
    // Positions take 4 bytes here and 8 in `write_v3_sparse`, so the two kinds of block cannot
    // share a reader.
    b.raw(pos.data(), pos.size() * 4).raw(val.data(), val.size() * 4);
    write_record(unit, b, kRname, 2);
  }
}

}  // namespace har_records
