// The synthetic files of voskuv7-dv: its auxiliary tables made from the
// harvest and the set table, a base-data file whose sets have the given
// sizes, and the Command file of a run without simulation.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/voskuv7-dv/synth/harvest.h"
#include "model/voskuv7-dv/synth/set_table.h"
#include "model/voskuv7-dv/synth/synth_system.h"
#include "solver/model/testsupport/aux_fixture.h"
#include "solver/model/testsupport/aux_model.h"

namespace voskuv7_dv::synth {

// The largest sizes the auxiliary files allow: a Gragg 2-4-6 run at
// 60/75/75 is reckoned at about 190 million nonzeros and 13.4 to 15.2 GiB
// (75.6 to 85.7 bytes a nonzero measured at 40/50/50 and 30/40/40, the
// nonzeros growing as regions times commodities times activities to the
// power 1.37), within 16 GiB.
inline constexpr sizes kLargest{60, 75, 75};

// The model's tables: every statement with its kind and reference list,
// coefficients, sets, subsets, files, reads, writes, variables and
// equations. One set of tables serves every size up to kLargest.
// Without a condensed system, that of no coefficient values (seed 1).
kx_testing::aux_model model_tables(const harvest& h, const frame::model_routines& registry);
kx_testing::aux_model model_tables(const harvest& h, const frame::model_routines& registry,
                                   const condensed_system& sys);

// The writer of both auxiliary files, stamped with the program's creation
// time.
// "BEQS" is followed by the condensed system's library submatrices.
kx_testing::aux_fixture aux_files(const harvest& h, const frame::model_routines& registry);
kx_testing::aux_fixture aux_files(const harvest& h, const frame::model_routines& registry,
                                  const condensed_system& sys);

// A coefficient's sets as the tables give them (a built-in extent by the
// set it stands for).
std::vector<std::int32_t> coefficient_sets(const harvest& h, const model_program::layout& l, char kind,
                                           std::int32_t number);

// A header of the synthetic files: the letter and three digits of the
// number ("S019" the names of set 19, "C002" the values of c00002).
std::string header_name(char c, std::int32_t n);

// Where element `k` (0-based, first index fastest) of an array over `sets`
// with these extents takes its value from when every region is a copy of
// the first (see spoilt_data::copied_regions).
std::int64_t region_copy_source(const std::vector<std::int32_t>& sets, const std::vector<std::int64_t>& extents,
                                std::int64_t k);

// The values of the base data: every coefficient the database supplies, by
// number, first index fastest, over the sets at sizes `z`.
std::map<std::int32_t, std::vector<float>> base_values(const harvest& h, const sizes& z, std::uint32_t seed,
                                                       bool copied_regions = false);

// What a test spoils in the base data: the names of a set, the values of a
// coefficient, or a header left out.
struct spoilt_data {
  std::function<void(std::map<std::int32_t, std::vector<std::string>>&)> names;
  std::function<void(std::map<std::int32_t, std::vector<float>>&)> values;
  std::string omit;
  // Every region a copy of the first: a value over regions (set 1 and the
  // sets in it) takes the first region's, and over two regions the first
  // region's with itself or with the second (before the flows are
  // balanced).
  bool copied_regions = false;
};

// Writes basedata.har: the element names of every set (header "S" and
// three digits of its number) and the read coefficients (header "C" and
// three digits).
void write_base_data(const std::string& name, const harvest& h, const sizes& z, std::uint32_t seed,
                     const spoilt_data& spoil = {});

// The Command file of a run that makes the formula phase once and writes
// the CVL file.
std::string command_file();

// Writes voskuv7-dv.axs, voskuv7-dv.axt, basedata.har and voskuv7-dv.cmf
// into `folder`.
void write_all(const std::string& folder, const sizes& z, std::uint32_t seed);
// The same from a harvest already made (checked against the set table).
void write_all(const std::string& folder, const sizes& z, std::uint32_t seed, const harvest& h,
               const spoilt_data& spoil = {});

// The simulations the generator writes a Command file for: the file's name
// (without ".cmf"), its method statements, the factor of every shock (1: 5
// per cent) and the base data it starts from ("johansen-end" starts from
// the data Gragg 2-4-6 updated, so it runs after "gragg").
struct simulation_kind {
  std::string name;
  std::string method;
  float scale = 1.0f;
  std::string base = "basedata.har";
};
std::vector<simulation_kind> simulation_kinds();

// The components a simulation shocks: at most four exogenous components of
// different variables whose columns hold entries, chosen by the seed.
std::vector<std::pair<std::string, std::int32_t>> shocked_components(const closure_plan& c, std::uint32_t seed);

// The Command file of one simulation with the closure `c`.
std::string simulation_command_file(const simulation_kind& k, const closure_plan& c, std::uint32_t seed);

// The Command file of a run without simulation that writes the Equations
// file "equations.eq4", its nonzero arrays started at `entries` (0: the
// program's own start).
std::string equations_command_file(std::int64_t entries = 0);

// Writes the files of write_all with the condensed system's library
// submatrices (coefficients chosen from `cvl`; none, as the generator
// passes, makes every made-up one a constant), runs `program` (copied into
// `folder`) on "equations.cmf" for the left-hand side's pattern, weighs the
// records' constants on it (weigh_constants), and writes the closure's
// pairs ("closure-pairs.txt") and one Command file per simulation kind.
// Throws when a step fails.
closure_plan write_simulation(const std::string& folder, const sizes& z, std::uint32_t seed, const harvest& h,
                              const coefficient_values& cvl, const std::string& program,
                              const spoilt_data& spoil = {});
// The same, every made-up record a weighed constant.
closure_plan write_simulation(const std::string& folder, const sizes& z, std::uint32_t seed,
                              const std::string& program);

}  // namespace voskuv7_dv::synth
