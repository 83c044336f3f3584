// The run set-up's files: which files a Command file makes the set-up open,
// under which names, what it writes into the text files, and every refusal.
// The Header Array headers are recorded through the set-up's hooks.
#include "solver/cmf/ngondf_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "solver/cmf/cmf_test_support.h"
#include "solver/cmtext/kxcm.h"
#include "solver/cmf/ngondf_headers.h"
#include "solver/cmf/nglg1.h"
#include "solver/runstate/ngun1.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/file_identification.h"
#include "solver/har/har_files.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runstate/e2wk.h"
#include "solver/model/newtl.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/ngmemwf.h"
#include "solver/print/ngslc.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/mslave.h"
#include "solver/base/run_control.h"
#include "solver/runstate/newtrptlog.h"
#include "solver/runstate/ngaal.h"
#include "solver/runstate/ngrun1.h"

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// The set-up works through global state, so every test builds one of these first and changes the
// globals and arguments afterwards; anything set before construction is wiped. The default is a
// run with a Command file "run.cmf", which gives default names such as "run.sl4", and with the
// header writers replaced by recorders.
struct setup_run : kx_testing::file_run {
  setup_run() {
    reset();
    rt::errmes_t e;
    kxsrec(false, e);
    kxscmf(true, e);
    kxbas1_variables::state.cmdfil = "run.cmf";
    a.prognv = "tariff";
    namespace h = ngondf_headers;
    h::hooks.equations_file = [this](std::int32_t, std::string_view, rt::text_ref) { calls.push_back("eq4"); };
    h::hooks.solution_file = [this](std::int32_t, std::string_view, rt::text_ref) { calls.push_back("sl4"); };
    h::hooks.creation = [this](std::int32_t, std::string_view kind, rt::text_ref) {
      calls.push_back("creation " + std::string(kind));
    };
    h::hooks.stamp = [this](std::int32_t, std::string_view lname, rt::text_ref) {
      calls.push_back("XXTD " + std::string(lname));
    };
    // This one does write a line, because the text files are read back: the simulation test looks
    // for it in "run.xac".
    h::hooks.creation_print = [](std::int32_t unit, rt::text_ref) {
      kx_output::kx_to_out_1('f', unit, " (creation information)");
    };
    h::hooks.model_headers = [this](std::int32_t, std::int32_t, bool, std::int32_t, std::int32_t, std::int32_t,
                                    std::int32_t, bool, rt::text_ref) { calls.push_back("model headers"); };
    // Existing files in these tests hold just "x", so model name and version cannot come from
    // them. The fixed answers "TARIFF" and 3 differ from the defaults and show that the values
    // came through this hook.
    h::hooks.read_model = [](std::int32_t, rt::text_ref model, std::int32_t& vers, rt::text_ref, rt::text_ref) {
      model = "TARIFF";
      vers = 3;
    };
  }
  // The hooks capture this object, so they must be dropped before it goes away; a later set-up
  // would otherwise call into a dead fixture.
  ~setup_run() {
    reset();
    ngondf_headers::hooks = {};
  }
  // Puts the globals back to a common starting point, both before and after a test. A global that
  // a new test changes belongs here too, or the result of later tests depends on the order they
  // run in.
  static void reset() {
    kxcm::reset();
    ngun1 = {};
    nglg1 = {};
    ngslc1 = {};
    ngslc2 = {};
    niouf = {};
    e2wk = {};
    ngaal1 = {};
    ngaal2 = {};
    cplog7 = {};
    newtrptlog = {};
    newtl = {};
    mslave::state = mslave::State{};
    ngdebg::debg.fill(0);
    ngmemwf::nzshm = ngmemwf::csshm = 0;
    ngbas1::progscratchdir.blank();
    ngbas1::slnfil.blank();
    ngbas1::eqsfil.blank();
    ngbas1::bcvfil.blank();
    ngrun1::dumpcuvallsteps = false;
  }
  ngondf_args a;
  ngondf_cmdline cl;
  // The size matches the 3 passed to ngondf in run, so "steps = 2 4 6" just fits. A longer list of
  // step counts needs both changed.
  rt::farray<std::int32_t, 1> mstsl{3};
  std::vector<std::string> calls;
  // Reads the statements as a Command file and then performs the set-up. The result is -1 when
  // ngondf returns normally and the exit code, 1 in the refusals here, when it ends the run.
  // Results are then read from the arguments and the globals.
  int run(const std::vector<std::string>& lines) {
    EXPECT_TRUE(cmf_testing::read_cmf(lines)) << out();
    clear();
    rt::errmes_t e;
    return kx_testing::exit_code_of([&] { ngondf("ng", a, 3, mstsl, cl, e); });
  }
  bool exists(const std::string& leaf) const { return made(path(leaf)); }
  // The set-up leaves its files open, so text may still be buffered; closing the units first gets
  // it to disk. Every unit is closed by this, so call it after the checks that need an open file.
  std::vector<std::string> lines_of_file(const std::string& leaf) const {
    rt::close_all_units();
    return kx_testing::lines_of(file_text(path(leaf)));
  }
};

TEST(NgondfFilesTest, SimulationNamedAfterTheCommandFile) {
  setup_run r;
  r.a.pgdsim = r.a.pgdms = r.a.pgdoeq = r.a.pgdods = true;
  ASSERT_EQ(r.run({"method = gragg ;", "steps = 2 4 6 ;", "extrapolation accuracy file = yes ;",
                   "identifier = Tariff Cut, Version B ;", "model = tariff ;"}),
            -1)
      << r.out();
  EXPECT_EQ(ngbas1::slnfil.trimmed(), "run.sl4");
  // The length counts the name with its ending: "run.sl4" has 7 characters.
  EXPECT_EQ(r.a.lslnf, 7);
  EXPECT_TRUE(r.a.doslc);
  EXPECT_EQ(r.a.slcfil.trimmed(), "run.slc");
  EXPECT_EQ(r.a.modid.trimmed(), "Tariff Cut, Version B");
  EXPECT_EQ(r.a.model.trimmed(), "tariff");
  for (const char* leaf : {"run.sl4", "run.slc", "run.xac", "run.swk", "run.pwk", "run.dwk", "run.rdt",
                           "run-assert-arith-fail.har", "run.dis"}) {
    EXPECT_TRUE(r.exists(leaf)) << leaf;
  }
  EXPECT_TRUE(nglg1.slnop && nglg1.slxop && nglg1.swkop && nglg1.pwkop && nglg1.dwkop && nglg1.dspop && nglg1.keepdsp);
  EXPECT_EQ(niouf.nioufl, 1);
  // No statement names these work files; they take the stem of the Command file. Just the names
  // are checked here, not that the files exist.
  EXPECT_EQ(ngbas1::ewkfil.trimmed(), "run.ewk");
  EXPECT_EQ(ngmemwf::cndwkfil.trimmed(), "run.cdk");
  // The whole list is compared, so a missing, extra or reordered header call fails. The SLC
  // creation header comes before the stamp here, while for a CVL file the stamp comes first.
  EXPECT_EQ(r.calls, (std::vector<std::string>{"sl4", "creation slc", "XXTD when SL4 and SLC files created",
                                               "model headers"}));
  EXPECT_THAT(r.out_lines(), Contains("  (Model identifier is 'Tariff Cut, Version B'.)"));
  const auto xac = r.lines_of_file("run.xac");
  ASSERT_GE(xac.size(), 3U);
  EXPECT_EQ(xac[1], "  Results shown in the extrapolation part of this file are");
  // The line is built from the step counts in their given order: "steps = 2 4 6" becomes 2-step,
  // 4-step and 6-step, followed by the extrapolated results.
  EXPECT_EQ(xac[2], "   2-step,  4-step,  6-step  and extrapolated results.");
  EXPECT_THAT(xac, Contains(" (creation information)"));
}

TEST(NgondfFilesTest, SolutionFileNames) {
  struct Case {
    const char* cmf;
    std::vector<std::string> lines;
    std::string slnfil;
  };
  // In turn: <cmf> is replaced by the stem "base" and the ending is added; a name that already
  // ends in ".sl4" does not get a second one; ".CMF" counts as the ending in capitals too, and the
  // stem keeps its case; quotes are removed but the blank inside them stays. A Command file
  // "run.txt" is accepted in the last case because the name is given outright.
  for (const Case& c : std::vector<Case>{{"base.cmf", {"solution file = <cmf>-x ;"}, "base-x.sl4"},
                                         {"base.cmf", {"solution file = out.sl4 ;"}, "out.sl4"},
                                         {"RUN.CMF", {}, "RUN.sl4"},
                                         {"run.txt", {"solution file = \"a b\" ;"}, "a b.sl4"}}) {
    SCOPED_TRACE(c.slnfil);
    setup_run r;
    kxbas1_variables::state.cmdfil = c.cmf;
    r.a.pgdsim = true;
    std::vector<std::string> lines = c.lines;
    lines.push_back("method = euler ;");
    lines.push_back("steps = 3 ;");
    EXPECT_EQ(r.run(lines), -1) << r.out();
    EXPECT_EQ(ngbas1::slnfil.trimmed(), c.slnfil);
    EXPECT_TRUE(r.exists(c.slnfil));
  }
}

// Each case leads to one particular refusal, so its preparation must satisfy the checks that come
// earlier. Adding or moving a check in the set-up can make a case stop with another message.
TEST(NgondfFilesTest, Refusals) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    // Runs after the fixture is built and before the statements are read, so it can override the
    // fixture's defaults.
    std::function<void(setup_run&)> prepare;
    int code;
    // These are compared with complete output lines, leading blanks included, whereas stop may be
    // found anywhere in the output.
    std::vector<std::string> shown;
    std::string stop;
  };
  const auto sim = [](setup_run& r) { r.a.pgdsim = true; };
  const std::vector<Case> cases = {
      {"no solution name", {"method = euler ;", "steps = 3 ;"},
       [](setup_run& r) {
         r.a.pgdsim = true;
         // The name has no ".cmf" ending, so no default Solution file name can be taken from it,
         // and the statements give none.
         kxbas1_variables::state.cmdfil = "run.txt";
       },
       1,
       {"  %% Solution file name has not been specified.", "   \"solution file = <file_name> ;\"",
        "  Then Solution file will be given same name as Command file.)"},
       "E-Solution file name not specified"},
      {"bcv file", {"BCV file = old ;"}, [](setup_run&) {}, 1,
       {" %% BCV files are no longer produced so \"BCV file =\""}, "E-BCV files no longer produced"},
      {"avc without udc", {"method = euler ;", "steps = 3 ;", "avc file = yes ;", "udc file = no ;"}, sim, 1,
       {"  %% Can only write AVC file if producing both SLC and UDC files."}, "E-AVC/SLC/UDC problem"},
      {"equations without command file", {},
       [](setup_run& r) {
         r.a.pgdoeq = true;
         rt::errmes_t e;
         // Undoes the fixture's default of running with a Command file.
         kxscmf(false, e);
       },
       1, {"  %% You must use a Command file when there"}, "E-Must use Command file"},
      {"cannot simulate with equations file", {"use equations file base ;"},
       [](setup_run& r) { r.a.pgdoeq = true; }, 1, {"   You must use Zambor for simulations."},
       "E-Cannot do sim so cannot use Eq file"},
      {"use bcv file", {"use equations file base ;", "use bcv file base ;"},
       [](setup_run& r) {
         r.a.pgdoeq = r.a.pgdms = true;
         r.put_file(r.path("base.eq4"), "x");
       },
       1, {" %% Sorry, \"use bcv file\" no longer supported."}, "E-Use BCV file no longer supported"},
      {"old and new slc names clash",
       {"use equations file <cmf> ;", "method = euler ;", "steps = 3 ;"},
       [](setup_run& r) {
         // Both names come out as "run.slc": the old SLC file goes with "run.eq4", since <cmf> is
         // "run", and the new one takes the stem of "run.cmf". The simulation is needed for the
         // clash, as it is what produces the new file.
         r.a.pgdoeq = r.a.pgdms = r.a.pgdsim = true;
         r.put_file(r.path("run.eq4"), "x");
         r.put_file(r.path("run.slc"), "x");
       },
       1, {"  %% You are using an old SLC file which has the same name"}, "E-Old/new SLC name clash"},
      {"display name", {},
       [](setup_run& r) {
         r.a.pgdods = true;
         kxbas1_variables::state.cmdfil = "run.txt";
       },
       1, {"  %% Display file name has not been specified."}, "E-Display file name not specified"},
      {"accurate run skipped with gragg", {"steps = 2 4 6 ;"},
       [](setup_run& r) {
         r.a.pgdsim = true;
         cplog7.cpskac = true;
       },
       1, {"  \"complementarity do_acc_run = no ;\" is only allowed"}, "E-Problem setting up not to do accurate run"},
      {"sharing with equations and simulation", {"equations file = eqs ;", "method = euler ;", "steps = 3 ;"},
       [](setup_run& r) {
         r.a.pgdsim = r.a.pgdoeq = true;
         ngmemwf::nzshm = 1;
       },
       1, {"  %% When sharing memory, cannot save an Equations file"},
       "E-Sharing memory. Do sim or save Eq file (not both)"},
      {"svi with existing equations", {"use equations file base ;", "use slc file b2 ;"},
       [](setup_run& r) {
         // No simulation is asked for and the SLC file has its own name "b2", so the name clash
         // tested above cannot come first.
         r.a.pgdoeq = r.a.pgdms = true;
         r.a.wrsvi = true;
         r.put_file(r.path("base.eq4"), "x");
         r.put_file(r.path("b2.slc"), "x");
       },
       1, {"  %% Writing SVI file is not allowed when using existing Equations/BCV files."},
       "E-WRSVI,USOEBC incompatible"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh fixture for each case, so that state left by one refused run does not reach the
    // next.
    setup_run r;
    c.prepare(r);
    EXPECT_EQ(r.run(c.lines), c.code) << r.out();
    for (const auto& l : c.shown) EXPECT_THAT(r.out_lines(), Contains(l)) << r.out();
    EXPECT_THAT(r.out(), HasSubstr(c.stop));
  }
}

TEST(NgondfFilesTest, CvlSlcUdcAvcChoices) {
  {
    setup_run r;  // without a simulation "CVL file = YES" writes <cmf>.cvl
    kxbas1_variables::state.cmdfil = "base.cmf";
    EXPECT_EQ(r.run({"CVL file = YES ;"}), -1) << r.out();
    EXPECT_TRUE(r.a.wrcvl);
    EXPECT_TRUE(r.exists("base.cvl"));
    EXPECT_THAT(r.out_lines(), Contains("  (Will write CVL file)"));
    // Without a simulation there are no Solution or SLC headers, but the model headers are still
    // written, here for the CVL file.
    EXPECT_EQ(r.calls, (std::vector<std::string>{"XXTD when CVL file created", "creation cvl", "model headers"}));
  }
  {
    setup_run r;  // in a simulation the request is ignored
    r.a.pgdsim = true;
    // The request is dropped with a message and the run goes on, so the result is -1 and not a
    // refusal.
    EXPECT_EQ(r.run({"CVL file = yes ;", "method = euler ;", "steps = 3 ;"}), -1) << r.out();
    EXPECT_FALSE(r.a.wrcvl);
    EXPECT_THAT(r.out_lines(), Contains("  Ignoring request to write CVL file since are doing simulation."));
  }
  {
    setup_run r;  // "slc file = no" still writes the SLC file, deleted at the end
    r.a.pgdsim = true;
    // The AVC file needs both the SLC and the UDC file. "slc file = no" does not break that rule,
    // because the SLC file is still produced; "udc file = no" does, as the refusals show.
    EXPECT_EQ(r.run({"slc file = no ;", "udc file = yes ;", "avc file = yes ;", "method = euler ;", "steps = 3 ;"}),
              -1)
        << r.out();
    EXPECT_TRUE(ngslc2.delnewslc);
    EXPECT_TRUE(ngslc1.slcop);
    EXPECT_TRUE(r.exists("run.slc") && r.exists("run.udc") && r.exists("run.avc"));
    EXPECT_EQ(r.a.udcfil.trimmed(), "run.udc");
  }
}

TEST(NgondfFilesTest, ExistingEquationsAndSlcFiles) {
  setup_run r;
  r.a.pgdoeq = r.a.pgdms = true;
  r.put_file(r.path("base.eq4"), "x");
  r.put_file(r.path("base.slc"), "x");
  EXPECT_EQ(r.run({"use equations file base.eq4 ;"}), -1) << r.out();
  EXPECT_TRUE(r.a.usoebc);
  EXPECT_TRUE(nglg1.eqsop && nglg1.bcvop && nglg1.keepeqs);
  EXPECT_EQ(r.a.model.trimmed(), "TARIFF");
  EXPECT_EQ(r.a.vers, 3);
  // The existing SLC file is held under the BCV names: bcvfil, bcvop and lbcvf all describe it.
  // With no "use slc file" statement its name follows the Equations file, "base.eq4" giving
  // "base.slc" with length 8.
  EXPECT_EQ(ngbas1::bcvfil.trimmed(), "base.slc");
  EXPECT_EQ(r.a.lbcvf, 8);
}

TEST(NgondfFilesTest, NewEquationsFile) {
  setup_run r;
  r.a.pgdoeq = true;
  EXPECT_EQ(r.run({"equations file = <cmf>-eq ;", "version = 2 ;"}), -1) << r.out();
  EXPECT_TRUE(r.a.svef);
  EXPECT_EQ(ngbas1::eqsfil.trimmed(), "run-eq.eq4");
  // When an Equations file is saved the work file follows its stem, "run-eq", and not the "run" of
  // the Command file as in the simulation test.
  EXPECT_EQ(ngbas1::ewkfil.trimmed(), "run-eq.ewk");
  EXPECT_EQ(r.a.vers, 2);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"eq4"}));
  EXPECT_THAT(r.out_lines(), Contains("  (Model is ''.   Version number is 2.)"));
}

TEST(NgondfFilesTest, ServantFiles) {
  {
    setup_run r;
    auto& ms = mslave::state;
    // A servant takes its names from this state instead of from the Command file: the Solution
    // file is "out.sl4" although the Command file is "run.cmf".
    ms.isslave = true;
    ms.thisslavekmstsl = 2;
    ms.thisslaveoutputfile = "out.sl4";
    ms.thisslaveslcinfofile = r.path("slcinfo.har");
    ms.thisslavepwkfile = r.path("master.pwk");
    // These files are in place before the set-up starts, unlike in an ordinary simulation, where
    // the set-up creates its own SLC, "pwk" and "swk" files.
    r.put_file(r.path("slcinfo.har"), "");
    r.put_file(r.path("master.pwk"), "");
    r.put_file(r.path("out.swk"), "");
    r.a.pgdsim = true;
    EXPECT_EQ(r.run({"method = euler ;", "steps = 3 ;"}), -1) << r.out();
    EXPECT_EQ(ngbas1::slnfil.trimmed(), "out.sl4");
    // The name is the stem of "out.sl4" plus the servant's number 2 as "-ms2", where an ordinary
    // run has no such suffix.
    EXPECT_EQ(ngbas1::assertfailfilename.trimmed(), "out-assert-arith-fail-ms2.har");
    EXPECT_TRUE(r.exists("out-assert-arith-fail-ms2.har"));
    EXPECT_EQ(r.a.slcfil.view(), ms.thisslaveslcinfofile.view());
  }
}

TEST(NgondfFilesTest, MemoryWorkFilesAndDump) {
  setup_run r;
  r.a.pgdsim = true;
  r.a.nsubto = 1;
  r.a.pgdocp = true;
  ngmemwf::nzshm = 1;
  // The fixture clears the debug settings and dumpcuvallsteps again, so a dump asked for here does
  // not carry over into other tests.
  ngdebg::debg(248) = 1;
  EXPECT_EQ(r.run({"method = gragg ;", "steps = 2 4 6 ;", "subintervals = 2 ;"}), -1) << r.out();
  for (const char* leaf : {"run.fak", "run.mvk", "run.s1k", "run.msk", "run.smk", "run.css", "run-DumpCUV.har",
                           "run.pn0", "run.en0", "run.iwk"}) {
    EXPECT_TRUE(r.exists(leaf)) << leaf;
  }
  EXPECT_TRUE(ngmemwf::usefgawk && ngmemwf::fgawkop && ngmemwf::simwkop);
  EXPECT_EQ(ngmemwf::vcshm, 1);
  EXPECT_TRUE(r.a.cstsop);
  EXPECT_TRUE(ngrun1::dumpcuvallsteps);
}

TEST(NgondfFilesTest, SharingWithoutSimulationIsDropped) {
  setup_run r;
  // Sharing is switched on with neither a simulation nor an Equations file to save. The set-up
  // then clears the setting and continues, while sharing with both of them together is refused.
  ngmemwf::csshm = 1;
  EXPECT_EQ(r.run({}), -1) << r.out();
  EXPECT_EQ(ngmemwf::csshm, 0);
  EXPECT_THAT(r.out_lines(),
              Contains("  [Memory sharing not relevant since not doing simulation or saving Equations file.]"));
}

TEST(NgondfFilesTest, ScratchFolderName) {
  struct Case {
    const char* cmf;
    const char* dir;
  };
  // The cut is at the last ".": "a.b.cmf" keeps "a.b", a name without a "." is used whole, and a
  // leading folder stays in the result.
  for (const Case& c : {Case{"sims/run.cmf", "sims/run-xxkxxxx"}, Case{"run", "run-xxkxxxx"},
                        Case{"a.b.cmf", "a.b-xxkxxxx"}}) {
    setup_run r;
    kxbas1_variables::state.cmdfil = c.cmf;
    rt::errmes_t e;
    ngfindscrdir(e);
    EXPECT_EQ(ngbas1::progscratchdir.trimmed(), c.dir);
  }
  setup_run r;
  rt::errmes_t e;
  kxscmf(false, e);
  // Must follow the construction of the fixture, which blanks this name. Without a Command file
  // ngfindscrdir leaves the earlier value alone.
  ngbas1::progscratchdir = "kept";
  ngfindscrdir(e);
  EXPECT_EQ(ngbas1::progscratchdir.trimmed(), "kept");
}

}  // namespace

namespace {

// The whole set-up with the real header writers: a simulation's Solution and
// SLC files get their identity headers, the model's headers and the
// Command file.
TEST(NgondfFilesTest, HeadersOfTheNewFiles) {
  setup_run r;
  // Removes the recorders that the fixture has just installed, so that the real writers run.
  ngondf_headers::hooks = {};
  auto& v = kxbas1_variables::state;
  v.programslfilewritetype = "ha";
  v.programeqfilewritetype = "ha";
  rt::errmes_t e;
  std::int32_t axt = 0;
  bool ok = false;
  // The file routines can end the run, so they are called inside exit_code_of, and -1 shows that
  // all of them returned.
  ASSERT_EQ(kx_testing::exit_code_of([&] {
  // The model's Auxiliary Table file with its stamp and source names.
    axt = setup_run::new_unit("AXTUN ");
  opflpn(axt, r.path("model.axt"), "new", "header", ok, e);
  EXPECT_TRUE(ok);
  wrtmdt(axt, "unformatted", rt::ftext<40>("at 10:00:00 on 01-JAN-2026").view(), "DTXT", "when made", e);
  rt::farray<rt::ftext<256>, 1> names(2);
  names(1) = "model.tab";
  names(2) = "model.sti";
  putcv(axt, "TSFN", names, 2, 1, 2, 256, "Source names", e);
  clseq(axt, "keep", e);
  // The file is written, closed and opened again as an old one, so the set-up finds it ready for
  // reading.
  opflpn(axt, r.path("model.axt"), "old", "header", ok, e);
  EXPECT_TRUE(ok);
  }), -1) << r.out();
  // The set-up finds the table file through this unit. It has to be set after construction, which
  // clears ngun1, and before the run; the "TSFN" source names expected in both new files are the
  // ones stored above.
  ngun1.axtun = axt;
  const std::vector<std::string> lines = {"method = euler ;", "steps = 3 ;", "model = tariff ;"};
  // The file holds the same three statements as lines, one to a line, which is what the "CMDF"
  // check at the end counts on.
  r.put_file(r.path("run.cmf"), "method = euler ;\nsteps = 3 ;\nmodel = tariff ;\n");
  r.a.pgdsim = true;
  ASSERT_EQ(r.run(lines), -1) << r.out();
  const std::int32_t sln = ngun1.slnun, slc = ngslc1.slcun;
  // The set-up leaves both files open for the rest of the run; they are closed here so that they
  // can be opened again and read.
  clseq(sln, "keep", e);
  clseq(slc, "keep", e);
  for (const auto& [file, headers] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"run.sl4",
            {"XXCR", "XXCD", "XXCP", "XXHS", "XXTD", "XXWT", "XXNB", "XXPG", "XXPR", "XXVN", "PGNM", "WDIR", "CMDL",
             "XXTT", "TSFN", "CMDF", "CMFN"}},
           {"run.slc", {"XXCR", "XXHS", "XXTD", "XXWT", "XXNB", "XXTT", "TSFN", "CMFN"}}}) {
    SCOPED_TRACE(file);
    const std::int32_t un = setup_run::new_unit("CHECK ");
    opflpn(un, r.path(file), "old", "header", ok, e);
    ASSERT_TRUE(ok);
    // Checks presence alone: a further header in either file does not fail the test, and one that
    // is missing does not hide the others.
    for (const auto& h : headers) EXPECT_TRUE(har_files::file_has_header(un, h)) << h;
    clseq(un, "keep", e);
  }
  const std::int32_t un = setup_run::new_unit("CHECK ");
  opflpn(un, r.path("run.sl4"), "old", "header", ok, e);
  rt::farray<rt::ftext<256>, 1> cmdf(3);
  rt::ftext<70> lname;
  std::int32_t nread = 0, chl = 0;
  getcvn(un, "CMDF", cmdf, 3, 1, nread, chl, lname.ref(), e);
  EXPECT_EQ(nread, 3);
  // The width is that of the longest line: "method = euler ;" and "model = tariff ;" both have 16
  // characters, "steps = 3 ;" has 11.
  EXPECT_EQ(chl, 16);
  EXPECT_EQ(cmdf(3).trimmed(), "model = tariff ;");
  EXPECT_EQ(lname.trimmed(), "Lines of the Command file");
}

}  // namespace
