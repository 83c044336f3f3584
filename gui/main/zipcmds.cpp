// The batch restores of the Zip menu.
#include "gui/main/zipcmds.h"

#include <memory>
#include <vector>

#include "gui/main/cmfpage.h"
#include "gui/state/dravol.h"
#include "gui/forms/workarea.h"
#include "gui/sim/ingredients.h"
#include "gui/sim/modelload.h"
#include "gui/sim/restorezip.h"
#include "gui/engine/resultszip.h"
#include "gui/sim/saveingr.h"
#include "gui/sim/ziphelp.h"
#include "gui/sim/ziplist.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simrecfile.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"

namespace dravol {

// Lower-cases the word first, so "C24" and "c24" give the same columns. Columns[0] stays false,
// because the digits 1 to 4 are used directly as indexes. On a false return the array may be
// partly filled: "c25" sets column 2 before the 5 is refused, so callers must check the result
// before they read the array.
bool ClShPartsColumns(const std::string& Parts, bool (&Columns)[5]) {
  const std::string p = rtl::LowerCase(Parts);
  for (bool& c : Columns) c = false;
  if (p.empty() || p == "sim-det") {
    for (int c = 1; c <= 4; ++c) Columns[c] = true;
    return true;
  }
  // A "c" with no digit after it is refused here too, so a true result means at least one column
  // is set.
  if (p.size() < 2 || p[0] != 'c') return false;
  for (std::size_t i = 1; i < p.size(); ++i) {
    if (p[i] < '1' || p[i] > '4') return false;
    // '4' - '0' is 4. Digits may come in any order, and a repeated one, as in "c22", just sets its
    // column again.
    Columns[p[i] - '0'] = true;
  }
  return true;
}

// The Zip menu's restore commands; in a batch run they take the archive and
// the folder of the command line and end the run.
void RestoreIngredientsFromZip1Click() { simdet::RestoreIngredientsFromZip("", true, true, true, true); }
// Only the third of the four part flags is on. The whole restore turns on all four, and
// RestoreCMFShocksfilesfromZip1Click turns on the last two.
void RestoreClosureShocksfilesfromClosureShocksZIP1Click() {
  simdet::RestoreIngredientsFromZip("", false, false, true, false);
}

// The restore routine ends the batch run itself, with or without error.
void RestoreIngredientsFromZipInBatch() { RestoreIngredientsFromZip1Click(); }
void RestoreClosureShocksFromZipInBatch() { RestoreClosureShocksfilesfromClosureShocksZIP1Click(); }

// NoExeInZip lives in the shared archive state and keeps its value after a command returns. It is
// therefore set before each save; otherwise a whole save that follows one without the program
// would leave the program out too.
void SaveIngredientsAsZip1Click() {
  simdet::archive.NoExeInZip = false;
  simdet::SaveIngredientsAsZip(false, true, "", "");
}

void SaveZipExceptEXEAux1Click() {
  simdet::archive.NoExeInZip = true;
  simdet::SaveIngredientsAsZip(false, true, "", "");
}

// Shares the saving routine with the whole save, but passes true as its first argument and
// forwards both words unchecked.
void SaveClosureShocksZip(const std::string& Which, const std::string& What) {
  simdet::archive.NoExeInZip = true;
  simdet::SaveIngredientsAsZip(true, true, Which, What);
}

void SaveIngAsZIPRestoreSamePlace1Click() {
  simdet::archive.NoExeInZip = false;
  std::string zip;
  // A save that fails or is cancelled ends the command here, with no further message from it.
  if (!simdet::SaveIngredientsAsZip2(false, true, "", "", zip)) return;
  // The test can only follow the save, since the folder comes from the archive name the save hands
  // back: "fresh/w.zip" gives "fresh".
  if (simdet::DirectoryHasNoDravolinFiles(rtl::ExtractFileDir(zip))) {
    simdet::RestoreIngredientsFromZip(zip, true, true, true, true);
    return;
  }
  workarea::KXMsgDlg(
      "Sorry, the directory in which you have saved the ZIP archive does not seem to be empty. So will not restore.",
      wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7158);
}

void RestoreCMFShocksfilesfromZip1Click() { simdet::RestoreIngredientsFromZip("", false, false, true, true); }

void ListCMFShocksInZIP1Click() { simdet::ListZipBits("cmf"); }
void ListFirstYearDataFilesinZIParchive1Click() { simdet::ListZipBits("first"); }
void ListModelfilesinZIParchive1Click() { simdet::ListZipBits("model"); }
void ListNroEtcfilesinZIParchive1Click() { simdet::ListZipBits("nroetc"); }
void ListExtrafilesinZIParchive1Click() { simdet::ListZipBits("extra"); }

// The locals only satisfy the routine's parameters and are dropped afterwards; messages such as
// the one for a missing data file come from the routine.
void AddFirstYearInputFilesToZIP1Click() {
  std::string zip;
  std::vector<std::string> list;
  simdet::AddFirstYearInputFilesToZip(false, zip, list);
}

void AddModelFilesToZip1Click() {
  std::string zip;
  std::vector<std::string> list;
  bool nothing = true;
  simdet::AddModelFilesToZip(zip, list, nothing);
}

void ZipupAllResults1Click() { simdet::ZipUpAllResults(); }
void SelectThenZipUpResults1Click() { simdet::SelectThenZipUpResults(); }
void ViewHistoryofResultsZipfile1Click() { simdet::ListZipBits("reshist"); }
void RestorefilesfromResultsZip1Click() { simdet::UnzipResultsFiles(); }
void DeleteAllResults1Click() { simdet::DeleteAllResults(); }
void ListFilesZip1Click() { simdet::ListFilesAnyZip(simdet::model.ModelDir); }
void ViewZIParchiveHistory1Click() { simdet::ListZipBits("ziphist"); }
void ViewSimDescriptioninZIPArchive1Click() { simdet::ListZipBits("simdesc"); }

namespace {

// Which only goes into the message text. A false result returns silently.
void ZipOneFolder(const std::string& Folder, const std::string& BaseName, const std::string& Which) {
  std::string zip;
  if (!simdet::ZipAllFilesOneDir(Folder, BaseName, SimRec().SimDir, zip)) return;
  workarea::KXMsgDlg("All files in " + Which + " Dir\r\nput into Zip file\r\n" + zip, wnd::mtInformation,
                     wnd::Btn(wnd::mbOK), 0);
}

}  // namespace

void ZipallfilesinTempDir1Click() { ZipOneFolder(state.TempFolder, "tempdir", "Temp"); }
void ZipallfilesinKeepDir1Click() { ZipOneFolder(state.KeepFolder, "keepdir", "Keep"); }

}  // namespace dravol
