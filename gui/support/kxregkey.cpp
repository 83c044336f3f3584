/*
 * Answers whether a named on/off setting is on, with each query ending in IsKXRegKeySetA, which
 * looks for the value before reading it.
 */
#include "gui/support/kxregkey.h"

#include "gui/support/commonfunc_load.h"

namespace kxregkey {

bool IsKXRegKeySetA(const std::string& Name, bool& Exists, bool Default) {
  Exists = commonfunc::RegValueExists(winext::HKEY_CURRENT_USER, kKXRegKeyPath, Name, 0, 0);
  if (!Exists) return Default;
  // Default plays no part once the value exists: a stored string gives false even when Default is
  // true.
  return commonfunc::GetRegBoolVal(winext::HKEY_CURRENT_USER, kKXRegKeyPath, Name, false, 0, 0);
}

bool IsKXRegKeySet(const std::string& Name, bool Default) {
  bool exists = false;
  return IsKXRegKeySetA(Name, exists, Default);
}

bool IsFlashTaskBarRegKeySet() { return IsKXRegKeySet("FlashTaskBar", false); }

std::string KXRegKeySetting(const std::string& Name) {
  const std::string q = "\"";
  bool exists = false;
  bool on = IsKXRegKeySetA(Name, exists, false);
  if (!exists) return "There is no KXRegKey setting for " + q + Name + q + ".";
  return "KXRegKey setting for " + q + Name + q + (on ? " is true." : " is false.");
}

}  // namespace kxregkey
