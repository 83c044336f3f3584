/*
 * Supplies the text and byte helpers that path handling and other units build on: delimiter
 * trimming, searching, caseless comparison, copying string lists and cleaning up identifiers. The
 * searches for different element types run through one template and return positions counted from
 * 1, with 0 for no match, whereas the IndexInArray functions count from 0 and return -1. Both
 * kinds of bounds are checked or clamped before they are used as indexes. Nothing here keeps state
 * between calls.
 */
#include "gui/support/kxsysutils_strings.h"

#include <cstring>

#include "platform/rtl/encoding.h"
#include "platform/rtl/sysutils.h"

namespace kxsysutils {

std::string IncludeTrailingPathDelimiter(std::string_view Path, char Delim) {
  std::string p = rtl::Trim(Path);
  // Blank text stays empty, so that an unset folder does not turn into the root. A lone "/" is
  // emptied by the loop and gets its delimiter back below.
  if (p.empty()) return p;
  while (!p.empty() && p.back() == Delim) p.pop_back();
  p += Delim;
  return p;
}

std::string ExcludeTrailingPathDelimiter(std::string_view Path, char Delim) {
  std::size_t e = Path.size();
  while (e > 0 && Path[e - 1] == Delim) --e;
  // Text made only of delimiters becomes empty, so "/" gives "".
  return std::string(Path.substr(0, e));
}

std::string ExcludeLeadingPathDelimiter(std::string_view Path, char Delim) {
  std::size_t b = 0;
  while (b < Path.size() && Path[b] == Delim) ++b;
  return std::string(Path.substr(b));
}

std::string NoSlash(std::string_view Path) { return ExcludeTrailingPathDelimiter(Path, '/'); }

namespace {

// Forward search from a 0-based start; the probe is the last element of the
// pattern, as in Horspool's variant of Boyer-Moore.
template <class C>
std::size_t fast_pos(const C* sub, std::size_t m, const C* s, std::size_t n, std::size_t start) {
  // The test start >= n comes before the subtraction, which is unsigned and would wrap round for a
  // start past the end.
  if (m == 0 || n == 0 || start >= n || n - start < m) return 0;
  const C last = sub[m - 1];
  // Index i marks where the pattern's last element would lie. For "ab" in "cab" it starts at 1,
  // finds "a", moves to 2, finds "b", compares backwards and returns 2 - 1 + 1 = 2.
  for (std::size_t i = start + m - 1; i < n; ++i) {
    if (s[i] != last) continue;
    std::size_t k = m - 1;
    while (k > 0 && s[i - (m - 1) + k - 1] == sub[k - 1]) --k;
    if (k == 0) return i - (m - 1) + 1;
  }
  return 0;
}

}  // namespace

std::size_t FastPosU(std::string_view SubStr, std::string_view S, std::int64_t Offset) {
  // Checked before the cast, which would turn a negative offset into a huge start.
  if (Offset < 1) return 0;
  return fast_pos(SubStr.data(), SubStr.size(), S.data(), S.size(), static_cast<std::size_t>(Offset - 1));
}

std::size_t FastPosR(std::string_view SubStr, std::string_view S, std::int64_t Offset) {
  return FastPosU(SubStr, S, Offset);
}

std::size_t FastPosW(std::u16string_view SubStr, std::u16string_view S, std::int64_t Offset) {
  if (Offset < 1) return 0;
  return fast_pos(SubStr.data(), SubStr.size(), S.data(), S.size(), static_cast<std::size_t>(Offset - 1));
}

std::size_t FastPosB(std::span<const std::uint8_t> Sub, std::span<const std::uint8_t> Bytes, std::int64_t Offset) {
  if (Offset < 0) return 0;
  // Unlike the text searches, this one takes offset 0 as well as 1 for the first byte.
  std::size_t start = Offset == 0 ? 0 : static_cast<std::size_t>(Offset - 1);
  return fast_pos(Sub.data(), Sub.size(), Bytes.data(), Bytes.size(), start);
}

namespace {
template <class C>
int lcomp(const C* a, const C* b, std::size_t max_len) {
  // Stops at max_len or at a zero common to both, so neither text needs a terminator within the
  // first max_len elements. Only A to Z are folded; accented letters compare by their exact
  // values.
  for (std::size_t i = 0; i < max_len; ++i) {
    unsigned ca = static_cast<unsigned>(a[i]), cb = static_cast<unsigned>(b[i]);
    if (ca >= 'A' && ca <= 'Z') ca += 32;
    if (cb >= 'A' && cb <= 'Z') cb += 32;
    if (ca != cb) return static_cast<int>(ca) - static_cast<int>(cb);
    if (ca == 0) return 0;
  }
  return 0;
}

char32_t upper_cp(char32_t c) {
  // Round trip through the locale-aware upper-casing of the run-time layer.
  std::u16string w;
  if (c < 0x10000) w.push_back(static_cast<char16_t>(c));
  else return c;
  std::string up = rtl::AnsiUpperCase(rtl::Utf16ToUtf8(w));
  std::u16string back = rtl::Utf8ToUtf16(up);
  // If the upper-case form takes more than one unit, as "SS" for "ß" would, the character is kept,
  // because the caller compares single characters.
  return back.size() == 1 ? back[0] : c;
}
}  // namespace

int StrLICompW(const char16_t* S1, const char16_t* S2, std::size_t MaxLen) { return lcomp(S1, S2, MaxLen); }
int StrLIComp(const char* S1, const char* S2, std::size_t MaxLen) { return lcomp(S1, S2, MaxLen); }

std::int64_t IndexInArray(char32_t Ch, std::u32string_view Items, bool CaseSensitive, std::int64_t Start) {
  // A negative start means the beginning; one past the end skips the loop and gives -1.
  if (Start < 0) Start = 0;
  char32_t c = CaseSensitive ? Ch : upper_cp(Ch);
  for (std::size_t i = static_cast<std::size_t>(Start); i < Items.size(); ++i) {
    char32_t it = CaseSensitive ? Items[i] : upper_cp(Items[i]);
    if (it == c) return static_cast<std::int64_t>(i);
  }
  return -1;
}

std::int64_t IndexInArray(char Ch, std::string_view Items, bool CaseSensitive, std::int64_t Start) {
  std::u32string items;
  // Going through unsigned char keeps bytes from 0x80 up in the range 128 to 255; a signed char
  // would be extended to a huge value. The search is by byte, so a multi-byte UTF-8 character is
  // not matched as a whole.
  for (char c : Items) items.push_back(static_cast<unsigned char>(c));
  return IndexInArray(static_cast<char32_t>(static_cast<unsigned char>(Ch)), items, CaseSensitive, Start);
}

std::string RemoveDoubleChars(std::string_view S, std::string_view Chars, std::int64_t Start, std::int64_t Count) {
  if (Start < 1) Start = 1;
  std::int64_t len = static_cast<std::int64_t>(S.size());
  // Both ends are inclusive and count from 1: Start 2 with Count 3 ends at 4, and a negative Count
  // runs to the end of S.
  std::int64_t end = Count < 0 ? len : std::min(Start + Count - 1, len);
  if (end < Start || end < 1) return std::string(S);
  std::string out;
  int state = 0;
  bool in_chars = false;
  // The complement differs from the first character, so that character is always taken as the
  // start of a new run.
  char prev = static_cast<char>(~S[static_cast<std::size_t>(Start - 1)]);
  for (std::int64_t i = Start; i <= end; ++i) {
    char c = S[static_cast<std::size_t>(i - 1)];
    if (c != prev) {
      out += c;
      state = 0;
      // Membership is looked up once per run and ignores case.
      in_chars = IndexInArray(c, Chars, false, 0) >= 0;
    } else if (in_chars && state != 1) {
      // State 1 means a pair has just been merged, so the next equal character is kept and opens a
      // new pair. With "a" in Chars, "aa" gives "a", while "aaa" and "aaaa" both give "aa".
      state = 1;  // the pair merges into the character already kept
    } else {
      out += c;
      state = 2;
    }
    prev = c;
  }
  return out;
}

std::int64_t StringsToArrayParamCheck(const rtl::TStrings* Strings, std::size_t ArrLength,
                                      std::int64_t& StartIndex, std::int64_t& ArrIndex, std::int64_t& Count,
                                      bool MayGrow) {
  if (StartIndex < 0) StartIndex = 0;
  if (ArrIndex < 0) ArrIndex = 0;
  // Null counts as an empty list. With 5 strings and StartIndex 3, a Count of -1 becomes 2.
  std::int64_t avail = (Strings ? Strings->Count() : 0) - StartIndex;
  if (avail < 0) avail = 0;
  if (Count < 0 || Count > avail) Count = avail;
  std::int64_t room = static_cast<std::int64_t>(ArrLength) - ArrIndex;
  // With MayGrow, Count may exceed the returned room, which tells the caller how far the array
  // falls short.
  if (!MayGrow && Count > room) Count = room;
  // An ArrIndex beyond the array makes room negative, and Count with it.
  if (Count < 0) Count = 0;
  return room;
}

std::int64_t StringsToOpenArray(const rtl::TStrings* Strings, std::span<std::string> Arr, std::int64_t StartIndex,
                                std::int64_t ArrIndex, std::int64_t Count) {
  StringsToArrayParamCheck(Strings, Arr.size(), StartIndex, ArrIndex, Count, false);
  std::int64_t i = 0;
  // For null Strings the check has set Count to 0, so the pointer is never used.
  for (; i < Count && ArrIndex + i < static_cast<std::int64_t>(Arr.size()); ++i)
    Arr[static_cast<std::size_t>(ArrIndex + i)] = Strings->Get(static_cast<int>(StartIndex + i));
  return i;
}

std::string StrOmitQuotes(std::string_view S) {
  // The length test stops a lone quote from serving as both opening and closing one. Quotes inside
  // the text stay.
  if (S.size() >= 2 && S.front() == '"' && S.back() == '"') return std::string(S.substr(1, S.size() - 2));
  return std::string(S);
}

std::string MakeValidIdent(std::string_view S, bool AllowDot) {
  // Letters and digits of any script stay: every code point of two or more
  // bytes counts as a letter of some script.
  std::string out;
  std::size_t i = 0;
  while (i < S.size()) {
    auto c = static_cast<unsigned char>(S[i]);
    if (c >= 0x80) {
      // Bytes of the form 10xxxxxx continue a UTF-8 character, so the whole sequence is copied in
      // one go.
      std::size_t j = i + 1;
      while (j < S.size() && (static_cast<unsigned char>(S[j]) & 0xC0) == 0x80) ++j;
      out.append(S.substr(i, j - i));
      i = j;
      continue;
    }
    bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
              (AllowDot && c == '.');
    // One "_" replaces each rejected character, so "a-b.c" becomes "a_b_c", or "a_b.c" with
    // AllowDot. A leading digit stays and empty text stays empty.
    out += ok ? static_cast<char>(c) : '_';
    ++i;
  }
  return out;
}

// The pointer is borrowed and holds only until the vector is resized or destroyed.
const std::uint8_t* BytesPtr(const std::vector<std::uint8_t>& Bytes) { return Bytes.empty() ? nullptr : Bytes.data(); }

// Unlike resize, assign also overwrites the old contents, so all Size bytes are zero.
void GetMemEx(std::vector<std::uint8_t>& P, std::size_t Size) { P.assign(Size, 0); }

const char* PCharNil(const std::string& S) { return S.empty() ? nullptr : S.c_str(); }

bool CompareMem(const void* P1, const void* P2, std::size_t Length) {
  // Two null pointers are equal whatever Length says; one null is unequal even for Length 0, and
  // memcmp never receives a null.
  if (P1 == P2) return true;
  if (!P1 || !P2) return false;
  return std::memcmp(P1, P2, Length) == 0;
}

}  // namespace kxsysutils
