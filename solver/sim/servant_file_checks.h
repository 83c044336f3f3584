// Reads of the files master and servants exchange. Those files come from
// another process: each header's size is checked against what the reader's
// tables hold before anything is read, and a file that does not fit stops
// the run naming it (15500), never a crash or a read past a table.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solver/base/fixed_text.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/har/har_files.h"
#include "solver/har/kx_header_interface.h"
#include "solver/base/model_stops.h"

namespace servant_file_checks {

// `what` names the file kind ("Slave Job file"), `file` its name; the
// terminal gets both and the problem, the stop message names the file.
[[noreturn]] inline void damaged(std::string_view routine, std::string_view what, std::string_view file,
                                 std::string_view problem, rt::text_ref errmes) {
  kx_output::kx_to_out_1('t', 0, " %% " + std::string(what) + " '" + std::string(rt::trim(file)) + "':");
  kx_output::kx_to_out_1('t', 0, "    " + std::string(problem));
  model_stops::stop(routine, errmes, "E-Damaged " + std::string(what) + " " + std::string(rt::trim(file)),
                    termination::kError);
}

// The dimensions of `header` on the open file; a missing header is a
// damaged file.
inline std::vector<std::int32_t> dims_of(std::string_view routine, std::string_view what, std::string_view file,
                                         std::int32_t unit, std::string_view header, rt::text_ref errmes) {
  if (!har_files::file_has_header(unit, header))
    damaged(routine, what, file, "header \"" + std::string(header) + "\" is missing", errmes);
  std::optional<std::vector<std::int32_t>> dims;
  kx_header_interface::get_header_info(unit, header, std::nullopt, {.dims = &dims});
  std::vector<std::int32_t> d = dims ? *dims : std::vector<std::int32_t>{};
  if (d.empty()) d.push_back(1);
  return d;
}

// Number of values of `header`: the product of its dimensions.
inline std::int64_t count_of(const std::vector<std::int32_t>& dims) {
  std::int64_t n = 1;
  for (std::int32_t d : dims) n *= d < 0 ? 0 : d;
  return n;
}

// The header must hold exactly `expected` values.
inline void expect_count(std::string_view routine, std::string_view what, std::string_view file, std::int32_t unit,
                         std::string_view header, std::int64_t expected, rt::text_ref errmes) {
  const std::int64_t n = count_of(dims_of(routine, what, file, unit, header, errmes));
  if (n != expected)
    damaged(routine, what, file,
            "header \"" + std::string(header) + "\" holds " + std::to_string(n) + " values, expected " +
                std::to_string(expected),
            errmes);
}

}  // namespace servant_file_checks
