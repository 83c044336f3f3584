// Fuzz target for the readers of the run records ("base.ini", "rbase.ini",
// "pol.ini" of the keep folder): libFuzzer, built by scripts/fuzz-gui.sh
// with the address and undefined-behaviour sanitizers, never by the normal
// build.
//
// The input is a run record; it stands for the records of all three sim
// types (in the keep folder and as the copies beside the simulation) of a small simulation of three yearly periods whose inputs are in
// its working folder. "Where to Start?" walks every job of the simulation
// against them (when each job finished, the files it used and made with
// their times and sizes), and the tuned nonzero capacities of every sim
// are learnt from them.
#include <cstdint>
#include <filesystem>
#include <string>

#include "gui/engine/bigjob.h"
#include "gui/engine/jobcheck.h"
#include "gui/engine/runrec.h"
#include "gui/sim/runsettings.h"
#include "gui/main/app_fuzz_support.h"
#include "gui/sim/simhelpers.h"
#include "gui/state/jobtable.h"

namespace {

using namespace runeng;

constexpr int kPeriods = 3;

void SetUpSimulation() {
  app_fuzz::Fresh();
  simdet::TSimRecord& R = dravol::SimRec();
  const std::string w = R.SimDir;
  R.NumYear = kPeriods;
  R.TimeUnit = "year";
  R.StartDataYear = 2004;
  for (int p = 1; p <= kPeriods; ++p) R.LengthPeriods[p] = 1;
  simdet::CalcDataYearForPeriod(R);
  simdet::CalcStringDescForPeriod(R);
  for (int p = 1; p <= kPeriods; ++p) {
    const std::string y = std::to_string(R.DataYearForPeriod[p]);
    R.CMFbits[p][1] = "C" + y;
    R.CMFbits[p][2] = "B" + y;
    R.CMFbits[p][3] = "DEV";
    R.CMFbits[p][4] = p >= 2 ? "P" + y : "";
    app_fuzz::WriteFile(w + "/C" + y + ".CLS", "exogenous all ;\r\n");
    app_fuzz::WriteFile(w + "/B" + y + ".BSH", "shock x = file s.har ;\r\n");
    if (p >= 2) app_fuzz::WriteFile(w + "/P" + y + ".PSH", "shock y = 2 ;\r\n");
  }
  app_fuzz::WriteFile(w + "/DEV.CLS", "swap a = b ;\r\n");
  app_fuzz::WriteFile(w + "/s.har", "shocks\n");
  app_fuzz::WriteFile(w + "/fid98.har", "fid\n");
  dravol::state.FirstYearInputFilesListBox = {dravol::FirstYearInputFilesListBoxLine("FID", "fid98.har", R)};
  const std::string model = app_fuzz::Path("model/vosk");
  for (const char* ext : {"", ".axs", ".axt", ".MIN"}) app_fuzz::WriteFile(model + ext, "model\n");
  simdet::model.MinDinInfo.MinFileName = model + ".MIN";
  simdet::model.ModelFileName = simdet::model.SimProgramName = model;
  simdet::model.ModelDir = app_fuzz::Path("model");
  simdet::model.ModelName = "vosk";
  simdet::model.ModelProgVersionInfo = {true, true, true, 121003, 1, "GF64"};
  simdet::model.ModelCheckBusy = true;
  dravol::state.FewerMessages = true;
  SetUpKeepRunInfo(dravol::state.KeepFolder, dravol::state.KeepRunInfo);
  dravol::SetupPolStartYearNo2(3, true);
}

// The records of every job of the simulation, as the engine writes them
// when the jobs finish.
void MakeSeeds(const std::string& dir) {
  SetUpSimulation();
  const kestypes::TSLMethod method = solmdlg::state.MainSLMethod;
  const kestypes::TAutoAccMethod acc = solmdlg::state.MainAutoAccMethod;
  for (int y = 1; y <= kPeriods; ++y) {
    StoreOneYearRunIni(1, y, kSimJob, method, acc, false, nullptr, "");
    if (y >= engine.PolStartYearNo) {
      StoreOneYearRunIni(BotJobIniSimTypeFn(), y, kBotJob, method, acc, false, nullptr, "");
      for (int t = 2; t <= 3; ++t) StoreOneYearRunIni(t, y, kSimJob, method, acc, false, nullptr, "");
    }
  }
  StoreOneYearRunIni(1, kPeriods + 1, kCumsolJob, method, acc, false, nullptr, "");
  kxinifiles::CloseMemIniCache();
  for (int t = 1; t <= 3; ++t) {
    std::error_code ec;
    std::filesystem::copy_file(RunIniFileName(dravol::state.KeepRunInfo, t),
                               dir + "/generated-record-" + std::to_string(t) + ".ini",
                               std::filesystem::copy_options::overwrite_existing, ec);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  app_fuzz::SeedsOnRequest("GUI_FUZZ_SEEDS", MakeSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SetUpSimulation();
  // The records of the keep folder, and their copies beside the simulation
  // that "Where to Start?" first brings into the keep folder.
  for (int t = 1; t <= 3; ++t) {
    app_fuzz::WriteFile(RunIniFileName(dravol::state.KeepRunInfo, t), data, size);
    app_fuzz::WriteFile(simdet::GetRunRecordDynamicSimFileName(simdet::model.ModelName, dravol::SimRec(), t,
                                                               dravol::state.DoNotRerunBaseWithPolClosures),
                        data, size);
  }
  TSimYearArray start{};
  (void)WhereToStart2(false, start, true);
  bool changed = false;
  std::int32_t a = 0, b = 0, c = 0;
  for (int p = 1; p <= kPeriods; ++p)
    for (int t = 1; t <= 3; ++t) ChangeMMNZ(p, t, dravol::SimRec(), changed, a, b, c);
  return 0;
}
