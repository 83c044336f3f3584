#include "model/voskuv7-dv/synth/synth_system.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <span>
#include <type_traits>
#include <queue>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "solver/base/fixed_text.h"
#include "solver/base/sorting.h"
#include "solver/har/classic_reads.h"
#include "solver/har/how_much_data.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/kxunit.h"
#include "model/voskuv7-dv/synth/synth_files.h"
#include "model/voskuv7-dv/synth/table_texts.h"


namespace voskuv7_dv::synth {

namespace {

using S = condensed_system;

struct table_equation {
  std::int32_t eqno = 0, igno = 0, ceqno = 0;
  std::vector<std::int32_t> sets;
};
struct table_variable {
  std::string name;
  std::int32_t cvcno = 0;
  std::vector<std::int32_t> sets;
};
struct tables {
  std::map<std::string, table_equation> equations;
  std::map<std::int32_t, table_variable> variables;  // by VCNO
};

std::runtime_error fault(const std::string& what) { return std::runtime_error("condensed system: " + what); }

// The equation and variable records of the four submatrix tables.
tables read_tables() {
  tables t;
  for (const char* f : {"submatrices_m00044_m00057.tab", "submatrices_m00058_m00062.tab",
                        "submatrices_m00063_m00066.tab", "submatrices_m00067_m00075.tab"}) {
    const std::string_view text = table_text(f);
    if (text.empty()) throw fault(std::string("the build holds no table ") + f);
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
      std::istringstream w(line);
      std::string kind, name;
      if (!(w >> kind >> name)) continue;
      if (kind == "equation") {
        table_equation e;
        w >> e.eqno >> e.igno >> e.ceqno;
        for (std::int32_t s = 0; w >> s;) e.sets.push_back(s);
        t.equations[name] = e;
      } else if (kind == "variable") {
        std::int32_t vcno = 0;
        table_variable v{.name = name};
        w >> vcno >> v.cvcno;
        for (std::int32_t s = 0; w >> s;) v.sets.push_back(s);
        const auto it = t.variables.find(vcno);
        if (it != t.variables.end() && (it->second.name != v.name || it->second.sets != v.sets)) {
          throw fault("variable " + std::to_string(vcno) + " differs between tables");
        }
        t.variables[vcno] = v;
      }
    }
  }
  return t;
}

// How a variable's arguments map to an equation's loop slots: codes 1 to 4
// the quantifiers, 5 to 8 the further sets (allsn after the quantifiers).
// The loops run outermost first and the rows are counted in the innermost
// quantifier's loop, so slot 1 runs the equation's last set: the rows then
// follow the equation's components, first index fastest.
struct slots {
  std::vector<std::int32_t> further;
  std::vector<std::int32_t> vipos;
  bool ok = true;
};
slots map_arguments(const std::vector<std::int32_t>& eq, const std::vector<std::int32_t>& var) {
  slots s;
  std::vector<bool> used(eq.size(), false);
  for (std::int32_t set : var) {
    std::int32_t code = 0;
    for (std::size_t j = 0; j < eq.size() && code == 0; ++j) {
      if (!used[j] && eq[j] == set) {
        used[j] = true;
        code = static_cast<std::int32_t>(eq.size() - j);
      }
    }
    if (code == 0) {
      s.further.push_back(set);
      code = 4 + static_cast<std::int32_t>(s.further.size());
    }
    s.vipos.push_back(code);
  }
  s.ok = eq.size() <= 4 && s.further.size() <= 4 && var.size() <= 10;
  return s;
}

bool is_backsolve_or_update(const frame::model_routines& registry, const std::string& block) {
  const frame::block_info* b = frame::find_block(registry, block);
  return b != nullptr && (!b->backsolve_steps.empty() || !b->update_steps.empty());
}

}  // namespace

condensed_system build_condensed_system(const harvest& h, const frame::model_routines& registry,
                                        const coefficient_values& cvl, std::uint32_t seed) {
  const model_program::layout& l = *registry.storage;
  const tables t = read_tables();
  S s;
  std::mt19937 rng(seed * 2654435761u + 67u);

  // Backsolved variables and their equations; the rest are condensed.
  std::map<std::int32_t, std::int32_t> backsolved;  // VCNO -> EQNO
  std::map<std::int32_t, std::string> names;
  for (const frame::block_info& b : registry.blocks) {
    for (const auto& bs : b.backsolve_steps) {
      const frame::routine_info* r = frame::find_routine(registry, bs.name);
      if (r == nullptr) continue;
      backsolved[r->vcno] = r->eqno;
      names[r->vcno] = std::string(bs.variable);
    }
  }
  // Condensed variables: the tables' condensed numbers hold; between two
  // of them the variables not backsolved are condensed as far as the
  // numbers leave room, those the program keeps no array for omitted first
  // (the solution goes into the arrays of every condensed variable), then
  // the last ones of the gap.
  std::set<std::int32_t> condensed;
  {
    std::int32_t va = 0, ca = 0;
    auto fill = [&](std::int32_t vb, std::int32_t need) {
      std::vector<std::int32_t> free;
      for (std::int32_t v = va + 1; v < vb; ++v)
        if (backsolved.count(v) == 0) free.push_back(v);
      if (need >= 0 && static_cast<std::int32_t>(free.size()) < need) {
        throw fault("too few variables before condensed variable " + std::to_string(vb));
      }
      std::vector<std::int32_t> kept, without;
      for (std::int32_t v : free) (layout_row(l, 'v', v) != nullptr ? kept : without).push_back(v);
      if (need >= 0 && static_cast<std::int32_t>(kept.size()) < need) {
        throw fault("too few variables with arrays before condensed variable " + std::to_string(vb));
      }
      for (std::size_t k = 0; k < kept.size(); ++k) {
        if (need < 0 || static_cast<std::int32_t>(k) < need) {
          condensed.insert(kept[k]);
        } else {
          s.omitted.insert(kept[k]);
        }
      }
      s.omitted.insert(without.begin(), without.end());
    };
    for (const auto& [v, tv] : t.variables) {
      if (backsolved.count(v) != 0) throw fault("variable " + tv.name + " is backsolved");
      fill(v, tv.cvcno - ca - 1);
      condensed.insert(v);
      va = v, ca = tv.cvcno;
    }
    fill(l.variables + 1, -1);
  }
  std::int32_t cvcno = 0;
  for (std::int32_t v : condensed) {
    S::variable x{.vcno = v, .cvcno = ++cvcno, .sets = coefficient_sets(h, l, 'v', v)};
    const auto tv = t.variables.find(v);
    if (tv != t.variables.end()) {
      if (tv->second.cvcno != x.cvcno) throw fault("variable " + tv->second.name + ": condensed numbers differ");
      if (tv->second.sets != x.sets) throw fault("variable " + tv->second.name + ": its sets differ from the layout's");
      x.name = tv->second.name;
      names[v] = x.name;
    }
    s.variables[v] = x;
  }
  std::map<std::string, std::int32_t> by_name;
  for (const auto& [v, n] : names) by_name[n] = v;

  // The sections in chain order.
  struct call {
    std::string routine;  // empty: library
    std::int32_t number = 0;
  };
  std::vector<std::pair<std::string, std::vector<call>>> sections;
  std::vector<const frame::block_info*> blocks;
  for (const frame::block_info& b : registry.blocks) {
    if (!b.submatrix_steps.empty()) blocks.push_back(&b);
  }
  std::sort(blocks.begin(), blocks.end(), [](const auto* a, const auto* b) { return a->name < b->name; });
  std::int32_t last = 0;
  for (const frame::block_info* b : blocks) {
    for (const auto& st : b->submatrix_steps) {
      if (st.kind == frame::submatrix_step_kind::equation) {
        sections.push_back({std::string(st.name), {}});
        continue;
      }
      if (sections.empty()) throw fault(std::string(b->name) + " calls before its first equation");
      if (st.number <= last) throw fault(std::string(b->name) + ": the chain does not rise at " + std::to_string(st.number));
      last = st.number;
      sections.back().second.push_back(
          {st.kind == frame::submatrix_step_kind::routine ? std::string(st.name) : std::string(), st.number});
    }
  }

  // Equation numbers: the tables' where they describe the equation, else
  // the gaps filled in rising order, skipping backsolved equations.
  std::set<std::int32_t> taken;
  for (const auto& [v, e] : backsolved) taken.insert(e);
  for (const auto& [n, e] : t.equations) taken.insert(e.eqno);
  std::int32_t prev = 0;
  for (std::size_t k = 0; k < sections.size(); ++k) {
    S::equation e{.name = sections[k].first, .ceqno = static_cast<std::int32_t>(k) + 1};
    const auto te = t.equations.find(e.name);
    if (te != t.equations.end()) {
      e.eqno = te->second.eqno;
      e.sets = te->second.sets;
      e.described = true;
      if (te->second.ceqno != e.ceqno) {
        throw fault(e.name + " is condensed equation " + std::to_string(e.ceqno) + ", its table says " +
                    std::to_string(te->second.ceqno));
      }
      if (e.eqno <= prev) throw fault(e.name + ": equation numbers do not rise with the sections");
    } else {
      std::int32_t n = prev + 1;
      while (taken.count(n) != 0) ++n;
      // The next described equation must come after it.
      for (std::size_t j = k + 1; j < sections.size(); ++j) {
        const auto nx = t.equations.find(sections[j].first);
        if (nx == t.equations.end()) continue;
        if (n >= nx->second.eqno) throw fault("no equation number left for " + e.name);
        break;
      }
      e.eqno = n;
      taken.insert(n);
    }
    for (const call& c : sections[k].second) {
      if (c.routine.empty()) continue;
      const frame::routine_info* r = frame::find_routine(registry, c.routine);
      if (r == nullptr) throw fault("no routine " + c.routine);
      if (e.described && r->eqno != e.eqno) throw fault(c.routine + " is not of equation " + e.name);
    }
    prev = e.eqno;
    s.equations.push_back(e);
  }
  const std::int32_t numeq = std::max(prev, taken.empty() ? 0 : *taken.rbegin());
  std::set<std::int32_t> used_eqnos;
  for (const auto& [v, e] : backsolved) used_eqnos.insert(e);
  for (const auto& e : s.equations) used_eqnos.insert(e.eqno);
  for (std::int32_t e = 1; e <= numeq; ++e) {
    if (used_eqnos.count(e) == 0) s.unused_eqnos.insert(e);
  }

  // Own variables: E_x with x where the code names x; else a variable the
  // code names nowhere takes the equation's name (one with the equation's
  // sets where the tables describe it).
  std::set<std::int32_t> owned;
  std::vector<std::vector<std::int32_t>> routine_vars(sections.size());
  for (std::size_t k = 0; k < sections.size(); ++k) {
    for (const call& c : sections[k].second) {
      if (!c.routine.empty()) routine_vars[k].push_back(frame::find_routine(registry, c.routine)->vcno);
    }
  }
  const auto variable_named = [&](const std::string& n) -> std::int32_t {
    const auto it = by_name.find(n);
    return it != by_name.end() && s.variables.count(it->second) != 0 ? it->second : 0;
  };
  const auto library_calls = [&](std::size_t k) {
    std::int32_t n = 0;
    for (const call& c : sections[k].second) n += c.routine.empty();
    return n;
  };
  // Under the switch 0 the model's E_globalcgds holds rorg against the
  // regions' rore (its globalcgds entry is 0) and globalcgds lies only in
  // E_qinv's rows, which pair with qinv: the made-up E_rorg then takes
  // globalcgds for its own variable. With rorg its own, its diagonal stood
  // on the column E_globalcgds took, and its row paired with one of its
  // made-up entries, a ten-thousandth of that diagonal, whose component
  // then carried rorg times that ratio (a peb 102 per cent for 5 per cent
  // shocks at 20/20/20).
  const auto own_name = [&](const std::string& eq) {
    if (kInvestmentSwitch == 0 && eq == "E_globalcgds") return std::string("rorg");
    if (kInvestmentSwitch == 0 && eq == "E_rorg") return std::string("globalcgds");
    return eq.substr(2);
  };
  // Loose pairs: E_x1, E_x2 with x when the routines reach x. Only a
  // number is cut: E_qowu is no E_qo with a suffix. Taken for one, it had
  // no own variable, and its rows paired with whichever of the model's
  // entries were largest at the base data (tfd, afcom), entries that need
  // not stay large as the data move: at 40/50/50 seed 3476405015 the system
  // came near singular along the path (a component of afcom 1.32 by
  // Johansen, 4.91 by Gragg 2-4-6 and -8.29 by 4-6-8, its tangent at the end
  // of the other sign). With an own variable on a library diagonal its rows
  // are dominant in it at every point of the path.
  std::vector<bool> loose(sections.size(), false);
  for (std::size_t k = 0; k < sections.size(); ++k) {
    S::equation& e = s.equations[k];
    const std::string x = own_name(e.name);
    const std::int32_t v = variable_named(x);
    if (v != 0 && owned.count(v) == 0) {
      e.own = v;
      owned.insert(v);
      if (!e.described) e.sets = s.variables.at(v).sets;
      continue;
    }
    for (std::size_t cut = 1; cut <= 2 && cut < x.size(); ++cut) {
      const std::string tail = x.substr(x.size() - cut);
      const auto digit = [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; };
      if (!std::all_of(tail.begin(), tail.end(), digit)) break;
      const std::int32_t w = variable_named(x.substr(0, x.size() - cut));
      if (w != 0 && std::count(routine_vars[k].begin(), routine_vars[k].end(), w) != 0) loose[k] = true;
    }
  }
  for (std::size_t k = 0; k < sections.size(); ++k) {
    S::equation& e = s.equations[k];
    if (e.own != 0 || loose[k] || library_calls(k) == 0) continue;
    std::int32_t pick = 0;
    for (const auto& [v, x] : s.variables) {
      if (pick != 0) break;
      if (!x.name.empty() || owned.count(v) != 0) continue;
      if (e.described && x.sets != e.sets) continue;
      if (!e.described && !map_arguments(x.sets, x.sets).ok) continue;
      pick = v;
    }
    if (pick == 0) {
      if (!e.described) throw fault("no variable left for " + e.name);
      continue;
    }
    S::variable& x = s.variables.at(pick);
    x.name = e.name.substr(2);
    if (by_name.count(x.name) != 0) x.name += "_own";
    by_name[x.name] = pick;
    names[pick] = x.name;
    if (!e.described) e.sets = x.sets;
    e.own = pick;
    owned.insert(pick);
  }

  // The coefficients a "cf" record may take: ordinary binary32 values that
  // the data supply or a formula makes (so that every pass has them),
  // every one within -1 to 1, not all 0.
  std::set<std::int32_t> made(h.read_before_made.begin(), h.read_before_made.end());
  for (const step& st : h.steps) {
    if (st.kind == frame::step_kind::routine && st.csno != 0) made.insert(st.csno);
  }
  std::set<std::int32_t> mappings;
  for (const mapping_row& m : mapping_rows()) mappings.insert(m.csno);
  const std::set<std::int32_t> post(h.post_simulation_allocations.begin(), h.post_simulation_allocations.end());
  std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> usable;
  for (const auto& [c, values] : cvl) {
    const model_program::shape_row* row = layout_row(l, 'c', c);
    if (row == nullptr || row->s.type == model_program::element::int4 || mappings.count(c) != 0 || post.count(c) != 0 ||
        made.count(c) == 0) {
      continue;
    }
    bool ok = !values.empty(), nonzero = false;
    for (float x : values) {
      ok = ok && std::isfinite(x) && x >= -1.0f && x <= 1.0f;
      nonzero = nonzero || x != 0.0f;
    }
    if (ok && nonzero) usable.push_back({c, coefficient_sets(h, l, 'c', c)});
  }

  // The records, section by section.
  const auto extras = [&](const S::equation& e, std::int32_t v) {
    const slots m = map_arguments(e.sets, s.variables.at(v).sets);
    return m.ok ? static_cast<std::int32_t>(m.further.size()) : 99;
  };
  for (std::size_t k = 0; k < sections.size(); ++k) {
    const S::equation& e = s.equations[k];
    const auto& calls = sections[k].second;
    std::set<std::int32_t> in_eq(routine_vars[k].begin(), routine_vars[k].end());
    // The own variable takes a library call where no routine reaches it
    // (the diagonal, whose constant makes the equation's rows dominant in
    // it). Beside a routine's entries it would hold a second entry of the
    // same positions, which the LU's analysis refuses.
    const bool own_by_library = e.own != 0 && library_calls(k) > 0 && in_eq.count(e.own) == 0;
    if (own_by_library) in_eq.insert(e.own);
    // Gaps: runs of library calls between routines, with the VCNOs that
    // bound them.
    struct gap {
      std::size_t first = 0, count = 0;
      std::int32_t lo = 0, hi = 0;
    };
    std::vector<gap> gaps;
    std::int32_t lo = 0;
    for (std::size_t j = 0; j < calls.size(); ++j) {
      if (!calls[j].routine.empty()) {
        lo = frame::find_routine(registry, calls[j].routine)->vcno;
        continue;
      }
      if (j == 0 || !calls[j - 1].routine.empty()) gaps.push_back({j, 0, lo, 1 << 30});
      ++gaps.back().count;
    }
    for (gap& g : gaps) {
      for (std::size_t j = g.first + g.count; j < calls.size(); ++j) {
        if (!calls[j].routine.empty()) {
          g.hi = frame::find_routine(registry, calls[j].routine)->vcno;
          break;
        }
      }
    }
    std::vector<std::int32_t> chosen(calls.size(), 0);
    if (own_by_library) {
      gap* at = nullptr;
      for (gap& g : gaps) {
        if (at == nullptr && g.lo < e.own && e.own < g.hi) at = &g;
      }
      if (at == nullptr) {
        at = &gaps.front();
        s.departures.push_back(e.name + ": own variable " + names.at(e.own) + " outside the rising order");
      }
      // Its place among the gap's calls is decided with the others below.
      chosen[at->first] = e.own;
    }
    for (gap& g : gaps) {
      std::vector<std::int32_t> picks;
      if (chosen[g.first] != 0) picks.push_back(chosen[g.first]);
      std::vector<std::pair<std::int32_t, std::int32_t>> window, outside;  // (extras, VCNO)
      for (const auto& [v, x] : s.variables) {
        if (in_eq.count(v) != 0) continue;
        const std::int32_t n = extras(e, v);
        if (n > 2) continue;
        (g.lo < v && v < g.hi ? window : outside).push_back({n, v});
      }
      std::sort(window.begin(), window.end());
      std::sort(outside.begin(), outside.end());
      for (const auto& [n, v] : window) {
        if (picks.size() < g.count) picks.push_back(v), in_eq.insert(v);
      }
      for (const auto& [n, v] : outside) {
        if (picks.size() < g.count) {
          picks.push_back(v), in_eq.insert(v);
          s.departures.push_back(e.name + ": library call on " +
                                 (names.count(v) != 0 ? names.at(v) : "v" + std::to_string(v)) +
                                 " outside the rising order");
        }
      }
      if (picks.size() < g.count) throw fault("no variable left for a library call of " + e.name);
      std::sort(picks.begin(), picks.end());
      for (std::size_t j = 0; j < g.count; ++j) chosen[g.first + j] = picks[j];
    }
    std::vector<S::submatrix> section;
    for (std::size_t j = 0; j < calls.size(); ++j) {
      if (!calls[j].routine.empty()) {
        section.push_back({.vcno = frame::find_routine(registry, calls[j].routine)->vcno, .routine = calls[j].routine});
        continue;
      }
      const std::int32_t v = chosen[j];
      const slots m = map_arguments(e.sets, s.variables.at(v).sets);
      kx_testing::submatrix_record r;
      r.eqno = e.eqno, r.vnum = v;
      r.neqall = static_cast<std::int32_t>(e.sets.size());
      r.nxvall = static_cast<std::int32_t>(m.further.size());
      r.allsn.assign(e.sets.rbegin(), e.sets.rend());
      r.allsn.insert(r.allsn.end(), m.further.begin(), m.further.end());
      r.vipos = m.vipos;
      r.ceqno = e.ceqno, r.cvcno = s.variables.at(v).cvcno;
      if (v == e.own) {
        r.type = "rc", r.constant = "1", r.csno = 0;
      } else {
        std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> fit;
        for (const auto& [c, sets] : usable) {
          std::vector<std::int32_t> cipos;
          for (std::int32_t set : sets) {
            const auto at = std::find(r.allsn.begin(), r.allsn.end(), set);
            if (at == r.allsn.end()) break;
            const auto slot = static_cast<std::int32_t>(at - r.allsn.begin());
            cipos.push_back(slot < r.neqall ? slot + 1 : 5 + slot - r.neqall);
          }
          if (cipos.size() == sets.size()) fit.push_back({c, cipos});
        }
        r.sign = rng() % 2 == 0 ? '+' : '-';
        if (!fit.empty()) {
          const auto& f = fit[rng() % fit.size()];
          r.type = "cf", r.csno = f.first, r.cipos = f.second;
          s.csm[v].push_back(f.first);
        } else {
          r.type = "rc", r.csno = 0, r.constant = "0.0" + std::to_string(1 + rng() % 9);
        }
      }
      s.records.push_back(r);
      section.push_back({.vcno = v, .record = r});
    }
    s.sections.push_back(std::move(section));
  }

  // The coefficients every variable's submatrices use, and those of the
  // backsolves and updates.
  for (const step& st : h.later) {
    const frame::routine_info* r = frame::find_routine(registry, st.routine);
    if (r == nullptr) continue;
    if (is_backsolve_or_update(registry, st.block)) {
      for (const lookup& look : st.lookups) {
        if (look.kind != 'v') s.csnu.insert(look.number);
      }
      if (r->csno != 0) s.csnu.insert(r->csno);
      continue;
    }
    if (s.variables.count(r->vcno) == 0) continue;
    for (const lookup& look : st.lookups) {
      if (look.kind != 'v') s.csm[r->vcno].push_back(look.number);
    }
  }
  for (auto& [v, list] : s.csm) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
  s.names = names;
  return s;
}

namespace {

// Rows' entries held row after row: row r's columns and values at
// start[r] to start[r + 1].
struct row_lists {
  std::vector<std::int64_t> start;
  std::vector<std::int32_t> col;
  std::vector<float> val;
  std::span<const std::int32_t> operator[](std::size_t r) const {
    return {col.data() + start[r], static_cast<std::size_t>(start[r + 1] - start[r])};
  }
  std::span<float> values(std::size_t r) {
    return {val.data() + start[r], static_cast<std::size_t>(start[r + 1] - start[r])};
  }
};

// How many times the largest sum of a row's other entries the own
// constant is: twice for dominance with room, twice again for the data's
// update.
constexpr double kOwnMargin = 4.0;
// The made-up entries of a row against its routines' entries: at most a
// tenth of their sizes' sum.
constexpr double kMadeUpShare = 0.01;

// The threads a pass over the left-hand side's entries takes: one for a
// small system, a few beside each other for a large one (each pass is
// split so that its result is what one thread makes).
std::size_t threads_for(std::size_t entries) {
  const std::size_t machine = std::max(1u, std::thread::hardware_concurrency());
  return entries < (std::size_t{1} << 20) ? 1 : std::min<std::size_t>(4, machine);
}

// Runs `work(t)` for t = 0 to n - 1, each on a thread of its own (0 on the
// caller's).
template <class F>
void on_threads(std::size_t n, const F& work) {
  std::vector<std::thread> team;
  for (std::size_t t = 1; t < n; ++t) team.emplace_back([&work, t] { work(t); });
  work(0);
  for (std::thread& t : team) t.join();
}

// Runs `work(r0, r1)` over stretches of the rows [0, rows), a stretch a
// thread where the rows hold many entries: each row's work is its own.
template <class F>
void on_stretches(std::size_t rows, std::size_t entries, const F& work) {
  const std::size_t n = threads_for(entries);
  on_threads(n, [&](std::size_t t) { work(rows * t / n, rows * (t + 1) / n); });
}

std::int64_t product(const std::vector<std::int32_t>& sets, const std::map<std::int32_t, std::int32_t>& size) {
  std::int64_t n = 1;
  for (std::int32_t x : sets) n *= size.at(x);
  return n;
}

}  // namespace

std::int32_t weigh_constants(condensed_system& s, const sizes& z, lhs_pattern& p) {
  const auto size = set_sizes(z);
  std::map<std::int32_t, std::int64_t> colbf;
  std::int64_t columns = 0;
  for (const auto& [v, x] : s.variables) {
    colbf[v] = columns;
    columns += product(x.sets, size);
  }
  std::vector<std::int64_t> rowbf;
  std::int64_t rows = 0;
  for (const auto& e : s.equations) {
    rowbf.push_back(rows);
    rows += product(e.sets, size);
  }
  if (p.rows != rows || static_cast<std::int64_t>(p.column_start.size()) != columns) {
    throw std::runtime_error("constants: the Equations file has " + std::to_string(p.rows) + " rows and " +
                             std::to_string(p.column_start.size()) + " columns, the system " + std::to_string(rows) +
                             " and " + std::to_string(columns));
  }
  const auto column_range = [&](std::int64_t col) {
    const auto from = static_cast<std::size_t>(p.column_start[static_cast<std::size_t>(col)] - 1);
    const std::size_t to = col + 1 < columns ? static_cast<std::size_t>(p.column_start[static_cast<std::size_t>(col) + 1] - 1)
                                             : p.row.size();
    return std::pair{from, std::min(to, p.row.size())};
  };
  // Per row the sum of its entries' sizes (the constants of 1 included).
  std::vector<double> row_sum(static_cast<std::size_t>(rows), 0.0);
  for (std::int64_t col = 0; col < columns; ++col) {
    const auto [from, to] = column_range(col);
    for (std::size_t k = from; k < to; ++k) {
      const std::int32_t r = p.row[k] - 1;
      if (r < 0 || r >= rows) throw std::runtime_error("constants: a row number outside the Equations file's rows");
      row_sum[static_cast<std::size_t>(r)] += std::fabs(static_cast<double>(p.value[k]));
    }
  }
  // Where a library record's entries stand in the Equations file (each
  // the constant 1 with the record's sign): per row of its equation, one
  // entry for each element of the further sets of the variable's
  // arguments, in the column the arguments make.
  const auto record_entries = [&](std::size_t k, std::int32_t v, auto&& take) {
    const auto& e = s.equations[k];
    const auto& vs = s.variables.at(v).sets;
    const slots m = map_arguments(e.sets, vs);
    std::vector<std::int64_t> stride(vs.size(), 1);
    for (std::size_t a = 1; a < vs.size(); ++a) stride[a] = stride[a - 1] * size.at(vs[a - 1]);
    std::vector<std::int64_t> eq_index(e.sets.size()), further(m.further.size());
    const std::int64_t n = (k + 1 < rowbf.size() ? rowbf[k + 1] : rows) - rowbf[k];
    for (std::int64_t r = 0; r < n; ++r) {
      std::int64_t q = r;
      for (std::size_t j = 0; j < e.sets.size(); ++j) {
        eq_index[j] = q % size.at(e.sets[j]);
        q /= size.at(e.sets[j]);
      }
      std::fill(further.begin(), further.end(), 0);
      for (;;) {
        std::int64_t col = 0;
        for (std::size_t a = 0; a < vs.size(); ++a) {
          const std::int32_t code = m.vipos[a];
          const std::int64_t i = code <= 4 ? eq_index[e.sets.size() - static_cast<std::size_t>(code)]
                                           : further[static_cast<std::size_t>(code - 5)];
          col += stride[a] * i;
        }
        take(rowbf[k] + r, colbf.at(v) + col);
        std::size_t f = 0;
        while (f < further.size() && ++further[f] == size.at(m.further[f])) further[f++] = 0;
        if (f == further.size()) break;
      }
    }
  };
  // The entry of a record at (row, column): found in the column's list.
  const auto entry_at = [&](std::int64_t row, std::int64_t col) -> float& {
    const auto [from, to] = column_range(col);
    for (std::size_t k = from; k < to; ++k) {
      if (p.row[k] - 1 == row) return p.value[k];
    }
    throw std::runtime_error("constants: no entry of a library record at row " + std::to_string(row + 1) +
                             ", column " + std::to_string(col + 1));
  };
  const auto set_constant = [&](S::submatrix& sm, double c) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", c);
    for (auto& r : s.records) {
      if (r.eqno == sm.record.eqno && r.vnum == sm.record.vnum && r.type == "rc") r.constant = text;
    }
    sm.record.constant = text;
    return std::strtod(text, nullptr);
  };
  std::int32_t changed = 0;
  std::vector<double> made_up(static_cast<std::size_t>(rows), 0.0);  // per row, the made-up entries' sizes
  for (std::size_t k = 0; k < s.equations.size(); ++k) {
    const auto& e = s.equations[k];
    const std::int64_t first = rowbf[k], end = k + 1 < rowbf.size() ? rowbf[k + 1] : rows;
    // Per row of the equation its records' entries of 1 and so the sum of
    // the routines' entries' sizes (the model's own).
    // (`others` counts the made-up entries, `library` sums the sizes of
    // every record's entries, its constant each).
    std::vector<std::int32_t> others(static_cast<std::size_t>(end - first), 0);
    std::vector<double> library(others.size(), 0.0);
    for (auto& sm : s.sections[k]) {
      if (!sm.routine.empty() || sm.record.type != "rc") continue;
      const double c0 = std::fabs(std::strtod(sm.record.constant.c_str(), nullptr));
      const bool made = sm.vcno != e.own;
      record_entries(k, sm.vcno, [&](std::int64_t r, std::int64_t) {
        others[static_cast<std::size_t>(r - first)] += made ? 1 : 0;
        library[static_cast<std::size_t>(r - first)] += c0;
      });
    }
    double least = 0.0;  // the least routine sum of a row, per made-up entry of it
    bool any = false;
    for (std::int64_t r = first; r < end; ++r) {
      const auto i = static_cast<std::size_t>(r - first);
      // (a row of library entries alone leaves only rounding)
      const double routines = row_sum[static_cast<std::size_t>(r)] - library[i];
      if (routines <= 1e-4 * library[i]) continue;
      const double per = routines / std::max(others[i], 1);
      least = any ? std::min(least, per) : per;
      any = true;
    }
    if (!any) least = 1.0;
    // The made-up entries first: each a tenth of the row's least routine
    // entry sum per made-up entry, times the seed's factor (its 0.01 to
    // 0.09 against 0.09).
    for (auto& sm : s.sections[k]) {
      if (!sm.routine.empty() || sm.record.type != "rc" || sm.vcno == e.own) continue;
      const double c0 = std::strtod(sm.record.constant.c_str(), nullptr);
      const double factor = std::clamp(c0 / 0.09, 0.01, 1.0);
      const double c = set_constant(sm, kMadeUpShare * least * factor);
      record_entries(k, sm.vcno, [&](std::int64_t r, std::int64_t col) {
        float& x = entry_at(r, col);
        x = static_cast<float>(static_cast<double>(x) / c0 * c);
        made_up[static_cast<std::size_t>(r)] += std::fabs(static_cast<double>(x));
      });
      ++changed;
    }
    // Then the own variable's: kOwnMargin times the largest sum of a row's
    // other entries.
    for (auto& sm : s.sections[k]) {
      if (!sm.routine.empty() || sm.record.type != "rc" || sm.vcno != e.own) continue;
      double most = 1.0;
      for (std::int64_t r = first; r < end; ++r) {
        const auto i = static_cast<std::size_t>(r - first);
        const double rest = row_sum[static_cast<std::size_t>(r)] - library[i] + made_up[static_cast<std::size_t>(r)];
        most = std::max(most, rest);
      }
      const double c0 = std::strtod(sm.record.constant.c_str(), nullptr);
      const double c = set_constant(sm, kOwnMargin * most);
      record_entries(k, sm.vcno, [&](std::int64_t r, std::int64_t col) {
        float& x = entry_at(r, col);
        x = static_cast<float>(static_cast<double>(x) / c0 * c);
      });
      ++changed;
    }
  }
  return changed;
}

namespace {

// The elements of an array over `sets` beyond a row's own indices (the
// equation's sets, each taken once); a negative set is a built-in extent.
std::int64_t beyond_row(std::vector<std::int32_t> sets, const std::vector<std::int32_t>& row_sets,
                        const std::map<std::int32_t, std::int32_t>& size) {
  for (std::int32_t e : row_sets) {
    const auto at = std::find(sets.begin(), sets.end(), e);
    if (at != sets.end()) sets.erase(at);
  }
  std::int64_t m = 1;
  for (std::int32_t x : sets) m *= x > 0 ? size.at(x) : -x;
  return m;
}

// The entries a routine's row is reckoned to reach: the variable's
// components beyond the row's indices, and per array the routine reads
// its elements beyond them; at most the variable's columns (a row holds a
// column once).
std::int64_t routine_row_entries(const harvest& h, const std::string& routine, const std::vector<std::int32_t>& eq_sets,
                                 const std::vector<std::int32_t>& var_sets,
                                 const std::map<std::int32_t, std::int32_t>& size) {
  const auto st = std::find_if(h.later.begin(), h.later.end(), [&](const step& x) { return x.routine == routine; });
  if (st == h.later.end()) throw std::runtime_error("no harvest of " + routine);
  std::int64_t n = beyond_row(var_sets, eq_sets, size);
  for (const lookup& l : st->lookups) n += beyond_row(l.sets, eq_sets, size);
  return std::min(n, product(var_sets, size));
}

}  // namespace

std::int64_t lhs_entries_estimate(const condensed_system& s, const harvest& h, const sizes& z) {
  const auto size = set_sizes(z);
  std::int64_t n = 0;
  for (std::size_t k = 0; k < s.equations.size(); ++k) {
    const auto& e = s.equations[k];
    const std::int64_t rows = product(e.sets, size);
    for (const condensed_system::submatrix& sm : s.sections[k]) {
      // A library record makes one entry per turn of its loops.
      n += sm.routine.empty() ? product(sm.record.allsn, size)
                              : rows * routine_row_entries(h, sm.routine, e.sets, s.variables.at(sm.vcno).sets, size);
    }
  }
  return n;
}

closure_plan find_closure(const condensed_system& s, const sizes& z, lhs_pattern p) {
  const auto size = set_sizes(z);
  const auto elements = element_names(z);
  closure_plan c;
  std::map<std::int32_t, std::int32_t> colbf;
  for (const auto& [v, x] : s.variables) {
    colbf[v] = c.columns;
    c.columns += static_cast<std::int32_t>(product(x.sets, size));
  }
  std::vector<std::int32_t> rowbf;
  for (const auto& e : s.equations) {
    rowbf.push_back(c.rows);
    c.rows += static_cast<std::int32_t>(product(e.sets, size));
  }
  // Where element `i` (0-based) of set `from` stands in set `to`: -1 absent.
  std::map<std::pair<std::int32_t, std::int32_t>, std::vector<std::int32_t>> placed;
  const auto place = [&](std::int32_t from, std::int32_t to) -> const std::vector<std::int32_t>& {
    auto& p = placed[{from, to}];
    if (p.empty()) {
      const auto& a = elements.at(from);
      const auto& b = elements.at(to);
      for (const auto& name : a) {
        const auto at = std::find(b.begin(), b.end(), name);
        p.push_back(at == b.end() ? -1 : static_cast<std::int32_t>(at - b.begin()));
      }
    }
    return p;
  };
  // The pattern, row by row (entries of value 0 left out).
  if (p.rows != c.rows || static_cast<std::int32_t>(p.column_start.size()) != c.columns) {
    throw std::runtime_error("closure: the Equations file has " + std::to_string(p.rows) + " rows and " +
                             std::to_string(p.column_start.size()) + " columns, the system " +
                             std::to_string(c.rows) + " and " + std::to_string(c.columns));
  }
  // Per row its columns (rising) and the size of each entry against the
  // row's largest (entries of one position summed first), held row after
  // row in two arrays (8 bytes an entry, as the pattern's). They are made
  // in the pattern's own room: each entry's place among the rows' lists
  // goes into its row number, its column into an array beside it, and the
  // entries are moved to their places in place, so that at most 12 bytes
  // an entry are held (the pattern and the lists side by side took 16, the
  // peak of the generator's own work).
  row_lists adj;
  std::vector<char> column_used(static_cast<std::size_t>(c.columns), 0);
  {
    const std::size_t entries = p.row.size();
    // Each entry in one column, so that each gets a place of its own.
    bool rising = entries == 0 || (c.columns > 0 && p.column_start.front() == 1);
    for (std::size_t col = 0; col < p.column_start.size() && rising; ++col) {
      rising = p.column_start[col] >= 1 && static_cast<std::size_t>(p.column_start[col]) <= entries + 1 &&
               (col == 0 || p.column_start[col - 1] <= p.column_start[col]);
    }
    if (!rising) throw std::runtime_error("closure: the Equations file's column starts do not rise from 1");
    // The columns in stretches of about equal entries, one a thread; each
    // thread counts and then places its stretch's entries per row, its
    // places in a row after those of the stretches before it, so that a
    // row's entries stand in column order as one thread leaves them.
    const std::size_t team = threads_for(entries);
    std::vector<std::int32_t> cut(team + 1, c.columns);
    cut[0] = 0;
    for (std::size_t t = 1; t < team; ++t) {
      const auto want = static_cast<std::int64_t>(entries * t / team) + 1;
      cut[t] = static_cast<std::int32_t>(std::lower_bound(p.column_start.begin(), p.column_start.end(), want) -
                                         p.column_start.begin());
      cut[t] = std::clamp(cut[t], cut[t - 1], c.columns);
    }
    const auto rows = static_cast<std::size_t>(c.rows);
    std::vector<std::int64_t> place(team * rows, 0);  // per stretch and row: its count, then its next place
    std::vector<std::int64_t> zeros(team, 0);         // per stretch its entries of value 0, then their next place
    std::vector<char> outside(team, 0);
    // `take(k, r, col)` for each entry of value other than 0, `zero(k, col)`
    // for the others.
    const auto each_entry = [&](std::size_t t, auto&& take, auto&& zero) {
      for (std::int32_t col = cut[t]; col < cut[t + 1]; ++col) {
        const std::size_t from = static_cast<std::size_t>(p.column_start[static_cast<std::size_t>(col)] - 1);
        const std::size_t to = col + 1 < c.columns
                                   ? static_cast<std::size_t>(p.column_start[static_cast<std::size_t>(col) + 1] - 1)
                                   : entries;
        for (std::size_t k = from; k < to; ++k) {
          if (p.value[k] == 0.0f) {
            zero(k, col);
            continue;
          }
          const std::int32_t r = p.row[k] - 1;
          if (r < 0 || r >= c.rows) {
            outside[t] = 1;
            return;
          }
          take(k, static_cast<std::size_t>(r), col);
        }
      }
    };
    on_threads(team, [&](std::size_t t) {
      std::int64_t* count = place.data() + t * rows;
      each_entry(
          t, [&](std::size_t, std::size_t r, std::int32_t) { ++count[r]; },
          [&](std::size_t, std::int32_t) { ++zeros[t]; });
    });
    if (std::find(outside.begin(), outside.end(), 1) != outside.end()) {
      throw std::runtime_error("closure: a row number outside the Equations file's rows");
    }
    std::vector<std::int64_t>& at = adj.start;
    at.assign(rows + 1, 0);
    std::int64_t next = 0;
    for (std::size_t r = 0; r < rows; ++r) {
      at[r] = next;
      for (std::size_t t = 0; t < team; ++t) {
        const std::int64_t n = place[t * rows + r];
        place[t * rows + r] = next;
        next += n;
      }
    }
    at[rows] = next;
    // The entries of value 0 after the lists, to be cut off.
    for (std::int64_t t = 0, z = next; t < static_cast<std::int64_t>(team); ++t) {
      const std::int64_t n = zeros[static_cast<std::size_t>(t)];
      zeros[static_cast<std::size_t>(t)] = z;
      z += n;
    }
    std::vector<std::int32_t> column(entries);
    on_threads(team, [&](std::size_t t) {
      std::int64_t* fill = place.data() + t * rows;
      each_entry(
          t,
          [&](std::size_t k, std::size_t r, std::int32_t col) {
            p.row[k] = static_cast<std::int32_t>(fill[r]++);
            column[k] = col;
            column_used[static_cast<std::size_t>(col)] = 1;
          },
          [&](std::size_t k, std::int32_t col) {
            p.row[k] = static_cast<std::int32_t>(zeros[t]++);
            column[k] = col;
          });
    });
    place = {};
    permute_to_places(static_cast<std::int64_t>(entries), p.row.data(), 0, p.value.data(), column.data(),
                      static_cast<std::int32_t>(team));
    p.row = {};
    adj.col = std::move(column);
    adj.val = std::move(p.value);
    adj.col.resize(static_cast<std::size_t>(next));
    adj.val.resize(static_cast<std::size_t>(next));
    // Sorted by column within each row, entries of one position summed;
    // each entry's size kept (against the row's largest when the costs
    // are made, below). The columns come in rising order, so a row whose
    // columns rise strictly stays as it stands (its sort would leave it
    // so); only a row holding a position twice is sorted and summed, as
    // the sort orders it, in its own room. Rows that shrank are closed up
    // after.
    std::vector<std::int64_t> kept(rows, 0);
    on_stretches(rows, adj.col.size(), [&](std::size_t r0, std::size_t r1) {
      std::vector<std::pair<std::int32_t, float>> row;
      std::int32_t* col = adj.col.data();
      float* val = adj.val.data();
      for (std::size_t r = r0; r < r1; ++r) {
        const std::int64_t from = at[r], to = at[r + 1];
        bool rising = true;
        for (std::int64_t k = from + 1; k < to && rising; ++k) rising = col[k - 1] < col[k];
        if (rising) {
          for (std::int64_t k = from; k < to; ++k) val[k] = std::fabs(val[k]);
          kept[r] = to - from;
          continue;
        }
        row.clear();
        for (std::int64_t k = from; k < to; ++k) row.push_back({col[k], val[k]});
        std::sort(row.begin(), row.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        std::int64_t out = from;
        for (const auto& [j, v] : row) {
          if (out > from && col[out - 1] == j) {
            val[out - 1] += v;
          } else {
            col[out] = j, val[out] = v;
            ++out;
          }
        }
        for (std::int64_t k = from; k < out; ++k) val[k] = std::fabs(val[k]);
        kept[r] = out - from;
      }
    });
    std::int64_t out = 0;
    for (std::size_t r = 0; r < rows; ++r) {
      const std::int64_t from = at[r];
      at[r] = out;
      if (out != from) {
        std::copy_n(adj.col.begin() + from, kept[r], adj.col.begin() + out);
        std::copy_n(adj.val.begin() + from, kept[r], adj.val.begin() + out);
      }
      out += kept[r];
    }
    at.back() = out;
    adj.col.resize(static_cast<std::size_t>(out));
    adj.val.resize(static_cast<std::size_t>(out));
    adj.col.shrink_to_fit();
    adj.val.shrink_to_fit();
  }
  p = {};  // the rows' lists hold all the matching needs
  struct follow {
    std::int32_t slot = -1;
    bool same = true;
  };

  if (std::getenv("KX_SYNTH_DEBUG") != nullptr) {
    for (std::size_t k = 0; k < s.equations.size(); ++k) {
      const auto& e = s.equations[k];
      std::fprintf(stderr, "%s eqno %d own %d rows %d..%d:", e.name.c_str(), e.eqno, e.own, rowbf[k] + 1,
                   k + 1 < rowbf.size() ? rowbf[k + 1] : c.rows);
      for (const auto& sm : s.sections[k]) {
        std::fprintf(stderr, " %s%d", sm.routine.empty() ? (sm.record.type == "rc" ? "R" : "C") : "", sm.vcno);
      }
      std::fprintf(stderr, "\n");
    }
    for (const auto& [v, b] : colbf) std::fprintf(stderr, "col %d var %d %s\n", b + 1, v, s.variables.at(v).name.c_str());
    for (std::int32_t r = 0; r < c.rows; ++r) {
      std::fprintf(stderr, "row %d:", r + 1);
      for (std::int32_t x : adj[static_cast<std::size_t>(r)]) std::fprintf(stderr, " %d", x + 1);
      std::fprintf(stderr, "\n");
    }
  }
  // The name convention: E_x's rows with x's components where the pattern
  // holds them, E_x1, E_x2 with x by element names.
  // Per row the column the convention names (-1 none, or not on the pattern).
  std::vector<std::int32_t> named(static_cast<std::size_t>(c.rows), -1);
  const auto name_pair = [&](std::int32_t r, std::int32_t col) {
    const auto a = adj[static_cast<std::size_t>(r)];
    if (std::binary_search(a.begin(), a.end(), col)) named[static_cast<std::size_t>(r)] = col;
  };
  std::map<std::string, std::int32_t> var_by_name;
  for (const auto& [v, x] : s.variables)
    if (!x.name.empty()) var_by_name[x.name] = v;
  std::vector<std::int32_t> by_name_var(s.equations.size(), 0);
  for (std::size_t k = 0; k < s.equations.size(); ++k) {
    const auto& e = s.equations[k];
    std::int32_t v = e.own;
    if (v == 0) {
      const std::string x = e.name.substr(2);
      for (std::size_t cut = 1; cut <= 2 && cut < x.size() && v == 0; ++cut) {
        const auto it = var_by_name.find(x.substr(0, x.size() - cut));
        if (it != var_by_name.end()) v = it->second;
      }
    }
    if (v == 0) continue;
    by_name_var[k] = v;
    const auto& vs = s.variables.at(v).sets;
    if (vs.size() != e.sets.size()) continue;
    std::vector<follow> f(vs.size());
    for (std::size_t a = 0; a < vs.size(); ++a) f[a] = {static_cast<std::int32_t>(a), vs[a] == e.sets[a]};
    // Row r's own column through the element names.
    const std::int64_t nrow = product(e.sets, size);
    for (std::int64_t r = 0; r < nrow; ++r) {
      std::int64_t q = r, col = 0, scale = 1;
      bool absent = false;
      for (std::size_t a = 0; a < vs.size(); ++a) {
        const std::int32_t n = size.at(e.sets[a]);
        const auto i = static_cast<std::int32_t>(q % n);
        q /= n;
        const std::int32_t j = f[a].same ? i : place(e.sets[a], vs[a])[static_cast<std::size_t>(i)];
        absent = absent || j < 0;
        col += scale * j;
        scale *= size.at(vs[a]);
      }
      if (!absent) name_pair(static_cast<std::int32_t>(rowbf[k] + r), static_cast<std::int32_t>(colbf.at(v) + col));
    }
  }
  // The matching of greatest product of the row-scaled entries: every row
  // paired, the sum of costs log(row's largest / |entry|) least. A pair on an
  // entry small beside its row's largest leaves the matrix nearly singular,
  // and greedy choices row by row cascade (a row taking another's large
  // entry pushes that one onto a small one); the least-cost matching weighs
  // them all at once. The convention's pair costs log 10 less (as if its
  // entry were ten times as large), so that it gives way only where that
  // gains much: with no bonus the matching takes tax and shift columns that
  // duplicate prices' (tiny is then numerically singular). The results are
  // sensitive to it: bonuses of 0.7 to 4.6 gave 10/10/10 Johansen results
  // of 82 to 4690 per cent, and 0.7 an Euler ratio at tiny above 2.5.
  //
  // Shortest augmenting paths (Dijkstra on reduced costs with row and
  // column potentials, a heap), one from each row left unpaired after a
  // first pass that pairs rows with a free column of least cost.
  const double kNameBonus = std::log(10.0);
  // The costs replace the sizes, entry by entry: each size against the
  // row's largest (0 in a row of zeros), then its cost. Rows apart, so
  // stretches of rows go to threads, each entry computed as on one.
  {
    const auto costs_of = [&](std::size_t r0, std::size_t r1) {
      for (std::size_t r = r0; r < r1; ++r) {
        const auto a = adj[r];
        const auto sh = adj.values(r);
        float largest = 0.0f;
        for (float x : sh) largest = std::max(largest, x);
        for (std::size_t k = 0; k < a.size(); ++k) {
          const float share = largest > 0.0f ? sh[k] / largest : 0.0f;
          sh[k] = static_cast<float>(-std::log(std::max(static_cast<double>(share), 1e-30)) +
                                     (a[k] == named[r] ? 0.0 : kNameBonus));
        }
      }
    };
    on_stretches(static_cast<std::size_t>(c.rows), adj.col.size(), costs_of);
  }
  const auto cost = [&](std::size_t r) { return adj.values(r); };
  std::vector<std::int32_t> match_col(static_cast<std::size_t>(c.columns), -1);
  c.row_column.assign(static_cast<std::size_t>(c.rows), -1);
  std::vector<double> row_pot(static_cast<std::size_t>(c.rows), 0.0), col_pot(static_cast<std::size_t>(c.columns), 0.0);
  for (std::int32_t r = 0; r < c.rows; ++r) {
    const auto cr = cost(static_cast<std::size_t>(r));
    if (cr.empty()) throw std::runtime_error("closure: row " + std::to_string(r + 1) + " finds no column");
    const auto k = static_cast<std::size_t>(std::min_element(cr.begin(), cr.end()) - cr.begin());
    row_pot[static_cast<std::size_t>(r)] = cr[k];
    const std::int32_t col = adj[static_cast<std::size_t>(r)][k];
    if (match_col[static_cast<std::size_t>(col)] < 0) {
      match_col[static_cast<std::size_t>(col)] = r;
      c.row_column[static_cast<std::size_t>(r)] = col;
    }
  }
  {
    std::vector<double> dist(static_cast<std::size_t>(c.columns), 0.0);
    std::vector<std::int32_t> stamp(static_cast<std::size_t>(c.columns), -1), from(static_cast<std::size_t>(c.columns), -1);
    std::vector<char> done(static_cast<std::size_t>(c.columns), 0);
    std::vector<std::int32_t> finished;
    using item = std::pair<double, std::int32_t>;
    for (std::int32_t r0 = 0; r0 < c.rows; ++r0) {
      if (c.row_column[static_cast<std::size_t>(r0)] >= 0) continue;
      std::priority_queue<item, std::vector<item>, std::greater<item>> heap;
      finished.clear();
      // Reduced costs are not negative: c - row_pot - col_pot >= 0, 0 on the pairs.
      const auto relax = [&](std::int32_t r, double base) {
        const auto a = adj[static_cast<std::size_t>(r)];
        const auto cr = cost(static_cast<std::size_t>(r));
        for (std::size_t k = 0; k < a.size(); ++k) {
          const auto j = static_cast<std::size_t>(a[k]);
          const double d = base + std::max(0.0, cr[k] - row_pot[static_cast<std::size_t>(r)] - col_pot[j]);
          if (stamp[j] != r0) {
            stamp[j] = r0, done[j] = 0;
          } else if (done[j] != 0 || d >= dist[j]) {
            continue;
          }
          dist[j] = d, from[j] = r;
          heap.push({d, a[k]});
        }
      };
      relax(r0, 0.0);
      std::int32_t free_col = -1;
      double reach = 0.0;
      while (!heap.empty()) {
        const auto [d, j] = heap.top();
        heap.pop();
        const auto jj = static_cast<std::size_t>(j);
        if (done[jj] != 0 || d > dist[jj]) continue;
        done[jj] = 1;
        finished.push_back(j);
        if (match_col[jj] < 0) {
          free_col = j, reach = d;
          break;
        }
        relax(match_col[jj], d);
      }
      if (free_col < 0) throw std::runtime_error("closure: row " + std::to_string(r0 + 1) + " finds no column");
      // New potentials keep the reduced costs not negative.
      for (std::int32_t j : finished) col_pot[static_cast<std::size_t>(j)] -= reach - dist[static_cast<std::size_t>(j)];
      for (std::int32_t j = free_col;;) {
        const std::int32_t r = from[static_cast<std::size_t>(j)];
        const std::int32_t before = c.row_column[static_cast<std::size_t>(r)];
        match_col[static_cast<std::size_t>(j)] = r;
        c.row_column[static_cast<std::size_t>(r)] = j;
        if (r == r0) break;
        j = before;
      }
      for (std::int32_t j : finished) {
        const std::int32_t r = match_col[static_cast<std::size_t>(j)];
        const auto a = adj[static_cast<std::size_t>(r)];
        const auto k = static_cast<std::size_t>(std::lower_bound(a.begin(), a.end(), j) - a.begin());
        row_pot[static_cast<std::size_t>(r)] = cost(static_cast<std::size_t>(r))[k] - col_pot[static_cast<std::size_t>(j)];
      }
    }
  }

  // The pairs and the exogenous columns.
  std::map<std::int32_t, std::int32_t> var_of_col;  // colbf -> VCNO
  for (const auto& [v, b] : colbf) var_of_col[b] = v;
  const auto var_at = [&](std::int32_t col) { return std::prev(var_of_col.upper_bound(col))->second; };
  for (std::size_t k = 0; k < s.equations.size(); ++k) {
    const auto& e = s.equations[k];
    // The program's own matching goes by the names alone, so an own
    // variable of another name (E_rorg's globalcgds) departs from it.
    const bool named = e.own == 0 || s.variables.at(e.own).name.starts_with(e.name.substr(2));
    std::map<std::int32_t, std::int32_t> count;
    const std::int64_t nrow = product(e.sets, size);
    for (std::int64_t r = 0; r < nrow; ++r) ++count[var_at(c.row_column[static_cast<std::size_t>(rowbf[k] + r)])];
    for (const auto& [v, n] : count) {
      c.pairs.push_back({e.name, s.variables.at(v).name.empty() ? "v" + std::to_string(v) : s.variables.at(v).name, n,
                         named && v == by_name_var[k]});
    }
  }
  std::ostringstream out;
  out << "exogenous\n";
  for (const auto& [v, x] : s.variables) {
    const std::int32_t n = static_cast<std::int32_t>(product(x.sets, size));
    std::vector<std::int32_t> comps;
    for (std::int32_t i = 0; i < n; ++i) {
      if (match_col[static_cast<std::size_t>(colbf.at(v) + i)] < 0) comps.push_back(i + 1);
    }
    if (comps.empty()) continue;
    const std::string name = x.name.empty() ? "v" + std::to_string(v) : x.name;
    c.exogenous[v] = comps;
    c.exogenous_count += static_cast<std::int32_t>(comps.size());
    for (std::int32_t i : comps) {
      if (column_used[static_cast<std::size_t>(colbf.at(v) + i - 1)] != 0) c.shockable.push_back({name, i});
    }
    out << "  " << name;
    if (static_cast<std::int32_t>(comps.size()) == n) {
      out << "\n";
      continue;
    }
    std::size_t width = name.size() + 2;
    for (std::size_t i = 0; i < comps.size();) {
      std::size_t j = i;
      while (j + 1 < comps.size() && comps[j + 1] == comps[j] + 1) ++j;
      std::string item = " " + std::to_string(comps[i]);
      if (j > i) item += "-" + std::to_string(comps[j]);
      if (width + item.size() > 70) {
        out << "\n   ";
        width = 3;
      }
      out << item;
      width += item.size();
      i = j + 1;
    }
    out << "\n";
  }
  out << "  ;\nrest endogenous ;\n";
  c.statements = out.str();
  return c;
}

lhs_pattern read_lhs_pattern(const std::string& file) {
  // The solver's own readers, straight into the pattern's arrays: the
  // orchestrator's reader holds a header as a labelled matrix of doubles,
  // about a hundred bytes per entry at 30/40/40 (42 million entries).
  rt::errmes_t errmes;
  std::int32_t unit = 0;
  kxuni2("new", unit, "EQPUN ", errmes);
  bool ok = false;
  opflpn(unit, file, "old", "header", ok, errmes);
  if (!ok || errmes.starts_with('E')) throw std::runtime_error(file + ": cannot be opened (" + std::string(errmes.trimmed()) + ")");
  const auto size_of = [&](const char* name) {
    char found = ' ';
    std::int32_t ndim = 0, len = 0;
    std::int64_t sizes[15] = {}, total = 0;
    kxbas1_variables::tphabasicinfo info;
    hahmdv3(unit, name, true, false, false, ' ', found, ndim, sizes, total, info, len, errmes);
    if (errmes.starts_with('E') || total < 0 || total > std::numeric_limits<std::int32_t>::max()) {
      throw std::runtime_error(file + ": no header " + name + " (" + std::string(errmes.trimmed()) + ")");
    }
    return static_cast<std::int32_t>(total);
  };
  const auto read = [&](const char* name, auto& v) {
    const std::int32_t n = size_of(name);
    v.assign(static_cast<std::size_t>(std::max(n, 1)), {});
    rt::ftext<70> lname;
    std::int32_t nr = 0, nc = 0;
    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::vector<float>>) {
      getrvn(unit, name, std::span<float>(v), std::max(n, 1), 1, nr, nc, lname.ref(), errmes);
    } else {
      getivn(unit, name, std::span<std::int32_t>(v), std::max(n, 1), 1, nr, nc, lname.ref(), errmes);
    }
    if (errmes.starts_with('E') || static_cast<std::int64_t>(nr) * nc != n) {
      throw std::runtime_error(file + ": header " + name + " not read (" + std::string(errmes.trimmed()) + ")");
    }
    v.resize(static_cast<std::size_t>(n));
  };
  lhs_pattern p;
  std::vector<std::int32_t> nrow;
  read("NROW", nrow);
  if (nrow.empty()) throw std::runtime_error(file + ": NROW is empty");
  p.rows = nrow.front();
  read("CPTR", p.column_start);
  read("RPOS", p.row);
  read("NONZ", p.value);
  clseq(unit, "keep", errmes);
  if (p.value.size() != p.row.size()) throw std::runtime_error(file + ": NONZ and RPOS differ in length");
  return p;
}

std::string pairs_text(const closure_plan& c) {
  std::ostringstream out;
  out << "! Equation, variable, components paired; \"*\" where the pair departs from the name convention.\n";
  for (const auto& p : c.pairs) {
    out << p.equation << " " << p.variable << " " << p.components << (p.by_name ? "" : " *") << "\n";
  }
  return out.str();
}

}  // namespace voskuv7_dv::synth
