// Small helpers that several run-engine files share: the line breaks of the
// messages they build, an information box, a folder joined with a name, a
// name without its extension, the simulation record and the switch that
// leaves the base rerun out when a policy run has closures of its own.
#pragma once

#include <string>

#include "gui/forms/workarea.h"
#include "gui/state/dravol.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"
#include "platform/window/window.h"

namespace runeng {

inline const std::string nl = "\r\n";
inline constexpr const char* kNl = "\r\n";

// An information box; with a help context it has a Help button too.
inline void Info(const std::string& Text, int Help = 0) {
  workarea::KXMsgDlg(Text, wnd::mtInformation, Help ? wnd::Btns(wnd::mbOK, wnd::mbHelp) : wnd::Btn(wnd::mbOK), Help);
}

inline std::string Join(const std::string& Dir, const std::string& Name) {
  return kxsysutils::MakeFullFileName(Dir, Name);
}

inline std::string NoExt(const std::string& Name) { return rtl::ChangeFileExt(Name, ""); }

inline const simdet::TSimRecord& Rec() { return dravol::SimRec(); }

inline bool NoRerun() { return dravol::state.DoNotRerunBaseWithPolClosures; }

}  // namespace runeng
