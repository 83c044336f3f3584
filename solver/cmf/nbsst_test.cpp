// The SET statement: the sets it adds (elements, sizes, equations and the
// subsets they imply), its messages, and the tables it grows.
#include "solver/cmf/nbsst.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "solver/cmf/set_statement_test_support.h"

namespace {

using kx_testing::set_model;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
namespace t = nbngcom1;
using namespace kx_testing;

// The model starts with NSETS sets, so the first accepted statement lands in this slot. A second
// statement parsed against the same tables gets NEW_SET + 1, which several tests below rely on.
constexpr std::int32_t NEW_SET = NSETS + 1;  // the new set

// ---- Accepted statements ----------------------------------------------------

struct Accepted {
  const char* name;
  std::string statement;
  // The first code is compared with the set table's entry, the second with the returned result.
  // They vary independently: "size 3" gives 'u' and 'f', because the size is known while the
  // elements are not.
  char stelst, szst;
  // Compared with the size bound in the set table. It is 0 when the statement gives no number, as
  // with "size NREG", and it is the stated maximum for "maximum size 10 size nreg".
  std::int32_t size;
  // Read only when stelst is 'f'; rows with another status leave it empty.
  std::vector<std::string> elements;  // when fixed
};

using SetAccepted = set_model_test<Accepted>;

TEST_P(SetAccepted, AddsTheSet) {
  const auto& c = GetParam();
  // Both counters are global and change during the parse, so they are saved first and the checks
  // below measure growth rather than absolute values.
  const std::int32_t tpstel0 = fvinc1::tpstel, numss0 = t::numss;
  const auto r = m.parse_set(c.statement);
  ASSERT_TRUE(nbsdec::state.kxok) << m.inf.str() << m.out();
  EXPECT_THAT(m.inf_lines(), IsEmpty());
  EXPECT_EQ(r.nbn, NEW_SET);
  EXPECT_EQ(t::numst, NEW_SET);
  EXPECT_EQ(t::stnam(NEW_SET), "s");
  EXPECT_EQ(t::stelst(NEW_SET), c.stelst);
  EXPECT_EQ(r.szst, c.szst);
  EXPECT_EQ(t::stszub(NEW_SET), c.size);
  // Only status 'f' puts names in the element work file. They start at the record after the old
  // tpstel, which then moves on by the set's size. For "( )" the size is 0, so the start is still
  // tpstel0 + 1 and tpstel stays put.
  if (c.stelst == 'f') {
    EXPECT_EQ(t::stadd(NEW_SET), tpstel0 + 1);
    EXPECT_EQ(fvinc1::tpstel, tpstel0 + c.size);
    EXPECT_THAT(m.elements(NEW_SET), ElementsAreArray(c.elements));
  } else {
    // A known size alone reserves no records. The ranked row has size 3 and szst 'f', yet its
    // status is 'R' and tpstel must not move.
    EXPECT_EQ(fvinc1::tpstel, tpstel0);
  }
  // When implied subsets were made, this reduces to numss == r.nbn2. Otherwise the subset count
  // must be unchanged. No row of this suite yields stp 'C', which also adds a subset and would not
  // fit this formula.
  EXPECT_EQ(t::numss, numss0 + (r.stp == 'e' ? r.nbn2 - numss0 : 0));
}

// The expected lists fix order as well as content. In a product the first set varies fastest, so
// com x reg runs food_north, mfg_north, svc_north before any _south name. A range keeps the width
// of its leading zeros (c01 to c10) but may widen without them (c8 to c12). A union keeps the left
// operand's order and adds the new names, so mfg appears once and oil comes last.
INSTANTIATE_TEST_SUITE_P(
    Forms, SetAccepted,
    ::testing::Values(
        Accepted{"list", "xset s (a, b) ;", 'f', 'f', 2, {"a", "b"}},
        Accepted{"size", "xset s size 3 ;", 'u', 'f', 3, {}},
        Accepted{"maximum_and_coefficient", "xset s maximum size 10 size nreg ;", 'u', 'c', 10, {}},
        Accepted{"size_coefficient", "xset s size NREG ;", 'u', 'c', 0, {}},
        Accepted{"read", "xset s read elements from file f header \"ABCD\" ;", 'r', 'e', 0, {}},
        Accepted{"size_and_read", "xset s size 4 read elements from file f header \"ABCD\" ;", 'r', 'f', 4, {}},
        Accepted{"label", "xset s #Some regions# (r1 - r2) ;", 'f', 'f', 2, {"r1", "r2"}},
        Accepted{"range", "xset s (c1 - c3) ;", 'f', 'f', 3, {"c1", "c2", "c3"}},
        Accepted{"range_padded", "xset s (c01 - c10) ;", 'f', 'f', 10,
                 {"c01", "c02", "c03", "c04", "c05", "c06", "c07", "c08", "c09", "c10"}},
        Accepted{"range_unpadded", "xset s (c1 - c10) ;", 'f', 'f', 10,
                 {"c1", "c2", "c3", "c4", "c5", "c6", "c7", "c8", "c9", "c10"}},
        Accepted{"range_widening", "xset s (c8 - c12) ;", 'f', 'f', 5, {"c8", "c9", "c10", "c11", "c12"}},
        Accepted{"empty", "xset s ( ) ;", 'f', 'f', 0, {}},
        Accepted{"operator_words", "xset s (and, eq, Sum) ;", 'f', 'f', 3, {"AND", "EQ", "SUM"}},
        Accepted{"intertemporal_list", "xset (intertemporal) s (a, b) ;", 'f', 'f', 2, {"a", "b"}},
        Accepted{"equality_fixed", "xset s = com ;", 'f', 'f', 3, {"food", "mfg", "svc"}},
        Accepted{"equality_read", "xset s = fromfile ;", '=', 'e', 0, {}},
        Accepted{"product", "xset s = com x reg ;", 'f', 'p', 9,
                 {"food_north", "mfg_north", "svc_north", "food_south", "mfg_south", "svc_south", "food_east",
                  "mfg_east", "svc_east"}},
        Accepted{"product_unknown", "xset s = com x unk ;", 'u', 'p', 0, {}},
        Accepted{"product_read", "xset s = com x fromfile ;", 'p', 'p', 0, {}},
        Accepted{"ranked", "xset s = com ranked down by rval ;", 'R', 'f', 3, {}},
        Accepted{"union", "xset s = com union imp ;", 'f', 'f', 4, {"food", "mfg", "svc", "oil"}},
        Accepted{"intersect", "xset s = com intersect imp ;", 'f', 'f', 1, {"mfg"}},
        Accepted{"complement_union", "xset s = (com - sub) union imp ;", 'f', 'f', 2, {"mfg", "oil"}},
        Accepted{"singleton", "xset s = com + \"c9\" ;", 'f', 'f', 4, {"food", "mfg", "svc", "c9"}},
        Accepted{"relative_complement", "xset s = com \\ imp ;", 'f', 'f', 2, {"food", "svc"}},
        Accepted{"expression_unevaluated", "xset s = com union fromfile ;", 'E', 'e', 0, {}}),
    case_name);

// The intertemporal specifications: stem, bounds and size.
struct Bounds {
  const char* name;
  std::string statement;
  char szst;
  // Each bound is a coefficient number plus an offset, with coefficient 0 for a plain integer.
  // Thus p[NT - 2] is NT with -2, and p[10] is 0 with 10. The size is the number of elements when
  // it can be worked out, else the stated maximum or 0.
  std::int32_t iscn, isin, iecn, iein, size;
};

using SetIntertemporal = set_model_test<Bounds>;

// All rows share the stem p and the status 'i'; only the bounds and what they say about the size
// differ.
TEST_P(SetIntertemporal, StemAndBounds) {
  const auto& c = GetParam();
  const std::int32_t tpstel0 = fvinc1::tpstel;
  const auto r = m.parse_set(c.statement);
  ASSERT_TRUE(nbsdec::state.kxok) << m.inf.str();
  EXPECT_EQ(t::stelst(NEW_SET), 'i');
  EXPECT_EQ(t::sttp(NEW_SET), 'i');
  EXPECT_EQ(r.istm, "p");
  EXPECT_EQ(r.szst, c.szst);
  EXPECT_EQ(r.iscn, c.iscn);
  EXPECT_EQ(r.isin, c.isin);
  EXPECT_EQ(r.iecn, c.iecn);
  EXPECT_EQ(r.iein, c.iein);
  EXPECT_EQ(t::stszub(NEW_SET), c.size);
  // Records are kept for the elements the run will make.
  EXPECT_EQ(t::stadd(NEW_SET), tpstel0 + 1);
  // Unlike a plain set of known size, an intertemporal set does reserve records before its
  // elements exist. "maximum size 9" takes nine even though the count depends on NT, while "p[0] -
  // p[NT]" has no bound and takes none.
  EXPECT_EQ(fvinc1::tpstel, tpstel0 + c.size);
}

// The count is last minus first plus one, so p[-1] - p[3] gives 3 + 1 + 1 = 5. When both ends use
// the same coefficient it cancels: p[NT - 2] - p[NT] gives 0 + 2 + 1 = 3 and the size is fixed.
// Reversed ends, p[5] - p[2], would give -2 and are accepted as an empty set of size 0.
INSTANTIATE_TEST_SUITE_P(
    Specifications, SetIntertemporal,
    ::testing::Values(Bounds{"integers", "xset (intertemporal) s (p[0] - p[10]) ;", 'f', 0, 0, 0, 10, 11},
                      Bounds{"coefficient", "xset (intertemporal) s (p[0] - p[NT]) ;", 'i', 0, 0, NT, 0, 0},
                      Bounds{"same_coefficient", "xset (intertemporal) s (p[NT - 2] - p[NT]) ;", 'f', NT, -2, NT, 0, 3},
                      Bounds{"negative", "xset (intertemporal) s (p[-1] - p[3]) ;", 'f', 0, -1, 0, 3, 5},
                      Bounds{"single", "xset (intertemporal) s (p[3]) ;", 'f', 0, 3, 0, 3, 1},
                      Bounds{"reversed", "xset (intertemporal) s (p[5] - p[2]) ;", 'f', 0, 5, 0, 2, 0},
                      Bounds{"with_size", "xset (intertemporal) s size 4 (p[1] - p[4]) ;", 'f', 0, 1, 0, 4, 4},
                      Bounds{"maximum", "xset (intertemporal) s maximum size 9 (p[1] - p[NT + 1]) ;", 'i', 0, 1, NT,
                             1, 9}),
    case_name);

// ---- Set equations: their codes and the subsets they imply --------------------

TEST(SetEquations, CodesAndImpliedSubsets) {
  struct Case {
    std::string statement;
    // stcui tells which form of equation was read. stp tells what became of the implied subsets:
    // 'e' when they were made, 'C' for a known set minus an unknown one, and a blank when there
    // are none.
    char stcui, stp;
    // iscn carries a negative code for the kind of equation instead of a coefficient number. A
    // zero isin marks a row whose two operand fields are not compared.
    std::int32_t iscn, isin, iein;
    // Each pair is the subset followed by the set that contains it, in the order the parse adds
    // them.
    subset_pairs implied;
  };
  // A union contains each operand that is a plain set, an intersection lies inside each such
  // operand, and a complement lies inside its left operand. Bracketed parts add nothing, so (com -
  // sub) union imp yields only IMP inside the new set. The equality "s = com" implies both
  // directions, whereas "s = (com)" is read as an expression and implies just COM inside the new
  // set.
  const std::vector<Case> cases = {
      {"xset s = com ;", '=', 'e', -130, COM, COM, {{COM, NEW_SET}, {NEW_SET, COM}}},
      {"xset s = fromfile ;", '=', 'e', -130, FROMFILE, FROMFILE, {{FROMFILE, NEW_SET}, {NEW_SET, FROMFILE}}},
      // Sets of different kinds imply nothing.
      {"xset (non_intertemporal) s = tfix ;", '=', ' ', -130, TFIX, TFIX, {}},
      {"xset s = com x reg ;", 'p', ' ', -140, COM, REG, {}},
      {"xset s = com ranked down by rval ;", 'r', 'e', -210, COM, RVAL, {{COM, NEW_SET}, {NEW_SET, COM}}},
      {"xset s = com union imp ;", 'e', 'e', -150, 0, 0, {{COM, NEW_SET}, {IMP, NEW_SET}}},
      {"xset s = sub + imp ;", 'e', 'e', -150, 0, 0, {{SUB, NEW_SET}, {IMP, NEW_SET}}},
      {"xset s = com intersect imp ;", 'e', 'e', -150, 0, 0, {{NEW_SET, COM}, {NEW_SET, IMP}}},
      {"xset s = (com - sub) union imp ;", 'e', 'e', -150, 0, 0, {{IMP, NEW_SET}}},
      {"xset s = (com union reg) intersect imp ;", 'e', 'e', -150, 0, 0, {{NEW_SET, IMP}}},
      {"xset s = com - sub ;", 'e', 'e', -150, 0, 0, {{NEW_SET, COM}}},
      {"xset s = com \\ imp ;", 'e', 'e', -150, 0, 0, {{NEW_SET, COM}}},
      {"xset s = com - sub \\ imp ;", 'e', 'e', -150, 0, 0, {{NEW_SET, COM}}},
      {"xset s = com \\ (sub union imp) ;", 'e', 'e', -150, 0, 0, {{NEW_SET, COM}}},
      {"xset s = (com) ;", 'e', 'e', -150, 0, 0, {{COM, NEW_SET}}},
      // Known minus unknown: the elements are left to the run.
      {"xset s = com - unk ;", 'e', 'C', -100, COM, UNK, {{NEW_SET, COM}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    // The tables are global, so each case needs its own model; otherwise the new set would not be
    // number NEW_SET and earlier subsets would remain.
    set_model m;
    m.subset(SUB, COM);
    // The elements of UNK are not known, so "com - unk" depends on this declaration. Without one,
    // as for "reg - unk" in the refused statements, the complement is turned down.
    m.subset(UNK, COM);
    // Taken after the two declarations above, so that they are not counted among the implied
    // subsets.
    const std::int32_t numss0 = t::numss;
    const auto r = m.parse_set(c.statement);
    ASSERT_TRUE(nbsdec::state.kxok) << m.inf.str();
    EXPECT_EQ(r.stcui, c.stcui);
    EXPECT_EQ(r.stp, c.stp);
    EXPECT_EQ(r.iscn, c.iscn);
    // The equation code is stored in both bound-coefficient fields.
    EXPECT_EQ(r.iecn, c.iscn);
    if (c.isin != 0) {
      EXPECT_EQ(r.isin, c.isin);
      // For a ranked set this is the number of the ranking coefficient, RVAL, not that of a second
      // set.
      EXPECT_EQ(r.iein, c.iein);
    }
    EXPECT_EQ(subsets_from(numss0 + 1), c.implied);
    // Each implied subset also adds one entry to a second table, marked "ss" in igtp. The
    // declarations made by the test itself do not count there.
    EXPECT_EQ(t::numig, static_cast<std::int32_t>(c.implied.size()));
    for (std::int32_t g = 1; g <= t::numig; ++g) EXPECT_EQ(t::igtp(g), "ss");
    // The 'C' case adds a subset too, but r.nbn2 is checked for 'e' alone.
    if (c.stp == 'e') {
      EXPECT_EQ(r.nbn2, t::numss);
    }
  }
}

TEST(SetEquations, RankedUpOrDownAndComplementStatus) {
  set_model m;
  // Both statements go into one store and are parsed by number, so the second sees the set added
  // by the first and takes the next slot.
  ASSERT_TRUE(m.store({"xset s = com ranked UP by rval ;", "xset s2 = com ranked down by rval ;"}));
  auto r = m.parse_set(1);
  EXPECT_EQ(r.istm, "u");
  EXPECT_EQ(t::stelst(NEW_SET), 'R');
  EXPECT_EQ(r.szst, 'f');
  r = m.parse_set(2);
  EXPECT_EQ(r.istm, "d");
  EXPECT_EQ(r.nbn, NEW_SET + 1);

  // Building a second model starts the tables afresh, which is why the complement gets number
  // NEW_SET again and not NEW_SET + 2.
  set_model m2;
  m2.subset(UNK, COM);
  const auto c = m2.parse_set("xset s = com - unk ;");
  // The new set cannot know its elements while those of UNK are unknown, so it takes status 'u'
  // rather than 'f'.
  EXPECT_EQ(t::stelst(NEW_SET), 'u');
  EXPECT_EQ(c.nbn, NEW_SET);
}

// The terms t, -5, -21 and the single element of t + "c9", after the terms of
// an earlier expression; the flat arrays grow as needed.
TEST(SetEquations, StoredExpression) {
  set_model m;
  ASSERT_TRUE(m.store({"xset s = com union imp ;", "xset s2 = imp + \"c9\" ;"}));
  m.parse_set(1);
  m.parse_set(2);
  ASSERT_TRUE(nbsdec::state.kxok) << m.inf.str();
  // The singleton expression also counts three terms: the set, the operator and a marker for the
  // quoted element, whose text is kept in an array of its own.
  EXPECT_EQ(ngbas1::ntermssetexp(NEW_SET), 3);
  EXPECT_EQ(ngbas1::ntermssetexp(NEW_SET + 1), 3);
  std::vector<std::int32_t> terms;
  for (std::int32_t k = 1; k <= 6; ++k) terms.push_back(ngbas1::setexparray(k));
  // Terms are stored in the order written, with sets as positive numbers and operators as negative
  // ones. The second statement's terms follow directly at position 4, so a set's terms are found
  // by adding up the counts of the sets before it.
  EXPECT_EQ(terms, (std::vector<std::int32_t>{COM, -3, IMP, IMP, -5, -21}));
  EXPECT_EQ(ngbas1::numsetsingleton(NEW_SET), 0);
  EXPECT_EQ(ngbas1::numsetsingleton(NEW_SET + 1), 1);
  // The first statement has no quoted element, so the second one's takes position 1 of the flat
  // array.
  EXPECT_EQ(ngbas1::setsingletonarray(1), "c9");
  EXPECT_THAT(m.elements(NEW_SET + 1), ElementsAreArray({"mfg", "oil", "c9"}));
}

// ---- Messages -------------------------------------------------------------

using SetRefused = set_model_test<Refused>;

// A refused statement must leave every counter as it was, since later statements number their
// sets, subsets and element records from them. The information lines are compared in full and in
// order, so an extra message fails the test too.
TEST_P(SetRefused, ReportsAndAddsNothing) {
  const auto& c = GetParam();
  // Lets the rows use SUB as a declared subset of COM. It comes before the counters are saved
  // because it raises numss itself.
  m.subset(SUB, COM);
  const std::int32_t numss0 = t::numss, tpstel0 = fvinc1::tpstel;
  const auto r = m.parse_set(c.statement);
  EXPECT_FALSE(nbsdec::state.kxok);
  EXPECT_FALSE(nbpflags::state.semok);
  EXPECT_THAT(m.inf_lines(), ElementsAreArray(c.inf));
  EXPECT_EQ(r.nbn, 0);
  EXPECT_EQ(t::numst, NSETS);
  // Implied subsets must not be entered before the whole statement has passed. "ranked_unended"
  // covers this: its equation is valid and the error comes only at the end.
  EXPECT_EQ(t::numss, numss0);
  EXPECT_EQ(t::numig, 0);
  EXPECT_EQ(fvinc1::tpstel, tpstel0);
  EXPECT_THAT(m.out(), HasSubstr("%% Semantic error in Command file statement number 1"));
}

// Expected by both the size and the intertemporal bound rows, because a coefficient used in either
// place must have its value in memory.
const std::vector<std::string> kNotInMemory = {
    " Coefficient 'NOTMEM' cannot be used in the definition of", "  an \"extra\" set since it is not in memory."};

// Several rows mark limits next to accepted forms. "size 0" is refused although the empty list "(
// )" is accepted, and a ten-digit size passes the limit of nine characters. Names are matched
// without regard to case, so Com clashes with COM. After a label the message no longer offers
// information as a choice, since one has already been read.
INSTANTIATE_TEST_SUITE_P(
    Declarations, SetRefused,
    ::testing::Values(
        Refused{"no_body", "xset s ;", {"Looking for information, 'MAXIMUM', 'SIZE' or '('."}},
        Refused{"no_body_after_label", "xset s #x# ;", {"Expecting 'MAXIMUM', 'SIZE' or '('."}},
        Refused{"intertemporal_size", "xset (intertemporal) s size 3 ;",
                {"Expecting '(', ';' or 'READ ELEMENTS FROM ...'."}},
        Refused{"maximum_alone", "xset s maximum size 10 ;", {"Expecting 'SIZE <coef>' or 'READ ELEMENTS FROM ...'."}},
        Refused{"maximum_not_size", "xset s maximum (a) ;", {"Expecting 'SIZE'."}},
        Refused{"size_zero", "xset s size 0 ;", {" At present, size zero is not allowed."}},
        Refused{"size_long", "xset s size 1234567890 ;", {" Set sizes are restricted to 9 characters."}},
        Refused{"size_real", "xset s size 2.5 ;", {" Set sizes cannot contain a decimal point."}},
        Refused{"size_missing", "xset s size ;", {"Expecting set size."}},
        Refused{"list_after_size", "xset s size 2 (a, b) ;", {"Expecting ';' or 'READ ELEMENTS FROM ...'."}},
        Refused{"two_labels", "xset s #one# #two# (a) ;",
                {" More than one lot of information given.  All but the first are ignored."}},
        Refused{"real_size_coefficient", "xset s size rval ;", {" This is not an integer coefficient."}},
        Refused{"size_coefficient_arguments", "xset s size narg ;", {" Set size coefficients must have no arguments."}},
        Refused{"size_coefficient_not_parameter", "xset s size npar ;", {" Set size coefficients must be parameters."}},
        Refused{"unknown_size_coefficient", "xset s size nothing ;", {" Unknown coefficient."}},
        Refused{"size_coefficient_not_in_memory", "xset s size notmem ;", kNotInMemory},
        Refused{"used_name", "xset Com (a) ;", {" This has already been used as a set."}},
        Refused{"operator_name", "xset + (a) ;", {" + is reserved as an operator. It cannot be used as a SET name."}},
        Refused{"bad_qualifier", "xset (later) s (a) ;",
                {" Unexpected SET qualifier. Expected 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'."}},
        Refused{"qualifier_unclosed", "xset (intertemporal s (a) ;", {"Expecting \")\" to end SET qualifier."}},
        Refused{"no_semicolon", "xset s size nreg nreg ;", {"Expecting \";\" to end a SET statement."}},
        Refused{"read_header_missing", "xset s read elements from file f ;",
                {" Header not specified but file is Header Array file."}}),
    case_name);

// Numbers with leading zeros must have equal width at both ends: c01 - c10 is accepted, but c01 -
// c100 has two digits against three. The message then offers both repairs, c1 or c001. Without
// leading zeros the widths may differ, so c10 - c9 fails on its order instead. Duplicates are
// numbered after ranges are expanded: c1 - c3 fills 1 to 3, so the following c2 is element 4 and
// repeats element 2.
INSTANTIATE_TEST_SUITE_P(
    ElementLists, SetRefused,
    ::testing::Values(
        Refused{"trailing_comma", "xset s (a, ) ;", {"Expecting a set element name."}},
        Refused{"no_element", "xset s (, a) ;", {"Expecting a set element name [or \")\" if defining empty set]."}},
        Refused{"missing_comma", "xset s (a b) ;",
                {"Expecting ',' or '-' or ')' as part of list of fixed set elements."}},
        Refused{"quoted", "xset s (\"a\") ;", {" Quoted strings not allowed as set elements."}},
        Refused{"no_stem", "xset s (a1 - b9) ;", {" Element names before and after this have no common stem."}},
        Refused{"stem_case", "xset s (C1 - c3) ;", {" Element names before and after this have no common stem."}},
        Refused{"leading_zero_shorter", "xset s (c01 - c100) ;",
                {" Digits before and after the common stem do not match.", "   Expected 'c1 - c100' or 'c001 - c100'"}},
        Refused{"longer_first", "xset s (c010 - c11) ;",
                {" Digits before and after the common stem do not match.", "   Expected 'c10 - c11'"}},
        Refused{"descending", "xset s (c10 - c9) ;",
                {" After the common stem, expected first integer to be less than the second."}},
        Refused{"equal_ends", "xset s (c5 - c5) ;",
                {" After the common stem, expected first integer to be less than the second."}},
        Refused{"no_digit", "xset s (c - c9) ;",
                {" Expected at least one digit after common stem in names before and after this."}},
        Refused{"letters_after_stem", "xset s (c1a - c19) ;",
                {" Expected digits only after common stem in names before and after this."}},
        Refused{"duplicate_ignoring_case", "xset s (A, a) ;",
                {" The same name (ignoring case) \"A\" has been used for", "  element numbers 1 and 2 in this set."}},
        // Ranges without a comma between repeat names as well.
        Refused{"duplicate_by_ranges", "xset s (c1 - c3 - c2) ;",
                {" The same name (ignoring case) \"c2\" has been used for", "  element numbers 2 and 4 in this set."}},
        Refused{"bad_element_name", "xset s (a_very_long_name) ;",
                {" Set element names are restricted to 12 characters."}}),
    case_name);

// SIZE must equal a count that can be worked out: p[1] - p[4] has 4 - 1 + 1 = 4 elements, not 5.
// MAXIMUM SIZE is for counts that depend on a coefficient and is refused when the count is fixed
// and differs. A stem of seven letters is reported once for each end of the range, hence the
// repeated line. A minus sign may precede an integer bound but not a coefficient.
INSTANTIATE_TEST_SUITE_P(
    Intertemporal, SetRefused,
    ::testing::Values(
        Refused{"count_against_size", "xset (intertemporal) s size 5 (p[1] - p[4]) ;",
                {" Number of elements 4 does not agree with set size 5 specified."}},
        Refused{"size_with_coefficient", "xset (intertemporal) s size 5 (p[0] - p[NT]) ;",
                {" Set size fixed but not a fixed number of elements.", "  [ Use 'MAXIMUM SIZE', not 'SIZE'. ]"}},
        Refused{"maximum_against_count", "xset (intertemporal) s maximum size 5 (p[1] - p[4]) ;",
                {" The fixed number 4 of elements does not agree with the",
                 "  MAXIMUM SIZE 5 specified. [ Use just 'SIZE', not 'MAXIMUM SIZE'. ]"}},
        Refused{"stems", "xset (intertemporal) s (p[0] - q[3]) ;", {" Intertemporal elements stems are different."}},
        Refused{"long_stem", "xset (intertemporal) s (abcdefg[0] - abcdefg[3]) ;",
                {" Intertemporal element stem names are restricted to 6 characters.",
                 " Intertemporal element stem names are restricted to 6 characters."}},
        Refused{"read", "xset (intertemporal) s read elements from file f header \"ABCD\" ;",
                {" \"READ ELEMENTS\" is not allowed for intertemporal sets."}},
        Refused{"minus_coefficient", "xset (intertemporal) s (p[-NT] - p[3]) ;",
                {"Expecting integer as part of intertemporal element."}},
        Refused{"two_integers", "xset (intertemporal) s (p[1 2] - p[3]) ;",
                {"Expecting ']' as part of intertemporal element specification."}},
        Refused{"no_bracket", "xset (intertemporal) s (p[1] p[3]) ;",
                {"Expecting '-' or ')' as part of intertemporal element specification."}},
        Refused{"real_bound", "xset (intertemporal) s (p[rval] - p[3]) ;", {" This is not an integer coefficient."}},
        Refused{"variable_bound", "xset (intertemporal) s (p[v] - p[3]) ;", {" Variables are not expected here."}},
        Refused{"unknown_bound", "xset (intertemporal) s (p[0] - p[nothing]) ;", {" Unknown coefficient."}},
        Refused{"postsim_bound", "xset (intertemporal) s (p[psc] - p[3]) ;",
                {" This coefficient \"psc\" is a Postsim one, so is  only allowed in Postsim statements."}},
        Refused{"bound_not_in_memory", "xset (intertemporal) s (p[0] - p[notmem]) ;", kNotInMemory},
        Refused{"neither_fixed_nor_intertemporal", "xset (intertemporal) s size nreg ;",
                {" Intertemporal sets must have fixed elements or intertemporal elements.",
                 "  Fixed elements should be specified as in case (1) of the reference",
                 "  given here. Intertemporal elements should be specified as in case (5)",
                 "  of the reference given here."}}),
    case_name);

// Which message appears depends on how far the form has been settled. After "com union reg" the
// text is an expression, so a stray ")" is a bracket error; after "com" alone, a product, ranking
// or equality is still possible and the message lists those. Sets with unknown elements are
// refused as operands here, although a known set minus a declared unknown subset is accepted on
// its own.
INSTANTIATE_TEST_SUITE_P(
    Equations, SetRefused,
    ::testing::Values(
        Refused{"qualified_product", "xset (intertemporal) s = com x reg ;",
                {" The set qualifier \"(INTERTEMPORAL)\" is not allowed in SET",
                 "   union/interesct/prod/complement/ranked statements."}},
        Refused{"intertemporal_factor", "xset s = tfix x reg ;",
                {" Intertemporal sets are not allowed in SET", "   union/interesct/prod/complement/ranked statements."}},
        Refused{"ranked_by_variable", "xset s = com ranked up by v ;",
                {" This variable \"v\" is only allowed in Postsim statements."}},
        Refused{"ranked_other_set", "xset s = com ranked up by rvalreg ;",
                {" The argument of this Coefficient does not range over the set \"COM\"."}},
        Refused{"ranked_integer", "xset s = com ranked up by narg ;",
                {" This Coefficient \"narg\" is not a REAL Coefficient so is not allowed here."}},
        Refused{"ranked_unknown", "xset s = com ranked up by nothing ;", {" Unknown coefficient or variable."}},
        Refused{"ranked_not_up", "xset s = com ranked sideways by rval ;",
                {"Expecting \"UP\" or \"DOWN\" as part of Set Ranked statement."}},
        // The implied subsets wait for the end of the statement.
        Refused{"ranked_unended", "xset s = com ranked up by rval extra ;",
                {"Expecting \";\" to end a SET statement."}},
        Refused{"complement_not_subset", "xset s = com - fromfile ;", {" Set 'FROMFILE' is not a subset of set 'COM'."}},
        Refused{"unknown_complement_not_subset", "xset s = reg - unk ;", {" Set 'UNK' is not a subset of set 'REG'."}},
        Refused{"unclosed_bracket", "xset s = (com union reg ;", {" Bracket mismatch problem in set expression."}},
        Refused{"unopened_bracket", "xset s = com union reg ) ;", {" Is no earlier matching \"(\""}},
        Refused{"single_set_bracket", "xset s = com ) ;",
                {"Expecting \"x\", \"ranked\" or \";\"  in set product/ranked/equality."}},
        Refused{"unknown_operand", "xset s = com union unk ;",
                {" Sets in set expression statements must have element names.", "   But this set 'UNK' has unknown elements."}},
        Refused{"unknown_first_operand", "xset s = unk union com ;",
                {" Sets in set expression statements must have element names.", "   But this set 'UNK' has unknown elements."}},
        Refused{"intertemporal_operand", "xset s = tfix union com ;",
                {" Intertemporal sets are not allowed in SET statements", "  of the form \"set1 = set2 <etc> ;\"."}},
        Refused{"qualified_equality", "xset (intertemporal) s = tfix ;",
                {" Set statments of the form \"SET (INTERTEMPORAL) set1 = set2 ;\"",
                 "   where set2 is an intertemporal set are not allowed."}},
        Refused{"unqualified_equality", "xset s = tfix ;",
                {" Intertemporal sets are only allowed in SET statements", "  of the form \"set1 = set2 ;\" when an explicit qualifier",
                 "   \"(INTERTEMPORAL)\" or \"(NON_INTETEMPORAL)\" is included."}},
        Refused{"unknown_equality", "xset s = unk ;",
                {" Sets in set equality statements must have element names.", "   But this set 'UNK' has unknown elements."}},
        Refused{"condition", "xset s = (all, i, com: rval(i) > 0) ;",
                {" At present, sets defined by a condition are not",
                 "  allowed in \"extra\" statements (that is, those on a Command file)."}}),
    case_name);

TEST(SetStatement, EndOfTextReportsTheStateReached) {
  set_model m;
  ASSERT_TRUE(m.store({"xset s (a, b) ;"}));
  // The second argument drops one character from the end of the stored statement.
  const auto r = m.parse_set(1, 1);  // the ";" cut off
  EXPECT_TRUE(r.eof);
  EXPECT_FALSE(nbsdec::state.kxok);
  // The list itself is complete, so the message names what was still expected when the text ran
  // out.
  EXPECT_THAT(m.inf_lines(), ElementsAreArray({"Expecting \";\" to end a SET statement."}));
  EXPECT_EQ(t::numst, NSETS);
}

TEST(SetStatement, ConditionIsFlagged) {
  set_model m;
  const auto r = m.parse_set("xset s = (all, i, com: rval(i) > 0) ;");
  // The refusal message is checked with the other equations; the flag must also reach the caller,
  // even though no set is added.
  EXPECT_TRUE(r.setcnd);
}

TEST(SetStatement, ProductNamesThatClashAreReported) {
  set_model m;
  // Elements 1 and 11 of CX both shorten to C11xxxxxx.
  std::vector<std::string> cx = {"1xxxxxxxxx"};
  // These fillers take numbers 2 to 10, so the name added after the loop is number 11. The clash
  // depends on that: number 1 followed by "1xxxxxx" and number 11 followed by "xxxxxx" both read
  // C11xxxxxx.
  for (int i = 2; i <= 10; ++i) cx.push_back("e" + std::to_string(i));
  cx.push_back("xxxxxxxxxx");
  m.set("CX", 'f', 'n', cx);
  // Element names hold 12 characters. The underscore and "ab" use three, which leaves nine for the
  // part taken from CX, the length of C11xxxxxx.
  m.set("RB", 'f', 'n', {"ab"});
  ASSERT_TRUE(m.store({"xset s = cx x rb ;"}));
  const auto r = m.parse_set(1);
  EXPECT_FALSE(nbsdec::state.kxok);
  EXPECT_EQ(r.nbn, 0);
  EXPECT_THAT(m.inf_lines(), ElementsAreArray({" Unable to assign names for elements of Set product.",
                                                " [Problem occurs with elements \"C11xxxxxx   \" (number 1) and",
                                                "   \"C11xxxxxx   \" (number 11) of the first  set."}));
  EXPECT_THAT(m.out(), HasSubstr("truncated to \"C11xxxxxx\".]"));
}

// "+" requires operands with no common element, and COM and IMP share mfg. The same two sets
// joined by "union" are accepted, with mfg kept once.
TEST(SetStatement, DisjointUnionWithCommonElementsIsRefused) {
  set_model m;
  const auto r = m.parse_set("xset s = com + imp ;");
  EXPECT_FALSE(nbsdec::state.kxok);
  EXPECT_EQ(r.nbn, 0);
  EXPECT_EQ(t::numss, 0);
}

// Every message of the statement goes out, not only the first.
TEST(SetStatement, SeveralErrorsInOneStatement) {
  set_model m;
  m.parse_set("xset Com #a# #b# (x, X) ;");
  // Three errors give four lines, since the duplicate message takes two. They come in the order
  // they are met, the duplicate last because the list is checked at its closing bracket. The name
  // is quoted as first written, "x".
  EXPECT_THAT(m.inf_lines(),
              ElementsAreArray({" This has already been used as a set.",
                                " More than one lot of information given.  All but the first are ignored.",
                                " The same name (ignoring case) \"x\" has been used for",
                                "  element numbers 1 and 2 in this set."}));
}

TEST(SetStatement, TooManyTermsStop) {
  set_model m;
  std::vector<std::string> lines = {"xset s = com"};
  // One set followed by 250 pairs of operator and set makes 1 + 2 * 250 = 501 terms, one more than
  // the limit of 500. The statement runs over many stored lines and ends at the ";" added to the
  // last.
  for (int k = 0; k < 250; ++k) lines.push_back(" union com");
  lines.back() += " ;";
  ASSERT_TRUE(m.store(lines));
  // Passing this limit stops the program with the internal exit code; it is not reported as an
  // error in the statement.
  EXPECT_EQ(kx_testing::exit_code_of([&] { m.parse_set(1); }), rt::kExitInternal);
  EXPECT_THAT(m.out(), HasSubstr("NTermsExpression=501, MaxTermsExpression=500"));
  EXPECT_THAT(m.out(), HasSubstr("E-MaxTermsExpression is too small [4]"));
}

// Statements a Command file adds beyond the counted room: the subset and
// statement tables grow and keep what they hold.
TEST(SetStatement, FullTablesGrow) {
  // Leaves room for a single subset, which the declaration below uses up, so the first implied
  // subset already needs a larger table. The assertion on mmnss confirms that the table is full
  // before the parse.
  set_model m(1);
  m.subset(SUB, COM);
  ASSERT_EQ(t::numss, t::mmnss);
  ASSERT_TRUE(m.store({"xset s = com union imp ;", "xset s2 = s ;"}));
  // Here -1 means that the parse returned without ending the program. An exit on a full table
  // would fail at this point and print the output.
  ASSERT_EQ(kx_testing::exit_code_of([&] {
              m.parse_set(1);
              m.parse_set(2);
            }),
            -1)
      << m.out();
  ASSERT_TRUE(nbsdec::state.kxok) << m.inf.str();
  // One declared pair, two from the union and two from the equality make five. The declared pair
  // must still be first, which shows that growth keeps the old entries.
  EXPECT_EQ(subsets_from(1),
            (subset_pairs{{SUB, COM}, {COM, NEW_SET}, {IMP, NEW_SET}, {NEW_SET, NEW_SET + 1}, {NEW_SET + 1, NEW_SET}}));
  EXPECT_GE(t::mmnss, 5);
  // Four, not five, because the declared subset has no entry in this table.
  EXPECT_EQ(t::numig, 4);
  for (std::int32_t g = 1; g <= 4; ++g) EXPECT_EQ(t::igtp(g), "ss");
}

// Where each kind of error is reported: at the token, at the "-" of a
// range, at the ")" of a list, at the ";" for the end checks.
TEST(SetStatement, ReportPositions) {
  // The last occurrence of each marker in the statement is the place expected in the report, so a
  // marker must be chosen with that in mind. Checks that need the whole statement, such as the
  // subset test for "com - fromfile", point at the ";".
  const struct {
    std::string statement, at;
  } cases[] = {{"xset s size 0 ;", "0"},          {"xset s (a b) ;", "b"},
               {"xset s (c01 - c100) ;", "-"},    {"xset s (A, a) ;", ")"},
               {"xset s size notmem ;", ";"},     {"xset s = com - fromfile ;", ";"},
               {"xset s = com ranked up by v ;", "v ;"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statement);
    set_model m;
    m.parse_set(c.statement);
    // Positions are counted in the stored text, so the search uses that rather than the string
    // given above.
    const std::string stored = cmf_testing::statement(1);
    const auto at = stored.rfind(c.at);
    ASSERT_NE(at, std::string::npos);
    // Reported positions start at 1, while rfind counts from 0.
    EXPECT_THAT(m.out_lines(), ::testing::Contains("       character number " + std::to_string(at + 1) + "."));
    // The pattern must match a whole line: blanks followed by a single question mark.
    EXPECT_THAT(m.out_lines(), ::testing::Contains(::testing::MatchesRegex(" *\\?")));
  }
}

TEST(SetStatement, FullSetTableGrows) {
  // The second argument leaves no spare slots in the set table, as the next assertion confirms, so
  // the first statement already makes it grow.
  set_model m(20, 0);
  ASSERT_EQ(t::mmnst, NSETS);
  // The second statement uses the set made by the first, so it also shows that a set added after
  // growth can be looked up and its elements read.
  ASSERT_TRUE(m.store({"xset s (a) ;", "xset s2 = s union com ;"}));
  m.parse_set(1);
  m.parse_set(2);
  ASSERT_TRUE(nbsdec::state.kxok) << m.inf.str();
  EXPECT_EQ(t::numst, NSETS + 2);
  EXPECT_GE(t::mmnst, NSETS + 2);
  EXPECT_EQ(t::stnam(NSETS + 1), "s");
  // A set from before the growth must keep its slot and name, because other tables refer to sets
  // by number.
  EXPECT_EQ(t::stnam(COM), "COM");
  EXPECT_EQ(ngbas1::ntermssetexp(NSETS + 2), 3);
  EXPECT_THAT(m.elements(NSETS + 2), ElementsAreArray({"a", "food", "mfg", "svc"}));
}

}  // namespace
