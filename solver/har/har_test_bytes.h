// Hand-built bytes of Header Array files for tests: little-endian integers
// and reals, blank-padded text and framed records.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace har_test_bytes {

inline std::string i32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
inline std::string i64(std::int64_t v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
inline std::string f32(float v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
inline std::string f64(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
inline std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}
inline std::string blanks(std::size_t n) { return std::string(n, ' '); }
// One framed record: length, content, length.
inline std::string rec(const std::string& content) {
  return i32(static_cast<std::int32_t>(content.size())) + content + i32(static_cast<std::int32_t>(content.size()));
}
// The head of a data record of the typed transfers: eight blanks, then the
// record count, the element count and the first element's position.
inline std::string head(std::int64_t nrec, std::int64_t n, std::int64_t first) {
  return blanks(8) + i64(nrec) + i64(n) + i64(first);
}
// The contents of the framed records of `bytes`.
inline std::vector<std::string> records_of(const std::string& bytes) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at + 4 <= bytes.size()) {
    std::int32_t len;
    std::memcpy(&len, bytes.data() + at, 4);
    out.push_back(bytes.substr(at + 4, static_cast<std::size_t>(len)));
    at += 8 + static_cast<std::size_t>(len);
  }
  return out;
}
// The integers at byte offset `off` of `s`.
inline std::int64_t at64(const std::string& s, std::size_t off) {
  std::int64_t v;
  std::memcpy(&v, s.data() + off, 8);
  return v;
}
inline std::int32_t at32(const std::string& s, std::size_t off) {
  std::int32_t v;
  std::memcpy(&v, s.data() + off, 4);
  return v;
}
// The description record of a classic header.
inline std::string description(const std::string& type, const std::string& storage, const std::string& lname,
                               std::initializer_list<std::int32_t> dims) {
  std::string s = "    " + pad(type, 2) + pad(storage, 4) + pad(lname, 70) + i32(static_cast<std::int32_t>(dims.size()));
  for (auto d : dims) s += i32(d);
  return rec(s);
}
inline std::string v4_main() {
  return rec("    V4Ver4" + pad("This record only distinguishes V1 and V3 headers", 70) + i32(0));
}
// A 1C block in one record.
inline std::string block_1c(std::initializer_list<std::string> strs, std::size_t slen) {
  std::string s;
  for (const auto& x : strs) s += pad(x, slen);
  return rec("    " + i32(1) + i32(static_cast<std::int32_t>(strs.size())) + i32(static_cast<std::int32_t>(strs.size())) +
             s);
}

}  // namespace har_test_bytes
