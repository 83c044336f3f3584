// The main window TDravolinForm: the page control (Introduction, Model /
// Data, Sim Overview, Closure / Shock, Results, Other files) above the
// bottom panel with the run buttons, laid out in code from one unit, the
// font height. The state it shows lives in dravol::state and SimRec(); the
// controls show it and their handlers set it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gui/main/dravol.h"
#include "gui/main/simoverview.h"
#include "platform/window/window.h"

namespace dravol {

class TDravolinForm : public wnd::TForm, public IDravolinForm {
 public:
  TDravolinForm();
  ~TDravolinForm() override;

  // IDravolinForm
  void CloseInBatchMode(bool HasBeenError, const std::string& ErrorMessage) override;
  void Exit1Click() override;
  void SetMainFormCaption(bool WithSim) override;
  void SetupResultsPage() override;
  void SetupSimOverviewPage() override;
  void SetUpCMFtableChangeYears() override;
  void SetUpOtherFilesTable() override;
  void ListAllLogWarnings() override;
  void UpdateLengthPeriodsStuff() override;
  void ShowOrHideTolmekRE() override;
  void ShowOrHideRunPanelAccelerators() override {}
  bool TabbedNotebook1Changing(int Index) override;
  bool FirstYearInputFilesListBoxChange(int Index) override;

  // Lays the window out for the current font size (the resize timer's work).
  void SetSizes();
  // Fills every page from the state (after start-up or a load).
  void ShowAllPages();
  void SetupModelDataPage();
  // Shows the running big job in the bottom panel: its three labels, the
  // Cancel button while it runs, the run buttons when it does not.
  void ShowJobStatus();
  bool CloseRequested() const { return closeRequested_; }
  TLayoutUnits Units() const { return units_; }

  enum { kIntroPage, kModelDataPage, kSimOverviewPage, kClosureShockPage, kResultsPage, kOtherFilesPage };

  wnd::TPageControl* TabbedNotebook1 = nullptr;
  std::array<wnd::TPanel*, 6> Page{};
  wnd::TPanel* BottomPanel = nullptr;
  wnd::TButton *RunBaseCasePanel = nullptr, *ReRunBasePanel = nullptr, *RunPolicyPanel = nullptr,
               *RunAllPanel = nullptr, *CancelBigJobPanel = nullptr, *HelpBtnPanel1 = nullptr;
  wnd::TLabel *JobBottomLabel1 = nullptr, *JobBottomLabel2 = nullptr, *JobBottomLabel3 = nullptr;
  // Introduction
  wnd::TLabel *IntroLabel1 = nullptr, *IntroLabel2 = nullptr, *IntroLabel3 = nullptr;
  // Model / Data
  wnd::TLabel *ModelLabel = nullptr, *InputFilesLabel = nullptr, *InputFilesLabel2 = nullptr;
  wnd::TButton *ChangeModelButton = nullptr, *ModelHelpBitBtn = nullptr, *SaveDataFilesButton = nullptr,
               *LoadDataFilesButton = nullptr, *DataFilesHelpBitBtn = nullptr;
  wnd::TCheckBox* NotWinconsoleExeCheckBox = nullptr;
  wnd::TMemo* FirstYearInputFilesListBox = nullptr;
  // Sim Overview
  wnd::TLabel *StartYearLabel = nullptr, *NumYearLabel = nullptr, *LengthPeriodsLabel = nullptr,
              *SimulationLabel1 = nullptr, *SimNameColLabel = nullptr, *SimAlabel = nullptr, *SimBlabel = nullptr,
              *SimClabel = nullptr, *WorkDirTitle = nullptr, *WorkDirLabel = nullptr, *ResultMapFileLabel = nullptr,
              *ResultMapFileLabel2 = nullptr, *SolMethodLabel = nullptr, *SolMethodLabel2 = nullptr;
  wnd::TEdit *StartYearMaskEdit = nullptr, *NumYearMaskEdit = nullptr;
  std::array<wnd::TEdit*, 3> SimNameMaskEdit{};
  wnd::TCheckBox *UseQuartersCheckBox = nullptr, *UseMonthsCheckBox = nullptr;
  wnd::TSpinEdit *StartQuarterSpinEdit = nullptr, *LengthPeriodsSpinEdit = nullptr;
  wnd::TComboBox* LengthPeriodsComboBox = nullptr;
  wnd::TButton *OmitSomeAtStartBtn = nullptr, *SaveSimDetailsBtn = nullptr, *LoadSimDetailsBtn = nullptr,
               *EditSimDescBtn = nullptr, *ChangeWorkDirButton = nullptr, *ChangeResultMapFileBtn = nullptr,
               *EditResultMapFileBtn = nullptr, *ChangeSolButton = nullptr, *SimOverviewHelpBtn1 = nullptr;
  // Closure / Shock, Results, Other files
  wnd::TMemo* CMFtable = nullptr;
  wnd::TLabel* CMFBottomPanelLabel1 = nullptr;
  std::array<wnd::TLabel*, 4> ResultsLabel{};
  wnd::TMemo* OtherFilesTable = nullptr;

 private:
  void CreateControls();
  void LayoutSimOverview();
  bool closeRequested_ = false;
  bool filling_ = false;
  int shownPage_ = 0;
  int pageW_ = 0;  // the page before a change
  TLayoutUnits units_;
  std::unique_ptr<wnd::TTimer> tmrResize_;
  std::unique_ptr<wnd::TTimer> tmrJobStatus_;
};

}  // namespace dravol
