// Benchmark of "Where to Start?" (not a test): run records of a finished
// simulation of many yearly periods (999 by default) for Base, Rerun and
// Policy, with a BOT job per policy period and the spreadsheet jobs, walked
// by WhereToStart2 taking account of prerequisites, timed beside parsing the
// three records once in the same run. Goal: within 3 times.
//
//   cmake -DKX_BENCHMARKS=ON ... && build/gui/ssa/wheretostart_benchmark [periods]
//
// The records are made by the engine's own writer (StoreOneYearRunIni) for
// every job in the order a job runs them, twice: the first round names the
// files each job made, which are then created, and the second records them
// with their ids.
#include <stdlib.h>
#include <unistd.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "gui/engine/bigjob.h"
#include "gui/engine/jobcheck.h"
#include "gui/engine/jobmodel.h"
#include "gui/engine/runrec.h"
#include "gui/sim/runsettings.h"
#include "gui/sim/solmdlg.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simnames.h"
#include "gui/ssa/ssa.h"
#include "gui/state/dravol.h"
#include "gui/state/jobtable.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/kxutil.h"
#include "platform/window/window.h"

namespace {

using namespace runeng;

void WriteFile(const std::string& path, const std::string& s) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << s;
}

double Seconds(auto&& f, int reps) {
  double best = 1e300;
  for (int rep = 0; rep < reps; ++rep) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (s < best) best = s;
  }
  return best;
}

// A simulation of N yearly periods from 1998, policy shocks from period 2,
// its inputs in the working folder.
void SetUpSimulation(const std::string& dir, int N) {
  for (const char* sub : {"prog", "keep", "temp", "work", "model"}) std::filesystem::create_directories(dir + "/" + sub);
  ::chmod((dir + "/temp").c_str(), 0700);
  kxinifiles::CloseMemIniCache();
  dravol::ResetState();
  dravol::state.ProgramFolder = dir + "/prog";
  dravol::state.KeepFolder = dravol::state.OptionsFolder = dir + "/keep";
  dravol::state.TempFolder = dravol::state.FoundTempFolder = dravol::state.TempFolderForNextRun = dir + "/temp";
  simdet::TSimRecord& R = dravol::SimRec();
  R.SimDir = R.OrgSimDir = dir + "/work";
  simdet::ResetModelState();
  ResetEngineState();
  solmdlg::ResetState();
  ssa::ResetState();
  const std::string w = R.SimDir;
  R.NumYear = N;
  R.TimeUnit = "year";
  for (int p = 1; p <= N; ++p) R.LengthPeriods[p] = 1;
  simdet::CalcDataYearForPeriod(R);
  simdet::CalcStringDescForPeriod(R);
  R.NumUserFiles = 3;
  R.UserFileDetails[3] = simdet::TUserFileRec{};
  simdet::GetDefaultUserFileRec(3, *R.KesFileDetails[11], R.UserFileDetails[3]);
  for (int p = 1; p <= N; ++p) {
    const std::string y = std::to_string(R.DataYearForPeriod[p]);
    // Cells named as the files are (a cell whose case differs from its
    // file's costs a search of the folder each time the file is named).
    R.CMFbits[p][1] = "C" + y;
    R.CMFbits[p][2] = "B" + y;
    R.CMFbits[p][3] = "DEVMCA";
    R.CMFbits[p][4] = p >= 2 ? "P" + y : "";
    WriteFile(w + "/C" + y + ".CLS", "exogenous all ;\r\n");
    WriteFile(w + "/B" + y + ".BSH", "shock x = 1 ;\r\n");
    if (p >= 2) WriteFile(w + "/P" + y + ".PSH", "shock y = 2 ;\r\n");
  }
  WriteFile(w + "/DEVMCA.CLS", "swap a = b ;\r\n");
  WriteFile(w + "/fid98.har", "fid of 1997\n");
  WriteFile(w + "/par.har", "params\n");
  WriteFile(w + "/results.map", "map\n");
  dravol::state.ResultsMapFile = w + "/results.map";
  dravol::state.FirstYearInputFilesListBox = {dravol::FirstYearInputFilesListBoxLine("FID", "fid98.har", R),
                                              dravol::FirstYearInputFilesListBoxLine("PARAMS", "par.har", R)};
  const std::string model = dir + "/model/vosk";
  for (const char* ext : {"", ".axs", ".axt", ".MIN"}) WriteFile(model + ext, "model\n");
  WriteFile(model + ".DIN", " ! dummy DIN file\r\n");
  simdet::model.MinDinInfo.MinFileName = model + ".MIN";
  simdet::model.ModelFileName = simdet::model.SimProgramName = model;
  simdet::model.ModelDir = dir + "/model";
  simdet::model.ModelName = "vosk";
  simdet::model.ModelProgVersionInfo = {true, true, true, 121003, 1, "GF64"};
  simdet::model.ModelCheckBusy = true;
  dravol::state.FewerMessages = true;
  SetUpKeepRunInfo(dravol::state.KeepFolder, dravol::state.KeepRunInfo);
  dravol::SetupPolStartYearNo2(3, true);
}

// Every job of the whole run recorded in the order the engine finishes them:
// period by period the Base sim, the BOT job, the Rerun and Policy sims; then
// the spreadsheet jobs.
bool RecordEveryJob(int N) {
  const kestypes::TSLMethod method = solmdlg::state.MainSLMethod;
  const kestypes::TAutoAccMethod acc = solmdlg::state.MainAutoAccMethod;
  const int bt = BotJobIniSimTypeFn();
  bool ok = true;
  // Each record loaded once for the whole round (a job loads it afresh): the
  // entries written are the same, without loading a growing file thousands
  // of times.
  kxinifiles::StartMemIniCache();
  for (int y = 1; y <= N; ++y) {
    ok = StoreOneYearRunIni(1, y, kSimJob, method, acc, false, nullptr, "") && ok;
    if (y >= engine.PolStartYearNo) {
      ok = StoreOneYearRunIni(bt, y, kBotJob, method, acc, false, nullptr, "") && ok;
      for (int t = 2; t <= 3; ++t) ok = StoreOneYearRunIni(t, y, kSimJob, method, acc, false, nullptr, "") && ok;
    }
  }
  for (int t = 1; t <= 3; ++t)
    ok = StoreOneYearRunIni(t, N + 1, t == 3 ? kDevsolJob : kCumsolJob, method, acc, false, nullptr, "") && ok;
  kxinifiles::CloseMemIniCache();
  return ok;
}

// Creates every file of the folder that a record names and that is missing.
int CreateNamedFiles(const std::string& dir) {
  int made = 0;
  for (int t = 1; t <= 3; ++t) {
    std::ifstream f(RunIniFileName(dravol::state.KeepRunInfo, t));
    std::string line;
    while (std::getline(f, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      const std::size_t eq = line.find('=');
      if (eq == std::string::npos || line[0] == '[') continue;
      const std::string name = ExtractFileNameFromIDPlusName(line.substr(eq + 1));
      if (name.rfind(dir + "/", 0) != 0 || name.find("/../") != std::string::npos) continue;
      if (std::filesystem::exists(name)) continue;
      WriteFile(name, "output of a job\n");
      ++made;
    }
  }
  return made;
}

}  // namespace

int main(int argc, char** argv) {
  const int N = argc > 1 ? std::atoi(argv[1]) : 999;
  if (N < 2 || N > simdet::kMaxYear) {
    std::fprintf(stderr, "periods: 2 to %d\n", simdet::kMaxYear);
    return 2;
  }
  wnd::Start();
  // A memory file system where there is one: the records are written some
  // thousand times while they are made, each write synced.
  std::error_code ec;
  const bool shm = std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0;
  std::string dir = std::string(shm ? "/dev/shm" : "/tmp") + "/wtsbenchXXXXXX";
  if (!mkdtemp(dir.data())) return 2;
  SetUpSimulation(dir, N);
  auto seam = std::make_unique<wnd::DialogSeam>();
  const auto t0 = std::chrono::steady_clock::now();
  bool ok = RecordEveryJob(N);
  const int made = CreateNamedFiles(dir);
  ok = RecordEveryJob(N) && ok;
  // The copies of the records beside the simulation, as a finished job leaves them.
  ok = simdet::CopySelectedKeepRunFiles("", true, true, true) && ok;
  kxinifiles::CloseMemIniCache();
  const double setup = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::uintmax_t bytes = 0;
  for (int t = 1; t <= 3; ++t) bytes += std::filesystem::file_size(RunIniFileName(dravol::state.KeepRunInfo, t));

  // Baseline: the three records parsed once each (none of them kept parsed
  // from before: each timed round starts without them).
  const double parse = Seconds(
      [&] {
        kxinifiles::TMemIniFileEx::ForgetParsedFiles();
        for (int t = 1; t <= 3; ++t) {
          std::shared_ptr<kxinifiles::IMemIniFile> ini;
          if (!kxutil::openmemini(RunIniFileName(dravol::state.KeepRunInfo, t), ini)) ok = false;
        }
      },
      5);
  TSimYearArray start;
  const double where = Seconds(
      [&] {
        kxinifiles::TMemIniFileEx::ForgetParsedFiles();
        seam->Answer(wnd::mrOk);  // the report
        seam->Answer(wnd::mrNo);  // no job now (asked only when something is to do)
        if (!WhereToStart2(false, start, true)) ok = false;
      },
      3);
  const bool allDone = start[1] == N + 2 && start[2] == N + 2 && start[3] == N + 2;
  std::printf("command: %s %d\n", argv[0], N);
  std::printf("records: %d periods, 3 records of %.1f MB together; %d job outputs; set-up %.1f s\n", N,
              static_cast<double>(bytes) / 1e6, made, setup);
  std::printf("starts found: %d %d %d (all done: %s)\n", start[1], start[2], start[3], allDone ? "yes" : "NO");
  std::printf("WhereToStart2: %.4f s   parse three records once: %.4f s   ratio %.2f (goal <= 3)\n", where, parse,
              where / parse);
  if (!allDone && !seam->Shown().empty()) {
    for (const wnd::DialogRecord& d : seam->Shown())
      if (d.Text.rfind("Where to Start?", 0) == 0) {
        std::printf("report:\n%s\n", d.Text.c_str());
        break;
      }
  }
  seam.reset();
  kxinifiles::CloseMemIniCache();
  std::filesystem::remove_all(dir);
  return ok && allDone ? 0 : 1;
}
