// The blocks the voskuv7-dv program hands to the main program: every block
// of the registry, once, in the order a pass calls it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "model/program/main/main_program.h"
#include "model/voskuv7-dv/program_description.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/storage_layout.h"
#include "solver/base/test_support.h"
#include "solver/model/nbngcom1.h"

namespace {

std::vector<std::string> names_of(const std::vector<const frame::block_info*>& blocks) {
  std::vector<std::string> v;
  for (const frame::block_info* b : blocks) v.emplace_back(b->name);
  return v;
}

void no_formula(frame::formula_context&) {}
void no_submatrix(frame::submatrix_context&) {}
void no_backsolve(frame::backsolve_context&) {}
void no_update(frame::update_context&) {}

TEST(Voskuv7DvBlockOrder, EveryRegistryBlockIsCalledOnceInItsPhaseByNumber) {
  const frame::model_routines& registry = voskuv7_dv::routines();
  const voskuv7_dv::block_order o = voskuv7_dv::order_blocks(registry);
  struct phase {
    const char* what;
    const std::vector<const frame::block_info*>* blocks;
    std::int32_t first, last;
  };
  const phase phases[] = {{"formulas", &o.formulas, 1, 20},         {"condensations", &o.condensations, 21, 43},
                          {"submatrices", &o.submatrices, 44, 75}, {"backsolves", &o.backsolves, 76, 82},
                          {"updates", &o.updates, 83, 101}};
  std::map<std::string, int> placed;
  std::int32_t previous = 0;
  for (const phase& p : phases) {
    for (const frame::block_info* b : *p.blocks) {
      const std::int32_t n = voskuv7_dv::block_number(b->name);
      SCOPED_TRACE(std::string(p.what) + " " + std::string(b->name));
      EXPECT_GE(n, p.first);
      EXPECT_LE(n, p.last);
      // Across the phases too: a pass calls m00001 to m00101 in rising order.
      EXPECT_GT(n, previous);
      previous = n;
      ++placed[std::string(b->name)];
    }
  }
  std::map<std::string, int> in_registry;
  for (const frame::block_info& b : registry.blocks) ++in_registry[std::string(b.name)];
  EXPECT_EQ(placed, in_registry);
  // The blocks built so far are all there (more join as they are built).
  for (const char* name : {"m00001", "m00009", "m00021", "m00043", "m00044", "m00057", "m00076", "m00082", "m00083",
                           "m00101"}) {
    EXPECT_EQ(placed.count(name), 1U) << name;
  }
  // The closure is completed after the blocks up to m00017.
  const auto up_to_17 = std::count_if(o.formulas.begin(), o.formulas.end(), [](const frame::block_info* b) {
    return voskuv7_dv::block_number(b->name) <= 17;
  });
  EXPECT_EQ(o.completion_after, static_cast<std::size_t>(up_to_17));
}

// The registry joins its files' parts in block order: its blocks rise by
// number, each routine has one row, and every routine a block calls has the
// row of that routine.
TEST(Voskuv7DvBlockOrder, TheRegistryListsBlocksInOrderAndEachRoutineOnce) {
  const frame::model_routines& registry = voskuv7_dv::routines();
  std::int32_t previous = 0;
  for (const frame::block_info& b : registry.blocks) {
    EXPECT_GT(voskuv7_dv::block_number(b.name), previous) << b.name;
    previous = voskuv7_dv::block_number(b.name);
  }
  std::map<std::string, int> rows;
  for (const frame::routine_info& r : registry.routines) ++rows[std::string(r.name)];
  for (const auto& [name, count] : rows) EXPECT_EQ(count, 1) << name;
  const auto called = [&](std::string_view block, const auto& step, auto member) {
    if (step.routine == nullptr) return;  // a library submatrix, a range check, a set statement
    const frame::routine_info* r = frame::find_routine(registry, step.name);
    ASSERT_NE(r, nullptr) << block << " calls " << step.name;
    EXPECT_EQ(r->run.*member, step.routine) << block << " calls " << step.name;
  };
  for (const frame::block_info& b : registry.blocks) {
    for (const auto& s : b.formula_steps) called(b.name, s, &frame::routine_fn::formula);
    for (const auto& s : b.submatrix_steps) called(b.name, s, &frame::routine_fn::submatrix);
    for (const auto& s : b.backsolve_steps) called(b.name, s, &frame::routine_fn::backsolve);
    for (const auto& s : b.update_steps) called(b.name, s, &frame::routine_fn::update);
  }
}

TEST(Voskuv7DvBlockOrder, TheDescriptionCallsTheOrderedBlocks) {
  const model_program::model_description& d = voskuv7_dv::program_description();
  const voskuv7_dv::block_order o = voskuv7_dv::order_blocks(voskuv7_dv::routines());
  const auto same = [](auto entries, const std::vector<const frame::block_info*>& blocks, auto member) {
    ASSERT_EQ(entries.size(), blocks.size());
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      EXPECT_EQ(entries[k], blocks[k]->run.*member) << blocks[k]->name;
      EXPECT_NE(entries[k], nullptr) << blocks[k]->name;
    }
  };
  same(d.formula_blocks, o.formulas, &frame::block_fn::formula);
  same(d.condensation_blocks, o.condensations, &frame::block_fn::formula);
  same(d.submatrix_blocks, o.submatrices, &frame::block_fn::submatrix);
  same(d.backsolve_blocks, o.backsolves, &frame::block_fn::backsolve);
  same(d.update_blocks, o.updates, &frame::block_fn::update);
  EXPECT_EQ(d.completion_after, o.completion_after);
}

// The tables the storage was built for are those of the layout (887
// coefficients, variables v00001 to v00379): the start-up's check of the
// auxiliary tables lets the model's own through and refuses others.
TEST(Voskuv7DvBlockOrder, TheLayoutCheckTakesTheModelsOwnTables) {
  const model_program::model_description& d = voskuv7_dv::program_description();
  ASSERT_EQ(d.storage_layout, &voskuv7_dv::storage_layout());
  EXPECT_EQ(d.layout_coefficients, 887);
  EXPECT_EQ(d.layout_variables, 379);
  struct tables {
    std::int32_t numcs, numvc;
    bool fits;
  };
  const std::int32_t numcs = nbngcom1::numcs, numvc = nbngcom1::numvc;
  for (const tables& t : {tables{887, 379, true}, tables{887, 352, false}, tables{886, 379, false}}) {
    SCOPED_TRACE(std::to_string(t.numcs) + " coefficients, " + std::to_string(t.numvc) + " variables");
    kx_testing::fresh_run run;
    nbngcom1::numcs = t.numcs;
    nbngcom1::numvc = t.numvc;
    model_program::main_program program(d);
    const int code = kx_testing::exit_code_of([&] { program.check_layout_fits(); });
    EXPECT_EQ(code, t.fits ? -1 : 1) << run.out();
    EXPECT_EQ(run.out().find("E-Incompatible Auxiliary files") != std::string::npos, !t.fits) << run.out();
  }
  nbngcom1::numcs = numcs;
  nbngcom1::numvc = numvc;
}

// Registries as the model grows: the blocks come in any order and with gaps;
// the completion point stays after m00017 or, while it is missing, after the
// last block before it.
TEST(Voskuv7DvBlockOrder, ALaterBlockTakesItsPlaceFromTheRegistry) {
  const auto fb = [](const char* n) { return frame::block_info{.name = n, .run = &no_formula}; };
  const auto sb = [](const char* n) { return frame::block_info{.name = n, .run = &no_submatrix}; };
  const auto bb = [](const char* n) { return frame::block_info{.name = n, .run = &no_backsolve}; };
  const auto ub = [](const char* n) { return frame::block_info{.name = n, .run = &no_update}; };
  struct row {
    std::vector<frame::block_info> blocks;
    std::vector<std::string> formulas;
    std::size_t completion_after;
    std::vector<std::string> condensations, submatrices, backsolves, updates;
  };
  const row rows[] = {
      // m00010 to m00020 still missing: the completion follows m00009.
      {{fb("m00021"), fb("m00002"), ub("m00084"), fb("m00001"), sb("m00067"), fb("m00009"), sb("m00044"),
        bb("m00077"), bb("m00076"), ub("m00083")},
       {"m00001", "m00002", "m00009"},
       3,
       {"m00021"},
       {"m00044", "m00067"},
       {"m00076", "m00077"},
       {"m00083", "m00084"}},
      // m00017 and m00018 joined: the completion follows m00017, m00018 after it.
      {{fb("m00018"), fb("m00043"), fb("m00001"), fb("m00017"), fb("m00020"), fb("m00010"), fb("m00035")},
       {"m00001", "m00010", "m00017", "m00018", "m00020"},
       3,
       {"m00035", "m00043"},
       {},
       {},
       {}},
      // Only blocks after m00017 among the formulas: the completion comes first.
      {{fb("m00019"), fb("m00018")}, {"m00018", "m00019"}, 0, {}, {}, {}, {}},
  };
  for (const row& r : rows) {
    const frame::model_routines registry{{}, r.blocks, {}, nullptr};
    const voskuv7_dv::block_order o = voskuv7_dv::order_blocks(registry);
    EXPECT_EQ(names_of(o.formulas), r.formulas);
    EXPECT_EQ(o.completion_after, r.completion_after);
    EXPECT_EQ(names_of(o.condensations), r.condensations);
    EXPECT_EQ(names_of(o.submatrices), r.submatrices);
    EXPECT_EQ(names_of(o.backsolves), r.backsolves);
    EXPECT_EQ(names_of(o.updates), r.updates);
  }
}

TEST(Voskuv7DvBlockOrder, BlockNumbersComeFromWellFormedNamesOnly) {
  EXPECT_EQ(voskuv7_dv::block_number("m00017"), 17);
  EXPECT_EQ(voskuv7_dv::block_number("m00101"), 101);
  EXPECT_EQ(voskuv7_dv::block_number("m0017"), -1);
  EXPECT_EQ(voskuv7_dv::block_number("s00017"), -1);
  EXPECT_EQ(voskuv7_dv::block_number("m0001x"), -1);
}

}  // namespace
