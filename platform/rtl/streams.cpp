/*
 * Moves bytes between programs, files and memory, and text on top of that. File and memory streams
 * supply Read, Write and Seek, from which the base class builds whole-count transfers and copying.
 * The reader and writer keep their own pending data and convert it through an encoding, and string
 * lists load and save through the same pieces. File output may sit in a buffer until a flush, so
 * an explicit Close or Flush is what lets a caller see a late write failure; the destructors do
 * not throw it.
 */
#include "platform/rtl/streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/rtl/sysutils.h"
#include "runtime/file_make.h"

namespace rtl {

namespace {
// Kept per thread and set only when the TFileStream constructor fails. A later successful open
// does not reset it, so read it right after a failure.
thread_local int tl_last_stream_error = 0;

// The position a seek from `pos` lands on, never before the start. `size` is
// called only for a seek from the end (a file stream's size writes out its
// buffer first).
template <class SizeFn>
std::int64_t seek_target(std::int64_t pos, std::int64_t offset, TSeekOrigin origin, SizeFn size) {
  switch (origin) {
    case TSeekOrigin::soBeginning: pos = offset; break;
    case TSeekOrigin::soCurrent: pos += offset; break;
    case TSeekOrigin::soEnd: pos = size() + offset; break;
  }
  // There is no upper limit: a position past the end is allowed, and Read and Write deal with it.
  return pos < 0 ? 0 : pos;
}
}  // namespace

int LastStreamOSError() { return tl_last_stream_error; }

std::string SysErrorMessage(int error_code) {
  // Trailing blanks, control characters and full stops are removed, so the text can be put inside
  // a longer message. The unsigned cast keeps bytes above 127 from counting as control characters.
  std::string s = std::strerror(error_code);
  while (!s.empty() && (static_cast<unsigned char>(s.back()) <= 32 || s.back() == '.')) s.pop_back();
  return s;
}

std::string ExpandFileName(const std::string& file_name) {
  if (file_name.empty()) return file_name;
  std::error_code ec;
  // The error_code overload does not throw for a file system error; the name then comes back as
  // given. Normalizing is purely textual: "a/../b" becomes "b" without looking at links.
  std::filesystem::path p = std::filesystem::absolute(file_name, ec);
  if (ec) return file_name;
  return p.lexically_normal().string();
}

// ---- TStream ---------------------------------------------------------------------

std::int64_t TStream::Size() {
  // Works by seeking to the end and back. A class whose Seek calls Size for soEnd, as TFileStream
  // does, needs its own Size, or the two would call each other without end.
  std::int64_t pos = Seek(0, TSeekOrigin::soCurrent);
  std::int64_t end = Seek(0, TSeekOrigin::soEnd);
  Seek(pos, TSeekOrigin::soBeginning);
  return end;
}

void TStream::SetSize(std::int64_t) { throw EStreamError("Stream size cannot be changed"); }

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  // A short read counts as an error, though the bytes that did arrive are in the buffer and the
  // position has moved. A count of zero or less does nothing.
  if (count > 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  if (count > 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  // Zero means the whole source from its start; a positive count copies from the source's current
  // position.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  // The extra byte keeps the buffer from being empty when the source is. Copying 3,000,000 bytes
  // takes two blocks of 1,048,577 and one of 902,846.
  std::vector<std::uint8_t> buf(static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 20)) + 1);
  std::int64_t done = 0;
  while (done < count) {
    std::int64_t n = std::min<std::int64_t>(count - done, static_cast<std::int64_t>(buf.size()));
    source.ReadBuffer(buf.data(), n);
    WriteBuffer(buf.data(), n);
    done += n;
  }
  return done;
}

// ---- TFileStream --------------------------------------------------------------------

TFileStream::TFileStream(const std::string& file_name, std::uint32_t mode, std::uint32_t rights,
                         std::size_t buffer_size)
    : file_name_(file_name) {
  // All the bits of fmCreate must be present; a mode sharing just some of them is an ordinary
  // open.
  bool create = (mode & fmCreate) == fmCreate;
  int flags = O_CLOEXEC;
  if (create) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else {
    switch (mode & 3) {
      case fmOpenWrite: flags |= O_WRONLY; break;
      case fmOpenReadWrite: flags |= O_RDWR; break;
      default: flags |= O_RDONLY;
    }
  }
  mode_t perms = rights != 0 ? static_cast<mode_t>(rights & 0777) : 0666;
  // A created file is a new file in the name's place, never one written
  // through a link or into the bytes of a hard link (file_make.h).
  fd_ = file_name.empty() ? -1
        : create          ? rt::make_file(file_name, flags & ~(O_CREAT | O_TRUNC), perms)
                          : ::open(file_name.c_str(), flags, perms);
  if (fd_ < 0) {
    // errno is saved first because ExpandFileName makes calls that can change it. An empty name
    // made no system call, so its error is supplied here.
    int err = file_name.empty() ? ENOENT : errno;
    tl_last_stream_error = err;
    std::string full = ExpandFileName(file_name);
    if (create)
      throw EFCreateError(Format("Cannot create file \"%s\". %s", {full, SysErrorMessage(err)}));
    throw EFOpenError(Format("Cannot open file \"%s\". %s", {full, SysErrorMessage(err)}));
  }
  struct stat st;
  // POSIX lets a directory be opened for reading, so that case is caught here. The destructor does
  // not run when a constructor throws, which is why the descriptor is closed by hand.
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    tl_last_stream_error = EISDIR;
    std::string full = ExpandFileName(file_name);
    throw EFOpenError(Format("Cannot open file \"%s\". %s", {full, SysErrorMessage(EISDIR)}));
  }
  // With a size of 0 buf_ stays empty, and that is how Read and Write know to go straight to the
  // file.
  if (buffer_size > 0) buf_.resize(buffer_size);
}

TFileStream::~TFileStream() {
  if (fd_ < 0) return;
  try {
    Close();
  } catch (const Exception& e) {
    // Nobody is left to be told: the program's log is.
    static thread_local bool reporting = false;
    // The log handler may itself use a file stream that fails in this destructor; the flag stops
    // that from recursing on this thread.
    if (UnreportedStreamError && !reporting) {
      reporting = true;
      try {
        UnreportedStreamError(e.Message);
      } catch (...) {
      }
      reporting = false;
    }
  }
}

void TFileStream::Close() {
  if (fd_ < 0) return;
  int err = 0;
  try {
    FlushBuffer();
  } catch (const Exception&) {
    // Closing goes on after a failed flush, so the descriptor is not leaked.
    err = write_error_ != 0 ? write_error_ : EIO;
  }
  // The first error is the one reported. fd_ is cleared before the throw below, so a second Close,
  // or the destructor, does nothing.
  if (::close(fd_) != 0 && err == 0) err = errno;
  fd_ = -1;
  if (err != 0)
    throw EWriteError(Format("Cannot write file \"%s\". %s", {ExpandFileName(file_name_), SysErrorMessage(err)}));
}

void TFileStream::FlushBuffer() {
  // A buffer that is not dirty may hold bytes read earlier; they stay valid and are kept.
  if (!dirty_) return;
  std::size_t done = 0;
  while (done < buf_len_) {
    // Offsets are passed explicitly here and in the reads, so the kernel's own file position is
    // never used and pos_ alone counts. The loop handles partial writes.
    ssize_t w = ::pwrite(fd_, buf_.data() + done, buf_len_ - done, buf_start_ + static_cast<std::int64_t>(done));
    if (w < 0) {
      if (errno == EINTR) continue;
      write_error_ = errno;
      // The pending bytes are given up, so a later flush does not try them again.
      dirty_ = false;
      buf_len_ = 0;
      throw EWriteError("Stream write error");
    }
    done += static_cast<std::size_t>(w);
  }
  dirty_ = false;
  buf_len_ = 0;
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  auto out = static_cast<std::uint8_t*>(buffer);
  if (buf_.empty()) {
    std::int64_t done = 0;
    while (done < count) {
      ssize_t r = ::pread(fd_, out + done, static_cast<std::size_t>(count - done), pos_ + done);
      if (r < 0) {
        if (errno == EINTR) continue;
        // An error is thrown only if nothing was read. After some bytes, the short count is
        // returned and the next call meets the error.
        if (done == 0) throw EReadError("Stream read error");
        break;
      }
      if (r == 0) break;
      done += r;
    }
    pos_ += done;
    return done;
  }
  // One buffer serves both directions, so pending output must reach the file before the buffer is
  // refilled, and before this read can see it.
  FlushBuffer();
  std::int64_t done = 0;
  while (done < count) {
    std::int64_t in_buf_end = buf_start_ + static_cast<std::int64_t>(buf_len_);
    // The buffer covers file offsets from buf_start_ up to in_buf_end. With start 100 and length
    // 50, a read at 120 can take up to 30 bytes before going round again.
    if (pos_ >= buf_start_ && pos_ < in_buf_end) {
      std::int64_t n = std::min(count - done, in_buf_end - pos_);
      std::memcpy(out + done, buf_.data() + (pos_ - buf_start_), static_cast<std::size_t>(n));
      done += n;
      pos_ += n;
      continue;
    }
    // Large reads bypass the buffer.
    if (count - done >= static_cast<std::int64_t>(buf_.size())) {
      ssize_t r = ::pread(fd_, out + done, static_cast<std::size_t>(count - done), pos_);
      if (r < 0) {
        if (errno == EINTR) continue;
        if (done == 0) throw EReadError("Stream read error");
        break;
      }
      if (r == 0) break;
      done += r;
      pos_ += r;
      continue;
    }
    // Refills from pos_, then the loop returns to the copy above. Zero bytes means the end of the
    // file.
    ssize_t r = ::pread(fd_, buf_.data(), buf_.size(), pos_);
    if (r < 0) {
      if (errno == EINTR) continue;
      if (done == 0) throw EReadError("Stream read error");
      break;
    }
    buf_start_ = pos_;
    buf_len_ = static_cast<std::size_t>(r);
    if (r == 0) break;
  }
  return done;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  auto in = static_cast<const std::uint8_t*>(buffer);
  if (!buf_.empty()) {
    // Keep appending to the pending run when this write continues it.
    if (!dirty_ || pos_ != buf_start_ + static_cast<std::int64_t>(buf_len_)) {
      // Starts a new run at pos_. Bytes cached by reading are dropped, and a pending run that this
      // write does not continue goes out first.
      FlushBuffer();
      buf_start_ = pos_;
      buf_len_ = 0;
    }
    // With an 8-byte buffer holding 5 bytes, a write of 3 fits. One more byte flushes those 8 and
    // is then written directly, not buffered.
    if (buf_len_ + static_cast<std::size_t>(count) <= buf_.size()) {
      std::memcpy(buf_.data() + buf_len_, in, static_cast<std::size_t>(count));
      buf_len_ += static_cast<std::size_t>(count);
      dirty_ = true;
      pos_ += count;
      return count;
    }
    FlushBuffer();
  }
  std::int64_t done = 0;
  while (done < count) {
    ssize_t w = ::pwrite(fd_, in + done, static_cast<std::size_t>(count - done), pos_ + done);
    if (w < 0) {
      if (errno == EINTR) continue;
      // The failure shows as a short count, which WriteBuffer turns into an exception.
      break;
    }
    done += w;
  }
  pos_ += done;
  // Whatever the buffer covered may now differ from the file.
  buf_len_ = 0;
  return done;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  pos_ = seek_target(pos_, offset, origin, [this] { return Size(); });
  return pos_;
}

std::int64_t TFileStream::Size() {
  // Pending bytes must be in the file for fstat to count them.
  FlushBuffer();
  struct stat st;
  if (::fstat(fd_, &st) != 0) return 0;
  return st.st_size;
}

void TFileStream::SetSize(std::int64_t size) {
  FlushBuffer();
  // Cached bytes could lie beyond the new end, so the buffer is emptied even if it only held data
  // read earlier.
  buf_len_ = 0;
  if (::ftruncate(fd_, size) != 0) throw EStreamError("Stream size cannot be changed: " + SysErrorMessage(errno));
  if (pos_ > size) pos_ = size;
}

// ---- TMemoryStream ----------------------------------------------------------------

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  // The position may be past the end after a seek; that reads as the end of the data.
  if (count <= 0 || pos_ >= Size()) return 0;
  std::int64_t n = std::min(count, Size() - pos_);
  std::memcpy(buffer, data_.data() + pos_, static_cast<std::size_t>(n));
  pos_ += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0) return 0;
  // Also fills a gap left by seeking past the end: with 4 bytes held and the position at 10,
  // writing 2 grows the data to 12, and bytes 4 to 9 are zero.
  if (pos_ + count > Size()) data_.resize(static_cast<std::size_t>(pos_ + count));
  std::memcpy(data_.data() + pos_, buffer, static_cast<std::size_t>(count));
  pos_ += count;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  pos_ = seek_target(pos_, offset, origin, [this] { return Size(); });
  return pos_;
}

void TMemoryStream::SetSize(std::int64_t size) {
  data_.resize(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
  if (pos_ > size) pos_ = size;
}

void TMemoryStream::LoadFromFile(const std::string& file_name) {
  // If the open fails, the present contents are untouched, because the resize comes later.
  TFileStream f(file_name, fmOpenRead | fmShareDenyWrite);
  std::int64_t n = f.Size();
  data_.resize(static_cast<std::size_t>(n));
  f.ReadBuffer(data_.data(), n);
  pos_ = 0;
}

void TMemoryStream::SaveToFile(const std::string& file_name) {
  TFileStream f(file_name, fmCreate);
  f.WriteBuffer(data_.data(), Size());
  // Closing here makes a failed final write throw; the destructor would not pass it on.
  f.Close();
}

TStringBuilder& TStringBuilder::Append(std::int64_t v) {
  s_ += IntToStr(v);
  return *this;
}

TStringBuilder& TStringBuilder::Append(double v) {
  s_ += FloatToStr(v);
  return *this;
}

// ---- TStreamReader ------------------------------------------------------------------

TStreamReader::TStreamReader(TStream* stream, TEncoding* encoding, bool detect_bom, std::size_t buffer_size,
                             bool owns_stream)
    : stream_(stream),
      encoding_(encoding ? encoding : TEncoding::UTF8()),
      detect_bom_(detect_bom),
      buffer_size_(std::max<std::size_t>(buffer_size, 128)),
      owns_(owns_stream) {}

TStreamReader::~TStreamReader() {
  if (owns_) delete stream_;
}

bool TStreamReader::fill() {
  // eof_ stays set once a read gives nothing, so data added to the stream later is not seen.
  if (eof_ || !stream_) return false;
  std::size_t old = pending_.size();
  pending_.resize(old + buffer_size_);
  std::int64_t r = stream_->Read(pending_.data() + old, static_cast<std::int64_t>(buffer_size_));
  pending_.resize(old + static_cast<std::size_t>(std::max<std::int64_t>(r, 0)));
  if (r <= 0) eof_ = true;
  return r > 0;
}

void TStreamReader::start() {
  if (started_) return;
  started_ = true;
  // One read may return only a byte or two, so filling repeats until the longest mark tested below
  // can be compared or the input ends.
  while (pending_.size() < 4 && fill()) {
  }
  auto begins = [&](const TBytes& p) {
    return !p.empty() && pending_.size() >= p.size() && std::equal(p.begin(), p.end(), pending_.begin());
  };
  if (detect_bom_) {
    // A mark found here overrides the encoding passed in: FF FE switches to UTF-16 little endian
    // and moves head_ past 2 bytes.
    if (begins({0xEF, 0xBB, 0xBF})) {
      if (encoding_->CodePage() != CP_UTF8) encoding_ = TEncoding::UTF8();
      head_ = 3;
      return;
    }
    if (begins({0xFF, 0xFE})) {
      encoding_ = TEncoding::Unicode();
      head_ = 2;
      return;
    }
    if (begins({0xFE, 0xFF})) {
      encoding_ = TEncoding::BigEndianUnicode();
      head_ = 2;
      return;
    }
  }
  // With detection off, or no mark matched, the encoding's own preamble is still skipped. An empty
  // one never matches.
  TBytes own = encoding_->GetPreamble();
  if (begins(own)) head_ = own.size();
}

std::size_t TStreamReader::unit() const {
  int cp = encoding_->CodePage();
  return cp == CP_UTF16LE || cp == CP_UTF16BE ? 2 : 1;
}

std::string TStreamReader::decode(std::size_t nbytes) {
  std::string s = encoding_->GetString(pending_.data() + head_, nbytes);
  head_ += nbytes;
  return s;
}

void TStreamReader::compact() {
  // Erasing only once half the buffer is used keeps short lines from shifting the remaining bytes
  // each time. It changes head_, so ReadLine calls it before taking an index.
  if (head_ > 0 && head_ >= pending_.size() / 2) {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
}

std::string TStreamReader::ReadLine() {
  start();
  compact();
  const std::size_t u = unit();
  const bool be = encoding_->CodePage() == CP_UTF16BE;
  auto code_at = [&](std::size_t i) -> unsigned {
    if (u == 1) return pending_[i];
    return be ? (pending_[i] << 8) | pending_[i + 1] : pending_[i] | (pending_[i + 1] << 8);
  };
  std::size_t i = head_;
  for (;;) {
    while (i + u <= pending_.size()) {
      unsigned c = code_at(i);
      if (c == '\n' || c == '\r') {
        // A CR at the end of the buffer may be followed by LF in the next.
        if (c == '\r' && i + 2 * u > pending_.size() && fill()) continue;
        // The line is decoded before head_ steps over its end mark, since decode starts at head_.
        std::size_t line_bytes = i - head_;
        std::string line = decode(line_bytes);
        head_ += u;
        // CR, LF and CRLF each end one line: "a\r\n\r\nb" reads as a, an empty line, and b.
        if (c == '\r' && head_ + u <= pending_.size() && code_at(head_) == '\n') head_ += u;
        return line;
      }
      i += u;
    }
    // The scan resumes where it stopped after the refill, instead of going over the line again.
    std::size_t consumed = i - head_;
    if (!fill()) break;
    i = head_ + consumed;
  }
  std::size_t rest = pending_.size() - head_;
  // Half of a 16-bit unit left at the end cannot be decoded and is dropped. At the end of the
  // input the result is an empty string, as for a blank line; EndOfStream tells the two apart.
  rest -= rest % u;
  std::string line = decode(rest);
  head_ = pending_.size();
  return line;
}

std::string TStreamReader::ReadToEnd() {
  start();
  while (fill()) {
  }
  std::size_t rest = pending_.size() - head_;
  rest -= rest % unit();
  std::string s = decode(rest);
  head_ = pending_.size();
  return s;
}

std::string TStreamReader::ReadChars(std::size_t max_chars) {
  std::string all = ReadToEnd();
  // Cut after max_chars code points.
  std::size_t i = 0, n = 0;
  while (i < all.size() && n < max_chars) {
    ++i;
    while (i < all.size() && (static_cast<unsigned char>(all[i]) & 0xC0) == 0x80) ++i;
    ++n;
  }
  all.resize(i);
  return all;
}

bool TStreamReader::EndOfStream() {
  start();
  if (head_ < pending_.size()) return false;
  // May read ahead into pending_, so the underlying stream's position runs ahead of the text
  // handed out.
  return !fill();
}

// ---- TStreamWriter ------------------------------------------------------------------

TStreamWriter::TStreamWriter(TStream* stream, TEncoding* encoding, std::size_t buffer_size, bool owns_stream,
                             bool write_preamble)
    : stream_(stream),
      encoding_(encoding ? encoding : TEncoding::UTF8()),
      buffer_size_(buffer_size),
      owns_(owns_stream) {
  // The preamble is written only at position 0, so text appended to existing content gets no mark
  // in the middle.
  if (write_preamble && stream_ && stream_->Position() == 0) stream_->WriteBytes(encoding_->GetPreamble());
}

TStreamWriter::~TStreamWriter() {
  // Errors are swallowed here; call Flush first to see them. The flush must come before the stream
  // is deleted.
  try {
    Flush();
  } catch (...) {
  }
  if (owns_) delete stream_;
}

void TStreamWriter::Write(std::string_view s) {
  pending_.append(s);
  // The limit is compared after appending, so a long string is held whole. A buffer size of 0
  // flushes on each call.
  if (AutoFlush || pending_.size() >= buffer_size_) Flush();
}

void TStreamWriter::WriteLine(std::string_view s) {
  pending_.append(s);
  pending_.append(NewLine);
  if (AutoFlush || pending_.size() >= buffer_size_) Flush();
}

void TStreamWriter::Flush() {
  if (pending_.empty() || !stream_) return;
  TBytes b = encoding_->GetBytes(pending_);
  // Cleared before writing, so the destructor does not send the same text again after a failed
  // write.
  pending_.clear();
  stream_->WriteBytes(b);
}

}  // namespace rtl

// ---- TStringList loading and saving -----------------------------------------------

namespace rtl {

void TStringList::SaveToStream(TStream& stream, TEncoding* encoding) const {
  if (!encoding) encoding = TEncoding::UTF8();
  if (WriteBOM) stream.WriteBytes(encoding->GetPreamble());
  stream.WriteBytes(encoding->GetBytes(GetTextStr()));
}

void TStringList::SaveToFile(const std::string& file_name, TEncoding* encoding) const {
  TFileStream f(file_name, fmCreate);
  SaveToStream(f, encoding);
  f.Close();
}

void TStringList::LoadFromStream(TStream& stream, TEncoding* encoding) {
  // Without an encoding the text is taken as ANSI unless a byte order mark says otherwise. A given
  // encoding is kept whatever mark the data has, though its own preamble is skipped.
  TStreamReader reader(&stream, encoding ? encoding : TEncoding::ANSI(), encoding == nullptr);
  SetTextStr(reader.ReadToEnd());
}

void TStringList::LoadFromFile(const std::string& file_name, TEncoding* encoding) {
  TFileStream f(file_name, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(f, encoding);
}

}  // namespace rtl
