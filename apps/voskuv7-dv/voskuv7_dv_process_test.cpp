// Runs the model solver as the orchestrator runs it, in a folder of its own
// with "-sti run.sti -los run.log": its identity, its options, and the end of
// the run in the log and the report file. The model's auxiliary files are made
// by the model's translator and are not part of this tree, so the program is
// seen up to the point where it looks for them beside itself.
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "solver/runctl/file_test_support.h"
#include "solver/runctl/process_test_support.h"

namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::HasSubstr;

using kx_testing::lines_of;

std::string slurp(const fs::path& p) { return kx_testing::file_run::file_text(p.string()); }

struct RunResult {
  int exit_code = -1;
  std::string log, report;
};

class Voskuv7DvProcess : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("voskuv7-dv-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  RunResult run(const std::string& sti) {
    { std::ofstream(dir_ / "run.sti") << sti; }
    RunResult r;
    r.exit_code = kx_testing::run_program(KX_VOSKUV7_DV, {"-sti", "run.sti", "-los", "run.log"}, dir_);
    r.log = slurp(dir_ / "run.log");
    r.report = slurp(dir_ / "run.rpt");
    return r;
  }
  fs::path dir_;
};

const char* kOptions =
    "rpt            ! write a report file\n"
    "run.rpt\n"
    "               ! end of option selection\n";

// Without the model's auxiliary files beside it the program says which file it
// looked for and ends with an error the orchestrator can read from the report.
TEST_F(Voskuv7DvProcess, WithoutItsAuxiliaryFilesTheRunEndsNamingTheFile) {
  RunResult r = run(kOptions);
  EXPECT_EQ(r.exit_code, 1) << r.log;
  const auto log = lines_of(r.log);
  EXPECT_THAT(log, Contains(HasSubstr("<voskuv7-dv "))) << r.log;
  EXPECT_THAT(log, Contains(HasSubstr("(a Nimro-generated program)>")));
  const std::string axs = fs::path(KX_VOSKUV7_DV).string() + ".axs";
  EXPECT_THAT(log, Contains("  %% Unable to open Auxiliary Statement file: " + axs)) << r.log;
  EXPECT_THAT(log, Contains("  (The program terminated with an error.)"));
  const auto rpt = lines_of(r.report);
  ASSERT_FALSE(rpt.empty()) << r.log;
  EXPECT_EQ(rpt.front(), "[Result]");
  EXPECT_THAT(rpt, Contains("KXVer Large = 121003"));
  EXPECT_THAT(rpt, Contains("Compiler = GF64"));
  EXPECT_THAT(rpt, Contains("Status = error"));
  EXPECT_EQ(rpt.back(), "Error = E-Unable to open Auxiliary Statement file");
}

}  // namespace
