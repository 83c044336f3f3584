// Small operations on the simulation details that several parts share: the
// names of the files of a sim-details file, look-ups in options files, the
// solution method of a period, the keyword check over a column of the
// closure and shocks table, and the comparison of files with their copies.
// (The Command-file line that names a data file is gui/state/datafiles.h.)
#pragma once

#include <string>
#include <vector>

#include "gui/state/datafiles.h"
#include "gui/state/simrec.h"
#include "gui/support/kestypes.h"
#include "gui/support/kxgenfunc.h"

namespace simdet {

std::string GetOfferDS1Name(const std::string& ModelName, const TRange<std::string, 1, 3>& SimNames,
                            const TDravolinFileNames& Opts, const std::string& Dir, bool DoNotRerun);
std::string GetSimDescriptionFileName(const std::string& ModelName, const TRange<std::string, 1, 3>& SimNames,
                                      const TDravolinFileNames& Opts, const std::string& Dir, bool DoNotRerun);
std::string GetRunRecordDynamicSimFileName(const std::string& Prefix, const TSimRecord& R, int N, bool DoNotRerun);

std::string GetModelNameFromIni(const std::string& IniFile);
bool GetDoNotRerunBaseWithPolClosuresValue(const std::string& IniFile, const std::string& Section);
kxgenfunc::TResult<> WriteUserDSName(const std::string& Value, const std::string& IniFile);

void GetSLAutoAccMethodForSim(int Period, const TSimRecord& R, const kestypes::TSLMethod& Main,
                              const kestypes::TSLMethod& Alt, const kestypes::TAutoAccMethod& MainAcc,
                              const kestypes::TAutoAccMethod& AltAcc, kestypes::TSLMethod& Method,
                              kestypes::TAutoAccMethod& Acc);

bool CheckKeyWordsSeveralClosureShocksFiles(const TSimRecord& R, int Col, int FirstRow, int LastRow, bool AlsoShocks,
                                            int ClosureHelp, int ShocksHelp);

// False when a first-period data file and a closure or shock file (or a file
// one of them names) share their name without folder (compared in lower case).
bool CheckShortNamesDataCMFBits(bool Silent);
// Switches the main window to a page through its page-changing check, also
// when that page is showing.
void ChangeToPage(int Index);

// The marker file in the temporary folder by which a closure and shocks
// archive being restored tells which columns it holds: Types 1 "all", 2
// "base", 3 "pol"; Parts 1 "clos-sh", 2 "clos", 3 "sh".
std::string CLSHMarkerFileName(int Types, int Parts);

bool CompareOneFile(const std::string& FileName, const std::string& CopyDir, const std::string& SourceDir,
                    std::string& Msg);
bool CompareFilesZipList(const std::vector<std::string>& Files, const std::string& CopyDir,
                         const std::string& SourceDir, std::string& Msg);

}  // namespace simdet
