/*
 * Builds audit records and appends them to a text file, either at once or in groups through a
 * cache. A static object installs AuditAssertErrorProc as the assertion handler at program start
 * and puts the earlier handler back at exit. A failed assertion then goes either to that earlier
 * handler or into the log, depending on the pending type. Everything works on the one State
 * returned by state(), which has no lock.
 */
#include "gui/support/kxauditlog.h"

#include <cstdlib>

#include "gui/support/kxsysutils_fileio.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxsysutils_strings.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/textfile.h"
#include "platform/system/system.h"
#include "runtime/clock.h"

namespace kxauditlog {
namespace {

const char* const kTypeNames[] = {"Assert", "Audit", "Info", "Warning", "Error", "Debug"};

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// The constructor calls state() first, so the State is complete before this object is and, by the
// rules for statics, is destroyed after it. The destructor can therefore still use the handler and
// the cache.
struct unit_life {
  unit_life() {
    state().Cache.clear();
    SetAudtLogFileName("");
    // An earlier handler is saved only once. Saving again after the installation would store
    // AuditAssertErrorProc as its own predecessor, and an ordinary failed assertion would call
    // itself without end.
    if (!state().PreviousHandler) {
      state().PreviousHandler = AssertErrorProc();
      AssertErrorProc() = AuditAssertErrorProc;
    }
  }
  ~unit_life() {
    AssertErrorProc() = state().PreviousHandler;
    FlushAuditLogCache();
  }
};

}  // namespace

State& state() {
  static State s;
  return s;
}

TAssertErrorProc& AssertErrorProc() {
  static TAssertErrorProc proc = [](const std::string& m, const std::string& f, int l, std::uintptr_t) {
    throw EAssertionFailed(m + " (" + f + ", line " + std::to_string(l) + ")");
  };
  return proc;
}

namespace {
unit_life life;
}  // namespace

void Assert(bool ACondition, const std::string& AMessage, const std::string& AFileName, int ALineNumber) {
  if (!ACondition && AssertErrorProc())
    AssertErrorProc()(AMessage, AFileName, ALineNumber, reinterpret_cast<std::uintptr_t>(__builtin_return_address(0)));
}

std::string AuditTypeName(int AType) { return AType >= 0 && AType <= 5 ? kTypeNames[AType] : std::string(); }

std::string AuditTimeStamp(double ANow) { return "[" + rtl::FormatDateTime("yyyy-dd-mm hh:nn:ss.zzz", ANow) + "] "; }

void WriteAuditLog(const std::string& AMsg, int AType) {
  WriteAuditLog(AuditTimeStamp(rtl::Now()) + "[" + AuditTypeName(AType) + "][Msg]" + AMsg + "[/Msg]");
}

void WriteAuditLog(const std::string& ALine) {
  State& s = state();
  if (!s.On) return;
  // With a limit of 3 the first two lines only wait in memory; the third brings the size to 3 and
  // all three are written. The switch is tested before this, so a line that arrives while it is
  // off is not cached either.
  if (s.CacheLimit > 0) {
    s.Cache.push_back(ALine);
    if (static_cast<std::int32_t>(s.Cache.size()) >= s.CacheLimit) FlushAuditLogCache();
    return;
  }
  WriteAuditLogFile(ALine);
}

void WriteAuditLogFile(const std::string& ALine) {
  const std::string& name = state().FileName;
  if (name.empty()) return;
  rtl::TextFile f;
  int rc = -1;
  // The -1 lets the loop start, and 0 ends it. A line that cannot be written after the last
  // attempt is dropped without a report to the caller.
  for (int attempt = 0; attempt < 5 && rc != 0; ++attempt) {
    rtl::AssignFile(f, name);
    rc = kxsysutils::AppendText(f, true);
    // Appending needs an existing file, so a missing one is created here within the same attempt.
    if (rc == ENOENT) rc = kxsysutils::RewriteText(f, true);
    // A file busy in another program is tried again after 10 ms; other
    // failures end the attempts.
    if (rc == EBUSY || rc == ETXTBSY || rc == EAGAIN) rt::clocks().sleep_ms(10);
    else if (rc != 0) break;
  }
  if (rc != 0) return;
  rtl::WriteLn(f, ALine);
  kxsysutils::CloseFile(f, true);
  rtl::IOResult();
}

void FlushAuditLogCache() {
  State& s = state();
  for (const std::string& line : s.Cache) WriteAuditLogFile(line);
  s.Cache.clear();
}

std::string DefaultAuditLogFileName() {
  std::string exe = rtl::ChangeFileExt(rtl::ExtractFileName(plat::sys::program_file()), "");
  std::string name = exe + "_" + rtl::FormatDateTime("yyyymmdd", rtl::Now()) + "_Audit.log";
  std::string folder;
  std::string keep = kxsysutils::ExcludeTrailingPathDelimiter(env("KXKEEP"));
  if (!keep.empty() && kxsysutils::DirectoryExists(keep)) {
    // Both paths lose their trailing delimiter before the comparison, so "/a/" and "/a" count as
    // the same folder and the log goes to "/a/KXKEEP".
    std::string kxdir = kxsysutils::ExcludeTrailingPathDelimiter(env("KXDIR"));
    if (!kxdir.empty() && keep == kxdir) {
      keep = kxsysutils::JoinPath({keep, "KXKEEP"});
      kxsysutils::ForceDirectories(keep);
    }
    if (kxsysutils::DirectoryExists(keep) && kxsysutils::DirectoryWriteable(keep)) folder = keep;
  }
  if (folder.empty()) {
    std::string tmp = env("KXTEMP");
    if (!tmp.empty() && kxsysutils::DirectoryExists(tmp) && kxsysutils::DirectoryWriteable(tmp)) folder = tmp;
  }
  // The last choice is taken as it is, without the tests for existence and writing that the other
  // two folders must pass.
  if (folder.empty()) folder = env("TEMP");
  return kxsysutils::IncludeTrailingPathDelimiter(folder) + name;
}

void SetAudtLogFileName(const std::string& AFileName) {
  state().FileName = AFileName.empty() ? DefaultAuditLogFileName() : AFileName;
}

void AuditAssertErrorProc(const std::string& AMessage, const std::string& AFileName, int ALineNumber,
                          std::uintptr_t AErrorAddr) {
  State& s = state();
  // The destructor resets the type on every way out, also when the earlier handler throws. A
  // pending type thus covers one failed assertion only.
  struct reset_pending {
    ~reset_pending() { state().PendingType = atAssert; }
  } reset;
  if (s.PendingType == atAssert && s.PreviousHandler) {
    s.PreviousHandler(AMessage, AFileName, ALineNumber, AErrorAddr);
    return;
  }
  // Here the function returns normally, so the code after the failed Assert goes on running, even
  // when the switch is off and the record is dropped.
  WriteAuditLog(AuditTimeStamp(rtl::Now()) + "[" + AuditTypeName(s.PendingType) + "][Msg]" + AMessage + "[/Msg][File]" +
                AFileName + "[/File][Line]" + std::to_string(ALineNumber) + "[/Line][Addr]" +
                rtl::IntToHex(AErrorAddr, 16) + "[/Addr]");
}

}  // namespace kxauditlog
