/*
 * Checks the warning summary at two levels. One test feeds small logs to GetWarningsFromLog and
 * compares the copied lines exactly; the others run the whole command on a simulation and look at
 * the dialogs, the summary file and the recorded launcher calls. Answers to dialogs are queued on
 * seam before the call that shows them, and the dialogs and launcher calls add up within a test,
 * so later checks count the earlier ones as well.
 */
#include "gui/main/logwarn.h"

#include "gui/main/app_test_support.h"
#include "gui/sim/simnames.h"
#include "platform/rtl/sysutils.h"

namespace {

using namespace dravol;

class LogWarnTest : public app_test::AppTest {
 protected:
  // A model, and policy shocks from period 2 on.
  void SetUpSim() {
    // A model name and the policy entries from period 2 on let the first policy period be found;
    // without the model name ListAllLogNames returns nothing, as the last test shows.
    simdet::model.ModelFileName = path("prog/model");
    for (int p = 1; p <= R().NumYear; ++p) R().CMFbits[p][4] = p >= 2 ? "pol" : "";
  }
  // Passes false for skip, so these names match the listed ones while the base rerun is not left
  // out.
  std::string Log(int p, int t) { return rtl::ExtractFileName(simdet::GetLogFileName(R(), p, t, false)); }
};

std::string Lines(std::initializer_list<std::string> l) {
  std::string s;
  for (const auto& x : l) s += x + "\n";
  return s;
}

// Each case isolates a way a paragraph can end: a point, the limit of ten, an empty line or a line
// without enough indent.
TEST_F(LogWarnTest, ParagraphsOfOneLog) {
  std::vector<std::string> twelve;
  for (int i = 1; i <= 12; ++i) twelve.push_back("    more " + std::to_string(i));
  struct Case {
    const char* name;
    std::string log;
    int count;
    std::vector<std::string> out;
  };
  std::string longLog = "%%WARN long one\n";
  for (const auto& l : twelve) longLog += l + "\n";
  std::vector<std::string> longOut = {"a.log :", "Log File Line 1 :", "%%WARN long one"};
  // Twelve continuation lines go in and ten are expected, after the log's name, the line heading
  // and the marker line.
  longOut.insert(longOut.end(), twelve.begin(), twelve.begin() + 10);
  std::string at17;
  for (int i = 1; i < 17; ++i) at17 += "line\n";
  at17 += "abcd%%WARN here   \r\n    next.\n    not this\n";
  const std::vector<Case> cases = {
      {"marker ending with a point stands alone", Lines({"x", "%%WARN all said.", "    not copied"}), 1,
       {"a.log :", "Log File Line 2 :", "%%WARN all said."}},
      {"at most ten continuation lines", longLog, 1, longOut},
      {"column and line in the heading; a point ends the paragraph", at17, 1,
       {"a.log :", "    Log File Line 17 :", "abcd%%WARN here", "    next."}},
      {"empty and unindented lines close", Lines({"%%WARN one", "    two", "", "    three", " %%WARN b", "no"}), 2,
       {"a.log :", "Log File Line 1 :", "%%WARN one", "    two", " Log File Line 5 :", " %%WARN b"}},
      {"no warnings", Lines({"all fine", "    indented"}), 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The same file is overwritten for each case, while out starts empty, so no lines carry over.
    app_test::WriteFile(path("work/a.log"), c.log);
    std::vector<std::string> out;
    EXPECT_EQ(GetWarningsFromLog(path("work"), "a.log", out), c.count);
    EXPECT_EQ(out, c.out);
  }
  std::vector<std::string> out;
  EXPECT_EQ(GetWarningsFromLog(path("work"), "missing.log", out), 0);
  EXPECT_TRUE(out.empty());
}

TEST_F(LogWarnTest, SummaryFileInSortedLogOrderAndTheQuestion) {
  SetUpSim();
  const auto names = ListAllLogNames();
  // Base every period, Rerun and Policy from the first policy period.
  EXPECT_EQ(names.size(), static_cast<std::size_t>(R().NumYear + 2 * (R().NumYear - 1)));
  // is_sorted accepts equal neighbours, so a duplicate would show up in the size check above, not
  // here.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return rtl::LowerCase(a) < rtl::LowerCase(b);
  }));
  // Warnings in the Policy log of period 2 and the Base log of period 3.
  const std::string pol = Log(2, 3), base = Log(3, 1);
  // Only two of the listed logs hold warnings, one and two of them, which gives the total of 3 in
  // the question.
  app_test::WriteFile(path("work/" + pol), "%%WARN policy.\n");
  app_test::WriteFile(path("work/" + base), "x\n%%WARN base 1\n    cont\n%%WARN base 2.\n");
  seam->Answer(wnd::mrYes);
  ListAllLogWarnings();
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_EQ(Dialog(0).Text, "Log files from this run contained 3 warnings!\r\nWould you like to see a summary?");
  EXPECT_EQ(Dialog(0).Type, "warning");
  std::vector<std::string> blocks = {base + " :", "Log File Line 2 :", "%%WARN base 1", "    cont",
                                     "Log File Line 4 :", "%%WARN base 2.", pol + " :", "Log File Line 1 :",
                                     "%%WARN policy."};
  // The order of the two blocks depends on the log names. The base block has six lines and the
  // policy block three, so rotating by six puts the policy block first.
  if (rtl::LowerCase(pol) < rtl::LowerCase(base)) std::rotate(blocks.begin(), blocks.begin() + 6, blocks.end());
  std::string expected;
  for (const auto& l : blocks) expected += l + "\r\n";
  EXPECT_EQ(app_test::ReadFile(path("work/LogWarnings.txt")), expected);
  ASSERT_EQ(state.LauncherCalls.size(), 1u);
  EXPECT_EQ(state.LauncherCalls[0], "RunEditor(" + path("work/LogWarnings.txt") + ")");

  // One warning: still " warnings!"; No points to the Results page.
  std::filesystem::remove(path("work/" + base));
  // Answering No brings a second box, so two answers are queued. With the dialog from the first
  // run that makes three, and the launcher count stays at one.
  seam->Answer(wnd::mrNo);
  seam->Answer(wnd::mrOk);
  ListAllLogWarnings();
  ASSERT_EQ(seam->Shown().size(), 3u);
  EXPECT_EQ(Dialog(1).Text, "Log files from this run contained 1 warnings!\r\nWould you like to see a summary?");
  EXPECT_EQ(Dialog(2).Text, "You can see the summary later using the Warnings button on the Results page");
  EXPECT_EQ(state.LauncherCalls.size(), 1u);
}

TEST_F(LogWarnTest, NoWarningsIsSilentAndNoLogsIsAWarning) {
  SetUpSim();
  // A log exists but has no marker, and the other listed logs are absent; both count as 0, so
  // neither a dialog nor a summary file may appear.
  app_test::WriteFile(path("work/" + Log(1, 1)), "fine\n");
  ListAllLogWarnings();
  EXPECT_TRUE(seam->Shown().empty());
  EXPECT_FALSE(std::filesystem::exists(path("work/LogWarnings.txt")));
  simdet::model.ModelFileName.clear();  // the first policy period cannot be set: nothing is listed
  seam->Answer(wnd::mrOk);
  ListAllLogWarnings();
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_EQ(Dialog(0).Text, "There are no results (log files) to save");
}

}  // namespace
