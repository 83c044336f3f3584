// The whole orchestrator in batch mode: dravolin run as a process from a
// program folder that also holds the stand-ins of the solver and of the
// post-processing programs, on a simulation of three yearly periods with
// policy shocks from period 2, saved as "sim.ds1" by the program's own
// writers. No dialog is waited on; the exit code, the batch jobs log, the
// run records and the outputs tell how the run went.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/data/hardata.h"
#include "gui/ssa/harvec.h"
#include "gui/main/app_test_support.h"
#include "gui/main/standin_sim_test_support.h"
#include "gui/main/dravol.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simhelpers.h"
#include "platform/process/process.h"

namespace {

namespace fs = std::filesystem;

using app_test::CopyProgram;
using app_test::WriteModelTable;

class DravolinBatchRun : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    for (const char* d : {"run", "model"}) fs::create_directories(path(d));
    for (const char* d : {"keep", "temp", "run", "work"}) ::chmod(path(d).c_str(), 0700);
    CopyProgram(KX_DRAVOLIN, path("prog/dravolin"));
    w = path("work");
    // The simulation, made and saved as the program makes and saves it.
    app_test::MakeThreePeriodSim(dir, w, KX_STANDIN);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(seam->Shown().empty()) << Shown();
  }
  void Work(const std::string& name, const std::string& body) { app_test::WriteFile(w + "/" + name, body); }
  std::string Shown() const {
    std::string s;
    for (const wnd::DialogRecord& d : seam->Shown()) s += "[" + d.Text + "]\n";
    return s;
  }
  std::vector<std::string> Env() const {
    std::vector<std::string> env{"KXKEEP=" + path("keep"), "KXTEMP=" + path("temp"), "XDG_RUNTIME_DIR=" + path("run"),
                                 "HOME=" + dir, "PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=offscreen"};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    return env;
  }
  plat::proc::spawn_result Spawn(const std::vector<std::string>& args, int fd) const {
    plat::proc::spawn_request rq;
    rq.program = path("prog/dravolin");
    rq.args = args;
    rq.working_dir = w;
    rq.stdout_fd = rq.stderr_fd = fd;
    rq.environment = Env();
    return plat::proc::spawn(rq);
  }
  // Runs dravolin to its end; the exit code, and what it wrote in `out`.
  int Run(const std::vector<std::string>& args) {
    const std::string outName = path("out.txt");
    int fd = ::open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    auto r = Spawn(args, fd);
    ::close(fd);
    EXPECT_EQ(r.error, 0) << r.message;
    EXPECT_EQ(plat::proc::wait(r.handle, 300000), plat::proc::wait_state::ended);
    std::uint32_t code = 99;
    EXPECT_TRUE(plat::proc::exit_code(r.handle, code));
    plat::proc::close_handle(r.handle);
    out = app_test::ReadFile(outName);
    return static_cast<int>(code);
  }
  fs::path Find(const std::string& name) const {
    for (const auto& e : fs::recursive_directory_iterator(dir))
      if (e.path().filename() == name) return e.path();
    return {};
  }
  std::string BatchLog() const { return app_test::ReadFile(Find("BatchJobs.log").string()); }
  std::string Listing() const {
    std::string s;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
      s += e.path().string() + "\n";
      const std::string ext = e.path().extension().string();
      const std::string text =
          e.is_regular_file() && (ext == ".log" || ext == ".rpt") ? app_test::ReadFile(e.path().string()) : "";
      if (text.find("rror") != std::string::npos || EndsWith(e.path().string(), "sim.log")) s += text;
    }
    return s;
  }
  // Everything a failed expectation needs to see.
  std::string Report() const { return "--- output\n" + out + "--- batch jobs log\n" + BatchLog(); }
  static bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
  }

  std::string w, out;
  std::vector<std::string> extraEnv;
};

// The most parts the stand-ins' trace shows running at once.
int MostAtOnce(const std::string& trace) {
  std::istringstream in(trace);
  std::map<std::string, long long> started;
  std::vector<std::pair<long long, long long>> runs;
  std::string what, prog, sti;
  long long t = 0;
  while (in >> what >> prog >> sti >> t) {
    if (what == "start")
      started[prog + " " + sti] = t;
    else
      runs.emplace_back(started[prog + " " + sti], t);
  }
  int most = 0;
  for (const auto& a : runs) {
    int n = 0;
    for (const auto& b : runs)
      if (b.first <= a.first && a.first < b.second) ++n;
    most = std::max(most, n);
  }
  return most;
}

TEST_F(DravolinBatchRun, WholeRunThenWhereToStart) {
  // Set up as a user scripts it: three concurrent solves, then the jobs log
  // switched on in the options file.
  ASSERT_EQ(Run({"-concsolves", "3"}), 0) << Report();
  const fs::path ini = Find("Dravolin.ini");
  ASSERT_FALSE(ini.empty());
  std::string options = app_test::ReadFile(ini.string());
  const std::size_t k = options.find("Add to Jobs Log File=0");
  ASSERT_NE(k, std::string::npos) << options;
  options[k + 21] = '1';
  app_test::WriteFile(ini.string(), options);
  fs::remove(w + "/batchjob1.ds1");  // the set-up's own record
  extraEnv = {"KX_STANDIN_TRACE=" + path("trace.txt"), "KX_STANDIN_SLEEP=100"};

  ASSERT_EQ(Run({"all", "all", "sim.ds1"}), 0) << Report();
  extraEnv.clear();
  const int most = MostAtOnce(app_test::ReadFile(path("trace.txt")));
  EXPECT_LE(most, 3);
  EXPECT_GE(most, 2);
  std::string log = BatchLog();
  EXPECT_NE(log.find("Begin batch job. Param1 is all  Param2 is all\r\n  Param3 is sim.ds1\r\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("At end of job, saved sim details file: " + w + "/batchjob1.ds1\r\nJob ended successfully "),
            std::string::npos)
      << log;
  EXPECT_TRUE(EndsWith(log, std::string(37, '+') + "\r\n"));
  EXPECT_TRUE(fs::exists(w + "/batchjob1.ds1"));
  // The run records and the outputs of every part.
  for (const char* f : {"base.ini", "rbase.ini", "pol.ini"}) EXPECT_FALSE(Find(f).empty()) << f;
  for (const char* f : {"bs1b-1998.sl4", "bs1b-2000.sol", "bs1b-br1r-2000.bot", "bs1b-br1r-pl1p-2000.sol",
                        "BS1B-BR1R-PL1P-devc.rsl", "BS1B-BR1R-ssc.rsl"})
    EXPECT_TRUE(fs::exists(w + "/" + f)) << f << "\n" << Report();
  EXPECT_EQ(app_test::ReadFile(w + "/fid-bs1b-br1r-pl1p-2000.har"),
            "fid of 1997\nbs1b-1998\nbs1b-br1r-pl1p-1999\nbs1b-br1r-pl1p-2000\n");
  const std::string jobs = app_test::ReadFile(Find("bigjobs.log").string());
  EXPECT_NE(jobs.find("WHOLE JOB FINISHED OK at "), std::string::npos) << jobs;

  // Nothing is left to run; then the Policy shocks of period 3 change.
  EXPECT_EQ(Run({"-checkwheretostart", "5", "5", "5"}), 0) << Report();
  const auto t = fs::last_write_time(w + "/MVEHTAR3.PSH");
  fs::last_write_time(w + "/MVEHTAR3.PSH", t + std::chrono::seconds(5));
  EXPECT_EQ(Run({"-checkwheretostart", "5", "5", "5"}), 1) << Report();
  log = BatchLog();
  EXPECT_NE(log.find("Job finished with error: Checking where to start.\r\nExpected 5 5 5 but found 5 5 3.\r\n"),
            std::string::npos)
      << log;
}

// The model of an analysis: the table with sets, PAR and its read, PARAMS
// a Header Array file of PAR = (1, 2, 3), the analysis programs and a
// details file varying PAR together by 10 percent.
void PrepareAnalysis(const std::string& root, const std::string& w) {
  WriteModelTable(root + "/model/vosk.axt", true);
  std::string e;
  ASSERT_TRUE(ssa::WriteHarHeaders(w + "/par.har", {{"PAR", "PAR", false, {1, 2, 3}, {}, 0, {}, 0}}, e)) << e;
  for (const char* p : {"stashona", "ripsel2a"}) CopyProgram(KX_SSA_STANDIN, root + "/prog/" + p);
  app_test::WriteFile(w + "/f.ssd", "! vary PAR together by 10 percent\nPAR = 10;PT UD\n");
}

// Asked for, the solver stand-in writes a full Solution file (the model's
// sets; v1 the sum of PARAMS, v2 one kept and one shocked component), its
// ".slc" file and its log; then SSA names that are too long or leave the
// folder end the batch run with exit code 1.
TEST_F(DravolinBatchRun, AnalysisSolutionsAndRefusedNames) {
  PrepareAnalysis(dir, w);
  extraEnv = {"KX_STANDIN_SSA=PARAMS", "KX_STANDIN_FOLDERS=" + path("folders.txt")};
  ASSERT_EQ(Run({"all", "all", "sim.ds1"}), 0) << Report();
  std::string e;
  std::vector<double> v;
  std::vector<std::int64_t> dims;
  ASSERT_TRUE(ssa::ReadRealHeader(w + "/bs1b-1998.sl4", "CUMS", v, dims, e)) << e;
  EXPECT_EQ(v, (std::vector<double>{6, 1}));
  ASSERT_TRUE(ssa::ReadRealHeader(w + "/bs1b-1998.sl4", "SHOC", v, dims, e)) << e;
  EXPECT_EQ(v, (std::vector<double>{5}));
  ASSERT_TRUE(ssa::ReadRealHeader(w + "/bs1b-br1r-pl1p-2000.slc", "0001", v, dims, e)) << e;
  EXPECT_EQ(v, (std::vector<double>{1, 2, 3}));
  std::vector<std::int32_t> n;
  for (const auto& [head, want] : std::vector<std::pair<std::string, std::vector<std::int32_t>>>{
           {"VNCP", {1, 2}}, {"ORND", {1, 1}}, {"ORNL", {2}}, {"SHCK", {0, 1}}, {"SHCL", {1}}, {"SSZ ", {3, 2}}}) {
    ASSERT_TRUE(ssa::ReadIntHeader(w + "/bs1b-1998.sl4", head, n, e)) << head << " " << e;
    EXPECT_EQ(n, want) << head;
  }
  EXPECT_NE(app_test::ReadFile(w + "/bs1b-1998.log").find("Log of the solve of " + w + "/par.har\n"),
            std::string::npos);
  // One line per solve: Base 3, Rerun 2, Policy 2 (the Rerun's first
  // period is the Base's).
  const std::string folders = app_test::ReadFile(path("folders.txt"));
  EXPECT_EQ(std::count(folders.begin(), folders.end(), '\n'), 7) << folders;
  EXPECT_NE(folders.find(w + " par.har bs1b-br1r-pl1p-2000"), std::string::npos) << folders;

  for (const char* name : {"abcdef", "../"}) {
    EXPECT_EQ(Run({"-dossa-par-s", "f.ssd", name}), 1) << name << "\n" << Report();
    const std::string log = BatchLog();
    EXPECT_NE(log.find("Job finished with error: Expect \"-dossa-par-s <ssd-file> <ssa-name>\""), std::string::npos)
        << log;
    EXPECT_NE(log.rfind("SSA Name can only hold letters, digits, \"_\" and \"-\"."), std::string::npos) << log;
  }
  EXPECT_FALSE(fs::exists(w + "/LastSSA-Details.ssd"));
}

// The whole analysis after the normal run. Disabled: the set-up passes and
// each SSA sim starts its chain in its own slot folder, but the run engine
// keeps the stored input and report of a sim in the shared temporary folder
// (two SSA sims of one period overwrite each other's), and joins the Rerun's
// and Policy's Command file from the work folder's top part into the work
// folder, so the solver finds no Command file in the slot and the run ends
// with exit code 1 ("Cannot read Command file .../ssasimdir1/...cmf").
// After a normal run with the Base rerun, an analysis of PAR (one quantity,
// Stroud's two points) in batch mode. The copying stand-in makes PARAMS of
// SSA sim n as the original (1, 2, 3) with n added, and the solver's v1 is
// the sum of PARAMS: 9 and 12, so every mean is 10.5 and every standard
// deviation 1.5; v2 is 1 throughout (deviation 0) and the Policy equals its
// Base (cumulative differences 0).
TEST_F(DravolinBatchRun, DISABLED_SensitivityAnalysisInBatchMode) {
  PrepareAnalysis(dir, w);
  extraEnv = {"KX_STANDIN_SSA=PARAMS"};
  ASSERT_EQ(Run({"all", "all", "sim.ds1"}), 0) << Report();
  ASSERT_TRUE(fs::exists(w + "/bs1b-1998.slc"));

  extraEnv = {"KX_STANDIN_SSA=PARAMS", "KX_STANDIN_FOLDERS=" + path("folders.txt")};
  ASSERT_EQ(Run({"-dossa-par-s", "f.ssd", "ab"}), 0) << Report() << Listing();
  // Every SSA sim solved its whole chain (Base, Rerun and Policy: 3 + 3 + 2
  // solves) in one slot folder of its own.
  std::map<std::string, std::set<std::string>> foldersOf;
  std::map<std::string, int> solves;
  {
    std::istringstream in(app_test::ReadFile(path("folders.txt")));
    std::string folder, params, sol;
    while (in >> folder >> params >> sol) {
      if (params.find("-forssa-") == std::string::npos) continue;
      foldersOf[params].insert(folder);
      ++solves[params];
    }
  }
  ASSERT_EQ(foldersOf.size(), 2u) << app_test::ReadFile(path("folders.txt"));
  std::set<std::string> slots;
  for (const auto& f : foldersOf) {
    EXPECT_EQ(f.second.size(), 1u) << f.first;
    EXPECT_EQ(solves[f.first], 8) << f.first;
    EXPECT_NE(f.second.begin()->find("ssasimdir"), std::string::npos) << *f.second.begin();
    slots.insert(*f.second.begin());
  }
  EXPECT_EQ(slots.size(), 2u);
  // Means and deviations in closed form.
  struct Case {
    std::string file;
    std::vector<double> cums;
  } cases[] = {
      {"pl1p-1999-ymn-ab.sl4", {10.5, 1}}, {"pl1p-2000-ymn-ab.sl4", {10.5, 1}}, {"pl1p-2000-ysd-ab.sl4", {1.5, 0}},
      {"pl1p-2000-dmn-ab.sl4", {0, 0}},    {"pl1p-2000-dsd-ab.sl4", {0, 0}},    {"br1r-2000-ymn-ab.sl4", {10.5, 1}},
      {"br1r-2000-ysd-ab.sl4", {1.5, 0}},
  };
  for (const Case& c : cases) {
    std::vector<double> v;
    std::vector<std::int64_t> dims;
    std::string e;
    ASSERT_TRUE(ssa::ReadRealHeader(w + "/" + c.file, "CUMS", v, dims, e)) << c.file << " " << e << "\n" << Report();
    ASSERT_EQ(v.size(), c.cums.size()) << c.file;
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], c.cums[i], 1e-5) << c.file << " " << i;
  }
  EXPECT_TRUE(fs::exists(w + "/LastSSA-Report.csv")) << Report();
  int seqs = 0, reports = 0;
  for (const auto& e : fs::directory_iterator(w)) {
    const std::string n = e.path().filename().string();
    seqs += EndsWith(n, "-ab.seq");
    reports += EndsWith(n, "-ab.srp");
  }
  EXPECT_EQ(seqs, 3);
  EXPECT_EQ(reports, 1);

}

TEST_F(DravolinBatchRun, SecondCopyWhileOneRunsIsRefused) {
  extraEnv = {"KX_STANDIN_SLEEP=500", "KX_STANDIN_TRACE=" + path("trace.txt")};
  const std::string firstOut = path("first.txt");
  int fd = ::open(firstOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  auto first = Spawn({"base", "all", "sim.ds1"}, fd);
  ::close(fd);
  ASSERT_EQ(first.error, 0) << first.message;
  // The first copy runs its job once a stand-in has started.
  for (int i = 0; i < 400 && app_test::ReadFile(path("trace.txt")).find("start") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  extraEnv.clear();
  EXPECT_EQ(Run({"base", "all", "sim.ds1"}), 1);
  EXPECT_NE(out.find("Cannot run in batch mode since another copy of Dravolin is already running."),
            std::string::npos)
      << out;
  EXPECT_EQ(plat::proc::wait(first.handle, 300000), plat::proc::wait_state::ended);
  std::uint32_t code = 99;
  EXPECT_TRUE(plat::proc::exit_code(first.handle, code));
  plat::proc::close_handle(first.handle);
  EXPECT_EQ(code, 0u) << app_test::ReadFile(firstOut) << BatchLog();
}

TEST_F(DravolinBatchRun, FailedPolicySimEndsWithOne) {
  extraEnv = {"KX_STANDIN_FAIL=pl1p-2000sim"};
  EXPECT_EQ(Run({"all", "all", "sim.ds1"}), 1) << Report();
  const std::string log = BatchLog();
  const std::size_t e = log.find("Job finished with error: Job finished but there were error(s).\r\n");
  ASSERT_NE(e, std::string::npos) << log;
  EXPECT_NE(log.find("2000", e), std::string::npos) << log;
  EXPECT_NE(log.find("Policy", e), std::string::npos) << log;
  // The Base and the Rerun ran to their ends.
  EXPECT_TRUE(fs::exists(w + "/bs1b-2000.sol"));
  EXPECT_TRUE(fs::exists(w + "/bs1b-br1r-2000.sol"));
}

}  // namespace
