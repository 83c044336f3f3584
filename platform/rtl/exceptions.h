// Exception classes of the orchestrator's run-time layer.
//
// The orchestrator reports most failures through result records; exceptions
// are kept for what the run-time layer itself raises (conversion errors,
// list-index errors, stream and I/O errors) and for `EAbort`, the silent
// exception that ends an operation without a message. Every class carries
// its own name (`ClassName`) because the exception reports show it.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace rtl {

// Whether new string lists and stream writers start their files with a
// byte-order mark. The orchestrator switches it off at start-up, so the files
// it writes begin with their text.
inline bool DefaultWriteBOM = true;


class Exception : public std::exception {
 public:
  explicit Exception(std::string message = {}) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }
  virtual std::string ClassName() const { return "Exception"; }
  std::string Message;
};

// Declares `Name`, derived from `Base`, with the base's constructors.
#define RTL_DECLARE_EXCEPTION(Name, Base)                         \
  class Name : public Base {                                      \
   public:                                                        \
    using Base::Base;                                             \
    std::string ClassName() const override { return #Name; }      \
  }

RTL_DECLARE_EXCEPTION(EConvertError, Exception);
RTL_DECLARE_EXCEPTION(EListError, Exception);
RTL_DECLARE_EXCEPTION(EStringListError, EListError);
RTL_DECLARE_EXCEPTION(EStreamError, Exception);
RTL_DECLARE_EXCEPTION(EFileStreamError, EStreamError);
RTL_DECLARE_EXCEPTION(EFOpenError, EFileStreamError);
RTL_DECLARE_EXCEPTION(EFCreateError, EFileStreamError);
RTL_DECLARE_EXCEPTION(EReadError, EStreamError);
RTL_DECLARE_EXCEPTION(EWriteError, EStreamError);
RTL_DECLARE_EXCEPTION(EEncodingError, Exception);
RTL_DECLARE_EXCEPTION(EArgumentException, Exception);
RTL_DECLARE_EXCEPTION(EArgumentOutOfRangeException, EArgumentException);
RTL_DECLARE_EXCEPTION(EArgumentNilException, EArgumentException);
RTL_DECLARE_EXCEPTION(ENotSupportedException, Exception);
RTL_DECLARE_EXCEPTION(EVariantError, Exception);
RTL_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError);
RTL_DECLARE_EXCEPTION(EMathError, Exception);
RTL_DECLARE_EXCEPTION(EInvalidOp, EMathError);
RTL_DECLARE_EXCEPTION(EZeroDivide, EMathError);
RTL_DECLARE_EXCEPTION(EOverflow, EMathError);
RTL_DECLARE_EXCEPTION(EUnderflow, EMathError);
RTL_DECLARE_EXCEPTION(EIntError, Exception);
RTL_DECLARE_EXCEPTION(EDivByZero, EIntError);
RTL_DECLARE_EXCEPTION(ERangeError, EIntError);
RTL_DECLARE_EXCEPTION(EIntOverflow, EIntError);
RTL_DECLARE_EXCEPTION(EOutOfMemory, Exception);
RTL_DECLARE_EXCEPTION(EInvalidPointer, Exception);
RTL_DECLARE_EXCEPTION(EAccessViolation, Exception);
RTL_DECLARE_EXCEPTION(EInvalidCast, Exception);

// The silent exception: ends an operation; handlers show no message for it.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
  using Exception::Exception;
  std::string ClassName() const override { return "EAbort"; }
};

// An input/output error with the run-time library's numeric code (2 file not
// found, 3 path not found, 5 access denied, 100 read past end, 101 write
// error, 102 file not assigned, 103 file not open, 104/105 not open for
// input/output, ...).
class EInOutError : public Exception {
 public:
  EInOutError(std::string message = {}, int error_code = 0)
      : Exception(std::move(message)), ErrorCode(error_code) {}
  std::string ClassName() const override { return "EInOutError"; }
  int ErrorCode;
};

RTL_DECLARE_EXCEPTION(EFileNotFoundException, EInOutError);
RTL_DECLARE_EXCEPTION(EDirectoryNotFoundException, EInOutError);
RTL_DECLARE_EXCEPTION(EPathTooLongException, EInOutError);

// A failed operating-system call with its error code (errno on Linux).
class EOSError : public Exception {
 public:
  EOSError(std::string message = {}, std::int64_t error_code = 0)
      : Exception(std::move(message)), ErrorCode(error_code) {}
  std::string ClassName() const override { return "EOSError"; }
  std::int64_t ErrorCode;
};

#undef RTL_DECLARE_EXCEPTION

// Raises the silent exception.
[[noreturn]] inline void Abort() { throw EAbort(); }

}  // namespace rtl
