/*
 * Compares the lines wrmptx writes with the expected text, character by character. The fixture
 * sends one output unit to a string stream and holds small set tables; its write helper clears the
 * stream, runs one mapping and returns the lines. The cases cover named and nameless sets, values
 * out of range, an empty domain, a long name cut short, and refused calls.
 */
#include "solver/output/wrmptx.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

using ::testing::ElementsAre;
using kx_testing::exit_code_of;

// Sets: 1 REG (R1, R2, R3), 2 COM (C1, C2), 3 IND and 4 SEC without
// element names (3 and 2 elements), 5 a set with a long name.
class WrmptxTest : public ::testing::Test {
 protected:
  WrmptxTest() : names_(5), stel_(5) {
    const char* n[] = {"REG", "COM", "IND", "SEC", "REGIONS_LONG"};
    const char* e[] = {"R1", "R2", "R3", "C1", "C2"};
    for (int i = 0; i < 5; ++i) names_(i + 1) = n[i];
    for (int i = 0; i < 5; ++i) stel_(i + 1) = e[i];
    kx_output::attach_unit(kUnit, &file_);
  }
  // Detaches the unit while file_ still exists, since members are destroyed only after this body
  // has run; the unit would otherwise keep a pointer to a dead stream.
  ~WrmptxTest() override { kx_output::detach_unit(kUnit); }

  std::vector<std::string> write(const char* wrtp, std::int32_t dom, std::int32_t cod,
                                 std::vector<std::int32_t> values, const char* name = "MAPA") {
    file_.str("");
    // With mapisk passed as 1, element k is read from mapint(1 + k). The leading 99 is out of
    // range for every set here, so an offset wrong by one would show in the output.
    std::vector<std::int32_t> mapint = {99};  // another mapping's value before
    mapint.insert(mapint.end(), values.begin(), values.end());
    wrmptx(wrtp, kUnit, name, static_cast<std::int32_t>(mapint.size()),
           rt::farray_view<std::int32_t, 1>(mapint.data(), static_cast<std::int64_t>(mapint.size())), 1, dom, cod, 5,
           rt::farray_view<std::int32_t, 1>(ssz_, 5), rt::farray_view<rt::ftext<12>, 1>(names_),
           rt::farray_view<std::int32_t, 1>(elad_, 5), 5, rt::farray_view<rt::ftext<12>, 1>(stel_), errmes_.ref());
    return kx_testing::lines_of(file_.str());
  }

  static constexpr std::int32_t kUnit = 40;
  kx_testing::fresh_run run_;
  std::ostringstream file_;
  rt::farray<rt::ftext<12>, 1> names_, stel_;
  std::int32_t ssz_[5] = {3, 2, 3, 2, 40};
  // REG's names start at position 1 of stel_ and COM's at 4; the zeros mark the other three sets
  // as nameless.
  std::int32_t elad_[5] = {1, 4, 0, 0, 0};
  rt::errmes_t errmes_;
};

TEST_F(WrmptxTest, BothFormsWithNamedSets) {
  EXPECT_THAT(write("i", 1, 2, {1, 2, 2}),
              ElementsAre(" 3 integer longname", " \"Mapping MAPA from REG(3) to COM(2)\" ;",
                          "1         ! R1 maps to C1", "2         ! R2 maps to C2", "2         ! R3 maps to C2"));
  EXPECT_THAT(write("c", 1, 2, {1, 2, 2}),
              ElementsAre(" 3 strings length 12 longname", " \"Mapping MAPA from REG(3) to COM(2)\" ;",
                          "C1             ! R1 maps to C1", "C2             ! R2 maps to C2",
                          "C2             ! R3 maps to C2"));
}

TEST_F(WrmptxTest, CommentsForSetsWithoutNames) {
  EXPECT_THAT(write("i", 3, 2, {2, 1, 1}),
              ElementsAre(" 3 integer longname", " \"Mapping MAPA from IND(3) to COM(2)\" ;",
                          "2         ! Element number 1 of set IND maps to C2",
                          "1         ! Element number 2 of set IND maps to C1",
                          "1         ! Element number 3 of set IND maps to C1"));
  // Index 2 is the first element line, after the two heading lines. The gap after R1 is its
  // padding to 12 characters, kept when only the domain has names.
  EXPECT_THAT(write("i", 1, 4, {2, 1, 2})[2], "2         ! R1           maps to element number 2 of set SEC");
  EXPECT_THAT(write("i", 3, 4, {2, 1, 2})[3],
              "1         ! Element number 2 of set IND maps to element number 1 of set SEC");
  EXPECT_THAT(write("c", 3, 2, {2, 1, 1})[2], "C2             ! Element number 1 of set IND maps to C2");
}

TEST_F(WrmptxTest, ValuesOutsideTheCodomain) {
  EXPECT_THAT(write("i", 1, 2, {0, 3, -4}),
              ElementsAre(" 3 integer longname", " \"Mapping MAPA from REG(3) to COM(2)\" ;",
                          "0         ! %% Value not in the required range 1 to 2",
                          "3         ! %% Value not in the required range 1 to 2",
                          "-4        ! %% Value not in the required range 1 to 2"));
  // Index 3 is the line of the second element, whose value 7 exceeds COM's 2 elements; the number
  // takes the place of the name but the comment stays in column 16.
  EXPECT_EQ(write("c", 1, 2, {1, 7, 2})[3], "7              ! %% Value not in the required range 1 to 2");
  EXPECT_EQ(write("i", 1, 2, {-2000000000, 1, 1})[2],
            "-2000000000 ! %% Value not in the required range 1 to 2");
}

TEST_F(WrmptxTest, EmptyDomainAndLongNames) {
  // Makes IND, set 3, empty: the heading lines are still written, with 0 as the count, and no
  // element line follows.
  ssz_[2] = 0;
  EXPECT_THAT(write("i", 3, 4, {}),
              ElementsAre(" 0 integer longname", " \"Mapping MAPA from IND(0) to SEC(2)\" ;"));
  const std::vector<std::string> lines = write("i", 5, 5, std::vector<std::int32_t>(40, 1), "A_VERY_LONG_MAPPING_NAME_X");
  // "REGIONS_LONG" is exactly 12 characters and survives whole in the domain part. The codomain
  // part starts after 60 characters, so the 70-character long name has room for just "REGIONS_LO".
  EXPECT_EQ(lines[1], " \"Mapping A_VERY_LONG_MAPPING_NAME_X from REGIONS_LONG(40) to REGIONS_LO\" ;");
}

TEST_F(WrmptxTest, WrongCallsWriteNothing) {
  EXPECT_EQ(exit_code_of([&] { write("x", 1, 2, {1, 1, 1}); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-Unexpected WRTP");
  // SEC has no element names, so form "c" has nothing to print for its values and is refused.
  EXPECT_EQ(exit_code_of([&] { write("c", 1, 4, {1, 1, 1}); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-Unexpected CODESK for WRTP c");
  EXPECT_EQ(file_.str(), "");
}

}  // namespace
