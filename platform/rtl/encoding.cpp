/*
 * Converts between the program's UTF-8 strings and the bytes of UTF-8, UTF-16 and Windows-1252
 * text. Validation and lenient decoding share one sequence reader, utf8_next, so they agree on
 * what is well formed. The encoding classes build on the free conversion functions, and callers
 * reach them through shared static instances that are compared by address. Malformed UTF-8 is
 * replaced, reread as Windows-1252 or reported by exception, depending on the encoding and the
 * direction.
 */
#include "platform/rtl/encoding.h"

#include <array>

namespace rtl {

namespace {

const char kNoMapping[] = "No mapping for the Unicode character exists in the target multi-byte code page";

// Decodes one UTF-8 sequence at i; false for an invalid one (i unchanged).
bool utf8_next(const std::uint8_t* p, std::size_t n, std::size_t& i, char32_t& cp) {
  // The caller guarantees i < n, as this byte is read unchecked.
  std::uint8_t b0 = p[i];
  if (b0 < 0x80) {
    cp = b0;
    ++i;
    return true;
  }
  int len;
  char32_t c;
  // len counts the continuation bytes. C0 and C1 could only start overlong forms, F5 and above
  // would pass U+10FFFF, and 80..BF cannot start a sequence.
  if (b0 >= 0xC2 && b0 <= 0xDF) { len = 1; c = b0 & 0x1F; }
  else if (b0 >= 0xE0 && b0 <= 0xEF) { len = 2; c = b0 & 0x0F; }
  else if (b0 >= 0xF0 && b0 <= 0xF4) { len = 3; c = b0 & 0x07; }
  else return false;
  // A sequence cut off by the end of the input is invalid.
  if (i + static_cast<std::size_t>(len) >= n) return false;
  for (int k = 1; k <= len; ++k) {
    std::uint8_t b = p[i + static_cast<std::size_t>(k)];
    if ((b & 0xC0) != 0x80) return false;
    c = (c << 6) | (b & 0x3F);
  }
  // The lead byte alone cannot rule these out: E0 80 AF would yield 2F in three bytes, and ED A0
  // 80 the surrogate D800. Two-byte forms need no check, since C2 already starts at 80.
  if ((len == 2 && c < 0x800) || (len == 3 && c < 0x10000) || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    return false;
  cp = c;
  i += static_cast<std::size_t>(len) + 1;
  return true;
}

// Code points of UTF-8 text; invalid bytes give U+FFFD each.
template <class F>
void each_code_point(std::string_view s, F f) {
  auto p = reinterpret_cast<const std::uint8_t*>(s.data());
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t cp;
    if (!utf8_next(p, s.size(), i, cp)) {
      cp = 0xFFFD;
      // Advancing by a single byte lets decoding resume at the next possible lead byte; ED A0 80
      // therefore gives three replacement characters.
      ++i;
    }
    f(cp);
  }
}

// Entry k is the code point of byte 0x80 + k. Bytes outside 80..9F equal their code points and
// need no table.
constexpr std::array<char16_t, 32> kWin1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

class TUTF16Encoding : public TEncoding {
 public:
  explicit TUTF16Encoding(bool big_endian) : be_(big_endian) {}
  int CodePage() const override { return be_ ? CP_UTF16BE : CP_UTF16LE; }
  std::string EncodingName() const override { return be_ ? "Unicode (Big-Endian)" : "Unicode"; }
  TBytes GetPreamble() const override { return be_ ? TBytes{0xFE, 0xFF} : TBytes{0xFF, 0xFE}; }
  // A code point above U+FFFF takes a surrogate pair, two units of two bytes.
  int GetMaxByteCount() const override { return 4; }
  TBytes GetBytes(std::string_view s) const override {
    std::u16string u = Utf8ToUtf16(s);
    TBytes b;
    b.reserve(u.size() * 2);
    for (char16_t c : u) {
      auto lo = static_cast<std::uint8_t>(c & 0xFF), hi = static_cast<std::uint8_t>(c >> 8);
      if (be_) { b.push_back(hi); b.push_back(lo); }
      else { b.push_back(lo); b.push_back(hi); }
    }
    return b;
  }
  std::string GetString(const std::uint8_t* bytes, std::size_t n) const override {
    std::u16string u;
    u.reserve(n / 2);
    // Stops before an odd last byte, which is dropped without an error. A preamble is not skipped
    // here; it would decode to U+FEFF.
    for (std::size_t i = 0; i + 1 < n; i += 2) {
      char16_t c = be_ ? static_cast<char16_t>((bytes[i] << 8) | bytes[i + 1])
                       : static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
      u.push_back(c);
    }
    return Utf16ToUtf8(u);
  }
  using TEncoding::GetString;
  std::size_t GetCharCount(const std::uint8_t*, std::size_t n) const override { return n / 2; }

 private:
  bool be_;
};

class TWin1252Encoding : public TEncoding {
 public:
  int CodePage() const override { return CP_WIN1252; }
  std::string EncodingName() const override { return "Western European (Windows)"; }
  TBytes GetPreamble() const override { return {}; }
  bool IsSingleByte() const override { return true; }
  int GetMaxByteCount() const override { return 1; }
  TBytes GetBytes(std::string_view s) const override {
    TBytes b;
    each_code_point(s, [&](char32_t cp) {
      // These ranges have the same value in both sets. Other code points are searched for in the
      // table, so U+20AC becomes 0x80.
      if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        b.push_back(static_cast<std::uint8_t>(cp));
        return;
      }
      for (std::size_t k = 0; k < kWin1252High.size(); ++k) {
        if (kWin1252High[k] == cp) {
          b.push_back(static_cast<std::uint8_t>(0x80 + k));
          return;
        }
      }
      b.push_back('?');  // the code page's default character
    });
    return b;
  }
  std::string GetString(const std::uint8_t* bytes, std::size_t n) const override {
    return Win1252ToUtf8(std::string_view(reinterpret_cast<const char*>(bytes), n));
  }
  using TEncoding::GetString;
  std::size_t GetCharCount(const std::uint8_t*, std::size_t n) const override { return n; }
};

// The ANSI code page of the Linux port: UTF-8 out; in, UTF-8 when the bytes
// are valid UTF-8, else Windows-1252. No preamble.
class TAnsiEncoding : public TUTF8Encoding {
 public:
  // The strict flag has no effect on reading here, because GetString is overridden and falls back
  // instead of raising.
  TAnsiEncoding() : TUTF8Encoding(true) {}
  std::string EncodingName() const override { return "ANSI (UTF-8)"; }
  TBytes GetPreamble() const override { return {}; }
  std::string GetString(const std::uint8_t* bytes, std::size_t n) const override {
    return AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(bytes), n));
  }
  using TEncoding::GetString;
  std::size_t GetCharCount(const std::uint8_t* bytes, std::size_t n) const override {
    // Counts the converted text, not the raw bytes: "caf" plus E9 grows to five UTF-8 bytes but is
    // four characters.
    std::string s = GetString(bytes, n);
    return TUTF8Encoding(false).GetCharCount(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
  }
};

}  // namespace

// The ranges select one to four bytes, with six bits in each continuation byte. U+20AC takes the
// third branch and gives E2 82 AC. Surrogates are not filtered, so callers replace them first.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Stops at the first bad sequence; empty text is valid.
bool IsValidUtf8(std::string_view s) {
  auto p = reinterpret_cast<const std::uint8_t*>(s.data());
  std::size_t i = 0;
  char32_t cp;
  while (i < s.size())
    if (!utf8_next(p, s.size(), i, cp)) return false;
  return true;
}

std::string Win1252ToUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() + s.size() / 4);
  for (char ch : s) {
    auto b = static_cast<std::uint8_t>(ch);
    if (b < 0x80) out += ch;
    else if (b < 0xA0) AppendUtf8(out, kWin1252High[b - 0x80]);
    else AppendUtf8(out, b);
  }
  return out;
}

// The choice covers the whole text: one invalid byte makes every byte read as Windows-1252, so C3
// A9 followed by E9 gives "Ã©é", not "éé".
std::string AnsiToUtf8(std::string_view s) { return IsValidUtf8(s) ? std::string(s) : Win1252ToUtf8(s); }

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string u;
  // Enough for any input, as no sequence yields more units than it has bytes.
  u.reserve(s.size());
  each_code_point(s, [&](char32_t cp) {
    if (cp >= 0x10000) {
      // U+1F600 leaves F600, whose top ten bits give D83D and low ten bits DE00.
      cp -= 0x10000;
      u.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      u.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      u.push_back(static_cast<char16_t>(cp));
    }
  });
  return u;
}

std::string Utf16ToUtf8(std::u16string_view u) {
  std::string out;
  out.reserve(u.size());
  for (std::size_t i = 0; i < u.size(); ++i) {
    char32_t c = u[i];
    // A high surrogate counts only with a low one right behind it, and both are then consumed.
    // Otherwise just this unit is replaced and the next is judged on its own.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::size_t TEncoding::GetCharCount(const std::uint8_t* bytes, std::size_t n) const {
  std::string s;
  // Turns the exception of a strict decoder into a count of 0, the same result as for empty input.
  try {
    s = GetString(bytes, n);
  } catch (const EEncodingError&) {
    return 0;
  }
  std::size_t count = 0;
  each_code_point(s, [&](char32_t) { ++count; });
  return count;
}

// strict_ governs reading only; writing never raises.
TBytes TUTF8Encoding::GetBytes(std::string_view s) const {
  if (IsValidUtf8(s)) return TBytes(s.begin(), s.end());
  // Text that is not UTF-8 is written with replacement characters.
  std::string out;
  each_code_point(s, [&](char32_t cp) { AppendUtf8(out, cp); });
  return TBytes(out.begin(), out.end());
}

std::string TUTF8Encoding::GetString(const std::uint8_t* bytes, std::size_t n) const {
  std::string_view s(reinterpret_cast<const char*>(bytes), n);
  if (IsValidUtf8(s)) return std::string(s);
  if (strict_) throw EEncodingError(kNoMapping);
  std::string out;
  each_code_point(s, [&](char32_t cp) { AppendUtf8(out, cp); });
  return out;
}

// Each accessor builds its object on the first call and returns the same address from then on,
// which IsStandardEncoding relies on.
TEncoding* TEncoding::UTF8() {
  static TUTF8Encoding e(true);
  return &e;
}
TEncoding* TEncoding::Unicode() {
  static TUTF16Encoding e(false);
  return &e;
}
TEncoding* TEncoding::BigEndianUnicode() {
  static TUTF16Encoding e(true);
  return &e;
}
TEncoding* TEncoding::ANSI() {
  static TAnsiEncoding e;
  return &e;
}
TEncoding* TEncoding::Windows1252() {
  static TWin1252Encoding e;
  return &e;
}

TEncoding* TEncoding::GetEncoding(int code_page) {
  switch (code_page) {
    // Code page 65001 maps to the instance without a preamble that accepts invalid bytes, not to
    // the strict UTF8().
    case CP_UTF8: return ANSI();
    case CP_UTF16LE: return Unicode();
    case CP_UTF16BE: return BigEndianUnicode();
    case CP_WIN1252: return Windows1252();
    default: return nullptr;
  }
}

// Compares addresses, so a separately constructed TUTF8Encoding is not standard, and neither is
// nullptr.
bool TEncoding::IsStandardEncoding(const TEncoding* e) {
  return e == UTF8() || e == Unicode() || e == BigEndianUnicode() || e == ANSI() || e == Windows1252();
}

}  // namespace rtl
