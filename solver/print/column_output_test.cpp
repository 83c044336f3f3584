/*
 * Pins down the exact text of the column writers, blanks included, by attaching a string stream to
 * a file unit and comparing the lines that reach it. The fixture holds small set tables and two
 * helpers that pass a whole vector with labels; the unlabelled writers are called directly.
 * Terminal text is read through `run_`, and calls that must stop the run are wrapped in
 * `exit_code_of`, after which `errmes_` is inspected.
 */
#include "solver/print/column_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "solver/base/test_support.h"

namespace {

using ::testing::ElementsAre;
using kx_testing::exit_code_of;
using kx_testing::lines_of;

constexpr std::int32_t kColumnOutputUnit = 46;

// Sets: 1 REG (north, south, LONGNAME...), 2 COM (food, manufactures,
// services), 3 without names.
class ColumnOutputTest : public ::testing::Test {
 protected:
  // Elements of both named sets lie one after the other in `stel_`: places 1 to 3 for set 1 and 4
  // to 6 for set 2, matching the starts in `elad_`.
  ColumnOutputTest() : stelst_(3), stel_(6) {
    stelst_(1) = "k";
    stelst_(2) = "k";
    const char* names[] = {"north", "south", "a_long_region_name", "food", "manufactures", "services"};
    for (int i = 0; i < 6; ++i) stel_(i + 1) = names[i];
    kx_output::attach_unit(kColumnOutputUnit, &file_);
  }
  // Runs before the members are destroyed, so the unit is released while the stream it points to
  // still exists.
  ~ColumnOutputTest() override { kx_output::detach_unit(kColumnOutputUnit); }

  // Empties the stream after reading, so each expectation sees just the lines written since the
  // previous call.
  std::vector<std::string> file_lines() {
    std::vector<std::string> l = lines_of(file_.str());
    file_.str("");
    return l;
  }
  // The row is argument 1 and the column argument 2, which gives the "%1=" and "%2=" in the
  // expected text. Names are asked for, so whether they appear depends on the set's status.
  void reals(std::vector<float> v, bool addlab, bool begmat, std::int32_t setnor, std::int32_t elnor,
             std::int32_t setnoc, char act = 'f') {
    kxoare(act, kColumnOutputUnit, static_cast<std::int32_t>(v.size()),
           rt::farray_view<float, 1>(v.data(), std::ssize(v)), 1, static_cast<std::int32_t>(v.size()), 1,
           {addlab, true, begmat, '1', "2", setnor, elnor, setnoc}, 3, rt::farray_view<rt::ftext<1>, 1>(stelst_),
           rt::farray_view<std::int32_t, 1>(elad_, 3), 6, rt::farray_view<rt::ftext<20>, 1>(stel_), errmes_.ref());
  }
  // Passes column set 0, so no heading is written whatever the number of values.
  void ints(std::vector<std::int32_t> v, bool addlab, std::int32_t setnor, std::int32_t elnor) {
    kxoaie('f', kColumnOutputUnit, static_cast<std::int32_t>(v.size()),
           rt::farray_view<std::int32_t, 1>(v.data(), std::ssize(v)), 1, static_cast<std::int32_t>(v.size()), 1,
           {addlab, true, false, '1', "2", setnor, elnor, 0}, 3, rt::farray_view<rt::ftext<1>, 1>(stelst_),
           rt::farray_view<std::int32_t, 1>(elad_, 3), 6, rt::farray_view<rt::ftext<20>, 1>(stel_), errmes_.ref());
  }

  kx_testing::fresh_run run_;
  std::ostringstream file_;
  rt::farray<rt::ftext<1>, 1> stelst_;
  rt::farray<rt::ftext<20>, 1> stel_;
  // First element of each set in `stel_`. The 0 for set 3 is not used, because its status is not
  // "k".
  std::int32_t elad_[3] = {1, 4, 0};
  rt::errmes_t errmes_;
};

// Seven values split as five and two. The expected lines also cover both forms of a real field,
// with and without an exponent.
TEST_F(ColumnOutputTest, UnlabelledLinesOfFive) {
  std::vector<float> v = {1.0f, -0.00390625f, 0.0f, 12345678.0f, 1.5e9f, 0.375f, 2.0f};
  kxtoar('f', kColumnOutputUnit, 7, rt::farray_view<float, 1>(v.data(), 7), 1, 7, 1, errmes_.ref());
  EXPECT_THAT(file_lines(),
              ElementsAre("  1.0000000     -3.90625000E-03   0.0000000       12345678.      1.50000000E+09",
                          " 0.37500000       2.0000000"));
  std::vector<double> d = {1.0, -1e-5};
  float rs = 0;
  std::int32_t is = 0;
  // Just the double array is switched on; the other two kinds get one-element scratch arrays.
  const layout_source doubles{.sizesinglearray = 1,
                              .singlearray = rt::farray_view<float, 1>(&rs, 1),
                              .usedoublearray = true,
                              .sizedoublearray = 2,
                              .doublearray = rt::farray_view<double, 1>(d.data(), 2),
                              .sizeintarray = 1,
                              .intarray = rt::farray_view<std::int32_t, 1>(&is, 1)};
  kxtoardi('f', kColumnOutputUnit, doubles, 1, 2, 1, errmes_.ref());
  EXPECT_THAT(file_lines(), ElementsAre("   1.0000000000       -1.00000000000E-005"));
  std::vector<std::int32_t> iv = {5, -12, 300, 7, 8, 9, 10};
  // Start 2, count 3 and jump 2 pick entries 2, 4 and 6, which are -12, 7 and 9.
  kxtoai('f', kColumnOutputUnit, 7, rt::farray_view<std::int32_t, 1>(iv.data(), 7), 2, 3, 2, errmes_.ref());
  EXPECT_THAT(file_lines(), ElementsAre("  -12  7  9"));
}

TEST_F(ColumnOutputTest, LabelledRows) {
  // Set 3 has no names, so the row comment shows the element number 7 itself.
  ints({5, -12, 300}, true, 3, 7);
  EXPECT_THAT(file_lines(), ElementsAre("  5  -12  300 ! %1=7"));
  // The first row of a matrix with named rows and columns.
  reals({1, 2, 3}, true, true, 1, 2, 2);
  // Row element 2 of set 1 is "south", and the columns of set 2 are read from place 4 on. The
  // empty first line comes before the heading.
  EXPECT_THAT(file_lines(),
              ElementsAre("", "! %2=food            manufactures    services",
                          "  1.0000000       2.0000000       3.0000000    ! %1=south"));
  // The next row: no heading.
  reals({1, 2, 3}, true, false, 1, 3, 2);
  EXPECT_THAT(file_lines(), ElementsAre("  1.0000000       2.0000000       3.0000000    ! %1=a_long_region_name"));
  // Columns without names: numbers centred over the values.
  reals({1, 2}, true, true, 3, 4, 3);
  EXPECT_THAT(file_lines(), ElementsAre("", "! %2=      1              2", "  1.0000000       2.0000000    ! %1=4"));
  // No column set: four values a line, the row comment on the first.
  reals({1, 2, 3, 4, 5}, true, false, 3, 1, 0);
  // Five values need two lines at four a line, yet there is no heading because the column set is
  // 0.
  EXPECT_THAT(file_lines(), ElementsAre("  1.0000000       2.0000000       3.0000000       4.0000000    ! %1=1",
                                        "  5.0000000"));
}

TEST_F(ColumnOutputTest, LongRowsHaveAHeadingOnEveryLine) {
  elad_[2] = 1;  // numbered columns of a set without names
  reals({1, 2, 3, 4, 5, 6, 7, 8, 9}, true, false, 3, 2, 3);
  const std::vector<std::string> lines = file_lines();
  // Nine values make 8 / 4 + 1 = 3 lines, each with its own heading; the blank line before the
  // first heading brings the total to 7.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "! %2=      1              2               3               4");
  // Four fields take 4 * 16 columns, so the row comment begins at column 64, which is index 63.
  EXPECT_EQ(lines[2].substr(63), "! %1=2");
  EXPECT_EQ(lines[3], "! %2=      5              6               7               8");
  EXPECT_EQ(lines[5], "! %2=      9");
  EXPECT_EQ(lines[6], "  9.0000000");
}

TEST_F(ColumnOutputTest, OutputModes) {
  std::vector<float> v = {1.0f};
  // "x" stands for the letters that write nothing. Mode "u" is given unit 0 here, which sends it
  // to the terminal.
  for (char act : {'t', 'f', 'b', 'u', 'x'}) {
    run_.clear();
    kxtoar(act, act == 'u' ? 0 : kColumnOutputUnit, 1, rt::farray_view<float, 1>(v.data(), 1), 1, 1, 1, errmes_.ref());
    const bool term = act == 't' || act == 'b' || act == 'u';
    const bool file = act == 'f' || act == 'b';
    // Terminal lines carry one more leading blank than the same line in the file.
    EXPECT_EQ(run_.out(), term ? "   1.0000000\n" : "") << act;
    EXPECT_EQ(file_lines().size(), file ? 1u : 0u) << act;
  }
}

TEST_F(ColumnOutputTest, WrongCalls) {
  std::vector<float> v(3);
  EXPECT_EQ(exit_code_of([&] {
              // The last index would be 2 + (2 - 1) * 2 = 4, beyond the 3 entries. The figures go
              // to the terminal before the run stops.
              kxtoar('t', 0, 3, rt::farray_view<float, 1>(v.data(), 3), 2, 2, 2, errmes_.ref());
            }),
            4);
  EXPECT_EQ(errmes_.trimmed(), "E-Bounds problem, SingleArray case");
  EXPECT_THAT(run_.out_lines(), ::testing::IsSupersetOf({" START=2, FINISH=4", " DimSingleArray=3"}));
  EXPECT_EQ(exit_code_of([&] { reals({1}, true, false, -1, 1, 0); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-Bad SETNO");
  float rs = 0;
  std::int32_t is = 0;
  // Two kinds are switched on at once. The flags are counted before any size or value is used, so
  // this is the message that comes back.
  EXPECT_EQ(exit_code_of([&] {
              const layout_source two{.usesinglearray = true,
                                      .sizesinglearray = 1,
                                      .singlearray = rt::farray_view<float, 1>(&rs, 1),
                                      .sizedoublearray = 1,
                                      .useintarray = true,
                                      .sizeintarray = 1,
                                      .intarray = rt::farray_view<std::int32_t, 1>(&is, 1)};
              kxtoardi('t', 0, two, 1, 1, 1, errmes_.ref());
            }),
            4);
  EXPECT_EQ(errmes_.trimmed(), "E-Problem with logicals");
  EXPECT_EQ(file_.str(), "");
}

TEST_F(ColumnOutputTest, CharacterEntries) {
  rt::farray<rt::ftext<10>, 1> help(3);
  help(1) = "first";
  help(2) = "  second";
  help(3) = "third";
  kxtoac('f', kColumnOutputUnit, 3, rt::farray_view<rt::ftext<10>, 1>(help), 2, 2, errmes_.ref());
  // Leading blanks of an entry are part of its text and must survive.
  EXPECT_THAT(file_lines(), ElementsAre("  second", "third"));
  // A count of 0 is a valid call that writes nothing.
  kxtoac('f', kColumnOutputUnit, 3, rt::farray_view<rt::ftext<10>, 1>(help), 1, 0, errmes_.ref());
  EXPECT_EQ(file_.str(), "");
  // Entries 3 and 4 of an array of 3 are asked for. The range is checked before the loop, so not
  // even the existing entry 3 is written.
  EXPECT_EQ(exit_code_of([&] {
              kxtoac('f', kColumnOutputUnit, 3, rt::farray_view<rt::ftext<10>, 1>(help), 3, 2, errmes_.ref());
            }),
            4);  // the coded check stops the run
  EXPECT_EQ(file_.str(), "");
}

}  // namespace
