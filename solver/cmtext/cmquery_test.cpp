/*
 * Runs the statement queries against real Command file text and checks what they return and what
 * they print. A test that needs statements starts a fresh_run and loads its lines with read_cmf,
 * which fills the kxcm store; the helpers here pass that store's arrays to each query and hand
 * back plain values. Since the store is shared, a statement taken by one call is gone for the next
 * search, so the order of calls within a test matters. Queries that refuse their input end the
 * run, so those calls go through exit_code_of, which gives the exit code, or -1 when the call
 * simply returned.
 */
#include "solver/cmtext/cmquery.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/cmf/cmf_test_support.h"
#include "solver/cmtext/kxcm.h"

using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

using cmf_testing::read_cmf;

// The queries on the store that kxcm holds.
struct store {
  rt::errmes_t e;
  // Statement number found, or 0. The search also takes the statement, so the same key gives the
  // next match on the next call.
  std::int32_t find(std::string_view key) {
    std::int32_t n = 0;
    cmgnck(key, n, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, e);
    return n;
  }
  // The text comes back in a fixed-length field and is handed on without its trailing blanks, so
  // an absent value shows as an empty string. Numbers go straight into the caller's variables,
  // including the -1 that marks an absent statement.
  bool psc(std::string_view key, std::string_view exval, std::int32_t wrdno, std::string& c, std::int32_t& i,
           float& r) {
    bool found = false;
    rt::ftext<256> cval;
    cmpsc(key, exval, wrdno, found, cval, i, r, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen,
          kxcm::ncm, e);
    c = std::string(cval.trimmed());
    return found;
  }
  // Tells whether the value changed, not whether the statement was found: a statement that
  // confirms the value already held also gives false. Callers therefore set v to the opposite of
  // what they expect.
  bool yn(std::string_view key, bool& v, std::string_view ymes, std::string_view nmes) {
    bool before = v;
    cmpyn(key, v, ymes, nmes, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, e);
    return before != v;
  }
};

// "log only" shares its first word with the key "log file" but not its second, so the search must
// pass over statement 1 and stop at 2, whatever the case of the letters.
TEST(CmqueryTest, FindsAndTakesStatementsByKeywords) {
  kx_testing::fresh_run run;
  ASSERT_TRUE(read_cmf({"log only = a.log ;", "LOG FILE = b.log ;", "log file = c.log ;"}));
  store s;
  EXPECT_EQ(s.find("log file"), 2);
  // A taken statement is marked by turning its start position negative, so code that uses cmst
  // directly has to allow for the sign.
  EXPECT_LT(kxcm::cmst(2), 0);
  EXPECT_EQ(s.find("log file"), 3);
  EXPECT_EQ(s.find("log file"), 0);
  EXPECT_EQ(s.find("log only"), 1);
  // Taken statements are still read by number.
  rt::ftext<512> w;
  std::int32_t nextp = 0;
  // Skipping three words passes LOG, FILE and "=", as the equals sign counts as a word. "b.log"
  // fills characters 12 to 16, so the next position is 17.
  cmgnwc(w, 2, 1, nextp, 3, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, s.e);
  EXPECT_EQ(w.trimmed(), "b.log");
  EXPECT_EQ(nextp, 17);
}

TEST(CmqueryTest, ReadsTextIntegerAndRealValues) {
  kx_testing::fresh_run run;
  // The quoted name has a blank inside it, yet must be read as a single word.
  ASSERT_TRUE(read_cmf({"subintervals = 4 ;", "accuracy criterion = 0.5 ;", R"(solution file = "my sol.sl4" ;)"}));
  store s;
  std::string c;
  std::int32_t i = 0;
  float r = 0;
  // Word numbers count the keywords and the "=": the value is word 3 after one keyword and word 4
  // after two.
  EXPECT_TRUE(s.psc("subintervals =", "i", 3, c, i, r));
  EXPECT_EQ(i, 4);
  EXPECT_TRUE(s.psc("accuracy criterion =", "r", 4, c, i, r));
  EXPECT_FLOAT_EQ(r, 0.5F);
  EXPECT_TRUE(s.psc("solution file =", "c", 4, c, i, r));
  // The double quotes are still part of the text here; taking them off is left to kxreps.
  EXPECT_EQ(c, "\"my sol.sl4\"");
  // The first read took the only such statement, so this one finds none and must overwrite the
  // earlier 4 with -1 and the earlier text with blanks.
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
  // The stray 4 in "steps = 2 4" shows that the statement must end right after the value read.
  // 2147483648 is one more than the largest 32-bit integer, and "4x" must not pass as 4.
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
    // Drops what loading the lines may have printed, so that the checks below see the query's own
    // report.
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

// The fault is the second statement itself, not a word in it, so the mark stands under its first
// character. The statement is shown indented by two blanks, and so is the mark.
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
  EXPECT_THAT(run.out_lines(), Contains("  ?"));
  EXPECT_THAT(run.out_lines(), Contains("       character number 1."));
}

TEST(CmqueryTest, YesNoStatements) {
  kx_testing::fresh_run run;
  ASSERT_TRUE(read_cmf({"NRP = n ;", "NEQ = YES ;", "levels results = no ;"}));
  store s;
  bool v = true;
  // With no text given for "no", the message is built from the other one: "Reuse pivots" becomes
  // "Not reuse pivots".
  EXPECT_TRUE(s.yn("NRP", v, "Reuse pivots", ""));
  EXPECT_FALSE(v);
  EXPECT_THAT(run.out_lines(), Contains("  (Not reuse pivots.)"));
  // v is still false from the statement above, so YES shows up as a change. The key's "yes" text
  // may itself be worded as a negative.
  EXPECT_TRUE(s.yn("NEQ", v, "No equations file", "Equations file"));
  EXPECT_THAT(run.out_lines(), Contains("  (No equations file.)"));
  v = true;
  EXPECT_TRUE(s.yn("levels results", v, "Levels results", "No levels results"));
  EXPECT_THAT(run.out_lines(), Contains("  (No levels results.)"));
  v = true;
  // No NWR statement was loaded, so v must stay true.
  EXPECT_FALSE(s.yn("NWR", v, "x", ""));
}

// "all" contains the allowed letter l, but just its first character is compared with the list
// "nl", so the word is refused.
TEST(CmqueryTest, OptionLetterOutsideTheListStops) {
  kx_testing::fresh_run run;
  ASSERT_TRUE(read_cmf({"SSL = all ;"}));
  run.clear();
  store s;
  bool found = false;
  char value = '?';
  int code = kx_testing::exit_code_of([&] {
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
  // The options are positions in an array of 400, so 0 and 401 are the nearest values outside it
  // on either side. In the "zero" case a good option before the bad one does not save the
  // statement.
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
    int code = kx_testing::exit_code_of(
        [&] { cmdbop(kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, 400, debg, e); });
    // An accepted statement returns normally (-1), sets the entries it lists to 1 and leaves the
    // others, such as 4, at 0.
    if (c.message.empty()) {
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

// The same field is input and result, so it is filled again before each call.
TEST(CmqueryTest, ReplacesCmfKey) {
  kx_testing::fresh_run run;
  rt::errmes_t e;
  rt::ftext<512> name(R"("<cmf>.sl4")");
  kxreps("cmf", true, "sim/run1", name, e);
  EXPECT_EQ(name.trimmed(), "sim/run1.sl4");
  // The key matches in capitals too, while the later "<" that opens no key must stay in the name
  // as it is.
  name = "<CMF>-x<p.har";
  kxreps("cmf", true, "r", name, e);
  EXPECT_EQ(name.trimmed(), "r-x<p.har");
  name = "<cmf>.sl4";
  EXPECT_EQ(kx_testing::exit_code_of([&] { kxreps("cmf", false, "r", name, e); }), 1);
  EXPECT_THAT(run.out(), HasSubstr("E-<cmf> replacement not allowed here"));
}

// The model tables that the set-argument and component queries look in.
struct model_names {
  rt::farray<rt::ftext<12>, 1> stnam{4};
  rt::farray<rt::ftext<15>, 1> var{3};
  rt::farray<rt::ftext<15>, 1> levels{3};
  rt::farray<std::int32_t, 1> vectle{3};
  model_names() {
    stnam(1) = "GOODS";
    stnam(2) = "AREA";
    var(1) = "x";
    var(2) = "xtot";
    var(3) = "p_Y";
    levels(1) = "X_L";
    levels(2) = "XTOT_L";
    vectle(1) = 6;
    vectle(2) = 1;
    vectle(3) = 4;
  }
};

// The word of statement k from position p.
std::string word_at(std::int32_t k, std::int32_t p) {
  rt::ftext<512> w;
  std::int32_t nextp = 0;
  rt::errmes_t e;
  cmgnwc(w, k, p, nextp, 0, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, e);
  return std::string(w.trimmed());
}

struct gas_result {
  std::int32_t narg = 0, nextp = 0;
  std::vector<std::int32_t> arg;
  std::vector<std::string> arge;
};

// Passes room for 4 set names with 2 in use, and room for 3 arguments; that 3 is the limit the
// "too many" case runs into.
gas_result gas(std::int32_t k, std::int32_t beginp, bool argeok) {
  model_names m;
  rt::farray<std::int32_t, 1> arg(3);
  rt::farray<rt::ftext<12>, 1> arge(3);
  gas_result r;
  rt::errmes_t e;
  cmgas(k, beginp, r.nextp, 4, 2, m.stnam, argeok, 3, r.narg, arg, arge, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm,
        kxcm::cmst, kxcm::cmen, e);
  for (std::int32_t i = 1; i <= r.narg; ++i) {
    r.arg.push_back(arg(i));
    r.arge.emplace_back(arge(i).trimmed());
  }
  return r;
}

TEST(CmqueryTest, SetArguments) {
  struct Case {
    const char* name;
    std::string line;
    bool argeok;
    std::vector<std::int32_t> arg;
    std::vector<std::string> arge;
  };
  // A set gives its number in the table and an empty element name; a quoted element gives 0 and
  // its name without the quotes. So ("food",AREA) reads as numbers 0 and 2 with names "food" and
  // "".
  const std::vector<Case> cases = {
      {"in one word", "shock x(GOODS,area) = 1 ;", false, {1, 2}, {"", ""}},
      {"over several words", "shock x( goods , AREA ) = 1 ;", false, {1, 2}, {"", ""}},
      {"quoted element", R"(shock x("food",AREA) = 1 ;)", true, {0, 2}, {"food", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    ASSERT_TRUE(read_cmf({c.line}));
    // Each case loads its own file, so its line is statement 1. Character 7 is the x after "shock
    // ".
    const gas_result r = gas(1, 7, c.argeok);
    EXPECT_EQ(r.narg, static_cast<std::int32_t>(c.arg.size()));
    EXPECT_EQ(r.arg, c.arg);
    EXPECT_EQ(r.arge, c.arge);
    EXPECT_EQ(word_at(1, r.nextp), "=");
  }
}

TEST(CmqueryTest, BadSetArgumentsStopWithTheStatementShown) {
  struct Case {
    const char* name;
    std::string line;
    bool argeok;
    std::string explanation;
  };
  // The element "abcdefghijklm" has 13 letters, one over the limit, and the last case lists four
  // sets where three fit. "food" is refused only because argeok is false; the same text is
  // accepted in the test above.
  const std::vector<Case> cases = {
      {"unknown set", "shock x(GOODS,REG) = 1 ;", false, " Unknown set name 'REG'."},
      {"no closing parenthesis", "shock x(GOODS = 1 ;", false, " Expected ',' or ')'."},
      {"element not allowed", R"(shock x("food",AREA) = 1 ;)", false, " Element names not allowed here"},
      {"element too long", R"(shock x("abcdefghijklm") = 1 ;)", true,
       " Element names are restricted to 12 characters."},
      {"too many", "shock x(GOODS,AREA,GOODS,AREA) = 1 ;", false, " Too many arguments. At most 3 are allowed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    ASSERT_TRUE(read_cmf({c.line}));
    run.clear();
    EXPECT_EQ(kx_testing::exit_code_of([&] { gas(1, 7, c.argeok); }), 1);
    EXPECT_THAT(run.out_lines(), Contains(c.explanation)) << run.out();
    EXPECT_THAT(run.out_lines(), Contains("  " + c.line));
    EXPECT_THAT(run.out(), HasSubstr("E-Error reading set arguments"));
  }
  // A word without "(" is the caller's mistake.
  kx_testing::fresh_run run;
  ASSERT_TRUE(read_cmf({"shock x = 1 ;"}));
  // The exit code is left open here, as the fault lies in the call and not in the Command file; it
  // is enough that the query does not return.
  EXPECT_NE(kx_testing::exit_code_of([&] { gas(1, 7, false); }), -1);
  EXPECT_THAT(run.out(), HasSubstr("E-no ("));
}

struct gvcl_result {
  std::string vnam;
  char which = '?';
  std::vector<std::int32_t> comps;
  bool isinc = false;
  std::int32_t nextp = 0;
};

// mmcomp is both the size of the result array and the limit given to the query, so the two must
// stay equal.
gvcl_result gvcl(std::int32_t k, std::int32_t beginp, bool levok, std::int32_t mmcomp = 10) {
  model_names m;
  rt::farray<std::int32_t, 1> comps(mmcomp);
  gvcl_result r;
  rt::ftext<15> vnam;
  // Starts at -1 so that the copying loop below does nothing unless the query sets a count.
  std::int32_t ncmp = -1;
  rt::errmes_t e;
  cmgvcl(k, beginp, r.nextp, vnam, r.which, 3, m.var, m.vectle, levok, m.levels, mmcomp, "COMPS", comps, ncmp,
         r.isinc, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, e);
  r.vnam = std::string(vnam.trimmed());
  for (std::int32_t i = 1; i <= ncmp; ++i) r.comps.push_back(comps(i));
  return r;
}

TEST(CmqueryTest, VariableWithComponents) {
  struct Case {
    const char* name;
    std::string line;
    std::int32_t beginp;
    char which;
    std::vector<std::int32_t> comps;
    bool isinc;
    std::string next;  // the word at nextp
  };
  // "1-3,5" unfolds to 1, 2, 3, 5 and the list ends at the first word that is not part of it. "4
  // 2" keeps the order written and so is not increasing. X_L is found through the levels names,
  // and a range may have blanks around its "-".
  const std::vector<Case> cases = {
      {"list with a range", "exogenous x 1-3,5 xtot ;", 11, 's', {1, 2, 3, 5}, true, "xtot"},
      {"numbers over words", "shock x 4 2 = 1 ;", 7, 's', {4, 2}, false, "="},
      {"range over words", "exogenous X_L 1 - 2 ;", 11, 's', {1, 2}, true, ";"},
      {"followed by =", "shock XTOT = 1 ;", 7, 'a', {}, false, "="},
      {"followed by a name", "exogenous x p_y ;", 11, 'a', {}, false, "p_y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    ASSERT_TRUE(read_cmf({c.line}));
    run.clear();
    // Character 11 is where the name starts after "exogenous ", and 7 after "shock ".
    const gvcl_result r = gvcl(1, c.beginp, true);
    EXPECT_EQ(r.which, c.which);
    EXPECT_EQ(r.comps, c.comps);
    // isinc describes a list, so it is compared only where one was read.
    if (c.which == 's') {
      EXPECT_EQ(r.isinc, c.isinc);
    }
    EXPECT_EQ(word_at(1, r.nextp), c.next);
    // A successful read prints nothing, neither in the query nor in word_at.
    EXPECT_EQ(run.out(), "");
  }
}

TEST(CmqueryTest, BadVariableOrComponentsStopWithTheStatementShown) {
  struct Case {
    const char* name;
    std::string line;
    bool levok;
    std::int32_t mmcomp;
    std::string explanation;  // empty: none besides the statement
    std::string stop;
  };
  // X_L is refused here only because levok is false. In "3 1-4" the repeat is hidden inside the
  // range, so ranges must be unfolded before duplicates are looked for. "5x" starts like a number,
  // so it is refused as a component and not left as the next word. "xtot 1-3" gives three numbers,
  // more than both the two places in comps and the 1 in vectle for xtot.
  const std::vector<Case> cases = {
      {"unknown, levels allowed", "exogenous y 1 ;", true, 10, "  'y' is not one of the variables (linear or levels).",
       "E-Unknown variable"},
      {"unknown, linear only", "exogenous X_L 1 ;", false, 10, "  'X_L' is not one of the variables.",
       "E-Unknown variable"},
      {"unfinished range", "exogenous x 2 - ;", true, 10, "  Expecting an integer.", "E- can not find components."},
      {"repeated number", "exogenous x 3 1-4 ;", true, 10, "  Number 3 is duplicated.",
       "E- can not find components."},
      {"backwards range", "exogenous x 4-2 ;", true, 10,
       "  Input of the form M - N is only accepted if M is less than or equal to N.", "E- can not find components."},
      {"digit then letters", "exogenous x 5x ;", true, 10, "", "E- can not find components."},
      {"more than the variable has", "exogenous xtot 1-3 ;", true, 2, "", "E-Too many components specified"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    ASSERT_TRUE(read_cmf({c.line}));
    run.clear();
    EXPECT_EQ(kx_testing::exit_code_of([&] { gvcl(1, 11, c.levok, c.mmcomp); }), 1);
    if (!c.explanation.empty()) {
      EXPECT_THAT(run.out_lines(), Contains(c.explanation)) << run.out();
    }
    // For this stop the test checks the closing message alone and does not require the statement
    // to be shown.
    if (c.stop != "E-Too many components specified") {
      EXPECT_THAT(run.out_lines(), Contains("  " + c.line));
    }
    EXPECT_THAT(run.out(), HasSubstr(c.stop));
  }
}

}  // namespace
