#include "solver/runctl/kxcml.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "solver/base/kx_output.h"
#include "solver/base/program_args.h"
#include "solver/base/test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/run_control.h"

namespace {

using kx_testing::exit_code_of;
using kx_testing::fresh_run;

class KxcmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kx_output::attach_unit(77, &log_);
    fresh();
  }
  void TearDown() override {
    rt::program_args = {};
    kx_output::detach_unit(77);
  }
  // The state start-up leaves before the command line is read: the
  // temporary log (unit 77) open in mode "b".
  void fresh() {
    kxbas1_variables::state = kxbas1_variables::State{};
    kxrun_unset();
    kxrun_defaults("NGPROG");
    kxbas1_variables::state.pgmaxotherwordscommandline = 15;
    kxslog(true, 77, "b", errmes_);
  }
  std::ostringstream log_;
  // Parses `args`; the exit code of a stop, or -1.
  int parse(std::vector<std::string> args) {
    rt::program_args.args = std::move(args);
    errmes_.blank();
    return exit_code_of([&] { kxpcml("NGPROG", errmes_.ref()); });
  }
  fresh_run run_;
  rt::errmes_t errmes_;
  const kxbas1_variables::State& v = kxbas1_variables::state;
};

TEST_F(KxcmlTest, JoinedLineQuotesArgumentsWithBlanksAndDropsTrace) {
  rt::program_args.args = {"-sti", "my run.sti", "--trace=2", "x"};
  rt::ftext<1024> line;
  kxcml(line.ref(), errmes_.ref());
  EXPECT_EQ(line.trimmed(), "  -sti \"my run.sti\" x");
}

TEST_F(KxcmlTest, StoredInputAndSilentLogNamedAfterIt) {
  ASSERT_EQ(parse({"-sti", "run.sti", "-los", "%sti"}), -1) << errmes_.trimmed();
  EXPECT_EQ(v.stifil.trimmed(), "run.sti");
  EXPECT_EQ(v.logfil.trimmed(), "run.log");
  EXPECT_TRUE(v.sticml);
  EXPECT_TRUE(v.loncml);
  EXPECT_FALSE(v.logcml);
  EXPECT_EQ(kxrun.KXRCON[7], 's');
  char logch = ' ';
  std::int32_t logun = 0;
  kxlog(logch, logun, errmes_.ref());
  EXPECT_EQ(logch, 'l');
  EXPECT_EQ(logun, 77);
  bool rec = true;
  kxrec(rec, errmes_.ref());
  EXPECT_FALSE(rec);
  EXPECT_EQ(v.kxcommandline.trimmed(), "  -sti run.sti -los %sti");
}

TEST_F(KxcmlTest, PlaceholdersAndOtherSuffixes) {
  ASSERT_EQ(parse({"-sti", "dir/run.sti", "-log", "#STI.txt"}), -1);
  EXPECT_EQ(v.logfil.trimmed(), "dir/run.txt");
  EXPECT_TRUE(v.logcml);
  EXPECT_EQ(kxrun.KXRCON[7], 'n');
}

TEST_F(KxcmlTest, KeysAreCaseInsensitiveOtherWordsAreHandedOn) {
  ASSERT_EQ(parse({"-LOG", "Out.Log", "-logx", "abc", "two words", "-p1=Q"}), -1);
  EXPECT_EQ(v.logfil.trimmed(), "Out.Log");
  ASSERT_EQ(v.pgnumotherwordscommandline, 4) << v.pgotherwordscommandline(1).trimmed() << "|"
                                              << v.pgotherwordscommandline(2).trimmed() << "|" << v.pgotherwordscommandline(3).trimmed() << "|" << v.pgotherwordscommandline(4).trimmed() << "|" << v.pgotherwordscommandline(5).trimmed() << "|" << v.pgotherwordscommandline(6).trimmed();
  EXPECT_EQ(v.pgotherwordscommandline(1).trimmed(), "-logx");
  EXPECT_EQ(v.pgotherwordscommandline(2).trimmed(), "abc");
  EXPECT_EQ(v.pgotherwordscommandline(3).trimmed(), "two words");
  EXPECT_EQ(v.lenpgotherwordscmdline(3), 9);
  EXPECT_EQ(v.pgotherwordscommandline(4).trimmed(), "-p1=Q");
}

TEST_F(KxcmlTest, QuotedValueInsideAKeyWord) {
  ASSERT_EQ(parse({"-p1=a b"}), -1);  // arrives as one quoted word: handed on
  EXPECT_EQ(v.pgotherwordscommandline(1).trimmed(), "-p1=a b");
}

TEST_F(KxcmlTest, Errors) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
    const char* message;  // a line written before the stop (empty: not checked)
  } cases[] = {
      {{"-los", "%sti", "-sti", "run.sti"}, "E-Need \"-sti\" first",
       "  %% \"-log %sti\" can only appear after \"-sti\" part of the command line."},
      {{"-sti", "a", "-sti", "b"}, "E-Repeated key on command line", "  %% \"-sti\" appears twice on the command line."},
      {{"-sti", "a", "-cmf", "b"}, "E-sti and cmf both on command line", ""},
      {{"-log", "a", "-lon", "b"}, "E-log and lon both on command line", ""},
      {{"-log"}, "E-File name missing on command line", "  %% Expected a file name to follow '-log' on the command line."},
      {{"-in=data.har"}, "E-No -in=<filename> allowed on the Command line here", "  %% Found -in=data.har on the Command line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    fresh();
    run_.clear();
    EXPECT_EQ(parse(c.args), 1);
    EXPECT_EQ(errmes_.trimmed(), c.error);
    if (*c.message) {
      bool seen = false;
      for (const std::string& l : run_.out_lines()) seen = seen || l == c.message;
      EXPECT_TRUE(seen) << run_.out();
    }
  }
}

TEST_F(KxcmlTest, SixteenthWordIsTooMany) {
  std::vector<std::string> words;
  for (int i = 1; i <= 15; ++i) words.push_back("w" + std::to_string(i));
  EXPECT_EQ(parse(words), -1);
  fresh();
  words.push_back("w16");
  EXPECT_EQ(parse(words), 1);
  EXPECT_EQ(errmes_.trimmed(), "E-Too many extra words on the Command line");
}

TEST_F(KxcmlTest, EmptyLineOnlySetsTheSilentFlag) {
  EXPECT_EQ(parse({}), -1);
  EXPECT_EQ(kxrun.KXRCON[7], 'n');
  EXPECT_FALSE(v.sticml || v.logcml || v.loncml || v.cmfcml);
}

TEST_F(KxcmlTest, CommandFileOnlyForTheModelPrograms) {
  rt::program_args.args = {"-cmf", "x.cmf"};
  EXPECT_EQ(exit_code_of([&] { kxpcml("OTHER", errmes_.ref()); }), 1);
  EXPECT_EQ(errmes_.trimmed(), "E-\"-cmf\" not allowed here on command line");
  fresh();
  EXPECT_EQ(parse({"-cmf", "x.cmf"}), -1);
  EXPECT_EQ(v.cmdfil.trimmed(), "x.cmf");
}

}  // namespace
