// Registry and environment helpers over the settings store: values of any
// key, the persistent environment of the user and of the machine, and what
// is registered for a file extension (from the MIME table and the desktop's
// default applications).
#pragma once

#include <functional>
#include <string>

#include "platform/settings_store/settings_store.h"

namespace regenv {

using plat::settings::hive;
inline constexpr const char* kUserEnvKey = "Environment";
inline constexpr const char* kSysEnvKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";

bool GetRegKey(hive root, const std::string& key, const std::string& name, std::string& value, std::string& err);
bool GetRegKeyInt(hive root, const std::string& key, const std::string& name, std::int32_t& value, std::string& err);
bool GetUserRegEnvKey(const std::string& name, std::string& value, std::string& err);
bool GetSysRegEnvKey(const std::string& name, std::string& value, std::string& err);
bool GetUserRegPath(std::string& value, std::string& err);
bool GetSysRegPath(std::string& value, std::string& err);
bool GetRegEnv(int which, const std::string& name, std::string& value, std::string& err);
bool GetRegPath(int which, std::string& value, std::string& err);
bool SetRegEnvKey(hive root, const std::string& key, const std::string& name, const std::string& value,
                  std::string& err);
bool SetUserRegEnvKey(const std::string& name, const std::string& value, std::string& err);
// Running programs are not told of environment changes here: nothing to do.
int BroadCastEnvChange();
// Whether values can be written under the root; the test value is removed again.
bool CanWriteRegKey(hive root);

}  // namespace regenv

namespace extassoc {

// The MIME table ("/etc/mime.types" when unset) and the desktop's default
// application of a MIME type ("xdg-mime query default" when unset); tests
// replace both.
inline std::string MimeTypesFile;
inline std::function<std::string(const std::string& mime)> DefaultApp;

bool IsExtRegistered(const std::string& Ext, std::string& FileType, std::string& Description, std::string& OpenCmd,
                     std::string& Report);
bool IsExtRegistered2(const std::string& Ext);
std::string IsExtRegistered3(const std::string& Ext);

}  // namespace extassoc
