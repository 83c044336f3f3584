// Text encodings: conversion between the bytes of a file and the program's
// UTF-8 strings.
//
// The shared instances (never freed by callers):
//   TEncoding::UTF8()              code page 65001, preamble EF BB BF; strict:
//                                  invalid bytes raise EEncodingError
//   TEncoding::Unicode()           UTF-16 little-endian, 1200, FF FE
//   TEncoding::BigEndianUnicode()  UTF-16 big-endian, 1201, FE FF
//   TEncoding::ANSI()              the system's ANSI code page. On Linux the
//                                  ANSI code page is UTF-8 (65001, no
//                                  preamble); bytes that are not valid UTF-8
//                                  are read as Windows-1252
//   TEncoding::Windows1252()       code page 1252, single byte
// UTF-16 input with a lone surrogate decodes to U+FFFD.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/exceptions.h"

namespace rtl {

using TBytes = std::vector<std::uint8_t>;

inline constexpr int CP_UTF8 = 65001;
inline constexpr int CP_UTF16LE = 1200;
inline constexpr int CP_UTF16BE = 1201;
inline constexpr int CP_WIN1252 = 1252;
// The code page of the system's ANSI text (UTF-8 on Linux).
inline constexpr int DefaultSystemCodePage = CP_UTF8;

class TEncoding {
 public:
  virtual ~TEncoding() = default;
  virtual int CodePage() const = 0;
  virtual std::string EncodingName() const = 0;
  virtual TBytes GetPreamble() const = 0;
  virtual bool IsSingleByte() const { return false; }
  // The largest number of bytes of one character.
  virtual int GetMaxByteCount() const = 0;

  // UTF-8 text to bytes (no preamble).
  virtual TBytes GetBytes(std::string_view s) const = 0;
  // Bytes to UTF-8 text; raises EEncodingError when the bytes cannot be read
  // in this encoding.
  virtual std::string GetString(const std::uint8_t* bytes, std::size_t n) const = 0;
  std::string GetString(const TBytes& b) const { return GetString(b.data(), b.size()); }
  // Number of characters (code points) the bytes decode to; 0 when they
  // cannot be read in this encoding.
  virtual std::size_t GetCharCount(const std::uint8_t* bytes, std::size_t n) const;

  static TEncoding* UTF8();
  static TEncoding* Unicode();
  static TEncoding* BigEndianUnicode();
  static TEncoding* ANSI();
  static TEncoding* Default() { return ANSI(); }
  static TEncoding* Windows1252();
  // The shared encoding of a code page; nil for one that is not known.
  static TEncoding* GetEncoding(int code_page);
  static bool IsStandardEncoding(const TEncoding* e);
};

// UTF-8. `strict` decoders raise on invalid bytes; others replace each
// invalid sequence by U+FFFD.
class TUTF8Encoding : public TEncoding {
 public:
  explicit TUTF8Encoding(bool strict = true) : strict_(strict) {}
  int CodePage() const override { return CP_UTF8; }
  std::string EncodingName() const override { return "Unicode (UTF-8)"; }
  TBytes GetPreamble() const override { return {0xEF, 0xBB, 0xBF}; }
  int GetMaxByteCount() const override { return 6; }
  TBytes GetBytes(std::string_view s) const override;
  std::string GetString(const std::uint8_t* bytes, std::size_t n) const override;
  using TEncoding::GetString;

 protected:
  bool strict_;
};

// ---- Helpers ------------------------------------------------------------------

// True when the bytes are well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view s);
// Windows-1252 bytes to UTF-8 (the five undefined bytes map to the C1
// control of the same value).
std::string Win1252ToUtf8(std::string_view s);
// Text as it is when valid UTF-8, else read as Windows-1252.
std::string AnsiToUtf8(std::string_view s);
// UTF-8 to UTF-16 code units and back.
std::u16string Utf8ToUtf16(std::string_view s);
std::string Utf16ToUtf8(std::u16string_view s);
// Appends the UTF-8 bytes of one code point (1 to 4 bytes; the caller passes
// a code point no larger than U+10FFFF).
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace rtl
