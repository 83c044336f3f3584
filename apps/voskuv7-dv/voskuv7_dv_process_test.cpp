// Runs the solver program as the orchestrator runs it, in a folder of its
// own with "-sti run.sti -los run.log": its real start-up, a Header Array
// file opened by kind and read, and the end of the run in the log and the
// report file.
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "solver/har/har_test_bytes.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/process_test_support.h"

namespace {

namespace fs = std::filesystem;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

using kx_testing::lines_of;

std::string slurp(const fs::path& p) { return kx_testing::file_run::file_text(p.string()); }

// A Header Array file with the write-type header and one header of strings.
std::string model_har() {
  using namespace har_test_bytes;
  return rec("XXWT") + description("1C", "FULL", "How this file is written - ha or 4b", {1, 2}) + block_1c({"ha"}, 2) +
         rec("MODL") + description("1C", "FULL", "Model name and version", {2, 8}) + block_1c({"TARIFF", "V3"}, 8);
}

struct RunResult {
  int exit_code = -1;
  std::string log, report;
  bool within_one_second = false;  // started and ended in the same second of the clock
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
    // Started early in a second of the clock, a short run ends within it.
    const auto now = std::chrono::system_clock::now();
    std::this_thread::sleep_until(std::chrono::ceil<std::chrono::seconds>(now) + std::chrono::milliseconds(10));
    const auto started = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const int code = kx_testing::run_program(KX_VOSKUV7_DV, {"-sti", "run.sti", "-los", "run.log"}, dir_);
    RunResult r;
    r.within_one_second = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()) == started;
    r.exit_code = code;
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

TEST_F(Voskuv7DvProcess, StartsReadsAHeaderArrayFileAndEndsInOrder) {
  { std::ofstream(dir_ / "model.har", std::ios::binary) << model_har(); }
  RunResult r = run(std::string(kOptions) + "model.har\nMODL\n");
  EXPECT_EQ(r.exit_code, 0) << r.log;
  const auto log = lines_of(r.log);
  // Opened by kind: the file is indexed, so the header is found and read.
  EXPECT_THAT(log, Contains("  Header MODL: Model name and version")) << r.log;
  EXPECT_THAT(log, Contains("    TARIFF"));
  EXPECT_THAT(log, Contains("    V3"));
  EXPECT_THAT(r.log, Not(HasSubstr("not in index")));
  // The start was recorded by start-up: a short run took less than a second.
  EXPECT_THAT(r.log, Not(HasSubstr("days")));
  const auto rpt = lines_of(r.report);
  ASSERT_FALSE(rpt.empty()) << r.log;
  if (r.within_one_second) {
    EXPECT_THAT(log, Contains("  Total elapsed time is: less than one second.")) << r.log;
    EXPECT_THAT(rpt, Contains("TotalElapsedSeconds = 0"));
  } else {
    // A loaded machine made the run cross into the next second.
    EXPECT_THAT(log, Contains(HasSubstr("  Total elapsed time is: "))) << r.log;
    EXPECT_THAT(rpt, Contains(HasSubstr("TotalElapsedSeconds = ")));
  }
  EXPECT_THAT(log, Contains("  (The program has completed without error.)"));
  EXPECT_EQ(rpt.front(), "[Result]");
  EXPECT_EQ(rpt.back(), "Status = ok");
}

TEST_F(Voskuv7DvProcess, AMissingHeaderStopsWithAnError) {
  { std::ofstream(dir_ / "model.har", std::ios::binary) << model_har(); }
  RunResult r = run(std::string(kOptions) + "model.har\nNONE\n");
  EXPECT_EQ(r.exit_code, 1) << r.log;
  const auto rpt = lines_of(r.report);
  ASSERT_FALSE(rpt.empty()) << r.log;
  EXPECT_EQ(rpt[rpt.size() - 2].rfind("Status = error", 0), 0u) << r.report;
}

}  // namespace
