/*
 * Turns what was harvested from the model program into the tables of an auxiliary-file model:
 * statements, formulas, coefficients, sets, files, variables and equations. coefficient_sets finds
 * the sets behind each stored shape, model_tables fills the tables from the harvest, the routine
 * registry and a condensed system, and aux_files puts them in a fixture with the submatrix records
 * and the counts taken from them. Numbers in the tables count from 1 and stand for positions, so
 * the order in which rows are appended matters. The short overloads build the condensed system
 * themselves and pass it on.
 */
#include <algorithm>
#include <set>
#include <stdexcept>

#include "model/voskuv7-dv/program_description.h"
#include "model/voskuv7-dv/synth/synth_files.h"

namespace voskuv7_dv::synth {

namespace {

using M = kx_testing::aux_model;

// These are 1-based positions in m.files, so the two entries filled in there must keep this order.
constexpr std::int32_t kBaseData = 1, kWritten = 2;  // logical files

// The statement kind and number of every statement the program's blocks
// hand over, and the reference lists of its routines.
struct statement_plan {
  std::map<std::int32_t, M::statement> by_igno;
  std::int32_t formulas = 0, reads = 0, writes = 0, updates = 0, memberships = 0;
};

}  // namespace

// Gives one set number for each dimension of coefficient ('c') or variable ('v') `number`, from
// the first source that knows it: the dimension's own set, the set it was built for, a routine's
// look-up, then a built-in set of equal size. A scalar, or a number with no layout row, gives an
// empty list.
std::vector<std::int32_t> coefficient_sets(const harvest& h, const model_program::layout& l, char kind,
                                           std::int32_t number) {
  const model_program::shape_row* row = layout_row(l, kind, number);
  if (row == nullptr) return {};
  const auto& dims = row->s.dims;
  // A lone fixed extent of 1 with no set behind it is a scalar, so there is no set to report.
  if (dims.size() == 1 && dims[0].set == 0 && dims[0].fixed == 1 && dims[0].built_for == 0) return {};
  std::vector<std::int32_t> sets;
  for (std::size_t d = 0; d < dims.size(); ++d) {
    const auto& e = dims[d];
    if (e.set > 0) {
      sets.push_back(e.set);
      continue;
    }
    if (e.built_for > 0) {
      sets.push_back(e.built_for);
      continue;
    }
    // A fixed extent a routine indexes by a set, else the first built-in
    // set of that size.
    std::int32_t set = 0;
    // The `set == 0` tests make the first match win: look-ups of h.steps come before those of
    // h.later, and both before the built-in sizes.
    for (const auto* list : {&h.steps, &h.later}) {
      for (const step& s : *list) {
        for (const lookup& look : s.lookups) {
          const char k = look.kind == 'i' ? 'c' : look.kind;
          // Only a look-up with as many sets as the shape has dimensions is used, which also keeps
          // look.sets[d] in range. A set of 0 or less at this place names nothing.
          if (set == 0 && k == kind && look.number == number && look.sets.size() == dims.size() && look.sets[d] > 0) {
            set = look.sets[d];
          }
        }
      }
    }
    for (const auto& [s, size] : h.built_in_sizes) {
      if (set == 0 && size == e.fixed) set = s;
    }
    // Stops here instead of letting set 0 into a table. Coefficient 288 with an unplaced extent of
    // 6 reports "c288: no set of 6".
    if (set == 0)
      throw std::runtime_error(std::string(1, kind) + std::to_string(number) + ": no set of " +
                               std::to_string(e.fixed));
    sets.push_back(set);
  }
  return sets;
}

// Uses the same arguments for the condensed system as the short aux_files, so a change here
// belongs there too.
kx_testing::aux_model model_tables(const harvest& h, const frame::model_routines& registry) {
  return model_tables(h, registry, build_condensed_system(h, registry, {}, 1));
}

// Statement rows are gathered by number first, since the blocks may leave gaps, and are then
// written out without gaps. Variables are built before equations, which copy sets from them.
// registry.storage must be set, and the registry must hold the block and routine of each routine
// step.
kx_testing::aux_model model_tables(const harvest& h, const frame::model_routines& registry,
                                   const condensed_system& sys) {
  const model_program::layout& l = *registry.storage;
  M m;
  const std::vector<data_statement> data = data_statements(h);
  std::map<std::int32_t, const data_statement*> data_at;
  // Points into `data`, which must stay unchanged while data_at is in use.
  for (const auto& d : data) data_at[d.igno] = &d;
  const std::set<std::int32_t> post(h.post_simulation_allocations.begin(), h.post_simulation_allocations.end());

  // Statements the blocks name, by number.
  std::map<std::int32_t, M::statement> st;
  // Each counter is raised as a row is made, so igtbn is the row's 1-based place among the
  // statements of its kind.
  std::int32_t nfm = 0, nrd = 0, nwr = 0, nud = 0, nmf = 0;
  const auto coefficients_of = [](const step& s) {
    std::vector<std::int32_t> v;
    for (const lookup& look : s.lookups) {
      // Variables are skipped and repeats dropped in order of first use: look-ups c5, v2, c3, c5
      // give 5, 3.
      if (look.kind != 'v' && std::find(v.begin(), v.end(), look.number) == v.end()) v.push_back(look.number);
    }
    return v;
  };
  // Filled in step with nfm, so entry igtbn - 1 of m.formulas belongs to that formula statement.
  std::vector<std::int32_t> formula_lhs;
  std::vector<char> formula_origin;
  for (const step& s : h.steps) {
    const bool condensation = block_number(s.block) > kLastOwnFormulaBlock;
    switch (s.kind) {
      case frame::step_kind::routine: {
        const frame::block_info* b = frame::find_block(registry, s.block);
        const frame::formula_step* fs = nullptr;
        for (const auto& x : b->formula_steps) {
          if (x.name == s.routine) fs = &x;
        }
        // The first entry stands for the left side: -1 for a set formula, -100 when no coefficient
        // is assigned, otherwise the coefficient. The coefficients read follow without repeating
        // the left side, so 11 made from 11, 3 and 5 gives 11, 3, 5.
        std::vector<std::int32_t> csr;
        if (fs->echo == frame::echo_kind::set_formula) {
          csr.push_back(-1);
        } else if (s.csno == 0) {
          csr.push_back(-100);
        } else {
          csr.push_back(s.csno);
        }
        for (std::int32_t c : coefficients_of(s)) {
          if (c != s.csno) csr.push_back(c);
        }
        const char ps = s.csno != 0 && post.count(s.csno) != 0 ? 'y' : 'n';
        st[fs->number] = {.igtp = "fm", .iglno = fs->number, .igcno = 1, .csr = csr, .igpostsim = ps, .igtbn = ++nfm};
        formula_lhs.push_back(s.csno);
        formula_origin.push_back(condensation ? 'e' : 'u');
        break;
      }
      case frame::step_kind::read_write_display: {
        // at() throws std::out_of_range when no data statement has this number.
        const data_statement& d = *data_at.at(s.number);
        const char ps = d.csno != 0 && post.count(d.csno) != 0 ? 'y' : 'n';
        if (d.action == 'r') {
          st[s.number] = {
              .igtp = "rd", .iglno = s.number, .igcno = 1, .csr = {d.csno}, .igpostsim = ps, .igtbn = ++nrd};
        } else {
          std::vector<std::int32_t> csr;
          // A write without a coefficient (csno 0) keeps an empty list, whereas a read lists its
          // csno as it stands.
          if (d.csno != 0) csr.push_back(d.csno);
          st[s.number] = {.igtp = "wr", .iglno = s.number, .igcno = 1, .csr = csr, .igpostsim = ps, .igtbn = ++nwr};
        }
        break;
      }
      case frame::step_kind::set_statement: {
        // Set statements, like the subset statements below, are numbered by their place in the
        // harvest's own list, not by step order: the second entry gets 2.
        const auto at = std::find(h.set_statements.begin(), h.set_statements.end(), s.number);
        st[s.number] = {.igtp = "st",
                        .iglno = s.number,
                        .igcno = 1,
                        .igtbn = static_cast<std::int32_t>(at - h.set_statements.begin()) + 1};
        break;
      }
      case frame::step_kind::subset_statement: {
        const auto at = std::find(h.subset_statements.begin(), h.subset_statements.end(), s.number);
        st[s.number] = {.igtp = "ss",
                        .iglno = s.number,
                        .igcno = 1,
                        .igtbn = static_cast<std::int32_t>(at - h.subset_statements.begin()) + 1};
        break;
      }
      case frame::step_kind::membership_function:
        st[s.number] = {.igtp = "mf", .iglno = s.number, .igcno = 1, .igtbn = ++nmf};
        break;
      default:
        break;
    }
  }
  // Equations and variables: the submatrix blocks name the equations of
  // the condensed system, the backsolve blocks those of the backsolved
  // variables.
  std::map<std::int32_t, std::string> eq_names, vc_names;
  std::map<std::int32_t, std::int32_t> backsolved;  // variable -> equation
  std::map<std::int32_t, std::int32_t> eq_statement;
  std::map<std::int32_t, std::vector<std::int32_t>> eq_sets;
  for (const frame::block_info& b : registry.blocks) {
    std::string equation;
    for (const auto& ss : b.submatrix_steps) {
      // The name holds for the routines after it, so an equation step has to precede its routines.
      // Each block starts with an empty name.
      if (ss.kind == frame::submatrix_step_kind::equation) equation = std::string(ss.name);
      if (ss.kind != frame::submatrix_step_kind::routine) continue;
      const frame::routine_info* r = frame::find_routine(registry, ss.name);
      if (r == nullptr || r->eqno <= 0) continue;
      // emplace keeps the first entry, so an equation spread over several routines keeps the name
      // and statement of the first.
      eq_names.emplace(r->eqno, equation);
      eq_statement.emplace(r->eqno, r->id->igno);
    }
    for (const auto& bs : b.backsolve_steps) {
      const frame::routine_info* r = frame::find_routine(registry, bs.name);
      if (r == nullptr) continue;
      eq_names.emplace(r->eqno, std::string(bs.equation));
      vc_names.emplace(r->vcno, std::string(bs.variable));
      // Plain assignment, unlike the emplace calls around it, lets a later step replace the
      // pairing.
      backsolved[r->vcno] = r->eqno;
      eq_statement.emplace(r->eqno, bs.igno);
    }
    for (const auto& us : b.update_steps) {
      if (us.kind != frame::update_step_kind::update) continue;
      const frame::routine_info* r = frame::find_routine(registry, us.name);
      st[us.number] = {.igtp = "ud", .iglno = us.number, .igcno = 1, .csr = {r->csno}, .igtbn = ++nud};
      // Pushed together with ++nud, so igtbn stays the row's position in m.updates. VERNUM's
      // update, of kind 'c', gives udtp 'c'; a kind other than 'c' becomes 'p'.
      m.updates.push_back({.udtp = r->id->update_kind == 'c' ? 'c' : 'p', .udlscn = r->csno, .cvi = {}});
    }
  }
  for (const auto& [eqno, igno] : eq_statement) {
    // A number already taken by a block's statement keeps its row; the equation only fills a free
    // one.
    if (st.count(igno) == 0) st[igno] = {.igtp = "eq", .iglno = igno, .igcno = 1, .igtbn = eqno};
  }
  // Statements no block names (declarations and the like) are zero-divide
  // statements of no coefficient, which no pass selects.
  const std::int32_t numig = st.empty() ? 0 : st.rbegin()->first;
  for (std::int32_t ig = 1; ig <= numig; ++ig) {
    const auto it = st.find(ig);
    m.statements.push_back(it != st.end() ? it->second : M::statement{.igtp = "zd", .iglno = ig, .igcno = 1});
  }
  for (std::size_t k = 0; k < formula_lhs.size(); ++k) {
    m.formulas.push_back({.fmlscn = formula_lhs[k], .fmtp = formula_origin[k]});
  }

  // Coefficients. One that no statement reads or makes (nor a set mapping,
  // nor a post-simulation allocation) holds no values at any pass: it is
  // left out of the files of all coefficients' values ("CSOW").
  std::set<std::int32_t> held(h.read_before_made.begin(), h.read_before_made.end());
  for (const auto* list : {&h.steps, &h.later}) {
    for (const step& s : *list) {
      if (s.csno != 0) held.insert(s.csno);
    }
  }
  held.insert(post.begin(), post.end());
  for (const mapping_row& mr : mapping_rows()) held.insert(mr.csno);
  for (std::int32_t c = 1; c <= l.coefficients; ++c) {
    const model_program::shape_row* row = layout_row(l, 'c', c);
    M::coefficient x{.csnam = coefficient_name(h, c), .sets = coefficient_sets(h, l, 'c', c)};
    // A coefficient without a layout row counts as 'r'.
    x.cstp = row != nullptr && row->s.type == model_program::element::int4 ? 'i' : 'r';
    x.csas = 'a';
    x.cspostsim = post.count(c) != 0 ? 'y' : 'n';
    if (std::find(l.updated.begin(), l.updated.end(), c) != l.updated.end()) x.csiufm = 'y';
    if (sys.csnu.count(c) != 0) x.csnud = 'y';
    // csow must be settled before cssmch, which is derived from it.
    if (held.count(c) == 0) x.csow = 'y';
    x.cssmch = x.csow == 'y' ? 'n' : 'y';  // in the dumps of values (the updated data among them)
    for (const mapping_row& mr : mapping_rows()) {
      if (mr.csno == c) {
        x.csmpdm = mr.domain;
        x.csmpcd = mr.codomain;
        x.csmptp = "on";
      }
    }
    m.coefficients.push_back(std::move(x));
  }
  m.numucs = l.coefficients;

  // Sets: every set but a condition set reads its names from the base
  // data; the bounds are the largest sizes.
  const auto bound = set_sizes(kLargest);
  for (const set_row& r : set_rows()) {
    M::set s{.stnam = std::string(r.name),
             .stszub = bound.at(r.number),
             .stlb = "Synthetic set " + std::to_string(r.number)};
    // A condition set is described by the set it is drawn from, of[0], and its subset number; it
    // gets no header or file to read from.
    if (r.rule == set_rule::condition) {
      s.stelst = 'F';
      s.stiscn = s.stiecn = -200;
      s.stisin = r.of[0];
      s.stiein = r.subset;
      s.stszst = 'f';
    } else {
      s.stelhd = header_name('S', r.number);
      s.stelfn = kBaseData;
      s.stelst = 'r';
      s.stszst = 'e';
    }
    m.sets.push_back(std::move(s));
  }
  for (const subset_row& s : subset_rows(h)) m.subsets.push_back({.ssltsn = s.small, .ssbgsn = s.big, .sstp = s.kind});
  // One row for each membership-function statement, all with the same pair of sets.
  for (std::int32_t k = 0; k < nmf; ++k) m.mappings.push_back({.mfdomain = 2, .mfcodomain = 13});

  m.files = {
      {.flsm = 'y', .fltyp = "old", .flstat = 'u', .flfm = 'h', .fllnam = "BASEDATA", .fludst = 'y'},
      {.flsm = 'y', .fltyp = "new", .flstat = 'u', .flfm = 'h', .fllnam = "WRITTEN"},
  };
  std::int32_t wr = 0;
  for (const data_statement& d : data) {
    // csno 0 names no coefficient, so such a write borrows the sets of coefficient 1.
    const auto sets = coefficient_sets(h, l, 'c', d.csno == 0 ? 1 : d.csno);
    kx_testing::seven_ints arg{};
    // Unused places stay 0: sets 2, 5, 1 give 2, 5, 1, 0, 0, 0, 0.
    for (std::size_t k = 0; k < sets.size() && k < 7; ++k) arg[k] = sets[k];
    if (d.action == 'r') {
      m.reads.push_back({.rdfln = kBaseData,
                         .rdarg = arg,
                         .rdinit = 'y',
                         .rdhd = d.header,
                         .rdtp = 'h',
                         .rdlnm = "Synthetic " + coefficient_name(h, d.csno)});
    } else {
      ++wr;
      m.writes.push_back({.wrfln = kWritten,
                          .wrhd = header_name('W', wr),
                          .wrvltp = d.csno != 0 ? 'c' : 'v',
                          .wrln = "Written " + coefficient_name(h, d.csno),
                          .wrlb = "Written",
                          .wrarg = arg,
                          .wrcsn = d.csno,
                          .wrtabletype = 'n',
                          .wrvar = 'n',
                          .wrtp = 'h',
                          .wrmaptp = ' '});
    }
  }

  // Variables: backsolved where a backsolve block solves them, else in the
  // condensed system.
  for (std::int32_t v = 1; v <= l.variables; ++v) {
    // A name from the condensed system wins over one from a backsolve block; with neither,
    // variable 44 is called "v44".
    const auto named = sys.names.find(v);
    M::variable x{.vcnam = named != sys.names.end() ? named->second
                           : vc_names.count(v) != 0 ? vc_names.at(v)
                                                    : "v" + std::to_string(v),
                  .sets = coefficient_sets(h, l, 'v', v),
                  .vcpgch = 'y',
                  .vclb = "Synthetic variable"};
    const auto b = backsolved.find(v);
    // Backsolved is tested first, so a variable that is also in sys.omitted is still marked 'b'.
    x.vcstat = b != backsolved.end() ? 'b' : sys.omitted.count(v) != 0 ? 'o' : 'c';
    if (b != backsolved.end()) x.vcbseq = b->second;
    x.vcvpqtype = 'n';
    if (const auto cs = sys.csm.find(v); cs != sys.csm.end()) x.csm = cs->second;
    m.variables.push_back(std::move(x));
  }
  for (const auto& x : m.variables) {
    // An omitted variable goes in neither list: states c, b, o, c give two entries in cvctp and
    // three in bvctp.
    if (x.vcstat == 'c') m.cvctp.push_back('p');
    if (x.vcstat == 'c' || x.vcstat == 'b') m.bvctp.push_back('p');
  }
  // Equations: the condensed system's, the backsolved ones with their
  // variables' sets, the numbers no block names eliminated.
  std::map<std::int32_t, const condensed_system::equation*> condensed;
  for (const auto& e : sys.equations) condensed[e.eqno] = &e;
  std::int32_t numeq = eq_names.empty() ? 0 : eq_names.rbegin()->first;
  // The range must reach the highest number of either source, or the last condensed equations
  // would be dropped.
  if (!condensed.empty()) numeq = std::max(numeq, condensed.rbegin()->first);
  for (std::int32_t e = 1; e <= numeq; ++e) {
    M::equation x{.eqnam = eq_names.count(e) != 0 ? eq_names.at(e) : "E" + std::to_string(e), .eqlb = "Synthetic"};
    // 'e' is the starting state; the condensed system turns it into 'c', and a backsolve overrides
    // either with 'b'.
    x.eqstat = 'e';
    if (const auto c = condensed.find(e); c != condensed.end()) {
      x.eqnam = c->second->name;
      x.eqstat = 'c';
      x.sets = c->second->sets;
    }
    for (const auto& [v, eq] : backsolved) {
      if (eq == e) {
        x.eqstat = 'b';
        // Relies on variable v standing at index v - 1, as the variable loop pushed it.
        x.sets = m.variables[static_cast<std::size_t>(v) - 1].sets;
      }
    }
    x.eqpgch = x.eqstat == 'c' ? 'y' : 'n';
    m.equations.push_back(std::move(x));
  }
  m.svfm = 'n';
  m.cits = 'n';
  m.mxdp = 0;
  return m;
}

kx_testing::aux_fixture aux_files(const harvest& h, const frame::model_routines& registry) {
  return aux_files(h, registry, build_condensed_system(h, registry, {}, 1));
}

kx_testing::aux_fixture aux_files(const harvest& h, const frame::model_routines& registry,
                                  const condensed_system& sys) {
  kx_testing::aux_fixture fx;
  // Has to come first, since the counts below are read back from fx.model.
  fx.use_model(model_tables(h, registry, sys));
  for (const auto& r : sys.records) {
    for (auto& b : kx_testing::submatrix_records(r)) fx.beqs_records.push_back(std::move(b));
  }
  // Counts the formula statements that model_tables marked with -100, those that assign no
  // coefficient.
  fx.v.numas = 0;
  for (const auto& s : fx.model.statements) {
    if (s.igtp == "fm" && !s.csr.empty() && s.csr.front() == -100) ++fx.v.numas;
  }
  fx.v.pgdoas = fx.v.numas > 0;
  fx.v.pgdoud = !fx.model.updates.empty();
  fx.v.nwrpg = static_cast<std::int32_t>(fx.model.writes.size());
  fx.v.neqpg = 1;
  // Adds up numbers of sets, not of components: a condensed variable over three sets and a
  // backsolved one over two give 5. Omitted variables add nothing.
  fx.v.xbvcsn = 0;
  for (const auto& v : fx.model.variables) {
    if (v.vcstat == 'c' || v.vcstat == 'b') fx.v.xbvcsn += static_cast<std::int32_t>(v.sets.size());
  }
  const auto& d = program_description();
  fx.datepg = std::string(d.creation_time);
  fx.nrofile = std::string(d.auxiliary_stem) + ".nro";
  fx.bcbc = true;
  return fx;
}

}  // namespace voskuv7_dv::synth
