/*
 * Checks closing new files under the different duplicate policies, by looking at the printed
 * output, the message text, the file on disk and the state of the unit. Files with duplicate names
 * are put together byte by byte in the 4b style, while the one with distinct names goes through
 * putcv and the header index. The policy is held outside the tests, so a test whose result depends
 * on it sets it first.
 */
#include "solver/har/close_new_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "solver/base/unit_io.h"
#include "solver/har/classic_writes.h"
#include "solver/har/har_files.h"
#include "solver/har/har_test_bytes.h"
#include "solver/har/kxdphs.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxunit.h"

namespace {

using namespace har_test_bytes;
using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::HasSubstr;

// Goes through the same kxdphs routine that the closing code asks, so the tests use the real
// policy setting.
void set_policy(const char* policy) {
  rt::errmes_t e;
  rt::ftext<1> fat(policy), occ("n");
  kxdphs("s", fat.ref(), occ.ref(), 0, e);
}

// A new Header Array file on a unit of the unit table, with its index and flag.
std::int32_t new_har(const std::string& name) {
  std::int32_t un = file_run::new_unit();
  rt::open_spec spec{.name = name, .status = rt::open_status::replace, .access = rt::access_mode::stream,
                     .form = rt::form_kind::unformatted};
  EXPECT_TRUE(rt::open_unit(un, spec).ok());
  // The index must be there before putcv adds headers, and the flag before clnwhf, which stops on
  // an unmarked unit.
  har_files::ensure_har_file_index(un);
  rt::errmes_t e;
  kxbas1_procedures::setkxishafile(un, true, e);
  return un;
}

// A file in the 4b style: name records, each followed by one array record.
std::int32_t new_4b(const std::string& name, std::initializer_list<const char*> headers) {
  // Writing the bytes directly lets a file hold "ABCD" and "abcd" together. Shorter names such as
  // "XY" are padded to the four characters of a name record.
  std::string bytes;
  for (const char* h : headers) bytes += rec(pad(h, 4)) + rec("    " + i32(1) + i32(1) + i32(1) + i32(7));
  file_run::put_file(name, bytes);
  std::int32_t un = file_run::new_unit();
  rt::open_spec spec{.name = name, .status = rt::open_status::old, .access = rt::access_mode::sequential,
                     .form = rt::form_kind::unformatted};
  EXPECT_TRUE(rt::open_unit(un, spec).ok());
  return un;
}

bool is_open(std::int32_t un) {
  rt::unit_info info;
  (void)rt::inquire_unit(un, info);
  return info.opened;
}

TEST(CloseNewFiles, HeaderArrayFileWithDistinctHeaders) {
  file_run run;
  set_policy("d");
  std::int32_t un = new_har("a.har");
  rt::errmes_t errmes;
  // The strings have no value assigned, as only the header names matter here.
  rt::farray<rt::ftext<4>, 1> v(1);
  putcv(un, "ABCD", v, 1, 1, 1, 4, "one", errmes);
  putcv(un, "ABCE", v, 1, 1, 1, 4, "two", errmes);
  // Drops what the writes may have printed, so that the output checked below comes from the close
  // alone.
  run.clear();
  clnwhf(un, "keep", errmes);
  EXPECT_FALSE(is_open(un));
  EXPECT_TRUE(std::filesystem::exists(run.path("a.har")));
  EXPECT_THAT(run.out(), testing::Not(HasSubstr("WARNING")));
  // Starts as true so that the check below fails if the query does not set it.
  bool ha = true;
  kxbas1_procedures::getkxishafile(un, ha, errmes);
  EXPECT_FALSE(ha);
  EXPECT_EQ(errmes, "");
}

TEST(CloseNewFiles, DeleteClosesWithoutLooking) {
  file_run run;
  set_policy("d");
  // The names clash under policy "d", which would report them and stop the run. Empty output and a
  // normal return show that the check was passed over. The status in capitals covers the
  // comparison without regard to case.
  std::int32_t un = new_4b("d.4b", {"ABCD", "abcd"});
  rt::errmes_t errmes;
  clnw4bh4(un, "DELETE", false, errmes);
  EXPECT_FALSE(std::filesystem::exists(run.path("d.4b")));
  EXPECT_EQ(run.out(), "");
}

TEST(CloseNewFiles, DuplicatesUnderWarnAreReportedAndTheFileClosed) {
  file_run run;
  set_policy("w");
  std::int32_t un = new_4b("w.4b", {"ABCD", "XY", "abcd"});
  rt::errmes_t errmes;
  clnw4bh4(un, "keep", false, errmes);
  EXPECT_EQ(errmes, "W-Duplicate headers");
  EXPECT_FALSE(is_open(un));
  EXPECT_TRUE(std::filesystem::exists(run.path("w.4b")));
  // The third header is the one listed, with its number and its own spelling: "abcd" repeats
  // "ABCD", and "XY" between them is not a duplicate.
  EXPECT_THAT(run.out_lines(), testing::Contains(" " + std::string(7, ' ') + "3" + std::string(18, ' ') + "abcd"));
  EXPECT_THAT(run.out(), HasSubstr("(Headers above are on file 'w.4b'.)"));
  // The policy also keeps the name of the file with duplicates, apart from the message text.
  EXPECT_THAT(kxdphs_state::dupfil.trimmed(), HasSubstr("w.4b"));
}

TEST(CloseNewFiles, DuplicatesUnderDeleteOrKeepStopAfterClosing) {
  for (const char* policy : {"d", "k"}) {
    file_run run;
    set_policy(policy);
    std::int32_t un = new_4b("x.4b", {"ABCD", "abcd"});
    rt::errmes_t errmes;
    // Both policies end the run with code 1 and leave the unit closed. They differ only in whether
    // the file is still there, which is why one expectation compares its existence with "k".
    EXPECT_EQ(exit_code_of([&] { clnw4bh4(un, "keep", false, errmes); }), 1) << policy;
    EXPECT_THAT(run.out(), HasSubstr("%%WARNING.   This Header Array file contains two or more"));
    EXPECT_THAT(run.out(), HasSubstr("E-Duplicate headers"));
    EXPECT_EQ(std::filesystem::exists(run.path("x.4b")), std::string(policy) == "k");
    EXPECT_FALSE(is_open(un));
  }
}

TEST(CloseNewFiles, IgnoredDuplicatesLeaveNoTrace) {
  file_run run;
  set_policy("i");
  std::int32_t un = new_4b("i.4b", {"ABCD", "abcd"});
  rt::errmes_t errmes;
  // The same pair of names as in the stopping test, so only the policy explains the silence.
  clnw4bh4(un, "keep", false, errmes);
  EXPECT_EQ(run.out(), "");
  EXPECT_EQ(errmes, "");
  EXPECT_FALSE(is_open(un));
}

TEST(CloseNewFiles, UnitNotMarkedAsHeaderArrayFile) {
  file_run run;
  std::int32_t un = new_4b("n.4b", {"ABCD"});
  rt::errmes_t errmes;
  // Code 4 tells this programming error from the code 1 of a duplicate stop. The stop comes before
  // any header is looked at, so no policy is set here.
  EXPECT_EQ(exit_code_of([&] { clnwhf(un, "keep", errmes); }), 4);
  // Both streams are joined, so the test does not depend on which of them gets the message.
  EXPECT_THAT(run.out() + run.err(), HasSubstr("E-Expect IsHAFile to be true"));
}

}  // namespace
