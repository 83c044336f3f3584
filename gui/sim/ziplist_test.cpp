/*
 * Exercises the archive listings, the choosers and the extra-files form with real ZIP files
 * written under the test's own folder. Answers are queued on `seam` before a call, and the boxes
 * that appeared are read back afterwards, so the order of the answers must follow the order in
 * which the code asks. Item windows need no answer and are checked through the shared `ziplists`,
 * which the fixture empties before and after a test.
 */
#include "gui/sim/ziplist.h"

#include <filesystem>

#include "gui/main/app_test_support.h"
#include "gui/sim/ziphelp.h"
#include "platform/zip/entries.h"

namespace fs = std::filesystem;

namespace {

using namespace simdet;
using app_test::WriteFile;

class ZipListTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The archive flags and the item windows are shared by the whole process, so leftovers of one
    // test would show up in the next.
    ResetArchiveState();
    ResetZipListWindows();
  }
  void TearDown() override {
    // Frees the windows while the base fixture's set-up still stands.
    ResetZipListWindows();
    AppTest::TearDown();
  }
  // An archive of in-memory entries.
  std::string MakeZip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries) {
    plat::zip::Writer w;
    std::string err;
    const std::string z = path(name);
    // Lets a name such as "arch/whole.zip" bring its own folder.
    fs::create_directories(fs::path(z).parent_path());
    EXPECT_TRUE(w.Open(z, err)) << err;
    for (const auto& [n, d] : entries) EXPECT_TRUE(w.AddData(n, d, plat::zip::Method::Deflated, err)) << err;
    EXPECT_TRUE(w.Commit(err)) << err;
    return z;
  }
  // Builds a real archive on disk and returns its bytes, ready to be stored as one entry of an
  // outer archive.
  std::string ModelZipBytes() {
    const std::string inner = MakeZip("build/model.zip", {{"m.min", "min"}, {"xxfltime.xxx", "0 0 3 0 /m/m.min"}});
    return app_test::ReadFile(inner);
  }
};

TEST_F(ZipListTest, PartReportsByKind) {
  const std::string whole = MakeZip("arch/whole.zip", {{"app.ds1", "o"},
                                                        {"app.ds2", "r"},
                                                        {"ziphist.txt", "History of this ZIP Archive:\r\nline2"},
                                                        {"model.zip", ModelZipBytes()}});
  const std::string closh = MakeZip("arch/cl.zip", {{"app.ds1", "o"},
                                                     {"ziphist.txt", "History"},
                                                     {"base-clos.bpcsxxx", "base-clos"},
                                                     {"app.ds0", "desc"}});
  const std::string results = MakeZip("arch/res.zip", {{"aahist", "This Results Zip File"}, {"x.sl4", "s"}});

  // Seven boxes are due: two for the first call (the history, then the closure note), none for the
  // quiet call, none for the description that opens in the editor, and one for each of the other
  // five.
  for (int i = 0; i < 7; ++i) seam->Answer(wnd::mrOk);
  ListZipBitsReport("ziphist", closh, "ziphist.txt", "", false);
  ListZipBitsReport("ziphist", results, "ziphist.txt", "", false);
  ListZipBitsReport("ziphist", results, "ziphist.txt", "", true);  // quiet: nothing said
  ListZipBitsReport("reshist", results, "aahist", "", false);
  ListZipBitsReport("reshist", whole, "aahist", "", false);
  ListZipBitsReport("model", closh, "model.zip", "Model files in Zip Archive ", false);
  ListZipBitsReport("simdesc", closh, "app.ds0", "", false);
  ListZipBitsReport("simdesc", whole, "app.ds0", "", false);
  std::vector<std::string> texts;
  for (const auto& d : seam->Shown()) texts.push_back(d.Text);
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "History",
                       "This is a closure/shocks ZIP archive containing\r\nbase closure files",
                       "Sorry, there is no History saved in this ZIP archive.",
                       "This Results Zip File",
                       "Sorry, there is no History saved in this Results Zip archive.",
                       "Sorry. There is no file model.zip in the ZIP archive.",
                       "Sorry, there is no Simulation Description saved in this ZIP archive.",
                   }));
  // The description goes to the editor, so it appears in LauncherCalls and not among the boxes.
  // The second "simdesc" call finds no entry and adds nothing here.
  ASSERT_EQ(dravol::state.LauncherCalls.size(), 1u);
  EXPECT_EQ(dravol::state.LauncherCalls[0], "RunEditor2(" + path("temp/app.ds0") + ",false)");

  // The nested zip's items go into a window of their own; the copy is removed.
  ListZipBitsReport("model", whole, "model.zip", "Model files in Zip Archive ", false);
  ASSERT_NE(ziplists.Last, nullptr);
  EXPECT_EQ(ziplists.Last->Caption(), "Model files in Zip Archive ");
  const std::vector<std::string> items = ziplists.Last->ListBox1->Items();
  ASSERT_EQ(items.size(), 2u);
  // Names are listed in capitals and padded; the size of 3 is the length of the entry's data,
  // "min".
  EXPECT_EQ(items[0].substr(0, 9), "M.MIN    ");
  EXPECT_NE(items[0].find(" Size 3"), std::string::npos);
  EXPECT_EQ(items[1].substr(0, 12), "XXFLTIME.XXX");
  EXPECT_FALSE(fs::exists(path("temp/model.zip")));
}

TEST_F(ZipListTest, ListingCommandsAskForTheArchiveWhereTheKindStarts) {
  // "first" starts in this folder and "reshist" in SimDir, so the two choosers must report
  // different places.
  dravol::state.SaveZipArchiveFolder = path("arch");
  const std::string results = MakeZip("work/res.zip", {{"aahist", "H"}});
  // The answers in order of use: the archive, OK on the history box, then a cancelled chooser for
  // "first".
  seam->AnswerText(results);
  seam->Answer(wnd::mrOk);
  seam->AnswerText("", false);
  EXPECT_FALSE(ListZipBits("reshist"));
  EXPECT_FALSE(ListZipBits("first"));
  EXPECT_FALSE(ListZipBits("nonsense"));
  // "nonsense" matches no kind and opens nothing, which leaves two choosers and one history box.
  ASSERT_EQ(seam->Shown().size(), 3u);
  EXPECT_EQ(Dialog(0).Kind, "open");
  EXPECT_EQ(Dialog(0).Caption, "Select Results Zip File whose History you want to look at ");
  EXPECT_EQ(Dialog(0).Text, R().SimDir);
  // Help is offered because the kind has a help number; ListFilesAnyZip passes 0 and its chooser
  // has no such button.
  EXPECT_EQ(Dialog(0).Buttons, (std::vector<std::string>{"Open", "Cancel", "Help"}));
  EXPECT_EQ(Dialog(1).Text, "H");
  EXPECT_EQ(Dialog(2).Caption, "Select ZIP Archive containing First Year Data files ");
  EXPECT_EQ(Dialog(2).Text, path("arch"));
}

TEST_F(ZipListTest, ArchiveChoosersTakeOnlyExistingArchives) {
  const std::string z = MakeZip("work/a.zip", {{"one.txt", "1"}});
  seam->AnswerText(path("work/missing.zip"));  // refused: the chooser stays
  seam->AnswerText(z);
  ListFilesAnyZip(path("work"));
  // Both answers went to the same chooser, which is recorded once.
  ASSERT_EQ(seam->Shown().size(), 1u);
  EXPECT_EQ(Dialog(0).Kind, "open");
  EXPECT_EQ(Dialog(0).Caption, "ZIP Files");
  EXPECT_EQ(Dialog(0).Text, path("work"));
  EXPECT_EQ(Dialog(0).Buttons, (std::vector<std::string>{"Open", "Cancel"}));
  ASSERT_NE(ziplists.Last, nullptr);
  EXPECT_EQ(ziplists.Last->Caption(), "Files in ZIP file " + z);
}

TEST_F(ZipListTest, ItemWindowsAndMissingArchives) {
  WriteFile(path("work/junk.zip"), "not a zip");
  ListFilesZipWithCaption(path("work/junk.zip"), "Files");
  ASSERT_NE(ziplists.Last, nullptr);
  // A file that is no archive still gets a window, whose single line says so.
  EXPECT_EQ(ziplists.Last->ListBox1->Items(),
            (std::vector<std::string>{path("work/junk.zip") + " is not a valid archive."}));
  // Kept to show that the missing file below neither opens a window nor changes Last.
  TZipListF* first = ziplists.Last;
  seam->Answer(wnd::mrOk);
  ListFilesZipWithCaption(path("work/none.zip"), "Files");
  EXPECT_EQ(Dialog(0).Text, "File " + path("work/none.zip") + " does not exist.");
  EXPECT_EQ(ziplists.Last, first);

  const std::string z = MakeZip("work/a.zip", {{"one.txt", "1"}});
  seam->AnswerText(z);
  ListFilesAnyZip(path("work"));
  EXPECT_EQ(ziplists.Last->Caption(), "Files in ZIP file " + z);
  EXPECT_EQ(ziplists.Last->ListBox1->Count(), 1);
  // The first window is still visible, so opening the second does not free it.
  EXPECT_EQ(ziplists.Open.size(), 2u);
}

TEST_F(ZipListTest, ChooseZipFileNameAsksOnlyWithoutAName) {
  std::string name = "/x/given.zip";
  EXPECT_TRUE(ChooseZipFileName(name, "s", "/d"));
  EXPECT_EQ(name, "/x/given.zip");
  EXPECT_TRUE(seam->Shown().empty());
  const std::string d = path("d");
  fs::create_directories(d);
  name.clear();
  seam->AnswerText(d + "/new.zip");
  // The suggestion lies in "/w" but the chooser opens in d: just the last part of the suggested
  // path is used.
  EXPECT_TRUE(ChooseZipFileName(name, "/w/model-BS1-res1", d));
  EXPECT_EQ(name, d + "/new.zip");
  EXPECT_EQ(Dialog(0).Kind, "save");
  EXPECT_EQ(Dialog(0).Caption, "Choose name of ZIP File");
  EXPECT_EQ(Dialog(0).Text, d);
  EXPECT_EQ(Dialog(0).Default, "model-BS1-res1.zip");
  EXPECT_EQ(Dialog(0).Buttons, (std::vector<std::string>{"Save", "Cancel"}));
  name.clear();
  // The false stands for Cancel, after which the name must still be empty.
  seam->AnswerText("", false);
  EXPECT_FALSE(ChooseZipFileName(name, "", d));
  EXPECT_EQ(Dialog(1).Default, "*.zip");
  EXPECT_EQ(name, "");
}

TEST_F(ZipListTest, ChooseZipFileNameReplacesAnArchiveOnlyWhenTheUserAgrees) {
  const std::string old = path("d/old.zip");
  WriteFile(old, "z");
  std::string name;
  seam->AnswerText(old);
  seam->Answer(wnd::mrNo);   // not replaced: the chooser stays
  seam->AnswerText(old);
  seam->Answer(wnd::mrYes);  // replaced
  EXPECT_TRUE(ChooseZipFileName(name, "s", path("d")));
  EXPECT_EQ(name, old);
  // Four answers give three entries: the chooser stays open after No and is recorded once,
  // followed by the two confirmations.
  ASSERT_EQ(seam->Shown().size(), 3u);
  for (int i : {1, 2}) {
    EXPECT_EQ(Dialog(i).Type, "confirmation");
    EXPECT_EQ(Dialog(i).Caption, "Choose name of ZIP File");
    EXPECT_EQ(Dialog(i).Text, old + " already exists.\nDo you want to replace it?");
  }
  EXPECT_EQ(app_test::ReadFile(old), "z") << "choosing writes nothing";
}

TEST_F(ZipListTest, ExtraFilesChooserAddsOnceAndRemovesTheSelectedLine) {
  TChFilesF f;
  f.StartDir = path("work");
  // One answer names two files, divided by a line break; the leading space has to be trimmed off.
  seam->AnswerText(" /a/one.cmf\n/a/two.cmf");
  f.AddButtonClick();
  // The first name differs from a listed one in case alone and is skipped; the second is new.
  seam->AnswerText("/A/ONE.CMF\n/b/three.cmf");
  f.AddButtonClick();
  EXPECT_EQ(f.lstFileList->Items(), (std::vector<std::string>{"/a/one.cmf", "/a/two.cmf", "/b/three.cmf"}));
  EXPECT_EQ(Dialog(0).Caption, "Choose one or more Files (Hold down Control or Shift to select multiple files)");
  EXPECT_EQ(Dialog(0).Text, path("work"));
  EXPECT_EQ(Dialog(1).Text, "/a") << "the next Add starts where the last file came from";
  EXPECT_EQ(f.StartDir, "/b");

  // No line is selected yet, so Remove shows its hint, which needs this answer, and deletes
  // nothing.
  seam->Answer(wnd::mrOk);
  f.DeleteButtonClick();
  EXPECT_EQ(Dialog(2).Text, "You must first click on the item you wish to delete.");
  EXPECT_EQ(f.lstFileList->Count(), 3);
  // Items count from 0, so this picks "/a/two.cmf".
  f.lstFileList->ClickItem(1);
  f.DeleteButtonClick();
  EXPECT_EQ(f.lstFileList->Items(), (std::vector<std::string>{"/a/one.cmf", "/b/three.cmf"}));

  // Shown modally, Finished ends it with OK and the list is read afterwards.
  seam->Click("Finished");
  EXPECT_EQ(f.ShowModal(), wnd::mrOk);
  EXPECT_EQ(f.lstFileList->Count(), 2);
}

}  // namespace
