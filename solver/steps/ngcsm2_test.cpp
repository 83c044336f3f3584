/*
 * Builds statement-file records by hand, runs ngcsm2 over them and checks both the descriptions it
 * keeps and the entries it produces. The fixture sets up a one-variable model in the shared
 * nbngcom1 tables and gives ngmnz room, both of which must be in place before a call. `file`
 * writes the records and rewinds, and each later `call` takes up reading where the last one
 * stopped, so the order of the calls must match that of the records. Results are read back from
 * ngmnz, from the count in ceqrinfo(3, 4) and, for the shock side, from cumcol.
 */
#include "solver/steps/ngcsm2.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/model/fvinc5.h"
#include "solver/model/nbngcom1.h"
#include "solver/lu/ngmnz.h"
#include "solver/runctl/file_test_support.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Bytes of one record of the statement file.
struct bytes {
  std::string b;
  bytes& text(const std::string& s) {
    b += s;
    return *this;
  }
  // Appends the four bytes as they lie in memory, so a record has no padding or separators between
  // its fields.
  bytes& i(std::int32_t v) {
    char c[4];
    std::memcpy(c, &v, 4);
    b.append(c, 4);
    return *this;
  }
};

// A submatrix record: sign, kind, constant, quantifiers, variable and its
// argument codes, coefficient, condensed equation and variable.
std::string submatrix(char sign, const std::string& type, const std::string& constant, std::int32_t neqall,
                      std::int32_t nxvall, std::vector<std::int32_t> allsn, std::int32_t vnum,
                      std::vector<std::int32_t> vipos, std::int32_t csno) {
  bytes r;
  std::string c = constant;
  // The constant fills a fixed 20 characters, while the count written before it is its unpadded
  // length; that is how "1.5" comes back without trailing blanks.
  c.resize(20, ' ');
  r.text("SM  ").text(std::string(1, sign)).text(type).i(static_cast<std::int32_t>(constant.size())).text(c).i(7);
  r.i(neqall).i(nxvall).i(static_cast<std::int32_t>(allsn.size()));
  for (auto s : allsn) r.i(s);
  r.i(vnum);
  for (auto v : vipos) r.i(v);
  // Condensed equation 3 and variable 4 are fixed here, which is why the tests look for their
  // counts in ceqrinfo(3, 4).
  r.i(csno).i(3).i(4);
  return r.b;
}
// Must follow a "cf" submatrix in the file and must not follow an "rc" one, or the next call
// starts at the wrong record.
std::string arguments(std::vector<std::int32_t> cipos) {
  bytes r;
  r.text("CI  ");
  for (auto v : cipos) r.i(v);
  return r.b;
}

// Variable 1 "x" (2 arguments), coefficient 1 (2 arguments).
class PlainSubmatrices : public ::testing::Test {
 protected:
  kx_testing::file_run run;
  rt::errmes_t errmes;
  std::int32_t un = kx_testing::file_run::new_unit("AXSUN ");
  // Each value equals its own position in the 2 by 3 array (first index fastest), so an entry's
  // value tells which element was read.
  std::vector<float> values{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
  std::array<std::int32_t, 15> dims{2, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  std::int32_t strhnz = 0;

  void SetUp() override {
    namespace t = nbngcom1;
    t::numvc = 1, t::numcs = 1;
    t::vcnam.allocate(2), t::vcnind.allocate(2), t::csnind.allocate(1);
    t::vcnam(1) = "x", t::vcnind(1) = 2, t::csnind(1) = 2;
    // Sets 1 (3 elements) and 2 (2); x is defined over (1, 1).
    t::numst = 2;
    // With set 1 of size 3 in both arguments, x has 3 by 3 components, and x(i, j) is component i
    // + 3*(j-1).
    t::ssz.allocate(2), t::ssz(1) = 3, t::ssz(2) = 2;
    t::vcstnp.allocate(2), t::vcstnp(1) = 1;
    t::vcstn.allocate(2), t::vcstn(1) = 1, t::vcstn(2) = 1;
    t::ceqrinfo.allocate(4, 5);
    ngmnz::reset();
    ngmnz::allmnz2("p", 100, 100, 100, errmes.ref());
    ngcsm2_given::keep = true;
  }
  // The kept calls and the `keep` switch are global, so they are reset here to stop one test's
  // calls from being counted in the next.
  void TearDown() override {
    ngmnz::reset();
    ngcsm2_given::reset_state();
  }
  void file(const std::vector<std::string>& records) {
    rt::open_spec s{.name = "plain.axs", .status = rt::open_status::replace, .access = rt::access_mode::sequential,
                    .form = rt::form_kind::unformatted};
    ASSERT_TRUE(rt::open_unit(un, s).ok());
    for (const auto& r : records) ASSERT_TRUE(rt::write_record(un, rt::as_record_bytes(std::string_view(r))).ok());
    ASSERT_TRUE(rt::rewind_unit(un).ok());
  }
  // The bases are 10 for rows and 20 for columns, so the first row is 11 and the first column 21.
  // The values go in as the six singles; the double and integer arrays are flagged as not in use.
  void call(bool doeq = true, char needsm = 'y', bool echo = false, bool strhs = false, bool ndewk = false) {
    ngcsm2(doeq, un, 1, needsm, echo, 10, 20, 0, dims, true, 6, values, false, 1, {}, false, 1, {}, false, ndewk, true,
           strhs, strhnz, false, 0, errmes.ref());
  }
};

TEST_F(PlainSubmatrices, KeepsWhatItWasGivenAndStaysInStep) {
  file({submatrix('-', "cf", "", 2, 0, {1, 2}, 1, {1, 2}, 1), arguments({2, 1}),
        submatrix('+', "rc", "1.5", 1, 1, {2, 1}, 1, {1, -3}, 0)});
  call(true, 'y', true);
  call();
  ASSERT_EQ(ngcsm2_given::calls.size(), 2u);
  const auto& cf = ngcsm2_given::calls[0];
  EXPECT_EQ(cf.record.sign, '-');
  EXPECT_EQ(cf.record.type, "cf");
  EXPECT_THAT(cf.record.allsn, ElementsAre(1, 2));
  EXPECT_THAT(cf.record.vipos, ElementsAre(1, 2));
  EXPECT_THAT(cf.record.cipos, ElementsAre(2, 1));
  EXPECT_EQ(cf.record.ceqno, 3);
  EXPECT_EQ(cf.record.cvcno, 4);
  EXPECT_EQ(cf.rbf, 10);
  EXPECT_EQ(cf.cbf, 20);
  EXPECT_EQ(cf.dimarray[1], 3);
  EXPECT_THAT(cf.single, ElementsAre(1, 2, 3, 4, 5, 6));
  const auto& rc = ngcsm2_given::calls[1];
  EXPECT_EQ(rc.record.constant, "1.5");
  EXPECT_THAT(rc.record.vipos, ElementsAre(1, -3));
  EXPECT_TRUE(rc.record.cipos.empty());
  EXPECT_THAT(run.out(), HasSubstr("    Submatrix for variable 'x'"));
}

// Without the equation at this step, or when the submatrix is not needed,
// both records are still read, so the next submatrix is read right.
TEST_F(PlainSubmatrices, SkippedSubmatricesStillConsumeTheirRecords) {
  // Five records serve three calls: two for each "cf" submatrix and one for the constant. Reading
  // the constant "2" at the third call shows that the skipped calls took both of their records.
  file({submatrix('+', "cf", "", 0, 0, {}, 1, {-1, -2}, 1), arguments({-1, -1}),
        submatrix('+', "cf", "", 0, 0, {}, 1, {-1, -2}, 1), arguments({-2, -2}),
        submatrix('-', "rc", "2", 0, 0, {}, 1, {-2, -1}, 0)});
  call(false);
  call(true, 'n');
  EXPECT_TRUE(ngcsm2_given::calls.empty());
  call();
  ASSERT_EQ(ngcsm2_given::calls.size(), 1u);
  EXPECT_EQ(ngcsm2_given::calls[0].record.constant, "2");
}

TEST_F(PlainSubmatrices, Refusals) {
  struct refusal {
    const char* name;
    std::vector<std::string> records;
    bool strhs, ndewk;
    int exit;
    const char* message;
  };
  // Each case breaks one rule and keeps the others: nine quantifiers are still 5 + 4, so the limit
  // is what refuses them. The short record ends at byte 40, one byte into `nxvall`, since the
  // fields up to and including `neqall` take 39.
  const std::vector<refusal> cases = {
      {"unknown kind", {submatrix('+', "xx", "", 0, 0, {}, 1, {1, 1}, 0)}, false, false, 4, "E-Unexpected TYPE: xx"},
      {"nine quantifiers", {submatrix('+', "rc", "1", 5, 4, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, {1, 1}, 0)}, false,
       false, 4, "E-MMALL too small"},
      {"counts that do not add up", {submatrix('+', "rc", "1", 1, 0, {1, 1}, 1, {1, 1}, 0)}, false, false, 4,
       "E-NALL problem"},
      {"shock side with no work file", {submatrix('+', "rc", "1", 0, 0, {}, 1, {1, 1}, 0)}, true, true, 4,
       "E-STRHS/NDEWK problem"},
      {"variable outside the model", {submatrix('+', "rc", "1", 0, 0, {}, 2, {1, 1}, 0)}, false, false, 1,
       "variable number 2"},
      {"record cut short", {submatrix('+', "rc", "1", 0, 0, {}, 1, {1, 1}, 0).substr(0, 40)}, false, false, 1,
       "a field past the end"},
  };
  for (const auto& c : cases) {
    // Output and the internal-error flag outlast a refusal, so both are cleared; otherwise an
    // earlier case's message could satisfy this one's check.
    run.clear();
    kxbas1_variables::state.kxinternalerroroccurred = false;
    file(c.records);
    EXPECT_EQ(exit_code_of([&] { call(true, 'y', false, c.strhs, c.ndewk); }), c.exit) << c.name;
    EXPECT_THAT(std::string(errmes.trimmed()) + run.out() + run.err(), HasSubstr(c.message)) << c.name;
    (void)rt::close_unit(un);
  }
}

// The entries taken: (value, LHS row, column) of ngmnz from position `from`.
std::vector<std::tuple<float, std::int32_t, std::int32_t>> taken(std::int32_t from = 1) {
  // Keeps the order of intake, so comparing with a list also checks the order in which the
  // quantifiers run.
  std::vector<std::tuple<float, std::int32_t, std::int32_t>> v;
  for (std::int32_t k = from; k <= ngmnz::eqnz; ++k) v.emplace_back(ngmnz::eqcoef(k), ngmnz::eqrow(k), ngmnz::eqcol(k));
  return v;
}

TEST_F(PlainSubmatrices, EntriesOverTheQuantifiers) {
  // -A(j, i) in row (i, j) of the equation and column x(i, j): i over set 1
  // (3 elements), j over set 2 (2 elements).
  file({submatrix('-', "cf", "", 2, 0, {1, 2}, 1, {1, 2}, 1), arguments({2, 1})});
  call();
  std::vector<std::tuple<float, std::int32_t, std::int32_t>> want;
  for (std::int32_t i = 1; i <= 3; ++i) {
    for (std::int32_t j = 1; j <= 2; ++j) {
      // For i = 2, j = 1 this gives value -(1 + 2) = -3, row 10 + 2 + 1 = 13 and column 20 + 2 =
      // 22. Rows run with the innermost quantifier fastest, columns with the variable's first
      // argument fastest.
      want.emplace_back(-static_cast<float>(j + 2 * (i - 1)), 10 + (i - 1) * 2 + j, 20 + i + 3 * (j - 1));
    }
  }
  EXPECT_EQ(taken(), want);
  EXPECT_EQ(nbngcom1::ceqrinfo(3, 4), 6.0f);
}

TEST_F(PlainSubmatrices, ConstantsAndFixedElements) {
  // A constant 0 adds nothing; 2.5 for x(k, 2) in the equation's one row,
  // k running over a quantifier of the variable alone.
  file({submatrix('+', "rc", "0", 0, 1, {1}, 1, {5, -2}, 0), submatrix('+', "rc", "2.5", 0, 1, {1}, 1, {5, -2}, 0)});
  call();
  EXPECT_EQ(ngmnz::eqnz, 0);
  EXPECT_EQ(nbngcom1::ceqrinfo(3, 4), 0.0f);
  call();
  EXPECT_EQ(taken(), (std::vector<std::tuple<float, std::int32_t, std::int32_t>>{
                         {2.5f, 11, 24}, {2.5f, 11, 25}, {2.5f, 11, 26}}));
  EXPECT_EQ(nbngcom1::ceqrinfo(3, 4), 3.0f);
}

TEST_F(PlainSubmatrices, ShockSideFormedAtOnce) {
  // Columns 21 (endogenous, LHS column 7), 22 (shocked by 0) and 23 (shocked by 4).
  fvinc5::shenv.allocate(30, 1);
  fvinc5::lhsmap.allocate(30);
  fvinc5::xshock.allocate(30);
  fvinc5::cumcol.allocate(12, 1);
  fvinc5::shenv.fill('x');
  fvinc5::shenv(21, 1) = 'n', fvinc5::shenv(22, 1) = 's', fvinc5::shenv(23, 1) = 's';
  // xshock(22) is not set and counts on `allocate` leaving zeros. The shocked column 23 should add
  // 3 * 4 = 12 to row 11, with its sign unchanged: ngs3c negates the right-hand side when it
  // solves.
  fvinc5::lhsmap(21) = 7, fvinc5::xshock(23) = 4;
  const std::int32_t ewkun = kx_testing::file_run::new_unit();
  ASSERT_TRUE(rt::open_unit(ewkun, {.name = run.path("ewk"), .status = rt::open_status::new_file,
                                    .form = rt::form_kind::unformatted})
                  .ok());
  file({submatrix('+', "rc", "3", 0, 1, {1}, 1, {5, -1}, 0)});
  // Called directly because `call` passes unit 0 and `svef` true, whereas this mode needs an open
  // work file and `svef` false.
  ngcsm2(true, un, 1, 'y', false, 10, 20, ewkun, dims, true, 6, values, false, 1, {}, false, 1, {}, false, false, false,
         true, strhnz, false, 0, errmes.ref());
  EXPECT_EQ(taken(), (std::vector<std::tuple<float, std::int32_t, std::int32_t>>{{3.0f, 11, 7}}));
  EXPECT_EQ(fvinc5::cumcol(11, 1), 12.0f);
  EXPECT_EQ(nbngcom1::ceqrinfo(3, 4), 3.0f);  // one LHS entry and two on the shock side
  EXPECT_EQ(strhnz, 1);                       // the column shocked by 0 is not written
  fvinc5::shenv.deallocate(), fvinc5::lhsmap.deallocate(), fvinc5::xshock.deallocate(), fvinc5::cumcol.deallocate();
}

TEST(ElementPosition, FirstIndexFastest) {
  kx_testing::fresh_run run;
  rt::errmes_t errmes;
  // 3 + 5*(2-1) = 8; the last extent, 9, does not enter the result. With n = 0 the same arguments
  // are ignored and the position is 1.
  EXPECT_EQ(nbdfor(2, 3, 5, 2, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, errmes.ref()), 8);
  EXPECT_EQ(nbdfor(0, 3, 5, 2, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, errmes.ref()), 1);
  std::int32_t col = 0;
  nbvccl(0, 3, 2, 4, 3, 5, 2, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, col, errmes.ref());
  EXPECT_EQ(col, 2 + 4 * (2 + 5 * 1));
  EXPECT_EQ(exit_code_of([&] { (void)nbdfor(11, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, errmes.ref()); }),
            4);
  EXPECT_EQ(errmes.trimmed(), "E-NOT YET IMPLEMENTED");
  EXPECT_THAT(run.out(), HasSubstr(" Not implemented for N = 11."));
}

}  // namespace
