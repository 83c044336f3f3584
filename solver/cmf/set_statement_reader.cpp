// The statement reader shared by the SET and SUBSET statement parsers.
#include "solver/cmf/set_statement_reader.h"

#include "solver/base/kx_output.h"
#include "solver/base/words.h"
#include "solver/base/nbunits.h"
#include "solver/cmf/statement_lookups.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/parser_state.h"

void set_reader::next(nbs_token& tok) const {
  nbsnt2(true, tok, st, errmes);
}

// Scans one token between a save and a restore of the reading position. The two calls must stay
// paired around the scan, or the next call of next() would skip this token.
nbs_token set_reader::peek() const {
  nbs_token ahead;
  nbssrp(errmes);
  next(ahead);
  nbsrrp(errmes);
  return ahead;
}

// The line number comes from the scanner's present state, so `pos` must belong to the line being
// read now. Report before reading on to another line.
void set_reader::syntax(std::int32_t pos) const {
  nbsse2(nbsdec::state.rdlno, pos, st.mmcm, st.cmst, st.cmen, st.cmdnum, st.mmcmch, st.cmch, st.extras, errmes);
}

void set_reader::semantic(std::int32_t pos) const {
  nbsme2(nbsdec::state.rdlno, pos, st.mmcm, st.cmst, st.cmen, st.cmdnum, st.mmcmch, st.cmch, st.extras, errmes);
}

void set_reader::say(std::string_view message) const { kx_output::kx_to_out_1('b', nbunits::infun, message); }

void set_reader::say_t(std::string_view message) const { kx_output::kx_to_out_1('t', 0, message); }

// nbsxw does the comparing and reporting; its error flag is turned round, so true means the word
// was found.
bool set_reader::expect_word(const nbs_token& tok, std::string_view word) const {
  bool syer = false;
  nbsxw(tok.text(), tok.type, nbsdec::state.rdlno, tok.sttok, word, nbunits::infun, syer, st.mmcm, st.cmst, st.cmen,
        st.cmdnum, st.mmcmch, st.cmch, st.extras, errmes);
  return !syer;
}

// The result starts at 0 and keeps that value unless nbsmst finds a set.
std::int32_t set_reader::set_number(const nbs_token& tok) const {
  std::int32_t setno = 0;
  rt::farray<std::int32_t, 1> no_stack(1);
  nbsmst(tok.text(), tok.sttok, nbngcom1::mmnst, nbngcom1::numst, nbngcom1::stnam, false, 1, 0, no_stack,
         nbsdec::state.rdlno, nbunits::infun, nbsdec::state.currentpostsim, setno, st.mmcm, st.cmst, st.cmen, st.cmdnum,
         st.mmcmch, st.cmch, st.extras, errmes);
  return setno;
}

// Returns its own copy, which later changes to the set table do not affect.
std::string set_name(std::int32_t setno) { return std::string(nbngcom1::stnam(setno).trimmed()); }
