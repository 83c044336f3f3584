// The error reports of the extra-statement parsers.
#include "solver/model/parser_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/test_support.h"
#include "solver/cmf/cmf_test_support.h"
#include "solver/cmtext/kxcm.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// The statement store in kxcm is shared by the whole process, so it is reset before and after each
// test; statements read by one test would otherwise still be there for the next.
struct Reports : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  Reports() { kxcm::reset(); }
  ~Reports() override { kxcm::reset(); }
};

TEST_F(Reports, BothKindsRejectTheStatementAndTheRun) {
  ASSERT_TRUE(cmf_testing::read_cmf({"method = euler ;"}));
  // "method = " takes nine characters, so an offset of 9 from the statement's start is its tenth
  // character, which the report must call character number 10.
  const std::int32_t at = kxcm::cmst(1) + 9;  // the "e" of euler
  for (auto report : {&nbsse2, &nbsme2}) {
    run.clear();
    // Both flags are raised again in each round, so the second report has to clear them itself.
    nbsdec::state.kxok = true;
    nbpflags::state.semok = true;
    report(0, at, kxcm::mmcm, kxcm::cmst, kxcm::cmen, 1, kxcm::mmcmch, kxcm::cmch, true, errmes);
    EXPECT_FALSE(nbsdec::state.kxok);
    EXPECT_FALSE(nbpflags::state.semok);
    EXPECT_THAT(run.out_lines(), Contains("  method = euler ;"));
    // Eleven blanks stand before the "?": the two that indent the echoed statement and the nine
    // characters ahead of the "e".
    EXPECT_THAT(run.out_lines(), Contains("           ?"));
    EXPECT_THAT(run.out(), HasSubstr("%% Semantic error in Command file statement number 1 near"));
    EXPECT_THAT(run.out(), HasSubstr("character number 10."));
  }
}

// The stop must come before the flags are touched, so kxok is still true afterwards.
TEST_F(Reports, SemanticErrorWithoutSemanticChecksStops) {
  ASSERT_TRUE(cmf_testing::read_cmf({"method = euler ;"}));
  nbpflags::state.semchk = false;
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              nbsme2(0, kxcm::cmst(1), kxcm::mmcm, kxcm::cmst, kxcm::cmen, 1, kxcm::mmcmch, kxcm::cmch, true, errmes);
            }),
            rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("(E-Cannot be semantic error if SEMCHK is FALSE)"));
  EXPECT_TRUE(nbsdec::state.kxok);  // nothing reported
}

TEST(ParserState, StartValues) {
  kx_testing::fresh_run run;
  EXPECT_EQ(nbsdec::state.dfpostsim, 'n');
  EXPECT_EQ(nbsdec::state.currentpostsim, 'n');
  EXPECT_FALSE(nbsdec::state.rqszub);
  EXPECT_FALSE(nbsdec::state.stok);
  EXPECT_TRUE(nbpflags::state.semchk);
  EXPECT_TRUE(nbpflags::state.semok);
  EXPECT_EQ(nbunits::recun, 0);
}

}  // namespace
