/*
 * Builds the sub-headers of a header and keeps them in the dictionary `hinfo_dict` by key, with
 * the keys of set-and-element structures listed in order in `sestructs`. On the way to a file, the
 * setters obtain the header, create a sub-header, attach borrowed or owned values and raise the
 * header version where the content calls for it. On the way back, `replicate_header_from_file`
 * checks the descriptive records and notes where the data block starts, and `store_data_from_file`
 * uses that position to load the values. Links between sub-headers are keys in a `friends_list` or
 * in a structure's string pairs, so a sub-header has to exist before something can point to it.
 */
#include "solver/har/create_header_methods.h"

#include <algorithm>
#include <limits>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/har/classic_support.h"
#include "solver/base/unit_io.h"
#include "solver/har/data_container_types.h"
#include "solver/har/har_data_read.h"
#include "solver/har/har_files.h"
#include "solver/har/har_records.h"
#include "solver/base/kxbas1_variables.h"

namespace create_header_methods {

namespace {

using header_index_types::header_index;
using header_info_types::header_info;

// Fills a friend position in a structure until the real key is known. The searches below compare
// against it to recognise the part of a structure that is still being built.
constexpr std::string_view kNone = "NONE";

bool always_v3() { return kxbas1_variables::state.writehav3char == 'a'; }

// The version is only ever raised in this code, so the order in which data, names and sets are
// added does not change the outcome.
void raise_to_v3(header_index& h) { h->headerversion = 3; }

m_str::str trimmed(std::string_view s) { return m_str::str(rt::trim(s)); }

// Gives the caller a handle of its own, which it must release. Changes made through the handle
// reach the sub-header in the dictionary, which is how friends and links are added later.
header_info lookup(const header_index& h, const m_str::str& key) {
  header_info hi;
  m_dict_str_header_info::dict_str_header_info_get(h->hinfo_dict, key, hi);
  return hi;
}

// ---- The data container: the one place that knows its argument form -------

template <class T>
std::optional<data_container_types::vec_ref<T>> ref_of(const std::optional<std::span<T>>& a) {
  if (!a) return std::nullopt;
  return data_container_types::vec_ref<T>(*a);
}

// Attaches the caller's array (borrowed) with its iterator or dimensions.
void attach_borrowed(header_info& hi, bool has_data, const data_arrays& a, const indexing_types::indexer& index,
                     std::optional<std::span<const std::int32_t>> dims) {
  data_container_types::data_args args;
  args.rdat = ref_of(a.rdat);
  args.ddat = ref_of(a.ddat);
  args.idat = ref_of(a.idat);
  args.qdat = ref_of(a.qdat);
  args.ldat = ref_of(a.ldat);
  if (a.cdat) {
    // The container counts characters, not strings: 3 strings of 12 characters give n = 36. An
    // empty array gives 0, and the next line then avoids asking for its first element, which does
    // not exist.
    const std::int64_t n = a.cdat->size() > 0 ? a.cdat->size() * static_cast<std::int64_t>(a.cdat->elem_len()) : 0;
    args.cdat = data_container_types::vec_ref<char>(n > 0 ? (*a.cdat)(1).data() : nullptr, n);
    // Keeps the length of one string beside the flat characters, since `header_strings` needs it
    // to cut them apart again.
    args.c_len = static_cast<std::int32_t>(a.cdat->elem_len());
  }
  args.strdat = ref_of(a.strdat);
  // The array belongs to the caller, so releasing the sub-header must not free it.
  args.should_release = false;
  if (dims) args.data_dim = *dims;
  if (index) args.index = index;
  header_info_types::set_header_data(hi, has_data, args);
}

// Hands `values` to the sub-header, which owns and frees them.
void attach_owned_strings(header_info& hi, std::vector<m_str::str> values, std::span<const std::int32_t> dims) {
  data_container_types::data_args args;
  args.owned_strdat = std::move(values);
  args.should_release = true;
  args.data_dim = dims;
  header_info_types::set_header_data(hi, true, args);
}

void attach_owned_ints(header_info& hi, std::vector<std::int32_t> values, std::span<const std::int32_t> dims) {
  data_container_types::data_args args;
  args.owned_idat = std::move(values);
  args.should_release = true;
  args.data_dim = dims;
  header_info_types::set_header_data(hi, true, args);
}

// Records dimensions without any array, for a sub-header whose meaning lies in its type and role
// alone, such as an "IntegerSet".
void attach_no_values(header_info& hi, std::span<const std::int32_t> dims) {
  data_container_types::data_args args;
  args.data_dim = dims;
  header_info_types::set_header_data(hi, true, args);
}

// The strings a sub-header holds, as a view that can be changed in place.
std::span<m_str::str> strings_of(const header_info& hi) {
  // Strings reached through an index with gaps cannot be shown as one span, so they give an empty
  // view, as do other data types. Callers that write through the view change the stored strings
  // themselves.
  const auto& c = hi->in_data;
  if (c.thisdata != 's' || c.str_dat.empty() || !c.str_dat.contiguous()) return {};
  return {c.str_dat.data, static_cast<std::size_t>(c.str_dat.size)};
}

// A sub-header of type c holding one string.
void make_one_string(header_info& hi, std::string_view role, m_str::str value) {
  // `hi` must already be initialised, either by `header_info_init` or by `add_generic_subheader`.
  // The declared type is "c", while in memory the value is kept as a string object.
  header_info_types::set_header_info(hi, "c", role);
  const std::int32_t one[] = {1};
  std::vector<m_str::str> v;
  v.push_back(std::move(value));
  attach_owned_strings(hi, std::move(v), one);
}

// ---- Set-and-element structures -------------------------------------------

bool name_over_12(const m_str::str& s) { return m_str::ilen(s) > 12; }

// Finds the sub-header that describes set `setname` in the header's
// structures, or makes one of `role` ("ElementSet" with `names`, or
// "IntegerSet").
m_str::str generate_set_match(header_index& h, const m_str::str& setname, std::vector<m_str::str> names,
                              std::string_view role) {
  // Keys in the list count from 1. The structure now being built is in the list as well, so a set
  // used twice in one call is also found here.
  for (std::int32_t s = 1; s <= kx_list_str::list_str_size(h->sestructs); ++s) {
    header_info st = lookup(h, kx_list_str::list_str_get(h->sestructs, s));
    // The guard covers the early returns. The explicit releases only let go sooner, so releasing a
    // handle a second time has to be harmless.
    har_classic_support::on_exit drop_st([&] { header_info_types::header_info_release(st); });
    if (!st || st->in_data.thisdata != 's') {
      header_info_types::header_info_release(st);
      termination::error_stop("generate_set_match", " BASD", termination::kInternalError);
      return m_str::str(std::string_view{});
    }
    // The strings alternate between a set name and the key of the sub-header describing it, hence
    // the step of 2.
    const std::span<m_str::str> pairs = strings_of(st);
    for (std::size_t p = 0; p + 1 < pairs.size(); p += 2) {
      if (!m_str::equals(pairs[p], setname)) continue;
      // A match without a key is the argument being resolved or a later one, so nothing further on
      // in this structure can help. For arguments REG, COM, REG the third finds the key of the
      // first at p = 0 and never gets this far.
      if (m_str::equals_str_char(pairs[p + 1], kNone)) break;
      header_info set = lookup(h, pairs[p + 1]);
      har_classic_support::on_exit drop_set([&] { header_info_types::header_info_release(set); });
      // An "ElementInd" friend describes one element of the set and not the set as a whole, so the
      // search goes on.
      if (!set || m_str::equals_str_char(set->role, "ElementInd")) {
        header_info_types::header_info_release(set);
        continue;
      }
      const bool same_role = m_str::equals_str_char(set->role, role);
      // Differing roles mean that one use listed the elements and another did not. This is only
      // reported: the sub-header already recorded is still the one returned.
      if (!same_role) {
        kx_output::kx_to_out_1('t', 0,
                               m_str::str_from_line_char(" Set '" + setname.chars() +
                                                         "' on File was defined multiple times but elements status "
                                                         "is inconsistent"));
        kx_output::kx_to_out_1('t', 0,
                               m_str::str_from_line_char(
                                   " Program will continue but you might want to investigate Header '" +
                                   h->header_name.chars() + "'."));
      }
      // An element set met again must list the same elements. A set first
      // recorded without element names keeps that description (after the
      // warning): there is nothing to compare with.
      if (role == "ElementSet" && same_role) {
        const std::vector<m_str::str> have = header_strings(set);
        bool same = have.size() >= names.size();
        for (std::size_t k = 0; same && k < names.size(); ++k) same = m_str::equals(have[k], names[k]);
        if (!same) {
          header_info_types::header_info_release(set);
          header_info_types::header_info_release(st);
          termination::error_stop("generate_set_match", "Elements in set do not match", termination::kInternalError);
          return m_str::str(std::string_view{});
        }
      }
      // `pairs` looks into storage held by `st`, so the key is copied before the handles are
      // released.
      m_str::str key = m_str::str_from_str(pairs[p + 1]);
      header_info_types::header_info_release(set);
      header_info_types::header_info_release(st);
      return key;
    }
    header_info_types::header_info_release(st);
  }
  // No structure has a usable description of this set, so a new sub-header is made and its key
  // returned.
  header_info hi;
  har_classic_support::on_exit drop_hi([&] { header_info_types::header_info_release(hi); });
  m_str::str key;
  header_index_types::add_generic_subheader(h, hi, key);
  if (role == "ElementSet") {
    header_info_types::set_header_info(hi, "c", role);
    // The count is taken before the move on the next line empties `names`.
    const std::int32_t n[] = {static_cast<std::int32_t>(names.size())};
    attach_owned_strings(hi, std::move(names), n);
  } else {
    header_info_types::set_header_info(hi, "v", role);
    // One dimension of size 0 states that there are no element names to store.
    const std::int32_t zero[] = {0};
    attach_no_values(hi, zero);
  }
  header_info_types::header_info_release(hi);
  return key;
}

// A new element sub-header (with its address sub-header) for element
// `elname` at position `elno` of set `setname`. A set recorded without
// element names cannot have a single element.
m_str::str generate_element_match(header_index& h, const m_str::str& setname, const m_str::str& elname,
                                  std::int64_t elno) {
  // This pass only checks and reuses nothing: it looks for an earlier description of the set that
  // has no element names.
  for (std::int32_t s = 1; s <= kx_list_str::list_str_size(h->sestructs); ++s) {
    header_info st = lookup(h, kx_list_str::list_str_get(h->sestructs, s));
    har_classic_support::on_exit drop_st([&] { header_info_types::header_info_release(st); });
    const std::span<m_str::str> pairs = st ? strings_of(st) : std::span<m_str::str>();
    for (std::size_t p = 0; p + 1 < pairs.size(); p += 2) {
      // Links are filled in from the first argument onwards, so from the first "NONE" on there is
      // nothing left to look up in this structure.
      if (m_str::equals_str_char(pairs[p + 1], kNone)) break;
      if (!m_str::equals(pairs[p], setname)) continue;
      header_info set = lookup(h, pairs[p + 1]);
      har_classic_support::on_exit drop_set([&] { header_info_types::header_info_release(set); });
      const bool integer_set = set && m_str::equals_str_char(set->role, "IntegerSet");
      header_info_types::header_info_release(set);
      if (integer_set) {
        header_info_types::header_info_release(st);
        termination::error_stop("generate_set_match", "Can not have element of IntegerSet",
                                termination::kInternalError);
        return m_str::str(std::string_view{});
      }
    }
    header_info_types::header_info_release(st);
  }
  // Element numbers arrive as 8-byte values but are stored in 4 bytes. Without this test
  // 2147483648 would change its value in the cast below.
  if (elno < std::numeric_limits<std::int32_t>::min() || elno > std::numeric_limits<std::int32_t>::max()) {
    termination::error_stop("generate_element_match", "E-Element number beyond the 4-byte range",
                            termination::kError);
    return m_str::str(std::string_view{});
  }
  const std::int32_t one[] = {1};
  // The address sub-header comes first because its key is needed for the friends list of the
  // element sub-header.
  header_info addr;
  har_classic_support::on_exit drop_addr([&] { header_info_types::header_info_release(addr); });
  m_str::str addr_key;
  header_index_types::add_generic_subheader(h, addr, addr_key);
  header_info_types::set_header_info(addr, "i", "ElAddress");
  attach_owned_ints(addr, {static_cast<std::int32_t>(elno)}, one);
  header_info el;
  har_classic_support::on_exit drop_el([&] { header_info_types::header_info_release(el); });
  m_str::str el_key;
  header_index_types::add_generic_subheader(h, el, el_key);
  make_one_string(el, "ElementInd", m_str::str_from_str(elname));
  // This link is how the element name leads to its position in the set. The structure itself only
  // stores the key of the element sub-header.
  kx_list_str::list_str_append(el->friends_list, addr_key);
  header_info_types::header_info_release(addr);
  header_info_types::header_info_release(el);
  return el_key;
}

// Reports under one routine name whichever entry point was used. Callers return right after it, so
// they do not depend on the stop ending the program.
void setel_stop(std::string_view message) {
  termination::error_stop("set_header_setel_info", message, termination::kInternalError);
}

// ---- Reading sub-headers back ----------------------------------------------

// A sub-header record whose contents contradict themselves: the file is damaged.
void create_header_methods_damaged(std::string_view what, std::string_view routine = "replicate_header_from_file") {
  har_records::damaged(routine, what);
}

// Serves as an upper bound when counts read from the file are checked, before memory is reserved
// for them.
std::int64_t file_size(std::int32_t unit) {
  rt::unit_info info;
  (void)rt::inquire_unit(unit, info);
  return info.size;
}

}  // namespace

// ---- Values of the small sub-headers -----------------------------------------

std::vector<m_str::str> header_strings(const header_info& hi) {
  // A missing sub-header or one of another data type gives an empty list, so callers need no check
  // of their own.
  std::vector<m_str::str> out;
  if (!hi) return out;
  const auto& c = hi->in_data;
  if (c.thisdata == 's') {
    for (std::int64_t k = 1; k <= c.str_dat.size; ++k) out.push_back(m_str::str_from_str(c.str_dat.at(k)));
  } else if (c.thisdata == 'c' && c.c_len > 0) {
    const std::size_t w = static_cast<std::size_t>(c.c_len);
    std::string one(w, ' ');
    // Steps in whole strings and drops an incomplete tail: with a length of 4 and 10 characters,
    // strings start at 0 and 4, while 8 + 4 > 10 ends the loop.
    for (std::int64_t at = 0; at + static_cast<std::int64_t>(w) <= c.c_dat.size; at += static_cast<std::int64_t>(w)) {
      // The container counts from 1, hence the + 1 on an offset that starts at 0.
      for (std::size_t j = 0; j < w; ++j) one[j] = c.c_dat.at(at + static_cast<std::int64_t>(j) + 1);
      out.push_back(m_str::str(rt::trim(one)));
    }
  }
  return out;
}

m_str::str header_first_string(const header_info& hi) {
  std::vector<m_str::str> all = header_strings(hi);
  return all.empty() ? m_str::str(std::string_view{}) : all.front();
}

std::int32_t header_first_int(const header_info& hi) {
  // The result 0 also stands for "no integer here", so a caller that must tell the two apart has
  // to check the sub-header first.
  if (!hi || hi->in_data.thisdata != 'i' || hi->in_data.i_dat.empty()) return 0;
  return hi->in_data.i_dat.at(1);
}

// ---- Data -----------------------------------------------------------------------

void set_header_data_obj(std::int32_t unitnr, std::string_view header, char data_type,
                         std::optional<std::string_view> role, const data_arrays& arrays,
                         const indexing_types::indexer& index, std::optional<std::span<const std::int32_t>> dims) {
  kx_callinfo::scope ci("set_header_data_obj");
  header_index h;
  har_classic_support::on_exit drop_h([&] { header_index_types::header_index_release(h); });
  har_files::get_header_index(unitnr, header, h, true);
  if (always_v3()) raise_to_v3(h);
  if (data_type == 'l' || data_type == 'q') raise_to_v3(h);
  const m_str::str hnam("HNAM");
  // The name sub-header is made once. If the header already has one, for example because the
  // header was set up earlier, it is left as it is.
  if (!m_dict_str_header_info::dict_str_header_info_haskey(h->hinfo_dict, hnam)) {
    header_info hi;
    har_classic_support::on_exit drop_hi([&] { header_info_types::header_info_release(hi); });
    header_info_types::header_info_init(hi);
    // Trimmed before measuring, so trailing blanks in the caller's text do not push a 4-character
    // name into version 3.
    const m_str::str name = trimmed(header);
    if (m_str::ilen(name) > 4) raise_to_v3(h);
    make_one_string(hi, "HeaderName", name);
    m_dict_str_header_info::dict_str_header_info_set(h->hinfo_dict, hnam, hi);
    header_info_types::header_info_release(hi);
  }
  const m_str::str data_key("DATA");
  // A header holds one "DATA" sub-header. A second call is refused rather than replacing an array
  // that is already attached.
  if (m_dict_str_header_info::dict_str_header_info_haskey(h->hinfo_dict, data_key)) {
    header_index_types::header_index_release(h);
    termination::error_stop("set_header_data",
                            " DATA already present at Header \"" + std::string(rt::trim(header)) + "\"",
                            termination::kInternalError);
    return;
  }
  header_info hi;
  har_classic_support::on_exit drop_hi([&] { header_info_types::header_info_release(hi); });
  header_info_types::header_info_init(hi);
  // The role field of a sub-header record is 10 characters wide, as `replicate_header_from_file`
  // reads it, so a longer role is cut here.
  std::string_view r = role ? role->substr(0, std::min<std::size_t>(role->size(), 10)) : std::string_view("DATA");
  // 8-byte reals are declared as type r unless version 3 is forced. The array attached below stays
  // the caller's 8-byte one, so the declared type and the type in memory can differ.
  const char recorded = (data_type == 'd' && !always_v3()) ? 'r' : data_type;
  if (recorded == 'd') raise_to_v3(h);
  header_info_types::set_header_info(hi, std::string_view(&recorded, 1), r);
  attach_borrowed(hi, true, arrays, index, dims);
  // The dimensions are read back from the container once the array is attached, so they are those
  // it actually recorded. Without any, the count is 0 and does not raise the version.
  const std::size_t ndims = hi->in_data.data_dim ? hi->in_data.data_dim->size() : 0;
  // The limits for a classic header are one dimension for strings, two for integers and seven for
  // reals. A 4 x 5 integer array keeps the version, while 4 x 5 x 2 raises it.
  if (((data_type == 'c' || data_type == 's') && ndims >= 2) || (data_type == 'i' && ndims >= 3) ||
      (data_type == 'r' && ndims >= 8))
    raise_to_v3(h);
  m_dict_str_header_info::dict_str_header_info_set(h->hinfo_dict, data_key, hi);
  header_info_types::header_info_release(hi);
  header_index_types::header_index_release(h);
}

// ---- Names -------------------------------------------------------------------------

namespace {

void set_name_sub(header_index& hindex, std::string_view text, std::size_t limit, std::string_view role,
                  std::string_view rname, m_str::str& key) {
  // The handle may come from the by-name forms below as well as from an outside caller, so it is
  // tested here once for all of them, before anything is read through it.
  if (!hindex) {
    termination::error_stop(rname, "hindex not associated", termination::kInternalError);
    return;
  }
  // Text is cut to the limit unless version 3 is forced: an 80-character long name is stored whole
  // in that case and as its first 70 characters otherwise. The header's current version plays no
  // part in this choice.
  const std::string_view stored = always_v3() ? rt::trim(text) : text.substr(0, std::min(text.size(), limit));
  // Cut text can never exceed the limit, so this takes effect only for text that was kept whole.
  if (stored.size() > limit) raise_to_v3(hindex);
  header_info hi;
  har_classic_support::on_exit drop_hi([&] { header_info_types::header_info_release(hi); });
  // Creates the sub-header, enters it in the header and fills in `key`. The values are attached
  // afterwards through the handle.
  header_index_types::add_generic_subheader(hindex, hi, key);
  make_one_string(hi, role, m_str::str(stored));
  header_info_types::header_info_release(hi);
}

}  // namespace

void set_header_lname_via_hindex(header_index& hindex, std::string_view lname, m_str::str& key) {
  set_name_sub(hindex, lname, 70, "LongName", "set_header_lname_via_hindex", key);
}

void set_header_sname_via_hindex(header_index& hindex, std::string_view sname, m_str::str& key) {
  set_name_sub(hindex, sname, 12, "SymName", "set_header_sname_via_hindex", key);
}

void set_header_lname_via_hname(std::int32_t unitnr, std::string_view header, std::string_view lname,
                                m_str::str& key) {
  header_index h;
  har_classic_support::on_exit drop_h([&] { header_index_types::header_index_release(h); });
  har_files::get_header_index(unitnr, header, h, false);
  // The result is tied to the header itself, so `h` can be released as soon as the key has been
  // handed back.
  set_header_lname_via_hindex(h, lname, key);
  header_index_types::header_index_release(h);
}

void set_header_sname_via_hname(std::int32_t unitnr, std::string_view header, std::string_view sname,
                                m_str::str& key) {
  header_index h;
  har_classic_support::on_exit drop_h([&] { header_index_types::header_index_release(h); });
  har_files::get_header_index(unitnr, header, h, false);
  set_header_sname_via_hindex(h, sname, key);
  header_index_types::header_index_release(h);
}

// ---- Set-and-element information ------------------------------------------------------

void set_header_setel_info_via_hindex(header_index& h, const setel_args& a, m_str::str& result) {
  kx_callinfo::scope ci("set_header_setel_info");
  const std::size_t n = a.setnames.size();
  // All lists are indexed by argument number later on, so each needs n entries even where a status
  // ignores them. `elno`, for instance, is read only for status 'e'.
  if (a.argstatus.size() < n || a.elad.size() < n || a.argsize.size() < n || a.elno.size() < n) {
    setel_stop("E-Fewer argument entries than set names");
    return;
  }
  // 1. The element names, `ellen` characters each.
  const std::size_t w = static_cast<std::size_t>(std::max(a.ellen, 0));
  // An incomplete name at the end is not counted: 40 characters at 12 each give 3 names. The lower
  // bound of 1 avoids a division by zero when `ellen` is 0 or negative.
  const std::int64_t nnames = static_cast<std::int64_t>(a.stel.size() / std::max<std::size_t>(w, 1));
  // Addresses count from 1: with 12 characters per name, k = 2 takes offsets 12 to 23. Callers
  // check k against `nnames` beforehand.
  auto element = [&](std::int64_t k) { return trimmed(a.stel.substr(static_cast<std::size_t>(k - 1) * w, w)); };

  // 2., 3. The structure, every friend position "NONE" until it is known.
  std::vector<m_str::str> pairs;
  pairs.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    // Trimmed so that the blank-padded names from the parser's form compare equal to names given
    // without padding.
    m_str::str set = trimmed(a.setnames[i]);
    if (name_over_12(set)) raise_to_v3(h);
    pairs.push_back(std::move(set));
    pairs.push_back(m_str::str(kNone));
  }
  header_info st;
  har_classic_support::on_exit drop_st([&] { header_info_types::header_info_release(st); });
  m_str::str key;
  header_index_types::add_generic_subheader(h, st, key);
  header_info_types::set_header_info(st, "c", "SetElStruc");
  // Two rows by n columns: column i holds the set name and then the key, which in the flat list
  // are entries 2i and 2i + 1.
  const std::int32_t shape[] = {2, static_cast<std::int32_t>(n)};
  attach_owned_strings(st, std::move(pairs), shape);
  kx_list_str::list_str_append(h->sestructs, key);

  // 4. Each argument's set or element sub-header; the structure is in the
  // header already, so later arguments find what earlier ones made.
  for (std::size_t i = 0; i < n; ++i) {
    // A copy, because the structure's strings are written to at the end of this step.
    const m_str::str set = m_str::str_from_str(strings_of(st)[2 * i]);
    m_str::str link;
    switch (a.argstatus[i]) {
      case 'k': {
        const std::int64_t m = a.argsize[i];
        const std::int64_t at = a.elad[i];
        // The names at to at + m - 1 must exist. With 5 names, at = 4 and m = 2 end at 5 and pass,
        // while m = 3 would end at 6 and is refused. An m of 0 passes with a valid address and
        // gives an empty set.
        if (at == 0 || at + m - 1 > nnames || at < 0 || m < 0) {
          header_info_types::header_info_release(st);
          setel_stop("Bad Dim for elements");
          return;
        }
        std::vector<m_str::str> names;
        names.reserve(static_cast<std::size_t>(m));
        for (std::int64_t k = at; k < at + m; ++k) {
          names.push_back(element(k));
          // The name just added is tested after trimming, so padding does not count towards its
          // length.
          if (name_over_12(names.back())) raise_to_v3(h);
        }
        link = generate_set_match(h, set, std::move(names), "ElementSet");
        break;
      }
      case 'u':
        // Without element names the set is recorded as an "IntegerSet" with no values.
        link = generate_set_match(h, set, {}, "IntegerSet");
        break;
      case 'e': {
        // The caller guarantees the address; a damaged one is still refused
        // rather than read outside the names.
        if (a.elad[i] < 1 || a.elad[i] > nnames) {
          header_info_types::header_info_release(st);
          setel_stop("Bad Dim for elements");
          return;
        }
        // The only status that uses `elno`. The name comes from the list, while the number is
        // stored separately in the address sub-header.
        link = generate_element_match(h, set, element(a.elad[i]), a.elno[i]);
        break;
      }
      default:
        header_info_types::header_info_release(st);
        setel_stop("Unknown Argument status " + std::string(1, a.argstatus[i]));
        return;
    }
    // Replaces "NONE" in the stored structure itself, which is what lets the next argument's
    // search see this link.
    strings_of(st)[2 * i + 1] = link;
  }

  // 5. An identical structure that the header already has replaces the new one.
  result = key;
  const std::span<m_str::str> mine = strings_of(st);
  for (std::int32_t s = 1; s <= kx_list_str::list_str_size(h->sestructs); ++s) {
    const m_str::str other_key = kx_list_str::list_str_get(h->sestructs, s);
    // The new structure is in the list too and would otherwise match itself and be deleted.
    if (m_str::equals(other_key, key)) continue;
    header_info other = lookup(h, other_key);
    har_classic_support::on_exit drop_other([&] { header_info_types::header_info_release(other); });
    const std::span<m_str::str> theirs = other ? strings_of(other) : std::span<m_str::str>();
    bool same = other && theirs.size() == mine.size();
    // Names and keys are both compared, so the same sets with different descriptions stay
    // separate. When REG and COM are given again in full, the searches above return their earlier
    // keys, all four strings agree and the new structure is dropped.
    for (std::size_t k = 0; same && k < mine.size(); ++k) same = m_str::equals(theirs[k], mine[k]);
    header_info_types::header_info_release(other);
    if (!same) continue;
    // The key has to leave both the dictionary and the list. If it stayed in the list, later
    // searches would look up a structure that is gone and stop with an internal error.
    m_dict_str_header_info::dict_str_header_info_del(h->hinfo_dict, key);
    // Runs backwards because the new key was appended last, so it is normally found at the first
    // step. Stopping right after the deletion also keeps the positions valid.
    for (std::int32_t d = kx_list_str::list_str_size(h->sestructs); d >= 1; --d) {
      if (m_str::equals(kx_list_str::list_str_get(h->sestructs, d), key)) {
        kx_list_str::list_str_delete(h->sestructs, d);
        break;
      }
    }
    result = other_key;
    break;
  }
  header_info_types::header_info_release(st);
}

void set_header_setel_info_via_hname(std::int32_t unitnr, std::string_view header, const setel_args& args,
                                     m_str::str& key) {
  header_index h;
  har_classic_support::on_exit drop_h([&] { header_index_types::header_index_release(h); });
  har_files::get_header_index(unitnr, header, h, false);
  set_header_setel_info_via_hindex(h, args, key);
  header_index_types::header_index_release(h);
}

void set_header_setel_info_via_hindex(header_index& hindex, std::span<const rt::ftext<12>> setnames,
                                      std::span<const char> argstatus, std::span<const char> elements,
                                      std::int32_t elen, std::span<const std::int32_t> eladdress,
                                      std::span<const std::int32_t> argsizes, std::span<const std::int32_t> elnumbers,
                                      m_str::str& key) {
  std::vector<std::string_view> names;
  for (const auto& s : setnames) names.push_back(s.view());
  // The lists are widened into local vectors. `setel_args` only refers to them, so they have to
  // live until the call below returns.
  std::vector<std::int64_t> elad(eladdress.begin(), eladdress.end());
  std::vector<std::int64_t> sizes(argsizes.begin(), argsizes.end());
  std::vector<std::int64_t> elno(elnumbers.begin(), elnumbers.end());
  setel_args a{.setnames = names,
               .argstatus = argstatus,
               .stel = std::string_view(elements.data(), elements.size()),
               .ellen = elen,
               .elad = elad,
               .argsize = sizes,
               .elno = elno};
  set_header_setel_info_via_hindex(hindex, a, key);
}

// ---- Friends and read destinations ---------------------------------------------------

void add_header_friend(std::int32_t unitnr, std::string_view header, std::string_view parent,
                       std::string_view friend_key) {
  header_index h;
  har_classic_support::on_exit drop_h([&] { header_index_types::header_index_release(h); });
  har_files::get_header_index(unitnr, header, h, false);
  const m_str::str p(parent), f(friend_key);
  // Copied out first because both error messages use the name after the header has been released.
  const std::string name = h->header_name.chars();
  // Both ends must already be in the header, so a link is added after the sub-headers it joins and
  // cannot point to a missing key.
  if (!m_dict_str_header_info::dict_str_header_info_haskey(h->hinfo_dict, p)) {
    header_index_types::header_index_release(h);
    termination::error_stop("add_header_friend", "Parent " + std::string(parent) + " not in header " + name,
                            termination::kInternalError);
    return;
  }
  if (!m_dict_str_header_info::dict_str_header_info_haskey(h->hinfo_dict, f)) {
    header_index_types::header_index_release(h);
    termination::error_stop("add_header_friend", "Friend " + std::string(friend_key) + " not in header " + name,
                            termination::kInternalError);
    return;
  }
  header_info hi = lookup(h, p);
  har_classic_support::on_exit drop_hi([&] { header_info_types::header_info_release(hi); });
  // The link goes one way, from parent to friend, and the list is not searched first for a key it
  // may already hold.
  kx_list_str::list_str_append(hi->friends_list, f);
  header_info_types::header_info_release(hi);
  header_index_types::header_index_release(h);
}

void register_header_data_obj(std::int32_t unitnr, std::string_view header, std::optional<std::string_view> subheader,
                              const data_arrays& arrays, const indexing_types::indexer& index,
                              std::optional<std::span<const std::int32_t>> dims) {
  header_index h;
  har_classic_support::on_exit drop_h([&] { header_index_types::header_index_release(h); });
  har_files::get_header_index(unitnr, header, h, false);
  header_info hi;
  har_classic_support::on_exit drop_hi([&] { header_info_types::header_info_release(hi); });
  har_files::get_subheader_info(unitnr, header, rt::trim(subheader.value_or("DATA")), hi);
  // Passing false marks the array as a place to read into: its present contents are not yet the
  // header's values. The writers pass true.
  attach_borrowed(hi, false, arrays, index, dims);
  header_info_types::header_info_release(hi);
  header_index_types::header_index_release(h);
}

// ---- Sub-headers from file --------------------------------------------------------------

void replicate_header_from_file(std::int32_t unitnr, header_index& hindex, const m_str::str& key, std::int64_t pos) {
  kx_callinfo::scope ci("replicate_header_from_file");
  std::vector<std::byte> content;
  // The unit must stand at the sub-header record. This record and the friends record are read one
  // after the other, and the data block follows them.
  har_records::read_record(unitnr, content, 8, "replicate_header_from_file", 1);
  const har_records::record_view sub{content};
  // The fixed part ends at byte 28: type at 8, transfer at 9, storage at 10, role at 14 and the
  // number of dimension values at 24. The values follow, 4 bytes each.
  if (!sub.fits(0, 28)) return create_header_methods_damaged("sub-header record too short");
  const char data_type = sub.text(8, 1)[0];
  const char transfer = sub.text(9, 1)[0];
  const std::string storage(sub.text(10, 4));  // copies: the buffer is read into again below
  const std::string role(sub.text(14, 10));
  const std::int32_t k = sub.i32(24);
  // The sign is tested first, since a negative count would turn into a huge one when cast. The
  // length must then match exactly: k = 2 requires 36 bytes.
  if (k < 0 || !sub.fits(28, 4 * static_cast<std::size_t>(k)) || content.size() != 28 + 4 * static_cast<std::size_t>(k))
    return create_header_methods_damaged("dimension count does not fit the sub-header record");
  std::vector<std::int32_t> values(static_cast<std::size_t>(k));
  for (std::int32_t j = 0; j < k; ++j) values[static_cast<std::size_t>(j)] = sub.i32(28 + 4 * static_cast<std::size_t>(j));
  for (auto v : values)
    if (v < 0) return create_header_methods_damaged("negative dimension");
  // Stored in full, every value takes room in the file (a string at least
  // its 4-byte length): a sub-header that says more is damaged, and must not
  // size the arrays of its readers.
  if (storage == "FULL") {
    // Type v stores no values, so its width of 0 switches the check off.
    const std::int64_t width = data_type == 'd' || data_type == 'q' ? 8 : data_type == 'v' ? 0 : 4;
    std::int64_t n = 1;
    const std::int64_t room = width > 0 ? file_size(unitnr) / width : 0;
    // For strings the first value is the string length and not a dimension, so counting starts at
    // the second.
    for (std::size_t j = data_type == 'c' ? 1 : 0; j < values.size() && width > 0; ++j) {
      const std::int64_t v = values[j];
      // Dividing instead of multiplying keeps the product from overflowing. For a 4000-byte file
      // and 4-byte values room is 1000: at 50 x 30, n = 50 exceeds 1000 / 30 = 33 and is refused.
      // A dimension of 0 is skipped here and makes n 0.
      if (v != 0 && n > room / v)
        return create_header_methods_damaged("sub-header dimensions larger than the file can hold");
      n *= v;
    }
  }

  har_records::read_record(unitnr, content, 8, "replicate_header_from_file", 2);
  const har_records::record_view fr{content};
  if (!fr.fits(0, 12)) return create_header_methods_damaged("friends record too short");
  const std::int32_t f = fr.i32(8);
  // The friends record is a count at byte 8 followed by keys of 4 characters, so 3 friends make
  // exactly 24 bytes.
  if (f < 0 || content.size() != 12 + 4 * static_cast<std::size_t>(f))
    return create_header_methods_damaged("friend count does not fit the friends record");

  header_info hi;
  har_classic_support::on_exit drop_hi([&] { header_info_types::header_info_release(hi); });
  header_info_types::header_info_init(hi);
  hi->issparse = storage == "SPSE";
  std::span<const std::int32_t> dims(values);
  // Splits the string length from the real dimensions: the values 12 and 5 become a length of 12
  // and one dimension of 5.
  if (data_type == 'c') {
    if (values.empty()) {
      header_info_types::header_info_release(hi);
      return create_header_methods_damaged("character sub-header without a string length");
    }
    hi->onfile_clen = values.front();
    dims = dims.subspan(1);
  }
  header_info_types::set_header_info(hi, std::string_view(&data_type, 1), rt::trim(role),
                                     std::string_view(&transfer, 1), dims);
  hi->onfile_storage = storage;
  hi->pos = pos;
  hi->onfile_dtype = "03";
  for (std::int32_t j = 0; j < f; ++j)
    kx_list_str::list_str_append(hi->friends_list, m_str::str(fr.text(12 + 4 * static_cast<std::size_t>(j), 4)));
  rt::unit_info info;
  (void)rt::inquire_unit(unitnr, info);
  // Both records have been read, so the unit now stands where the data begins. Another read before
  // this point would leave the wrong position for `store_data_from_file`.
  hi->data_pos = info.position;
  // Entered last, so a record that fails one of the checks above leaves no half-filled sub-header
  // in the index.
  m_dict_str_header_info::dict_str_header_info_set(hindex->hinfo_dict, key, hi);
  header_info_types::header_info_release(hi);
}

void store_data_from_file(std::int32_t unitnr, header_index& hindex, const m_str::str& key) {
  kx_callinfo::scope ci("store_data_from_file");
  header_info hi = lookup(hindex, key);
  har_classic_support::on_exit drop_hi([&] { header_info_types::header_info_release(hi); });
  if (!hi) {
    create_header_methods_damaged("Subheader does not exist", "store_data_from_file");
    return;
  }
  // The number of values, checked before it sizes anything: with full
  // storage every value takes at least one byte of the file; past the
  // 4-byte range a count is refused in any case.
  std::int64_t n = 1;
  // Without recorded dimensions the list stays empty and n stays 1, a single value.
  std::vector<std::int32_t> dims;
  if (hi->onfile_dim) dims = *hi->onfile_dim;
  // Sparse storage can describe more values than the file holds, so the file size is no limit
  // there and only the 4-byte range applies.
  const std::int64_t limit = hi->issparse ? std::numeric_limits<std::int32_t>::max()
                                          : std::min<std::int64_t>(file_size(unitnr),
                                                                   std::numeric_limits<std::int32_t>::max());
  for (auto d : dims) {
    // The division keeps n * d within the limit without overflow. A dimension of 0 passes and
    // makes the count 0.
    if (d < 0 || (d > 0 && n > limit / d)) {
      header_info_types::header_info_release(hi);
      return create_header_methods_damaged("sub-header dimensions larger than the file can hold",
                                           "store_data_from_file");
    }
    n *= d;
  }
  const std::size_t count = static_cast<std::size_t>(n);
  data_container_types::data_args args;
  args.should_release = true;
  args.data_dim = dims;
  bool any = true;
  // Reserves storage of the type named in the file. Character data becomes string objects, the
  // form that `strings_of` and `header_strings` work with.
  switch (hi->data_type) {
    case 'r': args.owned_rdat = std::vector<float>(count); break;
    case 'd': args.owned_ddat = std::vector<double>(count); break;
    case 'i': args.owned_idat = std::vector<std::int32_t>(count); break;
    case 'q': args.owned_qdat = std::vector<std::int64_t>(count); break;
    case 'l': args.owned_ldat = std::vector<std::int32_t>(count); break;
    case 'c': args.owned_strdat = std::vector<m_str::str>(count, m_str::str(std::string_view{})); break;
    // Other types, such as v, have no values to hold, so no array is attached for them.
    default: any = false;
  }
  // False, because the storage is still empty: the readers below have yet to fill it.
  if (any) header_info_types::set_header_data(hi, false, args);
  // Other records may have been read since the sub-header was indexed, so the unit is moved back
  // to the data block if its position is known.
  if (hi->data_pos > 0) har_records::position_at(unitnr, hi->data_pos);
  // The two versions lay out their data differently, so the header's version picks the reader. For
  // another version nothing is read.
  if (hindex->headerversion == 1) {
    std::int64_t max_rec_len = hindex->max_rec_len;
    har_data_read::read_data_v1(unitnr, hi, max_rec_len);
  } else if (hindex->headerversion == 3) {
    har_data_read::read_data_v3(unitnr, hi);
  }
  // The header's own name is itself stored as a sub-header, so it becomes known only once "HNAM"
  // is loaded. Messages such as those in `add_header_friend` use it.
  if (m_str::equals_str_char(key, "HNAM")) hindex->header_name = header_first_string(hi);
  header_info_types::header_info_release(hi);
}

}  // namespace create_header_methods
