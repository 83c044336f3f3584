/*
 * Plays prompted openings with answers prepared in advance, then checks the name that was built,
 * the lines shown and the exit codes. The answers are one string with a line for each question, so
 * their order must follow the order in which opsfl and the dialogue ask. The cases cover suffixes,
 * defaults, refused answers, known names and runs without recovery.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "solver/runctl/dialogue.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxopen.h"
#include "solver/base/run_control.h"

namespace {

namespace fs = std::filesystem;
using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::Contains;
using testing::HasSubstr;

// A run whose terminal answers are the given lines.
class answered_run : public file_run {
 public:
  // `input_` is filled before the body runs, so the dialogue receives a stream that is ready. The
  // echo is turned off as well.
  explicit answered_run(const std::string& answers) : input_(answers) {
    dialogue::state.terminal = &input_;
    rt::errmes_t errmes;
    kxsefo(false, errmes);
  }
  // The dialogue holds a plain pointer to `input_`, which ends with this object, so the pointer is
  // cleared first.
  ~answered_run() { dialogue::state.terminal = nullptr; }
  // Counts lines that contain the piece; a line that has it twice counts once.
  int count(const std::string& piece) const {
    int n = 0;
    for (const auto& l : out_lines())
      if (l.find(piece) != std::string::npos) ++n;
    return n;
  }

 private:
  std::istringstream input_;
};

TEST(PromptedOpening, SuffixIsAppendedUnlessTyped) {
  // One answer for each of the two calls. The first gets the suffix; the second already ends in
  // it, in capitals, and stays as typed.
  answered_run run("model\nMODEL2.SL4\n");
  rt::errmes_t errmes;
  rt::ftext<512> name;
  bool ok = false;
  std::int32_t un = file_run::new_unit();
  opapps(un, "new", "formatted", ".sl4", name, ok, errmes);
  EXPECT_TRUE(ok);
  EXPECT_EQ(name, "model.sl4");
  EXPECT_TRUE(file_run::made("model.sl4"));
  EXPECT_THAT(run.out_lines(), Contains("  Input the full name (excluding suffix) of this file."));
  EXPECT_THAT(run.out_lines(), Contains("   (The suffix '.sl4' will be appended automatically to your input.)"));
  std::int32_t u2 = file_run::new_unit();
  opapps(u2, "new", "formatted", ".sl4", name, ok, errmes);
  EXPECT_EQ(name, "MODEL2.SL4");
}

TEST(PromptedOpening, DefaultIsOfferedOnceAfterAFailedOpen) {
  // The empty line takes the default, "y" agrees to another name and "there" is that name. The
  // default failed, so the second prompt must not offer it.
  answered_run run("\ny\nthere\n");
  file_run::put_file("there.har", "");
  rt::errmes_t errmes;
  rt::ftext<512> usnam;
  std::int32_t lusnam = 0, acrecl = 0;
  bool ok = false;
  std::int32_t un = file_run::new_unit();
  opsfl(un, false, " ", "old", "formatted", true, ".har", true, "missing", 0, acrecl, usnam, lusnam, false, ok, errmes);
  EXPECT_TRUE(ok);
  EXPECT_EQ(usnam, "there.har");
  // "there" has 5 characters and ".har" 4.
  EXPECT_EQ(lusnam, 9);
  EXPECT_EQ(run.count("Enter a CARRIAGE-RETURN to use the name 'missing'."), 1);
  EXPECT_EQ(run.count("UNABLE TO OPEN FILE 'missing.har'"), 1);
}

TEST(PromptedOpening, BlankLeadingAnswerIsRefused) {
  // The first answer is refused for its leading blank; "n" then declines to give another name,
  // which ends the call with `ok` false.
  answered_run run(" x\nn\n");
  rt::errmes_t errmes;
  rt::ftext<512> name;
  bool ok = true;
  std::int32_t un = file_run::new_unit();
  opfile(un, "old", "formatted", name, ok, errmes);
  EXPECT_FALSE(ok);
  EXPECT_THAT(run.out_lines(), Contains("  Filenames should not begin with a blank character."));
  EXPECT_EQ(run.count("Do you wish to enter a different file name?"), 1);
}

TEST(PromptedOpening, KnownNamesAndBatchRuns) {
  {
    answered_run run("");
    rt::errmes_t errmes;
    rt::ftext<512> name;
    bool ok = true;
    std::int32_t un = file_run::new_unit();
    // The name is known, so a failed opening returns without a question. The name tried, with its
    // suffix, is still handed back.
    opflps(un, "old", "formatted", "nothere", ".txt", name, ok, errmes);
    EXPECT_FALSE(ok);
    EXPECT_EQ(name, "nothere.txt");
    EXPECT_EQ(run.count("different file name"), 0);
  }
  {
    answered_run run("");
    rt::errmes_t errmes;
    rt::ftext<512> usnam;
    std::int32_t lusnam = 0, acrecl = 0;
    bool ok = true;
    std::int32_t un = file_run::new_unit();
    // The argument `true` before `ok` is `ftfail`, which turns the same failure into a stop with
    // code 1.
    EXPECT_EQ(exit_code_of([&] {
                opsfl(un, true, "nothere", "old", "formatted", false, " ", false, " ", 0, acrecl, usnam, lusnam, true,
                      ok, errmes);
              }),
              1);
    EXPECT_THAT(run.out_lines(), Contains(" (E-Unable to open an essential file)"));
  }
  {
    answered_run run("nothere\n");
    rt::errmes_t errmes;
    // Turns recovery off, so the failed opening stops the run where it would otherwise ask for
    // another name.
    kxsrec(false, errmes);
    rt::ftext<512> name;
    bool ok = true;
    std::int32_t un = file_run::new_unit();
    EXPECT_EQ(exit_code_of([&] { opfile(un, "old", "formatted", name, ok, errmes); }), 1);
    EXPECT_THAT(run.out_lines(), Contains(" (E-Unexpected input in non-recovery mode)"));
  }
}

TEST(PromptedOpening, LongAnswerIsCutToLeaveRoomForTheSuffix) {
  answered_run run(std::string(30, 'a') + "\n");
  rt::errmes_t errmes;
  // Only 20 characters of room: the suffix takes 4, so 16 of the 30 letters remain and the name
  // fills the variable exactly.
  rt::ftext<20> usnam;
  std::int32_t lusnam = 0, acrecl = 0;
  bool ok = false;
  std::int32_t un = file_run::new_unit();
  opsfl(un, false, " ", "new", "formatted", true, ".abc", false, " ", 0, acrecl, usnam, lusnam, false, ok, errmes);
  EXPECT_TRUE(ok);
  EXPECT_EQ(lusnam, 20);
  EXPECT_EQ(usnam.view(), std::string(16, 'a') + ".abc");
}

}  // namespace
