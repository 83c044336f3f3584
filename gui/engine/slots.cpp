// Slot folders and copying files into them.
#include "gui/engine/slots.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "gui/sim/cmfread.h"
#include "gui/engine/jobmodel.h"
#include "gui/sim/solvername.h"
#include "gui/forms/qmutil.h"
#include "gui/forms/waitform.h"
#include "gui/forms/workarea.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simnames.h"
#include "gui/state/dravol.h"
#include "gui/support/caseresolve.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"

namespace runeng {

namespace {

std::vector<std::string> SplitFolders(const std::string& Path) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  while (from <= Path.size()) {
    const std::size_t slash = std::min(Path.find('/', from), Path.size());
    const std::string part = Path.substr(from, slash - from);
    if (!part.empty() && part != ".") parts.push_back(part);
    from = slash + 1;
  }
  return parts;
}

bool Fail(std::string* Why, const std::string& Code, const std::string& Text) {
  if (Why) *Why = "[CopySimFilesToDir_" + Code + "]: " + Text;
  return false;
}

bool CopyInto(const std::string& Source, const std::string& Dir, std::string* Why, const std::string& Code) {
  std::string msg;
  return qmutil::FileCopyToDirDeleteFirst(Source, Dir, msg) || Fail(Why, Code, msg);
}

// The folders of a relative name that stay below the folder it is taken
// from ("pol data" of "pol data/w7.txt"): the model in a slot folder opens
// the file there. "" for a plain name, an absolute one (opened where it is)
// and one that climbs out with "..".
std::string SlotSubFolder(const std::string& Name) {
  if (Name.empty() || Name[0] == '/') return "";
  const std::string dir = rtl::ExtractFileDir(Name);
  if (dir.empty() || dir == ".") return "";
  for (const std::string& part : SplitFolders(dir))
    if (part == "..") return "";
  return dir;
}

// The folder a slot's copies may go in: the slot's own folder in the
// program's temporary folder (an analysis's simulation runs a folder or
// more below it when the names of its statements climb with ".."); a
// folder elsewhere is its own.
std::string SlotRoot(const std::string& Dir) {
  namespace fs = std::filesystem;
  const fs::path tmp = fs::path(dravol::state.TempFolder).lexically_normal();
  const fs::path rel = fs::path(Dir).lexically_normal().lexically_relative(tmp);
  if (dravol::state.TempFolder.empty() || rel.empty() || *rel.begin() == ".." || *rel.begin() == ".") return Dir;
  return (tmp / *rel.begin()).string();
}

// A relative name that goes up a folder on its way ("../shared/w7.txt",
// "a/../w7.txt").
bool ClimbsWithDots(const std::string& Name) {
  if (Name.empty() || Name[0] == '/') return false;
  const std::vector<std::string> parts = SplitFolders(rtl::ExtractFileDir(Name));
  return std::find(parts.begin(), parts.end(), "..") != parts.end();
}

// The folder of a slot folder Dir in which the model finds Name, a name
// with "..", as the job finds it from the working folder: the folders the
// name goes down through are made (the system's open walks through them).
// Empty when the name climbs out of the slot's own folders (Why is empty),
// or a folder cannot be made (Why says why).
std::string FolderThroughDots(const std::string& Dir, const std::string& Name, std::string& Why) {
  namespace fs = std::filesystem;
  Why.clear();
  const fs::path root = fs::path(SlotRoot(Dir)).lexically_normal();
  fs::path cur = fs::path(Dir).lexically_normal();
  int below = 0;  // folders of cur under the root
  for (const auto& part : cur.lexically_relative(root))
    if (part != ".") ++below;
  for (const std::string& part : SplitFolders(rtl::ExtractFileDir(Name))) {
    if (part == "..") {
      if (below == 0) return "";
      --below;
      cur = cur.parent_path();
      continue;
    }
    const std::string made = plat::sys::make_private_folders(cur.string(), {part}, Why);
    if (made.empty()) return "";
    cur = made;
    ++below;
  }
  return cur.string();
}

// The closure, shock and CMFSTART files the sims of a type and periods
// read (some empty, some more than once).
std::vector<std::string> PartsOfSims(const simdet::TSimRecord& R, int SimType, int First, int Last, bool CmfBits,
                                     bool CmfStart) {
  std::vector<std::string> parts;
  for (int p = First; CmfBits && p <= Last; ++p) {
    const int closure = SimType == 1 ? 1 : 3;
    parts.push_back(simdet::ClosureFile(R, p, closure));
    parts.push_back(simdet::ShockFile(R, p, 1));
    parts.push_back(simdet::CommonClosureFileName(R, closure));
    parts.push_back(simdet::CommonShocksFileName(R, 1));
    if (SimType == 3) {
      parts.push_back(simdet::ExtraShockFile(R, p, false));
      parts.push_back(simdet::CommonShocksFileName(R, 3));
    }
  }
  if (CmfStart) parts.push_back(simdet::CMFStartFile(R, SimType));
  return parts;
}

void WaitText(const std::string& Second) {
  if (waitform::WaitFormShowing) waitform::WaitCaption("Preparing to run the first sim\r\n" + Second);
}

}  // namespace

void SetDosJobsWorkDir() {
  TBigJobDetails& b = engine.BigJobDetails;
  const std::string tmp = rtl::IncludeTrailingPathDelimiter(dravol::state.TempFolder);
  b.CurrentDosJobsArray[1].WorkingDir = dravol::SimRec().SimDir;
  // A name that climbs with ".." finds its copy inside the slot's own
  // folder: the slot runs as many folders below it as the names climb.
  std::string below;
  for (int i = FoldersNamesClimb(); i > 0; --i) below += "/sim";
  b.CurrentDosJobsArray[2].WorkingDir = tmp + "simdir2" + below;
  b.CurrentDosJobsArray[3].WorkingDir = tmp + "simdir3" + below;
}

bool CopySimFilesToDir(const std::string& Kind, int SimType, int First, int Last, const std::string& DestDir,
                       bool MustExist, std::string* Why) {
  const simdet::TSimRecord& R = dravol::SimRec();
  const dravol::State& st = dravol::state;
  const bool all = Kind == "all", skip = st.DoNotRerunBaseWithPolClosures;
  if (all || Kind == "model") {
    const std::string& model = simdet::model.ModelFileName;
    const bool fvs = simdet::IsFvsModel(model);
    const char* exts[2] = {fvs ? filekind::kFvsStatements : filekind::kAuxStatements,
                           fvs ? filekind::kFvsTables : filekind::kAuxTables};
    for (int i = 0; i < 2; ++i) {
      const std::string code = fvs ? (i == 0 ? "l9" : "l10") : (i == 0 ? "l5" : "l6");
      const std::string f = fvs && i == 0 ? model : simdet::ModelCompanion(model, exts[i]);
      if (!CopyInto(f, DestDir, Why, code)) return false;
    }
  }
  if (all || Kind == "data inputs") {
    for (int p = First; p <= Last; ++p)
      for (int j = 1; j <= R.NumUserFiles; ++j) {
        const int purpose = R.UserFileDetails[j].KesFilePurpose;
        if (purpose < 1 || purpose > 3) continue;
        const std::string f = kxsysutils::MakeFullPathName(
            R.SimDir, simdet::GetUserFileName(R, p, SimType, j, true, st.FirstYearInputFilesListBox, skip,
                                              engine.PolStartYearNo));
        if (!kxsysutils::FileExists(f)) {
          if (!MustExist && Kind == "data inputs") continue;
          return Fail(Why, "l11", "File " + f + " does not exist. [UserFileNo=" + std::to_string(j) + "]");
        }
        if (!CopyInto(f, DestDir, Why, "l13")) return false;
      }
  }
  if (all || Kind == "updated inputs") {
    for (int p = First; p <= Last; ++p)
      for (int j = 1; j <= R.NumUserFiles; ++j) {
        if (!R.UserFileDetails[j].IsUpdated) continue;
        const std::string f =
            kxsysutils::MakeFullPathName(R.SimDir, simdet::GetUpdatedFileName(R, p, SimType, j, skip));
        if (!kxsysutils::FileExists(f))
          return Fail(Why, "l14", "File " + f + " does not exist. [UserFileNo=" + std::to_string(j) + "]");
        if (!CopyInto(f, DestDir, Why, "l16")) return false;
      }
  }
  if (all || Kind == "cmfbits" || Kind == "cmfstart") {
    // Each file once, whatever the case of its name; where it goes in the
    // slot folder (the name the statement gives, below that folder).
    rtl::TStringList list;
    list.SetCaseSensitive(false);
    list.Duplicates = rtl::TDuplicates::dupIgnore;
    list.SetSorted(true);
    std::vector<std::pair<std::string, std::string>> copies;
    auto add = [&](const std::string& name) {
      if (name.empty()) return;
      std::vector<std::string> named;
      const std::string full = simdet::CMFBitFullFileName(R, name);
      AddFilesNamedCMFFileToList(R.SimDir, full, named);
      for (std::size_t i = 0; i < named.size(); ++i) {
        const std::string source = SolverFullFileName(R.SimDir, named[i]);
        if (list.IndexOf(source) >= 0) continue;
        list.Add(source);
        // The part itself (the first of the list) is copied into the
        // Command file; the files its statements name are opened by the
        // model from the folder it runs in, under the name they give.
        copies.emplace_back(source, i == 0 ? "" : SolverFileName(named[i]));
      }
    };
    for (const std::string& part : PartsOfSims(R, SimType, First, Last, all || Kind == "cmfbits",
                                               all || Kind == "cmfstart"))
      add(part);
    for (const auto& [source, name] : copies) {
      std::string dest = DestDir;
      const std::string sub = SlotSubFolder(name);
      if (!sub.empty()) {
        std::string why;
        dest = plat::sys::make_private_folders(DestDir, SplitFolders(sub), why);
        if (dest.empty()) return Fail(Why, "l17", why);
      } else if (ClimbsWithDots(name)) {
        std::string why;
        const std::string through = FolderThroughDots(DestDir, name, why);
        if (!why.empty()) return Fail(Why, "l17", why);
        if (!through.empty()) dest = through;
      }
      if (!CopyInto(source, dest, Why, "l18")) return false;
    }
  }
  return true;
}

int FoldersNamesClimb() {
  const simdet::TSimRecord& R = dravol::SimRec();
  int most = 0;
  for (int t = 1; t <= 3; ++t)
    for (const std::string& part : PartsOfSims(R, t, 1, R.NumYear, true, true)) {
      if (part.empty()) continue;
      std::vector<std::string> named;
      AddFilesNamedCMFFileToList(R.SimDir, simdet::CMFBitFullFileName(R, part), named);
      for (std::size_t i = 1; i < named.size(); ++i) {
        const std::string name = SolverFileName(named[i]);
        if (!ClimbsWithDots(name)) continue;
        int level = 0;  // below the working folder; negative above it
        for (const std::string& f : SplitFolders(rtl::ExtractFileDir(name))) {
          level += f == ".." ? -1 : 1;
          most = std::max(most, -level);
        }
      }
    }
  return most;
}

bool CopyMostSimFilesToWorkDir() {
  TBigJobDetails& b = engine.BigJobDetails;
  for (int slot = std::max(2, engine.FirstSlot); slot <= engine.LastSlot; ++slot) {
    const std::string dir = b.CurrentDosJobsArray[slot].WorkingDir;
    const std::string n = std::to_string(slot);
    // The slot folders lie in the program's own temporary folder: made
    // private there, and owned, so that clearing them acts nowhere else.
    std::string why;
    const std::string root = SlotRoot(dir);
    std::vector<std::string> parts{rtl::ExtractFileName(root)};
    if (root != dir) {
      const std::vector<std::string> more = SplitFolders(std::filesystem::path(dir).lexically_relative(root).string());
      parts.insert(parts.end(), more.begin(), more.end());
    }
    const std::string made = plat::sys::make_private_folders(rtl::ExtractFileDir(root), parts, why);
    if (made.empty() || !kxsysutils::DirectoryExists(dir)) {
      workarea::KXMsgDlg("Cannot create directory " + dir, wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 9399);
      return false;
    }
    plat::sys::add_owned_folder(root);
    // A failed copy is told to the user: the start is abandoned after it.
    auto copyFailed = [&]() {
      workarea::KXMsgDlg("Sorry, cannot copy the files the jobs need into the folder of job number " + n + ":\r\n   " +
                             dir + "\r\n" + why,
                         wnd::mtError, wnd::Btn(wnd::mbOK), 0);
      return false;
    };
    WaitText("[Copying model files to SimDir" + n + "]");
    if (!CopySimFilesToDir("model", 0, 0, 0, dir, true, &why)) return copyFailed();
    WaitText("[Copying input data files to SimDir" + n + "]");
    if (!CopySimFilesToDir("data inputs", 1, 1, 1, dir, true, &why)) return copyFailed();
    for (int t = 1; t <= 3; ++t)
      if (b.SimStartYearNo[t] > 1 &&
          !CopySimFilesToDir("data inputs", t, b.SimStartYearNo[t], b.SimEndYearNo[t], dir, false, &why))
        return copyFailed();
    WaitText("[Copying Closure/Shocks files to SimDir" + n + "]");
    for (int t = 1; t <= 3; ++t) {
      if (!CopySimFilesToDir("cmfstart", t, 0, 0, dir, true, &why)) return copyFailed();
      if (!CopySimFilesToDir("cmfbits", t, b.SimStartYearNo[t], b.SimEndYearNo[t], dir, true, &why))
        return copyFailed();
    }
    // The results map goes along only when one is set and exists.
    const std::string& map = dravol::state.ResultsMapFile;
    if (!map.empty() && kxsysutils::FileExists(map)) {
      const std::string copy = kxsysutils::MakeFullFileName(dir, rtl::ExtractFileName(map));
      if (kxsysutils::FileExists(copy) && !qmutil::DeleteFileAndCheck(copy)) return false;
      kxutil::FileCopy(map, copy);
      if (!kxsysutils::FileExists(copy)) {
        workarea::KXMsgDlg("Cound not create " + copy, wnd::mtError, wnd::Btn(wnd::mbOK), 0);
        return false;
      }
    }
  }
  return true;
}

}  // namespace runeng
