// Averages of the values before and after the simulation, read back from
// the AVC file.
#include "solver/output/avc_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "solver/base/test_support.h"
#include "solver/har/header_positioning.h"
#include "solver/har/v3_setel_calls.h"
#include "solver/base/run_control.h"
#include "solver/har/classic_reads.h"
#include "solver/output/value_test_model.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxunit.h"

namespace {

using ::testing::ElementsAre;
namespace t = nbngcom1;

// Supplies the files around ngwavc: coefficient 1 is real with 3 x 2 values, coefficient 2 is
// integer with 3. The values live in the shared state of nbngcom1, and each file records what they
// are at the moment it is written.
class AvcFile : public value_test_model::model {
 protected:
  // Writes both coefficients as "0001" and "0002" to a new Header Array file.
  void coefficient_file(const std::string& name) {
    std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, name, "new", "header", ok, errmes.ref());
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_TRUE(ok);
    ngwcuvv("cs", 1, "har", un, "0001", "", false, true, errmes.ref());
    ngwcuvv("cs", 2, "har", un, "0002", "", false, true, errmes.ref());
    clnwhf(un, "keep", errmes.ref());
    kxunit("end", un, errmes.ref());
  }
  // Values 1 .. 6 and 7, 8, 9 before; 2 .. 12 and 70, 80, 90 after.
  void before_and_after() {
    // The order matters: the SLC file must be written before the values are changed, and the UDC
    // file after.
    coefficient_file("slc.har");
    for (std::int32_t k = 1; k <= 6; ++k) t::fvsinglevectargetarr(1).vec(k) = 2.0f * static_cast<float>(k);
    for (std::int32_t k = 1; k <= 3; ++k) t::fvintvectargetarr(2).vec(k) = 10 * (6 + k);
    coefficient_file("udc.har");
  }
  std::int32_t avc() {
    const std::int32_t un = kx_testing::file_run::new_unit("AVCUN ");
    bool ok = false;
    opflpn(un, "avc.har", "new", "header", ok, errmes.ref());
    // EXPECT is used because ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(ok);
    return un;
  }
  // A missing header comes back as false without stopping the run, which the tests of left-out
  // coefficients rely on.
  bool has(std::int32_t un, const char* header) {
    bool found = false;
    std::int32_t n = 0;
    rhmdv2(un, "ha", header, false, found, n, errmes.ref());
    return found;
  }
  std::int32_t open_avc() {
    const std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, "avc.har", "old", "header", ok, errmes.ref());
    EXPECT_TRUE(ok);
    return un;
  }
};

// The second coefficient would average to 38.5 and more if it were treated like the first; its
// values 7, 8, 9 show that the UDC file's 70, 80, 90 had no effect.
TEST_F(AvcFile, RealsAveragedIntegersKeepTheirFirstValues) {
  before_and_after();
  // Switched on beforehand, so the check after the call shows that ngwavc restores the setting
  // instead of leaving it off.
  kxseha("on", errmes.ref());
  ngwavc("udc.har", avc(), "slc.har", 2, errmes.ref());
  rt::ftext<5> echo;
  kxeha(echo.ref(), errmes.ref());
  EXPECT_EQ(echo.trimmed(), "on");
  EXPECT_THAT(run.out(), ::testing::HasSubstr("(Writing Average values of all Coefficients to AVC file.)"));
  const std::int32_t un = open_avc();
  std::string lname;
  // 1 and 2 give 1.5, 2 and 4 give 3, ...
  EXPECT_THAT(read_reals(un, "0001", 6, &lname), ElementsAre(1.5f, 3, 4.5f, 6, 7.5f, 9));
  // "V" is padded to 12 characters and followed by two blanks, 13 blanks in all before the
  // bracket.
  EXPECT_EQ(lname, "V             (Average values)");
  std::vector<std::int32_t> n(3);
  std::int32_t nr = 0, nc = 0;
  rt::ftext<70> ln;
  getivn(un, "0002", n, 3, 1, nr, nc, ln.ref(), errmes.ref());
  EXPECT_THAT(n, ElementsAre(7, 8, 9));
  EXPECT_EQ(ln.trimmed(), "N             (Average values)");

  // The header carries the coefficient's sets and elements.
  std::array<std::int64_t, 15> dims{}, ones{};
  // The read needs all 15 extents: 3 and 2, with 1 for the rest, matching the 6 values in `v`.
  dims.fill(1), ones.fill(1);
  dims[0] = 3, dims[1] = 2;
  std::vector<float> v(6);
  getv3_args a;
  a.readunit = un, a.header = "0001", a.dimarray = dims, a.readintosingle = true, a.sizesinglearray = 6;
  a.singlearr = v, a.stposarray = ones, a.hmtoreadarray = dims;
  std::int32_t ndim = 0;
  kxbas1_variables::tphasetandeltinfo setel;
  kxbas1_variables::tphabasicinfo basic;
  getv3hace(a, ln.ref(), ndim, setel, basic, errmes.ref());
  EXPECT_EQ(ndim, 2);
  EXPECT_TRUE(setel.setinfoknown);
  EXPECT_EQ(setel.setnames(1).trimmed(), "COM");
  EXPECT_EQ(setel.setnames(2).trimmed(), "REG");
  EXPECT_EQ(setel.argstatus(1), 'k');
}

TEST_F(AvcFile, PostSimulationCoefficientsAndThoseBeyondTheCountAreLeftOut) {
  before_and_after();
  // Marks coefficient 1 as post-simulation only after both files hold it, so its absence from the
  // AVC file is the work of ngwavc. It is put back to 'n' before the second part.
  t::cspostsim(1) = 'y';
  ngwavc("udc.har", avc(), "slc.har", 2, errmes.ref());
  std::int32_t un = open_avc();
  // Coefficient 2 keeps the header "0002" although it is the only one written.
  EXPECT_FALSE(has(un, "0001"));
  EXPECT_TRUE(has(un, "0002"));
  clseq(un, "keep", errmes.ref());

  t::cspostsim(1) = 'n';
  // A count of 1 ends the loop before coefficient 2, even though both input files contain it.
  ngwavc("udc.har", avc(), "slc.har", 1, errmes.ref());
  un = open_avc();
  EXPECT_TRUE(has(un, "0001"));
  EXPECT_FALSE(has(un, "0002"));
  clseq(un, "keep", errmes.ref());

  // No coefficient: the file is closed with its top part alone.
  ngwavc("udc.har", avc(), "slc.har", 0, errmes.ref());
  un = open_avc();
  EXPECT_FALSE(has(un, "0001"));
}

// Infinities of opposite signs make an invalid operation: it is reported
// for that coefficient, the next one is still written, the file is closed,
// and then the run stops (when such problems are fatal; as warnings the
// run goes on).
TEST_F(AvcFile, AnArithmeticProblemStopsAfterEveryCoefficientIsWritten) {
  // Before is plus infinity and after is minus infinity, so their sum has no value and the average
  // becomes a NaN.
  t::fvsinglevectargetarr(1).vec(1) = std::numeric_limits<float>::infinity();
  coefficient_file("slc.har");
  t::fvsinglevectargetarr(1).vec(1) = -std::numeric_limits<float>::infinity();
  coefficient_file("udc.har");
  auto& arith = kxbas1_variables::state;
  arith.arithmeticproblemfatal = false;
  // An exit code of -1 means that the call returned normally. The same files serve both runs; only
  // the flag differs.
  EXPECT_EQ(kx_testing::exit_code_of([&] { ngwavc("udc.har", avc(), "slc.har", 2, errmes.ref()); }), -1);
  arith.arithmeticproblemfatal = true;
  EXPECT_NE(kx_testing::exit_code_of([&] { ngwavc("udc.har", avc(), "slc.har", 2, errmes.ref()); }), -1);
  EXPECT_EQ(errmes.trimmed(), "E-Arithmetic problem encountered during routine NGWAVC");
  EXPECT_THAT(run.out(), ::testing::HasSubstr("to find updated values of coefficient \"V\"."));
  // The flag is shared state, so it is reset before the AVC file is opened again.
  arith.arithmeticproblemfatal = false;
  const std::int32_t un = open_avc();
  // Finding the second header in a file that opens normally shows that the stop came after the
  // loop and the closing.
  EXPECT_TRUE(has(un, "0002"));
}

TEST_F(AvcFile, Refusals) {
  // With neither file present the SLC file is refused first, as it is reopened first. Each further
  // step adds one file, which moves the refusal on to the next check.
  EXPECT_NE(kx_testing::exit_code_of([&] { ngwavc("udc.har", avc(), "slc.har", 2, errmes.ref()); }), -1);
  EXPECT_EQ(errmes.trimmed(), "E-Unable to reopen SLC file");
  coefficient_file("slc.har");
  EXPECT_NE(kx_testing::exit_code_of([&] { ngwavc("udc.har", avc(), "slc.har", 2, errmes.ref()); }), -1);
  EXPECT_EQ(errmes.trimmed(), "E-Unable to reopen UDC file");
  coefficient_file("udc.har");
  // Changed after both files are written, so they hold coefficient 2 as an integer and only ngwavc
  // meets the type 's'. Coefficient 1 passes before the run stops.
  t::cstp(2) = 's', t::cschlen(2) = 4;
  EXPECT_NE(kx_testing::exit_code_of([&] { ngwavc("udc.har", avc(), "slc.har", 2, errmes.ref()); }), -1);
  EXPECT_EQ(errmes.trimmed(), "E-Unexpected CSTP: s");
  // Puts the shared type and length back.
  t::cstp(2) = 'i', t::cschlen(2) = 0;
}

}  // namespace
