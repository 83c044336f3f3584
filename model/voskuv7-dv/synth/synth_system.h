// The condensed system of the synthetic voskuv7-dv: what the library
// submatrices of blocks m00044 to m00075 hold (the records the blocks hand
// to ngcsm2w, made by a fixed construction, since only the translator knew
// them), the numbers, names and sets of the condensed equations and
// variables, the coefficients each variable's submatrices and the
// backsolves and updates use, and a closure: a matching of equation
// components to variable components on the left-hand side's pattern, the
// columns left over exogenous.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/program/frame/registry.h"
#include "model/voskuv7-dv/synth/harvest.h"
#include "model/voskuv7-dv/synth/set_table.h"
#include "solver/model/testsupport/submatrix_records.h"

namespace voskuv7_dv::synth {

// The value the data give c00153, the switch of E_qinv's investment rule:
// 0 gives each region's investment an entry in its own row, and the
// model's E_globalcgds then determines rorg, not globalcgds (the own
// variables below follow it).
inline constexpr std::int32_t kInvestmentSwitch = 0;

// The values of the formula phase's coefficients (CVL file of the tiny
// size) by coefficient number, first index fastest; empty: none known, so
// every library submatrix that is not an equation's own variable is a
// constant.
using coefficient_values = std::map<std::int32_t, std::vector<float>>;

struct condensed_system {
  struct equation {
    std::string name;
    std::int32_t eqno = 0, ceqno = 0;
    std::vector<std::int32_t> sets;
    bool described = false;  // a submatrix table describes it
    std::int32_t own = 0;    // its own variable (VCNO) by the name convention, 0: none
  };
  struct variable {
    std::string name;
    std::int32_t vcno = 0, cvcno = 0;
    std::vector<std::int32_t> sets;
  };
  // One submatrix of an equation: a routine's (by name) or a library call.
  struct submatrix {
    std::int32_t vcno = 0;
    std::string routine;  // empty: a library submatrix (record below)
    kx_testing::submatrix_record record;
  };
  std::vector<equation> equations;               // condensed, in condensed order
  std::map<std::int32_t, variable> variables;    // condensed, by VCNO
  std::map<std::int32_t, std::string> names;     // every variable's name the construction gives, by VCNO
  std::vector<std::vector<submatrix>> sections;  // per condensed equation, in call order
  std::vector<kx_testing::submatrix_record> records;  // the library submatrices in chain order
  std::set<std::int32_t> omitted;                // variables neither condensed nor backsolved
  std::set<std::int32_t> unused_eqnos;           // numbers below the last equation no block names
  std::map<std::int32_t, std::vector<std::int32_t>> csm;  // VCNO -> its submatrices' coefficients
  std::set<std::int32_t> csnu;                   // coefficients the backsolves and updates use
  std::vector<std::string> departures;           // library calls placed against the rising order
};

// Builds the condensed system from the program's registry, the harvest and
// the submatrix tables. `seed` gives the signs and the coefficients' choice.
// Throws std::runtime_error where the construction cannot hold.
condensed_system build_condensed_system(const harvest& h, const frame::model_routines& registry,
                                        const coefficient_values& cvl, std::uint32_t seed);

// A closure at sizes `z`: per condensed equation component (in row order)
// the column it pairs with, the exogenous columns, and the Command file's
// statements.
struct closure_plan {
  std::int32_t rows = 0, columns = 0;
  std::vector<std::int32_t> row_column;  // 0-based column of each row
  // Per condensed variable (by VCNO), its exogenous components (1-based).
  std::map<std::int32_t, std::vector<std::int32_t>> exogenous;
  std::int32_t exogenous_count = 0;
  // Equation name -> the variables its rows pair with (name: components).
  struct pair {
    std::string equation, variable;
    std::int32_t components = 0;
    bool by_name = false;  // E_x with x, or E_x1/E_x2 with x
  };
  std::vector<pair> pairs;
  std::string statements;  // "exogenous ... ;\nrest endogenous ;\n"
  // Exogenous components whose column holds at least one entry, as
  // (variable name, component) in column order.
  std::vector<std::pair<std::string, std::int32_t>> shockable;
};

// The left-hand side of the condensed system as an Equations file holds
// it: every column of every condensed variable, column after column.
struct lhs_pattern {
  std::int32_t rows = 0;
  std::vector<std::int32_t> column_start;  // 1-based position of each column's first entry
  std::vector<std::int32_t> row;           // 1-based row of each entry
  std::vector<float> value;
};
// Reads it from an Equations file (headers NROW, CPTR, RPOS, NONZ); throws
// when one cannot be read.
lhs_pattern read_lhs_pattern(const std::string& file);

// Weighs the "rc" records of the library submatrices (made with constant
// 1, or 0.01 to 0.09 for the seed's factor) against the routines' entries
// of the same rows, as the Equations file `p` of the system built with
// them holds them, and sets `p`'s entries to what the new constants give
// (the pattern stays, so no second run is needed):
//   - a made-up record (not the equation's own variable) takes a tenth of
//     the least, over the equation's rows, of the routines' entries' sizes
//     summed per made-up entry of the row, times its seed's factor, so
//     that the made-up entries of each row sum to at most a tenth of the
//     model's own entries there (and follow the data's size);
//   - an own variable's record where no routine reaches it takes four
//     times the largest, over the equation's rows, of the sum of the row's
//     other entries' sizes (at least 1): each such row's diagonal is at
//     least four times the sum of its other entries' sizes (exogenous
//     columns included), and at least twice while no entry of the row
//     doubles in size as the data are updated over a simulation.
// Returns the number of records changed.
std::int32_t weigh_constants(condensed_system& s, const sizes& z, lhs_pattern& p);

// The entries the left-hand side of `s` has at sizes `z` as the program
// writes them (before entries of one position are summed), reckoned from
// the records (exactly) and the arrays the routines read (each routine's
// row: the variable's components and every array's elements beyond the
// row's indices, at most the variable's columns). Not a bound of every
// submatrix, but above the whole count by 1.7 to 2.1 times at the sizes
// measured; it sizes the nonzero arrays of the Equations-file run, which
// grows them should it fall short.
std::int64_t lhs_entries_estimate(const condensed_system& s, const harvest& h, const sizes& z);

// Finds the closure: a matching of every row to a column on the pattern
// (entries of value 0 left out) of greatest product of the entries, each
// against its row's largest, the name convention's pairs counted as ten
// times their size. Throws when a row stays unpaired.
closure_plan find_closure(const condensed_system& s, const sizes& z, lhs_pattern p);

// The file of the generator's pairs (one line an equation, its variables
// and the count of components, "*" marking a pair against the name
// convention).
std::string pairs_text(const closure_plan& c);

}  // namespace voskuv7_dv::synth
