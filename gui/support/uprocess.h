// The process runner (unit `uprocess`): runs one program and follows it,
// optionally with its standard output and error sent to new files; tells the
// caller through callbacks when the program has started, while it runs and
// when it is found ended right after the start; waits for its end in short
// slices with an optional time-out and a way to cancel the wait; and can
// terminate it.
//
//   auto p = uprocess::GetNewProcess();
//   p->Process().OnRunning = [](uprocess::TProcess&, bool& cancel) { pump(); };
//   general::TSysResult r = p->Process().Execute("x release check", prog, "-sti x.sti", dir, 2, false);
//   if (r.OK && p->Process().WaitFor(-1) == uprocess::wrSignaled) ...
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "gui/support/general.h"
#include "gui/support/winext_process.h"

namespace uprocess {

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError, wrIOCompletion };

class TProcess;
using TProcessNotifyEvent = std::function<void(TProcess&)>;
using TProcessNotifyCancelEvent = std::function<void(TProcess&, bool& cancel)>;

class IProcess {
 public:
  virtual ~IProcess() = default;
  virtual TProcess& Process() = 0;
};

class TProcess : public IProcess {
 public:
  TProcess() = default;
  ~TProcess() override;
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;

  TProcess& Process() override { return *this; }

  // Starts the program into `pi` (the short form uses the object's own
  // record, which is the one IsRunning and WaitFor follow). Redirection
  // files must not exist yet; one that cannot be created fails the start
  // (its output would otherwise be lost).
  general::TSysResult Execute(const std::string& title, std::uint64_t parent_window, const std::string& command,
                              const std::vector<std::string>& args, const std::string& working_folder, int show_cmd,
                              winext::TProcessInformation& pi, bool elevated);
  general::TSysResult Execute(const std::string& title, const std::string& command, const std::vector<std::string>& args,
                              const std::string& working_folder, int show_cmd, bool elevated);
  // Starts a program without following it.
  static general::TSysResult Start(const std::string& title, const std::string& command, const std::vector<std::string>& args,
                                   const std::string& working_folder, int show_cmd, bool elevated);

  bool IsRunning();
  std::uint32_t ExitCode() const { return FExitCode; }
  bool Terminate(std::uint32_t exit_code);
  void Abandon();
  void CancelWait() { FCancelWait = true; }
  bool WaitCancelled() const { return FCancelWait; }
  // Waits for the end in slices of the keep-alive interval (or the time-out
  // when shorter); a negative time-out waits without limit.
  TWaitResult WaitFor(std::int32_t timeout_ms);

  // Properties.
  const winext::TProcessInformation& InstHandle() const { return FInstHandle; }
  void SetInstHandle(const winext::TProcessInformation& pi);
  const std::string& RunOnDesktop() const { return FRunOnDesktop; }
  void SetRunOnDesktop(const std::string& d) { FRunOnDesktop = d; }
  const std::string& StdOutFile() const { return FStdOutFile; }
  void SetStdOutFile(const std::string& f);
  const std::string& StdErrFile() const { return FStdErrFile; }
  void SetStdErrFile(const std::string& f);
  std::uint32_t KeepAliveInterval() const { return FKeepAliveInterval; }
  void SetKeepAliveInterval(std::uint32_t ms) { FKeepAliveInterval = ms == 0 ? 1 : ms; }

  TProcessNotifyEvent OnStarted;
  TProcessNotifyCancelEvent OnRunning;
  TProcessNotifyEvent OnFinished;

  // Open redirection descriptors (-1 when none); the error one may be the
  // output one. Visible for tests.
  int StdOutHandle() const { return FStdOutHandle; }
  int StdErrHandle() const { return FStdErrHandle; }

 private:
  TWaitResult WaitSlice(std::uint32_t ms);
  void CloseRedirection();
  void DoStarted();
  bool DoRunning();
  void DoFinished();

  std::string FStdOutFile;
  std::string FStdErrFile;
  int FStdOutHandle = -1;
  int FStdErrHandle = -1;
  winext::TProcessInformation FInstHandle;
  std::uint32_t FExitCode = 0;
  std::string FRunOnDesktop;
  bool FCancelWait = false;
  std::uint32_t FKeepAliveInterval = 100;
};

std::shared_ptr<IProcess> GetNewProcess();

// Callbacks run on the program's main thread. A caller on another thread
// hands them over through this hook (the window layer installs one that
// runs the call on the main thread and waits for it); without one they run
// directly.
void SetSynchronizeProc(std::function<void(const std::function<void()>&)> proc);

}  // namespace uprocess
