#include "solver/runctl/kxclose.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "solver/base/numfmt.h"
#include "solver/base/termination_types.h"
#include "solver/runctl/file_test_support.h"
#include "solver/runctl/ioerr.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/base/run_control.h"

namespace {

namespace fs = std::filesystem;
using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::Contains;
using testing::ElementsAre;

bool registered(std::int32_t unit) {
  for (auto* e = termination_types::state.ft_start.get(); e; e = e->next.get())
    if (e->unit_nr == unit) return true;
  return false;
}

std::int32_t open_text(const std::string& name, std::string_view status = "new") {
  std::int32_t un = file_run::new_unit();
  rt::errmes_t errmes;
  bool ok = false;
  kxsefo(false, errmes);
  opflpn(un, name, status, "formatted", ok, errmes);
  EXPECT_TRUE(ok) << name;
  return un;
}

TEST(Closing, KeepDeleteAndTemporaryCopies) {
  file_run run;
  rt::errmes_t errmes;
  std::int32_t u1 = open_text("k.txt");
  std::int32_t u2 = open_text("d.txt");
  std::int32_t u3 = open_text("t.txt");
  kxuni2("tempcopy", u3, std::string_view(), errmes);
  clfile(u1, "keep", errmes);
  clfile(u2, "delete", errmes);
  clfile(u3, "keep", errmes);  // a converted copy goes with its close
  EXPECT_EQ(errmes, "");
  EXPECT_TRUE(fs::exists("k.txt"));
  EXPECT_FALSE(fs::exists("d.txt"));
  EXPECT_FALSE(fs::exists("t.txt"));
  EXPECT_FALSE(registered(u1) || registered(u2) || registered(u3));
  rt::ftext<1> ans;
  kxuni2("tempc?", u3, ans.ref(), errmes);
  EXPECT_EQ(ans.view(), "n");
  EXPECT_EQ(run.out(), "");
}

TEST(Closing, UnitsTheTableNeverHandedOutAreClosedToo) {
  file_run run;
  rt::errmes_t errmes;
  for (std::int32_t un : {60, 2000}) {
    const std::string name = "raw" + std::to_string(un);
    rt::open_spec spec{.name = name, .status = rt::open_status::replace};
    ASSERT_TRUE(rt::open_unit(un, spec).ok());
    clseq(un, "keep", errmes);
    EXPECT_EQ(errmes, "");
    rt::unit_info info;
    ASSERT_TRUE(rt::inquire_unit(un, info).ok());
    EXPECT_FALSE(info.opened);
  }
  EXPECT_TRUE(fs::exists("raw60"));
}

TEST(Closing, StatusMustBeLowerCase) {
  {
    file_run run;
    rt::errmes_t errmes;
    std::int32_t un = open_text("k.txt");
    EXPECT_EQ(exit_code_of([&] { clfile(un, "KEEP", errmes); }), 4);
    EXPECT_THAT(run.out_lines(), Contains("  Status must be lowercase 'keep' or 'delete'"));
    EXPECT_THAT(run.out_lines(), Contains("   (E-Unexpected status)"));
  }
  {
    file_run run;
    rt::errmes_t errmes("E-an earlier error");
    std::int32_t un = open_text("k.txt");
    clfile(un, "KEEP", errmes);
    EXPECT_THAT(run.out_lines(), ElementsAre("  (In subroutine CLFILE,", "   status set to 'keep' for file in fatal error situation.)"));
    EXPECT_TRUE(fs::exists("k.txt"));
    EXPECT_FALSE(registered(un));
    EXPECT_EQ(errmes, "E-an earlier error");
  }
}

TEST(Closing, RetriesAFailingClose) {
  file_run run;
  rt::errmes_t errmes;
  std::int32_t un = open_text("k.txt");
  int failures = 2;
  rt::set_io_fault_hook([&](rt::io_op op, std::int32_t) -> std::int32_t {
    return op == rt::io_op::close && failures-- > 0 ? rt::iostat::system_error : 0;
  });
  clfile(un, "keep", errmes);
  EXPECT_EQ(run.slept_ms, 2000);
  EXPECT_THAT(run.out_lines(), ElementsAre("  [CLFILE. Success with ThisTry=3. UNIT=" + std::to_string(un) + ".]"));
  EXPECT_FALSE(registered(un));

  // Four failures: an error handed back, or silence in a clean-up.
  run.clear();
  std::int32_t u2 = open_text("k2.txt");
  rt::set_io_fault_hook([](rt::io_op op, std::int32_t) { return op == rt::io_op::close ? rt::iostat::system_error : 0; });
  clfile(u2, "keep", errmes);
  EXPECT_EQ(errmes, "E-Error closing unit");
  EXPECT_THAT(run.out_lines(), Contains("    ** ERROR closing file attached to unit number " + rt::fmt_i(u2, 6) + "."));
  EXPECT_THAT(run.out_lines(), Contains("       (IOSTAT value is   5009.)"));
  run.clear();
  errmes = "E-cleaning up";
  clfile(u2, "keep", errmes);
  EXPECT_EQ(run.out(), "");
  EXPECT_TRUE(registered(u2));
}

// A close that fails for real (what was written cannot reach the disk: a
// file size limit stands for a full folder here) has let the file go: it
// ends the run with the system's reason and the file, never tried again
// and then called a success with nothing written.
TEST(Closing, AFileThatCouldNotBeWrittenIsAFailureWithItsReason) {
  file_run run;
  rt::errmes_t errmes;
  std::int32_t un = open_text("full.txt");
  for (int k = 0; k < 200; ++k) ASSERT_TRUE(rt::write_line(un, std::string(40, 'x')).ok());
  EXPECT_EQ(kx_testing::exit_code_with_files_limited_to(1024, [&] { clfile(un, "keep", errmes); }), 1);
  EXPECT_EQ(errmes.trimmed(), "E-Write failed on 'full.txt': File too large");
  EXPECT_EQ(run.slept_ms, 0) << "tried again";
  EXPECT_THAT(run.out(), testing::HasSubstr("File too large.)"));
  EXPECT_THAT(run.out(), testing::Not(testing::HasSubstr("Success with ThisTry")));
  EXPECT_FALSE(fs::exists("full.txt") && fs::file_size("full.txt") == 200 * 41) << "the file whole";
}

TEST(Positioning, EndseqPlacesAfterTheLastRecord) {
  file_run run;
  rt::errmes_t errmes;
  bool endok = false;
  // Empty unformatted file.
  std::int32_t un = file_run::new_unit();
  bool ok = false;
  kxsefo(false, errmes);
  opflpn(un, "e.bin", "new", "unformatted", ok, errmes);
  endseq(un, "unformatted", endok, errmes);
  EXPECT_TRUE(endok);
  // Text file: a line written after endseq comes last.
  std::int32_t ut = open_text("t.txt");
  ASSERT_TRUE(rt::write_line(ut, "one").ok());
  ASSERT_TRUE(rt::write_line(ut, "two").ok());
  endseq(ut, "FORMATTED", endok, errmes);
  EXPECT_TRUE(endok);
  ASSERT_TRUE(rt::write_line(ut, "three").ok());
  clseq(ut, "keep", errmes);
  EXPECT_EQ(file_run::file_text("t.txt"), "one\ntwo\nthree\n");
  // Header Array files of 0 and 1 bytes need no read; longer ones end at their size.
  for (std::string content : {std::string(), std::string("x"), std::string("abcdefgh")}) {
    file_run::put_file("h.har", content);
    std::int32_t uh = file_run::new_unit();
    std::int32_t acrecl = 0;
    opseq(uh, "h.har", "old", "stream", 0, acrecl, ok, errmes);
    ASSERT_TRUE(ok);
    endok = false;
    endseq(uh, "header", endok, errmes);
    EXPECT_TRUE(endok);
    rt::unit_info info;
    ASSERT_TRUE(rt::inquire_unit(uh, info).ok());
    EXPECT_EQ(info.position, content.size() <= 1 ? 1 : static_cast<std::int64_t>(content.size()) + 1);
    clseq(uh, "keep", errmes);
  }
  EXPECT_EQ(exit_code_of([&] { endseq(un, "text", endok, errmes); }), 1);
  EXPECT_EQ(errmes, "E-UNEXPECTED FILE TYPE");
}

TEST(Positioning, RewindAndBackspace) {
  file_run run;
  rt::errmes_t errmes;
  std::int32_t un = open_text("t.txt");
  for (std::string_view l : {"a", "b", "c"}) ASSERT_TRUE(rt::write_line(un, l).ok());
  kxbsp(un, 0, errmes);
  kxbsp(un, 2, errmes);
  std::string line;
  ASSERT_TRUE(rt::read_line(un, line).ok());
  EXPECT_EQ(line, "b");
  kxrew(un, errmes);
  ASSERT_TRUE(rt::read_line(un, line).ok());
  EXPECT_EQ(line, "a");
  EXPECT_EQ(errmes, "");

  rt::set_io_fault_hook([](rt::io_op op, std::int32_t) {
    return op == rt::io_op::rewind || op == rt::io_op::backspace ? rt::iostat::system_error : 0;
  });
  kxrew(un, errmes);
  EXPECT_EQ(errmes, "E-ERROR REWINDING FILE");
  EXPECT_THAT(run.out_lines(), Contains("    ** ERROR rewinding file attached to unit number " + rt::fmt_i(un, 6) + "."));
  EXPECT_EQ(exit_code_of([&] { kxbsp(un, 1, errmes); }), 1);
  EXPECT_EQ(errmes, "E-ERROR backspacing file");
}

TEST(Deleting, FilesFoldersAndEndOfRunRecords) {
  file_run run;
  rt::errmes_t errmes;
  file_run::put_file("gone.txt", "x");
  kxd1fl("gone.txt", true, errmes);
  EXPECT_FALSE(fs::exists("gone.txt"));
  EXPECT_EQ(run.slept_ms, 1000);  // one attempt, one wait
  run.slept_ms = 0;
  kxdflifex("never.txt", true, errmes);
  EXPECT_EQ(run.slept_ms, 0);

  // The run-time method: open and close with delete, echo of opening kept off.
  file_run::put_file("rt.txt", "x");
  kxtd1fl("rt.txt", kRuntimeDeleteMethod, errmes);
  EXPECT_FALSE(fs::exists("rt.txt"));
  EXPECT_EQ(run.out(), "");
  EXPECT_EQ(exit_code_of([&] { kxtd1fl("x", "del", errmes); }), 4);
  EXPECT_EQ(errmes, "E-Unexpected MethodToUse del");

  file_run again;
  fs::create_directories("w/sub");
  file_run::put_file("w/a.txt", "x");
  file_run::put_file("w/b.har", "x");
  file_run::put_file("w/sub/c.txt", "x");
  // A folder this run did not make is left alone.
  kxdfld("w", errmes);
  EXPECT_TRUE(fs::exists("w/a.txt") && fs::exists("w/b.har"));
  rt::errmes_t made;
  kxmkownfolder("w", made);
  EXPECT_EQ(made.trimmed(), "");
  kxdfld("w", errmes);
  EXPECT_FALSE(fs::exists("w/a.txt") || fs::exists("w/b.har"));
  EXPECT_TRUE(fs::exists("w/sub/c.txt"));

  bool dfro = false;
  std::int32_t un = 77;
  rt::ftext<512> name("ignored");
  kxdfro("so", dfro, un, name, errmes);
  dfro = true;
  un = 0;
  kxdfro("?o", dfro, un, name, errmes);
  EXPECT_FALSE(dfro);
  EXPECT_EQ(un, -1000);
  EXPECT_EQ(rt::len_trim(name), 0u);
  dfro = true;
  un = 61;
  name = "err.txt";
  kxdfro("se", dfro, un, name, errmes);
  dfro = false;
  name.blank();
  kxdfro("?e", dfro, un, name, errmes);
  EXPECT_TRUE(dfro);
  EXPECT_EQ(un, 61);
  EXPECT_EQ(name, "err.txt");
  errmes = "";
  EXPECT_EQ(exit_code_of([&] { kxdfro("xx", dfro, un, name, errmes); }), 4);
  EXPECT_EQ(errmes, "E-Unexpected ACTION xx");
}

TEST(IoErrorReports, RunTimeTextsAndFileNames) {
  file_run run;
  kxtios(5008);
  EXPECT_THAT(run.out_lines(),
              ElementsAre(" ", " %% Run-time library error message is:", " Tried to read past end-of-file record", " "));
  run.clear();
  kxtios(5002);
  EXPECT_EQ(run.out(), "");
  kxbas1_variables::state.iomsgstring = "Cannot open 'x': Permission denied";
  kxtios(5002);
  EXPECT_THAT(run.out_lines(), Contains(" Cannot open 'x': Permission denied"));
  kxbas1_variables::state.iomsgstring.blank();

  rt::errmes_t errmes;
  std::string name41 = std::string(37, 'n') + ".txt";
  std::int32_t un = open_text(name41);
  run.clear();
  std::string mes30(30, 'm');
  kxiefn(0, un, mes30, errmes);
  EXPECT_THAT(run.out_lines(), ElementsAre(" (" + mes30 + " '" + name41 + "'.)"));
  std::string name42 = std::string(38, 'n') + ".txt";
  std::int32_t u2 = open_text(name42);
  run.clear();
  kxiefn(0, u2, mes30, errmes);
  EXPECT_THAT(run.out_lines(), ElementsAre(" (" + mes30, "   '" + name42 + "'.)"));

  run.clear();
  errmes = "E-earlier";
  kxiefn(0, 300, "no file here", errmes);
  EXPECT_EQ(run.out(), "");
  EXPECT_EQ(errmes, "E-earlier");
  errmes = "";
  kxiefn(0, 300, "no file here", errmes);
  EXPECT_EQ(errmes, "E-INQUIRE ERROR");
}

TEST(IoErrorReports, StopsReadWriteAndAppend) {
  file_run run;
  rt::errmes_t errmes;
  std::int32_t un = open_text("log.txt");
  kxwerr(un, 5009, errmes);
  EXPECT_EQ(errmes, "E-WRITE ERROR");
  EXPECT_EQ(kxrun.KXRCON[24], 'y');
  kxeofe(un, errmes);
  EXPECT_EQ(errmes, "E--END OF FILE DURING READ");
  kxrerr(un, -1, errmes);
  EXPECT_EQ(errmes, "E-Read error");
  EXPECT_THAT(run.out_lines(), Contains(" end-of-file condition occurred"));

  file_run::put_file("empty.txt", "");
  file_run::put_file("lines.txt", "first   \n\n" + std::string(300, 'x') + "\n");
  errmes = "";
  kxaptf(un, "empty.txt", errmes);
  kxaptf(un, "lines.txt", errmes);
  EXPECT_EQ(errmes, "");
  clseq(un, "keep", errmes);
  EXPECT_EQ(file_run::file_text("log.txt"), "first\n \n" + std::string(256, 'x') + "\n");
  EXPECT_EQ(exit_code_of([&] { kxaptf(un, "missing.txt", errmes); }), 1);
}

}  // namespace
