// Text helpers of the matrix record: the case-insensitive order and the
// number texts.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "gui/data/kxdyndim_internal.h"
#include "platform/rtl/sysutils.h"

namespace kxdyndim::detail {

// Folds a to z to upper case, so '_' sorts after all letters. Other bytes compare unsigned, and a
// text that is a prefix of another sorts first.
int compare_text_ci(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 32);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string upper_ascii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

std::string real_to_text(double v) { return rtl::FloatToStr(v); }

bool text_to_real(std::string_view s, double& v) {
  v = 0.0;
  if (!rtl::TryStrToFloat(s, v)) {
    // Resets v in case the failed call has changed it.
    v = 0.0;
    return false;
  }
  return true;
}

// Reads blanks, a sign, a hexadecimal prefix and digits, in that order, so "-$10" is -16. On
// failure v is 0.
bool text_to_int(std::string_view s, std::int64_t lo, std::int64_t hi, std::int64_t& v) {
  v = 0;
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  int base = 10;
  if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= s.size()) return false;
  unsigned long long mag = 0;
  // from_chars takes no prefix, hence the stripping above. Anything left after the digits, even a
  // blank, fails.
  const auto res = std::from_chars(s.data() + i, s.data() + s.size(), mag, base);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  if (s[i] == '+' || s[i] == '-') return false;
  // Negating lo directly would overflow for the smallest 64-bit value. For lo = -2147483648 this
  // gives 2147483647 + 1.
  const unsigned long long lim = neg ? static_cast<unsigned long long>(-(lo + 1)) + 1ULL
                                     : static_cast<unsigned long long>(hi);
  if (mag > lim) return false;
  // Unsigned subtraction wraps, so a magnitude of 2^63 becomes the smallest value without signed
  // overflow.
  v = neg ? static_cast<std::int64_t>(0ULL - mag) : static_cast<std::int64_t>(mag);
  return true;
}

}  // namespace kxdyndim::detail
