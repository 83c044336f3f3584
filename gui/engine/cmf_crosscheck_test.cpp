// Every Command file the run engine writes is read by the solver's own
// Command-file reader with no statement refused: a Base sim with managed
// memory, a CMFSTART file and automatic accuracy, a Policy top part with
// extra shocks and a period placeholder, and the environment Command file
// of a BOT job. And the pre-run checks take a file name as the solver's
// own rule takes it.
#include <gtest/gtest.h>

#include <map>

#include "gui/sim/cmfread.h"
#include "gui/engine/jobfiles.h"
#include "gui/engine/jobparts.h"
#include "gui/engine/makecmf.h"
#include "gui/sim/solmdlg.h"
#include "gui/sim/solvername.h"
#include "gui/main/app_test_support.h"
#include "gui/sim/options.h"
#include "gui/state/dravol.h"
#include "solver/base/conversions.h"
#include "solver/base/numfmt.h"
#include "solver/base/test_support.h"
#include "solver/base/words.h"
#include "solver/cmf/cmf_test_support.h"
#include "solver/cmf/ngondf.h"
#include "solver/base/ngdebg.h"
#include "solver/base/run_control.h"
#include "solver/model/newtl.h"
#include "solver/cmtext/cmquery.h"

namespace {

using namespace runeng;

std::vector<std::string> LinesOf(const std::string& text) {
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

class CmfCrosscheck : public app_test::AppTest {};

TEST_F(CmfCrosscheck, TheSolverReadsEveryCommandFileWritten) {
  simdet::CalcDataYearForPeriod(R());
  R().NumUserFiles = 2;
  TDataFileArgs A;
  A.FirstPeriodFilesList = {dravol::FirstYearInputFilesListBoxLine("FID", "fid98.har", R()),
                            dravol::FirstYearInputFilesListBoxLine("PARAMS", "par ams.har", R())};
  const std::string w = R().SimDir;
  app_test::WriteFile(w + "/RUN98.CLS", "exogenous p_x\r\n  p_y ;\r\nrest endogenous ;\r\n");
  app_test::WriteFile(w + "/RUN98.BSH", "shock p_x = 1 ;\r\n");
  app_test::WriteFile(w + "/DEVMCA.CLS", "swap p_x = p_z ;\r\n");
  app_test::WriteFile(w + "/MVEHTAR.PSH", "shock <year+1> p_y = 2 ;\r\n");
  app_test::WriteFile(w + "/cmfstartb", "start with mmnz = 5000 ;\r\n! the user's own start\r\n");
  R().CMFbits[-1][1] = R().CMFbitsFileName[-1][1] = "cmfstartb";
  R().ChangedMMNZ[1][1] = true;
  R().StartWithMMNZ[1][1] = R().StartWithMMNZ1[1][1] = R().StartWithMMNZ2[1][1] = 1000;
  kestypes::TSLMethod m;
  solmdlg::SetGragg(m);
  m.AutoAccDo = true;
  kestypes::TAutoAccMethod acc;
  std::string err;
  ASSERT_TRUE(MakeCMF(R(), dir + "/prog/my=model;1.exe", 1, 1, true, A, 0, m, acc, true, err)) << err;
  solmdlg::SetJohansen(m);
  ASSERT_TRUE(MakeCMF(R(), dir + "/prog/my=model;1.exe", 1, 3, true, A, 78200, m, acc, false, err)) << err;
  TPartRun env = PartRunOf("bot", "env", 2, 1);
  env.ModelFile = dir + "/prog/my=model;1.exe";
  ASSERT_TRUE(WriteRunBat(env, A, err)) << err;
  for (const std::string& f : {CMFNameOfSim(R(), 1, 1, false), CMFNameOfSim(R(), 1, 3, false),
                               dravol::state.TempFolder + "/BR198env.cmf"}) {
    const std::vector<std::string> lines = LinesOf(app_test::ReadFile(f));
    ASSERT_FALSE(lines.empty()) << f;
    kx_testing::fresh_run run;  // the solver's own state, its messages captured
    bool ok = false;
    try {
      ok = cmf_testing::read_cmf(lines);
    } catch (const std::exception& e) {
      ADD_FAILURE() << f << ": " << e.what();
    }
    EXPECT_TRUE(ok) << f << "\n" << run.out();
  }
}

// The first-period data files go through the sim details file and back
// unchanged, and the Command file made from them names each file to the
// solver as given, whatever separators of the list's line (";", "=", "!",
// blanks) the file name or the comment holds.
TEST_F(CmfCrosscheck, FirstPeriodFilesKeepTheirNamesThroughSimDetailsAndCommandFile) {
  simdet::CalcDataYearForPeriod(R());
  R().NumUserFiles = 2;
  const std::string w = R().SimDir;
  app_test::WriteFile(w + "/RUN98.CLS", "exogenous p_x ;\r\nrest endogenous ;\r\n");
  app_test::WriteFile(w + "/RUN98.BSH", "shock p_x = 1 ;\r\n");
  const struct {
    std::string fid, params, comment;
  } cases[] = {
      {w + "/fid;98.har", w + "/par.har", "base; data = 98 ! first"},
      {w + "/my fid;98.har", w + "/p=q.har", "! said ; twice"},
      {w + "/fid 98.har", w + "/par ams.har", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fid);
    dravol::state.FirstYearInputFilesListBox = {{"FID", c.fid, c.comment}, {"PARAMS", c.params, ""}};
    const simdet::TFirstPeriodFiles given = dravol::state.FirstYearInputFilesListBox;
    const std::string ini = path("keep/Dravolin.ini");
    ASSERT_TRUE(simdet::WriteIniOptions(ini, ""));
    dravol::state.FirstYearInputFilesListBox.clear();
    bool re = false;
    simdet::ReadIniOptions(ini, false, false, true, false, re);
    ASSERT_EQ(dravol::state.FirstYearInputFilesListBox.size(), 2u);
    EXPECT_EQ(dravol::state.FirstYearInputFilesListBox[0].FileName, c.fid);
    EXPECT_EQ(dravol::state.FirstYearInputFilesListBox[1].FileName, c.params);
    EXPECT_EQ(simdet::FirstPeriodFileText(dravol::state.FirstYearInputFilesListBox[0]),
              simdet::FirstPeriodFileText(given[0]));

    TDataFileArgs A;
    A.FirstPeriodFilesList = dravol::state.FirstYearInputFilesListBox;
    kestypes::TSLMethod m;
    solmdlg::SetGragg(m);
    kestypes::TAutoAccMethod acc;
    std::string err;
    ASSERT_TRUE(MakeCMF(R(), dir + "/prog/model.exe", 1, 1, true, A, 0, m, acc, true, err)) << err;
    kx_testing::fresh_run run;
    ASSERT_TRUE(cmf_testing::read_cmf(LinesOf(app_test::ReadFile(CMFNameOfSim(R(), 1, 1, false))))) << run.out();
    // Each "file <logical> = <name> ;" statement, its name as the solver takes it.
    std::map<std::string, std::string> named;
    for (const std::string& st : cmf_testing::statements()) {
      const std::size_t eq = st.find(" = ");
      const std::string head = rtl::LowerCase(rtl::Trim(st.substr(0, eq == std::string::npos ? 0 : eq)));
      if (eq == std::string::npos || head.rfind("file ", 0) != 0) continue;
      std::string word = rtl::Trim(st.substr(eq + 3));
      if (!word.empty() && word.back() == ';') word = rtl::Trim(word.substr(0, word.size() - 1));
      named[rtl::Trim(head.substr(5))] = SolverFullFileName(w, word);
    }
    EXPECT_EQ(named["fid"], c.fid);
    EXPECT_EQ(named["params"], c.params);
  }
}

// The words a statement may give as a file name, quoted or not, taken by
// the solver's rule (the one every name of a Command file goes through,
// without a "<cmf>" in it) and by the run engine's.
TEST(SolverFileNameTest, TheRunEngineTakesANameAsTheSolverDoes) {
  for (const std::string word :
       {"polx.har", "\"polx.har\"", "\"pol x.har\"", "\"polx.har\"   ", "\"polx.har  \"", "\"  polx.har\"", "\"\"",
        "\"", "\"a\"", "\"polx.har", "polx.har\"", "\"pol\"x.har", "\"pol\"x\"", "sub/Polx.HAR", "polx.har   ",
        "\"/abs/p q.har\""}) {
    SCOPED_TRACE(word);
    kx_testing::fresh_run run;
    rt::ftext<512> name(word), errmes;
    kxreps("cmf", false, "", name, errmes);
    EXPECT_EQ(SolverFileName(word), std::string(name.trimmed()));
  }
  EXPECT_EQ(SolverFullFileName("/sim/dir", "\"polx.har\""), "/sim/dir/polx.har");
  EXPECT_EQ(SolverFullFileName("/sim/dir", "\"/abs/p q.har\""), "/abs/p q.har");
}

// The checks before a run read a line of a part as the model reads it: the
// comment cut at a "!", each "!!" one "!" (inside quotes too), a "#" kept.
TEST(PartReadingTest, TheChecksCutCommentsAsTheModelDoes) {
  for (const std::string line :
       {"ashock x(\"lab\") = file \"a!!b.txt\" ;", "ashock x(\"lab\") = 2 !! ;", "shock y = 5 # ;",
        "shock y = 5 ; ! a comment", "a!!!b ! c", "x !! y !! z", "!!", "!", "ends in !!", "ends in !", "! all",
        "a!!b!c!!d", "#hidden# swap a = b ;", "swap a!!b = c; #hidden; text# rest;", "", "   ", "\"q!\" ; !x"}) {
    SCOPED_TRACE(line);
    kx_testing::fresh_run run;
    std::string model = line;
    rt::text_ref ref(model);
    std::int32_t len = 0;
    rt::ftext<70> errmes;
    kxisex(ref, len, errmes);
    model.resize(static_cast<std::size_t>(std::max(len, 0)));
    EXPECT_EQ(rtl::TrimRight(StripComment(line)), rtl::TrimRight(model));
  }
}

// A value of a shock statement's list that the checks refuse is one the
// model's reader of shock values refuses too, and the numbers it reads the
// checks take.
TEST(PartReadingTest, AShockValueRefusedBeforeTheRunIsOneTheModelRefuses) {
  const auto model_reads = [](const std::string& word) {
    kx_testing::fresh_run run;
    bool ok = false;
    std::int64_t n = 0;
    float v = 0;
    rt::ftext<80> mes;
    rt::ftext<70> errmes;
    std::int32_t pos = 0;
    kxctmr(word, ok, n, v, mes, pos, errmes);
    return ok;
  };
  for (const std::string word : {"!", "#", "*5", "3*", "x", "abc", "=", "@1", "*", "%", "e5", "2*!"}) {
    EXPECT_FALSE(MayBeShockValue(word)) << word;
    EXPECT_FALSE(model_reads(word)) << word;
  }
  for (const std::string word : {"5", "-2.5", "+1", ".5", "1e3", "1.5E-2", "3*2", "10*-1.5", "1d2", "0", "2.", "nan"}) {
    EXPECT_TRUE(MayBeShockValue(word)) << word;
    EXPECT_TRUE(model_reads(word)) << word;
    EXPECT_TRUE(rt::free_value_is_whole(word)) << word;
  }
}

// A value with a comma in it is read by the model's reader of numbers up to
// the comma; the model refuses the word for what is left, and the checks
// before a run refuse the same statement, naming the word as the model
// shows it.
TEST_F(CmfCrosscheck, AValueWithADecimalCommaIsRefusedByTheChecksAndTheModel) {
  const std::string f = path("comma.bsh");
  for (const std::string word : {"10,5", "1,5e1", "2*10,5", "0,", ",5"}) {
    SCOPED_TRACE(word);
    EXPECT_FALSE(rt::free_value_is_whole(word));
    app_test::WriteFile(f, "shock x = 1 " + word + " ;\n");
    std::string msg;
    EXPECT_FALSE(CheckKeyWordsShocksFile2(f, true, 7018, true, msg));
    EXPECT_NE(msg.find("The shock value \"" + word + "\" in shocks file"), std::string::npos) << msg;
  }
}

}  // namespace

// Every solution method the checks before a run refuse, the model refuses
// when it reads the method's Command-file lines, and every method they take
// the model takes: each kind, one to three solutions, step counts from -1 to
// 4 (of either parity, in and out of order), subintervals 0 to 2, with and
// without automatic accuracy and its settings at and past their bounds.
// A refusal's reason is the model's own.
TEST(MethodCrosscheck, TheChecksRefuseAMethodExactlyWhenTheModelDoes) {
  auto squeeze = [](const std::string& t) {
    std::string r;
    for (std::size_t i = 0; i < t.size(); ++i) {
      // The model's text breaks its lines with "\\n"; spaces run together.
      if (t.compare(i, 2, "\\n") == 0) {
        ++i;
        if (!r.empty() && r.back() != ' ') r += ' ';
      } else if (t[i] == ' ' || t[i] == '\n' || t[i] == '\r') {
        if (!r.empty() && r.back() != ' ') r += ' ';
      } else {
        r += t[i];
      }
    }
    return r;
  };
  struct Acc {
    int figures, percent;
    double minInt;
  };
  const Acc accs[] = {{4, 80, 0.001}, {6, 0, 0.0}, {0, 80, 0.001}, {7, 80, 0.001}, {4, 101, 0.001}, {4, -1, 0.001},
                      {4, 80, -0.01}};
  const int counts[] = {-1, 0, 1, 2, 3, 4};
  for (int soltype = 1; soltype <= 4; ++soltype)
    for (int nSol = 1; nSol <= 3; ++nSol)
      for (int a : counts)
        for (int b : counts)
          for (int c : counts)
            for (int sub = 0; sub <= 2; ++sub)
              for (int autoAcc = 0; autoAcc <= 1; ++autoAcc)
                for (const Acc& x : accs) {
                  // Counts past the number of solutions are not written: one value will do.
                  if ((nSol < 2 && b != 2) || (nSol < 3 && c != 2)) continue;
                  // The settings of automatic accuracy, with it and one subinterval.
                  if (&x != &accs[0] && (!autoAcc || sub != 1)) continue;
                  kestypes::TSLMethod m{soltype, nSol, {a, b, c}, sub, autoAcc == 1};
                  kestypes::TAutoAccMethod acc;
                  solmdlg::SetDefaultAutoAccMethod(acc);
                  acc.AutoAccSubint = sub;
                  acc.AutoAccFigures = x.figures;
                  acc.AutoAccPercent = x.percent;
                  acc.AutoAccMinInt = x.minInt;
                  const std::vector<std::string> lines = solmdlg::SolMethodCmfLines(m, acc);
                  const solmdlg::TMethodRefusal checks = solmdlg::MethodTheModelRefuses(m, acc);
                  kx_testing::fresh_run run;
                  newtl = {};
                  newti = {};
                  newtc = {};
                  ngdebg::debg.fill(0);
                  rt::errmes_t e;
                  kxsrec(false, e);
                  ASSERT_TRUE(cmf_testing::read_cmf(lines)) << run.out();
                  run.clear();
                  ngondf_settings s;
                  ngondf_cmdline cl;
                  rt::farray<std::int32_t, 1> mstsl{3};
                  const int code = kx_testing::exit_code_of([&] { ngondf_method(true, false, true, 3, cl, s, mstsl, e); });
                  std::string shown;
                  for (const std::string& l : lines) shown += l + " ";
                  // One solution with more than one subinterval: the lines
                  // name no subintervals, so the model is never asked.
                  const bool unasked = !m.AutoAccDo && nSol == 1 && sub > 1 && soltype != 1 &&
                                       checks.Reason.rfind("You must extrapolate", 0) == 0;
                  if (unasked) continue;
                  EXPECT_EQ(code != -1, !checks.Reason.empty()) << shown << "\n" << checks.Reason << "\n" << run.out();
                  if (code == -1) continue;
                  EXPECT_NE(squeeze(run.out()).find(squeeze(checks.Reason.substr(0, checks.Reason.size() - 1))),
                            std::string::npos)
                      << shown << "\n" << checks.Reason << "\n" << run.out();
                }
}

// One solution with more than one subinterval, which the method's lines do
// not pass to the model: the model refuses it when it is given.
TEST(MethodCrosscheck, OneSolutionWithSubintervalsIsRefusedByTheModelToo) {
  kestypes::TSLMethod m{kestypes::kSolEuler, 1, {2, 4, 6}, 3, false};
  kestypes::TAutoAccMethod acc;
  const solmdlg::TMethodRefusal checks = solmdlg::MethodTheModelRefuses(m, acc);
  EXPECT_EQ(checks.Key, "Non Auto Acc Subint");
  std::vector<std::string> lines = solmdlg::SolMethodCmfLines(m, acc);
  lines.push_back("subintervals = 3;");
  kx_testing::fresh_run run;
  rt::errmes_t e;
  kxsrec(false, e);
  ASSERT_TRUE(cmf_testing::read_cmf(lines)) << run.out();
  ngondf_settings s;
  ngondf_cmdline cl;
  rt::farray<std::int32_t, 1> mstsl{3};
  EXPECT_NE(kx_testing::exit_code_of([&] { ngondf_method(true, false, true, 3, cl, s, mstsl, e); }), -1);
  EXPECT_NE(run.out().find("You must extrapolate from 2 or 3 multi-step"), std::string::npos) << run.out();
}
