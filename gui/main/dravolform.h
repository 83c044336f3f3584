// The main window TDravolinForm: the page control (Introduction, Model /
// Data, Sim Overview, Closure / Shock, Results, Other files) above the
// bottom panel with the run buttons, laid out in code from one unit, the
// font height. The state it shows lives in dravol::state and SimRec(); the
// controls show it and their handlers set it.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/main/cmfpage_form.h"
#include "gui/main/resultspage_form.h"
#include "gui/main/simoverview.h"
#include "gui/state/dravol.h"
#include "gui/state/optiontable.h"
#include "platform/window/lists.h"
#include "platform/window/mainwnd.h"
#include "platform/window/window.h"

namespace dravol {

// A popup menu's entry by name; none for an unknown name.
wnd::TMenuItem* PopupItem(wnd::TPopupMenu& Menu, const std::string& Name);

// The line under the first-period input files' caption: their commands are
// on the list's popup menu.
inline constexpr const char* kInputFilesHint =
    "(Right-click on a file to select, view, clear or find out more about it.)";

// Limits of the main window's font size: those the options file keeps.
inline constexpr int kMinFontSize = simdet::opt::kFontSize.Range.Lo, kMaxFontSize = simdet::opt::kFontSize.Range.Hi;

// The Other files page: the text of a cell of the user files' table (row 0
// the titles, row r user file r of the simulation).
std::string OtherFilesTableGetCellData(int Row, int Col);
inline constexpr int kOtherFilesColumns = 7;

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
  bool SetUpCMFtableChangeYears() override;
  void ForgetCMFtablePeriods() override;
  void SetUpOtherFilesTable() override;
  void ListAllLogWarnings() override;
  void UpdateLengthPeriodsStuff() override;
  void ShowOrHideTolmekRE() override;
  void ShowOrHideRunPanelAccelerators(bool Show) override;
  bool TabbedNotebook1Changing(int Index) override;
  bool FirstYearInputFilesListBoxChange(int Index) override;
  void ShowPage(int Index) override;
  void ResultsRunTakesKeys() override;

  // ---- Model / Data page (modeldata.cpp) --------------------------------------------------
  void ChangeModelButtonClick();
  // Checks a candidate model file, with the messages; the loaded model stays.
  bool FindModelFiles(const std::string& FileName);
  void SetNotWinconcoleExeCaption();
  void SaveDataFilesButtonClick();
  void LoadDataFilesButtonClick();
  bool GetSaveFileName(std::string& SaveFileName, const std::string& OpenInDir, const std::string& InFilter,
                       const std::string& InTitle, bool OverwriteWarning, int HC);
  void ModelLabelClick();
  void FirstYearInputFilesListBoxKeyPress(char& Key);
  void FirstYearInputFilesListBoxKeyDown(int& Key);
  // Opens the list's popup at a point of the list, for the selected line.
  void ShowFirstYearDataPopup(int X, int Y);
  void SelectDataFile1Click();
  void ViewDataFile1Click();
  void DataFileInfo1Click();
  void ClearDataFileName1Click();
  void HelpFirstYearData1Click();
  void EditDINFile1Click();
  wnd::TPopupMenu FirstYearDataPopupMenu;

  // ---- Sim Overview page (simoverview_form.cpp) -----------------------------------------------
  void ChangeWorkDirButtonClick();
  void SetResultsMapFile(const std::string& ANewFileName);
  void ChangeResultMapFileBtnClick();
  void EditResultMapFileBtnClick();
  void ChangeSolButtonClick();
  void SaveSimDetailsBtnClick();
  void LoadSimDetailsBtnClick();
  void EditSimDescBtnClick();
  void OmitSomeAtStartBtnClick();
  void MakePolicytheBase1Click();
  // The popup of a period's label on the Closure/Shock page: the solution
  // method of each period.
  void Whichsolutionmethodappliestothisyear1Click();
  void Usenormalsolutionmethodforthisyear1Click();
  void Usealternativesolutionmethodforthisyear1Click();
  void Whatisthealternativesolutionmethod1Click();
  void Specifyalternativesolutionmethod1Click();
  void UsenormalsolutionmethodforALLyears1Click();
  void Helpaboutsolutionmethods1Click();
  void UpdateCMFTableYearLabel(int Period);
  wnd::TPopupMenu AlternativeSLMethodPopupMenu;

  // ---- Menus (dravolmenus.cpp) ----------------------------------------------------------
  // The item of that name ("File1", "RunAll1", ...). An unknown name is a
  // defect of the caller: it throws std::out_of_range naming it.
  wnd::TMenuItem* MenuItem(const std::string& Name) const;
  // The menu-open rules of the top-level menus.
  void File1Click();
  void ZipTopMenu1Click();
  void Tasks1Click();
  void View1Click();
  void Options1Click();
  void RunPreferences1Click();
  void RationalExpectations1Click();
  // The rational-expectations options' check marks follow their settings.
  void RationalExpectationsChecks();
  // The hidden "Edit CMFSTART file(s)" items (sim type 0: the common file).
  void EditCMFSTART(int SimType);
  // Introduction page and help.
  void ModelTextButtonClick();
  void ContactOrganisationButtonClick();
  void IntroLabel1DblClick();
  void IntroLabel2DblClick();
  void CurrentPage1Click();
  void Contents1Click();
  void WhatsNew1Click();
  void AboutDiag1Click();
  void REHelpBtn1Click();
  // The bottom bar's font size steps: one point smaller or larger.
  void SpinButton1DownClick();
  void SpinButton1UpClick();
  std::unique_ptr<wnd::TMainMenu> MainMenu1;

  // Lays the window out for the current font size (the resize timer's work).
  void SetSizes();
  // After new texts (a load, a chosen folder or map): the window widens at
  // once to show them whole, not at its next resize, but its least width
  // stays that of its fixed contents; a path too long for the window is
  // shown shortened in its middle.
  void FitTexts();
  // The width the pages' fixed rows and the bottom panel need: where the
  // work area cannot hold it at the font chosen, the pages scroll.
  int NeededWidth() const;
  // The page width the pages' fixed rows need.
  int NeededPageWidth() const;
  // That, or the width that shows the paths of the Sim Overview page whole
  // if more: the window widens to it as far as the work area allows.
  int WantedWidth() const;
  // A change of size, font or the rational-expectations controls: the size
  // limits now, the layout when the resize timer fires.
  void FormResize();
  // The size limits: at most the work area; at least 53U wide and 38U high
  // (43U with the rational-expectations controls), or what the pages need.
  void SetFormConstraints();
  bool ResizePending() const { return tmrResize_ && tmrResize_->Enabled(); }
  // The size and place of the window at start: half the work area, then the
  // position kept in section "xpos" of the options file (when it exists),
  // within the size limits of the layout.
  void PlaceAtStart(const std::string& OptionsFile);
  // Asked before the window closes: while a big job runs, whether to close
  // all the same.
  bool FormCloseQuery();
  // Fills every page from the state (after start-up or a load).
  void ShowAllPages();
  void SetupModelDataPage();
  // Shows the running big job in the bottom panel: its three labels, the
  // Cancel button while it runs, the run buttons when it does not.
  void ShowJobStatus();
  // Enables the controls that change the simulation, or disables them while
  // a big job runs.
  void EnableForBigJob();
  bool CloseRequested() const { return closeRequested_; }
  TLayoutUnits Units() const { return units_; }

  enum { kIntroPage, kModelDataPage, kSimOverviewPage, kClosureShockPage, kResultsPage, kOtherFilesPage };

  wnd::TPageControl* TabbedNotebook1 = nullptr;
  std::array<wnd::TPanel*, 6> Page{};
  wnd::TPanel* BottomPanel = nullptr;
  wnd::TButton *RunBaseCasePanel = nullptr, *ReRunBasePanel = nullptr, *RunPolicyPanel = nullptr,
               *RunAllPanel = nullptr, *CancelBigJobPanel = nullptr, *HelpBtnPanel1 = nullptr;
  wnd::TUpDown* btnFontSize = nullptr;
  wnd::TLabel *JobBottomLabel1 = nullptr, *JobBottomLabel2 = nullptr, *JobBottomLabel3 = nullptr;
  // Introduction
  wnd::TLabel *IntroLabel1 = nullptr, *IntroLabel2 = nullptr, *IntroLabel3 = nullptr;
  wnd::TButton *ModelTextButton = nullptr, *ContactOrganisationButton = nullptr;
  // Model / Data
  wnd::TLabel *ModelLabel = nullptr, *InputFilesLabel = nullptr, *InputFilesLabel2 = nullptr;
  wnd::TButton *ChangeModelButton = nullptr, *ModelHelpBitBtn = nullptr, *SaveDataFilesButton = nullptr,
               *LoadDataFilesButton = nullptr, *DataFilesHelpBitBtn = nullptr;
  wnd::TCheckBox* NotWinconsoleExeCheckBox = nullptr;
  wnd::TListBox* FirstYearInputFilesListBox = nullptr;
  // Sim Overview
  wnd::TLabel *StartYearLabel = nullptr, *NumYearLabel = nullptr, *LengthPeriodsLabel = nullptr,
              *SimulationLabel1 = nullptr, *SimNameColLabel = nullptr, *SimAlabel = nullptr, *SimBlabel = nullptr,
              *SimClabel = nullptr, *WorkDirTitle = nullptr, *WorkDirLabel = nullptr, *ResultMapFileLabel = nullptr,
              *ResultMapFileLabel2 = nullptr, *SolMethodLabel = nullptr, *SolMethodLabel2 = nullptr;
  wnd::TEdit *StartYearMaskEdit = nullptr, *NumYearMaskEdit = nullptr;
  std::array<wnd::TEdit*, 3> SimNameMaskEdit{};
  // A sim name shown in its edit and taken into the simulation; the name
  // before the typing (the edit took the keys, or a paste was taken), put
  // back after a refused character.
  void ShowSimName(wnd::TEdit& Edit, const std::string& Name);
  void RestoreSimNameBeforeEdit(wnd::TEdit& Edit);
  std::array<std::string, 3> simNameBefore_{};
  wnd::TCheckBox *UseQuartersCheckBox = nullptr, *UseMonthsCheckBox = nullptr;
  wnd::TSpinEdit *StartQuarterSpinEdit = nullptr, *LengthPeriodsSpinEdit = nullptr;
  wnd::TComboBox* LengthPeriodsComboBox = nullptr;
  wnd::TButton *OmitSomeAtStartBtn = nullptr, *SaveSimDetailsBtn = nullptr, *LoadSimDetailsBtn = nullptr,
               *EditSimDescBtn = nullptr, *ChangeWorkDirButton = nullptr, *ChangeResultMapFileBtn = nullptr,
               *EditResultMapFileBtn = nullptr, *ChangeSolButton = nullptr, *SimOverviewHelpBtn1 = nullptr;
  // The rational-expectations group of the Sim Overview page.
  wnd::TGroupBox* REGroupBox = nullptr;
  wnd::TCheckBox* DoRECheckBox = nullptr;
  wnd::TButton* REHelpBtn1 = nullptr;
  wnd::TLabel *RELabel1 = nullptr, *REIterationsBaseLabel = nullptr, *REIterationsRerunLabel = nullptr,
              *REIterationsPolicyLabel = nullptr, *REPolicyStartLabel1 = nullptr, *REPolicyStartLabel2 = nullptr;
  wnd::TSpinEdit *REIterationsBaseSpinEdit = nullptr, *REIterationsRerunSpinEdit = nullptr,
                 *REIterationsPolicySpinEdit = nullptr, *REPolicyStartSpinEdit = nullptr;
  // Closure / Shock and Results: the pages' own views, built on their pages.
  std::unique_ptr<TCMFPageView> CMFPage;
  std::unique_ptr<TResultsPageView> ResultsPage;
  // Other files
  wnd::TStringGrid* OtherFilesTable = nullptr;

 private:
  void CreateControls();
  void CreateMenus();
  void CreateModelDataPopup();
  void CreateAlternativeSLMethodPopup();
  void WireSimOverviewButtons();
  // The selected line of the first-period list; -1 for none.
  int SelectedDataLine() const;
  // The record of the selected line; nullptr when no line is selected.
  const simdet::TFirstPeriodFile* SelectedLine() const;
  wnd::TMenuItem* AddItem(wnd::TMenuItem* Parent, const std::string& Name, const std::string& Caption,
                          std::function<void()> Command = nullptr);
  // Menu rules: common start of every top-level menu's opening.
  bool MenuOpening(wnd::TMenuItem* Top, int HelpContext);
  void SetUpRecentFiles();
  std::map<std::string, wnd::TMenuItem*> menuItems_;
  // The items the menu rules set, kept as AddItem handed them back: a rule
  // names its item by handle, so a misspelt item does not compile.
  struct TMenuHandles {
    wnd::TMenuItem *AbbreviatedSSJobs1 = nullptr, *AccumulateSubtotalsResults1 = nullptr,
        *AddtoJobsLogFile1 = nullptr, *Allow2ConcurrentSolves1 = nullptr, *Allow3ConcurrentSolves1 = nullptr,
        *AreResultsOk1 = nullptr, *AreResultsOkStill1 = nullptr,
        *ArithmeticProblemsNotFatalforSpreadsheetJobs1 = nullptr, *BaseDoExtraIterations1 = nullptr,
        *BringDravolinToFrontWhenComplete1 = nullptr, *CarryOutStandardTolmekREChecks1 = nullptr,
        *CheckAllBaseClosures1 = nullptr, *CheckAllBaseClosuresShocks1 = nullptr, *CheckAllPolicyClosures1 = nullptr,
        *CheckAllPolicyClosuresShocks1 = nullptr, *CheckJobPrerequisites1 = nullptr,
        *CheckTemporaryDirectory1 = nullptr, *CleanupWorkingDirectory1 = nullptr, *CompareClosureShocks1 = nullptr,
        *CompleteBaseFirst1 = nullptr, *ContinueWithOtherPartsOfJobIfPossible1 = nullptr,
        *CopyScenariosToAnotherFolder1 = nullptr, *CopyScenariosToNewDir1 = nullptr, *CreateREHARFiles1 = nullptr,
        *DeleteAllResults1 = nullptr, *DeleteScenariosFromWorkDir1 = nullptr, *DeleteSelectedScenarios1 = nullptr,
        *DelTempDirFilesWhenExit0 = nullptr, *DelTempDirFileswhenExit1 = nullptr, *DoBaseAndBaseRerun1 = nullptr,
        *DoNotDelTempDirFileswhenExit1 = nullptr, *DoNotRerunBaseWithPolClosures1 = nullptr,
        *DoNotRunSSJobs1 = nullptr, *DoPartOfRerun1 = nullptr, *DoPartPolicy1 = nullptr,
        *DoRerunBaseWithPolClosures1 = nullptr, *EditCMFSTARTfiles1 = nullptr, *EditDynamicInfoFile1 = nullptr,
        *EditSimDescScenarios1 = nullptr, *FewerMessagesandQuestions1 = nullptr, *File1 = nullptr,
        *HideRationalExpectations1 = nullptr, *IfSimJobCrashes1 = nullptr,
        *IfSimJobCrashesStopImmediately1 = nullptr, *IgnorePatternsWhenChangeSimNames1 = nullptr,
        *JobsLogFile1 = nullptr, *JustOneSolveNo11 = nullptr, *JustOneSolveNo21 = nullptr, *LastErrorLog1 = nullptr,
        *LoadSimulationDetails1 = nullptr, *MainNIMROfile1 = nullptr, *MakePolicyTheBase1 = nullptr,
        *MakeYonYDiffSS1 = nullptr, *ManageMMNZ1 = nullptr, *MRUSeparator1 = nullptr,
        *NeverUseBatJobforSims1 = nullptr, *NROFileAllowsSeveralREIterationsonRerun1 = nullptr,
        *OmitSomePeriodsAtStart1 = nullptr, *Options1 = nullptr, *OutputsBeforeRun1 = nullptr,
        *OutputsBeforeRunDelete1 = nullptr, *OutputsBeforeRunDoNotMoveOrDelete1 = nullptr,
        *OutputsBeforeRunMovetoSubdirectory1 = nullptr, *PolicyDoExtraIterations1 = nullptr,
        *PreserveRECSVFiles1 = nullptr, *PreserveREROREXTFiles1 = nullptr, *REBaseandBaseRerun1 = nullptr,
        *REBasetoPolicy1 = nullptr, *RERerunBaseandRunPolicy1 = nullptr, *RerunBaseAndRunPolicy1 = nullptr,
        *RerunofBaseDoExtraIterations1 = nullptr, *RestartJobsLogFile1 = nullptr,
        *RestoreClosureShocksFromZip1 = nullptr, *RestoreClShFromClShZip1 = nullptr,
        *RestoreIngredientsZip1 = nullptr, *RestoreResultsZip1 = nullptr, *ReviewSimDescriptions1 = nullptr,
        *RunBaseToPolicy1 = nullptr, *RunPartBaseAllPartsBaseRerun1 = nullptr, *RunPartBaseAllPartsOthers1 = nullptr,
        *RunPartBaseCase1 = nullptr, *RunPartBaseRerunAllPartsPolicy1 = nullptr,
        *RunPartBaseRerunSamePartPolicy1 = nullptr, *RunPartBaseSamePartBaseRerun1 = nullptr,
        *RunPartBaseSamePartsOthers1 = nullptr, *RunPreferences1 = nullptr, *RunSelectedTolmekRESSJobs1 = nullptr,
        *RunSimsSelectedYears1 = nullptr, *RunSingleJobThenConcurrent1 = nullptr, *RunSSJobsSelectedYears1 = nullptr,
        *SaveClosureShocksZip1 = nullptr, *SaveIngredientsExceptExe1 = nullptr,
        *SaveIngredientsRestoreSamePlace1 = nullptr, *SaveIngredientsZip1 = nullptr, *SaveJustClosureZip1 = nullptr,
        *SaveJustShocksZip1 = nullptr, *SaveSimulationDetailsAs1 = nullptr, *SepAfterCrash1 = nullptr,
        *SepAfterJobsLog1 = nullptr, *SepAfterOutputs1 = nullptr, *SepBeforeOutputs1 = nullptr,
        *SepBeforeUseBat1 = nullptr, *SepHideRE1 = nullptr, *SepSelectedYears1 = nullptr, *SepSingleJob1 = nullptr,
        *SepUseBatOptions1 = nullptr, *ShelltoDosinKeepDir1 = nullptr, *ShowScenarios1 = nullptr,
        *SpecifyDirKESTRANprograms1 = nullptr, *SpecifyTemporaryDirectory1 = nullptr, *SSAwrtParameters1 = nullptr,
        *SummaryOfCurrentJob1 = nullptr, *SuppressScreenSaver1 = nullptr, *Tasks1 = nullptr, *TolmekRE1 = nullptr,
        *UseBatJobsforConcurrentSolves1 = nullptr, *UseBatJobsforConcurrentSolvesOptions1 = nullptr,
        *UsePatternsWhenChangeSimNames1 = nullptr, *UseSOLfilesforShocks = nullptr,
        *UsualMethodforfindingKESTRANprograms1 = nullptr, *View1 = nullptr, *ViewCondensationFile1 = nullptr,
        *ViewJobsLogFile1 = nullptr, *ViewRECSVFile1 = nullptr, *ViewREHARFile1 = nullptr,
        *ViewREROREXTFile1 = nullptr, *VisibleLOGfiles1 = nullptr, *WhenWereSimsLastRun1 = nullptr,
        *WhereToStart1 = nullptr, *WhereToStartSequence1 = nullptr, *WriteReportClosureShocks1 = nullptr,
        *WriteReportIngredients1 = nullptr, *WriteReportWhenSimsLastRun1 = nullptr,
        *WriteSEQFileforBrintel1 = nullptr, *ZipAllResults1 = nullptr, *ZipKeepDir1 = nullptr,
        *ZipSelectedResults1 = nullptr, *ZipTempDir1 = nullptr, *ZipTopMenu1 = nullptr;
  } menus_;
  const mruitems::TMRUItems* mru_ = nullptr;  // the recent-files list set up on the File menu
  void LayoutSimOverview();
  // Shows the rational-expectations state in its group.
  void ShowREGroup();
  // One layout at the current size; SetSizes grows the window first when
  // the pages need more width than it has.
  void LayOut();
  // The three job labels beside the run buttons, or beside Cancel Job
  // while a job runs.
  void PlaceJobLabels();
  void SetSizesAtPlace();
  // Moves the window back onto the work area where it reaches beyond it.
  void KeepOnWorkArea();
  // A page's x coordinate as the window's client width that reaches it.
  int PageToClient(int right) const;
  // The widest client area the work area holds with the window's frame.
  int WidestClient(const wnd::TRect& area) const;
  // The page now shown: kept in the state, and the run buttons' letters
  // hidden where the page's own controls take them.
  void PageShown();
  bool closeRequested_ = false;
  bool filling_ = false;
  int shownPage_ = 0;
  int pageW_ = 0;  // the page before a change
  // The pages' client area is the window's less this much across.
  static constexpr int kPageFrame = 4;
  int pageChromeH_ = 0;  // the bottom panel, menu bar and tabs, down the window
  // The size the pages' contents are laid out at where the window cannot
  // hold them (0: the room the window gives).
  int extentW_ = 0, extentH_ = 0;
  int laidOutWidth_ = 0, laidOutHeight_ = 0;  // the client size of the last layout
  int neededWidth_ = 0;  // the width the pages' contents needed at the last layout
  int neededWidthU_ = 0;  // and the unit it was measured at
  bool layingOut_ = false;
  int menuHeight_ = 0;  // the menu bar's height at the last layout
  TLayoutUnits units_;
  std::unique_ptr<wnd::TTimer> tmrResize_;
  int zoomStartDistance_ = 0;  // the fingers' distance at a zoom gesture's start
  std::unique_ptr<wnd::TTimer> tmrJobStatus_;
};

}  // namespace dravol
