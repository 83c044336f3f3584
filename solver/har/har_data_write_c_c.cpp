#include "solver/har/har_data_write_c_c.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/base/termination.h"
#include "solver/har/har_data_transfer.h"
#include "solver/har/har_records.h"
#include "solver/har/har_typed_transfer.h"

namespace har_data_write_c_c {

namespace {

constexpr std::int64_t kRoom = 29996;          // bytes of strings in one record
constexpr std::int64_t kFullReadChars = 36000;  // read buffers, in characters of the on-file length
constexpr std::int64_t kSparseReadChars = 32000;

// The string length of the container: the section count of the first dimension.
std::int64_t string_length(const indexing_types::indexer_record& ix) { return ix.ndim >= 1 ? ix.entry(1).dim_size : 1; }

// The number of strings: the product of the section counts of dimensions 2 on.
std::int64_t string_count(const indexing_types::indexer_record& ix) {
  std::int64_t s = 1;
  for (std::int32_t k = 2; k <= ix.ndim; ++k) s *= ix.entry(k).dim_size;
  return s;
}

// Calls f(position, length) for every string in walking order (stepping the
// second entry, one whole string per visit), then restarts. `f` returns
// false to stop early.
template <class F>
void for_each_string(const vec_ref<char>& array, indexing_types::indexer& index, std::int64_t len,
                     std::string_view routine, F&& f) {
  indexing_types::indexer_record& ix = *index;
  if (ix.ndim >= 1) {
    indexing_types::index_sub& step = ix.entry(std::min<std::int32_t>(2, ix.ndim + 1));
    while (!ix.at_end()) {
      const std::int64_t p = ix.position();
      if (!array.holds(p, len)) {
        har_typed_transfer::detail::outside_array(routine);
        break;
      }
      if (!f(p)) break;
      step.do_increment();
    }
  }
  indexing_types::indexer_restart(index);
}

// The characters at `p`, `len` of them, as one view (copied into `scratch`
// when the container is strided).
std::string_view chars_at(const vec_ref<char>& a, std::int64_t p, std::int64_t len, std::string& scratch) {
  if (a.contiguous()) return {len > 0 ? &a.at(p) : nullptr, static_cast<std::size_t>(len)};
  scratch.resize(static_cast<std::size_t>(len));
  for (std::int64_t j = 0; j < len; ++j) scratch[static_cast<std::size_t>(j)] = a.at(p + j);
  return scratch;
}

// Stores `s` cut or blank-padded to `len` characters at `p`.
void put_string(const vec_ref<char>& a, std::int64_t p, std::int64_t len, std::string_view s) {
  const auto n = std::min<std::int64_t>(len, static_cast<std::int64_t>(s.size()));
  for (std::int64_t j = 0; j < n; ++j) a.at(p + j) = s[static_cast<std::size_t>(j)];
  for (std::int64_t j = n; j < len; ++j) a.at(p + j) = ' ';
}

}  // namespace

void write_header_c_c(std::int32_t unitnr, const vec_ref<char>& array, indexing_types::indexer& index,
                      std::int64_t nnon_zero, bool issparse) {
  const har_data_transfer::writer_names names{"write_header_c_c_full", "write_header_c_c_cparse"};
  const std::string_view rname = issparse ? names.sparse : names.full;
  const std::int64_t len = string_length(*index);
  const std::int64_t nstr = string_count(*index);
  std::string scratch;
  auto each = [&](auto&& f) {
    if (len == 0) {
      // Strings of no characters leave the iterator without elements; they
      // are still strings, all blank.
      for (std::int64_t j = 0; j < nstr; ++j)
        if (!f(std::string_view{})) break;
      return;
    }
    for_each_string(array, index, len, rname, [&](std::int64_t p) { return f(rt::trim(chars_at(array, p, len, scratch))); });
  };
  har_data_transfer::write_strings(unitnr, each, nstr, nnon_zero, issparse, kRoom, len, names);
  indexing_types::indexer_restart(index);
}

void compute_sparsity_c(const vec_ref<char>& array, indexing_types::indexer& index, std::int64_t& nnon_zero) {
  nnon_zero = 0;
  const std::int64_t len = string_length(*index);
  std::string scratch;
  for_each_string(array, index, len, "compute_sparsity_c", [&](std::int64_t p) {
    nnon_zero += !rt::trim(chars_at(array, p, len, scratch)).empty();
    return true;
  });
}

void read_header_c_c(std::int32_t unitnr, const vec_ref<char>& array, indexing_types::indexer& index, bool issparse,
                     std::int32_t max_len) {
  indexing_types::indexer_record& ix = *index;
  if (ix.ndim >= 1 && ix.section_size() == 0) {
    // Strings of length 0 have nothing to read, but a block that stores
    // characters for them belongs to a header whose length was damaged.
    // With no strings, the block must be the empty one.
    std::int64_t strings = 1;
    for (std::int32_t k = 1; k < ix.ndim; ++k) strings *= ix.dims[static_cast<std::size_t>(k)];
    har_data_transfer::string_record rec;
    const std::string_view rname = issparse ? "read_header_c_c_Sparse" : "read_header_c_c_full";
    if (max_len <= 0 && strings > 0) {
      do rec.read(unitnr, issparse, 0, rname, 1);
      while (rec.nrec > 1);
    } else if (strings == 0) {
      rec.read(unitnr, issparse, max_len, rname, 1);
      if (rec.n != 0 || rec.nrec != 1) har_records::damaged(rname, "strings stored for a header of no strings");
    }
    indexing_types::indexer_restart(index);
    return;
  }
  // Each visited string is the whole first dimension of the array.
  const std::int64_t n = ix.ndim >= 1 ? ix.dims[0] : 1;
  const std::int64_t onfile = std::max<std::int32_t>(max_len, 1);
  har_data_transfer::string_record rec;

  if (!issparse) {
    constexpr std::string_view kRname = "read_header_c_c_full";
    const std::int64_t cap = std::max<std::int64_t>(kFullReadChars / onfile, 1);
    std::int64_t used = 0;
    rec.nrec = -1;
    for_each_string(array, index, n, kRname, [&](std::int64_t p) {
      if (used == rec.n) {
        rec.read(unitnr, false, max_len, kRname, 1);
        used = 0;
        if (rec.n > cap) {
          har_records::damaged(kRname, "more strings in a record than the read buffer holds");
          return false;
        }
        // Only the block of no strings has a record of none.
        if (rec.n <= 0) {
          har_records::damaged(kRname, "block ends before the array is filled");
          return false;
        }
      }
      put_string(array, p, n, rec.value[static_cast<std::size_t>(used++)]);
      return true;
    });
    if (rec.nrec != 1) har_records::damaged("read_Header_c_c", "Nrec /= 0 at end of write");
    if (used != rec.n) har_records::damaged(kRname, "more strings stored than the header describes");
    return;
  }

  constexpr std::string_view kRead = "read_header_c_c_Sparse";
  constexpr std::string_view kCheck = "read_header_c_c_cparse";
  const std::int64_t cap = std::max<std::int64_t>(kSparseReadChars / onfile, 1);
  bool do_read = true;
  std::int64_t cur = 0, number = 0;
  for_each_string(array, index, n, kRead, [&](std::int64_t p) {
    ++number;
    if (do_read) {
      rec.read(unitnr, true, max_len, kRead, 2);
      cur = 0;
      do_read = false;
      if (rec.n > cap) {
        har_records::damaged(kRead, "more strings in a record than the read buffer holds");
        return false;
      }
      if (rec.n == 0) do_read = rec.nrec > 1;
    }
    if (cur < rec.n && rec.pos[static_cast<std::size_t>(cur)] == number) {
      put_string(array, p, n, rec.value[static_cast<std::size_t>(cur)]);
      if (++cur == rec.n) do_read = rec.nrec != 1;
    } else {
      put_string(array, p, n, {});
    }
    return true;
  });
  if (cur < rec.n) {
    har_records::damaged(kCheck, "Not all data_used");
    return;
  }
  if (rec.nrec != 1) har_records::damaged(kCheck, "Nrec /= 0 at end of write");
}

void copy_header_c_c(const har_typed_transfer::section_copy& c, std::span<const char> array, std::int32_t clen,
                     const vec_ref<char>& outarray) {
  // A string array is a character array with one more, leading dimension:
  // the characters of each string, always copied whole.
  const auto nd = static_cast<std::size_t>(std::max(c.acdim, 0));
  auto with_first = [&](std::span<const std::int64_t> v, std::int64_t first) {
    std::vector<std::int64_t> out{first};
    out.insert(out.end(), v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(nd, v.size())));
    return out;
  };
  std::vector<std::int32_t> nss{0};
  nss.insert(nss.end(), c.nssmap.begin(),
             c.nssmap.begin() + static_cast<std::ptrdiff_t>(std::min(nd, c.nssmap.size())));
  const std::int64_t n = std::max<std::int32_t>(clen, 0);
  const std::vector<std::int64_t> count = with_first(c.numtousearray, n), dims = with_first(c.dimarray, n),
                                  start = with_first(c.stposarray, 1), outdims = with_first(c.dimoutarray, n);
  har_typed_transfer::section_copy chars = c;
  chars.acdim = c.acdim + 1;
  chars.nssmap = nss;
  chars.numtousearray = count;
  chars.dimarray = dims;
  chars.stposarray = start;
  chars.dimoutarray = outdims;
  chars.sizeoutarray = c.sizeoutarray * n;
  chars.stposoutarray = (c.stposoutarray - 1) * n + 1;
  har_typed_transfer::copy<char, char>({"c_c", ""}, chars, array, outarray);
}

}  // namespace har_data_write_c_c
