/*
 * Feeds enecl small condensed systems and checks the report it prints, either line by line or
 * reduced to one entry per argument type. The systems are written as short lists of sets,
 * variables and blocks; check_tables::run packs them into the flat, 1-based tables that enecl
 * reads and returns the exit code. For the table-driven cases, cut parses the printed lines back
 * into judgements that can be compared. The last two tests cover the stops, for a refused
 * allocation and for set numbers out of range.
 */
#include "solver/closure/closure_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/lu/alloc_protocol.h"
#include "solver/model/components/test_arrays.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using components_test::arr;
using components_test::names;

// Components count from 1, so -1 cannot be a real one. The marker keeps "wholly endogenous" apart
// from an empty list, which means that no component is endogenous.
const std::vector<std::int32_t> kAll = {-1};  // every component endogenous

// The sets are 1-based positions in set_names, in argument order, so {1, 2} and {2, 1} are
// different types. No sets makes a scalar with one component.
struct variable {
  std::string name;
  std::vector<std::int32_t> sets;
  std::vector<std::int32_t> endogenous;  // component numbers, or kAll
};
// A block adds an equation to its type only with status 'c'. The name is handed over but does not
// show up in the report.
struct block {
  std::string name;
  char status;
  std::vector<std::int32_t> sets;
};

// A condensed system as the closure set-up hands it over: the tables of its
// variables, equation blocks and sets, and a closure given per variable by
// its endogenous components, from which the counts and both pointer lists
// are made.
struct check_tables {
  // Names and sizes run in parallel: set number s is entry s - 1 of both.
  std::vector<std::string> set_names;
  std::vector<std::int32_t> set_sizes;
  // The order matters: types with the same number of arguments are reported in the order first
  // met, variables before blocks.
  std::vector<variable> vars;
  std::vector<block> blocks;

  // Runs the check; the exit code of its stop, or -1.
  int run(rt::text_ref errmes) const {
    std::vector<std::string> vnames, enames;
    // One entry per variable or block in ncp, nin, eind, exc and enc; stn, estn, exl and enl are
    // packed lists whose positions follow from those counts.
    std::vector<std::int32_t> ncp, nin, stn, eind, estn, exc, enc, exl, enl;
    std::vector<char> stat;
    for (const variable& v : vars) {
      vnames.push_back(v.name);
      // Starting from 1 gives a scalar one component; sets of sizes 4 and 5 give 20, and a set of
      // size 0 gives none.
      std::int32_t n = 1;
      for (std::int32_t s : v.sets) n *= set_sizes[static_cast<std::size_t>(s - 1)];
      ncp.push_back(n);
      nin.push_back(static_cast<std::int32_t>(v.sets.size()));
      // Appended without gaps, since enecl finds where a variable's sets begin by adding up the
      // argument counts before it.
      stn.insert(stn.end(), v.sets.begin(), v.sets.end());
      // All true for kAll, otherwise all false until the listed components are switched on.
      std::vector<bool> endo(static_cast<std::size_t>(n), v.endogenous == kAll);
      if (v.endogenous != kAll) {
        for (std::int32_t c : v.endogenous) endo[static_cast<std::size_t>(c - 1)] = true;
      }
      const auto ne = static_cast<std::int32_t>(std::count(endo.begin(), endo.end(), true));
      enc.push_back(ne);
      exc.push_back(n - ne);
      // A wholly endogenous or wholly exogenous variable is described by its counts alone and puts
      // nothing in the lists. enecl skips entries on the same rule, so adding numbers for such a
      // variable would shift those of the variables after it.
      if (ne > 0 && ne < n) {
        // The conditional picks the list to append to: with 1 to 7 endogenous out of 20, enl
        // receives 1 to 7 and exl 8 to 20, both ascending.
        for (std::int32_t c = 1; c <= n; ++c) (endo[static_cast<std::size_t>(c - 1)] ? enl : exl).push_back(c);
      }
    }
    for (const block& b : blocks) {
      enames.push_back(b.name);
      stat.push_back(b.status);
      eind.push_back(static_cast<std::int32_t>(b.sets.size()));
      estn.insert(estn.end(), b.sets.begin(), b.sets.end());
    }
    const auto nv = static_cast<std::int32_t>(vars.size()), ne = static_cast<std::int32_t>(blocks.size()),
               ns = static_cast<std::int32_t>(set_names.size());
    // With no variables or blocks a single name is still passed, while the count nv or ne stays 0,
    // so the loops of enecl do not visit it.
    auto cvcnam = names<15>(vnames.empty() ? std::vector<std::string>{""} : vnames);
    auto eqnam = names<12>(enames.empty() ? std::vector<std::string>{""} : enames);
    auto stnam = names<12>(set_names);
    auto cvcncp = arr(ncp), cvcnin = arr(nin), cvcstn = arr(stn), eqnind = arr(eind), eqstn = arr(estn),
         ssz = arr(set_sizes), excmp = arr(exc), endcmp = arr(enc), exlst = arr(exl, 40), endlst = arr(enl, 40);
    auto eqstat = arr(stat);
    return kx_testing::exit_code_of([&] {
      // The limits nv + 1 and ne + 2 lie above the counts in use. The list lengths are the numbers
      // of entries really filled, not the 40 passed as mmlist, so the last variable's sets end
      // exactly at the length that enecl checks.
      enecl(nv + 1, nv, cvcnam, cvcncp, cvcnin, static_cast<std::int32_t>(stn.size()), cvcstn, ne + 2, ne, eqnam,
            eqnind, eqstat, static_cast<std::int32_t>(estn.size()), eqstn, ns, ns, stnam, ssz, excmp, endcmp, 40,
            static_cast<std::int32_t>(exl.size()), exlst, static_cast<std::int32_t>(enl.size()), endlst, errmes);
    });
  }
};

// The closing lines of a report with problems, after the list of types.
const std::vector<std::string> kCloseLines = {
    "  Of course there may be problems with other argument types.",
};

// Sets COM (4) and REG (5): the example of two equation blocks over
// COM*REG, one variable wholly and one partly endogenous.
TEST(ClosureCheck, FourByFiveTypeWithSevenEndogenous) {
  kx_testing::fresh_run run;
  // Two blocks of 20 make 40 equations, against 20 + 7 = 27 endogenous components, so the type is
  // judged a possible problem.
  const check_tables t{{"COM", "REG"},
                       {4, 5},
                       {{"x", {1, 2}, kAll}, {"a", {1, 2}, {1, 2, 3, 4, 5, 6, 7}}},
                       {{"E_x", 'c', {1, 2}}, {"E_a", 'c', {1, 2}}}};
  rt::errmes_t errmes;
  ASSERT_EQ(t.run(errmes.ref()), -1) << run.out() << run.err();
  const auto lines = run.out_lines();
  const std::vector<std::string> report = {
      " ",
      " ! COM*REG  [Size: 4x5=20.]",
      " !2 equations",
      " !1 variables with ALL components endogenous",
      " !1 var with SOME endog components.  (Total these endog comps is 7.)",
      " !Total equations here is 40. Total endog comps here is 27.",
      "  ?? Possible closure problem here ??",
      " Endogenous",
      " x",
      " a",
      "  1 - 7",
      "  ;",
      " Exogenous",
      " a",
      "  8 - 20",
      "  ;",
      " ",
      "  There may be a problem with the following 1 argument types:",
      "   COM*REG",
      "  Of course there may be problems with other argument types.",
  };
  // Must be an ASSERT: the comparison below forms an iterator report.size() lines in, which would
  // run past the end of a shorter output.
  ASSERT_GE(lines.size(), report.size()) << run.out();
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(report.size())),
            report)
      << run.out();
  // Then the pointer to the manual.
  EXPECT_GT(lines.size(), report.size());
}

TEST(ClosureCheck, FourByFiveTypeWhoseTotalsAgree) {
  kx_testing::fresh_run run;
  std::vector<std::int32_t> twelve, eight;
  for (std::int32_t c = 1; c <= 12; ++c) twelve.push_back(c);
  for (std::int32_t c = 13; c <= 20; ++c) eight.push_back(c);
  // x gives 20 endogenous components, a gives 12 and b gives 8, which matches the 2 x 20 = 40
  // equations. Partly endogenous variables alone therefore raise no warning.
  const check_tables t{{"COM", "REG"},
                       {4, 5},
                       {{"x", {1, 2}, kAll}, {"a", {1, 2}, twelve}, {"b", {1, 2}, eight}},
                       {{"E_x", 'c', {1, 2}}, {"E_a", 'c', {1, 2}}}};
  rt::errmes_t errmes;
  ASSERT_EQ(t.run(errmes.ref()), -1);
  // The match covers the whole output, so it also proves that neither the closing list of types
  // nor the pointer to the manual is printed.
  EXPECT_THAT(run.out_lines(),
              ElementsAre(" ", " ! COM*REG  [Size: 4x5=20.]", " !2 equations",
                          " !1 variables with ALL components endogenous",
                          " !2 var with SOME endog components.  (Total these endog comps is 20.)",
                          " !Total equations here is 40. Total endog comps here is 40.", " Endogenous", " x", " a",
                          "  1 - 12", " b", "  13 - 20", "  ;", " Exogenous", " a", "  13 - 20", " b", "  1 - 12",
                          "  ;"));
}

// The report cut into one entry per type: its description line, whether it
// was judged a possible problem, and which lists it printed.
struct type_entry {
  // The text after the " ! " marker, that is, the type's names and size.
  std::string description;
  bool problem = false, endogenous = false, exogenous = false;
  // Stays empty for a type without partly endogenous variables, because enecl prints the totals
  // line only when there are some.
  std::string totals;
  bool operator==(const type_entry&) const = default;
};
// Lets a failed match print entries in readable form instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const type_entry& e) {
  return os << "{" << e.description << (e.problem ? " problem" : "") << (e.endogenous ? " endo" : "")
            << (e.exogenous ? " exo" : "") << " '" << e.totals << "'}";
}

// The judgement appears twice in a report, at the type itself and in the closing list; keeping
// both lets a test check that they agree.
struct report {
  std::vector<type_entry> types;
  std::vector<std::string> listed;  // the final list of types, or none
};

// Reads the lines in order with one flag: lines belong to the latest type until the closing list
// begins, and to that list until its last line. Text before the first type is ignored.
report cut(const std::vector<std::string>& lines) {
  report r;
  bool final_list = false;
  for (const std::string& l : lines) {
    // The blank after the exclamation mark tells a description from the count lines, such as " !2
    // equations", which have none.
    if (l.rfind(" ! ", 0) == 0) {
      r.types.push_back({l.substr(3)});
    } else if (l.rfind("  There may be a problem", 0) == 0) {
      final_list = true;
    } else if (final_list) {
      // Type names are indented by three blanks, while the closing sentence has two and so is not
      // taken for a name.
      if (l.rfind("   ", 0) == 0) r.listed.push_back(l.substr(3));
      // Ends the list here, so that the manual reference printed afterwards cannot add names to
      // it.
      if (l == kCloseLines[0]) final_list = false;
    } else if (!r.types.empty()) {
      type_entry& e = r.types.back();
      if (l == "  ?? Possible closure problem here ??") e.problem = true;
      if (l == " Endogenous") e.endogenous = true;
      if (l == " Exogenous") e.exogenous = true;
      // Keeps the full line with its leading blank, which the expected values in the table leave
      // out.
      if (l.rfind(" !Total", 0) == 0) e.totals = l;
    }
  }
  return r;
}

// Without partly endogenous variables, the number of blocks is compared with the number of wholly
// endogenous variables: one block against none is a problem, none against none is not. With some,
// components are compared: in the last row SRC has 2 blocks of size 2, so 4 equations, against 1
// endogenous component. The variable over the empty set has 0 of 0 components endogenous, which
// counts as all of them.
TEST(ClosureCheck, TypesAndTheirJudgement) {
  struct row {
    const char* name;
    check_tables tables;
    // In printed order: by number of arguments first, then in the order collected.
    std::vector<type_entry> types;
    // Empty when no type is judged a problem; enecl then leaves out the closing list altogether.
    std::vector<std::string> listed;
  } const rows[] = {
      {"three blocks, three endogenous variables",
       {{"COM"}, {4}, {{"p", {1}, kAll}, {"q", {1}, kAll}, {"r", {1}, kAll}},
        {{"E_p", 'c', {1}}, {"E_q", 'c', {1}}, {"E_r", 'c', {1}}}},
       {{"COM  [Size: 4.]", false, true, false, ""}},
       {}},
      {"equations, every variable exogenous",
       {{"COM"}, {4}, {{"p", {1}, {}}, {"q", {1}, {}}}, {{"E_p", 'c', {1}}}},
       {{"COM  [Size: 4.]", true, false, true, ""}},
       {"COM"}},
      {"only exogenous variables, no equations",
       {{"COM"}, {4}, {{"p", {1}, {}}}, {}},
       {{"COM  [Size: 4.]", false, false, true, ""}},
       {}},
      {"scalars first, then by number of arguments",
       {{"COM", "REG", "SRC"},
        {4, 5, 2},
        {{"x", {1, 2, 3}, kAll}, {"pcom", {1}, {}}, {"gdp", {}, kAll}, {"y", {2, 1}, kAll}},
        {{"E_x", 'c', {1, 2, 3}}, {"E_gdp", 'c', {}}, {"E_y", 'c', {2, 1}}}},
       {{"SCALARS (ie MACROS)", false, true, false, ""},
        {"COM  [Size: 4.]", false, false, true, ""},
        {"REG*COM  [Size: 5x4=20.]", false, true, false, ""},
        {"COM*REG*SRC  [Size: 4x5x2=40.]", false, true, false, ""}},
       {}},
      {"blocks outside the condensed system neither make types nor count",
       {{"COM", "REG"}, {4, 5}, {{"p", {1}, kAll}}, {{"E_p", 'c', {1}}, {"E_old", 'b', {2}}, {"E_p2", 'o', {1}}}},
       {{"COM  [Size: 4.]", false, true, false, ""}},
       {}},
      {"a variable without components is wholly endogenous",
       {{"NONE"}, {0}, {{"z", {1}, {}}}, {{"E_z", 'c', {1}}}},
       {{"NONE  [Size: 0.]", false, true, false, ""}},
       {}},
      // Same number of arguments: the order of the first variable, else of
      // the first block; "REG" exists only through its block.
      {"types of one length in table order",
       {{"COM", "REG", "SRC"},
        {4, 5, 2},
        {{"s", {3}, {1}}, {"c", {1}, kAll}},
        {{"E_r", 'c', {2}}, {"E_c", 'c', {1}}, {"E_s", 'c', {3}}, {"E_s2", 'c', {3}}}},
       {{"SRC  [Size: 2.]", true, true, true, "!Total equations here is 4. Total endog comps here is 1."},
        {"COM  [Size: 4.]", false, true, false, ""},
        {"REG  [Size: 5.]", true, false, false, ""}},
       {"SRC", "REG"}},
  };
  for (const row& r : rows) {
    kx_testing::fresh_run run;
    rt::errmes_t errmes;
    ASSERT_EQ(r.tables.run(errmes.ref()), -1) << r.name << run.out() << run.err();
    const report got = cut(run.out_lines());
    std::vector<type_entry> want = r.types;
    for (type_entry& e : want) {
      // Restores the leading blank of the printed line, but leaves an expected absence of totals
      // empty.
      if (!e.totals.empty()) e.totals = " " + e.totals;
    }
    EXPECT_THAT(got.types, ElementsAreArray(want)) << r.name << "\n" << run.out();
    EXPECT_EQ(got.listed, r.listed) << r.name;
    // An empty listed could also come from a heading with no names below it, so the absence of the
    // heading is checked separately.
    if (r.listed.empty()) {
      EXPECT_THAT(run.out(), Not(HasSubstr("There may be a problem"))) << r.name;
    }
  }
}

// A variable's component numbers follow, in its list, those of every earlier
// variable partly in that list, whatever that variable's type.
TEST(ClosureCheck, ComponentNumbersOfEachVariableFromItsPlaceInTheList) {
  kx_testing::fresh_run run;
  // The endogenous list is 2, 4 | 1, 2, 3 | 5 and the exogenous one 1, 3, 5 | 4 | 1, 2, 3, 4. To
  // reach the numbers of a, 2 + 3 = 5 entries are skipped in the first and 3 + 1 = 4 in the
  // second. Leaving out pcom because it is of another type would print 1 for a instead of 5.
  const check_tables t{{"COM", "REG"},
                       {4, 5},
                       {{"preg", {2}, {2, 4}}, {"pcom", {1}, {1, 2, 3}}, {"a", {2}, {5}}},
                       {{"E_r", 'c', {2}}}};
  rt::errmes_t errmes;
  ASSERT_EQ(t.run(errmes.ref()), -1);
  const auto lines = run.out_lines();
  const std::vector<std::string> reg = {" Endogenous", " preg", "  2, 4", " a", "  5", "  ;",
                                        " Exogenous",  " preg", "  1, 3, 5", " a", "  1 - 4", "  ;"};
  // Looks for the lines as one unbroken run anywhere in the output, since the section for COM is
  // printed as well.
  const auto at = std::search(lines.begin(), lines.end(), reg.begin(), reg.end());
  EXPECT_NE(at, lines.end()) << run.out();
}

TEST(ClosureCheck, FailedAllocationStopsTheRun) {
  kx_testing::fresh_run run;
  const check_tables t{{"COM"}, {4}, {{"p", {1}, kAll}}, {{"E_p", 'c', {1}}}};
  // Refuses all requests, so the first work array already fails, before any type is collected or
  // printed.
  alloc_protocol::state.refuse = [](std::int64_t) { return true; };
  rt::errmes_t errmes;
  const int code = t.run(errmes.ref());
  // The hook is shared state that outlives this test; it is cleared before the checks so that
  // later tests can allocate again.
  alloc_protocol::state.refuse = nullptr;
  EXPECT_EQ(code, 1);
  EXPECT_THAT(run.out() + run.err(), HasSubstr("ENECL"));
  EXPECT_THAT(run.out(), Not(HasSubstr("COM")));
}

// Damaged tables stop the run as a program fault, without reading past them.
TEST(ClosureCheck, SetNumbersOutsideTheTablesStop) {
  // With two sets in the table, 0 lies just below the valid range 1..2 and 3 just above it.
  for (const std::vector<std::int32_t>& sets : {std::vector<std::int32_t>{0}, std::vector<std::int32_t>{3}}) {
    kx_testing::fresh_run run;
    check_tables t{{"COM", "REG"}, {4, 5}, {{"p", {1}, kAll}}, {{"E_p", 'c', {1}}}};
    // The damage goes into the block, whose sets run merely copies. A bad number in a variable
    // would index set_sizes out of range while the tables are being built, before enecl is called.
    t.blocks[0].sets = sets;
    rt::errmes_t errmes;
    // Exit code 4 sets this stop apart from the refused allocation, which ends with 1.
    EXPECT_EQ(t.run(errmes.ref()), 4) << sets[0];
  }
}

}  // namespace
