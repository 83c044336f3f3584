// The batch restores of the Zip menu.
#include "gui/main/zipcmds.h"

#include <memory>

#include "gui/main/cmfpage.h"
#include "gui/main/dravol.h"
#include "gui/sim/ingredients.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simrecfile.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"

namespace dravol {

bool ClShPartsColumns(const std::string& Parts, bool (&Columns)[5]) {
  const std::string p = rtl::LowerCase(Parts);
  for (bool& c : Columns) c = false;
  if (p.empty() || p == "sim-det") {
    for (int c = 1; c <= 4; ++c) Columns[c] = true;
    return true;
  }
  if (p.size() < 2 || p[0] != 'c') return false;
  for (std::size_t i = 1; i < p.size(); ++i) {
    if (p[i] < '1' || p[i] > '4') return false;
    Columns[p[i] - '0'] = true;
  }
  return true;
}

void RestoreIngredientsFromZipInBatch() {
  simdet::TRestoreInfo info;
  if (!simdet::RestoreIngredientsInto(state.ZipFileToLoad, state.WorkDirToUseWhenLoadZip, true, true, true, info))
    return Form().CloseInBatchMode(true, info.Error);
  if (info.StandardDS1.empty() || !simdet::LoadDynamicSimInfo(info.StandardDS1, "all"))
    return Form().CloseInBatchMode(true, "Could not load sim details from " + info.StandardDS1);
  // The folder restored into becomes the working directory.
  SimRec().SimDir = state.WorkDirToUseWhenLoadZip;
  cmfPage.PrevStartYear = cmfPage.PrevNumYear = -1;
  simdet::SetCMFbitsExist(SimRec());
  Form().CloseInBatchMode(false, "");
}

void RestoreClosureShocksFromZipInBatch() {
  bool cols[5];
  if (!ClShPartsColumns(state.LoadClShZipFromCommandLinePartsToLoad, cols))
    return Form().CloseInBatchMode(true, "Unexpected third parameter for -loadclshzip: " +
                                             state.LoadClShZipFromCommandLinePartsToLoad);
  const std::string target = state.WorkDirToUseWhenLoadZip;
  simdet::TRestoreInfo info;
  if (!simdet::RestoreIngredientsInto(state.ZipFileToLoad, target, false, false, true, info))
    return Form().CloseInBatchMode(true, info.Error);
  // The table's entries of the columns asked for come from the archive's record.
  auto saved = std::make_unique<simdet::TSimRecord>();
  simdet::InitialiseSimRec(*saved);
  std::string err;
  if (!simdet::ReadWriteSimRecordToFile(*saved, true, kxsysutils::MakeFullPathName(target, "app.ds2"),
                                        state.DoNotRerunBaseWithPolClosures, err))
    return Form().CloseInBatchMode(true, err.empty() ? "Restoring unsuccessful." : err);
  auto& R = SimRec();
  for (int c = 1; c <= 4; ++c) {
    if (!cols[c]) continue;
    for (int p = -1; p <= simdet::kMaxYear; ++p) R.CMFbits[p][c] = saved->CMFbits[p][c];
    R.CMFStartSuffixes[c] = saved->CMFStartSuffixes[c];
  }
  R.SimDir = target;
  cmfPage.PrevStartYear = cmfPage.PrevNumYear = -1;
  simdet::UpdateCMFBitsFileNames(R);
  simdet::SetCMFbitsExist(R);
  Form().CloseInBatchMode(false, "");
}

}  // namespace dravol
