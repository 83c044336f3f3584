/*
 * Opens, creates, appends to and closes text files, and reads whole files into lines. The txtfile
 * functions work on rtl::TextFile: they drop any old pending I/O code, run the operation, then
 * turn its code into a TResult, which the Boolean forms pass on through to_bool. An opened file is
 * given a large buffer, and TxtClose may be called again on a closed file, so cleanup paths call
 * it freely. The line readers in kxutil use file descriptors instead: ReadBytesFrom fetches
 * bounded bytes, the line count is checked, and SplitTextLines cuts them. The other helpers there
 * edit strings and copy files.
 */
#include "gui/support/txtfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "gui/support/commonfunc_strings.h"
#include "gui/support/kxsysutils_fileio.h"
#include "platform/rtl/sysutils.h"
#include "runtime/regular_file.h"

namespace txtfile {

namespace {

// Success empties Msg, so a message from an earlier call does not survive.
bool to_bool(const TResult<>& r, std::string& Msg) {
  Msg = r.OK ? std::string() : r.Msg;
  return r.OK;
}

// Called only after a successful open and before the first read or write. UserData records the
// size while the file is open; TxtClose sets it back to 0.
void install_buffer(rtl::TextFile& F) {
  rtl::SetTextBuf(F, kTxtBufSize);
  F.UserData = kTxtBufSize;  // the buffer is the file's own
}

}  // namespace

TResult<> TxtOpen(rtl::TextFile& F, const std::string& FileName) {
  TResult<> r;
  r.SetResult(false, 0, "", rtl::Variant());
  // Returns before AssignFile, so a blank name leaves F as it was.
  if (FileName.empty()) return r.SetResult(false, -1, "Blank File Name[TxtOpen]");
  rtl::AssignFile(F, FileName);
  (void)rtl::IOResult();
  int code = kxsysutils::ResetText(F, true);
  r.Code = code;
  if (code == 0) {
    install_buffer(F);
    r.OK = true;
  } else {
    r.Msg = "Cannot open file " + FileName + ": " + kxsysutils::IOErrorMsg(code, true) + "[TxtOpen]";
  }
  return r;
}

bool TxtOpen(rtl::TextFile& F, const std::string& FileName, std::string& Msg) {
  return to_bool(TxtOpen(F, FileName), Msg);
}

TResult<> TxtOpen(rtl::TStrings* List, const std::string& FileName) {
  TResult<> r;
  r.SetResult(false, 0, "", rtl::Variant());
  if (FileName.empty()) return r.SetResult(false, -1, "Blank File Name[TxtOpen]");
  // The name is tested first: a blank name with no list gives -1, not 102.
  if (!List) return r.SetResult(false, 102, "Unspecified buffer for file " + FileName + "[TxtOpen]");
  // The list reports a failed load by exception, which becomes code 101 here. Exceptions of types
  // not derived from rtl::Exception still reach the caller.
  try {
    List->LoadFromFile(FileName);
    r.SetResult(true, 0, "", rtl::Variant());
  } catch (const rtl::Exception& e) {
    r.SetResult(false, 101, "Cannot open file " + FileName + ":" + e.Message + "[TxtOpen]");
  }
  return r;
}

bool TxtOpen(rtl::TStrings* List, const std::string& FileName, std::string& Msg) {
  return to_bool(TxtOpen(List, FileName), Msg);
}

TResult<> TxtCreate(rtl::TextFile& F, const std::string& FileName) {
  TResult<> r;
  r.SetResult(false, 0, "", rtl::Variant());
  rtl::AssignFile(F, FileName, rtl::DefaultSystemCodePage);
  (void)rtl::IOResult();
  // Rewrite empties an existing file, so its old content is gone once this succeeds.
  rtl::Rewrite(F);
  int code = rtl::IOResult();
  r.Code = code;
  if (code == 0) {
    install_buffer(F);
    r.OK = true;
  } else {
    r.Msg = "Cannot create file " + FileName + ": " + kxsysutils::IOErrorMsg(code, true) + "[TxtCreate]";
  }
  return r;
}

bool TxtCreate(rtl::TextFile& F, const std::string& FileName, std::string& Msg) {
  return to_bool(TxtCreate(F, FileName), Msg);
}

TResult<> TxtCreateEmpty(const std::string& FileName) {
  TResult<> r;
  r.SetResult(false, 0, "", rtl::Variant());
  rtl::TextFile f;
  rtl::AssignFile(f, FileName);
  (void)rtl::IOResult();
  rtl::Rewrite(f);
  int code = rtl::IOResult();
  if (code == 0) {
    // The close can fail too, so its code replaces the 0 of Rewrite and the file counts as created
    // only when both went well.
    rtl::CloseFile(f);
    code = rtl::IOResult();
  }
  r.Code = code;
  if (code == 0) r.OK = true;
  else r.Msg = "Cannot create file " + FileName + ": " + kxsysutils::IOErrorMsg(code, true);
  return r;
}

TResult<> TxtClose(rtl::TextFile& F) {
  TResult<> r;
  r.SetResult(true, 0, "", rtl::Variant());
  // Makes a second close harmless: a file already closed gives OK and no pending code is touched.
  if (F.Mode() == rtl::TTextMode::fmClosed) return r;
  (void)rtl::IOResult();
  rtl::CloseFile(F);
  int code = rtl::IOResult();
  r.Code = code;
  if (code == 0) {
    F.UserData = 0;  // the buffer goes with the file
  } else {
    r.OK = false;
    r.Msg = "Cannot close file " + TxtFileName(F) + ": " + kxsysutils::IOErrorMsg(code, true) + "[TxtClose]";
  }
  return r;
}

bool TxtClose(rtl::TextFile& F, std::string& Msg) { return to_bool(TxtClose(F), Msg); }

TResult<> TxtCloseSilent(rtl::TextFile& F) { return TxtClose(F); }

std::string TxtFileName(const rtl::TextFile& F) { return rtl::Trim(F.Name()); }

namespace {

// Copies line by line into F, which stays open so that calls can follow one another. WriteLn ends
// each line, so a last source line without a line end gains one. The tag goes behind the message
// already there: a missing source gives "...[TxtOpen][TxtAppend]".
TResult<> append_file(rtl::TextFile& F, const std::string& FileName, bool ctrl_to_space, const char* tag) {
  rtl::TextFile src;
  TResult<> r = TxtOpen(src, FileName);
  if (!r.OK) {
    TxtCloseSilent(src);
    r.Msg += tag;
    return r;
  }
  bool failed = false;
  std::string line;
  (void)rtl::IOResult();
  while (!rtl::Eof(src)) {
    rtl::ReadLn(src, line);
    int code = rtl::IOResult();
    if (code != 0) {
      r.SetResult(false, code, "Read error from file " + FileName + ": " + kxsysutils::IOErrorMsg(code, true));
      failed = true;
      break;
    }
    rtl::WriteLn(F, ctrl_to_space ? ControlCharsToSpace(line) : line);
    code = rtl::IOResult();
    if (code != 0) {
      r.SetResult(false, code,
                  "Write error to file " + TxtFileName(F) + ": " + kxsysutils::IOErrorMsg(code, true));
      failed = true;
      break;
    }
  }
  // A clean copy is OK only if the source closes well. A failed close falls through to the code
  // below and gets the tag like a read or write error.
  if (!failed) {
    r = TxtClose(src);
    if (r.OK) return r;
  }
  // The result of this close is ignored, so r keeps the error that came first.
  TxtCloseSilent(src);
  r.OK = false;
  r.Msg += tag;
  return r;
}

}  // namespace

TResult<> TxtAppend(rtl::TextFile& F, const std::string& FileName) {
  return append_file(F, FileName, false, "[TxtAppend]");
}

bool TxtAppend(rtl::TextFile& F, const std::string& FileName, std::string& Msg) {
  return to_bool(TxtAppend(F, FileName), Msg);
}

TResult<> TxtAppend2(rtl::TextFile& F, const std::string& FileName, bool ACtrlToSpace) {
  return append_file(F, FileName, ACtrlToSpace, "[TxtAppend2]");
}

bool TxtAppend2(rtl::TextFile& F, const std::string& FileName, bool ACtrlToSpace, std::string& Msg) {
  return to_bool(TxtAppend2(F, FileName, ACtrlToSpace), Msg);
}

bool AppendTextFiles(const std::string& First, const std::string& Second, const std::string& Target) {
  rtl::TextFile t;
  // The chain stops at the first failure, so Second is not opened when First could not be copied.
  // The target is not removed then and holds what was written so far.
  bool ok = TxtCreate(t, Target).OK && TxtAppend(t, First).OK && TxtAppend(t, Second).OK && TxtClose(t).OK;
  // Closes the target when the chain broke off early; after a full run it is closed already and
  // this does nothing.
  TxtCloseSilent(t);
  return ok;
}

TResult<> BadEOF(rtl::TextFile& F) {
  TResult<> r;
  (void)rtl::IOResult();
  bool at_end = rtl::Eof(F);
  // The old code was dropped above, so an exception here can only come from the test for the end.
  rtl::CheckIO();
  if (at_end) r.SetResult(true, -1, "Unexpected end of file " + TxtFileName(F), rtl::Variant());
  else r.SetResult(false, 0, "", rtl::Variant());
  return r;
}

// Does not use to_bool: here the OK result is the one that carries a message, and to_bool would
// empty it.
bool BadEOF(rtl::TextFile& F, std::string& Msg) {
  TResult<> r = BadEOF(F);
  Msg = r.Msg;
  return r.OK;
}

// Works on bytes, so the length stays the same and a two-byte UTF-8 letter becomes two blanks.
std::string ControlCharsToSpace(const std::string& S) {
  std::string r = S;
  for (char& c : r) {
    auto u = static_cast<unsigned char>(c);
    if (u < 33 || u > 126) c = ' ';
  }
  return r;
}

}  // namespace txtfile

namespace kxutil {

int ReadTextFileLines(const std::string& FileName, std::vector<std::string>& Lines, std::string* Kind,
                      std::int64_t Bound) {
  Lines.clear();
  const int fd = rt::open_regular(FileName, O_RDONLY | O_CLOEXEC, Kind);
  if (fd < 0) return errno;
  std::string text;
  int err = ReadBytesFrom(fd, text, Bound);
  // Needs the descriptor, so it runs before the close. The error itself waits in err, where the
  // close cannot change it.
  if (err == EFBIG && Kind) *Kind = rt::over_bound_read(fd, Bound);
  ::close(fd);
  if (err != 0) return err;
  // Every line is kept: a list of more lines than that is not made.
  if (const std::string many = rt::too_many_lines(text); !many.empty()) {
    if (Kind) *Kind = many;
    return EFBIG;
  }
  SplitTextLines(text, Lines);
  return 0;
}

int ReadBytesFrom(int Fd, std::string& Bytes, std::int64_t Bound) {
  Bytes.clear();
  struct stat st {};
  // If fstat itself fails, the read goes ahead and reports its own error.
  if (::fstat(Fd, &st) == 0 && S_ISDIR(st.st_mode)) return EISDIR;
  return rt::read_bounded(Fd, Bound, Bytes);
}

// "a\r\n\nb" gives "a", "" and "b". Empty text gives no lines, and a final LF adds no empty line
// after it. Only one CR is dropped, and only directly before the LF or at the end of the text.
void SplitTextLines(const std::string& Text, std::vector<std::string>& Lines) {
  Lines.clear();
  std::size_t from = 0;
  while (from < Text.size()) {
    std::size_t end = Text.find('\n', from);
    if (end == std::string::npos) end = Text.size();
    std::size_t len = end - from;
    if (len > 0 && Text[from + len - 1] == '\r') --len;
    Lines.emplace_back(Text, from, len);
    // After a last line without LF this is one past the size, which ends the loop.
    from = end + 1;
  }
}

int ReadTextLinesFrom(int Fd, std::vector<std::string>& Lines, std::int64_t Bound) {
  Lines.clear();
  std::string text;
  if (const int e = ReadBytesFrom(Fd, text, Bound); e != 0) return e;
  // Counted before the split, so the large list is never built. The caller gets the same EFBIG as
  // for too many bytes.
  if (!rt::too_many_lines(text).empty()) return EFBIG;
  SplitTextLines(text, Lines);
  return 0;
}

bool CreateEmptyFile(const std::string& FileName) {
  std::error_code ec;
  if (std::filesystem::exists(FileName, ec)) return false;
  rtl::TextFile f;
  bool ok = txtfile::TxtCreate(f, FileName).OK;
  // The close stands on the left of && so that it runs even when the creation failed.
  ok = txtfile::TxtClose(f).OK && ok;
  return ok && std::filesystem::exists(FileName, ec);
}

bool TextFileCopyAndEditLines(const std::string& Source, const std::string& Target, const std::string& OldLine,
                              const std::string& NewLine, std::string& Msg) {
  Msg.clear();
  rtl::TextFile src, tgt;
  // The target is created only once the source is open, so a missing source leaves an existing
  // target untouched. Msg comes from whichever step failed.
  if (!txtfile::TxtOpen(src, Source, Msg) || !txtfile::TxtCreate(tgt, Target, Msg)) {
    txtfile::TxtCloseSilent(src);
    txtfile::TxtCloseSilent(tgt);
    return false;
  }
  std::string line;
  while (!rtl::Eof(src)) {
    rtl::ReadLn(src, line);
    // Errors inside the loop raise an exception; only opening and closing report through Msg and
    // false.
    rtl::CheckIO();
    rtl::WriteLn(tgt, FlexEqualStrings(line, OldLine) ? NewLine : line);
    rtl::CheckIO();
  }
  txtfile::TxtCloseSilent(src);
  // Buffered lines may reach the disk only now, so this close decides the result, while that of
  // the source is ignored.
  if (!txtfile::TxtClose(tgt, Msg)) {
    txtfile::TxtCloseSilent(tgt);
    return false;
  }
  return true;
}

// Removes blanks and control characters from the end. The unsigned cast matters: where char is
// signed, bytes above 127 would be negative and be trimmed as well.
void TrimTrail(std::string& S) {
  while (!S.empty() && static_cast<unsigned char>(S.back()) <= 32) S.pop_back();
}

// Removes the blank character only; tabs stay, so FlexEqualStrings treats "a\tb" and "ab" as
// different.
void NoBlanks(std::string& S) { std::erase(S, ' '); }

void ControlCharToSpace(std::string& S) { S = txtfile::ControlCharsToSpace(S); }

void ControlCharToSpace(rtl::TStrings* List) {
  if (!List) return;
  List->BeginUpdate();
  for (int i = 0; i < List->Count(); ++i) List->Put(i, txtfile::ControlCharsToSpace(List->Get(i)));
  List->EndUpdate();
}

bool FlexEqualStrings(const std::string& A, const std::string& B) {
  std::string a = A, b = B;
  NoBlanks(a);
  NoBlanks(b);
  return commonfunc::StrUpper(a) == commonfunc::StrUpper(b);
}

// In "  x1\t" from 1, the scan stops at 3, the word fills 3 and 4, and Next is 5, the tab. Passing
// Next back as Start walks through the words; an empty Word marks the end.
void GetNextWord(const std::string& S, std::int64_t Start, std::string& Word, std::int64_t& Next) {
  Word.clear();
  auto len = static_cast<std::int64_t>(S.size());
  // Set before the early returns, so a Start out of range or a rest of only blanks gives an empty
  // word and the length + 1.
  Next = len + 1;
  if (Start < 1 || Start > len) return;
  std::int64_t i = Start;
  while (i <= len && (S[static_cast<std::size_t>(i - 1)] == ' ' || S[static_cast<std::size_t>(i - 1)] == '\t')) ++i;
  if (i > len) return;
  std::int64_t b = i;
  while (i <= len && S[static_cast<std::size_t>(i - 1)] != ' ' && S[static_cast<std::size_t>(i - 1)] != '\t') ++i;
  Word = S.substr(static_cast<std::size_t>(b - 1), static_cast<std::size_t>(i - b));
  Next = i <= len ? i : len + 1;
}

}  // namespace kxutil
