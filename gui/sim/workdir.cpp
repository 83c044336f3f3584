#include "gui/sim/workdir.h"

#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "gui/data/harrecords.h"
#include "gui/forms/workarea.h"
#include "gui/state/dravol.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simlocal.h"
#include "gui/support/filekinds.h"
#include "platform/rtl/datetime.h"
#include "gui/support/general.h"
#include "platform/window/window.h"

namespace fs = std::filesystem;

namespace simdet {

namespace {

constexpr int kCleanupHelp = 637215;
constexpr int kScenarioDeleteHelp = 7161;

bool IsPlainVisibleFile(const fs::directory_entry& e) {
  const std::string n = e.path().filename().string();
  if (n.empty() || n[0] == '.') return false;
  std::error_code ec;
  return e.is_regular_file(ec) && !e.is_symlink(ec);
}

}  // namespace

// ---------------------------------------------------------------- clean-up

const std::vector<std::string>& DrvlDelMasks() {
  // "\?" is a plain question mark: it keeps "??-" from reading as a trigraph.
  static const std::vector<std::string> kMasks = {
      "??\?-???\?-*.har", "???\?-*.txt", "*.csv", "*.bot", "*.top", "*.rsl",   "*.sl4",
      "*.slc",          "*.sli",      "*.sol", "*.udc", "*.bak", "*.log",   "???\?-*.cmf",
      "*.ds3",          "*.ds4",      "*.ds5", "*.aal", "*.xx",  "batchjob*.ds?", "*assert-arith-fail.har"};
  return kMasks;
}

std::string ListDrvlDelMasks() {
  std::string s;
  const auto& m = DrvlDelMasks();
  for (std::size_t i = 0; i < m.size(); ++i) {
    s += "  " + m[i];
    if ((i + 1) % 5 == 0 && i + 1 < m.size()) s += kCrLf;
  }
  return s;
}

void WildList(const std::string& Folder, const std::string& Mask, std::vector<std::string>& List, int& Count,
              std::int64_t& TotalSize) {
  std::error_code ec;
  std::vector<fs::directory_entry> found;
  for (auto it = fs::directory_iterator(Folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (IsPlainVisibleFile(*it) && ::fnmatch(Mask.c_str(), it->path().filename().c_str(), FNM_CASEFOLD) == 0)
      found.push_back(*it);
  std::sort(found.begin(), found.end(),
            [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.path() < b.path(); });
  for (const auto& e : found) {
    const std::string n = e.path().filename().string();
    // A file matching two masks is listed, counted and deleted once.
    if (std::find(List.begin(), List.end(), n) != List.end()) continue;
    List.push_back(n);
    ++Count;
    std::error_code ec2;
    const auto size = e.file_size(ec2);
    if (!ec2) TotalSize += static_cast<std::int64_t>(size);
  }
}

void ListJunkDrvlFolder(const std::string& Folder, std::vector<std::string>& List, int& Count,
                        std::int64_t& TotalSize) {
  Count = 0;
  TotalSize = 0;
  for (const std::string& m : DrvlDelMasks()) WildList(Folder, m, List, Count, TotalSize);
}

int CleanupWorkdir() {
  const std::string folder = dravol::SimRec().SimDir;
  const std::string listfile = Join(folder, kJunkListName);
  std::vector<std::string> list;
  int count = 0;
  std::int64_t total = 0;
  ListJunkDrvlFolder(folder, list, count, total);
  std::string text, err;
  for (const std::string& n : list) text += n + kCrLf;
  kxhar::WriteFileReplacing(listfile, text, err);
  std::string msg =
      "Identifies (and optionally deletes) files which could be recreated by\r\nrerunning simulations, i.e., files "
      "that match the following patterns:\r\n" +
      ListDrvlDelMasks() + kCrLf + "Identified " + std::to_string(count) + " such files, size " +
      general::DigitalSizeString(total) + kCrLf + "in the folder: " + folder;
  if (count == 0) {
    workarea::KXMsgDlg(msg, wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), kCleanupHelp);
    return 0;
  }
  msg += std::string(kCrLf) + "These are listed in the file " + listfile + kCrLf + kCrLf +
         "If you press OK, those files will be DELETED." + kCrLf + "If in doubt, press CANCEL, then examine the file: " +
         kCrLf + "  " + listfile + kCrLf + kCrLf + "Please ensure that HAR files (eg, shock files) that you need to keep" +
         kCrLf + " do NOT match the pattern ??\?-???\?-*.har." + kCrLf + kCrLf + "Click Help for more information.";
  if (workarea::KXMsgDlg(msg, wnd::mtConfirmation, wnd::Btns(wnd::mbOK, wnd::mbCancel, wnd::mbHelp), kCleanupHelp) !=
      wnd::mrOk)
    return 0;
  int deleted = 0;
  for (const std::string& n : list) {
    // Bare names of the folder only: the deletion never leaves it.
    if (n.find('/') != std::string::npos) continue;
    std::error_code ec;
    if (fs::remove(Join(folder, n), ec) && !ec) ++deleted;
  }
  workarea::KXMsgDlg("Deleted " + std::to_string(deleted) + " files from folder:" + kCrLf + "  " + folder,
                     wnd::mtInformation, wnd::Btn(wnd::mbOK), kCleanupHelp);
  return deleted;
}

// ---------------------------------------------------------------- scenarios

std::vector<std::string> FindScenariosInDir(const std::string& Folder) {
  struct Item {
    std::string name;
    fs::file_time_type time;
  };
  std::vector<Item> items;
  std::error_code ec;
  for (auto it = fs::directory_iterator(Folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    std::error_code ec2;
    if (it->is_directory(ec2)) continue;
    const fs::path p = it->path();
    if (p.extension() != filekind::kSimDetails) continue;
    fs::path ds2 = p;
    ds2.replace_extension(filekind::kSimRecord);
    if (!fs::exists(ds2, ec2)) continue;
    items.push_back({p.filename().string(), it->last_write_time(ec2)});
  }
  // Oldest first; equal times by name, so the order is stable.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    return a.time != b.time ? a.time < b.time : a.name < b.name;
  });
  std::vector<std::string> names;
  for (const Item& i : items) names.push_back(i.name);
  return names;
}

bool DeleteOneScenario(const std::string& Ds1Name, std::vector<std::string>& NotDeleted) {
  bool ok = true;
  for (const char* ext : {filekind::kSimDetails, filekind::kSimRecord, filekind::kSimDescription}) {
    const std::string f = fs::path(Ds1Name).replace_extension(ext).string();
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(f, ec))) continue;
    fs::remove(f, ec);
    if (ec || fs::exists(fs::symlink_status(f, ec))) {
      NotDeleted.push_back(f);
      ok = false;
    }
  }
  return ok;
}

int DeleteScenarios(const std::string& Folder, const std::vector<std::string>& Chosen) {
  std::vector<std::string> removed, failed;
  for (const std::string& n : Chosen) {
    if (n.find('/') != std::string::npos) continue;
    if (DeleteOneScenario(Join(Folder, n), failed)) removed.push_back(n);
  }
  if (removed.empty() && failed.empty()) return 0;
  std::string msg;
  if (!removed.empty()) {
    msg = "Have deleted the following " + std::to_string(removed.size()) + " scenarios from" + kCrLf + Folder + " :";
    for (const std::string& n : removed) msg += kCrLf + n;
  }
  if (!failed.empty()) {
    if (!msg.empty()) msg += kCrLf;
    msg += "Could not delete the following files:";
    for (const std::string& f : failed) msg += kCrLf + f;
  }
  workarea::KXMsgDlg(msg, wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), kScenarioDeleteHelp);
  return static_cast<int>(removed.size());
}

// ---------------------------------------------------------------- description

std::string SimDescriptionHeading(const TSimRecord& R, bool DoNotRerun) {
  static const char* const kTypeNames[] = {"Base", "Rerun", "Policy"};
  std::string names;
  for (int i = 1; i <= 3; ++i) {
    if (R.SimName[i].empty() || (i == 2 && DoNotRerun)) continue;
    names += std::string("   ") + kTypeNames[i - 1] + ": " + R.SimName[i];
  }
  return std::string("Simulation Description for Sim Names:") + kCrLf + names + kCrLf +
         "This Simulation Description file was begun on " + rtl::DateTimeToStr(rtl::Now()) + kCrLf +
         " when the Working Directory was:" + kCrLf + "   " + R.SimDir + kCrLf + " " + kCrLf;
}

std::string EditSimDescriptionProcedure(bool Silent) {
  const TSimRecord& r = dravol::SimRec();
  const bool norerun = dravol::state.DoNotRerunBaseWithPolClosures;
  const std::string name = GetSimDescriptionFileName(model.ModelName, r.SimName, r.DravolinFileNames, r.SimDir, norerun);
  std::string msg;
  std::error_code ec;
  if (fs::exists(name, ec)) {
    msg = "The current Simulation Description for these Simulation Details\r\n is in the file\r\n   " + name + kCrLf +
          "You may edit this file and then save the changes.";
  } else {
    const std::string text = SimDescriptionHeading(r, norerun);
    std::string err;
    if (!kxhar::WriteFileReplacing(name, text, err)) {
      // Silent or not, a description that could not be made is said so: the
      // editor would open an empty, unnamed file.
      workarea::KXMsgDlg("Cannot write the Simulation Description file\r\n   " + name + kCrLf + err, wnd::mtError,
                         wnd::Btns(wnd::mbOK, wnd::mbHelp), 7129);
      return "";
    }
    msg = "At present there is no Simulation Description for these Simulation Details.\r\nYou may edit the file\r\n   " +
          name + kCrLf + " and then save the changes.";
  }
  if (!Silent) {
    workarea::KXMsgDlg(msg, wnd::mtInformation, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7129);
    dravol::RunEditor(name);
  }
  return name;
}

// ---------------------------------------------------------------- omitting periods

bool OmitPeriodsAtStart(TSimRecord& R, int N) {
  if (N < 1 || N >= R.NumYear) return false;
  R.StartDataYear = R.TrueDataYearForPeriod[N];
  R.StartDataQuarterOrMonth = R.QuarterorMonthForPeriod[N];
  for (int i = 1; i <= R.NumYear - N; ++i) {
    R.LengthPeriods[i] = R.LengthPeriods[i + N];
    for (int c = 1; c <= 4; ++c) R.CMFbits[i][c] = R.CMFbits[i + N][c];
  }
  R.NumYear -= N;
  CalcDataYearForPeriod(R);
  return true;
}

}  // namespace simdet
