/*
 * Builds, joins, compares, searches and edits counted byte strings, with character positions
 * counted from 1. Results are put together in a local std::string or view and then wrapped in a
 * new set string, so the operands of a concatenation or transformation stay as they were.
 * Searching and replacing share one pair of Horspool walkers, forward and backward, each driven by
 * a shift table made from the pattern beforehand. Equality, hashing and lowering go through the
 * same lower-case table, which keeps them in step. Misuse found at run time goes to one routine
 * that prints a report and ends the run. Only the retain and release pair at the end deals with
 * heap strings and their holder counts.
 */
#include "solver/base/m_str.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "solver/base/kx_callinfo.h"
#include "solver/base/kx_output.h"
#include "solver/base/process_exit.h"
#include "solver/base/support_contact.h"

namespace m_str {
namespace {

// Starts as the identity and then redirects 26 entries, so 'A' (65) goes to 97 in the lower table
// while digits, punctuation and codes from 128 up map to themselves. Multi-byte UTF-8 text
// therefore passes through the folding unchanged.
constexpr std::array<std::int32_t, 256> make_map(bool to_lower) {
  std::array<std::int32_t, 256> m{};
  for (int c = 0; c < 256; ++c) m[c] = c;
  for (int c = 0; c < 26; ++c) {
    if (to_lower) m['A' + c] = 'a' + c;
    else m['a' + c] = 'A' + c;
  }
  return m;
}

// Plain char may be signed, and a byte from 128 up would then be a negative table index.
unsigned char uc(char c) { return static_cast<unsigned char>(c); }

// Shift tables of the Boyer-Moore-Horspool search, one entry per byte code.
using shift_table = std::array<std::int32_t, 256>;

// Gives how far the window may move right, judged by the text byte under its last position. Later
// k overwrite earlier ones, so the rightmost occurrence and with it the smallest shift wins. The
// pattern's last byte is left out, since it would give a shift of 0 and an endless loop. For
// "abcab" the shifts are a 1, b 3, c 2 and 5 for other bytes.
shift_table forward_table(std::string_view pat) {
  const auto m = static_cast<std::int32_t>(pat.size());
  shift_table t;
  t.fill(m);
  for (std::int32_t k = 1; k <= m - 1; ++k) t[uc(pat[k - 1])] = m - k;
  return t;
}

// Mirror of forward_table for a window that moves left, judged by the text byte under its first
// position. Running k downwards lets the leftmost occurrence win, and the pattern's first byte is
// left out so that no shift is 0. For "abcab" the shifts are a 3, b 1, c 2 and 5 for other bytes.
shift_table backward_table(std::string_view pat) {
  const auto m = static_cast<std::int32_t>(pat.size());
  shift_table t;
  t.fill(m);
  for (std::int32_t k = m; k >= 2; --k) t[uc(pat[k - 1])] = k - 1;
  return t;
}

// Returns the start of the first match at or after `istart`, or -1. `t` must come from
// forward_table of the same pattern. Looking for "abc" in "xxabc", the window first ends at 3 on
// an 'a', whose shift is 2; it then ends at 5, matches, and 5 - 3 + 1 gives 3.
std::int32_t search_forward(std::string_view s, std::string_view pat, std::int32_t istart, const shift_table& t) {
  const auto n = static_cast<std::int32_t>(s.size());
  const auto m = static_cast<std::int32_t>(pat.size());
  // An empty pattern matches right where the search starts, without looking at the text.
  if (m == 0) return istart;
  if (n < istart + m - 1) return -1;
  // `e` is the position of the window's last character. The lower bound m keeps the window inside
  // the text when `istart` is below 1.
  std::int32_t e = std::max(istart + m - 1, m);
  while (e <= n) {
    std::int32_t k = m;
    while (k >= 1 && s[e - m + k - 1] == pat[k - 1]) --k;
    if (k == 0) return e - m + 1;
    e += t[uc(s[e - 1])];
  }
  return -1;
}

// Walks candidate starts from `i` downwards.
std::int32_t search_backward_at(std::string_view s, std::string_view pat, std::int32_t i, const shift_table& t) {
  // The caller must pass an `i` of at most n - m + 1, because the comparison reads m bytes from
  // there without checking the end. In "abcxx" with the pattern "abc" the walk starts at 3 on a
  // 'c', shifts by 2 and matches at 1.
  const auto m = static_cast<std::int32_t>(pat.size());
  if (m == 0) return i;
  while (i >= 1) {
    std::int32_t k = 1;
    while (k <= m && s[i + k - 2] == pat[k - 1]) ++k;
    if (k > m) return i;
    i -= t[uc(s[i - 1])];
  }
  return -1;
}

std::int32_t search_backward(std::string_view s, std::string_view pat, std::int32_t istart, const shift_table& t) {
  const auto n = static_cast<std::int32_t>(s.size());
  const auto m = static_cast<std::int32_t>(pat.size());
  if (istart < m) return -1;
  // n - m + 1 is the last start at which the pattern still fits. For a pattern longer than the
  // text it is 0 or less, so the walk ends at once with -1.
  return search_backward_at(s, pat, std::min(n - m + 1, istart), t);
}

// An unset string has an empty view and would otherwise join as if it were empty text. `which` is
// the whole message that gets printed.
void require_set(const str& s, std::string_view which) {
  if (!s.is_set()) mstr_error_stop(which);
}

bool m_str_is_digit(char c) { return c >= '0' && c <= '9'; }

str replace_impl(std::string_view s, std::string_view pat, std::string_view subs, std::optional<std::int32_t> max_rep,
                 std::optional<bool> reverse, std::optional<std::int32_t> start) {
  // The edits go to a copy, so `pat` and `subs` may be views into the caller's string and stay
  // readable throughout.
  std::string work(s);
  const auto m = static_cast<std::int32_t>(pat.size());
  const std::int32_t nrep = max_rep.value_or(1);
  // An empty pattern would match at every position, so it leaves the text as it is, as does a
  // count of 0 or less.
  if (m == 0 || nrep <= 0) return str(work);
  if (!reverse.value_or(false)) {
    // The table depends on the pattern alone and stays valid while `work` changes length.
    const shift_table t = forward_table(pat);
    std::int32_t pos = start.value_or(1);
    for (std::int32_t done = 0; done < nrep; ++done) {
      std::int32_t at = search_forward(work, pat, pos, t);
      if (at < 1) break;
      work.replace(static_cast<std::size_t>(at - 1), pat.size(), subs);
      // Going on behind the inserted text keeps a `subs` that contains `pat` from being replaced
      // again: "a" by "aa" in "aaa", twice, edits at 1 and then at 3 and gives "aaaaa".
      pos = at + static_cast<std::int32_t>(subs.size());
    }
  } else {
    const shift_table t = backward_table(pat);
    // `start` bounds the last character of the first occurrence.
    std::int32_t last = start.value_or(static_cast<std::int32_t>(work.size()));
    // Turns the bound on the last character into one on the first: with m = 3 and `start` = 5 the
    // first candidate covers 3 to 5. The other term keeps the window inside the text when `start`
    // lies past its end.
    std::int32_t i = std::min(static_cast<std::int32_t>(work.size()) - m + 1, last - m + 1);
    for (std::int32_t done = 0; done < nrep && i >= 1; ++done) {
      std::int32_t at = search_backward_at(work, pat, i, t);
      if (at < 1) break;
      work.replace(static_cast<std::size_t>(at - 1), pat.size(), subs);
      // Replacing at `at` moves only what follows it, so the positions still to be searched stay
      // right whatever the length of `subs`.
      i = at - m;  // the next occurrence ends before this one
    }
  }
  return str(work);
}

}  // namespace

// Both tables are computed from constant expressions, so they are ready before any dynamic
// initialisation and can be used by the constructors of other static objects.
const std::array<std::int32_t, 256> lower_map = make_map(true);
const std::array<std::int32_t, 256> upper_map = make_map(false);

// Callers rely on this not returning: they go straight on to use the value they have just refused,
// as slice does when it divides by its stride.
void mstr_error_stop(std::string_view mess) {
  kx_output::write_terminal_line(" ");
  kx_output::write_terminal_line(" %%INTERNAL ERROR FROM m_str%%");
  kx_output::write_terminal_line(std::string(" ").append(mess));
  kx_output::write_terminal_line(" ");
  kx_output::write_terminal_line(" Backtrace for this error");
  kx_callinfo::write_backtrace();
  kx_output::write_terminal_line(" ");
  kx_output::write_terminal_line(std::string(" Please contact ").append(rt::kSupportEmail).append(" and report this error."));
  rt::end_process(rt::kExitError);
}

// ---- Constructors ---------------------------------------------------------

str str_from_line_char(std::string_view line) { return str(line); }

str str_from_line_char(std::string_view line, std::int32_t count) {
  if (count <= 0) return str(std::string_view{});
  return str(line.substr(0, std::min<std::size_t>(line.size(), static_cast<std::size_t>(count))));
}

str str_from_str(const str& str1) { return str(str1.view()); }

str str_from_int(std::int32_t i, std::optional<std::string_view> asc_form, std::optional<std::string_view> ucs_form) {
  if (ucs_form && !asc_form) mstr_error_stop("NYI");
  std::int32_t w = 0, m = 0;
  if (asc_form) {
    std::string_view f = rt::trim(*asc_form);
    if (f.empty() || (f[0] != 'I' && f[0] != 'i')) mstr_error_stop("format needs integer str_from_int");
    std::size_t p = 1;
    // Reads at most two digits and stops the run at a third, so `out` stays below 100 and cannot
    // overflow. With no digit at `p` it leaves `out` at 0, which for the width means no padding
    // and no length limit.
    auto digits = [&](std::int32_t& out) {
      std::size_t b = p;
      while (p < f.size() && m_str_is_digit(f[p])) {
        if (p - b >= 2) mstr_error_stop("Bad format");  // more than 30 can only need 3+ digits
        out = out * 10 + (f[p] - '0');
        ++p;
      }
    };
    digits(w);
    if (p < f.size()) {
      // A separator followed by the minimum digit count, or one ignored
      // trailing non-digit.
      ++p;
      digits(m);
      if (p < f.size() && !(p + 1 == f.size() && !m_str_is_digit(f[p]))) mstr_error_stop("Bad format");
    }
    if (w > 30 || m > 30) mstr_error_stop("Bad format");
    // A width of 0 sets no limit, so "I0.5" is accepted and turns 42 into "00042", while "I3.5" is
    // refused.
    if (m > w && w != 0) mstr_error_stop("BAD format");
  }
  // Widened first, since the smallest 32-bit integer has no positive counterpart in 32 bits.
  std::int64_t v = i;
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (static_cast<std::int32_t>(digits.size()) < m) digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
  if (w != 0 && static_cast<std::int32_t>(digits.size()) > w) mstr_error_stop("too short for int");
  if (v < 0) digits.insert(0, 1, '-');
  if (w != 0 && static_cast<std::int32_t>(digits.size()) < w)
    digits.insert(0, static_cast<std::size_t>(w) - digits.size(), ' ');
  return str(digits);
}

str str_from_bool(bool b) { return str(b ? "True" : "False"); }

// ---- Assignments ----------------------------------------------------------

void str_to_str(str& str1, const str& str2) { str1 = str(str2.view()); }

// The new string is complete before the old one is replaced, so `ch_left` may be a view into
// `str1` itself.
void char_to_str(str& str1, std::string_view ch_left) { str1 = str(ch_left); }

void str_to_char(rt::text_ref ch_left, const str& str1) { ch_left = str1.view(); }

void str_to_char_vec(std::span<char> ch_left, const str& str1) {
  std::string_view v = str1.view();
  for (std::size_t k = 0; k < ch_left.size(); ++k) ch_left[k] = k < v.size() ? v[k] : ' ';
}

void char_vec_to_str(str& str1, std::span<const char> ch_left) {
  str1 = str(std::string_view(ch_left.data(), ch_left.size()));
}

void str_vec_to_str(str& str1, std::span<const str> str2) {
  // Collected apart from the target, so `str1` may be one of the elements being joined.
  std::string s;
  for (const str& e : str2) s.append(e.view());
  str1 = str(s);
}

void str_to_str_vec(std::span<str> str1, const str& str2) {
  // The reset comes before the source is read, so `str2` must not be one of the elements.
  for (str& e : str1) e.reset();
  if (str1.size() == 1) str1[0] = str(str2.view());
}

void char_to_str_vec(std::span<str> str1, std::string_view ch_left) {
  // `ch_left` must not view the text of an element, as the reset here releases that storage.
  for (str& e : str1) e.reset();
  if (str1.size() == 1) str1[0] = str(ch_left);
}

// ---- Operators ------------------------------------------------------------

str concat_str_str(const str& a, const str& b) {
  require_set(a, "first entry on string concatination not initialized");
  require_set(b, "second entry on string concatination not initialized");
  std::string s;
  s.reserve(a.chars().size() + b.chars().size());
  s.append(a.view()).append(b.view());
  return str(s);
}

str concat_str_char(const str& a, std::string_view b) {
  require_set(a, "first entry on string concatination not initialized");
  std::string s;
  s.reserve(a.chars().size() + b.size());
  s.append(a.view()).append(b);
  return str(s);
}

str concat_char_str(std::string_view a, const str& b) {
  require_set(b, "second entry on string concatination not initialized");
  std::string s;
  s.reserve(a.size() + b.chars().size());
  s.append(a).append(b.view());
  return str(s);
}

namespace {
// Lengths are compared first, so the index stays valid for both texts. An unset string has an
// empty view and equals the empty string here.
bool folded_equal(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k] != b[k] && lower_map[uc(a[k])] != lower_map[uc(b[k])]) return false;
  return true;
}
}  // namespace

bool equals(const str& a, const str& b) noexcept { return folded_equal(a.view(), b.view()); }
bool equals_str_char(const str& a, std::string_view b) noexcept { return folded_equal(a.view(), b); }
bool equals_char_str(std::string_view a, const str& b) noexcept { return folded_equal(a, b.view()); }

bool lesser(const str& a, const str& b) noexcept {
  // std::string_view compares bytes as unsigned char (char_traits<char>).
  return a.view().compare(b.view()) < 0;
}
// Can be false for two strings that `equals` takes as equal: "abc" is not lesser or equal to
// "ABC", since 97 is above 65. Code that sorts with these operators and then looks up with == must
// allow for that.
bool lesser_eq(const str& a, const str& b) noexcept { return a.view().compare(b.view()) <= 0; }

str repeat_str_int(const str& s1, std::int32_t i1) {
  std::string s;
  if (i1 > 0 && s1.length() > 0) {
    // The count is widened before the multiplication, so the product is not formed in 32 bits.
    s.reserve(static_cast<std::size_t>(i1) * s1.chars().size());
    for (std::int32_t k = 0; k < i1; ++k) s.append(s1.view());
  }
  return str(s);
}

// ---- Queries --------------------------------------------------------------

std::int32_t ilen_str_vec(std::span<const str> v) noexcept {
  std::int32_t n = 0;
  for (const str& e : v) n += e.length();
  return n;
}

std::int32_t ilen_trim(const str& s) noexcept { return static_cast<std::int32_t>(rt::len_trim(s.view())); }

// Folds with the same table as folded_equal, so strings that compare equal also hash equal. A
// change to the folding of one has to be made in the other.
std::int64_t joaat_hash_str(const str& key) noexcept {
  return joaat_hash_of(key.view(), [](char c) { return lower_map[uc(c)]; });
}

// ---- Transformations ------------------------------------------------------

str str_trim(const str& s) { return str(rt::trim(s.view())); }

str lower(const str& s) {
  std::string r(s.view());
  for (char& c : r) c = static_cast<char>(lower_map[uc(c)]);
  return str(r);
}

str upper(const str& s) {
  std::string r(s.view());
  for (char& c : r) c = static_cast<char>(upper_map[uc(c)]);
  return str(r);
}

str slice(const str& s, std::int32_t istart, std::optional<std::int32_t> iend, std::optional<std::int32_t> stride) {
  const std::int32_t e = iend.value_or(s.length());
  const std::int32_t st = stride.value_or(1);
  if (st == 0) mstr_error_stop("slice with stride 0");
  // Number of positions visited, both ends included: 2 to 8 by 3 gives 6 / 3 + 1 = 3 for positions
  // 2, 5 and 8, and 3 to 1 by -1 gives 3 and reverses the characters. The 64-bit difference cannot
  // overflow.
  const std::int64_t count = (static_cast<std::int64_t>(e) - istart) / st + 1;
  std::string r;
  if (count > 0) {
    r.reserve(static_cast<std::size_t>(count));
    std::int64_t p = istart;
    for (std::int64_t k = 0; k < count; ++k, p += st)
      r.push_back(p >= 1 && p <= s.length() ? s.view()[static_cast<std::size_t>(p - 1)] : ' ');
  }
  return str(r);
}

void unquote_string(const str& str_in, str& str_out) {
  // Cleared before the input is read, so `str_in` and `str_out` must be different strings. It also
  // settles the case no branch below handles: text that opens with a quote and does not end with
  // the same one, such as "'abc", leaves `str_out` unset.
  str_out.reset();
  std::string_view v = str_in.view();
  if (v.empty()) {
    str_out = str(std::string_view{});
    return;
  }
  const char q = v.front();
  if (q != '"' && q != '\'') {
    str_out = str(v);
  } else if (v.back() == q && v.size() >= 2) {
    str_out = str(v.substr(1, v.size() - 2));
  } else if (v.size() == 1) {
    str_out = str(std::string_view{});  // a lone quote is both first and last
  }
}

// The length stays the same: "  ab" becomes "ab  ". Only the blank counts, not a tab, and text of
// blanks alone comes back as it was.
str adj_l(const str& str1) {
  std::string_view v = str1.view();
  std::size_t b = 0;
  while (b < v.size() && v[b] == ' ') ++b;
  std::string r(v.substr(b));
  r.append(b, ' ');
  return str(r);
}

// ---- Search ---------------------------------------------------------------

std::int32_t lindex_str(const str& s, const str& pat, std::optional<std::int32_t> start_pos, std::optional<bool>) {
  // Bytes are compared exactly, so "ABC" is not found in "abc" although `equals` takes the two as
  // equal.
  return search_forward(s.view(), pat.view(), start_pos.value_or(1), forward_table(pat.view()));
}

std::int32_t lindex_char(const str& s, std::string_view pat, std::optional<std::int32_t> start_pos,
                         std::optional<bool> ic) {
  return lindex_str(s, str(pat), start_pos, ic);
}

std::int32_t rindex_str(const str& s, const str& pat, std::optional<std::int32_t> start_pos, std::optional<bool>) {
  // Without a start position the search begins at the last place where the pattern fits.
  return search_backward(s.view(), pat.view(), start_pos.value_or(s.length()), backward_table(pat.view()));
}

std::int32_t rindex_char(const str& s, std::string_view pat, std::optional<std::int32_t> start_pos,
                         std::optional<bool> ic) {
  return rindex_str(s, str(pat), start_pos, ic);
}

str replace_str_str(const str& s, const str& pat, const str& subs, std::optional<std::int32_t> max_rep,
                    std::optional<bool> reverse, std::optional<std::int32_t> start, std::optional<bool>) {
  return replace_impl(s.view(), pat.view(), subs.view(), max_rep, reverse, start);
}
str replace_str_char(const str& s, const str& pat, std::string_view subs, std::optional<std::int32_t> max_rep,
                     std::optional<bool> reverse, std::optional<std::int32_t> start, std::optional<bool>) {
  return replace_impl(s.view(), pat.view(), subs, max_rep, reverse, start);
}
str replace_char_str(const str& s, std::string_view pat, const str& subs, std::optional<std::int32_t> max_rep,
                     std::optional<bool> reverse, std::optional<std::int32_t> start, std::optional<bool>) {
  return replace_impl(s.view(), pat, subs.view(), max_rep, reverse, start);
}
str replace_char_char(const str& s, std::string_view pat, std::string_view subs, std::optional<std::int32_t> max_rep,
                      std::optional<bool> reverse, std::optional<std::int32_t> start, std::optional<bool>) {
  return replace_impl(s.view(), pat, subs, max_rep, reverse, start);
}

// ---- Lifetime -------------------------------------------------------------

void str_retain(str*& str1, str* str2) {
  // Releasing first would free the string when this pointer is its only holder, and the count
  // would then be raised in freed memory.
  if (str1 == str2 && str1 != nullptr) return;  // already holding this one
  str_release(str1);
  // A string made with `new` already counts its creator, so the first retain raises the count to 2
  // and the creator still has to release its own hold. The count is a plain integer, so holders in
  // different threads need their own locking.
  if (str2 != nullptr) ++str2->ref_count;
  str1 = str2;
}

void str_release(str*& string) {
  if (string == nullptr) return;
  if (string->ref_count <= 1) {
    delete string;
    string = nullptr;
  } else {
    // The pointer is cleared only when the string is freed. Here it still points at the string the
    // others hold, and a second release through it would take away a hold that is not its own.
    --string->ref_count;
  }
}

}  // namespace m_str
