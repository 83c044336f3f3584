// Streams of bytes, file streams, and text readers and writers over streams.
//
// Positions and sizes are byte counts (64-bit). File streams open with the
// mode word of the run-time library:
//   fmCreate (0xFF00)           create the file or empty an existing one
//   fmOpenRead / Write / ReadWrite (0, 1, 2)  access of an existing file
//   fmShare* (0x10 .. 0x40)     sharing; advisory only on Linux
// A file that cannot be opened raises EFOpenError "Cannot open file
// "<full name>". <system reason>"; one that cannot be created EFCreateError
// "Cannot create file "<full name>". <system reason>".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/encoding.h"

namespace rtl {

inline constexpr std::uint32_t fmCreate = 0xFF00;
inline constexpr std::uint32_t fmOpenRead = 0x0000;
inline constexpr std::uint32_t fmOpenWrite = 0x0001;
inline constexpr std::uint32_t fmOpenReadWrite = 0x0002;
inline constexpr std::uint32_t fmShareCompat = 0x0000;
inline constexpr std::uint32_t fmShareExclusive = 0x0010;
inline constexpr std::uint32_t fmShareDenyWrite = 0x0020;
inline constexpr std::uint32_t fmShareDenyRead = 0x0030;
inline constexpr std::uint32_t fmShareDenyNone = 0x0040;

enum class TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

class TStream : public TObject {
 public:
  std::string ClassName() const override { return "TStream"; }
  // Read up to `count` bytes; returns the number read (0 at the end).
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
  virtual std::int64_t Size();
  virtual void SetSize(std::int64_t size);

  std::int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(std::int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }
  // Raise EReadError "Stream read error" / EWriteError "Stream write error"
  // when not all bytes move.
  void ReadBuffer(void* buffer, std::int64_t count);
  void WriteBuffer(const void* buffer, std::int64_t count);
  void WriteBytes(const TBytes& b) { WriteBuffer(b.data(), static_cast<std::int64_t>(b.size())); }
  // Copies `count` bytes from `source` (0: all of it, from its start).
  std::int64_t CopyFrom(TStream& source, std::int64_t count);
};

// A stream on a file, with an optional buffer in front of the file.
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& file_name, std::uint32_t mode, std::uint32_t rights = 0)
      : TFileStream(file_name, mode, rights, 0) {}
  ~TFileStream() override;
  std::string ClassName() const override { return "TFileStream"; }
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t Size() override;
  void SetSize(std::int64_t size) override;
  const std::string& FileName() const { return file_name_; }
  int Handle() const { return fd_; }
  // Writes out buffered bytes.
  void FlushBuffer();
  // Writes out buffered bytes and closes the file; a failed write or close
  // raises EWriteError with the system's reason. The stream is closed
  // afterwards in any case. A stream freed without Close whose last bytes
  // cannot be written hands the message to UnreportedStreamError.
  void Close();

 protected:
  TFileStream(const std::string& file_name, std::uint32_t mode, std::uint32_t rights, std::size_t buffer_size);

 private:
  std::string file_name_;
  int fd_ = -1;
  std::int64_t pos_ = 0;             // logical position
  std::vector<std::uint8_t> buf_;    // empty: unbuffered
  std::int64_t buf_start_ = 0;       // file offset of buf_[0]
  std::size_t buf_len_ = 0;          // valid bytes in buf_
  bool dirty_ = false;               // buf_ holds bytes not yet written
  int write_error_ = 0;              // errno of the last failed buffer write
};

// A file stream with a buffer of the given size (bytes).
class TBufferedFileStream : public TFileStream {
 public:
  TBufferedFileStream(const std::string& file_name, std::uint32_t mode, std::size_t buffer_size = 32768)
      : TFileStream(file_name, mode, 0, buffer_size == 0 ? 1 : buffer_size) {}
  TBufferedFileStream(const std::string& file_name, std::uint32_t mode, std::uint32_t rights,
                      std::size_t buffer_size)
      : TFileStream(file_name, mode, rights, buffer_size == 0 ? 1 : buffer_size) {}
  std::string ClassName() const override { return "TBufferedFileStream"; }
};

class TMemoryStream : public TStream {
 public:
  std::string ClassName() const override { return "TMemoryStream"; }
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(data_.size()); }
  void SetSize(std::int64_t size) override;
  void Clear() {
    data_.clear();
    pos_ = 0;
  }
  const TBytes& Bytes() const { return data_; }
  std::string DataString() const { return std::string(data_.begin(), data_.end()); }
  void LoadFromFile(const std::string& file_name);
  void SaveToFile(const std::string& file_name);

 protected:
  TBytes data_;
  std::int64_t pos_ = 0;
};

class TBytesStream : public TMemoryStream {
 public:
  TBytesStream() = default;
  explicit TBytesStream(TBytes bytes) { data_ = std::move(bytes); }
  std::string ClassName() const override { return "TBytesStream"; }
};

// A growing text buffer.
class TStringBuilder : public TObject {
 public:
  std::string ClassName() const override { return "TStringBuilder"; }
  TStringBuilder& Append(std::string_view s) {
    s_.append(s);
    return *this;
  }
  TStringBuilder& Append(char c) {
    s_ += c;
    return *this;
  }
  TStringBuilder& Append(std::int64_t v);
  TStringBuilder& Append(int v) { return Append(static_cast<std::int64_t>(v)); }
  TStringBuilder& Append(double v);
  TStringBuilder& AppendLine(std::string_view s = {}) {
    s_.append(s);
    s_ += "\r\n";
    return *this;
  }
  TStringBuilder& Clear() {
    s_.clear();
    return *this;
  }
  std::size_t Length() const { return s_.size(); }
  void SetLength(std::size_t n) { s_.resize(n); }
  const std::string& Text() const { return s_; }
  std::string ToString(std::size_t start, std::size_t length) const { return s_.substr(start, length); }
  std::string ToString() const override { return s_; }

 private:
  std::string s_;
};

// Reads text from a stream in an encoding (nil: UTF-8, the ANSI form). The
// encoding's own byte-order mark is skipped when the data begins with it;
// with `detect_bom` a mark of any UTF encoding picks the encoding.
class TStreamReader : public TObject {
 public:
  TStreamReader(TStream* stream, TEncoding* encoding, bool detect_bom = false, std::size_t buffer_size = 4096,
                bool owns_stream = false);
  ~TStreamReader() override;
  std::string ClassName() const override { return "TStreamReader"; }
  // The next line without its line break (CR, LF or CR LF); "" at the end.
  std::string ReadLine();
  // All text that is left.
  std::string ReadToEnd();
  // Up to `max_chars` characters (code points) of the text that is left.
  std::string ReadChars(std::size_t max_chars);
  bool EndOfStream();
  TEncoding* CurrentEncoding() const { return encoding_; }
  TStream* BaseStream() const { return stream_; }

 private:
  bool fill();  // more bytes into pending_; false at the end of the stream
  void start();
  void compact();
  std::size_t unit() const;
  std::string decode(std::size_t nbytes);

  TStream* stream_;
  TEncoding* encoding_;
  bool detect_bom_;
  std::size_t buffer_size_;
  bool owns_;
  bool started_ = false;
  bool eof_ = false;
  std::vector<std::uint8_t> pending_;
  std::size_t head_ = 0;
};

// Writes text to a stream in an encoding (nil: UTF-8). The encoding's
// preamble is written at once when the stream is at position 0 and
// `write_preamble` is set.
class TStreamWriter : public TObject {
 public:
  TStreamWriter(TStream* stream, TEncoding* encoding, std::size_t buffer_size = 4096, bool owns_stream = false,
                bool write_preamble = true);
  ~TStreamWriter() override;
  std::string ClassName() const override { return "TStreamWriter"; }
  void Write(std::string_view s);
  void WriteLine(std::string_view s = {});
  void Flush();
  TEncoding* Encoding() const { return encoding_; }
  TStream* BaseStream() const { return stream_; }
  bool AutoFlush = true;
  std::string NewLine = "\r\n";

 private:
  TStream* stream_;
  TEncoding* encoding_;
  std::size_t buffer_size_;
  bool owns_;
  std::string pending_;
};

// Receives the message of a write failure that no caller can see any more
// (a file stream freed without Close whose buffer could not be written).
// The program installs its debug log here; unset, the message is dropped.
inline std::function<void(const std::string&)> UnreportedStreamError;

// The error number of the calling thread's last failed file-stream open or
// create (errno).
int LastStreamOSError();

// The system's text for an error number (strerror), without a final full stop.
std::string SysErrorMessage(int error_code);
// An absolute form of a file name (relative names against the current folder).
std::string ExpandFileName(const std::string& file_name);

}  // namespace rtl
