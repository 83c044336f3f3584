// Quantifiers of the extra WRITE and DISPLAY statements.
#include "solver/cmf/quantifiers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/cmf/extra_test_support.h"
#include "solver/model/fvinc5.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
namespace t = nbngcom1;

// Each row starts from a freshly stored statement and compares the answer, the scanner's error
// flag and the reading position. Where the words are merely different, as in "(sum" or "(all i",
// the answer is no without an error. Only the '%' row, where the scanner meets a character it does
// not take, sets `syer`.
TEST(QuantifierAhead, Table) {
  struct Case {
    std::string statement;
    bool answer, syer;
  };
  for (const Case& c : {Case{"xwrite (all,i,com) c(i) to terminal ;", true, false},
                        Case{"xwrite (ALL, i, com) c(i) to terminal ;", true, false},
                        Case{"xwrite (sum,i,com) c(i) to terminal ;", false, false},
                        Case{"xwrite (all i) c to terminal ;", false, false},
                        Case{"xwrite c(i) to terminal ;", false, false},
                        Case{"xwrite (all % c ;", false, true}}) {
    SCOPED_TRACE(c.statement);
    kx_testing::extra_run run;
    ASSERT_TRUE(run.store({c.statement}));
    run.start(1);
    // Both flags start as the opposite of what is expected, so a row passes only if nbsiq assigns
    // them itself.
    bool syer = !c.syer, answer = !c.answer;
    const std::int32_t before = nbsdec::state.rdcpos;
    // nbsiq consumes tokens, so the save must come before it and the restore after it. The check
    // on `rdcpos` below relies on this pair.
    nbssrp(run.errmes);
    nbsiq(3, syer, answer, kxcm::mmcm, kxcm::cmst, kxcm::cmen, 1, kxcm::mmcmch, kxcm::cmch, kxcm::cmen(1), true,
          run.errmes);
    nbsrrp(run.errmes);
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(syer, c.syer);
    EXPECT_EQ(nbsdec::state.rdcpos, before);
  }
  kx_testing::extra_run run;
  ASSERT_TRUE(run.store({"xwrite c ;"}));
  bool syer = false, answer = false;
  // The count must lie in 1 to 3. A 4 ends the run with the internal exit code instead of
  // returning an answer.
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              nbsiq(4, syer, answer, kxcm::mmcm, kxcm::cmst, kxcm::cmen, 1, kxcm::mmcmch, kxcm::cmch, kxcm::cmen(1),
                    true, run.errmes);
            }),
            rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("(E-Unexpected value of NMCHRQ)"));
}

// Reads the quantifiers at the start of statements, one statement after
// another, with one index-name table for the run.
struct Quantifiers : ::testing::Test {
  kx_testing::extra_run run;
  // The stack holds seven entries, and the same 7 is handed to nbsgq as its limit. The two must
  // change together, as must the 40 of `rec`.
  rt::farray<rt::ftext<12>, 1> inisk{7};
  rt::farray<std::int32_t, 1> innisk{7}, stnisk{7};
  rt::farray<rt::ftext<4>, 1> rec{40};
  // `tpinsk` goes back to 0 with each statement, but `tprec` does not, so records pile up over the
  // statements of one test.
  std::int32_t tpinsk = 0, tprec = 0;
  struct result {
    bool eof, syer, iscond;
    std::int32_t indno, setno, lindex;
    std::string index;
  };
  // The index table is global, so it is rebuilt for each test and numbering starts again at 1. Its
  // four entries are few enough for a single statement to fill. The sets are numbered in the order
  // given: COM 1, IND 2, PSET 3, the last marked as post-simulation.
  Quantifiers() {
    kx_testing::put_sets({{"COM"}, {"IND"}, {"PSET", 'y'}});
    fvinc5::mmnin = 4;
    fvinc5::innam = rt::farray<rt::ftext<12>, 1>(4);
    fvinc5::numin = 0;
  }
  // Emptying the stack ends the activity of the previous statement's indices, while their names
  // and numbers stay in `innam`.
  void statement(const std::string& text) {
    ASSERT_TRUE(run.store({text}));
    run.start(1);
    tpinsk = 0;
  }
  // Reads on from where the last call stopped, so calling it n times takes the first n quantifiers
  // of the statement in order.
  result quantifier() {
    result r{};
    rt::ftext<12> index, set;
    std::int32_t lset = 0;
    nbsgq("wr", r.eof, r.syer, false, index, r.lindex, r.indno, set, lset, r.setno, r.iscond, false, t::mmnst, t::numst,
          t::stnam, 40, tprec, rec, fvinc5::mmnin, fvinc5::numin, fvinc5::innam, 7, tpinsk, innisk, stnisk, inisk,
          kxcm::mmcm, kxcm::cmst, kxcm::cmen, 1, kxcm::mmcmch, kxcm::cmch, kxcm::cmen(1), true, run.errmes);
    r.index = std::string(index.trimmed());
    return r;
  }
  std::vector<std::string> records() const {
    std::vector<std::string> v;
    for (std::int32_t k = 1; k <= tprec; ++k) v.emplace_back(rec(k).view());
    return v;
  }
};

// Each quantifier leaves three records of four characters, a kind letter followed by the operator
// or number and padded with blanks. Two quantifiers therefore give six, with index 2 over set 2 as
// "I2  " and "S2  ".
TEST_F(Quantifiers, TwoQuantifiersPushTheirIndices) {
  statement("xwrite (all,i,com) (ALL,j,Ind) c(i,j) to terminal ;");
  const result a = quantifier();
  const result b = quantifier();
  EXPECT_FALSE(a.syer || a.eof || a.iscond || b.syer);
  EXPECT_EQ(a.index, "i");
  EXPECT_EQ(a.lindex, 1);
  EXPECT_EQ(a.indno, 1);
  EXPECT_EQ(a.setno, 1);
  EXPECT_EQ(b.indno, 2);
  EXPECT_EQ(b.setno, 2);
  EXPECT_EQ(tpinsk, 2);
  EXPECT_EQ(inisk(2).trimmed(), "j");
  EXPECT_EQ(innisk(2), 2);
  EXPECT_EQ(stnisk(2), 2);
  EXPECT_THAT(records(), ElementsAreArray({"OALL", "I1  ", "S1  ", "OALL", "I2  ", "S2  "}));
  EXPECT_EQ(run.inf.str(), "");
  // A later statement finds index j under its number; k is new.
  statement("xwrite (all,J,com) (all,k,com) c to terminal ;");
  EXPECT_EQ(quantifier().indno, 2);
  EXPECT_EQ(quantifier().indno, 3);
  // J matched j with case ignored, so only k took a new entry and the count went from 2 to 3.
  EXPECT_EQ(fvinc5::numin, 3);
}

// The condition is flagged through `iscond`, not `syer`, and is reported at its colon, column 18.
// The quantifier leaves no records.
TEST_F(Quantifiers, ConditionIsRefusedAndNotRecorded) {
  statement("xwrite (all,i,com: c(i) > 0) c(i) to terminal ;");
  const result a = quantifier();
  EXPECT_TRUE(a.iscond);
  EXPECT_FALSE(a.syer);
  EXPECT_EQ(tprec, 0);
  EXPECT_THAT(run.inf_lines(), ElementsAreArray({" Conditionals not allowed here."}));
  EXPECT_THAT(run.reported_at(), ElementsAreArray({18}));
}

// An error is placed at the token found, not where the missing one belonged: without ')' the
// report is at the ';' in column 19. A post-simulation set is known by name but still refused
// here.
TEST_F(Quantifiers, Mismatches) {
  struct Case {
    std::string statement;
    std::vector<std::int32_t> at;
    std::vector<std::string> inf;
  };
  for (const Case& c :
       {Case{"xwrite (all,i,com ;", {19}, {" Expecting ')' as part of a quantifier."}},
        Case{"xwrite all ;", {8}, {" Expecting '(' as part of a quantifier."}},
        Case{"xwrite (sum,i,com) ;", {9}, {" Expecting 'ALL' as part of a quantifier."}},
        Case{"xwrite (all i ;", {13}, {" Expecting ',' as part of a quantifier."}},
        Case{"xwrite (all,\"i\",com) ;", {13}, {" Expecting 'index name' as part of a quantifier."}},
        Case{"xwrite (all,i com) ;", {15}, {" Expecting ',' as part of a quantifier."}},
        Case{"xwrite (all,i,%) ;", {15}, {" Unexpected character '%'.", "   [ICHAR value is 37.]",
                                           " Expecting 'set name' as part of a quantifier."}},
        Case{"xwrite (all,i,nosuch) ;", {15}, {" Unknown set."}},
        Case{"xwrite (all,i,pset) ;", {15},
             {" This set \"PSET\" is a Postsim one, so is  only allowed in Postsim statements."}}}) {
    SCOPED_TRACE(c.statement);
    // One run serves all the rows, so the reports and the Information text of the row before must
    // go first, or they would be compared again.
    run.clear();
    run.inf.str("");
    statement(c.statement);
    quantifier();
    EXPECT_THAT(run.reported_at(), ElementsAreArray(c.at));
    EXPECT_THAT(run.inf_lines(), ElementsAreArray(c.inf));
  }
}

// A bad name is reported but still gets a number, so reading can go on. The 14 letters are cut to
// 12 in the table, while `lindex` keeps the full length of 14. I1 matches neither earlier name and
// becomes number 3.
TEST_F(Quantifiers, IndexNames) {
  statement("xwrite (all,1i,com) (all,abcdefghijklmn,com) (all,I1,ind) c to terminal ;");
  const result a = quantifier();
  const result b = quantifier();
  const result c = quantifier();
  EXPECT_FALSE(a.syer || b.syer || c.syer);
  EXPECT_EQ(a.indno, 1);  // pushed and numbered all the same
  EXPECT_EQ(b.indno, 2);
  EXPECT_EQ(b.lindex, 14);
  EXPECT_EQ(fvinc5::innam(2).view(), "abcdefghijkl");
  EXPECT_EQ(c.indno, 3);
  EXPECT_THAT(run.inf_lines(), ElementsAreArray({" Index names must begin with a letter.",
                                                 " Indices are limited to 12 characters."}));
  EXPECT_EQ(tprec, 0);  // no records once the statement has an error
}

TEST_F(Quantifiers, RepeatedIndexKeepsItsNumber) {
  statement("xwrite (all,i,com) (all,I,ind) c to terminal ;");
  EXPECT_EQ(quantifier().indno, 1);
  const result b = quantifier();
  EXPECT_EQ(b.indno, 1);
  EXPECT_EQ(tpinsk, 2);
  EXPECT_EQ(stnisk(2), 2);
  EXPECT_THAT(run.inf_lines(), ElementsAreArray({" Index is already active."}));
  EXPECT_THAT(run.reported_at(), ElementsAreArray({25}));
}

// The name table is enlarged to ten, since with four entries it would stop the run at the fifth
// name. This way the stack limit of seven is reached first, by the eighth quantifier.
TEST_F(Quantifiers, EighthQuantifierStops) {
  fvinc5::mmnin = 10;
  fvinc5::innam = rt::farray<rt::ftext<12>, 1>(10);
  std::string text = "xwrite";
  for (char i = 'a'; i <= 'h'; ++i) text += std::string(" (all,") + i + ",com)";
  statement(text + " c to terminal ;");
  for (int k = 0; k < 7; ++k) EXPECT_FALSE(quantifier().syer);
  EXPECT_EQ(kx_testing::exit_code_of([&] { quantifier(); }), rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("Parameter problem with 'MMINSK'"));
}

// Four names fill the table and the fifth finds no room. The stack, with space for seven, is not
// yet full, so the message concerns the name table.
TEST_F(Quantifiers, FullIndexTableStops) {
  statement("xwrite (all,a,com) (all,b,com) (all,c,com) (all,d,com) (all,e,com) c to terminal ;");
  for (int k = 0; k < 4; ++k) quantifier();
  EXPECT_EQ(kx_testing::exit_code_of([&] { quantifier(); }), rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("Parameter problem with 'MMNIN declared locally in NGPEAC'"));
}

}  // namespace
