/*
 * Runs the working-folder routines on real files and checks the results on disk together with the
 * text of the dialogs. Answers are queued on `seam` before the call that asks for them. Dialog(n)
 * counts the dialogs of the whole test, so one message more or less shifts the later indexes.
 */
#include "gui/sim/workdir.h"

#include <sys/stat.h>

#include <filesystem>

#include "gui/main/app_test_support.h"

namespace fs = std::filesystem;

namespace {

using namespace simdet;
using app_test::ReadFile;
using app_test::WriteFile;

class WorkdirTest : public app_test::AppTest {};

// There are 21 masks, so the last one stands alone on the fifth line, and no line break follows
// it.
TEST_F(WorkdirTest, MasksText) {
  EXPECT_EQ(ListDrvlDelMasks(),
            "  ??\?-???\?-*.har  ???\?-*.txt  *.csv  *.bot  *.top\r\n"  // "\?": no trigraph
            "  *.rsl  *.sl4  *.slc  *.sli  *.sol\r\n"
            "  *.udc  *.bak  *.log  ???\?-*.cmf  *.ds3\r\n"
            "  *.ds4  *.ds5  *.aal  *.xx  batchjob*.ds?\r\n"
            "  *assert-arith-fail.har");
}

// The expected order is that of the masks, not of the names: a.CSV comes before RUN.LOG because
// "*.csv" stands before "*.log". batchjob3.ds4 matches both "*.ds4" and "batchjob*.ds?" but is
// listed once. keep.cmf stays because its fifth character is not a hyphen.
TEST_F(WorkdirTest, CleanupListsOnceIgnoringCaseAndDeletesOnOk) {
  const std::string w = path("work");
  for (const char* n : {"bas-1998-x.har", "batchjob3.ds4", "RUN.LOG", "a.CSV", "shocks.har", "keep.cmf", ".hidden.log",
                        "pol1-1999.cmf"})
    WriteFile(w + "/" + n, "12345");
  fs::create_directories(w + "/dir.log");
  fs::create_symlink(w + "/shocks.har", w + "/link.log");
  int count = 0;
  std::int64_t size = 0;
  std::vector<std::string> list;
  ListJunkDrvlFolder(w, list, count, size);
  EXPECT_EQ(list, (std::vector<std::string>{"bas-1998-x.har", "a.CSV", "RUN.LOG", "pol1-1999.cmf", "batchjob3.ds4"}));
  EXPECT_EQ(count, 5);
  // Five listed files of 5 bytes each.
  EXPECT_EQ(size, 25);

  seam->Answer(wnd::mrCancel);
  EXPECT_EQ(CleanupWorkdir(), 0);
  EXPECT_TRUE(fs::exists(w + "/RUN.LOG"));
  // The list is written before the question is put, so it is there after Cancel too. JUNK.LST
  // matches none of the masks and so does not list itself.
  EXPECT_EQ(ReadFile(w + "/JUNK.LST"), "bas-1998-x.har\r\na.CSV\r\nRUN.LOG\r\npol1-1999.cmf\r\nbatchjob3.ds4\r\n");
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_NE(Dialog(0).Text.find("Identified 5 such files, size "), std::string::npos);
  EXPECT_NE(Dialog(0).Text.find("If you press OK, those files will be DELETED."), std::string::npos);

  // Two answers are needed: one for the confirmation, one for the report of the deletion. With the
  // cancelled question as Dialog(0), that report is Dialog(2).
  seam->Answer(wnd::mrOk);
  seam->Answer(wnd::mrOk);
  EXPECT_EQ(CleanupWorkdir(), 5);
  EXPECT_EQ(Dialog(2).Text, "Deleted 5 files from folder:\r\n  " + w);
  // symlink_status looks at link.log itself; plain exists would follow it to shocks.har.
  for (const char* n : {"shocks.har", "keep.cmf", ".hidden.log", "dir.log", "link.log"})
    EXPECT_TRUE(fs::exists(fs::symlink_status(w + "/" + n))) << n;

  // Nothing left: the list file is still written, empty, and nothing is asked.
  seam->Answer(wnd::mrOk);
  EXPECT_EQ(CleanupWorkdir(), 0);
  EXPECT_EQ(ReadFile(w + "/JUNK.LST"), "");
  EXPECT_EQ(Dialog(3).Type, "information");
}

TEST_F(WorkdirTest, ScenariosListedOldestFirstAndDeleted) {
  const std::string w = path("work");
  // The times are set by hand because files written in quick succession could get equal ones, and
  // ties are sorted by name: mid, new, old.
  auto make = [&](const std::string& stem, std::int64_t t, bool ds2) {
    WriteFile(w + "/" + stem + ".ds1", "x");
    if (ds2) WriteFile(w + "/" + stem + ".ds2", "x");
    fs::last_write_time(w + "/" + stem + ".ds1",
                        fs::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(t))));
  };
  make("new", 1300000000, true);
  make("old", 1100000000, true);
  // The oldest of all, but without a ".ds2", so it must not appear in the list.
  make("lonely", 1000000000, false);
  make("mid", 1200000000, true);
  WriteFile(w + "/mid.ds0", "desc");
  WriteFile(w + "/mid.ds3", "run record");
  EXPECT_EQ(FindScenariosInDir(w), (std::vector<std::string>{"old.ds1", "mid.ds1", "new.ds1"}));

  seam->Answer(wnd::mrOk);
  EXPECT_EQ(DeleteScenarios(w, {"mid.ds1", "old.ds1"}), 2);
  EXPECT_EQ(Dialog(0).Text, "Have deleted the following 2 scenarios from\r\n" + w + " :\r\nmid.ds1\r\nold.ds1");
  EXPECT_FALSE(fs::exists(w + "/mid.ds0"));
  EXPECT_TRUE(fs::exists(w + "/mid.ds3")) << "run records stay";
  EXPECT_EQ(FindScenariosInDir(w), (std::vector<std::string>{"new.ds1"}));

  // A scenario whose files cannot be removed is not counted and is named.
  if (::geteuid() != 0) {
    // Removing a file needs write permission on its folder, so mode 0500 makes the deletion fail.
    // Root is not held back by the mode, hence the test on the user id. The mode is put back
    // afterwards so that the folder can be emptied.
    fs::create_directories(w + "/ro");
    WriteFile(w + "/ro/s.ds1", "x");
    WriteFile(w + "/ro/s.ds2", "x");
    ::chmod((w + "/ro").c_str(), 0500);
    seam->Answer(wnd::mrOk);
    EXPECT_EQ(DeleteScenarios(w + "/ro", {"s.ds1"}), 0);
    EXPECT_NE(Dialog(1).Text.find("Could not delete the following files:\r\n" + w + "/ro/s.ds1"), std::string::npos);
    ::chmod((w + "/ro").c_str(), 0700);
  }
}

// From 1997, lengths 1, 1, 2, 1, 1 end the periods in 1998, 1999, 2001, 2002 and 2003. Without the
// first two, the data start in 1999 and the new first period, of length 2, ends in 2001. Columns 1
// and 4 are the outer ones of the four that move.
TEST_F(WorkdirTest, OmittingTwoOfFivePeriods) {
  TSimRecord& r = R();
  r.NumYear = 5;
  r.StartDataYear = 1997;
  const int lengths[] = {1, 1, 2, 1, 1};
  for (int i = 1; i <= 5; ++i) {
    r.LengthPeriods[i] = lengths[i - 1];
    r.CMFbits[i][1] = "c" + std::to_string(i);
    r.CMFbits[i][4] = "s" + std::to_string(i);
  }
  // The years must be worked out before the call, which takes the new starting year from them.
  CalcDataYearForPeriod(r);
  EXPECT_FALSE(OmitPeriodsAtStart(r, 5)) << "never all periods";
  EXPECT_FALSE(OmitPeriodsAtStart(r, 0));
  ASSERT_TRUE(OmitPeriodsAtStart(r, 2));
  EXPECT_EQ(r.NumYear, 3);
  EXPECT_EQ(r.StartDataYear, 1999);
  EXPECT_EQ(r.LengthPeriods[1], 2);
  EXPECT_EQ(r.LengthPeriods[2], 1);
  EXPECT_EQ(r.LengthPeriods[3], 1);
  EXPECT_EQ(r.CMFbits[1][1], "c3");
  EXPECT_EQ(r.CMFbits[3][4], "s5");
  EXPECT_EQ(r.DataYearForPeriod[1], 2001);
}

TEST_F(WorkdirTest, DescriptionCreatedOnceListingTheSimNames) {
  model.ModelName = "vosk";
  dravol::state.DoNotRerunBaseWithPolClosures = true;
  // A rerun name is set so that its absence from the heading shows the effect of the flag above.
  R().SimName[2] = "RR1";
  const std::string name = EditSimDescriptionProcedure(true);
  const std::string text = ReadFile(name);
  // rfind with position 0 tests only the beginning of the text; the expected part stops before the
  // date, which changes with each run.
  EXPECT_EQ(text.rfind("Simulation Description for Sim Names:\r\n   Base: " + R().SimName[1] + "   Policy: " +
                           R().SimName[3] + "\r\nThis Simulation Description file was begun on ",
                       0),
            0u);
  EXPECT_NE(text.find(" when the Working Directory was:\r\n   " + R().SimDir + "\r\n \r\n"), std::string::npos);
  seam->Answer(wnd::mrOk);
  EXPECT_EQ(EditSimDescriptionProcedure(false), name);
  // The silent call showed nothing, so the first dialog belongs to the second call.
  EXPECT_EQ(Dialog(0).Text, "The current Simulation Description for these Simulation Details\r\n is in the file\r\n   " +
                                name + "\r\nYou may edit this file and then save the changes.");
  EXPECT_EQ(ReadFile(name), text) << "an existing description is never rewritten";
}

// A description that cannot be written (its folder is gone) is reported,
// silent or not, and the editor is not opened on it.
TEST_F(WorkdirTest, DescriptionThatCannotBeWrittenIsReported) {
  model.ModelName = "vosk";
  R().SimDir = path("work/gone");
  for (const bool silent : {true, false}) {
    // The old seam is destroyed before the new one is built, and each round starts with no dialogs
    // shown. The count of one below then proves that the call ended at the error message.
    seam.reset();
    seam = std::make_unique<wnd::DialogSeam>();
    seam->Answer(wnd::mrOk);
    EXPECT_EQ(EditSimDescriptionProcedure(silent), "") << silent;
    ASSERT_EQ(seam->Shown().size(), 1u) << silent;
    EXPECT_EQ(Dialog(0).Text.rfind("Cannot write the Simulation Description file\r\n   " + path("work/gone/vosk"), 0),
              0u)
        << Dialog(0).Text;
  }
  EXPECT_FALSE(fs::exists(path("work/gone")));
}

}  // namespace
