/*
 * Checks the statement queries by storing Command-file lines with both reading passes and then
 * asking questions of the tables that kxcm holds. Those tables are global, so a test starts a
 * fresh run and reads its lines before it queries them. Finding a statement also takes it, which
 * makes the order of calls within a test matter. Calls expected to end the program go through
 * exit_code_of, and their reports are then looked for in the captured output. The key replacement
 * in file names works on a plain string and needs no stored statement.
 */
#include "solver/cmf/cmquery.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/cmf/cmf_test_support.h"
#include "solver/cmf/kxcm.h"

using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

using cmf_testing::read_cmf;

// The queries on the store that kxcm holds.
struct store {
  rt::errmes_t e;
  // Gives the statement's number, or 0 when no untaken statement matches. Repeating a call moves
  // on to the next match, because the one found before is now taken.
  std::int32_t find(std::string_view key) {
    std::int32_t n = 0;
    cmgnck(key, n, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, e);
    return n;
  }
  // Word numbers count the keywords and the equals sign: the value in "subintervals = 4 ;" is word
  // 3, and in "accuracy criterion = 0.5 ;" it is word 4.
  bool psc(std::string_view key, std::string_view exval, std::int32_t wrdno, std::string& c, std::int32_t& i,
           float& r) {
    bool found = false;
    rt::ftext<256> cval;
    cmpsc(key, exval, wrdno, found, cval, i, r, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen,
          kxcm::ncm, e);
    // The fixed-length text is trimmed so that a blank result compares equal to an empty string.
    c = std::string(cval.trimmed());
    return found;
  }
  bool yn(std::string_view key, bool& v, std::string_view ymes, std::string_view nmes) {
    bool before = v;
    cmpyn(key, v, ymes, nmes, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, e);
    // Tells whether the value changed, not whether the statement was found. A test must therefore
    // start v at the opposite of what the statement says.
    return before != v;
  }
};

TEST(CmqueryTest, FindsAndTakesStatementsByKeywords) {
  kx_testing::fresh_run run;
  ASSERT_TRUE(read_cmf({"log only = a.log ;", "LOG FILE = b.log ;", "log file = c.log ;"}));
  store s;
  // Statement 1 shares the word "log" with the key but differs in the second word, so the first
  // match is statement 2, whose capitals make no difference.
  EXPECT_EQ(s.find("log file"), 2);
  // A taken statement has its start position negated in cmst, so code that reads its text has to
  // use the absolute value.
  EXPECT_LT(kxcm::cmst(2), 0);
  EXPECT_EQ(s.find("log file"), 3);
  EXPECT_EQ(s.find("log file"), 0);
  // Statement 1 stands before the two already taken, so the search must begin at the top on each
  // call and not after the last match.
  EXPECT_EQ(s.find("log only"), 1);
  // Taken statements are still read by number.
  rt::ftext<512> w;
  std::int32_t nextp = 0;
  // Skipping the three words LOG, FILE and = leads to b.log, which fills characters 12 to 16, so
  // nextp is 17.
  cmgnwc(w, 2, 1, nextp, 3, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, s.e);
  EXPECT_EQ(w.trimmed(), "b.log");
  EXPECT_EQ(nextp, 17);
}

TEST(CmqueryTest, ReadsTextIntegerAndRealValues) {
  kx_testing::fresh_run run;
  ASSERT_TRUE(read_cmf({"subintervals = 4 ;", "accuracy criterion = 0.5 ;", R"(solution file = "my sol.sl4" ;)"}));
  store s;
  std::string c;
  std::int32_t i = 0;
  float r = 0;
  EXPECT_TRUE(s.psc("subintervals =", "i", 3, c, i, r));
  EXPECT_EQ(i, 4);
  EXPECT_TRUE(s.psc("accuracy criterion =", "r", 4, c, i, r));
  EXPECT_FLOAT_EQ(r, 0.5F);
  EXPECT_TRUE(s.psc("solution file =", "c", 4, c, i, r));
  // A quoted text counts as one word in spite of its blank, and its quotes are kept in the value.
  EXPECT_EQ(c, "\"my sol.sl4\"");
  // The earlier call took this statement, so it now counts as absent and the results are set to -1
  // and blank, replacing the old values.
  EXPECT_FALSE(s.psc("subintervals =", "i", 3, c, i, r));
  EXPECT_EQ(i, -1);
  EXPECT_EQ(c, "");
}

TEST(CmqueryTest, BadValuesStopWithTheStatementShown) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    const char* key;
    const char* exval;
    std::int32_t wrdno;
    std::string report;
    std::string stop;
  };
  // The report must equal a whole output line, while the stop text may stand anywhere in the
  // output. The integer case uses 2147483648, one more than a 32-bit signed integer can hold.
  const std::vector<Case> cases = {
      {"repeated", {"subintervals = 2 ;", "subintervals = 3 ;"}, "subintervals =", "i", 3,
       "  %% Semantic error in Command file statement number 2 near", "E-Repeated command not allowed here"},
      {"word after value", {"steps = 2 4 ;"}, "steps =", "i", 3, "  Expected ';' but found '4'.",
       "E-Error in Command file statement"},
      {"value missing", {"solution file = ;"}, "solution file =", "c", 4, R"( Expected word after "solution file =".)",
       "E-Expected word in Command file statement"},
      {"integer too large", {"subintervals = 2147483648 ;"}, "subintervals =", "i", 3,
       R"(   After "subintervals =", largest integer allowed is 2147483647)", "E-Integer is too large"},
      {"not an integer", {"subintervals = 4x ;"}, "subintervals =", "i", 3,
       R"( Expected integer after "subintervals =".)", "E-Expected integer in Command file statement"},
      {"not a real", {"accuracy criterion = abc ;"}, "accuracy criterion =", "r", 4,
       R"( Expected real number after "accuracy criterion =".)", "E-Expected real number in Command file statement"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    ASSERT_TRUE(read_cmf(c.lines));
    // Drops what the reading passes wrote, so that the matches below can come from the query
    // alone.
    run.clear();
    store s;
    std::string cv;
    std::int32_t i = 0;
    float r = 0;
    EXPECT_EQ(kx_testing::exit_code_of([&] { s.psc(c.key, c.exval, c.wrdno, cv, i, r); }), 1);
    EXPECT_THAT(run.out_lines(), Contains(c.report)) << run.out();
    EXPECT_THAT(run.out(), HasSubstr(c.stop));
  }
}

TEST(CmqueryTest, RepeatedStatementMarksItsFirstCharacter) {
  kx_testing::fresh_run run;
  ASSERT_TRUE(read_cmf({"subintervals = 2 ;", "subintervals = 3 ;"}));
  run.clear();
  store s;
  std::string cv;
  std::int32_t i = 0;
  float r = 0;
  kx_testing::exit_code_of([&] { s.psc("subintervals =", "i", 3, cv, i, r); });
  EXPECT_THAT(run.out_lines(), Contains("  subintervals = 3 ;"));
  // The statement is shown indented by two blanks, so a question mark after two blanks stands
  // under character 1.
  EXPECT_THAT(run.out_lines(), Contains("  ?"));
  EXPECT_THAT(run.out_lines(), Contains("       character number 1."));
}

TEST(CmqueryTest, YesNoStatements) {
  kx_testing::fresh_run run;
  ASSERT_TRUE(read_cmf({"NRP = n ;", "NEQ = YES ;", "levels results = no ;"}));
  store s;
  bool v = true;
  // With a blank negative message the text is built from the positive one: "Reuse pivots" becomes
  // "Not reuse pivots".
  EXPECT_TRUE(s.yn("NRP", v, "Reuse pivots", ""));
  EXPECT_FALSE(v);
  EXPECT_THAT(run.out_lines(), Contains("  (Not reuse pivots.)"));
  // Here v is still false from the NRP statement, so YES changes it and the call returns true.
  EXPECT_TRUE(s.yn("NEQ", v, "No equations file", "Equations file"));
  EXPECT_THAT(run.out_lines(), Contains("  (No equations file.)"));
  v = true;
  EXPECT_TRUE(s.yn("levels results", v, "Levels results", "No levels results"));
  EXPECT_THAT(run.out_lines(), Contains("  (No levels results.)"));
  v = true;
  // No NWR statement was stored, so v keeps its value and the call returns false.
  EXPECT_FALSE(s.yn("NWR", v, "x", ""));
}

TEST(CmqueryTest, OptionLetterOutsideTheListStops) {
  kx_testing::fresh_run run;
  ASSERT_TRUE(read_cmf({"SSL = all ;"}));
  run.clear();
  store s;
  bool found = false;
  char value = '?';
  int code = kx_testing::exit_code_of([&] {
    // The first letter of "all" is neither n nor l, so the query stops instead of choosing an
    // option.
    cmpsoc("SSL =", 3, "nl", found, value, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm,
           s.e);
  });
  EXPECT_EQ(code, 1);
  EXPECT_THAT(run.out_lines(), Contains(R"(  %% Unexpected word number 3 "all" in Command file)"));
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected option all in Command file statement"));
}

TEST(CmqueryTest, DebugOptions) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string message;  // empty: accepted
  };
  const std::vector<Case> cases = {
      {"good", {"debug options = 3 130 ;"}, ""},
      {"zero", {"debug options = 3 0 ;"}, "  %% Positive integer debug options expected but not found."},
      {"too large", {"debug options = 401 ;"}, "  %% Debug options cannot exceed 400."},
      {"none", {"debug options = ;"}, "  %% No debug options listed."},
      {"two", {"debug options = 1 ;", "debug options = 2 ;"},
       R"( %% Only one "debug options = ... ;" statement is allowed in a Command file.)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    ASSERT_TRUE(read_cmf(c.lines));
    rt::farray<std::int32_t, 1> debg(400);
    rt::errmes_t e;
    // The array length and the limit passed are both 400, which makes 401 the first number
    // refused.
    int code = kx_testing::exit_code_of(
        [&] { cmdbop(kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, 400, debg, e); });
    if (c.message.empty()) {
      // exit_code_of gives -1 when the call returns normally without ending the program.
      EXPECT_EQ(code, -1);
      EXPECT_EQ(debg(3), 1);
      EXPECT_EQ(debg(130), 1);
      EXPECT_EQ(debg(4), 0);
      EXPECT_THAT(run.out_lines(), Contains(" (2 debug options set.)"));
    } else {
      EXPECT_EQ(code, 1);
      EXPECT_THAT(run.out_lines(), Contains(c.message)) << run.out();
    }
  }
}

TEST(CmqueryTest, ReplacesCmfKey) {
  kx_testing::fresh_run run;
  rt::errmes_t e;
  rt::ftext<512> name(R"("<cmf>.sl4")");
  kxreps("cmf", true, "sim/run1", name, e);
  // The surrounding quotes go as well as the key, leaving a bare file name.
  EXPECT_EQ(name.trimmed(), "sim/run1.sl4");
  name = "<CMF>-x<p.har";
  kxreps("cmf", true, "r", name, e);
  // The key matches in capitals too, while a "<" that does not begin the key stays as it is.
  EXPECT_EQ(name.trimmed(), "r-x<p.har");
  name = "<cmf>.sl4";
  EXPECT_EQ(kx_testing::exit_code_of([&] { kxreps("cmf", false, "r", name, e); }), 1);
  EXPECT_THAT(run.out(), HasSubstr("E-<cmf> replacement not allowed here"));
}

}  // namespace
