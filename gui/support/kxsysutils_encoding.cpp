/*
 * Works out the encoding of a stream or file from its mark or from counts of zero, low and high
 * bytes in a sample, and supplies two UTF-8 variants. FindFileCodePage opens the file and hands it
 * to FindStreamEncoding, which tries the marks and then the content checks. The helpers move the
 * stream's position, so a guard object rewinds it on the way out.
 */
#include "gui/support/kxsysutils_encoding.h"

#include <filesystem>
#include <vector>

namespace kxsysutils {

std::string TUTF8ANSI::GetString(const std::uint8_t* bytes, std::size_t n) const {
  std::string_view s(reinterpret_cast<const char*>(bytes), n);
  if (rtl::IsValidUtf8(s)) return std::string(s);
  return rtl::Win1252ToUtf8(s);
}

// Must choose between UTF-8 and ANSI exactly as GetString does, or the count would not match the
// text: a lone byte E9 is invalid UTF-8 and counts as one character.
std::size_t TUTF8ANSI::GetCharCount(const std::uint8_t* bytes, std::size_t n) const {
  std::string_view s(reinterpret_cast<const char*>(bytes), n);
  if (rtl::IsValidUtf8(s)) return rtl::TEncoding::GetCharCount(bytes, n);
  return n;  // one character per byte of the ANSI text
}

rtl::TEncoding* UTF8ANSIEncoding() {
  static TUTF8ANSI e;  // initialised once, safe under concurrent first use
  return &e;
}

rtl::TEncoding* UTF8NEEncoding() {
  static TUTF8NE e;
  return &e;
}

namespace {

// Restores position 0 however the caller leaves.
struct RewindOnExit {
  rtl::TStream* s;
  ~RewindOnExit() {
    // An exception leaving a destructor would end the program, so a failed seek is swallowed.
    try {
      s->SetPosition(0);
    } catch (...) {
    }
  }
};

std::vector<std::uint8_t> sample(rtl::TStream* s) {
  s->SetPosition(0);
  std::int64_t n = std::min<std::int64_t>(s->Size(), 65536);
  std::vector<std::uint8_t> b(static_cast<std::size_t>(n));
  std::int64_t got = n > 0 ? s->Read(b.data(), n) : 0;
  // After a short read the buffer shrinks to the bytes received; the zeros it was filled with
  // would otherwise be counted as content.
  b.resize(static_cast<std::size_t>(got));
  return b;
}

// Z counts zero bytes, L those from 1 to 127, H those from 128 up.
struct Counts {
  std::int64_t Z = 0, L = 0, H = 0;
};

bool check_dbcs(const std::vector<std::uint8_t>& b, std::int64_t size, int parity) {
  if (size == 0) return false;
  Counts c;
  for (std::size_t k = 0; k < b.size(); ++k) {
    std::int64_t i = static_cast<std::int64_t>(k) + 1;
    std::uint8_t v = b[k];
    if (v == 0) {
      // Positions count from 1, so parity 1 forbids zeros in the first byte of a pair
      // (little-endian) and parity 0 in the second. size is the whole stream's length: only its
      // last two bytes are exempt, not the end of a cut sample.
      if (i % 2 == parity && i < size - 1) return false;
      ++c.Z;
    } else if (v < 128) {
      ++c.L;
    } else {
      ++c.H;
    }
  }
  // One stray zero byte is not UTF-16: the zeros must fill the alternate
  // byte of most pairs, as they do in text of mostly Latin characters.
  const std::int64_t pairs = static_cast<std::int64_t>(b.size() / 2);
  // "Hi" as 48 00 69 00 gives L=2, Z=2 and pairs=2, and passes since 4 > 2; 100 bytes of plain
  // text with one zero fail, since 2 > 50 is false.
  return c.L + c.H > 0 && c.Z > 0 && c.L + c.H >= c.Z && 2 * c.Z > pairs;
}

bool check_utf8(const std::vector<std::uint8_t>& b, std::int64_t size, Counts& c) {
  c = Counts{};
  if (size == 0) return false;
  // k is the number of continuation bytes still owed: C3 sets it to 1 and A9 brings it back to 0.
  // It is not tested after the loop, so a character cut by the end of the sample does not fail the
  // text.
  int k = 0;
  bool ok = true;
  for (std::uint8_t v : b) {
    if (v < 128) {
      if (k > 0) ok = false;
      if (v == 0) ++c.Z;
      else ++c.L;
      continue;
    }
    ++c.H;
    // Counting goes on after the first bad byte because FindStreamEncoding uses the totals for its
    // ANSI test.
    if (!ok) continue;
    if (k > 0) {
      if (v > 191) ok = false;
      --k;
    } else if (v >= 194 && v <= 223) {
      k = 1;
    } else if (v >= 224 && v <= 239) {
      k = 2;
    } else if (v >= 240 && v <= 247) {
      k = 3;
    } else {
      ok = false;
    }
  }
  return ok && (c.L > c.Z || c.H > c.Z);
}

}  // namespace

int CheckStreamPreamble(rtl::TStream* Stream, const rtl::TBytes& Preamble) {
  if (!Stream) return 0;
  Stream->SetPosition(0);
  RewindOnExit rewind{Stream};
  if (Preamble.empty() || Stream->Size() < static_cast<std::int64_t>(Preamble.size())) return 0;
  for (std::uint8_t want : Preamble) {
    std::uint8_t got;
    if (Stream->Read(&got, 1) != 1 || got != want) return 0;
  }
  return static_cast<int>(Preamble.size());
}

int FindStreamEncoding(rtl::TStream* Stream, rtl::TEncoding*& Encoding, rtl::TEncoding* Default) {
  if (!Stream) {
    Encoding = Default;
    return 0;
  }
  RewindOnExit rewind{Stream};
  if (Encoding) return CheckStreamPreamble(Stream, Encoding->GetPreamble());
  if (CheckStreamPreamble(Stream, {0xEF, 0xBB, 0xBF})) {
    Encoding = UTF8ANSIEncoding();
    return 3;
  }
  if (CheckStreamPreamble(Stream, {0xFF, 0xFE})) {
    Encoding = rtl::TEncoding::Unicode();
    return 2;
  }
  if (CheckStreamPreamble(Stream, {0xFE, 0xFF})) {
    Encoding = rtl::TEncoding::BigEndianUnicode();
    return 2;
  }
  std::int64_t size = Stream->Size();
  std::vector<std::uint8_t> b = sample(Stream);
  Counts c;
  if (check_dbcs(b, size, 1)) Encoding = rtl::TEncoding::Unicode();
  else if (check_dbcs(b, size, 0)) Encoding = rtl::TEncoding::BigEndianUnicode();
  else if (check_utf8(b, size, c)) Encoding = UTF8ANSIEncoding();
  else if (c.L >= c.Z && size > 0) Encoding = rtl::TEncoding::ANSI();
  else Encoding = Default;
  return 0;
}

std::uint16_t FindFileCodePage(const std::string& FileName, std::uint16_t& MarkLength) {
  MarkLength = 0;
  std::uint16_t result = static_cast<std::uint16_t>(rtl::DefaultSystemCodePage);
  std::error_code ec;
  // The ec overload returns false instead of throwing on a file system error, which matters
  // because this test stands outside the try block.
  if (FileName.empty() || !std::filesystem::is_regular_file(FileName, ec)) return result;
  try {
    rtl::TBufferedFileStream s(FileName, rtl::fmOpenRead | rtl::fmShareDenyNone, 65536);
    // Starting from null makes the detection run, and the non-null default passed below ensures e
    // can be dereferenced afterwards.
    rtl::TEncoding* e = nullptr;
    int mark = FindStreamEncoding(&s, e, UTF8NEEncoding());
    MarkLength = static_cast<std::uint16_t>(mark);
    result = static_cast<std::uint16_t>(e->CodePage());
  } catch (...) {
    MarkLength = 0;
    result = static_cast<std::uint16_t>(rtl::DefaultSystemCodePage);
  }
  return result;
}

std::uint16_t FindFileCodePage(const std::string& FileName) {
  std::uint16_t mark;
  return FindFileCodePage(FileName, mark);
}

}  // namespace kxsysutils
