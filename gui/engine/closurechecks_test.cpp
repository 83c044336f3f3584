// Closure and shock checks against the stand-in model program.
#include "gui/engine/closurechecks.h"

#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "gui/engine/bigjob.h"
#include "gui/forms/kxhelp.h"
#include "gui/main/app_test_support.h"
#include "gui/sim/modelload.h"

namespace {

using namespace runeng;

// Cuts at "\r\n" and keeps just the text in front of each one, so a tail without a line end is
// dropped and a lone "\n" stays inside its line: "a\r\nb\r\n" gives {"a", "b"}, while "a\r\nb"
// gives {"a"}. An empty text gives an empty list, so callers that take iterators from the result
// must check its size first.
std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> out;
  std::size_t a = 0;
  for (std::size_t b; (b = s.find("\r\n", a)) != std::string::npos; a = b + 2) out.push_back(s.substr(a, b - a));
  return out;
}

// Three yearly periods 2005-2007; closures CL<year>, Base shocks SH<year>,
// Policy closure PCL and Policy shocks PSH from period 2; the stand-in is
// the model program.
class ClosureCheckTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    auto& r = YearlyPeriods(3);
    // Row -1 holds the CMFSTART names and row 0 the common names. Both are emptied along with the
    // period rows, so a test finds no name in the table except those set below or by the test
    // itself.
    for (int row = -1; row <= 3; ++row)
      for (int c = 1; c <= 4; ++c) r.CMFbits[row][c] = "";
    // Period p stands for year 2004 + p, so periods 1 to 3 give 2005 to 2007. The tests rely on
    // this sum when they expect "2006" in a file name for period 2.
    for (int p = 1; p <= 3; ++p) {
      const std::string y = std::to_string(2004 + p);
      r.CMFbits[p][1] = "CL" + y;
      r.CMFbits[p][2] = "SH" + y;
      r.CMFbits[p][3] = "PCL";
      // Period 1 has a policy closure but no policy shocks, so a test that needs both in column 4
      // has to use period 2 or 3.
      r.CMFbits[p][4] = p >= 2 ? "PSH" : "";
      Work("CL" + y + ".CLS", "exogenous all ;\r\n");
      Work("SH" + y + ".BSH", "shock x = 1 ;\r\n");
    }
    Work("PCL.CLS", "exogenous all ;\r\n");
    Work("PSH.PSH", "shock y = 2 ;\r\n");
    Work("fid.har", "data\n");
    // Two kinds of line are given on purpose: one that names a file and one answered from the
    // terminal. The first goes into the Command file as it is, the second is expected there as a
    // comment.
    dravol::state.FirstYearInputFilesListBox =
        simdet::ParseFirstPeriodFileTexts({"File FID = fid.har ; ", "File (terminal) X = y ; "});
    const std::string prog = dir + "/model/vosk";
    std::filesystem::create_directories(dir + "/model");
    // Each test gets its own copy in its own folder, and the mode set next lets the batch file
    // start it. Overwriting lets the copy succeed when a file of that name is already there.
    std::filesystem::copy_file(KX_STANDIN, prog, std::filesystem::copy_options::overwrite_existing);
    ::chmod(prog.c_str(), 0755);
    // Model file and program share one path, so a test that expects the "auxiliary files" line and
    // one that expects the batch file's command line both compare with model/vosk.
    simdet::model.ModelFileName = simdet::model.SimProgramName = prog;
    simdet::model.ModelDir = dir + "/model";
    // Comes last, when the names are in the table and their files are on disk. A test that changes
    // a name afterwards and then builds a Command file calls it again, as the line by line test
    // does.
    simdet::SetCMFbitsExist(r);
  }
  void Work(const std::string& name, const std::string& body) { app_test::WriteFile(path("work/" + name), body); }
  // Plays the part of the program's timer: nothing moves a job on here but these calls of
  // DosJobTimerTimer. A chain of jobs is followed to its end, because the timer stays on while a
  // further period is to be checked. The short sleep leaves the started process time to run, and
  // the deadline of 60 seconds keeps a stuck job from holding up the test run for good.
  void WaitForJobs() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (JobTimerOn() && std::chrono::steady_clock::now() < deadline) {
      DosJobTimerTimer();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A failed ASSERT leaves this helper and not the test that called it, so the test goes on to
    // its own expectations, which may then fail as well. Look at this message first.
    ASSERT_FALSE(JobTimerOn()) << "the check did not end";
  }
  // Gives the texts of the dialogs shown since the test began, oldest first. The list is not
  // emptied between steps, so a test with several cases has to remember the count before each one
  // or look at the last entry.
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& d : seam->Shown()) t.push_back(d.Text);
    return t;
  }
  // Answers OK to every message box as it comes (the chain's count is the test's subject).
  void AnswerAll(int n) {
    for (int i = 0; i < n; ++i) seam->Answer(wnd::mrOk);
  }
};

// Pins the text of the four files one check needs. Period 2 and column 2 give the stem "onesh" +
// "B" + "2006", which the Command, stored-input, report, log and batch files share, so a change to
// the stem shows in every comparison below.
TEST_F(ClosureCheckTest, CheckFilesLineByLine) {
  // The control character \x01 after the semicolon is there to be replaced: the line is expected
  // in the Command file with a blank in its place.
  Work("CMFSTB.TXT", "start with mmnz = 100 ;\x01\r\n");
  R().CMFbits[-1][1] = "CMFSTB";
  // The table holds the name without its ending, and the suffix kept for column 1 completes it:
  // "CMFSTB" + ".TXT" is the file written above and the name in the Begin and End comments.
  R().CMFStartSuffixes[1] = ".TXT";
  simdet::SetCMFbitsExist(R());
  std::string job, err;
  ASSERT_TRUE(CheckClosureCMF("oneshcheck", path("temp"), path("model/vosk"), path("model/vosk"), 2, 2, false, R(),
                              dravol::state.FirstYearInputFilesListBox, true, false, "", job, err))
      << err;
  EXPECT_EQ(job, path("temp/oneshB2006.bat"));
  const auto cmf = SplitLines(app_test::ReadFile(path("temp/oneshB2006.cmf")));
  // Stops the test before the iterators begin() + 8 and end() - 5 are formed, which would lie
  // outside a shorter list.
  ASSERT_GE(cmf.size(), 8u);
  // The order matters as much as the text: the CMFSTART statements come first between their Begin
  // and End comments, then the auxiliary files, then the first period's files. The Begin and End
  // comments are what ClosureCheckReason later uses to lead a statement back to the user's file.
  EXPECT_EQ(std::vector<std::string>(cmf.begin(), cmf.begin() + 8),
            (std::vector<std::string>{" ", "! Begin CMFSTART file \"CMFSTB.TXT\"", "start with mmnz = 100 ; ",
                                      "! End CMFSTART file \"CMFSTB.TXT\"", " ",
                                      "auxiliary files = " + path("model/vosk") + " ;", "File FID = fid.har ; ",
                                      "! File (terminal) X = y ; "}));
  const std::string text = app_test::ReadFile(path("temp/oneshB2006.cmf"));
  EXPECT_NE(text.find("exogenous all ;"), std::string::npos);
  EXPECT_NE(text.find("shock x = 1 ;"), std::string::npos);
  EXPECT_EQ(std::vector<std::string>(cmf.end() - 5, cmf.end()),
            (std::vector<std::string>{"nds = yes ;", "nwr = yes ;", "neq = yes ;", "nas = yes ;",
                                      "range test initial values = no ;"}));
  // Stored input is read answer by answer, so the four lines must keep this order: a keyword, then
  // the file that belongs to it, for the report and then for the Command file.
  EXPECT_EQ(app_test::ReadFile(path("temp/oneshB2006.sti")),
            "rpt\r\n" + path("temp/oneshB2006.rpt") + "\r\ncmf\r\n" + path("temp/oneshB2006.cmf") + "\r\n");
  const std::string p = path("model/vosk"), t = path("temp/oneshB2006");
  // The old report and log are deleted before the "did not produce" line is written as a first
  // log. If the program never starts, that line is what remains to be read; in the other order the
  // delete would remove it. The .flg file is written just on the branch for an error level of 1 or
  // more, and a good end jumps past it to endbat.
  EXPECT_EQ(SplitLines(app_test::ReadFile(job)),
            (std::vector<std::string>{"chcp 65001", "cd " + path("work"), "del " + t + ".rpt", "del " + t + ".log",
                                      "echo ** " + p + " did not produce log file " + t + ".log > " + t + ".log",
                                      p + " -sti " + t + ".sti -lon " + t + ".log", "if errorlevel 1 goto error1",
                                      "goto endbat", ":error1", "echo error at model solution stage > " + t + ".flg",
                                      "goto endbat", ":endbat"}));
}

TEST_F(ClosureCheckTest, ActionsAndTheirLines) {
  R().NumUserFiles = 1;
  R().UserFileDetails[1].LogicalName = "FID";
  // The file is marked both as read and as updated, which is what the "updated file FID" line
  // expected of the preparation below needs. The file it names goes to the folder of the job and
  // not to the working folder.
  R().UserFileDetails[1].IsInput = R().UserFileDetails[1].IsUpdated = true;
  struct Case {
    std::string action;
    int col;
    std::string stem;
    std::vector<std::string> has, hasNot;
  };
  // The stem shows how a name is made: columns 1 and 2 give "B", columns 3 and 4 give "P", and the
  // year follows. A closure check must leave out the shock statements and the simulation line,
  // while the two preparations have a simulation line but must not carry "neq = yes ;".
  const std::vector<Case> cases = {
      {"oneclcheck", 3, "oneclP2007", {"neq = yes ;"}, {"shock y = 2 ;", "simulation ="}},
      {"clshforange", 2, "clangeB2005",
       {"simulation = analyse-closure ;", "method = johansen ;", "verbal description = for Tessary ;",
        "updated file FID = " + path("temp") + "/"},
       {"neq = yes ;"}},
      {"policyclshforange", 4, "clangeP2007",
       {"simulation = policy-closure-analyse ;", "base analyse-closure file = base ;", "shock y = 2 ;"},
       {"neq = yes ;"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    // The period is read back from the last digit of the stem: "2005" gives period 1 and
    // everything else gives period 3. A new case for 2006 would be run as period 3, so this line
    // has to change with it.
    const int period = c.stem.back() == '5' ? 1 : 3;
    std::string job, err;
    // The argument "base" has two uses: the policy preparation writes it as its base file, and
    // with SaveEnvironment true the same argument is the name of the environment file, as in the
    // common row's check below.
    ASSERT_TRUE(CheckClosureCMF(c.action, path("temp"), path("model/vosk"), path("model/vosk"), period, c.col, false,
                                R(), {}, true, false, "base", job, err))
        << err;
    EXPECT_EQ(job, path("temp/" + c.stem + ".bat"));
    const std::string text = app_test::ReadFile(path("temp/" + c.stem + ".cmf"));
    for (const auto& h : c.has) EXPECT_NE(text.find(h), std::string::npos) << h;
    for (const auto& h : c.hasNot) EXPECT_EQ(text.find(h), std::string::npos) << h;
  }
  // The common row: period 0 and its description; saving an environment file.
  std::string job, err;
  // Period 0 has no year, so the stem takes the description stored for row 0 where a period has
  // its year.
  ASSERT_TRUE(CheckClosureCMF("oneclcheck", path("temp"), path("model/vosk"), path("model/vosk"), 0, 1, false, R(), {},
                              true, true, "myenv", job, err));
  EXPECT_EQ(job, path("temp/oneclB" + R().StringDescForPeriod[0] + ".bat"));
  EXPECT_NE(app_test::ReadFile(rtl::ChangeFileExt(job, ".cmf")).find("save Environment file myenv ;"),
            std::string::npos);
  // The answer must be queued before the call, because the refusal shows a message box. Caller and
  // user get different texts: ErrText is just "Unexpected Action", while the box adds the action's
  // name.
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(CheckClosureCMF("other", path("temp"), "m", "m", 1, 1, false, R(), {}, true, false, "", job, err));
  EXPECT_EQ(err, "Unexpected Action");
  EXPECT_EQ(Texts().back(), "Unexpected Action: other");
}

TEST_F(ClosureCheckTest, OneCellIsCheckedByTheModel) {
  // Each answer's Help opens the page on checking closures, then OK.
  kxhelp::HelpFoldersOverride = {KX_HELP_SOURCE};
  // Clears the global folder list when the test is left by whatever path, an early return from an
  // ASSERT included. Without it the next tests in the same process would look for help pages in
  // this folder.
  struct NoOverride {
    ~NoOverride() { kxhelp::HelpFoldersOverride.clear(); }
  } noOverride;
  const std::string page = "Dravolin Help: Checking closures and shocks";
  seam->Click("Help");
  seam->Answer(wnd::mrOk);
  CheckClosureProcedure(1, 1, false, "");
  WaitForJobs();
  // One check leaves two entries in the list of shown dialogs, the model's answer and then the
  // help page opened from it. That is why the second check's answer is looked for at index 2 and
  // why four entries are asked for before it is read.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Closure is ok.", std::string(KX_HELP_SOURCE) + "/closure-checks.md"}));
  EXPECT_EQ(seam->Shown().back().Caption, page);
  seam->Click("Help");
  seam->Answer(wnd::mrOk);
  CheckClosureAndShocksProcedure(2, 4);
  WaitForJobs();
  ASSERT_GE(seam->Shown().size(), 4u);
  EXPECT_EQ(Texts()[2], "Closure and shocks are ok.");
  EXPECT_EQ(seam->Shown().back().Caption, page);
  EXPECT_TRUE(std::filesystem::exists(path("temp/oneshP2006.log")));
  // The number of the running job must be back at 0 once the check has ended; while it is not 0,
  // another check is refused as busy.
  EXPECT_EQ(dravol::state.StartedJob, 0);
}

// Checks a column of three periods with no file missing, then with one removed. A period whose
// file is gone gets a warning at the start and no job, and the chain goes on to the next one that
// passes. With period 2 missing the jobs are 2005 and 2007; with period 3 missing they are 2005
// and 2006, and the closing text is a different one.
TEST_F(ClosureCheckTest, ColumnChainGoesOnPeriodByPeriod) {
  struct Case {
    int missing;
    std::vector<std::string> jobs;
    std::string last;
  };
  const std::vector<Case> cases = {
      {0, {"onecl", "B2005", "B2006", "B2007"}, "Everything was OK."},
      {2, {"onecl", "B2005", "B2007"}, "Everything was OK."},
      {3, {"onecl", "B2005", "B2006"}, "But is at least one file showing red or green on the Closures/Shocks page."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.missing);
    // The jobs are recognised by their log files, so logs left from the case before would make a
    // job that never ran look done, and would also break the test that the skipped period has
    // none.
    std::filesystem::remove_all(path("temp"));
    std::filesystem::create_directories(path("temp"));
    ::chmod(path("temp").c_str(), 0700);
    // Removes one closure file after SetUp has looked at them all: missing = 2 takes away
    // CL2006.CLS. The chain is expected to notice this by itself, since the test does not call
    // SetCMFbitsExist again.
    if (c.missing) std::filesystem::remove(path("work/CL" + std::to_string(2004 + c.missing) + ".CLS"));
    const std::size_t before = seam->Shown().size();
    // Three answers are enough for the boxes of the longest case; the ones not used are taken out
    // at the end of the round so that they cannot answer a box of the next case.
    AnswerAll(3);
    CheckSomeClosuresShocks(1, 1, 3);
    WaitForJobs();
    const auto texts = Texts();
    const std::vector<std::string> shown(texts.begin() + static_cast<long>(before), texts.end());
    ASSERT_FALSE(shown.empty());
    if (c.missing) {
      EXPECT_EQ(shown.front(), "Some items in the relevant columns are not ok (coloured red or green).\r\nWill only "
                               "check the other ones.");
    }
    EXPECT_EQ(shown.back(), "Check of all base case closures completed.\r\n" + c.last);
    // Starts at 1 because the first entry of the list is the common part of the names and not a
    // job.
    for (std::size_t j = 1; j < c.jobs.size(); ++j)
      EXPECT_TRUE(std::filesystem::exists(path("temp/onecl" + c.jobs[j] + ".log"))) << c.jobs[j];
    if (c.missing) {
      EXPECT_FALSE(
          std::filesystem::exists(path("temp/oneclB" + std::to_string(2004 + c.missing) + ".log")));
    }
    while (seam->Pending()) seam->Next();
    // Puts the removed file back for the next round. With nothing missing it writes CL2005.CLS
    // again with the text it already has, which changes nothing.
    Work("CL" + std::to_string(2004 + (c.missing ? c.missing : 1)) + ".CLS", "exogenous all ;\r\n");
  }
}

TEST_F(ClosureCheckTest, PreparationForTheAnalysisProgram) {
  struct Case {
    kestypes::TKXVersionInfo v;
    bool closure, policy;
  };
  // The versions stand on both sides of the limits: 100005 is refused and 100006 accepted for
  // closures, while policy closures are refused at 100006 and accepted at 100022. The first case
  // has no recorded release: closures are then allowed and policy closures are not.
  const std::vector<Case> cases = {{{false}, true, false},
                                   {{true, true, true, 100005, 1, ""}, false, false},
                                   {{true, true, true, 100006, 1, ""}, true, false},
                                   {{true, true, true, 100022, 1, ""}, true, true}};
  for (const auto& c : cases) {
    std::string m;
    EXPECT_EQ(CanModelDoAnalyseClosure(c.v, "prog", m), c.closure) << c.v.KXVer;
    EXPECT_EQ(CanModelDoAnalysePolicyClosure(c.v, "prog", m), c.policy) << c.v.KXVer;
  }
  std::string m;
  CanModelDoAnalyseClosure(cases[1].v, "/p/vosk", m);
  EXPECT_EQ(m,
            "Sorry, you cannot load closure and shocks into Tessary\r\nsince your model EXE\r\n  /p/vosk\r\nis not "
            "from Release 10.0-001 (April 2009) or later of Kestran.");

  // Column 4 with an unrecorded release: one preparation (kind 15); the
  // stand-in ends with the closure-analysis error, which is success here.
  R().NumUserFiles = 0;
  // Answers the message that the job ran. The answer for the program that cannot be found is
  // queued later, after the job has started but before the timer is turned, so both are in place
  // when the boxes come.
  seam->Answer(wnd::mrOk);
  LoadClosureShocksIntoTessary(2, 4);
  EXPECT_EQ(dravol::state.StartedJob, 15);
  // With the release unrecorded, column 4 needs no Base part, so the absence of its Command file
  // shows that a single preparation was set up.
  EXPECT_FALSE(std::filesystem::exists(path("temp/clangeB2006.cmf")));
  seam->Answer(wnd::mrOk);  // the analysis program is not there
  WaitForJobs();
  EXPECT_EQ(Texts().at(0), "Job to prepare closure and shocks for Tessary seems to have run ok.\r\nAbout to load into "
                           "Tessary.");
  EXPECT_TRUE(std::filesystem::exists(path("temp/clangeP2006.sl4")));
  const std::string rpt = app_test::ReadFile(path("temp/clangeP2006.rpt"));
  // This error in the report is the way a good preparation ends: the solution file has been
  // written by then. Code that took each reported error for a failure would never go on to load
  // the result.
  EXPECT_NE(rpt.find("Error = E-Solution contains closure and zero endogenous values"), std::string::npos)
      << rpt << app_test::ReadFile(path("temp/clangeP2006.log"));

  // With a release that can do both: the Base part first, then the Policy part (kind 16).
  simdet::model.ModelProgVersionInfo = {true, true, true, 121003, 1, "GF64"};
  while (seam->Pending()) seam->Next();
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  LoadClosureShocksIntoTessary(3, 4);
  EXPECT_EQ(dravol::state.StartedJob, 16);
  // The Policy part's batch file is already written and kept in bigjob while the Base part runs.
  // Its Command file names the Base part's result clangeB2007 as input, so the two jobs must run
  // in this order, one after the other.
  EXPECT_EQ(bigjob.PolicyAnalyseJobFile, path("temp/clangeP2007.bat"));
  EXPECT_NE(app_test::ReadFile(path("temp/clangeP2007.cmf")).find("base analyse-closure file = " +
                                                                  path("temp/clangeB2007") + " ;"),
            std::string::npos);
  WaitForJobs();
  EXPECT_TRUE(std::filesystem::exists(path("temp/clangeB2007.sl4")));
  EXPECT_TRUE(std::filesystem::exists(path("temp/clangeP2007.sl4")));
}

TEST_F(ClosureCheckTest, RefusalsStartNothing) {
  struct Case {
    std::string env;
    bool refused;
  };
  // Separators, a drive letter and the two dot names would lead out of the working folder or name
  // a folder, so they are refused. "myenv" is the one name that goes through to a job.
  for (const auto& c : std::vector<Case>{{"a/b", true}, {"a\\b", true}, {"c:x", true}, {"..", true}, {".", true},
                                         {"myenv", false}}) {
    SCOPED_TRACE(c.env);
    const std::size_t before = seam->Shown().size();
    seam->AnswerText(c.env);
    if (c.refused) seam->Answer(wnd::mrOk);
    else seam->Answer(wnd::mrOk);  // "Closure is ok."
    CheckClosureSaveEnvironmentFile(1, 1);
    if (c.refused) {
      EXPECT_EQ(Texts().back(), "You must specify a short file name since Environment file will go in Working "
                                "Directory");
      // Two entries are the question for the name and the refusal; a third would mean that
      // something went on after the refusal.
      EXPECT_EQ(seam->Shown().size(), before + 2);
    } else {
      WaitForJobs();
      EXPECT_EQ(Texts().back(), "Closure is ok.");
      // The environment file is expected in the working folder, while the job's own files lie in
      // the temporary one. The job changes to the working folder first, so a short name ends up
      // there.
      EXPECT_TRUE(std::filesystem::exists(path("work/myenv.en4")));
    }
  }
  // Busy: the test's message, and nothing more (no halt).
  dravol::state.StartedJob = 99;
  seam->Answer(wnd::mrOk);
  CheckClosureProcedure(1, 1, false, "");
  EXPECT_EQ(Texts().back(), "Internal Program Error.\r\nCannot start job since Job number 99 is already running.");
  // Put back by hand: 99 was set by the test and belongs to no job, so no job's end would clear it
  // and the following check would be refused as busy too.
  dravol::state.StartedJob = 0;
  // No policy shocks: "check all policy closures" starts nothing.
  for (int p = 1; p <= 3; ++p) R().CMFbits[p][4] = "";
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  CheckAllClosuresShocks(3);
  EXPECT_EQ(Texts().back(), "You need to have some policy shock if you want to check all policy closures.");
  EXPECT_EQ(dravol::state.StartedJob, 0);
  // The three values are Base, Policy and shocks, in the order of the struct. Ticking just the
  // shocks names no column and is refused; the last expectation shows that Policy alone, without
  // shocks, is enough.
  EXPECT_EQ(CheckClosureChoiceRefusal({false, false, true}),
            "You need to tick at least of the \"Check base closures\" or \"Check policy closures\" checkboxes.");
  EXPECT_EQ(CheckClosureChoiceRefusal({false, true, false}), "");
}

}  // namespace

namespace {

TEST_F(ClosureCheckTest, CheckDialogRefusesNoColumn) {
  wnd::DialogAnswer a;
  // Runs while the dialog is open. Both boxes start ticked from the kept choice, so one click on
  // each unticks it; had an earlier use stored other values, the clicks would tick a box instead
  // and OK would be accepted.
  a.Inspect = [](wnd::TForm& f) {
    static_cast<wnd::TCheckBox*>(f.FindControl("CheckBase"))->Click();
    static_cast<wnd::TCheckBox*>(f.FindControl("CheckPolicy"))->Click();
    static_cast<wnd::TButton*>(f.FindControl("OKBtn"))->Click();  // refused: the dialog stays
  };
  // The refused OK leaves the dialog open, so Cancel is what ends it. Cancelling must not store
  // the unticked boxes, which the expectation on checkClosureChoice confirms.
  a.ModalResult = wnd::mrCancel;
  seam->Answer(a);
  // Queued second because the refusal box opens from inside the dialog's OK click, after the
  // dialog has taken its own answer. The shown list has the same order: the dialog, then the
  // refusal.
  seam->Answer(wnd::mrOk);
  CheckClosuresAndShocksDialog();
  ASSERT_EQ(seam->Shown().size(), 2u);
  EXPECT_EQ(seam->Shown()[0].Caption, "Check closures and shocks");
  EXPECT_EQ(seam->Shown()[1].Text,
            "You need to tick at least of the \"Check base closures\" or \"Check policy closures\" checkboxes.");
  EXPECT_TRUE(checkClosureChoice.CheckBase);  // kept from before: the dialog was cancelled
  EXPECT_EQ(dravol::state.StartedJob, 0);
}

// The reason of a refused check and where its statement came from, from a
// log and the Command file it names. The model counts statements as its
// reader does: a ";" ends one, "!" starts a comment, a verbal description
// not ended on its line takes whole lines up to one that ends in ";". The
// user's files are on disk as they were copied in.
TEST_F(ClosureCheckTest, TheReasonNamesTheLineOfTheUsersFile) {
  const std::string cmf = path("work/check.cmf"), cls = R().SimDir + "/PCL.CLS";
  Work("start.txt", "threshold parameter = 0.1 ;\r\n");
  Work("PCL.CLS", "! wages fixed\r\nexogenous x\r\n  yy ;  rest endogenous ;\r\nswap a = b ;\r\n");
  Work("check.cmf",
       "! Begin CMFSTART file \"start.txt\"\r\nthreshold parameter = 0.1 ;\r\n! End CMFSTART file \"start.txt\"\r\n"
       "verbal description =\r\nA check; of one\r\nperiod ;\r\nauxiliary files = m ; ; nds = yes ;\r\n"
       "! Begin Common Closure file \"PCL.CLS\"\r\n! wages fixed\r\nexogenous x\r\n  yy ;  rest endogenous ;\r\n"
       "swap a = b ;\r\n! End Common Closure file \"PCL.CLS\"\r\n");
  const std::string opened = " (Opened, as text, existing file\r\n   '" + cmf + "'.)\r\n  (Taking inputs from a command file.)\r\n";
  struct Case {
    std::string name, log, want;
  };
  // The explanation comes before the "%%" line in the result, even where the log has it after. An
  // echo is matched without regard to its spacing, and a part such as "ogenous x   yy" is enough.
  // Quoted names lead to a statement if it holds them all: 'b' finds the swap, but 'a' together
  // with '"q"' and 'S' finds none although the swap has an a. An unfit closure names its file
  // without a line, since no single statement is at fault.
  const std::vector<Case> cases = {
      {"a numbered statement",
       " %% Semantic error in Command file statement number 5 near\r\n      character number 12.\r\n  'yy' is not one "
       "of the variables.\r\n (ERROR RETURN FROM ROUTINE:CMGVCL)\r\n",
       "'yy' is not one of the variables.\r\n%% Semantic error in Command file statement number 5 near\r\ncharacter "
       "number 12.\r\nThe statement is line 2 of " + cls + " (the Common Closure file): exogenous x yy ;"},
      {"the echo of a statement written over two lines, the reason after the report",
       "\r\n  CHOICE OF ECONOMIC ENVIRONMENT\r\n \r\n  exogenous x   yy ;\r\n \r\n             ?\r\n  %% Semantic error "
       "in Command file statement number 5 near\r\n       character number 12.\r\n \r\n  Component number 9 chosen is "
       "out of range.\r\n  Variable 'yy' only has 2 components.\r\n (ERROR RETURN FROM ROUTINE:CAI1V2)\r\n",
       "Component number 9 chosen is out of range.\r\nVariable 'yy' only has 2 components.\r\n%% Semantic error in "
       "Command file statement number 5 near\r\ncharacter number 12.\r\nThe statement is line 2 of " + cls +
           " (the Common Closure file): exogenous x yy ;"},
      {"the echo of the part of a long statement around the fault",
       "\r\n  CHOICE OF ECONOMIC ENVIRONMENT\r\n \r\n  ogenous x   yy\r\n \r\n          ?\r\n  %% Semantic error "
       "in Command file statement number 5 near\r\n       character number 12.\r\n \r\n  Component number 9 chosen is "
       "out of range.\r\n (ERROR RETURN FROM ROUTINE:CAI1V2)\r\n",
       "Component number 9 chosen is out of range.\r\n%% Semantic error in Command file statement number 5 near\r\n"
       "character number 12.\r\nThe statement is line 2 of " + cls + " (the Common Closure file): exogenous x yy ;"},
      {"a statement found by the name the reason quotes",
       "  Component 1,  value 1.000000\r\n \r\n  Unknown variable 'b'.\r\n (ERROR RETURN FROM ROUTINE:CLCMPA)\r\n",
       "Unknown variable 'b'.\r\nThe statement is line 4 of " + cls + " (the Common Closure file): swap a = b ;"},
      {"a report while the Command file is read, before the model's echo of the rest of it",
       "  swap a = b ;\r\n  %% Unexpected input 'b'\r\n ! End Common Closure file \"PCL.CLS\"\r\n (ERROR RETURN FROM "
       "ROUTINE:CMRDF)\r\n",
       "%% Unexpected input 'b'\r\nThe statement is line 4 of " + cls + " (the Common Closure file): swap a = b ;"},
      {"names no statement holds",
       "  Component 1,  value 1.000000\r\n \r\n  Argument number 1 of variable 'a' is '\"q\"'.\r\n \r\n  This is "
       "not an element of the required set 'S'.\r\n (ERROR RETURN FROM ROUTINE:CLCMPA)\r\n",
       "Argument number 1 of variable 'a' is '\"q\"'.\r\nThis is not an element of the required set 'S'."},
      {"the closure as a whole",
       " %% E-Environment not ok for using.\r\n    (You require 1 more exogenous.)\r\n (ERROR RETURN FROM ROUTINE:ENINI)\r\n",
       "%% E-Environment not ok for using.\r\n(You require 1 more exogenous.)\r\nThe closure is made of " + cls +
           " (the Common Closure file)."},
      // The model names the line of the Command file it read, the job's:
      // the user's file and line stand in their place.
      {"the model's line of the job's Command file",
       " %% Semantic error in Command file statement number 5 near\r\n      character number 12.\r\n  Statement "
       "number 5 is lines 10 to 11 of the Command file " + cmf + ": exogenous x yy ;\r\n  'yy' is not one "
       "of the variables.\r\n (ERROR RETURN FROM ROUTINE:CMGVCL)\r\n",
       "'yy' is not one of the variables.\r\n%% Semantic error in Command file statement number 5 near\r\ncharacter "
       "number 12.\r\nThe statement is line 2 of " + cls + " (the Common Closure file): exogenous x yy ;"},
      {"the closure's statements as the model lists them",
       " %% E-Environment not ok for using.\r\n    (You require 1 more exogenous.)\r\n \r\n  The closure is made "
       "by these statements of the Command file " + cmf + ":\r\n    lines 10 to 11: exogenous x yy ;\r\n    line 11: "
       "rest endogenous ;\r\n (ERROR RETURN FROM ROUTINE:ENINI)\r\n",
       "%% E-Environment not ok for using.\r\n(You require 1 more exogenous.)\r\nThe closure is made of " + cls +
           " (the Common Closure file)."},
      {"a statement of the program's own",
       " %% Syntax error in Command file statement number 4 near\r\n (ERROR RETURN FROM ROUTINE:CMRDF)\r\n",
       "%% Syntax error in Command file statement number 4 near\r\nThe statement is line 7 of the Command file " + cmf +
           ": nds = yes ;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Work("check.log", opened + c.log);
    // No check.rpt is written, so the expected text has to come from the log and from the files it
    // leads to, not from the report's error.
    EXPECT_EQ(ClosureCheckReason(path("work/check.log"), path("work/check.rpt")), c.want);
  }
}

// The model's own reason, never its reference to the manual nor the tail
// of a note begun on the line before it; with nothing before the routine's
// return, the error it returned. A data file the model could not read
// names the statement that names that file (from the model's note that it
// opened it, or from the reason); a word refused while the Command file was
// read names the statement of the line the model echoed last.
TEST_F(ClosureCheckTest, TheReasonIsTheModelsOwnAndNamesTheStatementBeingRead) {
  const std::string cmf = path("work/check.cmf"), shk = R().SimDir + "/SH2.SHK";
  const std::vector<std::string> user = {"! damaged data", "shock a = file \"x.txt\" ;",
                                         "shock b = file p.har header \"XP\" ; # note ;"};
  // The same lines are kept in two forms: text is the file as the user has it, and echo is the
  // model's copy in its log, with one blank put before each line.
  std::string text, echo;
  for (const std::string& l : user) {
    text += l + "\r\n";
    echo += " " + l + "\r\n";
  }
  Work("SH2.SHK", text);
  Work("check.cmf", "auxiliary files = m ;\r\n! Begin Common Shocks file \"SH2.SHK\"\r\n" + text +
                        "! End Common Shocks file \"SH2.SHK\"\r\n");
  const std::string opened = " (Opened, as text, existing file\r\n   '" + cmf + "'.)\r\n  (Taking inputs from a command file.)\r\n";
  const std::string reference =
      "   [See Section 4.6 of the Kestran Manual, \"KXD-4 chapter 6: terminal input and\r\n    output\".][TopicID:kxd4.6]\r\n"
      "   The reference given above is for the version of KXMANUAL.HTM dated\r\n   16 December 2026. A local copy of "
      "KXMANUAL.HTM was not found. Download\r\n   the appropriate version at:\r\n     https://www.kestran.org/manual-archive.\r\n \r\n";
  const std::string onX = "The statement is line 2 of " + shk + " (the Common Shocks file): shock a = file \"x.txt\" ;";
  const std::string onP = "The statement is line 3 of " + shk + " (the Common Shocks file): shock b = file p.har header \"XP\" ;";
  struct Case {
    std::string name, log, want;
  };
  // The statement being read is taken from the latest sign in the log. An opened 'x.txt' points to
  // the shock of a until a note on accumulated shocks closes that reading or a note on the
  // components of 'b' begins another. After a closed reading "Singular matrix." names no
  // statement, while a reason that quotes 'b' or p.har still finds the shock of b. The bracket in
  // 'x)y' must not be taken for the end of a note.
  const std::vector<Case> cases = {
      {"after the manual's reference",
       "  (All components of 'a' chosen to be shocked.)\r\n (Opened, as text, existing file 'x.txt'.)\r\n"
       "  The documentation has syntax details and examples.\r\n" + reference +
           "   When reading \"amount of data\" information from a text file,\r\n   encountered unexpected word '-2'.\r\n"
           " Line: -2 real ;\r\n \r\n (ERROR RETURN FROM ROUTINE:TXHMDF2)\r\n (E-Unexpected input in non-recovery mode)\r\n",
       "When reading \"amount of data\" information from a text file,\r\nencountered unexpected word '-2'.\r\n"
       "Line: -2 real ;\r\n(E-Unexpected input in non-recovery mode)\r\n" + onX},
      {"a parenthesis inside the reason",
       " (Opened, as text, existing file 'x.txt'.)\r\n  When reading,\r\n  encountered unexpected word 'x)y'.\r\n"
       " (ERROR RETURN FROM ROUTINE:TXHMDF2)\r\n",
       "When reading,\r\nencountered unexpected word 'x)y'.\r\n" + onX},
      {"after a note over two lines, which ends the reading of a file",
       " (Opened, as text, existing file 'x.txt'.)\r\n (Accumulated shock for component number 3 of\r\n   variable \"a\" is "
       "0.5000000.)\r\n \r\n  Unknown variable 'b'.\r\n (ERROR RETURN FROM ROUTINE:CLCMPA)\r\n",
       "Unknown variable 'b'.\r\n" + onP},
      {"an unrelated failure after a file was read",
       " (Opened, as text, existing file 'x.txt'.)\r\n (Accumulated shock for component number 1 of\r\n   variable \"a\" is "
       "0.5000000.)\r\n  Singular matrix.\r\n (ERROR RETURN FROM ROUTINE:SOLVE)\r\n",
       "Singular matrix."},
      {"nothing but the routine's error",
       "  (All components of 'b' chosen to be shocked.)\r\n \r\n (ERROR RETURN FROM ROUTINE:parse_next_header)\r\n"
       " (E-Not a header array file or corrupted file p.har)\r\n",
       "(E-Not a header array file or corrupted file p.har)\r\n" + onP},
      {"a file opened before another statement's components",
       " (Opened, as text, existing file 'x.txt'.)\r\n  (All components of 'b' chosen to be shocked.)\r\n"
       "  Header \"XP\" not found on shock file\r\n  \"p.har\"\r\n (ERROR RETURN FROM ROUTINE:CMCHSH)\r\n",
       "Header \"XP\" not found on shock file\r\n\"p.har\"\r\n" + onP},
      {"a word refused while the Command file is read",
       "  --> Reading the Command file.\r\n auxiliary files = m ;\r\n ! Begin Common Shocks file \"SH2.SHK\"\r\n" +
           echo.substr(0, echo.rfind(" shock b")) + " shock b = file p.har header \"XP\" ; # note ;\r\n  %% Unknown keyword '#'\r\n"
           " ! End Common Shocks file \"SH2.SHK\"\r\n (ERROR RETURN FROM ROUTINE:NGRCMF)\r\n",
       "%% Unknown keyword '#'\r\nThe statement is line 3 of " + shk + " (the Common Shocks file): # note ;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Work("check.log", opened + c.log);
    EXPECT_EQ(ClosureCheckReason(path("work/check.log"), path("work/check.rpt")), c.want);
  }
}

// A subtotal the model refuses without a statement number is named by the
// turn of its heading in the log, with the number and description the log
// gives it (an approximate run's cumulative solution takes number 1 with no
// statement); a failure after the subtotals are read is no subtotal's.
TEST_F(ClosureCheckTest, ARefusedSubtotalIsNamedByItsTurnNumberAndDescription) {
  const std::string cmf = path("work/check.cmf"), shk = R().SimDir + "/SH2.SHK";
  const std::string text = "shock a = 1 ;\r\nsubtotal a = first ;\r\nsubtotal b = second one ;\r\n";
  Work("SH2.SHK", text);
  Work("check.cmf", "auxiliary files = m ;\r\n! Begin Common Shocks file \"SH2.SHK\"\r\n" + text +
                        "! End Common Shocks file \"SH2.SHK\"\r\n");
  const std::string opened = " (Opened, as text, existing file\r\n   '" + cmf + "'.)\r\n  (Taking inputs from a command file.)\r\n";
  // The number in the heading need not match the statement's turn. After an approximate run the
  // first subtotal statement has heading 2 and the second heading 3, so the statement is found by
  // counting headings while the text shown keeps the log's number.
  const auto heading = [](int n) { return "  SHOCKED VARIABLES DEFINING SUBTOTAL NUMBER " + std::to_string(n) + " \r\n"; };
  const std::string first = "  (All components of 'a' chosen to be summed over.)\r\n  (Subtotal description is 'first'.)\r\n"
                            "   Total number (of components) chosen to\r\n    be summed over is 1.\r\n";
  // The description line is left out of the reason and comes back in the closing sentence, where
  // it tells the user which subtotal was refused.
  const std::string refused = "  (Subtotal description is 'second one'.)\r\n   Total number (of components) chosen to\r\n"
                              "    be summed over is 0.\r\n No exogenous components chosen to be summed over.\r\n"
                              " (ERROR RETURN FROM ROUTINE:SUBTOTAL_FILE)\r\n (E-Nothing summed over)\r\n";
  const std::string reason = "Total number (of components) chosen to\r\nbe summed over is 0.\r\n"
                             "No exogenous components chosen to be summed over.\r\n(E-Nothing summed over)\r\n";
  const std::string second = "The statement is line 3 of " + shk + " (the Common Shocks file): subtotal b = second one ;";
  struct Case {
    std::string name, log, want;
  };
  // The last case has the same two headings, but the line with the number of subtotal columns
  // shows that their reading is over. The later failure is then given without a statement,
  // although "second one" was the last subtotal named.
  const std::vector<Case> cases = {
      {"the second subtotal", heading(1) + first + heading(2) + refused,
       reason + second + "\r\nIt defines subtotal number 2 (Subtotal description is 'second one')."},
      {"after the approximate run's subtotal",
       "  SUBTOTAL NUMBER 1 will be the cumulative\r\n    solution from the approximate run.\r\n" + heading(2) + first +
           heading(3) + refused,
       reason + second + "\r\nIt defines subtotal number 3 (Subtotal description is 'second one')."},
      {"a failure after the subtotals are read",
       heading(1) + first + heading(2) + "  (Subtotal description is 'second one'.)\r\n"
           "  (Number of subtotal columns is 2.)\r\n  Formula for 'SFSUM'\r\n  Unexpected value 7 of NSTEP.\r\n"
           " (ERROR RETURN FROM ROUTINE:NGSTEP)\r\n",
       "Unexpected value 7 of NSTEP."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Work("check.log", opened + c.log);
    EXPECT_EQ(ClosureCheckReason(path("work/check.log"), path("work/check.rpt")), c.want);
  }
}

// A run that stops with a routine's error and no report of its own (memory
// or disk space run out): the error and the lines the model wrote with it,
// never the banner at the top of the log, the trace of its formulas, a
// warning it went on after, or the box of an internal error.
TEST_F(ClosureCheckTest, WithoutAReportTheReasonIsTheRoutinesError) {
  const std::string banner =
      " <voskuv7-dv 19-FEB-2025 (a Nimro-generated program)>\r\n  Kestran licensed copy; see the Kestran licence.\r\n"
      "  Current directory is: /w\r\n \r\n  Full path name of running EXE is: /w/voskuv7-dv\r\n"
      "  Compiled with GF64   version 6.4.0 64 bit\r\n  BLAS library: OpenBlas\r\n \r\n";
  // The line after the routine's return is the error to show, and it is kept when nothing else
  // explains the stop. The closing note that the program terminated adds nothing and must not
  // appear.
  const std::string stop = " (ERROR RETURN FROM ROUTINE:ALLOCATE)\r\n (E-Allocation would exceed memory limit)\r\n \r\n"
                           "  (The program terminated with an error.)\r\n";
  // The rows of percent signs begin with "%%" just as a message of the model does. Taken for one,
  // they would hide the line above the box, which is the real reason.
  const std::string box = "  " + std::string(56, '%') + "\r\n  A fatal error has occurred while running this program.\r\n"
                          "  " + std::string(56, '%') + "\r\n \r\n";
  struct Case {
    std::string name, log, want;
  };
  // The warning in the second case is the last "%%" line of its log, yet the run went on after it,
  // as the formulas that follow show. It must not be given as the reason. In the third case the
  // formula line is dropped, but the two lines about the full disk stay in front of the routine's
  // error.
  const std::vector<Case> cases = {
      {"just after the banner", banner + stop, "(E-Allocation would exceed memory limit)"},
      {"after the trace of the formulas, and a warning before it",
       banner + "  %% The assertion at line number 1453 does not hold\r\n  Formula for 'C00886'\r\n"
                "  Formula for 'C00887'\r\n \r\n" + stop,
       "(E-Allocation would exceed memory limit)"},
      {"lines the model wrote with it",
       banner + "  Formula for 'C00887'\r\n \r\n  Error writing to file 'big.slc'.\r\n  No space left on device.\r\n" +
           stop,
       "Error writing to file 'big.slc'.\r\nNo space left on device.\r\n(E-Allocation would exceed memory limit)"},
      {"an internal error's box", banner + "  Unexpected value 7 of NSTEP.\r\n" + box + stop,
       "Unexpected value 7 of NSTEP.\r\n(E-Allocation would exceed memory limit)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // These logs have no note of an opened Command file, so the expected texts end with the error
    // and name no statement.
    Work("check.log", c.log);
    EXPECT_EQ(ClosureCheckReason(path("work/check.log"), path("work/check.rpt")), c.want);
  }
}

// A user's file whose last line is "!!" (one "!", no comment) leaves a
// statement open at the end of the Command file, and the model refuses its
// first word: that statement, on the "!!" line, is named, not the one
// before it.
TEST_F(ClosureCheckTest, AStatementLeftOpenAtTheEndIsTheOneRefused) {
  const std::string cmf = path("work/check.cmf"), shk = R().SimDir + "/SH3.SHK";
  // The second line gives a single "!" that is part of a statement, and the End comment and blank
  // line after it bring no ";" to close it. A reader that kept just the finished statements would
  // go back to "shock a = 1 ;" and name the wrong line.
  const std::string text = "shock a = 1 ;\r\n!!\r\n";
  Work("SH3.SHK", text);
  Work("check.cmf", "auxiliary files = m ;\r\n! Begin Common Shocks file \"SH3.SHK\"\r\n" + text +
                        "! End Common Shocks file \"SH3.SHK\"\r\n \r\n");
  // The echo goes on after the refusal with the End comment and a blank line. The statement must
  // be looked for in the line echoed just before the "%%" line, not in the last line of the log.
  Work("check.log", " (Opened, as text, existing file\r\n   '" + cmf +
                        "'.)\r\n  (Taking inputs from a command file.)\r\n  --> Reading the Command file.\r\n"
                        " auxiliary files = m ;\r\n ! Begin Common Shocks file \"SH3.SHK\"\r\n shock a = 1 ;\r\n !!\r\n"
                        "  %% Unknown keyword '!'\r\n ! End Common Shocks file \"SH3.SHK\"\r\n \r\n"
                        " (ERROR RETURN FROM ROUTINE:NGRCMF)\r\n");
  EXPECT_EQ(ClosureCheckReason(path("work/check.log"), path("work/check.rpt")),
            "%% Unknown keyword '!'\r\nThe statement is line 2 of " + shk + " (the Common Shocks file): !");
}

// What the user wrote never passes for the model's report or the program's
// own comments. The log echoes the Command file, the user's comments with
// it: only the model's own lines are its report, and a number that cannot
// be a statement's names none. The stretch copied in from a file ends after
// as many lines as that file has, so a user's comment that reads like an
// End or a Begin comment (however long) ends nothing; when the file changed
// after the run, or is no longer a regular file, the Command file's line is
// named. "!!" is one "!" of a statement; a line too long for the model is
// named as the first such line; a CMFSTART file is found in its folder.
TEST_F(ClosureCheckTest, TheUsersTextNeverPassesForTheModelsReport) {
  const std::string cmf = path("work/check.cmf"), shk = R().SimDir + "/SH.SHK";
  const std::string longName(300000, 'a'), longText(30000, 'b');
  const std::string userShocks = "shock a = 1 ;\r\n! End Common Shocks file \"SH.SHK\"\r\n! Begin Common Shocks file \"" +
                                 longName + "\"\r\n! Semantic error in Command file statement number 1\r\n! error in Command file statement "
                                 "number 18446744073709551616\r\nshock qq = 3 ;\r\n";
  Work("start.txt", "threshold parameter = 0.1 ;\r\n");
  Work("SH.SHK", userShocks);
  Work("check.cmf", "! Begin CMFSTART file \"start.txt\"\r\nthreshold parameter = 0.1 ;\r\n! End CMFSTART file "
                    "\"start.txt\"\r\nauxiliary files = m ; x = 1 !! y ;\r\n! Begin Common Shocks file \"SH.SHK\"\r\n" +
                        userShocks + "! End Common Shocks file \"SH.SHK\"\r\nnds = yes ;\r\nverbal description = " +
                        longText + "\r\n");
  const std::string opened = " (Opened, as text, existing file\r\n   '" + cmf + "'.)\r\n  (Taking inputs from a command file.)\r\n";
  // The model's echo of the user's file, as its log has it.
  const std::string echo = " shock a = 1 ;\r\n ! End Common Shocks file \"SH.SHK\"\r\n ! Semantic error in Command file "
                           "statement number 1\r\n ! error in Command file statement number 18446744073709551616\r\n shock qq = 3 ;\r\n";
  // This echo stands before several reports whose number fits no statement. It does match a real
  // statement, but the number decides: 0, 7 and the very large ones must give the message alone
  // and not the shock of qq.
  const std::string report = "  shock qq = 3 ;\r\n \r\n        ?\r\n";
  const std::string unknown = "Unknown variable 'qq'.\r\nThe statement is line 6 of " + shk +
                              " (the Common Shocks file): shock qq = 3 ;";
  struct Case {
    std::string name, log, want;
  };
  // The large numbers test the conversion: 2147483648 is one more than a signed 32-bit integer
  // holds, and 18446744073709551616 one more than an unsigned 64-bit one. If they wrapped round or
  // stopped the program, a wrong statement or none of the text would come out. The line that is
  // too long is cut for display at 160 characters, the 21 of "verbal description = " and 139 of
  // the text, before " ...".
  const std::vector<Case> cases = {
      {"the model's report, the user's comment echoed after it",
       report + "  %% Semantic error in Command file statement number 5 near\r\n       character number 7.\r\n" + echo +
           " (ERROR RETURN FROM ROUTINE:CMRDF)\r\n",
       "%% Semantic error in Command file statement number 5 near\r\ncharacter number 7.\r\nThe statement is line 6 of " +
           shk + " (the Common Shocks file): shock qq = 3 ;"},
      {"no numbered report: the name the reason quotes", echo + "  Unknown variable 'qq'.\r\n (ERROR RETURN FROM ROUTINE:CLCMPA)\r\n",
       unknown},
      {"a user's comment read like the model's report, with a number too large",
       " ! error in Command file statement number 18446744073709551616\r\n shock qq = 3 ;\r\n  Unknown variable 'qq'.\r\n "
       "(ERROR RETURN FROM ROUTINE:CLCMPA)\r\n",
       unknown},
      {"the model's own report of a number no statement has",
       report + "  %% Syntax error in Command file statement number 18446744073709551616 near\r\n (ERROR RETURN FROM "
                "ROUTINE:CMRDF)\r\n",
       "%% Syntax error in Command file statement number 18446744073709551616 near"},
      {"statement number 2147483648", report + "  %% Syntax error in Command file statement number 2147483648 near\r\n",
       "%% Syntax error in Command file statement number 2147483648 near"},
      {"statement number 0", report + "  %% Syntax error in Command file statement number 0 near\r\n",
       "%% Syntax error in Command file statement number 0 near"},
      {"one past the last statement", report + "  %% Syntax error in Command file statement number 7 near\r\n",
       "%% Syntax error in Command file statement number 7 near"},
      {"\"!!\" is one \"!\" of a statement", report + "  %% Syntax error in Command file statement number 3 near\r\n",
       "%% Syntax error in Command file statement number 3 near\r\nThe statement is line 4 of the Command file " + cmf +
           ": x = 1 ! y ;"},
      {"the last statement", report + "  %% Syntax error in Command file statement number 6 near\r\n",
       "%% Syntax error in Command file statement number 6 near\r\nThe statement is line 13 of the Command file " + cmf +
           ": nds = yes ;"},
      {"a line too long",
       "  %% This line of the Command file is too long.\r\n  At most 500 characters are allowed in each line.\r\n (ERROR "
       "RETURN FROM ROUTINE:CMRDF)\r\n",
       "%% This line of the Command file is too long.\r\nAt most 500 characters are allowed in each line.\r\nThe line is "
       "line 14 of the Command file " + cmf + ": verbal description = " + std::string(139, 'b') + " ..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Work("check.log", opened + c.log);
    EXPECT_EQ(ClosureCheckReason(path("work/check.log"), path("work/check.rpt")), c.want);
  }
  // A CMFSTART file in a folder of its own: its comment gives only its own
  // name, and the simulation's CMFSTART file of that name is the one.
  std::filesystem::create_directories(path("work/starts"));
  // The file is moved and not copied, so a search in the working folder by the bare name of the
  // Begin comment finds nothing, and the folder has to come from the simulation's table.
  std::filesystem::rename(path("work/start.txt"), path("work/starts/start.txt"));
  R().CMFbits[-1][1] = R().CMFbitsFileName[-1][1] = "starts/start.txt";
  Work("check.log", opened + report + "  %% Syntax error in Command file statement number 1 near\r\n");
  EXPECT_EQ(ClosureCheckReason(path("work/check.log"), path("work/check.rpt")),
            "%% Syntax error in Command file statement number 1 near\r\nThe statement is line 1 of " +
                path("work/starts/start.txt") + " (the CMFSTART file): threshold parameter = 0.1 ;");
  // The user's file changed after the run, or is now a pipe: the line of the
  // Command file, and no wait for a writer.
  const std::string inCmf = "%% Semantic error in Command file statement number 5 near\r\ncharacter number 7.\r\n"
                            "The statement is line 11 of the Command file " + cmf + ": shock qq = 3 ;";
  Work("check.log", opened + cases[0].log);
  Work("SH.SHK", "shock qq = 3 ;\r\n");
  EXPECT_EQ(ClosureCheckReason(path("work/check.log"), path("work/check.rpt")), inCmf);
  std::filesystem::remove(shk);
  // Opening a pipe for reading waits until someone writes to it, and nobody does here. The kind of
  // file has to be looked at before it is opened, or the call below would never return.
  ASSERT_EQ(::mkfifo(shk.c_str(), 0600), 0);
  EXPECT_EQ(ClosureCheckReason(path("work/check.log"), path("work/check.rpt")), inCmf);
}

}  // namespace
