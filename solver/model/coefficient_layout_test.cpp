// Coefficient totals of a phase, string positions, subset-map end and the
// membership functions' values array.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/test_support.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc4.h"
#include "solver/model/fvinc6.h"
#include "solver/model/coefficient_layout.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/psimmod2.h"

namespace {

using ::testing::HasSubstr;
namespace t = nbngcom1;

// Coefficients A(1,2) real, B(2) integer, C(1) string of 5, D(2) string of
// 2, P(1) real after the simulation; sets of sizes 3 and 4. Membership
// functions: 1 on set 2 needed before the simulation, 2 on set 1 after it.
struct CoefficientTotals : ::testing::Test {
  // Declared first, so that the tables below are filled after the fresh run has been set up.
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  bool didpre = false;

  CoefficientTotals() {
    t::ssz.allocate(2);
    t::ssz(1) = 3, t::ssz(2) = 4;
    t::numcs = t::mmncs = 5;
    for (auto* a : {&t::cstp, &t::cspostsim}) a->allocate(5);
    for (auto* a : {&t::csnind, &t::csstnp, &t::cschlen, &t::cschwkst}) a->allocate(5);
    t::csdim.allocate(5, 7);
    t::csstn.allocate(5);
    const char tp[] = "rissr", post[] = "nnnny";
    // The lists go by coefficient number. A starts at pool entry 1 and takes sets 1 and 2, so it
    // is 3 x 4; P starts at entry 4 like C, so both run over set 1.
    const std::int32_t nind[] = {2, 1, 1, 1, 1}, first[] = {1, 3, 4, 5, 4}, pool[] = {1, 2, 2, 1, 2}, len[] = {0, 0, 5, 2, 0};
    for (std::int32_t c = 1; c <= 5; ++c) {
      t::cstp(c) = tp[c - 1], t::cspostsim(c) = post[c - 1], t::csnind(c) = nind[c - 1];
      // -5 marks a start position that has not been written, which lets a test see that
      // coefficients other than strings are left alone.
      t::csstnp(c) = first[c - 1], t::cschlen(c) = len[c - 1], t::cschwkst(c) = -5;
    }
    for (std::int32_t k = 1; k <= 5; ++k) t::csstn(k) = pool[k - 1];
    // Without subsets ssmpst has a single entry, the end position: nssmp + 1, so 9 + 1 = 10 after
    // the call.
    t::numss = 0;
    t::ssmpst.allocate(1);
    fvinc6::nssmp = 9;
    t::numig = t::mmnig = 3;
    t::igtp.allocate(3), t::igtbn.allocate(3), t::igpostsim.allocate(3);
    t::igtp(1) = "mf", t::igtbn(1) = 1, t::igpostsim(1) = 'n';
    t::igtp(2) = "mf", t::igtbn(2) = 2, t::igpostsim(2) = 'y';
    // This entry is not of type mf. Its number 9 lies outside the two membership functions and
    // must not count towards the values array.
    t::igtp(3) = "fm", t::igtbn(3) = 9, t::igpostsim(3) = 'n';
    t::nummf = t::mmnmf = 2;
    t::mfdomain.allocate(2), t::mfneededforngorfv.allocate(2), t::mfskippos.allocate(2);
    t::mfdomain(1) = 2, t::mfdomain(2) = 1;
    t::mfneededforngorfv(1) = t::mfneededforngorfv(2) = 't';
    // ngapr1 frees the values array before making a new one, so one has to exist before the first
    // call.
    t::ngallmfval("p", 1, errmes);
  }
};

TEST_F(CoefficientTotals, BeforeTheSimulation) {
  ngapr1(true, didpre, errmes);
  EXPECT_TRUE(didpre);
  // A has 3 x 4 = 12 real elements; P is real too but belongs to the phase after the simulation.
  EXPECT_EQ(fvinc1::tprcm, 12);
  EXPECT_EQ(fvinc4::tprcmdouble, 12.0);
  EXPECT_EQ(fvinc1::tpicm, 4);
  EXPECT_EQ(fvinc4::tpicmdouble, 4.0);
  // String positions follow one another in coefficient order.
  EXPECT_EQ(fvinc4::tpchcsmem, 15 + 8);
  // C holds 3 strings of 5 characters in positions 1 to 15, so D's 4 strings of 2 begin at 16 and
  // the total is 23.
  EXPECT_EQ(t::cschwkst(3), 1);
  EXPECT_EQ(t::cschwkst(4), 16);
  EXPECT_EQ(t::cschwkst(1), -5);
  EXPECT_EQ(t::csdim(1, 1), 3);
  EXPECT_EQ(t::csdim(1, 2), 4);
  EXPECT_EQ(t::ssmpst(1), 10);
  // Function 1 alone counts here, with one value for each of the 4 elements of set 2.
  EXPECT_EQ(t::mfvaluesarray.size(), 4);
  for (auto v : t::mfvaluesarray) EXPECT_EQ(v, -1);
  EXPECT_EQ(t::mfskippos(1), -1);
  EXPECT_FALSE(t::mfalldonefstpas);
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
}

TEST_F(CoefficientTotals, AfterTheSimulationKeepsComputedValues) {
  ngapr1(true, didpre, errmes);
  // Two values are entered by hand; topmfvaluesarray says how many leading entries an enlargement
  // has to carry over.
  t::mfvaluesarray(1) = 5, t::mfvaluesarray(2) = 6;
  t::topmfvaluesarray = 2;
  ngapr1(false, didpre, errmes);  // not the first post-simulation pass
  // P's 3 elements are counted in this pass too, although the values array keeps its size.
  EXPECT_EQ(psimmod2::tprcmps, 3);
  EXPECT_EQ(t::mfvaluesarray.size(), 4);
  psimmod1::postsimpass1 = true;
  ngapr1(false, didpre, errmes);
  EXPECT_EQ(psimmod2::tprcmpsdouble, 3.0);
  EXPECT_EQ(psimmod2::tpicmps, 0);
  // 4 values for function 1 plus 3 for function 2, which runs over set 1.
  ASSERT_EQ(t::mfvaluesarray.size(), 7);
  EXPECT_EQ(t::mfvaluesarray(1), 5);
  EXPECT_EQ(t::mfvaluesarray(2), 6);
  EXPECT_EQ(t::mfvaluesarray(3), -1);
  EXPECT_EQ(t::mfvaluesarray(7), -1);
}

TEST_F(CoefficientTotals, ValuesArraySizes) {
  // The flag alone brings the size down to 1, though both functions are still in the tables.
  t::haveconvertediinstosums = true;
  ngapr1(true, didpre, errmes);
  EXPECT_EQ(t::mfvaluesarray.size(), 1);
  t::haveconvertediinstosums = false;
  // With nothing to compute the array still gets one entry.
  t::nummf = 0;
  t::numig = 0;
  ngapr1(true, didpre, errmes);
  EXPECT_EQ(t::mfvaluesarray.size(), 1);
  EXPECT_TRUE(t::mfalldonefstpas);
}

TEST_F(CoefficientTotals, Stops) {
  t::cstp(2) = 'x';
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngapr1(true, didpre, errmes); }), rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected CSTP: x"));
  t::cstp(2) = 'i';
  // Freeing a values array that was never made is the deallocation stop
  // (24300, status 1), which ends as a program defect.
  t::mfvaluesarray.deallocate();
  // Drops the text of the first stop, so that the matches below can come only from the second.
  run.clear();
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngapr1(true, didpre, errmes); }), rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("Trying to deallocate something not allocated"));
  EXPECT_THAT(run.out(), HasSubstr("(IOSTAT value is 1.)"));
}

}  // namespace
