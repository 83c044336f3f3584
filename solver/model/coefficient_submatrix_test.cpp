// Submatrices of coefficient values or constants: the records read, the
// values and extents handed on, and the stops on damaged records.
#include "solver/model/coefficient_submatrix.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/steps/ngcsm2.h"
#include "solver/model/nbngcom1.h"
#include "solver/model/ngbas1.h"
#include "solver/model/testsupport/fake_storage.h"
#include "solver/model/testsupport/submatrix_records.h"
#include "solver/model/fvinc5.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/file_test_support.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace t = nbngcom1;

using bytes = kx_testing::record_bytes;

// The records of one submatrix in file order; lists for several submatrices can be joined into one
// file.
std::vector<std::string> records(const std::string& mark, std::int32_t eqno, std::int32_t vnum,
                                 const std::string& type, std::int32_t csno) {
  return kx_testing::plain_submatrix_records(mark, eqno, vnum, type, csno);
}

// Coefficients A (real, 2 x 3), K (integer, no arguments); variable x
// (2 x 3); equation 2 after 10 rows, x after 20 columns.
class CoefficientSubmatrix : public ::testing::Test {
 protected:
  kx_testing::file_run run;
  rt::errmes_t errmes;
  fake_storage::model storage;
  std::int32_t un = kx_testing::file_run::new_unit("AXSUN ");
  std::int32_t strhnz = 0;

  CoefficientSubmatrix() {
    // The order of these calls gives the numbers: A is coefficient 1 and K is 2, as used by cs(1),
    // cs(2) and the records.
    storage.coefficient("A", 'r', {2, 3});
    storage.coefficient("K", 'i', {});
    storage.variable("x", {2, 3});
    storage.cs(1).r = {1, 2, 3, 4, 5, 6};
    storage.cs(2).i = {7};
    storage.install();
    ngbas1::isngprog = true;
    t::numeq = 2;
    t::rowbf.allocate(2);
    // Offsets, not first positions: the entries of equation 2 begin at row 11 and those of x at
    // column 21.
    t::rowbf(2) = 10;
    t::colbf.allocate(1);
    t::colbf(1) = 20;
    t::smnd.allocate(1);
    t::smnd(1) = 'y';
    t::cssize.allocate(2);
    // These sizes must agree with the values above, 2 x 3 = 6 for A and 1 for K, since ngcsm2w
    // compares them with the stored arrays.
    t::cssize(1) = 6, t::cssize(2) = 1;
    t::csdim.allocate(2, 7);
    t::csdim(1, 1) = 2, t::csdim(1, 2) = 3;
    // Where the entries go: x's six columns 21 to 26 all endogenous, LHS
    // columns 1 to 6; rows 11 to 16.
    t::ceqrinfo.allocate(1, 1);
    ngmnz::reset();
    ngmnz::allmnz2("p", 50, 50, 50, errmes.ref());
    fvinc5::shenv.allocate(26, 1);
    fvinc5::lhsmap.allocate(26);
    fvinc5::xshock.allocate(26);
    fvinc5::cumcol.allocate(16, 1);
    // Column 21 maps to LHS column 1 and column 26 to 6. Columns 1 to 20 get numbers of 0 or less,
    // but x does not reach them.
    for (std::int32_t c = 1; c <= 26; ++c) fvinc5::shenv(c, 1) = 'n', fvinc5::lhsmap(c) = c - 20;
    // Makes ngcsm2 keep what it was given in ngcsm2_given::calls, which the tests then look at.
    ngcsm2_given::keep = true;
  }
  // These are module variables that outlive the fixture, so they are released here for the next
  // test to allocate again.
  ~CoefficientSubmatrix() override {
    ngbas1::isngprog = false;
    ngmnz::reset();
    fvinc5::shenv.deallocate();
    fvinc5::lhsmap.deallocate();
    fvinc5::xshock.deallocate();
    fvinc5::cumcol.deallocate();
    t::ceqrinfo.deallocate();
  }

  // Writes each string as one unformatted record and rewinds, so that the next call reads from the
  // first record. An open unit has to be closed before this is used again.
  void file(const std::vector<std::string>& recs) {
    rt::open_spec s{.name = "blocks.axs", .status = rt::open_status::replace, .access = rt::access_mode::sequential,
                    .form = rt::form_kind::unformatted};
    ASSERT_TRUE(rt::open_unit(un, s).ok());
    for (const auto& r : recs) ASSERT_TRUE(rt::write_record(un, rt::as_record_bytes(std::string_view(r))).ok());
    ASSERT_TRUE(rt::rewind_unit(un).ok());
  }
  void call() { ngcsm2w(true, un, 1, false, 0, false, false, false, false, strhnz, false, 0, errmes); }
};

TEST_F(CoefficientSubmatrix, ValuesAndExtentsOfTheCoefficientOrTheConstant) {
  // Three submatrices in one file: A, K and a constant. Each call must leave the unit exactly at
  // the next mark, or the following one would stop.
  auto both = records("sf", 2, 1, "cf", 1);
  for (const auto& r : records("sf", 2, 1, "cf", 2)) both.push_back(r);
  for (const auto& r : records("sf", 2, 1, "rc", 0)) both.push_back(r);
  file(both);
  call();
  call();
  call();
  ASSERT_EQ(ngcsm2_given::calls.size(), 3u);
  const auto& real = ngcsm2_given::calls[0];
  // rowbf(2) and colbf(1), picked by the equation and variable numbers in the record.
  EXPECT_EQ(real.rbf, 10);
  EXPECT_EQ(real.cbf, 20);
  EXPECT_TRUE(real.usesingle);
  EXPECT_FALSE(real.usedouble || real.useint);
  EXPECT_THAT(real.single, ElementsAre(1, 2, 3, 4, 5, 6));
  EXPECT_EQ(real.dimarray[0], 2);
  EXPECT_EQ(real.dimarray[1], 3);
  // A has two arguments, so the third extent is the filler 1.
  EXPECT_EQ(real.dimarray[2], 1);
  // The tag of the submatrix record, which is read after the mark and replaces its tag.
  EXPECT_EQ(kxbas1_variables::state.tfilpb.view(), "SF  ");
  const auto& integer = ngcsm2_given::calls[1];
  EXPECT_TRUE(integer.useint);
  EXPECT_FALSE(integer.usesingle || integer.usedouble);
  EXPECT_THAT(integer.ints, ElementsAre(7));
  EXPECT_EQ(integer.dimarray[0], 1);
  const auto& constant = ngcsm2_given::calls[2];
  // No type flag is set for "rc"; the value comes from the description itself and is kept as text.
  EXPECT_FALSE(constant.usesingle || constant.usedouble || constant.useint);
  EXPECT_EQ(constant.record.constant, "2.5");
}

TEST_F(CoefficientSubmatrix, DoublePrecisionCoefficients) {
  // Starts again from an empty model, as A now has to be stored in double precision. The new
  // values are seen only after install.
  storage = fake_storage::model{};
  storage.coefficient("A", 'r', {2, 3}, 0, true);
  storage.coefficient("K", 'i', {});
  storage.variable("x", {2, 3});
  storage.cs(1).d = {1, 2, 3, 4, 5, 6};
  storage.install();
  // Must match the way A is stored, because ngcsm2w picks the double holder by this flag. It is
  // put back right after the call so that later tests see single precision.
  ngbas1::usedoublec = true;
  file(records("sf", 2, 1, "cf", 1));
  call();
  ngbas1::usedoublec = false;
  ASSERT_EQ(ngcsm2_given::calls.size(), 1u);
  EXPECT_TRUE(ngcsm2_given::calls[0].usedouble);
  EXPECT_FALSE(ngcsm2_given::calls[0].usesingle);
  EXPECT_THAT(ngcsm2_given::calls[0].dbl, ElementsAre(1, 2, 3, 4, 5, 6));
}

TEST_F(CoefficientSubmatrix, DamagedRecordsStop) {
  // Code 4 is the internal stop for an unexpected kind, code 1 the stop for a damaged file. The
  // short record holds only the equation number, so reading the variable number runs past its end.
  // At the end of the file the empty message matches any output, so there only the code and the
  // routine name are tested.
  const struct {
    const char* what;
    std::vector<std::string> recs;
    int code;
    const char* message;
  } cases[] = {
      {"no mark", records("sm", 2, 1, "cf", 1), 4, "(E-Expected SF)"},
      {"unknown kind", records("sf", 2, 1, "cx", 1), 4, "(E-Unexpected STTYPE: cx)"},
      {"equation outside", records("sf", 3, 1, "cf", 1), 1, "the equation number 3"},
      {"variable outside", records("sf", 2, 0, "cf", 1), 1, "the variable number 0"},
      {"coefficient outside", records("sf", 2, 1, "cf", 3), 1, "the coefficient number 3"},
      {"short record", {bytes().text("MK  sf").b, bytes().text("SF  ").i(2).b}, 1, "a field past the end"},
      {"end of file", {bytes().text("MK  sf").b}, 1, ""},
  };
  // Each case opens the same unit again, so the one before is closed first; in the first round no
  // file is open yet and the result is ignored.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    (void)rt::close_unit(un);
    file(c.recs);
    run.clear();
    // A stop leaves state behind in the process, so the flag is cleared to let each case begin
    // like a new run.
    kxbas1_variables::state.kxinternalerroroccurred = false;
    EXPECT_EQ(kx_testing::exit_code_of([&] { call(); }), c.code);
    EXPECT_THAT(run.out(), HasSubstr(c.message));
    EXPECT_THAT(run.out(), HasSubstr("NGCSM2W"));
  }
}

}  // namespace
