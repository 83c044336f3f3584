#include "gui/state/dravol.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "gui/data/hardata.h"
#include "gui/data/harrecords.h"
#include "gui/forms/appinstance.h"
#include "gui/forms/workarea.h"
#include "gui/state/datafiles.h"
#include "gui/state/modelrec.h"
#include "gui/state/statelocal.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "gui/support/post_programs.h"
#include "gui/support/txtfile.h"
#include "platform/process/process.h"
#include "platform/rtl/sysutils.h"
#include "platform/system/system.h"

namespace dravol {

namespace {

simdet::TSimRecord& TheRecord() {
  static simdet::TSimRecord r;
  return r;
}

std::shared_ptr<IDravolinForm>& Registered() {
  static std::shared_ptr<IDravolinForm> f;
  return f;
}

}  // namespace

simdet::TSimRecord& SimRec() { return TheRecord(); }

void ResetState() {
  state = State{};
  state.ProgramFolder = rtl::ExtractFileDir(plat::sys::program_file());
  simdet::InitialiseSimRec(SimRec());
  simdet::SetSimRecordDefault(SimRec(), state.ProgramFolder, false);
  simdet::CalcDataYearForPeriod(SimRec());
}

namespace {

// True when Folder and its "clos-sh" exist (made when missing) and a file
// can be made in "clos-sh".
bool ArchiveFolderUsable(const std::string& Folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path clsh = fs::path(Folder) / "clos-sh";
  fs::create_directories(clsh, ec);
  if (ec || !fs::is_directory(clsh, ec)) return false;
  return ::access(clsh.c_str(), W_OK | X_OK) == 0 && ::access(Folder.c_str(), W_OK | X_OK) == 0;
}

std::string UserDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "") + "/.local/share";
}

}  // namespace

std::string ArchiveFolder() {
  return state.ArchiveFolder.empty() ? kxsysutils::MakeFullFileName(state.ProgramFolder, "archive")
                                     : state.ArchiveFolder;
}

void SetUpArchiveFolder() {
  const std::string own = kxsysutils::MakeFullFileName(state.ProgramFolder, "archive");
  state.ArchiveInUserDataFolder = !ArchiveFolderUsable(own);
  state.ArchiveFolder = own;
  if (state.ArchiveInUserDataFolder) {
    state.ArchiveFolder = UserDataFolder() + "/dravolin/archive";
    // Made when it can be; a folder that cannot be made is still the one
    // offered, and the zip commands then say what failed.
    (void)ArchiveFolderUsable(state.ArchiveFolder);
  }
}

std::string ArchiveFolderReport() {
  return ArchiveFolder() + (state.ArchiveInUserDataFolder
                                ? " [in the user's data folder: the program's folder takes no new folder]"
                                : " [in the program's folder]");
}

void AddToRecentFiles(const std::string& FileName) {
  if (!state.MRUItems) {
    state.MRUItems = std::make_shared<mruitems::TMRUItems>();
    state.MRUItems->SetUp(nullptr, nullptr, 15, nullptr, kxsysutils::MakeFullFileName(state.KeepFolder, "DravolinF.ini"),
                          kxsysutils::MakeFullFileName(state.KeepFolder, "Dravolin.ini"), "MRUFiles");
  }
  state.MRUItems->Add(FileName);
}

// ---- The window and its stand-in ---------------------------------------------------------------

void TRecordingForm::CloseInBatchMode(bool HasBeenError, const std::string& ErrorMessage) {
  Calls.push_back(std::string("CloseInBatchMode(") + (HasBeenError ? "true" : "false") + "," + ErrorMessage + ")");
  if (HasBeenError) state.BatchRunHadError = true;
}

void TRecordingForm::SetMainFormCaption(bool WithSim) {
  Calls.push_back(std::string("SetMainFormCaption(") + (WithSim ? "true" : "false") + ")");
}

bool TRecordingForm::TabbedNotebook1Changing(int Index) {
  Calls.push_back("TabbedNotebook1Changing(" + std::to_string(Index) + ")");
  return true;
}

bool TRecordingForm::FirstYearInputFilesListBoxChange(int Index) {
  Calls.push_back("FirstYearInputFilesListBoxChange(" + std::to_string(Index) + ")");
  return false;
}

void TRecordingForm::ShowPage(int Index) {
  Calls.push_back("ShowPage(" + std::to_string(Index) + ")");
  state.ActivePage = Index;
}

TRecordingForm& Recorder() {
  static TRecordingForm r;
  return r;
}

IDravolinForm& Form() {
  if (Registered()) return *Registered();
  return Recorder();
}

void RegisterForm(std::shared_ptr<IDravolinForm> F) { Registered() = std::move(F); }

// ---- Options set silently -----------------------------------------------------------------------

void UpdateRerunBaseWithPolClosures(bool DoNotRerun) {
  state.DoNotRerunBaseWithPolClosures = DoNotRerun;
  state.DoRerunBaseWithPolClosures1 = !DoNotRerun;
  state.DoNotRerunBaseWithPolClosures1 = DoNotRerun;
  state.DoPartOfRerunEnabled = !DoNotRerun;
  state.RerunControlsEnabled = !DoNotRerun;
  if (DoNotRerun) {
    SimRec().CMFbits[-1][3] = "N/A";
    simdet::UpdateCMFBitsFileNames(SimRec());
  }
}

void WhetherToDeleteTempDirFilesOnExit(bool DeleteThem, bool Silent) {
  state.DeleteTempFilesOnExit = DeleteThem;
  state.DelTempDirFileswhenExit1 = DeleteThem;
  state.DoNotDelTempDirFileswhenExit1 = !DeleteThem;
  if (!Silent)
    Info(std::string("Will ") + (DeleteThem ? "" : "not ") +
             "delete all files in Temporary Directory when you exit from " + "Dravolin" + ".",
         7112);
}

std::string CreateJobsLogFileIfNecessary() {
  if (state.JobsLogFile.empty() || kxsysutils::FileExists(state.JobsLogFile)) return {};
  const kxgenfunc::TResult<> r = txtfile::TxtCreateEmpty(state.JobsLogFile);
  if (kxsysutils::FileExists(state.JobsLogFile)) return {};
  return r.Msg.empty() ? "Cannot create file " + state.JobsLogFile : r.Msg;
}

void StartAddToJobsLogFile(bool NewCheckedValue, bool Silent) {
  state.AddtoJobsLogFile1 = NewCheckedValue;
  state.JobsLogError.clear();
  std::string why;
  if (NewCheckedValue) why = CreateJobsLogFileIfNecessary();
  // The options say to keep the log: the option is not written back
  // unticked, and a job whose lines are then lost says so at its end (the
  // append names the log and why); a run that writes no lines is not
  // failed for it.
  if (!why.empty() && !Silent) state.AddtoJobsLogFile1 = false;
  state.AddToJobsLog = state.AddtoJobsLogFile1;
  if (!Silent)
    Info(state.AddToJobsLog ? "Will add to Jobs Log File:\r\n" + state.JobsLogFile
                            : "Will not add to the Jobs Log File" + (why.empty() ? std::string() : ":\r\n" + why),
         7110);
}

void SetDeveloperMode(bool On) {
  state.DeveloperMode = On;
  state.NotDeveloperMode = !On;
}

void BringDravolinToFrontWhenComplete1Click() {
  state.BringToFrontWhenComplete = !state.BringToFrontWhenComplete;
  workarea::KXMsgDlg(std::string("Will") + (state.BringToFrontWhenComplete ? " " : " not ") +
                         "bring program to front when job is complete.",
                     wnd::mtInformation, wnd::Btn(wnd::mbOK), 0);
}

// ---- Model files and first-period inputs ------------------------------------------------------------

bool ExtractDataFileInfo(const std::string& Line, TDataFileInfo& Info) {
  Info = TDataFileInfo{};
  if (Line.size() < 30) return false;
  auto cols = [&](std::size_t from, std::size_t to) {  // 1-based, inclusive
    if (from > Line.size()) return std::string();
    return Line.substr(from - 1, std::min(to, Line.size()) - from + 1);
  };
  for (char c : cols(1, 20))
    if (c != ' ') Info.LogicalName += c;
  Info.InOut = rtl::LowerCase(cols(23, 25));
  if (Info.InOut == "in ") Info.InOut = "in";
  Info.Updated = Line[29] == 'y' || Line[29] == 'Y';
  Info.Type = rtl::LowerCase(cols(33, 35));
  Info.First36 = cols(1, 36);
  Info.ActualName = Line.size() >= 38 ? Line.substr(37) : std::string();
  return true;
}

std::string FindLogicalNameInputFile(const std::string& TextBeforeEquals) {
  std::string s = rtl::TrimLeft(TextBeforeEquals);
  if (s.size() >= 5 && rtl::SameText(s.substr(0, 5), "File ")) s = s.substr(5);
  const std::size_t eq = s.find('=');
  if (eq != std::string::npos) s = s.substr(0, eq);
  return rtl::Trim(s);
}

simdet::TFirstPeriodFile FirstYearInputFilesListBoxLine(const std::string& LogicalName, const std::string& FileName,
                                                        const simdet::TSimRecord& R) {
  const int n = simdet::UserFileNumber(R, LogicalName);
  return {rtl::Trim(LogicalName), rtl::Trim(FileName), rtl::Trim(n > 0 ? R.UserFileDetails[n].LabellingInfo : "")};
}

int GetFirstYearFileNumber(bool /*Flag*/, const simdet::TFirstPeriodFiles& List, const std::string& LogicalName) {
  const std::string want = simdet::NoBlanksLower(LogicalName);
  for (std::size_t i = 0; i < List.size(); ++i)
    if (simdet::NoBlanksLower(List[i].LogicalName) == want) return static_cast<int>(i) + 1;
  return -1;
}

void RegenerateInputFilesListBox(const std::string& SavedLinesFile, simdet::TFirstPeriodFiles& List,
                                 const std::vector<std::string>& ModelFilesList, const simdet::TSimRecord& R) {
  simdet::TFirstPeriodFiles saved;
  {
    std::ifstream in(SavedLinesFile, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      saved.push_back(simdet::ParseFirstPeriodFileText(line));
    }
  }
  RegenerateInputFilesListBoxFrom(saved, List, ModelFilesList, R);
}

void RegenerateInputFilesListBoxFrom(const simdet::TFirstPeriodFiles& saved, simdet::TFirstPeriodFiles& List,
                                     const std::vector<std::string>& ModelFilesList, const simdet::TSimRecord& R) {
  List.clear();
  for (const std::string& entry : ModelFilesList) {
    TDataFileInfo d;
    if (!ExtractDataFileInfo(entry, d) || d.InOut != "in" || (!d.LogicalName.empty() && d.LogicalName[0] == '('))
      continue;
    std::string file = "??";
    const int n = GetFirstYearFileNumber(true, saved, d.LogicalName);
    if (n >= 1) {
      const std::string& f = saved[static_cast<std::size_t>(n - 1)].FileName;
      // A list saved under the folder where the simulation was first
      // stored follows it to the current working folder.
      const std::string full =
          f.empty() || f == "??" ? f
                                 : kxsysutils::MakeFullPathName(R.SimDir, kxsysutils::FixPathStart(f, R.OrgSimDir, R.SimDir));
      if (!full.empty() && full != "??" && kxsysutils::FileExists(full)) file = full;
    }
    List.push_back(FirstYearInputFilesListBoxLine(d.LogicalName, file, R));
  }
}

std::string ModelAXTFVTFileFullName() {
  const std::string& m = simdet::model.ModelFileName;
  return simdet::ModelCompanion(m, simdet::IsFvsModel(m) ? filekind::kFvsTables : filekind::kAuxTables);
}

bool NeedMinFileThisModel() {
  kxhar::THarStream f;
  bool fuji = false;
  std::string emes;
  return !kxhar::OpenHarFile(f, ModelAXTFVTFileFullName(), fuji, emes);
}

std::string SimulationExeFullName() {
  const std::string& m = simdet::model.ModelFileName;
  if (m.empty()) return "";
  if (!simdet::IsFvsModel(m)) return m;
  std::string full;
  return IsAvailable("falvor", full) ? full : "";
}

namespace {
bool IsPostProgram(const std::string& n) { return postprograms::IsPostShortName(n, postprograms::PostKind::Dynamic); }

bool Usable(const std::string& f) {
  std::error_code ec;
  return std::filesystem::is_regular_file(f, ec) && ::access(f.c_str(), X_OK) == 0;
}

// The post-processing program of short name n (lower case) in Folder,
// name + "a"; empty when it is no program there.
std::string PostProgramIn(const std::string& Folder, const std::string& n) {
  const std::string f = kxsysutils::MakeFullFileName(Folder, n + "a");
  return !Folder.empty() && Usable(f) ? f : "";
}

// The short name, lowered and without ".exe".
std::string ShortProgramName(const std::string& Name) {
  std::string n = rtl::LowerCase(Name);
  if (n.size() > 4 && n.substr(n.size() - 4) == ".exe") n.resize(n.size() - 4);
  return n;
}
}  // namespace

bool IsAvailable(const std::string& ShortName, std::string& FullName) {
  FullName.clear();
  const std::string n = ShortProgramName(ShortName);
  if (n.empty() || n.find('/') != std::string::npos) return false;
  // The post-processing programs: name + "a" in the program's folder, nothing else.
  if (IsPostProgram(n)) {
    FullName = PostProgramIn(state.ProgramFolder, n);
    return !FullName.empty();
  }
  // The user's own choice comes first.
  const std::string* chosen = n == "brintel"   ? &state.SOLViewerProgram
                              : n == "lumivar" ? &state.HARViewerProgram
                              : n == "editor"  ? &state.EditorProgram
                                               : nullptr;
  if (chosen && !chosen->empty() && kxsysutils::FileExists(*chosen)) {
    FullName = *chosen;
    return true;
  }
  const std::string product = kxutil::GetKestranDir();
  const std::vector<std::string> bases =
      n == "editor" ? std::vector<std::string>{"scrivet", "quillon"} : std::vector<std::string>{n};
  for (const std::string& b : bases) {
    std::vector<std::string> candidates;
    if (!state.KestranProgramsFolder.empty())
      candidates.push_back(kxsysutils::MakeFullFileName(state.KestranProgramsFolder, b));
    if (!state.ProgramFolder.empty()) {
      const std::string inProgram = kxsysutils::MakeFullFileName(state.ProgramFolder, b);
      if (n == "editor" || n == "brintel" || n == "lumivar")
        candidates.insert(candidates.begin(), inProgram);
      else
        candidates.push_back(inProgram);
    }
    for (const std::string& c : candidates)
      if (Usable(c)) {
        FullName = c;
        return true;
      }
    // Along PATH: absolute folders only, never the current folder.
    const std::string onPath = plat::proc::find_in_path(b, plat::sys::environment("PATH"));
    if (!onPath.empty()) {
      FullName = onPath;
      return true;
    }
    if (!product.empty()) {
      std::vector<std::string> more = {kxsysutils::MakeFullFileName(product, b)};
      if (n == "editor" || n == "lumivar") more.push_back(kxsysutils::MakeFullFileName({product, "WENDRIX", b}));
      if (n == "brintel") more.push_back(kxsysutils::MakeFullFileName({product, "WENDRIX", "BRINTEL", b}));
      for (const std::string& c : more)
        if (Usable(c)) {
          FullName = c;
          return true;
        }
    }
  }
  return false;
}

kxgenfunc::TResult<> IsAvailable_2(const std::string& Name) {
  kxgenfunc::TResult<> r;
  std::string path;
  const bool ok = IsAvailable(Name, path);
  r.SetResult(ok, ok ? 0 : -1, "", rtl::Variant(path));
  return r;
}

namespace {
// Where IsAvailable looked for a program, for the message that says it is
// missing: for a post-processing program its file in the program's folder
// and why that is no program, else ProgramSearchText.
std::string WhereProgramWasSought(const std::string& Name, const std::string& ProgramFolder) {
  const std::string n = ShortProgramName(Name);
  if (!IsPostProgram(n)) return state.ProgramSearchText;
  if (ProgramFolder.empty()) return "Dravolin looks for it in its own folder, which is not known.";
  const std::string f = kxsysutils::MakeFullFileName(ProgramFolder, n + "a");
  std::error_code ec;
  const char* why = !std::filesystem::exists(f, ec)            ? "where there is no such file."
                    : !std::filesystem::is_regular_file(f, ec) ? "where that is not a program file."
                                                               : "where that file cannot be run.";
  return "Dravolin looks for it as the file " + n + "a in its own folder\r\n  " + ProgramFolder + "\r\n" + why;
}

void SayNotAvailable(const std::string& Name, const std::string& ProgramFolder) {
  workarea::KXMsgDlg("The program " + rtl::UpperCase(Name) + " is not available.\r\n" +
                         WhereProgramWasSought(Name, ProgramFolder),
                     wnd::mtError, wnd::Btns(wnd::mbOK, wnd::mbHelp), 7067);
}
}  // namespace

bool IsNotAvailable(const std::string& Name, std::string& Path) {
  if (IsAvailable(Name, Path)) return false;
  SayNotAvailable(Name, state.ProgramFolder);
  return true;
}

bool PostProgramIsNotAvailable(const std::string& ProgramFolder, const std::string& Name, std::string& Path) {
  Path = PostProgramIn(ProgramFolder, ShortProgramName(Name));
  if (!Path.empty()) return false;
  SayNotAvailable(Name, ProgramFolder);
  return true;
}

bool CheckShortNamesFirstYearInputFiles(int Index, const std::string& FileName, bool Silent) {
  const simdet::TFirstPeriodFiles& list = state.FirstYearInputFilesListBox;
  const std::string want = simdet::NoBlanksLower(rtl::ExtractFileName(FileName));
  bool ok = true;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (static_cast<int>(i) == Index) continue;
    const std::string& f = list[i].FileName;
    if (f.empty() || f[0] == '?' || simdet::NoBlanksLower(rtl::ExtractFileName(f)) != want) continue;
    ok = false;
    if (!Silent)
      Info(
          "Cannot use this name since apart from the directory it is in,\r\nit is the same as the name for logical "
          "file " +
              list[i].LogicalName,
          0);
  }
  return ok;
}


void SetUpKeepRunInfo(const std::string& KeepFolder, TKeepRunInfo& Info) {
  Info.RunIniFileNames = {kxsysutils::MakeFullFileName(KeepFolder, "base.ini"),
                          kxsysutils::MakeFullFileName(KeepFolder, "rbase.ini"),
                          kxsysutils::MakeFullFileName(KeepFolder, "pol.ini")};
}

std::string RunIniFileName(const TKeepRunInfo& Info, int SimType) {
  return SimType >= 1 && SimType <= 3 ? Info.RunIniFileNames[static_cast<std::size_t>(SimType - 1)] : "";
}

bool KeepFolderIsAnotherCopys(std::string* Why, const std::string& What) {
  if (Why) Why->clear();
  if (!state.KeepFolderOfAnotherCopy) return false;
  std::string parts, unusable;
  appinstance::TKeepFolderUser user;
  if (appinstance::TakeKeepFolderLock(state.KeepFolder, "dravolin", &parts, std::chrono::seconds(10), &unusable,
                                      &user)) {
    state.KeepFolderOfAnotherCopy = false;
    return false;
  }
  if (Why) {
    const std::string& running = !parts.empty() ? parts : user.Parts;
    if (!running.empty())
      *Why = "Cannot " + What + " since a part of a job of another copy of Dravolin in the keep folder " +
             state.KeepFolder + " is still running: " + running + ".";
    else if (!unusable.empty())
      *Why = "Cannot " + What + " since " + unusable + ".";
    else
      *Why = "Cannot " + What + " since another copy of Dravolin uses the keep folder " + state.KeepFolder + ": " +
             (user.Copy.empty() ? std::string("a copy of another session") : user.Copy) +
             ". Run the job from that copy, or close it first.";
  }
  return true;
}

}  // namespace dravol
