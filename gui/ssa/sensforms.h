// The two forms of a parameter sensitivity analysis: the details form, in
// which the user says what varies, by how much and how; and the quadrature
// form, which chooses the rule, the SSA name and how many solves run at once.
#pragma once

#include <string>
#include <vector>

#include "gui/ssa/sens.h"
#include "platform/window/window.h"

namespace ssa {

class TSensForm : public wnd::TForm {
 public:
  TSensForm();
  int FontHeight = 0;
  TSensModel Model;  // the parameters entered as variables, and the offered names
  wnd::TLabel* ShockVarLabel;
  wnd::TComboBox* ExoVarComboBox;
  std::vector<std::int32_t> ExoVarNumbers;  // the parameter number of each entry
  wnd::TLabel *ShockVarDescLabel, *ShockVarSizeLabel, *ShockElementsLabel, *LocksLabel, *ShockValueLabel;
  std::array<wnd::TComboBox*, 4> ExoDimCombos{};          // 1..3
  std::array<std::vector<std::int32_t>, 4> ExoDimCodes;   // KXIntToObj codes of the entries
  std::array<wnd::TCheckBox*, 4> LockCheckBoxes{};        // 1..3
  wnd::TEdit* ShockValueEdit;
  wnd::TRadioGroup *VaryTypeRadioGroup, *DistTypeRadioGroup;
  wnd::TButton *VaryTypeHelpBitBtn, *DistTypeHelpBitBtn;  // one in each group
  wnd::TLabel* ShockLineLabel;
  wnd::TButton *AddShockButton, *LoadShockFileButton, *SaveShockFileButton, *ClearShocksButton, *ViewSensInfoBtn;
  wnd::TMemo* ShockMemo;
  wnd::TButton *OkBitBtn, *CancelBitBtn, *HelpBitBtn;
  std::string DistType = "TD";

  bool InitForParams(const std::string& Capt, const solinfo::TSolInfoRec& SlInfo, const TParInfoRec& Par,
                     std::string& Emes);
  void FillItemList();
  void ResetElementControls();
  void ExoVarComboBoxChange();
  bool UpdateVariationLine();
  void AddShockButtonClick();
  void LoadShockFileButtonClick();
  void SaveShockFileButtonClick();
  void ClearShocksButtonClick();
  // True when the lines were accepted and saved (the form may close).
  bool OkBitBtnClick();
  void ViewSensInfoBtnClick();
  void ArrangeControls();
  bool ProcessMemo(const std::string& ActionType, int Already, const std::string& File);
};

class TSSAQuadF : public wnd::TForm {
 public:
  TSSAQuadF();
  wnd::TSpinEdit* MaxConcurrentSolvesSpinEdit1;
  wnd::TLabel *MaxConcurrentSolvesLabel1, *SepSSAFilesRootLabel1;
  wnd::TCheckBox* KeepSeparateSolFilesCheckBox1;
  wnd::TEdit* SepSSAFilesEdit1;
  wnd::TRadioGroup* RadioGroup1;
  wnd::TButton *OKBtn, *CancelBtn, *HelpBtn;
  bool OKBtnClick();
  void SepSSAFilesEdit1Change();
};

// The "View SSA Results" and "More SSA Help" commands of the main window.
void ViewSSAResults();
void MoreSSAHelp();

}  // namespace ssa
