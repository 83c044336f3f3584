/*
 * Implements two chained hash tables, one from text to integer and one from integer vector to
 * integer vector, on top of shared helpers for buckets and chains. Each operation first requires a
 * created table, except for the size, volume and destroy functions, then hashes the key and walks
 * the one chain the hash selects. A new key is copied into an item of its own; an existing key has
 * its value replaced in place. Looking up a missing key stops the run unless a default is given,
 * so callers test with haskey first or, for vectors, use dict_ivec_ivec_find.
 */
#include "solver/base/kx_dict.h"

#include <string>

#include "solver/base/defect_stop.h"
#include "solver/base/kx_dict_chains.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"

using namespace kx_dict_detail;

// ---- kx_dict_str_int --------------------------------------------------------

namespace kx_dict_str_int {

namespace {
// `h` has to be the joaat hash of `key`, since it selects the chain. The stored hash is compared
// first, so the texts are compared only when the hashes agree.
dict_item* find(const dict_str_int& d, const m_str::str& key, std::int64_t h) {
  for (dict_item* p = d.hash_entries->heads[bucket_of(d, h)]; p; p = p->next)
    if (p->hash == h && m_str::equals(p->key, key)) return p;
  return nullptr;
}
}  // namespace

dict_str_int create_dict(std::int32_t volume, std::string_view dname) {
  dict_str_int d;
  // A volume below 1 still gives one bucket, so there is a chain to look in from the start.
  d.hash_entries = std::make_shared<bucket_table>(static_cast<std::size_t>(volume < 1 ? 1 : volume));
  d.dict_size = 0;
  d.dict_name = m_str::str(dname);
  return d;
}

void dict_str_int_set(dict_str_int& d, const m_str::str& key, std::int32_t val) {
  require_created(d);
  const std::int64_t h = m_str::joaat_hash_str(key);
  if (dict_item* p = find(d, key, h)) {
    p->val = val;
    return;
  }
  // Growing comes before linking, because the bucket of the new item depends on the number of
  // buckets at the time it is linked.
  grow_before_add(d);
  link_at_head(d, new dict_item{m_str::str_from_str(key), val, h, nullptr});
}

// `default_val` is returned without being stored, so a later haskey for the same key is still
// false.
std::int32_t dict_str_int_get(const dict_str_int& d, const m_str::str& key, std::optional<std::int32_t> default_val) {
  require_created(d);
  if (const dict_item* p = find(d, key, m_str::joaat_hash_str(key))) return p->val;
  if (default_val) return *default_val;
  // The key goes to the terminal first, as the stop message itself does not name it.
  kx_output::write_terminal_line((rt::free_line() << "KEY ERROR: " << key.view()).str());
  rt::defect_stop("ERROR: key not in dict, check before use with the haskey function or provide default");
}

bool dict_str_int_haskey(const dict_str_int& d, const m_str::str& key) {
  require_created(d);
  return find(d, key, m_str::joaat_hash_str(key)) != nullptr;
}

void dict_str_int_del(dict_str_int& d, const m_str::str& key) {
  require_created(d);
  unlink_item(d, m_str::joaat_hash_str(key), [&](const m_str::str& k) { return m_str::equals(k, key); });
}

std::int32_t dict_str_int_size(const dict_str_int& d) { return static_cast<std::int32_t>(d.dict_size); }

// Works on a dictionary that was never created and gives 0 for it.
std::int32_t dict_str_int_volume(const dict_str_int& d) {
  return d.hash_entries ? static_cast<std::int32_t>(d.hash_entries->heads.size()) : 0;
}

// Replaces the contents of `ki_pairs`. The pairs come bucket by bucket and along each chain, so
// their order follows the hashes and not the order of insertion.
void dict_str_int_items(const dict_str_int& d, std::vector<str_int_key_val>& ki_pairs) {
  require_created(d);
  ki_pairs.clear();
  ki_pairs.reserve(static_cast<std::size_t>(d.dict_size));
  for (const dict_item* head : d.hash_entries->heads)
    for (const dict_item* p = head; p; p = p->next) ki_pairs.push_back({m_str::str_from_str(p->key), p->val});
}

void dict_str_int_destroy(dict_str_int& d) { destroy_dict(d); }

}  // namespace kx_dict_str_int

void kx_dict_str_int::change_volume(dict_str_int& d, std::int32_t newsize) {
  relay<dict_str_int, bucket_table>(d, newsize);
}

// ---- kx_dict_ivec_ivec --------------------------------------------------------

namespace kx_dict_ivec_ivec {

std::int64_t joaat_hash(std::span<const std::int32_t> key) noexcept {
  return m_str::joaat_hash_of(key, [](std::int32_t e) { return e; });
}

namespace {
// The length test keeps the loop inside the stored key. Only the first key.size() entries are
// compared, so a stored {2, 1} never matches the longer {2, 1, 5}.
bool key_equal(const ivec& stored, std::span<const std::int32_t> key) {
  if (stored.size() < key.size()) return false;
  for (std::size_t k = 0; k < key.size(); ++k)
    if (stored[k] != key[k]) return false;
  return true;
}

dict_item* find(const dict_ivec_ivec& d, std::span<const std::int32_t> key, std::int64_t h) {
  for (dict_item* p = d.hash_entries->heads[bucket_of(d, h)]; p; p = p->next)
    if (p->hash == h && key_equal(p->key, key)) return p;
  return nullptr;
}

}  // namespace

// `valdim` sets the length of the vector that dict_ivec_ivec_get builds from a default value.
dict_ivec_ivec create_dict(std::int32_t keydim, std::int32_t valdim, std::int32_t volume, std::string_view dname) {
  dict_ivec_ivec d;
  d.hash_entries = std::make_shared<bucket_table>(static_cast<std::size_t>(volume < 1 ? 1 : volume));
  d.dict_size = 0;
  d.dict_name = m_str::str(dname);
  d.key_dim = keydim;
  d.val_dim = valdim;
  return d;
}

void dict_ivec_ivec_set(dict_ivec_ivec& d, std::span<const std::int32_t> key, std::span<const std::int32_t> val) {
  require_created(d);
  const std::int64_t h = joaat_hash(key);
  if (dict_item* p = find(d, key, h)) {
    // Only the vector's contents change; the item keeps its place in the chain and the size stays
    // the same.
    p->val.assign(val.begin(), val.end());
    return;
  }
  grow_before_add(d);
  link_at_head(d, new dict_item{ivec(key.begin(), key.end()), ivec(val.begin(), val.end()), h, nullptr});
}

// Returns a copy, so changing the result leaves the table as it was; dict_ivec_ivec_find is the
// way to update in place.
ivec dict_ivec_ivec_get(const dict_ivec_ivec& d, std::span<const std::int32_t> key,
                        std::optional<std::int32_t> default_val) {
  require_created(d);
  if (const dict_item* p = find(d, key, joaat_hash(key))) return p->val;
  // The single default fills the whole vector: a default of 0 with a val_dim of 4 gives {0, 0, 0,
  // 0}.
  if (default_val) return ivec(static_cast<std::size_t>(d.val_dim), *default_val);
  rt::free_line line;
  line << "KEY ERROR: ";
  for (std::int32_t e : key) line << e;
  kx_output::write_terminal_line(line.str());
  rt::defect_stop("ERROR: key not in dict, check before use with the haskey function or provide default");
}

// Gives direct access to the stored value, or null for a missing key instead of a stop. timed_pop
// adds to its four counters this way with a single lookup. The pointer refers into the item, so it
// must not be used once the item is deleted or the dictionary destroyed.
ivec* dict_ivec_ivec_find(dict_ivec_ivec& d, std::span<const std::int32_t> key) {
  require_created(d);
  dict_item* p = find(d, key, joaat_hash(key));
  return p ? &p->val : nullptr;
}

bool dict_ivec_ivec_haskey(const dict_ivec_ivec& d, std::span<const std::int32_t> key) {
  require_created(d);
  return find(d, key, joaat_hash(key)) != nullptr;
}

void dict_ivec_ivec_del(dict_ivec_ivec& d, std::span<const std::int32_t> key) {
  require_created(d);
  unlink_item(d, joaat_hash(key), [&](const ivec& k) { return key_equal(k, key); });
}

std::int32_t dict_ivec_ivec_size(const dict_ivec_ivec& d) { return static_cast<std::int32_t>(d.dict_size); }

std::int32_t dict_ivec_ivec_volume(const dict_ivec_ivec& d) {
  return d.hash_entries ? static_cast<std::int32_t>(d.hash_entries->heads.size()) : 0;
}

// Unlike the text version, this one also writes the number of pairs to the terminal, so each call
// adds a line to the output of the run.
void dict_ivec_ivec_items(const dict_ivec_ivec& d, std::vector<ivec_ivec_key_val>& ki_pairs) {
  require_created(d);
  kx_output::write_terminal_line((rt::free_line() << d.dict_size).str());
  ki_pairs.clear();
  ki_pairs.reserve(static_cast<std::size_t>(d.dict_size));
  for (const dict_item* head : d.hash_entries->heads)
    for (const dict_item* p = head; p; p = p->next) ki_pairs.push_back({p->key, p->val});
}

void dict_ivec_ivec_destroy(dict_ivec_ivec& d) { destroy_dict(d); }

}  // namespace kx_dict_ivec_ivec

void kx_dict_ivec_ivec::change_volume(dict_ivec_ivec& d, std::int32_t newsize) {
  relay<dict_ivec_ivec, bucket_table>(d, newsize);
}
