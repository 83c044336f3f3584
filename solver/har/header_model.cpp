/*
 * Manages the records behind two handle types: one describes a header's data, the other is an
 * index that keeps such records in a dictionary under their names. Data enters through
 * set_header_data, which compares its dimensions with those from the file and marks the choice
 * between sparse and full storage as pending; decide_storage settles it when the answer is needed.
 * On-file dimensions have to be given before the data, because reconcile_dims otherwise takes over
 * the data's own. Copies are built on new records, with lists and dictionaries filled entry by
 * entry.
 */
#include "solver/har/header_model.h"

#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/har/har_records.h"

namespace header_info_types {

namespace {

// Handed to har_handles::release as the clean-up step. The list and the data container have to go
// first, since they are reached through the record.
void destroy(header_info_record* p) {
  kx_list_str::list_str_destroy(p->friends_list);
  data_container_types::data_container_destroy(p->in_data);
  delete p;
}

}  // namespace

// Lets go of whatever the handle held before, so a handle in use can be passed in again to get an
// empty record.
void header_info_init(header_info& hinfo) {
  header_info_release(hinfo);
  auto* p = new header_info_record;
  p->friends_list = kx_list_str::create_list_str(4, "FriendsList");
  hinfo.ptr = p;
}

// Despite the names, the first handle is the one that changes: it comes to refer to the record of
// the second, as get_header_friend_by_role uses it.
void header_info_retain(header_info& hinfo_source, const header_info& hinfo_target) {
  har_handles::retain(hinfo_source, hinfo_target, [](header_info& h) { header_info_release(h); });
}

void header_info_release(header_info& hinfo) { har_handles::release(hinfo, destroy); }

// The transfer type, on-file dimensions and on-file string length are not carried over; they stay
// as a new record has them.
void header_info_copy(const header_info& hinfoin, header_info& hinfoout) {
  header_info_init(hinfoout);
  const header_info_record& in = *hinfoin;
  header_info_record& out = *hinfoout;
  out.data_type = in.data_type;
  // Has to run before issparse is read, since that flag is not settled while storage_pending is
  // set. It updates the input's record even though the handle is const.
  decide_storage(hinfoin);
  out.issparse = in.issparse;
  out.onfile_storage = in.onfile_storage;
  out.onfile_dtype = in.onfile_dtype;
  out.role = m_str::str_from_str(in.role);
  for (std::int32_t i = 1; i <= kx_list_str::list_str_size(in.friends_list); ++i)
    kx_list_str::list_str_append(out.friends_list, kx_list_str::list_str_get(in.friends_list, i));
  data_container_types::copy_data_if_possible(in.in_data, out.in_data);
}

// Needs a handle that already has a record; unlike set_header_info, it does not create one.
void set_header_data(header_info& hinfo, bool has_data, data_container_types::data_args& args) {
  header_info_record& h = *hinfo;
  data_container_types::set_data(h.in_data, args);
  const std::vector<std::int32_t> none;
  // Data without dimensions counts as an empty list, whose product is 1, so it matches on-file
  // dimensions such as 1 x 1.
  reconcile_dims(hinfo, h.in_data.data_dim ? *h.in_data.data_dim : none);
  // With no data to count, storage_pending is left as it was and the sparse choice is not
  // reopened.
  if (!has_data) return;
  h.storage_pending = true;
  // Strings are counted at once: the count gives their length on file too.
  if (h.in_data.thisdata == 'c' || h.in_data.thisdata == 's') decide_storage(hinfo);
}

// Does nothing for a null handle or a choice already made, so it can be called before any use of
// issparse and counts the data only once per set_header_data. The const applies to the handle, not
// to the record it points to.
void decide_storage(const header_info& hinfo) {
  if (!hinfo || !hinfo->storage_pending) return;
  header_info_record& h = *hinfo;
  data_container_types::compute_data_sparsity(h.in_data);
  // The comparison is strict: a sparsity equal to the configured fraction still means full
  // storage.
  h.issparse = kxbas1_variables::state.writesparseha &&
               h.in_data.sparsity > kxbas1_variables::state.sparsehamaxfraction;
  h.storage_pending = false;
}

// Arguments left out keep the present values, while an empty data_type or transfer sets a blank.
void set_header_info(header_info& hinfo, std::optional<std::string_view> data_type, std::optional<std::string_view> role,
                     std::optional<std::string_view> transfer, std::optional<std::span<const std::int32_t>> onfile_dim,
                     std::optional<std::int32_t> onfile_clen) {
  if (!hinfo) header_info_init(hinfo);
  header_info_record& h = *hinfo;
  if (data_type) h.data_type = data_type->empty() ? ' ' : data_type->front();
  if (transfer) h.transfer_type = transfer->empty() ? ' ' : transfer->front();
  if (role) {
    // Trailing blanks are removed, so a role from a fixed-width field is stored without its
    // padding; an all-blank role becomes empty.
    std::string_view r = *role;
    while (!r.empty() && r.back() == ' ') r.remove_suffix(1);
    h.role = m_str::str(r);
  }
  if (onfile_clen) h.onfile_clen = *onfile_clen;
  if (onfile_dim) {
    // On-file dimensions can be set only once. reconcile_dims fills them too, so giving them after
    // set_header_data also ends here, with the other arguments already stored.
    if (h.onfile_dim) {
      termination::error_stop("set_header_info", "E-On-file dimensions are already set", termination::kInternalError);
      return;
    }
    h.onfile_dim.emplace(onfile_dim->begin(), onfile_dim->end());
  }
}

// Compares shapes while ignoring extents of 1: 3, 1, 4 on file matches 3, 4, but 2, 6 does not,
// although both products are 12. The order of the remaining extents counts.
bool dims_match(std::span<const std::int32_t> onfile, std::span<const std::int32_t> data) {
  // Products in 4-byte arithmetic, as the file holds them; wrapping is
  // computed without undefined behaviour.
  auto product = [](std::span<const std::int32_t> d) {
    // Unsigned arithmetic wraps by definition: 65536 times 65536 gives 0.
    std::uint32_t p = 1;
    for (auto x : d) p *= static_cast<std::uint32_t>(x);
    return p;
  };
  if (product(onfile) != product(data)) return false;
  std::size_t j = 0;
  for (auto a : onfile) {
    if (a == 1) continue;
    while (j < data.size() && data[j] == 1) ++j;
    // Data extents can run out first even with equal products: on file 0, 5 against data 0, both
    // products are 0. This counts as a match.
    if (j == data.size()) return true;
    if (data[j] != a) return false;
    ++j;
  }
  return true;
}

void reconcile_dims(header_info& hinfo, std::span<const std::int32_t> data_dim) {
  header_info_record& h = *hinfo;
  // The first data sets the on-file dimensions if the file gave none; later data is then measured
  // against them.
  if (!h.onfile_dim) {
    h.onfile_dim.emplace(data_dim.begin(), data_dim.end());
    return;
  }
  if (dims_match(*h.onfile_dim, data_dim)) return;
  auto joined = [](std::span<const std::int32_t> d) {
    std::string s;
    for (std::size_t i = 0; i < d.size(); ++i) s += (i ? " x " : "") + std::to_string(d[i]);
    return s;
  };
  kx_output::kx_to_out_1('t', 0, "   Mismatch between Header dimensions on file and coefficient dimensions.");
  kx_output::kx_to_out_1('t', 0, std::string_view("   Dimensions on file       : " + joined(*h.onfile_dim)));
  kx_output::kx_to_out_1('t', 0, std::string_view("   Dimensions of coefficient: " + joined(data_dim) + "\\\\n"));
  har_records::damaged("set_header_data", "Mismatch between on file dimensions and coefficient dimensions");
}

// Applies the same rule as decide_storage to counts the caller already has: 25 non-zeros out of
// 100 give a sparsity of 0.75. An n of 0 counts as sparsity 0, which avoids a division by zero.
bool should_store_sparse(std::int64_t nnon_zero, std::int64_t n) {
  const float sparsity =
      n == 0 ? 0.0f : 1.0f - static_cast<float>(nnon_zero) / static_cast<float>(n);
  return kxbas1_variables::state.writesparseha && sparsity > kxbas1_variables::state.sparsehamaxfraction;
}

}  // namespace header_info_types

namespace header_index_types {

namespace {

void destroy(header_index_record* p) {
  m_dict_str_header_info::dict_str_header_info_release(p->hinfo_dict);
  kx_list_str::list_str_destroy(p->sestructs);
  delete p;
}

}  // namespace

void header_index_init(header_index& hindex) {
  header_index_release(hindex);
  auto* p = new header_index_record;
  m_dict_str_header_info::dict_str_header_info_init(p->hinfo_dict, 14, "HinfoDict", false);
  p->sestructs = kx_list_str::create_list_str(1, "FriendsList");
  hindex.ptr = p;
}

void header_index_retain(header_index& hindex_source, const header_index& hindex_target) {
  har_handles::retain(hindex_source, hindex_target, [](header_index& h) { header_index_release(h); });
}

void header_index_release(header_index& hindex) { har_handles::release(hindex, destroy); }

// Keys are kept as they are, so names in the copied friends lists find their counterparts in the
// new index.
void header_index_copy(const header_index& hindexin, header_index& hindexout) {
  header_index_init(hindexout);
  const header_index_record& in = *hindexin;
  header_index_record& out = *hindexout;
  out.headerversion = in.headerversion;
  out.header_name = m_str::str_from_str(in.header_name);
  out.nsubhead = in.nsubhead;
  for (std::int32_t i = 1; i <= kx_list_str::list_str_size(in.sestructs); ++i)
    kx_list_str::list_str_append(out.sestructs, kx_list_str::list_str_get(in.sestructs, i));
  std::vector<m_str::str> keys;
  m_dict_str_header_info::dict_str_header_info_keys(in.hinfo_dict, keys);
  header_info_types::header_info src, copy;
  for (const auto& k : keys) {
    m_dict_str_header_info::dict_str_header_info_get(in.hinfo_dict, k, src);
    // Starts by giving copy a new record, so the entry stored in the previous pass is not
    // overwritten.
    header_info_types::header_info_copy(src, copy);
    m_dict_str_header_info::dict_str_header_info_set(out.hinfo_dict, k, copy);
  }
  // Both work handles serve all passes and still hold the last record, so they are released by
  // hand.
  header_info_types::header_info_release(src);
  header_info_types::header_info_release(copy);
}

// The counter is raised before the name is made, so nsubhead is the number of the newest
// subheader; 7 becomes 0007. Whatever hinfo held before is released, and the caller gets the new
// record and its name back.
void add_generic_subheader(header_index& hindex, header_info_types::header_info& hinfo, m_str::str& subhead) {
  header_info_types::header_info_init(hinfo);
  ++hindex->nsubhead;
  subhead = m_str::str_from_int(hindex->nsubhead, "I4.4");
  m_dict_str_header_info::dict_str_header_info_set(hindex->hinfo_dict, subhead, hinfo);
}

// Takes the first friend in list order whose role fits, so later ones with the same role are not
// seen.
void get_header_friend_by_role(const header_index& hindex, const kx_list_str::list_str& friends_list,
                               std::string_view role, header_info_types::header_info& friend_,
                               m_str::str& shead_name) {
  // Cleared before the search, so that a search without a match does not hand back the result of
  // an earlier call.
  header_info_types::header_info_release(friend_);
  shead_name = m_str::str(std::string_view{});
  header_info_types::header_info look;
  for (std::int32_t i = 1; i <= kx_list_str::list_str_size(friends_list); ++i) {
    m_str::str key = kx_list_str::list_str_get(friends_list, i);
    m_dict_str_header_info::dict_str_header_info_get(hindex->hinfo_dict, key, look);
    // A listed name without a record in the index is passed over rather than treated as an error.
    if (!look) continue;
    if (m_str::equals_str_char(look->role, role)) {
      // The result needs its own hold on the record, because look is released below.
      header_info_types::header_info_retain(friend_, look);
      shead_name = key;
      break;
    }
  }
  header_info_types::header_info_release(look);
}

}  // namespace header_index_types
