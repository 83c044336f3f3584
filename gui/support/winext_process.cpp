#include "gui/support/winext_process.h"

#include "platform/process/process.h"
#include "platform/rtl/sysutils.h"

namespace winext {

std::string SysPathAddQuotes(const std::string& path) {
  std::string p = rtl::Trim(path);
  if (p.size() >= 2 && p.front() == '"' && p.back() == '"') return p;
  if (p.find_first_of(" &<>()@^|,") != std::string::npos) return "\"" + p + "\"";
  return p;
}

std::string SysBuildCommandLine(const std::string& program, const std::string& params) {
  return rtl::Trim(SysPathAddQuotes(rtl::Trim(program)) + " " + rtl::Trim(params));
}

general::TSysResult SysShellExecuteEx(const std::string& title, std::uint64_t, const std::string& program,
                                      const std::vector<std::string>& args, const std::string& working_folder, int,
                                      TProcessInformation& pi, bool elevated, const std::string&, int std_in,
                                      int std_out, int std_err, bool ends_with_caller) {
  general::TSysResult res;
  res.Clear(false);
  (void)title;
  std::string folder = rtl::Trim(working_folder);
  pi = TProcessInformation{};
  if (elevated) return res.SetResult(false, kElevationRefused, kElevationRefusedMsg);

  plat::proc::spawn_request r;
  r.program = rtl::Trim(program);
  if (r.program.size() >= 2 && r.program.front() == '"' && r.program.back() == '"')
    r.program = r.program.substr(1, r.program.size() - 2);  // quoted as a command line would have it
  r.args = args;
  r.working_dir = folder;
  r.stdin_fd = std_in;
  r.stdout_fd = std_out;
  r.stderr_fd = std_err;
  r.end_with_caller = ends_with_caller;
  plat::proc::spawn_result s = plat::proc::spawn(r);
  if (s.error != 0) return res.SetResult(false, s.error, s.message);
  pi.hProcess = s.handle;
  pi.dwProcessId = static_cast<std::uint32_t>(s.pid);
  return res.SetResult(true, 0, "");
}

bool SysTaskCompleteEx(TProcessInformation& pi, int close_mode, std::uint32_t& exit_code) {
  bool ended = pi.hProcess == 0 || plat::proc::wait(pi.hProcess, 0) == plat::proc::wait_state::ended;
  if (ended && pi.hProcess != 0) {
    std::uint32_t code = 0;
    exit_code = plat::proc::exit_code(pi.hProcess, code) ? code : plat::proc::kUnknownExitCode;
  }
  if (close_mode == 2 || (close_mode == 1 && ended)) SysTaskCloseHandles(pi);
  return ended;
}

void SysTaskCloseHandles(TProcessInformation& pi) {
  SysCloseHandle(pi.hProcess);
  SysCloseHandle(pi.hThread);
  pi = TProcessInformation{};
}

void SysCloseHandle(std::uint64_t& handle) {
  if (handle != 0) plat::proc::close_handle(handle);
  handle = 0;
}

}  // namespace winext
