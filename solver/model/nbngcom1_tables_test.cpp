// The statement, formula, set-mapping, update and equation tables: what
// their allocators make, what a resize keeps and marks, the mapping lookup,
// and the stops with the routine names they carry.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/nbngcom1.h"

namespace {

using ::testing::Each;
using ::testing::HasSubstr;
namespace nb = nbngcom1;

// Runs the allocators of the statement, formula, mapping, update and equation tables and compares
// extents, kept entries and marks after each step. The growth tests write recognisable values into
// old entries, resize, and read them back. Each test has its own fresh_run and an errmes that
// already holds a text, and the destructor resets alloc_protocol::state so that a refusal rule
// ends with its test. The stops are listed as cases in one test, which gives each case a run and a
// state of its own.
struct Tables : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes{"E-table memory"};
  ~Tables() override { alloc_protocol::state = {}; }
};

// Copies a column into a vector so that a matcher can look at every entry; entry 1 of the array
// becomes element 0 of the result.
template <class T>
std::vector<T> values(const rt::farray<T, 1>& a) {
  return std::vector<T>(a.data(), a.data() + a.size());
}

// The extents of several columns, to compare with one expected extent.
template <class... A>
std::vector<std::int64_t> extents(const A&... a) {
  // Expanding the pack lets text, character, flag and number columns go into one call, which a
  // loop over pointers of one type could not do.
  return {a.size()...};
}

TEST_F(Tables, StatementTableMakesEveryColumnAndGrowsThemTogether) {
  nb::allig(3, errmes);
  EXPECT_EQ(nb::mmnig, 3);
  // The list names all the columns the statement header declares for the table, so one left out of
  // allig, or of nbalig further down, shows up as a differing extent.
  EXPECT_THAT(
      extents(nb::ncsrig, nb::igtp, nb::doig, nb::igpostsim, nb::iglno, nb::igcno, nb::igtbn, nb::igdone, nb::igsc,
              nb::igec, nb::igsyer, nb::igsmer, nb::igiskw, nb::igendlno, nb::igendcno, nb::igslineqn, nb::igelineqn),
      Each(3));
  // igdone is the one column allig itself fills, so it is the only one whose values are checked
  // before anything is stored.
  EXPECT_THAT(values(nb::igdone), Each(false));

  // The line, column and number fields get offsets of 10, 20 and 30, so a value that ends up in
  // the wrong column or row is noticed.
  for (int k = 1; k <= 3; ++k) {
    nb::ncsrig(k) = k;
    nb::igtp(k) = "fm";
    nb::doig(k) = 'y';
    nb::igpostsim(k) = 'n';
    nb::iglno(k) = 10 + k;
    nb::igcno(k) = 20 + k;
    nb::igtbn(k) = 30 + k;
    nb::igdone(k) = true;
    nb::igsc(k) = nb::igec(k) = nb::igendlno(k) = nb::igendcno(k) = nb::igslineqn(k) = nb::igelineqn(k) = 40 + k;
    nb::igsyer(k) = nb::igsmer(k) = nb::igiskw(k) = 'q';
  }
  // Asks for 7 with 5 to fall back on; nothing is refused, so the table gets 7.
  nb::nbalig("d", 7, 5, errmes);
  EXPECT_EQ(nb::mmnig, 7);
  EXPECT_THAT(
      extents(nb::ncsrig, nb::igtp, nb::doig, nb::igpostsim, nb::iglno, nb::igcno, nb::igtbn, nb::igdone, nb::igsc,
              nb::igec, nb::igsyer, nb::igsmer, nb::igiskw, nb::igendlno, nb::igendcno, nb::igslineqn, nb::igelineqn),
      Each(7));
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(nb::ncsrig(k), k);
    EXPECT_EQ(nb::igtp(k), "fm");
    EXPECT_EQ(nb::doig(k), 'y');
    EXPECT_EQ(nb::iglno(k), 10 + k);
    EXPECT_EQ(nb::igcno(k), 20 + k);
    EXPECT_EQ(nb::igtbn(k), 30 + k);
    // The new-entry mark starts after the old capacity of 3, so flags already set stay true.
    EXPECT_TRUE(nb::igdone(k));
    EXPECT_EQ(nb::igelineqn(k), 40 + k);
    EXPECT_EQ(nb::igiskw(k), 'q');
  }
  // A statement added past the old capacity has not been done.
  for (int k = 4; k <= 7; ++k) EXPECT_FALSE(nb::igdone(k));

  // Not keeping: nothing has been done.
  nb::nbalig("dnc", 9, 9, errmes);
  // Entries 1 to 3 were true up to here, so false throughout shows that their flags were not
  // carried over.
  EXPECT_THAT(values(nb::igdone), Each(false));

  // A pool of size 0 is still an allocated array, which the "d" below needs: with nothing made it
  // would stop.
  nb::allrig(0, errmes);
  EXPECT_EQ(nb::dcsrig, 0);
  EXPECT_EQ(nb::csrig.size(), 0);
  nb::nbacrg("d", 4, 4, errmes);
  nb::csrig(4) = 12;
  // Entry 4 is the last of the old pool, so its survival shows that the copy reaches the end.
  nb::nbacrg("d", 6, 5, errmes);
  EXPECT_EQ(nb::dcsrig, 6);
  EXPECT_EQ(nb::csrig(4), 12);
}

TEST_F(Tables, StatementTableFallsBackToTheMinimumKeepingEntries) {
  nb::allig(2, errmes);
  nb::igtbn(2) = 5;
  nb::igdone(2) = true;
  // Refuses more than 200 bytes. A hundred four-byte entries need 400, while the minimum of 10
  // needs 40 and goes through.
  alloc_protocol::state.refuse = [](std::int64_t bytes) { return bytes > 50 * 4; };
  nb::nbalig("d", 100, 10, errmes);
  EXPECT_EQ(nb::mmnig, 10);
  EXPECT_EQ(nb::igdone.size(), 10);
  EXPECT_EQ(nb::igtbn(2), 5);
  EXPECT_TRUE(nb::igdone(2));
  // Entry 3 is the first past the old capacity of 2; the marking starts there whether the table
  // got its wish or its minimum.
  EXPECT_FALSE(nb::igdone(3));
}

TEST_F(Tables, FormulaTableGrowsEveryColumnOnceTheReaderHasMadeItsOwn) {
  nb::allfm(1, errmes);
  EXPECT_EQ(nb::mmnfm, 1);
  EXPECT_THAT(extents(nb::fmhasras, nb::fmsizelhsmapinfo, nb::fminit, nb::fmlscn, nb::fmtp, nb::fmhasrandom,
                      nb::fmloopcontrolloopindex, nb::fmloopcontrolchecktype, nb::fmlscs, nb::fmncsi, nb::fmcsip,
                      nb::fmastp, nb::fmlb, nb::fmsm, nb::fmloopcontrolloopigno),
              Each(1));
  // The reader makes its four initial-formula columns itself.
  EXPECT_FALSE(nb::fminitwrudv.allocated());
  EXPECT_FALSE(nb::fmcputime.allocated());

  // nbalfm with "d" resizes these four along with the others, so they must exist by then; the case
  // "nbalfm before the reader's columns" shows the stop that follows without them.
  nb::fminitwrudv.allocate(1);
  nb::fminitwrudvfileno.allocate(1);
  nb::fminitwrudvheader.allocate(1);
  nb::fminitwrudvlongname.allocate(1);
  nb::fmlscn(1) = 7;
  nb::fmtp(1) = 'e';
  nb::fmlb(1) = "a label";
  nb::fminitwrudv(1) = 'y';
  nb::fminitwrudvfileno(1) = 2;
  nb::fminitwrudvheader(1) = "ABCD";
  nb::fminitwrudvlongname(1) = "long name";
  nb::nbalfm("d", 3, 2, errmes);
  EXPECT_EQ(nb::mmnfm, 3);
  // The fifteen columns made by allfm and the four allocated by hand above must all have the new
  // extent.
  EXPECT_THAT(extents(nb::fmlscs, nb::fmlscn, nb::fmncsi, nb::fmcsip, nb::fminit, nb::fmastp, nb::fmtp, nb::fmlb,
                      nb::fmsm, nb::fmhasras, nb::fminitwrudv, nb::fminitwrudvfileno, nb::fminitwrudvheader,
                      nb::fminitwrudvlongname, nb::fmsizelhsmapinfo, nb::fmhasrandom, nb::fmloopcontrolloopindex,
                      nb::fmloopcontrolchecktype, nb::fmloopcontrolloopigno),
              Each(3));
  EXPECT_EQ(nb::fmlscn(1), 7);
  EXPECT_EQ(nb::fmtp(1), 'e');
  EXPECT_EQ(nb::fmlb(1), "a label");
  EXPECT_EQ(nb::fminitwrudv(1), 'y');
  EXPECT_EQ(nb::fminitwrudvfileno(1), 2);
  EXPECT_EQ(nb::fminitwrudvheader(1), "ABCD");
  EXPECT_EQ(nb::fminitwrudvlongname(1), "long name");

  // The CPU times, once made, grow with the table; new formulas took no time.
  nb::fmcputime.allocate(3);
  // 1.5 is exact in binary, so the comparison after the resize can ask for equality.
  nb::fmcputime(3) = 1.5F;
  nb::nbalfm("d", 5, 5, errmes);
  ASSERT_EQ(nb::fmcputime.size(), 5);
  EXPECT_EQ(nb::fmcputime(3), 1.5F);
  EXPECT_EQ(nb::fmcputime(5), 0.0F);
}

TEST_F(Tables, FindsAMappingByItsTriple) {
  nb::ngallmf("p", 4, errmes);
  // Rows 1 and 2 differ only in the program code, and rows 3 and 4 not at all, so the cases can
  // test both the code and the choice between equal triples.
  const struct {
    int dom, cod;
    char code;
  } rows[] = {{1, 2, 'n'}, {1, 2, 'f'}, {3, 4, 'n'}, {3, 4, 'n'}};
  for (int m = 1; m <= 4; ++m) {
    nb::mfdomain(m) = rows[m - 1].dom;
    nb::mfcodomain(m) = rows[m - 1].cod;
    nb::mfneededforngorfv(m) = rows[m - 1].code;
  }
  // A code with trailing blanks matches because the comparison pads with blanks. "nf" fails
  // against the single stored character, "N" because case counts, and 2, 1 because domain and
  // codomain cannot change places.
  const struct {
    int count, dom, cod;
    const char* code;
    bool found;
    int mfno;
  } cases[] = {
      {4, 1, 2, "n", true, 1},
      {4, 1, 2, "f", true, 2},
      {4, 1, 2, "f  ", true, 2},
      {4, 2, 1, "n", false, 0},
      {4, 1, 2, "nf", false, 0},
      {4, 1, 2, "N", false, 0},
      {4, 3, 4, "n", true, 3},   // two equal triples: the lower
                                 // number
      {1, 1, 2, "f", false, 0},  // only the other program's mapping is in use
      {0, 1, 2, "n", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " " + c.code);
    // The search ends at nummf, not at the capacity, which stays 4: with a count of 1, the "f"
    // mapping in row 2 is not seen.
    nb::nummf = c.count;
    // Both results start with values the lookup has to overwrite, the opposite flag and a number
    // that no mapping has, so a result left unset fails the test.
    bool found = !c.found;
    std::int32_t mfno = -5;
    nb::findmfnumber(c.dom, c.cod, c.code, found, mfno, errmes);
    EXPECT_EQ(found, c.found);
    EXPECT_EQ(mfno, c.mfno);
  }
}

TEST_F(Tables, MappingTableKeepsItsColumnsAndMarksSkipPositions) {
  nb::ngallmf("p", 0, errmes);
  // A request for 0 is raised to 1, so the table has an entry even for a model without mappings.
  EXPECT_EQ(nb::mmnmf, 1);
  EXPECT_THAT(values(nb::mfskippos), Each(-1));
  nb::ngallmf("d", 3, errmes);
  for (int m = 1; m <= 3; ++m) {
    nb::mfdomain(m) = m;
    nb::mfcodomain(m) = 10 + m;
    nb::mfneededforngorfv(m) = 'n';
    nb::mfpostsim(m) = 'y';
    nb::mfskippos(m) = 5 * m;
  }
  // Growing the table as the added mappings do keeps the computed ones; the
  // new entries are not computed yet.
  nb::nbalmf("d", 2 * nb::mmnmf + 1, nb::mmnmf + 1, errmes);
  EXPECT_EQ(nb::mmnmf, 7);
  ASSERT_EQ(nb::mfskippos.size(), 7);
  EXPECT_EQ(values(nb::mfskippos), (std::vector<std::int32_t>{5, 10, 15, -1, -1, -1, -1}));
  EXPECT_EQ(nb::mfcodomain(3), 13);

  // Asking for no more room keeps every column as it is ...
  nb::nbalmf("dnc", 7, 7, errmes);
  // 7 is not above the capacity of 7, so nbalmf returns at once and even a "dnc" discards nothing.
  EXPECT_EQ(nb::mfskippos(2), 10);
  // ... but the allocator with its own array still marks every mapping as
  // not computed.
  nb::ngallmf("d", 5, errmes);
  // The request for 5 is below the capacity, so the table stays at 7 and the domain and flag
  // columns keep their values; only the fill at the end of ngallmf changes something.
  EXPECT_EQ(nb::mmnmf, 7);
  EXPECT_EQ(nb::mfdomain(3), 3);
  EXPECT_EQ(nb::mfpostsim(2), 'y');
  EXPECT_EQ(nb::mfskippos.size(), 7);
  EXPECT_THAT(values(nb::mfskippos), Each(-1));
}

TEST_F(Tables, MappingValuePool) {
  nb::ngallmfval("p", 1, errmes);
  nb::ngallmfval("d", 0, errmes);  // nothing used: nothing kept
  // The size of 0 is raised to 1, as in ngallmf.
  EXPECT_EQ(nb::dimmfvaluesarray, 1);
  nb::ngallmfval("d", 5, errmes);
  // topmfvaluesarray is still 0, so no old value is carried over and all five entries are -1.
  EXPECT_EQ(values(nb::mfvaluesarray), (std::vector<std::int32_t>(5, -1)));
  nb::mfvaluesarray(1) = 3;
  nb::mfvaluesarray(2) = 1;
  nb::mfvaluesarray(3) = 9;  // beyond the used part
  nb::topmfvaluesarray = 2;
  // The sum comes to 25 entries, of which only the first 2 have something to carry over.
  nb::ngallmfval("d", 2 + 3 + 20, errmes);
  EXPECT_EQ(nb::dimmfvaluesarray, 25);
  EXPECT_EQ(nb::topmfvaluesarray, 2);
  EXPECT_EQ(nb::mfvaluesarray(1), 3);
  EXPECT_EQ(nb::mfvaluesarray(2), 1);
  // Entry 3 held 9, but with topmfvaluesarray at 2 it does not count as used and comes back as -1.
  EXPECT_EQ(nb::mfvaluesarray(3), -1);
  nb::ngallmfval("d", 1, errmes);
  // deallocate frees the array alone; the size and the used count are separate variables, which
  // the "p" that follows has to set anew.
  nb::mfvaluesarray.deallocate();
  nb::ngallmfval("p", 4, errmes);
  EXPECT_EQ(nb::topmfvaluesarray, 0);
}

TEST_F(Tables, UpdateTableAndPool) {
  // A model without updates still has a table and a pool of one entry.
  nb::allud(1, errmes);
  nb::alludcvi(1, errmes);
  EXPECT_EQ(nb::mmnud, 1);
  EXPECT_EQ(nb::dimudcvi, 1);
  EXPECT_THAT(extents(nb::udlscn, nb::udncvi, nb::udcvip, nb::udtp, nb::udastp, nb::udlscs), Each(1));
  // Every column exists, so the reallocating resize can free them all.
  nb::nbalud("d", 4, errmes);
  EXPECT_EQ(nb::mmnud, 4);
  EXPECT_THAT(extents(nb::udlscn, nb::udncvi, nb::udcvip, nb::udtp, nb::udastp, nb::udlscs), Each(4));
  nb::udcvi(1) = 8;
  nb::nbacvu("d", 3, 2, errmes);
  // The capacity of the update pool is held in two variables, mmncvu and dimudcvi, and a resize
  // has to leave both at the new size.
  EXPECT_EQ(nb::mmncvu, 3);
  EXPECT_EQ(nb::dimudcvi, 3);
  EXPECT_EQ(nb::udcvi(1), 8);
}

TEST_F(Tables, EquationTableAndPool) {
  nb::alleq(2, errmes);
  nb::alleqs(1, errmes);
  // The lambda reads the extents anew at each call, so the same list serves before and after the
  // resize.
  const auto columns = [] {
    return extents(nb::eqnind, nb::eqstnp, nb::neq, nb::rowbf, nb::eqpgch, nb::eqstat, nb::eqlb, nb::eqnam,
                   nb::eqnsubmat, nb::eqign, nb::eqsm, nb::eqorig, nb::eqendename_lno, nb::eqendename_cno,
                   nb::eqendformula_lno, nb::eqendformula_cno, nb::eqhomotopycsno);
  };
  EXPECT_THAT(columns(), Each(2));
  nb::nbaleq("d", 6, errmes);
  EXPECT_EQ(nb::mmneq, 6);
  EXPECT_THAT(columns(), Each(6));
  nb::eqstn(1) = 4;
  nb::nbaest("d", 5, 2, errmes);
  EXPECT_EQ(nb::mmestn, 5);
  // As with the update pool, two variables hold the capacity of eqstn and must agree.
  EXPECT_EQ(nb::deqstn, 5);
  EXPECT_EQ(nb::eqstn(1), 4);
}

TEST_F(Tables, Stops) {
  // body makes the calls that must stop, exit is the expected exit code, and each text in lines
  // must occur somewhere in the output.
  struct Case {
    const char* what;
    std::function<void(rt::text_ref)> body;
    int exit;
    std::vector<std::string> lines;
  };
  const std::string alloc = "(IOSTAT value is 5014.)";
  // Freeing what is not allocated ends in the deallocation report's own
  // internal-error stop.
  const std::string dealloc = "deallocate something not allocated";
  // Two exit codes occur. An allocation that fails, including making a table twice, ends with 1;
  // an unexpected action code or freeing something never allocated ends with 4.
  const std::vector<Case> cases = {
      {"allig twice",
       [](rt::text_ref e) {
         nb::allig(1, e);
         // The second call meets the columns of the first. allig passes its name with a trailing
         // blank, which the expected line repeats before the bracket.
         nb::allig(1, e);
       },
       1,
       {"(ERROR RETURN FROM ROUTINE:ALLIG )", alloc}},
      {"allrig twice",
       [](rt::text_ref e) {
         nb::allrig(1, e);
         nb::allrig(1, e);
       },
       1,
       {"(ERROR RETURN FROM ROUTINE:ALLRIG)", alloc}},
      {"nbalig d on nothing", [](rt::text_ref e) { nb::nbalig("d", 2, 2, e); }, 4, {dealloc}},
      {"nbacrg upper case",
       [](rt::text_ref e) { nb::nbacrg("P", 2, 2, e); },
       4,
       {"(ERROR RETURN FROM ROUTINE:NBACRG)", "E-Unexpected ACTION"}},
      {"allfm twice",
       [](rt::text_ref e) {
         nb::allfm(1, e);
         nb::allfm(1, e);
       },
       1,
       {"(ERROR RETURN FROM ROUTINE:ALLFM )", alloc}},
      {"nbalfm before the reader's columns",
       [](rt::text_ref e) {
         nb::allfm(1, e);
         // allfm leaves the reader's four columns unmade, so the "d" comes to free something that
         // is not there.
         nb::nbalfm("d", 2, 2, e);
       },
       4,
       {dealloc}},
      {"nbalmf two letters",
       [](rt::text_ref e) { nb::nbalmf("pp", 2, 2, e); },
       4,
       {"(ERROR RETURN FROM ROUTINE:NBALMF)", "E-Unexpected ACTION"}},
      {"ngallmf dnc",
       [](rt::text_ref e) {
         nb::ngallmf("p", 1, e);
         // The table has already been resized by nbalmf, which accepts "dnc"; the refusal comes
         // afterwards from ngallmf's own check, so its name is in the report.
         nb::ngallmf("dnc", 3, e);
       },
       4,
       {"(ERROR RETURN FROM ROUTINE:NGALLMF)", "E-Unexpected ACTION"}},
      {"ngallmf p twice",
       [](rt::text_ref e) {
         nb::ngallmf("p", 1, e);
         // A "p" is not stopped by the grow-only test, so the second one fails inside nbalmf and
         // the report names NBALMF, not NGALLMF.
         nb::ngallmf("p", 1, e);
       },
       1,
       {"(ERROR RETURN FROM ROUTINE:NBALMF)", alloc}},
      {"ngallmfval d on nothing", [](rt::text_ref e) { nb::ngallmfval("d", 1, e); }, 4, {dealloc}},
      {"ngallmfval refused",
       [](rt::text_ref e) {
         // Refuses every request, however small, so even a pool of one entry cannot be made.
         alloc_protocol::state.refuse = [](std::int64_t) { return true; };
         nb::ngallmfval("p", 1, e);
       },
       1,
       {"(ERROR RETURN FROM ROUTINE:NGALLMFVAL)", alloc}},
      {"allud twice",
       [](rt::text_ref e) {
         nb::allud(1, e);
         nb::allud(1, e);
       },
       1,
       {"(ERROR RETURN FROM ROUTINE:ALLUD )", alloc}},
      {"alludcvi twice",
       [](rt::text_ref e) {
         nb::alludcvi(1, e);
         nb::alludcvi(1, e);
       },
       1,
       {"(ERROR RETURN FROM ROUTINE:ALLUDCVI)", alloc}},
      {"nbalud d on nothing", [](rt::text_ref e) { nb::nbalud("d", 2, e); }, 4, {dealloc}},
      {"nbalud other code on a made table",
       [](rt::text_ref e) {
         nb::allud(1, e);
         // The unknown code is not reported as such here: the call ends as a failed allocation
         // because the columns of allud are still there.
         nb::nbalud("x", 2, e);
       },
       1,
       {"(ERROR RETURN FROM ROUTINE:NBALUD)", alloc}},
      {"nbacvu dnc on nothing", [](rt::text_ref e) { nb::nbacvu("dnc", 2, 2, e); }, 4, {dealloc}},
      {"alleq twice",
       [](rt::text_ref e) {
         nb::alleq(1, e);
         nb::alleq(1, e);
       },
       1,
       {"(ERROR RETURN FROM ROUTINE:ALLEQ )", alloc}},
      {"alleqs twice",
       [](rt::text_ref e) {
         nb::alleqs(1, e);
         nb::alleqs(1, e);
       },
       1,
       {"(ERROR RETURN FROM ROUTINE:ALLEQS)", alloc}},
      {"nbaleq d on nothing", [](rt::text_ref e) { nb::nbaleq("d", 2, e); }, 4, {dealloc}},
      {"nbaest unknown",
       [](rt::text_ref e) { nb::nbaest("e", 2, 2, e); },
       4,
       {"(ERROR RETURN FROM ROUTINE:NBAEST)", "E-Unexpected ACTION"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A run for each case keeps the output of an earlier stop from satisfying the texts expected
    // of a later one.
    kx_testing::fresh_run fresh;
    // Lifts the rule set by "ngallmfval refused"; otherwise the allocations of the later cases
    // would be refused as well.
    alloc_protocol::state = {};
    rt::errmes_t e{"E-table memory"};
    EXPECT_EQ(kx_testing::exit_code_of([&] { c.body(e); }), c.exit);
    for (const auto& line : c.lines) EXPECT_THAT(fresh.out(), HasSubstr(line));
  }
}

}  // namespace
