// The SET statement parser: one state machine over the tokens of an "xset"
// statement, with the element lists, the intertemporal specifications and
// the set equations, the checks of the new set and its commit.
#include "solver/cmf/nbsst.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "solver/base/checks.h"
#include "solver/base/conversions.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/text_array.h"
#include "solver/base/words.h"
#include "solver/cmf/extra_room.h"
#include "solver/base/nbunits.h"
#include "solver/cmf/quantifiers.h"
#include "solver/cmf/statement_lookups.h"
#include "solver/cmf/set_statement_reader.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbsmis.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngelpr.h"
#include "solver/model/parser_state.h"
#include "solver/model/sets/kxcda.h"
#include "solver/model/sets/kxchname.h"
#include "solver/model/sets/ngstexp.h"
#include "solver/model/table.h"
#include "solver/model/token_records.h"

namespace {

namespace t = nbngcom1;

// Brackets, operators and single elements count as terms too, so "a" + "b" uses three terms and
// two singles. The two lists are tested separately against this limit.
constexpr std::int32_t kMaxTerms = 500;  // terms and single elements of one set expression
constexpr std::string_view kRoutine = "NBSST";

// Ends the run, so callers need no code after it. Errors in the user's text go to semantic() or
// syntax() instead.
[[noreturn]] void internal(rt::text_ref errmes, std::string_view message) {
  model_stops::stop(kRoutine, errmes, message, termination::prog_err_id);
}

std::string nbsst_num(std::int64_t n) { return std::to_string(n); }

// The 52-character element record: short name then long name.
std::string element_record(std::string_view text, rt::text_ref errmes) {
  // The views are joined with their padding kept, which puts the long name at character 13 of the
  // record however short the name is (12 + 40 = 52).
  rt::ftext<12> name;
  rt::ftext<40> longname;
  fvhlngelt(text, name, longname, errmes);
  return std::string(name.view()) + std::string(longname.view());
}

// Reads one statement token by token, state_ saying what may come next. The new set is built in
// slot s_, one past the last known set, and in element records past tpstel_. Neither counter moves
// until end_of_statement() finds no error, so an abandoned statement leaves its slot and records
// to be used again. Semantic errors mostly let parsing go on, so that one pass can report several;
// later steps therefore test ok() before they rely on earlier ones. Call run() once, then
// finish().
class set_parser {
 public:
  // The slot number is taken from numst here and stays fixed, although numst itself rises at the
  // commit. The caller must have made room for that slot first.
  set_parser(set_statement_results& r, std::int32_t& tpstel, const set_reader& rd, bool fast)
      : r_(r), tpstel_(tpstel), rd_(rd), errmes_(rd.errmes), fast_(fast), s_(t::numst + 1) {}

  void run();
  // The known-minus-unknown complement, once committed.
  void finish();

 private:
  // What run() does after a state has seen the token: fetch another, hand the same token to the
  // new state_, stop because the statement is complete or its error is dealt with, or stop with
  // the token marked and the state's message printed.
  enum class next_step { read, redispatch, end, syntax_exit };

  set_statement_results& r_;
  // The last element record in use. Names are written beyond it while parsing, and the commit
  // moves it past them.
  std::int32_t& tpstel_;
  const set_reader& rd_;
  rt::text_ref errmes_;
  bool fast_;
  const std::int32_t s_;  // the slot of the new set

  nbs_token tok_;
  std::int32_t state_ = 1;
  // qualifier_ is set once the bracketed qualifier has been closed, and bars a second one.
  // explicit_qualifier_ is set by a recognised qualifier word and tells a written
  // NON_INTERTEMPORAL from the default 'n', which set equality depends on.
  bool qualifier_ = false, label_ = false, maximum_ = false, explicit_qualifier_ = false;
  std::int32_t depth_ = 0;  // brackets of a set expression

  // Element lists.
  std::int32_t count_ = 0;
  // The last name written on its own account, which is the start of a range if "-" follows.
  std::string previous_;
  bool range_ = false, comma_ = false;
  // Where the "-" of a range stands. Errors found at the second name are reported at this place.
  std::int32_t range_lno_ = 0, range_pos_ = 0;

  // Intertemporal specifications.
  bool first_bound_ = true, coef_ = false, integer_ = false, minus_ = false;
  // Sign of the integer in the current bound, applied when its digits arrive.
  std::int32_t sign_ = 1;
  rt::ftext<6> stem1_;

  // Set equations.
  std::int32_t first_set_ = 0;  // T of S = T ...
  bool up_ = true;
  // The expression in the order written. A positive term is a set number, 0 a name that matched no
  // set, and the other codes stand for brackets, operators and single elements; the k-th single is
  // -(addforsingleton + k).
  std::vector<std::int32_t> terms_;
  std::vector<rt::ftext<16>> singles_;
  // Set for "T - U" with U's elements unknown. It is parsed and stored as an ordinary expression,
  // and finish() then changes the result.
  bool complement_ = false;  // known-minus-unknown complement
  std::vector<std::pair<std::int32_t, std::int32_t>> implied_;  // (little, big) made at the commit

  // Parsing carries on after many errors, so steps that fill tables or use earlier results test
  // this first.
  bool ok() const { return nbsdec::state.kxok; }
  // Reads the slot's own type, which starts as 'n' and becomes 'i' through the qualifier.
  bool intertemporal() const { return t::sttp(s_) == 'i'; }

  void semantic(std::int32_t pos, std::string_view message) const { rd_.semantic(pos, message); }
  void syntax(std::int32_t pos, std::string_view message) const { rd_.syntax(pos, message); }

  next_step dispatch();
  next_step state1();
  next_step state2();
  next_step state3();
  next_step state7();
  next_step state8();
  next_step state13();
  next_step state20();
  next_step state22();
  next_step state4();
  next_step state5();
  next_step state3x();  // states 31 to 35
  next_step state41();
  next_step state42();
  next_step state43();
  next_step state46();
  next_step state51();
  next_step state52();

  void check_set_name();
  void check_size_coefficient(std::int32_t pos);
  void check_integer_coefficient(std::int32_t cs, std::int32_t pos);
  void write_element(std::string_view text);
  void range_end();
  void check_duplicates();
  void finish_intertemporal();
  void equality();
  void ranked_operand();
  void add_term(std::int32_t term, int where);
  void add_single(int where);
  std::string state_message() const;
  void end_of_statement();
  void store_expression();
  void expression_subsets();
  void commit_implied();

  // Progress of the file location after READ ELEMENTS. nbsloc is handed one token per call, so its
  // stage, file number and header must outlive the call.
  std::int32_t subst_ = 1;
  std::int32_t fileno_ = 0;
  rt::ftext<4> header_;
};

// The outer loop fetches tokens; the inner one gives the same token to successive states for as
// long as they ask for a redispatch. In "SET S READ ...", READ is first seen in state 2, which
// only switches to state 7 and lets that state judge it.
void set_parser::run() {
  for (;;) {
    rd_.next(tok_);
    next_step step;
    do {
      // An end of file inside the statement is flagged for the caller and then reported as a
      // syntax error at this point. The break leaves the inner loop without dispatching the token.
      if (tok_.type == 'f') {
        r_.eof = true;
        step = next_step::syntax_exit;
        break;
      }
      if (tok_.type == 'e') {
        // Already reported by the scanner: the state's message alone.
        const std::string m = state_message();
        if (!m.empty()) rd_.say(m);
        return;
      }
      step = dispatch();
    } while (step == next_step::redispatch);
    if (step == next_step::read) continue;
    if (step == next_step::syntax_exit) {
      // Marks the offending token first; the state's message, if it has one, follows beneath.
      rd_.syntax(tok_.sttok);
      const std::string m = state_message();
      if (!m.empty()) rd_.say(m);
    }
    return;
  }
}

// States that need one test are handled in place. A new state needs a case here and one in
// state_message(), as both stop the run on a number they don't know.
set_parser::next_step set_parser::dispatch() {
  switch (state_) {
    case 1: return state1();
    case 2: return state2();
    case 3: return state3();
    case 4: return state4();
    case 5: return state5();
    case 7: return state7();
    case 8: return state8();
    case 12:
      // expect_word deals with a wrong word itself, so the answer is end and not syntax_exit. For
      // the same reason state_message() has no text for this state or for 45.
      if (!rd_.expect_word(tok_, "ELEMENTS")) return next_step::end;
      subst_ = 1;
      state_ = 13;
      return next_step::read;
    case 13: return state13();
    case 20: return state20();
    case 22: return state22();
    case 23:
      // Back to state 1 for the set name. With qualifier_ set, another "(" there is a syntax
      // error.
      if (!nbs_is_op(tok_, ")")) return next_step::syntax_exit;
      qualifier_ = true;
      state_ = 1;
      return next_step::read;
    case 31: case 32: case 33: case 34: case 35: return state3x();
    case 41: return state41();
    case 42: return state42();
    case 43: return state43();
    case 44:
      if (!is_word(tok_, "UP") && !is_word(tok_, "DOWN")) return next_step::syntax_exit;
      up_ = is_word(tok_, "UP");
      state_ = 45;
      return next_step::read;
    case 45:
      if (!rd_.expect_word(tok_, "BY")) return next_step::end;
      state_ = 46;
      return next_step::read;
    case 46: return state46();
    case 51: return state51();
    case 52: return state52();
    default: internal(errmes_, "E-Unexpected state");
  }
}

// ---- Declaration, sizes, READ ELEMENTS ------------------------------------

set_parser::next_step set_parser::state1() {
  if (nbs_is_op(tok_, "(") && !qualifier_) {
    state_ = 22;
    return next_step::read;
  }
  // Digits are let through as well, so that kxchname judges them and supplies the reason when it
  // refuses a name.
  if (tok_.type == 'n' || tok_.type == 'd') {
    check_set_name();
    state_ = 2;
    return next_step::read;
  }
  if (tok_.type == 'o') {
    syntax(tok_.sttok, " " + std::string(tok_.text()) + " is reserved as an operator. It cannot be used as a SET name.");
    kxmanref::manreftt("kxd2.4.2.1", "[See Section 4.2.1 of KXD-2.]", errmes_);
    return next_step::end;
  }
  return next_step::syntax_exit;
}

// A bad or repeated name is reported but still stored, and parsing continues. The search covers
// slots 1 to numst, so the new slot can't match itself, and it is skipped while there are no sets.
void set_parser::check_set_name() {
  bool isok = false;
  rt::ftext<256> why;
  kxchname("set", tok_.text(), true, isok, why, errmes_);
  if (!isok) syntax(tok_.sttok, " " + std::string(why.trimmed()));
  bool found = false;
  std::int32_t pos = 0;
  if (t::numst > 0) gicfd(tok_.text(), t::mmnst, t::stnam, 1, t::numst, found, pos, errmes_);
  if (found) semantic(tok_.sttok, " This has already been used as a set.");
  t::stnam(s_) = tok_.text();
}

set_parser::next_step set_parser::state2() {
  if (maximum_) {
    // After MAXIMUM only SIZE may follow.
    if (!is_word(tok_, "SIZE")) return next_step::syntax_exit;
    state_ = 3;
    return next_step::read;
  }
  // The first piece of labelling text is kept. Later ones are reported, and the state stays the
  // same so that the rest of the statement is still read.
  if (tok_.type == 'i') {
    if (!label_) {
      t::stlb(s_) = tok_.text();
      label_ = true;
    } else {
      syntax(tok_.sttok, " More than one lot of information given.  All but the first are ignored.");
    }
    return next_step::read;
  }
  if (is_word(tok_, "SIZE")) {
    r_.szst = 'f';
    state_ = 3;
    return next_step::read;
  }
  if (is_word(tok_, "MAXIMUM")) {
    maximum_ = true;
    return next_step::read;
  }
  // This test has to come after SIZE and MAXIMUM, which are words too. Other names, such as READ,
  // are left to state 7.
  if (tok_.type == 'n') {
    state_ = 7;
    return next_step::redispatch;
  }
  if (nbs_is_op(tok_, "(")) {
    // For an intertemporal set "(" can open either form, and the second token after it decides. In
    // "(p[0] - p[9])" that token is "[", so state 7 takes the bracket; in "(p0, p1)" it is a comma
    // and the fixed list below applies. The read position is saved and restored around the look
    // ahead, so those tokens are read again.
    if (intertemporal()) {
      nbs_token second;
      nbssrp(errmes_);
      rd_.next(second);
      rd_.next(second);
      nbsrrp(errmes_);
      if (nbs_is_op(second, "[")) {
        state_ = 7;
        return next_step::redispatch;
      }
    }
    r_.szst = 'f';
    t::stelst(s_) = 'f';
    count_ = 0;
    state_ = 4;
    return next_step::read;
  }
  // nbsiq looks ahead to see whether a condition follows, hence the saved and restored position.
  // Conditions are refused here, and r_.setcnd tells the caller why.
  if (nbs_is_op(tok_, "=")) {
    bool syer = false, answer = false;
    nbssrp(errmes_);
    nbsiq(3, syer, answer, rd_.st.mmcm, rd_.st.cmst, rd_.st.cmen, rd_.st.cmdnum, rd_.st.mmcmch, rd_.st.cmch, rd_.st.cmchen, rd_.st.extras,
          errmes_);
    nbsrrp(errmes_);
    if (syer) return next_step::end;
    if (answer) {
      r_.setcnd = true;
      semantic(tok_.sttok,
               " At present, sets defined by a condition are not\\\\n  allowed in \"extra\" statements (that is, those "
               "on a Command file).");
      return next_step::end;
    }
    // An opening bracket can only start a general expression. Otherwise state 41 reads the first
    // operand, and what follows it tells an expression from a product, a ranking or an equality.
    state_ = nbs_is_op(rd_.peek(), "(") ? 51 : 41;
    if (state_ == 51) r_.stcui = 'e';
    return next_step::read;
  }
  return next_step::syntax_exit;
}

set_parser::next_step set_parser::state3() {
  if (tok_.type == 'd') {
    // Nine digits at most give 999999999, which fits a 32-bit integer. A longer number is reported
    // and stored as 0, and parsing goes on.
    if (tok_.ltoken > 9) {
      syntax(tok_.sttok, " Set sizes are restricted to 9 characters.");
      t::stszub(s_) = 0;
    } else {
      std::int32_t n = 0;
      kxchti(tok_.text(), n, errmes_);
      if (n == 0) semantic(tok_.sttok, " At present, size zero is not allowed.");
      t::stszub(s_) = n;
    }
    state_ = 7;
    return next_step::read;
  }
  if (tok_.type == 'r') {
    syntax(tok_.sttok, " Set sizes cannot contain a decimal point.");
    return next_step::end;
  }
  // A name in place of a number is a size coefficient. State 8 looks at this same token.
  if (tok_.type == 'n') {
    r_.szst = 'c';
    state_ = 8;
    return next_step::redispatch;
  }
  return next_step::syntax_exit;
}

// What may follow the name, label and size. An intertemporal set must go on to its bounds here,
// while other sets may end, read their elements from a file or, after MAXIMUM SIZE, name a size
// coefficient.
set_parser::next_step set_parser::state7() {
  if (intertemporal()) {
    if (is_word(tok_, "READ")) {
      syntax(tok_.sttok, " \"READ ELEMENTS\" is not allowed for intertemporal sets.");
      kxmanref::manreftt("kxd2.3.1", "[See Section 3.1 of KXD-2.]", errmes_);
      return next_step::end;
    }
    if (nbs_is_op(tok_, "(")) {
      first_bound_ = true;
      state_ = 31;
      return next_step::read;
    }
    return next_step::syntax_exit;
  }
  // The ";" is already in hand, so the statement is closed here without passing through state 20.
  // After MAXIMUM SIZE the statement can't end yet.
  if (nbs_is_op(tok_, ";") && !maximum_) {
    end_of_statement();
    return next_step::end;
  }
  if (is_word(tok_, "READ")) {
    t::stelst(s_) = 'r';
    // A size given with SIZE stays fixed; without one, the size is marked as coming from the
    // elements that are read.
    if (r_.szst != 'f') r_.szst = 'e';
    state_ = 12;
    return next_step::read;
  }
  // The second SIZE of "MAXIMUM SIZE 50 SIZE coef": 50 stays in the slot as the upper bound and
  // the coefficient gives the size.
  if (is_word(tok_, "SIZE") && maximum_) {
    r_.szst = 'c';
    state_ = 8;
    return next_step::read;
  }
  return next_step::syntax_exit;
}

set_parser::next_step set_parser::state8() {
  if (tok_.type != 'n') return next_step::syntax_exit;
  check_size_coefficient(tok_.sttok);
  state_ = 20;
  return next_step::read;
}

// A size coefficient must be an integer parameter without arguments (a
// post-simulation section may use a coefficient that is not a parameter).
void set_parser::check_size_coefficient(std::int32_t pos) {
  bool found = false;
  std::int32_t cs = 0;
  if (t::numcs > 0) gicfd(tok_.text(), t::mmncs, t::csnam, 1, t::numcs, found, cs, errmes_);
  if (!found) {
    semantic(pos, " Unknown coefficient.");
    return;
  }
  check_integer_coefficient(cs, pos);
  // Kept so that end_of_statement() can also check that the coefficient is in memory.
  r_.szcn = cs;
}

// Shared by set sizes and intertemporal bounds. The tests are chained, so one coefficient gives
// one message at most.
void set_parser::check_integer_coefficient(std::int32_t cs, std::int32_t pos) {
  if (t::cstp(cs) != 'i') {
    semantic(pos, " This is not an integer coefficient.");
  } else if (t::csnind(cs) != 0) {
    semantic(pos, " Set size coefficients must have no arguments.");
  } else if (t::csdif(cs) != 0 && nbsdec::state.dfpostsim != 'y') {
    semantic(pos, " Set size coefficients must be parameters.");
  }
}

set_parser::next_step set_parser::state13() {
  char loctp = 'r';
  bool done = false, syer = false, used = true;
  rt::ftext<70> lname;
  // Takes one token of the file and header description per call. It may discover the end of the
  // description only on seeing the token after it; used is then false, and that token is
  // redispatched, to state 20 if done is set.
  nbsloc(loctp, subst_, tok_.text(), tok_.type, tok_.sttok, true, fileno_, header_, lname, done, syer, used, t::mmnfl,
         t::numfl, t::fllnam, t::fltyp, t::flfm, rd_.st.mmcm, rd_.st.cmst, rd_.st.cmen, rd_.st.cmdnum, rd_.st.mmcmch, rd_.st.cmch,
         rd_.st.extras, errmes_);
  if (syer) return next_step::end;
  if (done) {
    r_.elfn = fileno_;
    r_.elhd = header_.view();
    state_ = 20;
  }
  return used ? next_step::read : next_step::redispatch;
}

set_parser::next_step set_parser::state20() {
  if (!nbs_is_op(tok_, ";")) return next_step::syntax_exit;
  // A "(" still open in a set expression shows up here, since state 51 or 52 can move to state 20
  // at ";" whatever the depth. Other statement forms leave depth_ at 0.
  if (depth_ != 0) syntax(tok_.sttok, " Bracket mismatch problem in set expression.");
  end_of_statement();
  return next_step::end;
}

set_parser::next_step set_parser::state22() {
  if (tok_.type != 'n') return next_step::syntax_exit;
  if (is_word(tok_, "INTERTEMPORAL")) {
    t::sttp(s_) = 'i';
    explicit_qualifier_ = true;
  } else if (is_word(tok_, "NON_INTERTEMPORAL")) {
    t::sttp(s_) = 'n';
    explicit_qualifier_ = true;
  } else {
    // The slot gets a type that is neither of the two valid ones, and the rest of the statement is
    // still parsed for further errors.
    t::sttp(s_) = 'u';
    semantic(tok_.sttok, " Unexpected SET qualifier. Expected 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'.");
  }
  state_ = 23;
  return next_step::read;
}

// ---- Fixed element lists ---------------------------------------------------

set_parser::next_step set_parser::state4() {
  nbs_token& k = tok_;
  // Only operators made wholly of letters are turned into names; symbols such as ")" keep their
  // type for the test below. The change is made in tok_ itself.
  if (k.type == 'o' && !k.text().empty() &&
      std::all_of(k.text().begin(), k.text().end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }))
    k.type = 'n';  // an operator word ("AND", "EQ") is an element name here
  // "()" defines an empty set, with size 0 and no records written. Once a name has been written, a
  // ")" straight after a comma or "-" is a syntax error.
  if (nbs_is_op(k, ")") && count_ == 0) {
    t::stszub(s_) = 0;
    state_ = 20;
    return next_step::read;
  }
  if (k.type != 'n' && k.type != 'd' && k.type != 'q') return next_step::syntax_exit;
  if (k.type == 'q') syntax(k.sttok, " Quoted strings not allowed as set elements.");
  bool isok = false;
  rt::ftext<256> why;
  kxchname("Set element", k.text(), true, isok, why, errmes_);
  if (!isok) syntax(k.sttok, " " + std::string(why.trimmed()));
  // With a range open this name is its end, and range_end() writes it together with the names in
  // between. Otherwise it stands alone and may itself start a range.
  if (range_) {
    range_end();
  } else {
    write_element(k.text());
    previous_ = std::string(k.text());
  }
  state_ = 5;
  return next_step::read;
}

// Element k goes to record tpstel_ + k. The commit sets the set's start to tpstel_ + 1, so the two
// must stay in step, and tpstel_ must not change while the list is being read.
void set_parser::write_element(std::string_view text) {
  if (nbunits::eltun == 0) internal(errmes_, "E-Expect ELTUN nonzero");
  ++count_;
  nbptrc(nbunits::eltun, static_cast<std::int64_t>(tpstel_) + count_, element_record(text, errmes_), errmes_);
}

set_parser::next_step set_parser::state5() {
  if (nbs_is_op(tok_, ",")) {
    comma_ = true;
    range_ = false;
    state_ = 4;
  } else if (nbs_is_op(tok_, "-")) {
    range_ = true;
    // The line number is kept along with the position because the end name may stand on a later
    // line than the "-".
    range_lno_ = nbsdec::state.rdlno;
    range_pos_ = tok_.sttok;
    state_ = 4;
  } else if (nbs_is_op(tok_, ")")) {
    // Names made by ranges are counted by write_element() too, so count_ is the full size.
    t::stszub(s_) = count_;
    // Every list of two or more names is checked: a range may repeat a
    // name as well as a comma can.
    if (count_ >= 2) check_duplicates();
    state_ = 20;
  } else {
    return next_step::syntax_exit;
  }
  return next_step::read;
}

// The element after a "-": the names from the one before the "-" (written
// already) up to this one, over their common stem.
void set_parser::range_end() {
  const std::string f = previous_;
  const std::string to(tok_.text());
  const auto at = [&](std::string_view message) {
    nbsme2(range_lno_, range_pos_, rd_.st.mmcm, rd_.st.cmst, rd_.st.cmen, rd_.st.cmdnum, rd_.st.mmcmch, rd_.st.cmch, rd_.st.extras, errmes_);
    rd_.say(message);
  };
  const std::size_t lf = f.size(), lt = to.size();
  const std::size_t m = std::min(lf, lt);
  // Differing first characters rule out a shared stem, and the m == 0 test keeps f[0] from being
  // read on an empty name.
  if (m == 0 || f[0] != to[0]) {
    at(" Element names before and after this have no common stem.");
    return;
  }
  std::size_t common = 0;
  while (common < m && f[common] == to[common]) ++common;
  // Digits that happen to agree belong to the number, not the stem. "x10" and "x12" share "x1",
  // and stepping back over the 1 leaves the stem "x" with the numbers 10 and 12 instead of 0 and
  // 2.
  std::size_t stem = common;
  while (stem > 0 && std::isdigit(static_cast<unsigned char>(f[stem - 1]))) --stem;
  // One of the names ends with the stem and so has no number, as in "ab - ab1".
  if (stem == lf || stem == lt) {
    at(" Expected at least one digit after common stem in names before and after this.");
    return;
  }
  const auto digits_only = [&](const std::string& s) {
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(stem), s.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
  };
  if (!digits_only(f) || !digits_only(to)) {
    at(" Expected digits only after common stem in names before and after this.");
    return;
  }
  const std::string fd = f.substr(stem), td = to.substr(stem), st = f.substr(0, stem);
  std::int64_t a = 0, b = 0;
  kxchti8(fd, a, errmes_);
  kxchti8(td, b, errmes_);
  // Equal numbers are refused as well, so a range adds at least one name.
  if (a >= b) {
    at(" After the common stem, expected first integer to be less than the second.");
    return;
  }
  // Equal widths are accepted with or without leading zeros: "x08 - x11" gives x09, x10, x11. With
  // a shorter first number neither may be zero-padded, though a lone 0 is accepted: "x0 - x10"
  // passes, while "x08 - x110" and "x8 - x011" do not.
  const std::size_t df = fd.size(), dt = td.size();
  if (!(df == dt || (df < dt && !(fd[0] == '0' && df > 1) && td[0] != '0'))) {
    at(" Digits before and after the common stem do not match.");
    const std::string sa = nbsst_num(a), sb = nbsst_num(b);
    // Suggests the unpadded form and, where the widths differ, the padded one too. "x08 - x110"
    // gets 'x8 - x110' or 'x008 - x110'. The line is cut at 75 characters.
    std::string hint = "   Expected '" + st + sa + " - " + st + sb + "'";
    if (sa.size() < sb.size())
      hint += " or '" + st + std::string(sb.size() - sa.size(), '0') + sa + " - " + st + sb + "'";
    rd_.say(hint.substr(0, 75));
    return;
  }
  // After an earlier error the names are not generated. count_ then falls short of the list, which
  // does no more than affect a size that won't be committed.
  if (!ok()) return;
  // Starts after a, because the first name of the range was written when it was read.
  for (std::int64_t j = a + 1; j <= b; ++j) {
    std::string digits = nbsst_num(j);
    // Zeros are added when both ends have the same width, so "x08 - x11" goes on with x09 and not
    // x9.
    if (df == dt && digits.size() < dt) digits.insert(0, dt - digits.size(), '0');
    std::string name = st + digits;
    name.resize(lt, ' ');
    write_element(name);
  }
}

// Reads the short names back from the element file, where both the listed and the generated ones
// are. The message gives the positions of one clashing pair.
void set_parser::check_duplicates() {
  rt::farray<rt::ftext<12>, 1> names(count_);
  for (std::int32_t k = 1; k <= count_; ++k) nbgtrc(nbunits::eltun, static_cast<std::int64_t>(tpstel_) + k, names(k), errmes_);
  std::int32_t isdup = 0, p1 = 0, p2 = 0;
  kxcda("first", count_, names, 12, true, isdup, p1, p2, errmes_);
  if (isdup != 0) {
    semantic(tok_.sttok, " The same name (ignoring case) \"" + std::string(names(p1).trimmed()) +
                             "\" has been used for\\\\n  element numbers " + nbsst_num(p1) + " and " + nbsst_num(p2) +
                             " in this set.");
  }
}

// ---- Intertemporal specifications (states 31 to 35) -----------------------

set_parser::next_step set_parser::state3x() {
  switch (state_) {
    case 31: {
      if (tok_.type != 'n') return next_step::syntax_exit;
      if (tok_.ltoken > 6) syntax(tok_.sttok, " Intertemporal element stem names are restricted to 6 characters.");
      rt::ftext<6> stem;
      stem = tok_.text();
      // The second stem must match the first, since a single stem is stored for the whole set.
      if (first_bound_) {
        stem1_ = stem.view();
      } else {
        bool same = false;
        iccheq(stem1_.view(), stem.view(), same, errmes_);
        if (!same) semantic(tok_.sttok, " Intertemporal elements stems are different.");
      }
      state_ = 32;
      return next_step::read;
    }
    case 32:
      if (!nbs_is_op(tok_, "[")) return next_step::syntax_exit;
      // Each bound starts afresh; flags left from the first would make state 33 or 34 refuse valid
      // parts of the second.
      coef_ = integer_ = minus_ = false;
      sign_ = 1;
      state_ = 33;
      return next_step::read;
    case 33:
      // A coefficient is accepted only as the first item of a bound and without a minus sign, so
      // "T-1" is allowed but "-T" is not.
      if (tok_.type == 'n' && !coef_ && !minus_) {
        bool found = false;
        char which = ' ';
        std::int32_t pos = 0;
        rt::ftext<1> postsim;
        nbsmcv(tok_.text(), found, which, pos, t::mmncs, t::numcs, t::csnam, t::mmnvc, t::numvc, t::vcnam, postsim,
               errmes_);
        if (which == 'c') {
          if (nbsdec::state.currentpostsim == 'n' && postsim.view()[0] == 'y') {
            semantic(tok_.sttok, " This coefficient \"" + std::string(tok_.text()) +
                                     "\" is a Postsim one, so is  only allowed in Postsim statements.");
          } else {
            (first_bound_ ? r_.iscn : r_.iecn) = pos;
            (first_bound_ ? r_.isin : r_.iein) = 0;
            check_integer_coefficient(pos, tok_.sttok);
          }
        } else if (which == 'v') {
          semantic(tok_.sttok, " Variables are not expected here.");
        } else {
          semantic(tok_.sttok, " Unknown coefficient.");
        }
        // An unknown name leaves coef_ false, and the state still moves on so that the rest of the
        // bound can be checked.
        coef_ = found;
        minus_ = false;
        state_ = 34;
        return next_step::read;
      }
      // More than nine digits cannot be an element offset; refused like
      // any other token here.
      if (tok_.type == 'd' && !integer_ && tok_.ltoken <= 9) {
        std::int32_t n = 0;
        kxchti(tok_.text(), n, errmes_);
        (first_bound_ ? r_.isin : r_.iein) = sign_ * n;
        // Coefficient number 0 marks a bound that is a plain integer, such as p[3].
        if (!coef_) (first_bound_ ? r_.iscn : r_.iecn) = 0;
        integer_ = true;
        state_ = 34;
        return next_step::read;
      }
      // A leading minus as in "[-2]": the sign is kept and the state stays the same, so the digits
      // that follow give -2.
      if (nbs_is_op(tok_, "-") && !minus_) {
        minus_ = true;
        sign_ = -1;
        return next_step::read;
      }
      return next_step::syntax_exit;
    case 34:
      if (nbs_is_op(tok_, "]")) {
        state_ = 35;
        return next_step::read;
      }
      // One integer is allowed per bound. After "T+1" another sign is refused because integer_ is
      // set.
      if ((nbs_is_op(tok_, "+") || nbs_is_op(tok_, "-")) && !integer_) {
        sign_ = nbs_is_op(tok_, "+") ? 1 : -1;
        state_ = 33;
        return next_step::read;
      }
      return next_step::syntax_exit;
    default:  // 35
      if (nbs_is_op(tok_, "-") && first_bound_) {
        first_bound_ = false;
        state_ = 31;
        return next_step::read;
      }
      // Accepted after the first bound too; finish_intertemporal() then takes that bound as both
      // ends.
      if (nbs_is_op(tok_, ")")) {
        finish_intertemporal();
        state_ = 20;
        return next_step::read;
      }
      return next_step::syntax_exit;
  }
}

// Settles the size and element status from the two bounds. It does nothing after an error, since
// the bounds may then be incomplete.
void set_parser::finish_intertemporal() {
  if (!ok()) return;
  // "(p[T])" is a set of one element: the end is made equal to the start, and the count below
  // comes to 1.
  if (first_bound_) {
    r_.iecn = r_.iscn;
    r_.iein = r_.isin;
  }
  // This is the real count only when both bounds have the same coefficient, because it then
  // cancels: p[T+1] to p[T+5] has 5 - 1 + 1 = 5 elements whatever T is. The subtraction is done in
  // 64 bits so that extreme offsets can't overflow.
  const std::int64_t n = static_cast<std::int64_t>(r_.iein) - r_.isin + 1;
  if (r_.szst == 'f') {
    if (r_.iscn == r_.iecn) {
      if (n != t::stszub(s_))
        semantic(tok_.sttok, " Number of elements " + nbsst_num(n) + " does not agree with set size " +
                                 nbsst_num(t::stszub(s_)) + " specified.");
    } else {
      semantic(tok_.sttok, " Set size fixed but not a fixed number of elements.\\\\n  [ Use 'MAXIMUM SIZE', not 'SIZE'. ]");
    }
  } else if (r_.iscn >= 0 && r_.iscn == r_.iecn) {
    r_.szst = 'f';
    if (!maximum_) {
      t::stszub(s_) = static_cast<std::int32_t>(n);
    } else if (n != t::stszub(s_)) {
      semantic(tok_.sttok, " The fixed number " + nbsst_num(n) +
                               " of elements does not agree with the\\\\n  MAXIMUM SIZE " + nbsst_num(t::stszub(s_)) +
                               " specified. [ Use just 'SIZE', not 'MAXIMUM SIZE'. ]");
    }
  } else {
    // The bounds use different coefficients, so the size waits for their values. Any MAXIMUM SIZE
    // remains as the bound.
    r_.szst = 'i';
  }
  t::stelst(s_) = 'i';
  r_.istm = stem1_.view();
}

// ---- Set equations ---------------------------------------------------------

set_parser::next_step set_parser::state41() {
  // A quoted single element can only begin an expression, so no look ahead is needed.
  if (tok_.type == 'q') {
    r_.stcui = 'e';
    add_single(1);
    state_ = 52;
    return next_step::read;
  }
  if (tok_.type != 'n') return next_step::syntax_exit;
  const std::int32_t tset = rd_.set_number(tok_);
  first_set_ = tset;
  // The token after the first set is looked at but not consumed. An operator makes this an
  // expression, with the set as its first term; anything else goes to state 42, which accepts X,
  // RANKED or ";".
  const nbs_token ahead = rd_.peek();
  if (nbs_is_op(ahead, "-") || nbs_is_op(ahead, "\\") || nbs_is_op(ahead, "+") || is_word(ahead, "UNION") ||
      is_word(ahead, "INTERSECT")) {
    // A name that matched no set has no table entry to test. Parsing still continues with it as a
    // term.
    if (tset > 0) {
      if (t::stelst(tset) == 'u')
        semantic(tok_.sttok, " Sets in set expression statements must have element names.\\\\n   But this set '" +
                                 set_name(tset) + "' has unknown elements.");
      if (t::sttp(tset) == 'i')
        semantic(tok_.sttok,
                 " Intertemporal sets are not allowed in SET statements\\\\n  of the form \"set1 = set2 <etc> ;\".");
    }
    r_.stcui = 'e';
    add_term(tset, 1);
    state_ = 52;
    return next_step::read;
  }
  state_ = 42;
  return next_step::read;
}

set_parser::next_step set_parser::state42() {
  const std::int32_t tset = first_set_;
  if (is_word(tok_, "X") || is_word(tok_, "RANKED")) {
    const bool ranked = is_word(tok_, "RANKED");
    r_.stcui = ranked ? 'r' : 'p';
    if (tset > 0) {
      if (ranked && t::stelst(tset) == 'u')
        semantic(tok_.sttok,
                 " Sets in set union/intersect/prod/complement/ranked  \\\\n    statements must have element names.\\\\n   "
                 "But the earlier set \"" + set_name(tset) + "\" has unknown elements.");
      if (t::sttp(tset) == 'i')
        semantic(tok_.sttok,
                 " Intertemporal sets are not allowed in SET\\\\n   union/interesct/prod/complement/ranked statements.");
    }
    if (intertemporal() && explicit_qualifier_)
      semantic(tok_.sttok,
               " The set qualifier \"(INTERTEMPORAL)\" is not allowed in SET\\\\n   "
               "union/interesct/prod/complement/ranked statements.");
    state_ = ranked ? 44 : 43;
    return next_step::read;
  }
  // "S = T ;" is an equality. The ";" is already in hand, so the statement ends here and not in
  // state 20.
  if (nbs_is_op(tok_, ";")) {
    r_.stcui = '=';
    if (tset > 0) equality();
    end_of_statement();
    return next_step::end;
  }
  return next_step::syntax_exit;
}

// An intertemporal T needs a qualifier written out, and of the two only NON_INTERTEMPORAL passes.
// Without errors the new set takes over T's size and, if T's names are fixed, copies of them.
void set_parser::equality() {
  const std::int32_t tset = first_set_;
  if (t::sttp(tset) == 'i') {
    if (explicit_qualifier_) {
      if (intertemporal())
        semantic(tok_.sttok,
                 " Set statments of the form \"SET (INTERTEMPORAL) set1 = set2 ;\"\\\\n   where set2 is an "
                 "intertemporal set are not allowed.");
    } else {
      semantic(tok_.sttok,
               " Intertemporal sets are only allowed in SET statements\\\\n  of the form \"set1 = set2 ;\" when an "
               "explicit qualifier\\\\n   \"(INTERTEMPORAL)\" or \"(NON_INTETEMPORAL)\" is included.");
    }
  }
  if (t::stelst(tset) == 'u')
    semantic(tok_.sttok, " Sets in set equality statements must have element names.\\\\n   But this set '" +
                             set_name(tset) + "' has unknown elements.");
  if (ok()) {
    r_.szst = t::stszst(tset);
    t::stszub(s_) = t::stszub(tset);
    t::stelst(s_) = '=';
    if (t::stelst(tset) == 'f') {
      // The new set keeps its own copy of the names.
      t::stelst(s_) = 'f';
      // The commit works out this same start and, because the status is 'f', moves tpstel_ past
      // the copied records.
      t::stadd(s_) = tpstel_ + 1;
      rt::ftext<12> name;
      for (std::int32_t i = 1; i <= t::stszub(tset); ++i) {
        nbgtrc(nbunits::eltun, static_cast<std::int64_t>(t::stadd(tset)) + i - 1, name, errmes_);
        nbptrc(nbunits::eltun, static_cast<std::int64_t>(t::stadd(s_)) + i - 1, name.view(), errmes_);
      }
    }
    // In place of coefficients and offsets, these fields now hold the kind of the set and the
    // number of the set it equals.
    r_.iscn = r_.iecn = ngbas1::setequalityint;
    r_.isin = r_.iein = tset;
    // Two sets of the same type are declared subsets of each other, so that either may stand where
    // the other is required. With differing types no subset is implied.
    if (t::sttp(s_) == t::sttp(tset)) {
      implied_.push_back({tset, s_});
      implied_.push_back({s_, tset});
      r_.stp = 'e';
    }
  }
  r_.enfn = 0;
  r_.enhd = "";
}

set_parser::next_step set_parser::state43() {
  if (r_.stcui != 'p') internal(errmes_, "E-Expect set product in STATE 43");
  if (tok_.type != 'n') return next_step::syntax_exit;
  const std::int32_t tset = first_set_, uset = rd_.set_number(tok_);
  if (ok() && tset > 0 && uset > 0) {
    r_.szst = 'p';
    // Multiplied in 64 bits and then capped: two sets of 50000 elements give 2500000000, which is
    // stored as 2147483647.
    const std::int64_t size = static_cast<std::int64_t>(t::stszub(tset)) * t::stszub(uset);
    t::stszub(s_) = size < 0 ? 0 : static_cast<std::int32_t>(std::min<std::int64_t>(size, INT32_MAX));
    // When both operands have fixed names, the product's names are made now, from the record after
    // tpstel_ on. The commit claims those records.
    if (t::stelst(tset) == 'f' && t::stelst(uset) == 'f') {
      t::stelst(s_) = 'f';
      t::stadd(s_) = tpstel_ + 1;
      bool doneok = false;
      std::int32_t probsetno = 0;
      std::int64_t prben1 = 0, prben2 = 0;
      rt::ftext<12> prbel1, prbel2, orig1, orig2;
      rt::farray<rt::ftext<12>, 1> stel1(1);
      ngelpr(nbunits::eltun, 1, stel1, t::stnam(tset).view(), t::stnam(uset).view(), t::stnam(s_).view(),
             t::stadd(tset), t::stadd(uset), t::stadd(s_), t::stszub(tset), t::stszub(uset), doneok, probsetno, prben1,
             prben2, prbel1, prbel2, orig1, orig2, errmes_);
      // The operand number and the two element numbers returned by ngelpr are used to show which
      // names collide. An operand number other than 1 or 2 makes no sense and stops the run.
      if (!doneok) {
        if (probsetno != 1 && probsetno != 2) {
          rd_.say_t("ProbSetNo=" + nbsst_num(probsetno));
          internal(errmes_, "E-Unexpected ProbSetNo");
        }
        semantic(tok_.sttok, " Unable to assign names for elements of Set product.\\\\n [Problem occurs with elements \"" +
                                 std::string(prbel1.view()) + "\" (number " + nbsst_num(prben1) + ") and\\\\n   \"" +
                                 std::string(prbel2.view()) + "\" (number " + nbsst_num(prben2) + ") of the " +
                                 (probsetno == 1 ? "first " : "second") + " set.");
        rd_.say_t("  When trying to assign elements, these elements are both\\\\n   truncated to \"" +
                  std::string(prbel1.trimmed()) + "\".]");
        kxmanref::manreftt("kxd2.4.6.10", "[See Section 4.6.10 of KXD-2.]", errmes_);
      }
    } else {
      // The names can't be made yet: 'u' if either operand's names are unknown, otherwise 'p'.
      t::stelst(s_) = (t::stelst(tset) == 'u' || t::stelst(uset) == 'u') ? 'u' : 'p';
    }
  }
  // A product is not intertemporal, whatever the slot held before.
  t::sttp(s_) = 'n';
  r_.iscn = r_.iecn = ngbas1::setproductint;
  r_.isin = tset;
  r_.iein = uset;
  state_ = 20;
  return next_step::read;
}

set_parser::next_step set_parser::state46() {
  if (tok_.type != 'n') return next_step::syntax_exit;
  ranked_operand();
  state_ = 20;
  return next_step::read;
}

// The coefficient or variable a set is ranked by: real, one argument, over T.
void set_parser::ranked_operand() {
  const std::int32_t tset = first_set_;
  const std::string name(tok_.text());
  const std::int32_t pos = tok_.sttok;
  bool found = false;
  char which = ' ';
  std::int32_t no = 0;
  rt::ftext<1> postsim;
  nbsmcv(name, found, which, no, t::mmncs, t::numcs, t::csnam, t::mmnvc, t::numvc, t::vcnam, postsim, errmes_);
  const bool outside = nbsdec::state.currentpostsim == 'n';
  // Records what ranks the set, with the sign telling the kind: coefficient 7 is stored as 7,
  // variable 7 as -7, and 0 means nothing was found.
  std::int32_t by = 0;
  if (which == 'c') {
    by = no;
    if (outside && postsim.view()[0] == 'y') {
      semantic(pos, " This coefficient \"" + name + "\" is a Postsim one, so is  only allowed in Postsim statements.");
    } else if (t::cstp(no) != 'r') {
      semantic(pos, " This Coefficient \"" + name + "\" is not a REAL Coefficient so is not allowed here.");
    } else if (t::csnind(no) != 1) {
      semantic(pos, " Only Coefficients with one argument are allowed here, but\\\\n  this Coefficient has " +
                        nbsst_num(t::csnind(no)) + " arguments.");
    } else if (t::csstn(t::csstnp(no)) != tset) {
      // The set of the argument is found through csstnp, which gives its place in csstn. The test
      // comes after the one on the argument count, so there is exactly one argument to compare.
      semantic(pos, " The argument of this Coefficient does not range over the set \"" +
                        (tset > 0 ? set_name(tset) : std::string()) + "\".");
    }
  } else if (which == 'v') {
    by = -no;
    // Outside a post-simulation section variables are refused altogether, whereas a coefficient is
    // refused there only if it is itself a post-simulation one.
    if (outside) {
      semantic(pos, " This variable \"" + name + "\" is only allowed in Postsim statements.");
    } else if (t::vcnind(no) != 1) {
      semantic(pos, " Only variables with one argument are allowed here, but\\\\n  this variable has " +
                        nbsst_num(t::vcnind(no)) + " arguments.");
    } else if (t::vcstn(t::vcstnp(no)) != tset) {
      semantic(pos, " The argument of this variable does not range over the set \"" +
                        (tset > 0 ? set_name(tset) : std::string()) + "\".");
    }
  } else {
    semantic(pos, " Unknown coefficient or variable.");
  }
  r_.iscn = r_.iecn = ngbas1::setrankedint;
  r_.isin = tset;
  r_.iein = by;
  r_.istm = up_ ? "u" : "d";
  if (ok() && tset > 0) {
    r_.szst = t::stszst(tset);
    t::stszub(s_) = t::stszub(tset);
    // The ranked set has the same elements as T in another order, hence T's size and a subset
    // declaration in each direction.
    t::stelst(s_) = 'R';
    // Made at the commit, once the statement has ended without error.
    implied_.push_back({tset, s_});
    implied_.push_back({s_, tset});
    r_.stp = 'e';
  }
}

// The limit is tested before the term is added. The argument where appears in the stop message and
// tells which caller hit the limit.
void set_parser::add_term(std::int32_t term, int where) {
  if (static_cast<std::int32_t>(terms_.size()) >= kMaxTerms) {
    rd_.say_t("NTermsExpression=" + nbsst_num(static_cast<std::int64_t>(terms_.size()) + 1) +
              ", MaxTermsExpression=" + nbsst_num(kMaxTerms));
    internal(errmes_, "E-MaxTermsExpression is too small [" + nbsst_num(where) + "]");
  }
  terms_.push_back(term);
}

void set_parser::add_single(int where) {
  if (static_cast<std::int32_t>(singles_.size()) >= kMaxTerms) {
    rd_.say_t("NSingletonExpression=" + nbsst_num(static_cast<std::int64_t>(singles_.size()) + 1) +
              ", MaxSingletonExpression=" + nbsst_num(kMaxTerms));
    internal(errmes_, "E-MaxSingletonExpression is too small [" + nbsst_num(where) + "]");
  }
  rt::ftext<16> text;
  text = tok_.text();
  singles_.push_back(text);
  // The size is taken after the push, so singles are numbered from 1 and the first gets
  // -(addforsingleton + 1).
  add_term(-(ngbas1::addforsingleton + static_cast<std::int32_t>(singles_.size())), where);
}

// An operand or "(" is due. After "(" the state stays the same, because another bracket or an
// operand must follow.
set_parser::next_step set_parser::state51() {
  r_.stcui = 'e';
  if (nbs_is_op(tok_, "(")) {
    add_term(ngbas1::lbint, 2);
    ++depth_;
    return next_step::read;
  }
  if (tok_.type == 'q') {
    add_single(3);
  } else if (tok_.type == 'n') {
    const std::int32_t vset = rd_.set_number(tok_);
    const nbs_token ahead = rd_.peek();
    if (vset > 0) {
      if (t::sttp(vset) == 'i')
        semantic(tok_.sttok,
                 " Intertemporal sets are not allowed in SET statements\\\\n  of the form \"set1 = set2 <etc> ;\".");
      // A set with unknown elements is normally refused, but "T - U ;" is accepted if T's elements
      // are not unknown and neither set is intertemporal. It must be the whole expression: T and
      // the "-" are the two terms so far, and ";" comes next.
      const bool known_minus_unknown = nbs_is_op(ahead, ";") && terms_.size() == 2 && terms_[0] > 0 &&
                                       terms_[1] == ngbas1::complementint && t::sttp(terms_[0]) != 'i' &&
                                       t::sttp(vset) != 'i' && t::stelst(terms_[0]) != 'u' &&
                                       t::stelst(vset) == 'u';
      if (known_minus_unknown) {
        // finish() needs both operands in these fields. store_expression() leaves isin and iein
        // alone, so they last until then.
        r_.isin = terms_[0];
        r_.iein = vset;
        complement_ = true;
      } else if (t::stelst(vset) == 'u') {
        semantic(tok_.sttok, " Sets in set expression statements must have element names.\\\\n   But this set '" +
                                 set_name(vset) + "' has unknown elements.");
      }
    }
    add_term(vset, 4);
    // State 52 has no case for ";", so the end is spotted by looking ahead and passed to state 20.
    state_ = nbs_is_op(ahead, ";") ? 20 : 52;
    return next_step::read;
  } else {
    return next_step::syntax_exit;
  }
  state_ = nbs_is_op(rd_.peek(), ";") ? 20 : 52;
  return next_step::read;
}

set_parser::next_step set_parser::state52() {
  if (nbs_is_op(tok_, ")")) {
    add_term(ngbas1::rbint, 5);
    // An unmatched ")" is reported and the depth stays at 0, so that a later "(" is still counted
    // correctly.
    if (depth_ == 0) {
      syntax(tok_.sttok, " Is no earlier matching \"(\"");
    } else {
      --depth_;
    }
    if (nbs_is_op(rd_.peek(), ";")) state_ = 20;
    return next_step::read;
  }
  std::int32_t op = 0;
  // "+" and UNION keep separate codes, as do "-" and "\". The last two differ later: "-" requires
  // its right operand to be a subset of the left, and "\" does not.
  if (nbs_is_op(tok_, "+")) op = ngbas1::plusint;
  else if (nbs_is_op(tok_, "-")) op = ngbas1::complementint;
  else if (nbs_is_op(tok_, "\\")) op = ngbas1::relativecomplementint;
  else if (is_word(tok_, "UNION")) op = ngbas1::unionint;
  else if (is_word(tok_, "INTERSECT")) op = ngbas1::intersectint;
  else return next_step::syntax_exit;
  add_term(op, 5);
  state_ = 51;
  return next_step::read;
}

// ---- Messages of the syntax-error exit -------------------------------------

std::string set_parser::state_message() const {
  switch (state_) {
    case 1: return qualifier_ ? "Expecting set name." : "Expecting set name or '('.";
    case 2:
      if (maximum_) return "Expecting 'SIZE'.";
      return label_ ? "Expecting 'MAXIMUM', 'SIZE' or '('." : "Looking for information, 'MAXIMUM', 'SIZE' or '('.";
    case 3: return maximum_ ? "Expecting set maximum size." : "Expecting set size.";
    case 4:
      return count_ == 0 ? "Expecting a set element name [or \")\" if defining empty set]."
                         : "Expecting a set element name.";
    case 5: return "Expecting ',' or '-' or ')' as part of list of fixed set elements.";
    case 7:
      if (!intertemporal())
        return maximum_ ? "Expecting 'SIZE <coef>' or 'READ ELEMENTS FROM ...'."
                        : "Expecting ';' or 'READ ELEMENTS FROM ...'.";
      return maximum_ ? "Expecting '(', 'SIZE <coef>' or 'READ ELEMENTS FROM ...'."
                      : "Expecting '(', ';' or 'READ ELEMENTS FROM ...'.";
    case 8: return "Expecting integer coefficient name.";
    case 20: return "Expecting \";\" to end a SET statement.";
    case 22: return "Expecting a SET qualifier 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'.";
    case 23: return "Expecting \")\" to end SET qualifier.";
    case 31: return "Expecting intertemporal element stem.";
    case 32: return "Expecting '[' as part of intertemporal element specification.";
    case 33:
      return coef_ || minus_ ? "Expecting integer as part of intertemporal element."
                             : "Expecting coefficient or integer as part of intertemporal element.";
    case 34:
      return integer_ ? "Expecting ']' as part of intertemporal element specification."
                      : "Expecting '+', '-' or ']' as part of intertemporal element.";
    case 35:
      return first_bound_ ? "Expecting '-' or ')' as part of intertemporal element specification."
                          : "Expecting ')' as part of intertemporal element specification.";
    case 41: return "Expecting first set name as part of set complement statement.";
    case 42: return "Expecting \"x\", \"ranked\" or \";\"  in set product/ranked/equality.";
    case 43: return "Expecting second set name as part of set product statement.";
    case 44: return "Expecting \"UP\" or \"DOWN\" as part of Set Ranked statement.";
    case 46: return "Expecting Coefficient or Variable name as part of Set Ranked statement.";
    case 51: return "Expecting set name or element or ( as part of set expression.";
    case 52: return "Expecting set operator or ) as part of set expression.";
    case 12: case 13: case 45: return "";
    default: internal(errmes_, "E-Unexpected message state");
  }
}

// ---- End of the statement and commit ---------------------------------------

void set_parser::end_of_statement() {
  const std::int32_t pos = tok_.sttok;
  if (!ok()) return;
  if (intertemporal()) {
    const char e = t::stelst(s_);
    const bool accepted = r_.szst == 'f'   ? (e == 'f' || e == 'i' || e == '=')
                          : r_.szst == 'i' ? (e == 'i' || e == '=')
                                           : e == '=';
    if (!accepted) {
      semantic(pos,
               " Intertemporal sets must have fixed elements or intertemporal elements.\\\\n  Fixed elements should be "
               "specified as in case (1) of the reference\\\\n  given here. Intertemporal elements should be specified "
               "as in case (5)\\\\n  of the reference given here.");
      kxmanref::manreftt("kxd2.3.1", "[See Section 3.1 of KXD-2.]", errmes_);
      return;
    }
  }
  // Looks at the size coefficient and the coefficients of the two bounds; fields that are zero or
  // negative name no coefficient and are passed over.
  for (const std::int32_t cs : {r_.szcn, r_.iscn, r_.iecn}) {
    if (cs > 0 && !t::csow(cs))
      semantic(pos, " Coefficient '" + std::string(t::csnam(cs).trimmed()) +
                        "' cannot be used in the definition of\\\\n  an \"extra\" set since it is not in memory.");
  }
  if (!ok()) return;
  // The expression must be stored while numst still excludes the new set, since its place is found
  // by adding up the counts of sets 1 to numst. It can also report errors, hence the test before
  // the commit.
  if (r_.stcui == 'e') {
    store_expression();
    if (!ok()) return;
  }
  // Commit.
  t::numst = s_;
  // Reversed bounds give a negative count: p[5] to p[2] comes to 2 - 5 + 1 = -2, which becomes an
  // empty set.
  if (t::stszub(s_) < 0) t::stszub(s_) = 0;
  // Fixed names are already in these records, and moving tpstel_ keeps the next set from
  // overwriting them. For intertemporal elements the space is reserved unless dopre is set.
  if (t::stelst(s_) == 'f' || (t::stelst(s_) == 'i' && !fvinc1::dopre)) {
    t::stadd(s_) = tpstel_ + 1;
    tpstel_ += t::stszub(s_);
  }
  commit_implied();
  r_.nbn = t::numst;
}

// Stores the expression's terms and single elements after those of the
// sets before it, evaluates it now when every operand has fixed elements,
// and works out the subsets it implies.
void set_parser::store_expression() {
  namespace nb = ngbas1;
  const auto nterms = static_cast<std::int32_t>(terms_.size());
  const auto nsingles = static_cast<std::int32_t>(singles_.size());
  // Terms of all sets lie end to end in one array. If the earlier sets have 3 and 5 terms, skip is
  // 8 and this set's terms go to places 9 onward. skip2 does the same for the single elements.
  std::int32_t skip = 0, skip2 = 0;
  for (std::int32_t k = 1; k <= t::numst; ++k) {
    skip += nb::ntermssetexp(k);
    skip2 += nb::numsetsingleton(k);
  }
  // In fast mode twice the needed room is requested, so that a run of many expressions enlarges
  // the arrays less often.
  const std::int32_t growth = fast_ ? 2 : 1;
  if (skip + nterms > nb::dimsetexparray) nb::ngrasetexparray((skip + nterms) * growth, errmes_);
  for (std::int32_t k = 1; k <= nterms; ++k) nb::setexparray(skip + k) = terms_[static_cast<std::size_t>(k - 1)];
  // Set before the commit. If the statement fails after this, the count is not added up for other
  // sets, and nbsst() zeroes it when the slot is used again.
  nb::ntermssetexp(s_) = nterms;
  if (nsingles > 0 && skip2 + nsingles > nb::dimsetsingletonarray)
    nb::ngrasetsingletonarray((skip2 + nsingles) * growth, errmes_);
  for (std::int32_t k = 1; k <= nsingles; ++k)
    nb::setsingletonarray(skip2 + k) = singles_[static_cast<std::size_t>(k - 1)].view();
  nb::numsetsingleton(s_) = nsingles;

  r_.szst = 'e';
  t::stelst(s_) = 'E';
  r_.iscn = r_.iecn = nb::setexpressionint;
  bool all_fixed = true;
  for (const std::int32_t term : terms_) {
    // Brackets, operators and single elements don't stand in the way; one operand set without
    // fixed names is enough to put the evaluation off.
    if (term == 0 || (term > 0 && t::stelst(term) != 'f')) all_fixed = false;
  }
  // The result is worked out at once, so the set becomes an ordinary fixed one with its names from
  // the record after tpstel_ on. The size returned is what the commit adds to tpstel_.
  if (all_fixed) {
    r_.szst = 'f';
    t::stelst(s_) = 'f';
    t::stadd(s_) = tpstel_ + 1;
    const ngstexp_context context{rd_.st.extras, nbsdec::state.rdlno, tok_.sttok, rd_.st.mmcm,  rd_.st.cmst,
                                  rd_.st.cmen,   rd_.st.cmdnum,          rd_.st.mmcmch, rd_.st.cmch};
    bool doneok = false;
    rt::ftext<20> errortype;
    std::int32_t size = 0, start = 0;
    ngstexp("nb", s_, nbunits::eltun, true, false, nbunits::infun, context, doneok, errortype, size, start, errmes_);
    if (doneok) t::stszub(s_) = size;
  }
  expression_subsets();
  r_.stp = 'e';
}

// The subset declarations that follow from the form of the expression.
void set_parser::expression_subsets() {
  namespace nb = ngbas1;
  const auto is_set = [](std::int32_t term) { return term > 0; };
  const auto is_complement = [](std::int32_t term) {
    return term == nb::complementint || term == nb::relativecomplementint;
  };
  std::vector<std::int32_t> ops, sets;
  for (const std::int32_t term : terms_) {
    // The operator codes form one unbroken range from relativecomplementint up to unionint, which
    // excludes brackets and single elements. A new operator code has to lie within it.
    if (term <= nb::unionint && term >= nb::relativecomplementint) ops.push_back(term);
    if (is_set(term)) sets.push_back(term);
  }
  // True when there are no operators, so "(A)" is treated as a union and A becomes a subset of the
  // new set. The intersection test below needs at least one operator.
  const bool unions = std::all_of(ops.begin(), ops.end(),
                                  [](std::int32_t op) { return op == nb::unionint || op == nb::plusint; });
  const bool intersections =
      !ops.empty() && std::all_of(ops.begin(), ops.end(), [](std::int32_t op) { return op == nb::intersectint; });
  // Each operand of a union lies within the result; for an intersection, the result lies within
  // each operand.
  if (unions) {
    for (const std::int32_t set : sets) implied_.push_back({set, s_});
    return;
  }
  if (intersections) {
    for (const std::int32_t set : sets) implied_.push_back({s_, set});
    return;
  }
  // With mixed operators the last operator and operand may still tell something: "(A + B)
  // INTERSECT C" lies within C, and "(A INTERSECT B) + C" contains C.
  const std::size_t n = terms_.size();
  if (n >= 2 && is_set(terms_[n - 1])) {
    const std::int32_t before = terms_[n - 2];
    if (before == nb::intersectint) implied_.push_back({s_, terms_[n - 1]});
    if (before == nb::unionint || before == nb::plusint) implied_.push_back({terms_[n - 1], s_});
  }
  if (n == 3 && is_set(terms_[0]) && is_complement(terms_[1])) {
    const std::int32_t tset = terms_[0], uset = terms_[2];
    // "-" needs U to be a known subset of T, which nbsmis looks for in the subset tables. A single
    // element on the right is not looked up, and "\" skips the test.
    if (terms_[1] == nb::complementint && is_set(uset)) {
      bool answer = false;
      std::int32_t level = 0;
      rt::farray<std::int32_t, 1> stack(200);
      nbsmis(uset, tset, nbsdec::state.currentpostsim == 'n', t::mmnss, t::numss, t::ssltsn, t::ssbgsn, answer, level,
             200, "MSSDEC declared locally in NBSST", 0, stack, errmes_);
      if (!answer)
        semantic(tok_.sttok, " Set '" + set_name(uset) + "' is not a subset of set '" + set_name(tset) + "'.");
    }
    implied_.push_back({s_, tset});
  }
  if (n > 3) {
    bool all_complements = true, outside_complements = true;
    std::int32_t level = 0;
    for (const std::int32_t term : terms_) {
      if (term == nb::lbint) ++level;
      if (term == nb::rbint) --level;
      const bool op = term <= nb::unionint && term >= nb::relativecomplementint;
      if (op && !is_complement(term)) {
        all_complements = false;
        if (level == 0) outside_complements = false;
      }
    }
    // An expression of single elements alone has no first set: nothing
    // follows from it.
    if ((all_complements || (is_set(terms_[0]) && outside_complements)) && !sets.empty())
      implied_.push_back({s_, sets.front()});
  }
}

// Adds the subset declarations the statement implies, each with its
// statement; full tables grow.
void set_parser::commit_implied() {
  const auto n = static_cast<std::int32_t>(implied_.size());
  // Room for all pairs is made before the first is entered, so the loop needs no checks of its
  // own.
  if (n > 0) {
    nbs_room_for_statements(t::numig + n, errmes_);
    nbs_room_for_subsets(t::numss + n, errmes_);
  }
  for (const auto& [little, big] : implied_) {
    ++t::numig;
    table::nbnewig(t::numig);
    t::igtp(t::numig) = "ss";
    ++t::numss;
    t::ssltsn(t::numss) = little;
    t::ssbgsn(t::numss) = big;
    t::sstp(t::numss) = 'e';
    t::ssenfn(t::numss) = 0;
    t::ssenhd(t::numss) = "";
    t::sspostsim(t::numss) = nbsdec::state.dfpostsim;
  }
  // Gives the caller the number of the last subset, even when the expression implied none.
  if (r_.stp == 'e') r_.nbn2 = t::numss;
}

// Must run after the commit. Done earlier, its codes would be overwritten by store_expression(),
// and the subset check and the implied subset of "T - U" would not yet have been made.
void set_parser::finish() {
  if (complement_ && ok()) {
    r_.stp = 'C';
    r_.iscn = r_.iecn = ngbas1::setcomplementint;
    t::stelst(t::numst) = 'u';
  }
}

}  // namespace

// Prepares the slot, runs the parser and checks the counters afterwards. The results are reset
// first, so the caller sees nothing from an earlier statement.
void nbsst(set_statement_results& r, std::int32_t& tpstel, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
           rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
           rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, bool increasesetexpstackfast,
           rt::text_ref errmes) {
  kx_callinfo::scope ci(kRoutine);
  const std::int32_t numst0 = t::numst, numss0 = t::numss, numig0 = t::numig;
  r = set_statement_results{};
  // The new set's slot starts as a new table entry, not intertemporal and
  // without a label; a full set table grows with its expression counts.
  const std::int32_t s = t::numst + 1;
  // The tables must have room before nbnewst fills the slot, and the defaults set here are what
  // the parser relies on when no label or qualifier is written.
  nbs_room_for_sets(s, errmes);
  table::nbnewst(s);
  t::stlb(s) = "";
  t::sttp(s) = 'n';
  // Both count arrays must reach slot numst + 1, because the zeros below and store_expression()
  // write there.
  if (t::numst >= ngbas1::dimntermssetexp) {
    kx_output::kx_to_out_1('t', 0,
                           "NUMST=" + nbsst_num(t::numst) + ", DimNTermsSetExp=" + nbsst_num(ngbas1::dimntermssetexp));
    kx_output::kx_to_out_1('t', 0,
                           "NUMIG=" + nbsst_num(t::numig) + ", IGTP(NUMIG-1)=\"" +
                               (t::numig >= 2 ? std::string(t::igtp(t::numig - 1).view()) : std::string("  ")) + "\"");
    internal(errmes, "E-DimNTermsSetExp is too small");
  }
  if (t::numst >= ngbas1::dimnumsetsingleton) internal(errmes, "E-DimNumSetSingleton is too small");
  ngbas1::ntermssetexp(s) = 0;
  ngbas1::numsetsingleton(s) = 0;

  const set_reader rd{{mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras}, errmes};
  set_parser parser(r, tpstel, rd, increasesetexpstackfast);
  parser.run();

  // Still follows a failed run; finish() tests for errors itself and then changes nothing.
  parser.finish();
  if (!nbsdec::state.kxok && (t::numst != numst0 || t::numss != numss0 || t::numig != numig0))
    internal(errmes, "E-Must not increase NUMST/SS/IG if KXOK is false");
}
