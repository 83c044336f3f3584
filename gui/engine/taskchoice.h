// The chooser of periods and sim types to do: a first and a last period and
// a box per sim type (Rerun only when offered). Its fuller form, with the
// remembered Base period, the spreadsheet box and "Do none", comes with the
// run commands; this one serves the results commands.
#pragma once

#include <string>

#include "gui/engine/jobmodel.h"
#include "platform/window/window.h"

namespace runeng {

class TTaskChoiceForm : public wnd::TForm {
 public:
  TTaskChoiceForm(const std::string& Caption, int HelpContext, bool OfferRerun, int NumYear);
  wnd::TSpinEdit *FirstSpin, *LastSpin;
  wnd::TCheckBox* TypeBoxes[3];
  wnd::TButton *OKBtn, *CancelBtn, *HelpBtn;
  wnd::TLabel* Problem;
};

// True on OK with First <= Last and at least one sim type chosen.
bool ChooseTasksToDo(const std::string& Caption, int HelpContext, bool OfferRerun, int& First, int& Last,
                     TSimTypeBoolArray& Types);

}  // namespace runeng
