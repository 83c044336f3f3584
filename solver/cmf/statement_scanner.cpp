// The scanner of the extra Command-file statements and its companions.
#include "solver/cmf/statement_scanner.h"

#include <array>
#include <cctype>
#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/words.h"
#include "solver/base/nbunits.h"
#include "solver/base/model_stops.h"
#include "solver/model/parser_state.h"
#include "solver/base/named_settings.h"

namespace {

constexpr std::string_view kDigits = "1234567890";
constexpr std::string_view kNameChars = "1234567890_@ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kSpecial = ",()+-*/=[]{}^:<>&\\";
constexpr std::array<std::string_view, 15> kOperatorWords = {"LT",  "LE",  "GT",  "GE",  "EQ",   "NE",   "OR",  "IF",
                                                             "AND", "NOT", "SUM", "PROD", "MAXS", "MINS", ""};

bool in(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

std::string upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

bool is_operator_word(std::string_view word) {
  if (word.size() < 2 || word.size() > 4) return false;
  const std::string u = upper(word);
  for (std::string_view w : kOperatorWords)
    if (!w.empty() && u == w) return true;
  return false;
}

// The statement being scanned and the routines that report against it.
struct scan {
  std::int32_t mmcm;
  rt::farray_view<std::int32_t, 1> cmst, cmen;
  std::int32_t cmdnum, mmcmch;
  rt::farray_view<char, 1> cmch;
  std::int32_t cmchen;
  rt::text_ref errmes;

  std::int32_t& pos() const { return nbsdec::state.rdcpos; }

  bool next(char& ch) const {
    bool eof = false, eol = false;
    nbsgnc(false, eof, eol, ch, mmcmch, cmch, cmchen, true, errmes);
    return !eof;
  }
  // The character after the reading position within the statement, if any.
  bool peek(char& ch) const {
    if (pos() >= cmchen) return false;
    ch = cmch(pos() + 1);
    return true;
  }
  void syntax_error(std::int32_t at, std::string_view message) const {
    nbs_syntax_error({mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, true}, at, message, errmes);
  }
};

}  // namespace

void nbs_syntax_error(const nbs_store& s, std::int32_t at, std::string_view message, rt::text_ref errmes) {
  nbsse2(nbsdec::state.rdlno, at, s.mmcm, s.cmst, s.cmen, s.cmdnum, s.mmcmch, s.cmch, s.extras, errmes);
  kx_output::kx_to_out_1('b', nbunits::infun, message);
}

void nbs_semantic_error(const nbs_store& s, std::int32_t at, std::string_view message, rt::text_ref errmes) {
  nbsme2(nbsdec::state.rdlno, at, s.mmcm, s.cmst, s.cmen, s.cmdnum, s.mmcmch, s.cmch, s.extras, errmes);
  kx_output::kx_to_out_1('b', nbunits::infun, message);
}

bool nbs_is_word(std::string_view token, char type, std::string_view word) {
  if (type != 'n') return false;
  bool same = false;
  rt::errmes_t e;
  iccheq(rt::trim(token), word, same, e);
  return same;
}

void nbsgnc(bool, bool& eof, bool& eol, char& ch, std::int32_t, rt::farray_view<char, 1> cmch, std::int32_t cmchen,
            bool extras, rt::text_ref errmes) {
  // Only the Command-file store is read by the extra statements.
  if (!extras) model_stops::stop("NBSGNC", errmes, "E-Expect EXTRAS true", termination::prog_err_id);
  eol = false;
  auto& rdcpos = nbsdec::state.rdcpos;
  if (rdcpos >= cmchen) {
    ch = ' ';
    eof = true;
    return;
  }
  eof = false;
  ++rdcpos;
  ch = cmch(rdcpos);
}

void nbsnt2(bool, char& type, std::int32_t& sttok, rt::text_ref token, std::int32_t& ltoken, std::int32_t mmcm,
            rt::farray_view<std::int32_t, 1> cmst, rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum,
            std::int32_t mmcmch, rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras,
            rt::text_ref errmes) {
  if (!extras) model_stops::stop("NBSNT2", errmes, "E-Expect EXTRAS true", termination::prog_err_id);
  const scan s{mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, errmes};
  const auto tlen = static_cast<std::int32_t>(token.size());
  ltoken = 1;
  type = ' ';
  token.blank();
  std::int32_t tab = 9;
  kxbnf1("tab", tab, errmes);

  // Ends the scan with an error already reported: the token is blank.
  auto fail = [&] {
    type = 'e';
    token.blank();
    ltoken = 1;
  };

  char c = ' ';
  do {
    if (!s.next(c)) {
      type = 'f';
      sttok = s.pos();
      return;
    }
  } while (c == ' ' || c == static_cast<char>(tab));
  sttok = s.pos();

  std::string text;  // the token's characters as read
  // A real number: text so far holds the digits before the ".", which has
  // just been read.
  auto real_number = [&] {
    text += '.';
    char d = ' ';
    while (s.next(d)) {
      if (d == '.') {
        s.syntax_error(s.pos(), " Two decimal points.");
        fail();
        return;
      }
      if (!in(kDigits, d)) {
        --s.pos();  // read again as the start of the next token
        break;
      }
      text += d;
    }
    if (static_cast<std::int32_t>(text.size()) > tlen) {
      s.syntax_error(sttok + tlen,
                     " Names and numbers are restricted to " + std::to_string(tlen) + " characters.");
      fail();
      return;
    }
    type = 'r';
    if (text == ".") s.syntax_error(sttok, " Not a real number. (No digit before or after dot.)");
    token = text;
    ltoken = static_cast<std::int32_t>(text.size());
  };

  if (in(kSpecial, c)) {
    type = 'o';
    text = std::string(1, c);
    char n = ' ';
    const bool more = s.peek(n);
    if (c == '<' || c == '>') {
      if (more && n == '=') {
        text = c == '<' ? "LE" : "GE";
        ++s.pos();
      } else if (more && c == '<' && n == '>') {
        text = "NE";
        ++s.pos();
      } else {
        text = c == '<' ? "LT" : "GT";
      }
    } else if ((c == '+' || c == '-') && more && n == '+') {
      text += '+';
      ++s.pos();
    }
    token = text;
    ltoken = static_cast<std::int32_t>(text.size());
    return;
  }
  if (c == ';') {
    type = 'o';
    token = ";";
    return;
  }
  if (c == '!') {
    s.syntax_error(s.pos(), R"( Nimro-like comments are not allowed in "extra" statements.)");
    fail();
    return;
  }
  if (c == '"' || c == '#') {
    char d = ' ';
    for (;;) {
      if (!s.next(d)) {  // the statement ends before the closing character
        s.syntax_error(s.pos(), std::string(" Expected '") + c + "'.");
        fail();
        return;
      }
      if (d == c) break;
      if (static_cast<std::int32_t>(text.size()) == tlen) {  // left at the last character that fits
        --s.pos();
        s.syntax_error(s.pos(), std::string(" Expected '") + c + "'.");
        fail();
        return;
      }
      text += d;
    }
    type = c == '"' ? 'q' : 'i';
    token = text;
    ltoken = text.empty() ? 1 : static_cast<std::int32_t>(text.size());
    return;
  }
  if (c == '.') {
    real_number();
    return;
  }
  if (c != '$' && !in(kNameChars, c)) {
    s.syntax_error(s.pos(), std::string(" Unexpected character '") + c + R"('.\\n   [ICHAR value is )" +
                                std::to_string(static_cast<unsigned char>(c)) + ".]");
    fail();
    return;
  }

  // A word.
  text += c;
  bool digits = in(kDigits, c);
  char d = ' ';
  while (s.next(d)) {
    if (d == '.' && digits) {
      real_number();
      return;
    }
    if (!in(kNameChars, d)) {
      --s.pos();
      break;
    }
    text += d;
    digits = digits && in(kDigits, d);
  }
  if (static_cast<std::int32_t>(text.size()) > tlen) {
    s.syntax_error(sttok + tlen, " Names and numbers are restricted to " + std::to_string(tlen) + " characters.");
    fail();
    return;
  }
  if (text[0] == '$') {
    if (upper(text) == "$POS") {
      type = '$';
      token = "$POS";
      ltoken = 4;
    } else {
      s.syntax_error(s.pos(), " Unexpected word.");
      fail();
    }
    return;
  }
  ltoken = static_cast<std::int32_t>(text.size());
  if (is_operator_word(text)) {
    type = 'o';
    token = upper(text);
    return;
  }
  type = digits ? 'd' : 'n';
  token = text;
}

void nbsnt2(bool echo, nbs_token& tok, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
            rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
            rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes) {
  nbsnt2(echo, tok.type, tok.sttok, rt::text_ref(tok.token.data(), tok.token.size()), tok.ltoken, mmcm, cmst, cmen,
         cmdnum, mmcmch, cmch, cmchen, extras, errmes);
}

void nbsnt2(bool echo, nbs_token& tok, const nbs_store& s, rt::text_ref errmes) {
  nbsnt2(echo, tok, s.mmcm, s.cmst, s.cmen, s.cmdnum, s.mmcmch, s.cmch, s.cmchen, s.extras, errmes);
}

nbs_token nbs_peek(bool echo, const nbs_store& s, rt::text_ref errmes) {
  nbs_token next;
  nbssrp(errmes);
  nbsnt2(echo, next, s, errmes);
  nbsrrp(errmes);
  return next;
}

void nbs_reject() {
  nbsdec::state.kxok = false;
  nbpflags::state.semok = false;
}

void nbsxw(std::string_view token, char tktp, std::int32_t rdlno, std::int32_t sttok, std::string_view exword,
           std::int32_t infun, bool& syer, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
           rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
           rt::farray_view<char, 1> cmch, bool extras, rt::text_ref errmes) {
  bool same = false;
  if (tktp == 'n') iccheq(rt::trim(token), rt::trim(exword), same, errmes);
  syer = !same;
  if (!syer) return;
  nbsse2(rdlno, sttok, mmcm, cmst, cmen, cmdnum, mmcmch, cmch, extras, errmes);
  kx_output::kx_to_out_3('b', infun, " Expecting '", rt::trim(exword), "'.");
}

void nbssrp(rt::text_ref) {
  auto& st = nbsdec::state;
  st.stlno = st.rdlno;
  st.stcpos = st.rdcpos;
  st.stlin = st.rdlin;
  st.stlen = st.rdlen;
  st.stok = true;
}

void nbsrrp(rt::text_ref errmes) {
  auto& st = nbsdec::state;
  if (!st.stok) model_stops::stop("NBSRRP", errmes, "E-values not stored", termination::prog_err_id);
  st.rdlno = st.stlno;
  st.rdcpos = st.stcpos;
  st.rdlin = st.stlin;
  st.rdlen = st.stlen;
  st.stok = false;
}
