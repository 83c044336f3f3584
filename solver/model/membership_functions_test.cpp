// Membership functions of the condensation.
#include "solver/model/membership_functions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc3.h"
#include "solver/model/nbngcom1.h"

namespace {

namespace t = nbngcom1;
using ::testing::ElementsAre;

// Sets: 1 DOM (A, B, C), 2 COD (c, X, a), 3 NONE (empty), 4 UNK (elements
// not known). Functions: 1 DOM->COD, 2 DOM->DOM, 3 NONE->COD, 4 UNK->COD.
// Statements 1-4 compute functions 1-4, 5 is a formula, 6 computes
// function 1 in the post-simulation passes.
struct Membership : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  Membership() {
    const char* names[] = {"A", "B", "C", "c", "X", "a"};
    fvinc3::stel.allocate(6);
    for (std::int32_t k = 1; k <= 6; ++k) fvinc3::stel(k) = names[k - 1];
    t::numst = t::mmnst = 4;
    t::ssz.allocate(4), t::stnam.allocate(4), t::stelst.allocate(4), t::stadd.allocate(4);
    const char* set[] = {"DOM", "COD", "NONE", "UNK"};
    const std::int32_t size[] = {3, 3, 0, 2}, add[] = {1, 4, 0, 0};
    for (std::int32_t s = 1; s <= 4; ++s) {
      t::stnam(s) = set[s - 1], t::ssz(s) = size[s - 1], t::stadd(s) = add[s - 1];
      t::stelst(s) = s == 4 ? 'u' : 'k';
    }
    t::nummf = t::mmnmf = 4;
    t::mfdomain.allocate(4), t::mfcodomain.allocate(4), t::mfskippos.allocate(4);
    const std::int32_t dom[] = {1, 1, 3, 4}, cod[] = {2, 1, 2, 2};
    for (std::int32_t f = 1; f <= 4; ++f) t::mfdomain(f) = dom[f - 1], t::mfcodomain(f) = cod[f - 1], t::mfskippos(f) = -1;
    t::numig = t::mmnig = 6;
    t::igtp.allocate(6), t::igtbn.allocate(6), t::igpostsim.allocate(6);
    for (std::int32_t ig = 1; ig <= 6; ++ig) t::igtp(ig) = "mf", t::igtbn(ig) = ig, t::igpostsim(ig) = 'n';
    t::igtp(5) = "fm";
    t::igtbn(6) = 1, t::igpostsim(6) = 'y';
    t::ngallmfval("p", 1, errmes);
    fvinc1::prelim = true;
  }
  std::vector<std::int32_t> values() const {
    std::vector<std::int32_t> v;
    for (std::int32_t k = 1; k <= t::topmfvaluesarray; ++k) v.push_back(t::mfvaluesarray(k));
    return v;
  }
};

TEST_F(Membership, PositionsByNameIgnoringCase) {
  ng1mf(1, false, errmes);
  ng1mf(2, false, errmes);
  EXPECT_THAT(values(), ElementsAre(3, 0, 1, 1, 2, 3));
  EXPECT_EQ(t::mfskippos(1), 0);
  EXPECT_EQ(t::mfskippos(2), 3);
  EXPECT_THAT(run.out_lines(), ElementsAre("  Membership function from \"DOM\" to \"COD\"",
                                           "  Membership function from \"DOM\" to \"DOM\""));
  EXPECT_GE(t::dimmfvaluesarray, 6);
  // An empty domain records where its values would start, appends nothing.
  ng1mf(3, false, errmes);
  EXPECT_EQ(t::mfskippos(3), 6);
  EXPECT_EQ(t::topmfvaluesarray, 6);
  // Computed again in the first pass: appended, mfskippos at the new copy.
  fvinc1::prelim = false;
  ng1mf(1, true, errmes);
  EXPECT_EQ(t::mfskippos(1), 6);
  EXPECT_THAT(values(), ElementsAre(3, 0, 1, 1, 2, 3, 3, 0, 1));
}

TEST_F(Membership, WhenNothingIsComputed) {
  fvinc1::prelim = false;
  ng1mf(1, false, errmes);  // neither pass
  fvinc1::prelim = true;
  ng1mf(6, false, errmes);  // post-simulation statement
  EXPECT_EQ(t::topmfvaluesarray, 0);
  EXPECT_EQ(t::mfskippos(1), -1);
  EXPECT_TRUE(run.out().empty());
  // Once index conditions are sums, nothing at all, whatever the statement.
  t::haveconvertediinstosums = true;
  ng1mf(5, false, errmes);
  EXPECT_TRUE(run.out().empty());
}

TEST_F(Membership, Stops) {
  const struct {
    std::int32_t igno;
    const char* text;
  } cases[] = {{5, "E-Expect MF"}, {7, "E-Expect MF"}, {4, "E-Expect known elements"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.igno);
    run.clear();
    EXPECT_EQ(kx_testing::exit_code_of([&] { ng1mf(c.igno, true, errmes); }), rt::kExitInternal);
    EXPECT_THAT(run.out(), ::testing::HasSubstr(c.text));
  }
  // Names said to lie past the end of the name store are refused, not read.
  run.clear();
  t::stadd(2) = 5;
  EXPECT_EQ(kx_testing::exit_code_of([&] { ng1mf(1, true, errmes); }), rt::kExitInternal);
  EXPECT_THAT(run.out(), ::testing::HasSubstr("E-Element names outside the name store"));
}

}  // namespace
