// The index of the Header Array files that are open: for each file (keyed by
// its unit number as decimal text) the dictionary of its headers by name.
//
// The parser fills a file's dictionary when the file is opened; the readers
// and writers then find a header by name without scanning the file, read
// its data by positioning at the stored position of the block, and append
// new headers at the end of the file, entering them here.
//
//   har_files::ensure_har_file_index(unit);                 // fresh, empty
//   header_index_types::header_index h;
//   har_files::get_header_index(unit, "ABCD", h, true);     // created and entered
//   ...
//   header_index_types::header_index_release(h);            // the index keeps it
//   har_files::remove_har_file_index(unit);                 // drops all of it
//
// A file's dictionary is insertion-ordered: file order for the headers found
// when the file was indexed, then creation order. Names are compared without
// regard to the case of A to Z, after trailing blanks are removed.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "solver/base/m_str.h"
#include "solver/har/header_model.h"

namespace har_files {

// The module index: unit number (decimal text) to the file's header dictionary.
inline m_dict_str_dict_str_header_index::dict_str_dict_str_header_index index;

// Creates the module index when needed and gives `unitnr` a new, empty
// header dictionary (an older one is dropped).
void ensure_har_file_index(std::int32_t unitnr);

// Enters `hindex` under its `header_name`; the dictionary takes its own reference.
void add_header_to_har_file(std::int32_t unitnr, const header_index_types::header_index& hindex);

// The header `header` (trailing blanks ignored) of the file on `unitnr`, as a
// new reference in `hindex`. A missing header is created (version 1, no
// sub-headers, named as it will go to file) when `should_generate`, else it
// stops the run with "Header <name> not on file".
void get_header_index(std::int32_t unitnr, std::string_view header, header_index_types::header_index& hindex,
                      bool should_generate);

// The sub-header `subheader` (default "DATA") of an existing header.
void get_subheader_info(std::int32_t unitnr, std::string_view header, std::string_view subheader,
                        header_info_types::header_info& hinfo);
inline void get_subheader_info(std::int32_t unitnr, std::string_view header, header_info_types::header_info& hinfo) {
  get_subheader_info(unitnr, header, "DATA", hinfo);
}

// Whether the file has the header (and, when given, that sub-header).
// `headerpos` receives the position of the sub-header's key record (with
// `subheader`) or of the header's name record (without); 0 when absent.
bool file_has_header(std::int32_t unitnr, std::string_view header,
                     std::optional<std::string_view> subheader = std::nullopt, std::int64_t* headerpos = nullptr);

// The header names of the file in dictionary order (`headers` is replaced).
void get_headers_on_file(std::int32_t unitnr, std::vector<m_str::str>& headers);

// Drops the dictionary of `unitnr`, if any; the module index goes with its last file.
void remove_har_file_index(std::int32_t unitnr);

// The name written to file for a header whose full name is longer than four
// characters: "X" and three bytes from `n`, the number of headers already in
// the file's dictionary.
m_str::str generated_header_name(std::int32_t n);

// The file's header dictionary as a new reference (empty when the unit is not indexed).
void get_file_dict(std::int32_t unitnr, m_dict_str_header_index::dict_str_header_index& dict);

}  // namespace har_files
