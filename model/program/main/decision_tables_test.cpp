/*
 * Checks the decision functions against small hand-worked tables with no files or fixtures. Two
 * helpers, passes and calls_of, flatten structured results into strings so that a whole attempt or
 * call sequence is compared in one line. Doubles are compared exactly on purpose, because the
 * end-of-simulation rules depend on exact values. Most cases change one argument from a
 * neighbouring case, so a failure points at the condition that argument feeds.
 */
#include "model/program/main/decision_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace model_program {
namespace {

TEST(RequiredFiguresTest, ClampedIntoTheMachineFigures) {
  // Covers below the range, above it and inside it, in that order.
  EXPECT_EQ(clamp_required_figures(-3, 6), 0);
  EXPECT_EQ(clamp_required_figures(9, 6), 6);
  EXPECT_EQ(clamp_required_figures(4, 6), 4);
}

TEST(UpdateStatusTest, TrailingEntryMovesPastTheAddedFiles) {
  std::string s = "yyyyyX";  // 5 files and the trailing entry
  move_update_status(s, 5, 7);
  EXPECT_EQ(s, "yyyyynnX");
  // With numfl equal to numflo the function returns early, so the string must stay untouched.
  std::string same = "yyyyyX";
  move_update_status(same, 5, 5);
  EXPECT_EQ(same, "yyyyyX");
}

TEST(FractionsTest, ThreeSubintervals) {
  // The same division as in the function, so exact equality holds without a tolerance.
  const double third = 1.0 / 3.0;
  auto f1 = subinterval_fractions(1, 3, 0.0);
  auto f2 = subinterval_fractions(2, 3, f1.sitot);
  auto f3 = subinterval_fractions(3, 3, f2.sitot);
  EXPECT_EQ(f1.sidone, 0.0);
  EXPECT_EQ(f2.sidone, third);
  EXPECT_EQ(f3.sidone, 2.0 / 3.0);
  EXPECT_EQ(f1.silen, third);
  EXPECT_EQ(f2.sitot, 2.0 / 3.0);
  EXPECT_EQ(f3.sitot, 1.0);  // exactly, not 3 x 1/3
  // Subinterval 4 of 3 is past the end, so the 0.25 passed in comes straight back.
  EXPECT_EQ(subinterval_fractions(4, 3, 0.25).sitot, 0.25);
  EXPECT_EQ(subinterval_fractions(1, 1, 0.0).sitot, 1.0);
}

TEST(FractionsTest, EndOfTheSimulationUnderAutomaticAccuracy) {
  EXPECT_TRUE(ends_simulation(0.9999996));
  // The nearest 4-byte real to 0.9999995 is about 0.99999952, slightly above the 8-byte value, so
  // this share falls just short while 0.9999996 passes. Comparing with an 8-byte constant instead
  // would flip this result.
  EXPECT_FALSE(ends_simulation(0.9999995));  // below the 4-byte threshold
  EXPECT_TRUE(ends_simulation(static_cast<double>(0.9999995F)));
  EXPECT_TRUE(ends_simulation(1.0));
  EXPECT_FALSE(ends_simulation(0.5));
}

// Passes of every multi-step solution of an attempt, as "npass" or "x" for
// the extrapolation pass.
std::vector<std::string> passes(std::int32_t nmstsl, std::array<std::int32_t, 3> mstsl, std::string_view method,
                                bool extrap, bool pgdoeq = true, bool pgdsim = true) {
  std::vector<std::string> v;
  // The count comes from the code under test, so a wrong number of solutions shows up as a vector
  // of the wrong length.
  const std::int32_t nmstps = solutions_of_attempt(nmstsl, pgdoeq, pgdsim);
  for (std::int32_t k = 1; k <= nmstps; ++k) {
    const auto p = plan_passes(k, nmstps, nmstsl, extrap, mstsl, method, pgdoeq, pgdsim, false);
    // An extrapolation pass also has npass 1, so it needs its own mark to be told apart from an
    // ordinary final pass.
    v.push_back(p.isextp ? "x" : std::to_string(p.npass));
  }
  return v;
}

TEST(PassPlanTest, MethodsAndSolutions) {
  // Here gragg takes one pass more than its steps, so 2, 4, 6 become 3, 5, 7, while midpt and
  // euler below take as many passes as steps. Method names are padded to six characters in these
  // cases.
  EXPECT_EQ(passes(3, {2, 4, 6}, "gragg ", true), (std::vector<std::string>{"3", "5", "7", "x"}));
  // One solution without extrapolation: solution 2 is the final pass, and gets 1 from the
  // single-solution case, not from mstsl's second entry of 0.
  EXPECT_EQ(passes(1, {4, 0, 0}, "euler ", false), (std::vector<std::string>{"4", "1"}));
  EXPECT_EQ(passes(3, {2, 4, 6}, "midpt ", true), (std::vector<std::string>{"2", "4", "6", "x"}));
  // Johansen: one 1-step solution and the final pass.
  EXPECT_EQ(passes(1, {1, 0, 0}, "johans", false), (std::vector<std::string>{"1", "1"}));
  // Without equations or without a simulation: one solution of one pass.
  EXPECT_EQ(passes(3, {2, 4, 6}, "gragg ", true, false, true), (std::vector<std::string>{"1"}));
  EXPECT_EQ(passes(3, {2, 4, 6}, "gragg ", true, true, false), (std::vector<std::string>{"1"}));
  // The post-simulation job never extrapolates.
  EXPECT_FALSE(plan_passes(4, 4, 3, true, {2, 4, 6}, "gragg", true, true, true).isextp);
}

TEST(PassPlanTest, PreliminaryPassOnlyOnTheFirstSolutionOfTheRun) {
  // The only combination giving -1; each line below breaks one of its four conditions.
  EXPECT_EQ(first_pass_counter(1, 1, true, false), -1);
  EXPECT_EQ(first_pass_counter(2, 1, true, false), 0);
  EXPECT_EQ(first_pass_counter(1, 2, true, false), 0);
  EXPECT_EQ(first_pass_counter(1, 1, false, false), 0);
  EXPECT_EQ(first_pass_counter(1, 1, true, true), 0);  // accurate complementarity run
}

TEST(AnnouncementTest, Subinterval) {
  EXPECT_FALSE(announce_subinterval(1, false, false, false, false, 1, 0));
  EXPECT_TRUE(announce_subinterval(2, false, false, false, false, 1, 0));
  // A single subinterval is still announced under automatic accuracy.
  EXPECT_TRUE(announce_subinterval(1, true, false, false, false, 1, 0));
  EXPECT_FALSE(announce_subinterval(2, false, true, false, false, 1, 0));
  EXPECT_FALSE(announce_subinterval(2, false, false, true, false, 1, 0));
  // The last two arguments are the subinterval and the one the servant works on; 1 against 2 stays
  // silent, 2 against 2 speaks.
  EXPECT_FALSE(announce_subinterval(2, false, false, false, true, 1, 2));
  EXPECT_TRUE(announce_subinterval(2, false, false, false, true, 2, 2));
}

TEST(BacksolveColumnsTest, SubtotalsFirstThenTheCumulativeColumn) {
  using cols = std::vector<std::int32_t>;
  EXPECT_EQ(backsolve_columns(0), (cols{1}));
  EXPECT_EQ(backsolve_columns(2), (cols{2, 3, 1}));
  EXPECT_EQ(backsolve_columns(-1), (cols{}));
}

TEST(DataVersionsTest, UpdatedFilesOfAnUpdate) {
  EXPECT_EQ(updated_files_version(1, 4, false, 1), 3);
  EXPECT_EQ(updated_files_version(2, 4, false, 1), 4);
  // Pass 4 of 4 is even, yet gives 2 and not 4, because the last-pass rule comes before the
  // alternation.
  EXPECT_EQ(updated_files_version(4, 4, false, 1), 2);
  // Last pass with extrapolation: solution 2 gives 2 + 4 = 6.
  EXPECT_EQ(updated_files_version(5, 5, true, 2), 6);
  EXPECT_EQ(updated_files_version(7, 7, true, 3), 7);
}

TEST(DataVersionsTest, ReadAndWriteVersionsOfAPass) {
  // Rows are filled by position, so the field order must match the table below; the last three
  // fields are the expected results.
  struct row {
    std::int32_t kstepa, kmstsl, ksint;
    bool prelim;
    bool usoebc;
    std::int32_t postsim;
    bool calc1;
    std::int32_t rd, wr;
  };
  // In the first post-simulation row, calc1 stays true because only the versions are overridden:
  // without the job the same pass would read 8 and write 1, here it reads 3 and writes 0.
  const std::vector<row> rows = {
      {0, 1, 1, true, false, 0, false, 1, 0},   // preliminary pass
      {1, 1, 1, false, false, 0, true, 1, 1},   // pass 1 of solution 1 in subinterval 1
      {1, 1, 1, false, true, 0, true, 1, 0},    // from an existing Equations file
      {3, 1, 1, false, false, 0, false, 4, 0},  // pass 3 (odd)
      {2, 1, 1, false, false, 0, false, 3, 0},
      {1, 2, 1, false, false, 0, false, 1, 0},  // first pass of solution 2
      {1, 1, 2, false, false, 0, true, 8, 1},   // subinterval 2 reads version 8
      {1, 1, 3, false, false, 0, true, 9, 1},   // subinterval 3 reads version 9
      {1, 1, 2, false, false, 1, true, 3, 0},   // post-simulation passes
      {2, 1, 2, false, false, 2, false, 1, 1},
      {3, 1, 2, false, false, 3, false, 1, 1},
  };
  for (const auto& r : rows) {
    // Names the row by pass, solution, subinterval and post-simulation pass, since a failure
    // inside the loop would otherwise not tell which row it came from.
    SCOPED_TRACE(std::to_string(r.kstepa) + "/" + std::to_string(r.kmstsl) + "/" + std::to_string(r.ksint) + " ps" +
                 std::to_string(r.postsim));
    const auto v = pass_data_versions(r.kstepa, r.kmstsl, r.ksint, r.prelim, r.usoebc, r.postsim);
    EXPECT_EQ(v.calc1, r.calc1);
    EXPECT_EQ(v.rdfsno, r.rd);
    EXPECT_EQ(v.wrfsno, r.wr);
  }
}

TEST(ServantShareTest, Table) {
  using a = std::array<bool, 3>;
  // A single servant takes the last solution, two take solutions 2 and 3.
  EXPECT_EQ(servant_solutions(3, 1, false), (a{false, false, true}));
  EXPECT_EQ(servant_solutions(2, 1, false), (a{false, true, false}));
  EXPECT_EQ(servant_solutions(3, 2, false), (a{false, true, true}));
  // With deb145 set each share moves down by one, so solution 2 becomes solution 1.
  EXPECT_EQ(servant_solutions(2, 1, true), (a{true, false, false}));
  EXPECT_EQ(servant_solutions(3, 1, true), (a{false, true, false}));
  EXPECT_EQ(servant_solutions(3, 2, true), (a{true, true, false}));
  EXPECT_EQ(servant_solutions(3, 0, false), (a{false, false, false}));
}

TEST(PassEchoTest, Table) {
  EXPECT_TRUE(pass_echo(false, true, false, 1, 1, 1));
  EXPECT_FALSE(pass_echo(false, true, false, 1, 1, 2));
  EXPECT_TRUE(pass_echo(false, true, true, 1, 1, 2));  // a servant echoes its own first pass
  EXPECT_FALSE(pass_echo(false, true, false, 2, 1, 1));
  // Echo-all wins over pass, solution and subinterval, none of which is a first one here.
  EXPECT_TRUE(pass_echo(true, true, false, 2, 3, 2));
  EXPECT_FALSE(pass_echo(false, false, false, 1, 1, 1));  // without a simulation: echo-all only
}

TEST(ShockSideTest, Table) {
  EXPECT_TRUE(exogenous_to_shock_side(false, false, false, 1, 1, 1, false, true));
  // With usoebc the whole first subinterval is excluded, so pass 2 is refused as well; svef, two
  // lines on, blocks only pass 1 of solution 1.
  EXPECT_FALSE(exogenous_to_shock_side(true, false, false, 1, 1, 2, false, true));
  EXPECT_TRUE(exogenous_to_shock_side(true, false, false, 2, 1, 1, false, true));
  EXPECT_FALSE(exogenous_to_shock_side(false, true, false, 1, 1, 1, false, true));
  EXPECT_TRUE(exogenous_to_shock_side(false, true, false, 1, 1, 2, false, true));
  EXPECT_FALSE(exogenous_to_shock_side(false, false, true, 1, 1, 1, false, true));
  // Subinterval 2 gets past the first-subinterval rules, so the refusal can come only from deb12,
  // and in the next line from pgdsim.
  EXPECT_FALSE(exogenous_to_shock_side(false, false, false, 2, 1, 1, true, true));
  EXPECT_FALSE(exogenous_to_shock_side(false, false, false, 2, 1, 1, false, false));
}

std::string calls_of(const value_file_plan& p) {
  std::string s;
  for (const auto& c : p.calls) s += c.type + ":" + c.sets + " ";
  // The file flag is added last and in capitals, which keeps it apart from an "avc" call.
  if (p.avc_file) s += "AVC";
  return s;
}

TEST(ValueFilesTest, Dispatch) {
  // No post-simulation passes: SLC once, in the first pass, with "all".
  EXPECT_EQ(calls_of(coefficient_file_calls(true, 1, 0, true, true, true, false, false, false, false)), "slc:all ");
  // Not the first pass, so nothing is written even though the switches are on; the next line fails
  // on ksinta 2 instead.
  EXPECT_EQ(calls_of(coefficient_file_calls(false, 1, 0, true, true, true, false, false, false, false)), "");
  EXPECT_EQ(calls_of(coefficient_file_calls(true, 2, 0, true, false, false, false, false, false, false)), "");
  EXPECT_EQ(calls_of(coefficient_file_calls(true, 1, 0, true, false, false, false, true, false, false)),
            "slc:notstss ");
  // Post-simulation pass 1 with all three switches and passes 1 to 3.
  EXPECT_EQ(calls_of(coefficient_file_calls(false, 1, 1, true, true, true, false, true, true, true)),
            "slc:none udc:notstss avc:notstss ");
  // Pass 3 makes the calls that pass 1 held back: "slc" changes from "none" to "juststss", and the
  // AVC file follows here.
  EXPECT_EQ(calls_of(coefficient_file_calls(false, 1, 3, true, true, true, false, true, true, true)),
            "slc:juststss udc:juststss avc:juststss AVC");
  // Pass 1 without pass 3: the AVC file is written there.
  EXPECT_EQ(calls_of(coefficient_file_calls(false, 1, 1, true, true, true, false, true, false, false)),
            "slc:juststss udc:all avc:all AVC");
  // Post-simulation pass 2 writes nothing.
  EXPECT_EQ(calls_of(coefficient_file_calls(false, 1, 2, true, true, true, false, true, true, true)), "");
  // Nothing asked for: no call.
  EXPECT_EQ(calls_of(coefficient_file_calls(true, 1, 0, false, false, true, false, false, false, false)), "");
}

}  // namespace
}  // namespace model_program
