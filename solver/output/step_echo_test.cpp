// The echo of step solutions to the extrapolation-accuracy file.
#include "solver/output/step_echo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/numfmt.h"
#include "solver/base/unit_io.h"
#include "solver/model/components/opptr.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc5_retained.h"
#include "solver/model/ngmemwf.h"
#include "solver/output/two_forms_test_support.h"

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

// Uses the same width and digits as echo_file, so expected lines can be built from plain numbers.
std::string g(double v) { return rt::fmt_g(v, 15, 6, 2, 1); }
std::string comp(std::int32_t c) { return " " + rt::fmt_i(c, 10) + "  "; }

// Condensed-plus-backsolved variables a (3 components, all XAC-retained),
// b (2, none), c (4, components 2 and 4) and d (1, all); the full solution
// holds 1.5 .. 10.5, the multi-step solutions column s, solution k the value
// 100 s + 10 k + position.
struct echo_run : kx_testing::file_run {
  rt::errmes_t e;
  // Set by a test before calling echo, which copies it to fvinc5 and gives mstsol one more column
  // than this.
  std::int32_t nsubto = 0;

  echo_run() {
    fvinc1::numbvc = 4;
    fvinc1::bvcncp.allocate(4);
    fvinc1::bvcnam.allocate(4);
    const char* names[] = {"a", "b", "c", "d"};
    const std::int32_t ncp[] = {3, 2, 4, 1};
    for (std::int32_t i = 1; i <= 4; ++i) fvinc1::bvcnam(i) = names[i - 1], fvinc1::bvcncp(i) = ncp[i - 1];
    // One more than the 3 + 2 + 4 + 1 components, as the position check requires.
    fvinc5::mbncol = 11;
    // Counts the listed components of c only. The wholly retained a and d have no entries in the
    // list.
    fvinc5::tsxlst = 2;
    ngmemwf::iscndwkfil = ngmemwf::slxoncndwk = true;
    ngmemwf::cndwkfil = path("m.cdk");
    write_cnd({3, 0, 2, 1}, {2, 4});
  }
  // The tables are globals, so they are released here and the next echo_run can allocate and fill
  // them afresh.
  ~echo_run() {
    fvinc1::numbvc = 0;
    fvinc1::bvcncp.deallocate();
    fvinc1::bvcnam.deallocate();
    fvinc5::reset_state();
    fvinc5::tsxlst = 0;
    ngmemwf::reset_work_files();
  }
  // Writes the SLXR record that ngesl reads back: the retained count for each variable, then the
  // component numbers of the partly retained ones. The setup sits in a void function because
  // ASSERT_TRUE returns from the function it is used in, which a constructor does not allow.
  void write_cnd(const std::vector<std::int32_t>& counts, const std::vector<std::int32_t>& list) {
    const std::int32_t cu = new_unit("CNDTST");
    bool ok = false;
    opflpn(cu, path("m.cdk"), "new", "header", ok, e);
    ASSERT_TRUE(ok);
    rt::ftext<2> wt("ha");
    kxflwt("wr", cu, wt.ref(), e);
    auto c = kx_testing::ints_of(counts);
    auto l = kx_testing::ints_of(list);
    wrptr(cu, "SLXR", "ha", " ", 4, 4, c, static_cast<std::int32_t>(list.size()), l.size(), l, e);
    clseq(cu, "keep", e);
  }
  // Runs the echo into a new text file and returns its lines (or the exit
  // code of a stop in `code`).
  std::vector<std::string> echo(std::int32_t ksubto, std::int32_t kmstsl, int& code) {
    fvinc5::nsubto = nsubto;
    const std::int32_t n = fvinc5::mbncol - 1;
    // A test may call echo more than once, with other sizes, so both arrays are released before
    // being allocated again.
    fvinc5::fulsol.deallocate();
    fvinc5::mstsol.deallocate();
    fvinc5::fulsol.allocate(n);
    // Halves are exact in float, so the printed value matches the double given to g().
    for (std::int32_t p = 1; p <= n; ++p) fvinc5::fulsol(p) = static_cast<float>(p) + 0.5F;
    // Three multi-step solutions are held, so kmstsl may be 1, 2 or 3.
    fvinc5::mstsol.allocate(n, nsubto + 1, 3);
    for (std::int32_t p = 1; p <= n; ++p)
      for (std::int32_t s = 1; s <= nsubto + 1; ++s)
        for (std::int32_t k = 1; k <= 3; ++k) fvinc5::mstsol(p, s, k) = static_cast<float>(100 * s + 10 * k + p);
    const std::int32_t un = new_unit("XACUN ");
    bool ok = false;
    opflpn(un, path("x.xac"), "new", "formatted", ok, e);
    code = kx_testing::exit_code_of([&] { ngesl(un, 2, 4, ksubto, kmstsl, e); });
    // The unit is closed before the file is read back, also when ngesl stopped early.
    clseq(un, "keep", e);
    std::vector<std::string> lines;
    std::string text = file_text(path("x.xac")), l;
    for (char ch : text) {
      if (ch == '\n') {
        lines.push_back(l);
        l.clear();
      } else {
        l += ch;
      }
    }
    return lines;
  }
};

TEST(StepEcho, CumulativeColumnWithoutSubtotals) {
  echo_run run;
  int code = 0;
  // ksubto 1 is the cumulative column and kmstsl 2 the second solution, so position p shows p +
  // 0.5 under FULSOL and 120 + p under MSTSOL. Variable b prints no line, yet its two positions
  // count: component 2 of c is at 3 + 2 + 2 = 7, giving 7.5 and 127.
  const auto lines = run.echo(1, 2, code);
  // A code of -1 stands for ngesl having returned without a stop.
  ASSERT_EQ(code, -1) << run.out();
  const std::vector<std::string> expected = {
      "",
      "  ------> KSTEP =   2 NSTEP =   4",
      "",
      " FULSOL",
      "   --> variable 'a'",
      " " + g(1.5) + " " + g(2.5) + " " + g(3.5),
      "   --> variable 'c'",
      comp(2) + g(7.5),
      comp(4) + g(9.5),
      "   --> variable 'd'",
      " " + g(10.5),
      "",
      " MSTSOL",
      "",
      "  ------> KSTEP =   2 NSTEP =   4",
      "   --> variable 'a'",
      " " + g(121) + " " + g(122) + " " + g(123),
      "   --> variable 'c'",
      comp(2) + g(127),
      comp(4) + g(129),
      "   --> variable 'd'",
      " " + g(130),
  };
  EXPECT_THAT(lines, ElementsAreArray(expected));
  // Pins the number format itself, because the lines above are built with the same formatter the
  // echo uses.
  EXPECT_EQ(g(1.5), "    1.50000    ");
}

TEST(StepEcho, SubtotalColumnsAndFivePerLine) {
  echo_run run;
  // a has 6 components (two lines of values); two solution columns.
  fvinc1::bvcncp(1) = 6;
  // Three more components in a raise the total from 10 to 13, and mbncol with it. tsxlst stays at
  // 2, as the list still has two entries.
  fvinc5::mbncol = 14;
  run.write_cnd({6, 0, 2, 1}, {2, 4});
  run.nsubto = 1;
  int code = 0;
  auto lines = run.echo(1, 3, code);
  ASSERT_EQ(code, -1) << run.out();
  const std::string five = " " + g(1.5) + " " + g(2.5) + " " + g(3.5) + " " + g(4.5) + " " + g(5.5);
  EXPECT_EQ(lines[5], five);
  EXPECT_EQ(lines[6], " " + g(6.5));
  ASSERT_EQ(lines.size(), 27U);
  // Solution 3 of column 1 holds 130 + p. The six values of a fill two lines for this column
  // before column 2 starts at 231.
  EXPECT_EQ(lines[17], " " + g(131) + " " + g(132) + " " + g(133) + " " + g(134) + " " + g(135));
  EXPECT_EQ(lines[18], " " + g(136));
  EXPECT_EQ(lines[19], " " + g(231) + " " + g(232) + " " + g(233) + " " + g(234) + " " + g(235));
  EXPECT_EQ(lines[20], " " + g(236));
  // Component 2 of c is now at position 6 + 2 + 2 = 10, and its two solution columns share one
  // line.
  EXPECT_EQ(lines[22], comp(2) + g(140) + " " + g(240));
  EXPECT_EQ(lines[26], " " + g(243));

  // Subtotal 2 is column 3: its heading names it and no MSTSOL follows.
  lines = run.echo(3, 1, code);
  ASSERT_EQ(code, -1) << run.out();
  // Twelve lines are the heading and the FULSOL part alone.
  ASSERT_EQ(lines.size(), 12U);
  EXPECT_EQ(lines[1], "  ------> KSTEP =   2 NSTEP =   4 SUBTOTAL =   2");
  EXPECT_EQ(lines[3], " FULSOL");
  EXPECT_EQ(lines[11], " " + g(13.5));
}

// Each case spoils one precondition of an otherwise valid run and checks the exit code and the
// printed message. The refusals by a program check expect code 4 and the failed write expects 1.
TEST(StepEcho, Refusals) {
  struct Case {
    const char* what;
    int code;
    std::vector<std::string> shown;
  };
  const Case cases[] = {
      {"no cnd file", 4, {"(E-Expect ISCNDWKFIL to be true)"}},
      {"no slx", 4, {"(E-Expect SLXONCNDWK to be true)"}},
      {"absent", 4, {"(E-Unable to open CND Work file)"}},
      {"tsxlst", 4, {"(E-FoundTSXLSTValue problem [1])"}},
      {"mbncol", 4, {"N1=10, MBNCOL=12", "(E-Expect N1=MBNCOL-1 [1])"}},
      {"write", 1, {"ERROR during write to unit number", "NGESL"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    echo_run run;
    const std::string w = c.what;
    if (w == "no cnd file") ngmemwf::iscndwkfil = false;
    if (w == "no slx") ngmemwf::slxoncndwk = false;
    if (w == "absent") ngmemwf::cndwkfil = run.path("none.cdk");
    // The work file still lists two components, so the count found differs from the three
    // announced.
    if (w == "tsxlst") fvinc5::tsxlst = 3;
    int writes = 0;
    if (w == "write")
      rt::set_io_fault_hook([&](rt::io_op op, std::int32_t) -> std::int32_t {
        // Lets four writes through and fails the fifth, so the stop has to come from the middle of
        // the echo.
        return op == rt::io_op::write && ++writes == 5 ? rt::iostat::system_error : 0;
      });
    int code = 0;
    if (w == "mbncol") {
      // The positions are checked against mbncol before any value is read.
      fvinc5::mbncol = 12;
      // Eleven values are what an mbncol of 12 calls for, so the vector length agrees and only the
      // component total of 10 is out of step.
      fvinc5::fulsol.allocate(11);
      ngmemwf::cndwkfil = run.path("m.cdk");
      const std::int32_t un = run.new_unit("XACUN ");
      bool ok = false;
      opflpn(un, run.path("x.xac"), "new", "formatted", ok, run.e);
      code = kx_testing::exit_code_of([&] { ngesl(un, 1, 1, 1, 1, run.e); });
      // An empty file shows that the stop came before even the heading was written.
      EXPECT_EQ(run.file_text(run.path("x.xac")), "");
    } else {
      run.echo(1, 1, code);
    }
    // The hook refers to the local counter, so it is removed before that goes out of scope and
    // before the next case writes its files.
    rt::set_io_fault_hook(nullptr);
    EXPECT_EQ(code, c.code) << run.out();
    for (const auto& s : c.shown) EXPECT_THAT(run.out(), HasSubstr(s));
  }
}

}  // namespace
