// Coefficient work files over the small value model (V(COM,REG) real 1..6,
// N(COM) integer 7..9): written and read back equal under four-digit
// headers, which coefficients each kind of file holds, the SLC file the run
// is writing left open at its end, the dump names, and the refusals.
#include "solver/model/datafiles/ngrwcv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/model/datafiles/har_test_files.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/print/ngslc.h"
#include "solver/output/value_test_model.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runstate/cplog1.h"
#include "solver/runstate/ngrun1.h"
#include "solver/runstate/psimmod1.h"

namespace {

using ::testing::ElementsAre;
using datafile_tests::headers_of;
namespace nb = nbngcom1;
namespace fs = std::filesystem;

struct WorkFiles : value_test_model::model {
  std::int32_t un = 0;
  bool uwkop = false;

  void SetUp() override {
    model::SetUp();
    for (std::int32_t c = 1; c <= 2; ++c) {
      nb::csnud(c) = 'n', nb::csmpdm(c) = 0, nb::csow(c) = false, nb::cssmch(c) = 'y', nb::cscalc(c) = 'y';
    }
    un = kx_testing::file_run::new_unit();
  }
  void zero() {
    for (std::int32_t k = 1; k <= 6; ++k) nb::fvsinglevectargetarr(1).vec(k) = 0.0F;
    for (std::int32_t k = 1; k <= 3; ++k) nb::fvintvectargetarr(2).vec(k) = 0;
  }
  std::vector<float> v() const {
    std::vector<float> out;
    for (std::int32_t k = 1; k <= 6; ++k) out.push_back(nb::fvsinglevectargetarr(1).vec(k));
    return out;
  }
  std::vector<std::int32_t> n() const {
    std::vector<std::int32_t> out;
    for (std::int32_t k = 1; k <= 3; ++k) out.push_back(nb::fvintvectargetarr(2).vec(k));
    return out;
  }
  void close_written() { clnwhf(un, "keep", errmes.ref()); }
};

TEST_F(WorkFiles, UpdateWorkFileReadsBackEqualAndIsDeleted) {
  ngrwcv('w', 'u', un, "run.uwk", 2, 1, uwkop, false, errmes.ref());
  EXPECT_TRUE(uwkop);
  zero();
  ngrwcv('r', 'u', un, "run.uwk", 2, 1, uwkop, false, errmes.ref());
  EXPECT_FALSE(uwkop);
  EXPECT_EQ(v(), (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(n(), (std::vector<std::int32_t>{7, 8, 9}));
  EXPECT_FALSE(fs::exists("run.uwk"));
  EXPECT_THAT(run.out_lines(), testing::Contains("  (Reading the Update Work file.)"));

  // Debug option 124 keeps it.
  ngdebg::debg(124) = 1;
  ngrwcv('w', 'u', un, "run.uwk", 2, 1, uwkop, false, errmes.ref());
  ngrwcv('r', 'u', un, "run.uwk", 2, 1, uwkop, false, errmes.ref());
  EXPECT_THAT(headers_of("run.uwk"), ElementsAre("0001", "0002"));
}

// Which coefficients a file holds: with usecsnud only those the updates
// need, and in the Interval Work file set mappings too; never a
// post-simulation or omitted coefficient.
TEST_F(WorkFiles, CoefficientsHeldByKind) {
  struct tcase {
    const char* what;
    char kind;
    bool usecsnud;
    char n_postsim;
    bool n_omitted;
    std::vector<std::string> headers;
  };
  nb::csnud(1) = 'y';
  nb::csmpdm(2) = 1;  // N a set mapping the updates do not need
  for (const tcase& c : {tcase{"Update Work file", 'u', true, 'n', false, {"0001"}},
                         tcase{"Interval Work file", 'b', true, 'n', false, {"0001", "0002"}},
                         tcase{"post-simulation", 'b', false, 'y', false, {"0001"}},
                         tcase{"omitted", 'b', false, 'n', true, {"0001"}}}) {
    nb::cspostsim(2) = c.n_postsim;
    nb::csow(2) = c.n_omitted;
    bool ok = false;
    if (c.kind == 'b') opflpn(un, "old.iwk", "new", "header", ok, errmes.ref());  // the earlier Interval Work file
    ngrwcv('w', c.kind, un, "run.wk", 2, 1, uwkop, c.usecsnud, errmes.ref());
    close_written();
    EXPECT_EQ(headers_of("run.wk"), c.headers) << c.what;
  }
}

// Pre-simulation values from the SLC file the run is still writing: only
// the coefficients it holds ("CSCL") are read, and it is left open at its end.
TEST_F(WorkFiles, CurrentSlcFileIsReadAndLeftOpenAtItsEnd) {
  bool ok = false;
  ngslc1.slcun = un;
  opflpn(un, "run.slc", "new", "header", ok, errmes.ref());
  ngwcuvv("cs", 1, "har", un, "0001", " ", false, false, errmes.ref());
  rt::ftext<1> cscl[2] = {"y", "n"};
  putcv(un, "CSCL", rt::text_array_view(cscl[0].data(), 1, 2), 2, 1, 2, 1, "calculated", errmes.ref());
  zero();
  ngrwcv('r', 'b', un, "run.slc", 1, 1, uwkop, false, errmes.ref());
  EXPECT_EQ(v(), (std::vector<float>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(n(), (std::vector<std::int32_t>{0, 0, 0}));  // not on the file, not read
  EXPECT_EQ(nb::cscalc(2), 'n');
  std::vector<float> more{1.0F};
  putrv(un, "MORE", more, 1, 1, 1, 1, "written after", errmes.ref());
  close_written();
  EXPECT_THAT(headers_of("run.slc"), ElementsAre("0001", "CSCL", "MORE"));
}

// The UC file of a multi-step solution holds the updated values of the
// coefficients whose updated values become current, named from the
// Command file.
// The SLC file of an earlier run gives the reads' text order letters and long
// names and which coefficients it holds.
TEST_F(WorkFiles, OldSlcFileGivesPreSimulationValuesAndReadRecords) {
  nb::ngalrd(1, errmes.ref());
  nb::numrd = 1;
  bool ok = false;
  opflpn(un, "old.slc", "new", "header", ok, errmes.ref());
  ngwcuvv("cs", 2, "har", un, "0002", " ", false, false, errmes.ref());
  rt::ftext<1> cscl[2] = {"n", "y"}, rdtx[1] = {"c"};
  rt::ftext<70> rdln[1] = {"Long name of the read"};
  putcv(un, "CSCL", rt::text_array_view(cscl[0].data(), 1, 2), 2, 1, 2, 1, "calculated", errmes.ref());
  putcv(un, "RDTX", rt::text_array_view(rdtx[0].data(), 1, 1), 1, 1, 1, 1, "order", errmes.ref());
  putcv(un, "RDLN", rt::text_array_view(rdln[0].data(), 70, 1), 1, 1, 1, 70, "long names", errmes.ref());
  close_written();
  opflpn(un, "old.slc", "old", "header", ok, errmes.ref());
  zero();
  ngrwcv('r', 'b', un, "old.slc", 1, 1, uwkop, false, errmes.ref());
  EXPECT_EQ(n(), (std::vector<std::int32_t>{7, 8, 9}));
  EXPECT_EQ(v(), std::vector<float>(6, 0.0F));  // not held by the file
  EXPECT_EQ(nb::rdtxor(1), 'c');
  EXPECT_EQ(std::string(rt::trim(nb::rdlnm(1).view())), "Long name of the read");
  EXPECT_THAT(run.out_lines(), testing::Contains("  (Reading pre-sim values from the old SLC file.)"));
  clseq(un, "keep", errmes.ref());
}

TEST_F(WorkFiles, UcFileHoldsUpdatedValues) {
  kxbas1_variables::state.cmdfil = "sim.cmf";
  nb::csiufm(1) = 'y';
  nb::csucisallocated(1) = true;
  nb::fvucsinglevectargetarr(1).vec.allocate(6);
  for (std::int32_t k = 1; k <= 6; ++k) nb::fvucsinglevectargetarr(1).vec(k) = 20.0F + static_cast<float>(k);
  ngrwcv('w', 'U', 0, "", 2, 3, uwkop, false, errmes.ref());
  rt::ftext<512> name;
  ngbas1::getucxfilename(3, 2, name.ref());
  const std::string file(rt::trim(name.view()));
  EXPECT_THAT(headers_of(file), ElementsAre("0001"));
  bool ok = false;
  opflpn(un, file, "old", "header", ok, errmes.ref());
  std::string lname;
  EXPECT_EQ(read_reals(un, "0001", 6, &lname), (std::vector<float>{21, 22, 23, 24, 25, 26}));
  EXPECT_EQ(lname, "V");
  clseq(un, "keep", errmes.ref());
}

TEST_F(WorkFiles, DumpHeaderNames) {
  std::int32_t dump = kx_testing::file_run::new_unit();
  bool ok = false;
  opflpn(dump, "dump.har", "new", "header", ok, errmes.ref());
  ngrun1::dumpcuvallstepsunit = dump;
  ngrun1::ksinta = 2, ngrun1::kmstsl = 1, ngrun1::kstepa = 3;
  nb::csisallocated(2) = false;  // freed coefficients are not dumped
  ngdcuvalls("cs", errmes.ref());
  ngdcuvalls("vc", errmes.ref());  // x is in the condensed model, z omitted
  cplog1.cpdoap = true;
  ngdcuvalls("cs", errmes.ref());
  cplog1.cpdoap = false;
  psimmod1::postsimjob = true;
  ngdcuvalls("cs", errmes.ref());
  clnwhf(dump, "keep", errmes.ref());
  EXPECT_THAT(headers_of("dump.har"), ElementsAre("I2M1S3C1", "I2M1S3V1", "I2M1AP3C1", "PSJS3C1"));
}

TEST_F(WorkFiles, Refusals) {
  struct tcase {
    const char* what;
    char act, kind;
    std::int32_t ksint, numcs;
    const char* message;
  };
  for (const tcase c : {tcase{"kind", 'w', 'x', 2, 2, "E-Unexpected CFHTP: x"},
                        tcase{"Interval Work file in subinterval 1", 'w', 'b', 1, 2, "E-Should not be called here"},
                        tcase{"reading a UC file", 'r', 'U', 2, 2, "E-Expect ACT=\"w\" when CFHTP=\"U\" but ACT=r"},
                        tcase{"action", 'x', 'u', 2, 2, "E-Unexpected ACT"},
                        tcase{"too many coefficients", 'w', 'u', 2, 10000,
                              "E-More than 9999 coefficients: too many for the work files"}}) {
    nb::numcs = c.numcs;
    EXPECT_NE(kx_testing::exit_code_of([&] { ngrwcv(c.act, c.kind, un, "run.uwk", c.ksint, 1, uwkop, false, errmes.ref()); }),
              -1)
        << c.what;
    EXPECT_EQ(std::string(rt::trim(errmes.view())), c.message) << c.what;
  }
  EXPECT_FALSE(fs::exists("run.uwk"));  // nothing written before the count was checked
  EXPECT_NE(kx_testing::exit_code_of([&] { ngdcuvalls("zz", errmes.ref()); }), -1);
  EXPECT_EQ(std::string(rt::trim(errmes.view())), "E-Unexpected CSVCTP: zz");
}

}  // namespace
