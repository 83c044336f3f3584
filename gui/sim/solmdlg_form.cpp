// The solution-method dialog as a window over the rules of TSolveMethodDlg.
#include <algorithm>

#include "gui/sim/solmdlg.h"
#include "gui/forms/kxhelp.h"

namespace solmdlg {

namespace {

// Design geometry (client 360 wide); the options group sits below the buttons
// so that hiding it only shortens the dialog.
constexpr int kClientWidth = 360;
// kButtonTop also places the options group: AccGroupBox starts 9 below the buttons, at 196 + 25 +
// 9 = 230, so moving the button row moves the group and both dialog heights with it.
constexpr int kButtonTop = 196, kButtonHeight = 25, kButtonWidth = 75;

wnd::TLabel* NewLabel(wnd::TControl* parent, const char* name, const char* caption, int left, int top) {
  auto* l = new wnd::TLabel(parent);
  l->Name = name;
  l->SetLeft(left);
  l->SetTop(top);
  l->SetCaption(caption);
  return l;
}

// Leaves the value unset: ShowState puts it in later, so the limits must already hold the value
// that the rules will supply.
wnd::TSpinEdit* NewSpin(wnd::TControl* parent, const char* name, int left, int top, int lo, int hi, int step) {
  auto* e = new wnd::TSpinEdit(parent);
  e->Name = name;
  e->SetBounds(left, top, 56, 22);
  e->SetLimits(lo, hi);
  e->SetIncrement(step);
  e->SetArrowsOnly(true);
  return e;
}

wnd::TButton* NewButton(wnd::TControl* parent, const char* name, const char* caption, int left) {
  auto* b = new wnd::TButton(parent);
  b->Name = name;
  b->SetCaption(caption);
  b->SetBounds(left, kButtonTop, kButtonWidth, kButtonHeight);
  return b;
}

}  // namespace

// The order here matters. The controls must exist before ShowState writes to them, FormCreate must
// have filled Dlg before that, and the handlers come last so that nothing the first fill does can
// reach the rules through them. The method is taken from `state` here and not in Execute, so a
// caller sets `state` before it creates the form.
TSolveMethodForm::TSolveMethodForm(wnd::HWND Owner) : owner_(Owner) {
  wnd::TFont font{"Arial"};
  font.SetSize(8);
  SetFont(font);
  SetCaption(Dlg.Caption);
  DialogKind = "solution method";
  OwnerWnd = Owner;

  MethodRG = new wnd::TRadioGroup(this);
  MethodRG->Name = "MethodRG";
  MethodRG->SetBounds(8, 8, 344, 44);
  MethodRG->SetCaption(" Method ");
  MethodRG->SetColumns(4);
  // The item order carries meaning: the rules get the 0-based index, and the method's soltype is
  // one more, so Gragg is item 2 and soltype 3.
  MethodRG->SetItems({SLMethodNames.begin(), SLMethodNames.end()});

  NSolRG = new wnd::TRadioGroup(this);
  NSolRG->Name = "NSolRG";
  NSolRG->SetBounds(8, 60, 168, 92);
  NSolRG->SetCaption(" Number of solutions ");
  NSolRG->SetItems({"1 solution", "2 solutions", "3 solutions"});

  StepsBox = new wnd::TGroupBox(this);
  StepsBox->Name = "StepsBox";
  StepsBox->SetBounds(184, 60, 168, 92);
  StepsBox->SetCaption(" Steps per solution ");
  for (int i = 0; i < 3; ++i) {
    auto* e = new wnd::TEdit(StepsBox);
    e->Name = "Edit" + std::to_string(i + 1);
    e->SetBounds(16, 18 + 24 * i, 56, 21);
    // Three digits keep every count within the solver's limit of 1000 steps.
    e->SetMaxLength(3);
    e->SetNumbersOnly(true);
    Edit[static_cast<std::size_t>(i)] = e;
  }

  SubIntLabel = NewLabel(this, "SubIntLabel", "Sub-intervals", 8, 164);
  SubIntSpinEdit = NewSpin(this, "SubIntSpinEdit", 96, 160, 1, 100, 1);
  AutoAccCheckBox = new wnd::TCheckBox(this);
  AutoAccCheckBox->Name = "AutoAccCheckBox";
  AutoAccCheckBox->SetBounds(184, 162, 168, 17);
  AutoAccCheckBox->SetCaption("Automatic Accuracy");

  OKBtn = NewButton(this, "OKBtn", "OK", 115);
  OKBtn->Default = true;
  CancelBtn = NewButton(this, "CancelBtn", "Cancel", 196);
  CancelBtn->ModalResult = wnd::mrCancel;
  HelpBtn = NewButton(this, "HelpBtn", "&Help", 277);

  AccGroupBox = new wnd::TGroupBox(this);
  AccGroupBox->Name = "AccGroupBox";
  AccGroupBox->SetBounds(8, kButtonTop + kButtonHeight + 9, 344, 140);
  AccGroupBox->SetCaption(" Automatic accuracy options ");
  PercentLabel = NewLabel(AccGroupBox, "PercentLabel", "Percent", 12, 24);
  PercentSpinEdit = NewSpin(AccGroupBox, "PercentSpinEdit", 120, 20, 60, 99, 5);
  FiguresLabel = NewLabel(AccGroupBox, "FiguresLabel", "Figures", 192, 24);
  FiguresSpinEdit = NewSpin(AccGroupBox, "FiguresSpinEdit", 264, 20, 1, 6, 1);
  MinIntLabel = NewLabel(AccGroupBox, "MinIntLabel", "Min subint=10^n", 12, 52);
  // The value is the exponent n of the smallest subinterval length: -3 stands for 0.001 and -5 for
  // 0.00001.
  MinIntSpinEdit = NewSpin(AccGroupBox, "MinIntSpinEdit", 120, 48, -9, -1, 1);
  CriterionLabel = NewLabel(AccGroupBox, "CriterionLabel", "Criterion", 192, 52);
  CriterionComboBox = new wnd::TComboBox(AccGroupBox);
  CriterionComboBox->Name = "CriterionComboBox";
  CriterionComboBox->SetBounds(250, 48, 84, 22);
  CriterionComboBox->SetItems({"Data", "Solution", "Both"});
  FailActionLabel = NewLabel(AccGroupBox, "FailActionLabel", "If fail at min subint...", 12, 80);
  FailActionComboBox = new wnd::TComboBox(AccGroupBox);
  FailActionComboBox->Name = "FailActionComboBox";
  FailActionComboBox->SetBounds(150, 76, 88, 22);
  FailActionComboBox->SetItems({"STOP", "Continue"});
  WarningLabel = new wnd::TLabel(AccGroupBox);
  WarningLabel->Name = "WarningLabel";
  WarningLabel->WordWrap = true;
  WarningLabel->SetBounds(12, 106, 320, 14);

  // Opening: the rules fill the controls' state; the subinterval limit
  // stretches to a larger stored automatic-accuracy count.
  Dlg.FormCreate();
  // Done before ShowState sets the value, which could otherwise lie above the limit. A stored
  // count of 150 gives 1 to 150; a count of 2 leaves 1 to 100.
  SubIntSpinEdit->SetLimits(1, std::max(100, state.MainAutoAccMethod.AutoAccSubint));
  WarningLabel->SetCaption(Dlg.WarningLabel);
  MinWidth = MaxWidth = kClientWidth;
  ShowState();

  // ReadEdits has to come first. The rule keeps the steps of the method being left, and ShowState
  // then overwrites the edits from Dlg, so steps typed since the last refresh would be lost
  // without it.
  MethodRG->OnClick = [this](wnd::TRadioGroup& g) {
    ReadEdits();
    Dlg.MethodRGClick(g.ItemIndex());
    ShowState();
  };
  NSolRG->OnClick = [this](wnd::TRadioGroup& g) {
    ReadEdits();
    Dlg.NSolRGClick(g.ItemIndex());
    ShowState();
  };
  AutoAccCheckBox->OnClick = [this](wnd::TCheckBox& b) {
    ReadEdits();
    Dlg.AutoAccCheckBoxClick(b.Checked());
    ShowState();
  };
  // These handlers pass on one value and do not call ShowState, so steps typed but not yet read
  // stay in the edits.
  SubIntSpinEdit->OnChange = [this](wnd::TSpinEdit& e) { Dlg.SubIntChange(e.Value()); };
  PercentSpinEdit->OnChange = [this](wnd::TSpinEdit& e) { Dlg.PercentChange(e.Value()); };
  FiguresSpinEdit->OnChange = [this](wnd::TSpinEdit& e) { Dlg.FiguresChange(e.Value()); };
  MinIntSpinEdit->OnChange = [this](wnd::TSpinEdit& e) { Dlg.MinIntChange(e.Value()); };
  CriterionComboBox->OnChange = [this](wnd::TComboBox& c) { Dlg.CriterionChange(c.ItemIndex()); };
  FailActionComboBox->OnChange = [this](wnd::TComboBox& c) { Dlg.FailActionChange(c.Text()); };
  // When FormClose refuses the steps, EndModal is not reached and the dialog stays open.
  // ok_passed_ tells Execute that the checks have already run, so it does not close the rules a
  // second time.
  OKBtn->OnClick = [this](wnd::TButton&) {
    ReadEdits();
    if (Dlg.FormClose(true)) {
      ok_passed_ = true;
      EndModal(wnd::mrOk);
    } else if (Dlg.FocusedEdit >= 1 && Dlg.FocusedEdit <= 3) {
      // FocusedEdit counts from 1, with 0 for none, while the array counts from 0.
      Edit[static_cast<std::size_t>(Dlg.FocusedEdit - 1)]->SetFocus();
    }
  };
  HelpBtn->OnClick = [](wnd::TButton&) { kxhelp::ShowHelpContext(state.SolveMethodHelpContext); };
}

// With the present geometry 196 + 25 + 25 / 3 = 229, the division dropping the fraction.
int TSolveMethodForm::ShortHeight() const { return OKBtn->Top() + OKBtn->Height() + OKBtn->Height() / 3; }
// Measured from the options group, not the buttons: 230 + 140 + 8 = 378.
int TSolveMethodForm::TallHeight() const {
  return AccGroupBox->Top() + AccGroupBox->Height() + OKBtn->Height() / 3;
}

// Hidden edits are read too, so their steps stay in Dlg when fewer solutions are chosen. The other
// controls need no such reading because their handlers report changes as they happen.
void TSolveMethodForm::ReadEdits() {
  for (std::size_t i = 0; i < 3; ++i) Dlg.Edit[i] = Edit[i]->Text();
}

// Copies from Dlg to the controls and then fits the window to the options group. Anything typed in
// the edits must have gone through ReadEdits before this is called.
void TSolveMethodForm::ShowState() {
  MethodRG->SetItemIndex(Dlg.MethodRG);
  NSolRG->SetItemIndex(Dlg.NSolRG);
  NSolRG->SetEnabled(Dlg.NSolEnabled);
  for (std::size_t i = 0; i < 3; ++i) {
    Edit[i]->SetText(Dlg.Edit[i]);
    Edit[i]->SetVisible(Dlg.EditVisible[i]);
  }
  Edit[0]->SetEnabled(Dlg.Edit1Enabled);
  AutoAccCheckBox->SetVisible(Dlg.AutoAccCheckBoxVisible);
  AutoAccCheckBox->SetChecked(Dlg.AutoAccCheckBox);
  AutoAccCheckBox->SetEnabled(Dlg.AutoAccCheckBoxEnabled);
  SubIntSpinEdit->SetValue(Dlg.SubIntSpinEdit);
  SubIntSpinEdit->SetVisible(Dlg.SubIntVisible);
  SubIntSpinEdit->SetEnabled(Dlg.SubIntVisible);
  SubIntLabel->SetVisible(Dlg.SubIntVisible);
  SubIntLabel->SetEnabled(Dlg.SubIntVisible);
  PercentSpinEdit->SetValue(Dlg.PercentSpinEdit);
  FiguresSpinEdit->SetValue(Dlg.FiguresSpinEdit);
  MinIntSpinEdit->SetValue(Dlg.MinIntSpinEdit);
  CriterionComboBox->SetItemIndex(Dlg.CriterionComboBox);
  // A text other than "STOP" selects item 1, "Continue".
  FailActionComboBox->SetItemIndex(Dlg.FailActionComboBox == "STOP" ? 0 : 1);
  AccGroupBox->SetVisible(Dlg.AccGroupVisible);
  const int h = Dlg.AccGroupVisible ? TallHeight() : ShortHeight();
  // Equal minimum and maximum pin the height, so both move to the new value before the resize;
  // limits left at 229 would conflict with growing to 378.
  MinHeight = MaxHeight = h;
  ApplyConstraints();
  SetClientSize(kClientWidth, h);
}

// Does not load the method again: it shows what the constructor read, and FormClose(false) goes
// back to that.
int TSolveMethodForm::Execute() {
  HelpContext = state.SolveMethodHelpContext;
  CentreOn(owner_ ? owner_ : (wnd::MainForm() ? wnd::MainForm()->Handle() : 0));
  ok_passed_ = false;
  int r = ShowModal();
  // An OK that did not come through the button (a result handed to the
  // window) still has to pass the step checks; failing them there, it
  // cannot keep the dialog open and ends as Cancel.
  if (r == wnd::mrOk && !ok_passed_) {
    ReadEdits();
    // Turning the result into mrCancel also sends it through the restore below.
    if (!Dlg.FormClose(true)) r = wnd::mrCancel;
  }
  // Every other end (Cancel, the close box, batch mode's default) puts the
  // method back.
  if (r != wnd::mrOk) Dlg.FormClose(false);
  return r;
}

bool ChooseSolveMethod(wnd::HWND Owner) {
  TSolveMethodForm f(Owner);
  f.Execute();
  return state.SLMethodChanged;
}

// Lends the main method's place in `state` to the alternative one, because the dialog edits that
// place alone. The main method is kept in two locals and put back whether the user took OK or
// Cancel.
bool ChooseAlternativeSolveMethod(wnd::HWND Owner) {
  const TSLMethod main_sl = state.MainSLMethod;
  const TAutoAccMethod main_acc = state.MainAutoAccMethod;
  CopySLMethod(state.AltSLMethod, state.MainSLMethod);
  CopyAutoAccMethod(state.AltAutoAccMethod, state.MainAutoAccMethod);
  {
    // The alternative method must already be in the main place here, since the constructor reads
    // it. The block ends the form's life before the main method returns.
    TSolveMethodForm f(Owner);
    f.SetCaption("Specify Alternative Solution Method");
    f.Execute();
  }
  // After Cancel, or an OK that changed nothing, the flag is false and the alternative method is
  // not written at all.
  if (state.SLMethodChanged) {
    CopySLMethod(state.MainSLMethod, state.AltSLMethod);
    CopyAutoAccMethod(state.MainAutoAccMethod, state.AltAutoAccMethod);
  }
  state.MainSLMethod = main_sl;
  state.MainAutoAccMethod = main_acc;
  // The flag stays set in `state` after the return and then speaks of the alternative method, not
  // the main one.
  return state.SLMethodChanged;
}

}  // namespace solmdlg
