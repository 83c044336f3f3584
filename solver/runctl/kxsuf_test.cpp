/*
 * Checks the suffix routines of kxsuf.h and the path and temporary name routines of kxpath.h,
 * mostly through small tables of inputs and wanted results. Calls that should stop the run go
 * through exit_code_of, and `errmes` is then compared with the message they left. The temporary
 * name tests create real files in the current folder, and later steps build on files and locks
 * left by earlier ones, so the order of the calls within a test matters.
 */
#include "solver/runctl/kxsuf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "solver/runctl/file_test_support.h"
#include "solver/base/kxbas1_variables.h"
#include "solver/runctl/kxpath.h"
#include "solver/runctl/run_lock.h"
#include "runtime/lock_file.h"

namespace {

using kx_testing::exit_code_of;
using kx_testing::file_run;
using testing::Contains;

TEST(FileKinds, SuffixesOfCodewords) {
  file_run run;
  rt::errmes_t errmes;
  struct Case {
    std::string_view code;
    std::string_view suffix;
  };
  // "eq  " shows that trailing blanks of a codeword are ignored; "smd" and "kespie_print" have
  // suffixes that cannot be derived from the codeword.
  for (const Case& c : {Case{"eq  ", ".eq4"}, Case{"smd", ".d4t"}, Case{"kespie_print", ".pi5"}, Case{"sln", ".sl4"},
                        Case{"inx", ".inx"}, Case{"log", ".log"}}) {
    rt::ftext<4> suf;
    std::int32_t lsuf = 0;
    kxsuf(c.code, suf, lsuf, errmes);
    EXPECT_EQ(suf.view(), c.suffix) << c.code;
    EXPECT_EQ(lsuf, 4);
  }
  // The same suffix goes into a text that is too long and one that is too short: the first is
  // padded to 20 characters, the second keeps only ".lu".
  rt::ftext<20> wide;
  rt::ftext<3> narrow;
  std::int32_t lsuf = 0;
  kxsuf("lu", wide, lsuf, errmes);
  EXPECT_EQ(wide.view(), ".lu4                ");
  kxsuf("lu", narrow, lsuf, errmes);
  EXPECT_EQ(narrow.view(), ".lu");
  EXPECT_EQ(kxsuf_message_name("sln"), "Solution file");
  EXPECT_EQ(kxsuf_message_name("rhs"), "");

  // Cleared so that the 4 expected after the failed lookup must come from that call.
  lsuf = 0;
  EXPECT_EQ(exit_code_of([&] { kxsuf("EQ", wide, lsuf, errmes); }), 1);
  EXPECT_EQ(errmes, "E-Unknown codeword: EQ");
  EXPECT_EQ(lsuf, 4);
}

TEST(FileKinds, ChangingAndRemovingSuffixes) {
  file_run run;
  rt::errmes_t errmes;
  rt::ftext<20> out;
  kxchsf("model.sl4", ".sl4", ".slc", out, errmes);
  EXPECT_EQ(out, "model.slc");
  // Letter case counts in kxchsf, so ".SL4" does not match ".sl4"; in kxomsf below ".CMF" does
  // remove ".cmf".
  EXPECT_EQ(exit_code_of([&] { kxchsf("model.sl4", ".SL4", ".slc", out, errmes); }), 1);
  EXPECT_EQ(errmes, "E-OrigFileName does not end with OrigFileSuffix");

  rt::ftext<12> s("run1.cmf");
  errmes = "";
  kxomsf(s, ".CMF", errmes);
  EXPECT_EQ(s, "run1");
  // The suffix is already gone, so a second call must change nothing.
  kxomsf(s, ".CMF", errmes);
  EXPECT_EQ(s, "run1");
  rt::ftext<12> quoted("\"run2.cmf\"");
  kxomsf(quoted, ".cmf", errmes);
  EXPECT_EQ(quoted, "run2");
  // A name of one character is returned untouched, even when it equals the suffix.
  rt::ftext<1> one("x");
  kxomsf(one, "x", errmes);
  EXPECT_EQ(one, "x");

  struct Case {
    std::string_view orig, suffix, want;
  };
  // The last two rows have a "." in a folder name: it must neither count as the start of a suffix
  // nor cut the folder off.
  for (const Case& c : {Case{"a.b.cmf", ".log", "a.b.log"}, Case{"run1", ".log", "run1.log"},
                        Case{"../data/run1", ".log", "../data/run1.log"},
                        Case{"./x.y/run1.cmf", ".sl4", "./x.y/run1.sl4"}}) {
    kxcfe(c.orig, c.suffix, out, errmes);
    EXPECT_EQ(out, c.want) << c.orig;
  }
  rt::ftext<5> small;
  // Exit code 4 goes with prog_err_id, while the user_err_id stops above give 1.
  EXPECT_EQ(exit_code_of([&] { kxcfe("run1", ".log", small, errmes); }), 4);
  EXPECT_EQ(errmes, "E-NEWFN not long enough");

  kxshfn("/x/y/run1.cmf", out, errmes);
  EXPECT_EQ(out, "run1.cmf");
  kxshfn("run1.cmf", out, errmes);
  EXPECT_EQ(out, "run1.cmf");
}

TEST(PathNames, FullPathNames) {
  file_run run;
  rt::errmes_t errmes;
  struct Case {
    std::string_view dir, rel, want;
  };
  // Covers a trailing separator, repeated "./" steps, a climb to the root, a "../" in the middle
  // of the name, an absolute name that replaces the folder, an empty folder and the root itself.
  const Case cases[] = {
      {"/work/sim", "x.har", "/work/sim/x.har"},
      {"/work/sim/", "x.har", "/work/sim/x.har"},
      {"/work/sim", "./x.har", "/work/sim/x.har"},
      {"/work/sim", "../data/x.har", "/work/data/x.har"},
      {"/work/sim", "../../x", "/x"},
      {"/work/sim", "./././x", "/work/sim/x"},
      {"/work/sim", "a/../b", "/work/sim/b"},
      {"/work/sim", "/temp/x.har", "/temp/x.har"},
      {"", "x.har", "x.har"},
      {"/", "x", "/x"},
  };
  for (const Case& c : cases) {
    rt::ftext<512> full;
    kxflpn(c.dir, c.rel, full, errmes);
    EXPECT_EQ(full, c.want) << c.dir << " + " << c.rel;
  }
  // Checked once after the loop, since `errmes` is shared by the rows.
  EXPECT_EQ(errmes, "");
}

TEST(PathNames, IllegalCombinationsAndLongNames) {
  {
    file_run run;
    rt::errmes_t errmes;
    rt::ftext<512> full;
    EXPECT_EQ(exit_code_of([&] { kxflpn("/work", ".x", full, errmes); }), 4);
    EXPECT_EQ(errmes, "E-Unexpected RelativeName starting with .");
    // The folder is written on a line of its own, with one blank from the message text and one put
    // in front by the output.
    EXPECT_THAT(run.out_lines(), Contains("  DirectoryName=\"/work\", "));
  }
  {
    file_run run;
    rt::errmes_t errmes;
    rt::ftext<512> full;
    // "work" has no separator to cut at, so the step up fails; "/work" would give the root.
    EXPECT_EQ(exit_code_of([&] { kxflpn("work", "../x", full, errmes); }), 4);
    EXPECT_EQ(errmes, "E-Expect / in DirectoryName here");
  }
  {
    file_run run;
    rt::errmes_t errmes;
    // Starts with a value, so that the blank result below proves kxflpn cleared it.
    rt::ftext<512> full("old");
    // The folder is 1 + 600 = 601 characters long; the separator and "x" bring the result to the
    // 603 named in the message.
    std::string dir = "/" + std::string(600, 'd');
    EXPECT_EQ(exit_code_of([&] { kxflpn(dir, "x", full, errmes); }), 1);
    EXPECT_EQ(errmes, "E-Output name too long");
    EXPECT_EQ(rt::len_trim(full), 0u);
    EXPECT_THAT(run.out_lines(), Contains(" Length 603 of output name is larger than the allowed maximum of 512."));
  }
}

TEST(PathNames, TemporaryNamesAreTakenExclusively) {
  file_run run;
  rt::errmes_t errmes;
  // With the nine one-digit names taken, the next name must be the first with two digits.
  for (int k = 1; k <= 9; ++k) file_run::put_file("kxxx" + std::to_string(k) + ".tmp", "");
  rt::ftext<512> name;
  kxtmpn(".tmp", name, errmes);
  EXPECT_EQ(name, "kxx10.tmp");
  EXPECT_TRUE(std::filesystem::exists("kxx10.tmp"));  // taken by creating it
  kxtmpn(".tmp", name, errmes);
  EXPECT_EQ(name, "kxx11.tmp");

  // Declared as long as `name`, so the two are compared and "kxxx1.log" is passed over without
  // being created. That leaves it free for the call with `short_nothis`.
  rt::ftext<512> nothis("kxxx1.log");
  kxtmn2(".log", nothis.view(), name, errmes);
  EXPECT_EQ(name, "kxxx2.log");
  EXPECT_FALSE(std::filesystem::exists("kxxx1.log"));
  rt::ftext<12> short_nothis("kxxx1.log");  // other declared length: not the same name
  rt::ftext<9> short_name;
  kxtmn2(".log", short_nothis.view(), short_name, errmes);
  EXPECT_EQ(short_name, "kxxx1.log");

  // These two loops take all 99 names, which forces the fallback name.
  for (int k = 10; k <= 99; ++k) file_run::put_file("kxx" + std::to_string(k) + ".w", "");
  for (int k = 1; k <= 9; ++k) file_run::put_file("kxxx" + std::to_string(k) + ".w", "");
  kxtmpn(".w", name, errmes);
  EXPECT_EQ(name, "kxxxx.w");

  EXPECT_EQ(nlfnam("   ", 0, errmes), 1);
  EXPECT_EQ(nlfnam("ab  ", 0, errmes), 2);
}

// A temporary name is the run's with its writer's lock: one another run
// still holds (it made and took away such a file, and runs on) is passed
// over. The empty file that holds a name goes when the run lets the name
// go; a file the run filled under it stays.
TEST(PathNames, ATemporaryNameIsTakenWithItsLockAndItsEmptyFileGoesWithIt) {
  file_run run;
  rt::errmes_t errmes;
  // Stands in for another run: the lock on the first name is held although no file of that name
  // exists, so creating the file succeeds and claiming it fails.
  const rt::lock_attempt other = rt::take_lock_file(".kxxx1.tmq.writing");
  ASSERT_EQ(other.what, rt::lock_attempt::outcome::taken) << other.why;
  rt::ftext<512> name;
  kxtmpn(".tmq", name, errmes);
  EXPECT_EQ(name, "kxxx2.tmq");
  // The empty file made before the claim failed must have been removed again.
  EXPECT_FALSE(std::filesystem::exists("kxxx1.tmq"));
  EXPECT_TRUE(std::filesystem::exists(".kxxx2.tmq.writing"));
  run_lock::let_output_go("kxxx2.tmq");
  EXPECT_FALSE(std::filesystem::exists("kxxx2.tmq"));
  EXPECT_FALSE(std::filesystem::exists(".kxxx2.tmq.writing"));

  // The first name is still locked, so the second, just let go, is handed out again.
  kxtmpn(".tmq", name, errmes);
  EXPECT_EQ(name, "kxxx2.tmq");
  // Once the file has content, letting the name go must not delete it.
  file_run::put_file("kxxx2.tmq", "the run's own\n");
  run_lock::let_output_go("kxxx2.tmq");
  EXPECT_TRUE(std::filesystem::exists("kxxx2.tmq"));
  rt::release_lock_file(other.fd, ".kxxx1.tmq.writing");
}

TEST(PathNames, ProgramAndCurrentFolderAreRecorded) {
  file_run run;
  rt::errmes_t errmes;
  kxpncd(errmes);
  const auto& v = kxbas1_variables::state;
  EXPECT_TRUE(v.currentdirectoryknown);
  EXPECT_EQ(v.currentdirectory.trimmed(), std::filesystem::current_path().string());
  EXPECT_TRUE(v.programfullpathnameknown);
  EXPECT_THAT(run.out_lines(), Contains("  Current directory is: " + std::filesystem::current_path().string()));
  // Only the start is compared, as the path of the test program depends on where it was built; the
  // "/" shows that it is absolute.
  EXPECT_THAT(run.out_lines(), Contains(testing::StartsWith("  Full path name of running EXE is: /")));
}

}  // namespace
