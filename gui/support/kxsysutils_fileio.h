// Unit `kxsysutils`: file I/O with result codes.
//
// Text files return an I/O result code (0 success, an errno value, or the
// run time's codes 100 to 107) and, unless Silent, leave it pending for the
// calling thread (`rtl::IOResult()` fetches it). Binary files return a
// `TSysResult` with code 102 (open or create), 100 (read) or 101 (write) and
// the exception's message; nothing raises.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gui/support/general.h"
#include "platform/rtl/streams.h"
#include "platform/rtl/textfile.h"

namespace kxsysutils {

// The library's default stream buffer size (2 MiB).
inline std::int64_t DefaultBufSize = 2097152;

// Opens F (assigned) for reading in its detected code page, after its
// byte-order mark (100 when the mark cannot be stepped over).
int ResetText(rtl::TextFile& F, bool Silent);
// Opens F for appending in its detected code page; the code stays pending
// (also 0) unless Silent.
int AppendText(rtl::TextFile& F, bool Silent);
// Creates or empties F for writing in the code page F was assigned with.
int RewriteText(rtl::TextFile& F, bool Silent);
int CloseFile(rtl::TextFile& F, bool Silent);

// Opens FileName for reading (never write-only, never created). BufSize 0:
// unbuffered; negative: DefaultBufSize.
general::TSysResult ResetFile(std::unique_ptr<rtl::TFileStream>& Stream, const std::string& FileName,
                              std::uint32_t Mode, std::int64_t BufSize = -1);
// Creates or empties FileName.
general::TSysResult RewriteFile(std::unique_ptr<rtl::TFileStream>& Stream, const std::string& FileName,
                                std::uint32_t Mode, std::int64_t BufSize = -1);
general::TSysResult BlockRead(rtl::TStream& Stream, void* Buffer, std::int64_t Count, std::int64_t& Done);
general::TSysResult BlockWrite(rtl::TStream& Stream, const void* Buffer, std::int64_t Count, std::int64_t& Done);
// Writes out the stream's buffer, closes and frees it and clears the
// variable: 0, or 101 (also pending) when the last bytes or the close fail.
int CloseFile(std::unique_ptr<rtl::TFileStream>& Stream);

// The message of an I/O result code, with " (<code>)" when WithCode and the
// code is not 0; "" for 0.
std::string IOErrorMsg(int Code, bool WithCode);
// "errorcode=0" for 0, else the system's text for the code.
std::string GetSystemErrorMessage(int Code);
std::string GetLastSystemErrorMessage();

}  // namespace kxsysutils
