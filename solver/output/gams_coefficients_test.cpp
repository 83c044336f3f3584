/*
 * These tests run ngwrig on the small model and compare the whole text it writes, blanks and line
 * breaks included, because the layout is part of the result. The fixture installs the model before
 * each test, and its helper opens a new file, writes one block, closes the file and reads it back.
 * The refusal cases call ngwrig directly and check the exit code and the message instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <iostream>
#include <string>
#include <vector>

#include "solver/print/aux_writers.h"
#include "solver/output/output_model_fixture.h"
#include "solver/output/two_forms_test_support.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::HasSubstr;
namespace t = nbngcom1;

// Coefficients of the small model (COM c1 c2 c3, REG r1 r2, TIME with no
// element names, SUB c1 c3) written as GAMS data blocks.
class GamsCoefficients : public ::testing::Test {
 protected:
  kx_testing::two_forms_run run;
  // Refers to the text inside run, so it must be declared after run.
  rt::text_ref e = run.e.ref();

  void SetUp() override { output_model_fixture::small_model().install(e); }
  void TearDown() override {
    if (HasFailure()) std::cerr << run.out() << run.err();
  }

  // What one write puts on a new text file.
  std::string written(std::array<std::int32_t, 7> sizes, const std::vector<float>& values, std::string_view name,
                      std::array<std::int32_t, 7> sets, bool report = false) {
    // The file is closed with "keep" before it is read, so that the finished text is there to
    // compare.
    const std::int32_t un = run.new_unit("GMS   ");
    bool ok = false;
    opflpn(un, run.path("out.gms"), "new", "formatted", ok, e);
    ngwrig(un, sizes, values, name, sets, report, e);
    clseq(un, "keep", e);
    return run.file_text(run.path("out.gms"));
  }
};

// The values at offsets 0, 2 and 5 are nonzero, which are (c1,r1), (c3,r1) and (c3,r2). The last
// prints as 0.100000004750E-02 because the float is widened to double before twelve digits are
// shown.
TEST_F(GamsCoefficients, TwoArgumentsSkipZerosAndLabelEachValue) {
  // V(COM,REG), the first argument fastest.
  const std::vector<float> v{1.5f, 0.0f, -2.0f, 0.0f, 0.0f, 1.0e-3f};
  EXPECT_EQ(written({3, 2, 1, 1, 1, 1, 1}, v, "V", {1, 2, 0, 0, 0, 0, 0}),
            "\n"
            "PARAMETER V(COM,REG)   /\n"
            " \n"
            "\"c1\".\"r1\"    0.150000000000E+01\n"
            "\"c3\".\"r1\"   -0.200000000000E+01\n"
            "\"c3\".\"r2\"    0.100000004750E-02\n"
            "\n/;\n");
}

// The second label must be c3 and not c2: names come from the subset's own list, not from COM.
TEST_F(GamsCoefficients, ASubsetArgumentRunsOverItsOwnElements) {
  EXPECT_EQ(written({2, 1, 1, 1, 1, 1, 1}, {4.0f, 5.0f}, "W", {5, 0, 0, 0, 0, 0, 0}),
            "\nPARAMETER W(SUB)   /\n \n\"c1\"    0.400000000000E+01\n\"c3\"    0.500000000000E+01\n\n/;\n");
}

TEST_F(GamsCoefficients, LongNameIsCutToTenAndAllZerosWriteTheLastElement) {
  EXPECT_EQ(written({2, 1, 1, 1, 1, 1, 1}, {0.0f, 0.0f}, "XXXXXXXXXXXXX", {2, 0, 0, 0, 0, 0, 0}),
            "\nPARAMETER XXXXXXXXXX(REG)   /\n \n\"r2\"    0.000000000000E+00\n\n/;\n");
}

// Three blanks precede the number: one written by ngwrig and two because its 18 characters sit in
// a field of 20.
TEST_F(GamsCoefficients, ScalarHasNoSetListAndItsValueInColumnTwo) {
  EXPECT_EQ(written({1, 1, 1, 1, 1, 1, 1}, {1.5f}, "S", {0, 0, 0, 0, 0, 0, 0}),
            "\nSCALAR S   /\n \n   0.150000000000E+01\n\n/;\n");
  EXPECT_EQ(written({1, 1, 1, 1, 1, 1, 1}, {0.0f}, "Z", {0, 0, 0, 0, 0, 0, 0}),
            "\nSCALAR Z   /\n \n   0.000000000000E+00\n\n/;\n");
}

TEST_F(GamsCoefficients, EchoReportsTheWrittenArray) {
  written({3, 2, 1, 1, 1, 1, 1}, std::vector<float>(6, 1.0f), "V", {1, 2, 0, 0, 0, 0, 0}, true);
  EXPECT_THAT(run.out_lines(), ::testing::Contains(" (Written real array, size 3x2.)"));
  EXPECT_EQ(std::string(rt::trim(run.e.view())), "");
}

TEST_F(GamsCoefficients, Refusals) {
  struct tcase {
    const char* what;
    std::array<std::int32_t, 7> sizes;
    std::array<std::int32_t, 7> sets;
    const char* message;
  };
  for (const tcase& c : {
           tcase{"set with no element names", {4, 1, 1, 1, 1, 1, 1}, {3, 0, 0, 0, 0, 0, 0},
                 "E-The elements of one of the sets have not been specified"},
           tcase{"gap in the set numbers", {3, 1, 2, 1, 1, 1, 1}, {1, 0, 2, 0, 0, 0, 0}, "E-SETNO problem"},
           tcase{"negative set number", {3, 1, 1, 1, 1, 1, 1}, {-1, 0, 0, 0, 0, 0, 0}, "E-SETNO problem"},
           tcase{"array smaller than the set", {2, 1, 1, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0, 0},
                 "E-Unexpected array size"},
       }) {
    // Drops the text of the previous case, so that each message is matched against its own output.
    run.clear();
    // Eight values are enough for every case's sizes, so the total-size check cannot be the one
    // that stops.
    const std::vector<float> v(8, 1.0f);
    // Unit 0 serves because each case stops in the set checks, before the heading is written.
    EXPECT_NE(exit_code_of([&] { ngwrig(0, c.sizes, v, "V", c.sets, false, e); }), -1) << c.what;
    EXPECT_EQ(std::string(rt::trim(run.e.view())), c.message) << c.what;
    EXPECT_THAT(run.out(), HasSubstr("NGWRIG")) << c.what;
  }
}

}  // namespace
