// The by-blocks step solver: its frame (entry options, restart head, the
// old LU file, pivot-reuse state, the set-up before the LHS) and whole steps
// through its phases on small systems, checked against a dense solve.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "solver/base/process_exit.h"
#include "solver/base/termination_types.h"
#include "solver/base/unit_io.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/classic_writes.h"
#include "solver/har/file_identification.h"
#include "solver/lu/dense_solve_fixture.h"
#include "solver/runstate/e2wk.h"
#include "solver/lu/ma48mod.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/fvinc5.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/mslave.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/cplog4.h"
#include "solver/steps/lu_step_state.h"
#include "solver/runstate/ngpf1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngsim.h"
#include "solver/steps/ngsim_frame.h"
#include "solver/steps/ngsim_kx_test_model.h"
#include "solver/runstate/run_commons.h"
#include "solver/steps/step_state_fixture.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
using phase = step_solver::phase;
using matrix = std::vector<std::vector<double>>;

// The arguments of one call, with the values of a plain later pass.
struct call_args {
  std::string caller = "ng";
  bool lhrhdn = true, use48 = true, scaleq = false, rustp1 = false, transpose = false;
  std::string newtan = "u";
  // A call at step 2 of 3 stays out of the first-step branches, so a test that wants those sets
  // kstepa to 1 itself.
  std::int32_t kstepa = 2, npassa = 3, newtcn = 0, ksinta = 1;
  bool autacc = false;
  double sidone = 0.0, silen = 1.0;
  bool rhonew = false;
  std::int32_t strhnz = 0, lhsnz1 = 0;
  float prevas = 0.0F;
  std::string keepadding = "", modifypivot = "";
  bool likeserv1 = false, likeserv2 = false;
  rt::ftext<77> sbtdes;
};

// The solver keeps its state in namespace-level globals, so the constructor sets up a small model
// and the destructor puts back the globals it lists. A test that changes any other global restores
// it by hand at its end. Tests either drive single phases through a step_solver built from args(),
// or run a whole step with call().
class NgsimTest : public ::testing::Test {
 protected:
  // The default member initialisers have already run here, so n_ = 4 and cap_ = 64 are in place
  // when the model is installed and the arrays are sized from them.
  NgsimTest() {
    ngsim_kx_testing::install_model(n_, errmes_.ref());
    ngsim_kx_testing::size_arrays(n_, cap_, errmes_.ref());
    ngsim_kx_testing::start_ngsim_run(3);
    ngpf1.uma28 = 0.1F;
    ngrun1::kstep = 2;
    ngun1.swkun = ngsim_kx_testing::open_step_work_file("swk");
  }
  ~NgsimTest() override {
    // The run's output is captured, so it is echoed only when a check failed; otherwise the reason
    // for a failure would be lost with run_.
    if (HasFailure()) std::cerr << run_.out() << run_.err();
    fvinc5::reset_state();
    ngmnz::reset();
    fvinc1::reset_condensed_tables();
    termination_types::state = {};
    ngmemwf::nzshm = 0;
    ngmemwf::usesimwk = false;
    fvinc1::pgdsim = false;
    ngpf1 = {};
    e2wk = {};
  }

  // The frame hands results back through c and kept_: scaleq, newtcn and kept_.older are read by
  // the tests after a phase has run. Both must therefore outlive the step_solver built from this,
  // and a changed setting in c is followed by a new step_solver.
  ngsim_args args(call_args& c) {
    return ngsim_args{.caller = c.caller,
                      .lhrhdn = c.lhrhdn,
                      .use48 = c.use48,
                      .scaleq = c.scaleq,
                      .rustp1 = c.rustp1,
                      .sbtdes = c.sbtdes.ref(),
                      .ludecomposetranspose = c.transpose,
                      .newtan = c.newtan,
                      .kstepa = c.kstepa,
                      .npassa = c.npassa,
                      .newtcn = c.newtcn,
                      .ksinta = c.ksinta,
                      .autacc = c.autacc,
                      .sidone = c.sidone,
                      .silen = c.silen,
                      .rhonew = c.rhonew,
                      .strhnz = c.strhnz,
                      .lhsnz1 = c.lhsnz1,
                      .prevas = c.prevas,
                      .keepaddingrupivcmffile = c.keepadding,
                      .modifypivotinfocmffile = c.modifypivot,
                      .likeserv1 = c.likeserv1,
                      .likeserv2 = c.likeserv2,
                      .errmes = errmes_.ref(),
                      .saved = kept_.older};
  }

  // Runs a complete step by way of the public entry, with positional arguments in the same order
  // as the fields of args(). The literal empty string fills the one parameter that call_args has
  // no field for.
  void call(call_args& c) {
    ngsim(kept_, c.caller, c.lhrhdn, c.use48, c.scaleq, c.rustp1, "", c.sbtdes.ref(), c.transpose, c.newtan, c.kstepa,
          c.npassa, c.newtcn, c.ksinta, c.autacc, c.sidone, c.silen, c.rhonew, c.strhnz, c.lhsnz1, c.prevas,
          c.keepadding, c.modifypivot, c.likeserv1, c.likeserv2, errmes_.ref());
  }

  void place(const matrix& a, const std::vector<double>& b) { ngsim_kx_testing::place_lhs(a, b); }

  // The step solves a x = -b, so the right-hand side is negated before the dense solve. The
  // solution is read from column 1 of cumcol, whose rows count from 1 while x counts from 0. The
  // tolerance is absolute near zero and relative for large values: 1e-5 at x = 0, but about 1e-3
  // at x = 100.
  void expect_solution(const matrix& a, const std::vector<double>& b) {
    std::vector<double> rhs(b);
    for (double& v : rhs) v = -v;
    const std::vector<double> x = kx_testing::dense_solve(a, rhs);
    for (std::size_t i = 0; i < x.size(); ++i)
      EXPECT_NEAR(fvinc5::cumcol(static_cast<std::int64_t>(i + 1), 1), x[i], 1e-5 * (1.0 + std::fabs(x[i]))) << i;
  }

  // The sum of absolute values of the solution of a x = -b: a previous
  // pass that agrees with this one.
  static float sum_of_solution(const matrix& a, const std::vector<double>& b) {
    // The sum is built in double and narrowed once at the end, because prevas is a float. For a_
    // and b_ it comes to about 1.64.
    std::vector<double> rhs(b);
    for (double& v : rhs) v = -v;
    double sum = 0.0;
    for (double x : kx_testing::dense_solve(a, rhs)) sum += std::fabs(x);
    return static_cast<float>(sum);
  }

  std::vector<std::string> lines() const {
    std::vector<std::string> v;
    // Drops the first column of every non-empty line, so the texts expected in the tests are one
    // character shorter than the raw output. The empty case is kept apart because substr(1) throws
    // on an empty string.
    for (auto& l : run_.out_lines()) v.push_back(l.empty() ? l : l.substr(1));
    return v;
  }

  // A Header Array file `leaf` on `unit` with one small array under each of
  // `headers`, opened for reading.
  void header_file(std::int32_t unit, const std::string& leaf, const std::vector<std::string>& headers) {
    // Writes the file as new, closes it with "keep" and opens it again as old, so that the solver
    // finds it positioned for reading. A failed ASSERT_TRUE leaves only this helper, not the test
    // that called it.
    bool ok = false;
    opflpn(unit, run_.path(leaf), "new", "header", ok, errmes_.ref());
    ASSERT_TRUE(ok);
    rt::ftext<2> wt("ha");
    kxflwt("wr", unit, wt.ref(), errmes_.ref());
    std::int32_t one[1] = {1};
    for (const std::string& h : headers)
      putiv(unit, h, std::span<std::int32_t>(one, 1), 1, 1, 1, 1, "Test array", errmes_.ref());
    clseq(unit, "keep", errmes_.ref());
    opflpn(unit, run_.path(leaf), "old", "header", ok, errmes_.ref());
    ASSERT_TRUE(ok);
  }

  kx_testing::file_run run_;
  rt::errmes_t errmes_;
  // The run's kept analysis and pivots, this test's own.
  ma48mod::kept_analysis kept_;
  // The number of equations and the nonzero capacity. Neither is const: the memory growth test
  // raises n_ to 60. With 11 nonzeros in a_, a capacity of 64 leaves ample room for fill-in.
  std::int32_t n_ = 4, cap_ = 64;
  // The entries (1,2), (2,3), (3,4) and (4,1) form a cycle through all four unknowns, so the
  // matrix is irreducible and gives a single diagonal block of four pivots.
  const matrix a_{{4, 1, 0, 0}, {1, -3, 2, 0}, {0, 2, 5, -1}, {1, 0, -1, 2}};
  const std::vector<double> b_{1, -2, 3, 0.5};
};

TEST_F(NgsimTest, AddingEntriesUnderPivotReuseFollowsTheSettingAndSharedMemory) {
  struct row {
    bool rupiv;
    const char* setting;
    std::int32_t nzshm;
    bool adding;
  };
  // Without rupiv nothing is added, whatever the setting. With it, "yes" and "no" decide alone,
  // and another text, the empty one included, follows the shared memory: "other" adds at nzshm = 0
  // but not at nzshm = 1.
  for (const row r : {row{true, "yes", 0, true}, row{true, "yes", 1, true}, row{true, "no", 0, false},
                      row{true, "other", 0, true}, row{true, "other", 1, false}, row{true, "", 1, false},
                      row{false, "yes", 0, false}, row{false, "other", 0, false}}) {
    ngpf1.rupiv = r.rupiv;
    ngmemwf::nzshm = r.nzshm;
    call_args c;
    c.keepadding = r.setting;
    step_solver s(args(c));
    s.entry_options();
    EXPECT_EQ(s.keepaddingtorupivlhsma48, r.adding) << r.rupiv << " " << r.setting << " " << r.nzshm;
  }
}

TEST_F(NgsimTest, TestOfLuAlternativesRefusesTheTranspose) {
  // This switch makes entry_options override other settings: pivot reuse goes off, while rcpu and
  // DEBG(109) go on. Setting rupiv to true first makes the override visible.
  ngdebg::debg(177) = 1;
  ngpf1.rupiv = true;
  call_args c;
  step_solver s(args(c));
  s.entry_options();
  EXPECT_TRUE(s.test.testlualternatives);
  EXPECT_FALSE(ngpf1.rupiv);
  EXPECT_TRUE(ngpf1.rcpu);
  EXPECT_EQ(ngdebg::debg(109), 1);

  // The refusal ends the process instead of returning, so exit_code_of has to catch it, and the
  // text is left in errmes_.
  c.transpose = true;
  step_solver t(args(c));
  EXPECT_EQ(kx_testing::exit_code_of([&] { t.entry_options(); }), rt::kExitInternal);
  EXPECT_EQ(errmes_.trimmed(), "E-LUDecomposeTranspose must not be true when DEBG(177) is set");
}

TEST_F(NgsimTest, OldLuFileDecidesScalingAndMustComeFromTheSameKernels) {
  struct row {
    std::vector<std::string> headers;
    bool use48, scaleq;
    const char* message;  // a stop, or the line printed
    bool scaled_after;
  };
  // The MA48 or MA28 header must agree with use48, or the step stops. The presence of SCAL then
  // overrides scaleq, and a line is printed only if that changes it: MA48 with SCAL turns a false
  // scaleq into true, while MA28 with SCAL leaves a true one alone in silence.
  const std::vector<row> rows{
      {{"MA48", "SCAL"},
       true,
       false,
       " (Will scale the equations since this was done when producing the LU file.)",
       true},
      {{"MA48"}, true, true, " (Will not scale the equations since this happened when producing the LU file.)", false},
      {{"MA28", "SCAL"}, false, true, "", true},
      {{"MA48"}, false, false, "E-LU from MA48 but asked to use MA28", false},
      {{"MA28"}, true, false, "E-LU from MA28 but asked to use MA48", false},
      {{"ABCD"}, true, false, "E-LU file problem", false},
  };
  int i = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(i);
    ngun1.envun = kx_testing::file_run::new_unit();
    // The file is created with status "new", so the row number goes into its name to keep the rows
    // from colliding.
    header_file(ngun1.envun, "old" + std::to_string(i++) + ".lu4", r.headers);
    nglg1.luop = true;
    // A stopped row leaves its output and its message behind; both are emptied so that the next
    // row's checks see only its own.
    run_.clear();
    errmes_ = "";
    call_args c;
    c.kstepa = 1;
    c.use48 = r.use48;
    c.scaleq = r.scaleq;
    step_solver s(args(c));
    const std::string m = r.message;
    if (m.starts_with("E-")) {
      // A mismatch of kernels is the user's to mend and exits with 1, whereas a file with neither
      // kernel header counts as an internal error.
      EXPECT_EQ(kx_testing::exit_code_of([&] { s.step(phase::restart_head); }),
                m == "E-LU file problem" ? rt::kExitInternal : 1);
      EXPECT_EQ(errmes_.trimmed(), m);
      if (m == "E-LU from MA48 but asked to use MA28") {
        EXPECT_THAT(lines(), Contains(" %% Old LU file comes from MA48. So please remove"));
        EXPECT_THAT(lines(), Contains(R"~( "M28 = yes ;" from your Command file and rerun this.)~"));
      }
      if (m == "E-LU from MA28 but asked to use MA48") {
        EXPECT_THAT(lines(), Contains(R"~( "M28 = yes ;" to your Command file and rerun this.)~"));
      }
    } else {
      EXPECT_EQ(s.step(phase::restart_head), phase::step_setup);
      EXPECT_EQ(c.scaleq, r.scaled_after);
      if (!m.empty()) {
        EXPECT_THAT(lines(), Contains(m));
      }
    }
    (void)rt::close_unit(ngun1.envun);
    // The termination state is global, so a stop provoked in this row must not carry over into the
    // next one.
    termination_types::state = {};
  }
}

TEST_F(NgsimTest, RestartHeadTakesTheReallocationAndCountsANewtonPassOnce) {
  call_args c;
  c.newtan = "n";
  c.newtcn = 3;
  // These two flags stand for an attempt that asked for more memory. The restart head consumes
  // them: this attempt may not reuse pivots, and both flags are down again for the attempt after
  // it.
  nwnz.nwalnz = true;
  orsng.orsing = true;
  cplog1.cpdoac = true;
  step_solver s(args(c));
  EXPECT_EQ(s.step(phase::restart_head), phase::step_setup);
  EXPECT_FALSE(s.canupv);
  EXPECT_FALSE(nwnz.nwalnz);
  EXPECT_FALSE(orsng.orsing);
  EXPECT_EQ(s.shrdhd.trimmed(), "SHCI");
  // The count moves from 3 to 4 on the first entry to the restart head and stays at 4 on the
  // second, because the solver object remembers that this pass was counted.
  EXPECT_EQ(c.newtcn, 4);
  // The redone attempt may reuse pivots again and is the same Newton pass.
  EXPECT_EQ(s.step(phase::restart_head), phase::step_setup);
  EXPECT_TRUE(s.canupv);
  EXPECT_EQ(c.newtcn, 4);

  // A step that is not a Newton pass sets the count back to 0, here from 4.
  c.newtan = "u";
  step_solver u(args(c));
  u.step(phase::restart_head);
  EXPECT_EQ(c.newtcn, 0);
}

TEST_F(NgsimTest, PivotReuseStateAtTheSecondStepOfALaterSolution) {
  struct row {
    bool use48, keepadding, likeserv1, likeserv2, rustp1, valid, slave;
    std::int32_t kmstsl;
    const char* pivath;
    std::int32_t lhsnzpivot;
    const char* message;
  };
  // PIV1 stands for the first step's pivots and PIV2 for those of a later step. The PIV2 state
  // survives only with MA48, adding of entries allowed, a valid PIV2/LH2 pair and no slave.
  // LikeServ1 leaves it alone at KMSTSL 2 but goes back to PIV1 at 3, and LikeServ2 goes back
  // already at 2. The MA28 row changes the names but keeps the count of 5.
  const std::vector<row> rows{
      {true, true, true, false, false, false, false, 3, "PIV1", 17,
       " LikeServ1 set so starting this KMSTSL at PIV1, LH1"},
      {true, true, true, false, false, false, false, 2, "PIV2", 5, ""},
      {true, true, false, true, false, false, false, 2, "PIV1", 17,
       " LikeServ2 set so starting this KMSTSL at PIV1, LH1"},
      {true, true, false, false, true, false, false, 2, "PIV1", 17, ""},
      {true, true, false, false, true, true, false, 2, "PIV2", 5, ""},
      {true, true, false, false, false, false, true, 2, "PIV1", 17, ""},
      {true, false, false, false, false, true, false, 2, "PIV1", 17, ""},
      {false, true, false, false, false, true, false, 2, "PIV1", 5, ""},
  };
  int i = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(i++);
    ngpf1.rupiv = true;
    // Every row begins from the later pivots with 5 nonzeros, while lhsnz1 below is 17, so the
    // count shows whether the first step's figure was taken over.
    kept_.older = {.pivath = "PIV2", .lhsath = "LH2 ", .lhsnzpivot = 5, .usedlu = false};
    ngpiv2lh2.piv2lh2valid = r.valid;
    mslave::state.isslave = r.slave;
    ngrun1::kmstsl = r.kmstsl;
    fvinc5::nmstsl = 3;
    run_.clear();
    call_args c;
    c.use48 = r.use48;
    c.keepadding = r.keepadding ? "yes" : "no";
    c.likeserv1 = r.likeserv1;
    c.likeserv2 = r.likeserv2;
    c.rustp1 = r.rustp1;
    c.lhsnz1 = 17;
    step_solver s(args(c));
    // entry_options turns the keepadding text into the flag that the choice between the two sets
    // of pivots depends on, so it comes before the restart head.
    s.entry_options();
    s.step(phase::restart_head);
    EXPECT_EQ(kept_.older.pivath.trimmed(), r.pivath);
    EXPECT_EQ(kept_.older.lhsath.trimmed(), std::string(r.pivath) == "PIV1" ? "LH1" : "LH2");
    EXPECT_EQ(kept_.older.lhsnzpivot, r.lhsnzpivot);
    if (*r.message) {
      EXPECT_THAT(lines(), Contains(r.message));
    } else {
      EXPECT_THAT(run_.out(), Not(HasSubstr("LikeServ")));
    }
  }
  // The destructor does not reset this flag, and the last check below is also meant to run as a
  // master.
  mslave::state.isslave = false;

  // The first step of the run forgets what an earlier run kept.
  ngrun1::kmstsl = 1;
  // Set to true so that the check at the end proves the restart head cleared it.
  ngpiv2lh2.piv2lh2valid = true;
  call_args c;
  c.kstepa = 1;
  step_solver s(args(c));
  s.step(phase::restart_head);
  EXPECT_EQ(kept_.older.pivath.trimmed(), "????");
  EXPECT_EQ(kept_.older.lhsath.trimmed(), "????");
  EXPECT_FALSE(ngpiv2lh2.piv2lh2valid);
}

TEST_F(NgsimTest, StartMessagesNameThePassAndTheSubinterval) {
  struct row {
    std::int32_t kstepa, npassa, nsint;
    std::vector<std::string> expected;
  };
  // The nonzero count is reported from the second step on, and the subinterval is named only if
  // there is more than one, even for a 1-pass simulation. Long messages are split over two printed
  // lines, which are listed separately.
  const std::vector<row> rows{
      {1, 1, 1, {" (Beginning a simulation.)"}},
      {1, 3, 1, {" (Beginning simulation for pass number 1 of a 3-pass simulation.)"}},
      {2,
       3,
       1,
       {" (There are now 9 nonzeros in those parts of", "   the equations calculated for this step.)",
        " (Beginning simulation for pass number 2 of a 3-pass simulation.)"}},
      {1, 1, 2, {" (Beginning simulation for pass number 1 of a 1-pass simulation,", "   subinterval 1.)"}},
  };
  for (const row& r : rows) {
    ngrun1::nsint = r.nsint;
    ngmnz::eqnz = 9;
    run_.clear();
    call_args c;
    c.kstepa = r.kstepa;
    c.npassa = r.npassa;
    step_solver s(args(c));
    EXPECT_EQ(s.step(phase::step_setup), phase::rhs);
    for (const std::string& l : r.expected) EXPECT_THAT(lines(), Contains(l)) << r.kstepa << " " << r.nsint;
    if (r.kstepa == 1) {
      // eqnz is 9 in this row as well, so the silence comes from the step number and not from an
      // empty count.
      EXPECT_THAT(run_.out(), Not(HasSubstr("There are now")));
    }
  }
}

TEST_F(NgsimTest, StoredNonzerosAreReadUpToTheirCapacity) {
  // A triplet work file of cap_+1 entries: all capacities are cap_.
  ngun1.ewkun = ngsim_kx_testing::open_step_work_file("ewk");
  for (std::int32_t k = 1; k <= cap_ + 1; ++k) {
    std::array<std::byte, 12> b{};
    const float v = static_cast<float>(k);
    // Rows cycle through 1 to 4 and columns through 1 to 5, so record 6 holds row 2, column 1. The
    // extra column n_ + 1 lies beyond the square matrix. Each record is 12 bytes: a float value,
    // then the row and the column as 32-bit integers.
    const std::int32_t r = (k - 1) % n_ + 1, col = (k - 1) % (n_ + 1) + 1;
    std::memcpy(b.data(), &v, 4);
    std::memcpy(b.data() + 4, &r, 4);
    std::memcpy(b.data() + 8, &col, 4);
    ASSERT_TRUE(rt::write_record(ngun1.ewkun, b).ok());
  }
  call_args c;
  c.kstepa = 1;
  c.rhonew = true;
  c.rustp1 = true;
  // Exactly as many entries as fit: 64 is accepted and 65 is refused below.
  c.strhnz = cap_;
  step_solver s(args(c));
  EXPECT_EQ(s.step(phase::step_setup), phase::rhs);
  // Column pointers count from 1 and each column ends where the next begins, so the pointer after
  // column n_ + 1 is one more than the entries read: 65 for 64 entries.
  EXPECT_EQ(fvinc5::colptr(n_ + 2), cap_ + 1);

  // The file does hold 65 records, so this stop comes from the capacity check and not from running
  // out of data.
  c.strhnz = cap_ + 1;
  step_solver t(args(c));
  EXPECT_EQ(kx_testing::exit_code_of([&] { t.step(phase::step_setup); }), rt::kExitInternal);
  EXPECT_EQ(errmes_.trimmed(), "E-STRHNZ exceeds MMNZ");
}

TEST_F(NgsimTest, FirstStepOfALaterSolutionTakesWhatTheFirstSolved) {
  fvinc5::nmstsl = 3;
  ngrun1::kmstsl = 2;
  for (std::int32_t i = 1; i <= n_; ++i) {
    // The stored values are -1.5, -0.5, 0.5 and 1.5. Their absolute values add up to 4, which is
    // what prevas must be afterwards. The 99 in cumcol shows that the old contents were replaced.
    fvinc5::mstsol(i, 1, 2) = static_cast<float>(i) - 2.5F;
    fvinc5::cumcol(i, 1) = 99.0F;
  }
  call_args c;
  c.kstepa = 1;
  c.newtan = "n";
  call(c);
  EXPECT_EQ(errmes_.trimmed(), "");
  // An exact comparison is right here, since the values are copied rather than solved for and
  // halves have an exact float form.
  for (std::int32_t i = 1; i <= n_; ++i) EXPECT_EQ(fvinc5::cumcol(i, 1), static_cast<float>(i) - 2.5F);
  EXPECT_EQ(c.prevas, 4.0F);
  // Neither a start message nor a decomposition appears, so the step ended before those phases.
  EXPECT_THAT(run_.out(), Not(HasSubstr("Beginning")));
  EXPECT_THAT(run_.out(), Not(HasSubstr("LU decomposition")));
}

TEST_F(NgsimTest, WhetherTheLhsIsFormed) {
  struct row {
    std::int32_t kstepa, kmstsl, ksinta;
    bool luop, itref, rustp1;
    phase next;
    bool usedlu, uselu, reuslu;
  };
  const std::vector<row> rows{
      // The first step of the run with an LU file: formed only for refinement.
      {1, 1, 1, true, false, false, phase::lhs_checks, true, true, false},
      {1, 1, 1, true, true, false, phase::form_lhs, true, true, false},
      // Without one: the first step's stored LHS, or a fresh one.
      {1, 1, 1, false, false, true, phase::lhs_checks, false, false, true},
      {1, 1, 1, false, false, false, phase::form_lhs, false, false, false},
      // A later subinterval's first step reads its stored decomposition; a
      // later step keeps what the first step decided about the LU file.
      {1, 1, 2, true, false, true, phase::lhs_checks, true, false, true},
      {2, 1, 1, true, false, true, phase::form_lhs, true, false, false},
  };
  int i = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(i++);
    // Preset to true so that the rows expecting false prove it was written, while the last row
    // proves that a later step leaves it alone.
    kept_.older.usedlu = true;
    ngrun1::kmstsl = r.kmstsl;
    nglg1.luop = r.luop;
    ngpf1.itref = r.itref;
    call_args c;
    c.kstepa = r.kstepa;
    c.ksinta = r.ksinta;
    c.rustp1 = r.rustp1;
    step_solver s(args(c));
    EXPECT_EQ(s.step(phase::lhs_decision), r.next);
    EXPECT_EQ(kept_.older.usedlu, r.usedlu);
    EXPECT_EQ(s.uselu, r.uselu);
    EXPECT_EQ(s.reuslu, r.reuslu);
  }
  // The destructor does not reset luop, and a later test would otherwise look for an old LU file.
  nglg1.luop = false;
}

TEST_F(NgsimTest, PivotReuseResultCodes) {
  call_args c;
  step_solver s(args(c));
  // nd48a is set to the opposite of the expected result before "6600" and before the blank code,
  // so a code that left it untouched would be noticed. "6600" clears it; "6499" and blanks set it,
  // and all three lead on to the announcement. Any other text stops the run.
  s.a.nd48a = true;
  EXPECT_EQ(s.after_pivot_reuse("6600"), phase::announce);
  EXPECT_FALSE(s.a.nd48a);
  EXPECT_EQ(s.after_pivot_reuse("6499"), phase::announce);
  EXPECT_TRUE(s.a.nd48a);
  s.a.nd48a = false;
  EXPECT_EQ(s.after_pivot_reuse("    "), phase::announce);
  EXPECT_TRUE(s.a.nd48a);
  EXPECT_EQ(kx_testing::exit_code_of([&] { s.after_pivot_reuse("6500"); }), rt::kExitInternal);
  EXPECT_EQ(errmes_.trimmed(), "E-Unexpected pivot reuse gotoString: 6500");
}

TEST_F(NgsimTest, AStepSolvesLikeADenseSolve) {
  struct row {
    bool use48, scaleq, transpose;
  };
  // Kernel, scaling and transposing change only the way to the solution, so each combination is
  // held against the same dense solve of the matrix as placed.
  for (const row r : {row{true, false, false}, row{true, true, false}, row{true, false, true}, row{true, true, true},
                      row{false, false, false}, row{false, true, true}}) {
    SCOPED_TRACE(testing::Message() << r.use48 << r.scaleq << r.transpose);
    // The previous row's step worked in these arrays, so they are sized again and the system is
    // placed anew.
    ngsim_kx_testing::size_arrays(n_, cap_, errmes_.ref());
    place(a_, b_);
    run_.clear();
    call_args c;
    c.use48 = r.use48;
    c.scaleq = r.scaleq;
    c.transpose = r.transpose;
    c.prevas = 1.5F;  // near the solution's sum: no warning
    call(c);
    EXPECT_EQ(errmes_.trimmed(), "");
    expect_solution(a_, b_);
    const auto out = lines();
    EXPECT_THAT(out, Contains(" (Beginning simulation for pass number 2 of a 3-pass simulation.)"));
    EXPECT_THAT(out, Contains(" (Calculating the LU decomposition.)"));
    EXPECT_THAT(out, Contains(" [KSTEPA=2, NPASSA=3]"));
    if (r.use48) {
      EXPECT_THAT(out, Contains(" [Calling MA48BG.]"));
    }
    // Comparing with the setting checks both directions: the line must appear with the transpose
    // and must be absent without it.
    EXPECT_EQ(run_.out().find("[Have formed transpose of LHS matrix.]") != std::string::npos, r.transpose);
  }
}

TEST_F(NgsimTest, BlockReportListsThePivotsOfEachBlock) {
  ngdebg::debg(110) = 1;
  place(a_, b_);
  call_args c;
  c.prevas = sum_of_solution(a_, b_);
  call(c);
  EXPECT_EQ(errmes_.trimmed(), "");
  expect_solution(a_, b_);
  std::size_t pivots = 0;
  for (const std::string& l : lines()) pivots += l.starts_with("Block 1, pivot number ") ? 1 : 0;
  // One block with n_ pivots is expected because a_ cannot be permuted to a block triangular form.
  EXPECT_EQ(pivots, static_cast<std::size_t>(n_));
  EXPECT_THAT(run_.out(), HasSubstr(". Eq: E_x(\"r"));
}

TEST_F(NgsimTest, StructurallySingularLhsAtALaterStepIsAnErrorReturn) {
  // Equations 1 and 2 both hold only x(r1): no pivot for one of them.
  const matrix a{{1, 0, 0, 0}, {2, 0, 0, 0}, {0, 1, 1, 1}, {1, 1, 0, 0}};
  orsng.stsgse = true;  // a modification is for the very first step only
  place(a, b_);
  call_args c;
  // The failure comes back as an ordinary return with a text beginning with E in errmes_, so no
  // exit has to be caught here.
  call(c);
  EXPECT_TRUE(errmes_.starts_with('E')) << errmes_.trimmed();
  EXPECT_THAT(lines(), Contains(" Structural rank is 3. Hence rank deficiency is 1."));
  EXPECT_THAT(lines(), Contains("  (ERROR RETURN FROM ROUTINE: NGSIM)"));
  EXPECT_EQ(c.npassa, 3);
  // Put back by hand, since the destructor does not cover orsng.
  orsng.stsgse = false;
}

TEST_F(NgsimTest, ComparisonOfLuAlternativesRunsSixPassesAndEndsTheRun) {
  ngdebg::debg(177) = 1;
  place(a_, b_);
  call_args c;
  // The comparison ends the process after its report. A result of -1 is taken to mean that the
  // call came back instead.
  const int code = kx_testing::exit_code_of([&] { call(c); });
  EXPECT_NE(code, -1);
  const std::string out = run_.out();
  for (const char* pass : {"---> LU decomposing LHS using MA48", "---> LU decomposing transpose of LHS using MA48",
                           "---> LU decomposing LHS using MA28", "---> LU decomposing transpose of LHS using MA28",
                           "---> LU decomposing LHS using MA48 and Markowitz pivots",
                           "---> LU decomposing transpose of LHS using MA48 and Markowitz pivots"})
    EXPECT_THAT(out, HasSubstr(pass));
  for (const char* line :
       {"CPU for LU decomp of LHS using MA48 was ", "CPU for LU decomp of transpose of LHS using MA48 was ",
        "CPU for LU decomp of LHS using MA28 was ", "CPU for LU decomp of transpose of LHS using MA28 was ",
        "CPU for LU decomp via MA48 and Markowitz pivots was ",
        "CPU for LU decomp of transpose via MA48 and Markowitz was "})
    EXPECT_THAT(out, HasSubstr(line));
  // Each pass decomposes once; no solve follows.
  std::size_t n = 0;
  // Counting matters because the plain MA48 texts are also the beginnings of the Markowitz ones,
  // so a substring match alone could not tell them apart. Three ways of decomposing, each for the
  // matrix and its transpose, make 6.
  for (std::size_t p = out.find("---> LU decomposing"); p != std::string::npos;
       p = out.find("---> LU decomposing", p + 1))
    ++n;
  EXPECT_EQ(n, 6u);
  // The right-hand side placed before the call still stands in cumcol; a solve would have replaced
  // it with the solution.
  EXPECT_EQ(fvinc5::cumcol(1, 1), static_cast<float>(b_[0]));
}

TEST_F(NgsimTest, KeptPivotsServeLaterStepsAndAFailedReuseAnalysesAgain) {
  ngsim_kx_testing::write_shock_total(ngun1.swkun, 0.6F, errmes_.ref());
  ngun1.pwkun = ngsim_kx_testing::open_step_work_file("pwk");
  nglg1.pwkop = true;
  ngpf1.rupiv = true;
  struct step {
    std::int32_t kstepa;
    double scale;  // of the values of a_
    bool pretend_failure;
    bool reused;
  };
  // The steps must run in this order on the one kept_ object: the first analyses and keeps its
  // pivots, the second reuses them, and the third tries to but is made to fail through DEBG(38).
  for (const step st : {step{1, 1.0, false, false}, step{2, 1.2, false, true}, step{3, 0.9, true, false}}) {
    SCOPED_TRACE(st.kstepa);
    matrix a = a_;
    for (auto& r : a)
      for (double& v : r) v *= st.scale;
    // The corner becomes 5, then 4.8 + 2 = 6.8, then 3.6 + 3 = 6.6. No entry turns to zero, so the
    // pattern stays that of the first step, which the reuse of pivots relies on.
    a[0][0] += st.kstepa;  // not just a multiple of the first step's matrix
    place(a, b_);
    ngrun1::kstep = st.kstepa;
    ngdebg::debg(38) = st.pretend_failure ? 1 : 0;
    run_.clear();
    call_args c;
    c.kstepa = st.kstepa;
    // The first step has no previous pass to agree with; the later ones get the sum of their own
    // solution.
    c.prevas = st.kstepa == 1 ? 0.0F : sum_of_solution(a, b_);
    call(c);
    EXPECT_EQ(errmes_.trimmed(), "");
    expect_solution(a, b_);
    // The first step's pattern is the kept one; its entry count goes back
    // to the caller for the later multi-step solutions.
    if (st.kstepa == 1) {
      // 11 is the number of nonzeros in a_.
      EXPECT_EQ(c.lhsnz1, 11);
    }
    const auto out = lines();
    // The reuse is announced before its outcome is known, so the line also appears at the step
    // where it fails.
    EXPECT_EQ(run_.out().find("(Calculating the LU decomposition reusing pivots.)") != std::string::npos,
              st.reused || st.pretend_failure);
    if (st.pretend_failure) {
      EXPECT_THAT(out, Contains(" (For information only - reusing pivots unsuccessful. INFO(1) = -7.)"));
      // The analysis runs again on the restored LHS.
      EXPECT_THAT(run_.out(), HasSubstr("(Calculating the LU decomposition.)"));
    }
  }
  EXPECT_EQ(kept_.older.pivath.trimmed(), "PIV2");
}

TEST_F(NgsimTest, TooLittleNonzeroMemoryGrowsAndRedoesTheStep) {
  // 60 unknowns, each equation tied to the next unknown (a cycle) and to
  // two scattered ones: one irreducible block whose elimination fills in
  // far beyond twice its entries, the room the checks before the analysis
  // ask for.
  const std::int32_t n = 60;
  n_ = n;
  ngsim_kx_testing::install_model(n, errmes_.ref());
  matrix a(n, std::vector<double>(n, 0.0));
  std::vector<double> b(n);
  std::int32_t nnz = 0;
  for (std::int32_t i = 1; i <= n; ++i) {
    // The diagonal is at least 10.1, while the other entries of a row add up to at most 1 + 1.1 +
    // 0.75 = 2.85 in absolute value. The matrix is therefore nonsingular, and only memory is put
    // to the test.
    a[i - 1][i - 1] = 10.0 + 0.1 * i;
    a[i - 1][i % n] = -1.0;
    // Column indices count from 0 here. An entry is left out if it would fall on the cycle entry
    // or the diagonal: i = 1 gets column 7 with 0.58, but i = 10 gives column 10, which the cycle
    // already holds.
    if ((7 * i) % n != i % n && (7 * i) % n + 1 != i) a[i - 1][(7 * i) % n] = 0.5 + 0.01 * ((7 * i) % n + 1);
    // The second scattered entry also keeps clear of the first; i = 1 gives column 18.
    const std::int32_t j = (13 * i + 5) % n;
    if (j != i % n && j != (7 * i) % n && j + 1 != i) a[i - 1][j] = -0.75;
    b[i - 1] = i % 3 == 0 ? 0.0 : 0.5 * i - 2.0;
  }
  for (const auto& r : a)
    for (double v : r) nnz += v != 0.0 ? 1 : 0;
  struct row {
    bool use48, transpose, scaleq;
  };
  // Strict partial pivoting: more fill-in.
  ngpf1.uma28 = 1.0F;
  int k = 0;
  // A redo that transposed or scaled the carried-over LHS once more would
  // solve another system.
  for (const row r :
       {row{true, false, false}, row{true, true, true}, row{false, false, false}, row{false, true, true}}) {
    SCOPED_TRACE(testing::Message() << r.use48 << r.transpose << r.scaleq);
    // The arrays are cut back to twice the entries for each row, since the previous row made them
    // grow.
    ngsim_kx_testing::size_arrays(n, 2 * nnz, errmes_.ref());
    // The allocation count and the reallocation flags belong to the previous row's redo and would
    // otherwise be taken for this one's.
    ngmnz::numnwalnz = 0;
    nwnz = {};
    // The older kernels carry their LHS over in the tail copy.
    ngpf1.itref = !r.use48;
    e2wk = {.e2kun = ngsim_kx_testing::open_step_work_file("e2k" + std::to_string(k++)), .use2un = true, .e2kop = true};
    place(a, b);
    run_.clear();
    call_args c;
    c.use48 = r.use48;
    c.transpose = r.transpose;
    c.scaleq = r.scaleq;
    c.prevas = sum_of_solution(a, b);
    call(c);
    EXPECT_EQ(errmes_.trimmed(), "");
    expect_solution(a, b);
    // The by-blocks kernels grow the arrays in place; the older kernels'
    // shortage redoes the step from its head with the carried-over LHS.
    EXPECT_EQ(run_.out().find("(Redoing simulation with MMNZ allocation number ") != std::string::npos, !r.use48);
    EXPECT_GT(ngmnz::mmnz, 2 * nnz);
  }
}

TEST_F(NgsimTest, MemorySharingParksTheSimulationArraysOverTheStep) {
  fvinc1::pgdsim = true;
  ngmemwf::nzshm = 1;
  ngmemwf::usesimwk = true;
  ngmemwf::simwkun = ngsim_kx_testing::open_step_work_file("simwk");
  fvinc5::tlval = 0;
  fvinc5::tbcol = 2;
  const std::int32_t totcol = fvinc1::totcol;
  // These arrays are not needed by the solve itself. They are allocated and filled so that there
  // is something to write to the work file and read back.
  fvinc5::endsol.allocate(fvinc5::mbncol), fvinc5::pndsol.allocate(fvinc5::mbncol);
  fvinc5::lhsmap.allocate(totcol), fvinc5::cpfsol.allocate(totcol);
  fvinc5::cpxnap.allocate(totcol), fvinc5::cpshap.allocate(totcol);
  fvinc5::endsol.fill(0.0F), fvinc5::pndsol.fill(0.0F), fvinc5::cpfsol.fill(0.0F);
  fvinc5::cpxnap.fill('n'), fvinc5::cpshap.fill('n');
  // A recognisable pattern, 1 to 4 and then zeros, so that the check after the step shows the
  // contents came back and not merely the allocation.
  for (std::int32_t j = 1; j <= totcol; ++j) fvinc5::lhsmap(j) = j <= n_ ? j : 0;
  place(a_, b_);
  call_args c;
  c.prevas = sum_of_solution(a_, b_);
  call(c);
  EXPECT_EQ(errmes_.trimmed(), "");
  expect_solution(a_, b_);
  // Back from their work file after the step; the per-step arrays shrunk.
  ASSERT_TRUE(fvinc5::lhsmap.allocated());
  for (std::int32_t j = 1; j <= totcol; ++j) EXPECT_EQ(fvinc5::lhsmap(j), j <= n_ ? j : 0) << j;
  EXPECT_EQ(fvinc5::simrw.size(), 1);
}

}  // namespace
