/*
 * Tests the solution method from its text and ini forms up to the window. One group drives the
 * free functions and the dialog's rule object directly, without a window, and also covers some
 * job-model helpers and the batch-file switch. The other group creates the real form and acts on
 * its controls, with answers queued on `seam` before the dialog opens. Both work on the shared
 * `state`, so a test sets the method there first, and does so before it creates a form or calls
 * FormCreate, which read it at that moment.
 */
#include "gui/sim/solmdlg.h"

#include "gui/engine/jobmodel.h"
#include "gui/forms/kxhelp.h"
#include "gui/main/app_test_support.h"
#include "gui/support/kxinifiles.h"

namespace {

using namespace solmdlg;

class SolMethodTest : public app_test::AppTest {
 protected:
  // Each call writes the same path again, so the cache is closed before the read; otherwise a file
  // cached from an earlier call could stand in for the new body.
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
  // Only the steps of the solutions in use are named: 2-4, although the third step is still 6.
  m.nSol = 2;
  EXPECT_EQ(SlDescription(m), "Gragg: 2-4 steps extrapolation");  // two solutions: subintervals not mentioned
  SetJohansen(m);
  EXPECT_EQ(SolCMFline2(m), "Steps = 1;");
  EXPECT_EQ(SlDescription(m), "Johansen: 1 step");
  m.soltype = 2;
  m.nSol = 1;
  m.steps = {7, 0, 0};
  EXPECT_EQ(SlDescription(m), "Euler: 7 steps");
  // The method numbers run from 1 to 4, so 5 has no name and the lookup throws instead of giving a
  // wrong line.
  m.soltype = 5;
  EXPECT_THROW(SolCMFline1(m), std::out_of_range);

  TAutoAccMethod a;
  SetDefaultAutoAccMethod(a);
  // The leading blank holds the place of a sign, which keeps the field at ten characters; -250
  // below fills that place with its minus.
  EXPECT_EQ(SciField10(0.001), " 1.0E-0003");
  EXPECT_EQ(SciField10(0.00001), " 1.0E-0005");
  EXPECT_EQ(SciField10(-250), "-2.5E+0002");
  // Rounding carries into the exponent: 0.000999 is 9.99E-4, which rounds to 10.0E-4 and has to be
  // written as 1.0E-3.
  EXPECT_EQ(SciField10(0.000999), " 1.0E-0003");
  rtl::TextFile f;
  const std::string cmf = path("a.cmf");
  rtl::AssignFile(f, cmf);
  rtl::Rewrite(f);
  WriteAutoAccOptionsToCmf(a, f);
  WriteSubIntToCmf(3, f);
  rtl::CloseFile(f);
  const std::string text = app_test::ReadFile(cmf);
  // Two blanks follow the equals sign: one from the line itself and one from the field's empty
  // sign place.
  EXPECT_NE(text.find("minimum subinterval length =  1.0E-0003;"), std::string::npos);
  EXPECT_NE(text.find("automatic accuracy = yes;"), std::string::npos);
  EXPECT_NE(text.find("accuracy criterion = Data;"), std::string::npos);
  EXPECT_NE(text.find("minimum subinterval fails = stop;"), std::string::npos);
  EXPECT_NE(text.find("subintervals = 3;"), std::string::npos);
  TSLMethod g;
  SetGragg(g);
  g.AutoAccDo = true;
  // With automatic accuracy on, the count comes from the automatic-accuracy record, whose default
  // is 2, and not from the method's own NonAutoAccSubInt.
  EXPECT_EQ(SlDescriptionV2(g, a), "Gragg: 2-4-6 steps extrapolation (Auto Acc, 2 subint)");
}

// Two methods are equal when the settings they use are equal. Each step below changes a field that
// is out of use and expects equality, then one that counts.
TEST_F(SolMethodTest, Equality) {
  TSLMethod a, b;
  SetJohansen(a);
  SetJohansen(b);
  // Johansen takes one step whatever the array holds, so these steps do not count.
  b.steps = {9, 9, 9};
  EXPECT_TRUE(SLMEqual(a, b));
  SetGragg(a);
  SetGragg(b);
  a.AutoAccDo = b.AutoAccDo = true;
  // This count applies only without automatic accuracy, which is on in both methods here.
  b.NonAutoAccSubInt = 5;
  EXPECT_TRUE(SLMEqual(a, b));
  a.nSol = b.nSol = 2;
  // The third step is idle with two solutions; the second, changed next, is in use and breaks the
  // equality.
  b.steps[2] = 99;
  EXPECT_TRUE(SLMEqual(a, b));
  b.steps[1] = 99;
  EXPECT_FALSE(SLMEqual(a, b));
  TAutoAccMethod x, y;
  // Real numbers are compared with a tolerance that lies somewhere between the two differences
  // tried here: 1e-10 passes as equal and 1e-7 does not.
  y.AutoAccMinInt = x.AutoAccMinInt + 1e-10;
  EXPECT_TRUE(AutoAccMethodEqual(x, y));
  y.AutoAccMinInt = x.AutoAccMinInt + 1e-7;
  EXPECT_FALSE(AutoAccMethodEqual(x, y));
}

TEST_F(SolMethodTest, ReadingFromIni) {
  TSLMethod m;
  SetJohansen(m);
  // The section gives no method, so Gragg with 2, 4, 6 replaces the Johansen set above, yet the
  // automatic-accuracy flag is still taken from the file.
  ReadSLMethodFromIni(*Ini("[Solution Method]\r\nAutomatic accuracy=1\r\n"), "", true, m);
  EXPECT_EQ(m.soltype, 3);
  EXPECT_EQ(m.steps, (std::array<std::int32_t, 3>{2, 4, 6}));
  EXPECT_TRUE(m.AutoAccDo);
  // The zeros are the point of this section. With GraggIfMissing a 0 counts as missing, so Euler
  // with steps 3 and 5 is dropped for the default method; without it the same section is taken as
  // it stands.
  auto two = Ini("[S]\r\nMethod=2\r\nNSOL=2\r\nSteps1=3\r\nSteps2=5\r\nSteps3=0\r\nNon Auto Acc Subint=0\r\n");
  ReadSLMethodFromIni(*two, "S", true, m);
  EXPECT_EQ(m.soltype, 3);
  EXPECT_EQ(m.NonAutoAccSubInt, 1);
  ReadSLMethodFromIni(*two, "S", false, m);
  EXPECT_EQ(m.soltype, 2);
  EXPECT_EQ(m.steps, (std::array<std::int32_t, 3>{3, 5, 0}));
  TAutoAccMethod a;
  // Queued before the read, because text that is not a number brings up a message that needs an
  // answer.
  seam->Answer(wnd::mrOk);
  ReadAutoAccMethodFromIni(*Ini("[Solution Method]\r\nAuto Acc Min Int=abc\r\nAuto Acc Criterion=7\r\n"), "", a);
  EXPECT_EQ(Dialog(0).Text, "Error converting abc to real.");
  EXPECT_DOUBLE_EQ(a.AutoAccMinInt, 0.001);
  // The criterion has three values, so 7 is out of range and gives Data.
  EXPECT_EQ(a.AutoAccCriterion, kestypes::TAutoAccCriterion::Data);
}

TEST_F(SolMethodTest, DialogRules) {
  SetGragg(state.MainSLMethod);
  TSolveMethodDlg d;
  d.FormCreate();
  EXPECT_EQ(d.MethodRG, 2);
  EXPECT_EQ(d.Edit[1], "4");
  // Euler, Gragg, Euler: Euler keeps its steps within one opening.
  d.MethodRGClick(1);
  // Setting Edit stands for typing. The next MethodRGClick stores these steps for Euler before it
  // loads Gragg's.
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
  // The click writes to state.MainSLMethod at once, without waiting for OK; that is why a
  // cancelled dialog has to restore the method.
  d.AutoAccCheckBoxClick(true);
  EXPECT_TRUE(state.MainSLMethod.AutoAccDo);
  d.NSolRGClick(1);
  EXPECT_FALSE(state.MainSLMethod.AutoAccDo);
  EXPECT_FALSE(d.AutoAccCheckBoxEnabled);

  // `method` is a 0-based item, `nsol` a count from 1 to 3, and `focus` the 1-based edit that
  // should get the focus.
  struct Case {
    int method, nsol;
    std::array<const char*, 3> steps;
    std::string message;
    int focus;
  };
  // Each row breaks one rule. In {3, 3, 9} with two solutions the second step does not exceed the
  // first, and the 9 is not in use. A mix of odd and even puts the focus on edit 2 even when the
  // third step is the odd one out, as in {2, 4, 5}.
  const std::vector<Case> cases = {
      {2, 3, {"1", "4", "6"}, "For Gragg or MidPoint,\r\nFirst solution must have 2 or more steps", 1},
      {1, 2, {"3", "3", "9"}, "Sequence of steps must be increasing", 2},
      {1, 3, {"3", "4", "4"}, "Sequence of steps must be increasing", 3},
      {2, 3, {"2", "3", "4"}, "For Gragg or MidPoint,\r\nSteps must be ALL odd or ALL even", 2},
      {3, 3, {"2", "4", "5"}, "For Gragg or MidPoint,\r\nSteps must be ALL odd or ALL even", 2},
      // What the model refuses, in its words: Euler with no steps.
      {1, 1, {"0", "4", "6"}, "Number of steps must be at least 1.", 1},
      {1, 2, {"-2", "4", "6"}, "Number of steps must be integer and at least 1.", 1},
  };
  // The steps are set last because choosing a method refills the edits. Each case starts from
  // Gragg and a new dialog, so no stored steps carry over from the case before.
  for (const Case& c : cases) {
    SetGragg(state.MainSLMethod);
    TSolveMethodDlg e;
    e.FormCreate();
    e.MethodRGClick(c.method);
    e.NSolRGClick(c.nsol - 1);
    for (int i = 0; i < 3; ++i) e.Edit[static_cast<std::size_t>(i)] = c.steps[static_cast<std::size_t>(i)];
    seam->Answer(wnd::mrOk);
    EXPECT_FALSE(e.FormClose(true));
    EXPECT_EQ(seam->Shown().back().Text, c.message);
    EXPECT_EQ(e.FocusedEdit, c.focus);
  }
  // One solution: the subintervals, which the dialog does not show, are one.
  state.MainSLMethod = TSLMethod{2, 3, {2, 4, 6}, 3, false};
  // Opens on Euler with three solutions and three subintervals, so the 1 expected at the end must
  // come from the change to one solution.
  TSolveMethodDlg one;
  one.FormCreate();
  EXPECT_EQ(one.SubIntSpinEdit, 3);
  one.NSolRGClick(0);
  EXPECT_FALSE(one.SubIntVisible);
  EXPECT_TRUE(one.FormClose(true));
  EXPECT_EQ(state.MainSLMethod.NonAutoAccSubInt, 1);
  // OK with a changed method; Cancel restores.
  SetGragg(state.MainSLMethod);
  TSolveMethodDlg ok;
  ok.FormCreate();
  ok.Edit = {"4", "6", "8"};
  EXPECT_TRUE(ok.FormClose(true));
  EXPECT_TRUE(state.SLMethodChanged);
  EXPECT_EQ(state.MainSLMethod.steps, (std::array<std::int32_t, 3>{4, 6, 8}));
  // Opens on the 4, 6, 8 accepted above. Closing without OK still returns true, since the step
  // checks cannot hold such a close back.
  TSolveMethodDlg cancel;
  cancel.FormCreate();
  cancel.MethodRGClick(0);
  EXPECT_TRUE(cancel.FormClose(false));
  EXPECT_FALSE(state.SLMethodChanged);
  EXPECT_EQ(state.MainSLMethod.soltype, 3);
}

TEST_F(SolMethodTest, JobModelWordsAndSlots) {
  simdet::TSimRecord& r = R();
  // The arguments are the simulation, 3 for the policy, and then the year number. Year 1 is 1998
  // in this record, as the next line shows, so year 2 is 1999.
  EXPECT_EQ(runeng::SimForYearDesc(r, 3, 2, true, true), "Simulation for year 1999 (period number 2) of the Policy");
  EXPECT_EQ(runeng::BotJobForYearDesc(r, 1), "BOT job for year 1998");
  EXPECT_EQ(runeng::YearOrPeriodString(), "period");
  runeng::TOneDosJob& j = runeng::engine.BigJobDetails.CurrentDosJobsArray[2];
  j.Running = true;
  j.SimType = 3;
  j.JobName = "spreon";
  j.YearNo = 2;
  // A running "spreon" job answers for "totvex" but not for "cumsol".
  EXPECT_TRUE(runeng::ThisSSJobIsRunning(3, "totvex"));
  EXPECT_FALSE(runeng::ThisSSJobIsRunning(3, "cumsol"));
  j.JobName = "bot";
  j.SimType = 2;
  EXPECT_TRUE(runeng::BotJobIsRunning(2));
  // The slot matches simulation 2 and year 2, but its job is "bot", which does not count as a
  // simulation.
  EXPECT_FALSE(runeng::SimIsRunning(2, 2));
  // Simulation 1 covers years 2 to 3, both ends included: year 3 is in and year 4 is out.
  // Simulation 4 has been given no years here, so year 2 is not in it.
  runeng::engine.BigJobDetails.SimStartYearNo[1] = 2;
  runeng::engine.BigJobDetails.SimEndYearNo[1] = 3;
  EXPECT_TRUE(runeng::JobDoesThisYearOfThisSimType(3, 1));
  EXPECT_FALSE(runeng::JobDoesThisYearOfThisSimType(4, 1));
  EXPECT_FALSE(runeng::JobDoesThisYearOfThisSimType(2, 4));
  // One flag in `a` and one in `c`, at different places, with none in `b`, make two parts.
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
  // Starts as true so that the false expected below can only come from the call.
  s.NotWinconsoleExeCheckBox = true;
  runeng::UpdateUseBatForSim(v);
  EXPECT_FALSE(s.NotWinconsoleExeCheckBox);
  EXPECT_FALSE(runeng::engine.UseBatForSim);
  v.CompilerName = "F77L3";
  v.KXVer = 60000;
  runeng::UpdateUseBatForSim(v);
  EXPECT_TRUE(s.NotWinconsoleExeCheckBox);
  EXPECT_TRUE(runeng::engine.UseBatForSim);
  // This setting overrules the version and compiler that turned the batch file on just before.
  s.NeverUseBatJobforSims1 = true;
  runeng::UpdateUseBatForSim(v);
  EXPECT_FALSE(runeng::engine.UseBatForSim);
  EXPECT_FALSE(runeng::TryingToRun64BitExeUnderWin32("/bin/true"));
}

}  // namespace

namespace {

using namespace solmdlg;

// Looks up a control of the drawn dialog by name and kind.
template <class T>
T* Ctl(wnd::TForm& f, const std::string& name) {
  // The cast gives null both for a name not found and for a control of another kind. The failed
  // check does not stop the test, so the null still goes back to the caller.
  auto* c = dynamic_cast<T*>(f.FindControl(name));
  EXPECT_NE(c, nullptr) << name;
  return c;
}

class SolMethodWindowTest : public app_test::AppTest {};

TEST_F(SolMethodWindowTest, OpensWithTheMethodAndItsLimits) {
  SetGragg(state.MainSLMethod);
  state.MainSLMethod.NonAutoAccSubInt = 3;
  TSolveMethodForm f;
  EXPECT_EQ(f.Caption(), "Choose Solution Method");
  EXPECT_EQ(f.Font().Name, "Arial");
  EXPECT_EQ(f.Font().Size(), 8);
  EXPECT_EQ(f.Width(), 360);
  // Without automatic accuracy the options group is hidden and the dialog
  // ends a third of a button's height below the buttons.
  EXPECT_FALSE(f.AccGroupBox->Visible());
  // In numbers 196 + 25 + 8 = 229, the same sum as ShortHeight.
  EXPECT_EQ(f.Height(), f.OKBtn->Top() + f.OKBtn->Height() + f.OKBtn->Height() / 3);
  // Hidden because AutoAccAvailable is false, whatever the method.
  EXPECT_FALSE(f.AutoAccCheckBox->Visible());

  EXPECT_EQ(f.MethodRG->Caption(), " Method ");
  EXPECT_EQ(f.MethodRG->Items(), (std::vector<std::string>{"Johansen", "Euler", "Gragg", "Midpoint"}));
  EXPECT_EQ(f.MethodRG->Columns(), 4);
  EXPECT_EQ(f.MethodRG->ItemIndex(), 2);
  EXPECT_EQ(f.NSolRG->Items(), (std::vector<std::string>{"1 solution", "2 solutions", "3 solutions"}));
  EXPECT_EQ(f.NSolRG->ItemIndex(), 2);
  EXPECT_EQ(f.StepsBox->Caption(), " Steps per solution ");
  for (int i = 0; i < 3; ++i) {
    wnd::TEdit* e = f.Edit[static_cast<std::size_t>(i)];
    EXPECT_EQ(e->Text(), std::to_string(2 * i + 2));
    EXPECT_TRUE(e->Visible());
    EXPECT_EQ(e->MaxLength(), 3);
    EXPECT_TRUE(e->NumbersOnly());
  }
  EXPECT_EQ(f.SubIntSpinEdit->Value(), 3);
  EXPECT_TRUE(f.SubIntSpinEdit->Visible());

  struct Spin {
    const char* name;
    int lo, hi, step;
  };
  for (const Spin& s : {Spin{"SubIntSpinEdit", 1, 100, 1}, Spin{"PercentSpinEdit", 60, 99, 5},
                        Spin{"FiguresSpinEdit", 1, 6, 1}, Spin{"MinIntSpinEdit", -9, -1, 1}}) {
    auto* e = Ctl<wnd::TSpinEdit>(f, s.name);
    EXPECT_EQ(e->MinValue(), s.lo) << s.name;
    EXPECT_EQ(e->MaxValue(), s.hi) << s.name;
    EXPECT_EQ(e->Increment(), s.step) << s.name;
    EXPECT_TRUE(e->ArrowsOnly()) << s.name;
  }
  struct Text {
    const char* name;
    const char* caption;
  };
  // Captions are read through the base control, so one loop serves labels, a group box and a check
  // box alike. The warning text comes from the rules, not from the form's own layout.
  for (const Text& t : {Text{"SubIntLabel", "Sub-intervals"}, Text{"PercentLabel", "Percent"},
                        Text{"FiguresLabel", "Figures"}, Text{"MinIntLabel", "Min subint=10^n"},
                        Text{"CriterionLabel", "Criterion"}, Text{"FailActionLabel", "If fail at min subint..."},
                        Text{"AccGroupBox", " Automatic accuracy options "}, Text{"AutoAccCheckBox", "Automatic Accuracy"},
                        Text{"WarningLabel",
                             "WARNING -- Inappropriate options for automatic accuracy may lead to excessive solution "
                             "times."}})
    EXPECT_EQ(f.FindControl(t.name)->Caption(), t.caption) << t.name;
  EXPECT_EQ(f.CriterionComboBox->Items(), (std::vector<std::string>{"Data", "Solution", "Both"}));
  EXPECT_EQ(f.FailActionComboBox->Items(), (std::vector<std::string>{"STOP", "Continue"}));
  EXPECT_EQ(f.FailActionComboBox->Text(), "STOP");
  EXPECT_EQ(f.MinIntSpinEdit->Value(), -3);

  // A stored automatic-accuracy count above 100 stretches the subinterval limit.
  state.MainAutoAccMethod.AutoAccSubint = 150;
  // A second form is needed because the limit is set once, in the constructor.
  TSolveMethodForm g;
  EXPECT_EQ(g.SubIntSpinEdit->MaxValue(), 150);
}

TEST_F(SolMethodWindowTest, UserChoicesGoThroughTheRulesAndOkKeepsThem) {
  SetGragg(state.MainSLMethod);
  TSolveMethodForm f;
  wnd::DialogAnswer a;
  a.Click = "OK";
  // Runs while the dialog is up, before the queued OK is pressed, so these lines play the user's
  // part.
  a.Inspect = [&](wnd::TForm&) {
    // Euler with steps of its own, Gragg, then Euler again: Euler's steps stay.
    f.MethodRG->Click(1);
    EXPECT_EQ(f.Edit[0]->Text(), "3");
    // Cleared first so that the typed 5 stands alone and is not joined to the 3 already there.
    f.Edit[0]->SetText("");
    f.Edit[0]->TypeText("5");
    f.Edit[1]->SetText("7");
    f.Edit[2]->SetText("9");
    // This click must read the edits before the rule runs; the 5 and 9 checked after the return to
    // Euler prove that it did.
    f.MethodRG->Click(2);
    EXPECT_EQ(f.Edit[0]->Text(), "2");
    f.MethodRG->Click(1);
    EXPECT_EQ(f.Edit[0]->Text(), "5");
    EXPECT_EQ(f.Edit[2]->Text(), "9");
    // Johansen: one solution, one step, the solutions' group disabled.
    f.MethodRG->Click(0);
    EXPECT_EQ(f.NSolRG->ItemIndex(), 0);
    EXPECT_FALSE(f.NSolRG->Enabled());
    EXPECT_FALSE(f.Edit[1]->Visible());
    EXPECT_FALSE(f.SubIntSpinEdit->Visible());
    EXPECT_FALSE(f.SubIntLabel->Visible());
    // Back to Euler, down to two solutions, two subintervals.
    f.MethodRG->Click(1);
    f.NSolRG->Click(1);
    EXPECT_TRUE(f.Edit[1]->Visible());
    EXPECT_FALSE(f.Edit[2]->Visible());
    // Goes from 1 to 2. The handler passes the value on at once, so OK finds it without reading
    // the spin edit.
    f.SubIntSpinEdit->StepBy(1);
  };
  seam->Answer(a);
  EXPECT_EQ(f.Execute(), wnd::mrOk);
  EXPECT_TRUE(state.SLMethodChanged);
  EXPECT_EQ(state.MainSLMethod.soltype, 2);
  EXPECT_EQ(state.MainSLMethod.nSol, 2);
  EXPECT_EQ(state.MainSLMethod.steps[0], 5);
  EXPECT_EQ(state.MainSLMethod.steps[1], 7);
  EXPECT_EQ(state.MainSLMethod.NonAutoAccSubInt, 2);
  EXPECT_EQ(SlDescription(state.MainSLMethod), "Euler: 5-7 steps extrapolation");
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_EQ(Dialog(0).Caption, "Choose Solution Method");
  EXPECT_EQ(Dialog(0).Buttons, (std::vector<std::string>{"OK", "Cancel", "Help"}));
  EXPECT_EQ(Dialog(0).Default, "OK");
}

// Three answers are queued in the order they are used: OK on a bad step, the error message, and OK
// again on the same dialog, which has stayed open.
TEST_F(SolMethodWindowTest, FailedStepChecksKeepTheDialogOpenOnTheEditNamed) {
  SetGragg(state.MainSLMethod);
  TSolveMethodForm f;
  wnd::DialogAnswer bad;
  bad.Click = "OK";
  // Gives 2, 3, 6, which rises but mixes odd and even.
  bad.Inspect = [&](wnd::TForm&) { f.Edit[1]->SetText("3"); };
  seam->Answer(bad);
  seam->Answer(wnd::mrOk);  // the error message
  wnd::DialogAnswer fixed;
  fixed.Click = "OK";
  fixed.Inspect = [&](wnd::TForm&) {
    EXPECT_TRUE(f.Edit[1]->Focused());
    // Both steps change, since 2, 8, 6 would be even throughout but no longer rising.
    f.Edit[1]->SetText("8");
    f.Edit[2]->SetText("10");
  };
  seam->Answer(fixed);
  EXPECT_EQ(f.Execute(), wnd::mrOk);
  // The dialog counts once although it was answered twice; the second entry is the error message.
  ASSERT_EQ(seam->Shown().size(), 2u);
  EXPECT_EQ(Dialog(1).Type, "error");
  EXPECT_EQ(Dialog(1).Text, "For Gragg or MidPoint,\r\nSteps must be ALL odd or ALL even");
  EXPECT_EQ(state.MainSLMethod.steps, (std::array<std::int32_t, 3>{2, 8, 10}));
  EXPECT_TRUE(state.SLMethodChanged);
}

TEST_F(SolMethodWindowTest, EveryOtherEndPutsTheMethodBack) {
  SetGragg(state.MainSLMethod);
  std::vector<std::string> opened;
  kxhelp::Opener = [&](const std::string& t) { opened.push_back(t); };
  state.SolveMethodHelpContext = 65609;
  {
    TSolveMethodForm f;
    wnd::DialogAnswer help;
    help.Click = "Help";
    // Changes the method to Midpoint before Help is pressed. Help leaves the dialog open, so the
    // Cancel queued next has a real change to undo.
    help.Inspect = [&](wnd::TForm&) { f.MethodRG->Click(3); };
    seam->Answer(help);
    seam->Click("Cancel");
    EXPECT_EQ(f.Execute(), wnd::mrCancel);
    EXPECT_EQ(f.HelpContext, 65609);
  }
  // The opener refers to the local `opened`, so it must be taken away before that vector goes out
  // of scope.
  kxhelp::Opener = nullptr;
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], kxhelp::HelpTarget(65609));
  EXPECT_EQ(state.MainSLMethod.soltype, 3);
  EXPECT_FALSE(state.SLMethodChanged);

  // Batch mode: no one answers, the dialog takes Cancel.
  seam.reset();
  TSolveMethodForm g;
  // The form's handlers work before it is shown, so the change to Johansen is already in the rules
  // when Execute starts, and the Cancel has to undo it.
  g.MethodRG->Click(0);
  EXPECT_EQ(g.Execute(), wnd::mrCancel);
  EXPECT_EQ(state.MainSLMethod.soltype, 3);
  EXPECT_FALSE(state.SLMethodChanged);
}

TEST_F(SolMethodWindowTest, AutomaticAccuracyOptionsShowAndFollowTheirControls) {
  SetGragg(state.MainSLMethod);
  state.MainSLMethod.AutoAccDo = true;
  TSolveMethodForm f;
  EXPECT_TRUE(f.AccGroupBox->Visible());
  EXPECT_EQ(f.Height(), f.AccGroupBox->Top() + f.AccGroupBox->Height() + f.OKBtn->Height() / 3);
  // Fixes the sum above as a number: 230 + 140 + 8.
  EXPECT_EQ(f.Height(), 378);
  EXPECT_EQ(f.SubIntSpinEdit->Value(), 2);  // the automatic-accuracy count
  EXPECT_EQ(f.PercentSpinEdit->Value(), 80);

  // A step is the control's own increment: 80 + 2 * 5 = 90 for the percentage, but 4 - 1 = 3
  // figures, an exponent of -3 - 2 = -5, and 2 + 3 = 5 subintervals.
  f.PercentSpinEdit->StepBy(2);
  f.FiguresSpinEdit->StepBy(-1);
  f.MinIntSpinEdit->StepBy(-2);
  f.CriterionComboBox->Select(2);
  f.FailActionComboBox->Select(1);
  f.SubIntSpinEdit->StepBy(3);
  const TAutoAccMethod& a = state.MainAutoAccMethod;
  EXPECT_EQ(a.AutoAccPercent, 90);
  EXPECT_EQ(a.AutoAccFigures, 3);
  EXPECT_DOUBLE_EQ(a.AutoAccMinInt, 1e-5);
  EXPECT_EQ(a.AutoAccCriterion, kestypes::TAutoAccCriterion::Both);
  EXPECT_FALSE(a.AutoAccFailStop);
  EXPECT_EQ(a.AutoAccSubint, 5);
  // The one spin edit serves two counts. With automatic accuracy on, it changed AutoAccSubint and
  // left this one alone.
  EXPECT_EQ(state.MainSLMethod.NonAutoAccSubInt, 1);

  // Two solutions switch automatic accuracy off and hide its options.
  f.NSolRG->Click(1);
  EXPECT_FALSE(state.MainSLMethod.AutoAccDo);
  EXPECT_FALSE(f.AccGroupBox->Visible());
  EXPECT_EQ(f.Height(), f.ShortHeight());
  // With automatic accuracy off, the same control shows the method's own count again.
  EXPECT_EQ(f.SubIntSpinEdit->Value(), 1);
  // The check box (hidden in this build) takes automatic accuracy back on with three solutions.
  f.NSolRG->Click(2);
  EXPECT_TRUE(f.AutoAccCheckBox->Enabled());
  f.AutoAccCheckBox->Click();
  EXPECT_TRUE(state.MainSLMethod.AutoAccDo);
  EXPECT_TRUE(f.AccGroupBox->Visible());
  // The automatic count of 5 outlived the switch off and on.
  EXPECT_EQ(f.SubIntSpinEdit->Value(), 5);
}

TEST_F(SolMethodWindowTest, TheAlternativeMethodIsEditedInTheSameDialog) {
  SetGragg(state.MainSLMethod);
  SetJohansen(state.AltSLMethod);
  wnd::DialogAnswer a;
  a.Click = "OK";
  // The form is local to ChooseAlternativeSolveMethod, so the test reaches its controls through
  // the argument and by name.
  a.Inspect = [](wnd::TForm& f) {
    EXPECT_EQ(f.Caption(), "Specify Alternative Solution Method");
    auto* rg = dynamic_cast<wnd::TRadioGroup*>(f.FindControl("MethodRG"));
    // Item 0 is Johansen: the dialog opened on the alternative method and not on the main method,
    // Gragg.
    EXPECT_EQ(rg->ItemIndex(), 0);
    rg->Click(3);
  };
  seam->Answer(a);
  EXPECT_TRUE(ChooseAlternativeSolveMethod(0));
  EXPECT_EQ(state.AltSLMethod.soltype, 4);
  EXPECT_EQ(state.AltSLMethod.steps, (std::array<std::int32_t, 3>{2, 4, 6}));
  // Still Gragg, although the dialog worked in the main method's place while it was open.
  EXPECT_EQ(state.MainSLMethod.soltype, 3);

  seam->Click("Cancel");
  EXPECT_FALSE(ChooseAlternativeSolveMethod(0));
  EXPECT_EQ(state.AltSLMethod.soltype, 4);
  // An OK by itself does not count as a change; the answer is true only when the method differs
  // from the one the dialog opened with.
  seam->Click("OK");  // nothing changed
  EXPECT_FALSE(ChooseSolveMethod(0));
  EXPECT_EQ(Dialog(2).Caption, "Choose Solution Method");
}

}  // namespace
