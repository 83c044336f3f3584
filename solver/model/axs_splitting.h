// The statement stream split by loops.
//
// The statements inside a loop of the model (its begin record, its body, its
// end record; loops nest) are read from a file of their own. When the
// Auxiliary Statement file is opened, `split_axs_loops` copies the body of
// every loop into a temporary file on its own unit; `assign_loop_axs_files`
// then gives every loop begin and end record of the loop table the unit
// from which the statements after it are read.
//
// unit_list(1) is the statement file's unit, unit_list(k+1) the unit of the
// k-th loop, loops counted by their begin records in stream order.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/kx_list.h"

namespace axs_splitting {

inline kx_list_int::list_int unit_list;
// The length in bytes of the longest record of the statement file last
// split (statement records included).
inline std::int32_t longest_record = 0;

// The longest record copied and the most loop records accepted: a file
// beyond them is damaged (the loop table holds 600 records).
inline constexpr std::int32_t max_record_bytes = 40000;
inline constexpr std::int32_t max_loop_records = 600;

// `axsun` is closed on entry; on return the statement file is closed again,
// the loop files are open (unformatted sequential, deleted at the end of
// the run) and `unit_list` is filled.
void split_axs_loops(std::int32_t axsun, std::string_view axsfile);
// Fills switch_axsun of loop records 1 to `numloop` of nbngcom1::loopigarray.
void assign_loop_axs_files(std::int32_t numloop);

void reset_state();

// Reports the statement file `file` as damaged (what was found) and stops
// the run (15500) with routine `routine`.
[[noreturn]] void report_damaged(std::string_view routine, std::string_view file, std::string_view what);

}  // namespace axs_splitting
