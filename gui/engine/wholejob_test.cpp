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
#include "gui/engine/jobcheck.h"
#include "gui/engine/runrec.h"
#include "gui/sim/solmdlg.h"
#include "gui/engine/tasks.h"
#include "gui/engine/tolmekre.h"
#include "gui/data/hardata.h"
#include "gui/main/app_test_support.h"
#include "gui/main/accruns.h"
#include "gui/state/dravol.h"
#include "gui/main/logwarn.h"
#include "gui/main/reports.h"
#include "gui/main/resultspage.h"
#include "gui/sim/ingredients.h"
#include "gui/sim/modelload.h"
#include "gui/engine/poltobase.h"
#include "gui/engine/resultszip.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/ziphelp.h"
#include "gui/sim/simnames.h"
#include "gui/state/jobtable.h"
#include "gui/support/post_programs.h"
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

// A Header Array file of real headers that each hold the given lengths
// (file dimension 1 first), filled with one value.
void WriteSchemeHar(const std::string& file, const std::vector<std::pair<std::string, std::vector<std::int64_t>>>& heads,
                    double value) {
  std::unique_ptr<kxhar::THarData> hd;
  std::string e;
  ASSERT_TRUE(kxhar::NewHarFile(hd, "test", "now", false, e)) << e;
  for (const auto& h : heads) {
    kxhar::PKXHeader p;
    kxdyndim::TDims d;
    kxdyndim::ResetDimIx(d, 1);
    for (std::size_t k = 0; k < h.second.size(); ++k) d[7 - static_cast<std::int64_t>(k)] = h.second[k];
    ASSERT_TRUE(kxhar::CreateUnLabelledRE(p, h.first, h.first, static_cast<std::int32_t>(h.second.size()), d, true, e))
        << e;
    p->RealMat.FillMat(value);
    hd->AddItem(std::move(p));
  }
  std::string lost;
  ASSERT_TRUE(hd->WriteHarFile(file, "test", "now", lost, e)) << e;
}

// The value of a header that holds one value.
double SchemeValue(const std::string& file, const std::string& head) {
  std::unique_ptr<kxhar::THarData> hd;
  std::string e;
  bool bad = false;
  if (!kxhar::ReadHarFile(file, hd, false, kxhar::hfbhError, bad, e)) return -1;
  int pos = 0;
  if (!FindHeaderNo(head, *hd, pos)) return -2;
  kxdyndim::TDims ix;
  kxdyndim::ResetDimIx(ix, 1);
  return hd->GetHeadItem(pos)->RealMat.GetValueNx(ix);
}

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
    R().CMFbits[3][4] = "mvehtar3";
    w = R().SimDir;
    for (const char* c : {"run98.cls", "run99.cls", "run00.cls"}) Work(c, "exogenous all ;\r\n");
    for (const char* s : {"RUN98.BSH", "RUN99.BSH", "RUN00.BSH"}) Work(s, "shock x = 1 ;\r\n");
    Work("DEVMCA.CLS", "swap a = b ;\r\n");
    Work("MVEHTAR.PSH", "shock y = 2 ;\r\n");
    Work("MVEHTAR3.PSH", "shock y = 3 ;\r\n");
    Work("fid98.har", "fid of 1997\n");
    Work("par.har", "params\n");
    Work("results.map", "map\n");
    dravol::state.ResultsMapFile = w + "/results.map";
    dravol::state.FirstYearInputFilesListBox = {dravol::FirstYearInputFilesListBoxLine("FID", "fid98.har", R()),
                                                dravol::FirstYearInputFilesListBoxLine("PARAMS", "par.har", R())};
    for (const postprograms::PostProgram& p : postprograms::kPostPrograms)
      if (p.kind == postprograms::PostKind::Dynamic) Program(dir + "/prog/" + p.name);
    Program(dir + "/model/vosk");
    app_test::WriteFile(dir + "/model/vosk.axs", "aux statements\n");
    app_test::WriteFile(dir + "/model/vosk.axt", "aux tables\n");
    app_test::WriteFile(dir + "/model/vosk.MIN", "model information\n");
    simdet::model.MinDinInfo.MinFileName = dir + "/model/vosk.MIN";
    // Loading the model would have made its placeholder DIN file.
    app_test::WriteFile(dir + "/model/vosk.DIN", " ! dummy DIN file\r\n");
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
                          "KX_STANDIN_SILENT", "KX_STANDIN_SLEEP", "KX_STANDIN_ACCURACY", "KX_STANDIN_WARN",
                          "KX_STANDIN_WARN_LINES"})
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
  // calls the timer's handler until nothing is watched any more; or, with
  // `eventLoop`, runs the window's event loop and leaves the calls to the
  // timer itself.
  bool RunWholeJob(bool spreon = true, bool eventLoop = false) {
    TSimYearArray s, e;
    for (int t = 1; t <= 3; ++t) {
      s[t] = 1;
      e[t] = R().NumYear;
    }
    if (!StartBigSimJob(s, e, s, e, spreon)) return false;
    WaitForJob(eventLoop);
    return true;
  }
  void WaitForJob(bool eventLoop = false) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (JobTimerOn() && std::chrono::steady_clock::now() < deadline) {
      if (eventLoop) {
        wnd::ProcessMessages();
      } else {
        DosJobTimerTimer();
      }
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
  // The parts, their order, the run records, the outputs and the jobs log
  // of the whole job that ran.
  void ExpectTheWholeJob(const std::vector<TraceRun>& runs);
  std::string ShownTexts() const {
    std::string s;
    for (const wnd::DialogRecord& d : seam->Shown()) s += "[" + d.Text + "]\n";
    return s;
  }

  // The scheme's logical files EXTRA, ROREXT (defaults) and ITER, with
  // first-period inputs that hold the headers the start files need.
  void RationalExpectationsScheme() {
    for (int kes : {4, 5}) {
      const int n = ++R().NumUserFiles;
      R().UserFileDetails[n] = simdet::TUserFileRec{};
      simdet::GetDefaultUserFileRec(n, *R().KesFileDetails[kes], R().UserFileDetails[n]);
    }
    R().UserFileDetails[R().NumUserFiles].KeyName = "REX";
    const int iter = ++R().NumUserFiles;
    simdet::TUserFileRec& u = R().UserFileDetails[iter];
    u = simdet::TUserFileRec{};
    u.LogicalName = "ITER";
    u.FilTyp = "HAR";
    u.KeyName = "ITR";
    u.IsInput = u.IsUpdated = true;
    u.KesFilePurpose = 1;
    u.InputUsage = {iter, 1, 2, 3};
    for (const char* l : {"ROREXT", "ITER", "EXTRA"})
      dravol::state.FirstYearInputFilesListBox.push_back(
          dravol::FirstYearInputFilesListBoxLine(l, rtl::LowerCase(l) + "0.har", R()));
    WriteSchemeHar(w + "/rorext0.har",
                   {{"ADRE", {2}}, {"RORG", {2, 4}}, {"NFIT", {1}}, {"NRIT", {1}}, {"HORZ", {1}}, {"YRPL", {1}}}, 0.5);
    WriteSchemeHar(w + "/iter0.har", {{"ITNO", {1}}}, 7);
    WriteSchemeHar(w + "/extra0.har", {{"YEAR", {1}}}, 9);
  }

  std::string w, trace;
  std::shared_ptr<RecordingPower> power;
};

bool SimDone(int type, int period) {
  bool done = false;
  std::int64_t at = 0;
  std::string msg;
  IsSimDoneOk(type, period, done, at, msg);
  return done;
}

TEST_F(WholeJobTest, EveryPartRunsOnceInOrderAndAtMostThreeAtOnce) {
  seam->Answer(wnd::mrNo);  // no Solution files for shocks
  seam->Answer(wnd::mrOk);  // "Whole job is finished"
  ASSERT_TRUE(RunWholeJob()) << ShownTexts();
  ExpectTheWholeJob(Trace());
}

// A part's end starts the next part at once: with no tick in the whole
// job's time, the job still runs to its end through the window's event
// loop, and gives the same parts, records and logs.
TEST_F(WholeJobTest, EachPartStartsWhenTheLastEndsWithoutWaitingForATick) {
  seam->Answer(wnd::mrNo);
  seam->Answer(wnd::mrOk);
  DosJobTimer().Interval = 3600 * 1000;
  struct Restore {
    ~Restore() { DosJobTimer().Interval = 200; }
  } restore;
  ASSERT_TRUE(RunWholeJob(true, true)) << ShownTexts();
  ExpectTheWholeJob(Trace());
}

void WholeJobTest::ExpectTheWholeJob(const std::vector<TraceRun>& runs) {
  std::string all;
  std::map<std::string, int> count;
  for (const TraceRun& r : runs) {
    all += r.prog + " " + r.sti + "\n";
    ++count[r.sti];
  }
  for (const auto& c : count) EXPECT_EQ(c.second, 1) << c.first;
  // The release check, 3 Base sims, 2 Rerun and 2 Policy sims, each with
  // every sim row of the table, 2 BOT jobs with the BOT rows of the
  // policy shocks' source (listed values here: morfex1, not the solpol and
  // glimpex2 that Solution files take), and the spreadsheet jobs: each
  // spreadsheet row of the table once for each sim type, but the parts over
  // an extra range of periods (none here) and the Policy's differences, which
  // only the Policy makes (their year-on-year part only when asked for).
  const std::size_t sims = 3 + 2 + 2, botJobs = 2;
  const bool solShocks = dravol::state.UseSolFilesForShocks;
  std::size_t simParts = 0, botParts = 0, sheets = 0;
  for (const JobPartRow& r : kJobParts) {
    const std::string job = r.job, part = r.part;
    if (r.kind == JobKind::Sim) ++simParts;
    if (r.kind == JobKind::Bot)
      botParts += part == kSolpolPart || part == kGlimpex2Part ? solShocks : part == kMorfex1Part ? !solShocks : 1;
    if (r.kind != JobKind::Spreadsheet || part == kPyPart) continue;
    if (job == kSpreonJob && part == kYonyPart && !dravol::state.MakeYonYDiffSS1) continue;
    sheets += job == kSpreonJob || job == kDevsolJob ? 1 : 3;
  }
  EXPECT_EQ(runs.size(), 1u + sims * simParts + botJobs * botParts + sheets) << all;
  EXPECT_LE(MostAtOnce(runs), 3) << all;
  EXPECT_GE(MostAtOnce(runs), 2) << all;
  // No part before its prerequisites.
  struct Order {
    std::string before, after;
  } order[] = {
      {"bs1b-1999sim.sti", "BR199env.sti"},
      {"BR199st3.st3", "bs1b-br1r-1999sim.sti"},
      {"BR199st3.st3", "bs1b-br1r-pl1p-1999sim.sti"},
      {"bs1b-2000sim.sti", "BR100env.sti"},
      {"BS1B-BR1R-1999-st7.st7", "BR100env.sti"},
      {"BR100st3.st3", "bs1b-br1r-pl1p-2000sim.sti"},
      {"bs1b-br1r-pl1p-1999sim.sti", "bs1b-br1r-pl1p-2000sim.sti"},
      {"BS1B-BR1R-PL1P-2000-st7.st7", "PL1Pcsv.st4"},
      {"BS1B-BR1R-sscsol.st5", "BS1B-BR1R-PL1P-ssy.st5"},
      {"BS1B-BR1R-PL1P-sscsol.st5", "BS1B-BR1R-PL1P-devc.st6"},
  };
  for (const Order& o : order) {
    const TraceRun* a = Find(runs, o.before);
    const TraceRun* b = Find(runs, o.after);
    ASSERT_TRUE(a && b) << o.before << " " << o.after << "\n" << all;
    EXPECT_LE(a->end, b->start) << o.before << " before " << o.after;
  }
  EXPECT_EQ(seam->Shown().size(), 2u) << ShownTexts();
  EXPECT_EQ(Dialog(1).Text.rfind("Dravolin:\r\nWhole job is finished\r\n[Total elapsed time is: ", 0), 0u);
  // Run records and outputs.
  for (int p = 1; p <= 3; ++p) EXPECT_TRUE(SimDone(1, p)) << p;
  for (int t = 2; t <= 3; ++t) {
    EXPECT_FALSE(SimDone(t, 1));
    for (int p = 2; p <= 3; ++p) EXPECT_TRUE(SimDone(t, p)) << t << " " << p;
  }
  for (int t = 1; t <= 3; ++t) EXPECT_TRUE(SimDone(t, 4)) << "spreadsheet jobs of " << t;
  for (const char* f : {"bs1b-1998.sl4", "bs1b-2000.sol", "bs1b-br1r-2000.bot", "bs1b-br1r-pl1p-2000.sol",
                        "BS1B-BR1R-PL1P-devc.rsl", "BS1B-BR1R-ssc.rsl"})
    EXPECT_TRUE(std::filesystem::exists(w + "/" + f)) << f;
  // The updated files show their chain.
  EXPECT_EQ(app_test::ReadFile(w + "/fid-bs1b-br1r-pl1p-2000.har"),
            "fid of 1997\nbs1b-1998\nbs1b-br1r-pl1p-1999\nbs1b-br1r-pl1p-2000\n");
  EXPECT_EQ(app_test::ReadFile(w + "/fid-bs1b-br1r-2000.har"),
            "fid of 1997\nbs1b-1998\nbs1b-br1r-1999\nbs1b-br1r-2000\n");
  // The jobs log.
  const std::string log = app_test::ReadFile(dravol::state.JobsLogFile);
  EXPECT_EQ(log.rfind(" \r\nBEGINNING A JOB at ", 0), 0u) << log;
  EXPECT_NE(log.find("\r\nSTART Base: sim for year 1998 (period number 1) [sim part of job sim] "), std::string::npos);
  EXPECT_NE(log.find("\r\nEND Rerun: Preparing closure for year 1999 (period number 2) [morfex1 part of job bot] "),
            std::string::npos);
  EXPECT_NE(log.find("\r\nEND Policy: Assembling the spreadsheets [cum part of job devsol] "), std::string::npos);
  const std::size_t fin = log.find("\r\nWHOLE JOB FINISHED OK at ");
  ASSERT_NE(fin, std::string::npos) << log;
  EXPECT_NE(log.find("\r\n [Total elapsed time is: ", fin), std::string::npos);
  EXPECT_EQ(log.find("ERROR"), std::string::npos);
  // Keep-awake was held while parts ran and released at the end.
  EXPECT_EQ(power->calls, (std::vector<bool>{true, false}));
  EXPECT_FALSE(engine.BigJobDetails.Running);
  EXPECT_EQ(dravol::state.StartedJob, 0);
  EXPECT_EQ(bigjob.JobBottomLabel[0].Caption, "[Job finished] ");
}

TEST_F(WholeJobTest, WhereToStartAfterTheWholeJobAndAfterAChangedShocksFile) {
  seam->Answer(wnd::mrNo);
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(RunWholeJob()) << ShownTexts();
  TSimYearArray start;
  seam->Answer(wnd::mrOk);  // the report
  ASSERT_TRUE(WhereToStart2(false, start, true));
  EXPECT_EQ(start[1], 5);
  EXPECT_EQ(start[2], 5);
  EXPECT_EQ(start[3], 5) << ShownTexts();
  const std::size_t shown = seam->Shown().size();
  EXPECT_EQ(Dialog(shown - 1).Text,
            "Where to Start?. Taking account of prerequisites.\r\n That is, \"Would the Results be the Same if you Run "
            "the jobs Again?\"\r\nThe report below takes account of prerequisites (input files) and of\r\n completion "
            "of the jobs in sequence.\r\n\r\nBase: Completed in sequence. Results would be the same if you were to run "
            "the jobs again.\r\nRerun: Completed in sequence. Results would be the same if you were to run the jobs "
            "again.\r\nPolicy: Completed in sequence. Results would be the same if you were to run the jobs again.");
  // The Policy shocks of period 3 change: the Policy starts again there.
  const auto t = std::filesystem::last_write_time(w + "/MVEHTAR3.PSH");
  std::filesystem::last_write_time(w + "/MVEHTAR3.PSH", t + std::chrono::seconds(5));
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrNo);  // no job now
  ASSERT_TRUE(WhereToStart2(false, start, true));
  EXPECT_EQ(start[1], 5);
  EXPECT_EQ(start[2], 5);
  EXPECT_EQ(start[3], 3) << ShownTexts();
  const std::string report = Dialog(seam->Shown().size() - 2).Text;
  EXPECT_NE(report.find("Policy: Start at simulation for year 2000 (period number 3)\r\n\r\nReasons:"),
            std::string::npos)
      << report;
  EXPECT_EQ(Dialog(seam->Shown().size() - 1).Text, "Do you want to start a job to carry out the parts not done?");
  // Just in sequence, the changed file does not count.
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(WhereToStart2(true, start, true));
  EXPECT_EQ(start[3], 5);
  // The batch check compares with the expected starts.
  dravol::state.CheckWhereToStartRequested = true;
  dravol::state.CheckWhereToStartExpected = {5, 5, 4};
  dravol::Recorder().Calls.clear();
  ASSERT_TRUE(WhereToStart2(false, start, true));
  ASSERT_FALSE(dravol::Recorder().Calls.empty());
  EXPECT_NE(dravol::Recorder().Calls.back().find("Checking where to start.\r\nExpected 5 5 4 but found 5 5 3."),
            std::string::npos)
      << dravol::Recorder().Calls.back();
}

// Failed parts: kept while the rest goes on, or stopping everything.
TEST_F(WholeJobTest, FailedPolicySimOfTheLastPeriodWithContinue) {
  ::setenv("KX_STANDIN_FAIL", "pl1p-2000sim", 1);
  seam->Answer(wnd::mrNo);
  seam->Answer(wnd::mrOk);  // the errors of the whole job
  ASSERT_TRUE(RunWholeJob()) << ShownTexts();
  EXPECT_EQ(engine.BigJobDetails.NumErrorDosJobs, 1);
  for (int p = 1; p <= 3; ++p) EXPECT_TRUE(SimDone(1, p));
  for (int p = 2; p <= 3; ++p) EXPECT_TRUE(SimDone(2, p));
  EXPECT_TRUE(SimDone(1, 4));
  EXPECT_TRUE(SimDone(2, 4));
  EXPECT_TRUE(SimDone(3, 2));
  EXPECT_FALSE(SimDone(3, 3));
  EXPECT_FALSE(SimDone(3, 4));
  ASSERT_EQ(seam->Shown().size(), 2u) << ShownTexts();
  const std::string& t = Dialog(1).Text;
  EXPECT_EQ(t.rfind("Dravolin:\r\nWhole job is finished but there was one error.\r\n\r\nAn error occurred doing Policy: "
                    "sim for year 2000 (period number 3) [sim part of job sim]\r\n",
                    0),
            0u)
      << t;
  EXPECT_NE(t.find("     Error Log file is: bs1b-br1r-pl1p-2000sim.log\r\n"), std::string::npos) << t;
  EXPECT_NE(t.find("Will load this Error log file into your editor"), std::string::npos);
  const std::string log = app_test::ReadFile(dravol::state.JobsLogFile);
  EXPECT_NE(log.find("\r\nERROR Policy: sim for year 2000 (period number 3) [sim part of job sim] "), std::string::npos)
      << log;
  EXPECT_EQ(bigjob.JobBottomLabel[1].Caption, "[Job finished, but there were error(s).] ");
  ASSERT_FALSE(dravol::state.LauncherCalls.empty());
  EXPECT_NE(dravol::state.LauncherCalls.back().find("scrivetfiles.lis"), std::string::npos);
}

TEST_F(WholeJobTest, FailedPolicySimWithStopEndsEveryOtherPart) {
  dravol::state.StopIfSimJobCrashes = true;
  ::setenv("KX_STANDIN_FAIL", "pl1p-2000sim", 1);
  ::setenv("KX_STANDIN_SLEEP", "400", 1);
  seam->Answer(wnd::mrNo);
  seam->Answer(2);          // "Simulation Error": Continue
  seam->Answer(wnd::mrNo);  // do not look at the log now
  ASSERT_TRUE(RunWholeJob()) << ShownTexts();
  ASSERT_EQ(seam->Shown().size(), 3u) << ShownTexts();
  EXPECT_EQ(Dialog(1).Caption, "Simulation Error");
  EXPECT_EQ(Dialog(1).Text, "Sorry, an error has occurred doing Policy: sim for year 2000 (period number 3) [sim part "
                            "of job sim].");
  EXPECT_EQ(Dialog(2).Text.rfind("Look at LOG file\r\n", 0), 0u);
  EXPECT_TRUE(engine.BigJobDetails.HasBeenAnError);
  for (int k = 1; k <= 3; ++k) EXPECT_FALSE(engine.BigJobDetails.CurrentDosJobsArray[k].Running) << k;
  // The Rerun sim of the same period was running beside it: it was ended,
  // and nothing writes to the trace any more.
  const std::string before = app_test::ReadFile(trace);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_EQ(app_test::ReadFile(trace), before);
  EXPECT_FALSE(SimDone(2, 3));
  EXPECT_FALSE(JobTimerOn());
  EXPECT_EQ(power->calls.back(), false);
}

TEST_F(WholeJobTest, ReportOkWithoutTheOutputFails) {
  ::setenv("KX_STANDIN_NO_OUTPUT", "BR199st3", 1);
  seam->Answer(wnd::mrNo);
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(RunWholeJob()) << ShownTexts();
  EXPECT_EQ(engine.BigJobDetails.NumErrorDosJobs, 1);
  const std::string partLog = app_test::ReadFile(dravol::state.TempFolder + "/BR199st3.log");
  const std::string expl =
      " \r\n This is LOG file from Rerun: Preparing closure for year 1999 (period number 2) [morfex1 part of job bot]"
      "\r\n ** Although no apparent error in this LOG file,\r\n     this job did not create the expected file:\r\n"
      "        " +
      w + "/bs1b-br1r-1999.bot\r\n That is why Rerun: Preparing closure for year 1999 (period number 2) [morfex1 "
      "part of job bot] has failed. **\r\n \r\n \r\n";
  EXPECT_EQ(partLog.rfind(expl, 0), 0u) << partLog;
  EXPECT_EQ(partLog.substr(partLog.size() - expl.size()), expl);
  EXPECT_NE(partLog.find("Log of morfexa run with"), std::string::npos);
  // The main log got the part's log without the explanation.
  const std::string mainLog = app_test::ReadFile(w + "/bs1b-br1r-1999-bot.log");
  EXPECT_NE(mainLog.find("Log of morfexa run with"), std::string::npos);
  EXPECT_EQ(mainLog.find("This is LOG file from"), std::string::npos);
  // Base went on; Rerun and Policy were cancelled.
  EXPECT_TRUE(SimDone(1, 3));
  EXPECT_FALSE(SimDone(2, 2));
  EXPECT_NE(Dialog(1).Text.find("     This job did not create expected file : \r\n        " + w +
                                "/bs1b-br1r-1999.bot"),
            std::string::npos);
}

TEST_F(WholeJobTest, CancelEndsTheJobAndItsProcesses) {
  ::setenv("KX_STANDIN_SLEEP", "300", 1);
  seam->Answer(wnd::mrNo);
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  TSimYearArray s, e;
  for (int t = 1; t <= 3; ++t) {
    s[t] = 1;
    e[t] = 3;
  }
  ASSERT_TRUE(StartBigSimJob(s, e, s, e, true)) << ShownTexts();
  ASSERT_TRUE(engine.BigJobDetails.CurrentDosJobsArray[1].Running);
  engine.CancelJobRequested = true;
  WaitForJob();
  // The processes are ended: no hint about ending them by hand follows.
  ASSERT_EQ(seam->Shown().size(), 2u) << ShownTexts();
  EXPECT_EQ(Dialog(1).Text, "Solve job aborted via Cancel button");
  for (int k = 1; k <= 3; ++k) EXPECT_FALSE(engine.BigJobDetails.CurrentDosJobsArray[k].Running);
  EXPECT_FALSE(engine.BigJobDetails.Running);
  const std::string before = app_test::ReadFile(trace);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(app_test::ReadFile(trace), before);  // nothing runs on
  EXPECT_EQ(before.find("end vosk bs1b-1998sim.sti"), std::string::npos);
  EXPECT_EQ(dravol::state.StartedJob, 0);
}

TEST_F(WholeJobTest, FourthFailureStopsEverything) {
  ::setenv("KX_STANDIN_FAIL", "bs1b-1998sim", 1);
  seam->Answer(wnd::mrNo);
  seam->Answer(wnd::mrOk);  // the internal error
  TSimYearArray s, e;
  for (int t = 1; t <= 3; ++t) {
    s[t] = 1;
    e[t] = 3;
  }
  ASSERT_TRUE(StartBigSimJob(s, e, s, e, true));
  engine.BigJobDetails.NumErrorDosJobs = 3;
  WaitForJob();
  ASSERT_EQ(seam->Shown().size(), 2u) << ShownTexts();
  EXPECT_NE(Dialog(1).Text.find("BigJobDetails.NumErrorDosJobs became larger than 3"), std::string::npos);
  EXPECT_TRUE(engine.BigJobDetails.HasBeenAnError);
  EXPECT_FALSE(engine.BigJobDetails.Running);
}

TEST_F(WholeJobTest, NeitherReportNorLogIsExplained) {
  dravol::state.StopIfSimJobCrashes = true;
  ::setenv("KX_STANDIN_SILENT", "bs1b-1998sim", 1);
  for (int i = 0; i < 8; ++i) seam->Answer(wnd::mrNo);
  ASSERT_TRUE(RunWholeJob()) << ShownTexts();
  const std::string shown = ShownTexts();
  EXPECT_NE(shown.find("[Sorry, an error has occurred doing\r\nBase: sim for year 1998 (period number 1) [sim part of "
                       "job sim]]"),
            std::string::npos)
      << shown;
  EXPECT_NE(shown.find("[An alternative is that the model \r\n   " + dir + "/model/vosk\r\nwas not made with Release "
                       "7.0 or later of Kestran."),
            std::string::npos)
      << shown;
  EXPECT_EQ(dravol::state.StartedJob, 0);
}

// The Results page is set for the job just run.
TEST_F(WholeJobTest, TheResultsPageShowsTheJobJustRun) {
  seam->Answer(wnd::mrNo);
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(RunWholeJob()) << ShownTexts();
  const dravol::State& st = dravol::state;
  EXPECT_TRUE(st.DifferencesRadioButton && st.CumulativeRadioButton && st.AllYearsRadioButton && st.YearsRadioButton3);
  EXPECT_FALSE(st.BaseRadioButton || st.PolicyRadioButton || st.YonYRadioButton || st.SomeYearsRadioButton ||
               st.YearsRadioButton1);
  EXPECT_EQ(st.ResultsRadioClicks, (std::vector<std::string>{"BaseRadioButton", "DifferencesRadioButton",
                                                             "YearsRadioButton1", "YearsRadioButton3"}));
  // The Results page comes forward through the window's page check, and
  // its run takes the keys.
  EXPECT_EQ(st.ActivePage, 4);
  const auto& calls = dravol::Recorder().Calls;
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(calls.end() - 4, calls.end()),
            (std::vector<std::string>{"SetupResultsPage", "TabbedNotebook1Changing(4)", "ShowPage(4)",
                                      "ResultsRunTakesKeys"}));
}

// "Run Selected SS Jobs" for the Base alone: its spreadsheet jobs over all
// periods, no sims, nothing of the other sim types.
TEST_F(WholeJobTest, SpreadsheetJobsOfTheChosenSimTypesOnly) {
  seam->Answer(wnd::mrNo);
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(RunWholeJob()) << ShownTexts();
  std::filesystem::remove(trace);
  dravol::state.ResultsRadioClicks.clear();
  wnd::DialogAnswer a;
  a.Inspect = [](wnd::TForm& f) {
    auto& t = dynamic_cast<TChTasksF&>(f);
    t.RerunCheckBox->SetChecked(false);
    t.PolicyCheckBox->SetChecked(false);
    t.SSCheckBox1->SetChecked(false);  // no deviation jobs
  };
  a.Click = "OK";
  seam->Answer(a);
  seam->Answer(wnd::mrOk);  // "Whole job is finished"
  const std::size_t before = seam->Shown().size();
  RunSSJobsForSomeYears(false);
  WaitForJob();
  ASSERT_EQ(seam->Shown().size(), before + 2) << ShownTexts();
  EXPECT_EQ(Dialog(before).Caption, "Which Spreadsheet jobs to do ? [All years will be done.]");
  EXPECT_EQ(Dialog(before + 1).Text.rfind("Dravolin:\r\nWhole job is finished", 0), 0u);
  std::string all;
  for (const TraceRun& r : Trace()) {
    all += r.prog + " " + r.sti + "\n";
    if (r.sti == "chkmodel.sti") continue;  // the release check before the job
    EXPECT_NE(r.prog, "vosk") << r.sti;
    EXPECT_EQ(r.sti.find("BR1R"), std::string::npos) << r.sti;
  }
  EXPECT_NE(all.find("BS1Bcsv.st4"), std::string::npos) << all;
  EXPECT_NE(all.find("BS1B-sscsol.st5"), std::string::npos) << all;
  const dravol::State& st = dravol::state;
  EXPECT_TRUE(st.BaseRadioButton && st.AllYearsRadioButton && st.YonYRadioButton && st.YearsRadioButton1);
  EXPECT_EQ(st.ResultsRadioClicks,
            (std::vector<std::string>{"BaseRadioButton", "BaseRadioButton", "YearsRadioButton1"}));
  EXPECT_FALSE(st.RunCommandFlag);  // cleared with the job
}

// A part-run command asks for the periods of each sim type wanted and runs
// just those.
TEST_F(WholeJobTest, PartOfTheBaseRunsTheChosenPeriodOnly) {
  seam->Answer(wnd::mrNo);
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(RunWholeJob()) << ShownTexts();
  std::filesystem::remove(trace);
  wnd::DialogAnswer a;
  bool noneShown = true;
  a.Inspect = [&noneShown](wnd::TForm& f) {
    auto& t = dynamic_cast<TChTasksF&>(f);
    noneShown = t.DoNoneCheckBox->Visible();
    t.StartYearListBox->Select(2);
    t.SSCheckBox1->SetChecked(false);
  };
  a.Click = "OK";
  seam->Answer(a);
  seam->Answer(wnd::mrOk);
  const std::size_t before = seam->Shown().size();
  SelectYearsAndSimTypesThenRunSims(true, false, false, true);
  WaitForJob();
  ASSERT_EQ(seam->Shown().size(), before + 2) << ShownTexts();
  EXPECT_EQ(Dialog(before).Caption, "Which of the Base to do ?");
  EXPECT_FALSE(noneShown);
  std::vector<std::string> runs;
  for (const TraceRun& r : Trace()) runs.push_back(r.sti);
  EXPECT_EQ(runs, (std::vector<std::string>{"chkmodel.sti", "bs1b-2000sim.sti", "BS1B-2000-st7.st7"}));
  EXPECT_TRUE(dravol::state.YearsRadioButton1);
}

TEST_F(WholeJobTest, PartRunsOfAllSimTypesAskForEachAndCanDoNone) {
  dravol::state.FewerMessages = false;
  seam->Answer(wnd::mrNo);
  seam->Answer(wnd::mrOk);  // "Beginning simulation(s)."
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(RunWholeJob()) << ShownTexts();
  std::filesystem::remove(trace);
  const std::size_t before = seam->Shown().size();
  seam->Answer(wnd::mrOk);  // "You will be asked separately ..."
  wnd::DialogAnswer none;
  // The second dialog opens as the first one closed: "Do none" already ticked.
  std::vector<bool> noneBefore;
  none.Inspect = [&noneBefore](wnd::TForm& f) {
    auto& t = dynamic_cast<TChTasksF&>(f);
    noneBefore.push_back(t.DoNoneCheckBox->Checked());
    if (!t.DoNoneCheckBox->Checked()) t.DoNoneCheckBox->Click();
  };
  none.Click = "OK";
  seam->Answer(none);  // Base: none
  seam->Answer(none);  // Rerun: none
  wnd::DialogAnswer last;
  last.Inspect = [](wnd::TForm& f) {
    auto& t = dynamic_cast<TChTasksF&>(f);
    t.DoNoneCheckBox->Click();
    t.StartYearListBox->Select(1);
    t.SSCheckBox1->SetChecked(false);
  };
  last.Click = "OK";
  seam->Answer(last);         // Policy: its last period
  seam->Answer(wnd::mrNo);    // no check of the prerequisites
  seam->Answer(wnd::mrOk);    // "Beginning simulation(s)."
  seam->Answer(wnd::mrOk);    // "Whole job is finished"
  SelectYearsAndSimTypesThenRunSims(true, true, true, true);
  WaitForJob();
  ASSERT_GE(seam->Shown().size(), before + 4) << ShownTexts();
  EXPECT_EQ(Dialog(before).Text,
            "You will be asked separately about which years (if any) of the Base, Base Rerun and Policy you wish to "
            "carry out.");
  EXPECT_EQ(Dialog(before + 1).Caption, "Which of the Base to do ?");
  EXPECT_EQ(Dialog(before + 2).Caption, "Which of the Rerun to do ?");
  EXPECT_EQ(Dialog(before + 3).Caption, "Which of the Policy to do ?");
  EXPECT_EQ(noneBefore, (std::vector<bool>{false, true}));
  std::vector<std::string> runs;
  for (const TraceRun& r : Trace()) runs.push_back(r.sti);
  EXPECT_EQ(runs, (std::vector<std::string>{"chkmodel.sti", "bs1b-br1r-pl1p-2000sim.sti", "BS1B-BR1R-PL1P-2000-st7.st7"}))
      << ShownTexts();
}

// A failed copy into the folders of the other slots is told to the user.
TEST_F(WholeJobTest, SlotFoldersThatCannotBeFilledAreExplained) {
  std::filesystem::remove(dir + "/model/vosk.axs");
  seam->Answer(wnd::mrOk);   // the missing auxiliary file
  seam->Answer(wnd::mrYes);  // run anyhow
  seam->Answer(wnd::mrOk);   // the copy
  EXPECT_FALSE(RunWholeJob());
  ASSERT_EQ(seam->Shown().size(), 3u) << ShownTexts();
  EXPECT_EQ(Dialog(0).Text.rfind("The Auxiliary file\r\n   " + dir + "/model/vosk.axs\r\n", 0), 0u) << Dialog(0).Text;
  const std::string& t = Dialog(2).Text;
  EXPECT_EQ(t.rfind("Sorry, cannot copy the files the jobs need into the folder of job number 2:\r\n   " +
                        dravol::state.TempFolder + "/simdir2\r\n[CopySimFilesToDir_l5]: ",
                    0),
            0u)
      << t;
  EXPECT_NE(t.find("vosk.axs"), std::string::npos) << t;
  EXPECT_EQ(Dialog(2).Type, "error");
  EXPECT_FALSE(engine.BigJobDetails.Running);
  EXPECT_FALSE(JobTimerOn());
}

// Essential inputs before a run: the page that holds the setting comes to
// the front; a file of the wrong kind refuses the run without the question
// whether to run anyhow.
TEST_F(WholeJobTest, EssentialInputsShowTheirPageAndWrongKindsAreFatal) {
  // Messages name the test's folders, which each case makes afresh.
  struct Case {
    const char* name;
    std::function<void()> make;
    std::function<std::string()> message;
    int page;
    bool fatal;
  } cases[] = {
      {"missing MIN file", [&] { std::filesystem::remove(dir + "/model/vosk.MIN"); },
       [&] { return "The Model Information file\r\n   " + dir + "/model/vosk.MIN\r\nfor the Model"; }, 1, false},
      {"closure file that shocks", [&] { Work("run99.cls", "exogenous all ;\r\nshock x = 1 ;\r\n"); },
       [&] { return "Key word \"shock\" must not be in closure file\r\n" + w + "/run99.cls\r\nPlease change this file."; },
       3, true},
      {"shocks file that swaps", [&] { Work("MVEHTAR3.PSH", "swap a = b ;\r\n"); },
       [&] { return "Key word \"swap\" must not be in shocks file\r\n" + w + "/MVEHTAR3.PSH\r\nPlease change this file."; },
       3, true},
      {"common closure with save",
       [&] {
         R().CMFbits[0][1] = "comcl";
         Work("comcl.CLS", "save env file x ;\r\n");
       },
       [&] { return "Key word \"save\" must not be in closure file\r\n" + w + "/comcl.CLS\r\nPlease change this file."; },
       3, true},
      {"missing map file", [&] { std::filesystem::remove(w + "/results.map"); },
       [&] { return "Result Mapping file\r\n  " + w + "/results.map\r\n(see the Sim Overview page) does not exist."; }, 2,
       false},
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    c.make();
    seam->Answer(wnd::mrOk);   // the problem
    seam->Answer(wnd::mrNo);   // do not run anyhow (when asked)
    seam->Answer(wnd::mrOk);   // "Cannot run this simulation ..."
    EXPECT_FALSE(RunWholeJob()) << c.name;
    ASSERT_GE(seam->Shown().size(), 2u) << c.name << ShownTexts();
    EXPECT_EQ(Dialog(0).Text.rfind(c.message(), 0), 0u) << c.name << "\n" << Dialog(0).Text;
    EXPECT_EQ(Dialog(0).Type, "error") << c.name;
    EXPECT_EQ(dravol::state.ActivePage, c.page) << c.name;
    const bool asked = Dialog(1).Text.rfind("Do you want to ignore these apparent problems", 0) == 0;
    EXPECT_EQ(asked, !c.fatal) << c.name << ShownTexts();
    EXPECT_EQ(Dialog(seam->Shown().size() - 1).Text, "Cannot run this simulation because of problems reported.")
        << c.name;
  }
}

// Settings of a finished job that have changed since it ran.
TEST_F(WholeJobTest, ChangedSettingsSinceAJobRan) {
  seam->Answer(wnd::mrNo);
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(RunWholeJob()) << ShownTexts();
  const std::string desc = "simulation for year 1999 (period number 2) of the Base";
  const std::string din = dir + "/model/vosk.DIN", min = dir + "/model/vosk.MIN";
  const auto minTime = std::filesystem::last_write_time(min);
  struct Case {
    const char* name;
    std::function<void()> change, undo;
    bool model;  // ModelFilesStillOk, else SimOverviewStillOk
    std::string reason;
  } cases[] = {
      {"newer MIN file", [&] { std::filesystem::last_write_time(min, minTime + std::chrono::seconds(5)); },
       [&] { std::filesystem::last_write_time(min, minTime); }, true, "The Model Information (.MIN) file: " + min},
      {"DIN file gone", [&] { std::filesystem::remove(din); }, [&] { app_test::WriteFile(din, " ! dummy DIN file\r\n"); },
       true,
       "You are not using a Dynamic Information file.\r\nHowever, when you last ran the " + desc +
           " you were using a Dynamic Information file."},
      {"solution method",
       [] { solmdlg::state.MainSLMethod.NonAutoAccSubInt += 6; },
       [] { solmdlg::state.MainSLMethod.NonAutoAccSubInt -= 6; }, false,
       "Solution method has changed since you last ran the " + desc + "."},
      {"length of the period", [&] { R().LengthPeriods[2] = 2; }, [&] { R().LengthPeriods[2] = 1; }, false,
       "Now have 2 years in period number 2 but when you last ran the " + desc + " there were 1 years in this period."},
  };
  for (const Case& c : cases) {
    c.change();
    kxinifiles::CloseMemIniCache();
    bool cont = false;
    std::string reasons;
    const bool ok = c.model ? ModelFilesStillOk(1, 2, 1, 2, false, 7126, false, cont, reasons)
                            : SimOverviewStillOk(1, 2, false, false, 1, 2, 7126, false, cont, reasons);
    EXPECT_FALSE(ok) << c.name;
    EXPECT_EQ(reasons.rfind(c.reason, 0), 0u) << c.name << "\n" << reasons;
    c.undo();
  }
  // The spreadsheet job of the Base with another time unit.
  R().TimeUnit = "quarter";
  bool cont = false;
  std::string reasons;
  EXPECT_FALSE(SimOverviewStillOk(1, 4, false, true, 1, 4, 7126, false, cont, reasons));
  EXPECT_NE(reasons.find("The time unit has changed. Now you have quarter but when you last ran the spreadsheet job "
                         "for the Base the time unit was year."),
            std::string::npos)
      << reasons;
}

// Jobs run without a DIN file stay good when the window later writes its
// placeholder in the model's folder; a DIN file of the user's makes them stale.
TEST_F(WholeJobTest, PlaceholderDINFileKeepsEarlierResultsGood) {
  const std::string din = dir + "/model/vosk.DIN";
  std::filesystem::remove(din);
  dravol::state.BatchMode = true;  // a batch run writes no placeholder
  seam->Answer(wnd::mrNo);
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(RunWholeJob()) << ShownTexts();
  dravol::state.BatchMode = false;
  ASSERT_FALSE(std::filesystem::exists(din));
  simdet::UpdateDINStatus(false);  // what opening the window does
  ASSERT_EQ(app_test::ReadFile(din).rfind(simdet::kPlaceholderDINStart, 0), 0u);
  EXPECT_FALSE(simdet::model.MinDinInfo.IsDinFile);
  auto check = [&](std::string& reasons) {
    kxinifiles::CloseMemIniCache();
    bool cont = false;
    reasons.clear();
    return ModelFilesStillOk(1, 2, 1, 2, false, 7126, false, cont, reasons);
  };
  std::string reasons;
  EXPECT_TRUE(check(reasons)) << reasons;
  EXPECT_EQ(reasons, "");
  for (const char* text : {" ! dummy DIN file created by Dravolin at 1/2/2026\r\nfile FID = x.har;\r\n",
                           " ! the user's own DIN file\r\n"}) {
    app_test::WriteFile(din, text);
    EXPECT_FALSE(check(reasons)) << text;
    EXPECT_EQ(reasons.rfind("You are now using Dynamic Information file: " + din, 0), 0u) << reasons;
  }

  // Records made when the placeholder counted as a DIN file stay good while
  // that same placeholder is there, and not once it has changed.
  std::filesystem::remove(din);
  simdet::UpdateDINStatus(false);
  kxinifiles::CloseMemIniCache();
  {
    std::shared_ptr<kxinifiles::IMemIniFile> ini;
    ASSERT_TRUE(kxutil::openmemini(RunIniFileName(dravol::state.KeepRunInfo, 1), ini) && ini);
    const std::string sec = "1999em";
    ASSERT_TRUE(ini->ReadString(sec, "Exe", "") != "") << "section " << sec;
    ini->WriteBool(sec, "Is DIN file", true);
    ini->WriteString(sec, "Dynamic Info File", FileIdOnIni(din));
    ASSERT_TRUE(ini->UpdateFile(false).OK);
  }
  EXPECT_TRUE(check(reasons)) << reasons;
  std::filesystem::last_write_time(din, std::filesystem::last_write_time(din) + std::chrono::seconds(5));
  EXPECT_FALSE(check(reasons));
  EXPECT_EQ(reasons.rfind("You are not using a Dynamic Information file.", 0), 0u) << reasons;
}

// "Are Results Ok?" after the whole job and after a newer Policy shocks file.
TEST_F(WholeJobTest, AreResultsOkAfterTheWholeJobAndAfterAChangedShocksFile) {
  seam->Answer(wnd::mrNo);
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(RunWholeJob()) << ShownTexts();
  TSimYearArray L;
  seam->Click("OK");
  seam->Answer(wnd::mrOk);
  WhereResultsOk(true, true, L);
  EXPECT_EQ(L[1], 4);
  EXPECT_EQ(L[2], 4);
  EXPECT_EQ(L[3], 4);
  const std::size_t shown = seam->Shown().size();
  EXPECT_EQ(Dialog(shown - 2).Caption, "Which Results to Check");
  EXPECT_EQ(Dialog(shown - 1).Text,
            "Results OK. Would the specified Results be the Same if you Run the jobs Again?\r\nThe report below is "
            "based on completion of the jobs in sequence.\r\nIt has checked if the results would be the same if you "
            "were to run again\r\n by checking that the prerequisites (input files) are still ok.\r\n\r\nBase: All "
            "results you asked to be checked are ok\r\nRerun: All results you asked to be checked are ok\r\nPolicy: "
            "All results you asked to be checked are ok");
  const auto t = std::filesystem::last_write_time(w + "/MVEHTAR3.PSH");
  std::filesystem::last_write_time(w + "/MVEHTAR3.PSH", t + std::chrono::seconds(5));
  struct Case {
    bool checkInputs, inSequence;
    int policy;
  } cases[] = {{true, true, 2}, {true, false, 2}, {false, false, 4}, {false, true, 4}};
  for (const Case& c : cases) {
    seam->Click("OK");
    seam->Answer(wnd::mrOk);
    WhereResultsOk(c.checkInputs, c.inSequence, L);
    EXPECT_EQ(L[1], 4) << c.checkInputs << c.inSequence;
    EXPECT_EQ(L[3], c.policy) << c.checkInputs << c.inSequence;
  }
  const std::string& report = Dialog(seam->Shown().size() - 7).Text;
  EXPECT_NE(report.find("Policy: Results you asked to be checked are ok up to the simulation for year 1999 (period "
                        "number 2)\r\n\r\nReasons:\r\n Policy: "),
            std::string::npos)
      << report;
  // Cancel checks nothing.
  seam->Click("Cancel");
  const std::size_t before = seam->Shown().size();
  WhereResultsOk(true, true, L);
  EXPECT_EQ(seam->Shown().size(), before + 1);
}

}  // namespace

namespace {

// After a whole job whose solver logs hold accuracy summaries and warnings:
// the accuracy file of all runs, the warnings summary and the when-run report.
TEST_F(WholeJobTest, AccuracyWarningsAndReportsAfterTheJob) {
  ::setenv("KX_STANDIN_ACCURACY", "pl1p-2000sim=0 0 0 0 0 0 9;bs1b-1999sim=0 0 0 0 1 0 0;*=0 0 0 0 2 3 5", 1);
  ::setenv("KX_STANDIN_WARN", "bs1b-br1r-pl1p-1999sim", 1);
  ::setenv("KX_STANDIN_WARN_LINES", "12", 1);
  ::setenv("KX_STANDIN_SLEEP", "0", 1);
  seam->Answer(wnd::mrNo);  // no Solution files for shocks
  seam->Answer(wnd::mrOk);  // "Whole job is finished"
  ASSERT_TRUE(RunWholeJob()) << ShownTexts();
  const auto& calls = dravol::Recorder().Calls;
  EXPECT_NE(std::find(calls.begin(), calls.end(), "ListAllLogWarnings"), calls.end());

  solmdlg::state.MainSLMethod.nSol = 3;
  dravol::state.AccRunsRequested = true;
  dravol::state.AccRunsFile = w + "/acc.txt";
  dravol::ViewAccuracySummaries();
  const std::string acc = app_test::ReadFile(w + "/acc.txt");
  EXPECT_EQ(acc.substr(0, acc.find("Data\r\n")),
            "Accuracy of Runs summary\r\nVariables\r\n"
            "Base: 1998  7\r\nBase: 1999  5VD\r\nBase: 2000  7\r\n"
            "Rerun: 1999  7VD\r\nRerun: 2000  7\r\n"
            "Policy: 1999  7VD\r\nPolicy: 2000  10\r\n");

  // The warning paragraph of the Policy log keeps ten of its twelve lines.
  seam->Answer(wnd::mrNo);
  seam->Answer(wnd::mrOk);
  dravol::ListAllLogWarnings();
  const std::string warn = app_test::ReadFile(w + "/LogWarnings.txt");
  std::string expected = "bs1b-br1r-pl1p-1999.log :\r\n Log File Line 3 :\r\n %%WARN stand-in warning\r\n";
  for (int i = 1; i <= 10; ++i) expected += "    detail " + std::to_string(i) + "\r\n";
  EXPECT_EQ(warn, expected);
  EXPECT_EQ(Dialog(seam->Shown().size() - 2).Text,
            "Log files from this run contained 1 warnings!\r\nWould you like to see a summary?");

  // When the sims were run, from the run records the job wrote.
  dravol::state.WriteReportRequested = true;
  ASSERT_TRUE(dravol::WriteWhenSimsRunReport(w + "/when.dr2").OK) << dravol::state.LastErrorMessage;
  const std::string when = app_test::ReadFile(w + "/when.dr2");
  EXPECT_EQ(when.rfind("BASE:\r\n 1998 (period number 1): Completed on ", 0), 0u) << when;
  EXPECT_NE(when.find("\r\nBOT jobs:\r\n 1999 (period number 2): Completed on "), std::string::npos) << when;
  EXPECT_NE(when.find("\r\nPOLICY:\r\n 1999 (period number 2): Completed on "), std::string::npos) << when;
  EXPECT_EQ(when.find("Not run"), std::string::npos) << when;

  // The Results page after the job: the lists, and the log of a period as recorded.
  dravol::state.WriteReportRequested = false;
  dravol::resultsPage = dravol::TResultsPage{};
  dravol::SetupResultsPageState();
  const auto& g = dravol::resultsPage;
  EXPECT_EQ(g.FileList[2], "Accuracy Summary");
  EXPECT_EQ(g.PeriodList.size(), 4u);
  EXPECT_EQ(g.Label3, "from the Base simulation which produces data for year 1998");
  const std::size_t shown = seam->Shown().size();
  dravol::YearsViewButtonClickProcedure2("view", 2, 3, 2, false);
  EXPECT_EQ(seam->Shown().size(), shown) << ShownTexts();
  EXPECT_EQ(dravol::state.LauncherCalls.back(), "RunEditor(" + w + "/bs1b-br1r-pl1p-1999.log)");
  // A log changed since the job: the user is asked, and No opens nothing.
  const std::string log = w + "/bs1b-br1r-pl1p-1999.log";
  std::filesystem::last_write_time(log, std::filesystem::last_write_time(log) + std::chrono::seconds(5));
  const std::size_t launched = dravol::state.LauncherCalls.size();
  seam->Answer(wnd::mrNo);
  dravol::YearsViewButtonClickProcedure2("view", 2, 3, 2, false);
  EXPECT_EQ(seam->Shown().back().Text,
            "This file is not the one created/used during the last successful run.\r\nDo you still want to look at "
            "it?");
  EXPECT_EQ(dravol::state.LauncherCalls.size(), launched);
}

// Rational expectations: the Base over two periods, two iterations in one
// slot; the second iteration starts at period 1 after the first one's
// cumulative solution, from what the first one's last period updated.
TEST_F(WholeJobTest, RationalExpectationsBaseOverTwoIterations) {
  R().NumYear = 2;
  simdet::CalcDataYearForPeriod(R());
  RationalExpectationsScheme();
  dravol::state.REIterationsBaseSpinEdit = 2;
  dravol::state.CreateREHARFiles1 = false;
  dravol::state.PreserveRECSVFiles1 = false;
  dravol::state.CarryOutStandardTolmekREChecks1 = false;
  engine.REJobOn = true;
  engine.REIterationsWanted[1] = 2;
  engine.REIterationsDone[1] = 0;
  engine.REIterationNo[1] = engine.REFirstIterationNo[1] = 1;
  seam->Answer(wnd::mrOk);  // "Doing Rational Expectations a la TOLMEK."
  seam->Answer(wnd::mrNo);  // no Solution files for shocks
  seam->Answer(wnd::mrOk);  // "Whole job is finished"
  TSimYearArray s, e;
  for (int t = 1; t <= 3; ++t) {
    s[t] = 3;
    e[t] = 0;
  }
  s[1] = 1;
  e[1] = 2;
  ASSERT_TRUE(StartBigSimJob(s, e, s, e, false)) << ShownTexts();
  EXPECT_EQ(engine.LastSlot, 1);
  WaitForJob();
  ASSERT_EQ(seam->Shown().size(), 3u) << ShownTexts();
  EXPECT_EQ(Dialog(2).Text.rfind("Dravolin:\r\nWhole job is finished", 0), 0u) << ShownTexts();
  EXPECT_EQ(engine.REIterationsDone[1], 2);
  // Every part twice, one at a time; iteration 2 starts after the first
  // cumulative solution.
  const std::vector<TraceRun> runs = Trace();
  std::string all;
  std::map<std::string, int> count;
  for (const TraceRun& r : runs) {
    all += r.prog + " " + r.sti + "\n";
    ++count[r.sti];
  }
  EXPECT_EQ(MostAtOnce(runs), 1) << all;
  EXPECT_EQ(count["bs1b-1998sim.sti"], 2) << all;
  EXPECT_EQ(count["bs1b-1999sim.sti"], 2) << all;
  EXPECT_EQ(count["BS1B-sscsol.st5"], 2) << all;
  const TraceRun* cumsol = Find(runs, "BS1B-sscsol.st5");
  ASSERT_NE(cumsol, nullptr) << all;
  std::vector<long long> starts;
  for (const TraceRun& r : runs)
    if (r.sti == "bs1b-1998sim.sti") starts.push_back(r.start);
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_LT(starts[0], cumsol->start);
  EXPECT_GE(starts[1], cumsol->end) << all;
  // The start files of the first iteration.
  const std::string startRorext = tolmekre.TolmekREStartFiles.ROREXT;
  EXPECT_EQ(startRorext, dravol::state.TempFolder + "/TolRE/ROREXT.HAR");
  EXPECT_EQ(SchemeValue(startRorext, "NFIT"), 2);
  EXPECT_EQ(SchemeValue(startRorext, "HORZ"), 2);
  EXPECT_EQ(SchemeValue(startRorext, "YRPL"), 1);
  EXPECT_EQ(SchemeValue(tolmekre.TolmekREStartFiles.ITER, "ITNO"), 1);
  EXPECT_EQ(SchemeValue(tolmekre.TolmekREStartFiles.EXTRA, "YEAR"), 1);
  for (const std::string& f : {tolmekre.TolmekREFirstSimFiles[1].ROREXT, tolmekre.TolmekREFirstSimFiles[1].ITER,
                               GetTolmekREConvergenceROREXTFileName(1, 1), GetTolmekREConvergenceROREXTFileName(1, 2)})
    EXPECT_TRUE(std::filesystem::exists(f)) << f;
  // The expectations ran through both iterations: the second started from
  // what the first one's last period updated.
  const std::string start = app_test::ReadFile(startRorext);
  // (The stand-in begins a line of its own after the binary start file.)
  auto chain = [&start](const std::string& File) {
    const std::string f = app_test::ReadFile(File);
    return f.compare(0, start.size(), start) == 0 ? f.substr(start.size()) : std::string("not from the start file");
  };
  EXPECT_EQ(chain(w + "/" + simdet::GetUpdatedFileName(R(), 2, 1, R().NumUserFiles - 1, false)),
            "\nbs1b-1998\nbs1b-1999\nbs1b-1998\nbs1b-1999\n");
  EXPECT_EQ(chain(GetTolmekREConvergenceROREXTFileName(1, 1)), "\nbs1b-1998\nbs1b-1999\n");
}

// A finished job handed on: its ingredients archive restored into a fresh
// folder with the files' times, its results zipped with the run records and
// restored there with the records rewritten, then its Policy made the new
// Base, all on the files the stand-ins wrote.
TEST_F(WholeJobTest, FinishedJobArchivedRestoredAndMadeTheBase) {
  namespace fs = std::filesystem;
  auto setTime = [](const std::string& f, long long t) {
    fs::last_write_time(f, fs::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(t))));
  };
  auto timeOf = [](const std::string& f) {
    struct stat st {};
    ::stat(f.c_str(), &st);
    return static_cast<long long>(st.st_mtime);
  };
  setTime(w + "/run98.cls", 1100000000);
  setTime(w + "/fid98.har", 1100000100);
  setTime(dir + "/model/vosk.axt", 1100000200);
  seam->Answer(wnd::mrNo);  // no Solution files for shocks
  seam->Answer(wnd::mrOk);  // "Whole job is finished"
  ASSERT_TRUE(RunWholeJob()) << ShownTexts();

  simdet::ResetArchiveState();
  simdet::TIngredientsLists l;
  simdet::CurrentIngredientsLists(l);
  EXPECT_NE(std::find(l.CmfBits.begin(), l.CmfBits.end(), w + "/results.map"), l.CmfBits.end());
  app_test::WriteFile(dir + "/prog/dravolin", "the program");
  l.ProgramFile = dir + "/prog/dravolin";
  fs::create_directories(dir + "/arc");
  const std::string zip = dir + "/arc/job.zip";
  std::string err;
  ASSERT_TRUE(simdet::WriteIngredientsArchive(zip, l, err)) << err;
  std::vector<std::string> names;
  ASSERT_TRUE(simdet::WhichFilesInZip(zip, names));
  std::vector<std::string> expected = {"app.ds1", "app.ds2", "ziphist.txt", "cmfbits.zip", "data.zip", "model.zip",
                                       "dravolin"};
  if (fs::exists(simdet::GetSimDescriptionFileName("vosk", R().SimName, R().DravolinFileNames, w, false)))
    expected.insert(expected.begin() + 2, "app.ds0");
  EXPECT_EQ(names, expected);

  const std::string target = simdet::SuggestRestoreFolder(zip);
  EXPECT_EQ(target, dir + "/arc/job");
  fs::create_directories(target);
  simdet::TRestoreInfo info;
  ASSERT_TRUE(simdet::RestoreIngredientsInto(zip, target, true, true, true, info)) << info.Error;
  EXPECT_EQ(timeOf(target + "/run98.cls"), 1100000000);
  EXPECT_EQ(timeOf(target + "/data/fid98.har"), 1100000100);
  EXPECT_EQ(timeOf(target + "/model/vosk.axt"), 1100000200);
  EXPECT_TRUE(fs::exists(target + "/results.map"));
  EXPECT_TRUE(fs::exists(target + "/model/vosk.DIN"));
  EXPECT_NE(fs::status(target + "/model/vosk").permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_FALSE(fs::exists(target + "/dravolin"));
  EXPECT_TRUE(fs::exists(info.StandardDS1)) << info.StandardDS1;

  // Every result zipped with the run records, restored into the restored
  // ingredients' folder with the records rewritten for the working folder.
  const std::string sol =
      fs::path(simdet::GetSolutionFileName(R(), 1, 1, dravol::state.DoNotRerunBaseWithPolClosures)).filename().string();
  const auto solTime = fs::last_write_time(w + "/" + sol);
  setTime(w + "/" + sol, 1100000300);
  const std::size_t before = seam->Shown().size();
  seam->AnswerText(dir + "/arc/res.zip");
  seam->Answer(wnd::mrYes);  // missing files: keep the archive
  seam->Answer(wnd::mrOk);   // created
  ASSERT_TRUE(simdet::ZipUpAllResults()) << ShownTexts();
  EXPECT_EQ(Dialog(seam->Shown().size() - 1).Text.rfind("Created Results Zip file\r\n  " + dir + "/arc/res.zip", 0), 0u);
  EXPECT_EQ(Dialog(before + 1).Text.find(" files which you have selected to add to the Results Zip file are missing."),
            1u);
  std::vector<std::string> res;
  ASSERT_TRUE(simdet::WhichFilesInZip(dir + "/arc/res.zip", res));
  const std::string ds3 =
      fs::path(simdet::GetRunRecordDynamicSimFileName("vosk", R(), 1, false)).filename().string();
  for (const std::string& n : {std::string("aahist"), std::string(simdet::kFileIdListName), ds3, sol})
    EXPECT_NE(std::find(res.begin(), res.end(), n), res.end()) << n;
  seam->Answer(wnd::mrOk);  // done
  ASSERT_TRUE(simdet::UnzipResultsInto(dir + "/arc/res.zip", target, false, simdet::TRunRecordMode::Change))
      << ShownTexts();
  EXPECT_EQ(Dialog(seam->Shown().size() - 1).Text, "Unzipping done ok");
  EXPECT_EQ(timeOf(target + "/" + sol), 1100000300);
  EXPECT_FALSE(fs::exists(target + "/aahist"));
  const std::string rec = app_test::ReadFile(target + "/" + ds3);
  EXPECT_NE(rec.find("Sim Directory=" + w + "\r\n"), std::string::npos) << rec;
  EXPECT_NE(rec.find("Sim name=" + R().SimName[1] + "\r\n"), std::string::npos) << rec;
  // The Policy becomes the Base: its stem is the Policy's name + "ZB". The
  // Base's Solution file first gets its time back: with another, it is not
  // the file its run made, and the conversion is refused.
  dravol::state.BatchMode = true;
  std::string refused;
  EXPECT_FALSE(simdet::PolicyToBaseProcedure("", refused));
  EXPECT_NE(refused.find("Cannot make the Policy the Base: the Solution file of the simulation for year "), std::string::npos)
      << refused;
  fs::last_write_time(w + "/" + sol, solTime);
  const std::string pol = R().SimName[3];
  dravol::state.BatchMode = true;
  std::string outcome;
  ASSERT_TRUE(simdet::PolicyToBaseProcedure("", outcome)) << outcome << ShownTexts();
  EXPECT_EQ(outcome, simdet::GetOfferDS1Name("vosk", R().SimName, R().DravolinFileNames, w, false));
  EXPECT_EQ(R().SimName[1], pol);
  const std::string shocks2 = R().CMFbits[2][2];
  EXPECT_EQ(shocks2, pol + "ZB" + std::to_string(R().DataYearForPeriod[2]));
  const std::string bsh = app_test::ReadFile(w + "/" + R().CMFbitsFileName[2][2]);
  EXPECT_NE(bsh.find("! Begin old BOT file (year " + std::to_string(R().DataYearForPeriod[2]) + ")\r\n"),
            std::string::npos)
      << bsh;
  EXPECT_NE(bsh.find("! Begin old year-specific Policy Shocks file (year " +
                     std::to_string(R().DataYearForPeriod[2]) + "): MVEHTAR.PSH\r\nshock y = 2 ;\r\n"),
            std::string::npos)
      << bsh;
  EXPECT_TRUE(fs::exists(simdet::GetOfferDS1Name("vosk", R().SimName, R().DravolinFileNames, w, false)));
  const std::string base = app_test::ReadFile(RunIniFileName(dravol::state.KeepRunInfo, 1));
  EXPECT_NE(base.find("Sim name=" + pol), std::string::npos) << base;
}

}  // namespace
