#include "gui/sim/simdetails.h"

#include <algorithm>

#include "gui/engine/runrec.h"
#include "gui/main/app_test_support.h"
#include "gui/sim/modelload.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/simrecfile.h"
#include "gui/state/dravol.h"

namespace {

using namespace simdet;

class SimDetailsTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    CalcDataYearForPeriod(R());
    model.ModelName = "vosk";
    runeng::SetUpKeepRunInfo(dir + "/keep", dravol::state.KeepRunInfo);
    ds1 = R().SimDir + "/mine.ds1";
  }
  // A run record of the keep folder made for the current simulation.
  void KeepRecord(const std::string& name, const std::string& sim, int version = 382) {
    app_test::WriteFile(dir + "/keep/" + name, "[Options]\r\nDravolVersion=" + std::to_string(version) +
                                                  "\r\n[Run]\r\nSim name=" + sim + "\r\nSim Directory=" + R().SimDir +
                                                  "\r\n");
  }
  std::string Copy(int n) { return GetRunRecordDynamicSimFileName("vosk", R(), n, false); }
  std::string ds1;
  std::string err;
};

TEST_F(SimDetailsTest, SavedAndLoadedBackWithTheRecordOfRuns) {
  KeepRecord("base.ini", "BS1");
  KeepRecord("pol.ini", "OTHER");  // made for another simulation: not copied
  R().CMFbits[2][1] = "special";
  ASSERT_TRUE(WriteDynamicSimInfo(ds1, true, 0, err)) << err;
  for (const char* ext : {".ds1", ".ds2"}) EXPECT_TRUE(std::filesystem::exists(R().SimDir + "/mine" + ext)) << ext;
  EXPECT_EQ(Copy(1), R().SimDir + "/vosk-BS1B.ds3");
  EXPECT_TRUE(std::filesystem::exists(Copy(1)));
  EXPECT_FALSE(std::filesystem::exists(Copy(3)));

  R().CMFbits[2][1] = "changed";
  R().SimName[3] = "XX9";
  ASSERT_TRUE(LoadDynamicSimInfo(ds1, "all"));
  EXPECT_EQ(R().CMFbits[2][1], "special");
  EXPECT_EQ(R().SimName[3], "PL1");

  // The simulation details alone (the model stays loaded).
  model.ModelName = "vosk";
  R().CMFbits[2][1] = "changed";
  std::filesystem::remove(dir + "/keep/base.ini");
  wnd::DialogAnswer ok;
  ok.Click = "OK";
  ok.Inspect = [](wnd::TForm& f) {
    EXPECT_EQ(dynamic_cast<wnd::TRadioGroup*>(f.FindControl("Choice"))->ItemIndex(), 2);  // preset: sim details
  };
  seam->Answer(ok);
  ASSERT_TRUE(LoadDynamicSimInfo(ds1, "clshsim-det"));
  EXPECT_EQ(R().CMFbits[2][1], "special");
  // The record of runs follows the loaded simulation: its copy comes back,
  // the other records go.
  EXPECT_TRUE(std::filesystem::exists(dir + "/keep/base.ini"));
  EXPECT_FALSE(std::filesystem::exists(dir + "/keep/pol.ini"));
  EXPECT_EQ(GetDravolVersion(dir + "/keep/base.ini"), 382);
}

TEST_F(SimDetailsTest, ColumnsOnlyAndFailedLoadsChangeNothingElse) {
  ASSERT_TRUE(WriteDynamicSimInfo(ds1, false, 0, err)) << err;
  // Columns 3 and 4 from a simulation of two periods: later rows take defaults.
  auto other = std::make_unique<TSimRecord>();
  CopySimRecord(R(), *other);
  other->NumYear = 2;
  other->CMFbits[1][3] = "polcls";
  other->SimName[2] = "NR1";
  ASSERT_TRUE(ReadWriteSimRecordToFile(*other, false, R().SimDir + "/two.ds2", false, err)) << err;
  app_test::WriteFile(R().SimDir + "/two.ds1", app_test::ReadFile(ds1));
  R().CMFbits[3][3] = "kept?";
  // The columns of the selection are offered; the user checks them.
  wnd::DialogAnswer pick;
  pick.Click = "OK";
  pick.Inspect = [](wnd::TForm& f) {
    auto box = [&](const char* n) { return dynamic_cast<wnd::TCheckBox*>(f.FindControl(n)); };
    EXPECT_FALSE(box("BaseCLSCheckBox")->Enabled());
    EXPECT_EQ(box("PolicyCLSCheckBox")->Caption(), "Policy Closures (and Rerun Sim Name)");
    box("PolicyCLSCheckBox")->Click();
    box("PolicySHKCheckBox")->Click();
  };
  seam->Answer(pick);
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(LoadDynamicSimInfo(R().SimDir + "/two.ds1", "clsh34"));
  EXPECT_EQ(Dialog(0).Caption, "File: two.ds1. Which parts to load?");
  EXPECT_EQ(Dialog(1).Type, "information");
  EXPECT_EQ(R().NumYear, 4);
  EXPECT_EQ(R().CMFbits[1][3], "polcls");
  EXPECT_EQ(R().SimName[2], "NR1");
  EXPECT_EQ(R().CMFbits[3][3], DefaultNameCMFBit(R(), 3, 3));
  EXPECT_EQ(R().CMFbits[1][1], "run98");  // column 1 untouched

  // Another start year: refused, nothing changes.
  other->StartYear = 2005;
  ASSERT_TRUE(ReadWriteSimRecordToFile(*other, false, R().SimDir + "/two.ds2", false, err)) << err;
  R().CMFbits[1][3] = "mine";
  dravol::state.BatchMode = true;  // the selection's columns are taken as they are
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(LoadDynamicSimInfo(R().SimDir + "/two.ds1", "clsh3"));
  EXPECT_EQ(Dialog(2).Text.substr(0, 51), "When you load just come columns into the Closure/Sh");
  EXPECT_EQ(R().CMFbits[1][3], "mine");

  // A missing or unreadable ".ds2" changes nothing.
  app_test::WriteFile(R().SimDir + "/bad.ds1", app_test::ReadFile(ds1));
  dravol::state.BatchMode = false;
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(LoadDynamicSimInfo(R().SimDir + "/bad.ds1", "all"));
  EXPECT_EQ(Dialog(3).Text, "Associated file " + R().SimDir + "/bad.ds2 does not exist.\r\nNo action taken.");
  app_test::WriteFile(R().SimDir + "/bad.ds2", "not a record\r\n");
  KeepRecord("base.ini", "BS1");
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(LoadDynamicSimInfo(R().SimDir + "/bad.ds1", "all"));
  EXPECT_EQ(R().CMFbits[1][3], "mine");
  EXPECT_TRUE(std::filesystem::exists(dir + "/keep/base.ini"));
}

// A ".ds1" that is not a settings file of sim details, with a sound
// ".ds2" beside it: refused with the file and what is wrong, nothing changed.
TEST_F(SimDetailsTest, DamagedSimDetailsFilesAreRefusedNamingTheirFault) {
  std::string msg;
  ASSERT_TRUE(WriteDynamicSimInfo(ds1, false, 0, msg)) << msg;
  R().CMFbits[1][3] = "mine";
  const std::string dirBefore = R().SimDir;
  struct Case {
    const char* fixture;
    std::string fault;
  } cases[] = {
      {"noise.ds1", "is damaged: line 1 is neither a section, a key nor a comment."},
      {"stray-line.ds1", "is damaged: line 3 is neither a section, a key nor a comment."},
      {"no-environment.ds1", "is damaged: it has no section [Environment]."},
  };
  for (const Case& c : cases) {
    const std::string f = R().SimDir + "/" + c.fixture;
    std::filesystem::copy_file(std::string(KX_SIM_TESTDATA) + "/" + c.fixture, f);
    std::filesystem::copy_file(ds1.substr(0, ds1.size() - 1) + "2", f.substr(0, f.size() - 1) + "2");
    seam->Answer(wnd::mrOk);
    EXPECT_FALSE(LoadDynamicSimInfo(f, "all")) << c.fixture;
    EXPECT_EQ(seam->Shown().back().Text, "Sim Details file\r\n" + f + "\r\n" + c.fault + "\r\nNo action taken.");
    EXPECT_EQ(R().CMFbits[1][3], "mine");
    EXPECT_EQ(R().SimDir, dirBefore);
  }
  // A number with a decimal comma: the window's box names the line and the
  // value, and nothing is loaded.
  std::string text = app_test::ReadFile(ds1);
  const std::size_t at = text.find("\r\nSteps1=");
  ASSERT_NE(at, std::string::npos) << text;
  const std::size_t end = text.find("\r\n", at + 2);
  text.replace(at, end - at, "\r\nSteps1=2,5");
  const std::string f = R().SimDir + "/comma.ds1";
  app_test::WriteFile(f, text);
  std::filesystem::copy_file(ds1.substr(0, ds1.size() - 1) + "2", f.substr(0, f.size() - 1) + "2");
  const int line = static_cast<int>(std::count(text.begin(), text.begin() + at + 2, '\n')) + 1;
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(LoadDynamicSimInfo(f, "all"));
  EXPECT_EQ(seam->Shown().back().Text,
            "The value \"2,5\" in Sim Details file\r\n" + f + "\r\nholds more than its number, and would be read as "
            "another value without a word.\r\nA decimal point is written \".\", never \",\"; \"Steps1\" takes a whole "
            "number.\r\nIt is line " + std::to_string(line) + " of " + f + ": Steps1=2,5\r\nPlease change this file.\r\n"
            "No action taken.");
  EXPECT_EQ(R().CMFbits[1][3], "mine");
}

TEST_F(SimDetailsTest, SavingAsksForADs1Name) {
  const std::string txt = R().SimDir + "/x.txt", upper = R().SimDir + "/X.DS1";
  seam->AnswerText(txt);
  seam->Answer(wnd::mrOk);  // must end with ".ds1"
  seam->AnswerText(upper);
  std::string saved;
  ASSERT_TRUE(SaveDynamicSimInfo(false, 1, saved));
  EXPECT_EQ(saved, upper);
  EXPECT_EQ(Dialog(0).Kind, "save");
  EXPECT_EQ(Dialog(1).Text, "Sim Details file name must end with \".ds1\".\r\nPlease choose it again.");
  // An existing file is overwritten only when the user says so.
  seam->AnswerText(upper);
  seam->Answer(wnd::mrNo);
  seam->AnswerText(upper, false);
  EXPECT_FALSE(SaveDynamicSimInfo(false, 1, saved));
  EXPECT_EQ(Dialog(4).Text, "Overwrite existing Sim Details in file\r\n" + upper);
}

TEST_F(SimDetailsTest, OldRecordCopiesAreNotRestored) {
  app_test::WriteFile(Copy(1), "[Options]\r\nDravolVersion=299\r\n");
  app_test::WriteFile(Copy(3), "[Options]\r\nDravolVersion=300\r\n");
  UpdateKeepRunInfoFiles();
  EXPECT_FALSE(std::filesystem::exists(dir + "/keep/base.ini"));
  EXPECT_TRUE(std::filesystem::exists(dir + "/keep/pol.ini"));
  EXPECT_EQ(GetDravolVersion(dir + "/keep/none.ini"), 0);
}

TEST_F(SimDetailsTest, ClosureShocksArchiveMarkersPresetTheColumns) {
  ASSERT_TRUE(WriteDynamicSimInfo(ds1, false, 0, err)) << err;
  const std::string tmp = dravol::state.TempFolder;
  EXPECT_EQ(CLSHMarkerFileName(2, 3), tmp + "/base-sh.bpcsxxx");
  struct Case {
    std::vector<std::string> markers;
    std::array<bool, 4> enabled, checked;
    bool simDetails;
  } cases[] = {
      {{"all-clos-sh"}, {true, true, true, true}, {true, true, true, true}, true},
      {{"base-clos"}, {true, false, false, false}, {true, false, false, false}, false},
      {{"pol-sh"}, {false, false, false, true}, {false, false, false, true}, false},
      {{"base-clos", "pol-clos-sh"}, {true, true, true, true}, {false, false, false, false}, true},
      {{}, {true, true, true, true}, {false, false, false, false}, true},
  };
  for (const Case& c : cases) {
    for (int j = 1; j <= 3; ++j)
      for (int k = 1; k <= 3; ++k) std::filesystem::remove(CLSHMarkerFileName(j, k));
    for (const std::string& m : c.markers) app_test::WriteFile(tmp + "/" + m + ".bpcsxxx", m);
    wnd::DialogAnswer cancel;
    cancel.Click = "Cancel";
    cancel.Inspect = [&c](wnd::TForm& f) {
      const char* names[4] = {"BaseCLSCheckBox", "BaseSHKCheckBox", "PolicyCLSCheckBox", "PolicySHKCheckBox"};
      for (int b = 0; b < 4; ++b) {
        auto* box = dynamic_cast<wnd::TCheckBox*>(f.FindControl(names[b]));
        EXPECT_EQ(box->Enabled(), c.enabled[b]) << names[b] << " of " << c.markers.size();
        EXPECT_EQ(box->Checked(), c.checked[b]) << names[b] << " of " << c.markers.size();
      }
      auto* choice = dynamic_cast<wnd::TRadioGroup*>(f.FindControl("Choice"));
      EXPECT_EQ(choice->ItemIndex(), 3);
      EXPECT_FALSE(choice->ItemEnabled(0));
      EXPECT_FALSE(choice->ItemEnabled(1));
      EXPECT_EQ(choice->ItemEnabled(2), c.simDetails);
    };
    seam->Answer(cancel);
    EXPECT_FALSE(LoadDynamicSimInfo(ds1, "clsh"));
  }
}

TEST_F(SimDetailsTest, SavedAndLoadedFilesJoinTheRecentFiles) {
  const std::string other = R().SimDir + "/other.ds1";
  ASSERT_TRUE(WriteDynamicSimInfo(other, false, 0, err)) << err;
  ASSERT_TRUE(WriteDynamicSimInfo(ds1, false, 0, err)) << err;
  const std::string mru = dir + "/keep/DravolinF.ini";
  EXPECT_EQ(app_test::ReadFile(mru), "[MRUFiles]\r\nMRU1=" + ds1 + "\r\nMRU2=" + other + "\r\n\r\n");
  ASSERT_TRUE(LoadDynamicSimInfo(other, "all"));
  EXPECT_EQ(app_test::ReadFile(mru), "[MRUFiles]\r\nMRU1=" + other + "\r\nMRU2=" + ds1 + "\r\n\r\n");
}

}  // namespace

namespace {

// A whole load takes the working folder, the lengths of the periods and the
// periods of the alternative method from the options part of the file: the
// record part holds none of them, so copying it must not clear them.
TEST_F(SimDetailsTest, WholeLoadKeepsWhatOnlyTheOptionsPartHolds) {
  const std::string work = R().SimDir;
  R().LengthPeriods[2] = 2;
  R().UseAlternativeSLMethodInYear[3] = true;
  R().AlternativeSLMethodInUse = true;
  CalcDataYearForPeriod(R());
  const int year3 = R().DataYearForPeriod[3];
  ASSERT_TRUE(WriteDynamicSimInfo(ds1, false, 0, err)) << err;
  std::filesystem::create_directories(dir + "/elsewhere");
  R().SimDir = R().OrgSimDir = dir + "/elsewhere";
  R().LengthPeriods[2] = 1;
  R().UseAlternativeSLMethodInYear[3] = false;
  R().AlternativeSLMethodInUse = false;
  ASSERT_TRUE(LoadDynamicSimInfo(ds1, "all"));
  EXPECT_EQ(R().SimDir, work);
  EXPECT_EQ(R().OrgSimDir, work);
  EXPECT_EQ(R().LengthPeriods[2], 2);
  EXPECT_EQ(R().DataYearForPeriod[3], year3);
  EXPECT_EQ(R().DataYearForPeriod[1], R().StartDataYear + 1);
  EXPECT_TRUE(R().UseAlternativeSLMethodInYear[3]);
  EXPECT_TRUE(R().AlternativeSLMethodInUse);
}

// An options file restored into other folders: model and data files move to
// their new folders by file part (written on Windows too), the working
// folder is the new one, the method and periods sections come along.
TEST_F(SimDetailsTest, RestoredOptionsFileMovesToTheNewFolders) {
  const std::string old = dir + "/old.ds1";
  const std::string neu = dir + "/new.ds1";
  EXPECT_FALSE(ConvertDS1(old, neu, "/m", "/d", "/w").OK);
  EXPECT_EQ(ConvertDS1(old, neu, "/m", "/d", "/w").Code, -1);
  EXPECT_EQ(ConvertDS1(old, neu, "/m", "/d", "/w").Msg, "File " + old + " not found.");

  app_test::WriteFile(old,
                      "[Environment]\r\nModel=C:\\KX\\vosk.exe\r\nModel Info File=/home/u/m/vosk.min\r\n"
                      "Model Name=vosk\r\nSim Directory=C:\\work\r\nResults Map File=C:\\work\\res.map\r\n"
                      "Visible=yes\r\n"
                      "[Input Files]\r\n0=File FID = C:\\data\\fid98.har ; ! base data\r\n"
                      "1=File PARAMS = \"/home/u/my data/par.har\" ;\r\n"
                      "[Solution Method]\r\nMethod=Gragg\r\n[Length Periods]\r\n1=1\r\n");
  app_test::WriteFile(neu, "[Environment]\r\nModel=stale\r\n[Options]\r\nKeep=1\r\n");
  const auto r = ConvertDS1(old, neu, "/m", "/d d", "/w");
  ASSERT_TRUE(r.OK) << r.Msg;
  const std::string text = app_test::ReadFile(neu);
  for (const char* line :
       {"Model=/m/vosk.exe", "Model Info File=/m/vosk.min", "Nimro File=/m/", "Model Name=vosk",
        "Sim Directory=/w", "Results Map File=/w/res.map", "Visible=yes", "0=File FID = \"/d d/fid98.har\" ;",
        "1=File PARAMS = \"/d d/par.har\" ;", "Method=Gragg", "[Length Periods]", "Keep=1"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  EXPECT_EQ(text.find("stale"), std::string::npos) << text;
}

}  // namespace

namespace {

// The copies of the run records replace their targets whole and keep the
// time of their source; a copy that cannot be made fails the save.
TEST_F(SimDetailsTest, RunRecordCopiesReplaceWholeAndKeepTheirTime) {
  KeepRecord("base.ini", "BS1");
  const std::string rec = dir + "/keep/base.ini";
  const auto t = std::filesystem::last_write_time(rec) - std::chrono::hours(30);
  std::filesystem::last_write_time(rec, t);
  app_test::WriteFile(Copy(1), "an older copy, longer than the record itself ..........................");
  ASSERT_TRUE(WriteDynamicSimInfo(ds1, true, 1, err)) << err;
  EXPECT_EQ(app_test::ReadFile(Copy(1)), app_test::ReadFile(rec));
  EXPECT_EQ(std::filesystem::last_write_time(Copy(1)), t);

  // A load puts the copy back into the keep folder, with its time.
  std::filesystem::remove(rec);
  UpdateKeepRunInfoFiles();
  EXPECT_EQ(app_test::ReadFile(rec), app_test::ReadFile(Copy(1)));
  EXPECT_EQ(std::filesystem::last_write_time(rec), t);

  // A record that is already the copy is left as it is (its mode tells: a
  // rewrite makes a new file); one whose bytes differ at the same size and
  // time is replaced.
  namespace fs = std::filesystem;
  fs::permissions(rec, fs::perms::owner_read | fs::perms::group_read);
  UpdateKeepRunInfoFiles();
  EXPECT_EQ(fs::status(rec).permissions() & fs::perms::owner_write, fs::perms::none);
  std::string changed = app_test::ReadFile(rec);
  changed[changed.size() / 2] = changed[changed.size() / 2] == 'x' ? 'y' : 'x';
  fs::permissions(rec, fs::perms::owner_all);
  app_test::WriteFile(rec, changed);
  fs::last_write_time(rec, t);
  UpdateKeepRunInfoFiles();
  EXPECT_EQ(app_test::ReadFile(rec), app_test::ReadFile(Copy(1)));
  EXPECT_EQ(fs::last_write_time(rec), t);

  std::filesystem::remove(Copy(1));
  std::filesystem::create_directory(Copy(1));  // nothing can replace a folder
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(WriteDynamicSimInfo(ds1, true, 1, err));
  // The copy that failed is named, with the system's reason.
  EXPECT_EQ(err, "Cannot copy the record of runs beside " + ds1 + ": Cannot replace file " + Copy(1) +
                     " (Is a directory)");
}

}  // namespace

namespace {

// The keep folder's record of this simulation that is newer than its copy
// beside the sim details (a job stopped before the copy was made), or has
// none, holds periods only it knows: bringing the records up to date keeps
// it. One of another simulation goes, as before; one older than its copy is
// replaced by the copy.
TEST_F(SimDetailsTest, ARecordNewerThanItsCopyIsKept) {
  namespace fs = std::filesystem;
  const std::string base = dir + "/keep/base.ini", pol = dir + "/keep/pol.ini";
  KeepRecord("base.ini", "BS1");
  KeepRecord("pol.ini", "OTHER");
  UpdateKeepRunInfoFiles();  // no copies at all
  EXPECT_TRUE(fs::exists(base));
  EXPECT_FALSE(fs::exists(pol));

  const std::string newer = app_test::ReadFile(base);
  app_test::WriteFile(Copy(1), "[Options]\r\nDravolVersion=382\r\n[Run]\r\nSim name=BS1\r\n; the copy\r\n");
  fs::last_write_time(Copy(1), fs::last_write_time(base) - std::chrono::hours(1));
  UpdateKeepRunInfoFiles();
  EXPECT_EQ(app_test::ReadFile(base), newer);

  fs::last_write_time(base, fs::last_write_time(Copy(1)) - std::chrono::hours(1));
  UpdateKeepRunInfoFiles();
  EXPECT_EQ(app_test::ReadFile(base), app_test::ReadFile(Copy(1)));
}

}  // namespace
