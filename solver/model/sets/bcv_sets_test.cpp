// Set tables of a BCV file: the main program's sequence over a written
// file, the refusals of other versions and smaller files, the size checks
// and damaged headers.
#include "solver/model/sets/bcv_sets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/har/har_files.h"
#include "solver/har/read_header_methods.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/testsupport/bcv_fixture.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/run_control.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using kx_testing::bcv_fixture;
using kx_testing::exit_code_of;
namespace nb = nbngcom1;

// Copies elements 1 to n into a vector that the matchers can compare. The tables count from 1 and
// may have more room than entries, so the caller gives the number in use.
template <class T>
std::vector<T> first(const rt::farray<T, 1>& a, std::int64_t n) {
  std::vector<T> v;
  for (std::int64_t i = 1; i <= n; ++i) v.push_back(a(i));
  return v;
}
// Partial ordering makes this the overload for text arrays. The fixed-length text is trimmed, so
// that a padded "COM" compares equal to the plain literal.
template <std::size_t N>
std::vector<std::string> first(const rt::farray<rt::ftext<N>, 1>& a, std::int64_t n) {
  std::vector<std::string> v;
  for (std::int64_t i = 1; i <= n; ++i) v.emplace_back(rt::trim(a(i).view()));
  return v;
}

// Sets COM (3), REG (2, bound 5), TIME (intertemporal, 4), IDX (names not
// known), FOOD in COM, FWD in TIME (intertemporal, offset 1) and MS = mfg,
// svc in COM.
bcv_fixture standard_file() {
  bcv_fixture f;
  f.sets = {
      {.name = "COM", .size = 3, .bound = 3, .elements = {"food", "mfg", "svc"}},
      {.name = "REG", .size = 2, .bound = 5, .elements = {"north", "south"}},
      {.name = "TIME", .type = 'i', .size = 4, .bound = 4, .elements = {"t0", "t1", "t2", "t3"}},
      {.name = "IDX", .status = 'u', .size = 3, .bound = 3},
      {.name = "FOOD", .size = 1, .bound = 1, .elements = {"food"}},
      {.name = "FWD", .type = 'i', .size = 3, .bound = 3, .start = 1, .elements = {"t1", "t2", "t3"}},
      {.name = "MS", .size = 2, .bound = 2, .elements = {"mfg", "svc"}},
  };
  // little and big are set numbers, counted from 1 in the list above: FOOD is 5 in COM (1), FWD is
  // 6 in TIME (3), MS is 7 in COM. FWD gives an offset in place of a map, so the maps hold 1 + 2 =
  // 3 positions in total.
  f.subsets = {{.little = 5, .big = 1, .map = {1}}, {.little = 6, .big = 3, .offset = 1},
               {.little = 7, .big = 1, .map = {2, 3}}};
  return f;
}

// The order of use is model(), open(), then read_tables() or read_all(); a test that wants another
// file changes the member before open(). The counts that ngntb1 and ngrtb1 find stay in the
// members, where the later steps and the expectations take them.
struct BcvSets : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  std::int32_t unit = kx_testing::file_run::new_unit();
  bcv_fixture file = standard_file();
  std::int32_t numstf = 0, numssf = 0, nssmpf = 0, neltf = -1;
  std::vector<std::int32_t> tempszub;

  // The model as the translator's tables give it before the file is read.
  void model(std::int32_t numst, std::int32_t numss) {
    // The tables are global, so what an earlier test or loop case left in them has to go before
    // the first allocation.
    nb::reset_state();
    fvinc6::reset_state();
    fvinc3::reset_state();
    nb::allst("p", numst, errmes);
    nb::allss("p", numss, errmes);
    // The allocations above give room; these two say how much of it is in use, and ngntb1 compares
    // them with the file.
    nb::numst = numst;
    nb::numss = numss;
    // One map position and one name are less than the standard file's 3 and 15, so reading it goes
    // through the growth steps of read_tables() and read_all().
    fvinc6::allssm("p", 1, errmes);
    fvinc3::allel("p", 1, errmes);
  }
  // Writes the file and opens it as the BCV file (again).
  void open() {
    // Lets a test call open() again after changing the file: the old index and the old connection
    // go before old.slc is rewritten.
    har_files::remove_har_file_index(unit);
    (void)rt::close_unit(unit);
    file.write("old.slc", unit);
    // A failed ASSERT returns from open() alone; the calling test goes on.
    ASSERT_TRUE(rt::open_unit(unit, {.name = "old.slc",
                                     .status = rt::open_status::old,
                                     .access = rt::access_mode::stream,
                                     .form = rt::form_kind::unformatted})
                    .ok());
    read_header_methods::create_har_file_index(unit);
  }
  // The main program's steps up to the set tables (and the bounds).
  void read_tables(bool echo1 = false) {
    // The counts come first, because the room below is sized by them. A file with fewer sets or
    // subsets than the model stops here, before a table grows.
    ngntb1(unit, nb::numst, nb::numss, numstf, numssf, nssmpf, errmes);
    if (numstf > nb::mmnst) nb::allst("d", numstf, errmes);
    if (numssf > nb::mmnss) nb::allss("d", numssf, errmes);
    // The subset count is taken over here, while nb::numst keeps the model's number until ngszub,
    // whose action "o" tells old sets from new ones by it.
    nb::numss = numssf;
    if (nssmpf > fvinc6::dssmp) fvinc6::allssm("d", nssmpf, errmes);
    fvinc6::nssmp = nssmpf;
    // -7 is no bound of the test files, so an entry that ngrtb1 left unwritten would show.
    tempszub.assign(static_cast<std::size_t>(numstf), -7);
    ngrtb1(unit, numstf, tempszub, echo1, neltf, errmes);
    // Runs after ngrtb1, since it takes the sizes that ngrtb1 has put in nb::ssz. It raises
    // nb::numst to numstf, which ngrtb2 needs to cover the sets new to the model.
    ngszub("e", nb::mmnst, nb::numst, numstf, nb::ssz, nb::stszub, tempszub, errmes);
  }
  // ... and the element names.
  void read_all(bool echo1 = false) {
    read_tables(echo1);
    // ngrtb1 has left the number of names in neltf, so the store is enlarged once, before ngrtb2
    // fills it.
    if (neltf > fvinc3::mmel) fvinc3::allel("d", neltf, errmes);
    ngrtb2(unit, nb::mmnst, nb::numst, nb::ssz, nb::stszub, nb::stadd, nb::stelst, fvinc3::mmel, fvinc3::stel,
           echo1, errmes);
  }
  std::string echo() {
    rt::ftext<5> e;
    kxeha(e, errmes);
    return std::string(rt::trim(e.view()));
  }
};

TEST_F(BcvSets, TheFileFillsTheSetSubsetAndElementTables) {
  model(5, 2);  // the file has more sets and subsets than the model: accepted
  open();
  read_all();

  EXPECT_EQ(numstf, 7);
  EXPECT_EQ(numssf, 3);
  EXPECT_EQ(nssmpf, 3);
  EXPECT_EQ(nb::numst, 7);
  EXPECT_EQ(nb::numss, 3);
  EXPECT_THAT(first(nb::ssz, 7), ElementsAre(3, 2, 4, 3, 1, 3, 2));
  // REG shows the difference: its size 2 has replaced the file's bound of 5, which survives in
  // tempszub.
  EXPECT_THAT(first(nb::stszub, 7), ElementsAre(3, 2, 4, 3, 1, 3, 2));  // sizes become the bounds
  EXPECT_THAT(tempszub, ElementsAre(3, 5, 4, 3, 1, 3, 2));             // the file's bounds
  EXPECT_THAT(first(nb::stist, 7), ElementsAre(0, 0, 0, 0, 0, 1, 0));
  EXPECT_THAT(first(nb::stnam, 7), ElementsAre("COM", "REG", "TIME", "IDX", "FOOD", "FWD", "MS"));
  EXPECT_THAT(first(nb::sttp, 7), ElementsAre('n', 'n', 'i', 'n', 'n', 'i', 'n'));
  EXPECT_THAT(first(nb::stelst, 7), ElementsAre('k', 'k', 'k', 'u', 'k', 'k', 'k'));
  EXPECT_THAT(first(nb::ssltsn, 3), ElementsAre(5, 6, 7));
  EXPECT_THAT(first(nb::ssbgsn, 3), ElementsAre(1, 3, 1));
  EXPECT_THAT(first(nb::ssios, 3), ElementsAre(0, 1, 0));
  // One entry more than there are subsets: map k runs from ssmpst(k) to ssmpst(k + 1) - 1. FOOD
  // has 1 to 1, FWD has 2 to 1 and so none, MS has 2 to 3.
  EXPECT_THAT(first(nb::ssmpst, 4), ElementsAre(1, 2, 2, 4));
  EXPECT_THAT(first(fvinc6::ssmp, 3), ElementsAre(1, 2, 3));
  // The 4-byte work arrays are gone again.
  EXPECT_FALSE(fvinc6::ssmpi4.allocated());
  EXPECT_FALSE(nb::ssmpsti4.allocated());
  EXPECT_FALSE(nb::ssiosi4.allocated());

  // IDX (status "u") adds no names.
  EXPECT_EQ(neltf, 15);
  // Each start is the one before plus that set's names: 1, 1 + 3 = 4, 4 + 2 = 6, then FOOD at 6 +
  // 4 = 10, because IDX has position 0 and takes no room.
  EXPECT_THAT(first(nb::stadd, 7), ElementsAre(1, 4, 6, 0, 10, 11, 14));
  EXPECT_THAT(first(fvinc3::stel, 15), ElementsAre("food", "mfg", "svc", "north", "south", "t0", "t1", "t2", "t3",
                                                   "food", "t1", "t2", "t3", "mfg", "svc"));
  EXPECT_EQ(echo(), "off");
}

TEST_F(BcvSets, TheHeaderEchoIsOnAfterwardsOnlyWhenAsked) {
  model(7, 3);
  open();
  // Switched on beforehand, so that "off" afterwards comes from the read and not from the starting
  // state.
  kxseha("on", errmes);
  read_tables(false);
  EXPECT_EQ(echo(), "off");
  // The first half left the echo off; it goes on again to test ngrtb2, which has an echo argument
  // of its own.
  kxseha("on", errmes);
  fvinc3::allel("d", neltf, errmes);
  ngrtb2(unit, nb::mmnst, nb::numst, nb::ssz, nb::stszub, nb::stadd, nb::stelst, fvinc3::mmel, fvinc3::stel, false,
         errmes);
  EXPECT_EQ(echo(), "off");
}

TEST_F(BcvSets, TheHeaderEchoIsOnAfterwardsWhenAsked) {
  model(7, 3);
  open();
  read_tables(true);
  EXPECT_EQ(echo(), "on");
}

TEST_F(BcvSets, OtherFormatVersionsAreRefusedBeforeAnyTableIsTouched) {
  const struct {
    const char* what;
    bool with_version;
    std::int32_t version;
  } cases[] = {{"no VRNO", false, 6}, {"VRNO 5", true, 5}, {"VRNO 7", true, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Counts equal to the file's leave the version as the sole ground for a refusal.
    model(7, 3);
    file.with_version = c.with_version;
    file.version = c.version;
    open();
    run.clear();
    EXPECT_EQ(exit_code_of([&] { read_tables(); }), 1);
    EXPECT_EQ(rt::trim(errmes.view()), "E-Not current BCV file");
    EXPECT_THAT(run.out(), HasSubstr(" \n  %% This BCV file cannot be used. It must have been\n"
                                     "   written by a different release of Kestran.\n"
                                     "  Rerun this program and create new Equations/BCV files.\n  \n"));
    // These are still the values from model(): the stop comes before sizes or names are written.
    EXPECT_EQ(nb::ssz(1), nb::unknown_set_size);
    EXPECT_EQ(nb::stnam(1), "");
  }
}

TEST_F(BcvSets, FilesWithFewerSetsOrSubsetsAreRefused) {
  // The third case falls short in both counts, and both lines must be printed before the stop.
  const struct {
    std::int32_t model_sets, model_subsets;
    std::vector<std::string> lines;
  } cases[] = {
      {9, 3, {"  The BCV file has 7 sets but the model has 9."}},
      {7, 4, {"  The BCV file has 3 subsets but the model has 4."}},
      {12, 5,
       {"  The BCV file has 7 sets but the model has 12.", "  The BCV file has 3 subsets but the model has 5."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model_sets);
    model(c.model_sets, c.model_subsets);
    open();
    run.clear();
    EXPECT_EQ(exit_code_of([&] { ngntb1(unit, nb::numst, nb::numss, numstf, numssf, nssmpf, errmes); }), 1);
    EXPECT_EQ(rt::trim(errmes.view()), "E-Incompatible BCV file");
    std::vector<std::string> expected = {" ",
                                         "  The BCV file you are reading is not compatible the model Auxiliary files."};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    expected.insert(expected.end(), {" ", "  Rerun this, creating the Equations and BCV files from scratch."});
    const auto out = run.out_lines();
    // Guards the slice below, which would run past the end of a shorter output. Text after the
    // expected lines is not compared.
    ASSERT_GE(out.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(expected.size())),
              expected);
  }
}

TEST_F(BcvSets, AFileWithMoreSetsGrowsTheModel) {
  // 14 sets on the file, 12 in the model.
  for (int k = 8; k <= 14; ++k)
    file.sets.push_back({.name = "S" + std::to_string(k), .status = 'u', .size = k, .bound = k + 1});
  model(12, 3);
  // A wrong bound planted in a set the model already has. Action "e" must replace it by the size
  // 8, so neither 99 nor the file's bound of 9 may remain.
  nb::stszub(8) = 99;
  open();
  read_all();
  EXPECT_EQ(nb::numst, 14);
  EXPECT_EQ(nb::stnam(14), "S14");
  EXPECT_EQ(nb::ssz(14), 14);
  EXPECT_EQ(nb::stszub(8), 8);
  // The added sets have status "u", so the number of names stays that of the standard file.
  EXPECT_EQ(neltf, 15);
}

TEST_F(BcvSets, ASizeAboveItsBoundStops) {
  // Index 2 is TIME, which the messages call set 3. Its names are raised to 7 along with the size,
  // which leaves the bound as the one disagreement.
  file.sets[2].size = 7;
  file.sets[2].bound = 5;
  file.sets[2].elements = {"t0", "t1", "t2", "t3", "t4", "t5", "t6"};
  model(7, 3);
  open();
  EXPECT_EQ(exit_code_of([&] { read_tables(); }), 4);
  EXPECT_THAT(run.out_lines(), Contains(" SZUBF(3)=5"));
  EXPECT_THAT(run.out_lines(), Contains(" SSZ(3)=7"));
  EXPECT_EQ(rt::trim(errmes.view()), "E-SZUBF/SSZ problem");
}

TEST_F(BcvSets, BoundsForAllSetsOrOnlyForNewOnes) {
  rt::farray<std::int32_t, 1> ssz(4), szub(4);
  for (int i = 1; i <= 4; ++i) {
    ssz(i) = 10 * i;
    // -5 marks the bounds that a call leaves alone.
    szub(i) = -5;
  }
  // The 25 differs from the size 20, so the result for set 2 shows that action "e" takes the size
  // and not the file's bound.
  const std::vector<std::int32_t> szubf = {10, 25, 30, 40};
  std::int32_t numst = 2;
  ngszub("o", 4, numst, 4, ssz, szub, szubf, errmes);
  EXPECT_EQ(numst, 4);
  EXPECT_THAT(first(szub, 4), ElementsAre(-5, -5, 30, 40));
  // The first call raised numst to 4; it goes back to 2 so that sets 3 and 4 are new again.
  numst = 2;
  ngszub("e", 4, numst, 4, ssz, szub, szubf, errmes);
  EXPECT_THAT(first(szub, 4), ElementsAre(10, 20, 30, 40));

  const struct {
    std::string action;
    std::int32_t numst, numstf;
    std::string message;
  } refusals[] = {{"x", 2, 4, "E-Unexpected ACTION x"}, {"e", 4, 3, "E-NUMST,NUMSTF problem"}};
  for (const auto& c : refusals) {
    SCOPED_TRACE(c.message);
    numst = c.numst;
    EXPECT_EQ(exit_code_of([&] { ngszub(c.action, 4, numst, c.numstf, ssz, szub, szubf, errmes); }), 4);
    EXPECT_EQ(rt::trim(errmes.view()), c.message);
  }
}

// Headers that disagree with the rest of the file: counts of the set and
// subset headers, subsets naming sets the file does not have.
TEST_F(BcvSets, DamagedHeadersStopNamingTheFileAndHeader) {
  // The header that the message must name, which need not be the one spoiled. A larger size in SSZ
  // shows up at SSMP: MS would need map positions 2 to 4 where the store ends at 3.
  const struct {
    const char* header;
    std::function<void(std::vector<kx_testing::axt_header>&)> spoil;
  } cases[] = {
      {"SZUB", [](auto& hs) { kx_testing::header_named(hs, "SZUB").drop_last(); }},
      {"STNM", [](auto& hs) { kx_testing::header_named(hs, "STNM").drop_last(); }},
      {"SIST",
       [](auto& hs) {
         // Value and row count go up together, so the header agrees with itself and differs from
         // the number of sets, 8 against 7.
         auto& h = kx_testing::header_named(hs, "SIST");
         h.ints.push_back(0);
         ++h.rows;
       }},
      {"SSMS", [](auto& hs) { kx_testing::header_named(hs, "SSMP").drop_last(); }},  // starts past the maps
      {"SSMS", [](auto& hs) { kx_testing::header_named(hs, "SSMS").drop_last(); }},
      {"SSLS", [](auto& hs) { kx_testing::header_named(hs, "SSLS").ints[1] = 8; }},
      {"SSBS", [](auto& hs) { kx_testing::header_named(hs, "SSBS").ints[0] = 0; }},
      // Map positions outside the big set: food in COM's 3 elements, mfg and svc.
      {"SSMP", [](auto& hs) { kx_testing::header_named(hs, "SSMP").ints[0] = 4; }},
      {"SSMP", [](auto& hs) { kx_testing::header_named(hs, "SSMP").ints[2] = 0; }},
      // MS grown to 3 elements: its map would run past the store.
      {"SSMP", [](auto& hs) { kx_testing::header_named(hs, "SSZ ").ints[6] = 3; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    model(7, 3);
    // open() writes the file, so the change must be in place before it and can be dropped right
    // after.
    file.spoil = c.spoil;
    open();
    file.spoil = nullptr;
    run.clear();
    EXPECT_EQ(exit_code_of([&] { read_tables(); }), 1);
    EXPECT_THAT(run.out(), HasSubstr(std::string("E-Damaged Header Array file \"old.slc\" at header \"") + c.header));
  }
}

TEST_F(BcvSets, AFileWithoutElementNamesStops) {
  file.spoil = [](auto& hs) { kx_testing::omit_header(hs, "STEL"); };
  model(7, 3);
  open();
  EXPECT_NE(exit_code_of([&] { read_all(); }), -1);
  EXPECT_THAT(run.out(), HasSubstr("STEL"));
}

// Counts that the calls themselves must agree on: a fault of the program.
TEST_F(BcvSets, CountsThatDisagreeWithTheCallStop) {
  model(7, 3);
  open();
  std::vector<std::int32_t> bounds(8);
  // Set by hand as read_tables() would do after ngntb1, so that the set count passed below is what
  // disagrees.
  nb::numss = 3;
  fvinc6::allssm("d", 3, errmes);
  fvinc6::nssmp = 3;
  // The call says 6 sets, the file has 7. The exit code is 4, where the damaged headers above give
  // 1.
  EXPECT_EQ(exit_code_of([&] { ngrtb1(unit, 6, bounds, false, neltf, errmes); }), 4);
  EXPECT_EQ(rt::trim(errmes.view()), "E-NMSTF/NUMSSF problem");

  file.spoil = [](auto& hs) { kx_testing::header_named(hs, "ELST").drop_last(); };
  // Writes the file again with the shortened ELST. The call now has the right 7, and the header is
  // what falls short.
  open();
  EXPECT_EQ(exit_code_of([&] { ngrtb1(unit, 7, bounds, false, neltf, errmes); }), 4);
  EXPECT_EQ(rt::trim(errmes.view()), "E-N1/NUMSTF problem");
}

}  // namespace
