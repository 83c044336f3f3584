// The typed transfer of dynamic strings: string containers written as
// on-file character data (type "c"), character data read into string
// containers, and string arrays copied.
//
// Each string is stored with its stored length (trailing blanks kept, not
// padded to a common length): a 4-byte length and exactly that many
// characters. A string counts as nonzero when its length is not 0, and the
// longest length decides how many strings a record holds. Records, limits,
// checks and messages are those of the whole family (har_data_transfer.h).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/base/m_str.h"
#include "solver/har/indexing_types.h"
#include "solver/har/section_copy.h"
#include "solver/har/vec_ref.h"

namespace har_data_write_s_c {

using data_container_types::vec_ref;

// Writes the data block of a version-3 sub-header of data type "c" from a
// string container ("write_header_s_c_full" / "write_header_s_c_sparse");
// `max_len` is the longest stored length (`c_len`), `nnon_zero` the count of
// non-empty strings when `issparse`. Leaves `index` restarted.
void write_header_s_c(std::int32_t unitnr, const vec_ref<m_str::str>& array, indexing_types::indexer& index,
                      std::int64_t nnon_zero, bool issparse, std::int32_t max_len);
// Reads a version-3 data block of data type "c" into a string container;
// `max_len` is the header's string length on file (`onfile_clen`). An
// element without a stored string becomes the empty string.
void read_header_c_s(std::int32_t unitnr, const vec_ref<m_str::str>& array, indexing_types::indexer& index, bool issparse,
                     std::int32_t max_len);
// The number of non-empty strings of the section and, in `max_len`, the
// longest stored length (0 when all are empty). Leaves `index` restarted.
void compute_sparsity_s(const vec_ref<m_str::str>& array, indexing_types::indexer& index, std::int64_t& nnon_zero,
                        std::int32_t& max_len);
// Copies a section "gaps" or "nogaps" (stops name "copy_Header_s_c"). Every
// output element is first made the empty string, so elements the copy does
// not reach are empty.
void copy_header_s_s(const har_typed_transfer::section_copy& c, std::span<const m_str::str> array,
                     const vec_ref<m_str::str>& outarray);

}  // namespace har_data_write_s_c
