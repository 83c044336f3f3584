// Character data of version-3 sub-headers (file type "c") to and from a
// character container: fixed-length strings stored end to end, walked by an
// index iterator whose first dimension runs over the characters of one
// string (so each visit of its second entry is one whole string).
//
// On file every string is its 4-byte trimmed length and that many
// characters (trailing blanks dropped); records hold at most 29996 bytes of
// strings: 29996 / (L + 4) strings full, 29996 / (L + 12) sparse, with L
// the container's string length. Sparse blocks list only the non-blank
// strings, by their 1-based number in walking order.
//
//   har_data_write_c_c::compute_sparsity_c(chars, index, nnz);
//   har_data_write_c_c::write_header_c_c(unit, chars, index, nnz, sparse);
//   har_data_write_c_c::read_header_c_c(unit, chars, index, sparse, onfile_clen);
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "solver/har/indexing_types.h"
#include "solver/har/section_copy.h"
#include "solver/har/vec_ref.h"

namespace har_data_write_c_c {

using data_container_types::vec_ref;

// Writes the strings of `array` walked by `index` at the unit's position,
// full or sparse (`nnon_zero` then the number of non-blank strings). Leaves
// the iterator restarted.
void write_header_c_c(std::int32_t unitnr, const vec_ref<char>& array, indexing_types::indexer& index,
                      std::int64_t nnon_zero, bool issparse);

// Reads a character block into `array`: each string gets its stored
// characters followed by blanks; in sparse storage the strings not listed
// become blank. `max_len` is the string length on file. A record with more
// strings than the read buffers hold (36000 / max_len full, 32000 / max_len
// sparse) or strings longer than `max_len` stop the run as a damaged file.
void read_header_c_c(std::int32_t unitnr, const vec_ref<char>& array, indexing_types::indexer& index, bool issparse,
                     std::int32_t max_len);

// The number of strings with a character other than a blank.
void compute_sparsity_c(const vec_ref<char>& array, indexing_types::indexer& index, std::int64_t& nnon_zero);

// The character form of the copy of the typed transfers ("gaps" or
// "nogaps"), copying whole strings of `clen` characters.
void copy_header_c_c(const har_typed_transfer::section_copy& c, std::span<const char> array, std::int32_t clen,
                     const vec_ref<char>& outarray);

}  // namespace har_data_write_c_c
