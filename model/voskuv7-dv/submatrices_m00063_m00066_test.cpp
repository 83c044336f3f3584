// The submatrix routines and blocks m00063 to m00066 run through the routine
// runner: every routine against its numbers as the model gives them (one
// table below, written apart from the generated tables), the worked cases
// of each group against bit patterns derived by hand, the logarithm guards,
// and the blocks against a synthetic statement file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "model/program/frame/array_store.h"
#include "model/program/frame/model_tables.h"
#include "model/program/frame/observer.h"
#include "model/program/runner/runner.h"
#include "model/program/storage/storage_engine.h"
#include "model/voskuv7-dv/routines.h"
#include "model/voskuv7-dv/submatrix_case_text.h"
#include "model/voskuv7-dv/submatrix_chain_fixture.h"
#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/model/aritherror.h"
#include "solver/model/fvinc5.h"
#include "solver/model/fvinc5b.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/nbngcom1_equations.h"
#include "solver/model/ngbas1.h"
#include "solver/lu/ngmnz.h"
#include "solver/model/testsupport/submatrix_records.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runstate/ngrun1.h"
#include "solver/steps/ngcsm2.h"

namespace {

using voskuv7_dv_testing::float_bits;

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The expected records spell entries as bit patterns, so a NaN can be matched exactly: 7fc00000 as
// it stands, ffc00000 once negated. A comparison by value would fail, since NaN equals nothing.
constexpr float kNaN63 = std::numeric_limits<float>::quiet_NaN();

// A case file of one routine, built from plain values.
class case63 : public voskuv7_dv_testing::basic_submatrix_case<case63> {
 public:
  // The class passes itself to its base as the template argument, so a chain such as
  // case63("s01716").set(1, 2).coef(...).layout(...) can be stored and returned as a case63. The
  // first argument is the title, the second the name of the routine to run.
  explicit case63(const std::string& routine) : basic_submatrix_case("routine " + routine, routine) {}
};

// Fixture for the tests that go through the runner. Its two static helpers turn a case into output
// records: result gives the full list, rows_of the part that the worked cases compare. The fixture
// resets state after a test, not between the cases that one test runs in a loop.
class SubmatricesM63 : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  void TearDown() override {
    // Storage and the set, equation and variable tables are global. Without both resets the sizes
    // and arrays of the last case would still be there when the next test starts.
    model_program::storage::reset_state();
    frame::tables::reset();
  }
  // The case is written out as text and parsed back by read_case before it runs, so the text form
  // of a case is exercised along with the routine. The routine is looked up in the complete table
  // from routines(), not in a table made for the test.
  static std::vector<std::string> result(const case63& c) {
    std::istringstream in(c.str());
    return runner::run_case(runner::read_case(in), voskuv7_dv::routines());
  }
  // The records after "fxresult 1" and the routine's own record.
  static std::vector<std::string> rows_of(const case63& c) {
    auto lines = result(c);
    // With fewer than two records begin() + 2 would lie beyond the end. The short list is returned
    // as it is, so a failed run shows its own output in the mismatch.
    if (lines.size() < 2) return lines;
    return {lines.begin() + 2, lines.end()};
  }
};

// ---- each routine's numbers, as the model gives them ----

struct numbers63 {
  const char* routine;
  const char* variable;
  // vcno goes into the case layout and the "smnd" line. cvcno is the second index of the entry
  // counter, beside the equation's ceqno; the two numberings differ, as for qms with 48 and 24.
  int vcno, cvcno;
};
struct equation63 {
  const char* name;
  // eqno is the number used in the layout and expected in currentactno1, igno the one expected in
  // currentigno, and ceqno the first index of the entry counter.
  int eqno, igno, ceqno;
  std::vector<numbers63> members;
};

// The table is built on the first call and handed out by reference, so the loops over it never
// copy it. A routine added here also changes the total of 105 checked further down and, if it
// merges or has a guard, needs an entry in kMerging63 or kGuards63.
const std::vector<equation63>& model_numbers() {
  static const std::vector<equation63> t = {
      {"E_qmwreg", 157, 888, 95,
       {{"s01716", "qms", 48, 24}, {"s01717", "ams", 144, 96}, {"s01718", "amdstwist", 145, 97},
        {"s01720", "atm", 155, 103}, {"s01721", "atf", 156, 104}, {"s01724", "atall", 159, 107},
        {"s01725", "tx", 160, 108}, {"s01726", "txs", 161, 109}, {"s01727", "tm", 162, 110},
        {"s01728", "tms", 163, 111}}},
      {"E_qmwcom", 158, 890, 96,
       {{"s01731", "pms", 3, 2}, {"s01732", "qms", 48, 24}, {"s01733", "ams", 144, 96},
        {"s01734", "amdstwist", 145, 97}, {"s01736", "atm", 155, 103}, {"s01739", "atd", 158, 106},
        {"s01740", "atall", 159, 107}, {"s01742", "txs", 161, 109}, {"s01743", "tm", 162, 110},
        {"s01744", "tms", 163, 111}}},
      {"E_qowu", 160, 894, 98,
       {{"s01748", "pds", 1, 1}, {"s01749", "pms", 3, 2}, {"s01750", "po", 51, 27}, {"s01751", "qo", 52, 28},
        {"s01752", "ao", 53, 29}, {"s01753", "afcom", 84, 46}, {"s01756", "afall", 87, 49},
        {"s01759", "aintall", 104, 66}, {"s01763", "tfd", 167, 115}, {"s01764", "tfm", 168, 116}}},
      {"E_del_tbal", 162, 898, 99, {{"s01766", "vxwreg", 207, 150}, {"s01767", "vmwreg", 208, 151}}},
      {"E_del_tbalry", 164, 906, 101, {{"s01774", "del_tbalry", 243, 180}}},
      {"E_c1_r", 169, 931, 102, {{"s01775", "pxwcom", 224, 165}}},
      {"E_c3_r", 171, 935, 104, {{"s01781", "pds", 1, 1}, {"s01783", "tx", 160, 108}, {"s01784", "txs", 161, 109}}},
      {"E_yev", 183, 1002, 115,
       {{"s01822", "pop", 37, 13}, {"s01823", "dpsave", 111, 73}, {"s01824", "dpgov", 112, 74},
        {"s01825", "dppriv", 113, 75}, {"s01828", "yev", 257, 190}}},
      {"E_EV", 184, 1004, 116, {{"s01829", "yev", 257, 190}}},
      {"E_EV_ALT", 186, 1016, 118,
       {{"s01833", "pds", 1, 1},          {"s01834", "pms", 3, 2},           {"s01835", "qes", 8, 3},
        {"s01836", "peb", 9, 4},          {"s01837", "pid", 25, 5},          {"s01838", "pim", 26, 6},
        {"s01839", "psave", 27, 7},       {"s01840", "pinv", 29, 9},         {"s01841", "kb", 30, 10},
        {"s01843", "to", 45, 21},         {"s01844", "qms", 48, 24},         {"s01845", "po", 51, 27},
        {"s01846", "qo", 52, 28},         {"s01847", "ao", 53, 29},          {"s01848", "ava", 59, 30},
        {"s01849", "afetwist", 65, 32},   {"s01850", "afdmtwistall", 73, 36}, {"s01854", "admtwistall", 78, 40},
        {"s01855", "admtwistcom", 79, 41}, {"s01858", "afsec", 85, 47},      {"s01860", "afall", 87, 49},
        {"s01861", "afecom", 91, 53},     {"s01862", "afesec", 92, 54},      {"s01864", "afeall", 94, 56},
        {"s01865", "afecomreg", 95, 57},  {"s01866", "afelab", 96, 58},      {"s01867", "afelabact", 97, 59},
        {"s01869", "afendwxc", 99, 61},   {"s01870", "afendwxcact", 100, 62}, {"s01872", "aintsec", 102, 64},
        {"s01874", "aintall", 104, 66},   {"s01876", "dpsave", 111, 73},     {"s01877", "dpgov", 112, 74},
        {"s01878", "dppriv", 113, 75},    {"s01879", "ppa", 119, 81},        {"s01880", "qpa", 120, 82},
        {"s01881", "apdmtwistall", 124, 83}, {"s01882", "apdmtwistcom", 125, 84}, {"s01884", "pga", 127, 86},
        {"s01885", "qga", 128, 87},       {"s01886", "agdmtwistall", 132, 88}, {"s01887", "agdmtwistcom", 133, 89},
        {"s01889", "pia", 135, 91},       {"s01891", "aidmtwistall", 141, 93}, {"s01892", "aidmtwistcom", 142, 94},
        {"s01894", "ams", 144, 96},       {"s01895", "amdstwist", 145, 97},  {"s01897", "atm", 155, 103},
        {"s01899", "ats", 157, 105},      {"s01900", "atd", 158, 106},       {"s01901", "atall", 159, 107},
        {"s01902", "tx", 160, 108},       {"s01903", "txs", 161, 109},       {"s01904", "tm", 162, 110},
        {"s01905", "tms", 163, 111},      {"s01906", "tfd", 167, 115},       {"s01907", "tfm", 168, 116},
        {"s01908", "tpd", 169, 117},      {"s01909", "tpm", 170, 118},       {"s01910", "tgd", 171, 119},
        {"s01911", "tgm", 172, 120},      {"s01912", "tfe", 181, 129}}},
  };
  return t;
}

// The members that merge later terms onto earlier columns, and those that
// guard a division or a logarithm.
const std::set<std::string> kMerging63 = {"s01748", "s01749", "s01753", "s01756", "s01763", "s01764",
                                          "s01833", "s01834", "s01836", "s01844", "s01861", "s01864",
                                          "s01865", "s01894", "s01895", "s01899", "s01900", "s01901",
                                          "s01902", "s01903", "s01904", "s01905", "s01912"};
// The pair holds how many divisions and how many logarithms the routine guards, in that order.
// These are counts, not the divno and logeno printed in error records: s01877 has {1, 1} but
// reports divno 3. A routine that is absent here must have neither.
const std::map<std::string, std::pair<int, int>> kGuards63 = {
    {"s01822", {1, 0}}, {"s01823", {0, 1}}, {"s01824", {0, 1}}, {"s01825", {0, 1}}, {"s01828", {1, 0}},
    {"s01876", {1, 1}}, {"s01877", {1, 1}}, {"s01878", {1, 1}}};

// Set sizes that differ where two sets meet in one routine, subsets no
// larger than their big sets.
int size63(int setno) {
  // A set that is not listed has size 2. The subsets used in the cases fit these sizes: set 3 into
  // set 2 is 3 into 4, set 2 into set 13 is 4 into 6, and set 17 into set 6 is 2 into 3. Enlarging
  // a small set beyond its big set would break the positions built in conformance63.
  static const std::map<int, int> sizes = {{1, 2}, {2, 4}, {3, 3}, {5, 5}, {6, 3}, {13, 6}};
  auto it = sizes.find(setno);
  return it == sizes.end() ? 2 : it->second;
}
int product63(const std::int32_t (&sets)[7]) {
  // Zeros in the list are unused places and are skipped, so a list of zeros gives 1: a scalar
  // still has one row or one column. Sets 1 and 2 together give 2 * 4 = 8.
  int n = 1;
  for (int s : sets) {
    if (s != 0) n *= size63(s);
  }
  return n;
}

// A case of one routine: every set it touches sized, every array filled with
// positive distinct values, subsets mapped backwards into their big sets.
case63 conformance63(const voskuv7_dv::submatrix_shape& sh, int eqno, int vcno) {
  // The case is derived from the routine's own shape, in a fixed order: set sizes first, then the
  // subsets, then the arrays that use both, and the layout last. The column count is the product
  // of the variable's set sizes.
  case63 c(std::string(sh.name));
  std::set<int> sets;
  for (int s : sh.eq_sets) sets.insert(s);
  for (int s : sh.var_sets) sets.insert(s);
  for (const auto& a : sh.arrays) {
    for (int s : a.sets) sets.insert(s);
  }
  for (const auto& m : sh.subsets) sets.insert(m.small), sets.insert(m.big);
  // The shape's lists are padded with 0, which is no set. It is removed after the lists have been
  // gathered, so that no size is declared for it.
  sets.erase(0);
  for (int s : sets) c.set(s, size63(s));
  for (const auto& m : sh.subsets) {
    // A subset number of 0 gives no subset to write, though the sizes of its two sets were already
    // gathered above.
    if (m.ssno == 0) continue;
    std::vector<int> pos;
    // Positions run down from the end of the big set: for set 3 in set 2 they are 4, 3, 2. A
    // routine that used the small set's index directly, 1, 2, 3, would reach other columns or
    // values. The small size must not exceed the big one, or a position would fall to 0.
    for (int k = 1; k <= size63(m.small); ++k) pos.push_back(size63(m.big) - k + 1);
    c.subset(m.ssno, m.small, m.big, pos);
  }
  // The seed shifts the value pattern from one array to the next, so two arrays read in each
  // other's place do not agree element by element. The first array starts at 1.5, the second at
  // 1.5 + 0.125 * 5 = 2.125. Entries skipped for a csno of 0 do not advance it.
  int seed = 0;
  for (const auto& a : sh.arrays) {
    if (a.csno == 0) continue;
    std::vector<int> ext;
    int n = 1;
    for (int s : a.sets) {
      if (s != 0) ext.push_back(size63(s)), n *= size63(s);
    }
    // An array without sets is written as one dimension of extent 1. n has stayed at 1, so exactly
    // one value goes with it.
    if (ext.empty()) ext.push_back(1);
    std::vector<float> v;
    // Values lie between 1.5 and 3.0 in steps of 0.125, which binary32 holds exactly, and repeat
    // after 13 elements. None is zero or negative, so the guarded divisions and logarithms find
    // nothing to report and the runs can be expected to end with ier 0.
    for (int k = 0; k < n; ++k) v.push_back(1.5f + 0.125f * static_cast<float>((k + seed) % 13));
    c.coef(a.csno, ext, v);
    seed += 5;
  }
  c.layout(eqno, vcno, product63(sh.var_sets));
  return c;
}

// For each routine in model_numbers the test first compares its registered numbers and texts, then
// runs it with zero entries kept and checks the structure of the rows, and last runs it twice in
// ways that must skip it. Entry values are not compared here; the worked cases do that.
TEST_F(SubmatricesM63, EveryRoutineMatchesTheModelsNumbersAndKeepsTheFrame) {
  const auto& m = voskuv7_dv::routines();
  std::map<std::string, const voskuv7_dv::submatrix_shape*> shapes;
  // The map keeps addresses of the shapes, so it relies on them living on after this loop has
  // ended.
  for (const auto& sh : voskuv7_dv::submatrix_tables_m00063_m00066_shapes()) shapes[std::string(sh.name)] = &sh;
  std::size_t members = 0;
  for (const equation63& eq : model_numbers()) {
    for (const numbers63& n : eq.members) {
      ++members;
      SCOPED_TRACE(n.routine);
      // The lookups are asserted, not merely expected, because r and the shape are dereferenced
      // below. A failed ASSERT leaves the whole test, so the routines after it are not looked at
      // in that run.
      const frame::routine_info* r = frame::find_routine(m, n.routine);
      ASSERT_NE(r, nullptr);
      ASSERT_EQ(r->fam(), frame::family::submatrix);
      // Checked before the subscript in the next line, which would insert a null pointer for a
      // name it does not know.
      ASSERT_EQ(shapes.count(n.routine), 1u);
      const auto& sh = *shapes[n.routine];
      // The identity's texts and numbers.
      EXPECT_EQ(r->id->callinfo.view(), "submatrix " + std::string(n.variable));
      EXPECT_EQ(r->id->action.view(), "submatrix for variable \"" + std::string(n.variable) + "\"");
      EXPECT_EQ(r->id->place.view(), " in equation \"" + std::string(eq.name) + "\"");
      EXPECT_EQ(r->id->igno, eq.igno);
      EXPECT_EQ(r->vcno, n.vcno);
      EXPECT_EQ(r->eqno, eq.eqno);
      EXPECT_EQ(r->counts->ceqno, eq.ceqno);
      EXPECT_EQ(r->counts->cvcno, n.cvcno);
      // The comparison works both ways: a routine in kMerging63 must have the merging style, and a
      // routine outside it must not.
      EXPECT_EQ(r->counts->style == frame::row_style::merging, kMerging63.count(n.routine) == 1);
      const auto g = kGuards63.count(n.routine) ? kGuards63.at(n.routine) : std::pair<int, int>{0, 0};
      EXPECT_EQ(r->divisions, g.first);
      EXPECT_EQ(r->logarithms, g.second);

      // base is copied for the three runs, so the kept, switched-off and doeq variants start from
      // the same sizes and values and differ only in the line added to them.
      const case63 base = conformance63(sh, eq.eqno, n.vcno);
      // Every candidate kept: each row once, columns of the variable, none
      // twice in a row, the count in the model's cell, the record filled.
      case63 kept = base;
      // With this setting a candidate whose value comes out as zero is still listed. The structure
      // checks below therefore do not depend on how the filled values happen to combine; a
      // logarithm of a quotient of 1, for example, gives 0 and would otherwise leave its row
      // empty.
      kept.kzc();
      const auto lines = result(kept);
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(lines[1], "routine " + std::string(n.routine) + " ier 0 nzdz 0 nndz 0");
      const int nrows = product63(sh.eq_sets), ncols = product63(sh.var_sets);
      // Three records stand around the rows: "fxresult 1" and the routine's own record before
      // them, the count after them. An equation with 8 rows gives 11 records. The assertion also
      // keeps the subscripts in the loop below within bounds.
      ASSERT_EQ(lines.size(), static_cast<std::size_t>(nrows) + 3) << ::testing::PrintToString(lines);
      int total = 0;
      std::set<int> seen;
      for (int line = 1; line <= nrows; ++line) {
        // Row 1 is the third record, index 2, hence the + 1. A row record reads: the word row, the
        // routine, the row number, the number of entries, a colon, then pairs of column and value
        // bits.
        std::istringstream in(lines[static_cast<std::size_t>(line) + 1]);
        std::string word, name, colon;
        int row = 0, nz = 0;
        in >> word >> name >> row >> nz >> colon;
        EXPECT_EQ(word, "row");
        EXPECT_EQ(row, line);
        EXPECT_TRUE(seen.insert(row).second);
        EXPECT_GT(nz, 0);
        // The set is new for each row, as a column may come back in another row but not in the
        // same one. For a merging routine a column listed twice would mean that a later term was
        // appended instead of added to the entry already there.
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
      // The count is held as a float and printed as its bits, so a total of 4 reads 40800000. The
      // same number is then read from the cell of ceqrinfo itself, which shows that the record and
      // the stored counter agree.
      EXPECT_EQ(lines.back(), "count " + std::string(n.routine) + " " + std::to_string(eq.ceqno) + " " +
                                  std::to_string(n.cvcno) + " " + float_bits(static_cast<float>(total)));
      EXPECT_EQ(nbngcom1::ceqrinfo(eq.ceqno, n.cvcno), static_cast<float>(total));
      const auto& st = aritherror::state;
      // The error state is global and describes the latest run, so it is read here, before the
      // skipped runs below. Only as many characters are compared as the action text has; whatever
      // follows them in currentaction is not looked at.
      EXPECT_EQ(st.currentaction.view().substr(0, r->id->action.view().size()), r->id->action.view());
      EXPECT_EQ(st.currentigno, eq.igno);
      EXPECT_EQ(st.currentactno1, eq.eqno);
      EXPECT_EQ(st.currentactno2, n.vcno);
      EXPECT_EQ(st.currentigtp.view(), "sm");

      // Skipped by the variable's do flag and by doeq: nothing but the skip.
      case63 off = base;
      // The result must be exactly two records. A row or a count after the skip would show that
      // the routine did work although its variable was switched off.
      off.line("smnd " + std::to_string(n.vcno) + " n");
      EXPECT_THAT(result(off), ElementsAre("fxresult 1", "skip " + std::string(n.routine) + " do"));
      case63 no_eq = base;
      no_eq.line("flag doeq 0");
      EXPECT_THAT(result(no_eq), ElementsAre("fxresult 1", "skip " + std::string(n.routine) + " doeq"));
    }
  }
  // The literal guards against a table that lost lines, since the loop would pass over fewer
  // routines without complaint. The blocks further down hold 117 routine steps: the 12 beyond
  // these 105 belong to the first two equations of m00063, which model_numbers does not list.
  EXPECT_EQ(members, 105u);
  EXPECT_EQ(voskuv7_dv::submatrix_tables_m00063_m00066().routines.size(), members);
}

// ---- worked cases: a table per group, each case derived by hand ----

struct worked63 {
  // The case carries its own title, which check63 puts into the failure trace. The records in
  // after include rows, the count and, where a guard strikes, the error and stop records.
  case63 c;
  std::vector<std::string> after;  // records after the routine's own record
};

// The runner comes in as a function because rows_of is a protected member of the fixture: a test
// body can name it, this free function cannot. Records are compared exactly and in order, so the
// order of entries within a row is part of what is checked.
void check63(const std::vector<worked63>& cases, const std::function<std::vector<std::string>(const case63&)>& run) {
  for (const worked63& w : cases) {
    SCOPED_TRACE(w.c.name());
    EXPECT_THAT(run(w.c), ElementsAreArray(w.after));
  }
}

// Array values are listed with the first index running fastest. As an example of reading the
// results, "row s01716 1 2 : 1 bf800000 2 c0c00000" is row 1 with two entries, -1 in column 1 and
// -6 in column 2, and "count s01716 95 24 40800000" says that counter (95, 24) holds 4. Zero
// entries are dropped unless a case asks to keep them, and do not count.
TEST_F(SubmatricesM63, ImportEquationsAgainstValuesDerivedByHand) {
  std::vector<worked63> cases;
  // E_qmwreg, qms: -((c00160 * c00597) * c00535) at column (s - 1) * 2 + i:
  // -(1*2*0.5), -(2*3*1); -(3*0.25*8), -(0.5*4*0.75).
  cases.push_back({case63("s01716").set(1, 2).set(2, 2).coef(160, {2, 2}, {1, 2, 3, 0.5f})
                       .coef(535, {2, 2}, {0.5f, 1, 8, 0.75f}).coef(597, {2, 2}, {2, 3, 0.25f, 4}).layout(157, 48, 4),
                   {"row s01716 1 2 : 1 bf800000 2 c0c00000", "row s01716 2 2 : 3 c0c00000 4 bfc00000",
                    "count s01716 95 24 40800000"}});
  // amdstwist: A = 3, 1; 3*2 - ((3*0.25)*4)*2 = 0 is dropped; 1*5 - ((1*2)*0.5)*3 = 2.
  cases.push_back({case63("s01718").set(1, 1).set(2, 2).coef(28, {2, 1, 1}, {2, 5}).coef(29, {2, 1, 1}, {2, 3})
                       .coef(160, {2, 1}, {1, 2}).coef(536, {2, 1}, {0.25f, 2}).coef(597, {2, 1}, {3, 0.5f})
                       .coef(886, {2, 1}, {4, 0.5f}).layout(157, 145, 2),
                   {"row s01718 1 1 : 2 40000000", "count s01718 95 97 3f800000"}});
  // atm through subset 1 = [3, 1]: c00599 in the order of set 3; its 0 dropped.
  cases.push_back({case63("s01720").set(1, 1).set(2, 3).set(3, 2).subset(1, 3, 2, {3, 1})
                       .coef(599, {2, 1}, {7, 0}).layout(157, 155, 3),
                   {"row s01720 1 1 : 3 40e00000", "count s01720 95 103 3f800000"}});
  // atall: P = ((6 * 0.5) * 4) * 0.25 = 3, times c00123 = 2, -1.
  cases.push_back({case63("s01724").set(1, 1).set(2, 1).set(3, 2).coef(28, {1, 1, 1}, {0.5f}).coef(116, {1, 1}, {4})
                       .coef(123, {2, 1, 1, 1}, {2, -1}).coef(132, {1, 1, 1}, {0.25f}).coef(160, {1, 1}, {2})
                       .coef(597, {1, 1}, {3}).layout(157, 159, 2),
                   {"row s01724 1 2 : 1 40c00000 2 c0400000", "count s01724 95 107 40000000"}});
  // E_qmwcom, ams: A(s) = 3, 8; s = 2 has c00116 = 1 and gives zeros.
  cases.push_back({case63("s01733").set(1, 2).set(2, 1).coef(28, {1, 2, 2}, {1, 2, 0.5f, 0.25f})
                       .coef(116, {1, 2}, {2, 1}).coef(160, {1, 2}, {1, 2}).coef(597, {1, 2}, {3, 4}).layout(158, 144, 4),
                   {"row s01733 1 2 : 1 40400000 2 40c00000", "count s01733 96 96 40000000"}});
  // atm through subset 1 = [2, 1]: c00603(k, i) on ss1(k), every row.
  cases.push_back({case63("s01736").set(2, 2).set(3, 2).subset(1, 3, 2, {2, 1}).coef(603, {2, 2}, {1, 2, 3, 4})
                       .layout(158, 155, 2),
                   {"row s01736 1 2 : 2 3f800000 1 40000000", "row s01736 2 2 : 2 40400000 1 40800000",
                    "count s01736 96 103 40800000"}});
  // atd: B = 1, 6; -(1 * 3), -(6 * 0.25) on columns r.
  cases.push_back({case63("s01739").set(1, 2).set(2, 1).coef(160, {1, 2}, {2, 3}).coef(539, {1, 2}, {3, 0.25f})
                       .coef(597, {1, 2}, {0.5f, 2}).layout(158, 158, 2),
                   {"row s01739 1 2 : 1 c0400000 2 bfc00000", "count s01739 96 106 40000000"}});
  check63(cases, rows_of);
}

// A row whose only entry is dropped still goes over, as "row s01766 2 0 :", while the count rises
// only by entries: 1 for the two rows of that case. The comparison of bits also fixes the
// rounding, as 9 / 100 has no exact binary32 value.
TEST_F(SubmatricesM63, TradeBalanceAndTradeSharesAgainstValuesDerivedByHand) {
  std::vector<worked63> cases;
  // 9 / 100 in binary32, negated for vxwreg; a zero drops the entry.
  cases.push_back({case63("s01766").set(1, 2).coef(159, {2}, {9, 0}).layout(162, 207, 2),
                   {"row s01766 1 1 : 1 bdb851ec", "row s01766 2 0 :", "count s01766 99 150 3f800000"}});
  cases.push_back({case63("s01767").set(1, 1).coef(161, {1}, {9}).layout(162, 208, 1),
                   {"row s01767 1 1 : 1 3db851ec", "count s01767 99 151 3f800000"}});
  // c00172 * 100 in every row.
  cases.push_back({case63("s01774").set(1, 2).coef(172, {1}, {0.5f}).layout(164, 243, 2),
                   {"row s01774 1 1 : 1 42480000", "row s01774 2 1 : 2 42480000", "count s01774 101 180 40000000"}});
  // -(3 - 1); 2 - 2 cancels and is dropped.
  cases.push_back({case63("s01775").set(1, 1).set(2, 2).coef(174, {2, 1}, {3, 2}).coef(178, {2, 1}, {1, 2})
                       .layout(169, 224, 2),
                   {"row s01775 1 1 : 1 c0000000", "count s01775 102 165 3f800000"}});
  // E_c3_r: -(c00178(i,r) * c00179(i,m,r)); pds on (i,m), txs on (i,m,r).
  auto c3 = [](const std::string& r, int vcno, int ncp) {
    // Both variables share one set of inputs and so the same four values: -(2 * 1), -(2 * 0.5),
    // -(3 * 4) and -(3 * 0.25). Only the columns differ. pds has no r, so both rows use columns 1
    // and 2; txs has it, so row 2 moves on to columns 3 and 4.
    return case63(r).set(1, 2).set(2, 1).coef(178, {1, 2}, {2, 3}).coef(179, {1, 2, 2}, {1, 0.5f, 4, 0.25f})
        .layout(171, vcno, ncp);
  };
  cases.push_back({c3("s01781", 1, 2),
                   {"row s01781 1 2 : 1 c0000000 2 bf800000", "row s01781 2 2 : 1 c1400000 2 bf400000",
                    "count s01781 104 1 40800000"}});
  cases.push_back({c3("s01784", 161, 4),
                   {"row s01784 1 2 : 1 c0000000 2 bf800000", "row s01784 2 2 : 3 c1400000 4 bf400000",
                    "count s01784 104 109 40800000"}});
  check63(cases, rows_of);
}

// A later term looks for its column among the entries the row already has. If it is there the
// value is added, otherwise a new entry is opened at the end. A zero that was dropped from the
// first term has left no entry, so the later term must open that column itself and must not count
// on finding it.
TEST_F(SubmatricesM63, WorldOutputOfUsersMergesItsSecondTerm) {
  std::vector<worked63> cases;
  // pds: row 1 merges 2 onto its own 1 and opens column 2 with 4; row 2's
  // own 0 is dropped, so 3 and 5 are new entries.
  cases.push_back({case63("s01748").set(1, 1).set(2, 2).coef(431, {2, 1}, {1, 0}).coef(646, {2, 2, 1}, {2, 3, 4, 5})
                       .layout(160, 1, 2),
                   {"row s01748 1 2 : 1 40400000 2 40800000", "row s01748 2 2 : 1 40400000 2 40a00000",
                    "count s01748 98 1 40800000"}});
  // afall: V = c00031(ss14(1) = 2) = 4, D = 3*4 - 4*2 = 4; -(0.5 * 4), then
  // (2 - 1) * 4 subtracted on the same column.
  cases.push_back({case63("s01756").set(1, 1).set(2, 1).set(5, 1).set(13, 2).subset(14, 2, 13, {2})
                       .coef(31, {2, 1, 1}, {10, 4}).coef(72, {1, 1}, {3}).coef(74, {1, 1}, {2})
                       .coef(76, {1, 1, 1}, {0.5f}).layout(160, 87, 1),
                   {"row s01756 1 1 : 1 c0c00000", "count s01756 98 49 3f800000"}});
  // tfd: row 1 (V = 4, D = 4): 0.5 * 4 + (4 * 2) * 0.5, 0.75 * 8; row 2
  // (V = 10, D = 10): 0.5 * 10, 0.75 * 20 + (10 * 2) * 0.75.
  cases.push_back({case63("s01763").set(1, 1).set(2, 2).set(5, 1).set(13, 2).subset(14, 2, 13, {2, 1})
                       .coef(31, {2, 1, 1}, {10, 4}).coef(72, {1, 1}, {3}).coef(74, {1, 1}, {2})
                       .coef(76, {2, 1, 1}, {1, 2}).coef(81, {2, 1, 1}, {0.5f, 0.25f}).layout(160, 167, 2),
                   {"row s01763 1 2 : 1 40c00000 2 40c00000", "row s01763 2 2 : 1 40a00000 2 41f00000",
                    "count s01763 98 115 40800000"}});
  check63(cases, rows_of);
}

// A zero divisor does not end the routine. The entry is given the value 1.0, the remaining rows
// and the count follow, and only then come the error and stop records with code 2. The signed
// cases matter because -0 must be caught like 0 while rval2 still shows its sign, 80000000.
TEST_F(SubmatricesM63, QuotientsByUtilelasevRoundOnceAndRecordTheFirstZero) {
  std::vector<worked63> cases;
  // pop: 1/3 in binary64 rounded once; 1/0 gives 1.0, recorded with numerator 1.
  cases.push_back({case63("s01822").set(1, 2).coef(197, {2}, {3, 0}).layout(183, 37, 2),
                   {"row s01822 1 1 : 1 3eaaaaab", "row s01822 2 1 : 2 3f800000", "count s01822 115 13 40000000",
                    "error s01822 code 2 divno 1 rval1 3f800000 rval2 00000000 ind r 2 1", "stop s01822 2"}});
  // yev: -1/4; -1/-0 gives +1.0, recorded with numerator -1 and the signed zero.
  cases.push_back({case63("s01828").set(1, 2).coef(197, {2}, {4, -0.0f}).layout(183, 257, 2),
                   {"row s01828 1 1 : 1 be800000", "row s01828 2 1 : 2 3f800000", "count s01828 115 190 40000000",
                    "error s01828 code 2 divno 3 rval1 bf800000 rval2 80000000 ind r 2 1", "stop s01828 2"}});
  // A NaN divisor is divided by; a negative one is not checked.
  cases.push_back({case63("s01822").set(1, 2).coef(197, {2}, {kNaN63, -2}).layout(183, 37, 2),
                   {"row s01822 1 1 : 1 7fc00000", "row s01822 2 1 : 2 bf000000", "count s01822 115 13 40000000"}});
  // E_EV: -(9 / 100) in binary32; 0 dropped.
  cases.push_back({case63("s01829").set(1, 2).coef(181, {2}, {9, 0}).layout(184, 257, 2),
                   {"row s01829 1 1 : 1 bdb851ec", "row s01829 2 0 :", "count s01829 116 190 3f800000"}});
  check63(cases, rows_of);
}

// Unlike a zero divisor, a bad logarithm argument is reported where it is met. Neither its row nor
// a count record follows, so the error record comes straight after the rows that had already gone
// over. rval1 is the argument itself, c0000000 for -2, and the first number after "ind r" is the
// row.
TEST_F(SubmatricesM63, UtilityLogarithmsStopAtTheFirstBadArgument) {
  std::vector<worked63> cases;
  // dpsave: -(ln 4 * 13) rounded once; ln 1 = 0 dropped; ln 0 reported at
  // once in row 3, which never goes over.
  cases.push_back({case63("s01823").set(1, 3).coef(97, {3}, {13, 3, 1}).coef(184, {3}, {4, 1, 0}).layout(183, 111, 3),
                   {"row s01823 1 1 : 1 c1902cb3", "row s01823 2 0 :",
                    "error s01823 code 32 logeno 1 rval1 00000000 rval2 00000000 ind r 3 1", "stop s01823 32"}});
  // dpgov, logarithm 3, of a negative argument in row 1: no row at all.
  cases.push_back({case63("s01824").set(1, 2).coef(96, {2}, {1, 1}).coef(183, {2}, {-2, 4}).layout(183, 112, 2),
                   {"error s01824 code 32 logeno 3 rval1 c0000000 rval2 00000000 ind r 1 1", "stop s01824 32"}});
  // dppriv, logarithm 5; a NaN argument passes and gives a NaN entry (negated).
  cases.push_back({case63("s01825").set(1, 1).coef(95, {1}, {2}).coef(182, {1}, {kNaN63}).layout(183, 113, 1),
                   {"row s01825 1 1 : 1 ffc00000", "count s01825 115 75 3f800000"}});
  check63(cases, rows_of);
}

// These routines have both guards in one expression, the division inside the logarithm, so the
// cases also settle which report wins. A zero divisor waits until the rows are done, whereas a
// quotient of zero stops the routine at once with code 32 and takes the place of a division error
// noted earlier.
TEST_F(SubmatricesM63, UtilityRatiosOfEvAltAgainstValuesDerivedByHand) {
  // ((c00197 * 0.01) * c00181) * w in binary32; ln(a / b) in binary64.
  auto ratio = [](const std::string& r, int w, int b, int a, int vcno, const std::vector<float>& av,
                  const std::vector<float>& bv, const std::vector<float>& c181) {
    // The number of rows is taken from the numerators, so the divisors and the c00181 values must
    // be lists of the same length.
    const int n = static_cast<int>(av.size());
    // The weight is 1 and c00197 is 100. In binary32 100 * 0.01 rounds to exactly 1, so the
    // expected entry is just the logarithm times c00181. The arguments w, b and a are array
    // numbers: weight, divisor and numerator.
    return case63(r).set(1, n).coef(w, {n}, std::vector<float>(static_cast<std::size_t>(n), 1.0f))
        .coef(b, {n}, bv).coef(181, {n}, c181).coef(a, {n}, av)
        .coef(197, {n}, std::vector<float>(static_cast<std::size_t>(n), 100.0f)).layout(186, vcno, n);
  };
  std::vector<worked63> cases;
  // ln(3/2) * 0.75 and ln(2/1) * 1, each rounded once.
  cases.push_back({ratio("s01876", 97, 100, 184, 111, {3, 2}, {2, 1}, {0.75f, 1}),
                   {"row s01876 1 1 : 1 3e9bb2d8", "row s01876 2 1 : 2 3f317218", "count s01876 118 73 40000000"}});
  // Zero divisors (both signs): the factor is 0, the row goes over empty,
  // the first one recorded; the report follows the rows.
  cases.push_back({ratio("s01877", 96, 99, 183, 112, {2, 5, 7}, {1, 0, -0.0f}, {1, 1, 1}),
                   {"row s01877 1 1 : 1 3f317218", "row s01877 2 0 :", "row s01877 3 0 :",
                    "count s01877 118 74 3f800000",
                    "error s01877 code 2 divno 3 rval1 40a00000 rval2 00000000 ind r 2 1", "stop s01877 2"}});
  // A zero numerator: the quotient 0 is reported at once (logarithm 5) and
  // neither its row nor a later one goes over; it replaces the zero divisor
  // of row 2.
  cases.push_back({ratio("s01878", 95, 98, 182, 113, {2, 5, 0, 3}, {1, 0, 2, 2}, {1, 1, 1, 1}),
                   {"row s01878 1 1 : 1 3f317218", "row s01878 2 0 :",
                    "error s01878 code 32 logeno 5 rval1 00000000 rval2 00000000 ind r 3 1", "stop s01878 32"}});
  check63(cases, rows_of);
}

// In the E_EV_ALT cases X is c00198 times 0.01, so a value of 100 makes it 1 and takes it out of
// the hand calculation. The pds case has three terms that meet on two columns, which checks both
// the sums and the order in which the columns were opened.
TEST_F(SubmatricesM63, EvAltFirstVariablesAgainstValuesDerivedByHand) {
  std::vector<worked63> cases;
  // pds, X = 1: term 1 -3 on (ss1(1) = 2, 1); term 2 2 on column 1 and 6
  // merged on column 2; term 3 1.75 and 5 merged on columns 1 and 2.
  cases.push_back({case63("s01833").set(1, 1).set(2, 2).set(3, 1).subset(1, 3, 2, {2})
                       .coef(27, {2, 1, 1}, {0.25f, 1}).coef(30, {1, 1}, {3}).coef(49, {2, 1}, {2, 4})
                       .coef(63, {2, 1, 1}, {1, 2}).coef(71, {2, 1}, {0.5f, 0.25f}).coef(116, {2, 1}, {3, 0.5f})
                       .coef(131, {2, 1, 1}, {0.5f, 4}).coef(198, {1}, {100}).coef(653, {2, 1}, {1, 5})
                       .layout(186, 1, 2),
                   {"row s01833 1 2 : 2 41000000 1 40700000", "count s01833 118 1 40000000"}});
  // to: only c00010 > 0 keeps a value: -(((1 * 2) * 0.5) * 3); NaN and -1 give 0.
  auto to = [](bool kzc) {
    // Three elements of set 2 give three columns in one row, with a positive, a NaN and a negative
    // c00010. The other factors are alike for the three, so only that condition decides which
    // column keeps a value.
    case63 c("s01843");
    c.set(1, 1).set(2, 3).set(5, 1).coef(10, {3, 1, 1}, {2, kNaN63, -1}).coef(44, {3, 1, 1}, {2, 2, 2})
        .coef(82, {1, 1}, {0.5f}).coef(198, {1}, {100}).coef(434, {3, 1, 1}, {3, 3, 3}).layout(186, 45, 3);
    if (kzc) c.kzc();
    return c;
  };
  // The two runs differ only in the handling of zeros. Without kzc the two zero columns vanish and
  // the count is 1; with it they are listed with bits 00000000 and the count is 3. The NaN in
  // c00010 must not reach an entry in either run.
  cases.push_back({to(false), {"row s01843 1 1 : 1 c0400000", "count s01843 118 21 3f800000"}});
  cases.push_back({to(true), {"row s01843 1 3 : 1 c0400000 2 00000000 3 00000000", "count s01843 118 21 40400000"}});
  // ao: ((2 * 2) - (4 * 1)) + (2 * 0.5).
  cases.push_back({case63("s01847").set(1, 1).set(5, 1).coef(32, {1, 1}, {4}).coef(72, {1, 1}, {3})
                       .coef(198, {1}, {100}).coef(342, {1, 1}, {0.5f}).coef(421, {1, 1}, {2}).layout(186, 53, 1),
                   {"row s01847 1 1 : 1 3f800000", "count s01847 118 29 3f800000"}});
  check63(cases, rows_of);
}

// Several expectations list columns out of numerical order, and that order is meant. For afetwist
// the loop over l is the outer one, so the row reads 1, 3, 2, 4: both columns of the first l come
// before those of the second.
TEST_F(SubmatricesM63, EvAltSecondVariablesAgainstValuesDerivedByHand) {
  std::vector<worked63> cases;
  // afetwist: l outer through subset 35 = [2, 1]: 20 + 1, 2 * 40 + 2, 10 + 3, 2 * 30 + 4.
  cases.push_back({case63("s01849").set(1, 1).set(5, 2).set(13, 2).set(17, 2).subset(35, 17, 13, {2, 1})
                       .coef(31, {2, 2, 1}, {10, 20, 30, 40}).coef(345, {2, 1, 2}, {1, 2, 3, 4})
                       .coef(346, {2, 1}, {1, 2}).coef(885, {2, 1}, {1, 1}).layout(186, 65, 4),
                   {"row s01849 1 4 : 1 41a80000 3 42a40000 2 41500000 4 42800000", "count s01849 118 32 40800000"}});
  // admtwistall, X = 1: s = 1, then (1 - 2^-25) - 2^-25 in binary64 is
  // 1 - 2^-24 (binary32 steps would stay at 1); admtwistcom the same on i.
  auto twist = [](const std::string& r, int vcno) {
    // The inputs are chosen so that only the precision of the intermediate steps decides the
    // result. 1 - 2^-25 lies halfway between two binary32 numbers and would round back to 1,
    // twice, giving 3f800000. Kept in binary64 the two steps reach 1 - 2^-24, which binary32 holds
    // exactly as 3f7fffff.
    return case63(r).set(1, 1).set(2, 1).coef(46, {1, 1}, {0}).coef(47, {1, 1}, {3}).coef(49, {1, 1}, {0})
        .coef(50, {1, 1}, {5}).coef(52, {1, 1}, {0x1p-26f}).coef(53, {1, 1}, {0x1p-25f}).coef(107, {1, 1}, {1})
        .coef(109, {1, 1}, {1}).coef(110, {1, 1}, {2}).coef(198, {1}, {100}).coef(874, {1, 1}, {1})
        .layout(186, vcno, 1);
  };
  cases.push_back({twist("s01854", 78), {"row s01854 1 1 : 1 3f7fffff", "count s01854 118 40 3f800000"}});
  cases.push_back({twist("s01855", 79), {"row s01855 1 1 : 1 3f7fffff", "count s01855 118 41 3f800000"}});
  // afall, X = 1, H = 5 - 1 * 2, c00074 - 1 = 2, ss14 = [3, 1]:
  // -(1 * 3) - 1 * 2 - 3 * 2 - 30 and -(2 * 3) - 2 * 2 - 4 * 2 - 10.
  cases.push_back({case63("s01860").set(1, 1).set(2, 2).set(5, 1).set(13, 3).subset(14, 2, 13, {3, 1})
                       .coef(31, {3, 1, 1}, {10, 20, 30}).coef(55, {2, 1, 1}, {3, 4}).coef(56, {2, 1, 1}, {1, 2})
                       .coef(72, {1, 1}, {2}).coef(74, {1, 1}, {3}).coef(76, {2, 1, 1}, {1, 2}).coef(198, {1}, {100})
                       .coef(420, {1, 1}, {5}).coef(421, {1, 1}, {1}).layout(186, 87, 2),
                   {"row s01860 1 2 : 1 c2240000 2 c1e00000", "count s01860 118 49 40000000"}});
  // afecom: term 1 takes columns 2, 3 (its 0 on column 1 dropped); term 2
  // adds 10 on ss34(1) = 3 and opens column 1 with 20; term 3 adds 100 on 3.
  cases.push_back({case63("s01861").set(1, 1).set(6, 3).set(17, 2).set(18, 1).subset(34, 17, 6, {3, 1})
                       .subset(36, 18, 6, {3}).coef(702, {1, 2}, {10, 20}).coef(703, {1, 1}, {100})
                       .coef(747, {3, 1}, {0, 2, 3}).layout(186, 91, 3),
                   {"row s01861 1 3 : 2 40000000 3 42e20000 1 41a00000", "count s01861 118 53 40400000"}});
  check63(cases, rows_of);
}

TEST_F(SubmatricesM63, AnExcludedColumnIsLeftOutByEveryTermOfAMergingRoutine) {
  // afecom as above with fmrhsc and column 3 marked "x": no term reaches it,
  // and the other columns keep their entries.
  case63 c("s01861");
  // Same sets, subsets and values as the afecom case before it, where column 3 collected 3 + 10 +
  // 100 = 113 from three terms. A term that missed the exclusion would bring column 3 back with
  // its own share.
  c.set(1, 1).set(6, 3).set(17, 2).set(18, 1).subset(34, 17, 6, {3, 1}).subset(36, 18, 6, {3});
  c.coef(702, {1, 2}, {10, 20}).coef(703, {1, 1}, {100}).coef(747, {3, 1}, {0, 2, 3}).layout(186, 91, 3);
  // The mark for a column is read only with the flag set, and lhsmap is the identity here, so
  // columns 1 to 3 keep their numbers. The row shrinks from three entries to two and the count
  // follows it.
  c.line("flag fmrhsc 1").line("array shenv c 1 3 : n n x").line("array lhsmap i 1 3 : 1 2 3");
  EXPECT_THAT(rows_of(c), ElementsAre("row s01861 1 2 : 2 40000000 1 41a00000", "count s01861 118 53 40000000"));
}

// Cases with two rows use 100 and 200 for c00198, so X is 1 in the first row and 2 in the second
// and a routine that took X from the wrong row would show. For ats, row 2 holds its own 5 first,
// adds 4 to make 9 in column 2, and only then opens column 1 with 3; hence column 2 stands before
// column 1.
TEST_F(SubmatricesM63, EvAltThirdAndFourthVariablesAgainstValuesDerivedByHand) {
  std::vector<worked63> cases;
  // apdmtwistall, X = 1: -((3 - 1) * (2 * 1)) - (3 * (5 * 1)).
  cases.push_back({case63("s01881").set(1, 1).set(2, 1).coef(49, {1, 1}, {5}).coef(50, {1, 1}, {2})
                       .coef(107, {1, 1}, {3}).coef(198, {1}, {100}).layout(186, 124, 1),
                   {"row s01881 1 1 : 1 c1980000", "count s01881 118 83 3f800000"}});
  // amdstwist, X = 1 and 2: three terms merged in the order first met.
  cases.push_back({case63("s01895").set(1, 2).set(2, 1).coef(29, {1, 2, 2}, {2, 0.25f, 3, 0.75f})
                       .coef(61, {1, 2, 2}, {1, 2, 3, 4}).coef(63, {1, 2, 2}, {0.5f, 1.5f, 2.5f, 3.5f})
                       .coef(198, {2}, {100, 200}).coef(543, {1, 2}, {1.5f, 2.5f}).coef(886, {1, 2}, {0.5f, 4})
                       .layout(186, 145, 4),
                   {"row s01895 1 4 : 1 3f800000 3 42040000 2 bf980000 4 41100000",
                    "row s01895 2 4 : 2 c0600000 4 41840000 3 42f20000 1 40800000", "count s01895 118 97 41000000"}});
  // atall, X = 1 and 2: row 1 takes -2 and -6.75 on (1,1,1,s), then
  // -1 - 0.5 merged onto (1,1,1,1) and -2 - 0.25 new on (1,1,2,1).
  cases.push_back({case63("s01901").set(1, 2).set(2, 1).set(3, 1).coef(61, {1, 2, 2}, {1, 2, 3, 4})
                       .coef(63, {1, 2, 2}, {0.5f, 1, 1.5f, 2}).coef(116, {1, 2}, {2, 3})
                       .coef(119, {1, 1, 2, 2}, {0.5f, 0.25f, 0.75f, 1}).coef(123, {1, 1, 2, 2}, {1, 2, 3, 4})
                       .coef(132, {1, 2, 2}, {1, 0.5f, 0.25f, 2}).coef(198, {2}, {100, 200}).layout(186, 159, 4),
                   {"row s01901 1 3 : 1 c0600000 3 c0d80000 2 c0100000",
                    "row s01901 2 3 : 2 c1000000 4 c3910000 3 c1040000", "count s01901 118 107 40c00000"}});
  // ats: row 1's own 0 is dropped, so c00548 opens both columns; row 2
  // merges 4 onto its own 5.
  cases.push_back({case63("s01899").set(1, 2).coef(547, {2}, {0, 5}).coef(548, {2, 2}, {1, 2, 3, 4}).layout(186, 157, 2),
                   {"row s01899 1 2 : 1 3f800000 2 40000000", "row s01899 2 2 : 2 41100000 1 40400000",
                    "count s01899 118 105 40800000"}});
  // atd: row 1's c00549(1,1) is 0, so c00550(1) opens column 1 last.
  cases.push_back({case63("s01900").set(1, 2).coef(549, {2, 2}, {0, 2, 3, 4}).coef(550, {2}, {5, 6}).layout(186, 158, 2),
                   {"row s01900 1 2 : 2 40400000 1 40a00000", "row s01900 2 2 : 1 40000000 2 41200000",
                    "count s01900 118 106 40800000"}});
  // tfd and tfm, X = 1: Y = (-(1 * 4) - 2 * 3) + 3 * 1 = -7, g * h = 6:
  // tfd 6 + (0.5 * 6 + -7 * 0.5) = 5.5; tfm -7 * 0.5 + (2 * 4 + 0.5 * 6) = 7.5.
  auto tf = [](const std::string& r, int vcno) {
    // tfd and tfm run on identical inputs and must give 5.5 and 7.5, so exchanging the two
    // formulas cannot pass.
    return case63(r).set(1, 1).set(2, 1).set(5, 1).coef(55, {1, 1, 1}, {3}).coef(56, {1, 1, 1}, {4})
        .coef(71, {1, 1}, {2}).coef(72, {1, 1}, {2}).coef(74, {1, 1}, {1}).coef(76, {1, 1, 1}, {2})
        .coef(81, {1, 1, 1}, {0.5f}).coef(198, {1}, {100}).coef(420, {1, 1}, {5}).coef(421, {1, 1}, {1})
        .layout(186, vcno, 1);
  };
  cases.push_back({tf("s01906", 167), {"row s01906 1 1 : 1 40b00000", "count s01906 118 115 3f800000"}});
  cases.push_back({tf("s01907", 168), {"row s01907 1 1 : 1 40f00000", "count s01907 118 116 3f800000"}});
  // tfe: term 1 gives 2 * (5 - 1 * 2) = 6 on e = 2 (e = 1 is 0); c00337 adds
  // 10 there; c00338 opens e = 1 with 7.
  cases.push_back({case63("s01912").set(1, 1).set(5, 1).set(6, 2).set(17, 1).set(18, 1).subset(34, 17, 6, {2})
                       .subset(36, 18, 6, {1}).coef(72, {1, 1}, {2}).coef(80, {2, 1, 1}, {0, 2})
                       .coef(337, {1, 1, 1}, {10}).coef(338, {1, 1, 1}, {7}).coef(341, {1, 1}, {5})
                       .coef(342, {1, 1}, {1}).layout(186, 181, 2),
                   {"row s01912 1 2 : 2 41800000 1 40e00000", "count s01912 118 129 40000000"}});
  check63(cases, rows_of);
}

// ---- the logarithm guard when the report returns ----

// Hears the rows and the reports, and lets the report return.
struct returning_report : frame::observer {
  // Rows and reports go into one list, which is what lets a test see whether a row came after a
  // report.
  std::vector<std::string> seen;
  // Only the row number and the number of entries are kept; the values are covered by the cases
  // that go through the runner.
  void row(const frame::identity&, std::int32_t row, std::span<const float> ent,
           std::span<const std::int32_t>) override {
    seen.push_back("row " + std::to_string(row) + " " + std::to_string(ent.size()));
  }
  // The logarithm number is read from the global state at the moment of the report, before the
  // routine can change it again. Since the call returns to the routine, what the routine does
  // after its guard becomes visible here, which the runner's cases end with a stop record.
  bool arith_error(std::int32_t ier) override {
    seen.push_back("report " + std::to_string(ier) + " log " + std::to_string(aritherror::state.errorlogeno));
    return true;
  }
};

// These tests call a routine directly with a context, without a case file. SetUp therefore builds
// by hand what a case would otherwise supply: set sizes, tables, counters and the left-hand-side
// storage. The array store is filled by each test.
class LogGuardM63 : public ::testing::Test {
 protected:
  kx_testing::fresh_run run;
  frame::array_store store;
  rt::errmes_t errmes;
  // ctx is built from errmes, and members are initialised in the order of their declaration, so
  // errmes has to stay above it.
  frame::submatrix_context ctx{errmes.ref()};
  returning_report seen;

  void SetUp() override {
    fvinc1::reset_settings();
    ngrun1::rcpueachact = false;
    aritherror::state = {};
    frame::tables::reset();
    frame::tables::sets({4});
    frame::tables::equation(186, 0);
    frame::tables::equation(183, 0);
    frame::tables::variable(111, 0, 4);
    // The numbers are those of the dpsave counter in equation 186. The other dpsave routine, of
    // equation 183, has ceqno 115 with the same cvcno 73. Changing the routines under test means
    // adjusting the equation, variable and counter lines together.
    frame::tables::counts(118, 73);
    frame::tables::entry_list(4);
    ngmnz::reset();
    ngmnz::allmnz2("p", 100, 100, 100, errmes.ref());
    // Installed last, once the tables are in place. The global holds the address of a member of
    // this fixture.
    frame::seam::current = &seen;
  }
  void TearDown() override {
    // Cleared first, because the observer is destroyed with the fixture and the global pointer
    // would otherwise outlive it.
    frame::seam::current = nullptr;
    frame::tables::reset();
    ngmnz::reset();
    fvinc1::reset_settings();
  }
  // The vector replaces what the array held before. A test can therefore change one array between
  // two routine calls and leave the others as they were.
  void fill(std::int32_t csno, std::vector<float> v) { store.real('c', csno) = std::move(v); }
};

TEST_F(LogGuardM63, AfterTheGuardNoLogarithmIsTakenAndNoRowGoesOver) {
  // E_EV_ALT dpsave: row 2 divides 0 by 2; rows 3 and 4 would be fine.
  fill(97, {1, 1, 1, 1});
  // The divisors. With the numerators 2, 0, 2, 2 in c00184 the quotients are 2, 0, 2, 2: row 1 has
  // a valid logarithm, row 2 meets the guard, and the last two rows would give entries if the
  // routine carried on with them.
  fill(100, {1, 2, 1, 1});
  fill(181, {1, 1, 1, 1});
  fill(184, {2, 0, 2, 2});
  fill(197, {100, 100, 100, 100});
  voskuv7_dv::s01876(ctx);
  // Asserted because the next two lines index the list, and a routine that stayed silent would
  // leave it too short.
  ASSERT_GE(seen.seen.size(), 2u);
  EXPECT_EQ(seen.seen[0], "row 1 1");
  EXPECT_EQ(seen.seen[1], "report 32 log 1");
  // Further reports are accepted here, further rows are not. The check looks at the start of the
  // text, so it holds for any row number.
  for (std::size_t k = 2; k < seen.seen.size(); ++k) EXPECT_EQ(seen.seen[k].rfind("row", 0), std::string::npos);
  EXPECT_EQ(ngmnz::eqnz, 1);  // only row 1's entry reached the left-hand side

  // E_yev dpsave: the guard on c00184 itself in row 1: nothing goes over.
  seen.seen.clear();
  // The first routine has left its error in the global state. It is set back to its defaults so
  // that what is reported next comes from the second routine alone. c00097 keeps the ones filled
  // in above; only c00184 is replaced, now with -1 in row 1.
  aritherror::state = {};
  fill(184, {-1, 2, 2, 2});
  voskuv7_dv::s01823(ctx);
  ASSERT_FALSE(seen.seen.empty());
  EXPECT_EQ(seen.seen[0], "report 32 log 1");
  for (const std::string& s : seen.seen) EXPECT_EQ(s.rfind("row", 0), std::string::npos);
}

TEST_F(LogGuardM63, AnExcludedColumnIsNeitherListedNorMarkedByAnyTerm) {
  // afecom with fmrhsc: column 3 is marked "x"; terms 1 to 3 all reach it.
  frame::tables::sets({1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1});
  // The list of set sizes above goes by position: set 1 has 1 element, set 6 has 3, set 17 has 2
  // and set 18 has 1, as in the s01861 case run from text. It replaces the single set of 4 that
  // SetUp declared, and the variable and counter lines below do the same for afecom.
  frame::tables::subset(34, {3, 1});
  frame::tables::subset(36, {3});
  frame::tables::variable(91, 0, 3);
  frame::tables::counts(118, 53);
  fill(702, {10, 20});
  fill(703, {100});
  fill(747, {0, 2, 3});
  fvinc5::shenv.allocate(10, 1);
  fvinc5::shenv.fill('n');
  // The other places were filled with 'n', so column 3 is the only one excluded. Both arrays have
  // room for 10 columns although the variable uses just 3.
  fvinc5::shenv(3, 1) = 'x';
  fvinc5::lhsmap.allocate(10);
  for (std::int32_t c = 1; c <= 10; ++c) fvinc5::lhsmap(c) = c;
  fvinc1::fmrhsc = true;
  voskuv7_dv::s01861(ctx);
  EXPECT_THAT(seen.seen, ElementsAre("row 1 2"));
  // lrw is indexed from 0 and columns from 1, so lrw[2] belongs to column 3. Its 0 shows that the
  // excluded column was not even marked as present, which the row's entry count alone would not
  // reveal.
  const std::int32_t* lrw = fvinc5b::lrw.data();
  EXPECT_EQ(lrw[0], 1);
  EXPECT_EQ(lrw[1], 1);
  EXPECT_EQ(lrw[2], 0);
  // TearDown does not release these two arrays, so it is done here. The checks above are EXPECTs,
  // which go on after a failure; an ASSERT would leave the test early and keep the arrays
  // allocated for the next one.
  fvinc5::shenv.deallocate();
  fvinc5::lhsmap.deallocate();
}

// ---- the blocks and the Auxiliary Statement file ----

class SubmatrixBlocksM63 : public voskuv7_dv_testing::submatrix_chain_fixture {
 protected:
  SubmatrixBlocksM63() : submatrix_chain_fixture("m00063", "m00066", 200, 300, "chain63.axs") {}
};

// The block tables as the model gives them: per block its equations in
// order, each with its routines and library submatrices.
struct block63 {
  const char* name;
  // The two counts add up to the sum over the block's equations: for m00063, 22 + 13 = 35 = 17 + 2
  // + 16. An edit to one side has to be matched on the other.
  int routines, library;
  std::vector<std::pair<const char*, int>> equations;  // name, submatrices
};
// The four blocks hold 35, 36, 46 and 102 submatrices, 219 together, which is the span from 1695
// to 1913 that the tests below expect. The order of blocks and equations matters, since they are
// compared by position.
const std::vector<block63>& model_blocks() {
  static const std::vector<block63> b = {
      {"m00063", 22, 13, {{"E_qxwcom", 17}, {"E_qxwwld", 2}, {"E_qmwreg", 16}}},
      {"m00064", 20, 16, {{"E_qmwcom", 16}, {"E_qow", 2}, {"E_qowu", 18}}},
      {"m00065", 7, 39,
       {{"E_del_tbal", 3}, {"E_ywld", 2}, {"E_del_tbalry", 4}, {"E_c1_r", 3}, {"E_c2_r", 3}, {"E_c3_r", 6},
        {"E_tot2", 4}, {"E_ugev", 3}, {"E_upev", 3}, {"E_ueprivev", 3}, {"E_dpavev", 4}, {"E_uelasev", 3},
        {"E_ypev", 5}}},
      {"m00066", 68, 34,
       {{"E_ygev", 4}, {"E_ysaveev", 4}, {"E_qsaveev", 2}, {"E_yev", 7}, {"E_EV", 2}, {"E_WEV", 2}, {"E_EV_ALT", 81}}},
  };
  return b;
}

TEST_F(SubmatrixBlocksM63, TheBlocksFollowTheModelsTables) {
  const auto blocks = voskuv7_dv::submatrix_tables_m00063_m00066().blocks;
  ASSERT_EQ(blocks.size(), model_blocks().size());
  // The number runs on across the blocks and is not restarted, so a gap or a repeat at the border
  // between two blocks is caught as well as one within a block.
  std::int32_t number = 1695;
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    const block63& want = model_blocks()[k];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(blocks[k].name, want.name);
    EXPECT_NE(frame::find_block(voskuv7_dv::routines(), want.name), nullptr);
    int routines = 0, library = 0;
    std::vector<std::pair<std::string, int>> equations;
    for (const auto& st : blocks[k].submatrix_steps) {
      if (st.kind == frame::submatrix_step_kind::equation) {
        // An equation step opens a new group with a count of 0 and takes no number. The submatrix
        // steps that follow are counted into the latest group.
        equations.emplace_back(std::string(st.name), 0);
        EXPECT_EQ(st.callinfo.view(), "Equation " + std::string(st.name));
        continue;
      }
      // Without an equation before the first submatrix, back() in the next line would act on an
      // empty vector.
      ASSERT_FALSE(equations.empty());
      ++equations.back().second;
      EXPECT_EQ(st.number, number++);
      if (st.kind == frame::submatrix_step_kind::routine) {
        ++routines;
        // Room for the letter, five digits and the terminating zero: number 1695 becomes "s01695".
        // The name of a routine step is thus tied to its number, and that same name must be found
        // in the routine table.
        char name[8];
        std::snprintf(name, sizeof name, "s%05d", st.number);
        EXPECT_EQ(st.name, name);
        const frame::routine_info* r = frame::find_routine(voskuv7_dv::routines(), st.name);
        ASSERT_NE(r, nullptr) << st.name;
      } else {
        ++library;
      }
    }
    EXPECT_EQ(routines, want.routines);
    EXPECT_EQ(library, want.library);
    ASSERT_EQ(equations.size(), want.equations.size());
    for (std::size_t e = 0; e < equations.size(); ++e) {
      EXPECT_EQ(equations[e].first, want.equations[e].first);
      EXPECT_EQ(equations[e].second, want.equations[e].second) << want.equations[e].first;
    }
  }
  // The number is raised after each comparison, so it ends one beyond the last submatrix, 1913. A
  // chain cut short at its end would pass the comparisons in the loop and fail here.
  EXPECT_EQ(number, 1914);
}

// The routines and the library submatrices share one sequence of calls: 117 + 102 = 219. The test
// checks that sequence, then the library calls alone, and finally that nothing is left in the
// file.
TEST_F(SubmatrixBlocksM63, TheChainCallsEverySubmatrixInTurnAndReadsTheFileToItsEnd) {
  write_file();
  run_chain(true);
  ASSERT_EQ(log.calls.size(), 1913u - 1694u);
  for (std::size_t k = 0; k < log.calls.size(); ++k) ASSERT_EQ(log.calls[k], 1695 + static_cast<std::int32_t>(k)) << k;
  EXPECT_EQ(log.routines.size(), 22u + 20u + 7u + 68u);
  const auto expected = library_numbers();
  ASSERT_EQ(expected.size(), 13u + 16u + 39u + 34u);
  ASSERT_EQ(ngcsm2_given::calls.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) {
    // The constant read from the file is expected to be the submatrix number as text. If one step
    // read a record too many or too few, the calls after it would carry the wrong numbers, so the
    // position of the mismatch points to the step.
    EXPECT_EQ(ngcsm2_given::calls[k].record.constant, std::to_string(expected[k])) << k;
  }
  EXPECT_TRUE(at_end());
}

// The chain reads its file in sequence, so leaving out the work must not leave out the reading.
// The 219 calls still happen and the file is still used up, but no library submatrix is evaluated.
TEST_F(SubmatrixBlocksM63, WithoutEquationsTheChainStillReadsEveryRecord) {
  write_file();
  run_chain(false);
  EXPECT_EQ(log.calls.size(), 1913u - 1694u);
  EXPECT_TRUE(ngcsm2_given::calls.empty());
  EXPECT_TRUE(at_end());
}

}  // namespace
