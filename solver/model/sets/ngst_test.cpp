// The set statement at run time: the pass gate, sizes by kind, the element
// names by source, the size bound and the stops.
#include "solver/model/sets/ngst.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "solver/base/process_exit.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/har_test_units.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc6.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngcallbacks.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/psimmod1.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;
namespace t = nbngcom1;

// One row of the set table.
struct ngst_set_row {
  std::string name;
  // The defaults give a non-intertemporal set of fixed size, so a test row spells out just what
  // differs.
  char type = 'n';   // sttp
  char szst = 'f';   // size source
  // Maximum size. For a set of fixed size it also serves as the size, as FIX shows with 3.
  int bound = 0;     // stszub
  char source = 'f'; // stelstorig
  char status = 'k'; // stelst
  // First position in the name store; 0 means that the set has no names there yet.
  int add = 0;       // stadd
  // -1 stands for a size not yet settled, which lets a test see whether the statement acted.
  int size = -1;     // ssz
  // The meaning depends on the kind of set. For an intertemporal range isin and iein are the ends,
  // and positive iscn and iecn are coefficient numbers whose values are added to them. For an
  // equality, product or condition, negative codes in iscn and iecn pick the kind, and isin and
  // iein refer to other sets or to a subset.
  int isin = 0, iein = 0, iscn = 0, iecn = 0;
  std::string stem;
  // Number of the logical file, which together with elhd, the header, tells where an "r" set finds
  // its names.
  int elfn = 0;
  std::string elhd;
};

// Shared by the tests below: it puts the run flags into the preliminary pass, with names, sizes
// and subsets settled at run time, and offers helpers to fill the tables and read names back. The
// tables are global, so a test that builds a second model resets them first.
struct SetStatement : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  // Coefficient number 1 is the first value. The callback hands out a view into this vector, so it
  // should not be resized while a statement runs.
  std::vector<std::int32_t> ints;  // integer coefficients, by number

  SetStatement() {
    fvinc1::prelim = true;
    fvinc1::runtel = fvinc1::runtsz = fvinc1::runtss = true;
    // Integer coefficients: scalars held in `ints`.
    ngcallbacks::callbacks.ngctp = [this](std::int32_t csno, ngbas1::tpcsvcrpointers&, ngbas1::tpcsvcdpointers&,
                                          ngbas1::tpcsvcipointers& cvip, ngbas1::tpcscpointers&, rt::text_ref) {
      // A coefficient number without a value makes at() throw, so a wrong number in a row shows up
      // instead of reading stray memory.
      cvip.pivalues1 = rt::farray_view<std::int32_t, 1>(&ints.at(static_cast<std::size_t>(csno - 1)), 1);
    };
  }
  // The pass tests change post-simulation flags that are global; without this they would carry
  // over to the next test.
  ~SetStatement() override { psimmod1::reset_state(); }

  template <class F>
  int stop_of(F&& body) {
    // Gives back the exit code of a body that is expected to stop, so a test can go on to look at
    // the output written before the stop.
    return kx_testing::exit_code_of(std::forward<F>(body));
  }

  // The set table (one set statement per set, statement k for set k) and
  // the store holding `names` ("name" or "name:::long").
  void model(const std::vector<ngst_set_row>& rows, const std::vector<std::string>& names = {}) {
    const auto n = static_cast<std::int32_t>(rows.size());
    // Tables are sized to the rows exactly, and the statement table matches the set table one to
    // one, so set number s can also be used as statement number s.
    t::allst("p", n, errmes);
    t::numst = n;
    t::allig(n, errmes);
    t::numig = n;
    for (std::int32_t s = 1; s <= n; ++s) {
      const ngst_set_row& r = rows[static_cast<std::size_t>(s - 1)];
      t::stnam(s) = r.name;
      t::sttp(s) = r.type;
      t::stszst(s) = r.szst;
      t::stszub(s) = r.bound;
      t::stelstorig(s) = r.source;
      t::stelst(s) = r.status;
      t::stadd(s) = r.add;
      t::ssz(s) = r.size;
      t::stisin(s) = r.isin;
      t::stiein(s) = r.iein;
      t::stiscn(s) = r.iscn;
      t::stiecn(s) = r.iecn;
      t::stistm(s) = r.stem;
      t::stelfn(s) = r.elfn;
      t::stelhd(s) = r.elhd;
      // Marks the statement as a set statement; KindsThatDoNotFitStop changes this to "ss" to
      // provoke the refusal.
      t::igtp(s) = "st";
      t::igtbn(s) = s;
      t::igpostsim(s) = 'n';
    }
    // The store has room for the given names and no more, so a test that adds names also exercises
    // the growth of the store.
    fvinc3::allel("p", static_cast<std::int32_t>(names.size()), errmes);
    for (std::size_t k = 0; k < names.size(); ++k) {
      const auto p = static_cast<std::int64_t>(k + 1);
      const auto sep = names[k].find(":::");
      fvinc3::stel(p) = names[k].substr(0, sep);
      // Without the separator the long name is stored empty, and names_of then shows the short
      // name alone.
      fvinc3::longstel(p) = sep == std::string::npos ? "" : names[k].substr(sep + 3);
    }
    // The names given count as in use, so a new set with no later named set starts right after
    // them.
    fvinc1::tpstel = static_cast<std::int32_t>(names.size());
  }
  // The short names of set s, "/" and the long names where they differ.
  static std::vector<std::string> names_of(std::int32_t s) {
    // Reads through stadd and ssz, not through fixed positions, so a set that was moved is still
    // checked at its present place.
    std::vector<std::string> v;
    for (std::int32_t k = 0; k < t::ssz(s); ++k) {
      std::string n(fvinc3::stel(t::stadd(s) + k).trimmed());
      const std::string l(fvinc3::longstel(t::stadd(s) + k).trimmed());
      v.push_back(l.empty() || l == n ? n : n + "/" + l);
    }
    return v;
  }
  // sertab defaults to the strict naming style, which matters for names read from a file.
  void run_set(std::int32_t s, bool sertab = true) { ngst("ng", s, sertab, errmes); }
};

// ---- The pass gate ---------------------------------------------------------------

TEST_F(SetStatement, ActsOnlyInItsPasses) {
  // Each row gives the post-simulation flag of the statement, the state of the passes and whether
  // the statement should act.
  const struct {
    char postsim;
    bool prelim, didpre, fstpas, postsimpass2, acts;
  } cases[] = {
      {'n', true, false, false, false, true},   // the preliminary pass
      {'n', false, false, false, false, false}, // a later pass
      {'n', false, true, true, false, false},   // first pass after a preliminary pass
      {'n', false, false, true, false, true},   // first pass without one
      {'y', true, false, false, false, false},  // post-simulation: only in pass 2
      {'y', false, false, false, true, true},
      {'y', false, true, true, true, false},
      {'x', false, false, false, false, true},  // other flags: unless first pass after a preliminary one
      {'x', false, true, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.postsim) + (c.prelim ? " prelim" : "") + (c.didpre ? " didpre" : "") +
                 (c.fstpas ? " fstpas" : "") + (c.postsimpass2 ? " pass2" : ""));
    // Output and tables are cleared for each case, since the check on empty output would otherwise
    // see the lines of the case before.
    run.clear();
    fvinc3::reset_state();
    t::reset_state();
    // With names not settled at run time and a source that place_names passes over, the case tests
    // the gate and the size alone.
    fvinc1::runtel = false;
    model({{.name = "REG", .bound = 3, .source = 'x', .status = 'u', .size = -1}});
    t::igpostsim(1) = c.postsim;
    fvinc1::prelim = c.prelim;
    fvinc1::didpre = c.didpre;
    ngrun1::fstpas = c.fstpas;
    psimmod1::postsimpass2 = c.postsimpass2;
    run_set(1);
    // The size is the mark of having acted: 3 from the bound if the statement ran, the initial -1
    // if the gate held it back.
    EXPECT_EQ(t::ssz(1), c.acts ? 3 : -1);
    EXPECT_EQ(run.out().empty(), !c.acts) << run.out();
  }
}

// ---- Sizes ---------------------------------------------------------------------

TEST_F(SetStatement, SizesBySourceAndKind) {
  // Values of coefficients 1 to 3: ZERO uses the first as its size, BYCOEF the second, and SHIFT
  // adds the second and third to its ends.
  ints = {0, 4, 7};
  // With sizes not settled at run time, the statement also brings the maximum size to the actual
  // size, which is checked for the six sets below.
  fvinc1::runtsz = false;
  model({
      {.name = "FIX", .bound = 3, .source = 'x', .status = 'u'},
      {.name = "BYCOEF", .szst = 'c', .bound = 5, .source = 'x', .status = 'u'},
      {.name = "ZERO", .szst = 'c', .bound = 5, .source = 'x', .status = 'u'},
      {.name = "TIME", .type = 'i', .szst = 'i', .bound = 20, .source = 'i', .iein = 10, .stem = "t"},
      {.name = "BACK", .type = 'i', .szst = 'i', .bound = 20, .source = 'i', .isin = 5, .iein = 2, .stem = "b"},
      {.name = "SHIFT", .type = 'i', .szst = 'i', .bound = 20, .source = 'i', .isin = 1, .iein = 1, .iscn = 2,
       .iecn = 3, .stem = "y"},
  });
  // The number of the size coefficient has no field in the row, so it is set after the model is
  // built.
  t::stszcn(2) = 2;
  t::stszcn(3) = 1;
  for (std::int32_t s = 1; s <= 6; ++s) run_set(s);
  const std::vector<std::int32_t> sizes = {t::ssz(1), t::ssz(2), t::ssz(3), t::ssz(4), t::ssz(5), t::ssz(6)};
  // TIME runs from 0 to 10 and has 11 elements. BACK runs from 5 to 2, which gives an empty set
  // and not an error. SHIFT runs from 5 to 8 and has 4.
  EXPECT_EQ(sizes, (std::vector<std::int32_t>{3, 4, 0, 11, 0, 4}));
  for (std::int32_t s = 1; s <= 6; ++s) EXPECT_EQ(t::stszub(s), t::ssz(s)) << s;
  EXPECT_THAT(run.out_lines(), Contains(" Set 'ZERO'"));
  EXPECT_THAT(run.out_lines(), Contains("   [Set has size 0.]"));
  // start 1 + 4, end 1 + 7.
  EXPECT_EQ(t::stist(6), 5);
  EXPECT_EQ(names_of(6), (std::vector<std::string>{"y[5]", "y[6]", "y[7]", "y[8]"}));
  // A set not built from a stem has 0 as its start number.
  EXPECT_EQ(t::stist(1), 0);
}

TEST_F(SetStatement, SizeErrors) {
  // Wrong sizes supplied by the user end with kExitError, and combinations that the tables should
  // not hold end with kExitInternal. The fixed intertemporal case has a range of 0 to 10, so 11
  // elements against a bound of 4.
  const struct {
    const char* what;
    ngst_set_row row;
    bool runtsz;
    std::vector<std::string> lines;
    const char* message;
    int code;
  } cases[] = {
      {"negative from a coefficient",
       {.name = "NEG", .szst = 'c', .bound = 5, .source = 'x'},
       false,
       {"  Error in specifying size of set 'NEG'.", "  Specified set size is negative."},
       "E-Unexpected set size",
       rt::kExitError},
      {"negative with sizes at run time",
       {.name = "NEG", .szst = 'c', .bound = 5, .source = 'x'},
       true,
       {"  Specified set size is negative."},
       "E-Unexpected set size",
       rt::kExitError},
      {"above the bound",
       {.name = "BIG", .szst = 'c', .bound = 2, .source = 'x'},
       false,
       {"  Specified size 4 exceeds maximum size 2."},
       "E-Unexpected set size",
       rt::kExitError},
      {"fixed intertemporal of another size",
       {.name = "T", .type = 'i', .szst = 'f', .bound = 4, .source = 'i', .iein = 10, .stem = "t"},
       false,
       {},
       "E-Size and Max size expected equal",
       rt::kExitInternal},
      {"unknown combination",
       {.name = "ODD", .type = 'i', .szst = 'c', .bound = 4, .source = 'r'},
       false,
       {" TYPE=\"i\", SZST=\"c\"", " ELST=\"r\""},
       "E-Unexpected TYPE, SZST and/or ELST",
       rt::kExitInternal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run.clear();
    fvinc3::reset_state();
    t::reset_state();
    fvinc1::runtsz = c.runtsz;
    // The value of the coefficient follows from the label: a case with "negative" in its text gets
    // -3, the others 4. Rewording a label can therefore change what the case tests.
    ints = {std::string(c.what).find("negative") != std::string::npos ? -3 : 4};
    model({c.row});
    // Set for each case, though it matters just to those whose size comes from a coefficient.
    t::stszcn(1) = 1;
    EXPECT_EQ(stop_of([&] { run_set(1); }), c.code);
    for (const auto& l : c.lines) EXPECT_THAT(run.out_lines(), Contains(l));
    EXPECT_THAT(run.out(), HasSubstr(c.message));
  }
}

TEST_F(SetStatement, KindsThatDoNotFitStop) {
  // A code of -100 is a complement of an unknown set, which does not go with a set whose elements
  // are known, and a product, -140, cannot be intertemporal.
  const struct {
    const char* what;
    ngst_set_row row;
    const char* message;
  } cases[] = {
      {"complement of a known set", {.name = "C", .status = 'k', .iscn = -100, .iecn = -100},
       "E-Expected simple KU set complement"},
      {"intertemporal product", {.name = "P", .type = 'i', .iscn = -140, .iecn = -140},
       "E-Unexpected ISCOMP/SETCND,TYPE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run.clear();
    t::reset_state();
    fvinc3::reset_state();
    model({c.row});
    EXPECT_EQ(stop_of([&] { run_set(1); }), rt::kExitInternal);
    EXPECT_THAT(run.out(), HasSubstr(c.message));
  }
  // Uses the product model left by the last case. The statement type is tested before the kind, so
  // the message is about the type and not about the product.
  t::igtp(1) = "ss";
  EXPECT_EQ(stop_of([&] { run_set(1); }), rt::kExitInternal);
  EXPECT_THAT(run.out(), HasSubstr("E-Expect set here"));
}

// ---- Sets by condition, complements of unknown sets -------------------------------

TEST_F(SetStatement, ConditionKeepsTheFlaggedElements) {
  // BIG has 5 elements; subset 1 (SMALL in BIG) holds the flags 1,0,1,1,0.
  model({{.name = "BIG", .bound = 5, .source = 'f', .add = 1, .size = 5},
         {.name = "SMALL", .bound = 5, .source = 'F', .status = 'k', .isin = 1, .iein = 1, .iscn = -200,
          .iecn = -200}},
        {"a", "b:::Bee", "c", "d", "e"});
  t::allss("p", 1, errmes);
  t::numss = 1;
  // The map of the subset starts at 3, not 1, so code that ignored the start position would read
  // the wrong flags.
  t::ssmpst(1) = 3;
  fvinc6::allssm("p", 10, errmes);
  const std::int64_t flags[] = {1, 0, 1, 1, 0};
  for (int k = 0; k < 5; ++k) fvinc6::ssmp(3 + k) = flags[k];
  // Five flags from position 3 end at 7, which is the last map position in use.
  fvinc6::nssmp = 7;
  run_set(2);
  EXPECT_EQ(t::ssz(2), 3);
  std::vector<std::int64_t> map;
  for (int k = 0; k < 5; ++k) map.push_back(fvinc6::ssmp(3 + k));
  // The flags 1, 0, 1, 1, 0 have been replaced by the positions of the kept elements, moved to the
  // front and followed by zeros. condition_names depends on this form, as it takes the entries as
  // positions in BIG.
  EXPECT_EQ(map, (std::vector<std::int64_t>{1, 3, 4, 0, 0}));
  // The end of the map in use rises by 3, the number of elements kept.
  EXPECT_EQ(fvinc6::nssmp, 10);
  EXPECT_EQ(names_of(2), (std::vector<std::string>{"a", "c", "d"}));
  // BIG fills positions 1 to 5, so the three new names take 6 to 8.
  EXPECT_EQ(t::stadd(2), 6);
  EXPECT_EQ(fvinc1::tpstel, 8);
}

TEST_F(SetStatement, ComplementOfAnUnknownSetTakesTheSizeDifference) {
  model({{.name = "ALL", .bound = 5, .source = 'f', .add = 1, .size = 5},
         {.name = "SOME", .bound = 2, .source = 'r', .status = 'u', .size = 2},
         {.name = "REST", .bound = 5, .source = 'u', .status = 'u', .iscn = -100, .iecn = -100}},
        {"a", "b", "c", "d", "e"});
  // The expression is built by hand as three terms: set 1, the complement sign, set 2, which
  // stands for ALL - SOME.
  ngbas1::ngantermssetexp(3, errmes);
  ngbas1::ntermssetexp(3) = 3;
  ngbas1::ngasetexparray(3, errmes);
  ngbas1::setexparray(1) = 1;
  ngbas1::setexparray(2) = ngbas1::complementint;
  ngbas1::setexparray(3) = 2;
  run_set(3);
  // 5 - 2 gives 3. The elements of SOME are unknown, so the size is settled without names.
  EXPECT_EQ(t::ssz(3), 3);
  EXPECT_EQ(t::stszub(3), 3);

  // The set itself must be one of unknown elements.
  t::stelst(3) = 'k';
  // Uses the code -150 together with a known status, which has to be refused; the lines checked
  // below report the two sets and their status.
  t::stiscn(3) = t::stiecn(3) = -150;
  run.clear();
  EXPECT_EQ(stop_of([&] { run_set(3); }), rt::kExitInternal);
  EXPECT_THAT(run.out_lines(), Contains(" BIGSETNO=1, LITSETNO=2,"));
  EXPECT_THAT(run.out_lines(), Contains("  STELST(BIGSETNO)=k, STELST(LITSETNO)=u"));
  EXPECT_THAT(run.out_lines(), Contains(" STELST(SETNO)=k, SETNO=3"));
  EXPECT_THAT(run.out(), HasSubstr("E-Expect stelstUnknown"));
}

// ---- Names -------------------------------------------------------------------------

TEST_F(SetStatement, IntertemporalNamesTakeTheFormThatFits) {
  // The cases step through the limit of 12 characters, from brackets to the plain form to a stop.
  const struct {
    std::string stem;
    int start, end;
    std::vector<std::string> first_last;  // empty: too long
  } cases[] = {
      {"p", 0, 10, {"p[0]", "p[10]"}},
      {"yr", -2, 1, {"yr[-2]", "yr[1]"}},
      {"abcdef", 0, 9999, {"abcdef0", "abcdef9999"}},          // 10000 names: no brackets
      {"abcdef", 999990, 999999, {"abcdef999990", "abcdef999999"}},  // brackets would pass 12
      {"abcdef", 9999990, 9999999, {}},                         // so would the plain form
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stem + " " + std::to_string(c.start));
    run.clear();
    // The cases build one model after another, so the tables and the name store start empty each
    // time.
    t::reset_state();
    fvinc3::reset_state();
    // The bound of 0 does not cut the names, because sizes are settled at run time and the count
    // is then the size of the range.
    model({{.name = "T", .type = 'i', .szst = 'i', .bound = 0, .source = 'i', .isin = c.start, .iein = c.end,
            .stem = c.stem}});
    if (c.first_last.empty()) {
      EXPECT_EQ(stop_of([&] { run_set(1); }), rt::kExitInternal);
      EXPECT_THAT(run.out(), HasSubstr("E-ISTEM too long"));
      // After a stop there are no finished names to compare.
      continue;
    }
    run_set(1);
    const auto names = names_of(1);
    // Both ends belong to the range, hence the 1. The size is asserted first because front() and
    // back() need a set that is not empty.
    ASSERT_EQ(static_cast<int>(names.size()), c.end - c.start + 1);
    EXPECT_EQ(names.front(), c.first_last[0]);
    EXPECT_EQ(names.back(), c.first_last[1]);
    EXPECT_EQ(t::stist(1), c.start);
  }
}

TEST_F(SetStatement, EqualSetsCopyNamesDroppingBracketsForNonIntertemporal) {
  // The same intertemporal source is copied to a set of type 'n' and to one of type 'i', so the
  // difference in the results comes from the type alone.
  model({{.name = "T", .type = 'i', .bound = 2, .source = 'f', .add = 1, .size = 2},
         {.name = "N", .type = 'n', .bound = 2, .source = '=', .status = 'k', .isin = 1, .iscn = -130, .iecn = -130},
         {.name = "TT", .type = 'i', .bound = 2, .source = '=', .status = 'k', .isin = 1, .iscn = -130,
          .iecn = -130}},
        {"p[0]:::year 0", "p[1]"});
  run_set(2);
  run_set(3);
  // The brackets go from the short name, while the long name "year 0" comes through as it was. The
  // second element has no long name, so its short name stands alone.
  EXPECT_EQ(names_of(2), (std::vector<std::string>{"p0/year 0", "p1"}));
  EXPECT_EQ(names_of(3), (std::vector<std::string>{"p[0]/year 0", "p[1]"}));
  EXPECT_THAT(run.out_lines(), Contains("   [Converting intertemporal set to non-intertemporal]"));
}

TEST_F(SetStatement, ANewSetTakesThePlaceOfTheNextSetWithNamesWhichMovesUp) {
  // NEW comes between A and B by number, so its names have to go between theirs in the store. B
  // and C both have to move, which tests the order of the moves.
  model({{.name = "A", .bound = 2, .source = 'f', .add = 1, .size = 2},
         {.name = "NEW", .type = 'i', .szst = 'i', .bound = 3, .source = 'i', .iein = 2, .stem = "n"},
         {.name = "B", .bound = 2, .source = 'f', .add = 3, .size = 2},
         {.name = "C", .bound = 1, .source = 'f', .add = 5, .size = 1}},
        {"a1", "a2", "b1:::Bee 1", "b2", "c1"});
  run_set(2);
  EXPECT_EQ(t::stadd(2), 3);
  // Both later sets move by the 3 names of NEW: B from 3 to 6 and C from 5 to 8. A lies before
  // them and stays.
  EXPECT_EQ(t::stadd(3), 6);
  EXPECT_EQ(t::stadd(4), 8);
  EXPECT_EQ(fvinc1::tpstel, 8);
  EXPECT_EQ(names_of(2), (std::vector<std::string>{"n[0]", "n[1]", "n[2]"}));
  // The long name of B's first element has to travel with the short one.
  EXPECT_EQ(names_of(3), (std::vector<std::string>{"b1/Bee 1", "b2"}));
  EXPECT_EQ(names_of(4), (std::vector<std::string>{"c1"}));
}

TEST_F(SetStatement, RankingOrdersNamesByValue) {
  // The three empty entries reserve positions 4 to 6 for the ranked names, because ngstrnk writes
  // there without growing the store.
  model({{.name = "ABC", .bound = 3, .source = 'f', .add = 1, .size = 3}, {.name = "R", .bound = 3}},
        {"a", "b", "c", "", "", ""});
  rt::farray<float, 1> values(3);
  values(1) = 3;
  values(2) = 1;
  values(3) = 2;
  t::ssz(2) = 3;
  ngstrnk(3, true, 1, 4, fvinc3::mmel, fvinc3::stel, values, errmes);
  // ngstrnk was given the position directly; the table entry is needed for names_of to find the
  // result.
  t::stadd(2) = 4;
  // Values 3, 1, 2 belong to a, b, c. Ranked down this gives a, c, b, and the second call, ranked
  // up, writes the reverse over it.
  EXPECT_EQ(names_of(2), (std::vector<std::string>{"a", "c", "b"}));
  ngstrnk(3, false, 1, 4, fvinc3::mmel, fvinc3::stel, values, errmes);
  EXPECT_EQ(names_of(2), (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(SetStatement, ProductNamesAndTheirClashReport) {
  model({{.name = "REG", .bound = 2, .source = 'f', .add = 1, .size = 2},
         {.name = "COM", .bound = 2, .source = 'f', .add = 3, .size = 2},
         {.name = "RC", .bound = 4, .source = 'p', .isin = 1, .iein = 2, .iscn = -140, .iecn = -140}},
        {"a", "b", "x", "y"});
  run_set(3);
  // The first set runs fastest, so both regions come with x before y is reached. Short names are
  // joined by an underscore and long names by a dot.
  EXPECT_EQ(names_of(3), (std::vector<std::string>{"a_x/a.x", "b_x/b.x", "a_y/a.y", "b_y/b.y"}));

  // Elements 1 and 11 of the first set would both be shortened to C11xxxxxx.
  std::vector<std::string> com = {"1xxxxxxxxx"};
  for (int i = 2; i <= 10; ++i) com.push_back("e" + std::to_string(i));
  com.push_back("xxxxxxxxxx");
  // The single element of the second set, at position 12 of the store.
  com.push_back("ab");
  t::reset_state();
  fvinc3::reset_state();
  model({{.name = "com", .bound = 11, .source = 'f', .add = 1, .size = 11},
         {.name = "reg", .bound = 1, .source = 'f', .add = 12, .size = 1},
         {.name = "X", .bound = 11, .source = 'p', .isin = 1, .iein = 2, .iscn = -140, .iecn = -140}},
        com);
  run.clear();
  EXPECT_EQ(stop_of([&] { run_set(3); }), rt::kExitError);
  EXPECT_THAT(run.out_lines(), Contains("  Unable to assign names for elements of Set product."));
  // The elements are quoted at their full width of 12, so the two blanks before the closing quote
  // belong to the expected text; the shortened name further down is trimmed.
  EXPECT_THAT(run.out_lines(), Contains("  [Problem occurs with elements \"1xxxxxxxxx  \" (number 1 and"));
  EXPECT_THAT(run.out_lines(), Contains("    \"xxxxxxxxxx  \" (number 11) of the first  set."));
  EXPECT_THAT(run.out_lines(), Contains("   When trying to assign elements, these elements are both"));
  EXPECT_THAT(run.out_lines(), Contains("    truncated to \"C11xxxxxx\".]"));
  EXPECT_THAT(run.out(), HasSubstr("E-Product not set up"));
}

// ---- Names read from a file --------------------------------------------------------

struct NamesFromFile : SetStatement {
  // Logical file 1 is "sets.har" with the strings at "REGS".
  void file(const std::vector<std::string>& strings, std::int32_t len = 12) {
    // Writes a real file and closes it before the statement opens it by name, so the test covers
    // the whole path from the file table to the names.
    const std::int32_t unit = kx_testing::file_run::new_unit("TEST  ");
    const std::string name = run.path("sets.har");
    har_test_units::open_stream(unit, name, rt::open_status::replace);
    har_files::ensure_har_file_index(unit);
    // The buffer starts as blanks, which pads short strings to len, and it holds at least one
    // string even when the list is empty. Longer strings are cut at len.
    std::vector<char> buf(static_cast<std::size_t>(len) * std::max<std::size_t>(strings.size(), 1), ' ');
    for (std::size_t k = 0; k < strings.size(); ++k) {
      strings[k].copy(buf.data() + k * len, std::min<std::size_t>(strings[k].size(), len));
    }
    const auto n = static_cast<std::int32_t>(strings.size());
    putcv(unit, "REGS", rt::text_array_view(buf.data(), static_cast<std::size_t>(len), std::max(n, 1)),
          std::max(n, 1), 1, n, len, "", errmes);
    // The index goes with the writing unit, so it is removed before that unit is closed.
    har_files::remove_har_file_index(unit);
    (void)rt::close_unit(unit);
    // The file table belongs to the state that set() resets. A test therefore has to call set()
    // first and file() second, or the entry for the file is lost.
    t::allfl(2, errmes);
    t::numfl = 1;
    t::afn(1, 1) = name;
    ngrun1::rdun = kx_testing::file_run::new_unit("RDUN  ");
    // No logical file is open yet; after the statement this should hold the number of the file it
    // opened.
    ngrun1::lfnord = 0;
    ngrun1::rdfsno = 1;
    // Drops what was written while making the file, so that the tests see the output of the
    // statement alone.
    run.clear();
  }
  void set(char szst, int bound) {
    t::reset_state();
    fvinc3::reset_state();
    // The file number and header match what file() writes: logical file 1 and "REGS".
    model({{.name = "REG", .szst = szst, .bound = bound, .source = 'r', .elfn = 1, .elhd = "REGS"}});
  }
};

TEST_F(NamesFromFile, CountAndNamesComeFromTheHeader) {
  set('e', 10);
  // The strings are 40 wide, as the default of 12 would cut "south:::The South" and lose part of
  // the long name.
  file({"north", "south:::The South", "east"}, 40);
  run_set(1);
  EXPECT_EQ(t::ssz(1), 3);
  EXPECT_EQ(names_of(1), (std::vector<std::string>{"north", "south/The South", "east"}));
  // Shows that the statement opened logical file 1 itself, starting from 0.
  EXPECT_EQ(ngrun1::lfnord, 1);
}

TEST_F(NamesFromFile, CountsThatDoNotFitStop) {
  // The first case has a fixed size of 4 that the header does not meet. The second takes its size
  // from the header, so just the bound of 2 can refuse it, and that test needs sizes not settled
  // at run time.
  const struct {
    char szst;
    int bound;
    bool runtsz;
    const char* line;
    const char* message;
  } cases[] = {
      {'f', 4, true, "   At header 'REGS' expected 4 names but found 3.", "E-Unexpected number of names"},
      {'e', 2, false, "   At header 'REGS' expected at most 2 names but found 3.", "E-Too many names"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    set(c.szst, c.bound);
    fvinc1::runtsz = c.runtsz;
    file({"a", "b", "c"});
    EXPECT_EQ(stop_of([&] { run_set(1); }), rt::kExitError);
    EXPECT_THAT(run.out_lines(), Contains(c.line));
    EXPECT_THAT(run.out(), HasSubstr(c.message));
    // A stop can leave the file open, and the next case writes the same file name again.
    rt::close_all_units();
  }
}

TEST_F(NamesFromFile, NamingRules) {
  const std::string again = "  If you wish to use this element name, add the statement";
  // An empty list of lines means that the names are accepted. Pairs of cases separate the styles:
  // 1b, a space and a hyphen are refused in the strict style and pass in the flexible one, while
  // duplicates stop in both.
  const struct {
    std::vector<std::string> names;
    bool nimro;
    std::vector<std::string> lines;  // empty: accepted
    const char* message;
  } cases[] = {
      {{"a", "1b"}, true,
       {"  Element number 2 \"1b\" does not begin with a letter.", "   This is normally not allowed.", again,
        "  to your Command file."},
       "E-Illegal element name (Nimro style)"},
      {{"a b"}, true,
       {"  Element number 1 \"a b\" has a space in its name.",
        "   Normally characters must be letters, digits, \"_\" or \"@\"."},
       "E-Illegal element name (Nimro style)"},
      {{"ok", "x-Y"}, true,
       {"  Element number 2 \"x-Y\" contains character \"-\".",
        "   Normally characters must be letters, digits, \"_\" or \"@\"."},
       "E-Illegal element name (Nimro style)"},
      {{"food", "FOOD"}, true,
       {"   Element numbers 1 and 2 are the same 'food' (ignoring case).", "   This is not allowed."},
       "E-Duplicate names"},
      {{"food", "FOOD"}, false, {"   Element numbers 1 and 2 are the same 'food' (ignoring case)."},
       "E-Duplicate names"},
      {{"a", ""}, false, {"   Element name number 2 is all blanks.", "   This is not allowed."}, "E-One name blank"},
      {{"1b", "a b", "x-Y", "_u@"}, false, {}, ""},
      {{"Ab_9@"}, true, {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names.back() + (c.nimro ? " nimro" : " flexible"));
    set('e', 10);
    file(c.names);
    if (c.lines.empty()) {
      // The nimro flag is handed over as sertab, the switch for the strict rules.
      run_set(1, c.nimro);
      // Accepted names come back as written, capitals included: case is ignored in the checks but
      // kept in the store.
      EXPECT_EQ(names_of(1), c.names);
    } else {
      EXPECT_EQ(stop_of([&] { run_set(1, c.nimro); }), rt::kExitError);
      for (const auto& l : c.lines) EXPECT_THAT(run.out_lines(), Contains(l));
      EXPECT_THAT(run.out(), HasSubstr(c.message));
      if (std::string(c.message) == "E-Illegal element name (Nimro style)") {
        // The advice to use the flexible style belongs to the style refusals; blank and duplicate
        // names would not be cured by it.
        EXPECT_THAT(run.out(), HasSubstr("\"set elements read style = flexible ;\""));
      }
    }
    // Accepted and refused cases alike may leave units open, so they are closed before sets.har is
    // written anew.
    rt::close_all_units();
  }
}

}  // namespace
