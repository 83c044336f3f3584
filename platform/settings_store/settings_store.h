// The settings store: what the program would keep in the system registry,
// kept in a small text file of its own instead.
//
// Two stores exist: the user's (in the user's configuration folder, read and
// written) and the machine's (read only; a missing file reads as empty).
// Keys are paths such as "Software\Kestran", compared without regard to the
// case of ASCII letters and without a leading backslash; values are named and
// typed as registry values are, so that a value of the wrong type or size can
// be told apart from a missing one.
//
// The file is text, one section per key and one line per value:
//   [Software\Kestran]
//   UseSparse=dword:1
//   Editor=sz:/usr/bin/gedit
// Every change rewrites the file through a new file and an atomic rename, so
// a failed write never loses the store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plat::settings {

enum class hive { current_user, local_machine };

// Value types, numbered as the registry numbers them.
inline constexpr std::uint32_t kNone = 0;
inline constexpr std::uint32_t kString = 1;
inline constexpr std::uint32_t kExpandString = 2;
inline constexpr std::uint32_t kBinary = 3;
inline constexpr std::uint32_t kDword = 4;
inline constexpr std::uint32_t kDwordBigEndian = 5;
inline constexpr std::uint32_t kMultiString = 7;
inline constexpr std::uint32_t kQword = 11;

struct value {
  std::uint32_t type = kNone;
  std::string data;  // the bytes as stored: a dword is 4 bytes, little-endian first
};

value dword_value(std::uint32_t v);
value string_value(const std::string& s);

// The file of a store: the user's is "<config folder>/kestran/registry.conf",
// the machine's "/etc/kestran/registry.conf". Tests point them elsewhere.
std::string store_file(hive h);
void set_store_file(hive h, const std::string& path);  // empty: back to the default

bool key_exists(hive h, const std::string& key);
std::optional<value> read_value(hive h, const std::string& key, const std::string& name);
// False when the store cannot be written (the machine's store is never written).
bool write_value(hive h, const std::string& key, const std::string& name, const value& v);
bool delete_value(hive h, const std::string& key, const std::string& name);

}  // namespace plat::settings
