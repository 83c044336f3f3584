/*
 * Builds a zip of a simulation's ingredients through a chain of dialogs, then proves it by
 * unpacking it and comparing the files with their sources. SaveIngredientsAsZip2 settles what is
 * wanted, gets a name, gathers the file lists and has the archive written; TestUnzip then checks
 * it against those same lists. A failed check leads to one rewrite with the nested zips
 * uncompressed. The shared archive record steers this: its flags leave out programs, silence the
 * questions while a scenario is copied, and carry the user's cancel from the wait window. The
 * result and the folder to offer next time are stored after the check has passed.
 */
#include "gui/sim/saveingr.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "gui/data/harrecords.h"
#include "gui/forms/mhdialog.h"
#include "gui/forms/waitform.h"
#include "gui/forms/workarea.h"
#include "gui/sim/ingredients.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simlocal.h"
#include "gui/sim/simnames.h"
#include "gui/sim/ziphelp.h"
#include "gui/sim/ziplist.h"
#include "gui/state/dravol.h"
#include "gui/state/waitwindow.h"
#include "gui/support/filekinds.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"

namespace fs = std::filesystem;

namespace simdet {

namespace {

// With no model file named the answer is false, so neither the "-noexe" ending nor the caution
// about programs appears.
bool ModelIsExe() { return !model.ModelFileName.empty() && !IsFvsModel(model.ModelFileName); }

// An emptied private folder of the temporary folder.
std::string PrivateFolder(const std::string& Name) {
  // The reason for a failure is dropped; the caller sees just an empty string and has to test for
  // it.
  std::string why;
  const std::string made = plat::sys::make_private_folders(dravol::state.TempFolder, {Name}, why);
  if (made.empty()) return "";
  plat::sys::add_owned_folder(made);
  std::error_code ec;
  // Removes what is in the folder but keeps the folder. Files left from an earlier extraction
  // would otherwise lie beside the new ones and be taken for them.
  for (const auto& e : fs::directory_iterator(made, ec)) fs::remove_all(e.path(), ec);
  return made;
}

// Unpacks each nested zip of the new archive and compares its files with
// their sources; Err names the first difference.
bool TestUnzip(const std::string& Zip, const TIngredientsLists& L, std::string& Err) {
  // Two folders are needed because the unpacking has two levels: the archive goes to the first,
  // and its nested zips go in turn to the second.
  const std::string ext = PrivateFolder("Extract"), ext2 = PrivateFolder("Extract2");
  if (ext.empty() || ext2.empty()) {
    Err = "Cannot locate the temporary directory.";
    return false;
  }
  // The old setting is put back after the loop, so nothing between here and there may return
  // early; failures set ok and leave by break or by the test at the top of the loop.
  const bool saved = archive.SuppressUnzipErrors;
  archive.SuppressUnzipErrors = true;
  archive.UnzipFailed = false;
  bool ok = ExtractAllFilesInZip(Zip, ext);
  if (!ok) Err = "Error while unzipping file " + Zip + " [CheckZipFile]";
  const std::pair<const char*, const std::vector<std::string>*> nested[] = {
      {"model.zip", &L.Model}, {"data.zip", &L.Data}, {"cmfbits.zip", &L.CmfBits}, {"extra.zip", &L.Extra},
      {"nroetc.zip", &L.NroEtc}};
  for (const auto& [name, files] : nested) {
    if (!ok) break;
    const std::string inner = (fs::path(ext) / name).string();
    std::error_code ec;
    // A nested zip that is not there is passed over and not counted as an error, because a
    // closure/shock archive has no model or data part and an empty list may have no zip.
    if (!fs::exists(inner, ec)) continue;
    // Emptied before each nested zip, so that a file of the previous one cannot pass for a file
    // missing from this one.
    for (const auto& e : fs::directory_iterator(ext2, ec)) fs::remove_all(e.path(), ec);
    if (!ExtractAllFilesInZip(inner, ext2)) {
      Err = std::string("Cannot unzip file: ") + name + " [CheckZipContents]";
      ok = false;
    } else if (!CompareFilesZipList(*files, ext2, "", Err)) {
      // The comparison has already written the difference into Err; this adds the step at which it
      // was found.
      Err += " [CheckZipContents]";
      ok = false;
    }
  }
  archive.SuppressUnzipErrors = saved;
  std::error_code ec;
  // Done after failure as well as success, so that unpacked copies do not fill the temporary
  // folder.
  for (const std::string& d : {ext, ext2})
    for (const auto& e : fs::directory_iterator(d, ec)) fs::remove_all(e.path(), ec);
  return ok;
}

}  // namespace

// Chooses which of the base, rerun and policy names go in. For model "vosk" with Types "pol" and
// Parts "clos", the rerun name alone is chosen and the result is "vosk-", that name, then "-p-cl".
// Whole archives use all three flags, whatever Types and Parts say.
std::string DefaultIngredientsZipName(bool ClosShOnly, const std::string& Types, const std::string& Parts) {
  const TSimRecord& r = dravol::SimRec();
  const bool skip = dravol::state.DoNotRerunBaseWithPolClosures;
  std::array<bool, 3> sel = {true, true, true};
  if (ClosShOnly && Types == "base") sel = {true, false, false};
  if (ClosShOnly && Types == "pol") {
    // Policy shocks belong to the policy run alone. Policy closures count for the rerun, unless
    // the rerun is not done with them; then the policy name stands for them.
    if (skip || Parts == "sh") sel = {false, false, true};
    else if (Parts == "clos") sel = {false, true, false};
    else sel = {false, true, true};
  }
  std::string name = model.ModelName + "-" + JoinSelectedBaseNames(r.SimName, r.DravolinFileNames, sel, skip);
  if (!ClosShOnly && archive.NoExeInZip && ModelIsExe()) name += "-noexe";
  if (ClosShOnly) {
    // Values other than the two tested fall through to "-bp" and "-clsh", so an empty string is
    // named like a request for everything.
    name += Types == "base" ? "-b" : Types == "pol" ? "-p" : "-bp";
    name += Parts == "clos" ? "-cl" : Parts == "sh" ? "-sh" : "-clsh";
  }
  return name;
}

bool SaveIngredientsAsZip(bool ClosShOnly, bool AskReview, const std::string& Types, const std::string& Parts) {
  std::string zip;
  return SaveIngredientsAsZip2(ClosShOnly, AskReview, Types, Parts, zip);
}

// Types and Parts come by value because they are rewritten below. ZipName is emptied at once and
// filled at the very end, so a caller never finds a name in it after a false result. Leaving by a
// plain return false ends quietly, for a user who declined; leaving by failure() explains and
// deletes.
bool SaveIngredientsAsZip2(bool ClosShOnly, bool AskReview, std::string Types, std::string Parts,
                           std::string& ZipName) {
  auto& st = dravol::state;
  const TSimRecord& r = dravol::SimRec();
  ZipName.clear();
  std::string zip;
  bool testStarted = false;
  // The common exit for errors, giving false so that callers can return it directly. A cancel
  // outranks the other messages, then testStarted decides between a bad check and a bad write. It
  // sees zip by reference, so before a name is chosen zip is empty and there is nothing to delete.
  auto failure = [&]() {
    const bool aborted = archive.WaitAbort;
    dravol::ClearWaitFormIfShowing();
    if (aborted) Info("Creation of ZIP archive cancelled.", 7032);
    else if (testStarted)
      Msg("Created ZIP archive but there was an error unzipping the files from it.\r\nThis means that the ZIP archive "
          "is not reliable.\r\nYou should try to make it again - if it fails again, perhaps notify the suppliers of "
          "this code.",
          wnd::mtWarning, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7032);
    else
      Info("There was an error creating the ZIP file.\r\n[See the previous message(s). Alternatively it is just "
           "possible\r\n that you need to free up more disk space before trying again.]",
           7032);
    std::error_code ec;
    if (!zip.empty() && fs::exists(zip, ec)) {
      Info("Deleting partly complete Zip file\r\n" + zip + "\r\n" + "because of the above error(s).", 7032);
      fs::remove(zip, ec);
    }
    return false;
  };

  if (!ClosShOnly && !CheckShortNamesDataCMFBits(st.BatchMode)) return failure();
  if (AskReview && !st.FewerMessages) {
    const int choice = mhdialog::ShowMHDialogNoCheckBox(
        "Saving a ZIP archive",
        "Do you want to review or update the Simulation Description file\r\n before saving this Zip archive?", 7129,
        {{"No", "I want to continue saving the ZIP archive"},
         {"Yes", "I want to edit the Sim Description before saving this ZIP archive"},
         {"Cancel", "I want to cancel saving a ZIP archive"}},
        0.5);
    // Buttons count from 1, so "No, continue" is 1 and "Yes" is 2. Yes and Cancel both open page
    // 2; Yes also explains why the save stopped.
    if (choice != 1) {
      if (choice == 2) Info("Cancelling so you can edit or review the Simulation Description.", 7129);
      ChangeToPage(2);
      return false;
    }
  }
  // The model's NRO and stored-input texts, taken from its auxiliary table file.
  std::vector<std::string> nroFiles;
  std::string nroFile;
  // The result is ignored on purpose: a model without these texts can still be saved. An unset
  // nroFile brings up the warning further down.
  if (!ClosShOnly) (void)NroEtcFiles(false, nroFiles, nroFile);
  if (!ClosShOnly) {
    Types = "all";
    Parts = "clos-sh";
  }
  // From here Types and Parts hold known words, which matters because they become the archive's
  // marker: two empty strings give "all-clos-sh".
  if (Types != "base" && Types != "pol") Types = "all";
  if (Parts != "clos" && Parts != "sh") Parts = "clos-sh";

  // The archive's name.
  for (;;) {
    // Each round shows the caution and the file dialog again until the name ends in ".zip" in any
    // letter case. A scenario copy leaves on its first round with the default name in the target
    // folder, and no dialog.
    archive.ZipFailed = false;
    const std::string def = DefaultIngredientsZipName(ClosShOnly, Types, Parts);
    if (archive.CopyingScenario) {
      zip = (fs::path(archive.ScenarioTargetDir) / (def + filekind::kZip)).string();
      break;
    }
    std::string folder;
    if (!ClosShOnly) {
      if (archive.NoExeInZip && ModelIsExe())
        Info("Caution. This does not save the NG-Program EXE or the Auxiliary files.\r\nHence you cannot guarantee "
             "being able to regenerate results from this zip.\r\nSource-code Kestran will be required to regenerate "
             "the EXE and Auxiliary files.",
             7132);
      folder = st.SaveZipArchiveFolder;
    } else {
      if (!st.FewerMessages)
        Info("Caution. This does not save the Model or Data files.\r\nHence you will not be able to regenerate "
             "results from this\r\n zip file if the Model or Data files change.",
             7131);
      folder = st.SaveClosureShockZipFolder;
    }
    zip.clear();
    if (!ChooseZipFileName(zip, def, folder)) return false;
    if (rtl::LowerCase(fs::path(zip).extension().string()) == filekind::kZip) break;
    Info("Sorry. The Zip Archive name must end with the suffix \".ZIP\".\r\nPlease specify the file again.", 7032);
  }
  std::error_code ec;
  fs::remove(zip, ec);
  // Tests for the file itself, not for an error from the removal, so a name that was never in use
  // passes and an old file that cannot be removed stops the save.
  if (fs::exists(zip, ec)) return failure();
  if (!ClosShOnly) {
    // The limit is ten million bytes, while the message divides by 1048576: 5242880 free bytes are
    // shown as "5.000". If the space cannot be read, the question is skipped and the save goes on.
    const fs::space_info space = fs::space(fs::path(zip).parent_path(), ec);
    if (!ec && space.available < 10000000) {
      char mb[32];
      std::snprintf(mb, sizeof mb, "%.3f", static_cast<double>(space.available) / 1048576.0);
      if (Msg(std::string("The Zip Archive is about ") + "10" + "Mb in size." + kCrLf +
                  "Currently you seem to have only about " + mb + " MBytes of disk space free." + kCrLf +
                  "It may be safer to free up more disk space before continuing." + kCrLf +
                  "Do you wish to continue despite this?",
              wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo), 0) != wnd::mrYes)
        return false;
    }
  }

  // What goes in.
  TIngredientsLists lists;
  if (ClosShOnly) {
    CMFBitsList(Types, Parts, lists.CmfBits);
    // The marker records what a closure/shock archive covers, such as "base-clos"; whole archives
    // get none here.
    lists.Marker = Types + "-" + Parts;
  } else {
    CurrentIngredientsLists(lists);
    if (!archive.NoExeInZip) {
      // The running program itself, so the archive can be rerun where it lands.
      lists.ProgramFile = archive.ProgramFile;
      // On Linux this link leads to the file of the running process. It is the fallback for when
      // archive.ProgramFile names no program.
      if (lists.ProgramFile.empty()) lists.ProgramFile = fs::read_symlink("/proc/self/exe", ec).string();
      if (ec) lists.ProgramFile.clear();
    }
    bool nothing = true;
    std::string err;
    if (!ModelZipList(lists.Model, nothing, err)) return failure();
    // Without its information or table files the model is left out.
    if (nothing) lists.Model.clear();
  }
  lists.NroEtc = nroFiles;
  if (!DropMissingCMFBits(lists.CmfBits)) {
    Msg("Cannot add CMFBits to zip file:\r\n" + (fs::path(st.TempFolder) / "cmfbits.zip").string(), wnd::mtError,
        wnd::Btn(wnd::mbOK), 0);
    return failure();
  }
  std::vector<std::string> env;
  // Environment files are picked out so that the question below can name them; they stay in the
  // CMFBits list too.
  for (const std::string& f : lists.CmfBits)
    if (rtl::LowerCase(fs::path(f).extension().string()) == filekind::kEnvironment)
      env.push_back(fs::path(f).filename().string());
  if (!ClosShOnly && !archive.CopyingScenario && fs::is_directory(fs::path(r.SimDir) / "extra", ec))
    lists.ExtraSubfolder =
        Msg("Do you want to add all the files in subdirectory EXTRA \r\n      of your Working Directory to the ZIP "
            "archive?\r\n[If so, they will go in extra2.zip]",
            wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo), 0) == wnd::mrYes;
  if (!archive.CopyingScenario) {
    std::string q = "Do you want to add some other extra files to this ZIP archive?\r\n[For example, you might like to "
                    "add Command files for creating different closures\r\n  or you might like to add some "
                    "preliminary data files.]\r\n";
    if (!env.empty()) {
      const bool one = env.size() == 1;
      q += std::string(kCrLf) + "In particular, you are storing the following " +
           (one ? std::string() : std::to_string(env.size()) + " ") + "Environment " + (one ? "file" : "files") +
           " in the CMFBits Zip file." + kCrLf;
      for (const std::string& e : env) q += "   " + e + kCrLf;
      q += std::string("Perhaps you wish to save ") + (one ? "a Command file" : "Command files") + " for creating " +
           (one ? "this" : "these") + "." + kCrLf;
    }
    if (Msg(q, wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo, wnd::mbHelp), 7092) == wnd::mrYes) {
      TChFilesF f;
      f.SetCaption("Click on the Add button to select files (one or more) to add to Zip archive");
      f.StartDir = r.SimDir;
      // Cancelling the file list, or accepting it empty, adds nothing and the save continues.
      if (f.ShowModal() == wnd::mrOk && f.lstFileList->Count() > 0) {
        lists.Extra = f.lstFileList->Items();
        Info("Extra files added to zip archive", 7092);
      }
    }
  }

  if (!ClosShOnly && (nroFile.empty() || !fs::exists(nroFile, ec)))
    Msg("Warning. NRO file not found so cannot include it in the NROETC part of the ZIP archive.", wnd::mtWarning,
        wnd::Btns(wnd::mbOK, wnd::mbHelp), 7032);

  // The archive, then its test.
  dravol::ShowWaitForm("Please Wait - Dravolin at work", "Adding files to Zip file", true);
  std::string err;
  if (!WriteIngredientsArchive(zip, lists, err)) {
    if (!err.empty()) Msg(err, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
    return failure();
  }
  // Set once the archive has been written, so a failure from here on is reported as a failed
  // check.
  testStarted = true;
  if (waitform::WaitFormShowing)
    waitform::WaitCaption("Checking that can upzip the files from the Zip archive\r\n[This may take a while]");
  // After a cancel there is no second attempt; control falls to the WaitAbort test below.
  // Otherwise the archive is deleted, written again with Uncompressed set, and checked again, and
  // a second failure ends the save.
  if (!TestUnzip(zip, lists, err) && !archive.WaitAbort) {
    // Once more without compression; only the second failure is reported.
    fs::remove(zip, ec);
    lists.Uncompressed = true;
    archive.UnzipFailed = false;
    if (!WriteIngredientsArchive(zip, lists, err)) {
      if (!err.empty()) Msg(err, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
      return failure();
    }
    if (!TestUnzip(zip, lists, err)) {
      Msg("Error doing test unzip of:\r\n" + zip + "\r\n" + err, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp),
          7032);
      return failure();
    }
  }
  // A cancel during the check counts even if the check passed, so the finished archive is deleted
  // here.
  if (archive.WaitAbort) return failure();
  dravol::ClearWaitFormIfShowing();
  (ClosShOnly ? st.SaveClosureShockZipFolder : st.SaveZipArchiveFolder) = fs::path(zip).parent_path().string();
  // The one place where the caller's name is set, after writing, checking and the test for a
  // cancel.
  ZipName = zip;
  if (!archive.CopyingScenario) Info("Created ZIP archive\r\n" + zip, 7032);
  return true;
}

}  // namespace simdet
