// Small helpers that the state's files and the main window's files share:
// the line break of the messages they build, an information box, ASCII
// lower case and the switch that leaves the base rerun out when a policy run
// has closures of its own.
#pragma once

#include <cctype>
#include <string>

#include "gui/forms/workarea.h"
#include "gui/state/dravol.h"
#include "platform/window/window.h"

namespace dravol {

inline constexpr const char* kNl = "\r\n";

// An information box; with a help context it has a Help button too.
inline void Info(const std::string& Text, int Help) {
  workarea::KXMsgDlg(Text, wnd::mtInformation, Help ? wnd::Btns(wnd::mbOK, wnd::mbHelp) : wnd::Btn(wnd::mbOK), Help);
}

inline std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

inline bool NotRerun() { return state.DoNotRerunBaseWithPolClosures; }

}  // namespace dravol
