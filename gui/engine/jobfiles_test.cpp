/*
 * Runs the stored-input writers on a small simulation and compares the files they leave, answer by
 * answer, with lists written out by hand, because the programs read them by position. The fixture
 * sets up the simulation and builds part records from the current state, so a test changes a
 * switch first and makes its record afterwards. Failures are checked by the message, the dialog
 * shown and the files that must not appear. A separate test at the end covers appending to a log
 * when the file cannot grow.
 */
#include "gui/engine/jobfiles.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "gui/engine/jobio.h"
#include "gui/engine/jobmodel.h"
#include "gui/engine/jobparts.h"
#include "gui/main/app_test_support.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simnames.h"
#include "gui/state/dravol.h"

namespace {

using namespace runeng;

// The simulation of the Command-file tests, with the post-processing
// programs present in the program folder.
class JobFilesTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Follows the base class's set-up, which has to provide the simulation R() and the folders
    // before they can be changed here.
    simdet::CalcDataYearForPeriod(R());
    R().NumUserFiles = 2;
    A.FirstPeriodFilesList = {dravol::FirstYearInputFilesListBoxLine("FID", "fid98.har", R()),
                              dravol::FirstYearInputFilesListBoxLine("PARAMS", "par.har", R())};
    // The writers look for these programs before they write the BOT and st4 files, so without them
    // the calls would end in a dialog.
    for (const char* p : {"glimpexa", "morfexa"}) Program(p);
    // A closure file with one statement, enough to see its text copied between the Begin and End
    // lines of the environment Command file.
    app_test::WriteFile(R().SimDir + "/DEVMCA.CLS", "swap a = b ;\r\n");
    tmp = dravol::state.TempFolder;
  }
  // Puts a stub into the program folder and marks it executable; it is there to be found, and the
  // tests do not run it.
  void Program(const std::string& name) {
    const std::string f = dir + "/prog/" + name;
    app_test::WriteFile(f, "#!/bin/sh\n");
    ::chmod(f.c_str(), 0755);
  }
  // Splits at CR LF only, so a bare line feed would stay inside a line and fail the comparison. A
  // closing CR LF adds no empty line at the end, while last text without one still counts as a
  // line.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> r;
    std::size_t p = 0;
    while (p < text.size()) {
      std::size_t e = text.find("\r\n", p);
      if (e == std::string::npos) e = text.size();
      r.push_back(text.substr(p, e - p));
      p = e + 2;
    }
    return r;
  }
  std::vector<std::string> File(const std::string& f) { return Lines(app_test::ReadFile(f)); }
  // The record of a part as the run stands, with the model file, the
  // temporary folder, the policy shocks' source and A's Base rerun.
  TPartRun Bat(const std::string& Model, int SimType, const char* Job, const char* Part, bool SolFileShocks,
               int YearNo) {
    TPartRun r = PartRunOf(Job, Part, SimType, YearNo);
    r.ModelFile = Model;
    r.TempFolder = tmp;
    r.UseSolFilesForShocks = SolFileShocks;
    // WriteRunBat takes this switch from the record and overwrites the one in its arguments, so
    // setting A alone would have no effect without this copy.
    r.NoBaseRerun = A.NoBaseRerun;
    return r;
  }
  // The record of a spreadsheet job's part (the first of the job), as the run stands.
  static TPartRun Sheet(const char* Job, int SimType) {
    const std::string job = Job;
    // The part has to belong to the job for the record to be found: "yony" for totvex and "cum"
    // for cumsol, while jobs such as csv and sssol have a part of their own name.
    const char* part = job == "totvex" ? "yony" : job == "cumsol" ? "cum" : Job;
    return PartRunOf(Job, part, SimType, 0);
  }

  TDataFileArgs A;
  std::string tmp, err;
};

TEST_F(JobFilesTest, BotPartsOfTheRerun) {
  // Period 2 is the year 1999 in this simulation, and type 2 is the BOT sim type while there is a
  // Base rerun. Each call also writes the sim's stored input again, which is why that file heads
  // the list below.
  for (const char* part : {"env", "glimpex1", "morfex1", "glimpex2"})
    ASSERT_TRUE(WriteRunBat(Bat(dir + "/prog/model.exe", 2, "bot", part, false, 2), A, err)) << err;
  const std::string w = R().SimDir;
  // The cases also show the hand-over between parts: glimpex1 and morfex1 name the same .map file,
  // and morfex1 and glimpex2 the same BOT file, with and without its extension.
  struct Case {
    std::string file;
    std::vector<std::string> lines;
  } cases[] = {
      {tmp + "/bs1b-br1r-1999sim.sti",
       {"bat", "rpt", tmp + "/bs1b-br1r-1999sim.rpt", "cmf", w + "/bs1b-br1r-1999.cmf"}},
      {tmp + "/BR199env.sti", {"bat", "rpt", tmp + "/BR199env.rpt", "cmf", tmp + "/BR199env.cmf"}},
      {tmp + "/BR199env.cmf",
       {"auxiliary files = " + dir + "/prog/model;", "save environment file " + tmp + "/BR1R1999 ;", "nds = yes ;",
        "nwr = yes ;", "neq = yes ;", "File FID = fid-bs1b-br1r-1998.har ; ! updated input",
        "File PARAMS = par.har ; ! constant input", " ", "! Begin Period-specific Closure file \"DEVMCA.CLS\"",
        "swap a = b ;", "! End Period-specific Closure file \"" + w + "/DEVMCA.CLS\"", " "}},
      {tmp + "/BR199st2.st2",
       {"bat", "rpt", tmp + "/BR199st2.rpt", " ", "e  ! Env file", tmp + "/BR1R1999", "s  ! SS map",
        tmp + "/BR1R1999.map", "x  ! Just the exog ones"}},
      {tmp + "/BR199st3.st3",
       {"bat", "rpt", tmp + "/BR199st3.rpt", "nlv", "shk  ! Write SHK file", " ", w + "/bs1b-1999    ! Solution file",
        "c  ! the cum column", "y  ! use SS mapping file", tmp + "/BR1R1999.map    ! SS Map file",
        w + "/bs1b-br1r-1999.bot    ! Output BOT file"}},
      {tmp + "/BR199st9.st9",
       {"bat", "rpt", tmp + "/BR199st9.rpt", " ", "e    ! environment file", tmp + "/BR1R1999    ! EN4 file name",
        "b    ! write bot file", w + "/bs1b-br1r-1999    ! Output BOT file",
        w + "/bs1b-br1r-1999.rsl    ! Sol file to use", "x  ! just exogenous variables"}},
  };
  for (const Case& c : cases) EXPECT_EQ(File(c.file), c.lines) << c.file;
}

TEST_F(JobFilesTest, WhichFilesAPartWritesAndItsFailures) {
  // Counts the files in the temporary folder, so the checks below catch an unexpected extra file
  // as well as an absent one.
  auto count = [&] {
    std::size_t n = 0;
    for (auto& e : std::filesystem::directory_iterator(tmp)) n += e.is_regular_file();
    return n;
  };
  // With policy shocks from Solution files "morfex1" has nothing to write
  // but the sim's own file; without a rerun the BOT job belongs to Policy.
  ASSERT_TRUE(WriteRunBat(Bat(dir + "/prog/model.exe", 2, "bot", "morfex1", true, 2), A, err));
  EXPECT_EQ(count(), 1u);
  A.NoBaseRerun = true;
  ASSERT_TRUE(WriteRunBat(Bat(dir + "/prog/model.exe", 2, "bot", "glimpex1", false, 2), A, err));
  // Type 2 is no longer the BOT sim type, so this call stops after the sim's stored input. The
  // count still rises from 1 to 2 because that file has another name without a Base rerun.
  EXPECT_EQ(count(), 2u);
  ASSERT_TRUE(WriteRunBat(Bat(dir + "/prog/model.exe", 3, "bot", "glimpex1", false, 2), A, err));
  EXPECT_TRUE(std::filesystem::exists(tmp + "/PL199st2.st2"));

  std::filesystem::remove(dir + "/prog/glimpexa");
  // The answer is queued before the call, since the dialog opens inside it.
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(WriteRunBat(Bat(dir + "/prog/model.exe", 3, "bot", "glimpex2", false, 2), A, err));
  // The reason is in the dialog and err holds the tag alone.
  EXPECT_EQ(err, "[WriteRunBat]");
  EXPECT_EQ(Dialog(0).Text.rfind("The program GLIMPEX is not available.\r\n", 0), 0u) << Dialog(0).Text;
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(WriteRunBat(Bat("", 1, "sim", "sim", false, 1), A, err));
  // The previous failure left a tag in err, so this also shows that the message is cleared at the
  // start of the call.
  EXPECT_EQ(err, "");
  EXPECT_EQ(Dialog(1).Text, "Model or program name blank in writing Bat file.");
  // A name with a line break would become two answers.
  A.FirstPeriodFilesList[0] = dravol::FirstYearInputFilesListBoxLine("FID", "fid\r\n98.har", R());
  EXPECT_FALSE(WriteRunBat(Bat(dir + "/prog/model.exe", 3, "bot", "env", false, 1), A, err));
  // The tag is 13 characters long, and the text before it is left open. The Command file is saved
  // last, so the refused name must leave none behind.
  EXPECT_EQ(err.substr(err.size() - 13), "[WriteRunBat]");
  EXPECT_FALSE(std::filesystem::exists(tmp + "/PL198env.cmf"));
}

TEST_F(JobFilesTest, PostProcessingFilesLineByLine) {
  const std::string w = R().SimDir;
  std::string e;
  // The range 0 to -1 is empty, so periods 1 to 3 remain: two "mor" answers, the first right after
  // the three opening lines, and the year 2000 in the last line.
  ASSERT_TRUE(WriteSt4File(Sheet("csv", 1), 1, 3, 0, -1, e)) << e;
  const std::vector<std::string> csv = File(tmp + "/BS1Bcsv.st4");
  EXPECT_EQ(std::count(csv.begin(), csv.end(), "mor"), 2);
  EXPECT_EQ(csv[3], "mor");
  EXPECT_EQ(csv.back(), tmp + "/BS1B2000.csv    ! Output CSV file");
  ASSERT_TRUE(WriteSt4File(Sheet("sssol", 3), 2, 2, 0, -1, e)) << e;
  // Periods 1 to 4 with an extra range of 2 to 3, which is where the file for 1999 to 2000 checked
  // further down comes from. The DoSpreon argument is true, so the Policy's differences are
  // written too.
  ASSERT_TRUE(WriteSt5St6Files(Sheet("totvex", 3), true, 1, 4, true, 2, 3, true, e)) << e;
  ASSERT_TRUE(WriteSt5St6Files(Sheet("cumsol", 3), true, 1, 4, false, 0, -1, true, e)) << e;
  ASSERT_TRUE(WriteSt7File(PartRunOf("sim", "sol", 3, 2), e)) << e;
  ASSERT_TRUE(WriteSt8File(PartRunOf("bot", "solpol", 2, 2), e)) << e;
  ASSERT_TRUE(WriteSEQFiles(Sheet("totvex", 3), 1, 4, e)) << e;
  struct Case {
    std::string file;
    std::vector<std::string> lines;
  } cases[] = {
      {tmp + "/PL1Psssol.st4",
       {"bat", "rpt", tmp + "/PL1Psssol.rpt", " ", w + "/bs1b-br1r-pl1p-1999    ! Sl4 file", "c  ! just the cum column",
        "n  ! do not use HAR mapping file", "PL1P1999.xx    ! HAR mapping file created",
        tmp + "/PL1P1999.rsl    ! Output SOL file"}},
      {tmp + "/BS1B-BR1R-PL1P-ssc.st5",
       {"bat", "rpt", tmp + "/BS1B-BR1R-PL1P-ssc.rpt", "acc", " ", "4   ! no files",
        w + "/bs1b-br1r-pl1p-1998    ! relevant SL4 file", tmp + "/PL1P1998.csv    ! Input CSV file",
        tmp + "/PL1P1999.csv    ! Input CSV file", tmp + "/PL1P2000.csv    ! Input CSV file",
        tmp + "/PL1P2001.csv    ! Input CSV file", w + "/BS1B-BR1R-PL1P-ssc.csv   ! Output file"}},
      {tmp + "/BS1B-BR1R-PL1P-sscsol.st5",
       {"bat", "rpt", tmp + "/BS1B-BR1R-PL1P-sscsol.rpt", "cml", " ", w + "/bs1b-br1r-pl1p-1998    ! relevant SL4 file",
        "4   ! no files", tmp + "/PL1P1998.rsl    ! Input CSV file", tmp + "/PL1P1999.rsl    ! Input CSV file",
        tmp + "/PL1P2000.rsl    ! Input CSV file", tmp + "/PL1P2001.rsl    ! Input CSV file",
        w + "/BS1B-BR1R-PL1P-ssc.rsl   ! Output file"}},
      {tmp + "/BS1B-BR1R-PL1P-devc.st6",
       {"bat", "rpt", tmp + "/BS1B-BR1R-PL1P-devc.rpt", "sol", w + "/bs1b-br1r-pl1p-1998", " ",
        w + "/BS1B-BR1R-ssy.csv", w + "/BS1B-BR1R-PL1P-ssy.csv", w + "/BS1B-BR1R-PL1P-devc.csv   ! Output file"}},
      {tmp + "/BS1B-BR1R-PL1P-devcsol.st6",
       {"bat", "rpt", tmp + "/BS1B-BR1R-PL1P-devcsol.rpt", "dif", " ", w + "/bs1b-br1r-pl1p-1998",
        w + "/BS1B-BR1R-ssc.rsl", w + "/BS1B-BR1R-PL1P-ssc.rsl", w + "/BS1B-BR1R-PL1P-devc.rsl   ! Output file"}},
      {tmp + "/BS1B-BR1R-PL1P-1999-st7.st7",
       {"bat", "rpt", tmp + "/BS1B-BR1R-PL1P-1999-st7.rpt", "wsi", "nlv  ! No levels results", " ",
        w + "/bs1b-br1r-pl1p-1999    ! Sl4 file", "c  ! the cum column", "n  ! do not use HA mapping file",
        tmp + "/BS1B-BR1R-PL1P-1999-st7.map", w + "/bs1b-br1r-pl1p-1999.sli    ! Output SLI file",
        w + "/bs1b-br1r-pl1p-1999.sol    ! Output SOL file"}},
      {w + "/bs1b-br1r-pl1p.seq",
       {"4 1", "bs1b-br1r-pl1p-1998.sl4", "bs1b-br1r-pl1p-1999.sl4", "bs1b-br1r-pl1p-2000.sl4",
        "bs1b-br1r-pl1p-2001.sl4"}},
      {w + "/bs1b-br1r-pl1p-dev.seq",
       {"4 2", "bs1b-br1r-1998.sl4", "bs1b-br1r-1999.sl4", "bs1b-br1r-2000.sl4", "bs1b-br1r-2001.sl4",
        "bs1b-br1r-pl1p-1998.sl4", "bs1b-br1r-pl1p-1999.sl4", "bs1b-br1r-pl1p-2000.sl4", "bs1b-br1r-pl1p-2001.sl4"}},
  };
  for (const Case& c : cases) EXPECT_EQ(File(c.file), c.lines) << c.file;
  // The yearly differences of a totvex job (and no "cum" pass when jobs are
  // abbreviated); a cumsol job never writes a "yony" file.
  EXPECT_TRUE(std::filesystem::exists(tmp + "/BS1B-BR1R-PL1P-ssy-1999-2000.st5"));
  EXPECT_FALSE(std::filesystem::exists(tmp + "/BS1B-BR1R-PL1P-ssysol.st5"));
  EXPECT_FALSE(std::filesystem::exists(tmp + "/BS1B-BR1R-PL1P-devy.st6"));
  // These switches reach the writer through the record that Sheet builds anew in the next call; a
  // record made earlier would not have them.
  dravol::state.MakeYonYDiffSS1 = true;
  dravol::state.AbbreviatedSSJobs1 = true;
  // The earlier call wrote this file, so it has to go first for its absence to prove that the
  // abbreviated job skips the pass.
  std::filesystem::remove(tmp + "/BS1B-BR1R-PL1P-ssc.st5");
  ASSERT_TRUE(WriteSt5St6Files(Sheet("totvex", 3), true, 1, 4, false, 0, -1, true, e)) << e;
  EXPECT_FALSE(std::filesystem::exists(tmp + "/BS1B-BR1R-PL1P-ssc.st5"));
  EXPECT_EQ(File(tmp + "/BS1B-BR1R-PL1P-devy.st6")[3], "nac");
  // The "-whs" switch goes with releases before 90020 (and unknown ones).
  struct Release {
    // The two releases on either side of the limit, and one that is not known, for which the
    // number does not matter.
    bool known;
    int release;
    bool whs;
  } releases[] = {{true, 90019, true}, {true, 90020, false}, {false, 0, true}};
  for (const Release& r : releases) {
    simdet::model.ModelProgVersionInfo.KXVerKnown = r.known;
    simdet::model.ModelProgVersionInfo.KXVer = r.release;
    ASSERT_TRUE(WriteSt8File(PartRunOf("bot", "solpol", 2, 2), e)) << e;
    // Index 4 follows "bat", "rpt", the report's name and "nlv"; without the switch the blank
    // answer stands there.
    EXPECT_EQ(File(tmp + "/BS1B-BR1R-1999-st8.st8")[4] == "-whs", r.whs) << r.release;
  }
  // The file left by the last release of the loop. Its final four lines are compared from the end,
  // so the switch higher up does not shift them.
  const std::vector<std::string> st8 = File(tmp + "/BS1B-BR1R-1999-st8.st8");
  EXPECT_EQ(std::vector<std::string>(st8.end() - 4, st8.end()),
            (std::vector<std::string>{"c  ! the cum column", "n  ! do not use HA mapping file",
                                      tmp + "/BS1B-BR1R-1999-st8.map",
                                      w + "/bs1b-br1r-1999.rsl    ! Output .RSL (SOL) file"}));
  // No period in either range.
  EXPECT_FALSE(WriteSt4File(Sheet("csv", 2), 7, 9, 0, -1, e));
  EXPECT_EQ(e, "No years found for Rerun csv MORFEX job.[WriteSt4File]");
  ASSERT_TRUE(WriteSEQFiles(Sheet("totvex", 1), 1, 4, e));
  EXPECT_TRUE(std::filesystem::exists(w + "/bs1b.seq"));
  EXPECT_FALSE(std::filesystem::exists(w + "/bs1b-dev.seq"));
}

}  // namespace

namespace {

// The lines a job adds to a log (the period's log, the jobs logs) go on
// whole or not at all: under a limit on the size of files the log is the
// earlier one, byte for byte, and the reason is the system's, with the
// file's name. Run in a child, whose limit ends with it.
TEST(JobLogAppend, AnAppendTheDiskCannotTakeLeavesTheLogAsItWas) {
  const std::string dir = ::testing::TempDir();
  const std::string log = dir + "/append-whole.log";
  app_test::WriteFile(log, "the earlier lines\r\n");
  // The size limit and the signal setting belong to the whole process, so a child takes them on
  // and the tests after this one are not affected.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The log holds 19 bytes and the append adds 202, so 221 would be needed where 64 are allowed.
    // Some 45 bytes would still fit, which is how a plain write could leave half a line. SIGXFSZ
    // is ignored because by default it would end the child before the error could be returned.
    const rlimit lim{64, 64};
    ::setrlimit(RLIMIT_FSIZE, &lim);
    ::signal(SIGXFSZ, SIG_IGN);
    std::string err;
    const bool ok = runeng::AppendBytesToFile(log, std::string(200, 'x') + "\r\n", err);
    // The child reports by exit code, as an assertion failing in it would not reach the parent. It
    // leaves through _exit, which skips the exit handlers and buffers copied from the parent.
    const bool said = err == "Cannot write to " + log + ": File too large";
    ::_exit(ok ? 1 : said ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the append succeeded; 2: another reason";
  EXPECT_EQ(app_test::ReadFile(log), "the earlier lines\r\n");
  // The parent has no such limit, so the same log takes a further line, placed directly after the
  // earlier text.
  std::string err;
  ASSERT_TRUE(runeng::AppendBytesToFile(log, "one more\r\n", err)) << err;
  EXPECT_EQ(app_test::ReadFile(log), "the earlier lines\r\none more\r\n");
  ::unlink(log.c_str());
}

}  // namespace
