/*
 * Brings an archive into a folder and, when wanted, into the current simulation.
 * RestoreIngredientsFromZip settles the archive name, checks the list of its entries, settles the
 * target folder with the help of RestoreSuggestion, leaves the unpacking to RestoreIngredientsInto
 * and then loads the result. A whole restore loads all the details, a closure/shock restore only
 * those parts through LoadClosureShockParts. The steps share dravol::state for batch mode and
 * remembered folders, and the archive record for the halt flag and the copying of a scenario. In
 * batch mode, failures end in CloseInBatchMode where a user would get a message.
 */
#include "gui/sim/restorezip.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "gui/forms/opensave.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/workarea.h"
#include "gui/sim/ingredients.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simlocal.h"
#include "gui/sim/simrecfile.h"
#include "gui/sim/ziphelp.h"
#include "gui/sim/ziplist.h"
#include "gui/state/dravol.h"
#include "gui/state/waitwindow.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"

namespace fs = std::filesystem;

namespace simdet {

namespace {

// weakly_canonical resolves the part of the path that exists and tidies the rest, so a folder that
// is not made yet can be compared too.
fs::path Canon(const std::string& p) {
  std::error_code ec;
  return fs::weakly_canonical(p, ec);
}

// An empty name matches nothing, so a zip name without a folder or a suggestion not yet made
// compares as different.
bool SameFolder(const std::string& a, const std::string& b) { return !a.empty() && !b.empty() && Canon(a) == Canon(b); }

// Looks at direct entries only and passes over subfolders, whatever they hold. A folder that
// cannot be read gives an empty iteration and so false.
bool HasAnyFile(const std::string& Folder) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(Folder, ec))
    if (!e.is_directory(ec)) return true;
  return false;
}

// Stricter than HasAnyFile: a subfolder is enough to make it false. It guards the removals below,
// so a folder with anything in it stays.
bool IsEmptyFolder(const std::string& Folder) {
  std::error_code ec;
  return fs::is_directory(Folder, ec) && fs::is_empty(Folder, ec);
}

// A new folder named Stem in Base, with "-v" + N when taken; "restorexx" when all are.
std::string NewFolderIn(const fs::path& Base, const std::string& Stem) {
  std::error_code ec;
  // symlink_status does not follow links, so a link that leads nowhere still counts as taken. With
  // "sim" in use the answer is "sim-v1"; the folder itself is made by the caller.
  if (!fs::exists(fs::symlink_status(Base / Stem, ec))) return (Base / Stem).string();
  for (int n = 1; n <= 10000; ++n) {
    const fs::path p = Base / (Stem + "-v" + std::to_string(n));
    if (!fs::exists(fs::symlink_status(p, ec))) return p.string();
  }
  return (Base / "restorexx").string();
}

// The closure/shock parts of the archive's sim details into the current
// simulation: its "app.ds1" with the restored "app.ds2" beside it, in a
// private folder of the temporary folder.
bool LoadClosureShockParts(const std::string& ZipName, const std::string& Target) {
  std::string why;
  const std::string dir = plat::sys::make_private_folders(dravol::state.TempFolder, {"clshload"}, why);
  if (dir.empty()) return false;
  plat::sys::add_owned_folder(dir);
  std::error_code ec;
  // Clears what an earlier load may have left, so that the details read below come from this
  // archive.
  for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
  std::vector<std::string> names;
  if (!WhichFilesInZip(ZipName, names)) return false;
  for (const std::string& n : names)
    if (rtl::LowerCase(n) == "app.ds1" && !ExtractOneEntry(ZipName, n, dir)) return false;
  // app.ds2 is taken from the target and not from the archive, so the restore into Target must be
  // done first. copy_file clears ec when it succeeds, so an error from the clearing loop does not
  // count here.
  fs::copy_file(fs::path(Target) / "app.ds2", fs::path(dir) / "app.ds2", fs::copy_options::overwrite_existing, ec);
  if (ec) return false;
  const std::string parts = "clsh" + dravol::state.LoadClShZipFromCommandLinePartsToLoad;
  const bool ok = LoadDynamicSimInfo((fs::path(dir) / "app.ds1").string(), parts);
  // The result is already kept in ok, so the folder is emptied whether or not the load worked.
  for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
  return ok;
}

}  // namespace

bool DirectoryHasNoDravolinFiles(const std::string& Folder) {
  std::error_code ec;
  if (!fs::is_directory(Folder, ec)) return true;
  for (const auto& e : fs::directory_iterator(Folder, ec)) {
    // A subfolder does not count, even one whose name ends in ".cls".
    if (e.is_directory(ec)) continue;
    const std::string x = rtl::LowerCase(e.path().extension().string());
    if (x == ".cls" || x == ".bsh" || x == ".psh") return false;
  }
  return true;
}

std::string RestoreSuggestion(const std::string& ZipName, bool ZipNameGiven, bool ClShOnly, std::string& Refusal) {
  Refusal.clear();
  const fs::path zipDir = fs::path(ZipName).parent_path();
  const std::string archiveDir = dravol::ArchiveFolder();
  const std::string clshDir = kxsysutils::MakeFullFileName(archiveDir, "clos-sh");
  // The closure/shock archives live in "clos-sh" inside the archive folder. The two are told apart
  // because they lead to different base folders at the end.
  const bool inArchive = SameFolder(zipDir.string(), archiveDir), inClSh = SameFolder(zipDir.string(), clshDir);
  if (!inArchive && !inClSh) {
    if (DirectoryHasNoDravolinFiles(zipDir.string()) || archive.CopyingScenario) return zipDir.string();
    if (ZipNameGiven) {
      Refusal = "Sorry, the directory in which you have saved the ZIP archive does not seem to be empty. So will not "
                "restore.";
      return "";
    }
    // Reached only for an archive the user picked from a folder with closure or shock files. A
    // closure/shock restore may go in beside them; a whole restore falls through, so that
    // "work/sim.zip" leads to a new folder "sim" next to "work".
    if (ClShOnly) return zipDir.string();
  }
  // A closure and shocks archive restores beside the archive folder (the
  // program's folder, or the user's data folder for the program).
  const fs::path base = inClSh ? fs::path(archiveDir).parent_path() : zipDir.parent_path();
  // With the archive folder "prog/archive", "prog/archive/sim.zip" gives "prog/sim", and
  // "prog/archive/clos-sh/cl.zip" gives "prog/cl" and not "prog/archive/cl".
  return NewFolderIn(base, fs::path(ZipName).stem().string());
}

void WarnWasTolmekRE() {
  static const std::string kText =
      "WARNING. The Sim Details you are loading specified that this application\r\n was to be solved using "
      "Rational Expectations (TOLMEK Model style).\r\n"
      "However this version of Dravolin does not allow this.\r\n"
      "Perhaps you should not be solving this application with the current version of Dravolin.";
  Msg(kText, wnd::mtWarning, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7144);
}

// True means the files were restored, also when the user then chose not to load them. False covers
// cancelling, refusals and failures; a failed load returns false too, although the files are
// already in the target.
bool RestoreIngredientsFromZip(const std::string& ZipName, bool DoModel, bool DoData, bool DoCMF,
                               bool FromArchiveFolder) {
  auto& st = dravol::state;
  // Both are cleared for each restore, so that an overwrite answer or a halt from an earlier one
  // has no effect here. CopyingScenario is only read, so the caller has to set it.
  archive.OverwriteAnswer = 0;
  archive.WaitAbort = false;
  const bool whole = DoModel && DoData && DoCMF;
  const int help = whole ? 7033 : 7140;
  // Batch mode alone is not enough: without a zip file in the state, the ZipName argument or the
  // chooser is used as in a normal run.
  const bool batchZip = st.BatchMode && !st.ZipFileToLoad.empty();

  // The archive.
  std::string zip = ZipName;
  if (batchZip) {
    // Takes the place of any ZipName passed in; a relative name is completed from the start-up
    // folder.
    zip = kxsysutils::MakeFullPathName(st.StartUpFolder, st.ZipFileToLoad);
  } else if (zip.empty()) {
    const std::string start = FromArchiveFolder ? st.LoadZipArchiveFolder : st.LoadClosureShockZipFolder;
    if (!opensave::ChooseFileOpen(zip, "", start, "ZIP Files|*.zip", "ZIP File to Restore From", help, wnd::MainForm()))
      return false;
  }
  if (!st.BatchMode && ZipName.empty()) ListZipBitsReport("ziphist", zip, "ziphist.txt", "", true);

  std::vector<std::string> names;
  const bool listed = ListFilesInZipFile(zip, names);
  // Judged before any folder is asked for or made, so a wrong archive leaves nothing to clear up.
  // A failed listing goes in as well and can give a reason of its own.
  const std::string reason = IngredientsRefusalReason(listed, names, DoData, DoCMF);
  if (!reason.empty()) {
    const std::string text = IngredientsRefusalMessage(zip, reason);
    if (st.BatchMode) dravol::Form().CloseInBatchMode(true, text);
    else Msg(text, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), help);
    return false;
  }

  // The target folder.
  std::string target, suggestion;
  bool madeSuggestion = false;
  // Only a target turned down by RefuseRestoreTarget starts another round; the other ways through
  // end in a return or in the break.
  for (;;) {
    if (batchZip) {
      // Trailing slashes are dropped, so "out/" is used as "out", but a lone "/" is kept and
      // judged as the top-level folder.
      target = kxsysutils::MakeFullPathName(st.StartUpFolder, st.WorkDirToUseWhenLoadZip);
      while (target.size() > 1 && target.back() == '/') target.pop_back();
    } else {
      if (ZipName.empty())
        Info("Please specify the directory to restore the files to.\r\n\r\n*** Be careful not to overwrite existing "
             "files.***\r\n\r\nWe suggest you make a new directory or use an empty directory.",
             help);
      std::error_code ec;
      if (suggestion.empty()) {  // made once; a refused choice asks again from it
        std::string refusal;
        suggestion = RestoreSuggestion(zip, !ZipName.empty(), !whole, refusal);
        if (!refusal.empty()) {
          Info(refusal, 7158);
          return false;
        }
        // create_directories returns true only when it made the folder. The flag therefore stays
        // false for a suggestion that already existed, and the clean-up after a failed restore
        // leaves that one alone.
        madeSuggestion = fs::create_directories(suggestion, ec);
      }
      // Each round starts again from the suggestion, so a refused choice is not offered a second
      // time.
      target = suggestion;
      if (!ZipName.empty() && !archive.CopyingScenario) {
        Info("Now about to restore from ZIP archive just saved.\r\nWill restore into directory\r\n" + suggestion, help);
      } else if (ZipName.empty() && !qmutil::ChooseOrMakeNewDir2(target, true, false, help)) {
        // After Cancel the empty suggestion goes. If the suggestion was the archive's own folder
        // it holds the archive, is not empty and stays.
        if (IsEmptyFolder(suggestion)) fs::remove(suggestion, ec);
        return false;
      }
    }
    const std::string refusal = RefuseRestoreTarget(target);
    if (!refusal.empty()) {
      Info(refusal);
      if (batchZip) {
        dravol::Form().CloseInBatchMode(true, refusal);
        return false;
      }
      continue;
    }
    if (HasAnyFile(target) && !archive.CopyingScenario &&
        Msg("This directory is not empty. Do you want to continue?", wnd::mtInformation,
            wnd::Btns(wnd::mbYes, wnd::mbNo), help) != wnd::mrYes)
      return false;
    // The user settled on another folder, so the suggested one, if still empty, is no longer
    // needed.
    if (!suggestion.empty() && !SameFolder(target, suggestion) && IsEmptyFolder(suggestion)) {
      std::error_code ec;
      fs::remove(suggestion, ec);
    }
    break;
  }

  if (!st.FewerMessages && !archive.CopyingScenario && !st.BatchMode) {
    const std::string q =
        whole ? "Please note that:\r\n1. CMFBits files will be put into\r\n   " + target + kCrLf +
                    "2. Model, Data and NroEtc,Extra (if present) files will be" + kCrLf +
                    "   put into subdirectories with these names." + kCrLf +
                    "[Click on the \"Cancel\" button if you do not want to continue.]"
              : "Please note that:\r\nClosure/Shocks files will be put into \r\n  " + target + kCrLf +
                    "[Click on the \"Cancel\" button if you do not want to continue.]";
    if (Msg(q, wnd::mtConfirmation, wnd::Btns(wnd::mbOK, wnd::mbCancel, wnd::mbHelp), help) != wnd::mrOk) return false;
  }

  if (!st.BatchMode)
    dravol::ShowWaitForm("Please Wait - Dravolin at work", "Unzipping Zip files in Temporary Dir\r\n[This may take a while]",
                         true);
  TRestoreInfo info;
  const bool restored = RestoreIngredientsInto(zip, target, DoModel, DoData, DoCMF, info);
  // Done for success and failure alike, before any of the messages below appear.
  dravol::ClearWaitFormIfShowing();
  if (!restored) {
    // The folder the program made for this restore goes again when nothing came into it.
    if (madeSuggestion && SameFolder(target, suggestion) && IsEmptyFolder(target)) {
      std::error_code ec;
      fs::remove(target, ec);
    }
    if (st.BatchMode) {
      // A halt can show in the flag or only in the error text; either one gives the same single
      // message.
      dravol::Form().CloseInBatchMode(true, info.Error);
    } else if (archive.WaitAbort || info.Error == "Unzipping halted via Cancel button.") {
      Info("Unzipping halted via Cancel button.");
    } else {
      // The particular error is shown first and the general sentence after it; the comparison
      // keeps that sentence from appearing twice.
      if (!info.Error.empty() && info.Error != "Restoring unsuccessful.")
        Msg(info.Error, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
      Info("Restoring unsuccessful.");
    }
    return false;
  }
  (whole ? st.LoadZipArchiveFolder : st.LoadClosureShockZipFolder) = fs::path(zip).parent_path().string();

  // Loading.
  bool load = st.BatchMode;
  // A scenario copy never loads, not even in batch mode. Otherwise a whole restore asks first, and
  // a closure/shock restore loads without asking.
  if (archive.CopyingScenario) {
    load = false;
  } else if (whole && !st.BatchMode) {
    int numyear = 0, startyear = 0;
    TRange<std::string, 1, 3> sims;
    std::string e;
    // Read from the restored files just for the report, since the current record still describes
    // the old simulation at this point.
    ReadYearsAndSimNames((fs::path(target) / "app.ds2").string(), numyear, startyear, sims, e);
    std::string report = "Restoring from the ZIP archive into directory\r\n   " + target + kCrLf + "has been completed.";
    if (info.ModelProgramLeftOut) report += std::string(kCrLf) + kCrLf + "Note that the model EXE was not in the ZIP archive." + kCrLf;
    report += std::string(kCrLf) + "The restored application has Sim Names:" + kCrLf + "    " + sims[1] + "   " + sims[2] +
              "  " + sims[3] + kCrLf + "and the Model Name is: " + GetModelNameFromIni((fs::path(target) / "app.ds1").string()) +
              "." + kCrLf + "The Simulation Details have been saved using the standard name" + kCrLf + "   " +
              info.StandardDS1 + kCrLf + kCrLf + "Do you want to load these Simulation Details into " + "Dravolin" +
              " now?" + kCrLf + "[If so, the directory into which you have restored these files" + kCrLf +
              " will become the Working Directory.]";
    load = Msg(report, wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp), help) == wnd::mrYes;
  } else if (!whole) {
    load = true;
  }

  if (load) {
    if (whole) {
      // The records of a keep folder another copy holds are that copy's.
      for (int t = 1; t <= 3 && !dravol::KeepFolderIsAnotherCopys(); ++t) {
        std::error_code ec;
        // Run records 1 to 3 belong to the simulation loaded until now and would otherwise stand
        // beside the restored one.
        fs::remove(dravol::RunIniFileName(st.KeepRunInfo, t), ec);
      }
      if (!LoadDynamicSimInfo(info.StandardDS1, "all")) {
        if (st.BatchMode) dravol::Form().CloseInBatchMode(true, "Restoring unsuccessful.");
        else Info("Restoring unsuccessful.");
        return false;
      }
      // Comes after the load, because the details just loaded name a model whose program was not
      // in the archive.
      if (info.ModelProgramLeftOut) {
        ClearModel();
        if (!st.BatchMode)
          Info("The model EXE file was not in the ZIP archive just restored.\r\nDravolin has cleared the model name. "
               "You will need to load the model\r\n(possibly after re-making the EXE using NIMRO and VAZ).",
               7049);
      }
    } else if (!LoadClosureShockParts(zip, target)) {
      if (st.BatchMode) dravol::Form().CloseInBatchMode(true, "Restoring unsuccessful.");
      else Info("Restoring unsuccessful.");
      return false;
    }
    TSimRecord& r = dravol::SimRec();
    // The target becomes the working directory before the years, the file checks and the pages are
    // worked out again, so that they start from the new folder.
    r.SimDir = target;
    CalcDataYearForPeriod(r);
    SetCMFbitsExist(r);
    dravol::Form().SetupSimOverviewPage();
    dravol::Form().ForgetCMFtablePeriods();
    dravol::Form().SetUpCMFtableChangeYears();
    dravol::Form().SetupResultsPage();
    // A closure/shock load changes only part of the simulation and has no details file of its own
    // to list as recent.
    if (whole) {
      dravol::Form().SetUpOtherFilesTable();
      dravol::AddToRecentFiles(info.StandardDS1);
    }
    if (!st.FewerMessages && !st.BatchMode)
      Info(std::string(whole ? "The restored Simulation Details have been loaded."
                             : "The Closure/Shocks files you requested have been loaded.\r\nThe model has not been changed.") +
               kCrLf + "The Working Directory is now" + kCrLf + "   " + target,
           help);
  }
  // The first argument is false here and true where a restore fails, which tells a batch run that
  // ended well from one that did not.
  if (batchZip) dravol::Form().CloseInBatchMode(false, "");
  return true;
}

}  // namespace simdet
