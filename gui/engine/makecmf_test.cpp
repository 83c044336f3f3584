#include "gui/engine/makecmf.h"

#include <sys/stat.h>

#include "gui/sim/solmdlg.h"
#include "gui/main/app_test_support.h"
#include "gui/sim/simnames.h"
#include "gui/ssa/sens.h"
#include "gui/ssa/ssa.h"
#include "gui/state/dravol.h"

namespace {

using namespace runeng;

// A small simulation in the working folder: Base, Rerun and Policy of four
// yearly periods from 1998, three user files (an updated input, a constant
// input and an output), the default closure and shocks table with its
// files present.
class CommandFileTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    simdet::CalcDataYearForPeriod(R());
    R().NumUserFiles = 3;
    R().UserFileDetails[3] = simdet::TUserFileRec{};
    simdet::GetDefaultUserFileRec(3, *R().KesFileDetails[11], R().UserFileDetails[3]);
    A.FirstPeriodFilesList = {dravol::FirstYearInputFilesListBoxLine("FID", "fid98.har", R()),
                              dravol::FirstYearInputFilesListBoxLine("PARAMS", "par.har", R())};
    solmdlg::SetGragg(M);
    Work("run98.cls", "exogenous all ;\r\n");
    Work("RUN98.BSH", "shock x = 1 ;\r\n");
    Work("DEVMCA.CLS", "swap a = b ;\r\n");
    Work("MVEHTAR.PSH", "shock <year+1> y = 2 ;\r\n");
  }
  void Work(const std::string& name, const std::string& body) { app_test::WriteFile(R().SimDir + "/" + name, body); }
  std::string Made(int period, int type) {
    return app_test::ReadFile(CMFNameOfSim(R(), period, type, A.NoBaseRerun));
  }
  // The lines of a text, CR LF ended.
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

  TDataFileArgs A;
  kestypes::TSLMethod M;
  kestypes::TAutoAccMethod Acc;
  std::string err;
};

// The working folder centred in a field of 77 characters, then " ;".
static std::string CentredLine(const std::string& dir) {
  const std::size_t pad = 77 - dir.size();
  return std::string(pad / 2, ' ') + dir + std::string(pad - pad / 2, ' ') + " ;";
}

TEST_F(CommandFileTest, BaseSimOfTheFirstPeriodWithTheDefaults) {
  ASSERT_TRUE(MakeCMF(R(), dir + "/prog/model.exe", 1, 1, true, A, 0, M, Acc, false, err)) << err;
  const std::string w = R().SimDir;
  const std::vector<std::string> want = {
      "! This Command file",
      "! " + w + "/bs1b-1998.cmf",
      "! was written by Dravolin (Version 3.82 built 18/Feb/2020)",
      "auxiliary files = " + dir + "/prog/model;",
      "Solution file = " + w + "/bs1b-1998 ;",
      "Method = Gragg;",
      "Steps = 2 4 6;",
      "subintervals = 1;",
      "automatic accuracy = no;",
      "verbal description = ",
      "Simulation for 1998 (period number 1) of the Base",
      "Sim names are BS1(Base), BR1(Rerun) and PL1(Policy).  Working Directory is:",
      CentredLine(w),
      "File FID = fid98.har ; ! updated input",
      "File PARAMS = par.har ; ! constant input",
      "File WRITFILE = " + w + "/wri-bs1b-1997-1998.txt ; ! output",
      "updated file FID = " + w + "/fid-bs1b-1998.har;",
      "intermediate extra data = BS1B-1998 ;",
      " ",
      "! Begin Period-specific Closure file \"run98.cls\"",
      "exogenous all ;",
      "! End Period-specific Closure file \"run98.cls\"",
      " ",
      "!",
      "! The Base Case Shocks",
      "! --------------------",
      "!",
      " ",
      "! Begin Period-Specific Shocks file \"RUN98.BSH\"",
      "shock x = 1 ;",
      "! End Period-Specific Shocks file \"RUN98.BSH\"",
      " ",
  };
  EXPECT_EQ(Lines(Made(1, 1)), want);
  EXPECT_EQ(CentredLine(w).size(), 79u);
}

TEST_F(CommandFileTest, PolicyTopPartWithItsExtraShocksAndPlaceholder) {
  // The policy-shock file of period 1 moves its statement to the next year.
  struct Case {
    int release;
    bool autoShocks;
  } cases[] = {{78199, false}, {78200, true}, {0, false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(MakeCMF(R(), dir + "/prog/model.exe", 1, 3, true, A, c.release, M, Acc, false, err)) << err;
    const std::string top = CMFNameOfSim(R(), 1, 3, false);
    EXPECT_EQ(rtl::ExtractFileName(top), "bs1b-br1r-pl1p-1998.TOP");
    const std::vector<std::string> l = Lines(app_test::ReadFile(top));
    EXPECT_EQ(l[4] == "auto_shocks = no ;", c.autoShocks) << c.release;
    EXPECT_EQ(l[c.autoShocks ? 5 : 4], "Solution file = " + R().SimDir + "/bs1b-br1r-pl1p-1998 ;");
    const std::vector<std::string> tail(l.end() - 15, l.end());
    const std::vector<std::string> want = {
        "! End Period-specific Closure file \"DEVMCA.CLS\"",
        " ",
        "!",
        "! The (Extra) Policy Shocks",
        "! -------------------------",
        "!",
        " ",
        "! Begin Period-specific Policy Shocks file \"MVEHTAR.PSH\"",
        "shock  y = 2  slice \"Y1999\" ;",
        "! End Period-specific Policy Shocks file \"MVEHTAR.PSH\"",
        " ",
        "!",
        "! The Base Case Shocks",
        "! --------------------",
        "!",
    };
    EXPECT_EQ(tail, want);
  }
  // A Rerun has neither the extra shocks nor Base shock files, only the heading.
  ASSERT_TRUE(MakeCMF(R(), dir + "/prog/model.exe", 2, 2, true, A, 0, M, Acc, false, err)) << err;
  const std::string rerun = app_test::ReadFile(CMFNameOfSim(R(), 2, 2, false));
  EXPECT_EQ(rerun.find("Policy Shocks"), std::string::npos);
  EXPECT_NE(rerun.find("! The Base Case Shocks\r\n! --------------------\r\n!\r\n"), std::string::npos);
  // Period 3 has no policy-shock cell: no extra shocks, still the heading.
  ASSERT_TRUE(MakeCMF(R(), dir + "/prog/model.exe", 3, 3, true, A, 0, M, Acc, false, err)) << err;
  const std::string p3 = app_test::ReadFile(CMFNameOfSim(R(), 3, 3, false));
  EXPECT_EQ(p3.find("(Extra)"), std::string::npos);
  EXPECT_NE(p3.find("! The Base Case Shocks"), std::string::npos);
}

TEST_F(CommandFileTest, ManagedMemoryBlockCommentsOutTheUsersStartWithLines) {
  R().CMFbits[-1][1] = "cmfstartb";
  R().CMFbitsFileName[-1][1] = "cmfstartb";
  Work("cmfstartb", "START WITH mmnz = 5 ;\r\nstart with\r\n  mmnz1 = 6 ;\r\n! start with mmnz2 = 7 ;\r\nmax\tdisplay = 3 ;\r\n");
  R().ChangedMMNZ[1][1] = true;
  R().StartWithMMNZ[1][1] = 1260;
  R().StartWithMMNZ1[1][1] = 1100;
  R().StartWithMMNZ2[1][1] = 55;
  ASSERT_TRUE(MakeCMF(R(), dir + "/prog/model.exe", 1, 1, true, A, 0, M, Acc, false, err)) << err;
  const std::vector<std::string> l = Lines(Made(1, 1));
  const std::vector<std::string> want = {
      " ",
      "! New MMNZ etc values written by Dravolin",
      "!  as part of its role in Managing MMNZ - see Help for \"Manage MMNZ\"",
      "!  under the Run Preferences menu.",
      "! [As part of this, any \"start with mmnz\" statements you supplied",
      "!   will be commented out with the comment \"(Dravolin - managing MMNZ)\".]",
      "Start with MMNZ = 1260 ;",
      "Start with MMNZ1 = 1100 ;",
      "Start with MMNZ2 = 55 ;",
      "! End of New MMNZ etc values",
      " ",
      "! Begin CMFSTART file \"cmfstartb\"",
      "!(Dravolin - managing MMNZ) START WITH mmnz = 5 ;",
      "start with",
      "  mmnz1 = 6 ;",
      "! start with mmnz2 = 7 ;",
      "max display = 3 ;",
      "! End CMFSTART file \"cmfstartb\"",
      " ",
      "auxiliary files = " + dir + "/prog/model;",
  };
  EXPECT_EQ(std::vector<std::string>(l.begin() + 3, l.begin() + 23), want);
  // Without managed values the file is copied as it is.
  R().ChangedMMNZ[1][1] = false;
  ASSERT_TRUE(MakeCMF(R(), dir + "/prog/model.exe", 1, 1, true, A, 0, M, Acc, false, err)) << err;
  const std::vector<std::string> plain = Lines(Made(1, 1));
  EXPECT_EQ(plain[4], "! Begin CMFSTART file \"cmfstartb\"");
  EXPECT_EQ(plain[5], "START WITH mmnz = 5 ;");
}

TEST_F(CommandFileTest, MethodLinesFollowSolutionsAndAutomaticAccuracy) {
  kestypes::TSLMethod j;
  solmdlg::SetJohansen(j);
  kestypes::TSLMethod two;
  solmdlg::SetGragg(two);
  two.nSol = 2;
  two.NonAutoAccSubInt = 4;
  kestypes::TSLMethod acc;
  solmdlg::SetGragg(acc);
  acc.AutoAccDo = true;
  kestypes::TAutoAccMethod a;
  a.AutoAccSubint = 7;
  a.AutoAccMinInt = 0.00001;
  struct Case {
    kestypes::TSLMethod m;
    std::vector<std::string> lines;
  } cases[] = {
      {j, {"Method = Johansen;", "Steps = 1;", "automatic accuracy = no;"}},
      {two, {"Method = Gragg;", "Steps = 2 4;", "subintervals = 4;", "automatic accuracy = no;"}},
      {acc,
       {"Method = Gragg;", "Steps = 2 4 6;", "subintervals = 7;", "automatic accuracy = yes;", "accuracy figures = 4;",
        "accuracy percent = 80;", "minimum subinterval length =  1.0E-0005;", "minimum subinterval fails = stop;",
        "accuracy criterion = Data;"}},
  };
  for (const Case& c : cases) EXPECT_EQ(solmdlg::SolMethodCmfLines(c.m, a), c.lines) << c.lines[0];
}

TEST_F(CommandFileTest, ShockPlaceholdersAsATable) {
  struct Case {
    const char* unit;
    int period;
    std::string in;
    std::vector<std::string> out;
    std::string error;
  } cases[] = {
      {"year", 2, "Shock <YEAR> x = 1 ;", {"Shock  x = 1  slice \"Y1999\" ;"}, ""},
      {"year", 2, "Shock <year-1> x = 1 ;", {"Shock  x = 1  slice \"Y1998\" ;"}, ""},
      {"year", 2, "Shock <year+1=e> x\r\n = 1 ;", {"Shock  x", " = 1  slice \"e2000\" ;"}, ""},
      {"year", 2, "Shock <period=Q> x = 1 ;", {"Shock  x = 1  slice \"Q1999\" ;"}, ""},
      {"year", 2, "Shock <year+x> x = 1 ;", {"Shock <year+x> x = 1 ;"}, ""},
      {"year", 2, "!Shock <year> x = 1 ;", {"!Shock <year> x = 1 ;"}, ""},
      {"year", 2, "! Shock <year> x ;\r\nShock <period> y = 2 ;", {"! Shock <year> x ;", "Shock  y = 2  slice \"P1999\" ;"}, ""},
      {"year", 2, "Shock \"<year>\" x = 1 ;", {"Shock \"<year>\" x = 1 ;"}, ""},
      {"quarter", 2, "Shock <year> x = 1 ;", {}, "<year> only allowed for annual models [AppendShocks]"},
      {"year", 2, "Shock <quarter> x = 1 ;", {}, "<quarter> only allowed for quarterly models [AppendShocks]"},
      {"year", 2, "Shock <month+1> x = 1 ;", {}, "<month> only allowed for monthly models [AppendShocks]"},
      {"year", 2, "Shock <year+1200> x = 1 ;", {},
       "File {file}, line 1: placeholder <year+1200> refers to period 1202, outside the periods of the simulation "
       "[AppendShocks]"},
      // Offsets as large as four bytes hold, on a later line, either way.
      {"year", 2, "! first\r\nShock <year+2147483647> x = 1 ;", {},
       "File {file}, line 2: placeholder <year+2147483647> refers to period 2147483649, outside the periods of the "
       "simulation [AppendShocks]"},
      {"year", 2, "Shock x = 1 ;\r\nShock <period-2147483647=p> y = 2 ;", {},
       "File {file}, line 2: placeholder <period-2147483647=p> refers to period -2147483645, outside the periods of "
       "the simulation [AppendShocks]"},
  };
  for (const Case& c : cases) {
    R().TimeUnit = c.unit;
    Work("s.psh", c.in + "\r\n");
    TTextOut F;
    std::string msg;
    const std::string file = R().SimDir + "/s.psh";
    const bool ok = AppendShocks(F, file, R(), c.period, true, msg);
    std::string error = c.error;
    if (const auto at = error.find("{file}"); at != std::string::npos) error.replace(at, 6, file);
    EXPECT_EQ(ok, c.error.empty()) << c.in;
    EXPECT_EQ(msg, error) << c.in;
    if (ok) {
      EXPECT_EQ(Lines(F.Text), c.out) << c.in;
    }
  }
}

TEST_F(CommandFileTest, SensitivityAndRationalExpectationsChooseOtherFiles) {
  // Rational expectations: the start of a run reads the starting files, a
  // later iteration the last period's updated file of the previous one.
  R().UserFileDetails[1].LogicalName = "ROREXT";
  A.DoTolmekRE = true;
  A.FirstREIteration = true;
  A.REStartFileNames = {"/re/rorext0.har", "/re/iter0.har", "/re/extra0.har"};
  TTextOut F;
  ASSERT_TRUE(AddInputOutputDataFilesToCMFFile(F, R(), 1, 1, A, err));
  EXPECT_EQ(Lines(F.Text)[0], "File ROREXT = /re/rorext0.har ; ! updated input");
  A.FirstREIteration = false;
  F = {};
  ASSERT_TRUE(AddInputOutputDataFilesToCMFFile(F, R(), 1, 1, A, err));
  EXPECT_EQ(Lines(F.Text)[0], "File ROREXT = " + simdet::GetUpdatedFileName(R(), 4, 1, 1, false) + " ; ! updated input");

  // A slot above 1 names the working folder's inputs in full, never its
  // own folder's copies: its Command file left there runs again by hand.
  R().UserFileDetails[1].LogicalName = "FID";
  A.DoTolmekRE = false;
  A.SlotAboveOne = true;
  F = {};
  ASSERT_TRUE(AddInputOutputDataFilesToCMFFile(F, R(), 1, 1, A, err));
  EXPECT_EQ(Lines(F.Text)[1], "File PARAMS = " + R().SimDir + "/par.har ; ! constant input");

  // In an SSA: inputs and outputs without folder, varying parameters by their run names.
  A.SlotAboveOne = false;
  ssa::state.SSARunning = true;
  ssa::state.SSARunFolder = dir + "/ssa";
  std::filesystem::create_directories(dir + "/ssa");
  ssa::state.NumVaryingParamFiles = 1;
  ssa::state.VaryingParamFiles[0].LogicalName = "par ams";
  ssa::state.SSAWorkDir = dir + "/ssa";
  ssa::SSAState.NumVaryParamFiles = 1;
  ssa::SSAState.VaryParamFiles[1] = {"par ams", "h", dir + "/par.har"};
  A.SSASimNo = 7;
  A.InSSA = true;
  A.SSARunFolder = dir + "/ssa";
  F = {};
  ASSERT_TRUE(AddInputOutputDataFilesToCMFFile(F, R(), 1, 1, A, err));
  EXPECT_EQ(Lines(F.Text), (std::vector<std::string>{"File FID = fid98.har ; ! updated input",
                                                      "File PARAMS = " + dir + "/ssa/PARAMS-forssa-7.har ; ! constant input",
                                                      "File WRITFILE = wri-bs1b-1997-1998.txt ; ! output"}));
  ASSERT_TRUE(MakeCMF(R(), dir + "/prog/model.exe", 1, 1, true, A, 0, M, Acc, false, err)) << err;
  const std::vector<std::string> l = Lines(app_test::ReadFile(dir + "/ssa/bs1b-1998.cmf"));
  EXPECT_EQ(l[3], "auxiliary files = " + dir + "/ssa/model;");
  EXPECT_EQ(l[4], "Solution file = " + dir + "/ssa/bs1b-1998 ;");
  EXPECT_EQ(l[16], "updated file FID = fid-bs1b-1998.har;");
}

TEST_F(CommandFileTest, NamesThatWouldBreakAStatementAreQuotedOrRefused) {
  struct Case {
    std::string name;
    bool ok;
    std::string out;
  } cases[] = {
      {"/w/a.har", true, "/w/a.har"},       {"/w/a b.har", true, "\"/w/a b.har\""},
      {"/w/a;b.har", true, "\"/w/a;b.har\""}, {"/w/a!b.har", false, ""},
      {"/w/a=b#.har", true, "\"/w/a=b#.har\""}, {"/w/a\"b.har", false, ""},
      {"/w/a\nb.har", false, ""},
  };
  for (const Case& c : cases) {
    std::string out, msg;
    EXPECT_EQ(CmfFileName(c.name, out, msg), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(out, c.out) << c.name;
    }
  }
  // A first-period file with a double quote fails the whole Command file,
  // and no Command file is left behind.
  app_test::WriteFile(CMFNameOfSim(R(), 1, 1, false), "old");
  A.FirstPeriodFilesList[1] = dravol::FirstYearInputFilesListBoxLine("PARAMS", "pa\"r.har", R());
  EXPECT_FALSE(MakeCMF(R(), dir + "/prog/model.exe", 1, 1, true, A, 0, M, Acc, false, err));
  EXPECT_EQ(err, "The file name pa\"r.har holds a character that cannot be written into a job file[MakeCMF]");
  EXPECT_FALSE(std::filesystem::exists(CMFNameOfSim(R(), 1, 1, false)));
  // A missing closure file names itself and the routines it went through.
  A.FirstPeriodFilesList[1] = dravol::FirstYearInputFilesListBoxLine("PARAMS", "par.har", R());
  std::filesystem::remove(R().SimDir + "/run98.cls");
  EXPECT_FALSE(MakeCMF(R(), dir + "/prog/model.exe", 1, 1, true, A, 0, M, Acc, false, err));
  EXPECT_NE(err.find("RUN98.CLS"), std::string::npos) << err;
  EXPECT_EQ(err.substr(err.size() - 32), "[AddClosureShocksToCMF][MakeCMF]");
}

// A part copied into a Command file is read only when it is a regular
// file: a pipe would be waited on for ever and a device read without end.
// What the model takes: a line of 500 characters before its comment ("!!"
// being one "!" of the line), a name of 256 in a statement of one value. A
// job line past either fails the file, naming the line or the name and the
// limit; composed for the checks before a run, nothing is saved.
TEST_F(CommandFileTest, ALineOrANameLongerThanTheModelTakesFailsTheFile) {
  struct Case {
    std::string line;
    int too_long;  // the length found, 0 when it fits
  } cases[] = {
      {std::string(500, 'a'), 0},
      {std::string(501, 'a'), 501},
      {std::string(500, 'a') + "! a comment", 0},
      {std::string(499, 'a') + "!!" + "b ! comment", 502},  // the blank before "!" too
      {std::string(500, 'a') + "!!", 501},
  };
  for (const Case& c : cases) {
    TTextOut T;
    T.Line("first ;");
    T.Line(c.line);
    std::size_t length = 0;
    EXPECT_EQ(CmfLineTooLong(T, length), c.too_long ? 2 : 0) << c.line.size();
    EXPECT_EQ(length, static_cast<std::size_t>(c.too_long)) << c.line.size();
    // Lines before From or from To on are not looked at.
    EXPECT_EQ(CmfLineTooLong(T, length, T.Text.find('\n') + 1, T.Text.find('\n') + 1), 0);
  }
  // A first-period data file whose name makes its line too long.
  const std::string longName = "/" + std::string(480, 'p') + "/par.har";
  A.FirstPeriodFilesList[1] = dravol::FirstYearInputFilesListBoxLine("PARAMS", longName, R());
  TCmfComposed composed;
  EXPECT_FALSE(MakeCMF(R(), dir + "/prog/model.exe", 1, 1, true, A, 0, M, Acc, false, err, &composed));
  EXPECT_TRUE(composed.OverLimit);
  EXPECT_NE(err.find(" characters long before its comment, more than the 500 the model reads in a line.[MakeCMF]"),
            std::string::npos)
      << err;
  EXPECT_FALSE(std::filesystem::exists(CMFNameOfSim(R(), 1, 1, false)));
  // A model whose name is longer than the model takes after
  // "auxiliary files =".
  A.FirstPeriodFilesList[1] = dravol::FirstYearInputFilesListBoxLine("PARAMS", "par.har", R());
  const std::string model = dir + "/" + std::string(260, 'm') + "/model.exe";
  composed = {};
  EXPECT_FALSE(MakeCMF(R(), model, 1, 1, true, A, 0, M, Acc, false, err, &composed));
  EXPECT_TRUE(composed.OverLimit);
  EXPECT_EQ(err, "The file name " + dir + "/" + std::string(260, 'm') + "/model is " +
                     std::to_string(dir.size() + 267) + " characters long, more than the 256 the model takes for it " +
                     "in the Command file " + CMFNameOfSim(R(), 1, 1, false) + ".[MakeCMF]");
  // Composed and fitting: checked, not saved.
  composed = {};
  EXPECT_TRUE(MakeCMF(R(), dir + "/prog/model.exe", 1, 1, true, A, 0, M, Acc, false, err, &composed)) << err;
  EXPECT_FALSE(composed.OverLimit);
  EXPECT_NE(composed.Text.Text.find("Solution file = "), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(CMFNameOfSim(R(), 1, 1, false)));
}

TEST_F(CommandFileTest, APartThatIsAPipeOrADeviceIsNotCopied) {
  const std::string fifo = path("work/p.psh");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const auto& [name, kind] : {std::pair<std::string, std::string>{fifo, "a pipe"}, {"/dev/zero", "a device"}}) {
    TTextOut t;
    std::string err;
    EXPECT_FALSE(AppendFileLines(t, name, true, err));
    EXPECT_EQ(err, "File " + name + " is " + kind + ", not a regular file");
  }
}

}  // namespace
