// The text back ends of the value writer: a text file, the terminal, and a
// string coefficient's display.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "solver/runctl/kxclose.h"
#include "solver/output/value_test_model.h"
#include "solver/har/kx_header_interface.h"
#include "solver/model/fvinc4.h"
#include "solver/model/ngrdpcu.h"
#include "solver/base/ngdebg.h"
#include "solver/runstate/ngrun1.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace t = nbngcom1;

class ValueWriterText : public value_test_model::model {
 protected:
  // Coefficient 3 "S"(REG) holds strings of 5 characters.
  std::vector<typed_storage::coefficient> coefficient_list() const override {
    return {{"V", 'r', {1, 2}}, {"N", 'i', {1}}, {"S", 's', {2}, 5}};
  }
  void SetUp() override {
    value_test_model::model::SetUp();
    fvinc4::chcsmem.allocate(10);
    t::cschwkst(3) = 1;
    const std::string text = "firstsecnd";
    for (std::int64_t k = 1; k <= 10; ++k) fvinc4::chcsmem(k) = text[static_cast<std::size_t>(k - 1)];
  }

  // The lines of a text file written by `body` on a new unit.
  template <class F>
  std::vector<std::string> text_file(F&& body) {
    const std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, "values.txt", "new", "formatted", ok, errmes.ref());
    EXPECT_TRUE(ok);
    body(un);
    clseq(un, "keep", errmes.ref());
    return kx_testing::lines_of(run.file_text("values.txt"));
  }
  void write(std::int32_t un, std::string_view to, std::string_view kind, std::int32_t no, bool heading,
             std::vector<std::int32_t> sets = {}, std::vector<std::int32_t> elements = {},
             std::string_view layout = "row", std::string_view sep = ",") {
    const bool arginfo = !sets.empty();
    sets.resize(15, 0), elements.resize(15, 0);
    ngwcvva(kind, no, false, to, un, "HEAD", " ", heading, layout, sep, true, 1, r, 1, false, 1, d, 1, false, 1, i, 1,
            arginfo, sets, elements, false, t::numss, errmes.ref());
  }
};

// A text file: the heading block asked for, then the array in rows with the
// sets and elements as labels and the long name on the how-much-data line.
TEST_F(ValueWriterText, WholeArrayWithHeading) {
  const auto lines = text_file([&](std::int32_t un) { write(un, "txt", "cs", 1, true); });
  EXPECT_THAT(lines, ElementsAreArray(std::vector<std::string>{
                         "",
                         " !",
                         " ! Values of V(COM,REG) - a real array of size 3x2",
                         " !---------------------",
                         " !",
                         "",
                         "! Coefficient V(COM,REG)",
                         "",
                         " ! (Entries are written one \"row\" at a time - maximum of 4 per line.)",
                         " 3 2 real row_order  header \" \" longname",
                         " \"V\" ;",
                         " ",
                         "! The matrix V(%1,%2)  with %1 in COM and %2 in REG. +++++++++++++++++++++++++",
                         "",
                         "! %2=x               y",
                         "  1.0000000       4.0000000    ! %1=a",
                         "  2.0000000       5.0000000    ! %1=b",
                         "  3.0000000       6.0000000    ! %1=c",
                         "",
                     }));
}

// A string coefficient shown on the Display file comes out as a text array
// in rows on the display's unit, whatever layout the display asked.
TEST_F(ValueWriterText, StringCoefficientDisplayedAsText) {
  const auto lines = text_file([&](std::int32_t un) { write(un, "dsp", "cs", 3, false, {}, {}, "col"); });
  EXPECT_THAT(lines, ElementsAre("", "! Coefficient S(REG)", " 2 strings length 5  header \" \" longname", " \"S\" ;",
                                 "! The entries in column 1 of this matrix", "first  !  x", "secnd  !  y"));
}

// The terminal: a subset through its map (without element labels, as the
// run asked), one element chosen, and a variable with its default long name;
// the run's element-label choice is left as it was.
TEST_F(ValueWriterText, SubsetElementAndVariableOnTheTerminal) {
  ngrun1::neltx = true;
  ngdebg::debg(233) = 1;
  run.clear();
  write(0, "ter", "cs", 1, false, {3, 2});
  const auto subset = run.out_lines();
  EXPECT_THAT(std::vector<std::string>(subset.begin() + 4, subset.end()),
              ElementsAre("  2 2 real row_order  header \" \" longname", "  \"V\" ;", "  ",
                          " ! The matrix V(%1,%2)  with %1 in SUB and %2 in REG. +++++++++++++++++++++++++",
                          "   1.0000000       4.0000000", "   3.0000000       6.0000000", " "));
  EXPECT_TRUE(ngrun1::neltx);
  ngrun1::neltx = false;
  ngdebg::debg(233) = 0;
  run.clear();
  write(0, "ter", "cs", 1, false, {1, 2}, {2, 0});
  EXPECT_THAT(run.out_lines(), ::testing::Contains(" ! Coefficient V(\"b\",REG)"));
  EXPECT_THAT(run.out_lines(), ::testing::Contains("   2.0000000       5.0000000"));
  EXPECT_FALSE(ngrun1::neltx);
  run.clear();
  write(0, "ter", "vc", 1, true);
  EXPECT_THAT(run.out_lines(), ::testing::IsSupersetOf({"  ! Values of x(REG) - a real array of size 2",
                                                         "  \"x #Exports#\" ;",
                                                         "  0.25000000      0.75000000"}));
}

// With the sets-and-elements layout and a comma separator, the heading
// separates the sets with ":".
TEST_F(ValueWriterText, HeadingSeparatorOfTheSetLayouts) {
  const auto lines = text_file([&](std::int32_t un) { write(un, "txt", "cs", 1, true, {}, {}, "sse", ","); });
  EXPECT_THAT(lines, ::testing::Contains(" ! Values of V(COM:REG) - a real array of size 3x2"));
}

// Text arrays written here read back through the text reader, in the row,
// column and spreadsheet layouts, with and without the heading block (the
// how-much-data line names a blank header as " ").
TEST_F(ValueWriterText, TextArraysReadBack) {
  for (const char* layout : {"row", "col", "sso"}) {
    for (const bool heading : {false, true}) {
      text_file([&](std::int32_t un) { write(un, "txt", "cs", 1, heading, {}, {}, layout); });
      for (std::int32_t k = 1; k <= 6; ++k) t::fvsinglevectargetarr(1).vec(k) = 0.0f;
      const std::int32_t un = kx_testing::file_run::new_unit();
      bool ok = false;
      opflpn(un, "values.txt", "old", "formatted", ok, errmes.ref());
      ASSERT_TRUE(ok);
      rt::farray<std::int32_t, 1> sets(7), elements(7);
      sets.fill(0), elements.fill(0);
      sets(1) = 1, sets(2) = 2;
      rt::ftext<3> order;
      ngrdpcu(un, "t", "", "cs", 1, sets, elements, false, "nnnn", false, order.ref(), errmes.ref());
      clseq(un, "keep", errmes.ref());
      std::vector<float> back;
      for (std::int32_t k = 1; k <= 6; ++k) back.push_back(t::fvsinglevectargetarr(1).vec(k));
      EXPECT_THAT(back, ElementsAre(1, 2, 3, 4, 5, 6)) << layout << heading;
      for (std::int32_t k = 1; k <= 6; ++k) t::fvsinglevectargetarr(1).vec(k) = static_cast<float>(k);
      std::filesystem::remove("values.txt");
    }
  }
}

// "han" writes the header of "har" without its sets and elements.
TEST_F(ValueWriterText, HeaderWithoutSetsAndElements) {
  const std::int32_t un = new_har();
  ngwcuvv("cs", 1, "han", un, "NOSE", " ", false, true, errmes.ref());
  ngwcuvv("cs", 1, "har", un, "WITH", " ", false, true, errmes.ref());
  reopen(un);
  EXPECT_THAT(read_reals(un, "NOSE", 6, nullptr), ElementsAre(1, 2, 3, 4, 5, 6));
  kxbas1_variables::tphabasicinfo b;
  kxbas1_variables::tphasetandeltinfo info;
  kx_header_interface::translate_header_info(un, "NOSE", std::nullopt, &b, &info);
  EXPECT_FALSE(info.setinfoknown);
  kx_header_interface::translate_header_info(un, "WITH", std::nullopt, &b, &info);
  EXPECT_TRUE(info.setinfoknown);
}

}  // namespace
