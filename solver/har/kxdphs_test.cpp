/*
 * Checks the duplicate-header policy through its actions: setting and reading it, reporting
 * duplicates on a new file, and the reminder at the end. The policy tests need just the run state,
 * while the others create real files, since the code asks the unit for its file name and closes
 * it. A stop is caught as an exit code: 4 for a bad argument, 1 for duplicates under a fatal
 * policy, and -1 when the run was not stopped.
 */
#include "solver/har/kxdphs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "solver/base/termination.h"
#include "solver/base/test_support.h"
#include "solver/base/unit_io.h"
#include "solver/runctl/file_test_support.h"
#include "solver/base/run_control.h"

using ::testing::HasSubstr;

namespace {

TEST(KxdphsTest, SetAndQueryThePolicy) {
  kx_testing::fresh_run run;
  rt::errmes_t e;
  rt::ftext<1> fat("w"), occ("y");
  kxdphs("s", fat.ref(), occ.ref(), 0, e);
  rt::ftext<1> f2, o2;
  kxdphs("?", f2.ref(), o2.ref(), 0, e);
  EXPECT_EQ(f2.view(), "w");
  EXPECT_EQ(o2.view(), "y");
  // `blank` leaves the earlier "y" in place while the policy changes from "w" to "k".
  rt::ftext<1> keep("k"), blank;
  kxdphs("s", keep.ref(), blank.ref(), 0, e);  // a blank flag is left as it is
  kxdphs("?", f2.ref(), o2.ref(), 0, e);
  EXPECT_EQ(f2.view(), "k");
  EXPECT_EQ(o2.view(), "y");
}

TEST(KxdphsTest, BadValuesArePutRightAndStop) {
  struct Case {
    const char* action;
    const char* fat;
    const char* occ;
    const char* stop;
  };
  // The second case has a valid policy, so 'd' is stored before the flag is refused. The third
  // changes nothing, so the 'd' it finds comes from the fresh run.
  for (const Case& c : {Case{"s", "x", "n", "E-Unexpected DUPFAT value to set"},
                        Case{"s", "d", "q", "E-Unexpected DUPOCC value to set"},
                        Case{"z", "d", "n", "E-Unexpected ACTION=z"}}) {
    SCOPED_TRACE(c.stop);
    kx_testing::fresh_run run;
    rt::errmes_t e;
    rt::ftext<1> fat(c.fat), occ(c.occ);
    EXPECT_EQ(kx_testing::exit_code_of([&] { kxdphs(c.action, fat.ref(), occ.ref(), 0, e); }), 4);
    EXPECT_THAT(run.out(), HasSubstr(c.stop));
    EXPECT_EQ(kxrun.KXRCON[15], 'd');
  }
  kx_testing::fresh_run run;
  rt::errmes_t e("E-Earlier error");  // an error already in hand: no second stop
  rt::ftext<1> fat("x"), occ("n");
  EXPECT_EQ(kx_testing::exit_code_of([&] { kxdphs("s", fat.ref(), occ.ref(), 0, e); }), -1);
  // Even without a stop, the bad policy must have been replaced.
  EXPECT_EQ(kxrun.KXRCON[15], 'd');
}


// A new file on a unit of the unit table, as the creators hold it.
std::int32_t open_new_file(const std::string& name) {
  std::int32_t un = kx_testing::file_run::new_unit();
  // Replace creates the file or empties an existing one, so a test does not depend on what was
  // there.
  rt::open_spec spec{.name = name, .status = rt::open_status::replace, .access = rt::access_mode::stream,
                     .form = rt::form_kind::unformatted};
  EXPECT_TRUE(rt::open_unit(un, spec).ok());
  return un;
}

void kxdphs_set_policy(const char* policy) {
  rt::errmes_t e;
  // Passing "n" clears the flag as well, and the "s" action forgets the first file, so nothing
  // carries over from an earlier loop pass.
  rt::ftext<1> fat(policy), occ("n");
  kxdphs("s", fat.ref(), occ.ref(), 0, e);
}

TEST(KxdphsTest, DuplicatesUnderWarnAreRemindedAtTheEnd) {
  kx_testing::file_run run;
  kxdphs_set_policy("w");
  std::int32_t un = open_new_file("first.har");
  rt::errmes_t e;
  rt::ftext<1> fat, occ("y");
  kxdphs("o", fat.ref(), occ.ref(), un, e);
  EXPECT_EQ(fat.view(), "w");
  // Under "w" reporting duplicates raises no message; the warning text comes with the reminder.
  EXPECT_EQ(e, "");
  kxdphs("o", fat.ref(), occ.ref(), open_new_file("second.har"), e);  // the first file is kept
  kxdphs("m", fat.ref(), occ.ref(), 0, e);
  auto lines = run.out_lines();
  EXPECT_THAT(lines, testing::Contains(" %%WARNING. There have been duplicate headers on at least one file."));
  EXPECT_THAT(lines, testing::Contains(" First such file is"));
  EXPECT_THAT(lines, testing::Contains(testing::HasSubstr("first.har")));
  // The second file must not appear, as the remembered name is filled just once.
  EXPECT_THAT(run.out(), testing::Not(HasSubstr("second.har")));
  EXPECT_EQ(e, "W-Have been duplicate headers");
}

TEST(KxdphsTest, ReminderOnlyUnderWarnAfterDuplicates) {
  for (const char* policy : {"w", "d", "k", "i"}) {
    kx_testing::file_run run;
    kxdphs_set_policy(policy);
    rt::errmes_t e;
    rt::ftext<1> fat, occ;
    kxdphs("m", fat.ref(), occ.ref(), 0, e);  // none met
    // The flag is set directly because reporting duplicates under "d" or "k" would close the file
    // and stop the run.
    kxrun.KXRCON[17] = 'y';
    kxdphs("m", fat.ref(), occ.ref(), 0, e);
    // Both calls are judged together: under "w" the second must print, and under the other three
    // policies neither may.
    EXPECT_EQ(run.out().empty(), std::string(policy) != "w") << policy;
  }
}

TEST(KxdphsTest, DeleteAndKeepCloseTheNewFileBeforeStopping) {
  for (const char* policy : {"d", "k"}) {
    kx_testing::file_run run;
    kxdphs_set_policy(policy);
    std::int32_t un = open_new_file("dup.har");
    rt::errmes_t e;
    rt::ftext<1> fat, occ("y");
    EXPECT_EQ(kx_testing::exit_code_of([&] { kxdphs("o", fat.ref(), occ.ref(), un, e); }), 1);
    EXPECT_THAT(run.out(), HasSubstr("E-Duplicate headers"));
    bool keep = std::string(policy) == "k";
    EXPECT_THAT(run.out(), HasSubstr(keep ? "This new Header Array file kept despite the above errors."
                                          : "This new Header Array file deleted because of the above errors."));
    // Checks the disk itself, not just the printed line: the file must be there under "k" and gone
    // under "d".
    EXPECT_EQ(std::filesystem::exists(run.path("dup.har")), keep) << policy;
    rt::unit_info info;
    (void)rt::inquire_unit(un, info);
    // The unit must be free again under both policies, so the close came before the stop.
    EXPECT_FALSE(info.opened);
  }
}


TEST(KxdphsTest, TheOrderlyStopGivesTheReminder) {
  kx_testing::file_run run;
  kxdphs_set_policy("w");
  rt::errmes_t e;
  rt::ftext<1> fat, occ("y");
  kxdphs("o", fat.ref(), occ.ref(), open_new_file("w.har"), e);
  rt::errmes_t end;
  // Nothing here calls the "m" action; the reminder has to come through the registered call.
  kx_testing::exit_code_of([&] { termination::kxstop(end); });
  EXPECT_THAT(run.out(), HasSubstr("%%WARNING. There have been duplicate headers on at least one file."));
  // The reminder must also be counted as a warning, not just printed.
  EXPECT_THAT(run.out(), HasSubstr("(There was 1 general warning.)"));
}

}  // namespace
