// Subset information between pairs of sets, and its dictionary.
#include "solver/model/ss_info.h"

#include <algorithm>
#include <string>

#include "solver/base/defect_stop.h"
#include "solver/base/kx_dict_chains.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbsmis.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/fvinc6.h"

// ---- ss_info_types ----------------------------------------------------------

namespace ss_info_types {

// `info` must be null or a real holder on entry, because whatever it points at is released before
// the new object is made.
void ss_info_init(ss_info_type*& info) {
  ss_info_type_release(info);
  info = new ss_info_type;
  info->ref_count = 1;
}

// A null `info_target` is allowed and turns the call into a plain release. `info_source` must
// already be null or a real holder.
void ss_info_type_retain(ss_info_type*& info_source, ss_info_type* info_target) {
  // The new holder counts before the old one goes, so that re-pointing a
  // holder at its own object never frees it.
  if (info_target) ++info_target->ref_count;
  ss_info_type_release(info_source);
  info_source = info_target;
}

// Null is accepted and left null. The caller's pointer is cleared even when other holders keep the
// object alive, so a second release through the same pointer does nothing.
void ss_info_type_release(ss_info_type*& info) {
  if (info && --info->ref_count <= 0) delete info;
  info = nullptr;
}

}  // namespace ss_info_types

// ---- m_dict_str_ss_info_type ------------------------------------------------

namespace m_dict_str_ss_info_type {

using namespace kx_dict_detail;
using ss_info_types::ss_info_type_release;
using ss_info_types::ss_info_type_retain;

// `val` is still null from its member initializer when the body runs, so the retain has no old
// object to give up and only adds the entry as a holder of `v`.
dict_item::dict_item(m_str::str k, ss_info_type* v, std::int64_t h) : key(std::move(k)), hash(h) {
  ss_info_type_retain(val, v);
}

dict_item::~dict_item() { ss_info_type_release(val); }

namespace {

// A supplied hash is used as it stands, so it must equal what joaat_hash_str gives for the key.
// The delete routine takes no hash and works it out afresh.
std::int64_t hash_of(const m_str::str& key, std::optional<std::int64_t> hash) {
  return hash ? *hash : m_str::joaat_hash_str(key);
}

// Reads `hash_entries` without a test, so callers run require_created first. The stored hash is
// compared before the text, which skips most string comparisons in a shared bucket. The returned
// item still belongs to the table, and its object gains no holder.
dict_item* find(const dict_str_ss_info_type& d, const m_str::str& key, std::int64_t h) {
  for (dict_item* p = d.hash_entries->heads[bucket_of(d, h)]; p; p = p->next)
    if (p->hash == h && m_str::equals(p->key, key)) return p;
  return nullptr;
}

// Visits buckets in order and each chain from its head. `p->next` is read after `f` returns, so
// `f` must not remove or re-lay the entries of `d`.
template <class F>
void each_entry(const dict_str_ss_info_type& d, F f) {
  require_created(d);
  for (const dict_item* head : d.hash_entries->heads)
    for (const dict_item* p = head; p; p = p->next) f(*p);
}

}  // namespace

void dict_str_ss_info_type_init(dict_ptr& dict, std::int32_t volume, std::string_view dname) {
  // A table without buckets would leave no bucket for any key.
  if (volume < 1) rt::defect_stop("ERROR: dict needs at least one bucket");
  // The volume test comes before this release, so a rejected volume leaves the caller's old
  // dictionary in place.
  dict_str_ss_info_type_release(dict);
  dict = new dict_str_ss_info_type;
  dict->ref_count = 1;
  dict->hash_entries = std::make_shared<bucket_table>(static_cast<std::size_t>(volume));
  dict->dict_name = m_str::str(dname);
}

std::int32_t dict_str_ss_info_type_size(const dict_str_ss_info_type& dict) {
  return static_cast<std::int32_t>(dict.dict_size);
}

// Answers 0 for a dictionary without a table, where the lookups call require_created instead.
std::int32_t dict_str_ss_info_type_volume(const dict_str_ss_info_type& dict) {
  return dict.hash_entries ? static_cast<std::int32_t>(dict.hash_entries->heads.size()) : 0;
}

bool dict_str_ss_info_type_haskey(const dict_str_ss_info_type& dict, const m_str::str& key,
                                  std::optional<std::int64_t> hash) {
  require_created(dict);
  return find(dict, key, hash_of(key, hash)) != nullptr;
}

void dict_str_ss_info_type_get(const dict_str_ss_info_type& dict, const m_str::str& key, ss_info_type*& val,
                               std::optional<std::int64_t> hash) {
  require_created(dict);
  if (const dict_item* p = find(dict, key, hash_of(key, hash))) {
    // Both branches give up what `val` held before, so one pointer can be reused over many lookups
    // without leaking a holder. It must start as null or as a real holder.
    ss_info_type_retain(val, p->val);
  } else {
    ss_info_type_release(val);
  }
}

void dict_str_ss_info_type_set(dict_str_ss_info_type& dict, const m_str::str& key, ss_info_type* val,
                               std::optional<std::int64_t> hash) {
  require_created(dict);
  const std::int64_t h = hash_of(key, hash);
  if (dict_item* p = find(dict, key, h)) {
    // An existing key keeps its item, its place in the chain and the dictionary's size; only the
    // object it holds is swapped.
    ss_info_type_retain(p->val, val);
    return;
  }
  // Growth comes before linking because the bucket depends on the table's volume: the new item is
  // then placed by the final bucket count.
  grow_before_add(dict);
  link_at_head(dict, new dict_item(m_str::str_from_str(key), val, h));
}

void dict_str_ss_info_type_del(dict_str_ss_info_type& dict, const m_str::str& key) {
  require_created(dict);
  unlink_item(dict, m_str::joaat_hash_str(key), [&](const m_str::str& k) { return m_str::equals(k, key); });
}

void dict_str_ss_info_type_clear(dict_str_ss_info_type& dict) {
  if (!dict.hash_entries) {
    destroy_dict(dict);  // reports the missing table and leaves the dictionary as it is
    return;
  }
  dict.hash_entries->free_chains();
  // The count is kept apart from the chains, so it has to be reset along with them.
  dict.dict_size = 0;
}

void dict_str_ss_info_type_destroy(dict_ptr& dict) {
  if (!dict) return;
  // Noted before destroy_dict runs. Without a table the dictionary is not deleted here and `dict`
  // stays set, which the release routine relies on. The holder count is not consulted, so no other
  // holder may be used after a successful destroy.
  const bool had_table = dict->hash_entries != nullptr;
  destroy_dict(*dict);
  if (!had_table) return;
  delete dict;
  dict = nullptr;
}

void dict_str_ss_info_type_extend(dict_str_ss_info_type& dict_in, const dict_str_ss_info_type& dict_add) {
  require_created(dict_in);
  // The stored hash is passed on, so keys are not hashed again. Objects are shared, not copied:
  // afterwards the entries of both dictionaries hold the same ones.
  each_entry(dict_add, [&](const dict_item& e) { dict_str_ss_info_type_set(dict_in, e.key, e.val, e.hash); });
}

void dict_str_ss_info_type_keys(const dict_str_ss_info_type& dict, std::vector<m_str::str>& keys) {
  keys.clear();
  each_entry(dict, [&](const dict_item& e) { keys.push_back(m_str::str_from_str(e.key)); });
}

void dict_str_ss_info_type_items(const dict_str_ss_info_type& dict, std::vector<str_ss_info_type_key_val>& ki_pairs) {
  // The pairs hold plain pointers with no destructor, so clearing the vector alone would leak
  // their holders. Pairs passed in must therefore carry null or real holders.
  for (auto& kv : ki_pairs) ss_info_type_release(kv.val);
  ki_pairs.clear();
  each_entry(dict, [&](const dict_item& e) {
    str_ss_info_type_key_val kv{m_str::str_from_str(e.key), nullptr};
    ss_info_type_retain(kv.val, e.val);
    ki_pairs.push_back(std::move(kv));
  });
}

void dict_str_ss_info_type_release(dict_ptr& dict) {
  if (!dict) return;
  if (--dict->ref_count <= 0) {
    dict->ref_count = 0;
    // With a table present this frees the dictionary and nulls `dict`, so the delete that follows
    // acts on null and does nothing.
    dict_str_ss_info_type_destroy(dict);
    // A dictionary whose table is already gone is freed all the same.
    delete dict;
    dict = nullptr;
  }
}

void dict_str_ss_info_type_retain(dict_ptr& dict_source, dict_str_ss_info_type* dict_target) {
  // Counting the target first keeps a dictionary alive when a holder is re-pointed at the one it
  // already holds.
  if (dict_target) ++dict_target->ref_count;
  dict_str_ss_info_type_release(dict_source);
  dict_source = dict_target;
}

void change_volume(dict_str_ss_info_type& dict, std::int32_t newsize) {
  relay<dict_str_ss_info_type, bucket_table>(dict, newsize);
}

}  // namespace m_dict_str_ss_info_type

// ---- ss_info ----------------------------------------------------------------

namespace ss_info {

namespace {

using namespace m_dict_str_ss_info_type;
using ss_info_types::ss_info_type;

// The subset test's chain limit, and the stack name it reports.
constexpr std::int32_t kSsInfoMaxChain = 200;
constexpr std::string_view kChainStack = "MMLEV declared locally in NBCDGV";

// Made on demand, so after reset_state the next call starts with an empty dictionary.
dict_str_ss_info_type& subset_dict() {
  if (!state.subset_dict) dict_str_ss_info_type_init(state.subset_dict, 200, "ss_info");
  return *state.subset_dict;
}

[[noreturn]] void ss_info_stop(std::string_view routine, std::string_view message, std::int32_t code) {
  rt::errmes_t errmes;
  model_stops::stop(routine, errmes, message, code);
}

}  // namespace

// The order of the pair matters, and the "TO" keeps pairs apart: (1, 23) gives "1TO23" and (12, 3)
// gives "12TO3", where bare digits would give "123" for both.
m_str::str pair_key(std::int32_t asetnum, std::int32_t bsetnum) {
  return m_str::str_from_int(asetnum) + "TO" + m_str::str_from_int(bsetnum);
}

void a_subset_b(std::int32_t asetnum, std::int32_t bsetnum, std::string_view, std::int32_t nssbefig,
                bool& is_subset) {
  auto& dict = subset_dict();
  ss_info_type* info = nullptr;
  // Only declarations not yet entered are added. With 10 checked and `nssbefig` 13, entries 11 to
  // 13 go in; a later call with 13 skips the loop.
  if (state.nssbefchecked < nssbefig) {
    for (std::int32_t i = state.nssbefchecked + 1; i <= nssbefig; ++i) {
      const m_str::str key = pair_key(nbngcom1::ssltsn(i), nbngcom1::ssbgsn(i));
      dict_str_ss_info_type_get(dict, key, info);
      // The pair may already have an entry, from a repeated declaration or from get_map_from_to.
      // Its object is then kept, with any map it has, and only the flag is set.
      if (!info) {
        ss_info_types::ss_info_init(info);
        dict_str_ss_info_type_set(dict, key, info);
      }
      // Setting the flag after the insertion still reaches the dictionary, because the entry and
      // `info` hold the same object.
      info->is_ss = true;
    }
    state.nssbefchecked = nssbefig;
  }
  dict_str_ss_info_type_get(dict, pair_key(asetnum, bsetnum), info);
  is_subset = info && info->is_ss;
  ss_info_types::ss_info_type_release(info);
}

void compute_subset_map(std::int32_t domain, std::int32_t codomain, std::string_view postsimch,
                        std::int32_t nssbefig, ss_info_type*& info, bool notfoundfatal) {
  constexpr std::string_view routine = "compute_subset_map";
  using namespace nbngcom1;
  // The caller's `info` gets a new object before any test, so it is a holder to release on each
  // way out, including a stop.
  ss_info_types::ss_info_init(info);
  rt::errmes_t errmes;
  bool found = false;
  std::int32_t chain = 0;
  rt::farray<std::int32_t, 1> ssdecn(kSsInfoMaxChain);
  // Yields `found`, the number of declarations in `chain` and their numbers in `ssdecn`, followed
  // below in order from 1 to `chain`. Only the exact text "n" makes the third argument true.
  nbsmis(domain, codomain, postsimch == "n", mmnss, nssbefig, ssltsn, ssbgsn, found, chain, kSsInfoMaxChain,
         kChainStack, 0, ssdecn, errmes);
  info->is_ss = found;
  if (!found) {
    if (sttp(domain) == 'i' && sttp(codomain) == 'i' && stelst(domain) == 'i' && stelst(codomain) == 'i') {
      if (stistm(domain) != stistm(codomain)) {
        if (notfoundfatal) ss_info_stop(routine, "E-Not a subset [1]", termination::kInternalError);
        return;
      }
      chain = 2;  // same stem: a map of the domain's size, not filled
    } else {
      if (!notfoundfatal) return;
      kx_output::kx_to_out_1('t', 0,
                             "%% " + std::string(rt::trim(stnam(domain).view())) + " not subset of " +
                                 std::string(rt::trim(stnam(codomain).view())));
      ss_info_stop(routine, "E-Not a subset [2]", termination::kInternalError);
    }
  }
  // With no sizes allocated, the result carries the flag but no map, so test map.allocated()
  // before reading positions.
  if (!ssz.allocated()) return;
  const std::int32_t n = std::max(ssz(domain), 0);
  info->map.allocate(n);  // entries not worked out below stay 0
  // No declarations to follow: each element keeps its own position.
  if (chain == 0) {
    for (std::int32_t i = 1; i <= n; ++i) info->map(i) = i;
    return;
  }
  if (n < 1 || sttp(domain) != 'n') return;
  for (std::int32_t i = 1; i <= n; ++i) {
    // `p` is the element's position in the set reached so far. If a declaration's map starts at 11
    // and `p` is 3, entry 13 is read; if that holds 5, then 5 is the position carried into the
    // next declaration. `p` is also tested on its own: with start 11, a `p` of 0 would give entry
    // 10, a valid index outside this map.
    std::int64_t p = i;
    for (std::int32_t k = 1; k <= chain; ++k) {
      const std::int64_t at = ssmpst(ssdecn(k)) + p - 1;
      // A declaration whose map was never placed has no entries to follow.
      if (p < 1 || at < 1 || at > fvinc6::nssmp)
        ss_info_stop(routine, "E-Subset map out of range", termination::kInternalError);
      p = fvinc6::ssmp(at);
    }
    info->map(i) = static_cast<std::int32_t>(p);
  }
}

// Walks n + 1 subset legs joined by n mapping coefficients. With domain 5, codomain 9 and one
// coefficient from set 6 to set 8, the legs are 5 to 6 and 8 to 9. With no coefficients the single
// leg runs from domain to codomain.
void get_map_from_to(std::int32_t domain, std::int32_t codomain, std::int32_t domain_offset,
                     rt::farray_view<std::int32_t, 1> stmap, rt::farray_view<std::int32_t, 1> offset_map,
                     std::string_view postsimch, std::int32_t nssbefig, rt::farray<std::int32_t, 1>& index_struct) {
  constexpr std::string_view routine = "get_map_from_to";
  using namespace nbngcom1;
  const auto out_of_range = [&] { ss_info_stop(routine, "E-Argument out of range", termination::kError); };
  const std::int32_t size = std::max(ssz(domain), 0);
  index_struct.allocate(size);
  auto& dict = subset_dict();
  const auto n = static_cast<std::int32_t>(stmap.size());
  std::int32_t source = domain, target = codomain;
  ss_info_type* info = nullptr;
  // A stop leaves by an exception: the holder is given up on that path too.
  struct release_at_exit {
    // A reference to the pointer, so the object released is the one `info` holds at exit, not the
    // null it started with.
    ss_info_type*& held;
    ~release_at_exit() { ss_info_types::ss_info_type_release(held); }
  } const release_info{info};
  rt::farray<std::int32_t, 1> v(size);
  for (std::int32_t i = 0; i <= n; ++i) {
    if (i < n) target = csmpdm(stmap(i + 1));
    const m_str::str key = pair_key(source, target);
    dict_str_ss_info_type_get(dict, key, info);
    // A pair entered as a declared subset has no map yet: work it out now.
    if (!info || !info->map.allocated()) {
      // This re-points `info` at a new object while the entry still holds the old one; the set
      // that follows makes the entry hold the new one, so later calls find the map.
      compute_subset_map(source, target, postsimch, nssbefig, info, true);
      dict_str_ss_info_type_set(dict, key, info);
    }
    const rt::farray<std::int32_t, 1>& map = info->map;
    std::int32_t offset = domain_offset;
    if (i == 0) {
      if (map.size() < size) out_of_range();
      // First leg: if element 2 lies at position 4 and `domain_offset` is 10, its index becomes
      // 14.
      for (std::int32_t k = 1; k <= size; ++k) index_struct(k) = domain_offset + map(k);
    } else {
      // Read for i from 1 to n, so `offset_map` needs an entry for each coefficient in `stmap`.
      offset = offset_map(i);
      rt::errmes_t errmes;
      ngbas1::tpcsvcrpointers cvrp;
      ngbas1::tpcsvcdpointers cvdp;
      ngbas1::tpcsvcipointers cvip;
      ngbas1::tpcscpointers cscp;
      ngctp(stmap(i), cvrp, cvdp, cvip, cscp, errmes);
      const auto values = cvip.pivalues1;
      // Positions and mapped values come from data: each must lie inside
      // the array it indexes.
      for (std::int32_t k = 1; k <= size; ++k) {
        // The index here still includes the offset of the previous leg. For example, index 14
        // reads value 14 of the coefficient; if that is 3, the map's entry 3 is taken, and an
        // entry of 7 with offset 20 gives 27.
        if (index_struct(k) < 1 || index_struct(k) > values.size()) out_of_range();
        v(k) = values(index_struct(k));
        if (v(k) < 1 || v(k) > map.size()) out_of_range();
      }
      for (std::int32_t k = 1; k <= size; ++k) index_struct(k) = offset + map(v(k));
    }
    // Summed in 64 bits so that a large size plus offset cannot overflow. A target of 5 elements
    // with offset 10 allows indices up to 15.
    const std::int64_t top = static_cast<std::int64_t>(std::max(ssz(target), 0)) + offset;
    for (std::int32_t k = 1; k <= size; ++k) {
      if (index_struct(k) < 1 || index_struct(k) > top) out_of_range();
    }
    if (i < n) {
      // The next leg starts in the set this coefficient maps into. The codomain is the target only
      // for the last leg; otherwise the top of the loop replaces it.
      source = csmpcd(stmap(i + 1));
      target = codomain;
    }
  }
}

}  // namespace ss_info

void ss_info::reset_state() {
  delete state.subset_dict;  // its table, if any, frees the entries and their holders
  // The declaration counter must return to 0 together with the dictionary. Otherwise a_subset_b
  // would take earlier declarations as entered and miss them in the new, empty one.
  state = State{};
}
