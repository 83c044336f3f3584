// The formula rewriter's driver: statements replayed in evaluation order,
// the failing division, power or function call located, the rewritten
// statement, and the stops on malformed statements.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/model/formula_rewriter.h"
#include "solver/model/formula_rewriter_test_support.h"
#include "solver/model/token_records.h"

namespace {

using ::testing::HasSubstr;
using rewriter_testing::joined;
namespace ns = nbstack;

// Statement records written as the generated program writes them.
struct statement {
  // The 400 records are a fixed limit; the same number is passed to nbttk1 as the size of the
  // array.
  formula_rewriter::records rec{400};
  std::int32_t n = 0;
  rt::errmes_t errmes;

  statement& tok(const char* kind, std::int32_t number, std::string_view text = " ") {
    std::int32_t nrec = 0;
    // nbttk1 writes the token from record n + 1 on and reports in nrec how many records it took.
    // That can be more than one: CUMLOGNORMAL becomes fCUM *LOG *NOR *MAL, so n must advance by
    // nrec, not by 1.
    nbttk1(0, 400, "MMREC", rec, n + 1, kind, number, text, nrec, errmes);
    n += nrec;
    return *this;
  }
  // The short calls below choose the kind of token, which shows in the record's first letter:
  // cs(1) gives C1, vc(1) V1, in(1) I1, st(1) S1 and rc("2.5") R2.5. A coefficient's or variable's
  // indices follow as tokens of their own.
  statement& op(std::string_view name) { return tok("op", 0, name); }
  statement& cs(std::int32_t c) { return tok("rv", c); }
  statement& vc(std::int32_t v) { return tok("vv", v); }
  statement& in(std::int32_t i) { return tok("in", i); }
  statement& st(std::int32_t s) { return tok("st", s); }
  statement& fn(std::string_view name) { return tok("fn", 0, name); }
  statement& rc(std::string_view text) { return tok("rc", 0, text); }
};

// A replay ends in one of two ways. When the failing operation is found, left and right hold its
// operands; otherwise body holds the rewritten statement between anxst and anxend.
struct result {
  bool found = false;
  std::int32_t expend = 0, len1 = 0, len2 = 0, anxst = 0, anxend = 0, nquant = 0;
  std::string left, right, body;
};

struct RewriterDriver : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  // Coefficients 1-9 with no arguments except 5-8 (one each) and 9 (two);
  // variables 1-3 with one argument; sets REG (1) and COM (2).
  rt::farray<std::int32_t, 1> csnind{20}, vcnind{5}, stszub{2};
  rt::farray<char, 1> cstp{20}, stelst{2};
  rt::farray<rt::ftext<12>, 1> stnam{2};
  std::string vkeep = "kkk";
  // What the call gets, changed by the tests.
  std::string caller = "ngfv", igtype = "fm", action = "check", kind = "divz";
  bool checkargs = false;
  // The number of the operation to look for, counted in evaluation order; kind picks the counter
  // that applies. No statement here has 99 divisions, so by default the replay runs to the end and
  // rewrites the whole statement.
  std::int32_t divno = 99, powerno = 0, logeno = 0, lognno = 0, clognno = 0, sqrtno = 0, log10no = 0;
  std::int32_t extra = 0;  // records read past the statement's end

  RewriterDriver() {
    cstp.fill('r');
    for (int c : {5, 6, 7, 8}) csnind(c) = 1;
    csnind(9) = 2;
    vcnind.fill(1);
    stszub(1) = 3;
    stszub(2) = 4;
    stelst.fill('k');
    stnam(1) = "REG";
    stnam(2) = "COM";
  }
  ~RewriterDriver() override {
    // The stacks live in namespaces and outlast the fixture, so they are emptied here for the next
    // test.
    ns::reset_state();
    nbfvim::reset_state();
  }

  // Places the statement in vesk as the error report does (ten times its
  // size, records from 1, output after record 1) and replays it.
  result replay(const statement& s) {
    ns::reset_state();  // the report makes one search per run
    nbfvim::reset_state();
    ns::nbavek("p", 10 * s.n, 10 * s.n, errmes);
    // The statement is copied into the value stack itself, which serves both as input and as the
    // place where the rewritten records are built. That is why it was given ten times the
    // statement's size above.
    for (std::int32_t k = 1; k <= s.n; ++k) ns::vesk(k) = s.rec(k);
    result r;
    bool isdvbz = true;
    nbrwov2(caller, 7, igtype, 0, checkargs, action, 1, s.n + extra, 3, vkeep, false, isdvbz, 1, r.anxst, r.anxend, 1,
            r.nquant, 20, csnind, cstp, 5, vcnind, 2, 2, stelst, stszub, stnam, false, true, kind, divno, powerno,
            log10no, logeno, sqrtno, lognno, clognno, r.found, r.expend, r.len1, r.len2, errmes);
    EXPECT_FALSE(isdvbz);
    if (r.found) {
      // The operands lie next to each other and end at expend. With len1 = 3 and len2 = 1 the left
      // one is records expend - 3 to expend - 1 and the right one is expend.
      r.left = joined(ns::vesk, r.expend - r.len1 - r.len2 + 1, r.expend - r.len2);
      r.right = joined(ns::vesk, r.expend - r.len2 + 1, r.expend);
    } else {
      r.body = joined(ns::vesk, r.anxst, r.anxend);
    }
    return r;
  }

  void expect_stop(const statement& s, const std::string& message, int code = 4) {
    run.clear();
    kxbas1_variables::state.kxinternalerroroccurred = false;  // each case is a run of its own
    EXPECT_EQ(kx_testing::exit_code_of([&] { replay(s); }), code);
    // The parentheses are part of the match, so a longer message that merely contains this one
    // does not pass.
    EXPECT_THAT(run.out(), HasSubstr("(" + message + ")")) << run.out();
    EXPECT_THAT(run.out(), HasSubstr("NBRWOV2"));
  }
};

// A = B / C / D
statement formula_rewriter_three_quotients() {
  statement s;
  s.op("BFM").cs(1).op(":=").cs(2).op("/").cs(3).op("/").cs(4).op("EFM");
  return s;
}

TEST_F(RewriterDriver, SecondDivisionInEvaluationOrder) {
  const auto s = formula_rewriter_three_quotients();
  // The second division divides the result of the first, so its left operand is the whole of C2 O/
  // C3. Read from the right, it would have been C2 over a quotient.
  divno = 2;
  auto r = replay(s);
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.left, "C2 O/ C3");
  EXPECT_EQ(r.right, "C4");
  EXPECT_EQ(r.len1, 3);
  EXPECT_EQ(r.len2, 1);
  divno = 1;
  r = replay(s);
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.left, "C2");
  EXPECT_EQ(r.right, "C3");
  // Not there: the whole statement is rewritten.
  divno = 3;
  r = replay(s);
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.body, "C1 O:= C2 O/ C3 O/ C4");
  // Output starts after record 1, so BFM is record 2 and the body begins at 3.
  EXPECT_EQ(r.anxst, 3);  // after the BFM record in front of the body
  EXPECT_EQ(r.nquant, 0);
}

TEST_F(RewriterDriver, EqualPrecedenceGroupsFromTheLeft) {
  // Grouping shows in the parentheses. In X ^ Y ^ Z the first power comes out as a 'w' and is
  // parenthesised again by the second, hence the double opening. In -(A + B) * C the minus binds
  // tighter than "*", so it applies to the sum alone and not to the product.
  const struct {
    const char* what;
    statement s;
    const char* body;
  } cases[] = {
      {"A - B - C", statement().op("BFM").cs(1).op(":=").cs(2).op("R-").cs(3).op("R-").cs(4).op("EFM"),
       "C1 O:= C2 OR- C3 OR- C4"},
      {"A - (B - C)",
       statement().op("BFM").cs(1).op(":=").cs(2).op("R-").op("(").cs(3).op("R-").cs(4).op(")").op("EFM"),
       "C1 O:= C2 OR- O( C3 OR- C4 O)"},
      {"X ^ Y ^ Z", statement().op("BFM").cs(1).op(":=").cs(2).op("^").cs(3).op("^").cs(4).op("EFM"),
       "C1 O:= O( O( C2 O) O^ O( C3 O) O) O^ O( C4 O)"},
      {"A + B * C", statement().op("BFM").cs(1).op(":=").cs(2).op("R+").cs(3).op("*").cs(4).op("EFM"),
       "C1 O:= C2 OR+ C3 O* C4"},
      {"-(A + B) * C",
       statement().op("BFM").cs(1).op(":=").op("RN").op("(").cs(2).op("R+").cs(3).op(")").op("*").cs(4).op("EFM"),
       "C1 O:= ORN O( C2 OR+ C3 O) O* C4"},
      {"A / 2.5", statement().op("BFM").cs(1).op(":=").cs(2).op("/").rc("2.5").op("EFM"), "C1 O:= C2 O/ R2.5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = replay(c.s);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.body, c.body);
  }
  // The second power of X ^ Y ^ Z raises X ^ Y.
  kind = "power";
  // The operands are handed over as they stood before the join: the right one is a bare C4,
  // without the parentheses seen in the rewritten statement.
  powerno = 2;
  const auto r = replay(cases[2].s);
  ASSERT_TRUE(r.found);
  EXPECT_EQ(r.left, "O( C2 O) O^ O( C3 O)");
  EXPECT_EQ(r.right, "C4");
}

TEST_F(RewriterDriver, QuantifiersConditionsAndIndexTests) {
  // ALL(i,REG) ALL(j,COM) X(i,j) := A(i) * (B(i) + C(i)) + RSUM(k,COM: E(k) > 0, A(k) / B(k))
  statement sum;
  // Two quantifiers around an assignment whose one division sits inside a conditional sum, so the
  // search has to get through nested constructs and a condition first.
  sum.op("BFM").op("ALL").in(1).st(1).op("ALL").in(2).st(2);
  sum.cs(9).in(1).in(2).op(":=").cs(5).in(1).op("*").op("(").cs(6).in(1).op("R+").cs(7).in(1).op(")");
  sum.op("R+").op("RSUM").in(3).st(2).op("BCOND").cs(8).in(3).op("GT").rc("0").op("ECOND");
  sum.cs(5).in(3).op("/").cs(6).in(3).op("ESUM").op("EALL").op("EALL").op("EFM");
  // ALL(i,REG: A(i) > 0) X(i) := IF(i IN REG, B(i) / C(i))
  statement test;
  // The condition of this ALL belongs to the quantifier and does not appear in the body; the BCOND
  // inside BCE belongs to the conditional element and does.
  test.op("BFM").op("ALL").in(1).st(1).op("BCOND").cs(5).in(1).op("GT").rc("0").op("ECOND");
  test.cs(6).in(1).op(":=").op("BCE").op("BCOND").in(1).op("IN").st(1).op("ECOND");
  test.cs(7).in(1).op("/").cs(8).in(1).op("ECE").op("EALL").op("EFM");
  const struct {
    const char* what;
    const statement& s;
    // The number of ALL quantifiers around the assignment. Their records come before anxst and
    // their EALL records after anxend, so the body shows neither.
    std::int32_t nquant;
    const char* body;
    const char* numerator;
    const char* denominator;
  } cases[] = {
      {"conditional sum under two quantifiers", sum, 2,
       "C9 I1 I2 O:= C5 I1 O* O( C6 I1 OR+ C7 I1 O) OR+ XRSU I3 S2 XBCO C8 I3 OGT R0 XECO C5 I3 O/ C6 I3 XESU",
       "C5 I3", "C6 I3"},
      {"quantifier condition and index test", test, 1,
       "C6 I1 O:= OBCE XBCO I1 OIN S1 XECO C7 I1 O/ C8 I1 OECE", "C7 I1", "C8 I1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The previous case left divno at 1, which would end this replay at the division instead of
    // rewriting the statement.
    divno = 99;
    auto r = replay(c.s);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.nquant, c.nquant);
    EXPECT_EQ(r.body, c.body);
    divno = 1;  // the one division
    r = replay(c.s);
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.left, c.numerator);
    EXPECT_EQ(r.right, c.denominator);
  }
}

TEST_F(RewriterDriver, FunctionCallsAreCountedByExactName) {
  // A := CUMLOGNORMAL(B) + LOGNORMAL(C) * LOGE(D + E)
  statement s;
  // The names overlap on purpose: LOGNORMAL is the tail of CUMLOGNORMAL, and LOGE and LOGNORMAL
  // share the first record fLOG. Were names matched in part, "logn" would report the argument C2
  // of the first call instead of C3.
  s.op("BFM").cs(1).op(":=");
  s.fn("CUMLOGNORMAL").op("(").op("BFARG").cs(2).op("EFARG").op(")").op("R+");
  s.fn("LOGNORMAL").op("(").op("BFARG").cs(3).op("EFARG").op(")").op("*");
  s.fn("LOGE").op("(").op("BFARG").cs(4).op("R+").cs(2).op("EFARG").op(")").op("EFM");
  const struct {
    const char* kind;
    std::int32_t RewriterDriver::*counter;
    const char* argument;
  } cases[] = {{"logn", &RewriterDriver::lognno, "XBFA C3 XEFA"},
               {"clogn", &RewriterDriver::clognno, "XBFA C2 XEFA"},
               {"loge", &RewriterDriver::logeno, "XBFA C4 OR+ C2 XEFA"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    kind = c.kind;
    // The counters are shared by the cases, so all three are cleared before one is set.
    lognno = clognno = logeno = 0;
    this->*c.counter = 1;
    const auto r = replay(s);
    ASSERT_TRUE(r.found);
    // A function has no left operand: len1 is 0 and the argument, with its XBFA and XEFA records,
    // is returned as the right one.
    EXPECT_EQ(r.len1, 0);
    EXPECT_EQ(r.right, c.argument);
  }
  // The statement has no SQRT, so the search runs to the end and the calls appear in full, long
  // names split over several records.
  kind = "sqrt";
  sqrtno = 1;
  const auto r = replay(s);
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.body,
            "C1 O:= fCUM *LOG *NOR *MAL O( XBFA C2 XEFA O) OR+ fLOG *NOR *MAL O( XBFA C3 XEFA O) O* fLOG *E O( XBFA C4 "
            "OR+ C2 XEFA O)");
}

TEST_F(RewriterDriver, RasMatrixReturnsTheStatementAsItIs) {
  statement s;
  // The division inside the call would count as number 1, but a statement with RAS_MATRIX is
  // handed back unchanged and the search finds nothing.
  s.op("BFM").cs(1).op(":=").fn("RAS_MATRIX").op("(").op("BFARG").cs(2).op("/").cs(3).op("EFARG").op(")").op("EFM");
  divno = 1;
  const auto r = replay(s);
  EXPECT_FALSE(r.found);
  // The copy starts after record 1, so n records end at 1 + n, and BFM and EFM are included,
  // unlike in a rewritten body.
  EXPECT_EQ(r.anxend, 1 + s.n);
  EXPECT_EQ(joined(ns::vesk, 2, r.anxend), joined(s.rec, 1, s.n));
}

TEST_F(RewriterDriver, SubmatricesAreLinearInTheVariables) {
  // ALL(i,REG) A(i) * x(i) + B(i) * VSUM(j,COM, C(j) * y(j))  (a submatrix: no left-hand side)
  igtype = "sm";
  statement s;
  // With type "sm" the statement opens with BEQ and closes with EEQ, and there is no ":=". SM
  // joins a coefficient to a variable term and V+ adds such terms.
  s.op("BEQ").op("ALL").in(1).st(1).cs(5).in(1).op("SM").vc(1).in(1).op("V+").cs(6).in(1).op("SM");
  s.op("VSUM").in(2).st(2).cs(7).in(2).op("SM").vc(2).in(2).op("ESUM").op("EALL").op("EEQ");
  auto r = replay(s);
  EXPECT_FALSE(r.found);
  EXPECT_EQ(r.body, "C5 I1 OSM V1 I1 OV+ C6 I1 OSM XVSU I2 S2 C7 I2 OSM V2 I2 XESU");

  // A VSUM over an index that an enclosing ALL already uses.
  statement dup;
  // ALL and VSUM both run over index 1. The inner one would hide the outer, so the replay stops at
  // the VSUM and lists the indices in use with their sets.
  dup.op("BEQ").op("ALL").in(1).st(1).op("VSUM").in(1).st(1).cs(7).in(1).op("SM").vc(2).in(1);
  dup.op("ESUM").op("EALL").op("EEQ");
  expect_stop(dup, "E-VSUM Index TKINDN is already on index stack");
  EXPECT_THAT(run.out_lines(), testing::IsSupersetOf({"  INSKIP=1, TKINDN=1", " TKSETN=1, NVSUM=1",
                                                      " NQUANT=1, POS=2", " INPOS=3", " INNISK(2)=1",
                                                      " STNISK(2)=1 \"REG\""}));
}

TEST_F(RewriterDriver, MalformedStatementsStop) {
  const auto good = formula_rewriter_three_quotients();
  // Some of these statements break off early, without an end operator, because the replay must
  // stop at the faulty token before it gets there. The exit code is 1 or 4 depending on which
  // check stops it.
  const struct {
    const char* what;
    statement s;
    const char* message;
    int code;
  } cases[] = {
      {"variable as left-hand side", statement().op("BFM").vc(1).in(1).op(":=").cs(2).op("EFM"),
       "E-Expected LHS of update/formula", 4},
      {"begin of another kind", statement().op("BUD").cs(1).op(":=").cs(2).op("EUD"),
       "E-Begin operator expected. TKOP=BUD", 4},
      {"no begin operator", statement().cs(1).op(":=").cs(2).op("EFM"), "E-BEQ operator expected", 1},
      {"operand after operand", statement().op("BFM").cs(1).op(":=").cs(2).cs(3).op("EFM"),
       "E-Expected OP in state 2", 4},
      {"no assignment", statement().op("BFM").cs(1).op("R+").cs(2).op("EFM"), "E-Expected :=", 4},
      {"binary operator first", statement().op("BFM").cs(1).op(":=").op("*").cs(2).op("EFM"),
       "E-Invalid operator for state 1: *", 1},
      {"quantifier not closed", statement().op("BFM").op("ALL").in(1).st(1).cs(5).in(1).op(":=").cs(2).op("EFM"),
       "E-Invalid use of an operation", 1},
      {"ALL condition in an equation",
       statement().op("BEQ").op("ALL").in(1).st(1).op("BCOND").cs(5).in(1).op("GT").rc("0").op("ECOND"),
       "E-ALL condition not allowed in eq/bs", 4},
      {"index test outside a conditional element",
       statement().op("BFM").cs(1).op(":=").in(1).op("EFM"), "E-IE not allowed here", 4},
      {"set missing in an index test",
       statement().op("BFM").cs(1).op(":=").op("BCE").op("BCOND").in(1).op("IN").cs(2),
       "E-Expected set", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One case needs the "sm" type, where conditions on ALL are refused. Comparing with a
    // std::string compares the text; two plain literals would be compared by address.
    igtype = c.what == std::string("ALL condition in an equation") ? "sm" : "fm";
    expect_stop(c.s, c.message, c.code);
  }
  igtype = "fm";
  // Records after the end operator within the statement's range.
  extra = 1;
  expect_stop(good, "E-problem at EEQ");
  EXPECT_THAT(run.out_lines(), testing::IsSupersetOf(std::vector<std::string>{
                                   " TPOPSK=0, TPVTSK=1", " NEALL=0, NQUANT=0",
                                   " NXTPOS=" + std::to_string(good.n + 1) + ", RDEND=" + std::to_string(good.n + 1)}));
  extra = 0;
  // Arguments this system never passes.
  caller = "ngxx";
  expect_stop(good, "E-unexpected caller: ngxx");
  // Each argument is put back before the next is spoiled, so that a stop can be traced to the one
  // named in its message.
  caller = "ngfv";
  action = "fix";
  expect_stop(good, "E-Unexpected CheckFixACTION:fix");
  action = "check";
  checkargs = true;
  expect_stop(good, "E-Expect IsNIMRO true when CheckForNewMFActions is true");
  checkargs = false;
  kind = "divx";
  expect_stop(good, "E-Unexpected ArithErrorType: divx");
}

}  // namespace
