/*
 * Plays scripted answers into zbshk and checks the stored values, the questions printed and the
 * exit code. terminal_shock_run sets up the variables with chosen shock counts, and its answer
 * method points the dialogue at a string stream holding the given lines. The recovery setting
 * decides whether an unexpected answer is asked for again or ends the run, so each run sets it
 * explicitly.
 */
#include "solver/closure/terminal_shocks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "solver/runctl/dialogue.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/run_control.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Variables a, b, c, d, e with the given numbers of shocked components.
struct terminal_shock_run : kx_testing::file_run {
  explicit terminal_shock_run(std::vector<std::int32_t> shocked, bool recovery = false) : shkcmp(std::move(shocked)) {
    const char* names[] = {"a", "b", "c", "d", "e"};
    // All five names are set even when fewer counts are given; answer passes the size of shkcmp as
    // the number of variables, so the others go unused.
    for (std::int32_t k = 1; k <= 5; ++k) vnam(k) = names[k - 1];
    rt::errmes_t e;
    kxsrec(recovery, e);
    for (auto n : shkcmp) tshock += n;
    unit = new_unit();
  }
  // The dialogue state outlives this object and would be left pointing at the destroyed input
  // stream.
  ~terminal_shock_run() { dialogue::state.terminal = nullptr; }
  rt::farray<rt::ftext<15>, 1> vnam{5};
  std::vector<std::int32_t> shkcmp;
  std::vector<std::int32_t> ncomp{5, 5, 5, 5, 5};
  std::int32_t tshock = 0;
  std::int32_t unit = 0;
  rt::farray<float, 1> shock{25};
  rt::ftext<512> shfile;
  std::istringstream input;

  // mmshk can be given below the 25 entries that shock really has, to provoke the room check.
  int answer(const std::vector<std::string>& lines, std::int32_t mmshk = 25) {
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    input.str(text);
    dialogue::state.terminal = &input;
    rt::errmes_t e;
    const auto n = static_cast<std::int32_t>(shkcmp.size());
    return kx_testing::exit_code_of([&] {
      zbshk(n, vnam, rt::farray_view<const std::int32_t, 1>(ncomp.data(), n),
            rt::farray_view<const std::int32_t, 1>(shkcmp.data(), n), mmshk, tshock, shock, unit, shfile, e);
    });
  }
  std::vector<float> values() const {
    std::vector<float> v;
    for (std::int32_t k = 1; k <= tshock; ++k) v.push_back(shock(k));
    return v;
  }
};

TEST(TerminalShocks, AllEqualToOne) {
  terminal_shock_run run({1, 4, 0, 3});
  ASSERT_EQ(run.answer({"y"}), -1);
  EXPECT_THAT(run.values(), ElementsAreArray(std::vector<float>(8, 1.0f)));
  EXPECT_THAT(run.out_lines(), Contains("  All shocks equal 1%."));
  EXPECT_THAT(run.out_lines(), Contains("  Total number of components shocked is 8."));
  // A yes to the first question ends the dialogue, so the uniform question must not appear.
  EXPECT_THAT(run.out(), ::testing::Not(HasSubstr("uniform")));
}

TEST(TerminalShocks, OneUniformTypedAndTwoFiles) {
  terminal_shock_run run({1, 4, 3, 2, 2});
  // Between them the two files cover a size line with and without the word real, and values parted
  // by a comma or by a space.
  run.put_file(run.path("d.shk"), "2 real ;\n7, 8\n");
  run.put_file(run.path("e.shk"), "2 ;\n9 10\n");
  ASSERT_EQ(run.answer({"n", "1.5",                  // a: one component, its value only
                        "y", "2.5",                  // b: uniform
                        "n", "t", "3 4 5",           // c: typed
                        "n", "f", run.path("d.shk"),  // d: file
                        "n", "F", run.path("e.shk")}),
            -1)
      << run.out();
  // One value for a, four for b, three for c and two each for d and e, in the order of the
  // variables: 12 in all.
  EXPECT_THAT(run.values(), ElementsAreArray({1.5f, 2.5f, 2.5f, 2.5f, 2.5f, 3.f, 4.f, 5.f, 7.f, 8.f, 9.f, 10.f}));
  EXPECT_EQ(run.shfile.trimmed(), run.path("e.shk"));
  const std::string out = run.out();
  EXPECT_THAT(out, HasSubstr(" Type in numerical shock for 'a'."));
  EXPECT_THAT(out, ::testing::Not(HasSubstr("uniform shocks for 'a'")));
  EXPECT_THAT(out, HasSubstr(" Do you want uniform shocks for 'b'  [y/n]?"));
  EXPECT_THAT(out, HasSubstr(" Type in numerical uniform shock for 'b'."));
  EXPECT_THAT(out, HasSubstr(" Type in the 3 numerical shocks for 'c'"));
  EXPECT_THAT(out, HasSubstr("   from a file [f] or the terminal [t] ?"));
  std::size_t asked = 0;
  // Each search restarts one character past the last hit, or the same prompt would be found again
  // without end.
  for (std::size_t at = out.find("NAME OF FILE CONTAINING THE SHOCKS"); at != std::string::npos;
       at = out.find("NAME OF FILE CONTAINING THE SHOCKS", at + 1)) {
    ++asked;
  }
  EXPECT_EQ(asked, 2u);
}

TEST(TerminalShocks, FileFailures) {
  struct row {
    const char* name;
    const char* content;  // nullptr: no file
    const char* shown;
    const char* message;
  } const rows[] = {
      {"three values for four", "3 real ;\n1 2 3\n", "Expected 4 values but found 3.", "E-Error reading shocks"},
      {"bad value", "4 real ;\n1 2 x 4\n", "", "E-Error reading shocks"},
      {"no file", nullptr, "", "E-Shock file not opened"},
  };
  // In recovery mode the readers hand their failures back (outside it they
  // end the run themselves: see the last row).
  for (const row& r : rows) {
    terminal_shock_run run({4}, true);
    if (r.content) run.put_file(run.path("b.shk"), r.content);
    // The first n declines shocks of 1.0, the second declines a uniform shock, and f chooses a
    // file. The file with three values is read without error and fails on the count, while the one
    // with x in it fails in the reader.
    EXPECT_EQ(run.answer({"n", "n", "f", run.path("b.shk"), "n"}), 1) << r.name;
    EXPECT_THAT(run.out(), HasSubstr(r.shown)) << r.name;
    EXPECT_THAT(run.out() + run.err(), HasSubstr(r.message)) << r.name << run.out();
  }
  terminal_shock_run run({4}, false);
  run.put_file(run.path("b.shk"), "4 real ;\n1 2 x 4\n");
  EXPECT_EQ(run.answer({"n", "n", "f", run.path("b.shk")}), 1);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected input in non-recovery mode"));
}

TEST(TerminalShocks, UnexpectedAnswers) {
  {
    // Recovery mode asks again.
    terminal_shock_run run({2}, true);
    // x is not among the choices y and n; the y after it answers the repeated question.
    ASSERT_EQ(run.answer({"x", "y"}), -1);
    EXPECT_THAT(run.out_lines(), Contains(" Please enter your choice again."));
    EXPECT_THAT(run.values(), ElementsAreArray({1.f, 1.f}));
  }
  {
    terminal_shock_run run({2}, false);
    // The n gets past the first question, so it is the uniform question that receives q.
    EXPECT_EQ(run.answer({"n", "q"}), 1);
    EXPECT_THAT(run.out() + run.err(), HasSubstr("E-Unexpected choice in batch"));
  }
  {
    // A shock list longer than the room for it.
    terminal_shock_run run({4, 3});
    // 4 + 3 is 7, one more than the 6 entries allowed. The check comes before the first question,
    // so the y is not read, and the code is 4, unlike the 1 of a bad answer.
    EXPECT_EQ(run.answer({"y"}, 6), 4);
    EXPECT_THAT(run.out() + run.err(), HasSubstr("MMSHK in ZBSHK"));
  }
}

}  // namespace
