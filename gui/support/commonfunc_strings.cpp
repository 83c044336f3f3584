/*
 * Works on UTF-8 strings, 8-bit strings and byte arrays: case, padding, trimming, searching,
 * set-based removal and conversion between them. Functions that cut by character first split the
 * text with chars_of into one string per code point, pick elements by index and glue them back
 * with join, so a cut does not fall inside a multi-byte character. Functions on markers, trimming
 * and byte padding index the string's bytes directly. RemoveChars and the string form of
 * ReplaceChars share one walk, for_members, and differ just in what their callbacks append.
 */
#include "gui/support/commonfunc_strings.h"

#include <climits>
#include <cstring>

#include "gui/support/kxsysutils_strings.h"
#include "platform/rtl/sysutils.h"

namespace commonfunc {

namespace {

// Code points of UTF-8 text and back (invalid bytes pass as single units).
std::vector<std::string> chars_of(std::string_view s) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t j = i + 1;
    // A byte of 0xC0 or above opens a multi-byte character and takes the continuation bytes
    // (10xxxxxx) behind it. The bytes 61 C3 A9 give two elements, one of 1 byte and one of 2. A
    // stray continuation byte is below 0xC0 and becomes an element of its own, so no byte is lost
    // and joining all elements restores the input.
    if (static_cast<unsigned char>(s[i]) >= 0xC0)
      while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
    out.emplace_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// Elements from..to-1, 0-based; a range that reaches past the end is cut short instead of failing.
std::string join(const std::vector<std::string>& c, std::size_t from, std::size_t to) {
  std::string r;
  for (std::size_t i = from; i < to && i < c.size(); ++i) r += c[i];
  return r;
}

std::string upper_of(const std::string& ch) { return rtl::AnsiUpperCase(ch); }

}  // namespace

std::string StrUpper(std::string_view S, bool ASCIIOnly) {
  return ASCIIOnly ? rtl::UpperCase(S) : rtl::AnsiUpperCase(S);
}

std::string StrLower(std::string_view S, bool ASCIIOnly) {
  return ASCIIOnly ? rtl::LowerCase(S) : rtl::AnsiLowerCase(S);
}

bool StrSame(std::string_view S1, std::string_view S2) { return S1 == S2; }
bool TextSame(std::string_view S1, std::string_view S2) { return rtl::AnsiSameText(S1, S2); }
std::string QuotedString(std::string_view S, char Quote) { return rtl::AnsiQuotedStr(S, Quote); }

std::string ExtractBetween(std::string_view S, std::string_view StartMarker, std::string_view EndMarker, int Flags) {
  bool cs = (Flags & kCaseSensitive) != 0;
  // The search runs on folded copies, but the result is cut from S itself and keeps its case. This
  // needs a folding that leaves byte offsets unchanged; rtl::LowerCase changes A-Z alone, while a
  // folding for all scripts could change the length.
  std::string s = cs ? std::string(S) : rtl::LowerCase(S);
  std::string sm = cs ? std::string(StartMarker) : rtl::LowerCase(StartMarker);
  std::string em = cs ? std::string(EndMarker) : rtl::LowerCase(EndMarker);
  std::size_t start = 0;
  if (!sm.empty()) {
    start = s.find(sm);
    if (start == std::string::npos) return {};
  }
  std::size_t after_start = start + sm.size();
  std::size_t end = s.size();
  if (!em.empty()) {
    // The search starts behind the start marker, so equal markers work: 'x' between two quotes has
    // start 0 and after_start 1, and the closing quote is found at 2.
    end = s.find(em, after_start);
    if (end == std::string::npos) return {};
  }
  // The flags move the borders outward over the markers. For "a[b]c" with "[" and "]", start is 1,
  // after_start 2 and end 3: flags 0 give "b", 1 gives "[b", 2 gives "b]" and 3 gives "[b]".
  std::size_t from = (Flags & kKeepStartMarker) ? start : after_start;
  std::size_t to = (Flags & kKeepEndMarker) ? end + em.size() : end;
  if (to < from) return {};
  return std::string(S.substr(from, to - from));
}

std::string StrBetween(std::string_view S, std::int64_t First, std::int64_t Last) {
  auto c = chars_of(S);
  std::int64_t n = static_cast<std::int64_t>(c.size());
  if (First < 1) First = 1;
  if (Last < 1) Last = n;
  if (Last > n) Last = n;
  if (Last < First) return {};
  // Turns the 1-based inclusive range into join's 0-based half-open one: 2 to 3 of "abcd" becomes
  // join(c, 1, 3), which is "bc". An empty S has already returned, because Last became 0 and First
  // is at least 1.
  return join(c, static_cast<std::size_t>(First - 1), static_cast<std::size_t>(Last));
}

std::string TruncateStr(std::string_view S, std::int64_t Length, int CutType) {
  if (Length < 0) Length = 0;
  auto c = chars_of(S);
  auto n = static_cast<std::int64_t>(c.size());
  if (n <= Length) return std::string(S);
  if (CutType == 2) return join(c, 0, static_cast<std::size_t>(Length));
  // Drops the first n - Length characters: "abcdef" cut to 4 starts at index 2 and gives "cdef".
  if (CutType == 1) return join(c, static_cast<std::size_t>(n - Length), c.size());
  return std::string(S);
}

std::string PADR(std::string_view S, std::int64_t Length, char Pad, int CutType) {
  auto n = static_cast<std::int64_t>(rtl::Utf8Length(S));
  // Text that is long enough goes to TruncateStr, which also turns a negative Length into 0. Below
  // this line Length - n is positive, so the cast to an unsigned size cannot wrap.
  if (n >= Length) return TruncateStr(S, Length, CutType);
  return std::string(S) + std::string(static_cast<std::size_t>(Length - n), Pad);
}

std::string PADL(std::string_view S, std::int64_t Length, char Pad, int CutType) {
  auto n = static_cast<std::int64_t>(rtl::Utf8Length(S));
  if (n >= Length) return TruncateStr(S, Length, CutType);
  return std::string(static_cast<std::size_t>(Length - n), Pad) + std::string(S);
}

// Compares single bytes, so Set is meant for ASCII characters. A Where outside 0 to 2 returns S
// unchanged.
std::string TrimChars(std::string_view S, std::string_view Set, int Where) {
  if (Where < 0 || Where > 2) return std::string(S);
  std::size_t b = 0, e = S.size();
  if (Where == 0 || Where == 1)
    while (b < e && Set.find(S[b]) != std::string_view::npos) ++b;
  // The bound e > b stops at what the first loop left, so text made up entirely of Set characters
  // ends as an empty string.
  if (Where == 0 || Where == 2)
    while (e > b && Set.find(S[e - 1]) != std::string_view::npos) --e;
  return std::string(S.substr(b, e - b));
}

std::string TrimCRLFWS(std::string_view S, int Where) { return TrimChars(S, "\n\r ", Where); }

namespace {

// Membership by upper-case form, with the decision of a repeated character
// reused.
template <class F>
void for_members(std::string_view S, std::string_view Set, std::int64_t Start, F f) {
  // Calls f once per character, in order, with the character, whether it is in Set, and whether it
  // lies before Start. Characters before Start are reported as not in Set without being looked up,
  // so a callback must test the third argument if it treats them differently.
  auto c = chars_of(S);
  auto set = chars_of(Set);
  std::vector<std::string> set_up;
  for (auto& m : set) set_up.push_back(upper_of(m));
  if (Start < 1) Start = 1;
  std::string prev;
  bool prev_in = false;
  bool have_prev = false;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (static_cast<std::int64_t>(i) + 1 < Start) {
      f(c[i], false, true);
      continue;
    }
    bool in;
    // In a run of equal characters just the first pays for the upper-case conversion and the scan
    // of the set.
    if (have_prev && c[i] == prev) {
      in = prev_in;
    } else {
      std::string u = upper_of(c[i]);
      in = false;
      for (auto& m : set_up)
        if (m == u) {
          in = true;
          break;
        }
    }
    prev = c[i];
    prev_in = in;
    have_prev = true;
    f(c[i], in, false);
  }
}

}  // namespace

std::string RemoveChars(std::string_view S, std::string_view Set, std::int64_t Start) {
  std::string out;
  for_members(S, Set, Start, [&](const std::string& ch, bool in, bool before) {
    // Characters before Start are left out of the result as well: "abcabc" without "B" from 3 on
    // gives "cac".
    if (!before && !in) out += ch;
  });
  return out;
}

std::string ReplaceChars(std::string_view S, std::string_view Set, char Replacement, std::int64_t Start) {
  std::string out;
  for_members(S, Set, Start, [&](const std::string& ch, bool in, bool before) {
    // Unlike in RemoveChars, the part before Start is kept: "abcabc" with "B" replaced by '-' from
    // 3 on gives "abca-c".
    if (before || !in) out += ch;
    else out += Replacement;
  });
  return out;
}

std::vector<char> ReplaceChars(const std::vector<char>& A, std::string_view Set, char Replacement,
                               std::int64_t Start) {
  std::vector<char> r = A;
  // A negative Start must become 0 before the cast to std::size_t, which would turn it into a huge
  // index and skip the loop. A Start past the end returns an unchanged copy.
  if (Start < 0) Start = 0;
  for (std::size_t i = static_cast<std::size_t>(Start); i < r.size(); ++i) {
    std::string u = rtl::UpperCase(std::string(1, r[i]));
    for (char m : Set)
      if (rtl::UpperCase(std::string(1, m)) == u) {
        r[i] = Replacement;
        break;
      }
  }
  return r;
}

std::string RemoveDoubleChars(std::string_view S, std::string_view Set, std::int64_t Start, std::int64_t Count) {
  return kxsysutils::RemoveDoubleChars(S, Set, Start, Count);
}

std::int64_t IndexInArray(std::string_view S, const std::vector<std::string>& Items, bool CaseSensitive,
                          std::int64_t Start) {
  if (Start < 0) Start = 0;
  for (std::size_t i = static_cast<std::size_t>(Start); i < Items.size(); ++i)
    if (CaseSensitive ? StrSame(S, Items[i]) : TextSame(S, Items[i])) return static_cast<std::int64_t>(i);
  return -1;
}

std::int64_t IndexInArray(char Ch, std::string_view Items, bool CaseSensitive, std::int64_t Start) {
  // Checked before the call, so an out-of-range Start raises the error even when Items is empty.
  if (Start < INT32_MIN || Start > INT32_MAX) throw rtl::ERangeError("Range check error");
  return kxsysutils::IndexInArray(Ch, Items, CaseSensitive, Start);
}

general::TNameVal SplitParam(general::TNameVal& Pair, std::string_view Text, char Sep,
                             std::string_view NamePrefixChars, bool TrimName, bool TrimValue) {
  return Pair.Extract(Text, Sep, NamePrefixChars, TrimName, TrimValue);
}

std::string AnsiBytesToStr(const rtl::TBytes& Bytes) {
  return rtl::AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(Bytes.data()), Bytes.size()));
}

std::string BytesStrPad(std::string_view S, std::int64_t MaxLen, std::int64_t PadLen, char Pad) {
  std::string r(S);
  if (PadLen > 0 && static_cast<std::int64_t>(r.size()) < PadLen) r.resize(static_cast<std::size_t>(PadLen), Pad);
  // Cutting comes after padding, so MaxLen wins over PadLen: "ab" padded with '.' to 5 and cut to
  // 4 gives "ab..".
  if (MaxLen > 0 && static_cast<std::int64_t>(r.size()) > MaxLen) r.resize(static_cast<std::size_t>(MaxLen));
  return r;
}

rtl::TBytes StrToAnsiBytes(std::string_view S, std::int64_t MaxLen, std::int64_t PadLen, char Pad) {
  std::string r = BytesStrPad(S, MaxLen, PadLen, Pad);
  return rtl::TBytes(r.begin(), r.end());
}

char32_t AnsiCharToChar(std::uint8_t C) { return C; }

std::uint8_t CharToAnsiChar(char32_t C, std::uint8_t Replacement) {
  return C < 256 ? static_cast<std::uint8_t>(C) : Replacement;
}

// Unlike PADL and PADR this never shortens S.
std::string StrToAnsiStr(std::string_view S, std::int64_t Length, char Pad, bool Left) {
  auto n = static_cast<std::int64_t>(rtl::Utf8Length(S));
  if (n >= Length) return std::string(S);
  std::string pad(static_cast<std::size_t>(Length - n), Pad);
  return Left ? pad + std::string(S) : std::string(S) + pad;
}

void EmbStrToAnsiStr(std::string_view S, char* Buffer, std::int64_t Size, char Fill) {
  if (Size <= 0 || !Buffer) return;
  if (S.empty()) {
    for (std::int64_t i = 0; i < Size; ++i) Buffer[i] = Fill;
    return;
  }
  // Going through UTF-16 gives one byte per code unit. Units of 256 and above become Fill, so a
  // character outside the basic plane, being a surrogate pair, gives two Fill bytes.
  std::u16string u = rtl::Utf8ToUtf16(S);
  std::int64_t written = 0;
  for (std::size_t i = 0; i < u.size() && written < Size; ++i)
    Buffer[written++] = static_cast<char>(CharToAnsiChar(u[i], static_cast<std::uint8_t>(Fill)));
  // Text that fills the buffer exactly gets no zero byte, so readers of the buffer must also
  // respect Size. With Size 4, "ab" writes a, b and zero and leaves the last byte as it was.
  if (written < Size) Buffer[written] = '\0';
}

void EmbAnsiStrToStr(std::string& S) {
  if (S.empty()) return;
  std::size_t n = S.find('\0');
  if (n == std::string::npos) n = S.size();
  S = rtl::AnsiToUtf8(std::string_view(S).substr(0, n));
}

std::int64_t StrByteLen(std::string_view S) {
  std::int64_t n = static_cast<std::int64_t>(rtl::Utf8ToUtf16(S).size());
  // The limit of 2^30 code units keeps the doubled result below 2^31, within a signed 32-bit
  // integer.
  if (n >= (std::int64_t{1} << 30)) throw rtl::ERangeError("Range check error");
  return 2 * n;
}

rtl::TBytes BytesAscUC(const rtl::TBytes& Bytes) {
  rtl::TBytes r = Bytes;
  for (auto& b : r)
    if (b >= 97 && b <= 122) b = static_cast<std::uint8_t>(b - 32);
  return r;
}

// The pointer belongs to S and is valid until S is changed or destroyed.
const char* PRawByteStr(const std::string& S) { return S.c_str(); }

// Counts up to the first zero byte, which for a string with embedded zeros is less than its size;
// null counts as 0.
std::size_t RawByteStrLen(const char* P) { return P ? std::strlen(P) : 0; }

}  // namespace commonfunc
