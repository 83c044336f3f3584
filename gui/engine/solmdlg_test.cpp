/*
 * Checks the solution method record from each side: turned into Command file lines and
 * descriptions, compared, read from ini text and edited in the dialog, whose handlers are called
 * directly as a user's clicks would. The dialog works on the shared state.MainSLMethod, so a test
 * sets that before FormCreate. Where a message box is expected, its answer is given to seam before
 * the call that shows it. The last two tests cover the job model's wording, its running-job
 * queries and the batch file switch.
 */
#include "gui/engine/solmdlg.h"

#include "gui/engine/jobmodel.h"
#include "gui/main/app_test_support.h"
#include "gui/support/kxinifiles.h"

namespace {

using namespace solmdlg;

class SolMethodTest : public app_test::AppTest {
 protected:
  // Each call reuses the name m.ini, so the cache is closed before reading; otherwise a second
  // call in the same test could get the earlier text.
  std::shared_ptr<kxinifiles::IMemIniFile> Ini(const std::string& body) {
    const std::string f = path("m.ini");
    app_test::WriteFile(f, body);
    kxinifiles::CloseMemIniCache();
    return kxinifiles::GetNewMemIniFile(f);
  }
};

TEST_F(SolMethodTest, CommandLinesAndDescriptions) {
  TSLMethod m;
  SetGragg(m);
  EXPECT_EQ(SolCMFline1(m), "Method = Gragg;");
  EXPECT_EQ(SolCMFline2(m), "Steps = 2 4 6;");
  EXPECT_EQ(SlDescription(m), "Gragg: 2-4-6 steps extrapolation");
  m.NonAutoAccSubInt = 4;
  EXPECT_EQ(SlDescription(m), "Gragg: 2-4-6 steps extrapolation (4 subintervals)");
  m.nSol = 2;
  EXPECT_EQ(SlDescription(m), "Gragg: 2-4 steps extrapolation");  // two solutions: subintervals not mentioned
  SetJohansen(m);
  EXPECT_EQ(SolCMFline2(m), "Steps = 1;");
  EXPECT_EQ(SlDescription(m), "Johansen: 1 step");
  m.soltype = 2;
  m.nSol = 1;
  // With nSol at 1 only the first entry counts, so the zeros after it never reach the description.
  m.steps = {7, 0, 0};
  EXPECT_EQ(SlDescription(m), "Euler: 7 steps");
  m.soltype = 5;
  // The method names cover a limited range of soltype; 5 lies outside it and throws instead of
  // yielding a line.
  EXPECT_THROW(SolCMFline1(m), std::out_of_range);

  TAutoAccMethod a;
  SetDefaultAutoAccMethod(a);
  // The field is ten characters wide: a sign column, blank for positive numbers, one decimal and a
  // four-digit exponent. 0.000999 is 9.99E-4, which rounds to 10.0E-4 and so carries into
  // 1.0E-0003.
  EXPECT_EQ(SciField10(0.001), " 1.0E-0003");
  EXPECT_EQ(SciField10(0.00001), " 1.0E-0005");
  EXPECT_EQ(SciField10(-250), "-2.5E+0002");
  EXPECT_EQ(SciField10(0.000999), " 1.0E-0003");
  rtl::TextFile f;
  const std::string cmf = path("a.cmf");
  rtl::AssignFile(f, cmf);
  rtl::Rewrite(f);
  WriteAutoAccOptionsToCmf(a, f);
  WriteSubIntToCmf(3, f);
  // Closing comes before ReadFile, so that buffered text has reached the disk.
  rtl::CloseFile(f);
  const std::string text = app_test::ReadFile(cmf);
  // The second blank after the equals sign is the empty sign column of SciField10.
  EXPECT_NE(text.find("minimum subinterval length =  1.0E-0003;"), std::string::npos);
  EXPECT_NE(text.find("automatic accuracy = yes;"), std::string::npos);
  EXPECT_NE(text.find("accuracy criterion = Data;"), std::string::npos);
  EXPECT_NE(text.find("minimum subinterval fails = stop;"), std::string::npos);
  EXPECT_NE(text.find("subintervals = 3;"), std::string::npos);
  TSLMethod g;
  SetGragg(g);
  g.AutoAccDo = true;
  EXPECT_EQ(SlDescriptionV2(g, a), "Gragg: 2-4-6 steps extrapolation (Auto Acc, 2 subint)");
}

TEST_F(SolMethodTest, Equality) {
  TSLMethod a, b;
  SetJohansen(a);
  SetJohansen(b);
  // Johansen takes one step whatever the array holds, so differing steps still compare equal.
  b.steps = {9, 9, 9};
  EXPECT_TRUE(SLMEqual(a, b));
  SetGragg(a);
  SetGragg(b);
  a.AutoAccDo = b.AutoAccDo = true;
  // Under automatic accuracy the fixed subinterval count plays no part in the comparison.
  b.NonAutoAccSubInt = 5;
  EXPECT_TRUE(SLMEqual(a, b));
  a.nSol = b.nSol = 2;
  // Two solutions use steps[0] and steps[1]; a difference at index 2 is ignored, one at index 1 is
  // not.
  b.steps[2] = 99;
  EXPECT_TRUE(SLMEqual(a, b));
  b.steps[1] = 99;
  EXPECT_FALSE(SLMEqual(a, b));
  TAutoAccMethod x, y;
  // The lengths are compared with a tolerance: 1e-10 apart is equal, 1e-7 apart is not.
  y.AutoAccMinInt = x.AutoAccMinInt + 1e-10;
  EXPECT_TRUE(AutoAccMethodEqual(x, y));
  y.AutoAccMinInt = x.AutoAccMinInt + 1e-7;
  EXPECT_FALSE(AutoAccMethodEqual(x, y));
}

TEST_F(SolMethodTest, ReadingFromIni) {
  TSLMethod m;
  SetJohansen(m);
  // An empty section name reads "Solution Method". Keys absent from the text give the Gragg
  // defaults and do not keep the Johansen values already in m.
  ReadSLMethodFromIni(*Ini("[Solution Method]\r\nAutomatic accuracy=1\r\n"), "", true, m);
  EXPECT_EQ(m.soltype, 3);
  EXPECT_EQ(m.steps, (std::array<std::int32_t, 3>{2, 4, 6}));
  EXPECT_TRUE(m.AutoAccDo);
  auto two = Ini("[S]\r\nMethod=2\r\nNSOL=2\r\nSteps1=3\r\nSteps2=5\r\nSteps3=0\r\nNon Auto Acc Subint=0\r\n");
  // With true the stored Method=2 is not taken and Gragg stays; with false the same text gives
  // Euler with steps 3, 5, 0. A stored subinterval count of 0 gives 1.
  ReadSLMethodFromIni(*two, "S", true, m);
  EXPECT_EQ(m.soltype, 3);
  EXPECT_EQ(m.NonAutoAccSubInt, 1);
  ReadSLMethodFromIni(*two, "S", false, m);
  EXPECT_EQ(m.soltype, 2);
  EXPECT_EQ(m.steps, (std::array<std::int32_t, 3>{3, 5, 0}));
  TAutoAccMethod a;
  seam->Answer(wnd::mrOk);
  // Unreadable text shows a message and falls back to 0.001, while the out-of-range criterion 7
  // becomes Data.
  ReadAutoAccMethodFromIni(*Ini("[Solution Method]\r\nAuto Acc Min Int=abc\r\nAuto Acc Criterion=7\r\n"), "", a);
  EXPECT_EQ(Dialog(0).Text, "Error converting abc to real.");
  EXPECT_DOUBLE_EQ(a.AutoAccMinInt, 0.001);
  EXPECT_EQ(a.AutoAccCriterion, kestypes::TAutoAccCriterion::Data);
}

TEST_F(SolMethodTest, DialogRules) {
  SetGragg(state.MainSLMethod);
  TSolveMethodDlg d;
  d.FormCreate();
  // MethodRG counts from 0 and soltype from 1, so Gragg is 2 here and 3 in the record.
  EXPECT_EQ(d.MethodRG, 2);
  EXPECT_EQ(d.Edit[1], "4");
  // Euler, Gragg, Euler: Euler keeps its steps within one opening.
  d.MethodRGClick(1);
  d.Edit[0] = "5";
  d.MethodRGClick(2);
  EXPECT_EQ(d.Edit[0], "2");
  d.MethodRGClick(1);
  EXPECT_EQ(d.Edit[0], "5");
  // Johansen: one solution, one step.
  d.MethodRGClick(0);
  EXPECT_EQ(d.NSolRG, 0);
  EXPECT_FALSE(d.EditVisible[1]);
  EXPECT_FALSE(d.NSolEnabled);
  // Fewer than three solutions switch automatic accuracy off.
  d.MethodRGClick(2);
  d.AutoAccCheckBoxClick(true);
  EXPECT_TRUE(state.MainSLMethod.AutoAccDo);
  // NSolRG also counts from 0: index 1 means two solutions. The handler changes the shared record
  // at once, before OK.
  d.NSolRGClick(1);
  EXPECT_FALSE(state.MainSLMethod.AutoAccDo);
  EXPECT_FALSE(d.AutoAccCheckBoxEnabled);

  // method is the zero-based button index, nsol the real number of solutions, and focus the
  // one-based number of the edit box that gets the focus.
  struct Case {
    int method, nsol;
    std::array<const char*, 3> steps;
    std::string message;
    int focus;
  };
  // The first case also mixes odd and even, yet the minimum-steps message wins. In the last case 5
  // is the odd one out, but the focus still goes to box 2.
  const std::vector<Case> cases = {
      {2, 3, {"1", "4", "6"}, "For Gragg or MidPoint,\r\nFirst solution must have 2 or more steps", 1},
      {1, 2, {"3", "3", "9"}, "Sequence of steps must be increasing", 2},
      {1, 3, {"3", "4", "4"}, "Sequence of steps must be increasing", 3},
      {2, 3, {"2", "3", "4"}, "For Gragg or MidPoint,\r\nSteps must be ALL odd or ALL even", 2},
      {3, 3, {"2", "4", "5"}, "For Gragg or MidPoint,\r\nSteps must be ALL odd or ALL even", 2},
  };
  for (const Case& c : cases) {
    SetGragg(state.MainSLMethod);
    TSolveMethodDlg e;
    e.FormCreate();
    e.MethodRGClick(c.method);
    e.NSolRGClick(c.nsol - 1);
    // Steps are typed after the clicks, because choosing a method refills the boxes.
    for (int i = 0; i < 3; ++i) e.Edit[static_cast<std::size_t>(i)] = c.steps[static_cast<std::size_t>(i)];
    seam->Answer(wnd::mrOk);
    EXPECT_FALSE(e.FormClose(true));
    EXPECT_EQ(seam->Shown().back().Text, c.message);
    EXPECT_EQ(e.FocusedEdit, c.focus);
  }
  // OK with a changed method; Cancel restores.
  SetGragg(state.MainSLMethod);
  TSolveMethodDlg ok;
  ok.FormCreate();
  ok.Edit = {"4", "6", "8"};
  EXPECT_TRUE(ok.FormClose(true));
  EXPECT_TRUE(state.SLMethodChanged);
  EXPECT_EQ(state.MainSLMethod.steps, (std::array<std::int32_t, 3>{4, 6, 8}));
  TSolveMethodDlg cancel;
  cancel.FormCreate();
  // The click has already altered the shared record, so Cancel must bring Gragg back. The OK above
  // left SLMethodChanged true, so false here shows that this dialog cleared it.
  cancel.MethodRGClick(0);
  EXPECT_TRUE(cancel.FormClose(false));
  EXPECT_FALSE(state.SLMethodChanged);
  EXPECT_EQ(state.MainSLMethod.soltype, 3);
}

TEST_F(SolMethodTest, JobModelWordsAndSlots) {
  simdet::TSimRecord& r = R();
  EXPECT_EQ(runeng::SimForYearDesc(r, 3, 2, true, true), "Simulation for year 1999 (period number 2) of the Policy");
  EXPECT_EQ(runeng::BotJobForYearDesc(r, 1), "BOT job for year 1998");
  EXPECT_EQ(runeng::YearOrPeriodString(), "period");
  runeng::TOneDosJob& j = runeng::engine.BigJobDetails.CurrentDosJobsArray[2];
  j.Running = true;
  j.SimType = 3;
  j.JobName = "spreon";
  j.YearNo = 2;
  // A running spreon job also counts as totvex, but not as cumsol.
  EXPECT_TRUE(runeng::ThisSSJobIsRunning(3, "totvex"));
  EXPECT_FALSE(runeng::ThisSSJobIsRunning(3, "cumsol"));
  j.JobName = "bot";
  j.SimType = 2;
  EXPECT_TRUE(runeng::BotJobIsRunning(2));
  // Type and period match the running job, but its name is "bot", so it is not a sim.
  EXPECT_FALSE(runeng::SimIsRunning(2, 2));
  runeng::engine.BigJobDetails.SimStartYearNo[1] = 2;
  runeng::engine.BigJobDetails.SimEndYearNo[1] = 3;
  // The period comes first, then the sim type: 3 lies within 2 to 3, and 4 is past the end.
  EXPECT_TRUE(runeng::JobDoesThisYearOfThisSimType(3, 1));
  EXPECT_FALSE(runeng::JobDoesThisYearOfThisSimType(4, 1));
  EXPECT_FALSE(runeng::JobDoesThisYearOfThisSimType(2, 4));
  runeng::TSimTypeBoolArray a, b, c;
  a[1] = true;
  c[3] = true;
  EXPECT_EQ(runeng::MaxPartsToDo(a, b, c), 2);
}

TEST_F(SolMethodTest, BatchFileSwitchForSims) {
  dravol::State& s = dravol::state;
  kestypes::TKXVersionInfo v;
  v.KXVerKnown = v.CompilerKnown = true;
  v.KXVer = 121003;
  v.CompilerName = "GF64";
  // Ticked beforehand, so that the first call has something to clear.
  s.NotWinconsoleExeCheckBox = true;
  runeng::UpdateUseBatForSim(v);
  EXPECT_FALSE(s.NotWinconsoleExeCheckBox);
  EXPECT_FALSE(runeng::engine.UseBatForSim);
  v.CompilerName = "F77L3";
  v.KXVer = 60000;
  runeng::UpdateUseBatForSim(v);
  EXPECT_TRUE(s.NotWinconsoleExeCheckBox);
  EXPECT_TRUE(runeng::engine.UseBatForSim);
  // This option overrides the compiler and version that asked for a batch file just above.
  s.NeverUseBatJobforSims1 = true;
  runeng::UpdateUseBatForSim(v);
  EXPECT_FALSE(runeng::engine.UseBatForSim);
  EXPECT_FALSE(runeng::TryingToRun64BitExeUnderWin32("/bin/true"));
}

}  // namespace
