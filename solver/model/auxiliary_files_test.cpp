// The auxiliary files: choosing the stems, opening and splitting, the
// statement file's version and counts, the time stamps, release and
// compiler; each spoiled fixture ends in its exact message and code.
#include "solver/model/auxiliary_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "solver/cmf/cmf_test_support.h"
#include "solver/cmtext/kxcm.h"
#include "solver/model/axs_splitting.h"
#include "solver/model/ngbas1.h"
#include "solver/base/ngdebg.h"
#include "solver/model/testsupport/aux_fixture.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/mslave.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using kx_testing::aux_fixture;

// The code under test keeps its state in process-wide variables, so the fixture sets them to a
// known start before each test and puts them back afterwards. The test bodies change `fx`, write
// it to disk and then run the start-up calls on the members below, which carry stems and unit
// numbers from one call to the next.
struct AuxFiles : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  // These stems go in as the caller's own choice and come back as the names really used, so a test
  // can compare them after the call.
  rt::ftext<512> axsfil{"voskuv7-dv"}, axtfil{"voskuv7-dv"};
  std::int32_t axsun = 0, axtun = 0;
  bool axsop = false, axtop = false;
  aux_fixture fx;

  AuxFiles() {
    // The directory has to exist before TEMP points to it; it lies inside the run's own folder,
    // which keeps temporary files of one test apart from those of another.
    std::filesystem::create_directories(run.path("tmp"));
    ::setenv("TEMP", run.path("tmp").c_str(), 1);
    axs_splitting::reset_state();
    mslave::state = {};
    kxcm::reset();
    ngbas1::isngprog = true;
    ngbas1::isfalvor = false;
    // Values other than the zero and false defaults of axs_values, so that a field that was never
    // read cannot pass for one that was.
    fx.v.numcs = 3;
    fx.v.numst = 2;
    fx.v.numig = 7;
    fx.v.pgdoeq = true;
    fx.v.inffil = "voskuv7-dv.inf";
  }
  ~AuxFiles() override {
    ::unsetenv("TEMP");
    axs_splitting::reset_state();
    mslave::state = {};
    kxcm::reset();
    ngbas1::isngprog = false;
    // The program-path test turns this on. Left on, it would make later tests take their stem from
    // that path instead of from axsfil and axtfil.
    kxbas1_variables::state.programfullpathnameknown = false;
  }
  // With the defaults there is no Command file in play, so the stems in axsfil and axtfil are used
  // unless the program path is known.
  void open_both(std::string_view caller = "ng", bool iscmdf = false) {
    ngoaxf(caller, axsfil, axtfil, axsun, axtun, axsop, axtop, iscmdf, errmes);
  }
  // Opens the fixture at `stem` the way start-up does and returns the table
  // file's unit.
  void open_fixture(const std::string& stem) {
    // Writes both files, so any change to `fx` must be made before this call. The units end up in
    // the members axsun and axtun, ready for ngraxs and ngcaxd.
    fx.write(stem);
    axsfil = stem;
    axtfil = stem;
    open_both();
  }
};

// Three stems compete here: the fixture's default, `other` from the Command file and the program's
// path. The path wins with its .EXE removed, and only that pair has been written.
TEST_F(AuxFiles, StemFromTheProgramPathWhateverTheCommandFileSays) {
  fx.write(run.path("VOSKUV7-DV"));
  kxbas1_variables::state.programfullpathname = run.path("VOSKUV7-DV.EXE");
  kxbas1_variables::state.programfullpathnameknown = true;
  ASSERT_TRUE(cmf_testing::read_cmf({"auxiliary files = other ;"}));
  open_both("ng", true);
  EXPECT_EQ(axsfil, run.path("VOSKUV7-DV"));
  EXPECT_EQ(axtfil, run.path("VOSKUV7-DV"));
  EXPECT_TRUE(axsop);
  EXPECT_TRUE(axtop);
  EXPECT_THAT(run.out_lines(), Contains("  Auxiliary Statement File"));
  EXPECT_THAT(run.out_lines(), Contains(" Auxiliary Table File was created by Nimro at 09:50:17 on 19-FEB-2025"));
}

// `<cmf>` stands for the Command file's path without its suffix: sim1.cmf gives sim1, and the x
// that follows makes it sim1x.
TEST_F(AuxFiles, StemFromTheCommandFileWithItsRoot) {
  fx.write(run.path("sim1x"));
  kxbas1_variables::state.cmdfil = run.path("sim1.cmf");
  ASSERT_TRUE(cmf_testing::read_cmf({"Auxiliary files = <cmf>x ;"}));
  open_both("ng", true);
  EXPECT_EQ(axsfil, run.path("sim1x"));
  EXPECT_EQ(axtfil, run.path("sim1x"));
}

// The names held in mslave::state come before the Command file's `other`, for which no pair was
// written.
TEST_F(AuxFiles, ServantUsesTheMastersNames) {
  fx.write(run.path("master"));
  mslave::state.isslave = true;
  mslave::state.thisslavexsfile = run.path("master");
  mslave::state.thisslavextfile = run.path("master");
  ASSERT_TRUE(cmf_testing::read_cmf({"auxiliary files = other ;"}));
  open_both("ng", true);
  EXPECT_EQ(axsfil, run.path("master"));
}

TEST_F(AuxFiles, MissingFilesStop) {
  kxbas1_variables::state.cmdfil = run.path("sim1.cmf");
  // Neither file of this stem exists, and the stop names the Statement file.
  axsfil = run.path("none");
  EXPECT_EQ(kx_testing::exit_code_of([&] { open_both(); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("%% Unable to open Auxiliary Statement file: " + run.path("none") + ".axs"));
  EXPECT_THAT(run.out(), HasSubstr("Inputs have been taken from the Command file: " + run.path("sim1.cmf")));
  EXPECT_THAT(run.out(), HasSubstr("(E-Unable to open Auxiliary Statement file)"));

  // Drops the output of the first stop, so that the checks below cannot be met by its messages.
  run.clear();
  // Only the statement file is written, which lets the first open succeed and leaves the table
  // file as the one missing. Unlike write, write_axs is given the name with its suffix.
  fx.write_axs(run.path("half.axs"));
  axsfil = axtfil = run.path("half");
  EXPECT_EQ(kx_testing::exit_code_of([&] { open_both(); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("(E-Unable to open Auxiliary Table file)"));

  // The interpreting solver needs the names from the Command file.
  run.clear();
  ASSERT_TRUE(cmf_testing::read_cmf({"method = euler ;"}));
  // The stems still hold `half` from the step before, yet caller "fv" does not fall back on them
  // when the Command file names none.
  EXPECT_EQ(kx_testing::exit_code_of([&] { open_both("fv", true); }), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("(E-Auxiliary file names not specified)"));
}

TEST_F(AuxFiles, StatementFileValuesAndDerivedCopies) {
  // The values set for BENF all differ, as do those set for FVEN, so two fields of a group read in
  // each other's place would show.
  fx.v.numcvc = 11, fx.v.xcvcsn = 12, fx.v.numbvc = 13, fx.v.xbvcsn = 14, fx.v.tcsrig = 15, fx.v.tcsmvc = 16;
  fx.v.numin = 17, fx.v.numfm = 18, fx.v.topeqoccinfo = 19, fx.v.topvcoccinfo = 20, fx.v.mxfvstr = 21;
  fx.v.mxfvrs = 22, fx.v.mxfvns = 23, fx.v.pgdods = true, fx.v.allexs = true, fx.v.oldtx = false;
  fx.v.numds = 4, fx.v.numwr = 5, fx.v.numas = 6, fx.v.numtr = 2, fx.v.numfl = 3, fx.v.numcp = 0;
  fx.v.pgdowr = true, fx.v.neqstp = 31, fx.v.ncsstn = 32;
  open_fixture(run.path("m"));
  axs_values v;
  // Set on the way in, so that the false expected at the end can only come from ngraxs, which
  // clears it because numcp is 0.
  v.pgdocp = true;
  ngraxs(axsun, kAxsVersion, v, errmes);
  // The same list is taken from the values read and the values written. A new field is compared
  // only once it is added here.
  const auto ints = [](const axs_values& a) {
    return std::vector<std::int32_t>{a.numcvc, a.xcvcsn, a.numbvc, a.xbvcsn, a.numig,  a.tcsrig, a.tcsmvc,
                                     a.numin,  a.numfm,  a.topeqoccinfo, a.topvcoccinfo, a.mxfvrs, a.mxfvns,
                                     a.mxfvstr, a.numcs, a.numst, a.numds, a.numwr, a.numas, a.numtr,
                                     a.numfl,  a.neqstp, a.ncsstn};
  };
  EXPECT_EQ(ints(v), ints(fx.v));
  EXPECT_TRUE(v.pgdods && v.allexs && v.pgdoeq && v.pgdowr);
  EXPECT_FALSE(v.oldtx || v.pgdoud);
  EXPECT_EQ(v.inffil, "voskuv7-dv.inf");
  EXPECT_EQ(v.datexs, fx.datepg);
  // The counts are copied whatever the switches say: numaso and naspg are both 6 although doaso is
  // false.
  EXPECT_EQ(std::vector<std::int32_t>({v.numigo, v.numdso, v.numwro, v.numaso, v.naspg, v.numtro, v.numflo}),
            std::vector<std::int32_t>({7, 4, 5, 6, 6, 2, 3}));
  EXPECT_TRUE(v.dodso && v.dowro);
  EXPECT_FALSE(v.doaso);
  EXPECT_FALSE(v.pgdocp);  // no complementarities
}

TEST_F(AuxFiles, DatesReleaseAndCompilerOfAConsistentPair) {
  // ngraxs has to run before ngcaxd, because it supplies the statement file's time stamp that
  // ngcaxd compares with the table file's and the program's.
  open_fixture(run.path("m"));
  axs_values v;
  ngraxs(axsun, kAxsVersion, v, errmes);
  rt::ftext<40> datext;
  ngcaxd("ng", v.datexs.view(), datext, axtun, fx.datepg, errmes);
  EXPECT_EQ(datext, fx.datepg);
  EXPECT_THAT(run.out_lines(), Contains(" [This NG-program was created by Nimro at 09:50:17 on 19-FEB-2025.]"));
  ngcgrn(axtun, errmes);
  EXPECT_EQ(errmes, "");
}

// Each case spoils one thing of the pair and ends in its message and code.
TEST_F(AuxFiles, SpoiledFixtures) {
  const struct {
    const char* what;
    std::function<void(aux_fixture&)> spoil;
    // Each entry must equal a whole line of the output, leading blanks included; other lines may
    // stand between them.
    std::vector<std::string> lines;
    int code;
  } cases[] = {
      {"version 61", [](aux_fixture& f) { f.version = 61; },
       {"  [RQVNO=62 but version number on AXS/FVS file is 61.]", "  %% This AXS/FVS file must have been written by a different version of Nimro.",
        "    It is not compatible with the program you are running.", "  You need to rerun the current version of Nimro first.",
        " (E-Incompatible Auxiliary files)"},
       rt::kExitError},
      {"no version record", [](aux_fixture& f) { f.with_xsvn = false; },
       {"  [RQVNO=62 but version number on AXS/FVS file is 0.]"}, rt::kExitError},
      {"no BPNF", [](aux_fixture& f) { f.omit_group = "BPNF"; }, {" (E-Header \"BPNF\" not found)"}, rt::kExitError},
      {"short record", [](aux_fixture& f) { f.short_group = "BENF", f.short_record = 2; },
       {"   **STOP since error during read from unit number 51.", "   [Unit is AXSUN ]"}, rt::kExitError},
      {"negative count", [](aux_fixture& f) { f.v.numst = -2; },
       {"     the count NUMST in record 2 of BPNF is -2.", " (E-Damaged Auxiliary Statement file)"}, rt::kExitError},
      {"table file of another time", [](aux_fixture& f) { f.datext = "at 10:00:00 on 19-FEB-2025"; },
       {"  %% Auxiliary files were created at different times.", "  AXS file was created at 09:50:17 on 19-FEB-2025 while",
        "  AXT was created at 10:00:00 on 19-FEB-2025.", " (E-AX date problem)"},
       rt::kExitError},
      {"program of another time",
       [](aux_fixture& f) { f.v.datexs = f.datext = "at 11:00:00 on 19-FEB-2025"; },
       {"  %% Program and Auxiliary files were created at different times.",
        "  Program was created at 09:50:17 on 19-FEB-2025 while", "  AXS,AXT files were created at 11:00:00 on 19-FEB-2025.",
        " (E-PG date problem)"},
       rt::kExitError},
      {"older library generation", [](aux_fixture& f) { f.ch90cd = "n"; },
       {"  %% This is a Fortran 77 Nimro-generated program", "     but it has been linked to Fortran 90 Kestran libraries.",
        " (E-Fortran 77/90 mix-up)"},
       rt::kExitError},
      {"unknown generation", [](aux_fixture& f) { f.ch90cd = "x"; }, {" (E-Unexpected CH90CD)"}, rt::kExitInternal},
      {"another release", [](aux_fixture& f) { f.release = 110001; },
       {"   [Nimro Release number=110001, NG-program Library Release number=121003.]",
        " (E-Nimro and libraries from different Kestran releases)"},
       rt::kExitError},
      {"another compiler", [](aux_fixture& f) { f.compiler = "IF64"; },
       {"   was built with Fortran compiler IF64,", "    Fortran compiler GF64.",
        " (E-Nimro and EXE built with different compilers)"},
       rt::kExitError},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that one case's damage does not reach the next.
    aux_fixture f = fx;
    c.spoil(f);
    const std::string stem = run.path("s" + std::to_string(++n));
    f.write(stem);
    run.clear();
    // The unknown generation case ends in an internal error and more cases follow it, so the flag
    // is cleared before each run.
    kxbas1_variables::state.kxinternalerroroccurred = false;
    errmes = "";
    axsfil = axtfil = stem;
    // The calls run in start-up order and the first to stop ends the case. Spoiled versions and
    // counts therefore never reach the date checks, and a wrong release is seen only when the
    // dates agree.
    const int code = kx_testing::exit_code_of([&] {
      open_both();
      axs_values v;
      ngraxs(axsun, kAxsVersion, v, errmes);
      rt::ftext<40> datext;
      // The program's stamp comes from the unspoiled `fx`. When a case moves both files to
      // 11:00:00, they agree with each other and differ only from the program's 09:50:17.
      ngcaxd("ng", v.datexs.view(), datext, axtun, fx.datepg, errmes);
      ngcgrn(axtun, errmes);
    });
    EXPECT_EQ(code, c.code);
    for (const auto& line : c.lines) EXPECT_THAT(run.out_lines(), Contains(line));
    // A stopped case leaves its files open. Closing them and renewing the unit table lets each
    // case number its units afresh; the short record case counts on this, as it expects unit 51
    // after earlier cases have opened files.
    rt::close_all_units();
    kxbas1_variables::units = kxbas1_variables::unit_table{};
  }
}

}  // namespace
