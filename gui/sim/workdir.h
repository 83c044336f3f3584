// The working folder: its clean-up (files that rerunning the simulations
// would make again), its scenarios (sim-details files with their ".ds2"),
// and shortening a simulation from the front.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/state/simrec.h"

namespace simdet {

// ---- clean-up

inline constexpr const char* kJunkListName = "JUNK.LST";
const std::vector<std::string>& DrvlDelMasks();
// The masks as one text: each preceded by two blanks, a line break after the
// 5th, 10th, 15th and 20th.
std::string ListDrvlDelMasks();
// Adds the bare name of every plain file of Folder matching Mask (ignoring
// ASCII case; hidden files, links and folders never) that the list does not
// hold yet, counting it and adding its size.
void WildList(const std::string& Folder, const std::string& Mask, std::vector<std::string>& List, int& Count,
              std::int64_t& TotalSize);
void ListJunkDrvlFolder(const std::string& Folder, std::vector<std::string>& List, int& Count, std::int64_t& TotalSize);
// The "Clean up Working Directory" command on the working folder (SimDir):
// lists the files in "JUNK.LST", asks, deletes on OK. Answers the number deleted.
int CleanupWorkdir();

// ---- scenarios

// The ".ds1" names (without folder) of Folder whose ".ds2" exists, oldest first.
std::vector<std::string> FindScenariosInDir(const std::string& Folder);
// Deletes the ".ds1", ".ds2" and ".ds0" of the scenario where they exist (the
// run-record copies stay). False when one of them could not be deleted; its
// name is added to NotDeleted.
bool DeleteOneScenario(const std::string& Ds1Name, std::vector<std::string>& NotDeleted);
// Deletes the chosen scenarios of Folder and reports them; answers how many
// were removed whole.
int DeleteScenarios(const std::string& Folder, const std::vector<std::string>& Chosen);

// ---- simulation description

// Creates the description file of the current simulation (".ds0" of the
// offered sim-details name in SimDir) when it does not exist; unless Silent,
// says where it is and opens it in the editor. Answers the file's name;
// empty, after an error message, when the file could not be written.
std::string EditSimDescriptionProcedure(bool Silent);
// The lines every Simulation Description file begins with: the heading, the
// sim names on the line below it (the Rerun left out when DoNotRerun), when
// the file was begun and in which working folder, and a line of one blank;
// each line ends in CR LF.
std::string SimDescriptionHeading(const TSimRecord& R, bool DoNotRerun);

// ---- omitting periods at the start

// Removes the first N periods: the starting data become those at the end of
// period N, lengths and table rows move up, NumYear shrinks. False (nothing
// changed) unless 1 <= N < NumYear.
bool OmitPeriodsAtStart(TSimRecord& R, int N);

}  // namespace simdet
