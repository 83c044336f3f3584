// The SUBSET statement parser and the subset declarations implied by a new
// declaration.
#include "solver/cmf/nbsss.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/words.h"
#include "solver/cmf/extra_room.h"
#include "solver/base/nbunits.h"
#include "solver/cmf/set_statement_reader.h"
#include "solver/cmf/statement_lookups.h"
#include "solver/manref/kxmanref.h"
#include "solver/model/kxdup1.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbsmis.h"
#include "solver/model/parser_state.h"
#include "solver/model/sets/kxcda.h"
#include "solver/model/ss_info.h"
#include "solver/model/table.h"
#include "solver/model/token_records.h"

namespace {

namespace t = nbngcom1;

// What the next token must be.
enum class step { small, qualifier, rparen, is, subset, of, big, read, element, numbers, location, semicolon };

// A state machine over the statement's tokens: step_ names what may come next, and run moves it
// on. Results go straight into the caller's variables and into entry d_ of the declaration tables,
// which lies one past the counted entries. A syntax error ends the parse, while a semantic error
// is reported and parsing goes on. The object keeps references to the arguments of nbsss, so it
// must not outlive that call.
class subset_parser {
 public:
  subset_parser(bool& eof, char& stp, std::int32_t& enfn, rt::text_ref enhd, const set_reader& rd)
      : eof_(eof), stp_(stp), enfn_(enfn), enhd_(enhd), rd_(rd), errmes_(rd.errmes), d_(t::numss + 1) {}

  // Parses the statement; true when it reached its ";".
  bool run();

 private:
  bool& eof_;
  char& stp_;
  std::int32_t& enfn_;
  rt::text_ref enhd_;
  const set_reader& rd_;
  rt::text_ref errmes_;
  const std::int32_t d_;  // the entry of the new declaration
  step step_ = step::small;
  // Makes a second "(" before the small set an error, so at most one qualifier is taken.
  bool qualifier_seen_ = false;
  // Passed to nbsloc for each token of the file and header part. It is a member because its value
  // has to last from one token to the next.
  std::int32_t subst_ = 1;
  nbs_token tok_;
  // Set numbers, 0 until a name has been found; check_pair does nothing while either is 0.
  std::int32_t small_ = 0, big_ = 0;

  void semantic(std::int32_t pos, std::string_view message) const { rd_.semantic(pos, message); }
  std::string step_message() const;
  // A token the step does not take: reported with the step's message.
  bool refuse() const {
    rd_.syntax(tok_.sttok, step_message());
    return false;
  }
  bool keyword(std::string_view word, step then);
  void look_up(bool is_small);
  void check_pair();
  void check_elements();
  void check_ranges();
};

// Only steps refused by the parser itself have a text here. The keyword steps are worded by
// keyword, and the location step has no text of its own, so both give an empty string.
std::string subset_parser::step_message() const {
  switch (step_) {
    case step::small: return " Expecting name of the small set.";
    case step::qualifier: return " Expecting a SUBSET qualifier (BY_ELEMENTS or BY_NUMBERS).";
    case step::rparen: return " Expecting ')'.";
    case step::big: return " Expecting name of the big set.";
    case step::semicolon: return " Expecting ';'.";
    default: return "";
  }
}

// A keyword step: the word is checked by nbsxw, which reports a wrong one.
// An error token or the end of the text gets the word's message too.
bool subset_parser::keyword(std::string_view word, step then) {
  if (tok_.type == 'e') {
    rd_.say(" Expecting '" + std::string(word) + "'.");
    return false;
  }
  if (!rd_.expect_word(tok_, word)) return false;
  step_ = then;
  return true;
}

// Each pass handles one token in the current step. A true result says only that the syntax was
// complete: semantic errors do not change it, so the caller must also look at kxok.
bool subset_parser::run() {
  bool reread = true;
  for (;;) {
    // Skipped when nbsloc did not use the last token, which is then offered again to whichever
    // step is current.
    if (reread) rd_.next(tok_);
    reread = true;
    if (tok_.type == 'f') eof_ = true;
    const bool keyword_step = step_ == step::is || step_ == step::subset || step_ == step::of ||
                              step_ == step::read || step_ == step::element || step_ == step::numbers;
    // Keyword steps and the location step are left out because they deal with an error token or
    // the end of the text themselves. For the other steps the end of the text is reported as a
    // syntax error here, and the step's message follows in both cases.
    if ((tok_.type == 'f' || tok_.type == 'e') && !keyword_step && step_ != step::location) {
      if (tok_.type == 'f') rd_.syntax(tok_.sttok);
      const std::string m = step_message();
      if (!m.empty()) rd_.say(m);
      return false;
    }
    switch (step_) {
      case step::small:
        if (nbs_is_op(tok_, "(") && !qualifier_seen_) {
          step_ = step::qualifier;
        } else if (tok_.type == 'n') {
          look_up(true);
          step_ = step::is;
        } else {
          return refuse();
        }
        break;
      case step::qualifier:
        if (is_word(tok_, "BY_ELEMENTS") || is_word(tok_, "BY_NUMBERS")) {
          // Must be known before the set names are read, since look_up and check_pair apply
          // different rules to 'e' and 'n'. Without a qualifier the 'e' set by nbsss stands.
          stp_ = is_word(tok_, "BY_ELEMENTS") ? 'e' : 'n';
          qualifier_seen_ = true;
          step_ = step::rparen;
        } else {
          return refuse();
        }
        break;
      case step::rparen:
        if (!nbs_is_op(tok_, ")")) {
          return refuse();
        }
        // Back to the first step for the name itself; qualifier_seen_ now closes the qualifier
        // branch.
        step_ = step::small;
        break;
      case step::is:
        if (!keyword("IS", step::subset)) return false;
        break;
      case step::subset:
        if (!keyword("SUBSET", step::of)) return false;
        break;
      case step::of:
        if (!keyword("OF", step::big)) return false;
        break;
      case step::big:
        if (tok_.type != 'n') {
          return refuse();
        }
        look_up(false);
        // An error already found in the statement, such as an unknown small set, suppresses the
        // comparison, so one mistake does not bring a string of further messages.
        if (nbsdec::state.kxok) check_pair();
        // By elements the statement ends after the big set, so a READ there is answered with
        // "Expecting ';'.". By numbers the READ part is compulsory.
        step_ = stp_ == 'e' ? step::semicolon : step::read;
        break;
      case step::read:
        if (!keyword("READ", step::element)) return false;
        break;
      case step::element:
        if (!keyword("ELEMENT", step::numbers)) return false;
        break;
      case step::numbers:
        if (!keyword("NUMBERS", step::location)) return false;
        // Starts the location part from its beginning; from here on nbsloc receives this variable
        // again with each token.
        subst_ = 1;
        break;
      case step::location: {
        if (tok_.type == 'e') return false;  // reported by the scanner
        char loctp = 'r';
        bool done = false, syer = false, used = true;
        rt::ftext<70> lname;
        nbsloc(loctp, subst_, tok_.text(), tok_.type, tok_.sttok, true, enfn_, enhd_, lname, done, syer, used,
               t::mmnfl, t::numfl, t::fllnam, t::fltyp, t::flfm, rd_.st.mmcm, rd_.st.cmst, rd_.st.cmen, rd_.st.cmdnum, rd_.st.mmcmch,
               rd_.st.cmch, rd_.st.extras, errmes_);
        // Ends the parse without a further message from this parser.
        if (syer) return false;
        // Independent of whether the token was used: with done true and used false, the same token
        // is next tested as the ";".
        if (done) step_ = step::semicolon;
        reread = used;
        break;
      }
      case step::semicolon:
        if (!nbs_is_op(tok_, ";")) {
          return refuse();
        }
        return true;
    }
  }
}

// Turns the name token into a set number and stores it both in the member and in the uncounted
// entry d_. With number 0 nothing is stored, so the 0 written by nbsss remains. The two checks
// below apply to the small and the big set alike and do not stop the parse.
void subset_parser::look_up(bool is_small) {
  const std::int32_t setno = rd_.set_number(tok_);
  if (setno == 0) return;
  (is_small ? small_ : big_) = setno;
  (is_small ? t::ssltsn(d_) : t::ssbgsn(d_)) = setno;
  if (stp_ == 'e' && t::stelst(setno) == 'u')
    semantic(tok_.sttok, " Cannot be a subset (BY_ELEMENTS) as no elements of it have been specified.");
  if (stp_ == 'n' && t::sttp(setno) == 'i')
    semantic(tok_.sttok, " Intertemporal sets are not allowed in SUBSET (BY_NUMBERS).");
}

// The two sets must agree in kind, and the small set's elements must lie in
// the big set.
void subset_parser::check_pair() {
  // Called when the big set's name is the current token, so every message about the pair points at
  // that name and not at the small set.
  const std::int32_t a = small_, b = big_;
  if (a == 0 || b == 0) return;
  const std::int32_t pos = tok_.sttok;
  const std::string na = set_name(a), nb = set_name(b);
  // No return follows, so the element checks still run. A small set of type 'n' with three
  // elements, none of them in an intertemporal big set, gives this message and then three more.
  if ((t::sttp(a) == 'n' && t::sttp(b) == 'i') || (t::sttp(a) == 'i' && t::sttp(b) == 'n'))
    semantic(pos, " Sets '" + na + "' and '" + nb + "' are of different types; one is\\\\n  intertemporal, the other is not.");
  // By numbers therefore needs at least one set whose elements are not specified.
  if (stp_ == 'n' && t::stelst(a) != 'u' && t::stelst(b) != 'u')
    semantic(pos, " Cannot be 'BY_NUMBERS' as both sets have elements specified.");
  const char ea = t::stelst(a), eb = t::stelst(b);
  // The choice goes by how the elements are given, not by the set type: names are compared one by
  // one, ranges by their ends. A pair with 'u' on one side and no 'i' on the other, for example
  // 'u' with 'f', passes without a comparison.
  if (ea == 'f' && eb == 'f') {
    check_elements();
  } else if (ea == 'i' && eb == 'i') {
    check_ranges();
  } else if (ea == 'i' || eb == 'i') {
    semantic(pos, ea == 'i' ? " Set " + na + " has intertemporal elements and set " + nb +
                                  " does not have intertemporal elements. This is not allowed in a subset statement."
                            : " Set " + na + " does not have intertemporal elements and set " + nb +
                                  " has intertemporal elements. This is not allowed in a subset statement.");
    rd_.say_t(
        " When using intertemporal sets in a subset statement both sets must be declared as intertemporal sets and "
        "both sets must have fixed elements, or, both sets must have intertemporal elements.");
    kxmanref::manreftt("kxd2.7.2.1", "[See section 7.2.1 of KXD-2.]", errmes_);
  }
}

// Every element of the small set must be in the big set; an intertemporal
// small set must also lie there without gaps.
void subset_parser::check_elements() {
  const std::int32_t a = small_, b = big_;
  const std::int32_t nb = t::stszub(b);
  // Sized to at least 1, so that an empty big set still gives a valid array.
  rt::farray<rt::ftext<12>, 1> names(std::max(nb, 1));
  for (std::int32_t j = 1; j <= nb; ++j)
    nbgtrc(nbunits::eltun, static_cast<std::int64_t>(t::stadd(b)) + j - 1, names(j), errmes_);
  std::int32_t isdup = 0, p1 = 0, p2 = 0;
  kxcda("allfirst", nb, names, 12, true, isdup, p1, p2, errmes_);
  // The gap test below works with positions in the big set, so each name must have just one. A
  // duplicate is treated as a program error and not as a mistake in the statement.
  if (isdup != 0) model_stops::stop("NBSSS", errmes_, "E-Big set has duplicate elements", termination::prog_err_id);
  std::int32_t previous = 0;
  rt::ftext<12> element;
  // Goes through the whole small set even after an error, so each missing element gets its own
  // message.
  for (std::int32_t j = 1; j <= t::stszub(a); ++j) {
    nbgtrc(nbunits::eltun, static_cast<std::int64_t>(t::stadd(a)) + j - 1, element, errmes_);
    std::int32_t pos = 0, stat = 0, skips = 0;
    kxdup1::kxhashpr(element.view(), names, nb, 12, 12, true, kxdup1::hashtable, kxdup1::lenhashtable, pos, stat,
                     skips, errmes_);
    if (stat == 0) {
      semantic(tok_.sttok, " Element \"" + std::string(element.trimmed()) + "\" of the first set \"" + set_name(a) +
                               "\" is not in this set \"" + set_name(b) + "\".");
    } else if (stat == 1) {
      const std::int32_t at = pos;
      // Neighbouring elements must have consecutive positions in the big set. Positions 2, 3 pass,
      // while 1, 3 are reported because 3 is not 1 + 1; a reversed pair 3, 2 is reported too. The
      // first element may lie anywhere, hence j > 1.
      if (t::sttp(a) == 'i' && j > 1 && at != previous + 1)
        semantic(tok_.sttok, " This intertemporal set \"" + set_name(a) + "\" has a gap in its elements.");
      // Not updated for an element that was not found, so the next one is compared with the last
      // position that was.
      previous = at;
    } else {
      model_stops::stop("NBSSS", errmes_, "E-Unexpected STAT value", termination::prog_err_id);
    }
  }
  // Called only after the last lookup, because kxhashpr works on the shared kxdup1::hashtable.
  kxdup1::dallhst(errmes_);
}

void subset_parser::check_ranges() {
  // Works from the stored stems and end points alone, without reading elements. The three tests
  // are independent, so one pair of sets can get up to three messages.
  const std::int32_t a = small_, b = big_;
  bool same = false;
  iccheq(t::stistm(a).view(), t::stistm(b).view(), same, errmes_);
  if (!same) semantic(tok_.sttok, " The sets have different intertemporal elements stems.");
  // The starts are compared only when both sets have the same stiscn and it is not negative;
  // otherwise nothing is reported. With equal stiscn, a start of -1 against 1 is an error, and 1
  // against 1 is accepted.
  if (t::stiscn(a) == t::stiscn(b) && t::stiscn(a) >= 0 && t::stisin(a) < t::stisin(b)) {
    rd_.semantic(tok_.sttok);
    rd_.say_t(" The first element of '" + set_name(a) + "' is not in '" + set_name(b) + "'.");
  }
  // The same rule for the upper end: 5 against 4 is an error, and equal ends are accepted.
  if (t::stiecn(a) == t::stiecn(b) && t::stiecn(a) >= 0 && t::stiein(a) > t::stiein(b)) {
    rd_.semantic(tok_.sttok);
    rd_.say_t(" The last element of '" + set_name(a) + "' is not in '" + set_name(b) + "'.");
  }
}

}  // namespace

// Prepares entry numss + 1, lets the parser fill it and raises numss only at the very end. A
// refused statement therefore leaves nbn at 0 and the count unchanged, and the next statement
// reuses the entry.
void nbsss(bool& eof, std::int32_t& nbn, char& stp, std::int32_t& enfn, rt::text_ref enhd, std::int32_t,
           rt::text_array_view, std::int32_t mmcm, rt::farray_view<std::int32_t, 1> cmst,
           rt::farray_view<std::int32_t, 1> cmen, std::int32_t cmdnum, std::int32_t mmcmch,
           rt::farray_view<char, 1> cmch, std::int32_t cmchen, bool extras, rt::text_ref errmes) {
  kx_callinfo::scope ci("NBSSS");
  eof = false;
  nbn = 0;
  stp = 'e';
  enfn = 0;
  enhd = "";
  // Has to come before the parse, since entry numss + 1 is written while the names are being read.
  nbs_room_for_subsets(t::numss + 1, errmes);
  const std::int32_t d = t::numss + 1;
  // Clears what a refused statement may have left in this entry.
  t::ssltsn(d) = 0;
  t::ssbgsn(d) = 0;
  const set_reader rd{{mmcm, cmst, cmen, cmdnum, mmcmch, cmch, cmchen, extras}, errmes};
  subset_parser parser(eof, stp, enfn, enhd, rd);
  // Both tests are needed: run returns false on a syntax error, and kxok catches semantic errors
  // in a statement that reached its ";".
  if (!parser.run() || !nbsdec::state.kxok) return;

  const std::int32_t a = t::ssltsn(d), b = t::ssbgsn(d);
  bool answer = false;
  std::int32_t level = 0;
  rt::farray<std::int32_t, 1> stack(200);
  // Asked while numss still excludes the new entry, so the answer rests on earlier declarations
  // only. The two 200s must agree, as the argument tells nbsmis the length of stack.
  nbsmis(a, b, nbsdec::state.currentpostsim == 'n', t::mmnss, t::numss, t::ssltsn, t::ssbgsn, answer, level, 200,
         "MSSDEC declared locally in NBSSS", 0, stack, errmes);
  // Only a note: the declaration is still added below.
  if (answer) {
    rd.say("Declaration of '" + set_name(a) + "' as a SUBSET of '" + set_name(b) +
           "'.\\\\n%% Information only. \\\\n    This subset relation is a consequence of earlier subset declarations.");
  }
  t::numss = d;
  nbn = d;
}

// Works in two passes: the new pairs are collected first and written afterwards, so the tables do
// not change while they are being searched. One call looks only at relations through entry
// |thisssno|; the caller reaches longer chains by calling again for the entries added.
void nbaddss(std::int32_t thisssno, bool ignorepostsimss, std::int32_t& numnewss, rt::text_ref errmes) {
  kx_callinfo::scope ci("NBADDSS");
  numnewss = 0;
  const std::int32_t d = std::abs(thisssno);
  const std::int32_t a = t::ssltsn(d), b = t::ssbgsn(d);
  std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
  const auto add = [&](std::int32_t little, std::int32_t big) {
    // A pair can be found by both loops or be declared already. The relation A in B itself, found
    // when c equals b, is dropped by the table search.
    if (std::find(pairs.begin(), pairs.end(), std::pair{little, big}) != pairs.end()) return;
    for (std::int32_t i = 1; i <= t::numss; ++i)
      if (t::ssltsn(i) == little && t::ssbgsn(i) == big) return;
    if (little == big)
      model_stops::stop("NBADDSS", errmes, "E-Expect Small/Big SetNos to be different", termination::prog_err_id);
    pairs.emplace_back(little, big);
  };
  // Upward: with B in C declared, the new A in B gives A in C.
  for (std::int32_t c = 1; c <= t::numst; ++c) {
    if (c == a) continue;
    bool is_subset = false;
    ss_info::a_subset_b(b, c, "", t::numss, is_subset);
    if (is_subset) add(a, c);
  }
  // Downward: with D in A declared, the new A in B gives D in B. D in C is not formed here but
  // follows from a later call for one of the new entries.
  for (std::int32_t dset = 1; dset <= t::numst; ++dset) {
    if (dset == b) continue;
    bool is_subset = false;
    ss_info::a_subset_b(dset, a, "", t::numss, is_subset);
    if (is_subset) add(dset, b);
  }
  numnewss = static_cast<std::int32_t>(pairs.size());
  if (numnewss == 0) return;
  // The tables grow before anything is written past their ends.
  nbs_room_for_subsets(t::numss + numnewss, errmes);
  if (thisssno > 0) nbs_room_for_statements(t::numig + numnewss, errmes);
  for (std::int32_t k = 1; k <= numnewss; ++k) {
    const std::int32_t n = t::numss + k;
    const auto [little, big] = pairs[static_cast<std::size_t>(k - 1)];
    t::ssltsn(n) = little;
    t::ssbgsn(n) = big;
    t::sstp(n) = 's';
    t::ssenfn(n) = 0;
    t::ssenhd(n) = "    ";
    // With ignorepostsimss false every added declaration is marked 'y'. With it true, one
    // post-simulation set in the pair is enough.
    const bool postsim =
        !ignorepostsimss || t::stispostsim(little, errmes) || t::stispostsim(big, errmes);
    t::sspostsim(n) = postsim ? 'y' : 'n';
    if (thisssno > 0) {
      const std::int32_t g = t::numig + k;
      table::nbnewig(g);
      t::igtp(g) = "ss";
      t::igtbn(g) = n;
      t::igpostsim(g) = t::sspostsim(n);
      t::ncsrig(g) = 0;
      // numig is raised only after the loop, so it still names the last earlier statement, and
      // each added statement takes over that statement's line and character numbers.
      t::iglno(g) = t::iglno(t::numig);
      t::igcno(g) = t::igcno(t::numig);
    }
    kx_output::kx_to_out_1('t', 0,
                           std::string(postsim ? " [Postsim statement \"" : " [Statement \"") + set_name(little) +
                               " is subset of " + set_name(big) + " ;\" added by Nimro.]");
  }
  // Raised once at the end; inside the loop the new entries are addressed as numss + k and numig +
  // k.
  t::numss += numnewss;
  if (thisssno > 0) t::numig += numnewss;
}
