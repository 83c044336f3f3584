// The example model program refusing a Command file's statement, or going
// on without one, says which: the Command file, the statement's line (not
// only its count among the statements, which no editor shows) and its text,
// then the reason, whole. Each case runs the example's Command file with five
// comment lines before it (so that a statement's line is not its number)
// and one statement changed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "cmake/test_scratch_folder.h"
#include "solver/base/test_support.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/process_test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProgram = fs::path(KX_BINARY_DIR) / "apps" / "minicge" / "minicge";
const fs::path kProgramDir = kProgram.parent_path();

std::string slurp(const fs::path& p) { return kx_testing::file_run::file_text(p.string()); }

using kx_testing::lines_of;

// Whether `block` stands in `lines` as consecutive lines.
bool holds_block(const std::vector<std::string>& lines, const std::vector<std::string>& block) {
  return std::search(lines.begin(), lines.end(), block.begin(), block.end()) != lines.end();
}

class MinicgeReasons : public ::testing::Test {
 protected:
  void SetUp() override { top_ = kx_test_paths::make_scratch_folder(fs::temp_directory_path() / "minicge_reasons_"); }
  void TearDown() override {
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(top_, ec);
  }

  // Runs the example in folder NAME with each pair's first line of its
  // Command file replaced by the second (an empty second drops the line),
  // five comment lines before it; the exit code and the log.
  std::pair<int, std::string> run(const std::string& name,
                                  const std::vector<std::pair<std::string, std::string>>& edits) {
    const fs::path dir = top_ / name;
    fs::create_directories(dir);
    for (const char* f : {"basedata.har", "params.har"}) fs::copy_file(kProgramDir / f, dir / f);
    std::string cmf = slurp(kProgramDir / "minicge.cmf");
    for (const auto& [from, to] : edits) {
      const auto at = cmf.find(from + "\n");
      EXPECT_NE(at, std::string::npos) << from;
      if (at != std::string::npos) cmf.replace(at, from.size() + 1, to.empty() ? "" : to + "\n");
    }
    std::ofstream(dir / "minicge.cmf") << "! one\n! two\n! three\n! four\n! five\n" << cmf;
    std::ofstream(dir / "minicge.sti") << "bat\nrpt\nminicge.rpt\ncmf\nminicge.cmf\n";
    const int rc = kx_testing::run_program(kProgram.string(), {"-sti", "minicge.sti", "-los", "%sti"}, dir);
    return {rc, slurp(dir / "minicge.log")};
  }
  // What a run left in DIR, with its bytes: every file but the log, the
  // report and the Command file (which a case changes).
  static std::vector<std::pair<fs::path, std::string>> outputs(const fs::path& dir) {
    std::vector<std::pair<fs::path, std::string>> files;
    for (const auto& e : fs::directory_iterator(dir)) {
      const fs::path x = e.path().extension();
      if (e.is_regular_file() && x != ".log" && x != ".rpt" && x != ".cmf")
        files.emplace_back(e.path(), slurp(e.path()));
    }
    return files;
  }
  fs::path top_;
};

// With the five comment lines the example's statements stand on these lines:
// method 17, steps 18, subintervals 20, automatic accuracy 21, exogenous 23,
// rest endogenous 24, shock x("cap") 26.
TEST_F(MinicgeReasons, ARefusedStatementIsNamedByItsFileLineAndText) {
  struct refusal {
    const char* what;
    std::vector<std::pair<std::string, std::string>> edits;
    std::vector<std::string> block;  // consecutive lines of the log
  };
  const refusal cases[] = {
      {"no steps",
       {{"steps = 2 4 6 ;", "steps = 0 ;"}},
       {"  %% Semantic error in Command file statement number 7 near", "       character number 9.",
        "  Statement number 7 is line 18 of the Command file minicge.cmf: steps = 0 ;",
        "  %% Number of steps must be at least 1."}},
      {"Gragg's step counts of both parities",
       {{"steps = 2 4 6 ;", "steps = 2 3 4 ;"}},
       {"  Statement number 7 is line 18 of the Command file minicge.cmf: steps = 2 3 4 ;",
        "  %% For this method, all step numbers must be even or all must be odd."}},
      {"a statement over two lines",
       {{"steps = 2 4 6 ;", "steps = 2 3\n 4 ;"}},
       {"  Statement number 7 is lines 18 to 19 of the Command file minicge.cmf: steps = 2 3 4 ;",
        "  %% For this method, all step numbers must be even or all must be odd."}},
      {"step counts falling",
       {{"steps = 2 4 6 ;", "steps = 6 4 2 ;"}},
       {"  Statement number 7 is line 18 of the Command file minicge.cmf: steps = 6 4 2 ;",
        "  %% Numbers of steps must be in increasing order."}},
      {"no subintervals",
       {{"subintervals = 2 ;", "subintervals = 0 ;"}},
       {"  %% Semantic error in Command file statement number 9 near", "       character number 18.",
        "  Statement number 9 is line 20 of the Command file minicge.cmf: subintervals = 0 ;", " ",
        "  %% Error in \"subintervals =\" statement in Command file:",
        "   Number of subintervals must be at least 1."}},
      {"one Euler solution over three subintervals",
       {{"method = gragg ;", "method = euler ;"},
        {"steps = 2 4 6 ;", "steps = 2 ;"},
        {"subintervals = 2 ;", "subintervals = 3 ;"},
        {"automatic accuracy = yes ;", "automatic accuracy = no ;"}},
       {"  Statement number 9 is line 20 of the Command file minicge.cmf: subintervals = 3 ;", " ",
        "  %% You have specified 3 subintervals but are only"}},
      {"one step count with automatic accuracy",
       {{"steps = 2 4 6 ;", "steps = 4 ;"}},
       {"  Statement number 7 is line 18 of the Command file minicge.cmf: steps = 4 ;",
        "  %% Three different step numbers are required if ",
        "   you specify step numbers and automatic accuracy.",
        "  The automatic accuracy statement is line 21 of the Command file minicge.cmf: automatic accuracy = yes ;"}},
      // The reason is longer than the 70 characters of the error-return
      // line, which stays as other programs read it.
      {"a shock of -100 per cent split over Gragg's steps",
       {{"shock x(\"cap\") = 10 ;", "shock x(\"cap\") = -100 ;"}},
       {"  The shock statement is line 26 of the Command file minicge.cmf: shock x(\"cap\") = -100 ;",
        "  %% Percentage-change shock of -100 or less to variable x cannot be split", "     over steps.", " ",
        " (ERROR RETURN FROM ROUTINE:NGPSHK)",
        " (E-Percentage-change shock of -100 or less to variable x cannot be spli)"}},
      {"a closure with too many exogenous",
       {{"exogenous x a p(\"agr\") ;", "exogenous x a p ;"}},
       {"    You require     : 6 exog, 9 endog.  ]", "    (You require 2 more endogenous.)", " ",
        "  The closure is made by these statements of the Command file minicge.cmf:",
        "    line 23: exogenous x a p ;", "    line 24: rest endogenous ;"}},
      {"a closure whose matrix is structurally singular",
       {{"exogenous x a p(\"agr\") ;", "exogenous w a p(\"agr\") ;"},
        {"shock x(\"cap\") = 10 ;", "shock w(\"cap\") = 10 ;"},
        {"subtotal x = more capital ;", "subtotal w = more capital ;"}},
       {"   and/or column(s) which show these problems.", " ",
        "  The closure is made by these statements of the Command file minicge.cmf:",
        "    line 23: exogenous w a p(\"agr\") ;", "    line 24: rest endogenous ;"}},
      {"an updated file in a folder that does not exist",
       {{"updated file BASEDATA = <cmf>-upd.har ;", "updated file BASEDATA = out/<cmf>-upd.har ;"}},
       {"      [IOSTAT value is 5005].",
        "  The file statement is line 13 of the Command file minicge.cmf: updated file BASEDATA = "
        "out/<cmf>-upd.har ;"}},
      {"a last statement without its \";\"",
       {{"  The bundled example: x(\"cap\") up 10 per cent, a(\"man\") up 5 per cent. ;",
         "  The bundled example. ;\nSVI file = <cmf>.svi"}},
       {"  %% Last command not complete '<cmf>.svi'",
        "  The last statement is line 39 of the Command file minicge.cmf: SVI file = <cmf>.svi",
        "  It has no \";\" at its end."}},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto [rc, log] = run("refused" + std::to_string(++n), c.edits);
    EXPECT_EQ(rc, 1) << log;
    EXPECT_TRUE(holds_block(lines_of(log), c.block)) << log;
  }
}

// A number written with a decimal comma (as printf writes it in a locale
// that has one) is refused, not read up to its comma: the statement's file,
// line and text, the word, and that a decimal point is a ".". The run stops
// before anything is solved, so the outputs of the run before in the same
// folder keep their bytes.
TEST_F(MinicgeReasons, AValueWithADecimalCommaIsRefusedAndTheEarlierOutputsStay) {
  const auto [first_rc, first_log] = run("comma", {});
  ASSERT_EQ(first_rc, 0) << first_log;
  const fs::path dir = top_ / "comma";
  const auto before = outputs(dir);
  ASSERT_GT(before.size(), 8u);
  const std::string cmf = slurp(dir / "minicge.cmf");

  struct refusal {
    const char* from;
    const char* to;
    std::vector<std::string> block;
  };
  const std::string point = "    A decimal point is written \".\", never \",\".";
  const refusal cases[] = {
      {"shock x(\"cap\") = 10 ;", "shock x(\"cap\") = 10,5 ;",
       {"  The shock statement is line 26 of the Command file minicge.cmf: shock x(\"cap\") = 10,5 ;",
        "  %% The value \"10,5\" holds more than one number.", point}},
      {"shock x(\"cap\") = 10 ;", "shock x(\"cap\") = 1,5e1 ;",
       {"  The shock statement is line 26 of the Command file minicge.cmf: shock x(\"cap\") = 1,5e1 ;",
        "  %% The value \"1,5e1\" holds more than one number.", point}},
      {"shock x(\"cap\") = 10 ;", "shock x = 0 10,5 ;",
       {"  The shock statement is line 26 of the Command file minicge.cmf: shock x = 0 10,5 ;",
        "  %% The value \"10,5\" holds more than one number.", point}},
      {"shock x(\"cap\") = 10 ;", "shock x = 2*10,5 ;",
       {"  The shock statement is line 26 of the Command file minicge.cmf: shock x = 2*10,5 ;",
        "  %% The value \"2*10,5\" holds more than one number.", point}},
      {"shock x(\"cap\") = 10 ;", "shock x = uniform 10,5 ;",
       {"  The shock statement is line 26 of the Command file minicge.cmf: shock x = uniform 10,5 ;",
        "  %% The value \"10,5\" holds more than one number.", point}},
      {"threshold parameter = 0.1 ;", "threshold parameter = 0,1 ;",
       {"  Statement number 8 is line 19 of the Command file minicge.cmf: threshold parameter = 0,1 ;",
        "  %% The value \"0,1\" holds more than one number.", point}},
      {"method = gragg ;", "initialise coefficients = 0,5 ;\nmethod = gragg ;",
       {"  Statement number 6 is line 17 of the Command file minicge.cmf: initialise coefficients = 0,5 ;",
        "  %% The value \"0,5\" holds more than one number.", point}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    std::string changed = cmf;
    const auto at = changed.find(c.from);
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, std::string(c.from).size(), c.to);
    std::ofstream(dir / "minicge.cmf") << changed;
    const int rc = kx_testing::run_program(kProgram.string(), {"-sti", "minicge.sti", "-los", "%sti"}, dir);
    const std::string log = slurp(dir / "minicge.log");
    EXPECT_EQ(rc, 1) << log;
    EXPECT_TRUE(holds_block(lines_of(log), c.block)) << log;
    for (const auto& [file, bytes] : before) EXPECT_EQ(slurp(file), bytes) << file;
  }
}

// A data file named by a relative name is looked for in the folder the
// program was started in: a run from the folder above the Command file's
// does not find it, and says which statement named it and where it looked.
TEST_F(MinicgeReasons, AFileNotFoundNamesItsStatementAndTheFolderItWasLookedFor) {
  const auto [rc0, log0] = run("above", {});
  ASSERT_EQ(rc0, 0) << log0;
  const fs::path above = top_ / "above" / "..";
  const int rc = kx_testing::run_program(kProgram.string(), {"-cmf", "above/minicge.cmf", "-lon", "above.log"}, above);
  const std::string log = slurp(top_ / "above.log");
  EXPECT_EQ(rc, 1) << log;
  EXPECT_TRUE(holds_block(lines_of(log),
                          {"  %% UNABLE TO OPEN FILE 'basedata.har'.", "   It seems that the file does not exist.",
                           "  The file statement is line 11 of the Command file above/minicge.cmf: "
                           "file BASEDATA = basedata.har ;",
                           "  The name is taken in the folder the program was started in, " +
                               fs::canonical(top_).string() + "."}))
      << log;
}

// A work file the run makes between its steps cannot be made (here its
// name is taken by a folder; a folder made read-only during the run fails
// the same way, with "Permission denied"): the file and the system's reason,
// an error of the run (exit 1), not the internal-error box, and the outputs
// of the run before keep their bytes.
TEST_F(MinicgeReasons, AWorkFileThatCannotBeMadeStopsTheRunWithItsReason) {
  const auto [rc0, log0] = run("work-file", {});
  ASSERT_EQ(rc0, 0) << log0;
  const fs::path dir = top_ / "work-file";
  const auto before = outputs(dir);
  fs::create_directory(dir / "minicge-1-1.uc5");
  const int rc = kx_testing::run_program(kProgram.string(), {"-sti", "minicge.sti", "-los", "%sti"}, dir);
  const std::string log = slurp(dir / "minicge.log");
  EXPECT_EQ(rc, 1) << log;
  EXPECT_TRUE(holds_block(lines_of(log), {"  %% UNABLE TO CREATE NEW FILE 'minicge-1-1.uc5'."})) << log;
  EXPECT_THAT(log, ::testing::HasSubstr(" Cannot open 'minicge-1-1.uc5': Is a directory\n")) << log;
  EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("internal program error"))) << log;
  EXPECT_THAT(slurp(dir / "minicge.rpt"), ::testing::HasSubstr("error")) << slurp(dir / "minicge.rpt");
  for (const auto& [file, bytes] : before) EXPECT_EQ(slurp(file), bytes) << file;
}

// Johansen's method is one step over the whole shock: the steps and
// subintervals asked for are said to be ignored, with their lines, and the
// run goes on; "steps = 1 ;" (as the orchestrator writes for Johansen's
// method) is no warning.
TEST_F(MinicgeReasons, JohansensMethodSaysWhatItIgnores) {
  const auto [rc, log] = run("johansen", {{"method = gragg ;", "method = johansen ;"},
                                          {"subintervals = 2 ;", "subintervals = 3 ;"},
                                          {"automatic accuracy = yes ;", ""}});
  EXPECT_EQ(rc, 0) << log;
  EXPECT_TRUE(holds_block(lines_of(log),
                          {"  (Using Johansen's method.)", " ",
                           "  %%WARNING. The statement \"steps = 2 4 6 ;\" (line 18 of the Command file",
                           "    minicge.cmf) is ignored: Johansen's method is one solution of one step",
                           "    over the whole shock.", " ",
                           "  %%WARNING. The statement \"subintervals = 3 ;\" (line 20 of the Command file",
                           "    minicge.cmf) is ignored: Johansen's method is one solution of one step",
                           "    over the whole shock."}))
      << log;
  EXPECT_THAT(log, ::testing::HasSubstr("  (There were 2 general warnings.)"));

  const auto [one_rc, one_log] = run("johansen-one-step", {{"method = gragg ;", "method = johansen ;"},
                                                           {"steps = 2 4 6 ;", "steps = 1 ;"},
                                                           {"subintervals = 2 ;", ""},
                                                           {"automatic accuracy = yes ;", ""}});
  EXPECT_EQ(one_rc, 0) << one_log;
  EXPECT_THAT(one_log, ::testing::HasSubstr("  (Using Johansen's method.)"));
  EXPECT_THAT(one_log, ::testing::Not(::testing::HasSubstr("%%WARNING")));
}

}  // namespace
