/*
 * Shows the program's error, message and option dialogs, sized from the measured font and the
 * screen. An error passes from ErrorBox either to MessDlgInfo, when the program's own message
 * carries an [INFO] part, or to ErrDlg, which builds a TErrDlg, lets Prepare fit it to the text
 * and runs it. The option dialog is built by CreateQMDialog and run by ShowQMDialog, which returns
 * the number of the chosen button, counted from 1. In both forms font and width must be set before
 * the text is measured, since label heights follow from them.
 */
#include "gui/forms/qmdialogs.h"

#include <algorithm>
#include <cmath>

#include "gui/forms/formfont.h"
#include "gui/forms/frameworkfixes.h"
#include "gui/forms/kxhelp.h"
#include "gui/forms/workarea.h"
#include "gui/support/commonfunc_strings.h"

namespace qmdialogs {

// ---- Error dialog ---------------------------------------------------------------------

TErrDlg::TErrDlg() {
  // These sizes are only the starting layout; Prepare replaces them once the message is known. The
  // button strip keeps its height of 37, which Prepare reads back.
  SetCaption("Error");
  DialogKind = "error";
  SetClientSize(477, 68);
  pnlButtons = new wnd::TPanel(this);
  pnlButtons->Name = "pnlButtons";
  pnlButtons->SetBounds(0, 68 - 37, 477, 37);
  auto button = [this](const char* name, const char* caption, int left, int width) {
    auto* b = new wnd::TButton(pnlButtons);
    b->Name = name;
    b->SetCaption(caption);
    b->SetBounds(left, 5, width, 27);
    return b;
  };
  CloseBtn = button("CloseBtn", "Close", 7, 66);
  CloseBtn->ModalResult = wnd::mrOk;
  CloseBtn->Default = true;
  HelpBtn = button("HelpBtn", "Help", 85, 66);
  CopyBtn = button("CopyBtn", "Copy message", 162, 121);
  CopyBtn->SetHint("Copy message to clipboard for use in bug report");
  SaveInfoBtn = button("SaveInfoBtn", "Save Info", 298, 79);
  SaveInfoBtn->SetHint("Copy message to clipboard for use in bug report");
  pnlMessage = new wnd::TPanel(this);
  pnlMessage->Name = "pnlMessage";
  pnlMessage->MarginLeft = 10;
  pnlMessage->MarginTop = 10;
  pnlMessage->MarginRight = 10;
  pnlMessage->MarginBottom = 5;
  lblMessage = new wnd::TLabel(pnlMessage);
  lblMessage->Name = "Message";
  lblMessage->WordWrap = true;
  DefaultResult = wnd::mrOk;
  // The handlers read the label and HelpContext when clicked, not now, so they work on the message
  // that Prepare sets later.
  CopyBtn->OnClick = [this](wnd::TButton&) { safeclip::SetClipboardAsText(lblMessage->Caption()); };
  SaveInfoBtn->OnClick = [this](wnd::TButton&) {
    workarea::SaveMessageInfo(lblMessage->Caption(), kxdebuginfo::dmtError);
  };
  HelpBtn->OnClick = [this](wnd::TButton&) {
    if (HelpContext > 0) {
      kxhelp::ShowHelpContext(HelpContext);
    } else {
      workarea::KXMsgDlg(std::string("There is no specific help for this problem.") + "\r\n" +
                             "Please use the \"Copy Message\" button and send the error message, together with the "
                             "diagnostic report (see Help..About/Diagnostics), to " +
                             kSupportAddress + ".",
                         wnd::mtError, wnd::Btns(wnd::mbOK), 0);
    }
  };
}

void TErrDlg::Prepare(const std::string& Msg, int HelpCtx, const std::string& Caption) {
  if (!Caption.empty()) SetCaption(Caption);
  // The font goes to the form and its controls before anything is measured, because the width
  // below comes from the font height and the label's height from both.
  wnd::TFont f = Font();
  formfont::SetKXDefaultFont(f);
  f.SetSize(9);
  SetFont(f);
  for (wnd::TControl* c : AllControls()) c->SetFont(f);
  HelpContext = HelpCtx;
  DialogText = Msg;
  // Fifty font heights, at most three quarters of the screen: a height of -12 gives 600 pixels,
  // and a screen 640 wide cuts that to 480. The absolute value is needed as font heights may be
  // negative.
  int width = static_cast<int>(std::lround(std::min(std::abs(f.Height) * 50.0, wnd::ScreenWidth() * 0.75)));
  SetClientWidth(width);
  SetLeft(width / 2);
  const int hm = workarea::GetHorizMargins(pnlMessage), vm = workarea::GetVertMargins(pnlMessage);
  pnlMessage->SetBounds(pnlMessage->MarginLeft, pnlMessage->MarginTop, width - hm, 1);
  // The label gets its width first and its text second, so that wrapping sets the height which the
  // next step reads; the height of 1 is only provisional.
  lblMessage->SetBounds(0, 0, pnlMessage->ClientWidth(), 1);
  lblMessage->SetCaption(Msg);
  // A quarter of the text height is added as spare room: a label 40 high gives 50 + 15 for the
  // margins + 37 for the buttons = 102.
  int client_h = static_cast<int>(std::lround(lblMessage->Height() * 1.25)) + vm + pnlButtons->Height();
  SetClientHeight(client_h);
  pnlMessage->SetHeight(client_h - vm - pnlButtons->Height());
  pnlButtons->SetBounds(0, client_h - pnlButtons->Height(), width, pnlButtons->Height());
  // The form can grow by about a quarter but not shrink below its fitted size. MaxWidth is never
  // less than the present width, so the limits cannot contradict each other.
  MinHeight = Height();
  MinWidth = Width();
  MaxHeight = static_cast<int>(std::trunc(Height() * 1.25));
  MaxWidth = std::max(Width(), static_cast<int>(std::trunc((hm + lblMessage->Width()) * 1.25)));
  ApplyConstraints();
  workarea::formpos(this, 0);
}

void ErrDlg(const std::string& Msg, int HelpCtx, const std::string& Caption) {
  TErrDlg dlg;
  dlg.Prepare(Msg, HelpCtx, Caption);
  dlg.ShowModal();
}

void ErrorBox(const std::string& Msg, const std::string& ProgMsg, int HelpCtx) {
  std::string text = Msg;
  // With "abc [INFO]Disk full[INFO] def" only "Disk full" is shown, as information, and Msg is
  // dropped. Without an info part, or with an empty one, ProgMsg is appended to Msg and shown as
  // an error.
  if (!ProgMsg.empty()) {
    std::string info = commonfunc::ExtractBetween(ProgMsg, "[INFO]", "[INFO]", commonfunc::kCaseSensitive);
    if (!info.empty()) {
      MessDlgInfo(HelpCtx, info);
      return;
    }
    text = Msg + "\r\n" + "Program error message was:" + "\r\n" + ProgMsg;
  }
  ErrDlg(text, HelpCtx);
}

int MessDlgA(int HelpCtx, const std::string& Msg, wnd::TMsgDlgType DlgType) {
  if (HelpCtx <= 0) return workarea::KXMsgDlg(Msg, DlgType, wnd::Btns(wnd::mbOK), 0, 0);
  return workarea::KXMsgDlg(Msg, DlgType, wnd::Btns(wnd::mbOK, wnd::mbHelp), HelpCtx, 0);
}

int MessDlgInfo(int HelpCtx, const std::string& Msg) { return MessDlgA(HelpCtx, Msg, wnd::mtInformation); }

// ---- Option dialog --------------------------------------------------------------------

std::unique_ptr<Tqmdialog> CreateQMDialog(const std::string& Caption, const std::string& Prompt,
                                          const std::vector<std::string>& ButtonCaptions,
                                          const std::vector<std::string>& Explanations, int HelpCtx,
                                          float WidthFactor, bool ShowCheckBox, const std::string& CheckBoxCaption,
                                          bool Checked) {
  auto d = std::make_unique<Tqmdialog>();
  wnd::TFont font = d->Font();
  formfont::SetKXDefaultFont(font);
  d->SetFont(font);
  d->DialogKind = "options";
  d->DialogText = Prompt;
  d->SetCaption(Caption);
  d->HelpContext = HelpCtx;
  d->CloseOnlyByButton = true;
  d->DefaultResult = 1;
  // Average letter width and text height give the margins and the button height: 364 pixels for
  // the 52 letters make ax 7 and h 14, a text height of 16 makes v 16 and bh 28.
  const int ax = wnd::TextWidth(font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52;
  const int ay = wnd::TextHeight(font);
  const int h = 2 * ax, v = ay, bh = 14 * ay / 8;
  // Help counts as one more option at the end. Explanations needs at least as many entries as
  // ButtonCaptions, as both are read with the same index.
  d->NOpt = static_cast<int>(ButtonCaptions.size()) + (HelpCtx > 0 ? 1 : 0);
  const int width = static_cast<int>(std::lround(
      std::min(workarea::WorkAreaRect(d->Handle()).Width() * 0.9, WidthFactor * 100.0 * std::abs(font.Height))));
  d->SetClientWidth(width);
  const int cw = d->ClientWidth();
  d->MessLabel = new wnd::TLabel(d.get());
  d->MessLabel->Name = "MessLabel";
  d->MessLabel->WordWrap = true;
  d->MessLabel->SetFont(font);
  d->MessLabel->SetBounds(h, v, cw - 2 * h, 1);
  d->MessLabel->SetCaption(Prompt);
  int w = 12;
  for (const std::string& c : ButtonCaptions) w = std::max(w, wnd::TextWidth(font, c) + 12);
  if (HelpCtx > 0) w = std::max(w, wnd::TextWidth(font, "Help") + 12);
  for (int i = 1; i <= d->NOpt; ++i) {
    bool help = HelpCtx > 0 && i == d->NOpt;
    auto* b = new wnd::TButton(d.get());
    b->Name = "Btn" + std::to_string(i);
    b->SetFont(font);
    // Choices return their number from 1 up; a result of 0 leaves the dialog open, so a choice can
    // still be made after Help.
    b->Tag = help ? 0 : i;
    b->SetCaption(help ? std::string("Help") : ButtonCaptions[static_cast<std::size_t>(i - 1)]);
    b->ModalResult = help ? 0 : i;
    if (help) b->OnClick = [HelpCtx](wnd::TButton&) { kxhelp::ShowHelpContext(HelpCtx); };
    if (i == 1) b->Default = true;
    d->Btn.push_back(b);
    auto* l = new wnd::TLabel(d.get());
    l->Name = "BtnExp" + std::to_string(i);
    l->WordWrap = true;
    l->SetFont(font);
    l->SetBounds(h + w + h, 0, cw - (2 * h + w) - h, 1);
    l->SetCaption(help ? std::string("View Help topic") : Explanations[static_cast<std::size_t>(i - 1)]);
    d->BtnExp.push_back(l);
  }
  // Explanations first, one below the other; then each button beside its
  // explanation, never closer than a margin to the one above; then each
  // explanation centred on its button.
  for (int i = 0; i < d->NOpt; ++i) {
    wnd::TLabel* l = d->BtnExp[static_cast<std::size_t>(i)];
    if (i == 0) {
      l->SetTop(d->MessLabel->Top() + d->MessLabel->Height() + v);
    } else {
      wnd::TLabel* p = d->BtnExp[static_cast<std::size_t>(i - 1)];
      l->SetTop(p->Top() + std::max(bh, p->Height()) + v / 2);
    }
  }
  // With v 16, bh 28 and explanations 16 high, the first at 48: the second label starts at 84 and
  // would put its button at 78, but the first button ends at 42 + 28 = 70, so the margin pushes
  // the second to 86 and its label to 91.
  for (int i = 0; i < d->NOpt; ++i) {
    wnd::TLabel* l = d->BtnExp[static_cast<std::size_t>(i)];
    wnd::TButton* b = d->Btn[static_cast<std::size_t>(i)];
    int top = l->Top() + (l->Height() - bh) / 2;
    if (i > 0) top = std::max(top, d->Btn[static_cast<std::size_t>(i - 1)]->Top() + bh + v);
    b->SetBounds(h, top, w, bh);
    l->SetTop(b->Top() + (b->Height() - l->Height()) / 2 - 1);
  }
  int y = d->MessLabel->Top() + d->MessLabel->Height();
  if (d->NOpt > 0) {
    const wnd::TControl* lb = d->Btn.back();
    const wnd::TControl* ll = d->BtnExp.back();
    // A tall last explanation can reach below its button, so the lower of the two edges counts.
    y = std::max(lb->Top() + lb->Height(), ll->Top() + ll->Height());
  }
  y += v;
  if (ShowCheckBox) {
    d->CheckBox = new wnd::TCheckBox(d.get());
    d->CheckBox->Name = "CheckBox";
    d->CheckBox->SetFont(font);
    d->CheckBox->SetCaption(CheckBoxCaption);
    d->CheckBox->SetChecked(Checked);
    d->CheckBox->SetBounds(h, y, cw - 2 * h, bh);
    y += d->CheckBox->Height() + v / 2;
  }
  d->SetClientHeight(y);
  d->SetPosition((wnd::ScreenWidth() - d->Width()) / 2, (wnd::ScreenHeight() - d->Height()) / 2);
  return d;
}

// Options holds caption and explanation in turn, so an odd count is refused with -1, a value no
// button returns.
int ShowQMDialog(const std::string& Caption, const std::string& Prompt, int HelpCtx,
                 const std::vector<std::string>& Options, float WidthFactor, bool ShowCheckBox,
                 const std::string& CheckBoxCaption, bool& Checked, int EscapeOption) {
  // A factor of 1.0 becomes 0.7; a direct call of CreateQMDialog gets no such limit.
  WidthFactor = std::clamp(WidthFactor, 0.2f, 0.7f);
  if (Options.size() % 2 != 0) {
    workarea::KXMsgDlg("program error: expected an even number of prompts", wnd::mtError, wnd::Btns(wnd::mbOK), 0);
    return -1;
  }
  std::vector<std::string> captions, explanations;
  for (std::size_t i = 0; i < Options.size(); i += 2) {
    captions.push_back(Options[i]);
    explanations.push_back(Options[i + 1]);
  }
  std::unique_ptr<Tqmdialog> d =
      CreateQMDialog(Caption, Prompt, captions, explanations, HelpCtx, WidthFactor, ShowCheckBox, CheckBoxCaption,
                     Checked);
  // Only a choice's number is accepted, so Escape can never stand for Help, and a number out of
  // range installs no handler.
  if (EscapeOption > 0 && EscapeOption <= static_cast<int>(captions.size()))
    d->OnKeyPress = [EscapeOption](wnd::TForm& f, char& Key) {
      if (Key != 27) return;
      Key = 0;
      f.EndModal(EscapeOption);
    };
  workarea::formpos(d.get(), 0);
  int r = d->ShowModal();
  // The tick is handed back whichever button or key ended the dialog.
  if (ShowCheckBox && d->CheckBox) Checked = d->CheckBox->Checked();
  return r;
}

int ShowQMDialogNoCheckBox(const std::string& Caption, const std::string& Prompt, int HelpCtx,
                           const std::vector<std::string>& Options, float WidthFactor, int EscapeOption) {
  bool checked = false;
  return ShowQMDialog(Caption, Prompt, HelpCtx, Options, WidthFactor, false, "", checked, EscapeOption);
}

}  // namespace qmdialogs
