// Accuracy summaries of all runs: collecting them from the logs, the cells of
// the grid, its text file and the command.
#include "gui/main/accruns.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "gui/data/harrecords.h"
#include "gui/engine/jobcheck.h"
#include "gui/engine/jobmodel.h"
#include "gui/sim/runsettings.h"
#include "gui/sim/solmdlg.h"
#include "gui/forms/workarea.h"
#include "gui/main/mainlocal.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simnames.h"
#include "gui/state/dravol.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/window/window.h"

namespace dravol {

namespace {

const char* const kNoSummariesText =
    "No accuracy summaries are available since you are not extrapolating from 3 separate solutions.";
const char* const kWorstOnlyText =
    "Overall Accuracy information is not available here.\r\nWill show Accuracy Summaries for the WORST subinterval "
    "for each year of each run.";

// With automatic accuracy on, its own subinterval count applies and the method's fixed count is
// ignored.
int Subintervals(const kestypes::TSLMethod& M, const kestypes::TAutoAccMethod& A) {
  return M.AutoAccDo ? A.AutoAccSubint : M.NonAutoAccSubInt;
}
// Automatic accuracy counts as several even when its subinterval count is 1.
bool SeveralSubintervalsPossible(const kestypes::TSLMethod& M, const kestypes::TAutoAccMethod& A) {
  return M.AutoAccDo || Subintervals(M, A) > 1;
}
// An unknown version counts as not above. The test is strict, so version 119003 gives false for
// 119003.
bool ReleaseAbove(std::int32_t Release) {
  const auto& v = simdet::model.ModelProgVersionInfo;
  return v.KXVerKnown && v.KXVer > Release;
}

void CopySlot(const dvaccsum::TAccSummary& S, int Slot, TAccCell& C) {
  const auto s = static_cast<std::size_t>(Slot);
  C.IsSomeDataHere = S.IsSomeDataHere[s];
  C.IsDataSummaryHere = S.IsDataSummaryHere[s];
  C.TheScore = S.TheScore[s];
  C.TheFaceNo = S.TheFaceNo[s];
  C.DecPlaces = S.DecPlaces[s];
}

}  // namespace

int AccRunsRows() { return NotRerun() ? 2 : 3; }

// Without a rerun, type 3 moves up to row 2. Type 2 then maps to row 1, the same as the base, so
// callers must keep it out, as ViewAccuracySummaries does with an empty period range.
int SimTypeToRowNumber(int SimType) { return NotRerun() && SimType >= 2 ? SimType - 1 : SimType; }

int RowNumberToSimType(int Row) { return NotRerun() && Row == 2 ? 3 : Row; }

// Numbers the cells row by row from 1. With 5 periods and three rows, type 2 in period 3 gives (2
// - 1) * 5 + 3 = 8. Period must lie in 1 to NumYear, or the tag falls in another row.
int TagNumber(int SimType, int Period) { return (SimTypeToRowNumber(SimType) - 1) * SimRec().NumYear + Period; }

// Undoes TagNumber. With 5 periods, tag 8 is period 3 of type 2, or of type 3 when the base is not
// rerun. The last branch needs three rows: tag 12 gives period 12 - 10 = 2 of type 3.
void TagNoToYearSimType(int Tag, int& Period, int& SimType) {
  const int N = SimRec().NumYear, rows = AccRunsRows();
  Period = SimType = -1;
  if (Tag >= 1 && Tag <= N) {
    Period = Tag;
    SimType = 1;
  } else if (Tag > N && Tag <= 2 * N) {
    Period = Tag - N;
    SimType = NotRerun() ? 3 : 2;
  } else if (Tag > 2 * N && Tag <= rows * N) {
    Period = Tag - (rows - 1) * N;
    SimType = 3;
  }
}

int NumberUpdatedDataFiles() {
  const auto& R = SimRec();
  int n = 0;
  // The details are read from index 1, and the cap stops a larger NumUserFiles from reading past
  // kMaxFiles. Purpose 1 counts whatever IsUpdated says.
  for (int i = 1; i <= std::min(R.NumUserFiles, simdet::kMaxFiles); ++i) {
    const auto& u = R.UserFileDetails[i];
    if (u.KesFilePurpose == 1 || (u.KesFilePurpose == 2 && u.IsUpdated)) ++n;
  }
  return n;
}

// Fills a cell for each log that can be summarised. A missing log, a method with fewer than three
// solutions or a failed summary leaves the cell at its reset state, and the result is still true.
// Such a cell ends up without a face in the grid.
bool GetAccRuns(const std::array<int, 3>& First, const std::array<int, 3>& Last, TAccRunsTable& Table,
                std::string& /*Message*/) {
  const auto& R = SimRec();
  const auto& s = solmdlg::state;
  Table.Reset(AccRunsRows(), R.NumYear);
  const int updated = NumberUpdatedDataFiles();
  for (int t = 1; t <= 3; ++t)
    for (int p = std::max(1, First[t - 1]); p <= std::min(Last[t - 1], R.NumYear); ++p) {
      const std::string log = simdet::GetLogFileName(R, p, t, NotRerun());
      if (!kxsysutils::FileExists(log)) continue;
      kestypes::TSLMethod m;
      kestypes::TAutoAccMethod a;
      // Looked up anew for each period, since the main and the alternative method can differ in
      // solutions and subintervals.
      simdet::GetSLAutoAccMethodForSim(p, R, s.MainSLMethod, s.AltSLMethod, s.MainAutoAccMethod, s.AltAutoAccMethod,
                                       m, a);
      if (m.nSol < 3) continue;
      const int tag = TagNumber(t, p);
      if (tag < 1 || tag >= static_cast<int>(Table.Cells.size())) continue;
      auto one = std::make_unique<dvaccsum::TAccSummary>();
      std::string e;
      const int sub = Subintervals(m, a);
      if (dvaccsum::GetAccSummary2(log, updated, ReleaseAbove(119003), sub == 1, sub > 1 || m.AutoAccDo, 1,
                                   one.get(), e) &&
          one->NSubInt >= 1) {
        // Just the slot numbered NSubInt is kept. The flag is then set whatever that slot says,
        // because a summary was read.
        CopySlot(*one, one->NSubInt, Table.Cells[static_cast<std::size_t>(tag)]);
        Table.Cells[static_cast<std::size_t>(tag)].IsSomeDataHere = true;
      }
    }
  return true;
}

// Unlike GetAccRuns, this does not look at the method, and it takes the worst subinterval. Each
// kind has its own, so one cell can hold variables from subinterval 3 and data from subinterval 7.
bool GetWorstOfAccRuns(const std::array<int, 3>& First, const std::array<int, 3>& Last, TAccRunsTable& Table,
                       std::string& /*Message*/) {
  const auto& R = SimRec();
  Table.Reset(AccRunsRows(), R.NumYear);
  const int updated = NumberUpdatedDataFiles();
  for (int t = 1; t <= 3; ++t)
    for (int p = std::max(1, First[t - 1]); p <= std::min(Last[t - 1], R.NumYear); ++p) {
      // The log as its sim names it (long names and folders included).
      const std::string log = simdet::GetLogFileName(R, p, t, NotRerun());
      if (!kxsysutils::FileExists(log)) continue;
      auto one = std::make_unique<dvaccsum::TAccSummary>();
      std::string e;
      if (!dvaccsum::GetAccSummary(log, updated, ReleaseAbove(119003), one.get(), e)) continue;
      const int tag = TagNumber(t, p);
      if (tag < 1 || tag >= static_cast<int>(Table.Cells.size())) continue;
      TAccCell& c = Table.Cells[static_cast<std::size_t>(tag)];
      for (int k = 0; k < 2; ++k) {
        const int w = one->WorstSubInt[static_cast<std::size_t>(k)];
        // An index outside 1 to kMaxSlot leaves this kind at its reset value, with face 0.
        if (w < 1 || w > dvaccsum::kMaxSlot) continue;
        const auto ws = static_cast<std::size_t>(w);
        c.DecPlaces[static_cast<std::size_t>(k)] = one->DecPlaces[ws][static_cast<std::size_t>(k)];
        c.TheScore[static_cast<std::size_t>(k)] = one->TheScore[ws][static_cast<std::size_t>(k)];
        c.TheFaceNo[static_cast<std::size_t>(k)] = one->TheFaceNo[ws][static_cast<std::size_t>(k)];
      }
      c.IsSomeDataHere = true;
      c.IsDataSummaryHere = true;
    }
  return true;
}

// Goes row by row: the periods get their faces while the lowest scores are tracked, and the marks
// follow once the whole row is known. Faces depend on ShowWhat, but both marks are worked out
// whichever kind is shown.
std::vector<std::vector<TAccCellView>> ShowFacesAndNumbers(const TAccRunsTable& Table, dvaccsum::TSumType ShowWhat,
                                                           bool& NoData) {
  const int N = Table.N;
  std::vector<std::vector<TAccCellView>> grid(static_cast<std::size_t>(Table.Rows),
                                              std::vector<TAccCellView>(static_cast<std::size_t>(N)));
  bool anyFace = false;
  for (int r = 1; r <= Table.Rows; ++r) {
    const int t = RowNumberToSimType(r);
    auto& row = grid[static_cast<std::size_t>(r - 1)];
    // Scores must be below 1000 to compete, and the strict comparison gives a tie to the earliest
    // period. A period of 0 means none was found.
    float worstV = 1000, worstD = 1000;
    int worstVp = 0, worstDp = 0;
    for (int p = 1; p <= N; ++p) {
      const int tag = TagNumber(t, p);
      TAccCellView& v = row[static_cast<std::size_t>(p - 1)];
      v.HasCell = true;
      int face = 0;
      if (tag >= 1 && tag < static_cast<int>(Table.Cells.size())) {
        const TAccCell& c = Table.Cells[static_cast<std::size_t>(tag)];
        if (c.IsSomeDataHere) {
          const bool available = ShowWhat == dvaccsum::tstData ? c.IsDataSummaryHere : c.IsSomeDataHere;
          if (available) face = c.TheFaceNo[ShowWhat];
          if (c.TheScore[dvaccsum::tstVars] < worstV) {
            worstV = c.TheScore[dvaccsum::tstVars];
            worstVp = p;
          }
          if (c.IsDataSummaryHere && c.TheScore[dvaccsum::tstData] < worstD) {
            worstD = c.TheScore[dvaccsum::tstData];
            worstDp = p;
          }
        }
      }
      // A face of 0 or less counts as none. Periods before this sim type starts stay blank; later
      // ones read N/A.
      if (face <= 0) {
        if (p < runeng::YearnoStartFn(t)) {
          v.LabelVisible = false;
        } else {
          v.LabelVisible = true;
          v.Label = "N/A";
        }
      } else {
        v.ImageVisible = true;
        v.Face = face;
        v.LabelVisible = true;
        v.Label = std::to_string(face);
        v.Clickable = true;
        anyFace = true;
      }
    }
    for (auto [p, mark] : {std::pair{worstVp, "V"}, std::pair{worstDp, "D"}}) {
      if (p == 0) continue;
      TAccCellView& v = row[static_cast<std::size_t>(p - 1)];
      // The worst period of one kind may have no face for the kind shown, and then stays unmarked.
      // Otherwise the marks add up: a face 4 that is worst for both reads 4VD.
      if (v.Label == "N/A") continue;
      v.Label += mark;
      v.Red = true;
    }
  }
  NoData = ShowWhat == dvaccsum::tstData && !anyFace;
  return grid;
}

std::string AccRunsCaption(bool Overall, dvaccsum::TSumType ShowWhat) {
  return std::string(Overall ? "Overall Accuracy Summaries for " : "Accuracy Summaries of WORST Subinterval for ") +
         (ShowWhat == dvaccsum::tstVars ? "variables" : "data");
}

std::vector<std::string> AccRunsFileLines(const TAccRunsTable& Table) {
  const auto& R = SimRec();
  std::vector<std::string> L = {"Accuracy of Runs summary"};
  const int pol = runeng::engine.PolStartYearNo;
  for (auto kind : {dvaccsum::tstVars, dvaccsum::tstData}) {
    bool noData = false;
    const auto grid = ShowFacesAndNumbers(Table, kind, noData);
    L.push_back(kind == dvaccsum::tstVars ? "Variables" : "Data");
    for (int j = 1; j <= 3; ++j) {
      // The row of sim type j: with the base not rerun, Rerun looks in row 3
      // (which has no cells) and Policy in row 2.
      int row = j;
      if (dravol::state.DoNotRerunBaseWithPolClosures && j == 2) row = 3;
      if (dravol::state.DoNotRerunBaseWithPolClosures && j == 3) row = 2;
      // Guards the lookup in grid below: a row beyond the table has no entry there and is written
      // as Not Run.
      const bool hasCells = row <= Table.Rows;
      for (int p = 1; p <= Table.N; ++p) {
        if (j >= 2 && p < pol) continue;
        std::string line = simdet::SimTypeName(j) + ": " + std::to_string(R.DataYearForPeriod[p]) + "  ";
        line += hasCells ? grid[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(p - 1)].Label : "Not Run";
        L.push_back(line);
      }
    }
  }
  return L;
}

// Failed is cleared first and set just by a file write that fails, so showing the window never
// reports a failure.
void ShowAccRuns(const TAccRunsTable& Table, bool ShowingOverall, int HelpContext, bool ToFile,
                 const std::string& FileName, bool& Failed, std::string& Message) {
  Failed = false;
  Message.clear();
  if (!ToFile) {
    ShowAccRunsWindow(Table, ShowingOverall, HelpContext);
    return;
  }
  std::string text;
  for (const auto& l : AccRunsFileLines(Table)) text += l + "\r\n";
  if (!kxhar::WriteFileReplacing(FileName, text, Message)) Failed = true;
}

// Picks overall or worst-subinterval figures, fills the table and hands it to ShowAccRuns. In
// batch mode the refusal for too few solutions goes to CloseInBatchMode, not to a message box that
// would wait for a user.
void ViewAccuracySummaries() {
  const auto& s = solmdlg::state;
  if (s.MainSLMethod.nSol < 3) {
    if (state.BatchMode)
      Form().CloseInBatchMode(true, kNoSummariesText);
    else
      workarea::KXMsgDlg(kNoSummariesText, wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7115);
    return;
  }
  const auto& R = SimRec();
  const bool several = SeveralSubintervalsPossible(s.MainSLMethod, s.MainAutoAccMethod) ||
                       (R.AlternativeSLMethodInUse && SeveralSubintervalsPossible(s.AltSLMethod, s.AltAutoAccMethod));
  const auto& v = simdet::model.ModelProgVersionInfo;
  // With several subintervals, overall figures need a known version of at least 78300; an unknown
  // version gets the worst subinterval.
  const bool overall = !several || (v.KXVerKnown && v.KXVer >= 78300);
  // The periods of each sim type; Rerun and Policy from the first policy period.
  SetupPolStartYearNo2(3, true);
  const int pol = std::max(1, runeng::engine.PolStartYearNo);
  const std::array<int, 3> first{1, pol, pol};
  // An upper limit of 0 empties the rerun's range. With 10 periods and policy from 4, the base
  // covers 1 to 10, the rerun none and the policy 4 to 10.
  const std::array<int, 3> last{R.NumYear, NotRerun() ? 0 : R.NumYear, R.NumYear};
  TAccRunsTable table;
  std::string msg;
  bool ok;
  if (overall) {
    ok = GetAccRuns(first, last, table, msg);
  } else {
    workarea::KXMsgDlg(kWorstOnlyText, wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7115);
    ok = GetWorstOfAccRuns(first, last, table, msg);
  }
  // Has to come after the table is filled, because Reset clears this flag.
  table.IsOverallSummary = overall;
  if (!ok) {
    workarea::KXMsgDlg("Could not make accuracy summaries:\r\n" + msg, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp),
                       7115);
    return;
  }
  bool failed = false;
  std::string message;
  ShowAccRuns(table, overall, 7115, state.AccRunsRequested, state.AccRunsFile, failed, message);
  // Passes on the outcome of the file write when closing; both the request and batch mode are
  // needed for that.
  if (state.AccRunsRequested && state.BatchMode) Form().CloseInBatchMode(failed, message);
}

}  // namespace dravol
