// The choice of the economic environment on the small model: the tables of
// the condensed and backsolved variables, the closure from the Command
// file, the closure saved on an Environment file and used by a later run,
// the pivot threshold, and the stops.
#include "solver/output/environment_choice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "solver/closure/stored_input_test_support.h"
#include "solver/output/closure_setup_fixture.h"

namespace {

using closure_setup_fixture::first;
using closure_setup_fixture::kClosure;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

std::vector<std::string> names(const rt::farray<rt::ftext<12>, 1>& a, std::int32_t n) {
  std::vector<std::string> v;
  for (std::int32_t i = 1; i <= n; ++i) v.emplace_back(a(i).trimmed());
  return v;
}

void expect_usual_closure() {
  EXPECT_THAT(first(fvinc1::excmp, 2), ElementsAre(2, 1));
  EXPECT_THAT(first(fvinc1::endcmp, 2), ElementsAre(4, 0));
  EXPECT_EQ(fvinc5::texlst, 2);
  EXPECT_THAT(first(fvinc5::exlst, 2), ElementsAre(1, 2));
  EXPECT_EQ(fvinc5::tndlst, 4);
  EXPECT_THAT(first(fvinc5::endlst, 4), ElementsAre(3, 4, 5, 6));
}

TEST(EnvironmentChoice, ClosureAndTablesFromTheCommandFile) {
  closure_setup_fixture::run r;
  ASSERT_TRUE(r.command_file(kClosure));
  ASSERT_EQ(r.choose(), -1) << r.all();
  // Condensed variables p_x(COM,REG) and f_t; q_y is backsolved between them.
  EXPECT_THAT(first(fvinc1::cvcnin, 2), ElementsAre(2, 0));
  EXPECT_THAT(first(fvinc1::cvcstn, 2), ElementsAre(1, 2));
  EXPECT_THAT(names(fvinc1::cvclvn, 2), ElementsAre("XL", ""));
  EXPECT_THAT(names(fvinc1::bvclvn, 3), ElementsAre("XL", "", ""));
  expect_usual_closure();
  EXPECT_FLOAT_EQ(ngpf1.uma28, 0.2F);
  EXPECT_FALSE(ngpf1.abtsim);
  EXPECT_GT(r.saveun, 0);
  EXPECT_FALSE(r.nglg1_savelu);
  const auto lines = r.out_lines();
  EXPECT_THAT(lines, testing::Contains("  CHOICE OF ECONOMIC ENVIRONMENT"));
  EXPECT_THAT(r.out(), HasSubstr("(Value of threshold parameter U to be used is 0.2"));
  EXPECT_THAT(r.out(), Not(HasSubstr("%%WARNING")));
}

// The closure saved by one run is the closure another run uses.
TEST(EnvironmentChoice, SavedEnvironmentFileIsUsedByALaterRun) {
  for (const char* form : {"ha", "4b"}) {
    closure_setup_fixture::run r;
    std::vector<std::string> lines = kClosure;
    lines.push_back("save environment file saved ;");
    ASSERT_TRUE(r.command_file(lines));
    kxbas1_variables::state.programenvfilewritetype = form;
    ASSERT_EQ(r.choose(), -1) << r.all();
    ASSERT_TRUE(std::filesystem::exists(r.path("saved.en4"))) << form;

    r.install();
    kxbas1_variables::state.programenvfilewritetype = form;
    ASSERT_TRUE(r.command_file({"use environment file saved ;", "threshold parameter = 0.5 ;"}));
    ASSERT_EQ(r.choose(), -1) << r.all();
    expect_usual_closure();
    EXPECT_FLOAT_EQ(ngpf1.uma28, 0.5F);
  }
}

// Without a simulation, from existing Equations and BCV files: the closure
// is chosen and saved, the threshold is not asked for, and the simulation
// is given up.
TEST(EnvironmentChoice, NoSimulationGivesUpAfterSaving) {
  closure_setup_fixture::run r;
  fvinc1::pgdsim = false;
  r.usoebc = true;
  ASSERT_TRUE(r.command_file({"exogenous f_t p_x 1-2 ;", "rest endogenous ;", "save environment file nosim ;"}));
  ASSERT_EQ(r.choose(), -1) << r.all();
  EXPECT_TRUE(ngpf1.abtsim);
  EXPECT_TRUE(std::filesystem::exists(r.path("nosim.en4")));
  EXPECT_THAT(r.out(), Not(HasSubstr("threshold parameter")));
}

TEST(EnvironmentChoice, ThresholdOutsideItsRangeIsWarnedAbout) {
  closure_setup_fixture::run r;
  ASSERT_TRUE(r.command_file({"exogenous f_t p_x 1-2 ;", "rest endogenous ;", "threshold parameter = 2 ;"}));
  ASSERT_EQ(r.choose(), -1) << r.all();
  EXPECT_FLOAT_EQ(ngpf1.uma28, 2.0F);
  EXPECT_THAT(r.out_lines(), testing::Contains(" %%WARNING:  value of U must be between 0.01 and one."));
}

// An LU file to be saved is opened with the closure and left for its factors.
TEST(EnvironmentChoice, LuFileToBeSaved) {
  closure_setup_fixture::run r;
  std::vector<std::string> lines = kClosure;
  lines.push_back("save lu file new ;");
  ASSERT_TRUE(r.command_file(lines));
  ASSERT_EQ(r.choose(), -1) << r.all();
  EXPECT_TRUE(r.nglg1_savelu);
  EXPECT_TRUE(r.made(r.path("new.lu4")));
}

TEST(EnvironmentChoice, Stops) {
  struct row {
    const char* name;
    std::vector<std::string> extra;  // statements added to the usual closure
    void (*change)(closure_setup_fixture::run&);
    const char* message;
  } const rows[] = {
      {"caller", {}, [](closure_setup_fixture::run& r) { r.caller = "zz"; }, "E-Unexpected CALLER: zz"},
      {"condensed count", {}, [](closure_setup_fixture::run&) { fvinc1::numcvc = 1; }, "E - NUMCVC incorrect"},
      {"backsolved count", {}, [](closure_setup_fixture::run&) { fvinc1::numbvc = 2; }, "E - NUMBVC incorrect"},
      {"argument room", {}, [](closure_setup_fixture::run&) { fvinc1::dcvcsn = 1; }, "E-DCVCSN error"},
      {"LU file without a simulation",
       {"save lu file new ;"},
       [](closure_setup_fixture::run&) { fvinc1::pgdsim = false; },
       "E-Cannot save LU file when no sim"},
      {"LU file of the transpose",
       {"save lu file new ;"},
       [](closure_setup_fixture::run& r) { r.ludecomposetranspose = true; },
       "E-Cannot save LU file when LU decompose transpose"},
      {"complementarities", {}, [](closure_setup_fixture::run&) { fvcomp::numcp = 1; }, "E-NGCPBC not built yet"},
  };
  for (const auto& c : rows) {
    closure_setup_fixture::run r;
    std::vector<std::string> lines = kClosure;
    lines.insert(lines.end(), c.extra.begin(), c.extra.end());
    ASSERT_TRUE(r.command_file(lines));
    c.change(r);
    EXPECT_NE(r.choose(), -1) << c.name;
    EXPECT_THAT(r.all(), HasSubstr(c.message)) << c.name;
    fvcomp::numcp = 0;
  }
}

// A closure modified from an Environment file may not be saved over it.
TEST(EnvironmentChoice, ModifiedEnvironmentIsNotSavedUnderItsOwnName) {
  closure_setup_fixture::run r;
  std::vector<std::string> lines = kClosure;
  lines.push_back("save environment file old ;");
  ASSERT_TRUE(r.command_file(lines));
  ASSERT_EQ(r.choose(), -1) << r.all();
  r.install();
  ASSERT_TRUE(r.command_file({"modify closure from environment file old ;", "swap p_x 1 = p_x 3 ;",
                              "save environment file old ;", "threshold parameter = 0.2 ;"}));
  EXPECT_NE(r.choose(), -1);
  EXPECT_THAT(r.all(), HasSubstr("E-Modify/Save Environment file must not have same name"));
}

}  // namespace

namespace {

// Without a Command file: the closure dialogue, the question about saving
// and the threshold are answered from a Stored-input file.
TEST(EnvironmentChoice, AtTheTerminal) {
  struct row {
    const char* name;
    std::string answers;
    bool abtsim;
    float uma28;
  } const rows[] = {
      {"closure from the old file, nothing saved", "e\ne\nold\n\nn\n0.3\n", false, 0.3F},
      {"giving up", "g\n", true, 0.0F},
  };
  for (const auto& c : rows) {
    closure_setup_fixture::run r;
    std::vector<std::string> lines = kClosure;
    lines.push_back("save environment file old ;");
    ASSERT_TRUE(r.command_file(lines));
    ASSERT_EQ(r.choose(), -1) << r.all();

    r.install();
    rt::errmes_t e;
    ASSERT_TRUE(r.command_file({}));
    kxscmf(false, e);
    kxsfpr(true, e);
    ASSERT_TRUE(closure_testing::stored_input(r, c.answers, false));
    ASSERT_EQ(r.choose(), -1) << c.name << r.all();
    EXPECT_EQ(ngpf1.abtsim, c.abtsim) << c.name;
    EXPECT_FLOAT_EQ(ngpf1.uma28, c.uma28) << c.name;
    if (c.abtsim) {
      EXPECT_THAT(r.out(), Not(HasSubstr("Save E(nvironment file)"))) << c.name;
      continue;
    }
    expect_usual_closure();
    EXPECT_THAT(r.out_lines(),
                testing::Contains(" Save E(nvironment file) L(U file) B(oth) N(one:default) ?"));
  }
}

}  // namespace
