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

#include "solver/cmtext/kxcm.h"
#include "solver/har/classic_writes.h"
#include "solver/har/close_new_files.h"
#include "solver/har/creation_information.h"
#include "solver/model/nbngcom1.h"
#include "solver/print/ngslc.h"
#include "solver/runctl/dialogue.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"
#include "solver/runctl/mslave.h"
#include "solver/base/run_control.h"
#include "solver/runstate/psimmod1.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// One row of a logical-file table. model copies it into the slot numbered by its place in the
// list, counting from 1, so the order of rows fixes the slot numbers the tests use: in kModelFiles
// "basedata" is slot 1 and "updonly" is slot 5.
struct lfile {
  const char* lname;
  const char* kind;
  // An 'h' file shows as "HA" in the report lines; 't' and 'g' both show as "text".
  char form;
};

// The logical files of the fixture model: an old Header Array file, an old
// text file, a new Header Array file, a new text file and a file that only
// receives updated values.
const std::vector<lfile> kModelFiles = {
    {"basedata", "old", 'h'}, {"tariffs", "old", 't'}, {"results", "new", 'h'},
    {"summary", "new", 'g'},  {"updonly", "wuv", 'h'},
};

// The routine works on global tables, so the fixture fills them before a call and resets them
// afterwards. The members stand for the arguments that are not global; they are passed by
// reference or read at the call, so a test changes a member first and then calls bind.
struct Binding : ::testing::Test {
  kx_testing::file_run run;
  rt::errmes_t errmes;
  // lfnord, lfnowr and lffowr start at values a run does not leave behind, so the first test can
  // tell that the routine really set them to 0, 0 and blank.
  std::int32_t rdun = 0, wrun = 0, lfnord = -1, lfnowr = -1;
  char lffowr = 'x';
  bool pgdowr = true, usoebc = false, extif = false, suvfi = false, suvfiasked = false;
  rt::ftext<512> suifil;
  // The extent 3 must agree with the dmstsl argument, which the calls below pass as a literal 3.
  rt::farray<std::int32_t, 1> mstsl{3};
  std::int32_t rptun = 0;

  // Sets up a Command-file run whose file is "sim.cmf". The root "sim" is what "<cmf>" stands for
  // in statements, so "<cmf>-out.har" is expected as "sim-out.har". A test needing another root or
  // a terminal run overrides this in its body.
  Binding() {
    kxscmf(true, errmes);
    kxbas1_variables::state.cmdfil = "sim.cmf";
    model(kModelFiles);
  }
  // Puts the global state back so that a servant flag, a case-sensitivity setting or an entry
  // count from one test does not reach the next.
  ~Binding() override {
    actual_file_names::reset_state();
    nbngcom1::reset_dataio();
    kxcm::reset();
    mslave::state = mslave::State{};
    niouf = niouf_t{};
    // The interactive test leaves the address of a local stream in this state, so it has to be
    // dropped before another test could read from it.
    dialogue::state = dialogue::State{};
  }

  // Rebuilds the logical-file table from nothing, so whatever a test set in it earlier is lost.
  // Changes to flstat, flanam or fludst therefore have to follow this call.
  void model(const std::vector<lfile>& files) {
    const auto n = static_cast<std::int32_t>(files.size());
    nbngcom1::reset_dataio();
    // One slot more than there are files: slot n + 1 serves the extra data that belong to no
    // logical file, such as terminal data. With the five fixture files it is slot 6, while numfl
    // stays 5.
    nbngcom1::allfl(n + 1, errmes);
    nbngcom1::numfl = n;
    for (std::int32_t i = 1; i <= n; ++i) {
      const lfile& f = files[static_cast<std::size_t>(i - 1)];
      nbngcom1::fllnam(i) = f.lname;
      nbngcom1::fltyp(i) = f.kind;
      nbngcom1::flfm(i) = f.form;
      nbngcom1::flstat(i) = ' ';
      nbngcom1::flsm(i) = true;
      // No file has updated data by default; tests of the later stages switch single slots to 'y'.
      nbngcom1::fludst(i) = 'n';
      // Nine versions for each slot: 1 is the original or new file, 2 the updated file and 3 to 9
      // the intermediate files. The blanks let a test tell a version the routine left alone from
      // one it set.
      for (std::int32_t v = 1; v <= 9; ++v) nbngcom1::afs(i, v) = ' ';
    }
  }

  // The statement store holding `statements` (each ending with " ;").
  static void command_file(const std::vector<std::string>& statements) {
    // Lays the statements end to end in one character array and records where each begins and
    // ends, counting from 1 with both ends included. For "ab ;" and "cde ;" the starts are 1 and 5
    // and the ends 4 and 9.
    std::string all;
    for (const auto& s : statements) all += s;
    const auto n = static_cast<std::int32_t>(statements.size());
    // The arrays keep at least one element, so an empty statement list still gives valid arrays to
    // pass on.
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
    // ncm counts the real statements, while mmcm and mmcmch are the allocated extents. For an
    // empty list ncm is 0 but both extents are 1.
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
    // A failed assertion leaves only this helper and not the calling test, which goes on without
    // the file.
    ASSERT_TRUE(ok);
    wrcref(un, "test", "header", e);
    clnwhf(un, "keep", e);
  }

  // Starts the next case of a table: output, statements, units and the
  // logical-file table afresh (basedata's data updated when asked).
  void next_case(const std::vector<std::string>& statements, bool updated_base = false) {
    // Order matters here: model sets every fludst to 'n', so the 'y' for basedata comes after it,
    // and command_file fills the store only after kxcm::reset. errmes is not cleared, so a test
    // that needs it blank clears it itself.
    run.clear();
    kxcm::reset();
    model(kModelFiles);
    if (updated_base) nbngcom1::fludst(1) = 'y';
    command_file(statements);
    // A refused run can stop part-way, so the units are closed and the unit table starts afresh
    // before the next case opens the same names.
    rt::close_all_units();
    kxbas1_variables::units = kxbas1_variables::unit_table{};
  }

  // The servant's job file "job.ms0" naming the master's Command file.
  static void servant_job_file(const std::string& master_cmf) {
    // Writes one 512-character string under the header "MCMF". A servant run needs this file in
    // place before bind, with its name in mslave's thisslavejobinfofile, since that is how the
    // routine learns what "<cmf>" means.
    rt::errmes_t e;
    const std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, "job.ms0", "new", "header", ok, e);
    rt::farray<rt::ftext<512>, 1> cmf(1);
    cmf(1) = master_cmf;
    putcv(un, "MCMF", cmf, 1, 1, 1, 512, "Master Command file name", e);
    clnwhf(un, "keep", e);
  }

  // The data files the full Command file below names.
  void data_files() {
    // Original files are opened once during binding, so both must exist before bind in a test that
    // expects basedata and tariffs to be bound.
    header_file("base.har");
    kx_testing::file_run::put_file(run.path("tariffs.txt"), "2 real ;\n1.0 2.0\n");
  }

  // Has to come before bind for the report lines to be caught. The unit is kept in rptun because
  // report closes it later.
  void report_file() {
    rptun = kx_testing::file_run::new_unit("REPORT");
    bool ok = false;
    opflpn(rptun, "run.rpt", "new", "formatted", ok, errmes);
    kxsrpt(true, rptun, errmes);
  }
  // Closes the unit before reading the file back, so that the lines are complete on disk. It is
  // therefore good for one call after each report_file.
  std::vector<std::string> report() {
    clseq(rptun, "keep", errmes);
    kxsrpt(false, 0, errmes);
    return kx_testing::lines_of(kx_testing::file_run::file_text(run.path("run.rpt")));
  }

  // Runs the routine with the fixture's tables and gives -1 when it returns normally, or the exit
  // code when it stops the run. With the defaults, updating and simulation are off, so just the
  // original and new files are dealt with.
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

  // Name in the given slot and version without its padding; an unbound name comes back as an empty
  // string.
  static std::string name(std::int32_t slot, std::int32_t version = 1) {
    return std::string(rt::trim(nbngcom1::afn(slot, version).view()));
  }
  // The version-1 letters joined in slot order, one character for each logical file. "kkdd " reads
  // as two original files kept, two new files created and a blank for updonly. The extra slot is
  // left out.
  static std::string statuses() {
    std::string s;
    for (std::int32_t i = 1; i <= nbngcom1::numfl; ++i) s += nbngcom1::afs(i, 1);
    return s;
  }
};

// Names the four files that need a statement, in slot order, so statement k belongs to slot k.
// updonly has none because it holds updated values only. Later tests append their own statements,
// which start at number 5.
const std::vector<std::string> kFullCommandFile = {
    "file basedata = base.har ;",
    "file tariffs = tariffs.txt ;",
    "file results = <cmf>-out.har ;",
    "file summary = summary.txt ;",
};

// The entry count starts at 2 and four files are bound, so their entries run from 3 to 6 and the
// last line gives 6. updonly gets no entry, no name and a blank status.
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
  // Both units start at 0, so a difference shows that the routine has set at least one of them.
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
  // Each case stops at one check, so its statements must get past the checks before it. That is
  // why the conflict cases name all four files, while the unknown-name case needs a single
  // statement.
  const struct {
    const char* what;
    std::vector<std::string> statements;
    // With 0, "BASE.HAR" and "base.har" count as one name and clash. The other cases use -1, and
    // the names that clash there are spelled alike.
    std::int32_t case_sensitive;
    const char* stop;
    std::int32_t code;
    // Lines that must appear somewhere in the output; their order is not checked. An empty list
    // leaves the exit code, errmes and the routine's error-return line as the evidence.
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
    // Set for each case, because the value would otherwise carry over: the case that ignores case
    // is followed by one that expects -1.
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
  // The same spellings clash in the table above under the value 0; here results is created beside
  // basedata, so its letter is 'd'.
  actual_file_names::state.case_sensitive = 1;
  ASSERT_EQ(bind(), -1) << run.out();
  EXPECT_EQ(statuses(), "kkdd ");
}

// A "file" statement for a file that only receives updated values is
// information only; the name stays blank.
TEST_F(Binding, FileStatementForUpdatedOnlyFile) {
  data_files();
  std::vector<std::string> cmf = kFullCommandFile;
  // The other four statements stay, so the message about updonly is the only thing that sets this
  // run apart from the full one; the exit value shows that it does not stop the run.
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
  // Takes the name from flanam instead of a statement. With flstat left blank, a missing statement
  // for an old file stops the run, as the 'tariffs' refusal shows.
  nbngcom1::flstat(1) = 'a';
  nbngcom1::flanam(1) = "base.har";
  command_file({"file tariffs = tariffs.txt ;"});
  // results and summary have no statements here. That is accepted because nothing is to be
  // written, and their slots keep blank names and statuses.
  pgdowr = false;
  ASSERT_EQ(bind(), -1) << run.out();
  EXPECT_EQ(name(1), "base.har");
  EXPECT_EQ(name(3), "");
  EXPECT_EQ(statuses(), "kk   ");
  EXPECT_FALSE(std::filesystem::exists(run.path("out.har")));
}

// With no logical files no entry is added, so the count of 4 passes through unchanged, but the
// closing count line is still written.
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
  // A statement the routine has taken gets a negative start position, so a positive one proves
  // that this statement was left alone.
  EXPECT_GT(kxcm::cmst(1), 0);
  EXPECT_EQ(name(1), "");
  EXPECT_EQ(statuses(), "     ");
}

// Such a run still writes (its post-simulation statements do): the new
// files its "file" statements name are made; the statements of old files
// stay untaken and those files unopened.
TEST_F(Binding, ExistingEquationsFileMakesTheNamedNewFiles) {
  // The data files are deliberately not written: the run can succeed only if base.har and
  // tariffs.txt are not opened.
  command_file(kFullCommandFile);
  usoebc = true;
  ASSERT_EQ(bind(), -1) << run.out();
  EXPECT_EQ(name(1), "");
  EXPECT_EQ(name(2), "");
  EXPECT_EQ(name(3), "sim-out.har");
  EXPECT_EQ(name(4), "summary.txt");
  EXPECT_EQ(statuses(), "  dd ");
  EXPECT_GT(kxcm::cmst(1), 0);
  EXPECT_GT(kxcm::cmst(2), 0);
  // Statement 3 names results, a new file, so it is taken and its start turns negative, while
  // statements 1 and 2 for the old files keep positive starts.
  EXPECT_LT(kxcm::cmst(3), 0);
  EXPECT_TRUE(std::filesystem::exists(run.path("sim-out.har")));
  EXPECT_TRUE(std::filesystem::exists(run.path("summary.txt")));
  EXPECT_FALSE(std::filesystem::exists(run.path("base.har")));
}

// A servant binds and checks the names, "<cmf>" meaning the master's Command
// file, but opens nothing and sets no status.
TEST_F(Binding, ServantUsesMastersCommandFile) {
  mslave::state.isslave = true;
  mslave::state.thisslavejobinfofile = "job.ms0";
  servant_job_file("master/base.cmf");
  // results and summary have no statements, yet a servant is not stopped for it. "<cmf>" becomes
  // "master/base", giving "master/base.har", and not "sim", the root set by the fixture. Neither
  // data file exists, which shows that none is opened.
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
  // Undoes the Command-file mode the fixture's constructor switched on.
  kxscmf(false, errmes);
  model({{"basedata", "old", 'h'}, {"tariffs", "old", 't'}});
  data_files();
  // The first line answers for basedata; the empty second line answers for tariffs and makes it
  // the terminal. Hence slot 2 has no name and no status, and the report counts one file.
  std::istringstream terminal("base.har\n\n");
  dialogue::state.terminal = &terminal;
  report_file();
  ASSERT_EQ(bind(), -1) << run.out();
  EXPECT_EQ(name(1), "base.har");
  EXPECT_EQ(name(2), "");
  EXPECT_EQ(statuses(), "k ");
  const auto out = run.out_lines();
  EXPECT_THAT(out, Contains("  ORIGINAL DATA FILE WITH LOGICAL NAME 'basedata'"));
  // The underline is as long as the heading without its two-space indent: 37 characters up to the
  // quote and 10 for 'basedata' with its quotes make 47.
  EXPECT_THAT(out, Contains("  " + std::string(47, '-')));
  EXPECT_THAT(out, Contains("  Please input the full name (including suffix) of this file, or"));
  EXPECT_THAT(report(), ElementsAre("Lfile 1 =     HA   input   basedata", "File 1 = base.har",
                                    "Number of IOU files = 1"));
}

// The line has fixed columns: 14 for the entry, 5 for the kind, 8 for the use and 18 for the name,
// 45 in all. A blank name after "updated" thus leaves 1 + 18 = 19 blanks, and a longer name is cut
// to 18 characters. The seven-digit entry fills its columns, so the equals sign drops out.
TEST(BindingReport, LfileLineColumns) {
  EXPECT_EQ(ngoadf_detail::lfile_line(7, true, "updated", ""), "Lfile 7 =     HA   updated" + std::string(19, ' '));
  EXPECT_EQ(ngoadf_detail::lfile_line(1234567, false, "input", "a-very-long-logical-name"),
            "Lfile 1234567 text input   a-very-long-logica");  // a long number runs into the kind
}

}  // namespace

namespace {

// The updated-file stage: names from "updated file" statements, trial
// creation, report lines and the refusals.
struct Updated : Binding {
  // Runs after the Binding constructor has filled the table, so the 'y' is not overwritten. A
  // later call of model would lose it, which is why next_case can set it again.
  Updated() {
    nbngcom1::fludst(1) = 'y';  // basedata's data are updated; tariffs' are not
    data_files();
  }
  // Updating is on and simulation off, so the updated-file stage runs without the intermediate
  // files.
  int bind_updates() { return bind(true, true, false); }
};

TEST_F(Updated, NamesCreatesAndReports) {
  std::vector<std::string> cmf = kFullCommandFile;
  cmf.push_back("updated file basedata = <cmf>-new.har ;");
  cmf.push_back("updated file updonly = upd.har ;");
  cmf.push_back("updated file tariffs = t2.txt ;");
  command_file(cmf);
  report_file();
  ASSERT_EQ(bind_updates(), -1) << run.out();
  EXPECT_EQ(name(1, 2), "sim-new.har");
  // tariffs has a statement, but its data are not updated, so the name is not taken and a message
  // for information is given instead.
  EXPECT_EQ(name(2, 2), "");
  EXPECT_EQ(name(5, 2), "upd.har");
  EXPECT_EQ(nbngcom1::afs(1, 2), 'n');
  EXPECT_EQ(nbngcom1::afs(5, 2), 'n');
  EXPECT_TRUE(std::filesystem::exists(run.path("sim-new.har")));
  EXPECT_TRUE(std::filesystem::exists(run.path("upd.har")));
  const auto out = run.out_lines();
  EXPECT_THAT(out, Contains("  %% For information only. Nothing read from logical file 'tariffs' is"));
  EXPECT_THAT(out, Contains("  UPDATED VERSION OF DATA FILE WITH LOGICAL NAME 'basedata'"));
  EXPECT_THAT(out, Contains("  " + std::string(57, '-')));
  const auto rpt = report();
  // Four original and new files take two lines each, two updated files take four more, and the
  // count line makes 13. The updated files therefore start at index 8 with entry 5.
  ASSERT_EQ(rpt.size(), 13U);
  EXPECT_EQ(rpt[8], "Lfile 5 =     HA   updated basedata");
  EXPECT_EQ(rpt[9], "File 5 = sim-new.har");
  EXPECT_EQ(rpt[10], "Lfile 6 =     HA   updated updonly");
  EXPECT_EQ(rpt[12], "Number of IOU files = 6");
}

TEST_F(Updated, Refusals) {
  const struct {
    const char* what;
    // Added after the full Command file, so the original and new files are named and the stop
    // comes from an "updated file" statement or a missing one. updonly needs an updated name by
    // its kind "wuv", even though its fludst is 'n'.
    std::vector<std::string> more;
    const char* stop;
    std::vector<std::string> lines;
  } cases[] = {
      {"unknown logical name", {"updated file nosuch = x.har ;"}, "E-Unknown logical file name", {}},
      {"a new file",
       {"updated file results = x.har ;"},
       "E-Do not update NEW file",
       {"  %% Logical file 'results' is a NEW file so must not", "   produce updated version of it."}},
      {"named twice",
       {"updated file basedata = a.har ;", "updated file basedata = a.har ;", "updated file updonly = u.har ;"},
       "E-Updated file name specified twice",
       {}},
      {"a needed file not named",
       {"updated file basedata = a.har ;"},
       "E-One updated data file not named",
       {"  %% No name has been given to updated data file with logical name 'updonly'."}},
      {"an updated name equal to an original name",
       {"updated file basedata = a.har ;", "updated file updonly = tariffs.txt ;"},
       "E-Update file name same as orig file name",
       {"  But you have used the same name \"tariffs.txt\"", "   for updated logical file \"updonly\" as for",
        "   original logical file \"tariffs\"."}},
      {"two updated files with one name",
       {"updated file basedata = a.har ;", "updated file updonly = a.har ;"},
       "E-Update file name problem",
       {"  But you have used the same name a.har'", "   for logical files 'basedata' and 'updonly'.",
        "  Please re-run the program and choose different names for one of these."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> cmf = kFullCommandFile;
    cmf.insert(cmf.end(), c.more.begin(), c.more.end());
    next_case(cmf, true);
    EXPECT_EQ(bind_updates(), rt::kExitError);
    EXPECT_EQ(errmes, c.stop);
    const auto out = run.out_lines();
    for (const auto& line : c.lines) EXPECT_THAT(out, Contains(line));
  }
}

// The extra files: terminal data and FORMULA(INITIAL) data (default name).
TEST_F(Updated, ExtraFiles) {
  std::vector<std::string> cmf = kFullCommandFile;
  cmf.push_back("updated file basedata = a.har ;");
  cmf.push_back("updated file updonly = u.har ;");
  cmf.push_back("updated terminal data = term.upd ;");
  command_file(cmf);
  // Slot 6 is the extra slot, one past the five logical files, and holds the terminal data here.
  // bind passes false for extuf and anyinu, so the call is written out below with both true.
  nbngcom1::fludst(6) = 'y';
  // With the post-simulation pass on, the FORMULA(INITIAL) file may go unnamed and gets a default
  // built on the Command file's root, "sim-suifil.ud0". Without it the missing name is refused, as
  // the UpdatedExtras cases show.
  psimmod1::dopostsimpass1 = true;
  suvfi = true;
  ASSERT_EQ(kx_testing::exit_code_of([&] {
              ngoadf(nbngcom1::mmnfl, nbngcom1::numfl, nbngcom1::afn, nbngcom1::afs, rdun, wrun, 0, true, true, true,
                     false, false, 3, 1, mstsl, "johan", "test program", lfnord, lfnowr, lffowr, nbngcom1::flrls,
                     kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, nbngcom1::flsm,
                     nbngcom1::fltyp, nbngcom1::flstat, nbngcom1::flfm, nbngcom1::fllnam, nbngcom1::flanam,
                     nbngcom1::fludst, nbngcom1::flntru, nbngcom1::fltempcopy, true, false, 1, false, false, suvfi,
                     suvfiasked, suifil.ref(), true, errmes);
            }),
            -1)
      << run.out();
  // The fixture's destructor does not reset this state, so it is put back here for the tests that
  // follow.
  psimmod1::reset_state();
  EXPECT_EQ(name(6, 2), "term.upd");
  EXPECT_EQ(nbngcom1::afs(6, 2), 'n');
  EXPECT_FALSE(std::filesystem::exists(run.path("term.upd")));  // trial only
  EXPECT_EQ(suifil.trimmed(), "sim-suifil.ud0");
  EXPECT_FALSE(std::filesystem::exists(run.path("sim-suifil.ud0")));
}

}  // namespace

namespace {

// The intermediate-file stage: stems, default names, the versions prepared.
struct Intermediate : Binding {
  // These hide nothing in Binding: its bind passes literal values for them, and bind_all passes
  // these members instead.
  std::int32_t nmstsl = 1, nsint = 1;
  bool autacc = false, ucshm = false;
  Intermediate() {
    nbngcom1::fludst(1) = 'y';
    data_files();
    // Step counts of up to three solutions, of which nmstsl are used. The first must be more than
    // 1 for the logical files to get intermediate names in a single-solution run; the one-step
    // test lowers it to see them stay blank.
    mstsl(1) = 2;
    mstsl(2) = 4;
    mstsl(3) = 6;
  }
  // Turns simulation on so that the intermediate stage runs. With doud false no updated names are
  // demanded or used as stems, so the default stems come into play.
  int bind_all(bool doud = true) {
    return kx_testing::exit_code_of([&] {
      ngoadf(nbngcom1::mmnfl, nbngcom1::numfl, nbngcom1::afn, nbngcom1::afs, rdun, wrun, 0, true, doud, true, true,
             usoebc, 3, nmstsl, mstsl, "johan", "test program", lfnord, lfnowr, lffowr, nbngcom1::flrls,
             kxcm::mmcmch, kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, nbngcom1::flsm,
             nbngcom1::fltyp, nbngcom1::flstat, nbngcom1::flfm, nbngcom1::fllnam, nbngcom1::flanam,
             nbngcom1::fludst, nbngcom1::flntru, nbngcom1::fltempcopy, false, extif, nsint, autacc, ucshm, suvfi,
             suvfiasked, suifil.ref(), false, errmes);
    });
  }
  // One character for each version from 3 to 9: its digit where the status is 'n', a dot
  // elsewhere. "..5..89" thus means that versions 5, 8 and 9 are prepared.
  static std::string prepared(std::int32_t slot) {
    std::string s;
    for (std::int32_t v = 3; v <= 9; ++v) s += nbngcom1::afs(slot, v) == 'n' ? char('0' + v) : '.';
    return s;
  }
};

TEST_F(Intermediate, StemsAndVersions) {
  std::vector<std::string> cmf = kFullCommandFile;
  cmf.push_back("updated file basedata = base.upd ;");
  cmf.push_back("updated file updonly = u.har ;");
  cmf.push_back("updated file tariffs = tariffs.upd ;");
  cmf.push_back("intermediate file updonly = <cmf>-mid ;");
  command_file(cmf);
  // With tariffs updated as well, its "tariffs.upd" is taken as an updated name, and the extra
  // slot gets the stem "tariffs" from it. Version 5 then becomes "tariffs.ud5".
  nbngcom1::fludst(2) = 'y';
  nsint = 3;
  ASSERT_EQ(bind_all(), -1) << run.out();
  EXPECT_EQ(name(1, 6), "base.ud6");        // from the updated name
  EXPECT_EQ(name(5, 3), "sim-mid.ud3");     // from the statement
  EXPECT_EQ(name(6, 5), "tariffs.ud5");     // the extra slot: the first text file's updated name
  EXPECT_EQ(prepared(1), ".....89");        // one solution, three subintervals
  EXPECT_EQ(prepared(6), "..5..89");
  EXPECT_FALSE(std::filesystem::exists(run.path("base.ud8")));
}

TEST_F(Intermediate, DefaultStemsAndOneStep) {
  // Updates off: no derived stem, so the Command file's root or KXXXX names.
  command_file(kFullCommandFile);
  mstsl(1) = 1;
  nmstsl = 1;
  extif = true;
  ASSERT_EQ(bind_all(false), -1) << run.out();
  EXPECT_EQ(name(1, 3), "");                // one step: no logical file has intermediate names
  EXPECT_EQ(name(6, 3), "sim-KXXXX6.ud3");  // the text file asks for the extra slot
  EXPECT_EQ(prepared(6), "..5....");

  // A Command-file name without a suffix gives no root to put in front, so the default stem stands
  // alone and is shorter: "KXXX6" instead of "sim-KXXXX6". The statements below avoid "<cmf>" for
  // that run.
  kxbas1_variables::state.cmdfil = "sim";   // no root
  run.clear();
  kxcm::reset();
  model(kModelFiles);
  command_file({"file basedata = base.har ;", "file tariffs = tariffs.txt ;", "file results = r.har ;",
                "file summary = s.txt ;"});
  rt::close_all_units();
  kxbas1_variables::units = kxbas1_variables::unit_table{};
  ASSERT_EQ(bind_all(false), -1) << run.out();
  EXPECT_EQ(name(6, 9), "KXXX6.ud9");
}

TEST_F(Intermediate, ServantPreparesItsSolutionOnly) {
  std::vector<std::string> cmf = kFullCommandFile;
  cmf.push_back("updated file basedata = base.upd ;");
  cmf.push_back("updated file updonly = u.har ;");
  command_file(cmf);
  // There are three solutions, but this servant has number 2, so version 6 alone is prepared, for
  // basedata and updonly alike.
  nmstsl = 3;
  mslave::state.isslave = true;
  mslave::state.thisslavekmstsl = 2;
  mslave::state.thisslavejobinfofile = "job.ms0";
  servant_job_file("sim.cmf");
  ASSERT_EQ(bind_all(), -1) << run.out();
  EXPECT_EQ(prepared(1), "...6...");
  EXPECT_EQ(prepared(5), "...6...");
}

TEST_F(Intermediate, Refusals) {
  const struct {
    const char* what;
    std::vector<std::string> more;
    bool usoebc;
    const char* stop;
  } cases[] = {
      {"unknown logical name", {"intermediate file nosuch = x ;"}, false, "E-Unknown logical file name"},
      {"named twice",
       {"intermediate file basedata = x ;", "intermediate file basedata = y ;"},
       false,
       "E-Intermediate file name specified twice"},
      {"stems clash",
       {"updated file basedata = a1.har ;", "updated file updonly = a1.sl4 ;"},
       false,
       "E-Intermediate file name problem"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> cmf = kFullCommandFile;
    // The clash case brings its own updated names; adding these as well would name both files
    // twice and stop the run earlier. "a1.har" and "a1.sl4" differ as updated names but share the
    // stem "a1", so the refusal comes from the intermediate stage.
    if (std::string(c.what) != "stems clash") {
      cmf.push_back("updated file basedata = base.upd ;");
      cmf.push_back("updated file updonly = u.har ;");
    }
    cmf.insert(cmf.end(), c.more.begin(), c.more.end());
    next_case(cmf, true);
    nmstsl = 2;
    EXPECT_EQ(bind_all(), rt::kExitError);
    EXPECT_EQ(errmes, c.stop);
  }
  // Reads the output of the last case, since next_case clears it each time. The clash case must
  // therefore stay at the end of the table.
  EXPECT_THAT(run.out_lines(), Contains("  But you have used the same name excluding suffix 'a1'"));
}

// From existing Equations and BCV files a file whose data are not updated
// keeps its original name as versions 8 and 9 (one subinterval), and stops
// the run under several subintervals.
TEST_F(Intermediate, NotUpdatedFileFromExistingEquations) {
  command_file({"updated file updonly = u.har ;"});
  usoebc = true;
  nbngcom1::fludst(1) = 'n';
  nbngcom1::afn(1, 1) = "base.har";
  ASSERT_EQ(bind_all(), -1) << run.out();
  EXPECT_EQ(name(1, 8), "");  // usoebc blanks the table before; nothing bound
  nsint = 2;
  // The first run has used the statement store and the table, so both are built again. model also
  // sets fludst(1) back to 'n', which keeps basedata a file whose data are not updated; with two
  // subintervals that now stops the run.
  kxcm::reset();
  model(kModelFiles);
  command_file({"updated file updonly = u.har ;"});
  rt::close_all_units();
  kxbas1_variables::units = kxbas1_variables::unit_table{};
  EXPECT_EQ(bind_all(), rt::kExitError);
  EXPECT_EQ(errmes, "E-Must start from original data");
}

}  // namespace

namespace {

// The refusals of the updated stage for the extra files and the trial
// creation, and an unknown file kind, each with its lines.
struct UpdatedExtras : Binding {
  // Updated data for basedata make an updated name necessary, and the original files are on disk,
  // so the cases below get as far as the updated stage.
  UpdatedExtras() {
    nbngcom1::fludst(1) = 'y';
    data_files();
  }
  int bind_extras(bool extuf, bool formula_initial) {
    // Set at every call because the routine takes suvfi by reference, so a value from an earlier
    // case cannot be relied on.
    suvfi = formula_initial;
    return kx_testing::exit_code_of([&] {
      ngoadf(nbngcom1::mmnfl, nbngcom1::numfl, nbngcom1::afn, nbngcom1::afs, rdun, wrun, 0, true, true, true, false,
             false, 3, 1, mstsl, "johan", "test program", lfnord, lfnowr, lffowr, nbngcom1::flrls, kxcm::mmcmch,
             kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, nbngcom1::flsm, nbngcom1::fltyp,
             nbngcom1::flstat, nbngcom1::flfm, nbngcom1::fllnam, nbngcom1::flanam, nbngcom1::fludst,
             nbngcom1::flntru, nbngcom1::fltempcopy, extuf, false, 1, false, false, suvfi, suvfiasked, suifil.ref(),
             true, errmes);
    });
  }
};

TEST_F(UpdatedExtras, Refusals) {
  const struct {
    const char* what;
    // Both ordinary updated files are named in every case, so what is refused is the extra file
    // or, in the last case, the creation in a folder that does not exist.
    std::vector<std::string> more;
    bool extuf, formula_initial;
    const char* stop;
    std::vector<std::string> lines;
  } cases[] = {
      {"terminal data updated, no name",
       {"updated file basedata = a.har ;", "updated file updonly = u.har ;"},
       true,
       false,
       "E-Updated terminal data file not named",
       {"  %% No name has been given to the file to hold updated versions of",
        "    data read initially from the terminal..", "  (Put a statement of the form",
        "   \"updated terminal data = <file_name> ;\"", "  in your Command file.)"}},
      {"formula-initial data, no name, no post-simulation pass",
       {"updated file basedata = a.har ;", "updated file updonly = u.har ;"},
       false,
       true,
       "E-Updated formula initial data file not named",
       {"  %% No name has been given to the file to hold updated versions of",
        "    data set initially via FORMULA(INITIAL)s..", "  (Put a statement of the form",
        "   \"updated formula initial data = <file_name> ;\"", "  in your Command file.)"}},
      {"an updated file that cannot be created",
       {"updated file basedata = no-such-folder/a.har ;", "updated file updonly = u.har ;"},
       false,
       false,
       "E-Unable to open updated data file",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> cmf = kFullCommandFile;
    cmf.insert(cmf.end(), c.more.begin(), c.more.end());
    next_case(cmf, true);
    errmes = rt::errmes_t{};  // a stop of the case before leaves its message here
    // Comes after next_case, which rebuilds the table and would discard it. Slot 6 is the extra
    // slot for the terminal data.
    if (c.extuf) nbngcom1::fludst(6) = 'y';
    EXPECT_EQ(bind_extras(c.extuf, c.formula_initial), rt::kExitError) << run.out();
    EXPECT_EQ(errmes, c.stop);
    const auto out = run.out_lines();
    for (const auto& line : c.lines) EXPECT_THAT(out, Contains(line)) << run.out();
  }
  // The trial creation must not make the missing folder on its way to failing.
  EXPECT_FALSE(std::filesystem::exists(run.path("no-such-folder")));
}

// A file of a kind that is neither old nor new is a defect of the tables.
TEST_F(Binding, UnexpectedFileKindIsAnInternalError) {
  data_files();
  // A kind other than "old", "new" and "wuv" cannot come from the user's statements, so the exit
  // code is the internal one and not that of an input error.
  nbngcom1::fltyp(3) = "xyz";
  command_file(kFullCommandFile);
  EXPECT_EQ(bind(), rt::kExitInternal) << run.out();
  EXPECT_EQ(errmes, "E-Unexpected FLTYP");
}

// Default stems of the intermediate files without a Command-file root: the
// slot number's digits take the place of X's, "KXXX3" for slot 3 and
// "KXX12" for slot 12.
TEST_F(Binding, DefaultIntermediateStemsKeepFiveCharacters) {
  static const char* const kNew[] = {"new4", "new5", "new6", "new7", "new8", "new9", "new10", "new11"};
  std::vector<lfile> files = {{"old1", "old", 'h'}, {"new2", "new", 'h'}, {"upd3", "wuv", 'h'}};
  std::vector<std::string> cmf = {"file old1 = base.har ;", "file new2 = n2.har ;"};
  for (const char* n : kNew) {
    files.push_back({n, "new", 'h'});  // eleven logical files: slot 12 is the extra slot
    cmf.push_back("file " + std::string(n) + " = " + n + ".har ;");
  }
  header_file("base.har");
  kxbas1_variables::state.cmdfil = "sim";  // no root
  model(files);
  nbngcom1::fludst(3) = 'y';
  // Marks the extra slot, here 12, because the table has eleven logical files. It gives the test a
  // two-digit slot number beside the one-digit slot 3.
  nbngcom1::fludst(12) = 'y';
  command_file(cmf);
  rt::close_all_units();
  kxbas1_variables::units = kxbas1_variables::unit_table{};
  mstsl(1) = 2;
  mstsl(2) = 4;
  // Updating is off through doud, so upd3 needs no updated name and no stem can be derived from
  // one. extuf and extif are both true, which brings the extra slot in, and two solutions of 2 and
  // 4 steps call for intermediate files.
  const int code = kx_testing::exit_code_of([&] {
    ngoadf(nbngcom1::mmnfl, nbngcom1::numfl, nbngcom1::afn, nbngcom1::afs, rdun, wrun, 0, true, false, true, true,
           false, 3, 2, mstsl, "johan", "test program", lfnord, lfnowr, lffowr, nbngcom1::flrls, kxcm::mmcmch,
           kxcm::cmch, kxcm::mmcm, kxcm::cmst, kxcm::cmen, kxcm::ncm, nbngcom1::flsm, nbngcom1::fltyp,
           nbngcom1::flstat, nbngcom1::flfm, nbngcom1::fllnam, nbngcom1::flanam, nbngcom1::fludst, nbngcom1::flntru,
           nbngcom1::fltempcopy, true, true, 1, false, false, suvfi, suvfiasked, suifil.ref(), false, errmes);
  });
  ASSERT_EQ(code, -1) << run.out();
  EXPECT_EQ(name(3, 5), "KXXX3.ud5");
  EXPECT_EQ(name(12, 5), "KXX12.ud5");
}

}  // namespace
