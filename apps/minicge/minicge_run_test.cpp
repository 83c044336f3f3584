// The example model program run as the orchestrator runs a solver: in a
// fresh folder, "-sti minicge.sti -los %sti" (the log named after the
// stored-input file), its outcome in the report file. Bad input ends in the
// error of the routine that finds it, exit code 1 and report Status "error".
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "model/minicge/minicge_tables.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/process_test_support.h"
#include "solver/runctl/run_control.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

const fs::path kProgram = KX_MINICGE;
const fs::path kProgramDir = kProgram.parent_path();

std::string slurp(const fs::path& p) { return kx_testing::file_run::file_text(p.string()); }

struct RunResult {
  int exit_code = -1;
  std::string log, report;
  std::string status() const {
    std::smatch m;
    return std::regex_search(report, m, std::regex("Status = (\\w+)")) ? m[1].str() : std::string();
  }
};

class MinicgeRun : public ::testing::Test {
 protected:
  void SetUp() override {
    top_ = fs::temp_directory_path() / ("minicge-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(top_);
    kxrun_defaults("minicge_run_test");
    fresh_folder("run");
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(top_);
  }
  // A fresh folder for the next run, with the base data.
  void fresh_folder(const std::string& name) {
    dir_ = top_ / name;
    fs::create_directories(dir_);
    fs::copy_file(kProgramDir / "basedata.har", dir_ / "basedata.har");
  }

  // The example's Command file with `edit` applied to its text.
  void command_file(const std::function<std::string(std::string)>& edit = {}) {
    std::string cmf = slurp(kProgramDir / "minicge.cmf");
    if (edit) cmf = edit(cmf);
    std::ofstream(dir_ / "minicge.cmf") << cmf;
  }

  RunResult run(const fs::path& program = kProgram) {
    std::ofstream(dir_ / "minicge.sti") << "bat\nrpt\nminicge.rpt\ncmf\nminicge.cmf\n";
    RunResult r;
    r.exit_code = kx_testing::run_program(program.string(), {"-sti", "minicge.sti", "-los", "%sti"}, dir_);
    r.log = slurp(dir_ / "minicge.log");
    r.report = slurp(dir_ / "minicge.rpt");
    return r;
  }

  fs::path top_, dir_;
};

// Data that the model refuses, each with the message of the routine that
// finds it.
TEST_F(MinicgeRun, BadDataEndInTheirErrors) {
  struct bad_case {
    const char* what;
    std::function<void(minicge::base_data&)> spoil;
    std::vector<std::string> messages;
  };
  const bad_case cases[] = {
      {"a sector with no factor payments",
       [](minicge::base_data& d) { d.at(0, 1) = d.at(1, 1) = 0.0f; },
       {"Every sector has output", "man"}},
      {"a factor with no payments",
       [](minicge::base_data& d) {
         for (std::size_t j = 0; j < 3; ++j) d.at(1, j) = 0.0f;
       },
       {"formula for coefficient \"SF\"", "cap"}},
      {"a third factor",
       [](minicge::base_data& d) {
         d.factors.push_back("land");
         d.vfac = {48, 16, 1, 64, 64, 1, 40, 24, 1};
       },
       {"Set FAC has 3 elements but this program was built for 2."}},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fresh_folder("case" + std::to_string(++k));
    minicge::base_data d;
    c.spoil(d);
    minicge::write_base_data((dir_ / "basedata.har").string(), d);
    command_file();
    const RunResult r = run();
    EXPECT_EQ(r.exit_code, 1) << r.log;
    EXPECT_EQ(r.status(), "error") << r.report;
    for (const auto& m : c.messages) EXPECT_THAT(r.log, HasSubstr(m));
  }
}

// Auxiliary files of another time stamp beside the program: refused at
// start-up.
TEST_F(MinicgeRun, AuxiliaryFilesOfAnotherTimeAreRefused) {
  const fs::path program = dir_ / "minicge";
  fs::copy_file(kProgram, program);
  kx_testing::aux_fixture fx = minicge::aux_files();
  fx.datepg = "at 09:50:17 on 19-FEB-2025";
  fx.write((dir_ / "minicge").string());
  command_file();
  const RunResult r = run(program);
  EXPECT_EQ(r.exit_code, 1) << r.log;
  EXPECT_EQ(r.status(), "error") << r.report;
  EXPECT_THAT(r.log, HasSubstr("Program and Auxiliary files were created at different times."));
}

}  // namespace
