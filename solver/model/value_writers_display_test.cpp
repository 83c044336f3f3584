// The display back end of the value writer: coefficients and variables
// shown on the Display file, whole, in part and through a subset, with the
// page carried from one display to the next.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/runstate/display_settings.h"
#include "solver/model/ngbas1.h"
#include "solver/output/value_test_model.h"
#include "solver/runctl/kxclose.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

namespace t = nbngcom1;

// The value-writer model with a scalar coefficient 3 "K" holding 2.5.
class ValueWriterDisplay : public value_test_model::model {
 protected:
  std::vector<typed_storage::coefficient> coefficient_list() const override {
    return {{"V", 'r', {1, 2}}, {"N", 'i', {1}}, {"K", 'r', {}}};
  }
  void SetUp() override {
    value_test_model::model::SetUp();
    t::fvsinglevectargetarr(3).vec(1) = 2.5f;
    saved_i_ = ngdspi, saved_l_ = ngdspl;
    ngdspi = ngdspi_block{.dsppw = 80, .dsppl = 40, .dspdec = 2, .dspcpn = 1, .dspcln = 0};
    ngdspl = ngdspl_block{};
  }
  void TearDown() override { ngdspi = saved_i_, ngdspl = saved_l_; }

  // The lines of a Display file on which `body` writes.
  template <class F>
  std::vector<std::string> display_file(F&& body) {
    const std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, "values.dsp", "new", "formatted", ok, errmes.ref());
    EXPECT_TRUE(ok);
    body(un);
    clseq(un, "keep", errmes.ref());
    const auto lines = kx_testing::lines_of(run.file_text("values.dsp"));
    std::filesystem::remove("values.dsp");
    return lines;
  }
  void show(std::int32_t un, std::string_view kind, std::int32_t no, std::vector<std::int32_t> sets = {},
            std::vector<std::int32_t> elements = {}) {
    const bool arginfo = !sets.empty();
    sets.resize(15, 0), elements.resize(15, 0);
    ngwcvva(kind, no, false, "dsp", un, "", " ", false, "row", ",", true, 1, r, 1, false, 1, d, 1, false, 1, i, 1,
            arginfo, sets, elements, false, t::numss, errmes.ref());
  }

  ngdspi_block saved_i_;
  ngdspl_block saved_l_;
};

// The lines of a Display file without its blank lines.
std::vector<std::string> printed(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (!l.empty()) out.push_back(l);
  return out;
}

const std::string rule(76, '-');

// Every display on pages of its own: a real coefficient, an integer one, a
// variable and a scalar, each whole, with its heading, matrix and footer.
TEST_F(ValueWriterDisplay, WholeObjectsOnPagesOfTheirOwn) {
  const auto lines = printed(display_file([&](std::int32_t un) {
    show(un, "cs", 1);
    ngwcuvv("cs", 2, "dsp", un, "", " ", false, false, errmes.ref());
  }));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "\f",
                       "Page 1 of Display of (all of) 'V(COM,REG)'.",
                       " This coefficient is of size 3x2. real (single) data.",
                       rule,
                       " Next submatrix contains numbers from V(COM,REG) part, which are",
                       "  positions (1-3, 1-2) of V(COM,REG).",
                       "  COLUMN               1         2      ROW",
                       "  ROW                                   TOTALS",
                       " No. Name            x         y",
                       "   1 a                1.00      4.00      5.00",
                       "   2 b                2.00      5.00      7.00",
                       "   3 c                3.00      6.00      9.00",
                       "   COLUMN",
                       "   TOTALS             6.00     15.00     21.00",
                       rule,
                       "Page 1 of Display of (all of) 'V(COM,REG)'.",
                       "\f",
                       "Page 1 of Display of (all of) 'N(COM)'.",
                       " This coefficient is of size 3. integer data.",
                       rule,
                       " Next submatrix contains numbers from N(COM) part, which are",
                       "  positions (1-3) of N(COM).",
                       "  COLUMN                1           2           3        ROW",
                       "  ROW                                                    TOTALS",
                       " No.                  a           b           c",
                       "         1                 7           8           9          24",
                       rule,
                       "Page 1 of Display of (all of) 'N(COM)'.",
                   }));

  const auto variable = printed(display_file([&](std::int32_t un) { show(un, "vc", 1); }));
  EXPECT_THAT(std::vector<std::string>(variable.begin() + 1, variable.begin() + 3),
              ElementsAre("Page 1 of Display of (all of) 'x(REG)'.",
                          " This coefficient is of size 2. real (single) data."));
  EXPECT_THAT(variable, Contains("         1            0.25      0.75      1.00"));

  const auto scalar = printed(display_file([&](std::int32_t un) { show(un, "cs", 3); }));
  EXPECT_EQ(scalar, (std::vector<std::string>{"\f", "Page 1 of Display of (all of) 'K'.",
                                              " This coefficient is of size 1. real (single) data.", rule,
                                              "  COLUMN               1", "  ROW", "         1            2.50", rule,
                                              "Page 1 of Display of (all of) 'K'."}));
}

// A part: the rows of a subset gathered through its map for one element of
// the second argument, and one element of the first argument.
TEST_F(ValueWriterDisplay, PartsThroughASubsetOrAnElement) {
  const auto subset = printed(display_file([&](std::int32_t un) { show(un, "cs", 1, {3, 2}, {0, 2}); }));
  EXPECT_EQ(subset, (std::vector<std::string>{
                        "\f",
                        "Page 1 of Display of the V(SUB,\"y\") part of",
                        " 'V(COM,REG)'. This part is of size 2x1. real (single) data.",
                        rule,
                        " Next submatrix contains numbers from V(SUB,\"y\") part, which are",
                        "  positions (1-2, 2) of V(SUB,REG).",
                        "  COLUMN               1         2      ROW",
                        "  ROW                                   TOTALS",
                        " No.                 a         c",
                        "         1            4.00      6.00     10.00",
                        rule,
                        "Page 1 of Display of the V(SUB,\"y\") part of",
                    }));
  const auto element = printed(display_file([&](std::int32_t un) { show(un, "cs", 1, {1, 2}, {2, 0}); }));
  EXPECT_THAT(std::vector<std::string>(element.begin() + 1, element.begin() + 3),
              ElementsAre("Page 1 of Display of the V(\"b\",REG) part of",
                          " 'V(COM,REG)'. This part is of size 1x2. real (single) data."));
  EXPECT_THAT(element, Contains("         1            2.00      5.00      7.00"));
}

// Without new pages the displays continue the Display file's page: the
// heading block of each display where it begins, the line reached carried
// in the settings; the decimals are clamped to 10 in the settings, and
// values held in double precision are shown as such.
TEST_F(ValueWriterDisplay, DisplaysContinueTheFilesPage) {
  ngdspl.dspanp = false;
  ngdspi.dsppl = 200;
  ngdspi.dspdec = 12;
  std::int32_t first = 0;
  const auto lines = printed(display_file([&](std::int32_t un) {
    show(un, "cs", 1, {1, 2}, {2, 0});
    first = ngdspi.dspcln;
    show(un, "cs", 2);
  }));
  EXPECT_EQ(ngdspi.dspdec, 10);
  EXPECT_EQ(ngdspi.dspcpn, 1);
  EXPECT_GT(first, 10);
  EXPECT_GT(ngdspi.dspcln, first + 10);
  EXPECT_THAT(lines, Not(Contains(::testing::HasSubstr("Page"))));
  EXPECT_THAT(lines, Contains(std::string(79, '+')).Times(2));
  EXPECT_THAT(lines, Contains("Display of the V(\"b\",REG) part of"));
  EXPECT_THAT(lines, Contains("Display of (all of) 'N(COM)'."));
  EXPECT_THAT(lines, Contains("         1           2.0000000000     5.0000000000     7.0000000000"));

  ngbas1::usedoublev = true;
  storage.variable_values(1, errmes.ref()).d = {0.125, 0.875};
  ngdspi.dspdec = 3;
  const auto dbl = printed(display_file([&](std::int32_t un) { show(un, "vc", 1); }));
  ngbas1::usedoublev = false;
  EXPECT_THAT(dbl, Contains(" This coefficient is of size 2. real (double) data."));
  EXPECT_THAT(dbl, Contains("         1           0.125     0.875     1.000"));
}

}  // namespace
