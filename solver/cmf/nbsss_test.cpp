// The SUBSET statement and the declarations that follow from a new one.
#include "solver/cmf/nbsss.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "solver/cmf/set_statement_test_support.h"

namespace {

using kx_testing::set_model;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
namespace t = nbngcom1;
using namespace kx_testing;

// Each case gets a fresh model without declarations, so the accepted one must be number 1. The
// empty list of messages also shows that no "Information only" note was given.
TEST(SubsetStatement, Accepted) {
  struct Case {
    std::string statement;
    std::int32_t little, big;
    char stp;
    std::int32_t enfn;
    std::string enhd;
  };
  // A little of 0 marks a set that the loop body adds itself, whose number is worked out below.
  // The imp2 case also has "Food" against COM's "food", so a difference in case must not matter.
  // The by_numbers case is the only one that expects a file number and a header.
  const std::vector<Case> cases = {
      {"xsubset sub is subset of com ;", SUB, COM, 'e', 0, ""},
      {"xsubset (BY_ELEMENTS) sub IS SUBSET OF com ;", SUB, COM, 'e', 0, ""},
      // Elements in another order are still in the big set.
      {"xsubset imp2 is subset of com ;", 0, COM, 'e', 0, ""},
      {"xsubset (by_numbers) unk is subset of com read element numbers from file f header \"UNKN\" ;", UNK, COM, 'n',
       1, "UNKN"},
      {"xsubset tin is subset of time ;", 0, TIME, 'e', 0, ""},
      {"xsubset tfix2 is subset of tfix ;", 0, TFIX, 'e', 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    set_model m;
    m.set("IMP2", 'f', 'n', {"svc", "Food"});
    m.intertemporal("TIN", "T", 1, 3);
    m.set("TFIX2", 'f', 'i', {"y2", "y3"});
    // The added sets are numbered in the order of the three calls above, directly after the NSETS
    // standing ones: IMP2, TIN, TFIX2. Reordering those calls would break this mapping.
    const std::int32_t little = c.little != 0 ? c.little
                                : c.statement.find("imp2") != std::string::npos ? NSETS + 1
                                : c.statement.find("tin") != std::string::npos  ? NSETS + 2
                                                                                : NSETS + 3;
    const auto r = m.parse_subset(c.statement);
    ASSERT_TRUE(nbsdec::state.kxok) << m.inf.str() << m.out();
    EXPECT_THAT(m.inf_lines(), IsEmpty());
    EXPECT_EQ(r.nbn, 1);
    EXPECT_EQ(t::numss, 1);
    EXPECT_EQ(t::ssltsn(1), little);
    EXPECT_EQ(t::ssbgsn(1), c.big);
    EXPECT_EQ(r.stp, c.stp);
    EXPECT_EQ(r.enfn, c.enfn);
    EXPECT_EQ(r.enhd, c.enhd);
  }
}

// A relation that follows from earlier declarations is still declared, with
// a note; so is a set declared a subset of itself.
TEST(SubsetStatement, RepeatedRelationIsNotedAndAdded) {
  // The second statement names COM on both sides, so it is noted although the only earlier
  // declaration is SUB in COM.
  for (const std::string statement : {"xsubset sub is subset of com ;", "xsubset com is subset of com ;"}) {
    SCOPED_TRACE(statement);
    set_model m;
    m.subset(SUB, COM);
    const auto r = m.parse_subset(statement);
    EXPECT_TRUE(nbsdec::state.kxok);
    // The model's own declaration is number 1, so the repeated one still gets a number of its own.
    EXPECT_EQ(r.nbn, 2);
    const std::string name = statement.find("sub ") != std::string::npos ? "SUB" : "COM";
    EXPECT_THAT(m.inf_lines(),
                ElementsAreArray(std::vector<std::string>{
                    "Declaration of '" + name + "' as a SUBSET of 'COM'.", "%% Information only. ",
                    "    This subset relation is a consequence of earlier subset declarations."}));
  }
}

using SubsetRefused = set_model_test<Refused>;

// The extra sets are added for every case, though only a few statements name them. Whatever the
// error, the outcome must be the same: kxok false, nbn 0 and no counted declaration, even where
// the statement was parsed to its ";".
TEST_P(SubsetRefused, ReportsAndAddsNothing) {
  const auto& c = GetParam();
  m.set("GAPPY", 'f', 'i', {"y1", "y3"});
  m.intertemporal("TWIDE", "t", -1, 5);
  m.set("QTIME", 'i', 'i', {});
  // Changes the stem of the set added last, so it must directly follow the call that adds QTIME.
  t::stistm(t::numst) = "q";
  const auto r = m.parse_subset(c.statement);
  EXPECT_FALSE(nbsdec::state.kxok);
  EXPECT_THAT(m.inf_lines(), ElementsAreArray(c.inf));
  EXPECT_EQ(r.nbn, 0);
  EXPECT_EQ(t::numss, 0);
}

// Each case holds a name, the statement and the full list of expected messages, so an additional
// message fails the test as well. The unknown_elements and intertemporal_by_numbers cases rely on
// this: their error at the small set must keep the pair from being compared. In different_types,
// on the other hand, the element checks must go on after the first message.
INSTANTIATE_TEST_SUITE_P(
    Statements, SubsetRefused,
    ::testing::Values(
        Refused{"qualifier_late", "xsubset sub (by_elements) is subset of com ;", {" Expecting 'IS'."}},
        Refused{"read_by_elements", "xsubset sub is subset of com read ;", {" Expecting ';'."}},
        Refused{"read_missing", "xsubset (by_numbers) unk is subset of com ;", {" Expecting 'READ'."}},
        Refused{"bad_qualifier", "xsubset (by_name) sub is subset of com ;",
                {" Expecting a SUBSET qualifier (BY_ELEMENTS or BY_NUMBERS)."}},
        Refused{"qualifier_unclosed", "xsubset (by_numbers sub is subset of com ;", {" Expecting ')'."}},
        Refused{"no_small", "xsubset + is subset of com ;", {" Expecting name of the small set."}},
        Refused{"no_big", "xsubset sub is subset of ;", {" Expecting name of the big set."}},
        Refused{"unknown_elements", "xsubset unk is subset of com ;",
                {" Cannot be a subset (BY_ELEMENTS) as no elements of it have been specified."}},
        Refused{"intertemporal_by_numbers",
                "xsubset (by_numbers) time is subset of unk read element numbers from file f header \"TIME\" ;",
                {" Intertemporal sets are not allowed in SUBSET (BY_NUMBERS)."}},
        Refused{"both_known_by_numbers",
                "xsubset (by_numbers) sub is subset of com read element numbers from file f header \"SUBS\" ;",
                {" Cannot be 'BY_NUMBERS' as both sets have elements specified."}},
        Refused{"element_missing", "xsubset imp is subset of com ;",
                {" Element \"oil\" of the first set \"IMP\" is not in this set \"COM\"."}},
        Refused{"different_types", "xsubset com is subset of tfix ;",
                {" Sets 'COM' and 'TFIX' are of different types; one is", "  intertemporal, the other is not.",
                 " Element \"food\" of the first set \"COM\" is not in this set \"TFIX\".",
                 " Element \"mfg\" of the first set \"COM\" is not in this set \"TFIX\".",
                 " Element \"svc\" of the first set \"COM\" is not in this set \"TFIX\"."}},
        Refused{"gap", "xsubset gappy is subset of tfix ;",
                {" This intertemporal set \"GAPPY\" has a gap in its elements."}},
        Refused{"only_small_intertemporal", "xsubset time is subset of tfix ;",
                {" Set TIME has intertemporal elements and set TFIX does not have intertemporal elements. This is "
                 "not allowed in a subset statement."}},
        Refused{"only_big_intertemporal", "xsubset tfix is subset of time ;",
                {" Set TFIX does not have intertemporal elements and set TIME has intertemporal elements. This is "
                 "not allowed in a subset statement."}},
        Refused{"stems", "xsubset qtime is subset of time ;",
                {" The sets have different intertemporal elements stems."}},
        Refused{"unknown_set", "xsubset nosuch is subset of com ;", {" Unknown set."}}),
    case_name);

// The pair's errors are reported at the big set's name.
TEST(SubsetStatement, ReportPosition) {
  set_model m;
  m.parse_subset("xsubset imp is subset of com ;");
  // The position is looked up in the stored statement, since that is the text the report counts
  // in.
  const std::string stored = cmf_testing::statement(1);
  // rfind counts from 0 and the report from 1, hence the + 1: a name found at index 25 is reported
  // as character 26.
  EXPECT_THAT(m.out_lines(),
              ::testing::Contains("       character number " + std::to_string(stored.rfind("com") + 1) + "."));
}

TEST(SubsetStatement, RangeMessagesGoToTheTerminal) {
  // TWIDE runs from -1 to 5 and sticks out of TIME at both ends, so both messages must come from
  // one statement. They are looked for in the terminal output, not among the lines that the
  // refusal cases compare.
  set_model m;
  m.intertemporal("TWIDE", "t", -1, 5);
  m.parse_subset("xsubset twide is subset of time ;");
  EXPECT_FALSE(nbsdec::state.kxok);
  EXPECT_THAT(m.out(), HasSubstr("The first element of 'TWIDE' is not in 'TIME'."));
  EXPECT_THAT(m.out(), HasSubstr("The last element of 'TWIDE' is not in 'TIME'."));
}

// ---- Implied declarations ---------------------------------------------------

// D in A and B in C declared before A in B: A in C and D in B follow, each
// with its statement and its line.
TEST(ImpliedSubsets, AddsWhatFollowsThroughTheNewDeclaration) {
  // Existing sets only lend their numbers here; the relations are declared directly, so the
  // elements of the sets play no part.
  constexpr std::int32_t A = COM, B = REG, C = IMP, D = SUB;
  // Room for 20 leaves the tables as they are, while room for 1 makes them grow during the call;
  // the results must not differ.
  for (const std::int32_t room : {20, 1}) {
    SCOPED_TRACE(room);
    set_model m(room);
    m.subset(D, A);
    m.subset(B, C);
    m.subset(A, B);
    t::numig = 1;
    t::iglno(1) = 7;
    t::igcno(1) = 3;
    std::int32_t added = 0;
    // Entry 3 is A in B. The positive number asks for statements as well as declarations.
    nbaddss(3, true, added, m.errmes);
    EXPECT_EQ(added, 2);
    // Full tables grow before anything is written.
    EXPECT_GE(t::mmnss, 5);
    EXPECT_GE(t::mmnig, 3);
    // Upward relations come before downward ones, so A in C is entry 4 and D in B is entry 5. D in
    // C is absent, because it needs a further call for an added entry.
    EXPECT_EQ(subsets_from(), (subset_pairs{{D, A}, {B, C}, {A, B}, {A, C}, {D, B}}));
    EXPECT_EQ(t::sstp(4), 's');
    EXPECT_EQ(t::sspostsim(4), 'n');
    EXPECT_EQ(t::ssenfn(5), 0);
    ASSERT_EQ(t::numig, 3);
    for (std::int32_t g = 2; g <= 3; ++g) {
      EXPECT_EQ(t::igtp(g), "ss");
      // Statement 2 belongs to declaration 4 and statement 3 to declaration 5.
      EXPECT_EQ(t::igtbn(g), g + 2);
      EXPECT_EQ(t::ncsrig(g), 0);
      EXPECT_EQ(t::iglno(g), 7);
      EXPECT_EQ(t::igcno(g), 3);
    }
    EXPECT_THAT(m.out(), HasSubstr("[Statement \"COM is subset of IMP ;\" added by Nimro.]"));
    EXPECT_THAT(m.out(), HasSubstr("[Statement \"SUB is subset of REG ;\" added by Nimro.]"));
    // Nothing new the second time.
    nbaddss(3, true, added, m.errmes);
    EXPECT_EQ(added, 0);
  }
}

// A post-simulation set makes the declaration a post-simulation one outside
// a post-simulation section; inside one, every declaration is.
TEST(ImpliedSubsets, DeclarationsOnlyAndPostsimFlags) {
  // The loop value is also passed as ignorepostsimss. When true, the 'y' has to come from IMP's
  // own flag; when false, no set is flagged and the 'y' has to come from the argument alone.
  for (const bool outside : {true, false}) {
    SCOPED_TRACE(outside);
    set_model m;
    m.subset(REG, IMP);
    m.subset(COM, REG);
    if (outside) t::stpostsim(IMP) = 'y';
    std::int32_t added = 0;
    // The minus sign selects entry 2, COM in REG, and asks for no statement. COM in IMP then
    // becomes entry 3.
    nbaddss(-2, outside, added, m.errmes);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(t::numig, 0);  // declarations only
    EXPECT_EQ(t::sspostsim(3), 'y');
    EXPECT_THAT(m.out(), HasSubstr("[Postsim statement \"COM is subset of IMP ;\" added by Nimro.]"));
  }
}

// Called for every declaration it added, a relation through several
// declarations follows as well.
TEST(ImpliedSubsets, ChainsThroughRepeatedCalls) {
  // The first two relations form a chain above REG, and the third puts COM at its lower end.
  set_model m;
  m.subset(REG, IMP);  // REG in IMP
  m.subset(IMP, UNK);  // IMP in UNK
  m.subset(COM, REG);  // new: COM in REG
  std::int32_t added = 0;
  // numss is read again on each pass, so entries added by one call are visited in turn. Entry 4,
  // COM in IMP, together with entry 2, IMP in UNK, implies COM in UNK. The loop ends once a call
  // on the last entry adds nothing.
  for (std::int32_t j = 3; j <= t::numss; ++j) nbaddss(-j, true, added, m.errmes);
  EXPECT_EQ(subsets_from(), (subset_pairs{{REG, IMP}, {IMP, UNK}, {COM, REG}, {COM, IMP}, {COM, UNK}}));
}

}  // namespace
