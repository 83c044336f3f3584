/*
 * Exercises ngcofl, which moves a read unit and a write unit from one data file to the next, on
 * files made by the fixture. The calls share one status table and, per unit, the number of the
 * logical file now open there (0 for none); ngcofl updates both, and the next call on that unit is
 * handed the result. The checks cover the status letters, the data read back after a switch, and
 * the exit code and message of refused calls.
 */
#include "solver/print/updated_data_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver/base/unit_io.h"
#include "solver/har/classic_reads.h"
#include "solver/har/classic_writes.h"
#include "solver/har/close_new_files.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/kxclose.h"
#include "solver/runctl/kxopen.h"

namespace {

using kx_testing::exit_code_of;

// Three logical files, versions 1 and 2; the read and the write unit.
class SwitchFiles : public ::testing::Test {
 protected:
  kx_testing::file_run run;
  rt::errmes_t errmes;
  // Status letters by logical file and version: blank before use, 'r' or 'w' once opened, 'k'
  // after the unit has moved on to another file.
  rt::farray<char, 2> afs{3, 9};
  std::int32_t rdun = kx_testing::file_run::new_unit("RDUN  ");
  std::int32_t wrun = kx_testing::file_run::new_unit("WRUN  ");

  void SetUp() override {
    for (std::int64_t f = 1; f <= 3; ++f)
      for (std::int64_t v = 1; v <= 9; ++v) afs(f, v) = ' ';
  }
  // A new Header Array file holding integer header `header` with `values`.
  void make_har(const std::string& name, const std::string& header, std::vector<std::int32_t> values) {
    const std::int32_t un = kx_testing::file_run::new_unit();
    bool ok = false;
    opflpn(un, name, "new", "header", ok, errmes.ref());
    // A failed ASSERT_TRUE returns from this helper alone; the calling test goes on.
    ASSERT_TRUE(ok);
    const auto n = static_cast<std::int32_t>(values.size());
    putiv(un, header, values, n, 1, n, 1, "values", errmes.ref());
    clnwhf(un, "keep", errmes.ref());
  }
  // n is both the room given and the length returned, so callers pass the exact count they expect;
  // nr and nc are not compared with it.
  std::vector<std::int32_t> read_ints(std::int32_t un, const std::string& header, std::int32_t n) {
    std::vector<std::int32_t> v(static_cast<std::size_t>(n));
    std::int32_t nr = 0, nc = 0;
    rt::ftext<70> lname;
    getivn(un, header, v, n, 1, nr, nc, lname.ref(), errmes.ref());
    return v;
  }
};

TEST_F(SwitchFiles, ReadUnitMovesFromOneFileToTheNextAndKeepsTheFirst) {
  make_har("one.har", "AAAA", {1, 2});
  make_har("two.har", "BBBB", {7, 8, 9});
  std::int32_t lfnord = 0;
  ngcofl("one.har", rdun, lfnord, ' ', "r", "h", 1, 1, 3, afs, 0, errmes.ref());
  EXPECT_EQ(lfnord, 1);
  EXPECT_EQ(afs(1, 1), 'r');
  EXPECT_EQ(read_ints(rdun, "AAAA", 2), (std::vector<std::int32_t>{1, 2}));

  // "read" and "header" spelled out: only the first letters count.
  ngcofl("two.har", rdun, lfnord, 'h', "read", "header", 2, 1, 3, afs, 0, errmes.ref());
  EXPECT_EQ(lfnord, 2);
  EXPECT_EQ(afs(1, 1), 'k');
  EXPECT_EQ(afs(2, 1), 'r');
  EXPECT_EQ(read_ints(rdun, "BBBB", 3), (std::vector<std::int32_t>{7, 8, 9}));

  // Asked for the file already open, it still closes and opens it again.
  ngcofl("two.har", rdun, lfnord, 'h', "r", "h", 2, 1, 3, afs, 0, errmes.ref());
  EXPECT_EQ(lfnord, 2);
  EXPECT_EQ(afs(2, 1), 'r');
  EXPECT_EQ(read_ints(rdun, "BBBB", 3), (std::vector<std::int32_t>{7, 8, 9}));
}

TEST_F(SwitchFiles, WritesGoAfterWhatTheFilesHoldAndSurviveTheSwitch) {
  make_har("upd.har", "OLD1", {5});
  kx_testing::file_run::put_file("upd.txt", "first line\n");
  std::int32_t lfnowr = 0;
  ngcofl("upd.har", wrun, lfnowr, ' ', "w", "h", 1, 2, 3, afs, 0, errmes.ref());
  EXPECT_EQ(afs(1, 2), 'w');
  std::vector<std::int32_t> v{6, 7};
  putiv(wrun, "NEW1", v, 2, 1, 2, 1, "added", errmes.ref());

  // The Header Array file is closed as a new file (kept) before the text
  // file opens.
  ngcofl("upd.txt", wrun, lfnowr, 'h', "w", "t", 3, 2, 3, afs, 0, errmes.ref());
  EXPECT_EQ(lfnowr, 3);
  EXPECT_EQ(afs(1, 2), 'k');
  EXPECT_EQ(afs(3, 2), 'w');
  ASSERT_TRUE(rt::write_line(wrun, "second line").ok());
  std::int32_t lfnord = 0;
  // Reads through the other unit what wrun wrote, so it also shows that moving on to upd.txt
  // finished the Header Array file.
  ngcofl("upd.har", rdun, lfnord, ' ', "r", "h", 1, 2, 3, afs, 0, errmes.ref());
  EXPECT_EQ(read_ints(rdun, "OLD1", 1), (std::vector<std::int32_t>{5}));
  EXPECT_EQ(read_ints(rdun, "NEW1", 2), (std::vector<std::int32_t>{6, 7}));

  // The text is compared after the close, when the added line must be on the file.
  clseq(wrun, "keep", errmes.ref());
  EXPECT_EQ(kx_testing::file_run::file_text("upd.txt"), "first line\nsecond line\n");
}

TEST_F(SwitchFiles, RefusalsStopTheRun) {
  make_har("one.har", "AAAA", {1});
  struct refusal {
    std::string name, type, form;
    std::int32_t recl;
    const char* message;
    int exit;
  };
  // one.txt is never made: its RECL message shows that the record length is refused before an open
  // is tried. The last case shows that "w" adds to an existing file and does not create one.
  const std::vector<refusal> cases = {
      {"one.har", "x", "h", 0, "E-Unexpected type: x", 4},
      {"one.har", "r", "q", 0, "E-Unexpected form: q", 4},
      {"one.txt", "r", "t", 80, "E-Expect RECL=0", 4},
      {"missing.har", "r", "h", 0, "E-New file not opened", 1},
      {"missing.txt", "w", "t", 0, "E-New file not opened", 1},
  };
  for (const auto& c : cases) {
    std::int32_t lfn = 0;
    // errmes is shared by the cases, so it is emptied to keep one case's message out of the next.
    errmes = "";
    kxbas1_variables::state.kxinternalerroroccurred = false;  // each case a run of its own
    EXPECT_EQ(exit_code_of([&] { ngcofl(c.name, rdun, lfn, ' ', c.type, c.form, 1, 1, 3, afs, c.recl, errmes.ref()); }),
              c.exit)
        << c.message;
    EXPECT_EQ(errmes.trimmed(), c.message);
    EXPECT_EQ(lfn, 0) << c.message;
  }
}

}  // namespace
