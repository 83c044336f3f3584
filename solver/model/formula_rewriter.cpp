// The formula rewriter's driver: an operator-precedence parse of one
// statement's tokens over the rewriter's stacks.
#include "solver/model/formula_rewriter.h"

#include <string>

#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/base/words.h"
#include "solver/model/formula_rewriter_detail.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbfvim.h"
#include "solver/model/nbstack.h"
#include "solver/model/token_scan.h"

namespace {

using namespace formula_rewriter::detail;
using termination::prog_err_id;
using termination::user_err_id;

constexpr std::int32_t kFirstSize = 10000;   // the stacks of one search
constexpr std::int32_t kFormulaRewriterMaxArgs = 7;         // arguments of one reference
constexpr std::int32_t kMappings = 100;      // set mappings of one token

[[noreturn]] void formula_rewriter_stop(rt::text_ref errmes, std::string_view message,
                                        std::int32_t code = prog_err_id) {
  model_stops::stop("NBRWOV2", errmes, message, code);
}

// Compares exactly, blanks included, so callers pass names that are already trimmed; an untrimmed
// "R+    " would match nothing.
bool one_of(std::string_view s, std::initializer_list<std::string_view> list) {
  for (std::string_view x : list) {
    if (s == x) return true;
  }
  return false;
}

// The mode stack remembers which construct each pending closer or condition belongs to: 'a' for
// ALL, 'e' for BCE, 's', 'p', 'x' and 'n' for sums, products, maxima and minima, and 'c' for a
// condition open inside one of them. An 'e' turns into 'E' once its condition proves to be an
// index-in-set test. The stack is enlarged before the write, so mosk is not indexed past mmmosk.
void push_mode(char mode, rt::text_ref errmes) {
  using namespace nbstack;
  if (tpmosk >= mmmosk) nbamok("d", grown(tpmosk), tpmosk + 1, errmes);
  mosk(++tpmosk) = mode;
}

// Makes room for index level `level` on the index stacks.
void ensure_index_level(std::int32_t level, rt::text_ref errmes) {
  if (level > nbstack::mminsk) nbstack::nbaink("d", grown(level), level, errmes);
}

// Appends src(stpos) .. src(nxtpos - 1) to vesk.
void copy_to_vesk(const formula_rewriter::records& src, std::int32_t stpos, std::int32_t nxtpos,
                  rt::text_ref errmes) {
  using namespace nbstack;
  // Room for the whole token is made once, before the copy. The sum is formed in 64 bits so that a
  // large tpvesk cannot overflow it. When nxtpos equals stpos nothing is copied.
  ensure_vesk(static_cast<std::int64_t>(tpvesk) + (nxtpos - stpos), errmes);
  for (std::int32_t k = stpos; k < nxtpos; ++k) vesk(++tpvesk) = src(k);
}

std::string num(std::int32_t n) { return std::string(m_str::str_from_int(n).view()); }

// The operation numbers of one search, one per kind of failure.
struct occurrences {
  // The counts restart at zero in each call, so an operation number is relative to the one
  // statement being read.
  std::int32_t div = 0, power = 0, sqrt = 0, loge = 0, log10 = 0, logn = 0, clogn = 0;
};

}  // namespace

// Operands are copied to vesk and described on the value stack, while operators wait on opsk until
// a later operator of suitable precedence, or a closer, causes them to be applied. On normal
// completion anxst and anxend bound the rewritten expression. With findaritherrorexp set, the
// parse instead ends early at the operation whose number was recorded, and the error outputs
// locate its operands; anxend is then not assigned.
void nbrwov2(std::string_view caller, std::int32_t /*igno*/, std::string_view igtype, std::int32_t /*rdunit*/,
             bool checkargsareasexpected, std::string_view checkfixaction, std::int32_t rdst, std::int32_t rdend,
             std::int32_t /*nvar*/, std::string_view vkeep, bool dzfat, bool& isdvbz, std::int32_t veskip,
             std::int32_t& anxst, std::int32_t& anxend, std::int32_t inskip, std::int32_t& nquant, std::int32_t mmncs,
             const rt::farray_view<std::int32_t, 1>& csnind, const rt::farray_view<char, 1>& /*cstp*/,
             std::int32_t mmnvc, const rt::farray_view<std::int32_t, 1>& vcnind, std::int32_t mmnst,
             std::int32_t numst, const rt::farray_view<char, 1>& stelst,
             const rt::farray_view<std::int32_t, 1>& stszub, rt::text_array_view stnam, bool /*useintvt*/,
             bool findaritherrorexp, std::string_view aritherrortype, std::int32_t errordivno,
             std::int32_t errorpowerno, std::int32_t errorlog10no, std::int32_t errorlogeno, std::int32_t errorsqrtno,
             std::int32_t errorlognormalno, std::int32_t errorcumlognormalno, bool& errorfound,
             std::int32_t& errorexpend, std::int32_t& lenerrorexp1, std::int32_t& lenerrorexp2, rt::text_ref errmes) {
  using namespace nbstack;
  using namespace nbfvim;

  if (rt::trim(caller) != "ngfv") formula_rewriter_stop(errmes, "E-unexpected caller: " + std::string(caller));
  if (rt::trim(checkfixaction) != "check") {
    formula_rewriter_stop(errmes, "E-Unexpected CheckFixACTION:" + std::string(checkfixaction));
  }
  if (checkargsareasexpected) formula_rewriter_stop(errmes, "E-Expect IsNIMRO true when CheckForNewMFActions is true");
  nbrw.arefixing = false;
  isdvbz = false;
  // These are cleared even when no search is asked for, whereas errorfound is reset only in the
  // search branch below and otherwise keeps the caller's value.
  errorexpend = lenerrorexp1 = lenerrorexp2 = 0;
  const std::string_view kind_wanted = rt::trim(aritherrortype);
  if (findaritherrorexp) {
    // A misspelt kind stops the run here; otherwise none of the later comparisons would match and
    // the search would end as if nothing had failed.
    if (!one_of(kind_wanted, {"divz", "power", "sqrt", "loge", "log10", "logn", "clogn"})) {
      formula_rewriter_stop(errmes, "E-Unexpected ArithErrorType: " + std::string(aritherrortype));
    }
    errorfound = false;
    nbaopk("p", kFirstSize, kFirstSize, errmes);
    nbavtk("p", kFirstSize, kFirstSize, errmes);
    nbamok("p", kFirstSize, kFirstSize, errmes);
    nbaink("p", kFirstSize, kFirstSize, errmes);
    nbaoek("p", kFirstSize, kFirstSize, errmes);
    nbafsk("p", kFirstSize, kFirstSize, errmes);
    tpfsk = 0;
  }
  tpfsknbrwof = 0;
  if (!fnsknbrwof.allocated()) nbafsknbrwof("p", 100, 100, errmes);

  const std::string_view kind = rt::trim(igtype);
  const bool isfm = kind == "fm", isud = kind == "ud", issm = kind == "sm", isbs = kind == "bs";

  // The statement is read from a copy: the rewritten records written to
  // vesk from veskip + 1 on must not overwrite records still to be read.
  if (rdst < 1 || rdend > mmvesk) formula_rewriter_stop(errmes, "E-Statement records outside VESK");
  // The copy keeps the numbering of vesk, so rdst, rdend and every token position mean the same in
  // both. Elements below rdst are not filled and must not be read.
  formula_rewriter::records src(std::max(rdend, 0));
  for (std::int32_t k = rdst; k <= rdend; ++k) src(k) = vesk(k);

  // The parse starts with empty stacks. Setting tpvesk to veskip makes the output begin at veskip
  // + 1 and gives up whatever vesk held beyond that point, which is why the statement had to be
  // copied first.
  tpncsk = tpvtsk = tpopsk = tpoesk = tpmosk = 0;
  tpvesk = veskip;
  std::int32_t inlev = inskip;
  occurrences seen;
  std::int32_t state = -1, nxtpos = rdst, stpos = rdst;
  std::int32_t neall = 0, nvsum = 0, leqexp = 0, test_start = 0;
  bool lhs_next = false, lhs_read = false;
  std::int32_t previous = -99;  // the state in which the previous token was read

  // The token being read and what belongs to it.
  rt::ftext<2> tktp;
  rt::ftext<6> tkop;
  rt::ftext<24> chr;
  std::int32_t tkint = 0, tkindn = 0, tksetn = 0, tkvnie = 0, lchar = 0, tstmap = 0;
  bool tkcond = false;
  rt::farray<char, 1> isinel(kFormulaRewriterMaxArgs);
  rt::farray<std::int32_t, 1> ieint(kFormulaRewriterMaxArgs), ieos(kFormulaRewriterMaxArgs),
      elstn(kFormulaRewriterMaxArgs), nstmap(kFormulaRewriterMaxArgs);
  rt::farray<std::int32_t, 1> stmap(kMappings), mapos(kMappings);

  // The operation about to be applied is the failing one when its number
  // reaches the recorded one.
  const auto found = [&](std::int32_t& counter, std::int32_t wanted, std::int32_t len1) {
    // The count goes up on each call, matched or not, so callers test the kind of failure first
    // and call this last in their && chains. With wanted 3 the first two calls return false and
    // the third records the place. A wanted number of 0 cannot match, as the first call already
    // makes the count 1.
    if (++counter != wanted) return false;
    errorfound = true;
    errorexpend = tpvesk;
    lenerrorexp1 = len1;
    lenerrorexp2 = velsk(tpvtsk);
    return true;
  };

  // State -1 expects the begin operator, 0 an ALL or the start of the expression, 1 an operand,
  // and 2 an operator. States 6 to 8 belong to function calls, and 16, 26 and 27 to conditions.
  // There is no loop condition: the parse leaves by a return or a stop.
  for (;;) {
    // Saved before the switch changes state, so that the next token can tell in which state this
    // one was read.
    const std::int32_t reading = state;
    stpos = nxtpos;
    nbnxt3("ngfv", 0, rdend, src, stpos, rdend, nxtpos, tktp.ref(), tkint, tkop.ref(), tkindn, tksetn, tkcond,
           tkvnie, isinel, ieint, ieos, elstn, chr.ref(), lchar, tstmap, nstmap, kMappings, "DSTMAP local to NBRWOV",
           stmap, mapos, mmncs, csnind, mmnvc, vcnind, mmnst, numst, stelst, stszub, stnam, errmes);
    // From here on both types are handled alike, so the states test only for "rv". This must come
    // before tk is taken, because tk is a view of tktp.
    if (tktp == "rc") tktp = "rv";
    const std::string_view tk = tktp.trimmed();
    const std::string_view op = tkop.trimmed();

    switch (state) {
      case -1: {
        if (tk != "op") formula_rewriter_stop(errmes, "E-BEQ operator expected", user_err_id);
        // Simulation equations and backsolves share BEQ; an unknown igtype fits no operator and
        // stops here.
        const bool fits = (isfm && op == "BFM") || (isud && op == "BUD") || ((issm || isbs) && op == "BEQ");
        if (!fits) formula_rewriter_stop(errmes, "E-Begin operator expected. TKOP=" + tkop.str());
        push_operator(tkop, errmes);
        nbpsop(0, rdend, src, stpos, nxtpos, errmes);
        neall = nvsum = nquant = 0;
        anxst = veskip + 1;
        state = 0;
        break;
      }

      case 0:
        if (tk == "op" && op == "ALL") {
          push_operator(tkop, errmes);
          nbpsop(0, rdend, src, stpos, nxtpos, errmes);
          // Quantifier indices take the levels directly above inskip. With inskip 2 and one ALL
          // already read, the second ALL makes room for level 4, raises nquant to 2 and stores its
          // index and set at level 4.
          ensure_index_level(inskip + nquant + 1, errmes);
          ++nquant;
          inlev = inskip + nquant;
          innisk(inlev) = tkindn;
          stnisk(inlev) = tksetn;
          if (tkcond) {
            if (!isfm && !isud) formula_rewriter_stop(errmes, "E-ALL condition not allowed in eq/bs");
            // The 'a' stays below the 'c' that BCOND pushes. At ECOND the pair leads back to state
            // 0, where a further ALL may follow.
            push_mode('a', errmes);
            state = 16;
          }
        } else {
          nxtpos = stpos;  // read again as the first operand
          state = 1;
          // Only these kinds must begin with a single object on the left of ":="; a simulation
          // equation may start with any operand.
          lhs_next = isfm || isud || isbs;
        }
        break;

      case 1:
        if (lhs_next) {
          if ((isfm || isud) && tk != "rv") formula_rewriter_stop(errmes, "E-Expected LHS of update/formula");
          if (isbs && tk != "vv") formula_rewriter_stop(errmes, "E-Expected LHS of backsolve");
        }
        if (tk == "op") {
          // Where an operand is due, only opening brackets and unary operators are legal; a binary
          // operator here means that its left operand is missing.
          if (!one_of(op, {"(", "BCE", "MAXS", "MINS", "NOT", "RN", "RP", "RPROD", "RSUM", "VN", "VP", "VSUM"})) {
            formula_rewriter_stop(errmes, "E-Invalid operator for state 1: " + tkop.str(), user_err_id);
          }
          push_operator(tkop, errmes);
          nbpsop(0, rdend, src, stpos, nxtpos, errmes);
          // The mode goes on before any condition is read, so that it lies directly under the 'c'
          // of that condition, where ECOND looks for it.
          if (op == "BCE") push_mode('e', errmes);
          if (op == "MAXS") push_mode('x', errmes);
          if (op == "MINS") push_mode('n', errmes);
          if (op == "RPROD") push_mode('p', errmes);
          if (op == "RSUM" || op == "VSUM") push_mode('s', errmes);
          if (op == "VSUM") {
            ++nvsum;
            // A VSUM index lies above all ALL indices and the VSUMs still open: with inskip 0, two
            // ALLs and a first VSUM, it takes level 3. RSUM shares the 's' mode but takes no
            // level.
            const std::int32_t inpos = nquant + inskip + nvsum;
            ensure_index_level(inpos, errmes);
            bool there = false;
            std::int32_t pos = 0;
            // The search covers levels inskip + 1 to inpos - 1, so an index at or below inskip is
            // not seen as a clash. For the first level above inskip there is nothing to search.
            if (inpos - 1 > inskip) {
              iarfd(tkindn, mminsk, innisk, inskip + 1, inpos - 1 - inskip, there, pos, errmes);
            }
            if (there) {
              kx_output::kx_to_out_1('t', 0, "\\\\n INSKIP=" + num(inskip) + ", TKINDN=" + num(tkindn));
              kx_output::kx_to_out_1('t', 0, "TKSETN=" + num(tksetn) + ", NVSUM=" + num(nvsum));
              kx_output::kx_to_out_1('t', 0, "NQUANT=" + num(nquant) + ", POS=" + num(pos));
              kx_output::kx_to_out_1('t', 0, "INPOS=" + num(inpos));
              for (std::int32_t k = 1; k < inpos; ++k) {
                const std::int32_t set = stnisk(k);
                const std::string name =
                    set >= 1 && set <= stnam.size() ? std::string(stnam(set).trimmed()) : std::string();
                kx_output::kx_to_out_1('t', 0, "INNISK(" + num(k) + ")=" + num(innisk(k)));
                kx_output::kx_to_out_1('t', 0, "STNISK(" + num(k) + ")=" + num(set) + " " + quoted(name));
              }
              formula_rewriter_stop(errmes, "E-VSUM Index TKINDN is already on index stack");
            }
            inlev = inpos;
            innisk(inlev) = tkindn;
            stnisk(inlev) = tksetn;
          }
          state = tkcond ? 16 : 1;
        } else if (tk == "rv" || tk == "vv" || tk == "$p") {
          // A variable counts as type 'v' only in a simulation equation; in formulas, updates and
          // backsolves it is pushed as 'r', like a coefficient.
          char type = 'r';
          if (tk == "vv") {
            // The zero variable (one past the table) has no keep flag.
            if (tkint >= 1 && tkint <= static_cast<std::int32_t>(vkeep.size()) && vkeep[tkint - 1] != 'k') {
              formula_rewriter_stop(errmes, "E-unexpected keep character:" + std::string(1, vkeep[tkint - 1]));
            }
            if (issm) type = 'v';
          }
          const std::int32_t length = nxtpos - stpos;
          copy_to_vesk(src, stpos, nxtpos, errmes);
          push_value(type, 't', length, errmes);
          // The demand for a left-hand side passes to state 2, which then accepts nothing but ":="
          // as the next operator.
          lhs_read = lhs_next;
          lhs_next = false;
          state = 2;
        } else if (tk == "fn") {
          // The length is clamped to the 24 characters chr can hold. Twelve characters are enough
          // for CUMLOGNORMAL, the longest name compared in this parse.
          const rt::ftext<12> name(chr.view().substr(0, static_cast<std::size_t>(std::clamp(lchar, 0, 24))));
          if (findaritherrorexp) {
            if (tpfsk >= mmfsk) nbafsk("d", grown(tpfsk + 1), tpfsk + 1, errmes);
            // The name is kept because chr will hold other tokens by the time the closing bracket
            // is read.
            fnsk(++tpfsk) = name;
          }
          if (name == "RAS_MATRIX") {  // not rewritten: the statement as it is
            const std::int32_t n = rdend - rdst + 1;
            tpvesk = veskip;
            copy_to_vesk(src, rdst, rdend + 1, errmes);
            anxend = veskip + n;
            return;
          }
          // No state is assigned here or in cases 6 to 8 below; moving on to the argument states
          // and back is left to nbrwof.
          nbrwof(state, tktp, tkop, chr, lchar, errmes);
        } else if (tk == "ie") {
          // The index must be the first token after the BCOND of a BCE: the previous token was
          // read in state 16, 'c' is on top and 'e' lies below it. Such a test therefore cannot be
          // part of a larger logical expression.
          if (previous != 16 || tpmosk < 2 || mosk(tpmosk - 1) != 'e')
            formula_rewriter_stop(errmes, "E-IE not allowed here");
          // The index, IN and the set are copied one by one but pushed as a single value, so the
          // position of the first record is kept.
          test_start = tpvesk + 1;
          copy_to_vesk(src, stpos, nxtpos, errmes);
          if (isinel(1) != 'i') formula_rewriter_stop(errmes, "E-Expect index here");
          state = 26;
        } else {
          formula_rewriter_stop(errmes, "E-Invalid token type", user_err_id);
        }
        break;

      case 2: {
        if (tk != "op") formula_rewriter_stop(errmes, "E-Expected OP in state 2");
        if (previous == 27 && op != "ECOND") formula_rewriter_stop(errmes, "E-Expect ECOND");
        if (lhs_read && op != ":=") formula_rewriter_stop(errmes, "E-Expected :=");
        lhs_read = false;
        const std::int32_t prec = nbprec(tkop);
        for (;;) {
          if (tpopsk < 1) formula_rewriter_stop(errmes, "E- No operators in stack", user_err_id);
          const rt::ftext<6> topop = opsk(tpopsk);
          // A smaller nbprec binds tighter. If "*" has a smaller number than "R+", then in a R+ b
          // * c the R+ keeps waiting when "*" arrives. Equal numbers apply the waiting operator
          // first, so a R- b R- c groups as (a R- b) R- c. An opener reached before the loop
          // breaks has no matching closer and ends in the stop below.
          if (prec < nbprec(topop)) break;
          const std::string_view top = topop.trimmed();
          if (one_of(top, {"*", "/", ":=", "AND", "EQ", "GE", "GT", "LE", "LT", "NE", "OR", "R+", "R-", "SM", "V+",
                           "V-", "^"})) {
            if (findaritherrorexp) {
              const std::int32_t left = tpvtsk >= 2 ? velsk(tpvtsk - 1) : 0;
              // Tested before nbrwob applies the operator, while the two top values still describe
              // the separate operands whose lengths are reported.
              if (top == "/" && kind_wanted == "divz" && found(seen.div, errordivno, left)) return;
              if (top == "^" && kind_wanted == "power" && found(seen.power, errorpowerno, left)) return;
            }
            nbrwob(topop, dzfat, isdvbz, errmes);
          } else if (one_of(top, {"NOT", "RN", "RP", "VN", "VP"})) {
            nbrwou(topop, errmes);
          } else {
            kx_output::kx_to_out_1('t', 0, "\\\\n [TOPOP=" + quoted(top) + "]");
            formula_rewriter_stop(errmes, "E-Invalid use of an operation", user_err_id);
          }
        }
        // This is the operator left waiting, which for a closer should be its opener. It is a
        // copy, so top can still be tested after close() has taken the opener off the stack.
        const rt::ftext<6> topop = opsk(tpopsk);
        const std::string_view top = topop.trimmed();
        const auto close = [&] { nbrwoe(src, topop, tkop, stpos, nxtpos, anxst, errmes); };
        const auto pop_mode = [&](std::initializer_list<char> wanted) {
          bool ok = false;
          for (char m : wanted) ok = ok || (tpmosk >= 1 && mosk(tpmosk) == m);
          if (!ok) formula_rewriter_stop(errmes, "E-Expect s/e/p/x/n on MOSK");
          --tpmosk;
        };
        if (op == ")") {
          close();
        } else if (op == "EALL") {
          // The expression length is taken at the first EALL, before closing adds anything, and
          // later EALLs leave it alone. With veskip 100 and tpvesk 112 it is 12.
          if (neall == 0) leqexp = tpvesk - veskip;
          close();
          ++neall;
        } else if (op == "EEQ" || op == "EFM" || op == "EUD") {
          if (neall == 0) leqexp = tpvesk - veskip;
          close();
          // A complete statement leaves no operator waiting, has closed each ALL, ends exactly at
          // rdend and has been reduced to one value.
          if (tpopsk != 0 || nquant != neall || nxtpos != rdend + 1 || tpvtsk != 1) {
            kx_output::kx_to_out_1('t', 0, "TPOPSK=" + num(tpopsk) + ", TPVTSK=" + num(tpvtsk));
            kx_output::kx_to_out_1('t', 0, "NEALL=" + num(neall) + ", NQUANT=" + num(nquant));
            kx_output::kx_to_out_1('t', 0, "NXTPOS=" + num(nxtpos) + ", RDEND=" + num(rdend));
            formula_rewriter_stop(errmes, "E-problem at EEQ");
          }
          // The end is counted from the length saved before the first closer, so records added by
          // closing the quantifiers and the statement are left out. With anxst 101 and leqexp 12
          // it is 112.
          anxend = anxst + leqexp - 1;
          return;
        } else if (op == "ECE") {
          close();
          // Both letters are accepted because an index-in-set test has changed the 'e' of its BCE
          // to 'E'.
          pop_mode({'e', 'E'});
        } else if (op == "ECOND") {
          close();
          if (tpmosk < 2) formula_rewriter_stop(errmes, "E-TPMOSK too small at ECOND");
          const char below = mosk(tpmosk - 1);
          if (mosk(tpmosk) == 'c' && below == 'a') {
            // The ALL needs no mode after its condition, so both letters go. In the other branch
            // only the 'c' goes, since ECE, ESUM, EPROD, EMAXS or EMINS will still check the
            // letter below.
            tpmosk -= 2;
            state = 0;
          } else if (mosk(tpmosk) == 'c' && one_of(std::string_view(&below, 1), {"e", "E", "s", "p", "x", "n"})) {
            --tpmosk;
            state = 1;
          } else {
            formula_rewriter_stop(errmes, "E-Expect 'c' and 's/a/e' on MOSK");
          }
        } else if (op == "EFARG") {
          close();
          state = 8;
        } else if (op == "EMAXS" || op == "EMINS" || op == "EPROD") {
          close();
          pop_mode({op == "EMAXS" ? 'x' : op == "EMINS" ? 'n' : 'p'});
        } else if (op == "ESUM") {
          close();
          // Closing a VSUM frees its index level, and the next VSUM uses it again: with one ALL
          // and inskip 0, two sums standing side by side both take level 2. An RSUM also ends with
          // ESUM but has no level to give back.
          if (top == "VSUM") --nvsum;
          pop_mode({'s'});
          if (top == "VSUM") --inlev;
        } else {
          // Any remaining operator is binary and waits for its right operand. The closers above,
          // ECOND and EFARG apart, leave state at 2, because a closed group is itself a finished
          // operand.
          push_operator(tkop, errmes);
          nbpsop(0, rdend, src, stpos, nxtpos, errmes);
          state = 1;
        }
        break;
      }

      case 6:
      case 7:
      case 8:
        if (state == 8 && findaritherrorexp && tk == "op" && op == ")") {
          if (tpfsk < 1) formula_rewriter_stop(errmes, "E-Expect TPFSK>=1");
          // Each function's closing bracket takes a name off, whatever the kind sought, to keep
          // nested calls paired. In SQRT(SQRT(x)) the inner call closes first and is therefore
          // number 1.
          const std::string_view name = fnsk(tpfsk--).trimmed();
          // A function has no left operand, so lenerrorexp1 is reported as 0 and lenerrorexp2 is
          // the length of the top value.
          const std::int32_t wanted_len = 0;
          if ((kind_wanted == "log10" && name == "LOG10" && found(seen.log10, errorlog10no, wanted_len)) ||
              (kind_wanted == "loge" && name == "LOGE" && found(seen.loge, errorlogeno, wanted_len)) ||
              (kind_wanted == "sqrt" && name == "SQRT" && found(seen.sqrt, errorsqrtno, wanted_len)) ||
              (kind_wanted == "logn" && name == "LOGNORMAL" && found(seen.logn, errorlognormalno, wanted_len)) ||
              (kind_wanted == "clogn" && name == "CUMLOGNORMAL" &&
               found(seen.clogn, errorcumlognormalno, wanted_len))) {
            return;
          }
        }
        nbrwof(state, tktp, tkop, chr, lchar, errmes);
        break;

      case 16:
        if (tk != "op" || op != "BCOND") formula_rewriter_stop(errmes, "E-Expected BCOND");
        push_operator(tkop, errmes);
        nbpsop(0, rdend, src, stpos, nxtpos, errmes);
        // The condition is then read as an ordinary expression from state 1 until ECOND meets this
        // 'c'.
        push_mode('c', errmes);
        state = 1;
        break;

      case 26:
        if (tk != "op" || op != "IN") formula_rewriter_stop(errmes, "E-Expected IN");
        copy_to_vesk(src, stpos, nxtpos, errmes);
        if (tpmosk < 2) formula_rewriter_stop(errmes, "E-Unexpected TPMOSK");
        if (mosk(tpmosk - 1) != 'e') formula_rewriter_stop(errmes, "E-Expect e on MOSK");
        // The top letter is the 'c' of the open condition, so the BCE's own letter is the one
        // below it.
        mosk(tpmosk - 1) = 'E';
        state = 27;
        break;

      case 27:
        if (tk != "st") formula_rewriter_stop(errmes, "E-Expected set");
        copy_to_vesk(src, stpos, nxtpos, errmes);
        // If the test began at record 51 and the set ends at 55, a value of length 5 is pushed.
        // State 2 then accepts only ECOND, because previous will be 27.
        push_value('l', 's', tpvesk - test_start + 1, errmes);
        state = 2;
        break;

      default:
        formula_rewriter_stop(errmes, "E-Unexpected state");
    }
    previous = reading;
  }
}
