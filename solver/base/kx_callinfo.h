// The call-info stack: every routine pushes its name on entry and pops it
// before each return, passing one and the same name object to both.
//
//   static constexpr char kRname[] = "KXOPEN";
//   kx_callinfo::callinfo_push(kRname);
//   ...
//   kx_callinfo::callinfo_pop(kRname);
//
// or, with the pop done on every way out of the scope:
//
//   kx_callinfo::scope ci(kRname);
//
// A pop whose name object is not the one of the last push is a program defect:
// the stack is printed and the run ends at once with exit code 1. With
// "--trace=L" on the command line, routines whose level is at most L are timed
// (process CPU time per caller-callee pair), entries and exits are printed down
// to a fixed depth, and print_time_summary writes the table "TIMING
// INFORMATION" and the call-graph file "test.callgraph".
//
// Without tracing a push or pop is an increment or decrement, a copy of at
// most 32 characters, an identity store or compare and one level test; it
// never allocates.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "solver/base/fixed_text.h"
#include "solver/base/kx_dict.h"
#include "solver/base/kx_list.h"

namespace kx_callinfo {

inline constexpr std::int32_t kMaxLevels = 1000;

struct callinfo {
  kx_dict_str_int::dict_str_int routine_id_dict;  // routine name -> identifier 1, 2, ...
  kx_list_str::list_str id_to_name_list;          // identifier -> routine name
  std::array<rt::ftext<32>, kMaxLevels> stack_name;  // level k at index k-1
  std::array<const void*, kMaxLevels> stack_addr{};  // identity of each level's name object
  std::int32_t stack_ptr = 0;
  // Per (callee, caller): calls, self ms, total ms, largest self ms of one call.
  kx_dict_ivec_ivec::dict_ivec_ivec accum_info;
  kx_list_int::list_int timestack;     // start time of each timed call in progress
  kx_list_int::list_int ex_timestack;  // self-time start mark of each timed call in progress
  bool trace = false;
  std::int32_t tr_mx_depth = 0;
  float time_limit = 0.0f;
  std::int32_t info_limit = 0;  // 0: nothing is timed
};

inline callinfo cinfo;

// Creates the tables, clears the stack and reads "--trace=" from the program's
// command line (rt::program_args). The main program calls it first of all,
// with 0.05 and 55.
void init_callinfo(float time_limit, std::int32_t mx_dep);
// The same with the command-line words given (for tests and start-up code
// that has them at hand).
void init_callinfo(float time_limit, std::int32_t mx_dep, std::span<const std::string> args);
void destroy_callinfo();

namespace detail {
[[noreturn]] void stack_full(std::string_view rname);
[[noreturn]] void pop_mismatch(std::string_view rname);
void timed_push(std::string_view rname);
void timed_pop(std::string_view rname);
}  // namespace detail

inline void callinfo_push(std::string_view rname, std::int32_t info_level = 1) {
  callinfo& c = cinfo;
  if (c.stack_ptr >= kMaxLevels) detail::stack_full(rname);
  char* field = c.stack_name[static_cast<std::size_t>(c.stack_ptr)].data();
  if (rname.size() >= 32) {
    std::memcpy(field, rname.data(), 32);  // a padded name: one fixed-length copy
  } else {
    rt::assign_text(field, 32, rname);
  }
  c.stack_addr[static_cast<std::size_t>(c.stack_ptr)] = rname.data();
  ++c.stack_ptr;
  if (info_level > c.info_limit) return;
  detail::timed_push(rname);
}

inline void callinfo_pop(std::string_view rname, std::int32_t info_level = 1) {
  callinfo& c = cinfo;
  if (c.stack_ptr == 0 || c.stack_addr[static_cast<std::size_t>(c.stack_ptr - 1)] != rname.data())
    detail::pop_mismatch(rname);
  --c.stack_ptr;
  if (info_level > c.info_limit) return;
  detail::timed_pop(rname);
}

// Pushes on construction and pops on destruction. When the scope is left by
// an exception (the run is ending), the level is dropped without the pairing
// check, so that a stop never turns into a second report.
class scope {
 public:
  explicit scope(std::string_view rname, std::int32_t info_level = 1) : rname_(rname), level_(info_level) {
    callinfo_push(rname_, level_);
  }
  scope(const scope&) = delete;
  scope& operator=(const scope&) = delete;
  ~scope() noexcept(false) {
    const callinfo& c = cinfo;
    const bool on_top = c.stack_ptr > 0 && c.stack_addr[static_cast<std::size_t>(c.stack_ptr - 1)] == rname_.data();
    if (!on_top && std::uncaught_exceptions() > 0) return;  // a stop is unwinding: no second report
    callinfo_pop(rname_, level_);
  }

 private:
  std::string_view rname_;
  std::int32_t level_;
};

// "CALLSTACK INFORMATION:" and one line per level (mode 't', unit 0); with a
// `caller` that differs from the top name, one more line for it.
void print_callstack(std::optional<std::string_view> caller = std::nullopt);
// The names on the stack, innermost first, on the error stream.
void write_backtrace();
// The timing table and the call-graph file; nothing when nothing was timed.
void print_time_summary();

}  // namespace kx_callinfo
