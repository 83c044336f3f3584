/*
 * Checks the exact lines the error reporters write, what they leave in `errmes`, and how the
 * translator stubs use them. Each test starts from a fresh run and reads the captured output.
 * Expected lines begin with one blank more than the text passed in, because the log adds it.
 * Length limits are tested on both sides of the boundary.
 */
#include "solver/base/error_return.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "solver/base/test_support.h"
#include "solver/base/translator_stubs.h"
#include "solver/runctl/ioerr.h"

namespace {

using ::testing::ElementsAre;

struct ErrorReturnTest : ::testing::Test {
  kx_testing::fresh_run run;
};

TEST_F(ErrorReturnTest, ErrorReturnLineKeepsTheNameWhole) {
  // The trailing blank belongs to the name and must show before the parenthesis.
  peret("IARFD ");
  peret(std::string(48, 'N'));
  // 48 characters plus 31 of fixed text fill the 79-character line exactly; 49 make 80 and bring
  // the fallback.
  peret(std::string(49, 'N'));
  EXPECT_THAT(run.out_lines(), ElementsAre("   (ERROR RETURN FROM ROUTINE: IARFD )",
                                           "   (ERROR RETURN FROM ROUTINE: " + std::string(48, 'N') + ")",
                                           "  **ERROR during internal write in PERET."));
}

TEST_F(ErrorReturnTest, MessageLines) {
  peretm("KXCHTI", "E-Character is not a digit   ");
  peretm("KXCHTI", "   ");
  peretm("KXCHTI", std::string(75, 'm'));
  // The message line adds 4 characters, so 75 still fits and 76 does not. Only that line is
  // replaced; the blank line and the error-return line stay.
  peretm("KXCHTI", std::string(76, 'm'));
  // When the name is too long, the fallback is the only line: no blank line before it and no
  // message after it.
  peretm(std::string(49, 'N'), "E-x");
  EXPECT_THAT(run.out_lines(),
              ElementsAre(" ", "   (ERROR RETURN FROM ROUTINE: KXCHTI)", "   (E-Character is not a digit)",  //
                          " ", "   (ERROR RETURN FROM ROUTINE: KXCHTI)", "   ( )",                           //
                          " ", "   (ERROR RETURN FROM ROUTINE: KXCHTI)", "   (" + std::string(75, 'm') + ")",
                          " ", "   (ERROR RETURN FROM ROUTINE: KXCHTI)", "  **ERROR during internal write in PERETM.",
                          "  **ERROR during internal write in PERETM."));
}

// A message the errmes holds whole is handed back without a word; a longer
// one keeps its first 70 characters in the errmes, as the error-return line
// shows them, and is first written whole on "%%" lines, broken at blanks (a
// word longer than a line broken where the line ends).
TEST_F(ErrorReturnTest, AMessageLongerThanTheErrmesIsWrittenWholeBeforeItIsHandedBack) {
  rt::errmes_t errmes;
  hand_back(errmes, "E-Step numbers not in increasing order");
  EXPECT_EQ(errmes.trimmed(), "E-Step numbers not in increasing order");
  EXPECT_TRUE(run.out_lines().empty());
  // Without "E-" the first line has room for 72 characters. "split" ends at 69 and "over" would
  // end at 74, so the break comes between them.
  const std::string longer = "E-Percentage-change shock of -100 or less to variable x cannot be split over steps";
  hand_back(errmes, longer);
  EXPECT_EQ(errmes.view(), longer.substr(0, 70));
  // No blank lies within the first 72 characters, so the word is split there and its last 8
  // letters start the next line.
  hand_back(errmes, "E-" + std::string(80, 'n') + " end");
  EXPECT_THAT(run.out_lines(),
              ElementsAre("  %% Percentage-change shock of -100 or less to variable x cannot be split",
                          "     over steps.", "  %% " + std::string(72, 'n'), "     " + std::string(8, 'n') + " end."));
}

TEST_F(ErrorReturnTest, RoutineThatShouldNotBeCalled) {
  rt::errmes_t errmes;
  // The first blank line comes from the marker in kxncal's text, the second from peretm.
  kxncal("NBCDFA", errmes);
  EXPECT_EQ(errmes.trimmed(), "E-Routine should not be called");
  EXPECT_THAT(run.out_lines(),
              ElementsAre(" ", "  Subroutine 'NBCDFA' should not be called in this setting.", " ",
                          "   (ERROR RETURN FROM ROUTINE: KXNCAL)", "   (E-Routine should not be called)"));
}

TEST_F(ErrorReturnTest, DiskFullWarningAndProgramKind) {
  // Starts with text in it, so that the check shows kxrpwe leaves `errmes` alone.
  rt::errmes_t errmes("keep");
  kxrpwe(errmes);
  EXPECT_EQ(errmes.trimmed(), "keep");
  EXPECT_THAT(run.out_lines(), ElementsAre(" ", "  ** There has been a write error. Is the disk full?? **", " "));
  // Filled beforehand, so that three blanks prove the whole field was overwritten, padding
  // included.
  rt::ftext<3> abbrev("xyz");
  kxapn(abbrev);
  EXPECT_EQ(abbrev.view(), "   ");
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
}

TEST_F(ErrorReturnTest, FailedInternalWrite) {
  // kxiwer repeats this text among its lines, so it must be set before the call.
  kxbas1_variables::state.iomsgstring = "Fixed-format item too large";
  rt::errmes_t errmes;
  kxiwer(5010, errmes);
  EXPECT_EQ(errmes.trimmed(), "E-Internal write error");
  auto lines = run.out_lines();
  // Ends the test here if lines are missing, since the checks below index the first three.
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[1], "   ** ERROR during internal write.");
  EXPECT_EQ(lines[2], "      (IOSTAT value is 5010.)");
  // Looked for anywhere in the output, so its position among the lines is not fixed.
  EXPECT_THAT(lines, ::testing::Contains(" Fixed-format item too large"));
  EXPECT_EQ(kx_callinfo::cinfo.stack_ptr, 0);
}

TEST_F(ErrorReturnTest, TranslatorStubsRefuseExceptNbincp) {
  rt::errmes_t errmes;
  // The stub passes on the error from kxncal and adds a line of its own, so the path shows both
  // routines.
  nbsme(3, 7, errmes);
  EXPECT_EQ(errmes.trimmed(), "E-Routine should not be called");
  EXPECT_THAT(run.out_lines(),
              ElementsAre(" ", "  Subroutine 'NBSME' should not be called in this setting.", " ",
                          "   (ERROR RETURN FROM ROUTINE: KXNCAL)", "   (E-Routine should not be called)",
                          "   (ERROR RETURN FROM ROUTINE: NBSME )"));
  // Drops the lines of the refused call, so that the later check for no output covers nbincp
  // alone.
  run.clear();
  // A warning text, not an error, so any write to it by nbincp would show.
  rt::errmes_t untouched("W-as it was");
  int testva = 5;
  nbincp(testva, 3, "MMX", untouched);
  EXPECT_EQ(untouched.trimmed(), "W-as it was");
  EXPECT_EQ(testva, 5);
  EXPECT_TRUE(run.out().empty());
  // A new `errmes`, because the first one already begins with "E" and would pass the check
  // whatever nbcdsc did.
  rt::errmes_t e2;
  nbcdsc(e2);
  EXPECT_TRUE(e2.starts_with('E'));
}

}  // namespace
