/*
 * Runs the restore dialogs from end to end with real archives in a temporary tree. The fixture
 * writes one closure, one data and one model file, MakeArchive packs them, and each test queues
 * its answers before calling RestoreIngredientsFromZip. The windows shown are then read back in
 * order, so an index into Texts() or Shown() is the position in the conversation. A dialog added
 * to or taken from the code moves the later answers and indexes.
 */
#include "gui/sim/restorezip.h"

#include <filesystem>

#include "gui/main/app_test_support.h"
#include "gui/sim/ingredients.h"
#include "gui/sim/simhelpers.h"
#include "gui/sim/ziphelp.h"
#include "gui/sim/ziplist.h"
#include "platform/zip/entries.h"
#include "platform/zip/rawzip_test_support.h"
#include "platform/zip/zip.h"

namespace fs = std::filesystem;

namespace {

using namespace simdet;
using app_test::ReadFile;
using app_test::WriteFile;

class RestoreDialogTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The archive state and the list windows outlast a single test, so both are put back before
    // anything else happens.
    ResetArchiveState();
    ResetZipListWindows();
    CalcDataYearForPeriod(R());
    model.ModelName = "vosk";
    const std::string w = path("work");
    WriteFile(w + "/BS1.CLS", "exogenous a;\r\n");
    WriteFile(w + "/base.har", "data");
    WriteFile(path("mdl/vosk.MIN"), "min");
    // One file of each kind makes the target layout visible: closures land in the folder itself,
    // data in "data" and model files in "model".
    lists.CmfBits = {w + "/BS1.CLS"};
    lists.Data = {w + "/base.har"};
    lists.Model = {path("mdl/vosk.MIN")};
    dravol::state.LoadZipArchiveFolder = path("prog/archive");
  }
  void TearDown() override {
    ResetZipListWindows();
    AppTest::TearDown();
  }
  // Packs the lists together with the simulation record as it is at the time of the call, which
  // the last test relies on. Returns the name so that the call can stand in an initialiser.
  std::string MakeArchive(const std::string& Name, const TIngredientsLists& L) {
    fs::create_directories(fs::path(Name).parent_path());
    std::string err;
    EXPECT_TRUE(WriteIngredientsArchive(Name, L, err)) << err;
    return Name;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> v;
    for (const auto& d : seam->Shown()) v.push_back(d.Text);
    return v;
  }
  TIngredientsLists lists;
};

TEST_F(RestoreDialogTest, WholeRestoreSuggestsAFolderBesideTheArchiveFolder) {
  const std::string zip = MakeArchive(path("prog/archive/sim.zip"), lists);
  seam->AnswerText(zip);              // the archive
  seam->Answer(wnd::mrOk);            // its history
  seam->Answer(wnd::mrOk);            // "Please specify ..."
  wnd::DialogAnswer folder;           // the chooser: take what it offers
  folder.Text = path("prog/sim");
  seam->Answer(folder);
  seam->Answer(wnd::mrOk);            // "Please note that: ..."
  seam->Answer(wnd::mrNo);            // do not load now
  ASSERT_TRUE(RestoreIngredientsFromZip("", true, true, true, true));
  const std::vector<std::string> t = Texts();
  // One window for each of the six answers: archive chooser, history, "Please specify", folder
  // chooser, "Please note" and the question about loading.
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(seam->Shown()[0].Caption, "ZIP File to Restore From");
  EXPECT_EQ(seam->Shown()[0].Text, path("prog/archive"));
  EXPECT_EQ(seam->Shown()[0].Buttons, (std::vector<std::string>{"Open", "Cancel", "Help"}));
  EXPECT_EQ(t[1].rfind("History of this ZIP Archive:", 0), 0u);
  EXPECT_EQ(seam->Shown()[3].Text, path("prog/sim")) << "the chooser starts at the suggestion";
  EXPECT_EQ(t[4], "Please note that:\r\n1. CMFBits files will be put into\r\n   " + path("prog/sim") +
                      "\r\n2. Model, Data and NroEtc,Extra (if present) files will be\r\n   put into subdirectories with "
                      "these names.\r\n[Click on the \"Cancel\" button if you do not want to continue.]");
  EXPECT_EQ(t[5].rfind("Restoring from the ZIP archive into directory\r\n   " + path("prog/sim") + "\r\nhas been completed.", 0), 0u);
  EXPECT_NE(t[5].find("The Simulation Details have been saved using the standard name\r\n   " +
                      GetOfferDS1Name("vosk", R().SimName, R().DravolinFileNames, path("prog/sim"), false)),
            std::string::npos);
  EXPECT_EQ(ReadFile(path("prog/sim/BS1.CLS")), "exogenous a;\r\n");
  EXPECT_EQ(ReadFile(path("prog/sim/data/base.har")), "data");
  EXPECT_EQ(ReadFile(path("prog/sim/model/vosk.MIN")), "min");
  EXPECT_EQ(R().SimDir, path("work")) << "not loaded";
  EXPECT_EQ(dravol::state.LoadZipArchiveFolder, path("prog/archive"));

  std::string refusal;
  // The restore has just filled "prog/sim", so the same archive now gets the next free name.
  EXPECT_EQ(RestoreSuggestion(zip, false, false, refusal), path("prog/sim-v1"));
}

TEST_F(RestoreDialogTest, RefusedArchivesAndFolders) {
  // Holds closures only. Asking for a whole restore of it must fail on the missing data part,
  // before any folder comes into play.
  TIngredientsLists clsh;
  clsh.CmfBits = lists.CmfBits;
  clsh.Marker = "base-clos";
  const std::string cl = MakeArchive(path("elsewhere/cl.zip"), clsh);
  seam->Answer(wnd::mrOk);
  EXPECT_FALSE(RestoreIngredientsFromZip(cl, true, true, true, true));
  EXPECT_EQ(seam->Shown()[0].Type, "error");
  EXPECT_EQ(Texts()[0], IngredientsRefusalMessage(cl, "File DATA.ZIP is not present in this zip file"));

  // An archive saved among closure files is not restored beside them.
  const std::string zip = MakeArchive(path("work/sim.zip"), lists);
  seam->Answer(wnd::mrOk);
  // The archive name is passed in and its folder holds BS1.CLS, so RestoreSuggestion refuses and
  // does not turn to another folder.
  EXPECT_FALSE(RestoreIngredientsFromZip(zip, true, true, true, true));
  EXPECT_EQ(Texts()[1],
            "Sorry, the directory in which you have saved the ZIP archive does not seem to be empty. So will not restore.");

  // The program's folder and "/" are refused and asked for again; a folder
  // with files asks before going on.
  const std::size_t before = seam->Shown().size();
  // The same archive picked by hand is not refused: the suggestion moves to a new folder beside
  // "work".
  seam->AnswerText(zip);
  seam->Answer(wnd::mrOk);  // history
  for (const std::string& f : {dravol::state.ProgramFolder, std::string("/"), path("full")}) {
    seam->Answer(wnd::mrOk);  // "Please specify ..."
    seam->AnswerText(f);
    if (f != path("full")) seam->Answer(wnd::mrOk);  // refused
  }
  // Also creates the folder; the single file in it is what brings the question about a folder that
  // is not empty.
  WriteFile(path("full/x.txt"), "x");
  seam->Answer(wnd::mrYes);  // not empty: go on all the same
  seam->Answer(wnd::mrOk);   // "Please note that: ..."
  seam->Answer(wnd::mrNo);   // do not load
  EXPECT_TRUE(RestoreIngredientsFromZip("", true, true, true, true));
  const std::vector<std::string> t = Texts();
  EXPECT_EQ(seam->Shown()[before + 3].Text, path("sim")) << "a new folder beside the archive's folder";
  EXPECT_EQ(t[before + 4], "Please choose another directory.\r\nRestoring to the same directory as this program is running in is not allowed.");
  EXPECT_EQ(t[before + 7], "Please choose another directory.\r\nRestoring to a top-level directory is unwise and is not allowed.");
  EXPECT_EQ(t[before + 10], "This directory is not empty. Do you want to continue?");
  EXPECT_TRUE(fs::exists(path("full/BS1.CLS")));
  EXPECT_FALSE(fs::exists(path("sim"))) << "the unused suggestion is removed";
}

// A refused restore into the folder the command made for it: the folder
// goes again, as empty as it came.
TEST_F(RestoreDialogTest, RefusedRestoreTakesItsNewFolderAway) {
  using plat::zip::testing::Plain;
  // In the program's archive folder, which suggests a new folder beside it.
  const std::string arc = dravol::state.ProgramFolder + "/archive", made = dravol::state.ProgramFolder + "/sim";
  fs::create_directories(arc);
  plat::zip::testing::WriteRawZip(arc + "/data.zip", {Plain("base.har", "data")});
  // The second entry points out of its target folder. Such a name has to fail the restore as a
  // whole, with the ordinary BS1.CLS beside it not restored either.
  plat::zip::testing::WriteRawZip(arc + "/cmfbits.zip", {Plain("BS1.CLS", "x"), Plain("../evil.CLS", "evil")});
  std::string e;
  plat::zip::Writer o;
  ASSERT_TRUE(o.Open(arc + "/sim.zip", e));
  ASSERT_TRUE(o.AddData("app.ds1", "[Environment]\r\n", plat::zip::Method::Stored, e));
  ASSERT_TRUE(o.AddData("app.ds2", "x", plat::zip::Method::Stored, e));
  for (const char* z : {"data.zip", "cmfbits.zip"}) ASSERT_TRUE(o.AddFile(arc + "/" + z, z, plat::zip::Method::Stored, e));
  // The archive is complete only after Commit, so the inner zips can be deleted from the folder
  // just after it.
  ASSERT_TRUE(o.Commit(e));
  fs::remove(arc + "/data.zip");
  fs::remove(arc + "/cmfbits.zip");
  for (int i = 0; i < 6; ++i) seam->Answer(wnd::mrOk);
  EXPECT_FALSE(RestoreIngredientsFromZip(arc + "/sim.zip", true, true, true, true));
  EXPECT_EQ(Texts().back(), "Restoring unsuccessful.");
  EXPECT_EQ(Texts()[0], "Now about to restore from ZIP archive just saved.\r\nWill restore into directory\r\n" + made);
  EXPECT_FALSE(fs::exists(made));
  // The target is "sim" in the program's folder, so "../evil.CLS" would have landed exactly here.
  EXPECT_FALSE(fs::exists(dravol::state.ProgramFolder + "/evil.CLS"));
}

}  // namespace

namespace {

TEST_F(RestoreDialogTest, RestoreJustSavedThenLoad) {
  R().SimName[1] = "BS9";
  const std::string zip = MakeArchive(path("fresh/sim.zip"), lists);
  // The record changes after the archive is written. Finding BS9 again at the end proves that the
  // name came out of the archive.
  R().SimName[1] = "OTHER";
  seam->Answer(wnd::mrOk);   // "Now about to restore ..."
  // "fresh" holds no closure or shock file, so it is itself the suggestion, but sim.zip in it is
  // enough to make it not empty.
  seam->Answer(wnd::mrYes);  // the folder holds the archive: go on
  seam->Answer(wnd::mrOk);   // "Please note that: ..."
  seam->Answer(wnd::mrYes);  // load now
  seam->Answer(wnd::mrOk);   // the load's note on the model program (none here)
  seam->Answer(wnd::mrOk);   // loaded
  ASSERT_TRUE(RestoreIngredientsFromZip(zip, true, true, true, true));
  const std::vector<std::string> t = Texts();
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(t[0], "Now about to restore from ZIP archive just saved.\r\nWill restore into directory\r\n" + path("fresh"));
  EXPECT_EQ(t.back(), "The restored Simulation Details have been loaded.\r\nThe Working Directory is now\r\n   " + path("fresh"));
  EXPECT_EQ(R().SimDir, path("fresh"));
  EXPECT_EQ(R().SimName[1], "BS9");
}

}  // namespace
