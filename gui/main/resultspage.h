// The Results page: what the jobs left on disk, for all or several periods
// (spreadsheets, graphs, cumulative results in the analysis program) and for
// one period of one sim type (its Solution file, log, accuracy summary or a
// data file). TResultsPage holds the state of the page's controls; the rules
// below fill and describe it, and the commands open what it chooses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dravol {

struct TResultsPage {
  // " Results for All/Several Years "
  int Run = 1;  // 1 Base, 2 Base Rerun, 3 Policy, 4 Differences
  bool SomeYears = false;
  bool YonY = true;
  bool YonYEnabled = true, CumulativeEnabled = true;
  bool RerunEnabled = true;  // BaseRerunRadioButton and YearsRadioButton2
  std::string DifferencesCaption = "&Differences - Policy v Rerun";
  std::string MainResultsViewCaption = "&View", ViewGraphCaption = "&Graphs";
  // " Results for Individual Years "
  int YearsSimType = 1;
  std::vector<std::string> FileList;
  int FileIndex = -1;
  std::vector<std::string> PeriodList;
  int PeriodIndex = -1;
  std::string Label2, Label3;
  std::uint32_t LabelColour = 0x800000;  // navy, teal or blue by sim type (blue in the high byte)
  bool YearsTessaryEnabled = false;
};
inline TResultsPage resultsPage;

// The colours of the sim types throughout the main window.
inline constexpr std::uint32_t kClNavy = 0x800000, kClTeal = 0x808000, kClBlue = 0xFF0000;

// The number of fixed entries of the file list: 3 with the accuracy summary, else 2.
int FixedFileEntries();
// The user-file number of the logical name at Index of the file list.
int GetUserFileNumberYearsListBox1(int Index);
std::string GetLabellingInfo(const std::string& LogicalName);
// The period of a period-list entry: the first p whose description begins it, else 0.
int PeriodOfEntry(const std::string& Entry);

// Rebuilds the page's lists and labels from the loaded simulation.
void SetupResultsPageState();
void SynchroniseAllYearsButtons();
void UpdateYearsBox();

// The commands of the individual-years group: Action "view" or "tessary".
void YearsViewButtonClickProcedure1(const std::string& Action);
void YearsViewButtonClickProcedure2(const std::string& Action, int Choice, int SimType, int Period,
                                    bool UseDefaultPosition);

// The commands of the all-years group.
void MainResultsViewButtonClick();
void ViewGraphButtonClick();
void MainResultsTessaryButtonClick();

}  // namespace dravol
