/*
 * Checks the calculator twice: first its rules on a bare TChangeCalc, then the dialog that draws
 * them. The rule tests pick inputs with Enter, write their texts, call CalculateAll and compare
 * the eight-decimal results, the error and the focus cell. The dialog tests queue answers in seam
 * before opening the form, and act on it from an Inspect callback while it is open. What they see
 * is copied to local variables, because the form is gone once ShowChangeCalcForm returns.
 */
#include "gui/main/pctcalc.h"

#include <gtest/gtest.h>

#include "gui/main/app_test_support.h"

namespace {

using dravol::TChangeCalc;

// The figures follow from 1.01 * 1.02 = 1.0302 and its tenth power, 1.3465282071; row 2 holds the
// inverses of those factors.
TEST(ChangeCalc, OpensWithTheWorkedExample) {
  TChangeCalc c;
  EXPECT_EQ(c.Error, "");
  EXPECT_EQ(c.Text(1, 3), "3.02000000");
  EXPECT_EQ(c.Text(1, 4), "34.65282071");
  EXPECT_EQ(c.Text(2, 1), "-0.99009901");
  EXPECT_EQ(c.Text(2, 2), "-1.96078431");
  EXPECT_EQ(c.Text(2, 3), "-2.93146962");
  EXPECT_EQ(c.Text(2, 4), "-25.73493858");
  EXPECT_TRUE(c.Marked(1, 1));
  EXPECT_TRUE(c.Marked(1, 2));
  EXPECT_FALSE(c.Marked(1, 3));
}

TEST(ChangeCalc, InputsAreTheLastTwoCellsEntered) {
  TChangeCalc c;
  c.Enter(1, 2);  // already an input: nothing changes
  EXPECT_EQ(c.ThisCell(), (TChangeCalc::Cell{1, 1}));
  // The newest cell moves to ThisCell, the former one to LastCell, and (1,2) drops out.
  c.Enter(1, 3);
  EXPECT_EQ(c.ThisCell(), (TChangeCalc::Cell{1, 3}));
  EXPECT_EQ(c.LastCell(), (TChangeCalc::Cell{1, 1}));
  EXPECT_FALSE(c.Marked(1, 2));
  // Change 1 and Combined: Change 2 by discombining, then the rest.
  c.Text(1, 3) = "3.02";
  ASSERT_TRUE(c.CalculateAll()) << c.Error;
  EXPECT_EQ(c.Text(1, 2), "2.00000000");
  EXPECT_EQ(c.Text(1, 4), "34.65282071");
  EXPECT_EQ(c.Text(2, 4), "-25.73493858");
  EXPECT_EQ(c.Text(2, 1), "-0.99009901");
}

// The inputs sit in different rows, so the result needs the reversing step as well as the root:
// (2,1) gives Change 1, (1,4) gives Combined, and together they give Change 2.
TEST(ChangeCalc, CompoundedBackToCombinedWithNthRoot) {
  TChangeCalc c;
  c.Enter(1, 4);
  c.Enter(2, 1);  // inputs: Compounded (this was entered before) and Reversed Change 1
  c.Text(1, 4) = "34.65282071";
  c.Text(2, 1) = "-0.99009901";
  c.NPeriodText = "10";
  ASSERT_TRUE(c.CalculateAll()) << c.Error;
  EXPECT_EQ(c.Text(1, 3), "3.02000000");
  EXPECT_EQ(c.Text(1, 1), "1.00000000");
  EXPECT_EQ(c.Text(1, 2), "2.00000000");
}

// Each case changes the texts of two chosen inputs and the period, and an empty error means that
// the calculation must succeed. A bad value focuses its cell and a zero period gives {0, 0}, while
// the remaining errors name no cell.
TEST(ChangeCalc, RefusalsAndOverflow) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> enter;  // cells entered in order
    std::string a, b;                        // texts of the last two entered (a before b)
    std::string n;
    std::string error;
    TChangeCalc::Cell focus;
  };
  const std::vector<Case> cases = {
      {"minus 100", {{1, 1}, {1, 2}}, "-100", "2", "10",
       "Percent change must be greater than -99.9.\r\nPlease enter number again.", {1, 1}},
      {"minus 99.9", {{1, 1}, {1, 2}}, "1", "-99.9", "10",
       "Percent change must be greater than -99.9.\r\nPlease enter number again.", {1, 2}},
      {"minus 99.89 accepted", {{1, 1}, {1, 2}}, "-99.89", "2", "10", "", {-1, -1}},
      {"not a number", {{1, 1}, {1, 2}}, "1,5", "2", "10",
       "\"1,5\" is not a number.\r\nPlease enter a real number.", {1, 1}},
      {"periods not integer", {{1, 1}, {1, 2}}, "1", "2", "2.5",
       "\"2.5\" is not an integer.\r\nPlease enter an integer.", {-1, -1}},
      {"periods zero", {{1, 1}, {1, 2}}, "1", "2", "0",
       "Number of periods must be 1 or greater.\r\nPlease enter an integer >=1.", {0, 0}},
      {"same column", {{1, 1}, {2, 1}}, "1", "2", "10", "You must not specify 2 numbers in the same column!",
       {-1, -1}},
      {"last two columns", {{1, 3}, {1, 4}}, "1", "2", "10",
       "You must not specify 2 numbers in the last 2 columns!", {-1, -1}},
      {"compounded root overflows", {{1, 1}, {1, 4}}, "1", "1e300", "1", "OverFlow", {-1, -1}},
      {"combined compounding overflows", {{1, 1}, {1, 3}}, "1", "1000", "1000", "OverFlow", {-1, -1}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    TChangeCalc c;
    // The calculator opens with (1,1) and (1,2) as inputs, and Enter ignores a current input.
    // Moving both away first makes the order listed in the case the order that counts.
    c.Enter(2, 3);
    c.Enter(2, 4);  // start away from every cell used below
    for (auto [r, col] : k.enter) c.Enter(r, col);
    c.Text(k.enter[0].first, k.enter[0].second) = k.a;
    c.Text(k.enter[1].first, k.enter[1].second) = k.b;
    c.NPeriodText = k.n;
    EXPECT_EQ(c.CalculateAll(), k.error.empty());
    EXPECT_EQ(c.Error, k.error);
    EXPECT_EQ(c.FocusCell, k.focus);
  }
}

// Compounding a factor of 11 over 1000 periods overflows, but the other cells do not depend on
// that result.
TEST(ChangeCalc, OverflowShowsInfinityAndGoesOn) {
  TChangeCalc c;
  c.Enter(1, 3);  // inputs: Change 1 and Combined
  c.Text(1, 1) = "1";
  c.Text(1, 3) = "1000";
  c.NPeriodText = "1000";
  EXPECT_FALSE(c.CalculateAll());
  EXPECT_EQ(c.Text(1, 4), "infinity");
  // 11 / 1.01 = 10.8910891089, less 1, in percent.
  EXPECT_EQ(c.Text(1, 2), "989.10891089");  // the rest still computed
  EXPECT_EQ(c.Text(2, 3), "-90.90909091");
  // 1/11 to the power 1000 is too small for a double and becomes 0, so this cell holds -100 and
  // not a question mark.
  EXPECT_NE(c.Text(2, 4), "?");
}

}  // namespace

namespace {

class ChangeCalcFormTest : public app_test::AppTest {};

TEST_F(ChangeCalcFormTest, TypedCellsBecomeTheInputs) {
  std::vector<std::string> shownCombined;
  std::vector<std::string> marked;  // the cells in bold on the marking colour, before and after typing
  // Lists the marked edits row by row, with "N" for the period, and checks that no cell is bold
  // without the colour.
  auto marks = [&](dravol::TChangeCalcForm& f) {
    std::string m;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c) {
        wnd::TEdit* e = f.E[r][c];
        const bool on = e->Font().Bold && e->Colour() == dravol::TChangeCalcForm::kMarkColour;
        EXPECT_EQ(on, e->Font().Bold) << e->Name;  // bold and coloured together
        if (on) m += e->Name + " ";
      }
    if (f.NPeriodEdit->Font().Bold && f.NPeriodEdit->Colour() == dravol::TChangeCalcForm::kMarkColour) m += "N";
    marked.push_back(m);
  };
  wnd::DialogAnswer a;
  a.Inspect = [&](wnd::TForm& form) {
    auto& f = static_cast<dravol::TChangeCalcForm&>(form);
    shownCombined.push_back(f.E[0][2]->Text());
    marks(f);
    // The cell opens with the computed -0.99009901, so it is emptied before typing.
    f.E[1][0]->SetText("");
    f.E[1][0]->TypeText("-1");  // Reversed Change 1 with Change 1 entered before: same column
    marks(f);
    // The click opens the error message while the form is still open, so two dialogs are shown in
    // this test.
    f.CalcBtn->Click();
  };
  a.ModalResult = wnd::mrOk;
  // Answers are queued in the order the dialogs appear: the form, then the error message.
  seam->Answer(a);
  seam->Answer(wnd::mrOk);  // the refusal
  dravol::ShowChangeCalcForm();
  EXPECT_EQ(shownCombined, std::vector<std::string>{"3.02000000"});
  EXPECT_EQ(marked, (std::vector<std::string>{"E11 E12 N", "E11 E21 N"}));
  ASSERT_EQ(seam->Shown().size(), 2u);
  EXPECT_EQ(seam->Shown()[0].Caption, " Calculator for combining and compounding percentage changes");
  EXPECT_EQ(seam->Shown()[1].Text, "You must not specify 2 numbers in the same column!");
}

// Entering alone must move the marks, with no typing. E14 and E23 both lie in the last two
// columns, which a calculation would refuse, but Calculate is not clicked and so one answer is
// enough.
TEST_F(ChangeCalcFormTest, EnteredCellsBecomeTheInputs) {
  std::string marked;
  wnd::DialogAnswer b;
  b.Inspect = [&](wnd::TForm& form) {
    auto& f = static_cast<dravol::TChangeCalcForm&>(form);
    f.E[0][3]->Enter();
    f.E[1][2]->Enter();
    f.E[1][2]->Enter();  // already an input: nothing changes
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 4; ++c)
        if (f.E[r][c]->Font().Bold && f.E[r][c]->Colour() == dravol::TChangeCalcForm::kMarkColour)
          marked += f.E[r][c]->Name + " ";
  };
  b.ModalResult = wnd::mrOk;
  seam->Answer(b);
  dravol::ShowChangeCalcForm();
  // The names come in grid order, not in the order of entry.
  EXPECT_EQ(marked, "E14 E23 ");
}

}  // namespace
