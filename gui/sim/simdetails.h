// Saving and loading sim-details files: the set of files of the working
// folder that share one name (".ds1" options, ".ds2" record, ".ds3" to
// ".ds5" copies of the run records, ".ds0" description), the copies of the
// run records beside them, and the conversion of an options file restored
// into another folder.
#pragma once

#include <string>

#include "gui/state/simrec.h"
#include "gui/support/kxgenfunc.h"

namespace simdet {

// Writes the ".ds1" and ".ds2" (and, with CopyRunRecords, the run-record
// copies of sim type SimType, 0 for all three). False with ErrMsg.
bool WriteDynamicSimInfo(const std::string& DS1Name, bool CopyRunRecords, int SimType, std::string& ErrMsg);
// The Save command: asks for the name (offered when Offer > 0), refuses
// names without ".ds1", asks before overwriting. True with the name saved.
bool SaveDynamicSimInfo(bool CopyRunRecords, int Offer, std::string& FileName);
// Loads a sim-details file: Parts "all", or "clsh" + a column selection
// ("all", "sim-det", or the digits 1 to 4). The ".ds2" is read whole into a
// temporary record first: a file that cannot be read, or columns refused
// for another start year, change nothing (record, options, run records).
// True when something was loaded.
bool LoadDynamicSimInfo(const std::string& DS1Name, const std::string& Parts);
// Copies the run records of the selected sim types that belong to the
// current simulation beside the ".ds1". False when a copy fails.
// WHY, when given, gets the first copy's failure (the file and the reason).
bool CopySelectedKeepRunFiles(const std::string& DS1Name, bool Base, bool Rerun, bool Policy,
                              std::string* Why = nullptr);
bool CopyBigJobRelatedKeepRunFiles(const std::string& DS1Name);
// Replaces the run records of the keep folder by the copies of the current
// simulation (written by version 3.00 or later).
void UpdateKeepRunInfoFiles();
int GetDravolVersion(const std::string& IniFile);
kxgenfunc::TResult<> ConvertDS1(const std::string& OldDS1, const std::string& NewDS1, const std::string& ModelDir,
                                const std::string& DataDir, const std::string& WorkDir);

}  // namespace simdet
