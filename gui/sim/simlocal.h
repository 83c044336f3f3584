// Small helpers that several simulation-details files share: the line end of
// the messages they show, the message boxes themselves, a folder joined with a
// name, the main window as a dialog's owner and the switch that leaves the
// base run out when a policy run has closures of its own.
#pragma once

#include <filesystem>
#include <string>

#include "gui/forms/workarea.h"
#include "gui/state/dravol.h"
#include "platform/window/window.h"

namespace simdet {

inline constexpr const char* kCrLf = "\r\n";

inline int Msg(const std::string& Text, wnd::TMsgDlgType Type, wnd::TMsgDlgButtons Buttons, int Help) {
  return workarea::KXMsgDlg(Text, Type, Buttons, Help);
}

// An information box; with a help context it has a Help button too.
inline int Info(const std::string& Text, int Help = 0) {
  return Msg(Text, wnd::mtInformation, Help ? wnd::Btns(wnd::mbOK, wnd::mbHelp) : wnd::Btn(wnd::mbOK), Help);
}

inline std::string Join(const std::string& Folder, const std::string& Name) {
  return (std::filesystem::path(Folder) / Name).string();
}

inline std::string WithoutBlanks(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != ' ') r += c;
  return r;
}

inline wnd::HWND MainWnd() { return wnd::MainForm() ? wnd::MainForm()->Handle() : 0; }

inline bool Skip() { return dravol::state.DoNotRerunBaseWithPolClosures; }

}  // namespace simdet
