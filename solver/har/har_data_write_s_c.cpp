/*
 * Moves dynamic strings between containers, character records and other string arrays, leaving the
 * record layout to har_data_transfer and the section copy to har_typed_transfer.
 * compute_sparsity_s yields the two numbers that write_header_s_c takes as nnon_zero and max_len,
 * so it runs first when the caller does not have them. Both walk the section through the indexer
 * and restart it, so one can follow the other on the same indexer.
 */
#include "solver/har/har_data_write_s_c.h"

#include <algorithm>

#include "solver/har/har_data_transfer.h"
#include "solver/har/har_typed_transfer.h"
#include "solver/base/named_settings.h"

namespace har_data_write_s_c {

namespace hdt = har_data_transfer;

namespace {
std::int32_t chars_setting() {
  std::int32_t v = 0;
  rt::errmes_t errmes;
  kxbnf1("mmrlch", v, errmes);
  return v;
}
}  // namespace

void write_header_s_c(std::int32_t unitnr, const vec_ref<m_str::str>& array, indexing_types::indexer& index,
                      std::int64_t nnon_zero, bool issparse, std::int32_t max_len) {
  const hdt::writer_names names{"write_header_s_c_full", "write_header_s_c_sparse"};
  const std::string_view rname = issparse ? names.sparse : names.full;
  // write_strings receives the section as a function that walks it and hands each string to `put`,
  // whose result goes back to walk_elements.
  hdt::write_strings(
      unitnr,
      [&](auto&& put) {
        hdt::walk_elements(array, index, rname, [&](const m_str::str& s) { return put(s.view()); });
      },
      index->section_size(), nnon_zero, issparse, chars_setting() - 4, max_len, names);
  indexing_types::indexer_restart(index);
}

void read_header_c_s(std::int32_t unitnr, const vec_ref<m_str::str>& array, indexing_types::indexer& index, bool issparse,
                     std::int32_t max_len) {
  hdt::read_strings(unitnr, array, index, issparse, max_len,
                    {"read_header_c_s_full", "read_header_c_s_Sparse", "read_header_c_s_full"});
}

void compute_sparsity_s(const vec_ref<m_str::str>& array, indexing_types::indexer& index, std::int64_t& nnon_zero,
                        std::int32_t& max_len) {
  // Both results are reset first, so an empty section gives 0 and 0. The strings "ab", "" and
  // "abcd" give a count of 2 and a length of 4.
  max_len = 0;
  nnon_zero = 0;
  hdt::walk_elements(array, index, "compute_sparsity_s", [&](const m_str::str& s) {
    const std::int32_t len = m_str::ilen(s);
    if (len != 0) ++nnon_zero;
    max_len = std::max(max_len, len);
    return true;
  });
  indexing_types::indexer_restart(index);
}

namespace {
// Each element copied gets its own characters.
struct string_copy {
  m_str::str operator()(const m_str::str& in) const {
    m_str::str out;
    m_str::str_to_str(out, in);
    return out;
  }
};
}  // namespace

void copy_header_s_s(const har_typed_transfer::section_copy& c, std::span<const m_str::str> array,
                     const vec_ref<m_str::str>& outarray) {
  // Must come before the copy, or it would erase what was copied. The input is read only
  // afterwards, so it must not share strings with the output.
  for (std::int64_t k = 1; k <= outarray.size; ++k) m_str::char_to_str(outarray.at(k), std::string_view{});
  har_typed_transfer::copy<m_str::str, m_str::str>({"s_c", "mmrlch"}, c, array, outarray, string_copy{});
}

}  // namespace har_data_write_s_c
