// Sequential text files with a pending I/O result code.
//
// A `TextFile` is assigned a name (and a code page), then opened for reading
// (`Reset`), created for writing (`Rewrite`) or opened for appending
// (`Append`), read or written a line at a time, and closed. Operations never
// raise: a failure leaves its code pending for the calling thread, and
// `IOResult()` fetches the pending code and clears it. `CheckIO()` turns a
// pending code into EInOutError, for callers that want the automatic check.
//
// Codes: errno values of the system (2 no such file, 13 permission denied,
// ...), and the run time's own
//   100 read error, 101 write error, 102 file not assigned, 103 file not open,
//   104 file not open for input, 105 file not open for output,
//   106 invalid numeric format.
// Text is converted between the file's bytes and UTF-8 strings by the file's
// code page: 65001 (UTF-8; read bytes that are not UTF-8 as Windows-1252),
// 1200/1201 (UTF-16 LE/BE) or 1252. Lines end at LF, CR LF or CR; written
// lines end with CR LF.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/encoding.h"
#include "platform/rtl/streams.h"

namespace rtl {

enum class TTextMode { fmClosed, fmInput, fmOutput };

class TextFile {
 public:
  TextFile() = default;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  ~TextFile();

  const std::string& Name() const { return name_; }
  TTextMode Mode() const { return mode_; }
  int CodePage() const { return code_page_; }
  bool Assigned() const { return assigned_; }
  // A word the owner may keep with the file (the address of its buffer).
  std::uintptr_t UserData = 0;

 private:
  friend void AssignFile(TextFile&, const std::string&, int);
  friend void SetTextCodePage(TextFile&, int);
  friend void SetTextBuf(TextFile&, std::size_t);
  friend void Reset(TextFile&);
  friend void Rewrite(TextFile&);
  friend void Append(TextFile&);
  friend void CloseFile(TextFile&);
  friend bool ReadLn(TextFile&, std::string&);
  friend bool ReadLnInt(TextFile&, std::int64_t&);
  friend void Write(TextFile&, std::string_view);
  friend bool Eof(TextFile&);
  friend std::int64_t TextFileHandleSeek(TextFile&, std::int64_t);

  bool fill();
  bool at_end();

  std::string name_;
  bool assigned_ = false;
  TTextMode mode_ = TTextMode::fmClosed;
  int code_page_ = DefaultSystemCodePage;
  std::size_t buf_size_ = 128;
  std::unique_ptr<TFileStream> stream_;
  std::string in_;       // bytes read and not yet consumed
  std::size_t head_ = 0;
  bool eof_ = false;
};

// The calling thread's pending I/O code: fetch (and clear) or set.
int IOResult();
void SetInOutRes(int code);
int PeekInOutRes();
// Raises EInOutError with the code's text when a code is pending.
void CheckIO();
// The run time's text for its codes 100 to 107, the system's for others.
std::string InOutErrorText(int code);

void AssignFile(TextFile& f, const std::string& name, int code_page = DefaultSystemCodePage);
void SetTextCodePage(TextFile& f, int code_page);
// Buffer size of the file's reads and writes (bytes).
void SetTextBuf(TextFile& f, std::size_t size);
void Reset(TextFile& f);
void Rewrite(TextFile& f);
void Append(TextFile& f);
void CloseFile(TextFile& f);
// Reads the next line (without its line break); false at the end or on error.
bool ReadLn(TextFile& f, std::string& line);
// Reads an integer (after blanks and line breaks) and skips the rest of its
// line; code 106 when the text there is not a number. At the end of the file
// the value is 0.
bool ReadLnInt(TextFile& f, std::int64_t& value);
void Write(TextFile& f, std::string_view text);
void WriteLn(TextFile& f, std::string_view text = {});
// True at the end of a file open for input (and, with code 103/104, on a
// file that is not).
bool Eof(TextFile& f);
// Moves the byte position of the file under a text file open for input (to
// step over a byte-order mark); returns the position reached or -1.
std::int64_t TextFileHandleSeek(TextFile& f, std::int64_t pos);

}  // namespace rtl
