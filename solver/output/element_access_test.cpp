/*
 * Checks reading one element, folding late arguments and carrying subset positions against a small
 * model built afresh for each test. The fixture installs the sets first, then declares four
 * coefficients over them, and the tests write known values straight into storage before reading
 * them back through the public functions. The precision switches are globals shared with the code
 * under test, so they are reset both before and after each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "solver/base/test_support.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/model/testsupport/typed_storage.h"
#include "solver/output/element_access.h"
#include "solver/output/output_model_fixture.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::HasSubstr;
namespace t = nbngcom1;

// The small model's sets (COM 3, REG 2, SUB = c1 c3 of COM) with V(COM,REG)
// real, N(COM) integer, S scalar real and W of eight arguments; variable 1
// is p_x(COM,REG).
class ElementAccess : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  typed_storage::storage store;

  void SetUp() override {
    output_model_fixture::small_model().install(errmes.ref());
    // The numbers in braces are set numbers, and a coefficient's place in this list is the number
    // the tests use: V is 1, N is 2, S is 3 and W is 4.
    typed_storage::coefficients({{"V", 'r', {1, 2}},
                                 {"N", 'i', {1}},
                                 {"S", 'r', {}},
                                 {"W", 'r', {2, 2, 2, 2, 2, 2, 1, 2}}},
                                errmes.ref());
    store.install();
    ngbas1::usedoublec = ngbas1::usedoublev = false;
  }
  void TearDown() override { ngbas1::usedoublec = ngbas1::usedoublev = false; }

  struct value {
    bool isreal = false, isdouble = false;
    float r = 0;
    double d = 0;
    std::int32_t i = 0;
  };
  // Pads the positions with 1 up to the 15 entries that ngget1vri may read.
  value get(std::int32_t no, std::string_view kind, std::initializer_list<std::int32_t> at) {
    std::array<std::int32_t, 15> a{};
    a.fill(1);
    std::size_t k = 0;
    for (const std::int32_t p : at) a[k++] = p;
    value v;
    v.isreal = v.isdouble = true;  // cleared on entry
    ngget1vri(no, kind, a, v.isreal, v.isdouble, v.r, v.d, v.i, errmes.ref());
    return v;
  }
};

TEST_F(ElementAccess, ValuesByTypeAndPrecision) {
  // The coefficient's storage has to be set up before the test writes values into it.
  ngal1c(1, errmes.ref());
  for (std::int64_t k = 1; k <= 6; ++k) t::fvsinglevectargetarr(1).vec(k) = 10.0f * static_cast<float>(k);
  value v = get(1, "cs", {2, 2});  // position 2 + (2-1)*3
  EXPECT_TRUE(v.isreal);
  EXPECT_FALSE(v.isdouble);
  EXPECT_EQ(v.r, 50.0f);

  // Switched before ngal1c is called for S, so that its storage and the later read agree on double
  // precision.
  ngbas1::usedoublec = true;
  ngal1c(3, errmes.ref());
  t::fvdoublevectargetarr(3).vec(1) = 2.5;
  v = get(3, "cs", {3, 2, 9});  // a scalar is element 1 whatever the positions
  EXPECT_FALSE(v.isreal);
  EXPECT_TRUE(v.isdouble);
  EXPECT_EQ(v.d, 2.5);

  ngal1c(2, errmes.ref());
  t::fvintvectargetarr(2).vec(3) = -7;
  v = get(2, "cs", {3});
  EXPECT_FALSE(v.isreal || v.isdouble);
  EXPECT_EQ(v.i, -7);

  // A variable is always real, in the variables' precision.
  store.variable_values(1, errmes.ref()).r[3] = 4.0f;
  store.variable_values(1, errmes.ref()).d[3] = 8.0;
  // Position (1, 2) is 1 + (2-1)*3 = 4 counting from 1, which is index 3 of the zero-based arrays
  // filled above.
  v = get(1, "vc", {1, 2});
  EXPECT_TRUE(v.isreal);
  EXPECT_EQ(v.r, 4.0f);
  ngbas1::usedoublev = true;
  v = get(1, "vc", {1, 2});
  EXPECT_TRUE(v.isdouble);
  EXPECT_FALSE(v.isreal);
  EXPECT_EQ(v.d, 8.0);
}

TEST_F(ElementAccess, UnexpectedKindStops) {
  EXPECT_NE(exit_code_of([&] { get(1, "eq", {1}); }), -1);
  EXPECT_EQ(errmes.trimmed(), "E-Unexpected CSVCTP: eq");
}

TEST_F(ElementAccess, FoldingOfArgumentsSevenOn) {
  // W: argument 7 over COM (3), argument 8 over REG (2).
  EXPECT_EQ(ngca78("cs", 4, 2, 2), 1 + 1 + 1 * 3);
  EXPECT_EQ(ngca78("cs", 4, 1, 1), 1);
  EXPECT_EQ(run.out(), "");
  // W has eight arguments, so the nine-argument form prints its message and returns 1 instead of
  // stopping.
  EXPECT_EQ(ngca79("cs", 4, 2, 2, 1), 1);
  EXPECT_THAT(run.out(), HasSubstr("** NGCA79. Expect NIND=9 but found NIND=8. Please tell Kestran developers. **"));
}

TEST_F(ElementAccess, PositionsCarriedIntoTheBigSet) {
  std::int32_t big = 0;
  ngss2bs(2, 1, 1, t::numss, big, errmes.ref());
  EXPECT_EQ(big, 2);  // the same set
  ngss2bs(2, 5, 1, t::numss, big, errmes.ref());
  EXPECT_EQ(big, 3);  // SUB's second element is COM's third
  // Changing the type alone switches ngss2bs from the map to the offset. Offset 1 also gives 2 + 1
  // = 3, and the type is put back afterwards for the checks that follow.
  t::sttp(5) = 'i';   // an intertemporal subset: its offset
  t::ssios(1) = 1;
  ngss2bs(2, 5, 1, t::numss, big, errmes.ref());
  EXPECT_EQ(big, 3);
  t::sttp(5) = 'n';

  // The first pair shows that the direction counts: COM is not a subset of SUB although SUB is one
  // of COM.
  for (const auto& [small, bigset, what] : {std::tuple{1, 5, "big into little"}, std::tuple{2, 1, "unrelated"}}) {
    // Clearing the output each time leaves only the message of the last pair, REG and COM, for the
    // check after the loop.
    run.clear();
    EXPECT_NE(exit_code_of([&, small = small, bigset = bigset] { ngss2bs(1, small, bigset, t::numss, big, errmes.ref()); }), -1) << what;
    EXPECT_EQ(errmes.trimmed(), "E-Not a subset") << what;
  }
  EXPECT_THAT(run.out(), HasSubstr("Set \"REG\" is not a subset of set \"COM\"."));
  // Declarations past the count searched are not used.
  EXPECT_NE(exit_code_of([&] { ngss2bs(1, 5, 1, 0, big, errmes.ref()); }), -1);
}

}  // namespace
