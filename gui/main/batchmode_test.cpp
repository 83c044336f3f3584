// Batch mode: the command-line grammar as a table of error texts, the
// options that change the simulation, the run form's request and the
// blocks of the batch jobs log.
#include "gui/main/batchmode.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "gui/main/app_test_support.h"
#include "gui/main/dravolapp.h"

namespace {

namespace fs = std::filesystem;

// Fixture for driving StartBatchRun in-process against a small simulation and a headless form.
// Tests pass a parameter list to Run, then read the outcome from the batch state, the simulation
// and the text of the batch jobs log. Runs within one test share the simulation, the work folder
// and the log, so effects add up from one run to the next.
class BatchModeTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    dravol::ResetBatchState();
    dravol::state.BatchMode = true;
    // Relative names on the command line resolve against this folder, and the batchjob files land
    // here. The expected error texts therefore contain its path.
    dravol::state.StartUpFolder = path("work");
    dravol::state.BatchJobsLogFile = path("keep/BatchJobs.log");
    R().NumYear = 6;
    R().StartDataYear = 2004;
    R().TimeUnit = "year";
    for (int p = 1; p <= 6; ++p) R().LengthPeriods[p] = 1;
    // Needs the start year, the number of periods and their lengths set first. With 2004 as the
    // data year and six periods of one year, period p stands for 2004 + p, so period 1 is 2005 and
    // period 6 is 2010.
    simdet::CalcDataYearForPeriod(R());
    form = std::make_shared<dravol::TDravolinHeadlessForm>();
    dravol::RegisterForm(form);
  }
  void TearDown() override {
    // Undoes DialogsTakeDefaults, so the global flag does not leak into later tests.
    wnd::SetBatchMode(wasBatch);
    dravol::RegisterForm(nullptr);
    AppTest::TearDown();
  }
  // Runs one batch invocation; true when it ended with an error.
  bool Run(const std::vector<std::string>& params) {
    // The reset comes before CommandLine is filled, because CommandLine is itself part of the
    // batch state.
    dravol::ResetBatchState();
    // This flag and BatchRunHadError live outside the batch state and are cleared by hand. Left
    // over from an earlier run, they could make a run that never closed look closed, or a
    // successful one look failed.
    form->CloseRequested = false;
    dravol::state.BatchRunHadError = false;
    dravol::batch.CommandLine = params;
    dravol::StartBatchRun();
    EXPECT_TRUE(form->CloseRequested) << "a batch run always closes the window";
    return dravol::state.BatchRunHadError;
  }
  // The run form starts the big job: without a model it cannot start, and
  // its messages take their defaults as in a batch run.
  void DialogsTakeDefaults() {
    seam.reset();
    wnd::SetBatchMode(true);
  }
  // Read when the fixture object is constructed, thus before SetUp or a test body can change the
  // flag.
  bool wasBatch = wnd::BatchMode();
  std::string Log() { return app_test::ReadFile(path("keep/BatchJobs.log")); }
  // The error line of the last end block.
  std::string LastError() {
    std::string log = Log();
    auto p = log.rfind("Job finished with error: ");
    if (p == std::string::npos) return "";
    auto e = log.find("\r\n", p);
    std::string rest = log.substr(p + 25, e - p - 25);
    // The error text may hold its own line breaks: up to the date line.
    auto next = log.find("\r\n+++++", e);
    (void)next;
    return rest;
  }
  // Returns the whole error text of the last end block, including line breaks inside it. It starts
  // 25 characters after the header's start, the length of the header itself, then steps back from
  // the closing line of plus signs over two line breaks: the one ending the date line and the one
  // ending the error text. Call it only after a run that failed. After a successful run the search
  // would find the header of an older block and return text spanning several blocks.
  std::string AllErrorText() {
    std::string log = Log();
    auto p = log.rfind("Job finished with error: ");
    if (p == std::string::npos) return "";
    auto end = log.rfind("\r\n", log.rfind("+++++"));
    auto dateLine = log.rfind("\r\n", end - 1);
    return log.substr(p + 25, dateLine - p - 25);
  }
  std::shared_ptr<dravol::TDravolinHeadlessForm> form;
};

// Every row must fail with exactly the listed text. The rows run against one simulation, so a
// refused option that still changed something could upset later rows; the check for XYZ, for
// example, relies on the Base name still being BS1. The rows for -maxconcssa mark both ends of its
// range: 0 and 21 are refused.
TEST_F(BatchModeTest, ParameterErrorsEndTheRunWithTheirTexts) {
  const std::string w = path("work");
  struct Case {
    std::vector<std::string> params;
    std::string error;
  } cases[] = {
      {{"bogus"}, "Unexpected Param1 - expected base, rerun, policy, all, base+rerun or rerun+policy"},
      {{"all", "2005"}, "Unexpected Param2"},
      {{"all", "-2005"}, "Unexpected Param2"},
      {{"all", "2005-"}, "Unexpected Param2"},
      {{"all", "1999-2006"}, "1999 is not one of the years on Closure/Shocks page"},
      {{"all", "all", "nofile"}, "DS1 file: " + w + "/nofile.ds1 does not exist"},
      {{"all", "all", w + "/sub/nofile"}, "DS1 file: " + w + "/sub/nofile.ds1 does not exist"},
      {{"-loadsim"}, "Expect -loadsim <sim-name>"},
      {{"-loadsim", "missing"}, "File \r\n" + w + "/missing.ds1\r\ndoes not exist."},
      {{"-savesim", "a", "b"}, "Expect -savesim <sim-name>, where <sim-name> is optional"},
      {{"-solmeth"}, "Expect exactly two parameters when first is \"-solmeth\" or \"-altsolmeth\""},
      {{"-altsolmeth", "1990"}, "Unexpected second parameter after \"-solmeth\" or \"-altsolmeth\":1990"},
      {{"-accruns"}, "Expect exactly two parameters when first is \"-accruns\""},
      {{"-maxconcssa"}, "Expect \"-maxconcssa <integer>\""},
      {{"-maxconcssa", "1a"}, "Expect integer after -maxconcssa, but found 1a"},
      {{"-maxconcssa", "0"}, "Expect integer after -maxconcssa, but found 0"},
      {{"-maxconcssa", "21"}, "Expect integer after -maxconcssa, but found 21"},
      {{"-checkwheretostart", "1", "2"}, "Expect \"-checkwheretostart <int1> <int2> <int3>\""},
      {{"-checkwheretostart", "1", "2", "x"}, "Expect \"-checkwheretostart <int1> <int2> <int3>\""},
      {{"-concsolves", "4"}, "Expect \"-concsolves X\" where X is 1, 2 or 3"},
      {{"-writerep", "other", "f.txt"}, "Expect -writerep <simdetails|ingredients|simsrun> <report-file-name>"},
      {{"-writerep", "simsrun", "  "}, "Expect -writerep <simdetails|ingredients|simsrun> <report-file-name>"},
      {{"-simnamebase", "ab"}, "Unexpected sim name after -simnamebase: ab\r\nExpect exactly 3 characters"},
      {{"-simnamepol", "../"}, "Unexpected sim name after -simnamepol: ../\r\nExpect exactly 3 characters"},
      {{"-simnamebase"}, "Expect exactly two parameters when first is -simnamebase"},
      {{"-simnamexyz", "abc"}, "Unexpected command line argument -simnamexyz"},
      {{"-checksimnamefoo", "abc"}, "Unexpected command line argument -checksimnamefoo"},
      {{"-basecl1800", "x"}, "Unexpected year number after \"-base/pol:cl/sh\" : 1800"},
      {{"-basecl2005"}, "Expect exactly two parameters when first is \"-base/pol:cl/sh\""},
      {{"-basecl2005", "a.cls"},
       "Unexpected second parameter after \"-base/pol:cl/sh\" : a.cls\r\nNo suffix allowed and at most 9 characters."},
      {{"-polsh2006", "abcdefghij"},
       "Unexpected second parameter after \"-base/pol:cl/sh\" : abcdefghij\r\nNo suffix allowed and at most 9 "
       "characters."},
      {{"-polsh2006", "sub/x"},
       "Unexpected second parameter after \"-base/pol:cl/sh\" : sub/x\r\nNo suffix allowed and at most 9 characters."},
      {{"-basesh2006", "..\\x"},
       "Unexpected second parameter after \"-base/pol:cl/sh\" : ..\\x\r\nNo suffix allowed and at most 9 "
       "characters."},
      {{"-checksimnamebase", "XYZ"}, "Found simnamebase BS1 but expected XYZ"},
      {{"-loadsim", "there", "x3"}, "Unexpected third parameter for -loadsim: x3"},
      {{"-solmeth", "AA"}, "Unexpected second parameter after \"-solmeth\" or \"-altsolmeth\":AA"},
      {{"-altsolmeth", "I2+4"}, "Invalid string \"I2+4 after \"-solmeth\" or \"-altsolmeth\""},
      {{"-loadzip", "there.zip", "-workdir", "there.ds1/sub"},
       "Could not create specified working directory there.ds1/sub"},
  };
  // Files the options name: a sim-details file, an archive, and a plain
  // file where a folder should be made.
  app_test::WriteFile(w + "/there.ds1", "");
  // The archive can be empty because its row expects the run to end at the working directory:
  // there.ds1/sub cannot be created while there.ds1 is a plain file.
  app_test::WriteFile(w + "/there.zip", "");
  for (const auto& c : cases) {
    EXPECT_TRUE(Run(c.params)) << c.params[0];
    EXPECT_EQ(AllErrorText(), c.error) << c.params[0];
  }
  // The default simulation's Policy reads data the Base updates: refused.
  EXPECT_TRUE(Run({"-poltobase"}));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // rest of the message is not compared.
  EXPECT_EQ(AllErrorText().rfind("Sorry, cannot make policy the base because one or more input data files", 0), 0u)
      << AllErrorText();
  // Nothing was changed by a refused option.
  EXPECT_EQ(R().SimName[1], "BS1");
  EXPECT_EQ(R().SimName[3], "PL1");
}

// A batch run whose temporary or keep folder is unusable shuts the program
// down before its job, with the error exit code (it said 0, success).
TEST_F(BatchModeTest, AnUnusableTempOrKeepFolderEndsTheBatchRunWithAnError) {
  // A plain file, so that a temp folder placed beneath it can never be created.
  app_test::WriteFile(path("file"), "x");
  struct Case {
    std::string temp;
    bool keep_ok;
  };
  // The first two cases break only the temp folder, by an empty name and by an impossible path.
  // The third has a usable path and breaks only the keep folder.
  for (const Case& c : {Case{"", true}, Case{path("file") + "/temp", true}, Case{path("temp"), false}}) {
    SCOPED_TRACE(c.temp);
    DialogsTakeDefaults();
    form->CloseRequested = false;
    // These cases call FirstTimerTick directly instead of Run, so the flags Run would clear are
    // cleared here.
    dravol::state.BatchRunHadError = false;
    dravol::state.TempFolder = c.temp;
    dravol::state.KeepFolderOk = c.keep_ok;
    dravol::FirstTimerTick();
    EXPECT_TRUE(form->CloseRequested);
    EXPECT_EQ(dravol::ExitCode(), 1);
  }
  // The same shut-down of a program started with its window is no batch
  // run's failure.
  dravol::state.BatchMode = false;
  // Cleared so that the exit code below reflects this shut-down and not the failed ones before it.
  // The empty temp folder is the same fault as in the first case; only BatchMode differs.
  dravol::state.BatchRunHadError = false;
  dravol::state.TempFolder = "";
  dravol::FirstTimerTick();
  EXPECT_EQ(dravol::ExitCode(), 0);
}

// The setting takes Rerun out of the request. With "all" that still leaves Base and Policy, but
// "rerun" alone leaves no simulation, which counts as an error.
TEST_F(BatchModeTest, RerunWithoutRerunBaseIsNothingToDo) {
  dravol::state.DoNotRerunBaseWithPolClosures = true;
  EXPECT_TRUE(Run({"rerun"}));
  EXPECT_EQ(AllErrorText(), "Nothing to do");
  EXPECT_EQ(dravol::ExitCode(), 1);
}

TEST_F(BatchModeTest, OptionsChangeTheSimulationAndEndWithoutError) {
  // The period of 2005 holds the common file in Base Closure.
  int p2005 = 0;
  for (int p = 1; p <= R().NumYear; ++p)
    if (R().DataYearForPeriod[p] == 2005) p2005 = p;
  // Fatal, because the period is used as an index below and 0 would mean the year was not found.
  ASSERT_GT(p2005, 0);
  EXPECT_FALSE(Run({"-basecl2005", "COMMON"}));
  // The parameter COMMON is stored as a question mark, and "none" is stored as an empty cell. The
  // second index selects the column: 1 for Base closure, 2 for Base shocks, 4 for Policy shocks.
  EXPECT_EQ(R().CMFbits[p2005][1], "?");
  // Filled first, so that "none" has something to clear. The mixed case of the next option also
  // shows that option names ignore case.
  R().CMFbits[p2005][4] = "pshk";
  EXPECT_FALSE(Run({"-PolSh2005", "none"}));
  EXPECT_EQ(R().CMFbits[p2005][4], "");
  EXPECT_FALSE(Run({"-basesh2005", "my-shk_1"}));
  EXPECT_EQ(R().CMFbits[p2005][2], "MY-SHK_1");  // the table keeps its cells in upper case
  EXPECT_FALSE(Run({"-SimNameBase", "XyZ"}));
  EXPECT_EQ(R().SimName[1], "XyZ");
  EXPECT_FALSE(dravol::state.UsePatternsWhenChangeSimNames);
  // The name was stored as XyZ, so this passes only because the check ignores case.
  EXPECT_FALSE(Run({"-checksimnamebase", "xyz"}));
  // An empty value is accepted and gives 20, the top of the range, whereas leaving the parameter
  // out is an error.
  EXPECT_FALSE(Run({"-maxconcssa", ""}));
  EXPECT_EQ(dravol::state.MaxConcurrentSSAJobs, 20);
  EXPECT_FALSE(Run({"-maxconcssa", "7"}));
  EXPECT_EQ(dravol::state.MaxConcurrentSSAJobs, 7);
  EXPECT_FALSE(Run({"-concsolves", "3"}));
  EXPECT_TRUE(dravol::state.Allow3ConcurrentSolves1);
  EXPECT_FALSE(Run({"-concsolves", "1"}));
  EXPECT_FALSE(dravol::state.Allow3ConcurrentSolves1);
  EXPECT_FALSE(dravol::state.Allow2ConcurrentSolves1);
  EXPECT_FALSE(Run({"-altsolmeth", "2006"}));
  // Periods are one year long, so the next year is the next period.
  int p2006 = p2005 + 1;
  EXPECT_TRUE(R().UseAlternativeSLMethodInYear[p2006]);
  EXPECT_FALSE(Run({"-solmeth", "2006"}));
  EXPECT_FALSE(R().UseAlternativeSLMethodInYear[p2006]);
  EXPECT_EQ(dravol::ExitCode(), 0);
}

TEST_F(BatchModeTest, LogBlocksAndBatchJobFiles) {
  DialogsTakeDefaults();
  EXPECT_TRUE(Run({"policy", "2005-2010"}));  // no model: the job cannot start
  // The log says why, as the messages on the way said it.
  EXPECT_EQ(AllErrorText(),
            "The job could not be started.\r\nThere are no policy shocks, so period to start Policy run (or Rerun) "
            "is not well defined. For policy run, shocks in the Common row are only applied in those years where the "
            "shock cell has either Common or a shock file selected.\r\nSimulation will not be run\r\nCannot run this "
            "simulation because of problems reported.");
  // This run saves batchjob2.ds1. The failed run before it already took number 1, since a run that
  // ends with an error can save its sim details too.
  EXPECT_TRUE(Run({"-maxconcssa", "4"}) == false);
  // Third run: the sim details are saved as number 3.
  EXPECT_FALSE(Run({"-savesim", "mysim"}));
  EXPECT_TRUE(fs::exists(path("work/mysim.ds1")));
  EXPECT_TRUE(fs::exists(path("work/mysim.ds2")));
  EXPECT_TRUE(fs::exists(path("work/batchjob1.ds1")));
  EXPECT_TRUE(fs::exists(path("work/batchjob2.ds1")));
  EXPECT_TRUE(fs::exists(path("work/batchjob3.ds1")));
  // The -savesim run writes mysim and one batchjob file, not a second one for its own save.
  EXPECT_FALSE(fs::exists(path("work/batchjob4.ds1")));
  const std::string log = Log();
  EXPECT_NE(log.find(std::string(48, '+') + "\r\n"), std::string::npos);
  // A run request is logged with its parameters labelled, while an option starting with a dash is
  // logged as typed.
  EXPECT_NE(log.find("Begin batch job. Param1 is policy  Param2 is 2005-2010\r\nWorking directory for Dravolin is: " +
                     path("work") + "\r\n"),
            std::string::npos);
  EXPECT_NE(log.find("Begin batch job: -maxconcssa 4\r\n"), std::string::npos);
  EXPECT_NE(log.find("Begin batch job: -savesim mysim\r\n"), std::string::npos);
  EXPECT_NE(log.find("At end of job, saved sim details file: " + path("work/batchjob3.ds1") + "\r\nJob ended successfully "),
            std::string::npos);
  // 37 plus signs and the two characters of the line break make 39, so nothing follows the closing
  // line of the last end block.
  EXPECT_EQ(log.substr(log.size() - 39), std::string(37, '+') + "\r\n");
  // The save of -savesim ended the run once: one end block for three runs.
  std::size_t ends = 0;
  for (auto p = log.find("At end of job, default"); p != std::string::npos; p = log.find("At end of job, default", p + 1))
    ++ends;
  EXPECT_EQ(ends, 3u);
}

// Years become period numbers: 2006-2008 gives 2 to 4. The SS jobs are requested when the range
// reaches the last period, so 2006-2010 includes them and 2006-2008 does not. The parameter "ss"
// asks for them without any simulations.
TEST_F(BatchModeTest, RunFormRequest) {
  struct Case {
    std::vector<std::string> params;
    bool doNotRerun;
    std::array<bool, 3> types;
    bool sims;
    int first, last;
    bool ss;
  } cases[] = {
      {{"policy", "2006-2008"}, false, {false, false, true}, true, 2, 4, false},
      {{"policy", "2006-2010"}, false, {false, false, true}, true, 2, 6, true},
      {{"ALL"}, false, {true, true, true}, true, 1, 6, true},
      {{"all"}, true, {true, false, true}, true, 1, 6, true},
      {{"all", "ss"}, false, {true, true, true}, false, 0, 0, true},
      {{"rerun+policy", "all"}, false, {false, true, true}, true, 1, 6, true},
      {{"base+rerun", "2005-2005"}, false, {true, true, false}, true, 1, 1, false},
  };
  DialogsTakeDefaults();
  for (const auto& c : cases) {
    dravol::state.DoNotRerunBaseWithPolClosures = c.doNotRerun;
    // The result is ignored, because without a model the job cannot start. The request is recorded
    // before that failure and stays readable until the next Run resets it.
    Run(c.params);
    const auto& rq = dravol::batch.Run;
    EXPECT_TRUE(rq.Requested) << c.params[0];
    EXPECT_EQ(rq.SimTypes, c.types) << c.params[0];
    EXPECT_EQ(rq.DoSims, c.sims) << c.params[0];
    // Without simulations the period range has no meaning, so the zeros in the "ss" row are not
    // compared.
    if (c.sims) {
      EXPECT_EQ(rq.FirstPeriod, c.first) << c.params[0];
      EXPECT_EQ(rq.LastPeriod, c.last) << c.params[0];
    }
    EXPECT_EQ(rq.DoSSJobs, c.ss) << c.params[0];
  }
  dravol::state.DoNotRerunBaseWithPolClosures = false;
  // This setting wins over the range: 2005-2010 reaches the last period, yet no SS jobs are
  // requested.
  dravol::state.DoNotRunSSJobs1 = true;
  Run({"base", "2005-2010"});
  EXPECT_FALSE(dravol::batch.Run.DoSSJobs);
}

// A started batch run with no job running and no timer is idle (the
// program ends it); one that is ending, or whose job runs, is not.
TEST_F(BatchModeTest, IdleBatchRun) {
  // SetUp leaves BatchMode on, so marking the start-up as done completes the idle state. Each
  // condition is then changed alone and put back, so that each false result has a single cause.
  dravol::state.StartUpDone = true;
  EXPECT_TRUE(dravol::BatchRunIdle());
  runeng::engine.BigJobDetails.Running = true;
  EXPECT_FALSE(dravol::BatchRunIdle());
  runeng::engine.BigJobDetails.Running = false;
  dravol::batch.Closing = true;
  EXPECT_FALSE(dravol::BatchRunIdle());
  dravol::batch.Closing = false;
  dravol::state.BatchMode = false;
  EXPECT_FALSE(dravol::BatchRunIdle());
}

TEST_F(BatchModeTest, NoFreeBatchJobNameSavesNothing) {
  // Takes every number the search tries. Empty files are enough, since a name counts as taken when
  // its file exists.
  for (int n = 1; n <= 5000; ++n) app_test::WriteFile(path("work/batchjob" + std::to_string(n) + ".ds1"), "");
  EXPECT_EQ(dravol::FreeBatchJobName(path("work")), "");
  // Finding no free name is not an error: the run skips the save, logs no saved file and still
  // ends successfully.
  EXPECT_FALSE(Run({"-maxconcssa", "3"}));
  EXPECT_EQ(Log().find("saved sim details file"), std::string::npos);
  EXPECT_NE(Log().find("Job ended successfully"), std::string::npos);
}

}  // namespace
