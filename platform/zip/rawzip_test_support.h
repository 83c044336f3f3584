// Test support: zip archives written byte by byte, so that names, modes and
// recorded sizes can be anything a hostile archive may hold.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace plat::zip::testing {

inline std::uint32_t Crc32(const std::string& s) {
  std::uint32_t c = 0xffffffffu;
  for (unsigned char b : s) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// A stored-only archive written byte by byte, so that names, modes and
// recorded sizes can be anything a hostile archive may hold.
struct RawEntry {
  std::string name;
  std::string data;
  std::uint32_t recorded_size;  // as written into both headers
  std::uint32_t unix_mode;      // 0: made on MS-DOS without a mode
};

inline void Le16(std::string& o, std::uint32_t v) {
  o += static_cast<char>(v & 0xff);
  o += static_cast<char>((v >> 8) & 0xff);
}
inline void Le32(std::string& o, std::uint32_t v) {
  Le16(o, v & 0xffff);
  Le16(o, v >> 16);
}

inline void WriteRawZip(const std::filesystem::path& file, const std::vector<RawEntry>& entries) {
  std::string out, central;
  for (const RawEntry& e : entries) {
    std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    std::uint32_t crc = Crc32(e.data);
    auto header_tail = [&](std::string& h) {
      Le16(h, 0);       // flags
      Le16(h, 0);       // stored
      Le16(h, 0x6000);  // time
      Le16(h, 0x5a21);  // date 2025-01-01
      Le32(h, crc);
      Le32(h, e.recorded_size);
      Le32(h, e.recorded_size);
      Le16(h, static_cast<std::uint32_t>(e.name.size()));
      Le16(h, 0);
    };
    Le32(out, 0x04034b50);
    Le16(out, 20);
    header_tail(out);
    out += e.name;
    out += e.data;
    Le32(central, 0x02014b50);
    Le16(central, e.unix_mode ? (3u << 8) | 20u : 20u);
    Le16(central, 20);
    header_tail(central);
    Le16(central, 0);  // comment
    Le16(central, 0);  // disk
    Le16(central, 0);  // internal attributes
    Le32(central, e.unix_mode << 16);
    Le32(central, offset);
    central += e.name;
  }
  std::uint32_t cd_offset = static_cast<std::uint32_t>(out.size());
  out += central;
  Le32(out, 0x06054b50);
  Le16(out, 0);
  Le16(out, 0);
  Le16(out, static_cast<std::uint32_t>(entries.size()));
  Le16(out, static_cast<std::uint32_t>(entries.size()));
  Le32(out, static_cast<std::uint32_t>(central.size()));
  Le32(out, cd_offset);
  Le16(out, 0);
  std::ofstream(file, std::ios::binary) << out;
}

inline RawEntry Plain(const std::string& name, const std::string& data, std::uint32_t mode = 0100644) {
  return RawEntry{name, data, static_cast<std::uint32_t>(data.size()), mode};
}

}  // namespace plat::zip::testing
