/*
 * Checks the command-line option walk at two levels. The tests of the pure functions pass words in
 * directly and read the returned records, with stop_of and said splitting a walk's ordered actions
 * into its stop text and its printed lines. The fixture at the end instead loads the words into
 * the shared command-line state, calls read_command_line_options and looks at the module variables
 * and the captured output. That state outlives a test, so the fixture clears the settings its
 * tests make.
 */
#include "model/program/main/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/program/main/kxmain1.h"
#include "solver/base/test_support.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/mslave.h"

namespace model_program {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The stop text of a walk, or "" when it runs through.
std::string stop_of(const option_walk& w) {
  // A stop with an empty text would look the same here as a walk that ran through.
  for (const auto& a : w.actions)
    if (a.what == option_action::kind::stop) return a.text;
  return {};
}

// Keeps the printed lines in walk order and leaves a stop out, so a test that compares them has to
// check stop_of separately.
std::vector<std::string> said(const option_walk& w) {
  std::vector<std::string> v;
  for (const auto& a : w.actions)
    if (a.what == option_action::kind::say) v.push_back(a.text);
  return v;
}

TEST(OptionWordTest, RecordsFollowTheFirstEquals) {
  const auto a = make_option_word("-NoSim=1");
  EXPECT_TRUE(a.is_option);
  EXPECT_EQ(a.name, "nosim");  // names before "=" are lower-cased
  EXPECT_TRUE(a.has_equals);
  EXPECT_TRUE(a.value_ok);
  EXPECT_EQ(a.value, 1);
  const auto b = make_option_word("-NOSIM");
  EXPECT_EQ(b.name, "NOSIM");  // a word without "=" keeps its case
  EXPECT_FALSE(b.has_equals);
  EXPECT_EQ(b.value, 0);
  const auto c = make_option_word("-p3=a=b");
  EXPECT_EQ(c.name, "p3");
  // Only the first "=" splits the word; later ones stay in the value.
  EXPECT_EQ(c.value_text, "a=b");
  EXPECT_FALSE(c.value_ok);
  // An unsigned value can never be -1, so this differs both from a real number and from the 0 of a
  // word without "=".
  EXPECT_EQ(c.value, -1);
  const auto d = make_option_word("2>");
  EXPECT_FALSE(d.is_option);
}

// One row per word of the option table's examples: the stop text ("" when the
// word is accepted).
struct word_case {
  std::string word;
  // Compared for equality, so it holds the full text, prefix included.
  std::string stop;
};

TEST(OptionWalkTest, ExamplesOfTheOptionTable) {
  // Some rows only make sense in pairs. "-NOSIM" is refused because a word without "=" keeps its
  // case, while "-NoSim=1" is lower-cased and accepted. "-aaflsib=x" gets the integer text but
  // "-aaflsib=2" the unexpected-word text, so the value is judged before the suffix. For "-deb=",
  // 400 passes while 0 and 401 are out of range.
  const std::vector<word_case> cases = {
      {"-NOSIM", "E-Unexpected option on command line: NOSIM"},
      {"-NoSim=1", ""},
      {"-nosim", ""},
      {"-si", "E-si string not a positive integer"},
      {"-si=0", ""},
      {"-si=x", "E-si string not a positive integer"},
      {"-minvf=abc", ""},
      {"-p3=", "E-Expecting \"=\" when using command-line parameters"},
      {"-p3", "E-Expecting \"=\" when using command-line parameters"},
      {"-p3=a=b", ""},
      {"-pa=1", "E-Unexpected option on command line: pa"},
      {"-deb=400", ""},
      {"-deb=401", "E-\"-deb=\" value out of range"},
      {"-deb=0", "E-\"-deb=\" value out of range"},
      {"-deb=x", "E-deb string not a positive integer"},
      {"-csiflud=3", "E-Expect two integers after \"-csiflud=\""},
      {"-csiflud=1,2,3", "E-Expect two integers after \"-csiflud=\""},
      {"-csiflud=1,2", ""},
      {"-aaflsi=2", ""},
      {"-aaflsia=x", "E-aaflsi string not a positive integer"},
      {"-aaflsib=2", "E-Unexpected AAFLSI word:aaflsib"},
      {"-aaflsib=x", "E-aaflsi string not a positive integer"},
      {"-aafllast", ""},
      {"-ap=2.5", ""},
      {"-ap=abc", "E-ap string not a positive integer"},
      {"-af=x", "E-af string not a positive integer"},
      {"-csifludexsi=x", "E-csifludexsi string not a positive integer"},
      {"-shm", ""},
      {"-servant4=DIR", "E-Unexpected -servantx on command line"},
      {"-servant2", "E-Expect \"=\" after -servantx on command line"},
      {"-frobnicate", "E-Unexpected option on command line: frobnicate"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    // Each word is walked alone and with "-cmf" given, so the rule that options need a Command
    // file cannot be what stops it.
    EXPECT_EQ(stop_of(walk_options({c.word}, true)), c.stop);
  }
}

TEST(OptionWalkTest, ValuesAndLinesOfAcceptedOptions) {
  const auto w = walk_options({"-minvf=abc", "-mindf=7", "-p3=a=b", "-deb=400", "-csiflud=3,2", "-csifludexsi=4",
                               "-si=3", "-meth=GRAGGXYZ", "-steps=2 4 6", "-ap=2.5", "-serv2", "-si=5"},
                              true);
  // A walk ends at its first failure, so the results below mean nothing unless all twelve words
  // were accepted.
  ASSERT_EQ(stop_of(w), "");
  const auto& r = w.results;
  EXPECT_TRUE(r.minvfaceset);
  // "abc" is no integer, yet the option counts as set and carries the record's -1.
  EXPECT_EQ(r.minvface, -1);
  EXPECT_EQ(r.mindface, 7);
  EXPECT_TRUE(r.cmfparamset[3]);
  EXPECT_EQ(r.cmfparam[3], "a=b");
  // "-p3=a=b" has 7 characters, and 7 - 4 = 3.
  EXPECT_EQ(r.lencmfparam[3], 3);  // the whole word less 4
  EXPECT_THAT(r.debug_options, ElementsAre(400));
  EXPECT_EQ(r.csifludksint, 3);
  EXPECT_EQ(r.csifludkmstsl, 2);
  EXPECT_EQ(r.numsubint, 5);  // given twice: the last value
  EXPECT_EQ(r.solutionmethod, "GRAGGX");
  EXPECT_EQ(r.steps, "2 4 6");
  EXPECT_FLOAT_EQ(r.autaccpercent, 2.5F);
  EXPECT_TRUE(r.ismasterset);
  EXPECT_EQ(r.numberslavesset, 2);
  // Five of the twelve words print a line, in the order they were given; the others only change
  // the results.
  EXPECT_THAT(said(w), ElementsAre(" [Set MinVFaceInt=-1 on command line]", " [Set MinDFaceInt=7 on command line]",
                                   "[DEBG(400) set (from command line)]",
                                   " [CSIFLUD set to KSINT=3, KMSTSL=2 (command line)]",
                                   " [CSIFLUDEXSI set to 4 (command line)]"));
}

TEST(OptionWalkTest, NoWordsSetNothing) {
  // With no words, the absence of "-cmf" is not a failure.
  const auto w = walk_options({}, false);
  EXPECT_TRUE(w.actions.empty());
  EXPECT_FALSE(w.results.nosim);
  EXPECT_FALSE(w.results.numsubintset);
}

TEST(OptionWalkTest, WordsNeedACommandFileUnlessTheFirstIsServant) {
  EXPECT_EQ(stop_of(walk_options({"-nosim"}, false)), "E-Options on command line allowed only if also have \"-cmf\"");
  EXPECT_EQ(stop_of(walk_options({"-Servant1=dir"}, false)), "");
}

TEST(OptionWalkTest, NonOptionWords) {
  // A master or stand-alone run accepts none.
  EXPECT_EQ(stop_of(walk_options({"-nosim", "stray"}, true)), "E-Found unknown options on command line");
  // A servant accepts exactly "2>" and a file name.
  EXPECT_EQ(stop_of(walk_options({"-servant1=d", "2>", "err.txt"}, false)), "");
  // One stray word is not enough: without "2>" before it, the file name is refused even for a
  // servant.
  EXPECT_EQ(stop_of(walk_options({"-servant1=d", "err.txt"}, false)), "E-Found unknown options on command line");
  const auto w = walk_options({"-servant3=d", "2>", "e"}, false);
  EXPECT_THAT(w.non_options, ElementsAre("2>", "e"));
  EXPECT_EQ(w.results.servant_k, 3);
  EXPECT_EQ(w.results.servant_dir, "d");
}

TEST(OptionWalkTest, WalkStopsAtTheFirstFailure) {
  // The setting made before the failing word stays in the results, and the word after it is never
  // reached.
  const auto w = walk_options({"-deb=5", "-si=x", "-deb=6"}, true);
  EXPECT_EQ(stop_of(w), "E-si string not a positive integer");
  EXPECT_THAT(w.results.debug_options, ElementsAre(5));
  EXPECT_EQ(w.actions.back().what, option_action::kind::stop);
}

// The first flag switches the notice on. The other two must then agree: both set gives the Rel 9
// text, both clear the Release 10 text, and a mixed pair prints nothing.
TEST(PivotReuseNoticeTest, Table) {
  EXPECT_EQ(pivot_reuse_notice(false, true, true), "");
  EXPECT_EQ(pivot_reuse_notice(true, true, true), " ** DEBG(100,148) set so get Rel 9 reuse of pivots strategy. **");
  EXPECT_EQ(pivot_reuse_notice(true, false, false), " ** [Now using Release 10 reuse of pivots strategy.] **");
  EXPECT_EQ(pivot_reuse_notice(true, true, false), "");
  EXPECT_EQ(pivot_reuse_notice(true, false, true), "");
}

// The live reader: settings reach their modules and a failure stops with 15500.
class ReadOptionsTest : public ::testing::Test {
 protected:
  // Stands in for the library's command-line reader by filling the left-over list that
  // read_command_line_options takes its words from.
  void words(std::vector<std::string> ws, bool cmf) {
    auto& kv = kxbas1_variables::state;
    kv.cmfcml = cmf;
    kv.pgnumotherwordscommandline = static_cast<std::int32_t>(ws.size());
    for (std::size_t i = 0; i < ws.size(); ++i) {
      // The list counts from 1, so ws[0] goes to entry 1.
      kv.pgotherwordscommandline(static_cast<std::int32_t>(i + 1)) = ws[i];
      kv.lenpgotherwordscmdline(static_cast<std::int32_t>(i + 1)) = static_cast<std::int32_t>(ws[i].size());
    }
  }
  // These are globals that would leak into later tests. A new test that sets another module
  // setting needs its reset added here.
  void TearDown() override {
    for (std::int32_t i = 1; i <= 400; ++i) ngdebg::debg(i) = 0;
    for (std::size_t d = 0; d < 10; ++d) ngbas1::cmfparamset[d] = false;
    ngbas1::minvfacesetcommandline = false;
  }
  kx_testing::fresh_run run_;
};

TEST_F(ReadOptionsTest, SettingsReachTheirModules) {
  words({"-p1=10.5", "-deb=47", "-minvf=3"}, true);
  const auto r = read_command_line_options();
  EXPECT_TRUE(ngbas1::cmfparamset[1]);
  EXPECT_EQ(ngbas1::cmfparam[1].trimmed(), "10.5");
  // "-p1=10.5" has 8 characters, less 4.
  EXPECT_EQ(ngbas1::lencmfparam[1], 4);
  EXPECT_EQ(ngdebg::debg(47), 1);
  EXPECT_TRUE(ngbas1::minvfacesetcommandline);
  EXPECT_EQ(ngbas1::minvfaceintcommandline, 3);
  // The list is rewritten with the non-option words, and here there are none.
  EXPECT_EQ(kxbas1_variables::state.pgnumotherwordscommandline, 0);
  EXPECT_THAT(run_.out(), HasSubstr("[DEBG(47) set (from command line)]"));
  // Option 47 came from the words and 100 and 148 are clear, which selects this text.
  EXPECT_THAT(run_.out(), HasSubstr(" ** [Now using Release 10 reuse of pivots strategy.] **"));
  EXPECT_FALSE(r.nosim);
}

TEST_F(ReadOptionsTest, FailureStopsWith15500) {
  words({"-p3="}, true);
  // The process exit code is 1; the 15500 of the stop is a separate number.
  const int code = kx_testing::exit_code_of([] { read_command_line_options(); });
  EXPECT_EQ(code, 1);
  EXPECT_THAT(run_.out(), HasSubstr("%% Expecting \"=\" when using command-line parameters, for example -p1=10.5."));
  EXPECT_THAT(run_.out(), HasSubstr("E-Expecting \"=\" when using command-line parameters"));
}

}  // namespace
}  // namespace model_program
