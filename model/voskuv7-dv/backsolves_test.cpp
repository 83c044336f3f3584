// The backsolve routines and blocks of voskuv7-dv: every routine in its
// frame and its block against the model's table of backsolved variables,
// the order of a column's run, and values derived by hand where a routine
// forms part of its value in binary64.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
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
#include "solver/base/test_support.h"
#include "solver/model/aritherror.h"
#include "solver/model/fvinc1_run_flags.h"
#include "solver/model/fvinc1_settings.h"

namespace {

using ::testing::ElementsAreArray;

// One backsolved variable: its routine and block, and the equation that gives it.
struct backsolved {
  const char* routine;
  const char* block;
  const char* variable;
  std::int32_t vcno;
  const char* equation;
  std::int32_t eqno, igno;
};
const backsolved kBacksolved[] = {
    {"s02278", "m00076", "del_tbalc", 240, "E_del_tbalc", 161, 896},
    {"s02279", "m00076", "vsave", 362, "E_vsave", 283, 1618},
    {"s02280", "m00076", "vdepr", 361, "E_vdepr", 282, 1617},
    {"s02281", "m00076", "vnetinv", 360, "E_vnetinv", 281, 1616},
    {"s02282", "m00076", "qnetinv", 359, "E_qnetinv", 280, 1615},
    {"s02283", "m00076", "amdstwistave", 149, "E_amdstwistave", 67, 583},
    {"s02284", "m00076", "afetwistave", 69, "E_afetwistave", 8, 346},
    {"s02285", "m00076", "aidmtwist", 140, "E_aidmtwist", 63, 560},
    {"s02286", "m00076", "agdmtwist", 131, "E_agdmtwist", 55, 541},
    {"s02287", "m00076", "apdmtwist", 123, "E_apdmtwist", 46, 519},
    {"s02288", "m00076", "afdmtwist", 72, "E_afdmtwist", 14, 364},
    {"s02289", "m00076", "admtwist", 77, "E_admtwist", 15, 368},
    {"s02290", "m00076", "aim", 139, "E_aim", 62, 559},
    {"s02291", "m00076", "aid", 138, "E_aid", 61, 558},
    {"s02292", "m00076", "agm", 130, "E_agm", 54, 540},
    {"s02293", "m00076", "agd", 129, "E_agd", 53, 539},
    {"s02294", "m00076", "apm", 122, "E_apm", 45, 518},
    {"s02295", "m00077", "apd", 121, "E_apd", 44, 517},
    {"s02296", "m00077", "afm", 71, "E_afm", 13, 363},
    {"s02297", "m00077", "afd", 70, "E_afd", 12, 362},
    {"s02298", "m00077", "vgdpexp", 317, "E_vgdpexp", 238, 1491},
    {"s02299", "m00077", "qgdpexp", 316, "E_qgdpexp", 237, 1490},
    {"s02300", "m00077", "pgdpexp", 315, "E_pgdpexp", 236, 1489},
    {"s02301", "m00077", "qfactorOLD", 343, "E_qfactorOLD", 264, 1583},
    {"s02302", "m00077", "pm_cr", 244, "E_pm_cr", 165, 923},
    {"s02303", "m00077", "pmw", 226, "E_pmw", 147, 868},
    {"s02304", "m00077", "vxwfob", 205, "E_vxwfob", 134, 846},
    {"s02305", "m00077", "vmwcif", 206, "E_vmwcif", 138, 852},
    {"s02306", "m00077", "qxw", 231, "E_qxw", 152, 878},
    {"s02307", "m00077", "CNTqpr", 281, "E_CNTqpr", 202, 1048},
    {"s02308", "m00077", "CNTqia", 282, "E_CNTqia", 203, 1050},
    {"s02309", "m00077", "expand", 188, "E_expand", 106, 746},
    {"s02310", "m00077", "aint", 56, "E_aint", 21, 402},
    {"s02311", "m00077", "qpev", 260, "E_qpev", 174, 969},
    {"s02312", "m00078", "CNTqxs", 289, "E_CNTqxs", 210, 1064},
    {"s02313", "m00078", "pgm", 18, "E_pgm", 87, 685},
    {"s02314", "m00078", "ppd", 21, "E_ppd", 84, 680},
    {"s02315", "m00078", "CNTqgm", 286, "E_CNTqgm", 207, 1058},
    {"s02316", "m00078", "CNTtech_atmfsd", 304, "E_CNTtech_atmfsd", 225, 1094},
    {"s02317", "m00078", "CNTqo", 270, "E_CNTqo", 191, 1026},
    {"s02318", "m00078", "qgm", 16, "E_qgm", 52, 536},
    {"s02319", "m00078", "pva", 57, "E_pva", 7, 345},
    {"s02320", "m00078", "qid", 23, "E_qid", 59, 554},
    {"s02321", "m00078", "afe", 63, "E_afe", 20, 398},
    {"s02322", "m00078", "CNTtech_afe", 300, "E_CNTtech_afe", 221, 1086},
    {"s02323", "m00078", "CNTtech_aint", 302, "E_CNTtech_aint", 223, 1090},
    {"s02324", "m00078", "CNTtech_af", 303, "E_CNTtech_af", 224, 1092},
    {"s02325", "m00078", "CNTalleffcr", 293, "E_CNTalleffcr", 214, 1072},
    {"s02326", "m00078", "pfe", 11, "E_pfe", 97, 713},
    {"s02327", "m00078", "pint", 54, "E_pint", 5, 324},
    {"s02328", "m00078", "pfob", 32, "E_pfob", 76, 635},
    {"s02329", "m00079", "qva", 58, "E_qva", 2, 301},
    {"s02330", "m00079", "pfm", 6, "E_pfm", 83, 671},
    {"s02331", "m00079", "CNTqgd", 287, "E_CNTqgd", 208, 1060},
    {"s02332", "m00079", "CNTtech_ams", 305, "E_CNTtech_ams", 226, 1096},
    {"s02333", "m00079", "qpm", 20, "E_qpm", 43, 514},
    {"s02334", "m00079", "ppm", 22, "E_ppm", 85, 681},
    {"s02335", "m00079", "qmw", 235, "E_qmw", 156, 886},
    {"s02336", "m00079", "CNTqfeer", 274, "E_CNTqfeer", 195, 1034},
    {"s02337", "m00079", "c1_cr", 245, "E_c1_cr", 166, 925},
    {"s02338", "m00079", "qxs", 31, "E_qxs", 66, 582},
    {"s02339", "m00079", "CNTqca", 271, "E_CNTqca", 192, 1028},
    {"s02340", "m00079", "CNTtech_ao", 299, "E_CNTtech_ao", 220, 1084},
    {"s02341", "m00079", "qim", 24, "E_qim", 60, 555},
    {"s02342", "m00079", "CNTqms", 291, "E_CNTqms", 212, 1068},
    {"s02343", "m00079", "c3_cr", 247, "E_c3_cr", 168, 929},
    {"s02344", "m00079", "CNTqid", 284, "E_CNTqid", 205, 1054},
    {"s02345", "m00079", "CNTqpd", 280, "E_CNTqpd", 201, 1046},
    {"s02346", "m00080", "qpd", 19, "E_qpd", 42, 513},
    {"s02347", "m00080", "pcif", 33, "E_pcif", 77, 644},
    {"s02348", "m00080", "pmds", 34, "E_pmds", 78, 647},
    {"s02349", "m00080", "CNTqe", 272, "E_CNTqe", 193, 1030},
    {"s02350", "m00080", "qint", 55, "E_qint", 1, 297},
    {"s02351", "m00080", "CNTendw", 297, "E_CNTendw", 218, 1080},
    {"s02352", "m00080", "CNTtech_ava", 301, "E_CNTtech_ava", 222, 1088},
    {"s02353", "m00080", "ps", 12, "E_ps", 24, 415},
    {"s02354", "m00080", "pgd", 17, "E_pgd", 86, 684},
    {"s02355", "m00080", "pes", 7, "E_pes", 98, 714},
    {"s02356", "m00080", "pfa", 60, "E_pfa", 16, 369},
    {"s02357", "m00080", "qgd", 15, "E_qgd", 51, 535},
    {"s02358", "m00080", "compvalad", 216, "E_compvalad", 133, 828},
    {"s02359", "m00080", "qfm", 4, "E_qfm", 11, 361},
    {"s02360", "m00080", "pca", 14, "E_pca", 26, 433},
    {"s02361", "m00080", "qfa", 61, "E_qfa", 4, 316},
    {"s02362", "m00080", "qca", 13, "E_qca", 22, 413},
    {"s02363", "m00081", "afa", 62, "E_afa", 18, 378},
    {"s02364", "m00081", "atmfsd", 154, "E_atmfsd", 75, 632},
    {"s02365", "m00081", "ptrans", 150, "E_ptrans", 71, 608},
    {"s02366", "m00081", "c2_cr", 246, "E_c2_cr", 167, 927},
    {"s02367", "m00081", "CNTqgr", 285, "E_CNTqgr", 206, 1056},
    {"s02368", "m00081", "CNTqfe", 275, "E_CNTqfe", 196, 1036},
    {"s02369", "m00081", "qfd", 2, "E_qfd", 10, 360},
    {"s02370", "m00081", "qtmfsd", 151, "E_qtmfsd", 70, 595},
    {"s02371", "m00081", "qia", 136, "E_qia", 57, 546},
    {"s02372", "m00081", "pfd", 5, "E_pfd", 82, 670},
    {"s02373", "m00081", "CNTqim", 283, "E_CNTqim", 204, 1052},
    {"s02374", "m00081", "CNTalleffr", 292, "E_CNTalleffr", 213, 1070},
    {"s02375", "m00081", "qfe", 10, "E_qfe", 6, 344},
    {"s02376", "m00081", "CNTqfm", 277, "E_CNTqfm", 198, 1040},
    {"s02377", "m00081", "CNTtechr", 298, "E_CNTtechr", 219, 1082},
    {"s02378", "m00081", "CNTqfr", 276, "E_CNTqfr", 197, 1038},
    {"s02379", "m00081", "CNTqfd", 278, "E_CNTqfd", 199, 1042},
    {"s02380", "m00082", "CNTqpm", 279, "E_CNTqpm", 200, 1044},
    {"s02381", "m00082", "pfactreal", 209, "E_pfactreal", 126, 803},
};

const char* const kBacksolveBlocks[] = {"m00076", "m00077", "m00078", "m00079", "m00080", "m00081", "m00082"};

using voskuv7_dv::block_tests::hex;

// Arrays by kind and number: 64 elements each, zero unless a test sets them
// (every array over sets of one element and the built-in extents).
std::map<std::pair<char, std::int32_t>, std::vector<float>>& store() {
  static std::map<std::pair<char, std::int32_t>, std::vector<float>> s;
  return s;
}
std::vector<float>& array(char kind, std::int32_t n) {
  auto& v = store()[{kind, n}];
  if (v.empty()) v.assign(64, 0.0f);
  return v;
}

// Sets of one element (the sets of built-in extents at their size), every
// subset map onto element 1.
class Backsolve : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  frame::array_table saved = frame::arrays;

  void SetUp() override {
    store().clear();
    frame::tables::reset();
    std::vector<std::int32_t> sizes(60, 1);
    sizes[19 - 1] = 6;
    sizes[20 - 1] = 2;
    sizes[21 - 1] = 8;
    sizes[22 - 1] = 7;
    frame::tables::sets(sizes);
    for (std::int32_t ss = 1; ss <= 40; ++ss) frame::tables::subset(ss, {1});
    fvinc1::reset_settings();
    frame::arrays.coefficient = [](std::int32_t n) { return array('c', n).data(); };
    frame::arrays.variable = [](std::int32_t n) { return array('v', n).data(); };
  }
  void TearDown() override {
    frame::arrays = saved;
    frame::seam::current = nullptr;
    frame::tables::reset();
    store().clear();
  }
  void run_routine(std::string_view name) {
    const frame::routine_info* r = frame::find_routine(voskuv7_dv::routines(), name);
    ASSERT_NE(r, nullptr) << name;
    frame::backsolve_context ctx(errmes.ref());
    r->run.backsolve(ctx);
  }
};

// What a routine leaves for the arithmetic-error report when it starts.
class record_watch : public frame::observer {
 public:
  std::vector<std::string> seen;
  void routine_started(const frame::identity&) override {
    const auto& e = aritherror::state;
    const auto& ci = kx_callinfo::cinfo;
    seen.push_back(std::string(ci.stack_name[static_cast<std::size_t>(ci.stack_ptr - 1)].trimmed()) + "|" +
                   std::string(e.currentaction.trimmed()) + "|" + std::string(e.currentaction2.trimmed()) + "|" +
                   std::string(e.currentigtp.view()) + "|" + std::to_string(e.currentigno) + "|" +
                   std::to_string(e.currentactno1) + "|" + std::to_string(e.currentactno2));
  }
  bool memory_control(std::int32_t igno, bool before) override {
    seen.push_back((before ? "before " : "after ") + std::to_string(igno));
    return true;
  }
};

TEST_F(Backsolve, EveryRoutineRunsInItsFrameAndItsPlace) {
  kx_callinfo::init_callinfo(0.05f, 55, {});
  fvinc1::echo1 = true;
  const auto& m = voskuv7_dv::routines();
  std::vector<std::string> expected, echo;
  record_watch watch;
  frame::seam::current = &watch;
  for (const char* b : kBacksolveBlocks) {
    const frame::block_info* block = frame::find_block(m, b);
    ASSERT_NE(block, nullptr) << b;
    ASSERT_EQ(block->fam(), frame::family::backsolve);
    std::vector<std::string> names;
    for (const frame::backsolve_step& s : block->backsolve_steps) names.emplace_back(s.name);
    std::vector<std::string> table;
    for (const backsolved& x : kBacksolved) {
      if (std::string(x.block) != b) continue;
      table.emplace_back(x.routine);
      const std::string v(x.variable), eq(x.equation);
      expected.push_back("backsolve " + v + "|backsolve for variable \"" + v + "\"| using equation \"" + eq + "\"|bs|" +
                         std::to_string(x.igno) + "|" + std::to_string(x.eqno) + "|" + std::to_string(x.vcno));
      expected.push_back("after " + std::to_string(x.igno));
      echo.push_back("  Backsolving for variable '" + v + "' using equation '" + eq + "'");
      const frame::routine_info* r = frame::find_routine(m, x.routine);
      ASSERT_NE(r, nullptr) << x.routine;
      EXPECT_EQ(r->vcno, x.vcno) << x.routine;
      EXPECT_EQ(r->eqno, x.eqno) << x.routine;
    }
    EXPECT_THAT(names, ElementsAreArray(table)) << b;
    frame::backsolve_context ctx(errmes.ref());
    block->run.backsolve(ctx);
  }
  frame::seam::current = nullptr;
  fvinc1::echo1 = false;
  EXPECT_THAT(watch.seen, ElementsAreArray(expected));
  EXPECT_THAT(run.out_lines(), ElementsAreArray(echo));
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
  std::size_t routines = 0;
  for (const auto& r : m.routines) routines += r.fam() == frame::family::backsolve ? 1 : 0;
  EXPECT_EQ(routines, std::size(kBacksolved));
}

// Every backsolved array NaN before a column, the other arrays finite: the
// blocks in their order leave no backsolved component NaN, since each
// routine reads only what the solve or an earlier routine of the column gave.
TEST_F(Backsolve, AColumnFillsEveryBacksolvedArrayBeforeItIsRead) {
  const auto& m = voskuv7_dv::routines();
  std::vector<std::int32_t> backsolved;
  for (const char* b : kBacksolveBlocks) {
    const frame::block_info* block = frame::find_block(m, b);
    if (block == nullptr) continue;
    for (const frame::backsolve_step& s : block->backsolve_steps) {
      backsolved.push_back(frame::find_routine(m, s.name)->vcno);
    }
  }
  for (std::int32_t n = 1; n <= 900; ++n) array('c', n).assign(64, 0.5f);
  for (std::int32_t n = 1; n <= 379; ++n) array('v', n).assign(64, 0.25f);
  for (std::int32_t v : backsolved) array('v', v).assign(64, std::numeric_limits<float>::quiet_NaN());
  frame::backsolve_context ctx(errmes.ref());
  for (const char* b : kBacksolveBlocks) {
    if (const frame::block_info* block = frame::find_block(m, b)) block->run.backsolve(ctx);
  }
  for (std::int32_t v : backsolved) {
    // The components a run over sets of one element writes: one, or the
    // built-in extent of the variable's second set.
    const std::size_t n = v == 315 || v == 316 || v == 317               ? 6
                          : v == 281 || v == 282 || v == 285 || v == 276 ? 2
                          : v == 292                                     ? 8
                          : v == 298                                     ? 7
                                                                         : 1;
    for (std::size_t k = 0; k < n; ++k) EXPECT_FALSE(std::isnan(array('v', v)[k])) << "variable " << v << " " << k;
  }
}

TEST_F(Backsolve, TradeBalanceAddsItsThirtyTermsInBinary64) {
  // t3 = -pds = -1e8, t16 = atf = 1, t24 = -tx = 1e8 (G = 1, C00621 = 1,
  // C00526 = -1, everything else 0): 1 in binary64, 0 in binary32 steps.
  array('c', 158)[0] = 100.0f;  // VXW
  array('c', 767)[0] = 1.0f;
  array('c', 621)[0] = 1.0f;
  array('c', 526)[0] = -1.0f;
  array('v', 1)[0] = 1e8f;     // pds
  array('v', 156)[0] = 1.0f;   // atf
  array('v', 160)[0] = -1e8f;  // tx
  run_routine("s02278");
  EXPECT_EQ(hex(array('v', 240)[0]), "bf800000");
}

TEST_F(Backsolve, TwistAveragesMultiplyTheirSumInBinary64) {
  // C00886 x (1 x 1e8 + 1 x 1 + 1 x -1e8) over set 1 of three elements:
  // 3 x 1 = 3 (in binary32 steps the sum would be 0).
  frame::tables::set_size(1, 3);
  array('c', 29) = std::vector<float>(64, 1.0f);  // VMSB
  auto& amdstwist = array('v', 145);
  // (i, s, r) with r = 1: elements 1, 2, 3 are s = 1, 2, 3.
  amdstwist[0] = 1e8f;
  amdstwist[1] = 1.0f;
  amdstwist[2] = -1e8f;
  array('c', 886) = std::vector<float>(64, 3.0f);
  run_routine("s02283");
  EXPECT_EQ(hex(array('v', 149)[0]), "40400000");
  // afetwistave reads VFP at the element of set 13 that k of set 17 is.
  frame::tables::set_size(1, 1);
  frame::tables::set_size(13, 3);
  frame::tables::set_size(17, 2);
  frame::tables::subset(35, {3, 1});
  array('c', 31) = {2.0f, 5.0f, 7.0f};  // VFP over set 13
  array('v', 65) = {1.0f, 10.0f};       // afetwist over set 17
  array('c', 885) = {0.5f};
  run_routine("s02284");
  EXPECT_EQ(array('v', 69)[0], 0.5f * (7.0f * 1.0f + 2.0f * 10.0f));
}

TEST_F(Backsolve, ConditionalFactorsOfTheProductionSide) {
  // ps with both tests holding: 1e8 - (1e8 - 1) cancels in binary64 to 1
  // (0 in binary32 steps): k1 qc = 1e8, k2 qo = -1e8, k4 pds - to = 1.
  array('c', 10)[0] = 1.0f;  // MAKES
  array('c', 11)[0] = 1.0f;  // MAKEB
  array('c', 82)[0] = 1.0f;
  array('c', 86)[0] = 1.0f;  // ESUBQ
  array('c', 434)[0] = 1.0f;
  array('v', 106)[0] = 1e8f;  // qc
  array('v', 52)[0] = 1e8f;   // qo
  array('v', 1)[0] = 1.0f;    // pds
  run_routine("s02353");
  EXPECT_EQ(hex(array('v', 12)[0]), "3f800000");
  // qc 0, qo 2, po 3, pds 4, to 5: (0 + (-2 + (-3 + (4 - 5)))) x 1 = -6.
  array('v', 106)[0] = 0.0f;
  array('v', 52)[0] = 2.0f;
  array('v', 51)[0] = 3.0f;
  array('v', 1)[0] = 4.0f;
  array('v', 45)[0] = 5.0f;
  run_routine("s02353");
  EXPECT_EQ(array('v', 12)[0], -6.0f);
  // MAKEB not above 0: -to x C00434, the other variables times 0.0.
  array('c', 11)[0] = 0.0f;
  run_routine("s02353");
  EXPECT_EQ(array('v', 12)[0], -5.0f);
  // pca with MAKEB not above 0 is -0.0 whatever its positive inputs.
  array('v', 12)[0] = 7.0f;  // ps
  run_routine("s02360");
  EXPECT_EQ(hex(array('v', 14)[0]), "80000000");
  // MAKEB above 0, MAKES not: ESUBQ qc + pds (the -0.0 factors leave po, ps, qo out).
  array('c', 11)[0] = 1.0f;
  array('c', 10)[0] = -1.0f;
  array('v', 106)[0] = 3.0f;
  run_routine("s02360");
  EXPECT_EQ(array('v', 14)[0], 3.0f + 4.0f);
  // qca: 0.0 where MAKES is not above 0 (here also NaN); else qo - (ps - po) x C00082.
  array('c', 10)[0] = std::numeric_limits<float>::quiet_NaN();
  run_routine("s02362");
  EXPECT_EQ(hex(array('v', 13)[0]), "00000000");
  array('c', 10)[0] = 2.0f;
  run_routine("s02362");
  EXPECT_EQ(array('v', 13)[0], 2.0f - (7.0f - 3.0f) * 1.0f);
}

TEST_F(Backsolve, ExpenditureCategoriesSelectTheirVariable) {
  // pinv 1, pgov 2, v41 3, qinv 4, v227 5, v236 6, v309..v314 7..12 at r = 1.
  const std::int32_t vars[] = {29, 38, 41, 137, 227, 236, 309, 310, 311, 312, 313, 314};
  for (std::size_t k = 0; k < std::size(vars); ++k) array('v', vars[k])[0] = static_cast<float>(k + 1);
  run_routine("s02298");
  run_routine("s02299");
  run_routine("s02300");
  const auto first6 = [](std::int32_t v) {
    return std::vector<float>(array('v', v).begin(), array('v', v).begin() + 6);
  };
  // vgdpexp: v41 + v309, pinv + qinv, pgov + v310, v311 + v313, v312 + v314, v227 + v236.
  EXPECT_THAT(first6(317),
              ElementsAreArray({3.0f + 7.0f, 1.0f + 4.0f, 2.0f + 8.0f, 9.0f + 11.0f, 10.0f + 12.0f, 5.0f + 6.0f}));
  EXPECT_THAT(first6(316), ElementsAreArray({7.0f, 4.0f, 8.0f, 9.0f, 10.0f, 6.0f}));
  EXPECT_THAT(first6(315), ElementsAreArray({3.0f, 1.0f, 2.0f, 11.0f, 12.0f, 5.0f}));
  // An infinite pinv: every category of vgdpexp is non-finite (0 x inf is
  // NaN), the selections of qgdpexp keep their values.
  array('v', 29)[0] = std::numeric_limits<float>::infinity();
  run_routine("s02298");
  run_routine("s02299");
  for (float v : first6(317)) EXPECT_FALSE(std::isfinite(v));
  EXPECT_TRUE(std::isnan(first6(317)[0]));
  EXPECT_THAT(first6(316), ElementsAreArray({7.0f, 4.0f, 8.0f, 9.0f, 10.0f, 6.0f}));
}

TEST_F(Backsolve, ArraysOfABuiltInExtentStopALargerSet) {
  struct Case {
    const char* routine;
    const char* callinfo;
    std::int32_t setno, size, extent;
  };
  const Case cases[] = {
      {"s02298", "backsolve vgdpexp", 19, 7, 6},    {"s02299", "backsolve qgdpexp", 19, 7, 6},
      {"s02300", "backsolve pgdpexp", 19, 5, 6},    {"s02307", "backsolve CNTqpr", 20, 3, 2},
      {"s02308", "backsolve CNTqia", 20, 3, 2},     {"s02367", "backsolve CNTqgr", 20, 3, 2},
      {"s02374", "backsolve CNTalleffr", 21, 9, 8}, {"s02377", "backsolve CNTtechr", 22, 8, 7},
      {"s02378", "backsolve CNTqfr", 20, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.routine);
    frame::tables::set_size(c.setno, c.size);
    run.clear();
    EXPECT_EQ(kx_testing::exit_code_of([&] { run_routine(c.routine); }), rt::kExitInternal);
    const std::string said = run.out() + run.err();
    EXPECT_THAT(said, ::testing::HasSubstr("E-Set " + std::to_string(c.setno) + " has " + std::to_string(c.size) +
                                           " elements; the program was built for " + std::to_string(c.extent)));
    EXPECT_THAT(said, ::testing::HasSubstr(c.callinfo));
    frame::tables::set_size(c.setno, c.extent);
    kx_callinfo::cinfo.stack_ptr = 0;
  }
}

TEST_F(Backsolve, DecompositionsByPositionAndByMatchingElement) {
  // CNTqfr over set 2 = {1e8, 1, -1e8} (DFTAX 1, pop 0, EVSCALFACT 100):
  // the binary64 sum is 1, times 100 x 0.01 (1 in binary32).
  frame::tables::set_size(2, 3);
  array('c', 55) = {1.0f, 1.0f, 1.0f};
  array('c', 56) = {1.0f, 1.0f, 1.0f};
  array('c', 198)[0] = 100.0f;
  array('v', 2) = {1e8f, 1.0f, -1e8f};
  array('v', 4) = {2.0f, 0.0f, 0.0f};
  run_routine("s02378");
  EXPECT_EQ(hex(array('v', 276)[0]), "3f800000");  // (1, first)
  EXPECT_EQ(hex(array('v', 276)[1]), "40000000");  // (1, second): qfm and MFTAX
  // CNTqfd = (DFTAX x (EVSCALFACT x 0.01)) x (qfd - pop): 0.4 x 0.01 x 1 and x 4.
  frame::tables::set_size(2, 2);
  array('c', 55) = {0.4f, 0.4f};
  array('c', 198)[0] = 1.0f;
  array('v', 2) = {1.0f, 4.0f};
  run_routine("s02379");
  EXPECT_EQ(hex(array('v', 278)[0]), "3b83126f");
  EXPECT_EQ(hex(array('v', 278)[1]), "3c83126f");
  // qia: every i takes qinv(r).
  array('v', 137)[0] = 3.5f;
  run_routine("s02371");
  EXPECT_EQ(array('v', 136)[0], 3.5f);
  EXPECT_EQ(array('v', 136)[1], 3.5f);
  // CNTtechr at position 5 is 0.0 (set 22 of its built-in 7).
  array('v', 298).assign(64, 9.0f);
  run_routine("s02377");
  EXPECT_EQ(hex(array('v', 298)[4]), "00000000");
  // CNTqgr with set 2 empty: 0 + 0 x K for both positions.
  frame::tables::set_size(2, 0);
  array('v', 285).assign(64, 9.0f);
  run_routine("s02367");
  EXPECT_EQ(hex(array('v', 285)[0]), "00000000");
  EXPECT_EQ(hex(array('v', 285)[1]), "00000000");
}

TEST_F(Backsolve, EndowmentDemandTakesOnlyTheElementsThatStandForIt) {
  // Set 6 of two elements; x of set 17 stands for e = 2, y of set 18 for
  // e = 2. e = 1 matches nothing: 0.0, even with a NaN afe at e = 1.
  frame::tables::set_size(6, 2);
  frame::tables::subset(34, {2});
  frame::tables::subset(36, {2});
  array('c', 77)[0] = 1.0f;
  array('v', 63) = {std::numeric_limits<float>::quiet_NaN(), 1.0f};  // afe
  array('v', 11) = {5.0f, 4.0f};                                     // pfe
  array('v', 65)[0] = 2.0f;                                          // afetwist
  array('v', 69)[0] = 0.5f;                                          // afetwistave
  array('v', 58)[0] = 3.0f;                                          // qva
  array('v', 57)[0] = 1.0f;                                          // pva
  run_routine("s02375");
  // U1 = -1 + 2 - 0.5 + 3 - (4 - 1 - 1) x 1 = 1.5; U2 = -1 + 3 - 2 = 0.
  EXPECT_EQ(hex(array('v', 10)[0]), "00000000");
  EXPECT_EQ(array('v', 10)[1], 1.5f);
}

TEST_F(Backsolve, SubtotalColumnsLeaveTheTotalInTheArrays) {
  // The blocks run for each column, the total last: the arrays end with
  // the values of the total whatever a subtotal column left.
  const auto& m = voskuv7_dv::routines();
  frame::backsolve_context ctx(errmes.ref());
  const auto column = [&](float pinv, float kb) {
    array('v', 29)[0] = pinv;
    array('v', 30)[0] = kb;
    for (const char* b : kBacksolveBlocks) frame::find_block(m, b)->run.backsolve(ctx);
  };
  column(10.0f, 20.0f);                  // a subtotal
  EXPECT_EQ(array('v', 361)[0], 30.0f);  // vdepr = pinv + kb
  column(1.0f, 2.0f);                    // the total
  EXPECT_EQ(array('v', 361)[0], 3.0f);
}

TEST_F(Backsolve, TotalsFormedInBinary64WhereTheFormulasSaySo) {
  // qfactorOLD: C00756 afereg 1e8, C00757 afelabreg 1, C00758 afendwxcreg
  // -1e8 total 1 in binary64 (0 in binary32 steps), times C00812 = 3.
  array('c', 756)[0] = 1.0f;
  array('c', 757)[0] = 1.0f;
  array('c', 758)[0] = 1.0f;
  array('c', 812)[0] = 3.0f;
  array('v', 93)[0] = 1e8f;
  array('v', 98)[0] = 1.0f;
  array('v', 101)[0] = -1e8f;
  run_routine("s02301");
  EXPECT_EQ(array('v', 343)[0], 3.0f);
  // afe: afelabreg, afelabact and afelab of the matching l enter the
  // binary64 sum one by one: 1e8 + 1 - 1e8 = 1.
  array('v', 93)[0] = 0.0f;
  array('v', 98)[0] = 1e8f;
  array('v', 97)[0] = 1.0f;
  array('v', 96)[0] = -1e8f;
  array('v', 101)[0] = 0.0f;
  run_routine("s02321");
  EXPECT_EQ(array('v', 63)[0], 1.0f);
  // CNTqxs (K = Kc = 1): t4 - t5 + t6 - t7 is binary32 (1e8 + 1 is 1e8),
  // from t8 on binary64 (- t9 + t10 = 0.5 - 1e8): -(1e8 + 0.5 - 1e8).
  array('c', 61)[0] = 1.0f;  // XTAXD
  array('c', 116)[0] = 1.0f;
  array('c', 131)[0] = 1.0f;    // FOBSHR
  array('c', 198)[0] = 100.0f;  // EVSCALFACT: 0.01 x 100 is 1 in binary32
  array('v', 1)[0] = 1e8f;      // pds: t4
  array('v', 37)[0] = 1.0f;     // pop: t6
  array('v', 145)[0] = -0.5f;   // amdstwist: t9
  array('v', 149)[0] = -1e8f;   // amdstwistave: t10
  run_routine("s02312");
  EXPECT_EQ(hex(array('v', 289)[0]), "bf000000");
}

TEST_F(Backsolve, OutputSideChoosesItsFactorsByTheMakeTests) {
  // CNTqca with K = PTAX x (EVSCALFACT x 0.01) = 2: MAKES not above 0
  // leaves -(K pop) = -6 whatever the other variables hold.
  array('c', 44)[0] = 2.0f;
  array('c', 198)[0] = 100.0f;
  array('c', 82)[0] = 1.0f;
  array('c', 434)[0] = 1.0f;
  array('c', 86)[0] = 3.0f;  // ESUBQ
  array('v', 37)[0] = 3.0f;  // pop
  for (std::int32_t v : {1, 45, 51, 52, 106}) array('v', v)[0] = 1.0f;
  run_routine("s02339");
  EXPECT_EQ(array('v', 271)[0], -6.0f);
  // Both tests holding: Bp 2, Bt -2, Ao -2 + 2 x -3 = -8, Aq 2 x -3 - 2 = -8, Ac 6:
  // T = 2 + 6 - 2 - 8 - 8 + 6 = -4.
  array('c', 10)[0] = 1.0f;
  array('c', 11)[0] = 1.0f;
  run_routine("s02339");
  EXPECT_EQ(array('v', 271)[0], 4.0f);
  // MAKES only: Bt -2, Ao -2, Aq -2: T = 6 - 2 - 2 - 2 = 0.
  array('c', 11)[0] = -1.0f;
  run_routine("s02339");
  EXPECT_EQ(array('v', 271)[0], 0.0f);
}

TEST_F(Backsolve, FactorUseOfAnElementNoSubsetStandsFor) {
  // Set 6 of two elements, subsets 34 and 36 both on element 2: for e = 1
  // CNTqfeer = -(C00348 pop + C00349 pva + C00350 qva + C00351 afetwistave).
  frame::tables::set_size(6, 2);
  frame::tables::subset(34, {2});
  frame::tables::subset(36, {2});
  array('c', 348) = {1.0f, 0.0f};
  array('c', 349) = {3.0f, 0.0f};
  array('c', 350) = {0.0f, 0.0f};
  array('c', 351) = {5.0f, 0.0f};
  array('v', 37)[0] = 2.0f;                                         // pop
  array('v', 57)[0] = 4.0f;                                         // pva
  array('v', 69)[0] = 6.0f;                                         // afetwistave
  array('v', 11) = {std::numeric_limits<float>::infinity(), 0.0f};  // pfe of e = 1 is read by no x or y
  run_routine("s02336");
  EXPECT_EQ(array('v', 274)[0], -(2.0f + 12.0f + 30.0f));
}

TEST(BacksolveRunner, TheLastBlockRunsThroughTheRoutineRunner) {
  kx_testing::fresh_run run;
  // CNTqpm = (MPTAX x (EVSCALFACT x 0.01)) x (qpm - pop) = (2 x 1) x (5 - 3);
  // pfactreal = pes - v00041 = 7 - 2.
  std::istringstream in(
      "fxcase 1\nblock m00082\nset 1 1\nset 2 1\nset 5 1\nset 6 1\n"
      "array c00050 r 2 1 1 : 40000000\narray c00198 r 1 1 : 42c80000\n"
      "array v00020 r 2 1 1 : 40a00000\narray v00037 r 1 1 : 40400000\narray v00279 r 2 1 1 : 00000000\n"
      "array v00007 r 3 1 1 1 : 40e00000\narray v00041 r 1 1 : 40000000\narray v00209 r 3 1 1 1 : 00000000\n");
  EXPECT_THAT(
      runner::run_case(runner::read_case(in), voskuv7_dv::routines()),
      ElementsAreArray({"fxresult 1", "routine s02380 ier 0 nzdz 0 nndz 0", "routine s02381 ier 0 nzdz 0 nndz 0",
                        "array v00209 r 3 1 1 1 : 40a00000", "array v00279 r 2 1 1 : 40800000"}));
  model_program::storage::reset_state();
  frame::tables::reset();
}

}  // namespace
