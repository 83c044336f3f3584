/*
 * Builds the lines that trace an error outwards and sends them to the terminal. peret and peretm
 * share one formatter and so one length limit, each with its own fallback line. hand_back calls
 * say_wrapped only for a message that `errmes` cannot hold, and kxncal sets its error before
 * reporting it through peretm.
 */
#include "solver/base/error_return.h"

#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/numfmt.h"
#include "solver/base/run_control.h"

namespace {

// The fixed text takes 31 characters, which leaves 48 for a name.
constexpr std::size_t kLineWidth = 79;

// The error-return line of `subnam`, or nothing when it does not fit.
bool error_return_line(std::string_view subnam, std::string& line) {
  line = "  (ERROR RETURN FROM ROUTINE: ";
  line.append(subnam);
  line += ')';
  return line.size() <= kLineWidth;
}

}  // namespace

void peret(std::string_view subnam) {
  std::string line;
  if (!error_return_line(subnam, line)) line = " **ERROR during internal write in PERET.";
  kx_output::kx_to_out_1('t', 0, line);
}

void peretm(std::string_view subnam, std::string_view errmes) {
  static constexpr std::string_view kFallback = " **ERROR during internal write in PERETM.";
  std::string line;
  if (!error_return_line(subnam, line)) {
    kx_output::kx_to_out_1('t', 0, kFallback);
    return;
  }
  kx_output::kx_to_out_1('t', 0, " ");
  kx_output::kx_to_out_1('t', 0, line);
  std::string mess = "  (";
  // len_trim1 gives at least 1, so a blank message shows as "( )".
  mess.append(errmes.substr(0, rt::len_trim1(errmes)));
  mess += ')';
  kx_output::kx_to_out_1('t', 0, mess.size() <= kLineWidth ? std::string_view(mess) : kFallback);
}

void say_wrapped(std::string_view prefix, std::string_view indent, std::string_view text) {
  // Lines of at most 76 characters after the log's leading blank, broken at
  // a blank where there is one.
  constexpr std::size_t kWidth = 76;
  std::string lead(prefix);
  while (!text.empty()) {
    // The floor of 20 keeps a long prefix from leaving no room; " %% " leaves 72.
    const std::size_t room = kWidth > lead.size() + 20 ? kWidth - lead.size() : 20;
    std::size_t cut = text.size();
    if (cut > room) {
      cut = text.rfind(' ', room);
      // A blank at position 0 would cut off nothing and the loop would not end, so the text is
      // split at the full room instead.
      if (cut == std::string_view::npos || cut == 0) cut = room;
    }
    kx_output::kx_to_out_1('t', 0, lead + std::string(text.substr(0, cut)));
    text.remove_prefix(cut);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    lead = indent;
  }
}

void hand_back(rt::text_ref errmes, std::string_view message) {
  errmes = message;
  std::string_view text = rt::trim(message);
  // Compares with the field's full size, not its current text; trailing blanks of the message do
  // not count.
  if (text.size() <= errmes.size()) return;
  if (text.starts_with("E-") || text.starts_with("W-")) text.remove_prefix(2);
  std::string whole(text);
  if (whole.back() != '.' && whole.back() != ')' && whole.back() != '?') whole += '.';
  say_wrapped(" %% ", "    ", whole);
}

void kxrpwe(rt::text_ref /*errmes*/) {
  kx_callinfo::scope ci("KXRPWE");
  kx_output::kx_to_out_1('t', 0, " ");
  kx_output::kx_to_out_1('t', 0, " ** There has been a write error. Is the disk full?? **");
  kx_output::kx_to_out_1('t', 0, " ");
}

void kxncal(std::string_view subr, rt::text_ref errmes) {
  // The raw string hands the \\n marker on unchanged, and the output routine turns it into a line
  // break.
  kx_output::kx_to_out_3('t', 0, R"(\\n Subroutine ')", rt::trim(subr), "' should not be called in this setting.");
  errmes = "E-Routine should not be called";
  peretm("KXNCAL", errmes);
}

void kxapn(rt::text_ref abbrev) { abbrev = std::string_view(kxrun.KXRCON.data() + 1, 1); }
