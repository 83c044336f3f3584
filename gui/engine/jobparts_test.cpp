#include "gui/engine/jobparts.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

#include "gui/engine/jobfiles.h"
#include "gui/main/app_test_support.h"
#include "gui/sim/modelload.h"
#include "gui/state/dravol.h"
#include "gui/state/jobtable.h"
#include "gui/state/ssastate.h"
#include "gui/engine/makecmf.h"
#include "gui/engine/enginelocal.h"
#include "gui/support/post_programs.h"

namespace {

using namespace runeng;

class JobPartTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    simdet::CalcDataYearForPeriod(R());
    R().NumUserFiles = 2;
    simdet::model.SimProgramName = dir + "/model/vosk";
    simdet::model.ModelProgVersionInfo = {true, true, true, 90020, 1, "GF64"};
    tmp = dravol::state.TempFolder;
    w = R().SimDir;
  }
  TOneDosJob& Slot(int n, int type, int year, const std::string& job, const std::string& part) {
    TOneDosJob& s = engine.BigJobDetails.CurrentDosJobsArray[n];
    s = TOneDosJob{};
    s.SimType = type;
    s.YearNo = year;
    s.JobName = job;
    s.JobPart = part;
    s.WorkingDir = n == 1 ? w : tmp + "/simdir" + std::to_string(n);
    return s;
  }
  // Every part of the table to do: stand-ins of the post programs, the
  // spreadsheet jobs of every sim type over periods 2-3 with the extra
  // period 4, a swap file of the Policy, and the data files' arguments.
  TDataFileArgs EveryPartToDo() {
    for (const postprograms::PostProgram& p : postprograms::kPostPrograms) {
      const std::string f = dir + "/prog/" + p.name;
      app_test::WriteFile(f, "#!/bin/sh\n");
      ::chmod(f.c_str(), 0755);
    }
    TBigJobDetails& b = engine.BigJobDetails;
    engine.PolStartYearNo = 2;
    for (int t = 1; t <= 3; ++t) {
      b.SSStartYearNo[t] = 2, b.SSEndYearNo[t] = 3, b.SSAnyToDo[t] = true;
      b.SSExtraStartYearNo[t] = 4, b.SSExtraEndYearNo[t] = 4, b.SSExtraAnyToDo[t] = true;
    }
    b.SSDoSpreon = true;
    simdet::model.ModelFileName = simdet::model.SimProgramName;
    app_test::WriteFile(w + "/DEVMCA.CLS", "swap a = b ;\r\n");
    TDataFileArgs A;
    A.NoBaseRerun = NoRerun();
    A.FirstPeriodFilesList = {dravol::FirstYearInputFilesListBoxLine("FID", "fid98.har", R()),
                              dravol::FirstYearInputFilesListBoxLine("PARAMS", "par.har", R())};
    return A;
  }
  std::string tmp, w, err;
};

TEST_F(JobPartTest, FilesAndProgramOfEachPart) {
  const std::string prog = dir + "/prog";
  struct Case {
    int type, year;
    std::string job, part, program, folder, sti, log, success, mainLog;
    bool completes;
  } cases[] = {
      {1, 1, "sim", "sim", dir + "/model/vosk", w, tmp + "/bs1b-1998sim.sti", tmp + "/bs1b-1998sim.log",
       w + "/bs1b-1998.sl4", w + "/bs1b-1998.log", false},
      {1, 1, "sim", "sol", prog + "/morfexa", tmp, tmp + "/BS1B-1998-st7.st7", tmp + "/BS1B-1998-st7.log",
       w + "/bs1b-1998.sol", w + "/bs1b-1998.log", true},
      {2, 2, "bot", "env", dir + "/model/vosk", w, tmp + "/BR199env.sti", tmp + "/BR199env.log",
       tmp + "/BR1R1999.en4", w + "/bs1b-br1r-1999-bot.log", false},
      {2, 2, "bot", "solpol", prog + "/morfexa", w, tmp + "/BS1B-BR1R-1999-st8.st8", tmp + "/BS1B-BR1R-1999-st8.log",
       w + "/bs1b-br1r-1999.rsl", w + "/bs1b-br1r-1999-bot.log", false},
      {2, 2, "bot", "glimpex1", prog + "/glimpexa", w, tmp + "/BR199st2.st2", tmp + "/BR199st2.log",
       tmp + "/BR1R1999.map", w + "/bs1b-br1r-1999-bot.log", false},
      {2, 2, "bot", "morfex1", prog + "/morfexa", w, tmp + "/BR199st3.st3", tmp + "/BR199st3.log",
       w + "/bs1b-br1r-1999.bot", w + "/bs1b-br1r-1999-bot.log", true},
      {2, 2, "bot", "glimpex2", prog + "/glimpexa", w, tmp + "/BR199st9.st9", tmp + "/BR199st9.log",
       w + "/bs1b-br1r-1999.bot", w + "/bs1b-br1r-1999-bot.log", false},
  };
  for (const Case& c : cases) {
    TOneDosJob& s = Slot(1, c.type, c.year, c.job, c.part);
    twtask::TCmdRec cmd;
    ASSERT_EQ(SetUpJobPart(s, cmd, err), TPartPrep::Ok) << c.part << ": " << err;
    EXPECT_EQ(cmd.Command, c.program) << c.part;
    EXPECT_EQ(cmd.WorkDir, c.folder) << c.part;
    EXPECT_EQ(cmd.Arguments, (std::vector<std::string>{"-sti", c.sti, "-lon", "%sti"})) << c.part;
    EXPECT_EQ(s.PartLogFile, c.log) << c.part;
    EXPECT_EQ(s.PartReportFile, rtl::ChangeFileExt(c.log, ".rpt")) << c.part;
    EXPECT_EQ(s.PartSuccessFile, c.success) << c.part;
    EXPECT_EQ(s.MainLogFile, c.mainLog) << c.part;
    EXPECT_EQ(s.PartCompletesYearOrBotJob, c.completes) << c.part;
  }
  // The main logs begin anew with their header; "solpol"'s stored input is
  // its row's writer's (WritePartInput), not the preparation's.
  EXPECT_EQ(app_test::ReadFile(w + "/bs1b-1998.log"), "** Starting sim for year 1998 of Base **\r\n");
  EXPECT_EQ(app_test::ReadFile(w + "/bs1b-br1r-1999-bot.log"), "** Starting BOT job for year 1999 **\r\n");
  EXPECT_FALSE(std::filesystem::exists(tmp + "/BS1B-BR1R-1999-st8.st8"));
}

// Every part of the table is prepared from its row: its program (the
// model's, or the row's program in the program folder), a stored input, a
// log, a report, the file it must make and the main log its log joins; a
// name the table does not hold is refused.
TEST_F(JobPartTest, EveryPartOfTheTableIsPreparedFromItsRow) {
  TBigJobDetails& b = engine.BigJobDetails;
  engine.PolStartYearNo = 2;
  for (int t = 1; t <= 3; ++t) b.SSStartYearNo[t] = 2, b.SSEndYearNo[t] = 4, b.SSAnyToDo[t] = true;
  for (const JobPartRow& r : kJobParts) {
    const std::string name = std::string(r.job) + "/" + r.part;
    // A period's sim of the Base, a BOT job of the Rerun, the spreadsheets
    // of the Policy (whose differences only it makes).
    const int type = r.kind == JobKind::Sim ? 1 : r.kind == JobKind::Bot ? 2 : 3;
    const int year = r.kind == JobKind::Spreadsheet ? R().NumYear + 1 : 2;
    TOneDosJob& s = Slot(2, type, year, r.job, r.part);
    twtask::TCmdRec cmd;
    ASSERT_EQ(SetUpJobPart(s, cmd, err), TPartPrep::Ok) << name << ": " << err;
    EXPECT_EQ(cmd.Command, *r.program ? dir + "/prog/" + r.program : dir + "/model/vosk") << name;
    EXPECT_EQ(s.RunningExeName, cmd.Command) << name;
    ASSERT_EQ(cmd.Arguments.size(), 4u) << name;
    EXPECT_FALSE(cmd.Arguments[1].empty()) << name;
    for (const std::string* f : {&s.PartLogFile, &s.PartReportFile, &s.PartSuccessFile, &s.MainLogFile})
      EXPECT_FALSE(f->empty()) << name;
    EXPECT_TRUE(cmd.Arguments[1].ends_with(r.stiSuffix)) << name << ": " << cmd.Arguments[1];
  }
  TOneDosJob& s = Slot(1, 1, 1, kSimJob, kCumPart);
  twtask::TCmdRec cmd;
  EXPECT_EQ(SetUpJobPart(s, cmd, err), TPartPrep::StartFailure);
  EXPECT_EQ(err, "Unknown job part sim/cum");
}

// A part is prepared from its record alone: a record whose folders,
// programs and log switch differ from the program's state prepares every
// part of the table with its own, and each file the part names lies in the
// record's temporary folder; a record of a sensitivity analysis's part
// names every file of a sim and a BOT job in its run folder, though the
// program's state says no analysis runs.
TEST_F(JobPartTest, APartIsPreparedFromItsRecordAlone) {
  TBigJobDetails& b = engine.BigJobDetails;
  engine.PolStartYearNo = 2;
  for (int t = 1; t <= 3; ++t) b.SSStartYearNo[t] = 2, b.SSEndYearNo[t] = 4, b.SSAnyToDo[t] = true;
  const std::string own = dir + "/own-temp";
  std::filesystem::create_directories(own);
  for (const JobPartRow& r : kJobParts) {
    const std::string name = std::string(r.job) + "/" + r.part;
    const int type = r.kind == JobKind::Sim ? 1 : r.kind == JobKind::Bot ? 2 : 3;
    const int year = r.kind == JobKind::Spreadsheet ? R().NumYear + 1 : 2;
    TPartRun run = PartRunOf(r.job, r.part, type, year, w);
    ASSERT_EQ(run.Row, &r) << name;
    run.TempFolder = own;
    run.ProgramFolder = dir + "/own-prog";
    run.SimProgram = dir + "/own-model/vosk";
    run.VisibleLogFiles = true;
    TOneDosJob& s = Slot(1, type, year, r.job, r.part);
    twtask::TCmdRec cmd;
    ASSERT_EQ(SetUpJobPart(run, s, cmd, err), TPartPrep::Ok) << name << ": " << err;
    EXPECT_EQ(cmd.Command, *r.program ? dir + "/own-prog/" + r.program : dir + "/own-model/vosk") << name;
    ASSERT_EQ(cmd.Arguments.size(), 4u) << name;
    EXPECT_EQ(cmd.Arguments[2], "-log") << name;
    EXPECT_NE(cmd.Parameters.find(" -log "), std::string::npos) << name;
    const TPartFiles f = PartFiles(run);
    EXPECT_EQ(cmd.Arguments[1], f.Sti) << name;
    EXPECT_EQ(rtl::ExtractFileDir(f.Sti), own) << name;
    EXPECT_EQ(s.PartLogFile, f.Log) << name;
    EXPECT_EQ(rtl::ExtractFileDir(s.PartLogFile), own) << name;
    EXPECT_EQ(s.PartReportFile, f.Report) << name;
    EXPECT_EQ(s.PartSuccessFile, f.Success) << name;
    EXPECT_EQ(s.MainLogFile, f.MainLog) << name;
    EXPECT_EQ(cmd.WorkDir, f.Folder) << name;
  }
  const std::string analysis = dir + "/own-ssa";
  std::filesystem::create_directories(analysis);
  ssa::state.SSARunFolder = dir + "/state-ssa";
  for (const JobPartRow& r : kJobParts) {
    if (r.kind == JobKind::Spreadsheet) continue;  // an analysis has none
    const std::string name = std::string(r.job) + "/" + r.part + " in an analysis";
    const int type = r.kind == JobKind::Sim ? 1 : 2;
    TPartRun run = PartRunOf(r.job, r.part, type, 2, analysis);
    ASSERT_FALSE(run.InSSA) << name;
    run.InSSA = true;
    run.SSARunFolder = analysis;
    TOneDosJob& s = Slot(1, type, 2, r.job, r.part);
    twtask::TCmdRec cmd;
    ASSERT_EQ(SetUpJobPart(run, s, cmd, err), TPartPrep::Ok) << name << ": " << err;
    EXPECT_EQ(cmd.Arguments[1], PartFiles(run).Sti) << name;
    for (const std::string* f : {&cmd.Arguments[1], &s.PartLogFile, &s.PartReportFile, &s.PartSuccessFile,
                                 &s.MainLogFile})
      EXPECT_EQ(rtl::ExtractFileDir(*f), analysis) << name << ": " << *f;
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/state-ssa"));
}

// Every part reads the stored input its row's writer wrote: in the table's
// order, as the scheduler starts them (the Policy with its differences),
// each part's writer (WritePartInput) writes, and then the stored input the
// part's command names is there. The sim's own, with its Command file, is
// the Command file tests'.
TEST_F(JobPartTest, EveryPartReadsTheStoredInputItsRowsWriterWrote) {
  dravol::state.MakeYonYDiffSS1 = true;
  const TDataFileArgs A = EveryPartToDo();
  for (const JobPartRow& r : kJobParts) {
    if (r.input == PartInput::Command) continue;
    const std::string name = std::string(r.job) + "/" + r.part;
    // A BOT job of the Rerun (the BOT sim type), the rest of the Policy.
    const int type = r.kind == JobKind::Bot ? 2 : 3;
    const int year = r.kind == JobKind::Spreadsheet ? R().NumYear + 1 : 2;
    const TPartRun run = PartRunOf(r.job, r.part, type, year, w);
    TOneDosJob& s = Slot(1, type, year, r.job, r.part);
    ASSERT_TRUE(WritePartInput(run, A, 90020, s, false, err)) << name << ": " << err;
    // Written by the writer, before the part is prepared.
    EXPECT_TRUE(std::filesystem::exists(PartFiles(run).Sti)) << name << ": its writer did not write "
                                                             << PartFiles(run).Sti;
    twtask::TCmdRec cmd;
    ASSERT_EQ(SetUpJobPart(run, s, cmd, err), TPartPrep::Ok) << name << ": " << err;
    ASSERT_EQ(cmd.Arguments.size(), 4u) << name;
    EXPECT_TRUE(std::filesystem::exists(cmd.Arguments[1])) << name << " reads " << cmd.Arguments[1]
                                                           << ", which its writer did not write";
  }
}

// A part's input is written from its record alone: with the program's
// temporary and program folders gone and its switches, results map and
// model release other than the record's, every row's writer finds its
// program in the record's program folder and writes the stored input its
// part reads into the record's folder, with the record's answers.
TEST_F(JobPartTest, APartsInputIsWrittenFromItsRecordAlone) {
  const TDataFileArgs A = EveryPartToDo();
  const std::string own = dir + "/own-temp";
  std::filesystem::create_directories(own);
  std::vector<TPartRun> runs;
  for (const JobPartRow& r : kJobParts) {
    if (r.input == PartInput::Command) continue;
    const int type = r.kind == JobKind::Bot ? 2 : 3;
    const int year = r.kind == JobKind::Spreadsheet ? R().NumYear + 1 : 2;
    TPartRun run = PartRunOf(r.job, r.part, type, year, w);
    run.TempFolder = own;
    run.AccumulateSubtotals = run.ArithmeticNotFatal = run.MakeYonYDiff = true;
    run.ResultsMapFile = dir + "/own.map";
    run.ModelVersion.KXVer = 90019;
    runs.push_back(run);
  }
  dravol::state.TempFolder = dir + "/gone";
  dravol::state.ProgramFolder = dir + "/gone-prog";
  dravol::state.AccumulateSubtotalsResults1 = dravol::state.ArithmeticProblemsNotFatalforSpreadsheetJobs1 = false;
  dravol::state.MakeYonYDiffSS1 = false;
  dravol::state.ResultsMapFile = dir + "/state.map";
  simdet::model.ModelProgVersionInfo.KXVer = 90020;
  for (const TPartRun& run : runs) {
    const std::string name = std::string(run.Row->job) + "/" + run.Row->part;
    TOneDosJob& s = Slot(1, run.SimType, run.YearNo, run.Row->job, run.Row->part);
    ASSERT_TRUE(WritePartInput(run, A, 90020, s, false, err)) << name << ": " << err;
    twtask::TCmdRec cmd;
    ASSERT_EQ(SetUpJobPart(run, s, cmd, err), TPartPrep::Ok) << name << ": " << err;
    ASSERT_EQ(cmd.Arguments.size(), 4u) << name;
    EXPECT_EQ(rtl::ExtractFileDir(cmd.Arguments[1]), own) << name;
    EXPECT_TRUE(std::filesystem::exists(cmd.Arguments[1])) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/gone"));
  EXPECT_TRUE(seam->Shown().empty()) << seam->Shown().front().Text;
  const auto has = [&](const std::string& File, const std::string& Line) {
    return ("\r\n" + app_test::ReadFile(own + "/" + File)).find("\r\n" + Line + "\r\n") != std::string::npos;
  };
  EXPECT_TRUE(has("PL1Pcsv.st4", dir + "/own.map    ! SS Map file"));
  EXPECT_TRUE(has("PL1Pcsv.st4", "   ! subtotals if available, otherwise cum col"));
  EXPECT_TRUE(has("PL1Pcsv.st4", own + "/PL1P1999.csv    ! Output CSV file"));
  EXPECT_TRUE(has("BS1B-BR1R-PL1P-ssy-1999-2000.st5", "sub  ! accumulate subtotals"));
  EXPECT_TRUE(has("BS1B-BR1R-PL1P-ssy-1999-2000.st5", "anf  ! Arithmetic problems not fatal"));
  EXPECT_TRUE(has("BS1B-BR1R-PL1P-devy-1999-2000.st6", "nac"));
  EXPECT_TRUE(has("BS1B-BR1R-1999-st8.st8", "-whs"));
}

TEST_F(JobPartTest, CommandLines) {
  struct Case {
    bool visible, known;
    int release;
    std::string part;
    std::vector<std::string> args;
    std::string params;
  } cases[] = {
      {false, true, 78300, "sim", {"-sti", "S", "-lon", "%sti"}, " -sti S -lon %sti"},
      {true, true, 78300, "sim", {"-sti", "S", "-log", "%sti"}, " -sti S -log %sti"},
      {false, true, 78299, "sim", {"-sti", "S", "-lon", "L"}, " -sti S -lon L"},
      {false, false, 0, "sim", {"-sti", "S", "-lon", "L"}, " -sti S -lon L"},
      {false, false, 0, "sol", {"-sti", "S", "-lon", "%sti"}, " -sti S -lon %sti"},
  };
  for (const Case& c : cases) {
    dravol::state.VisibleLogFiles = c.visible;
    simdet::model.ModelProgVersionInfo.KXVerKnown = c.known;
    simdet::model.ModelProgVersionInfo.KXVer = c.release;
    TOneDosJob& s = Slot(1, 1, 1, "sim", c.part);
    twtask::TCmdRec cmd;
    ASSERT_EQ(SetUpJobPart(s, cmd, err), TPartPrep::Ok) << err;
    std::vector<std::string> want = c.args;
    want[1] = cmd.Arguments[1];
    if (want[3] == "L") want[3] = s.PartLogFile;
    EXPECT_EQ(cmd.Arguments, want) << c.release;
    std::string params = c.params;
    params.replace(params.find(" S "), 3, " " + cmd.Arguments[1] + " ");
    if (params.back() == 'L') params = params.substr(0, params.size() - 1) + s.PartLogFile;
    EXPECT_EQ(cmd.Parameters, params) << c.release;
  }
}

TEST_F(JobPartTest, PolicySimJoinsItsTopPartAndBotFile) {
  TOneDosJob& s = Slot(2, 3, 1, "sim", "sim");
  twtask::TCmdRec cmd;
  seam->Answer(wnd::mrOk);
  EXPECT_EQ(SetUpJobPart(s, cmd, err), TPartPrep::StopBigJob);
  EXPECT_EQ(Dialog(0).Text, "File " + w + "/bs1b-br1r-pl1p-1998.top does not exist.");

  app_test::WriteFile(w + "/bs1b-br1r-pl1p-1998.top", "! top\r\nmethod = euler ;\r\n");
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  EXPECT_EQ(SetUpJobPart(s, cmd, err), TPartPrep::StopBigJob);
  EXPECT_EQ(err, "The BOT file: " + w + "/bs1b-br1r-1998.bot does not exist.");
  EXPECT_EQ(Dialog(2).Text, "Sorry, are stopping all jobs because of this.");

  // With policy shocks from Solution files a slot above 1 joins the BOT
  // file as it is: the Command file left in the working folder names the
  // working folder's Solution file, and no copy is made in the slot.
  dravol::state.UseSolFilesForShocks = true;
  const std::string rsl = w + "/bs1b-br1r-1998.rsl";
  app_test::WriteFile(rsl, "results");
  app_test::WriteFile(w + "/bs1b-br1r-1998.bot", "shock x = select from file\r\n\"" + rsl + "\"\r\n  ;\r\n");
  std::filesystem::create_directories(s.WorkingDir);
  ASSERT_EQ(SetUpJobPart(s, cmd, err), TPartPrep::Ok) << err;
  EXPECT_FALSE(std::filesystem::exists(s.WorkingDir + "/bs1b-br1r-1998.rsl"));
  EXPECT_EQ(app_test::ReadFile(w + "/bs1b-br1r-pl1p-1998.cmf"),
            "! top\r\nmethod = euler ;\r\nshock x = select from file\r\n\"" + rsl + "\"\r\n  ;\r\n");
  // Slot 1 joins the BOT file as it is too.
  TOneDosJob& one = Slot(1, 3, 1, "sim", "sim");
  ASSERT_EQ(SetUpJobPart(one, cmd, err), TPartPrep::Ok) << err;
  EXPECT_NE(app_test::ReadFile(w + "/bs1b-br1r-pl1p-1998.cmf").find("\"" + rsl + "\""), std::string::npos);
  // A Command file that cannot be written stops the big job.
  std::filesystem::remove(w + "/bs1b-br1r-pl1p-1998.cmf");
  std::filesystem::create_directory(w + "/bs1b-br1r-pl1p-1998.cmf");
  EXPECT_EQ(SetUpJobPart(one, cmd, err), TPartPrep::StopBigJob);
  EXPECT_EQ(err.substr(0, 12 + w.size()), "Cannot join " + w) << err;
}

TEST_F(JobPartTest, ASimThroughItsBatchFileRunsUnderTheCommandProcessor) {
  ::setenv("COMSPEC", KX_CMDPROC, 1);
  simdet::model.SimProgramName = KX_TEST_CHILD;
  simdet::model.ModelProgVersionInfo = {true, true, true, 60000, 1, "f77l3"};  // a solver that needs the batch file
  TDataFileArgs A;
  TPartRun run = PartRunOf("sim", "sim", 1, 1);
  run.ModelFile = dir + "/model/vosk.exe";
  ASSERT_TRUE(WriteRunBat(run, A, err)) << err;
  TOneDosJob& s = Slot(1, 1, 1, "sim", "sim");
  twtask::TCmdRec cmd;
  ASSERT_EQ(SetUpJobPart(s, cmd, err), TPartPrep::Ok) << err;
  const std::string bat = tmp + "/bs1b-1998sim.bat";
  EXPECT_EQ(cmd.Command, KX_CMDPROC);
  EXPECT_EQ(cmd.Arguments, (std::vector<std::string>{"/c", bat}));
  EXPECT_NE(app_test::ReadFile(bat).find(std::string(KX_TEST_CHILD) + " -sti " + tmp + "/bs1b-1998sim.sti -log " +
                                         tmp + "/bs1b-1998sim.log"),
            std::string::npos);
  // The child reads its options from the stored input: it touches a file in
  // the folder the batch file moved to.
  app_test::WriteFile(tmp + "/bs1b-1998sim.sti", "--touch ran.txt\n");
  std::uint32_t code = 99;
  ASSERT_TRUE(twtask::RunProgram(cmd.Command, cmd.Arguments, cmd.WorkDir, 7, 60, code));
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(std::filesystem::exists(w + "/ran.txt"));
}

TEST_F(JobPartTest, SpreadsheetParts) {
  const std::string prog = dir + "/prog";
  TBigJobDetails& b = engine.BigJobDetails;
  engine.PolStartYearNo = 2;
  b.SSAnyToDo[1] = b.SSAnyToDo[3] = true;
  b.SSStartYearNo[1] = 1, b.SSEndYearNo[1] = 4;
  b.SSExtraAnyToDo[1] = true;
  b.SSExtraStartYearNo[1] = 1, b.SSExtraEndYearNo[1] = 2;
  b.SSStartYearNo[3] = 2, b.SSEndYearNo[3] = 4;
  b.SSExtraAnyToDo[2] = true;  // the Rerun's extra range alone: its main log is the Policy's
  b.SSExtraStartYearNo[2] = 2, b.SSExtraEndYearNo[2] = 3;
  struct Case {
    int type;
    std::string job, part, program, sti, log, success, mainLog;
    bool completes;
  } cases[] = {
      {1, "csv", "csv", prog + "/morfexa", tmp + "/BS1Bcsv.st4", tmp + "/BS1Bcsv.log", tmp + "/BS1B2001.csv",
       w + "/BS1B-ss.log", false},
      {1, "sssol", "sssol", prog + "/morfexa", tmp + "/BS1Bsssol.st4", tmp + "/BS1Bsssol.log", tmp + "/BS1B2001.rsl",
       w + "/BS1B-ss.log", false},
      {1, "totvex", "yony", prog + "/totvexa", tmp + "/BS1B-ssy.st5", tmp + "/BS1B-ssy.log", w + "/BS1B-ssy.csv",
       w + "/BS1B-ss.log", false},
      {1, "totvex", "py", prog + "/totvexa", tmp + "/BS1B-ssy-1998-1999.st5", tmp + "/BS1B-ssy-1998-1999.log",
       w + "/BS1B-ssy-1998-1999.csv", w + "/BS1B-ss.log", false},
      {1, "cumsol", "cum", prog + "/fusilora", tmp + "/BS1B-sscsol.st5", tmp + "/BS1B-sscsol.log",
       w + "/BS1B-ssc.rsl", w + "/BS1B-ss.log", true},
      {1, "cumsol", "py", prog + "/fusilora", tmp + "/BS1B-ssc-1998-1999sol.st5", tmp + "/BS1B-ssc-1998-1999sol.log",
       w + "/BS1B-ssc-1998-1999.rsl", w + "/BS1B-ss.log", false},
      {3, "spreon", "cum", prog + "/spreona", tmp + "/BS1B-BR1R-PL1P-devc.st6", tmp + "/BS1B-BR1R-PL1P-devc.log",
       w + "/BS1B-BR1R-PL1P-devc.csv", w + "/BS1B-BR1R-PL1P-ss.log", false},
      {3, "devsol", "cum", prog + "/fusilora", tmp + "/BS1B-BR1R-PL1P-devcsol.st6",
       tmp + "/BS1B-BR1R-PL1P-devcsol.log", w + "/BS1B-BR1R-PL1P-devc.rsl", w + "/BS1B-BR1R-PL1P-ss.log", true},
      {2, "totvex", "py", prog + "/totvexa", tmp + "/BS1B-BR1R-ssy-1999-2000.st5",
       tmp + "/BS1B-BR1R-ssy-1999-2000.log", w + "/BS1B-BR1R-ssy-1999-2000.csv", w + "/BS1B-BR1R-PL1P-ss.log", false},
  };
  for (const Case& c : cases) {
    TOneDosJob& s = Slot(2, c.type, R().NumYear + 1, c.job, c.part);
    twtask::TCmdRec cmd;
    ASSERT_EQ(SetUpJobPart(s, cmd, err), TPartPrep::Ok) << c.job << "/" << c.part << ": " << err;
    EXPECT_EQ(cmd.Command, c.program) << c.job << "/" << c.part;
    EXPECT_EQ(cmd.WorkDir, s.WorkingDir);
    EXPECT_EQ(cmd.Arguments, (std::vector<std::string>{"-sti", c.sti, "-lon", "%sti"})) << c.job << "/" << c.part;
    EXPECT_EQ(s.PartLogFile, c.log) << c.job << "/" << c.part;
    EXPECT_EQ(s.PartReportFile, rtl::ChangeFileExt(c.log, ".rpt"));
    EXPECT_EQ(s.PartSuccessFile, c.success) << c.job << "/" << c.part;
    EXPECT_EQ(s.MainLogFile, c.mainLog) << c.job << "/" << c.part;
    EXPECT_EQ(s.PartCompletesYearOrBotJob, c.completes) << c.job << "/" << c.part;
  }
  EXPECT_EQ(app_test::ReadFile(w + "/BS1B-ss.log"), "** Starting SS job for Base **\r\n");

  // A cumulative solution over part of the range completes nothing.
  b.SSStartYearNo[1] = 2;
  TOneDosJob& part = Slot(1, 1, 5, "cumsol", "cum");
  twtask::TCmdRec cmd;
  ASSERT_EQ(SetUpJobPart(part, cmd, err), TPartPrep::Ok) << err;
  EXPECT_FALSE(part.PartCompletesYearOrBotJob);

  // The CSV files of the periods, the extra range's too, go before "csv" starts.
  b.SSStartYearNo[1] = 3;
  b.SSExtraStartYearNo[1] = b.SSExtraEndYearNo[1] = 1;
  for (const char* y : {"1998", "1999", "2000", "2001"}) app_test::WriteFile(tmp + "/BS1B" + y + ".csv", "old");
  ASSERT_EQ(SetUpJobPart(Slot(1, 1, 5, "csv", "csv"), cmd, err), TPartPrep::Ok) << err;
  for (const char* y : {"1998", "2000", "2001"}) EXPECT_FALSE(std::filesystem::exists(tmp + "/BS1B" + y + ".csv")) << y;
  EXPECT_TRUE(std::filesystem::exists(tmp + "/BS1B1999.csv"));
}

}  // namespace
