// Text helpers of the matrix record: the case-insensitive order and the
// number texts.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "gui/data/kxdyndim_internal.h"

namespace kxdyndim::detail {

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

std::string real_to_text(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v > 0 ? "INF" : "-INF";
  if (v == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", v);  // d.dddddddddddddde[+-]x: 15 digits
  std::string s(buf);
  const bool neg = s[0] == '-';
  if (neg) s.erase(0, 1);
  const std::size_t epos = s.find('e');
  const int exp = std::atoi(s.c_str() + epos + 1);
  std::string digits = s.substr(0, 1) + s.substr(2, epos - 2);  // 15 digits
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const char sep = DecimalSeparator();
  std::string out;
  if (exp >= -4 && exp < 15) {
    if (exp < 0) {
      out = "0";
      out += sep;
      out += std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
    } else {
      const std::size_t int_len = static_cast<std::size_t>(exp) + 1;
      if (digits.size() <= int_len) {
        out = digits + std::string(int_len - digits.size(), '0');
      } else {
        out = digits.substr(0, int_len) + sep + digits.substr(int_len);
      }
    }
  } else {
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += sep + digits.substr(1);
    out += "E" + std::to_string(exp);
  }
  return neg ? "-" + out : out;
}

bool text_to_real(std::string_view s, double& v) {
  v = 0.0;
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  s = s.substr(b, e - b);
  const char sep = DecimalSeparator();
  std::string norm;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') norm += '-';
    ++i;
  }
  bool digits = false, seen_sep = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      norm += c;
      digits = true;
    } else if (c == sep && !seen_sep) {
      norm += '.';
      seen_sep = true;
    } else {
      break;
    }
  }
  if (!digits) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    norm += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) norm += s[i++];
    bool exp_digits = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      norm += s[i];
      exp_digits = true;
    }
    if (!exp_digits) return false;
  }
  if (i != s.size()) return false;
  double x = 0;
  const auto res = std::from_chars(norm.data(), norm.data() + norm.size(), x);
  if (res.ec == std::errc::invalid_argument || res.ptr != norm.data() + norm.size()) return false;
  if (res.ec == std::errc::result_out_of_range) x = std::strtod(norm.c_str(), nullptr);  // inf or denormal
  v = x;
  return true;
}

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
  const auto res = std::from_chars(s.data() + i, s.data() + s.size(), mag, base);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  if (s[i] == '+' || s[i] == '-') return false;
  const unsigned long long lim = neg ? static_cast<unsigned long long>(-(lo + 1)) + 1ULL
                                     : static_cast<unsigned long long>(hi);
  if (mag > lim) return false;
  v = neg ? static_cast<std::int64_t>(0ULL - mag) : static_cast<std::int64_t>(mag);
  return true;
}

}  // namespace kxdyndim::detail
