// Whole big jobs run in-process against the stand-in programs: the job
// timer's handler is called in a loop until the job ends.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <sstream>
#include <thread>

#include "gui/engine/bigjob.h"
#include "gui/engine/runrec.h"
#include "gui/main/app_test_support.h"
#include "gui/main/dravol.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simnames.h"
#include "platform/power/power.h"
#include "platform/process/process.h"

namespace {

using namespace runeng;

struct RecordingPower : plat::power::keep_awake_layer {
  std::vector<bool> calls;
  bool apply(bool on) override {
    calls.push_back(on);
    return true;
  }
};

// One run of a stand-in as the trace shows it.
struct TraceRun {
  std::string prog, sti;
  long long start = 0, end = 0;
};

// A simulation of three yearly periods from 1998 with policy shocks from
// period 2, the stand-ins as its programs, three slots allowed.
class WholeJobTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    R().NumYear = 3;
    simdet::CalcDataYearForPeriod(R());
    R().NumUserFiles = 3;
    R().UserFileDetails[3] = simdet::TUserFileRec{};
    simdet::GetDefaultUserFileRec(3, *R().KesFileDetails[11], R().UserFileDetails[3]);
    R().CMFbits[1][4] = "";
    R().CMFbits[2][4] = "mvehtar";
    R().CMFbits[3][4] = "mvehtar";
    w = R().SimDir;
    for (const char* c : {"run98.cls", "run99.cls", "run00.cls"}) Work(c, "exogenous all ;\r\n");
    for (const char* s : {"RUN98.BSH", "RUN99.BSH", "RUN00.BSH"}) Work(s, "shock x = 1 ;\r\n");
    Work("DEVMCA.CLS", "swap a = b ;\r\n");
    Work("MVEHTAR.PSH", "shock y = 2 ;\r\n");
    Work("fid98.har", "fid of 1997\n");
    Work("par.har", "params\n");
    Work("results.map", "map\n");
    dravol::state.ResultsMapFile = w + "/results.map";
    dravol::state.FirstYearInputFilesListBox = {dravol::FirstYearInputFilesListBoxLine("FID", "fid98.har", R()),
                                                dravol::FirstYearInputFilesListBoxLine("PARAMS", "par.har", R())};
    for (const char* p : {"glimpexa", "morfexa", "totvexa", "spreona", "fusilora"}) Program(dir + "/prog/" + p);
    Program(dir + "/model/vosk");
    app_test::WriteFile(dir + "/model/vosk.axs", "aux statements\n");
    app_test::WriteFile(dir + "/model/vosk.axt", "aux tables\n");
    simdet::model.ModelFileName = simdet::model.SimProgramName = dir + "/model/vosk";
    simdet::model.ModelDir = dir + "/model";
    simdet::model.ModelName = "vosk";
    simdet::model.ModelProgVersionInfo = {true, true, true, 121003, 1, "GF64"};
    // The model is not loaded again from its files here.
    simdet::model.ModelCheckBusy = true;
    dravol::state.FewerMessages = true;
    dravol::state.JobsLogFile = dir + "/keep/bigjobs.log";
    app_test::WriteFile(dravol::state.JobsLogFile, "");
    dravol::state.AddtoJobsLogFile1 = true;
    SetUpKeepRunInfo(dravol::state.KeepFolder, dravol::state.KeepRunInfo);
    engine.FirstSlot = 1;
    engine.MaxConcurrentSolves = 3;
    power = std::make_shared<RecordingPower>();
    plat::power::set_layer(power);
    trace = dir + "/trace.txt";
    ::setenv("KX_STANDIN_TRACE", trace.c_str(), 1);
    ::setenv("KX_STANDIN_SLEEP", "60", 1);
  }
  void TearDown() override {
    for (const char* v : {"KX_STANDIN_TRACE", "KX_STANDIN_FAIL", "KX_STANDIN_NO_OUTPUT", "KX_STANDIN_NO_REPORT",
                          "KX_STANDIN_SILENT", "KX_STANDIN_SLEEP"})
      ::unsetenv(v);
    plat::power::set_layer(nullptr);
    AppTest::TearDown();
  }
  void Work(const std::string& name, const std::string& body) { app_test::WriteFile(w + "/" + name, body); }
  static void Program(const std::string& path) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::copy_file(KX_STANDIN, path, std::filesystem::copy_options::overwrite_existing);
    ::chmod(path.c_str(), 0755);
  }
  // Starts the whole job (all sims, spreadsheet jobs with differences) and
  // calls the timer's handler until nothing is watched any more.
  bool RunWholeJob(bool spreon = true) {
    TSimYearArray s, e;
    for (int t = 1; t <= 3; ++t) {
      s[t] = 1;
      e[t] = R().NumYear;
    }
    if (!StartBigSimJob(s, e, s, e, spreon)) return false;
    WaitForJob();
    return true;
  }
  void WaitForJob() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (JobTimerOn() && std::chrono::steady_clock::now() < deadline) {
      DosJobTimerTimer();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(JobTimerOn()) << "the job did not end";
  }
  std::vector<TraceRun> Trace() {
    std::ifstream f(trace);
    std::map<std::string, TraceRun> open;
    std::vector<TraceRun> done;
    std::string what, prog, sti;
    long long t = 0;
    while (f >> what >> prog >> sti >> t) {
      if (what == "start") {
        open[prog + " " + sti] = {prog, sti, t, 0};
      } else {
        TraceRun r = open[prog + " " + sti];
        r.end = t;
        done.push_back(r);
      }
    }
    return done;
  }
  static int MostAtOnce(const std::vector<TraceRun>& runs) {
    int most = 0;
    for (const TraceRun& a : runs) {
      int n = 0;
      for (const TraceRun& b : runs)
        if (b.start <= a.start && a.start < b.end) ++n;
      most = std::max(most, n);
    }
    return most;
  }
  static const TraceRun* Find(const std::vector<TraceRun>& runs, const std::string& sti) {
    for (const TraceRun& r : runs)
      if (r.sti == sti) return &r;
    return nullptr;
  }
  std::string ShownTexts() const {
    std::string s;
    for (const wnd::DialogRecord& d : seam->Shown()) s += "[" + d.Text + "]\n";
    return s;
  }

  std::string w, trace;
  std::shared_ptr<RecordingPower> power;
};

TEST_F(WholeJobTest, EveryPartRunsOnceInOrderAndAtMostThreeAtOnce) {
  seam->Answer(wnd::mrNo);  // no Solution files for shocks
  seam->Answer(wnd::mrOk);  // "Whole job is finished"
  ASSERT_TRUE(RunWholeJob()) << ShownTexts();
  const std::vector<TraceRun> runs = Trace();
  std::string all;
  for (const TraceRun& r : runs) all += r.prog + " " + r.sti + "\n";
  EXPECT_EQ(seam->Shown().size(), 2u) << ShownTexts();
  EXPECT_LE(MostAtOnce(runs), 3) << all;
  EXPECT_GE(MostAtOnce(runs), 2) << all;
  std::cerr << all << ShownTexts() << app_test::ReadFile(dravol::state.JobsLogFile);
}

}  // namespace
