/*
 * Reads and writes text files line by line in Pascal style, converting between the file's code
 * page and UTF-8. Failures are mostly not thrown but stored as a code per thread, shared by all
 * files of that thread, until IOResult or CheckIO collects it. A file must be assigned, then
 * opened by Reset, Rewrite or Append, which fixes whether it can be read or written. Reading goes
 * through a byte buffer that fill extends and ReadLn consumes from head_ on; writing goes straight
 * to the stream.
 */
#include "platform/rtl/textfile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/rtl/sysutils.h"
#include "runtime/file_make.h"

namespace rtl {

namespace {
thread_local int tl_inoutres = 0;

void set_error(int code) {
  // Success never erases an earlier failure, so a code stays until it is collected or a later
  // failure replaces it.
  if (code != 0) tl_inoutres = code;
}

int open_error_code() {
  int e = LastStreamOSError();
  return e != 0 ? e : 5;
}
}  // namespace

int IOResult() {
  int r = tl_inoutres;
  tl_inoutres = 0;
  return r;
}

void SetInOutRes(int code) { tl_inoutres = code; }
int PeekInOutRes() { return tl_inoutres; }

std::string InOutErrorText(int code) {
  switch (code) {
    case 100: return "Disk read error";
    case 101: return "Disk write error";
    case 102: return "File not assigned";
    case 103: return "File not open";
    case 104: return "File not open for input";
    case 105: return "File not open for output";
    case 106: return "Invalid numeric format";
    case 107: return "Cannot change mode of open file";
    default: return SysErrorMessage(code);
  }
}

void CheckIO() {
  // Collecting the code also clears it, so the same failure is not raised twice.
  int code = IOResult();
  if (code != 0) throw EInOutError(InOutErrorText(code), code);
}

// A file never closed is closed by its stream, which hands a failure that
// nobody can see any more to the program's log.
TextFile::~TextFile() = default;

void AssignFile(TextFile& f, const std::string& name, int code_page) {
  f.name_ = name;
  f.assigned_ = true;
  f.code_page_ = code_page;
}

void SetTextCodePage(TextFile& f, int code_page) { f.code_page_ = code_page; }

// Two uses: the stream takes the size when it is opened, while fill reads it at each call and
// raises it to at least 4096.
void SetTextBuf(TextFile& f, std::size_t size) { f.buf_size_ = size < 16 ? 16 : size; }

namespace {

bool open_stream(TextFile& f, std::unique_ptr<TFileStream>& s, const std::string& name, std::uint32_t mode,
                 std::size_t buf) {
  try {
    s = std::make_unique<TBufferedFileStream>(name, mode, buf);
    return true;
  } catch (const Exception&) {
    set_error(open_error_code());
    (void)f;
    return false;
  }
}

}  // namespace

void Reset(TextFile& f) {
  if (!f.assigned_) return set_error(102);
  // An open file is closed first. If the new open then fails, the file stays closed, because
  // stream_ and mode_ are set only after success.
  if (f.mode_ != TTextMode::fmClosed) CloseFile(f);
  std::unique_ptr<TFileStream> s;
  if (!open_stream(f, s, f.name_, fmOpenRead | fmShareDenyWrite, f.buf_size_)) return;
  f.stream_ = std::move(s);
  f.mode_ = TTextMode::fmInput;
  f.in_.clear();
  f.head_ = 0;
  f.eof_ = false;
}

void Rewrite(TextFile& f) {
  if (!f.assigned_) return set_error(102);
  if (f.mode_ != TTextMode::fmClosed) CloseFile(f);
  std::unique_ptr<TFileStream> s;
  if (!open_stream(f, s, f.name_, fmCreate | fmShareDenyWrite, f.buf_size_)) return;
  f.stream_ = std::move(s);
  f.mode_ = TTextMode::fmOutput;
}

void Append(TextFile& f) {
  if (!f.assigned_) return set_error(102);
  if (f.mode_ != TTextMode::fmClosed) CloseFile(f);
  std::unique_ptr<TFileStream> s;
  // What is appended stays under the name: a link or a file that shares
  // its bytes with another name is first made a file of its own.
  if (struct stat sb {}; ::lstat(f.name_.c_str(), &sb) == 0 && (!S_ISREG(sb.st_mode) || sb.st_nlink > 1))
    if (const int fd = rt::append_file(f.name_); fd >= 0) ::close(fd);
  if (!open_stream(f, s, f.name_, fmOpenWrite | fmShareDenyWrite, f.buf_size_)) return;
  // Write never seeks, so the position must be at the end before the first text is written.
  s->Seek(0, TSeekOrigin::soEnd);
  f.stream_ = std::move(s);
  f.mode_ = TTextMode::fmOutput;
}

void CloseFile(TextFile& f) {
  if (f.mode_ == TTextMode::fmClosed) return set_error(103);
  int code = 0;
  try {
    // Closed explicitly so that a failure becomes code 101; the state below is reset in either
    // case, and the file counts as closed.
    f.stream_->Close();
  } catch (const Exception&) {
    code = 101;
  }
  f.stream_.reset();
  f.mode_ = TTextMode::fmClosed;
  f.in_.clear();
  f.head_ = 0;
  set_error(code);
}

bool TextFile::fill() {
  if (eof_) return false;
  // Consumed bytes are dropped only once they make up half the buffer, which keeps the moving of
  // the rest rare. This shifts positions, so callers must not keep an index or a view across a
  // call.
  if (head_ > 0 && head_ >= in_.size() / 2) {
    in_.erase(0, head_);
    head_ = 0;
  }
  std::size_t chunk = buf_size_ < 4096 ? 4096 : buf_size_;
  std::size_t old = in_.size();
  in_.resize(old + chunk);
  std::int64_t r = 0;
  try {
    r = stream_->Read(in_.data() + old, static_cast<std::int64_t>(chunk));
  } catch (const Exception&) {
    in_.resize(old);
    set_error(100);
    // A failed read also counts as the end, so loops that wait for more bytes stop.
    eof_ = true;
    return false;
  }
  in_.resize(old + static_cast<std::size_t>(r > 0 ? r : 0));
  if (r <= 0) eof_ = true;
  return r > 0;
}

bool TextFile::at_end() {
  // A character unit is 2 bytes in UTF-16, so a single byte left over there counts as the end.
  const std::size_t u = (code_page_ == CP_UTF16LE || code_page_ == CP_UTF16BE) ? 2 : 1;
  while (in_.size() - head_ < u)
    if (!fill()) return true;
  return false;
}

bool ReadLn(TextFile& f, std::string& line) {
  line.clear();
  if (f.mode_ == TTextMode::fmClosed) return set_error(103), false;
  if (f.mode_ != TTextMode::fmInput) return set_error(104), false;
  if (f.at_end()) return false;
  const bool utf16 = f.code_page_ == CP_UTF16LE || f.code_page_ == CP_UTF16BE;
  const bool be = f.code_page_ == CP_UTF16BE;
  const std::size_t u = utf16 ? 2 : 1;
  // Compares whole units, not bytes: in little-endian UTF-16 the bytes 0A 01 give 010A, which is
  // no line break. The unsigned bytes keep values from 80 up from turning negative.
  auto code_at = [&](std::size_t i) -> unsigned {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(f.in_[k]); };
    if (!utf16) return b(i);
    return be ? (b(i) << 8) | b(i + 1) : b(i) | (b(i + 1) << 8);
  };
  std::size_t i = f.head_;
  std::size_t end = std::string::npos;
  unsigned brk = 0;
  for (;;) {
    while (i + u <= f.in_.size()) {
      unsigned c = code_at(i);
      if (c == '\n' || c == '\r') {
        end = i;
        brk = c;
        break;
      }
      i += u;
    }
    if (end != std::string::npos) break;
    // Kept as a distance from head_, because fill may move the buffer's start.
    std::size_t consumed = i - f.head_;
    if (!f.fill()) break;
    i = f.head_ + consumed;
  }
  // The last line has no break. In UTF-16 an odd final byte is left out: of 5 remaining bytes, 4
  // are converted.
  if (end == std::string::npos) end = f.in_.size() - (f.in_.size() - f.head_) % u;
  std::string_view bytes(f.in_.data() + f.head_, end - f.head_);
  if (utf16) {
    line = TEncoding::GetEncoding(f.code_page_)->GetString(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                          bytes.size());
  } else if (f.code_page_ == CP_WIN1252) {
    line = Win1252ToUtf8(bytes);
  } else {
    line = AnsiToUtf8(bytes);
  }
  f.head_ = end;
  if (brk != 0) {
    f.head_ += u;
    if (brk == '\r') {
      // The "\n" of a "\r\n" pair may not be in the buffer yet; without this read it would come
      // back as an extra empty line. The line is already converted, so moving the buffer does no
      // harm.
      if (f.in_.size() - f.head_ < u) f.fill();
      if (f.in_.size() - f.head_ >= u && code_at(f.head_) == '\n') f.head_ += u;
    }
  } else {
    f.head_ = f.in_.size();
  }
  return true;
}

bool ReadLnInt(TextFile& f, std::int64_t& value) {
  value = 0;
  if (f.mode_ == TTextMode::fmClosed) return set_error(103), false;
  if (f.mode_ != TTextMode::fmInput) return set_error(104), false;
  // Skip blank lines and blanks before the number.
  std::string line;
  std::string token;
  while (!f.at_end()) {
    if (!ReadLn(f, line)) return false;
    std::size_t b = line.find_first_not_of(" \t");
    if (b == std::string::npos) continue;
    // Only the first word counts and the rest of the line is lost: "  42 x" gives b = 2, e = 4 and
    // the token "42".
    std::size_t e = line.find_first_of(" \t", b);
    token = line.substr(b, e == std::string::npos ? std::string::npos : e - b);
    break;
  }
  if (token.empty()) return true;  // end of file: 0
  std::int64_t v;
  int code;
  Val(token, v, code);
  if (code != 0) {
    set_error(106);
    return false;
  }
  value = v;
  return true;
}

void Write(TextFile& f, std::string_view text) {
  if (f.mode_ == TTextMode::fmClosed) return set_error(103);
  if (f.mode_ != TTextMode::fmOutput) return set_error(105);
  if (text.empty()) return;
  TEncoding* e = TEncoding::GetEncoding(f.code_page_);
  if (!e) e = TEncoding::ANSI();
  TBytes b = e->GetBytes(text);
  try {
    if (f.stream_->Write(b.data(), static_cast<std::int64_t>(b.size())) != static_cast<std::int64_t>(b.size()))
      set_error(101);
  } catch (const Exception&) {
    set_error(101);
  }
}

void WriteLn(TextFile& f, std::string_view text) {
  std::string line(text);
  // Added before the conversion, so the break is written in the file's code page as well.
  line += "\r\n";
  Write(f, line);
}

bool Eof(TextFile& f) {
  // Errors answer true, so a loop that runs until Eof ends.
  if (f.mode_ == TTextMode::fmClosed) return set_error(103), true;
  if (f.mode_ != TTextMode::fmInput) return set_error(104), true;
  return f.at_end();
}

std::int64_t TextFileHandleSeek(TextFile& f, std::int64_t pos) {
  if (f.mode_ != TTextMode::fmInput || !f.stream_) return -1;
  // Buffered bytes belong to the old position, and a set eof_ would keep fill from reading again.
  f.in_.clear();
  f.head_ = 0;
  f.eof_ = false;
  std::int64_t size = f.stream_->Size();
  // A position past the end is cut to the size: 250 in a file of 100 bytes goes to 100.
  std::int64_t reached = f.stream_->Seek(pos > size ? size : pos, TSeekOrigin::soBeginning);
  return reached;
}

}  // namespace rtl
