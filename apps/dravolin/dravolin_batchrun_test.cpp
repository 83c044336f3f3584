// The whole orchestrator in batch mode: dravolin run as a process from a
// program folder that also holds the stand-ins of the solver and of the
// post-processing programs, on a simulation of three yearly periods with
// policy shocks from period 2, saved as "sim.ds1" by the program's own
// writers. No dialog is waited on; the exit code, the batch jobs log, the
// run records and the outputs tell how the run went.
#include <fcntl.h>
#include <pwd.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/dravolin/process_test_support.h"
#include "gui/data/hardata.h"
#include "gui/ssa/harvec.h"
#include "gui/main/app_test_support.h"
#include "gui/sim/solmdlg.h"
#include "gui/support/kxinifiles.h"
#include "gui/support/kxutil.h"
#include "gui/engine/runrec.h"
#include "gui/main/standin_sim_test_support.h"
#include "gui/state/dravol.h"
#include "gui/sim/ingredients.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simhelpers.h"
#include "platform/process/process.h"
#include "cmake/test_scratch_folder.h"
#include "solver/runctl/process_test_support.h"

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
    dravolin_test::AddSanitizerOptions(env);
    return env;
  }
  plat::proc::spawn_result Spawn(const std::vector<std::string>& args, int fd, int errFd = -1) const {
    plat::proc::spawn_request rq;
    rq.program = path("prog/dravolin");
    rq.args = args;
    rq.working_dir = w;
    rq.stdout_fd = fd;
    rq.stderr_fd = errFd < 0 ? fd : errFd;
    rq.environment = Env();
    return plat::proc::spawn(rq);
  }
  // Runs dravolin to its end; the exit code, and what it wrote in `out`
  // (its standard output alone when stdoutOnly).
  int Run(const std::vector<std::string>& args) {
    const std::string outName = path("out.txt");
    int fd = ::open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int errFd = stdoutOnly ? ::open("/dev/null", O_WRONLY) : -1;
    auto r = Spawn(args, fd, errFd);
    ::close(fd);
    if (errFd >= 0) ::close(errFd);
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
  bool stdoutOnly = false;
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

// A model run in the working folder killed while it put its outputs in
// place (SIGKILL at the 6th of its renames, by a system-call tracer's fault
// injection) leaves some names new, the rest the earlier files and its
// record beside them: the check of where to start first finishes that set,
// so that every output is the killed run's new file, nothing is left beside
// them, and no part is judged on a mix.
TEST_F(DravolinBatchRun, TheCheckOfWhereToStartFirstFinishesASetAKilledRunLeft) {
  if (kx_testing::fault_tracer().empty()) GTEST_SKIP() << "no system-call tracer may run here";
  const fs::path bin = fs::path(KX_BINARY_DIR) / "apps" / "minicge";
  std::string cmf = app_test::ReadFile((bin / "minicge.cmf").string());
  for (const char* f : {"basedata.har", "params.har"}) {
    const std::size_t at = cmf.find(std::string("= ") + f + " ;");
    ASSERT_NE(at, std::string::npos) << f;
    cmf.replace(at + 2, std::strlen(f), (bin / f).string());
  }
  Work("minicge.cmf", cmf);
  Work("minicge.sti", "bat\nrpt\nminicge.rpt\ncmf\nminicge.cmf\n");
  const std::vector<std::string> args{"-sti", "minicge.sti", "-los", "%sti"};
  ASSERT_EQ(kx_testing::run_program((bin / "minicge").string(), args, w), 0);
  auto outputs = [&] {
    std::map<std::string, ino_t> m;
    for (const auto& e : fs::directory_iterator(w)) {
      const std::string n = e.path().filename().string();
      struct stat sb {};
      if (n.rfind("minicge", 0) == 0 && n != "minicge.cmf" && n != "minicge.sti" && n != "minicge.log" &&
          n != "minicge.rpt" && ::lstat(e.path().c_str(), &sb) == 0)
        m[n] = sb.st_ino;
    }
    return m;
  };
  const auto before = outputs();
  ASSERT_GT(before.size(), 6u);
  const kx_testing::fault_run r =
      kx_testing::run_with_fault((bin / "minicge").string(), args, w, "renameat2", "signal=SIGKILL", 6);
  ASSERT_TRUE(r.injected);
  ASSERT_EQ(r.code, 128 + SIGKILL);
  ASSERT_FALSE(kx_testing::left_beside(w).empty());
  (void)Run({"-checkwheretostart", "5", "5", "5"});
  EXPECT_TRUE(kx_testing::left_beside(w).empty()) << Listing();
  const auto now = outputs();
  ASSERT_EQ(now.size(), before.size());
  for (const auto& [name, ino] : now) EXPECT_NE(ino, before.at(name)) << name << " is the earlier file";
}

// A record no run of the system wrote, in the working folder, naming the
// user's notes as the new file of another: the check of where to start
// changes nothing, names the record and stops with exit code 1.
TEST_F(DravolinBatchRun, APlantedRecordStopsTheCheckOfWhereToStartNamingIt) {
  Work("notes.txt", "the user's notes");
  Work("base.bsh", "the user's shocks");
  const std::string rec = ".dvset-4000000-1.journal";
  const std::string text = std::string("files being put in place\nmade for\n") + w + '\0' + '\0' + w + "/notes.txt" +
                           '\0' + w + "/base.bsh" + '\0' + "12" + '\0';
  Work(rec, text);
  EXPECT_EQ(Run({"-checkwheretostart", "5", "5", "5"}), 1) << Report();
  EXPECT_NE((out + BatchLog()).find(w + "/" + rec), std::string::npos) << Report();
  EXPECT_EQ(app_test::ReadFile(w + "/notes.txt"), "the user's notes");
  EXPECT_EQ(app_test::ReadFile(w + "/base.bsh"), "the user's shocks");
  EXPECT_EQ(app_test::ReadFile(w + "/" + rec), text);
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

  // Each name refused with its own reason: a name too long is named with
  // the limit, not blamed for characters it does not hold.
  for (const auto& [name, why] : std::vector<std::pair<std::string, std::string>>{
           {"abcdef", "\r\nabcdef can have no more than 5 characters.\r\n"},
           {"../", "\r\nSSA Name can only hold letters, digits, \"_\" and \"-\".\r\n"}}) {
    EXPECT_EQ(Run({"-dossa-par-s", "f.ssd", name}), 1) << name << "\n" << Report();
    const std::string log = BatchLog();
    EXPECT_NE(log.find("Job finished with error: Expect \"-dossa-par-s <ssd-file> <ssa-name>\""), std::string::npos)
        << log;
    EXPECT_NE(log.rfind(why), std::string::npos) << log;
  }
  EXPECT_FALSE(fs::exists(w + "/LastSSA-Details.ssd"));
}

// After a normal run with the Base rerun, analyses of PAR (one quantity)
// in batch mode with each rule: Stroud's two points (two slots) and Liu's
// four (three slots, so one slot runs a second SSA sim after its first).
// The copying stand-in makes PARAMS of SSA sim n as the original (1, 2, 3)
// with n added, and the solver's v1 is the sum of PARAMS, 6 + 3n: with two
// sims 9 and 12 (mean 10.5, deviation 1.5), with four 9 to 18 (mean 13.5,
// deviation the square root of 11.25); v2 is 1 throughout (deviation 0) and
// the Policy equals its Base (cumulative differences 0).
TEST_F(DravolinBatchRun, SensitivityAnalysisInBatchMode) {
  PrepareAnalysis(dir, w);
  extraEnv = {"KX_STANDIN_SSA=PARAMS"};
  ASSERT_EQ(Run({"all", "all", "sim.ds1"}), 0) << Report();
  ASSERT_TRUE(fs::exists(w + "/bs1b-1998.slc"));

  struct Analysis {
    std::string option, name, rule;
    std::size_t sims, slots;
    double mean, sd;
  } analyses[] = {
      {"-dossa-par-s", "ab", "Stroud", 2, 2, 10.5, 1.5},
      {"-dossa-par-l", "lu_-1", "Liu", 4, 3, 13.5, std::sqrt(11.25)},
  };
  for (const Analysis& a : analyses) {
    SCOPED_TRACE(a.option);
    fs::remove(path("folders.txt"));
    extraEnv = {"KX_STANDIN_SSA=PARAMS", "KX_STANDIN_FOLDERS=" + path("folders.txt")};
    ASSERT_EQ(Run({a.option, "f.ssd", a.name}), 0) << Report() << Listing();
    // Every SSA sim solved its whole chain (Base 3, Rerun 2 and Policy 2
    // solves: the Rerun's first period is the Base's) in one slot folder.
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
    ASSERT_EQ(foldersOf.size(), a.sims) << app_test::ReadFile(path("folders.txt"));
    std::set<std::string> slots;
    for (const auto& f : foldersOf) {
      EXPECT_EQ(f.second.size(), 1u) << f.first;
      EXPECT_EQ(solves[f.first], 7) << f.first;
      EXPECT_NE(f.second.begin()->find("ssasimdir"), std::string::npos) << *f.second.begin();
      slots.insert(*f.second.begin());
    }
    EXPECT_EQ(slots.size(), a.slots);
    // Means and deviations in closed form, named by the sim, the period,
    // the kind and statistic, and the SSA name.
    struct Case {
      std::string file;
      std::vector<double> cums;
    } cases[] = {
        {"PL1-1999-ymn-", {a.mean, 1}}, {"PL1-2000-ymn-", {a.mean, 1}}, {"PL1-2000-ysd-", {a.sd, 0}},
        {"PL1-2000-dmn-", {0, 0}},      {"PL1-2000-dsd-", {0, 0}},      {"BR1-2000-ymn-", {a.mean, 1}},
        {"BR1-1999-ysd-", {a.sd, 0}},
    };
    for (const Case& c : cases) {
      const std::string file = w + "/" + c.file + a.name + ".sl4";
      std::vector<double> v;
      std::vector<std::int64_t> dims;
      std::string e;
      ASSERT_TRUE(ssa::ReadRealHeader(file, "CUMS", v, dims, e)) << e << "\n" << Report() << Listing();
      ASSERT_EQ(v.size(), c.cums.size()) << file;
      for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], c.cums[i], 1e-5) << file << " " << i;
    }
    const std::string csv = app_test::ReadFile(w + "/LastSSA-Report.csv");
    EXPECT_NE(csv.find("Num SSA sims , " + std::to_string(a.sims) + " , "), std::string::npos) << csv;
    EXPECT_NE(csv.find("SSA quadrature type , " + a.rule + " , "), std::string::npos) << csv;
    // PAR("c") = 3 varied by 10 percent: its actual values keep the mean.
    EXPECT_NE(csv.find("PAR('c') , uniform , 1 , P ,      ,  3.00000000000000E+0000 ,  1.73205080756888E-0001 ,  "
                       "3.00000000000000E+0000 , "),
              std::string::npos)
        << csv;
    // The three SEQ files of the results and the text report.
    for (const char* f : {"BS1-BR1-yy-", "BS1-BR1-PL1-yy-", "BS1-BR1-PL1-cd-"})
      EXPECT_TRUE(fs::exists(w + "/" + f + a.name + ".seq")) << f;
    EXPECT_TRUE(fs::exists(w + "/BS1-BR1-PL1-" + a.name + ".srp"));
  }

  // An SSA sim that fails stops the analysis and ends the run with 1.
  extraEnv = {"KX_STANDIN_SSA=PARAMS", "KX_STANDIN_FAIL=bs1b-br1r-pl1p-1999sim"};
  EXPECT_EQ(Run({"-dossa-par-s", "f.ssd", "fl"}), 1) << Report();
  const std::string log = BatchLog();
  // The failed sim's log, copied out of its slot folder, is named.
  EXPECT_NE(log.rfind("Job finished with error: Error running job - see log file\r\n" + w +
                      "/bs1b-br1r-pl1p-1999sim.log"),
            std::string::npos)
      << log;
  EXPECT_FALSE(fs::exists(w + "/BS1-BR1-PL1-fl.srp"));
}

// The analysis's own programs in place of their stand-ins: two parameter
// elements, PAR("a") = 1 and PAR("c") = 3, vary individually by 10 and 20
// per cent (uniform), so Stroud's rule solves four times. The solver's v1 is
// the sum of PARAMS, linear in both: its mean stays 6 and its standard
// deviation is that of 1 x U(-0.1, 0.1) + 3 x U(-0.2, 0.2), the square root
// of (0.1^2 + 0.6^2) / 3; v2 is 1 throughout.
TEST_F(DravolinBatchRun, SensitivityAnalysisOnTheProjectsOwnPrograms) {
  PrepareAnalysis(dir, w);
  CopyProgram(KX_STASHONA, path("prog/stashona"));
  CopyProgram(KX_RIPSEL2A, path("prog/ripsel2a"));
  app_test::WriteFile(w + "/two.ssd", "! two elements of PAR\nPAR(\"a\") = 10;PI UD\nPAR(\"c\") = 20;PI UD\n");
  extraEnv = {"KX_STANDIN_SSA=PARAMS"};
  ASSERT_EQ(Run({"all", "all", "sim.ds1"}), 0) << Report();
  ASSERT_EQ(Run({"-dossa-par-s", "two.ssd", "tw"}), 0) << Report() << Listing();
  const double sd = std::sqrt((0.1 * 0.1 + 0.6 * 0.6) / 3);
  struct Case {
    std::string file;
    std::vector<double> cums;
  } cases[] = {
      {"PL1-2000-ymn-tw", {6, 1}}, {"PL1-2000-ysd-tw", {sd, 0}}, {"BR1-1999-ymn-tw", {6, 1}},
      {"BR1-1999-ysd-tw", {sd, 0}}, {"PL1-2000-dmn-tw", {0, 0}}, {"PL1-2000-dsd-tw", {0, 0}},
  };
  for (const Case& c : cases) {
    std::vector<double> v;
    std::vector<std::int64_t> dims;
    std::string e;
    ASSERT_TRUE(ssa::ReadRealHeader(w + "/" + c.file + ".sl4", "CUMS", v, dims, e)) << e << "\n" << Report();
    ASSERT_EQ(v.size(), c.cums.size()) << c.file;
    for (std::size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], c.cums[i], 1e-5) << c.file << " " << i;
  }
  const std::string csv = app_test::ReadFile(w + "/LastSSA-Report.csv");
  EXPECT_NE(csv.find("Num SSA sims , 4 , "), std::string::npos) << csv;
}

TEST_F(DravolinBatchRun, SecondCopyWhileOneRunsIsRefused) {
  extraEnv = {"KX_STANDIN_SLEEP=500", "KX_STANDIN_TRACE=" + path("trace.txt")};
  const std::string firstOut = path("first.txt");
  int fd = ::open(firstOut.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  auto first = Spawn({"base", "all", "sim.ds1"}, fd);
  ::close(fd);
  ASSERT_EQ(first.error, 0) << first.message;
  // The first copy runs its job once a stand-in has started (on a loaded
  // machine the start of the program alone may take several seconds).
  for (int i = 0; i < 2400 && app_test::ReadFile(path("trace.txt")).find("start") == std::string::npos; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_NE(app_test::ReadFile(path("trace.txt")).find("start"), std::string::npos)
      << "the first copy started no stand-in\n" << app_test::ReadFile(firstOut);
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
  // The failed part's log is named where the user finds it after the run:
  // its slot folder has gone with the run.
  const std::string key = "     Error Log file is: ";
  const std::size_t at = log.find(key, e);
  ASSERT_NE(at, std::string::npos) << log;
  const std::string named = log.substr(at + key.size(), log.find("\r\n", at) - at - key.size());
  EXPECT_EQ(named, w + "/bs1b-br1r-pl1p-2000sim.log") << log;
  EXPECT_TRUE(fs::is_regular_file(named)) << named << "\n" << log;
  // Batch mode opens no editor and asks for none: it prints the log's path.
  EXPECT_NE(log.find("Please study the end lines of this Error log file", e), std::string::npos) << log;
  EXPECT_EQ(log.find("into your editor"), std::string::npos) << log;
  EXPECT_NE(out.find("File to look at (batch mode opens no editor): " + named + "\n"), std::string::npos) << out;
  for (const char* asked : {"Select Text Editor", "no editor is available", "[open]"})
    EXPECT_EQ(out.find(asked), std::string::npos) << asked << "\n" << out;
}

// Batch runs that stop on their sim details file: one start block, then
// one end block that says what was wrong, and no "batchjob" sim details
// saved anywhere, since nothing was loaded.
TEST_F(DravolinBatchRun, DamagedSimDetailsEndWithTheirCause) {
  fs::copy_file(w + "/sim.ds1", w + "/nods2.ds1");
  std::string noise(600, '\0');
  unsigned x = 12345;
  for (char& c : noise) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
  Work("noise.ds1", noise);
  Work("nomodel.ds1", "[Options]\r\nDravolVersion=400\r\n");
  for (const char* d : {"noise", "nomodel"}) fs::copy_file(w + "/sim.ds2", w + "/" + d + ".ds2");
  fs::copy_file(w + "/sim.ds1", w + "/junkds2.ds1");
  Work("junkds2.ds2", "junk\r\n");
  // A period more on line 1 than the table below it has lines: the line
  // after the table is not "#FILES".
  fs::copy_file(w + "/sim.ds1", w + "/count.ds1");
  std::string count = app_test::ReadFile(w + "/sim.ds2");
  ASSERT_EQ(count.substr(0, 2), "3 ");
  count[0] = '4';
  Work("count.ds2", count);
  const std::size_t filesAt = count.find("\r\n#FILES\r\n");
  ASSERT_NE(filesAt, std::string::npos);
  // The three notice lines of a record of three periods: "#FILES" is
  // named on its own line, where the fourth notice line was expected.
  const std::string countWhere = "\"#FILES\" came after 3 notice lines: a record has one a period (4 here) or "
                                 "none\r\nFile " + w + "/count.ds2, line " +
                                 std::to_string(std::count(count.begin(), count.begin() + filesAt, '\n') + 2) +
                                 ": expected notice line 4 of 4 (one a period)";
  struct Case {
    std::vector<std::string> args;
    std::string error;  // how the error text of the end block begins
  } cases[] = {
      {{"base", "all", "nods2.ds1"}, "Associated file \r\n" + w + "/nods2.ds2\r\ndoes not exist.\r\n"},
      {{"-loadsim", "nods2.ds1"}, "Associated file \r\n" + w + "/nods2.ds2\r\ndoes not exist.\r\n"},
      {{"base", "all", "noise.ds1"}, "Sim Details file\r\n" + w + "/noise.ds1\r\nis damaged: line "},
      {{"policy", "all", "nomodel.ds1"},
       "Sim Details file\r\n" + w + "/nomodel.ds1\r\nis damaged: it has no section [Environment].\r\n"},
      {{"base", "all", "none.ds1"}, "DS1 file: " + w + "/none.ds1 does not exist\r\n"},
      // The record reader's own message, whatever it says.
      {{"base", "all", "junkds2.ds1"}, ""},
      {{"base", "all", "count.ds1"}, "Unexpected FirstLine for NewNewStyle : #FILES\r\n" + countWhere},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    fs::remove(Find("BatchJobs.log"));
    EXPECT_EQ(Run(c.args), 1) << Report();
    const std::string log = BatchLog();
    const std::size_t begin = log.find("Begin batch job");
    EXPECT_NE(begin, std::string::npos) << log;
    EXPECT_EQ(log.find("Begin batch job", begin + 1), std::string::npos) << log;
    const std::size_t end = log.find("Job finished with error: " + c.error);
    EXPECT_NE(end, std::string::npos) << Report();
    EXPECT_LT(begin, end) << log;
    EXPECT_EQ(log.find("Could not load sim details"), std::string::npos) << log;
    EXPECT_EQ(log.find("At end of job, default"), log.rfind("At end of job, default")) << log;
    EXPECT_TRUE(EndsWith(log, "\r\n" + std::string(37, '+') + "\r\n")) << log;
    for (const auto& e : fs::recursive_directory_iterator(dir))
      EXPECT_NE(e.path().filename().string().rfind("batchjob", 0), 0u) << e.path();
  }
  // The terminal is told too, on standard output: the file and its line.
  stdoutOnly = true;
  EXPECT_EQ(Run({"all", "all", "count.ds1"}), 1);
  EXPECT_NE(out.find("Job finished with error: Unexpected FirstLine for NewNewStyle : #FILES\n" +
                     std::regex_replace(countWhere, std::regex("\r\n"), "\n")),
            std::string::npos)
      << out;
}

// A shocks file missing in batch mode ends the run before any period runs,
// naming the period, the sim type, the file and the line of the .ds2 that
// holds its cell. The file is named as its cell was written: the program
// finds it whatever the case of its name, so an upper-cased name would send
// the user looking for a file no one named.
TEST_F(DravolinBatchRun, MissingShocksFileEndsTheRunNamingIt) {
  fs::remove(w + "/RUN99.BSH");
  std::string ds2 = app_test::ReadFile(w + "/sim.ds2");
  ASSERT_NE(ds2.find("\r\nrun99\r\nrun99\r\n"), std::string::npos) << ds2;
  // The cell of row r (0 the common row) and column c: "#FILES", the two
  // lengths and the CMFSTART row come first, 4 lines a row.
  const std::size_t filesAt = ds2.find("\r\n#FILES\r\n");
  ASSERT_NE(filesAt, std::string::npos);
  const auto filesLine = 2 + std::count(ds2.begin(), ds2.begin() + static_cast<std::ptrdiff_t>(filesAt), '\n');
  const auto cellLine = [&](int r, int c) {
    return "The cell is line " + std::to_string(filesLine + 6 + 4 * r + c) + " of " + w + "/sim.ds2.\r\n";
  };
  for (const std::string cell : {"run99", "RUN99"}) {
    SCOPED_TRACE(cell);
    for (std::size_t at = ds2.find("\r\nrun99\r\n"); at != std::string::npos;
         at = ds2.find("\r\nrun99\r\n", at + 2))
      ds2.replace(at + 2, 5, cell);
    Work("sim.ds2", ds2);
    EXPECT_EQ(Run({"base", "all", "sim.ds1"}), 1) << Report();
    const std::string log = BatchLog();
    EXPECT_NE(log.find("Job finished with error: Period-specific shocks file " + cell +
                       (cell == "run99" ? ".bsh" : ".BSH") +
                       " (see the Closure/Shocks page) does not exist.\r\n" + cellLine(2, 2) +
                       "This makes it IMPOSSIBLE to carry out the simulation for year 1999 (period number 2) of the "
                       "Base\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(out.find("Period-specific shocks file " + cell), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(w + "/bs1b-1998.sl4")) << Report();
  }
  // A common file that is missing is named too, before any part runs (the
  // common row's cells follow "#FILES", the two lengths and the CMFSTART row).
  fs::copy_file(w + "/RUN98.BSH", w + "/RUN99.BSH");
  const std::size_t files = ds2.find("\r\n#FILES\r\n");
  ASSERT_NE(files, std::string::npos);
  std::size_t at = files + 2;
  for (int i = 0; i < 8; ++i) at = ds2.find("\r\n", at) + 2;
  ASSERT_EQ(ds2.compare(at, 2, "\r\n"), 0) << "the common Base shocks cell is empty";
  ds2.insert(at, "Common");
  Work("sim.ds2", ds2);
  EXPECT_EQ(Run({"base", "all", "sim.ds1"}), 1) << Report();
  EXPECT_NE(BatchLog().find("Job finished with error: Common shocks file Common.BSH (see the Closure/Shocks page) "
                            "does not exist.\r\n" +
                            cellLine(0, 2) +
                            "This makes it IMPOSSIBLE to carry out the simulation for year 1998 (period number 1) of "
                            "the Base"),
            std::string::npos)
      << BatchLog();
  EXPECT_FALSE(fs::exists(w + "/bs1b-1998.sl4")) << Report();
}

// A working folder that takes no new files: the job cannot start, and the
// batch jobs log says why, not only that. Root writes everywhere, so as
// root the run goes to another user (as the model program's read-only test
// does), in a folder of the system's temporary folder that user can reach.
TEST_F(DravolinBatchRun, AWorkingFolderThatTakesNoFilesSaysWhyTheJobCouldNotStart) {
  const bool root = ::geteuid() == 0;
  std::string setpriv;
  for (const char* p : {"/usr/bin/setpriv", "/bin/setpriv"})
    if (fs::exists(p)) setpriv = p;
  const passwd* other = root ? ::getpwnam("nobody") : nullptr;
  if (root && (setpriv.empty() || other == nullptr))
    GTEST_SKIP() << "running as root, and no setpriv or no user nobody to run the program as another user";
  std::string top = dir;
  if (root) {
    top = kx_test_paths::make_scratch_folder("/tmp/dravolin-readonly-");
    ::chmod(top.c_str(), 0755);
    for (const char* d : {"prog", "model", "keep", "temp", "run", "work"}) fs::create_directories(top + "/" + d);
    CopyProgram(KX_DRAVOLIN, top + "/prog/dravolin");
    app_test::MakeThreePeriodSim(top, top + "/work", KX_STANDIN);
    if (HasFatalFailure()) return;
    ASSERT_EQ(::chown(top.c_str(), other->pw_uid, other->pw_gid), 0);
    for (const auto& e : fs::recursive_directory_iterator(top))
      ASSERT_EQ(::lchown(e.path().c_str(), other->pw_uid, other->pw_gid), 0) << e.path();
    for (const char* d : {"keep", "temp", "run"}) ::chmod((top + "/" + d).c_str(), 0700);
  }
  const std::string work = top + "/work";
  ASSERT_EQ(::chmod(work.c_str(), 0555), 0);
  plat::proc::spawn_request rq;
  rq.program = root ? setpriv : top + "/prog/dravolin";
  if (root)
    rq.args = {"--reuid=" + std::to_string(other->pw_uid), "--regid=" + std::to_string(other->pw_gid),
               "--clear-groups", top + "/prog/dravolin"};
  for (const char* a : {"all", "all", "sim.ds1"}) rq.args.push_back(a);
  rq.working_dir = work;
  rq.environment = {"KXKEEP=" + top + "/keep", "KXTEMP=" + top + "/temp", "XDG_RUNTIME_DIR=" + top + "/run",
                    "HOME=" + top, "PATH=/usr/bin:/bin", "QT_QPA_PLATFORM=offscreen"};
  dravolin_test::AddSanitizerOptions(rq.environment);
  const int fd = ::open("/dev/null", O_WRONLY);
  rq.stdout_fd = rq.stderr_fd = fd;
  auto r = plat::proc::spawn(rq);
  ::close(fd);
  ASSERT_EQ(r.error, 0) << r.message;
  EXPECT_EQ(plat::proc::wait(r.handle, 300000), plat::proc::wait_state::ended);
  std::uint32_t code = 99;
  EXPECT_TRUE(plat::proc::exit_code(r.handle, code));
  plat::proc::close_handle(r.handle);
  EXPECT_EQ(code, 1u);
  std::string log;
  for (const auto& e : fs::recursive_directory_iterator(top + "/keep"))
    if (e.path().filename() == "BatchJobs.log") log = app_test::ReadFile(e.path().string());
  // The part that could not start and the folder with the system's
  // reason, before any file of the job is tried (no hidden name of a file
  // beside an output, no routine).
  EXPECT_NE(log.find("Job finished with error: Base: sim for year 1998 (period number 1) [sim part of job sim] cannot "
                     "start:\r\nThe Working Directory: " + work +
                     "\r\n may not be written (Permission denied): the job cannot create its files there.\r\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find(".tmp"), std::string::npos) << log;
  EXPECT_EQ(log.find("[Emes is"), std::string::npos) << log;
  ::chmod(work.c_str(), 0755);
  if (root) {
    std::error_code ec;
    fs::remove_all(top, ec);
  }
}

// After a whole run whose logs carry accuracy summaries and warnings: the
// warnings file, the accuracy file of "-accruns" and the written reports
// of "-writerep".
TEST_F(DravolinBatchRun, ReportsAccuracyAndWarningsAfterAJob) {
  // Solved by extrapolating from three solutions.
  solmdlg::SetGragg(solmdlg::state.MainSLMethod);
  std::string msg;
  ASSERT_TRUE(simdet::WriteDynamicSimInfo(w + "/sim.ds1", false, 0, msg)) << msg;

  // Every solve judged alike but the Policy of 2000, which is poor; every
  // log warns with twelve indented lines.
  extraEnv = {"KX_STANDIN_ACCURACY=pl1p-2000=9 0 0 0 0 0 1;*=0 0 0 0 0 1 9", "KX_STANDIN_WARN=*",
              "KX_STANDIN_WARN_LINES=12"};
  ASSERT_EQ(Run({"all", "all", "sim.ds1"}), 0) << Report();
  extraEnv.clear();
  const std::string warnings = app_test::ReadFile(w + "/LogWarnings.txt");
  EXPECT_NE(warnings.find("bs1b-1998.log :\r\n Log File Line "), std::string::npos) << warnings;
  EXPECT_NE(warnings.find("    detail 10\r\n"), std::string::npos) << warnings;
  EXPECT_EQ(warnings.find("    detail 11"), std::string::npos) << warnings;

  ASSERT_EQ(Run({"-accruns", "acc.txt"}), 0) << Report();
  // Ties go to the earliest period; the Policy of 2000, worst of its row,
  // scores 0 and shows "N/A" without the mark.
  const std::string block = "Base: 1998  9VD\r\nBase: 1999  9\r\nBase: 2000  9\r\nRerun: 1999  9VD\r\n"
                            "Rerun: 2000  9\r\nPolicy: 1999  9\r\nPolicy: 2000  N/A\r\n";
  EXPECT_EQ(app_test::ReadFile(w + "/acc.txt"), "Accuracy of Runs summary\r\nVariables\r\n" + block + "Data\r\n" + block);

  ASSERT_EQ(Run({"-writerep", "simsrun", "when.dr2"}), 0) << Report();
  // Line by line from the run records the job wrote.
  auto done = [&](const char* record, const std::string& section, const char* key) {
    std::shared_ptr<kxinifiles::IMemIniFile> ini;
    kxinifiles::CloseMemIniCache();
    EXPECT_TRUE(kxutil::openmemini(Find(record).string(), ini) && ini) << record;
    const std::string v = ini ? ini->ReadString(section, key, "") : "";
    EXPECT_FALSE(v.empty()) << record << " " << section << " " << key;
    return "Completed on " + kxutil::KXDateTimeAsString(runeng::GetDateTimeFromFileTimeString(v));
  };
  auto period = [](const char* year, int n) {
    return std::string(" ") + year + " (period number " + std::to_string(n) + "): ";
  };
  std::string expected = "BASE:\r\n";
  for (int p = 1; p <= 3; ++p) {
    const std::string y = std::to_string(1997 + p);
    expected += period(y.c_str(), p) + done("base.ini", y, "Year finished ok") + "\r\n";
  }
  expected += " spreadsheet job: " + done("base.ini", "Run", "ss job finished ok") + "\r\nBOT jobs:\r\n";
  for (int p = 2; p <= 3; ++p) {
    const std::string y = std::to_string(1997 + p);
    expected += period(y.c_str(), p) + done("rbase.ini", y, "Bot job finished ok") + "\r\n";
  }
  for (const auto& [head, record] : {std::pair{"RERUN:", "rbase.ini"}, std::pair{"POLICY:", "pol.ini"}}) {
    expected += std::string(head) + "\r\n";
    for (int p = 2; p <= 3; ++p) {
      const std::string y = std::to_string(1997 + p);
      expected += period(y.c_str(), p) + done(record, y, "Year finished ok") + "\r\n";
    }
    expected += " spreadsheet job: " + done(record, "Run", "ss job finished ok") + "\r\n";
  }
  EXPECT_EQ(app_test::ReadFile(w + "/when.dr2"), expected);

  ASSERT_EQ(Run({"-writerep", "ingredients", "ingr.dr1"}), 0) << Report();
  const std::string ingr = app_test::ReadFile(w + "/ingr.dr1");
  EXPECT_NE(ingr.find("Nimro-generated program :\r\n" + path("model/vosk") + "\r\n"), std::string::npos) << ingr;
  EXPECT_NE(ingr.find("An alphabetical list of all files for the Policy Sims\r\n"), std::string::npos) << ingr;
  EXPECT_NE(ingr.find("MVEHTAR3.PSH"), std::string::npos) << ingr;

  // With one solution per solve there is no accuracy summary to show.
  solmdlg::SetJohansen(solmdlg::state.MainSLMethod);
  ASSERT_TRUE(simdet::WriteDynamicSimInfo(w + "/sim.ds1", false, 0, msg)) << msg;
  ASSERT_EQ(Run({"-loadsim", "sim.ds1"}), 0) << Report();
  ASSERT_EQ(Run({"-accruns", "acc2.txt"}), 1) << Report();
  EXPECT_NE(BatchLog().find("Job finished with error: No accuracy summaries are available since you are not "
                            "extrapolating from 3 separate solutions.\r\n"),
            std::string::npos)
      << BatchLog();
  EXPECT_FALSE(fs::exists(w + "/acc2.txt"));
}

// The Zip menu's restores in batch mode: a whole archive into "-workdir",
// and the shocks columns of a closure/shocks archive.
TEST_F(DravolinBatchRun, ZipRestoresInBatchModeEndWithZero) {
  simdet::TIngredientsLists whole;
  whole.CmfBits = {w + "/run98.cls", w + "/RUN98.BSH", w + "/MVEHTAR.PSH"};
  whole.Data = {w + "/fid98.har", w + "/par.har"};
  whole.Model = {path("model/vosk"), path("model/vosk.axt")};
  std::string err;
  fs::create_directories(path("arc"));
  ASSERT_TRUE(simdet::WriteIngredientsArchive(path("arc/sim.zip"), whole, err)) << err;
  simdet::TIngredientsLists clsh;
  clsh.CmfBits = {w + "/RUN99.BSH", w + "/MVEHTAR3.PSH", w + "/DEVMCA.CLS"};
  clsh.Marker = "all-clos-sh";
  ASSERT_TRUE(simdet::WriteIngredientsArchive(path("arc/clsh.zip"), clsh, err)) << err;

  EXPECT_EQ(Run({"-loadzip", path("arc/sim.zip"), "-workdir", "restored"}), 0) << Report();
  for (const char* f : {"restored/run98.cls", "restored/MVEHTAR.PSH", "restored/data/fid98.har",
                        "restored/model/vosk", "restored/app.ds2"})
    EXPECT_TRUE(fs::exists(w + "/" + f)) << f << "\n" << Report();
  EXPECT_NE(BatchLog().find("Begin batch job: -loadzip \r\n"), std::string::npos) << BatchLog();

  EXPECT_EQ(Run({"-loadclshzip", path("arc/clsh.zip"), "C24", "-workdir", "clsh"}), 0) << Report();
  EXPECT_TRUE(fs::exists(w + "/clsh/MVEHTAR3.PSH")) << Report();
  EXPECT_NE(BatchLog().find("LoadClShZipFromCommandLinePartsToLoad is: c24"), std::string::npos) << BatchLog();
}

}  // namespace
