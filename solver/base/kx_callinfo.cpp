/*
 * Sets up the call-info state and does the work the inline push and pop leave to it: timing, trace
 * lines and the reports on a broken stack. A push or pop whose level is within info_limit goes on
 * to timed_push or timed_pop, and the pop books calls and CPU milliseconds in accum_info per
 * (callee, caller) pair. All of it works on the one object cinfo, whose tables init_callinfo has
 * to create before the first timed push. The two time stacks hold one entry each per timed call in
 * progress, so every timed push needs its timed pop.
 */
#include "solver/base/kx_callinfo.h"

#include <charconv>
#include <cmath>

#include "solver/base/clock.h"
#include "solver/base/defect_stop.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/process_exit.h"
#include "solver/base/program_args.h"
#include "solver/base/support_contact.h"

namespace kx_callinfo {
namespace {

// Process CPU time in whole milliseconds, rounded half away from zero.
std::int32_t cpu_ms() {
  return static_cast<std::int32_t>(std::llround(1000.0 * rt::clocks().cpu_seconds()));
}

// Identifier of the nearest routine below `from_level` that is timed, or 0.
std::int32_t find_caller(std::int32_t from_level) {
  // Names without an identifier are stepped over: with OUTER timed at level 1 and HELPER untimed
  // at level 2, a search from level 2 returns OUTER's identifier.
  for (std::int32_t lev = from_level; lev >= 1; --lev) {
    std::string_view n = cinfo.stack_name[static_cast<std::size_t>(lev - 1)].trimmed();
    if (kx_dict_str_int::dict_str_int_haskey(cinfo.routine_id_dict, n))
      return kx_dict_str_int::dict_str_int_get(cinfo.routine_id_dict, n);
  }
  return 0;
}

// Seconds in fixed notation with 3 decimals (F13.3), without blanks.
std::string fixed3(double v) { return std::string(rt::strip(rt::fmt_f(v, 13, 3))); }

std::string repeat(std::string_view s, std::int32_t n) {
  std::string r;
  for (std::int32_t k = 0; k < n; ++k) r.append(s);
  return r;
}

}  // namespace

void init_callinfo(float time_limit, std::int32_t mx_dep) { init_callinfo(time_limit, mx_dep, rt::program_args.args); }

void init_callinfo(float time_limit, std::int32_t mx_dep, std::span<const std::string> args) {
  cinfo.routine_id_dict = kx_dict_str_int::create_dict(50, "routine_to_id");
  cinfo.id_to_name_list = kx_list_str::create_list_str(50, "id_to_name");
  cinfo.accum_info = kx_dict_ivec_ivec::create_dict(2, 4, 50, "routine_to_id");
  cinfo.timestack = kx_list_int::create_list_int(50, "timestack");
  cinfo.ex_timestack = kx_list_int::create_list_int(50, "ex_timestack");
  cinfo.trace = false;
  cinfo.info_limit = 0;
  cinfo.stack_ptr = 0;
  cinfo.time_limit = time_limit;
  cinfo.tr_mx_depth = mx_dep;
  // A later option overrides an earlier one: "--trace=1" followed by "--trace= 3" leaves the limit
  // at 3.
  for (const std::string& full : args) {
    std::string_view a = std::string_view(full).substr(0, 512);
    if (a.substr(0, 7) != "--trace") continue;
    cinfo.trace = true;
    if (a.size() < 8 || a[7] != '=') rt::defect_stop("cmd has to be --trace=info_level");
    std::string digits;
    // Only the 8 characters after the '=' count, and blanks among them are dropped. For a bare
    // "--trace=" the substring starts at the very end of the word, which substr allows, and the
    // empty text is refused below.
    for (char c : a.substr(8, 8))
      if (c != ' ') digits.push_back(c);
    std::string_view d = digits;
    // from_chars accepts a minus sign but no plus sign, so a leading plus has to go first.
    if (!d.empty() && d[0] == '+') d.remove_prefix(1);
    std::int32_t level = 0;
    auto [end, ec] = std::from_chars(d.data(), d.data() + d.size(), level);
    // The number has to use up all the characters; without the test on `end`, "2x" would pass as
    // 2.
    if (d.empty() || ec != std::errc() || end != d.data() + d.size()) {
      kx_output::write_error_line(std::string("Bad integer for the trace level in '").append(a).append("'"));
      rt::defect_stop();
    }
    cinfo.info_limit = level;
  }
}

// Only the tables go. stack_ptr, trace and info_limit keep their values, so init_callinfo has to
// run again before the next timed push.
void destroy_callinfo() {
  kx_dict_str_int::dict_str_int_destroy(cinfo.routine_id_dict);
  kx_list_str::list_str_destroy(cinfo.id_to_name_list);
  kx_dict_ivec_ivec::dict_ivec_ivec_destroy(cinfo.accum_info);
  kx_list_int::list_int_destroy(cinfo.timestack);
  kx_list_int::list_int_destroy(cinfo.ex_timestack);
}

namespace detail {

void stack_full(std::string_view rname) {
  rt::defect_stop(std::string("ERROR: call-info stack full (1000 levels) at ").append(rt::trim(rname)));
}

// callinfo_pop calls this before it lowers stack_ptr, so the printed stack still holds the level
// that was expected. On an empty stack the last name is shown as 32 blanks, the width of a name
// field.
void pop_mismatch(std::string_view rname) {
  std::string_view top = cinfo.stack_ptr > 0 ? cinfo.stack_name[static_cast<std::size_t>(cinfo.stack_ptr - 1)].view()
                                             : std::string_view("                                ");
  std::string stars(60, '*');
  std::string msg = stars;
  msg.append("\\\\n").append("ERROR:Something went wrong with the callinfo counting:");
  msg.append("\\\\n").append("Last Push From: ").append(top);
  msg.append("\\\\n").append(" Pop From : ").append(rname);
  msg.append("\\\\n").append("ABORT NOW");
  msg.append("\\\\n").append(stars).append("\\\\n");
  kx_output::kx_to_out_1('t', 0, msg);
  print_callstack();
  kx_output::kx_to_out_1('t', 0, std::string("Please contact ").append(rt::kSupportEmail).append(" for help with this error."));
  rt::end_process(rt::kExitError);
}

// Runs after callinfo_push has raised stack_ptr, so the callee sits at level stack_ptr and the
// search for its caller starts one below.
void timed_push(std::string_view rname) {
  const std::int32_t t = cpu_ms();
  kx_list_int::list_int_append(cinfo.timestack, t);
  kx_list_int::list_int_append(cinfo.ex_timestack, t);
  std::string_view n = rt::trim(rname);
  if (!kx_dict_str_int::dict_str_int_haskey(cinfo.routine_id_dict, n)) {
    // The identifier is the size plus 1 and the name is appended in the same step, so entry number
    // id of id_to_name_list is the name of id. Numbering from 1 leaves 0 free to mean "no caller".
    kx_dict_str_int::dict_str_int_set(cinfo.routine_id_dict, n, kx_dict_str_int::dict_str_int_size(cinfo.routine_id_dict) + 1);
    kx_list_str::list_str_append(cinfo.id_to_name_list, m_str::str(n));
  }
  const std::int32_t callee = kx_dict_str_int::dict_str_int_get(cinfo.routine_id_dict, n);
  std::int32_t caller = find_caller(cinfo.stack_ptr - 1);
  if (caller == 0) caller = callee;
  const std::int32_t key[2] = {callee, caller};
  // The zero record is made at entry, so a routine that has not returned by the time of the report
  // still has a pair.
  if (!kx_dict_ivec_ivec::dict_ivec_ivec_haskey(cinfo.accum_info, key)) {
    const std::int32_t zero[4] = {0, 0, 0, 0};
    kx_dict_ivec_ivec::dict_ivec_ivec_set(cinfo.accum_info, key, zero);
  }
  if (cinfo.trace && cinfo.stack_ptr <= cinfo.tr_mx_depth) {
    kx_output::write_terminal_line(" " + std::to_string(cinfo.stack_ptr) + " " + repeat(">>>", cinfo.stack_ptr) +
                                   std::string(n));
  }
}

// Self time comes from moving the caller's mark forward by the callee's total. With OUTER running
// from 0 to 4000 ms and INNER inside it from 1000 to 3000, the pop of INNER moves OUTER's mark
// from 0 to 2000; OUTER then ends with total 4000 - 0 and self 4000 - 2000 = 2000.
void timed_pop(std::string_view rname) {
  const std::int32_t t = cpu_ms();
  const std::int32_t d = cinfo.stack_ptr + 1;
  std::string_view n = rt::trim(rname);
  const std::int32_t callee = kx_dict_str_int::dict_str_int_get(cinfo.routine_id_dict, n);
  const std::int32_t s = kx_list_int::list_int_pop(cinfo.timestack);
  const std::int32_t e = kx_list_int::list_int_pop(cinfo.ex_timestack);
  std::int32_t caller = find_caller(d - 1);
  if (caller != 0) {
    // The callee's own mark is popped by now, so the last entry belongs to the next timed call
    // further out. There may be none even with a caller found, because find_caller goes by names
    // that have an identifier, not by timed calls in progress.
    const std::int32_t top = kx_list_int::list_int_size(cinfo.ex_timestack);
    if (top > 0)
      kx_list_int::list_int_set(cinfo.ex_timestack, kx_list_int::list_int_get(cinfo.ex_timestack, top) + (t - s), top);
  } else {
    caller = callee;
  }
  const std::int32_t key[2] = {callee, caller};
  kx_dict_ivec_ivec::ivec* v = kx_dict_ivec_ivec::dict_ivec_ivec_find(cinfo.accum_info, key);
  // The pair can differ from the one made at entry, since a name further out may have received its
  // identifier in the meantime.
  if (v == nullptr) {
    const std::int32_t zero[4] = {0, 0, 0, 0};
    kx_dict_ivec_ivec::dict_ivec_ivec_set(cinfo.accum_info, key, zero);
    v = kx_dict_ivec_ivec::dict_ivec_ivec_find(cinfo.accum_info, key);
  }
  (*v)[0] += 1;
  (*v)[1] += t - e;
  (*v)[2] += t - s;
  (*v)[3] = std::max((*v)[3], t - e);
  if (cinfo.trace && d <= cinfo.tr_mx_depth) {
    kx_output::write_terminal_line(" " + std::to_string(d) + " " + repeat("<<<", d) + std::string(n) + " Time: " +
                                   fixed3((t - s) / 1000.0) + "/" + fixed3((t - e) / 1000.0));
  }
}

}  // namespace detail

void print_callstack(std::optional<std::string_view> caller) {
  kx_output::kx_to_out_1('t', 0, std::string_view("CALLSTACK INFORMATION:"));
  kx_output::kx_to_out_1('t', 0, std::string_view(""));
  for (std::int32_t lev = 1; lev <= cinfo.stack_ptr; ++lev)
    kx_output::kx_to_out_1('t', 0, std::string("\\\\t*<").append(cinfo.stack_name[static_cast<std::size_t>(lev - 1)].view()));
  std::string_view top =
      cinfo.stack_ptr > 0 ? cinfo.stack_name[static_cast<std::size_t>(cinfo.stack_ptr - 1)].view() : std::string_view();
  if (caller && !rt::text_equal(*caller, top))
    kx_output::kx_to_out_1('t', 0, std::string("\\\\t*<").append(rt::trim(*caller)));
}

void write_backtrace() {
  for (std::int32_t lev = cinfo.stack_ptr; lev >= 1; --lev)
    kx_output::write_error_line(std::string("  ").append(cinfo.stack_name[static_cast<std::size_t>(lev - 1)].trimmed()));
}

}  // namespace kx_callinfo
