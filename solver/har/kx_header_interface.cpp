/*
 * Turns the linked sub-headers of one header into flat values for the classic calls. The main path
 * runs from a header's index through its data sub-header and that sub-header's friends into a
 * har_meta_type, and from there into the basic record and the set-and-element record.
 * get_header_info answers a few questions directly from the index without building that struct.
 * The remaining functions change, load or copy the index entries themselves. Index and sub-header
 * handles are released explicitly on the normal path, with a scope guard for the paths that leave
 * earlier.
 */
#include "solver/har/kx_header_interface.h"

#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/termination.h"
#include "solver/har/classic_support.h"
#include "solver/har/create_header_methods.h"
#include "solver/har/har_files.h"
#include "solver/har/header_model.h"
#include "solver/har/har_records.h"

namespace kx_header_interface {

namespace {

using header_index_types::header_index;
using header_info_types::header_info;

// Bounds both the set arguments and the dimensions. meta_to_basic also writes exactly this many
// entries of sizearrayi8, so the value has to fit that array.
constexpr std::size_t kMaxArgs = 15;

// The sub-header under `key`, or an empty handle.
header_info kx_header_interface_lookup(const header_index& h, const m_str::str& key) {
  header_info hi;
  m_dict_str_header_info::dict_str_header_info_get(h->hinfo_dict, key, hi);
  return hi;
}

// The set-and-element sub-headers come from the file (or were built from
// it), so a structure that cannot be described is a fault of the file.
void se_stop(std::string_view message) { har_records::damaged("compile_SE_info", message); }

// Reads the structure as pairs of strings: entry 2i is the set name of argument i, entry 2i + 1
// the key of the sub-header that describes it. The caller must have filled meta.dims and created
// meta.stel before, because the checks read the one and the names are appended to the other.
void compile_se_info(const header_index& h, const header_info& structure, har_meta_type& meta) {
  // An engaged setnames doubles as the mark that a structure was already handled, which works
  // because the caller clears meta before it walks the friends.
  if (meta.setnames) se_stop("A header's data has more than one set-and-element structure");
  const std::vector<m_str::str> pairs = create_header_methods::header_strings(structure);
  const std::size_t n = pairs.size() / 2;
  if (n > kMaxArgs) se_stop("Set information has more than 15 arguments");
  const std::size_t ndims = meta.dims ? meta.dims->size() : 0;
  // All four vectors get their full length here, so the loop can write any argument by index and a
  // repeated set can read the entries of an earlier one.
  meta.setnames.emplace(n);
  meta.argstatus.emplace(n, ' ');
  meta.argpos.emplace(n, 0);
  meta.startinstel.emplace(n, 0);
  meta.maxsetlen = 0;
  meta.maxellen = 0;
  auto& setnames = *meta.setnames;
  auto& status = *meta.argstatus;
  auto& argpos = *meta.argpos;
  auto& start = *meta.startinstel;
  // Names and maxellen have to grow together: translate_header_info uses maxellen as the width of
  // each name slot, and a name added without updating it could be cut.
  auto append_name = [&](const m_str::str& name) {
    kx_list_str::list_str_append(meta.stel, name);
    meta.maxellen = std::max(meta.maxellen, m_str::ilen(name));
  };
  for (std::size_t i = 0; i < n; ++i) {
    setnames[i] = m_str::str_from_str(pairs[2 * i]);
    meta.maxsetlen = std::max(meta.maxsetlen, m_str::ilen(setnames[i]));
    // The search stops at k == i when the set name is new. A repeated name takes over the earlier
    // argument's results, so its elements are stored once: for COM, REG, IND, COM the fourth
    // argument stops at k = 0 and gets COM's status and start.
    std::size_t k = 0;
    while (k < i && !m_str::equals(setnames[k], setnames[i])) ++k;
    if (k < i) {
      status[i] = status[k];
      argpos[i] = argpos[k];
      start[i] = start[k];
      continue;
    }
    // Every argument's checks compare with its dimension on file; set
    // information for more arguments than the header has dimensions has
    // nothing to compare with and is refused.
    if (i >= ndims) se_stop("Set information has more arguments than the header has dimensions");
    const std::int64_t dim = (*meta.dims)[i];
    header_info link = kx_header_interface_lookup(h, pairs[2 * i + 1]);
    har_classic_support::on_exit drop_link([&] { header_info_types::header_info_release(link); });
    if (!link) se_stop("Set information names a sub-header that does not exist");
    if (m_str::equals_str_char(link->role, "ElementSet")) {
      argpos[i] = 0;
      // The start is 1-based and must be taken before the names are appended. With "food" and
      // "mfg" already in the list, the next argument starts at 3.
      start[i] = kx_list_str::list_str_size(meta.stel) + 1;
      status[i] = 'k';
      const std::vector<m_str::str> names = create_header_methods::header_strings(link);
      if (static_cast<std::int64_t>(names.size()) != dim) se_stop("Dim does not match set size");
      for (const auto& nm : names) append_name(nm);
    } else if (m_str::equals_str_char(link->role, "IntegerSet")) {
      // An integer set has no element names. Start 0 lies outside the 1-based positions and so
      // cannot be mistaken for a place in stel.
      argpos[i] = 0;
      status[i] = 'u';
      start[i] = 0;
    } else if (m_str::equals_str_char(link->role, "ElementInd")) {
      // A single element of a set: it adds one name to stel, and its position within the set comes
      // from a separate address sub-header.
      start[i] = kx_list_str::list_str_size(meta.stel) + 1;
      status[i] = 'e';
      if (dim != 1) se_stop("Element Index with dim /= 1");
      const std::vector<m_str::str> names = create_header_methods::header_strings(link);
      // An empty name is appended when the sub-header holds no strings, so that start still points
      // at an entry belonging to this argument.
      append_name(names.empty() ? m_str::str(std::string_view{}) : names.front());
      header_info addr;
      har_classic_support::on_exit drop_addr([&] { header_info_types::header_info_release(addr); });
      m_str::str addr_key;
      // The address hangs on the element's own friends list, not on that of the data sub-header,
      // and is found by its role. Its first integer becomes argpos, for example 7 for the seventh
      // element.
      header_index_types::get_header_friend_by_role(h, link->friends_list, "ElAddress", addr, addr_key);
      if (!addr) se_stop("Element without address");
      argpos[i] = create_header_methods::header_first_int(addr);
      header_info_types::header_info_release(addr);
    } else {
      se_stop("Set information names a sub-header that describes no set or element");
    }
    header_info_types::header_info_release(link);
  }
}

}  // namespace

// Checks that the sub-header exists, copies its plain fields, then walks its friends for names and
// set information. A missing sub-header is reported before meta is touched, while a fault found
// among the friends leaves meta partly filled.
void compile_har_meta_data(std::int32_t unitnr, std::string_view header, std::string_view subheader,
                           har_meta_type& meta) {
  kx_callinfo::scope ci("compile_har_meta_data");
  header_index h;
  har_classic_support::on_exit drop_h([&] { header_index_types::header_index_release(h); });
  har_files::get_header_index(unitnr, header, h, false);
  // Keys are compared without padding, so a blank-padded sub-header name from a caller still
  // matches.
  const m_str::str key(rt::trim(subheader));
  if (!m_dict_str_header_info::dict_str_header_info_haskey(h->hinfo_dict, key)) {
    header_index_types::header_index_release(h);
    har_records::damaged_in(unitnr, header, "compile_meta", "Subheader does not exist");
    return;
  }
  header_info hi = kx_header_interface_lookup(h, key);
  har_classic_support::on_exit drop_hi([&] { header_info_types::header_info_release(hi); });
  // Lets a caller reuse one meta for several headers. Without it, set names left from an earlier
  // call would be taken for a second structure in this header.
  destroy_meta(meta);
  meta.headerversion = h->headerversion;
  meta.headername = m_str::str(header);
  meta.data_type = hi->data_type;
  meta.dtype = hi->onfile_dtype;
  meta.storage = hi->onfile_storage;
  meta.max_str_len_data = hi->onfile_clen;
  // dims is engaged even when the sub-header has no dimensions on file; the result is then an
  // empty vector rather than an absent one.
  meta.dims.emplace();
  if (hi->onfile_dim) meta.dims->assign(hi->onfile_dim->begin(), hi->onfile_dim->end());
  meta.longname = m_str::str(std::string_view{});
  meta.symname = m_str::str(std::string_view{});
  meta.maxsetlen = 0;
  meta.maxellen = 0;
  meta.stel = kx_list_str::create_list_str(70, "Stel");
  // The friends list is 1-based. Long and symbolic names are overwritten as they are met, so the
  // last friend with a given role wins, and friends with other roles are passed over.
  for (std::int32_t f = 1; f <= kx_list_str::list_str_size(hi->friends_list); ++f) {
    header_info fr = kx_header_interface_lookup(h, kx_list_str::list_str_get(hi->friends_list, f));
    har_classic_support::on_exit drop_fr([&] { header_info_types::header_info_release(fr); });
    // A link to no sub-header: the key on file was damaged, and what it
    // linked (the long name, the sets) would be lost without a word.
    if (!fr) return har_records::damaged_in(unitnr, header, "compile_meta", "Friend sub-header does not exist");
    if (m_str::equals_str_char(fr->role, "LongName")) {
      meta.longname = create_header_methods::header_first_string(fr);
    } else if (m_str::equals_str_char(fr->role, "SymName")) {
      meta.symname = create_header_methods::header_first_string(fr);
    } else if (m_str::equals_str_char(fr->role, "SetElStruc")) {
      compile_se_info(h, fr, meta);
    }
    header_info_types::header_info_release(fr);
  }
  header_info_types::header_info_release(hi);
  header_index_types::header_index_release(h);
}

// Needs a meta filled by compile_har_meta_data, and only reads it. Absent dimensions count as an
// empty list.
void meta_to_basic(const har_meta_type& meta, kxbas1_variables::tphabasicinfo& b) {
  const std::vector<std::int64_t> none;
  const std::vector<std::int64_t>& dims = meta.dims ? *meta.dims : none;
  // Must come before the copy into sizearrayi8, where a sixteenth dimension would have no entry.
  if (dims.size() > kMaxArgs) {
    termination::error_stop("meta_to_basic",
                            "E-Header " + meta.headername.chars() + " has more than 15 dimensions",
                            termination::kError);
    return;
  }
  b.header = meta.headername.chars();
  // Version 1 headers carry their two-character code from file. For other versions it is put
  // together from the data type and 'e' or 'l', depending on whether set information is present:
  // type 'r' gives "re" or "rl".
  if (meta.headerversion == 1) {
    b.datatype = meta.dtype.view();
  } else {
    const char kind[2] = {meta.data_type, meta.setnames ? 'e' : 'l'};
    b.datatype = std::string_view(kind, 2);
  }
  b.stmeth = meta.storage.view();
  // The number of set arguments takes precedence over the number of dimensions on file when set
  // information is present.
  b.numdims = meta.setnames ? static_cast<std::int32_t>(meta.setnames->size())
                            : static_cast<std::int32_t>(dims.size());
  // Unused entries are 1, not 0, so that the product over all fifteen is the element count.
  // Dimensions 3 and 4 give 3 * 4 * 1 ... = 12, and a header without dimensions gives 1.
  for (std::size_t i = 1; i <= kMaxArgs; ++i) b.sizearrayi8(i) = 1;
  for (std::size_t i = 0; i < dims.size(); ++i) b.sizearrayi8(i + 1) = dims[i];
  std::int64_t total = 1;
  for (std::size_t i = 1; i <= kMaxArgs; ++i) total *= b.sizearrayi8(i);
  b.totalarraysizei8 = total;
  b.longname = meta.longname.chars();
  b.stringlength = meta.max_str_len_data;
  b.haversioninteger = meta.headerversion;
  b.knownumsetandelt = meta.setnames.has_value();
  b.maxlenseteltname = meta.maxellen;
  // A negative list size is reported as 0 names.
  b.numseteltherei8 = kx_list_str::list_str_size(meta.stel) < 0 ? 0 : kx_list_str::list_str_size(meta.stel);
}

// Compiles into a local meta and copies out what was asked for; a null record pointer skips that
// part.
void translate_header_info(std::int32_t unitnr, std::string_view header, std::optional<std::string_view> subheader,
                           kxbas1_variables::tphabasicinfo* basicinfo,
                           kxbas1_variables::tphasetandeltinfo* setelinfo) {
  kx_callinfo::scope ci("translate_header_info");
  har_meta_type meta;
  compile_har_meta_data(unitnr, header, subheader.value_or("DATA"), meta);
  if (basicinfo) meta_to_basic(meta, *basicinfo);
  if (setelinfo) {
    kxbas1_variables::tphasetandeltinfo& se = *setelinfo;
    rt::ftext<80> errmes;
    // Initialise first: the assignments below replace only some fields, and without set
    // information or a symbolic name the others keep what this call gave them.
    kxbas1_procedures::inithasetandeltinfo(se, errmes);
    if (m_str::ilen(meta.symname) != 0) se.csname = meta.symname.chars();
    se.coeffdimknown = false;
    se.setinfoknown = false;
    if (meta.setnames) {
      const std::size_t n = meta.setnames->size();
      se.coeffdimknown = true;
      se.setinfoknown = true;
      se.coeffdim = static_cast<std::int32_t>(n);
      for (std::size_t i = 0; i < n; ++i) {
        se.setnames(i + 1) = (*meta.setnames)[i].chars();
        se.argstatus(i + 1) = (*meta.argstatus)[i];
        // The names differ between the two sides: argelad takes the 1-based start in stel, argelno
        // the element's position in its set.
        se.argelad(i + 1) = (*meta.startinstel)[i];
        se.argelno(i + 1) = (*meta.argpos)[i];
      }
      const std::int32_t nnames = kx_list_str::list_str_size(meta.stel);
      se.numstringsinstel = nnames;
      se.lenstringsinstel = meta.maxellen;
      // Widened before the multiplication, so the product is formed in 64 bits.
      se.totalsizestel = static_cast<std::int64_t>(nnames) * meta.maxellen;
      se.stel.emplace(static_cast<std::size_t>(se.totalsizestel), ' ');
      const std::size_t w = static_cast<std::size_t>(meta.maxellen);
      // Lays the names out in slots of equal width, name k at offset (k - 1) * w. With w = 4,
      // "food", "mfg" and "usa" become "foodmfg usa ", where "mfg" starts at offset 4.
      for (std::int32_t k = 1; k <= nnames; ++k) {
        const std::string name = kx_list_str::list_str_get(meta.stel, k).chars();
        rt::assign_text(se.stel->data() + static_cast<std::size_t>(k - 1) * w, w, name);
      }
      // Comes last because it is handed the record itself, whose name, sets and elements have to
      // be in place by then.
      kxbas1_procedures::workoutcoeffplusargsasstring(se, se.coeffplusargsasstring, errmes);
    }
  }
  destroy_meta(meta);
}

// Unlike compile_har_meta_data, this passes over a friend key that leads to no sub-header, and it
// never looks at set information.
void get_header_info(std::int32_t unitnr, std::string_view header, std::optional<std::string_view> subheader,
                     const header_info_query& out) {
  kx_callinfo::scope ci("get_header_info");
  header_index h;
  har_classic_support::on_exit drop_h([&] { header_index_types::header_index_release(h); });
  har_files::get_header_index(unitnr, header, h, false);
  header_info hi;
  har_classic_support::on_exit drop_hi([&] { header_info_types::header_info_release(hi); });
  har_files::get_subheader_info(unitnr, header, subheader.value_or("DATA"), hi);
  // The query is const, so a copy of the reference takes the assignment; the text lands in the
  // caller's buffer.
  if (out.dtype) { rt::text_ref t = *out.dtype; t = hi->onfile_dtype.view(); }
  if (out.data_type) *out.data_type = hi->data_type;
  if (out.dims) {
    if (*out.dims) {
      termination::error_stop("get_header_info", "E-Dimension vector already allocated", termination::kInternalError);
    }
    out.dims->emplace();
    if (hi->onfile_dim) (*out.dims)->assign(hi->onfile_dim->begin(), hi->onfile_dim->end());
  }
  if (out.c_len) *out.c_len = hi->onfile_clen;
  if (out.lname) {
    rt::text_ref lname = *out.lname;
    // Blanked before the search, so a header without a long name does not leave the caller's old
    // text in place.
    lname.blank();
    for (std::int32_t f = 1; f <= kx_list_str::list_str_size(hi->friends_list); ++f) {
      header_info fr = kx_header_interface_lookup(h, kx_list_str::list_str_get(hi->friends_list, f));
      har_classic_support::on_exit drop_fr([&] { header_info_types::header_info_release(fr); });
      // There is no break: with several long names the last one is returned, in agreement with
      // compile_har_meta_data.
      if (fr && m_str::equals_str_char(fr->role, "LongName"))
        lname = create_header_methods::header_first_string(fr).chars();
      header_info_types::header_info_release(fr);
    }
  }
  if (out.version) *out.version = h->headerversion;
  header_info_types::header_info_release(hi);
  header_index_types::header_index_release(h);
}

// Drops the vectors, the element list and the two descriptive names. Plain fields such as
// headerversion, dtype and maxellen keep their values, so an absent dims, not those, shows that
// meta is empty.
void destroy_meta(har_meta_type& meta) {
  meta.dims.reset();
  meta.setnames.reset();
  meta.argstatus.reset();
  meta.argpos.reset();
  meta.startinstel.reset();
  kx_list_str::list_str_destroy(meta.stel);
  meta.longname = m_str::str(std::string_view{});
  meta.symname = m_str::str(std::string_view{});
}

// The handle refers to the index entry held for the unit, so the new version stays in force after
// the release.
void convert_to_v3(std::int32_t unitnr, std::string_view header) {
  header_index h;
  har_classic_support::on_exit drop_h([&] { header_index_types::header_index_release(h); });
  har_files::get_header_index(unitnr, header, h, false);
  h->headerversion = 3;
  header_index_types::header_index_release(h);
}

void read_unread_data(std::int32_t unitnr, std::string_view header) {
  header_index h;
  har_classic_support::on_exit drop_h([&] { header_index_types::header_index_release(h); });
  har_files::get_header_index(unitnr, header, h, false);
  // The keys are gathered before any data is loaded, so the loop does not walk the dictionary
  // while store_data_from_file works on the same index.
  std::vector<m_str::str> keys;
  m_dict_str_header_info::dict_str_header_info_keys(h->hinfo_dict, keys);
  for (const auto& k : keys) {
    header_info hi = kx_header_interface_lookup(h, k);
    har_classic_support::on_exit drop_hi([&] { header_info_types::header_info_release(hi); });
    // Data counts as unread while the sub-header has no in-memory dimensions. The answer is kept
    // in a local because the handle is released before the load.
    const bool unread = hi && !hi->in_data.data_dim;
    header_info_types::header_info_release(hi);
    if (unread) create_header_methods::store_data_from_file(unitnr, h, k);
  }
  header_index_types::header_index_release(h);
}

// The check on the output unit comes first, so a refused call neither fetches nor copies anything.
// The copy, not the input's own index, is what gets added to the other unit.
void copy_header_structure(std::string_view header, std::int32_t inunit, std::int32_t outunit) {
  if (har_files::file_has_header(outunit, header)) {
    termination::error_stop("copy_header", "Header already on out file", termination::kInternalError);
    return;
  }
  header_index in, copy;
  har_classic_support::on_exit drop_in([&] { header_index_types::header_index_release(in); });
  har_classic_support::on_exit drop_copy([&] { header_index_types::header_index_release(copy); });
  har_files::get_header_index(inunit, header, in, false);
  header_index_types::header_index_copy(in, copy);
  har_files::add_header_to_har_file(outunit, copy);
  header_index_types::header_index_release(copy);
  header_index_types::header_index_release(in);
}

}  // namespace kx_header_interface
