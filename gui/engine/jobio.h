// Appending to the logs of a running job in place: each write and the
// close are checked, and nothing is copied over the target.
#pragma once

#include <string>
#include <vector>

#include "gui/engine/makecmf.h"

namespace runeng {

bool AppendBytesToFile(const std::string& Target, const std::string& Bytes, std::string& ErrMsg);
// Appends the bytes of Source (ending its last line when it does not).
bool AppendFileToFile(const std::string& Target, const std::string& Source, std::string& ErrMsg);
// The lines, each ended with CR LF.
std::string LinesToText(const std::vector<std::string>& Lines);

}  // namespace runeng
