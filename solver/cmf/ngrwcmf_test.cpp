// Reading Command files from disk: parameter substitution, the new Command
// file, and whole files read through both passes into the store.
#include "solver/cmf/ngrwcmf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/cmf/cmf_test_support.h"
#include "solver/cmtext/cmquery.h"
#include "solver/cmtext/kxcm.h"
#include "solver/cmf/ngondf.h"
#include "solver/cmf/ngrcmf.h"
#include "solver/cmf/ngsnz.h"
#include "solver/model/newtl.h"
#include "solver/base/run_control.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/runctl/file_test_support.h"

using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

// A file run with the Command-file state and parameters cleared.
struct cmf_run : kx_testing::file_run {
  // The Command-file state lives in globals shared by the tests, so it is cleared on entry and
  // again on exit; a test then neither inherits values nor leaves some behind.
  cmf_run() { reset_cmf(); }
  ~cmf_run() { reset_cmf(); }
  static void reset_cmf() {
    kxcm::reset();
    ngbas1::cmfparam = {};
    ngbas1::cmfparamset = {};
    ngbas1::lencmfparam = {};
    ngbas1::newcmfsetcommandline = false;
    ngbas1::newcmfnamecommandline = "";
    ngbas1::newcmffilewritten = 0;
    // ngrwcmf sets these two flags to true but does not clear them. Left alone, a case without
    // markers would still report translated parameters after a case that had some.
    ngrwcmf_state::foundparamorigfile = false;
    ngrwcmf_state::foundparamnoncommentpart = false;
    // A leftover option 130 would change which methods the statement table offers.
    ngdebg::debg.fill(0);
  }
  // The three arrays must agree: ngrwcmf inserts a value when its flag is set and its length is at
  // least 1, and takes that many characters of the text.
  static void param(int d, const std::string& v) {
    ngbas1::cmfparam[static_cast<std::size_t>(d)] = v;
    ngbas1::cmfparamset[static_cast<std::size_t>(d)] = true;
    ngbas1::lencmfparam[static_cast<std::size_t>(d)] = static_cast<std::int32_t>(v.size());
  }
  // Usable between ngrwcmf and the storing pass, since a successful storing pass frees the raw
  // lines. Lines are compared trimmed, so a stored blank line comes back as "".
  std::vector<std::string> raw_lines() const {
    std::vector<std::string> v;
    for (std::int32_t k = 1; k <= kxcm::numcmflines; ++k) v.emplace_back(kxcm::cmflines(k).trimmed());
    return v;
  }
  // The program's order: raw lines, minimal store, counting pass, exact
  // store, storing pass.
  void read_all(const std::string& name) {
    rt::errmes_t e;
    rt::ftext<512> newname;
    ngrwcmf(name, newname, e);
    kxcm::kxalcm("p", 1, 1, e);
    ngrcmf(1, e);
    // The sizes of the exact store are what the counting pass left in ncm and cmst(1), so this
    // call has to stand between the two passes.
    kxcm::kxalcm("d", kxcm::ncm, kxcm::cmst(1), e);
    ngrcmf(0, e);
  }
};

// A "<p" that is no marker ("<pa>", "<p3 ") stays as it stands and the
// markers after it on the line are still replaced.
TEST(NgrwcmfTest, SubstitutesParameterMarkers) {
  cmf_run run;
  run.put_file("a.cmf",
               "file base = <p1>.har ;\n"
               "file x = <p2>y.har ; ! <p1> in a comment\n"
               "solution file = <p1><pa> <p1> ;\n"
               "exogenous <p3 <p1> ;\n"
               "swap <p1>=<p4>;\n"
               "file a = <pa>/<p1>.har ;\n");
  run.param(1, "base");
  run.param(4, "x<p1>");  // a value holding a marker is inserted as it stands
  rt::errmes_t e;
  rt::ftext<512> newname;
  // For the swap line the scan stands at 10 when it meets <p4>. The five characters "x<p1>" go in
  // and it resumes at 15, past the inserted marker. Parameter 2 was not set, so <p2> disappears.
  ngrwcmf("a.cmf", newname, e);
  EXPECT_EQ(run.raw_lines(), (std::vector<std::string>{"file base = base.har ;", "file x = y.har ; ! base in a comment",
                                                       "solution file = base<pa> base ;", "exogenous <p3 base ;",
                                                       "swap base=x<p1>;", "file a = <pa>/base.har ;"}));
  // No -newcmf name was set, so the file flag and the returned name keep their reset values
  // although markers were replaced.
  EXPECT_EQ(ngbas1::newcmffilewritten, 0);
  EXPECT_EQ(newname.trimmed(), "");
  EXPECT_THAT(run.out(), HasSubstr("[Have translated parameters <px> occurring in the original Command file"));
  // Markers also stood before a "!", which rules out the note about comments.
  EXPECT_THAT(run.out(), Not(HasSubstr("No such parameters")));
}

// The "!" is at index 17 and the marker at 23, so the marker lies beyond the statement part.
// Parameter 0 is not set, yet its marker still counts as found.
TEST(NgrwcmfTest, MarkersOnlyInCommentsAreNoted) {
  cmf_run run;
  run.put_file("b.cmf", "method = euler ; ! run <p0>\n");
  rt::errmes_t e;
  rt::ftext<512> newname;
  ngrwcmf("b.cmf", newname, e);
  EXPECT_THAT(run.out_lines(), Contains("  [No such parameters were found in non-comment parts of the file.]"));
}

TEST(NgrwcmfTest, WritesTheNewCommandFile) {
  struct Case {
    std::string given, expect;
  };
  // Covers a name without extension, one whose extension differs in case and is left alone, and a
  // one-character name, which takes a branch of its own.
  for (const auto& c : std::vector<Case>{{"run2", "run2.cmf"}, {"Run2.CMF", "Run2.CMF"}, {"x", "x.cmf"}}) {
    SCOPED_TRACE(c.given);
    // Built afresh in each turn, so the parameters and flags of the case before are gone.
    cmf_run run;
    run.put_file("orig.cmf", "file base = <p1>.har ;\r\n\r\nmethod = euler ;\r\n");
    run.param(1, "b");
    ngbas1::newcmfsetcommandline = true;
    ngbas1::newcmfnamecommandline = c.given;
    rt::errmes_t e;
    rt::ftext<512> newname;
    ngrwcmf("orig.cmf", newname, e);
    EXPECT_EQ(newname.trimmed(), c.expect);
    EXPECT_EQ(ngbas1::newcmffilewritten, 1);
    // The carriage returns are dropped on reading, and the empty second line comes out as a single
    // blank.
    EXPECT_EQ(run.file_text(c.expect), "file base = b.har ;\n \nmethod = euler ;\n");
    EXPECT_THAT(run.out_lines(), Contains("  [Will now proceed as if this were the original CMF file.]"));
  }
  // An empty original still yields a new file, also empty. With no marker seen, the INFORMATION
  // message appears as well.
  cmf_run run;
  run.put_file("empty.cmf", "");
  ngbas1::newcmfsetcommandline = true;
  ngbas1::newcmfnamecommandline = "e2";
  rt::errmes_t e;
  rt::ftext<512> newname;
  ngrwcmf("empty.cmf", newname, e);
  EXPECT_EQ(kxcm::numcmflines, 0);
  EXPECT_EQ(run.file_text("e2.cmf"), "");
  EXPECT_THAT(run.out(), HasSubstr("INFORMATION. Did not find any parameters <px> in"));
}

TEST(NgrwcmfTest, LongLinesStop) {
  struct Case {
    const char* name;
    std::string line;
    std::string param;
    std::string stop;
  };
  // The first line has 9 + 495 + 2 = 506 characters and is refused as read. The second has 9 + 4 +
  // 480 + 2 = 495 and passes, then grows to 9 + 20 + 480 + 2 = 511: over the limit of 500 but
  // within the width of 512. In the third case the empty line means that no file is created.
  const std::vector<Case> cases = {
      {"before substitution", "file a = " + std::string(495, 'y') + " ;", "", "E-Line too long"},
      {"after substitution", "file a = <p1>" + std::string(480, 'y') + " ;", std::string(20, 'z'),
       "E-New Line too long after command-line parameter substitution"},
      {"missing file", "", "", "E-Could not open original Command file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cmf_run run;
    if (!c.line.empty()) run.put_file("l.cmf", c.line + "\n");
    if (!c.param.empty()) run.param(1, c.param);
    rt::errmes_t e;
    rt::ftext<512> newname;
    // exit_code_of gives the code of the stop, 1 for these errors, and -1 when the call comes back
    // normally, as in the last check of this test.
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngrwcmf("l.cmf", newname, e); }), 1);
    EXPECT_THAT(run.out(), HasSubstr(c.stop));
  }
  // A long comment is fine.
  cmf_run run;
  // The line has 18 + 590 = 608 characters and is cut to 512, but just 17 stand before the "!",
  // far below the limit.
  run.put_file("c.cmf", "method = euler ; !" + std::string(590, 'c') + "\n");
  rt::errmes_t e;
  rt::ftext<512> newname;
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngrwcmf("c.cmf", newname, e); }), -1);
}

// Realistic Command files read from disk through both passes.
TEST(NgrwcmfTest, RealisticCommandFilesReachTheStore) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::pair<int, std::string>> params;
    std::vector<std::string> stored;
  };
  // The first case mixes CRLF ends, several statements on a line, statements spread over lines,
  // and short or oddly cased keywords: "METH = Gr" is stored as "method = GRAGG". The lines of the
  // verbal description are joined by the character 1. In the second case the value "x!!y" reaches
  // the store as "x!y"; a single "!" would have turned the rest of the line into a comment.
  const std::vector<Case> cases = {
      {"dynamic year job, CRLF",
       "! Base case, year 2024\r\n"
       "auxiliary files = voskuv7 ;\r\n"
       "file basedata = <p1>/data<p2>.har ;   ! lagged input\r\n"
       "Updated File basedata = <p1>/upd<p2>.har ;\r\n"
       "METH = Gr ; STEPS = 2 4 6 ;\r\n"
       "subint = 3 ;\r\n"
       "exogenous pop\r\n"
       "   realwage\r\n"
       "   ! a comment inside a statement\r\n"
       "   f_exp 1-3 ;\r\n"
       "rest endo ;\r\n"
       "shock pop = uniform 1.5 ;\r\n"
       "verbal description =\r\n"
       "Base case for <p2>\r\n"
       "with <p1> data;\r\n",
       {{1, "data"}, {2, "2024"}},
       {"Auxiliary files = voskuv7 ;", "file basedata = data/data2024.har ;",
        "updated file basedata = data/upd2024.har ;", "method = GRAGG ;", "steps = 2 4 6 ;", "subintervals = 3 ;",
        "exogenous pop realwage f_exp 1-3 ;", "rest endogenous ;", "shock pop = uniform 1.5 ;",
        "verbal description =Base case for 2024\x01with data data;"}},
      {"options and accuracy",
       "automatic accuracy = y ;\n"
       "accuracy figures = 4 ; accuracy percent = 80 ;\n"
       "range test updated values = warn ;\n"
       "check-on-read elements = warn ;\n"
       "log only = \"log <p0>.log\" ;\n"
       "SSL = all;cpu=yes;\n"
       "start with mmnz = 200000 ;\n"
       "Newton shock = yes ;\n",
       {{0, "x!!y"}},
       {"automatic accuracy = yes ;", "accuracy figures = 4 ;", "accuracy percent = 80 ;",
        "range test updated values = warn ;", "check-on-read elements = warn ;", "log only = \"log x!y.log\" ;",
        "SSL = all ;", "CPU = yes ;", "start with mmnz = 200000 ;", "Newton shock = yes ;"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cmf_run run;
    // Set before the file is read, because markers are replaced while the raw lines are loaded.
    for (const auto& [d, v] : c.params) run.param(d, v);
    run.put_file("job.cmf", c.text);
    run.read_all("job.cmf");
    EXPECT_EQ(cmf_testing::statements(), c.stored) << run.out();
    // The storing pass frees the raw lines when no statement was refused, so this also confirms a
    // clean read.
    EXPECT_FALSE(kxcm::cmflines.allocated());
  }
}

// A whole start-up on realistic files: the stored statements and the run
// settings they produce.
TEST(NgrwcmfTest, RealisticCommandFilesSetTheRunOptions) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::pair<int, std::string>> params;
    std::string method;
    std::vector<std::int32_t> steps;
    std::int32_t nsint;
    bool autacc;
    char udrtst, inrtst;
    std::int32_t stmnz, nexig;
    bool debug130;
  };
  // The policy job has no steps or subintervals statement, so its 2 4 6 and 2 are what the
  // settings take without one. Its nexig of 4 is one for xwrite, one for xset and two for the set
  // expression. The euler job has no "start with" statement, hence the -1, and gives just the
  // updated-values range test, yet expects 'w' for both tests.
  const std::vector<Case> cases = {
      {"policy job with accuracy",
       "! policy run\r\n"
       "Automatic Accuracy = YES ;\r\n"
       "accuracy figures = <p1> ; accuracy percent = 90 ;\r\n"
       "METHOD = GR ;\r\n"
       "Start With MMNZ = 300000 ;\r\n"
       "xwrite (all,c,COM) x(c) to file out ;\r\n"
       "xset big = com union imp ;\r\n"
       "range test initial values = no ;\r\n",
       {{1, "5"}},
       "gragg", {2, 4, 6}, 2, true, 'b', 'n', 300000, 4, false},
      {"euler job, debug options, path method off",
       "debug options = 130 81 ;\n"
       "method=euler;steps=2\n"
       "  4 6;subintervals = <p2> ; ! two\n"
       "range test updated values = warn ;\n",
       {{2, "2"}},
       "euler", {2, 4, 6}, 2, false, 'w', 'w', -1, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cmf_run run;
    rt::errmes_t e;
    kxsrec(false, e);
    kxscmf(true, e);
    // reset_cmf does not touch these two, so each case clears them itself.
    newtl = {};
    newti = {};
    for (const auto& [d, v] : c.params) run.param(d, v);
    run.put_file("job.cmf", c.text);
    run.read_all("job.cmf");
    // Carries the debug options from the stored statements into debg. It runs before ngcexs, which
    // looks at debg(81).
    cmdbop(kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, 400, ngdebg::debg, e);
    EXPECT_EQ(ngdebg::debg(130) != 0, c.debug130);
    std::int32_t fl, st, ss, wr, ds, ig, tr;
    ngcexs(true, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, fl, st, ss, wr, ds, ig, tr,
           400, ngdebg::debg, e);
    EXPECT_EQ(ig, c.nexig);
    ngondf_settings s;
    ngondf_cmdline cl;
    rt::farray<std::int32_t, 1> mstsl(3);
    // An assertion, since the settings compared below mean nothing if the call stopped the run.
    ASSERT_EQ(kx_testing::exit_code_of([&] { ngondf_method(true, false, true, 3, cl, s, mstsl, e); }), -1)
        << run.out();
    EXPECT_EQ(s.method.trimmed(), c.method);
    std::vector<std::int32_t> steps;
    for (std::int32_t i = 1; i <= s.nmstsl; ++i) steps.push_back(mstsl(i));
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(s.nsint, c.nsint);
    EXPECT_EQ(s.autacc, c.autacc);
    EXPECT_EQ(s.udrtst, c.udrtst);
    EXPECT_EQ(s.inrtst, c.inrtst);
    std::int32_t m = 0, m1 = 0, m2 = 0;
    // With MMNZ = 300000 as the sole "start with" statement, all three results become 300000;
    // checking the first is enough here.
    ngsnz("ng", 1, m, m1, m2, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, e);
    EXPECT_EQ(m, c.stmnz);
    // The figure 5 comes from the marker <p1>, so this also shows a substituted value reaching the
    // settings.
    if (c.autacc) {
      EXPECT_EQ(s.accfig, 5);
      EXPECT_FLOAT_EQ(s.accpc, 90.0F);
    }
  }
}

TEST(NgrwcmfTest, BadCommandFilesEndInTheReadersError) {
  struct Case {
    const char* name;
    std::string text;
    std::string report;
  };
  // "s" is ambiguous because several keywords begin with it, among them steps, shock and swap. In
  // the third case the file ends before the ";" that would close the statement.
  const std::vector<Case> cases = {
      {"unknown", "method = euler ;\nfrob = 1 ;\n", "  %% Unknown keyword 'frob'"},
      {"ambiguous", "s = 1 ;\n", "  %% Ambiguous keyword 's'"},
      {"missing ;", "method = euler\n", "  %% Last command not complete 'euler'"},
      {"bad value", "method = quick ;\n", "  %% Unexpected input 'quick'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cmf_run run;
    run.put_file("bad.cmf", c.text);
    rt::errmes_t e;
    rt::ftext<512> newname;
    ngrwcmf("bad.cmf", newname, e);
    kxcm::kxalcm("p", 1, 1, e);
    // Drops what ngrwcmf printed, so that the next check sees the output of the counting pass
    // alone.
    run.clear();
    ngrcmf(1, e);
    EXPECT_EQ(run.out(), "");  // the counting pass says nothing
    kxcm::kxalcm("d", kxcm::ncm, kxcm::cmst(1), e);
    // The storing pass reports the refused statement and then stops with code 1, so the raw lines
    // are not freed on this path.
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngrcmf(0, e); }), 1);
    EXPECT_THAT(run.out_lines(), Contains(c.report));
    EXPECT_THAT(run.out_lines(), Contains("  There is at least one error in your Command file."));
    EXPECT_THAT(run.out(), HasSubstr("E-Error in command file input"));
  }
}

}  // namespace
