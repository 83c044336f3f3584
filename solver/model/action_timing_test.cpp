/*
 * Runs the timing routines on a model of seven statements set up in the shared tables of nbngcom1,
 * with a CPU clock that the tests set by hand. Most checks compare the echoed lines word for word,
 * and some also look at the stored times. The clocks and thread counts are shared by the whole
 * process, so the fixture puts them back after each test.
 */
#include "solver/model/action_timing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/clock.h"
#include "solver/base/test_support.h"
#include "solver/model/nbngcom1.h"
#include "solver/runstate/ngrun1.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace t = nbngcom1;

// Statements: 1 formula 1 for X (line 12), 2 equation 1 "EQ_A", 3 formula 2
// introduced in condensation for Y, 4 update 1 of Y, 5 formula 3 with no
// coefficient (an assertion, line 40), 6 equation 2 "EQ_B", 7 formula 4 of
// an unknown type.
class ActionTiming : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  // The reading that the replaced CPU clock returns; a test moves time on by assigning to it.
  double cpu = 0.0;

  void SetUp() override {
    // The clock function holds a pointer to this fixture, so TearDown has to remove it before the
    // fixture is gone.
    rt::clocks().cpu_seconds = [this] { return cpu; };
    // One thread per kind selects the CPU clock; a count of 0 would be refused as an unknown kind.
    ngrun1::numthreadsforfm = ngrun1::numthreadsforsm = ngrun1::numthreadsforbs = ngrun1::numthreadsforud = 1;
    t::numig = t::mmnig = 7;
    t::igtp.allocate(7);
    t::igtbn.allocate(7);
    t::iglno.allocate(7);
    const char* kinds[] = {"fm", "eq", "fm", "ud", "fm", "eq", "fm"};
    // Each number counts within its own kind: statement 6 is the second "eq", so it is equation 2.
    const std::int32_t tbn[] = {1, 1, 2, 1, 3, 2, 4};
    for (std::int32_t ig = 1; ig <= 7; ++ig) {
      t::igtp(ig) = kinds[ig - 1];
      t::igtbn(ig) = tbn[ig - 1];
      t::iglno(ig) = ig == 5 ? 40 : 10 + ig + 1;
    }
    t::numfm = t::mmnfm = 4;
    t::fmlscn.allocate(4);
    t::fmtp.allocate(4);
    t::fmcputime.allocate(4);
    t::fmlscn(1) = 1, t::fmtp(1) = 'u';
    t::fmlscn(2) = 2, t::fmtp(2) = 'e';
    // Type 'u' without a coefficient shows that the coefficient is looked at before the type.
    t::fmlscn(3) = 0, t::fmtp(3) = 'u';
    t::fmlscn(4) = 1, t::fmtp(4) = 'x';
    t::numcs = t::mmncs = 2;
    t::csnam.allocate(2);
    t::csnam(1) = "X";
    t::csnam(2) = "Y";
    t::csudcputime.allocate(2);
    t::numeq = t::mmneq = 2;
    t::eqnam.allocate(2);
    t::eqnam(1) = "EQ_A";
    t::eqnam(2) = "EQ_B";
    t::numvc = t::mmnvc = 3;
    t::vcnam.allocate(3);
    t::vcnam(1) = "p";
    t::vcnam(2) = "q";
    t::vcnam(3) = "";
    t::vcbseq.allocate(3);
    t::vcbseq(1) = 1, t::vcbseq(2) = 2, t::vcbseq(3) = 1;
    t::vcbscputime.allocate(3);
    t::numud = 1;
    t::udlscn.allocate(1);
    t::udlscn(1) = 2;
  }
  void TearDown() override {
    rt::reset_clocks();
    ngrun1::numthreadsforfm = ngrun1::numthreadsforsm = ngrun1::numthreadsforbs = ngrun1::numthreadsforud = 1;
  }

  // One timed action of `seconds` CPU seconds.
  void timed(std::string_view kind, std::int32_t igno, std::int32_t vcno, double seconds) {
    // The clock stands at 0 for the start, so the measured difference is exactly `seconds`.
    double start = 0.0;
    cpu = 0.0;
    ngicpu1act(kind, start, errmes.ref());
    cpu = seconds;
    ngcpu1act(kind, start, igno, vcno, errmes.ref());
  }
  std::string text(std::string_view kind, std::int32_t igno, std::string_view name = " ") {
    // The text is new on each call, so an action that writes nothing comes back empty.
    rt::ftext<256> s;
    ngcpu1actstring(kind, igno, name, s.ref(), errmes.ref());
    return std::string(s.trimmed());
  }
};

TEST_F(ActionTiming, NumberTexts) {
  struct Case {
    float seconds;
    const char* text;
  };
  for (const Case& c : {Case{0.0f, "zero"}, Case{0.00004f, "less than 0.0001"}, Case{0.01234f, "0.0123"},
                        Case{12.5f, "12.5000"}, Case{0.00005f, "less than 0.0001"} /* 4.99999987e-5 */, Case{0.00006f, "0.0001"}, Case{1234567.0f, "1234567.0000"}}) {
    rt::ftext<20> s;
    ngcpu1actcpustring(c.seconds, s.ref(), errmes.ref());
    EXPECT_EQ(s.trimmed(), c.text) << c.seconds;
  }
}

TEST_F(ActionTiming, ActionTexts) {
  EXPECT_EQ(text("fm", 1), R"(Formula for "X" at line number 12)");
  EXPECT_EQ(text("fm", 3), R"(Formula for "Y" (introduced in condensation))");
  EXPECT_EQ(text("fm", 5), "Formula at line number 40");  // an assertion
  EXPECT_EQ(text("fm", 7), "");
  EXPECT_EQ(text("sm", 2, "p"), R"(Submat. Var "p" eq "EQ_A")");
  EXPECT_EQ(text("bs", 6, ""), R"(Bsolve. Var " " eq "EQ_B")");  // an empty name is one blank
  // For "ud" the 2 is the number of coefficient "Y", not of statement 2, which is an equation.
  EXPECT_EQ(text("ud", 2), R"(Update of Coefficient "Y")");
  EXPECT_EQ(text("zz", 2), "");
}

TEST_F(ActionTiming, EchoAndRecordOfOneAction) {
  timed("fm", 1, 0, 0.0123);
  timed("fm", 5, 0, 0.00004);
  // Statement 4 is update 1, which leads to coefficient 2, so the time is stored under "Y".
  timed("ud", 4, 0, 0.0);
  timed("bs", 6, 2, 2.5);
  // The actions write one blank before the bracket; the other comes from the output routine.
  EXPECT_THAT(run.out_lines(), ElementsAre(R"(  [CPU 0.0123 sec. Formula for "X" at line number 12.])",
                                           "  [CPU less than 0.0001 sec. Formula at line number 40.]",
                                           R"(  [CPU zero sec. Update of Coefficient "Y".])",
                                           R"(  [CPU 2.5000 sec. Bsolve. Var "q" eq "EQ_B".])"));
  EXPECT_FLOAT_EQ(t::fmcputime(1), 0.0123f);
  EXPECT_FLOAT_EQ(t::vcbscputime(2), 2.5f);
  EXPECT_EQ(t::csudcputime(2), 0.0f);
  // Each timing call has left the call stack again.
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
}

TEST_F(ActionTiming, ParallelKindsAreTimedByTheWallClock) {
  ngrun1::numthreadsforsm = 2;
  rt::clocks().wall = [] { return rt::date_time{2026, 1, 1, 0, 0, 0, 0, 0}; };
  // Had the CPU clock been used, the line would show 7.0000 seconds.
  timed("sm", 2, 1, 7.0);  // the CPU clock moved, the wall clock did not
  EXPECT_THAT(run.out_lines(), ElementsAre(R"(  [Elapsed zero sec. Submat. Var "p" eq "EQ_A".])"));
}

TEST_F(ActionTiming, StatementZeroAndBadKinds) {
  double start = 0.0;
  ngcpu1act("zz", start, 0, 0, errmes.ref());  // statement 0: nothing, not even a check
  EXPECT_EQ(run.out(), "");
  // A kind must match in full: neither a shorter nor a longer form of "fm" is taken.
  for (const char* kind : {"as", "f", "fmx"}) {
    EXPECT_EQ(exit_code_of([&] { ngicpu1act(kind, start, errmes.ref()); }), 4);
    EXPECT_EQ(errmes.trimmed(), "E-Unexpected ACTTP: " + std::string(kind));
    EXPECT_EQ(exit_code_of([&] { ngcpu1act(kind, start, 1, 0, errmes.ref()); }), 4);
  }
}

TEST_F(ActionTiming, ReportOfTheLongestFormulas) {
  ngcpu1act("fm", 0.0, -1, 0, errmes.ref());  // all times 0: nothing
  EXPECT_THAT(run.out(), IsEmpty());
  // The times are set directly, without a clock. Formula 4 stays at 0 and is not listed, hence
  // "Longest 3".
  t::fmcputime(1) = 0.5f;
  t::fmcputime(2) = 2.0f;
  t::fmcputime(3) = 2.0f;  // equal to formula 2: the higher number first
  ngcpu1act("fm", 0.0, -1, 0, errmes.ref());
  // The first and last entries are the empty lines made by the breaks around the report.
  EXPECT_THAT(run.out_lines(),
              ElementsAre(" ", " Longest 3 Formula CPU times follow.",
                          "  [CPU 2.0000 sec. Formula at line number 40.]",
                          R"(  [CPU 2.0000 sec. Formula for "Y" (introduced in condensation).])",
                          R"(  [CPU 0.5000 sec. Formula for "X" at line number 12.])",
                          " End of report of longest 3 CPU times.", "  "));
  EXPECT_LT(t::fmcputime(1), 0.0f);  // reported times keep their flipped sign
}

TEST_F(ActionTiming, TopTenSubmatrices) {
  t::numeq = t::mmneq = 2;
  timed("sm", 2, 1, 1.0);
  EXPECT_EQ(t::smtopcpuinfo(1).cputime, 1.0f);
  // The equation number is stored, not the statement number: statement 2 is equation 1.
  EXPECT_EQ(t::smtopcpuinfo(1).eqno, 1);
  // Position 2 is the next to be filled, and its unused entry gives the minimum of 0.
  EXPECT_EQ(t::minsmtopcpupos, 2);
  EXPECT_EQ(t::minsmtopcputime, 0.0f);
  // The k-th call lands in position k, so the two short times end up at 4 and 7.
  for (int k = 2; k <= 10; ++k) timed("sm", 6, 2, k == 4 || k == 7 ? 0.25 : 3.0);
  // Full: the smallest time is at 4 and 7; the lower position goes first.
  EXPECT_EQ(t::minsmtopcpupos, 4);
  EXPECT_EQ(t::minsmtopcputime, 0.25f);
  timed("sm", 2, 1, 0.1);  // not above the smallest: not taken
  EXPECT_EQ(t::smtopcpuinfo(4).cputime, 0.25f);
  timed("sm", 2, 1, 5.0);
  EXPECT_EQ(t::smtopcpuinfo(4).cputime, 5.0f);
  // With 5.0 now at position 4, the 0.25 at position 7 is the only smallest time left.
  EXPECT_EQ(t::minsmtopcpupos, 7);
  run.clear();
  ngcpu1act("sm", 0.0, -1, 0, errmes.ref());
  const auto lines = run.out_lines();
  // An empty line, the heading, ten actions, the closing line and a last empty one make 14.
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[1], " Longest 10 Submatrix CPU times follow.");
  EXPECT_EQ(lines[2], R"(  [CPU 5.0000 sec. Submat. Var "p" eq "EQ_A".])");
  // The tenth and last action is the 0.25 that stayed at position 7.
  EXPECT_EQ(lines[11], R"(  [CPU 0.2500 sec. Submat. Var "q" eq "EQ_B".])");
  // A table not started but with a time is a defect.
  t::minsmtopcpupos = 0;
  t::minsmtopcputime = 1.0f;
  // The 9.0 has to exceed the minimum of 1.0, or the table, and with it the check, would not be
  // reached.
  EXPECT_EQ(exit_code_of([&] { timed("sm", 2, 1, 9.0); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Expect MinSMTopCPUTime zero");
}

}  // namespace
