// The choice dialogs for results, loading and omitted periods.
#include "gui/sim/choicedlgs.h"

#include <algorithm>
#include <vector>

#include "gui/forms/formfont.h"
#include "gui/forms/kxhelp.h"

namespace simdet {

namespace {

// OK (default), Cancel and Help along the bottom; Help opens the topic the
// creator stored.
void Buttons(wnd::TForm& f, int top, int width, const int& HelpContext, wnd::TButton*& ok, wnd::TButton*& cancel,
             wnd::TButton*& help) {
  // All three buttons share one size, wide enough for "Cancel" in the form's font and never under
  // 75.
  const int bh = wnd::TextHeight(f.Font()) + 10, bw = std::max(75, wnd::TextWidth(f.Font(), "Cancel") + 24);
  auto make = [&](const char* name, const char* caption, int left) {
    auto* b = new wnd::TButton(&f);
    b->Name = name;
    b->SetCaption(caption);
    b->SetBounds(left, top, bw, bh);
    return b;
  };
  // Centres three buttons and two gaps of 8: for a width of 500 and buttons of 75, left is (500 -
  // 225 - 16) / 2 = 129, which puts them at 129, 212 and 295.
  const int left = (width - 3 * bw - 2 * 8) / 2;
  ok = make("OKBtn", "OK", left);
  ok->ModalResult = wnd::mrOk;
  ok->Default = true;
  cancel = make("CancelBtn", "Cancel", left + bw + 8);
  cancel->ModalResult = wnd::mrCancel;
  help = make("HelpBtn", "&Help", left + 2 * (bw + 8));
  // Keeps the address, not the number: the creator sets the topic after the constructor has run,
  // so a copy taken here would stay 0. The int must therefore live as long as the button, as a
  // member of the form does.
  const int* ctx = &HelpContext;
  help->OnClick = [ctx](wnd::TButton&) { kxhelp::ShowHelpContext(*ctx); };
  f.SetClientSize(width, top + bh + 10);
}

wnd::TCheckBox* Box(wnd::TControl* parent, const char* name, const char* caption, int left, int top, int width,
                    bool checked) {
  auto* b = new wnd::TCheckBox(parent);
  b->Name = name;
  b->SetCaption(caption);
  b->SetBounds(left, top, width, wnd::TextHeight(parent->Font()) + 4);
  b->SetChecked(checked);
  return b;
}

// Comes first in each constructor, because the text heights and widths that place the controls are
// measured in the form's font.
void DefaultFont(wnd::TForm& f) {
  wnd::TFont font = f.Font();
  formfont::SetKXDefaultFont(font);
  f.SetFont(font);
}

}  // namespace

TChResF::TChResF(wnd::HWND Owner) {
  DefaultFont(*this);
  SetCaption("Which Results to Save");
  OwnerWnd = Owner;
  // Only the OK handler below writes to this again, so after Cancel the creator still reads this
  // starting value.
  OutputChoice = NoOutputsWanted();
  // Laid out for the program's default font, whatever its size.
  const wnd::TFont font = Font();
  const int row = wnd::TextHeight(font) + 8;
  // In the order shown on the form. Captions, names and boxes share one index, so a new or moved
  // entry must change in all three and in the assignments to the members below.
  const char* captions[9] = {"Year-on-Year and Cumulative Speadsheets and Cumulative Results RSL files ?",
                             "Policy Deviation Spreadsheets and Cumulative Differences RSL file?",
                             "Solution Files ?",
                             "SLC Files (needed by Tessary) ?",
                             "Updated Data Files ?",
                             "Other Output Data Files (produced via WRITE statements) ?",
                             "Command Files for Simulations ?",
                             "SOL and SLI files (speed up Brintel) ?",
                             "SEQ files (used by Brintel for graphs) ?"};
  int textWidth = wnd::TextWidth(font, " Spreadsheets and Results RSL files Covering All Years ");
  for (const char* c : captions) textWidth = std::max(textWidth, wnd::TextWidth(font, c) + 30);
  const int groupWidth = textWidth + 24, width = groupWidth + 16;
  int top = 8;
  wnd::TCheckBox* boxes[9];
  // Must add up to 9, the length of the arrays that k walks through.
  const int counts[3] = {2, 4, 3};
  const char* titles[3] = {" Spreadsheets and Results RSL files Covering All Years ", " Results for Individual Years ",
                           " Other Outputs  "};
  const char* names[9] = {"SSCheckBox",  "DevCheckBox", "Sl4CheckBox", "SlcCheckBox", "HarCheckBox",
                          "WritesCheckBox", "CMFCheckBox", "SOLCheckBox", "SeqCheckBox"};
  int k = 0;
  for (int g = 0; g < 3; ++g) {
    auto* box = new wnd::TGroupBox(this);
    box->SetCaption(titles[g]);
    // One row for the title, one for each box and 6 below: with text 13 high, row is 21 and the
    // group of four is 21 + 84 + 6 = 111 high.
    const int height = row + counts[g] * row + 6;
    box->SetBounds(8, top, groupWidth, height);
    // k runs on from group to group: 0 and 1, then 2 to 5, then 6 to 8. The test k < 6 thus checks
    // the boxes of the first two groups and leaves "Other Outputs" unchecked.
    for (int i = 0; i < counts[g]; ++i, ++k)
      boxes[k] = Box(box, names[k], captions[k], 12, row + i * row, textWidth, k < 6);
    top += height + 8;
  }
  SSCheckBox = boxes[0];
  DevCheckBox = boxes[1];
  Sl4CheckBox = boxes[2];
  SlcCheckBox = boxes[3];
  HarCheckBox = boxes[4];
  WritesCheckBox = boxes[5];
  CMFCheckBox = boxes[6];
  SOLCheckBox = boxes[7];
  SeqCheckBox = boxes[8];
  Buttons(*this, top + 4, width, ChResHC, OKBtn, CancelBtn, HelpBtn);
  // Copies the nine boxes into OutputChoice; flags without a box keep the value NoOutputsWanted
  // gave them.
  OKBtn->OnClick = [this](wnd::TButton&) {
    TOutputTypes& o = OutputChoice;
    o.sl4 = Sl4CheckBox->Checked();
    o.slc = SlcCheckBox->Checked();
    o.har = HarCheckBox->Checked();
    o.wrt = WritesCheckBox->Checked();
    o.ss = SSCheckBox->Checked();
    o.dev = DevCheckBox->Checked();
    o.cmf = CMFCheckBox->Checked();
    o.sol = SOLCheckBox->Checked();
    o.seq = SeqCheckBox->Checked();
  };
}

TLoadSimF::TLoadSimF(wnd::HWND Owner) {
  DefaultFont(*this);
  SetCaption("Which parts to load?");
  OwnerWnd = Owner;
  const wnd::TFont font = Font();
  const int row = wnd::TextHeight(font) + 8;
  // The order is fixed: the position plus 1 is the number Chosen gives, and the OnClick handler
  // below knows the last item by its index 3.
  const std::vector<std::string> items = {
      "Load all", "Load just Model/Data part (affects only Model/Data and Other Files pages)",
      "Load just Sim Details part (affects all of Sim Overview and Closure/Shocks pages)",
      "Load just the following parts of the Closure/Shocks page :"};
  int textWidth = 0;
  for (const std::string& i : items) textWidth = std::max(textWidth, wnd::TextWidth(font, i) + 40);
  const int width = textWidth + 32;
  Label1 = new wnd::TLabel(this);
  Label1->Name = "Label1";
  Label1->WordWrap = true;
  Label1->SetBounds(8, 8, width - 16, 3 * wnd::TextHeight(font));
  Choice = new wnd::TRadioGroup(this);
  Choice->Name = "Choice";
  const int choiceTop = 16 + 3 * wnd::TextHeight(font);
  Choice->SetBounds(8, choiceTop, width - 16, 4 * row + row / 2 + 6);
  Choice->SetItems(items);
  const char* boxNames[4] = {"BaseCLSCheckBox", "BaseSHKCheckBox", "PolicyCLSCheckBox", "PolicySHKCheckBox"};
  const char* boxCaptions[4] = {"Base Closures (and Base Sim Name)", "Base Shocks (and Base Sim Name)",
                                "Policy Closures (and Policy Sim Name)", "Policy Shocks (and Policy Sim Name)"};
  wnd::TCheckBox* boxes[4];
  int top = Choice->Top() + Choice->Height() + 6;
  for (int i = 0; i < 4; ++i, top += row) boxes[i] = Box(this, boxNames[i], boxCaptions[i], 40, top, width - 48, false);
  BaseCLSCheckBox = boxes[0];
  BaseSHKCheckBox = boxes[1];
  PolicyCLSCheckBox = boxes[2];
  PolicySHKCheckBox = boxes[3];
  Buttons(*this, top + 8, width, LoadSimHC, OKBtn, CancelBtn, HelpBtn);
  // The handler is not attached yet, so the starting state is set by hand: "Load all" chosen, the
  // four boxes disabled and unchecked.
  SynchRadioButtons(1);
  EnableDisableCheckBoxes(false);
  Choice->OnClick = [this](wnd::TRadioGroup& g) {
    SynchRadioButtons(g.ItemIndex() + 1);
    EnableDisableCheckBoxes(g.ItemIndex() == 3);
  };
}

// Number counts from 1 and the group's index from 0, so 4 selects index 3.
void TLoadSimF::SynchRadioButtons(int Number) { Choice->SetItemIndex(Number - 1); }

void TLoadSimF::SetExplanation(const std::string& Text) {
  Label1->SetCaption(Text);
  const int delta = Label1->Top() + Label1->Height() + 8 - Choice->Top();
  if (delta == 0) return;
  for (wnd::TControl* c : Controls())
    if (c != Label1) c->SetTop(c->Top() + delta);
  SetClientHeight(ClientHeight() + delta);
}

// Disabling also unchecks, so a tick made under the last choice does not outlive a change to
// another one; enabling again does not bring it back.
void TLoadSimF::EnableDisableCheckBoxes(bool Enabled) {
  for (wnd::TCheckBox* b : {BaseCLSCheckBox, BaseSHKCheckBox, PolicyCLSCheckBox, PolicySHKCheckBox}) {
    b->SetEnabled(Enabled);
    if (!Enabled) b->SetChecked(false);
  }
}

TChYearsF::TChYearsF(wnd::HWND Owner) {
  DefaultFont(*this);
  SetCaption("Which Periods to Omit at the Start");
  OwnerWnd = Owner;
  const wnd::TFont font = Font();
  const int line = wnd::TextHeight(font), row = line + 8;
  const std::string yearsText = "Number of Periods (simulations) to omit at the start :";
  // The prompt gets width - 100 and the spin edit the 76 before the right margin of 8, so 110
  // beyond the text leaves the prompt 10 to spare.
  const int width = std::max(460, wnd::TextWidth(font, yearsText) + 110);
  InstructionsLabel = new wnd::TLabel(this);
  InstructionsLabel->Name = "InstructionsLabel";
  InstructionsLabel->WordWrap = true;
  InstructionsLabel->SetBounds(8, 8, width - 16, 3 * line);
  wnd::TFont small = font;
  small.SetSize(std::max(1, small.Size() - 1));
  InstructionsLabel->SetFont(small);
  int top = 16 + 3 * line;
  YearsLabel = new wnd::TLabel(this);
  YearsLabel->Name = "YearsLabel";
  YearsLabel->SetBounds(8, top + 4, width - 100, line);
  YearsLabel->SetCaption(yearsText);
  NumYearsSpinEdit = new wnd::TSpinEdit(this);
  NumYearsSpinEdit->Name = "NumYearsSpinEdit";
  NumYearsSpinEdit->SetBounds(width - 84, top, 76, row);
  // The value is used as it stands as an index into ChYearsStringDescForPeriod, so that table has
  // to cover these limits.
  NumYearsSpinEdit->SetLimits(1, 99);
  NumYearsSpinEdit->SetValue(1);
  top += row + 8;
  ChangeFirstYearDataCheckBox = Box(this, "ChangeFirstYearDataCheckBox", "Change the First Period Data Files accordingly",
                                    8, top, width - 16, false);
  top += row;
  ChangeDataLabel = new wnd::TLabel(this);
  ChangeDataLabel->Name = "ChangeDataLabel";
  ChangeDataLabel->WordWrap = true;
  ChangeDataLabel->SetBounds(8, top, width - 16, 3 * line);
  Buttons(*this, top + 3 * line + 8, width, ChYearsHC, OKBtn, CancelBtn, HelpBtn);
  // Attached only after Buttons: both handlers end in Arrange, which moves the three buttons and
  // takes the form's height from them.
  ChangeFirstYearDataCheckBox->OnClick = [this](wnd::TCheckBox&) { UpdateChangeDataLabel(); };
  NumYearsSpinEdit->OnChange = [this](wnd::TSpinEdit&) { UpdateChangeDataLabel(); };
  UpdateChangeDataLabel();
}

// Looks up the period by the number omitted: with 3 omitted, entry 3 names the simulation whose
// files become the first period's data. The table is read only while the box is checked, so the
// constructor can call this before the creator has filled it. Arrange follows because the new text
// may wrap to another height.
void TChYearsF::UpdateChangeDataLabel() {
  ChangeDataLabel->SetCaption(
      ChangeFirstYearDataCheckBox->Checked()
          ? "Will change First period Data files (Model/Data page) to the files\r\n produced by the simulation for period " +
                ChYearsStringDescForPeriod[NumYearsSpinEdit->Value()] + " of the Base."
          : "Will not change the First period Data files on the Model/Data page.");
  Arrange();
}

void TChYearsF::Arrange() {
  // The rows follow the two wrapped texts down, each as high as it needs.
  const int line = wnd::TextHeight(Font()), row = line + 8;
  int top = InstructionsLabel->Top() + std::max(3 * line, InstructionsLabel->Height()) + 8;
  YearsLabel->SetTop(top + 4);
  NumYearsSpinEdit->SetTop(top);
  top += row + 8;
  ChangeFirstYearDataCheckBox->SetTop(top);
  top += row;
  ChangeDataLabel->SetTop(top);
  top += std::max(3 * line, ChangeDataLabel->Height()) + 8;
  for (wnd::TButton* b : {OKBtn, CancelBtn, HelpBtn}) b->SetTop(top);
  SetClientHeight(top + OKBtn->Height() + 10);
}

}  // namespace simdet
