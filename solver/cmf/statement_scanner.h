// The scanner of the extra Command-file statements ("xset ...", "xfile ...")
// and its companions: every parser of an extra statement reads the text of
// one stored statement through these routines, from the reading position
// nbsdec::state.rdcpos (solver/model/parser_state.h).
//
//   nbsdec::state.rdcpos = std::abs(kxcm::cmst(k)) + 4;   // after "xset"
//   nbsnt2(false, tok, kxcm::mmcm, kxcm::cmst, kxcm::cmen, k, kxcm::mmcmch, kxcm::cmch,
//          kxcm::cmen(k), true, errmes);                 // tok: 'n' "s" ...
//
// Tokens (type): 'n' name, 'd' unsigned integer, 'r' real, 'o' operator or
// punctuation (operator words upper-cased, "<" ">" as "LT" "GT"), 'q' text
// in double quotes, 'i' text between "#", '$' the word "$POS", 'e' an error
// already reported, 'f' the end of the statement. An error in the user's
// text is reported against the statement (nbsse2) with a one-line
// explanation on the terminal and the INF file (unit nbunits::infun); the
// scanner never stops the run for it.
//
// A name or number longer than the caller's token is cut to that length
// and reported as " Names and numbers are restricted to " + length +
// " characters.".
#pragma once

#include <cstdint>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"

// The token record of one scan, for callers that keep it together.
struct nbs_token {
  char type = ' ';
  std::int32_t sttok = 0;  // position in cmch of the token's first character
  rt::ftext<255> token;    // the token's text, blank-padded; blank for 'e' and 'f'
  std::int32_t ltoken = 1;
  // The token's text cut to ltoken characters.
  std::string_view text() const { return token.view().substr(0, static_cast<std::size_t>(ltoken)); }
};

// The statement being parsed, as every parser passes it on: the store's
// arrays, the statement's number and its last position.
struct nbs_store {
  std::int32_t mmcm = 0;
  rt::farray_view<std::int32_t, 1> cmst, cmen;
  std::int32_t cmdnum = 0;
  std::int32_t mmcmch = 0;
  rt::farray_view<char, 1> cmch;
  std::int32_t cmchen = 0;
  bool extras = true;
};

// A syntax or semantic error at `at` of the statement (nbsse2, nbsme2), then
// the explanation `message` on the terminal and the INF file.
void nbs_syntax_error(const nbs_store& s, std::int32_t at, std::string_view message, rt::text_ref errmes);
void nbs_semantic_error(const nbs_store& s, std::int32_t at, std::string_view message, rt::text_ref errmes);

// Whether a token of kind `type` is the name `word`: letter case ignored,
// written in full.
bool nbs_is_word(std::string_view token, char type, std::string_view word);
// Whether a token is the operator or punctuation `op`.
inline bool nbs_is_op(const nbs_token& t, std::string_view op) { return t.type == 'o' && t.text() == op; }

// The next token, with the reading position saved and restored around it.
nbs_token nbs_peek(bool echo, const nbs_store& s, rt::text_ref errmes);

// Rejects the statement and the run's extra statements without a report
// against the text (a problem the runner finds).
void nbs_reject();

// Returns the next token of statement `cmdnum`, whose text ends at `cmchen`.
// `echo` has no effect when reading the store; `extras` must be true.
void nbsnt2(bool echo, char& type, std::int32_t& sttok, rt::text_ref token, std::int32_t& ltoken, std::int32_t mmcm,
            rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum,
            std::int32_t mmcmch, rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras,
            rt::text_ref errmes);
void nbsnt2(bool echo, nbs_token& tok, const nbs_store& s, rt::text_ref errmes);
void nbsnt2(bool echo, nbs_token& tok, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes);

// Returns the next character of the statement: at its end `ch` is blank and
// `eof` true and the position stays; `eol` is always false for the store.
void nbsgnc(bool echo, bool& eof, bool& eol, char& ch, std::int32_t mmcmch, rt::farray_view<char, 1> cmch,
            std::int32_t cmchen, bool extras, rt::text_ref errmes);

// Checks that the current token (its text cut to its length) is the name
// `exword`, letter case ignored. If not, `syer` is true and the syntax error
// " Expecting '<exword>'." is reported at `sttok`.
void nbsxw(std::string_view token, char tktp, std::int32_t rdlno, std::int32_t sttok, std::string_view exword,
           std::int32_t infun, bool& syer, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
           rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
           rt::farray_view<char, 1> cmch, bool extras, rt::text_ref errmes);

// Saves the reading position (one saved position, not a stack) and
// restores it; a restore without a save stops with "E-values not stored".
void nbssrp(rt::text_ref errmes);
void nbsrrp(rt::text_ref errmes);
