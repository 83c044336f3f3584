#include "solver/model/display_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "solver/base/kx_output.h"
#include "solver/model/kxrwk.h"
#include "solver/output/text_test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using kx_testing::exit_code_of;
using kx_testing::lines_of;

constexpr std::int32_t kDisplayFileUnit = 47;

// Sets: 1 REG (north, south, east), 2 COM (food, cars), 3 SUB (east, north),
// a subset of REG through the map 3, 1.
class DisplayFileTest : public kx_testing::TextFileTest {
 public:
  DisplayFileTest() : stnm_(3), stel_(7), label_(2) {
    stnm_(1) = "REG";
    stnm_(2) = "COM";
    stnm_(3) = "SUB";
    const char* names[] = {"north", "south", "east", "food", "cars", "east", "north"};
    for (int i = 0; i < 7; ++i) stel_(i + 1) = names[i];
    rq_.dspun = kDisplayFileUnit;
    rq_.cname = "COEF";
    rq_.cdim = 2;
    rq_.sets.mmnst = 3;
    rq_.sets.stnm = rt::farray_view<rt::ftext<12>, 1>(stnm_);
    rq_.sets.stelst = rt::farray_view<char, 1>(stelst_, 3);
    rq_.sets.elad = rt::farray_view<std::int64_t, 1>(elad_, 3);
    rq_.sets.mmel = 7;
    rq_.sets.lenstringsinstel = 12;
    rq_.sets.stel = rt::farray_view<rt::ftext<12>, 1>(stel_);
    rq_.dimarray = v64(dim_);
    rq_.stposarray = v64(stpos_);
    rq_.counts = v64(count_);
    rq_.eltnoarray = v64(elt_);
    rq_.bigsetnoarray = rt::farray_view<std::int32_t, 1>(big_.data(), 15);
    rq_.smallsetnoarray = rt::farray_view<std::int32_t, 1>(small_.data(), 15);
    rq_.nlabel = 1;
    rq_.label = rt::farray_view<rt::ftext<80>, 1>(label_);
    dim_.fill(1), stpos_.fill(1), count_.fill(1);
    dim_[0] = count_[0] = 3;
    dim_[1] = count_[1] = 2;
    big_[0] = small_[0] = 1;
    big_[1] = small_[1] = 2;
    values_ = {1, 2, 3, 4, 5, 6};
    rq_.source = kx_testing::reals(values_);
    dspi_.dsppw = 80;
    dspi_.dsppl = 40;
    dspi_.dspdec = 2;
    dspi_.dspcpn = 1;
    dspi_.dspcln = 15;
    kx_output::attach_unit(kDisplayFileUnit, &file_);
  }
  ~DisplayFileTest() override { kx_output::detach_unit(kDisplayFileUnit); }

  static rt::farray_view<std::int64_t, 1> v64(std::array<std::int64_t, 15>& a) {
    return rt::farray_view<std::int64_t, 1>(a.data(), 15);
  }
  std::vector<std::string> display() {
    ngdsp(rq_, dspi_, dspl_, errmes_.ref());
    return lines_of(file_.str());
  }
  static std::vector<std::string> starting(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& l : lines)
      if (l.starts_with(prefix)) out.push_back(l);
    return out;
  }

  std::ostringstream file_;
  rt::farray<rt::ftext<12>, 1> stnm_;
  char stelst_[3] = {'k', 'k', 'k'};
  std::int64_t elad_[3] = {1, 4, 6};
  rt::farray<rt::ftext<12>, 1> stel_;
  rt::farray<rt::ftext<80>, 1> label_;
  std::array<std::int64_t, 15> dim_{}, stpos_{}, count_{}, elt_{};
  std::array<std::int32_t, 15> big_{}, small_{};
  std::vector<float> values_;
  display_request rq_;
  ngdspi_block dspi_;
  ngdspl_block dspl_;
  const std::string rule_ = std::string(76, '-');
};

// A whole coefficient on pages of its own: the form feed, the page headings
// (title, description, label, rule), the printer's matrix and the footers.
TEST_F(DisplayFileTest, WholeArrayOnItsOwnPages) {
  label_(1) = "Costs of commodities";
  const std::vector<std::string> lines = display();
  ASSERT_GT(lines.size(), 20u);
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              ElementsAre("\f", "Page 1 of Display of (all of) 'COEF(REG,COM)'.",
                          " This coefficient is of size 3x2. real (single) data.", "Costs of commodities", rule_));
  EXPECT_THAT(std::vector<std::string>(lines.end() - 2, lines.end()),
              ElementsAre(rule_, "Page 1 of Display of (all of) 'COEF(REG,COM)'."));
  EXPECT_THAT(starting(lines, "   1 north"), ElementsAre("   1 north            1.00      4.00      5.00"));
  EXPECT_THAT(starting(lines, "   TOTALS"), ElementsAre("   TOTALS             6.00     15.00     21.00"));
  // The file's own page count is not touched.
  EXPECT_EQ(dspi_.dspcpn, 1);
  EXPECT_EQ(dspi_.dspcln, 15);

  // The next display starts a new page numbered 1 again.
  file_.str("");
  EXPECT_THAT(starting(display(), "Page "), ElementsAre("Page 1 of Display of (all of) 'COEF(REG,COM)'.",
                                                        "Page 1 of Display of (all of) 'COEF(REG,COM)'."));
}

// Without new pages displays continue the file's page: the headings come
// once where the display begins, and page and line are carried over.
TEST_F(DisplayFileTest, DisplaysContinueTheFilesPages) {
  dspl_.dspanp = false;
  dspi_.dsppl = 80;
  std::vector<std::string> lines = display();
  const std::int32_t used = dspi_.dspcln - 15;
  EXPECT_EQ(dspi_.dspcpn, 1);
  EXPECT_GT(used, 15);
  EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              ElementsAre("", std::string(79, '+'), "Display of (all of) 'COEF(REG,COM)'.",
                          " This coefficient is of size 3x2. real (single) data.", rule_));
  lines = display();
  EXPECT_EQ(dspi_.dspcpn, 1);
  EXPECT_EQ(dspi_.dspcln, 15 + 2 * used);
  EXPECT_THAT(starting(lines, "Page"), ElementsAre());
  EXPECT_THAT(starting(lines, "Display of"), ElementsAre("Display of (all of) 'COEF(REG,COM)'.",
                                                         "Display of (all of) 'COEF(REG,COM)'."));

  // A display that no longer fits begins the file's next page.
  file_.str("");
  dspi_.dsppl = 40;
  lines = display();
  EXPECT_EQ(dspi_.dspcpn, 2);
  EXPECT_THAT(starting(lines, "Page"), ElementsAre("Page 2 of this Display file"));
  EXPECT_THAT(starting(lines, "+++"), ElementsAre(std::string(79, '+')));

  // The header printing program's pages say so.
  file_.str("");
  rq_.caller = "px";
  dspi_.dspcln = 40;
  EXPECT_THAT(starting(display(), "Page"), ElementsAre("Page 3 of this Peerox output"));
}

// One element of the first argument: a part, named by its element, with the
// argument sets in the whole text and the part's size.
TEST_F(DisplayFileTest, OneElementIsAPart) {
  elt_[0] = 3;
  stpos_[0] = 3;
  count_[0] = 1;
  const std::vector<std::string> lines = display();
  EXPECT_THAT(std::vector<std::string>(lines.begin() + 1, lines.begin() + 4),
              ElementsAre("Page 1 of Display of the COEF(\"east\",COM) part of",
                          " 'COEF(REG,COM)'. This part is of size 1x2. real (single) data.", rule_));
  EXPECT_THAT(starting(lines, "Page 1"), ElementsAre("Page 1 of Display of the COEF(\"east\",COM) part of",
                                                      "Page 1 of Display of the COEF(\"east\",COM) part of"));
  EXPECT_THAT(starting(lines, "  positions"), ElementsAre("  positions (3, 1-2) of COEF(REG,COM)."));
}

TEST_F(DisplayFileTest, EmptySetShowsOnlyTheHeadings) {
  count_[1] = 0;
  std::vector<std::string> want = {"\f", "Page 1 of Display of the COEF(REG,COM) part of",
                                   " 'COEF(REG,COM)'. This part is of size 3x0. real (single) data.", rule_, "", "",
                                   "  (There is no data to show since one of the sets is empty.)", "", " "};
  want.resize(1 + 32, "");  // blank lines down to 8 above the page's end
  want.push_back(rule_);
  want.push_back("Page 1 of Display of the COEF(REG,COM) part of");
  EXPECT_EQ(display(), want);

  file_.str("");
  dspl_.dspanp = false;
  want = {"", "", "", " ", std::string(79, '+'), "Display of the COEF(REG,COM) part of",
          " 'COEF(REG,COM)'. This part is of size 3x0. real (single) data.", rule_, "", "", "",
          "  (There is no data to show since one of the sets is empty.)", "", " "};
  EXPECT_EQ(display(), want);
  EXPECT_EQ(dspi_.dspcpn, 1);
  EXPECT_EQ(dspi_.dspcln, 15 + static_cast<std::int32_t>(want.size()));
}

TEST_F(DisplayFileTest, DecimalsAreClampedAndIntegersNamed) {
  dspi_.dspdec = 12;
  std::vector<std::string> lines = display();
  EXPECT_EQ(dspi_.dspdec, 10);
  EXPECT_THAT(starting(lines, "   1 north"), ElementsAre(HasSubstr("1.0000000000")));

  std::vector<std::int32_t> ints = {1, 2, 3, 4, 5, 6};
  rq_.source = layout_source{};
  rq_.source.useintarray = true;
  rq_.source.sizeintarray = 6;
  rq_.source.intarray = rt::farray_view<std::int32_t, 1>(ints.data(), 6);
  file_.str("");
  lines = display();
  EXPECT_EQ(lines.at(2), " This coefficient is of size 3x2. integer data.");
}

// A double-precision coefficient shown over a subset is gathered through the
// subset map into the single-precision work array and shown from there.
TEST_F(DisplayFileTest, SubsetOfDoublesIsShownInSinglePrecision) {
  std::vector<double> doubles = {0.1, 0.2, 0.3, 1.0, 2.0, 3.0};
  rq_.source = kx_testing::doubles(doubles);
  small_[0] = 3;
  count_[0] = 2;
  dspi_.dspdec = 10;
  std::array<std::int32_t, 15> nssmap{};
  nssmap[0] = 1;
  std::array<std::int64_t, 60> ssmpsk{};
  std::array<std::int64_t, 2> ssmp = {3, 1};
  std::array<std::int64_t, 1> ssios{};
  subset_chains chains;
  chains.nssmap = rt::farray_view<std::int32_t, 1>(nssmap.data(), 15);
  chains.mxmpsk = 60;
  chains.ssmpsk = rt::farray_view<std::int64_t, 1>(ssmpsk.data(), 60);
  chains.dssmp = 2;
  chains.ssmp = rt::farray_view<std::int64_t, 1>(ssmp.data(), 2);
  chains.mmnss = 1;
  chains.ssios = rt::farray_view<std::int64_t, 1>(ssios.data(), 1);
  ngdspss(rq_, chains, dspi_, dspl_, errmes_.ref());
  const std::vector<std::string> lines = lines_of(file_.str());
  EXPECT_EQ(lines.at(1), "Page 1 of Display of the COEF(SUB,COM) part of");
  EXPECT_EQ(lines.at(2), " 'COEF(REG,COM)'. This part is of size 2x2. real (single) data.");
  EXPECT_THAT(starting(lines, "   1 east"), ElementsAre(HasSubstr("0.3000000119")));
  EXPECT_THAT(starting(lines, "   2 north"), ElementsAre(HasSubstr("0.1000000015")));
  EXPECT_EQ(kxrwk::rwork.size(), 0);

  // Without a chain the request goes straight to the display.
  nssmap[0] = 0;
  small_[0] = 1;
  count_[0] = 3;
  file_.str("");
  ngdspss(rq_, chains, dspi_, dspl_, errmes_.ref());
  EXPECT_THAT(starting(lines_of(file_.str()), "   1 north"), ElementsAre(HasSubstr("0.1000000000")));
}

// A one-dimensional array goes across the page, or down it under D1C.
TEST_F(DisplayFileTest, OneDimensionAcrossOrDownThePage) {
  rq_.cdim = 1;
  count_[1] = dim_[1] = 1;
  std::vector<std::string> lines = display();
  EXPECT_THAT(starting(lines, " No."), ElementsAre(" No.               north     south      east"));
  EXPECT_THAT(starting(lines, "   1 north"), ElementsAre());
  dspl_.d1drow = false;
  file_.str("");
  lines = display();
  EXPECT_THAT(starting(lines, "   1 north"), ElementsAre("   1 north            1.00"));
  EXPECT_THAT(starting(lines, "   3 east"), ElementsAre("   3 east             3.00"));
}

// A three-dimensional array is shown as one matrix per position of the
// third argument, all within the display's pages.
TEST_F(DisplayFileTest, ThreeArgumentsGiveOneMatrixEach) {
  rq_.cdim = 3;
  dim_[2] = count_[2] = 3;
  big_[2] = small_[2] = 1;
  values_.resize(18);
  for (int k = 0; k < 18; ++k) values_[static_cast<std::size_t>(k)] = static_cast<float>(k + 1);
  rq_.source = kx_testing::reals(values_);
  dspi_.dsppl = 100;
  const std::vector<std::string> lines = display();
  EXPECT_EQ(lines.at(1), "Page 1 of Display of (all of) 'COEF(REG,COM,REG)'.");
  EXPECT_EQ(lines.at(2), " This coefficient is of size 3x2x3. real (single) data.");
  EXPECT_THAT(starting(lines, "  positions"), ElementsAre("  positions (1-3, 1-2, 1) of COEF(REG,COM,REG).",
                                                          "  positions (1-3, 1-2, 2) of COEF(REG,COM,REG).",
                                                          "  positions (1-3, 1-2, 3) of COEF(REG,COM,REG)."));
  EXPECT_EQ(lines.back(), "Page 1 of Display of (all of) 'COEF(REG,COM,REG)'.");
}

TEST_F(DisplayFileTest, RefusedRequests) {
  struct Case {
    const char* what;
    std::function<void(DisplayFileTest&)> change;
    const char* message;
  };
  const Case cases[] = {
      {"narrow page", [](DisplayFileTest& t) { t.dspi_.dsppw = 69; }, "E-DSPWID or DSPLPG not as expected"},
      {"wide page", [](DisplayFileTest& t) { t.dspi_.dsppw = 201; }, "E-DSPWID or DSPLPG not as expected"},
      {"short page", [](DisplayFileTest& t) { t.dspi_.dsppl = 19; }, "E-DSPWID or DSPLPG not as expected"},
      {"no values", [](DisplayFileTest& t) { t.rq_.source = layout_source{}; }, "E-Should not get here"},
      {"caller", [](DisplayFileTest& t) { t.rq_.caller = "fv"; }, "E-Unexpected CALLER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DisplayFileTest& self = *this;
    dspi_ = ngdspi_block{};
    rq_.source = kx_testing::reals(values_);
    rq_.caller = "ng";
    c.change(self);
    EXPECT_EQ(exit_code_of([&] { display(); }), 4);
    EXPECT_EQ(errmes_.trimmed(), c.message);
  }
}

}  // namespace
