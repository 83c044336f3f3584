// The Closure/Shock page: the table of the closure and shock files of every
// period (with the CMFSTART and common rows), its texts and colours, its
// rebuild, the two buttons below it and the popup menu's rules and
// commands. All data live in the simulation record; this unit shows and
// changes them. Table row = period + 3 (rows 0 and 1 are the titles and the
// pattern row).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace dravol {

struct TCMFPage {
  int PrevStartYear = -1, PrevNumYear = -1;
  std::array<int, 5> CMFColumnSimType{0, 1, 1, 3, 3};
  std::array<std::string, 5> Titles{"Part", "Base Closure", "Base Shocks", "Policy Closure", "Policy Shocks"};
  std::array<std::string, 5> Pattern{"Pattern", "", "", "", ""};
  std::string TopPanelCaption;
  int AlternativeSLMethodPopupYearNo = -5;
};
inline TCMFPage cmfPage;

std::string CMFColumnSuffix(int Col);  // ".CLS", ".BSH", ".CLS", ".PSH"
int CMFRowCount();                     // NumYear + 4
std::string CMFRowLabel(int Row);
// The text a cell shows (rows 0 and 1 the titles and pattern, column 0 the labels).
std::string CMFCellText(int Row, int Col);

// Text colours (RGB) of the page.
inline constexpr std::uint32_t kRgbNavy = 0x000080, kRgbTeal = 0x008080, kRgbBlue = 0x0000FF, kRgbRed = 0xFF0000,
                               kRgbGreen = 0x008000, kRgbWhite = 0xFFFFFF, kRgbBlack = 0x000000;
struct TCellLook {
  std::uint32_t Colour = kRgbBlack;
  bool Bold = false;
};
TCellLook CMFCellLook(int Row, int Col, bool Active);

// The rebuild: false, with nothing changed, when the Sim Overview values are refused.
bool SetUpCMFtableRebuild();
void SetUpCMFtableChangeNames(int SimType, const std::string& OldName, const std::string& NewName);
void CMFtableDoneEdit(int Row, int Col);

// A selection: a block of cells, or none (then the active cell counts).
struct TCMFSelection {
  bool Block = false;
  int Top = 0, Left = 0, Bottom = 0, Right = 0;  // table rows and columns
};
void FollowPattern(const TCMFSelection& Sel, int ActiveRow, int ActiveCol);
void AsPrevious(const TCMFSelection& Sel, int ActiveRow, int ActiveCol);

bool CheckIfAllowCMFPopup(int Row, int Col);
struct TCMFPopupItem {
  bool Visible = true, Enabled = true;
};
struct TCMFPopup {
  TCMFPopupItem SelectOne, Edit, CheckFilesNamedHere, Common, None, CheckClosure, CheckClosureSaveEnv,
      CheckClosureAndShocks, LoadIntoTessary, EditFilesSelected, Help;
};
TCMFPopup BeforeCMFPopupMenuPopsup(int Row, int Col, bool BlockSelected);

// The popup commands on the cell at Row, Col.
void SelectOne1Click(int Row, int Col);
void Common1Click(int Row, int Col);
void None1Click(int Row, int Col);
void EditCMFBitClick(int Row, int Col);
void CheckFilesNamedHere1Click(int Row, int Col);
void EditFilesSelectedCells1Click(const TCMFSelection& Sel);
// The Options menu's two items about sim-name patterns.
void UsePatternsWhenChangeSimNames1Click(bool Use);
// The top line of the page: "All files here must be in directory: " and the
// working folder.
std::string CMFTopPanelCaption();

}  // namespace dravol
