// Character-level routines under the solver's reading of lines and names:
// "!" comments, the next word of a line, letter case, names compared without
// regard to case, searches in lists of names and integers, double quotes,
// control characters, suffixes, and placing a text in a field of fixed width.
//
// Texts are fixed-length and blank-padded: a text argument's length is its
// declared length (the size of the view), its trimmed length the position of
// its last non-blank character. Positions are 1-based. Every routine takes
// the caller's error text `errmes` last; the search, comparison, word and
// quote routines never write it for bad input, the others stop the run
// (through termination::error_stop) on a fault of the calling program.
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/base/text_array.h"

// Removes a "!" comment from `line` (blanking it); "!!" stands for one "!".
// `newlen` is the length of the line less the characters removed.
void kxisex(rt::text_ref line, std::int32_t& newlen, rt::text_ref errmes);

// `final` is `orig` with the case of every letter (a-z, A-Z) swapped.
void chcs(std::string_view orig, rt::text_ref final, rt::text_ref errmes);
// The same for one character; both texts must be one character long.
void chcs1(std::string_view orig, rt::text_ref final, rt::text_ref errmes);

// Translates `string` to upper case ("UPPER" or "upper") or lower case
// ("LOWER" or "lower"); any other `type` stops the run.
void nbtrcs(rt::text_ref string, std::string_view type, rt::text_ref errmes);

// Equality without regard to case: of the two trimmed texts (icceq2), of two
// texts of equal length (iccheq; different lengths are unequal).
void icceq2(std::string_view name1, std::string_view name2, bool& answer, rt::text_ref errmes);
void iccheq(std::string_view name1, std::string_view name2, bool& answer, rt::text_ref errmes);

// Finds `name` among elements stpos .. stpos+number-1 of `array`, ignoring
// the case of letters; an element matches when its first n characters (n the
// trimmed length of `name`) match and the rest are blank. A blank name finds
// the first blank element (gicfd; gicfdi8 finds none).
void gicfd(std::string_view name, std::int32_t arrdim, rt::text_array_view array, std::int32_t stpos,
           std::int32_t number, bool& found, std::int32_t& pos, rt::text_ref errmes);
void gicfdi8(std::string_view name, std::int64_t arrdim, rt::text_array_view array, std::int64_t stpos,
             std::int64_t number, bool& found, std::int64_t& pos, rt::text_ref errmes);

// Finds `value` among elements stpos .. stpos+number-1 of `iarray`; `pos` 0
// when not found.
void iarfd(std::int32_t value, std::int32_t dim, rt::farray_view<std::int32_t, 1> iarray, std::int32_t stpos,
           std::int32_t number, bool& found, std::int32_t& pos, rt::text_ref errmes);

// The next word of `line` from `startp` on: words are separated by blanks and
// tabs; with `isspch` each character of `spch` is a word by itself; with
// `quotsp` a double-quoted text (quotes included) is one word. An unmatched
// quote is reported on the terminal and gives `found` false. `tstart` and
// `tend` are written only when a word starts.
void kxgnw3(std::string_view line, std::int32_t startp, bool isspch, std::string_view spch, bool quotsp,
            bool& found, std::int32_t& tstart, std::int32_t& tend, rt::text_ref errmes);
void kxgnw2(std::string_view line, std::int32_t startp, bool isspch, std::string_view spch, bool& found,
            std::int32_t& tstart, std::int32_t& tend, rt::text_ref errmes);
void kxgnwl(std::string_view line, std::int32_t startp, bool& found, std::int32_t& tstart, std::int32_t& tend,
            rt::text_ref errmes);

// Removes surrounding double quotes from `string` when only blanks follow the
// closing one and something stands between them.
void kxomq(rt::text_ref string, rt::text_ref errmes);
// `outputstring` is `inputstring` (trimmed) between double quotes, unless it
// already begins and ends with one.
void kxadqn(std::string_view inputstring, rt::text_ref outputstring, rt::text_ref errmes);

// Control characters (codes below 32 and 127): those in `spstr` become
// blanks silently; others not in `igstr` become `repchar` and are counted
// (`numcc`), `fstpos` the first. With `makeoutputstring` the result goes to
// `outstr` (which must be at least as long as `instr`).
void kxrmcc2(std::string_view instr, std::string_view spstr, std::string_view igstr, char repchar,
             bool makeoutputstring, rt::text_ref outstr, bool& anycc, std::int32_t& fstpos, std::int32_t& numcc,
             rt::text_ref errmes);
void kxrmcc(std::string_view instr, std::string_view spstr, std::string_view igstr, rt::text_ref outstr,
            bool& anycc, std::int32_t& fstpos, rt::text_ref errmes);

// The last position of `desch` (all of it, trailing blanks included) in
// `chstr`; overlapping occurrences count.
void kxfplc(std::string_view chstr, std::string_view desch, bool& found, std::int32_t& pos, rt::text_ref errmes);

// Replaces every `inchar` by `outchar` up to the trimmed length of `chstring`.
void kxrcst(rt::text_ref chstring, std::string_view inchar, std::string_view outchar, rt::text_ref errmes);

// The suffix of a file name: from its last "." to the end (blank when there
// is none); the length is the trimmed length, at least 1.
void kxflsf(std::string_view thisfilename, rt::text_ref thisfilesuffix, std::int32_t& lenthisfilesuffix,
            rt::text_ref errmes);

// Fills `chr` with the one character `ch`.
void initch(rt::text_ref chr, std::string_view ch, rt::text_ref errmes);

// Product (1 when numint < 1) and sum of the first elements of an integer
// array, in 4-byte arithmetic that wraps around.
void intprod(std::int32_t numint, rt::farray_view<std::int32_t, 1> intarray, std::int32_t& intproduct,
             rt::text_ref errmes);
void inttot(std::int32_t dimarr, std::int32_t n, rt::farray_view<std::int32_t, 1> intarr, std::int32_t& total,
            rt::text_ref errmes);

// Places `incs` in the field `outcs`: when it fits, left ("l"), centred ("c")
// or right ("r") by `posch`; when it does not, with ".." where the part left
// out was, at the left ("l"), the right ("r"), the centre ("c") or before the
// part from the first "." on ("d", which keeps a file name's suffix).
void kxptcs2(std::string_view posch, std::string_view incs, rt::text_ref outcs, std::string_view posellipsis,
             rt::text_ref errmes);
void kxptcs(std::string_view posch, std::string_view incs, rt::text_ref outcs, rt::text_ref errmes);
