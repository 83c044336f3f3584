/*
 * Runs the report writers and the comparison command against a small simulation in a scratch
 * folder, and checks both the returned lines and the bytes written. The fixture fills a shared
 * simulation record. Tests then set the global state, queue answers for the dialogs and call the
 * command. Results are read back from the file, the recorded close calls, the launcher calls and
 * the list of dialogs shown. Answers must be queued before the command runs and in the order its
 * dialogs open, because each dialog takes the next one.
 */
#include "gui/main/reports.h"

#include <filesystem>

#include "gui/engine/runrec.h"
#include "gui/main/batchmode.h"
#include "gui/main/app_test_support.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simrecfile.h"
#include "gui/support/kxutil.h"

namespace {

using namespace dravol;
namespace fs = std::filesystem;

// A stamp of a run record: seconds after an arbitrary start, as a file time.
std::string Stamp(int Seconds) {
  // A Windows file time counts units of 100 nanoseconds from 1601. 11644473600 seconds lie between
  // 1601 and 1970, and the factor 10000000 turns seconds into those units. Stamp(100) is thus
  // 1000000000 units later than Stamp(0).
  const std::uint64_t ticks = (1700000000ULL + 11644473600ULL + static_cast<std::uint64_t>(Seconds)) * 10000000ULL;
  // The 64-bit count is split into halves: the first cast keeps the low 32 bits, the shift by 32
  // gives the high ones.
  return runeng::ZTFileTimeToFileTimeString(
      kxutil::TFileTime{static_cast<std::uint32_t>(ticks), static_cast<std::uint32_t>(ticks >> 32)});
}
// The expected date goes through the same stamp string as the run record, so the tests depend on
// the order of the times and not on how a date is spelled.
std::string When(int Seconds) { return kxutil::KXDateTimeAsString(runeng::GetDateTimeFromFileTimeString(Stamp(Seconds))); }

// The last line gets its CR LF too, so a written report must end with a line break to match.
std::string CrLf(const std::vector<std::string>& L) {
  std::string s;
  for (const auto& l : L) s += l + "\r\n";
  return s;
}

// Each test starts from the folders, recorder and dialog seam of AppTest; SetUpSim adds the
// simulation that the reports describe.
class ReportsTest : public app_test::AppTest {
 protected:
  // Three yearly periods 2005-2007, names BS1, RR1, PL1, and a table with
  // common entries, empty ones and a long one.
  void SetUpSim(int NumYear = 3) {
    // The reference is to the record that the reports read, so the assignments below change the
    // loaded simulation directly.
    auto& r = YearlyPeriods(NumYear);
    r.SimName[1] = "BS1";
    r.SimName[2] = "RR1";
    r.SimName[3] = "PL1";
    // Row -1 is printed as CMFSTART, row 0 as Common, and rows from 1 are the periods. Columns 1
    // to 4 are base closure, base shock, policy closure and policy shock. Clearing them first
    // makes unset cells print as "none".
    for (int row = -1; row <= NumYear; ++row)
      for (int c = 1; c <= 4; ++c) r.CMFbits[row][c] = "";
    r.CMFbits[0][1] = "basecls";
    // A "?" refers to the Common row: 2005 prints "common" here, and the closure meant is basecls
    // from row 0.
    r.CMFbits[1][1] = "?";
    r.CMFbits[1][2] = "BS1B2005";
    // At 18 characters this name is wider than the 10-character column, which shows that the
    // report widens the row and does not cut the name.
    r.CMFbits[2][2] = "averylongshockname";
    r.CMFbits[2][4] = "pol2006";
    r.CMFbits[3][3] = "polcls";
    // The Common row has no policy shock, yet the cell still prints "common": the text follows the
    // "?" and not what the Common row holds.
    r.CMFbits[3][4] = "?";
    // The model file name has no extension; the ingredients report appends ".axs" and ".axt" to
    // it.
    simdet::model.ModelFileName = path("prog/mod");
    simdet::model.ModelName = "mod";
    simdet::model.ModelDir = path("prog");
  }
};

TEST_F(ReportsTest, SimDetailsBlockAndBatchWriter) {
  SetUpSim();
  // The table has one line for row -1, one for row 0 and one for each of the three periods. Every
  // row ends with a bar and a blank, which the exact comparison also checks.
  const std::vector<std::string> expected = {
      "Report of Sim Details",
      " ",
      "Sim Name for Base is : BS1",
      "Sim Name for Rerun is : RR1",
      "Sim Name for Policy is : PL1",
      "First sim of Base produces data for period 2005",
      "Last sim of Base produces data for period 2007",
      " ",
      "  Period    Base CLS   Base Shock   Policy CLS Policy Shock",
      "  CMFSTART      none |       none |       none |       none | ",
      "  Common     basecls |       none |       none |       none | ",
      "     2005     common |   BS1B2005 |       none |       none | ",
      "     2006       none | averylongshockname |       none |    pol2006 | ",
      "     2007       none |       none |     polcls |     common | ",
  };
  EXPECT_EQ(SimDetailsReportLines(), expected);

  // Kind 0 selects the sim details. With the request flag set, the file name comes from the state
  // and no chooser opens.
  state.WriteReportRequested = true;
  state.WriteReportKind = 0;
  state.WriteReportFile = path("work/out.dr0");
  WriteReportInBatch();
  EXPECT_EQ(app_test::ReadFile(path("work/out.dr0")), CrLf(expected));
  // The first argument tells whether the run ended in failure and the second carries the error
  // text, so a good run closes with false and nothing after the comma.
  EXPECT_EQ(Recorder().Calls.back(), "CloseInBatchMode(false,)");

  // The base not rerun: no Rerun line.
  UpdateRerunBaseWithPolClosures(true);
  // Index 3 held the Rerun line in the expected list above; without that line the Policy name
  // moves up from index 4.
  const auto lines = SimDetailsReportLines();
  EXPECT_EQ(lines[3], "Sim Name for Policy is : PL1");
}

TEST_F(ReportsTest, BatchOptionWritesTheReport) {
  SetUpSim();
  ResetBatchState();
  state.BatchMode = true;
  // The cases give bare file names, which are expected to land in this start-up folder.
  state.StartUpFolder = path("work");
  struct Case {
    std::vector<std::string> params;
    std::string file, close;
  };
  // The first file name has a blank on each side; the report must appear as work/rep.dr0, so those
  // blanks have to be dropped.
  const std::vector<Case> cases = {
      {{"-writerep", "SimDetails", " rep.dr0 "}, "work/rep.dr0", "CloseInBatchMode(false,)"},
      {{"-writerep", "ingredients", "rep.dr1"}, "work/rep.dr1", "CloseInBatchMode(false,)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // The options parsed for one case must not carry over into the next, so the batch state is
    // reset before each command line is set.
    ResetBatchState();
    batch.CommandLine = c.params;
    StartBatchRun();
    EXPECT_EQ(Recorder().Calls.back(), c.close);
    EXPECT_TRUE(std::filesystem::exists(path(c.file)));
  }
  // The heading has 21 characters, and CR LF makes 23, so the comparison covers the first line
  // with its ending.
  EXPECT_EQ(app_test::ReadFile(path("work/rep.dr0")).substr(0, 23), "Report of Sim Details\r\n");
}

TEST_F(ReportsTest, BatchFailuresEndTheRunWithTheirText) {
  SetUpSim();
  state.WriteReportRequested = true;
  struct Case {
    int kind;
    std::string file;
    bool model;
    std::string close;
  };
  // A name of blanks counts as no name, just like an empty one. The third case has a good name but
  // no model, so it fails earlier, when the policy start year is worked out.
  const std::vector<Case> cases = {
      {0, "  ", true, "CloseInBatchMode(true,Error writing sim details report: Report file not specified)"},
      {1, "", true, "CloseInBatchMode(true,Error writing ingredients report: Report file not specified)"},
      {2, "x.dr2", false, "CloseInBatchMode(true,Error writing sims run report: Unable to set policy start year)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.close);
    // The model name is set on each pass because the last case clears it; the write test after the
    // loop restores it for the same reason.
    simdet::model.ModelFileName = c.model ? path("prog/mod") : "";
    state.WriteReportKind = c.kind;
    state.WriteReportFile = c.file;
    WriteReportInBatch();
    EXPECT_EQ(Recorder().Calls.back(), c.close);
  }
  // The stored message ends with the name of the writer in brackets, while the text passed to the
  // closing call above goes without that tag.
  EXPECT_EQ(state.LastErrorMessage, "Unable to set policy start year [WriteWhenSimsRunReport]");
  // A file that cannot be written keeps its message and tag.
  simdet::model.ModelFileName = path("prog/mod");
  state.WriteReportKind = 0;
  state.WriteReportFile = path("nofolder/x.dr0");
  WriteReportInBatch();
  // Only the start of the text is compared, since the reason for a failed write comes from the
  // system and may vary.
  EXPECT_NE(Recorder().Calls.back().find("CloseInBatchMode(true,Error writing sim details report: "),
            std::string::npos);
  EXPECT_NE(state.LastErrorMessage.find("[WriteReportSimDetails]"), std::string::npos);
  EXPECT_TRUE(seam->Shown().empty());  // batch report mode shows nothing
}

TEST_F(ReportsTest, InteractiveWriterAsksForTheFileAndOffersToView) {
  SetUpSim();
  const std::string file = path("work/mine.dr0");
  // The two answers serve two dialogs: the save chooser takes the file name, then the question
  // about viewing takes Yes.
  seam->AnswerText(file);
  seam->Answer(wnd::mrYes);
  EXPECT_TRUE(WriteReportSimDetails("").OK);
  ASSERT_EQ(seam->Shown().size(), 2u);
  EXPECT_EQ(Dialog(0).Kind, "save");
  EXPECT_EQ(Dialog(0).Caption, "Report Closure/Shocks files in Simulation");
  EXPECT_EQ(Dialog(0).Text, SimRec().SimDir);
  // The suggested name joins the model name with the three simulation names, each followed by a
  // letter for its run: B, R and P.
  EXPECT_EQ(Dialog(0).Default, "mod-BS1B-RR1R-PL1P.dr0");
  EXPECT_EQ(Dialog(0).Buttons, (std::vector<std::string>{"Save", "Cancel", "Help"}));
  EXPECT_EQ(Dialog(1).Text, "Report of Closure/Shocks page has been written.\r\nDo you want to view the report now?");
  EXPECT_EQ(state.LauncherCalls.back(), "RunEditor(" + file + ")");
  EXPECT_EQ(app_test::ReadFile(file), CrLf(SimDetailsReportLines()));

  // Cancelled: no message, not OK.
  seam->AnswerText("", false);
  EXPECT_FALSE(WriteReportIngredients("").OK);
  // The count goes from 2 to 3: the cancelled chooser is the one new dialog, with no message after
  // it.
  EXPECT_EQ(seam->Shown().size(), 3u);
  // A folder that cannot be reached is refused by the chooser: nothing is written.
  seam->AnswerText(path("nofolder/x.dr1"));
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(WriteReportIngredients("").OK);
  // Two more dialogs, the chooser and its error, bring the count from 3 to 5, so the error is at
  // index 4.
  ASSERT_EQ(seam->Shown().size(), 5u);
  EXPECT_EQ(Dialog(4).Type, "error");
  EXPECT_EQ(Dialog(4).Text, "Problem: folder \r\n\"" + path("nofolder") + "\" cannot be accessed.");
  EXPECT_FALSE(fs::exists(path("nofolder")));
  // An existing name is replaced only after the question; a failed write shows its text.
  fs::create_directories(path("work/dir.dr1"));
  seam->AnswerText(path("work/dir.dr1"));
  seam->Answer(wnd::mrYes);  // replace it
  seam->Answer(wnd::mrOk);   // the failure
  EXPECT_FALSE(WriteReportIngredients("").OK);
  // Chooser, replace question and failure message are indexes 5, 6 and 7.
  ASSERT_EQ(seam->Shown().size(), 8u);
  EXPECT_EQ(Dialog(6).Type, "confirmation");
  EXPECT_EQ(Dialog(6).Caption, "Report Ingredients of Simulations");
  EXPECT_EQ(Dialog(6).Text, path("work/dir.dr1") + " already exists.\nDo you want to replace it?");
  EXPECT_EQ(Dialog(7).Type, "error");
  EXPECT_NE(state.LastErrorMessage.find("[WriteReportIngredients]"), std::string::npos);
}

TEST_F(ReportsTest, IngredientsReport) {
  SetUpSim();
  // The first text has a quoted name containing a blank and a remark after "!"; the report must
  // show base data.har without quotes or remark.
  state.FirstYearInputFilesListBox =
      simdet::ParseFirstPeriodFileTexts({"File BASEDATA = \"base data.har\" ; ! data", "File PARAMS = par.har ;"});
  state.ResultsMapFile = "res.map";
  simdet::model.MinDinInfo.MinFileName = "mod.min";
  app_test::WriteFile(path("work/BASECLS.CLS"), "exogenous x ;\n");
  const auto L = IngredientsReportLines();
  // Looks for the lines as one unbroken run, so a pass proves their order and that nothing stands
  // between them, not just that they occur somewhere.
  auto has = [&](const std::vector<std::string>& seq) {
    return std::search(L.begin(), L.end(), seq.begin(), seq.end()) != L.end();
  };
  EXPECT_TRUE(has({" ", "Model Files", "-----------", " ", "All Model Files are in directory:", path("prog"), " ",
                   "Nimro-generated program :", path("prog/mod"), "Auxiliary Statement (AXS) file :",
                   path("prog/mod.axs"), "Auxiliary Table (AXT) file :", path("prog/mod.axt"),
                   "Model Information File :", path("prog/mod.min"), " "}));
  // The starting data belong to the year before the first period: 2005 less one gives 2004.
  EXPECT_TRUE(has({"(These are data for the year 2004)", " ", "File with logical name BASEDATA :", "base data.har",
                   "File with logical name PARAMS :", "par.har"}));
  EXPECT_TRUE(has({"First sim of Base Case produces data for year 2005",
                   "Last sim of Base Case produces data for year 2007",
                   "3-character key for Base Case file names is : \"BS1\"",
                   "3-character key for Base Case Rerun file names is : \"RR1\"",
                   "3-character key for Policy Sims file names is : \"PL1\"", "Mapping file for results :", "res.map",
                   "Working Directory :", path("work")}));
  // "?" adds no file of its own; the common closure enters through the Common row.
  EXPECT_TRUE(has({"An alphabetical list of all files", "---------------------------------", " ",
                   "AVERYLONGSHOCKNAME.BSH", "BASECLS.CLS", "BS1B2005.BSH", "POL2006.PSH", "POLCLS.CLS", " ",
                   "An alphabetical list of all files for the Base Case"}));
  EXPECT_TRUE(has({"An alphabetical list of all files for the Policy Sims",
                   "-----------------------------------------------------", " ", "POL2006.PSH", "POLCLS.CLS"}));
  // The list for the policy sims comes last, and POLCLS sorts after POL2006, so it closes the
  // report.
  EXPECT_EQ(L.back(), "POLCLS.CLS");
}

TEST_F(ReportsTest, WhenSimsWereLastRun) {
  SetUpSim();
  runeng::SetUpKeepRunInfo(state.KeepFolder, state.KeepRunInfo);
  // Run records kept beside the sim details (the keep folder's are made from them).
  auto record = [&](int t, const std::vector<std::pair<std::string, std::string>>& entries) {
    std::string s = "[Options]\r\nDravolVersion=400\r\n";
    for (const auto& [sec, kv] : entries) s += "[" + sec + "]\r\n" + kv + "\r\n";
    app_test::WriteFile(
        simdet::GetRunRecordDynamicSimFileName("mod", R(), t, state.DoNotRerunBaseWithPolClosures), s);
  };
  // Base: 2006 completed before 2005; the spreadsheet job before the last period.
  record(1, {{"2005", "Year finished ok=" + Stamp(100)},
             {"2006", "Year finished ok=" + Stamp(50)},
             {"2007", "Year finished ok=" + Stamp(300)},
             {"Run", "ss job finished ok=" + Stamp(200)}});
  // Rerun (first policy period 2006): BOT jobs recorded here; 2006 before its BOT job.
  record(2, {{"2006", "Year finished ok=" + Stamp(400) + "\r\nBot job finished ok=" + Stamp(500)},
             {"2007", "Bot job finished ok=" + Stamp(450)}});
  // Policy: only 2007, and no spreadsheet job.
  record(3, {{"2007", "Year finished ok=" + Stamp(600)}});
  state.WriteReportRequested = true;
  ASSERT_TRUE(WriteWhenSimsRunReport(path("work/when.dr2")).OK) << state.LastErrorMessage;
  // A period after the last completed one is left out, as 2007 is under RERUN, while a gap before
  // it is listed as "Not run", as 2006 is under POLICY.
  const std::vector<std::string> expected = {
      "BASE:",
      " 2005 (period number 1): Completed on " + When(100),
      " 2006 (period number 2): Completed on " + When(50),
      "   %% Needs to be rerun - was completed BEFORE previous year of the Base",
      " 2007 (period number 3): Completed on " + When(300),
      " spreadsheet job: Completed on " + When(200),
      "   %% Needs to be rerun - was completed BEFORE last simulation of the Base",
      "BOT jobs:",
      " 2006 (period number 2): Completed on " + When(500),
      " 2007 (period number 3): Completed on " + When(450),
      "   %% Needs to be rerun - was completed BEFORE Bot Job for previous year",
      "RERUN:",
      " 2006 (period number 2): Completed on " + When(400),
      "   %% Needs to be rerun - was completed BEFORE BOT job of same year",
      " spreadsheet job: Not run",
      "POLICY:",
      " 2006 (period number 2): Not run",
      " 2007 (period number 3): Completed on " + When(600),
  };
  EXPECT_EQ(app_test::ReadFile(path("work/when.dr2")), CrLf(expected));

  // The base not rerun: no RERUN block, the BOT jobs come from the Policy record.
  UpdateRerunBaseWithPolClosures(true);
  record(1, {{"2005", "Year finished ok=" + Stamp(100)}});
  // The BOT job at 650 precedes the 2006 simulation at 700, so the order is right. The marks come
  // from the Base instead, whose record now has neither 2006 nor a spreadsheet job.
  record(3, {{"2006", "Year finished ok=" + Stamp(700) + "\r\nBot job finished ok=" + Stamp(650)},
             {"Run", "ss job finished ok=" + Stamp(800)}});
  ASSERT_TRUE(WriteWhenSimsRunReport(path("work/when.dr2")).OK);
  EXPECT_EQ(app_test::ReadFile(path("work/when.dr2")),
            CrLf({"BASE:", " 2005 (period number 1): Completed on " + When(100), " spreadsheet job: Not run",
                  "BOT jobs:", " 2006 (period number 2): Completed on " + When(650), "POLICY:",
                  " 2006 (period number 2): Completed on " + When(700),
                  "   %% Needs to be rerun since same year of the Base has NOT been completed.",
                  " spreadsheet job: Completed on " + When(800),
                  "   %% Needs to be rerun since spreadsheet job of the Base has NOT been completed."}));
}

TEST_F(ReportsTest, ComparisonOfTwoSimulations) {
  auto a = std::make_unique<simdet::TSimRecord>();
  auto b = std::make_unique<simdet::TSimRecord>();
  for (auto* r : {a.get(), b.get()}) {
    simdet::InitialiseSimRec(*r);
    simdet::SetSimRecordDefault(*r, path("work"), false);
    r->TimeUnit = "year";
    r->StartDataYear = 2004;
    // With 10 and 12 periods the comparison covers the smaller number, which is why the report
    // says it compares the first 10 rows.
    r->NumYear = r == a.get() ? 10 : 12;
    simdet::CalcDataYearForPeriod(*r);
    simdet::CalcStringDescForPeriod(*r);
    // The rows are cleared up to 12 in both records, so that a default entry cannot show up as a
    // difference.
    for (int p = -1; p <= 12; ++p)
      for (int c = 1; c <= 4; ++c) r->CMFbits[p][c] = "";
  }
  // Row 1 is 2004 + 1 = 2005 and column 2 the base shocks. Row 4 column 3 in the other record
  // likewise gives 2008 and the policy closures.
  a->CMFbits[1][2] = "BS1B2005";
  a->CMFbits[3][1] = "cls";
  b->CMFbits[3][1] = "CLS";      // case only: no difference
  b->CMFbits[4][3] = "pol";
  b->CMFbits[11][3] = "late";    // beyond the compared rows
  auto L = CompareSimDetailsLines(*a, *b);
  const std::vector<std::string> tail = {"Summary of Differences", "----------------------", " ",
                                         "Only comparing the first 10 rows",
                                         "Year 2005 Base Shocks. First is BS1B2005, second is \"none\"",
                                         "Year 2008 Policy Closures. First is \"none\", second is pol"};
  ASSERT_GE(L.size(), tail.size());
  // Comparing the whole tail also proves that the entry differing in case and the one in row 11
  // add no lines.
  EXPECT_EQ(std::vector<std::string>(L.end() - tail.size(), L.end()), tail);
  EXPECT_EQ(L[0], "Summary of First Simulation");
  b->TimeUnit = "quarter";
  EXPECT_EQ(CompareSimDetailsLines(*a, *b).back(),
            "They have different time units (year/quarter/month). Sorry, nothing more to report.");
  // The time units still differ at this point, so the new last line shows that the start years are
  // checked before the units.
  b->StartYear = 1999;
  EXPECT_EQ(CompareSimDetailsLines(*a, *b).back(), "They start at different years. Sorry, nothing more to report.");
}

TEST_F(ReportsTest, CompareCommandWritesTheReportAfterTheReplaceQuestion) {
  SetUpSim();
  // Each simulation needs a pair of files: the ".ds1" that the user picks and the ".ds2" beside
  // it. Both pairs hold the same record, as the dialogs matter here and not the differences.
  for (const char* n : {"work/a", "work/b"}) {
    std::string emes;
    ASSERT_TRUE(simdet::ReadWriteSimRecordToFile(SimRec(), false, path(std::string(n) + ".ds2"), false, emes))
        << emes;
    app_test::WriteFile(path(std::string(n) + ".ds1"), "[Environment]\r\nTime Unit=year\r\n");
  }
  const std::string report = path("work/ab.DRC");
  // An existing report makes the replace question appear; the later check on the first line shows
  // that the old text is gone.
  app_test::WriteFile(report, "old");
  seam->AnswerText(path("work/a.ds1"));
  seam->AnswerText(path("work/b.ds1"));
  seam->AnswerText(report);
  seam->Answer(wnd::mrYes);  // replace it
  seam->Answer(wnd::mrNo);   // do not view it
  CompareTwoSimDetails();
  ASSERT_EQ(seam->Shown().size(), 5u);
  EXPECT_EQ(Dialog(1).Caption, "Second Sim Details File");
  EXPECT_EQ(Dialog(2).Kind, "save");
  EXPECT_EQ(Dialog(2).Caption, "Report Differences in Closure/Shocks files between Two Simulations");
  EXPECT_EQ(Dialog(2).Text, SimRec().SimDir);
  EXPECT_EQ(Dialog(2).Default, "*.DRC");
  EXPECT_EQ(Dialog(2).Buttons, (std::vector<std::string>{"Save", "Cancel", "Help"}));
  EXPECT_EQ(Dialog(3).Text, report + " already exists.\nDo you want to replace it?");
  // Searching backwards from position 0 can match only at the start, so this is a test for how the
  // file begins.
  EXPECT_EQ(app_test::ReadFile(report).rfind("Summary of First Simulation", 0), 0u);
  EXPECT_TRUE(state.LauncherCalls.empty());
}

TEST_F(ReportsTest, CompareCommandRefusesWrongFilesAndCancels) {
  app_test::WriteFile(path("work/one.ds1"), "");
  app_test::WriteFile(path("work/one.txt"), "");
  // The refused name leaves the same chooser open, which then takes the next answer. That is why
  // five dialogs are counted: three choosers and two error messages.
  seam->AnswerText(path("work/two.ds1"));  // missing: the chooser stays
  seam->AnswerText(path("work/one.txt"));  // not ".ds1": asked again
  seam->Answer(wnd::mrOk);
  seam->AnswerText(path("work/one.ds1"));  // no ".ds2" beside it: asked again
  seam->Answer(wnd::mrOk);
  seam->AnswerText("", false);  // cancelled
  CompareTwoSimDetails();
  ASSERT_EQ(seam->Shown().size(), 5u);
  // Choosers and messages alternate, so the choosers have the even indexes. All three are for the
  // first file: the command does not move on to the second until the first is accepted.
  for (int i : {0, 2, 4}) {
    EXPECT_EQ(Dialog(i).Kind, "open");
    EXPECT_EQ(Dialog(i).Caption, "First Sim Details File");
    EXPECT_EQ(Dialog(i).Text, SimRec().SimDir);
    EXPECT_EQ(Dialog(i).Buttons, (std::vector<std::string>{"Open", "Cancel", "Help"}));
  }
  EXPECT_EQ(Dialog(1).Text, "Sim Details file name must end with \".ds1\".\r\nPlease choose it again.");
  EXPECT_EQ(Dialog(3).Text, "Associated file " + path("work/one.ds2") + " does not exist.\r\nPlease try again.");
  EXPECT_EQ(Dialog(3).Type, "error");
  EXPECT_TRUE(state.LauncherCalls.empty());
}

}  // namespace
