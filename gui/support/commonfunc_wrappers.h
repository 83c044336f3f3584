// Unit `commonfunc`: reference-counted wrappers of short-lived objects.
//
// Each factory returns a shared handle; the wrapped object is freed with the
// last handle, also when an exception leaves the routine that holds it.
//
//   auto w = GetNewStreamWriter(stream, nullptr, false);
//   w->SW().WriteLine("text");
//
// `SetMathExceptMask(63)` masks all six floating-point exceptions until the
// guard goes; then the flags raised meanwhile are cleared and the previous
// mask comes back.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/support/general.h"
#include "platform/rtl/streams.h"

namespace commonfunc {

class IStringBuilder {
 public:
  virtual ~IStringBuilder() = default;
  virtual rtl::TStringBuilder& SB() = 0;
};
using IStringBuilderPtr = std::shared_ptr<IStringBuilder>;
IStringBuilderPtr GetNewStringBuilder();

// Description and mask pairs of a file dialog's filter.
class IFileFilter;
using IFileFilterPtr = std::shared_ptr<IFileFilter>;
class IFileFilter {
 public:
  virtual ~IFileFilter() = default;
  // Adds one pair per piece of AMask split at ";" (empty pieces count).
  virtual IFileFilterPtr Add(const std::string& ADesc, const std::string& AMask) = 0;
  virtual IFileFilterPtr Add(const std::string& AMask) = 0;
  virtual IFileFilterPtr Add(const IFileFilterPtr& AFilter) = 0;
  virtual IFileFilterPtr AddAllFiles() = 0;
  // "Desc (m1;m2)|m1;m2|..." with pairs of one description in a row merged.
  virtual std::string Filter() const = 0;
  virtual std::vector<general::TNameVal> Items() const = 0;
};
IFileFilterPtr GetFileFilter(const std::string& ADesc, const std::string& AMask);

class IStream {
 public:
  virtual ~IStream() = default;
  virtual rtl::TStream& S() = 0;
};
class IFileStream {
 public:
  virtual ~IFileStream() = default;
  // Raises rtl::EInvalidCast when the stream is not a file stream.
  virtual rtl::TFileStream& F() = 0;
};
class IBufFileStream {
 public:
  virtual ~IBufFileStream() = default;
  virtual rtl::TBufferedFileStream& BS() = 0;
};

// Holds one stream (taken over or made here) for the three interfaces.
class TStreamImp final : public IStream, public IFileStream, public IBufFileStream {
 public:
  explicit TStreamImp(rtl::TStream* AStream) : FS(AStream) {}
  ~TStreamImp() override;
  rtl::TStream& S() override { return *FS; }
  rtl::TFileStream& F() override;
  rtl::TBufferedFileStream& BS() override;

 private:
  rtl::TStream* FS;
};

// Raise EFOpenError / EFCreateError like the stream constructors.
std::shared_ptr<IFileStream> GetNewFileStream(const std::string& AFileName, std::uint16_t AMode,
                                              std::uint32_t ARights);
std::shared_ptr<IBufFileStream> GetNewBufFileStream(const std::string& AFileName, std::uint16_t AMode,
                                                    std::uint32_t ARights, std::size_t ABufferSize);
// A stream taken over by a holder.
std::shared_ptr<IStream> GetNewStreamHolder(rtl::TStream* AStream);

class IStreamWriter {
 public:
  virtual ~IStreamWriter() = default;
  virtual rtl::TStreamWriter& SW() = 0;
};
class IStreamReader {
 public:
  virtual ~IStreamReader() = default;
  virtual rtl::TStreamReader& SR() = 0;
};
using IStreamWriterPtr = std::shared_ptr<IStreamWriter>;
using IStreamReaderPtr = std::shared_ptr<IStreamReader>;
// Writer: buffer 4096, CR LF, flushed after every write; the encoding's
// preamble is written at once when the stream is at position 0. A nil
// encoding means UTF8ANSIEncoding.
IStreamWriterPtr GetNewStreamWriter(rtl::TStream* AStream, rtl::TEncoding* AEncoding, bool AOwnsStream);
// Reader: buffer 4096; a nil encoding is detected from the stream (fallback
// UTF8ANSIEncoding), which leaves the stream at position 0; the encoding's own
// preamble is skipped.
IStreamReaderPtr GetNewStreamReader(rtl::TStream* AStream, rtl::TEncoding* AEncoding, bool AOwnsStream);

// Floating-point exception mask: bit 0 invalid operation, 1 denormal, 2
// division by zero, 3 overflow, 4 underflow, 5 precision; a set bit masks.
using TArithmeticExceptionMask = std::uint8_t;
inline constexpr TArithmeticExceptionMask exAllArithmeticExceptions = 63;
class IMathExcept {
 public:
  virtual ~IMathExcept() = default;
  virtual TArithmeticExceptionMask GetRestoreMask() const = 0;
  virtual void SetRestoreMask(TArithmeticExceptionMask AExceptMask) = 0;
};
using IMathExceptPtr = std::shared_ptr<IMathExcept>;
IMathExceptPtr SetMathExceptMask(TArithmeticExceptionMask ANewExceptMask);
// The mask in force now.
TArithmeticExceptionMask GetExceptionMask();

// A read-only stream over the UTF-16 little-endian code units of a string.
class TStringReaderStream : public rtl::TStream {
 public:
  explicit TStringReaderStream(const std::string& AString);
  std::string ClassName() const override { return "TStringReaderStream"; }
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void*, std::int64_t) override { return 0; }
  std::int64_t Seek(std::int64_t offset, rtl::TSeekOrigin origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(FString.size() * 2); }

 private:
  std::u16string FString;
  std::int64_t FPosition = 0;
};

}  // namespace commonfunc
