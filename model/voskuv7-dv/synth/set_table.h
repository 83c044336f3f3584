// What each set statement of voskuv7-dv makes in the synthetic data: the
// one fact about the sets that no rule finds in the program's code. The
// rows are kept by hand (set_table.cpp), each naming the routine that shows
// what the set is, and checked against the harvest before anything is
// written; the subset statements follow from them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/voskuv7-dv/synth/harvest.h"

namespace voskuv7_dv::synth {

// The three sizes a synthetic database is made at; every other set is as
// small as its subsets allow, or has the size the program has built in.
struct sizes {
  std::int32_t regions = 3, commodities = 3, activities = 3;
  bool operator==(const sizes&) const = default;
};

// How a set's elements are made.
enum class set_rule : std::uint8_t {
  regions,      // the regions ("r1" ...)
  commodities,  // the commodities ("c1" ...)
  activities,   // the activities ("a1" ...)
  own,          // `count` elements of its own ("s<set>x1" ...)
  first,        // the first `count` elements of set `of[0]`
  all_of,       // every element of set `of[0]`, in order
  union_of,     // the elements of sets `of`, one after the other
  difference,   // the elements of `of[0]` not in `of[1]`
  condition,    // the elements of `of[0]` its set formula flags (at subset `subset`): element `count`
};

struct set_row {
  std::int32_t number = 0;
  std::string_view name;
  set_rule rule = set_rule::own;
  std::int32_t count = 0;
  std::vector<std::int32_t> of;
  std::int32_t subset = 0;    // condition sets: the subset whose map holds the flags
  std::string_view shown_by;  // the routine that shows what the set is ("" none reads it)
};

// A subset statement: little set in big set; 'e' names compared, 'f' the
// map left by the set formula of a condition set.
struct subset_row {
  std::int32_t number = 0;
  std::int32_t small = 0, big = 0;
  char kind = 'e';
  std::string_view shown_by;  // "" when no routine reads its map
};

// The set statements in statement order (set n is made by the n-th).
const std::vector<set_row>& set_rows();

// A set-mapping coefficient: its values are positions in `codomain`, one per
// element of `domain`.
struct mapping_row {
  std::int32_t csno = 0, domain = 0, codomain = 0;
  std::string_view shown_by;
};
const std::vector<mapping_row>& mapping_rows();

// Whether every element of `small` is an element of `big` by the rows'
// rules, whatever the sizes.
bool lies_in(std::int32_t small, std::int32_t big);

// The subset statements 1..count in order: the maps the routines read as
// the rows give them; a statement whose map no routine reads joins two
// sets one of which its run of set statements made (the first pair of the
// run not yet taken, little sets of the run first).
std::vector<subset_row> subset_rows(const harvest& h);

// The element names of every set at the given sizes (set number -> names).
std::map<std::int32_t, std::vector<std::string>> element_names(const sizes& z);

// The sizes of every set at the given sizes.
std::map<std::int32_t, std::int32_t> set_sizes(const sizes& z);

// Checks the rows against the harvest: the sets of every look-up exist; a
// built-in set has the built-in size at every size; every map a routine
// reads joins the sets it has in the rows, and its little set lies in its
// big set; every rule takes earlier sets; a condition set's subset is 'f'
// and its routine is a set formula of the registry; every coefficient is
// read or made before its first use. Throws std::runtime_error naming the
// first failing row.
void check_set_table(const harvest& h, const frame::model_routines& registry);

}  // namespace voskuv7_dv::synth
