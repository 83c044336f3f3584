// Binding and opening the logical data files: Command-file runs over a small
// table of logical files (every kind and form), the refusals with their exact
// lines, a servant, a run from existing Equations and BCV files and an
// interactive run.
#include "solver/model/datafiles/ngoadf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "solver/cmf/kxcm.h"
#include "solver/har/classic_writes.h"
#include "solver/har/close_new_files.h"
#include "solver/har/creation_information.h"
#include "solver/model/nbngcom1.h"
#include "solver/output/ngslc.h"
#include "solver/runctl/dialogue.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/mslave.h"
#include "solver/runctl/run_control.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

struct lfile {
  const char* lname;
  const char* kind;
  char form;
};

// The logical files of the fixture model: an old Header Array file, an old
// text file, a new Header Array file, a new text file and a file that only
// receives updated values.
const std::vector<lfile> kModelFiles = {
    {"basedata", "old", 'h'}, {"tariffs", "old", 't'}, {"results", "new", 'h'},
    {"summary", "new", 'g'},  {"updonly", "wuv", 'h'},
};

struct Binding : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  std::int32_t rdun = 0, wrun = 0, lfnord = -1, lfnowr = -1;
  char lffowr = 'x';
  bool pgdowr = true, usoebc = false, extif = false, suvfi = false, suvfiasked = false;
  rt::ftext<512> suifil;
  rt::farray<std::int32_t, 1> mstsl{3};
  std::int32_t rptun = 0;

  Binding() {
    kxscmf(true, errmes);
    kxbas1_variables::state.cmdfil = "sim.cmf";
    model(kModelFiles);
  }
  ~Binding() override {
    actual_file_names::reset_state();
    nbngcom1::reset_dataio();
    kxcm::reset();
    mslave::state = mslave::State{};
    niouf = niouf_t{};
    dialogue::state = dialogue::State{};
  }

  void model(const std::vector<lfile>& files) {
    const auto n = static_cast<std::int32_t>(files.size());
    nbngcom1::reset_dataio();
    nbngcom1::allfl(n + 1, errmes);
    nbngcom1::numfl = n;
    for (std::int32_t i = 1; i <= n; ++i) {
      const lfile& f = files[static_cast<std::size_t>(i - 1)];
      nbngcom1::fllnam(i) = f.lname;
      nbngcom1::fltyp(i) = f.kind;
      nbngcom1::flfm(i) = f.form;
      nbngcom1::flstat(i) = ' ';
      nbngcom1::flsm(i) = true;
      nbngcom1::fludst(i) = 'n';
      for (std::int32_t v = 1; v <= 9; ++v) nbngcom1::afs(i, v) = ' ';
    }
  }

  // The statement store holding `statements` (each ending with " ;").
  static void command_file(const std::vector<std::string>& statements) {
    std::string all;
    for (const auto& s : statements) all += s;
    const auto n = static_cast<std::int32_t>(statements.size());
    kxcm::cmch.allocate(std::max<std::int32_t>(1, static_cast<std::int32_t>(all.size())));
    kxcm::cmst.allocate(std::max(1, n));
    kxcm::cmen.allocate(std::max(1, n));
    std::int32_t at = 1;
    for (std::int32_t k = 1; k <= n; ++k) {
      const std::string& s = statements[static_cast<std::size_t>(k - 1)];
      kxcm::cmst(k) = at;
      for (char c : s) kxcm::cmch(at++) = c;
      kxcm::cmen(k) = at - 1;
    }
    kxcm::ncm = n;
    kxcm::mmcm = std::max(1, n);
    kxcm::mmcmch = std::max<std::int32_t>(1, static_cast<std::int32_t>(all.size()));
  }

  // A Header Array file with only its creation records.
  static void header_file(const std::string& name) {
    rt::errmes_t e;
    const std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, name, "new", "header", ok, e);
    ASSERT_TRUE(ok);
    wrcref(un, "test", "header", e);
    clnwhf(un, "keep", e);
  }

  // The data files the full Command file below names.
  void data_files() {
    header_file("base.har");
    kx_testing::file_run::put_file(run.path("tariffs.txt"), "2 real ;\n1.0 2.0\n");
  }

  void report_file() {
    rptun = kx_testing::file_run::new_unit("REPORT");
    bool ok = false;
    opflpn(rptun, "run.rpt", "new", "formatted", ok, errmes);
    kxsrpt(true, rptun, errmes);
  }
  std::vector<std::string> report() {
    clseq(rptun, "keep", errmes);
    kxsrpt(false, 0, errmes);
    return kx_testing::lines_of(kx_testing::file_run::file_text(run.path("run.rpt")));
  }

  int bind(bool pgdoud = false, bool doud = false, bool pgdsim = false) {
    return kx_testing::exit_code_of([&] {
      ngoadf(nbngcom1::mmnfl, nbngcom1::numfl, nbngcom1::afn, nbngcom1::afs, rdun, wrun, 0, pgdoud, doud, pgdowr,
             pgdsim, usoebc, 3, 1, mstsl, "johan", "test program", lfnord, lfnowr, lffowr, nbngcom1::flrls,
             kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, nbngcom1::flsm,
             nbngcom1::fltyp, nbngcom1::flstat, nbngcom1::flfm, nbngcom1::fllnam, nbngcom1::flanam,
             nbngcom1::fludst, nbngcom1::flntru, nbngcom1::fltempcopy, false, extif, 1, false, false, suvfi,
             suvfiasked, suifil.ref(), false, errmes);
    });
  }

  static std::string name(std::int32_t slot, std::int32_t version = 1) {
    return std::string(rt::trim(nbngcom1::afn(slot, version).view()));
  }
  static std::string statuses() {
    std::string s;
    for (std::int32_t i = 1; i <= nbngcom1::numfl; ++i) s += nbngcom1::afs(i, 1);
    return s;
  }
};

const std::vector<std::string> kFullCommandFile = {
    "file basedata = base.har ;",
    "file tariffs = tariffs.txt ;",
    "file results = <cmf>-out.har ;",
    "file summary = summary.txt ;",
};

TEST_F(Binding, CommandFileRunBindsOpensAndReports) {
  data_files();
  command_file(kFullCommandFile);
  report_file();
  niouf.nioufl = 2;  // entries of other writers come first
  ASSERT_EQ(bind(), -1) << run.out();

  EXPECT_EQ(name(1), "base.har");
  EXPECT_EQ(name(2), "tariffs.txt");
  EXPECT_EQ(name(3), "sim-out.har");
  EXPECT_EQ(name(4), "summary.txt");
  EXPECT_EQ(name(5), "");
  EXPECT_EQ(statuses(), "kkdd ");
  EXPECT_EQ(lfnord, 0);
  EXPECT_EQ(lfnowr, 0);
  EXPECT_EQ(lffowr, ' ');
  EXPECT_NE(rdun, wrun);
  EXPECT_TRUE(std::filesystem::exists(run.path("sim-out.har")));
  EXPECT_THAT(kx_testing::file_run::file_text(run.path("summary.txt")), Not(::testing::IsEmpty()));
  EXPECT_THAT(run.out_lines(), Contains("  (Data file with logical name 'basedata')"));
  EXPECT_THAT(report(), ElementsAre("Lfile 3 =     HA   input   basedata",
                                    "File 3 = base.har",
                                    "Lfile 4 =     text input   tariffs",
                                    "File 4 = tariffs.txt",
                                    "Lfile 5 =     HA   output  results",
                                    "File 5 = sim-out.har",
                                    "Lfile 6 =     text output  summary",
                                    "File 6 = summary.txt",
                                    "Number of IOU files = 6"));
}

// Every refusal of the original-file stage with its lines, in the order the
// checks come.
TEST_F(Binding, Refusals) {
  const struct {
    const char* what;
    std::vector<std::string> statements;
    std::int32_t case_sensitive;
    const char* stop;
    std::int32_t code;
    std::vector<std::string> lines;
  } cases[] = {
      {"unknown logical name",
       {"file nosuch = x.har ;"},
       -1,
       "E-Unknown logical file name",
       rt::kExitError,
       {"  %% Unknown logical file name 'nosuch'."}},
      {"named twice, even with one name",
       {"file basedata = base.har ;", "file BaseData = base.har ;"},
       -1,
       "E-Original file name specified twice",
       rt::kExitError,
       {"  %% Name of original version of file 'basedata'", "   has been specified twice on the Command file."}},
      {"a used file without a name",
       {"file basedata = base.har ;", "file results = out.har ;", "file summary = s.txt ;"},
       -1,
       "E-One data file not named",
       rt::kExitError,
       {"  %% No name has been given to data file with logical name 'tariffs'.", "  (Put a statement of the form",
        "   \"file tariffs = <file_name> ;\"", "  in your Command file.)"}},
      {"a missing original file",
       {"file basedata = missing.har ;", "file tariffs = tariffs.txt ;", "file results = out.har ;",
        "file summary = s.txt ;"},
       -1,
       "E-File not opened",
       rt::kExitError,
       {}},
      {"an original and a new file with one name",
       {"file basedata = base.har ;", "file tariffs = tariffs.txt ;", "file results = base.har ;",
        "file summary = s.txt ;"},
       -1,
       "E-File name conflict",
       rt::kExitError,
       {"  %% The same name has been given for files with", "   logical names 'results' and 'basedata'.",
        "  You must change one of these since one is for", "   an existing file and the other for a new file."}},
      {"names differing in case when names ignore case",
       {"file basedata = base.har ;", "file tariffs = tariffs.txt ;", "file results = BASE.HAR ;",
        "file summary = s.txt ;"},
       0,
       "E-File name conflict",
       rt::kExitError,
       {"   logical names 'results' and 'basedata'."}},
      {"two new files with one name",
       {"file basedata = base.har ;", "file tariffs = tariffs.txt ;", "file results = out.txt ;",
        "file summary = out.txt ;"},
       -1,
       "E-File name conflict",
       rt::kExitError,
       {"  %% The same name has been given for files with", "   logical names 'summary' and 'results'.",
        "  You must change one of these since both are new files."}},
  };
  data_files();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    run.clear();
    kxcm::reset();
    model(kModelFiles);
    command_file(c.statements);
    actual_file_names::state.case_sensitive = c.case_sensitive;
    rt::close_all_units();
    kxbas1_variables::units = kxbas1_variables::unit_table{};
    EXPECT_EQ(bind(), c.code);
    EXPECT_EQ(errmes, c.stop);
    const auto out = run.out_lines();
    for (const auto& line : c.lines) EXPECT_THAT(out, Contains(line));
    EXPECT_THAT(run.out(), HasSubstr("(ERROR RETURN FROM ROUTINE:NGOADF)"));
  }
}

// With names compared exactly, names that differ in case are two files.
TEST_F(Binding, CaseSensitiveNamesAcceptCaseVariants) {
  data_files();
  command_file({"file basedata = base.har ;", "file tariffs = tariffs.txt ;", "file results = BASE.HAR ;",
                "file summary = s.txt ;"});
  actual_file_names::state.case_sensitive = 1;
  ASSERT_EQ(bind(), -1) << run.out();
  EXPECT_EQ(statuses(), "kkdd ");
}

// A "file" statement for a file that only receives updated values is
// information only; the name stays blank.
TEST_F(Binding, FileStatementForUpdatedOnlyFile) {
  data_files();
  std::vector<std::string> cmf = kFullCommandFile;
  cmf.push_back("file updonly = u.har ;");
  command_file(cmf);
  ASSERT_EQ(bind(), -1) << run.out();
  EXPECT_EQ(name(5), "");
  EXPECT_THAT(run.out_lines(), Contains("  %% For information only. Logical file 'updonly' is only to hold updated"));
  EXPECT_THAT(run.out_lines(), Contains("  values.  Thus a statement of the form"));
  EXPECT_THAT(run.out_lines(), Contains("   \"file updonly = ... ;\""));
  EXPECT_THAT(run.out_lines(), Contains("  is not needed in your Command file."));
}

// Writes off: new files are neither named nor created; a name fixed by the
// model description needs no statement.
TEST_F(Binding, NoWritesAndFixedNames) {
  data_files();
  nbngcom1::flstat(1) = 'a';
  nbngcom1::flanam(1) = "base.har";
  command_file({"file tariffs = tariffs.txt ;"});
  pgdowr = false;
  ASSERT_EQ(bind(), -1) << run.out();
  EXPECT_EQ(name(1), "base.har");
  EXPECT_EQ(name(3), "");
  EXPECT_EQ(statuses(), "kk   ");
  EXPECT_FALSE(std::filesystem::exists(run.path("out.har")));
}

TEST_F(Binding, EmptyTableOnlyCounts) {
  model({});
  command_file({});
  report_file();
  niouf.nioufl = 4;
  ASSERT_EQ(bind(), -1) << run.out();
  EXPECT_THAT(report(), ElementsAre("Number of IOU files = 4"));
}

// Starting from existing Equations and BCV files binds nothing: the "file"
// statements stay untaken and a missing data file does not stop the run.
TEST_F(Binding, ExistingEquationsFileOpensNothing) {
  command_file({"file basedata = missing.har ;"});
  usoebc = true;
  ASSERT_EQ(bind(), -1) << run.out();
  EXPECT_GT(kxcm::cmst(1), 0);
  EXPECT_EQ(name(1), "");
  EXPECT_EQ(statuses(), "     ");
}

// A servant binds and checks the names, "<cmf>" meaning the master's Command
// file, but opens nothing and sets no status.
TEST_F(Binding, ServantUsesMastersCommandFile) {
  mslave::state.isslave = true;
  mslave::state.thisslavejobinfofile = "job.ms0";
  {
    const std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, "job.ms0", "new", "header", ok, errmes);
    rt::farray<rt::ftext<512>, 1> cmf(1);
    cmf(1) = "master/base.cmf";
    putcv(un, "MCMF", cmf, 1, 1, 1, 512, "Master Command file name", errmes);
    clnwhf(un, "keep", errmes);
  }
  command_file({"file basedata = <cmf>.har ;", "file tariffs = tariffs.txt ;"});
  ASSERT_EQ(bind(), -1) << run.out();
  EXPECT_EQ(mslave::state.mastercmffile.trimmed(), "master/base.cmf");
  EXPECT_EQ(name(1), "master/base.har");
  EXPECT_EQ(name(3), "");
  EXPECT_EQ(statuses(), "     ");
}

// Without a Command file the names are asked for; an empty answer for a text
// file makes it the terminal, with no report line.
TEST_F(Binding, InteractiveRun) {
  kxscmf(false, errmes);
  model({{"basedata", "old", 'h'}, {"tariffs", "old", 't'}});
  data_files();
  std::istringstream terminal("base.har\n\n");
  dialogue::state.terminal = &terminal;
  report_file();
  ASSERT_EQ(bind(), -1) << run.out();
  EXPECT_EQ(name(1), "base.har");
  EXPECT_EQ(name(2), "");
  EXPECT_EQ(statuses(), "k ");
  const auto out = run.out_lines();
  EXPECT_THAT(out, Contains("  ORIGINAL DATA FILE WITH LOGICAL NAME 'basedata'"));
  EXPECT_THAT(out, Contains("  " + std::string(47, '-')));
  EXPECT_THAT(out, Contains("  Please input the full name (including suffix) of this file, or"));
  EXPECT_THAT(report(), ElementsAre("Lfile 1 =     HA   input   basedata", "File 1 = base.har",
                                    "Number of IOU files = 1"));
}

TEST(BindingReport, LfileLineColumns) {
  EXPECT_EQ(ngoadf_detail::lfile_line(7, true, "updated", ""), "Lfile 7 =     HA   updated" + std::string(19, ' '));
  EXPECT_EQ(ngoadf_detail::lfile_line(1234567, false, "input", "a-very-long-logical-name"),
            "Lfile 1234567 text input   a-very-long-logica");  // a long number runs into the kind
}

}  // namespace
