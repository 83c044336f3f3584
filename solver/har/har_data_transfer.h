// Value conversions of the typed data transfer, and the transfer of string
// (character) data blocks.
//
// The numeric members of the family (`har_data_write_X_Y`) are built on the
// templates of `har_typed_transfer`; the conversions below are the rules of
// the members that do not convert as the language does (truncation and
// rounding of reals to 4-byte integers). Character data (file type "c")
// share the family's framing, records-to-come countdown, checks and
// messages, but each value is a string stored as its 4-byte length and
// exactly that many characters, so it has an engine of its own here, used by
// the string-container member (`har_data_write_s_c`) and the
// character-container member (`har_data_write_c_c`):
//
//   har_data_transfer::write_strings(unit, for_each_string, nstrings, nnz, sparse, 29996, max_len,
//                                    {"write_header_s_c_full", "write_header_s_c_sparse"});
//
// Every failure ends the run through `termination::error_stop` (code 15300
// for the end checks); a damaged block (counts or strings that do not fit
// the record or the header's string length) stops with 15500 naming the file
// and header, before any count sizes a buffer or indexes the container.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/har/har_records.h"
#include "solver/har/indexing_types.h"
#include "solver/har/vec_ref.h"

namespace har_data_transfer {

using data_container_types::vec_ref;

// ---- Value conversions ------------------------------------------------------

// The integer that a 4-byte integer conversion gives for a value it cannot
// represent (NaN, beyond the 4-byte range).
inline constexpr std::int32_t kNoInteger = std::numeric_limits<std::int32_t>::min();

namespace detail {
template <class R>
std::int32_t int4_or_none(R v) {
  // Both bounds are exact in every real type; NaN fails both comparisons.
  if (!(v >= R(-2147483648.0) && v < R(2147483648.0))) return kNoInteger;
  return static_cast<std::int32_t>(v);
}
}  // namespace detail

// Conversions, applied to each value on its way from the source type to the
// target type.
struct as_is {
  template <class T>
  T operator()(const T& v) const { return v; }
};
// To the nearest 4-byte real (ties to even); beyond its range, an infinity.
struct to_real4 {
  template <class T>
  float operator()(T v) const { return static_cast<float>(v); }
};
// Exact widening to an 8-byte real.
struct to_real8 {
  template <class T>
  double operator()(T v) const { return static_cast<double>(v); }
};
// Truncated toward zero; NaN and values beyond the 4-byte integer range give kNoInteger.
struct truncate_int4 {
  std::int32_t operator()(float v) const { return detail::int4_or_none(std::trunc(v)); }
};
// First to the nearest 4-byte real, then truncated toward zero.
struct real4_truncate_int4 {
  std::int32_t operator()(double v) const { return truncate_int4{}(static_cast<float>(v)); }
};
// Rounded to the nearest integer, halves away from zero.
struct round_int4 {
  std::int32_t operator()(float v) const { return detail::int4_or_none(std::round(v)); }
};
// First to the nearest 4-byte real, then rounded, halves away from zero.
struct real4_round_int4 {
  std::int32_t operator()(double v) const { return round_int4{}(static_cast<float>(v)); }
};
// A logical as its 4-byte word on file, and back.
struct logical_to_word {
  std::int32_t operator()(bool v) const { return v ? 1 : 0; }
};
struct word_to_logical {
  bool operator()(std::int32_t v) const { return v != 0; }
};

// ---- Shared services --------------------------------------------------------

// Routine names of one member's stages, as its messages carry them.
struct writer_names {
  std::string_view full;    // "write_header_s_c_full"
  std::string_view sparse;  // "write_header_s_c_sparse"
};
struct reader_names {
  std::string_view full;       // "read_header_c_s_full"
  std::string_view sparse;     // "read_header_c_s_Sparse"
  std::string_view end_check;  // the end check of the full read
};

// Writes one data record: the 32-byte head (8 blanks, records to come, count,
// first) followed by the bytes of `body1` and `body2`, framed.
void write_data_record(std::int32_t unit, std::int64_t nrec, std::int64_t n, std::int64_t first,
                       std::span<const std::byte> body1, std::span<const std::byte> body2, std::string_view routine,
                       std::int32_t line);

template <class T>
std::span<const std::byte> bytes_of(const std::vector<T>& v, std::size_t n) {
  return {reinterpret_cast<const std::byte*>(v.data()), n * sizeof(T)};
}

// Calls f(element) for every element of the container in walking order
// until f returns false; positions the iterator gives outside the container
// are a program error (15300). Does not restart the iterator.
template <class T, class F>
void walk_elements(const vec_ref<T>& array, indexing_types::indexer& index, std::string_view routine, F&& f) {
  indexing_types::indexer_record& ix = *index;
  indexing_types::index_sub& step = ix.stepper();
  const std::int64_t run = ix.nmemcontdim > 0 ? ix.nmemcontel : 1;
  while (!ix.end_flag) {
    const std::int64_t p = ix.offset;
    if (!array.holds(p, run)) {
      termination::error_stop(routine, "E-Array smaller than the positions its index gives",
                              termination::kInternalError);
      return;
    }
    for (std::int64_t j = 0; j < run; ++j)
      if (!f(array.at(p + j))) return;
    step.do_increment();
  }
}

// ---- Version-3 string blocks ----------------------------------------------

// A string value on file is its 4-byte length followed by exactly that many
// characters. Records are cut by the longest string: with `room` the bytes a
// record may hold (the setting less 4: 29996), a full record holds
// room / (max_len + 4) strings and a sparse one room / (max_len + 12), at
// most all of them and at least one.
//
// write_strings: `for_each_string(f)` calls f(std::string_view) for every
// string in walking order and stops when f returns false; `nstrings` is
// their number, `nnon_zero` the number of them that are not empty (for
// sparse writing). The string-container and character-container members
// share it; each gives its strings as they are to be stored.
template <class ForEach>
void write_strings(std::int32_t unitnr, ForEach&& for_each_string, std::int64_t nstrings, std::int64_t nnon_zero,
                   bool issparse, std::int64_t room, std::int64_t max_len, const writer_names& names) {
  const std::string_view rname = issparse ? names.sparse : names.full;
  const std::int64_t total_wanted = issparse ? nnon_zero : nstrings;
  const std::int64_t n = std::max<std::int64_t>(
      1, std::min<std::int64_t>(total_wanted, room / (std::max<std::int64_t>(max_len, 0) + (issparse ? 12 : 4))));
  std::int64_t nrec = issparse ? std::max<std::int64_t>(1, (nnon_zero - 1) / n + 1)
                               : (std::max<std::int64_t>(nstrings, 1) - 1) / n + 1;
  std::vector<std::int64_t> pos;
  std::vector<std::byte> body;
  std::int64_t c = 0, total = 0, ordinal = 0;
  auto flush = [&] {
    write_data_record(unitnr, nrec, c, total + 1, bytes_of(pos, pos.size()), body, rname, issparse ? 4 : 3);
    --nrec;
    total += c;
    c = 0;
    pos.clear();
    body.clear();
  };
  for_each_string([&](std::string_view s) {
    ++ordinal;
    if (issparse) {
      if (s.empty()) return true;
      pos.push_back(ordinal);
    }
    const auto len = static_cast<std::int32_t>(std::min<std::size_t>(s.size(), std::numeric_limits<std::int32_t>::max()));
    const auto* lb = reinterpret_cast<const std::byte*>(&len);
    body.insert(body.end(), lb, lb + 4);
    const auto* cb = reinterpret_cast<const std::byte*>(s.data());
    body.insert(body.end(), cb, cb + len);
    if (++c == n) flush();
    return true;
  });
  if (total_wanted == 0 || c != 0) flush();
  if (total != total_wanted) {
    termination::error_stop(rname, "Total output /= WriteSize", termination::kInternalError);
    return;
  }
  if (nrec != 0) {
    termination::error_stop(rname, "Nrec /= 0 at end of write", termination::kInternalError);
    return;
  }
}

// One version-3 string record read and checked: its head, the positions of
// a sparse record and a view of each stored string. A negative stored length
// counts as 0. Stored strings longer than `max_len` or entries that run past
// the record stop the run as a damaged file.
struct string_record {
  std::vector<std::byte> bytes;
  std::int64_t nrec = 0;
  std::int64_t n = 0;
  std::vector<std::int64_t> pos;        // sparse: the strings' ordinals
  std::vector<std::string_view> value;  // into `bytes`
  void read(std::int32_t unit, bool sparse, std::int64_t max_len, std::string_view routine, std::int32_t line);
};

// Reads a string block (file type "c") into a container of dynamic strings,
// each stored string becoming one string of its stored length (trailing
// blanks kept). `max_len` is the header's string length on file.
// `names.full`/`names.sparse` name the record reads, `names.end_check` the
// end checks of the full read; the sparse end checks carry `names.sparse`.
// Leaves the iterator restarted.
void read_strings(std::int32_t unitnr, const vec_ref<m_str::str>& array, indexing_types::indexer& index,
                  bool issparse, std::int64_t max_len, const reader_names& names);

}  // namespace har_data_transfer
