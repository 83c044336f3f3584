/*
 * Runs the orderly stop, the error stop and the lists they read, and compares exit codes and
 * printed lines. exit_code_of turns the end of the process into a value a test can check, -1
 * meaning that the call returned. A fresh_run comes first in each test and collects the output.
 * Lines sent to the terminal show up there with one more blank in front than the text passed, and
 * an empty line as a single blank.
 */
#include "solver/base/termination.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "solver/base/clock.h"
#include "solver/base/dates.h"
#include "solver/base/termination_types.h"
#include "solver/base/test_support.h"

namespace {

using kx_testing::exit_code_of;
using kx_testing::fresh_run;
using testing::ElementsAre;

// The run starts at a fixed time and ends at the same time, so that the
// total elapsed time at the end is "less than one second.".
void start_now() {
  // A constant clock makes start and end equal, whatever time the test itself takes.
  rt::clocks().wall = [] { return rt::date_time{2026, 3, 5, 10, 20, 30, 0, 0}; };
  auto& v = kxbas1_variables::state;
  rt::errmes_t errmes;
  // kxstop prints the elapsed time only when the start year is not zero, so the start must be
  // recorded for that line to appear.
  kxielaps(v.runstartyear, v.runstartdayno, v.runstartsecondsno, errmes);
}
constexpr const char* kElapsed = "  Total elapsed time is: less than one second.";

TEST(KxstopTest, NormalEndWithoutWarnings) {
  fresh_run run;
  start_now();
  // Starts the count with a single entry of zero, which the summary reports as a run without
  // warnings. With no count started it would print nothing about warnings.
  termination::kxwrn("st", 0);
  rt::errmes_t errmes;
  EXPECT_EQ(exit_code_of([&] { termination::kxstop(errmes); }), 0);
  EXPECT_THAT(run.out_lines(), ElementsAre(" ", "  (The program has completed without error.)",
                                           "  (The program has completed without warnings.)", " ", kElapsed));
  // The stop destroys the count once it is printed, so nothing carries over.
  EXPECT_FALSE(termination::warning_count.hash_entries);
}

TEST(KxstopTest, WarningsAreSummedByKind) {
  fresh_run run;
  start_now();
  termination::kxwrn("st", 0);
  termination::kxwrn("in", 1, "accuracy");
  // A message beginning with W still ends with code 0. The summary quotes it from its third
  // character on, which drops "W-".
  rt::errmes_t errmes("W-Accuracy is low");
  EXPECT_EQ(exit_code_of([&] { termination::kxstop(errmes); }), 0);
  EXPECT_THAT(run.out_lines(),
              ElementsAre(" ", "  (The program has completed without error.)", "  (There was 1 accuracy warning.)",
                          "  (If you have a LOG file, search for '%%W' to see them.)", "  (The last was:",
                          "   'Accuracy is low'", kElapsed));
}

TEST(KxstopTest, SeveralGeneralWarningsAndExitCodes) {
  fresh_run run;
  start_now();
  // Without a kind the warning counts as general, so these three and the one below make 4.
  for (int k = 0; k < 3; ++k) termination::kxwrn("in", 1);
  termination::kxwrn("in", 1, "GENERAL");  // kinds ignore letter case
  rt::errmes_t errmes("E2-Second kind of error");
  EXPECT_EQ(exit_code_of([&] { termination::kxstop(errmes); }), 2);
  EXPECT_THAT(run.out_lines(), ElementsAre(" ", "  (The program terminated with an error.)",
                                           "  (There were 4 general warnings.)",
                                           "  (If you have a LOG file, search for '%%W' to see them.)", kElapsed));
  struct Case {
    const char* message;
    bool internal;
    int code;
  };
  // The internal-error flag is looked at before the message, so it gives 4 for an empty message
  // and for "E2" alike.
  for (const Case& c : {Case{"E-x", false, 1}, Case{"W-x", false, 0}, Case{"", true, 4}, Case{"E2", true, 4}}) {
    fresh_run again;
    kxbas1_variables::state.kxinternalerroroccurred = c.internal;
    rt::errmes_t e(c.message);
    EXPECT_EQ(exit_code_of([&] { termination::kxstop(e); }), c.code) << c.message;
  }
}

TEST(KxwrnTest, CountsAndUnknownAction) {
  fresh_run run;
  termination::kxwrn("in", 1, "input");
  termination::kxwrn("in", 1, "general");
  termination::kxwrn("in", 1, "general");
  // Starting again sets the general count from 2 back to 0 but leaves the other kinds alone: input
  // stays 1.
  termination::kxwrn("st", 0);
  EXPECT_EQ(kx_dict_str_int::dict_str_int_get(termination::warning_count, "input"), 1);
  EXPECT_EQ(kx_dict_str_int::dict_str_int_get(termination::warning_count, "general"), 0);
  // An unknown action ends the process with the internal-error code. The notice is the only
  // output, without the completion lines kxstop would add.
  EXPECT_EQ(exit_code_of([] { termination::kxwrn("add", 1); }), 4);
  EXPECT_THAT(run.out_lines(), ElementsAre(" Unknown argumnet in KXWRN for action: add"));
}

TEST(ErrorStopTest, WorkingMessageAndFormat) {
  struct Case {
    const char* message;
    const char* printed;
  };
  // "E-" goes in front unless the first character is a capital E. A leading blank is dropped from
  // the text, and a small e does not count, hence "E-e-lower".
  for (const Case& c : {Case{" Bad value", "(E-Bad value)"}, Case{"E-Bad value", "(E-Bad value)"},
                        Case{"e-lower", "(E-e-lower)"}}) {
    SCOPED_TRACE(c.message);
    fresh_run run;
    EXPECT_EQ(exit_code_of([&] { termination::error_stop("KXOPEN", c.message, termination::kError); }), 1);
    auto lines = run.out_lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], " ");
    EXPECT_EQ(lines[1], " (ERROR RETURN FROM ROUTINE:KXOPEN)");
    EXPECT_EQ(lines[2], " " + std::string(c.printed));
    EXPECT_EQ(lines[4], "  (The program terminated with an error.)");
    // error_stop sets this flag before anything else, and it is still set after the end of the
    // run.
    bool stopping = false;
    kxistp(stopping);
    EXPECT_TRUE(stopping);
  }
}

TEST(ErrorStopTest, InternalErrorPrintsTheBannerAndEndsWithFour) {
  fresh_run run;
  EXPECT_EQ(exit_code_of([] { termination::error_stop("KXTEST", "E-Impossible", termination::kInternalError); }), 4);
  auto lines = run.out_lines();
  // The banner alone has 14 lines and comes before the error's own three, so index 0 is its empty
  // first line and index 1 its row of percent signs.
  ASSERT_GE(lines.size(), 14u);
  EXPECT_EQ(lines[1], "   " + std::string(56, '%'));
  EXPECT_EQ(lines[2], "   A fatal error has occurred while running this program.");
  EXPECT_EQ(lines[3], "  This is probably the result of an internal program error.");
  EXPECT_TRUE(kxbas1_variables::state.kxinternalerroroccurred);
}

TEST(ErrorStopTest, UnexpectedInputReturnsInRecoveryMode) {
  fresh_run run;
  rt::errmes_t e;
  kxsrec(true, e);
  // In recovery mode error_stop returns before it prints the error or closes a file.
  EXPECT_EQ(exit_code_of([] { termination::error_stop("KXINNT", "E-Not a number", termination::kUnexpectedInput); }),
            -1);
  kxsrec(false, e);
  // With recovery off, the caller's message gives way to a fixed text, and the run ends as an
  // ordinary error.
  EXPECT_EQ(exit_code_of([] { termination::error_stop("KXINNT", "E-Not a number", termination::kUnexpectedInput); }),
            1);
  EXPECT_THAT(run.out(), testing::HasSubstr(" (E-Unexpected input in non-recovery mode)\n"));
}

TEST(TerminationTypesTest, RegisteredFiles) {
  fresh_run run;
  namespace tt = termination_types;
  tt::add_file_handle(51, "created", "keep", "a.har");
  tt::add_file_handle(52, std::string(60, 'd'), "keep", "b.har");
  tt::add_file_handle(53, "", "delete", "c.har");
  // A description keeps 50 characters at most, so 10 of the 60 are cut. New entries join at the
  // end, which makes unit 52 the second.
  EXPECT_EQ(tt::state.ft_start->next->file_description.view(), std::string(50, 'd'));
  // Taking out the middle entry must link 51 to 53, since both stops walk this chain to find the
  // files to close.
  tt::delete_file_handle(52);
  EXPECT_EQ(tt::state.ft_start->unit_nr, 51);
  EXPECT_EQ(tt::state.ft_start->next->unit_nr, 53);
  EXPECT_EQ(tt::state.ft_last->unit_nr, 53);
  tt::delete_file_handle(99);  // not registered: nothing
  // Removing the last entry moves ft_last back to the one before it.
  tt::delete_file_handle(53);
  EXPECT_EQ(tt::state.ft_last->unit_nr, 51);
  // A registered unit takes the new action silently; an unknown one, such as 77 below, only prints
  // a notice.
  tt::set_file_handle(51, "AXS split", "delete");
  EXPECT_EQ(tt::state.ft_start->faction.trimmed(), "delete");
  EXPECT_EQ(run.out(), "");
  tt::set_file_handle(77, "AXS split", "delete");
  EXPECT_EQ(run.out(), " Unit Number           77 with description AXS split not in list\n");
  // With the list empty, both ends must be cleared, or ft_last would point at a removed entry.
  tt::delete_file_handle(51);
  EXPECT_FALSE(tt::state.ft_start);
  EXPECT_EQ(tt::state.ft_last, nullptr);
}

TEST(TerminationTypesTest, ErrorHandlingTags) {
  fresh_run run;
  namespace tt = termination_types;
  tt::deactivate_error_handling("ngfven1clos");  // before any activation: nothing
  tt::activate_error_handling("ngfven1clos");
  tt::activate_error_handling("ngfven1clos");
  tt::activate_error_handling("IsSlave");
  // A tag activated twice is listed twice, and one deactivation removes just one of the two.
  tt::deactivate_error_handling("ngfven1clos");
  EXPECT_EQ(kx_list_str::join_list_str(tt::state.extra_output, ',').view(), "ngfven1clos,IsSlave");
}

}  // namespace
