// The arithmetic-error report's parts: the failing sub-expression printed
// from the statement's records, and the lists and headers of the values
// written with a report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "solver/base/kx_callinfo.h"
#include "solver/base/test_support.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_read_back.h"
#include "solver/model/aritherror.h"
#include "solver/model/assertion_failures.h"
#include "solver/model/fvinc3.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbfvim.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbstack.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngier.h"
#include "solver/model/testsupport/aux_fixture.h"
#include "solver/model/testsupport/fake_storage.h"
#include "solver/model/testsupport/model_formula.h"
#include "solver/model/testsupport/statement_records.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/model/token_records.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using strings = std::vector<std::string>;

using statement = kx_testing::statement_records;

// Coefficients A B C D (no arguments) and X (over REG); variable p_x (over
// REG); set REG (north, south); index r.
struct ReportParts : ::testing::Test {
  // Declared ahead of the storage, so it is constructed first and destroyed last. Besides
  // resetting the run it captures the output the tests compare.
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  fake_storage::model storage;

  ReportParts() {
    // The order of registration fixes the numbers used everywhere below: A to D are coefficients 1
    // to 4, X is 5 and p_x is variable 1. In lists of quantities a positive entry is a coefficient
    // and a negative one a variable, so 2 means B and -1 means p_x.
    for (const char* name : {"A", "B", "C", "D"}) storage.coefficient(name, 'r', {});
    storage.coefficient("X", 'r', {2});
    storage.variable("p_x", {2});
    storage.install();
    namespace t = nbngcom1;
    t::stnam.allocate(t::mmnst);
    t::stelst.allocate(t::mmnst);
    t::stadd.allocate(t::mmnst);
    // All the sets share the name REG, kind 'k' and offset 1. With offset 1 the elements start at
    // stel(1), so REG covers north and south.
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
    // The tests change this state, which lives in a namespace and not in the fixture, so the
    // constructor puts the kind and number back for each test.
    aritherror::state.currentigtp = "fm";
    aritherror::state.currentigno = 7;
  }

  // Runs the search as the report does, on a fresh set of stacks.
  void search(std::int32_t ier, const statement& s) {
    // Several tests search twice. Both sets of stacks are emptied first so that operands left by
    // one search can't mix with those of the next, and the output is cleared so that out_lines()
    // holds just the latest search.
    nbstack::reset_state();
    nbfvim::reset_state();
    run.clear();
    ngiersubexpr(ier, s.rec, s.n, errmes);
  }
};

// The lines of a heading followed by an operand printed as statement text.
strings shown(const std::string& heading, const std::string& text) {
  // An operand takes five lines, and the blank-looking ones differ: one space before the heading,
  // two spaces around the text. Tests join two of these blocks for the two operands of a division
  // or power.
  return {" ", "     " + heading, "  ", "       " + text, "  "};
}
// Both operands are standard library types, so argument-dependent lookup does not search this
// namespace. The operator is found by ordinary scope lookup, and another operator+ declared inside
// the nested namespace report would hide it there. The left operand is taken by value because the
// result is built in it.
strings operator+(strings a, const strings& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A = B / C / D
statement three_quotients() {
  // Nine tokens, with A as coefficient 1 on the left. Division groups from the left, so the first
  // division is B / C and the second is (B / C) / D. The counter errordivno uses this numbering.
  statement s;
  s.op("BFM").cs(1).op(":=").cs(2).op("/").cs(3).op("/").cs(4).op("EFM");
  return s;
}

TEST_F(ReportParts, DivisionShowsNumeratorAndDenominator) {
  // The second division has the whole first quotient as its numerator, so B / C is expected above
  // D. A search that took just the neighbouring operand would show C.
  aritherror::state.errordivno = 2;
  search(2, three_quotients());
  EXPECT_EQ(run.out_lines(), shown("Expression for numerator is:", "B / C") +
                                shown("Expression for the denominator is:", "D"));
  // The first division; a kind read as a formula.
  aritherror::state.errordivno = 1;
  // Kind "as" goes through the same search as "fm", and code 4 reads the same division counter as
  // code 2. Division 1 has the plain operands B and C.
  aritherror::state.currentigtp = "as";
  search(4, three_quotients());
  EXPECT_EQ(run.out_lines(),
            shown("Expression for numerator is:", "B") + shown("Expression for the denominator is:", "C"));
}

TEST_F(ReportParts, PowersAndFunctionArguments) {
  // A = B ^ C ^ D;  X(r) = LOGE(B + X(r)) under ALL(r,REG)
  statement powers;
  // Powers are counted from left to right like divisions, so power 2 raises the result of B ^ C to
  // D. An operand that is itself a power is printed with braces, as {B}^{C}.
  powers.op("BFM").cs(1).op(":=").cs(2).op("^").cs(3).op("^").cs(4).op("EFM");
  statement loge;
  // The quantifier comes first as index 1 over set 1, and EALL closes it just before EFM. X is
  // coefficient 5 and is followed by its index record, which is why the argument prints as X(r).
  loge.op("BFM").op("ALL").in(1).st(1).cs(5).in(1).op(":=").call("LOGE").cs(2).op("R+").cs(5).in(1).end_call();
  loge.op("EALL").op("EFM");

  aritherror::state.errorpowerno = 2;
  search(12, powers);
  EXPECT_EQ(run.out_lines(), shown("Expression for value being raised to power is:", "{B}^{C}") +
                                shown("Expression for the power is:", "D"));
  // Code 32 looks at the LOGE counter, not at the power counter still set to 2 from the search
  // before. A function has one operand, so one block is expected where powers and divisions give
  // two.
  aritherror::state.errorlogeno = 1;
  search(32, loge);
  EXPECT_EQ(run.out_lines(), shown("Expression for the function argument is:", "B + X(r)"));
}

TEST_F(ReportParts, OperationNotFound) {
  // A third division does not exist; with debug option 45 the counter is shown.
  aritherror::state.errordivno = 3;
  search(3, three_quotients());
  EXPECT_THAT(run.out_lines(), ElementsAre("  [Extra info about the error not found in NBRWOV2]"));
  // The option adds the counter's value to the same message. Codes 2 and 3 both look at
  // errordivno, so the switch from 3 to 2 between the two searches changes nothing else in the
  // output.
  ngdebg::debg(45) = 1;
  search(2, three_quotients());
  EXPECT_THAT(run.out_lines(),
              ElementsAre("  [Extra info about the error not found in NBRWOV2]", "  [ErrorDivNo=3]"));
  // The option is global. Left on, it would add a counter line to the next search, which expects
  // exactly one line.
  ngdebg::debg(45) = 0;
  // The statement holds no power at all and the counter is 0, so code 21 ends in the same message
  // as a counter that is too high.
  aritherror::state.errorpowerno = 0;
  search(21, three_quotients());
  EXPECT_THAT(run.out_lines(), ElementsAre("  [Extra info about the error not found in NBRWOV2]"));
}

TEST_F(ReportParts, SearchRefusesUnknownCodes) {
  // Code -100 is accepted by ngier but not by the search, 1 and 5 belong to no operation, and 36
  // is one past the last function code, 35. Exit code 4 marks an internal error, unlike the 1 with
  // which a completed arithmetic report ends.
  for (std::int32_t ier : {5, 1, -100, 36}) {
    SCOPED_TRACE(ier);
    nbstack::reset_state();
    run.clear();
    // Each refusal is an internal error, so the flag is cleared before the next case to keep one
    // stop from influencing another.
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
    // The lists are stored end to end in udcvi, with their lengths in udncvi and the updated
    // coefficient in udlscn. The three updates {5: 5 2 -1}, {4: 4 3}, {5: 2 3 5} give udlscn 5 4
    // 5, udncvi 3 2 3 and udcvi 5 2 -1 4 3 2 3 5. The list of update u therefore starts after the
    // sum of the lengths before it.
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
    // At least one element is allocated, so a test with only empty lists still has a table, while
    // dimudcvi keeps the true total of 0.
    t::udcvi.allocate(std::max<std::int64_t>(t::dimudcvi, 1));
    for (std::size_t k = 0; k < all.size(); ++k) t::udcvi(static_cast<std::int64_t>(k + 1)) = all[k];
  }
  std::vector<std::int32_t> list_for(std::int32_t csno) {
    std::vector<std::int32_t> coefvar;
    // The starting value -1 makes a count that is not filled in show up: converted to size_t it is
    // huge, and resize throws. The resize also drops elements beyond the count, since the count
    // and not the vector's size says how much of the list is in use.
    std::int32_t n = -1;
    ngierupdatelist(csno, coefvar, n, errmes);
    coefvar.resize(static_cast<std::size_t>(n));
    return coefvar;
  }
};

TEST_F(ReportValues, UpdateListsHoldEachQuantityOnceInOrderOfFirstUse) {
  // Two updates of X share B; an update of D in between is not X's.
  updates({{5, {5, 2, -1}}, {4, {4, 3}}, {5, {2, 3, 5}}});
  // The first update gives 5, 2, -1. The third gives 2, 3, 5, of which only 3 is new, so it goes
  // last. X's own number stays in the list when an update names it.
  EXPECT_EQ(list_for(5), (std::vector<std::int32_t>{5, 2, -1, 3}));
  // This reads the second update, so the search has to skip the three entries of the first to
  // reach 4, 3.
  EXPECT_EQ(list_for(4), (std::vector<std::int32_t>{4, 3}));
  // No update, or an update with an empty list: nothing.
  EXPECT_TRUE(list_for(1).empty());
  updates({{1, {}}});
  EXPECT_TRUE(list_for(1).empty());
}

TEST_F(ReportValues, DamagedUpdateTablesStop) {
  updates({{5, {5, 2}}, {5, {3}}});
  // The lists hold three entries in all. After skipping the first list's two, the second needs
  // entry 3, which is beyond the 2 now declared.
  nbngcom1::dimudcvi = 2;  // the second list runs past the entries
  EXPECT_EQ(kx_testing::exit_code_of([&] { list_for(5); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("(E-UDCVISkip problem)"));
  // A negative count.
  updates({{5, {5, 2}}, {5, {3}}});
  // The call above has put dimudcvi back to 3, so here the stop comes from the count alone. A
  // negative length would move the start of the following list backwards.
  nbngcom1::udncvi(1) = -1;
  run.clear();
  kxbas1_variables::state.kxinternalerroroccurred = false;
  EXPECT_EQ(kx_testing::exit_code_of([&] { list_for(5); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("(E-UDCVISkip problem)"));
}

TEST_F(ReportValues, FullFileSaysSoOnceAndWritesNothing) {
  // Headers are named by a four-digit number one above this counter, so at 9999 no name is left.
  ngbas1::numheadassertfailwritten = 9999;
  const std::vector<std::int32_t> list{2, 3, -1};
  ngiervalues(list, 3, errmes);
  // The message names the first quantity that could not be written, coefficient 2, which is B. The
  // entries 3 and -1 after it add no further lines.
  EXPECT_THAT(run.out_lines(), ElementsAre(R"(  [Sorry unable to write values of "B" - have run out of headers])"));
  EXPECT_EQ(ngbas1::numheadassertfailwritten, 9999);
  // An empty list writes and says nothing.
  run.clear();
  // The vector still has three entries. The count passed with it decides, and 0 means there is
  // nothing to do even though the file is full.
  ngiervalues(list, 0, errmes);
  EXPECT_EQ(run.out(), "");
}

TEST_F(ReportValues, EntriesOutsideTheTablesStop) {
  // Zero is neither a coefficient nor a variable. With five coefficients and one variable, 6 and
  // -2 are the first entries past either end.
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

// The set columns and coefficient flags the statement printer and the value
// writer read beside what the fake storage fills.
void complete_tables() {
  namespace t = nbngcom1;
  // The sizes come from mmnst and mmncs, so those counts must be in place before the call. Both
  // callers run storage.install() first.
  t::stnam.allocate(t::mmnst);
  t::stelst.allocate(t::mmnst);
  t::stadd.allocate(t::mmnst);
  for (auto* c : {&t::csiufm, &t::cssmch}) {
    c->allocate(t::mmncs);
    c->fill('n');
  }
}

// The values file open as the run set-up opens it, read back after a test.
struct WrittenValues : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  fake_storage::model storage;

  WrittenValues() {
    // Here A and B are coefficients 1 and 2 and p_x is variable 1, all without arguments, so each
    // has a single value to write.
    for (const char* name : {"A", "B"}) storage.coefficient(name, 'r', {});
    storage.variable("p_x", {});
    storage.cs(1).r = {1.5f};
    storage.cs(2).r = {2.5f};
    storage.vc(1).r = {-1.0f};
    storage.install();
    complete_tables();
    nbngcom1::vcstat.allocate(1);
    nbngcom1::vcstat(1) = 'c';
    bool ok = false;
    ngbas1::assertfailunit = kx_testing::file_run::new_unit();
    ngbas1::assertfailfilename = "run-assert-arith-fail.har";
    opflpn(ngbas1::assertfailunit, "run-assert-arith-fail.har", "new", "header", ok, errmes);
    // The check is an EXPECT because a fatal assertion returns from the function and can't be used
    // in a constructor. The same holds in read_back, which returns a value.
    EXPECT_TRUE(ok);
    run.clear();
  }
  // Header name -> the reader's text of it.
  std::map<std::string, std::string> read_back() {
    bool ok = false;
    // The file is closed and opened again as an old one, so the headers come from what was really
    // written. The unit is left open on the file, and a test that wants to write again must close
    // it first.
    clfile(ngbas1::assertfailunit, "keep", errmes);
    opflpn(ngbas1::assertfailunit, "run-assert-arith-fail.har", "old", "header", ok, errmes);
    EXPECT_TRUE(ok);
    return har_read_back::every_header(ngbas1::assertfailunit);
  }
};

TEST_F(WrittenValues, HeadersContinueTheRunsNumbering) {
  // Numbering starts one above the count before, so 5 leads to 0006. The wording follows what was
  // written, not what was asked for: from 9998, A takes 9999, B is refused and p_x is not reached,
  // so the line says Coefficient and uses the singular "header". The refusal is printed before the
  // summary.
  const struct {
    const char* what;
    std::int32_t before;
    std::vector<std::int32_t> list;
    strings lines;
    std::vector<std::string> headers;
  } cases[] = {
      {"two coefficients after five assertion headers", 5, {1, 2},
       {R"(  [Have written Coefficient values to headers "0006" to "0007")",
        R"(   of file "run-assert-arith-fail.har".])"},
       {"0006", "0007"}},
      {"a coefficient and a variable", 0, {2, -1},
       {R"(  [Have written Coeff/Variable values to headers "0001" to "0002")",
        R"(   of file "run-assert-arith-fail.har".])"},
       {"0001", "0002"}},
      {"one variable", 0, {-1},
       {R"(  [Have written Variable values to header "0001")", R"(   of file "run-assert-arith-fail.har".])"},
       {"0001"}},
      {"the last header, then the file is full", 9998, {1, 2, -1},
       {R"(  [Sorry unable to write values of "B" - have run out of headers])",
        R"(  [Have written Coefficient values to header "9999")", R"(   of file "run-assert-arith-fail.har".])"},
       {"9999"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ngbas1::numheadassertfailwritten = c.before;
    run.clear();
    ngiervalues(c.list, static_cast<std::int32_t>(c.list.size()), errmes);
    EXPECT_EQ(run.out_lines(), c.lines);
    const auto headers = read_back();
    ASSERT_EQ(headers.size(), c.headers.size());
    for (const auto& h : c.headers) EXPECT_TRUE(headers.count(h)) << h;
    // The next case writes a file of its own.
    clfile(ngbas1::assertfailunit, "delete", errmes);
    bool ok = false;
    opflpn(ngbas1::assertfailunit, "run-assert-arith-fail.har", "new", "header", ok, errmes);
  }
}

TEST_F(WrittenValues, SubmatrixReportWritesItsCoefficientsAndVariables) {
  // Submatrix of equation 2 and variable 1: E := A * p_x (A and p_x on the right).
  statement sm;
  // Coefficient 2 stands on the left, and in this fixture's names that is B, so the statement
  // prints as B = A * p_x. The SM token is the product sign. B gets no header, because values are
  // written for the right side only.
  sm.op("BEQ").cs(2).op(":=").cs(1).op("SM").vc(1).op("EEQ");
  const std::int32_t axtun = kx_testing::file_run::new_unit();
  // The header name has to match the state set below: kind "sm" with numbers 2 and 1 is looked up
  // as SME2V1.
  kx_testing::write_token_file("model.axt", axtun, {{"SME2V1", &sm}});
  auto& a = aritherror::state;
  a.currentaction = R"(submatrix of equation "E" and variable "p_x")";
  a.currentaction2 = "at line 40 in the NRO file";
  a.currentigtp = "sm";
  a.currentactno1 = 2;
  a.currentactno2 = 1;
  a.errordivno = 1;  // not looked for in a submatrix
  run.clear();
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngier(2, axtun, errmes); }), 1);
  const std::string out = run.out();
  EXPECT_THAT(out, Not(HasSubstr("Expression for")));
  EXPECT_THAT(out, Not(HasSubstr("Extra info")));
  EXPECT_THAT(out, HasSubstr("      B = A * p_x\n"));
  EXPECT_THAT(out, HasSubstr(R"(  [Have written Coeff/Variable values to headers "0001" to "0002")"));
  const auto headers = read_back();
  ASSERT_EQ(headers.size(), 2u);
  EXPECT_THAT(headers.at("0001"), testing::EndsWith(" Values of A"));
  EXPECT_THAT(headers.at("0002"), testing::EndsWith(" Values of p_x"));
}

TEST_F(WrittenValues, AssertionValuesOneHeaderPerQuantity) {
  // Statement 1, an assertion naming A, B and p_x.
  namespace t = nbngcom1;
  t::numig = t::mmnig = 1;
  t::ncsrig.allocate(1);
  t::ncsrig(1) = 4;
  t::csrig.allocate(4);
  // Four entries lead to three headers: -100 produces none, and the remaining ones are A, B and
  // p_x in list order.
  const std::int32_t list[] = {-100, 1, 2, -1};
  for (std::int64_t k = 1; k <= 4; ++k) t::csrig(k) = list[k - 1];
  ngasfcv("ng", 1, "SHARES", errmes);
  EXPECT_EQ(run.out_lines(), (strings{R"(  Have written coeff/var values to headers "0001" to "0003")",
                                      R"(   of file "run-assert-arith-fail.har".)"}));
  // A report that follows numbers on.
  run.clear();
  // Assertions and reports share one counter. The assertion above used 0001 to 0003, so B goes to
  // 0004, and its long name lacks the "in assertion" ending.
  const std::vector<std::int32_t> one{2};
  ngiervalues(one, 1, errmes);
  EXPECT_THAT(run.out(), HasSubstr(R"([Have written Coefficient values to header "0004")"));
  const auto headers = read_back();
  ASSERT_EQ(headers.size(), 4u);
  EXPECT_THAT(headers.at("0001"), testing::EndsWith(" Values of A in assertion SHARES"));
  EXPECT_THAT(headers.at("0003"), testing::EndsWith(" Values of p_x in assertion SHARES"));
  EXPECT_THAT(headers.at("0004"), testing::EndsWith(" Values of B"));
}

// --- the report ---

namespace report {

using kx_testing::statement_records;

// The formula of model_formula (statement 7, formula 3, at line 12) and a
// few more statements, all in one table file; the values file is full
// unless a test empties it.
struct ArithErrorReport : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  std::int32_t axtun = 0;

  ArithErrorReport() {
    model_formula::install_tables();
    const auto fm3 = model_formula::statement_records();
    statement_records constant, no_assignment, submatrix, update;
    // The numbering of model_formula differs from the fixtures above: coefficient 3 is B and 4 is
    // C. Index 2 over set 2 is j over COM.
    constant.op("BFM").all(2, 2).cs(3).in(2).op(":=").tok("rc", 0, "2").op("EALL").op("EFM");  // B(j) = 2
    no_assignment.op("BFM").cs(3).in(2).op("R+").cs(4).in(1).op("EFM");
    axtun = kx_testing::file_run::new_unit();
    kx_testing::write_token_file("model.axt", axtun,
                                 {{"FM3", &fm3}, {"FM8", &constant}, {"FM9", &no_assignment}});
    // With no header names left, a report that has values to write prints the "Sorry" line
    // instead, so no values file needs to be open.
    ngbas1::numheadassertfailwritten = 9999;
    ngbas1::assertfailfilename = "model-assert-arith-fail.har";
    auto& a = aritherror::state;
    a.currentaction = R"(formula for coefficient "X")";
    a.currentaction2 = "at line 12 in the NRO file";
    a.currentigtp = "fm";
    a.currentigno = 7;
    a.currentactno1 = 3;
  }

  // The report's lines and the exit code it ends with.
  int report(std::int32_t ier, std::int32_t unit_or_csno = -1) {
    run.clear();
    // One test may call this many times. The error flag, both sets of stacks and the output are
    // reset so that each report starts as if it were the first.
    kxbas1_variables::state.kxinternalerroroccurred = false;
    nbstack::reset_state();
    nbfvim::reset_state();
    return kx_testing::exit_code_of([&] { ngier(ier, unit_or_csno < 0 ? axtun : unit_or_csno, errmes); });
  }
};

// The closing lines every report ends with, after its own.
const strings kClosing = {
    R"(   [See Section 9.7.4 of the Kestran Manual, "KXD-9 section 7.4: arithmetic)",
    R"(    problems".][TopicID:kxd9.7.4])",
    "   The reference given above is for the version of KXMANUAL.HTM dated",
    "   16 December 2026. A local copy of KXMANUAL.HTM was not found. Download",
    "   the appropriate version at:",
    "     https://www.kestran.org/manual-archive.",
    " ",
    R"(     If you have a log file search for "Arithmetic error report" to locate the)",
    "     start of the report.",
    " ",
    "     End of arithmetic error report",
    "     ------------------------------",
    " ",
    " (ERROR RETURN FROM ROUTINE:NGIER)",
};

TEST_F(ArithErrorReport, DivisionInAFormulaFromBannerToStop) {
  auto& a = aritherror::state;
  // The element numbers are stored from position 1 but the set numbers and names from position 0,
  // so active index k uses errorindval[k], errorindsetno[k-1] and errorindname[k-1]. Here i has
  // element 2 of set 1, south, and j has element 1 of set 2, food.
  a.numactiveind = 2;
  a.errorindval[1] = 2, a.errorindsetno[0] = 1, a.errorindname[0] = "i";
  a.errorindval[2] = 1, a.errorindsetno[1] = 2, a.errorindname[1] = "j";
  a.errorrval1 = 2.5f;
  a.errordivno = 1;
  EXPECT_EQ(report(4), 1);
  const strings expected = strings{
      " ",
      "     Arithmetic error report",
      "     -----------------------",
      " ",
      R"(  %% Error doing formula for coefficient "X",)",
      "     at line 12 in the NRO file.",
      " ",
      "     Division of a nonzero by zero when this is not allowed.",
      "     This occurred first when:",
      "  ",
      "     nonzero numerator=2.500000",
      "     (There are 2 active indices)",
      R"(     index "i" from set "REG", value "south" (element 2))",
      R"(     index "j" from set "COM", value "food" (element 1))",
  } + shown("Expression for numerator is:", "A(i,j) * B(j)") + shown("Expression for the denominator is:", "C(i)") +
      shown("Expression being evaluated is:", "(ALL,i,REG) (ALL,j,COM) X(i,j) = A(i,j) * B(j) / C(i)") +
      strings{
          R"(  [Sorry unable to write values of "A" - have run out of headers])",
          " ",
          R"(     This occurred doing formula for coefficient "X",)",
          "     at line 12 in the NRO file.",
      } +
      kClosing + strings{" (E-Unexpected division of nonzero by zero)", " ", "  (The program terminated with an error.)"};
  EXPECT_EQ(run.out_lines(), expected);
}

TEST_F(ArithErrorReport, EveryCodeHasItsProblemValueLineAndStop) {
  auto& a = aritherror::state;
  // Both values are set for all cases, and each code prints those it uses, with seven significant
  // digits: -4.000000 but 0.5000000. The report echoes them without comparing them with the
  // problem, so 0.5 also appears as the power under "negative power".
  a.errorrval1 = -4.0f;
  a.errorrval2 = 0.5f;
  // The failing operation is not looked for in these cases: no counter set.
  const struct {
    std::int32_t ier;
    const char* problem;  // first line of the problem text
    const char* value;    // "" when none
    const char* stop;
  } cases[] = {
      {2, "     Division by zero when this is not allowed.", "     numerator=-4.000000", "E-Division by zero"},
      {3, "     Division of zero by zero when this is not allowed.", "", "E-Unexpected division of zero by zero"},
      {11, "     Zero raised to the power zero.", "", "E-Zero raised to power zero"},
      {21, "     Zero raised to the power zero.", "", "E-Zero raised to power zero"},
      {12, "     Zero raised to a negative power.", "     power = 0.5000000", "E-Zero raised to negative power"},
      {23, "     Negative number raised to the power zero.", "     negative number = -4.000000",
       "E-Negative number raised to power zero"},
      {14, "     Negative number raised to non-integer power.", "     negative = -4.000000, non-integer power= 0.5000000",
       "E-Negative raised to non-integer power"},
      {24, "     Integer raised to negative power in an integer expression.",
       "     integer = -4.000000, negative power = 0.5000000", "E-integer raised to negative power in int expression"},
      {31, "     Attempt to take square root of a negative number.",
       "     value of square root argument is -4.000000", "E-square root of a negative number"},
      {32, "     Attempt to take LOGE of zero or of a negative number.", "     value of LOGE argument is -4.000000",
       "E-loge of zero or of a negative number"},
      {33, "     Attempt to take LOG10 of zero or of a negative number.", "     value of LOG10 argument is -4.000000",
       "E-log10 of zero or of a negative number"},
      {34, "     Attempt to take LOGNORMAL of zero or of a negative number.",
       "     value of LOGNORMAL argument is -4.000000", "E-LOGNORMAL of zero or of a negative number"},
      {35, "     Attempt to take CUMLOGNORMAL of zero or of a negative number.",
       "     value of CUMLOGNORMAL argument is -4.000000", "E-CUMLOGNORMAL of zero or of a negative number"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ier);
    EXPECT_EQ(report(c.ier), 1);
    const auto lines = run.out_lines();
    const auto at = std::find(lines.begin(), lines.end(), c.problem);
    ASSERT_NE(at, lines.end()) << run.out();
    // The checks below read up to at[3], so at least four lines must remain from the problem text
    // on.
    ASSERT_GE(lines.end() - at, 4);
    EXPECT_EQ(at[1], "     This occurred first when:");
    // No index was active: the value line, or the search, follows.
    EXPECT_EQ(at[3], *c.value ? c.value : "  [Extra info about the error not found in NBRWOV2]");
    EXPECT_THAT(run.out(), HasSubstr(std::string(" (") + c.stop + ")\n"));
    EXPECT_THAT(run.out(), HasSubstr("[Extra info about the error not found in NBRWOV2]"));
  }
}

TEST_F(ArithErrorReport, ActiveIndexLines) {
  auto& a = aritherror::state;
  // Position 0 of the values is unused. Indices i, j and k get elements 1, 2 and 3 of sets 1, 2
  // and 1, which are north, mfg and east.
  a.errorindval = {0, 1, 2, 3};
  a.errorindsetno = {1, 2, 1};
  a.errorindname = {"i", "j", "k"};
  const struct {
    std::int32_t k;
    std::vector<std::string> lines;
  } cases[] = {
      {0, {}},
      {1, {"     (There is 1 active index)", R"(     index "i" from set "REG", value "north" (element 1))"}},
      {3,
       {"     (There are 3 active indices)", R"(     index "i" from set "REG", value "north" (element 1))",
        R"(     index "j" from set "COM", value "mfg" (element 2))",
        R"(     index "k" from set "REG", value "east" (element 3))"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k);
    a.numactiveind = c.k;
    // Code 3 prints no value of its own, so the index lines come directly after the heading and
    // its blank line. That is why the position found below is moved on by 2.
    EXPECT_EQ(report(3), 1);
    const auto lines = run.out_lines();
    const auto first = std::find(lines.begin(), lines.end(), "     This occurred first when:") + 2;
    ASSERT_LE(first + static_cast<std::ptrdiff_t>(c.lines.size()), lines.end());
    EXPECT_EQ(strings(first, first + static_cast<std::ptrdiff_t>(c.lines.size())), c.lines);
    // The search message must follow at once, which shows that no index line beyond the active
    // ones was printed. With no active index even the line giving their number is left out.
    EXPECT_NE(first[static_cast<std::ptrdiff_t>(c.lines.size())].find("Extra info"), std::string::npos);
  }
  // An element outside its set is a defect of the routine, not a read past the names.
  a.numactiveind = 1;
  // REG has three elements in these tables, so 4 is the first number outside it. Exit code 4
  // replaces the usual 1.
  a.errorindval[1] = 4;
  EXPECT_EQ(report(3), 4);
  EXPECT_THAT(run.out(), HasSubstr("(E-Unexpected element number 4)"));
  // Index 1 still holds the bad element 4, yet the message is about the count, so the count is
  // checked before the elements are looked at.
  a.numactiveind = 11;
  EXPECT_EQ(report(3), 4);
  EXPECT_THAT(run.out(), HasSubstr("(E-Unexpected NumActiveInd=11)"));
}

TEST_F(ArithErrorReport, ProblemsFoundByTheCheckAfterAStatement) {
  // -100: the check printed the banner and the problem.
  EXPECT_EQ(report(-100), 1);
  const strings doing = {" ", R"(    This occurred doing formula for coefficient "X",)", "     at line 12 in the NRO file."};
  const strings tail = {R"(  [Sorry unable to write values of "A" - have run out of headers])", " ",
                        R"(     This occurred doing formula for coefficient "X",)", "     at line 12 in the NRO file."};
  const strings stop = {" (E-Arithmetic error)", " ", "  (The program terminated with an error.)"};
  EXPECT_EQ(run.out_lines(),
            doing + shown("Expression being evaluated is:", "(ALL,i,REG) (ALL,j,COM) X(i,j) = A(i,j) * B(j) / C(i)") +
                tail + kClosing + stop);
  // -120: while an update of X was completed; X has no update.
  EXPECT_EQ(report(-120, 1), 1);
  const strings completing = {" ", R"(    This occurred while completing formula for coefficient "X".)"};
  EXPECT_EQ(run.out_lines(), completing + kClosing + stop);
}

TEST_F(ArithErrorReport, StatementsWithoutValuesAndKindsReadAsFormulas) {
  auto& a = aritherror::state;
  // B(j) = 2 names no coefficient on its right: no values, no lines about them.
  a.currentactno1 = 8;
  a.currentigtp = "cy";
  EXPECT_EQ(report(3), 1);
  EXPECT_THAT(run.out(), HasSubstr("      (ALL,j,COM) B(j) = 2\n"));
  // The values file is full, so a single quantity in the list would have brought the "Sorry unable
  // to write values" line. Its absence shows that the list is empty and that B on the left does
  // not count.
  EXPECT_THAT(run.out(), Not(HasSubstr("values")));
  // An assertion reads its tokens from its formula's header.
  a.currentactno1 = 3;
  a.currentigtp = "as";
  EXPECT_EQ(report(2), 1);
  EXPECT_THAT(run.out(), HasSubstr("X(i,j) = A(i,j) * B(j) / C(i)"));
}

TEST_F(ArithErrorReport, RefusedInputStops) {
  auto& a = aritherror::state;
  const auto stops = [&](std::int32_t ier, const std::string& message) {
    SCOPED_TRACE(message);
    EXPECT_EQ(report(ier), 4);
    EXPECT_THAT(run.out(), HasSubstr("(" + message + ")"));
  };
  stops(1, "E-Do not expect IER=1 here");
  stops(5, "E-Unexpected IER=5");
  // The output of the last report is still there, because report() clears it at its start and not
  // at its end. It shows that the banner is printed before an unknown positive code is refused.
  EXPECT_THAT(run.out(), HasSubstr("Arithmetic error report"));
  stops(-150, "E-Unexpected IER=-150");
  // An unknown negative code likewise gets as far as its opening line before it is refused.
  EXPECT_THAT(run.out(), HasSubstr("   This occurred doing"));
  a.currentigtp = "eq";
  stops(2, "E-Unexpected currentIGTP:eq");
  a.currentigtp = "fm";
  a.currentactno1 = 9;  // B + C: no assignment
  stops(-100, "E-Did not find assignment operator");
  a.currentactno1 = 4;  // no such header
  // The exact exit code is left open here. What matters is that the message names the header that
  // could not be found.
  EXPECT_NE(report(-100), -1);
  EXPECT_THAT(run.out(), HasSubstr("FM4"));
}

TEST_F(ArithErrorReport, TokenHeaderMustHoldRecordsOfFourCharacters) {
  // FM3 written with 5-character strings.
  const std::int32_t unit = kx_testing::file_run::new_unit();
  rt::errmes_t e;
  ASSERT_TRUE(rt::open_unit(unit, {.name = "five.axt", .status = rt::open_status::replace,
                                   .access = rt::access_mode::stream, .form = rt::form_kind::unformatted})
                  .ok());
  har_files::ensure_har_file_index(unit);
  // Fifteen characters make three strings of five: BFM, C1 and EFM, padded with blanks. The header
  // keeps the name FM3 so that the lookup finds it and fails on its string length, not on a
  // missing header.
  std::string texts = "BFM  C1   EFM  ";
  putcv(unit, "FM3", rt::text_array_view(texts.data(), 5, 3), 3, 1, 3, 5, "", e);
  har_files::remove_har_file_index(unit);
  ASSERT_TRUE(rt::close_unit(unit).ok());
  ASSERT_TRUE(rt::open_unit(unit, {.name = "five.axt", .status = rt::open_status::old,
                                   .access = rt::access_mode::stream, .form = rt::form_kind::unformatted})
                  .ok());
  // The index used for writing was removed before the close. The reopened unit needs one built
  // from the file's contents before ngier can find a header on it.
  read_header_methods::create_har_file_index(unit);
  EXPECT_EQ(report(-100, unit), 4);
  EXPECT_THAT(run.out(), HasSubstr("(E-Unexpected NUMDIM or LenStrings)"));
}

TEST(ArithErrorHeader, NamesByStatementKind) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  // Formulas and updates use the first number only; the two-number kinds put them after E and V.
  // Numbers are written without padding, so 12 and 345 give SME12V345, nine characters.
  const struct {
    const char* actp;
    std::int32_t no1, no2;
    const char* name;
  } cases[] = {{"fm", 7, 0, "FM7"}, {"sm", 12, 345, "SME12V345"}, {"bs", 5, 281, "BSE5V281"}, {"ud", 3, 0, "UD3"}};
  for (const auto& c : cases) {
    // The old text and the length -1 make sure that both results are really set, and that the rest
    // of the 40 characters is blanked.
    rt::ftext<40> header("junk");
    std::int32_t len = -1;
    ngierheader(c.actp, c.no1, c.no2, header, len, errmes);
    EXPECT_EQ(header.trimmed(), c.name);
    EXPECT_EQ(len, static_cast<std::int32_t>(std::string_view(c.name).size()));
  }
  // After the normal returns the call stack is empty again, so the routine removes its own entry.
  // The refusal below needs that entry, since its message names NGIERHeader.
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
  rt::ftext<40> header;
  std::int32_t len = 0;
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngierheader("eq", 1, 2, header, len, errmes); }), 4);
  EXPECT_THAT(run.out(), HasSubstr("(E-Unexpected ACTP: eq [Expect fm,sm,bs or ud])"));
  EXPECT_THAT(run.out(), HasSubstr("NGIERHeader"));
}

// --- end to end: a table file holding "FM7" for A = B / C / D, whose
// second division fails, and the values read back from the values file ---

TEST(ArithErrorEndToEnd, SecondDivisionOfFormulaSeven) {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  // The generated program's storage: A, B, C, D without arguments.
  fake_storage::model storage;
  for (const char* name : {"A", "B", "C", "D"}) storage.coefficient(name, 'r', {});
  // With B = 6, C = 3 and D = 0 the first division gives 2, which is the numerator set as
  // errorrval1 further down, and the second divides by zero.
  storage.cs(2).r = {6.0f};
  storage.cs(3).r = {3.0f};
  storage.cs(4).r = {0.0f};
  storage.install();
  complete_tables();

  // The table file as the translator writes it, with the statement's tokens.
  statement_records fm7;
  fm7.op("BFM").cs(1).op(":=").cs(2).op("/").cs(3).op("/").cs(4).op("EFM");
  kx_testing::aux_fixture fx;
  // The names are added in the same order as in the storage, so coefficient numbers 1 to 4 in the
  // tokens mean the same quantities in both.
  for (const char* name : {"A", "B", "C", "D"}) fx.model.coefficients.push_back({.csnam = name});
  // The hook adds the header to the list that write_axt puts in the file. It captures fm7 by
  // reference, so the statement must outlive that call. Records are numbered from 1 and have four
  // characters each.
  fx.spoil_axt = [&](std::vector<kx_testing::axt_header>& hs) {
    kx_testing::axt_header h{.name = "FM7", .clen = 4};
    for (std::int64_t k = 1; k <= fm7.n; ++k) h.strings.emplace_back(fm7.rec(k).view());
    hs.push_back(h);
  };
  const std::int32_t axtun = kx_testing::file_run::new_unit();
  fx.write_axt("model.axt", axtun);
  bool ok = false;
  opflpn(axtun, "model.axt", "old", "header", ok, errmes);
  ASSERT_TRUE(ok);

  // The values file of the run, with five headers written before.
  ngbas1::assertfailunit = kx_testing::file_run::new_unit();
  ngbas1::assertfailfilename = "model-assert-arith-fail.har";
  opflpn(ngbas1::assertfailunit, "model-assert-arith-fail.har", "new", "header", ok, errmes);
  ASSERT_TRUE(ok);
  ngbas1::numheadassertfailwritten = 5;

  // Formula 7 divides (B / C) by D = 0: its second division.
  auto& a = aritherror::state;
  a.currentaction = R"(formula for coefficient "A")";
  a.currentaction2 = "at line 736 in the NRO file";
  a.currentigtp = "fm";
  a.currentigno = 1;
  // The number 7 selects header FM7, while errordivno below selects the division inside it. The
  // two counters are independent.
  a.currentactno1 = 7;
  a.numactiveind = 0;
  a.errorrval1 = 2.0f;
  a.errordivno = 2;
  run.clear();
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngier(2, axtun, errmes); }), 1);

  const strings expected =
      strings{" ",
              "     Arithmetic error report",
              "     -----------------------",
              " ",
              R"(  %% Error doing formula for coefficient "A",)",
              "     at line 736 in the NRO file.",
              " ",
              "     Division by zero when this is not allowed.",
              "     This occurred first when:",
              "  ",
              "     numerator=2.000000"} +
      shown("Expression for numerator is:", "B / C") + shown("Expression for the denominator is:", "D") +
      shown("Expression being evaluated is:", "A = B / C / D") +
      strings{R"(  [Have written Coefficient values to headers "0006" to "0008")",
              R"(   of file "model-assert-arith-fail.har".])",
              " ",
              R"(     This occurred doing formula for coefficient "A",)",
              "     at line 736 in the NRO file."} +
      kClosing + strings{" (E-Division by zero)", " ", "  (The program terminated with an error.)"};
  EXPECT_EQ(run.out_lines(), expected);

  // The values of B, C and D, one header each.
  clfile(ngbas1::assertfailunit, "keep", errmes);
  opflpn(ngbas1::assertfailunit, "model-assert-arith-fail.har", "old", "header", ok, errmes);
  ASSERT_TRUE(ok);
  const auto headers = har_read_back::every_header(ngbas1::assertfailunit);
  // Three headers for four coefficients: A is on the left of the assignment, so its value is not
  // written.
  ASSERT_EQ(headers.size(), 3u);
  const struct {
    const char* header;
    const char* values;
    const char* name;
  } cases[] = {{"0006", "6 ", "B"}, {"0007", "3 ", "C"}, {"0008", "0 ", "D"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    ASSERT_TRUE(headers.count(c.header));
    const std::string& h = headers.at(c.header);
    // The bars on both sides make the match cover the whole field, so a 6 inside a longer number
    // would not pass.
    EXPECT_THAT(h, HasSubstr(std::string("|") + c.values + "|"));
    EXPECT_THAT(h, testing::EndsWith(std::string(" Values of ") + c.name));
  }
}

}  // namespace report
