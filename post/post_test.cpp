// The shared pieces of the post-processing programs: how a stored input is
// read, the BOT statement form, CSV text, and the arithmetic of
// accumulation and deviations against hand values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "cmake/test_scratch_folder.h"
#include "post/forms.h"
#include "post/post_fixtures.h"
#include "post/programs.h"
#include "post/run.h"
#include "post/solution.h"

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

TEST(StoredInput, DropsCommentsBlanksAndQuotesAndNamesWhatIsMissing) {
  post::stored_input in({"bat", "rpt", "r.rpt", "nlv", "", "base", "out.csv", "12"});
  const auto o = in.read_options({"bat", "nlv"}, {"rpt"});
  EXPECT_TRUE(o.has("nlv"));
  EXPECT_EQ(o.value("rpt"), "r.rpt");
  EXPECT_EQ(in.report(), "r.rpt");
  EXPECT_EQ(in.file("the Solution file", ".sl4"), "base.sl4");
  EXPECT_EQ(in.file("the output", ".csv"), "out.csv");
  EXPECT_EQ(in.count("a count", 20), 12);
  EXPECT_THAT([&] { in.next("the output file"); },
              ThrowsMessage<post::input_error>(HasSubstr("ends where line 9 should give the output file")));

  post::stored_input bad({"bat", "sub", ""});
  EXPECT_THAT([&] { bad.read_options({"bat"}, {}); },
              ThrowsMessage<post::input_error>(HasSubstr("Unknown stored-input line 2: \"sub\"")));
  post::stored_input extra({"x", "y"});
  extra.next("x");
  EXPECT_THAT([&] { extra.expect_end(); }, ThrowsMessage<post::input_error>(HasSubstr("Extra stored-input line 2")));
  post::stored_input count({"0"});
  EXPECT_THAT([&] { count.count("the number of files", 5); },
              ThrowsMessage<post::input_error>(HasSubstr("a whole number from 1 to 5")));
}

TEST(StoredInput, ReadsAFileAsTheRunEngineWritesIt) {
  char name[] = "/tmp/kx_post_sti_XXXXXX";
  const int fd = ::mkstemp(name);
  ASSERT_GE(fd, 0);
  const std::string text = "bat\r\n \r\n\"/a b/base\"    ! Sl4 file\r\nc  ! the cum column\r\n";
  ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fd);
  auto in = post::stored_input::read(name);
  ::unlink(name);
  EXPECT_EQ(in.next("1"), "bat");
  EXPECT_EQ(in.next("2"), "");
  EXPECT_EQ(in.next("3"), "/a b/base");
  EXPECT_EQ(in.next("4"), "c");
  EXPECT_TRUE(in.at_end());
}

TEST(CommandLine, TakesTheLogAfterTheStoredInput) {
  EXPECT_EQ(post::parse_command_line("morfexa", {"-sti", "a/b.st4", "-lon", "%sti"}).log, "a/b.log");
  EXPECT_EQ(post::parse_command_line("morfexa", {"-sti", "b.st4", "-los", "x.log"}).log, "x.log");
  EXPECT_THAT([] { post::parse_command_line("morfexa", {"-sti", "b.st4"}); },
              ThrowsMessage<post::input_error>(HasSubstr("Usage: morfexa -sti FILE -lon|-log|-los LOG|%sti")));
}

TEST(BotStatement, NineDigitsInLinesOfAtMostOneHundredCharacters) {
  EXPECT_EQ(post::bot_statement("a", {}, {2.527679F, 0, 0}), "shock a = 2.52767897 0 0 ;\n");
  EXPECT_EQ(post::bot_statement("p", {1, 3}, {-1.5, 1e-7}), "shock p 1 3 = -1.5 1e-07 ;\n");
  // A variable exogenous on many components: its component list is broken
  // over lines as its values are (one line of them would pass the 500
  // characters the model reads in a line).
  std::vector<double> many;
  std::vector<std::int32_t> comps;
  for (int i = 0; i < 400; ++i) {
    many.push_back(static_cast<float>(1.0 / (i + 3)));
    comps.push_back(10001 + 3 * i);
  }
  for (const auto& [what, all_comps] : {std::pair{"all components", false}, std::pair{"some components", true}}) {
    const std::string text = post::bot_statement("longvariable", all_comps ? comps : std::vector<std::int32_t>{}, many);
    std::istringstream lines(text);
    std::string l, all;
    while (std::getline(lines, l)) {
      EXPECT_LE(l.size(), 100u) << what << ": " << l;
      all += l + " ";
    }
    // The words read back: the keyword, the variable, every component
    // number, "=", every value as the 4-byte real it was, ";".
    std::istringstream words(all);
    std::string w;
    words >> w;
    EXPECT_EQ(w, "shock");
    words >> w;
    EXPECT_EQ(w, "longvariable");
    for (auto k : all_comps ? comps : std::vector<std::int32_t>{}) {
      words >> w;
      EXPECT_EQ(w, std::to_string(k)) << what;
    }
    words >> w;
    EXPECT_EQ(w, "=") << what;
    for (double v : many) {
      words >> w;
      EXPECT_EQ(static_cast<float>(std::strtod(w.c_str(), nullptr)), static_cast<float>(v)) << what << ": " << w;
    }
    words >> w;
    EXPECT_EQ(w, ";") << what;
    EXPECT_FALSE(words >> w) << what << ": " << w;
  }
}

TEST(Csv, QuotesWhereNeededAndReadsBack) {
  EXPECT_EQ(post::csv_field("f(lab,agr)"), "\"f(lab,agr)\"");
  EXPECT_EQ(post::csv_field("say \"x\""), "\"say \"\"x\"\"\"");
  EXPECT_EQ(post::csv_field("y"), "y");
  post::csv_table t;
  t.heading = {"Variable", "BS1B2021", "BS1B2022"};
  t.rows = {"y", "f(lab,agr)"};
  t.cells = {{5.0, 10.25}, {std::nullopt, -0.000123456789}};
  EXPECT_EQ(post::csv_text(t), "Variable,BS1B2021,BS1B2022\ny,5,10.25\n\"f(lab,agr)\",,-0.000123456789\n");
}

TEST(Arithmetic, AccumulationAndDeviationsByChangeType) {
  struct Case {
    char type;
    double a, b, acc, dev;  // dev: Policy b against Base a
  } cases[] = {
      {'p', 10, 10, 21, 0},
      {'p', 5, 6.571095, 11.89964975, 1.496281},
      {'p', -50, 100, 0, 300},
      {'c', 1, 2, 3, 1},
      {'c', -4, 4, 0, 8},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(post::accumulate(c.type, c.a, c.b), c.acc, 1E-9) << c.type << c.a << c.b;
    double d = 0;
    EXPECT_TRUE(post::deviation(c.type, c.a, c.b, d));
    EXPECT_NEAR(d, c.dev, 1E-4) << c.type << c.a << c.b;
  }
  double d = 0;
  EXPECT_FALSE(post::deviation('p', -100, 5, d));
  post::arithmetic_policy fatal;
  EXPECT_THAT([&] { fatal.check(1, false, "y in column P1"); },
              ThrowsMessage<post::input_error>(HasSubstr("Arithmetic problem at y in column P1")));
  post::arithmetic_policy anf{true, {}};
  EXPECT_FALSE(anf.check(1, false, "y").has_value());
  EXPECT_EQ(anf.problems, std::vector<std::string>{"y"});
}

}  // namespace

namespace {

// A file of the given bytes in a folder of its own.
std::string fixture_file(const std::string& leaf, const std::string& bytes) {
  static const std::string dir =
      kx_test_paths::make_scratch_folder(std::filesystem::temp_directory_path() / "kx_post_fixtures_");
  const std::string f = dir + "/" + leaf;
  std::ofstream(f, std::ios::binary) << bytes;
  return f;
}

}  // namespace

// The hand-built files read as written: a sound Solution file gives its
// closure, shocks and results; a sound Environment file its closure.
TEST(SolutionAndEnvironmentFiles, TheHandBuiltFilesReadAsWritten) {
  const post::solution s = post::read_solution(fixture_file("sound.sl4", post_fixtures::solution()));
  ASSERT_EQ(s.vars.size(), 2u);
  EXPECT_EQ(s.component_name(0, 2), "x(b)");
  EXPECT_EQ(s.vars[0].closure, (std::vector<char>{'n', 'x'}));
  EXPECT_EQ(s.result(0, 1), 1.25);
  EXPECT_EQ(s.result(0, 2), 2.5);
  EXPECT_EQ(s.result(1, 1), -3.0);
  const auto e = post::read_environment(fixture_file("sound.en4", post_fixtures::environment()));
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].exogenous, (std::vector<char>{0, 1, 0}));
  EXPECT_EQ(e[1].exogenous, (std::vector<char>{1}));
}

// Counts that ask for far more than the file holds end in the programs'
// error naming the file and the header, before anything of that size is
// made: a string header of 2^31-1 strings, a variable of 2^31-1 components
// (every one of them exogenous, so that no list needs to hold them).
TEST(SolutionAndEnvironmentFiles, HugeCountsAreRefusedNamingTheFileAndTheHeader) {
  const std::string strings = fixture_file(
      "strings.sl4", post_fixtures::solution(har_damaged::name_rec("STNM") +
                                             har_damaged::desc_rec("1C", "FULL", {2, 2147483647, 0}) +
                                             har_damaged::strings_rec({"COM"}, 12)));
  EXPECT_THAT([&] { post::read_solution(strings); },
              ThrowsMessage<post::input_error>(AllOf(HasSubstr(strings), HasSubstr("(at header STNM)"),
                                                     HasSubstr("cannot hold them"))));
  const std::string comps = fixture_file("comps.en4", post_fixtures::environment(2147483647));
  EXPECT_THAT([&] { post::read_environment(comps); },
              ThrowsMessage<post::input_error>(AllOf(HasSubstr("Insufficient Memory to read HAR file " + comps),
                                                     HasSubstr("header \"VNCP\""))));
}

// Every fault of a Solution or Environment file is said in the readers' one
// form, naming the file's kind, the file and the header.
TEST(SolutionAndEnvironmentFiles, FaultsAreSaidInOneFormNamingKindFileAndHeader) {
  const std::string negative = fixture_file("negative.en4", post_fixtures::environment(-1));
  const std::string typed = fixture_file("typed.sl4", post_fixtures::solution(post_fixtures::ints("STNM", {1})));
  const std::string missing = fixture_file("missing.sl4", post_fixtures::solution(""));
  const std::string none = missing.substr(0, missing.size() - 4) + "-none";
  const struct {
    std::function<void()> read;
    std::string message;
  } cases[] = {
      {[&] { post::read_environment(negative); },
       "The Environment file " + negative + " is damaged at header \"VNCP\": variable y has a negative size"},
      {[&] { post::read_solution(typed); },
       "The Solution file " + typed + " is damaged at header \"STNM\": it is of type 2I, not 1C"},
      {[&] { post::read_solution(missing); }, "The Solution file " + missing + " has no header \"STNM\""},
      {[&] { post::read_solution(none); }, "Cannot read the Solution file " + none + ".sl4: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_THAT(c.read, ThrowsMessage<post::input_error>(::testing::StartsWith(c.message)));
  }
}

// A set of elements without names costs the file nothing per element, so a
// file of a few hundred bytes may hold variables of millions of components:
// a job is refused before it starts when what it makes for them, beside what
// reading keeps, needs more than the free memory, naming the file and job.
TEST(SolutionAndEnvironmentFiles, AJobOverMoreComponentsThanMemoryHoldsIsRefusedBeforeItStarts) {
  const std::string file = fixture_file("unnamed.sl4", post_fixtures::unnamed_set_solution(200000));
  const post::solution s = post::read_solution(file);
  EXPECT_EQ(post::component_count(s), 400000);
  EXPECT_EQ(post::longest_component_name(s), 9);  // "x(200000)"
  // 400000 components at 64 bytes as read and 256 for the job: 122 MB.
  EXPECT_THAT([&] { post::job_fits_in(s, 400000, 256, "the CSV file", 100); },
              ThrowsMessage<post::input_error>(AllOf(HasSubstr("Insufficient Memory for the CSV file from the "
                                                               "Solution file " + file),
                                                     HasSubstr("required:122MB  available:100MB"),
                                                     HasSubstr("for 400000 of the 400000 components"))));
  EXPECT_NO_THROW(post::job_fits_in(s, 400000, 256, "the CSV file", 123));
  // A job over a few components of the file needs little beyond the read.
  EXPECT_NO_THROW(post::job_fits_in(s, 10, 256, "the CSV file", 25));
}
