/*
 * Exercises the conversions between pointer lists and status letters in both directions, and the
 * list copying, emptying and one-component routines. Inputs sit in ordinary vectors and strings,
 * and view() lends their storage to the routines, so results are read back from the same
 * containers. Expected stops run inside exit_code_of, so a test can check the exit code and then
 * search the output for the message. Table-driven tests create a new fresh_run for each row,
 * inside the loop.
 */
#include "solver/closure/pointer_lists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Letters of a closure-like set over variables of 5, 1 and 3 components.
struct sample {
  std::vector<std::int32_t> ncomp{5, 1, 3};
  // The sum of ncomp, 5 + 1 + 3, and so the number of letters that a full set occupies.
  std::int32_t ncol = 9;
  std::int32_t nvar = 3;
};

// The view points into the vector's own storage, so the vector must outlive it and must not be
// resized while the view is in use.
closure_lists::ints view(std::vector<std::int32_t>& v) {
  return closure_lists::ints(v.data(), static_cast<std::int64_t>(v.size()));
}
closure_lists::chars view(std::string& s) { return closure_lists::chars(s.data(), static_cast<std::int64_t>(s.size())); }

TEST(StatusLetters, FromListMarksListedAllAndNone) {
  struct row {
    const char* name;
    std::vector<std::int32_t> scomp;
    std::vector<std::int32_t> list;
    std::string letters;
  } const rows[] = {
      {"all of the first, none else", {5, 0, 0}, {}, "yyyyynnnn"},
      {"components 2 and 4 of the first", {2, 0, 0}, {2, 4}, "nynynnnnn"},
      {"the one-component variable", {0, 1, 0}, {}, "nnnnnynnn"},
      {"parts of two variables", {2, 1, 1}, {2, 4, 3}, "nynynynny"},
  };
  for (const row& r : rows) {
    kx_testing::fresh_run run;
    sample s;
    rt::errmes_t errmes;
    auto scomp = r.scomp;
    auto list = r.list;
    // Keeps the vector non-empty for rows without a list, so the view has an element behind it.
    // The counts decide how many entries are real.
    list.push_back(0);
    // The two '#' stand before start position 3 and must survive. The letters then end at 2 + 9 =
    // 11, the length passed as the area's size.
    std::string chlst = "##" + std::string(9, '?');
    ssltc('y', 'n', view(scomp), view(list), view(s.ncomp), s.ncol, s.nvar, 10, 11, 3, view(chlst), errmes.ref());
    EXPECT_EQ(chlst, "##" + r.letters) << r.name;

    // And back: the same list and counts.
    std::vector<std::int32_t> slist(12, -1);
    // Starting from -1 shows that the length is really set, also when it is 0.
    std::int32_t tslist = -1;
    ssctl('y', 11, 3, view(chlst), s.nvar, view(s.ncomp), 3, 0, view(scomp), 12, "MMLIST", 0, view(slist), tslist,
          errmes.ref());
    EXPECT_EQ(tslist, static_cast<std::int32_t>(r.list.size()) - 0) << r.name;
    EXPECT_EQ(std::vector<std::int32_t>(slist.begin(), slist.begin() + tslist), r.list) << r.name;
  }
}

TEST(StatusLetters, JustSpecialKeepsTheOtherLetters) {
  kx_testing::fresh_run run;
  sample s;
  rt::errmes_t errmes;
  // Variable 1 has one component listed, the 5. Variable 3 has 3 of 3, so it needs no list entry,
  // and the trailing 0 is unused. Letters 5 and 7 to 9 therefore become x, and the rest stay.
  std::vector<std::int32_t> scomp{1, 0, 3}, list{5, 0};
  std::string chlst = "abcdefghi";
  ssltc2(true, 'x', 'n', view(scomp), view(list), view(s.ncomp), s.ncol, s.nvar, 2, 9, 1, view(chlst), errmes.ref());
  EXPECT_EQ(chlst, "abcdxfxxx");
}

TEST(StatusLetters, LetterAreaTooSmallIsAnInternalError) {
  kx_testing::fresh_run run;
  sample s;
  rt::errmes_t errmes;
  std::vector<std::int32_t> scomp{0, 0, 0}, list{0};
  // Nine letters from position 3 need 11 places, one more than there are.
  std::string chlst(10, ' ');
  const int code = kx_testing::exit_code_of([&] {
    ssltc('y', 'n', view(scomp), view(list), view(s.ncomp), s.ncol, s.nvar, 1, 10, 3, view(chlst), errmes.ref());
  });
  EXPECT_EQ(code, 4);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("110"));
}

TEST(ListFromLetters, WritesAfterSkipAndChecksCounts) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  std::vector<std::int32_t> ncomp{5, 1, 0, 2};
  // Split by ncomp this reads nynyn, y, nothing, yn. Variable 1 gives entries 2 and 4, variable 2
  // is complete and gives none, variable 3 has no components, and variable 4 gives 1.
  std::string chlst = "nynynyyn";
  // counts after a skip of 1; the list after a skip of 2
  std::vector<std::int32_t> scomp{99, 2, 1, 0, 1};
  std::vector<std::int32_t> slist{7, 7, 0, 0, 0};
  std::int32_t tslist = 0;
  ssctl('y', 8, 1, view(chlst), 4, view(ncomp), 5, 1, view(scomp), 5, "MMLIST", 2, view(slist), tslist, errmes.ref());
  EXPECT_EQ(tslist, 3);
  EXPECT_THAT(slist, ElementsAre(7, 7, 2, 4, 1));
}

TEST(ListFromLetters, Failures) {
  struct row {
    const char* name;
    std::int32_t count;
    std::int32_t dslist;
    const char* message;
    int code;
  } const rows[] = {
      {"count disagrees with the letters", 3, 5, "E-Count mismatch", 4},
      {"list full", 2, 1, "MMLIST", 4},
  };
  for (const row& r : rows) {
    kx_testing::fresh_run run;
    rt::errmes_t errmes;
    std::vector<std::int32_t> ncomp{5};
    // Two letters are y. A count of 3 therefore disagrees with them, while a count of 2 agrees but
    // needs two entries where the second row allows one.
    std::string chlst = "nynyn";
    std::vector<std::int32_t> scomp{r.count};
    // The vector has room for five entries in both rows, so the "list full" row tests the capacity
    // argument and not the real storage.
    std::vector<std::int32_t> slist(5, 0);
    std::int32_t tslist = 0;
    const int code = kx_testing::exit_code_of([&] {
      ssctl('y', 5, 1, view(chlst), 1, view(ncomp), 1, 0, view(scomp), r.dslist, "MMLIST", 0, view(slist), tslist,
            errmes.ref());
    });
    EXPECT_EQ(code, r.code) << r.name;
    EXPECT_THAT(std::string(errmes.trimmed()) + run.out() + run.err(), HasSubstr(r.message)) << r.name;
  }
}

TEST(PointerLists, CopyEmptyAndOneComponentVariables) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  std::vector<std::int32_t> oldnum{1, 3, 0}, oldlis{2, 5, 9}, newnum(3, -1), newlis(3, -1);
  std::int32_t totnew = -1;
  eqptr(3, view(oldnum), 3, 3, view(oldlis), view(newnum), totnew, view(newlis), errmes.ref());
  EXPECT_EQ(newnum, oldnum);
  EXPECT_EQ(newlis, oldlis);
  EXPECT_EQ(totnew, 3);

  zroptr(3, view(newnum), totnew, errmes.ref());
  EXPECT_THAT(newnum, ElementsAre(0, 0, 0));
  EXPECT_EQ(totnew, 0);

  // A one-component variable in the set and part of a ten-component one.
  std::vector<std::int32_t> vectle{1, 10}, old2{1, 4}, new2{-1, -1};
  std::int32_t navmac = -1;
  totnew = -1;
  // Variable 2 has ten components, so its count goes to 0 although four of them are in the old
  // set.
  mcptr(2, view(vectle), view(old2), view(new2), totnew, navmac, errmes.ref());
  EXPECT_THAT(new2, ElementsAreArray({1, 0}));
  EXPECT_EQ(totnew, 0);
  EXPECT_EQ(navmac, 1);
}

}  // namespace
