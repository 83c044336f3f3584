/*
 * Keeps an in-memory index of the headers on each open file, in two levels: unit number to a
 * dictionary of headers, then header name to a counted record with its sub-headers.
 * `ensure_har_file_index` has to run for a unit before headers are added or looked up; most
 * lookups on an unindexed unit end in an error stop. Handles fetched here are extra holders of
 * shared records, so a change made through one shows in the index. Names lose trailing blanks
 * before they become keys, and matching ignores the case of A to Z.
 */
#include "solver/har/har_files.h"

#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/registered_calls.h"
#include "solver/base/termination.h"
#include "solver/har/har_records.h"

namespace har_files {

namespace {

using file_dict = m_dict_str_header_index::dict_str_header_index;
using files_ops = m_dict_str_dict_str_header_index::ops;
using headers_ops = m_dict_str_header_index::ops;

m_str::str unit_key(std::int32_t unitnr) { return m_str::str_from_int(unitnr); }

std::string_view trim_right(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The file's dictionary in `dict`; false when the unit is not indexed.
bool file_dict_of(std::int32_t unitnr, file_dict& dict) {
  // Without an index, `dict` is still emptied, so a handle the caller passed in cannot keep
  // pointing at another unit's headers.
  if (!index) {
    headers_ops::release(dict);
    return false;
  }
  // A miss empties `dict`, so the handle itself tells whether the unit is indexed. On a hit the
  // caller holds one more count and must release it.
  files_ops::get(index, unit_key(unitnr), dict);
  return static_cast<bool>(dict);
}

}  // namespace

// Always leaves the unit with an empty dictionary, dropping any earlier entries. It is created
// ordered, so headers are later listed in the order they were added.
void ensure_har_file_index(std::int32_t unitnr) {
  if (!index) files_ops::init(index, 25, "HarFiles", false);
  const m_str::str key = unit_key(unitnr);
  if (files_ops::haskey(index, key)) files_ops::del(index, key);
  file_dict fresh;
  headers_ops::init(fresh, 20, "HINDEX", true);
  files_ops::set(index, key, fresh);
  // The index now has its own hold, so dropping the local one leaves the dictionary alive.
  headers_ops::release(fresh);
}

void add_header_to_har_file(std::int32_t unitnr, const header_index_types::header_index& hindex) {
  static constexpr char kRname[] = "add_header_to_har_file";
  kx_callinfo::scope ci(kRname);
  if (!hindex) {
    termination::error_stop(kRname, "Problem hindex not associated", termination::kInternalError);
    return;
  }
  file_dict dict;
  if (!file_dict_of(unitnr, dict)) {
    termination::error_stop(kRname, "Unit not in Index", termination::kInternalError);
    return;
  }
  // A name already present gets the new record but keeps its old place in the order.
  headers_ops::set(dict, m_str::str(trim_right(hindex->header_name.view())), hindex);
  headers_ops::release(dict);
}

// Builds a four-byte name from `X` and three base-100 digits, each offset by 128 and so outside
// ASCII. For n = 12345 the digits are 1, 23 and 45, giving bytes 129, 151 and 173. Names repeat
// after 1,000,000 values.
m_str::str generated_header_name(std::int32_t n) {
  std::string name(4, 'X');
  name[1] = static_cast<char>(128 + (n / 10000) % 100);
  name[2] = static_cast<char>(128 + (n / 100) % 100);
  name[3] = static_cast<char>(128 + n % 100);
  return m_str::str(name);
}

void get_header_index(std::int32_t unitnr, std::string_view header, header_index_types::header_index& hindex,
                      bool should_generate) {
  static constexpr char kRname[] = "get_header_index";
  kx_callinfo::scope ci(kRname);
  file_dict dict;
  if (!file_dict_of(unitnr, dict)) {
    header_index_types::header_index_release(hindex);
    termination::error_stop(kRname, "Unit not in Index", termination::kInternalError);
    return;
  }
  const std::string_view name = trim_right(header);
  const m_str::str key(name);
  if (headers_ops::haskey(dict, key)) {
    headers_ops::get(dict, key, hindex);
    headers_ops::release(dict);
    return;
  }
  if (!should_generate) {
    // Both handles are let go before the stop, since it can leave by an exception and skip
    // whatever follows.
    headers_ops::release(dict);
    header_index_types::header_index_release(hindex);
    termination::error_stop(kRname, "Header " + std::string(name) + " not on file", termination::kError);
    return;
  }
  header_index_types::header_index_init(hindex);
  // The dictionary key stays the full name; only the record carries the short one. The size is
  // read before the insertion, so a long name added after five headers gets number 5.
  hindex->header_name = name.size() <= 4 ? key : generated_header_name(headers_ops::size(dict));
  headers_ops::set(dict, key, hindex);
  headers_ops::release(dict);
}

void get_subheader_info(std::int32_t unitnr, std::string_view header, std::string_view subheader,
                        header_info_types::header_info& hinfo) {
  static constexpr char kRname[] = "get_subheader_info";
  kx_callinfo::scope ci(kRname);
  header_index_types::header_index h;
  get_header_index(unitnr, header, h, false);
  if (!h) return;
  m_dict_str_header_info::dict_str_header_info_get(h->hinfo_dict, m_str::str(trim_right(subheader)), hinfo);
  header_index_types::header_index_release(h);
  // The header was indexed from its file: a missing sub-header ("DATA"
  // under a damaged key) is a fault of the file.
  if (!hinfo) har_records::damaged_in(unitnr, header, kRname, "Subheader does not exist");
}

bool file_has_header(std::int32_t unitnr, std::string_view header, std::optional<std::string_view> subheader,
                     std::int64_t* headerpos) {
  static constexpr char kRname[] = "file_has_header";
  kx_callinfo::scope ci(kRname);
  if (headerpos) *headerpos = 0;
  file_dict dict;
  if (!file_dict_of(unitnr, dict)) {
    termination::error_stop(kRname, "File not in index", termination::kInternalError);
    return false;
  }
  header_index_types::header_index h;
  headers_ops::get(dict, m_str::str(trim_right(header)), h);
  headers_ops::release(dict);
  // `h` is its own holder, so it stays valid although `dict` is already released. For a missing
  // header the position stays 0.
  if (!h) return false;
  bool found = true;
  if (subheader) {
    header_info_types::header_info hi;
    m_dict_str_header_info::dict_str_header_info_get(h->hinfo_dict, m_str::str(trim_right(*subheader)), hi);
    found = static_cast<bool>(hi);
    if (found && headerpos) *headerpos = hi->pos;
    header_info_types::header_info_release(hi);
  } else if (headerpos) {
    *headerpos = h->pos;
  }
  header_index_types::header_index_release(h);
  return found;
}

void get_headers_on_file(std::int32_t unitnr, std::vector<m_str::str>& headers) {
  static constexpr char kRname[] = "get_headers_on_file";
  kx_callinfo::scope ci(kRname);
  // `keys` stops with an error when given a vector that is not empty.
  headers.clear();
  file_dict dict;
  if (!file_dict_of(unitnr, dict)) {
    termination::error_stop(kRname, "File not in index", termination::kInternalError);
    return;
  }
  headers_ops::keys(dict, headers);
  headers_ops::release(dict);
}

// Harmless for a unit that was never indexed. Removing the last unit frees the index itself, and
// `ensure_har_file_index` creates it again when needed.
void remove_har_file_index(std::int32_t unitnr) {
  if (!index) return;
  const m_str::str key = unit_key(unitnr);
  if (files_ops::haskey(index, key)) files_ops::del(index, key);
  if (files_ops::size(index) == 0) files_ops::release(index);
}

// Unlike the other lookups, an unindexed unit gives an empty handle here, not an error stop.
void get_file_dict(std::int32_t unitnr, m_dict_str_header_index::dict_str_header_index& dict) {
  file_dict_of(unitnr, dict);
}

}  // namespace har_files

namespace {
// Closing a unit forgets its index through this.
const termination::call_registration har_files_calls([](termination::registered_calls& c) {
  c.forget_header_array = &har_files::remove_har_file_index;
});
}  // namespace
