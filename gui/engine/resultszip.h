// Results archives: all or chosen results of the loaded simulation (Solution
// files, updated data, spreadsheets, logs, ...) zipped with a history
// "aahist", the run-record copies of the sim details and the file-id list
// "xxfltime.xxx", or deleted; and their restore into a chosen folder, with
// the run-record copies left out, kept or rewritten for the current
// working folder.
#pragma once

#include <string>
#include <vector>

#include "gui/state/jobrec.h"
#include "gui/state/simrec.h"
#include "platform/rtl/classes.h"

namespace simdet {

// Periods and choices per sim type, as the run engine keeps them.
using TRunYears = runeng::TSimYearArray;
using TRunTypes = runeng::TSimTypeBoolArray;

// Every period of each sim type: Base from 1, Rerun and Policy from the
// first policy period, to NumYear; Rerun empty when the base is not rerun.
void AllYearsWanted(TRunYears& First, TRunYears& Last);

// The archive's default name in the working folder: model name + "-" + the
// joined sim names of the chosen types + Ending ("-res1.zip", "-someres1.zip").
std::string DefaultResultsZipName(const TRunTypes& Types, const std::string& Ending);

bool ZipUpAllResults();
// Action "zip" or "delete": every output of every period.
bool ZipAndOrDeleteAllResults(const std::string& Action);
// The "Delete All Results" command: asks first.
bool DeleteAllResults();
// Asks which results (TChResF) and which periods and runs, then zips them.
bool SelectThenZipUpResults();
bool ZipSomeResults(TRunYears FirstYears, TRunYears LastYears, const TRunTypes& SSSimTypes,
                    const TRunYears& SSFirstYears, const TRunYears& SSLastYears, const TOutputTypes& Outputs,
                    const TRunTypes& SEQSimTypes, const std::string& SuggestedZipName);
// True when the archive was made and kept, or the files deleted.
bool ZipAndOrDeleteSomeResults(const std::string& Action, TRunYears FirstYears, TRunYears LastYears,
                               const TRunTypes& SSSimTypes, const TRunYears& SSFirstYears,
                               const TRunYears& SSLastYears, const TOutputTypes& Outputs,
                               const TRunTypes& SEQSimTypes, const std::string& SuggestedZipName);
// Writes the history file (in "hist" of the temporary folder) and appends
// its full name to Files; false when it cannot be written.
bool AddHistoryToResultsZip(const TRunYears& FirstYears, const TRunYears& LastYears,
                            const TOutputTypes& Outputs, int NMissing, std::vector<std::string>& Files);
// The output files of the chosen periods (bare names) into List.
bool ListSomeLogs(TRunYears FirstYears, TRunYears LastYears, const TOutputTypes& Outputs,
                  const TRunTypes& SimTypes, rtl::TStringList& List);

// ---- restoring

// What to do with the run-record copies of a results archive.
enum class TRunRecordMode { No, Yes, Change };

// The "Unzip Results" command: asks for the archive and the folder, shows
// the history, asks about the run records, then restores.
bool UnzipResultsFiles();
// The restore of ZipName into Target (an existing folder) after the
// questions about archive and folder; Mode as chosen (the question is asked
// only when Ask is set and the archive has a ".ds3" copy).
bool UnzipResultsInto(const std::string& ZipName, const std::string& Target, bool Ask, TRunRecordMode Mode);

}  // namespace simdet
