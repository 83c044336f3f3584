/*
 * Tests the option functions by feeding them typed answers from a string and comparing the lines
 * they write. The fixture holds one set of option flags, which carry over from one call of
 * option() to the next within a test. Calls expected to end the program run inside exit_code_of,
 * and the message they leave is then read from errmes_.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "solver/base/test_support.h"
#include "solver/manref/kxmanref.h"
#include "solver/runctl/basic_options.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/options_menu.h"
#include "solver/base/run_control.h"

namespace {

using kx_testing::exit_code_of;
using kx_testing::fresh_run;

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kxmanref::state = kxmanref::State{};
    // A folder that does not exist keeps the expected manual references independent of what is
    // installed on the machine.
    kxmanref::state.kxpath = "/nonexistent-kx";
  }
  void TearDown() override {
    // The dialogue state points at input_, a member of this fixture; left in place, the pointer
    // would outlive the stream.
    dialogue::state = dialogue::State{};
    basic_options::state = basic_options::State{};
    kxmanref::state = kxmanref::State{};
  }
  void terminal(const std::string& text) {
    // Replaces the text and starts at its beginning, but does not clear an end-of-input mark set
    // by earlier reading.
    input_.str(text);
    dialogue::state.terminal = &input_;
  }
  bool wrote(const std::string& line) const {
    // Whole lines are compared, including the blank that output puts in front: a text starting
    // with one blank is expected with two.
    for (const std::string& l : run_.out_lines())
      if (l == line) return true;
    return false;
  }
  // One option through kxpbop with the given flags; the effect message.
  std::string option(std::string_view onoff, std::string_view code) {
    rt::ftext<70> mes;
    kxpbop(onoff, code, tbat, tbpr, tsti, tsif, tlog, mes.ref(), "PROG", tlogop, trpt, kptlog, errmes_.ref());
    return std::string(mes.trimmed());
  }
  bool tbat = false, tbpr = false, tsif = false, tlog = false, tlogop = false, trpt = false, kptlog = false;
  char tsti = 'n';
  std::istringstream input_;
  fresh_run run_;
  rt::errmes_t errmes_;
};

TEST_F(OptionsTest, BannerOfAHelpSection) {
  rt::ftext<79> m[3];
  kxbhm("BAT", "Run in batch", 79, m, errmes_.ref());
  EXPECT_EQ(m[0].trimmed(), "");
  EXPECT_EQ(m[2].trimmed(), "");
  // 14 columns before the text and 19 of text leave 46 signs.
  const std::string expect = " =============" + std::string(" BAT  Run in batch ") + std::string(79 - 14 - 19, '=');
  EXPECT_EQ(m[1].view(), expect);
  // Code and heading too long for column 15: from column 5, blanks up to
  // five columns before the end.
  const std::string h60(60, 'h');
  kxbhm("XYZ", h60, 79, m, errmes_.ref());
  // 3 + 60 + 19 is 82, not below 79, so the other layout applies. The text of 67 gets 3 more
  // blanks, which with its own last blank makes the four before the signs.
  EXPECT_EQ(m[1].view(), " === XYZ  " + h60 + "    =====");
}

TEST_F(OptionsTest, MenuTableMarksTheOptionsInEffect) {
  kxdbop("Kestran", "top", true, false, 'a', false, true, errmes_.ref());
  EXPECT_TRUE(wrote("                    Kestran OPTIONS"));
  EXPECT_TRUE(wrote("   --> BAT Run in batch              STI Take inputs from a Stored-input file")) << run_.out();
  EXPECT_TRUE(wrote("   --> LOG Output to log file    --> ASI Add to incomplete Stored-input file"));
  EXPECT_EQ(exit_code_of([&] { kxdbop("x", "mid", false, false, 'n', false, false, errmes_.ref()); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-Unexpected PART");
}

TEST_F(OptionsTest, SimpleOptionsAndInvalidOnes) {
  EXPECT_EQ(option("+", "bat"), "Running in batch");
  EXPECT_TRUE(tbat);
  // Brief prompts were never on: turning off an option that is off is answered as usual, not
  // refused.
  EXPECT_EQ(option("-", "bpr"), "Full prompts");
  EXPECT_EQ(option("+", "rh2"), "Never writing V2 header arrays");
  EXPECT_EQ(option("+", "rh3"), "Only writing V3 header arrays if needed");
  // These options can be turned on but not off. With batch off the refusal is only a message; the
  // last part of the test shows it ending the run.
  tbat = false;
  for (const char* off : {"dro", "dre", "sh2", "rh2", "sh3", "rh3", "xyz"}) {
    SCOPED_TRACE(off);
    EXPECT_EQ(option("-", off), "Invalid option");
  }
  tbat = true;
  kxsrec(false, errmes_.ref());  // batch: no recovery
  EXPECT_EQ(exit_code_of([&] { option("+", "xyz"); }), 1);
  EXPECT_TRUE(wrote("  Invalid option"));
  // A wrong sign is the caller's error and gives code 4, where a user's invalid option gave 1.
  EXPECT_EQ(exit_code_of([&] { option("*", "bat"); }), 4);
  EXPECT_EQ(errmes_.trimmed(), "E-Unexpcted ONOFF");
}

TEST_F(OptionsTest, VersionTwoSettingFromTheAnswer) {
  // The empty line takes the default, y; the capital N of the second answer is stored in lower
  // case.
  terminal("\nN\n");
  EXPECT_EQ(option("+", "sh2"), "Set WriteHAV2Char=y");
  EXPECT_EQ(option("+", "sh2"), "Set WriteHAV2Char=n");
  EXPECT_EQ(kxbas1_variables::state.writehav2char, 'n');
}

TEST_F(OptionsTest, LogCannotBeTurnedOffWhenNamedOnTheCommandLine) {
  kxbas1_variables::state.loncml = true;
  // tlog is still false: the command line flag alone brings the refusal.
  EXPECT_EQ(option("-", "log"), "Cannot turn off since -LOG or -LON was on command line");
}

TEST_F(OptionsTest, HelpForOneOptionAndForAll) {
  terminal("");
  rt::ftext<3> opt;
  kxhop("bpr", 3, opt.ref(), errmes_.ref());
  EXPECT_TRUE(wrote("            With option BPR, the amount of screen output is reduced in")) << run_.out();
  EXPECT_TRUE(wrote("            [See Section 1.5.4 of the Kestran Manual, \"KXD-1"));
  EXPECT_TRUE(wrote("             section 5.4: brief prompts\".][TopicID:kxd1.5.4]"));
  EXPECT_TRUE(wrote("  End of help - Returned to main menu"));

  run_.clear();
  kxhop("rpt", 3, opt.ref(), errmes_.ref());
  // "rpt" is a known option without a help section, so the closing text is all there is: its line
  // and the break at either end of it.
  EXPECT_EQ(run_.out_lines().size(), 3u) << run_.out();

  run_.clear();
  kxhop("nosuch", 3, opt.ref(), errmes_.ref());
  EXPECT_TRUE(wrote("  Either 'nos' is not an option or no help is available yet."));

  run_.clear();
  terminal("\nx\n");  // go on after the first section, stop after the second
  kxhop("?", 3, opt.ref(), errmes_.ref());
  const std::string out = run_.out();
  EXPECT_NE(out.find(" BAT  Run in batch "), std::string::npos);
  EXPECT_NE(out.find(" BPR  Brief Prompts "), std::string::npos);
  // LOG is third in the table, so its absence shows that the answer "x" stopped the listing.
  EXPECT_EQ(out.find(" LOG  Output to a log file "), std::string::npos);
}

TEST_F(OptionsTest, MenuSelectionsInCapitalsAndHelp) {
  // "BATCH" is lowered and cut to "bat"; the empty line at the end finishes the selection.
  terminal("?bat\nBATCH\n/\n-BAT\n\n");
  // With no command line to process, the selections are read from the terminal although jstcml is
  // true.
  kxcbop("PROG", false, true, errmes_.ref());
  EXPECT_TRUE(wrote(" Running in batch"));
  EXPECT_TRUE(wrote(" Not running in batch"));
  bool rec = false;
  kxrec(rec, errmes_.ref());
  EXPECT_TRUE(rec);  // batch was turned off again before the end
}

}  // namespace
