// Small helpers the step solver files share: the terminal message line,
// number texts, the debug switches of /ngdebg/, views of the leading part of
// an array and the error stops that put the message into `errmes` and end
// the run through termination::error_stop.
//
// A file takes the ones it uses with `using step_common::say;` and so on;
// the routine named in an error stop is the caller's own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "solver/base/error_return.h"
#include "solver/base/fixed_text.h"
#include "solver/base/farray.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/process_exit.h"
#include "solver/base/termination.h"
#include "solver/base/unit_io.h"
#include "solver/base/ngdebg.h"

namespace step_common {

// One line of text to the terminal (mode 't', unit 0).
using kx_output::say;

// An integer in decimal, as short as it goes.
inline std::string num(std::int64_t i) { return std::to_string(i); }

// An integer as the message routines write it.
inline std::string int_text(std::int32_t v) { return m_str::str_from_int(v).chars(); }

// Debug switch n is on: n within the switches and debg(n) non-zero.
inline bool debug_on(std::int64_t n) { return n <= ngdebg::debg.size() && ngdebg::debg(n) != 0; }

// As debug_on, and n below 1 reads as off.
inline bool debug_on_from_one(std::int64_t n) {
  return n >= 1 && n <= ngdebg::debg.size() && ngdebg::debg(n) != 0;
}

// Debug switch n is positive.
inline bool debug_positive(std::int64_t n) { return n <= ngdebg::debg.size() && ngdebg::debg(n) > 0; }

// The number of debug switches.
inline std::int32_t mmdebg() { return static_cast<std::int32_t>(ngdebg::debg.size()); }

// Switch k of a debug array is on: k within its bounds and the entry non-zero.
inline bool switch_on(rt::farray_view<std::int32_t, 1> debg, std::int32_t k) {
  return k >= debg.lbound(1) && k <= debg.ubound(1) && debg(k) != 0;
}

// The whole of a one-dimensional array, and its first n entries (n cut to
// the array).
template <class T>
std::span<T> whole(rt::farray<T, 1>& a) {
  return {a.data(), static_cast<std::size_t>(a.size())};
}
template <class T>
std::span<T> first(rt::farray<T, 1>& a, std::int64_t n) {
  return {a.data(), static_cast<std::size_t>(std::clamp<std::int64_t>(n, 0, a.size()))};
}

// `message` into errmes, the error stop of `rname` with `code` on what errmes
// holds; the run ends even where the error stop would return.
[[noreturn]] inline void stop(std::string_view rname, std::string_view message, std::int32_t code,
                              rt::text_ref errmes) {
  hand_back(errmes, message);
  termination::fatal_stop(rname, errmes.view(), code);
}

// As above with the internal-error code.
[[noreturn]] inline void stop(std::string_view rname, std::string_view message, rt::text_ref errmes) {
  stop(rname, message, termination::prog_err_id, errmes);
}

// `mess` into errmes and the error stop of `rname` with `code`; returns when
// the error stop does (a survived error).
inline void stop_may_return(std::string_view rname, rt::text_ref errmes, std::string_view mess, std::int32_t code) {
  errmes = mess;
  termination::error_stop(rname, errmes.view(), code);
}

// `mess` into errmes and the error stop of `rname` with `code` on the whole
// of `mess`, however long; an error stop that returns is a program defect.
[[noreturn]] inline void stop_whole_message(std::string_view rname, rt::text_ref errmes, std::string_view mess,
                                            std::int32_t code) {
  errmes = mess;
  termination::error_stop(rname, mess, code);
  throw std::logic_error("error_stop returned");
}

// A message may leave an error in errmes; an error ("E...") ends the run
// with the error stop of `rname`.
inline void stop_on_error(std::string_view rname, rt::text_ref errmes) {
  if (!errmes.view().empty() && errmes.view().front() == 'E') {
    termination::fatal_stop(rname, errmes.view(), termination::user_err_id);
  }
}

// One terminal line joined from the parts, then stop_on_error.
template <class... S>
void say_and_check(std::string_view rname, rt::text_ref errmes, const S&... s) {
  kx_output::kx_to_out_1('t', 0, kx_output::detail::join(s...));
  stop_on_error(rname, errmes);
}

// The error stop of `rname` on a failed read or write of `unit`, with its
// status; the run ends.
[[noreturn]] inline void io_stop(std::string_view rname, std::string_view message, std::int32_t code,
                                 const rt::io_status& st, std::int32_t unit, rt::text_ref errmes) {
  hand_back(errmes, message);
  termination::fatal_stop(rname, errmes.view(), code, st.code, unit);
}

}  // namespace step_common
