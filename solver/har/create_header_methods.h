// Building the in-memory description of one header: its name, data,
// long-name, coefficient-name and set-and-element sub-headers and the links
// between them, in both directions of travel.
//
// Before a write, the writers create the sub-headers here and
// `har_data_write::write_header_to_file` turns them into records:
//
//   create_header_methods::set_header_data_obj(unit, "ABCD", 'r', std::nullopt, {.rdat = values}, idx);
//   m_str::str key;
//   create_header_methods::set_header_lname_via_hname(unit, "ABCD", "Long name", key);
//   create_header_methods::add_header_friend(unit, "ABCD", "DATA", key.chars());
//
// When a file is indexed, the parser recreates each version-3 sub-header
// from its records (`replicate_header_from_file`) and loads the small ones
// (`store_data_from_file`); a classic read attaches the caller's array as
// the destination of the data (`register_header_data_obj`).
//
// This is also where a header's version is chosen: it becomes 3 when the
// WriteHAV3 setting is "a", or when the data or names do not fit a classic
// header (type l or q, kept 8-byte reals, a name longer than 4 characters,
// too many dimensions, long names, set or element names past 12 characters).
//
// Arrays of the "DATA" sub-header and of registered destinations stay the
// caller's and must outlive the write or read; the arrays of the other
// sub-headers are owned by them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/base/m_str.h"
#include "solver/base/text_array.h"
#include "solver/har/header_model.h"
#include "solver/har/indexing_types.h"

namespace create_header_methods {

// The caller's array of one type; the first one given (in the order of the
// members) is attached. An empty array given still fixes the type.
struct data_arrays {
  std::optional<std::span<float>> rdat;
  std::optional<std::span<double>> ddat;
  std::optional<std::span<std::int32_t>> idat;
  std::optional<std::span<std::int64_t>> qdat;
  std::optional<std::span<std::int32_t>> ldat;  // logicals as stored words, non-zero true
  std::optional<rt::text_array_view> cdat;     // fixed-length strings, laid end to end
  std::optional<std::span<m_str::str>> strdat;
};

void set_header_data_obj(std::int32_t unitnr, std::string_view header, char data_type,
                         std::optional<std::string_view> role, const data_arrays& arrays,
                         const indexing_types::indexer& index = {},
                         std::optional<std::span<const std::int32_t>> dims = std::nullopt);

// Long name and coefficient name; `key` receives the key of the new sub-header.
void set_header_lname_via_hindex(header_index_types::header_index& hindex, std::string_view lname, m_str::str& key);
void set_header_lname_via_hname(std::int32_t unitnr, std::string_view header, std::string_view lname,
                                m_str::str& key);
void set_header_sname_via_hindex(header_index_types::header_index& hindex, std::string_view sname, m_str::str& key);
void set_header_sname_via_hname(std::int32_t unitnr, std::string_view header, std::string_view sname,
                                m_str::str& key);

// Set-and-element structure for n = setnames.size() arguments. `stel` holds
// the element names end to end, `ellen` characters each; `elad`, `argsize`
// and `elno` (one per argument) are element addresses in that list,
// argument sizes ("k") and element numbers ("e"). `key` receives the
// structure's key: a new one, or that of an identical structure the header
// already has.
struct setel_args {
  std::span<const std::string_view> setnames;
  std::span<const char> argstatus;
  std::string_view stel;
  std::int32_t ellen = 0;
  std::span<const std::int64_t> elad;
  std::span<const std::int64_t> argsize;
  std::span<const std::int64_t> elno;
};
void set_header_setel_info_via_hindex(header_index_types::header_index& hindex, const setel_args& args,
                                      m_str::str& key);
void set_header_setel_info_via_hname(std::int32_t unitnr, std::string_view header, const setel_args& args,
                                     m_str::str& key);
// The parser's form: 12-character set names and 4-byte addresses and sizes.
void set_header_setel_info_via_hindex(header_index_types::header_index& hindex,
                                      std::span<const rt::ftext<12>> setnames, std::span<const char> argstatus,
                                      std::span<const char> elements, std::int32_t elen,
                                      std::span<const std::int32_t> eladdress, std::span<const std::int32_t> argsizes,
                                      std::span<const std::int32_t> elnumbers, m_str::str& key);

void add_header_friend(std::int32_t unitnr, std::string_view header, std::string_view parent,
                       std::string_view friend_key);

// Attaches the caller's array as the destination of the next read of the
// sub-header (default "DATA").
void register_header_data_obj(std::int32_t unitnr, std::string_view header,
                              std::optional<std::string_view> subheader, const data_arrays& arrays,
                              const indexing_types::indexer& index = {},
                              std::optional<std::span<const std::int32_t>> dims = std::nullopt);

// Reads the sub-header and friends records at the unit's position and
// enters the sub-header under `key`; its data block stays on file.
void replicate_header_from_file(std::int32_t unitnr, header_index_types::header_index& hindex,
                                const m_str::str& key, std::int64_t pos);

// Reads the data block of sub-header `key` into storage owned by the sub-header.
void store_data_from_file(std::int32_t unitnr, header_index_types::header_index& hindex, const m_str::str& key);

// The values of the small sub-headers made here: all strings of a character
// sub-header (empty without values), its first string, the first integer.
std::vector<m_str::str> header_strings(const header_info_types::header_info& hinfo);
m_str::str header_first_string(const header_info_types::header_info& hinfo);
std::int32_t header_first_int(const header_info_types::header_info& hinfo);

}  // namespace create_header_methods
