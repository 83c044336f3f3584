// The error dialog sized to its text (`ErrDlg`), the option dialog with one
// button per choice (`ShowQMDialog`) and three short message helpers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/window/window.h"

namespace qmdialogs {

// Where the error dialog's Help button sends the user when a message has no help.
inline constexpr const char* kSupportAddress = "support@kestran.example";

// The error dialog's form, built but not shown (tests look at its layout).
class TErrDlg : public wnd::TForm {
 public:
  TErrDlg();
  wnd::TPanel* pnlButtons;
  wnd::TButton* CloseBtn;
  wnd::TButton* HelpBtn;
  wnd::TButton* CopyBtn;
  wnd::TButton* SaveInfoBtn;
  wnd::TPanel* pnlMessage;
  wnd::TLabel* lblMessage;
  // Sizes and places the form for the message (steps before it is shown).
  void Prepare(const std::string& Msg, int HelpCtx, const std::string& Caption);
};

void ErrDlg(const std::string& Msg, int HelpCtx, const std::string& Caption = "");
void ErrorBox(const std::string& Msg, const std::string& ProgMsg, int HelpCtx);
int MessDlgA(int HelpCtx, const std::string& Msg, wnd::TMsgDlgType DlgType);
int MessDlgInfo(int HelpCtx, const std::string& Msg);

class Tqmdialog : public wnd::TForm {
 public:
  int NOpt = 0;
  std::vector<wnd::TButton*> Btn;     // 1 .. NOpt at [0 .. NOpt-1]
  std::vector<wnd::TLabel*> BtnExp;
  wnd::TLabel* MessLabel = nullptr;
  wnd::TCheckBox* CheckBox = nullptr;
};

std::unique_ptr<Tqmdialog> CreateQMDialog(const std::string& Caption, const std::string& Prompt,
                                          const std::vector<std::string>& ButtonCaptions,
                                          const std::vector<std::string>& Explanations, int HelpCtx,
                                          float WidthFactor, bool ShowCheckBox, const std::string& CheckBoxCaption,
                                          bool Checked);
int ShowQMDialog(const std::string& Caption, const std::string& Prompt, int HelpCtx,
                 const std::vector<std::string>& Options, float WidthFactor, bool ShowCheckBox,
                 const std::string& CheckBoxCaption, bool& Checked, int EscapeOption = 0);
// EscapeOption above 0: Escape answers that option, as its button does
// (else only a button closes the dialog).
int ShowQMDialogNoCheckBox(const std::string& Caption, const std::string& Prompt, int HelpCtx,
                           const std::vector<std::string>& Options, float WidthFactor, int EscapeOption = 0);

}  // namespace qmdialogs
