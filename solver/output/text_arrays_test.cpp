#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <string>
#include <vector>

#include "solver/model/fvinc4.h"
#include "solver/model/ngbas1.h"
#include "solver/model/testsupport/typed_storage.h"
#include "solver/print/aux_writers.h"
#include "solver/output/output_model_fixture.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace t = nbngcom1;

// Coefficients over the small model's sets (COM c1 c2 c3, REG r1 r2, SUB =
// c1 c3 of COM): 1 V(COM,REG) real holding 1..6, 2 N(COM) integer, 3 S
// scalar real, 4 T(REG) strings of length 8, 5 B of twelve arguments.
class TextArrays : public ::testing::Test {
 protected:
  kx_testing::file_run run;
  rt::errmes_t errmes;
  typed_storage::storage store;

  void SetUp() override {
    output_model_fixture::small_model().install(errmes.ref());
    typed_storage::coefficients({{"V", 'r', {1, 2}},
                                 {"N", 'i', {1}},
                                 {"S", 'r', {}},
                                 {"T", 's', {2}, 8},
                                 {"B", 'r', std::vector<std::int32_t>(12, 2)}},
                                errmes.ref());
    store.install();
    ngbas1::usedoublec = false;
    ngal1c(1, errmes.ref());
    for (std::int64_t k = 1; k <= 6; ++k) t::fvsinglevectargetarr(1).vec(k) = static_cast<float>(k);
  }
  void TearDown() override {
    ngbas1::usedoublec = false;
    if (HasFailure()) std::cerr << run.out();
  }

  // The lines written for coefficient `csno` with the write's argument codes
  // and the sets of its fixed elements.
  std::vector<std::string> write(std::int32_t csno, std::vector<std::int32_t> args,
                                 std::vector<std::int32_t> inset = {}) {
    args.resize(15, 0);
    inset.resize(15, 0);
    const std::int32_t un = run.new_unit("TXT   ");
    bool ok = false;
    opflpn(un, run.path("out.txt"), "new", "formatted", ok, errmes.ref());
    ngwctxa(csno, 15, args, inset, un, t::numss, errmes.ref());
    clseq(un, "keep", errmes.ref());
    return kx_testing::lines_of(run.file_text(run.path("out.txt")));
  }
};

TEST_F(TextArrays, AllElementsFirstArgumentFastest) {
  EXPECT_THAT(write(1, {1, 2}),
              ElementsAre("", " 3  2  real col_order coefficient V ;", " ",
                          "    1.0000000    !    (\"c1\",\"r1\")",  //
                          "    2.0000000    !    (\"c2\",\"r1\")",  //
                          "    3.0000000    !    (\"c3\",\"r1\")",  //
                          "    4.0000000    !    (\"c1\",\"r2\")",  //
                          "    5.0000000    !    (\"c2\",\"r2\")",  //
                          "    6.0000000    !    (\"c3\",\"r2\")"));
}

// A subset in the first position reads its elements at their places in COM;
// a fixed element (r2 of REG) gives extent 1 and stands in every line.
TEST_F(TextArrays, SubsetAndFixedElement) {
  EXPECT_THAT(write(1, {5, -2}, {0, 2}),
              ElementsAre("", " 2  1  real col_order coefficient V ;", " ",
                          "    4.0000000    !    (\"c1\",\"r2\")",  //
                          "    6.0000000    !    (\"c3\",\"r2\")"));
}

// Labels begin in column 23 (single precision), 28 (double) or 18
// (integers); a scalar has no extents and no labels.
TEST_F(TextArrays, ValueLayoutByType) {
  ngal1c(3, errmes.ref());
  t::fvsinglevectargetarr(3).vec(1) = 1.5f;
  EXPECT_THAT(write(3, {}), ElementsAre("", " real col_order coefficient S ;", " ", "    1.5000000    !"));

  ngal1c(2, errmes.ref());
  t::fvintvectargetarr(2).vec(1) = -12;
  t::fvintvectargetarr(2).vec(2) = 7;
  EXPECT_THAT(write(2, {-2}, {1}), ElementsAre("", " 1  integer col_order coefficient N ;", " ",
                                               "  7         !    (\"c2\")"));
  const std::vector<std::string> ints = write(2, {1});
  EXPECT_EQ(ints[3], "  -12       !    (\"c1\")");
  EXPECT_EQ(ints[3].find("(\""), 17u);

  ngda1c(1, errmes.ref());
  ngbas1::usedoublec = true;
  ngal1c(1, errmes.ref());
  t::fvdoublevectargetarr(1).vec(2) = 2.5;
  const std::vector<std::string> d = write(1, {-2, -1}, {1, 2});
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[3], "      2.5000000000    !    (\"c2\",\"r1\")");
  EXPECT_EQ(d[3].find("(\""), 27u);
}

TEST_F(TextArrays, StringValues) {
  fvinc4::allchcsmem("p", 16, errmes.ref());
  t::cschwkst(4) = 1;
  ngal1c(4, errmes.ref());
  for (std::int64_t k = 1; k <= 16; ++k) fvinc4::chcsmem(k) = ' ';
  fvinc4::chcsmem(1) = 'a', fvinc4::chcsmem(2) = 'b', fvinc4::chcsmem(3) = 'c';
  fvinc4::chcsmem(9) = 'z';
  EXPECT_THAT(write(4, {2}), ElementsAre("", " 2  strings length 8 col_order coefficient T ;", " ",
                                         " \"abc     \" !  (\"r1\")",  //
                                         " \"z       \" !  (\"r2\")"));
}

TEST_F(TextArrays, Stops) {
  std::vector<std::string> lines;
  std::vector<std::int32_t> twelve(12, 2);
  EXPECT_NE(exit_code_of([&] { lines = write(5, twelve); }), -1);
  EXPECT_EQ(errmes.trimmed(), "E-Not implemented for more than 11 arguments");
  EXPECT_THAT(run.out(), HasSubstr("NGWCTXA"));

  std::array<std::int32_t, 16> args{};
  EXPECT_NE(exit_code_of([&] { ngwctxa(1, 16, args, args, 0, t::numss, errmes.ref()); }), -1);
  EXPECT_EQ(errmes.trimmed(), "E-DimArgArrays too large");

  // REG written in COM's place.
  EXPECT_NE(exit_code_of([&] { write(1, {2, 2}); }), -1);
  EXPECT_EQ(errmes.trimmed(), "E-Not a subset");
}

}  // namespace
