// The "Which Tasks to Do" dialog: the periods to start and end with, whether
// spreadsheet jobs are included, and which sim types. The part-run
// commands, the spreadsheet-jobs commands and the results archive show it
// with captions of their own (ChooseTasksToDo, bigjob.h).
#pragma once

#include <string>

#include "platform/window/window.h"

namespace runeng {

class TChTasksF : public wnd::TForm {
 public:
  explicit TChTasksF(wnd::HWND Owner = 0);
  int ChTasksHC = 0;
  wnd::TGroupBox *YearsGroupBox, *SimTypesGroupBox;
  wnd::TLabel *StartYearLabel1, *EndYearLabel1;
  // The period lists: drop-down lists of the window layer.
  wnd::TComboBox *StartYearListBox, *EndYearListBox;
  wnd::TCheckBox *SSCheckBox1, *DoNoneCheckBox, *BaseCheckBox, *RerunCheckBox, *PolicyCheckBox;
  wnd::TButton *OKBtn, *CancelBtn, *HelpBtn;

  void FormCreate();
  void HelpBtnClick();
  void DoNoneCheckBoxClick();
  void StartYearListBoxClick();
  void EndYearListBoxClick();
};

// Forgets the control states the dialog keeps between showings (tests).
void ResetChTasksState();

}  // namespace runeng
