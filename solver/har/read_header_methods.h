// Building the index of a Header Array file from its records, reading a
// header's data on demand, and copying a header to another file.
//
// Indexing walks the file header by header: it reads the name, description
// and set-and-element records of classic headers and the structure records
// and small sub-headers of version-3 headers, and walks the data blocks of
// "DATA" sub-headers by their record lengths without reading their values.
// A later read positions at the block's stored position.
//
//   read_header_methods::create_har_file_index(unit);        // at open
//   ... attach the caller's array to the "DATA" sub-header ...
//   read_header_methods::read_header_data(unit, "ABCD");
//
// A damaged file stops the run with the file and header named; every count
// and length is checked against the record and the file before use.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/har/header_model.h"

namespace read_header_methods {

// Indexes the file on `unitnr` from its current position to its end; the
// unit's earlier dictionary is replaced.
void create_har_file_index(std::int32_t unitnr);

// Parses the header that starts at the current position into the fresh
// `hindex`; leaves the file at the next header name record, or at the end
// of the file with `at_end` true.
void parse_next_header(std::int32_t unitnr, header_index_types::header_index& hindex, bool& at_end);

// The sub-headers of a version-3 header, up to its END record.
void parse_header_v3(std::int32_t unitnr, header_index_types::header_index& hindex);

// Copies header `header` from the file on `inunit` to the end of the file on
// `outunit` and indexes it there.
void transfer_header(std::string_view header, std::int32_t inunit, std::int32_t outunit);

// Reads the data of sub-header `subheader` of header `header` into the data
// container attached to that sub-header.
void read_header_data(std::int32_t unitnr, std::string_view header, std::string_view subheader = "DATA");

// Walks a version-3 data block from the current position without reading
// its values: only each record's length and records-still-to-come count,
// which must fall by one to 1. Returns the longest record met.
std::int64_t walk_data_block_v3(std::int32_t unitnr);

}  // namespace read_header_methods
