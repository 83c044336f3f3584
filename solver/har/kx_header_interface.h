// The flat description of one header that the classic calls work with.
//
// In memory a header is a small graph: its `header_index` holds sub-headers,
// and the data sub-header names its long name, coefficient name and
// set-and-element structure as friends. `compile_har_meta_data` walks that
// graph into one `har_meta_type`; `meta_to_basic` and
// `translate_header_info` hand it on as the two records the callers of the
// classic calls know (`tphabasicinfo`, `tphasetandeltinfo`).
//
//   kx_header_interface::har_meta_type meta;
//   kx_header_interface::compile_har_meta_data(unit, "ABCD", "DATA", meta);
//   ... meta.dims, meta.setnames ...
//   kx_header_interface::destroy_meta(meta);
//
// Nothing here reads the file, except `read_unread_data`, which loads the
// sub-headers that were left on file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/base/kx_list.h"
#include "solver/base/m_str.h"
#include "solver/har/kxbas1_procedures.h"  // the two records

namespace kx_header_interface {

struct har_meta_type {
  std::int32_t headerversion = 0;
  m_str::str headername{std::string_view{}};
  m_str::str longname{std::string_view{}};
  m_str::str symname{std::string_view{}};
  char data_type = ' ';
  rt::ftext<2> dtype;
  rt::ftext<4> storage;
  std::optional<std::vector<std::int64_t>> dims;  // on-file dimensions, in order
  std::int32_t max_str_len_data = 0;
  // The four per-argument vectors are allocated together (header with set
  // information) or not at all; argument i is entry i - 1.
  std::optional<std::vector<m_str::str>> setnames;
  std::optional<std::vector<char>> argstatus;
  std::optional<std::vector<std::int32_t>> argpos;
  std::optional<std::vector<std::int32_t>> startinstel;
  kx_list_str::list_str stel;  // element names, argument after argument ("Stel")
  std::int32_t maxsetlen = 0;
  std::int32_t maxellen = 0;
};

// Fills `meta` from sub-header `subheader` of `header` on `unitnr`. A missing
// sub-header stops with "Subheader does not exist" (15300); the set checks
// stop with the routine name "compile_SE_info".
void compile_har_meta_data(std::int32_t unitnr, std::string_view header, std::string_view subheader,
                           har_meta_type& meta);

// The basic record from the metadata. More than 15 dimensions cannot be
// described and stop the run (15500).
void meta_to_basic(const har_meta_type& meta, kxbas1_variables::tphabasicinfo& basicinfo);

// Compiles the metadata of `subheader` ("DATA" when absent) and fills the
// records that are given.
void translate_header_info(std::int32_t unitnr, std::string_view header,
                           std::optional<std::string_view> subheader = std::nullopt,
                           kxbas1_variables::tphabasicinfo* basicinfo = nullptr,
                           kxbas1_variables::tphasetandeltinfo* setelinfo = nullptr);

// The light questions asked before a read; every output is optional.
struct header_info_query {
  std::optional<rt::text_ref> lname;                         // long name, blank-padded or cut
  std::optional<std::vector<std::int32_t>>* dims = nullptr;  // must be unallocated on entry
  std::int32_t* c_len = nullptr;
  char* data_type = nullptr;
  std::optional<rt::text_ref> dtype;
  std::int32_t* version = nullptr;
};
void get_header_info(std::int32_t unitnr, std::string_view header, std::optional<std::string_view> subheader,
                     const header_info_query& out);

void destroy_meta(har_meta_type& meta);

// Index maintenance: the next write of `header` goes out as a version-3 header.
void convert_to_v3(std::int32_t unitnr, std::string_view header);
// Loads from file the data of every sub-header of `header` that holds none yet.
void read_unread_data(std::int32_t unitnr, std::string_view header);
// Copies the in-memory description of `header` (not its data) to the index of `outunit`.
void copy_header_structure(std::string_view header, std::int32_t inunit, std::int32_t outunit);

}  // namespace kx_header_interface
