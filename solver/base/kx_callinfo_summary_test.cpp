/*
 * Checks the end-of-run report by running small call sequences against a hand-set CPU clock and
 * reading back both the printed table and the call-graph file. Each test calls init_callinfo
 * first, moves the clock with at() between pushes and pops, and then calls print_time_summary. The
 * fixture supplies the clock, the captured output and a working folder, and puts clock and folder
 * back afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "solver/base/clock.h"
#include "solver/base/kx_callinfo.h"
#include "solver/base/test_support.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;

constexpr char kMain[] = "MAIN";
constexpr char kReader[] = "READER";
constexpr char kParser[] = "PARSER";

// Runs each test in a folder of its own: the call-graph file goes to the
// current folder.
class SummaryTest : public testing::Test {
 protected:
  SummaryTest() : old_(fs::current_path()) {
    // The process id keeps test processes that run side by side out of each other's folder.
    dir_ = fs::path(testing::TempDir()) / ("kx_callinfo_summary_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    fs::current_path(dir_);
    // The clock function holds a pointer to this fixture, so the destructor has to reset the
    // clocks before now_ goes away.
    rt::clocks().cpu_seconds = [this] { return now_; };
  }
  ~SummaryTest() override {
    rt::reset_clocks();
    // The process has to leave the folder before it is removed.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  void at(double seconds) { now_ = seconds; }
  std::string callgraph() const {
    std::ifstream in(dir_ / "test.callgraph");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  kx_testing::fresh_run run_;
  fs::path old_, dir_;
  double now_ = 0.0;
};

// Without "--trace" the limit is 0, so the push at the default level 1 makes no pair and the
// report returns early.
TEST_F(SummaryTest, NothingTimedWritesNothing) {
  kx_callinfo::init_callinfo(0.05f, 55, {});
  kx_callinfo::callinfo_push(kMain);
  kx_callinfo::print_time_summary();
  EXPECT_EQ(run_.out(), "");
  EXPECT_FALSE(fs::exists(dir_ / "test.callgraph"));
}

TEST_F(SummaryTest, TableAndCallGraph) {
  // A depth of 0 suppresses the entry and exit lines, as the outermost routine is already at level
  // 1.
  kx_callinfo::init_callinfo(0.0f, 0, std::vector<std::string>{"--trace=1"});
  at(0.0);
  kx_callinfo::callinfo_push(kMain);
  at(1.0);
  kx_callinfo::callinfo_push(kReader);  // MAIN -> READER: 3 s, of which PARSER 2 s
  at(1.5);
  kx_callinfo::callinfo_push(kParser);
  at(3.5);
  kx_callinfo::callinfo_pop(kParser);
  at(4.0);
  kx_callinfo::callinfo_pop(kReader);
  kx_callinfo::callinfo_push(kParser);  // MAIN -> PARSER: 1.5 s
  at(5.5);
  kx_callinfo::callinfo_pop(kParser);
  at(6.0);
  run_.clear();
  kx_callinfo::print_time_summary();  // MAIN is still running

  auto lines = run_.out_lines();
  auto table = std::find(lines.begin(), lines.end(), " " + std::string(30, '=') + "         TIMING INFORMATION         " +
                                                         std::string(30, '='));
  ASSERT_NE(table, lines.end());
  ASSERT_GE(lines.end() - table, 10);
  // Title, double rule, blank line, column heads and single rule fill the places 0 to 4, so the
  // rows start at 5. The third entry is the blank line after the table.
  std::vector<std::string> rows(table + 5, table + 8);
  // By total time: PARSER 3.5 s, READER 3 s; MAIN, still running, has no time
  // yet and a time limit of 0 ends the table there.
  EXPECT_THAT(rows, ElementsAre(" PARSER                         |           2|       3.500|       3.500|       1.750|       2.000",
                                " READER                         |           1|       3.000|       1.000|       1.000|       1.000",
                                " "));
  EXPECT_EQ(*(table + 3), "         SUBROUTINE NAME        | # of calls | Total Time | Self Time  |  Average   |   Max");
  const std::string cg = callgraph();
  // Numbers follow the order of first timed entry. The summary is 0 + 1000 + 3500 = 4500 ms, where
  // READER's 1000 is its total of 3000 less the 2000 spent in PARSER.
  EXPECT_THAT(cg, testing::StartsWith("events:Walltime\nsummary:4500\nfn=(1) MAIN\n1 0\nfn=(2) READER\n1 1000\n"
                                      "fn=(3) PARSER\n1 3500\n"));
  EXPECT_THAT(cg, testing::HasSubstr("fn=(1)\ncfn=(2)\ncalls=1 1\n1 3000\n"));
  EXPECT_THAT(cg, testing::HasSubstr("fn=(1)\ncfn=(3)\ncalls=1 1\n1 1500\n"));
  EXPECT_THAT(cg, testing::HasSubstr("fn=(2)\ncfn=(3)\ncalls=1 1\n1 2000\n"));
  EXPECT_THAT(cg, testing::Not(testing::HasSubstr("cfn=(1)")));  // the outermost pair is left out
}

TEST_F(SummaryTest, TimeLimitCutsTheTable) {
  // A routine now needs more than half of the summed self time to be listed: MAIN has 10/10,
  // READER 1/10.
  kx_callinfo::init_callinfo(0.5f, 0, std::vector<std::string>{"--trace=1"});
  kx_callinfo::callinfo_push(kMain);
  at(1.0);
  kx_callinfo::callinfo_push(kReader);
  at(2.0);
  kx_callinfo::callinfo_pop(kReader);
  at(10.0);
  kx_callinfo::callinfo_pop(kMain);  // MAIN total 10 s, READER 1 s of S = 10 s
  run_.clear();
  kx_callinfo::print_time_summary();
  const std::string out = run_.out();
  EXPECT_THAT(out, testing::HasSubstr(" MAIN "));
  // The call-graph file does name READER, but it is not part of the captured output.
  EXPECT_THAT(out, testing::Not(testing::HasSubstr(" READER ")));
}

}  // namespace
