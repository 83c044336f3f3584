/*
 * Appends one header to the end of a Header Array file, either in the classic layout (version 1),
 * built from the "DATA" sub-header and its friends, or in version 3, which stores each sub-header
 * of the dictionary in turn. write_header_to_file settles the version, refuses what it cannot
 * store, writes the name record and hands over to the writer of that version. Both writers settle
 * full or sparse storage before the record that announces it, and note the data position just
 * before the data records. The container's type and the type on file together choose the transfer
 * member. Sub-headers are reference-counted handles, released after use.
 */
#include "solver/har/har_data_write.h"

#include <algorithm>
#include <string>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/har/har_data_write_c_c.h"
#include "solver/har/har_data_write_d_d.h"
#include "solver/har/har_data_write_d_i.h"
#include "solver/har/har_data_write_d_r.h"
#include "solver/har/har_data_write_r_i.h"
#include "solver/har/har_data_write_s_c.h"
#include "solver/har/har_typed_members.h"
#include "solver/har/create_header_methods.h"
#include "solver/har/har_files.h"
#include "solver/har/har_records.h"
#include "solver/har/putheaders_v1.h"
#include "solver/har/read_write_error_handler.h"

namespace har_data_write {

namespace rweh = read_write_error_handler;
using header_index_types::header_index;
using header_info_types::header_info;
using header_index_types::index_guard;
using header_info_types::info_guard;

namespace {

// The result is where the next record will start, so callers ask before they write it.
std::int64_t position_of(std::int32_t unitnr) {
  rt::unit_info info;
  (void)rt::inquire_unit(unitnr, info);
  return info.position;
}

// Cuts or pads with blanks to exactly n characters: for n = 4, "ABCDE" gives "ABCD" and "AB" gives
// "AB" and two blanks.
std::string fit(std::string_view s, std::size_t n) {
  std::string out(s.substr(0, std::min(n, s.size())));
  out.resize(n, ' ');
  return out;
}

// ---- What the writer needs of a sub-header's data container --------------

data_container_types::data_container& cont(const header_info& h) { return h->in_data; }

// A container without dimensions gives an empty list, which write_v1 turns into extents of 1
// throughout.
std::vector<std::int32_t> container_dims(const header_info& h) {
  const auto& c = cont(h);
  return c.data_dim ? *c.data_dim : std::vector<std::int32_t>{};
}

// The strings of a sub-header that holds strings (its first, string j from
// 1, how many); empty when it holds none.
std::string first_string(const header_info& h) { return create_header_methods::header_first_string(h).chars(); }

// Counts from 1, and gives an empty string for a number outside the list.
std::string string_at(const std::vector<m_str::str>& strs, std::int64_t j) {
  return j >= 1 && j <= static_cast<std::int64_t>(strs.size()) ? strs[static_cast<std::size_t>(j - 1)].chars()
                                                                : std::string();
}

// The handle may come back empty, and the caller has to release it.
header_info subheader(const header_index& hindex, const m_str::str& key) {
  header_info h;
  m_dict_str_header_info::dict_str_header_info_get(hindex->hinfo_dict, key, h);
  return h;
}

// Callers pass the type on file first and the container's type second, so "Bad combination 'i'
// 'r'" means integers wanted on file from a real container.
void bad_combination(std::string_view routine, char a, char b) {
  std::string message = "Bad combination '";  // appended in place, not a chain of temporaries
  message += a;
  message += "' '";
  message += b;
  message += '\'';
  termination::error_stop(routine, message, termination::kInternalError);
}

// ---- Version 1 ------------------------------------------------------------

struct setel_arg {
  std::string set;  // 12 characters
  std::string key;
  // 'k' for a set whose elements are written, 'e' for a single element, 'u' for the rest. Only an
  // 'e' argument can get an element number; the others keep 0.
  char status = 'u';
  std::int32_t elnumber = 0;
};

// The set-and-element record and the element-name blocks of an "RE" header.
void write_se_records_v1(std::int32_t unitnr, const header_index& hindex, const header_info& setel,
                         const std::string& coef) {
  static constexpr char kRname[] = "write_SE_records_v1";
  // Without a set structure the list is empty, yet the record is still written, with its counts
  // and its presence flags at 0.
  const std::vector<m_str::str> pairs =
      setel ? create_header_methods::header_strings(setel) : std::vector<m_str::str>{};
  // Two strings describe one argument, so 6 strings give n = 3.
  const std::int64_t n = static_cast<std::int64_t>(pairs.size()) / 2;
  std::vector<setel_arg> args(static_cast<std::size_t>(n));
  std::vector<std::string> element_names;
  // Gives both the number of sets in the record and, further down, the order of the element
  // blocks, so the two always agree.
  std::vector<std::size_t> distinct;  // argument numbers of the distinct sets, in order
  for (std::int64_t i = 0; i < n; ++i) {
    setel_arg& a = args[static_cast<std::size_t>(i)];
    // The structure holds (set name, describing key) pairs.
    a.set = fit(string_at(pairs, 2 * i + 1), 12);
    a.key = string_at(pairs, 2 * i + 2);
    header_info d = subheader(hindex, m_str::str(a.key));
    if (d && m_str::equals_str_char(d->role, "ElementSet")) {
      a.status = 'k';
      bool known = false;
      // A set used by several arguments is stored once. With arguments REG, SEC, REG the list
      // becomes {0, 1}: three names go into the record but only two element blocks follow. The
      // same name under another key would make the block ambiguous, so it stops the run unless the
      // two keys are equal.
      for (std::size_t j : distinct) {
        if (args[j].set != a.set) continue;
        if (!m_str::equals(m_str::str(args[j].key), m_str::str(a.key))) {
          // No guard holds d, so it has to be released before leaving early.
          header_info_types::header_info_release(d);
          termination::error_stop(kRname, "%%WARNING same set name uses different links",
                                  termination::kInternalError);
          return;
        }
        known = true;
        break;
      }
      if (!known) distinct.push_back(static_cast<std::size_t>(i));
    } else if (d && m_str::equals_str_char(d->role, "ElementInd")) {
      a.status = 'e';
      // Element names are collected in argument order and written after the numbers; arguments of
      // other kinds add nothing to the list.
      element_names.push_back(fit(first_string(d), 12));
      header_info addr;
      m_str::str akey;
      header_index_types::get_header_friend_by_role(hindex, d->friends_list, "ElAddress", addr, akey);
      if (addr) a.elnumber = create_header_methods::header_first_int(addr);
      header_info_types::header_info_release(addr);
    } else {
      // "IntegerSet", or a structure entry that names no set with elements.
      a.status = 'u';
    }
    header_info_types::header_info_release(d);
  }
  har_records::record_builder b;
  // Goes into the record twice, before the argument count and again after the coefficient name.
  const std::int32_t present = setel ? 1 : 0;
  b.blanks(4).i32(static_cast<std::int32_t>(distinct.size())).i32(present).i32(static_cast<std::int32_t>(n));
  b.text(coef, 12).i32(present);
  // The arguments are stored by column, not one after another: all names, then all status letters
  // at one byte each, then all element numbers. Merging these loops would change the record.
  for (const auto& a : args) b.text(a.set, 12);
  for (const auto& a : args) b.raw(&a.status, 1);
  for (const auto& a : args) b.i32(a.elnumber);
  b.i32(static_cast<std::int32_t>(element_names.size()));
  for (const auto& e : element_names) b.text(e, 12);
  har_records::write_record(unitnr, b, kRname, 1);
  // One block for each distinct set, in the order counted in the record above. The sub-headers are
  // fetched again by key because the first loop released its handles.
  for (std::size_t j : distinct) {
    header_info set = subheader(hindex, m_str::str(args[j].key));
    auto& c = cont(set);
    if (c.thisdata == 's') {
      // Elements are stored 12 characters wide, like the set names.
      putheaders_v1::write_1c_strings(unitnr, c.str_dat, c.index, 12);
    } else if (c.thisdata == 'c') {
      putheaders_v1::write_1c_chars(unitnr, c.c_dat, c.index);
    } else {
      bad_combination(kRname, 'c', c.thisdata);
    }
    header_info_types::header_info_release(set);
  }
}

// Writes only the data records; the description record already on file carries the same type, so
// the member chosen here has to match it.
void write_data_v1(std::int32_t unitnr, header_index& hindex, header_info& data, const std::string& type) {
  static constexpr char kRname[] = "write_data_v1";
  auto& c = cont(data);
  const char ct = c.thisdata;
  if (type == "1C") {
    if (ct == 'c') return putheaders_v1::write_header_1c(unitnr, data);
    // A length of 0 counts as 1, just as in the extents of the description record.
    if (ct == 's') return putheaders_v1::write_header_1c_s(unitnr, data, std::max(c.c_len, 1));
    return termination::error_stop(kRname, std::string("Bad combination '1C' '") + ct + "'",
                                   termination::kInternalError);
  }
  if (type == "2I") {
    if (ct != 'i') return bad_combination(kRname, 'i', ct);
    return putheaders_v1::write_header_2i(unitnr, data, hindex->max_rec_len);
  }
  if (type == "2R") {
    if (ct != 'r') return bad_combination(kRname, 'r', ct);
    return putheaders_v1::write_header_2r(unitnr, data, hindex->max_rec_len);
  }
  // Reached for "RE" and "RL", both stored as 4-byte reals; the container's type selects the
  // conversion. The storage flag was settled before the description record was written.
  switch (ct) {
    case 'i':
      return har_data_write_i_r::write_header_i_r_v1(unitnr, c.i_dat, c.index, c.nnon_zero, data->issparse);
    case 'r':
      return har_data_write_r_r::write_header_r_r_v1(unitnr, c.r_dat, c.index, c.nnon_zero, data->issparse);
    case 'd':
      return har_data_write_d_r::write_header_d_r_v1(unitnr, c.d_dat, c.index, c.nnon_zero, data->issparse);
    default:
      return termination::error_stop(kRname, std::string("Bad combination 'r' '") + ct + "'",
                                     termination::kInternalError);
  }
}

// Record order is fixed: description, then the set records of an "RE" header, then the data.
void write_v1(std::int32_t unitnr, header_index& hindex) {
  header_info data = subheader(hindex, m_str::str("DATA"));
  info_guard data_guard{data};
  if (!data) {
    termination::error_stop("write_header_to_file", "Subheader does not exist", termination::kInternalError);
    return;
  }
  // Long name, coefficient name and set information come from the friends
  // of "DATA"; a later friend of the same role overrides an earlier one.
  std::string lname(70, ' '), coef(12, ' ');
  header_info setel;
  info_guard setel_guard{setel};
  for (std::int32_t i = 1; i <= kx_list_str::list_str_size(data->friends_list); ++i) {
    header_info f = subheader(hindex, kx_list_str::list_str_get(data->friends_list, i));
    if (f) {
      if (m_str::equals_str_char(f->role, "LongName")) lname = fit(first_string(f), 70);
      else if (m_str::equals_str_char(f->role, "SymName")) coef = fit(first_string(f), 12);
      else if (m_str::equals_str_char(f->role, "SetElStruc")) header_info_types::header_info_retain(setel, f);
    }
    // Released on every pass; the set structure outlives this because setel retains a reference of
    // its own.
    header_info_types::header_info_release(f);
  }
  // Real data become "RE" as soon as there is a coefficient name that is not blank or a set
  // structure; either one is enough.
  const bool re = data->data_type == 'r' && (!rt::trim(coef).empty() || static_cast<bool>(setel));
  const std::vector<std::int32_t> cdims = container_dims(data);
  const char ct = cont(data).thisdata;
  // Dimensions the array does not have count as 1, so extents 4 and 3 are described as 4 3 1 1 1 1
  // 1.
  std::int32_t dims7[7] = {1, 1, 1, 1, 1, 1, 1};
  // Has to come before the copy below, which would otherwise run past the seven places.
  if (cdims.size() > 7) {
    header_info_types::header_info_release(setel);
    header_info_types::header_info_release(data);
    termination::error_stop("write_header_to_file",
                            "E-An array of more than 7 dimensions cannot be written as a classic header",
                            termination::kError);
    return;
  }
  std::copy(cdims.begin(), cdims.end(), dims7);
  std::string type, storage = "FULL";
  // Number of extents in the description record: two for "1C", "2I" and "2R", seven for "RE" and
  // "RL".
  std::size_t nd = 2;
  switch (data->data_type) {
    case 'c':
    case 's':
      type = "1C";
      // For character data the second extent is the string length.
      dims7[1] = ct == 's' ? std::max(cont(data).c_len, 1) : cont(data).c_len;
      break;
    case 'i':
      type = "2I";
      break;
    case 'r':
      // "2R" is left for plain 4-byte real data of at most two dimensions. A matrix held as 8-byte
      // reals goes to "RL" even without names or sets, since the "2R" branch of write_data_v1
      // takes only an 'r' container.
      if (cdims.size() > 2 || re || ct == 'd') {
        type = re ? "RE" : "RL";
        // Settles issparse, which both the storage word below and write_data_v1 read; deciding
        // later could make the description contradict the data.
        header_info_types::decide_storage(data);
        storage = data->issparse ? "SPSE" : "FULL";
        nd = 7;
      } else {
        type = "2R";
      }
      break;
    default:
      bad_combination("write_data_v1", data->data_type, ct);
      header_info_types::header_info_release(setel);
      header_info_types::header_info_release(data);
      return;
  }
  har_records::write_record(unitnr, har_records::description_record(type, storage, lname, std::span(dims7, nd)),
                            "write_header_to_file", 5);
  data->onfile_storage = storage;
  data->onfile_dtype = type;
  // The set records lie between the description and the data, so the data position is noted only
  // after them.
  if (type == "RE") write_se_records_v1(unitnr, hindex, setel, coef);
  set_hinfo_data_onfile(unitnr, data);
  write_data_v1(unitnr, hindex, data, type);
  header_info_types::header_info_release(setel);
  header_info_types::header_info_release(data);
}

// ---- Version 3 ------------------------------------------------------------

void write_subheader_data_v3(std::int32_t unitnr, header_info& h) {
  // In the member names the first letter is the container's type and the second the type on file,
  // the reverse of the order in which the switch tests them: type 'r' from an 'i' container goes
  // to write_header_i_r.
  static constexpr char kRname[] = "write_subheader_data_v3";
  auto& c = cont(h);
  const char dt = h->data_type, ct = c.thisdata;
  const bool sp = h->issparse;
  const std::int64_t nnz = c.nnon_zero;
  switch (dt) {
    // This type has no data records; its sub-header consists of the key, description and friends
    // records alone.
    case 'v':
      return;
    case 'c':
      if (ct == 'c') return har_data_write_c_c::write_header_c_c(unitnr, c.c_dat, c.index, nnz, sp);
      // The string length passed here is the one announced in the sub-header record. It sets how
      // many strings go into a record, while each string is stored at its own length.
      if (ct == 's') return har_data_write_s_c::write_header_s_c(unitnr, c.str_dat, c.index, nnz, sp, c.c_len);
      break;
    case 'i':
      if (ct == 'i') return har_data_write_i_i::write_header_i_i(unitnr, c.i_dat, c.index, nnz, sp);
      break;
    case 'r':
      if (ct == 'i') return har_data_write_i_r::write_header_i_r(unitnr, c.i_dat, c.index, nnz, sp);
      if (ct == 'r') return har_data_write_r_r::write_header_r_r(unitnr, c.r_dat, c.index, nnz, sp);
      if (ct == 'd') return har_data_write_d_r::write_header_d_r(unitnr, c.d_dat, c.index, nnz, sp);
      break;
    case 'd':
      if (ct == 'i') return har_data_write_i_d::write_header_i_d(unitnr, c.i_dat, c.index, nnz, sp);
      if (ct == 'r') return har_data_write_r_d::write_header_r_d(unitnr, c.r_dat, c.index, nnz, sp);
      if (ct == 'd') return har_data_write_d_d::write_header_d_d(unitnr, c.d_dat, c.index, nnz, sp);
      break;
    default:
      break;
  }
  // Reached by each type and container pair that has no member above.
  bad_combination(kRname, dt, ct);
}

// Writes a main record, then key, description, friends and data for each sub-header, and an end
// record to close the header.
void write_v3(std::int32_t unitnr, header_index& hindex) {
  static constexpr char kRname[] = "write_header_v3";
  har_records::write_record(unitnr, har_records::v4_main_record(), kRname, 1);
  std::vector<m_dict_str_header_info::str_header_info_key_val> items;
  m_dict_str_header_info::dict_str_header_info_items(hindex->hinfo_dict, items);
  for (auto& [key, h] : items) {
    // Taken before the key record, so it marks the start of the whole sub-header; data_pos, noted
    // later, marks its first data record.
    h->pos = position_of(unitnr);
    har_records::write_record(unitnr, har_records::key_record(key.view()), kRname, 2);
    // Must precede the sub-header record, which names the storage as "SPSE" or "FULL".
    header_info_types::decide_storage(h);
    const std::vector<std::int32_t> dims = container_dims(h);
    std::vector<std::int32_t> values;
    // Character data put their string length ahead of the dimensions: length 12 with 5 strings
    // gives 12 5.
    if (h->data_type == 'c') values.push_back(cont(h).c_len);
    values.insert(values.end(), dims.begin(), dims.end());
    har_records::write_record(unitnr,
                              har_records::subheader_record(h->data_type, h->transfer_type,
                                                            h->issparse ? "SPSE" : "FULL", h->role.view(), values),
                              kRname, 3);
    std::vector<std::string> fkeys;
    for (std::int32_t i = 1; i <= kx_list_str::list_str_size(h->friends_list); ++i)
      fkeys.push_back(kx_list_str::list_str_get(h->friends_list, i).chars());
    // The views point into fkeys, so they are made only once that list is complete; a later
    // push_back could move the strings they refer to.
    std::vector<std::string_view> fviews(fkeys.begin(), fkeys.end());
    har_records::write_record(unitnr, har_records::friends_record(fviews), kRname, 4);
    // Comes after the friends record, so that the noted position is that of the first data record.
    set_hinfo_data_onfile(unitnr, h);
    write_subheader_data_v3(unitnr, h);
  }
  m_dict_str_header_info::dict_str_header_info_items_release(items);
  har_records::write_record(unitnr, har_records::end_record(), kRname, 5);
}

// Logical and 8-byte integer data have no type letter on file: such a header
// is refused before any of its records is written.
bool writable_v3(const header_index& hindex, std::string_view name) {
  std::vector<m_dict_str_header_info::str_header_info_key_val> items;
  m_dict_str_header_info::dict_str_header_info_items(hindex->hinfo_dict, items);
  // Stays 0 when all types can be stored; with several that cannot, the message names the last one
  // met.
  char bad = 0;
  for (auto& kv : items)
    if (kv.val->data_type == 'l' || kv.val->data_type == 'q') bad = kv.val->data_type;
  // Released before the outcome is looked at, so the refusal and the normal return both leave
  // nothing held.
  m_dict_str_header_info::dict_str_header_info_items_release(items);
  if (!bad) return true;
  termination::error_stop("write_header_to_file",
                          std::string("E-Header \"") + std::string(name) + "\": " +
                              (bad == 'l' ? "logical" : "8-byte integer") +
                              " data cannot be written to a Header Array file",
                          termination::kError);
  return false;
}

}  // namespace

// Notes where the data start and the shape they have on file. It has to be called with the unit
// standing at the first data record.
void set_hinfo_data_onfile(std::int32_t unitnr, header_info& hinfo) {
  auto& c = cont(hinfo);
  hinfo->data_pos = position_of(unitnr);
  hinfo->onfile_clen = c.c_len;
  std::vector<std::int32_t> dims;
  if (c.index) {
    const auto& ix = *c.index;
    // For a 'c' container the first index dimension is left out, as the string length is kept
    // apart in onfile_clen. Extents 12 and 5 are noted as {5} for a 'c' container and as {12, 5}
    // for others. Without an index the shape stays empty.
    for (std::int32_t k = c.thisdata == 'c' ? 2 : 1; k <= ix.ndim; ++k)
      dims.push_back(static_cast<std::int32_t>(ix.entry(k).dim_size));
  }
  hinfo->onfile_dim = std::move(dims);
}

void write_header_to_file(std::int32_t unitnr, std::string_view header, std::optional<std::int32_t> headerversion) {
  static constexpr char kRname[] = "write_header_to_file";
  kx_callinfo::scope ci(kRname);
  header_index hindex;
  index_guard hindex_guard{hindex};
  har_files::get_header_index(unitnr, header, hindex, false);
  if (!hindex) return;
  // A version given by the caller replaces the one in the header index; otherwise the stored one
  // stands.
  if (headerversion) hindex->headerversion = *headerversion;
  rt::unit_info info;
  (void)rt::inquire_unit(unitnr, info);
  // Names on file are exactly four characters; the error messages are given this same padded form.
  const std::string onfile = fit(hindex->header_name.view(), 4);
  rweh::set_error_info(unitnr, onfile);

  // An integer array of 3 to 7 dimensions goes to file as a classic real header.
  header_info data = subheader(hindex, m_str::str("DATA"));
  // Tested after the caller's version is applied, so it overrides even an explicit 3. The new type
  // letter is what write_v1 finds when it looks up "DATA" again, and with more than two dimensions
  // it leads to a seven-extent "RL" or "RE" description instead of "2I".
  if (data && cont(data).thisdata == 'i') {
    const std::size_t nd = container_dims(data).size();
    if (nd >= 3 && nd <= 7) {
      hindex->headerversion = 1;
      data->data_type = 'r';
    }
  }
  header_info_types::header_info_release(data);
  // This and the version check below come before the unit is positioned, so a refused header adds
  // nothing to the file.
  if (hindex->headerversion == 3 && !writable_v3(hindex, rt::trim(header))) {
    header_index_types::header_index_release(hindex);
    return;
  }
  if (hindex->headerversion != 1 && hindex->headerversion != 3) {
    header_index_types::header_index_release(hindex);
    termination::error_stop(kRname, "Bad Header version", termination::kInternalError);
    return;
  }
  // Positions count from 1, so a file of 100 bytes is continued at 101. The size was asked for
  // before anything was written.
  hindex->pos = info.size + 1;
  har_records::position_at(unitnr, hindex->pos);
  har_records::write_record(unitnr, har_records::header_name_record(onfile), kRname, 2);
  if (hindex->headerversion == 1) write_v1(unitnr, hindex);
  else write_v3(unitnr, hindex);
  // Reached after either writer; the positions and shapes they noted were stored through the
  // handles of the index.
  header_index_types::header_index_release(hindex);
}

}  // namespace har_data_write
