/*
 * Runs the dimension checks over a table of shapes and compares both flags, the terminal lines and
 * the caller's found sizes afterwards. Each shape goes first through the 4-byte form and then,
 * widened, through the 8-byte form, which must give the same answers. Separate tests cover a
 * caller's own name for the data with a size beyond 32 bits, and the calls that must end the run.
 * A fresh_run opened before the calls supplies the output that is compared.
 */
#include "solver/print/dimension_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Puts `first` in the leading slots and `rest` in the others: slots<std::int32_t>({3, 4}, 1) is 3,
// 4 and thirteen times 1. `first` may hold at most 15 values, as the copy has no bounds test.
template <class Int>
std::array<Int, 15> slots(std::vector<Int> first, Int rest) {
  std::array<Int, 15> a;
  a.fill(rest);
  for (std::size_t i = 0; i < first.size(); ++i) a[i] = first[i];
  return a;
}

struct Case {
  const char* what;
  std::vector<std::int32_t> rq;  // the rest 1
  std::vector<std::int32_t> fl;  // fldim = its size; the rest 7 (never read)
  bool szok, perfm;
  std::vector<std::string> report;
};

// Every result of the check, with the exact report lines; the found sizes
// past fldim are 7 so that reading one would show.
TEST(KxchmdTest, TableOfShapes) {
  const std::vector<Case> cases = {
      {"same sizes", {3, 4}, {3, 4}, true, true, {}},
      {"a 1 between", {3, 4}, {3, 1, 4}, true, false, {}},
      {"expected 1 past fldim", {3, 1}, {3}, true, true, {}},
      {"swapped",
       {3, 4},
       {4, 3},
       false,
       false,
       {" ", "  Expecting data of size 3x4 but found", "      data of size 4x3 on the file."}},
      {"found 1 is shown",
       {5},
       {5, 1, 2},
       false,
       false,
       {" ", "  Expecting data of size 5 but found", "      data of size 5x1x2 on the file."}},
      {"all 1 against 1", {}, {1}, true, true, {}},
      {"all 1 against 2",
       {},
       {2},
       false,
       false,
       {" ", "  Expecting data of size 1 but found", "      data of size 2 on the file."}},
      {"size 0 ignored", {5}, {5, 0}, true, false, {}},
      {"no sizes on file", {}, {}, true, true, {}},
      {"no sizes on file, 4 expected",
       {4},
       {},
       false,
       false,
       {" ", "  Expecting data of size 4 but found", "      data of size 1 on the file."}},
      {"15 sizes",
       {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
       {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2},
       true,
       true,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kx_testing::fresh_run run;
    rt::errmes_t errmes;
    auto rq = slots<std::int32_t>(c.rq, 1);
    auto fl = slots<std::int32_t>(c.fl, 7);
    // The flags start as the opposite of the expected answers, so a flag the routine fails to set
    // shows up as a mismatch.
    bool szok = !c.szok, perfm = !c.perfm;
    kxchmd(rt::farray_view<std::int32_t, 1>(rq.data(), 15), static_cast<std::int32_t>(c.fl.size()),
           rt::farray_view<std::int32_t, 1>(fl.data(), 15), szok, perfm, errmes.ref());
    EXPECT_EQ(szok, c.szok);
    EXPECT_EQ(perfm, c.perfm);
    EXPECT_EQ(run.out_lines(), c.report);
    EXPECT_EQ(fl, slots<std::int32_t>(c.fl, 7)) << "the 4-byte form leaves flsz alone";

    // The 8-byte form answers alike and sets the slots past fldim to 1.
    kx_testing::fresh_run run8;
    std::array<std::int64_t, 15> rq8, fl8;
    // The 4-byte call left fl alone, so the copy still has 7 past fldim. For found {3, 1, 4} the
    // 8-byte form must turn slots 4 to 15 from 7 into 1.
    for (int i = 0; i < 15; ++i) rq8[i] = rq[i], fl8[i] = fl[i];
    kxchmdi8(rt::farray_view<std::int64_t, 1>(rq8.data(), 15), static_cast<std::int32_t>(c.fl.size()),
             rt::farray_view<std::int64_t, 1>(fl8.data(), 15), szok, perfm, errmes.ref());
    EXPECT_EQ(szok, c.szok);
    EXPECT_EQ(perfm, c.perfm);
    EXPECT_EQ(run8.out_lines(), c.report);
    std::vector<std::int64_t> fl8want(c.fl.begin(), c.fl.end());
    EXPECT_EQ(fl8, slots<std::int64_t>(fl8want, 1));
  }
}

TEST(KxchmdTest, NamesWhatIsReadAndKeepsLargeSizes) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  // 5000000000 is above 2147483647, so a size narrowed to 32 bits on its way to the report would
  // print as another number.
  auto rq = slots<std::int64_t>({5000000000}, 1);
  auto fl = slots<std::int64_t>({3, 4}, 1);
  bool szok = true, perfm = true;
  kxchmd2i8(rt::farray_view<std::int64_t, 1>(rq.data(), 15), 2, rt::farray_view<std::int64_t, 1>(fl.data(), 15),
            "shock values   ", szok, perfm, errmes.ref());
  EXPECT_FALSE(szok);
  EXPECT_FALSE(perfm);
  EXPECT_THAT(run.out_lines(), ElementsAre(" ", "  Expecting shock values of size 5000000000 but found",
                                           "      shock values of size 3x4 on the file."));
}

TEST(KxchmdTest, WrongCallsStop) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  auto rq = slots<std::int32_t>({3}, 1);
  auto fl = slots<std::int32_t>({3}, 1);
  bool szok, perfm;
  // These are the nearest values outside the accepted range 0 to 15; both must end with the
  // internal-error code 4.
  for (std::int32_t fldim : {-1, 16}) {
    EXPECT_EQ(kx_testing::exit_code_of([&] {
                kxchmd(rt::farray_view<std::int32_t, 1>(rq.data(), 15), fldim,
                       rt::farray_view<std::int32_t, 1>(fl.data(), 15), szok, perfm, errmes.ref());
              }),
              4);
  }
  // Only the expected view is short here, 14 entries over a 15-entry array, and fldim is valid, so
  // the length test alone causes the stop.
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              kxchmd(rt::farray_view<std::int32_t, 1>(rq.data(), 14), 1,
                     rt::farray_view<std::int32_t, 1>(fl.data(), 15), szok, perfm, errmes.ref());
            }),
            4);
  // A shape longer than 64 characters: the size-text writer's stop.
  auto big = slots<std::int32_t>({}, 1000000);
  // Slot 1 compares 1000000 with 3, so the mismatch report is reached. Fifteen sizes of 7 digits
  // joined by 14 separators need 119 characters, more than the 64 available.
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              kxchmd(rt::farray_view<std::int32_t, 1>(big.data(), 15), 1,
                     rt::farray_view<std::int32_t, 1>(fl.data(), 15), szok, perfm, errmes.ref());
            }),
            4);
  EXPECT_THAT(run.out(), ::testing::HasSubstr("E-CHAR is not long enough"));
}

}  // namespace
