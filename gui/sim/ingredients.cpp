/*
 * Packs what a simulation needs into one zip archive and unpacks such an archive into a folder
 * again. On the way out, lists of file names are gathered from the sim record, the model and the
 * form state; each list becomes a nested zip in a private temporary folder, and these are joined
 * with the sim details into the outer archive. On the way back, the outer entries go to a private
 * folder, the nested zips to a staging folder inside the target, and the finished files are moved
 * into place last. CopyScenarioToFolder chains the two directions. The steps share the flags of
 * `archive` (abort, failure, overwrite answer) and `dravol::state`, so what one step sets decides
 * how later ones behave.
 */
#include "gui/sim/ingredients.h"

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <system_error>

#include "gui/data/harrecords.h"
#include "gui/sim/cmfread.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/workarea.h"
#include "gui/sim/modelload.h"
#include "gui/sim/options.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simlocal.h"
#include "gui/sim/simrecfile.h"
#include "gui/sim/ziphelp.h"
#include "gui/sim/ziplist.h"
#include "gui/state/dravol.h"
#include "gui/state/jobrec.h"
#include "gui/state/programs.h"
#include "gui/support/caseresolve.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/kxsysutils_paths.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"
#include "platform/zip/entries.h"

namespace fs = std::filesystem;

namespace simdet {

namespace {

// The error_code form keeps a path that cannot be examined from throwing: it counts as missing.
// Links are followed, so a link to nothing is missing too, while a folder counts as existing.
bool IngredientExists(const std::string& f) {
  std::error_code ec;
  return fs::exists(f, ec);
}

// A file that is not there is no error, and a failed removal is not reported; callers that need
// the name free find out when they create the file.
void Remove(const std::string& f) {
  std::error_code ec;
  fs::remove(f, ec);
}

// A nested zip of files stored flat, optionally ending with its file-id list.
bool WriteNestedZip(const std::string& ZipName, const std::vector<std::string>& Files, bool WithIdList,
                    std::string& Err) {
  // The old archive goes before the files are checked, so that after a failure it cannot be taken
  // for the new one.
  Remove(ZipName);
  plat::zip::Writer w;
  if (!w.Open(ZipName, Err)) return false;
  for (const std::string& f : Files) {
    // Checked just before adding, so that the message names the missing file. The first one ends
    // the build without a Commit.
    if (!IngredientExists(f)) {
      Err = "File " + f + " does not exist.";
      return false;
    }
    if (!w.AddFile(f, plat::zip::StoredName(f, "", false), plat::zip::Method::Deflated, Err)) return false;
  }
  // The list is built from the same names as the entries and goes in after them, each line ended
  // by kCrLf. An empty Files gives an entry with empty text only if FileIdList makes no lines.
  if (WithIdList) {
    std::string text;
    for (const std::string& l : FileIdList(Files)) text += l + kCrLf;
    if (!w.AddData(kFileIdListName, text, plat::zip::Method::Deflated, Err)) return false;
  }
  return w.Commit(Err);
}

// The private folder of the temporary folder where the outer archive is unpacked.
std::string PrivateTempFolder(const std::string& Name, std::string& Err) {
  // An empty result means failure, with the reason in Err; callers test the returned path rather
  // than Err.
  std::string why;
  const std::string made = plat::sys::make_private_folders(dravol::state.TempFolder, {Name}, why);
  if (made.empty()) {
    Err = why;
    return "";
  }
  plat::sys::add_owned_folder(made);
  std::error_code ec;
  // Leftovers of an earlier run must go: later steps ask whether a file is in this folder to learn
  // whether the archive had it, and an old "app.ds0" would pass for the archive's own.
  for (const auto& e : fs::directory_iterator(made, ec)) fs::remove_all(e.path(), ec);
  return made;
}

// Unpacks the entries that Wanted picks. Wanted gets each name in lower case, so it must compare
// with lower-case text; "Data.ZIP" is then found as "data.zip".
bool ExtractNamed(const std::string& ZipName, const std::string& Base,
                  const std::function<bool(const std::string&)>& Wanted) {
  plat::zip::ExtractOptions opt;
  // A failure that belongs to no single entry comes with an empty name and is reported under the
  // archive's name.
  opt.on_item_failure = [&](const std::string& name, const std::string& message) {
    UnzipItemFailure(name.empty() ? ZipName : name, ZipName, true, message);
  };
  // The extractor gets the address of the flag, not its value, so a cancel that comes while it
  // runs can still be seen.
  opt.abort = &archive.WaitAbort;
  opt.restore_paths = false;
  opt.select = [&](const plat::zip::EntryInfo& e) { return Wanted(rtl::LowerCase(e.name)); };
  const plat::zip::ExtractResult r = plat::zip::ExtractEntries(ZipName, Base, opt);
  // Both must agree. UnzipFailed is not cleared here, so a failure left from an earlier step makes
  // this one fail as well; RestoreIngredientsInto clears it before its first extraction.
  return r.ok && !archive.UnzipFailed;
}

// The error of create_directories is not looked at; the test afterwards decides. A folder that was
// there already is fine, but a link is refused even when it leads to a folder, since is_directory
// alone would follow it.
bool MakeFolder(const std::string& Folder) {
  std::error_code ec;
  fs::create_directories(Folder, ec);
  return fs::is_directory(Folder, ec) && !fs::is_symlink(Folder, ec);
}

}  // namespace

// ---------------------------------------------------------------- writing

bool CMFBitsList(const std::string& Types, const std::string& Parts, std::vector<std::string>& List) {
  // List gets full names, without duplicates and sorted. Nothing is said here about missing files:
  // callers that write an archive pass the list on to DropMissingCMFBits.
  List.clear();
  const TSimRecord& r = dravol::SimRec();
  // Types chooses between columns 1-2 and 3-4, Parts between the odd and the even ones. "pol" with
  // "clos" switches on column 3 alone; "all" with "clos-sh" switches on all four. An unknown word
  // switches its columns off, but the start files and the extras further down are still added.
  // Index 0 is there so that on[] counts from 1 as the columns do.
  const bool base = Types == "all" || Types == "base", pol = Types == "all" || Types == "pol";
  const bool clos = Parts == "clos-sh" || Parts == "clos", sh = Parts == "clos-sh" || Parts == "sh";
  const bool on[5] = {false, base && clos, base && sh, pol && clos, pol && sh};
  std::vector<std::string> rel;
  auto listed = [&](const std::string& n) {
    return std::any_of(rel.begin(), rel.end(), [&](const std::string& x) { return rtl::SameText(x, n); });
  };
  // Row -1 is the start row, which takes its suffixes from CMFStartSuffixes; the rows from 0 up to
  // and including NumYear take theirs from ColumnSuffix.
  for (int row = -1; row <= r.NumYear; ++row)
    for (int col = 1; col <= 4; ++col) {
      if (!on[col]) continue;
      const std::string& cell = r.CMFbits[row][col];
      if (cell.empty() || cell == "?" || cell == "N/A") continue;
      // The cell's file, under the name it has on disk (the table keeps its
      // names in upper case, files made elsewhere keep theirs).
      // A cell that holds a folder is found by the folder's own case.
      std::string name = r.CMFbitsFileName[row][col];
      // A file name recorded for the cell wins; only without one is the name put together from the
      // cell's text and the suffix of its column.
      if (name.empty()) name = cell + (row >= 0 ? ColumnSuffix(col) : r.CMFStartSuffixes[col]);
      const std::string file = row >= 0 && !rtl::ExtractFilePath(cell).empty() ? CMFbitsFullFileName(r, row, col)
                                                                               : CMFBitFullFileName(r, name);
      // In columns 3 and 4 a missing file of a row before PolStartYearNo is dropped silently.
      // Elsewhere a missing file stays in the list, so that the user can be asked about it later.
      if (col >= 3 && row < runeng::engine.PolStartYearNo && !IngredientExists(file)) continue;
      // Several cells can name one file. Skipping it here saves reading it again for the files it
      // names.
      if (listed(file)) continue;
      // The file itself is added here only when the call returns false.
      if (!runeng::AddFilesNamedCMFFileToList(r.SimDir, file, rel)) rel.push_back(file);
    }
  // The Command-file start files of the sim types, whatever the columns: a
  // start file already listed by the table (by its name without folder) is
  // not read again.
  for (int t = 1; t <= 3; ++t) {
    const std::string start = CMFStartFile(r, t);
    if (start.empty()) continue;
    const std::string bare = rtl::ExtractFileName(start);
    if (std::any_of(rel.begin(), rel.end(),
                    [&](const std::string& x) { return rtl::SameText(rtl::ExtractFileName(x), bare); }))
      continue;
    if (!runeng::AddFilesNamedCMFFileToList(r.SimDir, start, rel)) rel.push_back(start);
  }
  // The results map and the sensitivity-analysis details of the working
  // folder. A results map never chosen has no name and adds nothing.
  const std::string& map = dravol::state.ResultsMapFile;
  if (!map.empty()) rel.push_back(map);
  {
    // The entry test has its own error code, so that a file that cannot be examined is passed over
    // without touching the one of the folder listing.
    std::error_code ec;
    std::vector<std::string> ssd;
    for (const auto& e : fs::directory_iterator(r.SimDir, ec)) {
      std::error_code fe;
      if (!e.is_regular_file(fe)) continue;
      if (rtl::LowerCase(e.path().extension().string()) == ".ssd") ssd.push_back(e.path().string());
    }
    // A folder lists its files in no fixed order. Sorting settles which of two names that differ
    // only in case gets past the case-blind duplicate check below: "A.ssd" comes before "a.ssd"
    // and is kept.
    std::sort(ssd.begin(), ssd.end());
    rel.insert(rel.end(), ssd.begin(), ssd.end());
  }
  // Rational expectations: each sim type's ITER file and the iteration
  // variables' mapping, those that exist.
  if (dravol::state.DoRECheckBox) {
    for (int t = 1; t <= 3; ++t) {
      const std::string iter = runeng::ITERUserFileName(t);
      if (IngredientExists(iter)) rel.push_back(iter);
    }
    const std::string vars = runeng::IterVariablesUserFileName();
    if (IngredientExists(vars)) rel.push_back(vars);
  }
  for (const std::string& n : rel) {
    // Names are made absolute and their case resolved before they are compared, so that a file
    // listed once by its bare name and once with its folder is found to be the same and goes in
    // once.
    const std::string full = kxsysutils::ResolveNameCase(fs::path(n).is_absolute() ? n : Join(r.SimDir, n));
    if (std::none_of(List.begin(), List.end(), [&](const std::string& x) { return rtl::SameText(x, full); }))
      List.push_back(full);
  }
  // The order depends on the names alone, not on the row or column that named a file first.
  std::stable_sort(List.begin(), List.end(),
                   [](const std::string& a, const std::string& b) { return rtl::CompareText(a, b) < 0; });
  return true;
}

std::string IngredientsHistoryText() {
  const TSimRecord& r = dravol::SimRec();
  // The clock is read once, so that the date and the time in the text belong together even when
  // midnight passes in between.
  const rtl::TDateTime now = rtl::Now();
  std::string names;
  static const char* const kTypeNames[] = {"Base", "Rerun", "Policy"};
  for (int i = 1; i <= 3; ++i) {
    if (r.SimName[i].empty()) continue;
    // Type 2 is left out when the base is not rerun, even if the record still holds a sim name for
    // it.
    if (i == 2 && dravol::state.DoNotRerunBaseWithPolClosures) continue;
    names += std::string("   ") + kTypeNames[i - 1] + ": " + r.SimName[i];
  }
  return std::string("History of this ZIP Archive:") + kCrLf + "This ZIP Archive was created on " +
         rtl::DateToStr(now) + " at " + rtl::TimeToStr(now) + kCrLf + " when the Working Directory was:" + kCrLf +
         "   " + r.SimDir + kCrLf + "The Sim Names were:" + kCrLf + names + kCrLf;
}

bool WriteIngredientsArchive(const std::string& ZipName, const TIngredientsLists& L, std::string& Err) {
  Err.clear();
  // An empty Marker asks for the whole archive. With a Marker only the sim details, the history,
  // the marker file, cmfbits.zip and extra.zip can go in; the data, model, nroetc, program and
  // extra2 parts are left out even when L has them.
  const bool whole = L.Marker.empty();
  const std::string tmp = PrivateTempFolder("zipbuild", Err);
  if (tmp.empty()) return false;
  const TSimRecord& r = dravol::SimRec();
  const std::string ds1 = Join(tmp, "app.ds1"), ds2 = Join(tmp, "app.ds2"), ds0 = Join(tmp, "app.ds0"),
                    hist = Join(tmp, "ziphist.txt");
  if (!WriteIniOptions(ds1, "")) {
    Err = "There was an error creating the ZIP file.\r\nMore details:\r\ncannot write the options[SaveIngredientsAsZip]";
    return false;
  }
  {
    // The record is written from a copy, so that the live one stays as it is whatever the call
    // does with the record it is handed.
    auto copy = std::make_unique<TSimRecord>();
    CopySimRecord(r, *copy);
    std::string e;
    if (!ReadWriteSimRecordToFile(*copy, false, ds2, dravol::state.DoNotRerunBaseWithPolClosures, e)) {
      Err = e;
      return false;
    }
  }
  const std::string desc = GetSimDescriptionFileName(simdet::model.ModelName, r.SimName, r.DravolinFileNames,
                                                     r.SimDir, dravol::state.DoNotRerunBaseWithPolClosures);
  // A simulation without a description is normal and just has no "app.ds0"; a description that is
  // there but cannot be copied fails the save.
  const bool have_desc = IngredientExists(desc);
  if (have_desc && !qmutil::FileCopyIncId(desc, ds0)) {
    Err = "Cannot copy " + desc;
    return false;
  }
  // The history is a note for the reader, so failing to write it only leaves it out; its error
  // goes to a local string and not to Err.
  std::string e;
  const bool have_hist = kxhar::WriteFileReplacing(hist, IngredientsHistoryText(), e);
  std::string marker;
  if (!whole) {
    // The ending is what a restore looks for: it unpacks entries ending in ".bpcsxxx" into the
    // temporary folder. The file's text is the Marker too.
    marker = Join(tmp, L.Marker + ".bpcsxxx");
    if (!kxhar::WriteFileReplacing(marker, L.Marker, Err)) return false;
  }
  const std::string cmf = Join(tmp, "cmfbits.zip"), data = Join(tmp, "data.zip"), mdl = Join(tmp, "model.zip"),
                    nro = Join(tmp, "nroetc.zip"), extra = Join(tmp, "extra.zip"), extra2 = Join(tmp, "extra2.zip");
  // cmfbits.zip is made even when its list is empty, because a restore that asks for this part
  // unpacks it without first testing that it is there.
  if (!WriteNestedZip(cmf, L.CmfBits, true, Err)) return false;
  if (whole && !WriteNestedZip(data, L.Data, true, Err)) return false;
  // An empty list makes no model.zip, nor an nroetc.zip or extra.zip below; restoring tests for
  // each of these before unpacking it. The last two carry no file-id list, and a restore unpacks
  // them with its `times` argument false.
  const bool have_model = whole && !L.Model.empty();
  if (have_model && !WriteNestedZip(mdl, L.Model, true, Err)) return false;
  const bool have_nro = whole && !L.NroEtc.empty();
  if (have_nro && !WriteNestedZip(nro, L.NroEtc, false, Err)) return false;
  const bool have_extra = !L.Extra.empty();
  if (have_extra && !WriteNestedZip(extra, L.Extra, false, Err)) return false;
  const bool have_extra2 = whole && L.ExtraSubfolder;
  if (have_extra2) {
    // Removed first because this zip is made by another helper and not by WriteNestedZip, which
    // does this for itself.
    Remove(extra2);
    if (!ZipAllFilesOneDirAndSubdirs(r.SimDir, "extra", extra2)) {
      Err = "There was an error creating the ZIP file" + std::string(kCrLf) + extra2;
      return false;
    }
  }
  // The outer archive: bare names, in the layout's order.
  plat::zip::Writer w;
  if (!w.Open(ZipName, Err)) return false;
  std::vector<std::string> order = {ds1, ds2};
  if (have_desc) order.push_back(ds0);
  if (have_hist) order.push_back(hist);
  if (!whole) order.push_back(marker);
  order.push_back(cmf);
  if (whole) order.push_back(data);
  if (have_model) order.push_back(mdl);
  if (have_nro) order.push_back(nro);
  const bool have_prog = whole && !L.ProgramFile.empty();
  if (have_prog) order.push_back(L.ProgramFile);
  if (have_extra) order.push_back(extra);
  if (have_extra2) order.push_back(extra2);
  // Once set this stays set, so with Uncompressed the entries from cmfbits.zip onwards are stored.
  // For ds1, ds2, cmfbits, data the methods are Deflated, Deflated, Stored, Stored. The order of
  // the list therefore matters for more than the layout.
  bool stored = false;
  for (const std::string& f : order) {
    stored = stored || (L.Uncompressed && f == cmf);
    // The program goes in under a fixed name whatever its file is called; the others keep their
    // short names.
    const std::string as = have_prog && f == L.ProgramFile ? "dravolin" : plat::zip::StoredName(f, "", false);
    if (!w.AddFile(f, as, stored ? plat::zip::Method::Stored : plat::zip::Method::Deflated, Err))
      return false;
  }
  if (!w.Commit(Err)) return false;
  // Reached only on success. After a failure the pieces stay until the next call for "zipbuild"
  // empties the folder.
  std::error_code ec;
  for (const auto& de : fs::directory_iterator(tmp, ec)) fs::remove_all(de.path(), ec);
  return true;
}

// Fills CmfBits, Data and Model from the present state; the other fields keep their defaults, and
// a caller that wants them, as CopyScenarioToFolder wants NroEtc, adds them itself. Files are not
// required to exist here.
void CurrentIngredientsLists(TIngredientsLists& L) {
  L = TIngredientsLists{};
  const TSimRecord& r = dravol::SimRec();
  CMFBitsList("all", "clos-sh", L.CmfBits);
  for (const TFirstPeriodFile& line : dravol::state.FirstYearInputFilesListBox) {
    std::string file = line.FileName;
    // Names with blanks may stand in quotes: "my data.har" in quotes loses both of them. The
    // length test keeps a single quote from counting as both ends, and a pair with nothing between
    // becomes empty and is skipped.
    if (file.size() >= 2 && file.front() == '"' && file.back() == '"') file = file.substr(1, file.size() - 2);
    if (file.empty()) continue;
    const std::string full = fs::path(file).is_absolute() ? file : Join(r.SimDir, file);
    // Duplicates are found by exact comparison here, so names that differ in case both stay,
    // unlike in CMFBitsList. The order of the form's lines is kept.
    if (std::find(L.Data.begin(), L.Data.end(), full) == L.Data.end()) L.Data.push_back(full);
  }
  ModelFilesList(L.Model);
}

// Without a model file name the list is empty, which WriteIngredientsArchive takes as no
// model.zip.
void ModelFilesList(std::vector<std::string>& List) {
  List.clear();
  const std::string m = model.ModelFileName;
  if (m.empty()) return;
  // The model information file when the model needs one or it is there (a
  // needed one that is missing fails the save by its name), the dynamic
  // information file when there is one; then the program's or the
  // interpreter's files and the ".sin" file.
  const std::string min =
      model.MinDinInfo.MinFileName.empty() ? ModelCompanion(m, ".MIN") : model.MinDinInfo.MinFileName;
  if (dravol::NeedMinFileThisModel() || IngredientExists(min)) List.push_back(min);
  UpdateDINStatus(true);
  if (model.MinDinInfo.IsDinFile) List.push_back(model.MinDinInfo.DinFileName);
  const bool fvs = IsFvsModel(m);
  // A model file that is not on the disk is left out without a word, as are the companions below.
  if (IngredientExists(m)) List.push_back(m);
  const std::vector<std::string> companions =
      fvs ? std::vector<std::string>{filekind::kFvsTables}
          : std::vector<std::string>{filekind::kAuxStatements, filekind::kAuxTables};
  for (const std::string& ext : companions) {
    const std::string f = ModelCompanion(m, ext);
    if (IngredientExists(f)) List.push_back(f);
  }
  const std::string sin = ModelCompanion(m, filekind::kSensitivityInfo);
  if (IngredientExists(sin)) List.push_back(sin);
}

// Asks about the first missing file only; once the user has agreed to go on, the rest are dropped
// silently. With a, b, c listed and b and c missing, b is asked about and List becomes just a.
bool DropMissingCMFBits(std::vector<std::string>& List) {
  bool warn = true;
  std::vector<std::string> kept;
  for (const std::string& f : List) {
    if (IngredientExists(f)) {
      kept.push_back(f);
      continue;
    }
    if (!warn) continue;
    // The two questions run opposite ways: Yes stops the archive here, while the next one needs
    // Yes to go on.
    if (workarea::KXMsgDlg("File " + f + " does not exist." + kCrLf + "This file should be in the CMFBITS zip file." +
                               kCrLf + "Stop making the Zip archive?" + kCrLf +
                               "[If you say \"No\", you will not be warned about any other missing files.]",
                           wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo), 0) == wnd::mrYes)
      return false;
    if (workarea::KXMsgDlg("Warning. The Zip archive will not be complete.\r\nYou will not be able to reproduce "
                           "results from it.\r\nYou will not be warned about any other missing files.\r\nContinue "
                           "despite this?",
                           wnd::mtConfirmation, wnd::Btns(wnd::mbYes, wnd::mbNo), 0) != wnd::mrYes)
      return false;
    warn = false;
  }
  // List changes only at the end, so a caller that gets false still has the full list.
  List = kept;
  return true;
}

// The result speaks for the nro file alone. Files may hold the sti file although the answer is
// false, so callers can use Files whatever is returned.
bool NroEtcFiles(bool Quiet, std::vector<std::string>& Files, std::string& NroFile) {
  Files.clear();
  NroFile.clear();
  if (model.ModelFileName.empty()) return false;
  const std::string xt = dravol::ModelAXTFVTFileFullName();
  std::string sti;
  // Quiet passes the flag for a missing nro part; the sti part is optional and gets that flag
  // every time.
  dravol::ExtractNroOrNroStiMaybeViewIt("nro", xt, Quiet ? dravol::efIngoreMissing : 0, NroFile);
  dravol::ExtractNroOrNroStiMaybeViewIt("sti", xt, dravol::efIngoreMissing, sti);
  for (const std::string& f : {NroFile, sti})
    if (!f.empty() && IngredientExists(f)) Files.push_back(f);
  return !NroFile.empty() && IngredientExists(NroFile);
}

bool ModelZipList(std::vector<std::string>& List, bool& NothingAdded, std::string& Err) {
  NothingAdded = true;
  Err.clear();
  ModelFilesList(List);
  const std::string& m = model.ModelFileName;
  // With NoExeInZip the model file and its auxiliary statements are replaced by "noexeinzip.txt",
  // which holds the model file's short name. RestoreIngredientsInto finds that note in the model
  // folder and sets ModelProgramLeftOut from it.
  if (archive.NoExeInZip && !m.empty() && !IsFvsModel(m)) {
    const std::string axs = ModelCompanion(m, filekind::kAuxStatements);
    List.erase(std::remove_if(List.begin(), List.end(), [&](const std::string& f) { return f == m || f == axs; }),
               List.end());
    const std::string note = Join(dravol::state.TempFolder, "noexeinzip.txt");
    if (!kxhar::WriteFileReplacing(note, fs::path(m).filename().string(), Err)) return false;
    List.push_back(note);
  }
  const std::string xt = dravol::ModelAXTFVTFileFullName();
  // Only the table file, the DIN file or the MIN file counts as something added. A list with just
  // the model file, or just the note, leaves NothingAdded true.
  for (const std::string& f : List)
    if (f == xt || f == model.MinDinInfo.DinFileName ||
        rtl::SameText(f, model.MinDinInfo.MinFileName.empty() ? ModelCompanion(m, ".MIN") : model.MinDinInfo.MinFileName))
      NothingAdded = false;
  return true;
}

namespace {

// The chosen or given name of a nested zip made on its own; an archive of
// that name is removed first.
bool NestedZipName(std::string& ZipName) {
  if (!ChooseZipFileName(ZipName, "", dravol::state.ProgramFolder)) return false;
  Remove(ZipName);
  return true;
}

// "File ... does not exist." for the first listed file that is missing.
bool AllExist(const std::vector<std::string>& List) {
  // Stops at the first missing file, so the user gets one message however many are missing.
  for (const std::string& f : List)
    if (!IngredientExists(f)) {
      workarea::KXMsgDlg("File " + f + " does not exist.", wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
      return false;
    }
  return true;
}

}  // namespace

bool AddCMFBitsToZip(bool ListOnly, std::string& ZipName, std::vector<std::string>& List, const std::string& Types,
                     const std::string& Parts) {
  CMFBitsList(Types, Parts, List);
  // Listing ends here, before a name is asked for or an old archive removed; missing files are
  // still in List.
  if (ListOnly) return true;
  // The name comes first and choosing it removes the old archive, so refusing at the missing-file
  // question leaves no archive under that name.
  if (!NestedZipName(ZipName) || !DropMissingCMFBits(List)) return false;
  std::string err;
  if (!WriteNestedZip(ZipName, List, true, err)) {
    workarea::KXMsgDlg("There was an error creating the CMFBits ZIP file.\r\n" + err, wnd::mtInformation,
                       wnd::Btn(wnd::mbOK), 0);
    return false;
  }
  // A zip that was written still counts as failed when either flag is set.
  return !archive.ZipFailed && !archive.WaitAbort;
}

bool AddFirstYearInputFilesToZip(bool ListOnly, std::string& ZipName, std::vector<std::string>& List) {
  TIngredientsLists l;
  CurrentIngredientsLists(l);
  // The other lists are worked out as well, but only the data files are used.
  List = l.Data;
  if (ListOnly) return true;
  if (!NestedZipName(ZipName) || !AllExist(List)) return false;
  std::string err;
  return WriteNestedZip(ZipName, List, true, err) && !archive.ZipFailed && !archive.WaitAbort;
}

bool AddModelFilesToZip(std::string& ZipName, std::vector<std::string>& List, bool& NothingAdded) {
  NothingAdded = true;
  if (!NestedZipName(ZipName)) return false;
  std::string err;
  // The order matters: ModelZipList fills List, AllExist tells the user of a missing file, and
  // only then is the zip written.
  bool ok = ModelZipList(List, NothingAdded, err) && AllExist(List) && WriteNestedZip(ZipName, List, true, err) &&
            !archive.ZipFailed && !archive.WaitAbort;
  // An incomplete archive is not left behind, and the tag shows in LastErrorMessage which step
  // gave up. Backing out of the name question returns earlier and does neither.
  if (!ok) {
    Remove(ZipName);
    dravol::state.LastErrorMessage += "[AddModelFilesToZip]";
  }
  return ok;
}

bool CopyScenarioToFolder(const std::string& Ds1Name, const std::string& Target, std::string& Err) {
  Err.clear();
  // Set before anything is loaded or restored. While it is set, RestoreIngredientsInto uses the
  // same overwrite answer as in batch mode.
  archive.CopyingScenario = true;
  archive.ScenarioTargetDir = Target;
  // The destructor clears the flag on every return below, so that a failed copy does not change
  // how a later restore treats existing files. ScenarioTargetDir is left as set.
  struct Clear {
    ~Clear() { archive.CopyingScenario = false; }
  } clear;
  // An empty Ds1Name means the simulation that is loaded now.
  if (!Ds1Name.empty() && !LoadDynamicSimInfo(Ds1Name, "all")) {
    Err = "Cannot load " + Ds1Name;
    return false;
  }
  TIngredientsLists lists;
  CurrentIngredientsLists(lists);
  // A missing nro file does not stop the copy; whatever was found has been put in the list.
  std::string nro;
  (void)NroEtcFiles(true, lists.NroEtc, nro);
  if (!DropMissingCMFBits(lists.CmfBits)) {
    Err = "Sorry. There was an error copying scenario to directory \r\n" + Target;
    return false;
  }
  std::string why;
  const std::string tmp = plat::sys::make_private_folders(dravol::state.TempFolder, {"scenario"}, why);
  if (tmp.empty()) {
    Err = why;
    return false;
  }
  plat::sys::add_owned_folder(tmp);
  const std::string zip = Join(tmp, "scenario.zip");
  Remove(zip);
  TRestoreInfo info;
  // The target folder is made only after the archive has been written, so a failure while packing
  // creates nothing there.
  const bool ok = WriteIngredientsArchive(zip, lists, Err) && MakeFolder(Target) &&
                  RestoreIngredientsInto(zip, Target, true, true, true, info);
  // Writing reports in Err, restoring in info.Error. When only making the folder failed both are
  // empty, and the user sees the general sentence without a reason.
  if (!ok && Err.empty()) Err = info.Error;
  Remove(zip);
  if (!ok) Err = "Sorry. There was an error copying scenario to directory \r\n" + Target + (Err.empty() ? "" : "\r\n" + Err);
  return ok;
}

// ---------------------------------------------------------------- restoring

std::string SuggestRestoreFolder(const std::string& ZipName) {
  // Only proposes a name and creates nothing. For /d/run.zip with /d/run and /d/run-v1 taken, the
  // answer is /d/run-v2.
  const fs::path zip(ZipName);
  const fs::path parent = zip.parent_path();
  const std::string stem = zip.stem().string();
  const fs::path first = parent / stem;
  std::error_code ec;
  // symlink_status looks at the name itself, so a link that leads nowhere counts as taken.
  if (!fs::exists(fs::symlink_status(first, ec))) return first.string();
  for (int n = 1; n <= 10000; ++n) {
    const fs::path p = parent / (stem + "-v" + std::to_string(n));
    if (!fs::exists(fs::symlink_status(p, ec))) return p.string();
  }
  // The last resort is not tested and may exist already.
  return (parent / "restorexx").string();
}

// Returns the refusal for the user, or an empty string when the folder may be used.
std::string RefuseRestoreTarget(const std::string& Folder) {
  std::error_code ec;
  // Links and ".." are resolved, also for a folder that does not exist yet, so that "/home/.." is
  // recognized as the root.
  const fs::path canon = fs::weakly_canonical(Folder, ec);
  if (canon == fs::path("/"))
    return "Please choose another directory.\r\nRestoring to a top-level directory is unwise and is not allowed.";
  const fs::path prog = fs::weakly_canonical(dravol::state.ProgramFolder, ec);
  if (!dravol::state.ProgramFolder.empty() && canon == prog)
    return "Please choose another directory.\r\nRestoring to the same directory as this program is running in is not "
           "allowed.";
  return "";
}

namespace {

// A restore unpacks into a fresh folder of its own inside the target (on the
// same disk, so that its files move by renaming) and moves them into place
// only when every step has worked: a refused or failed restore leaves the
// target as it was. The folder goes on every way out.
class TStagingFolder {
 public:
  explicit TStagingFolder(const std::string& Target) {
    // mkdtemp writes the chosen letters over the X's in this string, so afterwards it is the
    // folder's path. If it fails FPath stays empty: users test Path() for that, and the destructor
    // has nothing to remove.
    std::string name = Join(Target, ".dravolin-restore-XXXXXX");
    if (::mkdtemp(name.data()) == nullptr) return;
    FPath = name;
    plat::sys::add_owned_folder(FPath);
  }
  ~TStagingFolder() {
    std::error_code ec;
    if (!FPath.empty()) fs::remove_all(FPath, ec);
  }
  TStagingFolder(const TStagingFolder&) = delete;
  TStagingFolder& operator=(const TStagingFolder&) = delete;
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

// Moves the files unpacked in Stage to the same places under Target. A file
// that would replace one of Target's is asked about (UnzipperConfirmOverwrite,
// as unpacking asks) unless the restore itself made it (Made). Every question
// is asked and every place checked before the first file moves: a folder of
// Target on the way that is a link or a file refuses the restore, and so does
// Cancel.
bool MoveStagedFiles(const std::string& Stage, const std::string& Target, const std::vector<std::string>& Made,
                     std::string& Err) {
  const fs::path stage(Stage), target(Target);
  std::error_code ec, look;
  std::vector<std::pair<fs::path, fs::path>> moves;
  // An error ends the loop like the end of the folder does; the test of ec below tells the two
  // apart before any file moves.
  for (fs::recursive_directory_iterator it(stage, ec), end; !ec && it != end; it.increment(ec)) {
    // Links and other special entries stay behind, and folders are not moved as such: they are
    // made when a file needs them, so empty ones do not reach the target.
    if (it->is_symlink(look) || !it->is_regular_file(look)) continue;
    // The place below the staging folder, such as data/x.har, is the place below Target too.
    const fs::path rel = it->path().lexically_relative(stage);
    fs::path at = target;
    for (const fs::path& part : rel.parent_path()) {
      at /= part;
      // Does not follow links, so a link to a folder is refused like a file. A part that does not
      // exist passes and is created before the move.
      const fs::file_status fst = fs::symlink_status(at, look);
      if (fs::exists(fst) && !fs::is_directory(fst)) {
        Err = "Cannot restore " + rel.string() + " into " + Target + ": " + at.string() + " is not a folder.";
        return false;
      }
    }
    const fs::path dest = target / rel;
    const fs::file_status dst = fs::symlink_status(dest, look);
    if (fs::exists(dst)) {
      if (!fs::is_regular_file(dst)) {
        Err = "Cannot restore " + rel.string() + " into " + Target + ": " + dest.string() + " is not a file.";
        return false;
      }
      // Made holds bare names and is compared with the whole relative name, so "app.ds2" at the
      // top matches but "data/app.ds2" is asked about.
      const bool made = std::find(Made.begin(), Made.end(), rel.string()) != Made.end();
      if (!made && !UnzipperConfirmOverwrite(rel.string())) {
        if (archive.OverwriteCancelled) {
          Err = "Unzipping halted via Cancel button.";
          return false;
        }
        // A No for one file is no failure: the old file stays, and the new one goes with the
        // staging folder.
        continue;
      }
    }
    moves.emplace_back(it->path(), dest);
  }
  if (ec) {
    Err = "Cannot read the folder " + Stage + ": " + ec.message();
    return false;
  }
  for (const auto& [from, to] : moves) {
    fs::create_directories(to.parent_path(), ec);
    // Renaming puts the new file over an old one in a single step.
    if (!ec) fs::rename(from, to, ec);
    if (ec) {
      Err = "Cannot move " + from.string() + " to " + to.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

// Why the names in the archive's "app.ds1" and "app.ds2" (extracted into
// Folder) cannot name files; empty when they can.
std::string ArchiveNamesRefusal(const std::string& Folder) {
  // The years and start year are by-products of reading the record and are not used; what matters
  // is that "app.ds2" can be read and that the model name from "app.ds1" is accepted.
  int numyear = 0, startyear = 0;
  TRange<std::string, 1, 3> simnames;
  std::string e;
  if (!ReadYearsAndSimNames(Join(Folder, "app.ds2"), numyear, startyear, simnames, e))
    return e.empty() ? "Restoring unsuccessful." : e;
  return ModelNameRefusal(GetModelNameFromIni(Join(Folder, "app.ds1")));
}

}  // namespace

bool RestoreIngredientsInto(const std::string& ZipName, const std::string& Target, bool DoModel, bool DoData,
                            bool DoCMF, TRestoreInfo& Info) {
  Info = TRestoreInfo{};
  std::vector<std::string> names;
  // The refusals that need only the archive's list of names or the target's path come first,
  // before the target folder is created.
  const bool listed = ListFilesInZipFile(ZipName, names);
  const std::string reason = IngredientsRefusalReason(listed, names, DoData, DoCMF);
  if (!reason.empty()) {
    Info.Error = IngredientsRefusalMessage(ZipName, reason);
    return false;
  }
  Info.Error = RefuseRestoreTarget(Target);
  if (!Info.Error.empty()) return false;
  if (!MakeFolder(Target)) {
    Info.Error = "Cannot create the folder " + Target;
    return false;
  }
  const TStagingFolder staging(Target);
  const std::string& stage = staging.Path();
  if (stage.empty()) {
    Info.Error = "Cannot create a folder in " + Target;
    return false;
  }
  // First stage: the outer archive's entries into a private folder.
  archive.OverwriteAnswer = 14;
  // ExtractNamed reports failure while this is set, so one left by an earlier archive would fail
  // this restore.
  archive.UnzipFailed = false;
  std::string err;
  const std::string ext = PrivateTempFolder("Extract", err);
  if (ext.empty()) {
    Info.Error = "Cannot locate the temporary directory.";
    return false;
  }
  auto is = [](const std::string& n, const char* want) { return n == want; };
  // The first test takes names ending in ".ds" and one more character: in "app.ds1", 7 long, ".ds"
  // is found at 3 = 7 - 4, while "app.ds10" gives 3 against 4. The parts switched off by the
  // arguments are left packed, and so is the program entry "dravolin".
  bool ok = ExtractNamed(ZipName, ext, [&](const std::string& n) {
    return n.size() > 4 && n.find(".ds") == n.size() - 4 ? true
           : is(n, "ziphist.txt") || (DoModel && is(n, "model.zip")) || (DoData && is(n, "data.zip")) ||
               (DoCMF && is(n, "cmfbits.zip")) || is(n, "nroetc.zip") || is(n, "extra.zip") || is(n, "extra2.zip");
  });
  if (ok && DoCMF) {
    // Old markers are removed first, so that those found afterwards come from this archive.
    for (int t = 1; t <= 3; ++t)
      for (int p = 1; p <= 3; ++p) Remove(CLSHMarkerFileName(t, p));
    ok = ExtractNamed(ZipName, dravol::state.TempFolder, [](const std::string& n) {
      return n.size() > 8 && n.substr(n.size() - 8) == ".bpcsxxx";
    });
  }
  if (!ok) {
    Info.Error = "Restoring unsuccessful.";
    return false;
  }
  // The archive's model and sim names make the offered file names: they are
  // checked before anything reaches the target.
  if (DoModel && DoData && DoCMF) {
    Info.Error = ArchiveNamesRefusal(ext);
    if (!Info.Error.empty()) return false;
  }
  // Second stage: the nested zips into the staging folder as they go into
  // the target and its sub-folders.
  archive.OverwriteAnswer = dravol::state.BatchMode || archive.CopyingScenario ? 14 : 0;
  // Unpacks one nested zip from the private folder. A Cancel left from an earlier question is
  // cleared each time. `times` is true for the three zips that are written with a file-id list:
  // model, data and cmfbits.
  auto nested = [&](const char* zip, const std::string& folder, bool times) {
    archive.OverwriteCancelled = false;
    if (!MakeFolder(folder)) return false;
    return ExtractAllFilesInZip2(Join(ext, zip), folder, times);
  };
  if (ok && DoModel && IngredientExists(Join(ext, "model.zip"))) {
    ok = nested("model.zip", Join(stage, "model"), true);
    Info.ModelProgramLeftOut = IngredientExists(Join(Join(stage, "model"), "noexeinzip.txt"));
  }
  if (ok && DoData && IngredientExists(Join(ext, "data.zip"))) ok = nested("data.zip", Join(stage, "data"), true);
  if (ok && IngredientExists(Join(ext, "nroetc.zip"))) ok = nested("nroetc.zip", Join(stage, "nroetc"), false);
  if (ok && IngredientExists(Join(ext, "extra.zip"))) ok = nested("extra.zip", Join(stage, "extra"), false);
  // Unpacked at the top of the staging folder and not in "extra" as extra.zip is, matching how it
  // was packed from the working folder.
  if (ok && IngredientExists(Join(ext, "extra2.zip")))
    ok = MakeFolder(Join(stage, "extra")) && nested("extra2.zip", stage, false);
  if (ok && DoCMF) ok = nested("cmfbits.zip", stage, true);
  // "app.ds2" is taken from the outer archive again, this time into the staging folder, so that it
  // reaches the target in a partial restore too.
  if (ok) {
    archive.OverwriteAnswer = 14;
    ok = ExtractNamed(ZipName, stage, [](const std::string& n) { return n == "app.ds2"; });
  }
  if (!ok) {
    // WaitAbort separates a cancel by the user from a real failure.
    Info.Error = archive.WaitAbort ? "Unzipping halted via Cancel button." : "Restoring unsuccessful.";
    return false;
  }
  // The files the restore writes itself replace their old copies unasked.
  std::vector<std::string> made{"app.ds2"};
  std::string std1;
  // Only a restore of all three parts gets new sim details and copies under the standard name; a
  // partial one leaves std1 empty.
  if (DoModel && DoData && DoCMF) {
    // The sim details name the folders they will be in, not the staging folder.
    const std::string ds1 = Join(stage, "app.ds1");
    const auto conv = ConvertDS1(Join(ext, "app.ds1"), ds1, Join(Target, "model"), Join(Target, "data"), Target);
    if (!conv.OK) {
      Info.Error = "Failed to write new DS1 file.\r\n" + conv.Msg;
      return false;
    }
    int numyear = 0, startyear = 0;
    TRange<std::string, 1, 3> simnames;
    std::string e;
    if (!ReadYearsAndSimNames(Join(stage, "app.ds2"), numyear, startyear, simnames, e)) {
      Info.Error = e.empty() ? "Restoring unsuccessful." : e;
      return false;
    }
    const std::string ds0 = Join(stage, "app.ds0");
    if (IngredientExists(Join(ext, "app.ds0"))) qmutil::FileCopyIncId(Join(ext, "app.ds0"), ds0);
    const bool norerun = GetDoNotRerunBaseWithPolClosuresValue(ds1, "");
    std1 = GetOfferDS1Name(GetModelNameFromIni(ds1), simnames, dravol::SimRec().DravolinFileNames, Target, norerun);
    // std1 is a path in Target, but the copies are made in the staging folder under the same short
    // name and reach Target with the move.
    const fs::path stdp(Join(stage, fs::path(std1).filename().string()));
    for (const char* x : {filekind::kSimDetails, filekind::kSimRecord, filekind::kSimDescription}) {
      const std::string src = Join(stage, std::string("app") + x);
      // Listed before the test below, so a name without a file may be in the list; it then matches
      // nothing.
      made.push_back(std::string("app") + x);
      if (!IngredientExists(src)) continue;
      const std::string copy = fs::path(stdp).replace_extension(x).string();
      made.push_back(fs::path(copy).filename().string());
      // When the standard name is itself "app", source and copy are one file and there is nothing
      // to copy.
      if (copy != src && !qmutil::FileCopyIncId(src, copy)) {
        Info.Error = "Cannot copy " + src;
        return false;
      }
    }
  }
  // All is good: into place. Sim details of an archive without a
  // description leave none of an earlier restore beside them.
  archive.OverwriteAnswer = dravol::state.BatchMode || archive.CopyingScenario ? 14 : 0;
  archive.OverwriteCancelled = false;
  if (!MoveStagedFiles(stage, Target, made, Info.Error)) {
    // Passes the Cancel on to callers, which look at WaitAbort.
    if (archive.OverwriteCancelled) archive.WaitAbort = true;
    return false;
  }
  if (DoModel && DoData && DoCMF) {
    if (!IngredientExists(Join(ext, "app.ds0"))) Remove(Join(Target, "app.ds0"));
    // Sim details of the same name may just have been replaced, so ini contents held in memory are
    // dropped before the new file is used.
    kxinifiles::CloseMemIniCache();
    Info.StandardDS1 = std1;
    dravol::AddToRecentFiles(std1);
  }
  std::error_code ec;
  // As with "zipbuild", a failed restore leaves the folder's contents for the next call to clear.
  for (const auto& de : fs::directory_iterator(ext, ec)) fs::remove_all(de.path(), ec);
  return true;
}

}  // namespace simdet
