// What the SET and SUBSET statement parsers (nbsst, nbsss) share: the
// statement being read from the Command-file store, with the scanner, the
// error reports and the one-line explanations on the terminal and the
// Information file bound to it.
//
//   set_reader rd{{mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras}, errmes};
//   rd.next(tok);
//   if (tok.type != 'n') rd.syntax(tok.sttok, " Expecting ...");
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "solver/base/farray.h"
#include "solver/base/fixed_text.h"
#include "solver/cmf/statement_scanner.h"

struct set_reader {
  nbs_store st;
  rt::text_ref errmes;

  // The next token.
  void next(nbs_token& tok) const;
  // The token after the current one, the reading position left where it was.
  nbs_token peek() const;
  // Reports a syntax or a semantic error at `pos` (the statement is
  // rejected), alone or followed by its explanation.
  void syntax(std::int32_t pos) const;
  void semantic(std::int32_t pos) const;
  void syntax(std::int32_t pos, std::string_view message) const { nbs_syntax_error(st, pos, message, errmes); }
  void semantic(std::int32_t pos, std::string_view message) const { nbs_semantic_error(st, pos, message, errmes); }
  // One message on the terminal and the Information file ("b"), or on the
  // terminal alone ("t").
  void say(std::string_view message) const;
  void say_t(std::string_view message) const;
  // The current token must be the word `word`; false after reporting it.
  bool expect_word(const nbs_token& tok, std::string_view word) const;
  // The number of the set named by the token, 0 after reporting an unknown
  // name (a post-simulation set outside a post-simulation statement is
  // reported and its number still returned).
  std::int32_t set_number(const nbs_token& tok) const;
};

// Whether the token is the name `word` (case ignored, written in full).
inline bool is_word(const nbs_token& tok, std::string_view word) { return nbs_is_word(tok.text(), tok.type, word); }

// The name of set `setno` without its trailing blanks.
std::string set_name(std::int32_t setno);
