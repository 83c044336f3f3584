// Memory reports: number texts and the estimate of the model tables.
#include "solver/model/memory_reports.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "solver/base/test_support.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Checks the number texts of ngr2dnc, its refusals, and the byte estimate that ngmem2 leaves in
// ngmemwf::tmem2. The tests read printed lines through run and share errmes with the calls under
// test. The estimates switch printing on through a local debug array, while the destructor resets
// entry 96 of the global one, so that a setting there does not reach a later test.
struct MemoryReports : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  ~MemoryReports() override { ngdebg::debg(96) = 0; }
};

// Width 10 cannot hold 100000000.0, which needs 11 characters, hence the asterisks. 1234.5 is
// exact in binary, so ES with three decimals meets a tie at 1.2345 and keeps the even 1.234.
TEST_F(MemoryReports, NumberTexts) {
  const struct {
    float value;
    const char* kind;
    std::int32_t w, d, e;
    const char* text;
  } cases[] = {
      {1234.567f, "F", 10, 2, 0, "1234.57"},     {12345.67f, "F", 10, 1, 0, "12345.7"},
      {0.0f, "F", 10, 2, 0, "0.00"},             {0.5f, "F", 10, 2, 0, "0.50"},
      {-3.25f, "F", 10, 1, 0, "-3.2"},           // a tie rounds to even on the exact value
      {0.125f, "F", 10, 2, 0, "0.12"},           {1.0e8f, "F", 10, 1, 0, "**********"},
      {9999999.0f, "F", 10, 0, 0, "9999999."}, {1.0f, "F", 10, 7, 0, "1.0000000"},
      {1234.5f, "E", 10, 2, 0, "0.12E+04"},      {1234.5f, "ES", 12, 3, 2, "1.234E+03"},
      {1234.5f, "D", 10, 2, 0, "0.12D+04"},      {1234.5f, "G", 12, 4, 0, "1234."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.value) + c.kind);
    // The old text and the length of -1 show that both results are overwritten.
    rt::ftext<12> text("junk");
    std::int32_t len = -1;
    ngr2dnc(c.value, c.kind, c.w, c.d, c.e, text, len, errmes);
    EXPECT_EQ(text.trimmed(), c.text);
    EXPECT_EQ(len, static_cast<std::int32_t>(std::string_view(c.text).size()));
  }
}

// The width is 10 in each case, so 8 decimals, or 4 decimals with exponent width 4, just reach the
// refused bound. The kind is matched whole and by case, which rules out "f" and "FE".
TEST_F(MemoryReports, NumberTextRefusals) {
  const struct {
    std::size_t room;
    const char* kind;
    std::int32_t d, e;
    const char* message;
  } cases[] = {
      {10, "F", 8, 0, "E-ndecimal+nexponents too big"},
      {10, "E", 4, 4, "E-ndecimal+nexponents too big"},
      {10, "f", 2, 0, "E-illegal formattype"},
      {10, "FE", 2, 0, "E-illegal formattype"},
      {10, " ", 2, 0, "E-illegal formattype"},
      {9, "F", 2, 0, "E-char string too small for field width"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Several cases expect the same message, so output left from an earlier one could satisfy the
    // check.
    run.clear();
    std::string text(c.room, ' ');
    std::int32_t len = 0;
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngr2dnc(1.0f, c.kind, 10, c.d, c.e, text, len, errmes); }),
              rt::kExitInternal);
    EXPECT_THAT(run.out(), HasSubstr(c.message));
    EXPECT_EQ(text, std::string(c.room, ' '));
  }
}

TEST_F(MemoryReports, TableEstimates) {
  rt::farray<std::int32_t, 1> debg(400);
  for (auto& d : debg) d = 0;
  // One variable, equation, condensed and backsolved variable are always passed; doeq and pgdsim
  // decide whether they count.
  auto estimate = [&](std::int32_t tcsmvc, std::int32_t xnumig, bool doeq, bool pgdsim) {
    ngmem2("ng", doeq, pgdsim, tcsmvc, xnumig, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
           400, debg, errmes);
  };
  // (249998 + 1) integers of 4 bytes plus 3 bytes for the one xnumig entry give 999999, the last
  // size shown in KB.
  estimate(249998, 1, false, false);
  EXPECT_EQ(ngmemwf::tmem2, 999999.0f);
  EXPECT_TRUE(run.out().empty());
  debg(96) = 1;
  estimate(249998, 1, false, false);
  EXPECT_THAT(run.out(), HasSubstr("(the NGMEM2 part) in this program will be approximately 976.56 KB (kilobytes)."));
  EXPECT_THAT(run.out(), Not(HasSubstr("MMNZ")));
  run.clear();
  estimate(250000, 0, false, false);
  EXPECT_EQ(ngmemwf::tmem2, 1000000.0f);
  EXPECT_THAT(run.out(), HasSubstr("approximately 0.95 MB (megabytes)."));
  // One variable, equation, condensed and backsolved variable each.
  estimate(0, 0, true, false);
  EXPECT_EQ(ngmemwf::tmem2, (14 + 4 + 7) * 4.0f + 114 + 102 + 31);
  EXPECT_THAT(run.out(), HasSubstr("  [This does NOT include memory related to MMNZ,MMNZ1.]"));
  estimate(0, 0, true, true);
  EXPECT_EQ(ngmemwf::tmem2, (14 + 4 + 7 + 3) * 4.0f + 114 + 102 + 31 + 29);
  // Counts whose weighted sum passes the 4-byte range are still added up.
  estimate(2000000000, 2000000000, false, false);
  // The integers alone number 4.0e9, past 2147483647; the second term is 3 bytes for each of the
  // 2.0e9 xnumig entries.
  EXPECT_EQ(ngmemwf::tmem2, 4.0f * 4.0e9f + 6.0e9f);
}

}  // namespace
