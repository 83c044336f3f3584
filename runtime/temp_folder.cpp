/*
 * Picks the temporary folder from the environment and words the choice for messages; an empty
 * variable name marks the fallback.
 */
#include "runtime/temp_folder.h"

#include <cstdlib>

namespace rt {

temp_place temp_folder_of_files() {
  for (const char* name : {"TEMP", "TMPDIR", "TMP"}) {
    const char* v = std::getenv(name);
    // A variable set to nothing is passed over like an unset one.
    if (v != nullptr && *v != '\0') {
      std::string folder = v;
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      return {folder, name};
    }
  }
  return {"/tmp", ""};
}

std::string temp_folder_said(const temp_place& place) {
  return place.folder + (place.variable.empty() ? std::string(" (none of TEMP, TMPDIR and TMP is set)")
                                                : " (" + place.variable + " names it)");
}

}  // namespace rt
