// The update routines and the update chain of voskuv7-dv: worked values,
// the solution methods through nguda2, the order of the chain and where a
// range check ends it, and every routine's frame against the model's table
// of update statements.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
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
#include "solver/base/kx_callinfo.h"
#include "solver/base/unit_io.h"
#include "solver/har/direct_access_vectors.h"
#include "solver/model/aritherror.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/nbngcom1.h"
#include "solver/runctl/file_test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace t = nbngcom1;

// The body holds only the lines after the "fxcase 1" header, which is put in front here. Each call
// builds its own stream and case, but the engine and tables behind run_case outlive the call, so a
// caller running several cases resets them in between.
std::vector<std::string> run_updates_case(const std::string& body) {
  std::istringstream in("fxcase 1\n" + body);
  return runner::run_case(runner::read_case(in), voskuv7_dv::routines());
}

using voskuv7_dv::block_tests::hex;

// Arrays by kind and number for the routines called directly: 64 zeros
// each unless a test sets them (enough for every array over sets of one
// element and the six built-in expenditure categories).
std::map<std::pair<char, std::int32_t>, std::vector<float>>& direct_store() {
  // A function-level static, so the lambdas that SetUp installs and the tests reach the same
  // arrays without sharing a fixture object.
  static std::map<std::pair<char, std::int32_t>, std::vector<float>> s;
  return s;
}
// Creates the array on first request. A std::map does not move its nodes when others are added, so
// a returned pointer stays usable while further arrays are made; it ends with the next
// direct_store().clear(), which SetUp and TearDown both call.
float* direct_array(char kind, std::int32_t n) {
  auto& v = direct_store()[{kind, n}];
  if (v.empty()) v.assign(64, 0.0f);
  return v.data();
}

// Routines called directly, as the main program calls them: the tables of
// a run with every set of one element (set 19 of six), the arrays above.
class UpdateDirect : public ::testing::Test {
 protected:
  kx_testing::file_run run;
  rt::errmes_t errmes;
  // Copied while the fixture is being constructed, before SetUp replaces the three accessors, so
  // that TearDown can put the earlier table back.
  frame::array_table saved = frame::arrays;

  void SetUp() override {
    direct_store().clear();
    frame::tables::reset();
    std::vector<std::int32_t> sizes(22, 1);
    // Index 18 is set 19 because the vector counts from 0 and the sets from 1. Its six elements
    // must agree with the number the routines were built for, as the last test of the file shows.
    sizes[18] = 6;
    frame::tables::sets(sizes);
    frame::tables::subset(1, {1});
    fvinc1::reset_settings();
    fvinc1::method = "euler";
    frame::arrays.coefficient = [](std::int32_t n) { return direct_array('c', n); };
    frame::arrays.variable = [](std::int32_t n) { return direct_array('v', n); };
    frame::arrays.update = [](std::int32_t n) { return direct_array('u', n); };
    t::dwkpos.allocate(900);
    t::cssize.allocate(900);
    // Each array gets position 3 on the work file and one element. The method test writes its kept
    // value at that same position 3, so the two numbers have to change together.
    for (std::int64_t k = 1; k <= 900; ++k) t::dwkpos(k) = 3, t::cssize(k) = 1;
    // Arrays 288 and 289 are GDPEXP_FPIQ and GDPEXP_IPFQ, which run over set 19 and therefore hold
    // six elements instead of one.
    t::cssize(288) = t::cssize(289) = 6;
  }
  void TearDown() override {
    frame::arrays = saved;
    // The observers are local objects of the tests, so the pointer must not outlive them.
    frame::seam::current = nullptr;
    frame::tables::reset();
    direct_store().clear();
  }
  static const frame::routine_info& routine(std::string_view name) {
    const frame::routine_info* r = frame::find_routine(voskuv7_dv::routines(), name);
    EXPECT_NE(r, nullptr) << name;
    return *r;
  }
  // The first of two steps with no work file, enough for Euler's method. A test of another method
  // sets dwkun, kstep and nstep itself before calling the routine.
  frame::update_context context() {
    frame::update_context ctx(errmes.ref());
    ctx.dwkun = 0;
    ctx.kstep = 1;
    ctx.nstep = 2;
    return ctx;
  }
};

// One update statement of the model: its numbers, and whether a range check
// follows its update (the check of VDPP opens the next block).
struct statement {
  const char* routine;
  const char* block;
  const char* coefficient;
  // Two numberings live side by side: VDFB is the 2nd update of the chain (update_no) but number
  // 72 among the model's statements (igno). The frame test finds the first in actno1 and the
  // second in currentigno. csno is the number of the coefficient's array, so csno 3 belongs to
  // c00003 and u00003.
  std::int32_t update_no, igno, csno, nro_line;
  char kind;
  bool checked;
};
// The rows stand in the order in which the chain runs them, and that order is itself tested:
// expected_events walks the table from the top, and the frame test pairs its rows one by one with
// the update steps of the blocks. A new row therefore belongs at its place in the chain, not at
// the end.
const statement kStatements[] = {
    {"s02382", "m00083", "VERNUM", 1, 7, 1, 235, 'c', false},
    {"s02384", "m00083", "VDFB", 2, 72, 3, 370, 'p', true},
    {"s02385", "m00083", "VMFB", 3, 77, 4, 382, 'p', true},
    {"s02386", "m00083", "VDFP", 4, 81, 5, 392, 'p', true},
    {"s02387", "m00083", "VMFP", 5, 85, 6, 402, 'p', true},
    {"s02388", "m00083", "EVOS", 6, 90, 7, 414, 'p', false},
    {"s02389", "m00083", "EVFB", 7, 95, 8, 426, 'p', true},
    {"s02390", "m00083", "EVFP", 8, 99, 9, 436, 'p', true},
    {"s02391", "m00083", "MAKES", 9, 104, 10, 453, 'p', false},
    {"s02392", "m00083", "MAKEB", 10, 108, 11, 463, 'p', false},
    {"s02393", "m00083", "VDGB", 11, 112, 12, 478, 'p', true},
    {"s02394", "m00083", "VMGB", 12, 116, 13, 488, 'p', true},
    {"s02395", "m00083", "VDGP", 13, 120, 14, 498, 'p', true},
    {"s02396", "m00083", "VMGP", 14, 124, 15, 508, 'p', true},
    {"s02397", "m00083", "VDPB", 15, 128, 16, 523, 'p', true},
    {"s02398", "m00083", "VMPB", 16, 132, 17, 533, 'p', true},
    {"s02399", "m00083", "VDPP", 17, 136, 18, 543, 'p', true},
    {"s02400", "m00084", "VMPP", 18, 140, 19, 553, 'p', true},
    {"s02401", "m00084", "VDIB", 19, 144, 20, 568, 'p', true},
    {"s02402", "m00084", "VMIB", 20, 148, 21, 578, 'p', true},
    {"s02403", "m00084", "VDIP", 21, 152, 22, 588, 'p', true},
    {"s02404", "m00084", "VMIP", 22, 156, 23, 598, 'p', true},
    {"s02405", "m00084", "SAVE", 23, 161, 24, 614, 'p', false},
    {"s02406", "m00084", "VDEP", 24, 166, 25, 630, 'p', true},
    {"s02407", "m00084", "VXSB", 25, 170, 26, 650, 'p', true},
    {"s02408", "m00084", "VFOB", 26, 174, 27, 661, 'p', true},
    {"s02409", "m00084", "VCIF", 27, 178, 28, 672, 'p', true},
    {"s02410", "m00084", "VMSB", 28, 182, 29, 683, 'p', true},
    {"s02411", "m00084", "VST", 29, 186, 30, 698, 'p', true},
    {"s02474", "m00085", "DPARSUM", 30, 467, 93, 1678, 'p', false},
    {"s02479", "m00086", "UTILPRIV", 31, 478, 98, 1704, 'p', false},
    {"s02480", "m00086", "UTILGOV", 32, 481, 99, 1711, 'p', false},
    {"s02481", "m00086", "UTILSAVE", 33, 484, 100, 1718, 'c', false},
    {"s02500", "m00086", "VTMFSD", 34, 598, 119, 2193, 'p', true},
    {"s02527", "m00087", "VKB", 35, 719, 146, 2691, 'p', true},
    {"s02562", "m00087", "INCOMEEV", 36, 948, 181, 3840, 'p', false},
    {"s02563", "m00088", "UTILPRIVEV", 37, 951, 182, 3847, 'p', false},
    {"s02564", "m00088", "UTILGOVEV", 38, 954, 183, 3854, 'p', false},
    {"s02565", "m00088", "UTILSAVEEV", 39, 957, 184, 3861, 'c', false},
    {"s02566", "m00088", "VPPEV", 40, 962, 185, 3888, 'p', false},
    {"s02572", "m00088", "PRIVEXPEV", 41, 979, 191, 3963, 'p', false},
    {"s02573", "m00088", "GOVEXPEV", 42, 982, 192, 3974, 'p', false},
    {"s02574", "m00088", "SAVEEV", 43, 985, 193, 3982, 'p', false},
    {"s02578", "m00088", "UTILELASEV", 44, 1001, 197, 4045, 'p', false},
    {"s02631", "m00089", "GDPEXP_FPIQ", 45, 1503, 288, 5744, 'p', false},
    {"s02632", "m00089", "GDPEXP_IPFQ", 46, 1504, 289, 5746, 'p', false},
    {"s02635", "m00089", "VFOB_FPIQ", 47, 1534, 292, 5832, 'p', false},
    {"s02636", "m00089", "VFOB_IPFQ", 48, 1535, 293, 5834, 'p', false},
    {"s02639", "m00090", "VENDREG_FPIQ", 49, 1581, 296, 5985, 'p', false},
    {"s02640", "m00090", "VENDREG_IPFQ", 50, 1582, 297, 5987, 'p', false},
    {"s02646", "m00090", "POPR", 51, 1652, 303, 6331, 'p', false},
    {"s02649", "m00090", "VKBINI", 52, 1671, 306, 6395, 'p', false},
};

// Gives the 19 names m00083 to m00101. The statement table ends in m00090; the later blocks stay
// in the list so that the tests also prove that they add no update.
std::vector<std::string> chain_blocks() {
  std::vector<std::string> b;
  for (int n = 83; n <= 101; ++n) {
    char name[8];
    // Six characters and the closing zero take seven of the eight bytes.
    std::snprintf(name, sizeof name, "m%05d", n);
    b.push_back(name);
  }
  return b;
}

// Values are given and compared as binary32 bit patterns, so a changed order of operations shows
// up even where the printed decimal would look the same. MAKEB, for example, expects 41f00001, one
// unit in the last place above 30.
TEST(Voskuv7DvUpdates, WorkedChangesThroughTheRunner) {
  kx_testing::fresh_run run;
  struct Case {
    const char* what;
    // The update array is part of the input as well. VERNUM starts with 1 in it and must end with
    // 0, which proves that the routine writes the change even when it is nothing.
    std::string body;
    // The result lists the current array beside the change: a routine called this way must leave
    // the current values as they were.
    std::vector<std::string> expected;
  };
  // Two cases by hand. VST has the values 100 and 200 and the mapping 3, 1: element 1 takes pds 30
  // and gives 100 x (30 + 1) / 100 = 31, element 2 takes pds 10 and gives 200 x (10 + 2) / 100 =
  // 24. VTMFSD stores its first index fastest: 10 x (1 + 3) / 100 = 0.4, 20 x (2 + 4) / 100 = 1.2,
  // 30 x (5 + 3) / 100 = 2.4 and 40 x (6 + 4) / 100 = 4, where the expected bits lie one unit
  // below the nearest binary32 value.
  const Case cases[] = {
      {"INCOMEEV 3 x 7 / 100",
       "routine s02562\nset 1 1\narray c00181 r 1 1 : 40400000\narray u00181 r 1 1 : 00000000\n"
       "array v00257 r 1 1 : 40e00000\n",
       {"fxresult 1", "routine s02562 ier 0 nzdz 0 nndz 0", "array c00181 r 1 1 : 40400000",
        "array u00181 r 1 1 : 3e570a3d"}},
      {"MAKEB 200 x (10/100 + 5/100)",
       "routine s02392\nset 1 1\nset 2 1\nset 5 1\narray c00011 r 3 1 1 1 : 43480000\n"
       "array u00011 r 3 1 1 1 : 00000000\narray v00013 r 3 1 1 1 : 41200000\narray v00014 r 3 1 1 1 : 40a00000\n",
       {"fxresult 1", "routine s02392 ier 0 nzdz 0 nndz 0", "array c00011 r 3 1 1 1 : 43480000",
        "array u00011 r 3 1 1 1 : 41f00001"}},
      {"VERNUM changes by 0",
       "routine s02382\narray c00001 r 1 1 : 41100000\narray u00001 r 1 1 : 3f800000\n",
       {"fxresult 1", "routine s02382 ier 0 nzdz 0 nndz 0", "array c00001 r 1 1 : 41100000",
        "array u00001 r 1 1 : 00000000"}},
      // Element 1 of set 3 is element 3 of set 2, element 2 is element 1.
      {"VST reads pds at the mapped element",
       "routine s02411\nset 1 1\nset 2 3\nset 3 2\nsubset 1 3 2 : 3 1\n"
       "array c00030 r 2 2 1 : 42c80000 43480000\narray u00030 r 2 2 1 : 00000000 00000000\n"
       "array v00001 r 2 3 1 : 41200000 41a00000 41f00000\narray v00035 r 2 2 1 : 3f800000 40000000\n",
       {"fxresult 1", "routine s02411 ier 0 nzdz 0 nndz 0", "array c00030 r 2 2 1 : 42c80000 43480000",
        "array u00030 r 2 2 1 : 41f80000 41c00000"}},
      {"UTILSAVE (qsave - pop) / 100 x UTILSAVE",
       "routine s02481\nset 1 1\narray c00100 r 1 1 : 40800000\narray u00100 r 1 1 : 00000000\n"
       "array v00028 r 1 1 : 40a00000\narray v00037 r 1 1 : 40400000\n",
       {"fxresult 1", "routine s02481 ier 0 nzdz 0 nndz 0", "array c00100 r 1 1 : 40800000",
        "array u00100 r 1 1 : 3da3d70a"}},
      // pt by the first index only: both j of one i take the same pt.
      {"VTMFSD reads pt(i)",
       "routine s02500\nset 1 1\nset 2 2\nset 3 2\n"
       "array c00119 r 4 2 2 1 1 : 41200000 41a00000 41f00000 42200000\n"
       "array u00119 r 4 2 2 1 1 : 00000000 00000000 00000000 00000000\n"
       "array v00151 r 4 2 2 1 1 : 3f800000 40000000 40a00000 40c00000\narray v00152 r 1 2 : 40400000 40800000\n",
       {"fxresult 1", "routine s02500 ier 0 nzdz 0 nndz 0",
        "array c00119 r 4 2 2 1 1 : 41200000 41a00000 41f00000 42200000",
        "array u00119 r 4 2 2 1 1 : 3ecccccc 3f999999 40199999 407fffff"}},
      // 1e8 + 1 - 1e8 is 1 in the binary64 sum (0 in binary32 steps);
      // -(1 x (100 x 1) / 100) = -1.
      {"VENDREG_FPIQ sums EVFB x peb in binary64",
       "routine s02639\nset 1 1\nset 5 1\nset 6 3\narray c00008 r 3 3 1 1 : 4cbebc20 3f800000 ccbebc20\n"
       "array c00296 r 1 1 : 42c80000\narray u00296 r 1 1 : 00000000\narray c00812 r 1 1 : 3f800000\n"
       "array v00009 r 3 3 1 1 : 3f800000 3f800000 3f800000\n",
       {"fxresult 1", "routine s02639 ier 0 nzdz 0 nndz 0", "array c00296 r 1 1 : 42c80000",
        "array u00296 r 1 1 : bf800000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THAT(run_updates_case(c.body), ElementsAreArray(c.expected));
    // Storage and tables are global, so sets and arrays of one case would otherwise still be there
    // for the next.
    model_program::storage::reset_state();
    frame::tables::reset();
  }
}

// The number after rangefail is the csno of the coefficient, not its place in the chain: 3 stands
// for VDFB, although VDFB is the second update.
TEST(Voskuv7DvUpdates, AFailedRangeCheckEndsTheBlockAtOnce) {
  kx_testing::fresh_run run;
  // The check of VDFB fails: VERNUM and VDFB are updated, nothing after.
  EXPECT_THAT(run_updates_case("block m00083\nset 1 1\nset 2 1\nset 5 1\nrangefail 3\nflag echo1 1\n"
                               "array c00001 r 1 1 : 00000000\narray u00001 r 1 1 : 00000000\n"
                               "array c00003 r 3 1 1 1 : 3f800000\narray u00003 r 3 1 1 1 : 00000000\n"
                               "array v00001 r 2 1 1 : 00000000\narray v00002 r 3 1 1 1 : 00000000\n"),
              ElementsAre("fxresult 1", "routine s02382 ier 0 nzdz 0 nndz 0", "routine s02384 ier 0 nzdz 0 nndz 0",
                          "check 3", "array c00001 r 1 1 : 00000000", "array c00003 r 3 1 1 1 : 3f800000",
                          "array u00001 r 1 1 : 00000000", "array u00003 r 3 1 1 1 : 00000000"));
  // The echo must name both routines that ran, including the one whose check failed, because its
  // line belongs to the update and not to the check.
  EXPECT_THAT(run.out_lines(), ElementsAre(" Update of \"VERNUM\"", " Update of \"VDFB\""));
  model_program::storage::reset_state();
  // The check of VDPP opens m00084: when it fails no update of the block is made.
  run.clear();
  // This case gives no sets and no arrays. It can pass only if the check comes before any routine
  // of the block is entered, and the empty echo below confirms it.
  EXPECT_THAT(run_updates_case("block m00084\nrangefail 18\nflag echo1 1\n"), ElementsAre("fxresult 1", "check 18"));
  EXPECT_THAT(run.out_lines(), ElementsAre());
  model_program::storage::reset_state();
  frame::tables::reset();
}

// What a chain run hands to the range checks, and the routines it calls.
class chain_watch : public frame::observer {
 public:
  std::int32_t fail_at = 0;  // the check that fails (0: the library decides)
  std::vector<std::string> events;
  void calling(std::string_view name) override { events.push_back(std::string(name)); }
  // Returning true means that the observer has decided; false leaves the decision to the library.
  // On a failure both flags change: contsi stops the chain, and rtsiok records that the
  // subinterval did not succeed. On a pass rtsiok is left alone, so an earlier failure would not
  // be wiped out.
  bool range_check(std::int32_t csno, bool& rtsiok, bool& contsi) override {
    events.push_back("check " + std::to_string(csno));
    if (fail_at == 0) return false;
    contsi = csno != fail_at;
    if (!contsi) rtsiok = false;
    return true;
  }
  bool memory_control(std::int32_t, bool) override { return true; }
};

// The chain as the main program runs it: block after block while contsi holds.
std::vector<std::string> run_chain(frame::update_context& ctx) {
  std::vector<std::string> called;
  const auto& m = voskuv7_dv::routines();
  ctx.contsi = true;
  for (const std::string& b : chain_blocks()) {
    // Noted before the block runs, so that the block in which the chain stops is the last entry of
    // the list.
    called.push_back(b);
    frame::find_block(m, b)->run.update(ctx);
    if (!ctx.contsi) break;
  }
  return called;
}

// The events of a whole chain from the statement table, up to a check that fails.
std::vector<std::string> expected_events(std::int32_t fail_at) {
  std::vector<std::string> e;
  for (const statement& s : kStatements) {
    e.push_back(s.routine);
    if (s.checked) e.push_back("check " + std::to_string(s.csno));
    // With fail_at 3 the list is s02382, s02384, "check 3". No statement has csno 0, so 0 yields
    // the events of the whole chain. The test comes after the check has been added, since the
    // failing check is itself an event.
    if (s.csno == fail_at) break;
  }
  return e;
}

// The block that stops the chain and the event that stops it are tested separately, because the
// check of VDPP runs in another block than its update.
TEST_F(UpdateDirect, TheChainStopsWhereARangeCheckAsksForTheSubintervalAgain) {
  chain_watch watch;
  frame::seam::current = &watch;
  struct Case {
    std::int32_t fail_at;
    std::string last_block;
  };
  // The four places differ in kind: 3 fails in the middle of a block, 18 fails at the start of the
  // block after its update, 30 is the last check of m00084, and 146 lies several blocks further
  // on, after a run of unchecked updates.
  for (const Case& c : {Case{3, "m00083"}, Case{18, "m00084"}, Case{30, "m00084"}, Case{146, "m00087"}}) {
    SCOPED_TRACE(c.fail_at);
    watch.events.clear();
    watch.fail_at = c.fail_at;
    frame::update_context ctx = context();
    const auto called = run_chain(ctx);
    EXPECT_EQ(called.back(), c.last_block);
    EXPECT_FALSE(ctx.contsi);
    EXPECT_FALSE(ctx.rtsiok);
    EXPECT_THAT(watch.events, ElementsAreArray(expected_events(c.fail_at)));
  }
}

TEST_F(UpdateDirect, WithUpdatedValuesUntestedTheWholeChainRunsWithItsEcho) {
  // The library's range test itself: with "n" for updated values it tests nothing.
  t::numcs = 900;
  // Since fail_at stays 0, the checks go to the library's own code, which needs these tables; the
  // other chain test never gets that far.
  t::csnind.allocate(900);
  chain_watch watch;
  frame::seam::current = &watch;
  fvinc1::echo1 = true;
  frame::update_context ctx = context();
  ctx.udrtst = 'n';
  const auto called = run_chain(ctx);
  EXPECT_THAT(called, ElementsAreArray(chain_blocks()));
  EXPECT_TRUE(ctx.contsi);
  EXPECT_THAT(watch.events, ElementsAreArray(expected_events(0)));
  // One echo line for each row of the table, in table order; the checks add none.
  std::vector<std::string> echo;
  for (const statement& s : kStatements) echo.push_back(" Update of \"" + std::string(s.coefficient) + "\"");
  EXPECT_THAT(run.out_lines(), ElementsAreArray(echo));
  // TearDown does not restore these two globals, so the test does it itself.
  fvinc1::echo1 = false;
  t::numcs = 0;
}

// Every update routine in its frame: the record it leaves for the
// arithmetic-error report, its call-info name, the kind it hands on, and
// its place in its block.
class frame_watch : public frame::observer {
 public:
  // The texts are copied into strings because the state they come from is global and is
  // overwritten by the next routine or popped when this one returns.
  struct seen {
    std::string action, place, igtp, callinfo;
    std::int32_t igno, actno1, actno2;
    char kind;
    std::int32_t csno;
  };
  std::vector<seen> started;
  void routine_started(const frame::identity& id) override {
    const auto& e = aritherror::state;
    const auto& ci = kx_callinfo::cinfo;
    // stack_ptr counts the entries, so the top one has the index stack_ptr - 1. It can be read
    // only now, while the routine is running; after the return the stack is empty again.
    started.push_back({std::string(e.currentaction.trimmed()), std::string(e.currentaction2.trimmed()),
                       std::string(e.currentigtp.view()),
                       std::string(ci.stack_name[static_cast<std::size_t>(ci.stack_ptr - 1)].trimmed()), e.currentigno,
                       e.currentactno1, e.currentactno2, id.update_kind, id.csno});
  }
  // Passes every check, so that no statement is kept from running by the value of another.
  bool range_check(std::int32_t, bool&, bool& contsi) override {
    contsi = true;
    return true;
  }
  bool memory_control(std::int32_t, bool) override { return true; }
};

TEST_F(UpdateDirect, EveryUpdateRoutineRunsInItsFrameAndItsPlace) {
  // Done before the first routine runs, because the observer reads the call-info stack from inside
  // each of them.
  kx_callinfo::init_callinfo(0.05f, 55, {});
  const auto& m = voskuv7_dv::routines();
  // Runs on across all blocks and is not reset per block: the k-th update step of the chain
  // belongs to the k-th row of the table.
  std::size_t k = 0;
  for (const std::string& b : chain_blocks()) {
    const frame::block_info* block = frame::find_block(m, b);
    ASSERT_NE(block, nullptr) << b;
    ASSERT_EQ(block->fam(), frame::family::update);
    for (const frame::update_step& step : block->update_steps) {
      // A block's steps also include other kinds, such as range checks, which have no row of their
      // own.
      if (step.kind != frame::update_step_kind::update) continue;
      // An update step too many stops the test here, before the table is read past its end. A step
      // too few is found by the count after the loops.
      ASSERT_LT(k, std::size(kStatements));
      const statement& s = kStatements[k++];
      SCOPED_TRACE(s.routine);
      EXPECT_EQ(step.name, s.routine);
      EXPECT_EQ(b, s.block);
      EXPECT_EQ(step.number, s.igno);
      EXPECT_EQ(step.coefficient, s.coefficient);
      const frame::routine_info& r = routine(s.routine);
      EXPECT_EQ(r.csno, s.csno);
      frame_watch watch;
      frame::seam::current = &watch;
      frame::update_context ctx = context();
      r.run.update(ctx);
      // The observer dies with this pass of the loop. The pointer is cleared before the next
      // assertion, which may leave the test at once.
      frame::seam::current = nullptr;
      ASSERT_EQ(watch.started.size(), 1u);
      const auto& seen = watch.started[0];
      EXPECT_EQ(seen.action, "update of coefficient \"" + std::string(s.coefficient) + "\"");
      EXPECT_EQ(seen.place, "at line " + std::to_string(s.nro_line) + " in the NRO file");
      EXPECT_EQ(seen.igtp, "ud");
      EXPECT_EQ(seen.callinfo, "update " + std::string(s.coefficient));
      EXPECT_EQ(seen.igno, s.igno);
      EXPECT_EQ(seen.actno1, s.update_no);
      EXPECT_EQ(seen.actno2, 0);
      EXPECT_EQ(seen.kind, s.kind);
      EXPECT_EQ(seen.csno, s.csno);
      EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);  // popped
    }
  }
  EXPECT_EQ(k, std::size(kStatements));
}

// Kept and current values differ in each row, so the result tells which of them a method started
// from. VERNUM, whose change is 0, shows this alone: Euler gives the current 5, midpoint the kept
// 9, and Gragg in pass 3 of 2 steps the mean (5 + 9) / 2 = 7.
TEST_F(UpdateDirect, TheSolutionMethodReachesOnlyTheNewValue) {
  constexpr std::int32_t kDwk = 63;
  const std::string dwk = run.path("data.dwk");  // open_spec keeps a view of the name
  rt::open_spec spec{.name = dwk,
                     .status = rt::open_status::new_file,
                     .access = rt::access_mode::direct,
                     .form = rt::form_kind::unformatted,
                     .recl = 64};
  ASSERT_TRUE(rt::open_unit(kDwk, spec).ok());
  struct Case {
    const char* routine;
    std::int32_t csno;
    const char* method;
    std::int32_t kstep, nstep;
    // With a change the midpoint rows start from the kept 0 and add it twice: INCOMEEV gives 0 + 2
    // x 0.21 = 0.42 and MAKEB 0 + 2 x 30 = 60, one unit in the last place higher. Euler adds it
    // once to the current value, 200 + 30 = 230.
    float current, kept, expected;
  };
  // VERNUM (change 0); INCOMEEV 3 x 7 (change 0.21); MAKEB 200, 10, 5.
  const Case cases[] = {
      {"s02382", 1, "euler", 1, 2, 5.0f, 9.0f, 5.0f},
      {"s02382", 1, "midpt", 2, 2, 5.0f, 9.0f, 9.0f},
      {"s02382", 1, "gragg", 3, 2, 5.0f, 9.0f, 7.0f},
      {"s02562", 181, "midpt", 2, 2, 3.0f, 0.0f, std::bit_cast<float>(0x3ed70a3du)},
      {"s02392", 11, "euler", 1, 2, 200.0f, 0.0f, 230.0f},
      {"s02392", 11, "midpt", 2, 2, 200.0f, 0.0f, std::bit_cast<float>(0x42700001u)},
  };
  direct_array('v', 257)[0] = 7.0f;  // yev
  direct_array('v', 13)[0] = 10.0f;  // qca
  direct_array('v', 14)[0] = 5.0f;   // pca
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.routine) + " " + c.method);
    const std::vector<float> kept{c.kept};
    // The kept value goes to position 3 of the work file, where dwkpos sends the routine to read
    // it. Each case overwrites the value of the one before.
    wrvda(kDwk, 3, 1, true, 1, kept, false, 0, {}, errmes.ref());
    direct_array('c', c.csno)[0] = c.current;
    fvinc1::method = c.method;
    frame::update_context ctx = context();
    ctx.dwkun = kDwk;
    ctx.kstep = c.kstep;
    ctx.nstep = c.nstep;
    routine(c.routine).run.update(ctx);
    // Compared as hex text, so a mismatch in the last bit is visible in the failure message.
    EXPECT_EQ(hex(direct_array('u', c.csno)[0]), hex(c.expected));
    EXPECT_EQ(direct_array('c', c.csno)[0], c.current);  // the current values stay
  }
}

// The built-in number is compared with the run's table when the routine runs. Seven elements
// against six must end the program with a message naming both numbers and the update, not produce
// a partly filled array.
TEST_F(UpdateDirect, ExpenditureCategoriesMustKeepTheirBuiltInNumber) {
  frame::tables::set_size(19, 7);
  // The routine does not return from this call, so it runs inside a helper that turns the exit
  // into a code.
  const int code = kx_testing::exit_code_of([&] {
    frame::update_context ctx = context();
    routine("s02631").run.update(ctx);
  });
  EXPECT_EQ(code, rt::kExitInternal);
  EXPECT_THAT(run.out() + run.err(), ::testing::HasSubstr("E-Set 19 has 7 elements; the program was built for 6"));
  EXPECT_THAT(run.out() + run.err(), ::testing::HasSubstr("update GDPEXP_FPIQ"));
}

}  // namespace
