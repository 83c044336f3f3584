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

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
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

// A set mapping is an integer coefficient (nbngcom1::csmpdm > 0) whose value
// for each element of its domain is the position (from 1) of the image in
// its codomain.

// Fills the values of the mapping read by statement `igno` from element
// names: for each domain element read, the name of its image, looked up in
// the codomain without regard to case. The names come from a character
// header of the Header Array file on `actun`, from a text data file on
// `actun` (its data-order option in `dftopt`), or from the terminal; names
// typed in the preliminary pass are kept on the terminal-data file and read
// back from there, through `actun`, in the first pass.
//   fullargsetno(1)  the mapping's domain
//   argsetno(1)      the set the read runs over: the domain or a subset of it
//   argeltno(1)      0, or the one domain element read
// Values of domain elements not read keep what they held. A name not in the
// codomain, a count or a type that does not fit stop the run.
void ngrmpe(std::int32_t igno, std::int32_t& actun, rt::farray_view<std::int32_t, 1> fullargsetno,
            rt::farray_view<std::int32_t, 1> argsetno, rt::farray_view<std::int32_t, 1> argeltno,
            std::int32_t numsstouse, bool ignorepostsimss, rt::text_ref dftopt, rt::text_ref errmes);

// Checks once per run (when `dothis`) that every value of mapping `csno`
// lies in its codomain and, for a mapping declared onto, that every
// codomain element is reached; reports every fault, then stops.
void ngchmr(bool dothis, std::int32_t csno, rt::text_ref errmes);
