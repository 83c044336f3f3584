/*
 * Calls the run-time checks, block copies and vector copies directly and compares what they leave
 * behind: printed lines, error text and exit code. A call expected to stop the run goes through
 * exit_code_of inside a lambda, so that the test can go on and read the output afterwards. Where
 * one test provokes several stops, it clears the captured run or opens another fresh_run before
 * looking for new output. A failed comparison is expected to end with code 4.
 */
#include "solver/base/checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

std::int32_t general_warnings() {
  return kx_dict_str_int::dict_str_int_get(termination::warning_count, "general", 0);
}

struct ChecksTest : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
};

TEST_F(ChecksTest, DecodesCheckCodes) {
  struct Case {
    const char* code;
    const char* want;
  };
  for (const Case& c : {Case{"E", "E"}, Case{"E12", "E- TYPE:12"}, Case{"E1", "E- TYPE:1"},
                        Case{"E 2 225", "E--TYPE: 2  POSITION: 225"}, Case{"E 1 110", "E--TYPE: 1  POSITION: 110"}}) {
    // Starting from a filled text shows whether dcdev wrote at all: a code replaces it, while the
    // empty code below leaves "old" standing. A type alone gives one dash, a type with a position
    // gives two.
    rt::errmes_t e("old");
    dcdev(c.code, e);
    EXPECT_EQ(e.trimmed(), c.want);
  }
  rt::errmes_t e("old");
  dcdev("", e);
  EXPECT_EQ(e.trimmed(), "old");
}

TEST_F(ChecksTest, PassingChecksAreSilent) {
  tstlei(3, 3, "E 1 110", errmes);
  tsteqi(5, 5, "E 1 120", errmes);
  tsteqc("AB", "AB", "E 1 130", errmes);
  incpar(10, 10, "MMX", errmes);
  EXPECT_TRUE(run.out().empty());
  EXPECT_EQ(errmes.trimmed(), "");
}

TEST_F(ChecksTest, FailedLessEqualWritesValuesAndStopsAsInternalError) {
  EXPECT_EQ(kx_testing::exit_code_of([&] { tstlei(4, 3, "E 1 110", errmes); }), 4);
  EXPECT_THAT(run.out_lines(), Contains("  %% One integer with value 4  should not have been greater than 3."));
  EXPECT_THAT(run.out(), HasSubstr("E--TYPE: 1  POSITION: 110"));
}

TEST_F(ChecksTest, FailedEqualityStops) {
  EXPECT_EQ(kx_testing::exit_code_of([&] { tsteqi(1, 2, "E 4 260", errmes); }), 4);
  EXPECT_THAT(run.out_lines(), Contains("  %% Two unequal integers should have been equal."));
  EXPECT_THAT(run.out_lines(), Contains("   Their values are 1 and 2."));
  EXPECT_THAT(run.out(), HasSubstr("E--TYPE: 4  POSITION: 260"));
}

TEST_F(ChecksTest, EqualityWithABadCodeStopsEvenWhenEqual) {
  // A bad code is a fault in itself, so 5 and 5 still stop, and with exit code 1 instead of the 4
  // of a failed comparison.
  EXPECT_EQ(kx_testing::exit_code_of([&] { tsteqi(5, 5, "W 1 110", errmes); }), 1);
  EXPECT_THAT(run.out(), HasSubstr("E-invalid third argument in TSTEQI"));
}

TEST_F(ChecksTest, LessEqualWithABadCodeWarnsAndMarksTheError) {
  // Only the first character is replaced, W by E. With a bad code tstlei goes on after its
  // warning, even though 9 is greater than 1.
  errmes = "Wxyz";
  tstlei(9, 1, "W 1 110", errmes);
  EXPECT_EQ(errmes.trimmed(), "Exyz");
  EXPECT_EQ(general_warnings(), 1);
  EXPECT_THAT(run.out_lines(), Contains("  %%WARNING in subroutine 'TSTLEI'"));
  EXPECT_THAT(run.out_lines(), Contains("   ERRVAL is 'W 1 110'."));
}

TEST_F(ChecksTest, TextChecks) {
  // Trailing blanks count towards the length: 2 against 4 gives a warning and the run goes on,
  // whereas equal lengths with different letters stop it below.
  tsteqc("AB", "AB  ", "E 1 110", errmes);
  EXPECT_EQ(errmes.trimmed(), "W-Warning in TSTEQC");
  EXPECT_EQ(general_warnings(), 1);
  EXPECT_THAT(run.out_lines(), Contains("   Unequal lengths 2 and 4."));

  rt::errmes_t e2;
  tsteqc("AB", "AB", "X 1 110", e2);
  EXPECT_TRUE(e2.starts_with('E'));
  EXPECT_EQ(general_warnings(), 2);

  run.clear();
  EXPECT_EQ(kx_testing::exit_code_of([&] { tsteqc("AB", "AC", "E 1 120", errmes); }), 4);
  EXPECT_THAT(run.out_lines(), Contains("   Their values are 'AB' and 'AC'."));
  EXPECT_THAT(run.out(), HasSubstr("E--TYPE: 1  POSITION: 120"));
}

TEST_F(ChecksTest, ParameterTooSmallNamesIt) {
  EXPECT_EQ(kx_testing::exit_code_of([&] { incpar(11, 10, "MMNZ  ", errmes); }), 4);
  EXPECT_THAT(run.out_lines(), Contains("  (Parameter problem with 'MMNZ'.)"));
  EXPECT_THAT(run.out_lines(), Contains("  (Current value is 10 but should be at least 11.)"));
  EXPECT_THAT(run.out(), HasSubstr("E-Parameter value problem"));
}

// A 2x3x2 block copy: elements inside the block are copied, the others kept.
TEST_F(ChecksTest, BlockCopyTouchesOnlyTheBlock) {
  std::vector<float> a(12), b(12, -1.0f);
  std::iota(a.begin(), a.end(), 1.0f);
  // The starts are 2,2,1 and the counts 1,2,2, with the other four dimensions at 1. Offsets 3, 5,
  // 9 and 11 are written, taking the values 4, 6, 10 and 12; the -1 fill shows up a write anywhere
  // else.
  kxeqar(2, 3, 2, 1, 1, 1, 1, a, b, 2, 2, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, errmes);
  // (i,j,k) -> (i-1) + 2(j-1) + 6(k-1); block i=2, j=2..3, k=1..2
  std::vector<float> want(12, -1.0f);
  for (int k = 1; k <= 2; ++k)
    for (int j = 2; j <= 3; ++j) want[static_cast<std::size_t>(1 + 2 * (j - 1) + 6 * (k - 1))] = a[static_cast<std::size_t>(1 + 2 * (j - 1) + 6 * (k - 1))];
  EXPECT_EQ(b, want);

  std::vector<float> c(12, 0.0f);
  kxeqar(2, 3, 2, 1, 1, 1, 1, a, c, 1, 1, 1, 1, 1, 1, 1, 2, 0, 2, 1, 1, 1, 1, errmes);  // a count of 0
  EXPECT_EQ(c, std::vector<float>(12, 0.0f));
  kxeqr7(2, 3, 2, 1, 1, 1, 1, a, c, errmes);
  EXPECT_EQ(c, a);

  std::vector<double> ad(4, 2.5), bd(4, 0.0);
  kxeqardbl(4, 1, 1, 1, 1, 1, 1, ad, bd, 2, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, errmes);
  EXPECT_EQ(bd, (std::vector<double>{0.0, 2.5, 2.5, 0.0}));
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
}

TEST_F(ChecksTest, BlockCopyBoundsAreChecked) {
  std::vector<float> a(12), b(12);
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              // A start of 0 in the first dimension is below 1. The second call starts at 2 in the
              // third dimension with a count of 2, so it would end at 3 where the dimension is 2;
              // the two faults have different position numbers.
              kxeqar(2, 3, 2, 1, 1, 1, 1, a, b, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, errmes);
            }),
            4);
  EXPECT_THAT(run.out(), HasSubstr("E--TYPE: 1  POSITION: 110"));
  kx_testing::fresh_run r;
  rt::errmes_t e;
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              kxeqar(2, 3, 2, 1, 1, 1, 1, a, b, 1, 1, 2, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, e);
            }),
            4);
  EXPECT_THAT(r.out(), HasSubstr("E--TYPE: 1  POSITION: 330"));
}

TEST_F(ChecksTest, VectorCopiesConvert) {
  std::vector<double> d = {0.1, 1e300, -2.0};
  std::vector<float> f(3, 9.0f);
  // A count of 2 leaves f[2] at 9. The value 1e300 is too large for a float and becomes infinity,
  // and 0.1 comes back from the float as its rounded value, not as the double 0.1.
  kxcdtr(2, d, f, errmes);
  EXPECT_EQ(f[0], 0.1f);
  EXPECT_TRUE(std::isinf(f[1]));
  EXPECT_EQ(f[2], 9.0f);
  std::vector<double> back(3, 0.0);
  kxcrtd(3, f, back, errmes);
  EXPECT_EQ(back[0], static_cast<double>(0.1f));
  kxcrtr(0, f, f, errmes);  // nothing to do
  kxcdtd(3, d, back, errmes);
  EXPECT_EQ(back, d);
}

TEST_F(ChecksTest, CharactersIntoACharacterArray) {
  rt::farray<rt::ftext<1>, 1> arr(8);
  for (int k = 1; k <= 8; ++k) arr(k) = "#";
  // The 3 is the number of elements skipped, so the five letters land in 4 to 8 and need a size of
  // 3 + 5 = 8; a size of 7 is one too small and stops.
  kxcsca("hello", 8, "MMCH", arr, 3, errmes);
  std::string got;
  for (int k = 1; k <= 8; ++k) got += arr(k).view();
  EXPECT_EQ(got, "###hello");

  EXPECT_EQ(kx_testing::exit_code_of([&] { kxcsca("hello", 7, "MMCH", arr, 3, errmes); }), 4);
  EXPECT_THAT(run.out_lines(), Contains("  (Parameter problem with 'MMCH'.)"));

  // A `dim` larger than the array is refused rather than written past.
  kx_testing::fresh_run r;
  rt::errmes_t e;
  EXPECT_EQ(kx_testing::exit_code_of([&] { kxcsca("hello", 20, "MMCH", arr, 5, e); }), 4);
  EXPECT_THAT(r.out(), HasSubstr("E-Array smaller than DIM"));
  EXPECT_EQ(arr(8).view(), "o");  // untouched
}

}  // namespace
