// The line of a data file in the first-period list and in a Command file:
// "File <logical name> = <file> ; ! <comment>", and its reverse.
#pragma once

#include <string>

namespace simdet {

std::string CreateOutputFileInfo(const std::string& LogicalName, const std::string& FileName,
                                 const std::string& Comment);
void ExtractOutputFileInfo(const std::string& Line, std::string& LogicalName, std::string& FileName,
                           std::string& Comment);
void ExtractOutputFileInfo(const std::string& Line, std::string& LogicalName, std::string& FileName);

}  // namespace simdet
