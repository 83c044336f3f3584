// What the synthetic-data generator learns from voskuv7-dv's own code and
// tables before it writes a byte: the formula phase's steps in the order a
// pass runs them (blocks m00001 to m00043), and for every routine among
// them the arrays it looks up, found by running it once in the routine
// runner with the frame's observer listening (a submatrix routine's from
// its table's shapes). From these follow the
// coefficients the database must supply: those a routine uses before any
// routine has made them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "model/program/frame/blocks.h"
#include "model/program/frame/registry.h"
#include "model/program/storage/storage_layout.h"

namespace voskuv7_dv::synth {

// One array a routine looks up: 'c' coefficient, 'i' integer coefficient,
// 'v' variable, with the sets it is indexed by (a negative entry is a
// built-in extent).
struct lookup {
  char kind = 'c';
  std::int32_t number = 0;
  std::vector<std::int32_t> sets;
  bool operator==(const lookup&) const = default;
};

// A step of the formula phase: a routine (with what it makes and what it
// looks up) or one of the library's statements by its number.
struct step {
  std::string block;
  frame::step_kind kind = frame::step_kind::routine;
  std::int32_t number = 0;  // statement number, or CSNO of a mapping check or allocation
  std::string routine;      // routines only
  std::int32_t csno = 0;    // the coefficient the routine makes (0: none, an assertion)
  std::vector<lookup> lookups;  // in the order the routine looks them up, each once
};

struct harvest {
  std::vector<step> steps;
  // The routines of the submatrix, backsolve and update blocks, in block
  // order, with what they look up.
  std::vector<step> later;
  // Coefficients a routine uses before any routine of the phase made them,
  // in the order of first use: what the database and the read statements
  // supply.
  std::vector<std::int32_t> read_before_made;
  // Where each of them is first used: its place in `steps`, or the number
  // of steps for a first use in the later phases.
  std::map<std::int32_t, std::size_t> first_use;
  // Sets whose size the program has built in: a routine indexes an array
  // by the set where the layout has a fixed extent, which is the set's
  // size.
  std::map<std::int32_t, std::int32_t> built_in_sizes;
  // The names the formulas give the coefficients they make (their echo
  // names); a coefficient without one is "C" and its number.
  std::map<std::int32_t, std::string> coefficient_names;
  // Coefficients the blocks allocate in post-simulation pass 2, in order.
  std::vector<std::int32_t> post_simulation_allocations;
  // The subset maps the submatrix routines read: number, small set, big set.
  struct subset_map {
    std::int32_t small = 0, big = 0;
    bool operator==(const subset_map&) const = default;
  };
  std::map<std::int32_t, subset_map> subset_maps;
  // The statement numbers of the set and subset statements in the order a
  // pass runs them: sets and subsets are numbered in that order (set n is
  // made by the n-th set statement).
  std::vector<std::int32_t> set_statements, subset_statements;
};

// The sets whose statements a pass runs in the run of set statements just
// before subset statement `ssno` (1-based): each subset statement relates
// one of them to another set.
std::vector<std::int32_t> sets_made_before_subset(const harvest& h, std::int32_t ssno);

// The coefficient's name as the tables write it.
std::string coefficient_name(const harvest& h, std::int32_t csno);

// What a read, write or display statement of the formula phase does in the
// synthetic tables: it reads a coefficient the phase uses before making it
// (under a header of its own), or writes the coefficient made just before it
// to the one new file (csno 0: no coefficient has been made yet).
struct data_statement {
  std::int32_t igno = 0;
  char action = 'r';  // 'r' read, 'w' write
  std::int32_t csno = 0;
  std::string header;  // reads: four characters
  bool operator==(const data_statement&) const = default;
};

// The read, write and display statements in order: each coefficient of
// `read_before_made`, in the order of first use, takes the earliest
// statement not yet taken; the others write. Throws std::runtime_error
// naming a coefficient whose earliest free statement comes after its first
// use.
std::vector<data_statement> data_statements(const harvest& h);

// The layout's row of array `kind` ('c', 'i', 'v') number `number`, or
// nullptr.
const model_program::shape_row* layout_row(const model_program::layout& l, char kind, std::int32_t number);

// Runs every routine of the formula phase once (m00001 to m00043 of
// `registry`, in block order) and collects what they look up. Throws
// std::runtime_error naming the routine whose run did not finish.
harvest harvest_formula_phase(const frame::model_routines& registry);

}  // namespace voskuv7_dv::synth
