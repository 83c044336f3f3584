/*
 * Runs the archive saving with scripted dialog answers and then looks inside the zips it made. The
 * fixture builds a small model and a one-period simulation in a test folder, and each test adjusts
 * the shared model, state and archive records before it saves. Answers have to be queued before
 * the call, in the order the dialogs will appear, so a dialog added to the save shifts both the
 * answers and the Dialog indexes. Results are checked by entry names, by restoring the archive, or
 * by reading an entry directly.
 */
#include "gui/sim/saveingr.h"

#include <filesystem>

#include "gui/data/harfileman.h"
#include "gui/main/app_test_support.h"
#include "gui/sim/ingredients.h"
#include "gui/sim/modelload.h"
#include "gui/sim/ziphelp.h"
#include "platform/zip/entries.h"
#include "platform/zip/zip.h"

namespace fs = std::filesystem;

namespace {

using namespace simdet;
using app_test::WriteFile;

class SaveIngredientsTest : public app_test::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The archive record is global, so flags such as NoExeInZip set by one test would otherwise
    // carry over into the next.
    ResetArchiveState();
    model.ModelName = "vosk";
    model.ModelFileName = path("mdl/vosk");
    WriteFile(path("mdl/vosk"), "program");
    // The model needs more than its program: a save leaves the whole model out when its
    // information or table files are missing.
    WriteFile(path("mdl/vosk.MIN"), "min");
    WriteModelTable(true);
    SetSimRecordDefault(R(), R().SimDir, false);
    R().SimName[1] = "BS1";
    R().SimName[2] = "RR1";
    R().SimName[3] = "PL1";
    R().NumYear = 1;
    // Rows 1, 0 and -1 are cleared first, so the closure and the shock set below are the only
    // entries in them.
    for (int c = 1; c <= 4; ++c) R().CMFbits[1][c] = "";
    for (int c = 1; c <= 4; ++c) R().CMFbits[0][c] = "";
    for (int c = 1; c <= 4; ++c) R().CMFbits[-1][c] = "";
    R().CMFbits[1][1] = "BS1";
    R().CMFbits[1][2] = "ENV";
    // Has to follow the entries, since it derives file names from them; the two files written next
    // are the ones the save will look for.
    UpdateCMFBitsFileNames(R());
    WriteFile(R().SimDir + "/BS1.CLS", "exogenous a;\r\n");
    WriteFile(R().SimDir + "/ENV.BSH", "shock b = 1;\r\n");
    dravol::state.SaveClosureShockZipFolder = path("prog/archive/clos-sh");
    dravol::state.SaveZipArchiveFolder = path("prog/archive");
    WriteFile(path("prog/dravolin"), "the program");
    // Names a small file as the running program. Left empty, the save would pack the test's own
    // executable.
    archive.ProgramFile = path("prog/dravolin");
    fs::create_directories(path("prog/archive/clos-sh"));
  }
  // The model's table file, holding its NRO and stored-input texts or not.
  void WriteModelTable(bool WithTexts) {
    // Strings go to the header added just before them, so each pair of calls must stay together.
    // The assertions need a void method, and a failure leaves this method but not the test that
    // called it.
    kxhar::TKXHARFileManagerV2 m;
    ASSERT_TRUE(m.CreateHARFile(path("mdl/vosk.axt")));
    ASSERT_TRUE(m.AddStrHead("TABL", 1, 20));
    ASSERT_TRUE(m.SetStrArray({"table"}));
    if (WithTexts) {
      ASSERT_TRUE(m.AddStrHead("NBFL", 2, 20));
      ASSERT_TRUE(m.SetStrArray({"nro one", "nro two"}));
      ASSERT_TRUE(m.AddStrHead("NSFN", 2, 40));
      ASSERT_TRUE(m.SetStrArray({"vosk.nro", "vosk.sti"}));
    }
    ASSERT_TRUE(m.SaveHARFile(""));
  }
  // Uses EXPECT because a method with a result cannot use ASSERT; if the listing fails, the test
  // is marked failed and goes on with what was read.
  std::vector<std::string> Entries(const std::string& zip) {
    std::vector<std::string> v;
    EXPECT_TRUE(WhichFilesInZip(zip, v));
    return v;
  }
};

// Checks the names as text, without writing an archive. Has and HasNot show which runs were
// selected, and Ending shows the types and parts.
TEST_F(SaveIngredientsTest, DefaultNamesByTypesAndParts) {
  struct Case {
    bool ClosSh;
    const char* Types;
    const char* Parts;
    bool Skip;
    std::vector<const char*> Has, HasNot;
    const char* Ending;
  };
  // The second and third cases differ in Skip alone: policy closures are named after the rerun
  // RR1, but after the policy run PL1 when the rerun does not use them. The base case asks for
  // shocks and still names BS1, as Parts does not affect the base choice.
  const Case cases[] = {
      {false, "all", "clos-sh", false, {"BS1", "RR1", "PL1"}, {}, ""},
      {true, "pol", "clos", false, {"RR1"}, {"PL1", "BS1"}, "-p-cl"},
      {true, "pol", "clos", true, {"PL1"}, {"RR1", "BS1"}, "-p-cl"},
      {true, "pol", "clos-sh", false, {"RR1", "PL1"}, {"BS1"}, "-p-clsh"},
      {true, "base", "sh", false, {"BS1"}, {"RR1", "PL1"}, "-b-sh"},
      {true, "all", "clos-sh", false, {"BS1", "PL1"}, {}, "-bp-clsh"},
  };
  for (const Case& c : cases) {
    dravol::state.DoNotRerunBaseWithPolClosures = c.Skip;
    const std::string n = DefaultIngredientsZipName(c.ClosSh, c.Types, c.Parts);
    SCOPED_TRACE(n);
    // A reverse search from position 0 can match nowhere but at the start, so this tests for a
    // prefix.
    EXPECT_EQ(n.rfind("vosk-", 0), 0u);
    for (const char* h : c.Has) EXPECT_NE(n.find(h), std::string::npos) << h;
    for (const char* h : c.HasNot) EXPECT_EQ(n.find(h), std::string::npos) << h;
    const std::string end = c.Ending;
    // An empty Ending compares two empty strings, so the whole-archive case rests on its prefix
    // and its sim names.
    EXPECT_EQ(n.substr(n.size() - end.size()), end);
  }
  archive.NoExeInZip = true;
  // The loop leaves this setting at its last case's value, so it is set again before the "-noexe"
  // name is made.
  dravol::state.DoNotRerunBaseWithPolClosures = false;
  const std::string n = DefaultIngredientsZipName(false, "all", "clos-sh");
  EXPECT_EQ(n.substr(n.size() - 6), "-noexe");
}

// The file dialog counts as a dialog too: 0 is the caution, 1 the file dialog, 2 the suffix
// message, 3 and 4 the second round, 5 the extra-files question and 6 the closing message. The
// accepted name keeps its upper-case ".ZIP".
TEST_F(SaveIngredientsTest, ClosureShockArchiveThroughItsDialogs) {
  seam->Answer(wnd::mrOk);                           // the caution
  seam->AnswerText(path("prog/archive/clos-sh/x"));  // no ".zip"
  seam->Answer(wnd::mrOk);                           // the suffix message
  seam->Answer(wnd::mrOk);                           // the caution again
  seam->AnswerText(path("prog/archive/clos-sh/x.ZIP"));
  seam->Answer(wnd::mrNo);                           // no extra files
  seam->Answer(wnd::mrOk);                           // created
  std::string zip;
  ASSERT_TRUE(SaveIngredientsAsZip2(true, false, "base", "clos", zip));
  EXPECT_EQ(zip, path("prog/archive/clos-sh/x.ZIP"));
  EXPECT_EQ(Dialog(0).Text.rfind("Caution. This does not save the Model or Data files.", 0), 0u);
  EXPECT_EQ(Dialog(2).Text, "Sorry. The Zip Archive name must end with the suffix \".ZIP\".\r\nPlease specify the file again.");
  EXPECT_EQ(Dialog(5).Text.rfind("Do you want to add some other extra files to this ZIP archive?", 0), 0u);
  EXPECT_EQ(Dialog(6).Text, "Created ZIP archive\r\n" + zip);
  // The list is compared in order. The marker entry comes from Types and Parts, and cmfbits.zip is
  // the sole nested zip because this kind of archive has no model or data.
  EXPECT_EQ(Entries(zip), (std::vector<std::string>{"app.ds1", "app.ds2", "ziphist.txt", "base-clos.bpcsxxx", "cmfbits.zip"}));
}

TEST_F(SaveIngredientsTest, WholeArchiveWithoutProgramsAndTheDescriptionQuestion) {
  // "Yes" means edit first, so the save gives false after one more message and no archive is made.
  seam->Click("Yes");  // edit the description first
  seam->Answer(wnd::mrOk);
  std::string zip;
  EXPECT_FALSE(SaveIngredientsAsZip2(false, true, "", "", zip));
  EXPECT_EQ(Dialog(0).Caption, "Saving a ZIP archive");
  EXPECT_EQ(Dialog(1).Text, "Cancelling so you can edit or review the Simulation Description.");

  archive.NoExeInZip = true;
  R().CMFbits[1][2] = "ENV";
  // The file name is given the ending of an environment file, which brings the extra paragraph
  // into the question. With one such file the text uses the singular and leaves out the count.
  R().CMFbitsFileName[1][2] = "ENV.en4";
  WriteFile(R().SimDir + "/ENV.en4", "env");
  // Dialogs of the first part are still in the list, so later ones are counted from here: the
  // caution is before, the file dialog before + 1 and the question before + 2.
  const std::size_t before = seam->Shown().size();
  seam->Answer(wnd::mrOk);                      // the caution about programs
  seam->AnswerText(path("prog/archive/w.zip"));
  seam->Answer(wnd::mrNo);                      // no extra files
  seam->Answer(wnd::mrOk);                      // created
  ASSERT_TRUE(SaveIngredientsAsZip2(false, false, "", "", zip));
  const std::string q = Dialog(before + 2).Text;
  EXPECT_NE(q.find("\r\nIn particular, you are storing the following Environment file in the CMFBits Zip file.\r\n   "
                   "ENV.en4\r\nPerhaps you wish to save a Command file for creating this.\r\n"),
            std::string::npos);
  TRestoreInfo info;
  fs::create_directories(path("restored"));
  ASSERT_TRUE(RestoreIngredientsInto(zip, path("restored"), true, true, true, info)) << info.Error;
  EXPECT_TRUE(info.ModelProgramLeftOut);
  EXPECT_FALSE(fs::exists(path("restored/model/vosk")));
  const std::vector<std::string> e = Entries(zip);
  EXPECT_EQ(std::find(e.begin(), e.end(), "dravolin"), e.end()) << "no programs";

  // With programs this program goes in under "dravolin", after the nested zips of data and model.
  archive.NoExeInZip = false;
  seam->AnswerText(path("prog/archive/p.zip"));
  seam->Answer(wnd::mrNo);
  seam->Answer(wnd::mrOk);
  ASSERT_TRUE(SaveIngredientsAsZip2(false, false, "", "", zip));
  const std::vector<std::string> p = Entries(zip);
  ASSERT_FALSE(p.empty());
  EXPECT_EQ(p.back(), "dravolin");
  std::string data;
  ASSERT_TRUE(plat::zip::ReadEntry(zip, "dravolin", data));
  EXPECT_EQ(data, "the program");
}

}  // namespace

namespace {

// Calls the archive writer directly with the flag that a save sets after its first failed check,
// so no damaged archive has to be staged.
TEST_F(SaveIngredientsTest, SecondAttemptStoresNestedZipsUncompressed) {
  TIngredientsLists l;
  l.CmfBits = {R().SimDir + "/BS1.CLS"};
  l.Marker = "all-clos-sh";
  l.Uncompressed = true;
  std::string err;
  fs::create_directories(path("arc"));
  ASSERT_TRUE(WriteIngredientsArchive(path("arc/s.zip"), l, err)) << err;
  std::vector<plat::zip::EntryInfo> entries;
  ASSERT_TRUE(plat::zip::ListEntries(path("arc/s.zip"), entries, err)) << err;
  for (const auto& e : entries)
    if (e.name == "cmfbits.zip") {
      // A stored entry takes as many bytes as its content, while a compressed one should take
      // fewer; comparing the two sizes tells them apart.
      EXPECT_EQ(e.compressed_size, e.size);
    } else if (e.name == "app.ds1") {
      EXPECT_LT(e.compressed_size, e.size) << "entries before the nested zips stay compressed";
    }
}

}  // namespace

namespace {

// The model's NRO text goes into "nroetc.zip"; without one the save says so
// twice and the archive has no "nroetc.zip". The stored-input text may be
// missing silently.
TEST_F(SaveIngredientsTest, NroTextsOfTheModelTable) {
  // Leaving programs out adds the caution but keeps the model's table file in the archive, as the
  // restored folder shows.
  archive.NoExeInZip = true;
  seam->Answer(wnd::mrOk);  // the caution about programs
  seam->AnswerText(path("prog/archive/n.zip"));
  seam->Answer(wnd::mrNo);  // no extra files
  seam->Answer(wnd::mrOk);  // created
  std::string zip;
  ASSERT_TRUE(SaveIngredientsAsZip2(false, false, "", "", zip));
  const std::vector<std::string> e = Entries(zip);
  ASSERT_NE(std::find(e.begin(), e.end(), "nroetc.zip"), e.end());
  fs::create_directories(path("r"));
  TRestoreInfo info;
  ASSERT_TRUE(RestoreIngredientsInto(zip, path("r"), true, true, true, info)) << info.Error;
  // Each string of the table's header becomes one line, with a newline after the last as well.
  EXPECT_EQ(app_test::ReadFile(path("r/nroetc/vosk.nro")), "nro one\nnro two\n");
  // The table gives the name vosk.sti but the fixture stores no text for it, so the file is left
  // out.
  EXPECT_FALSE(fs::exists(path("r/nroetc/vosk.sti")));
  EXPECT_TRUE(fs::exists(path("r/model/vosk.axt")));
  EXPECT_EQ(app_test::ReadFile(path("r/model/noexeinzip.txt")), "vosk");
  for (const auto& d : seam->Shown()) EXPECT_EQ(d.Text.find("NRO"), std::string::npos) << d.Text;

  // Replaces the table file with one that lacks the texts, under the same name, to run the same
  // save again.
  WriteModelTable(false);
  const std::size_t before = seam->Shown().size();
  // This message comes first because the texts are looked up before the name is asked for. The
  // warning comes fifth, at before + 4, after the extra-files question and just before the archive
  // is written.
  seam->Answer(wnd::mrOk);  // not stored
  seam->Answer(wnd::mrOk);  // the caution about programs
  seam->AnswerText(path("prog/archive/m.zip"));
  seam->Answer(wnd::mrNo);  // no extra files
  seam->Answer(wnd::mrOk);  // not found
  seam->Answer(wnd::mrOk);  // created
  ASSERT_TRUE(SaveIngredientsAsZip2(false, false, "", "", zip));
  EXPECT_EQ(Dialog(before).Text, "Sorry. It seems that the NRO file is not stored on the AXT/FVT file.");
  EXPECT_EQ(Dialog(before + 4).Text,
            "Warning. NRO file not found so cannot include it in the NROETC part of the ZIP archive.");
  EXPECT_EQ(Dialog(before + 4).Type, "warning");
  const std::vector<std::string> m = Entries(zip);
  // The list of texts is empty, so the nested zip is not made, yet the save itself succeeds.
  EXPECT_EQ(std::find(m.begin(), m.end(), "nroetc.zip"), m.end());
}

}  // namespace
