// The square left-hand side of a run, as its LU meets it: the matrix of the
// Equations file (every row of the condensed system against every component
// of the condensed variables, as assembled in the first step) cut to the
// endogenous columns of the closure the run's Environment file holds, in
// column order. A test tool: the benchmarks hand the matrix to the LU's
// timing driver as a Matrix Market file.
//
//   const auto lhs = voskuv7_dv::synth::read_endogenous_lhs("run.eq4", "run.en4");
//   voskuv7_dv::synth::write_matrix_market(lhs, "run.mtx");
//
// Both files are read in the header form ("ha", the form runs write by
// default) through the orchestrator's Header Array reader, independent of
// the solver's writers. Every count and position read is checked before it
// indexes anything; a file that disagrees with itself or with the other
// file, or a closure whose endogenous columns are not as many as the rows,
// throws `std::runtime_error` naming the file and header.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace voskuv7_dv::synth {

// The whole matrix of an Equations file, column by column: column j holds
// the entries `ptr[j-1]` to `ptr[j]` - 1 (from 1) of `irn` and `a`.
struct equations_matrix {
  std::vector<std::string> variables;
  std::vector<std::int32_t> components;
  std::int32_t rows = 0, columns = 0;
  std::vector<std::int32_t> ptr, irn;
  std::vector<float> a;
  // The variable (from 0) and component (from 1) of a column (from 1).
  std::pair<std::size_t, std::int32_t> variable_of(std::int32_t column) const;
};
equations_matrix read_equations_matrix(const std::string& equations_file);

// The closure an Environment file holds over the Equations file's
// variables (which must be its own): per column (from 1; entry 0 unused)
// whether it is endogenous.
std::vector<bool> endogenous_columns(const std::string& environment_file, const equations_matrix& m);

struct endogenous_lhs {
  // The condensed variables (in file order) and their numbers of components.
  std::vector<std::string> variables;
  std::vector<std::int32_t> components;
  // Rows of the condensed system, all its columns, entries of the whole
  // matrix on the Equations file.
  std::int32_t rows = 0, columns = 0;
  std::int64_t file_entries = 0;
  // The Equations file's column (from 1) of each endogenous column, rising.
  std::vector<std::int32_t> endogenous_columns;
  // The entries in the endogenous columns, column by column and in each
  // column by rising row (from 1; column numbers count the endogenous
  // columns from 1). Entries of one position the file holds more than
  // once are summed, as the LU sums them; `summed` counts the extra ones.
  std::vector<std::int32_t> row, col;
  std::vector<float> value;
  std::int64_t summed = 0;

  std::int64_t nonzeros() const { return static_cast<std::int64_t>(value.size()); }
};

endogenous_lhs read_endogenous_lhs(const std::string& equations_file, const std::string& environment_file);

// A real general coordinate Matrix Market file, 1-based, each value in the
// shortest form that reads back to the same single-precision value. The
// file is written beside its name and renamed over it once complete.
void write_matrix_market(const endogenous_lhs& lhs, const std::string& path);

}  // namespace voskuv7_dv::synth
