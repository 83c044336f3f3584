/*
 * Checks the packing and unpacking of SSA results on small header array files written to a
 * temporary folder. One test reads a hand-made solution with GetResults and then spoils one header
 * at a time to check the exact messages. The other uses the same solution as template for
 * WriteResults, reads the headers back, and also covers the limits and the plain results vector.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gui/forms/kit_test_support.h"
#include "gui/ssa/harvec.h"
#include "gui/ssa/ssarun.h"

namespace {

using ssa::THarOut;

THarOut Ints(const std::string& n, std::vector<std::int32_t> v) { return {n, n, true, {}, v, 0}; }
// rows is handed on as the last field. CUMS is given 1 because WriteResults wants a first
// dimension of 1 when there are two.
THarOut Reals(const std::string& n, std::vector<double> v, std::int64_t rows = 0) { return {n, n, false, v, {}, rows}; }

// Three variables of 2, 3 and 1 components: the first kept whole, the
// second keeps its third component and has its second shocked, the third
// is shocked whole.
std::vector<THarOut> Solution() {
  return {Ints("VNCP", {2, 3, 1}), Ints("ORND", {2, 1, 0}), Ints("ORNL", {3}), Reals("CUMS", {1.5, 2.5, 7}, 1),
          Ints("SHCK", {0, 1, 1}), Ints("SHCL", {2}),       Reals("SHOC", {9, 4})};
}

TEST(SsaResults, ResultsOfASolutionFile) {
  kit_test::TempDir tmp;
  std::string msg;
  const std::string f = tmp.str("s.sl4");
  ASSERT_TRUE(ssa::WriteHarHeaders(f, Solution(), msg)) << msg;
  std::vector<double> v;
  ASSERT_TRUE(ssa::GetResults(f, 6, v, msg)) << msg;
  // After the unused entry 0 come the two kept values of the first variable, then 0, the shock 9
  // and the kept 7 of the second, and the shock 4 of the third.
  EXPECT_EQ(v, (std::vector<double>{0, 1.5, 2.5, 0, 9, 7, 4}));
  struct Case {
    std::size_t head;
    THarOut bad;
    std::string msg;
  } cases[] = {
      {2, Ints("ORNL", {3, 1}), "ListSkip/NumORNDList problem[GetResults]"},
      {3, Reals("CUMS", {1.5, 2.5, 7, 8}, 1), "CumsSkip/NumEndogResults problem[GetResults]"},
      {6, Reals("SHOC", {9, 4, 5}), "ShockSkip/NumShocks problem[GetResults]"},
      {5, Ints("SHCL", {2, 1}), "ListSkip/NumShockList problem[GetResults]"},
  };
  // Each case adds one surplus entry to a single header. msg is not cleared between cases, so the
  // exact comparison also shows that the old text is replaced.
  for (const Case& c : cases) {
    std::vector<THarOut> s = Solution();
    s[c.head] = c.bad;
    ASSERT_TRUE(ssa::WriteHarHeaders(f, s, msg)) << msg;
    EXPECT_FALSE(ssa::GetResults(f, 6, v, msg));
    EXPECT_EQ(msg, c.msg);
  }
}

TEST(SsaResults, SolutionFormAndLimits) {
  kit_test::TempDir tmp;
  std::string msg;
  const std::string templ = tmp.str("t.sl4"), slz = tmp.str("m.slz");
  ASSERT_TRUE(ssa::WriteHarHeaders(templ, Solution(), msg)) << msg;
  // Kept components take their values; other non-zero ones become shocks.
  const std::vector<double> v = {0, 1, 2, 0, 5e40, 3, 0};
  ASSERT_TRUE(ssa::WriteResults(templ, 6, v, slz, msg)) << msg;
  std::vector<double> cums, shoc;
  std::vector<std::int64_t> dims;
  std::vector<std::int32_t> shck, shcl;
  ASSERT_TRUE(ssa::ReadRealHeader(slz, "CUMS", cums, dims, msg));
  EXPECT_EQ(cums, (std::vector<double>{1, 2, 3}));
  ASSERT_TRUE(ssa::ReadRealHeader(slz, "SHOC", shoc, dims, msg));
  ASSERT_EQ(shoc.size(), 1u);
  EXPECT_FLOAT_EQ(static_cast<float>(shoc[0]), 3.3e38f);
  ASSERT_TRUE(ssa::ReadIntHeader(slz, "SHCK", shck, msg));
  EXPECT_EQ(shck, (std::vector<std::int32_t>{0, 1, 0}));
  ASSERT_TRUE(ssa::ReadIntHeader(slz, "SHCL", shcl, msg));
  EXPECT_EQ(shcl, (std::vector<std::int32_t>{2}));
  bool limited;
  EXPECT_EQ(ssa::ZTDoubleToKXReal(-4e38, limited), -3.3e38);
  EXPECT_TRUE(limited);
  EXPECT_TRUE(std::isnan(ssa::ZTDoubleToKXReal(NAN, limited)));
  EXPECT_FALSE(limited);
  // A results vector round trip, and the check of its size.
  ASSERT_TRUE(ssa::WriteValuesToResultsHeaderOnFile(tmp.str("r.slz"), {0, 1, 2, 3}, msg)) << msg;
  std::vector<double> back;
  ASSERT_TRUE(ssa::GetResultsFromSLZFile(tmp.str("r.slz"), 3, back, msg)) << msg;
  EXPECT_EQ(back, (std::vector<double>{0, 1, 2, 3}));
  // Three rows are stored, so asking for four must fail.
  EXPECT_FALSE(ssa::GetResultsFromSLZFile(tmp.str("r.slz"), 4, back, msg));
}

}  // namespace
