// Element names as arguments: fixed lists, one-element sets of run-time
// sets and the refusals.
#include "solver/cmf/element_arguments.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/cmf/extra_test_support.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
namespace t = nbngcom1;

// Set numbers follow the order of the put_sets list. NSETS is 7, one more than the six sets
// stored, so it is the number that the first new set receives.
constexpr std::int32_t COM = 1, REG = 2, REG2 = 3, TIME = 4, UNK = 5, ODD = 6, NSETS = 7;

struct ElementArguments : ::testing::Test {
  kx_testing::extra_run run;
  ElementArguments() {
    // The element file is opened before the sets are stored. The three COM names fill records 1 to
    // 3, so the first new element goes to record 4.
    run.open_elements();
    kx_testing::put_sets({{.name = "COM", .elements = {"food", "mfg", "svc"}},
                          {.name = "REG", .size = 3, .kind = 'r'},
                          {.name = "REG2", .size = 3, .kind = 'E'},
                          {.name = "TIME", .size = 4, .kind = 'i', .sttp = 'i', .stem = "t"},
                          {.name = "UNK", .size = 2, .kind = 'u'},
                          {.name = "ODD", .size = 2, .kind = 'z'}});
    kx_testing::put_subsets({});
    // One stored statement gives error reports something to point at. Character 10 of this text is
    // the quote that opens the argument.
    EXPECT_TRUE(run.store({"xwrite c(\"x\") to terminal ;"}));
  }
  std::pair<std::int32_t, std::int32_t> element(std::string_view name, std::int32_t exsetn, char postsim = 'n') {
    // Starting from -1 shows that nbscen itself sets the zeros expected after a refusal.
    std::int32_t eltno = -1, elstno = -1;
    nbscen(name, exsetn, eltno, elstno, postsim, nbunits::infun, 0, 10, kxcm::mmcm, kxcm::cmst, kxcm::cmen, 1,
           kxcm::mmcmch, kxcm::cmch, true, run.errmes);
    return {eltno, elstno};
  }
  // Lists statements as kind and table number, so "ss1" is the statement of subset entry 1.
  std::vector<std::string> statements() const {
    std::vector<std::string> v;
    for (std::int32_t k = 1; k <= t::numig; ++k) v.push_back(std::string(t::igtp(k).view()) + std::to_string(t::igtbn(k)));
    return v;
  }
};

TEST_F(ElementArguments, FixedList) {
  // Expects the element's place in the list together with the set itself, because a fixed list
  // needs no one-element set.
  EXPECT_EQ(element("MFG", COM), std::make_pair(2, COM));
  EXPECT_EQ(element("svc", COM), std::make_pair(3, COM));
  EXPECT_EQ(run.inf.str(), "");
  EXPECT_EQ(element("fish", COM), std::make_pair(0, 0));
  EXPECT_THAT(run.inf_lines(), ElementsAreArray({" Expected an element of the set 'COM'."}));
  // The count is still six, so neither the matches nor the refusal added a set.
  EXPECT_EQ(t::numst, NSETS - 1);
}

TEST_F(ElementArguments, RunTimeSetGetsAOneElementSet) {
  // The tables are exactly full: they grow to take the new set, subset and
  // two statements.
  ASSERT_EQ(t::mmnst, t::numst);
  ASSERT_EQ(t::mmnig, t::numig);
  EXPECT_EQ(element("North", REG), std::make_pair(1, NSETS));
  EXPECT_EQ(t::numst, NSETS);
  EXPECT_EQ(t::stnam(NSETS).trimmed(), "S@North");
  EXPECT_EQ(t::stlb(NSETS).trimmed(), "Set with one element North, a subset of REG");
  EXPECT_EQ(t::stelst(NSETS), 'f');
  EXPECT_EQ(t::stszub(NSETS), 1);
  EXPECT_EQ(t::stszst(NSETS), 'f');
  // The type is copied from REG, the set that the element is used under.
  EXPECT_EQ(t::sttp(NSETS), 'n');
  EXPECT_EQ(t::stadd(NSETS), 4);
  EXPECT_EQ(t::stiscn(NSETS), -1);
  EXPECT_EQ(t::stpostsim(NSETS), 'n');
  EXPECT_EQ(fvinc1::tpstel, 4);
  EXPECT_EQ(run.element(4), std::make_pair(std::string("North"), std::string("North")));
  EXPECT_EQ(t::numss, 1);
  EXPECT_EQ(t::ssltsn(1), NSETS);
  EXPECT_EQ(t::ssbgsn(1), REG);
  EXPECT_EQ(t::sstp(1), 'e');
  EXPECT_EQ(t::sspostsim(1), 'n');
  // Six statements belong to the stored sets. The new set's statement comes next and its subset
  // statement last, so the set is known before the relation names it.
  EXPECT_THAT(statements(), ElementsAreArray({"st1", "st2", "st3", "st4", "st5", "st6", "st7", "ss1"}));

  // Met again (names compare without regard to case): nothing new.
  EXPECT_EQ(element("NORTH", REG), std::make_pair(1, NSETS));
  EXPECT_EQ(t::numst, NSETS);
  EXPECT_EQ(t::numss, 1);
  // Under a second run-time set: the set is reused, with a subset entry.
  EXPECT_EQ(element("north", REG2), std::make_pair(1, NSETS));
  EXPECT_EQ(t::numst, NSETS);
  EXPECT_EQ(t::numss, 2);
  EXPECT_EQ(t::ssbgsn(2), REG2);
  EXPECT_EQ(statements().back(), "ss2");
  EXPECT_EQ(run.inf.str(), "");
  // The error state is untouched as well, so none of these calls was counted as a fault.
  EXPECT_TRUE(nbsdec::state.kxok);
}

TEST_F(ElementArguments, SetNameCutToTwelveCharacters) {
  EXPECT_EQ(element("abcdefghijkl", REG), std::make_pair(1, NSETS));
  EXPECT_EQ(t::stnam(NSETS).view(), "S@abcdefghij");
  // The search compares the element in the record, where all 12 letters are kept, so the shortened
  // set name does not stop it from being found again.
  EXPECT_EQ(element("ABCDEFGHIJKL", REG), std::make_pair(1, NSETS));
  EXPECT_EQ(t::numst, NSETS);
}

TEST_F(ElementArguments, TakenNamesGetACounter) {
  // "S@abcdefghij" is taken by the first, longer name; the second name cut
  // to the same twelve characters differs in the element itself.
  EXPECT_EQ(element("abcdefghijAA", REG), std::make_pair(1, NSETS));
  // The two names part at character 11, so they are different elements although both would give
  // the set name S@abcdefghij.
  EXPECT_EQ(element("abcdefghijBB", REG), std::make_pair(1, NSETS + 1));
  EXPECT_EQ(t::stnam(NSETS + 1).trimmed(), "S@xxxx1");
  // With S@xxxx1 .. S@xxx11 taken the next is S@xxx12.
  for (int n = 2; n <= 11; ++n) element("abcdefghij" + std::to_string(n + 10), REG);
  // The loop adds ten elements, abcdefghij12 to abcdefghij21, which take the counters 2 to 11.
  // From 10 on the counter replaces two of the x's.
  EXPECT_EQ(t::stnam(NSETS + 11).trimmed(), "S@xxx11");
  EXPECT_EQ(element("abcdefghijZZ", REG), std::make_pair(1, NSETS + 12));
  EXPECT_EQ(t::stnam(NSETS + 12).trimmed(), "S@xxx12");
}

TEST_F(ElementArguments, PostsimSetsAreNotReusedInOrdinaryStatements) {
  EXPECT_EQ(element("north", REG, 'y'), std::make_pair(1, NSETS));
  EXPECT_EQ(t::stpostsim(NSETS), 'y');
  EXPECT_EQ(t::sspostsim(1), 'y');
  // The post-simulation set is passed over, so a second set is made for the same element. Its
  // natural name S@north is already taken, which is why the counter name appears.
  EXPECT_EQ(element("north", REG, 'n'), std::make_pair(1, NSETS + 1));
  EXPECT_EQ(t::stnam(NSETS + 1).trimmed(), "S@xxxx1");
  // In a post-simulation statement either may serve: the first is a subset.
  EXPECT_EQ(element("north", REG, 'y'), std::make_pair(1, NSETS));
}

TEST_F(ElementArguments, Refusals) {
  struct Case {
    std::string name;
    std::int32_t set;
    std::vector<std::string> inf;
  };
  for (const Case& c :
       {Case{"t1", TIME, {" Intertemporal elements of intertemporal sets are not", "  allowed as arguments."}},
        Case{"a", UNK, {" No elements of the set 'UNK' have been declared."}},
        Case{"a[b", COM,
             {" Set element names must contain only printable characters and must not contain quote \" or "
              "exclamation mark ! or square brackets [ or ]."}},
        Case{"1a", COM, {" Set element names must begin with a letter."}},
        Case{"abcdefghijklm", REG, {" Set element names are restricted to 12 characters."}}}) {
    SCOPED_TRACE(c.name);
    // Emptied for each case so that the comparison sees one report. The terminal output is left to
    // build up and is checked after the loop.
    run.inf.str("");
    // The names for TIME and UNK are well formed and are refused for the kind of set, while the
    // other three fail the name check before the set is looked at.
    EXPECT_EQ(element(c.name, c.set), std::make_pair(0, 0));
    EXPECT_THAT(run.inf_lines(), ElementsAreArray(c.inf));
  }
  EXPECT_THAT(run.out(), HasSubstr("KXD-2 section 4.2.4"));
  // The name "a" passes the name check, so the call gets as far as the unknown kind 'z' and ends
  // the run with the internal exit code.
  EXPECT_EQ(kx_testing::exit_code_of([&] { element("a", ODD); }), rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("EXSETN=6, stnam(exsetn)=\"ODD\""));
  EXPECT_THAT(run.out(), HasSubstr("%% STELST(EXSETN)=z"));
  EXPECT_THAT(run.out(), HasSubstr("(E-Unexpected STELST)"));
}

}  // namespace
