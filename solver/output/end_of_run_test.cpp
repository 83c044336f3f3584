#include "solver/output/end_of_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/file_identification.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/print/ngslc.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/mslave.h"
#include "solver/base/run_control.h"
#include "solver/runstate/ngrun1.h"

namespace {

using kx_testing::exit_code_of;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

// A run with its files open as a simulation leaves them: the Equations,
// Solution, XAC, SLC and Display files and two work files, a report file
// and a Command file.
class EndOfRun : public ::testing::Test {
 protected:
  kx_testing::file_run run;
  rt::errmes_t errmes;
  std::int32_t rptun = 0;
  bool rdtop = false;
  std::vector<std::int32_t> mstsl{2, 4, 6};

  void TearDown() override {
    if (HasFailure()) std::cerr << run.out() << run.err();
    nglg1 = {};
    ngslc1 = {};
    ngslc2 = {};
    ngdebg::debg.fill(0);
    ngmemwf::reset_work_files();
    mslave::state = {};
  }
  void SetUp() override {
    nglg1 = {};
    ngslc1 = {};
    ngslc2 = {};
    ngdebg::debg.fill(0);
    ngmemwf::reset_work_files();
    ngbas1::assertfailopen = false;
    ngrun1::dumpcuvallsteps = false;
    kxbas1_variables::state.programslfilewritetype = "ha";
    kxbas1_variables::state.cmdfil = "sim.cmf";
    kxbas1_variables::state.currentdirectory = fs::current_path().string();
    kxbas1_variables::state.currentdirectoryknown = true;
    ngbas1::newcmffilewritten = 0;
    rptun = open("run.rpt", "formatted");
    kxsrpt(true, rptun, errmes.ref());
    ngun1.eqsun = open("sim.eq4", "header"), nglg1.eqsop = true, nglg1.keepeqs = true;
    ngun1.slnun = open("sim.sl4", "header"), nglg1.slnop = true, nglg1.keepsln = true;
    ngun1.slxun = open("sim.slx", "formatted"), nglg1.slxop = true, nglg1.keepslx = true;
    ngslc1.slcun = open("sim.slc", "header"), ngslc1.slcop = true, ngslc1.kpslc = true;
    ngrun1::dspun = open("sim.dsp", "formatted"), nglg1.dspop = true;
    ngun1.swkun = open("sim.swk", "unformatted"), nglg1.swkop = true;
    ngun1.ewkun = open("sim.ewk", "unformatted"), nglg1.ewkop = true;
    // The condensation work file, closed when written, and servant 2's
    // folder of a master run.
    kx_testing::file_run::put_file(run.path("sim.cdk"), "x");
    ngmemwf::cndwkfil = run.path("sim.cdk"), ngmemwf::iscndwkfil = true;
    rt::errmes_t made;  // servant folders are the run's own
    kxmkownfolder(run.path("s2"), made);
    kx_testing::file_run::put_file(run.path("s2/w.swk"), "x");
    mslave::state.ismaster = true;
    mslave::state.dokmstslbyslave = {false, true, false};
    mslave::state.slaveworkdir[1] = run.path("s2");
  }
  std::int32_t open(const std::string& name, std::string_view type) {
    const std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, run.path(name), "new", type, ok, errmes.ref());
    EXPECT_TRUE(ok) << name;
    if (type == "header") {
      rt::ftext<2> wt("ha");
      kxflwt("wr", un, wt.ref(), errmes.ref());
    }
    return un;
  }
  void end(bool abtsim = false) {
    ngcmf(false, true, false, false, true, true, false, false, abtsim, true, "", "", "", "johnsn", false, false, 0,
          rdtop, true, 0, 2, 3, rt::farray_view<std::int32_t, 1>(mstsl.data(), 3), 0, true, errmes.ref());
  }
  // The report's lines (the text layer drops trailing blanks).
  std::vector<std::string> report() {
    clseq(rptun, "keep", errmes.ref());
    std::vector<std::string> lines;
    std::string all = kx_testing::file_run::file_text(run.path("run.rpt")), line;
    for (char ch : all) {
      if (ch == '\n') {
        lines.push_back(line), line.clear();
      } else {
        line += ch;
      }
    }
    return lines;
  }
  bool exists(const std::string& name) { return fs::exists(run.path(name)); }
};

TEST_F(EndOfRun, SimulationKeepsResultsAndDeletesWorkFiles) {
  end();
  for (const char* f : {"sim.eq4", "sim.sl4", "sim.slx", "sim.slc", "sim.dsp"}) EXPECT_TRUE(exists(f)) << f;
  EXPECT_FALSE(exists("sim.swk"));
  EXPECT_FALSE(exists("sim.ewk"));
  EXPECT_FALSE(exists("sim.cdk"));
  EXPECT_FALSE(exists("s2"));
  EXPECT_FALSE(nglg1.slnop || nglg1.eqsop || nglg1.slxop || ngslc1.slcop || nglg1.dspop || nglg1.swkop);
  // A message too long for its line goes on after a break and three blanks
  // (a long scratch folder does that); the message read as one line.
  std::string out = run.out();
  for (std::size_t at; (at = out.find("\n   ")) != std::string::npos;) out.replace(at, 4, " ");
  EXPECT_THAT(out, HasSubstr("(Solution file is '" + run.path("sim.sl4") + "'.)"));
  EXPECT_THAT(run.out(), HasSubstr("(New Equations file is"));
  EXPECT_THAT(run.out(), HasSubstr("(Inputs have been taken from the Command file"));
  EXPECT_THAT(run.out(), HasSubstr("sim.cmf\")"));
  EXPECT_THAT(report(),
              ElementsAre("Solution file = " + run.path("sim.sl4"), "Cumulative solutions = yes",
                          "Individual solutions = no", "Subtotal solutions = no", "Levels solutions = yes",
                          "Levels STLV = yes", "Number multistep solutions = 3", "Solution steps 1 = 2",
                          "Solution steps 2 = 4", "Solution steps 3 = 6", "Number subintervals = 2",
                          "Solution method = johnsn", "Automatic accuracy = yes", "Number complementarities = 0",
                          "XAC file = " + run.path("sim.slx"), "SLC file = " + run.path("sim.slc")));
}

TEST_F(EndOfRun, DebugOptionKeepsWorkFiles) {
  ngdebg::debg(124) = 1;
  ngslc2.delnewslc = true;  // a new SLC file to delete is kept as a work file
  end();
  EXPECT_TRUE(exists("sim.swk"));
  EXPECT_TRUE(exists("sim.slc"));
  EXPECT_FALSE(exists("sim.ewk"));  // always deleted
  EXPECT_TRUE(exists("sim.cdk"));
  EXPECT_TRUE(exists("s2/w.swk"));
}

// A run ending after an error before the Solution file was finished: the
// file is deleted without a complaint and the note takes its short form.
TEST_F(EndOfRun, BrokenRunDeletesUnfinishedFiles) {
  nglg1.keepsln = false, nglg1.keepeqs = false;
  errmes = "E-Something failed";
  end();
  EXPECT_FALSE(exists("sim.sl4"));
  EXPECT_FALSE(exists("sim.eq4"));
  EXPECT_THAT(run.out(), HasSubstr("(Incomplete new Equations file has been deleted.)"));
  EXPECT_THAT(run.out(), HasSubstr(" Inputs have been taken from the Command filesim.cmf"));
  EXPECT_THAT(run.out(), Not(HasSubstr("\\b")));
}

TEST_F(EndOfRun, AbortedSimulation) {
  nglg1.keepslx = false;
  end(true);
  EXPECT_FALSE(exists("sim.slx"));
  EXPECT_FALSE(exists("sim.sl4"));
}

// On a sound run a result file without its keep flag is a program defect.
TEST_F(EndOfRun, ResultWithoutKeepFlagStops) {
  nglg1.keepsln = false;
  EXPECT_EQ(exit_code_of([&] { end(); }), 4);
  EXPECT_EQ(errmes.trimmed(), "E-SLN should be kept");
}

TEST_F(EndOfRun, NoSubtotalsAndNewCommandFile) {
  ngbas1::newcmffilewritten = 1;
  ngbas1::origcmfname = "orig.cmf";
  ngcmf(false, true, false, false, true, true, false, false, false, true, "", "", "", "euler ", false, false, 0, rdtop,
        false, 0, 1, 0, rt::farray_view<std::int32_t, 1>(mstsl.data(), 3), 1, false, errmes.ref());
  const auto r = report();
  EXPECT_EQ(r[3], "Subtotal solutions = no");
  EXPECT_EQ(r[4], "Levels solutions = no");
  EXPECT_EQ(r[6], "Number multistep solutions = 0");
  EXPECT_EQ(r[8], "Solution method = euler");
  EXPECT_THAT(run.out(), HasSubstr("into the original Command file"));
  EXPECT_THAT(run.out(), HasSubstr("orig.cmf\".]"));
}

}  // namespace
