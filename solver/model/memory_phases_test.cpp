// Memory estimates of the run's arrays by phase and the total memory report
// with and without sharing.
#include "solver/model/memory_phases.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "solver/base/test_support.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr float kMiB = 1048576.0f;

struct MemoryReports : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  MemoryReports() { fvinc1::method = "euler"; }
  ~MemoryReports() override {
    ngdebg::debg(96) = 0;
    fvinc1::pgdsim = false;
    fvinc1::method = "";
  }
};

// One simulation worked through by hand: 100 real and 10 integer coefficient
// elements, a condensed system of 10 rows, 12 columns and largest variable 3,
// one subtotal, 15 endogenous and backsolved components, 20 updated
// coefficient elements, 40 result components, two multi-step solutions.
struct Estimates : MemoryReports {
  bool doshck = false, doeqmd = true, scaleq = false, autacc = false;
  std::int32_t nsint = 1;
  Estimates() {
    fvinc4::tprcmdouble = 100;
    fvinc4::tpicmdouble = 10;
    fvinc1::pgdsim = true;
  }
  void estimate() {
    ngmem1("ng", doshck, true, doeqmd, scaleq, 6, 12, 10, 3, 5, 10.0, 12.0, 3.0, 20, 40, 15, 7, 0, 1, nsint, autacc, 2,
           errmes);
  }
};

TEST_F(Estimates, WorkedSimulation) {
  estimate();
  namespace m = ngmemwf;
  EXPECT_EQ(m::tmem1, 3303.0f);
  EXPECT_EQ(m::coeffmem, 440.0f);
  EXPECT_EQ(m::updatedcoeffmem, 80.0f);
  EXPECT_EQ(m::formulasmem, 520.0f);
  EXPECT_EQ(m::variablesmem, 160.0f);
  EXPECT_EQ(m::updatemem, 680.0f);
  EXPECT_EQ(m::mstsolmem, 240.0f);
  EXPECT_EQ(m::lusolvememexcmmnz, 1468.0f);
  EXPECT_EQ(m::sol1mem, 120.0f);  // Euler: two step vectors of 15 reals
  EXPECT_EQ(m::vnfgamem, 6.0f);   // one subinterval, no automatic accuracy: one entry
  EXPECT_EQ(m::dimmvmem, 21.0f);
  EXPECT_EQ(m::backsolvemem, 981.0f);
  EXPECT_EQ(m::extrapmem, 267.0f);
  EXPECT_EQ(m::submatricesmem, 48.0f);
  EXPECT_EQ(m::unshareablengmem1, 444.0f);
  EXPECT_TRUE(run.out().empty());  // no details asked for
}

TEST_F(Estimates, MethodAndAccuracySizes) {
  const struct {
    const char* method;
    bool autacc;
    std::int32_t nsint;
    float sol1mem, vnfgamem, dimmvmem;
  } cases[] = {
      {"euler", false, 1, 120, 6, 21},  {"gragg", false, 1, 240, 6, 21}, {"midpt", false, 1, 240, 6, 21},
      {"johan", true, 1, 120, 90, 315}, {"euler", false, 2, 120, 90, 315},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    fvinc1::method = c.method;
    autacc = c.autacc;
    nsint = c.nsint;
    estimate();
    EXPECT_EQ(ngmemwf::sol1mem, c.sol1mem);
    EXPECT_EQ(ngmemwf::vnfgamem, c.vnfgamem);
    EXPECT_EQ(ngmemwf::dimmvmem, c.dimmvmem);
  }
}

TEST_F(Estimates, NoSimulationNoShocks) {
  fvinc1::pgdsim = false;
  doeqmd = false;
  ngmemwf::sol1mem = 77;  // kept from an earlier estimate
  estimate();
  EXPECT_EQ(ngmemwf::mstsolmem, 0.0f);
  EXPECT_EQ(ngmemwf::dimmvmem, 0.0f);
  EXPECT_EQ(ngmemwf::vnfgamem, 0.0f);
  EXPECT_EQ(ngmemwf::extrapmem, 0.0f);
  EXPECT_EQ(ngmemwf::sol1mem, 77.0f);
  EXPECT_EQ(ngmemwf::lusolvememexcmmnz, 26 * 4 + 5 * 4.0f);
  EXPECT_EQ(ngmemwf::updatedcoeffmem, 0.0f);
}

TEST_F(Estimates, DetailsWithDebugOption) {
  ngdebg::debg(96) = 1;
  estimate();
  const std::string out = run.out();
  for (const char* part :
       {"   approximately 0.00 MB (megabytes).", "(MMNROW=10).]", "(MMNCOL=12).]", "(MMLIST=13).]", "(MMCOMP=3).]",
        "(MBNCOL=15).]", " MB for Release 8.0.]", "(MMSHKUSE=6).]", "(DIMMVUSE=1).]", "(DVNFGAUSE=1).]",
        "(DLEVRESUSE=15).]", "(TLVAL=6).]", "  [SIMWKMEM is ", " MB for the Variables.]",
        "  [This does NOT include memory related to MMNZ,MMNZ1.]", "  [SubmatricesMem is "}) {
    EXPECT_THAT(out, HasSubstr(part));
  }
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              ngmem1("fv", false, false, false, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, false, 1, errmes);
            }),
            rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected CALLER"));
}

// The total memory report reads the estimates in bytes; the cases give them
// in megabytes.
struct TotalMemory : MemoryReports {
  rt::farray<std::int32_t, 1> debg{rt::farray<std::int32_t, 1>(400)};
  TotalMemory() {
    for (auto& d : debg) d = 0;
    namespace m = ngmemwf;
    m::tmem2 = 10 * kMiB;
    m::unshareablengmem1 = 5 * kMiB;
    m::coeffmem = 20 * kMiB;
    m::updatedcoeffmem = 4 * kMiB;
    m::variablesmem = 2 * kMiB;
    m::formulasmem = 24 * kMiB;
    m::backsolvemem = 30 * kMiB;
    m::updatemem = 26 * kMiB;
    m::extrapmem = 60 * kMiB;
    m::lusolvememexcmmnz = 8 * kMiB;
    m::dimmvmem = m::vnfgamem = m::sol1mem = m::mstsolmem = 1 * kMiB;
  }
  void report(bool pgdsim, bool svef, std::int64_t a, std::int64_t b, std::int64_t c) {
    ngtmem(false, 1, pgdsim, svef, a, b, c, 4 * a, 4 * b, 4 * c, false, 0, 400, debg, errmes);
  }
};

TEST_F(TotalMemory, WithoutSharing) {
  // Nonzero arrays of 262144 reals and 2 x 262144 integers are 3 MB.
  report(true, false, 262144, 262144, 262144);
  EXPECT_THAT(run.out_lines(),
              ::testing::ElementsAre(
                  " ", "  Total memory currently used for all arrays is approximately 56.00 megabytes.",
                  "  [This includes memory relating to current values:    MMNZ=262144, MMNZ1=262144 and MMNZ2=262144.]",
                  "  [Add about 5-10 megabytes for the memory used by the code.]",
                  "  [Total memory currently allocated for Coefficients and Updated",
                  "   Coefficients is about 0.0 and 0.0 MB respectively.]"));
  run.clear();
  // Without a simulation and without svef: tables, coefficients and the
  // unshareable part only; nonzero arrays not yet allocated.
  report(false, false, 1, 1, 1);
  EXPECT_THAT(run.out(), HasSubstr("approximately 35.00 megabytes."));
  EXPECT_THAT(run.out(), Not(HasSubstr("MMNZ")));
  run.clear();
  report(false, true, 1, 1, 1);
  EXPECT_THAT(run.out(), HasSubstr(" [This does NOT include memory related to MMNZ, MMNZ1 and MMNZ2. The"));
}

TEST_F(TotalMemory, SharingReportsTheLargestPhase) {
  ngmemwf::nzshm = ngmemwf::csshm = 1;
  ngmemwf::usesol1wk = ngmemwf::usemstsolwk = true;
  report(true, false, 65536, 65536, 65536);
  // The extrapolation (60 MB) is larger than the LU solve (4 x 0.75 + 8 MB):
  // 10 + 60 + 5 MB. Without sharing every phase adds up, the nonzero arrays
  // at their largest capacities since they are shared: tables 10,
  // unshareable 5, coefficients 20, updated coefficients and variables 6,
  // accuracy, step and multi-step arrays 4, LU solve 3 + 8: 56 MB.
  EXPECT_THAT(run.out(), HasSubstr("  Total memory estimate for all arrays is approximately 75.00 megabytes."));
  EXPECT_THAT(run.out(), HasSubstr("  [If memory sharing was not being used, this would be approx 56.00 megabytes.]"));
  run.clear();
  // A phase that needs a work file without one: no sharing.
  ngmemwf::usemstsolwk = false;
  report(true, false, 65536, 65536, 65536);
  EXPECT_THAT(run.out(), HasSubstr("is approximately 56.00 megabytes."));
  EXPECT_THAT(run.out(), Not(HasSubstr("If memory sharing")));
}

TEST_F(TotalMemory, HeadlineDecimals) {
  namespace m = ngmemwf;
  m::unshareablengmem1 = m::coeffmem = 0;
  m::tmem2 = 9999.99f * kMiB;
  report(false, false, 1, 1, 1);
  EXPECT_THAT(run.out(), HasSubstr("approximately 9999.99 megabytes."));
  m::tmem2 = 10000 * kMiB;
  report(false, false, 1, 1, 1);
  EXPECT_THAT(run.out(), HasSubstr("approximately 10000.0 megabytes."));
}

TEST_F(TotalMemory, CallersErrorShowsDetailsAndSurvives) {
  report(true, false, 1, 1, 1);
  EXPECT_THAT(run.out(), Not(HasSubstr("FormulasMem")));
  errmes = "E-Not enough memory for MMNZ";
  ngtmem(false, 1, true, false, 1, 1, 1, 1, 1, 1, true, 77, 400, debg, errmes);
  EXPECT_EQ(errmes, "E-Not enough memory for MMNZ");
  for (const char* part : {" [FormulasMem=", " [LHSNZBIG=77.]", " In megabytes, TmemUseIfShare_RMB = ",
                           "               MA48BMMNZMemUseIfShare_RMB= "}) {
    EXPECT_THAT(run.out(), HasSubstr(part));
  }
}

}  // namespace
