/*
 * Exercises the zipping, deleting and restoring of results on real files, with the dialogs
 * answered in advance. A test queues its answers on the seam in the order the dialogs will appear,
 * calls one command, then reads the recorded dialogs back by index and inspects the archive or
 * folder left behind. The fixture supplies one small simulation of three one-year periods with the
 * policy starting in period 2, so Base has three Solution files and Policy two. Those names come
 * from the program's own naming function under the current rerun setting. Some restore tests write
 * their archives by hand, to control exactly which entries they hold.
 */
#include "gui/engine/resultszip.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "gui/engine/outlists.h"
#include "gui/engine/tasks.h"
#include "gui/sim/choicedlgs.h"
#include "gui/main/app_test_support.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simnames.h"
#include "gui/sim/ziphelp.h"
#include "gui/sim/ziplist.h"
#include "platform/zip/entries.h"
#include "platform/zip/zip.h"

namespace fs = std::filesystem;

namespace {

using namespace simdet;
using app_test::ReadFile;
using app_test::WriteFile;

// Whole seconds, the precision at which a restored time is compared with the original.
std::int64_t MtimeOf(const std::string& f) {
  struct stat st {};
  ::stat(f.c_str(), &st);
  return st.st_mtime;
}

// Adds a loaded simulation to the application fixture, with helpers whose file names and queued
// answers fit it.
class ResultsZipTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Archive state and list windows can outlast a single test, so both are put back to their
    // start before the simulation is filled in.
    ResetArchiveState();
    ResetZipListWindows();
    model.ModelFileName = path("model/vosk");
    model.ModelName = "vosk";
    model.ModelDir = path("model");
    SetSimRecordDefault(R(), R().SimDir, false);
    R().NumYear = 3;
    R().StartDataYear = 2000;
    // One year each from 2000 gives the years 2001 to 2003 that the history is expected to name.
    // The lengths must be in place before CalcDataYearForPeriod derives the years from them.
    for (int i = 1; i <= 3; ++i) R().LengthPeriods[i] = 1;
    CalcDataYearForPeriod(R());
    R().SimName[1] = "B1";
    R().SimName[2] = "R1";
    R().SimName[3] = "P1";
    // Filled up to kMaxYear, not just period 3, because one test raises NumYear to 12 and needs
    // the policy shocks to go on there.
    for (int p = 1; p <= kMaxYear; ++p) R().CMFbits[p][4] = p >= 2 ? "PSH" : "";  // the policy starts in period 2
    SkipRerun(true);
  }
  void TearDown() override {
    ResetZipListWindows();
    AppTest::TearDown();
  }
  // The flag is program-wide state that Solutions reads as well, so a test that changes it must do
  // so before it asks for file names.
  void SkipRerun(bool on) { dravol::state.DoNotRerunBaseWithPolClosures = on; }
  std::string Work(const std::string& n) { return R().SimDir + "/" + n; }
  std::vector<std::string> Entries(const std::string& zip) { return plat::zip::EntryNames(zip); }
  static TOutputTypes Sl4Only() {
    TOutputTypes o;
    o.sl4 = true;
    return o;
  }
  // The Solution file names of a sim type over periods First..Last, bare.
  std::vector<std::string> Solutions(int SimType, int First, int Last) {
    // A range with First above Last gives no names; type 3 over 2 to 3 gives the two Policy names.
    std::vector<std::string> v;
    for (int p = First; p <= Last; ++p)
      v.push_back(fs::path(GetSolutionFileName(R(), p, SimType, dravol::state.DoNotRerunBaseWithPolClosures)).filename().string());
    return v;
  }
  // Zips the Solution files of Base and Policy; the answers after the name's.
  bool ZipSl4(const std::string& Name, const std::vector<int>& Answers) {
    TRunYears first, last;
    first[1] = 1, last[1] = R().NumYear;
    // A start above the end marks Rerun as not wanted: with NumYear 3 the range is 5 to 0.
    first[2] = R().NumYear + 2, last[2] = 0;
    first[3] = 1, last[3] = R().NumYear;  // raised to the first policy period
    TRunTypes none;
    none.fill(false);
    // The name is asked for before anything else, so its answer is queued ahead of the others.
    seam->AnswerText(Name);
    for (int a : Answers) seam->Answer(a);
    return ZipSomeResults(first, last, none, first, last, Sl4Only(), none, Work("vosk-B1-P1-someres1.zip"));
  }
};

TEST_F(ResultsZipTest, ZippedResultsCarryHistoryRunRecordsAndFileIds) {
  const std::vector<std::string> base = Solutions(1, 1, 3), pol = Solutions(3, 2, 3);
  for (const auto& n : base) WriteFile(Work(n), "sol " + n);
  for (const auto& n : pol) WriteFile(Work(n), "sol " + n);
  // An older time on one file means that the id looked up at the end of the test does not simply
  // carry the present time.
  fs::last_write_time(Work(base[0]), fs::file_time_type::clock::now() - std::chrono::hours(48));
  // Records exist for all three types, so the absence of the Rerun one from the archive is a
  // choice and not a missing file.
  for (int t = 1; t <= 3; ++t) WriteFile(GetRunRecordDynamicSimFileName("vosk", R(), t, true), "[Run]\r\n");
  // An upper-case suffix counts as ".zip" too, and the name is kept as typed.
  ASSERT_TRUE(ZipSl4(Work("out.ZIP"), {wnd::mrOk}));
  EXPECT_EQ(Dialog(0).Caption, "Choose name of ZIP File");
  EXPECT_EQ(Dialog(0).Text, R().SimDir);
  EXPECT_EQ(Dialog(0).Default, "vosk-B1-P1-someres1.zip");
  EXPECT_EQ(Dialog(1).Text, "Created Results Zip file\r\n  " + Work("out.ZIP") +
                                "\r\nFile AAHIST in the ZIP describes files included.");

  std::vector<std::string> want = base;
  want.insert(want.end(), pol.begin(), pol.end());
  // Results are expected in name order without regard to case, Base and Policy together. The
  // history, the run-record copies and the file-id list follow in that fixed order and are not
  // sorted in.
  std::sort(want.begin(), want.end(), [](const std::string& a, const std::string& b) { return rtl::CompareText(a, b) < 0; });
  want.push_back("aahist");
  // Run-record copies of Base and Policy only: the base is not rerun.
  want.push_back(fs::path(GetRunRecordDynamicSimFileName("vosk", R(), 1, true)).filename().string());
  want.push_back(fs::path(GetRunRecordDynamicSimFileName("vosk", R(), 3, true)).filename().string());
  want.push_back("xxfltime.xxx");
  EXPECT_EQ(Entries(Work("out.ZIP")), want);

  std::string hist;
  ASSERT_TRUE(plat::zip::ReadEntry(Work("out.ZIP"), "aahist", hist));
  const std::string tail =
      "The Working Directory was:\r\n   " + R().SimDir +
      "\r\nThe Sim Names were:\r\n   Base: B1   Policy: P1\r\n \r\nResults files included here are indicated below.\r\n"
      " Base: Results for years 2001 to 2003\r\n Policy: Results for years 2002 to 2003\r\n \r\n"
      "The following sorts of results files are included:\r\n Solution Files\r\n";
  // The first line goes on with the time of creation, so only its 37 fixed characters are
  // compared, and then the text from the working directory onward.
  EXPECT_EQ(hist.substr(0, 37), "This Results Zip File was created on ");
  // The unsigned subtraction below would wrap if the history were shorter than the expected tail,
  // so the test stops here first.
  ASSERT_GE(hist.size(), tail.size());
  EXPECT_EQ(hist.substr(hist.size() - tail.size()), tail);

  // The file-id list names every zipped file with its full name.
  std::string ids;
  ASSERT_TRUE(plat::zip::ReadEntry(Work("out.ZIP"), "xxfltime.xxx", ids));
  EXPECT_NE(ids.find(FileIdList({Work(base[0])})[0] + "\r\n"), std::string::npos);
}

TEST_F(ResultsZipTest, MissingFilesAreNamedAndTheArchiveKeptOnlyOnYes) {
  // Created is how many files are written, counted from the first Base one; Named is how many
  // missing names the question should list.
  struct Case {
    int NumYear;
    int Created;
    int Answer;
    const char* Heading;
    std::size_t Named;
  };
  // With 3 periods there are 3 + 2 = 5 files, 3 of them written, so 2 are missing and both are
  // named. With 12 there are 12 + 11 = 23, 5 written, so 18 are missing and the question names 10
  // of them under the other heading.
  const Case cases[] = {{3, 3, wnd::mrYes, "The missing files are:", 2}, {12, 5, wnd::mrNo, "Some of these files are:", 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.NumYear);
    R().NumYear = c.NumYear;
    for (int i = 1; i <= c.NumYear; ++i) R().LengthPeriods[i] = 1;
    CalcDataYearForPeriod(R());
    std::vector<std::string> all = Solutions(1, 1, c.NumYear);
    const std::vector<std::string> pol = Solutions(3, 2, c.NumYear);
    all.insert(all.end(), pol.begin(), pol.end());
    // Files of the first round stay on disk, but they are the first three Base files, which the
    // second round writes again, so its count of 18 still holds.
    for (int i = 0; i < c.Created; ++i) WriteFile(Work(all[static_cast<std::size_t>(i)]), "x");
    const std::size_t missing = all.size() - static_cast<std::size_t>(c.Created);
    const std::size_t before = seam->Shown().size();
    const std::string zip = Work("m" + std::to_string(c.NumYear) + ".zip");
    // Three dialogs follow: the name, the question about missing files and a closing message,
    // which the last OK is for. That puts the question at before + 1.
    EXPECT_EQ(ZipSl4(zip, {c.Answer, wnd::mrOk}), c.Answer == wnd::mrYes);
    const std::string q = Dialog(before + 1).Text;
    EXPECT_EQ(q.substr(0, q.find('\r')), std::to_string(missing) + " files which you have selected to add to the Results Zip file are missing.");
    EXPECT_NE(q.find(std::string(c.Heading) + "\r\n\r\n"), std::string::npos);
    std::size_t named = 0;
    // Line ends on both sides make the search match whole lines, so a name contained in a longer
    // one is not counted.
    for (const std::string& n : all) named += q.find("\r\n" + n + "\r\n") != std::string::npos;
    EXPECT_EQ(named, c.Named);
    EXPECT_EQ(fs::exists(zip), c.Answer == wnd::mrYes);
    if (c.Answer == wnd::mrNo) {
      EXPECT_EQ(Dialog(before + 2).Text, "Results Zip File not made because of the problem(s) reported earlier.");
    }
  }
}

TEST_F(ResultsZipTest, NameMustEndInZipAndDeletingCountsRemovedFiles) {
  const std::vector<std::string> base = Solutions(1, 1, 3);
  for (const auto& n : base) WriteFile(Work(n), "x");
  // A name without the suffix brings a message and is asked for again; the second request is
  // cancelled, which makes three dialogs in all. No Policy files exist, yet no question about
  // missing files appears, since the name is settled first.
  seam->AnswerText(Work("noext"));
  seam->Answer(wnd::mrOk);  // the suffix message
  seam->AnswerText("", false);
  TRunYears first, last;
  first.fill(1);
  last.fill(3);
  TRunTypes none;
  none.fill(false);
  EXPECT_FALSE(ZipSomeResults(first, last, none, first, last, Sl4Only(), none, ""));
  EXPECT_EQ(Dialog(1).Text, "Sorry. The Zip Archive name must end with the suffix \".ZIP\".\r\nPlease specify the file again.");
  EXPECT_EQ(seam->Shown().size(), 3u) << "cancelling the name says nothing more";

  // Deleting covers Policy results too, but only the three Base files are on disk, so files that
  // do not exist do not raise the count.
  seam->Answer(wnd::mrYes);
  seam->Answer(wnd::mrOk);
  EXPECT_TRUE(DeleteAllResults());
  EXPECT_EQ(Dialog(3).Text, "This will DELETE all results files for the currently\r\n loaded simulation details.\r\nDo you want to continue?");
  EXPECT_EQ(Dialog(4).Text, "Deleted 3 results files.");
  for (const auto& n : base) EXPECT_FALSE(fs::exists(Work(n)));

  seam->Answer(wnd::mrNo);
  EXPECT_FALSE(DeleteAllResults());
}

TEST_F(ResultsZipTest, RestoreInTheThreeRunRecordModes) {
  SkipRerun(false);
  const std::vector<std::string> base = Solutions(1, 1, 3);
  for (const auto& n : base) WriteFile(Work(n), "sol " + n);
  // Three days back, in whole seconds. A freshly written file would carry the present time, so
  // finding this value after the restore shows that the time was put back.
  const std::int64_t old = MtimeOf(Work(base[0])) - 86400 * 3;
  fs::last_write_time(Work(base[0]), fs::file_time_type::clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(old))));
  WriteFile(Work("data.har"), "d");
  dravol::state.FirstYearInputFilesListBox = {TFirstPeriodFile{"BASEDATA", "newdata.har", ""}};
  // The section of initial data is headed by the data year before period 1 with an "i" added, so
  // the heading is built from the simulation record.
  const std::string initial = "[" + std::to_string(R().DataYearForPeriod[0]) + "i]";
  const std::string ds3 = GetRunRecordDynamicSimFileName("vosk", R(), 1, false);
  // File entries are four numbers and a path; the Change mode replaces the path and keeps the
  // numbers. BASEDATA becomes newdata.har from the first-year list although the record names
  // data.har, while OUT keeps its file name and moves to the target.
  WriteFile(ds3, "[Run]\r\nSim name=B1\r\nExe=1 2 3 0 C:\\old\\vosk.exe\r\nSim Directory=C:\\old\r\n" + initial +
                     "\r\nBASEDATA=1 2 3 0 C:\\old\\data.har\r\n[2001]\r\nOUT=1 2 3 0 C:\\old\\x.sl4\r\n");
  TRunYears first, last;
  // Rerun and Policy both get the empty range 5 to 0, so the archive holds Base results and the
  // Base record only.
  first[1] = 1, last[1] = 3, first[2] = 5, last[2] = 0, first[3] = 5, last[3] = 0;
  TRunTypes none;
  none.fill(false);
  TOutputTypes o = Sl4Only();
  seam->AnswerText(Work("res.zip"));
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(ZipSomeResults(first, last, none, first, last, o, none, ""));

  struct Case {
    const char* Name;
    TRunRecordMode Mode;
    bool Ds3InTarget;
  };
  for (const Case& c : {Case{"no", TRunRecordMode::No, false}, Case{"yes", TRunRecordMode::Yes, true},
                        Case{"change", TRunRecordMode::Change, true}}) {
    SCOPED_TRACE(c.Name);
    // Each mode gets a folder of its own, so no overwrite question comes up and a single OK, for
    // the closing message, is enough.
    const std::string target = path(std::string("restore-") + c.Name);
    fs::create_directories(target);
    const std::size_t before = seam->Shown().size();
    seam->Answer(wnd::mrOk);
    ASSERT_TRUE(UnzipResultsInto(Work("res.zip"), target, false, c.Mode));
    EXPECT_EQ(Dialog(before).Text, "Unzipping done ok");
    for (const auto& n : base) EXPECT_EQ(ReadFile(target + "/" + n), "sol " + n);
    EXPECT_EQ(MtimeOf(target + "/" + base[0]), old) << "the recorded time comes back";
    EXPECT_FALSE(fs::exists(target + "/aahist"));
    const std::string copy = target + "/" + fs::path(ds3).filename().string();
    EXPECT_EQ(fs::exists(copy), c.Ds3InTarget);
    // A kept record must equal the original byte for byte, old Windows paths included.
    if (c.Mode == TRunRecordMode::Yes) {
      EXPECT_EQ(ReadFile(copy), ReadFile(ds3));
    }
    if (c.Mode == TRunRecordMode::Change) {
      const std::string t = ReadFile(copy);
      EXPECT_NE(t.find("Sim Directory=" + R().SimDir + "\r\n"), std::string::npos);
      EXPECT_NE(t.find("Exe=1 2 3 0 " + model.ModelFileName + "\r\n"), std::string::npos);
      EXPECT_NE(t.find("BASEDATA=1 2 3 0 " + Work("newdata.har") + "\r\n"), std::string::npos);
      EXPECT_NE(t.find("OUT=1 2 3 0 " + target + "/x.sl4\r\n"), std::string::npos);
    }
  }

  // Restoring into a folder that holds the files asks once before the first overwrite.
  const std::size_t before = seam->Shown().size();
  // The folder of the Yes round already holds the record and the results. The record is dealt with
  // first and has its own question; agreeing to that does not cover the results, and cancelling
  // their question ends the restore with false.
  seam->Answer(wnd::mrOk);  // overwrite the run record
  seam->Answer(wnd::mrCancel);  // but not the results
  seam->Answer(wnd::mrOk);  // "Stopping the unzipping."
  EXPECT_FALSE(UnzipResultsInto(Work("res.zip"), path("restore-yes"), false, TRunRecordMode::Yes));
  const std::string ds3copy = path("restore-yes/") + fs::path(ds3).filename().string();
  EXPECT_EQ(Dialog(before).Text,
            "WARNING. Unzipping results files. You are about to overwrite Record of Runs file\r\n   " + ds3copy +
                "\r\nIf you are happy to overwrite this and possibly other Record of Runs files, click on OK.\r\n"
                "Otherwise click on \"Cancel\" to stop the unzipping.");
  EXPECT_EQ(Dialog(before + 1).Text.substr(0, 78), "WARNING. Unzipping results files. You are about to overwrite results file\r\n   ");
  EXPECT_EQ(Dialog(before + 2).Text, "Stopping the unzipping.");

}

TEST_F(ResultsZipTest, RestoreCommandAsksAndRefusesFolders) {
  // An archive without run records, made by hand, restored through the command.
  plat::zip::Writer w;
  std::string err;
  ASSERT_TRUE(w.Open(Work("hand.zip"), err));
  ASSERT_TRUE(w.AddData("a.sl4", "A", plat::zip::Method::Deflated, err));
  ASSERT_TRUE(w.AddData("aahist", "H", plat::zip::Method::Deflated, err));
  ASSERT_TRUE(w.Commit(err));
  // Each refused folder takes two more OKs, one for the refusal and one for the request to specify
  // a folder, which is shown again before the next try. This puts the refusals at dialogs 4 and 7
  // and the note about the missing record at 10.
  seam->AnswerText(Work("hand.zip"));
  seam->Answer(wnd::mrOk);           // the history
  seam->Answer(wnd::mrOk);           // "Please specify ..."
  seam->AnswerText(dravol::state.ProgramFolder);
  seam->Answer(wnd::mrOk);           // refused
  seam->Answer(wnd::mrOk);
  seam->AnswerText("/");
  seam->Answer(wnd::mrOk);           // refused
  seam->Answer(wnd::mrOk);
  fs::create_directories(path("out"));
  seam->AnswerText(path("out"));
  seam->Answer(wnd::mrOk);           // no record of runs
  seam->Answer(wnd::mrOk);           // done
  ASSERT_TRUE(UnzipResultsFiles());
  std::vector<std::string> texts;
  for (const auto& d : seam->Shown()) texts.push_back(d.Text);
  EXPECT_EQ(seam->Shown()[0].Kind, "open");
  EXPECT_EQ(seam->Shown()[0].Caption, "Results Zip File to Unzip From");
  EXPECT_EQ(texts[0], R().SimDir);
  EXPECT_EQ(seam->Shown()[0].Buttons, (std::vector<std::string>{"Open", "Cancel", "Help"}));
  EXPECT_EQ(texts[1], "H");
  EXPECT_EQ(texts[4], "Please choose another directory.\r\nRestoring results to the same directory as this program is running in is not allowed.");
  EXPECT_EQ(texts[7], "Please choose another directory.\r\nRestoring results to a top-level directory is unwise and is not allowed.");
  EXPECT_EQ(texts[10], "There is no record of times and dates of runs in this Results Zip file.");
  EXPECT_EQ(ReadFile(path("out/a.sl4")), "A");
  EXPECT_FALSE(fs::exists(path("out/aahist")));
}

}  // namespace

namespace {

TEST_F(ResultsZipTest, SelectedResultsGoThroughBothChoosers) {
  for (const auto& n : Solutions(1, 1, 3)) WriteFile(Work(n), "b");
  const std::vector<std::string> pol = Solutions(3, 2, 3);
  for (const auto& n : pol) WriteFile(Work(n), "p");
  wnd::DialogAnswer kinds;
  kinds.Inspect = [](wnd::TForm& f) {
    // The cast to a reference throws if another form is shown, so a dialog out of order cannot go
    // unnoticed. The clicks switch the other kinds off and leave the Solution files chosen.
    auto& d = dynamic_cast<TChResF&>(f);
    for (wnd::TCheckBox* b : {d.SlcCheckBox, d.HarCheckBox, d.WritesCheckBox, d.SSCheckBox, d.DevCheckBox}) b->Click();
  };
  kinds.Click = "OK";
  seam->Answer(kinds);
  wnd::DialogAnswer tasks;
  tasks.Inspect = [](wnd::TForm& f) {
    auto& d = dynamic_cast<runeng::TChTasksF&>(f);
    EXPECT_FALSE(d.RerunCheckBox->Visible()) << "Rerun is offered only when the base is rerun";
    EXPECT_FALSE(d.SSCheckBox1->Visible());
    EXPECT_FALSE(d.DoNoneCheckBox->Visible());
    // List rows count from 0, so rows 0 and 2 choose periods 1 to 3. The Policy start is then
    // raised to period 2, which leaves two files.
    d.StartYearListBox->Select(0);
    d.EndYearListBox->Select(2);
    d.BaseCheckBox->Click();  // no Base
  };
  tasks.Click = "OK";
  seam->Answer(tasks);
  seam->AnswerText(Work("sel.zip"));
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(SelectThenZipUpResults());
  EXPECT_EQ(Dialog(1).Caption, " Which Years and Runs to Save ");
  EXPECT_EQ(Dialog(2).Text, R().SimDir);
  // The suggested name is built from the chosen types, so B1 does not appear in it.
  EXPECT_EQ(Dialog(2).Default, "vosk-P1P-someres1.zip");
  EXPECT_EQ(Entries(Work("sel.zip")), (std::vector<std::string>{pol[0], pol[1], "aahist", "xxfltime.xxx"}))
      << "the policy starts at its first policy period";

  // The run-record question of a restore: "Nothing" restores nothing.
  WriteFile(GetRunRecordDynamicSimFileName("vosk", R(), 1, true), "[Run]\r\n");
  ASSERT_TRUE(ZipSl4(Work("two.zip"), {wnd::mrOk}));
  fs::create_directories(path("r"));
  seam->Click("Nothing");
  seam->Answer(wnd::mrOk);
  const std::size_t before = seam->Shown().size();
  // With Ask set and a ".ds3" copy in the archive the question is put, and its answer counts
  // instead of the Yes passed here.
  EXPECT_FALSE(UnzipResultsInto(Work("two.zip"), path("r"), true, TRunRecordMode::Yes));
  EXPECT_EQ(Dialog(before).Caption, "Unzipping Results");
  EXPECT_EQ(Dialog(before).Buttons, (std::vector<std::string>{"Nothing", "Unchanged", "Change", "Help"}));
  EXPECT_EQ(Dialog(before + 1).Text, "Nothing done.");
  EXPECT_TRUE(fs::is_empty(path("r")));
}

}  // namespace

namespace {

TEST_F(ResultsZipTest, HostileEntryNamesFailTheRestoreWithoutWritingOutside) {
  for (const char* bad : {"../evil.sl4", "/tmp/evil.sl4", "C:\\evil.sl4", "a/../../evil.sl4"}) {
    SCOPED_TRACE(bad);
    // A failure left over from the previous name would let the UnzipFailed check pass without this
    // round having failed.
    ResetArchiveState();
    plat::zip::Writer w;
    std::string err;
    const std::string zip = Work("bad.zip");
    ASSERT_TRUE(w.Open(zip, err));
    ASSERT_TRUE(w.AddData(bad, "E", plat::zip::Method::Deflated, err)) << err;
    ASSERT_TRUE(w.Commit(err));
    // The target lies one level down, so that "../evil.sl4" and "a/../../evil.sl4" would both
    // resolve to t/evil.sl4, the place looked at below.
    const std::string target = path("t/in");
    fs::create_directories(target);
    seam->Answer(wnd::mrOk);  // no record of runs
    seam->Answer(wnd::mrOk);  // the item failure
    EXPECT_FALSE(UnzipResultsInto(zip, target, false, TRunRecordMode::No));
    EXPECT_TRUE(archive.UnzipFailed);
    // Both queued answers must be used up, which shows that the note about records and the failure
    // message each appeared.
    EXPECT_EQ(seam->Pending(), 0u);
    EXPECT_FALSE(fs::exists(path("t/evil.sl4")));
    EXPECT_TRUE(fs::is_empty(target));
  }
}

// An archive with Base and Policy run records, made by hand with the
// Windows program's names, restored in the "Change" mode: every model key of
// both copies is re-pointed at the current model, the Policy's initial
// entries follow the Base's to the first-period data, other entries move
// into the target.
TEST_F(ResultsZipTest, ChangedRunRecordsRepointEveryKeyFromDs3ToDs5) {
  // The upper-case suffixes differ from the lower-case ones in the old records, so finding them in
  // the copies shows that the names came from MinDinInfo.
  model.MinDinInfo.MinFileName = path("model/vosk.MIN");
  model.MinDinInfo.DinFileName = path("model/vosk.DIN");
  dravol::state.FirstYearInputFilesListBox = {TFirstPeriodFile{"BASEDATA", "newdata.har", ""}};
  const std::string initial = "[" + std::to_string(R().DataYearForPeriod[0]) + "i]";
  const std::string run = "[Run]\r\nExe=1 2 3 0 C:\\old\\vosk.exe\r\nAxs=1 2 3 0 C:\\old\\vosk.axs\r\n"
                          "Axt=1 2 3 0 C:\\old\\vosk.axt\r\nModel Info File=1 2 3 0 C:\\old\\vosk.min\r\n"
                          "Dynamic Info File=1 2 3 0 C:\\old\\vosk.din\r\nSim Directory=C:\\old\r\n";
  plat::zip::Writer w;
  std::string err;
  ASSERT_TRUE(w.Open(Work("recs.zip"), err));
  ASSERT_TRUE(w.AddData("vosk-B1.ds3", run + "Sim name=B1\r\n" + initial + "\r\nBASEDATA=1 2 3 0 C:\\old\\data.har\r\n",
                        plat::zip::Method::Deflated, err));
  // POLDATA names C:\old\DATA.HAR, which differs only in case from the Base's BASEDATA file, so it
  // follows that file to newdata.har. OTHER has no match in the Base record and keeps its file
  // name in the target. The ".ds5" result thus depends on what the ".ds3" copy held before it was
  // changed.
  ASSERT_TRUE(w.AddData("vosk-P1.ds5",
                        run + "Sim name=P1\r\n[2001i]\r\nPOLDATA=1 2 3 0 C:\\old\\DATA.HAR\r\n"
                              "OTHER=1 2 3 0 C:\\old\\other.har\r\n[2001]\r\nOUT=1 2 3 0 C:\\old\\p.sl4\r\n",
                        plat::zip::Method::Deflated, err));
  ASSERT_TRUE(w.AddData("p.sl4", "solution", plat::zip::Method::Deflated, err));
  ASSERT_TRUE(w.Commit(err));

  const std::string target = path("restored");
  fs::create_directories(target);
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(UnzipResultsInto(Work("recs.zip"), target, false, TRunRecordMode::Change));
  EXPECT_EQ(ReadFile(target + "/p.sl4"), "solution");
  const std::string m = path("model/vosk");
  for (const char* copy : {"vosk-B1.ds3", "vosk-P1.ds5"}) {
    SCOPED_TRACE(copy);
    const std::string t = ReadFile(target + "/" + copy);
    // Exe gets the model file name without a suffix, while Axs and Axt add their own to it.
    for (const std::string& line :
         {"Exe=1 2 3 0 " + m, "Axs=1 2 3 0 " + m + ".axs", "Axt=1 2 3 0 " + m + ".axt",
          "Model Info File=1 2 3 0 " + m + ".MIN", "Dynamic Info File=1 2 3 0 " + m + ".DIN",
          "Sim Directory=" + R().SimDir})
      EXPECT_NE(t.find(line + "\r\n"), std::string::npos) << line << "\n" << t;
  }
  const std::string pol = ReadFile(target + "/vosk-P1.ds5");
  EXPECT_NE(pol.find("POLDATA=1 2 3 0 " + Work("newdata.har") + "\r\n"), std::string::npos) << pol;
  EXPECT_NE(pol.find("OTHER=1 2 3 0 " + target + "/other.har\r\n"), std::string::npos) << pol;
  EXPECT_NE(pol.find("OUT=1 2 3 0 " + target + "/p.sl4\r\n"), std::string::npos) << pol;
  // The archive has no ".ds4" copy, and rewriting the other two must not create one.
  EXPECT_FALSE(fs::exists(target + "/vosk-B1.ds4"));
}

}  // namespace
