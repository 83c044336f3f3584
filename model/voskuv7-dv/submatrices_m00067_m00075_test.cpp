// The submatrix routines and blocks m00067 to m00075 run through the routine
// runner: every routine against the frame's contract and against the
// equation and variable numbers of the model (a table of their own below),
// the blocks' order and library submatrices against a synthetic Auxiliary
// Statement file, and the worked cases of each block as bit patterns
// derived by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/program/frame/model_tables.h"
#include "model/program/frame/observer.h"
#include "model/program/runner/runner.h"
#include "model/program/storage/storage_engine.h"
#include "model/voskuv7-dv/routines.h"
#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/model/aritherror.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/ngmnz.h"
#include "solver/model/testsupport/submatrix_records.h"
#include "solver/runctl/file_test_support.h"
#include "solver/steps/ngcsm2.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::string hex_bits(float x) {
  char buf[9];
  std::snprintf(buf, sizeof buf, "%08x", std::bit_cast<std::uint32_t>(x));
  return buf;
}

// A case file of one routine, built from plain values.
class sm_case {
 public:
  explicit sm_case(const std::string& routine) : name_(routine), text_("fxcase 1\nroutine " + routine + "\n") {}
  sm_case& line(const std::string& l) {
    text_ += l + "\n";
    return *this;
  }
  sm_case& set(int setno, int size) { return line("set " + std::to_string(setno) + " " + std::to_string(size)); }
  sm_case& subset(int ss, int small, int big, const std::vector<int>& pos) {
    std::string l = "subset " + std::to_string(ss) + " " + std::to_string(small) + " " + std::to_string(big) + " :";
    for (int p : pos) l += " " + std::to_string(p);
    return line(l);
  }
  // Coefficient `csno` with its extents (none: one value) and values, first index fastest.
  sm_case& coef(int csno, std::vector<int> extents, const std::vector<float>& values) {
    if (extents.empty()) extents.push_back(1);
    char name[8];
    std::snprintf(name, sizeof name, "c%05d", csno);
    std::string l = std::string("array ") + name + " r " + std::to_string(extents.size());
    for (int e : extents) l += " " + std::to_string(e);
    l += " :";
    for (float v : values) l += " " + hex_bits(v);
    return line(l);
  }
  // rowbf up to the equation, colbf and ncp up to the variable (offsets 0).
  sm_case& layout(int eqno, int vcno, int ncp) {
    std::string rb = "array rowbf i 1 " + std::to_string(eqno) + " :";
    for (int k = 0; k < eqno; ++k) rb += " 0";
    std::string cb = "array colbf i 1 " + std::to_string(vcno) + " :";
    std::string np = "array ncp i 1 " + std::to_string(vcno) + " :";
    for (int k = 1; k <= vcno; ++k) cb += " 0", np += " " + std::to_string(k == vcno ? ncp : 0);
    return line(rb).line(cb).line(np);
  }
  const std::string& name() const { return name_; }
  const std::string& str() const { return text_; }

 private:
  std::string name_;
  std::string text_;
};

class LaterSubmatrices : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  void TearDown() override {
    model_program::storage::reset_state();
    frame::tables::reset();
  }
  static std::vector<std::string> result(const sm_case& c) {
    std::istringstream in(c.str());
    return runner::run_case(runner::read_case(in), voskuv7_dv::routines());
  }
  // The records after "fxresult 1" and the routine record, which must show
  // no error.
  static std::vector<std::string> rows_of(const sm_case& c) {
    auto lines = result(c);
    EXPECT_GE(lines.size(), 2u);
    if (lines.size() < 2) return lines;
    EXPECT_EQ(lines[1], "routine " + c.name() + " ier 0 nzdz 0 nndz 0");
    return {lines.begin() + 2, lines.end()};
  }
};

// ---- the model's numbers: equations (statement, equation and condensed
// equation numbers) and variables (VCNO and condensed number) ----

struct eq_numbers {
  int igno, eqno, ceqno;
};
const std::map<std::string, eq_numbers>& equation_numbers() {
  static const std::map<std::string, eq_numbers> t = {
      {"E_CNTdpar", {1020, 188, 120}},        {"E_CNTpop", {1022, 189, 121}},
      {"E_CNTqor", {1024, 190, 122}},         {"E_CNTqfer", {1032, 194, 123}},
      {"E_CNTqxsr", {1062, 209, 124}},        {"E_CNTqmsr", {1066, 211, 125}},
      {"E_CNTtotr", {1074, 215, 126}},        {"E_CNTpinv", {1076, 216, 127}},
      {"E_CNTendwr", {1078, 217, 128}},       {"E_CNTkb", {1098, 227, 129}},
      {"E_pebfactreal", {1465, 229, 131}},    {"E_qfobxw", {1480, 232, 134}},
      {"E_pstxw", {1488, 235, 137}},          {"E_vmuv", {1538, 248, 141}},
      {"E_pmuvfisher", {1543, 253, 142}},     {"E_qmuvfisher", {1544, 254, 143}},
      {"E_pfactor", {1589, 270, 149}},        {"E_qfactor", {1590, 271, 150}},
      {"E_rorg", {1607, 278, 151}},           {"E_qfactwld", {1608, 279, 152}},
      {"E_del_fsave", {1627, 284, 153}},      {"E_del_rfsave", {1628, 285, 154}},
      {"E_del_fsaverywld", {1629, 286, 155}}, {"E_del_fsavery", {1630, 287, 156}},
      {"E_del_fsavergdp", {1631, 288, 157}},  {"E_del_tbalrgdp", {1632, 289, 158}},
      {"E_del_grosave", {1635, 290, 159}},    {"E_del_grosavegdp", {1636, 291, 160}},
      {"E_qesfsupply", {1641, 292, 161}},     {"E_qelsupply", {1646, 293, 162}},
      {"E_del_vgdppc", {1655, 296, 165}},     {"E_capadd", {1672, 298, 167}},
      {"E_qecap", {1673, 299, 168}},
  };
  return t;
}
struct var_numbers {
  int vcno, cvcno;
};
const std::map<std::string, var_numbers>& variable_numbers() {
  static const std::map<std::string, var_numbers> t = {
      {"pds", {1, 1}},
      {"pms", {3, 2}},
      {"qes", {8, 3}},
      {"peb", {9, 4}},
      {"psave", {27, 7}},
      {"qsave", {28, 8}},
      {"pinv", {29, 9}},
      {"kb", {30, 10}},
      {"pop", {37, 13}},
      {"to", {45, 21}},
      {"tinc", {46, 22}},
      {"qms", {48, 24}},
      {"po", {51, 27}},
      {"qo", {52, 28}},
      {"ao", {53, 29}},
      {"ava", {59, 30}},
      {"afetwist", {65, 32}},
      {"afecom", {91, 53}},
      {"afesec", {92, 54}},
      {"afereg", {93, 55}},
      {"afeall", {94, 56}},
      {"afecomreg", {95, 57}},
      {"afelab", {96, 58}},
      {"afelabact", {97, 59}},
      {"afelabreg", {98, 60}},
      {"afendwxc", {99, 61}},
      {"afendwxcact", {100, 62}},
      {"afendwxcreg", {101, 63}},
      {"dpsave", {111, 73}},
      {"dpgov", {112, 74}},
      {"dppriv", {113, 75}},
      {"qinv", {137, 92}},
      {"ams", {144, 96}},
      {"amdstwist", {145, 97}},
      {"pt", {152, 101}},
      {"atm", {155, 103}},
      {"atf", {156, 104}},
      {"ats", {157, 105}},
      {"atd", {158, 106}},
      {"atall", {159, 107}},
      {"tx", {160, 108}},
      {"txs", {161, 109}},
      {"tm", {162, 110}},
      {"tms", {163, 111}},
      {"pe", {178, 126}},
      {"qe", {179, 127}},
      {"tfe", {181, 129}},
      {"pxwwld", {225, 166}},
      {"pfactor", {349, 228}},
      {"qfactor", {350, 229}},
      {"del_fsaverywld", {365, 234}},
      {"del_fsavery", {366, 235}},
      {"del_fsavergdp", {367, 236}},
      {"del_tbalrgdp", {368, 237}},
      {"del_grosavegdp", {370, 239}},
      {"del_vgdppc", {375, 244}},
      {"qecap", {379, 248}},
  };
  return t;
}

// ---- frame conformance over every routine of the table ----

// Set sizes that differ where two sets meet in one routine, and subsets no
// larger than their big sets.
int later_set_size(int setno) {
  static const std::map<int, int> sizes = {{1, 3},  {2, 4},  {3, 2},  {5, 2},  {6, 3},  {7, 2},  {11, 3}, {12, 2},
                                           {13, 4}, {14, 3}, {15, 4}, {16, 2}, {17, 2}, {18, 3}, {45, 2}, {46, 3}};
  auto it = sizes.find(setno);
  return it == sizes.end() ? 2 : it->second;
}

int later_product(const std::int32_t (&sets)[7]) {
  int n = 1;
  for (int s : sets) {
    if (s != 0) n *= later_set_size(s);
  }
  return n;
}

// Every set the routine touches sized, every array filled with positive
// distinct values, subsets mapped backwards into their big sets.
sm_case later_conformance_case(const voskuv7_dv::submatrix_shape& sh, const frame::routine_info& r) {
  sm_case c{std::string(sh.name)};
  std::set<int> sets;
  for (int s : sh.eq_sets) sets.insert(s);
  for (int s : sh.var_sets) sets.insert(s);
  for (const auto& a : sh.arrays) {
    for (int s : a.sets) sets.insert(s);
  }
  for (const auto& m : sh.subsets) sets.insert(m.small), sets.insert(m.big);
  sets.erase(0);
  for (int s : sets) c.set(s, later_set_size(s));
  for (const auto& m : sh.subsets) {
    if (m.ssno == 0) continue;
    std::vector<int> pos;
    for (int k = 1; k <= later_set_size(m.small); ++k) pos.push_back(later_set_size(m.big) - k + 1);
    c.subset(m.ssno, m.small, m.big, pos);
  }
  int seed = 0;
  for (const auto& a : sh.arrays) {
    if (a.csno == 0) continue;
    std::vector<int> ext;
    int n = 1;
    for (int s : a.sets) {
      if (s != 0) ext.push_back(later_set_size(s)), n *= later_set_size(s);
    }
    std::vector<float> v;
    for (int k = 0; k < n; ++k) v.push_back(1.5f + 0.125f * static_cast<float>((k + seed) % 13));
    c.coef(a.csno, ext, v);
    seed += 5;
  }
  c.layout(r.eqno, r.vcno, later_product(sh.var_sets));
  return c;
}

// The equation's name as the identity quotes it.
std::string equation_of(const frame::identity& id) {
  const std::string place(id.place.view());
  const auto a = place.find('"'), b = place.rfind('"');
  return a == std::string::npos || b <= a ? place : place.substr(a + 1, b - a - 1);
}

TEST_F(LaterSubmatrices, EveryRoutineKeepsTheFramesContractAndTheModelsNumbers) {
  const auto& m = voskuv7_dv::routines();
  const auto shapes = voskuv7_dv::submatrix_tables_m00067_m00075_shapes();
  ASSERT_EQ(shapes.size(), 174u);
  ASSERT_EQ(voskuv7_dv::submatrix_tables_m00067_m00075_routines().size(), 174u);
  for (const auto& sh : shapes) {
    SCOPED_TRACE(std::string(sh.name));
    const frame::routine_info* r = frame::find_routine(m, sh.name);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->fam(), frame::family::submatrix);
    // The routine's numbers against the model's.
    const auto eq = equation_numbers().find(equation_of(*r->id));
    ASSERT_NE(eq, equation_numbers().end()) << equation_of(*r->id);
    const auto var = variable_numbers().find(std::string(r->id->object.view()));
    ASSERT_NE(var, variable_numbers().end()) << r->id->object.view();
    EXPECT_EQ(r->id->igno, eq->second.igno);
    EXPECT_EQ(r->eqno, eq->second.eqno);
    EXPECT_EQ(r->counts->ceqno, eq->second.ceqno);
    EXPECT_EQ(r->vcno, var->second.vcno);
    EXPECT_EQ(r->counts->cvcno, var->second.cvcno);
    const sm_case base = later_conformance_case(sh, *r);

    // Every candidate kept: each row once, columns of the variable, none
    // twice in a row, the count in the model's cell.
    sm_case kept = base;
    kept.line("flag kzc 1");
    const auto lines = result(kept);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "routine " + std::string(sh.name) + " ier 0 nzdz 0 nndz 0");
    const int nrows = later_product(sh.eq_sets), ncols = later_product(sh.var_sets);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(nrows) + 3) << ::testing::PrintToString(lines);
    int total = 0;
    for (int line = 1; line <= nrows; ++line) {
      std::istringstream in(lines[static_cast<std::size_t>(line) + 1]);
      std::string word, name, colon;
      int row = 0, nz = 0;
      in >> word >> name >> row >> nz >> colon;
      EXPECT_EQ(word, "row");
      EXPECT_EQ(row, line);  // in component order
      EXPECT_GT(nz, 0);
      std::set<int> cols;
      for (int e = 0; e < nz; ++e) {
        int col = 0;
        std::string value;
        in >> col >> value;
        EXPECT_TRUE(col >= 1 && col <= ncols) << "row " << row << " column " << col;
        EXPECT_TRUE(cols.insert(col).second) << "row " << row << " column " << col << " twice";
      }
      total += nz;
    }
    EXPECT_EQ(lines.back(), "count " + std::string(sh.name) + " " + std::to_string(eq->second.ceqno) + " " +
                                std::to_string(var->second.cvcno) + " " + hex_bits(static_cast<float>(total)));
    EXPECT_EQ(nbngcom1::ceqrinfo(eq->second.ceqno, var->second.cvcno), static_cast<float>(total));
    const auto& st = aritherror::state;
    EXPECT_EQ(st.currentigno, eq->second.igno);
    EXPECT_EQ(st.currentactno1, eq->second.eqno);
    EXPECT_EQ(st.currentactno2, var->second.vcno);
    EXPECT_EQ(st.currentigtp.view(), "sm");

    // Skipped by the variable's do flag and by doeq: nothing but the skip.
    sm_case off = base;
    off.line("smnd " + std::to_string(var->second.vcno) + " n");
    EXPECT_THAT(result(off), ElementsAre("fxresult 1", "skip " + std::string(sh.name) + " do"));
    sm_case no_eq = base;
    no_eq.line("flag doeq 0");
    EXPECT_THAT(result(no_eq), ElementsAre("fxresult 1", "skip " + std::string(sh.name) + " doeq"));
  }
}

// ---- the blocks and the Auxiliary Statement file ----

// What the chain does, as numbers: a routine called (its number) or a
// library submatrix announced (its number); ngcsm2w then reads it.
class later_chain_log : public frame::observer {
 public:
  std::vector<std::int32_t> calls;
  void calling(std::string_view name) override { calls.push_back(std::stoi(std::string(name.substr(1)))); }
  bool library_submatrix(std::int32_t number) override {
    calls.push_back(number);
    return false;  // ngcsm2w reads the records
  }
};

// The blocks m00067 to m00075 called directly, with ngcsm2w reading a
// synthetic statement file: one plain submatrix per library call, its
// constant text the call's number. Every routine's variable has the do
// flag "n"; the plain submatrices are all of variable 2 (flag "y").
class LaterSubmatrixBlocks : public ::testing::Test {
 protected:
  kx_testing::file_run run;
  rt::errmes_t errmes;
  std::int32_t un = kx_testing::file_run::new_unit("AXSUN ");
  later_chain_log log;
  frame::observer* saved = frame::seam::current;

  LaterSubmatrixBlocks() {
    namespace t = nbngcom1;
    ngbas1::isngprog = true;
    frame::tables::reset();
    frame::tables::sets({1, 1});
    t::numeq = 300;
    t::rowbf.allocate(300);
    t::numvc = 400;
    t::colbf.allocate(400);
    t::smnd.allocate(400);
    t::vcnind.allocate(400);
    t::vcstnp.allocate(400);
    for (std::int32_t v = 1; v <= 400; ++v) t::smnd(v) = v == 2 ? 'y' : 'n', t::vcnind(v) = 2, t::vcstnp(v) = 1;
    t::vcstn.allocate(2);  // every variable over (set 1, set 2)
    t::vcstn(1) = 1, t::vcstn(2) = 2;
    t::ceqrinfo.allocate(1, 1);
    ngmnz::reset();
    ngmnz::allmnz2("p", 1000, 1000, 1000, errmes.ref());
    fvinc5::shenv.allocate(10, 1);
    fvinc5::lhsmap.allocate(10);
    fvinc5::xshock.allocate(10);
    fvinc5::cumcol.allocate(10, 1);
    for (std::int32_t c = 1; c <= 10; ++c) fvinc5::shenv(c, 1) = 'n', fvinc5::lhsmap(c) = c;
    ngcsm2_given::keep = true;
    frame::seam::current = &log;
  }
  ~LaterSubmatrixBlocks() override {
    frame::seam::current = saved;
    ngcsm2_given::reset_state();
    ngbas1::isngprog = false;
    ngmnz::reset();
    nbngcom1::ceqrinfo.deallocate();
    fvinc5::shenv.deallocate();
    fvinc5::lhsmap.deallocate();
    fvinc5::xshock.deallocate();
    fvinc5::cumcol.deallocate();
    nbngcom1::vcstn.deallocate();
    nbngcom1::vcstnp.deallocate();
    nbngcom1::vcnind.deallocate();
    frame::tables::reset();
  }

  static std::vector<std::int32_t> library_numbers() {
    std::vector<std::int32_t> n;
    for (const auto& b : voskuv7_dv::submatrix_tables_m00067_m00075_blocks()) {
      for (const auto& st : b.submatrix_steps) {
        if (st.kind == frame::submatrix_step_kind::library) n.push_back(st.number);
      }
    }
    return n;
  }
  void write_file() {
    rt::open_spec sp{.name = "later_chain.axs",
                     .status = rt::open_status::replace,
                     .access = rt::access_mode::sequential,
                     .form = rt::form_kind::unformatted};
    ASSERT_TRUE(rt::open_unit(un, sp).ok());
    for (std::int32_t n : library_numbers()) {
      for (const auto& r : kx_testing::plain_submatrix_records("sf", 1, 2, "rc", 0, std::to_string(n))) {
        ASSERT_TRUE(rt::write_record(un, rt::as_record_bytes(std::string_view(r))).ok());
      }
    }
    ASSERT_TRUE(rt::rewind_unit(un).ok());
  }
  void run_chain(bool doeq) {
    frame::submatrix_context ctx(errmes.ref());
    ctx.axsun = un;
    ctx.doeq = doeq;
    for (const auto& b : voskuv7_dv::submatrix_tables_m00067_m00075_blocks()) b.run.submatrix(ctx);
  }
  bool at_end() {
    std::vector<std::byte> rec;
    return rt::read_record(un, rec).end_of_file();
  }
};

TEST_F(LaterSubmatrixBlocks, EachBlockHasItsRoutinesAndLibrarySubmatricesInItsEquations) {
  struct want {
    const char* block;
    int routines, library;
    std::vector<std::string> equations;
  };
  const std::vector<want> blocks = {
      {"m00067", 19, 16, {"E_WEV_ALT", "E_CNTdpar", "E_CNTpop", "E_CNTqor", "E_CNTqfer"}},
      {"m00068", 17, 17, {"E_CNTqxsr", "E_CNTqmsr"}},
      {"m00069",
       21,
       22,
       {"E_CNTtotr", "E_CNTpinv", "E_CNTendwr", "E_CNTkb", "E_pefactreal", "E_pebfactreal", "E_qp", "E_qg",
        "E_qfobxw"}},
      {"m00070", 14, 41, {"E_qstxw", "E_pfobxw", "E_pstxw", "E_pgdpfisher", "E_qgdpfisher", "E_vgdpfisher", "E_vmuv"}},
      {"m00071", 30, 4, {"E_pmuvfisher", "E_qmuvfisher"}},
      {"m00072", 18, 46, {"E_pabs", "E_qabs", "E_vabs", "E_pabsfisher", "E_qabsfisher", "E_pfactor"}},
      {"m00073", 24, 3, {"E_qfactor", "E_rorg", "E_qfactwld"}},
      {"m00074",
       18,
       17,
       {"E_del_fsave", "E_del_rfsave", "E_del_fsaverywld", "E_del_fsavery", "E_del_fsavergdp", "E_del_tbalrgdp"}},
      {"m00075",
       13,
       24,
       {"E_del_grosave", "E_del_grosavegdp", "E_qesfsupply", "E_qelsupply", "E_qgdppc", "E_qgdppcfisher",
        "E_del_vgdppc", "E_afelab", "E_capadd", "E_qecap"}},
  };
  const auto& m = voskuv7_dv::routines();
  for (const want& w : blocks) {
    SCOPED_TRACE(w.block);
    const frame::block_info* b = frame::find_block(m, w.block);
    ASSERT_NE(b, nullptr);
    int routines = 0, library = 0;
    std::vector<std::string> equations;
    for (const auto& st : b->submatrix_steps) {
      if (st.kind == frame::submatrix_step_kind::equation) {
        equations.emplace_back(st.name);
        EXPECT_EQ(st.callinfo.view(), "Equation " + std::string(st.name));
      } else if (st.kind == frame::submatrix_step_kind::library) {
        ++library;
      } else {
        ++routines;
        EXPECT_NE(frame::find_routine(m, st.name), nullptr) << st.name;
      }
    }
    EXPECT_EQ(routines, w.routines);
    EXPECT_EQ(library, w.library);
    EXPECT_EQ(equations, w.equations);
  }
  // Three E_qfactor routines first in m00073, each equation's library submatrix last.
  const auto q = voskuv7_dv::m00073_steps();
  EXPECT_EQ(q[1].name, "s02179");
  EXPECT_EQ(q[2].name, "s02180");
  EXPECT_EQ(q[3].name, "s02181");
}

TEST_F(LaterSubmatrixBlocks, TheChainCallsEverySubmatrixInTurnAndReadsTheFileToItsEnd) {
  write_file();
  run_chain(true);
  // Call k of the chain is submatrix 1913 + k: routines and library
  // submatrices together run 1914 to 2277 without a gap.
  ASSERT_EQ(log.calls.size(), 2277u - 1913u);
  for (std::size_t k = 0; k < log.calls.size(); ++k) ASSERT_EQ(log.calls[k], 1914 + static_cast<std::int32_t>(k)) << k;
  const auto expected = library_numbers();
  ASSERT_EQ(expected.size(), 190u);
  ASSERT_EQ(ngcsm2_given::calls.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(ngcsm2_given::calls[k].record.constant, std::to_string(expected[k])) << k;
  }
  EXPECT_TRUE(at_end());
}

TEST_F(LaterSubmatrixBlocks, WithoutEquationsTheChainStillReadsEveryRecord) {
  write_file();
  run_chain(false);
  EXPECT_EQ(log.calls.size(), 2277u - 1913u);
  EXPECT_TRUE(ngcsm2_given::calls.empty());
  EXPECT_TRUE(at_end());
}

}  // namespace
