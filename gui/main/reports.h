// Plain-text reports of the loaded simulation: the Closure/Shocks page
// (".DR0"), all ingredients (".DR1"), when every sim, BOT job and
// spreadsheet job was last completed (".DR2"), and the differences between
// the closure and shock tables of two saved simulations (".DRC"). Reports
// are written whole, UTF-8 with CR LF, replacing an earlier file of the same
// name (a failed write keeps the old file).
#pragma once

#include <string>
#include <vector>

#include "gui/state/simrec.h"

namespace dravol {

struct TReportResult {
  bool OK = false;
  std::string Msg;
};

// Building blocks, appending lines.
void WriteReportHeading(std::vector<std::string>& Lines, const std::string& Title);
void WriteFileToReport(std::vector<std::string>& Lines, const std::string& Label, const std::string& Folder,
                       const std::string& Name);
// The sim-details block of any simulation record.
bool AddSimDetailsReportToTextFile(const simdet::TSimRecord& R, std::vector<std::string>& Lines);

// The bodies of the three reports for the loaded simulation.
std::vector<std::string> SimDetailsReportLines();
std::vector<std::string> IngredientsReportLines();
std::vector<std::string> WhenSimsRunReportLines();

// The three writers. FileName is used only in batch report mode
// (state.WriteReportRequested); interactively the save chooser asks.
TReportResult WriteReportSimDetails(const std::string& FileName);
TReportResult WriteReportIngredients(const std::string& FileName);
TReportResult WriteWhenSimsRunReport(const std::string& FileName);

// The File-menu command comparing two sim-details files.
void CompareTwoSimDetails();
// The comparison report of two records (the summaries and their differences).
std::vector<std::string> CompareSimDetailsLines(const simdet::TSimRecord& A, const simdet::TSimRecord& B);

// Batch "-writerep": the report of state.WriteReportKind into
// state.WriteReportFile, then the end of the run.
void WriteReportInBatch();

}  // namespace dravol
