// The restore commands of the Zip menu as batch runs use them: "-loadzip"
// restores a whole ingredients archive into the folder asked for and loads
// its sim details; "-loadclshzip" restores the closure and shock files of an
// archive and takes the closure/shocks table's entries of the columns asked
// for ("c" + column digits; all columns otherwise). Each ends the run.
#pragma once

#include <string>

namespace dravol {

// The columns a parts word asks for ("c24" gives columns 2 and 4; "sim-det"
// and "" give all four); false for a word that is neither.
bool ClShPartsColumns(const std::string& Parts, bool (&Columns)[5]);

// The Zip menu's two restore commands; batch mode's restores run them with
// state.ZipFileToLoad and state.WorkDirToUseWhenLoadZip, and end the run.
void RestoreIngredientsFromZip1Click();
void RestoreClosureShocksfilesfromClosureShocksZIP1Click();
void RestoreIngredientsFromZipInBatch();
void RestoreClosureShocksFromZipInBatch();

// The saving commands of the Zip menu. Each sets the switch that leaves the
// model program out (off for the whole ingredients, on for the others)
// before it saves. Which is "all", "base" or "pol"; What "clos-sh", "clos"
// or "sh".
void SaveIngredientsAsZip1Click();
void SaveZipExceptEXEAux1Click();
void SaveClosureShocksZip(const std::string& Which, const std::string& What);
// Saves the whole ingredients, then restores the archive where it was saved
// when that folder holds no closure or shock files; else says why not.
void SaveIngAsZIPRestoreSamePlace1Click();
// Restores only the closure and shock files of an ingredients archive.
void RestoreCMFShocksfilesfromZip1Click();

// The listing commands: ask for an ingredients archive and list one of its
// parts ("cmf", "first", "model", "nroetc", "extra").
void ListCMFShocksInZIP1Click();
void ListFirstYearDataFilesinZIParchive1Click();
void ListModelfilesinZIParchive1Click();
void ListNroEtcfilesinZIParchive1Click();
void ListExtrafilesinZIParchive1Click();

// Zip the first-period data files or the model's files alone into an
// archive the user names.
void AddFirstYearInputFilesToZIP1Click();
void AddModelFilesToZip1Click();

// The results and folder commands of the Zip menu, each a thin call of its
// archive routine.
void ZipupAllResults1Click();
void SelectThenZipUpResults1Click();
void ViewHistoryofResultsZipfile1Click();
void RestorefilesfromResultsZip1Click();
void DeleteAllResults1Click();
void ListFilesZip1Click();
void ViewZIParchiveHistory1Click();
void ViewSimDescriptioninZIPArchive1Click();
// Zips every file of the temporary (or keep) folder; on success the
// information naming the archive.
void ZipallfilesinTempDir1Click();
void ZipallfilesinKeepDir1Click();

}  // namespace dravol
