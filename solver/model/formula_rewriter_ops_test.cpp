// The rewriter's operations: precedence, operator pushes, binary and prefix
// operators with the parentheses their element classes need, closing
// constructs and function calls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/model/formula_rewriter.h"
#include "solver/model/formula_rewriter_test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using rewriter_testing::joined;
using rewriter_testing::records_of;
namespace ns = nbstack;

// ---- precedence and operator pushes ----------------------------------------

TEST(RewriterPrecedence, Table) {
  // A lower number binds tighter: RN at 10 is applied before "*" at 40, and "*" before R+ at 70.
  // The codes that open and close constructs, such as ALL, EALL and BFM, have the highest numbers
  // and so rank behind the arithmetic they enclose.
  const struct {
    const char* op;
    int prec;
  } cases[] = {{"^", 5},       {"*", 40},      {"/", 40},       {"SM", 40},    {"R-", 60},     {"R+", 70},
               {"-+", 70},     {"++", 70},     {"-+    ", 70},  {"RN", 10},    {"VP", 20},     {"GE", 72},
               {"OR", 78},     {"NOT", 74},    {"AND", 76},     {")", 100},    {"(", 102},     {":=", 113},
               {"ALL", 130},   {"EALL", 120},  {"EFM", 140},    {"BUD", 150},  {"VSU(", 90},   {"ESUM", 80},
               {"EPROD", 82},  {"RPROD", 88},  {"ECOND", 105},  {"BCOND", 106}, {"EFARG", 111}, {"BFARG", 112},
               {"R+ x", 70}};  // the code ends at its first blank
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    EXPECT_EQ(nbprec(c.op), c.prec);
  }
  // A power binds tighter than a product, a product tighter than a sum.
  EXPECT_LT(nbprec("^"), nbprec("*"));
  // R- and R+ differ, unlike "*" and "/", which share 40. By these numbers A + B - C joins B - C
  // first; the value is the same, and nbrwob writes a sum to the right of R+ without parentheses.
  EXPECT_LT(nbprec("/"), nbprec("R-"));
  EXPECT_LT(nbprec("R-"), nbprec("R+"));
}

TEST(RewriterPrecedence, UnknownCodesStop) {
  // A code must start in its first character and have a blank within six, so " *", the empty code
  // and the six letters ABCDEF fail on length. The message quotes the code padded to six. QQ and
  // IN pass that test and fail the lookup; IN occurs in index tests but has no precedence.
  const struct {
    const char* op;
    const char* message;
  } cases[] = {{" *", "E-Length error for ' *    '"},
               {"ABCDEF", "E-Length error for 'ABCDEF'"},
               {"", "E-Length error for '      '"},
               {"QQ", "E-Unknown operator: QQ"},
               {"IN", "E-Unknown operator: IN"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    // A new run for each case keeps text printed by an earlier stop from satisfying the checks on
    // this one.
    kx_testing::fresh_run run;
    EXPECT_EQ(kx_testing::exit_code_of([&] { nbprec(c.op); }), 4);
    EXPECT_THAT(run.out(), HasSubstr(c.message));
    EXPECT_THAT(run.out(), HasSubstr("NBPREC"));
  }
}

struct RewriterOps : rewriter_testing::bench {};

TEST_F(RewriterOps, OperatorRecordsGrowTheElementStack) {
  op("R+", {"OR+ ", "x1  ", "x2  ", "x3  "});  // oesk full at 4
  // The range 2 to 5 passed below excludes its end: XRSU, I1 and S2 are pushed. C1 and C2 on
  // either side would show up in the joined stack if a bound were off by one.
  const auto src = records_of({"C1  ", "XRSU", "I1  ", "S2  ", "C2  "});
  // The caller pushes the operator's code first. nbpsop adds the records and stores their number
  // at the current tpopsk, so the new count 3 lands in oelsk(2) and the 4 of R+ stays in oelsk(1).
  ns::opsk(++ns::tpopsk) = "RSUM";
  nbpsop(0, 5, src, 2, 5, errmes);
  // Growth doubles what is needed, not the old size: 4 records held plus 3 new ones need 7, which
  // gives 14.
  EXPECT_EQ(ns::mmoesk, 2 * (4 + 3));
  EXPECT_EQ(ns::tpoesk, 7);
  EXPECT_EQ(ns::oelsk(2), 3);
  EXPECT_EQ(ns::oelsk(1), 4);
  EXPECT_EQ(joined(ns::oesk, 1, 7), "OR+ x1 x2 x3 XRSU I1 S2");
}

// ---- binary operators --------------------------------------------------------

TEST_F(RewriterOps, BinaryOperatorsJoinWithTheParenthesesTheirClassesNeed) {
  // Each case gives two operands with their type and class and the one value that must result.
  // Class 't' is an element that can stand anywhere unparenthesised, except around "^"; 's' is a
  // product, a quotient or an AND; 'w' is a sum, a difference, a power or an OR.
  const struct {
    const char* what;
    const char* op;
    const char* oprec;
    // Type 'r' is real, 'v' linear in the variables and 'l' logical. The type of the result can
    // differ from both operands: a comparison of two reals gives 'l', and a real times a 'v' gives
    // 'v'.
    char tl, cl;
    std::initializer_list<const char*> left;
    char tr, cr;
    std::initializer_list<const char*> right;
    // Parentheses depend on the side as well as the class. A product to the right of "/" gets
    // them, to the right of "*" or R- it does not; a sum to the right of R- gets them, to the
    // right of R+ it does not.
    const char* want;
    // The class of the result decides what the next operator does with it. A comparison comes out
    // as 't' although its right side may be an open sum, so AND and NOT can take it without
    // parentheses. For A * (B * x) the first operator turns into O*, since SM is kept for the step
    // that meets the variable.
    char type, cls;
  } cases[] = {
      {"A * (B + C)", "*", "O*  ", 'r', 't', {"C1  "}, 'r', 'w', {"C2  ", "OR+ ", "C3  "}, "C1 O* O( C2 OR+ C3 O)", 'r', 's'},
      {"A * B * C", "*", "O*  ", 'r', 's', {"C1  ", "O*  ", "C2  "}, 'r', 't', {"C3  "}, "C1 O* C2 O* C3", 'r', 's'},
      {"A / B", "/", "O/  ", 'r', 't', {"C1  "}, 'r', 't', {"C2  "}, "C1 O/ C2", 'r', 's'},
      {"A / (B * C)", "/", "O/  ", 'r', 't', {"C1  "}, 'r', 's', {"C2  ", "O*  ", "C3  "}, "C1 O/ O( C2 O* C3 O)", 'r', 's'},
      {"A / (B + C)", "/", "O/  ", 'r', 't', {"C1  "}, 'r', 'w', {"C2  ", "OR+ ", "C3  "}, "C1 O/ O( C2 OR+ C3 O)", 'r', 's'},
      {"(A + B) / C", "/", "O/  ", 'r', 'w', {"C1  ", "OR+ ", "C2  "}, 'r', 't', {"C3  "}, "O( C1 OR+ C2 O) O/ C3", 'r', 's'},
      {"A ^ B", "^", "O^  ", 'r', 't', {"C1  "}, 'r', 't', {"C2  "}, "O( C1 O) O^ O( C2 O)", 'r', 'w'},
      {"A - (B + C)", "R-", "OR- ", 'r', 't', {"C1  "}, 'r', 'w', {"C2  ", "OR+ ", "C3  "}, "C1 OR- O( C2 OR+ C3 O)", 'r', 'w'},
      {"A - B * C", "R-", "OR- ", 'r', 't', {"C1  "}, 'r', 's', {"C2  ", "O*  ", "C3  "}, "C1 OR- C2 O* C3", 'r', 'w'},
      {"A + B - C + D", "R+", "OR+ ", 'r', 'w', {"C1  ", "OR+ ", "C2  "}, 'r', 'w', {"C3  "}, "C1 OR+ C2 OR+ C3", 'r', 'w'},
      {"A < B", "LT", "OLT ", 'r', 't', {"C1  "}, 'r', 'w', {"C2  ", "OR+ ", "C3  "}, "C1 OLT C2 OR+ C3", 'l', 't'},
      {"p AND q", "AND", "OAND", 'l', 't', {"L1  "}, 'l', 's', {"L2  "}, "L1 OAND L2", 'l', 's'},
      {"p OR q AND r", "OR", "OOR ", 'l', 'w', {"L1  "}, 'l', 's', {"L2  "}, "L1 OOR L2", 'l', 'w'},
      {"x - (y + z)", "V-", "OV- ", 'v', 't', {"V1  "}, 'v', 'w', {"V2  ", "OV+ ", "V3  "}, "V1 OV- O( V2 OV+ V3 O)", 'v', 'w'},
      {"A * x, x a term", "SM", "OSM ", 'r', 't', {"C1  "}, 'v', 't', {"V1  "}, "C1 OSM V1", 'v', 's'},
      {"(A + B) * (x + y)", "SM", "OSM ", 'r', 'w', {"C1  ", "OR+ ", "C2  "}, 'v', 'w', {"V1  ", "OV+ ", "V2  "},
       "O( C1 OR+ C2 O) OSM O( V1 OV+ V2 O)", 'v', 's'},
      {"A * (B * x)", "SM", "OSM ", 'r', 't', {"C1  "}, 'v', 's', {"C2  ", "OSM ", "V1  "}, "C1 O* C2 OSM V1", 'v', 's'},
      {"x := A + B", ":=", "O:= ", 'v', 't', {"V1  "}, 'r', 'w', {"C1  ", "OR+ ", "C2  "}, "V1 O:= C1 OR+ C2", 'v', 'w'},
      {"X := A", ":=", "O:= ", 'r', 't', {"C9  "}, 'r', 't', {"C1  "}, "C9 O:= C1", 'r', 'w'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Setting the four tops to zero empties the stacks between cases; the element and value
    // records are simply written over.
    ns::tpvtsk = ns::tpvesk = ns::tpopsk = ns::tpoesk = 0;
    value('r', 't', {"C7  "});  // a value and an operator below stay as they are
    op("R+", {"OR+ "});
    value(c.tl, c.cl, c.left);
    op(c.op, {c.oprec});
    value(c.tr, c.cr, c.right);
    // Starts as true so that the check after the call proves nbrwob sets it.
    bool isdvbz = true;
    // Takes the two top values and the top operator off the stacks and leaves one value, built as
    // left, operator, right with any parentheses between.
    nbrwob(c.op, true, isdvbz, errmes);
    EXPECT_FALSE(isdvbz);
    EXPECT_EQ(top_value(), c.want);
    EXPECT_EQ(ns::vtsk(ns::tpvtsk), c.type);
    EXPECT_EQ(ns::ecsk(ns::tpvtsk), c.cls);
    // Three values become two and two operators become one, so the C7 and R+ pushed first must be
    // all that is left beneath the result.
    EXPECT_EQ(ns::tpvtsk, 2);
    EXPECT_EQ(ns::tpopsk, 1);
    EXPECT_EQ(ns::tpoesk, 1);
    EXPECT_EQ(ns::opsk(1), "R+");
    EXPECT_EQ(joined(ns::vesk, 1, 1), "C7");
    EXPECT_EQ(ns::velsk(1), 1);
  }
}

TEST_F(RewriterOps, OperatorOfSeveralRecordsMovesWholeAndGrowsTheValueStack) {
  value('r', 'w', {"C1  ", "OR+ ", "C2  "});
  op("*", {"O*  ", "#a  ", "#b  "});
  value('r', 't', {"C3  "});
  // The left operand's three records and the right operand's one fill the value stack exactly, so
  // the join below cannot fit without growing it.
  ASSERT_EQ(ns::mmvesk, 4);
  bool isdvbz = false;
  // The code is padded to six characters here and short in the other tests; both forms are
  // accepted.
  nbrwob("*     ", false, isdvbz, errmes);
  EXPECT_EQ(top_value(), "O( C1 OR+ C2 O) O* #a #b C3");
  // Nine records: 3 for the sum, 2 parentheses around it, 3 for the operator and 1 for C3.
  EXPECT_EQ(ns::velsk(1), 9);
  EXPECT_EQ(ns::tpvesk, 9);
  EXPECT_EQ(ns::mmvesk, 2 * 9);  // grown once, before the records moved
  EXPECT_EQ(ns::tpoesk, 0);
  EXPECT_EQ(ns::tpopsk, 0);
}

TEST_F(RewriterOps, BinaryOperatorStops) {
  bool isdvbz = false;
  // Too few values.
  value('r', 't', {"C1  "});
  // An operator with one value beneath it: the second operand is missing.
  op("*", {"O*  "});
  expect_stop([&] { nbrwob("*", false, isdvbz, errmes); }, "E-TOO FEW VALUES ON STACK");
  // Not a binary operator.
  expect_stop([&] { nbrwob("BFM", false, isdvbz, errmes); }, "E-UNEXPECTED OPERATION [2]:BFM");
  // A logical operand of "*": the operands are listed first.
  value('l', 't', {"C2  ", "OLT ", "C3  "});
  // Drops the output of the two stops above, because the lines compared next must come from this
  // call.
  run.clear();
  EXPECT_EQ(kx_testing::exit_code_of([&] { nbrwob("*", false, isdvbz, errmes); }), 4);
  // LV1 and LV2 are the record counts of the two operands, 1 for C1 and 3 for the comparison,
  // which is why the listing runs from VESK(1) to VESK(4).
  const auto lines = run.out_lines();
  EXPECT_THAT(lines, testing::IsSupersetOf({" LV1=1, LV2=3", " VESK(1)=\"C1\"", " VESK(4)=\"C3\"", "  NBRWOB. OP=\"*\"",
                                            "  NBRWOB. VT1=\"r\", VT2=\"l\""}));
  EXPECT_THAT(run.out(), HasSubstr("(E-Unexpected value types)"));
  // An alternative under AND.
  ns::tpvtsk = ns::tpvesk = ns::tpopsk = ns::tpoesk = 0;
  // An OR that reaches AND as class 'w' is refused, not parenthesised. A written pair of
  // parentheses turns it into class 't' in nbrwoe beforehand, so a bare 'w' means the operators
  // were applied in the wrong order.
  value('l', 'w', {"L1  ", "OOR ", "L2  "});
  op("AND", {"OAND"});
  value('l', 't', {"L3  "});
  expect_stop([&] { nbrwob("AND", false, isdvbz, errmes); }, "E-Unexpected EC for AND");
  // An unknown class.
  ns::ecsk(2) = 'q';
  expect_stop([&] { nbrwob("AND", false, isdvbz, errmes); }, "E-unexpected expression complexity");
  // A quotient's class must be "s" or "w".
  ns::tpvtsk = ns::tpvesk = ns::tpopsk = ns::tpoesk = 0;
  value('r', 't', {"C1  "});
  op("/", {"O/  "});
  value('r', 't', {"C2  "});
  // This setting is the class nbrwob gives to a quotient. With 's' a quotient is treated as a
  // product, with 'w' as a sum, which gets parentheses in more places.
  ns::divisionecskchar = 'x';
  expect_stop([&] { nbrwob("/", false, isdvbz, errmes); }, "E-Unexpected value for DivisionECSKChar:x");
  ns::divisionecskchar = 'w';
  // The same operands again: the stop above consumed nothing, and the accepted setting now shows
  // up as the class of the result.
  nbrwob("/", false, isdvbz, errmes);
  EXPECT_EQ(ns::ecsk(1), 'w');
  // Record counts larger than the stack.
  value('r', 't', {"C3  "});
  op("*", {"O*  "});
  value('r', 't', {"C4  "});
  // Claims 40 records for the left operand while the value stack holds five: three for the
  // quotient and one each for C3 and C4. The counts must add up to no more than the stack holds,
  // or the join would read in front of its start.
  ns::velsk(2) = 40;
  expect_stop([&] { nbrwob("*", false, isdvbz, errmes); }, "E-LV error");
}

// ---- prefix operators --------------------------------------------------------

TEST_F(RewriterOps, PrefixOperators) {
  // The operand is rewritten in place: a minus goes in front and a plus disappears. A sum under a
  // minus is put in parentheses and becomes 't', while a product keeps its class 's' and gets
  // none. VN before a product that starts with a coefficient is written as ORN, since the sign
  // then applies to a real.
  const struct {
    const char* what;
    const char* op;
    const char* oprec;
    char type, cls;
    std::initializer_list<const char*> operand;
    const char* want;
    char want_cls;
  } cases[] = {
      {"-X", "RN", "ORN ", 'r', 't', {"C1  "}, "ORN C1", 't'},
      {"-(A + B)", "RN", "ORN ", 'r', 'w', {"C1  ", "OR+ ", "C2  "}, "ORN O( C1 OR+ C2 O)", 't'},
      {"-A * B", "RN", "ORN ", 'r', 's', {"C1  ", "O*  ", "C2  "}, "ORN C1 O* C2", 's'},
      {"-(A * x)", "VN", "OVN ", 'v', 's', {"C1  ", "OSM ", "V1  "}, "ORN C1 OSM V1", 's'},
      {"-x", "VN", "OVN ", 'v', 't', {"V1  "}, "OVN V1", 't'},
      {"+(A + B)", "RP", "ORP ", 'r', 'w', {"C1  ", "OR+ ", "C2  "}, "C1 OR+ C2", 'w'},
      {"+x", "VP", "OVP ", 'v', 't', {"V1  "}, "V1", 't'},
      {"NOT A < B", "NOT", "ONOT", 'l', 't', {"C1  ", "OLT ", "C2  "}, "ONOT C1 OLT C2", 't'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ns::tpvtsk = ns::tpvesk = ns::tpopsk = ns::tpoesk = 0;
    value('r', 't', {"C7  "});
    // An operator of two records below the prefix operator: the call must remove the one record of
    // the prefix and leave these two, so tpoesk ends at 2.
    op("*", {"O*  ", "#z  "});
    op(c.op, {c.oprec});
    value(c.type, c.cls, c.operand);
    nbrwou(c.op, errmes);
    EXPECT_EQ(top_value(), c.want);
    // A prefix operator keeps the type of its operand; the class is the part that can change.
    EXPECT_EQ(ns::vtsk(ns::tpvtsk), c.type);
    EXPECT_EQ(ns::ecsk(ns::tpvtsk), c.want_cls);
    EXPECT_EQ(ns::tpvtsk, 2);
    EXPECT_EQ(ns::tpopsk, 1);
    EXPECT_EQ(ns::tpoesk, 2);
    EXPECT_EQ(joined(ns::vesk, 1, 1), "C7");
  }
}

TEST_F(RewriterOps, PrefixOperatorStops) {
  op("RN", {"ORN "});
  expect_stop([&] { nbrwou("RN", errmes); }, "E-TOO FEW VALUES ON STACK");
  // No value is on the stack here either, so this message shows that the code is checked before
  // the values are counted.
  expect_stop([&] { nbrwou("R+", errmes); }, "E-UNEXPECTED OPERATION [2]:R+");
  value('v', 't', {"V1  "});
  expect_stop([&] { nbrwou("RN", errmes); }, "E-UNEXPECTED VALUE TYPE FOR REAL OPERATION [2]:v");
  EXPECT_THAT(run.out_lines(), testing::IsSupersetOf({" AreFixing is False", " VT=\"v\", OP=\"RN\""}));
  // The stops leave the value on the stack, so each following case just overwrites its type or
  // class.
  ns::vtsk(1) = 'r';
  expect_stop([&] { nbrwou("VN", errmes); }, "E-UNEXPECTED VALUE TYPE FOR VECTOR OPERATION:r");
  expect_stop([&] { nbrwou("NOT", errmes); }, "E-UNEXPECTED VALUE TYPE FOR LOGICAL OPERATION:r");
  ns::vtsk(1) = 'l';
  // A condition joined by AND ('s') or OR ('w') must have been closed in parentheses, which makes
  // it 't', before NOT may take it. Otherwise NOT would cover just the first part: NOT p AND q is
  // not NOT (p AND q).
  for (char cls : {'s', 'w'}) {
    ns::ecsk(1) = cls;
    expect_stop([&] { nbrwou("NOT", errmes); }, "E-NOT only applies to t");
  }
  // A blank class is none of the three known ones and gets the general message instead of the one
  // about NOT.
  ns::ecsk(1) = ' ';
  expect_stop([&] { nbrwou("NOT", errmes); }, "E-Unexpected expression complexity");
}

// ---- closing constructs ------------------------------------------------------

TEST_F(RewriterOps, ParenthesesVanishAroundValuesButStayAroundConditions) {
  // nbrwoe takes the closing records from src over a range that excludes its end, so 1 to 2 is the
  // single record "O)". The opening records come from the element stack.
  const auto src = records_of({"O)  "});
  std::int32_t anxst = 1;
  // Stays below the parentheses in both halves of the test and shows that closing them pops one
  // operator and its record, no more.
  op("BFM", {"XBFM"});
  op("(", {"O(  "});
  value('r', 'w', {"C1  ", "OR+ ", "C2  "});
  // Real parentheses are dropped because nbrwob puts them back where the class asks for them. That
  // works only while the class is kept: a sum returned as 't' would lose its parentheses under
  // "*".
  nbrwoe(src, "(", ")", 1, 2, anxst, errmes);
  EXPECT_EQ(top_value(), "C1 OR+ C2");
  EXPECT_EQ(ns::ecsk(1), 'w');  // the class survives
  EXPECT_EQ(ns::tpopsk, 1);
  EXPECT_EQ(ns::tpoesk, 1);

  op("(", {"O(  "});
  value('l', 'w', {"C1  ", "OLT ", "C2  ", "OOR ", "L1  "});
  nbrwoe(src, "(     ", ")     ", 1, 2, anxst, errmes);
  EXPECT_EQ(top_value(), "O( C1 OLT C2 OOR L1 O)");
  EXPECT_EQ(ns::vtsk(2), 'l');
  // With the parentheses written out the condition is a closed element, so 'w' becomes 't' and AND
  // or NOT can take it.
  EXPECT_EQ(ns::ecsk(2), 't');
  // Parentheses, unlike quantifiers, do not move the start of the statement's body.
  EXPECT_EQ(anxst, 1);
}

TEST_F(RewriterOps, ConditionJoinsTheElementOfItsSum) {
  // RSUM(j,S: A(j) > 0, ...): the condition leaves the value stack.
  const auto src = records_of({"XECO"});
  std::int32_t anxst = 1;
  // A value below the condition; it must be the one left once the condition has moved to the
  // element stack.
  value('r', 't', {"C9  "});
  op("RSUM", {"XRSU", "I1  ", "S2  "});
  op("BCOND", {"XBCO"});
  value('l', 't', {"C1  ", "OGT ", "R0  "});
  nbrwoe(src, "BCOND", "ECOND", 1, 2, anxst, errmes);
  EXPECT_EQ(ns::tpvtsk, 1);
  EXPECT_EQ(ns::tpvesk, 1);
  EXPECT_EQ(ns::tpopsk, 1);
  // The element of RSUM now holds its own 3 records, the BCOND record, 3 for the condition and the
  // ECOND record: 8 in all. Closing the sum later writes them in front of its body in one piece.
  EXPECT_EQ(ns::oelsk(1), 3 + 1 + 3 + 1);
  EXPECT_EQ(joined(ns::oesk, 1, ns::tpoesk), "XRSU I1 S2 XBCO C1 OGT R0 XECO");
  // XRSU, I1, S2 and XBCO filled the initial 4; the 8 records needed are doubled to 16.
  EXPECT_EQ(ns::mmoesk, 2 * 8);

  // Directly on the statement's opening operator there is nothing to join.
  ns::tpvtsk = ns::tpvesk = ns::tpopsk = ns::tpoesk = 0;
  op("BFM", {"XBFM"});
  op("BCOND", {"XBCO"});
  value('l', 't', {"L1  "});
  expect_stop([&] { nbrwoe(src, "BCOND", "ECOND", 1, 2, anxst, errmes); }, "E-Unexp OPSK at ECOND");
}

TEST_F(RewriterOps, WrappingKeepsTypesAndMovesTheBodyStart) {
  // BFM ALL(i,R: c) ALL(j,C) X(i,j) := ... EALL EALL EFM
  const auto src = records_of({"XEAL", "OEFM"});
  // The body C1 O:= C2 starts at record 2 of the value stack, behind C7. Each closing below puts
  // records in front of it, and anxst has to follow.
  std::int32_t anxst = 2;
  value('r', 't', {"C7  "});  // a record below the statement area
  op("BFM", {"OBFM"});
  // The condition is already part of this element, as it is after an ECOND, so the outer
  // quantifier has six records and the inner one three.
  op("ALL", {"OALL", "I1  ", "S1  ", "XBCO", "L1  ", "XECO"});
  op("ALL", {"OALL", "I2  ", "S2  "});
  value('r', 'w', {"C1  ", "O:= ", "C2  "});
  // Constructs close from the inside out: the inner ALL moves the start from 2 to 5, the outer one
  // from 5 to 11 and the BFM record to 12. Closing records go behind the body and do not count.
  nbrwoe(src, "ALL", "EALL", 1, 2, anxst, errmes);
  EXPECT_EQ(anxst, 5);
  nbrwoe(src, "ALL", "EALL", 1, 2, anxst, errmes);
  EXPECT_EQ(anxst, 11);
  nbrwoe(src, "BFM", "EFM", 2, 3, anxst, errmes);
  EXPECT_EQ(anxst, 12);
  EXPECT_EQ(joined(ns::vesk, anxst, anxst + 2), "C1 O:= C2");
  EXPECT_EQ(top_value(), "OBFM OALL I1 S1 XBCO L1 XECO OALL I2 S2 C1 O:= C2 XEAL XEAL OEFM");
  EXPECT_EQ(joined(ns::vesk, 1, 1), "C7");
  EXPECT_EQ(ns::vtsk(2), 'r');
  // The body came in as 'w' and is closed on both ends now, so its class is 't'; the type 'r' is
  // unchanged.
  EXPECT_EQ(ns::ecsk(2), 't');
  EXPECT_EQ(ns::tpopsk, 0);
  EXPECT_EQ(ns::tpoesk, 0);
}

TEST_F(RewriterOps, ClosingSumsAndConditionalElements) {
  const auto src = records_of({"XESU", "XEPR"});
  std::int32_t anxst = 1;
  // A VSUM stays linear, an RPROD real.
  op("VSUM", {"XVSU", "I1  ", "S1  "});
  value('v', 's', {"C1  ", "OSM ", "V1  "});
  nbrwoe(src, "VSUM", "ESUM", 1, 2, anxst, errmes);
  EXPECT_EQ(top_value(), "XVSU I1 S1 C1 OSM V1 XESU");
  EXPECT_EQ(ns::vtsk(1), 'v');
  op("RPROD", {"XRPR", "I2  ", "S2  "});
  value('r', 't', {"C2  "});
  // Range 2 to 3 picks the second record of src, XEPR, as the end of the product.
  nbrwoe(src, "RPROD", "EPROD", 2, 3, anxst, errmes);
  EXPECT_EQ(top_value(), "XRPR I2 S2 C2 XEPR");
  // A BCE closed by ESUM ends with an ECE token.
  op("BCE", {"OBCE", "XBCO", "I3  ", "OIN ", "S3  ", "XECO"});
  value('r', 't', {"C3  "});
  // The record in src is XESU, but the result ends in OECE: for a BCE the closing record is made
  // by nbrwoe and not copied.
  nbrwoe(src, "BCE", "ESUM", 1, 2, anxst, errmes);
  EXPECT_EQ(top_value(), "OBCE XBCO I3 OIN S3 XECO C3 OECE");
  // One value for each of the three constructs closed, since none of them takes in the value of
  // the one before.
  EXPECT_EQ(ns::tpvtsk, 3);
}

TEST_F(RewriterOps, ClosingStops) {
  const auto src = records_of({"XESU"});
  std::int32_t anxst = 1;
  op("RSUM", {"XRSU", "I1  ", "S1  "});
  expect_stop([&] { nbrwoe(src, "RSUM", "ESUM", 1, 2, anxst, errmes); }, "E-TOO FEW VALUES");
  value('v', 't', {"V1  "});
  expect_stop([&] { nbrwoe(src, "RSUM", "ESUM", 1, 2, anxst, errmes); }, "E-UNEXPECTED VALUE TYPE: v");
  EXPECT_THAT(run.out_lines(),
              testing::IsSupersetOf({" NBRWOE. VT=\"v\"", " NBRWOE. TOPOP=\"RSUM\", TKOP=\"ESUM\""}));
  // The value still has the wrong type for RSUM, yet the mismatched pair is what gets reported:
  // opening and closing code are compared first.
  expect_stop([&] { nbrwoe(src, "RSUM", "EPROD", 1, 2, anxst, errmes); }, "E-UNEXPECTED OPERATIONS");
  // Range 1 to 5 asks for four closing records where src has one. The 'v' value suits VSUM, so the
  // type check is passed and the counts are what stops the call.
  expect_stop([&] { nbrwoe(src, "VSUM", "ESUM", 1, 5, anxst, errmes); }, "E-LV error");
  ns::vtsk(1) = 'r';
  ns::ecsk(1) = 'f';
  expect_stop([&] { nbrwoe(src, "RSUM", "ESUM", 1, 2, anxst, errmes); }, "E-Unexpected expression complexity");
  // Back to a single real value of class 't', so that the type set below is the one reason left to
  // refuse the argument.
  ns::vtsk(1) = 'r';
  ns::ecsk(1) = 't';
  ns::tpvtsk = 1;
  // A function argument must be real.
  op("BFARG", {"XBFA"});
  ns::vtsk(1) = 'l';
  expect_stop([&] { nbrwoe(src, "BFARG", "EFARG", 1, 2, anxst, errmes); }, "E-UNEXPECTED VALUE TYPE: l");
}

// ---- function calls ------------------------------------------------------------

struct RewriterCalls : rewriter_testing::bench {
  const formula_rewriter::records src = records_of({"XEFA"});
  // The state says what may come next: 1 an operand, 2 an operator, 6 the "(" after a function
  // name, 7 the BFARG of an argument, 8 a "," or ")" after an argument. nbrwof moves it on by
  // reference.
  std::int32_t state = 1;
  std::int32_t anxst = 1;
  void token(const char* tktp, const char* tkop, const char* text = " ", std::int32_t lchar = 1) {
    // Function names arrive as text padded to 24 characters, with the length given separately in
    // lchar.
    rt::ftext<24> chr(text);
    nbrwof(state, tktp, tkop, chr.view(), lchar, errmes);
  }
  // An argument that is one coefficient, closed by its EFARG.
  void argument(const char* rec) {
    ASSERT_EQ(state, 1);
    value('r', 't', {rec});
    nbrwoe(src, "BFARG", "EFARG", 1, 2, anxst, errmes);
    // Set by hand: nbrwoe closes the argument but knows nothing of the state, and nbrwof expects 8
    // before it accepts "," or ")".
    state = 8;
  }
};

TEST_F(RewriterCalls, OneArgumentTokenByToken) {
  value('r', 't', {"C9  "});
  token("fn", " ", "EXP", 3);
  EXPECT_EQ(state, 6);
  EXPECT_EQ(nbfvim::tpfsknbrwof, 1);
  EXPECT_EQ(nbfvim::fnsknbrwof(1), "EXP");
  // Type 'f' marks a call still being put together. It sits on the value stack above C9 and turns
  // into 'r' when the ")" arrives.
  EXPECT_EQ(ns::vtsk(2), 'f');
  token("op", "(");
  EXPECT_EQ(state, 7);
  token("op", "BFARG");
  EXPECT_EQ(state, 1);
  argument("C1  ");
  // Joins the argument to the function element, adds the parenthesis and pops the name, so both
  // function stack and value stack are back to finished values.
  token("op", ")");
  EXPECT_EQ(state, 2);
  EXPECT_EQ(top_value(), "fEXP O( XBFA C1 XEFA O)");
  EXPECT_EQ(ns::vtsk(2), 'r');
  EXPECT_EQ(ns::ecsk(2), 't');
  EXPECT_EQ(ns::tpvtsk, 2);
  EXPECT_EQ(ns::tpopsk, 0);
  EXPECT_EQ(nbfvim::tpfsknbrwof, 0);
}

TEST_F(RewriterCalls, ThreeArgumentsAndANestedCall) {
  token("fn", " ", "MAX", 3);
  token("op", "(");
  token("op", "BFARG");
  argument("C1  ");
  token("op", ",");
  // After a comma the call waits for another BFARG, as it does after the opening parenthesis.
  EXPECT_EQ(state, 7);
  token("op", "BFARG");
  // The second argument is itself a call: the function stack grows 1 -> 6.
  token("fn", " ", "LOGE", 4);
  EXPECT_EQ(nbfvim::tpfsknbrwof, 2);
  // The one slot was taken by MAX, so LOGE makes the stack grow to three times its size plus
  // three.
  EXPECT_EQ(nbfvim::mmfsknbrwof, 3 * 1 + 3);
  token("op", "(");
  token("op", "BFARG");
  argument("C2  ");
  token("op", ")");
  EXPECT_EQ(nbfvim::tpfsknbrwof, 1);
  // The inner call is now an ordinary real value and becomes the second argument of MAX. It is
  // closed directly, since argument() would push a coefficient of its own.
  nbrwoe(src, "BFARG", "EFARG", 1, 2, anxst, errmes);
  state = 8;
  token("op", ",");
  token("op", "BFARG");
  argument("C3  ");
  token("op", ")");
  EXPECT_EQ(state, 2);
  EXPECT_EQ(nbfvim::tpfsknbrwof, 0);
  EXPECT_EQ(ns::tpvtsk, 1);
  EXPECT_EQ(top_value(),
            "fMAX O( XBFA C1 XEFA O, XBFA fLOG *E O( XBFA C2 XEFA O) XEFA O, XBFA C3 XEFA O)");
}

TEST_F(RewriterCalls, Stops) {
  expect_stop([&] { token("rv", " "); }, "E-Expected function");
  // The states are set by hand to reach checks that a regular sequence of tokens would not meet,
  // here a "(" with no function element on the value stack.
  state = 6;
  expect_stop([&] { token("op", "("); }, "E-Expected TPVTSK at least 1");
  value('f', ' ', {"fEXP"});
  expect_stop([&] { token("op", "BFARG"); }, "E-Unexpected operator for this state");
  EXPECT_THAT(run.out_lines(), testing::Contains(" STATE=6, TKOP=\"BFARG\""));
  state = 7;
  expect_stop([&] { token("rv", " "); }, "E-Expected operator");
  EXPECT_THAT(run.out_lines(), testing::Contains(" STATE=7, TKTP=\"rv\""));
  state = 8;
  // State 8 needs two values, the function element and its argument; just the element is there.
  expect_stop([&] { token("op", ","); }, "E-Expected TPVTSK at least 2");
  value('r', 't', {"C1  "});
  // The element was pushed directly and not through a "fn" token, so there are enough values but
  // no name on the function stack.
  expect_stop([&] { token("op", ")"); }, "E-Expect tpfskNBRWOF>0 at end of a function");
  EXPECT_THAT(run.out_lines(), testing::Contains("   tpfskNBRWOF=0"));
  // State 3 is not one that nbrwof handles.
  state = 3;
  expect_stop([&] { token("op", ")"); }, "E-Unexpected state");
}

}  // namespace
