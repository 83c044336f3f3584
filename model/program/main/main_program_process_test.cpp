// The main program run as a process, as the orchestrator runs a solver: a
// model program without blocks (the probe) beside auxiliary files written by
// the fixture writer, in a folder of its own. The start-up's refusals end
// with their exact texts and exit codes.
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "solver/model/testsupport/aux_fixture.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/process_test_support.h"

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

struct run_result {
  int exit_code = -1;
  std::string out;  // terminal
  std::string log;
};

class MainProgramProcess : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::current_path();  // the run's own folder
    // A hard link (the program finds its auxiliary files beside the path it
    // was started from); a copy where links cannot be made.
    std::error_code ec;
    fs::create_hard_link(KX_MAIN_PROGRAM_PROBE, dir_ / "probe", ec);
    if (ec) fs::copy_file(KX_MAIN_PROGRAM_PROBE, dir_ / "probe");
  }

  // Writes the auxiliary files and the Command file, runs the probe with
  // "-cmf run.cmf -los run.log" and the extra words.
  run_result run(const std::vector<std::string>& cmf, const std::vector<std::string>& words = {}) {
    fx_.write((dir_ / "probe").string());
    {
      std::ofstream f(dir_ / "run.cmf");
      for (const auto& l : cmf) f << l << "\n";
    }
    std::vector<std::string> args{"-cmf", "run.cmf", "-los", "run.log"};
    args.insert(args.end(), words.begin(), words.end());
    run_result r;
    r.exit_code = kx_testing::run_program((dir_ / "probe").string(), args, dir_);
    r.out = slurp(dir_ / "terminal.out");
    r.log = slurp(dir_ / "run.log");
    return r;
  }

  // The run as the orchestrator starts a solver: "-sti run.sti -los %sti",
  // the stored input asking for the report file run.rpt.
  run_result run_stored(const std::vector<std::string>& cmf) {
    fx_.write((dir_ / "probe").string());
    {
      std::ofstream f(dir_ / "run.cmf");
      for (const auto& l : cmf) f << l << "\n";
    }
    std::ofstream(dir_ / "run.sti") << "bat\nrpt\nrun.rpt\ncmf\nrun.cmf\n";
    run_result r;
    r.exit_code = kx_testing::run_program((dir_ / "probe").string(), {"-sti", "run.sti", "-los", "%sti"}, dir_);
    r.out = slurp(dir_ / "terminal.out");
    r.log = slurp(dir_ / "run.log");
    return r;
  }

  kx_testing::file_run run_;  // the fixture writer's units, in a folder of the test's own
  kx_testing::aux_fixture fx_;
  fs::path dir_;
};

TEST_F(MainProgramProcess, WrongStatementFileVersionIsRefused) {
  fx_.version = 61;
  const run_result r = run({"simulation = no ;"});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_THAT(r.log, HasSubstr("E-Incompatible Auxiliary files"));
}

TEST_F(MainProgramProcess, OtherCreationTimeIsRefused) {
  fx_.datepg = "at 10:00:00 on 20-FEB-2025";
  const run_result r = run({"simulation = no ;"});
  EXPECT_EQ(r.exit_code, 1) << r.out;
}

TEST_F(MainProgramProcess, WithoutTheTimeCheckTheTablesMustStillFitTheLayout) {
  // The probe's storage was built for 7 coefficients; the tables hold none.
  fx_.datepg = "at 10:00:00 on 20-FEB-2025";
  const run_result r = run({"simulation = no ;"}, {"-deb=26"});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_THAT(r.log, HasSubstr("E-Incompatible Auxiliary files"));
}

TEST_F(MainProgramProcess, DoublePrecisionCoefficientsAreRefused) {
  fx_.model.copr = 8;
  const run_result r = run({"simulation = no ;"});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_THAT(r.log, HasSubstr("E-Double precision coefficients not supported"));
}

TEST_F(MainProgramProcess, ComplementaritiesAreRefused) {
  fx_.v.numcp = 1;
  const run_result r = run({"simulation = no ;"});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_THAT(r.log, HasSubstr(" %% This program cannot yet solve models with complementarities."));
  EXPECT_THAT(r.log, HasSubstr("E-Complementarities not supported"));
}

TEST_F(MainProgramProcess, TransposeWithMa28IsRefusedAfterTheCommandFile) {
  const run_result r = run({"simulation = no ;"}, {"-tr", "-m28"});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_THAT(r.log, HasSubstr("[Will LU decompose transpose (command line)]"));
  EXPECT_THAT(r.log, HasSubstr("[Will use MA28 (command line)]"));
  EXPECT_THAT(r.log, HasSubstr("E-Cannot LU decomp tranpose if using MA28"));
}

TEST_F(MainProgramProcess, BadOptionWordStops) {
  const run_result r = run({"simulation = no ;"}, {"-si=x"});
  EXPECT_EQ(r.exit_code, 1) << r.out;
  EXPECT_THAT(r.out + r.log, HasSubstr("E-si string not a positive integer"));
}

// A data job over the fixture writer's realistic model (without its
// complementarity): the start-up, the extra-statement check, the banner and
// start-up report, the post-simulation warning, then the binding of the data
// files, which stops on the file the Command file does not name.
TEST_F(MainProgramProcess, RunSetUpInItsOrder) {
  kx_testing::aux_model m = kx_testing::realistic_model();
  m.complementarities.clear();
  fx_.use_model(m);
  const run_result r = run({"simulation = no ;"});
  EXPECT_EQ(r.exit_code, 1) << r.log;
  const std::vector<std::string> in_order = {
      "When Nimro was run, KXDIR=\"/kx5/\"",
      "[Finished checking \"extra\" statements on the Command file.]",
      "This program was written by the Kestran program Nimro",
      "This run of the Nimro-generated program",
      "can check 1 ASSERTIONs",
      "Are not doing a simulation so the postsim",
      "No name has been given to data file with logical name 'RESULTS'.",
      "E-One data file not named",
  };
  std::size_t at = 0;
  for (const auto& t : in_order) {
    const auto found = r.log.find(t, at);
    ASSERT_NE(found, std::string::npos) << t << "\n" << r.log;
    at = found + t.size();
  }
}

// Each refusal of the start-up, run as the orchestrator runs a solver,
// leaves Status "error" and its message in the report file.
TEST_F(MainProgramProcess, RefusalsEndInTheReportFile) {
  struct refusal {
    const char* what;
    std::function<void(kx_testing::aux_fixture&)> change;
    const char* error;
  };
  const refusal cases[] = {
      {"statement file version", [](kx_testing::aux_fixture& f) { f.version = 61; },
       "E-Incompatible Auxiliary files"},
      {"creation time", [](kx_testing::aux_fixture& f) { f.datepg = "at 10:00:00 on 20-FEB-2025"; },
       "E-PG date problem"},
      {"double-precision coefficients", [](kx_testing::aux_fixture& f) { f.model.copr = 8; },
       "E-Double precision coefficients not supported"},
      {"complementarities", [](kx_testing::aux_fixture& f) { f.v.numcp = 1; }, "E-Complementarities not supported"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fx_ = kx_testing::aux_fixture{};
    c.change(fx_);
    std::filesystem::remove(dir_ / "run.rpt");
    const run_result r = run_stored({"simulation = no ;"});
    EXPECT_EQ(r.exit_code, 1) << r.log;
    const std::string report = slurp(dir_ / "run.rpt");
    EXPECT_THAT(report, HasSubstr("Status = error"));
    EXPECT_THAT(report, HasSubstr(std::string("Error = ") + c.error));
  }
}

}  // namespace
