// The typed data transfer of Header Array files: one engine for every pair
// of value types.
//
// A sub-header's data block moves between the file and an in-memory
// container, and a caller's array section is copied into a container, by the
// members `har_data_write_X_Y` (X the source type, Y the target type:
// `write_header_d_r` writes an 8-byte real container as on-file 4-byte reals,
// `read_header_d_r` reads on-file 8-byte reals into a 4-byte real container,
// `copy_header_d_r` copies an 8-byte real array into a 4-byte real one).
// All members share the record layouts, record limits, records-to-come
// countdown, checks and messages; they differ only in the value types, the
// conversion between them and the routine names their messages carry. So
// every member is a thin wrapper over the templates below:
//
//   har_data_transfer::write_v3<float>(unit, array, index, nnz, sparse,
//       har_records::real_setting(), {"write_header_d_r_full", "write_header_d_r_sparse"},
//       har_data_transfer::to_real4{});
//
// The container is walked through its index iterator run by run (a run is a
// stretch of consecutive positions); the engine reaches the iterator only
// through four functions found by argument-dependent lookup:
//
//   std::int32_t walk_ndim(const I&);                 // number of dimensions
//   std::int64_t walk_extent(const I&, std::int32_t k);  // section extent, k = 1..ndim
//   void walk_runs(I&, F f);     // f(offset from 1, run length) -> false stops the walk
//   void walk_restart(I&);       // back to the first run
//
// Every failure ends the run through `termination::error_stop` (code 15300
// for the end checks, as the members' messages say); a damaged block (counts
// that do not fit the record or the buffers) stops with 15500 naming the file
// and header, before any count sizes a buffer or indexes the container.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/har/har_data_write_methods.h"
#include "solver/har/har_records.h"
#include "solver/har/indexing_types.h"

namespace har_data_transfer {

// ---- The walk of the index iterator ----------------------------------------

inline std::int32_t walk_ndim(const indexing_types::indexer& d) { return d->ndim; }
inline std::int64_t walk_extent(const indexing_types::indexer& d, std::int32_t k) { return d->entry(k).dim_size; }
// Runs of the walk from where it stands: the stepping entry is the one after
// the contiguous leading dimensions; an end flag already set visits nothing.
template <class F>
void walk_runs(indexing_types::indexer& d, F&& f) {
  indexing_types::indexer_record& ix = *d;
  indexing_types::index_sub& step = ix.stepper();
  const std::int64_t run = ix.nmemcontdim > 0 ? ix.nmemcontel : 1;
  while (!ix.end_flag) {
    if (!f(ix.offset, run)) return;
    step.do_increment();
  }
}
inline void walk_restart(indexing_types::indexer& d) { indexing_types::indexer_restart(d); }

// ---- Value rules ----------------------------------------------------------

// Whether a container value is stored by sparse writing and counted by the
// sparsity count: reals unequal to zero (a NaN counts, -0.0 does not),
// integers and logical words not 0, strings of nonzero stored length.
template <class T>
inline bool is_nonzero(const T& v) {
  if constexpr (std::is_floating_point_v<T>) {
    return !(v == T{0});
  } else {
    return v != T{};
  }
}
inline bool is_nonzero(const m_str::str& s) { return m_str::ilen(s) != 0; }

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

// ---- Shared services ------------------------------------------------------

// The run of `len` positions from `offset` lies in a container of `size`
// elements; otherwise the iterator and its container disagree, an internal
// error (15300).
bool run_in_container(std::int64_t offset, std::int64_t len, std::int64_t size, std::string_view routine);

// Writes one data record: the 32-byte head (8 blanks, records to come, count,
// first) followed by `body` bytes, framed.
void write_data_record(std::int32_t unit, std::int64_t nrec, std::int64_t n, std::int64_t first,
                       std::span<const std::byte> body1, std::span<const std::byte> body2, std::string_view routine,
                       std::int32_t line);

// The product of the iterator's section extents (1 for no dimensions).
template <class Index>
std::int64_t section_size(const Index& index) {
  std::int64_t n = 1;
  const std::int32_t nd = walk_ndim(index);
  for (std::int32_t k = 1; k <= nd; ++k) n *= walk_extent(index, k);
  return n;
}

template <class T>
std::span<const std::byte> bytes_of(const std::vector<T>& v, std::size_t n) {
  return {reinterpret_cast<const std::byte*>(v.data()), n * sizeof(T)};
}

// Routine names of one member's stages, as its messages carry them.
struct writer_names {
  std::string_view full;    // "write_header_d_r_full"
  std::string_view sparse;  // "write_header_d_r_sparse"
};
struct reader_names {
  std::string_view full;       // "read_header_d_r_full"
  std::string_view sparse;     // "read_header_d_r_sparse"
  std::string_view end_check;  // "read_Headerd_r"
};

// Reader buffer sizes: values of one full record, entries of one sparse record.
inline constexpr std::int64_t kReadFullValues = 10000;
inline constexpr std::int64_t kReadSparseEntries = 5000;

// ---- Counting -------------------------------------------------------------

// Number of nonzero elements of the section; leaves the iterator restarted.
template <class T, class Index>
std::int64_t count_nonzero(std::span<const T> array, Index& index, std::string_view routine) {
  std::int64_t count = 0;
  walk_runs(index, [&](std::int64_t off, std::int64_t len) {
    if (!run_in_container(off, len, static_cast<std::int64_t>(array.size()), routine)) return false;
    const T* p = array.data() + (off - 1);
    for (std::int64_t j = 0; j < len; ++j) count += is_nonzero(p[j]) ? 1 : 0;
    return true;
  });
  walk_restart(index);
  return count;
}

// ---- Version-3 numeric blocks: writing ------------------------------------

// Writes the data block of a container of `ContT` as on-file `FileT` values,
// full or sparse, `mm` values per record being the setting of the file type
// ("mmrlr" or "mmrli", 8000). For sparse writing `nnon_zero` must be the
// count of `count_nonzero` over the same iterator. Leaves the iterator
// restarted.
template <class FileT, class ContT, class Conv, class Index>
void write_v3(std::int32_t unitnr, std::span<const ContT> array, Index& index, std::int64_t nnon_zero, bool issparse,
              std::int32_t mm, const writer_names& names, Conv conv) {
  const auto size = static_cast<std::int64_t>(array.size());
  constexpr bool kDirect = std::is_same_v<FileT, ContT> && std::is_same_v<Conv, as_is>;
  if (!issparse) {
    const std::string_view rname = names.full;
    const std::int64_t writesize = section_size(index);
    const std::int64_t n = std::max<std::int64_t>(1, std::min<std::int64_t>(writesize, mm - 4));
    std::int64_t nrec = (std::max<std::int64_t>(writesize, 1) - 1) / n + 1;
    std::vector<FileT> buf(static_cast<std::size_t>(n));
    std::int64_t c = 0, total = 0;
    auto flush = [&](std::span<const std::byte> values, std::int64_t count) {
      write_data_record(unitnr, nrec, count, total + 1, values, {}, rname, 1);
      --nrec;
      total += count;
    };
    walk_runs(index, [&](std::int64_t off, std::int64_t len) {
      if (!run_in_container(off, len, size, rname)) return false;
      const ContT* p = array.data() + (off - 1);
      while (len > 0) {
        if constexpr (kDirect) {
          // Whole records straight from the container: no copy.
          if (c == 0 && len >= n) {
            flush({reinterpret_cast<const std::byte*>(p), static_cast<std::size_t>(n) * sizeof(FileT)}, n);
            p += n;
            len -= n;
            continue;
          }
        }
        const std::int64_t m = std::min(len, n - c);
        FileT* out = buf.data() + c;
        if constexpr (kDirect) {
          std::memcpy(out, p, static_cast<std::size_t>(m) * sizeof(FileT));
        } else {
          for (std::int64_t j = 0; j < m; ++j) out[j] = conv(p[j]);
        }
        p += m;
        len -= m;
        c += m;
        if (c == n) {
          flush(bytes_of(buf, static_cast<std::size_t>(c)), c);
          c = 0;
        }
      }
      return true;
    });
    if (writesize == 0 || c != 0) flush(bytes_of(buf, static_cast<std::size_t>(c)), c);
    if (total != writesize) {
      termination::error_stop(rname, "Total output /= WriteSize", termination::kInternalError);
      return;
    }
    if (nrec != 0) {
      termination::error_stop(rname, "Nrec /= 0 at end of write", termination::kInternalError);
      return;
    }
  } else {
    const std::string_view rname = names.sparse;
    const std::int64_t n = std::max<std::int64_t>(1, std::min<std::int64_t>(nnon_zero, mm / 2 - 4));
    std::int64_t nrec = std::max<std::int64_t>(1, (nnon_zero - 1) / n + 1);
    std::vector<std::int64_t> pos(static_cast<std::size_t>(n));
    std::vector<FileT> val(static_cast<std::size_t>(n));
    std::int64_t c = 0, total = 0, ordinal = 0;
    auto flush = [&] {
      write_data_record(unitnr, nrec, c, total + 1, bytes_of(pos, static_cast<std::size_t>(c)),
                        bytes_of(val, static_cast<std::size_t>(c)), rname, 2);
      --nrec;
      total += c;
      c = 0;
    };
    walk_runs(index, [&](std::int64_t off, std::int64_t len) {
      if (!run_in_container(off, len, size, rname)) return false;
      const ContT* p = array.data() + (off - 1);
      for (std::int64_t j = 0; j < len; ++j) {
        ++ordinal;
        if (!is_nonzero(p[j])) continue;
        pos[static_cast<std::size_t>(c)] = ordinal;
        val[static_cast<std::size_t>(c)] = conv(p[j]);
        if (++c == n) flush();
      }
      return true;
    });
    if (nnon_zero == 0 || c != 0) flush();
    if (total != nnon_zero) {
      termination::error_stop(rname, "Total output /= WriteSize", termination::kInternalError);
      return;
    }
    if (nrec != 0) {
      termination::error_stop(rname, "Nrec /= 0 at end of write", termination::kInternalError);
      return;
    }
  }
  walk_restart(index);
}

// ---- Version-3 numeric blocks: reading ------------------------------------

namespace detail {

// One version-3 data record read and checked: its head and the byte offset
// of its values. `width` is the bytes per entry (value, or position and
// value); `limit` the largest count the reader's buffers take.
struct v3_record {
  std::vector<std::byte> bytes;
  std::int64_t nrec = 0;
  std::int64_t n = 0;
  void read(std::int32_t unit, std::string_view routine, std::int32_t line, std::int64_t width, std::int64_t limit);
};

}  // namespace detail

// Reads a data block of on-file `FileT` values, full or sparse, into a
// container of `ContT`, each value converted by `conv`. The file is at the
// block's first record. A section with no elements reads nothing and leaves
// the iterator as it is; otherwise the iterator is left restarted.
template <class FileT, class ContT, class Conv, class Index>
void read_v3(std::int32_t unitnr, std::span<ContT> array, Index& index, bool issparse, const reader_names& names,
             Conv conv) {
  if (walk_ndim(index) >= 1 && section_size(index) == 0) return;
  const auto size = static_cast<std::int64_t>(array.size());
  constexpr auto w = static_cast<std::int64_t>(sizeof(FileT));
  detail::v3_record rec;
  if (!issparse) {
    const std::string_view rname = names.full;
    std::int64_t ntodo = 0, ndone = 0;
    bool ended = false;
    walk_runs(index, [&](std::int64_t off, std::int64_t len) {
      if (!run_in_container(off, len, size, rname)) return false;
      ContT* p = array.data() + (off - 1);
      while (len > 0) {
        if (ndone == ntodo) {
          rec.read(unitnr, rname, 1, w, kReadFullValues);
          ntodo = rec.n;
          ndone = 0;
          if (ntodo <= 0) {
            ended = true;
            return false;
          }
        }
        const std::int64_t m = std::min(len, ntodo - ndone);
        const std::byte* src = rec.bytes.data() + 32 + ndone * w;
        if constexpr (std::is_same_v<FileT, ContT> && std::is_same_v<Conv, as_is>) {
          std::memcpy(p, src, static_cast<std::size_t>(m) * sizeof(FileT));
        } else {
          for (std::int64_t j = 0; j < m; ++j) {
            FileT v;
            std::memcpy(&v, src + j * w, sizeof(FileT));
            p[j] = conv(v);
          }
        }
        p += m;
        len -= m;
        ndone += m;
      }
      return true;
    });
    (void)ended;
    if (rec.nrec != 1) {
      termination::error_stop(names.end_check, "Nrec /= 0 at end of write", termination::kInternalError);
      return;
    }
  } else {
    const std::string_view rname = names.sparse;
    std::int64_t ordinal = 0;  // of the next element
    bool do_read = true;
    std::int64_t cur = 0;      // current entry, 0-based; rec.n when none
    rec.n = 0;
    const ContT zero = conv(FileT{});
    walk_runs(index, [&](std::int64_t off, std::int64_t len) {
      if (!run_in_container(off, len, size, rname)) return false;
      ContT* p = array.data() + (off - 1);
      std::int64_t j = 0;
      while (j < len) {
        if (do_read) {
          do_read = false;
          rec.read(unitnr, rname, 2, 8 + w, kReadSparseEntries);
          cur = 0;
        }
        const std::int64_t e = ordinal + 1 + (len - j - 1);  // ordinal of the run's last element
        std::int64_t target = -1;
        if (cur < rec.n) {
          std::memcpy(&target, rec.bytes.data() + 32 + cur * 8, 8);
        }
        if (target < ordinal + 1 || target > e) {
          // No entry in the rest of this run (or an entry the walk has passed,
          // which can never match): zeros.
          std::fill(p + j, p + len, zero);
          ordinal += len - j;
          j = len;
          break;
        }
        const std::int64_t gap = target - (ordinal + 1);
        std::fill(p + j, p + j + gap, zero);
        j += gap;
        FileT v;
        std::memcpy(&v, rec.bytes.data() + 32 + rec.n * 8 + cur * w, sizeof(FileT));
        p[j] = conv(v);
        ++j;
        ordinal = target;
        if (cur + 1 < rec.n) {
          ++cur;
        } else {
          cur = rec.n;
          do_read = rec.nrec != 1;
        }
      }
      return true;
    });
  }
  walk_restart(index);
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

// Walks the string elements of a container: f(element) per element, in
// walking order; false from f stops the walk.
template <class T, class Index, class F>
void walk_elements(std::span<T> array, Index& index, std::string_view routine, F&& f) {
  walk_runs(index, [&](std::int64_t off, std::int64_t len) {
    if (!run_in_container(off, len, static_cast<std::int64_t>(array.size()), routine)) return false;
    T* p = array.data() + (off - 1);
    for (std::int64_t j = 0; j < len; ++j)
      if (!f(p[j])) return false;
    return true;
  });
}

// Reads a string block (file type "c") into a container of dynamic strings,
// each stored string becoming one string of its stored length (trailing
// blanks kept). `max_len` is the header's string length on file.
// `names.full`/`names.sparse` name the record reads, `names.end_check` the
// end checks of the full read; the sparse end checks carry `names.sparse`.
// Leaves the iterator restarted.
template <class Index>
void read_strings(std::int32_t unitnr, std::span<m_str::str> array, Index& index, bool issparse,
                  std::int64_t max_len, const reader_names& names) {
  string_record rec;
  if (!issparse) {
    const std::string_view rname = names.full;
    if (array.empty()) {
      rec.read(unitnr, false, max_len, rname, 1);
      walk_restart(index);
      return;
    }
    rec.nrec = -1;
    std::int64_t used = 0;
    walk_elements(array, index, rname, [&](m_str::str& el) {
      if (used == rec.n) {
        rec.read(unitnr, false, max_len, rname, 1);
        used = 0;
        if (rec.n <= 0) return false;
      }
      m_str::char_to_str(el, rec.value[static_cast<std::size_t>(used++)]);
      return true;
    });
    if (rec.nrec != 1) {
      termination::error_stop(names.end_check, "Nrec /= 0 at end of write", termination::kInternalError);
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
      if (cur < rec.n && rec.pos[static_cast<std::size_t>(cur)] == ordinal) {
        m_str::char_to_str(el, rec.value[static_cast<std::size_t>(cur)]);
        if (cur + 1 < rec.n) {
          ++cur;
        } else {
          cur = rec.n;
          do_read = rec.nrec > 1;
        }
      } else {
        m_str::char_to_str(el, std::string_view{});
      }
      return true;
    });
    if (any_read) {
      if (cur < rec.n || do_read) {
        termination::error_stop(rname, "Not all data_used", termination::kInternalError);
        return;
      }
      if (rec.nrec != 1) {
        termination::error_stop(rname, "Nrec /= 0 at end of write", termination::kInternalError);
        return;
      }
    }
  }
  walk_restart(index);
}

// ---- Classic "RE" and "RL" blocks -----------------------------------------

// Routine names of a classic real writer: its full and sparse branches and
// the records of an empty header ("write_header_d_r_v1_full",
// "write_header_d_r_v1_sparse", "write_header_d_r_v1").
struct v1_writer_names {
  std::string_view full;
  std::string_view sparse;
  std::string_view empty;
};

namespace detail {
// The body of a classic record: 4 blanks, then the fields.
class v1_body {
 public:
  v1_body& i32(std::int32_t v) { return raw(&v, 4); }
  v1_body& raw(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::byte*>(p);
    buf_.insert(buf_.end(), b, b + n);
    return *this;
  }
  v1_body& blanks(std::size_t n) {
    buf_.insert(buf_.end(), n, std::byte{' '});
    return *this;
  }
  void start() {
    buf_.clear();
    blanks(4);
  }
  std::span<const std::byte> bytes() const { return buf_; }

 private:
  std::vector<std::byte> buf_;
};

// The seven sizes of a classic header from the iterator, and their product
// as the 4-byte count the records carry. False (after a stop) when the
// header has more than seven dimensions or more than 2147483647 values.
template <class Index>
bool v1_sizes(const Index& index, std::int32_t (&sizes)[7], std::int32_t& total, std::string_view routine) {
  const std::int32_t nd = walk_ndim(index);
  if (nd > 7) {
    termination::error_stop(routine, "E-A classic header has at most 7 dimensions", termination::kError);
    return false;
  }
  std::int64_t t = 1;
  for (std::int32_t k = 1; k <= 7; ++k) {
    const std::int64_t e = k <= nd ? walk_extent(index, k) : 1;
    if (e < 0 || e > std::numeric_limits<std::int32_t>::max()) {
      termination::error_stop(routine, "E-Dimension size beyond 2147483647 cannot be written in a classic header",
                              termination::kError);
      return false;
    }
    sizes[k - 1] = static_cast<std::int32_t>(e);
    t = e == 0 || t == 0 ? 0 : std::min<std::int64_t>(t * e, std::int64_t{1} << 40);
  }
  if (t > std::numeric_limits<std::int32_t>::max()) {
    termination::error_stop(routine, "E-Array of more than 2147483647 values cannot be written in a classic header",
                            termination::kError);
    return false;
  }
  total = static_cast<std::int32_t>(t);
  return true;
}

void write_v1_record(std::int32_t unit, const v1_body& body, std::string_view routine, std::int32_t line);
}  // namespace detail

// Writes the data records of a classic "RE" or "RL" header from a container
// of `ContT`, each value converted by `conv` to a 4-byte real: full storage
// as a dimensions record and a slice record and a values record per slice;
// sparse storage as a nonzero-count record and records of positions and
// values. `mm` is the "mmrlr" setting. Leaves the iterator restarted (but
// for an empty full header, which does not walk it).
template <class ContT, class Conv, class Index>
void write_v1_reals(std::int32_t unitnr, std::span<const ContT> array, Index& index, std::int64_t nnon_zero,
                    bool issparse, std::int32_t mm, const v1_writer_names& names, Conv conv) {
  const auto size = static_cast<std::int64_t>(array.size());
  std::int32_t sizes[7];
  std::int32_t total_values = 0;
  if (!detail::v1_sizes(index, sizes, total_values, issparse ? names.sparse : names.full)) return;
  detail::v1_body body;
  if (!issparse) {
    const std::string_view rname = names.full;
    if (total_values == 0) {
      body.start();
      body.i32(3).i32(7).raw(sizes, sizeof sizes);
      detail::write_v1_record(unitnr, body, names.empty, 1);
      body.start();
      body.i32(2);
      for (std::int32_t s : sizes) body.i32(1).i32(s);
      detail::write_v1_record(unitnr, body, names.empty, 2);
      body.start();
      body.i32(1);
      detail::write_v1_record(unitnr, body, names.empty, 3);
      return;
    }
    const std::int64_t maxwrt = std::max<std::int64_t>(1, std::min<std::int64_t>(total_values, mm - 4));
    rt::farray<std::int32_t, 2> st_end_pos;
    rt::farray<std::int32_t, 1> nwrites;
    std::int32_t nslices = 0;
    const std::int64_t counts[7] = {sizes[0], sizes[1], sizes[2], sizes[3], sizes[4], sizes[5], sizes[6]};
    har_data_write_methods::compute_appropriate_slice(7, counts, maxwrt, st_end_pos, nwrites, nslices);
    if (nslices < 1) return;
    std::int64_t nrec = 2 * static_cast<std::int64_t>(nslices) + 1;
    body.start();
    body.i32(static_cast<std::int32_t>(nrec)).i32(7).raw(sizes, sizeof sizes);
    detail::write_v1_record(unitnr, body, names.empty, 1);
    --nrec;
    std::vector<float> buf(static_cast<std::size_t>(nwrites(1)));
    std::int32_t slice = 1;
    std::int64_t c = 0, total = 0;
    auto flush = [&] {
      body.start();
      body.i32(static_cast<std::int32_t>(nrec));
      for (std::int32_t r = 1; r <= 14; ++r) body.i32(st_end_pos(r, slice));
      detail::write_v1_record(unitnr, body, rname, 4);
      body.start();
      body.i32(static_cast<std::int32_t>(nrec - 1)).raw(buf.data(), static_cast<std::size_t>(c) * 4);
      detail::write_v1_record(unitnr, body, rname, 5);
      nrec -= 2;
      total += c;
      c = 0;
      ++slice;
    };
    walk_runs(index, [&](std::int64_t off, std::int64_t len) {
      if (!run_in_container(off, len, size, rname)) return false;
      const ContT* p = array.data() + (off - 1);
      while (len > 0) {
        if (slice > nslices) return false;  // more elements than slices: caught by the total below
        const std::int64_t m = std::min<std::int64_t>(len, nwrites(slice) - c);
        for (std::int64_t j = 0; j < m; ++j) buf[static_cast<std::size_t>(c + j)] = conv(p[j]);
        p += m;
        len -= m;
        c += m;
        if (c == nwrites(slice)) flush();
      }
      return true;
    });
    if (total != total_values) {
      termination::error_stop(rname, "Total output /= WriteSize", termination::kInternalError);
      return;
    }
    if (nrec != 0) {
      termination::error_stop(rname, "Nrec /= 0 at end of write", termination::kInternalError);
      return;
    }
  } else {
    const std::string_view rname = names.sparse;
    if (nnon_zero < 0 || nnon_zero > total_values) {
      termination::error_stop(rname, "Total output /= WriteSize", termination::kInternalError);
      return;
    }
    const auto nnz = static_cast<std::int32_t>(nnon_zero);
    const std::int32_t n = std::max(1, std::min(nnz, mm / 2 - 4));
    std::int32_t nrec = std::max(1, (nnz - 1) / n + 1);
    body.start();
    body.i32(nnz).i32(4).i32(4).blanks(80);
    detail::write_v1_record(unitnr, body, rname, 6);
    std::vector<std::int32_t> pos(static_cast<std::size_t>(n));
    std::vector<float> val(static_cast<std::size_t>(n));
    std::int32_t c = 0, ordinal = 0;
    std::int64_t total = 0;
    auto flush = [&] {
      body.start();
      body.i32(nrec).i32(nnz).i32(c).raw(pos.data(), static_cast<std::size_t>(c) * 4).raw(val.data(),
                                                                                         static_cast<std::size_t>(c) * 4);
      detail::write_v1_record(unitnr, body, rname, 7);
      --nrec;
      total += c;
      c = 0;
    };
    walk_runs(index, [&](std::int64_t off, std::int64_t len) {
      if (!run_in_container(off, len, size, rname)) return false;
      const ContT* p = array.data() + (off - 1);
      for (std::int64_t j = 0; j < len; ++j) {
        ++ordinal;
        if (!is_nonzero(p[j])) continue;
        pos[static_cast<std::size_t>(c)] = ordinal;
        val[static_cast<std::size_t>(c)] = conv(p[j]);
        if (++c == n) flush();
      }
      return true;
    });
    if (nnz == 0 || c != 0) flush();
    if (total != nnz) {
      termination::error_stop(rname, "Total output /= WriteSize", termination::kInternalError);
      return;
    }
    if (nrec != 0) {
      termination::error_stop(rname, "Nrec /= 0 at end of write", termination::kInternalError);
      return;
    }
  }
  walk_restart(index);
}

// Routine names of a classic real reader ("read_header_r_i_full_v1",
// "read_header_r_i_sparse_v1", "read_Header_r_i_v1").
struct v1_reader_names {
  std::string_view full;
  std::string_view sparse;
  std::string_view end_check;
};

namespace detail {
// One classic record read: its content after the 4 blanks.
struct v1_record {
  std::vector<std::byte> bytes;
  har_records::record_view view() const { return {std::span<const std::byte>(bytes).subspan(4)}; }
  std::int64_t size() const { return static_cast<std::int64_t>(bytes.size()) - 4; }
  void read(std::int32_t unit, std::string_view routine, std::int32_t line) {
    har_records::read_record(unit, bytes, 4, routine, line);
    if (bytes.size() < 4) bytes.assign(4, std::byte{' '});
  }
};
}  // namespace detail

// Reads the data records of a classic "RE" or "RL" header (4-byte reals on
// file) into a container of `ContT`, each value converted by `conv`. The
// slice records serve only to count each slice's values, which fill the
// container in walking order. A section with no elements reads nothing.
template <class ContT, class Conv, class Index>
void read_v1_reals(std::int32_t unitnr, std::span<ContT> array, Index& index, bool issparse,
                   const v1_reader_names& names, Conv conv) {
  if (walk_ndim(index) >= 1 && section_size(index) == 0) return;
  const auto size = static_cast<std::int64_t>(array.size());
  detail::v1_record rec;
  if (!issparse) {
    const std::string_view rname = names.full;
    rec.read(unitnr, rname, 1);
    auto v = rec.view();
    if (!v.fits(0, 8)) return har_records::damaged(rname, "dimensions record too short");
    std::int32_t nrec = v.i32(0);
    const std::int32_t nd = v.i32(4);
    if (nd < 0 || nd > 7 || rec.size() != 8 + 4 * static_cast<std::int64_t>(nd))
      return har_records::damaged(rname, "dimensions record does not hold 0 to 7 sizes");
    bool empty = false;
    for (std::int32_t k = 0; k < nd; ++k) {
      const std::int32_t e = v.i32(8 + 4 * static_cast<std::size_t>(k));
      if (e < 0) return har_records::damaged(rname, "negative dimension size");
      empty = empty || e == 0;
    }
    if (nd > 0 && empty) {
      walk_restart(index);
      return;
    }
    std::vector<float> buf;
    std::int64_t ntodo = 0, ndone = 0;
    walk_runs(index, [&](std::int64_t off, std::int64_t len) {
      if (!run_in_container(off, len, size, rname)) return false;
      ContT* p = array.data() + (off - 1);
      while (len > 0) {
        if (ndone == ntodo) {
          rec.read(unitnr, rname, 2);
          auto sv = rec.view();
          if (rec.size() != 60) {
            har_records::damaged(rname, "slice record is not 14 index pairs");
            return false;
          }
          nrec = sv.i32(0);
          std::int64_t m = 1;
          for (std::int32_t k = 0; k < nd; ++k) {
            const std::int64_t extent = static_cast<std::int64_t>(sv.i32(8 + 8 * static_cast<std::size_t>(k))) -
                                        sv.i32(4 + 8 * static_cast<std::size_t>(k)) + 1;
            if (extent < 0) {
              har_records::damaged(rname, "slice with its last index before its first");
              return false;
            }
            m = std::min<std::int64_t>(m * extent, kReadFullValues + 1);
          }
          if (m > kReadFullValues) {
            har_records::damaged(rname, "more values in a slice than the reader takes");
            return false;
          }
          rec.read(unitnr, rname, 3);
          auto vv = rec.view();
          if (rec.size() != 4 + 4 * m) {
            har_records::damaged(rname, "values record does not match its slice");
            return false;
          }
          nrec = vv.i32(0);
          buf.resize(static_cast<std::size_t>(m));
          if (m > 0) std::memcpy(buf.data(), rec.bytes.data() + 8, static_cast<std::size_t>(m) * 4);
          ntodo = m;
          ndone = 0;
          if (m == 0) return false;
        }
        const std::int64_t k = std::min(len, ntodo - ndone);
        for (std::int64_t j = 0; j < k; ++j) p[j] = conv(buf[static_cast<std::size_t>(ndone + j)]);
        p += k;
        len -= k;
        ndone += k;
      }
      return true;
    });
    if (nrec != 1) {
      termination::error_stop(names.end_check, "Nrec /= 0 at end of write", termination::kInternalError);
      return;
    }
  } else {
    const std::string_view rname = names.sparse;
    rec.read(unitnr, rname, 4);
    if (rec.size() != 92) return har_records::damaged(rname, "nonzero-count record is not 92 bytes");
    std::int32_t nnz = rec.view().i32(0);
    std::int64_t taken = 0, ordinal = 0, cur = 0, n = 0;
    bool do_read = true;
    const ContT zero = conv(0.0f);
    walk_runs(index, [&](std::int64_t off, std::int64_t len) {
      if (!run_in_container(off, len, size, rname)) return false;
      ContT* p = array.data() + (off - 1);
      std::int64_t j = 0;
      while (j < len) {
        if (do_read) {
          do_read = false;
          rec.read(unitnr, rname, 5);
          auto v = rec.view();
          if (!v.fits(0, 12)) {
            har_records::damaged(rname, "sparse record too short");
            return false;
          }
          nnz = v.i32(4);
          n = v.i32(8);
          if (n > kReadSparseEntries) {
            har_records::damaged(rname, "more values in a record than the reader takes");
            return false;
          }
          if (n < 0) n = 0;
          if (rec.size() != 12 + 8 * n) {
            har_records::damaged(rname, "record length does not match its value count");
            return false;
          }
          cur = 0;
        }
        const auto v = rec.view();
        std::int64_t target = -1;
        if (cur < n) target = v.i32(12 + 4 * static_cast<std::size_t>(cur));
        const std::int64_t last = ordinal + (len - j);
        if (target < ordinal + 1 || target > last) {
          std::fill(p + j, p + len, zero);
          ordinal = last;
          break;
        }
        const std::int64_t gap = target - (ordinal + 1);
        std::fill(p + j, p + j + gap, zero);
        j += gap;
        float x;
        std::memcpy(&x, rec.bytes.data() + 4 + 12 + 4 * n + 4 * cur, 4);
        p[j++] = conv(x);
        ordinal = target;
        ++taken;
        if (cur + 1 < n) {
          ++cur;
        } else {
          cur = n;
          do_read = taken != nnz;
        }
      }
      return true;
    });
  }
  walk_restart(index);
}

// ---- Copying a caller's array section --------------------------------------

namespace detail {
// The checked 4-byte form of sizes handed to the iterator.
bool to_int4(std::span<const std::int64_t> in, std::vector<std::int32_t>& out, std::string_view routine);
// Walks `ix` run by run with runs of its first `lead` dimensions, as the
// copy with gaps needs for two iterators stepped together.
struct lead_walk {
  indexing_types::indexer_record* ix;
  indexing_types::index_sub* step;
  std::int64_t run;
  lead_walk(indexing_types::indexer& d, std::int32_t lead);
  bool at_end() const { return ix->end_flag; }
  std::int64_t position() const { return ix->offset; }
  void next() { step->do_increment(); }
};
// Parses the copy style: 1 gaps, 0 nogaps, -1 neither (after the stop).
int copy_style(std::string_view copystyle, std::string_view routine);
}  // namespace detail

// Copies the section of a caller's array `array` (extents `dimarray`, per
// dimension start `stposarray`, count `numtousearray` and subset chain
// `nssmap`/`ssdecn`/`ssmp`/`ssmpst`/`ssios`) into `outarray` from position
// `stposoutarray`: packed one after another ("nogaps") or each element at the
// position of its coordinates in an array of extents `dimoutarray` ("gaps");
// other output elements keep their values. Each value is converted by
// `conv(out, in)`. `rname` is the copier's name in its stops.
template <class SrcT, class OutT, class Conv>
void copy_section(std::int32_t acdim, std::string_view copystyle, std::span<const std::int32_t> nssmap,
                  std::span<const std::int32_t> ssdecn, std::span<const std::int64_t> ssmp,
                  std::span<const std::int64_t> ssmpst, std::span<const std::int64_t> ssios,
                  std::span<const std::int64_t> numtousearray, std::span<const std::int64_t> dimarray,
                  std::span<const std::int64_t> stposarray, std::span<const SrcT> array,
                  std::span<const std::int64_t> dimoutarray, std::int64_t sizeoutarray, std::int64_t stposoutarray,
                  std::span<OutT> outarray, std::string_view rname, Conv conv) {
  const auto dims = static_cast<std::size_t>(std::max(acdim, 0));
  if (nssmap.size() < dims || numtousearray.size() < dims || dimarray.size() < dims || stposarray.size() < dims ||
      dimoutarray.size() < dims) {
    termination::error_stop(rname, "E-Fewer section entries than dimensions", termination::kInternalError);
    return;
  }
  for (std::size_t k = 0; k < dims; ++k)
    if (numtousearray[k] == 0) return;
  const int gaps = detail::copy_style(copystyle, rname);
  if (gaps < 0) return;
  har_data_write_methods::test_copy_input(acdim, gaps == 1, nssmap, stposarray, dimarray, numtousearray, dimoutarray,
                                          stposoutarray, sizeoutarray);
  const std::int32_t nmemcont =
      har_data_write_methods::determine_mem_cont_dim(acdim, numtousearray, dimarray, nssmap, stposarray);
  std::vector<indexing_types::mappings> mapping;
  std::vector<std::int64_t> offset;
  indexing_types::process_mapping(acdim, nssmap, ssdecn, ssmp, ssmpst, ssios, stposarray, numtousearray, mapping,
                                  offset);
  std::vector<std::int32_t> dims4, offset4, count4, outdims4;
  if (!detail::to_int4(dimarray.first(dims), dims4, rname) || !detail::to_int4(offset, offset4, rname) ||
      !detail::to_int4(numtousearray.first(dims), count4, rname))
    return;
  const std::span<const indexing_types::mappings> maps(mapping);
  indexing_types::indexer src;
  indexing_types::indexer_init(src, dims4, offset4, count4, maps);
  const auto outsize = std::min<std::int64_t>(sizeoutarray, static_cast<std::int64_t>(outarray.size()));
  const std::int64_t base = stposoutarray - 1;
  auto out_at = [&](std::int64_t q, std::int64_t len) -> OutT* {
    if (base < 0 || !run_in_container(base + q, len, outsize, rname)) return nullptr;
    return outarray.data() + (base + q - 1);
  };
  if (gaps == 0) {
    std::int64_t q = 1;
    walk_runs(src, [&](std::int64_t off, std::int64_t len) {
      if (!run_in_container(off, len, static_cast<std::int64_t>(array.size()), rname)) return false;
      OutT* o = out_at(q, len);
      if (!o) return false;
      const SrcT* p = array.data() + (off - 1);
      for (std::int64_t j = 0; j < len; ++j) conv(o[j], p[j]);
      q += len;
      return true;
    });
  } else {
    // Every selected coordinate must lie within the output's dimensions, or
    // elements would land at the coordinates of others.
    for (std::size_t k = 0; k < dims; ++k) {
      std::int64_t hi = offset[k] + numtousearray[k] - 1;
      if (k < mapping.size() && !mapping[k].map.empty())
        hi = *std::max_element(mapping[k].map.begin(), mapping[k].map.end());
      if (hi > dimoutarray[k]) {
        termination::error_stop(rname, "E-Copy section lies outside the output array's dimensions",
                                termination::kInternalError);
        indexing_types::indexer_release(src);
        return;
      }
    }
    std::int32_t nmemcontout = 0;
    while (nmemcontout < acdim && numtousearray[static_cast<std::size_t>(nmemcontout)] ==
                                      dimoutarray[static_cast<std::size_t>(nmemcontout)] &&
           nssmap[static_cast<std::size_t>(nmemcontout)] == 0)
      ++nmemcontout;
    if (!detail::to_int4(dimoutarray.first(dims), outdims4, rname)) {
      indexing_types::indexer_release(src);
      return;
    }
    indexing_types::indexer dst;
    indexing_types::indexer_init(dst, outdims4, offset4, count4, maps);
    const std::int32_t lead = std::min({nmemcont, nmemcontout, src->nmemcontdim, dst->nmemcontdim});
    detail::lead_walk s(src, lead), d(dst, lead);
    while (!s.at_end() && !d.at_end()) {
      const std::int64_t off = s.position();
      if (!run_in_container(off, s.run, static_cast<std::int64_t>(array.size()), rname)) break;
      OutT* o = out_at(d.position(), s.run);
      if (!o) break;
      const SrcT* p = array.data() + (off - 1);
      for (std::int64_t j = 0; j < s.run; ++j) conv(o[j], p[j]);
      s.next();
      d.next();
    }
    const bool one_only = s.at_end() != d.at_end();
    indexing_types::indexer_release(dst);
    if (one_only) {
      indexing_types::indexer_release(src);
      termination::error_stop(rname, "Only one iterator finshed", termination::kInternalError);
      return;
    }
  }
  indexing_types::indexer_release(src);
}

// Conversions of the copy: the output element receives the converted value.
template <class Conv>
struct assign_converted {
  Conv conv;
  template <class O, class I>
  void operator()(O& out, const I& in) const { out = conv(in); }
};

}  // namespace har_data_transfer
