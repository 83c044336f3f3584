/*
 * Drives the opening routines against files on disk and checks each outcome from several sides:
 * the `ok` flag and `errmes`, the lines written to the terminal, and the state of the unit as
 * rt::inquire_unit reports it. Every test first sets up a file_run, then takes its unit numbers
 * and calls the routine. Calls that must stop the run are wrapped in exit_code_of, which hands
 * back the exit code. Several tests write a file, close it with "keep" and open it again as an
 * existing one, so the order of the steps within a test matters.
 */
#include "solver/runctl/kxopen.h"
#include "solver/base/unit_io.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "solver/base/termination_types.h"
#include "solver/har/har_test_bytes.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/ioerr.h"
#include "solver/runctl/kxclose.h"
#include "solver/base/run_control.h"

namespace {

namespace fs = std::filesystem;
using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Walks the linked list that starts at ft_start, where opened files are entered for the end of the
// run. A unit should be found from a successful opening until clseq closes it.
bool kxopen_registered(std::int32_t unit) {
  for (auto* e = termination_types::state.ft_start.get(); e; e = e->next.get())
    if (e->unit_nr == unit) return true;
  return false;
}

// A little Header Array file: the write-type header XXWT "ha" as the
// classic writer lays it out.
std::string har_bytes() {
  using namespace har_test_bytes;
  return rec("XXWT") + description("1C", "FULL", "How this file is written - ha or 4b", {1, 2}) + block_1c({"ha"}, 2);
}

// Takes one file through its whole life. The new opening registers the unit and the closing
// removes it; the second opening then finds the text that the first one left on disk.
TEST(Opening, NewAndOldTextFilesWithEcho) {
  file_run run;
  rt::errmes_t errmes;
  std::int32_t un = file_run::new_unit();
  bool ok = false;
  opflpn(un, "a.txt", "new", "formatted", ok, errmes);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(kxopen_registered(un));
  ASSERT_TRUE(rt::write_line(un, "hello").ok());
  clseq(un, "keep", errmes);
  EXPECT_FALSE(kxopen_registered(un));
  EXPECT_EQ(file_run::file_text("a.txt"), "hello\n");

  // Drops the output of the first opening, because ElementsAre below must match every line that
  // remains.
  run.clear();
  // The status is in capitals here to show that letter case does not matter.
  opflpn(un, "a.txt", "OLD", "formatted", ok, errmes);
  ASSERT_TRUE(ok);
  EXPECT_EQ(errmes, "");
  EXPECT_THAT(run.out_lines(), ElementsAre(" (Opened, as text, existing file 'a.txt'.)", " ",
                                           "  !  (There is no CREATION information on this file.)", "  "));
  std::string line;
  ASSERT_TRUE(rt::read_line(un, line).ok());  // rewound after the look for creation lines
  EXPECT_EQ(line, "hello");
  rt::unit_info info;
  ASSERT_TRUE(rt::inquire_unit(un, info).ok());
  // Status "old" gives a unit that can only be read; "wro" is the status for changing an existing
  // file.
  EXPECT_EQ(info.action, "READ");
}

TEST(Opening, StatusAndTypeChecks) {
  struct Case {
    std::string_view status, type, errmes;
  };
  // The first status is "old" with a blank after it: four characters, so it is not the status
  // "old" and is refused. In the last case both words are valid alone, but "wro" means an existing
  // file and a print file must be new.
  const Case cases[] = {
      {"old ", "formatted", "E-UNEXPECTED STATUS: old  OR TYPE: formatted"},
      {"old", "text", "E-UNEXPECTED STATUS: old OR TYPE: text"},
      {"wro", "print", "E-PRINT FILES CANNOT BE OLD FILES"},
  };
  for (const Case& c : cases) {
    // Each case ends in a stop, so it gets a run, a unit and a message of its own.
    file_run run;
    rt::errmes_t errmes;
    bool ok = true;
    std::int32_t un = file_run::new_unit();
    EXPECT_EQ(exit_code_of([&] { opflpn(un, "x", c.status, c.type, ok, errmes); }), 4);
    EXPECT_EQ(errmes, c.errmes);
  }
  file_run run;
  rt::errmes_t errmes;
  bool ok = false;
  std::int32_t un = file_run::new_unit();
  // One letter and 512 blanks make 513 characters. The limit of 512 counts trailing blanks, so the
  // name is refused although only "x" would be left after trimming.
  std::string long_name = "x" + std::string(512, ' ');
  EXPECT_EQ(exit_code_of([&] { opflpn(un, long_name, "new", "formatted", ok, errmes); }), 4);
  EXPECT_EQ(errmes, "E-CONVNM not long enough");
  // The length is checked before anything is created on disk.
  EXPECT_FALSE(fs::exists("x"));

  file_run again;
  un = file_run::new_unit();
  // "print" is accepted once the status is "new", which shows that the refusal above concerns the
  // pair and not the type.
  opflpn(un, "p.prn", "new", "print", ok, errmes);
  EXPECT_TRUE(ok);
}

// Opens the same name for writing on two units in turn. The second opening must close the first
// unit and replace the file.
TEST(Opening, NewReplacesAndClosesAnOpenCopy) {
  file_run run;
  rt::errmes_t errmes;
  file_run::put_file("r.txt", "old content\n");
  std::int32_t u1 = file_run::new_unit();
  std::int32_t u2 = file_run::new_unit();
  bool ok = false;
  // After kxsefo(false) a successful opening writes nothing, as the empty output below confirms.
  // The notice of a deleted file still appears.
  kxsefo(false, errmes);
  opflpn(u1, "r.txt", "new", "formatted", ok, errmes);
  ASSERT_TRUE(ok);
  EXPECT_EQ(run.out(), "");
  // The new file is made beside the name, which keeps the old one until it
  // is whole.
  EXPECT_TRUE(file_run::made("r.txt"));
  EXPECT_EQ(file_run::file_text("r.txt"), "old content\n");
  // The first unit is still open on this name. Afterwards the name stands for an empty file, the
  // deletion is reported once and `u1` is no longer open.
  opflpn(u2, "r.txt", "nwk", "formatted", ok, errmes);
  ASSERT_TRUE(ok);
  EXPECT_EQ(file_run::file_text("r.txt"), "");
  EXPECT_THAT(run.out_lines(), ElementsAre(" ", "   (Existing file 'r.txt' has been deleted.)"));
  rt::unit_info info;
  ASSERT_TRUE(rt::inquire_unit(u1, info).ok());
  EXPECT_FALSE(info.opened);
}

TEST(Opening, MissingOldFileAfterFourTries) {
  file_run run;
  rt::errmes_t errmes;
  std::int32_t un = file_run::new_unit();
  bool ok = true;
  opflpn(un, "missing.txt", "old", "formatted", ok, errmes);
  EXPECT_FALSE(ok);
  // Four tries have three gaps between them, so 3 * 1000 ms; there is no wait after the last try.
  EXPECT_EQ(run.slept_ms, 3000);  // three waits of one whole second
  EXPECT_THAT(run.out_lines(), ElementsAre(" ", "  %% UNABLE TO OPEN FILE 'missing.txt'.",
                                           "   It seems that the file does not exist."));
  // `oseq` is shared by all openings and holds the outcome of the latest opseq call, so it has to
  // be read before another file is opened.
  EXPECT_EQ(oseq.omess, 4);
  EXPECT_FALSE(kxopen_registered(un));
}

// A folder given for an existing file is named as a folder, not reported
// missing.
TEST(Opening, AFolderIsNamedAsAFolder) {
  file_run run;
  rt::errmes_t errmes;
  std::filesystem::create_directory("input.cmf");
  std::int32_t un = file_run::new_unit();
  bool ok = true;
  opflpn(un, "input.cmf", "old", "formatted", ok, errmes);
  EXPECT_FALSE(ok);
  EXPECT_THAT(run.out_lines(), ElementsAre(" ", "  %% UNABLE TO OPEN FILE 'input.cmf'.",
                                           "   This name is the name of a folder, not of a file."));
  // The code must be 5 and not 4, since callers can tell a folder from a missing file only by this
  // value.
  EXPECT_EQ(oseq.omess, 5);
  EXPECT_FALSE(kxopen_registered(un));
}

TEST(Opening, BlankNameOpensNothing) {
  file_run run;
  rt::errmes_t errmes;
  std::int32_t un = file_run::new_unit();
  // Starts as true so that the check below proves that the call itself cleared it.
  bool ok = true;
  opflpn(un, "   ", "old", "formatted", ok, errmes);
  EXPECT_FALSE(ok);
  // The blanks are trimmed from the name in the message, and the general list of causes is given
  // in place of the short "does not exist" text.
  EXPECT_THAT(run.out_lines(),
              ElementsAre(" ", "  %% UNABLE TO OPEN FILE ''.", "  This may be because this file does not exist, or",
                          "   because this is not a legal file name,", "   or an existing version of this file may be in use",
                          "   in another application. [If so, you will need to", "   close the file in that application before",
                          "   proceeding here.]", "  Alternatively, perhaps the file is owned by another ",
                          "   user, or is read only."));
}

// Opens two existing files with the same type, "unformatted", and expects different access for
// each according to the content found.
TEST(Opening, UnformattedOldFilesAreRecognisedAsHeaderArrayOrPlain) {
  file_run run;
  rt::errmes_t errmes;
  file_run::put_file("d.har", har_bytes());
  std::int32_t un = file_run::new_unit();
  bool ok = false;
  opflpn(un, "d.har", "old", "unformatted", ok, errmes);
  ASSERT_TRUE(ok);
  EXPECT_THAT(run.out_lines(), Contains(" (Opened, as header, existing file 'd.har'.)"));
  bool isha = false;
  kxbas1_procedures::getkxishafile(un, isha, errmes);
  EXPECT_TRUE(isha);
  rt::unit_info info;
  ASSERT_TRUE(rt::inquire_unit(un, info).ok());
  EXPECT_EQ(info.access, "STREAM");
  // Looking at the content must not use it up: position 1 is the first byte of the stream, so a
  // reader starts at the first header.
  EXPECT_EQ(info.position, 1);
  clseq(un, "keep", errmes);

  // A plain binary file is reopened for sequential records.
  std::int32_t u2 = file_run::new_unit();
  opflpn(u2, "p.bin", "new", "unformatted", ok, errmes);
  ASSERT_TRUE(rt::write_record(u2, rt::as_record_bytes(std::string_view("data"))).ok());
  clseq(u2, "keep", errmes);
  run.clear();
  opflpn(u2, "p.bin", "old", "unformatted", ok, errmes);
  ASSERT_TRUE(ok);
  EXPECT_THAT(run.out_lines(), Contains(" (Opened, as binary, existing file 'p.bin'.)"));
  // `isha` is still true from the first file, so a false here shows that the flag was really
  // looked up for `u2`.
  kxbas1_procedures::getkxishafile(u2, isha, errmes);
  EXPECT_FALSE(isha);
  ASSERT_TRUE(rt::inquire_unit(u2, info).ok());
  EXPECT_EQ(info.access, "SEQUENTIAL");
  // Changing from stream to sequential access must leave the unit registered for the end of the
  // run.
  EXPECT_TRUE(kxopen_registered(u2));
}

TEST(Opening, RecordLengthOfTextFiles) {
  file_run run;
  rt::errmes_t errmes;
  struct Case {
    std::int32_t dsrecl, acrecl, width;
  };
  // Each case gives the length asked for, the length reported and the width of the unit. Asking
  // for 50 is raised to 80 in both; 5000 is reported unchanged but the width stops at 999; 0 is
  // reported as 0 while the width becomes 132.
  for (const Case& c : {Case{50, 80, 80}, Case{5000, 5000, 999}, Case{0, 0, 132}}) {
    std::int32_t un = file_run::new_unit();
    // Starts at -1 so that the 0 expected in the last case cannot be a value left unset.
    std::int32_t acrecl = -1;
    bool ok = false;
    opsfpn(un, "w" + std::to_string(c.dsrecl) + ".txt", "new", "formatted", c.dsrecl, acrecl, ok, errmes);
    ASSERT_TRUE(ok);
    EXPECT_EQ(acrecl, c.acrecl);
    // kxunit takes the unit number and returns the width through the same argument, so a copy is
    // passed to keep `un` intact.
    std::int32_t w = un;
    kxunit("width", w, errmes);
    EXPECT_EQ(w, c.width);
  }
  std::int32_t acrecl = 0;
  bool ok = false;
  // Unit 1200 is out of range. The stop comes before the file is made, so no z.txt is left behind.
  EXPECT_EQ(exit_code_of([&] { opsfpn(1200, "z.txt", "new", "formatted", 50, acrecl, ok, errmes); }), 1);
  EXPECT_EQ(errmes, "E - LUNIT does not exist");
  EXPECT_FALSE(fs::exists("z.txt"));
}

TEST(Opening, CreationInformationOfTextAndBinaryFiles) {
  file_run run;
  rt::errmes_t errmes;
  // Both strings are filled up to 70 characters (7 + 63 for the first); the terminal shows them
  // without the padding.
  std::string s1 = "GENPROG" + std::string(63, ' ');
  std::string s2 = "<Kestran Release 12.1.003   January 2020>";
  s2.resize(70, ' ');
  file_run::put_file("c.txt", "CREI\n" + s1 + "\n" + s2 + "\nrest\n");
  std::int32_t un = file_run::new_unit();
  bool ok = false;
  opflpn(un, "c.txt", "old", "formatted", ok, errmes);
  ASSERT_TRUE(ok);
  EXPECT_THAT(run.out_lines(), ElementsAre(" (Opened, as text, existing file 'c.txt'.)", " ",
                                           "  !  This file was created  by the program", "  !    GENPROG",
                                           "  !  which accesses some of the routines in the Kestran software release",
                                           "  !    <Kestran Release 12.1.003   January 2020>", " "));
  std::string line;
  // The three creation lines have been read by the opening, so the next line is the user's first
  // one. A file without them is rewound instead.
  ASSERT_TRUE(rt::read_line(un, line).ok());
  EXPECT_EQ(line, "rest");

  // A damaged text form (no strings after "CREI") stops the run.
  file_run again;
  file_run::put_file("bad.txt", "CREI\n");
  un = file_run::new_unit();
  EXPECT_EQ(exit_code_of([&] { opflpn(un, "bad.txt", "old", "formatted", ok, errmes); }), 1);
  EXPECT_THAT(again.out_lines(), Contains(" (E--ERROR READING CREATION INFORMATION)"));
}

TEST(DirectAccess, OpenNewAndOld) {
  file_run run;
  rt::errmes_t errmes;
  std::int32_t un = file_run::new_unit();
  bool ok = false;
  kxsefo(false, errmes);
  // The record length is 2 + 4 * (3 + 1) = 18 bytes, which the unit must report below.
  opdpfn(un, "w.dir", "new", "unformatted", 2, 3, 1, ok, errmes);
  ASSERT_TRUE(ok);
  EXPECT_EQ(run.out(), "");
  rt::unit_info info;
  ASSERT_TRUE(rt::inquire_unit(un, info).ok());
  EXPECT_EQ(info.recl, 18);
  EXPECT_EQ(info.access, "DIRECT");
  // Writes record 2 without record 1. The file must still hold two whole records, 2 * 18 = 36
  // bytes, although only two bytes were given.
  ASSERT_TRUE(rt::direct_write(un, 2, rt::as_record_bytes(std::string_view("ab"))).ok());
  clfile(un, "keep", errmes);
  EXPECT_EQ(fs::file_size("w.dir"), 36u);

  // In the formatted form the record length is `numc` alone, here 2. The existing file is deleted
  // first, and that is reported even with the echo turned off.
  opdpfn(un, "w.dir", "NEW", "formatted", 2, 0, 0, ok, errmes);
  ASSERT_TRUE(ok);
  EXPECT_THAT(run.out_lines(), ElementsAre(" ", "   (Existing file 'w.dir' has been deleted.)"));
  // The new file is made beside its name, which it takes when closed.
  EXPECT_FALSE(fs::exists("w.dir"));
  // rt::file_now gives the place where the file is while it is being made; nothing has been
  // written to it yet.
  EXPECT_EQ(fs::file_size(rt::file_now("w.dir")), 0u);
  ASSERT_TRUE(rt::inquire_unit(un, info).ok());
  EXPECT_EQ(info.recl, 2);

  run.clear();
  std::int32_t u2 = file_run::new_unit();
  // A missing direct-access file is reported in its own wording, with the IOSTAT value first, and
  // not in the text used for sequential files.
  opdpfn(u2, "none.dir", "old", "unformatted", 1, 1, 1, ok, errmes);
  EXPECT_FALSE(ok);
  EXPECT_THAT(run.out_lines(), ElementsAre("      (IOSTAT value is 5003.)", " ", "  **UNABLE TO OPEN FILE 'none.dir'.", " ",
                                           "  This may be because this file does not exist, or",
                                           "   because this is not a legal file name, or",
                                           "    for one of several other reasons."));
  // The trailing blank makes the status invalid here too, but the exit code is 1 and the message
  // differs from that of opflpn.
  EXPECT_EQ(exit_code_of([&] { opdpfn(u2, "x", "old ", "formatted", 1, 0, 0, ok, errmes); }), 1);
  EXPECT_EQ(errmes, "E-UNEXPECTED STATUS OR TYPE");
}

}  // namespace
