// Actual file names: the name check and the Display-file check under both
// settings of case-sensitive file names.
#include "solver/model/datafiles/ngcfn.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "solver/base/test_support.h"
#include "solver/model/nbngcom1.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Two logical files ("basedata" old, "results" new) and the extra slot.
struct FileNames : ::testing::Test {
  // Members are built before the constructor body runs, so the run is fresh before the body fills
  // the file tables.
  kx_testing::fresh_run run;
  rt::errmes_t errmes;

  FileNames() {
    // Three slots with numfl = 2 make slot 3 the numfl + 1 slot, the one the checks describe
    // without a logical name. Slot 4 is then the first one out of range.
    nbngcom1::allfl(3, errmes);
    nbngcom1::numfl = 2;
    nbngcom1::fllnam(1) = "basedata";
    nbngcom1::fltyp(1) = "old";
    nbngcom1::fllnam(2) = "results";
    nbngcom1::fltyp(2) = "new";
    nbngcom1::afn(1, 1) = "base.har";
    // The capital B is deliberate: CaseOfLettersFollowsTheSetting asks for "base-UPD.har", which
    // differs from this name in case alone.
    nbngcom1::afn(1, 2) = "Base-upd.har";
    nbngcom1::afn(1, 5) = "base.ud5";
    nbngcom1::afn(2, 1) = "results.har";
    nbngcom1::afn(3, 2) = "extra.upd";
    nbngcom1::afn(3, 3) = "extra.ud3";
  }
  // The comparison setting is a global that outlives the fixture, so a 0 or 1 put there by one
  // test would change how the next one compares names.
  ~FileNames() override { actual_file_names::reset_state(); }

  // Runs ngntds on the tables and gives the exit code of its stop, or -1 when it returns. The name
  // sits in a blank-padded field of 512 characters, so its true length goes along as `ldspf`.
  int check_display(const std::string& display, bool dspop = true) {
    rt::ftext<512> dspfil;
    dspfil = display;
    return kx_testing::exit_code_of([&] {
      ngntds(nbngcom1::mmnfl, nbngcom1::numfl, nbngcom1::afn, nbngcom1::fllnam, nbngcom1::fltyp, dspop,
             dspfil.view(), static_cast<std::int32_t>(display.size()), errmes);
    });
  }
};

TEST_F(FileNames, NameCheck) {
  const struct {
    std::int32_t slot, version;
    const char* stop;  // nullptr: returns
    const char* line;
  } cases[] = {
      {1, 1, nullptr, nullptr},
      {3, 3, nullptr, nullptr},
      {0, 1, "E-ARG1 problem", "NGFCN. ARG1=0, ARG2=1"},
      {4, 1, "E-ARG1 problem", "NGFCN. ARG1=4, ARG2=1"},
      {0, 10, "E-ARG1 problem", "NGFCN. ARG1=0, ARG2=10"},  // the slot is checked first
      {1, 0, "E-ARG2 problem", "NGFCN. ARG1=1, ARG2=0"},
      {1, 10, "E-ARG2 problem", "NGFCN. ARG1=1, ARG2=10"},
      {2, 3, "E-AFN problem", " [AFN(2,3) is blank.]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.slot) + "," + std::to_string(c.version));
    // All cases write to the same captured output; without clearing it, a line left by an earlier
    // case could satisfy the Contains check of a later one.
    run.clear();
    kxbas1_variables::state.kxinternalerroroccurred = false;
    const int code = kx_testing::exit_code_of([&] { ngcfn(nbngcom1::mmnfl, nbngcom1::afn, c.slot, c.version, errmes); });
    // A null `stop` marks the cases where ngcfn returns; they have no message or line to compare,
    // so the loop moves on after the code.
    if (!c.stop) {
      EXPECT_EQ(code, -1);
      continue;
    }
    EXPECT_EQ(code, rt::kExitInternal);
    EXPECT_EQ(errmes, c.stop);
    // The output holds one blank more than the text handed to the writer, hence the blank put
    // before the expected line.
    EXPECT_THAT(run.out_lines(), ::testing::Contains(std::string(" ") + c.line));
    EXPECT_THAT(run.out(), HasSubstr("(ERROR RETURN FROM ROUTINE:NGCFN)"));
  }
}

// The six names reach the six results of `describe`: (1,1) is original because its type is "old",
// (2,1) is output because its type is "new", and slot 3 lies above numfl and so takes the two
// wordings without a logical name.
TEST_F(FileNames, DisplayFileClashes) {
  const struct {
    const char* display;
    const char* first;  // the first line of the report
  } cases[] = {
      {"base.har", "%% The name of the original file with logical name 'basedata'"},
      {"results.har", "%% The name of the output file with logical name 'results'"},
      {"Base-upd.har", "%% The name of the updated file with logical name 'basedata'"},
      {"base.ud5", "%% The name of the intermediate file with logical name 'basedata'"},
      {"extra.upd", "%% The name of the updated terminal or formula initial file"},
      {"extra.ud3", "%% The name of the intermediate extra file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display);
    run.clear();
    EXPECT_EQ(check_display(c.display), rt::kExitError);
    EXPECT_EQ(errmes, "E-Display file is same as for another file");
    const auto lines = run.out_lines();
    // The text after the line break starts with one blank and the writer adds another, so two are
    // expected here. The next line starts with two and comes out with three, and its \\b marks do
    // not show.
    EXPECT_THAT(lines, ::testing::Contains(std::string("  ") + c.first));
    EXPECT_THAT(lines, ::testing::Contains(std::string("   must be different from the name '") + c.display +
                                           "' of the Display file."));
    EXPECT_THAT(lines, ::testing::Contains("  You must change one of these names and rerun this."));
  }
}

// Under exact comparison the second test in same_file_name must fail as well: both names lie in
// the current folder, but their last parts are compared letter by letter.
TEST_F(FileNames, CaseOfLettersFollowsTheSetting) {
  const struct {
    std::int32_t setting;  // -1 the run's own (unix: exact)
    int code;
  } cases[] = {{-1, -1}, {1, -1}, {0, rt::kExitError}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    actual_file_names::state.case_sensitive = c.setting;
    EXPECT_EQ(check_display("base-UPD.har"), c.code);
  }
  rt::errmes_t e;
  actual_file_names::state.case_sensitive = 0;
  // Trailing blanks are ignored under both settings, here and in the exact comparison below; an
  // extra letter at the end is not.
  EXPECT_TRUE(actual_file_names::same_file_name("A.HAR  ", "a.har", e));
  EXPECT_FALSE(actual_file_names::same_file_name("a.har", "a.harx", e));
  actual_file_names::state.case_sensitive = -1;
  EXPECT_TRUE(actual_file_names::same_file_name("a.har  ", "a.har", e));
  EXPECT_FALSE(actual_file_names::same_file_name("A.har", "a.har", e));
}

TEST_F(FileNames, DisplayFileAccepted) {
  EXPECT_EQ(check_display("display.txt"), -1);
  EXPECT_EQ(check_display("base.har", false), -1);  // no Display file: nothing checked
  // The length handed on is 7, so the comparison is of "base.ha" with "base.har".
  EXPECT_EQ(check_display("base.ha"), -1);          // a name is compared whole, not as a prefix
  // One check covers the three calls above: an accepted name leaves no output at all.
  EXPECT_EQ(run.out(), "");
}

// The slot loop is the outer one and the first clash stops the run, so (1,1) is reported and (2,4)
// is never reached.
TEST_F(FileNames, FirstClashInSlotAndVersionOrder) {
  nbngcom1::afn(2, 4) = "base.har";  // also slot 2, but slot 1 comes first
  EXPECT_EQ(check_display("base.har"), rt::kExitError);
  EXPECT_THAT(run.out(), HasSubstr("original file with logical name 'basedata'"));
  EXPECT_THAT(run.out(), Not(HasSubstr("'results'")));
}

TEST_F(FileNames, InconsistentTables) {
  const struct {
    std::int32_t slot, version;
    const char* name;
    std::int32_t ldspf;
    const char* stop;
  } cases[] = {
      {3, 1, "clash.har", 9, "E-Unexpected FSNO"},  // version 1 of the extra slot
      {0, 0, nullptr, 0, "E-FLEN/LDSPF problem"},    // a Display-file name of no length
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stop);
    // Both cases end in an internal-error stop, so the flag is put back before each one.
    kxbas1_variables::state.kxinternalerroroccurred = false;
    // The second case has no name to set and leaves the tables alone. Its length of 0 stops the
    // run at the first name that is not blank, before any names are compared.
    if (c.name) nbngcom1::afn(c.slot, c.version) = c.name;
    rt::ftext<512> dspfil;
    dspfil = "clash.har";
    EXPECT_EQ(kx_testing::exit_code_of([&] {
                ngntds(nbngcom1::mmnfl, nbngcom1::numfl, nbngcom1::afn, nbngcom1::fllnam, nbngcom1::fltyp, true,
                       dspfil.view(), c.ldspf, errmes);
              }),
              rt::kExitInternal);
    EXPECT_EQ(errmes, c.stop);
  }
  // A clash beyond the two slots after the logical files.
  nbngcom1::numfl = 0;
  kxbas1_variables::state.kxinternalerroroccurred = false;
  // With numfl = 0 the allowed extra slots are 1 and 2, so the clash found in slot 3 is out of
  // range. The slot is tested before the version.
  EXPECT_EQ(check_display("extra.upd"), rt::kExitInternal);
  EXPECT_EQ(errmes, "E-Unexpected LFNO");
}

}  // namespace
