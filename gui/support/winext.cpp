#include "gui/support/winext.h"

#include <fnmatch.h>

#include <filesystem>
#include <map>
#include <mutex>

#include "platform/settings_store/settings_store.h"
#include "platform/system/system.h"

namespace fs = std::filesystem;

namespace winext {
namespace {

bool has_wildcards(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Walks the entries that match `name` (wildcards in its last part only)
// until `accept` says yes.
template <class Accept>
bool any_match(const std::string& name, Accept accept) {
  std::error_code ec;
  std::size_t slash = name.rfind('/');
  std::string folder = slash == std::string::npos ? std::string(".") : name.substr(0, slash + 1);
  std::string pattern = slash == std::string::npos ? name : name.substr(slash + 1);
  if (!has_wildcards(pattern)) return accept(fs::status(name, ec));
  if (has_wildcards(folder)) return false;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    if (fnmatch(pattern.c_str(), n.c_str(), 0) == 0 && accept(it->status(ec))) return true;
  }
  return false;
}

struct open_key {
  plat::settings::hive hive;
  std::string path;
};
std::mutex keys_mu;
std::map<HKEY, open_key> keys;
HKEY next_key = 1;

bool hive_of(HKEY root, plat::settings::hive& h) {
  if (root == HKEY_CURRENT_USER) h = plat::settings::hive::current_user;
  else if (root == HKEY_LOCAL_MACHINE) h = plat::settings::hive::local_machine;
  else return false;
  return true;
}

std::string strip_leading_backslash(const std::string& s) {
  return !s.empty() && s[0] == '\\' ? s.substr(1) : s;
}

}  // namespace

int SysDriveCharNo(char c) {
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return c >= 'A' && c <= 'Z' ? c - 'A' + 1 : -1;
}

char SysGetDriveLetter(const std::string&) { return '\0'; }

bool SysDiskInDrive(char drive) { return SysDriveCharNo(drive) > 0; }

bool SysDriveAvailable(char drive) { return SysDiskInDrive(drive); }

bool SysDriveNotUnAvailable(char c) { return SysDriveCharNo(c) < 0 || SysDriveAvailable(c); }

std::uint32_t SysNetworkDriveStatus(char drive, int depth) {
  if (depth > 5 || drive == '\0') return 4294967295u;
  return SysDriveCharNo(drive) > 0 ? 0u : 4294967295u;
}

bool SysFileExistsWC(const std::string& name) {
  if (name.empty() || !SysDriveNotUnAvailable(SysGetDriveLetter(name))) return false;
  return any_match(name, [](const fs::file_status& s) { return fs::exists(s) && !fs::is_directory(s); });
}

bool SysDirectoryExistsWC(const std::string& name) {
  std::string n = name;
  while (n.size() > 1 && n.back() == '/') n.pop_back();
  if (n.empty()) return false;
  return any_match(n, [](const fs::file_status& s) { return fs::is_directory(s); });
}

bool SysDirectoryWriteable(const std::string& dir) {
  return SysDirectoryExistsWC(dir) && plat::sys::folder_writeable(dir);
}

int SysGetFileTitle(const std::string& file_name, std::string& title) {
  title.clear();
  if (file_name.empty()) return ENOENT;
  title = fs::path(file_name).filename().string();
  return 0;
}

std::string SysGetSystemFontName(int) { return {}; }

std::string SysGetVersion(const std::string&, std::int32_t& major, std::int32_t& minor, std::int32_t& release,
                          std::int32_t& build) {
  major = minor = release = build = -1;
  return "No VersionInfo";
}

std::string SysGetWinDir() { return {}; }
std::string SysGetSysDir() { return {}; }

std::string SysFindTempDir(const std::string& def) {
  std::string t = plat::sys::temp_folder();
  return t.empty() ? def : t;
}

HKEY SysRegOpenKey(HKEY root, const std::string& sub_key, int access, int) {
  plat::settings::hive h;
  if (!hive_of(root, h)) return 0;
  std::string path = strip_leading_backslash(sub_key);
  if (access == 0 && !plat::settings::key_exists(h, path)) return 0;
  if (access != 0 && h == plat::settings::hive::local_machine) return 0;
  std::lock_guard<std::mutex> lock(keys_mu);
  HKEY k = next_key++;
  keys[k] = {h, path};
  return k;
}

void SysRegCloseKey(HKEY& key) {
  if (key != 0) {
    std::lock_guard<std::mutex> lock(keys_mu);
    keys.erase(key);
  }
  key = 0;
}

TSysRegValueInfo SysRegGetValueType(HKEY root, const std::string& sub_key, const std::string& value_name,
                                    int access, int view) {
  TSysRegValueInfo info;
  HKEY k = SysRegOpenKey(root, sub_key, access, view);
  if (k == 0) return info;
  info.KeyOpened = true;
  open_key ok;
  {
    std::lock_guard<std::mutex> lock(keys_mu);
    ok = keys[k];
  }
  if (auto v = plat::settings::read_value(ok.hive, ok.path, value_name)) {
    info.ValueExists = true;
    info.ValueType = v->type;
    info.DataSize = static_cast<std::uint32_t>(v->data.size());
  }
  SysRegCloseKey(k);
  return info;
}

bool SysRegValueExists(HKEY root, const std::string& sub_key, const std::string& value_name, int access,
                       int view) {
  return SysRegGetValueType(root, sub_key, value_name, access, view).ValueExists;
}

std::uint32_t SysRegGetIntVal(HKEY root, const std::string& sub_key, const std::string& value_name,
                              std::uint32_t def, int access, int view) {
  TSysRegValueInfo info = SysRegGetValueType(root, sub_key, value_name, access, view);
  if (!info.ValueExists || (info.ValueType != REG_DWORD && info.ValueType != REG_DWORD_BIG_ENDIAN) ||
      info.DataSize != 4)
    return def;
  plat::settings::hive h = plat::settings::hive::current_user;
  hive_of(root, h);
  auto v = plat::settings::read_value(h, strip_leading_backslash(sub_key), value_name);
  if (!v || v->data.size() != 4) return def;
  std::uint32_t x = 0;
  for (int i = 0; i < 4; ++i) x |= static_cast<std::uint32_t>(static_cast<unsigned char>(v->data[i])) << (8 * i);
  return x;
}

bool SysRegGetBoolVal(HKEY root, const std::string& sub_key, const std::string& value_name, bool def,
                      int access, int view) {
  return SysRegGetIntVal(root, sub_key, value_name, def ? 1u : 0u, access, view) != 0;
}

bool SysRegSetIntVal(HKEY root, const std::string& sub_key, const std::string& value_name, std::uint32_t value) {
  plat::settings::hive h;
  if (!hive_of(root, h)) return false;
  return plat::settings::write_value(h, strip_leading_backslash(sub_key), value_name,
                                     plat::settings::dword_value(value));
}

bool SysRegSetStrVal(HKEY root, const std::string& sub_key, const std::string& value_name,
                     const std::string& value) {
  plat::settings::hive h;
  if (!hive_of(root, h)) return false;
  return plat::settings::write_value(h, strip_leading_backslash(sub_key), value_name,
                                     plat::settings::string_value(value));
}

std::string SysRegGetStrVal(HKEY root, const std::string& sub_key, const std::string& value_name,
                            const std::string& def) {
  plat::settings::hive h;
  if (!hive_of(root, h)) return def;
  auto v = plat::settings::read_value(h, strip_leading_backslash(sub_key), value_name);
  if (!v || (v->type != REG_SZ && v->type != REG_EXPAND_SZ)) return def;
  return v->data;
}

bool SysIsUACActive() {
  return SysRegGetBoolVal(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System",
                          "EnableLUA", false, 0, 0);
}

}  // namespace winext
