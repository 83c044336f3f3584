#include "solver/output/data_work_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/direct_access_vectors.h"
#include "solver/model/fvinc1_settings.h"
#include "solver/output/value_test_model.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;

namespace t = nbngcom1;

constexpr std::int64_t kRecl = 20 + 180 * 8;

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

  ngda1c(1, errmes.ref());
  ngbas1::usedoublec = true;
  ngal1c(1, errmes.ref());
  for (std::int32_t k = 1; k <= 6; ++k) t::fvdoublevectargetarr(1).vec(k) = 0.5 * k;
  ngwdwk(dwkun, true, 200, errmes.ref());
  std::vector<double> dback(6);
  rdvda(dwkun, 3, 6, false, 1, {}, true, 6, dback, errmes.ref());
  EXPECT_THAT(dback, ElementsAre(0.5, 1, 1.5, 2, 2.5, 3));
  ngbas1::usedoublec = false;
}

TEST_F(DataWorkFile, Refusals) {
  open(rt::open_status::replace);
  t::dwkpos(1) = 1, t::dwkpos(2) = 0;
  EXPECT_EQ(exit_code_of([&] { ngwdwk(dwkun, false, 200, errmes.ref()); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Expect PCSHM to be true");
  t::csow(1) = true;
  EXPECT_EQ(exit_code_of([&] { ngwdwk(dwkun, true, 200, errmes.ref()); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-Expect CSOW false");
}

}  // namespace
