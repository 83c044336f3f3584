// Allocation of all coefficients and the memory totals of the allocated ones.
#include "solver/model/coefficient_allocation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/test_support.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/testsupport/fake_storage.h"

namespace {

namespace t = nbngcom1;

// A(3,2) real, B(4) integer, C scalar real, P(2) real of the post-simulation
// passes; none allocated at first.
struct AllCoefficients : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  fake_storage::model m;
  std::int32_t a = 0, b = 0, c = 0, p = 0;
  AllCoefficients() {
    a = m.coefficient("A", 'r', {3, 2});
    b = m.coefficient("B", 'i', {4});
    c = m.coefficient("C", 'r', {});
    p = m.coefficient("P", 'r', {2});
    for (std::int32_t n = 1; n <= 4; ++n) m.cs(n).allocated = false;
    t::csisallocated.allocate(4);
    t::cssize.allocate(4);
    t::csdim.allocate(4, 7);
    m.install();
    t::cspostsim(p) = 'y';
  }
};

TEST_F(AllCoefficients, AllocateOnceAndRefill) {
  ngalanpc(errmes);
  EXPECT_EQ(m.allocations, 3);
  EXPECT_TRUE(t::csisallocated(a) && t::csisallocated(b) && t::csisallocated(c));
  EXPECT_FALSE(t::csisallocated(p));  // post-simulation coefficients are never allocated here
  EXPECT_EQ(t::cssize(a), 6);
  ngalanpc(errmes);
  EXPECT_EQ(m.allocations, 3);  // nothing the second time
  const std::int32_t fills = m.fills;
  ngalanpcv2(false, true, errmes);
  EXPECT_EQ(m.fills, fills + 3);
  EXPECT_EQ(m.allocations, 3);
  // A coefficient freed since cannot be refilled.
  ngda1c(b, errmes);
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngalanpcv2(false, true, errmes); }), rt::kExitInternal);
  EXPECT_THAT(run.out(), ::testing::HasSubstr("E-Expect CSNO to be allocated"));
}

TEST_F(AllCoefficients, FreeAll) {
  ngalanpc(errmes);
  ngal1c(p, errmes);
  ngdaac(errmes);
  EXPECT_EQ(m.frees, 4);
  for (std::int32_t n = 1; n <= 4; ++n) EXPECT_FALSE(t::csisallocated(n));
  ngdaac(errmes);
  EXPECT_EQ(m.frees, 4);  // only allocated ones are freed
}

TEST_F(AllCoefficients, ResetBeforeThePreliminaryPass) {
  fvinc1::tprcm = 9, fvinc1::tpicm = 8;
  fvinc6::nssmp = 12;
  t::numss = 2;
  t::ssmpst.allocate(3);
  for (auto& v : t::ssmpst) v = 5;
  ngalanpc(errmes);  // records real extents
  ngbpre(errmes);
  EXPECT_EQ(fvinc1::tprcm, 0);
  EXPECT_EQ(fvinc1::tpicm, 0);
  EXPECT_EQ(fvinc6::nssmp, 0);
  EXPECT_EQ(t::ssmpst(1), 0);
  EXPECT_EQ(t::ssmpst(2), 0);
  EXPECT_EQ(t::ssmpst(3), 5);  // the end marker is not a subset's start
  const std::int32_t want_a[] = {-1, -1, 1, 1, 1, 1, 1};
  for (std::int32_t i = 1; i <= 7; ++i) {
    EXPECT_EQ(t::csdim(a, i), want_a[i - 1]) << i;
    EXPECT_EQ(t::csdim(c, i), 1) << i;
  }
}

TEST_F(AllCoefficients, NoCoefficients) {
  t::numcs = 0;
  fvinc1::tprcm = 3;
  ngbpre(errmes);
  ngalanpc(errmes);
  ngalanpcv2(false, true, errmes);
  ngdaac(errmes);
  ngcsmem(errmes);
  EXPECT_EQ(fvinc1::tprcm, 0);
  EXPECT_EQ(m.allocations + m.fills + m.frees, 0);
  EXPECT_EQ(t::totprecsmemnow, 0);
}

// Bytes of the allocated coefficients, before and after the simulation
// apart, with the largest values kept.
TEST_F(AllCoefficients, MemoryTotals) {
  t::maxprecsmem = 7;
  ngcsmem(errmes);
  EXPECT_EQ(t::totprecsmemnow, 0);
  EXPECT_EQ(t::totpostcsmemnow, 0);
  EXPECT_EQ(t::maxprecsmem, 7);  // no coefficient allocated: maxima unchanged
  ngalanpc(errmes);
  ngal1c(p, errmes);
  ngcsmem(errmes);
  EXPECT_EQ(t::totprecsmemnow, 6 * 4 + 4 * 4 + 4);
  EXPECT_EQ(t::totpostcsmemnow, 2 * 4);
  ngbas1::usedoublec = true;  // reals in double precision
  ngcsmem(errmes);
  EXPECT_EQ(t::totprecsmemnow, 6 * 8 + 4 * 4 + 8);
  ngbas1::usedoublec = false;
  ngda1c(a, errmes);
  ngda1c(p, errmes);
  ngcsmem(errmes);
  EXPECT_EQ(t::totprecsmemnow, 4 * 4 + 4);
  EXPECT_EQ(t::totpostcsmemnow, 0);
  EXPECT_EQ(t::maxprecsmem, 6 * 8 + 4 * 4 + 8);
  EXPECT_EQ(t::maxpostcsmem, 2 * 8);
  EXPECT_EQ(t::totucmem, 0);
}

}  // namespace
