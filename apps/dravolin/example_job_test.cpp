// The bundled dynamic example (model/minicge/dynamic) as a user meets it in
// the main window and in an analysis: its sim-details file loads the model
// with no message and every logical file labelled; after the whole job
// (scripts/example-dynamic.sh), the Results page opens each CSV file the job
// wrote with no question; and a sensitivity analysis over the model's
// parameter file runs on the project's own programs, its means and
// standard deviations against the model's levels solution at the points of
// the quadrature rule. The job with servants from its CMFSTART file: every
// result the job's without, and no servant left by a stop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "gui/engine/bigjob.h"
#include "gui/engine/closurechecks.h"
#include "gui/data/har_test_support.h"
#include "gui/engine/runrec.h"
#include "gui/main/app_test_support.h"
#include "gui/main/cmfpage.h"
#include "gui/main/dravolapp.h"
#include "gui/state/dravol.h"
#include "gui/main/form_test_support.h"
#include "gui/main/resultspage.h"
#include "gui/sim/modelload.h"
#include "gui/sim/options.h"
#include "gui/sim/simdetails.h"
#include "gui/ssa/harvec.h"
#include "platform/window/window.h"
#include "post/solution.h"
#include "solver/runctl/process_test_support.h"

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = (fs::path(KX_TESTDATA_DIR) / ".." / ".." / "..").lexically_normal();
const fs::path kBuild = fs::path(KX_BINARY_DIR).lexically_normal();

class ExampleJob : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    top = fs::path(dir) / "job";
    work = top / "minicge-dyn";
  }
  void TearDown() override {
    dravol::RegisterForm(nullptr);
    form.reset();
    AppTest::TearDown();
  }
  // The example's files and model as the script lays them out, without
  // running the job.
  void LayOut() {
    fs::create_directories(work / "model");
    for (const auto& e : fs::directory_iterator(kRoot / "model" / "minicge" / "dynamic"))
      fs::copy_file(e.path(), work / e.path().filename());
    const fs::path bin = kBuild / "apps" / "minicge";
    for (const char* f : {"basedata.har", "params.har"}) fs::copy_file(bin / f, work / f);
    for (const char* f : {"minicge", "minicge.axs", "minicge.axt"}) fs::copy_file(bin / f, work / "model" / f);
  }
  // The whole job, run by its script; what it printed.
  std::string RunJob() {
    ::setenv("BUILD_DIR", kBuild.string().c_str(), 1);
    const int code = kx_testing::run_program("/bin/bash", {(kRoot / "scripts" / "example-dynamic.sh").string(),
                                                           top.string()}, dir);
    const std::string out = app_test::ReadFile(dir + "/terminal.out");
    EXPECT_EQ(code, 0) << out;
    return out;
  }
  // Dravolin run as the script runs it, in the working folder, with the
  // job's own keep, temporary and configuration folders; its exit code.
  int Dravolin(const std::vector<std::string>& args) {
    std::vector<std::string> a{"KXKEEP=" + (top / "keep").string(), "KXTEMP=" + (top / "temp").string(),
                               "XDG_RUNTIME_DIR=" + (top / "run").string(),
                               "XDG_CONFIG_HOME=" + (top / "config").string(), "QT_QPA_PLATFORM=offscreen",
                               (kBuild / "apps" / "dravolin" / "dravolin").string()};
    a.insert(a.end(), args.begin(), args.end());
    return kx_testing::run_program("/usr/bin/env", a, work);
  }
  // The folder in which the job kept its options, run records and logs
  // (Dravolin's own folder under KXKEEP), or KXKEEP before a job.
  fs::path Keep() const {
    if (fs::exists(top / "keep"))
      for (const auto& e : fs::recursive_directory_iterator(top / "keep"))
        if (e.path().filename() == "Dravolin.ini") return e.path().parent_path();
    return top / "keep";
  }
  std::string BatchLog() const { return app_test::ReadFile((Keep() / "BatchJobs.log").string()); }
  // The window on the example, its sim-details file loaded from the
  // working folder with the job's keep folder.
  void Load() {
    dravol::state.KeepFolder = dravol::state.OptionsFolder = Keep().string();
    runeng::SetUpKeepRunInfo(dravol::state.KeepFolder, dravol::state.KeepRunInfo);
    form = app_test::ShowMainForm();
    for (int i = 0; i < 5; ++i) wnd::ProcessMessages();
    ASSERT_TRUE(simdet::LoadDynamicSimInfo((work / "minicge-dyn.ds1").string(), "all"));
    for (int i = 0; i < 5; ++i) wnd::ProcessMessages();
  }
  // The window's single jobs (closure checks), their job timer ticked until
  // it stops.
  void WaitForJobs() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (runeng::JobTimerOn() && std::chrono::steady_clock::now() < deadline) {
      runeng::DosJobTimerTimer();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_FALSE(runeng::JobTimerOn()) << "the check did not end";
  }
  std::string LastShown() const { return seam->Shown().empty() ? "" : seam->Shown().back().Text; }
  std::string Shown() const {
    std::string s;
    for (const wnd::DialogRecord& d : seam->Shown()) s += "[" + d.Caption + ": " + d.Text + "]\n";
    return s;
  }

  fs::path top, work;
  std::shared_ptr<dravol::TDravolinForm> form;
};

TEST_F(ExampleJob, TheModelLoadsWithNoMessageItsFilesLabelled) {
  LayOut();
  fs::create_directories(top / "keep");
  Load();
  EXPECT_TRUE(seam->Shown().empty()) << Shown();
  EXPECT_EQ(simdet::model.ModelName, "minicge");
  const simdet::TSimRecord& r = R();
  EXPECT_EQ(r.NumYear, 3);
  EXPECT_EQ(r.SimName[1], "BS1");
  // Every logical file of the model with its label, its use and its key.
  struct File {
    std::string name, label;
    bool input, updated;
  };
  const std::vector<File> files = {{"BASEDATA", "Base data: factor payments", true, true},
                                   {"SHARES", "Cost shares of the base data", false, false},
                                   {"SUMMARY", "Totals of the updated data", false, false},
                                   {"PARAMS", "Parameters: efficiency elasticities", true, false}};
  ASSERT_EQ(r.NumUserFiles, static_cast<int>(files.size()));
  for (std::size_t i = 0; i < files.size(); ++i) {
    const simdet::TUserFileRec& u = r.UserFileDetails[static_cast<int>(i) + 1];
    SCOPED_TRACE(files[i].name);
    EXPECT_EQ(u.LogicalName, files[i].name);
    EXPECT_EQ(u.LabellingInfo, files[i].label);
    EXPECT_EQ(u.IsInput, files[i].input);
    EXPECT_EQ(u.IsUpdated, files[i].updated);
    EXPECT_EQ(dravol::GetLabellingInfo(files[i].name), files[i].label);
  }
  // The first period's data of both files read, found in the working folder.
  EXPECT_EQ(simdet::FirstPeriodFileTexts(dravol::state.FirstYearInputFilesListBox),
            (std::vector<std::string>{
                "File BASEDATA = " + (work / "basedata.har").string() + " ; ! Base data: factor payments",
                "File PARAMS = " + (work / "params.har").string() + " ; ! Parameters: efficiency elasticities"}));
}

TEST_F(ExampleJob, TheResultsPageOpensEachCsvOfTheJobWithNoQuestion) {
  RunJob();
  std::set<std::string> written;
  for (const auto& e : fs::directory_iterator(work))
    if (e.path().extension() == ".csv") written.insert(e.path().string());
  ASSERT_EQ(written.size(), 7u);  // year-on-year and accumulated per sim type, and the deviations
  Load();
  // The run records of the job name the files the page opens.
  for (int t = 1; t <= 3; ++t)
    ASSERT_TRUE(fs::exists(runeng::RunIniFileName(dravol::state.KeepRunInfo, t))) << t;
  ASSERT_TRUE(seam->Shown().empty()) << Shown();
  dravol::SetupResultsPageState();
  std::set<std::string> opened;
  struct Choice {
    int run;
    bool yony;
  };
  for (const Choice& c : std::vector<Choice>{{1, true}, {1, false}, {2, true}, {2, false}, {3, true}, {3, false},
                                             {4, false}}) {
    SCOPED_TRACE(std::to_string(c.run) + (c.yony ? " year-on-year" : " cumulative"));
    dravol::resultsPage.Run = c.run;
    dravol::SynchroniseAllYearsButtons();
    dravol::resultsPage.YonY = c.yony;
    const std::size_t calls = dravol::state.LauncherCalls.size();
    dravol::MainResultsViewButtonClick();
    EXPECT_TRUE(seam->Shown().empty()) << Shown();
    ASSERT_EQ(dravol::state.LauncherCalls.size(), calls + 1);
    const std::string call = dravol::state.LauncherCalls.back();
    ASSERT_EQ(call.rfind("RunSpreadsheet(", 0), 0u) << call;
    opened.insert(call.substr(15, call.size() - 16));
  }
  EXPECT_EQ(opened, written);
  // A CSV file that is no longer the one the job wrote is asked about.
  const std::string base = (work / "BS1B-ssy.csv").string();
  app_test::WriteFile(base, app_test::ReadFile(base) + "\n");
  dravol::resultsPage.Run = 1;
  dravol::SynchroniseAllYearsButtons();
  dravol::resultsPage.YonY = true;
  seam->Answer(wnd::mrNo);
  dravol::MainResultsViewButtonClick();
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_EQ(seam->Shown()[0].Text.rfind("This file is not the one created during the last successful run.", 0),
            0u)
      << Shown();
}

// Check Closure on the Closure / Shock page and Tasks > "Check all Base-case
// Closures" with the model program: the example's closures pass; a Base
// closure with one exogenous component too many or too few is refused with
// the model's own count of what is missing and the closure file named; one
// with a misspelt variable with the model's reason and the line of the
// closure file its statement is on.
TEST_F(ExampleJob, ClosureChecksPassTheExamplesClosuresAndRefuseAMiscountedOne) {
  LayOut();
  fs::create_directories(top / "keep");
  Load();
  ASSERT_TRUE(seam->Shown().empty()) << Shown();
  seam->Answer(wnd::mrOk);
  runeng::CheckClosureProcedure(1, 1, false, "");
  WaitForJobs();
  EXPECT_EQ(LastShown(), "Closure is ok.") << Shown();
  seam->Answer(wnd::mrOk);
  runeng::CheckClosureAndShocksProcedure(2, 4);  // the Policy closure with the Policy's extra labour
  WaitForJobs();
  EXPECT_EQ(LastShown(), "Closure and shocks are ok.") << Shown();
  seam->Answer(wnd::mrOk);
  runeng::CheckAllClosuresShocks(1);  // a job per period, then the summary
  WaitForJobs();
  EXPECT_EQ(LastShown(), "Check of all base case closures completed.\r\nEverything was OK.") << Shown();

  const std::string ok = app_test::ReadFile((work / "base.cls").string());
  const std::string cls = (work / "base.cls").string();
  struct Case {
    std::string closure, want, source;
  };
  for (const Case& c : std::vector<Case>{
           {"exogenous x y a p(\"agr\") ;\nrest endogenous ;\n", "(You require 1 more endogenous.)",
            "The closure is made of " + cls + " (the Common Closure file)."},
           {"exogenous x y a(\"man\") p(\"agr\") ;\nrest endogenous ;\n", "(You require 1 more exogenous.)",
            "The closure is made of " + cls + " (the Common Closure file)."},
           {"! a typing error\nexogenous x yy a(\"man\") a(\"ser\") p(\"agr\") ;\nrest endogenous ;\n",
            "'yy' is not one of the variables",
            "The statement is line 2 of " + cls + " (the Common Closure file): exogenous x yy a(\"man\") a(\"ser\") "
            "p(\"agr\") ;"}}) {
    SCOPED_TRACE(c.closure);
    app_test::WriteFile((work / "base.cls").string(), c.closure);
    seam->Answer(wnd::mrOk);  // the refusal
    seam->Answer(wnd::mrNo);  // not now to the log
    runeng::CheckClosureProcedure(1, 1, false, "");
    WaitForJobs();
    ASSERT_GE(seam->Shown().size(), 2u);
    const std::string refusal = seam->Shown()[seam->Shown().size() - 2].Text;
    EXPECT_EQ(refusal.rfind("Closure is NOT ok.\r\n\r\nThe model says:\r\n", 0), 0u) << refusal;
    EXPECT_NE(refusal.find(c.want), std::string::npos) << refusal;
    EXPECT_NE(refusal.find("\r\n" + c.source), std::string::npos) << refusal;
    EXPECT_EQ(LastShown().rfind("Look at LOG file", 0), 0u) << Shown();
  }
  app_test::WriteFile((work / "base.cls").string(), ok);
}

// The window shows the example's three periods; sim details of five
// periods whose fifth uses the alternative solution method are loaded: the
// fifth period keeps it (shown as "2025*") and is saved so.
TEST_F(ExampleJob, LoadingMorePeriodsThanShownKeepsTheirSolutionMethods) {
  LayOut();
  fs::create_directories(top / "keep");
  Load();
  simdet::TSimRecord& r = R();
  ASSERT_EQ(r.NumYear, 3);
  r.NumYear = 5;
  r.LengthPeriods[4] = r.LengthPeriods[5] = 1;
  simdet::CalcDataYearForPeriod(r);
  r.UseAlternativeSLMethodInYear.fill(false);
  r.UseAlternativeSLMethodInYear[5] = true;
  simdet::UpdateAlternativeSLMethodInUseValue();
  const std::string five = (work / "five.ds1").string();
  std::string err;
  ASSERT_TRUE(simdet::WriteDynamicSimInfo(five, false, 0, err)) << err;
  ASSERT_TRUE(simdet::LoadDynamicSimInfo((work / "minicge-dyn.ds1").string(), "all"));
  ASSERT_EQ(r.NumYear, 3);
  ASSERT_FALSE(r.UseAlternativeSLMethodInYear[5]);

  ASSERT_TRUE(simdet::LoadDynamicSimInfo(five, "all"));
  EXPECT_TRUE(seam->Shown().empty()) << Shown();
  ASSERT_EQ(r.NumYear, 5);
  EXPECT_TRUE(r.UseAlternativeSLMethodInYear[5]);
  EXPECT_FALSE(r.UseAlternativeSLMethodInYear[4]);
  EXPECT_EQ(dravol::CMFCellText(8, 0), "2025*");
  // Saved again, the fifth period still has it.
  ASSERT_TRUE(simdet::WriteDynamicSimInfo(five, false, 0, err)) << err;
  ASSERT_TRUE(simdet::LoadDynamicSimInfo((work / "minicge-dyn.ds1").string(), "all"));
  ASSERT_TRUE(simdet::LoadDynamicSimInfo(five, "all"));
  EXPECT_TRUE(r.UseAlternativeSLMethodInYear[5]);
}

// In the window, Run All on sim details whose method the model would refuse
// shows the box a batch run ends with, and nothing runs; a Steps2=0 is
// said when the file is loaded, with the default method it gives.
TEST_F(ExampleJob, RunAllRefusesAMethodTheModelRefusesInTheBoxOfABatchRun) {
  LayOut();
  fs::create_directories(top / "keep");
  const fs::path ds1 = work / "minicge-dyn.ds1";
  const std::string given = app_test::ReadFile(ds1.string());
  std::string text = given;
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{{"Method=3\n", "Method=4\n"},
                                                                                 {"Steps2=4\n", "Steps2=3\n"}})
    text.replace(text.find(from), from.size(), to);
  app_test::WriteFile(ds1.string(), text);
  Load();
  ASSERT_TRUE(seam->Shown().empty()) << Shown();
  seam->Answer(wnd::mrOk);  // the refusal
  seam->Answer(wnd::mrOk);  // "Cannot run this simulation"
  form->RunAllPanel->Click();
  for (int i = 0; i < 5; ++i) wnd::ProcessMessages();
  const std::string box = "The Solution Method (see the Sim Overview page)\r\n   Midpoint: 2-3-6 steps extrapolation\r\n"
                          "is one the model refuses: For this method, all step numbers must be even or all must be "
                          "odd.\r\nIt is line 77 of " + ds1.string() + ": Steps2=3\r\nThis makes it IMPOSSIBLE to "
                          "carry out the simulation for year 2021 (period number 1) of the Base.";
  const auto& shown = seam->Shown();
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [&](const wnd::DialogRecord& d) { return d.Text == box; }))
      << Shown();
  EXPECT_FALSE(runeng::engine.BigJobDetails.Running);
  EXPECT_FALSE(fs::exists(work / "bs1b-2021.cmf"));

  text = given;
  text.replace(text.find("Steps2=4\n"), 9, "Steps2=0\n");
  app_test::WriteFile(ds1.string(), text);
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(simdet::LoadDynamicSimInfo(ds1.string(), "all"));
  EXPECT_EQ(LastShown(), "The Solution Method of " + ds1.string() + " does not give the method whole: Steps2=0 (line "
                         "77). The default method is used: Gragg: 2-4-6 steps extrapolation. (Method 1 to 4, NSOL 1 "
                         "to 3 and each of Steps1, Steps2 and Steps3 must be given, not 0.)");
}

// The levels solution of one SSA sim, with efficiency elasticities el and
// ec of labour and capital: effective supplies X(k)^e(k), so with the price
// of agr fixed Y = A(agr) X(lab)^(0.75 el) X(cap)^(0.25 ec) and W(k)
// X(k)^e(k) = SH(k) Y. The Base has capital up 10 and income up 5 per cent
// each period (a(agr) follows); the Rerun is the Base again; the Policy has
// 2 per cent more labour in 2022 and 2023. Percentage changes by period
// (1 to 3).
struct Levels {
  double base_a[4], pol_y[4], pol_w_lab[4], dev_y[4];
  Levels(double el, double ec) {
    for (int t = 1; t <= 3; ++t) {
      base_a[t] = 100 * (1.05 / std::pow(1.1, 0.25 * ec) - 1);
      const double more = t >= 2 ? std::pow(1.02, 0.75 * el) : 1;  // the Policy's Y over the Base's, each year
      pol_y[t] = 100 * (1.05 * more - 1);
      pol_w_lab[t] = t >= 2 ? 100 * (1.05 * more / std::pow(1.02, el) - 1) : 5;
      dev_y[t] = 100 * (std::pow(1.02, 0.75 * el * (t - 1)) - 1);
    }
  }
};

struct Moments {
  double mean = 0, sd = 0;
};

// Equal weights, the population deviation.
Moments Of(const std::vector<double>& v) {
  Moments m;
  for (double x : v) m.mean += x / static_cast<double>(v.size());
  for (double x : v) m.sd += (x - m.mean) * (x - m.mean) / static_cast<double>(v.size());
  m.sd = std::sqrt(m.sd);
  return m;
}

// XEFF("lab") and XEFF("cap"), 1 in the bundled parameters, vary
// individually by 20 and 30 per cent (uniform). Stroud's degree-3 rule for
// two quantities puts its four points on the axes at plus and minus
// sqrt(2) standard deviations, a uniform of half-width A having the
// deviation A / sqrt(3).
TEST_F(ExampleJob, AnAnalysisOfTheParametersRunsOnTheProjectsPrograms) {
  RunJob();
  app_test::WriteFile((work / "xeff.ssd").string(),
                      "! the efficiency elasticities\nXEFF(\"lab\") = 20;PI UD\nXEFF(\"cap\") = 30;PI UD\n");
  const int code = Dravolin({"-dossa-par-s", "xeff.ssd", "xe"});
  ASSERT_EQ(code, 0) << app_test::ReadFile((work / "terminal.out").string()) << BatchLog();

  const double r2 = std::sqrt(2.0), sl = 0.2 / std::sqrt(3.0), sc = 0.3 / std::sqrt(3.0);
  const std::vector<std::pair<double, double>> points = {
      {1, 1 + r2 * sc}, {1 - r2 * sl, 1}, {1, 1 - r2 * sc}, {1 + r2 * sl, 1}};
  std::vector<Levels> sims;
  for (const auto& [el, ec] : points) sims.emplace_back(el, ec);
  const auto moments = [&](auto value) {
    std::vector<double> v;
    for (const Levels& l : sims) v.push_back(value(l));
    return Of(v);
  };
  struct Case {
    std::string sim;  // the SSA's results file without its statistic and name
    std::string var;
    std::int32_t comp;
    Moments want;
  };
  const std::vector<Case> cases = {
      {"BR1-2022-y", "a", 1, moments([](const Levels& l) { return l.base_a[2]; })},
      {"BR1-2023-y", "a", 1, moments([](const Levels& l) { return l.base_a[3]; })},
      {"BR1-2022-y", "y", 1, {5, 0}},
      {"PL1-2022-y", "y", 1, moments([](const Levels& l) { return l.pol_y[2]; })},
      {"PL1-2023-y", "w", 1, moments([](const Levels& l) { return l.pol_w_lab[3]; })},
      {"PL1-2023-y", "a", 1, moments([](const Levels& l) { return l.base_a[3]; })},
      {"PL1-2022-d", "y", 1, moments([](const Levels& l) { return l.dev_y[2]; })},
      {"PL1-2023-d", "y", 1, moments([](const Levels& l) { return l.dev_y[3]; })},
  };
  // The hand values are not trivial: both parameters move some result.
  EXPECT_GT(cases[0].want.sd, 0.1);
  EXPECT_GT(cases[3].want.sd, 0.1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sim + " " + c.var);
    const post::solution mn = post::read_solution((work / (c.sim + "mn-xe.sl4")).string());
    const post::solution sd = post::read_solution((work / (c.sim + "sd-xe.sl4")).string());
    EXPECT_NEAR(mn.result(mn.find(c.var), c.comp), c.want.mean, 2E-5);
    EXPECT_NEAR(sd.result(sd.find(c.var), c.comp), c.want.sd, 2E-5);
  }
  const std::string csv = app_test::ReadFile((work / "LastSSA-Report.csv").string());
  EXPECT_NE(csv.find("Num SSA sims , 4 , "), std::string::npos) << csv;
}

// ---- servants ---------------------------------------------------------------

// The processes running the program file `exe` now (zombies left out), and
// how many of them are servants (a servant's command line names its folder
// with "-servantK=").
struct Running {
  int all = 0, servants = 0;
  std::vector<pid_t> pids;
};
Running ProcessesOf(const fs::path& exe) {
  Running r;
  std::error_code ec;
  const fs::path want = fs::canonical(exe, ec);
  for (const auto& e : fs::directory_iterator("/proc", ec)) {
    const std::string name = e.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code lec;
    if (fs::read_symlink(e.path() / "exe", lec) != want || lec) continue;
    std::ifstream st(e.path() / "stat");
    const std::string stat((std::istreambuf_iterator<char>(st)), {});
    const std::size_t close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z') continue;
    std::ifstream cl(e.path() / "cmdline", std::ios::binary);
    const std::string line((std::istreambuf_iterator<char>(cl)), {});
    ++r.all;
    r.pids.push_back(static_cast<pid_t>(std::stoi(name)));
    if (line.find("-servant") != std::string::npos) ++r.servants;
  }
  return r;
}

// The regular files left in the servants' work folders of the job's sims
// ("<sim>-ms2", "<sim>-ms3") anywhere under `top`: beside the working
// folder's Command files, or in the temporary folder of a concurrent solve.
std::vector<std::string> ServantFilesIn(const fs::path& top) {
  std::vector<std::string> left;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(top, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (ec) break;
    const std::string folder = it->path().parent_path().filename().string();
    const bool servants = folder.size() >= 4 && folder.compare(folder.size() - 4, 3, "-ms") == 0;
    if (servants && it->symlink_status().type() == fs::file_type::regular) left.push_back(it->path().string());
  }
  return left;
}

// Every real header of a Header Array file, by name.
std::map<std::string, std::vector<double>> RealHeaders(const fs::path& file) {
  std::map<std::string, std::vector<double>> all;
  for (const std::string& h : kxhar_test::file_headers(file)) all[h] = kxhar_test::file_reals(file, h);
  return all;
}

class ExampleJobWithServants : public ExampleJob {
 protected:
  // The example laid out in `name`, its CMFSTART file asking for
  // `statements` too.
  void LayOutIn(const std::string& name, const std::string& statements) {
    top = fs::path(dir) / name;
    work = top / "minicge-dyn";
    LayOut();
    for (const char* d : {"keep", "temp", "run", "config"}) fs::create_directories(top / d);
    const std::string cmfstart = (work / "cmfstart.txt").string();
    app_test::WriteFile(cmfstart, app_test::ReadFile(cmfstart) + statements);
  }
  // The sim details' line `key=...` set to `value`.
  void SetOption(const std::string& key, const std::string& value) {
    const std::string ds1 = (work / "minicge-dyn.ds1").string();
    std::string text = app_test::ReadFile(ds1);
    const std::size_t at = text.find("\n" + key + "=");
    ASSERT_NE(at, std::string::npos) << key;
    const std::size_t end = text.find_first_of("\r\n", at + 1);
    text.replace(at + 1, end - at - 1, key + "=" + value);
    app_test::WriteFile(ds1, text);
  }
  fs::path Model() const { return work / "model" / "minicge"; }
  // A failed test leaves no program of its job behind.
  void TearDown() override {
    if (!work.empty())
      for (const pid_t pid : ProcessesOf(Model()).pids) ::kill(pid, SIGKILL);
    ExampleJob::TearDown();
  }
  // The sim details ask for servants and for multi-step solutions long
  // enough that both servants of a sim are still at work when it is
  // stopped (Gragg with 2, 4000 and 8000 steps: a master's own solution is
  // done long before its servants', which take seconds).
  void LayOutLongServants(const std::string& name) {
    LayOutIn(name, "servants = 2 ;\n");
    SetOption("Steps2", "4000");
    SetOption("Steps3", "8000");
  }
  // The whole job started in the window, then stopped by Cancel Job (or
  // by the window closed) once both servants of the Base run.
  void StopInTheWindow(bool cancel) {
    LayOutLongServants("job");
    Load();
    ASSERT_TRUE(seam->Shown().empty()) << Shown();
    seam->Answer(wnd::mrNo);  // no Solution files for shocks
    seam->Answer(wnd::mrOk);  // "Beginning simulation(s). ..."
    form->RunAllPanel->Click();
    ASSERT_TRUE(runeng::engine.BigJobDetails.Running) << Shown();
    ASSERT_TRUE(UntilServantsRun(2, [] { wnd::ProcessMessages(); })) << Shown();
    if (cancel) {
      seam->Answer(wnd::mrYes);  // "Do you really want to kill this job?"
      seam->Answer(wnd::mrOk);   // "Solve job aborted via Cancel button"
      form->CancelBigJobPanel->Click();
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (runeng::JobTimerOn() && std::chrono::steady_clock::now() < deadline) {
        wnd::ProcessMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      ASSERT_FALSE(runeng::JobTimerOn()) << "the job did not end";
      EXPECT_EQ(LastShown(), "Solve job aborted via Cancel button") << Shown();
    } else {
      seam->Answer(wnd::mrYes);  // "There are simulations running. Do you really want to close down Dravolin?"
      form->Exit1Click();
      ASSERT_TRUE(form->CloseRequested()) << Shown();
      dravol::CloseDown(form.get());
    }
    EXPECT_TRUE(NoModelLeft()) << ProcessesOf(Model()).all << " processes of the model left";
    EXPECT_EQ(ServantFilesIn(top), std::vector<std::string>{});
    EXPECT_FALSE(runeng::engine.BigJobDetails.Running);
  }
  // Waits (within a minute) until `count` servants of the model run,
  // calling `each` meanwhile.
  bool UntilServantsRun(int count, const std::function<void()>& each) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ProcessesOf(Model()).servants < count && std::chrono::steady_clock::now() < deadline) {
      each();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return ProcessesOf(Model()).servants >= count;
  }
  // True when no process of the model is left within ten seconds.
  bool NoModelLeft() {
    for (int i = 0; i < 200 && ProcessesOf(Model()).all > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return ProcessesOf(Model()).all == 0;
  }
};

// The whole job with "servants = 2 ;" in its CMFSTART file and three
// concurrent solves: every sim ran as a master with two servants, every
// result (the CSV files, each real array of the Solution files and of the
// updated and written data) is the job's without, and the job never ran
// more than three processes per solve slot, nine in all.
TEST_F(ExampleJobWithServants, EverySimUsesServantsAndEveryResultIsTheJobsWithout) {
  LayOutIn("plain", "");
  ASSERT_EQ(Dravolin({"all", "all", "minicge-dyn.ds1"}), 0) << BatchLog();
  const fs::path plain = work;
  // The options the job kept, with three concurrent solves allowed (the
  // keep folder's options file decides, not the sim details).
  const fs::path options = fs::relative(Keep() / "Dravolin.ini", top / "keep");
  std::string ini = app_test::ReadFile((Keep() / "Dravolin.ini").string());
  for (const std::string key : {"Allow 2 Concurrent Solves=", "Allow 3 Concurrent Solves="}) {
    const std::size_t at = ini.find(key);
    ASSERT_NE(at, std::string::npos) << key << "\n" << ini;
    ini[at + key.size()] = key[6] == '3' ? '1' : '0';
  }

  LayOutIn("servants", "servants = 2 ;\n");
  app_test::WriteFile((top / "keep" / options).string(), ini);
  std::atomic<bool> done{false};
  std::atomic<int> most{0};
  std::thread watch([&] {
    while (!done) {
      most = std::max(most.load(), ProcessesOf(Model()).all);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  const int code = Dravolin({"all", "all", "minicge-dyn.ds1"});
  done = true;
  watch.join();
  ASSERT_EQ(code, 0) << BatchLog();
  EXPECT_LE(most.load(), 9);
  EXPECT_GT(most.load(), 3) << "no two sims with servants at once";
  std::cout << "at most " << most.load() << " processes of the model at once\n";

  // The results and the sims' logs (a job of concurrent solves leaves
  // other work files than one of a solve at a time).
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(plain)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file() && (ext == ".csv" || ext == ".sl4" || ext == ".har" || ext == ".log"))
      names.insert(e.path().filename().string());
  }
  int sims = 0, compared = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string ext = fs::path(name).extension().string();
    ASSERT_TRUE(fs::exists(work / name)) << "not written with servants";
    // A sim's log: its Solution file beside it.
    if (ext == ".log" && fs::exists(plain / (fs::path(name).stem().string() + ".sl4"))) {
      const std::string log = app_test::ReadFile((work / name).string());
      EXPECT_NE(log.find("(Will be a master program with 2 servants.)"), std::string::npos);
      EXPECT_NE(log.find("[Elapsed time for servant doing multi-step calculation 3 is"), std::string::npos);
      EXPECT_EQ(app_test::ReadFile((plain / name).string()).find("(Will be a master program"), std::string::npos);
      ++sims;
    }
    if (ext == ".csv") {
      EXPECT_EQ(app_test::ReadFile((work / name).string()), app_test::ReadFile((plain / name).string()));
      ++compared;
    }
    if (ext == ".sl4" || ext == ".har") {
      EXPECT_EQ(RealHeaders(work / name), RealHeaders(plain / name));
      ++compared;
    }
  }
  EXPECT_EQ(sims, 7);  // the Base of three periods, the Rerun and the Policy of two
  EXPECT_GT(compared, 30);
  EXPECT_EQ(ServantFilesIn(top), std::vector<std::string>{});
}

// Cancel Job, and the window closed, while the Base's servants run: the
// master's stop ends them and empties their folders; nothing of the model
// goes on running.
TEST_F(ExampleJobWithServants, ACancelledJobLeavesNoServant) { StopInTheWindow(true); }
TEST_F(ExampleJobWithServants, AClosedWindowLeavesNoServant) { StopInTheWindow(false); }

// SIGTERM to the orchestrator in batch mode while the Base's servants run:
// the job stops, and neither a servant nor a servant's file is left.
TEST_F(ExampleJobWithServants, AStoppedBatchJobLeavesNoServant) {
  LayOutLongServants("batch");
  const pid_t pid = kx_testing::start_program(
      "/usr/bin/env",
      {"KXKEEP=" + (top / "keep").string(), "KXTEMP=" + (top / "temp").string(),
       "XDG_RUNTIME_DIR=" + (top / "run").string(), "XDG_CONFIG_HOME=" + (top / "config").string(),
       "QT_QPA_PLATFORM=offscreen", (kBuild / "apps" / "dravolin" / "dravolin").string(), "all", "all",
       "minicge-dyn.ds1"},
      work, true);
  ASSERT_GT(pid, 0);
  const bool running = UntilServantsRun(2, [] {});
  ::kill(pid, SIGTERM);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(running) << app_test::ReadFile((work / "terminal.out").string());
  EXPECT_NE(status, 0);
  EXPECT_TRUE(NoModelLeft()) << ProcessesOf(Model()).all << " processes of the model left";
  EXPECT_EQ(ServantFilesIn(top), std::vector<std::string>{});
}

}  // namespace
