// The settings of the application state that the run engine holds as well:
// the job slots of concurrent solves, the first policy period, and the
// column checks of the closure and shock files. They live above the state
// (gui/state), beside the readers of those files, and set the job model's
// records there (runeng::engine), which the engine reads.
#pragma once

#include <string>

namespace dravol {

// Allows two or three concurrent solves, or just one; the engine's job
// slots follow. Unless Silent, says what it did.
void SetConcurrentSolveStatus(bool Allow2Concurrent, bool Allow3Concurrent, bool Silent);

// The first policy period (runeng::engine.PolStartYearNo) from the first
// period with a policy shock, moved back by the rational expectations'
// policy-start setting; false when it is not well defined (said unless
// Silent). SetupPolStartYearNo is the same, not silent.
bool SetupPolStartYearNo(int SimType);
bool SetupPolStartYearNo2(int HighestSimType, bool Silent);

// The keyword check of a closure (columns 1, 3) or shocks (2, 4) file.
bool CheckKeyWordsDravol(const std::string& FileName, int Col);

}  // namespace dravol
