/*
 * Tests the job completion and file checks by writing small run records, calling the checks, and
 * comparing the returned flags, times, messages and dialogs. The fixture prepares a run whose
 * record directory is a temporary keep folder; each test then writes base.ini, rbase.ini or
 * pol.ini there, for sim types 1, 2 and 3. Settings in dravol::state choose the record that is
 * consulted and the outputs that count. Where a check may show dialogs, the replies are queued on
 * seam before the call, and the dialogs are read back in the order shown.
 */
#include "gui/engine/jobcheck.h"

#include "gui/engine/jobmodel.h"
#include "gui/engine/runrec.h"
#include "gui/main/app_test_support.h"
#include "gui/sim/simnames.h"
#include "gui/state/dravol.h"

namespace {

using namespace runeng;

class JobCheckTest : public app_test::AppTest {
 protected:
  // The base class SetUp goes first because the steps after it use its directory and run. With
  // PolStartYearNo at 2, periods from 2 on have a Rerun and a Policy, while period 1 (1998) has
  // the Base alone.
  void SetUp() override {
    AppTest::SetUp();
    simdet::CalcDataYearForPeriod(R());
    SetUpKeepRunInfo(dir + "/keep", dravol::state.KeepRunInfo);
    engine.PolStartYearNo = 2;
    w = R().SimDir;
  }
  // Replaces the whole record, so a second call with the same name drops all sections written
  // before.
  void Record(const std::string& name, const std::string& text) { app_test::WriteFile(dir + "/keep/" + name, text); }
  std::string w;
};

TEST_F(JobCheckTest, SimTypesOfAPeriod) {
  struct Case {
    bool noRerun;
    int start2, previous3, botType;
    std::string none2, none3;
  } cases[] = {
      {false, 2, 2, 2, "None of Rerun has been run after a Base with Sim Name BS1.",
       "None of Policy has been run after Base with Sim Name BS1 and Rerun with Sim Name BR1."},
      {true, 2, 1, 3, "None of Rerun has been run after a Base with Sim Name BS1.",
       "None of Policy has been run after a Base with Sim Name BS1."},
  };
  // Without a Rerun, the Policy follows the Base directly (previous type 1 instead of 2) and the
  // BOT jobs move to the Policy's record (3 instead of 2). The Rerun's own answers are the same in
  // both cases.
  for (const Case& c : cases) {
    dravol::state.DoNotRerunBaseWithPolClosures = c.noRerun;
    EXPECT_EQ(YearnoStartFn(1), 1);
    EXPECT_EQ(YearnoStartFn(2), c.start2);
    EXPECT_EQ(PreviousSimTypeFn(3), c.previous3);
    EXPECT_EQ(PreviousSimTypeFn(2), 1);
    EXPECT_EQ(PreviousSimTypeFn(1), 0);
    EXPECT_EQ(BotJobIniSimTypeFn(), c.botType);
    EXPECT_EQ(NoneHasBeenRunMessage(1), "None of Base has been run.");
    EXPECT_EQ(NoneHasBeenRunMessage(2), c.none2);
    EXPECT_EQ(NoneHasBeenRunMessage(3), c.none3);
    EXPECT_EQ(NoneHasBeenRunMessage(4), "");
  }
  TVitalOutputs v;
  // Spare is set beforehand to show that AllOutputsAreVital leaves it as it was instead of
  // clearing it.
  v.Spare = true;
  AllOutputsAreVital(v);
  EXPECT_TRUE(v.SolutionFile && v.CumulativeDifferencesRSL && v.Spare);
}

TEST_F(JobCheckTest, DoneJobsAndTheirTimes) {
  // The starting values are the opposite of the expected result, so the call itself has to clear
  // done. With no base.ini at all, the reason is that nothing has been run, and it lands in front
  // of the text already in msg.
  bool done = true;
  std::int64_t at = 5;
  std::string msg = "earlier";
  IsSimDoneOk(1, 1, done, at, msg);
  EXPECT_FALSE(done);
  EXPECT_EQ(msg, "None of Base has been run.\r\nearlier");

  // 1970-01-01 UTC as a file time; a time that cannot be read is not done.
  Record("base.ini", "[1998]\r\nYear finished ok=-717324288 27111902\r\n[1999]\r\nYear finished ok=garbage\r\n"
                     "[Run]\r\nss job finished ok=-717324288 27111902\r\n");
  struct Case {
    int type, year;
    bool done;
    std::string msg;
  } cases[] = {
      {1, 1, true, ""},
      {1, 2, false, "Simulation for year 1999 (period number 2) of the Base has not been completed.\r\n"},
      {1, 3, false, "Simulation for year 2000 (period number 3) of the Base has not been completed.\r\n"},
      {1, 5, true, ""},
  };
  // Period 2 has a time that cannot be parsed and period 3 has no section; both give the same
  // message. Period 5 is one past the last period, so it stands for the spreadsheet job, whose
  // time is under [Run] and not under a year.
  for (const Case& c : cases) {
    msg.clear();
    IsSimDoneOk(c.type, c.year, done, at, msg);
    EXPECT_EQ(done, c.done) << c.year;
    EXPECT_EQ(msg, c.msg) << c.year;
    if (c.done) {
      // The record holds the time as two signed 32-bit halves, low half first. Read as unsigned,
      // -717324288 is 3577643008, and 27111902 * 4294967296 + 3577643008 = 116444736000000000.
      // Adding the low half with its sign would give a time 4294967296 ticks too early, about
      // seven minutes.
      EXPECT_EQ(at, 116444736000000000);
    }
  }
  // A record that exists but lacks the finish line gives the "not completed" message, not the
  // "none has been run" one.
  Record("pol.ini", "[Run]\r\nSim name=PL1\r\n");
  msg.clear();
  IsSimDoneOk(3, 5, done, at, msg);
  EXPECT_EQ(msg, "Spreadsheet job for Policy has not been completed.\r\n");

  // BOT jobs: in the Rerun's record, or the Policy's without a Rerun; the message is replaced.
  Record("rbase.ini", "[1999]\r\nBot job finished ok=-717324288 27111902\r\n");
  msg = "old";
  IsBotJobDoneOk(2, done, at, msg);
  EXPECT_TRUE(done);
  EXPECT_EQ(msg, "");
  IsBotJobDoneOk(5, done, at, msg);
  EXPECT_FALSE(done);
  // The setting moves the lookup from rbase.ini to pol.ini, which has no BOT line, so the same
  // period 2 that was done above now counts as not done.
  dravol::state.DoNotRerunBaseWithPolClosures = true;
  IsBotJobDoneOk(2, done, at, msg);
  EXPECT_FALSE(done);
  EXPECT_EQ(msg, "BOT job for year 1999 of the Policy has not been completed.\r\n");
  // Once the record is gone, the reason changes from a missing BOT job to no Policy run at all.
  std::filesystem::remove(dir + "/keep/pol.ini");
  msg = "old";
  IsBotJobDoneOk(2, done, at, msg);
  EXPECT_EQ(msg, "None of Policy has been run after a Base with Sim Name BS1.\r\n");
}

TEST_F(JobCheckTest, PrerequisiteProblems) {
  struct Case {
    int type, year;
    std::string head;
  } cases[] = {
      {3, 2, "simulation for year 1999 (period number 2) of the Policy"},
      {1, 5, "the spreadsheet job for the Base"},
      {3, 6, "the differences part of the spreadsheet job for the Policy"},
      {2, 0, "the Rerun"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Each problem takes two dialogs, the message and then the question, so two replies are queued
    // and case i owns dialogs 2 * i and 2 * i + 1. Only the second reply decides go.
    seam->Answer(wnd::mrOk);
    seam->Answer(i == 0 ? wnd::mrYes : wnd::mrNo);
    std::string msg = "\r\n\r\nThe reason";
    bool go = false;
    PrerequisiteProblemMessage(cases[i].type, cases[i].year, 7114, msg, go);
    EXPECT_EQ(go, i == 0);
    // The text has been shown by now, so it is cleared for the next check. The line breaks that
    // led it are dropped in the dialog, where the reason follows its heading directly.
    EXPECT_EQ(msg, "");
    EXPECT_EQ(Dialog(2 * i).Text, "Sorry. There is a problem with the prerequisites for " + cases[i].head +
                                      ".\r\nReasons:\r\nThe reason");
    EXPECT_EQ(Dialog(2 * i + 1).Text,
              "Do you wish to continue checking the prerequisites?\r\n[If in doubt, we recommend that you respond "
              "\"No\".]");
  }
  // Batch mode: checking goes on without a dialog; missing essentials end the run.
  dravol::state.BatchMode = true;
  std::string msg = "x";
  bool go = false;
  // This call leaves msg alone, which is why the closing text of the next call still ends in x.
  PrerequisiteProblemMessage2(1, 1, false, 7107, msg, go);
  EXPECT_TRUE(go);
  PrerequisiteProblemMessage2(1, 1, true, 7134, msg, go);
  EXPECT_EQ(dravol::Recorder().Calls.back(),
            "CloseInBatchMode(true,Sorry. There is a problem with the prerequisites for simulation for year 1998 "
            "(period number 1) of the Base.\r\nReasons:\r\nx)");
  // Four cases with two dialogs each make 8, so the batch calls added none.
  EXPECT_EQ(seam->Shown().size(), 8u);
}

TEST_F(JobCheckTest, BotFileAndBaseSolutionAsRecorded) {
  const std::string bot = simdet::GetBotFileName(R(), 2, false);
  // The period comes before the sim type here, the reverse of the checks: 2, 1 is period 2 of the
  // Base.
  const std::string sol = simdet::GetSolutionFileName(R(), 2, 1, false);
  app_test::WriteFile(bot, "shocks");
  app_test::WriteFile(sol, "solution");
  bool go = true;
  std::string reasons;
  // No record: not as recorded, nothing to explain.
  EXPECT_FALSE(BotFileStillAsWhenLastUsedOrCreated(3, 2, false, 3, 2, false, go, reasons));
  EXPECT_EQ(reasons, "");
  // The ids are taken from the files as they are now, so both files must be written first. A sim's
  // inputs are under [1999i] in its own record, and the BOT job's input is under [1999boti].
  Record("pol.ini", "[1999i]\r\nBot file=" + FileIdOnIni(bot) + "\r\n");
  Record("rbase.ini", "[1999]\r\nBot file=" + FileIdOnIni(bot) + "\r\n[1999i]\r\nBase Solution file=" +
                          FileIdOnIni(sol) + "\r\n[1999boti]\r\nBase Solution file used=" + FileIdOnIni(sol) + "\r\n");
  EXPECT_TRUE(BotFileStillAsWhenLastUsedOrCreated(3, 2, false, 3, 2, false, go, reasons));
  // For a BOT job the sim type is passed as 0, and the record is the one that holds the BOT jobs,
  // here rbase.ini. The file is compared with the entry under [1999], as an output of that job.
  EXPECT_TRUE(BotFileStillAsWhenLastUsedOrCreated(0, 2, true, 3, 2, false, go, reasons));
  EXPECT_TRUE(BaseSolutionFileOutputStillAsWhenLastUsedOrCreated(2, 2, false, 2, 2, false, go, reasons));
  EXPECT_TRUE(BaseSolutionFileOutputStillAsWhenLastUsedOrCreated(0, 2, true, 3, 2, false, go, reasons));
  EXPECT_TRUE(go);
  EXPECT_EQ(reasons, "");

  // Rewriting the file after its id was recorded makes the entries in both pol.ini and rbase.ini
  // out of date.
  app_test::WriteFile(bot, "other shocks");
  reasons = "before";
  EXPECT_FALSE(BotFileStillAsWhenLastUsedOrCreated(3, 2, false, 3, 2, false, go, reasons));
  EXPECT_FALSE(go);
  // A search backwards from position 0 can match only at the start, so this requires the new
  // reason to come first in reasons.
  EXPECT_EQ(reasons.rfind("  The BOT file to be used to read results from the\r\n    simulation for year 1999 (period "
                          "number 2) of the Base\r\n    in the simulation for year 1999 (period number 2) of the "
                          "Policy\r\n    should be the same\r\n    as the file used when you last ran the simulation "
                          "for year 1999 (period number 2) of the Policy.\r\n    However that BOT file: " +
                              bot,
                          0),
            0u)
      << reasons;
  // The trailing "before" is the earlier content, which must follow directly after the new reason.
  EXPECT_NE(reasons.find("    [You need to carry out the simulation for that year of the Policy or Rerun again in "
                         "order to recreate it.]\r\nbefore"),
            std::string::npos)
      << reasons;

  // Shown, the user decides: Yes goes on to the next item.
  go = true;
  reasons.clear();
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrYes);
  EXPECT_FALSE(BotFileStillAsWhenLastUsedOrCreated(0, 2, true, 3, 2, true, go, reasons));
  EXPECT_TRUE(go);
  EXPECT_NE(Dialog(0).Text.find("as the file created during the BOT job for that year."), std::string::npos);
}

TEST_F(JobCheckTest, OutputsOfASimAndOfItsSpreadsheetJob) {
  const std::string sol = simdet::GetSolutionFileName(R(), 1, 1, false);
  const std::string log = simdet::GetLogFileName(R(), 1, 1, false);
  for (const std::string& f : {sol, rtl::ChangeFileExt(sol, ".slc"), log}) app_test::WriteFile(f, f);
  Record("base.ini", "[1998]\r\nSolution file=" + FileIdOnIni(sol) + "\r\nSLC file=" +
                         FileIdOnIni(rtl::ChangeFileExt(sol, ".slc")) + "\r\nLog file=" + FileIdOnIni(log) + "\r\n");
  TVitalOutputs all;
  AllOutputsAreVital(all);
  bool go = true;
  std::string reasons;
  // A sim that makes no UDC file checks its Solution, SLC and log files only.
  EXPECT_TRUE(IsThisSimSolutionLogSLCFileStillAsWhenLastCreated(1, 1, 1, 1, all, 7126, false, go, reasons)) << reasons;
  app_test::WriteFile(log, "a longer log");
  EXPECT_FALSE(IsThisSimSolutionLogSLCFileStillAsWhenLastCreated(1, 1, 1, 1, all, 7126, false, go, reasons));
  EXPECT_EQ(reasons.rfind("  The Log file from simulation for year 1998 (period number 1) of the Base\r\n    " + log, 0),
            0u)
      << reasons;
  // The log is still changed; with its flag off the check passes over it, and the other files
  // match. go is set again below because the failed check cleared it.
  TVitalOutputs noLog = all;
  noLog.LogFile = false;
  go = true;
  EXPECT_TRUE(IsThisSimSolutionLogSLCFileStillAsWhenLastCreated(1, 1, 1, 1, noLog, 7126, false, go, reasons));

  // Spreadsheet outputs: which ones a sim type's job is held to.
  struct Case {
    int type;
    bool abbreviated, yony;
    std::vector<std::string> keys;
  } cases[] = {
      {1, false, true, {"Output ss YonY", "Output ss cum", "Output RSL cum"}},
      {1, true, true, {"Output ss YonY", "Output RSL cum"}},
      {3, false, false, {"Output ss YonY", "Output ss cum", "Output diff cum", "Output RSL cum", "Output RSL dev"}},
      {3, false, true,
       {"Output ss YonY", "Output ss cum", "Output diff YonY", "Output diff cum", "Output RSL cum", "Output RSL dev"}},
  };
  // The Base has no difference outputs, even with MakeYonYDiffSS1 on, and abbreviated jobs drop
  // "Output ss cum". For the Policy, that setting adds "Output diff YonY", taking five items to
  // six.
  for (const Case& c : cases) {
    dravol::state.AbbreviatedSSJobs1 = c.abbreviated;
    dravol::state.MakeYonYDiffSS1 = c.yony;
    // With nothing recorded, every item checked is a difference; showing each
    // and going on lists them all.
    Record(c.type == 1 ? "base.ini" : "pol.ini", "[Run]\r\n");
    std::vector<std::string> kinds;
    go = true;
    reasons.clear();
    // Every question must be answered with Yes, since a No would end the listing before the last
    // item.
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
      seam->Answer(wnd::mrOk);
      seam->Answer(wnd::mrYes);
    }
    const std::size_t before = seam->Shown().size();
    EXPECT_FALSE(AreSpreadsheetAndCumDevSolFileOutputsThisSimTypeStillAsWhenLastCreated(c.type, c.type, all, 7126,
                                                                                        true, go, reasons));
    // Two dialogs an item: the last case has six keys and so expects 12. Counting from before
    // keeps the dialogs of earlier cases out.
    EXPECT_EQ(seam->Shown().size() - before, 2 * c.keys.size()) << c.type << c.abbreviated << c.yony;
  }
}

}  // namespace
