/*
 * Runs the description routines against real or hand-made statement stores and against typed
 * input, then compares the stored lines, the terminal output and the exit code. The fixtures
 * cmf_run and terminal_run set the global run state in their constructors and put it back in their
 * destructors, so each case needs a fixture of its own. An exit code of -1 stands for a routine
 * that returned normally. vbdsce is also called directly on a local array to try its line layout
 * and room limits.
 */
#include "solver/closure/verbal_description.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/cmf/cmf_test_support.h"
#include "solver/cmtext/kxcm.h"
#include "solver/model/ngbas1.h"
#include "solver/runctl/dialogue.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/run_control.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using verbal_description::state;

// Trailing blanks are dropped but leading ones stay, so expected lines must include the blanks at
// their start.
std::vector<std::string> description() {
  std::vector<std::string> v;
  for (std::int32_t k = 1; k <= state.numdes; ++k) v.emplace_back(state.desc(k).trimmed());
  return v;
}

// The defaults produce the line "[Solution method is gragg. Steps = 2,4,6. Automatic accuracy.]"
// that many expectations repeat; changing one means changing those texts.
struct method_args {
  std::string method = "gragg";
  std::vector<std::int32_t> steps{2, 4, 6};
  std::int32_t nsint = 1;
  bool autacc = true;
  // The view points into steps, so the object must live, and steps must keep its size, while the
  // view is in use.
  rt::farray_view<const std::int32_t, 1> mstsl() const {
    return rt::farray_view<const std::int32_t, 1>(steps.data(), static_cast<std::int64_t>(steps.size()));
  }
};

// A run with a Command file of the given name.
struct cmf_run : kx_testing::fresh_run {
  explicit cmf_run(std::string_view cmdfil = "sim.cmf") {
    rt::errmes_t e;
    kxscmf(true, e);
    kxbas1_variables::state.cmdfil = cmdfil;
    // The homogeneity letter is global; a value left over would add a line to the description. A
    // test that wants one sets it after construction.
    ngbas1::autohomosimtodo = ' ';
    verbal_description::reset_state();
  }
  ~cmf_run() {
    ngbas1::autohomosimtodo = ' ';
    verbal_description::reset_state();
  }
  int zbvdcf_on_store(const method_args& m = {}) {
    rt::errmes_t e;
    // An empty view will do, because zbvdcf does not consult its description arguments.
    rt::text_array_view none(nullptr, 79, 0);
    return kx_testing::exit_code_of([&] {
      zbvdcf(0, "", none, 0, kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, m.method,
             static_cast<std::int32_t>(m.steps.size()), m.mstsl(), m.nsint, m.autacc, e);
    });
  }
  // A statement store made by hand, for statements the reader never makes.
  static void store(const std::vector<std::string>& statements) {
    // The statements are joined first because the store is allocated for their exact number and
    // total length.
    std::string all;
    for (const auto& s : statements) all += s;
    kxcm::reset();
    rt::errmes_t e;
    kxcm::kxalcm("p", 1, 1, e);
    kxcm::kxalcm("d", static_cast<std::int32_t>(statements.size()), static_cast<std::int32_t>(all.size()), e);
    std::int32_t at = 1;
    for (const auto& s : statements) {
      ++kxcm::ncm;
      // Starts and ends are both inclusive and count from 1. Two statements of 23 characters take
      // places 1 to 23 and 24 to 46.
      kxcm::cmst(kxcm::ncm) = at;
      for (char c : s) kxcm::cmch(at++) = c;
      kxcm::cmen(kxcm::ncm) = at - 1;
    }
  }
  int zbvdcf_on(const std::vector<std::string>& lines, const method_args& m = {}) {
    // A Command file that cannot be read gives -2, which differs from both a normal return and the
    // stop codes tested here.
    if (!cmf_testing::read_cmf(lines)) return -2;
    // Drops what reading the file has shown, so that the output checks see the text of zbvdcf
    // alone.
    clear();
    return zbvdcf_on_store(m);
  }
};

TEST(VerbalDescriptionFromCommandFile, LinesThenMethodAndNameLines) {
  cmf_run run;
  // The semicolon inside the second line must survive as text. The statement "method = euler" has
  // no effect on the method line, which is built from the arguments and says gragg.
  ASSERT_EQ(run.zbvdcf_on({"verbal description =", "First line", "  second ; line", "last;", "method = euler ;"}), -1);
  const std::vector<std::string> want{"First line", "  second ; line", "last",
                                      "[Solution method is gragg. Steps = 2,4,6. Automatic accuracy.]",
                                      "[CMF file: sim.cmf]"};
  EXPECT_THAT(description(), ElementsAreArray(want));
  // Two line breaks plus 4; five places are used and the one for the homogeneity line stays free.
  EXPECT_EQ(state.mmdesc, 6);
  std::vector<std::string> shown{" ", "  VERBAL DESCRIPTION IS AS FOLLOWS:", "  "};
  // The listing puts one blank before each description line.
  for (const auto& l : want) shown.push_back(" " + l);
  EXPECT_THAT(run.out_lines(), ElementsAreArray(shown));
}

// Text on the same line as "=" keeps the blank after it, hence " one". The homogeneity line must
// come between the method line and the file name.
TEST(VerbalDescriptionFromCommandFile, LongLinesEmptyAndHomogeneity) {
  struct row {
    const char* name;
    std::vector<std::string> lines;
    char homo;
    std::vector<std::string> want;
  } const rows[] = {
      {"empty description",
       {"verbal description = ;"},
       ' ',
       {"", "[Solution method is gragg. Steps = 2,4,6. Automatic accuracy.]", "[CMF file: sim.cmf]"}},
      {"real homogeneity simulation",
       {"verbal description = one;"},
       'r',
       {" one", "[Solution method is gragg. Steps = 2,4,6. Automatic accuracy.]",
        "[Automated real homogeneity simulation.]", "[CMF file: sim.cmf]"}},
      {"nominal homogeneity simulation",
       {"verbal description = one;"},
       'n',
       {" one", "[Solution method is gragg. Steps = 2,4,6. Automatic accuracy.]",
        "[Automated nominal homogeneity simulation.]", "[CMF file: sim.cmf]"}},
  };
  for (const row& r : rows) {
    cmf_run run;
    // Has to follow the construction of run, which blanks the letter.
    ngbas1::autohomosimtodo = r.homo;
    ASSERT_EQ(run.zbvdcf_on(r.lines), -1) << r.name;
    EXPECT_THAT(description(), ElementsAreArray(r.want)) << r.name;
  }
}

TEST(VerbalDescriptionFromCommandFile, Refusals) {
  // Stores made by hand show the faults the reader cannot produce.
  struct row {
    const char* name;
    std::vector<std::string> statements;
    const char* message;
    // Faults in the user's statement stop with 1; broken statement stores count as internal errors
    // and stop with 4.
    int code;
    const char* shown;
  } const rows[] = {
      {"no statement", {"method = euler ;"}, "E-no verbal description", 1, "Verbal description missing."},
      {"two statements",
       {"verbal description = a;", "verbal description = b;"},
       "E-Repeated verbal description",
       1,
       "Found at least two lots of verbal description."},
      {"no equals sign", {"verbal description text;"}, "E-expected =", 4, ""},
      {"no semicolon", {"verbal description = text"}, "E-expected ;", 4, ""},
  };
  for (const row& r : rows) {
    cmf_run run;
    cmf_run::store(r.statements);
    EXPECT_EQ(run.zbvdcf_on_store(), r.code) << r.name;
    // The message may go to either stream, so both are searched.
    EXPECT_THAT(run.out() + run.err(), HasSubstr(r.message)) << r.name;
    EXPECT_THAT(run.out(), HasSubstr(r.shown)) << r.name;
  }
}

TEST(VerbalDescriptionFromCommandFile, LinePastItsLengthIsCut) {
  cmf_run run;
  // This must be the character that zbvdcf gets for "npch"; otherwise the statement would be one
  // long line and the "x" would be cut off with the rest.
  const std::string sep(1, '\x01');
  // Of the 100 characters in the first line the 79 a's fill it and the 21 b's are dropped. The "x"
  // after the separator shows that the cut ends with the line. No blank follows "=", so the a's
  // start in the first column.
  cmf_run::store({"verbal description =" + std::string(79, 'a') + std::string(21, 'b') + sep + "x;"});
  ASSERT_EQ(run.zbvdcf_on_store(), -1);
  EXPECT_THAT(description(), ElementsAreArray({std::string(79, 'a'), std::string("x"),
                                               std::string("[Solution method is gragg. Steps = 2,4,6. Automatic accuracy.]"),
                                               std::string("[CMF file: sim.cmf]")}));
}

TEST(VerbalDescriptionFromCommandFile, OnlyOncePerRun) {
  cmf_run run;
  ASSERT_EQ(run.zbvdcf_on({"verbal description = a;"}), -1);
  // Reading a second file is allowed; it is the second allocation of desc that must be refused.
  // That stop also has code 1, so the message is what tells it from a missing or repeated
  // statement.
  ASSERT_TRUE(cmf_testing::read_cmf({"verbal description = b;"}));
  EXPECT_EQ(run.zbvdcf_on_store(), 1);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("DESC already allocated"));
}

TEST(AutomaticLines, MethodAndNameLines) {
  // 64 + 4 = 68 characters, which with the 11 of "[CMF file: " fill a line of 79 exactly and push
  // the bracket to a second line.
  const std::string name68 = std::string(64, 'd') + ".cmf";
  struct row {
    const char* name;
    method_args m;
    std::string cmdfil;  // empty: no Command file
    // The method line takes one place and the long name two, so a capacity of 3 holds both, while
    // with 2 the name is left out entirely.
    std::int32_t mmdesc;
    std::vector<std::string> want;
  } const rows[] = {
      {"subintervals", {"gragg", {2, 4, 6}, 4, false}, "", 3, {"[Solution method is gragg. Steps = 2,4,6. 4 subintervals.]"}},
      {"one subinterval", {"euler", {3}, 1, false}, "", 3, {"[Solution method is euler. Steps = 3.]"}},
      {"johansen in any case", {"Johansen", {1}, 1, false}, "", 3, {"[Solution method is Johansen.]"}},
      {"name of 68 fills a line", {"Johansen", {1}, 1, false}, name68, 3,
       {"[Solution method is Johansen.]", "[CMF file: " + name68, " ]"}},
      {"name left out without room", {"Johansen", {1}, 1, false}, name68, 2, {"[Solution method is Johansen.]"}},
      {"no room at all", {"Johansen", {1}, 1, false}, "sim.cmf", 0, {}},
  };
  for (const row& r : rows) {
    cmf_run run(r.cmdfil);
    rt::errmes_t e;
    // The fixture has already declared a Command file, so rows without one must take that back.
    if (r.cmdfil.empty()) kxscmf(false, e);
    // The array has three places in each row; the limit under test is the mmdesc argument and not
    // the array's own size.
    rt::farray<verbal_description::line_t, 1> desc(3);
    std::int32_t ndesc = 0;
    vbdsce(r.mmdesc, ndesc, desc, r.m.method, static_cast<std::int32_t>(r.m.steps.size()), r.m.mstsl(), r.m.nsint,
           r.m.autacc, e);
    std::vector<std::string> got;
    for (std::int32_t k = 1; k <= ndesc; ++k) got.emplace_back(desc(k).trimmed());
    EXPECT_THAT(got, ElementsAreArray(r.want)) << r.name;
  }
}

// Without a Command file: typed at the terminal (or from the Stored-input file).
struct terminal_run : kx_testing::fresh_run {
  terminal_run() {
    rt::errmes_t e;
    kxscmf(false, e);
    verbal_description::reset_state();
  }
  ~terminal_run() {
    // The global pointer refers to this object's input stream and would dangle once the object is
    // gone.
    dialogue::state.terminal = nullptr;
    verbal_description::reset_state();
  }
  std::istringstream input;
  int type(const std::vector<std::string>& lines, bool full) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    // Setting new text does not clear the stream's end-of-file flag, so use a new terminal_run for
    // each call.
    input.str(text);
    dialogue::state.terminal = &input;
    rt::errmes_t e;
    kxsfpr(full, e);
    method_args m;
    rt::text_array_view none(nullptr, 79, 0);
    // The 3, 1 and true repeat the defaults of method_args and have to change with them.
    return kx_testing::exit_code_of([&] { vbdsc(0, 0, none, m.method, 3, m.mstsl(), 1, true, e); });
  }
};

TEST(VerbalDescriptionAtTerminal, TypedLinesUpToTheEndLine) {
  const std::string method = "[Solution method is gragg. Steps = 2,4,6. Automatic accuracy.]";
  struct row {
    const char* name;
    std::vector<std::string> typed;
    std::vector<std::string> want;
    // The capacity is the number of lines typed before the end line plus one, so two typed lines
    // give 3.
    std::int32_t mmdesc;
  } const rows[] = {
      {"two lines", {"A tariff cut", "  of ten percent", "**end", "ignored"}, {"A tariff cut", "  of ten percent", method}, 3},
      {"end line in capitals", {"one", "**END"}, {"one", method}, 2},
      {"nothing typed", {"**end"}, {method}, 1},
  };
  for (const row& r : rows) {
    terminal_run run;
    ASSERT_EQ(run.type(r.typed, true), -1) << r.name;
    EXPECT_THAT(description(), ElementsAreArray(r.want)) << r.name;
    EXPECT_EQ(state.mmdesc, r.mmdesc) << r.name;
  }
}

// The whole output is compared, so any change of wording or blanks in the prompts shows here. The
// last entry in both lists is the typed end line shown back.
TEST(VerbalDescriptionAtTerminal, FullAndBriefPrompts) {
  {
    terminal_run run;
    ASSERT_EQ(run.type({"**end"}, true), -1);
    EXPECT_THAT(run.out_lines(),
                ElementsAreArray({" ", "  VERBAL DESCRIPTION", "  Type in the description, one line at a time, and",
                                  "      press RETURN after each line.", "   Each line can have at most 79 characters.",
                                  "  After the last line is typed, press RETURN and then type",
                                  " **end               (followed by RETURN)", "  at the beginning of the next line.",
                                  " ", " **end"}));
  }
  {
    terminal_run run;
    ASSERT_EQ(run.type({"**end"}, false), -1);
    EXPECT_THAT(run.out_lines(), ElementsAreArray({" ", "  VERBAL DESCRIPTION", "  (Type '**end' to end it.)", " ", " **end"}));
  }
  {
    terminal_run run;
    // Input that ends without "**end" must stop the run and not store what was typed so far; the
    // exact code is left open.
    EXPECT_NE(run.type({"no end line"}, false), -1);
    EXPECT_THAT(run.out() + run.err(), HasSubstr("END OF FILE"));
  }
}

}  // namespace
