#include "model/voskuv7-dv/synth/set_table.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace voskuv7_dv::synth {

namespace {

using R = set_rule;

// One row per set statement, in statement order. Sets no formula names
// are "SET" and their number. Where the program has built a set's size in,
// the set has elements of its own of that size. A set only summary tables
// or declarations use ("" in the last column) is one element of its own or
// a part of the set it is declared in.
const std::vector<set_row> kSets = {
    {1, "SET1", R::regions, 0, {}, 0, "s00004"},             // VFP(k, j, r): r the region
    {2, "SET2", R::commodities, 0, {}, 0, "s00005"},         // VDFP(k, j, r): k the commodity
    {3, "SET3", R::first, 1, {2}, 0, "s02278"},              // read at map1(k) into set 2
    {4, "SET4", R::difference, 0, {2, 3}, 0, ""},            // declared in set 2 only
    {5, "SET5", R::activities, 0, {}, 0, "s00004"},          // j the activity
    {6, "SET6", R::own, 3, {}, 0, "s00001"},                 // the factors a row of c00002 types
    {7, "SET7", R::first, 1, {6}, 0, "s00124"},              // VES(map3(e), r), e of set 7
    {8, "SET8", R::own, 3, {}, 0, "s00001"},                 // the three columns of c00002
    {9, "ENDWM", R::condition, 1, {6}, 4, "s00002"},         // c00002(k, 1) not 0
    {10, "ENDWS", R::condition, 2, {6}, 6, "s00003"},        // c00002(k, 2) not 0
    {11, "SET11", R::union_of, 0, {9, 10, 7}, 0, "s00313"},  // holds sets 9, 10 and 7 (maps 8, 9, 11)
    {12, "SET12", R::first, 1, {6}, 0, ""},                  // submatrices read map12(i) into set 6
    {13, "SET13", R::union_of, 0, {6, 2}, 0, "s00004"},      // VFP over maps 13 (set 6) and 14 (set 2)
    {14, "SET14", R::first, 1, {6}, 0, "s02321"},            // map22(l) compared with e of set 6
    {15, "SET15", R::first, 1, {6}, 0, "s02321"},            // map25(x) compared with e of set 6
    {16, "SET16", R::first, 1, {11}, 0, ""},                 // submatrices read map27(i) into set 11
    {17, "SET17", R::first, 1, {6}, 0, "s02284"},            // VFP(map35(k), j, r)
    {18, "SET18", R::difference, 0, {6, 17}, 0, "s02301"},   // v(map36(h), a, r); with 17 every factor once
    {19, "SET19", R::own, 6, {}, 0, "s00838"},               // GDPEXP's categories, built in
    {20, "SET20", R::own, 2, {}, 0, "s00512"},               // built in
    {21, "SET21", R::own, 8, {}, 0, "s00389"},               // built in
    {22, "SET22", R::own, 7, {}, 0, ""},                     // built in (c00259)
    {23, "SET23", R::first, 1, {22}, 0, ""},
    {24, "SET24", R::first, 1, {21}, 0, ""},
    {25, "SET25", R::first, 1, {20}, 0, ""},
    {26, "SET26", R::all_of, 0, {5}, 0, "s00225"},            // UACT2ACTS(a) = a, a position of set 5
    {27, "SET27", R::all_of, 0, {2}, 0, "s00224"},            // UCOM2COMM(u) = u, a position of set 2
    {28, "SET28", R::union_of, 0, {6, 26, 27}, 0, "s00226"},  // CNTalleff over maps 38, 39 and 40
    {29, "SET29", R::union_of, 0, {6, 5}, 0, "s00230"},       // OTAX over maps 51 (set 6) and 52 (set 5)
    {30, "SET30", R::own, 1, {}, 0, ""},
    {31, "SET31", R::all_of, 0, {30}, 0, ""},
    {32, "SET32", R::own, 3, {}, 0, ""},        // built in (c00260)
    {33, "SET33", R::own, 4, {}, 0, ""},        // built in (c00245)
    {34, "SET34", R::own, 4, {}, 0, "s00234"},  // built in (c00244)
    {35, "SET35", R::own, 1, {}, 0, ""},
    {36, "SET36", R::own, 1, {}, 0, ""},
    {37, "SET37", R::own, 1, {}, 0, ""},
    {38, "SET38", R::union_of, 0, {6, 35, 36, 37}, 0, "s00283"},  // COSTSUM over maps 64, 86, 87, 88
    {39, "SET39", R::union_of, 0, {6, 37}, 0, "s00289"},          // GDPINC over maps 75 and 89
    {40, "SET40", R::own, 1, {}, 0, ""},
    {41, "SET41", R::all_of, 0, {35}, 0, "s00283"},  // COSTSUM at map86(1)
    {42, "SET42", R::all_of, 0, {36}, 0, "s00284"},  // COSTSUM at map87(1)
    {43, "SET43", R::all_of, 0, {37}, 0, "s00286"},  // COSTSUM at map88(1)
    {44, "SET44", R::all_of, 0, {37}, 0, "s00290"},  // GDPINC at map89(1)
    {45, "SET45", R::all_of, 0, {1}, 0, "s00321"},   // read at map90(j) into set 1
    {46, "SET46", R::all_of, 0, {2}, 0, "s00321"},   // read at map91(k) into set 2
    {47, "SET47", R::first, 3, {19}, 0, "s00838"},   // GDPEXP at map93(k): at most 3
    {48, "SET48", R::own, 9, {}, 0, ""},             // built in (c00312)
    {49, "SET49", R::own, 6, {}, 0, ""},             // built in (c00313)
    {50, "SET50", R::own, 3, {}, 0, ""},             // built in (c00314)
    {51, "SET51", R::own, 3, {}, 0, ""},             // built in (c00312)
};

// The subset statements whose maps routines read, or which carry a
// condition set's flags ("": read only by submatrix routines, whose
// tables' maps the harvest holds).
const std::vector<subset_row> kSubsets = {
    {1, 3, 2, 'e', "s02278"},    {3, 7, 6, 'e', "s00124"},    {4, 9, 6, 'f', "s00002"},    {6, 10, 6, 'f', "s00003"},
    {8, 9, 11, 'e', "s02374"},   {9, 10, 11, 'e', ""},        {10, 11, 6, 'e', "s00313"},  {11, 7, 11, 'e', "s02309"},
    {12, 12, 6, 'e', ""},        {13, 6, 13, 'e', "s00004"},  {14, 2, 13, 'e', "s00005"},  {22, 14, 6, 'e', "s02321"},
    {25, 15, 6, 'e', "s02321"},  {27, 16, 11, 'e', ""},       {34, 17, 6, 'e', "s02301"},  {35, 17, 13, 'e', "s02284"},
    {36, 18, 6, 'e', "s02301"},  {38, 6, 28, 'e', "s00226"},  {39, 26, 28, 'e', "s00228"}, {40, 27, 28, 'e', "s00227"},
    {51, 6, 29, 'e', "s00230"},  {52, 5, 29, 'e', "s00231"},  {64, 6, 38, 'e', "s00285"},  {75, 6, 39, 'e', "s00289"},
    {86, 41, 38, 'e', "s00283"}, {87, 42, 38, 'e', "s00284"}, {88, 43, 38, 'e', "s00286"}, {89, 44, 39, 'e', "s00290"},
    {90, 45, 1, 'e', "s00321"},  {91, 46, 2, 'e', "s00321"},  {93, 47, 19, 'e', "s00838"},
};

const std::vector<mapping_row> kMappings = {
    {237, 27, 2, "s00227"},
    {238, 26, 5, "s00228"},
};

const set_row& row_of(std::int32_t set) {
  if (set < 1 || static_cast<std::size_t>(set) > kSets.size()) {
    throw std::runtime_error("set " + std::to_string(set) + " has no row");
  }
  return kSets[static_cast<std::size_t>(set) - 1];
}

}  // namespace

const std::vector<set_row>& set_rows() { return kSets; }
const std::vector<mapping_row>& mapping_rows() { return kMappings; }

bool lies_in(std::int32_t small, std::int32_t big) {
  if (small == big) return true;
  const set_row& s = row_of(small);
  switch (s.rule) {
    case R::first:
    case R::all_of:
    case R::difference:
    case R::condition:
      if (lies_in(s.of[0], big)) return true;
      break;
    case R::union_of:
      if (std::all_of(s.of.begin(), s.of.end(), [&](std::int32_t x) { return lies_in(x, big); })) return true;
      break;
    default:
      break;
  }
  const set_row& b = row_of(big);
  if (b.rule == R::union_of) {
    return std::any_of(b.of.begin(), b.of.end(), [&](std::int32_t x) { return lies_in(small, x); });
  }
  // A set equal to another holds what that one holds.
  return b.rule == R::all_of && lies_in(small, b.of[0]);
}

std::vector<subset_row> subset_rows(const harvest& h) {
  const auto count = static_cast<std::int32_t>(h.subset_statements.size());
  std::vector<subset_row> out;
  std::map<std::vector<std::int32_t>, std::size_t> taken;  // per run, the pairs used
  for (std::int32_t ss = 1; ss <= count; ++ss) {
    const auto row =
        std::find_if(kSubsets.begin(), kSubsets.end(), [&](const subset_row& r) { return r.number == ss; });
    if (row != kSubsets.end()) {
      out.push_back(*row);
      continue;
    }
    const std::vector<std::int32_t> run = sets_made_before_subset(h, ss);
    if (run.empty()) throw std::runtime_error("subset statement " + std::to_string(ss) + " follows no set statement");
    const std::int32_t last = run.back();
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    for (std::int32_t a : run) {
      for (std::int32_t b = 1; b <= last; ++b) {
        if (b != a && lies_in(a, b)) pairs.emplace_back(a, b);
      }
    }
    for (std::int32_t b : run) {
      for (std::int32_t a = 1; a <= last; ++a) {
        if (a != b && lies_in(a, b) && std::find(run.begin(), run.end(), a) == run.end()) pairs.emplace_back(a, b);
      }
    }
    if (pairs.empty()) {
      throw std::runtime_error("subset statement " + std::to_string(ss) + ": no set of its run lies in another");
    }
    std::size_t& k = taken[run];
    const auto [a, b] = pairs[k++ % pairs.size()];
    out.push_back({ss, a, b, 'e', ""});
  }
  return out;
}

std::map<std::int32_t, std::vector<std::string>> element_names(const sizes& z) {
  std::map<std::int32_t, std::vector<std::string>> names;
  const auto numbered = [](const std::string& stem, std::int32_t n) {
    std::vector<std::string> v;
    for (std::int32_t k = 1; k <= n; ++k) v.push_back(stem + std::to_string(k));
    return v;
  };
  for (const set_row& r : kSets) {
    std::vector<std::string>& v = names[r.number];
    switch (r.rule) {
      case R::regions:
        v = numbered("r", z.regions);
        break;
      case R::commodities:
        v = numbered("c", z.commodities);
        break;
      case R::activities:
        v = numbered("a", z.activities);
        break;
      case R::own:
        v = numbered("s" + std::to_string(r.number) + "x", r.count);
        break;
      case R::first: {
        const auto& of = names.at(r.of[0]);
        v.assign(of.begin(), of.begin() + std::min<std::size_t>(of.size(), static_cast<std::size_t>(r.count)));
        break;
      }
      case R::all_of:
        v = names.at(r.of[0]);
        break;
      case R::union_of:
        for (std::int32_t x : r.of) {
          const auto& of = names.at(x);
          for (const std::string& e : of) {
            if (std::find(v.begin(), v.end(), e) == v.end()) v.push_back(e);
          }
        }
        break;
      case R::difference:
        for (const std::string& e : names.at(r.of[0])) {
          const auto& out = names.at(r.of[1]);
          if (std::find(out.begin(), out.end(), e) == out.end()) v.push_back(e);
        }
        break;
      case R::condition: {
        const auto& of = names.at(r.of[0]);
        if (r.count >= 1 && static_cast<std::size_t>(r.count) <= of.size())
          v = {of[static_cast<std::size_t>(r.count) - 1]};
        break;
      }
    }
  }
  return names;
}

std::map<std::int32_t, std::int32_t> set_sizes(const sizes& z) {
  std::map<std::int32_t, std::int32_t> out;
  for (const auto& [set, names] : element_names(z)) out[set] = static_cast<std::int32_t>(names.size());
  return out;
}

void check_set_table(const harvest& h, const frame::model_routines& registry) {
  const auto fail = [](const std::string& what) { throw std::runtime_error("set table: " + what); };
  if (kSets.size() != h.set_statements.size()) {
    fail(std::to_string(kSets.size()) + " rows for " + std::to_string(h.set_statements.size()) + " set statements");
  }
  const auto nsets = static_cast<std::int32_t>(kSets.size());
  for (std::size_t k = 0; k < kSets.size(); ++k) {
    const set_row& r = kSets[k];
    const std::string row = "row " + std::to_string(r.number);
    if (r.number != static_cast<std::int32_t>(k) + 1) fail(row + " out of order");
    for (std::int32_t x : r.of) {
      if (x < 1 || x >= r.number) fail(row + " takes set " + std::to_string(x) + ", not made before it");
    }
    const bool takes_one = r.rule == R::first || r.rule == R::all_of || r.rule == R::condition;
    if ((takes_one && r.of.size() != 1) || (r.rule == R::difference && r.of.size() != 2) ||
        (r.rule == R::union_of && r.of.size() < 2)) {
      fail(row + " has the wrong number of sets for its rule");
    }
    if (!r.shown_by.empty() && frame::find_routine(registry, r.shown_by) == nullptr) {
      fail(row + " is shown by " + std::string(r.shown_by) + ", which has no registry row");
    }
    if (r.rule == R::condition) {
      // Its set formula runs just before its statement and leaves its flags at the subset's place.
      bool found = false;
      for (const step& s : h.steps) {
        if (s.routine == r.shown_by) {
          const frame::block_info* b = frame::find_block(registry, s.block);
          for (const frame::formula_step& fs : b->formula_steps) {
            if (fs.name == r.shown_by && fs.echo == frame::echo_kind::set_formula && fs.object == r.name) found = true;
          }
        }
      }
      if (!found) fail(row + ": " + std::string(r.shown_by) + " is no set formula of " + std::string(r.name));
      const auto sub =
          std::find_if(kSubsets.begin(), kSubsets.end(), [&](const subset_row& s) { return s.number == r.subset; });
      if (sub == kSubsets.end() || sub->kind != 'f' || sub->small != r.number || sub->big != r.of[0]) {
        fail(row + ": its flags' subset " + std::to_string(r.subset) + " is not an 'f' subset of it in set " +
             std::to_string(r.of[0]));
      }
    }
  }
  // Every array's sets exist; a built-in set has its size whatever the sizes.
  for (const auto* list : {&h.steps, &h.later}) {
    for (const step& s : *list) {
      for (const lookup& l : s.lookups) {
        for (std::int32_t set : l.sets) {
          if (set > nsets)
            fail(s.routine + " looks up " + l.kind + std::to_string(l.number) + " over set " + std::to_string(set) +
                 ", which no row makes");
        }
      }
    }
  }
  for (const sizes& z : {sizes{}, sizes{10, 10, 10}, sizes{30, 40, 40}}) {
    const auto n = set_sizes(z);
    for (const auto& [set, size] : h.built_in_sizes) {
      if (n.at(set) != size) {
        fail("row " + std::to_string(set) + " has " + std::to_string(n.at(set)) + " elements; the program has " +
             std::to_string(size) + " built in");
      }
    }
    if (n.at(47) > 3) fail("row 47 has more than 3 elements");
    for (const auto& [set, size] : n) {
      if (size < 1) fail("row " + std::to_string(set) + " has no elements");
    }
  }
  // Every map a routine reads joins the rows' sets; little in big.
  const std::vector<subset_row> subsets = subset_rows(h);
  for (const subset_row& s : subsets) {
    const std::string row = "subset " + std::to_string(s.number);
    if (!lies_in(s.small, s.big))
      fail(row + ": set " + std::to_string(s.small) + " does not lie in set " + std::to_string(s.big));
    const auto m = h.subset_maps.find(s.number);
    if (m != h.subset_maps.end() && (m->second.small != s.small || m->second.big != s.big)) {
      fail(row + " is read as set " + std::to_string(m->second.small) + " in set " + std::to_string(m->second.big));
    }
    if (!s.shown_by.empty() && frame::find_routine(registry, s.shown_by) == nullptr) {
      fail(row + " is shown by " + std::string(s.shown_by) + ", which has no registry row");
    }
    const bool listed =
        std::any_of(kSubsets.begin(), kSubsets.end(), [&](const subset_row& r) { return r.number == s.number; });
    if (listed && s.shown_by.empty() && m == h.subset_maps.end()) fail(row + " is read by no routine");
    const auto run = sets_made_before_subset(h, s.number);
    if (std::find(run.begin(), run.end(), s.small) == run.end() &&
        std::find(run.begin(), run.end(), s.big) == run.end()) {
      fail(row + " joins no set of the set statements just before it");
    }
  }
  for (const mapping_row& m : kMappings) {
    if (frame::find_routine(registry, m.shown_by) == nullptr)
      fail("mapping c" + std::to_string(m.csno) + ": no routine");
  }
  // Every coefficient is read or made before its first use.
  data_statements(h);
}

}  // namespace voskuv7_dv::synth
