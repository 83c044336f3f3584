// The Options menu's commands on the temporary folder: choosing a new one
// for the next start, and checking the one in use with a test run.
#pragma once

namespace dravol {

// "Specify Temporary Directory": the guided choice of a new folder
// (qmutil::SpecifyTempDir, the folder found at the start as the default).
// The folder in use does not change; a new one is kept for the next start
// (options key "TempDir") and the user is told so.
void SpecifyTemporaryDirectory1Click();
// "Check Temporary Directory": the model's solver, or without one the
// solution converter "morfexa" in the program's folder, runs in the
// temporary folder and must write its report there. The wait window shows
// "Checking Temporary Directory"; the job timer ends the check (job kind 61)
// and tells the result.
void CheckTemporaryDirectory1Click();

}  // namespace dravol
