// Where a program of the system makes its temporary files: the folder TEMP
// names, else TMPDIR's, else TMP's, else /tmp. A job's parts are given the
// job's own temporary folder in all three, so that they never read one the
// job passed over.
#pragma once

#include <string>

namespace rt {

struct temp_place {
  std::string folder;
  // The variable that named the folder; empty for /tmp, when none is set.
  std::string variable;
};

temp_place temp_folder_of_files();

// How a message names the folder: "/x/tmp (TMPDIR names it)", or "/tmp
// (none of TEMP, TMPDIR and TMP is set)".
std::string temp_folder_said(const temp_place& place);

}  // namespace rt
