// The data blocks of the simplest classic headers: "1C" (strings of one
// length), "2R" (4-byte real matrix) and "2I" (4-byte integer matrix), and
// the element-name blocks of "RE" headers, which are 1C blocks of
// 12-character strings.
//
// Values are taken from and put into an array through its index iterator,
// so the file order is column-major whatever section of the caller's array
// is walked. For character data the iterator's first dimension runs over
// the characters of one string and the further dimensions count the
// strings; a string container's iterator counts the strings only.
//
// Arrays are referred to, never copied (`vec_ref`: address, count, stride).
// Each record is gathered into one buffer and moved in one transfer. The
// readers check every count of a record against its length and stop on a
// damaged block, naming the file and header, before anything is indexed.
#pragma once

#include <cstdint>
#include <span>

#include "solver/base/m_str.h"
#include "solver/har/header_model.h"
#include "solver/har/indexing_types.h"
#include "solver/har/vec_ref.h"

namespace putheaders_v1 {

// ---- Writers on arrays (the file positioned where the block starts) ------

// 1C block of the character array `chars` walked by `index` (its first
// dimension the string length).
void write_1c_chars(std::int32_t unitnr, data_container_types::vec_ref<char> chars, indexing_types::indexer& index);
// 1C block of the strings of `strs` walked by `index`, each cut or padded to `s` characters.
void write_1c_strings(std::int32_t unitnr, data_container_types::vec_ref<m_str::str> strs, indexing_types::indexer& index,
                      std::int32_t s);
// 2R or 2I block of an `r` x `c` matrix; `max_rec_len` becomes the longest record written.
void write_2r_values(std::int32_t unitnr, data_container_types::vec_ref<float> data, indexing_types::indexer& index, std::int64_t r,
                     std::int64_t c, std::int64_t& max_rec_len);
void write_2i_values(std::int32_t unitnr, data_container_types::vec_ref<std::int32_t> data, indexing_types::indexer& index,
                     std::int64_t r, std::int64_t c, std::int64_t& max_rec_len);

// ---- Writers on a sub-header's data container --------------------------

// 1C block of the character container of `hinfo`.
void write_header_1c(std::int32_t unitnr, header_info_types::header_info& hinfo);
// 1C block of the string container of `hinfo`, strings cut or padded to `s`.
void write_header_1c_s(std::int32_t unitnr, header_info_types::header_info& hinfo, std::int32_t s);
// 2R or 2I block of the container of `hinfo`; rows and columns are its first
// two on-file dimensions (1 where there are fewer).
void write_header_2r(std::int32_t unitnr, header_info_types::header_info& hinfo, std::int64_t& max_rec_len);
void write_header_2i(std::int32_t unitnr, header_info_types::header_info& hinfo, std::int64_t& max_rec_len);

// ---- Readers (the file positioned at the block's first record) -----------

void read_header_1c(std::int32_t unitnr, data_container_types::vec_ref<char> chars, indexing_types::indexer& index,
                    std::int64_t& max_rec_len);
void read_header_1c_s(std::int32_t unitnr, data_container_types::vec_ref<m_str::str> strs, indexing_types::indexer& index, std::int32_t s,
                      std::int64_t& max_rec_len);
void read_header_2r(std::int32_t unitnr, data_container_types::vec_ref<float> data, indexing_types::indexer& index,
                    std::int64_t max_rec_len);
void read_header_2r_d(std::int32_t unitnr, data_container_types::vec_ref<double> data, indexing_types::indexer& index,
                      std::int64_t max_rec_len);
void read_header_2i(std::int32_t unitnr, data_container_types::vec_ref<std::int32_t> data, indexing_types::indexer& index,
                    std::int64_t max_rec_len);

}  // namespace putheaders_v1
