// Error-return lines and small reporters.
//
// A routine that hands an error back (errmes beginning "E") writes one line
// naming itself, so that the terminal and the log show the error's path from
// the innermost routine outwards:
//
//   if (errmes.starts_with('E')) { peret("KXOPEN"); return; }
//
// The routine that first detects the error writes the message too, with
// peretm. Lines go to the terminal (and the log) in mode "t".
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/fixed_text.h"

// Writes "  (ERROR RETURN FROM ROUTINE: " + subnam (all of it) + ")"; a name
// too long for the 79-character line gives a fallback line instead.
void peret(std::string_view subnam);
// Writes a line of one blank, the error-return line of `subnam` and the line
// "  (" + the trimmed message (at least one character) + ")".
void peretm(std::string_view subnam, std::string_view errmes);
// Hands `message` back in `errmes`, which keeps its first errmes.size()
// characters, as every error-return line and every reader of an errmes
// takes them. A message longer than that is first written whole on "%%"
// lines (its "E-" dropped, wrapped at blanks), so the reason a run stops
// with is never read cut short.
void hand_back(rt::text_ref errmes, std::string_view message);
// Writes `text` to the terminal (and the log) on lines of at most 76
// characters, broken at blanks: the first begun with `prefix`, the others
// with `indent`.
void say_wrapped(std::string_view prefix, std::string_view indent, std::string_view text);
// The program-kind code ("T" for the translator, blank in this program),
// blank-padded into `abbrev`.
void kxapn(rt::text_ref abbrev);
// Writes the warning about a probable full disk. `errmes` is not written.
void kxrpwe(rt::text_ref errmes);
// Reports a call of a routine that must not be called in this program;
// errmes "E-Routine should not be called". The caller returns the error.
void kxncal(std::string_view subr, rt::text_ref errmes);
