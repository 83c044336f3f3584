#include "gui/support/uprocess.h"

#include <unistd.h>

#include <thread>

#include "platform/process/process.h"
#include "platform/rtl/sysutils.h"
#include "runtime/clock.h"

namespace uprocess {
namespace {

const std::thread::id main_thread = std::this_thread::get_id();
std::function<void(const std::function<void()>&)> synchronize;

void dispatch(const std::function<void()>& call) {
  if (std::this_thread::get_id() == main_thread || !synchronize) call();
  else synchronize(call);
}

}  // namespace

void SetSynchronizeProc(std::function<void(const std::function<void()>&)> proc) { synchronize = std::move(proc); }

std::shared_ptr<IProcess> GetNewProcess() { return std::make_shared<TProcess>(); }

TProcess::~TProcess() {
  winext::SysTaskCloseHandles(FInstHandle);
  CloseRedirection();
}

void TProcess::SetInstHandle(const winext::TProcessInformation& pi) {
  FInstHandle.hProcess = pi.hProcess;
  FInstHandle.hThread = pi.hThread;
  FInstHandle.dwProcessId = pi.dwProcessId;
}

void TProcess::SetStdOutFile(const std::string& f) {
  CloseRedirection();
  FStdOutFile = f;
}

void TProcess::SetStdErrFile(const std::string& f) {
  CloseRedirection();
  FStdErrFile = f;
}

void TProcess::CloseRedirection() {
  if (FStdOutHandle >= 0) {
    if (FStdErrHandle == FStdOutHandle) FStdErrHandle = -1;
    close(FStdOutHandle);
    FStdOutHandle = -1;
  }
  if (FStdErrHandle >= 0) {
    close(FStdErrHandle);
    FStdErrHandle = -1;
  }
}

void TProcess::DoStarted() {
  if (OnStarted) dispatch([this] { OnStarted(*this); });
}

bool TProcess::DoRunning() {
  if (OnRunning) dispatch([this] { OnRunning(*this, FCancelWait); });
  return FCancelWait;
}

void TProcess::DoFinished() {
  CloseRedirection();
  if (OnFinished) dispatch([this] { OnFinished(*this); });
}

general::TSysResult TProcess::Execute(const std::string& title, std::uint64_t parent_window,
                                      const std::string& command, const std::vector<std::string>& args,
                                      const std::string& working_folder, int show_cmd,
                                      winext::TProcessInformation& pi, bool elevated) {
  general::TSysResult res;
  res.Clear(false);
  FExitCode = 0;
  CloseRedirection();
  int err = 0;
  if (!FStdOutFile.empty()) {
    FStdOutHandle = plat::proc::create_new_file(FStdOutFile, err);
    if (FStdOutHandle < 0)
      return res.SetResult(false, err, "Cannot create the output file \"" + FStdOutFile + "\": " + plat::proc::error_text(err));
  }
  if (!FStdErrFile.empty()) {
    if (FStdOutHandle >= 0 && rtl::AnsiSameText(FStdErrFile, FStdOutFile)) {
      FStdErrHandle = FStdOutHandle;
    } else {
      FStdErrHandle = plat::proc::create_new_file(FStdErrFile, err);
      if (FStdErrHandle < 0) {
        CloseRedirection();
        return res.SetResult(false, err,
                             "Cannot create the error file \"" + FStdErrFile + "\": " + plat::proc::error_text(err));
      }
    }
  }
  res = winext::SysShellExecuteEx(title, parent_window, command, args, working_folder, show_cmd, pi, elevated,
                                  FRunOnDesktop, -1, FStdOutHandle, FStdErrHandle);
  if (res.OK) {
    DoStarted();
    if (!IsRunning()) DoFinished();
  }
  return res;
}

general::TSysResult TProcess::Execute(const std::string& title, const std::string& command, const std::vector<std::string>& args,
                                      const std::string& working_folder, int show_cmd, bool elevated) {
  return Execute(title, 0, command, args, working_folder, show_cmd, FInstHandle, elevated);
}

general::TSysResult TProcess::Start(const std::string& title, const std::string& command, const std::vector<std::string>& args,
                                    const std::string& working_folder, int show_cmd, bool elevated) {
  winext::TProcessInformation pi;
  general::TSysResult r =
      winext::SysShellExecuteEx(title, 0, command, args, working_folder, show_cmd, pi, elevated, "", -1, -1, -1);
  if (r.OK) winext::SysTaskCloseHandles(pi);
  return r;
}

TWaitResult TProcess::WaitSlice(std::uint32_t ms) {
  if (FInstHandle.hProcess == 0) return wrSignaled;
  switch (plat::proc::wait(FInstHandle.hProcess, static_cast<int>(ms))) {
    case plat::proc::wait_state::ended: return wrSignaled;
    case plat::proc::wait_state::running: return wrTimeout;
    default: return wrError;
  }
}

bool TProcess::IsRunning() {
  if (FInstHandle.hProcess == 0) return false;
  TWaitResult w = WaitSlice(0);
  if (w == wrTimeout) return true;
  if (w == wrSignaled) {
    std::uint32_t code = 0;
    FExitCode = plat::proc::exit_code(FInstHandle.hProcess, code) ? code : 0;
  }
  Abandon();
  return false;
}

void TProcess::Abandon() { winext::SysTaskCloseHandles(FInstHandle); }

bool TProcess::Terminate(std::uint32_t exit_code) {
  if (!IsRunning()) return true;
  if (!plat::proc::terminate(FInstHandle.hProcess, exit_code)) return false;
  FExitCode = exit_code;
  Abandon();
  CloseRedirection();
  return true;
}

TWaitResult TProcess::WaitFor(std::int32_t timeout_ms) {
  FCancelWait = false;
  auto& clk = rt::clocks();
  std::int64_t rate = clk.count_rate();
  bool has_deadline = timeout_ms >= 0;
  std::int64_t deadline = has_deadline ? clk.count() + static_cast<std::int64_t>(timeout_ms) * rate / 1000 : 0;
  std::uint32_t slice = timeout_ms >= 0 && static_cast<std::uint32_t>(timeout_ms) < FKeepAliveInterval
                            ? static_cast<std::uint32_t>(timeout_ms)
                            : FKeepAliveInterval;
  TWaitResult w;
  for (;;) {
    w = WaitSlice(slice);
    if (w != wrTimeout) break;
    if (DoRunning()) break;
    if (has_deadline && clk.count() >= deadline) break;
  }
  if (!IsRunning()) {
    if (w == wrTimeout) w = wrSignaled;
    CloseRedirection();
  }
  if (FCancelWait) Abandon();
  return w;
}

}  // namespace uprocess
