// The Results page as the user sees it: the group " Results for All/Several
// Years " (which run, which years, the style, and the spreadsheet, graph,
// analysis-program, accuracy and warnings buttons) and the group " Results
// for Individual Years " (sim type, file, period, the two labels saying what
// is chosen, and its View and Tessary buttons). The view is built inside a
// page of the main window; every event copies the user's choice into the
// page's state (resultsPage), runs the page's rule or command and shows the
// state again. The window layer's radio buttons come in radio groups, so
// each set of the page's radio buttons is one group here.
#pragma once

#include "platform/window/lists.h"
#include "platform/window/window.h"

namespace dravol {

class TResultsPageView {
 public:
  explicit TResultsPageView(wnd::TControl* Page);
  TResultsPageView(const TResultsPageView&) = delete;
  TResultsPageView& operator=(const TResultsPageView&) = delete;

  // " Results for All/Several Years "
  wnd::TGroupBox* AllYearsGroupBox;
  wnd::TRadioGroup* MainResultsGroupBox;  // " Which Run  ": Base, Base Rerun, Policy, Differences
  wnd::TRadioGroup* WhichYearsGroupBox;   // All, Some
  wnd::TRadioGroup* StyleGroupBox;        // Year-on-year, Cumulative
  wnd::TButton *MainResultsViewButton, *ViewGraphButton, *MainResultsTessaryButton, *AccuracySummariesButton,
      *WarningsBtn, *MainResultsHelpBtn;
  // " Results for Individual Years "
  wnd::TGroupBox* IndividualYearsGroupBox;
  wnd::TRadioGroup* YearsRadioGroup;  // Base, Base Rerun, Policy
  wnd::TListBox* YearsListBox1;       // the file
  wnd::TLabel* YearsLabel1;
  wnd::TListBox* YearsListBox2;  // the period
  wnd::TButton *YearsViewButton, *YearsTessaryButton, *YearsResultsHelpBtn;
  wnd::TLabel *YearsLabel2, *YearsLabel3;

  // Rebuilds the page from the loaded simulation and shows it.
  void SetupResultsPage();
  // Shows the page's state in the controls.
  void Show();
  void LayOut(int Width, int Height, int U);
  // The least page width at which every text of the page shows whole.
  int NeededWidth(int U) const;

 private:
  // The widths of the top group's columns and where its buttons start.
  struct TColumns {
    int Main = 0, Which = 0, Style = 0, Button = 0, ButtonsLeft = 0;
  };
  TColumns Columns(int Width, int U) const;
  bool showing_ = false;
};

}  // namespace dravol
