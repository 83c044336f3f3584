// Test support: the bytes of an Auxiliary Statement file, record by record.
//
// Every record is framed by its 4-byte little-endian length before and
// after; a group starts with a name record ("XSVN", "BENF", ...) and each of
// its data records is led by a 4-character field that the readers skip.
//
//   axs_bytes f;
//   f.name("XSVN").data(62);
//   f.loop('b', 7);                     // an 11-byte loop record
//   f.save(dir / "m.axs");
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kx_testing {

class axs_bytes {
 public:
  // One framed record of the given bytes.
  axs_bytes& record(std::string_view payload) {
    put_len(static_cast<std::int32_t>(payload.size()));
    bytes_.append(payload);
    put_len(static_cast<std::int32_t>(payload.size()));
    return *this;
  }
  // A name record: the four-letter name alone.
  axs_bytes& name(std::string_view four) { return record(pad(four, 4)); }
  // A data record: the skipped field, then the values in order (4-byte
  // integers, 4-byte logicals, texts as given).
  template <class... V>
  axs_bytes& data(const V&... values) {
    std::string r = "    ";
    (append(r, values), ...);
    return record(r);
  }
  // An 11-byte record of statement kind `kind` (2 characters), its number
  // and a begin/end character: a loop record when the kind is "lp".
  axs_bytes& loop(char be, std::int32_t igno, std::string_view kind = "lp") {
    std::string r = "    " + pad(kind, 2);
    append(r, igno);
    r.push_back(be);
    return record(r);
  }
  // A statement record whose contents the readers do not look into.
  axs_bytes& statement(std::string_view text) { return record(text); }
  // Bytes as they are, for damaged files.
  axs_bytes& raw(std::string_view b) {
    bytes_.append(b);
    return *this;
  }

  const std::string& bytes() const { return bytes_; }
  void save(const std::filesystem::path& p) const {
    // The system's reason goes with the name (a folder in the way, a full
    // disk, a folder the user may not write).
    errno = 0;
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes_.data(), static_cast<std::streamsize>(bytes_.size()));
    if (!out.flush()) {
      const int e = errno;
      throw std::runtime_error("cannot write " + p.string() + (e != 0 ? ": " + std::string(std::strerror(e)) : ""));
    }
  }

  static std::string pad(std::string_view s, std::size_t n) {
    std::string r(s.substr(0, std::min(n, s.size())));
    r.resize(n, ' ');
    return r;
  }
  static std::string le32(std::int32_t v) {
    std::string r(4, '\0');
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) r[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return r;
  }

 private:
  void put_len(std::int32_t n) { bytes_ += le32(n); }
  static void append(std::string& r, std::int32_t v) { r += le32(v); }
  static void append(std::string& r, bool v) { r += le32(v ? 1 : 0); }
  static void append(std::string& r, std::string_view s) { r.append(s); }
  static void append(std::string& r, const char* s) { r.append(s); }
  static void append(std::string& r, const std::string& s) { r.append(s); }
  std::string bytes_;
};

}  // namespace kx_testing
