/*
 * Wraps the run-time layer's text files and streams so that a failing operation comes back as a
 * code or a TSysResult instead of an rtl::Exception. The text routines share one pattern: discard
 * the pending code, run the operation, fetch its code and, unless Silent, make it pending again.
 * The two stream openers differ only in the mode they hand to a common helper. The message
 * functions turn the resulting codes into text.
 */
#include "gui/support/kxsysutils_fileio.h"

#include <cerrno>

#include "gui/support/kxsysutils_encoding.h"

namespace kxsysutils {

// The first fetch drops a code left by an earlier operation, which would otherwise be taken for
// the result of this Reset.
int ResetText(rtl::TextFile& F, bool Silent) {
  (void)rtl::IOResult();
  std::uint16_t mark = 0;
  std::uint16_t cp = FindFileCodePage(F.Name(), mark);
  rtl::SetTextCodePage(F, cp);
  rtl::Reset(F);
  int r = rtl::IOResult();
  if (r != 0) {
    if (!Silent) rtl::SetInOutRes(r);
    return r;
  }
  // The seek has to land exactly behind the mark: with mark 3 it must return 3. With mark 0
  // reading starts at the first byte and no seek is made.
  if (mark > 0 && rtl::TextFileHandleSeek(F, mark) != mark) {
    r = 100;
    if (!Silent) rtl::SetInOutRes(r);
  }
  return r;
}

int AppendText(rtl::TextFile& F, bool Silent) {
  (void)rtl::IOResult();
  rtl::SetTextCodePage(F, FindFileCodePage(F.Name()));
  rtl::Append(F);
  int r = rtl::IOResult();
  if (!Silent) rtl::SetInOutRes(r);
  return r;
}

int RewriteText(rtl::TextFile& F, bool Silent) {
  (void)rtl::IOResult();
  rtl::Rewrite(F);
  int r = rtl::IOResult();
  if (!Silent) rtl::SetInOutRes(r);
  return r;
}

int CloseFile(rtl::TextFile& F, bool Silent) {
  (void)rtl::IOResult();
  rtl::CloseFile(F);
  int r = rtl::IOResult();
  if (!Silent) rtl::SetInOutRes(r);
  return r;
}

namespace {

general::TSysResult open_file(std::unique_ptr<rtl::TFileStream>& Stream, const std::string& FileName,
                              std::uint32_t mode, std::int64_t BufSize) {
  general::TSysResult r;
  r.Clear(true);
  // DefaultBufSize is a variable read at each call, so a changed value applies to later opens
  // only.
  std::int64_t b = BufSize < 0 ? DefaultBufSize : BufSize;
  try {
    if (b == 0) Stream = std::make_unique<rtl::TFileStream>(FileName, mode);
    else Stream = std::make_unique<rtl::TBufferedFileStream>(FileName, mode, static_cast<std::size_t>(b));
  } catch (const rtl::Exception& e) {
    // The constructor throws before the assignment, so Stream still holds what it held before the
    // call.
    r.SetResult(false, general::kIoOpenError, e.Message);
    rtl::SetInOutRes(static_cast<int>(general::kIoOpenError));
  }
  return r;
}

}  // namespace

general::TSysResult ResetFile(std::unique_ptr<rtl::TFileStream>& Stream, const std::string& FileName,
                              std::uint32_t Mode, std::int64_t BufSize) {
  // Clearing bit 0 turns a write-only 1 into 0, while a read-write 2 stays 2.
  std::uint32_t mode = Mode & ~(rtl::fmCreate | 1u);
  return open_file(Stream, FileName, mode, BufSize);
}

general::TSysResult RewriteFile(std::unique_ptr<rtl::TFileStream>& Stream, const std::string& FileName,
                                std::uint32_t Mode, std::int64_t BufSize) {
  return open_file(Stream, FileName, Mode | rtl::fmCreate, BufSize);
}

general::TSysResult BlockRead(rtl::TStream& Stream, void* Buffer, std::int64_t Count, std::int64_t& Done) {
  general::TSysResult r;
  r.Clear(true);
  try {
    std::int64_t n = Stream.Read(Buffer, Count);
    // Reading fewer bytes than Count is a success; the caller learns of it from Done, which keeps
    // its old value when Read throws.
    Done = n;
    rtl::SetInOutRes(0);
  } catch (const rtl::Exception& e) {
    r.SetResult(false, general::kIoReadError, e.Message);
  }
  return r;
}

general::TSysResult BlockWrite(rtl::TStream& Stream, const void* Buffer, std::int64_t Count, std::int64_t& Done) {
  general::TSysResult r;
  r.Clear(true);
  try {
    std::int64_t n = Stream.Write(Buffer, Count);
    // Thrown only to reach the handler below, so that a short write is reported just like one the
    // stream itself rejects.
    if (n != Count) throw rtl::EWriteError("Stream write error");
    Done = n;
    rtl::SetInOutRes(0);
  } catch (const rtl::Exception& e) {
    r.SetResult(false, general::kIoWriteError, e.Message);
  }
  return r;
}

int CloseFile(std::unique_ptr<rtl::TFileStream>& Stream) {
  // Taking ownership first leaves the caller's variable empty even when the close fails. An
  // already empty variable yields 0.
  std::unique_ptr<rtl::TFileStream> s = std::move(Stream);
  Stream.reset();
  int code = 0;
  if (s) {
    try {
      s->Close();  // the buffer's last bytes are written only now
    } catch (const rtl::Exception&) {
      code = static_cast<int>(general::kIoWriteError);
    }
  }
  s.reset();
  rtl::SetInOutRes(code);
  return code;
}

std::string IOErrorMsg(int Code, bool WithCode) {
  if (Code == 0) return {};
  std::string m = Code >= 100 && Code <= 107 ? rtl::InOutErrorText(Code) : GetSystemErrorMessage(Code);
  if (WithCode) m += " (" + std::to_string(Code) + ")";
  return m;
}

std::string GetSystemErrorMessage(int Code) {
  if (Code == 0) return "errorcode=0";
  return rtl::SysErrorMessage(Code);
}

// Has to be called straight after the failing call, since a later library call may overwrite
// errno.
std::string GetLastSystemErrorMessage() { return GetSystemErrorMessage(errno); }

}  // namespace kxsysutils
