#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <filesystem>

#include "gui/support/commonfunc.h"
#include "gui/support/kxsysutils_fileio.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxsysutils_strings.h"
#include "gui/support/kxutil.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

namespace kxutil {
namespace {

void line(rtl::TextFile& F, const std::string& text) { rtl::WriteLn(F, text); }

// The writers that report nothing raise the pending I/O error.
void raise_pending() { rtl::CheckIO(); }

// A name is written into one batch line: a line break in it would start a
// line of its own, which the command processor would then run.
std::string name_problem(const std::string& name) {
  if (name.find_first_of(std::string("\r\n\0", 3)) == std::string::npos) return {};
  std::string shown;
  for (char c : name) shown += c == '\r' ? "\\r" : c == '\n' ? "\\n" : c == '\0' ? "\\0" : std::string(1, c);
  return "The name \"" + shown + "\" holds a line break or NUL and cannot be written to a batch file";
}

// Raises EInOutError (EINVAL) before anything is written when a name cannot
// go into a batch line.
void check_names(std::initializer_list<const std::string*> names) {
  for (const std::string* n : names)
    if (std::string why = name_problem(*n); !why.empty()) throw rtl::EInOutError(why, EINVAL);
}

std::string upper_name(const std::string& program) {
  return rtl::AnsiUpperCase(rtl::ChangeFileExt(rtl::ExtractFileName(program), ""));
}

}  // namespace

std::string KXAddQuotes(const std::string& APath) { return winext::SysPathAddQuotes(APath); }

std::string KXOmitQuotes(const std::string& S) { return kxsysutils::StrOmitQuotes(S); }

TResult<> SetBatCodePage(rtl::TextFile& F, std::uint16_t ACodePage) {
  TResult<> r;
  commonfunc::ClearResult(r, false);
  std::uint16_t cp = ACodePage == 0 ? kBatCodePage : ACodePage;
  rtl::IOResult();
  line(F, "chcp " + std::to_string(cp));
  int io = rtl::IOResult();
  r.Code = io;
  r.OK = io == 0;
  if (!r.OK)
    r.Msg = "ERROR while writing CodePage " + std::to_string(cp) + " to file " + F.Name() + ": " +
            kxsysutils::IOErrorMsg(io, true);
  return r;
}

bool ChangeDirBat(rtl::TextFile& F, const std::string& ADir, std::string& AMsg) {
  if (std::string why = name_problem(ADir); !why.empty()) {
    AMsg = why;
    return false;
  }
  if (ADir.empty() || ADir[0] != '/') {
    AMsg += "Dir name \"" + ADir + "\" had no colon at pos 2 [ChangeDirBat]";
    return false;
  }
  rtl::IOResult();
  line(F, "cd " + KXAddQuotes(ADir));
  int io = rtl::IOResult();
  if (io != 0) {
    AMsg = "Unable to CD " + ADir + " in file " + F.Name() + ": " + kxsysutils::IOErrorMsg(io, true);
    return false;
  }
  return true;
}

bool AppendToLog(rtl::TextFile& F, const std::string& AMainLog, const std::string& ALog) {
  check_names({&AMainLog, &ALog});
  line(F, "copy " + KXAddQuotes(AMainLog) + "+" + KXAddQuotes(ALog));
  line(F, "del " + KXAddQuotes(ALog));
  return true;
}

bool RunInBat(rtl::TextFile& F, const std::string& AOption, const std::string& AProgram, const std::string& AInput,
              const std::string& ALog, const std::string& AMainLog) {
  check_names({&AOption, &AProgram, &AInput, &ALog, &AMainLog});
  std::string prog = KXAddQuotes(AProgram), log = KXAddQuotes(ALog), main_log = KXAddQuotes(AMainLog);
  rtl::IOResult();
  line(F, "echo ** Starting run of " + prog + " >> " + main_log);
  line(F, "echo ** " + prog + " did not produce " + log + " > " + log);
  line(F, prog + " -" + AOption + " " + KXAddQuotes(AInput) + " -lon " + log);
  AppendToLog(F, AMainLog, ALog);
  line(F, "echo ** End of run of " + prog + " >> " + main_log);
  raise_pending();
  return true;
}

bool TestExistInBat(rtl::TextFile& F, const std::string& AFile, const std::string& AProgram,
                    const std::string& AMainLog, const std::string& ALabel) {
  check_names({&AFile, &AProgram, &AMainLog, &ALabel});
  std::string file = KXAddQuotes(AFile);
  rtl::IOResult();
  line(F, "if exist " + file + " goto " + ALabel);
  line(F, "echo **** file " + file + " not created by " + KXAddQuotes(upper_name(AProgram)) + " >> " +
              KXAddQuotes(AMainLog));
  line(F, "goto error");
  line(F, ":" + ALabel);
  line(F, "if errorlevel 1 goto error");
  raise_pending();
  return true;
}

std::string KXBatCommandQualifiers(const std::string& AAltKXDir) {
  return AAltKXDir.empty() ? "/c " : "/e:2000 /c ";
}

std::string GetNextTempName(const std::string& AFolder, const std::string& AExt, std::int32_t& ACounter) {
  return CreateNumberedFile(kxsysutils::IncludeTrailingPathDelimiter(AFolder) + "kx", "." + AExt, ACounter);
}

std::string CommandProcessor() {
  const char* c = std::getenv("COMSPEC");
  return c ? rtl::Trim(c) : std::string();
}

namespace {
std::string command_processor_missing = "No command processor has been looked for.";
}  // namespace

bool SetCommandProcessor(const std::string& AProgramFolder) {
  if (AProgramFolder.empty()) {
    unsetenv("COMSPEC");
    command_processor_missing = "The command processor kxcmd was not looked for: the program's folder is not known.";
    return false;
  }
  // Beside the program when installed; in the build tree each program has a
  // folder of its own next to kxcmd's.
  std::string sought;
  for (const char* rel : {"kxcmd", "../kxcmd/kxcmd"}) {
    std::string p = (std::filesystem::path(AProgramFolder) / rel).lexically_normal().string();
    if (kxsysutils::FileExists(p)) {
      command_processor_missing.clear();
      return setenv("COMSPEC", p.c_str(), 1) == 0;
    }
    sought += "\r\n  " + p;
  }
  // Whatever COMSPEC held before is some other processor (a shell, say) that
  // would read our batch files its own way: batch files are then not run.
  unsetenv("COMSPEC");
  command_processor_missing = "The command processor kxcmd, which runs batch files, is missing: there is no" + sought;
  return false;
}

std::string CommandProcessorMissingText() { return command_processor_missing; }

}  // namespace kxutil
