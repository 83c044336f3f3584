#include "gui/engine/recommands.h"

#include "gui/engine/bigjob.h"
#include "gui/engine/tolmekre.h"
#include "gui/main/app_test_support.h"

namespace {

using namespace runeng;

class RECommandsTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    R().NumYear = 4;
    R().TimeUnit = "year";
    R().StartDataYear = 2004;
    simdet::CalcDataYearForPeriod(R());
    simdet::CalcStringDescForPeriod(R());
    for (int p = 1; p <= 4; ++p) R().CMFbits[p][4] = p >= 3 ? "psh" : "";
    simdet::model.ModelFileName = path("prog/mod");
    auto& s = dravol::state;
    s.REIterationsBaseSpinEdit = 30;
    s.REIterationsRerunSpinEdit = 1;
    s.REIterationsPolicySpinEdit = 20;
  }
};

TEST_F(RECommandsTest, RunRequests) {
  struct Case {
    TRERun which;
    bool notRerun, noSS;
    std::array<int, 4> wanted, simStart, ssEnd;
  };
  const std::vector<Case> cases = {
      {TRERun::BaseToPolicy, false, false, {0, 30, 1, 20}, {0, 1, 1, 1}, {0, 4, 4, 4}},
      {TRERun::BaseAndRerun, false, false, {0, 30, 1, 0}, {0, 1, 1, 6}, {0, 4, 4, 0}},
      {TRERun::RerunAndPolicy, false, true, {0, 0, 1, 20}, {0, 6, 1, 1}, {0, 0, 0, 0}},
      {TRERun::BaseAndRerun, true, false, {0, 30, 0, 0}, {0, 1, 1, 6}, {0, 4, 4, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.which));
    dravol::UpdateRerunBaseWithPolClosures(c.notRerun);
    dravol::state.DoNotRunSSJobs1 = c.noSS;
    const auto q = RERunRequest(c.which);
    EXPECT_EQ(q.Wanted, c.wanted);
    EXPECT_EQ(q.SimStart, c.simStart);
    EXPECT_EQ(q.SSEnd, c.ssEnd);
  }
}

TEST_F(RECommandsTest, BoxFirstForRunsAndExtraIterations) {
  const std::string box =
      "If you want to do Rational Expectations, you need to\r\ncheck the \"Do Rational Expectations ?\" box on the Sim "
      "Overview page.";
  for (auto cmd : std::vector<std::function<void()>>{[] { RERunCommand(TRERun::BaseToPolicy); },
                                                     BaseDoExtraIterationsProcedure, PolicyDoExtraIterationsProcedure,
                                                     RerunofBaseDoExtraIterationsProcedure}) {
    seam->Answer(wnd::mrOk);
    cmd();
    EXPECT_EQ(seam->Shown().back().Text, box);
  }
  EXPECT_EQ(seam->Shown().size(), 4u);
  EXPECT_FALSE(engine.BigJobDetails.Running);
  dravol::state.DoRECheckBox = true;
  seam->Answer(wnd::mrOk);
  RerunofBaseDoExtraIterationsProcedure();
  EXPECT_EQ(seam->Shown().back().Text,
            "This is only possible if your NRO file allows more than one iteration of Rerun.\r\nIf so, please check the "
            "relevant menu item under the Rational Expectations menu.");
}

TEST_F(RECommandsTest, MenuOptionsSpinEditsAndLabel) {
  dravol::UpdateRerunBaseWithPolClosures(true);
  dravol::state.PreserveRECSVFiles1 = false;
  auto m = RationalExpectationsMenuState();
  EXPECT_EQ(m.BaseToPolicyCaption, "Run Base and Policy");
  EXPECT_FALSE(m.BaseAndRerunVisible || m.RerunAndPolicyVisible || m.ViewCSVEnabled || m.RerunExtraVisible);
  EXPECT_TRUE(m.ViewHeaderArrayEnabled && m.ViewROREXTEnabled && m.RunCommandsEnabled);
  dravol::UpdateRerunBaseWithPolClosures(false);
  dravol::state.DeveloperMode = true;
  dravol::state.NROFileAllowsSeveralREIterationsonRerun1 = true;
  engine.BigJobDetails.Running = true;
  m = RationalExpectationsMenuState();
  EXPECT_EQ(m.BaseToPolicyCaption, "Run Base, BaseRerun and Policy");
  EXPECT_TRUE(m.RerunExtraVisible && m.SeveralRerunOptionVisible);
  EXPECT_FALSE(m.RunCommandsEnabled || m.RerunExtraEnabled);
  engine.BigJobDetails.Running = false;
  dravol::state.NROFileAllowsSeveralREIterationsonRerun1 = false;

  struct Case {
    TREOption option;
    std::string text;
  };
  const std::vector<Case> cases = {
      {TREOption::CreateHAR, "Will not preserve Convergence HAR Files"},
      {TREOption::PreserveCSV, "Will preserve Convergence CSV Files"},
      {TREOption::StandardChecks, "Will not carry out standard TOLMEK checks when doing rational expectations."},
      {TREOption::SeveralRerunIterations,
       "Will allow more than one iteration when doing the Rerun under rational expectations.\r\nNote that the NRO "
       "file for your model must also allow this."},
      {TREOption::SeveralRerunIterations,
       "Will not allow more than one iteration when doing the Rerun under rational expectations."},
  };
  for (const auto& c : cases) {
    seam->Answer(wnd::mrOk);
    REOptionClick(c.option);
    EXPECT_EQ(seam->Shown().back().Text, c.text);
  }
  // The Rerun spin edit goes back to 1 after start-up.
  const std::size_t shown = seam->Shown().size();
  dravol::state.REIterationsRerunSpinEdit = 3;
  REIterationsRerunSpinEditChange();  // start-up not finished: kept
  EXPECT_EQ(dravol::state.REIterationsRerunSpinEdit, 3);
  dravol::state.StartUpDone = true;
  seam->Answer(wnd::mrOk);
  REIterationsRerunSpinEditChange();
  EXPECT_EQ(dravol::state.REIterationsRerunSpinEdit, 1);
  EXPECT_EQ(seam->Shown().size(), shown + 1);
  EXPECT_EQ(seam->Shown().back().Text, "Only one iteration is allowed for the Base Rerun.");
  // The label: first policy shock in period 3, two periods before it.
  dravol::state.DoRECheckBox = true;
  dravol::state.REPolicyStartSpinEdit = 2;
  REPolicyStartSpinEditChange();
  EXPECT_EQ(dravol::state.REPolicyStartLabel2, "periods before first Policy shock (ie, with sim for 2005)");
}

TEST_F(RECommandsTest, ViewsWithoutFilesSayWhatTheyLookFor) {
  dravol::state.DoRECheckBox = true;
  seam->Answer(wnd::mrOk);
  ViewREHARProcedure(3);
  const std::string t = seam->Shown().back().Text;
  EXPECT_EQ(t.rfind("Convergence HAR Files for the Policy are of the form \r\n   ", 0), 0u) << t;
  EXPECT_NE(t.find("_iter*.har\r\nThere are no such files."), std::string::npos) << t;
  // With a file the chooser opens, and the chosen file goes to the viewer.
  const std::string root = GetTolmekREIterationHARFileRoot(3);
  app_test::WriteFile(root + "21.har", "x");
  seam->AnswerText(root + "21.har");
  ViewREHARProcedure(3);
  EXPECT_EQ(seam->Shown().back().Kind, "open");
  EXPECT_EQ(dravol::state.LauncherCalls.back().find("LaunchLumivar("), 0u);
}

}  // namespace
