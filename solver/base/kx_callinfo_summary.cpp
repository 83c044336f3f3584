// The end-of-run report of a traced run: the table "TIMING INFORMATION" and
// the call-graph file "test.callgraph".
#include <string>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/sorting.h"
#include "solver/base/unit_io.h"

namespace kx_callinfo {
namespace {

constexpr std::int32_t kCallGraphUnit = 2354;
constexpr std::string_view kCallGraphFile = "test.callgraph";

// Sums of one routine over all its callers, in 64 bits because many 32-bit pair records are added
// up.
struct routine_sum {
  std::int64_t calls = 0, self = 0, total = 0, max_self = 0;  // milliseconds
};

// A number of seconds in fixed notation with 3 decimals, right-aligned in 12.
std::string seconds12(double ms) {
  std::string f(rt::strip(rt::fmt_f(ms / 1000.0, 12, 3)));
  return f.size() < 12 ? std::string(12 - f.size(), ' ') + f : f;
}

// A number wider than 12 is not cut; it pushes the rest of its row to the right.
std::string right12(std::int64_t v) {
  std::string f = std::to_string(v);
  return f.size() < 12 ? std::string(12 - f.size(), ' ') + f : f;
}

void out(std::string_view line) { kx_output::kx_to_out_1('t', 0, line); }

}  // namespace

// Returns before any output when the tables were never created or no push was timed; a call-graph
// file already in the folder then stays as it is.
void print_time_summary() {
  auto& c = cinfo;
  if (!c.accum_info.hash_entries || !c.routine_id_dict.hash_entries) return;
  if (kx_dict_ivec_ivec::dict_ivec_ivec_size(c.accum_info) == 0 ||
      kx_dict_str_int::dict_str_int_size(c.routine_id_dict) == 0)
    return;

  // Every caller-callee pair, summed per callee.
  std::vector<kx_dict_ivec_ivec::ivec_ivec_key_val> pairs;
  kx_dict_ivec_ivec::dict_ivec_ivec_items(c.accum_info, pairs);
  const std::int32_t nroutines = kx_list_str::list_str_size(c.id_to_name_list);
  // One slot more than there are routines, so that identifiers, which start at 1, index directly;
  // slot 0 stays unused.
  std::vector<routine_sum> sums(static_cast<std::size_t>(nroutines) + 1);
  for (const auto& p : pairs) {
    rt::free_line values;
    for (std::int32_t v : p.val) values << v;
    kx_output::write_terminal_line(values.str());
    // key[0] is the callee. PARSER called once from READER for 2000 ms and once from MAIN for 1500
    // ms ends up with 2 calls and a total of 3500.
    routine_sum& s = sums[static_cast<std::size_t>(p.key[0])];
    s.calls += p.val[0];
    s.self += p.val[1];
    s.total += p.val[2];
    s.max_self = std::max<std::int64_t>(s.max_self, p.val[3]);
  }

  // Routines by total time, largest first.
  rt::farray<std::int64_t, 1> totals(nroutines);
  rt::farray<std::int32_t, 1> order(nroutines);
  std::int64_t self_sum_ms = 0;
  for (std::int32_t k = 1; k <= nroutines; ++k) {
    totals(k) = sums[static_cast<std::size_t>(k)].total;
    // A callee's total is also part of its caller's total, so only the self times can be added up
    // without counting time twice.
    self_sum_ms += sums[static_cast<std::size_t>(k)].self;
  }
  kxqsorti8(nroutines, true, totals, order);

  out("");
  out("");
  out(std::string(30, '=') + "         TIMING INFORMATION         " + std::string(30, '='));
  out(std::string(96, '='));
  out("");
  out("        SUBROUTINE NAME        | # of calls | Total Time | Self Time  |  Average   |   Max");
  out(std::string(96, '-'));
  const double s_seconds = static_cast<double>(self_sum_ms) / 1000.0;
  for (std::int32_t k = 1; k <= nroutines; ++k) {
    const std::int32_t id = order(k);
    const routine_sum& s = sums[static_cast<std::size_t>(id)];
    // The limit is a share of the summed self time: with a limit of 0.5 and a sum of 10 s, a
    // routine with a total of 1 s has the share 0.1 and ends the table. Breaking is enough because
    // the rows come by falling total. A limit of 0 still ends the table at the first routine
    // without any total, since equality counts. When the sum is 0 the test is skipped, which
    // avoids the division.
    if (s_seconds > 0.0 && static_cast<double>(c.time_limit) >= (static_cast<double>(s.total) / 1000.0) / s_seconds)
      break;
    std::string name(kx_list_str::list_str_get(c.id_to_name_list, id).view());
    if (name.size() < 31) name.resize(31, ' ');
    // A routine still running at the end has no completed call: no average.
    const double average = s.calls > 0 ? static_cast<double>(s.self) / static_cast<double>(s.calls) : 0.0;
    out(name + "|" + right12(s.calls) + "|" + seconds12(static_cast<double>(s.total)) + "|" +
        seconds12(static_cast<double>(s.self)) + "|" + seconds12(average) + "|" +
        seconds12(static_cast<double>(s.max_self)));
  }
  out("\\\\n\\\\n");

  // The call graph, for profile viewers.
  rt::io_status st = rt::open_unit(kCallGraphUnit, {.name = kCallGraphFile, .status = rt::open_status::replace});
  // The table is already out at this point, so a failure here costs only the file.
  if (!st.ok()) {
    out(std::string("Could not write the call-graph file ").append(kCallGraphFile).append(": ").append(st.message));
    return;
  }
  auto put = [](const std::string& line) { kx_output::kx_to_out_1('f', kCallGraphUnit, line); };
  put("events:Walltime");
  put("summary:" + std::to_string(self_sum_ms));
  for (std::int32_t k = 1; k <= nroutines; ++k) {
    // The name is written once with its number; the call records further down refer to routines by
    // number alone.
    put("fn=(" + std::to_string(k) + ") " + kx_list_str::list_str_get(c.id_to_name_list, k).chars());
    put("1 " + std::to_string(sums[static_cast<std::size_t>(k)].self));
  }
  for (const auto& p : pairs) {
    // A routine paired with itself is an outermost call or a direct recursion. Its self time is
    // already in the records above, so no call record is written for it.
    if (p.key[0] == p.key[1]) continue;
    put("fn=(" + std::to_string(p.key[1]) + ")");
    put("cfn=(" + std::to_string(p.key[0]) + ")");
    put("calls=" + std::to_string(p.val[0]) + " 1");
    put("1 " + std::to_string(p.val[2]));
  }
  (void)rt::close_unit(kCallGraphUnit, rt::close_status::keep);
}

}  // namespace kx_callinfo
