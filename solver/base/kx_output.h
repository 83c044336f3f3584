// Message output: every line the solver writes for people goes through here.
//
//   kx_output::kx_to_out_1('t', 0, m_str::str_from_line_char(" Reading data"));
//   kx_output::kx_to_out_3('b', unit, " Read ", m_str::str_from_int(n), " values");
//
// Modes: 't' terminal, and also the log when logging is on; 'f' the given
// file unit only; 'b' as 't' and then also the unit; 'u' is 'f' when the unit
// is not 0, else 't'. Lines on the terminal and in the log begin with one
// blank; lines written to a file unit do not.
//
// A message may hold the escapes \\n (line break), \\b (break point, a line
// break only once a line has grown past 110 characters), \\t (tab), \\f (form
// feed), \\\ (one backslash) and \\% (a percent sign); written here as in the
// message text, i.e. with two backslash characters before the letter.
//
// The terminal and the error stream are sinks held in `kx_output::state`,
// which tests point at buffers. File units are written through the unit I/O
// layer (`rt::write_line`); a test or a tool may attach a stream of its own to
// a unit number instead (`attach_unit`), which then takes the unit's lines.
#pragma once

#include <concepts>
#include <cstdint>
#include <iostream>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>

#include "solver/base/m_str.h"

namespace kx_output {

struct State {
  std::ostream* terminal = &std::cout;  // the process's standard output
  std::ostream* error = &std::cerr;     // the standard error stream
  std::map<std::int32_t, std::ostream*> units;  // streams standing in for file units
  // The last line with text written to the terminal or the log (without
  // its leading blank): at a read, the question being answered.
  std::string last_line;
  // Why the system refused the log a line ("Write failed on 'x.log': File
  // too large"), empty while the log takes every line.
  std::string log_refusal;
};
inline State state;

// Sets the sinks back to standard output, standard error and no units.
void reset_state();

// Streams that take the lines of a unit number in place of the unit I/O layer.
void attach_unit(std::int32_t unit, std::ostream* stream);
void detach_unit(std::int32_t unit);
bool unit_attached(std::int32_t unit);

// Direct writes of one line, without escape processing or a leading blank;
// for the few reports that bypass the message routine.
void write_terminal_line(std::string_view line);
void write_error_line(std::string_view line);
void write_unit_line(std::int32_t unit, std::string_view line);

// A file the run writes as it goes taken away: UNIT closed with its file
// removed, and out of the files the stops close.
void take_away(std::int32_t unit);
// The log that the system refused a line or a flush (WHY, on UNIT): a log
// cut short is no record of the run, so it is taken away and turned off
// (what follows reaches the terminal alone), with a line on the terminal
// saying why, kept in `state.log_refusal`. False when UNIT is not the log.
// A refused write of a line ends the run there with that reason
// (`write_unit_line`), unless the run is ending already.
bool drop_refused_log(std::int32_t unit, const std::string& why);
// The terminal's line of a refused log (WHY), kept in `state.log_refusal`.
void say_log_refused(const std::string& why);

// Writes one message in `mode` (see above) to the terminal, the log and/or
// `unit_nr`. A mode of 'b' or 'f' with unit 0, or an unknown mode letter, is
// a program defect and ends the run at once.
void kx_to_out_1(char mode, std::int32_t unit_nr, const m_str::str& s1);
void kx_to_out_1(char mode, std::int32_t unit_nr, std::string_view s1);

// One message to the terminal (mode 't').
inline void say(std::string_view text) { kx_to_out_1('t', 0, text); }

namespace detail {

template <class S>
concept message_piece = std::same_as<std::remove_cvref_t<S>, m_str::str> ||
                        std::convertible_to<const S&, std::string_view>;

void append_piece(std::string& out, const m_str::str& s, bool first);
inline void append_piece(std::string& out, std::string_view s, bool) { out.append(s); }

// Joins the pieces as the string concatenation does (an unset string stops).
template <message_piece... S>
m_str::str join(const S&... s) {
  std::string out;
  bool first = true;
  ((append_piece(out, s, first), first = false), ...);
  return m_str::str(out);
}

}  // namespace detail

// Joins the strings in order into one message and writes it as kx_to_out_1.
#define KX_OUTPUT_DEFINE_TO_OUT(N)                                                         \
  template <detail::message_piece... S>                                                    \
    requires(sizeof...(S) == N)                                                            \
  void kx_to_out_##N(char mode, std::int32_t unit_nr, const S&... s) {                     \
    kx_to_out_1(mode, unit_nr, detail::join(s...));                                        \
  }
KX_OUTPUT_DEFINE_TO_OUT(2)
KX_OUTPUT_DEFINE_TO_OUT(3)
KX_OUTPUT_DEFINE_TO_OUT(4)
KX_OUTPUT_DEFINE_TO_OUT(5)
KX_OUTPUT_DEFINE_TO_OUT(6)
KX_OUTPUT_DEFINE_TO_OUT(7)
KX_OUTPUT_DEFINE_TO_OUT(8)
KX_OUTPUT_DEFINE_TO_OUT(9)
KX_OUTPUT_DEFINE_TO_OUT(10)
KX_OUTPUT_DEFINE_TO_OUT(11)
KX_OUTPUT_DEFINE_TO_OUT(12)
KX_OUTPUT_DEFINE_TO_OUT(13)
KX_OUTPUT_DEFINE_TO_OUT(14)
KX_OUTPUT_DEFINE_TO_OUT(15)
#undef KX_OUTPUT_DEFINE_TO_OUT

// Debug messages: ">>>DEBUG: " and the joined strings, mode 't', unit 0.
// There is no switch: a call always writes.
#define KX_OUTPUT_DEFINE_DEBUG(N)                                                          \
  template <detail::message_piece... S>                                                    \
    requires(sizeof...(S) == N)                                                            \
  void kx_to_debug##N(const S&... s) {                                                     \
    kx_to_out_1('t', 0, detail::join(std::string_view(">>>DEBUG: "), s...));               \
  }
KX_OUTPUT_DEFINE_DEBUG(1)
KX_OUTPUT_DEFINE_DEBUG(2)
KX_OUTPUT_DEFINE_DEBUG(3)
KX_OUTPUT_DEFINE_DEBUG(4)
KX_OUTPUT_DEFINE_DEBUG(5)
KX_OUTPUT_DEFINE_DEBUG(6)
KX_OUTPUT_DEFINE_DEBUG(7)
KX_OUTPUT_DEFINE_DEBUG(8)
KX_OUTPUT_DEFINE_DEBUG(9)
KX_OUTPUT_DEFINE_DEBUG(10)
KX_OUTPUT_DEFINE_DEBUG(11)
KX_OUTPUT_DEFINE_DEBUG(12)
KX_OUTPUT_DEFINE_DEBUG(13)
KX_OUTPUT_DEFINE_DEBUG(14)
KX_OUTPUT_DEFINE_DEBUG(15)
#undef KX_OUTPUT_DEFINE_DEBUG

}  // namespace kx_output
