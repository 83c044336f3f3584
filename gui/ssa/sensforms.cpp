/*
 * Runs the two modal dialogs that set up a sensitivity analysis, and the commands that show its
 * results and help. In the details form the memo is the working record: the drop-downs compose one
 * line, "Add to list" has it checked and appended, files can be appended too, and OK checks the
 * whole memo again and writes it to disk. InitForParams must come before any use of the
 * drop-downs, because it builds the Model they read. The quadrature form then takes its Stroud
 * solve count from SSAState.DimSensAnal. Both forms return their results through SSAState and
 * dravol::state, and both constructors reset parts of SSAState, so merely creating a form changes
 * shared state.
 */
#include "gui/ssa/sensforms.h"

#include <cmath>
#include <cstdio>

#include "gui/forms/formfont.h"
#include "gui/forms/kxhelp.h"
#include "gui/ssa/ssalocal.h"
#include "gui/support/commonfunc_strings.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/waitform.h"
#include "gui/forms/workarea.h"
#include "gui/state/dravol.h"
#include "gui/forms/opensave.h"
#include "gui/state/optiontable.h"
#include "gui/ssa/setup.h"
#include "gui/ssa/ssa.h"
#include "gui/ssa/ssarun.h"

#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "gui/support/txtfile.h"

namespace ssa {

namespace {

// Creates a control under the given parent and names it. Nothing here deletes the result; the
// forms keep plain pointers.
template <class T>
T* Make(wnd::TControl* parent, const std::string& name) {
  T* c = new T(parent);
  c->Name = name;
  return c;
}

wnd::TButton* Button(wnd::TControl* parent, const std::string& name, const std::string& caption) {
  auto* b = Make<wnd::TButton>(parent, name);
  b->SetCaption(caption);
  return b;
}

// Pads to at least six characters with three decimals, so 0.8 becomes " 0.800" with a leading
// space. That space shows up in the explanation text and in what the tests expect.
std::string Fixed3(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%6.3f", v);
  return buf;
}

}  // namespace

// ---- The details form -----------------------------------------------------------------

TSensForm::TSensForm() {
  wnd::TFont font{formfont::KXDefaultFontName()};
  font.SetSize(10);
  SetFont(font);
  // Height may be negative, depending on how the font was sized, so the absolute value is kept.
  // ArrangeControls derives its sizes from it, which is why it has to be set before InitForParams
  // runs.
  FontHeight = std::abs(font.Height);
  SetCaption("Parameter Sensitivity");
  DialogKind = "SSA details";
  ShockVarLabel = Make<wnd::TLabel>(this, "ShockVarLabel");
  ShockVarLabel->SetCaption("Item to vary");
  ExoVarComboBox = Make<wnd::TComboBox>(this, "ExoVarComboBox");
  ShockVarDescLabel = Make<wnd::TLabel>(this, "ShockVarDescLabel");
  ShockVarSizeLabel = Make<wnd::TLabel>(this, "ShockVarSizeLabel");
  ShockElementsLabel = Make<wnd::TLabel>(this, "ShockElementsLabel");
  ShockElementsLabel->SetCaption("Elements to vary");
  LocksLabel = Make<wnd::TLabel>(this, "LocksLabel");
  LocksLabel->SetCaption("Vary together ?");
  // Slots 1 to 3 match the argument numbers of a parameter; slot 0 of both arrays stays null and
  // must not be used.
  for (int i = 1; i <= 3; ++i) {
    ExoDimCombos[static_cast<std::size_t>(i)] = Make<wnd::TComboBox>(this, "ExoDimCombo" + std::to_string(i));
    ExoDimCombos[static_cast<std::size_t>(i)]->OnChange = [this](wnd::TComboBox&) { UpdateVariationLine(); };
    LockCheckBoxes[static_cast<std::size_t>(i)] = Make<wnd::TCheckBox>(this, "CheckBox" + std::to_string(i));
    LockCheckBoxes[static_cast<std::size_t>(i)]->OnClick = [this](wnd::TCheckBox&) { UpdateVariationLine(); };
  }
  ShockValueLabel = Make<wnd::TLabel>(this, "ShockValueLabel");
  ShockValueEdit = Make<wnd::TEdit>(this, "ShockValueEdit");
  ShockValueEdit->SetMaxLength(14);
  ShockValueEdit->OnChange = [this](wnd::TEdit&) { UpdateVariationLine(); };
  VaryTypeRadioGroup = Make<wnd::TRadioGroup>(this, "VaryTypeRadioGroup");
  VaryTypeRadioGroup->SetCaption(" Type of variation ");
  // The order matters: UpdateVariationLine and AddShockButtonClick turn the chosen index into a
  // letter with "PCF"[index]. Reordering or adding items means changing both of those strings.
  VaryTypeRadioGroup->SetItems({"P: &Percent variation", "C: ordinary &Change", "F: scaling &Factor"});
  VaryTypeRadioGroup->OnClick = [this](wnd::TRadioGroup&) { UpdateVariationLine(); };
  DistTypeRadioGroup = Make<wnd::TRadioGroup>(this, "DistTypeRadioGroup");
  DistTypeRadioGroup->SetCaption(" Type of distribution ");
  // Index 1 gives the code UD in the composed line, any other index TD.
  DistTypeRadioGroup->SetItems({"Triangular", "Uniform"});
  DistTypeRadioGroup->OnClick = [this](wnd::TRadioGroup&) { UpdateVariationLine(); };
  // Each group explains its choices through its own Help button.
  VaryTypeHelpBitBtn = Button(VaryTypeRadioGroup, "VaryTypeHelpBitBtn", "Help");
  // The two Help buttons are children of their groups, so the positions ArrangeControls gives them
  // are relative to the group and not to the form.
  DistTypeHelpBitBtn = Button(DistTypeRadioGroup, "DistTypeHelpBitBtn", "Help");
  for (wnd::TButton* b : {VaryTypeHelpBitBtn, DistTypeHelpBitBtn})
    b->OnClick = [](wnd::TButton&) { kxhelp::ShowHelpContext(7176); };
  ShockLineLabel = Make<wnd::TLabel>(this, "ShockLineLabel");
  AddShockButton = Button(this, "AddShockButton", "Add to list");
  AddShockButton->OnClick = [this](wnd::TButton&) { AddShockButtonClick(); };
  LoadShockFileButton = Button(this, "LoadShockFileButton", "Add to list from file");
  LoadShockFileButton->OnClick = [this](wnd::TButton&) { LoadShockFileButtonClick(); };
  SaveShockFileButton = Button(this, "SaveShockFileButton", "Save list");
  SaveShockFileButton->OnClick = [this](wnd::TButton&) { SaveShockFileButtonClick(); };
  ClearShocksButton = Button(this, "ClearShocksButton", "Clear list");
  ClearShocksButton->OnClick = [this](wnd::TButton&) { ClearShocksButtonClick(); };
  ShockMemo = Make<wnd::TMemo>(this, "ShockMemo");
  ViewSensInfoBtn = Button(this, "ViewSensInfoBtn", "View Sens Info File");
  ViewSensInfoBtn->OnClick = [this](wnd::TButton&) { ViewSensInfoBtnClick(); };
  OkBitBtn = Button(this, "OkBitBtn", "&OK");
  OkBitBtn->OnClick = [this](wnd::TButton&) {
    if (OkBitBtnClick()) EndModal(wnd::mrOk);
  };
  CancelBitBtn = Button(this, "CancelBitBtn", "&Cancel");
  CancelBitBtn->OnClick = [this](wnd::TButton&) { EndModal(wnd::mrCancel); };
  HelpBitBtn = Button(this, "HelpBitBtn", "&Help");
  HelpBitBtn->OnClick = [](wnd::TButton&) { kxhelp::ShowHelpContext(7174); };
  ExoVarComboBox->OnChange = [this](wnd::TComboBox&) { ExoVarComboBoxChange(); };
  // The shared counts and the rule start afresh with each new details form; "n" stands until the
  // quadrature form is accepted.
  SSAState.DimSensAnal = 0;
  SSAState.SSAQuadType = "n";
  SSAReport.NumVaryingQuantities = 0;
  SSAReport.NumVaryingQuantitiesAllocated = 0;
  HelpContext = 7174;
}

// Gets the form ready to show. The old varying list is dropped first, then the model is built,
// since FillItemList reads the offered names from it. This implementation reports no failure: it
// clears Emes and returns true.
bool TSensForm::InitForParams(const std::string& Capt, const solinfo::TSolInfoRec& SlInfo, const TParInfoRec& Par,
                              std::string& Emes) {
  ClearVaryingList();
  ShockVarLabel->SetCaption("Parameters to vary");
  BuildSensModel(SlInfo, Par, Model);
  Emes.clear();
  SetCaption(Capt);
  ArrangeControls();
  FillItemList();
  ResetElementControls();
  const dravol::State& st = dravol::state;
  // In a batch run with an existing details file, the memo is filled from that file and its lines
  // are processed straight away. The form opens whatever the outcome, and OK checks the lines
  // again.
  if (st.SSABatchRequested && kxsysutils::FileExists(st.SSABatchDetailsFile)) {
    std::vector<std::string> lines;
    std::string msg;
    if (ReadTextLines(st.SSABatchDetailsFile, lines, msg)) ShockMemo->SetLines(lines);
    ProcessMemo("file", 0, st.SSABatchDetailsFile);
  }
  return true;
}

// Hands the whole memo to the line processor along with the model. Already is the number of lines
// that were in the memo before a file was added; callers that recheck everything pass 0.
bool TSensForm::ProcessMemo(const std::string& ActionType, int Already, const std::string& File) {
  return ProcessShockMemoLines(Model, ShockMemo->Lines(), ActionType, Already, File);
}

// Fills the parameter list and ExoVarNumbers side by side, so that entry k of the list is
// parameter ExoVarNumbers[k] in SVarData. Entry 0 is "None Selected" with number 0, which is why
// an index of 0 or less means no choice elsewhere. Names must match an offered name exactly,
// including case.
void TSensForm::FillItemList() {
  std::vector<std::string> items = {"None Selected"};
  ExoVarNumbers = {0};
  std::vector<std::pair<std::string, std::int32_t>> names;
  for (std::int32_t i = 1; i <= Model.SlInfo.NKesVar; ++i)
    for (const std::string& o : Model.Offered)
      if (o == Model.SlInfo.SVarData[static_cast<std::size_t>(i)].SVarName) names.push_back({o, i});
  // Each name is sorted together with its number, so the two lists stay in step. The comparison
  // ignores case.
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
    return commonfunc::StrUpper(a.first, true) < commonfunc::StrUpper(b.first, true);
  });
  for (const auto& [n, i] : names) {
    items.push_back(n);
    ExoVarNumbers.push_back(i);
  }
  ExoVarComboBox->SetItems(items);
  ExoVarComboBox->SetItemIndex(0);
}

// Returns the form to the state with no parameter chosen. Everything that depends on a parameter
// is hidden, and both radio groups go back to their first item, percent and triangular.
void TSensForm::ResetElementControls() {
  for (int i = 1; i <= 3; ++i) {
    ExoDimCombos[static_cast<std::size_t>(i)]->SetVisible(false);
    LockCheckBoxes[static_cast<std::size_t>(i)]->SetVisible(false);
    LockCheckBoxes[static_cast<std::size_t>(i)]->SetCaption("");
  }
  ShockLineLabel->SetCaption("");
  ShockVarDescLabel->SetCaption("");
  ShockVarSizeLabel->SetCaption("");
  ShockElementsLabel->SetVisible(false);
  LocksLabel->SetVisible(false);
  ShockValueEdit->SetVisible(false);
  ShockValueLabel->SetVisible(false);
  VaryTypeRadioGroup->SetItemIndex(0);
  VaryTypeRadioGroup->SetVisible(false);
  DistTypeRadioGroup->SetItemIndex(0);
  DistTypeRadioGroup->SetVisible(false);
}

// Rebuilds the argument boxes for the newly chosen parameter. All three are hidden and unticked
// first, because UpdateVariationLine and AddShockButtonClick treat a visible box as an argument in
// use; one left over from a parameter with more arguments would add a false argument to the line.
void TSensForm::ExoVarComboBoxChange() {
  for (int i = 1; i <= 3; ++i) {
    ExoDimCombos[static_cast<std::size_t>(i)]->SetVisible(false);
    LockCheckBoxes[static_cast<std::size_t>(i)]->SetVisible(false);
    LockCheckBoxes[static_cast<std::size_t>(i)]->SetChecked(false);
  }
  const int idx = ExoVarComboBox->ItemIndex();
  if (idx <= 0) {
    UpdateVariationLine();
    ResetElementControls();
    return;
  }
  const std::int32_t n = ExoVarNumbers[static_cast<std::size_t>(idx)];
  const solinfo::TVarRec& v = Model.SlInfo.SVarData[static_cast<std::size_t>(n)];
  const int m = v.NVSet;
  // There are three boxes, so a parameter with four or more arguments cannot be entered here. The
  // list goes back to "None Selected", and the user can still type a line in the memo.
  if (m >= 4) {
    workarea::KXMsgDlg("Because parameter " + v.SVarName + " has more than 3 arguments,\r\n"
                       "you cannot specify variations to it using drop-down boxes.\r\n"
                       "[But you could add a line yourself in the Variation Memo below.]",
                       wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
    ExoVarComboBox->SetItemIndex(0);
    ResetElementControls();
    return;
  }
  ShockVarDescLabel->SetCaption(v.VarDesc);
  std::string dims;
  const solinfo::TSolInfoRec& I = Model.SlInfo;
  for (int i = 1; i <= m; ++i) {
    const std::int32_t s = v.VarSets[static_cast<std::size_t>(i)];
    const setrec::TSetRec& set = I.SetData[static_cast<std::size_t>(s)];
    if (!set.ElmsKnown) {
      workarea::KXMsgDlg("Argument number " + std::to_string(i) + " ranges over set " + set.SetName +
                             ".\r\nThe elements of this set are not know so\r\n"
                             "Systematic Sensitivity Analysis with respect to variations here is not allowed.",
                         wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
      return;
    }
    std::vector<std::string> items = {"All " + set.SetName};
    std::vector<std::int32_t>& codes = ExoDimCodes[static_cast<std::size_t>(i)];
    // ExoDimCodes runs parallel to the entries of the box: a negative code is a set number, a
    // positive one the position of an element in the argument's set. With the entries "All COM",
    // "All SUB", "c1", "c2", "food", the codes stand for minus COM's number, minus SUB's number,
    // 1, 2 and 3.
    codes = {KXIntToObj(-s)};
    // Adds each set marked in IsSubSet as lying within the argument's set. The size checks come
    // first so that a table shorter than the set count is never read past its end.
    for (std::int32_t k = 1; k <= I.NKesSet; ++k)
      if (k != s && static_cast<std::size_t>(k) < I.IsSubSet.size() &&
          static_cast<std::size_t>(s) < I.IsSubSet[static_cast<std::size_t>(k)].size() &&
          I.IsSubSet[static_cast<std::size_t>(k)][static_cast<std::size_t>(s)]) {
        items.push_back("All " + I.SetData[static_cast<std::size_t>(k)].SetName);
        codes.push_back(KXIntToObj(-k));
      }
    // Elements are numbered from 1, and the same number is kept as the code.
    for (std::int32_t j = 1; j <= set.SetLen; ++j) {
      items.push_back(set.SetElms[j]);
      codes.push_back(KXIntToObj(j));
    }
    ExoDimCombos[static_cast<std::size_t>(i)]->SetItems(items);
    ExoDimCombos[static_cast<std::size_t>(i)]->SetItemIndex(0);
    ExoDimCombos[static_cast<std::size_t>(i)]->SetVisible(true);
    LockCheckBoxes[static_cast<std::size_t>(i)]->SetVisible(true);
    dims += (dims.empty() ? "" : "*") + set.SetName;
  }
  ShockVarSizeLabel->SetCaption("Dimensions: " + dims);
  ShockElementsLabel->SetVisible(m > 0);
  LocksLabel->SetVisible(m > 0);
  VaryTypeRadioGroup->SetVisible(true);
  DistTypeRadioGroup->SetVisible(true);
  UpdateVariationLine();
}

// Composes the line for the current choices and shows it with an explanation. It returns false,
// leaving the caption as it was, when the amount is not a number; with no parameter chosen it
// resets the controls and also returns false. It also sets DistType, which AddShockButtonClick
// passes on.
bool TSensForm::UpdateVariationLine() {
  const int idx = ExoVarComboBox->ItemIndex();
  if (idx <= 0) {
    ResetElementControls();
    return false;
  }
  std::string L = "Vary " + ExoVarComboBox->Text(), A;
  for (int i = 1; i <= 3; ++i) {
    wnd::TComboBox* c = ExoDimCombos[static_cast<std::size_t>(i)];
    if (!c->Visible()) continue;
    const std::string t = c->Text();
    // An entry starting with "All " stands for a set and is written as the bare set name; anything
    // else is an element and goes in quotes. "food" and "All REG" give ,"food",REG at this point.
    A += "," + (t.rfind("All ", 0) == 0 ? t.substr(4) : "\"" + t + "\"");
  }
  // The leading comma is dropped and brackets are put round the rest, giving ("food",REG). A
  // parameter without arguments gets no brackets at all.
  if (!A.empty()) A = "(" + A.substr(1) + ")";
  std::string v = ShockValueEdit->Text();
  // An empty box counts as 0, both in the composed line and in the parse below.
  if (v.empty()) v = "0";
  double x = 0;
  if (!qmutil::KXStringToKXreal(v, x)) return false;
  // An index of -1, with nothing chosen, is treated as the first item, percent.
  const int kind = std::max(0, VaryTypeRadioGroup->ItemIndex());
  const char K = "PCF"[kind];
  ShockValueLabel->SetCaption(K == 'C' ? "Amount of variation" : K == 'P' ? "Percent variation" : "Factor to multiply/divide by");
  L += A + " = " + v + ";" + K;
  for (int i = 1; i <= 3; ++i)
    if (ExoDimCombos[static_cast<std::size_t>(i)]->Visible())
      L += LockCheckBoxes[static_cast<std::size_t>(i)]->Checked() ? "T" : "I";
  DistType = DistTypeRadioGroup->ItemIndex() == 1 ? "UD" : "TD";
  L += " " + DistType;
  std::string E;
  if (K == 'C') E = "P - " + v + " and  P + " + v;
  // For 20 percent the limits are (100 - 20) / 100 and (20 + 100) / 100, shown as 0.800 and 1.200
  // times P.
  if (K == 'P') E = Fixed3((100 - x) / 100) + "* P  and  " + Fixed3((x + 100) / 100) + "* P";
  if (K == 'F') E = "P/" + v + "  and  P*" + v;
  // Only the text before the first line break is the details line. The three lines added here are
  // for reading, and AddShockButtonClick cuts them off.
  L += "\r\ni.e., Vary values between\r\n" + E + "\r\nwhere P is original parameter value.";
  // The amount box is hidden until a parameter has been chosen; ResetElementControls hides it
  // again.
  ShockValueEdit->SetVisible(true);
  ShockValueLabel->SetVisible(true);
  ShockLineLabel->SetCaption(L);
  return true;
}

// Checks the lines already in the memo before adding a new one, so that a line is not added on top
// of lines that still need fixing. The choices in the boxes are passed on as structured arguments,
// while the text for the memo comes from the caption.
void TSensForm::AddShockButtonClick() {
  if (!ProcessMemo("memo", 0, "")) {
    workarea::KXMsgDlg("Sorry, you need to fix the problems indicated above with the lines already\r\n"
                       "in the SSA Details Memo before you add anther line.",
                       wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
    return;
  }
  const int idx = ExoVarComboBox->ItemIndex();
  if (idx <= 0) {
    workarea::KXMsgDlg("You have not selected an item to vary !", wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return;
  }
  // Filled from index 1, like the boxes. Arguments that are not in use keep their empty initial
  // values.
  std::array<TSSAArg, 8> args{};
  for (int i = 1; i <= 3; ++i) {
    wnd::TComboBox* c = ExoDimCombos[static_cast<std::size_t>(i)];
    if (!c->Visible()) continue;
    TSSAArg& a = args[static_cast<std::size_t>(i)];
    a.Element = c->Text();
    // The box's index picks the code stored beside its entry, which gives the set or element
    // number without searching by name.
    a.Value = KXObjToInt(ExoDimCodes[static_cast<std::size_t>(i)][static_cast<std::size_t>(c->ItemIndex())]);
    a.Kind = a.Element.rfind("All ", 0) == 0 ? 's' : 'e';
    // Removes "All " so that Element holds the set name itself, as the composed line does.
    if (a.Kind == 's') a.Element = a.Element.substr(4);
    a.Letter = LockCheckBoxes[static_cast<std::size_t>(i)]->Checked() ? 'T' : 'I';
  }
  const char K = "PCF"[std::max(0, VaryTypeRadioGroup->ItemIndex())];
  std::string amount = ShockValueEdit->Text();
  if (amount.empty()) amount = "0";
  std::int32_t q = 0;
  std::string msg;
  // Must run before AddOneSSALine: it brings DistType and the caption up to date with the boxes,
  // and both are used below. The amount may have been changed by code without the edit's handler
  // having run.
  UpdateVariationLine();
  if (AddOneSSALine(ExoVarComboBox->Text(), Model, args, amount, "line", 0, "", 0, "", K, state.SSAWorkDir,
                    DistType, q, msg)) {
    const std::string label = ShockLineLabel->Caption();
    // Keeps the part before the first line break, for example Vary P10("food",REG) = 20;PIT TD.
    ShockMemo->Add(label.substr(0, label.find("\r\n")));
    // q is what AddOneSSALine reports for this line. The total later sets the Stroud solve count,
    // which is twice DimSensAnal.
    SSAState.DimSensAnal += q;
  }
}

// Appends the lines of a chosen file to the memo and processes the result. Existing lines have to
// pass first, but an empty memo needs no check. Cancelling the chooser leaves everything as it
// was.
void TSensForm::LoadShockFileButtonClick() {
  if (!ShockMemo->Lines().empty() && !ProcessMemo("memo", 0, "")) {
    workarea::KXMsgDlg("Sorry, there was an error processing the lines already in the SSA Details memo.\r\n"
                       "Please fix this error before loading more lines from a file.",
                       wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 9033);
    return;
  }
  std::string file;
  if (!opensave::ChooseFileOpen(file, "*.ssd", SSAState.SSADetailsDir, "SSA Details files|*.ssd|All Files|*.*",
                                "SSA Details File ", 0))
    return;
  if (!kxsysutils::FileExists(file)) {
    workarea::KXMsgDlg("Sorry, file\r\n  " + file + "\r\ndoes not exist.", wnd::mtError,
                       wnd::Btns(wnd::mbOK, wnd::mbHelp), 9033);
    return;
  }
  std::vector<std::string> lines;
  std::string msg;
  if (!ReadTextLines(file, lines, msg)) return;
  // Counted before the new lines go in, since it tells ProcessMemo how many lines were there
  // already. One line in the memo and one in the file gives 1 here and two lines afterwards.
  const int before = static_cast<int>(ShockMemo->Lines().size());
  std::vector<std::string> all = ShockMemo->Lines();
  all.insert(all.end(), lines.begin(), lines.end());
  ShockMemo->SetLines(all);
  // Recorded before the lines are processed. If processing fails, the lines stay in the memo for
  // the user to correct and the file is still the current details file.
  SSAState.SSADetailsFile = file;
  if (!ProcessMemo("file", before, file))
    workarea::KXMsgDlg("Sorry, there was an error processing the lines in the SSA Details memo.\r\n"
                       "Please fix this error before continuing.",
                       wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 9033);
}

// Writes the memo to a chosen file without processing it, so unfinished or refused lines can be
// saved as well. The details file name changes only once the write has succeeded.
void TSensForm::SaveShockFileButtonClick() {
  std::string file = "*.ssd";
  if (!opensave::ChooseFileSave(file, 1, SSAState.SSADetailsDir, "SSA Details files|*.ssd|All Files|*.*",
                                "Save SSA Details file", 0))
    return;
  std::vector<std::string> lines = ShockMemo->Lines();
  // Control characters such as tabs become spaces. The cast matters where char is signed: without
  // it, bytes above 127 would compare as negative and be replaced too. The cleaned text goes back
  // into the memo, so the screen and the file agree.
  for (std::string& l : lines)
    for (char& c : l)
      if (static_cast<unsigned char>(c) < 32) c = ' ';
  ShockMemo->SetLines(lines);
  std::string msg;
  if (!WriteTextLines(file, lines, msg)) {
    workarea::KXMsgDlg(msg, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return;
  }
  SSAState.SSADetailsFile = file;
}

// The memo and the list of varying items built from it are emptied together; clearing just one
// would leave them out of step.
void TSensForm::ClearShocksButtonClick() {
  ShockMemo->Clear();
  ClearVaryingList();
}

// Checks the whole memo, including lines typed by hand, and then saves it. The OK handler closes
// the form only when this returns true, so a refused line or a failed write keeps the dialog open
// with its text intact.
bool TSensForm::OkBitBtnClick() {
  if (!ProcessMemo("memo", 0, "")) {
    workarea::KXMsgDlg("Sorry, you need to fix the problems indicated above with the lines already\r\n"
                       "in the SSA Details Memo before you run SSA simulations.",
                       wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
    return false;
  }
  std::string msg;
  const std::vector<std::string> lines = ShockMemo->Lines();
  // Writes two copies: ssashkv.lis among the working files and LastSSA-Details.ssd in the details
  // folder. If the first write fails the second is not tried, so msg describes the write that
  // failed.
  if (!WriteTextLines(Work("ssashkv.lis"), lines, msg) ||
      !WriteTextLines(kxsysutils::MakeFullFileName(SSAState.SSADetailsDir, "LastSSA-Details.ssd"), lines, msg)) {
    workarea::KXMsgDlg(msg, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return false;
  }
  return true;
}

// Shows the information file in a modal overview box, or says that it does not exist.
void TSensForm::ViewSensInfoBtnClick() {
  const std::string& f = SSAState.SSAInfoFile;
  if (!kxsysutils::FileExists(f)) {
    workarea::KXMsgDlg("Sensitivity Information File\r\n" + f + "\r\ndoes not exist.", wnd::mtInformation,
                       wnd::Btns(wnd::mbOK, wnd::mbHelp), 9017);
    return;
  }
  overviewbox::TOverviewBox box;
  box.OwnerWnd = Handle();
  box.SetCaption("Showing the Sensitivity Information File");
  overviewbox::LoadOverviewFile(box, f);
  box.Label1->SetCaption("Sensitivity Information File is:\r\n" + f);
  // The memo and the box share one help context, so Help leads to the same topic from either.
  box.OverviewMemoHC = box.HelpContext = 9017;
  box.ShowModal();
}

// Lays out the whole form from the font height and the screen size. y moves down band by band, and
// the memo takes whatever height is left above the bottom row of buttons.
void TSensForm::ArrangeControls() {
  // With a font height of 13 on a 1920 by 1080 screen, H is the smaller of 780 and 756, so 756. W
  // is then the smaller of 1008 and 1152, so 1008, well above the minimum of 551 for the buttons.
  const int H = std::min(60 * FontHeight, static_cast<int>(std::lround(0.7 * wnd::ScreenHeight())));
  const int b = 8 * FontHeight, h = 7 * FontHeight / 3;
  // Wide enough for the bottom row's five button widths, however small the
  // screen's share.
  const int W = std::max(std::min(H * 4 / 3, static_cast<int>(std::lround(0.6 * wnd::ScreenWidth()))),
                         (5 * b) * 106 / 100);
  SetClientSize(W, H);
  // Four columns of width c with gaps of g. For W = 1008, g is 10 and c is (1008 - 50) / 4 = 239,
  // so the columns start at 10, 259, 508 and 757. The last ends at 996, inside the form.
  const int g = W / 100, c = (W - 5 * g) / 4, r = static_cast<int>(std::lround(1.5 * FontHeight));
  const int col[] = {g, c + 2 * g, 2 * c + 3 * g, 3 * c + 4 * g};
  int y = g;
  ShockVarLabel->SetBounds(col[0], y, c, r);
  ExoVarComboBox->SetBounds(col[1], y, c, r);
  ShockVarDescLabel->SetBounds(col[2], y - r / 3, W - col[2], r);
  ShockVarSizeLabel->SetBounds(col[2], y + 2 * r / 3, W - col[2], r);
  // Below the two lines that describe the parameter.
  y = std::max(r + 3 * g, g + 2 * r / 3 + r + g);
  ShockElementsLabel->SetBounds(col[0], y, c, r);
  for (int i = 1; i <= 3; ++i) ExoDimCombos[static_cast<std::size_t>(i)]->SetBounds(col[i], y, c, r);
  y += r + g;
  LocksLabel->SetBounds(col[0], y, c, r);
  // Each tick box starts at the middle of its column, below the drop-down for the same argument.
  for (int i = 1; i <= 3; ++i) LockCheckBoxes[static_cast<std::size_t>(i)]->SetBounds(col[i] + c / 2, y, r, r);
  y += r + g;
  ShockValueLabel->SetBounds(col[0], y, c, 2 * r);
  ShockValueEdit->SetBounds(col[1], y, c, r);
  // The two radio groups are stacked in the right half, each 4r high and two columns wide. The
  // amount and the composed line use the left half of the same band.
  VaryTypeRadioGroup->SetBounds(col[2], y, g + 2 * c, 4 * r);
  DistTypeRadioGroup->SetBounds(col[2], y + 4 * r + g, g + 2 * c, 4 * r);
  // Each group's Help: 3g from the group's right edge, centred in its height.
  for (wnd::TButton* help : {VaryTypeHelpBitBtn, DistTypeHelpBitBtn})
    help->SetBounds(g + 2 * c - 3 * g - b, 2 * r - h / 2, b, h);
  // The caption has four lines, hence the height of 4r.
  ShockLineLabel->SetBounds(col[0], y + 2 * r + g, 2 * c + g, 4 * r);
  // The stacked groups end 8r + g below y, so this leaves 2g before the list buttons.
  y += 8 * r + 3 * g;
  wnd::TButton* list[] = {AddShockButton, LoadShockFileButton, SaveShockFileButton, ClearShocksButton};
  for (int i = 0; i < 4; ++i) list[i]->SetBounds(col[i], y, c, h);
  y += h + g;
  const int bottom = H - g - h;
  // On a low form the space left could be too small or negative, so the memo keeps a height of at
  // least r.
  ShockMemo->SetBounds(col[0], y, 4 * c + 3 * g, std::max(r, bottom - g - y));
  OkBitBtn->SetBounds(g, bottom, b, h);
  CancelBitBtn->SetBounds(b + 2 * g, bottom, b, h);
  HelpBitBtn->SetBounds(2 * b + 3 * g, bottom, b, h);
  ViewSensInfoBtn->SetBounds(W - 2 * g - 2 * b, bottom, 2 * b, h);
}

// ---- The quadrature form --------------------------------------------------------------

TSSAQuadF::TSSAQuadF() {
  wnd::TFont font{"Arial"};
  font.Height = -12;
  SetFont(font);
  SetCaption("Which quadrature to use ?");
  DialogKind = "SSA quadrature";
  CloseOnlyByButton = true;
  SetClientSize(420, 250);
  RadioGroup1 = Make<wnd::TRadioGroup>(this, "RadioGroup1");
  RadioGroup1->SetCaption(" Which quadrature ?  ");
  // These captions hold the place until ShowQuadForm puts in the real solve counts.
  RadioGroup1->SetItems({"Stroud (solve model xx times)", "Liu (solve model yy times)"});
  RadioGroup1->SetItemIndex(0);
  RadioGroup1->SetBounds(8, 8, 404, 64);
  SepSSAFilesRootLabel1 = Make<wnd::TLabel>(this, "SepSSAFilesRootLabel1");
  SepSSAFilesRootLabel1->SetBounds(8, 84, 220, 32);
  SepSSAFilesEdit1 = Make<wnd::TEdit>(this, "SepSSAFilesEdit1");
  SepSSAFilesEdit1->SetBounds(240, 84, 80, 22);
  KeepSeparateSolFilesCheckBox1 = Make<wnd::TCheckBox>(this, "KeepSeparateSolFilesCheckBox1");
  KeepSeparateSolFilesCheckBox1->SetBounds(8, 124, 300, 22);
  MaxConcurrentSolvesLabel1 = Make<wnd::TLabel>(this, "MaxConcurrentSolvesLabel1");
  MaxConcurrentSolvesLabel1->SetBounds(8, 156, 220, 22);
  MaxConcurrentSolvesSpinEdit1 = Make<wnd::TSpinEdit>(this, "MaxConcurrentSolvesSpinEdit1");
  MaxConcurrentSolvesSpinEdit1->SetBounds(240, 156, 56, 22);
  OKBtn = Button(this, "OKBtn", "&OK");
  OKBtn->SetBounds(8, 210, 75, 25);
  CancelBtn = Button(this, "CancelBtn", "&Cancel");
  CancelBtn->SetBounds(96, 210, 75, 25);
  HelpBtn = Button(this, "HelpBtn", "&Help");
  HelpBtn->SetBounds(184, 210, 75, 25);
  // The initial state.
  CancelBtn->SetVisible(true);
  // Set back to "n" on creation, so that leaving the form without OK reads as no rule chosen. The
  // keep option and its folder are cleared in the same way.
  SSAState.SSAQuadType = "n";
  SSAState.SSAKeepVaryFiles = false;
  SSAState.SSAKeepVaryDir.clear();
  KeepSeparateSolFilesCheckBox1->SetCaption("Keep separate SSA parameter files?");
  KeepSeparateSolFilesCheckBox1->SetVisible(true);
  SepSSAFilesRootLabel1->SetCaption("SSA name (Max 5 characters.\r\n Used in results.)");
  // One more than the five characters allowed. The sixth has to reach the box for
  // SepSSAFilesEdit1Change to notice it, explain and cut it off.
  SepSSAFilesEdit1->SetMaxLength(6);
  SepSSAFilesEdit1->SetText(state.ProposedSSAName);
  SepSSAFilesEdit1->SetEnabled(true);
  // The limits come from the option table, so the form and the option share one range.
  MaxConcurrentSolvesSpinEdit1->SetLimits(simdet::opt::kMaxConcurrentSSAJobs.Range.Lo,
                                         simdet::opt::kMaxConcurrentSSAJobs.Range.Hi);
  MaxConcurrentSolvesSpinEdit1->SetValue(dravol::state.MaxConcurrentSSAJobs);
  MaxConcurrentSolvesLabel1->SetCaption("Maximum concurrent SSA solves");
  // The handlers are attached after the starting values are in place, so filling in the form does
  // not run them. The keep option and the solve limit are stored as they change, whereas the name
  // and the rule are stored only by OK.
  KeepSeparateSolFilesCheckBox1->OnClick = [this](wnd::TCheckBox&) {
    SSAState.SSAKeepVaryFiles = KeepSeparateSolFilesCheckBox1->Checked();
  };
  SepSSAFilesEdit1->OnChange = [this](wnd::TEdit&) { SepSSAFilesEdit1Change(); };
  MaxConcurrentSolvesSpinEdit1->OnChange = [this](wnd::TSpinEdit&) {
    dravol::state.MaxConcurrentSSAJobs = MaxConcurrentSolvesSpinEdit1->Value();
  };
  OKBtn->OnClick = [this](wnd::TButton&) {
    if (OKBtnClick()) EndModal(wnd::mrOk);
  };
  CancelBtn->OnClick = [this](wnd::TButton&) { EndModal(wnd::mrCancel); };
  HelpBtn->OnClick = [this](wnd::TButton&) { kxhelp::ShowHelpContext(HelpContext); };
}

// Cuts a name that is too long back to five characters after telling the user. Should setting the
// text bring another call, that call returns at once because the length is then 5.
void TSSAQuadF::SepSSAFilesEdit1Change() {
  const std::string t = SepSSAFilesEdit1->Text();
  if (t.size() <= 5) return;
  workarea::KXMsgDlg("SSA Name cannot be longer than 5 characters. Please modify this name.", wnd::mtInformation,
                     wnd::Btn(wnd::mbOK), 0);
  SepSSAFilesEdit1->SetText(t.substr(0, 5));
}

// Stores the name and the rule, or neither. The name is checked before anything is stored, so a
// refusal leaves SSAQuadType at "n" and the form open.
bool TSSAQuadF::OKBtnClick() {
  const std::string name = SepSSAFilesEdit1->Text();
  // The name becomes part of file names in the simulation and keep folders.
  if (!SSANameIsSafe(name)) {
    workarea::KXMsgDlg(kBadSSANameMsg, wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
    return false;
  }
  dravol::state.SSAName = name;
  // The second item is Liu, "l"; any other index counts as Stroud, "s".
  SSAState.SSAQuadType = RadioGroup1->ItemIndex() == 1 ? "l" : "s";
  return true;
}

// ---- What the set-up shows ------------------------------------------------------------

bool ShowDetailsForm(std::string& Msg) {
  // The form lives only for this call. What remains is the shared state and the files written by
  // OkBitBtnClick.
  TSensForm f;
  if (!f.InitForParams("Set up Parameter sensitivity calculation", SSAState.SSASolInfo, SSAState.SSAParInfo, Msg))
    return false;
  return f.ShowModal() == wnd::mrOk;
}

// Puts the real solve counts in the captions and shows the form. The modal result is not returned;
// the outcome is read from SSAState.SSAQuadType, which is still "n" after Cancel. DimSensAnal must
// already hold its final value, since the Stroud count is twice that: 7 gives 14.
void ShowQuadForm(int LiuSolves) {
  TSSAQuadF f;
  f.RadioGroup1->SetItems({"Stroud (solve the model " + std::to_string(2 * SSAState.DimSensAnal) + " times)",
                           "Liu (solve the model " + std::to_string(LiuSolves) + " times)"});
  f.RadioGroup1->SetItemIndex(0);
  // The Help button reads HelpContext when it is clicked, so setting it after construction is
  // enough.
  f.HelpContext = 7174;
  f.ShowModal();
}

// Offers the result files in the simulation folder and opens the chosen one. The folder is
// searched first, so the user gets a message instead of an empty chooser when neither kind of file
// exists.
void ViewSSAResults() {
  const simdet::TSimRecord& R = dravol::SimRec();
  const std::string& S = R.DravolinFileNames.SeparatorString;
  // With "-" as separator the patterns are *-cd-*.seq and *-yy-*.seq; base-pol-cd-ssa1.seq matches
  // the first.
  const std::string M1 = "*" + S + "cd" + S + "*.seq", M2 = "*" + S + "yy" + S + "*.seq";
  if (!kxsysutils::FileExistsWC(kxsysutils::MakeFullFileName(R.SimDir, M1)) &&
      !kxsysutils::FileExistsWC(kxsysutils::MakeFullFileName(R.SimDir, M2))) {
    workarea::KXMsgDlg("Seem to be no SSA results files so nothing to show.", wnd::mtInformation,
                       wnd::Btns(wnd::mbOK, wnd::mbHelp), 7172);
    return;
  }
  const auto chosen =
      opensave::SelectFileOpen("", R.SimDir, "SSA SEQ Files|" + M1 + ";" + M2, "Select SSA Sequence File", 7172,
                               wnd::MainForm());
  // On success Msg carries the chosen file name. Nothing is launched after Cancel or for an empty
  // name.
  if (chosen.OK && !chosen.Msg.empty()) dravol::LaunchBrintel(chosen.Msg);
}

// Opens the help topic only if the help file is there; otherwise it warns and names the path it
// looked for.
void MoreSSAHelp() {
  const std::string& f = dravol::state.SSAHelpFile;
  if (!kxsysutils::FileExists(f)) {
    workarea::KXMsgDlg("Sorry, cannot locate SSA helpfile\r\n" + f, wnd::mtWarning, wnd::Btn(wnd::mbOK), 0);
    return;
  }
  kxhelp::ShowHelpContext(9001);
}

}  // namespace ssa
