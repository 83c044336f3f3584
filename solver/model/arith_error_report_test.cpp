// The arithmetic-error report's parts: the failing sub-expression printed
// from the statement's records, and the lists and headers of the values
// written with a report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/model/aritherror.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbfvim.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbstack.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngdebg.h"
#include "solver/model/ngier.h"
#include "solver/model/testsupport/fake_storage.h"
#include "solver/model/token_records.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using strings = std::vector<std::string>;

// A statement's token records, written as the translator writes them.
struct statement {
  rt::farray<rt::ftext<4>, 1> rec{rt::farray<rt::ftext<4>, 1>(200)};
  std::int32_t n = 0;
  rt::errmes_t errmes;

  statement& tok(const char* kind, std::int32_t number, std::string_view text = " ") {
    std::int32_t nrec = 0;
    nbttk1(0, 200, "MMREC", rec, n + 1, kind, number, text, nrec, errmes);
    n += nrec;
    return *this;
  }
  statement& op(std::string_view name) { return tok("op", 0, name); }
  statement& cs(std::int32_t c) { return tok("rv", c); }
  statement& vc(std::int32_t v) { return tok("vv", v); }
  statement& in(std::int32_t i) { return tok("in", i); }
  statement& st(std::int32_t s) { return tok("st", s); }
  statement& call(std::string_view name) { return tok("fn", 0, name).op("(").op("BFARG"); }
  statement& end_call() { return op("EFARG").op(")"); }
};

// Coefficients A B C D (no arguments) and X (over REG); variable p_x (over
// REG); set REG (north, south); index r.
struct ReportParts : ::testing::Test {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  fake_storage::model storage;

  ReportParts() {
    for (const char* name : {"A", "B", "C", "D"}) storage.coefficient(name, 'r', {});
    storage.coefficient("X", 'r', {2});
    storage.variable("p_x", {2});
    storage.install();
    namespace t = nbngcom1;
    t::stnam.allocate(t::mmnst);
    t::stelst.allocate(t::mmnst);
    t::stadd.allocate(t::mmnst);
    for (std::int32_t s = 1; s <= t::mmnst; ++s) {
      t::stnam(s) = "REG";
      t::stelst(s) = 'k';
      t::stadd(s) = 1;
    }
    fvinc3::mmel = 2;
    fvinc3::stel.allocate(2);
    fvinc3::stel(1) = "north";
    fvinc3::stel(2) = "south";
    fvinc5::mmnin = fvinc5::numin = 1;
    fvinc5::innam.allocate(1);
    fvinc5::innam(1) = "r";
    aritherror::state.currentigtp = "fm";
    aritherror::state.currentigno = 7;
  }

  // Runs the search as the report does, on a fresh set of stacks.
  void search(std::int32_t ier, const statement& s) {
    nbstack::reset_state();
    nbfvim::reset_state();
    run.clear();
    ngiersubexpr(ier, s.rec, s.n, errmes);
  }
};

// The lines of a heading followed by an operand printed as statement text.
strings shown(const std::string& heading, const std::string& text) {
  return {" ", "     " + heading, "  ", "       " + text, "  "};
}
strings operator+(strings a, const strings& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A = B / C / D
statement three_quotients() {
  statement s;
  s.op("BFM").cs(1).op(":=").cs(2).op("/").cs(3).op("/").cs(4).op("EFM");
  return s;
}

TEST_F(ReportParts, DivisionShowsNumeratorAndDenominator) {
  aritherror::state.errordivno = 2;
  search(2, three_quotients());
  EXPECT_EQ(run.out_lines(), shown("Expression for numerator is:", "B / C") +
                                shown("Expression for the denominator is:", "D"));
  // The first division; a kind read as a formula.
  aritherror::state.errordivno = 1;
  aritherror::state.currentigtp = "as";
  search(4, three_quotients());
  EXPECT_EQ(run.out_lines(),
            shown("Expression for numerator is:", "B") + shown("Expression for the denominator is:", "C"));
}

TEST_F(ReportParts, PowersAndFunctionArguments) {
  // A = B ^ C ^ D;  X(r) = LOGE(B + X(r)) under ALL(r,REG)
  statement powers;
  powers.op("BFM").cs(1).op(":=").cs(2).op("^").cs(3).op("^").cs(4).op("EFM");
  statement loge;
  loge.op("BFM").op("ALL").in(1).st(1).cs(5).in(1).op(":=").call("LOGE").cs(2).op("R+").cs(5).in(1).end_call();
  loge.op("EALL").op("EFM");

  aritherror::state.errorpowerno = 2;
  search(12, powers);
  EXPECT_EQ(run.out_lines(), shown("Expression for value being raised to power is:", "{B}^{C}") +
                                shown("Expression for the power is:", "D"));
  aritherror::state.errorlogeno = 1;
  search(32, loge);
  EXPECT_EQ(run.out_lines(), shown("Expression for the function argument is:", "B + X(r)"));
}

TEST_F(ReportParts, OperationNotFound) {
  // A third division does not exist; with debug option 45 the counter is shown.
  aritherror::state.errordivno = 3;
  search(3, three_quotients());
  EXPECT_THAT(run.out_lines(), ElementsAre("  [Extra info about the error not found in NBRWOV2]"));
  ngdebg::debg(45) = 1;
  search(2, three_quotients());
  EXPECT_THAT(run.out_lines(),
              ElementsAre("  [Extra info about the error not found in NBRWOV2]", "  [ErrorDivNo=3]"));
  ngdebg::debg(45) = 0;
  aritherror::state.errorpowerno = 0;
  search(21, three_quotients());
  EXPECT_THAT(run.out_lines(), ElementsAre("  [Extra info about the error not found in NBRWOV2]"));
}

TEST_F(ReportParts, SearchRefusesUnknownCodes) {
  for (std::int32_t ier : {5, 1, -100, 36}) {
    SCOPED_TRACE(ier);
    nbstack::reset_state();
    run.clear();
    kxbas1_variables::state.kxinternalerroroccurred = false;
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngiersubexpr(ier, three_quotients().rec, 11, errmes); }), 4);
    EXPECT_THAT(run.out(), HasSubstr("(E-Unexpected ier)"));
  }
}

// --- values written with a report ---

struct ReportValues : ReportParts {
  // Updates given as (coefficient, its list).
  void updates(const std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>>& uds) {
    namespace t = nbngcom1;
    t::numud = t::mmnud = static_cast<std::int32_t>(uds.size());
    t::udlscn.allocate(t::mmnud);
    t::udncvi.allocate(t::mmnud);
    std::vector<std::int32_t> all;
    for (std::size_t u = 0; u < uds.size(); ++u) {
      t::udlscn(static_cast<std::int64_t>(u + 1)) = uds[u].first;
      t::udncvi(static_cast<std::int64_t>(u + 1)) = static_cast<std::int32_t>(uds[u].second.size());
      all.insert(all.end(), uds[u].second.begin(), uds[u].second.end());
    }
    t::dimudcvi = static_cast<std::int32_t>(all.size());
    t::udcvi.allocate(std::max<std::int64_t>(t::dimudcvi, 1));
    for (std::size_t k = 0; k < all.size(); ++k) t::udcvi(static_cast<std::int64_t>(k + 1)) = all[k];
  }
  std::vector<std::int32_t> list_for(std::int32_t csno) {
    std::vector<std::int32_t> coefvar;
    std::int32_t n = -1;
    ngierupdatelist(csno, coefvar, n, errmes);
    coefvar.resize(static_cast<std::size_t>(n));
    return coefvar;
  }
};

TEST_F(ReportValues, UpdateListsHoldEachQuantityOnceInOrderOfFirstUse) {
  // Two updates of X share B; an update of D in between is not X's.
  updates({{5, {5, 2, -1}}, {4, {4, 3}}, {5, {2, 3, 5}}});
  EXPECT_EQ(list_for(5), (std::vector<std::int32_t>{5, 2, -1, 3}));
  EXPECT_EQ(list_for(4), (std::vector<std::int32_t>{4, 3}));
  // No update, or an update with an empty list: nothing.
  EXPECT_TRUE(list_for(1).empty());
  updates({{1, {}}});
  EXPECT_TRUE(list_for(1).empty());
}

TEST_F(ReportValues, DamagedUpdateTablesStop) {
  updates({{5, {5, 2}}, {5, {3}}});
  nbngcom1::dimudcvi = 2;  // the second list runs past the entries
  EXPECT_EQ(kx_testing::exit_code_of([&] { list_for(5); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("(E-UDCVISkip problem)"));
  // A negative count.
  updates({{5, {5, 2}}, {5, {3}}});
  nbngcom1::udncvi(1) = -1;
  run.clear();
  kxbas1_variables::state.kxinternalerroroccurred = false;
  EXPECT_EQ(kx_testing::exit_code_of([&] { list_for(5); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("(E-UDCVISkip problem)"));
}

TEST_F(ReportValues, FullFileSaysSoOnceAndWritesNothing) {
  ngbas1::numheadassertfailwritten = 9999;
  const std::vector<std::int32_t> list{2, 3, -1};
  ngiervalues(list, 3, errmes);
  EXPECT_THAT(run.out_lines(), ElementsAre(R"(  [Sorry unable to write values of "B" - have run out of headers])"));
  EXPECT_EQ(ngbas1::numheadassertfailwritten, 9999);
  // An empty list writes and says nothing.
  run.clear();
  ngiervalues(list, 0, errmes);
  EXPECT_EQ(run.out(), "");
}

TEST_F(ReportValues, EntriesOutsideTheTablesStop) {
  const struct {
    std::int32_t entry;
    const char* message;
  } cases[] = {{0, "E-Unexpected ThisCVNO=0"}, {6, "E-Unexpected ThisCVNO=6"}, {-2, "E-Unexpected ThisCVNO=-2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    run.clear();
    kxbas1_variables::state.kxinternalerroroccurred = false;
    const std::vector<std::int32_t> list{c.entry};
    EXPECT_EQ(kx_testing::exit_code_of([&] { ngiervalues(list, 1, errmes); }), 4);
    EXPECT_THAT(run.out(), HasSubstr(std::string("(") + c.message + ")"));
    EXPECT_THAT(run.out(), HasSubstr("NGIER"));
  }
}

}  // namespace
