#include "gui/forms/twtask.h"

#include <chrono>
#include <thread>

#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_callbacks.h"
#include "gui/support/kxutil.h"
#include "platform/process/process.h"
#include "platform/rtl/sysutils.h"

namespace twtask {

namespace {

void Pause(bool responsive = false) {
  if (!responsive) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    return;
  }
  for (int i = 0; i < 10; ++i) {
    kxsysutils::KXProcessMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

bool IsBatchFile(const std::string& name) {
  return name.size() >= 4 && rtl::SameText(name.substr(name.size() - 4), filekind::kBatch);
}

void CloseHandles(TCmdRec& rec) {
  if (rec.ProcInf.hProcess != 0) plat::proc::close_handle(rec.ProcInf.hProcess);
  rec.ProcInf = winext::TProcessInformation{};
}

}  // namespace

std::string NoCommandProcessorText() {
  const std::string why = kxutil::CommandProcessorMissingText();
  return "No command processor (COMSPEC is not set) to run the batch file." + (why.empty() ? "" : "\r\n" + why);
}

void NullifyCmdRec(TCmdRec& rec) { rec = TCmdRec{}; }

bool IsCmdDone(TCmdRec& rec) {
  if (rec.ProcInf.hProcess != 0 &&
      plat::proc::wait(rec.ProcInf.hProcess, 0) == plat::proc::wait_state::running)
    return false;
  std::uint32_t code = 0;
  if (rec.ProcInf.hProcess != 0 && plat::proc::exit_code(rec.ProcInf.hProcess, code)) rec.ErrCode = code;
  CloseHandles(rec);
  return true;
}

bool LaunchCmd(TCmdRec& rec) {
  plat::proc::spawn_request r;
  if (IsBatchFile(rec.Command)) {
    r.program = kxutil::CommandProcessor();
    r.args = {"/c", rec.Command};
  } else {
    r.program = rec.Command;
  }
  r.args.insert(r.args.end(), rec.Arguments.begin(), rec.Arguments.end());
  r.working_dir = rec.WorkDir;
  plat::proc::spawn_result s = r.program.empty() ? plat::proc::spawn_result{2, plat::proc::error_text(2), 0, 0}
                                                 : plat::proc::spawn(r);
  if (s.error != 0) {
    // A batch file that exists is not what is missing: say which command
    // processor could not run it.
    std::string what = s.message;
    if (IsBatchFile(rec.Command))
      what = r.program.empty() ? NoCommandProcessorText()
                               : "The command processor " + r.program + " that runs the batch file cannot be started: " +
                                     s.message;
    kxsysutils::KXShowMsg("LaunchCmd error:\r\n" + what + "\r\n" + "Sent: " +
                              winext::SysPathAddQuotes(rec.Command) + " " + rec.Parameters + "\r\n" +
                              "WorkDir: " + rec.WorkDir,
                          2, false, 0);
    return false;
  }
  rec.ProcInf.hProcess = s.handle;
  rec.ProcInf.dwProcessId = static_cast<std::uint32_t>(s.pid);
  return true;
}

bool LaunchCmdWait(TCmdRec& rec) {
  const std::int64_t limit = static_cast<std::int64_t>(rec.CmdMaxSec) * 4;
  state.polls = 0;
  if (!LaunchCmd(rec)) return false;
  for (;;) {
    ++state.polls;
    if (limit > 0 && state.polls > limit) {
      rec.TimedOut = true;
      plat::proc::terminate(rec.ProcInf.hProcess, kTimedOutExitCode);
      rec.ErrCode = kTimedOutExitCode;
      kxsysutils::KXShowMsg("Time limit exceeded for:\r\nCommand: " + rec.Command + "\r\n" + "Parameters: " +
                                rec.Parameters + "\r\n" + "WorkDir: " + rec.WorkDir + "\r\n" +
                                "Limit: " + std::to_string(rec.CmdMaxSec) + " seconds",
                            2, false, 0);
      Pause();
      CloseHandles(rec);
      return false;
    }
    Pause(rec.Responsive);
    if (IsCmdDone(rec)) return true;
  }
}

bool RunProgram(const std::string& Command, const std::vector<std::string>& Arguments, const std::string& WorkDir,
                std::uint32_t ShowCmd, std::int32_t MaxSec, std::uint32_t& ExitCode, bool Responsive) {
  TCmdRec rec;
  rec.WinTitle = Command;
  rec.Command = Command;
  rec.Arguments = Arguments;
  for (const std::string& a : Arguments) rec.Parameters += (rec.Parameters.empty() ? "" : " ") + winext::SysPathAddQuotes(a);
  rec.WorkDir = WorkDir;
  rec.ShowCmd = ShowCmd;
  rec.CmdMaxSec = MaxSec;
  rec.Responsive = Responsive;
  bool ok = LaunchCmdWait(rec);
  // A program stopped at its limit reports the code it was stopped with.
  ExitCode = ok ? rec.ErrCode : (rec.TimedOut ? kTimedOutExitCode : 0);
  NullifyCmdRec(rec);
  return ok;
}

}  // namespace twtask
