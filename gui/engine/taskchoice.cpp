/*
 * Asks in a modal window for a period range and sim types, and hands the answer back through the
 * caller's references. ChooseTasksToDo builds the form, shows it and reads the controls only after
 * an OK result. The checking sits in the OK handler set up by the constructor, so wnd::mrOk
 * already means that the range is in order and a visible box is ticked.
 */
#include "gui/engine/taskchoice.h"

#include <algorithm>

#include "gui/forms/formfont.h"
#include "gui/forms/kxhelp.h"
#include "gui/main/dravol.h"

namespace runeng {

// Places are worked out from the text height u, so the layout grows with the font. With u = 16 a
// row is h = 26 high, the spin rows start at 16 and 50, and the boxes at 92.
TTaskChoiceForm::TTaskChoiceForm(const std::string& Caption, int HelpContext, bool OfferRerun, int NumYear) {
  wnd::TFont font = Font();
  formfont::SetKXDefaultFont(font);
  SetFont(font);
  SetCaption(Caption);
  DialogKind = "TaskChoice";
  this->HelpContext = HelpContext;
  const int u = wnd::TextHeight(font), h = u + 10;
  const int lw = std::max(wnd::TextWidth(font, "Last period:"), wnd::TextWidth(font, "First period:")) + u;
  auto label = [&](const char* text, int top) {
    auto* l = new wnd::TLabel(this);
    l->SetCaption(text);
    l->SetBounds(u, top + 4, lw, u);
  };
  auto spin = [&](const char* name, int top, int value) {
    auto* s = new wnd::TSpinEdit(this);
    s->Name = name;
    s->SetBounds(u + lw, top, 6 * u, h);
    // With NumYear 0 the limits are still a valid 1 to 1.
    s->SetLimits(1, std::max(1, NumYear));
    s->SetValue(value);
    return s;
  };
  label("First period:", u);
  FirstSpin = spin("FirstSpin", u, 1);
  label("Last period:", u + h + u / 2);
  LastSpin = spin("LastSpin", u + h + u / 2, std::max(1, NumYear));
  int top = u + 2 * (h + u / 2) + u / 2;
  static const char* const kNames[] = {"Base", "Rerun", "Policy"};
  for (int t = 0; t < 3; ++t) {
    TypeBoxes[t] = new wnd::TCheckBox(this);
    TypeBoxes[t]->Name = std::string(kNames[t]) + "Box";
    TypeBoxes[t]->SetCaption(kNames[t]);
    TypeBoxes[t]->SetBounds(u, top, 12 * u, h);
    // A Rerun box that is not offered is unticked and hidden and takes up no row, so Policy moves
    // up into its place.
    TypeBoxes[t]->SetChecked(t != 1 || OfferRerun);
    TypeBoxes[t]->SetVisible(t != 1 || OfferRerun);
    if (t != 1 || OfferRerun) top += h;
  }
  Problem = new wnd::TLabel(this);
  Problem->SetBounds(u, top + u / 2, 24 * u, u);
  top += u + u;
  const int bw = std::max(75, wnd::TextWidth(font, "Cancel") + 2 * u);
  auto button = [&](const char* name, const char* caption, int left, int result) {
    auto* b = new wnd::TButton(this);
    b->Name = name;
    b->SetCaption(caption);
    b->SetBounds(left, top, bw, h);
    b->ModalResult = result;
    return b;
  };
  // The result is 0, not wnd::mrOk, because the OnClick handler decides whether the dialog may
  // close.
  OKBtn = button("OKBtn", "OK", u, 0);
  OKBtn->Default = true;
  CancelBtn = button("CancelBtn", "Cancel", 2 * u + bw, wnd::mrCancel);
  HelpBtn = button("HelpBtn", "&Help", 3 * u + 2 * bw, 0);
  HelpBtn->OnClick = [HelpContext](wnd::TButton&) { kxhelp::ShowHelpContext(HelpContext); };
  OKBtn->OnClick = [this](wnd::TButton&) {
    const bool any = TypeBoxes[0]->Checked() || (TypeBoxes[1]->Visible() && TypeBoxes[1]->Checked()) ||
                     TypeBoxes[2]->Checked();
    if (FirstSpin->Value() > LastSpin->Value()) Problem->SetCaption("The first period is after the last.");
    else if (!any) Problem->SetCaption("Please choose at least one run.");
    else EndModal(wnd::mrOk);
  };
  SetClientSize(std::max(4 * u + 3 * bw, 2 * u + lw + 6 * u), top + h + u);
  DefaultResult = wnd::mrCancel;
}

bool ChooseTasksToDo(const std::string& Caption, int HelpContext, bool OfferRerun, int& First, int& Last,
                     TSimTypeBoolArray& Types) {
  TTaskChoiceForm f(Caption, HelpContext, OfferRerun, dravol::SimRec().NumYear);
  f.CentreOn(wnd::MainForm() ? wnd::MainForm()->Handle() : 0);
  // On any other result First, Last and Types keep the caller's values.
  if (f.ShowModal() != wnd::mrOk) return false;
  First = f.FirstSpin->Value();
  Last = f.LastSpin->Value();
  // Types counts from 1 and TypeBoxes from 0: Types[2] comes from TypeBoxes[1], the Rerun box.
  // Types[0] is not written.
  for (int t = 1; t <= 3; ++t) Types[t] = f.TypeBoxes[t - 1]->Visible() && f.TypeBoxes[t - 1]->Checked();
  return true;
}

}  // namespace runeng
