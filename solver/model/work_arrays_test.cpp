// The solver's work arrays: extents and capacity variables, the arrays
// that replace themselves, the give-backs that may or may not stop, the
// 8-byte scratch size, and the stops with their routine names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "solver/base/test_support.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/fvcomp.h"
#include "solver/model/fvinc1b.h"
#include "solver/model/fvinc5b.h"
#include "solver/model/fvinc8.h"
#include "solver/model/kxaccsum.h"
#include "solver/model/kxcwk.h"
#include "solver/model/kxiwk.h"
#include "solver/model/kxrwk.h"
#include "solver/model/simres0.h"

namespace {

using ::testing::HasSubstr;

struct WorkArrays : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  ~WorkArrays() override { alloc_protocol::state = {}; }
};

TEST_F(WorkArrays, ValueArraysFollowTheFirstExtent) {
  EXPECT_EQ(fvinc1b::dmmtog, 50);
  fvinc1b::allril(2, 3, 4, errmes);
  EXPECT_EQ(fvinc1b::rs.extent(1), 50);
  EXPECT_EQ(fvinc1b::rs.extent(2), 2);
  EXPECT_EQ(fvinc1b::is.extent(2), 3);
  EXPECT_EQ(fvinc1b::lg.extent(2), 4);
  for (const auto* a : {&fvinc1b::rcompare}) EXPECT_EQ(a->extent(2), 2);
  EXPECT_EQ(fvinc1b::icompare.size(), 100);
  EXPECT_EQ(fvinc1b::lcompare.size(), 100);
  // A later pass shrinks the first extent and makes them again.
  fvinc1b::dmmtog = 7;
  fvinc1b::deallril(errmes);
  fvinc1b::allril(fvinc1b::mmfvrs, fvinc1b::mmfvis, fvinc1b::mmfvlg, errmes);
  EXPECT_EQ(fvinc1b::rs.extent(1), 7);
  EXPECT_EQ(fvinc1b::rs.size(), 7 * 2);
  EXPECT_EQ(fvinc1b::lcompare.size(), 7 * 2);

  fvinc1b::alloir(1, 2, 3, 4, errmes);
  EXPECT_EQ(fvinc1b::mmfvop, 1);
  EXPECT_EQ(fvinc1b::fvop.size(), 1);
  EXPECT_EQ(fvinc1b::fvint.size(), 2);
  EXPECT_EQ(fvinc1b::fvrc.size(), 3);
  EXPECT_EQ(fvinc1b::fvic.size(), 4);
  EXPECT_EQ(fvinc1b::mmfvic, 4);
}

TEST_F(WorkArrays, ComplementarityTables) {
  fvcomp::ngalcp("p", 1, errmes);
  EXPECT_EQ(fvcomp::mmncp, 1);
  EXPECT_EQ(fvcomp::cpint.extent(1), 11);
  EXPECT_EQ(fvcomp::cpint.extent(2), 1);
  EXPECT_EQ(fvcomp::cpreal.extent(1), 2);
  EXPECT_EQ(fvcomp::cpreal.extent(2), 1);
  fvcomp::cpchar(1) = std::string(70, 'x');
  EXPECT_EQ(fvcomp::cpchar(1), std::string(63, 'x'));
  fvcomp::ngalcp("d", 4, errmes);
  EXPECT_EQ(fvcomp::cpint.size(), 44);
  EXPECT_EQ(fvcomp::cpbactol.size(), 4);
  EXPECT_EQ(fvcomp::cpchar(1), "");  // contents are not kept
  // The count in use is never the allocator's.
  EXPECT_EQ(fvcomp::numcp, 0);
}

TEST_F(WorkArrays, ReplacingAndReallocating) {
  fvinc5b::allmco1(5, errmes);  // nothing to free yet
  EXPECT_EQ(fvinc5b::mco, 5);
  fvinc5b::allmco1(2, errmes);  // smaller is fine
  EXPECT_EQ(fvinc5b::mco, 2);
  for (const auto* a : {&fvinc5b::lrw, &fvinc5b::adr, &fvinc5b::icn}) EXPECT_EQ(a->size(), 2);
  EXPECT_EQ(fvinc5b::ent.size(), 2);

  fvinc8::allcow("p", 1, errmes);
  fvinc8::allcow("d ", 9, errmes);
  EXPECT_EQ(fvinc8::drcow, 9);
  EXPECT_EQ(fvinc8::rcow.size(), 9);

  simres0::allsmr(0, errmes);  // 0 is an empty array with the size kept
  EXPECT_EQ(simres0::dsmres, 0);
  EXPECT_TRUE(simres0::simres.allocated());
  EXPECT_EQ(simres0::simres.size(), 0);
}

TEST_F(WorkArrays, ScratchArrays) {
  kxrwk::kxdrw(errmes);  // quiet when nothing is taken
  kxrwk::kxarw(3, errmes);
  EXPECT_EQ(kxrwk::drwork, std::int64_t{3});
  kxrwk::kxdrw(errmes);
  EXPECT_FALSE(kxrwk::rwork.allocated());
  kxrwk::kxarwi8(6, errmes);
  EXPECT_EQ(kxrwk::rwork.size(), 6);
  kxrwk::kxdrw(errmes);

  kxiwk::kxaiw(4, errmes);
  EXPECT_EQ(kxiwk::diwork, 4);
  kxiwk::kxdiw(errmes);
  kxcwk::kxacw(2, errmes);
  EXPECT_EQ(kxcwk::dcwork, 2);
  kxcwk::cwork(2) = std::string(1100, 'c');
  EXPECT_EQ(kxcwk::cwork(2), std::string(1024, 'c'));
  kxcwk::kxdcw(errmes);
  EXPECT_FALSE(kxcwk::cwork.allocated());
}

TEST_F(WorkArrays, SummaryLinesAreRemadeBlank) {
  for (const int n : {3, 1}) {
    kxaccsum::ngacsall("v", n, errmes);
    ASSERT_EQ(kxaccsum::varaccsumstrings.size(), n);
    for (int k = 1; k <= n; ++k) EXPECT_EQ(kxaccsum::varaccsumstrings(k).view(), std::string(132, ' '));
    EXPECT_EQ(kxaccsum::numvarsumstrings, 0);
    EXPECT_EQ(kxaccsum::varaccsumtype, ' ');
    // What a writer leaves behind is wiped by the next call.
    kxaccsum::varaccsumstrings(1) = "line";
    kxaccsum::numvarsumstrings = 1;
    kxaccsum::varaccsumtype = 'x';
  }
  kxaccsum::ngacsall("d", 2, errmes);
  EXPECT_EQ(kxaccsum::dataaccsumstrings.size(), 2);
  EXPECT_EQ(kxaccsum::varaccsumstrings(1), "line");  // the other kind is left alone
}

TEST_F(WorkArrays, Stops) {
  const struct {
    const char* what;
    std::function<void(rt::text_ref)> call;
    int exit;
    const char* text;
  } cases[] = {
      // Give-backs of what was never taken.
      {"kxdiw", [](rt::text_ref e) { kxiwk::kxdiw(e); }, 4, "(IOSTAT value is 1.)"},
      {"kxdcw", [](rt::text_ref e) { kxcwk::kxdcw(e); }, 4, "(IOSTAT value is 1.)"},
      {"deallril", [](rt::text_ref e) { fvinc1b::deallril(e); }, 4, "(IOSTAT value is 1.)"},
      {"ngalcp d first", [](rt::text_ref e) { fvcomp::ngalcp("d", 1, e); }, 4, "(IOSTAT value is 1.)"},
      {"allcow d first", [](rt::text_ref e) { fvinc8::allcow("d", 1, e); }, 4, "(IOSTAT value is 1.)"},
      // A second take before the give-back.
      {"kxaiw twice",
       [](rt::text_ref e) {
         kxiwk::kxaiw(1, e);
         kxiwk::kxaiw(1, e);
       },
       rt::kExitError, "(ERROR RETURN FROM ROUTINE:KXAIW )"},
      {"kxarw then kxarwi8",
       [](rt::text_ref e) {
         kxrwk::kxarw(1, e);
         kxrwk::kxarwi8(1, e);
       },
       rt::kExitError, "(ERROR RETURN FROM ROUTINE:KXARWI8)"},
      {"allsmr twice",
       [](rt::text_ref e) {
         simres0::allsmr(1, e);
         simres0::allsmr(1, e);
       },
       rt::kExitError, "(ERROR RETURN FROM ROUTINE:ALLSMR)"},
      {"allril twice",
       [](rt::text_ref e) {
         fvinc1b::allril(1, 1, 1, e);
         fvinc1b::allril(1, 1, 1, e);
       },
       rt::kExitError, "(ERROR RETURN FROM ROUTINE:ALLRIL)"},
      // A size whose byte count cannot be represented.
      {"kxarwi8 2^62", [](rt::text_ref e) { kxrwk::kxarwi8(std::int64_t{1} << 62, e); }, rt::kExitError,
       "(IOSTAT value is 5014.)"},
      // Codes the routines do not know.
      {"allcow x", [](rt::text_ref e) { fvinc8::allcow("x", 1, e); }, 4, "E-Unexpected ACTION"},
      {"ngalcp dnc", [](rt::text_ref e) { fvcomp::ngalcp("dnc", 1, e); }, 4, "E-Unexpected ACTION"},
      {"ngacsall x", [](rt::text_ref e) { kxaccsum::ngacsall("V", 1, e); }, 4, "E-Unexpected SumType"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kx_testing::fresh_run one;  // a case's internal-error mark must not reach the next
    for (auto reset : {kxiwk::reset_state, kxcwk::reset_state, kxrwk::reset_state, fvinc1b::reset_state,
                       fvcomp::reset_state, fvinc8::reset_state, simres0::reset_state})
      reset();
    EXPECT_EQ(kx_testing::exit_code_of([&] { c.call(errmes); }), c.exit);
    EXPECT_THAT(one.out(), HasSubstr(c.text));
  }
}

TEST_F(WorkArrays, FailureHalfWayStopsWithoutRetry) {
  // cpreal of 2 x 8 reals cannot be had: cpint stays, the rest is not made.
  alloc_protocol::state.refuse = [](std::int64_t bytes) { return bytes == 2 * 8 * 4; };
  EXPECT_EQ(kx_testing::exit_code_of([&] { fvcomp::ngalcp("p", 8, errmes); }), rt::kExitError);
  EXPECT_EQ(fvcomp::mmncp, 8);
  EXPECT_TRUE(fvcomp::cpint.allocated());
  EXPECT_FALSE(fvcomp::cpreal.allocated());
  EXPECT_FALSE(fvcomp::cpchar.allocated());
}

}  // namespace
