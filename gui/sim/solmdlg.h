// The solution method (unit `Solmdlg`; the program's main and alternative
// methods, solmdlg::state, are gui/state/solmethod.h): defaults, equality
// and copies of a method, its Command-file lines, its ini keys, the
// texts that describe it, and the dialog in which the user edits it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gui/state/solmethod.h"
#include "gui/support/kestypes.h"
#include "gui/support/kxinifiles.h"
#include "platform/rtl/textfile.h"
#include "platform/window/window.h"

namespace solmdlg {

using kestypes::TAutoAccMethod;
using kestypes::TSLMethod;

inline constexpr const auto& SLMethodNames = kestypes::kSolMethodNames;
inline constexpr std::array<const char*, 3> AutoAccCriterionNames = {"Data", "Solution", "Both"};
// The dialog shows its "Automatic Accuracy" check box only when this is on.
inline constexpr bool AutoAccAvailable = false;

// The start of the program: Johansen and the default automatic accuracy.
void ResetState();

void SetJohansen(TSLMethod& M);
void SetGragg(TSLMethod& M);
void SetDefaultAutoAccMethod(TAutoAccMethod& A);
void CopySLMethod(const TSLMethod& Source, TSLMethod& Target);
void CopyAutoAccMethod(const TAutoAccMethod& Source, TAutoAccMethod& Target);
bool SLMEqual(const TSLMethod& A, const TSLMethod& B);
bool AutoAccMethodEqual(const TAutoAccMethod& A, const TAutoAccMethod& B);

std::string SolCMFline1(const TSLMethod& M);
std::string SolCMFline2(const TSLMethod& M);
// The number in a field of 10: sign or blank, d.dE, exponent sign, four digits.
std::string SciField10(double X);
void WriteSubIntToCmf(int N, rtl::TextFile& F);
void WriteAutoAccOptionsToCmf(const TAutoAccMethod& A, rtl::TextFile& F);
std::vector<std::string> AutoAccOptionsCmfLines(const TAutoAccMethod& A);
// The Command-file lines of a method: its name, its steps, the
// subintervals (none for one solution without automatic accuracy) and the
// automatic-accuracy lines (or "automatic accuracy = no;").
std::vector<std::string> SolMethodCmfLines(const TSLMethod& M, const TAutoAccMethod& A);
std::string SlDescription(const TSLMethod& M);
std::string SlDescriptionV2(const TSLMethod& M, const TAutoAccMethod& A);

// The keys of a method's section that the readers below take as numbers:
// whole numbers (flags as 1 and 0 among them), and the one real. A check of
// the values as they stand on a file takes them from here.
inline constexpr const char* kMethodWholeNumberKeys[] = {
    "Method",           "NSOL",           "Steps1",           "Steps2",
    "Steps3",           "Non Auto Acc Subint", "Automatic accuracy", "Auto Acc Percent",
    "Auto Acc Subint",  "Auto Acc Figures", "Auto Acc FailStop", "Auto Acc Criterion"};
inline constexpr const char* kMethodRealKey = "Auto Acc Min Int";

void WriteSLMethodToIni(const std::string& Section, const TSLMethod& M, kxinifiles::IMemIniFile& Ini);
void WriteAutoAccMethodToIni(const std::string& Section, const TAutoAccMethod& A, kxinifiles::IMemIniFile& Ini);
// With GraggIfMissing, a section that does not give the method whole (a key
// missing or 0, a method or number of solutions the program does not know)
// gives the default method; FallbackKey (when given) then names the first
// key at fault, and is empty when the method was taken as read.
void ReadSLMethodFromIni(kxinifiles::IMemIniFile& Ini, const std::string& Section, bool GraggIfMissing, TSLMethod& M,
                         std::string* FallbackKey = nullptr);
void ReadAutoAccMethodFromIni(kxinifiles::IMemIniFile& Ini, const std::string& Section, TAutoAccMethod& A);
bool KXStringToKXreal(const std::string& Text, double& X);

// What the model refuses of the Command-file lines of a method
// (SolMethodCmfLines), checked in the model's own order so that the first
// rule broken is the one the model would name: the model's reason, and the
// key of the sim details' section whose value breaks it. Empty when the
// model takes the method. One solution with more than one subinterval is
// refused too, although its lines name no subintervals: the model refuses
// those settings, and the job would otherwise solve in one subinterval
// without a word.
struct TMethodRefusal {
  std::string Reason, Key;
};
TMethodRefusal MethodTheModelRefuses(const TSLMethod& M, const TAutoAccMethod& A);

// The dialog "Choose Solution Method", held as the state of its controls so
// that its rules run (and are tested) without a window. It edits
// MainSLMethod and MainAutoAccMethod.
class TSolveMethodDlg {
 public:
  std::string Caption = "Choose Solution Method";
  // Controls.
  int MethodRG = 0;  // 0-based item of SLMethodNames
  int NSolRG = 0;    // 0-based item: 1, 2, 3 solutions
  std::array<std::string, 3> Edit{};
  std::array<bool, 3> EditVisible{true, false, false};
  bool NSolEnabled = true, Edit1Enabled = true;
  bool AutoAccCheckBox = false, AutoAccCheckBoxEnabled = false;
  bool AutoAccCheckBoxVisible = AutoAccAvailable;
  int SubIntSpinEdit = 1;
  bool SubIntVisible = false;
  int PercentSpinEdit = 80, FiguresSpinEdit = 4, MinIntSpinEdit = -3;
  int CriterionComboBox = 0;
  std::string FailActionComboBox = "STOP";
  bool AccGroupVisible = false;
  std::string WarningLabel;
  // The edit the last failed check put the focus on (1..3), 0 none.
  int FocusedEdit = 0;

  void FormCreate();
  void MethodRGClick(int Item);
  void NSolRGClick(int Item);
  void AutoAccCheckBoxClick(bool Checked);
  void PercentChange(int V);
  void FiguresChange(int V);
  void MinIntChange(int N);
  void CriterionChange(int Item);
  void FailActionChange(const std::string& Item);
  void SubIntChange(int V);
  // Closing: with OK the steps are checked and the dialog may stay open
  // (false); any other close restores the method. True when it closes.
  bool FormClose(bool OK);
  bool CheckSteps();

 private:
  void FillBoxes();
  void GetStraight();
  void SaveSteps();
  void SetSlMethodArray();
  std::array<TSLMethod, 4> SLMethodArray{};
  TSLMethod SavedSL;
  TAutoAccMethod SavedAcc;
};

// The dialog as a window: its controls show a `TSolveMethodDlg` and every
// change the user makes goes through that object's rules, after which the
// controls show its state again. Created before it is shown, so a caller
// may set the caption (and tests may look at the layout).
class TSolveMethodForm : public wnd::TForm {
 public:
  explicit TSolveMethodForm(wnd::HWND Owner = 0);
  TSolveMethodDlg Dlg;

  wnd::TRadioGroup* MethodRG;
  wnd::TRadioGroup* NSolRG;
  wnd::TGroupBox* StepsBox;
  std::array<wnd::TEdit*, 3> Edit;
  wnd::TLabel* SubIntLabel;
  wnd::TSpinEdit* SubIntSpinEdit;
  wnd::TCheckBox* AutoAccCheckBox;
  wnd::TGroupBox* AccGroupBox;
  wnd::TLabel* PercentLabel;
  wnd::TSpinEdit* PercentSpinEdit;
  wnd::TLabel* FiguresLabel;
  wnd::TSpinEdit* FiguresSpinEdit;
  wnd::TLabel* MinIntLabel;
  wnd::TSpinEdit* MinIntSpinEdit;
  wnd::TLabel* CriterionLabel;
  wnd::TComboBox* CriterionComboBox;
  wnd::TLabel* FailActionLabel;
  wnd::TComboBox* FailActionComboBox;
  wnd::TLabel* WarningLabel;
  wnd::TButton* OKBtn;
  wnd::TButton* CancelBtn;
  wnd::TButton* HelpBtn;

  // The client heights without and with the automatic-accuracy options.
  int ShortHeight() const;
  int TallHeight() const;
  // Shows the form modally. OK passes only through the step checks; any
  // other end restores the method. Returns the modal result.
  int Execute();

 private:
  void ReadEdits();
  void ShowState();
  wnd::HWND owner_;
  bool ok_passed_ = false;
};

// The main window's two openings of the dialog. The first edits the main
// method; the second edits the alternative method in the same dialog
// (caption "Specify Alternative Solution Method") and leaves the main
// method as it was. Both answer `SLMethodChanged`.
bool ChooseSolveMethod(wnd::HWND Owner);
bool ChooseAlternativeSolveMethod(wnd::HWND Owner);

}  // namespace solmdlg
