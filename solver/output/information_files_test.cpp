// The Closure and Set/Variable Information files, line by line.
#include "solver/output/information_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/output/information_files_fixture.h"
#include "solver/runctl/file_test_support.h"

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

// Cuts as well as pads, so the result has exactly `n` characters.
std::string pad(std::string_view s, std::size_t n) {
  std::string r(s);
  r.resize(n, ' ');
  return r;
}

// The variable and set lines spelled out field by field.
std::string set_line(const char* num, const char* name, const char* size, char st, const char* label) {
  // Rebuilds the layout without the production helpers: 5 + 1 + 12 characters put the size in
  // columns 19-28, two blanks follow, the status is in column 31 and the label starts in 32.
  return std::string(num) + " " + pad(name, 12) + size + "  " + st + label;
}
std::string var_line(const char* num, const char* name, const char* ncomp, const char* nargs, char code,
                     const char* label) {
  // The 15 must equal the name length of the arrays the tests pass, because the writer takes its
  // column positions from that length.
  return std::string(num) + " " + pad(name, 15) + " " + ncomp + " " + nargs + " " + code + label;
}

std::vector<std::string> expected_file(bool cli) {
  // With "svi" the closure codes all turn into '?', but the status codes under "#NCVARIABLES" stay
  // the same for both actions.
  const char x = cli ? 'x' : '?', big_x = cli ? 'X' : '?', n = cli ? 'N' : '?';
  std::vector<std::string> v = {
      "#SETS",
      "    5",
      set_line("    1", "COM", "         2", 'k', "Commodities"),
      "c1          ",
      "c2          ",
      set_line("    2", "TEN", "        10", 'u', ""),
      set_line("    3", "LATER", "        -1", 'k', "Set of unknown size"),
      set_line("    4", "EMPTY", "         0", 'k', "Empty set"),
      set_line("    5", "SUB", "         1", 'k', "Subset of COM"),
      "c2          ",
      "#VARIABLES",
      "         4",
      var_line("    1", "x", "        10", "    1", x, "Output"),
      "    2",
  };
  if (cli) {
    // Components 2, 3, 4 and 7 of "x": their count, the two runs and the closing zeros. These four
    // lines are the only ones that "svi" leaves out.
    for (const char* l : {"        4", "        2        4", "        7        7", "        0        0"}) v.push_back(l);
  }
  // "p" is exogenous in all 20 components and has no run lines, and "g" gets 'X' with 0 of 0. The
  // three variables at the end keep their table numbers 2, 4 and 6, and "bb" with status 'B' shows
  // 's'.
  for (const std::string& l : {var_line("    2", "p", "        20", "    2", big_x, ""), std::string("    1    2"),
                               var_line("    3", "f", "         1", "    0", n, "Shift"),
                               var_line("    4", "g", "         0", "    1", big_x, "Nothing"), std::string("    4"),
                               std::string("#VCSTAT"), std::string("ccbc"), std::string("#VCTP"), std::string("ppcc"),
                               std::string("#SUBSETS"), std::string("     1"), std::string("     1     5     1"),
                               std::string("#NCVARIABLES"), std::string("    3"),
                               var_line("    2", "s1", "         2", "    1", 's', "Substituted"), std::string("    1"),
                               var_line("    4", "o1", "         1", "    0", 'o', "Omitted"),
                               var_line("    6", "bb", "        20", "    2", 's', "Kept in results"),
                               std::string("    1    2")})
    v.push_back(l);
  return v;
}

TEST(InformationFiles, ClosureAndSetVariableFilesLineByLine) {
  for (bool cli : {true, false}) {
    SCOPED_TRACE(cli ? "cli" : "svi");
    kx_testing::file_run run;
    info_testing::info_model m;
    m.write(cli ? "cli" : "svi", run.path("m.cli"));
    const auto lines = kx_testing::lines_of(run.file_text(run.path("m.cli")));
    EXPECT_THAT(lines, ElementsAreArray(expected_file(cli)));
  }
}

TEST(InformationFiles, NoSubsetsWhenNotAskedAndNoStatusWithoutVariables) {
  kx_testing::file_run run;
  info_testing::info_model m;
  // The fixture still asks for the status lines, so their absence comes from the zero count alone.
  m.nbvc = 0;
  // Every variable of the model is listed: an empty "#NCVARIABLES".
  for (std::int32_t i = 1; i <= m.nvc; ++i) m.vcstat(i) = 'c';
  m.write("cli", run.path("m.cli"), false);
  const auto lines = kx_testing::lines_of(run.file_text(run.path("m.cli")));
  // Both variable sections keep their heading and count when they are empty, whereas "#VCSTAT",
  // "#VCTP" and "#SUBSETS" vanish with their headings.
  const std::vector<std::string> tail = {"#VARIABLES", "         0", "#NCVARIABLES", "    0"};
  ASSERT_GE(lines.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()), tail);
}

TEST(InformationFiles, FortyOneVariablesGiveStatusLinesOfFortyAndOne) {
  kx_testing::file_run run;
  info_testing::info_model m;
  // One more than a status line holds, so the last character must go to a line of its own.
  const std::int32_t nv = 41;
  rt::farray<rt::ftext<15>, 1> nam(nv);
  rt::farray<rt::ftext<80>, 1> lb(nv);
  rt::farray<std::int32_t, 1> zero(nv), one(nv);
  rt::farray<char, 1> st(nv), tp(nv);
  for (std::int32_t i = 1; i <= nv; ++i) {
    nam(i) = "v" + std::to_string(i);
    zero(i) = 0;
    one(i) = 1;
    // The last variable differs in both status and type, so a lost or misplaced 41st character
    // shows up in the comparison.
    st(i) = i == 41 ? 'b' : 'c';
    tp(i) = i == 41 ? 'c' : 'p';
  }
  rt::errmes_t e;
  std::int32_t un = 0;
  kxuni2("new", un, "CLIUN ", e);
  bool ok = false;
  opflpn(un, run.path("v.cli"), "new", "formatted", ok, e);
  ASSERT_TRUE(ok);
  // Zero sets leave the set arrays unread. `one` serves as both component and exogenous count, so
  // every variable is 'X' and has no run lines, and `zero` as argument count means no argument
  // lines either.
  enwcli("cli", un, 0, 0, m.stnam, m.ssz, m.stlb, m.stelst, m.elad, zero, 1, m.stel, 0, nv, nv, nam, zero, lb, one,
         one, 1, zero, 1, zero, true, st, tp, false, 0, 0, zero, zero, e);
  clseq(un, "keep", e);
  const auto lines = kx_testing::lines_of(run.file_text(run.path("v.cli")));
  // Heading and count for the sets, the same for the variables, 41 variable lines, then two status
  // sections of a heading and two lines each.
  ASSERT_EQ(lines.size(), 2u + 2u + 41u + 6u);
  EXPECT_EQ(lines[4], var_line("    1", "v1", "         1", "    0", 'X', ""));
  const std::vector<std::string> tail = {"#VCSTAT", std::string(40, 'c'), "b", "#VCTP", std::string(40, 'p'), "c"};
  EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()), tail);
}

TEST(InformationFiles, UnexpectedActionsStop) {
  kx_testing::file_run run;
  info_testing::info_model m;
  // `enwcli` checks the action before its first line, so the stop comes before `vncsvi` is
  // reached.
  EXPECT_EQ(kx_testing::exit_code_of([&] { m.write("ens", run.path("a.cli")); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("E-Unexpected ACTION"));
  EXPECT_THAT(run.out(), HasSubstr("ENWCLI"));
  run.clear();
  rt::errmes_t e;
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              // "cli" is valid for `enwcli` but not here. Unit 0 is never written to, because the
              // action is checked first.
              vncsvi("cli", 0, m.nvc, m.nvc, m.vcnam, m.vcnind, m.vclb, m.ncp, m.vcstat, 7, m.vcstn, e);
            }),
            4);
  EXPECT_THAT(run.out(), HasSubstr("VNCSVI"));
}

TEST(InformationFiles, FailedWriteStopsWithTheUnit) {
  kx_testing::file_run run;
  info_testing::info_model m;
  int writes = 0;
  rt::set_io_fault_hook([&](rt::io_op op, std::int32_t) -> std::int32_t {
    // Faults the twelfth write only. `enwcli` alone writes more than twelve lines for this model,
    // so the stop must carry its name and not that of `vncsvi`.
    return op == rt::io_op::write && ++writes == 12 ? rt::iostat::system_error : 0;
  });
  const int code = kx_testing::exit_code_of([&] { m.write("cli", run.path("w.cli")); });
  // The hook refers to the local `writes`, so it has to be removed before this test ends.
  rt::set_io_fault_hook(nullptr);
  // A failed write exits with 1, unlike the 4 of an unexpected action.
  EXPECT_EQ(code, 1);
  EXPECT_THAT(run.out(), HasSubstr("ERROR during write to unit number"));
  EXPECT_THAT(run.out(), HasSubstr("ENWCLI"));
}

}  // namespace
