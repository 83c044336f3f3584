/*
 * Starts programs through winext and hands back the outcome as a TResult, or as a bool with a
 * message. KXShellExecuteBaseEx makes the actual call and the other starters go through it. A
 * caller that passes its own process information can ask later with KXTaskCompleteEx whether the
 * task has ended; KXShellExecuteNoWait keeps that information to itself and gives it up at once.
 */
#include "gui/support/kxutil.h"

#include "gui/support/commonfunc.h"

namespace kxutil {

TResult<> KXShellExecuteBaseEx(const std::string& title, std::uint64_t parent_window, const std::string& program,
                               const std::vector<std::string>& args, const std::string& working_folder, int show_cmd,
                               winext::TProcessInformation& pi, bool elevated, bool ends_with_caller) {
  TResult<> r;
  general::TSysResult s = winext::SysShellExecuteEx(title, parent_window, program, args, working_folder, show_cmd,
                                                    pi, elevated, "", -1, -1, -1, ends_with_caller);
  commonfunc::SetResult(r, s.OK, s.Code, s.Msg);
  return r;
}

bool KXShellExecuteBase(const std::string& title, std::uint64_t parent_window, const std::string& program,
                        const std::vector<std::string>& args, const std::string& working_folder, int show_cmd,
                        winext::TProcessInformation& pi, std::string& error_message) {
  TResult<> r = KXShellExecuteBaseEx(title, parent_window, program, args, working_folder, show_cmd, pi, false);
  error_message = r.Msg;
  return r.OK;
}

TResult<> KXShellExecuteNoWait(const std::string& title, std::uint64_t parent_window, const std::string& program,
                               const std::vector<std::string>& args, const std::string& working_folder, int show_cmd,
                               bool elevated) {
  winext::TProcessInformation pi;
  TResult<> r =
      KXShellExecuteBaseEx(title, parent_window, program, args, working_folder, show_cmd, pi, elevated, false);
  // pi is local, so nobody can wait on it later; its handles are closed here, whether the start
  // succeeded or not.
  winext::SysTaskCloseHandles(pi);
  return r;
}

TResult<> KXTaskCompleteEx(winext::TProcessInformation& pi, int close_mode) {
  TResult<> r;
  commonfunc::ClearResult(r, false);
  // Set beforehand, so that Code is 0 if the call leaves it alone. OK is the answer to the
  // question; Code means something only with it.
  std::uint32_t code = 0;
  r.OK = winext::SysTaskCompleteEx(pi, close_mode, code);
  r.Code = static_cast<std::int64_t>(code);
  return r;
}

bool KXTaskComplete(winext::TProcessInformation& pi) { return KXTaskCompleteEx(pi, 1).OK; }

// The window is ignored and the result dropped, so a failed start is not reported.
void ExploreWeb(std::uint64_t, const std::string& document) {
  (void)KXShellExecuteNoWait("", 0, "xdg-open", {document}, "", 1, false);
}

}  // namespace kxutil
