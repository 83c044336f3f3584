// The location clause and the set look-up of the extra statements.
#include "solver/cmf/statement_lookups.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/cmf/extra_test_support.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
namespace t = nbngcom1;

// Checks the location clause and the set look-up through their results, their messages and their
// stops. A LocCase holds one clause with what it should give, Location::drive feeds that clause to
// nbsloc token by token, and the Clause test compares the LocResult with the case. The stops are
// tested apart, by calling nbsloc directly with a bad type or substate. SetLookup calls nbsmst on
// three known sets. The fixtures fill shared model tables, so the expected file and set numbers
// follow from the order of the entries in their constructors.
struct LocCase {
  const char* name;
  char loctp;
  bool hdreq;
  std::string clause;  // after "xwrite c "
  std::int32_t fileno;
  std::string header, lname;
  bool syer;
  std::string next;  // the token left to the caller ("" when consumed)
  std::vector<std::string> inf;
};

// header and lname have the fixed lengths 4 and 70, so text that is too long is cut when nbsloc
// assigns it. "abcde" is therefore expected back as "abcd".
struct LocResult {
  std::int32_t fileno = 0;
  rt::ftext<4> header;
  rt::ftext<70> lname;
  bool syer = false;
  std::string next;
};

// One fixture object per case, so the stored statement and the captured messages start afresh.
class Location : public ::testing::TestWithParam<LocCase> {
 protected:
  kx_testing::extra_run run;
  Location() {
    // The order gives the numbers the cases expect: fin 1, fout 2, tout 3, tin 4. Old and new
    // files come in both formats, so a wrong direction and a wrong format can be provoked
    // separately.
    kx_testing::put_files({{"fin", "old", 'h'}, {"fout", "new", 'h'}, {"tout", "new", 't'}, {"tin", "old", 't'}});
  }
  // Drives the clause from the token after the statement word and the name.
  LocResult drive(const std::string& statement, char kind, bool hdreq) {
    EXPECT_TRUE(run.store({statement}));
    run.start(1);
    // Skips the c of "xwrite c", so that the loop below starts at TO or FROM, the token due when
    // subst is 1.
    run.next(1);  // the object written or the set
    LocResult r;
    std::int32_t subst = 1;
    bool done = false, used = true;
    // Declared outside the loop because its last value is needed after it, when the clause ended
    // before that token.
    nbs_token tok;
    while (true) {
      tok = run.next(1);
      // Set anew for each token, since nbsloc changes 'S' to 'w'. Carried over, the 'w' would make
      // AllSetsEndAfterTheFile read its header as part of the clause.
      char loctp = kind;
      nbsloc(loctp, subst, tok.text(), tok.type, tok.sttok, hdreq, r.fileno, r.header, r.lname, done, r.syer, used,
             t::mmnfl, t::numfl, t::fllnam, t::fltyp, t::flfm, kxcm::mmcm, kxcm::cmst, kxcm::cmen, 1, kxcm::mmcmch,
             kxcm::cmch, true, run.errmes);
      EXPECT_NE(loctp, 'S');
      // A syntax error leaves done false in most cases, so both flags have to end the loop.
      if (r.syer || done) break;
    }
    // For "to file fout ;" the semicolon is fetched but not used, so next becomes ";". For "to
    // terminal ;" the loop ends on TERMINAL and next stays empty.
    if (!used) r.next = std::string(tok.text());
    return r;
  }
};

TEST_P(Location, Clause) {
  const auto& c = GetParam();
  const LocResult r = drive("xwrite c " + c.clause, c.loctp, c.hdreq);
  EXPECT_EQ(r.fileno, c.fileno);
  // The expected text goes through the same fixed length type, so padding is equal on both sides.
  EXPECT_EQ(r.header.view(), rt::ftext<4>(c.header).view());
  EXPECT_EQ(r.lname.view(), rt::ftext<70>(c.lname).view());
  EXPECT_EQ(r.syer, c.syer);
  EXPECT_EQ(r.next, c.next);
  EXPECT_THAT(run.inf_lines(), ElementsAreArray(c.inf));
  // Any message, semantic ones included, must clear kxok, even where syer stays false. UnknownFile
  // is such a case: one message, no syntax error, but a rejected statement.
  EXPECT_EQ(nbsdec::state.kxok, c.inf.empty());
}

// One character over the limit of 70, so LongNameTooLong sees both the message and the cut to 70.
const std::string k71(71, 'L');

// The cases walk through the substates in both directions. TextFileWithLongName shows that
// semantic errors add up: HEADER and LONGNAME are each reported for file 3, and both texts are
// still stored. NoAbbreviatedHeader shows that "head" is not taken for HEADER, so it is left to
// the caller and the missing header is reported. FromTerminalNeedsAFile ends with fileno -1 and a
// syntax error together.
INSTANTIATE_TEST_SUITE_P(
    Clauses, Location,
    ::testing::Values(
        LocCase{"ToTerminal", 'w', false, "to terminal ;", -1, "", "", false, "", {}},
        LocCase{"FromTerminalNeedsAFile", 'r', true, "from terminal ;", -1, "", "", true, "",
                {" Header Array file required here.", " Expecting 'FILE' or 'TERMINAL'."}},
        LocCase{"HeaderAndLongName", 'w', false, "to file FOUT header \"ab\" longname \"Long one\" ;", 2, "ab",
                "Long one", false, "", {}},
        LocCase{"HeaderWithoutLongName", 'w', false, "to file fout header \"AB\" ;", 2, "AB", "", false, ";", {}},
        LocCase{"ReadHeader", 'r', true, "from file fin header \"COMS\" ;", 1, "COMS", "", false, "", {}},
        LocCase{"HeaderArrayWithoutHeader", 'w', false, "to file fout ;", 2, "", "", false, ";",
                {" Header not specified but file is Header Array file."}},
        LocCase{"TextFileWithHeader", 'w', false, "to file tout header \"abc\" ;", 3, "abc", "", false, ";",
                {" Header specified but file is not Header Array file."}},
        LocCase{"TextFileWithLongName", 'w', false, "to file tout header \"abc\" longname \"l\" ;", 3, "abc", "l",
                false, "",
                {" Header specified but file is not Header Array file.",
                 " Longname specified but file is not Header Array file."}},
        LocCase{"FiveCharacters", 'r', true, "from file fin header \"abcde\" ;", 1, "abcd", "", false, "",
                {" Headers must not have more than 4 characters."}},
        LocCase{"BlankHeader", 'r', true, "from file fin header \"\" ;", 1, "", "", false, "",
                {" Headers must contain an nonblank character."}},
        LocCase{"SystemHeader", 'r', true, "from file fin header \"xXab\" ;", 1, "xXab", "", false, "",
                {" Headers beginning with XX are reserved for system use."}},
        LocCase{"OneLetterX", 'r', true, "from file fin header \"X\" ;", 1, "X", "", false, "", {}},
        LocCase{"NoAbbreviatedHeader", 'w', false, "to file fout head \"ab\" ;", 2, "", "", false, "head",
                {" Header not specified but file is Header Array file."}},
        LocCase{"NoAbbreviatedTerminal", 'w', false, "to term ;", 0, "", "", true, "",
                {" Expecting 'FILE' or 'TERMINAL'."}},
        LocCase{"CapitalTerminal", 'w', false, "to Terminal ;", -1, "", "", false, "", {}},
        LocCase{"LongNameTooLong", 'w', false, "to file fout header \"ab\" longname \"" + k71 + "\" ;", 2, "ab",
                std::string(70, 'L'), false, "", {" Long names must not have more than 70 characters."}},
        LocCase{"BlankLongName", 'w', false, "to file fout header \"ab\" longname \"\" ;", 2, "ab",
                " % Blank long name %", false, "", {}},
        LocCase{"ReadFromWrittenFile", 'r', true, "from file fout header \"ab\" ;", 2, "ab", "", false, "",
                {" Wrong file type to read from."}},
        LocCase{"WriteToReadFile", 'w', false, "to file tin ;", 4, "", "", false, ";",
                {" Wrong file type to write to."}},
        LocCase{"TextFileForSets", 'r', true, "from file tin ;", 4, "", "", false, ";",
                {" Header Array file expected."}},
        LocCase{"UnknownFile", 'w', false, "to file nofile ;", 0, "", "", false, ";", {" Unknown logical file."}},
        LocCase{"AllSetsEndAfterTheFile", 'S', true, "to file fout header \"ab\" ;", 2, "", "", false, "header", {}},
        LocCase{"WrongFirstWord", 'w', false, "from file fout ;", 0, "", "", true, "", {" Expecting 'TO'."}},
        LocCase{"NumberForFile", 'w', false, "to file 12 ;", 0, "", "", true, "",
                {" Expecting a logical file name."}},
        LocCase{"NameForHeader", 'w', false, "to file fout header ab ;", 2, "", "", true, "",
                {" Expecting a header."}},
        LocCase{"NameForLongName", 'w', false, "to file fout header \"ab\" longname ab ;", 2, "ab", "", true, "",
                {" Expecting a long name."}}),
    [](const auto& info) { return std::string(info.param.name); });

// Type 'x' is refused before the switch is reached; substate 8 lies just past the last case, 7,
// and falls to the default. Both must end with the internal exit code, not the one for user
// errors.
TEST(LocationStops, UnexpectedTypeAndSubstate) {
  for (auto [kind, subst, message] : {std::tuple{'x', 1, "(E-Unexpected type)"},
                                      std::tuple{'w', 8, "(E-Unexpected substate)"}}) {
    // A new run in each pass, so that the output searched below holds the message of this pass
    // alone.
    kx_testing::extra_run run;
    kx_testing::put_files({{"fin", "old", 'h'}});
    ASSERT_TRUE(run.store({"xwrite c to terminal ;"}));
    char loctp = kind;
    std::int32_t s = subst, fileno = 0;
    rt::ftext<4> header;
    rt::ftext<70> lname;
    bool done = false, syer = false, used = false;
    EXPECT_EQ(kx_testing::exit_code_of([&] {
                nbsloc(loctp, s, "to", 'n', 8, false, fileno, header, lname, done, syer, used, t::mmnfl, t::numfl,
                       t::fllnam, t::fltyp, t::flfm, kxcm::mmcm, kxcm::cmst, kxcm::cmen, 1, kxcm::mmcmch, kxcm::cmch,
                       true, run.errmes);
              }),
              rt::kExitInternal);
    EXPECT_THAT(run.out(), HasSubstr(message));
  }
}

// The sets are numbered in the order given: COM 1, IND 2 and PSET 3, the last being a
// post-simulation set. A statement is stored because errors are reported against it.
struct SetLookup : ::testing::Test {
  kx_testing::extra_run run;
  rt::farray<std::int32_t, 1> stnisk{7};
  SetLookup() {
    kx_testing::put_sets({{"COM"}, {"IND"}, {"PSET", 'y'}});
    EXPECT_TRUE(run.store({"xset s = com ;"}));
  }
  std::int32_t look(std::string_view name, bool adinsk, char postsim) {
    // Starts at 99, which is no result of any look-up here, so a setno left unassigned would show.
    std::int32_t setno = 99;
    // The stack position is fixed at 2, which is why the tests look at stnisk(2).
    nbsmst(name, 12, t::mmnst, t::numst, t::stnam, adinsk, 7, 2, stnisk, 0, nbunits::infun, postsim, setno,
           kxcm::mmcm, kxcm::cmst, kxcm::cmen, 1, kxcm::mmcmch, kxcm::cmch, true, run.errmes);
    return setno;
  }
};

TEST_F(SetLookup, FoundWithoutRegardToCase) {
  EXPECT_EQ(look("ind", true, 'n'), 2);
  EXPECT_EQ(stnisk(2), 2);
  EXPECT_EQ(look("Com", false, 'n'), 1);
  // Still the 2 of "ind": without adinsk the look-up of "Com" returns 1 and leaves the stack
  // alone.
  EXPECT_EQ(stnisk(2), 2);
  EXPECT_EQ(run.inf.str(), "");
  EXPECT_TRUE(nbsdec::state.kxok);
}

TEST_F(SetLookup, UnknownSetOnTheStack) {
  EXPECT_EQ(look("nosuch", true, 'n'), 0);
  // The same look-up gives 0 as its result and -1 on the stack.
  EXPECT_EQ(stnisk(2), -1);
  EXPECT_THAT(run.inf_lines(), ElementsAreArray({" Unknown set."}));
  EXPECT_FALSE(nbsdec::state.kxok);
}

TEST_F(SetLookup, PostsimSetOnlyInPostsimStatements) {
  EXPECT_EQ(look("pset", false, 'y'), 3);
  // Checked between the two look-ups, so that the message below can come from the 'n' call only.
  EXPECT_EQ(run.inf.str(), "");
  EXPECT_EQ(look("pset", false, 'n'), 3);
  EXPECT_THAT(run.inf_lines(),
              ElementsAreArray({" This set \"PSET\" is a Postsim one, so is  only allowed in Postsim statements."}));
  EXPECT_FALSE(nbsdec::state.kxok);
  // The set has to be a known one: for an unknown name nbsmst returns before it looks at the flag.
  EXPECT_EQ(kx_testing::exit_code_of([&] { look("com", false, 'x'); }), rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("(E-Unexpected value of CurrentPostsim:x)"));
}

}  // namespace
