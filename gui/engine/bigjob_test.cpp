/*
 * Puts the engine's shared records into a chosen state and checks what the scheduler and the
 * routines around it make of that state. FindNextJobToRun picks a job from the finished periods,
 * the running slots and the BOT records in the keep folder, SuccessorPart names the part that
 * follows an ended one, and UpdateBigJobDetailsSuccess records an end. Sim types are 1 Base, 2
 * Rerun and 3 Policy; with five periods, a spreadsheet job carries period number 6. The records
 * are globals, so table-driven tests must reset or rewrite what a case depends on. Dialogs are
 * answered in advance through the seam and read back by index.
 */
#include "gui/engine/bigjob.h"

#include <chrono>
#include <functional>
#include <thread>

#include "gui/engine/jobcheck.h"
#include "gui/engine/jobparts.h"
#include "gui/engine/runrec.h"
#include "gui/sim/runsettings.h"
#include "gui/main/app_test_support.h"
#include "gui/state/dravol.h"
#include "gui/state/jobtable.h"
#include "gui/forms/qmutil.h"
#include "gui/ssa/ssa.h"
#include "platform/power/power.h"
#include "platform/process/process_test_support.h"
#include "runtime/process_exit.h"

namespace {

using namespace runeng;

// A job of five yearly periods with every sim and spreadsheet job to do,
// nothing done yet and no slot running.
class SchedulerTest : public app_test::AppTest {
 protected:
  // The number of periods has to be in the simulation record before the data years are worked out
  // from it. Fresh comes last because it deletes files in the keep folder that the base class's
  // SetUp provides for.
  void SetUp() override {
    AppTest::SetUp();
    R().NumYear = 5;
    simdet::CalcDataYearForPeriod(R());
    SetUpKeepRunInfo(dravol::state.KeepFolder, dravol::state.KeepRunInfo);
    Fresh();
  }
  // Replacing BigJobDetails as a whole also empties the slots. Not reset here are LastSlot, the
  // rational expectations counters and option flags such as AbbreviatedSSJobs1, so a test that
  // depends on one of them sets it itself.
  void Fresh() {
    engine.BigJobDetails = TBigJobDetails{};
    engine.PolStartYearNo = 1;
    engine.FirstSlot = 1;
    engine.REJobOn = false;
    TBigJobDetails& d = engine.BigJobDetails;
    for (int t = 1; t <= 3; ++t) {
      d.SimStartYearNo[t] = d.SSStartYearNo[t] = 1;
      d.SimEndYearNo[t] = d.SSEndYearNo[t] = 5;
      d.SimsAnyToDo[t] = d.SSAnyToDo[t] = true;
      d.SimLastYearNoDone[t] = 0;
      d.SSLastPartDone[t] = "csv";
    }
    dravol::state.DoNotRerunBaseWithPolClosures = false;
    // The cached ini files are closed before the two record files are deleted, so that a BOT
    // record of one case cannot be found by the next. Deleting a file that does not exist is no
    // error for std::filesystem::remove.
    kxinifiles::CloseMemIniCache();
    std::filesystem::remove(dravol::state.KeepFolder + "/rbase.ini");
    std::filesystem::remove(dravol::state.KeepFolder + "/pol.ini");
  }
  // Arguments are the last finished period of each sim type, with 0 for none: Done(4, 3, 3) means
  // Base 4, Rerun 3 and Policy 3 are finished.
  static void Done(int base, int rerun, int policy) {
    TBigJobDetails& d = engine.BigJobDetails;
    d.SimLastYearNoDone[1] = base;
    d.SimLastYearNoDone[2] = rerun;
    d.SimLastYearNoDone[3] = policy;
  }
  // Fills only what identifies the part. Its process handle, report file and completion flag stay
  // as they were, so tests that go on to end the part must add them.
  static void Running(int slot, int type, int year, const std::string& job, const std::string& part) {
    TOneDosJob& s = engine.BigJobDetails.CurrentDosJobsArray[slot];
    s.Running = true;
    s.SimType = type;
    s.YearNo = year;
    s.JobName = job;
    s.JobPart = part;
  }

 public:
  // The BOT job of the period recorded as finished at the job's start.
  void BotDoneThisRun(int period, const char* record = "rbase.ini") {
    // The record goes straight to disk under the period's description as section name. The method
    // is public because the case lambdas call it through a SchedulerTest reference, which C++ does
    // not allow a derived test class to do with a protected member.
    app_test::WriteFile(dravol::state.KeepFolder + "/" + record,
                        "[" + R().StringDescForPeriod[period] + "]\r\nBot job finished ok=0 0\r\n");
  }
};

// Each case starts from Fresh, applies its setup and asks once for the next job. The result has
// two levels: ok is the return value, false only after an error was shown, while found is false
// with ok true when there is simply nothing to start now.
TEST_F(SchedulerTest, FindNextJobToRunOverJobStates) {
  struct Case {
    std::string what;
    std::function<void(SchedulerTest&)> setup;
    std::string order;
    bool first;
    bool ok, found;
    std::string job, part;
    int type, year;
  } cases[] = {
      {"nothing done: the Base begins", [](SchedulerTest&) {}, "pol-ASAP", true, true, true, "sim", "sim", 1, 1},
      {"Base done 1, first call: the BOT job of period 1", [](SchedulerTest&) { Done(1, 0, 0); }, "pol-ASAP", true,
       true, true, "bot", "env", 2, 1},
      {"the BOT job runs: the next Base sim",
       [](SchedulerTest&) {
         // The Base does not wait for the BOT job of the period it has just finished: with BOT 1
         // still in slot 1, Base 2 can start beside it.
         Done(1, 0, 0);
         Running(1, 2, 1, "bot", "env");
       },
       "pol-ASAP", false, true, true, "sim", "sim", 1, 2},
      {"BOT 4 done this run: Policy 4 beside Base 5",
       [](SchedulerTest& t) {
         // Policy 4 has what it needs: Policy 3, Base 4 and the BOT record of period 4. Rerun 4 is
         // equally ready, but this order takes the Policy first; the next case adds Policy 4 to a
         // slot and then gets Rerun 4.
         Done(4, 3, 3);
         Running(1, 1, 5, "sim", "sim");
         t.BotDoneThisRun(4);
       },
       "pol-ASAP", false, true, true, "sim", "sim", 3, 4},
      {"and Rerun 4 beside both",
       [](SchedulerTest& t) {
         Done(4, 3, 3);
         Running(1, 1, 5, "sim", "sim");
         Running(2, 3, 4, "sim", "sim");
         t.BotDoneThisRun(4);
       },
       "pol-ASAP", false, true, true, "sim", "sim", 2, 4},
      {"Policy 5 waits for Base 5 and Rerun 4",
       [](SchedulerTest& t) {
         // Nothing is left to start: the Base has no period after the running 5, Rerun 4 is
         // already in slot 2, and Policy 5 still lacks its prerequisites. This is a wait, not an
         // error, so the call returns true with empty outputs.
         Done(4, 3, 4);
         Running(1, 1, 5, "sim", "sim");
         Running(2, 2, 4, "sim", "sim");
         t.BotDoneThisRun(4);
       },
       "pol-ASAP", false, true, false, "", "", 0, 0},
      {"Complete Base First: the Base goes on", [](SchedulerTest&) { Done(1, 0, 0); }, "base-ASAP", true, true, true,
       "sim", "sim", 1, 2},
      {"an unknown order word tries nothing", [](SchedulerTest&) {}, "other", true, true, false, "", "", 0, 0},
      {"all Base sims done: its csv job", [](SchedulerTest&) { Done(5, 0, 0); }, "base-ASAP", false, true, true, "csv",
       "csv", 1, 6},
      {"Policy csv does not wait for the Rerun",
       [](SchedulerTest&) {
         Done(5, 4, 5);
         Running(1, 2, 5, "sim", "sim");
       },
       "pol-ASAP", false, true, true, "csv", "csv", 3, 6},
      {"Policy totvex waits for the Rerun's cumsol",
       [](SchedulerTest&) {
         // The Rerun has finished totvex and its cumsol is still in slot 1. The Base is already at
         // cumsol, so the Policy's totvex is the one candidate, and it is held back.
         Done(5, 5, 5);
         engine.BigJobDetails.SSLastJobDone[3] = "sssol";
         engine.BigJobDetails.SSLastJobDone[2] = "totvex";
         engine.BigJobDetails.SSLastJobDone[1] = "cumsol";
         Running(1, 2, 6, "cumsol", "cum");
       },
       "pol-ASAP", false, true, false, "", "", 0, 0},
      {"Policy totvex after the Rerun's cumsol",
       [](SchedulerTest&) {
         // The Base has no spreadsheet job recorded here, yet the Policy's totvex starts: it waits
         // for the Rerun's cumsol and not for the Base's.
         Done(5, 5, 5);
         engine.BigJobDetails.SSLastJobDone[3] = "sssol";
         engine.BigJobDetails.SSLastJobDone[2] = "cumsol";
       },
       "pol-ASAP", false, true, true, "totvex", "yony", 3, 6},
      {"a running spreon blocks the Policy's totvex",
       [](SchedulerTest&) {
         // Both other types have reached cumsol, which would let the Policy's totvex start as in
         // the case above; the spreon in slot 3 is what stops it.
         Done(5, 5, 5);
         engine.BigJobDetails.SSLastJobDone[1] = engine.BigJobDetails.SSLastJobDone[2] = "cumsol";
         engine.BigJobDetails.SSLastJobDone[3] = "sssol";
         Running(3, 3, 6, "spreon", "cum");
       },
       "pol-ASAP", false, true, false, "", "", 0, 0},
      {"Base totvex of the extra range alone: part py",
       [](SchedulerTest&) {
         // With the main spreadsheet range off and the extra range on, totvex skips its usual
         // first part yony and begins at py.
         Done(5, 5, 5);
         engine.BigJobDetails.SSAnyToDo[1] = false;
         engine.BigJobDetails.SSExtraAnyToDo[1] = true;
         engine.BigJobDetails.SSLastJobDone[1] = "sssol";
         engine.BigJobDetails.SSLastJobDone[2] = engine.BigJobDetails.SSLastJobDone[3] = "cumsol";
       },
       "pol-ASAP", false, true, true, "totvex", "py", 1, 6},
      {"spreadsheet-only job: csv at once",
       [](SchedulerTest&) {
         for (int t = 1; t <= 3; ++t) engine.BigJobDetails.SimsAnyToDo[t] = false;
         Done(5, 5, 5);
       },
       "base-ASAP", true, true, true, "csv", "csv", 1, 6},
      {"without rerun the BOT job serves the Policy",
       [](SchedulerTest&) {
         // Base 2 is finished and Policy 1 is, so the BOT job of period 2 comes next. With the
         // flag on it is started for type 3, where the second case of the table starts it for type
         // 2.
         dravol::state.DoNotRerunBaseWithPolClosures = true;
         Done(2, 5, 1);
       },
       "pol-ASAP", true, true, true, "bot", "env", 3, 2},
      {"BOT job needed again for the Rerun: infinite loop",
       [](SchedulerTest& t) {
         // Rerun 3 is next and the BOT job of period 3 is already recorded as finished in this
         // run. Choosing that same BOT job again would repeat without end, so the call shows a
         // message and returns false.
         Done(3, 2, 5);
         engine.BigJobDetails.SimsAnyToDo[3] = false;
         engine.BigJobDetails.SSAnyToDo[3] = false;
         engine.BigJobDetails.SimEndYearNo[3] = 0;
         t.BotDoneThisRun(3);
       },
       "pol-ASAP", false, false, false, "", "", 0, 0},
      {"rational expectations: the next iteration of the Base",
       [](SchedulerTest&) {
         // All five Base periods are done, but one of the two wanted iterations is still to come,
         // so the Base begins again at period 1. This case has to stay last, since the checks
         // after the loop read the state it leaves behind.
         Done(5, 5, 5);
         for (int t = 1; t <= 3; ++t) engine.BigJobDetails.SSAnyToDo[t] = false;
         engine.REJobOn = true;
         engine.REIterationsWanted[1] = 2;
         engine.REIterationsDone[1] = 1;
       },
       "base-ASAP", false, true, true, "sim", "sim", 1, 1},
  };
  for (Case& c : cases) {
    Fresh();
    c.setup(*this);
    // An answer is queued only where an error is expected. The count of one dialog after the loop
    // therefore also shows that no other case opened one.
    if (!c.ok) seam->Answer(wnd::mrOk);
    bool found = true;
    // The outputs start with values no case expects, so the comparisons prove that the call
    // overwrites them even when it finds nothing: job and part become empty, type and year 0.
    std::string job = "x", part = "x";
    int type = -1, year = -1;
    EXPECT_EQ(FindNextJobToRun(c.order, c.first, found, job, part, type, year), c.ok) << c.what;
    EXPECT_EQ(found, c.found) << c.what;
    EXPECT_EQ(job, c.job) << c.what;
    EXPECT_EQ(part, c.part) << c.what;
    EXPECT_EQ(type, c.type) << c.what;
    EXPECT_EQ(year, c.year) << c.what;
  }
  // The infinite loop names the period's data year and the sim type.
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_NE(Dialog(0).Text.find("Have got into infinite loop running BOT job for year 2000 [TrySimType=2]"),
            std::string::npos)
      << Dialog(0).Text;
  // A new iteration starts the type again at its first period.
  EXPECT_EQ(engine.REIterationNo[1], 2);
  // Done(5, 5, 5) had set this to 5; back at 0, the next Base period is 1.
  EXPECT_EQ(engine.BigJobDetails.SimLastYearNoDone[1], 0);
}

TEST_F(SchedulerTest, PolicyBotJobNeededAgainWithoutTheBase) {
  // Only the Policy runs; its BOT job finished in this run, yet the Base of
  // the period has no record: the user is told to run it first.
  Done(3, 5, 2);
  // With the Rerun switched off, Policy 3 is the next sim, and its BOT job is needed once more
  // although it has a record from this run. The message asks for the Base here, where the Rerun
  // case of the table reports a loop.
  engine.BigJobDetails.SimsAnyToDo[2] = false;
  engine.BigJobDetails.SimEndYearNo[2] = 0;
  BotDoneThisRun(3);
  seam->Answer(wnd::mrOk);
  bool found = false;
  std::string job, part;
  int type = 0, year = 0;
  EXPECT_FALSE(FindNextJobToRun("pol-ASAP", false, found, job, part, type, year));
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_EQ(Dialog(0).Text, "Sorry, Dravolin can find no record of period 2000 of the Base being completed with model  "
                            "and Sim Name BS1.\r\n So you must first run period 2000 of the Base before you can "
                            "continue");
}

// Walks the chains a finished part can lead into. A BOT job goes env, solpol, glimpex2 with sol
// files and env, glimpex1, morfex1 without. Abbreviated jobs drop totvex's cum part, but an extra
// range still adds py. Only the Policy goes on from cumsol to spreon and devsol, starting at
// spreon's yony part if year-on-year differences are on.
TEST_F(SchedulerTest, SuccessorParts) {
  struct Case {
    std::string job, part;
    bool sol, abbreviated, extra, spreon, yony;
    int type;
    std::string nextJob, nextPart;
  } cases[] = {
      {"bot", "env", false, false, false, false, false, 2, "bot", "glimpex1"},
      {"bot", "env", true, false, false, false, false, 2, "bot", "solpol"},
      {"bot", "glimpex1", false, false, false, false, false, 2, "bot", "morfex1"},
      {"bot", "solpol", true, false, false, false, false, 2, "bot", "glimpex2"},
      {"bot", "morfex1", false, false, false, false, false, 2, "", ""},
      {"bot", "glimpex2", true, false, false, false, false, 2, "", ""},
      {"sim", "sim", false, false, false, false, false, 1, "sim", "sol"},
      {"sim", "sol", false, false, false, false, false, 1, "", ""},
      {"totvex", "yony", false, false, false, false, false, 1, "totvex", "cum"},
      {"totvex", "yony", false, true, false, false, false, 1, "", ""},
      {"totvex", "yony", false, true, true, false, false, 2, "totvex", "py"},
      {"totvex", "cum", false, false, true, false, false, 2, "totvex", "py"},
      {"cumsol", "cum", false, false, false, false, false, 3, "", ""},
      {"cumsol", "cum", false, false, false, true, false, 3, "spreon", "cum"},
      {"cumsol", "cum", false, false, false, true, true, 3, "spreon", "yony"},
      {"cumsol", "cum", false, false, false, true, false, 2, "", ""},
      {"spreon", "yony", false, false, false, true, true, 3, "spreon", "cum"},
      {"spreon", "cum", false, false, false, true, false, 3, "devsol", "cum"},
      {"devsol", "cum", false, false, false, true, false, 3, "", ""},
      {"csv", "csv", false, false, false, false, false, 1, "", ""},
  };
  for (const Case& c : cases) {
    dravol::state.UseSolFilesForShocks = c.sol;
    dravol::state.AbbreviatedSSJobs1 = c.abbreviated;
    dravol::state.MakeYonYDiffSS1 = c.yony;
    // Only the entry of the case's own sim type is written. Values of earlier rows stay in the
    // other entries, which is harmless as long as every row sets the entry it is about.
    engine.BigJobDetails.SSExtraAnyToDo[c.type] = c.extra;
    engine.BigJobDetails.SSLastPartDone[c.type] = c.part;
    engine.BigJobDetails.SSDoSpreon = c.spreon;
    TOneDosJob f;
    f.JobName = c.job;
    f.JobPart = c.part;
    f.SimType = c.type;
    std::string j, p;
    // An empty next part in the table stands for the end of the chain, where the call must return
    // false and leave both names empty.
    EXPECT_EQ(SuccessorPart(f, j, p), !c.nextPart.empty()) << c.job << "/" << c.part;
    EXPECT_EQ(j, c.nextJob) << c.job << "/" << c.part;
    EXPECT_EQ(p, c.nextPart) << c.job << "/" << c.part;
  }
}

// For the scheduler a period's sim is done when the part that completes it
// ends, as the part's record says (the sim job's last row of the table),
// whichever parts the table gives the sim job.
TEST_F(SchedulerTest, APeriodIsDoneWithTheLastPartOfItsSimJob) {
  for (const JobPartRow& r : kJobParts) {
    if (r.kind != JobKind::Sim) continue;
    Fresh();
    Running(1, 3, 2, r.job, r.part);
    TOneDosJob& s = engine.BigJobDetails.CurrentDosJobsArray[1];
    // Running does not set this flag, so it is taken from the part's own record before the end is
    // reported. Only with it set does period 2 count as done; otherwise the value stays at the 0
    // left by Fresh.
    s.PartCompletesYearOrBotJob = PartFiles(PartRunOf(s)).CompletesYearOrBotJob;
    ASSERT_TRUE(UpdateBigJobDetailsSuccess(1)) << r.part;
    EXPECT_EQ(engine.BigJobDetails.SimLastYearNoDone[3], IsLastPartOfJob(r.job, r.part) ? 2 : 0) << r.part;
  }
}

// Covers three texts: how a slot is described, how a duration is written and how a years entry is
// read. A slot that is not running gives "[Not running]" whatever else it holds, and a spreadsheet
// job is described without a year.
TEST_F(SchedulerTest, WordsOfJobsAndDurations) {
  TOneDosJob s;
  s.JobName = s.JobPart = "sim";
  s.SimType = 3;
  s.YearNo = 3;
  EXPECT_EQ(DescribeCurrentJobAndPart2(s), "[Not running] [sim part of job sim]");
  s.Running = true;
  EXPECT_EQ(DescribeCurrentJobAndPart2(s), "Policy: sim for year 2000 (period number 3) [sim part of job sim]");
  s.JobPart = "sol";
  EXPECT_EQ(DescribeCurrentJob2(s), "Policy: Sol job for year 2000 (period number 3)");
  s.JobName = "bot";
  s.JobPart = "glimpex1";
  EXPECT_EQ(DescribeCurrentJob2(s), "Policy: Preparing closure for year 2000 (period number 3)");
  s.JobName = "devsol";
  EXPECT_EQ(DescribeCurrentJob2(s), "Policy: Assembling the spreadsheets");

  struct Dur {
    double seconds;
    std::string text;
  } durs[] = {{59.9, "59 seconds"},
              {5, "5 seconds"},
              {61, "1 minutes, 1 seconds"},
              {7203, "2 hours, 0 minutes, 3 seconds"},
              {3600, "1 hours, 0 minutes, 0 seconds"}};
  // Durations are passed in days, hence the division by 86400. Seconds are truncated, so 59.9
  // gives 59, and a zero is still written below a larger unit: 7203 is 2 hours, 0 minutes, 3
  // seconds. 5 / 86400 has no exact double, so truncating the raw product could lose a second.
  for (const Dur& d : durs) EXPECT_EQ(ConvertDateTimeToHoursMinsEtc(d.seconds / 86400.0), d.text) << d.seconds;

  // Period 1 is now 2013, so "2015ss" starts at 2015 - 2013 + 1 = 3 and runs to the end, and
  // "2014-2016" is periods 2 to 4. "ss" alone gives 6, the spreadsheets. An empty text takes the
  // fallback 4 as its start for kind 2 but 1 for kind 0, and an unreadable first year also gives
  // 1.
  R().StartYear = 2013;
  struct Years {
    std::string text;
    int kind, first, last;
    bool toEnd;
  } years[] = {{"", 0, 1, 5, true},    {"", 2, 4, 5, true},          {"ss", 0, 6, 6, true},
               {"2015ss", 0, 3, 5, true}, {"2014-2016", 0, 2, 4, false}, {"abcd-2014", 0, 1, 2, false}};
  for (const Years& y : years) {
    int first = 0, last = 0;
    bool toEnd = false;
    JobStartEnd(y.text, R(), y.kind, 4, first, last, toEnd);
    EXPECT_EQ(first, y.first) << y.text;
    EXPECT_EQ(last, y.last) << y.text;
    EXPECT_EQ(toEnd, y.toEnd) << y.text;
  }
}

// The engine and the job status follow the table of a job's parts: a
// Policy with differences and an extra range of periods runs every
// spreadsheet part of the table, in the table's order (the scheduler's next
// job, the successor parts and the record of what is done), the status
// describes each as assembling the spreadsheets, and its summary calls the
// Policy's spreadsheets done once the differences' cumulative part is.
TEST_F(SchedulerTest, ThePolicysSpreadsheetJobsRunTheTablesPartsInItsOrder) {
  TBigJobDetails& d = engine.BigJobDetails;
  dravol::State& st = dravol::state;
  st.AddtoJobsLogFile1 = false;
  st.AbbreviatedSSJobs1 = false;
  // Together with the differences and the extra range set below, this makes every spreadsheet part
  // reachable: yony needs this option, cum needs jobs that are not abbreviated, py the extra range
  // and spreon SSDoSpreon.
  st.MakeYonYDiffSS1 = true;
  Done(5, 5, 5);
  for (int t = 1; t <= 2; ++t) {
    d.SimsAnyToDo[t] = d.SSAnyToDo[t] = false;
    // The Policy's totvex waits for the Rerun's cumsol. Since the other two types run nothing
    // here, their cumsol has to be recorded as done, or the Policy would wait for ever.
    d.SSLastJobDone[t] = kCumsolJob;
  }
  d.SSDoSpreon = true;
  d.SSExtraAnyToDo[3] = true;
  d.SSExtraStartYearNo[3] = 1;
  d.SSExtraEndYearNo[3] = 2;
  d.Running = true;
  std::vector<std::string> expected, ran;
  for (const JobPartRow& r : kJobParts)
    if (r.kind == JobKind::Spreadsheet) expected.push_back(std::string(r.job) + "/" + r.part);
  // Only the Policy has spreadsheets to do, so the first line with this beginning is the Policy's.
  // An empty result counts as not done in the check below.
  auto policyLine = [] {
    for (const std::string& l : SummaryCurrentBigSimJobLines())
      if (l.rfind("  Do spreadsheets", 0) == 0) return l;
    return std::string();
  };
  std::string job, part;
  int type = 0, year = 0;
  bool found = false;
  ASSERT_TRUE(FindNextJobToRun("pol-ASAP", true, found, job, part, type, year));
  bool cumulativeDifferences = false;
  // The bound allows one part more than the table has. A scheduler that kept offering jobs would
  // then fail the final comparison instead of looping without end.
  while (found && ran.size() <= expected.size()) {
    ran.push_back(job + "/" + part);
    SCOPED_TRACE(ran.back());
    ASSERT_EQ(type, 3);
    Running(1, type, year, job, part);
    TOneDosJob& s = d.CurrentDosJobsArray[1];
    EXPECT_EQ(DescribeCurrentJob2(s), "Policy: Assembling the spreadsheets");
    ASSERT_TRUE(UpdateBigJobDetailsSuccess(1));
    // The flag stays set once spreon's cum part has ended, so the summary must say done from there
    // on, even while devsol is still to run.
    cumulativeDifferences = cumulativeDifferences || ran.back() == std::string(kSpreonJob) + "/" + kCumPart;
    EXPECT_EQ(policyLine().find("[Done.]") != std::string::npos, cumulativeDifferences) << policyLine();
    // Within a job the successor supplies only names, and type and year are kept. When the chain
    // of parts ends, the scheduler is asked for the next job, no longer as a first call.
    found = SuccessorPart(s, job, part);
    if (!found) {
      ASSERT_TRUE(FindNextJobToRun("pol-ASAP", false, found, job, part, type, year));
    }
  }
  EXPECT_EQ(ran, expected);
}

TEST_F(SchedulerTest, ChecksBeforeARunSetRangesAndRefuseSequences) {
  // Policy shocks from period 3.
  simdet::model.ModelFileName = dir + "/model/vosk";
  for (int p = 1; p <= 5; ++p) R().CMFbits[p][4] = p >= 3 ? "mvehtar" : "";
  dravol::SetupPolStartYearNo(3);
  ASSERT_EQ(engine.PolStartYearNo, 3);
  TSimYearArray s, e;
  TSimTypeBoolArray any;
  // The Base runs 2 to 5, the Rerun nothing (its end lies before its start) and the Policy 7 to 9.
  // The Policy can start at period 3, so Base 3 would be rerun and the Policy of period 3 left
  // behind it; that pair is the example in the message.
  s[1] = 2, e[1] = 5, s[2] = 5, e[2] = 4, s[3] = 7, e[3] = 9;
  for (int t = 1; t <= 3; ++t) any[t] = e[t] >= s[t];
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(CheckYearsOfRunsNotSilly(s, e, any));
  EXPECT_EQ(Dialog(0).Text,
            "If you run these jobs, you will end up with run jobs not run in sequence.\r\nFor example, you have asked "
            "to run the simulation for year 2000 (period number 3) of the Base\r\n to be follwed later on by the "
            "simulation for year 2004 (period number 7) of the Policy.\r\nHowever you have not asked to run the "
            "simulation for year 2000 (period number 3) of the Policy.\r\nThis means that this latter simulation for "
            "year 2000 (period number 3) of the Policy\r\n will not have been run after the simulation for the \r\n "
            "same year of the Base which is a prerequisite for it.");
  // Starting the Policy at 3 closes the gap: every Base period from the Policy's first one on is
  // followed by the Policy's own run.
  s[3] = 3;
  EXPECT_TRUE(CheckYearsOfRunsNotSilly(s, e, any));

  // The job predicates.
  TJobRanges J;
  for (int t = 1; t <= 3; ++t) {
    J.SimStart[t] = t == 1 ? 1 : 3;
    J.SimEnd[t] = 5;
    J.SimsAnyToDo[t] = true;
    J.SSStart[t] = 1;
    J.SSEnd[t] = 5;
    J.SSAnyToDo[t] = true;
  }
  J.SSDoSpreon = true;
  EXPECT_TRUE(IsThisJobToBeRun(2, 3, false, J));
  EXPECT_FALSE(IsThisJobToBeRun(2, 2, false, J));
  // Periods beyond the five select spreadsheet work: 7 is accepted for the Policy, with SSDoSpreon
  // set, and refused for the Rerun.
  EXPECT_TRUE(IsThisJobToBeRun(3, 7, false, J));
  EXPECT_FALSE(IsThisJobToBeRun(2, 7, false, J));
  EXPECT_TRUE(IsThisJobToBeRun(2, 4, true, J));  // both sims of the period run
  int y = 0, t = 0;
  EXPECT_TRUE(IsJobPrerequisiteForAnythingToBeRun(1, 2, false, J, y, t));
  EXPECT_EQ(y, 2);
  EXPECT_TRUE(IsJobPrerequisiteForAnythingToBeRun(2, 6, false, J, y, t));
  EXPECT_EQ(y, 6);
  // Without spreadsheets of its own the Rerun's period 6 job is still a prerequisite, now of the
  // Policy, whose type comes back in the last argument.
  J.SSAnyToDo[2] = false;
  EXPECT_TRUE(IsJobPrerequisiteForAnythingToBeRun(2, 6, false, J, y, t));  // the differences need it
  EXPECT_EQ(t, 3);
}

TEST_F(SchedulerTest, JobsLogIsAppendedInPlace) {
  dravol::state.JobsLogFile = dir + "/keep/bigjobs.log";
  EXPECT_FALSE(AppendStringListToJobsLogFile(false, {"a"}, 1));  // no log file: nothing
  app_test::WriteFile(dravol::state.JobsLogFile, "old\r\n");
  // Existing text is kept, each line is ended with CR LF, and a line of one blank is written as it
  // is. The slot number 2 would appear in the name of a temporary log, which must not be left in
  // the temp folder.
  EXPECT_TRUE(AppendStringListToJobsLogFile(false, {" ", "START x"}, 2));
  EXPECT_EQ(app_test::ReadFile(dravol::state.JobsLogFile), "old\r\n \r\nSTART x\r\n");
  EXPECT_FALSE(std::filesystem::exists(dravol::state.TempFolder + "/joblog2.lo1"));
}

TEST_F(SchedulerTest, KeepAwakeAsksOncePerChange) {
  struct Rec : plat::power::keep_awake_layer {
    std::vector<bool> calls;
    bool apply(bool on) override {
      calls.push_back(on);
      return true;
    }
  };
  auto rec = std::make_shared<Rec>();
  // The layer is shared by the whole process, so it is put back at the end; otherwise later tests
  // would go on reporting to this recorder.
  plat::power::set_layer(rec);
  TSystemCritical c;
  c.SetIsCritical(true);
  c.SetIsCritical(true);
  c.SetIsCritical(false);
  c.SetIsCritical(false);
  // Four calls make two changes. The object starts as not critical, so the first true is a change
  // and the repeated values are not passed on.
  EXPECT_EQ(rec->calls, (std::vector<bool>{true, false}));
  plat::power::set_layer(nullptr);
}

TEST_F(SchedulerTest, GuardsAroundStartingJobs) {
  dravol::state.StartedJob = 41;
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(IsOkToStartNewJob());
  EXPECT_EQ(Dialog(0).Text, "Internal Program Error.\r\nCannot start job since Job number 41 is already running.");
  InitialiseAfterJobFinished();
  EXPECT_TRUE(IsOkToStartNewJob());
  // FatalError shows two dialogs, its message and then the halt notice, so two answers are queued.
  // The successful IsOkToStartNewJob before it shows none, which is why the halt notice has index
  // 2.
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  try {
    FatalError("Cannot start Sim job");
    FAIL() << "FatalError returned";
  } catch (const rt::ProcessExit& e) {
    EXPECT_EQ(e.code(), 1);
  }
  EXPECT_EQ(Dialog(2).Text, "Dravolin will be halted due to fatal errors");
}

// Parts that end in the same tick: in a sensitivity analysis the routine
// polls again at once and handles both; otherwise the second waits for the
// next tick.
TEST_F(SchedulerTest, PartsOfASensitivityAnalysisEndingTogetherAreHandledInOneTick) {
  const std::string w = R().SimDir;
  for (const bool inSSA : {false, true}) {
    Fresh();
    TBigJobDetails& d = engine.BigJobDetails;
    // With nothing left to do, a freed slot is not filled again, so a slot's Running flag shows
    // plainly whether its end was handled in the tick.
    for (int t = 1; t <= 3; ++t) d.SimsAnyToDo[t] = d.SSAnyToDo[t] = false;  // nothing further to start
    d.MaxDosJobsUseForSSA = 3;
    d.Running = true;
    engine.LastSlot = 3;
    ssa::state.SSARunning = inSSA;
    dravol::state.StartedJob = 41;
    for (int k = 1; k <= 3; ++k) {
      Running(k, 1, 6, "csv", "csv");
      TOneDosJob& j = d.CurrentDosJobsArray[k];
      j.PartReportFile = w + "/part" + std::to_string(k) + ".rpt";
      j.PartSuccessFile = w + "/part" + std::to_string(k) + ".csv";
      // Report and output exist before the process starts, so an ended part can be judged
      // successful as soon as the routine sees it.
      app_test::WriteFile(j.PartReportFile, "[Result]\r\nStatus = ok\r\n");
      app_test::WriteFile(j.PartSuccessFile, "done\r\n");
      // Slots 1 and 2 end at once; slot 3 runs on.
      const std::vector<std::string> args = k < 3 ? std::vector<std::string>{} : std::vector<std::string>{"--sleep", "20000"};
      ASSERT_TRUE(qmutil::KXShellExecute("", 0, KX_TEST_CHILD, args, w, 7, j.Handle, true));
    }
    // Slots 1 and 2 have ended (left for the routine to reap) before the tick.
    for (int k = 1; k <= 2; ++k)
      ASSERT_TRUE(proc_test::ended_unreaped(static_cast<pid_t>(d.CurrentDosJobsArray[k].Handle.dwProcessId)))
          << "slot " << k << " did not end";
    SetJobTimer(true);
    // Calling the handler directly gives exactly one tick without waiting for the timer. Both
    // short parts are known to have ended by then, so the difference in slot 2 comes from the
    // sensitivity analysis flag and not from timing.
    DosJobTimerTimer();
    EXPECT_FALSE(d.CurrentDosJobsArray[1].Running) << inSSA;
    EXPECT_EQ(d.CurrentDosJobsArray[2].Running, !inSSA) << inSSA;
    EXPECT_TRUE(d.CurrentDosJobsArray[3].Running) << inSSA;
    EXPECT_TRUE(JobTimerOn()) << inSSA;
    // Ends the part still running in slot 3 before the next round starts processes in the same
    // slots.
    StopBigSimJob();
    EXPECT_FALSE(d.CurrentDosJobsArray[3].Running);
  }
  EXPECT_TRUE(seam->Shown().empty());
}

}  // namespace
