/*
 * Writes coefficient values to a direct-access file with `ngwdwk` and reads them back with `rdvda`
 * from the record given in `dwkpos`. The same coefficient is stored in single and then in double
 * precision, and with 11 arguments, the widest case accepted. The model's tables, the precision
 * switch and the storage callback are globals, so each test sets the positions it relies on before
 * it writes. Stops are caught as exit codes, with -1 for a call that ran through.
 */
#include "solver/output/data_work_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/direct_access_vectors.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/model/ngcvsiz.h"
#include "solver/model/testsupport/fake_storage.h"
#include "solver/output/value_test_model.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;

namespace t = nbngcom1;

constexpr std::int64_t kRecl = 20 + 180 * 8;

// Builds on the shared value model, whose coefficient 1 holds the six values 1 to 6 that the first
// test expects back.
class DataWorkFile : public value_test_model::model {
 protected:
  std::int32_t dwkun = kx_testing::file_run::new_unit("DWKUN ");
  void open(rt::open_status status) {
    rt::open_spec spec{.name = "data.dwk", .status = status, .access = rt::access_mode::direct,
                       .form = rt::form_kind::unformatted, .recl = kRecl};
    ASSERT_TRUE(rt::open_unit(dwkun, spec).ok());
  }
};

// Only coefficients with a record position are written, in the precision
// the coefficients are held in.
TEST_F(DataWorkFile, KeepsTheCoefficientsWithAPosition) {
  open(rt::open_status::replace);
  // With both positions below 1 every coefficient is skipped, so the message appears but the file
  // stays empty.
  t::dwkpos(1) = 0, t::dwkpos(2) = 0;
  fvinc1::echo1 = true;
  ngwdwk(dwkun, true, 200, errmes.ref());
  EXPECT_EQ(kx_testing::file_run::file_text("data.dwk"), "");
  EXPECT_THAT(run.out(), ::testing::HasSubstr("(Writing the Data Work file.)"));

  t::dwkpos(1) = 3;
  ngwdwk(dwkun, true, 200, errmes.ref());
  std::vector<float> back(6);
  rdvda(dwkun, 3, 6, true, 6, back, false, 1, {}, errmes.ref());
  EXPECT_THAT(back, ElementsAre(1, 2, 3, 4, 5, 6));

  // The precision switch is changed between these two calls, and only after the second is the
  // double vector of coefficient 1 filled. Record 3 is then written again, and the read below must
  // find doubles there.
  ngda1c(1, errmes.ref());
  ngbas1::usedoublec = true;
  ngal1c(1, errmes.ref());
  for (std::int32_t k = 1; k <= 6; ++k) t::fvdoublevectargetarr(1).vec(k) = 0.5 * k;
  ngwdwk(dwkun, true, 200, errmes.ref());
  std::vector<double> dback(6);
  rdvda(dwkun, 3, 6, false, 1, {}, true, 6, dback, errmes.ref());
  EXPECT_THAT(dback, ElementsAre(0.5, 1, 1.5, 2, 2.5, 3));
  // The switch is global and would otherwise carry double precision into whatever runs next.
  ngbas1::usedoublec = false;
}

// A coefficient of many arguments reaches the file through the holders of
// its rank (the generated program passes ranks above 7 with seven extents,
// the last one folding the rest); above rank 11 the run stops.
TEST_F(DataWorkFile, ElevenArgumentsAreWrittenTwelveStop) {
  open(rt::open_status::replace);
  const std::int32_t oldmax = t::maxdimptrngprog;
  t::maxdimptrngprog = 14;
  // Coefficient 1 over REG (two elements) n times, coefficient 2 after it.
  auto over_reg = [](std::int32_t n) {
    t::csstn.deallocate();
    // Lists set 2 n times for coefficient 1 and then one set for coefficient 2, whose start has to
    // move to n + 1 to stay behind the longer list.
    t::csstn.allocate(n + 1);
    for (std::int32_t k = 1; k <= n; ++k) t::csstn(k) = 2;
    t::csstn(n + 1) = 1;
    t::csnind(1) = n, t::csstnp(2) = n + 1;
  };
  // Static because the callback below captures nothing and keeps pointing at this data as long as
  // it is installed, even after the test body has ended.
  static std::vector<float> wide;
  wide.assign(2048, 0.0f);
  for (std::size_t k = 0; k < wide.size(); ++k) wide[k] = static_cast<float>(k + 1);
  ngcallbacks::callbacks.ngctp = [](std::int32_t, ngbas1::tpcsvcrpointers& r, ngbas1::tpcsvcdpointers& d,
                                    ngbas1::tpcsvcipointers& i, ngbas1::tpcscpointers& ch, rt::text_ref e) {
    fake_storage::park(r, d, i, ch, e);
    // The last extent folds arguments 7 to 11 into 2^5 = 32, and 2^6 * 32 gives the 2048 values of
    // `wide`. It is set after `park` so that this view is the one that remains.
    r.prvalues11 = rt::farray_view<float, 7>(wide.data(), 2, 2, 2, 2, 2, 2, 32);
  };
  t::dwkpos(1) = 2, t::dwkpos(2) = 0;
  over_reg(11);
  ASSERT_EQ(exit_code_of([&] { ngwdwk(dwkun, true, 200, errmes.ref()); }), -1) << errmes.trimmed();
  std::vector<float> back(2048);
  ASSERT_EQ(exit_code_of([&] { rdvda(dwkun, 2, 2048, true, 2048, back, false, 1, {}, errmes.ref()); }), -1)
      << errmes.trimmed();
  EXPECT_EQ(back, wide);

  over_reg(12);
  EXPECT_EQ(exit_code_of([&] { ngwdwk(dwkun, true, 200, errmes.ref()); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Not implemented for PointerDim > 11");
  // Past the widest holder the same message, not a failure elsewhere.
  over_reg(15);
  EXPECT_EQ(exit_code_of([&] { ngwdwk(dwkun, true, 200, errmes.ref()); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Not implemented for PointerDim > 11");
  t::maxdimptrngprog = oldmax;
}

TEST_F(DataWorkFile, Refusals) {
  open(rt::open_status::replace);
  t::dwkpos(1) = 1, t::dwkpos(2) = 0;
  // `pcshm` is checked before any coefficient is looked at.
  EXPECT_EQ(exit_code_of([&] { ngwdwk(dwkun, false, 200, errmes.ref()); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Expect PCSHM to be true");
  // Takes effect only because coefficient 1 has a position; a coefficient without one is skipped
  // before its `csow` is read.
  t::csow(1) = true;
  EXPECT_EQ(exit_code_of([&] { ngwdwk(dwkun, true, 200, errmes.ref()); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Expect CSOW false");
}

}  // namespace
