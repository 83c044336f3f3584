// The orderly stop and the error stop with the run's files: report file,
// log, files to delete, registered files, servant files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfenv>
#include <filesystem>

#include "solver/base/clock.h"
#include "solver/base/dates.h"
#include "solver/base/termination.h"
#include "solver/base/termination_types.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxunit.h"
#include "solver/runctl/mslave.h"
#include "solver/base/run_control.h"

namespace {

namespace fs = std::filesystem;
using kx_testing::exit_code_of;
using kx_testing::file_run;
using kx_testing::lines_of;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// A run at a fixed time, started at that time, with a report file "run.rpt"
// holding its first line.
class stop_run : public file_run {
 public:
  // Each test builds its own run, so a floating-point exception flag raised by an earlier test in
  // the same process has to be cleared before this one begins.
  stop_run() {
    std::feclearexcept(FE_ALL_EXCEPT);
    // The clock stands still at 10:20:30 on 5 March 2026. Tests that compare whole lines with a
    // time in them, such as the last line of the log, depend on it.
    rt::clocks().wall = [] { return rt::date_time{2026, 3, 5, 10, 20, 30, 0, 0}; };
    auto& v = kxbas1_variables::state;
    rt::errmes_t errmes;
    // The start must be recorded after the clock is pinned. Start and stop then read the same
    // moment and the elapsed time is exactly 0; a start taken from the real clock would give a
    // difference that changes from day to day.
    kxielaps(v.runstartyear, v.runstartdayno, v.runstartsecondsno, errmes);
    termination::kxwrn("st", 0);
    kxsefo(false, errmes);
    rptun = new_unit("RPTFIL");
    bool ok = false;
    opsfpn(rptun, "run.rpt", "nwk", "formatted", 612, acrecl, ok, errmes);
    // This line goes in before the unit is handed over as the report file, so it heads each
    // report. A report holding nothing else shows that no closing lines were written.
    kx_output::kx_to_out_1('f', rptun, "[Result]");
    kxsrpt(true, rptun, errmes);
  }
  // The text is read back from the file by name, so whatever the unit still buffers is flushed
  // first. That matters when an error was let go on and the unit is still open. After a full stop
  // the unit is closed already, and the result of the flush is ignored.
  std::vector<std::string> report() const {
    (void)rt::flush_unit(rptun);
    return lines_of(file_text("run.rpt"));
  }
  std::int32_t rptun = 0;
  std::int32_t acrecl = 0;
};

// A failed open is recorded with EXPECT, as ASSERT cannot be used in a function that returns a
// value. The test then goes on with the unit and may show further failures that follow from the
// first.
std::int32_t stops_open_text(const std::string& name) {
  std::int32_t un = file_run::new_unit();
  rt::errmes_t errmes;
  bool ok = false;
  opflpn(un, name, "new", "formatted", ok, errmes);
  EXPECT_TRUE(ok) << name;
  return un;
}

TEST(OrderlyStop, NormalEndWritesTheReportFile) {
  stop_run run;
  kxbas1_variables::state.currentdirectory = "/work/job";
  kxbas1_variables::state.currentdirectoryknown = true;
  rt::errmes_t errmes;
  EXPECT_EQ(exit_code_of([&] { termination::kxstop(errmes); }), 0);
  EXPECT_THAT(run.out_lines(), ElementsAre(" ", "  (The program has completed without error.)",
                                           "  (The program has completed without warnings.)", " ",
                                           "  Total elapsed time is: less than one second."));
  // ElementsAre fixes the whole report and its order, so a closing line added, dropped or moved
  // fails here. The directory has a line of its own because it was marked as known; the EXE path,
  // not known, has only its "no" line.
  EXPECT_THAT(run.report(), ElementsAre("[Result]", "TotalElapsedSeconds = 0", "Full path name of EXE known = no",
                                        "Current directory known = yes", "CurrentDirectory = /work/job",
                                        "Internal error = no", "Status = ok"));
  rt::unit_info info;
  ASSERT_TRUE(rt::inquire_unit(run.rptun, info).ok());
  EXPECT_FALSE(info.opened);
}

// A stop that finds no start recorded (a program that skipped start-up)
// says nothing of elapsed time rather than take the time of day for it.
TEST(OrderlyStop, NoElapsedTimeWithoutARecordedStart) {
  stop_run run;
  // The constructor has already recorded a start, so all three parts are set back to zero to stand
  // for a run that never had one.
  kxbas1_variables::state.runstartyear = 0;
  kxbas1_variables::state.runstartdayno = 0;
  kxbas1_variables::state.runstartsecondsno = 0;
  rt::errmes_t errmes;
  EXPECT_EQ(exit_code_of([&] { termination::kxstop(errmes); }), 0);
  EXPECT_THAT(run.out(), Not(HasSubstr("elapsed")));
  EXPECT_THAT(run.report(), Not(Contains(HasSubstr("TotalElapsedSeconds"))));
  EXPECT_THAT(run.report(), Contains("Status = ok"));
}

// Storage that cannot be obtained anywhere in the run ends it in order, with
// the report file written, never with an abort.
TEST(OrderlyStop, FailedAllocationEndsInTheErrorStop) {
  stop_run run;
  // The exception is thrown outside any library routine, so run_main itself has to turn it into
  // the error stop. The code is 1, as for an ordinary "E-" message, and not the 4 of an internal
  // error.
  EXPECT_EQ(rt::run_main([] { throw std::bad_alloc(); }), 1);
  EXPECT_THAT(run.out(), HasSubstr("Allocation would exceed memory limit"));
  EXPECT_THAT(run.report(), Contains("Status = error"));
  EXPECT_THAT(run.report(), Contains("Error = E-Allocation would exceed memory limit"));
}

TEST(OrderlyStop, ErrorEndDeletesTheErrorFileAndKeepsTheOkFile) {
  stop_run run;
  rt::errmes_t errmes;
  std::int32_t uo = stops_open_text("ok.del");
  std::int32_t ue = stops_open_text("err.del");
  std::int32_t other = stops_open_text("other.txt");
  bool yes = true;
  rt::ftext<512> n1("ok.del"), n2("err.del");
  // Both files are registered for deletion, each for a different ending: after an error the "se"
  // file goes and the "so" file stays. The third file is not registered here, so it is closed but
  // kept.
  kxdfro("so", yes, uo, n1, errmes);
  kxdfro("se", yes, ue, n2, errmes);
  errmes = "E-Something failed";
  EXPECT_EQ(exit_code_of([&] { termination::kxstop(errmes); }), 1);
  EXPECT_TRUE(fs::exists("ok.del"));
  EXPECT_FALSE(fs::exists("err.del"));
  EXPECT_TRUE(fs::exists("other.txt"));
  rt::unit_info info;
  ASSERT_TRUE(rt::inquire_unit(other, info).ok());
  EXPECT_FALSE(info.opened);  // registered files are closed at the end
  // Contains with a plain string compares whole lines, so the leading blanks are part of what is
  // checked.
  EXPECT_THAT(run.out_lines(), Contains(" (Ran with error so deleting specified file)"));
  EXPECT_THAT(run.out_lines(), Contains(" (Specified file is err.del"));
  EXPECT_THAT(run.out_lines(), Contains("  (The program terminated with an error.)"));
  auto rep = run.report();
  ASSERT_GE(rep.size(), 2u);
  EXPECT_EQ(rep[rep.size() - 2], "Status = error");
  EXPECT_EQ(rep.back(), "Error = E-Something failed");
}

TEST(OrderlyStop, ExitCodes) {
  struct Case {
    const char* message;
    bool internal;
    int code;
    const char* internal_line;
  };
  // The start of the message decides the code: none or "W-" gives 0, "E-" gives 1, "E2-" gives 2.
  // The internal error flag outranks the message, so "E2-x" with the flag set gives 4, and so does
  // an empty message.
  for (const Case& c : {Case{"", false, 0, "Internal error = no"}, Case{"W-careful", false, 0, "Internal error = no"},
                        Case{"E-x", false, 1, "Internal error = no"}, Case{"E2-x", false, 2, "Internal error = no"},
                        Case{"", true, 4, "Internal error = yes"}, Case{"E2-x", true, 4, "Internal error = yes"}}) {
    SCOPED_TRACE(c.message);
    stop_run run;
    kxbas1_variables::state.kxinternalerroroccurred = c.internal;
    rt::errmes_t errmes(c.message);
    EXPECT_EQ(exit_code_of([&] { termination::kxstop(errmes); }), c.code);
    EXPECT_THAT(run.report(), Contains(c.internal_line));
  }
}

// A converted copy still open when the run stops goes with the stop, as it
// goes with its close; the file beside it stays.
TEST(OrderlyStop, TheStopDeletesTheConvertedCopiesStillOpen) {
  stop_run run;
  rt::errmes_t errmes;
  std::int32_t copy = stops_open_text("copy.txt");
  const std::int32_t kept = stops_open_text("kept.txt");
  // Both files were opened in the same way; this mark alone makes the stop delete the one and keep
  // the other.
  kxuni2("tempcopy", copy, std::string_view(), errmes);
  ASSERT_EQ(errmes, "");
  errmes = "E-Planted";
  EXPECT_EQ(exit_code_of([&] { termination::kxstop(errmes); }), 1);
  EXPECT_FALSE(fs::exists("copy.txt"));
  EXPECT_TRUE(fs::exists("kept.txt"));
  (void)kept;
}

TEST(OrderlyStop, ArithmeticProblemsInWarningMode) {
  stop_run run;
  kxbas1_variables::state.arithmeticproblemfatal = false;
  // 25 lies above the 20 that the summary says can be found in the log, so the total and the
  // number shown differ.
  kxbas1_variables::state.numberarithmeticproblemsfound = 25;
  rt::errmes_t errmes;
  EXPECT_EQ(exit_code_of([&] { termination::kxstop(errmes); }), 0);
  auto lines = run.out_lines();
  EXPECT_THAT(lines, Contains("  %%WARNING. There have been 25 arithmetic problems."));
  EXPECT_THAT(lines, Contains("  Search for \"arithmetic problem\" in your LOG file"));
  EXPECT_THAT(lines, Contains("   to see the first 20 of these."));
  // However many problems were counted, they make one general warning: 25 of them add 1.
  EXPECT_THAT(lines, Contains("  (There was 1 general warning.)"));
  EXPECT_THAT(lines, Contains("   'Have been arithmetic problems'"));
  // The stop writes its warning back into the caller's message, which was blank before the call.
  // Being a "W-" message, it leaves the exit code at 0.
  EXPECT_EQ(errmes, "W-Have been arithmetic problems");
}

TEST(OrderlyStop, LogOnlyRunEndsTheLogWithTheTime) {
  stop_run run;
  rt::errmes_t errmes;
  std::int32_t logun = stops_open_text("run.log");
  // From here ordinary terminal output goes to the log alone, while the closing summary goes to
  // both. The checks below tell the two apart by the line "Working".
  kxslog(true, logun, "l", errmes);
  kxssil(false, errmes);
  kx_output::kx_to_out_1('t', 0, "Working");
  EXPECT_EQ(exit_code_of([&] { termination::kxstop(errmes); }), 0);
  auto log = lines_of(file_run::file_text("run.log"));
  EXPECT_THAT(log, Contains(" Working"));
  EXPECT_THAT(log, Contains("  (The program has completed without error.)"));
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "");
  EXPECT_EQ(log.back(), " This run ended at 10:20:30 on 05-MAR-2026");
  // The summary reached the terminal too; the working line did not.
  EXPECT_THAT(run.out_lines(), Contains("  (The program has completed without error.)"));
  EXPECT_THAT(run.out_lines(), Not(Contains(" Working")));
  EXPECT_THAT(run.out_lines(), Contains(" (Output has also been written to log file 'run.log'.)"));
}

TEST(OrderlyStop, ServantWritesItsFinishedFileEvenAfterAnError) {
  stop_run run;
  // This state is global to the process. It is put back at the end of the test, or later tests
  // would stop as servants too.
  mslave::state.isslave = true;
  mslave::state.thisslavefinishedfile = "servant.fin";
  rt::errmes_t errmes("E-failed");
  EXPECT_EQ(exit_code_of([&] { termination::kxstop(errmes); }), 1);
  // The file says that the servant is over, not that it succeeded; the exit code of 1 carries the
  // failure.
  EXPECT_EQ(file_run::file_text("servant.fin"), "Finished\n");
  mslave::state = mslave::State{};
}

TEST(ErrorStop, TagsLetSomeErrorsGoOn) {
  {
    stop_run run;
    termination_types::activate_error_handling("ngfven1clos");
    // Here -1 stands for a call that came back instead of ending the run. The report agrees: it
    // still holds only its first line.
    EXPECT_EQ(exit_code_of([] { termination::error_stop("NGEN  ", "E-any", termination::user_err_id); }), -1);
    EXPECT_THAT(run.out_lines(), Contains("  %% Since you have \"simulation = closure-only ;\" in your Command file,"));
    EXPECT_THAT(run.report(), ElementsAre("[Result]"));
  }
  {
    stop_run run;
    termination_types::activate_error_handling("ngfveqb1_sing");
    EXPECT_EQ(exit_code_of([] { termination::error_stop("NGEQB ", "E-LHS is singular", termination::user_err_id); }),
              -1);
    EXPECT_THAT(run.out_lines(), ElementsAre(" ", " (ERROR RETURN FROM ROUTINE:NGSIM)", " (E-LHS is singular)"));
    // The tag excuses one message, not the routine. With the same tag and routine, any other text
    // such as "E-other" ends the run with code 1.
    EXPECT_EQ(exit_code_of([] { termination::error_stop("NGEQB ", "E-other", termination::user_err_id); }), 1);
  }
}

TEST(ErrorStop, ServantPassesTheErrorToItsMaster) {
  stop_run run;
  mslave::state.isslave = true;
  mslave::state.thisslave_masterstopfile = "master.stp";
  mslave::state.thisslavefinishedfile = "servant.fin";
  // The error stop is told of the servant by this tag as well as by the state above. The message
  // then goes to the master's stop file, and the finished file is still written.
  termination_types::activate_error_handling("IsSlave");
  EXPECT_EQ(exit_code_of([] { termination::error_stop("NGSIM ", "E-Step failed", termination::user_err_id); }), 1);
  EXPECT_EQ(file_run::file_text("master.stp"), "E-Step failed\n");
  EXPECT_EQ(file_run::file_text("servant.fin"), "Finished\n");
  mslave::state = mslave::State{};
}

TEST(ErrorStop, RegisteredFilesAreKeptOrDeletedAndTheReportSaysWhy) {
  stop_run run;
  std::int32_t keep = stops_open_text("keep.txt");
  std::int32_t del = stops_open_text("axs.tmp");
  // An open file is closed and kept at an error stop unless it is marked like this, which is the
  // only difference between the two files here.
  termination_types::set_file_handle(del, "AXS split", "delete");
  (void)keep;
  // The kind of error sets the code: a program error gives 4 and "Internal error = yes", where a
  // user error with a similar "E-" message gives 1.
  EXPECT_EQ(exit_code_of([] { termination::error_stop("KXTEST", "E-Impossible", termination::prog_err_id); }), 4);
  EXPECT_TRUE(fs::exists("keep.txt"));
  EXPECT_FALSE(fs::exists("axs.tmp"));
  auto rep = run.report();
  EXPECT_THAT(rep, Contains("Internal error = yes"));
  EXPECT_EQ(rep.back(), "Error = E-Impossible");

  stop_run again;
  rt::errmes_t e;
  // With recovery switched off, bad input is final. The report then ends with the fixed text about
  // non-recovery mode in place of the "E-bad" that was passed in.
  kxsrec(false, e);
  EXPECT_EQ(exit_code_of([] { termination::error_stop("KXINNT", "E-bad", termination::inp_non_recov_err_id); }), 1);
  EXPECT_EQ(again.report().back(), "Error = E-Unexpected input in non-recovery mode");
}

TEST(ErrorStop, IoCodesWriteTheirReports) {
  stop_run run;
  std::int32_t un = stops_open_text("data.txt");
  // The last two arguments are the status of the failed read and its unit. The output puts the
  // status into words and names the unit, whose number is known only at run time, so the expected
  // line is built from it.
  EXPECT_EQ(exit_code_of([&] { termination::error_stop("RDDATA", "E-reading", termination::read_err_id, 5008, un); }),
            1);
  auto lines = run.out_lines();
  EXPECT_THAT(lines, Contains("   **STOP since error during read from unit number " + std::to_string(un) + "."));
  EXPECT_THAT(lines, Contains(" Tried to read past end-of-file record"));
  EXPECT_THAT(lines, Contains(" (ERROR RETURN FROM ROUTINE:RDDATA)"));
}

}  // namespace
