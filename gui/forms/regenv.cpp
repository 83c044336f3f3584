#include "gui/forms/regenv.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/process/process.h"
#include "platform/rtl/sysutils.h"

namespace regenv {

namespace {
std::string Text(const plat::settings::value& v) {
  std::string s = v.data;
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}
}  // namespace

bool GetRegKey(hive root, const std::string& key, const std::string& name, std::string& value, std::string& err) {
  value.clear();
  err.clear();
  std::optional<plat::settings::value> v = plat::settings::read_value(root, key, name);
  if (v && (v->type == plat::settings::kString || v->type == plat::settings::kExpandString)) value = Text(*v);
  return true;
}

bool GetRegKeyInt(hive root, const std::string& key, const std::string& name, std::int32_t& value, std::string& err) {
  value = 0;
  err.clear();
  std::optional<plat::settings::value> v = plat::settings::read_value(root, key, name);
  if (v && v->type == plat::settings::kDword && v->data.size() == 4) {
    std::uint32_t u = 0;
    std::memcpy(&u, v->data.data(), 4);
    value = static_cast<std::int32_t>(u);
  }
  return true;
}

bool GetUserRegEnvKey(const std::string& name, std::string& value, std::string& err) {
  return GetRegKey(hive::current_user, kUserEnvKey, name, value, err);
}
bool GetSysRegEnvKey(const std::string& name, std::string& value, std::string& err) {
  return GetRegKey(hive::local_machine, kSysEnvKey, name, value, err);
}
bool GetUserRegPath(std::string& value, std::string& err) { return GetUserRegEnvKey("Path", value, err); }
bool GetSysRegPath(std::string& value, std::string& err) { return GetSysRegEnvKey("Path", value, err); }
bool GetRegEnv(int which, const std::string& name, std::string& value, std::string& err) {
  return which == 1 ? GetSysRegEnvKey(name, value, err) : GetUserRegEnvKey(name, value, err);
}
bool GetRegPath(int which, std::string& value, std::string& err) { return GetRegEnv(which, "Path", value, err); }

bool SetRegEnvKey(hive root, const std::string& key, const std::string& name, const std::string& value,
                  std::string& err) {
  err.clear();
  plat::settings::value v = plat::settings::string_value(value);
  if (value.find('%') != std::string::npos) v.type = plat::settings::kExpandString;
  if (plat::settings::write_value(root, key, name, v)) return true;
  err = "Cannot write " + key + "\\" + name;
  return false;
}

bool SetUserRegEnvKey(const std::string& name, const std::string& value, std::string& err) {
  return SetRegEnvKey(hive::current_user, kUserEnvKey, name, value, err);
}

int BroadCastEnvChange() { return 0; }

bool CanWriteRegKey(hive root) {
  const std::string key = "SoftWare\\TestRegAccess";
  bool existed = plat::settings::key_exists(root, key);
  bool ok = plat::settings::write_value(root, key, "Test", plat::settings::string_value("TestString"));
  if (ok) plat::settings::delete_value(root, key, "Test");
  (void)existed;
  return ok;
}

}  // namespace regenv

namespace extassoc {

namespace {

std::string MimeOf(const std::string& ext, bool& table_read) {
  std::ifstream f(MimeTypesFile.empty() ? std::string("/etc/mime.types") : MimeTypesFile);
  table_read = static_cast<bool>(f);
  std::string line, want = rtl::LowerCase(ext.empty() || ext[0] != '.' ? ext : ext.substr(1));
  while (std::getline(f, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    std::string mime, e;
    in >> mime;
    while (in >> e)
      if (rtl::LowerCase(e) == want) return mime;
  }
  return "";
}

std::string QueryDefault(const std::string& mime) {
  if (DefaultApp) return DefaultApp(mime);
  int fds[2];
  if (::pipe(fds) != 0) return "";
  plat::proc::spawn_request r;
  r.program = "xdg-mime";
  r.args = {"query", "default", mime};
  r.stdout_fd = fds[1];
  plat::proc::spawn_result s = plat::proc::spawn(r);
  ::close(fds[1]);
  std::string out;
  char buf[256];
  ssize_t n;
  while (s.error == 0 && (n = ::read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  if (s.error == 0) {
    (void)plat::proc::wait(s.handle, 5000);
    plat::proc::close_handle(s.handle);
  }
  return rtl::Trim(out);
}

}  // namespace

bool IsExtRegistered(const std::string& Ext, std::string& FileType, std::string& Description, std::string& OpenCmd,
                     std::string& Report) {
  const std::string Q = "\"";
  FileType.clear();
  Description.clear();
  OpenCmd.clear();
  Report.clear();
  bool table = false;
  std::string mime = MimeOf(Ext, table);
  if (mime.empty()) {
    Report = "No file type registered for extension " + Q + Ext + Q;
    return false;
  }
  FileType = mime;
  Report = "For " + Q + Ext + Q + " filetype is " + Q + FileType + Q;
  Description = mime;
  Report += "\r\nDescription is " + Q + Description + Q;
  OpenCmd = QueryDefault(mime);
  if (OpenCmd.empty()) {
    Report += "\r\ncould not locate key " + Q + FileType + "\\shell\\open\\command" + Q;
    return false;
  }
  Report += "\r\n\\shell\\open\\command was " + Q + OpenCmd + Q;
  return true;
}

bool IsExtRegistered2(const std::string& Ext) {
  std::string t, d, c, r;
  return IsExtRegistered(Ext, t, d, c, r);
}

std::string IsExtRegistered3(const std::string& Ext) {
  std::string t, d, c, r;
  return IsExtRegistered(Ext, t, d, c, r) ? c : std::string();
}

}  // namespace extassoc
