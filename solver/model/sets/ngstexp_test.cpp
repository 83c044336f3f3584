// Set expressions: grouping, the five operators on small sets, the
// explanations of disjoint unions and complements that cannot be formed,
// the size-only evaluation, the Command-file caller's work file, and the
// stops on damaged expression tables.
#include "solver/model/sets/ngstexp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "solver/base/kx_output.h"
#include "solver/model/fvinc3.h"
#include "solver/model/kxdup1.h"
#include "solver/model/nbngcom1_sets.h"
#include "solver/model/ngbas1.h"
#include "solver/model/parser_state.h"
#include "solver/model/token_records.h"
#include "solver/runctl/file_test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// One set of a test model. Its number is its place in the list, counted from 1, and that number is
// also its code in expressions.
struct SetDef {
  std::string name;
  std::vector<std::string> elements;  // "name" or "name:::long name"
  std::string expression;             // blank-separated terms; empty: not an expression
};

// Small models of sets in the tables the evaluator reads: the set table,
// the element-name store and the expression lists. Expressions are written
// as text: set names, the operators ( ) u i + - \ and "quoted" singletons.
class ExprModel {
 public:
  // The tables are shared module state and are reset first, so building a second model invalidates
  // the first; the object itself keeps only the definitions and the numbering.
  explicit ExprModel(std::vector<SetDef> sets) : sets_(std::move(sets)) {
    rt::errmes_t errmes;
    nbngcom1::reset_sets();
    fvinc3::reset_state();
    ngbas1::reset_setexp();
    const auto n = static_cast<std::int32_t>(sets_.size());
    nbngcom1::allst("p", n, errmes);
    nbngcom1::numst = n;
    std::int32_t total = 0;
    for (const auto& s : sets_) total += static_cast<std::int32_t>(s.elements.size());
    // One more than needed, so the allocation is not of size zero when no set has elements.
    fvinc3::allel("p", total + 1, errmes);
    std::int32_t next = 1;
    for (std::int32_t k = 1; k <= n; ++k) {
      const auto& s = sets_[static_cast<std::size_t>(k - 1)];
      number_[s.name] = k;
      nbngcom1::stnam(k) = s.name;
      nbngcom1::ssz(k) = static_cast<std::int32_t>(s.elements.size());
      // Both callers' size tables are filled alike, so one model serves "ng" and "nb".
      nbngcom1::stszub(k) = nbngcom1::ssz(k);
      // Sets lie one after another in the store. An empty set gets the position of its successor:
      // with the operands below, E and G both start at 10, and the size of 0 keeps E from reading
      // anything.
      nbngcom1::stadd(k) = next;
      for (const auto& e : s.elements) {
        const auto sep = e.find(":::");
        fvinc3::stel(next) = e.substr(0, sep);
        // Without ":::" the long name is the element name itself.
        fvinc3::longstel(next) = sep == std::string::npos ? e : e.substr(sep + 3);
        ++next;
      }
    }
    // The terms of all sets go into one list in set order. The evaluator finds a set's stretch by
    // adding up the counts of the sets before it, so sets without an expression must still
    // contribute a 0.
    std::vector<std::int32_t> terms, counts, singlecounts;
    std::vector<std::string> singles;
    for (const auto& s : sets_) {
      std::istringstream in(s.expression);
      std::string w;
      std::int32_t nterm = 0, nsingle = 0;
      while (in >> w) {
        ++nterm;
        static const std::map<std::string, std::int32_t> ops = {{"(", -1}, {")", -2}, {"u", -3}, {"i", -4},
                                                                {"+", -5}, {"-", -6}, {"\\", -7}};
        // Operators are looked up before set names, so a set called "u" or "i" could not be used
        // in an expression.
        if (ops.count(w)) {
          terms.push_back(ops.at(w));
        } else if (w.front() == '"') {
          ++nsingle;
          // The number restarts for each set, giving -21, -22 and so on. The evaluator needs the
          // code only to recognise a singleton; the name comes from its order in `singles`.
          terms.push_back(-20 - nsingle);
          // Terms are split at blanks, so a quoted name cannot contain one.
          singles.push_back(w.substr(1, w.size() - 2));
        } else if (number_.count(w)) {
          // The numbering was completed in the earlier loop, so an expression may also name a set
          // defined after it.
          terms.push_back(number_.at(w));
        } else {
          // Lets a test plant codes such as 0, 99 or -8 that no proper expression holds. A word
          // that is not a number makes std::stoi throw, which exposes a misspelt set name.
          terms.push_back(std::stoi(w));  // a raw code
        }
      }
      counts.push_back(nterm);
      singlecounts.push_back(nsingle);
    }
    ngbas1::ngantermssetexp(n, errmes);
    ngbas1::nganumsetsingleton(n, errmes);
    ngbas1::ngasetexparray(static_cast<std::int32_t>(terms.size()), errmes);
    ngbas1::ngasetsingletonarray(static_cast<std::int32_t>(singles.size()), errmes);
    for (std::int32_t k = 1; k <= n; ++k) {
      ngbas1::ntermssetexp(k) = counts[static_cast<std::size_t>(k - 1)];
      ngbas1::numsetsingleton(k) = singlecounts[static_cast<std::size_t>(k - 1)];
    }
    // The tables count from 1, the vectors from 0.
    for (std::size_t i = 0; i < terms.size(); ++i) ngbas1::setexparray(static_cast<std::int64_t>(i + 1)) = terms[i];
    for (std::size_t i = 0; i < singles.size(); ++i) {
      ngbas1::setsingletonarray(static_cast<std::int64_t>(i + 1)) = singles[i];
    }
  }

  std::int32_t number(const std::string& name) const { return number_.at(name); }

 private:
  std::vector<SetDef> sets_;
  std::map<std::string, std::int32_t> number_;
};

// The operands of the tests; each expression set is defined over them.
std::vector<SetDef> operands() {
  // The sets are chosen for their overlaps: B lies inside A but has another long name, D shares
  // only c with A, F1 and F2 differ only in case, and G has b in common with A while x is foreign
  // to it. The numbers run from 1 for A to 8 for G, so the set "R" added by the tests is 9.
  return {
      {"A", {"a:::Long a", "b:::Long b", "c:::Long c"}, ""},
      {"B", {"b:::Other b"}, ""},
      {"C", {"c"}, ""},
      {"D", {"c", "d"}, ""},
      {"F1", {"food:::Food and drink"}, ""},
      {"F2", {"FOOD"}, ""},
      {"E", {}, ""},
      {"G", {"b", "x"}, ""},
  };
}

struct Result {
  std::vector<std::string> names, longnames;
};

struct Ngstexp : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  bool doneok = false;
  rt::ftext<20> errortype;
  // Starting at -1 makes a value the evaluator failed to deliver stand out from an empty result.
  std::int32_t size = -1, start = -1;

  // Evaluates `expression` for the model program and gives the elements.
  Result evaluate(const std::string& expression, bool smallstacks = false) {
    auto sets = operands();
    sets.push_back({"R", {}, expression});
    ExprModel model(sets);
    // This must come after the model is built, since building it resets the expression tables, and
    // before the evaluation, which allocates stacks only where there are none.
    if (smallstacks) ngbas1::ngasetexpstack(true, errmes);
    ngstexp("ng", model.number("R"), 0, true, false, 0, {}, doneok, errortype, size, start, errmes);
    Result r;
    // The elements are copied out at once because they live in the shared stacks, which the next
    // evaluation reuses.
    for (std::int32_t k = start; k < start + size; ++k) {
      r.names.emplace_back(ngbas1::setexpeltstack(k).trimmed());
      r.longnames.emplace_back(ngbas1::setexplongeltstack(k).trimmed());
    }
    return r;
  }
  // Gives the exit code of an evaluation that is expected to stop. Elements are requested unless
  // only the size is wanted, as asking for both is itself refused.
  int stop_of(const std::string& expression, std::string_view caller = "ng", bool justdosize = false) {
    auto sets = operands();
    sets.push_back({"R", {}, expression});
    ExprModel model(sets);
    return kx_testing::exit_code_of([&] {
      ngstexp(caller, model.number("R"), 0, !justdosize, justdosize, 0, {}, doneok, errortype, size, start, errmes);
    });
  }
};

TEST_F(Ngstexp, OperatorsGroupFromTheLeftAndKeepTheFirstSpelling) {
  // The first row tells the grouping apart: grouped from the right, A - (B u D) would stop because
  // d is not in A. The F1 and F2 rows show that names match without regard to case and that the
  // left spelling stays.
  const struct {
    std::string expression;
    std::vector<std::string> names;
  } cases[] = {
      {"A - B u D", {"a", "c", "d"}},  // (A - B) u D
      {"A - ( B u C )", {"a"}},
      {"F1 u F2", {"food"}},
      {"F2 u F1", {"FOOD"}},
      {"F1 i F2", {"food"}},
      {"A i G", {"b"}},
      {"G i A", {"b"}},
      {"E u A", {"a", "b", "c"}},
      {"A u E", {"a", "b", "c"}},
      {"A - E", {"a", "b", "c"}},
      {"A - A", {}},
      {"A \\ G", {"a", "c"}},  // x of G need not be in A
      {"E \\ A", {}},
      {"A + F1", {"a", "b", "c", "food"}},
      {"( A )", {"a", "b", "c"}},
      {"D u \"z\" u \"C\"", {"c", "d", "z"}},
      {"( ( A u B ) u ( C u D ) ) i ( G u \"d\" )", {"b", "d"}},
      {"A", {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    const Result r = evaluate(c.expression);
    EXPECT_TRUE(doneok);
    EXPECT_EQ(std::string(errortype.trimmed()), "");
    EXPECT_EQ(r.names, c.names);
    // Nothing may remain above the result. For an empty result at position 1 the top is 0, which
    // the formula also gives.
    EXPECT_EQ(ngbas1::topsetexpeltstack, start + size - 1);
    EXPECT_EQ(kxdup1::lenhashtable, 0);  // every table is released
  }
}

TEST_F(Ngstexp, LongNamesTravelWithTheirElements) {
  // The common element b comes from B, the left operand, and so keeps "Other b"; A adds only a and
  // c.
  EXPECT_EQ(evaluate("B u A").longnames, (std::vector<std::string>{"Other b", "Long a", "Long c"}));
  EXPECT_EQ(evaluate("A u \"q\"").longnames, (std::vector<std::string>{"Long a", "Long b", "Long c", "q"}));
  EXPECT_EQ(evaluate("F1 i F2").longnames, (std::vector<std::string>{"Food and drink"}));
}

TEST_F(Ngstexp, SmallStacksGrow) {
  // At its deepest, when G is read, this expression holds 4 operands, 7 operators counting the
  // bottom mark, and 8 elements. All three stacks therefore have to grow, and the result shows
  // that the contents survive it.
  EXPECT_EQ(evaluate("( ( A u B ) u ( C u ( D u G ) ) ) \\ ( \"x\" )", true).names,
            (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_GT(ngbas1::dimsetexpstack, 2);
  EXPECT_GT(ngbas1::dimsetexpopstack, 2);
  EXPECT_GT(ngbas1::dimsetexpeltstack, 2);
}

TEST_F(Ngstexp, DisjointUnionAndComplementErrorsExplainAndStop) {
  const struct {
    std::string expression, stop, errortype;
    std::vector<std::string> lines;
  } cases[] = {
      {"F1 + F2",
       "E-Sets not disjoint",
       "disj union",
       {"  Problem forming disjoint union of sets \"F1\" and \"F2\"", "   since element \"FOOD\" is in both sets.",
        "  Maybe use operator \"UNION\" here instead of \"+\"?"}},
      {"( A ) + \"c\"",
       "E-Sets not disjoint",
       "disj union",
       {"  Problem forming disjoint union of expressions  <(A)> and", "   <\"c\">  since element \"c\" is in both sets.",
        "  Maybe use operator \"UNION\" here instead of \"+\"?"}},
      {"A - G",
       "E-Error forming set complement",
       "set comp",
       {"  Problem forming complement of set \"G\" in \"A\"",
        "   since element \"x\" is in first set above but not in second.",
        "  Maybe use relative complement operator \"\\\" here instead of \"-\"?"}},
      {"E - A",
       "E-Error forming set complement",
       "set comp",
       {"  Problem forming complement of set \"A\" in \"E\"",
        "   since element \"a\" is in first set above but not in second.",
        "  Maybe use relative complement operator \"\\\" here instead of \"-\"?"}},
      {"A - ( G u C )",
       "E-Error forming set complement",
       "set comp",
       {"  Problem forming complement of expression <(GuC)> in <A>",
        "   since element \"x\" is in first expression above but not in second.",
        "  Maybe use relative complement operator \"\\\" here instead of \"-\"?"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    // Output of the previous case is dropped, so that the comparison below can start at the first
    // line.
    run.clear();
    // Code 1 marks an error in the user's model, as opposed to the 4 of a program error.
    EXPECT_EQ(stop_of(c.expression), 1);
    EXPECT_EQ(std::string(errmes.trimmed()), c.stop);
    EXPECT_EQ(std::string(errortype.trimmed()), c.errortype);
    // The text that opens the report for the model program, before the lines that depend on the
    // case. The Command-file report lacks it.
    std::vector<std::string> want = {" ", "  %% Sorry, there was an error while working out the",
                                     "      expression for set \"R\"."};
    want.insert(want.end(), c.lines.begin(), c.lines.end());
    const auto lines = run.out_lines();
    ASSERT_GE(lines.size(), want.size());
    // Only the leading lines are compared, because the stop itself prints more after them.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(want.size())),
              want);
    EXPECT_THAT(run.out(), HasSubstr("(ERROR RETURN FROM ROUTINE:NGSTEXP)"));
  }
}

TEST_F(Ngstexp, SizeOnlyAddsAndSubtractsWithoutLookingAtElements) {
  // The third row works out as 3 + 2 - (1 + 1) = 3. The first counts the shared element twice and
  // the last goes below zero, as the elements are not compared.
  const struct {
    std::string expression;
    std::int32_t size;
  } cases[] = {{"F1 + F2", 2}, {"A - G", 1}, {"A + D - ( B + \"z\" )", 3}, {"E - A", -3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    auto sets = operands();
    sets.push_back({"R", {}, c.expression});
    ExprModel model(sets);
    ngbas1::topsetexpeltstack = 0;
    ngstexp("ng", model.number("R"), 0, false, true, 0, {}, doneok, errortype, size, start, errmes);
    EXPECT_TRUE(doneok);
    EXPECT_EQ(size, c.size);
    // The element stacks stay empty in a size-only run.
    EXPECT_EQ(ngbas1::topsetexpeltstack, 0);
  }
  // The size of a union depends on the common elements, so asking for it this way is a program
  // error.
  EXPECT_EQ(stop_of("A u B", "ng", true), 4);
  EXPECT_EQ(std::string(errmes.trimmed()), "E-When JustDoSize is true, do not expect u");
}

TEST_F(Ngstexp, DamagedTablesAndBadArgumentsStop) {
  // The messages show where each fault surfaces. "A )" is reported as a missing operand, since the
  // stray parenthesis is taken for an operator, and "( A" as a missing second set, since the open
  // parenthesis is applied at the end. "ThisOpInt=2" is the number of set B.
  const struct {
    std::string expression, message;
    std::string line;  // a detail line printed before the stop, if any
  } cases[] = {
      {"", "E-Expect STATE=2 at end of expression", ""},
      {"A u", "E-Expect STATE=2 at end of expression", ""},
      {"u A", "E-Unexpected OP in state 1: u", ""},
      {"A B", "E-Unexpected value in state 2", "ThisOpInt=2"},
      {"( A", "E-Expect 2 sets on set expression stack", ""},
      {"A u ( B", "E-Unexpected operator in state 2: (", ""},
      {"A )", "E-Expect STATE=2 at end of expression", ""},
      {"A -8 B", "E-Unexpected ThisOpInt", ""},
      {"A u 0", "E-Unexpected value in state 1", "ThisOpInt=0"},
      {"A u 99", "E-Unexpected value in state 1", "ThisOpInt=99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expression);
    run.clear();
    EXPECT_EQ(stop_of(c.expression), 4);
    EXPECT_EQ(std::string(errmes.trimmed()), c.message);
    if (!c.line.empty()) {
      // Terminal lines carry a leading blank.
      EXPECT_THAT(run.out_lines(), testing::Contains(" " + c.line));
    }
  }
  // Repeated names inside one operand.
  {
    // P repeats its name in another case only, which still counts as a duplicate. Both operands
    // hold repeats, so the message tells which one was hashed first.
    std::vector<SetDef> sets = {{"P", {"p", "P"}, ""}, {"Q", {"q", "q"}, ""}, {"R", {}, ""}};
    const struct {
      std::string expression, message;
    } dup[] = {
        {"P u Q", "E-Found duplicate elements when putting set1 into hash table"},
        {"P + Q", "E-Found duplicate elements when putting set1 into hash table"},
        {"Q i P", "E-Found duplicate elements when putting set2 into hash table"},
        {"Q \\ P", "E-Found duplicate elements in set after complement operator"},
        {"P - P", "E-Found duplicate elements when putting set1 into hash table"},
    };
    for (const auto& c : dup) {
      SCOPED_TRACE(c.expression);
      // R stands last and so keeps number 3, the set evaluated below.
      sets.back().expression = c.expression;
      ExprModel model(sets);
      EXPECT_EQ(kx_testing::exit_code_of([&] {
                  ngstexp("ng", 3, 0, true, false, 0, {}, doneok, errortype, size, start, errmes);
                }),
                4);
      EXPECT_EQ(std::string(errmes.trimmed()), c.message);
      // The table must be gone even when the run stops, or it would be left over for the next
      // evaluation.
      EXPECT_EQ(kxdup1::lenhashtable, 0);
    }
  }
  // Arguments that do not fit the caller.
  const struct {
    std::string caller;
    std::int32_t eltun;
    bool doelements, justdosize;
    std::string message;
  } args[] = {
      {"xx", 0, true, false, "E-Unexpected CALLER: xx"},
      {"ng", 7, true, false, "E-Expect ELTUN zero for NGST"},
      {"nb", 0, true, false, "E-Expect ELTUN nonzero for NBSST"},
      {"ng", 0, true, true, "E-Do not allow both JustDoSize and DoElements true"},
  };
  ExprModel model(operands());
  for (const auto& c : args) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(kx_testing::exit_code_of([&] {
                ngstexp(c.caller, 1, c.eltun, c.doelements, c.justdosize, 0, {}, doneok, errortype, size, start,
                        errmes);
              }),
              4);
    EXPECT_EQ(std::string(errmes.trimmed()), c.message);
  }
}

TEST_F(Ngstexp, SingletonBeyondItsArrayStops) {
  auto sets = operands();
  sets.push_back({"R", {}, "A u \"z\""});
  ExprModel model(sets);
  // Lowered only after the model has stored the name, so that the evaluator's own bound check is
  // what fails.
  ngbas1::dimsetsingletonarray = 0;
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              ngstexp("ng", model.number("R"), 0, true, false, 0, {}, doneok, errortype, size, start, errmes);
            }),
            4);
  EXPECT_EQ(std::string(errmes.trimmed()), "E-DimSetSingletonArray problem");
  EXPECT_THAT(run.out_lines(), testing::Contains(" SingletonPos=1, DimSetSingletonArray=0"));
}

// The Command-file caller reads its operands from the element work file and
// writes the result there; a complement error comes back as doneok false.
TEST(NgstexpCommandFile, WorkFileInAndOutAndErrorsReturn) {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  const std::int32_t eltun = kx_testing::file_run::new_unit();
  bool ok = false;
  // The record length of 52 holds a 12-character name and a 40-character long name.
  opdpfn(eltun, "elements.el2", "new", "formatted", 52, 0, 0, ok, errmes);
  ASSERT_TRUE(ok);
  std::vector<SetDef> sets = {{"S1", {"a", "b"}, ""}, {"S2", {"B", "c"}, ""}, {"S3", {}, "S1 u S2"}};
  ExprModel model(sets);
  // The work file holds the operands' elements at their stadd records; the
  // element-name store is not read for this caller.
  const std::vector<std::pair<std::int32_t, std::string>> records = {
      {1, "a"}, {2, "b"}, {3, "B"}, {4, "c"}};
  for (const auto& [rec, name] : records) {
    rt::ftext<52> text;
    // Passing through a 12-character text pads the name to its full width before the record is
    // filled out to 52.
    text = rt::ftext<12>(name).view();
    std::string r(text.view());
    // "long " takes 5 characters and the name with its padding 35, which makes exactly 40 and
    // leaves the record length unchanged.
    r.replace(12, 40, "long " + name + std::string(35 - name.size(), ' '));
    nbptrc(eltun, rec, r, errmes);
    // A different name in the store makes the test fail if the evaluator reads its operands there.
    fvinc3::stel(rec) = "wrong";
  }
  // The operands occupy records 1 to 4, so the result goes to 5 and up without overwriting them.
  nbngcom1::stadd(3) = 5;
  bool doneok = false;
  rt::ftext<20> errortype;
  std::int32_t size = 0, start = 0;
  ngstexp("nb", 3, eltun, true, false, 0, {}, doneok, errortype, size, start, errmes);
  EXPECT_TRUE(doneok);
  EXPECT_EQ(size, 3);
  rt::ftext<52> got;
  std::vector<std::string> written;
  // Three records are expected: a and b from S1 and c from S2, whose B matches b and is dropped.
  for (std::int32_t k = 5; k <= 7; ++k) {
    nbgtrc(eltun, k, got, errmes);
    written.emplace_back(got.trimmed());
  }
  EXPECT_THAT(written, ElementsAre("a           long a", "b           long b", "c           long c"));

  // The size alone.
  ngstexp("nb", 3, eltun, false, false, 0, {}, doneok, errortype, size, start, errmes);
  EXPECT_EQ(size, 3);

  // A disjoint union that fails: the report goes to the terminal and the
  // information unit, and the statement is marked in error.
  std::ostringstream info;
  kx_output::attach_unit(77, &info);
  std::vector<SetDef> bad = {{"S1", {"a", "b"}, ""}, {"S2", {"B", "c"}, ""}, {"S3", {}, "S1 + S2"}};
  // The new model resets the tables but not the work file. Its operands have the same sizes and
  // positions as before, so the records written above still fit.
  ExprModel badmodel(bad);
  // Set to true beforehand, so that the false checked below must come from the failed call.
  nbsdec::state.kxok = true;
  run.clear();
  ngstexp("nb", 3, eltun, true, false, 77, {}, doneok, errortype, size, start, errmes);
  kx_output::detach_unit(77);
  EXPECT_FALSE(doneok);
  EXPECT_EQ(std::string(errortype.trimmed()), "disj union");
  EXPECT_FALSE(nbsdec::state.kxok);
  // The terminal lines have one more leading blank than those on the information unit.
  EXPECT_THAT(run.out_lines(), ElementsAre("  Problem forming disjoint union of sets \"S1\" and \"S2\"",
                                           "   since element \"B\" is in both sets.",
                                           "  Maybe use operator \"UNION\" here instead of \"+\"?"));
  EXPECT_THAT(kx_testing::lines_of(info.str()),
              ElementsAre(" Problem forming disjoint union of sets \"S1\" and \"S2\"",
                          "  since element \"B\" is in both sets.", " Maybe use operator \"UNION\" here instead of \"+\"?"));
}

TEST_F(Ngstexp, RendersStretchesOfAnExpression) {
  auto sets = operands();
  sets.push_back({"R", {}, "A - ( B u \"z\" ) u \"y\" i C"});
  sets.push_back({"R2", {}, "\"w\" u D"});
  ExprModel model(sets);
  // The expression of R2 follows the 11 terms and 2 singletons of R.
  const struct {
    std::int32_t whole, skip, from, to;
    std::string text;
    bool isset;
  } cases[] = {
      {1, 0, 1, 11, "A-(Bu\"z\")u\"y\"iC", false},
      {1, 0, 1, 1, "A", true},
      {1, 0, 3, 7, "(Bu\"z\")", false},
      {1, 0, 9, 9, "\"y\"", false},
      {1, 0, 11, 11, "C", true},
      {12, 2, 12, 14, "\"w\"uD", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Starting from the opposite value proves that the routine sets the flag in both cases; the
    // old text serves the same purpose for the output.
    bool isset = !c.isset;
    rt::ftext<2048> text("old");
    ngstexp1(c.whole, c.skip, c.from, c.to, nbngcom1::mmnst, nbngcom1::stnam, isset, text, errmes);
    EXPECT_EQ(std::string(text.trimmed()), c.text);
    EXPECT_EQ(isset, c.isset);
  }
  bool isset = false;
  rt::ftext<4> small;
  EXPECT_EQ(kx_testing::exit_code_of([&] {
              ngstexp1(1, 0, 1, 11, nbngcom1::mmnst, nbngcom1::stnam, isset, small, errmes);
            }),
            4);
  EXPECT_EQ(std::string(errmes.trimmed()), "E-ThisExpression not long enough");
  // "A-(B" still fits in 4 characters; adding "u" makes 5 and stops the run.
  EXPECT_THAT(run.out_lines(), testing::Contains(" ExpLen=5, LenOutputString=4"));
}

}  // namespace
