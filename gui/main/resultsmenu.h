// The menu items and buttons of the main window that open results, reports,
// accuracy summaries, warnings and the calculator: each calls its command
// (the window's menus call these).
#pragma once

namespace dravol {

// File menu.
void WriteReportofClosureShockspage1Click();
void CompareTwoLotsofClosureShocksfiles1Click();
void ReportIngredients1Click();
void WriteReportShowingWhenSimsWereLastRun1Click();
// Tasks menu.
void WhenWereSimsRun1Click();
// View menu and Results page.
void AccuracySummaries1Click();
void AccuracySummariesButtonClick();
void WarningsBtnClick();
void ChangeCalculator1Click();

}  // namespace dravol
