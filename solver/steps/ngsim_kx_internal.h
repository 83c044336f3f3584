// The pieces of the own-LU step solver that its tests reach one by one (the
// stops, and the factor reuse files), and those the by-blocks step solver
// `ngsim` shares with it.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

namespace ngsim_kx {

inline constexpr char kRname[] = "NGSIM_KX";

// Thrown when an error stop returned (the caller has asked that errors of a
// singular left-hand side come back to it): the pass ends at once with the
// message in errmes.
struct stop_returned {};

// Stops the run with `message` and `code` under the solver's name; throws
// stop_returned when the stop returns.
[[noreturn]] void fail(std::string_view message, std::int32_t code, rt::text_ref errmes);

// The same stop under another routine's name.
[[noreturn]] void fail_in(std::string_view rname, std::string_view message, std::int32_t code, rt::text_ref errmes);

// The argument counts and set numbers of the condensed variables, from the
// model's variable table ("E-DCVCSN error" when they outgrow cvcstn).
void condensed_argument_lists(std::string_view rname, rt::text_ref errmes);

// The LHS and its sizes read back from the Equations file (unit eqsun).
// With `later_must_match`, a later multi-step solution checks the file's
// row and column counts against the first solution's instead of taking them.
void read_equations_file(std::string_view rname, bool later_must_match, rt::text_ref errmes);

// "(Beginning a simulation.)" or the pass and subinterval of the pass.
void print_step_beginning(std::int32_t kstepa, std::int32_t npassa, std::int32_t ksint);

// A work array could not be had: the allocation report (24200, status
// 5014) under `routine`.
[[noreturn]] void allocation_stop(std::string_view routine, rt::text_ref errmes);

// LU file to reuse (unit envun): the check of its "MA48" and "SCAL"
// headers, which sets `scaleq` to the file's scaling; the read of its
// factors, true when they do not fit and the pass must be redone with the
// nonzero arrays allocated anew; and its closing.
void check_lu_file_headers(bool& scaleq, rt::text_ref errmes);
bool read_lu_file(bool autacc, bool scaleq, std::int32_t& lhscst, std::int32_t& lhsnz, rt::text_ref errmes);
void close_lu_file(rt::text_ref errmes);

// New LU file (unit saveun), written once.
void save_lu_file(std::int32_t info4, bool scaleq, rt::text_ref errmes);
// The same for factors of either kernel family: `idisp` (two values) says
// where they lie.
void save_lu_file(bool use48, const std::int32_t* idisp, bool scaleq, rt::text_ref errmes);

// Pivot work file (unit pwkun): the factors of the first pass.
void write_pivot_work_file(std::int32_t lhsnz, std::int32_t info4, bool scaleq, rt::text_ref errmes);
void read_pivot_work_file(bool scaleq, std::int32_t& lhsnz, rt::text_ref errmes);

// Triplet work file (unit ewkun): `strhnz` entries of the first pass's
// left-hand side, left sorted by column over all columns.
void read_triplet_work_file(std::int32_t strhnz, rt::text_ref errmes);

// The end of a solved pass: the sums of the cumulative solution, then after
// the first pass the Newton report or the test of agreement with the
// previous pass (`prevas`, replaced), and at the first pass the shocks of
// the passes to come (shock work file, header `shrdhd`).
void finish_pass(std::int32_t kstepa, std::string_view action, std::int32_t newtcn, std::string_view shrdhd,
                 bool autacc, double sidone, double silen, float& prevas, rt::text_ref errmes);

}  // namespace ngsim_kx
