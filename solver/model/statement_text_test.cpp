// Statements printed from their token records: operators and brackets,
// references with mappings, offsets and elements, sums and quantifiers with
// conditions, line breaks, skipped tokens and the stops.
#include "solver/model/statement_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/farray.h"
#include "solver/base/test_support.h"
#include "solver/model/aritherror.h"
#include "solver/model/nbstack.h"
#include "solver/model/token_records.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using strings = std::vector<std::string>;

// Builds a statement's records with the writer, one token after another.
struct Stmt {
  // Room for 400 records; `n` is the number used so far, and the next token is written at n + 1.
  rt::farray<rt::ftext<4>, 1> rec{rt::farray<rt::ftext<4>, 1>(400)};
  std::int32_t n = 0;
  rt::errmes_t errmes;

  // A token may take several records, so `n` advances by the count the writer reports. The
  // returned reference allows chaining, but a chain begun on a temporary must be copied into a
  // Stmt or used within the same expression.
  Stmt& tok(const char* kind, std::int32_t value, std::string_view text = " ") {
    std::int32_t nrec = 0;
    nbttk1(0, 400, "MMREC", rec, n + 1, kind, value, text, nrec, errmes);
    n += nrec;
    return *this;
  }
  Stmt& cs(std::int32_t c) { return tok("rv", c); }
  Stmt& vc(std::int32_t v) { return tok("vv", v); }
  // An argument index goes through its own writer, which takes the offset along with it; `os` = 0
  // means no offset.
  Stmt& in(std::int32_t i, std::int32_t os = 0) {
    std::int32_t nrec = 0;
    nbtio(0, 400, "MMREC", rec, n + 1, false, i, os, nrec, errmes);
    n += nrec;
    return *this;
  }
  // An element argument is two tokens, the element's number within the set and then the set.
  // Element 2 of set 2 is "south".
  Stmt& el(std::int32_t e, std::int32_t set) { return tok("el", e).tok("st", set); }
  // A mapping comes before the index it applies to, the outermost first. With an offset it is
  // written as a different kind, followed by the offset token.
  Stmt& map(std::int32_t c, std::int32_t os = 0) { return os ? tok("np", c).tok("os", os) : tok("mp", c); }
  Stmt& op(std::string_view o) { return tok("op", 0, o); }
  // The head of a sum, product, extremum or quantifier: operator, running index, then set.
  Stmt& agg(std::string_view o, std::int32_t index, std::int32_t set) { return op(o).in(index).tok("st", set); }
};

// Coefficients X A B C (one argument), D (none), LONGCOEFNAME and Y (two),
// MAPPINGNAME1 (a mapping); variables p_x (one argument), v2; sets COM
// (food, mfg, serv) and REG (north, south); indices i, j, t.
struct StatementText : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  rt::farray<rt::ftext<12>, 1> csnam{rt::farray<rt::ftext<12>, 1>(9)};
  rt::farray<std::int32_t, 1> csnind{rt::farray<std::int32_t, 1>(9)};
  rt::farray<rt::ftext<15>, 1> vcnam{rt::farray<rt::ftext<15>, 1>(2)};
  rt::farray<std::int32_t, 1> vcnind{rt::farray<std::int32_t, 1>(2)};
  rt::farray<rt::ftext<12>, 1> stnam{rt::farray<rt::ftext<12>, 1>(2)};
  rt::farray<char, 1> stelst{rt::farray<char, 1>(2)};
  rt::farray<std::int32_t, 1> ssz{rt::farray<std::int32_t, 1>(2)}, stadd{rt::farray<std::int32_t, 1>(2)};
  rt::farray<rt::ftext<12>, 1> stel{rt::farray<rt::ftext<12>, 1>(5)};
  rt::farray<rt::ftext<12>, 1> innam{rt::farray<rt::ftext<12>, 1>(3)};

  StatementText() {
    const char* cn[] = {"X", "A", "B", "C", "D", "LONGCOEFNAME", "Y", "", "MAPPINGNAME1"};
    // Argument counts in step with the names above. Number 8 is a blank name without arguments,
    // and 9 is the highest valid number, which the range tests rely on.
    const std::int32_t ci[] = {1, 1, 1, 1, 0, 2, 2, 0, 1};
    for (std::int64_t c = 1; c <= 9; ++c) {
      csnam(c) = cn[c - 1];
      csnind(c) = ci[c - 1];
    }
    vcnam(1) = "p_x";
    vcnind(1) = 1;
    vcnam(2) = "v2";
    vcnind(2) = 0;
    stnam(1) = "COM";
    stnam(2) = "REG";
    stelst(1) = stelst(2) = 'k';
    ssz(1) = 3;
    ssz(2) = 2;
    // The two sets share `stel`: COM takes positions 1 to 3 and REG 4 to 5, so the start of REG is
    // 1 + 3 = 4.
    stadd(1) = 1;
    stadd(2) = 4;
    const char* el[] = {"food", "mfg", "serv", "north", "south"};
    for (std::int64_t e = 1; e <= 5; ++e) stel(e) = el[e - 1];
    innam(1) = "i";
    innam(2) = "j";
    innam(3) = "t";
  }

  // An `endpos` of 0 means up to the last record, so an empty range has to be asked for with other
  // numbers, such as 5 to 4. The table sizes passed here must match the arrays filled in the
  // constructor.
  void print(const Stmt& s, std::int32_t stpos = 1, std::int32_t endpos = 0, std::string_view caller = "ngfv",
             std::string_view mode = "TER") {
    nbcndm2(caller, 0, s.n, s.rec, stpos, endpos ? endpos : s.n, mode, 0, 9, 9, csnam, csnind, 2, 2, vcnam, vcnind, 2,
            2, stnam, stelst, ssz, stadd, 5, stel, 3, 3, innam, errmes);
  }
  // The printed statement lines as the printer writes them: without the
  // blank the terminal puts before every line, and without the empty lines
  // that the line break closing each message leaves.
  strings printed() {
    strings out;
    // Blank lines are dropped before the first character is cut off, so every line that reaches
    // substr has at least one character.
    for (const auto& l : run.out_lines()) {
      if (rt::trim(l).empty()) continue;
      out.push_back(l.substr(1));
    }
    return out;
  }
};

// Each case fits on one output line, so the whole text can be compared, blanks included. Double
// blanks are intended: OR is padded to three characters, and in a quantifier with a condition the
// blank after the colon is followed by the one BCOND prints. ISUM, IMINS and BICE have no branch
// of their own in nbcndm2, so their cases also depend on decoding giving the names it does match.
TEST_F(StatementText, Formulas) {
  const struct {
    const char* what;
    Stmt stmt;
    std::string want;
  } cases[] = {
      {"brackets", Stmt().cs(1).in(1).op(":=").cs(2).in(1).op("*").op("(").cs(3).in(1).op("R+").cs(4).in(1).op(")"),
       "X(i) = A(i) * {B(i) + C(i)}"},
      {"nested brackets",
       Stmt().op("(").op("(").op("(").op("(").cs(5).op(")").op(")").op(")").op(")").op("/").op("(").cs(5).op(")"),
       "{[({D})]} / {D}"},
      {"operators", Stmt().op("RN").cs(5).op("R-").cs(5).op("^").tok("rc", 0, "2").op("V-").vc(2).op("SM").vc(2),
       "-D - D^2 - v2 * v2"},
      {"comparisons", Stmt().op("NOT").cs(5).op("LE").cs(5).op("OR").cs(5).op("AND").cs(5).op("NE").cs(5),
       " NOT D LE D OR  D AND D NE D"},
      {"function", Stmt().tok("fn", 0, "LOGE").op("BFARG").op("(").cs(5).op(")").op("EFARG").op("RP").cs(5),
       "LOGE{D} D"},
      {"zero variable", Stmt().vc(3).op("V+").vc(1).in(2, -1), "Zero + p_x(j-1)"},
      {"statement itself", Stmt().cs(0).op(":=").cs(5).op(",").cs(5).op(";;").cs(5).op("!!"), "Assertion = D , D ; D !"},
      {"mappings and elements", Stmt().cs(7).map(9).map(9, -1).in(3, 1).el(2, 2),
       R"(Y(MAPPINGNAME1(MAPPINGNAME1(t+1)-1),"south"))"},
      {"position", Stmt().tok("$p", 0).map(9, 2).in(1).tok("st", 1), "$POS(MAPPINGNAME1(i)+2 , COM )"},
      {"index expression", Stmt().op("IN").map(9).in(2).cs(5), "IN MAPPINGNAME1(j) D"},
      {"sum with condition",
       Stmt().agg("RSUM", 2, 1).op("BCOND").cs(2).in(2).op("GT").tok("rc", 0, "0").op("ECOND").cs(3).in(2).op("ESUM"),
       "SUM(j,COM: A(j) GT 0 , B(j))"},
      {"integer sum, product, extrema",
       Stmt().agg("ISUM", 1, 1).cs(5).op("ESUM").agg("RPROD", 1, 1).cs(5).op("EPROD").agg("MAXS", 1, 2).cs(5).op(
           "EMAXS").agg("IMINS", 1, 2).cs(5).op("EMINS"),
       "SUM(i,COM,D)PROD(i,COM,D)MAXS(i,REG,D)MINS(i,REG,D)"},
      {"index pointer", Stmt().op("RPROD").tok("i*", 3).tok("st", 2).cs(5).op("EPROD"), "SUM(*03,REG,D)"},
      {"quantifier with condition",
       Stmt().op("BFM").op("EALL").agg("ALL", 2, 1).op("BCOND").cs(2).in(2).op("EQ").cs(5).op("ECOND").cs(1).in(2).op(
           ":=").cs(5).op("EFM"),
       "(ALL,j,COM:  A(j) EQ D ) X(j) = D"},
      {"quantifier", Stmt().agg("ALL", 2, 1).cs(1).in(2).op(":=").cs(5), "(ALL,j,COM) X(j) = D"},
      {"conditional expression",
       Stmt().op("BICE").op("BCOND").cs(5).op("GT").cs(5).op("ECOND").cs(5).op("ECE"), " IF( D GT D , D)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run.clear();
    // Needed by the case with coefficient 0, which prints "Assertion" only for this statement
    // type; the other cases do not depend on it.
    aritherror::state.currentigtp = "as";
    print(c.stmt);
    EXPECT_THAT(printed(), ElementsAreArray({"      " + c.want}));
    // `errmes` is shared by all cases and set by a skipped token, so an empty value shows that no
    // token so far was unknown.
    EXPECT_EQ(errmes, "");
  }
  // Every call entered must also have been left again, so the call stack is back at zero.
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
}

TEST_F(StatementText, MessageLines) {
  print(Stmt().cs(1).in(1).op(":=").cs(5));
  // One blank before the message's own 6; the line break closing the message
  // leaves an empty line.
  EXPECT_THAT(run.out_lines(), ElementsAreArray({"       X(i) = D", "  "}));
}

TEST_F(StatementText, LongStatementsBreakBetweenPieces) {
  Stmt s;
  s.cs(1).in(1).op(":=");
  // After "X(i) = " the next column is 13, and each further "A(i)" with its " + " takes 7. The
  // ninth "A(i)" leaves column 73, and 73 + 3 is more than 75, so the " + " moves down and the
  // second line begins with one blank more.
  for (int k = 0; k < 12; ++k) s.cs(2).in(1).op("R+");
  s.cs(5);
  print(s);
  const strings lines = printed();
  ASSERT_EQ(lines.size(), 2u);
  // A piece that does not fit goes whole to the next line.
  EXPECT_EQ(lines[0], "      X(i) = A(i) + A(i) + A(i) + A(i) + A(i) + A(i) + A(i) + A(i) + A(i)");
  EXPECT_EQ(lines[1], "       + A(i) + A(i) + A(i) + D");
  for (const auto& l : lines) EXPECT_LE(l.size(), 75u);
}

// A reference whose first argument makes a piece longer than 37 characters
// starts a new line even when it would fit; references break only between
// arguments.
TEST_F(StatementText, LongReferenceStartsNewLine) {
  // The first piece has 43 characters: 13 for the name and parenthesis, 26 for two mappings, then
  // "i)),". It would fit after "D + " but is over 37 and so moves down. The second has only 30 and
  // moves because 49 + 30 passes column 75.
  print(Stmt().cs(5).op("R+").cs(6).map(9).map(9).in(1).map(9).map(9).in(2));
  EXPECT_THAT(printed(), ElementsAreArray({"      D +", "      LONGCOEFNAME(MAPPINGNAME1(MAPPINGNAME1(i)),",
                                           "      MAPPINGNAME1(MAPPINGNAME1(j)))"}));
}

TEST_F(StatementText, PartOfStatement) {
  const Stmt s = Stmt().cs(1).in(1).op(":=").cs(2).in(1).op("/").cs(3).in(1);
  // Records 4 and 5 are A(i), 6 is the division and 7 starts B(i). Its index is in record 8, past
  // the end position, and is still printed since the token starts within the range.
  print(s, 4, 7);
  EXPECT_THAT(printed(), ElementsAreArray({"      A(i) / B(i)"}));
  run.clear();
  // An end before the start prints nothing, not even a blank line.
  print(s, 5, 4);
  EXPECT_TRUE(printed().empty());
}

TEST_F(StatementText, UnknownTokensSkippedWithWarning) {
  Stmt s;
  // Fifteen structural tokens that print nothing push the later ones to two-digit record numbers,
  // and D takes record 16. The header token fills two records, so VP is reported as number 19.
  for (int k = 0; k < 15; ++k) s.op("BEQ");
  s.cs(5).tok("hd", 0, "ABCD").op("VP").cs(5);  // the header token is record 17
  print(s);
  EXPECT_THAT(run.out_lines(), ::testing::IsSupersetOf({"  %%W Record number 17 ignored. TKTP is 'hd'.",
                                                        R"(  %%W Record number 19 ignored. TKTP is 'op'.  [TKOP="VP"])",
                                                        "       DD"}));
  EXPECT_EQ(errmes, "W-Unexpected token encountered in NBCNDM2");
  // One count for each skipped token, while `errmes` holds just a single message.
  EXPECT_EQ(kx_dict_str_int::dict_str_int_get(termination::warning_count, "general", 0), 2);
}

// Each case must end the run with the given code and message. "fm" is neither "as" nor "st", so
// coefficient 0 has no word to print. Variable 4 is already refused while the token is decoded, so
// its message is not the printer's own "E-Variable number out of range".
TEST_F(StatementText, Stops) {
  const struct {
    const char* what;
    Stmt stmt;
    const char* igtp;
    const char* caller;
    const char* mode;
    int code;
    const char* message;
  } cases[] = {
      {"caller", Stmt().cs(5), "fm", "ng", "TER", rt::kExitInternal, "E-unexpected caller: ng"},
      {"mode", Stmt().cs(5), "fm", "ngfv", "FIL", rt::kExitInternal, "E-Invalid MODE value: FIL"},
      {"close without open", Stmt().op("ECOND"), "fm", "ngfv", "TER", rt::kExitInternal, "E-MOSK problem"},
      {"condition outside", Stmt().op("BCOND"), "fm", "ngfv", "TER", rt::kExitInternal, "E-Expect TPMOSK > 0"},
      {"statement of a formula", Stmt().cs(0), "fm", "ngfv", "TER", rt::kExitInternal,
       "E-unexpected currentIGTP with tkint<0"},
      {"set number", Stmt().tok("st", 3), "fm", "ngfv", "TER", rt::kExitInternal, "E-Set number out of range"},
      {"index number", Stmt().cs(1).in(4), "fm", "ngfv", "TER", rt::kExitInternal, "E-Index number out of range"},
      {"mapping number", Stmt().cs(1).map(10).in(1), "fm", "ngfv", "TER", rt::kExitInternal,
       "E-Coefficient number out of range"},
      {"variable number", Stmt().vc(4), "fm", "ngfv", "TER", rt::kExitInternal, "E-TKINT out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run.clear();
    aritherror::state.currentigtp = c.igtp;
    // A stop leaves the shared mode stack as it was at that moment; the next case starts clean
    // because nbcndm2 resets the top on entry.
    EXPECT_EQ(kx_testing::exit_code_of([&] { print(c.stmt, 1, 0, c.caller, c.mode); }), c.code);
    EXPECT_THAT(run.out(), HasSubstr(c.message));
  }
  run.clear();
  // The other word for a number that is not positive; arguments are printed after it as after any
  // name.
  aritherror::state.currentigtp = "st";
  print(Stmt().cs(-1).in(1));
  EXPECT_THAT(printed(), ElementsAreArray({"      Data dependent set(i)"}));
}

// An element whose position lies outside the element names is refused.
TEST_F(StatementText, ElementPositionChecked) {
  // Element 2 of REG would then be at 5 + 2 - 1 = 6, one past the five element names.
  stadd(2) = 5;
  EXPECT_EQ(kx_testing::exit_code_of([&] { print(Stmt().cs(1).el(2, 2)); }), rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected eltpos"));
}

// The mode stack is made on first use and grows one entry at a time.
TEST_F(StatementText, ModeStackGrows) {
  Stmt s;
  // All 60 conditions are opened before the first is closed, so the stack must hold 60 entries at
  // once. The 360 tokens fit in the 400 records of a Stmt.
  for (int k = 0; k < 60; ++k) s.op("BCE").op("BCOND").cs(5);
  for (int k = 0; k < 60; ++k) s.op("ECOND").cs(5).op("ECE");
  print(s);
  // Starting from 50 entries, pushes 51 to 60 each add one, so the size ends at exactly 60; growth
  // in larger blocks would fail here.
  EXPECT_EQ(nbstack::mmmosk, 60);
  EXPECT_EQ(nbstack::tpmosk, 0);
}

}  // namespace
