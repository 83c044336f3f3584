// Sizes of coefficients and variables from their argument sets.
#include "solver/model/ngcvsiz.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/test_support.h"
#include "solver/model/nbngcom1.h"

namespace {

namespace t = nbngcom1;

struct Sizes : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  Sizes() {
    // Sets 1..3 of sizes 40000, 60000 and 3; coefficients V(1,2) real,
    // L(3) string of 20, S() scalar; variable x(2,3).
    t::ssz.allocate(3);
    t::ssz(1) = 40000, t::ssz(2) = 60000, t::ssz(3) = 3;
    t::numcs = t::mmncs = 3;
    t::cstp.allocate(3), t::csnind.allocate(3), t::csstnp.allocate(3), t::cschlen.allocate(3);
    t::csstn.allocate(3);
    t::cstp(1) = 'r', t::csnind(1) = 2, t::csstnp(1) = 1, t::csstn(1) = 1, t::csstn(2) = 2;
    t::cstp(2) = 's', t::csnind(2) = 1, t::csstnp(2) = 3, t::csstn(3) = 3, t::cschlen(2) = 20;
    t::cstp(3) = 'i', t::csnind(3) = 0, t::csstnp(3) = 4;
    t::numvc = t::mmnvc = 1;
    t::vcnind.allocate(1), t::vcstnp.allocate(1), t::vcstn.allocate(2);
    t::vcnind(1) = 2, t::vcstnp(1) = 1, t::vcstn(1) = 2, t::vcstn(2) = 3;
  }
};

TEST_F(Sizes, ProductOfTheArgumentSets) {
  const struct {
    const char* kind;
    std::int32_t no;
    std::int64_t want;
  } cases[] = {{"cs", 1, 2400000000LL}, {"cs", 2, 60}, {"cs", 3, 1}, {"vc", 1, 180000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.no);
    std::int64_t size = -1;
    ngcvsizi8(c.kind, c.no, size, errmes);
    EXPECT_EQ(size, c.want);  // past the 4-byte range without overflow
  }
}

TEST_F(Sizes, Stops) {
  std::int64_t size = 0;
  const struct {
    const char* kind;
    std::int32_t no;
    const char* text;
  } cases[] = {{"cs", 4, "E - csno out of range"}, {"vc", 0, "E - vcno out of range"},
               {"xx", 1, "E-bad csvctp (cs/vc)"}, {"vc", 1, "E-Set size should not be negative"}};
  t::ssz(3) = -1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    run.clear();
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngcvsizi8(c.kind, c.no, size, errmes); }), rt::kExitInternal);
    EXPECT_THAT(run.out(), ::testing::HasSubstr(c.text));
  }
}

}  // namespace
