// Table writes: the header, the heading and one line per row, for each kind
// of table, over sets, subsets and fixed elements, and the stops.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/model/fvinc3.h"
#include "solver/model/fvinc4.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/testsupport/typed_storage.h"
#include "solver/print/aux_writers.h"
#include "solver/output/output_model_fixture.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
namespace t = nbngcom1;

// Sets COM (c1 c2 c3), REG (r1 r2), SUB (c1 c3) a subset of COM.
// Coefficients: 1 V(COM,REG) real 1..6, 2 W(COM,REG) real 10..60, 3 N(COM)
// integer 7 8 -9, 4 S scalar 1.5, 5 T(REG) strings of 8, 6 Z(COM,REG,REG).
// Variable 1 p_x(COM,REG) holds 0.5 .. 3.
class Tables : public ::testing::Test {
 protected:
  kx_testing::file_run run;
  rt::errmes_t errmes;
  typed_storage::storage store;
  // Count of places taken so far in cvwritetable, the one list the tables share. The tests fill
  // their tables in ascending number, so a table's columns follow those of the tables before it.
  std::int32_t columns_used = 0;

  void SetUp() override {
    output_model_fixture::small_model().install(errmes.ref());
    // An entry gives the name, the type, the set numbers of the arguments (1 is COM, 2 is REG)
    // and, for strings, the length. Its place in this list is the coefficient number the tests
    // use, so a new one belongs at the end.
    typed_storage::coefficients({{"V", 'r', {1, 2}},
                                 {"W", 'r', {1, 2}},
                                 {"N", 'i', {1}},
                                 {"S", 'r', {}},
                                 {"T", 's', {2}, 8},
                                 {"Z", 'r', {1, 2, 2}}},
                                errmes.ref());
    fvinc4::chcsmem.allocate(16);
    fvinc4::dimchcsmem = 16;
    // T is coefficient 5 and its characters start at place 1 of chcsmem: r1 takes places 1 to 8,
    // r2 takes 9 to 16.
    t::cschwkst(5) = 1;
    // Both words are padded to the string length of 8, so the text fills the 16 places exactly.
    const std::string text = "north   south   ";
    for (std::int64_t k = 1; k <= 16; ++k) fvinc4::chcsmem(k) = text[static_cast<std::size_t>(k - 1)];
    store.install();
    // The values below go into the single precision arrays, and the expected lines show them with
    // eight digits.
    ngbas1::usedoublec = false;
    for (std::int32_t c = 1; c <= 6; ++c) ngal1c(c, errmes.ref());
    for (std::int64_t k = 1; k <= 6; ++k) {
      // COM varies fastest in storage: place 4 is (c1,r2), where V holds 4 and W holds 40.
      t::fvsinglevectargetarr(1).vec(k) = static_cast<float>(k);
      t::fvsinglevectargetarr(2).vec(k) = static_cast<float>(10 * k);
    }
    t::fvintvectargetarr(3).vec(1) = 7, t::fvintvectargetarr(3).vec(2) = 8, t::fvintvectargetarr(3).vec(3) = -9;
    t::fvsinglevectargetarr(4).vec(1) = 1.5f;
    store.variable_values(1, errmes.ref()).r = {0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f};
    // A long name differs from its short name by the added words, so the expected rows show which
    // of the two a table kind printed.
    fvinc3::longstel.allocate(fvinc3::stel.size());
    for (std::int64_t e = 1; e <= fvinc3::stel.size(); ++e) {
      fvinc3::longstel(e) = std::string(fvinc3::stel(e).trimmed()) + " (long name)";
    }
    t::ngalwr(9, errmes.ref());
    t::numwr = 9;
    t::allig(9, errmes.ref());
    // The nine slots start as kind 'n' with no columns and no arguments, so a test sets up just
    // the tables it needs.
    for (std::int32_t w = 1; w <= 9; ++w) {
      t::wrtabletype(w) = 'n', t::numcvwritetable(w) = 0, t::igpostsim(w) = 'n';
      for (std::int32_t i = 1; i <= 7; ++i) t::wrarg(w, i) = 0, t::wrseteltisin(w, i) = 0;
    }
  }
  void TearDown() override {
    if (HasFailure()) std::cerr << run.out();
  }

  // Write `wr` as a table of kind `kind` of the columns `cols` (positive a
  // coefficient, else minus a variable) over `args` (a set, or minus the
  // position of a fixed element in the set `inset` gives).
  void table(std::int32_t wr, char kind, std::vector<std::int32_t> cols, std::vector<std::int32_t> args,
             std::vector<std::int32_t> inset = {}) {
    // Leaves the other slots alone. Call it once for a table: a second call for the same number
    // would add its columns to the shared list again.
    t::wrtabletype(wr) = kind;
    t::numcvwritetable(wr) = static_cast<std::int32_t>(cols.size());
    // Takes the number of the first column without its sign, so a variable column -1 gives 1; a
    // table with no columns gets 1 as well.
    t::wrcsn(wr) = cols.empty() ? 1 : std::abs(cols.front());
    for (const std::int32_t c : cols) t::cvwritetable(++columns_used) = c;
    // Missing entries become 0, the value for an argument that ranges over a whole set. For
    // example, args {1, -2} with inset {0, 2} means all of COM, then element 2 of set 2, which is
    // r2.
    inset.resize(args.size(), 0);
    for (std::size_t i = 0; i < args.size(); ++i) {
      t::wrarg(wr, static_cast<std::int32_t>(i + 1)) = args[i];
      t::wrseteltisin(wr, static_cast<std::int32_t>(i + 1)) = inset[i];
    }
  }
  // Runs the writer on a fresh unit and reads the file back after closing it. A test may call this
  // repeatedly: the name is the same, but "new" starts the file over, so the result holds the
  // lines of the last table only.
  std::vector<std::string> write(std::int32_t wr) {
    const std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, "table.txt", "new", "formatted", ok, errmes.ref());
    ngwrtbl(wr, wr, un, errmes);
    clseq(un, "keep", errmes.ref());
    return kx_testing::lines_of(run.file_text("table.txt"));
  }
  // Expects the write to stop, with -1 as the code that would mean it did not, and returns the
  // message left in errmes. The lines written before the stop stay in stop.txt until the next call
  // opens it as new.
  std::string stop_of(std::int32_t wr) {
    const std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, "stop.txt", "new", "formatted", ok, errmes.ref());
    EXPECT_NE(exit_code_of([&] { ngwrtbl(wr, wr, un, errmes); }), -1);
    return std::string(errmes.trimmed());
  }
};

// The three lines of two blanks that come before the heading of a table.
const std::vector<std::string> kBlank3 = {"  ", "  ", "  "};

std::vector<std::string> tables_writer_joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(Tables, TwoSetsWithShortLabelsAndAVariableColumn) {
  // Columns 1 and 2 are coefficients V and W; -1 is variable 1, p_x.
  table(1, 'S', {1, 2, -1}, {1, 2});
  // Table 3's column therefore sits at place 4 of the shared list, right after the three of table
  // 1.
  table(2, 'n', {}, {1});  // not a table: owns no columns
  // Set 5 is SUB. Its elements c1 and c3 are places 1 and 3 of COM, so N gives 7 and -9 and the 8
  // of c2 is passed over.
  table(3, 'N', {3}, {5});
  EXPECT_THAT(write(1),
              ElementsAreArray(tables_writer_joined(kBlank3, {
                                                   "   ! Table with 3 columns of values",
                                                   "   ! Table has 6 rows which range over (COM:REG)",
                                                   "  ",
                                                   "     (COM:REG)  , V,  W,  p_x, ",
                                                   "     (c1:r1) ,    1.0000000,    10.000000,   0.50000000,",
                                                   "     (c2:r1) ,    2.0000000,    20.000000,    1.0000000,",
                                                   "     (c3:r1) ,    3.0000000,    30.000000,    1.5000000,",
                                                   "     (c1:r2) ,    4.0000000,    40.000000,    2.0000000,",
                                                   "     (c2:r2) ,    5.0000000,    50.000000,    2.5000000,",
                                                   "     (c3:r2) ,    6.0000000,    60.000000,    3.0000000,",
                                               })));
  // Over the subset SUB of COM, no first column: the rows read each
  // column at the element's position in COM.
  EXPECT_THAT(write(3), ElementsAreArray(tables_writer_joined(kBlank3, {
                                                             "   ! Table with 1 columns of values",
                                                             "   ! Table has 2 rows which range over SUB",
                                                             "  ",
                                                             "       N, ",
                                                             "        7,",
                                                             "        -9,",
                                                         })));
}

TEST_F(Tables, LongLabelsFixedElementScalarsAndStrings) {
  // With no arguments there is still one row; it is labelled 1, and the heading names no set.
  table(1, 'S', {4}, {});
  // With r2 fixed, the rows read places 4 to 6, giving V 4 to 6 and W 40 to 60. The heading quotes
  // the short name r2, while the rows carry long names.
  table(2, 'L', {1, 2}, {1, -2}, {0, 2});
  table(3, 'S', {5}, {2});
  EXPECT_THAT(write(1), ElementsAreArray(tables_writer_joined(kBlank3, {
                                                             "   ! Table with 1 columns of values",
                                                             "   ! Table has 1 rows which range over",
                                                             "  ",
                                                             "        , S, ",
                                                             "     1 ,    1.5000000,",
                                                         })));
  EXPECT_THAT(write(2),
              ElementsAreArray(tables_writer_joined(kBlank3, {
                                                   "   ! Table with 2 columns of values",
                                                   "   ! Table has 3 rows which range over (COM:\"r2\")",
                                                   "  ",
                                                   "     (COM:\"r2\")  , V,  W, ",
                                                   "     (c1 (long name):r2 (long name)) ,    4.0000000,    40.000000,",
                                                   "     (c2 (long name):r2 (long name)) ,    5.0000000,    50.000000,",
                                                   "     (c3 (long name):r2 (long name)) ,    6.0000000,    60.000000,",
                                               })));
  // Only the two data rows are compared here. The blanks that pad the strings to length 8 do not
  // appear before the comma.
  const auto strings = write(3);
  EXPECT_THAT(std::vector<std::string>(strings.end() - 2, strings.end()),
              ElementsAre("     r1 ,  north,", "     r2 ,  south,"));
}

TEST_F(Tables, Stops) {
  // Kind 'x' is neither 'n' nor one of the table kinds 'S', 'N' and 'L' used above.
  table(1, 'x', {1}, {1, 2});
  EXPECT_EQ(stop_of(1), "E-Unexpected wrTableType: x");
  table(2, 'S', {1, 2}, {-1, 2}, {2, 0});  // r1 is no element of COM
  EXPECT_EQ(stop_of(2), "E-Element r1 not found in COM");
  table(3, 'S', {1}, {2, 2});  // REG is no subset of COM
  EXPECT_EQ(stop_of(3), "E-Not a subset");
  // Z has three arguments. The writer gets as far as the heading before it stops, which the check
  // on the file below relies on.
  table(4, 'S', {6}, {1, 2, 2});
  EXPECT_EQ(stop_of(4), "E-Not implemented");
  // The file was opened as new for each stop, so it now holds the lines of table 4 alone.
  EXPECT_THAT(kx_testing::lines_of(run.file_text("stop.txt")),
              ::testing::Contains("     (COM:REG:REG)  , Z, "));
}

}  // namespace
