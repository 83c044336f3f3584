/*
 * Keeps a debug log of the program's runs and acts as the last stop for unhandled exceptions.
 * StartDebugInfoUnit fills the shared configuration, which the other functions read, and writes
 * the start record; EndDebugInfoUnit writes the end record. An uncaught exception goes from the
 * terminate handler to DefaultAppOnException, which logs it and then shows the box. Cancel there
 * travels back as an rt::ProcessExit exception, which has to get through the catch-all blocks on
 * its way.
 */
#include "gui/support/kxdebuginfo.h"

#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <thread>

#include "gui/support/cmdlineparams.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_fileio.h"
#include "gui/support/kxsysutils_files.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxsysutils_strings.h"
#include "gui/support/winext.h"
#include "gui/support/winext_process.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/textfile.h"
#include "platform/system/system.h"
#include "runtime/clock.h"
#include "runtime/file_make.h"
#include "runtime/process_exit.h"

// A symbol supplied by the linker. Only its address has a meaning, and GetDebugInfo prints it as
// HINST.
extern "C" char __executable_start;

namespace kxdebuginfo {

std::function<bool(const std::string&, const std::string&, int)> ExceptionBoxProc;
std::function<std::string(const rtl::TObject*)> SenderNameOf;
std::string ApplicationTitle;

namespace {

std::string env_text(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string time_stamp(double t) { return "[" + rtl::FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", t) + "]"; }

// Both the log's name and the prefix used to find old logs come from here, so they change
// together. For run.exe on pc1 it gives "DEBUG_run_pc1", and a day's log is
// "DEBUG_run_pc1_20240301.log".
std::string base_name() {
  const TDebugInfoCofig& c = DebugInfoConfig();
  return "DEBUG_" + rtl::ChangeFileExt(c.ExeName, "") + "_" + c.ComputerName;
}

std::terminate_handler previous_terminate = nullptr;

// Without a current exception, as when terminate is called directly, there is nothing to report
// and the earlier handler runs at once.
void on_terminate() {
  if (std::exception_ptr p = std::current_exception()) {
    try {
      // The inner block is needed because an exception thrown inside a catch clause is not caught
      // by the other clauses of the same try. The outer block catches the ProcessExit that
      // DefaultAppOnException lets through.
      try {
        std::rethrow_exception(p);
      } catch (const std::exception& e) {
        DefaultAppOnException(nullptr, &e, "");
      } catch (...) {
        DefaultAppOnException(nullptr, nullptr, "");
      }
    } catch (const rt::ProcessExit& e) {
      // Cancel in the box: the end record is written, the program ends with
      // its code. There is no caller left to hand the exit to.
      std::fflush(nullptr);
      // _Exit runs no static destructors or atexit functions and is not bound to flush the C
      // streams, hence the flush just before it.
      std::_Exit(e.code());
    } catch (...) {
      // A failure while reporting: the run ends here in any case.
    }
  }
  if (previous_terminate) previous_terminate();
}

// Opens the log for appending. A new log is created exclusively; an existing
// one is used only when it is a plain file of this user, never through a link.
// -1: refused (no use trying again); otherwise the I/O code of the open.
int open_log(rtl::TextFile& f, const std::string& name) {
  // The descriptor only serves to create the file and is closed again, since the text file below
  // opens it by name.
  int fd = rt::make_new_file(name, O_WRONLY, 0644);
  if (fd >= 0) {
    close(fd);
  } else if (errno != EEXIST) {
    return errno;
  } else {
    struct stat sb {};
    // lstat describes the name itself, so a symbolic link shows up as a link and fails the test
    // for a plain file.
    if (lstat(name.c_str(), &sb) != 0 || !S_ISREG(sb.st_mode) || sb.st_uid != geteuid()) return -1;
  }
  rtl::AssignFile(f, name);
  return kxsysutils::AppendText(f, true);
}

int clear_old_logs(const std::string& dir, const std::string& prefix, double now) {
  // Cutting off the fraction gives midnight today. With now = 45352.6 the limit is 45322, so a log
  // last written at 45321.9 goes and one from 45322.0 stays.
  double limit = static_cast<double>(static_cast<std::int64_t>(now)) - 30;
  int deleted = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end && deleted < 100; it.increment(ec)) {
    std::string n = it->path().filename().string();
    // The length test keeps the prefix and the four-character ending from overlapping in a short
    // name.
    if (n.rfind(prefix, 0) != 0 || n.size() < prefix.size() + 4 || n.substr(n.size() - 4) != filekind::kLog) continue;
    struct stat sb {};
    if (lstat(it->path().c_str(), &sb) != 0 || !S_ISREG(sb.st_mode)) continue;  // never a link
    std::tm tm{};
    localtime_r(&sb.st_mtim.tv_sec, &tm);
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    double when = rtl::EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0);
    // A file that cannot be deleted does not count towards the limit of 100.
    if (when < limit && kxsysutils::ForceDeleteFile(it->path().string())) ++deleted;
  }
  return deleted;
}

}  // namespace

TDebugInfoCofig& DebugInfoConfig() {
  static TDebugInfoCofig c;
  return c;
}

// A first read sets everything. A repeated read keeps the exception handler and the choices about
// the message box and the log, and works out the rest again from the environment and the clock.
void InitDebugInfoConfig(bool AReRead) {
  TDebugInfoCofig& c = DebugInfoConfig();
  if (!AReRead) {
    c.AppExceptionEventHandler = nullptr;
    c.EnableExceptionMessage = true;
  }
  c.FullExeName = plat::sys::program_file();
  c.ExeName = rtl::ExtractFileName(c.FullExeName);
  c.ExePath = rtl::ExtractFilePath(c.FullExeName);
  c.CommandLine = cmdlineparams::CLP().CmdLine();
  c.CurrentDir = plat::sys::current_folder();
  c.ComputerName = env_text("COMPUTERNAME");
  if (c.ComputerName.empty()) c.ComputerName = plat::sys::host_name();
  c.UserName = env_text("USERNAME");
  if (c.UserName.empty()) c.UserName = plat::sys::user_name();
  c.IsQUARVO = rtl::AnsiSameText(env_text("USERDNSDOMAIN"), kInHouseDomain);
  std::int32_t level = 0;
  // A number in the variable wins, so "0" keeps the log off even in the in-house domain. Text that
  // is not a number counts as unset.
  if (!rtl::TryStrToInt(rtl::Trim(env_text("KXDEBUGINFOLEVEL")), level)) level = c.IsQUARVO ? 1 : 0;
  c.DebugInfoLevel = level;
  // Skipped on a repeated read, because EnableDebugInfo has just set the flag and this would undo
  // it.
  if (!AReRead) c.UseDebugInfo = level > 0;
  double now = rtl::Now();
  std::string temp = env_text("TEMP");
  if (temp.empty()) temp = plat::sys::temp_folder();
  // The log's folders are the user's own, as the temporary folder is.
  const std::string top = plat::sys::per_user_name(temp, "KXDebugInfo"), month = rtl::FormatDateTime("yyyy-mm", now);
  c.DebugDir = kxsysutils::JoinPath({temp, top, month});
  // The day is fixed when the configuration is read, so a run that passes midnight goes on writing
  // to the same file.
  c.DebugFile = c.DebugDir + "/" + base_name() + "_" + rtl::FormatDateTime("yyyymmdd", now) + filekind::kLog;
  InstallApplicationExceptionHandlers();
  rtl::UnreportedStreamError = [](const std::string& msg) { WriteDebugInfo(msg, "", "", dmtError); };
  // Folders are made only when the log is on, and if they cannot be made the log is turned off.
  // Registering the folder as owned is what later allows ClearOldLogs to delete in it.
  if (c.UseDebugInfo) {
    std::string why;
    if (!kxsysutils::DirectoryExists(temp)) kxsysutils::ForceDirectories(temp);
    if (plat::sys::make_private_folders(temp, {top, month}, why).empty()) c.UseDebugInfo = false;
    else plat::sys::add_owned_folder(c.DebugDir);
  }
}

// The flag must be set before the repeated read, which looks at it to decide about the folders. It
// may come back false when they cannot be made, so DebugInfoEnabled gives the real outcome.
void EnableDebugInfo(bool AEnable, bool AReInit) {
  TDebugInfoCofig& c = DebugInfoConfig();
  bool changed = c.UseDebugInfo != AEnable;
  c.UseDebugInfo = AEnable;
  if (changed || AReInit) InitDebugInfoConfig(true);
}

bool DebugInfoEnabled() { return DebugInfoConfig().UseDebugInfo; }

std::string GetDebugInfo(std::int32_t ALevel) {
  if (ALevel == 0) return {};
  const TDebugInfoCofig& c = DebugInfoConfig();
  std::string exdate;
  struct stat sb {};
  // If the program file cannot be examined, the EXDATE line stays in the report with no value.
  if (!c.FullExeName.empty() && stat(c.FullExeName.c_str(), &sb) == 0) {
    std::tm tm{};
    localtime_r(&sb.st_mtim.tv_sec, &tm);
    exdate = rtl::FormatDateTime("yyyy-mm-dd hh:nn:ss", rtl::EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1,
                                                                            tm.tm_mday, tm.tm_hour, tm.tm_min,
                                                                            tm.tm_sec, 0));
  }
  std::string r = "EXEVER:";  // program files carry no version resource here
  r += "\r\nEXDATE:" + exdate;
  r += "\r\nSTDATE:" + rtl::FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", c.ProgStartedAt);
  r += "\r\nPID:" + std::to_string(getpid());
  r += "\r\nHINST:" + rtl::IntToHex(reinterpret_cast<std::uintptr_t>(&__executable_start), 16);
  if (ALevel != 1) {
    r += "\r\nCMDLINE:" + c.CommandLine;
    // STRTDIR is the folder noted when the configuration was last read, CURRDIR the one in force
    // now; they differ once the program has changed folder.
    r += "\r\nSTRTDIR:" + c.CurrentDir;
    r += "\r\nCURRDIR:" + plat::sys::current_folder();
    r += "\r\nMODULE:" + c.FullExeName;
    r += "\r\nUSER:" + c.UserName;
    r += "\r\nCOMPUTER:" + c.ComputerName;
    r += "\r\nDEBUGDIR:" + c.DebugDir;
    r += "\r\nCPUCNT:" + std::to_string(plat::sys::processor_count());
    r += "\r\nOSVERSION:" + plat::sys::os_version();
  }
  return r;
}

std::string GetStackTrace(const std::exception*) { return {}; }

std::string GetStackTrace(int ASkip) {
  void* frames[64];
  int n = backtrace(frames, 64);
  char** names = backtrace_symbols(frames, n);
  std::string r;
  // Frame 0 is this function itself, so the added 1 makes ASkip = 0 begin with the caller. The
  // array limits the trace to 64 frames.
  for (int i = ASkip + 1; i < n; ++i) {
    if (!r.empty()) r += "\r\n";
    // backtrace_symbols returns null when it gets no memory; the plain addresses are printed then.
    r += names ? names[i] : rtl::IntToHex(reinterpret_cast<std::uintptr_t>(frames[i]), 16);
  }
  // The names lie in one block together with the array, so a single free releases them all.
  std::free(names);
  return r;
}

std::string GetDebugInfoText(const std::string& AMsg, const std::string& AInfo, const std::string& ATrace,
                             TDebugMsgType AMsgType) {
  std::string t = AMsgType == dmtError ? "DEBUG_MSG_ERROR" : "DEBUG_MSG";
  t += "\r\n" + AMsg;
  if (!AInfo.empty()) t += "\r\nDEBUG_INFO\r\n" + AInfo;
  if (!ATrace.empty()) t += "\r\nDEBUG_TRACE\r\n" + ATrace;
  return t;
}

void WriteDebugInfo(const std::string& AMsg, const std::string& AInfo, const std::string& ATrace,
                    TDebugMsgType AMsgType) {
  try {
    const TDebugInfoCofig& c = DebugInfoConfig();
    if (!c.UseDebugInfo || c.DebugFile.empty()) return;
    rtl::TextFile f;
    int rc = -1;
    static thread_local std::mt19937 rng{std::random_device{}()};
    for (int attempt = 0; attempt < 6 && rc != 0; ++attempt) {
      // The wait is 100, 200, 300, 400 or 500 ms, picked at random so that programs competing for
      // the file do not retry in step. Six attempts have five waits, so the caller can be held up
      // for as long as 2.5 seconds.
      if (attempt > 0) rt::clocks().sleep_ms(100 * (1 + static_cast<int>(rng() % 5)));
      rc = open_log(f, c.DebugFile);
      if (rc < 0) return;
    }
    if (rc != 0) return;
    // Reading IOResult also clears it, so a code left from the opening is not taken for a failure
    // of the first line.
    rtl::IOResult();
    auto line = [&](const std::string& s) {
      rtl::WriteLn(f, s);
      return rtl::IOResult() == 0;
    };
    std::string text = GetDebugInfoText(AMsg, AInfo, ATrace, AMsgType);
    // The chain stops at the first line that fails, so a record may lack its end. The empty line
    // separates complete records.
    if (line("DEBUG_START " + time_stamp(rtl::Now())) && line(text) && line("DEBUG_END " + time_stamp(rtl::Now())))
      line("");
    kxsysutils::CloseFile(f, true);
    rtl::IOResult();
  } catch (...) {
    // The log never raises.
  }
}

std::string ExceptionBoxText(const std::string& AMsg) {
  return AMsg + "\r\n\r\nSelect: OK to continue or CANCEL to terminate application\r\n"
                "(if terminating application, any unsaved data will be lost)";
}

void ShowExecptionMessage(const std::string& AMsg, int AIconIndex, bool AForce) {
  const TDebugInfoCofig& c = DebugInfoConfig();
  if (!AForce && !c.EnableExceptionMessage) return;
  std::string caption = ApplicationTitle.empty() ? c.ExeName : ApplicationTitle;
  // Without a box there is nobody to choose Cancel, so the program goes on.
  bool ok = true;
  if (ExceptionBoxProc) ok = ExceptionBoxProc(caption, ExceptionBoxText(AMsg), AIconIndex);
  else std::cerr << caption << ": " << ExceptionBoxText(AMsg) << std::endl;
  if (!ok) {
    // The end record has to be written before the throw, as control does not come back here.
    ProgramEnd();
    throw rt::ProcessExit(1);
  }
}

void DefaultAppOnException(const rtl::TObject* ASender, const std::exception* AException, const std::string& AMsg) {
  try {
    std::string object = "Unknown";
    if (ASender) object = (SenderNameOf ? SenderNameOf(ASender) : std::string()) + "(" + ASender->ClassName() + ")";
    // EAbort is the silent exception: it gets no record, no handler call and no box. A null
    // AException passes both casts as null and gets the general text below.
    if (dynamic_cast<const rtl::EAbort*>(AException)) return;
    const auto* rex = dynamic_cast<const rtl::Exception*>(AException);
    std::string error = rex ? "(" + rex->ClassName() + ")" + rex->Message : std::string("Error message not specified");
    // With no text from the caller, an EConvertError from a TButton named Go becomes: Unexpected
    // exception from object "Go(TButton)":(EConvertError) and then its message.
    std::string msg = (AMsg.empty() ? "Unexpected exception from object \"" + object + "\"" : AMsg) + ":" + error;
    if (const auto& handler = DebugInfoConfig().AppExceptionEventHandler) {
      // The program's own handler runs first and can stop the report by raising EAbort. Another
      // rtl::Exception from it is dropped and the report goes on, while any other type ends the
      // report in the outer catch.
      try {
        handler(ASender, AException, msg);
      } catch (const rtl::EAbort&) {
        return;
      } catch (const rtl::Exception&) {
      }
    }
    // The record is written before the box appears, so it is in the log whatever the user chooses.
    WriteDebugInfo(msg, GetDebugInfo(kFullReport), GetStackTrace(AException), dmtError);
    if (DebugInfoConfig().EnableExceptionMessage) ShowExecptionMessage(msg, 1, false);
  } catch (const rt::ProcessExit&) {
    throw;  // Cancel in the box ends the program
  } catch (...) {
  }
}

void InstallApplicationExceptionHandlers() {
  std::terminate_handler cur = std::get_terminate();
  // This runs on each read of the configuration. Without the test a second call would save
  // on_terminate as its own predecessor, and it would then call itself without end.
  if (cur != on_terminate) {
    previous_terminate = cur;
    std::set_terminate(on_terminate);
  }
}

// Called at both the start and the end of a run. It does nothing when the external program is not
// in the program's folder, and otherwise passes it the log's name as a separate argument after
// "/DF".
void CheckDebugInfoExt() {
  const TDebugInfoCofig& c = DebugInfoConfig();
  std::string prog = kxsysutils::JoinPath({c.ExePath, kDebugInfoExtProgram});
  if (c.ExePath.empty() || !kxsysutils::FileExists(prog)) return;
  winext::TProcessInformation pi;
  general::TSysResult r = winext::SysShellExecuteEx("", 0, prog, std::vector<std::string>{"/DF", c.DebugFile},
                                                    c.ExePath, 0, pi, false, "", -1, -1, -1);
  if (r.OK) winext::SysTaskCloseHandles(pi);
}

// Does the work on the calling thread with the caller's idea of the current time, which makes the
// age limit and the count of deleted files predictable.
int ClearOldLogsNow(double ANow) {
  const TDebugInfoCofig& c = DebugInfoConfig();
  if (c.DebugDir.empty() || !plat::sys::inside_owned_folder(c.DebugDir)) return 0;
  return clear_old_logs(c.DebugDir, base_name() + "_", ANow);
}

void ClearOldLogs() {
  const TDebugInfoCofig& c = DebugInfoConfig();
  if (c.DebugDir.empty() || !plat::sys::inside_owned_folder(c.DebugDir)) return;
  // The thread takes copies: it may outlive the configuration at the end of the run.
  std::thread([dir = c.DebugDir, prefix = base_name() + "_", now = rtl::Now()] {
    // An exception leaving a thread's function calls std::terminate, so without this block a
    // failed clean-up would end the whole program.
    try {
      clear_old_logs(dir, prefix, now);
    } catch (...) {
    }
  }).detach();
}

// The record comes first so that, with the log on, the file has normally been created by the time
// its name is handed to the external program.
void ProgramStart() {
  WriteDebugInfo("Program Start.", GetDebugInfo(kFullReport), "", dmtInfo);
  CheckDebugInfoExt();
  ClearOldLogs();
}

void ProgramEnd() {
  WriteDebugInfo("Program End.", GetDebugInfo(1), "", dmtInfo);
  CheckDebugInfoExt();
}

// The order matters: the start record prints ProgStartedAt as STDATE and needs the file name that
// InitDebugInfoConfig works out, since WriteDebugInfo returns at once while that name is empty.
void StartDebugInfoUnit() {
  DebugInfoConfig().ProgStartedAt = rtl::Now();
  InitDebugInfoConfig(false);
  ProgramStart();
}

void EndDebugInfoUnit() { ProgramEnd(); }

}  // namespace kxdebuginfo
