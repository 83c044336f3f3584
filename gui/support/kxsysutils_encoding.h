// Unit `kxsysutils`: text encodings and their detection.
//
// A text's encoding is found from its byte-order mark or, without one, from
// the first 64 KiB of its bytes, tested in the order UTF-16 little-endian,
// UTF-16 big-endian, UTF-8, ANSI; plain ASCII passes as UTF-8. On Linux the
// ANSI code page is UTF-8 (65001), and bytes that are not UTF-8 read as
// Windows-1252.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/encoding.h"
#include "platform/rtl/streams.h"

namespace kxsysutils {

// UTF-8 that reads invalid byte sequences as U+FFFD instead of failing.
class TUTF8NE : public rtl::TUTF8Encoding {
 public:
  TUTF8NE() : rtl::TUTF8Encoding(false) {}
};

// UTF-8 that reads a buffer which is not valid UTF-8 as ANSI (Windows-1252)
// instead of failing; writes plain UTF-8 with the UTF-8 preamble. The
// fallback is decided per buffer the caller passes.
class TUTF8ANSI : public rtl::TUTF8Encoding {
 public:
  TUTF8ANSI() : rtl::TUTF8Encoding(true) {}
  std::size_t GetCharCount(const std::uint8_t* bytes, std::size_t n) const override;
  std::string GetString(const std::uint8_t* bytes, std::size_t n) const override;
  using rtl::TEncoding::GetString;
};

// The shared instances (created on first use, never freed by callers).
rtl::TEncoding* UTF8ANSIEncoding();
rtl::TEncoding* UTF8NEEncoding();

// Length of Preamble when the stream begins with it, else 0; the stream is
// left at position 0.
int CheckStreamPreamble(rtl::TStream* Stream, const rtl::TBytes& Preamble);
// The length of the byte-order mark found (0 when none). Encoding is set only
// when it came in nil: by the mark, else by the content tests, else Default.
// The stream is left at position 0, also when a read raises.
int FindStreamEncoding(rtl::TStream* Stream, rtl::TEncoding*& Encoding, rtl::TEncoding* Default);
// The code page of a file's text and the length of its byte-order mark; the
// system's ANSI code page and 0 for a missing or unreadable file. Never
// raises.
std::uint16_t FindFileCodePage(const std::string& FileName, std::uint16_t& MarkLength);
std::uint16_t FindFileCodePage(const std::string& FileName);

}  // namespace kxsysutils
