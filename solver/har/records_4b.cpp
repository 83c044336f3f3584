/*
 * Writes and reads arrays of integers, reals or strings as runs of records, each carrying a
 * countdown of records, the array's total and its own number of elements. Most public functions
 * reduce a typed array to plain bytes and hand it to write_array or read_array; xmrcbd reads
 * strings piece by piece from a stream, and skarb passes over arrays without storing them. The
 * countdown ends at 1, so a reader learns from the records themselves where an array stops. What
 * carries over from one call to the next is the position of the unit, so calls must follow the
 * order of the arrays on the file.
 */
#include "solver/har/records_4b.h"

// Coded checks of the family (a failure stops the run, 15300):
//   "E 1 110"  1 <= arrst                      (writers: only when total > 0)
//   "E 1 120"  arrst <= dimarr                 (writers: only when total > 0)
//   "E 1 130"  writers: 0 <= total; readers: fill and scratch of one length
//   "E 1 140"  writers: arrst + total - 1 <= dimarr (when total > 0)
//   "E 1 150"  writers: a record holds at least one element
//   "E 4 210"  writers: every record written
//   "E 1 210"  readers: 0 <= elements in the record
//   "E 1 220"  readers: elements in the record <= elements of the array
//   "E 2 225"  readers: the fill read is the expected one
//   "E 2 230"  readers: each record's countdown one less than the one before
//   "E 3 240"  rd1i1b: the array fits the caller's (others: incpar)
//   "E 4 250"  readers: every record gives the same number of elements
//   "E 4 260"  readers: the records' elements add up to that number

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"

namespace {

constexpr std::int64_t kI32Max = std::numeric_limits<std::int32_t>::max();

// The two values of a coded check as 4-byte integers (a sum past the range
// still compares as too large).
std::int32_t clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -kI32Max - 1, kI32Max));
}

// A coded check n1 <= n2; false when it failed (the check stops the run).
bool le(std::int64_t n1, std::int64_t n2, std::string_view code, rt::text_ref errmes) {
  // The comparison is done on 64 bits, so a sum such as arrst + total - 1 cannot wrap; only the
  // values handed on for the report are clamped. Callers return at once on false.
  if (n1 <= n2) return true;
  tstlei(clamp32(n1), clamp32(n2), code, errmes);
  return false;
}
bool eq(std::int64_t n1, std::int64_t n2, std::string_view code, rt::text_ref errmes) {
  if (n1 == n2) return true;
  tsteqi(clamp32(n1), clamp32(n2), code, errmes);
  return false;
}

// The caller's array must hold the `dimarr` elements it announces.
bool array_holds(std::string_view routine, std::int64_t dimarr, std::int64_t size) {
  // The array carries its real size. Without this test the pointer steps that rely on `dimarr`
  // could leave the caller's storage.
  if (dimarr <= size) return true;
  termination::error_stop(routine, "E-DIMARR larger than the array", termination::prog_err_id);
  return false;
}

// An array of `dimarr` elements of `width` bytes each, stored one after the other.
struct byte_array {
  // Borrowed from the caller, not owned: readers store through it and writers only read from it.
  // It may be null when `size` is 0.
  std::byte* data;
  std::size_t width;
  std::int64_t size;
};

void put_i32(std::vector<std::byte>& b, std::int32_t v) {
  const auto* p = reinterpret_cast<const std::byte*>(&v);
  b.insert(b.end(), p, p + 4);
}
// Copied with memcpy because a fill of arbitrary length can leave the counts at an unaligned
// address.
std::int32_t get_i32(const std::byte* p) {
  std::int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
std::int64_t get_i64(const std::byte* p) {
  std::int64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Writes elements arrst to arrst + total - 1 in records of at most `maxwrt` elements. A record is
// the fill, if there is one, then the countdown, the total and its own element count as 4-byte
// integers, then the elements. The argument checks run before the first write, so a bad argument
// leaves nothing on the unit.
void write_array(std::string_view routine, std::int32_t unit, std::int32_t dimarr, byte_array arr,
                 std::int32_t arrst, std::int32_t total, std::int64_t maxwrt, std::optional<std::string_view> fill,
                 rt::text_ref errmes) {
  kx_callinfo::scope ci(routine);
  if (!array_holds(routine, dimarr, arr.size)) return;
  // An empty array may come with a start or size of 0, so the start is tested only when there is
  // something to write.
  if (total > 0 && !le(1, arrst, "E 1 110", errmes)) return;
  if (total > 0 && !le(arrst, dimarr, "E 1 120", errmes)) return;
  if (!le(0, total, "E 1 130", errmes)) return;
  // The last index is inclusive: start 3 with total 5 ends at 7, so `dimarr` must be at least 7.
  if (total > 0 && !le(static_cast<std::int64_t>(arrst) + total - 1, dimarr, "E 1 140", errmes)) return;
  if (!le(1, maxwrt, "E 1 150", errmes)) return;
  // An empty array is still one record, whatever a record holds.
  std::int64_t krec = total == 0 ? 1 : (total - 1) / maxwrt + 1;
  // With 10 elements and 4 to a record, krec is 9 / 4 + 1 = 3, and the records carry the counts 3,
  // 2, 1 with 4, 4 and 2 elements.
  std::int64_t newst = arrst, ntodo = total;
  std::vector<std::byte> rec;
  // The body runs once even for a total of 0, writing a record with the counts 1, 0, 0 and no
  // elements.
  do {
    const std::int64_t nhere = std::min(maxwrt, ntodo);
    rec.clear();
    if (fill) rec.insert(rec.end(), reinterpret_cast<const std::byte*>(fill->data()),
                         reinterpret_cast<const std::byte*>(fill->data()) + fill->size());
    put_i32(rec, clamp32(krec));
    put_i32(rec, total);
    put_i32(rec, clamp32(nhere));
    // Skipped for an empty array, where the start may be 0 and the data pointer null.
    if (nhere > 0) {
      const std::byte* from = arr.data + static_cast<std::size_t>(newst - 1) * arr.width;
      rec.insert(rec.end(), from, from + static_cast<std::size_t>(nhere) * arr.width);
    }
    if (auto st = rt::write_record(unit, rec); !st.ok()) {
      termination::error_stop(routine, errmes, termination::write_err_id, st.code, unit);
      return;
    }
    --krec;
    ntodo -= nhere;
    newst += nhere;
  } while (ntodo >= 1);
  eq(krec, 0, "E 4 210", errmes);
}

// Reads the next array. `dimnam` empty: the size is checked with "E 3 240".
void read_array(std::string_view routine, std::int32_t unit, std::int32_t dimarr, std::string_view dimnam,
                bool coded_size_check, byte_array arr, std::int32_t arrst, std::int32_t& total,
                std::string_view filpb, rt::text_ref tfilpb, rt::text_ref errmes) {
  // Each record is copied to the caller's array before its counts are checked, with the copy
  // limited to the room left. The first record fixes `total`; later ones must repeat it and count
  // down by one. On a failure the array and `total` may thus already hold part of what was read.
  kx_callinfo::scope ci(routine);
  if (!array_holds(routine, dimarr, arr.size)) return;
  // Unlike in the writer, the start must be valid even when the array on the file turns out empty,
  // since its size is not known yet.
  if (!le(1, arrst, "E 1 110", errmes)) return;
  if (!le(arrst, dimarr, "E 1 120", errmes)) return;
  if (!eq(static_cast<std::int64_t>(filpb.size()), static_cast<std::int64_t>(tfilpb.size()), "E 1 130", errmes))
    return;
  const std::size_t f = filpb.size();
  std::vector<std::byte> rec;
  std::int64_t newst = arrst, sum = 0, krec = 0, prev = 0;
  bool first = true;
  do {
    if (auto st = rt::read_record(unit, rec); !st.ok()) {
      if (st.end_of_file()) termination::error_stop(routine, errmes, termination::end_in_read_err_id, st.code, unit);
      else termination::error_stop(routine, errmes, termination::read_err_id, st.code, unit);
      return;
    }
    if (rec.size() < f + 12) {
      termination::error_stop(routine, errmes, termination::read_err_id, rt::iostat::read_past_record, unit);
      return;
    }
    tfilpb = std::string_view(reinterpret_cast<const char*>(rec.data()), f);
    krec = get_i32(rec.data() + f);
    const std::int64_t ntot = get_i32(rec.data() + f + 4);
    const std::int64_t nhere = get_i32(rec.data() + f + 8);
    // Never more than the record holds, nor past the caller's array.
    const std::int64_t nstore = std::clamp<std::int64_t>(std::min(nhere, dimarr - newst + 1), 0, kI32Max);
    // A negative count gives 0 here and copies nothing; its check follows below. With `dimarr` 10
    // and `newst` 8, a record of 5 elements has 3 stored.
    if (nstore > 0) {
      if (rec.size() < f + 12 + static_cast<std::size_t>(nstore) * arr.width) {
        termination::error_stop(routine, errmes, termination::read_err_id, rt::iostat::read_past_record, unit);
        return;
      }
      std::memcpy(arr.data + static_cast<std::size_t>(newst - 1) * arr.width, rec.data() + f + 12,
                  static_cast<std::size_t>(nstore) * arr.width);
    }
    if (!le(0, nhere, "E 1 210", errmes)) return;
    if (!le(nhere, ntot, "E 1 220", errmes)) return;
    if (filpb != tfilpb.view()) {
      tsteqc(filpb, tfilpb.view(), "E 2 225", errmes);
      return;
    }
    if (first) {
      total = static_cast<std::int32_t>(ntot);
      // Room is needed for the elements before the start too: 20 elements from index 3 need an
      // array of 22.
      const std::int64_t need = ntot + arrst - 1;
      if (coded_size_check) {
        if (!le(need, dimarr, "E 3 240", errmes)) return;
      } else if (need > dimarr) {
        incpar(clamp32(need), dimarr, dimnam, errmes);
        return;
      }
      first = false;
    } else if (!eq(krec, prev - 1, "E 2 230", errmes)) {
      return;
    }
    if (!eq(ntot, total, "E 4 250", errmes)) return;
    sum += nhere;
    newst += nhere;
    prev = krec;
  } while (krec > 1);
  // A countdown of 1 or less ends the loop, so this sum is what notices a file whose countdown ran
  // out before its elements did: records of 4, 4 and 2 must meet a total of 10.
  eq(sum, total, "E 4 260", errmes);
}

// The const is cast away so that readers and writers share one struct; write_array takes such an
// array and only reads from it.
template <class T>
byte_array bytes_of(std::span<T> a) {
  return {reinterpret_cast<std::byte*>(const_cast<std::remove_const_t<T>*>(a.data())), sizeof(T),
          static_cast<std::int64_t>(a.size())};
}
byte_array bytes_of(rt::text_array_view a) {
  return {reinterpret_cast<std::byte*>(a.size() > 0 ? a(1).data() : nullptr), a.elem_len(), a.size()};
}

// Elements of `w` characters per record of `mrecl`; a width of 0 fits any number.
std::int64_t chars_per_record(std::int32_t mrecl, std::size_t w) {
  if (w == 0) return mrecl >= 4 ? kI32Max : -1;
  // For example, a length of 100 and a width of 12 give 96 / 12 = 8 elements; the division drops
  // any remainder.
  return (static_cast<std::int64_t>(mrecl) - 4) / static_cast<std::int64_t>(w);
}

void stop_corrupt(std::string_view routine, std::string_view message) {
  termination::error_stop(routine, message, termination::user_err_id);
}

}  // namespace

void wr1c1b(std::int32_t unit, std::int32_t dimarr, rt::text_array_view arr, std::int32_t arrst, std::int32_t total,
            std::int32_t mrecl, std::string_view filpb, rt::text_ref errmes) {
  write_array("WR1C1B", unit, dimarr, bytes_of(arr), arrst, total, chars_per_record(mrecl, arr.elem_len()), filpb,
              errmes);
}
void wr1i1b(std::int32_t unit, std::int32_t dimarr, std::span<const std::int32_t> arr, std::int32_t arrst,
            std::int32_t total, std::int32_t mrecl, std::string_view filpb, rt::text_ref errmes) {
  // `mrecl` counts in units of one 4-byte element. Four are set aside for the fill and the three
  // counts, so a length of 20 leaves 16 values.
  write_array("WR1I1B", unit, dimarr, bytes_of(arr), arrst, total, static_cast<std::int64_t>(mrecl) - 4, filpb, errmes);
}
void wr1r1b(std::int32_t unit, std::int32_t dimarr, std::span<const float> arr, std::int32_t arrst, std::int32_t total,
            std::int32_t mrecl, std::string_view filpb, rt::text_ref errmes) {
  write_array("WR1R1B", unit, dimarr, bytes_of(arr), arrst, total, static_cast<std::int64_t>(mrecl) - 4, filpb, errmes);
}
void wr1i1(std::int32_t unit, std::int32_t dimarr, std::span<const std::int32_t> arr, std::int32_t arrst,
           std::int32_t total, std::int32_t mrecl, rt::text_ref errmes) {
  // There is no fill here, so only the three counts are set aside and a length of 20 leaves 17
  // values.
  write_array("WR1I1", unit, dimarr, bytes_of(arr), arrst, total, static_cast<std::int64_t>(mrecl) - 3, std::nullopt,
              errmes);
}
void wr1r1(std::int32_t unit, std::int32_t dimarr, std::span<const float> arr, std::int32_t arrst, std::int32_t total,
           std::int32_t mrecl, rt::text_ref errmes) {
  write_array("WR1R1", unit, dimarr, bytes_of(arr), arrst, total, static_cast<std::int64_t>(mrecl) - 3, std::nullopt,
              errmes);
}

void r1c1bd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, rt::text_array_view arr,
            std::int32_t arrst, std::int32_t& total, std::string_view filpb, rt::text_ref tfilpb, rt::text_ref errmes) {
  // With the coded size check off, a lack of room goes to incpar, which is given `dimnam` and the
  // size needed.
  read_array("R1C1BD", unit, dimarr, dimnam, false, bytes_of(arr), arrst, total, filpb, tfilpb, errmes);
}
void r1i1bd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, std::span<std::int32_t> arr,
            std::int32_t arrst, std::int32_t& total, std::string_view filpb, rt::text_ref tfilpb, rt::text_ref errmes) {
  read_array("R1I1BD", unit, dimarr, dimnam, false, bytes_of(arr), arrst, total, filpb, tfilpb, errmes);
}
void r1r1bd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, std::span<float> arr, std::int32_t arrst,
            std::int32_t& total, std::string_view filpb, rt::text_ref tfilpb, rt::text_ref errmes) {
  read_array("R1R1BD", unit, dimarr, dimnam, false, bytes_of(arr), arrst, total, filpb, tfilpb, errmes);
}
void rd1i1b(std::int32_t unit, std::int32_t dimarr, std::span<std::int32_t> arr, std::int32_t arrst,
            std::int32_t& total, std::string_view filpb, rt::text_ref tfilpb, rt::text_ref errmes) {
  read_array("RD1I1B", unit, dimarr, "", true, bytes_of(arr), arrst, total, filpb, tfilpb, errmes);
}

// Reads strings of `lentor` characters into the front of elements that may be longer; the
// characters behind them are left as they were. It needs a stream unit, because each element is
// fetched on its own and the length markers are read as data. The checks on the counts come after
// the record has been read, as in read_array.
void xmrcbd(std::int32_t unit, std::int32_t dimarr, std::string_view dimnam, rt::text_array_view arr,
            std::int32_t arrst, std::int32_t lentor, std::int32_t& total, std::string_view filpb, rt::text_ref tfilpb,
            rt::text_ref errmes) {
  kx_callinfo::scope ci("XMRCBD");
  if (arrst < 1) return stop_corrupt("XMRCBD", "Header Corrupted: Array start too small");
  if (filpb.size() != tfilpb.size()) return stop_corrupt("XMRCBD", "Header Corrupted: Wrong size for fill string");
  if (!array_holds("XMRCBD", dimarr, arr.size())) return;
  // The string length comes from the file: a negative one cannot be read.
  if (lentor < 0) return stop_corrupt("XMRCBD", "Header Corrupted: Negative string length");
  if (dimarr > 0 && static_cast<std::int64_t>(arr.elem_len()) < lentor) {
    kx_output::kx_to_out_1('t', 0,
                           "\\\\n  **STOP because of attempt to read  more characters from unit " +
                               std::to_string(unit) +
                               "\\\\n   than there is room for in the receiving character variables.");
    kx_output::kx_to_out_1('t', 0, "    LENTOREAD = " + std::to_string(lentor));
    kx_output::kx_to_out_1('t', 0, "    LEN(ARR(1)) = " + std::to_string(arr.elem_len()));
    return stop_corrupt("XMRCBD", "E-ATTEMPT TO READ TOO MANY CHARACTERS");
  }
  auto read = [&](std::span<std::byte> dest) {
    auto st = rt::stream_read(unit, dest);
    if (st.ok()) return true;
    if (st.end_of_file()) termination::error_stop("XMRCBD", "E--END OF FILE DURING READ", termination::end_in_read_err_id,
                                                  st.code, unit);
    else termination::error_stop("XMRCBD", "E--READ ERROR", termination::read_err_id, st.code, unit);
    return false;
  };
  const std::size_t f = filpb.size();
  // Leading length, fill and three counts are fetched in one read. With a fill of 4 characters the
  // countdown is at offset 8, the total at 12 and the record's element count at 16.
  std::vector<std::byte> head(4 + f + 12);
  std::int64_t newst = arrst, sum = 0, krec = 0, prev = 0;
  bool first = true;
  do {
    if (!read(head)) return;
    const std::int32_t lead = get_i32(head.data());
    tfilpb = std::string_view(reinterpret_cast<const char*>(head.data() + 4), f);
    krec = get_i32(head.data() + 4 + f);
    const std::int64_t ntot = get_i32(head.data() + 8 + f);
    const std::int64_t nhere = get_i32(head.data() + 12 + f);
    const std::int64_t nstore = std::max<std::int64_t>(std::min(nhere, dimarr - newst + 1), 0);
    for (std::int64_t k = 0; k < nstore; ++k) {
      rt::text_ref el = arr(newst + k);
      if (!read(std::as_writable_bytes(std::span<char>(el.data(), static_cast<std::size_t>(lentor))))) return;
    }
    // The marker is taken from wherever the elements ended, so it is the true trailing length only
    // if they filled the record. A wrong `lentor` will normally show up here.
    std::int32_t trail = 0;
    if (!read(std::as_writable_bytes(std::span<std::int32_t, 1>(&trail, 1)))) return;
    if (lead != trail) return stop_corrupt("XMRCBD", "Header Corrupted: record length do not match [1]");
    if (nhere < 0) return stop_corrupt("XMRCBD", "Header Corrupted: NHERE too small");
    if (nhere > ntot) return stop_corrupt("XMRCBD", "Header Corrupted: NHERE too large");
    if (tfilpb.view() != filpb) return stop_corrupt("XMRCBD", "Header Corrupted: Non blanks at start");
    if (first) {
      total = static_cast<std::int32_t>(ntot);
      if (ntot + arrst - 1 > dimarr) return incpar(clamp32(ntot + arrst - 1), dimarr, dimnam, errmes);
      first = false;
    } else if (krec != prev - 1) {
      return stop_corrupt("XMRCBD", "Header Corrupted: Records missing");
    }
    if (ntot != total) return stop_corrupt("XMRCBD", "Header Corrupted: Different number of entries");
    sum += nhere;
    newst += nhere;
    prev = krec;
  } while (krec > 1);
  if (sum != total) stop_corrupt("XMRCBD", "Header Corrupted: Not enough data in Header");
}

// Moves past `nskip` arrays by following their countdowns; of each record only the fill and the
// count are looked at. On a stream unit it steps by the record lengths and also accepts arrays
// with 8-byte counts; on other units each read passes one record. On success the unit is left
// before whatever follows the last array.
void skarb(std::int32_t unit, std::int32_t nskip, std::string_view filpb, rt::text_ref tfilpb, rt::text_ref errmes) {
  kx_callinfo::scope ci("SKARB");
  if (filpb.size() != tfilpb.size()) return stop_corrupt("SKARB", "File size is wrong");
  if (nskip < 1) return stop_corrupt("SKARB", errmes);
  rt::unit_info info;
  (void)rt::inquire_unit(unit, info);
  const bool stream = info.access == "STREAM";
  const std::size_t f = filpb.size();

  auto io_stop = [&](const rt::io_status& st) {
    if (st.end_of_file()) termination::error_stop("SKARB", errmes, termination::end_in_read_err_id, st.code, unit);
    else termination::error_stop("SKARB", errmes, termination::read_err_id, st.code, unit);
  };
  // Stream units: the position of the next record, and of the last one read.
  std::int64_t pos = stream ? info.position : 0, last = 0;
  std::int32_t last_len = 0;
  // Reads the fill and the first `width` bytes after it of the next record.
  std::vector<std::byte> buf(f + 8);
  auto next = [&](std::size_t width) {
    std::span<std::byte> dest(buf.data(), f + width);
    if (!stream) {
      auto st = rt::read_record(unit, dest);
      if (!st.ok()) {
        io_stop(st);
        return false;
      }
    } else {
      std::int32_t len = 0;
      // The position is given explicitly because the previous step stopped inside its record.
      auto st = rt::stream_read(unit, std::as_writable_bytes(std::span<std::int32_t, 1>(&len, 1)), pos);
      if (st.ok()) st = rt::stream_read(unit, dest);
      if (!st.ok()) {
        io_stop(st);
        return false;
      }
      // A length that cannot hold what was read, or runs backwards, is damage.
      if (len < static_cast<std::int64_t>(f + width) || len > info.size) {
        stop_corrupt("SKARB", "Header Corrupted: record length");
        return false;
      }
      last = pos;
      last_len = len;
      // Two 4-byte markers enclose the record, so a length of 56 moves on by 64 bytes.
      pos += static_cast<std::int64_t>(len) + 8;
    }
    tfilpb = std::string_view(reinterpret_cast<const char*>(buf.data()), f);
    return true;
  };
  auto fill_ok = [&](bool with_text) {
    if (tfilpb.view() == filpb) return true;
    if (with_text) stop_corrupt("SKARB", "Header Corrupted: Non blank at start:" + tfilpb.str());
    else stop_corrupt("SKARB", "Header Corrupted: Non blank at start");
    return false;
  };

  for (std::int32_t a = 1; a <= nskip; ++a) {
    if (!next(4)) return;
    if (!fill_ok(true)) return;
    std::int32_t krec = get_i32(buf.data() + f);
    // A count of -1 is a marker, not a countdown, and the record holding it is not among those
    // counted.
    if (krec == -1 && stream) {
      // Counts 8 bytes wide: the next record says how many records follow.
      if (!next(8)) return;
      if (!fill_ok(false)) return;
      std::int64_t nreci8 = get_i64(buf.data() + f);
      if (nreci8 < 1) {
        termination::error_stop("SKARB", "E-Expect NRECI8 to be at least 1", termination::prog_err_id);
        return;
      }
      std::int64_t k = nreci8;
      // The record just read is the first, hence the start at 2: a count of 3 leads to two more
      // reads, which must give 2 and 1.
      for (std::int64_t r = 2; r <= nreci8; ++r) {
        if (!next(8)) return;
        if (!fill_ok(false)) return;
        std::int64_t kreci8 = get_i64(buf.data() + f);
        if (kreci8 != k - 1) {
          termination::error_stop("SKARB", "E-Expect KRECI8 to decrease by 1 [1]", termination::prog_err_id);
          return;
        }
        k = kreci8;
      }
      if (k != 1) {
        termination::error_stop("SKARB", "E-Expect KRECI8=1 at the end", termination::prog_err_id);
        return;
      }
      continue;
    }
    if (krec == -1) {
      termination::error_stop("SKARB", "E-V3-Header not allowed on 4B file", termination::prog_err_id);
      return;
    }
    if (krec < 0) {
      termination::error_stop("SKARB", "E-Unexpected negative NREC", termination::prog_err_id);
      return;
    }
    // A first count of 0 would leave the array without its last record.
    if (krec == 0) return stop_corrupt("SKARB", errmes);
    std::int32_t k = krec;
    for (std::int32_t r = 2; r <= krec; ++r) {
      if (!next(4)) return;
      const bool lastrec = r == krec;
      if (!fill_ok(lastrec && !stream)) return;
      std::int32_t kr = get_i32(buf.data() + f);
      if (kr != k - 1) return stop_corrupt("SKARB", errmes);
      k = kr;
    }
    if (k != 1) return stop_corrupt("SKARB", errmes);
  }
  // The reads above stopped early in the last record. If it starts at 101 and has 56 bytes, its
  // trailing marker is at 161 and the unit ends up at 165, where the next record begins.
  if (stream) {
    // Reading the last record's trailing length leaves the unit after it.
    std::int32_t trail = 0;
    auto st = rt::stream_read(unit, std::as_writable_bytes(std::span<std::int32_t, 1>(&trail, 1)),
                              last + 4 + last_len);
    if (!st.ok()) io_stop(st);
  }
}
