// The terminal and stored-input dialogue: every question the solver asks is
// answered through kxinc2, which reads one line from the dialogue (the
// terminal, or a stored-input file standing in for it) or from a text file
// open on a unit.
//
// Stored-input file format (the answers of a batch run, one a line):
//   - each line is one answer, in the order the questions are asked;
//   - "!" starts a comment, "!!" is one literal "!"; a line beginning with
//     "!" is skipped; a blank line (or blanks and a comment) is an empty answer;
//   - a tab reads as a blank; no other control character is allowed except a
//     Control-Z as the last non-blank character of a line, after which only
//     blank lines may follow;
//   - at most 500 characters before the comment.
//
// Bad input in recovery mode (interactive use) is reported and asked again;
// otherwise (batch) it ends the run through the error stop (code 17000).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <istream>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

namespace dialogue {
// Where the terminal's answers come from (standard input; tests point it at
// a buffer).
struct State {
  std::istream* terminal = nullptr;  // nullptr: std::cin
};
inline State state;
}  // namespace dialogue

// kxinc2: one non-comment line from the dialogue (`readun` 0) or from the
// formatted file open on `readun`. `chstr` gets the part before the comment,
// cut or blank-padded; `doneok` true when a line was returned.
void kxinc2(std::int32_t readun, rt::text_ref chstr, bool& doneok, rt::text_ref errmes);
// The same; `textcut` tells whether the line held text (before its comment)
// that `chstr` does not receive: past the record length read from a file, or
// past the length of `chstr`.
void kxinc2(std::int32_t readun, rt::text_ref chstr, bool& doneok, rt::text_ref errmes, bool& textcut);

// kxincs: one line of the dialogue.
void kxincs(rt::text_ref chstr, rt::text_ref errmes);
// kxpaus: waits for one line of the dialogue.
void kxpaus(rt::text_ref ans, rt::text_ref errmes);

// ansck: one of the characters of `chlist` (exact case first, then with the
// letter case swapped). An empty answer is the blank choice.
void ansck(char& choice, std::string_view chlist, rt::text_ref errmes);

// kxdfnm: after a failed open, whether to try another file name.
void kxdfnm(bool& tryag, rt::text_ref errmes);

// kxinia: `number` integers from the dialogue (separated by blanks or
// commas, over one or more answers; "3*7" for three sevens) into arr(st),
// arr(st + jump), ... A mistyped integer is shown with a "?" under it; in
// recovery mode all are asked for again, otherwise the run stops (17000).
void kxinia(std::int32_t dim, rt::farray_view<std::int32_t, 1> arr, std::int32_t st, std::int32_t number,
            std::int32_t jump, rt::text_ref errmes);

// kxinnt / kxinim / kxbet: an integer; one not below `minval`; one from
// `low` to `high`.
void kxinnt(std::int32_t& value, rt::text_ref errmes);
void kxinim(std::int32_t& value, std::int32_t minval, rt::text_ref errmes);
void kxbet(std::int32_t low, std::int32_t high, std::int32_t& value, rt::text_ref errmes);

// kxcpmt: the end of a prompt line before a read from the dialogue (nothing
// on this system).
void kxcpmt(rt::text_ref errmes);
