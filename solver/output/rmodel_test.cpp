// The model identity read back from a Header Array file.
#include "solver/output/rmodel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/har/classic_writes.h"
#include "solver/har/file_identification.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"

using ::testing::HasSubstr;

namespace {

// Gives each test its own file folder and a way to write a small model file.
struct model_run : kx_testing::file_run {
  model_run() = default;
  // A Header Array file with XXWT "ha" and MODL holding `version`.
  std::int32_t file_with(std::string_view version) {
    rt::errmes_t e;
    const std::int32_t un = new_unit("EQSUN ");
    bool ok = false;
    opflpn(un, path("m.eq4"), "new", "header", ok, e);
    // The write type goes in first, so that rmodel can find it when it is called with knowreadtype
    // false.
    rt::ftext<2> wt("ha");
    kxflwt("wr", un, wt.ref(), e);
    rt::farray<rt::ftext<60>, 1> s(3);
    s(1) = "TARIFF";
    s(2) = version;
    s(3) = "Tariff model, 3 regions";
    putcv(un, "MODL", s, 3, 1, 3, 60, "Model name, version number and model identifier", e);
    // Closing and reopening as "old" makes rmodel read what is really on disk, on the same unit
    // number.
    clseq(un, "keep", e);
    opflpn(un, path("m.eq4"), "old", "header", ok, e);
    return un;
  }
};

TEST(RmodelTest, ReadsNameVersionAndIdentifier) {
  model_run r;
  const std::int32_t un = r.file_with("12");
  rt::ftext<8> model;
  rt::ftext<60> modid;
  std::int32_t vers = 0;
  rt::errmes_t e;
  // The blank readtype is ignored here because knowreadtype is false; the form "ha" comes from the
  // file.
  rmodel(un, false, "  ", model.ref(), vers, modid.ref(), e);
  EXPECT_EQ(model.trimmed(), "TARIFF");
  EXPECT_EQ(vers, 12);
  EXPECT_EQ(modid.trimmed(), "Tariff model, 3 regions");
}

// "1x" begins with a digit but is not an integer as a whole, so it must be refused and not read as
// 1.
TEST(RmodelTest, VersionThatIsNotANumberStops) {
  model_run r;
  const std::int32_t un = r.file_with("1x");
  rt::ftext<8> model;
  rt::ftext<60> modid;
  std::int32_t vers = 0;
  rt::errmes_t e;
  // Passing "ha" with knowreadtype true covers the branch that skips kxflwt.
  EXPECT_EQ(kx_testing::exit_code_of([&] { rmodel(un, true, "ha", model.ref(), vers, modid.ref(), e); }), 4);
  EXPECT_THAT(r.out(), HasSubstr("E-Problem getting model version number"));
}

}  // namespace
