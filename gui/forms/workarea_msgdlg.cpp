// The message dialogs and the dialog-information saver.
#include <chrono>
#include <ctime>
#include <filesystem>

#include "gui/forms/kxhelp.h"
#include "gui/forms/workarea.h"
#include "gui/support/commonfunc_load.h"
#include "gui/support/filekinds.h"
#include "gui/support/locdirs.h"
#include "gui/support/kxutil.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/encoding.h"
#include "platform/system/system.h"
#include "platform/zip/zip.h"

namespace fs = std::filesystem;

namespace workarea {

namespace {
const char* const kCRLF = "\r\n";
}

TMsgDlgBtn GetDefaultButton(TMsgDlgButtons Buttons, int Wanted) {
  if (Wanted >= 0 && Wanted < 16 && wnd::HasBtn(Buttons, Wanted)) return static_cast<TMsgDlgBtn>(Wanted);
  if (wnd::HasBtn(Buttons, wnd::mbOK)) return wnd::mbOK;
  if (wnd::HasBtn(Buttons, wnd::mbYes)) return wnd::mbYes;
  return wnd::mbRetry;
}

TMsgDlgBtnCaps GetCloseIngoreBtnCap() { return {{wnd::mbClose, ""}}; }

kxdebuginfo::TDebugMsgType DebugMsgTypeOf(TMsgDlgType t) {
  return t == wnd::mtWarning || t == wnd::mtError ? kxdebuginfo::dmtError : kxdebuginfo::dmtInfo;
}

TMsgDlgType GetDialogType(const TForm* Form) {
  if (Form && Form->Tag >= 0 && Form->Tag <= 4) return static_cast<TMsgDlgType>(Form->Tag);
  return wnd::mtCustom;
}

int KXMsgDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, int HelpCtx, HWND ParentWnd) {
  return KXMessageDlgPosHelp(Msg, DlgType, Buttons, GetDefaultButton(Buttons, wnd::mbCancel), HelpCtx, -1, -1, "",
                             ParentWnd, {});
}

int KXMsgDlg(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons, TMsgDlgBtn DefaultButton,
             int HelpCtx, HWND ParentWnd, const TMsgDlgBtnCaps& ButtonCaptions) {
  return KXMessageDlgPosHelp(Msg, DlgType, Buttons, DefaultButton, HelpCtx, -1, -1, "", ParentWnd, ButtonCaptions);
}

int KXErrDlg(const std::string& Msg, int HelpCtx, HWND ParentWnd) {
  return KXMsgDlg(Msg, wnd::mtError, wnd::Btns(wnd::mbOK), HelpCtx, ParentWnd);
}

int KXMessageDlgPosHelp(const std::string& Msg, TMsgDlgType DlgType, TMsgDlgButtons Buttons,
                        TMsgDlgBtn DefaultButton, int HelpCtx, int X, int Y, const std::string& /*HelpFileName*/,
                        HWND ParentWnd, const TMsgDlgBtnCaps& ButtonCaptions) {
  bool add_save_info = DlgType == wnd::mtError && !wnd::HasBtn(Buttons, wnd::mbClose);
  if (add_save_info) {
    Buttons |= wnd::Btn(wnd::mbClose);
  } else {
    for (const TMsgDlgBtnCap& c : ButtonCaptions)
      if (c.BtnType == wnd::mbClose) {
        if (c.BtnCaption.empty()) Buttons &= static_cast<TMsgDlgButtons>(~wnd::Btn(wnd::mbClose));
        break;
      }
  }
  std::unique_ptr<TForm> dlg = wnd::CreateMessageDialog(Msg, DlgType, Buttons, GetDefaultButton(Buttons, DefaultButton));
  dlg->Tag = static_cast<int>(DlgType);
  HWND ref = ParentWnd;
  TActiveFormInfo info = GetActiveFormInfo(ParentWnd, 0);
  if (info.Wnd != 0) ref = info.Wnd;
  // A dialog is owned by the window it belongs to.
  if (ref != 0 && wnd::IsWindow(ref)) dlg->OwnerWnd = ref;
  dlg->HelpContext = HelpCtx;
  for (wnd::TControl* c : dlg->AllControls())
    if (auto* b = dynamic_cast<wnd::TButton*>(c); b && b->Name == "Button" + std::to_string(wnd::mbHelp))
      b->OnClick = [HelpCtx](wnd::TButton&) { kxhelp::ShowHelpContext(HelpCtx); };
  UpdateDlgBtnCaptions(dlg.get(), ButtonCaptions, add_save_info);
  if (X >= 0) dlg->SetPosition(X, dlg->Top());
  if (Y >= 0) dlg->SetPosition(dlg->Left(), Y);
  formpos(dlg.get(), ref);
  FixDialogIconTextSpacing(dlg.get());
  return dlg->ShowModal();
}

void UpdateDlgBtnCaptions(TForm* Dlg, const TMsgDlgBtnCaps& ButtonCaptions, bool AddSaveInfo) {
  if (!Dlg || (!AddSaveInfo && ButtonCaptions.empty())) return;
  for (wnd::TControl* c : Dlg->AllControls()) {
    auto* b = dynamic_cast<wnd::TButton*>(c);
    if (!b) continue;
    if (AddSaveInfo && b->ModalResult == wnd::mrClose) {
      b->ModalResult = 0;
      b->SetCaption("Save Info");
      b->OnClick = &TKXDialogSaveInfo::ButtonHandler;
      continue;
    }
    int kind = -1;
    for (int k = 0; k < wnd::kMsgDlgBtnCount; ++k)
      if (wnd::ModalResultOf(static_cast<TMsgDlgBtn>(k)) == b->ModalResult) {
        kind = k;
        break;
      }
    if (kind < 0) continue;
    for (const TMsgDlgBtnCap& cap : ButtonCaptions)
      if (cap.BtnType == kind) {
        b->SetCaption(cap.BtnCaption);
        break;
      }
  }
}

void FixDialogIconTextSpacing(TForm* Dlg) {
  if (!Dlg) return;
  wnd::TControl* image = nullptr;
  wnd::TLabel* label = nullptr;
  for (wnd::TControl* c : Dlg->AllControls()) {
    if (!image && dynamic_cast<wnd::TImage*>(c)) image = c;
    if (!label) label = dynamic_cast<wnd::TLabel*>(c);
  }
  if (!image || !label) return;
  int image_right = image->Left() + image->Width();
  if (label->Left() < image_right + 5) {
    label->SetLeft(image_right + 5);
    label->SetWidth(std::min(label->Width(), Dlg->ClientWidth() - label->Left() - 5));
  }
}

// ---- Dialog information ---------------------------------------------------------------

TScreenshotResult GetScreenshot(HWND w) {
  TScreenshotResult r;
  if (!wnd::IsWindow(w)) {
    r.OK = false;
    r.Code = 1;
    r.Msg = "Screenshot handle is not a valid window.";
    return r;
  }
  TRect rect = wnd::WindowRect(w);
  if (rect.Width() <= 0 || rect.Height() <= 0) {
    r.OK = false;
    r.Code = 2;
    r.Msg = "Unable to find screenshot window size.";
    return r;
  }
  r.Data = wnd::GrabWindow(w);
  if (r.Data.Empty()) {
    r.OK = false;
    r.Code = 3;
    r.Msg = "Unable to find screenshot window device context.";
  }
  return r;
}

kxgenfunc::TResult<> SaveScreenshotToFile(const std::string& FileName, HWND w) {
  kxgenfunc::TResult<> r;
  TScreenshotResult s = GetScreenshot(w);
  r.OK = s.OK;
  r.Code = s.Code;
  r.Msg = s.Msg;
  if (s.OK && !s.Data.SaveToFile(FileName)) {
    r.OK = false;
    r.Code = -1;
    r.Msg = "Unable to write " + FileName;
  }
  return r;
}

void TKXDialogSaveInfo::ButtonHandler(wnd::TButton& Sender) {
  TForm* form = dynamic_cast<TForm*>(Sender.Parent());
  if (!form) return;
  std::string msg = form->Caption();
  if (wnd::TControl* m = form->FindControl("Message")) msg += kCRLF + m->Caption();
  SaveDialogInfo(msg, DebugMsgTypeOf(GetDialogType(form)));
}

void SaveMessageInfo(const std::string& Msg, kxdebuginfo::TDebugMsgType MsgType) { SaveDialogInfo(Msg, MsgType); }

void SaveMemoAs(const wnd::TMemo& Memo, const std::string& Title) {
  std::string file;
  if (!wnd::SaveFileDialog(Title, "", "", file)) return;
  rtl::TStringList l;
  for (const std::string& line : Memo.Lines()) l.Add(line);
  try {
    l.SaveToFile(file);
  } catch (const std::exception& e) {
    KXErrDlg(e.what(), 0);
  }
}

std::string KitTempDir() {
  kxgenfunc::TResult<> t = locdirs::GetKXTempDir("");
  if (t.OK && !t.Msg.empty()) return t.Msg;
  std::string d = plat::sys::temp_folder();
  std::error_code ec;
  return fs::is_directory(d, ec) ? d : std::string();
}

void SaveDialogInfo(const std::string& Msg, kxdebuginfo::TDebugMsgType MsgType) {
  std::string temp = KitTempDir();
  const TMsgDlgButtons no_close = wnd::Btn(wnd::mbClose);
  if (temp.empty()) {
    KXMsgDlg("Unable to find temp folder for dialog info.", wnd::mtError, wnd::Btns(wnd::mbOK) | no_close, wnd::mbOK, 0,
             0, GetCloseIngoreBtnCap());
    return;
  }
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &tm);
  std::string prog = fs::path(plat::sys::program_file()).stem().string();
  std::string folder = (temp.back() == '/' ? temp : temp + "/") + "DialogInfo_" + prog + "_" + stamp;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) {
    KXMsgDlg("Unable to create folder " + folder + " for dialog info.", wnd::mtError, wnd::Btns(wnd::mbOK) | no_close,
             wnd::mbOK, 0, 0, GetCloseIngoreBtnCap());
    return;
  }
  std::string errors;
  std::string text = kxdebuginfo::GetDebugInfoText(Msg, kxdebuginfo::GetDebugInfo(kxdebuginfo::kFullReport),
                                                   kxdebuginfo::GetStackTrace(0), MsgType);
  kxgenfunc::TResult<> w = commonfunc::SaveStringToFile(folder + "/Mgs.txt", text + kCRLF, 1, rtl::TEncoding::UTF8());
  if (!w.OK) errors += std::string("Unable to save message text for dialog info.") + kCRLF + w.Msg + kCRLF;
  struct Shot {
    const char* file;
    HWND wnd;
    const char* line;
  };
  wnd::TForm* main = wnd::MainForm();
  wnd::TForm* active = wnd::ActiveForm();
  const Shot shots[] = {
      {"Desk.bmp", wnd::kDesktopWnd, "Unable to save desktop screenshot for dialog info."},
      {"Main.bmp", main ? main->Handle() : 0, "Unable to save application screenshot for dialog info."},
      {"Active.bmp", active ? active->Handle() : 0, "Unable to save active window screenshot for dialog info."},
      {"Foreground.bmp", wnd::ActiveWindow(), "Unable to save foreground window screenshot for dialog info."},
  };
  for (const Shot& s : shots) {
    kxgenfunc::TResult<> r = SaveScreenshotToFile(folder + "/" + s.file, s.wnd);
    if (!r.OK && !r.Msg.empty()) errors += std::string(s.line) + kCRLF + r.Msg + kCRLF;
  }
  std::string zip = folder + filekind::kZip;
  std::string zip_error;
  bool zipped = plat::zip::ZipFolder(folder, zip, zip_error);
  if (!zipped)
    errors += std::string("Unable to save dialog info to zip file.") + kCRLF + "Check folder " + kCRLF + folder +
              kCRLF + "for generated dialog info." + kCRLF;
  // The folder goes only once the archive is complete.
  if (zipped && fs::exists(zip, ec)) {
    fs::remove_all(folder, ec);
    if (KXMsgDlg(std::string("Dialog info saved to file\r\n") + zip + kCRLF + kCRLF + "Open folder in explorer?",
                 wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo) | no_close, wnd::mbYes, 0, 0,
                 GetCloseIngoreBtnCap()) == wnd::mrYes)
      kxhelp::OpenDocument(fs::path(zip).parent_path().string());
  } else if (fs::is_directory(folder, ec)) {
    if (KXMsgDlg(std::string("There were errors trying to genereate dialog info archive file\r\n") + zip + kCRLF +
                     "Open the dialog infor folder in explorer?" + kCRLF + kCRLF + errors,
                 wnd::mtError, wnd::Btns(wnd::mbYes, wnd::mbNo) | no_close, wnd::mbYes, 0, 0,
                 GetCloseIngoreBtnCap()) == wnd::mrYes)
      kxhelp::OpenDocument(folder);
  } else if (!errors.empty()) {
    KXMsgDlg(errors, wnd::mtError, wnd::Btns(wnd::mbOK) | no_close, wnd::mbOK, 0, 0, GetCloseIngoreBtnCap());
  }
}

}  // namespace workarea
