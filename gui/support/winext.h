// The orchestrator's layer over the operating system (unit `winext`): drives,
// file and folder tests with wildcards, folders of the system, the settings
// store that stands in for the registry, and the elevation test. The program
// start and its completion test are in winext_process.h.
//
// On Linux there are no drive letters: a path never names a drive and every
// drive counts as ready, so the tests that first judge a path's drive go on
// to the file system at once. The routines keep their names and contracts.
#pragma once

#include <cstdint>
#include <string>

namespace winext {

// ---- Drives ------------------------------------------------------------------

// 1 to 26 for a letter A to Z (either case), -1 for any other character.
int SysDriveCharNo(char c);
// The drive letter of a path: always the character 0, since no path names a drive.
char SysGetDriveLetter(const std::string& path);
// A drive letter's drive holds a medium: true for a letter, false otherwise.
bool SysDiskInDrive(char drive);
bool SysDriveAvailable(char drive);
// True unless the character is a drive letter whose drive is unavailable.
bool SysDriveNotUnAvailable(char c);
// 0 (connected and usable) for a drive letter; 4294967295 for the
// character 0 or a depth above 5.
std::uint32_t SysNetworkDriveStatus(char drive, int depth);

// ---- Files and folders ---------------------------------------------------------

// True when at least one entry matching the name (wildcards "*" and "?" in
// its last part) is not a folder.
bool SysFileExistsWC(const std::string& name);
// True when an entry matching the name without its trailing "/" is a folder.
bool SysDirectoryExistsWC(const std::string& name);
// The folder exists and a probe file can be created in it (exclusively) and removed.
bool SysDirectoryWriteable(const std::string& dir);
// The title of a file as a file manager shows it (the name without folder);
// 0 on success, else an errno value.
int SysGetFileTitle(const std::string& file_name, std::string& title);
// The face name of a stock font: none exist on this system, so empty.
std::string SysGetSystemFontName(int stock_object);
// The version resource of a program file: program files here carry none,
// so the numbers are -1 and the text "No VersionInfo".
std::string SysGetVersion(const std::string& file_name, std::int32_t& major, std::int32_t& minor,
                          std::int32_t& release, std::int32_t& build);
// The system's own folders: this system has none that the program uses (empty).
std::string SysGetWinDir();
std::string SysGetSysDir();
// The user's temporary folder (TMPDIR, else /tmp) without a trailing "/",
// or the default when there is none.
std::string SysFindTempDir(const std::string& def);

// ---- Settings store (the registry) ---------------------------------------------

using HKEY = std::uint64_t;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// Registry value types.
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;
inline constexpr std::uint32_t REG_DWORD_BIG_ENDIAN = 5;
inline constexpr std::uint32_t REG_QWORD = 11;

struct TSysRegValueInfo {
  bool KeyOpened = false;
  bool ValueExists = false;
  std::uint32_t ValueType = 0;
  std::uint32_t DataSize = 0;
};

// Opens a key (access 0 read, 1 read and write; the view plays no part
// here). Zero when the root is unknown or the key does not exist (a key that
// is opened for writing is made when missing).
HKEY SysRegOpenKey(HKEY root, const std::string& sub_key, int access, int view);
void SysRegCloseKey(HKEY& key);
bool SysRegValueExists(HKEY root, const std::string& sub_key, const std::string& value_name, int access,
                       int view);
TSysRegValueInfo SysRegGetValueType(HKEY root, const std::string& sub_key, const std::string& value_name,
                                    int access, int view);
// The value when it exists, is a 4-byte REG_DWORD or REG_DWORD_BIG_ENDIAN
// (read as stored, not byte-swapped); else the default.
std::uint32_t SysRegGetIntVal(HKEY root, const std::string& sub_key, const std::string& value_name,
                              std::uint32_t def, int access, int view);
bool SysRegGetBoolVal(HKEY root, const std::string& sub_key, const std::string& value_name, bool def,
                      int access, int view);
// Writes of the user's store (the program's on/off values and the like).
bool SysRegSetIntVal(HKEY root, const std::string& sub_key, const std::string& value_name,
                     std::uint32_t value);
bool SysRegSetStrVal(HKEY root, const std::string& sub_key, const std::string& value_name,
                     const std::string& value);
std::string SysRegGetStrVal(HKEY root, const std::string& sub_key, const std::string& value_name,
                            const std::string& def);
// User account control: "EnableLUA" of the machine store (absent: off).
bool SysIsUACActive();

}  // namespace winext
