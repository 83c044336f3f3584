// The simulation record as a text file, one value a line: the ".ds2" of a
// sim-details file and the current-state file "DrvlSim.txt". The writer
// replaces the file through a new file renamed over it; the reader fills the
// record only when the whole file was read and found sound.
#pragma once

#include <string>

#include "gui/state/simrec.h"

namespace simdet {

// The product-family cell of the notice lines written for older versions.
inline constexpr const char* kProductFamilyCell = "Kestran_";

bool ReadWriteSimRecordToFile(TSimRecord& R, bool Read, const std::string& FileName, bool DoNotRerunBaseWithPolClosures,
                              std::string& ErrorText);
bool ReadYearsAndSimNames(const std::string& FileName, int& NumYear, int& StartYear,
                          TRange<std::string, 1, 3>& SimNames, std::string& ErrorText);
// A sim name may hold only letters, digits and "_": it is part of every output file name.
bool SimNameIsSafe(const std::string& Name);
// A model name (the stem of the model program's file) is a plain file name:
// no folder, no "." or "..", no control character. It begins the names of
// the sim-details files.
bool ModelNameIsSafe(const std::string& Name);
// The refusal of a name read from a file before it becomes part of a path;
// empty when the name passes its check.
std::string SimNameRefusal(const std::string& Name);
std::string ModelNameRefusal(const std::string& Name);

}  // namespace simdet
