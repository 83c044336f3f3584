// Moving the data block of one sub-header between a Header Array file and a
// typed container, and copying a caller's array into a container.
//
// There is one member per ordered pair of value types, named
// har_data_write_X_Y with X the source and Y the target type letter ("r"
// 4-byte real, "d" 8-byte real, "i" 4-byte integer, ...):
//
//   write_header_X_Y   container of type X onto the file as file type Y
//   read_header_X_Y    file type X into a container of type Y
//   copy_header_X_Y    caller's array of type X into a container of type Y
//   compute_sparsity_X number of nonzero elements of a container of type X
//
// Every member is the same code: the templates of `har_typed_transfer`,
// instantiated for the two value types (and, where the plain language
// conversion is not the member's rule, a conversion functor), with the
// member's own letters in its messages and its record-limit setting. A
// member is one line:
//
//   inline constexpr har_typed_transfer::member_names kDR{"d_r", "mmrlr"};
//   har_typed_transfer::write_v3<double, float>(kDR, unit, array, index, nnz, sparse);
//
// Every walk goes over the container's index iterator run by run (runs of
// `nmemcontel` consecutive positions when leading dimensions are whole) and
// leaves it restarted. Values are gathered into one record buffer per record
// and written or read with one transfer per record.
//
// Version-3 blocks (full or sparse data records with 8-byte counts) and the
// version-1 "RE"/"RL" blocks (4-byte reals and counts: a dimension record
// and position/data record pairs, or a nonzero-count record and sparse
// records) are laid out as the file format fixes them.
//
// Safety: every count read from a file is checked against the record's
// length and the read buffers (10000 values full, 5000 sparse) before it is
// used; a damaged block stops the run naming the file and header. Positions
// the iterator gives are checked against the container's size (a program
// error when they do not fit).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/har/har_data_write_methods.h"
#include "solver/har/har_records.h"
#include "solver/har/indexing_types.h"
#include "solver/har/section_copy.h"
#include "solver/har/vec_ref.h"

namespace har_typed_transfer {

using data_container_types::vec_ref;

// The member's letters ("r_r", "i_d") and the name of its record-limit
// setting ("mmrlr" for real file types, "mmrli" for integer ones).
struct member_names {
  std::string_view pair;
  std::string_view setting;
};

// Read buffers: values per full record, entries per sparse record.
inline constexpr std::int64_t kFullReadBuffer = 10000;
inline constexpr std::int64_t kSparseReadBuffer = 5000;

// The default conversion between value types: the language's conversion,
// which is exact widening, and nearest (ties to even) for integer to real.
// Members that need another rule (truncation, rounding of reals to
// integers) pass their own functor `To operator()(From)` as `conv`.
template <class To>
struct convert_to {
  template <class From>
  To operator()(From v) const {
    return static_cast<To>(v);
  }
};

// A value is nonzero when it compares unequal to zero: NaN counts, -0 not.
template <class T>
inline bool nonzero(T v) {
  return !(v == T{0});
}

namespace detail {

inline std::string stage(std::string_view a, std::string_view pair, std::string_view b = {}) {
  std::string s(a);
  s += pair;
  s += b;
  return s;
}

std::int64_t limit_setting(std::string_view name);

// A position from the iterator that the container does not hold: the
// caller attached an array smaller than its index.
void outside_array(std::string_view routine);

template <class F>
inline void put(std::byte* at, F v) {
  std::memcpy(at, &v, sizeof(F));
}
template <class F>
inline F get(const std::byte* at) {
  F v;
  std::memcpy(&v, at, sizeof(F));
  return v;
}

// Copies `n` container values from position `p` into file values at `out`.
template <class C, class F, class Conv>
inline void gather(const vec_ref<C>& a, std::int64_t p, std::int64_t n, std::byte* out, const Conv& conv) {
  if constexpr (std::is_same_v<C, F> && std::is_same_v<Conv, convert_to<F>>) {
    if (a.contiguous()) {
      std::memcpy(out, &a.at(p), static_cast<std::size_t>(n) * sizeof(F));
      return;
    }
  }
  for (std::int64_t j = 0; j < n; ++j) put<F>(out + j * static_cast<std::int64_t>(sizeof(F)), F(conv(a.at(p + j))));
}

// Stores `n` file values from `in` at container positions from `p`.
template <class F, class C, class Conv>
inline void scatter(const std::byte* in, std::int64_t n, const vec_ref<C>& a, std::int64_t p, const Conv& conv) {
  if constexpr (std::is_same_v<C, F> && std::is_same_v<Conv, convert_to<C>>) {
    if (a.contiguous()) {
      std::memcpy(&a.at(p), in, static_cast<std::size_t>(n) * sizeof(F));
      return;
    }
  }
  for (std::int64_t j = 0; j < n; ++j) a.at(p + j) = C(conv(get<F>(in + j * static_cast<std::int64_t>(sizeof(F)))));
}

// The element numbers of a sparse record (entries 1..n of `pos`) lie in
// 1..n_all and increase strictly, also across records (`last` carries the
// previous record's last number). A sparse reader that walked unsound
// numbers would pass entries by and hand back zeros for them.
template <class P>
inline bool positions_sound(std::int64_t n, std::int64_t& last, std::int64_t n_all, const P& pos) {
  for (std::int64_t j = 1; j <= n; ++j) {
    const std::int64_t q = pos(j);
    if (q <= last || q > n_all) return false;
    last = q;
  }
  return true;
}

template <class C>
inline void zero_fill(const vec_ref<C>& a, std::int64_t p, std::int64_t n) {
  if (a.contiguous()) {
    std::fill_n(&a.at(p), n, C{0});
  } else {
    for (std::int64_t j = 0; j < n; ++j) a.at(p + j) = C{0};
  }
}

// Walks the runs of `index` over `a` (positions checked), calling
// visit(position, count) for each, then restarts the iterator.
template <class C, class V>
inline void walk(const vec_ref<C>& a, indexing_types::indexer& index, std::string_view routine, V&& visit) {
  indexing_types::for_each_run(index, [&](std::int64_t p, std::int64_t n) {
    if (!a.holds(p, n)) return outside_array(routine);
    visit(p, n);
  });
}

}  // namespace detail

// ---- Counting -------------------------------------------------------------

// compute_sparsity_X: the number of nonzero elements of the container.
template <class C>
std::int64_t count_nonzero(const vec_ref<C>& array, indexing_types::indexer& index) {
  std::int64_t nnz = 0;
  detail::walk(array, index, "compute_sparsity", [&](std::int64_t p, std::int64_t n) {
    if (array.contiguous()) {
      // A plain loop over the run, which the compiler can vectorise.
      const C* q = &array.at(p);
      std::int64_t k = 0;
      for (std::int64_t j = 0; j < n; ++j) k += nonzero(q[j]) ? 1 : 0;
      nnz += k;
      return;
    }
    for (std::int64_t j = 0; j < n; ++j) nnz += nonzero(array.at(p + j));
  });
  return nnz;
}

// ---- Version-3 blocks -----------------------------------------------------

// write_header_X_Y: the data block of container `array` (type C) as file
// type F, full or sparse (`nnon_zero` then must be the container's count of
// nonzero values), at the unit's position.
template <class C, class F, class Conv = convert_to<F>>
void write_v3(const member_names& m, std::int32_t unit, const vec_ref<C>& array, indexing_types::indexer& index,
              std::int64_t nnon_zero, bool issparse, Conv conv = {}) {
  constexpr std::int64_t w = sizeof(F);
  const std::int64_t n_all = index->section_size();
  const std::int64_t setting = detail::limit_setting(m.setting);
  std::int64_t total = 0, c = 0, nrec = 0, maxwrt = 0;

  if (!issparse) {
    const std::string rname = detail::stage("write_header_", m.pair, "_full");
    har_records::record_writer out(unit, rname, 1);
    maxwrt = std::max<std::int64_t>(std::min(setting - 4, n_all), 1);
    nrec = std::max<std::int64_t>(n_all - 1, 0) / maxwrt + 1;
    // Every record but the last holds maxwrt values, so each record is
    // framed at its final size and the values are gathered straight into it.
    std::byte* rec = nullptr;
    std::int64_t count = 0;
    auto open_record = [&] {
      count = std::min(maxwrt, n_all - total);
      rec = out.begin(static_cast<std::size_t>(32 + count * w));
      std::memset(rec, ' ', 8);
      detail::put<std::int64_t>(rec + 8, nrec);
      detail::put<std::int64_t>(rec + 16, count);
      detail::put<std::int64_t>(rec + 24, total + 1);
    };
    auto close_record = [&] {
      --nrec;
      total += count;
      c = 0;
    };
    detail::walk(array, index, rname, [&](std::int64_t p, std::int64_t n) {
      while (n > 0 && total < n_all) {
        if (c == 0) open_record();
        const std::int64_t k = std::min(n, count - c);
        detail::gather<C, F>(array, p, k, rec + 32 + c * w, conv);
        c += k;
        p += k;
        n -= k;
        if (c == count) close_record();
      }
    });
    if (n_all == 0) {
      open_record();
      close_record();
    }
    out.flush();
    if (total != n_all) termination::error_stop(rname, "Total output /= WriteSize", termination::kInternalError);
    if (nrec != 0) termination::error_stop(rname, "Nrec /= 0 at end of write", termination::kInternalError);
    return;
  }

  const std::string rname = detail::stage("write_header_", m.pair, "_sparse");
  har_records::record_writer out(unit, rname, 2);
  maxwrt = std::max<std::int64_t>(std::min(setting / 2 - 4, nnon_zero), 1);
  nrec = std::max<std::int64_t>((nnon_zero - 1) / maxwrt + 1, 1);
  std::vector<std::int64_t> outpos(static_cast<std::size_t>(maxwrt));
  std::vector<F> outvec(static_cast<std::size_t>(maxwrt));
  auto flush = [&] {
    std::byte* rec = out.begin(static_cast<std::size_t>(32 + c * (8 + w)));
    std::memset(rec, ' ', 8);
    detail::put<std::int64_t>(rec + 8, nrec);
    detail::put<std::int64_t>(rec + 16, c);
    detail::put<std::int64_t>(rec + 24, total + 1);
    if (c > 0) {
      std::memcpy(rec + 32, outpos.data(), static_cast<std::size_t>(c) * 8);
      std::memcpy(rec + 32 + c * 8, outvec.data(), static_cast<std::size_t>(c * w));
    }
    --nrec;
    total += c;
    c = 0;
  };
  std::int64_t e = 0;
  detail::walk(array, index, rname, [&](std::int64_t p, std::int64_t n) {
    for (std::int64_t j = 0; j < n; ++j) {
      ++e;
      const C v = array.at(p + j);
      if (!nonzero(v)) continue;
      outpos[static_cast<std::size_t>(c)] = e;
      outvec[static_cast<std::size_t>(c)] = F(conv(v));
      if (++c == maxwrt) flush();
    }
  });
  if (nnon_zero == 0 || c != 0) flush();
  out.flush();
  if (total != nnon_zero) termination::error_stop(rname, "Total output /= WriteSize", termination::kInternalError);
  if (nrec != 0) termination::error_stop(rname, "Nrec /= 0 at end of write", termination::kInternalError);
}

// read_header_X_Y: a data block of file type F into container `array`
// (type C), full or sparse. An empty section reads nothing and leaves the
// iterator as it is.
template <class F, class C, class Conv = convert_to<C>>
void read_v3(const member_names& m, std::int32_t unit, const vec_ref<C>& array, indexing_types::indexer& index,
             bool issparse, Conv conv = {}) {
  constexpr std::int64_t w = sizeof(F);
  if (index->ndim >= 1 && index->section_size() == 0) return;
  har_records::record_reader in(unit);

  if (!issparse) {
    const std::string rname = detail::stage("read_header_", m.pair, "_full");
    std::int64_t ntodo = 0, ndone = 0, last_r = 0;
    bool ended = false;
    const std::byte* values = nullptr;
    auto next_record = [&] {
      ended = true;  // until the record proves sound
      auto r = in.next(8, rname, 1);
      if (r.size() < 32) return har_records::damaged(rname, "data record too short");
      last_r = detail::get<std::int64_t>(r.data() + 8);
      const std::int64_t n = detail::get<std::int64_t>(r.data() + 16);
      if (n < 0 || n > kFullReadBuffer) return har_records::damaged(rname, "value count outside 0 to 10000");
      if (static_cast<std::int64_t>(r.size()) != 32 + n * w)
        return har_records::damaged(rname, "value count does not fit the record");
      // Only the block of an empty array has a record of no values.
      if (n == 0) return har_records::damaged(rname, "block ends before the array is filled");
      values = r.data() + 32;
      ntodo = n;
      ndone = 0;
      ended = false;
    };
    indexing_types::indexer_record& ix = *index;
    indexing_types::index_sub& step = ix.stepper();
    const std::int64_t run = ix.nmemcontdim > 0 ? ix.nmemcontel : 1;
    while (!ix.at_end() && !ended) {
      std::int64_t p = ix.position(), n = run;
      if (!array.holds(p, n)) return detail::outside_array(rname);
      while (n > 0) {
        if (ndone == ntodo) {
          next_record();
          if (ended) break;
        }
        const std::int64_t k = std::min(n, ntodo - ndone);
        detail::scatter<F, C>(values + ndone * w, k, array, p, conv);
        ndone += k;
        p += k;
        n -= k;
      }
      step.do_increment();
    }
    in.finish();
    if (last_r != 1) har_records::damaged(detail::stage("read_Header", m.pair), "Nrec /= 0 at end of write");
    // Values stored past the array's end: the header describes fewer.
    if (ndone != ntodo) return har_records::damaged(rname, "more values stored than the header describes");
    indexing_types::indexer_restart(index);
    return;
  }

  const std::string rname = detail::stage("read_header_", m.pair, "_sparse");
  const std::int64_t n_all = index->section_size();
  bool do_read = true;
  std::int64_t r = 0, n = 0, k = 0, e = 0, prev_r = 0, last_pos = 0;
  const std::byte* rec = nullptr;
  auto inpos = [&](std::int64_t j) { return detail::get<std::int64_t>(rec + 32 + (j - 1) * 8); };
  auto next_record = [&] {
    k = 0;  // a damaged record matches nothing
    do_read = false;
    auto v = in.next(8, rname, 2);
    if (v.size() < 32) return har_records::damaged(rname, "data record too short");
    r = detail::get<std::int64_t>(v.data() + 8);
    n = detail::get<std::int64_t>(v.data() + 16);
    if (r < 1 || (prev_r > 0 && r != prev_r - 1)) return har_records::damaged(rname, "records-to-come countdown broken");
    if (n < 0 || n > kSparseReadBuffer) return har_records::damaged(rname, "nonzero count outside 0 to 5000");
    if (static_cast<std::int64_t>(v.size()) != 32 + n * (8 + w))
      return har_records::damaged(rname, "nonzero count does not fit the record");
    // Only the last record may be empty: an empty one before it would hide
    // the records after it from the walk.
    if (n == 0 && r != 1) return har_records::damaged(rname, "empty sparse record before the last");
    rec = v.data();
    if (!detail::positions_sound(n, last_pos, n_all, inpos))
      return har_records::damaged(rname, "sparse positions outside the array or not increasing");
    prev_r = r;
    k = n >= 1 ? 1 : 0;
  };
  detail::walk(array, index, rname, [&](std::int64_t p, std::int64_t len) {
    // Elements e+1 .. e+len of the block lie at positions p .. p+len-1.
    std::int64_t j = 0;
    while (j < len) {
      if (do_read) next_record();
      const std::int64_t ip = k >= 1 ? inpos(k) : 0;
      const std::int64_t target = ip > e ? ip - e - 1 : -1;  // run offset of the next entry
      if (target < j || target >= len) {
        // The next entry lies beyond this run (or was passed and is never taken).
        detail::zero_fill(array, p + j, len - j);
        break;
      }
      detail::zero_fill(array, p + j, target - j);
      array.at(p + target) = C(conv(detail::get<F>(rec + 32 + n * 8 + (k - 1) * w)));
      j = target + 1;
      if (k < n) {
        ++k;
      } else {
        do_read = r != 1;
        k = do_read ? k : 0;  // the block's last entry: nothing further matches
      }
    }
    e += len;
  });
  // Sound positions are all taken by the walk; records still to come hold
  // entries that lie past the array.
  if (r != 1 || (!do_read && k != 0)) return har_records::damaged(rname, "sparse entries left beyond the array");
  in.finish();
}

// ---- Copy -----------------------------------------------------------------

// copy_header_X_Y: the section `c` of the caller's array `array` into
// `outarray` (section_copy.h).
template <class S, class D, class Conv = convert_to<D>>
void copy(const member_names& m, const section_copy& c, std::span<const S> array, const vec_ref<D>& outarray,
          Conv conv = {}) {
  const std::int32_t acdim = c.acdim;
  const std::string_view copystyle = c.copystyle;
  const std::span<const std::int32_t> nssmap = c.nssmap, ssdecn = c.ssdecn;
  const std::span<const std::int64_t> ssmp = c.ssmp, ssmpst = c.ssmpst, ssios = c.ssios;
  const std::span<const std::int64_t> numtousearray = c.numtousearray, dimarray = c.dimarray, stposarray = c.stposarray,
                                      dimoutarray = c.dimoutarray;
  const std::int64_t sizeoutarray = c.sizeoutarray, stposoutarray = c.stposoutarray;
  const std::string rname = detail::stage("copy_Header_", m.pair);
  const auto nd = static_cast<std::size_t>(std::max(acdim, 0));
  for (std::size_t i = 0; i < nd; ++i)
    if (numtousearray[i] == 0) return;
  bool gaps = false;
  {
    std::string_view s = copystyle;
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    if (s == "gaps") {
      gaps = true;
    } else if (s != "nogaps") {
      termination::error_stop(rname, "Invalid Copy Style", termination::kInternalError);
      return;
    }
  }
  har_data_write_methods::test_copy_input(acdim, gaps, nssmap, stposarray, dimarray, numtousearray, dimoutarray,
                                          stposoutarray, sizeoutarray);
  const std::int32_t nmemcont =
      har_data_write_methods::determine_mem_cont_dim(acdim, numtousearray, dimarray, nssmap, stposarray);
  std::vector<indexing_types::mappings> mapping;
  std::vector<std::int64_t> offset;
  indexing_types::process_mapping(acdim, nssmap, ssdecn, ssmp, ssmpst, ssios, stposarray, numtousearray, mapping,
                                  offset);
  auto to32 = [&](std::span<const std::int64_t> v) {
    std::vector<std::int32_t> out(nd);
    for (std::size_t i = 0; i < nd; ++i) {
      if (v[i] > std::numeric_limits<std::int32_t>::max() || v[i] < std::numeric_limits<std::int32_t>::min())
        termination::error_stop(rname, "E-Array extent beyond 2147483647", termination::kError);
      out[i] = static_cast<std::int32_t>(v[i]);
    }
    return out;
  };
  const auto dims32 = to32(dimarray), off32 = to32(offset), cnt32 = to32(numtousearray);
  std::span<const indexing_types::mappings> maps(mapping);
  indexing_types::indexer src;
  indexing_types::indexer_init(src, dims32, off32, cnt32, maps);
  const vec_ref<const S> in(array.data(), static_cast<std::int64_t>(array.size()));
  const std::int64_t outlimit = std::min(sizeoutarray, outarray.size);

  auto move_run = [&](std::int64_t s, std::int64_t t, std::int64_t n) {
    if (!in.holds(s, n) || t < 1 || t - 1 > outlimit - n) return detail::outside_array(rname);
    for (std::int64_t j = 0; j < n; ++j) outarray.at(t + j) = D(conv(in.at(s + j)));
  };
  auto run_of = [&](std::int32_t c) {
    std::int64_t r = 1;
    for (std::int32_t i = 0; i < c; ++i) r *= numtousearray[static_cast<std::size_t>(i)];
    return r;
  };

  if (!gaps) {
    std::int64_t pout = stposoutarray;
    // A run of the caller's contiguous leading dimensions; the iterator
    // itself may see longer runs, so step by the shorter.
    const std::int32_t c = std::min(nmemcont, src->nmemcontdim);
    indexing_types::index_sub& step = src->entry(c + 1);
    const std::int64_t run = run_of(c);
    while (!src->at_end()) {
      move_run(src->position(), pout, run);
      pout += run;
      step.do_increment();
    }
  } else {
    std::int32_t nmemcontout = 0;
    for (std::size_t k = 0; k < nd; ++k) {
      if (numtousearray[k] != dimoutarray[k] || nssmap[k] != 0) break;
      ++nmemcontout;
    }
    indexing_types::indexer dst;
    const auto dimout32 = to32(dimoutarray);
    indexing_types::indexer_init(dst, dimout32, off32, cnt32, maps);
    const std::int32_t c = std::min({nmemcont, nmemcontout, src->nmemcontdim, dst->nmemcontdim});
    indexing_types::index_sub& sstep = src->entry(c + 1);
    indexing_types::index_sub& dstep = dst->entry(c + 1);
    const std::int64_t run = run_of(c);
    while (!src->at_end() && !dst->at_end()) {
      move_run(src->position(), stposoutarray - 1 + dst->position(), run);
      sstep.do_increment();
      dstep.do_increment();
    }
    const bool mismatch = src->at_end() != dst->at_end();
    indexing_types::indexer_release(dst);
    if (mismatch) {
      indexing_types::indexer_release(src);
      termination::error_stop(rname, "Only one iterator finshed", termination::kInternalError);
      return;
    }
  }
  indexing_types::indexer_release(src);
}

// ---- Version-1 "RE" and "RL" blocks ---------------------------------------

// write_header_X_r_v1: the data records of a classic real header from
// container `array` (type C), values as 4-byte reals. A block of more than
// 2147483647 elements or nonzeros is refused.
template <class C, class Conv = convert_to<float>>
void write_v1(const member_names& m, std::int32_t unit, const vec_ref<C>& array, indexing_types::indexer& index,
              std::int64_t nnon_zero, bool issparse, Conv conv = {}) {
  constexpr std::int64_t kMax32 = std::numeric_limits<std::int32_t>::max();
  const std::int64_t setting = detail::limit_setting("mmrlr");
  indexing_types::indexer_record& ix = *index;

  if (issparse) {
    const std::string rname = detail::stage("write_header_", m.pair, "_v1_sparse");
    if (nnon_zero > kMax32 || ix.section_size() > kMax32) {
      termination::error_stop(rname, "E-Array of more than 2147483647 values cannot be written in a classic header",
                              termination::kError);
      return;
    }
    har_records::record_writer out(unit, rname, 3);
    const auto nnz = static_cast<std::int32_t>(nnon_zero);
    const std::int64_t maxwrt = std::max<std::int64_t>(std::min<std::int64_t>(setting / 2 - 4, nnz), 1);
    std::int64_t nrec = std::max<std::int64_t>((nnz - 1) / maxwrt + 1, 1);
    std::byte* head = out.begin(96);
    std::memset(head, ' ', 96);
    detail::put<std::int32_t>(head + 4, nnz);
    detail::put<std::int32_t>(head + 8, 4);
    detail::put<std::int32_t>(head + 12, 4);
    std::vector<std::int32_t> outpos(static_cast<std::size_t>(maxwrt));
    std::vector<float> outvec(static_cast<std::size_t>(maxwrt));
    std::int64_t c = 0, total = 0;
    auto flush = [&] {
      std::byte* rec = out.begin(static_cast<std::size_t>(16 + 8 * c));
      std::memset(rec, ' ', 4);
      detail::put<std::int32_t>(rec + 4, static_cast<std::int32_t>(nrec));
      detail::put<std::int32_t>(rec + 8, nnz);
      detail::put<std::int32_t>(rec + 12, static_cast<std::int32_t>(c));
      if (c > 0) {
        std::memcpy(rec + 16, outpos.data(), static_cast<std::size_t>(4 * c));
        std::memcpy(rec + 16 + 4 * c, outvec.data(), static_cast<std::size_t>(4 * c));
      }
      --nrec;
      total += c;
      c = 0;
    };
    std::int64_t e = 0;
    detail::walk(array, index, rname, [&](std::int64_t p, std::int64_t n) {
      for (std::int64_t j = 0; j < n; ++j) {
        ++e;
        const C v = array.at(p + j);
        if (!nonzero(v)) continue;
        outpos[static_cast<std::size_t>(c)] = static_cast<std::int32_t>(e);
        outvec[static_cast<std::size_t>(c)] = float(conv(v));
        if (++c == maxwrt) flush();
      }
    });
    if (c != 0 || nnz == 0) flush();
    out.flush();
    if (total != nnz) termination::error_stop(rname, "Total output /= WriteSize", termination::kInternalError);
    if (nrec != 0) termination::error_stop(rname, "Nrec /= 0 at end of write", termination::kInternalError);
    return;
  }

  const std::string rdim = detail::stage("write_header_", m.pair, "_v1");
  const std::string rname = detail::stage("write_header_", m.pair, "_v1_full");
  if (ix.ndim > 7) {
    termination::error_stop(rdim, "E-A classic header has at most 7 dimensions", termination::kError);
    return;
  }
  std::int64_t ext[7] = {1, 1, 1, 1, 1, 1, 1};
  for (std::int32_t k = 1; k <= ix.ndim; ++k) ext[k - 1] = ix.entry(k).dim_size;
  const std::int64_t n_all = ix.section_size();
  if (n_all > kMax32) {
    termination::error_stop(rdim, "E-Array of more than 2147483647 values cannot be written in a classic header",
                            termination::kError);
    return;
  }
  har_records::record_writer out(unit, rname, 8);
  auto dim_record = [&](std::int64_t r) {
    std::byte* rec = out.begin(40);
    std::memset(rec, ' ', 4);
    detail::put<std::int32_t>(rec + 4, static_cast<std::int32_t>(r));
    detail::put<std::int32_t>(rec + 8, 7);
    for (int k = 0; k < 7; ++k) detail::put<std::int32_t>(rec + 12 + 4 * k, static_cast<std::int32_t>(ext[k]));
  };
  auto position_record = [&](std::int64_t r, auto pair_of) {
    std::byte* rec = out.begin(64);
    std::memset(rec, ' ', 4);
    detail::put<std::int32_t>(rec + 4, static_cast<std::int32_t>(r));
    for (int row = 1; row <= 14; ++row) detail::put<std::int32_t>(rec + 4 + 4 * row, pair_of(row));
  };
  if (n_all == 0) {
    dim_record(3);
    position_record(2, [&](int row) { return row % 2 ? 1 : static_cast<std::int32_t>(ext[row / 2 - 1]); });
    std::byte* rec = out.begin(8);
    std::memset(rec, ' ', 4);
    detail::put<std::int32_t>(rec + 4, 1);
    out.flush();
    return;
  }
  const std::int64_t maxwrt = std::max<std::int64_t>(std::min(setting - 4, n_all), 1);
  rt::farray<std::int32_t, 2> st_end_pos;
  rt::farray<std::int32_t, 1> nwrites;
  std::int32_t nslice = 0;
  har_data_write_methods::compute_appropriate_slice(ix.ndim, std::span<const std::int64_t>(ext, 7), maxwrt, st_end_pos,
                                                    nwrites, nslice);
  std::int64_t togo = 2 * static_cast<std::int64_t>(nslice) + 1;
  dim_record(togo);
  --togo;
  std::int32_t slice = 1;
  std::int64_t c = 0, total = 0;
  std::byte* data = nullptr;
  // Each slice's position record, then its data record framed at its final
  // size; the values are gathered straight into it.
  auto open_slice = [&] {
    position_record(togo, [&](int row) { return st_end_pos(row, slice); });
    data = out.begin(static_cast<std::size_t>(8 + 4 * static_cast<std::int64_t>(nwrites(slice))));
    std::memset(data, ' ', 4);
    detail::put<std::int32_t>(data + 4, static_cast<std::int32_t>(togo - 1));
  };
  detail::walk(array, index, rname, [&](std::int64_t p, std::int64_t n) {
    while (n > 0 && slice <= nslice) {
      if (c == 0) open_slice();
      const std::int64_t k = std::min<std::int64_t>(n, nwrites(slice) - c);
      detail::gather<C, float>(array, p, k, data + 8 + 4 * c, conv);
      c += k;
      p += k;
      n -= k;
      if (c == nwrites(slice)) {
        togo -= 2;
        total += c;
        c = 0;
        ++slice;
      }
    }
  });
  out.flush();
  if (total != n_all) termination::error_stop(rname, "Total output /= WriteSize", termination::kInternalError);
  if (togo != 0) termination::error_stop(rname, "Nrec /= 0 at end of write", termination::kInternalError);
}

// read_header_r_Y_v1: the data records of a classic real header into
// container `array` (type C), each 4-byte real converted.
template <class C, class Conv = convert_to<C>>
void read_v1(const member_names& m, std::int32_t unit, const vec_ref<C>& array, indexing_types::indexer& index,
             bool issparse, Conv conv = {}) {
  if (index->ndim >= 1 && index->section_size() == 0) return;
  indexing_types::indexer_record& ix = *index;
  har_records::record_reader in(unit);

  if (!issparse) {
    const std::string rname = detail::stage("read_header_", m.pair, "_full_v1");
    auto dv = in.next(4, rname, 1);
    if (dv.size() < 12) return har_records::damaged(rname, "dimension record too short");
    std::int64_t last_r = detail::get<std::int32_t>(dv.data() + 4);
    const std::int32_t d = detail::get<std::int32_t>(dv.data() + 8);
    if (d < 0 || d > 7 || dv.size() != static_cast<std::size_t>(12 + 4 * d))
      return har_records::damaged(rname, "dimension record does not hold 0 to 7 dimensions");
    bool empty = false;
    for (std::int32_t k = 0; k < d; ++k) empty = empty || detail::get<std::int32_t>(dv.data() + 12 + 4 * k) == 0;
    // The section to fill holds values, so a block that says it has none
    // contradicts its own header.
    if (d >= 1 && empty) return har_records::damaged(rname, "dimension record holds an extent of 0");
    std::int64_t ntodo = 0, ndone = 0;
    bool ended = false;
    const std::byte* values = nullptr;
    // A position record (its index pairs give the slice's value count),
    // then the slice's data record.
    auto next_slice = [&] {
      ended = true;  // until both records prove sound
      auto pv = in.next(4, rname, 2);
      if (pv.size() != 64) return har_records::damaged(rname, "position record is not 64 bytes");
      std::int64_t n = 1;
      for (std::int32_t k = 0; k < d; ++k) {
        const std::int64_t span = static_cast<std::int64_t>(detail::get<std::int32_t>(pv.data() + 12 + 8 * k)) -
                                  detail::get<std::int32_t>(pv.data() + 8 + 8 * k) + 1;
        if (span < 0 || (span > 0 && n > kFullReadBuffer / span))
          return har_records::damaged(rname, "slice outside 0 to 10000 values");
        n *= span;
      }
      auto rv = in.next(4, rname, 3);
      if (rv.size() < 8 || static_cast<std::int64_t>(rv.size()) != 8 + 4 * n)
        return har_records::damaged(rname, "data record does not hold its slice");
      last_r = detail::get<std::int32_t>(rv.data() + 4);
      // Only the block of an empty array has a slice of no values.
      if (n == 0) return har_records::damaged(rname, "block ends before the array is filled");
      values = rv.data() + 8;
      ntodo = n;
      ndone = 0;
      ended = false;
    };
    indexing_types::index_sub& step = ix.stepper();
    const std::int64_t run = ix.nmemcontdim > 0 ? ix.nmemcontel : 1;
    while (!ix.at_end() && !ended) {
      std::int64_t p = ix.position(), n = run;
      if (!array.holds(p, n)) return detail::outside_array(rname);
      while (n > 0) {
        if (ndone == ntodo) {
          next_slice();
          if (ended) break;
        }
        const std::int64_t k = std::min(n, ntodo - ndone);
        detail::scatter<float, C>(values + 4 * ndone, k, array, p, conv);
        ndone += k;
        p += k;
        n -= k;
      }
      step.do_increment();
    }
    in.finish();
    if (last_r != 1)
      har_records::damaged(detail::stage("read_Header_", m.pair, "_v1"), "Nrec /= 0 at end of write");
    // Values stored past the array's end: the header describes fewer.
    if (ndone != ntodo) return har_records::damaged(rname, "more values stored than the header describes");
    indexing_types::indexer_restart(index);
    return;
  }

  const std::string rname = detail::stage("read_header_", m.pair, "_sparse_v1");
  auto hv = in.next(4, rname, 4);
  if (hv.size() != 96) return har_records::damaged(rname, "nonzero-count record is not 96 bytes");
  const std::int64_t nnz = detail::get<std::int32_t>(hv.data() + 4);
  const std::int64_t n_all = ix.section_size();
  if (nnz < 0 || nnz > n_all) return har_records::damaged(rname, "nonzero count outside the array");
  bool do_read = true;
  std::int64_t n = 0, k = 0, e = 0, taken = 0, last_pos = 0, listed = 0;
  const std::byte* rec = nullptr;
  auto inpos = [&](std::int64_t j) { return static_cast<std::int64_t>(detail::get<std::int32_t>(rec + 12 + 4 * j)); };
  auto next_record = [&] {
    k = 0;
    do_read = false;
    auto v = in.next(4, rname, 5);
    if (v.size() < 16) return har_records::damaged(rname, "data record too short");
    n = detail::get<std::int32_t>(v.data() + 12);
    if (n > kSparseReadBuffer) return har_records::damaged(rname, "nonzero count above 5000");
    // Every record repeats the block's nonzero count.
    if (detail::get<std::int32_t>(v.data() + 8) != nnz)
      return har_records::damaged(rname, "nonzero count differs from the block's");
    if (n < 0 || n > nnz - listed) return har_records::damaged(rname, "entry count outside the block's nonzeros");
    if (static_cast<std::int64_t>(v.size()) != 16 + 8 * n)
      return har_records::damaged(rname, "nonzero count does not fit the record");
    rec = v.data();
    if (!detail::positions_sound(n, last_pos, n_all, inpos))
      return har_records::damaged(rname, "sparse positions outside the array or not increasing");
    listed += n;
    k = n >= 1 ? 1 : 0;
  };
  detail::walk(array, index, rname, [&](std::int64_t p, std::int64_t len) {
    std::int64_t j = 0;
    while (j < len) {
      if (do_read) next_record();
      const std::int64_t target = k >= 1 ? inpos(k) - e - 1 : -1;
      if (target < j || target >= len) {
        detail::zero_fill(array, p + j, len - j);
        break;
      }
      detail::zero_fill(array, p + j, target - j);
      array.at(p + target) = C(conv(detail::get<float>(rec + 16 + 4 * n + 4 * (k - 1))));
      ++taken;
      j = target + 1;
      if (k < n) {
        ++k;
      } else {
        do_read = taken != nnz;
        if (!do_read) k = 0;
      }
    }
    e += len;
  });
  if (taken != nnz) return har_records::damaged(rname, "sparse entries left beyond the array");
  in.finish();
}

}  // namespace har_typed_transfer
