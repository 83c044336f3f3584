/*
 * Checks the reader from typed lines to stored statements, messages and exit codes. Most tests
 * pass lines to read_cmf and compare the text found in the kxcm store, while a few call cmmat or
 * cmsep directly. Because kxcm is global state, each test or table case begins with its own
 * fresh_run.
 */
#include "solver/cmtext/cmrdf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/cmf/cmf_test_support.h"
#include "solver/cmtext/kxcm.h"
#include "solver/cmf/ngrcmf.h"
#include "solver/base/ngdebg.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

using cmf_testing::read_cmf;
using cmf_testing::statements;

// Pins the size of the table and a few entries by 0-based index. Prototypes are chosen by position
// and the spelling is what gets stored, so a changed entry also changes stored statements.
TEST(CmrdfTest, TableHas121PrototypesInOrder) {
  kx_testing::fresh_run run;
  auto t = input_options();
  ASSERT_EQ(t.size(), 121u);
  EXPECT_EQ(t[0], "equations file = * ;");
  EXPECT_EQ(t[14], "method = johansen|euler|midpoint|GRAGG|newton ;");
  EXPECT_EQ(t[98], " = YES|no ;");
  EXPECT_EQ(t[120], "mc66-blocks = * ;");
}

// One table row: the lines typed and the exact statements expected in the store.
struct StoreCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> stored;
};

// Covers spacing, case, prefixes, comments, quotes and line ends. The expected text takes its
// spelling from the prototype, so "gr" is stored as "GRAGG", while values such as x.sl4 stay as
// typed.
TEST(CmrdfTest, StoresStatementsInNormalForm) {
  const std::vector<StoreCase> cases = {
      {"blanks around = and ;", {"method=euler;steps=2 4 6;"}, {"method = euler ;", "steps = 2 4 6 ;"}},
      {"capitals and prefixes", {"METH = gr ;", "Aux f = model ;"}, {"method = GRAGG ;", "Auxiliary files = model ;"}},
      {"spread over lines, comments",
       {"! a comment line", "", "solution", "  file  ! the file", "= sj ;  ! done"},
       {"solution file = sj ;"}},
      {"quoted value with blanks and ;", {R"(file iodata = "my data;=x.har" ;)"}, {R"(file iodata = "my data;=x.har" ;)"}},
      {"!! keeps one !", {"equations file = a!!b ; ! rest"}, {"equations file = a!b ;"}},
      {"tab separates, CRLF ends", {"sol\tfile = x.sl4 ;\r", "NRP = y ;\r"}, {"solution file = x.sl4 ;", "NRP = yes ;"}},
      {"ifneeded in any case", {"writehav2 = ifneeded ;"}, {"WriteHAV2 = IfNeeded ;"}},
      {"two statements one line", {"exogenous x y ; rest endogenous ;"}, {"exogenous x y ;", "rest endogenous ;"}},
      {"value missing is stored short", {"subintervals = ;"}, {"subintervals = ;"}},
      {"log only", {"LOG ONLY = x.log ;"}, {"log only = x.log ;"}},
  };
  for (const auto& c : cases) {
    // Names the failing row in the test output.
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    bool ok = read_cmf(c.lines);
    EXPECT_TRUE(ok) << run.out();
    EXPECT_EQ(statements(), c.stored);
  }
}

// First shows that an inner ";" does not end a description, then how long lines are broken. No
// blank is stored between the "=" and the first whole line.
TEST(CmrdfTest, VerbalDescriptionTakesWholeLines) {
  kx_testing::fresh_run run;
  // The blank at 70 lies within the range 50 to 79 that is searched, so the break falls there.
  const std::string long_blank = std::string(69, 'a') + " " + std::string(50, 'b');  // 120, blank at 70
  const std::string long_solid(120, 'c');
  ASSERT_TRUE(read_cmf({"verbal description =", "First line", "  second ; line", "last;", "method = euler ;"}));
  // Stands for the npch value that marks each line end.
  const std::string nl(1, '\x01');
  EXPECT_EQ(statements(), (std::vector<std::string>{"verbal description =First line" + nl + "  second ; line" + nl +
                                                        "last;",
                                                    "method = euler ;"}));
  ASSERT_TRUE(read_cmf({"verbal description = tag", long_blank, long_solid + ";"}));
  std::string piece1 = long_blank;
  // Index 69 is character 70, the blank that gives way.
  piece1[69] = '\x01';
  std::string piece2 = long_solid + ";";
  piece2[48] = '\x01';  // no blank: the 49th character gives way
  EXPECT_EQ(statements(), (std::vector<std::string>{"verbal description = tag" + piece1 + nl + piece2}));
}

// The size must count words as they are stored: "method = eu ;" has 13 characters but needs 16
// once "eu" becomes "euler".
TEST(CmrdfTest, CountingPassSizesTheStoreExactly) {
  kx_testing::fresh_run run;
  read_cmf({"method = eu ; steps = 1 2 ;", "shock x = 1 ;"});
  std::int32_t total = 0;
  for (const auto& s : statements()) total += static_cast<std::int32_t>(s.size());
  EXPECT_EQ(kxcm::mmcmch, total);
  EXPECT_EQ(kxcm::mmcm, 3);
  EXPECT_EQ(kxcm::ncm, 3);
}

// "path" is an accepted method only while debug option 130 is set; once it is, the prefix "pa" is
// enough.
TEST(CmrdfTest, PathMethodNeedsDebugOption130) {
  kx_testing::fresh_run run;
  EXPECT_FALSE(read_cmf({"method = path ;"}));
  ngdebg::debg(130) = 1;
  EXPECT_TRUE(read_cmf({"method = pa ;"}));
  // Cleared before the test ends, because the option is a global that other tests could see.
  ngdebg::debg(130) = 0;
  EXPECT_EQ(statements(), std::vector<std::string>{"method = path ;"});
}

// One table row for faulty input; empty `messages` means that the read must succeed.
struct BadCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> messages;  // lines expected in the output
  std::vector<std::string> stored;    // statements still stored
};

// After a refusal, reading resumes behind the next ";", so a good statement later on the same line
// or the next is still stored.
TEST(CmrdfTest, ReportsEveryBadStatementAndGoesOn) {
  const std::vector<BadCase> cases = {
      {"ambiguous first word", {"s = 1 ;", "sol file = a ;"}, {"  %% Ambiguous keyword 's'"}, {"solution file = a ;"}},
      {"unknown keyword", {"frobnicate x ;  method = e ;"}, {"  %% Unknown keyword 'frobnicate'"}, {"method = euler ;"}},
      {"unexpected input", {"method = fast ;", "NRP = yes ;"}, {"  %% Unexpected input 'fast'"}, {"NRP = yes ;"}},
      {"missing ;", {"method = euler"}, {"  %% Last command not complete 'euler'"}, {}},
      {"equal sign at the start matches entry 99 only", {"=", "yes ;"}, {}, {"= YES ;"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    bool ok = read_cmf(c.lines);
    std::vector<std::string> got;
    for (std::int32_t k = 1; k <= kxcm::ncm; ++k) {
      // A statement refused midway is counted in ncm without getting an end position, so only
      // entries whose end is not before their start are read.
      if (kxcm::cmen(k) >= kxcm::cmst(k) && kxcm::cmen(k) > 0) got.push_back(cmf_testing::statement(k));
    }
    // Success and the absence of messages must go together.
    EXPECT_EQ(ok, c.messages.empty());
    for (const auto& m : c.messages) EXPECT_THAT(run.out_lines(), Contains(m));
    if (!c.stored.empty()) {
      // Only the last expected statement is looked for, which shows that reading went on past the
      // error.
      EXPECT_THAT(got, Contains(c.stored.back()));
    }
  }
}

TEST(CmrdfTest, AmbiguousWhenOneAlternativeEqualsTheWordButBeginsAnother) {
  kx_testing::fresh_run run;
  rt::ftext<512> match;
  std::int32_t endm = 0;
  // Starts as true, so the first check proves that cmmat clears it.
  bool ismat = true;
  rt::errmes_t e;
  cmmat("no", "no|nominal", ismat, match, endm, e);
  EXPECT_FALSE(ismat);
  cmmat("NOM", "no|nominal", ismat, match, endm, e);
  EXPECT_TRUE(ismat);
  EXPECT_EQ(match.trimmed(), "nominal");
}

TEST(CmrdfTest, StopsOnBadCharactersAndLongLines) {
  struct Stop {
    const char* name;
    std::vector<std::string> lines;
    std::string first_report;
    std::string detail;
  };
  const std::string at500(500, 'x');
  const std::vector<Stop> cases = {
      {"bell", {"method = e\a uler ;"}, " %% Found a Control Character in the Command file",
       "    [The offending character has ICHAR value 7.]"},
      {"line over 500 before its comment", {"file a = " + std::string(492, 'y') + " ;"},
       " %% This line of the Command file is too long.", " At most 500 characters are allowed in each line."},
      {"ctrl-z followed by text", {"method = euler ;\x1a", "", "NRP = yes ;"},
       " %% Found a Control-Z character in the Command file", " at character position 17 of line number 1."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kx_testing::fresh_run run;
    // The read runs inside exit_code_of because it is expected to end the run, not return.
    int code = kx_testing::exit_code_of([&] { read_cmf(c.lines); });
    EXPECT_EQ(code, 1);
    // Expected lines carry one more leading blank than the text the reader passes to kx_output.
    EXPECT_THAT(run.out_lines(), Contains(c.first_report)) << run.out();
    EXPECT_THAT(run.out_lines(), Contains(c.detail)) << run.out();
  }
  kx_testing::fresh_run run;
  // Long comments are fine; a Ctrl-Z ending the last line is too.
  EXPECT_TRUE(read_cmf({"method = euler ; !" + std::string(580, 'c'), "NRP = yes ;\x1a", "   "}));
  EXPECT_EQ(statements(), (std::vector<std::string>{"method = euler ;", "NRP = yes ;"}));
}

// The statement is 16 + 182 + 2 = 200 characters long, well over the 76 that cmsep shows, so the
// window has to move.
TEST(CmrdfTest, CmsepMarksTheErrorPosition) {
  kx_testing::fresh_run run;
  std::string value;
  for (int i = 0; i < 182; ++i) value += static_cast<char>('a' + i % 26);
  ASSERT_TRUE(read_cmf({"solution file = " + value + " ;"}));
  ASSERT_EQ(statements()[0].size(), 200u);
  run.clear();
  rt::errmes_t e;
  // Offset 99 from the start is character 100, far enough from both ends for the window to follow
  // it.
  cmsep("sy", kxcm::mmcm, 1, kxcm::cmst, kxcm::cmen, kxcm::mmcmch, kxcm::cmst(1) + 99, kxcm::cmch, e);
  auto lines = run.out_lines();
  const std::string s = statements()[0];
  // The window starts at character 63, which is index 62, and leaves 37 blanks before the "?".
  EXPECT_THAT(lines, Contains("  " + s.substr(62, 76)));
  EXPECT_THAT(lines, Contains("  " + std::string(37, ' ') + "?"));
  EXPECT_THAT(lines, Contains("  %% Syntax error in Command file statement number 1 near"));
  EXPECT_THAT(lines, Contains("       character number 100."));
}

}  // namespace
