/*
 * Implements string, number and file-name helpers over UTF-8 text. Case-blind Ansi comparison,
 * search, key and hash functions decode one code point at a time and fold it to lower case, while
 * the plain ones fold just A to Z byte by byte. Integer conversions all pass through
 * ParseIntegerText, and reals through scan_real and then strtod. On bad input the Try forms return
 * false, the StrTo forms throw EConvertError, the Def forms give the default, and Val reports a
 * 1-based position. Shared state is the default format settings and the locale with the case
 * tables, both created on first use.
 */
#include "platform/rtl/sysutils.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/rtl/encoding.h"

namespace rtl {

// Returns the one shared object by reference, so a change to it affects every later conversion
// that is not given settings of its own.
TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

// ---- UTF-8 code points --------------------------------------------------------

namespace {

// Decodes one code point at `i`; an invalid byte decodes as itself (so that
// text in another encoding still compares and converts byte by byte) with
// `valid` false.
char32_t decode_at(std::string_view s, std::size_t& i, bool& valid) {
  // The caller must ensure `i` is inside `s`. `i` always moves on by at least one byte, which is
  // what ends the callers' loops; a bad sequence moves it by exactly one, so its remaining bytes
  // are decoded again on their own.
  auto b0 = static_cast<unsigned char>(s[i]);
  valid = true;
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int n = 0;
  char32_t cp = 0;
  if ((b0 & 0xE0) == 0xC0) { n = 1; cp = b0 & 0x1F; }
  else if ((b0 & 0xF0) == 0xE0) { n = 2; cp = b0 & 0x0F; }
  else if ((b0 & 0xF8) == 0xF0) { n = 3; cp = b0 & 0x07; }
  else { valid = false; ++i; return b0; }
  // `i + n` is the index of the last byte needed, so a sequence cut off by the end of the text is
  // caught before anything past it is read.
  if (i + n >= s.size()) { valid = false; ++i; return b0; }
  for (int k = 1; k <= n; ++k) {
    auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) { valid = false; ++i; return b0; }
    // Each continuation byte adds six bits. E2 82 AC starts as 2, becomes 0x82 and then 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr char32_t min_for[4] = {0, 0x80, 0x800, 0x10000};
  // Rejects forms longer than needed (C0 80 would give 0, below the 0x80 a two-byte form must
  // reach), values past the Unicode range and surrogates. Each code point thus has one valid
  // spelling.
  if (cp < min_for[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    valid = false; ++i; return b0;
  }
  i += n + 1;
  return cp;
}

// The Unicode case tables of the C library, independent of the process locale.
locale_t utf8_locale() {
  // Built once and kept for the life of the process. The name is spelled differently between
  // systems, so two are tried; if both fail the result is null, and the fold functions then leave
  // characters outside ASCII unchanged.
  static locale_t loc = [] {
    locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (!l) l = newlocale(LC_CTYPE_MASK, "C.utf8", static_cast<locale_t>(nullptr));
    return l;
  }();
  return loc;
}

// ASCII is folded without the locale, which is quicker and works even when no locale could be
// created.
char32_t fold_lower(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
  locale_t l = utf8_locale();
  return l ? static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), l)) : c;
}

char32_t fold_upper(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  locale_t l = utf8_locale();
  return l ? static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), l)) : c;
}

// Maps valid code points through `f` and copies invalid bytes unchanged, so text in another
// encoding survives. The result may differ in byte length from the input, since a mapped character
// can need more or fewer bytes.
template <class F>
std::string map_case(std::string_view s, F f) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t start = i;
    bool valid;
    char32_t cp = decode_at(s, i, valid);
    if (!valid) out.append(s.substr(start, i - start));
    else AppendUtf8(out, f(cp));
  }
  return out;
}

// Compares code point by code point after `f`; invalid bytes compare as
// their byte values.
template <class F>
int compare_mapped(std::string_view a, std::string_view b, F f) {
  // Two indexes are needed because equal characters after mapping may take different numbers of
  // bytes. When one text runs out first, it is the smaller: "ab" sorts before "abc".
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    bool va, vb;
    char32_t ca = f(decode_at(a, i, va));
    char32_t cb = f(decode_at(b, j, vb));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

// The cast matters where char is signed: bytes from 0x80 up would be negative and UTF-8 letters
// would be trimmed as blanks.
bool is_blank_ctl(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace

// Counts code points, not bytes; an invalid byte counts as one. C3 A9 gives 1, and a following
// lone FF makes it 2.
std::size_t Utf8Length(std::string_view s) {
  std::size_t n = 0, i = 0;
  bool valid;
  while (i < s.size()) {
    decode_at(s, i, valid);
    ++n;
  }
  return n;
}

// ---- Strings --------------------------------------------------------------------

std::string Trim(std::string_view s) {
  // For a text of blanks alone `b` reaches `e`, the second loop does not run and the result is
  // empty.
  std::size_t b = 0, e = s.size();
  while (b < e && is_blank_ctl(s[b])) ++b;
  while (e > b && is_blank_ctl(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

std::string TrimLeft(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && is_blank_ctl(s[b])) ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && is_blank_ctl(s[e - 1])) --e;
  return std::string(s.substr(0, e));
}

// Changes a to z and nothing else, so the byte length and all positions stay the same;
// StringReplace relies on this of LowerCase.
std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return r;
}

// Reduces the library's result, whose size is unspecified, to -1, 0 or 1. Bytes compare as
// unsigned, so valid UTF-8 sorts in code point order.
int CompareStr(std::string_view a, std::string_view b) {
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Folds A to Z and compares other bytes by value, so accented letters in different case are
// unequal here; AnsiCompareText treats them as equal where the case tables are available.
int CompareText(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto ca = static_cast<unsigned char>(a[i]);
    auto cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'A' && ca <= 'Z') ca += 32;
    if (cb >= 'A' && cb <= 'Z') cb += 32;
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameStr(std::string_view a, std::string_view b) { return a == b; }
bool SameText(std::string_view a, std::string_view b) {
  // ASCII folding never changes a length, so texts of different size can be ruled out first.
  // AnsiSameText cannot take this shortcut.
  return a.size() == b.size() && CompareText(a, b) == 0;
}

std::string AnsiUpperCase(std::string_view s) { return map_case(s, fold_upper); }
std::string AnsiLowerCase(std::string_view s) { return map_case(s, fold_lower); }

int AnsiCompareText(std::string_view a, std::string_view b) {
  // The common part in ASCII compares byte by byte; the rest, from the first
  // byte that is not ASCII, code point by code point.
  const std::size_t n = std::min(a.size(), b.size());
  std::size_t i = 0;
  for (; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    // The OR tests both bytes at once. Everything before this point was single-byte in both texts,
    // so `i` is a code point boundary in each and the rest can be decoded from there.
    if ((ca | cb) >= 0x80) break;
    const char32_t la = fold_lower(ca), lb = fold_lower(cb);
    if (la != lb) return la < lb ? -1 : 1;
  }
  return compare_mapped(a.substr(i), b.substr(i), fold_lower);
}

// The first pass ignores case, so case decides only between texts that otherwise match. The second
// compares raw code points and turns the sign round: "a" (97) against "A" (65) gives 1 and returns
// -1.
int AnsiCompareStr(std::string_view a, std::string_view b) {
  int c = compare_mapped(a, b, fold_lower);
  if (c != 0) return c;
  // Same letters: lower case sorts first, so compare with the case swapped.
  c = compare_mapped(a, b, [](char32_t x) { return x; });
  return -c;
}

bool AnsiSameText(std::string_view a, std::string_view b) { return AnsiCompareText(a, b) == 0; }

// Two keys are equal exactly when AnsiCompareText returns 0, so a key can stand in for repeated
// case-blind comparisons. The reserve suffices because a code point takes at least one byte.
std::u32string AnsiTextKey(std::string_view s) {
  std::u32string key;
  key.reserve(s.size());
  std::size_t i = 0;
  bool valid;
  while (i < s.size()) key.push_back(fold_lower(decode_at(s, i, valid)));
  return key;
}

namespace {
// FNV-1a over code points, mixed at the end so that the low bits, which
// pick a slot of a table, depend on every code point.
constexpr std::uint64_t kHashStart = 0xcbf29ce484222325ULL;
inline std::uint64_t hash_step(std::uint64_t h, char32_t c) { return (h ^ c) * 0x100000001b3ULL; }
// Multiplication carries differences upwards only; the shifts bring the high bits back down to
// where a table looks.
inline std::uint64_t hash_end(std::uint64_t h) {
  h ^= h >> 31;
  h *= 0xbf58476d1ce4e5b9ULL;
  return h ^ (h >> 32);
}
}  // namespace

// Folds exactly as AnsiTextKey does, so texts that AnsiSameText calls equal get the same hash.
// Changing the folding in one place alone would break lookups.
std::uint64_t AnsiTextHash(std::string_view s) {
  std::uint64_t h = kHashStart;
  std::size_t i = 0;
  bool valid;
  while (i < s.size()) h = hash_step(h, fold_lower(decode_at(s, i, valid)));
  return hash_end(h);
}

// Case-sensitive and taken over bytes, not code points. Do not mix its values with those of
// AnsiTextHash: they differ for text with capitals or multi-byte characters.
std::uint64_t TextHash(std::string_view s) {
  std::uint64_t h = kHashStart;
  for (char c : s) h = hash_step(h, static_cast<unsigned char>(c));
  return hash_end(h);
}

bool AnsiSameStr(std::string_view a, std::string_view b) { return a == b; }

// Walks both texts by code point, so the matching part of `s` need not have the byte length of
// `prefix`. An empty prefix matches any text.
bool AnsiStartsText(std::string_view prefix, std::string_view s) {
  std::size_t i = 0, j = 0;
  while (i < prefix.size()) {
    if (j >= s.size()) return false;
    bool va, vb;
    if (fold_lower(decode_at(prefix, i, va)) != fold_lower(decode_at(s, j, vb))) return false;
  }
  return true;
}

bool AnsiEndsText(std::string_view suffix, std::string_view s) {
  // Compare the folded forms: folding may change byte lengths.
  std::string fs = AnsiLowerCase(suffix), ss = AnsiLowerCase(s);
  return ss.size() >= fs.size() && ss.compare(ss.size() - fs.size(), fs.size(), fs) == 0;
}

bool StartsStr(std::string_view prefix, std::string_view s) { return s.substr(0, prefix.size()) == prefix; }
bool EndsStr(std::string_view suffix, std::string_view s) {
  // The size test must come first: without it the subtraction would wrap and substr would throw.
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Returns a 0-based byte offset, not a character count. An empty `sub` is never found, although
// AnsiStartsText would accept it.
std::size_t AnsiPosText(std::string_view sub, std::string_view s) {
  if (sub.empty()) return std::string_view::npos;
  for (std::size_t start = 0; start < s.size(); ++start) {
    if (AnsiStartsText(sub, s.substr(start))) return start;
  }
  return std::string_view::npos;
}

std::string QuotedStr(std::string_view s) { return AnsiQuotedStr(s, '\''); }

// Doubles each quote inside the text so that AnsiExtractQuotedStr can undo it: it's becomes
// 'it''s' with single quotes.
std::string AnsiQuotedStr(std::string_view s, char quote) {
  std::string r;
  r.reserve(s.size() + 2);
  r += quote;
  for (char c : s) {
    r += c;
    if (c == quote) r += quote;
  }
  r += quote;
  return r;
}

// Reads one quoted item at `pos` and leaves `pos` just after its closing quote, ready for a
// separator. Without an opening quote the result is empty and `pos` does not move, which tells
// that case from an empty quoted item. If the closing quote is missing, the rest of the text is
// taken.
std::string AnsiExtractQuotedStr(std::string_view s, std::size_t& pos, char quote) {
  std::string r;
  if (pos >= s.size() || s[pos] != quote) return r;
  std::size_t i = pos + 1;
  while (i < s.size()) {
    if (s[i] == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        r += quote;
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    r += s[i++];
  }
  pos = i;
  return r;
}

std::string AnsiDequotedStr(std::string_view s, char quote) {
  // A quote at both ends is not enough: 'a','b' passes this test, but extraction stops at offset 3
  // of 7, so the text comes back unchanged.
  if (s.size() < 2 || s.front() != quote || s.back() != quote) return std::string(s);
  std::size_t pos = 0;
  std::string r = AnsiExtractQuotedStr(s, pos, quote);
  // Only a text that is one quoted item loses its quotes.
  return pos == s.size() ? r : std::string(s);
}

std::string StringReplace(std::string_view s, std::string_view old_pattern,
                          std::string_view new_pattern, unsigned flags) {
  // An empty pattern would match everywhere without moving forward, and the loop below would not
  // end.
  if (old_pattern.empty()) return std::string(s);
  std::string r;
  std::size_t i = 0;
  bool ignore_case = (flags & rfIgnoreCase) != 0;
  std::string folded_s, folded_p;
  if (ignore_case) {
    // Byte positions must agree between the folded and the original text;
    // ASCII folding keeps them, which is what file names and keys need.
    folded_s = LowerCase(s);
    folded_p = LowerCase(old_pattern);
  }
  std::string_view hay = ignore_case ? std::string_view(folded_s) : s;
  std::string_view pat = ignore_case ? std::string_view(folded_p) : old_pattern;
  while (i <= s.size()) {
    std::size_t k = hay.find(pat, i);
    if (k == std::string_view::npos) break;
    // The search runs on the folded copy, but the text comes from the original, so parts that are
    // not replaced keep their case.
    r.append(s.substr(i, k - i));
    r.append(new_pattern);
    // Continues after the match in the source, so inserted text is not searched again. Replacing
    // all "aa" in "aaa" by "b" gives "ba".
    i = k + pat.size();
    if (!(flags & rfReplaceAll)) break;
  }
  if (i < s.size()) r.append(s.substr(i));
  return r;
}

// ---- Integers -------------------------------------------------------------------

std::string IntToStr(std::int64_t value) { return std::to_string(value); }
std::string UIntToStr(std::uint64_t value) { return std::to_string(value); }

// Collects digits from the lowest up and reverses them at the end. `digits` is a minimum width
// that never shortens the value: 10 with 4 gives "000A". The do loop makes zero yield one digit.
std::string IntToHex(std::uint64_t value, int digits) {
  static const char* hex = "0123456789ABCDEF";
  std::string r;
  do {
    r += hex[value & 15];
    value >>= 4;
  } while (value);
  while (static_cast<int>(r.size()) < digits) r += '0';
  std::reverse(r.begin(), r.end());
  return r;
}

// Returns 0 on success, else the 1-based position of the first character that does not fit; `out`
// is set on success alone. Accepts leading spaces, a sign and a "$" or "0x" prefix, but no
// trailing spaces: "12 " returns 3. `max_neg` limits the magnitude after a minus sign.
int ParseIntegerText(std::string_view s, bool& neg, std::uint64_t& out, std::uint64_t max_pos,
                     std::uint64_t max_neg) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    neg = s[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // No digit follows the sign or prefix, so the position is one past the end: 1 for an empty text,
  // 2 for "-".
  if (i >= s.size()) return static_cast<int>(i) + 1;
  std::uint64_t acc = 0;
  const std::uint64_t limit = neg ? max_neg : max_pos;
  for (; i < s.size(); ++i) {
    char c = s[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return static_cast<int>(i) + 1;
    // Tests before multiplying, so `acc` cannot overflow. With a limit of 127 and `acc` 12, digit
    // 7 gives (127-7)/10 = 12 and passes, while digit 8 gives 11 and fails. The first half keeps
    // `limit - d` from wrapping when the limit is smaller than the digit.
    if (static_cast<std::uint64_t>(d) > limit ||
        acc > (limit - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base))
      return static_cast<int>(i) + 1;
    acc = acc * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  out = acc;
  return 0;
}

namespace {

int parse_int(std::string_view s, std::int64_t& out) {
  bool neg = false;
  std::uint64_t acc = 0;
  const int code = ParseIntegerText(s, neg, acc, (std::uint64_t(1) << 63) - 1, std::uint64_t(1) << 63);
  // The negative range reaches one further than the positive. Negating while still unsigned
  // handles its lowest value, 2^63, which has no positive signed form.
  if (code == 0) out = neg ? static_cast<std::int64_t>(0 - acc) : static_cast<std::int64_t>(acc);
  return code;
}

}  // namespace

bool TryStrToInt64(std::string_view s, std::int64_t& value) {
  std::int64_t v;
  if (parse_int(s, v) != 0) return false;
  value = v;
  return true;
}

bool TryStrToInt(std::string_view s, std::int32_t& value) {
  std::int64_t v;
  if (!TryStrToInt64(s, v)) return false;
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
    // Hexadecimal texts of 8 digits wrap into the negative range.
    if (v > 0 && v <= 0xFFFFFFFFLL && (s.find('$') != std::string_view::npos ||
                                       s.find('x') != std::string_view::npos ||
                                       s.find('X') != std::string_view::npos)) {
      // "$FFFFFFFF" arrives as 4294967295 and becomes -1. The same number in decimal is refused,
      // as is a hexadecimal text with a minus sign that falls below the range.
      value = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
      return true;
    }
    return false;
  }
  value = static_cast<std::int32_t>(v);
  return true;
}

std::int32_t StrToInt(std::string_view s) {
  std::int32_t v;
  if (!TryStrToInt(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
  return v;
}

std::int64_t StrToInt64(std::string_view s) {
  std::int64_t v;
  if (!TryStrToInt64(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
  return v;
}

std::int32_t StrToIntDef(std::string_view s, std::int32_t def) {
  std::int32_t v;
  return TryStrToInt(s, v) ? v : def;
}

std::int64_t StrToInt64Def(std::string_view s, std::int64_t def) {
  std::int64_t v;
  return TryStrToInt64(s, v) ? v : def;
}

// `value` is set even on failure, to 0, so the caller must look at `code` to tell a bad text from
// a real zero.
void Val(std::string_view s, std::int64_t& value, int& code) {
  std::int64_t v = 0;
  code = parse_int(s, v);
  value = code == 0 ? v : 0;
}

void Val(std::string_view s, std::uint64_t& value, int& code) {
  bool neg = false;
  std::uint64_t v = 0;
  // Only zero may carry a minus sign.
  code = ParseIntegerText(s, neg, v, ~std::uint64_t(0), 0);
  value = code == 0 ? v : 0;
}

// ---- Reals from text --------------------------------------------------------------

namespace {

// Scans a real number at the start of `s` (after `i`); returns the end of the
// longest valid number, or `i` when there is none. Fills `norm` with the text
// in C syntax.
std::size_t scan_real(std::string_view s, std::size_t i, char dec, std::string& norm) {
  std::size_t start = i;
  norm.clear();
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) norm += s[i++];
  std::size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') { norm += s[i++]; ++digits; }
  if (i < s.size() && s[i] == dec) {
    // The separator of the settings is replaced by a point, so "1,5" read with a comma gives "1.5"
    // in `norm`.
    norm += '.';
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') { norm += s[i++]; ++digits; }
  }
  // One digit on either side of the separator is enough: "5." and ".5" pass, while a lone sign or
  // separator counts as no number.
  if (digits == 0) return start;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    // The exponent is scanned with an index of its own and added to `norm` only once a digit has
    // been seen.
    std::size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp += s[j++];
    std::size_t ed = 0;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') { exp += s[j++]; ++ed; }
    if (ed > 0) {
      norm += exp;
      i = j;
    } else {
      return static_cast<std::size_t>(-1);  // an exponent without digits is an error
    }
  }
  return i;
}

}  // namespace

bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& fs) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  std::string norm;
  std::size_t e = scan_real(s, i, fs.DecimalSeparator, norm);
  // Trailing spaces are allowed, unlike in the integer parser, but any other character left over
  // makes the text invalid.
  if (e == static_cast<std::size_t>(-1) || e == i) return false;
  while (e < s.size() && s[e] == ' ') ++e;
  if (e != s.size()) return false;
  errno = 0;
  double v = std::strtod(norm.c_str(), nullptr);
  // A number too large for a double, such as "1e999", comes back as infinity and is refused;
  // `value` then keeps what it held.
  if (std::isinf(v)) return false;
  value = v;
  return true;
}

bool TryStrToFloat(std::string_view s, double& value) { return TryStrToFloat(s, value, FormatSettings()); }

double StrToFloat(std::string_view s, const TFormatSettings& fs) {
  double v;
  if (!TryStrToFloat(s, v, fs))
    throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
  return v;
}

double StrToFloat(std::string_view s) { return StrToFloat(s, FormatSettings()); }

double StrToFloatDef(std::string_view s, double def) {
  double v;
  return TryStrToFloat(s, v) ? v : def;
}

// Takes a point as the decimal separator whatever the format settings say, and unlike
// TryStrToFloat stops with an error at trailing spaces.
void Val(std::string_view s, double& value, int& code) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  std::string norm;
  std::size_t e = scan_real(s, i, '.', norm);
  if (e == static_cast<std::size_t>(-1)) {
    // position of the first character after the "E" that is not a digit
    std::size_t k = s.find_first_of("eE", i);
    // `k` is always found, as the scan gives this result only after meeting an "e". For "1e+" `k`
    // is 1, the sign moves `j` to 3, and the code is 4.
    std::size_t j = k + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    code = static_cast<int>(j) + 1;
    value = 0;
    return;
  }
  if (e == i) {
    // Finds where a digit was missing, past a sign and a point: "abc" gives 1 and "-.x" gives 3.
    std::size_t j = i;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && s[j] == '.') ++j;
    code = static_cast<int>(j) + 1;
    value = 0;
    return;
  }
  if (e != s.size()) {
    code = static_cast<int>(e) + 1;
    value = 0;
    return;
  }
  code = 0;
  value = std::strtod(norm.c_str(), nullptr);
}

std::string BoolToStr(bool value, bool use_bool_strs) {
  if (use_bool_strs) return value ? "True" : "False";
  return value ? "-1" : "0";
}

// Takes the words in any case, or any number with zero as false, so both forms written by
// BoolToStr can be read back.
bool TryStrToBool(std::string_view s, bool& value) {
  if (SameText(s, "True")) { value = true; return true; }
  if (SameText(s, "False")) { value = false; return true; }
  double d;
  if (TryStrToFloat(s, d)) { value = d != 0; return true; }
  return false;
}

bool StrToBool(std::string_view s) {
  bool v;
  if (!TryStrToBool(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid boolean value");
  return v;
}

// ---- File names ---------------------------------------------------------------------

std::string IncludeTrailingPathDelimiter(std::string_view s) {
  std::string r(s);
  // An empty text also gets a delimiter, which turns it from "no folder" into the root; callers
  // must check for empty first if that matters.
  if (r.empty() || r.back() != PathDelim) r += PathDelim;
  return r;
}

// Removes one delimiter at most, and the root alone becomes an empty text.
std::string ExcludeTrailingPathDelimiter(std::string_view s) {
  std::string r(s);
  if (!r.empty() && r.back() == PathDelim) r.pop_back();
  return r;
}

// Keeps the delimiter, so this result followed by that of ExtractFileName gives the original text
// again.
std::string ExtractFilePath(std::string_view s) {
  std::size_t k = s.rfind(PathDelim);
  return k == std::string_view::npos ? std::string() : std::string(s.substr(0, k + 1));
}

std::string ExtractFileDir(std::string_view s) {
  std::size_t k = s.rfind(PathDelim);
  if (k == std::string_view::npos) return {};
  // For a name directly under the root, cutting before the delimiter would leave nothing and lose
  // the root.
  if (k == 0) return "/";
  return std::string(s.substr(0, k));
}

std::string ExtractFileName(std::string_view s) {
  std::size_t k = s.rfind(PathDelim);
  return std::string(k == std::string_view::npos ? s : s.substr(k + 1));
}

std::string ExtractFileExt(std::string_view s) {
  // Searching for a slash as well keeps a dot in a folder name from counting: "a.d/b" has no
  // extension, and "b.tar.gz" has ".gz".
  std::size_t k = s.find_last_of("./");
  if (k == std::string_view::npos || s[k] != '.') return {};
  return std::string(s.substr(k));
}

// `ext` is added as it stands, so it must bring its own dot. "a.txt" with ".bak" gives "a.bak",
// "a.d/b" gives "a.d/b.bak", and an empty `ext` removes the extension.
std::string ChangeFileExt(std::string_view s, std::string_view ext) {
  std::size_t k = s.find_last_of("./");
  if (k == std::string_view::npos || s[k] != '.') return std::string(s) + std::string(ext);
  return std::string(s.substr(0, k)) + std::string(ext);
}

// `index` counts from 0, and one past the end gives false instead of reading outside the text.
bool IsPathDelimiter(std::string_view s, std::size_t index) {
  return index < s.size() && s[index] == PathDelim;
}

}  // namespace rtl
