#include "gui/main/batchmode.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "gui/engine/bigjob.h"
#include "gui/engine/jobio.h"
#include "gui/sim/runsettings.h"
#include "gui/sim/solmdlg.h"
#include "gui/main/accruns.h"
#include "gui/main/savestate.h"
#include "gui/main/mainlocal.h"
#include "gui/main/reports.h"
#include "gui/main/zipcmds.h"
#include "gui/sim/modelload.h"
#include "gui/sim/options.h"
#include "gui/engine/poltobase.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simrecfile.h"
#include "gui/ssa/setup.h"
#include "gui/state/dravol.h"
#include "gui/support/filekinds.h"
#include "gui/support/kxdebuginfo.h"
#include "gui/support/kxsysutils_paths.h"
#include "gui/support/kxutil.h"
#include "platform/rtl/sysutils.h"
#include "runtime/file_make.h"

namespace dravol {

namespace fs = std::filesystem;

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

bool ToInt(const std::string& s, std::int32_t& v) {
  const std::string t = Trim(s);
  if (t.empty()) return false;
  const char* b = t.data();
  if (*b == '+') ++b;
  auto r = std::from_chars(b, t.data() + t.size(), v);
  return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

std::string Now() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%d/%m/%Y %H:%M:%S", &tm);
  return buf;
}

const std::string kStartPlus(48, '+');
const std::string kEndPlus(37, '+');

std::string WorkDir() { return SimRec().SimDir; }

std::string DefaultDS1Name() {
  return simdet::GetOfferDS1Name(simdet::model.ModelName, SimRec().SimName, SimRec().DravolinFileNames, WorkDir(),
                                 state.DoNotRerunBaseWithPolClosures);
}

std::string DefaultDS1Stem() { return fs::path(DefaultDS1Name()).stem().string(); }

// The last period 1..NumYear whose data year is Year; 0 when none.
int PeriodOfYear(int Year) {
  const auto& R = SimRec();
  int found = 0;
  for (int p = 1; p <= R.NumYear && p <= simdet::kMaxYear; ++p)
    if (R.DataYearForPeriod[p] == Year) found = p;
  return found;
}

// A name stem the program writes into output and Command-file names.
bool PlainStem(const std::string& s, bool AllowDash) {
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [&](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (AllowDash && c == '-');
  });
}

bool IsOptionWord(const std::string& p1) {
  static const char* words[] = {"-poltobase", "-loadsim",  "-loadzip",  "-loadclshzip",         "-solmeth",
                                "-altsolmeth", "-accruns", "-savesim", "-viewbatchjobslogfile", "-maxconcssa",
                                "-checkwheretostart", "-concsolves", "-writerep"};
  for (const char* w : words)
    if (p1 == w) return true;
  return p1.compare(0, 10, "-dossa-par") == 0;
}

struct Parsed {
  std::string Begin;  // the rest of the "Begin batch job:" line
  std::vector<std::string> Extra;
  std::string Error;
};

std::string P(const std::vector<std::string>& v, std::size_t i) { return i < v.size() ? v[i] : std::string(); }

void EndWithError(const std::string& Text) { Form().CloseInBatchMode(true, Text); }

std::string KeepFolderRecordsLine() {
  return "The run records are read from the keep folder " + state.KeepFolder + ".";
}

// An analysis solves again the job last run with this keep folder: the
// sim details kept from that run and its run records. Without them there
// is no job to take, whatever the program's defaults would name.
bool AJobHasRun() {
  std::error_code ec;
  return !state.CurrentStateReadError && !state.CurrentStateFile.empty() && fs::exists(state.CurrentStateFile, ec) &&
         fs::exists(RunIniFileName(state.KeepRunInfo, 1), ec);
}

std::string AnalysedJobLine() {
  const auto& R = SimRec();
  std::string names;
  for (int t = 1; t <= 3; ++t) {
    if (R.SimName[t].empty() || (t == 2 && state.DoNotRerunBaseWithPolClosures)) continue;
    names += (names.empty() ? "" : ", ") + R.SimName[t];
  }
  return "The analysis is of the job last run with the keep folder " + state.KeepFolder + ": sim names " + names +
         " of the model " + simdet::model.ModelName + ", in the folder " + WorkDir() + ".";
}

// The folder of the job last run with the keep folder: the loaded
// simulation's, or the one the options file named when it no longer exists
// (the job moved away; the run works in the folder it was started in).
std::string LastJobFolder() {
  if (!state.WorkingFolderGone.empty()) return state.WorkingFolderGone;
  return AJobHasRun() ? WorkDir() : std::string();
}

// The job of another folder is not taken for the one the user is in: its
// results would be written there, and the user's own job left as it was,
// and a check would check the other folder's job without a word. What
// (capital first) and Does (what it does with the job last run) name the
// command: an analysis solves it again, making the Policy the Base converts
// it, the check checks it. Empty when the job last run is this folder's
// (a folder that is gone is not the one the program was started in).
std::string OtherFolderRefusal(const std::string& What, const std::string& Does) {
  const std::string folder = LastJobFolder();
  std::error_code ec;
  if (folder.empty() || fs::equivalent(state.StartUpFolder, folder, ec)) return "";
  batch.KeepStateAsFound = true;
  return What + " was started in the folder\r\n   " + state.StartUpFolder +
         "\r\nbut the job last run with the keep folder " + state.KeepFolder + " is that of the folder\r\n   " +
         folder + "\r\n" + What + " " + Does +
         (fs::is_directory(folder, ec) ? " the job last run: start it in that folder, or run the job of this folder first."
                                       : " the job last run, whose folder no longer exists: run the job of this folder "
                                         "first.");
}
// Besides, a command that takes the job last run is refused when no job has
// run with the keep folder.
std::string LastJobRefusal(const std::string& What, const std::string& Does, const std::string& Then) {
  if (!AJobHasRun())
    return "No job has been run with the keep folder " + state.KeepFolder + ", and " + Lower(What.substr(0, 1)) +
           What.substr(1) + " " + Does + " the job last run.\r\n"
           "Run the job first (dravolin all all <sim details file> in its folder), then " + Then + " in that folder.";
  return OtherFolderRefusal(What, Does);
}
std::string AnalysisRefusal() {
  const std::string r = LastJobRefusal("An analysis", "solves again", "the analysis");
  // The analysis's own words start with "The analysis was started".
  return r.rfind("An analysis was started", 0) == 0 ? "The" + r.substr(2) : r;
}

// What the loading of the sim details replaced by the default method, said
// on standard output; the lines for the batch jobs log.
std::vector<std::string> SayMethodNotices() {
  const std::vector<std::string>& notices = simdet::SolutionMethodNotices();
  for (const std::string& n : notices) std::cout << n << std::endl;
  return notices;
}

void WritePendingStartBlock() {
  if (!batch.PendingStartBlock) return;
  const auto lines = batch.PendingStartBlock();
  batch.PendingStartBlock = nullptr;
  AppendToBatchJobsLog(lines);
}

void WriteOptionStartBlock(const Parsed& p) {
  std::vector<std::string> lines{kStartPlus, Now(), "Begin batch job:" + p.Begin};
  lines.insert(lines.end(), p.Extra.begin(), p.Extra.end());
  lines.push_back("Working directory for Dravolin is: " + WorkDir());
  lines.push_back("At start of job, default Sim Details File Name is: " + DefaultDS1Stem() +
                  " [indicates model and sim names]");
  AppendToBatchJobsLog(lines);
}

void RunForm(const std::vector<std::string>& a);

}  // namespace

void ResetBatchState() { batch = BatchState{}; }

bool BatchRunIdle() {
  return state.BatchMode && state.StartUpDone && !batch.Closing && !runeng::engine.BigJobDetails.Running &&
         !runeng::JobTimerOn();
}

std::string FreeBatchJobName(const std::string& Dir) {
  for (int n = 1; n <= 5000; ++n) {
    std::string name = kxsysutils::MakeFullFileName(Dir, "batchjob" + std::to_string(n) + filekind::kSimDetails);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(name, ec))) return name;
  }
  return {};
}

// The log is the keep folder's own file: a link under its name is replaced,
// never followed (file_make.h).
void CreateBatchJobsLogFileIfNecessary() {
  if (state.BatchJobsLogFile.empty()) return;
  if (const int fd = rt::append_file(state.BatchJobsLogFile); fd >= 0) ::close(fd);
}

bool AppendToBatchJobsLog(const std::vector<std::string>& Lines) {
  if (state.BatchJobsLogFile.empty()) return false;
  std::string text;
  for (const auto& l : Lines) text += l + "\r\n";
  std::string err;
  // A block that ends here is no longer one a stop would end.
  if (!Lines.empty() && Lines.back() == kEndPlus) runeng::NoteBatchJobsLogBlock(false);
  if (runeng::AppendBytesToFile(state.BatchJobsLogFile, text, err)) {
    if (!Lines.empty() && Lines.front() == kStartPlus) runeng::NoteBatchJobsLogBlock(true, kEndPlus);
    return true;
  }
  // The first failure is the one the end of the run names.
  if (batch.LogWriteError.empty()) batch.LogWriteError = err;
  return false;
}

void StartBatchRun() {
  state.SaveSimDetailsWithoutAsking = true;
  state.FewerQuestionsThisRun = true;
  state.CheckWhereToStartRequested = false;
  CreateBatchJobsLogFileIfNecessary();
  const auto& a = batch.CommandLine;
  const std::size_t n = a.size();
  const std::string p1 = Lower(P(a, 0));
  const std::string P1 = P(a, 0), P2 = P(a, 1), P3 = P(a, 2), P4 = P(a, 3);

  // Classification.
  enum Kind { kRun, kOption, kCell, kSimName, kCheck } kind = kRun;
  int column = 0, simType = 0;
  std::string yearText;
  Parsed p;
  if (IsOptionWord(p1)) {
    kind = kOption;
  } else if (p1.size() >= 8 && p1[0] == '-') {
    if (p1.compare(1, 6, "basecl") == 0 || p1.compare(1, 6, "basesh") == 0) {
      kind = kCell;
      column = p1.compare(1, 6, "basecl") == 0 ? 1 : 2;
      yearText = p1.substr(7);
    } else if (p1.compare(1, 5, "polcl") == 0 || p1.compare(1, 5, "polsh") == 0) {
      kind = kCell;
      column = p1.compare(1, 5, "polcl") == 0 ? 3 : 4;
      yearText = p1.substr(6);
    } else if (p1.compare(1, 7, "simname") == 0) {
      kind = kSimName;
      simType = p1 == "-simnamebase" ? 1 : p1 == "-simnamererun" ? 2 : p1 == "-simnamepol" ? 3 : 0;
      if (simType == 0) p.Error = "Unexpected command line argument " + P1;
    } else if (p1.compare(1, 12, "checksimname") == 0) {
      kind = kCheck;
      simType = p1 == "-checksimnamebase" ? 1 : p1 == "-checksimnamererun" ? 2 : p1 == "-checksimnamepol" ? 3 : 0;
      if (simType == 0) p.Error = "Unexpected command line argument " + P1;
    }
  }
  if (kind == kRun) {
    RunForm(a);
    return;
  }

  auto fail = [&](const std::string& text) {
    if (p.Error.empty()) p.Error = text;
  };
  // Parsing the one option.
  std::int32_t cellPeriod = 0, solYear = 0, maxConc = 0;
  bool solYearForm = false;
  std::string cellValue, ds1;
  if (kind == kCell) {
    std::int32_t year = 0;
    if (n != 2) {
      fail("Expect exactly two parameters when first is \"-base/pol:cl/sh\"");
    } else if (!ToInt(yearText, year) || (cellPeriod = PeriodOfYear(year)) == 0) {
      fail("Unexpected year number after \"-base/pol:cl/sh\" : " + yearText);
    } else {
      const std::string lp2 = Lower(P2);
      // A plain stem only: the cell becomes part of the names of files the
      // program writes and reads beside the working folder.
      if (P2.size() > 9 || P2.find('.') != std::string::npos ||
          (lp2 != "common" && lp2 != "none" && !PlainStem(P2, true)))
        fail("Unexpected second parameter after \"-base/pol:cl/sh\" : " + P2 + "\r\n" +
             "No suffix allowed and at most " + "9" + " characters.");
      else
        cellValue = lp2 == "common" ? "?" : lp2 == "none" ? "" : P2;
    }
    p.Begin = " " + P1 + " " + P2;
  } else if (kind == kSimName || kind == kCheck) {
    if (p.Error.empty()) {
      if (n != 2)
        fail("Expect exactly two parameters when first is " + P1);
      else if (P2.size() != 3 || !simdet::SimNameIsSafe(P2))
        fail("Unexpected sim name after " + P1 + ": " + P2 + "\r\n" + "Expect exactly 3 characters");
    }
    p.Begin = " " + P1 + " " + P2;
  } else if (p1 == "-poltobase") {
    p.Begin = " -poltobase";
  } else if (p1 == "-viewbatchjobslogfile") {
    p.Begin = " " + P1;
  } else if (p1 == "-loadsim") {
    if (n < 2) {
      fail("Expect -loadsim <sim-name>");
    } else {
      std::string dir = rtl::ExtractFilePath(P2);
      std::error_code ec;
      if (dir.empty() || !fs::is_directory(Trim(dir), ec)) dir = state.StartUpFolder;
      ds1 =
          kxsysutils::MakeFullFileName(Trim(dir), rtl::ChangeFileExt(rtl::ExtractFileName(P2), filekind::kSimDetails));
      if (!fs::exists(ds1, ec))
        fail("File \r\n" + ds1 + "\r\n" + "does not exist.");
      else if (n > 2) {
        const std::string l3 = Lower(P3);
        if (!P3.empty() && (l3[0] == 'c'))
          state.LoadSimParts = "clsh" + P3.substr(1);
        else if (l3 == "all" || l3 == "mod-dat" || l3 == "sim-det")
          state.LoadSimParts = "clsh" + l3;
        else
          fail("Unexpected third parameter for -loadsim: " + P3);
      } else {
        state.LoadSimParts = "all";
      }
    }
    p.Begin = " -loadsim " + P2 + " " + P3;
  } else if (p1 == "-savesim") {
    if (n == 1)
      ds1 = DefaultDS1Name();
    else if (n == 2)
      ds1 =
          kxsysutils::MakeFullFileName(WorkDir(), rtl::ChangeFileExt(rtl::ExtractFileName(P2), filekind::kSimDetails));
    else
      fail("Expect -savesim <sim-name>, where <sim-name> is optional");
    p.Begin = " -savesim " + P2;
  } else if (p1 == "-solmeth" || p1 == "-altsolmeth") {
    if (n != 2) {
      fail("Expect exactly two parameters when first is \"-solmeth\" or \"-altsolmeth\"");
    } else if (ToInt(P2, solYear)) {
      solYearForm = true;
      if (PeriodOfYear(solYear) == 0)
        fail("Unexpected second parameter after \"-solmeth\" or \"-altsolmeth\":" + P2);
    } else {
      std::string msg;
      auto& s = solmdlg::state;
      bool ok = p1 == "-solmeth" ? kxutil::AlterSolMethodInBatch(P2, s.MainSLMethod, s.MainAutoAccMethod, msg)
                                 : kxutil::AlterSolMethodInBatch(P2, s.AltSLMethod, s.AltAutoAccMethod, msg);
      if (!ok) fail(msg);
    }
    p.Begin = " " + P1 + " " + P2;
  } else if (p1 == "-accruns") {
    if (n != 2)
      fail("Expect exactly two parameters when first is \"-accruns\"");
    else
      state.AccRunsFile = kxsysutils::MakeFullFileName(WorkDir(), P2);
    p.Begin = " " + P1 + " " + P2;
  } else if (p1 == "-maxconcssa") {
    if (n != 2) {
      fail("Expect \"-maxconcssa <integer>\"");
    } else if (P2.empty()) {
      maxConc = simdet::opt::kMaxConcurrentSSAJobs.Range.Hi;
    } else if (!std::all_of(P2.begin(), P2.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
               !ToInt(P2, maxConc) || !simdet::opt::kMaxConcurrentSSAJobs.Range.Holds(maxConc)) {
      // 0 would start an analysis that never gets a slot.
      fail("Expect integer after -maxconcssa, but found " + P2);
    }
    p.Begin = " " + P1 + " " + P2;
  } else if (p1 == "-checkwheretostart") {
    std::array<std::int32_t, 3> e{};
    if (n != 4 || !ToInt(P2, e[0]) || !ToInt(P3, e[1]) || !ToInt(P4, e[2]))
      fail("Expect \"-checkwheretostart <int1> <int2> <int3>\"");
    else
      state.CheckWhereToStartExpected = e;
    p.Begin = " " + P1 + " " + P2 + " " + P3 + " " + P4;
    p.Extra.push_back(KeepFolderRecordsLine());
  } else if (p1 == "-concsolves") {
    if (n != 2 || (P2 != "1" && P2 != "2" && P2 != "3")) fail("Expect \"-concsolves X\" where X is 1, 2 or 3");
    p.Begin = " " + P1 + " " + P2;
  } else if (p1 == "-writerep") {
    const std::string k = Lower(Trim(P2)), f = Trim(P3);
    int kindNo = k == "simdetails" ? 0 : k == "ingredients" ? 1 : k == "simsrun" ? 2 : -1;
    if (kindNo < 0 || f.empty())
      fail("Expect -writerep <simdetails|ingredients|simsrun> <report-file-name>");
    else {
      state.WriteReportKind = kindNo;
      state.WriteReportFile = kxsysutils::MakeFullFileName(WorkDir(), f);
    }
    p.Begin = " " + P1 + " " + P2 + " " + P3;
  } else if (p1 == "-loadzip" || p1 == "-loadclshzip") {
    const bool clsh = p1 == "-loadclshzip";
    const std::string usage =
        clsh ? "Expect -loadclshzip <zip-file> -workdir <work-dir> OR -loadclshzip <zip-file> C<cols-to-load> "
               "-workdir <work-dir>"
             : "Expect -loadzip <zip-file> -workdir <work-dir>";
    p.Begin = " " + p1 + " ";
    // The values are kept as given; the restore makes them absolute against
    // the start-up folder.
    std::string zip, parts, folder;
    std::size_t k = 2;
    if (n < 2) {
      fail(usage);
    } else {
      zip = P2;
      std::error_code ec;
      if (!fs::is_regular_file(kxsysutils::MakeFullPathName(state.StartUpFolder, P2), ec))
        fail("Specified ZIP file to load " + P2 + " does not exist.");
      if (clsh && n >= 3 && !P3.empty() && P3[0] != '-') {
        parts = Lower(P3);
        bool cols[5];
        if (!ClShPartsColumns(parts, cols)) fail("Unexpected third parameter for -loadclshzip: " + P3);
        k = 3;
      }
      if (n < k + 2) {
        folder = state.StartUpFolder;
      } else if (Lower(a[k]) != "-workdir") {
        fail(usage);
      } else {
        folder = a[k + 1];
        const std::string full = kxsysutils::MakeFullPathName(state.StartUpFolder, folder);
        fs::create_directories(full, ec);
        if (!fs::is_directory(full, ec)) fail("Could not create specified working directory " + folder);
      }
    }
    p.Extra.push_back("ZipFileToLoad is: " + zip);
    p.Extra.push_back("WorkDirToUseWhenLoadZip is: " + folder);
    if (!parts.empty()) p.Extra.push_back("LoadClShZipFromCommandLinePartsToLoad is: " + parts);
    state.ZipFileToLoad = zip;
    state.WorkDirToUseWhenLoadZip = folder;
    state.LoadClShZipFromCommandLinePartsToLoad = parts;
  } else {  // the sensitivity analysis
    p.Begin = " " + P1 + " " + P2 + " " + P3;
    if (AJobHasRun()) {
      p.Extra.push_back(AnalysedJobLine());
      std::cout << p.Extra.back() << std::endl;
    }
  }

  WriteOptionStartBlock(p);
  // A sim details file that is not there was not loaded.
  if (p1 == "-loadsim" && !p.Error.empty()) batch.LoadFailed = true;
  if (!p.Error.empty()) {
    EndWithError(p.Error);
    return;
  }

  // Actions.
  auto& R = SimRec();
  if (kind == kCell) {
    R.CMFbits[cellPeriod][column] = cellValue;
    simdet::UpdateCMFBitsFileNames(R);
    Form().CloseInBatchMode(false, "");
  } else if (kind == kSimName) {
    state.UsePatternsWhenChangeSimNames = false;
    R.SimName[simType] = P2;
    Form().SetupSimOverviewPage();
    Form().CloseInBatchMode(false, "");
  } else if (kind == kCheck) {
    const bool differ = Upper(R.SimName[simType]) != Upper(P2);
    Form().CloseInBatchMode(differ, differ ? "Found " + P1.substr(6, 20) + " " + R.SimName[simType] +
                                                 " but expected " + P2
                                           : std::string());
  } else if (p1 == "-loadsim") {
    state.LoadSimRequested = true;
    state.LoadSimFile = ds1;
    state.CloseAfterLoadSim = true;
    batch.LoadFailed = true;
    if (simdet::LoadDynamicSimInfo(ds1, state.LoadSimParts)) {
      batch.LoadFailed = false;
      AppendToBatchJobsLog(SayMethodNotices());
    }
    else if (!batch.Closing)
      EndWithError("Could not load sim details from " + ds1);
  } else if (p1 == "-savesim") {
    state.SaveSimRequested = true;
    state.SaveSimFile = ds1;
    state.CloseAfterSaveSim = true;
    std::string msg;
    simdet::WriteDynamicSimInfo(ds1, false, 0, msg);
    if (!batch.Closing) EndWithError(msg);
  } else if (p1 == "-solmeth" || p1 == "-altsolmeth") {
    if (solYearForm) {
      for (int q = 1; q <= R.NumYear; ++q)
        if (R.DataYearForPeriod[q] == solYear) R.UseAlternativeSLMethodInYear[q] = p1 == "-altsolmeth";
      simdet::UpdateAlternativeSLMethodInUseValue();
    }
    Form().CloseInBatchMode(false, "");
  } else if (p1 == "-maxconcssa") {
    state.MaxConcurrentSSAJobs = maxConc;
    Form().CloseInBatchMode(false, "");
  } else if (p1 == "-concsolves") {
    SetConcurrentSolveStatus(P2 == "2", P2 == "3", true);
    Form().CloseInBatchMode(false, "");
  } else if (p1 == "-viewbatchjobslogfile") {
    OpenInEditorIfThere(state.BatchJobsLogFile);
    Form().CloseInBatchMode(false, "");
  } else if (p1 == "-checkwheretostart") {
    // WhereToStart2 compares with the expected starts and ends the run.
    // Which run records it compares with is said first: a keep folder other
    // than the one the jobs used finds none. The check changes nothing, and
    // checks only the job of the folder it is started in.
    std::cout << KeepFolderRecordsLine() << std::endl;
    batch.ChangesNothing = true;
    if (const std::string r = OtherFolderRefusal("Checking where to start", "checks"); !r.empty()) {
      EndWithError(r);
      return;
    }
    state.CheckWhereToStartRequested = true;
    runeng::TSimYearArray found;
    const bool checked = runeng::WhereToStart2(false, found, !state.DoNotRunSSJobs1);
    if (!batch.Closing) EndWithError(checked ? "Checking where to start." : "Could not check where to start.");
  } else if (p1 == "-writerep") {
    state.WriteReportRequested = true;
    WriteReportInBatch();
  } else if (p1 == "-accruns") {
    state.AccRunsRequested = true;
    ViewAccuracySummaries();
  } else if (p1 == "-loadzip") {
    state.LoadZipRequested = true;
    RestoreIngredientsFromZipInBatch();
  } else if (p1 == "-loadclshzip") {
    state.LoadClShZipRequested = true;
    RestoreClosureShocksFromZipInBatch();
  } else if (p1 == "-poltobase") {
    // The job converted is the one last run with the keep folder, and only
    // in its own folder. A refused or failed conversion has nothing of its
    // own to save; a finished one names its new sim details where the user
    // sees them as well as in the log.
    state.PolToBaseRequested = true;
    batch.ChangesNothing = true;
    std::string outcome;
    const bool made = simdet::PolicyToBaseProcedure(
        LastJobRefusal("Making the Policy the Base", "converts", "dravolin -poltobase"), outcome);
    if (batch.Closing) {
    } else if (made) {
      batch.ChangesNothing = false;
      const std::string line = "Made the Policy the Base: the new sim details are " + outcome + ".";
      std::cout << line << std::endl;
      AppendToBatchJobsLog({line});
      Form().CloseInBatchMode(false, "");
    } else {
      EndWithError(outcome.empty() ? "Could not make the Policy the Base." : outcome);
    }
  } else if (p1.compare(0, 10, "-dossa-par") == 0) {
    // The analysis ends the run itself: after its conclusion, or at a failure.
    // One refused or failed before it started (its form, its name, the job
    // of another folder) has nothing of its own to save, in the other job's
    // folder least of all.
    batch.ChangesNothing = true;
    if (ssa::RunBatchSSA(P1, P2, P3, AnalysisRefusal())) batch.ChangesNothing = false;
  } else {
    // Every option word the classification lets through has its branch
    // above; a word that still gets here is one the program does not know.
    EndWithError("Unexpected command line argument " + P1);
  }
}

namespace {

void RunForm(const std::vector<std::string>& a) {
  const std::string P1 = P(a, 0), p1 = Lower(P1);
  const std::string p2 = a.size() > 1 ? Lower(a[1]) : std::string("all");
  const std::string P3 = P(a, 2);
  std::string error;
  auto fail = [&](const std::string& t) {
    if (error.empty()) error = t;
  };
  // The start block names the sim details as they are once loaded; a load
  // that ends the run itself writes it before its end block.
  // Filled by the load below, which the block follows.
  auto notices = std::make_shared<std::vector<std::string>>();
  batch.PendingStartBlock = [P1, p2, P3, notices] {
    std::vector<std::string> lines{kStartPlus, Now(), "Begin batch job. Param1 is " + P1 + "  Param2 is " + p2};
    if (!P3.empty()) lines.push_back("  Param3 is " + P3);
    lines.push_back("Working directory for Dravolin is: " + WorkDir());
    lines.push_back("Sim Details File Name is: " + rtl::ExtractFileName(DefaultDS1Name()));
    lines.insert(lines.end(), notices->begin(), notices->end());
    return lines;
  };
  if (!P3.empty()) {
    // A name given with its folder is taken as it is; a bare or relative
    // one is found from the folder the program was started in.
    const std::string given = rtl::ChangeFileExt(P3, filekind::kSimDetails);
    std::string ds1 =
        fs::path(given).is_absolute() ? given : kxsysutils::MakeFullFileName(state.StartUpFolder, given);
    std::error_code ec;
    batch.LoadFailed = true;
    // A model that cannot be taken ends the job before anything is
    // loaded: the job would otherwise go on without a model and fail later
    // for reasons that are not the user's.
    std::string model;
    if (!fs::exists(ds1, ec))
      fail("DS1 file: " + ds1 + " does not exist");
    else if (!(model = simdet::ModelCannotBeTaken(ds1)).empty())
      fail(model);
    else if (simdet::LoadDynamicSimInfo(ds1, "all")) {
      batch.LoadFailed = false;
      *notices = SayMethodNotices();
    }
    else if (batch.Closing)
      return;
    else
      fail("Could not load sim details from " + ds1);
  }
  auto& rq = batch.Run;
  rq = BatchState::RunRequest{};
  const bool rerunUsed = !state.DoNotRerunBaseWithPolClosures;
  if (p1 == "base")
    rq.SimTypes = {true, false, false};
  else if (p1 == "rerun") {
    if (!rerunUsed) fail("Nothing to do");
    rq.SimTypes = {false, true, false};
  } else if (p1 == "policy")
    rq.SimTypes = {false, false, true};
  else if (p1 == "all")
    rq.SimTypes = {true, rerunUsed, true};
  else if (p1 == "base+rerun")
    rq.SimTypes = {true, rerunUsed, false};
  else if (p1 == "rerun+policy")
    rq.SimTypes = {false, rerunUsed, true};
  else
    fail("Unexpected Param1 - expected base, rerun, policy, all, base+rerun or rerun+policy");

  const int nYears = SimRec().NumYear;
  int first = 1, last = nYears;
  if (p2 == "all") {
  } else if (p2 == "ss") {
    first = last = 0;
  } else {
    auto dash = p2.find('-');
    std::int32_t y1 = 0, y2 = 0;
    if (dash == std::string::npos || dash == 0 || dash + 1 == p2.size() || !ToInt(p2.substr(0, dash), y1) ||
        !ToInt(p2.substr(dash + 1), y2)) {
      fail("Unexpected Param2");
    } else {
      first = PeriodOfYear(y1);
      last = PeriodOfYear(y2);
      if (first == 0) fail(p2.substr(0, dash) + " is not one of the years on Closure/Shocks page");
      if (last == 0) fail(p2.substr(dash + 1) + " is not one of the years on Closure/Shocks page");
    }
  }

  WritePendingStartBlock();
  if (!error.empty()) {
    EndWithError(error);
    return;
  }
  rq.Requested = true;
  rq.NumPeriods = nYears;
  rq.DoSims = p2 != "ss";
  rq.FirstPeriod = first;
  rq.LastPeriod = last;
  rq.DoSSJobs = (!state.DoNotRunSSJobs1 && last == nYears) || p2 == "ss";
  // The simulation the job runs is kept before its first part starts: a job
  // ended by a signal never reaches the close-down, and the next run (a
  // check of where to start, a run of what is left) must find this one,
  // not an older one or the defaults. A write that fails here is named by
  // the close-down, which writes the same files.
  std::string optionsErr, stateErr;
  (void)SaveCurrentState(nullptr, optionsErr, stateErr);
  StartBatchBigJob();
}

}  // namespace

void CloseBatchRun(bool HasBeenError, std::string ErrorMessage) {
  if (batch.Closing) return;
  batch.Closing = true;
  WritePendingStartBlock();
  // The requests are consumed: the save below must not end the run again.
  state.CloseAfterSaveSim = state.CloseAfterLoadSim = false;
  state.SaveSimRequested = state.LoadSimRequested = false;
  if (HasBeenError && !ErrorMessage.empty())
    kxdebuginfo::WriteDebugInfo("Error in batch mode:\r\n" + ErrorMessage, "", "", kxdebuginfo::dmtError);
  // The jobs log that lost this run's lines fails the run, as the batch
  // jobs log does.
  if (!state.JobsLogError.empty()) {
    const std::string lost = runeng::JobsLogLossText();
    ErrorMessage = HasBeenError && !ErrorMessage.empty() ? ErrorMessage + "\r\n" + lost : lost;
    HasBeenError = true;
  }
  state.BatchRunHadError = HasBeenError;
  std::vector<std::string> lines{"At end of job, default Sim Details File Name is: " + DefaultDS1Stem() +
                                 " [indicates model and sim names]"};
  // One rule: a run refused before it changed anything (its sim details not
  // loaded, its working folder refused, an analysis or a conversion refused)
  // and a run that changes nothing (a check) save no sim details: nothing
  // goes into a folder another run holds or another job's folder.
  const bool nothingToSave =
      batch.ChangesNothing || (HasBeenError && (batch.LoadFailed || state.WorkingFolderRefusedJob));
  const std::string name = nothingToSave ? std::string() : FreeBatchJobName(WorkDir());
  if (!name.empty()) {
    std::string msg;
    if (simdet::WriteDynamicSimInfo(name, false, 0, msg)) {
      batch.SavedBatchJobFile = name;
      lines.push_back("At end of job, saved sim details file: " + name);
    } else if (!msg.empty()) {
      // The run's record of what it ran is lost: the run has failed.
      ErrorMessage = HasBeenError && !ErrorMessage.empty() ? ErrorMessage + "\r\n" + msg : msg;
      HasBeenError = true;
      state.BatchRunHadError = true;
    }
  }
  if (HasBeenError) {
    lines.push_back(ErrorMessage.empty() ? "Job finished with error." : "Job finished with error: " + ErrorMessage);
    // Whoever started the run from a terminal or a script sees why it
    // ended without looking for the log in the keep folder.
    std::string shown = lines.back();
    shown.erase(std::remove(shown.begin(), shown.end(), '\r'), shown.end());
    std::cout << shown << std::endl;
    lines.push_back(Now());
  } else {
    lines.push_back("Job ended successfully " + Now());
  }
  lines.push_back(kEndPlus);
  // A block of the log that could not be written is said where the user
  // sees it, and the run has failed: its record in the log is lost.
  AppendToBatchJobsLog(lines);
  if (!batch.LogWriteError.empty()) {
    std::cout << "Cannot add this run to the batch jobs log: " << batch.LogWriteError << std::endl;
    state.BatchRunHadError = true;
  }
  batch.Closed = true;
  Form().Exit1Click();
}

}  // namespace dravol
