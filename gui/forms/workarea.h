// The unit `workarea`: where a dialog belongs and where it goes (work areas,
// monitors, centring and clamping), and the message dialogs every part of
// the orchestrator shows through `KXMsgDlg`, with the dialog-information
// saver behind their "Save Info" button.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gui/support/kxdebuginfo.h"
#include "gui/support/kxgenfunc.h"
#include "platform/window/window.h"

namespace workarea {

using wnd::HWND;
using wnd::TForm;
using wnd::TMsgDlgBtn;
using wnd::TMsgDlgButtons;
using wnd::TMsgDlgType;
using wnd::TRect;

// ---- Placement ----------------------------------------------------------------------

enum TDefaultMonitor { dmDesktop = 0, dmPrimary = 1, dmMainForm = 2, dmActiveForm = 3 };

struct TActiveFormInfo {
  HWND Wnd = 0;
  int DefaultMonitor = dmMainForm;
  int MonitorNo = 0;
  TRect Rect;
};

// Search flags of GetActiveFormInfo.
inline constexpr int afiInvisible = 1, afiDisabled = 2, afiNoAppWindow = 4;

// The screens the placement works with; tests replace them to lay out
// several monitors (the window layer's monitors when unset).
inline std::function<std::vector<wnd::TMonitor>()> MonitorSource;
std::vector<wnd::TMonitor> ScreenMonitors();

// Left, top, width and height of the work area of the monitor nearest the window.
void GetWorkArea(HWND wnd, int& left, int& top, int& width, int& height);
TRect WorkAreaRect(HWND wnd);
// The primary monitor's work area: where a window goes that has none to be
// placed against.
TRect PrimaryWorkArea();
int GetVertMargins(const wnd::TPanel* box);
int GetHorizMargins(const wnd::TPanel* box);
int GetMonitorNo(HWND wnd);
int GetMonitorNo(const TForm* form);
// The monitor nearest a rectangle (the primary one for an empty rectangle
// at the origin).
int MonitorOfRect(const TRect& r);
TActiveFormInfo GetActiveFormInfo(HWND wnd, int flags);
TActiveFormInfo GetFormParentInfo(const TForm* form, HWND wnd);
// Centres a box of the given size over `target` and keeps it inside `work`:
// the right and bottom edges first, then the left and top edges, so a box
// larger than the work area keeps its top-left corner inside.
wnd::TPoint CentreInWorkArea(const TRect& target, const TRect& work, int width, int height);
void formpos(TForm* form, HWND parent);
void wndpos(HWND wnd, HWND parent);
// A saved placement: the show state and the normal (restored) bounds.
struct TWindowPlacement {
  int ShowCmd = 1;  // 1 normal, 2 minimised, 3 maximised
  TRect NormalPosition;
};
bool SetFormPlacement(TForm* form, const TWindowPlacement& placement);

// ---- Common dialogs -------------------------------------------------------------------

enum TFixFileNameResult { frNotFixed, frFixed, frEmpty };
enum class TCommonDialogKind { Open, Save, Other };

// A file dialog run over its parent window, centred on it, with the initial
// folder taken from a file name that carries one.
struct TCommonDialogHelper {
  TCommonDialogKind Kind = TCommonDialogKind::Open;
  std::string Title, Filter, InitialDir, FileName;
  // Moves a folder part of FileName into InitialDir (unless it names the
  // same folder already) and keeps the name part; frEmpty for an empty
  // name or a dialog that is no file dialog.
  TFixFileNameResult CheckFileName();
  bool Execute();
  bool Execute(HWND ParentWnd);
};

// ---- Message dialogs ----------------------------------------------------------------

struct TMsgDlgBtnCap {
  TMsgDlgBtn BtnType;
  std::string BtnCaption;
};
using TMsgDlgBtnCaps = std::vector<TMsgDlgBtnCap>;

int KXMsgDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx, HWND ParentWnd = 0);
int KXMsgDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton,
             int HelpCtx, HWND ParentWnd, const TMsgDlgBtnCaps& ButtonCaptions);
int KXErrDlg(const std::string& Msg, int HelpCtx, HWND ParentWnd = 0);
int KXMessageDlgPosHelp(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        TMsgDlgBtn DefaultButton, int HelpCtx, int X, int Y, const std::string& HelpFileName,
                        HWND ParentWnd, const TMsgDlgBtnCaps& ButtonCaptions);
// The wanted kind when it is shown; else OK, Yes or Retry, the first shown.
TMsgDlgBtn GetDefaultButton(TMsgDlgButtons Buttons, int Wanted);
void UpdateDlgBtnCaptions(TForm* Dlg, const TMsgDlgBtnCaps& ButtonCaptions, bool AddSaveInfo);
void FixDialogIconTextSpacing(TForm* Dlg);
TMsgDlgType GetDialogType(const TForm* Form);
kxdebuginfo::TDebugMsgType DebugMsgTypeOf(TMsgDlgType t);
TMsgDlgBtnCaps GetCloseIngoreBtnCap();

// ---- Dialog information -------------------------------------------------------------

struct TScreenshotResult {
  bool OK = true;
  std::int64_t Code = 0;
  std::string Msg;
  wnd::TBitmap Data;
};
TScreenshotResult GetScreenshot(HWND wnd);
kxgenfunc::TResult<> SaveScreenshotToFile(const std::string& FileName, HWND wnd);

// The "Save Info" click of a dialog's button: the form's caption and its
// "Message" text are saved with debug information and screenshots.
struct TKXDialogSaveInfo {
  static void ButtonHandler(wnd::TButton& Sender);
};
void SaveMessageInfo(const std::string& Msg, kxdebuginfo::TDebugMsgType MsgType);
void SaveDialogInfo(const std::string& Msg, kxdebuginfo::TDebugMsgType MsgType);
// Asks for a file name and saves the memo's lines there; a failure is shown.
void SaveMemoAs(const wnd::TMemo& Memo, const std::string& Title);
// The temporary folder of the kit: the product's temporary folder, else the
// user's own temporary folder; empty when neither exists.
std::string KitTempDir();

}  // namespace workarea
