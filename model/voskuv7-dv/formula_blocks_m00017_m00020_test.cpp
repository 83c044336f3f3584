// Blocks m00017 to m00020 against the model's statement list, walked through
// the block tables: every routine's identity (statement and routine
// numbers, call-info name in the model's spelling, place text, kind, echo),
// its pass condition, whether it divides, and for a dividing routine its
// zero-divide mode and the indices a refused division records; each block's
// library calls, allocations, routine calls and range checks in every kind
// of pass; the echo lines; and every routine on sets of distinct sizes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "model/program/frame/model_tables.h"
#include "model/program/frame/observer.h"
#include "model/program/runner/runner.h"
#include "model/program/storage/storage_engine.h"
#include "model/voskuv7-dv/block_test_support.h"
#include "model/voskuv7-dv/routines.h"
#include "solver/base/test_support.h"
#include "solver/model/coefficient_totals.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/runstate/psimmod1.h"

namespace {

// A statement routine as the statement list gives it. flags: 'P' run only
// in the first pass and the preliminary pass; 'z' divides, zero by zero
// taking zdzval; 'n' divides, nonzero by zero taking ndzval. `record`: the
// active indices of a refused division, "name set" each.
struct late_statement {
  const char* name;
  int igno;
  const char* kind;  // fm, as
  const char* object;
  int nro_line;
  const char* flags;
  const char* record;
};

const late_statement late_statements[] = {
    // m00017
    {"s00293", 1413, "fm", "SALESUM", 5494, "", ""},
    {"s00294", 1414, "fm", "SALESUM", 5495, "", ""},
    {"s00295", 1415, "fm", "SALESUM", 5496, "", ""},
    {"s00296", 1416, "fm", "SALESUM", 5497, "", ""},
    {"s00297", 1417, "fm", "SALESUM", 5498, "", ""},
    {"s00298", 1420, "fm", "VDBCHK", 5504, "", ""},
    {"s00299", 1422, "fm", "VDBCHK", 5508, "z", "c 2 r 1"},
    {"s00300", 1425, "fm", "TRDCHK", 5515, "", ""},
    {"s00301", 1427, "fm", "TRDCHK", 5519, "z", "c 2 r 1 s 1"},
    {"s00302", 1430, "fm", "VTMCHK", 5526, "", ""},
    {"s00303", 1432, "fm", "VTMCHK", 5530, "z", "m 3"},
    {"s00304", 1435, "fm", "CHKMKClIMP", 5537, "", ""},
    {"s00305", 1437, "fm", "CHKMKClIMP", 5544, "z", "c 2 s 1"},
    {"s00306", 1440, "fm", "VOSCHK", 5552, "", ""},
    {"s00307", 1442, "fm", "VOSCHK", 5556, "z", "c 2 a 5 r 1"},
    // m00018
    {"s00308", 1453, "as", "", 5572, "", ""},
    {"s00309", 1454, "as", "", 5574, "", ""},
    {"s00310", 1455, "as", "", 5575, "", ""},
    {"s00311", 1456, "as", "", 5576, "", ""},
    {"s00312", 1457, "as", "", 5577, "", ""},
    {"s00313", 1462, "fm", "VENDWMS", 5609, "", ""},
    {"s00314", 1463, "fm", "ENDWMSSHR", 5611, "z", "e 11 a 5 r 1"},
    {"s00315", 1474, "fm", "VP", 5653, "", ""},
    {"s00316", 1475, "fm", "VG", 5655, "", ""},
    {"s00317", 1476, "fm", "VFOBXW", 5657, "", ""},
    {"s00318", 1477, "fm", "VSTXW", 5659, "", ""},
    {"s00319", 1501, "fm", "GDPEXP_FPIQ", 5740, "P", ""},
    {"s00320", 1502, "fm", "GDPEXP_IPFQ", 5742, "P", ""},
    {"s00321", 1528, "fm", "MUVTOT", 5820, "", ""},
    {"s00322", 1529, "fm", "MUVSHR", 5822, "z", "c 46 s 45 d 1"},
    {"s00323", 1532, "fm", "VFOB_FPIQ", 5828, "P", ""},
    {"s00324", 1533, "fm", "VFOB_IPFQ", 5830, "P", ""},
    {"s00325", 1558, "fm", "VABSTOT", 5906, "", ""},
    // m00019
    {"s00326", 1559, "fm", "ABSSHR", 5908, "z", "f 47 r 1"},
    {"s00327", 1579, "fm", "VENDREG_FPIQ", 5981, "P", ""},
    {"s00328", 1580, "fm", "VENDREG_IPFQ", 5983, "P", ""},
    {"s00329", 1600, "fm", "VENDWREGSHR", 6054, "z", "r 1"},
    {"s00330", 1614, "fm", "FSAVE", 6126, "", ""},
    {"s00331", 1634, "fm", "GROSSAVE", 6233, "", ""},
    {"s00332", 1640, "as", "", 6263, "", ""},
    {"s00333", 1645, "as", "", 6292, "", ""},
    {"s00334", 1658, "fm", "LABMULT", 6359, "P", ""},
    {"s00335", 1660, "as", "", 6363, "", ""},
    {"s00336", 1668, "fm", "DEPR", 6389, "z", "r 1"},
    {"s00337", 1669, "fm", "VKADD", 6391, "P", ""},
    {"s00338", 1670, "fm", "VKBINI", 6393, "P", ""},
    {"s00339", 1682, "fm", "BGDP", 6448, "P", ""},
    {"s00340", 1683, "fm", "BINV", 6450, "P", ""},
    {"s00341", 1684, "fm", "BVXW", 6452, "P", ""},
    {"s00342", 1685, "fm", "BVMW", 6454, "P", ""},
    {"s00343", 1688, "fm", "MACROSUM", 6461, "", ""},
    {"s00344", 1689, "fm", "MACROSUM", 6463, "", ""},
    {"s00345", 1690, "fm", "MACROSUM", 6473, "", ""},
    {"s00346", 1691, "fm", "MACROSUM", 6482, "n", "r 1"},
    // m00020
    {"s00347", 1692, "fm", "MACROSUM", 6485, "n", "r 1 m 48"},
    {"s00348", 1694, "fm", "TRADESUM", 6492, "", ""},
    {"s00349", 1695, "fm", "TRADESUM", 6500, "", ""},
    {"s00350", 1697, "fm", "PRODSUM", 6511, "", ""},
    {"s00351", 1698, "fm", "PRODSUM", 6516, "", ""},
};

const late_statement* late_row(std::string_view name) {
  for (const late_statement& r : late_statements) {
    if (name == r.name) return &r;
  }
  return nullptr;
}
bool has(const char* flags, char f) { return std::strchr(flags, f) != nullptr; }

// Each block's calls in order. "P:" only in the first pass or the
// preliminary pass, "A:" only in post-simulation pass 2, "R:" only in the
// first pass or post-simulation pass 3 (rc: the range checks).
const std::map<std::string, std::string> late_block_calls = {
    {"m00017",
     "s00293 s00294 s00295 s00296 s00297 rwd1418 s00298 rwd1421 s00299 rwd1423 s00300 rwd1426 s00301 rwd1428 "
     "s00302 rwd1431 s00303 rwd1433 s00304 rwd1436 s00305 rwd1438 s00306 rwd1441 s00307 rwd1443"},
    {"m00018",
     "rwd1445 rwd1446 rwd1447 rwd1448 rwd1449 rwd1450 rwd1451 s00308 s00309 s00310 s00311 s00312 s00313 s00314 "
     "s00315 s00316 s00317 s00318 P:s00319 P:s00320 st1512 st1513 ss1514 ss1515 ss1516 s00321 s00322 P:s00323 "
     "P:s00324 st1545 ss1546 s00325"},
    {"m00019",
     "s00326 P:s00327 P:s00328 s00329 s00330 s00331 rwd1639 s00332 rwd1644 s00333 rwd1651 P:s00334 rwd1659 s00335 "
     "s00336 P:s00337 P:s00338 st1674 st1675 st1676 st1677 A:al312 A:al313 A:al314 P:s00339 P:s00340 P:s00341 "
     "P:s00342 s00343 s00344 s00345 s00346"},
    {"m00020", "s00347 s00348 s00349 s00350 s00351 rwd1699 rwd1700 rwd1701 rwd1702 rwd1703 rwd1704 rwd1705 R:rc"},
};

using late_pass = voskuv7_dv::block_tests::pass_kind;
using voskuv7_dv::block_tests::all_pass_kinds;

std::vector<std::string> late_expected(const std::string& block, late_pass p) {
  const bool first = p == late_pass::preliminary || p == late_pass::first_step;
  std::istringstream in(late_block_calls.at(block));
  std::vector<std::string> v;
  for (std::string w; in >> w;) {
    const std::string tag = w.size() > 2 && w[1] == ':' ? w.substr(0, 2) : "";
    const std::string call = tag.empty() ? w : w.substr(2);
    if (tag == "P:" && !first) continue;
    if (tag == "A:" && p != late_pass::post_simulation_2) continue;
    if (tag == "R:" && p != late_pass::first_step && p != late_pass::post_simulation_3) continue;
    v.push_back(call);
  }
  return v;
}

struct late_recorder : frame::observer {
  int arith_errors = 0;
  int failed_assertions = 0;
  std::vector<std::string> calls;
  void calling(std::string_view name) override { calls.emplace_back(name); }
  bool library_statement(frame::library_action what, std::int32_t n) override {
    static const char* const kinds[] = {"rwd", "st", "ss", "mc", "al", "mf", "rc"};
    calls.push_back(kinds[static_cast<int>(what)] +
                    (what == frame::library_action::range_checks ? std::string() : std::to_string(n)));
    return true;
  }
  bool memory_control(std::int32_t, bool) override { return true; }
  bool arith_error(std::int32_t) override {
    ++arith_errors;
    return true;
  }
  bool assertion_failure(const frame::identity&, std::span<const std::int32_t>,
                         std::span<const std::int32_t>) override {
    return true;
  }
  bool assertion_end(const frame::identity&, bool& holds) override {
    ++failed_assertions;
    holds = true;
    return true;
  }
};

// Every array of a routine over this zeroed store while the sets are empty.
float late_zero_store[64];

// Every array its own store, each element 1 + number / 1024 at the start
// (variables negative, so that no scaled value is zero).
std::map<std::int32_t, std::vector<float>> late_stores;
float late_initial(std::int32_t n) { return 1.0f + static_cast<float>(n) / 1024.0f; }
float* late_store(std::int32_t csno) {
  auto& v = late_stores[csno];
  if (v.empty()) v.assign(512, late_initial(csno));
  return v.data();
}
float* late_variable(std::int32_t vcno) {
  auto& v = late_stores[-vcno];
  if (v.empty()) v.assign(512, -late_initial(vcno));
  return v.data();
}

// Sets of distinct sizes (within the built-in extents), a map for every
// subset these blocks read.
void late_distinct_sets() {
  frame::tables::reset();
  std::vector<std::int32_t> sizes(60, 1);
  const std::pair<int, int> given[] = {{1, 2},  {2, 3},  {3, 2},  {4, 1},  {5, 4},  {6, 5},  {11, 2},
                                       {12, 3}, {14, 2}, {16, 3}, {19, 6}, {45, 2}, {46, 2}, {47, 3},
                                       {48, 9}, {49, 6}, {50, 3}, {51, 3}};
  for (const auto& [set, size] : given) sizes[static_cast<std::size_t>(set - 1)] = size;
  frame::tables::sets(sizes);
  frame::tables::subset(1, {3, 1});
  frame::tables::subset(2, {2});
  frame::tables::subset(10, {4, 2});
  frame::tables::subset(90, {2, 1});
  frame::tables::subset(91, {3, 2});
  frame::tables::subset(93, {5, 2, 6});
}

class Voskuv7DvLateFormulaBlocks : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  late_recorder rec;
  frame::array_table saved = frame::arrays;

  void SetUp() override {
    frame::tables::reset();
    frame::tables::sets(std::vector<std::int32_t>(60, 0));
    frame::tables::subset(93, {});
    frame::arrays.coefficient = [](std::int32_t) { return late_zero_store; };
    frame::arrays.variable = [](std::int32_t) { return late_zero_store; };
    frame::seam::current = &rec;
  }
  void TearDown() override {
    frame::seam::current = nullptr;
    frame::arrays = saved;
    fvinc1::prelim = false;
    fvinc1::echo1 = false;
    psimmod1::postsimpass2 = psimmod1::postsimpass3 = false;
    model_program::storage::reset_state();
    frame::tables::reset();
  }

  std::vector<std::string> run_block(const frame::block_info& b, late_pass p, bool checked = false) {
    fvinc1::prelim = p == late_pass::preliminary;
    psimmod1::postsimpass2 = p == late_pass::post_simulation_2;
    psimmod1::postsimpass3 = p == late_pass::post_simulation_3;
    rec.calls.clear();
    rt::errmes_t errmes;
    frame::formula_context ctx(errmes);
    ctx.fstpas = p == late_pass::first_step;
    ctx.range_checked = checked;
    b.run.formula(ctx);
    return rec.calls;
  }
  static const frame::block_info& block(const std::string& name) {
    const frame::block_info* b = frame::find_block(voskuv7_dv::routines(), name);
    if (b == nullptr) throw std::runtime_error("no block " + name);
    return *b;
  }
};

TEST_F(Voskuv7DvLateFormulaBlocks, EveryRoutineCarriesItsStatementsIdentity) {
  const auto& m = voskuv7_dv::routines();
  int seen = 0;
  for (const auto& [name, calls] : late_block_calls) {
    for (const frame::formula_step& s : block(name).formula_steps) {
      if (s.kind != frame::step_kind::routine) continue;
      ++seen;
      SCOPED_TRACE(std::string(s.name));
      const late_statement* row = late_row(s.name);
      ASSERT_NE(row, nullptr);
      const frame::routine_info* r = frame::find_routine(m, s.name);
      ASSERT_NE(r, nullptr);
      const frame::identity& id = *r->id;
      const bool assertion = std::string(row->kind) == "as";
      EXPECT_EQ(s.routine, r->run.formula);
      EXPECT_EQ(s.number, row->igno);
      EXPECT_EQ(id.igno, row->igno);
      EXPECT_EQ(id.actno1, std::stoi(std::string(s.name.substr(1))));
      EXPECT_EQ(id.actno2, 0);
      EXPECT_EQ(id.timing_no, 0);
      EXPECT_EQ(std::string(id.prof.igtp), row->kind);
      EXPECT_EQ(std::string(id.prof.timing), "fm");
      EXPECT_EQ(id.prof.gate_kind, frame::gate::statement_flag);
      EXPECT_EQ(id.prof.assertion, assertion);
      EXPECT_EQ(s.echo, assertion ? frame::echo_kind::assertion_line : frame::echo_kind::formula);
      EXPECT_EQ(s.object, row->object);
      EXPECT_EQ(s.nro_line, assertion ? row->nro_line : 0);
      const std::string action =
          assertion ? std::string("assertion") : std::string("formula for coefficient \"") + row->object + "\"";
      EXPECT_EQ(id.callinfo.view(), assertion ? std::string("assertion") : std::string("Coef formula ") + row->object);
      EXPECT_EQ(id.action.view(), action);
      EXPECT_EQ(id.place.view(), "at line " + std::to_string(row->nro_line) + " in the NRO file");
      EXPECT_EQ(id.before.view(), (" before calculating " + action).substr(0, 61));
      EXPECT_EQ(id.during.view(), (" while calculating " + action).substr(0, 61));
      const bool divides = has(row->flags, 'z') || has(row->flags, 'n');
      EXPECT_EQ(id.prof.counts_kind == frame::counts::zero_divides, divides);
      EXPECT_EQ(r->divisions, divides ? 1 : 0);
      EXPECT_EQ(s.when == frame::pass_condition::first_or_preliminary, has(row->flags, 'P'));
      EXPECT_EQ(s.when == frame::pass_condition::always, !has(row->flags, 'P'));
    }
  }
  EXPECT_EQ(seen, static_cast<int>(std::size(late_statements)));
}

TEST_F(Voskuv7DvLateFormulaBlocks, BlocksCallTheirStatementsInOrderInEveryKindOfPass) {
  for (const auto& [name, calls] : late_block_calls) {
    for (late_pass p : all_pass_kinds) {
      SCOPED_TRACE(name + " in pass kind " + std::to_string(static_cast<int>(p)));
      EXPECT_EQ(run_block(block(name), p), late_expected(name, p));
    }
  }
}

TEST_F(Voskuv7DvLateFormulaBlocks, FormulaBlocksStandInTheRegistryInRunOrder) {
  // The main program completes the closure and the shocks after the 17th
  // formula block: the model's own formula blocks keep their number order,
  // m00017 to m00020 after m00016.
  std::vector<int> numbers;
  for (const frame::block_info& b : voskuv7_dv::routines().blocks) {
    if (b.fam() == frame::family::formula && b.name.size() == 6 && b.name[0] == 'm') {
      const int n = std::stoi(std::string(b.name.substr(1)));
      if (n <= 20) numbers.push_back(n);
    }
  }
  EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
  EXPECT_THAT(numbers, ::testing::ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20));
}

TEST_F(Voskuv7DvLateFormulaBlocks, RangeChecksRunOncePerPass) {
  // Once made in a pass the checks are not made again; already made, none.
  for (late_pass p : {late_pass::first_step, late_pass::post_simulation_3}) {
    fvinc1::prelim = false;
    psimmod1::postsimpass3 = p == late_pass::post_simulation_3;
    rt::errmes_t errmes;
    frame::formula_context ctx(errmes);
    ctx.fstpas = p == late_pass::first_step;
    rec.calls.clear();
    voskuv7_dv::m00020(ctx);
    EXPECT_TRUE(ctx.range_checked);
    voskuv7_dv::m00020(ctx);
    EXPECT_EQ(std::count(rec.calls.begin(), rec.calls.end(), "rc"), 1);
    EXPECT_THAT(run_block(block("m00020"), p, true), ::testing::Not(::testing::Contains("rc")));
  }
  // Neither the first pass nor pass 3: the flag stays clear.
  psimmod1::postsimpass3 = false;
  rt::errmes_t errmes;
  frame::formula_context ctx(errmes);
  psimmod1::postsimpass2 = true;
  voskuv7_dv::m00020(ctx);
  EXPECT_FALSE(ctx.range_checked);
}

TEST_F(Voskuv7DvLateFormulaBlocks, AllocationsComeBeforeTheFirstBaseValue) {
  const auto calls = run_block(block("m00019"), late_pass::post_simulation_2);
  const auto at = [&](const std::string& w) { return std::find(calls.begin(), calls.end(), w) - calls.begin(); };
  EXPECT_LT(at("st1677"), at("al312"));
  EXPECT_EQ(at("al313"), at("al312") + 1);
  EXPECT_EQ(at("al314"), at("al312") + 2);
  EXPECT_LT(at("al314"), at("s00343"));
  // BGDP is a first-pass statement: in the preliminary pass of a
  // post-simulation run it follows the allocations at once.
  fvinc1::prelim = true;
  psimmod1::postsimpass2 = true;
  rec.calls.clear();
  rt::errmes_t errmes;
  frame::formula_context ctx(errmes);
  voskuv7_dv::m00019(ctx);
  const auto& c = rec.calls;
  const auto al = std::find(c.begin(), c.end(), "al314");
  ASSERT_NE(al, c.end());
  EXPECT_EQ(*(al + 1), "s00339");
}

TEST_F(Voskuv7DvLateFormulaBlocks, EchoLinesNameTheObjectOrTheNroLine) {
  fvinc1::echo1 = true;
  for (const auto& [name, calls] : late_block_calls) {
    run.clear();
    run_block(block(name), late_pass::first_step);
    std::vector<std::string> echo;
    for (const std::string& w : late_expected(name, late_pass::first_step)) {
      const late_statement* row = late_row(w);
      if (row == nullptr) continue;
      if (std::string(row->kind) == "fm") {
        echo.push_back(std::string("  Formula for '") + row->object + "'");
      } else {
        echo.push_back("  Assertion at line number " + std::to_string(row->nro_line));
      }
    }
    EXPECT_EQ(run.out_lines(), echo) << name;
  }
}

TEST_F(Voskuv7DvLateFormulaBlocks, DoFlagsAndPassConditionsLeaveStatementsOutWhole) {
  // Do flag "n" for BGDP and the first assertion: no echo, no call; a blank
  // do flag runs VP without its echo; the library statements still come.
  fvinc1::echo1 = true;
  frame::tables::statement_flag(1682, 'n');
  frame::tables::statement_flag(1453, 'n');
  frame::tables::statement_flag(1474, ' ');
  run.clear();
  const auto m19 = run_block(block("m00019"), late_pass::first_step);
  EXPECT_THAT(m19, ::testing::Not(::testing::Contains("s00339")));
  EXPECT_THAT(m19, ::testing::Contains("s00340"));
  EXPECT_THAT(run.out(), ::testing::Not(::testing::HasSubstr("'BGDP'")));
  run.clear();
  const auto m18 = run_block(block("m00018"), late_pass::ordinary);
  EXPECT_THAT(m18, ::testing::Not(::testing::Contains("s00308")));
  EXPECT_THAT(m18, ::testing::Contains("s00315"));
  EXPECT_THAT(m18, ::testing::Contains("rwd1445"));
  const std::string out = run.out();
  EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr("line number 5572")));
  EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr("'VP'")));
  EXPECT_THAT(out, ::testing::HasSubstr("'VG'"));
  // An ordinary pass: the first-pass statements are left out with their echo.
  EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr("GDPEXP_FPIQ")));
  EXPECT_THAT(out, ::testing::Not(::testing::HasSubstr("VFOB_IPFQ")));
}

TEST_F(Voskuv7DvLateFormulaBlocks, EveryBlockRunsOnSetsOfDistinctSizes) {
  // No division is refused. Of the checks that m00017 computes here, VDBCHK
  // (100 * 2/1024 / 1.036) and VTMCHK lie within 1 and TRDCHK, CHKMKClIMP
  // and VOSCHK do not: three assertions fail (and warn); the others hold
  // (LABMULT is 1 when s00335 tests it).
  late_distinct_sets();
  late_stores.clear();
  frame::arrays.coefficient = &late_store;
  frame::arrays.variable = &late_variable;
  for (const auto& [name, calls] : late_block_calls) {
    SCOPED_TRACE(name);
    EXPECT_EQ(run_block(block(name), late_pass::first_step), late_expected(name, late_pass::first_step));
  }
  EXPECT_EQ(rec.arith_errors, 0);
  EXPECT_EQ(rec.failed_assertions, 3);
}

TEST_F(Voskuv7DvLateFormulaBlocks, EachFormulaWritesTheCoefficientItsRegistryRowNames) {
  late_distinct_sets();
  frame::arrays.coefficient = &late_store;
  frame::arrays.variable = &late_variable;
  const auto& m = voskuv7_dv::routines();
  for (const late_statement& row : late_statements) {
    if (std::string(row.kind) != "fm") continue;
    SCOPED_TRACE(row.name);
    late_stores.clear();
    const frame::routine_info* r = frame::find_routine(m, row.name);
    rt::errmes_t errmes;
    frame::formula_context ctx(errmes);
    r->run.formula(ctx);
    std::vector<std::int32_t> changed;
    for (const auto& [n, v] : late_stores) {
      const float before = n > 0 ? late_initial(n) : -late_initial(-n);
      for (const float x : v) {
        if (std::memcmp(&x, &before, sizeof x) != 0) {
          changed.push_back(n);
          break;
        }
      }
    }
    EXPECT_THAT(changed, ::testing::ElementsAre(r->csno));
  }
}

// ---- zero-divide modes and the indices a refused division records ----

std::string late_array(const std::string& name, std::initializer_list<int> ext, const std::string& values) {
  std::string r = "array " + name + " r " + std::to_string(ext.size());
  for (int e : ext) r += " " + std::to_string(e);
  return r + " : " + values + "\n";
}
// n copies of a value.
std::string late_fill(int n, const char* v) {
  std::string s;
  for (int k = 0; k < n; ++k) s += (k ? " " : "") + std::string(v);
  return s;
}

// Each dividing routine on a state where its last element in loop order
// divides by zero, with the numerator `num` there (every other element
// divides 2 by 2). The sets have 2 elements each (set 48: 9).
std::string late_zero_case(const std::string& routine, const char* num) {
  const std::string sets =
      "set 1 2\nset 2 2\nset 3 2\nset 5 2\nset 6 2\nset 11 2\nset 19 6\nset 45 2\nset 46 2\nset 47 2\nset 48 9\n"
      "subset 10 11 6 : 2 1\nsubset 90 45 1 : 2 1\nsubset 91 46 2 : 2 1\nsubset 93 47 19 : 6 1\n";
  const std::string two = "40000000";
  const std::string last4 = late_fill(3, "40000000") + " ";
  const std::string last8 = late_fill(7, "40000000") + " ";
  // The percentages divide 100 * `num` at the last element.
  if (routine == "s00299")
    return sets + late_array("c00037", {2, 2}, last4 + "00000000") + late_array("c00277", {2, 2}, last4 + num);
  if (routine == "s00301")
    return sets + late_array("c00028", {2, 2, 2}, last8 + "00000000") + late_array("c00278", {2, 2, 2}, last8 + num);
  if (routine == "s00303")
    return sets + late_array("c00122", {2}, two + " 00000000") + late_array("c00279", {2}, two + " " + num);
  if (routine == "s00305")
    // The two totals cancel exactly at the last element: 2 + 2 - 2 - 2.
    return sets + late_array("c00004", {2, 2, 2}, late_fill(5, "40000000") + " c0000000 40000000 c0000000") +
           late_array("c00029", {2, 2, 2}, late_fill(8, "40000000")) + late_array("c00280", {2, 2}, last4 + num);
  if (routine == "s00307")
    return sets + late_array("c00011", {2, 2, 2}, last8 + "00000000") + late_array("c00281", {2, 2, 2}, last8 + num);
  if (routine == "s00314")
    // e = 2 is set-6 element 1; VENDWMS(2, 2) is 0, over which a = 1 divides 0.
    return sets + late_array("c00008", {2, 2, 2}, late_fill(4, "40000000") + " 00000000 40000000 " + num + " 40000000") +
           late_array("c00282", {2, 2}, "40000000 40000000 40000000 00000000") +
           late_array("c00283", {2, 2, 2}, late_fill(8, "00000000"));
  if (routine == "s00322")
    // MUVTOT 0: every element divides by zero; c00027(1, 1, 2) is the last.
    return sets + late_array("c00027", {2, 2, 2}, std::string("00000000 00000000 00000000 00000000 ") + num + " 00000000 00000000 00000000") +
           late_array("c00290", {1}, "00000000") + late_array("c00291", {2, 2, 2}, late_fill(8, "00000000"));
  if (routine == "s00326")
    // f = 2 is set-19 element 1, f = 1 element 6 (0 at r = 2); VABSTOT(2) is 0.
    return sets +
           late_array("c00162", {2, 6}, "40000000 " + std::string(num) + " " + late_fill(9, "40000000") + " 00000000") +
           late_array("c00294", {2}, "40000000 00000000") + late_array("c00295", {3, 2}, late_fill(6, "00000000"));
  if (routine == "s00329")
    return sets + late_array("c00155", {2}, std::string("00000000 ") + num) + late_array("c00156", {1}, "00000000") +
           late_array("c00298", {2}, "00000000 00000000");
  if (routine == "s00336")
    return sets + late_array("c00025", {2}, two + " " + num) + late_array("c00146", {2}, two + " 00000000") +
           late_array("c00305", {2}, "00000000 00000000");
  if (routine == "s00346") {
    // MACROSUM(r, 5, 1) is 0 at r = 2; (r, 1, 1) is `num`.
    std::vector<std::string> v(54, "40000000");
    v[1] = num;       // (2, 1, 1)
    v[9] = "00000000";  // (2, 5, 1)
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
    return sets + late_array("c00312", {2, 9, 3}, s);
  }
  if (routine == "s00347") {
    // MACROSUM(r, 1, 1) is 0 at r = 2; (r, 7, 1) is `num`.
    std::vector<std::string> v(54, "40000000");
    v[1] = "00000000";  // (2, 1, 1)
    v[13] = num;        // (2, 7, 1)
    std::string s;
    for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
    return sets + late_array("c00312", {2, 9, 3}, s);
  }
  return "";
}

TEST_F(Voskuv7DvLateFormulaBlocks, DividingRoutinesFollowTheirModeAndRecordTheirIndices) {
  // Through the routine runner, with the program's storage.
  frame::arrays = saved;
  frame::seam::current = nullptr;
  int checked = 0;
  for (const auto& [name, calls] : late_block_calls) {
    for (const frame::formula_step& s : block(name).formula_steps) {
      if (s.kind != frame::step_kind::routine) continue;
      const late_statement* row = late_row(s.name);
      const bool zdz = has(row->flags, 'z');
      if (!zdz && !has(row->flags, 'n')) continue;
      ++checked;
      const std::string routine(s.name);
      SCOPED_TRACE(routine);
      const auto run_it = [&](const char* num) {
        std::istringstream in("fxcase 1\nroutine " + routine + "\nreal zdzval 3e000000\nreal ndzval 3e800000\n" +
                              late_zero_case(routine, num));
        auto lines = runner::run_case(runner::read_case(in), voskuv7_dv::routines());
        model_program::storage::reset_state();
        frame::tables::reset();
        return lines;
      };
      // The allowed case: counted (with the mode's other count 0), no error.
      const auto allowed = run_it(zdz ? "00000000" : "3f800000");
      ASSERT_GE(allowed.size(), 2U);
      std::istringstream rec_line(allowed[1]);
      std::string w[8];  // routine NAME ier N nzdz N nndz N
      for (auto& x : w) rec_line >> x;
      EXPECT_EQ(w[3], "0");
      EXPECT_EQ(w[5] == "0", !zdz);
      EXPECT_EQ(w[7] == "0", zdz);
      // The refused case: code 4 (zero-by-zero mode) or 3, the last element's indices.
      const auto refused = run_it(zdz ? "3f800000" : "00000000");
      ASSERT_GE(refused.size(), 3U);
      std::istringstream want(row->record);
      std::string ind;
      for (std::string idx, set; want >> idx >> set;) {
        // The last element: index value 2 (m of MACROSUM is item 9).
        ind += " " + idx + " " + (set == "48" ? "9" : "2") + " " + set;
      }
      EXPECT_EQ(refused[2], "error " + routine + " code " + (zdz ? "4" : "3") + " divno 1 rval1 " +
                                (zdz ? (routine == "s00299" || routine == "s00301" || routine == "s00303" ||
                                                routine == "s00305" || routine == "s00307"
                                            ? "42c80000"
                                            : "3f800000")
                                     : "00000000") +
                                " rval2 00000000 ind" + ind);
    }
  }
  EXPECT_EQ(checked, 12);
}

}  // namespace
