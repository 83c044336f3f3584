/*
 * Turns a message with escapes into finished lines and sends them to the terminal, the log and
 * file units. kx_to_out_1 settles the mode, reads the current log setting with kxlog, expands the
 * escapes with repl and passes the text to rec_write, which splits it for write_segment to
 * distribute. Unit lines go to a stream attached in the shared state if there is one, otherwise to
 * the unit I/O layer. A failed write there either takes the log away and ends the run, or is
 * reported on the error stream.
 */
#include "solver/base/kx_output.h"

#include "solver/base/defect_stop.h"
#include "solver/base/fixed_text.h"
#include "solver/base/process_exit.h"
#include "solver/base/unit_io.h"
#include "solver/base/run_control.h"
#include "solver/base/termination.h"
#include "solver/base/termination_types.h"

namespace kx_output {
namespace {

// A break point becomes a line break once the line has grown past this.
constexpr std::int32_t kBreakWidth = 110;

bool starts_comment(std::string_view rest) {
  return (!rest.empty() && rest[0] == '!') || rest.substr(0, 2) == " !";
}

// Reduces the mode letter to 't', 'b' or 'f', so the later steps need not know 'u'. It runs before
// anything is written, so a bad mode leaves no partial message.
char resolve_mode(char mode, std::int32_t unit_nr) {
  switch (mode) {
    case 't':
      return 't';
    case 'b':
      if (unit_nr == 0) rt::defect_stop("unit 0 and output type b causes fatal error");
      return 'b';
    case 'f':
      if (unit_nr == 0) rt::defect_stop("unit 0 and output type f causes fatal error");
      return 'f';
    case 'u':
      return unit_nr != 0 ? 'f' : 't';
    default:
      rt::defect_stop("ERROR: unknown output mode in kx_output");
  }
}

// Expands the escapes of `buf` in place (see the header for the escapes).
void repl(std::string& buf, std::string_view linebr) {
  std::int32_t oldbp = 0;
  std::size_t p = 1;  // 1-based position in buf as it is at the moment
  // Recomputed at every call because the replacements below lengthen and shorten buf.
  auto last = [&] { return rt::len_trim(buf); };
  // Gives the comment mark for the text starting at 1-based position from, or nothing when that
  // text is blank or already carries its own mark. The result refers to linebr, not to buf, so it
  // stays valid while buf is edited.
  auto prefix_for = [&](std::size_t from) -> std::string_view {
    std::string_view rest = std::string_view(buf).substr(std::min(from - 1, buf.size()));
    if (rt::len_trim(rest) == 0 || starts_comment(rest)) return {};
    return linebr;
  };
  // An escape takes three characters, at p, p+1 and p+2, and all three must lie within the trimmed
  // text.
  while (last() >= 2 && p + 2 <= last()) {
    if (buf[p - 1] != '\\' || buf[p] != '\\') {
      ++p;
      continue;
    }
    const char c = buf[p + 1];
    switch (c) {
      case 'n': {
        std::string_view pre = prefix_for(p + 3);
        buf.insert(p + 2, pre);
        // Steps over the escape and the inserted mark. The escape itself stays in the text, since
        // rec_write splits there.
        p += 3 + pre.size();
        break;
      }
      case 'b':
        // The distance runs from the previous break made here, or from 0: at p = 111 the first
        // break point breaks, at p = 110 it vanishes.
        if (static_cast<std::int32_t>(p) - oldbp > kBreakWidth) {
          std::string rep = "\\\\n";
          // The mark has to be chosen before the replace, while p + 3 still points at the text
          // after the escape.
          rep.append(prefix_for(p + 3));
          buf.replace(p - 1, 3, rep);
          oldbp = static_cast<std::int32_t>(p);
          p += rep.size();
        } else {
          buf.erase(p - 1, 3);  // scan on at p: an escape right after it is expanded too
        }
        break;
      case 't':
      case 'f':
      case '\\':
      case '%':
        buf.replace(p - 1, 3, 1, c == 't' ? '\t' : c == 'f' ? '\f' : c);
        // Moves past the character just produced, so that a resulting backslash is not read as the
        // start of another escape.
        ++p;
        break;
      default:
        ++p;
        break;
    }
  }
}

void write_segment(char mode, std::int32_t unit_nr, char logch, std::int32_t logun, std::string_view seg) {
  if (mode == 'f') {
    write_unit_line(unit_nr, seg);
    return;
  }
  std::string line = " ";
  line.append(seg);
  // Blank segments do not replace last_line, so the last line with text stays available.
  if (seg.find_first_not_of(' ') != std::string_view::npos) state.last_line = std::string(seg);
  // logch is 'n' for terminal only, 'l' for log only and 'b' for both; with 'l' a 't' message does
  // not appear on the terminal.
  if (logch == 'n' || logch == 'b') write_terminal_line(line);
  if (logch == 'l' || logch == 'b') write_unit_line(logun, line);
  if (mode == 'b') write_unit_line(unit_nr, seg);
}

// Writes the text line by line, splitting at each "\\n".
void rec_write(char mode, std::int32_t unit_nr, char logch, std::int32_t logun, std::string_view text) {
  static constexpr std::string_view kBreak = "\\\\n";
  std::size_t from = 0;
  while (true) {
    std::size_t at = text.find(kBreak, from);
    std::string seg(text.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    bool nul = false;
    for (char& ch : seg)
      if (ch == '\0') {
        ch = '\xA4';
        nul = true;
      }
    if (nul) {
      write_segment(mode, unit_nr, logch, logun,
                    "Found control character NULL in the following line. Replaced them with \xA4");
    }
    write_segment(mode, unit_nr, logch, logun, seg);
    if (at == std::string_view::npos) break;
    from = at + kBreak.size();
    // A message ending in a break gets a last line of one blank rather than an empty one: "ends"
    // plus a break gives "ends" and " ".
    if (from == text.size()) {
      write_segment(mode, unit_nr, logch, logun, " ");
      break;
    }
  }
}

}  // namespace

void reset_state() { state = State{}; }

// Keeps a bare pointer and replaces an earlier stream for the unit; the caller owns the stream and
// must keep it alive until it is detached.
void attach_unit(std::int32_t unit, std::ostream* stream) { state.units[unit] = stream; }
void detach_unit(std::int32_t unit) { state.units.erase(unit); }
bool unit_attached(std::int32_t unit) { return state.units.count(unit) != 0; }

void write_terminal_line(std::string_view line) { *state.terminal << line << '\n'; }
void write_error_line(std::string_view line) { *state.error << line << '\n'; }

void take_away(std::int32_t unit) {
  termination_types::delete_file_handle(unit);
  (void)rt::close_unit(unit, rt::close_status::remove);
}

void say_log_refused(const std::string& why) {
  state.log_refusal = why;
  write_terminal_line(" ");
  write_terminal_line(" %% " + why + ". The log is taken away (a log cut short is no record of the run).");
}

bool drop_refused_log(std::int32_t unit, const std::string& why) {
  char logch = 'n';
  std::int32_t logun = 0;
  rt::errmes_t e;
  kxlog(logch, logun, e);
  if (logch == 'n' || unit != logun) return false;
  // Logging goes off before the unit is closed, so later messages are not sent to a unit that is
  // gone.
  kxslog(false, 0, " ", e);
  take_away(unit);
  say_log_refused(why);
  return true;
}

void write_unit_line(std::int32_t unit, std::string_view line) {
  auto it = state.units.find(unit);
  if (it != state.units.end() && it->second != nullptr) {
    *it->second << line << '\n';
    return;
  }
  rt::io_status st = rt::write_line(unit, line);
  if (!st.ok() && drop_refused_log(unit, st.message)) {
    // The stop is raised only when the run is not ending already; otherwise a refused log line
    // written during a stop would start a second one.
    bool stopping = false;
    kxistp(stopping);
    if (!stopping && !termination::ending()) termination::error_stop("KXLOG", "E-" + st.message, termination::user_err_id);
    return;
  }
  if (!st.ok()) {
    // A line that cannot be written must not vanish without trace.
    *state.error << " (Could not write to unit " << unit << ": " << st.message << ")\n " << line << '\n';
  }
}

void kx_to_out_1(char mode, std::int32_t unit_nr, std::string_view s1) {
  const char m = resolve_mode(mode, unit_nr);
  char logch = 'n';
  std::int32_t logun = 0;
  rt::errmes_t errmes;
  kxlog(logch, logun, errmes);

  std::string buf(s1);
  buf.append(10, ' ');
  const bool comment = (!s1.empty() && s1[0] == '!') || s1.substr(0, 2) == " !";
  const std::string_view linebr = comment ? " !" : "";  // "  " without its trailing blanks is empty
  // Shorter texts cannot hold an escape, so two lone backslashes are written as they are.
  if (rt::len_trim(buf) >= 3) repl(buf, linebr);
  buf.resize(rt::len_trim(buf));
  rec_write(m, unit_nr, logch, logun, buf);
}

void kx_to_out_1(char mode, std::int32_t unit_nr, const m_str::str& s1) { kx_to_out_1(mode, unit_nr, s1.view()); }

namespace detail {
void append_piece(std::string& out, const m_str::str& s, bool first) {
  // Joining an unset string ends the run; every piece after the first gets the "second entry"
  // wording, whatever its position.
  if (!s.is_set())
    m_str::mstr_error_stop(first ? "first entry on string concatination not initialized"
                                 : "second entry on string concatination not initialized");
  out.append(s.view());
}
}  // namespace detail

}  // namespace kx_output
