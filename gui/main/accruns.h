// Accuracy summaries of all runs: a grid with one row per sim type and one
// column per period, each cell the accuracy face (0 least, 10 most accurate)
// of that sim's log, for the variables or the updated data, each row's worst
// period marked. Shown as a window, or written to a text file by a batch run
// ("-accruns").
//
// The table has one cell per row and period (rows × periods), so a long
// simulation is never cut short.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/data/dvaccsum.h"

namespace dravol {

struct TAccCell {
  bool IsSomeDataHere = false;
  bool IsDataSummaryHere = false;
  std::array<float, 2> TheScore{};
  std::array<std::int32_t, 2> TheFaceNo{};
  std::array<std::array<std::int32_t, 7>, 2> DecPlaces{};
};

// The grid's data: cell of tag t (1..Rows × N) at Cells[t].
struct TAccRunsTable {
  int Rows = 3;
  int N = 0;
  bool IsOverallSummary = false;
  std::vector<TAccCell> Cells;
  void Reset(int rows, int n) {
    Rows = rows;
    N = n;
    IsOverallSummary = false;
    Cells.assign(static_cast<std::size_t>(rows * n + 1), TAccCell{});
  }
};

// Rows and tags: two rows (Base, Policy) when the base is not rerun with
// the policy closures, else three (Base, Rerun, Policy).
int AccRunsRows();
int SimTypeToRowNumber(int SimType);
int RowNumberToSimType(int Row);
int TagNumber(int SimType, int Period);
// Period and sim type of a tag; -1 for both when it is none.
void TagNoToYearSimType(int Tag, int& Period, int& SimType);

// The number of updated data files of the loaded simulation.
int NumberUpdatedDataFiles();

// Fill the table from the logs of the periods First[t]..Last[t] (t = 1..3, at [t - 1]).
bool GetAccRuns(const std::array<int, 3>& First, const std::array<int, 3>& Last, TAccRunsTable& Table,
                std::string& Message);
bool GetWorstOfAccRuns(const std::array<int, 3>& First, const std::array<int, 3>& Last, TAccRunsTable& Table,
                       std::string& Message);

// What one cell of the grid shows.
struct TAccCellView {
  bool HasCell = false;       // a control exists (row and period within the grid)
  bool ImageVisible = false;  // the face picture is shown
  int Face = 0;
  bool LabelVisible = false;
  std::string Label;  // the number with its worst marks, or "N/A"
  bool Clickable = false;
  bool Red = false;
};
// The cells of the grid for the kind shown, by row 1..Rows and period 1..N
// (at [row - 1][period - 1]); NoData is true when data are shown and no cell
// shows a face.
std::vector<std::vector<TAccCellView>> ShowFacesAndNumbers(const TAccRunsTable& Table, dvaccsum::TSumType ShowWhat,
                                                           bool& NoData);
std::string AccRunsCaption(bool Overall, dvaccsum::TSumType ShowWhat);

// The text file of a batch run: "Accuracy of Runs summary", then a block
// "Variables" and a block "Data".
std::vector<std::string> AccRunsFileLines(const TAccRunsTable& Table);

// The window of the grid.
void ShowAccRunsWindow(const TAccRunsTable& Table, bool ShowingOverall, int HelpContext);

// Shows the grid, or with ToFile writes it to FileName.
void ShowAccRuns(const TAccRunsTable& Table, bool ShowingOverall, int HelpContext, bool ToFile,
                 const std::string& FileName, bool& Failed, std::string& Message);

// The whole command (View menu, Results page, batch "-accruns").
void ViewAccuracySummaries();

}  // namespace dravol
