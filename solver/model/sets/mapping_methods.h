// The run-wide record of the subset statements and set mappings already
// dealt with ("Map Checks"): each acts once per run, however often its
// statement block runs.
//
//   if (!mapping_methods::checked_before(mapping_methods::mapping_key(csno))) {
//     ... check the mapping ...
//   }
//
// Subset statements are keyed by their statement number and mappings by
// their coefficient number minus 1000; each kind has its own prefix, since
// a mapping numbered above 1000 would otherwise share the key of a subset
// statement.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/kx_dict.h"

namespace mapping_methods {

// Created on first use with 40 buckets.
inline kx_dict_str_int::dict_str_int mapping_checked;
inline constexpr std::int32_t kMapCheckBuckets = 40;

inline std::string subset_key(std::int32_t igno) { return "ss" + std::to_string(igno); }
inline std::string mapping_key(std::int32_t csno) { return "mp" + std::to_string(csno - 1000); }

// Whether `key` has been dealt with in this run; it is recorded (value 1)
// when it was not.
inline bool checked_before(std::string_view key) {
  if (!mapping_checked.hash_entries) {
    mapping_checked = kx_dict_str_int::create_dict(kMapCheckBuckets, "Map Checks");
  }
  if (kx_dict_str_int::dict_str_int_haskey(mapping_checked, key)) return true;
  kx_dict_str_int::dict_str_int_set(mapping_checked, key, 1);
  return false;
}

// Forgets every key (a new run).
inline void reset_state() { mapping_checked = {}; }

}  // namespace mapping_methods
