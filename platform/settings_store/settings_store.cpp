/*
 * Keeps named, typed values under keys in a text file per hive. Nothing is cached: each read or
 * write call loads the whole file into a vector of key blocks, looks the key and value up without
 * regard to ASCII case, and a change then saves the whole vector again. Encode and decode
 * translate one value to and from its text after the equals sign, while escape and unescape keep
 * names and strings on one line. The only state kept between calls is the override paths and the
 * set of files already reported as too large.
 */
#include "platform/settings_store/settings_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <vector>

#include "platform/system/system.h"
#include "runtime/file_make.h"
#include "runtime/regular_file.h"

namespace fs = std::filesystem;

namespace plat::settings {
namespace {

// Guards override_file alone; loading and saving run without it.
std::mutex mu;
// Indexed by the test h == hive::local_machine: slot 0 is the user's store, slot 1 the machine's.
// An empty entry means the default path.
std::string override_file[2];

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// Strips backslashes at both ends and keeps those inside, so \Software\Kestran and
// Software\Kestran name the same key. Letter case is kept here, for the file; find_key folds it
// when comparing.
std::string norm_key(const std::string& k) {
  std::size_t b = 0;
  while (b < k.size() && k[b] == '\\') ++b;
  std::string s = k.substr(b);
  while (!s.empty() && s.back() == '\\') s.pop_back();
  return s;
}

// Line breaks must not appear raw, as load reads line by line, and an equals sign becomes \e so
// that the first one on a line is always the separator between name and value.
std::string escape(const std::string& s) {
  std::string o;
  for (char c : s) {
    switch (c) {
      case '\\': o += "\\\\"; break;
      case '\n': o += "\\n"; break;
      case '\r': o += "\\r"; break;
      case '=': o += "\\e"; break;
      default: o += c;
    }
  }
  return o;
}

// The inverse of escape. An unknown escape yields the character after the backslash, which is also
// how a doubled backslash becomes one; a lone backslash at the very end is kept.
std::string unescape(const std::string& s) {
  std::string o;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      char n = s[++i];
      o += n == 'n' ? '\n' : n == 'r' ? '\r' : n == 'e' ? '=' : n;
    } else {
      o += s[i];
    }
  }
  return o;
}

struct entry {
  std::string name;
  value v;
};
struct key_block {
  std::string name;
  std::vector<entry> values;
};
using store = std::vector<key_block>;

std::string encode(const value& v) {
  // Reads up to n bytes as a little-endian number: the bytes 01 02 00 00 give 1 + 2 * 256 = 513.
  auto le = [&](std::size_t n) {
    std::uint64_t x = 0;
    for (std::size_t i = 0; i < n && i < v.data.size(); ++i)
      x |= static_cast<std::uint64_t>(static_cast<unsigned char>(v.data[i])) << (8 * i);
    return x;
  };
  // The decimal form is used only when the size matches the type. A dword of, say, 3 bytes goes to
  // the hex form below as hex(4):, so its odd size survives the round trip.
  if (v.type == kDword && v.data.size() == 4) return "dword:" + std::to_string(le(4));
  if (v.type == kQword && v.data.size() == 8) return "qword:" + std::to_string(le(8));
  if (v.type == kString) return "sz:" + escape(v.data);
  if (v.type == kExpandString) return "expand_sz:" + escape(v.data);
  static const char* hex = "0123456789abcdef";
  std::string o = "hex(" + std::to_string(v.type) + "):";
  for (unsigned char c : v.data) {
    o += hex[c >> 4];
    o += hex[c & 15];
  }
  return o;
}

// Returns nothing for text it cannot read in full, and load then drops that line, so the value
// looks missing to the caller.
std::optional<value> decode(const std::string& text) {
  std::size_t colon = text.find(':');
  if (colon == std::string::npos) return std::nullopt;
  std::string kind = text.substr(0, colon), rest = text.substr(colon + 1);
  value v;
  auto number = [&](std::size_t bytes, std::uint32_t type) -> std::optional<value> {
    // Digits only, and a value that fits the type: anything else reads as
    // absent (the caller's default), never as a number cut to size.
    std::uint64_t x = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), x);
    // The end check refuses trailing characters, as in "12x", and ec reports both a missing number
    // and one beyond 64 bits. For an unsigned target from_chars accepts no sign.
    if (rest.empty() || ec != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    // For a dword, 4294967296 >> 32 is 1, so the value is refused. The bytes < 8 test must come
    // first, because shifting a 64-bit number by 64 is undefined.
    if (bytes < 8 && x >> (8 * bytes) != 0) return std::nullopt;
    v.type = type;
    for (std::size_t i = 0; i < bytes; ++i) v.data += static_cast<char>((x >> (8 * i)) & 0xff);
    return v;
  };
  if (kind == "dword") return number(4, kDword);
  if (kind == "qword") return number(8, kQword);
  if (kind == "sz" || kind == "expand_sz") {
    v.type = kind == "sz" ? kString : kExpandString;
    v.data = unescape(rest);
    return v;
  }
  if (kind.rfind("hex(", 0) == 0 && kind.back() == ')') {
    v.type = static_cast<std::uint32_t>(std::strtoul(kind.c_str() + 4, nullptr, 10));
    if (rest.size() % 2) return std::nullopt;
    for (std::size_t i = 0; i < rest.size(); i += 2) {
      // The digit test comes before std::stoi, which would throw on a character that is not a hex
      // digit.
      int hi = std::isxdigit(static_cast<unsigned char>(rest[i])) ? std::stoi(rest.substr(i, 1), nullptr, 16) : -1;
      int lo = std::isxdigit(static_cast<unsigned char>(rest[i + 1])) ? std::stoi(rest.substr(i + 1, 1), nullptr, 16) : -1;
      if (hi < 0 || lo < 0) return std::nullopt;
      v.data += static_cast<char>(hi * 16 + lo);
    }
    return v;
  }
  return std::nullopt;
}

// The text of the settings file; empty when it cannot be read. A pipe or a
// device under its name reads as no settings at all: the defaults hold, and
// no program that asks for a setting waits on it or reads without end. A
// file over the settings' bound is skipped so too, and said once a process.
std::string settings_text(const std::string& file) {
  std::string text;
  const int fd = rt::open_regular(file, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  if (rt::read_bounded(fd, rt::kSettingsFileBytes, text) == EFBIG) {
    static std::set<std::string> told;
    static std::mutex told_mu;
    std::lock_guard<std::mutex> lock(told_mu);
    // insert reports true only the first time a path is added, which limits the message to one per
    // file.
    if (told.insert(file).second)
      std::cerr << "Settings file " << file << " is " << rt::over_bound_read(fd, rt::kSettingsFileBytes)
                << ": it is skipped and the defaults hold.\n";
  }
  ::close(fd);
  return text;
}

store load(const std::string& file) {
  store s;
  std::istringstream f(settings_text(file));
  std::string line;
  while (std::getline(f, line)) {
    // Drops the carriage return of a file with CR LF line ends; otherwise a section line would not
    // end in ] and strings would gain a stray character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[' && line.back() == ']') {
      s.push_back({norm_key(line.substr(1, line.size() - 2)), {}});
      continue;
    }
    std::size_t eq = line.find('=');
    if (s.empty() || eq == std::string::npos) continue;  // lines we cannot place are skipped
    // The name is unescaped after the split, so an escaped equals sign in it cannot be taken for
    // the separator. Later equals signs belong to the value: Editor=sz:a=b reads as a=b.
    if (auto v = decode(line.substr(eq + 1))) s.back().values.push_back({unescape(line.substr(0, eq)), *v});
  }
  return s;
}

// Writes the full text to a temporary file beside the target and commits it only after write,
// fsync and close have all succeeded. On any failure the temporary file is discarded and the
// result is false.
bool save(const std::string& file, const store& s) {
  std::error_code ec;
  fs::path p(file);
  // The error code is not examined: if the folder is still missing, creating the temporary file
  // fails and reports it.
  fs::create_directories(p.parent_path(), ec);
  std::string name;
  int fd = rt::make_temp_beside(file, name);
  if (fd < 0) return false;
  std::string text;
  for (const key_block& k : s) {
    text += "[" + k.name + "]\n";
    for (const entry& e : k.values) text += escape(e.name) + "=" + encode(e.v) + "\n";
    text += "\n";
  }
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  // The call stands before && ok so that it runs even after a failed write; the same order below
  // makes sure the descriptor is closed.
  ok = fsync(fd) == 0 && ok;
  ok = close(fd) == 0 && ok;
  if (ok) ok = rt::commit_temp(name, file) == 0;  // atomic: the old store stays until now
  if (!ok) rt::discard_temp(name);
  if (ok) plat::sys::sync_folder_of(file);
  return ok;
}

// Returns the first match, or null. The pointer leads into the vector, so adding a key block may
// invalidate it.
key_block* find_key(store& s, const std::string& key) {
  std::string k = lower(norm_key(key));
  for (auto& b : s)
    if (lower(b.name) == k) return &b;
  return nullptr;
}

entry* find_value(key_block& b, const std::string& name) {
  std::string n = lower(name);
  for (auto& e : b.values)
    if (lower(e.name) == n) return &e;
  return nullptr;
}

}  // namespace

value dword_value(std::uint32_t x) {
  value v;
  v.type = kDword;
  for (int i = 0; i < 4; ++i) v.data += static_cast<char>((x >> (8 * i)) & 0xff);
  return v;
}

value string_value(const std::string& s) { return value{kString, s}; }

std::string store_file(hive h) {
  std::lock_guard<std::mutex> lock(mu);
  const std::string& o = override_file[h == hive::local_machine];
  if (!o.empty()) return o;
  if (h == hive::local_machine) return "/etc/kestran/registry.conf";
  std::string cfg = plat::sys::config_folder();
  // Without a configuration folder the path is empty, which write_value takes as a store that
  // cannot be written.
  return cfg.empty() ? std::string() : cfg + "/kestran/registry.conf";
}

void set_store_file(hive h, const std::string& path) {
  std::lock_guard<std::mutex> lock(mu);
  override_file[h == hive::local_machine] = path;
}

bool key_exists(hive h, const std::string& key) {
  store s = load(store_file(h));
  return find_key(s, key) != nullptr;
}

std::optional<value> read_value(hive h, const std::string& key, const std::string& name) {
  store s = load(store_file(h));
  key_block* b = find_key(s, key);
  if (!b) return std::nullopt;
  entry* e = find_value(*b, name);
  if (!e) return std::nullopt;
  return e->v;
}

// Creates the key when it is missing. An existing key or value keeps the spelling it was first
// written with, since only the value's content is replaced.
bool write_value(hive h, const std::string& key, const std::string& name, const value& v) {
  if (h == hive::local_machine) return false;
  std::string file = store_file(h);
  if (file.empty()) return false;
  store s = load(file);
  key_block* b = find_key(s, key);
  if (!b) {
    s.push_back({norm_key(key), {}});
    b = &s.back();
  }
  if (entry* e = find_value(*b, name)) e->v = v;
  else b->values.push_back({name, v});
  return save(file, s);
}

bool delete_value(hive h, const std::string& key, const std::string& name) {
  if (h == hive::local_machine) return false;
  std::string file = store_file(h);
  store s = load(file);
  key_block* b = find_key(s, key);
  if (!b) return false;
  std::string n = lower(name);
  auto before = b->values.size();
  // Removes every entry of that name, so a duplicate in a hand-edited file does not surface once
  // the first is gone. The key itself stays, even with no values left.
  std::erase_if(b->values, [&](const entry& e) { return lower(e.name) == n; });
  // Nothing matched, so the file is left untouched.
  if (b->values.size() == before) return false;
  return save(file, s);
}

}  // namespace plat::settings
