// The Sim Overview page's rules and the main window's layout arithmetic.
#include "gui/main/simoverview.h"

#include <gtest/gtest.h>

#include "gui/engine/jobmodel.h"
#include "gui/sim/runsettings.h"
#include "gui/main/app_test_support.h"

namespace {

class SimOverviewTest : public app_test::AppTest {};

// Each table pairs a typed text with the value it must give; the text is printed on failure to
// identify the row.
TEST_F(SimOverviewTest, EditTextsAsTheyBecomeValues) {
  struct Name {
    const char* text;
    // A short text is padded, a long one cut, and a blank inside becomes "Z" in its place. "../"
    // gives "ZZZ", so path characters never reach a file name.
    const char* name;
  } names[] = {{"ab", "ABZ"}, {"a b", "AZB"}, {"", "ZZZ"}, {"xyzw", "XYZ"}, {"../", "ZZZ"}, {"a_1", "A_1"}};
  for (const auto& n : names) EXPECT_EQ(dravol::SimNameFromEdit(n.text), n.name) << n.text;

  struct Year {
    const char* text;
    int year;
    // Zeros are added on the right, so "7" is 7000, not 7. "20x5" is no number: the text stays as
    // typed and the year falls back to the current 1998.
    const char* shown;
  } years[] = {{"19  ", 1900, "1900"}, {"2005", 2005, "2005"}, {"7", 7000, "7000"}, {"20x5", 1998, "20x5"}};
  for (const auto& y : years) {
    int v = 0;
    EXPECT_EQ(dravol::StartYearText(y.text, 1998, v), y.shown) << y.text;
    EXPECT_EQ(v, y.year) << y.text;
  }
  struct Num {
    const char* text;
    // Blanks are removed, even between digits, so " 1 2" is 12; what is left empty or is no number
    // gives 10.
    int n;
  } nums[] = {{"", 10}, {"  ", 10}, {"6", 6}, {" 1 2", 12}, {"x", 10}};
  for (const auto& n : nums) EXPECT_EQ(dravol::NumYearFromEdit(n.text), n.n) << n.text;
}

TEST_F(SimOverviewTest, HandlersChangeTheRecord) {
  EXPECT_TRUE(dravol::SimnameMaskEditChange(1, "ab"));
  EXPECT_EQ(R().SimName[1], "ABZ");
  // The same name again is no change, hence false.
  EXPECT_FALSE(dravol::SimnameMaskEditChange(1, "ABZ"));
  EXPECT_TRUE(dravol::StartYearMaskEditChange("19  "));
  EXPECT_EQ(R().StartDataYear, 1900);
  // The data year is the one before the first simulated year, so both move together.
  EXPECT_EQ(R().StartYear, 1901);
  dravol::NumYearMaskEditChange("");
  EXPECT_EQ(R().NumYear, 10);

  dravol::TimeUnitBoxesClicked(true, true, false);
  EXPECT_EQ(R().TimeUnit, "quarter");
  // The first argument tells which box was clicked. Here it is Months, and it wins although
  // Quarters is still checked.
  dravol::TimeUnitBoxesClicked(false, true, true);
  EXPECT_EQ(R().TimeUnit, "month");
  dravol::TimeUnitBoxesClicked(false, true, false);  // months off, quarters still on: unchanged
  EXPECT_EQ(R().TimeUnit, "month");
  // With neither box checked the unit is back to years.
  dravol::TimeUnitBoxesClicked(true, false, false);
  EXPECT_EQ(R().TimeUnit, "year");
}

TEST_F(SimOverviewTest, LengthsListAndPeriodCheck) {
  R().TimeUnit = "quarter";
  R().NumYear = 3;
  R().LengthPeriods[1] = 1;
  R().LengthPeriods[2] = 1;
  // A length above 1 takes the plural in the list.
  R().LengthPeriods[3] = 2;
  EXPECT_EQ(dravol::LengthPeriodsItems(),
            (std::vector<std::string>{"Period 1 is 1 quarter", "Period 2 is 1 quarter", "Period 3 is 2 quarters"}));
  EXPECT_EQ(dravol::LengthPeriodsLabelCaption(), "Lengths of Periods in quarters :");

  // Five periods from 9995 end at 9995 + 5 - 1 = 9999, the last year allowed; six would end at
  // 10000.
  R().StartYear = 9995;
  R().NumYear = 5;
  EXPECT_TRUE(dravol::SimOverviewPageOk());
  R().NumYear = 6;
  // The answer is queued before the call, since the message waits for it.
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(dravol::SimOverviewPageOk());
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_EQ(Dialog(0).Text,
            "Please adjust Starting Year and/or Number of Years on Sim Overview page so that ending year is at most "
            "9999.");
  EXPECT_EQ(dravol::state.ActivePage, 2);
  // A count of 0 is raised to 1 and accepted, not refused.
  R().NumYear = 0;
  R().StartYear = 2000;
  EXPECT_TRUE(dravol::SimOverviewPageOk());
  EXPECT_EQ(R().NumYear, 1);
}

TEST_F(SimOverviewTest, FirstPolicyPeriodFromShocks) {
  simdet::model.ModelFileName = path("prog/model");
  R().NumYear = 8;
  // Column 4 is emptied first, so periods 4 and 6 are the only ones with policy shocks and 4 is
  // the first.
  for (int p = 1; p <= 8; ++p) R().CMFbits[p][4] = "";
  R().CMFbits[4][4] = "P4";
  R().CMFbits[6][4] = "P6";
  EXPECT_TRUE(dravol::SetupPolStartYearNo2(3, true));
  EXPECT_EQ(runeng::engine.PolStartYearNo, 4);
  // With this box on, the start comes from the spin edit, here 2, instead of from the first shock.
  dravol::state.DoRECheckBox = true;
  dravol::state.REPolicyStartSpinEdit = 2;
  EXPECT_TRUE(dravol::SetupPolStartYearNo2(3, true));
  EXPECT_EQ(runeng::engine.PolStartYearNo, 2);
  // A start of 5 is refused: the spin edit is set to 3, the highest the message allows, and the
  // engine's start to 1.
  dravol::state.REPolicyStartSpinEdit = 5;
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(dravol::SetupPolStartYearNo2(3, false));
  EXPECT_EQ(runeng::engine.PolStartYearNo, 1);
  EXPECT_EQ(dravol::state.REPolicyStartSpinEdit, 3);
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_NE(Dialog(0).Text.find("Hence Policy run can start at most 3 "), std::string::npos);
}

TEST(MainWindowLayout, UnitsFromTheFontHeight) {
  // The maximum of 2000 exceeds both minimum sizes (53 * 17 = 901 and 38 * 17 = 646), so neither
  // is capped.
  const auto l = dravol::LayoutUnits(17, false, 2000, 2000);
  EXPECT_EQ(l.BottomPanel, 42);  // 42.5 goes to the even 42
  EXPECT_EQ(l.H, 25);
  EXPECT_EQ(l.B, 136);
  EXPECT_EQ(l.S, 68);
  EXPECT_EQ(l.D, 3);
  EXPECT_EQ(l.L, 286);
  EXPECT_EQ(l.MinWidth, 53 * 17);
  EXPECT_EQ(l.MinHeight, 38 * 17);
  EXPECT_EQ(dravol::LayoutUnits(17, true, 2000, 2000).MinHeight, 43 * 17);
  // Here the limits bind: 901 is capped to 800, and the taller window's 43 * 17 = 731 to 600.
  const auto small = dravol::LayoutUnits(17, true, 800, 600);
  EXPECT_EQ(small.MinWidth, 800);
  EXPECT_EQ(small.MinHeight, 600);
  EXPECT_EQ(dravol::NearestEven(2.5), 2);
  EXPECT_EQ(dravol::NearestEven(3.5), 4);
}

}  // namespace
