// Set expressions: evaluation on the shared stacks and the text of a
// stretch of an expression for the error explanations.
#include "solver/model/sets/ngstexp.h"

#include <algorithm>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/model/fvinc3.h"
#include "solver/model/kxdup1.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbngcom1_sets.h"
#include "solver/model/ngbas1.h"
#include "solver/model/parser_state.h"
#include "solver/model/sets/kxcda.h"
#include "solver/model/token_records.h"

namespace {

namespace nb = ngbas1;

constexpr std::string_view kRoutine = "NGSTEXP";
// This is also the width of the name part that opens a 52-character work-file record; the 40
// characters after it are the long name.
constexpr std::int32_t kNgstexpNameLen = 12;
// Room for the text of one operand in the explanations.
constexpr std::size_t kExpressionText = 2048;

// For broken tables and bad arguments: these end with the program-error code, while a disjoint
// union or complement the model got wrong ends with the user-error code in explain_and_stop. Since
// it does not return, callers need no recovery path after it.
[[noreturn]] void ngstexp_internal(rt::text_ref errmes, std::string_view message) {
  model_stops::stop(kRoutine, errmes, message, termination::prog_err_id);
}

using kx_output::say;

// The 12-character names of `n` elements of the element stack from `start`.
rt::text_array_view names_from(std::int32_t start, std::int32_t n) {
  // An empty operand starts one past the top, a position that may lie beyond the allocated stack,
  // so no element is addressed for it.
  if (n <= 0) return {nullptr, kNgstexpNameLen, 0};
  return {nb::setexpeltstack(start).data(), kNgstexpNameLen, n};
}

// Names and long names sit in two parallel stacks under one index. Moving one without the other
// would attach a long name to the wrong element.
void copy_element(std::int32_t from, std::int32_t to) {
  if (from == to) return;
  nb::setexpeltstack(to) = nb::setexpeltstack(from);
  nb::setexplongeltstack(to) = nb::setexplongeltstack(from);
}

// Element stacks large enough for position `needed`; `room` is the size
// taken when they must grow.
void ensure_elements(std::int32_t needed, std::int32_t room, rt::text_ref errmes) {
  // The larger of the two sizes is taken, so a `room` below `needed` still yields enough. Callers
  // count on the elements already stacked surviving the growth.
  if (needed > nb::dimsetexpeltstack) nb::ngrasetexpeltstack(std::max(needed, room), errmes);
}

// The hash table of one operand's names (released by the caller); a name
// met twice in the operand is a defect of the tables.
void hash_operand(std::int32_t start, std::int32_t n, std::string_view duplicate_message, rt::text_ref errmes) {
  std::int32_t isdup = 0, dup1 = 0, dup2 = 0;
  // The table is the one shared by module kxdup1, so one operand can be hashed at a time and
  // dallhst must run before the next call.
  kxcda("allfirst", n, names_from(start, n), kNgstexpNameLen, true, isdup, dup1, dup2, errmes);
  if (isdup != 0) {
    // The table is released before the stop, because control does not come back to a caller that
    // could do it.
    kxdup1::dallhst(errmes);
    ngstexp_internal(errmes, duplicate_message);
  }
}

// Whether element `pos` of the stacks is among the `n` names from `start`
// that the table holds.
bool in_operand(std::int32_t pos, std::int32_t start, std::int32_t n, std::string_view stat_message,
                rt::text_ref errmes) {
  std::int32_t where = 0, stat = 0, skips = 0;
  // The view of the operand is taken afresh for every probe. The loop in reduce may grow the
  // element stacks between two probes, and a view kept from before could point at the old storage.
  kxdup1::kxhashpr(nb::setexpeltstack(pos).view(), names_from(start, n), n, kNgstexpNameLen, kNgstexpNameLen, true,
                   kxdup1::hashtable, kxdup1::lenhashtable, where, stat, skips, errmes);
  // Status 1 means found and 0 means absent; other values are treated as a defect and stop the
  // run.
  if (stat == 1) return true;
  if (stat != 0) {
    kxdup1::dallhst(errmes);
    ngstexp_internal(errmes, stat_message);
  }
  return false;
}

// The values that stay fixed during one ngstexp call, bundled for the helpers. The running state
// is not here but in the shared stacks of ngbas1.
struct Evaluation {
  std::string_view caller;
  std::int32_t setno = 0;
  std::int32_t eltun = 0;
  bool justdosize = false;
  std::int32_t infun = 0;
  // Points at the caller's argument, so it is valid during the call only; explain_and_stop reads
  // it for the Command file alone.
  const ngstexp_context* context = nullptr;
  std::int32_t termskip = 0;       // terms of the sets before this one
  std::int32_t singletonskip = 0;  // singleton names of the sets before this one
};

// The explanation of a disjoint union or complement that cannot be formed;
// stops the run for the model program, returns for the Command file.
void explain_and_stop(const Evaluation& ev, bool disjoint, std::string_view element, rt::text_ref errortype,
                      rt::text_ref errmes) {
  // The failing loop in reduce still holds a hash table. Releasing it here covers both ways out,
  // the stop below and the return to reduce, which then leaves without releasing it again.
  kxdup1::dallhst(errmes);
  errortype = disjoint ? "disj union" : "set comp";
  const std::int32_t t = nb::topsetexpstack;
  std::string left(kExpressionText, ' '), right(kExpressionText, ' ');
  bool leftisset = false, rightisset = false;
  const rt::text_array_view stnam = nbngcom1::stnam;
  // Each operand carries the range of terms it was built from, so its text can be rendered even
  // after it has been reduced to a bare list of elements. The start of the whole expression is
  // passed too, since singletons before the range must be counted to find the right names.
  ngstexp1(ev.termskip + 1, ev.singletonskip, nb::setexpstposstack(t - 1), nb::setexpendposstack(t - 1),
           nbngcom1::mmnst, stnam, leftisset, left, errmes);
  ngstexp1(ev.termskip + 1, ev.singletonskip, nb::setexpstposstack(t), nb::setexpendposstack(t), nbngcom1::mmnst,
           stnam, rightisset, right, errmes);
  const std::string l(rt::trim(left)), r(rt::trim(right)), elt(rt::trim(element));
  const bool fromcmf = ev.caller == "nb";
  // With 'b' a line goes to the terminal and to the information unit; with 't' it goes to the
  // terminal only and the unit is 0.
  const char mode = fromcmf ? 'b' : 't';
  const std::int32_t unit = fromcmf ? ev.infun : 0;
  if (fromcmf) {
    const ngstexp_context& c = *ev.context;
    nbsme2(c.selno, c.secpos, c.mmcm, c.cmst, c.cmen, c.cmdnum, c.mmcmch, c.cmch, c.extras, errmes);
  } else {
    say(R"(\\n %% Sorry, there was an error while working out the\\n     expression for set ")" +
        std::string(rt::trim(nbngcom1::stnam(ev.setno).view())) + "\".");
  }
  auto out = [&](const std::string& line) { kx_output::kx_to_out_1(mode, unit, line); };
  // The wording "set" needs a single set name on both sides. For ( A ) + "c" neither side
  // qualifies, so the texts appear in angle brackets as <(A)> and <"c">.
  const bool bothsets = leftisset && rightisset;
  if (disjoint) {
    if (bothsets) {
      out(R"( Problem forming disjoint union of sets ")" + l + R"(" and ")" + r + R"("\\n  since element ")" + elt +
          R"(" is in both sets.)");
    } else {
      out(R"( Problem forming disjoint union of expressions\\b  <)" + l + R"(> and\\n  <)" + r +
          R"(>\\b  since element ")" + elt + R"(" is in both sets.)");
    }
    out(R"( Maybe use operator "UNION" here instead of "+"?)");
  } else {
    // The right operand is named first here, because the offending element comes from it: "first
    // set above" in the message means the set after the minus sign.
    if (bothsets) {
      out(R"( Problem forming complement of set ")" + r + R"(" in ")" + l + R"("\\n  since element ")" + elt +
          R"(" is in first set above but not in second.)");
    } else {
      out(R"( Problem forming complement of expression <)" + r + "> in <" + l + R"(>\\n  since element ")" + elt +
          R"(" is in first expression above but not in second.)");
    }
    out(R"( Maybe use relative complement operator "\" here instead of "-"?)");
  }
  if (!fromcmf) {
    model_stops::stop(kRoutine, errmes, disjoint ? "E-Sets not disjoint" : "E-Error forming set complement",
                      termination::user_err_id);
  }
}

// Moves the `count` elements built above the top of the element stacks
// down to `to`.
void move_down(std::int32_t from, std::int32_t count, std::int32_t to) {
  // The target ends at or below the old top, since a result has no more elements than the left
  // operand it replaces, so the two ranges do not overlap.
  for (std::int32_t k = 0; k < count; ++k) copy_element(from + k, to + k);
}

// Applies the operator on top of the operator stack to the two top
// operands. False when a disjoint union or complement cannot be formed
// (for the Command file; the model program has stopped by then).
bool reduce(const Evaluation& ev, rt::text_ref errortype, rt::text_ref errmes) {
  // An unclosed parenthesis ends here when one operand is left: in "( A" the end of the expression
  // finds "(" on top and tries to apply it.
  if (nb::topsetexpstack < 2) ngstexp_internal(errmes, "E-Expect 2 sets on set expression stack");
  const std::int32_t t = nb::topsetexpstack;
  const char op = nb::setexpopstack(nb::topsetexpopstack);
  const std::int32_t n1 = nb::setexpsizestack(t - 1), s1 = nb::setexpstartstack(t - 1);
  const std::int32_t n2 = nb::setexpsizestack(t), s2 = nb::setexpstartstack(t);
  std::int32_t result = 0;
  // Sizes alone settle only "+" and "-", where the operands are presumed disjoint or nested. The
  // elements are not read, so that presumption goes unchecked: an empty set minus a set of three
  // gives -3. The other operators depend on how many elements are shared and are refused.
  if (ev.justdosize) {
    if (op == nb::pluschar) {
      result = n1 + n2;
    } else if (op == nb::complementchar) {
      result = n1 - n2;
    } else {
      ngstexp_internal(errmes, std::string("E-When JustDoSize is true, do not expect ") + op);
    }
  } else if (op == nb::unionchar || op == nb::pluschar) {
    // The union is formed in place, which needs the right operand to begin directly after the left
    // one. Resetting the top at the end of reduce keeps it so.
    if (s2 != s1 + n1) ngstexp_internal(errmes, "E-Union elt start Set2 problem");
    hash_operand(s1, n1, "E-Found duplicate elements when putting set1 into hash table", errmes);
    // New elements of the right operand close up over its own positions.
    std::int32_t next = s2;
    // With a, b, c at 1 to 3 and c, d at 4 and 5, c is skipped and d moves from 5 to 4. `next`
    // ends at 5 and the size is 5 - 1 = 4. As `next` never passes k, no unread element is
    // overwritten.
    for (std::int32_t k = s2; k < s2 + n2; ++k) {
      if (in_operand(k, s1, n1, "E-Unexpected STAT value", errmes)) {
        if (op == nb::pluschar) {
          explain_and_stop(ev, true, nb::setexpeltstack(k).view(), errortype, errmes);
          return false;
        }
        continue;
      }
      copy_element(k, next++);
    }
    kxdup1::dallhst(errmes);
    result = next - s1;
  } else if (op == nb::intersectchar || op == nb::complementchar || op == nb::relativecomplementchar) {
    const std::int32_t top = nb::topsetexpeltstack;
    // A complement needs a pass of its own first: every right element must occur in the left
    // operand, which is hashed for this and released before the right one is hashed below.
    if (op == nb::complementchar) {
      // A complement keeps at most n1 elements, so this single growth is enough for the result
      // built above the top.
      ensure_elements(top + n1, top + n1, errmes);
      hash_operand(s1, n1, "E-Found duplicate elements when putting set1 into hash table", errmes);
      for (std::int32_t k = s2; k < s2 + n2; ++k) {
        if (!in_operand(k, s1, n1, "E-Unexpected STAT value", errmes)) {
          explain_and_stop(ev, false, nb::setexpeltstack(k).view(), errortype, errmes);
          return false;
        }
      }
      kxdup1::dallhst(errmes);
    }
    const bool intersect = op == nb::intersectchar;
    hash_operand(s2, n2,
                 intersect ? "E-Found duplicate elements when putting set2 into hash table"
                           : "E-Found duplicate elements in set after complement operator",
                 errmes);
    // The result is built above the top, then moved down over the left operand.
    std::int32_t count = 0;
    for (std::int32_t k = s1; k < s1 + n1; ++k) {
      const bool inright =
          in_operand(k, s2, n2, intersect ? "E-Unexpected STAT value, intersect" : "E-Unexpected STAT value", errmes);
      // One comparison serves three operators: an intersection keeps the elements found on the
      // right, the two complements keep those not found. Walking the left operand gives the result
      // its order and spelling.
      if (inright != intersect) continue;
      const std::int32_t at = top + 1 + count;
      // Asking for twice the position makes growth rare when many elements are added one by one.
      ensure_elements(at, 2 * at, errmes);
      copy_element(k, at);
      ++count;
    }
    kxdup1::dallhst(errmes);
    // For a, b, c at 1 to 3 and b, x at 4 and 5, the relative complement puts a and c at 6 and 7,
    // then moves them to 1 and 2.
    move_down(top + 1, count, s1);
    result = count;
  } else {
    // Two operands with an unclosed parenthesis on top end here, as in "A u ( B".
    ngstexp_internal(errmes, std::string("E-Unexpected operator in state 2: ") + op);
  }
  // The result takes over the left operand's slot. Its start stays, and its term range now runs to
  // the end of the right operand.
  nb::setexpsizestack(t - 1) = result;
  nb::setexpendposstack(t - 1) = nb::setexpendposstack(t);
  --nb::topsetexpstack;
  --nb::topsetexpopstack;
  // The top drops to the last element of the result, or to s1 - 1 when it is empty, so the next
  // operand follows directly. In a size-only run the element top stays at 0.
  if (!ev.justdosize) nb::topsetexpeltstack = s1 + result - 1;
  return true;
}

void push_operator(char op, std::int32_t termpos, rt::text_ref errmes) {
  if (nb::topsetexpopstack + 1 > nb::dimsetexpopstack) nb::ngrasetexpopstack(2 * (nb::topsetexpopstack + 1), errmes);
  ++nb::topsetexpopstack;
  nb::setexpopstack(nb::topsetexpopstack) = op;
  nb::setexpopposstack(nb::topsetexpopstack) = termpos;
}

// Pushes a set or a singleton as an operand; its elements follow the top of
// the element stacks unless only the size is wanted.
void push_operand(const Evaluation& ev, std::int32_t term, std::int32_t termpos, std::int32_t& singletons,
                  rt::text_ref errmes) {
  if (nb::topsetexpstack + 1 > nb::dimsetexpstack) nb::ngrasetexpstack(2 * (nb::topsetexpstack + 1), errmes);
  const bool fromcmf = ev.caller == "nb";
  std::int32_t size = 1;
  std::int32_t singletonpos = 0;
  if (term > 0) {
    size = fromcmf ? nbngcom1::stszub(term) : nbngcom1::ssz(term);
    // An operand whose size is not settled yet cannot be combined.
    if (size < 0) {
      ngstexp_internal(errmes, "E-Size of set " + std::string(rt::trim(nbngcom1::stnam(term).view())) + " not known");
    }
  } else {
    // Singletons are found by order, not by their code: with two names belonging to earlier sets,
    // the first singleton here is entry 3.
    singletonpos = ev.singletonskip + ++singletons;
    if (singletonpos > nb::dimsetsingletonarray) {
      say("SingletonPos=" + std::to_string(singletonpos) + ", DimSetSingletonArray=" +
          std::to_string(nb::dimsetsingletonarray));
      ngstexp_internal(errmes, "E-DimSetSingletonArray problem");
    }
  }
  const std::int32_t t = ++nb::topsetexpstack;
  const std::int32_t start = nb::topsetexpeltstack + 1;
  nb::setexpsizestack(t) = size;
  nb::setexpstartstack(t) = start;
  nb::setexpstposstack(t) = termpos;
  nb::setexpendposstack(t) = termpos;
  if (ev.justdosize) return;
  // For an empty set this is start - 1, so nothing is copied and the top does not move.
  const std::int32_t last = start + size - 1;
  ensure_elements(last, last, errmes);
  if (term <= 0) {
    nb::setexpeltstack(start) = nb::setsingletonarray(singletonpos);
    // A singleton has no long name of its own; its name serves for both.
    nb::setexplongeltstack(start) = nb::setsingletonarray(singletonpos).view();
  } else {
    const std::int32_t stadd = nbngcom1::stadd(term);
    rt::ftext<52> record;
    for (std::int32_t j = 0; j < size; ++j) {
      if (fromcmf) {
        nbgtrc(ev.eltun, static_cast<std::int64_t>(stadd) + j, record, errmes);
        nb::setexpeltstack(start + j) = record.view().substr(0, 12);
        nb::setexplongeltstack(start + j) = record.view().substr(12, 40);
      } else {
        nb::setexpeltstack(start + j) = fvinc3::stel(stadd + j);
        nb::setexplongeltstack(start + j) = fvinc3::longstel(stadd + j);
      }
    }
  }
  nb::topsetexpeltstack = last;
}

}  // namespace

void ngstexp(std::string_view caller, std::int32_t setno, std::int32_t eltun, bool doelements, bool justdosize,
             std::int32_t infun, const ngstexp_context& context, bool& doneok, rt::text_ref errortype,
             std::int32_t& setsize, std::int32_t& neweltstart, rt::text_ref errmes) {
  kx_callinfo::scope ci(kRoutine);
  errortype = "";
  if (caller != "nb" && caller != "ng") ngstexp_internal(errmes, "E-Unexpected CALLER: " + std::string(caller));
  if (caller == "ng" && eltun != 0) ngstexp_internal(errmes, "E-Expect ELTUN zero for NGST");
  if (caller == "nb" && eltun == 0) ngstexp_internal(errmes, "E-Expect ELTUN nonzero for NBSST");
  if (doelements && justdosize) ngstexp_internal(errmes, "E-Do not allow both JustDoSize and DoElements true");
  // The stacks are allocated on first use and kept for later calls; stacks a caller has already
  // allocated are used as they are.
  if (nb::dimsetexpstack == 0 || nb::dimsetexpopstack == 0 || nb::dimsetexpeltstack == 0) {
    nb::ngasetexpstack(false, errmes);
  }

  Evaluation ev{caller, setno, eltun, justdosize, infun, &context};
  setsize = 0;
  // Emptying the stacks gives up the previous result, so a caller must read its elements before
  // the next evaluation. It also clears what a failed one left behind.
  nb::topsetexpstack = 0;
  nb::topsetexpeltstack = 0;
  nb::topsetexpopstack = 0;
  inttot(nb::dimntermssetexp, setno - 1, nb::ntermssetexp, ev.termskip, errmes);
  inttot(nb::dimnumsetsingleton, setno - 1, nb::numsetsingleton, ev.singletonskip, errmes);
  const std::int32_t nterms = nb::ntermssetexp(setno);
  // 'B' marks the bottom of the operator stack. Reduction halts at it, and at the end of the
  // expression it must be the only operator left.
  push_operator('B', ev.termskip, errmes);

  std::int32_t singletons = 0;
  bool expect_operand = true;
  // One extra round after the last term stands for the end of the expression and applies the
  // pending operators.
  for (std::int32_t i = 1; i <= nterms + 1; ++i) {
    const bool atend = i > nterms;
    const std::int32_t termpos = ev.termskip + i;
    const std::int32_t term = atend ? 0 : nb::setexparray(termpos);
    char opchar = ' ';
    const bool isop = !atend && nb::ngintissetop(term, opchar, errmes);
    if (expect_operand) {
      if (atend) ngstexp_internal(errmes, "E-Expect STATE=2 at end of expression");
      if (isop) {
        // Where an operand is due, the only operator allowed is an opening parenthesis, and an
        // operand is still due after it.
        if (opchar != nb::lbchar) ngstexp_internal(errmes, std::string("E-Unexpected OP in state 1: ") + opchar);
        push_operator(opchar, termpos, errmes);
        continue;
      }
      // A term that is neither a set of the model nor a singleton code.
      if (term > nbngcom1::numst || (term <= 0 && term > -nb::addforsingleton)) {
        say("ThisOpInt=" + std::to_string(term));
        ngstexp_internal(errmes, "E-Unexpected value in state 1");
      }
      push_operand(ev, term, termpos, singletons, errmes);
      expect_operand = false;
      continue;
    }
    if (!atend) {
      if (term > 0) {
        say("ThisOpInt=" + std::to_string(term));
        ngstexp_internal(errmes, "E-Unexpected value in state 2");
      }
      opchar = nb::ngsetopaschar(term, errmes);
    }
    // Pending operators are applied before the new one is pushed, down to 'B' or an open
    // parenthesis; this is what groups from the left. In A - B u D the "u" first forces A - B,
    // then waits for D.
    for (;;) {
      if (nb::topsetexpopstack < 1) ngstexp_internal(errmes, "E-Expect at least one operator on stack in STATE 2");
      const char top = nb::setexpopstack(nb::topsetexpopstack);
      if (atend) {
        if (top == 'B') break;
      } else if (opchar == nb::rbchar && top == nb::lbchar) {
        // The parentheses join the operand's term range, so explanations show them: in A - ( G u C
        // ) the range 4 to 6 becomes 3 to 7.
        --nb::topsetexpopstack;
        --nb::setexpstposstack(nb::topsetexpstack);
        ++nb::setexpendposstack(nb::topsetexpstack);
        break;
      } else if (top == 'B' || top == nb::lbchar) {
        // An unmatched ")" is pushed like any operator; the run then stops because no operand can
        // follow it.
        push_operator(opchar, termpos, errmes);
        expect_operand = true;
        break;
      }
      if (!reduce(ev, errortype, errmes)) {
        // `setsize` is still 0 and `neweltstart` untouched at this point.
        doneok = false;
        return;
      }
    }
  }

  // Catches an operator missing before a parenthesis: "A ( B )" leaves two operands with nothing
  // to join them.
  if (nb::topsetexpstack != 1 || nb::topsetexpopstack != 1) {
    say("TopSetExpStack=" + std::to_string(nb::topsetexpstack) +
        ", TopSetExpOpStack=" + std::to_string(nb::topsetexpopstack));
    ngstexp_internal(errmes, "E-Expect TopSetExpStack=1 and TopSetExpOpStack=1");
  }
  setsize = nb::setexpsizestack(1);
  if (doelements) {
    neweltstart = nb::setexpstartstack(1);
    if (caller == "nb") {
      if (eltun == 0) ngstexp_internal(errmes, "E-Expect ELTUN nonzero");
      const std::int64_t stadd = nbngcom1::stadd(setno);
      for (std::int32_t k = 1; k <= setsize; ++k) {
        const std::int32_t at = neweltstart + k - 1;
        const std::string record =
            std::string(nb::setexpeltstack(at).view()) + std::string(nb::setexplongeltstack(at).view());
        nbptrc(eltun, stadd + k - 1, record, errmes);
      }
    }
  }
  doneok = true;
}

void ngstexp1(std::int32_t wholeexpressionstartpos, std::int32_t setsingletonarrayskipthisexp,
              std::int32_t startpos, std::int32_t endpos, std::int32_t mmnst, rt::text_array_view stnam, bool& isset,
              rt::text_ref thisexpression, rt::text_ref errmes) {
  kx_callinfo::scope ci("NGSTEXP1");
  (void)mmnst;
  isset = false;
  thisexpression = "";
  char opchar = ' ';
  // Singletons are numbered by their order in the whole expression.
  std::int32_t singleton = setsingletonarrayskipthisexp;
  // For the term "y" at position 9 of A - ( B u "z" ) u "y" i C, the "z" at 6 is counted here, so
  // "y" is looked up as entry 2.
  for (std::int32_t p = wholeexpressionstartpos; p < startpos; ++p) {
    const std::int32_t term = nb::setexparray(p);
    if (term < 0 && !nb::ngintissetop(term, opchar, errmes)) ++singleton;
  }
  std::string text;
  for (std::int32_t p = startpos; p <= endpos; ++p) {
    const std::int32_t term = nb::setexparray(p);
    if (term > 0) {
      const std::string_view name = stnam(term).view();
      text.append(name.substr(0, rt::len_trim1(name)));
      // Only a stretch of one term counts as a set name; "( A )" has three terms and does not.
      if (startpos == endpos) isset = true;
    } else if (nb::ngintissetop(term, opchar, errmes)) {
      text += opchar;
    } else {
      ++singleton;
      text += '"';
      text.append(rt::trim(nb::setsingletonarray(singleton).view()));
      text += '"';
    }
    // Checked after each term, since a text cut short would be misleading in an explanation. Text
    // that exactly fills the output is accepted.
    if (text.size() > thisexpression.size()) {
      say("ExpLen=" + std::to_string(text.size()) + ", LenOutputString=" + std::to_string(thisexpression.size()));
      model_stops::stop("NGSTEXP1", errmes, "E-ThisExpression not long enough", termination::prog_err_id);
    }
  }
  thisexpression = text;
}
