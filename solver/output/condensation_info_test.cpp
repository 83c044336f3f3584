// The Condensation Information file: the status sections, the matching of
// variables to equations and the automatic closure.
#include "solver/output/condensation_info.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "solver/model/fvcomp.h"
#include "solver/model/nbngcom1.h"
#include "solver/runctl/file_test_support.h"

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;

namespace {

namespace t = nbngcom1;

// A model as the condensation left it: sets REG (2), COM (5), IND (3) and
// SEC (4), variables and equations with their statuses, coefficients with
// the variable whose levels they hold.
struct cdi_model {
  // The size of a variable comes from `sets`, its argument sets by number: `use` multiplies their
  // element counts. {2, 1} gives 5 * 2 = 10 and an empty list gives 1.
  struct variable {
    std::string name;
    std::vector<std::int32_t> sets;
    char status;
    std::string label;
  };
  struct equation {
    std::string name;
    std::int32_t size;
    char status;
  };
  struct coefficient {
    std::string name;
    // Number of the variable, counted from 1 in the order of `variables`. 0 names no variable,
    // since the numbering starts at 1.
    std::int32_t levels_of;
  };
  std::vector<variable> variables;
  std::vector<equation> equations;
  std::vector<coefficient> coefficients;
};

// Holds the equation tables as members because `ngcnsi` takes them as arguments, while the
// variable and coefficient tables live in the `nbngcom1` globals. Those are shared by every run
// object, so a model stays in force only until the next `use`.
struct cdi_run : kx_testing::file_run {
  rt::errmes_t e;
  rt::farray<rt::ftext<20>, 1> eqnam;
  rt::farray<std::int32_t, 1> neq;
  rt::farray<char, 1> eqstat;

  // Replaces every table the report reads, so it must run before `write`. A test that wants to
  // bend a single entry does so between the two calls.
  void use(const cdi_model& m) {
    t::numst = t::mmnst = 4;
    t::ssz = rt::farray<std::int32_t, 1>(4);
    t::ssz(1) = 2, t::ssz(2) = 5, t::ssz(3) = 3, t::ssz(4) = 4;
    const auto nv = static_cast<std::int32_t>(m.variables.size());
    t::numvc = t::mmnvc = nv;
    t::vcnam = rt::farray<rt::ftext<15>, 1>(nv);
    t::vclb = rt::farray<rt::ftext<80>, 1>(nv);
    t::vcnind = rt::farray<std::int32_t, 1>(nv + 1);
    t::vcstnp = rt::farray<std::int32_t, 1>(nv);
    t::vcstat = rt::farray<char, 1>(nv);
    t::ncp = rt::farray<std::int32_t, 1>(nv);
    // One list of set numbers shared by all variables, with room for 20 entries. The model of
    // `valid_model` fills 8 of them; a model with more than 20 arguments in total needs a larger
    // list here.
    t::vcstn = rt::farray<std::int32_t, 1>(20);
    std::int32_t at = 0;
    for (std::int32_t j = 1; j <= nv; ++j) {
      const auto& v = m.variables[static_cast<std::size_t>(j - 1)];
      t::vcnam(j) = v.name;
      t::vclb(j) = v.label;
      t::vcstat(j) = v.status;
      t::vcnind(j) = static_cast<std::int32_t>(v.sets.size());
      // The start is stored even for a variable without arguments. It then points just past the
      // entries used so far, and the count of 0 in `vcnind` keeps it from owning any of them.
      t::vcstnp(j) = at + 1;
      // Starting the product at 1 is what gives a variable without arguments its single component.
      t::ncp(j) = 1;
      for (std::int32_t s : v.sets) {
        t::vcstn(++at) = s;
        t::ncp(j) *= t::ssz(s);
      }
    }
    const auto nc = static_cast<std::int32_t>(m.coefficients.size());
    t::numcs = t::mmncs = nc;
    // A model without coefficients still gets tables of one element, while `numcs` stays 0, so the
    // element is not counted as a coefficient.
    t::csnam = rt::farray<rt::ftext<12>, 1>(std::max(nc, 1));
    t::csdif = rt::farray<std::int32_t, 1>(std::max(nc, 1));
    for (std::int32_t c = 1; c <= nc; ++c) {
      t::csnam(c) = m.coefficients[static_cast<std::size_t>(c - 1)].name;
      t::csdif(c) = m.coefficients[static_cast<std::size_t>(c - 1)].levels_of;
    }
    // Equation sizes are taken as given and are not computed from sets, so a test can make an
    // equation differ in size from its variable on purpose.
    const auto ne = static_cast<std::int32_t>(m.equations.size());
    eqnam = rt::farray<rt::ftext<20>, 1>(ne);
    neq = rt::farray<std::int32_t, 1>(ne);
    eqstat = rt::farray<char, 1>(ne);
    for (std::int32_t i = 1; i <= ne; ++i) {
      const auto& q = m.equations[static_cast<std::size_t>(i - 1)];
      eqnam(i) = q.name, neq(i) = q.size, eqstat(i) = q.status;
    }
  }
  // The equation table is passed as exactly full: its capacity and the number of equations are
  // both `eqnam.size()`. The variables' counts come from the globals that `use` set.
  void write() {
    ngcnsi(path("m.cdi"), t::mmnvc, t::numvc, t::vcnam, t::ncp, t::vcstat, eqnam.size(),
           static_cast<std::int32_t>(eqnam.size()), eqnam, neq, eqstat, e);
  }
  std::vector<std::string> file_lines() const { return kx_testing::lines_of(file_text(path("m.cdi"))); }
};

// Every equation pairs with a variable by name and size: the file ends in a
// closure of the variables left over.
cdi_model valid_model() {
  // The condensed variables have 5 + 2 + 2 * 3 + 3 = 16 components and the condensed equations 5 +
  // 2 + 3 = 10. The difference of 6 is exactly the size of pf, which has no equation, so making pf
  // exogenous closes the model. Changing any size or status here changes the totals and sections
  // expected below.
  return {{{"pm", {2}, 'c', "price of commodities"},
           {"qo", {1}, 'c', "output"},
           {"pf", {1, 3}, 'c', "  factor prices"},
           {"p_y", {3}, 'c', "income"},
           {"xs", {4}, 'b', "backsolved"},
           {"del", {2, 1}, 's', "substituted"},
           {"zz", {}, 'o', "omitted"}},
          {{"E_pm", 5, 'c'}, {"e_qo1", 2, 'c'}, {"E_Y", 3, 'c'}, {"E_xs", 1, 'b'}, {"E_elim", 4, 'e'}},
          {{"Y", 4}, {"V", 0}}};
}

TEST(CondensationInfoTest, WholeFileWithTheAutomaticClosure) {
  cdi_run r;
  r.use(valid_model());
  r.write();
  // Condensed entries come first and the others follow with bracketed sizes, which is why del with
  // 10 stands below qo with 2. E_Y finds p_y through coefficient Y, whose levels link is 4. e_qo1
  // is qo with one character more, so it appears only in the loose section. The label of pf loses
  // its leading blanks in the closure.
  const std::vector<std::string> expected = {
      "====================================================",
      "Final status of Equations (in decreasing size order)",
      "====================================================",
      "      Equation name   |   Size     | Status of equation",
      "----------------------|------------|--------------------",
      " E_pm                 |          5 |In condensed system",
      " E_Y                  |          3 |In condensed system",
      " e_qo1                |          2 |In condensed system",
      " E_elim               |[         4]|ELIMINATED from system",
      " E_xs                 |[         1]|Used for BACKSOLVING",
      "",
      " Number of equations in condensed system is 10",
      "==============================================",
      "Status of Variables (in decreasing size order)",
      "==============================================",
      "    Variable     |  Size      | Status of variable",
      "-----------------|------------|--------------------",
      " pf              |          6 | In condensed system",
      " pm              |          5 | In condensed system",
      " p_y             |          3 | In condensed system",
      " qo              |          2 | In condensed system",
      " del             |[        10]| SUBSTITUTED out",
      " xs              |[         4]| BACKSOLVED for",
      " zz              |[         1]| OMITTED",
      "",
      "",
      " Number of variables in condensed system is 16",
      " Number of extra variables from backsolving is 4",
      " ",
      "",
      "======================================================",
      "Matching Variables to Equations (for closure analysis)",
      "======================================================",
      "",
      "Only variables and equations in the condensed system are",
      "compared -- not those substituted, backsolved or omitted.",
      "",
      "======== Direct or 1-to-1 Equation to Variable Matching",
      "",
      " Linear Variable Size  Equation        Size",
      " --------------- ----  --------        ----",
      " pm                 5  E_pm               5",
      " p_y                3  E_Y                3",
      "",
      " So far, found 0 size differences.",
      "",
      " ======== Loosely Matching one or more Equations to one Variable",
      "",
      " Linear Variable Size  Equation        Size",
      " --------------- ----  --------        ----",
      " qo                 2  e_qo1              2",
      "",
      " Found 0 size differences.",
      "",
      " ======== Unmatched Equations",
      "",
      "",
      " Found 0 unmatched equations.",
      "",
      "======== Unmatched Variables: maybe exogenous",
      "",
      "ALL equations were matched by name and size to variables.",
      "Hence, the list below of unmatched variables may serve as",
      "a valid closure of the model. It is formatted so that you",
      "can paste it straight into your CMF file.",
      "",
      "  Exogenous    ! Automatic closure generated at runtime",
      "! Variable       Size      Description",
      " pf            !     6 factor prices",
      " ;",
      "Rest endogenous; ! end of automatic closure",
  };
  // Compares the whole file line by line and in order, so an added blank line or a shifted column
  // also fails.
  EXPECT_THAT(r.file_lines(), ElementsAreArray(expected));
  const auto out = r.out_lines();
  // The totals also go to the run's own output, with one blank more in front than in the file.
  // Other lines may stand around them there, hence the superset check.
  EXPECT_THAT(out, IsSupersetOf({"  Number of equations in condensed system is 10",
                                 "  Number of variables in condensed system is 16",
                                 "  Number of extra variables from backsolving is 4"}));
  EXPECT_THAT(r.out(), HasSubstr("Condensation Information file is"));
  EXPECT_THAT(r.out(), HasSubstr("m.cdi"));
}

TEST(CondensationInfoTest, SizeDifferencesAndUnmatchedEquationsGiveNoClosure) {
  cdi_run r;
  // Each entry serves one case. E_pmxy fits pm with two characters more and pmx with one; the
  // longer name must win, or pm would collect 3 + 2 + 1 = 6 instead of 5. qo matches by exact name
  // but has 2 components against 3, and E_zzz fits no variable at all.
  r.use({{{"pm", {2}, 'c', "prices"},            // 5: E_pmA 3 + E_pmB 2
          {"pmx", {}, 'c', "longer name first"},  // takes E_pmxy
          {"qo", {1}, 'c', "output"},             // 2 against E_qo 3
          {"aa", {4}, 'c', "unmatched"},
          {"Ab", {}, 'c', "unmatched too"},
          {"$del_Comp", {}, 'c', "never listed"},
          {"cpv", {}, 'c', "of a complementarity"}},
         {{"E_pmA", 3, 'c'},
          {"E_pmB", 2, 'c'},
          {"E_pmxy", 1, 'c'},
          {"E_qo", 3, 'c'},
          {"E_zzz", 7, 'c'},
          {"E_cp1@L", 1, 'c'}},
         {}});
  fvcomp::numcp = fvcomp::mmncp = 1;
  fvcomp::cpint = rt::farray<std::int32_t, 2>(11, 1);
  fvcomp::cpchar = rt::farray<rt::ftext<63>, 1>(1);
  // 7 is the position of cpv in the variable list above, which ties that variable to the
  // complementarity. The name set next contains cp1, the stem of equation E_cp1@L. Reordering the
  // variables means changing this number.
  fvcomp::cpint(4, 1) = 7;
  fvcomp::cpchar(1) = "abccp1";
  r.write();
  const auto lines = r.file_lines();
  // The second count of size differences is still 1 because it carries on from the direct section:
  // qo adds one there, while pmx with 1 = 1 and pm with 3 + 2 = 5 add none. One unmatched equation
  // or one size difference is enough to replace the closure by a plain list.
  const std::vector<std::string> matching = {
      " Linear Variable Size  Equation        Size",
      " --------------- ----  --------        ----",
      " qo                 2  E_qo               3 DIFFERENT!",
      "",
      " So far, found 1 size differences.",
      "",
      " ======== Loosely Matching one or more Equations to one Variable",
      "",
      " Linear Variable Size  Equation        Size",
      " --------------- ----  --------        ----",
      " pmx                1  E_pmxy             1",
      " pm                 5  E_pmA              3",
      "                       E_pmB              2",
      " Var size:          5  Equ total size:    5",
      "",
      "",
      " Found 1 size differences.",
      "",
      " ======== Unmatched Equations",
      "",
      " Equation        Size",
      " --------------- ----",
      " E_zzz              7",
      "",
      " Found 1 unmatched equations.",
      "",
      "======== Unmatched Variables: maybe exogenous",
      "",
      " 1 equations were NOT matched to variables",
      " 1 equations did NOT have matching size.",
      "Hence, the list below of unmatched variables will NOT be",
      "a valid closure of the model.",
      " aa            !     4 unmatched",
      " Ab            !     1 unmatched too",
  };
  const auto at = std::search(lines.begin(), lines.end(), matching.begin(), matching.end());
  // Must hold before the next check, which moves on from `at` by the length of the block and would
  // run past the end if nothing was found.
  ASSERT_NE(at, lines.end());
  // The block has to reach the last line of the file, which proves that no exogenous statement
  // follows the list of unmatched variables.
  EXPECT_EQ(at + static_cast<std::ptrdiff_t>(matching.size()), lines.end());
  EXPECT_THAT(lines, Contains("part of complementarities are also not listed below."));
  // What the complementarity made, and "$del_Comp", take no part in the matching.
  const auto section = std::find(lines.begin(), lines.end(), "Matching Variables to Equations (for closure analysis)");
  // Without the heading the loop would start at the end and pass without having looked at a line.
  // The search starts at the heading because the status sections before it are not meant to be
  // covered by these checks.
  ASSERT_NE(section, lines.end());
  for (auto l = section; l != lines.end(); ++l) {
    EXPECT_THAT(*l, Not(HasSubstr("cp1@L")));
    EXPECT_THAT(*l, Not(HasSubstr("cpv")));
    EXPECT_THAT(*l, Not(HasSubstr("$del_Comp")));
  }
}

// The count in `ncp` decides a variable's place in the list, while the size printed is worked out
// from its sets. With 9 against 5, a goes before b although it is shown with 2; sorting by the
// shown sizes would put b first.
TEST(CondensationInfoTest, VariablesPlacedByTheirCountsShownWithTheirSizes) {
  cdi_run r;
  r.use({{{"a", {1}, 'c', ""}, {"b", {2}, 'c', ""}}, {{"E_a", 2, 'c'}, {"E_b", 5, 'c'}}, {}});
  // Has to come after `use`, which would set the count back to 2.
  t::ncp(1) = 9;  // the count the translator left, not what the sets give now
  r.write();
  const auto lines = r.file_lines();
  const std::vector<std::string> status = {" a               |          2 | In condensed system",
                                           " b               |          5 | In condensed system"};
  // The search needs both lines next to each other and in this order, so it checks the placing as
  // well as the sizes.
  EXPECT_NE(std::search(lines.begin(), lines.end(), status.begin(), status.end()), lines.end());
  // No backsolved variable: no backsolving total and no blank line after it.
  EXPECT_THAT(lines, Not(Contains(HasSubstr("backsolving"))));
  // The matcher compares whole lines: it rejects a line of one blank, but not the empty lines that
  // separate the sections.
  EXPECT_THAT(lines, Not(Contains(" ")));
}

// pm pairs directly, 5 with 5, and a pairs loosely, 1 with 1, so no variable is left over. The
// exogenous statement is still written, with its semicolon straight after the column heading.
TEST(CondensationInfoTest, EveryVariableMatchedLeavesAnEmptyClosure) {
  cdi_run r;
  // E_ab is two characters after stripping: it can match only the
  // one-character name a, by dropping its last character.
  r.use({{{"pm", {2}, 'c', ""}, {"a", {}, 'c', ""}}, {{"E_pm", 5, 'c'}, {"E_ab", 1, 'c'}}, {}});
  r.write();
  const auto lines = r.file_lines();
  const std::vector<std::string> tail = {
      " ======== Loosely Matching one or more Equations to one Variable",
      "",
      " Linear Variable Size  Equation        Size",
      " --------------- ----  --------        ----",
      " a                  1  E_ab               1",
      "",
      " Found 0 size differences.",
      "",
      " ======== Unmatched Equations",
      "",
      "",
      " Found 0 unmatched equations.",
      "",
      "======== Unmatched Variables: maybe exogenous",
      "",
      "ALL equations were matched by name and size to variables.",
      "Hence, the list below of unmatched variables may serve as",
      "a valid closure of the model. It is formatted so that you",
      "can paste it straight into your CMF file.",
      "",
      "  Exogenous    ! Automatic closure generated at runtime",
      "! Variable       Size      Description",
      " ;",
      "Rest endogenous; ! end of automatic closure",
  };
  // Guards the subtraction below, which would otherwise step back beyond the first line of a file
  // that is too short.
  ASSERT_GE(lines.size(), tail.size());
  EXPECT_THAT(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(tail.size()), lines.end()),
              ElementsAreArray(tail));
}

TEST(CondensationInfoTest, NamingHelpers) {
  rt::errmes_t e;
  rt::ftext<30> fmt;
  EXPECT_TRUE(mkfmt("AIAAI", fmt.ref(), 5, e));
  EXPECT_EQ(fmt.trimmed(), "(1x,A,I5,A,A,I5)");
  EXPECT_TRUE(mkfmt("AAIA", fmt.ref(), 12, e));
  EXPECT_EQ(fmt.trimmed(), "(1x,A,A,I12,A)");
  // The first two letters are good, but one bad letter refuses the whole string, and the message
  // quotes the input in full.
  EXPECT_FALSE(mkfmt("AIX", fmt.ref(), 5, e));
  EXPECT_EQ(e.trimmed(), "E--MkFmt ERROR AIX");
  // Cleared so that the next call reaches its own check of the width. With the old error still
  // pending it would return false for the wrong reason.
  e = "";
  EXPECT_FALSE(mkfmt("AI", fmt.ref(), 0, e));
  EXPECT_EQ(e.trimmed(), "E--MkFmt negative width ERROR");
  // A pending error makes every helper refuse.
  EXPECT_FALSE(canwrite("x", 0, e));
  EXPECT_FALSE(mkupper("x", fmt.ref(), e));
  // `mkupper` is expected to succeed further down, which it can do only with no error pending.
  e = "";

  struct strip {
    const char* in;
    const char* out;
  };
  // The pairs sit on the length limits. "E_$" has exactly 3 characters, too few for the longer
  // prefix, so only "E_" goes and "$" remains. "E_" alone has 2 and stays as it is, so stripping
  // never leaves an empty name here. "EX_a" does not begin with either prefix.
  for (const strip& s : {strip{"E_pm", "pm"}, strip{"E_$pm", "pm"}, strip{"E_$", "$"}, strip{"E_", "E_"},
                         strip{"E_x", "x"}, strip{"EX_a", "EX_a"}}) {
    rt::ftext<20> name(s.in);
    trunceq(name.ref());
    EXPECT_EQ(name.trimmed(), s.out) << s.in;
  }
  rt::ftext<6> up;
  // The input has 8 characters and the target 6, so the last two are cut without an error.
  EXPECT_TRUE(mkupper("e_Qo1xyz", up.ref(), e));
  EXPECT_EQ(up.view(), "E_QO1X");
}

TEST(CondensationInfoTest, UnknownStatusStopsAfterTheCondensedLines) {
  auto m = valid_model();
  // Index 3 counts from 0 and is E_xs, which is not a condensed equation once its status is
  // changed.
  m.equations[3].status = 'x';
  cdi_run r;
  r.use(m);
  EXPECT_EQ(kx_testing::exit_code_of([&] { r.write(); }), 4);
  EXPECT_THAT(r.out(), HasSubstr("E-Invalid equation status value: x"));
  // Lines written before the stop must still be readable in the file. e_qo1 is the smallest
  // condensed equation, so its presence shows that the condensed group was finished.
  EXPECT_THAT(r.file_lines(), Contains(" e_qo1                |          2 |In condensed system"));

  m = valid_model();
  // Index 6 is zz. The equations are valid again, so the run gets through their section and stops
  // at the variables.
  m.variables[6].status = 'q';
  cdi_run r2;
  r2.use(m);
  EXPECT_EQ(kx_testing::exit_code_of([&] { r2.write(); }), 4);
  EXPECT_THAT(r2.out(), HasSubstr("E-Invalid variable status value: q"));
}

}  // namespace
