// The product's on/off settings: integer values under the current user's
// "\Software\Kestran" key of the settings store. Known settings:
// "FlashTaskBar" (default off), "ForceDecimalPoint" (default off) and
// "UseSparse" (default on, read by the Header Array layer).
#pragma once

#include <string>

namespace kxregkey {

inline constexpr const char* kKXRegKeyPath = "\\Software\\Kestran";

// Exists tells whether the value is stored; when it is, the result is its
// reading (a non-zero 4-byte integer is on, another type reads as off),
// otherwise Default.
bool IsKXRegKeySetA(const std::string& Name, bool& Exists, bool Default);
bool IsKXRegKeySet(const std::string& Name, bool Default);
bool IsFlashTaskBarRegKeySet();
// The line the diagnostics report prints for a setting.
std::string KXRegKeySetting(const std::string& Name);

}  // namespace kxregkey
