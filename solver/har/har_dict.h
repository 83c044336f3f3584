// The string-keyed, reference-counted hash dictionaries of the Header Array
// layer: one design, instantiated for sub-headers (`m_dict_str_header_info`),
// headers (`m_dict_str_header_index`) and files' header dictionaries
// (`m_dict_str_dict_str_header_index`).
//
// Separate chaining with a stored hash per item; keys are compared without
// regard to the case of A to Z (`m_str::joaat_hash_str`, `m_str::equals`);
// a new item goes to the head of its bucket's chain; before an insertion a
// load above 0.666 doubles the buckets (up to 1,000,000). Keys and items
// come out bucket by bucket, each chain from its head, or in insertion order
// for an ordered dictionary. That order is observable: it decides the order
// of a version-3 header's sub-headers on file.
//
// Each item is one counted holder of its value (the value type's retain and
// release, given by `Ops`).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/har/counted_handle.h"

namespace har_dict {

template <class V>
struct dict_item {
  m_str::str key;
  V val{};
  std::int64_t hash = 0;
  dict_item* ord_prev = nullptr;
  dict_item* ord_next = nullptr;
  dict_item* next = nullptr;
};

template <class V>
struct dict_record {
  std::int32_t ref_count = 1;
  bool ordereddict = false;
  std::vector<dict_item<V>*> hash_entries;  // buckets; bucket b (from 1) is hash_entries[b - 1]
  bool has_buckets = false;
  std::int32_t dict_size = 0;
  m_str::str dict_name{std::string_view{}};
  dict_item<V>* ord_first = nullptr;
  dict_item<V>* ord_last = nullptr;
};

template <class V>
struct key_val {
  m_str::str key;
  V val{};
};

// Ops: static void retain(V& source, const V& target); static void release(V& h).
template <class V, class Ops>
struct dict_ops {
  using item = dict_item<V>;
  using record = dict_record<V>;
  using handle = har_handles::counted_handle<record>;
  using pair = key_val<V>;

  static void init(handle& dict, std::int32_t volume = 25, std::string_view dname = "UNKNOWN", bool ordered = false) {
    release(dict);
    auto* r = new record;
    r->ordereddict = ordered;
    r->hash_entries.assign(static_cast<std::size_t>(volume < 1 ? 1 : volume), nullptr);
    r->has_buckets = true;
    r->dict_name = m_str::str(dname);
    dict.ptr = r;
  }

  static void retain(handle& source, const handle& target) {
    har_handles::retain(source, target, [](handle& h) { release(h); });
  }

  static void release(handle& dict) {
    har_handles::release(dict, [](record* r) {
      handle h{r};
      destroy(h);
    });
  }

  static void destroy(handle& dict) {
    if (!dict) return;
    if (!dict->has_buckets) {
      std::printf(" Check the code. Tried to destroy %s but it did not exist\n", dict->dict_name.chars().c_str());
      return;
    }
    free_items(*dict);
    delete dict.ptr;
    dict.ptr = nullptr;
  }

  static void set(handle& dict, const m_str::str& key, const V& val, std::int64_t hash = -1) {
    record& d = *dict;
    if (hash < 0) hash = m_str::joaat_hash_str(key);
    if (item* it = find(d, key, hash)) {
      Ops::retain(it->val, val);
      return;
    }
    const auto nb = d.hash_entries.size();
    if (static_cast<double>(d.dict_size) / static_cast<double>(nb) > static_cast<double>(0.666f) &&
        2 * nb <= 1000000)
      grow(d);
    auto* it = new item;
    it->key = m_str::str_from_str(key);
    it->hash = hash;
    Ops::retain(it->val, val);
    auto& head = d.hash_entries[bucket(d, hash)];
    it->next = head;
    head = it;
    ++d.dict_size;
    if (d.ordereddict) {
      it->ord_prev = d.ord_last;
      if (d.ord_last) d.ord_last->ord_next = it;
      else d.ord_first = it;
      d.ord_last = it;
    }
  }

  static void get(const handle& dict, const m_str::str& key, V& val, std::int64_t hash = -1) {
    if (hash < 0) hash = m_str::joaat_hash_str(key);
    if (item* it = find(*dict, key, hash)) Ops::retain(val, it->val);
    else Ops::release(val);
  }

  static bool haskey(const handle& dict, const m_str::str& key, std::int64_t hash = -1) {
    if (hash < 0) hash = m_str::joaat_hash_str(key);
    return find(*dict, key, hash) != nullptr;
  }

  static void del(handle& dict, const m_str::str& key) {
    record& d = *dict;
    const std::int64_t hash = m_str::joaat_hash_str(key);
    item** link = &d.hash_entries[bucket(d, hash)];
    for (; *link; link = &(*link)->next) {
      item* it = *link;
      if (it->hash != hash || !m_str::equals(it->key, key)) continue;
      *link = it->next;
      if (d.ordereddict) {
        (it->ord_prev ? it->ord_prev->ord_next : d.ord_first) = it->ord_next;
        (it->ord_next ? it->ord_next->ord_prev : d.ord_last) = it->ord_prev;
      }
      Ops::release(it->val);
      delete it;
      --d.dict_size;
      return;
    }
  }

  static std::int32_t size(const handle& dict) { return dict->dict_size; }

  // Keys in iteration order; `keys` must be empty on entry.
  static void keys(const handle& dict, std::vector<m_str::str>& keys) {
    require_buckets(dict);
    if (!keys.empty()) termination::error_stop("dict_keys", "E-Key vector already allocated", termination::kInternalError);
    keys.reserve(static_cast<std::size_t>(dict->dict_size));
    walk(*dict, [&](item* it) { keys.push_back(m_str::str_from_str(it->key)); });
  }

  // Pairs in iteration order, each one more holder of its value.
  static void items(const handle& dict, std::vector<pair>& ki_pairs) {
    require_buckets(dict);
    if (!ki_pairs.empty())
      termination::error_stop("dict_items", "E-Item vector already allocated", termination::kInternalError);
    ki_pairs.reserve(static_cast<std::size_t>(dict->dict_size));
    walk(*dict, [&](item* it) {
      pair p;
      p.key = m_str::str_from_str(it->key);
      Ops::retain(p.val, it->val);
      ki_pairs.push_back(std::move(p));
    });
  }

  static void items_release(std::vector<pair>& ki_pairs) {
    for (auto& p : ki_pairs) Ops::release(p.val);
    ki_pairs.clear();
    ki_pairs.shrink_to_fit();
  }

  static void clear(handle& dict) {
    if (!dict->has_buckets) {
      std::printf(" Check the code. Tried to destroy %s but it did not exist\n", dict->dict_name.chars().c_str());
      return;
    }
    free_items(*dict);
  }

  static void extend(handle& dict, const handle& other) {
    require_buckets(dict);
    require_buckets(other);
    // Collected first so that extending a dictionary with itself terminates.
    std::vector<item*> src;
    for (item* head : other->hash_entries)
      for (item* it = head; it; it = it->next) src.push_back(it);
    for (item* it : src) set(dict, it->key, it->val, it->hash);
  }

  static std::size_t bucket_count(const handle& dict) { return dict->hash_entries.size(); }

 private:
  static std::size_t bucket(const record& d, std::int64_t hash) {
    return static_cast<std::size_t>(hash % static_cast<std::int64_t>(d.hash_entries.size()));
  }

  static item* find(const record& d, const m_str::str& key, std::int64_t hash) {
    for (item* it = d.hash_entries[bucket(d, hash)]; it; it = it->next)
      if (it->hash == hash && m_str::equals(it->key, key)) return it;
    return nullptr;
  }

  static void grow(record& d) {
    const std::int32_t before = d.dict_size;
    std::vector<item*> fresh(d.hash_entries.size() * 2, nullptr);
    std::int32_t count = 0;
    for (item* head : d.hash_entries) {
      for (item* it = head; it;) {
        item* next = it->next;
        auto& nh = fresh[static_cast<std::size_t>(it->hash % static_cast<std::int64_t>(fresh.size()))];
        it->next = nh;
        nh = it;
        ++count;
        it = next;
      }
    }
    d.hash_entries.swap(fresh);
    d.dict_size = count;
    if (count != before)
      termination::error_stop("dict_grow", "ERROR: somehow old and new have different sizes",
                              termination::kInternalError);
  }

  template <class F>
  static void walk(const record& d, F&& f) {
    if (d.ordereddict) {
      for (item* it = d.ord_first; it; it = it->ord_next) f(it);
      return;
    }
    for (item* head : d.hash_entries)
      for (item* it = head; it; it = it->next) f(it);
  }

  static void free_items(record& d) {
    for (item*& head : d.hash_entries) {
      for (item* it = head; it;) {
        item* next = it->next;
        Ops::release(it->val);
        delete it;
        it = next;
      }
      head = nullptr;
    }
    d.ord_first = d.ord_last = nullptr;
    d.dict_size = 0;
  }

  static void require_buckets(const handle& dict) {
    if (!dict || !dict->has_buckets)
      termination::error_stop("dict", "ERROR: dict is not initialized", termination::kInternalError);
  }
};

}  // namespace har_dict
