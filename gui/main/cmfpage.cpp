// The Closure/Shock page.
#include "gui/main/cmfpage.h"

#include <algorithm>
#include <set>

#include "gui/data/harrecords.h"
#include "gui/engine/closurechecks.h"
#include "gui/sim/cmfread.h"
#include "gui/sim/runsettings.h"
#include "gui/forms/opensave.h"
#include "gui/forms/workarea.h"
#include "gui/main/mainlocal.h"
#include "gui/main/simoverview.h"
#include "gui/sim/modelload.h"
#include "gui/sim/options.h"
#include "gui/sim/simnames.h"
#include "gui/state/dravol.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"
#include "platform/window/window.h"

namespace dravol {

namespace {

// Turns the closure and shock entries of the simulation record into the table's texts and colours,
// and carries out the edits and commands made on them. An entry in CMFbits is a file stem or a
// mark: "?" for the common file, empty for no file, "N/A" for a cell that takes none. Cell edits
// and the Select one, Common and None commands write the entry and then call SetUpCMFtableRebuild,
// which renews the file names, existence flags, titles and patterns that CMFCellText and
// CMFCellLook show. FollowPattern, AsPrevious and SetUpCMFtableChangeNames write entries too, but
// renew the existence flags without the full rebuild.
const int kColumnHelp[5] = {0, 7017, 7018, 7017, 7018};

// The first index of CMFbits: row 2 (CMFStart) gives -1, row 3 (Common) gives 0 and row 4 gives
// period 1.
int Period(int Row) { return Row - 3; }
std::string FullName(int Row, int Col) {
  return simdet::CMFbitsFullFileName(SimRec(), Period(Row), Col);
}
void Refresh() {
  simdet::SetCMFbitsExist(SimRec());
}

}  // namespace

std::string CMFColumnSuffix(int Col) { return simdet::ColumnSuffix(Col); }

// Four rows stand before the periods: titles, pattern, CMFStart and Common. With 3 periods the
// table has 7 rows, the last being row 6.
int CMFRowCount() { return SimRec().NumYear + 4; }

std::string CMFRowLabel(int Row) {
  const auto& R = SimRec();
  if (Row == 0) return "unseen";
  if (Row == 1) return "Pattern";
  if (Row == 2) return "CMFStart";
  if (Row == 3) return "Common";
  const int p = Period(Row);
  // The star needs both flags: a year keeps its own mark while the method as a whole is off, and
  // shows it again when the method is switched on.
  return R.StringDescForPeriod[p] + (R.AlternativeSLMethodInUse && R.UseAlternativeSLMethodInYear[p] ? "*" : "");
}

// Rows 0 and 1 are dealt with first because Period(Row) would give -3 and -2 there, which stand
// for no entry of the record. The marks are tested before the file name is used, so a "?" entry
// reads "common" and not a name.
std::string CMFCellText(int Row, int Col) {
  if (Row == 0) return Col == 0 ? "Part" : cmfPage.Titles[static_cast<std::size_t>(Col)];
  if (Row == 1) return cmfPage.Pattern[static_cast<std::size_t>(Col)];
  if (Col == 0) return CMFRowLabel(Row);
  const auto& R = SimRec();
  const std::string& e = R.CMFbits[Period(Row)][Col];
  if (e == "?") return "common";
  if (e.empty()) return "none";
  if (e == "N/A") return "N/A";
  return rtl::UpperCase(R.CMFbitsFileName[Period(Row)][Col]);
}

// Active matters in the CMFStart row alone, where the current cell is drawn white unless its file
// has a fault to show.
TCellLook CMFCellLook(int Row, int Col, bool Active) {
  const auto& R = SimRec();
  TCellLook l;
  if (Col == 0) l.Bold = true;
  if (Row == 0) {
    l.Bold = true;
    if (Col == 1 || Col == 2) l.Colour = kRgbNavy;
    if (Col == 3) l.Colour = NotRerun() ? kRgbBlue : kRgbTeal;
    if (Col == 4) l.Colour = kRgbBlue;
    return l;
  }
  if (Row == 1 || Col == 0) return l;
  // Asked only about a file already known to exist, which keeps the two signals apart: red for a
  // missing file, green for one that is there but names something that is not.
  auto constituentsMissing = [](const std::string& f) {
    return !runeng::FilesNamedCMFFileExist(f, true, true, SimRec().SimDir);
  };
  if (Row == 2) {
    l.Bold = true;
    if (Active)
      l.Colour = kRgbWhite;
    else if (Col == 1)
      l.Colour = kRgbNavy;
    else if (Col == 3)
      l.Colour = NotRerun() ? kRgbBlack : kRgbTeal;
    else if (Col == 4)
      l.Colour = kRgbBlue;
    // The simulation whose CMFStart file the cell stands for. Column 3 has one of its own (2) only
    // while the base is rerun; 0, as for column 2, means there is no file to look for and the
    // colour chosen above stays.
    const int t = Col == 1 ? 1 : Col == 3 && !NotRerun() ? 2 : Col == 4 ? 3 : 0;
    const std::string f = t ? simdet::CMFStartFile(R, t) : std::string();
    // Red and green are set last and so replace the white of the current cell.
    if (!f.empty()) {
      if (!kxsysutils::FileExists(f))
        l.Colour = kRgbRed;
      else if (constituentsMissing(f))
        l.Colour = kRgbGreen;
    }
    return l;
  }
  if (Row == 3) l.Bold = true;
  const int p = Period(Row);
  // The flag comes from the last SetCMFbitsExist, so an entry changed without renewing the flags
  // would keep its old colour.
  if (!R.CMFbitsExist[p][Col]) {
    // A fresh table's sample names are examples, not files the user lost:
    // they keep the colour of an empty cell.
    if (!simdet::IsSampleCMFBit(R, p, Col)) l.Colour = kRgbRed;
  } else {
    const std::string& e = R.CMFbits[p][Col];
    const std::string f = FullName(Row, Col);
    // Common and none cells are ruled out first, since they name no file of their own whose
    // contents could be examined.
    if (!e.empty() && e != "?" && kxsysutils::FileExists(f) && constituentsMissing(f)) l.Colour = kRgbGreen;
  }
  return l;
}

bool SetUpCMFtableRebuild() {
  if (!SimOverviewPageOk()) return false;
  auto& R = SimRec();
  auto& g = cmfPage;
  // Periods past the last are put back to common, common, common, none. When NumYear goes from 3
  // to 5, periods 4 and 5 therefore appear with these values and not with entries left from an
  // earlier, longer run.
  for (int p = R.NumYear + 1; p <= simdet::kMaxYear; ++p) {
    for (int c = 1; c <= 3; ++c) R.CMFbits[p][c] = "?";
    R.CMFbits[p][4].clear();
    R.UseAlternativeSLMethodInYear[p] = false;
  }
  // PrevNumYear is -1 until the first rebuild, which skips this step; after that, periods added
  // since the last rebuild start without the alternative method. It must run before PrevNumYear is
  // renewed below.
  if (g.PrevNumYear >= 0 && R.NumYear > g.PrevNumYear)
    for (int p = g.PrevNumYear + 1; p <= R.NumYear; ++p) R.UseAlternativeSLMethodInYear[p] = false;
  // Follows the clearing of the yearly flags, so that the overall value is not worked out from
  // periods that were just reset.
  simdet::UpdateAlternativeSLMethodInUseValue();
  // Starts at -1 to take in the CMFStart and Common rows. SetUpCMFtableChangeNames compares
  // entries exactly, so it relies on this one case.
  for (int p = -1; p <= R.NumYear; ++p)
    for (int c = 1; c <= 4; ++c) R.CMFbits[p][c] = rtl::UpperCase(R.CMFbits[p][c]);
  // Column 3 belongs to simulation 3 when the base is not rerun, otherwise to simulation 2. It is
  // set before the patterns are made below, and FollowPattern reads it later.
  g.CMFColumnSimType[3] = NotRerun() ? 3 : 2;
  simdet::SetCMFbitsExist(R);
  simdet::UpdateCMFBitsFileNames(R);
  // Repeated so that the flags are worked out once more after the file names have been renewed.
  simdet::SetCMFbitsExist(R);
  g.Titles[1] = "Base Closure [" + R.SimName[1] + "]";
  g.Titles[2] = "Base Shocks [" + R.SimName[1] + "]";
  g.Titles[3] = "Policy Closure [" + R.SimName[NotRerun() ? 3 : 2] + "]";
  g.Titles[4] = "Policy Shocks [" + R.SimName[3] + "]";
  g.PrevStartYear = R.StartYear;
  g.PrevNumYear = R.NumYear;
  g.TopPanelCaption = CMFTopPanelCaption();
  // With kNoPeriod the year stays open: for the name BS1 column 1 shows BS1BYYYY.CLS.
  for (int c = 1; c <= 4; ++c)
    g.Pattern[static_cast<std::size_t>(c)] =
        simdet::FilePattern(R, simdet::kNoPeriod, g.CMFColumnSimType[static_cast<std::size_t>(c)]) + CMFColumnSuffix(c);
  return true;
}

// The working folder as the Sim Overview page shows it (its label shows the
// simulation's folder), whether a simulation was loaded or a model chosen.
std::string CMFTopPanelCaption() { return "All files here must be in directory: " + SimRec().SimDir; }

// Renames only entries that equal the old name, the letter and the data year of their own period.
// Going from BS1 to BS2, BS1B2005 in the 2005 row becomes BS2B2005, while BS1B2006 in that row is
// taken as the user's own choice and stays. The CMFStart and Common rows are not touched, and
// SimType 2 changes nothing.
void SetUpCMFtableChangeNames(int SimType, const std::string& OldName, const std::string& NewName) {
  auto& R = SimRec();
  if (SimType == 2) return;
  const int c1 = SimType == 1 ? 1 : 3;
  const std::string letter = SimType == 1 ? "B" : "P";
  for (int p = 1; p <= R.NumYear; ++p) {
    const std::string y = std::to_string(R.DataYearForPeriod[p]);
    for (int c = c1; c <= c1 + 1; ++c)
      if (R.CMFbits[p][c] == OldName + letter + y) R.CMFbits[p][c] = NewName + letter + y;
  }
  simdet::SetCMFbitsExist(R);
}

void CMFtableDoneEdit(int Row, int Col) {
  // A reference into the record: the typed text must be copied to CMFbitsAsWritten before the
  // upper-casing below overwrites it.
  auto& e = SimRec().CMFbits[Period(Row)][Col];
  // The table shows its cells in upper case; the file is found by the cell
  // as typed (a folder in it keeps its case).
  if (Period(Row) >= 0) SimRec().CMFbitsAsWritten[Period(Row)][Col] = e;
  SimRec().CMFbitsLineNo[Period(Row)][Col] = 0;  // no longer the record file's line
  e = rtl::UpperCase(e);
  SetUpCMFtableRebuild();
}

// A block is cut to the period rows and the four file columns: with 3 periods, a block over rows 2
// to 8 fills rows 4 to 6. A single current cell may also be in the CMFStart or Common row.
void FollowPattern(const TCMFSelection& Sel, int ActiveRow, int ActiveCol) {
  auto& R = SimRec();
  if (Sel.Block) {
    for (int r = std::max(Sel.Top, 4); r <= std::min(Sel.Bottom, R.NumYear + 3); ++r)
      for (int c = std::max(Sel.Left, 1); c <= std::min(Sel.Right, 4); ++c)
        R.CMFbits[Period(r)][c] =
            simdet::FilePattern(R, Period(r), cmfPage.CMFColumnSimType[static_cast<std::size_t>(c)]);
  } else if (ActiveCol >= 1 && ActiveCol <= 4 && ActiveRow >= 2) {
    R.CMFbits[Period(ActiveRow)][ActiveCol] =
        simdet::FilePattern(R, Period(ActiveRow), cmfPage.CMFColumnSimType[static_cast<std::size_t>(ActiveCol)]);
  }
  Refresh();
}

// A block starts at row 5 at the earliest, since period 1 has no period before it. Rows go from
// top to bottom, so each copies a value already filled in: "first" in period 1 reaches period 2
// and from there period 3.
void AsPrevious(const TCMFSelection& Sel, int ActiveRow, int ActiveCol) {
  auto& R = SimRec();
  if (Sel.Block) {
    for (int r = std::max(Sel.Top, 5); r <= std::min(Sel.Bottom, R.NumYear + 3); ++r)
      for (int c = std::max(Sel.Left, 1); c <= std::min(Sel.Right, 4); ++c) simdet::SetCMFBitasPrevious(R, Period(r), c);
  } else if (ActiveCol >= 1 && ActiveCol <= 4) {
    simdet::SetCMFBitasPrevious(R, Period(ActiveRow), ActiveCol);
  }
  Refresh();
}

bool CheckIfAllowCMFPopup(int Row, int Col) {
  if (Row < 2 || Col < 1) return false;
  return !(Row == 2 && SimRec().CMFbits[-1][Col] == "N/A");
}

TCMFPopup BeforeCMFPopupMenuPopsup(int Row, int Col, bool BlockSelected) {
  TCMFPopup m;
  if (BlockSelected) {
    m.Edit.Enabled = m.CheckFilesNamedHere.Enabled = false;
    m.SelectOne.Enabled = false;
    for (auto* i : {&m.Common, &m.None, &m.CheckClosure, &m.CheckClosureSaveEnv, &m.CheckClosureAndShocks,
                    &m.LoadIntoTessary})
      *i = {false, false};
    std::string editor;
    // The list of files is handed over as one "@" argument, so the block command is enabled only
    // when the editor set up is this program and its file exists.
    const bool scrivet = IsAvailable("editor", editor) && kxsysutils::FileExists(editor) &&
                         rtl::LowerCase(rtl::ExtractFileName(editor)) == "scrivet.exe";
    m.EditFilesSelected = {true, scrivet};
    return m;
  }
  const auto& R = SimRec();
  const int y = Period(Row);
  const std::string& e = R.CMFbits[y][Col];
  const std::string& common = R.CMFbits[0][Col];
  // Tests the cell's own file; a cell showing "common" therefore cannot be edited from here, even
  // when the common file exists.
  const bool fileThere = !e.empty() && e != "?" && kxsysutils::FileExists(FullName(Row, Col));
  m.Edit.Enabled = m.CheckFilesNamedHere.Enabled = fileThere;
  m.Common.Visible = Row > 3;
  m.Common.Enabled = m.Common.Visible && !common.empty();
  // In the period rows only Policy Shocks may be set to none; the other three columns offer it in
  // the CMFStart and Common rows alone.
  m.None.Visible = m.None.Enabled = Col == 4 || Row == 2 || Row == 3;
  bool closure = false, shocks = false;
  if (Row == 3) {
    closure = (Col == 1 || Col == 3) && !common.empty();
  } else if (Row > 3) {
    // A period needs a file to check: its own, or a common one that "?" can stand for.
    closure = (Col == 1 || Col == 3) && (!common.empty() || e != "?");
    // An empty Policy Shocks cell means no shocks, so there is nothing to check even when a common
    // file is named.
    shocks = (Col == 2 || Col == 4) && (!common.empty() || e != "?") && !(Col == 4 && e.empty());
  }
  m.CheckClosure = m.CheckClosureSaveEnv = {closure, closure};
  m.CheckClosureAndShocks = m.LoadIntoTessary = {shocks, shocks};
  m.EditFilesSelected = {false, false};
  return m;
}

void SelectOne1Click(int Row, int Col) {
  auto& R = SimRec();
  const bool start = Row == 2;
  static const char* titles[5] = {"", "Closure File ", "Base Case Shocks File", "Closure File ", "Extra Shocks File"};
  static const char* filters[5] = {"", "Closure files|*.CLS", "Base Shock files|*.BSH", "Closure files|*.CLS",
                                   "Policy Shock files|*.PSH"};
  // Closure columns share one help topic and shock columns another; the CMFStart row has its own.
  // Index 0 is a filler, as the label column has no popup.
  const int help = start ? 7080 : kColumnHelp[Col];
  const auto chosen = opensave::SelectFileOpen("", R.SimDir, start ? "CMFSTART files|*.*" : filters[Col],
                                               start ? "CMFSTART File" : titles[Col], help, wnd::MainForm());
  if (!chosen.OK || chosen.Msg.empty()) return;
  const std::string file = chosen.Msg;
  const std::string ext = rtl::ExtractFileExt(file);
  std::string folder = rtl::ExtractFileDir(file);
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  std::string dir = R.SimDir;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  const std::string stem = rtl::ChangeFileExt(rtl::ExtractFileName(file), "");
  std::string refusal;
  if (!start && !rtl::SameText(ext, CMFColumnSuffix(Col)))
    refusal = "Suffix must be " + CMFColumnSuffix(Col);
  else if (!rtl::SameText(folder, dir))
    refusal = "File must be in directory " + R.SimDir;
  else if (stem.size() > 9)
    refusal = "Name cannot have more than " + std::to_string(9) + " characters.";
  else if (start && ext.size() > 4)
    refusal = "Suffix cannot have more than " + std::to_string(4) + " characters.";
  // Only the first failed test is reported, and the record is still unchanged here. The suffix
  // length counts the dot: .TXT has 4 characters and passes, .abcd has 5 and is refused.
  if (!refusal.empty()) return Info(refusal, help);
  R.CMFbits[Period(Row)][Col] = stem;
  // The entry holds the stem alone, so a CMFStart file, whose suffix is free, needs its suffix
  // kept beside it. A lone dot counts as no suffix.
  if (start) R.CMFStartSuffixes[Col] = ext == "." ? std::string() : ext;
  SetUpCMFtableRebuild();
}

void Common1Click(int Row, int Col) {
  SimRec().CMFbits[Period(Row)][Col] = "?";
  SetUpCMFtableRebuild();
}

void None1Click(int Row, int Col) {
  SimRec().CMFbits[Period(Row)][Col].clear();
  SetUpCMFtableRebuild();
}

void EditCMFBitClick(int Row, int Col) { RunEditor(FullName(Row, Col)); }

void CheckFilesNamedHere1Click(int Row, int Col) {
  const std::string f = FullName(Row, Col);
  // The CMFStart files are looked into only after the cell's own file has passed. Base columns ask
  // with 1 and 1, Policy columns with 2 and 3.
  if (runeng::FilesNamedCMFFileExist(f, false, true, SimRec().SimDir)) {
    Info("All files named here exist.", 0);
    std::string failed;
    const bool base = Col <= 2;
    if (!runeng::AreCMFBitsOkCMFStart(SimRec(), NotRerun(), base ? 1 : 2, base ? 1 : 3, true, true, failed))
      Info("However at least one constituent of the CMFStart file\r\n" + failed + "\r\n" + "does not exist.", 7080);
  }
  // Keywords are checked according to the column's kind of file, which a CMFStart file does not
  // have.
  if (Row != 2) CheckKeyWordsDravol(f, Col);
}

void EditFilesSelectedCells1Click(const TCMFSelection& Sel) {
  if (!Sel.Block) return Info("Sorry, nothing is selected.", 0);
  const auto& R = SimRec();
  std::vector<std::string> names;
  // The set drops repeated names while the vector keeps the table's order, row by row and left to
  // right. Names are put in lower case first, so two spellings of one file count as the same.
  std::set<std::string> seen;
  for (int r = std::max(Sel.Top, 2); r <= std::min(Sel.Bottom, R.NumYear + 3); ++r)
    for (int c = std::max(Sel.Left, 1); c <= std::min(Sel.Right, 4); ++c) {
      // "common" and "N/A" cells name no file of their own.
      const std::string& e = R.CMFbits[Period(r)][c];
      if (e.empty() || e == "?" || e == "N/A") continue;
      const std::string n = rtl::LowerCase(FullName(r, c));
      if (seen.insert(n).second) names.push_back(n);
    }
  std::string text;
  for (const auto& n : names) text += n + "\r\n";
  const std::string list = kxsysutils::MakeFullPathName(state.TempFolder, "scrivetfiles.lis");
  std::string emes;
  // If the list cannot be written the editor is not started, as it would open an old list or none.
  if (!kxhar::WriteFileReplacing(list, text, emes)) {
    workarea::KXMsgDlg(emes, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return;
  }
  RunEditor("@" + list);
}

void UsePatternsWhenChangeSimNames1Click(bool Use) {
  Info(std::string("This applies when you change one of the 3 Sim Names shown on the Sim Overview page.\r\n") +
           "If any file name on the Closure/Shocks page matches the pattern based on the old Sim Name,\r\n" +
           "that file name " + (Use ? "WILL" : "WILL NOT") + " be changed to match the pattern based on the new Sim Name.",
       7153);
  state.UsePatternsWhenChangeSimNames = Use;
}

}  // namespace dravol
