// qmUtil: file copies with identity checks, deletion with a check, checks
// with messages, conversions and standard messages.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "gui/forms/dirchooser.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/workarea.h"
#include "gui/support/commonfunc_strings.h"
#include "gui/support/kxauditlog.h"
#include "gui/support/kxsysutils_fileio.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "gui/support/txtfile.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/textfile.h"
#include "runtime/file_make.h"

namespace fs = std::filesystem;

namespace qmutil {

namespace {

std::string DoubleQuoted(const std::string& s) { return commonfunc::QuotedString(s, '"'); }

void Audit(const std::string& trace, const std::string& err, int type = kxauditlog::atError) {
  kxauditlog::WriteAuditLog(trace + ":" + err, type);
}

// Looks at the name itself, not at what it leads to: a symbolic link whose target is missing still
// counts as present, so the callers remove it before they copy. Each lstat failure counts as
// absent, whatever its cause.
bool EntryExists(const std::string& f) {
  struct stat sb {};
  return ::lstat(f.c_str(), &sb) == 0;
}

// Copies the bytes of one file to a new file, judging every write and the
// close, checks the copy's size and gives it the source's modification time
// to the nanosecond. A failed copy is removed.
bool CopyWithTime(const std::string& src, const std::string& dst, std::string& why) {
  int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    why = std::strerror(errno);
    return false;
  }
  // Type, size and times come from the open descriptor, so they describe the very file being read
  // even if the name is replaced meanwhile. The size is compared with the byte count at the end.
  struct stat sb {};
  if (::fstat(in, &sb) != 0 || !S_ISREG(sb.st_mode)) {
    why = "not a regular file";
    ::close(in);
    return false;
  }
  int out = rt::make_new_file(dst, O_WRONLY, 0644);
  if (out < 0) {
    why = std::strerror(errno);
    ::close(in);
    return false;
  }
  char buf[65536];
  long long total = 0;
  bool ok = true;
  for (;;) {
    ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      ok = false;
      break;
    }
    if (n == 0) break;
    // One write may take less than it was given. With 65536 bytes read and 40000 accepted, off
    // becomes 40000 and the next round offers the remaining 25536 from there.
    for (ssize_t off = 0; off < n;) {
      ssize_t w = ::write(out, buf + off, static_cast<std::size_t>(n - off));
      if (w < 0 && errno == EINTR) continue;
      // A write of zero bytes sets no errno, hence the fixed text; taking it as a failure also
      // keeps this loop from spinning without progress.
      if (w <= 0) {
        why = w < 0 ? std::strerror(errno) : "nothing written";
        ok = false;
        break;
      }
      off += w;
      total += w;
    }
    if (!ok) break;
  }
  ::close(in);
  // Errors of delayed writing can surface only here or at the close, so both are judged before the
  // copy counts as good.
  if (ok && ::fsync(out) != 0) {
    why = std::strerror(errno);
    ok = false;
  }
  // The close stands first in the condition so that it runs after a failure too; testing ok second
  // keeps the earlier, more telling reason in why.
  if (::close(out) != 0 && ok) {
    why = std::strerror(errno);
    ok = false;
  }
  // Catches a source that grew or shrank while it was being read.
  if (ok && total != sb.st_size) {
    why = "copy is " + std::to_string(total) + " bytes, source " + std::to_string(sb.st_size);
    ok = false;
  }
  if (ok) {
    // Set after the last write, which would otherwise move the modification time again. The access
    // time is carried over too.
    timespec times[2] = {sb.st_atim, sb.st_mtim};
    if (::utimensat(AT_FDCWD, dst.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) {
      why = std::strerror(errno);
      ok = false;
    }
  }
  // The returns further up happen before dst is created, so they leave that name alone; from here
  // on a failure leaves no partial file.
  if (!ok) ::unlink(dst.c_str());
  return ok;
}

}  // namespace

// A name that is already absent counts as success. Otherwise the outcome is judged by whether the
// entry is gone, not by what the delete call reported.
bool DeleteFileAndCheck(const std::string& FileName, std::string* Why) {
  if (!EntryExists(FileName)) return true;
  int error = 0;
  // Only a busy name may go a moment later; a refusal (an immutable file,
  // a folder that may not be written, a folder in the file's place) stays,
  // and is reported at once rather than after a minute of retries.
  for (int i = 0; i < 99 && EntryExists(FileName); ++i) {
    if (kxutil::KillFile(FileName)) continue;
    // Taken at once, because the lstat in the loop condition could overwrite errno.
    error = errno;
    if (error != EBUSY && error != EINTR) break;
  }
  if (!EntryExists(FileName)) return true;
  const std::string text = "Could not delete file " + FileName + (error != 0 ? " (" + std::string(std::strerror(error)) + ")" : "");
  if (Why) *Why = text;
  workarea::KXMsgDlg(text, wnd::mtError, wnd::Btns(wnd::mbOK), 0);
  return false;
}

// Source and Dest have to name different files, since Dest is deleted before Source is opened.
// When the copying fails, the former Dest is gone as well and no new one is left.
bool FileCopyPossiblyIncId2(const std::string& Source, const std::string& Dest, bool IncludeId, std::string& ErrMsg) {
  ErrMsg.clear();
  const std::string trace = "FileCopyPossiblyIncId2(" + DoubleQuoted(Source) + ", " + DoubleQuoted(Dest) + ", " +
                            (IncludeId ? "-1" : "0") + ")";
  if (!EntryExists(Source)) {
    ErrMsg = "Source file " + DoubleQuoted(Source) + " does not exist";
    Audit(trace, ErrMsg);
    return false;
  }
  if (EntryExists(Dest)) {
    kxutil::KillFile(Dest);
    if (EntryExists(Dest)) {
      ErrMsg = "Could not delete dest file " + DoubleQuoted(Dest);
      Audit(trace, ErrMsg);
      return false;
    }
  }
  std::string why;
  if (!CopyWithTime(Source, Dest, why)) {
    ErrMsg = "Could not copy " + DoubleQuoted(Source) + " to " + DoubleQuoted(Dest) + ": " + why;
    Audit(trace, ErrMsg);
    return false;
  }
  if (!EntryExists(Dest)) {
    ErrMsg = "Dest file " + Dest + " does not exist";
    return false;
  }
  // Compares the ids of the finished files. On a mismatch the copy stays on disk, although the
  // result is false.
  if (kxutil::GetFileId(Dest) != kxutil::GetFileId(Source)) {
    ErrMsg = "Dest has wrong FileId";
    return false;
  }
  return true;
}

bool FileCopyIncId(const std::string& Source, const std::string& Dest) {
  std::string e;
  return FileCopyPossiblyIncId2(Source, Dest, true, e);
}

// Expects an existing folder and does not create one, unlike FileCopyIncIdIfNecessary. A target
// that cannot be deleted is reported twice: DeleteFileAndCheck shows a dialog with the system's
// reason, and ErrMsg goes to the caller.
bool FileCopyToDirDeleteFirst(const std::string& Source, const std::string& DestDir, std::string& ErrMsg) {
  ErrMsg.clear();
  const std::string trace = "FileCopyToDirDeleteFirst(" + DoubleQuoted(Source) + ", " + DoubleQuoted(DestDir) + ")";
  std::error_code ec;
  if (!fs::is_directory(DestDir, ec)) {
    ErrMsg = "Dest dir " + DoubleQuoted(DestDir) + " does not exist";
    Audit(trace, ErrMsg);
    return false;
  }
  std::string dest = kxsysutils::MakeFullFileName(DestDir, rtl::ExtractFileName(Source));
  if (EntryExists(dest) && !DeleteFileAndCheck(dest)) {
    ErrMsg = "Could not delete DestFile " + DoubleQuoted(dest);
    Audit(trace, ErrMsg);
    return false;
  }
  return FileCopyPossiblyIncId2(Source, dest, false, ErrMsg);
}

bool FileCopyIncIdIfNecessary(const std::string& Source, const std::string& DestDir, std::string& ErrMsg) {
  ErrMsg.clear();
  const std::string trace = "FileCopyIncIdIfNecessary(" + DoubleQuoted(Source) + ", " + DoubleQuoted(DestDir) + ")";
  if (!EntryExists(Source)) {
    ErrMsg = "OrigFile " + DoubleQuoted(Source) + " does not exist";
    Audit(trace, ErrMsg);
    return false;
  }
  double id = kxutil::GetFileId(Source);
  std::error_code ec;
  // A folder that cannot be made is only logged here; the copy further down then fails and fills
  // ErrMsg.
  if (!fs::is_directory(DestDir, ec) && !kxsysutils::ForceDirectories(DestDir))
    Audit(trace, "Dest dir could not be created");
  std::string dest = kxsysutils::MakeFullPathName(DestDir, rtl::ExtractFileName(Source));
  // The same name alone is not enough to skip the copy: a target with another id is replaced.
  if (EntryExists(dest) && kxutil::GetFileId(dest) == id) {
    Audit(trace, "Dest file already exists - nothing to copy", kxauditlog::atInfo);
    return true;
  }
  return FileCopyPossiblyIncId2(Source, dest, true, ErrMsg);
}

// OK false with Code 0 means the source is missing, and only then is Msg filled. A failed copy
// gives a nonzero Code and no dialog, whatever Silent says.
TResult<> FileCopyIfExists(const std::string& Source, const std::string& Dest, bool Silent) {
  TResult<> r;
  r.OK = false;
  r.Code = 0;
  if (EntryExists(Source)) {
    r.Code = kxutil::FileCopy(Source, Dest);
    r.OK = r.Code == 0;
    return r;
  }
  r.Msg = "Sorry, source file\r\n" + Source + "\r\n" + "does not exist." + "\r\n" + "[FileCopyIfExists]";
  if (!Silent) workarea::KXMsgDlg(r.Msg, wnd::mtError, wnd::Btns(wnd::mbOK), 0);
  return r;
}

bool CheckFileExistsMsg(const std::string& FileName) {
  if (kxutil::CheckFileExists(FileName)) return true;
  workarea::KXMsgDlg("File " + FileName + " does not exist.", wnd::mtError, wnd::Btns(wnd::mbOK), 0);
  return false;
}

// Checks only the folder part, not the file. A bare name such as "a.txt" has no folder part and
// passes.
bool FileDirOk(const std::string& FileName) {
  std::string dir = rtl::Trim(kxsysutils::ExtractFilePathNoSlash(FileName));
  std::error_code ec;
  if (dir.empty() || fs::is_directory(dir, ec)) return true;
  workarea::KXMsgDlg("Problem: folder \r\n\"" + dir + "\" cannot be accessed.", wnd::mtError, wnd::Btns(wnd::mbOK),
                     0);
  return false;
}

bool CheckIOResult(const std::string& Context) { return CheckIOResultCode(rtl::IOResult(), Context); }

// Context ends the sentence of the message, so it should read on from "occured", for example
// "while reading the list".
bool CheckIOResultCode(int Code, const std::string& Context) {
  if (Code == 0) return true;
  workarea::KXMsgDlg("An IO error " + kxsysutils::IOErrorMsg(Code, true) + " occured " + Context + ".", wnd::mtError,
                     wnd::Btns(wnd::mbOK), 0);
  return false;
}

bool KXStringToKXreal(const std::string& Text, double& Value) {
  // strtod would skip leading blanks and accept words such as "inf" or "nan"; the first character
  // rules these out, and isfinite catches the signed forms such as "+inf".
  bool ok = !Text.empty() && (std::isdigit(static_cast<unsigned char>(Text[0])) || Text[0] == '+' ||
                              Text[0] == '-' || Text[0] == '.');
  if (ok) {
    char* end = nullptr;
    errno = 0;
    Value = std::strtod(Text.c_str(), &end);
    // The whole text must be used up: "1.5x" stops at the x and fails, and "1e999" fails with
    // ERANGE. Value has been overwritten by then, so callers must look at the result first.
    ok = end && *end == '\0' && errno != ERANGE && std::isfinite(Value);
  }
  if (!ok) workarea::KXMsgDlg("Error converting " + Text + " to real.", wnd::mtError, wnd::Btns(wnd::mbOK), 0);
  return ok;
}

// Gives a fixed width of 23 characters for a finite Value: sign or blank, 16 for the mantissa, E,
// exponent sign, four exponent digits. So -1234.5 is printed as 1.23450000000000E+03, split at the
// E, and becomes "-1.23450000000000E+0003".
bool KXKXrealToString(double Value, std::string& Text) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14E", std::fabs(Value));
  std::string s = buf;  // d.ddddddddddddddE+xx
  std::size_t e = s.find('E');
  std::string mant = s.substr(0, e);
  char sign = s[e + 1];
  int exp = std::abs(std::atoi(s.c_str() + e + 2));
  char ebuf[16];
  std::snprintf(ebuf, sizeof ebuf, "%04d", exp);
  // signbit, unlike a comparison with zero, keeps the minus of a negative zero.
  Text = std::string(1, std::signbit(Value) ? '-' : ' ') + mant + "E" + sign + ebuf;
  return true;
}

int NotYetImplemented() {
  return workarea::KXMsgDlg("Sorry. This is not yet implemented.", wnd::mtInformation, wnd::Btns(wnd::mbOK), 0);
}

void InternalProgError(const std::string& Text) {
  workarea::KXMsgDlg("Internal programming error.\r\n" + Text + "." + "\r\n" + "[Please notify suppliers of this code.]",
                     wnd::mtInformation, wnd::Btns(wnd::mbOK), 0);
}

void InternalErrorMessage(const std::string& Text, int HelpCtx) {
  workarea::KXMsgDlg(
      "An internal programming error has occured.\r\nPlease tell the code developers.\r\nThe error message is:\r\n" +
          Text,
      wnd::mtError, HelpCtx != 0 ? wnd::Btns(wnd::mbOK, wnd::mbHelp) : wnd::Btns(wnd::mbOK), HelpCtx);
}

// Replaces control characters line by line in a copy and puts the lines back. Afterwards the memo
// counts as unmodified, even if the user had edited it before.
void PurifyMemo(wnd::TMemo* Memo) {
  if (!Memo) return;
  std::vector<std::string> lines = Memo->Lines();
  for (std::string& l : lines) kxutil::ControlCharToSpace(l);
  Memo->SetLines(lines);
  Memo->SetModified(false);
}

// Dir is both the proposed folder and the result; it changes only when true is returned.
// Cancelling and each refusal leave it as it was.
bool ChooseOrMakeNewDir2(std::string& Dir, bool MustBeWriteable, bool RefuseUnchanged, int HelpCtx) {
  dirchooser::TDirectoryResult r = dirchooser::ChooseDirectory(
      "Select Folder", Dir, HelpCtx,
      MustBeWriteable ? dirchooser::cdoFolderMustBeWriteable | dirchooser::cdoPromptFolderCreate : 0, "");
  if (!r.OK) return false;
  // Trailing slashes go, so "/data/out//" becomes "/data/out", while the root "/" keeps its only
  // one.
  std::string c = r.DirSelected;
  while (c.size() > 1 && c.back() == '/') c.pop_back();
  char bad = 0;
  if (kxutil::FullFileNameContainsIllegalCharacter(c, bad)) {
    workarea::KXMsgDlg(std::string("Sorry. This name contains the illegal character ") + bad, wnd::mtError,
                       wnd::Btns(wnd::mbOK, wnd::mbHelp), HelpCtx);
    return false;
  }
  // Trimmed in the same way as the choice, so that "/data/out/" and "/data/out" count as
  // unchanged.
  std::string cur = Dir;
  while (cur.size() > 1 && cur.back() == '/') cur.pop_back();
  if (RefuseUnchanged && c == cur) {
    workarea::KXMsgDlg("Output directory is unchanged", wnd::mtInformation, wnd::Btns(wnd::mbOK), 0);
    return false;
  }
  if (!MustBeWriteable || kxsysutils::DirectoryWriteable(c, true)) {
    Dir = c;
    return true;
  }
  workarea::KXMsgDlg("You cannot write to directory:" + c, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), HelpCtx);
  return false;
}

bool ChooseOrMakeNewDir(std::string& Dir, bool MustBeWriteable, int HelpCtx) {
  return ChooseOrMakeNewDir2(Dir, MustBeWriteable, true, HelpCtx);
}

}  // namespace qmutil
