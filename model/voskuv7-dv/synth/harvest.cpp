#include "model/voskuv7-dv/synth/harvest.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>

#include "model/program/runner/runner.h"
#include "model/program/storage/storage_layout.h"
#include "model/voskuv7-dv/program_description.h"
#include "model/voskuv7-dv/routines.h"
#include "solver/base/kx_callinfo.h"

namespace voskuv7_dv::synth {

namespace {

// Subset numbers the harvest gives a map: every one the routines use, with
// room for a routine that walks a map further than its one element.
constexpr std::int32_t kSubsets = 128;
// Set numbers the harvest gives a size, at least.
constexpr std::int32_t kSets = 64;

std::string array_name(char kind, std::int32_t n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%c%05d", kind, n);
  return buf;
}

// The state every routine runs on here: each set of one element, except a
// set whose size the program has built in, which has that size; every map
// takes element 1 to element 1; the arrays of the layout hold values that
// differ by array and element (so that no total cancels to a zero a
// routine then divides by), from `seed` on. What a routine computes on
// them does not matter, only what it looks up.
runner::case_data harvest_case(const model_program::layout& l, std::int32_t seed) {
  runner::case_data c;
  // Sets the routines run over that no array is laid out over (set 47 of
  // the expenditure categories a total picks) have one element too.
  std::map<std::int32_t, std::int32_t> sizes;
  for (std::int32_t set = 1; set <= kSets; ++set) sizes.emplace(set, 1);
  for (const auto* rows : {&l.coefficient_rows, &l.variable_rows}) {
    for (const auto& row : *rows) {
      for (const auto& e : row.s.dims) {
        if (e.set > 0) sizes.emplace(e.set, 1);
        if (e.built_for > 0) sizes[e.built_for] = e.fixed;
      }
    }
  }
  for (const auto& [set, size] : sizes) c.sets.push_back({0, {set, size}});
  for (std::int32_t ss = 1; ss <= kSubsets; ++ss) c.subsets.push_back({0, {ss, 1, 1, {1}}});
  c.flags.push_back({0, {"lookups", true}});
  c.chars.push_back({0, {"doasch", 'w'}});  // a failing assertion only warns
  const auto extent = [&](const model_program::extent& e) -> std::int64_t {
    return e.set > 0 ? sizes.at(e.set) : e.fixed;
  };
  const auto add = [&](char family, const model_program::shape_row& row) {
    std::vector<std::int64_t> ext;
    std::int64_t count = 1;
    for (const auto& e : row.s.dims) count *= ext.emplace_back(extent(e));
    const bool integer = row.s.type == model_program::element::int4;
    for (std::int32_t n : row.numbers) {
      std::vector<std::uint64_t> words;
      for (std::int64_t k = 0; k < count; ++k) {
        const std::int64_t m = (n * 7 + k * 3 + seed) % 11;
        // An integer coefficient may be a set mapping: element 1 is always in range.
        words.push_back(integer ? std::uint64_t{1}
                                : std::bit_cast<std::uint32_t>(1.0f + static_cast<float>(m) / 16.0f));
      }
      c.arrays.push_back({0, {array_name(family, n), integer ? 'i' : 'r', ext, std::move(words)}});
    }
  };
  for (const auto& row : l.coefficient_rows) {
    add('c', row);
    // An update array has the shape of its coefficient.
    model_program::shape_row updated{row.s, {}};
    for (std::int32_t n : row.numbers) {
      if (std::find(l.updated.begin(), l.updated.end(), n) != l.updated.end()) updated.numbers.push_back(n);
    }
    if (!updated.numbers.empty()) add('u', updated);
  }
  for (const auto& row : l.variable_rows) add('v', row);
  return c;
}

// The arrays of one run's `look` records, each once, in order; false when
// the run stopped before the routine's end.
bool read_lookups(const std::vector<std::string>& result, std::vector<lookup>& out) {
  bool finished = true;
  for (const std::string& line : result) {
    std::istringstream in(line);
    std::string record, routine, name, type;
    in >> record;
    if (record == "stop") finished = false;
    if (record != "look") continue;
    in >> routine >> name >> type;
    lookup l{type == "i" ? 'i' : name[0], std::stoi(name.substr(1)), {}};
    for (std::int32_t s; in >> s;) l.sets.push_back(s);
    const bool seen = std::any_of(out.begin(), out.end(),
                                  [&](const lookup& o) { return o.kind == l.kind && o.number == l.number; });
    if (!seen) out.push_back(std::move(l));
  }
  return finished;
}

// What a submatrix routine reads, from its table's shapes: its rows need
// the left-hand side's state, so it is not run here.
std::map<std::string_view, const submatrix_shape*> submatrix_shapes() {
  std::map<std::string_view, const submatrix_shape*> m;
  for (const auto table : {submatrix_tables_m00044_m00057_shapes(), submatrix_tables_m00058_m00062_shapes(),
                           submatrix_tables_m00063_m00066_shapes(), submatrix_tables_m00067_m00075_shapes()}) {
    for (const submatrix_shape& sh : table) m.emplace(sh.name, &sh);
  }
  return m;
}

std::vector<lookup> shape_lookups(const submatrix_shape& sh) {
  std::vector<lookup> v;
  for (const auto& a : sh.arrays) {
    if (a.csno == 0) break;
    lookup l{a.type == 'i' ? 'i' : 'c', a.csno, {}};
    for (std::int32_t set : a.sets) {
      if (set == 0) break;
      l.sets.push_back(set);
    }
    v.push_back(std::move(l));
  }
  return v;
}

}  // namespace

harvest harvest_formula_phase(const frame::model_routines& registry) {
  if (registry.storage == nullptr) throw std::runtime_error("the registry has no storage layout");
  kx_callinfo::init_callinfo(0.05f, 55, {});
  const block_order order = order_blocks(registry);
  std::vector<const frame::block_info*> blocks(order.formulas);
  blocks.insert(blocks.end(), order.condensations.begin(), order.condensations.end());
  // Values the routines are run on: a run that stops (a logarithm of a
  // value out of its range, say) is tried again on the next.
  std::vector<runner::case_data> cases;
  for (std::int32_t seed : {0, 5, 9}) cases.push_back(harvest_case(*registry.storage, seed));

  harvest h;
  std::set<std::int32_t> made, read;
  const auto shapes = submatrix_shapes();
  std::size_t first_use_at = 0;  // the place in `steps` of the step being run
  const auto run = [&](step& s) {
    const frame::routine_info* r = frame::find_routine(registry, s.routine);
    if (r == nullptr) throw std::runtime_error(s.block + " calls " + s.routine + ", which has no registry row");
    if (r->fam() == frame::family::formula) s.csno = r->csno;
    bool finished = false;
    if (r->fam() == frame::family::submatrix) {
      const auto sh = shapes.find(s.routine);
      if (sh == shapes.end()) throw std::runtime_error(s.routine + " has no shape in the submatrix tables");
      s.lookups = shape_lookups(*sh->second);
      for (const auto& m : sh->second->subsets) {
        if (m.ssno == 0) break;
        const harvest::subset_map map{m.small, m.big};
        const auto [at, fresh] = h.subset_maps.emplace(m.ssno, map);
        if (!fresh && !(at->second == map)) {
          throw std::runtime_error(s.routine + " reads subset " + std::to_string(m.ssno) + " with other sets");
        }
      }
      finished = true;
    }
    for (runner::case_data& c : cases) {
      if (finished) break;
      c.target = s.routine;
      s.lookups.clear();
      finished = read_lookups(runner::run_case(c, registry), s.lookups);
    }
    if (!finished) throw std::runtime_error("the run of " + s.routine + " stopped on every harvest value");
    for (const lookup& l : s.lookups) {
      if (l.kind == 'v' || l.number == s.csno || made.count(l.number) != 0) continue;
      if (read.insert(l.number).second) {
        h.read_before_made.push_back(l.number);
        h.first_use[l.number] = first_use_at;
      }
    }
    if (s.csno != 0) made.insert(s.csno);
  };
  for (const frame::block_info* b : blocks) {
    for (const frame::formula_step& fs : b->formula_steps) {
      step s{std::string(b->name), fs.kind, fs.number, {}, 0, {}};
      if (fs.kind == frame::step_kind::routine) {
        s.routine = std::string(fs.name);
        first_use_at = h.steps.size();
        run(s);
        if (fs.echo == frame::echo_kind::formula && s.csno != 0) {
          const auto [at, fresh] = h.coefficient_names.emplace(s.csno, std::string(fs.object));
          if (!fresh && at->second != fs.object) {
            throw std::runtime_error(s.routine + " names c" + std::to_string(s.csno) + " " + std::string(fs.object) +
                                     ", an earlier formula " + at->second);
          }
        }
      }
      if (fs.kind == frame::step_kind::allocation) h.post_simulation_allocations.push_back(fs.number);
      if (fs.kind == frame::step_kind::set_statement) h.set_statements.push_back(fs.number);
      if (fs.kind == frame::step_kind::subset_statement) h.subset_statements.push_back(fs.number);
      h.steps.push_back(std::move(s));
    }
  }
  // The later phases make no coefficient of the pass's formulas, but what
  // they use and no formula makes is data too (an updated coefficient, a
  // submatrix's parameter); it is first used after every formula step.
  first_use_at = h.steps.size();
  for (const auto* later : {&order.submatrices, &order.backsolves, &order.updates}) {
    for (const frame::block_info* b : *later) {
      std::vector<std::string> names;
      for (const auto& st : b->submatrix_steps) if (st.routine != nullptr) names.emplace_back(st.name);
      for (const auto& st : b->backsolve_steps) names.emplace_back(st.name);
      for (const auto& st : b->update_steps) if (st.routine != nullptr) names.emplace_back(st.name);
      for (std::string& n : names) {
        step s{std::string(b->name), frame::step_kind::routine, 0, std::move(n), 0, {}};
        run(s);
        h.later.push_back(std::move(s));
      }
    }
  }
  // The layout names the set of most built-in extents; the routines'
  // look-ups name the rest, and must agree.
  for (const auto* rows : {&registry.storage->coefficient_rows, &registry.storage->variable_rows}) {
    for (const auto& row : *rows) {
      for (const auto& e : row.s.dims) {
        if (e.built_for > 0) h.built_in_sizes.emplace(e.built_for, e.fixed);
      }
    }
  }
  for (const auto* list : {&h.steps, &h.later}) {
    for (const step& s : *list) {
      for (const lookup& look : s.lookups) {
        const model_program::shape_row* row = layout_row(*registry.storage, look.kind, look.number);
        if (row == nullptr || row->s.dims.size() != look.sets.size()) continue;
        for (std::size_t d = 0; d < look.sets.size(); ++d) {
          const model_program::extent& e = row->s.dims[d];
          if (e.set != 0 || look.sets[d] <= 0) continue;
          const auto [at, fresh] = h.built_in_sizes.emplace(look.sets[d], e.fixed);
          if (!fresh && at->second != e.fixed) {
            throw std::runtime_error(s.routine + " indexes an array of built-in extent " + std::to_string(e.fixed) +
                                     " by set " + std::to_string(look.sets[d]) + ", built in as " +
                                     std::to_string(at->second));
          }
        }
      }
    }
  }
  return h;
}

std::vector<data_statement> data_statements(const harvest& h) {
  std::vector<data_statement> out;
  std::vector<std::size_t> at;  // each statement's place in the steps
  std::int32_t made_last = 0;
  for (std::size_t k = 0; k < h.steps.size(); ++k) {
    const step& s = h.steps[k];
    if (s.kind == frame::step_kind::read_write_display) {
      out.push_back({s.number, 'w', made_last, {}});
      at.push_back(k);
    }
    if (s.kind == frame::step_kind::routine && s.csno != 0) made_last = s.csno;
  }
  std::vector<std::int32_t> by_first_use = h.read_before_made;
  std::stable_sort(by_first_use.begin(), by_first_use.end(),
                   [&](std::int32_t a, std::int32_t b) { return h.first_use.at(a) < h.first_use.at(b); });
  std::size_t next = 0;
  for (std::int32_t csno : by_first_use) {
    if (next == out.size() || at[next] > h.first_use.at(csno)) {
      throw std::runtime_error("no read statement is left before the first use of c" + std::to_string(csno));
    }
    const std::string digits = std::to_string(csno);
    if (csno < 1 || digits.size() > 3) {
      throw std::runtime_error("c" + digits + " has no header of four characters");
    }
    data_statement& d = out[next++];
    d.action = 'r';
    d.csno = csno;
    d.header = "C" + std::string(3 - digits.size(), '0') + digits;
  }
  return out;
}

std::vector<std::int32_t> sets_made_before_subset(const harvest& h, std::int32_t ssno) {
  if (ssno < 1 || static_cast<std::size_t>(ssno) > h.subset_statements.size()) return {};
  const std::int32_t igno = h.subset_statements[static_cast<std::size_t>(ssno) - 1];
  std::vector<std::int32_t> run;
  bool subset_since = false;  // a subset statement since the last set statement
  std::int32_t set = 0;
  for (const step& s : h.steps) {
    if (s.kind == frame::step_kind::subset_statement) {
      if (s.number == igno) return run;
      subset_since = true;
    }
    if (s.kind == frame::step_kind::set_statement) {
      if (subset_since) run.clear();
      subset_since = false;
      run.push_back(++set);
    }
  }
  return {};
}

std::string coefficient_name(const harvest& h, std::int32_t csno) {
  const auto it = h.coefficient_names.find(csno);
  return it != h.coefficient_names.end() ? it->second : "C" + std::to_string(csno);
}

const model_program::shape_row* layout_row(const model_program::layout& l, char kind, std::int32_t number) {
  for (const auto& row : kind == 'v' ? l.variable_rows : l.coefficient_rows) {
    if (std::find(row.numbers.begin(), row.numbers.end(), number) != row.numbers.end()) return &row;
  }
  return nullptr;
}

}  // namespace voskuv7_dv::synth
