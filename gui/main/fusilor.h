// The combining job of the Results page: the versions of one Header Array
// data file over all periods of a sim type combined into one file by the
// combining program ("aho" or "cho" mode), shown in the Header Array viewer.
#pragma once

#include <string>
#include <vector>

namespace dravol {

// The stored input of the job for user file j, sim type T and mode M: its
// lines and the output file's full name; false with Missing set to the full
// name of the first period file that does not exist.
struct TFusilorInput {
  std::vector<std::string> Lines;
  std::string Output, Sti, Report, Log;
  std::string Missing;
};
bool FusilorStoredInput(int UserFile, int SimType, const std::string& Mode, TFusilorInput& In);

// The whole job for the Results page's choice (data file, sim type, "All
// AHO" or "All CHO"): writes the stored input, runs the program under the
// wait window (Cancel ends its process group) and opens the output.
void DoFUSILORDataFilesJob();

}  // namespace dravol
