// The results commands of the menus and the Results page.
#include "gui/main/resultsmenu.h"

#include "gui/main/accruns.h"
#include "gui/main/logwarn.h"
#include "gui/main/pctcalc.h"
#include "gui/main/reports.h"

namespace dravol {

// The menu commands ignore the writers' results (a failure is shown by the writer).
void WriteReportofClosureShockspage1Click() { WriteReportSimDetails(""); }
void CompareTwoLotsofClosureShocksfiles1Click() { CompareTwoSimDetails(); }
void ReportIngredients1Click() { WriteReportIngredients(""); }
void WriteReportShowingWhenSimsWereLastRun1Click() { WriteWhenSimsRunReport(""); }
void WhenWereSimsRun1Click() { WriteWhenSimsRunReport(""); }
void AccuracySummaries1Click() { ViewAccuracySummaries(); }
void AccuracySummariesButtonClick() { ViewAccuracySummaries(); }
void WarningsBtnClick() { ListAllLogWarnings(); }
void ChangeCalculator1Click() { ShowChangeCalcForm(); }

}  // namespace dravol
