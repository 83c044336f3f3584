// The sim-details chooser: the ".ds1" files of a folder with their dates and
// descriptions in a table that can be filtered, sorted and chosen from (one
// file or several), the folder changed, and a file's description (its
// ".ds0") edited in place.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/support/memdataset.h"
#include "platform/window/lists.h"
#include "platform/window/window.h"

namespace simdet {

class TDs1Selector : public wnd::TForm {
 public:
  TDs1Selector(const std::string& Caption, const std::string& OKCaption, bool CanChangeFolder, bool Multi,
               int HelpContext);
  ~TDs1Selector() override;

  std::string OrigFormCaption;
  std::string TheDir;
  bool MemoChanged = false;
  bool MultiSelect = false;
  // The table: Sel, FileDate, FileName, FileDesc, DescFileName.
  dbfunc::TJvMemoryData MemDS;

  // The file page.
  wnd::TPanel* FilePage;
  wnd::TLabel* FolderLabel;
  wnd::TButton* ChangeButton;
  wnd::TLabel* SearchLabel;
  wnd::TEdit* SearchEdit;
  wnd::TStringGrid* Grid;  // columns Sel, File Date, File Name
  wnd::TLabel* DescLabel;
  wnd::TButton *OKBtn, *CancelBtn, *HelpBtn;
  // The description page.
  wnd::TPanel* DescPage;
  wnd::TMemo* Memo;
  wnd::TButton *SaveBtn, *DescCancelBtn;

  void LoadFolder(const std::string& Folder);
  // Selecting as a click (or Enter, Space) on a grid row does.
  void ToggleRow(int GridRow);
  // A double click: in single selection, selects the row and presses OK.
  void DoubleClickRow(int GridRow);
  void SearchChanged();
  // Sorts by a grid column (0 Sel, 1 File Date, 2 File Name), ascending or not.
  void SortBy(int Col, bool Ascending);
  void EditDescription(int GridRow);
  void SaveDescription();
  void CancelDescription();
  void ChangeFolder();
  // OK: refused (with the label's note) while nothing is selected.
  void OKClick();
  void UpdateSelectionInfo();
  // The chosen file names, without folder.
  std::vector<std::string> Chosen();
  // The file name shown in a grid row.
  std::string RowFile(int GridRow) const;
  bool RowSelected(int GridRow);

 private:
  bool loading_ = false;
  std::string match_;  // the LIKE pattern of the search, "" for all
  int sort_col_ = -1;
  bool sort_asc_ = true;
  bool Locate(const std::string& FileName);
  void ShowTable();
};

// Answers true when the user confirmed; List receives the chosen names and
// Folder the folder shown last.
bool SelectDs1Files(const std::string& Caption, const std::string& OKCaption, std::string& Folder,
                    bool CanChangeFolder, bool Multi, int HelpContext, std::vector<std::string>& List);
bool SelectSeveralDs1Files(const std::string& Caption, const std::string& OKCaption, std::string& Folder,
                           bool CanChangeFolder, int HelpContext, std::vector<std::string>& List);
// The one chosen name, "" when cancelled.
std::string SelectOneDs1File(const std::string& Caption, const std::string& OKCaption, std::string& Folder,
                             bool CanChangeFolder, int HelpContext);

}  // namespace simdet
