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
// Then each sim type's Command-file start file (unless a file of its name
// without folder is listed) with the files it names, the results map, every
// ".ssd" file of SimDir and, with rational expectations on, the ITER files
// and the iteration-variables mapping that exist.
bool CMFBitsList(const std::string& Types, const std::string& Parts, std::vector<std::string>& List);

// Leaves the missing files out of a closure/shock list after asking: the
// first missing file asks whether to stop (Yes: false) and then whether to
// go on without it and without further warnings (anything but Yes: false);
// later missing files are left out silently.
bool DropMissingCMFBits(std::vector<std::string>& List);

// Extracts the model's NRO and stored-input texts from its auxiliary table
// file into the temporary folder; Files holds those that exist. Quiet says
// nothing about a missing NRO text (a missing stored-input text is always
// tolerated). True when the NRO file exists.
bool NroEtcFiles(bool Quiet, std::vector<std::string>& Files, std::string& NroFile);

// The lists of a whole archive of the current simulation: the closure/shock
// list of all columns, the first-period data files of the Model/Data list
// (against SimDir), the model's MIN file when the model needs one or it
// exists, its DIN file when there is one, then for a program its file,
// ".axs" and ".axt", for an interpreted model its ".fvs" and ".fvt" (those
// that exist), and its ".sin" file when it exists. NroEtc is left empty.
void CurrentIngredientsLists(TIngredientsLists& Lists);

// The model part of those lists.
void ModelFilesList(std::vector<std::string>& List);

// The model list of a whole archive as it goes into "model.zip": without
// programs (archive.NoExeInZip) the model program and its ".axs" file are
// left out and "noexeinzip.txt" of the temporary folder, naming the program,
// is added. NothingAdded stays true unless the MIN, the DIN or the table
// file (".axt" or ".fvt") is listed.
bool ModelZipList(std::vector<std::string>& List, bool& NothingAdded, std::string& Err);

// The nested zips made on their own (the closure/shock parts, the
// first-period data, the model files), each with its file-id list. An empty
// ZipName is asked for first in the program's folder (Cancel: false) and an
// archive of the chosen name is replaced. List names what was zipped.
// ListOnly only fills List and asks nothing.
bool AddCMFBitsToZip(bool ListOnly, std::string& ZipName, std::vector<std::string>& List, const std::string& Types,
                     const std::string& Parts);
bool AddFirstYearInputFilesToZip(bool ListOnly, std::string& ZipName, std::vector<std::string>& List);
// A failure leaves no archive and adds "[AddModelFilesToZip]" to the last
// error message.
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
