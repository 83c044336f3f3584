/*
 * Checks the named settings, the text constants and the release data through their output
 * arguments. Each test starts from a fresh_run, and calls expected to stop the run go through
 * exit_code_of, whose result is compared with the expected exit code.
 */
#include "solver/base/named_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/test_support.h"

namespace {

using kx_testing::exit_code_of;
using kx_testing::fresh_run;

TEST(NamedSettingsTest, IntegerSettings) {
  fresh_run run;
  struct Case {
    const char* key;
    std::int32_t value;
  };
  const Case cases[] = {{"ff", 12},          {"mmrli", 8000},  {"mmrlr", 8000},        {"mmrlch", 30000},
                        {"mmrdr", 200},      {"tab", 9},       {"page width", 132},    {"page length", 58},
                        {"chprl", 4},        {"chpi", 4},      {"machf", 6},           {"mxrecl", 32000},
                        {"max read length", 512},              {"case-sensitive file names", 1},
                        {"ctrlz", 26},       {"dirsep", 47},   {"dirsep   ", 47}};
  for (const Case& c : cases) {
    rt::errmes_t e;
    // None of the expected values is -1, so a call that leaves v untouched fails the comparison.
    std::int32_t v = -1;
    kxbnf1(c.key, v, e);
    EXPECT_EQ(v, c.value) << c.key;
  }
  // An inner double blank, a leading blank and capitals each make a different key; trailing blanks
  // do not, as "dirsep   " shows above.
  for (const char* bad : {"page  length", " tab", "TAB"}) {
    fresh_run again;
    rt::errmes_t e;
    std::int32_t v = 0;
    EXPECT_EQ(exit_code_of([&] { kxbnf1(bad, v, e); }), 4) << bad;
    EXPECT_EQ(e.trimmed(), "E-Unexpected key");
  }
}

TEST(NamedSettingsTest, TextConstantsAndSystem) {
  fresh_run run;
  rt::errmes_t e;
  rt::ftext<12> t;
  std::int32_t n = 0;
  kxbnfc("max real", t, n, e);
  EXPECT_EQ(t.view(), "3.39E38     ");
  EXPECT_EQ(n, 7);
  kxbnfc("min int", t, n, e);
  EXPECT_EQ(t.trimmed(), "-2147483647");
  // Eleven counts the minus sign and ten digits, without the padding blank of the 12-character
  // field.
  EXPECT_EQ(n, 11);
  kxbnfc("npch", t, n, e);
  EXPECT_EQ(t[0], '\x01');
  EXPECT_EQ(n, 1);
  EXPECT_EQ(exit_code_of([&] { kxbnfc("pi", t, n, e); }), 1);
  EXPECT_THAT(run.out_lines(), testing::Contains("  Unexpected KEY 'pi'."));

  rt::ftext<10> os;
  kxwopsys(os, e);
  EXPECT_EQ(os.view(), "unix      ");
}

TEST(NamedSettingsTest, ReleaseString) {
  fresh_run run;
  rt::errmes_t e;
  rt::ftext<60> rel;
  relinf(rel, e);
  EXPECT_EQ(rel.trimmed(), "<Kestran Release 12.1.003   January 2020>");
  EXPECT_EQ(kxruni.kxrcni(14), 121003);
  rt::ftext<16> shorter;
  // The first 16 characters end exactly after the word Release.
  relinf(shorter, e);
  EXPECT_EQ(shorter.view(), "<Kestran Release");
}

}  // namespace
