// Looking into archives without restoring them: the window that lists an
// archive's items (`TZipListF`), the reports of one part of an ingredients or
// results archive (a nested zip's items, the description, the history), the
// chooser of an archive's name and the chooser of extra files (`TChFilesF`).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/window/lists.h"
#include "platform/window/window.h"

namespace simdet {

// A window with one list box filling it: one line per archive item.
class TZipListF : public wnd::TForm {
 public:
  explicit TZipListF(wnd::HWND Owner = 0);
  wnd::TListBox* ListBox1;
  // Fills the list with the item lines of ZipFileName (or the one line
  // saying it is not a valid archive).
  void ListZipItems(const std::string& ZipFileName);
};

// The item windows shown without waiting; the last one created is the one
// the program fills. Windows the user closed are freed when the next opens.
struct TZipListWindows {
  std::vector<std::unique_ptr<TZipListF>> Open;
  TZipListF* Last = nullptr;
};
inline TZipListWindows ziplists;
void ResetZipListWindows();

// The extra-files chooser: Add (files through the multi-file chooser),
// Remove (the selected line), Cancel, Finished; the list then holds the
// chosen full names.
class TChFilesF : public wnd::TForm {
 public:
  TChFilesF();
  std::string TitleStr, StartDir, FilterStr;
  wnd::TListBox* lstFileList;
  wnd::TButton *AddButton, *DeleteButton, *CancelButton, *FinishedButton;
  void AddButtonClick();
  void DeleteButtonClick();
};

// The save chooser of an archive name. True at once when ZipName is given;
// else the chooser opens in InitialDir offering Suggested + ".zip".
bool ChooseZipFileName(std::string& ZipName, const std::string& Suggested, const std::string& InitialDir);

// Asks for any archive (starting in StartDir) and shows its items.
void ListFilesAnyZip(const std::string& StartDir);
// Shows the items of ZipName in a new window with Caption, or says that the
// file does not exist.
void ListFilesZipWithCaption(const std::string& ZipName, const std::string& Caption);

// Shows a text file whole in one information box.
void ShowZipHistory(const std::string& FileName, int HelpContext);

// Extracts EntryName of ZipName into the temporary folder and shows it as
// Kind asks: "simdesc" (the description in the editor), "ziphist" (the
// history, then what a closure/shock archive holds), "reshist" (a results
// archive's history), or the item list of a nested zip ("cmf", "first",
// "model", "nroetc", "extra"). Quiet leaves out the "there is none" notes.
void ListZipBitsReport(const std::string& Kind, const std::string& ZipName, const std::string& EntryName,
                       const std::string& Caption, bool Quiet);
// The Zip menu's listing commands: asks for the archive, then the report.
// Always false.
bool ListZipBits(const std::string& Kind);

// Zips every file of SourceDir (flat) into an archive the user names,
// suggested as DefaultDir + "/" + BaseName; false when cancelled or failed.
bool ZipAllFilesOneDir(const std::string& SourceDir, const std::string& BaseName, const std::string& DefaultDir,
                       std::string& ZipName);

}  // namespace simdet
