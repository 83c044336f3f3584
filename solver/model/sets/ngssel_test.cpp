// Subset element checks by names: the map, case, the failure report with
// the note on quoted-element sets, duplicates in the big set, the
// self-check of debug option 249.
#include "solver/model/sets/ngssel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/har/classic_writes.h"
#include "solver/har/close_new_files.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxopen.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/kxdup1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/sets/kxcda.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using strings = std::vector<std::string>;

// Set 1 is the little set L, set 2 the big set B; their names follow each
// other in the element store; the map goes to entries 3 .. of a store of 10.
struct SubsetByNames : ::testing::Test {
  // Reset by fresh() together with the stores, so out() and out_lines() hold only what the latest
  // check printed.
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  static constexpr std::int64_t kSkip = 2;

  // Each case a run of its own: a stop leaves the hash table behind.
  void fresh() {
    // The debug option is not among the state cleared here, so a test that sets it has to put it
    // back itself.
    fvinc3::reset_state();
    fvinc6::reset_state();
    nbngcom1::reset_sets();
    kxdup1::reset_state();
    kxcda_state::state = {};
    kxbas1_variables::state.kxinternalerroroccurred = false;
    run.clear();
  }

  // The names are laid out back to back: with two little and three big names, set 1 starts at
  // entry 1 and set 2 at entry 3, and the store is allocated for exactly five. With an empty
  // little set both start at 1. The allocations here are why a test that calls this repeatedly
  // puts fresh() between the calls.
  void sets(const std::string& lname, const strings& little, const strings& big) {
    nbngcom1::allst("p", 2, errmes);
    nbngcom1::numst = 2;
    nbngcom1::stnam(1) = lname;
    nbngcom1::stnam(2) = "BIG";
    nbngcom1::ssz(1) = static_cast<std::int32_t>(little.size());
    nbngcom1::ssz(2) = static_cast<std::int32_t>(big.size());
    nbngcom1::stadd(1) = 1;
    nbngcom1::stadd(2) = static_cast<std::int32_t>(little.size()) + 1;
    fvinc3::allel("p", static_cast<std::int32_t>(little.size() + big.size()), errmes);
    std::int32_t at = 1;
    for (const auto& e : little) fvinc3::stel(at++) = e;
    for (const auto& e : big) fvinc3::stel(at++) = e;
    fvinc6::allssm("p", 10, errmes);
  }
  // Gives -1 when ngssel returns normally and the exit code when it stops the run, so a test can
  // go on after a stop.
  int check() {
    return kx_testing::exit_code_of([&] { ngssel(1, 2, kSkip, errmes); });
  }
  // Reads entries kSkip + 1 to kSkip + n, that is 3 and 4 for two elements; each value is a
  // position in B counted from 1, not an entry of the element store.
  std::vector<std::int64_t> map(std::size_t n) const {
    std::vector<std::int64_t> v;
    for (std::size_t i = 1; i <= n; ++i) v.push_back(fvinc6::ssmp(kSkip + static_cast<std::int64_t>(i)));
    return v;
  }
};

TEST_F(SubsetByNames, MapsWithOrWithoutTheSelfCheck) {
  // The same data runs with the self-check off and on, and both turns must give the same map and
  // print nothing.
  for (int debug : {0, 1}) {
    SCOPED_TRACE(debug);
    ngdebg::debg(249) = debug;
    sets("L", {"food", "Agri"}, {"agri", "FOOD", "serv"});  // another case counts as found
    EXPECT_EQ(check(), -1);
    EXPECT_THAT(map(2), ElementsAre(2, 1));
    // With skip 2 and two elements the map fills entries 3 and 4. Entries 1 and 5 lie just outside
    // that stretch, so a wrong offset or one write too many would show there.
    EXPECT_EQ(fvinc6::ssmp(1), 0);  // nothing before the map
    EXPECT_EQ(fvinc6::ssmp(5), 0);  // nor after it
    EXPECT_EQ(run.out(), "");
    fresh();
  }
  // The option is a global that outlives the test, so it goes back to 0 for the tests that follow.
  ngdebg::debg(249) = 0;
}

// No element has to be found, so the check succeeds; B is still examined, as the last case of
// InconsistentTables shows.
TEST_F(SubsetByNames, EmptyLittleSet) {
  sets("L", {}, {"a"});
  EXPECT_EQ(check(), -1);
  EXPECT_EQ(run.out(), "");
}

TEST_F(SubsetByNames, MissingElement) {
  const struct {
    const char* lname;
    strings little;
    // True where the report must add the note on a quoted element: the name begins with S@ in
    // either case, has more than two characters, and the set holds a single element. The last two
    // rows each break one of these conditions.
    bool note;
  } cases[] = {
      {"SUB", {"a", "x"}, false},
      {"S@abc", {"x"}, true},    // the translator's set of a quoted element
      {"s@abc", {"x"}, true},    // either case
      {"S@", {"x"}, false},      // longer than two characters only
      {"S@ab", {"a", "x"}, false},  // one element only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lname);
    // The previous case ended in a stop, so the state is cleared before new tables are built
    // rather than after the check.
    fresh();
    sets(c.lname, c.little, {"a", "b"});
    EXPECT_EQ(check(), rt::kExitError);
    EXPECT_EQ(errmes, "E-Subset declaration not satisfied");
    const std::string l = c.lname;
    EXPECT_THAT(run.out_lines(), Contains("  Must stop because set '" + l + "' is not"));
    EXPECT_THAT(run.out_lines(), Contains("   a subset of the set 'BIG'. This is because"));
    EXPECT_THAT(run.out_lines(), Contains("    element 'x' of set '" + l + "' is not"));
    EXPECT_THAT(run.out_lines(), Contains("     an element of set 'BIG'."));
    if (c.note) {
      EXPECT_THAT(run.out(), HasSubstr(" Please note that the set '" + l + "' is probably a set\n"
                                       "   introduced by Nimro to handle the quoted element\n"
                                       "   \"x\" in a statement in your Nimro Input file."));
      EXPECT_THAT(run.out(), HasSubstr("kxd2.4.2.4"));
    } else {
      EXPECT_THAT(run.out(), Not(HasSubstr("Please note")));
    }
  }
}

TEST_F(SubsetByNames, SelfCheckAgreesOnTheMissingElement) {
  ngdebg::debg(249) = 1;
  // The missing name stands between two that are found, so the report has to pick out the second
  // element and not simply the first or the last.
  sets("L", {"a", "x", "b"}, {"a", "b"});
  EXPECT_EQ(check(), rt::kExitError);
  EXPECT_EQ(errmes, "E-Subset declaration not satisfied");
  EXPECT_THAT(run.out_lines(), Contains("    element 'x' of set 'L' is not"));
  // Reached even when an expectation above fails, because EXPECT macros do not leave the test.
  ngdebg::debg(249) = 0;
}

// These are faults in the tables rather than in the user's declaration, hence the internal exit
// code. In the second case skip 9 with two elements would need entries 10 and 11 of a store of 10;
// in the third the negative skip points before the store.
TEST_F(SubsetByNames, InconsistentTables) {
  const struct {
    const char* what;
    strings big;
    std::int64_t skip;
    const char* stop;
  } cases[] = {
      {"names equal but for case in the big set", {"a", "A"}, kSkip, "E-Found duplicate elements in set BIG"},
      {"a map past the store", {"a", "b"}, 9, "E-DSSMP problem"},
      {"a map never reserved", {"a", "b"}, -9654, "E-DSSMP problem"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh();
    sets("L", {"a", "b"}, c.big);
    // Calls ngssel directly because check() fixes the skip at kSkip, while here it varies by case.
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngssel(1, 2, c.skip, errmes); }), rt::kExitInternal);
    EXPECT_EQ(errmes, c.stop);
  }
  // A duplicate in the big set stops even when the little set is empty.
  fresh();
  sets("L", {}, {"b", "B"});
  EXPECT_EQ(check(), rt::kExitInternal);
  EXPECT_EQ(errmes, "E-Found duplicate elements in set BIG");
}

}  // namespace

namespace {

// Element numbers of a three-element little set in a big set of five, in
// headers of every shape, in the Header Array file of logical file 1.
struct SubsetByNumbers : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  // Passed to ngssen by reference and kept between reads: 0 means no file is open yet, so the
  // first read has to open logical file 1.
  std::int32_t lfnord = 0;
  std::int32_t rdun = kx_testing::file_run::new_unit("RDUN  ");

  // Writes the headers, closes the file so that ngssen can open it for reading on its own unit,
  // then enters it as logical file 1. The subset store gets six entries, leaving room on both
  // sides of a three-element map at skip 1.
  SubsetByNumbers() {
    const std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, "elnos.har", "new", "header", ok, errmes);
    EXPECT_TRUE(ok);
    put(un, "ROW ", {3, 1, 2}, 1, 3);
    put(un, "COL ", {1, 2, 5}, 3, 1);
    put(un, "DUP ", {1, 2, 2}, 1, 3);
    put(un, "DUPS", {2, 1, 2}, 1, 3);
    put(un, "ZERO", {0, 1, 2}, 3, 1);
    put(un, "HIGH", {1, 6, 2}, 3, 1);
    put(un, "SHRT", {1, 2}, 1, 2);
    put(un, "LONG", {1, 2, 3, 4, 5}, 5, 1);
    put(un, "MAT ", {1, 2, 3, 4}, 2, 2);
    clnwhf(un, "keep", errmes);
    nbngcom1::allfl(2, errmes);
    nbngcom1::numfl = 1;
    nbngcom1::flfm(1) = 'h';
    nbngcom1::afn(1, 1) = "elnos.har";
    fvinc6::allssm("p", 6, errmes);
  }
  // The product of nrow and ncol must equal the number of values, since the length is taken from
  // the vector and the shape from the caller.
  void put(std::int32_t un, const char* header, std::vector<std::int32_t> v, std::int32_t nrow, std::int32_t ncol) {
    putiv(un, header, v, static_cast<std::int32_t>(v.size()), 1, nrow, ncol, "element numbers", errmes);
  }
  // The big set has five elements in each read. The output is cleared first, but lfnord and the
  // map are left as the previous read made them.
  int read(const char* header, std::int32_t litsz = 3, std::int64_t skip = 1) {
    run.clear();
    return kx_testing::exit_code_of([&] {
      ngssen(1, lfnord, 1, nbngcom1::mmnfl, nbngcom1::afn, nbngcom1::afs, rdun, header, litsz, 5, skip, errmes);
    });
  }
  std::vector<std::int64_t> map() const { return {fvinc6::ssmp(2), fvinc6::ssmp(3), fvinc6::ssmp(4)}; }
};

TEST_F(SubsetByNumbers, RowsAndColumnsInAnyOrder) {
  EXPECT_EQ(read("ROW "), -1);
  EXPECT_THAT(map(), ElementsAre(3, 1, 2));
  EXPECT_EQ(lfnord, 1);  // opened once, then used as it is
  EXPECT_EQ(nbngcom1::afs(1, 1), 'r');
  // The second read finds lfnord already at 1 and overwrites the first map. Its last number, 5,
  // equals the big set's size, so the upper end of the range is accepted.
  EXPECT_EQ(read("COL "), -1);
  EXPECT_THAT(map(), ElementsAre(1, 2, 5));
  EXPECT_EQ(fvinc6::ssmp(1), 0);
  EXPECT_EQ(fvinc6::ssmp(5), 0);
}

// Each header breaks one rule for three distinct numbers from 1 to 5. The 2 by 2 matrix is refused
// for its shape and not for its count of four, and DUP and DUPS hold the repeated 2 side by side
// and apart.
TEST_F(SubsetByNumbers, Refusals) {
  const struct {
    const char* header;
    const char* stop;
    std::vector<std::string> lines;
  } cases[] = {
      {"SHRT", "E-Size mismatch", {"   At header 'SHRT' expected 3 integers but found 2."}},
      {"LONG", "E-Size mismatch", {"   At header 'LONG' expected 3 integers but found 5."}},
      {"MAT ", "E-Matrix found when vector expected",
       {"   At header 'MAT' expected vector of 3 integers but", "    found a matrix of size 2 by 2."}},
      {"ZERO", "E-Value out of range",
       {"   At header 'ZERO' expected numbers between one and 5", "     but one is equal to 0."}},
      {"HIGH", "E-Value out of range",
       {"   At header 'HIGH' expected numbers between one and 5", "     but one is equal to 6."}},
      {"DUP ", "E-Values not distinct",
       {"   At header 'DUP' expected numbers to be distinct,but", "    found two equal to 2."}},
      {"DUPS", "E-Values not distinct",
       {"   At header 'DUPS' expected numbers to be distinct,but", "    found two equal to 2."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    lfnord = 0;  // each stop ended the run and closed its files
    EXPECT_EQ(read(c.header), rt::kExitError);
    EXPECT_EQ(errmes, c.stop);
    for (const auto& line : c.lines) EXPECT_THAT(run.out_lines(), Contains(line));
    EXPECT_THAT(run.out(), HasSubstr("(ERROR RETURN FROM ROUTINE:NGSSEN)"));
  }
}

TEST_F(SubsetByNumbers, FileWithoutName) {
  // lfnord is still 0, so the file has to be opened and its blank name comes to light; that counts
  // as an internal error, not a user error.
  nbngcom1::afn(1, 1) = "";
  EXPECT_EQ(read("ROW "), rt::kExitInternal);
  EXPECT_EQ(errmes, "E-AFN problem");
}

}  // namespace
