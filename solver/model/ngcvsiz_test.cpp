// Sizes of coefficients and variables from their argument sets.
#include "solver/model/ngcvsiz.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/test_support.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"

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

// The 4-byte limit of one array: a product that turns negative, one that
// wraps to 0 but whose double passes the limit, and the largest square that
// fits.
TEST_F(Sizes, OneArrayLimit) {
  const struct {
    std::int64_t a, b;
    std::int32_t want;  // 0: too large
  } cases[] = {{46341, 46341, 0}, {65536, 65536, 0}, {46340, 46340, 2147395600}, {1, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a);
    run.clear();
    const std::int64_t dims[] = {c.a, c.b};
    std::int32_t total = -1;
    const int code = kx_testing::exit_code_of([&] { ngtarsz(2, dims, "Coefficient BIG         ", total, errmes); });
    if (c.want != 0) {
      EXPECT_EQ(code, -1);
      EXPECT_EQ(total, c.want);
      continue;
    }
    EXPECT_EQ(code, rt::kExitError);
    EXPECT_THAT(run.out_lines(), ::testing::IsSupersetOf({"  %% It seems that the array for Coefficient BIG has size",
                                                         "    larger than 2147483647. At present Kestran does not allow such arrays."}));
    EXPECT_THAT(run.out(), ::testing::HasSubstr("[TopicID:kxd9.4.1.1]"));
    EXPECT_THAT(run.out(), ::testing::HasSubstr("E-One array too large"));
  }
  std::int32_t total = -1;
  ngtarsz(0, nullptr, "Variable x", total, errmes);
  EXPECT_EQ(total, 1);  // no dimensions: one element
}

// The 4-byte count: coefficients and simulation variables are checked, a
// string coefficient counts characters (checked too), variables that are
// substituted or omitted give the plain product.
TEST_F(Sizes, FourByteCounts) {
  t::ssz(1) = 40;
  t::vcstat.allocate(1);
  t::csnam.allocate(3), t::vcnam.allocate(1);
  t::csnam(1) = "V", t::csnam(2) = "L", t::vcnam(1) = "x";
  std::int32_t size = -1;
  ngcvsiz("cs", 1, size, errmes);
  EXPECT_EQ(size, 2400000);
  ngcvsiz("cs", 2, size, errmes);
  EXPECT_EQ(size, 60);
  ngcvsiz("cs", 3, size, errmes);
  EXPECT_EQ(size, 1);
  for (char st : {'o', 's', 'c'}) {
    t::vcstat(1) = st;
    ngcvsiz("vc", 1, size, errmes);
    EXPECT_EQ(size, 180000);
  }
  // A string coefficient of 3 x 1,000,000,000 characters is past the limit
  // although its 3 elements are not.
  t::cschlen(2) = 1000000000;
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngcvsiz("cs", 2, size, errmes); }), rt::kExitError);
  EXPECT_THAT(run.out(), ::testing::HasSubstr("array for Coefficient L has size"));
  // Too large for the 4-byte result: stops even where the check is skipped.
  run.clear();
  t::ssz(2) = 2000000, t::ssz(3) = 2000;
  t::vcstat(1) = 'o';
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngcvsiz("vc", 1, size, errmes); }), rt::kExitError);
  EXPECT_THAT(run.out(), ::testing::HasSubstr("array for Variable x has size"));
}

TEST_F(Sizes, BytesAndRecords) {
  t::ssz(1) = 10, t::ssz(2) = 100;
  t::cssize.allocate(3);
  t::cssize(1) = 1000, t::cssize(2) = 60, t::cssize(3) = 1;
  const struct {
    bool dbl;
    const char* kind;
    std::int32_t no;
    std::int64_t bytes, recorded;
  } cases[] = {{false, "cs", 1, 4000, 4000}, {true, "cs", 1, 8000, 8000}, {true, "cs", 2, 60, 60},
               {true, "cs", 3, 4, 4},        {true, "vc", 1, 1200, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + std::to_string(c.no));
    ngbas1::usedoublec = c.dbl;
    std::int64_t bytes = 0;
    ngcvsizbytes(c.kind, c.no, bytes, errmes);
    EXPECT_EQ(bytes, c.bytes);
    if (std::string(c.kind) == "cs") {
      EXPECT_EQ(ngcssizebytes(c.no), c.recorded);
    }
  }
  ngbas1::usedoublec = false;
  t::cstp(3) = 'x';
  EXPECT_EQ(ngcssizebytes(3), 0);
  // Data Work file records: 180 values a record past the first.
  for (const auto& [n, want] : {std::pair{0, 2}, {1, 2}, {180, 2}, {181, 3}, {360, 3}, {361, 4}}) {
    t::ssz(3) = n;
    t::cstp(2) = 'r';
    t::cschlen(2) = 0;
    EXPECT_EQ(ngcsmr(2, errmes), want) << n;
  }
}

TEST_F(Sizes, BeforeAllocating) {
  ngtarsz2("cs", 1, errmes);  // 2.4e9 elements: no byte limit in this build
  ngtarsz2("vc", 1, errmes);
  const struct {
    const char* kind;
    std::int32_t no;
    const char* text;
  } cases[] = {{"cs", 0, "E - csno out of range"}, {"vc", 2, "E - vcno out of range"},
               {"uc", 1, "E-bad csvctp (cs/vc)"}, {"cs", 3, "E-Unexpected CSTP: x"}};
  t::cstp(3) = 'x';
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    run.clear();
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngtarsz2(c.kind, c.no, errmes); }), rt::kExitInternal);
    EXPECT_THAT(run.out(), ::testing::HasSubstr(c.text));
  }
}

// Pointer ranks: a scalar 1, three arguments 3, nine arguments 7 when the
// program serves rank 7 (else 9), a string coefficient 1; "uc" as "cs".
TEST(PointerRank, ByArguments) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  t::numst = t::mmnst = 1;
  t::ssz.allocate(1);
  t::ssz(1) = 2;
  t::numcs = t::mmncs = 4;
  t::cstp.allocate(4), t::csnind.allocate(4), t::csstnp.allocate(4), t::cschlen.allocate(4);
  t::csstn.allocate(9);
  for (std::int32_t k = 1; k <= 9; ++k) t::csstn(k) = 1;
  const std::int32_t nind[] = {0, 3, 9, 2};
  const char tp[] = "rris";
  for (std::int32_t c = 1; c <= 4; ++c) t::cstp(c) = tp[c - 1], t::csnind(c) = nind[c - 1], t::csstnp(c) = 1;
  t::numvc = t::mmnvc = 1;
  t::vcnind.allocate(1), t::vcstnp.allocate(1), t::vcstn.allocate(1);
  t::vcnind(1) = 1, t::vcstnp(1) = 1, t::vcstn(1) = 1;
  const struct {
    const char* kind;
    std::int32_t no, most, want;
  } cases[] = {{"cs", 1, 7, 1}, {"uc", 2, 7, 3}, {"cs", 3, 7, 7}, {"cs", 3, 11, 9}, {"cs", 4, 7, 1}, {"vc", 1, 7, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.no);
    t::maxdimptrngprog = c.most;
    std::int32_t rank = 0;
    ngptrdim(c.kind, c.no, rank, errmes);
    EXPECT_EQ(rank, c.want);
  }
}

}  // namespace
