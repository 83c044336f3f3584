// Three small choice dialogs: which results to save, which parts of a
// sim-details file to load, how many periods to omit at the start. Their
// creators fill them, show them modally and read them after OK.
#pragma once

#include <array>
#include <string>

#include "gui/state/simrec.h"
#include "platform/window/window.h"

namespace simdet {

class TChResF : public wnd::TForm {
 public:
  explicit TChResF(wnd::HWND Owner = 0);
  TOutputTypes OutputChoice;
  int ChResHC = 0;
  wnd::TCheckBox *Sl4CheckBox, *SlcCheckBox, *HarCheckBox, *WritesCheckBox, *SSCheckBox, *DevCheckBox,
      *CMFCheckBox, *SOLCheckBox, *SeqCheckBox;
  wnd::TButton *OKBtn, *CancelBtn, *HelpBtn;
};

class TLoadSimF : public wnd::TForm {
 public:
  explicit TLoadSimF(wnd::HWND Owner = 0);
  int LoadSimHC = 0;
  // Radio buttons 1 to 4 (load all, model and data, sim details, columns).
  wnd::TRadioGroup* Choice;
  wnd::TCheckBox *BaseCLSCheckBox, *BaseSHKCheckBox, *PolicyCLSCheckBox, *PolicySHKCheckBox;
  wnd::TLabel* Label1;
  wnd::TButton *OKBtn, *CancelBtn, *HelpBtn;
  void SynchRadioButtons(int Number);
  void EnableDisableCheckBoxes(bool Enabled);
  // The explanation above the choices: the controls below it move down to
  // make room for as many lines as it takes.
  void SetExplanation(const std::string& Text);
  // The radio button checked, 1 to 4.
  int Chosen() const { return Choice->ItemIndex() + 1; }
};

class TChYearsF : public wnd::TForm {
 public:
  explicit TChYearsF(wnd::HWND Owner = 0);
  int ChYearsHC = 0;
  TRange<std::string, -1, kMaxYear> ChYearsStringDescForPeriod;
  wnd::TSpinEdit* NumYearsSpinEdit;
  wnd::TCheckBox* ChangeFirstYearDataCheckBox;
  wnd::TLabel *YearsLabel, *InstructionsLabel, *ChangeDataLabel;
  wnd::TButton *OKBtn, *CancelBtn, *HelpBtn;
  // Also places the rows below the two wrapped texts (call it after a
  // change of the instructions).
  void UpdateChangeDataLabel();

 private:
  void Arrange();
};

}  // namespace simdet
