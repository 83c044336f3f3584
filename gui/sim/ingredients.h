// Ingredients archives: the outer archive of a simulation (options, record,
// description, history, marker, nested zips of closure/shock parts, data,
// model, NRO/stored-input and extra files) and its restore into a folder.
//
// The restore never writes outside the folder chosen for it: every
// extraction goes through plat::zip's checked extraction, the outer archive
// is unpacked into a private folder of the temporary folder, and each nested
// zip only into its sub-folder of the target.
#pragma once

#include <string>
#include <vector>

namespace simdet {

// What goes into the nested zips; full names. Whole archives hold data,
// model, NRO files and extras; closure/shock archives only the closure/shock
// parts and a marker (e.g. "base-clos").
struct TIngredientsLists {
  std::vector<std::string> CmfBits;
  std::vector<std::string> Data;
  std::vector<std::string> Model;
  std::vector<std::string> NroEtc;
  std::vector<std::string> Extra;  // chosen extra files, stored flat
  bool ExtraSubfolder = false;     // the working folder's "extra" with its paths
  std::string Marker;              // closure/shock archives: Types + "-" + Parts
  // The second attempt after a failed test unzip: every entry of the outer
  // archive from "cmfbits.zip" on is stored without compression.
  bool Uncompressed = false;
  // Whole archives with programs: this program's file, stored as "dravolin".
  std::string ProgramFile;
};

// The closure/shock list of the table's cells for Types ("all", "base",
// "pol") and Parts ("clos-sh", "clos", "sh"): rows -1 to NumYear, switched-on
// columns, skipping empty, "?" and "N/A" cells and policy cells before the
// first policy period whose file is missing; each file with every file it
// names. Full names (against SimDir), sorted ignoring case, no duplicates.
// The Command-file start files of the sim types, the results map, ".ssd"
// and rational-expectations files are not collected here.
bool CMFBitsList(const std::string& Types, const std::string& Parts, std::vector<std::string>& List);

// The lists of a whole archive of the current simulation: the closure/shock
// list of all columns, the first-period data files of the Model/Data list
// (against SimDir), the model's MIN and DIN files when they exist, the model
// program and its ".axs" and ".axt" files when they exist.
void CurrentIngredientsLists(TIngredientsLists& Lists);

// The Zip menu's "Add ... to ZIP archive" commands: with ZipName empty the
// name is asked for in the program's folder, an existing archive of that
// name is replaced, and the files go in flat with their file-id list. The
// first-period data files of the Model/Data list (ListOnly: only List is
// filled) or the model's files (the information files, the program and its
// companions; NothingAdded stays true while neither an information file nor
// the ".axt" went in). List holds the full names zipped. A failure is shown
// and leaves no archive; false also when cancelled.
bool AddFirstYearInputFilesToZip(bool ListOnly, std::string& ZipName, std::vector<std::string>& List);
bool AddModelFilesToZip(std::string& ZipName, std::vector<std::string>& List, bool& NothingAdded);

// Copies a scenario into Target through an ingredients archive made in the
// temporary folder and restored at once (CopyingScenario set for the copy
// only). With a ".ds1" name the scenario is loaded whole first.
bool CopyScenarioToFolder(const std::string& Ds1Name, const std::string& Target, std::string& Err);

// The history text of a new archive (lines joined with CR LF).
std::string IngredientsHistoryText();

// Writes the outer archive ZipName from the current options and simulation
// record (SimRec) and the lists. The archive appears only when complete.
bool WriteIngredientsArchive(const std::string& ZipName, const TIngredientsLists& Lists, std::string& Err);

// The folder suggested for restoring ZipName: beside the archive's folder,
// named after the archive without extension, with "-v" + N when it exists.
std::string SuggestRestoreFolder(const std::string& ZipName);
// Why a chosen target is refused ("" when it is not): the program's own
// folder (by canonical path) or the top folder "/".
std::string RefuseRestoreTarget(const std::string& Folder);

struct TRestoreInfo {
  std::string StandardDS1;  // the sim details saved under the standard name
  bool ModelProgramLeftOut = false;
  std::string Error;        // the message of a refusal or failure
};

// Restores ZipName into Target (which must exist): steps of the whole or the
// closure/shock-only restore without their dialogs. With DoModel/DoData/
// DoCMF all on and a whole archive, the options are rewritten for the new
// folders and the sim details are saved under their standard name too.
bool RestoreIngredientsInto(const std::string& ZipName, const std::string& Target, bool DoModel, bool DoData,
                            bool DoCMF, TRestoreInfo& Info);

}  // namespace simdet
