// Printing statements from their token records.
#include "solver/model/statement_text.h"

#include <array>
#include <cstdio>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/m_str.h"
#include "solver/base/termination.h"
#include "solver/model/aritherror.h"
#include "solver/model/lengths.h"
#include "solver/base/model_stops.h"
#include "solver/model/nbstack.h"
#include "solver/model/token_scan.h"

namespace {

constexpr std::string_view kStatementTextName = "NBCNDM2";
constexpr std::int32_t kMaxLine = 75;    // characters of an output line
constexpr std::int32_t kMaxPiece = 75;   // characters of one piece
constexpr std::int32_t kFirstCol = 6;    // every line starts with 5 blanks
constexpr std::int32_t kLongArgument = 37;  // an argument this long starts a line of its own
constexpr std::int32_t kMaxMappings = 50;

// Does not return, so the range tests below can use it as a guard and the lookup after them runs
// only with a valid number. Callers that pass no code stop with the program error code.
[[noreturn]] void statement_text_stop(rt::text_ref errmes, std::string_view message,
                       std::int32_t code = termination::prog_err_id) {
  model_stops::stop(kStatementTextName, errmes, message, code);
}

// A name without its trailing blanks; an empty name prints as one blank.
std::string statement_text_name_of(std::string_view n) { return std::string(n.substr(0, rt::len_trim1(n))); }

// The plus sign has to be added by hand: 2 gives "+2", while -1 already brings its own sign. Zero
// would give "0", so callers test for a nonzero offset first.
std::string signed_offset(std::int32_t os) { return (os > 0 ? "+" : "") + std::to_string(os); }

// Pads to at least two digits, so 3 gives "03"; a longer number such as 123 keeps all its digits.
std::string two_digits(std::int32_t n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

// Records which construct opened a condition, so that the later ECOND knows how to close it: 'a'
// for ALL, 's' for a sum, product or extremum, 'e' for a conditional expression. `tpmosk` is the
// number of entries in use. A full stack is enlarged by one entry before the write.
void statement_text_push_mode(char code, rt::text_ref errmes) {
  if (nbstack::tpmosk >= nbstack::mmmosk) nbstack::nbamok("d", nbstack::tpmosk + 1, nbstack::tpmosk + 1, errmes);
  nbstack::mosk(++nbstack::tpmosk) = code;
}

// The model tables bundled for the lookup lambdas of nbcndm2. `stadd` is held by reference, so a
// Tables object must not outlive the call that built it.
struct Tables {
  std::int32_t mmncs, numcs;
  rt::text_array_view csnam;
  std::int32_t mmnvc, numvc;
  rt::text_array_view vcnam;
  std::int32_t numst;
  rt::text_array_view stnam;
  const rt::farray_view<std::int32_t, 1>& stadd;
  std::int64_t mmel;
  rt::text_array_view stel;
  std::int32_t mmnin, numin;
  rt::text_array_view innam;
};

// The output line being filled and the pieces placed on it.
class Printer {
 public:
  explicit Printer(rt::text_ref errmes) : errmes_(errmes) {}

  // Places a piece; with `long_starts_line` a piece longer than an argument
  // normally is starts a new line even when it would fit.
  void place(const std::string& add, bool long_starts_line = false) {
    const auto numadd = static_cast<std::int32_t>(add.size());
    // Checked before anything is flushed, so a hopeless piece stops the run without first printing
    // the line in progress.
    if (numadd > kMaxPiece) statement_text_stop(errmes_, "E-NUMADD too long");
    if (chpos_ + numadd > kMaxLine || (long_starts_line && numadd > kLongArgument && chpos_ > kFirstCol)) {
      flush();
      // After a flush the text starts in column 6, so a piece of 70 characters just fills columns
      // 6 to 75 (6 + 70 = 76), while one of 71 stops. The test before the flush is stricter by one
      // column, so a piece that would end in column 75 always goes through here.
      if (chpos_ + numadd > kMaxLine + 1) statement_text_stop(errmes_, "E-NUMADD too long");
    }
    // Replaces as many characters as it inserts, so the buffer keeps its 75 characters. `chpos_`
    // counts columns from 1, hence the minus one.
    line_.replace(static_cast<std::size_t>(chpos_ - 1), add.size(), add);
    chpos_ += numadd;
  }
  // Writes the columns filled so far without trailing blanks, adding one blank in front of the
  // five already in the buffer, then blanks the buffer and returns to column 6. Without the
  // refill, the tail of a long line would remain behind a shorter one.
  void flush() {
    const std::string_view text = rt::trim(std::string_view(line_).substr(0, static_cast<std::size_t>(chpos_ - 1)));
    kx_output::kx_to_out_1('t', 0, " " + std::string(text) + R"(\\n)");
    line_.assign(kMaxLine, ' ');
    chpos_ = kFirstCol;
  }
  // Prints the last, partly filled line. If nothing was placed since the last flush, no blank line
  // is written.
  void finish() {
    if (chpos_ > kFirstCol) flush();
  }

 private:
  rt::text_ref errmes_;
  std::string line_ = std::string(kMaxLine, ' ');
  // Column, counted from 1, where the next piece goes. It runs from 6 to 76, and 76 means the line
  // is full, so the next piece forces a flush.
  std::int32_t chpos_ = kFirstCol;
};

}  // namespace

// Decodes one token at a time with nbnxt3, turns it into a short piece of text and gives it to the
// Printer, which decides on line breaks. Two pieces of state link tokens that lie far apart:
// `brtype` for the bracket style and the shared mode stack for open conditions. Unknown tokens are
// warned about and skipped, but a wrong caller, mode or table number stops the run.
void nbcndm2(std::string_view caller, std::int32_t unit, std::int32_t maxsiz, rt::text_array_view array,
             std::int32_t stpos, std::int32_t endpos, std::string_view mode, std::int32_t /*outun*/,
             std::int32_t mmncs, std::int32_t numcs, rt::text_array_view csnam,
             const rt::farray_view<std::int32_t, 1>& csnind, std::int32_t mmnvc, std::int32_t numvc,
             rt::text_array_view vcnam, const rt::farray_view<std::int32_t, 1>& vcnind, std::int32_t mmnst,
             std::int32_t numst, rt::text_array_view stnam, const rt::farray_view<char, 1>& stelst,
             const rt::farray_view<std::int32_t, 1>& stszub, const rt::farray_view<std::int32_t, 1>& stadd,
             std::int64_t mmel, rt::text_array_view stel, std::int32_t mmnin, std::int32_t numin,
             rt::text_array_view innam, rt::text_ref errmes) {
  kx_callinfo::scope ci(kStatementTextName);
  if (caller != "ngfv") statement_text_stop(errmes, "E-unexpected caller: " + std::string(caller));
  if (mode != "TER") statement_text_stop(errmes, "E-Invalid MODE value: " + rt::ftext<3>(mode).str());
  const Tables tb{mmncs, numcs, csnam, mmnvc, numvc, vcnam, numst, stnam, stadd, mmel, stel, mmnin, numin, innam};

  // The stack is shared state that outlasts the call: it is made with 50 entries on first use and
  // kept afterwards. Its top is reset on every call, so entries left by a print that stopped
  // halfway cannot pair with an ECOND of this one.
  if (nbstack::mmmosk == 0) nbstack::nbamok("p", 50, 0, errmes);
  nbstack::tpmosk = 0;
  Printer out(errmes);
  std::int32_t brtype = 1;
  if (endpos < stpos) return;

  rt::ftext<2> tktp;
  rt::ftext<6> tkop;
  rt::ftext<24> chr;
  // Everything from `tktp` down to `mapos` is filled anew by nbnxt3 for each token; the lambdas
  // below capture these variables by reference and so see the token decoded last.
  std::int32_t nxtpos = 0, tkint = 0, tkindn = 0, tksetn = 0, tkvnie = 0, lchar = 0, tstmap = 0;
  bool tkcond = false;
  rt::farray<char, 1> isinel(lengths::mmind);
  rt::farray<std::int32_t, 1> ieint(lengths::mmind), ieos(lengths::mmind), elstn(lengths::mmind),
      nstmap(lengths::mmind);
  rt::farray<std::int32_t, 1> stmap(kMaxMappings), mapos(kMaxMappings);

  // Names looked up by numbers read from the records are checked first.
  auto set_name = [&](std::int32_t n) {
    if (n < 1 || n > tb.numst || n > tb.stnam.size()) statement_text_stop(errmes, "E-Set number out of range");
    return statement_text_name_of(tb.stnam(n).view());
  };
  auto index_name = [&](std::int32_t n) {
    if (n < 1 || n > tb.mmnin || n > tb.innam.size()) statement_text_stop(errmes, "E-Index number out of range");
    return statement_text_name_of(tb.innam(n).view());
  };
  auto coef_name = [&](std::int32_t n) {
    if (n < 1 || n > tb.mmncs || n > tb.csnam.size()) statement_text_stop(errmes, "E-Coefficient number out of range");
    return statement_text_name_of(tb.csnam(n).view());
  };

  // A coefficient, variable, $POS or index expression with its arguments.
  auto reference = [&](std::string_view kind) {
    std::string head;
    if (kind == "rv") {
      if (tkint > 0) {
        // Zero or a negative number is no coefficient: it stands for the statement itself, and the
        // current statement type decides the word printed. Any type other than "as" or "st" stops.
        head = coef_name(tkint);
      } else if (aritherror::state.currentigtp == "as") {
        head = "Assertion";
      } else if (aritherror::state.currentigtp == "st") {
        head = "Data dependent set";
      } else {
        statement_text_stop(errmes, "E-unexpected currentIGTP with tkint<0");
      }
    } else if (kind == "vv") {
      // The number one past the last variable is the zero variable and has no entry in `vcnam`, so
      // it must be caught before the range check. With `mmnvc` = 2, number 3 prints "Zero" and 4
      // stops.
      if (tkint == tb.mmnvc + 1) {
        head = "Zero";
      } else {
        if (tkint < 1 || tkint > tb.mmnvc || tkint > tb.vcnam.size())
          statement_text_stop(errmes, "E-Variable number out of range");
        head = statement_text_name_of(tb.vcnam(tkint).view());
      }
    } else if (kind == "$p") {
      head = "$POS";
    }
    // Both kinds have exactly one argument: the endings chosen below add the set name of $POS, or
    // the blank after an index expression, to the last argument only.
    if ((kind == "$p" || kind == "ie") && tkvnie != 1) statement_text_stop(errmes, "E-Expect 1");
    if (kind == "$p" || ((kind == "rv" || kind == "vv") && tkvnie > 0)) head += "(";
    if (tkvnie == 0) {
      out.place(head, true);
      return;
    }
    std::int32_t map0 = 0;  // mappings of the arguments before this one
    for (std::int32_t k = 1; k <= tkvnie; ++k) {
      // Each argument becomes one piece, with the name and its opening parenthesis joined to the
      // first. This is what keeps a line break from falling inside an argument.
      std::string add = k == 1 ? head : std::string();
      for (std::int32_t m = map0 + 1; m <= map0 + nstmap(k); ++m) add += coef_name(stmap(m)) + "(";
      switch (isinel(k)) {
        case 'i':
          add += index_name(ieint(k));
          if (ieos(k) != 0) add += signed_offset(ieos(k));
          break;
        case 'e': {
          if (ieos(k) != 0) statement_text_stop(errmes, "E-No offset with element");
          const std::int32_t set = elstn(k);
          if (set < 1 || set > tb.stadd.size()) statement_text_stop(errmes, "E-Unexpected eltpos");
          // `stadd` gives the position of the set's first element: with 4 there, element 2 is 4 +
          // 2 - 1 = 5. The sum is formed in 64 bits so that it cannot overflow before the check.
          const std::int64_t eltpos = static_cast<std::int64_t>(tb.stadd(set)) + ieint(k) - 1;
          if (eltpos < 1 || eltpos > tb.mmel || eltpos > tb.stel.size())
            statement_text_stop(errmes, "E-Unexpected eltpos");
          add += "\"" + statement_text_name_of(tb.stel(eltpos).view()) + "\"";
          break;
        }
        case '*':
          add += "*" + two_digits(ieint(k));
          break;
        default:
          statement_text_stop(errmes, "E-Invalid ISINEL value", termination::user_err_id);
      }
      // Mappings were opened from the outside in, so they close in reverse, each followed by its
      // own offset. Two mappings on t+1, the inner with offset -1, give "M(M(t+1)-1)" for a
      // mapping named M.
      for (std::int32_t m = map0 + nstmap(k); m > map0; --m) {
        add += ")";
        if (mapos(m) != 0) add += signed_offset(mapos(m));
      }
      // The mappings of all arguments lie one after another in `stmap` and `mapos`, so the start
      // moves on by this argument's count.
      map0 += nstmap(k);
      if (k < tkvnie) {
        add += ",";
      } else if (kind == "$p") {
        add += " , " + set_name(tksetn) + " )";
      } else if (kind == "ie") {
        add += " ";
      } else {
        add += ")";
      }
      out.place(add, true);
    }
  };

  // The head of a sum, product, maximum or minimum: "SUM(j,SET," or, with a
  // condition, "SUM(j,SET:".
  auto aggregate = [&](std::string_view word) {
    // An index of zero or less is a numbered pointer rather than a named index: -3 prints as
    // "*03".
    std::string add = tkindn <= 0 ? "SUM(*" + two_digits(-tkindn) : std::string(word) + "(" + index_name(tkindn);
    add += "," + set_name(tksetn) + (tkcond ? ":" : ",");
    // Pushed only when a condition follows, because only then will an ECOND come to take the entry
    // off.
    if (tkcond) statement_text_push_mode('s', errmes);
    return add;
  };

  std::int32_t p = stpos;
  // `endpos` limits where a token may start, not where it ends: a reference starting at `endpos`
  // is printed with all its arguments even if their records lie beyond it.
  do {
    nbnxt3("ngfv", unit, maxsiz, array, p, maxsiz, nxtpos, tktp, tkint, tkop, tkindn, tksetn, tkcond, tkvnie, isinel,
           ieint, ieos, elstn, chr, lchar, tstmap, nstmap, kMaxMappings, "DSTMAP declared locally in NBCNDM2", stmap,
           mapos, mmncs, csnind, mmnvc, vcnind, mmnst, numst, stelst, stszub, stnam, errmes);
    const std::string kind(tktp.view());
    const std::string op(tkop.trimmed());
    bool known = true;
    std::string add;
    if (kind == "op") {
      if (op == "(") {
        // `brtype` is the style of the next opening bracket and cycles 1, 2, 3, 1, so a fourth
        // level prints "{" again.
        static constexpr std::array<const char*, 3> open = {"{", "[", "("};
        add = open[static_cast<std::size_t>(brtype - 1)];
        brtype = brtype % 3 + 1;
      } else if (op == ")") {
        // Shifted by one against the opening table, because `brtype` has already moved past the
        // bracket being closed. After "{" it is 2, which selects "}", and (2 + 1) % 3 + 1 brings
        // it back to 1.
        static constexpr std::array<const char*, 3> close = {")", "}", "]"};
        add = close[static_cast<std::size_t>(brtype - 1)];
        brtype = (brtype + 1) % 3 + 1;
      } else if (op == "*" || op == "SM") {
        add = " * ";
      } else if (op == "R+" || op == "V+") {
        add = " + ";
      } else if (op == "R-" || op == "V-") {
        add = " - ";
      } else if (op == "RN" || op == "VN") {
        add = "-";
      } else if (op == "RP") {
        add = " ";
      } else if (op == ":=") {
        add = " = ";
      } else if (op == "/") {
        add = " / ";
      } else if (op == "^") {
        add = "^";
      } else if (op == "LE" || op == "LT" || op == "GE" || op == "GT" || op == "EQ" || op == "NE") {
        add = " " + op + " ";
      } else if (op == "NOT" || op == "AND" || op == "OR") {
        // The operator is padded to three characters, so OR prints with two blanks after it.
        add = " " + rt::ftext<3>(op).str() + " ";
      } else if (op == "ALL") {
        // Without a condition the parenthesis closes here; with one it stays open until the ECOND
        // prints " ) ".
        add = "(ALL," + index_name(tkindn) + "," + set_name(tksetn) + (tkcond ? ": " : ") ");
        if (tkcond) statement_text_push_mode('a', errmes);
      } else if (op == "IN") {
        add = "IN ";
      } else if (op == "RSUM" || op == "VSUM") {
        add = aggregate("SUM");
      } else if (op == "RPROD") {
        add = aggregate("PROD");
      } else if (op == "MAXS" || op == "MINS") {
        add = aggregate(op);
      } else if (op == "BCE") {
        add = " IF(";
        statement_text_push_mode('e', errmes);
      } else if (op == "BCOND") {
        if (nbstack::tpmosk < 1) statement_text_stop(errmes, "E-Expect TPMOSK > 0");
        add = " ";
      } else if (op == "ECOND") {
        // An empty stack yields a zero character, which matches no mode and ends in the stop, so
        // the pop below never takes the top under zero.
        const char top = nbstack::tpmosk > 0 ? nbstack::mosk(nbstack::tpmosk) : '\0';
        if (top == 'a') {
          add = " ) ";
        } else if (top == 's' || top == 'e') {
          add = " , ";
        } else {
          statement_text_stop(errmes, "E-MOSK problem");
        }
        --nbstack::tpmosk;
      } else if (op == "ESUM" || op == "ECE" || op == "EPROD" || op == "EMAXS" || op == "EMINS") {
        // Closes the parenthesis opened by the head of the sum, product or extremum, or by " IF(".
        add = ")";
      } else if (op == "BEQ" || op == "EEQ" || op == "BFM" || op == "EFM" || op == "BUD" || op == "EUD" ||
                 op == "BFARG" || op == "EFARG" || op == "EALL") {
        // brackets of the statement's structure: nothing to print
      } else if (op == ",") {
        add = " , ";
      } else if (op == ";;") {
        add = " ; ";
      } else if (op == "!!") {
        add = " ! ";
      } else {
        known = false;
      }
    } else if (kind == "st") {
      add = set_name(tkint) + " ";
    } else if (kind == "rc") {
      // A constant is copied with exactly `lchar` characters, whereas a function name loses its
      // trailing blanks.
      add = std::string(chr.view().substr(0, static_cast<std::size_t>(lchar)));
    } else if (kind == "fn") {
      add = statement_text_name_of(chr.view().substr(0, static_cast<std::size_t>(lchar)));
    } else if (kind == "rv" || kind == "vv" || kind == "$p" || kind == "ie") {
      reference(kind);
    } else {
      known = false;
    }

    if (!known) {
      // The warning is written at once while the current line is still in the buffer, so it can
      // appear above the text that precedes the token.
      std::string warning = R"(\\n %%W Record number )" + std::to_string(p) + " ignored. TKTP is '" + kind + "'.";
      if (kind == "op") warning += "  [TKOP=\"" + op + "\"]";
      kx_output::kx_to_out_1('t', 0, warning);
      termination::kxwrn("in", 1);
      errmes = "W-Unexpected token encountered in NBCNDM2";
    } else if (!add.empty()) {
      // References place their own pieces and leave `add` empty, as do the structural brackets, so
      // an empty piece is normal here and not an unknown token.
      out.place(add);
    }
    p = nxtpos;
  } while (p <= endpos);
  out.finish();
}
