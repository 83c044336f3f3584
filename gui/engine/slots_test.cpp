#include "gui/engine/slots.h"

#include "gui/engine/jobmodel.h"
#include "gui/main/app_test_support.h"
#include "gui/sim/modelload.h"
#include "gui/state/dravol.h"

namespace {

using namespace runeng;

class SlotTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    simdet::CalcDataYearForPeriod(R());
    R().NumUserFiles = 2;
    w = R().SimDir;
    for (const char* f : {"vosk.exe", "vosk.axs", "vosk.axt"}) app_test::WriteFile(dir + "/model/" + f, f);
    simdet::model.ModelFileName = dir + "/model/vosk.exe";
    dravol::state.FirstYearInputFilesListBox = {dravol::FirstYearInputFilesListBoxLine("FID", "fid98.har", R()),
                                                dravol::FirstYearInputFilesListBoxLine("PARAMS", "par.har", R())};
    for (const char* f : {"fid98.har", "par.har", "RUN98.CLS", "RUN99.CLS", "RUN98.BSH", "RUN99.BSH", "RUN00.BSH",
                          "DEVMCA.CLS", "MVEHTAR.PSH"})
      app_test::WriteFile(w + "/" + f, f);
    app_test::WriteFile(w + "/RUN99.BSH", "shock x = select from file \"sh.har\" ;\r\n");
    app_test::WriteFile(w + "/sh.har", "s");
    SetDosJobsWorkDir();
    slot2 = dravol::state.TempFolder + "/simdir2";
  }
  bool In(const std::string& folder, const std::string& name) {
    return std::filesystem::exists(folder + "/" + name);
  }
  std::string w, slot2;
};

TEST_F(SlotTest, SlotFoldersAndWhatFillsThem) {
  TBigJobDetails& b = engine.BigJobDetails;
  EXPECT_EQ(b.CurrentDosJobsArray[1].WorkingDir, w);
  EXPECT_EQ(b.CurrentDosJobsArray[3].WorkingDir, dravol::state.TempFolder + "/simdir3");
  EXPECT_EQ(b.CurrentDosJobsArray[4].WorkingDir, "");

  // Only slot 1 in use: nothing is copied.
  engine.FirstSlot = engine.LastSlot = 1;
  EXPECT_TRUE(CopyMostSimFilesToWorkDir());
  EXPECT_FALSE(std::filesystem::exists(slot2));

  // Slot 2 alone: its private folder gets the model's files, the first
  // period's inputs, the closure and shock files and what they name.
  engine.FirstSlot = engine.LastSlot = 2;
  b.SimStartYearNo[1] = 1;
  b.SimEndYearNo[1] = 2;
  b.SimStartYearNo[3] = 2;  // later inputs that do not exist yet are skipped
  b.SimEndYearNo[3] = 3;
  b.SimStartYearNo[2] = 1;
  b.SimEndYearNo[2] = 0;
  ASSERT_TRUE(CopyMostSimFilesToWorkDir());
  for (const char* f : {"vosk.axs", "vosk.axt", "fid98.har", "par.har", "RUN98.CLS", "RUN99.BSH", "sh.har",
                        "DEVMCA.CLS", "MVEHTAR.PSH"})
    EXPECT_TRUE(In(slot2, f)) << f;
  EXPECT_FALSE(In(slot2, "vosk.exe"));
  EXPECT_FALSE(In(w, "simdir2"));
  EXPECT_EQ(std::filesystem::status(slot2).permissions() & std::filesystem::perms::others_all,
            std::filesystem::perms::none);
  // Copies keep the time of their source, so their file ids match.
  EXPECT_EQ(std::filesystem::last_write_time(slot2 + "/par.har"), std::filesystem::last_write_time(w + "/par.har"));

  // A results map is copied along when one is set.
  dravol::state.ResultsMapFile = dir + "/keep/results.map";
  app_test::WriteFile(dravol::state.ResultsMapFile, "map");
  ASSERT_TRUE(CopyMostSimFilesToWorkDir());
  EXPECT_TRUE(In(slot2, "results.map"));
}

TEST_F(SlotTest, KindsOfFilesAndTheirFailures) {
  const std::string d = dir + "/dest";
  std::string why;
  // Updated inputs must exist; only updated files are copied.
  EXPECT_FALSE(CopySimFilesToDir("updated inputs", 1, 1, 1, d, true, &why));
  EXPECT_EQ(why, "[CopySimFilesToDir_l14]: File " + w + "/fid-bs1b-1998.har does not exist. [UserFileNo=1]");
  app_test::WriteFile(w + "/fid-bs1b-1998.har", "upd");
  EXPECT_FALSE(CopySimFilesToDir("updated inputs", 1, 1, 1, d, true, &why));  // no such folder
  EXPECT_EQ(why.substr(0, 26), "[CopySimFilesToDir_l16]: D");
  std::filesystem::create_directories(d);
  ASSERT_TRUE(CopySimFilesToDir("updated inputs", 1, 1, 1, d, true, &why)) << why;
  EXPECT_TRUE(In(d, "fid-bs1b-1998.har"));
  EXPECT_FALSE(In(d, "par.har"));
  // A missing data input is an error when it must exist.
  std::filesystem::remove(w + "/par.har");
  EXPECT_FALSE(CopySimFilesToDir("data inputs", 1, 1, 1, d, true, &why));
  EXPECT_EQ(why, "[CopySimFilesToDir_l11]: File " + w + "/par.har does not exist. [UserFileNo=2]");
  EXPECT_TRUE(CopySimFilesToDir("data inputs", 1, 1, 1, d, false, &why));
  // A model run by the interpreting solver brings its own two files.
  for (const char* f : {"m.fvs", "m.fvt"}) app_test::WriteFile(dir + "/model/" + f, f);
  simdet::model.ModelFileName = dir + "/model/m.fvs";
  ASSERT_TRUE(CopySimFilesToDir("model", 0, 0, 0, d, true, &why)) << why;
  EXPECT_TRUE(In(d, "m.fvs"));
  EXPECT_TRUE(In(d, "m.fvt"));
  EXPECT_FALSE(In(d, "vosk.axs"));
}

}  // namespace
