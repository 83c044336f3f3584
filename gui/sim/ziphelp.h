// Archive helpers of the simulation details: the program-wide archive flags
// and the events of the zipper and unzipper (failure messages, the overwrite
// question, cancellation), the file-id list "xxfltime.xxx", extracting every
// item of an archive with the times of that list, listing an archive, zipping
// a folder, the closure/shock marker files and the checks of an ingredients
// archive before it is restored.
//
// All extraction goes through plat::zip::ExtractEntries, whose entry-name and
// target checks keep every restore inside the folder chosen for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat::zip {
class Writer;
}

namespace simdet {

// The flags every archive operation shares; callers reset what they use
// before a run of archive operations.
struct TArchiveState {
  bool ZipFailed = false;
  bool UnzipFailed = false;
  bool SuppressUnzipErrors = false;
  int OverwriteAnswer = 0;  // 0 ask, 13 No to All, 14 Yes to All
  bool OverwriteCancelled = false;
  bool WaitAbort = false;   // the wait window's Abort was pressed
  // Ingredients archives without the model program, its statement file and
  // this program (the "Except Model EXE Files" and closure/shock commands).
  bool NoExeInZip = false;
  // This program's file for whole archives; empty: the running program.
  std::string ProgramFile;
  // Set while one scenario is copied into another folder.
  bool CopyingScenario = false;
  std::string ScenarioTargetDir;
};
inline TArchiveState archive;
void ResetArchiveState();

inline constexpr const char* kFileIdListName = "xxfltime.xxx";

// ---- archive events

// Kinds of zipper failure: the file could not be opened (locked), the zip
// library's own error, or anything else.
enum class TZipFailKind { FileOpen, Library, Other };
// Shows the zipper's item-failure message(s) and sets ZipFailed.
void ZipItemFailure(const std::string& Name, TZipFailKind Kind, const std::string& LibraryMessage);
// Shows the unzipper's item-failure message (unless suppressed) and sets UnzipFailed.
void UnzipItemFailure(const std::string& Name, const std::string& ArchiveName, bool LibraryError,
                      const std::string& LibraryMessage);
// The overwrite question; true when the file may be overwritten.
bool UnzipperConfirmOverwrite(const std::string& Name);

// ---- adding files

// Adds FileName, made full against BaseFolder, to Zipper under its bare name
// (deflated). A missing file: Mode "E" says "File ... does not exist." and
// fails, Mode "i" passes it over; any other Mode is a programming error. A
// name already in the archive or a file that cannot be opened is reported as
// a programming error, any other failure as a locked file or full disk.
bool AddOneFileToZip2(plat::zip::Writer& Zipper, const std::string& BaseFolder, const std::string& FileName,
                      const std::string& Mode);
bool AddOneFileToZip(plat::zip::Writer& Zipper, const std::string& BaseFolder, const std::string& FileName);
// The file added, FailedFlag not set and the wait window's Abort not pressed.
bool Add1ToZip(const std::string& FileName, plat::zip::Writer& Zipper, const std::string& BaseFolder,
               bool& FailedFlag);
bool IfAdd1ToZip(bool Condition, const std::string& FileName, plat::zip::Writer& Zipper,
                 const std::string& BaseFolder, bool& FailedFlag);
// Appends FileName to List (when given) first.
bool Add1ToListZip(const std::string& FileName, plat::zip::Writer& Zipper, const std::string& BaseFolder,
                   std::vector<std::string>* List, bool& FailedFlag);
// Appends the file-id line of FileName (a full name) to IdList (when given)
// first, then as Add1ToListZip with NameList.
bool AddToZipTimeDet(const std::string& FileName, plat::zip::Writer& Zipper, const std::string& BaseFolder,
                     bool& FailedFlag, std::vector<std::string>* NameList, std::vector<std::string>* IdList);

// ---- the file-id list

// The file-id list of the files: one file-id line each (time and size halves
// and the full name), sorted ignoring case, without duplicates.
std::vector<std::string> FileIdList(const std::vector<std::string>& Files);
// Writes the list as FileName (CR LF lines); false with a message.
bool WriteFileIdList(const std::vector<std::string>& Files, const std::string& FileName, std::string& Err);
// The time-list line for a stored name: the first line whose file name's last
// component equals the stored name's last component, ignoring case; -1 when none.
int FindTimeLine(const std::vector<std::string>& Lines, const std::string& StoredName);

// ---- extracting and listing

// Extracts every item of ZipName into BaseDir (paths kept); with WithTimes,
// the items take the last-write times of the archive's "xxfltime.xxx"
// (extracted into the temporary folder, never into BaseDir). False on an item
// failure (UnzipFailed set), an abort or an unreadable archive.
bool ExtractAllFilesInZip2(const std::string& ZipName, const std::string& BaseDir, bool WithTimes);
bool ExtractAllFilesInZip(const std::string& ZipName, const std::string& BaseDir);
// Extracts one entry (matched by its name) into BaseDir, overwriting.
bool ExtractOneEntry(const std::string& ZipName, const std::string& EntryName, const std::string& BaseDir);

// The stored names in archive order; false when the archive cannot be read.
bool WhichFilesInZip(const std::string& ZipName, std::vector<std::string>& List);
// Appends every stored name in upper case; false when it cannot be read.
bool ListFilesInZipFile(const std::string& ZipName, std::vector<std::string>& List);
// The lines of the item window: upper-case name, four blanks, date and time,
// " Size ", size; or the one line "<name> is not a valid archive.".
std::vector<std::string> ListZipItems(const std::string& ZipFileName);

// Zips every file below BaseDir/SubDir under names beginning SubDir + "/".
bool ZipAllFilesOneDirAndSubdirs(const std::string& BaseDir, const std::string& SubDir, const std::string& ZipName);

// ---- ingredients archives

// The nine closure/shock marker names and the description of a single one.
void WhichCLSHMarkerFiles(const std::vector<std::string>& Names, int& Count, std::string& Description);

// The first reason to refuse restoring an archive with these item names
// ("" when none): "Cannot list files contained in the zip file" when not
// Listed, else a missing "app.ds1", "app.ds2", "data.zip" (DoData) or
// "cmfbits.zip" (DoCMF), compared ignoring case and blanks.
std::string IngredientsRefusalReason(bool Listed, const std::vector<std::string>& Names, bool DoData, bool DoCMF);
// The whole message shown for a refusal.
std::string IngredientsRefusalMessage(const std::string& ZipName, const std::string& Reason);

}  // namespace simdet
