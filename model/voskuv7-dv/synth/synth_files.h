// The synthetic files of voskuv7-dv: its auxiliary tables made from the
// harvest and the set table, a base-data file whose sets have the given
// sizes, and the Command file of a run without simulation.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "model/voskuv7-dv/synth/harvest.h"
#include "model/voskuv7-dv/synth/set_table.h"
#include "solver/model/testsupport/aux_fixture.h"
#include "solver/model/testsupport/aux_model.h"

namespace voskuv7_dv::synth {

// The largest sizes the auxiliary files allow (the benchmark's).
inline constexpr sizes kLargest{30, 40, 40};

// The model's tables: every statement with its kind and reference list,
// coefficients, sets, subsets, files, reads, writes, variables and
// equations. One set of tables serves every size up to kLargest.
kx_testing::aux_model model_tables(const harvest& h, const frame::model_routines& registry);

// The writer of both auxiliary files, stamped with the program's creation
// time.
kx_testing::aux_fixture aux_files(const harvest& h, const frame::model_routines& registry);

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

}  // namespace voskuv7_dv::synth
