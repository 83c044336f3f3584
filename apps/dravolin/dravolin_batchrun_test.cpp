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

#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gui/data/hardata.h"
#include "gui/main/app_test_support.h"
#include "gui/main/dravol.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simdetails.h"
#include "gui/sim/simhelpers.h"
#include "platform/process/process.h"

namespace {

namespace fs = std::filesystem;

void CopyProgram(const std::string& from, const std::string& to) {
  fs::create_directories(fs::path(to).parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  ::chmod(to.c_str(), 0755);
}

// The model's table of files: FID (updated from period to period) and
// PARAMS, both Header Array inputs; the release the stand-in reports.
void WriteModelTable(const std::string& f) {
  std::unique_ptr<kxhar::THarData> hd;
  std::string e;
  ASSERT_TRUE(kxhar::NewHarFile(hd, "translator", "now", false, e)) << e;
  auto strs = [&](const std::string& n, const std::vector<std::string>& v, int len) {
    kxhar::PKXHeader h;
    ASSERT_TRUE(kxhar::Create1C(h, n, n, v, len, e)) << e;
    hd->AddItem(std::move(h));
  };
  kxhar::PKXHeader x;
  ASSERT_TRUE(kxhar::Create2I(x, "XXPR", "XXPR", 2, 1, e)) << e;
  x->SetIntArrElm(1, 1, 1);
  x->SetIntArrElm(2, 1, 121003);
  ASSERT_TRUE(hd->AddHeaderNil(x, e)) << e;
  strs("FLFM", {"h", "h"}, 1);
  strs("FLTP", {"old", "old"}, 3);
  strs("FLUS", {"y", "n", "n"}, 1);
  strs("FLLN", {"FID", "PARAMS"}, 20);
  strs("FLAN", {"", ""}, 40);
  strs("FLLB", {"the base data", "parameters"}, 80);
  strs("DTXT", {"18-DEC-2026 03:00:00 translation of vosk "}, 40);
  std::string lost;
  ASSERT_TRUE(hd->WriteHarFile(f, "translator", "now", lost, e)) << e;
}

class DravolinBatchRun : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    for (const char* d : {"run", "model"}) fs::create_directories(path(d));
    for (const char* d : {"keep", "temp", "run", "work"}) ::chmod(path(d).c_str(), 0700);
    CopyProgram(KX_DRAVOLIN, path("prog/dravolin"));
    for (const char* p : {"glimpexa", "morfexa", "totvexa", "spreona", "fusilora"}) CopyProgram(KX_STANDIN, path("prog/") + p);
    CopyProgram(KX_STANDIN, path("model/vosk"));
    WriteModelTable(path("model/vosk.axt"));
    app_test::WriteFile(path("model/vosk.axs"), "aux statements\n");
    w = path("work");
    for (const char* c : {"run98.cls", "run99.cls", "run00.cls"}) Work(c, "exogenous all ;\r\n");
    for (const char* s : {"RUN98.BSH", "RUN99.BSH", "RUN00.BSH"}) Work(s, "shock x = 1 ;\r\n");
    Work("DEVMCA.CLS", "swap a = b ;\r\n");
    Work("MVEHTAR.PSH", "shock y = 2 ;\r\n");
    Work("MVEHTAR3.PSH", "shock y = 3 ;\r\n");
    Work("fid98.har", "fid of 1997\n");
    Work("par.har", "params\n");
    Work("results.map", "map\n");

    // The simulation, made and saved as the program makes and saves it.
    dravol::state.FirstYearInputFilesListBox = {dravol::FirstYearInputFilesListBoxLine("FID", w + "/fid98.har", R()),
                                                dravol::FirstYearInputFilesListBoxLine("PARAMS", w + "/par.har", R())};
    simdet::model.ModelFileName = path("model/vosk");
    simdet::ProcessModel(false, true);
    ASSERT_EQ(simdet::model.ModelName, "vosk") << Shown();
    R().NumYear = 3;
    simdet::CalcDataYearForPeriod(R());
    R().CMFbits[1][4] = "";
    R().CMFbits[2][4] = "mvehtar";
    R().CMFbits[3][4] = "mvehtar3";
    dravol::state.ResultsMapFile = w + "/results.map";
    dravol::state.AddtoJobsLogFile1 = true;
    std::string msg;
    ASSERT_TRUE(simdet::WriteDynamicSimInfo(w + "/sim.ds1", false, 0, msg)) << msg;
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
